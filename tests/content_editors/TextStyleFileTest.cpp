// Text style files: defaults of missing elements, Boolean flags that only
// add, a full write read back, foreign and truncated files, the alignment
// code swap, the preview's contrast rule, and a catalogue entry's save
// killed at each step.
#include "TextStyle.h"

#include "KilledSave.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A container holding a StyleParams root with the given string elements.
void writeStyle(const QString& file, const std::vector<std::pair<QString, QString>>& elements) {
    TProjectFile f;
    f.SetFileName(file);
    f.OpenFile(false);
    TElementDocXML* e = f.AddElementXML(QStringLiteral("StyleParams"));
    for (const auto& [k, v] : elements)
        f.WriteString(e, k, v);
    f.FlushXML();
    f.CloseFile();
}

// Font and flags are the caller's; the other members checked must hold their defaults. Align and
// the background are compared with a fresh TTextStyle, the rest with literals, so a changed
// default for one of those five fails here.
void expectDefaultsBut(const TTextStyle& s, const QString& font, TFontStyles styles) {
    const TTextStyle d;
    EXPECT_EQ(s.FontName, font);
    EXPECT_EQ(s.FontStyles, styles);
    EXPECT_EQ(s.Align, d.Align);
    EXPECT_TRUE(s.Background->EqualsData(d.Background.get()));
    EXPECT_EQ(s.ContureSize, 3.0);
    EXPECT_EQ(s.ShadowSoft, 1.2);
    EXPECT_EQ(s.DepthColor, 0xB2B2B2);
    EXPECT_EQ(s.Light3dTextAngleY, -50.0);
    EXPECT_EQ(s.FormAnimTextValue2, TTextStyle::kTwoPi);
}

} // namespace

TEST(TextStyleFile, DefaultsAreTheDocumentedOnes) {
    TTextStyle s;
    EXPECT_EQ(s.FontName, "Arial");
    EXPECT_EQ(s.Background->BackgroundType, btColor);
    EXPECT_EQ(s.Background->SingleColor, 0xFFFFFF);
    // TColor keeps red in the lowest byte: 0xFFFAAA is blue FF, green FA, red AA, a pale blue.
    // 0xAAFAFF below has red and blue exchanged, a pale yellow.
    EXPECT_EQ(s.Background->GradientColor1, 0xFFFAAA);
    EXPECT_EQ(s.Background->GradientColor2, 0xAAFAFF);
    EXPECT_EQ(s.Background->GradientType, 11);
    EXPECT_EQ(s.Background->TextureSize, 10);
    EXPECT_EQ(s.ReflectionSize, -0.95);
    EXPECT_EQ(s.ShadowPosX, 0.16);
    EXPECT_EQ(s.Form3dTextValue2, TTextStyle::kTwoPi);
}

TEST(TextStyleFile, MissingElementsKeepDefaultsAndFalseFlagsAddNothing) {
    wctest::TempDir dir;
    writeStyle(dir.file("font.txtst"), {{"Font", "Verdana"}});
    TTextStyle s;
    s.FontStyles = fsItalic; // reading resets first
    s.LoadFromFile(dir.file("font.txtst"));
    expectDefaultsBut(s, "Verdana", 0);

    // Bold is present but False, so its bit stays out, and Italic True sets its own: fsItalic
    // alone is left. The object is reused, so Verdana has to give way too.
    writeStyle(dir.file("flags.txtst"), {{"Font", "Times"}, {"Bold", "False"}, {"Italic", "True"}});
    s.LoadFromFile(dir.file("flags.txtst"));
    expectDefaultsBut(s, "Times", fsItalic);
}

TEST(TextStyleFile, EveryFieldRoundTrips) {
    wctest::TempDir dir;
    // Where a default is tested above, the value set here differs from it, such as ReflectionSize
    // -0.5 against -0.95 and ShadowSoft 2.5 against 1.2. A field that the writer or the reader
    // drops comes back as its default and fails below.
    TTextStyle a;
    a.FontName = "Courier";
    a.FontStyles = fsBold | fsUnderline;
    a.Align = 2;
    a.Background->BackgroundType = btGradient;
    a.Background->GradientType = 3;
    a.Background->GradientColor1 = 0x123456;
    a.ReflectionUse = true;
    a.ReflectionSize = -0.5;
    a.ReflectionTrans = 0.7;
    a.ContureColor = 0x0000FF;
    // Zero is a real size: it has to come back as 0, since a reader that took it for a missing
    // element would give the default 3.
    a.ContureSize = 0;
    a.ShadowColor = 0x00FF00;
    a.ShadowPosX = -0.25;
    a.ShadowPosY = 0.5;
    a.ShadowTrans = 0.4;
    a.ShadowSoft = 2.5;
    a.DepthValue = 0.6;
    a.DepthColor = 0x102030;
    a.Form3dText = 2;
    a.Form3dTextValue1 = 1.5;
    a.Form3dTextValue2 = 3.25;
    a.Light3dTextUse = true;
    a.Light3dTextAngleX = -10;
    a.Light3dTextAngleY = 45;
    a.FormAnimText = 3;
    a.FormAnimTextValue1 = 0.75;
    a.FormAnimTextValue2 = 1.25;
    a.SaveToFile(dir.file("all.txtst"));

    TTextStyle b;
    b.LoadFromFile(dir.file("all.txtst"));
    EXPECT_EQ(b.FontName, a.FontName);
    EXPECT_EQ(b.FontStyles, a.FontStyles);
    EXPECT_EQ(b.Align, a.Align);
    EXPECT_TRUE(b.Background->EqualsData(a.Background.get()));
    EXPECT_EQ(b.ReflectionUse, true);
    EXPECT_DOUBLE_EQ(b.ReflectionSize, -0.5);
    EXPECT_DOUBLE_EQ(b.ReflectionTrans, 0.7);
    EXPECT_EQ(b.ContureColor, 0x0000FF);
    EXPECT_DOUBLE_EQ(b.ContureSize, 0);
    EXPECT_EQ(b.ShadowColor, 0x00FF00);
    EXPECT_DOUBLE_EQ(b.ShadowPosX, -0.25);
    EXPECT_DOUBLE_EQ(b.ShadowPosY, 0.5);
    EXPECT_DOUBLE_EQ(b.ShadowTrans, 0.4);
    EXPECT_DOUBLE_EQ(b.ShadowSoft, 2.5);
    EXPECT_DOUBLE_EQ(b.DepthValue, 0.6);
    EXPECT_EQ(b.DepthColor, 0x102030);
    EXPECT_EQ(b.Form3dText, 2);
    EXPECT_DOUBLE_EQ(b.Form3dTextValue1, 1.5);
    EXPECT_DOUBLE_EQ(b.Form3dTextValue2, 3.25);
    EXPECT_TRUE(b.Light3dTextUse);
    EXPECT_DOUBLE_EQ(b.Light3dTextAngleX, -10);
    EXPECT_DOUBLE_EQ(b.Light3dTextAngleY, 45);
    EXPECT_EQ(b.FormAnimText, 3);
    EXPECT_DOUBLE_EQ(b.FormAnimTextValue1, 0.75);
    EXPECT_DOUBLE_EQ(b.FormAnimTextValue2, 1.25);
}

TEST(TextStyleFile, CommaDecimalSignIsRead) {
    wctest::TempDir dir;
    // One number has a comma and the other a point, in the same file, and both must be read. A
    // parser that stopped at the comma would give 0 for ShadowPosX, and one that refused the text
    // would leave the default 0.16.
    writeStyle(dir.file("comma.txtst"), {{"ShPosX", "0,5"}, {"RefSize", "-0.25"}});
    TTextStyle s;
    s.LoadFromFile(dir.file("comma.txtst"));
    EXPECT_DOUBLE_EQ(s.ShadowPosX, 0.5);
    EXPECT_DOUBLE_EQ(s.ReflectionSize, -0.25);
}

TEST(TextStyleFile, ForeignMissingOrTruncatedFilesGiveTheDefaultStyle) {
    wctest::TempDir dir;
    TTextStyle full;
    full.FontName = "Georgia";
    full.FontStyles = fsBold;
    full.SaveToFile(dir.file("full.txtst"));
    QFile in(dir.file("full.txtst"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_GT(bytes.size(), 40);

    // The foreign case is XML with the right root name but no container around it; read as a style
    // it would give the font X. The cut files begin like the saved Georgia bold style, and neither
    // may show through.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"foreign", QByteArray("<?xml version=\"1.0\"?><StyleParams><Font>X</Font></StyleParams>")},
        {"truncated", bytes.left(bytes.size() / 2)},
        {"tail cut", bytes.left(bytes.size() - 3)},
        {"empty", QByteArray()},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        QFile out(dir.file(QString::fromLatin1(name) + ".txtst"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        TTextStyle s;
        // The name is changed first to catch a load that fails early and leaves the object
        // untouched: it would still say changed.
        s.FontName = "changed";
        s.LoadFromFile(out.fileName());
        expectDefaultsBut(s, "Arial", 0);
    }
    TTextStyle s;
    s.LoadFromFile(dir.file("none.txtst"));
    expectDefaultsBut(s, "Arial", 0);
    s.LoadFromFile(dir.path()); // a folder
    expectDefaultsBut(s, "Arial", 0);
}

TEST(TextStyleFile, AlignmentCodesSwapRightAndCentre) {
    // One table serves both directions because the swap undoes itself: 1 goes to 2 and 2 goes back
    // to 1, while 0 stays. Codes outside 0..2, here 3 and -1, give -1.
    const int cases[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, -1}, {-1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextStyleAlignFromLayer(c[0]), c[1]) << c[0];
        EXPECT_EQ(TextStyleAlignToLayer(c[0]), c[1]) << c[0];
    }
}

TEST(TextStyleFile, PreviewBackgroundIsDarkenedOnlyWhenTooClose) {
    struct Case {
        const char* name;
        TColor fill;
        double contour;
        TColor contourColour;
        TBackgroundType type;
        TColor32 back;
        TColor32 expected;
    };
    // White on white takes 40 off the grey, 255 to 215; black on black has nothing to take off and
    // stays at 0. The last case has the colours of the first but a gradient fill, so the back is
    // returned unchanged.
    const Case cases[] = {
        {"white on white", 0xFFFFFF, 0, 0, btColor, clWhite32, Gray32(215)},
        {"black on black", 0x000000, 0, 0, btColor, clBlack32, Gray32(0)},
        {"contour decides", 0xFFFFFF, 3, 0x000000, btColor, clBlack32, Gray32(0)},
        {"far apart kept", 0x000000, 0, 0, btColor, clWhite32, clWhite32},
        {"gradient never", 0xFFFFFF, 0, 0, btGradient, clWhite32, clWhite32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTextStyle s;
        s.Background->SingleColor = c.fill;
        s.Background->BackgroundType = c.type;
        s.ContureSize = c.contour;
        s.ContureColor = c.contourColour;
        EXPECT_EQ(s.PreviewBackground(c.back), c.expected);
    }
    TTextStyle s;
    // With the contour off, the default white fill is what gets compared, so this white back is
    // one that is darkened, and its alpha of 0x40 has to survive the change.
    s.ContureSize = 0;
    EXPECT_EQ(AlphaComponent(s.PreviewBackground(SetAlpha(clWhite32, 0x40))), 0x40) << "alpha kept";
}

// A catalogue entry saved by a process killed at each of its steps: the
// folder never lists a picture whose style is missing or another one's, and
// the next save removes what the killed one left aside.
TEST(TextStyleFile, ACatalogueEntryKilledAtAnyStepIsWholeOrUnlisted) {
    wctest::TempDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    TTextStyle style;
    // The name must not be Arial: a missing or damaged style file loads as the default style, and
    // the check below tells it from the real one by the font name.
    style.FontName = QStringLiteral("Killed Sans");
    TBitmap32 preview;
    preview.SetSize(TTextStyle::kPreviewSide, TTextStyle::kPreviewSide);
    preview.Clear(0xFF336699u);
    // Works from the pictures to the styles, since a picture is what makes an entry listed; a
    // style file without its picture passes, and so does an empty folder.
    const auto listedStylesAreWhole = [&] {
        for (const QString& picture : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files)) {
            TTextStyle read;
            read.LoadFromFile(folder + QFileInfo(picture).completeBaseName() + QStringLiteral(".txtst"));
            if (read.FontName != style.FontName) return ::testing::AssertionFailure() << qPrintable(picture);
        }
        return ::testing::AssertionSuccess();
    };
    // Declared outside the loop because its last value is tested afterwards. The loop ends at the
    // first step number at which the save is no longer killed, and each round works in the same
    // folder, on top of what earlier kills left there.
    int step = 0;
    for (; wctest::killedAtStep(step,
                                [&] { style.SaveCatalogueEntry(folder, QStringLiteral("Style"), preview); });
         ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(listedStylesAreWhole());
    }
    EXPECT_GE(step, 3) << "the data, the picture and the two moves are steps";
    QString failed, error;
    ASSERT_TRUE(style.SaveCatalogueEntry(folder, QStringLiteral("Next"), preview, &failed, &error))
        << qPrintable(failed + QLatin1Char(' ') + error);
    EXPECT_TRUE(listedStylesAreWhole());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Next.png")).isFile());
    // Hidden is needed because names that begin with a dot are otherwise left out of a listing on
    // Unix, and AllEntries makes leftover folders count as well as files.
    const QStringList aside = QDir(folder).entryList({QStringLiteral(".~*"), QStringLiteral("*.~*")},
                                                     QDir::AllEntries | QDir::Hidden);
    EXPECT_EQ(aside, QStringList()) << "what killed saves left aside is swept";
}

// The reason of a failed entry reaches the user's message box: it comes in
// the interface language (here a folder that is a file: no staging there).
TEST(TextStyleFile, AFailedEntryGivesItsReasonInTheInterfaceLanguage) {
    wctest::TempDir dir;
    QFile blocker(dir.file("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TTextStyle style;
    TBitmap32 preview;
    preview.SetSize(8, 8);
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("A temporary folder could not be made there.")},
        {2, QStringLiteral("Dort konnte kein temporärer Ordner angelegt werden.")},
    };
    for (const auto& [language, expected] : cases) {
        // The scope object is named so that it lasts to the end of the round; an unnamed one would
        // be destroyed before the save makes its message.
        const auto scope = wctest::BuiltProgramLanguage(language);
        QString failed, error;
        EXPECT_FALSE(style.SaveCatalogueEntry(dir.file("not-a-folder") + QLatin1Char('/'),
                                              QStringLiteral("Style"), preview, &failed, &error));
        EXPECT_EQ(error, expected) << language;
    }
}
