/*
 * Checks the colour effects of TVeyQtEffects: how their settings are stored, and how they are
 * painted through a plug-in library found under the program folder. Prepare binds the plug-in and
 * computes what painting needs, the average brightness and a blurred copy; OnPaint then changes
 * the bitmap in place and returns false if there is no usable plug-in. The program folder is
 * shared by the whole process and decides where plug-in and lookup tables are looked for, so tests
 * that need another one switch it through ProgramFolderScope. The remaining tests use the real
 * plug-in and tables.
 */
#include "VeyQtEffects.h"

#include "ProgramFolder.h"
#include "SimploXML.h"
#include "TestSupport.h"
#include "VeyEffects.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TColor32 qtRgb(int r, int g, int b) {
    return Color32(r, g, b);
}

// Compares channel by channel with a tolerance, since the effects round their results. Alpha is
// not looked at here.
void expectRgb(TColor32 c, int r, int g, int b, int tol, const char* what) {
    EXPECT_NEAR(RedComponent(c), r, tol) << what;
    EXPECT_NEAR(GreenComponent(c), g, tol) << what;
    EXPECT_NEAR(BlueComponent(c), b, tol) << what;
}

std::unique_ptr<TBitmap32> qtSolid(int w, int h, TColor32 c) {
    auto b = std::make_unique<TBitmap32>(w, h);
    b->Clear(c);
    return b;
}

// Points the program folder elsewhere for one test and back afterwards.
class ProgramFolderScope {
public:
    // The old folder is stored in the initialiser list, before the body replaces it; the other way
    // round it would be lost.
    explicit ProgramFolderScope(const QString& folder) : saved(ProgramFolder()) { SetProgramFolder(folder); }
    // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit a
    // temporary folder.
    ~ProgramFolderScope() { SetProgramFolder(saved); }

private:
    QString saved;
};

TEST(VeyQtEffects, DefaultsAndActivity) {
    TVeyQtEffects q;
    EXPECT_FALSE(q.IsActive());
    q.Lut3DActive = true;
    EXPECT_TRUE(q.IsActiveTintwork());
    // The third flag covers the lookup table: with the first two false, the table set above is
    // switched off.
    q.Clear(false, false, true);
    EXPECT_FALSE(q.IsActive());
    q.AutoEnhancement = true;
    EXPECT_TRUE(q.IsActive());
    // Automatic enhancement counts as an effect, but not as one of the Tintwork group, to which
    // the lookup table does belong.
    EXPECT_FALSE(q.IsActiveTintwork());
}

TEST(VeyQtEffects, NewObjectSavesItsFifteenKeys) {
    TVeyQtEffects q;
    const QString s = q.SaveToString();
    EXPECT_FALSE(s.contains(QLatin1Char('<')) || s.contains(QLatin1Char('>')));
    TProjectFile xml;
    xml.SimploXML()->LoadFromString(UnescapeSettingsString(s));
    ASSERT_NE(xml.GetRoot(), nullptr);
    EXPECT_EQ(xml.GetRoot()->Name(), QStringLiteral("Settings"));
    ASSERT_EQ(xml.GetRoot()->Elements().size(), 1u);
    TElementDocXML* e = xml.GetElementXML(QStringLiteral("QtEff"), xml.GetRoot());
    ASSERT_NE(e, nullptr);
    // Key names and default texts in the order they are stored. A change of name, order or default
    // alters the format of saved settings.
    const std::pair<const char*, const char*> keys[] = {
        {"AutoEn", "0"}, {"AutoLg", "50"},  {"AutoCl", "50"}, {"GryMode", "0"}, {"NgMode", "0"},
        {"Sat", "0"},    {"Vibrance", "0"}, {"Clar", "0"},    {"Temp", "0"},    {"Tint", "0"},
        {"Expo", "0"},   {"Cont", "0"},     {"Lt3DAc", "0"},  {"Lt3DPr", ""},   {"Lt3DOp", "100"}};
    ASSERT_EQ(e->Elements().size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(e->Elements()[i]->Name(), QLatin1String(keys[i].first));
        EXPECT_EQ(e->Elements()[i]->Text(), QLatin1String(keys[i].second)) << keys[i].first;
    }
}

TEST(VeyQtEffects, SettingsStringRoundTripAndStoredAutoValues) {
    TVeyQtEffects a;
    // Each value here differs from its default, so a key that is not written or not read back
    // shows up in the comparison below. Both signs occur.
    a.AutoEnhancement = true;
    a.AutoLight = 70;
    a.AutoColor = 20;
    a.GrayscaleMode = true;
    a.NegativeMode = true;
    a.Saturation = -30;
    a.Vibrance = 40;
    a.Clarity = 50;
    a.Temperature = -60;
    a.Tint = 70;
    a.Exposition = -80;
    a.Contrast = 90;
    a.Lut3DActive = true;
    a.Lut3DPreset = QStringLiteral("Warm.cube.bin");
    a.Lut3DOpacity = 35;
    TVeyQtEffects b;
    b.LoadFromString(a.SaveToString());
    EXPECT_EQ(b.SaveToString(), a.SaveToString());
    EXPECT_EQ(b.Lut3DPreset, a.Lut3DPreset);
    EXPECT_EQ(b.Tint, 70);

    // "AutoLg" and "AutoCl" count only with the enhancement on.
    b.LoadFromString(
        QStringLiteral("&#EM60;Settings&#EM62;&#EM60;QtEff&#EM62;&#EM60;AutoEn&#EM62;0&#EM60;/AutoEn&#EM62;"
                       "&#EM60;AutoLg&#EM62;5&#EM60;/AutoLg&#EM62;&#EM60;AutoCl&#EM62;6&#EM60;/AutoCl&#EM62;"
                       "&#EM60;/QtEff&#EM62;&#EM60;/Settings&#EM62;"));
    // The stored 5 is ignored because AutoEn is 0. The value is the default 50, not the 70 that b
    // held from the earlier load.
    EXPECT_EQ(b.AutoLight, 50);
    EXPECT_EQ(b.AutoColor, 50);
    b.LoadFromString(QString());
    EXPECT_FALSE(b.IsActive());
    // Text that cannot be parsed is not an error; it leaves an object without effects, as an empty
    // string does.
    b.LoadFromString(QStringLiteral("garbage &#EM60;"));
    EXPECT_FALSE(b.IsActive());

    TVeyQtEffects c;
    c.CopyFrom(&a);
    EXPECT_EQ(c.SaveToString(), a.SaveToString());
    // Copying from null resets: c held all of a's values and now saves the same text as a new
    // object.
    c.CopyFrom(nullptr);
    EXPECT_EQ(c.SaveToString(), TVeyQtEffects().SaveToString());
}

TEST(VeyQtEffects, PluginIsBoundFromTheProgramFolder) {
    TVeyQtEffects q;
    auto bmp = qtSolid(4, 4, qtRgb(200, 100, 50));
    ASSERT_TRUE(q.Prepare(*bmp));
    ASSERT_TRUE(q.PluginLoaded()) << q.PluginFileName().toStdString();
    EXPECT_EQ(q.AvrBright, kAvrBrightNotComputed) << "contrast 0 needs no average";
    q.Contrast = 10;
    q.Prepare(*bmp);
    EXPECT_EQ(q.AvrBright, 124); // 0.299·200 + 0.587·100 + 0.114·50
    // A planted value that no calculation on this bitmap would give: if the next Prepare computed
    // the average again, 124 would come back.
    q.AvrBright = 42;
    q.Prepare(*bmp);
    EXPECT_EQ(q.AvrBright, 42) << "computed once";

    // Removes the contrast set above, so that the saturation is the only correction at work.
    q.Clear(true, true, true);
    q.Saturation = -100;
    q.Prepare(*bmp);
    EXPECT_TRUE(q.OnPaint(*bmp));
    // Without saturation all three channels take the weighted brightness computed above, 124.
    expectRgb(bmp->Pixel(2, 2), 124, 124, 124, 1, "saturation -100");
    EXPECT_EQ(AlphaComponent(bmp->Pixel(2, 2)), 255);
}

TEST(VeyQtEffects, ClarityUsesTheBlurredCopy) {
    TVeyQtEffects q;
    auto bmp = qtSolid(20, 20, qtRgb(0, 0, 0));
    // A bright dot on black gives the blur something to spread: the blurred value at the dot falls
    // below 200, so the difference added to it is positive.
    bmp->SetPixel(10, 10, qtRgb(200, 200, 200));
    q.Clarity = 100;
    q.Prepare(*bmp);
    ASSERT_FALSE(q.BlurBitmap->Empty());
    q.OnPaint(*bmp);
    // The dot stands out more than before: c + (c − blurred) > c.
    EXPECT_GT(RedComponent(bmp->Pixel(10, 10)), 200);
    q.Clarity = 0;
    q.Prepare(*bmp);
    // Prepare also drops the blurred copy once clarity no longer needs it.
    EXPECT_TRUE(q.BlurBitmap->Empty());
}

TEST(VeyQtEffects, BlurredCopyOfAnotherSizeIsNotRead) {
    // Prepared on a small picture, painted on a larger one without Clear:
    // the small blurred copy must not be read past its end.
    TVeyQtEffects q;
    q.Clarity = 100;
    // Much darker than the large picture, so using this copy would show: 200 + (200 - 10) would
    // push red to its maximum.
    auto small = qtSolid(4, 4, qtRgb(10, 10, 10));
    q.Prepare(*small);
    ASSERT_EQ(q.BlurBitmap->Width(), 4);
    auto large = qtSolid(64, 64, qtRgb(200, 100, 50));
    EXPECT_TRUE(q.OnPaint(*large));
    // Each pixel is compared with itself, c + (c - c) = c, so the colour stays exactly as it was.
    EXPECT_EQ(large->Pixel(63, 63), qtRgb(200, 100, 50)) << "clarity against the picture itself";
}

TEST(VeyQtEffects, LookupTableAppliesToKnownColours) {
    TVeyQtEffects q;
    q.Lut3DActive = true;
    q.Lut3DPreset = QStringLiteral("BlackWhite.cube.bin");
    auto bmp = qtSolid(2, 2, qtRgb(255, 0, 0));
    q.Prepare(*bmp);
    ASSERT_TRUE(q.OnPaint(*bmp));
    // Pure red has a brightness of 0.299 · 255 = 76.2.
    expectRgb(bmp->Pixel(0, 0), 76, 76, 76, 1, "red through black and white");

    // The table is changed without another Prepare; OnPaint still has to use the new one.
    q.Lut3DPreset = QStringLiteral("Warm.cube.bin");
    q.Lut3DOpacity = 100;
    bmp->Clear(qtRgb(255, 255, 255));
    q.OnPaint(*bmp);
    expectRgb(bmp->Pixel(1, 1), 255, 255, 224, 1, "white through warm");
}

TEST(VeyQtEffects, LookupTableNameCannotLeaveTheTableFolder) {
    // A table outside the folder that would turn everything black.
    wctest::TempDir dir;
    // A working table is copied outside, so the refusal is due to where the file lies and not to a
    // file that is absent or damaged.
    QFile::copy(TVeyQtEffects::LutFolder() + QStringLiteral("BlackWhite.cube.bin"),
                dir.file(QStringLiteral("x.cube.bin")));
    // An absolute path, a way up with either kind of slash, the parent folder alone, a plain name
    // without a file, and no name. The backslash form matters because settings may hold paths
    // written that way.
    const QString names[] = {dir.file(QStringLiteral("x.cube.bin")),
                             QStringLiteral("../lut/BlackWhite.cube.bin"),
                             QStringLiteral("..\\lut\\BlackWhite.cube.bin"),
                             QStringLiteral(".."),
                             QStringLiteral("Missing.cube.bin"),
                             QString()};
    for (const QString& name : names) {
        EXPECT_TRUE(TVeyQtEffects::LutFilePath(name).isEmpty()) << name.toStdString();
        TVeyQtEffects q;
        q.Lut3DActive = true;
        q.Lut3DPreset = name;
        auto bmp = qtSolid(2, 2, qtRgb(255, 0, 0));
        q.Prepare(*bmp);
        // A table that cannot be used is not a painting failure: the result is still true and the
        // picture keeps its colours.
        EXPECT_TRUE(q.OnPaint(*bmp));
        // Had the black and white table been applied, this red would have become a grey of about
        // 76.
        EXPECT_EQ(bmp->Pixel(0, 0), qtRgb(255, 0, 0)) << name.toStdString();
    }
    // The counterpart to the refusals: a plain name of an existing table is still accepted.
    EXPECT_FALSE(TVeyQtEffects::LutFilePath(QStringLiteral("Sepia.cube.bin")).isEmpty());
}

TEST(VeyQtEffects, WithoutThePluginSettingsStayButNothingIsPainted) {
    wctest::TempDir empty;
    ProgramFolderScope scope(empty.path());
    TVeyQtEffects q;
    q.Saturation = -100;
    auto bmp = qtSolid(3, 3, qtRgb(200, 100, 50));
    // Prepare succeeds even without a plug-in, so its result does not tell whether one is there;
    // PluginLoaded does.
    EXPECT_TRUE(q.Prepare(*bmp));
    EXPECT_FALSE(q.PluginLoaded());
    EXPECT_FALSE(q.OnPaint(*bmp));
    EXPECT_EQ(bmp->Pixel(1, 1), qtRgb(200, 100, 50));
    TVeyQtEffects copy;
    copy.LoadFromString(q.SaveToString());
    EXPECT_EQ(copy.Saturation, -100);
}

// A plug-in file that does not load, or loads without the entry points, is
// the same as none: nothing painted, settings kept, no error.
TEST(VeyQtEffects, BrokenPluginsPaintNothing) {
    // Any loadable library without the five names: the C maths library.
    Dl_info info{};
    // Asks the dynamic loader which file contains cbrt, which avoids a fixed library path that
    // would differ between systems.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&cbrt), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    struct Case {
        const char* what;
        QByteArray content; // empty: copy the maths library
    };
    const Case cases[] = {{"damaged file", QByteArray("\x7f"
                                                      "ELF not really a library")},
                          {"no entry points", QByteArray()}};
    for (const Case& c : cases) {
        wctest::TempDir program;
        ProgramFolderScope scope(program.path());
        ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("Resources/Filters/Tintwork"))));
        // Must come after the scope above, because the name is built from the current program
        // folder.
        const QString plugin = TVeyQtEffects::PluginFileName();
        if (c.content.isEmpty()) {
            ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(info.dli_fname), plugin)) << c.what;
        } else {
            // f is closed at the end of this block, so the content is on disk before Prepare tries
            // to load it.
            QFile f(plugin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        TVeyQtEffects q;
        q.Saturation = -100;
        // Contrast would normally make Prepare compute the average brightness; without a usable
        // plug-in it stays uncomputed.
        q.Contrast = 20;
        auto bmp = qtSolid(3, 3, qtRgb(200, 100, 50));
        EXPECT_TRUE(q.Prepare(*bmp)) << c.what;
        EXPECT_EQ(q.AvrBright, kAvrBrightNotComputed) << c.what;
        EXPECT_FALSE(q.OnPaint(*bmp)) << c.what;
        EXPECT_EQ(bmp->Pixel(1, 1), qtRgb(200, 100, 50)) << c.what;
        TVeyQtEffects copy;
        copy.LoadFromString(q.SaveToString());
        EXPECT_EQ(copy.Saturation, -100) << c.what;
    }
}

// A lookup table alone still runs the manual corrections first, all at zero
// (so a picture with a table looks the same as one with the corrections at
// their defaults), and the table after them.
TEST(VeyQtEffects, LookupTableAloneRunsTheCorrectionsAtZeroFirst) {
    // Taken before the program folder is switched, since LutFolder() follows it and would
    // afterwards point into the empty temporary folder.
    const QString table = TVeyQtEffects::LutFolder() + QStringLiteral("Warm.cube.bin");
    wctest::TempDir program;
    ProgramFolderScope scope(program.path());
    ASSERT_TRUE(QDir().mkpath(TVeyQtEffects::LutFolder()));
    // A stand-alone plug-in that logs its calls takes the usual place, so the order of calls can
    // be read back.
    ASSERT_TRUE(QFile::copy(wctest::testsBinDir() + QStringLiteral("/tintwork-recorder/libTintwork.so"),
                            TVeyQtEffects::PluginFileName()));
    ASSERT_TRUE(QFile::copy(table, TVeyQtEffects::LutFolder() + QStringLiteral("Warm.cube.bin")));

    TVeyQtEffects q;
    q.Lut3DActive = true;
    q.Lut3DPreset = QStringLiteral("Warm.cube.bin");
    q.Lut3DOpacity = 70;
    auto bmp = qtSolid(3, 3, qtRgb(200, 100, 50));
    ASSERT_TRUE(q.Prepare(*bmp));
    ASSERT_TRUE(q.PluginLoaded());
    EXPECT_TRUE(q.OnPaint(*bmp));

    // The plug-in the effects bound is already loaded: this only finds it.
    void* handle =
        dlopen(QFile::encodeName(TVeyQtEffects::PluginFileName()).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "TintworkRecorderLog"));
    ASSERT_NE(log, nullptr);
    // Nine zeros for the corrections, then the table with its opacity of 70. Comparing the whole
    // log also shows that each ran once and in this order.
    EXPECT_STREQ(log(), "tintwork 0 0 0 0 0 0 0 0 0;lut3d 70;");
    // Gives back only the reference taken by the dlopen above. The log text belongs to the
    // library, so it is read before this.
    dlclose(handle);
}

} // namespace
