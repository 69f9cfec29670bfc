// Media names stored in documents: the three modes of relocation (plain,
// collect, export) with the program-folder form, and resolution of stored
// names, including names of hostile templates that must reach nothing
// outside the template's folder and the program folder.
#include "MediaPaths.h"

#include "BackgroundData.h"
#include "DocumentTestSupport.h"
#include "EffectsAndCropData.h"
#include "Localization.h"
#include "SimploXML.h"
#include "SourceDataUtils.h"
#include "TemplateInfo.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

using doctest::ScopedProgramFolder;

namespace {

class MediaPaths : public ::testing::Test {
protected:
    QString user(const QString& relative) const {
        const QString path = media.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("m");
        return path;
    }
    ScopedProgramFolder program;
    wctest::TempDir media;
    QStringList sources, names;
};

} // namespace

TEST_F(MediaPaths, PlainSaveKeepsEveryPath) {
    const QString photo = user(QStringLiteral("a.jpg"));
    const QString shipped = program.make(QStringLiteral("Resources/Textures/Wood.jpg"));
    for (const QString& path :
         {photo, shipped, QStringLiteral("/gone/b.jpg"), QStringLiteral("*BGDATA*;0;")}) {
        QString stored = path;
        if (!path.startsWith(QLatin1Char('*'))) stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
        EXPECT_EQ(RelocateMediaPath(path, false, nullptr, kCheckRowProgram, nullptr), stored);
        EXPECT_EQ(RelocateMediaPath(path, false, &sources, kCheckRowProgram, nullptr), stored);
    }
    EXPECT_TRUE(sources.isEmpty());
}

TEST_F(MediaPaths, CollectNumbersEachFileOnceAndKeepsProgramFilesInPlace) {
    const QString a = user(QStringLiteral("a.jpg"));
    const QString b = user(QStringLiteral("b.png"));
    // Two files differing only in letter case are two files on this system.
    const QString upper = user(QStringLiteral("A.jpg"));
    const QString wood = program.make(QStringLiteral("Resources/Textures/Wood.jpg"));
    const struct {
        QString path, stored;
    } table[] = {{a, QStringLiteral("0.jpg")},
                 {b, QStringLiteral("1.png")},
                 {a, QStringLiteral("0.jpg")},
                 {upper, QStringLiteral("2.jpg")},
                 {wood, QStringLiteral("\\Resources\\Textures\\Wood.jpg")}};
    for (const auto& row : table)
        EXPECT_EQ(RelocateMediaPath(row.path, false, &sources, kCheckRowProgram, &names), row.stored);
    // The caller copies from the real paths.
    EXPECT_EQ(sources, (QStringList{a, b, upper}));
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("0.jpg"), QStringLiteral("1.png"), QStringLiteral("2.jpg")}));
    // Read back from a template folder holding the copies.
    EXPECT_EQ(
        ResolveMediaPath(program.file(QString()), QStringLiteral("\\Resources\\Textures\\Wood.jpg"), true),
        wood);
    // Shipped content whatever the letter case of the stored name.
    EXPECT_EQ(ResolveMediaPath(QString(), QStringLiteral("\\resources\\TEXTURES\\wood.jpg"), true), wood);
}

TEST_F(MediaPaths, ExportSortsByKindAndMakesNamesUnique) {
    program.make(QStringLiteral("Images/photo.jpg"));
    const struct {
        QString path, stored;
    } table[] = {
        // A program-folder file of the same name pushes the user's aside.
        {user(QStringLiteral("one/photo.jpg")), QStringLiteral("Images\\photo (1).jpg")},
        {user(QStringLiteral("two/photo.jpg")), QStringLiteral("Images\\photo (2).jpg")},
        {user(QStringLiteral("clip.mp4")), QStringLiteral("Videos\\clip.mp4")},
        {user(QStringLiteral("x/clip.mp4")), QStringLiteral("Videos\\clip (2).mp4")},
        {user(QStringLiteral("song.mp3")), QStringLiteral("Audio\\song.mp3")},
        {user(QStringLiteral("notes.xyz")), QStringLiteral("Others\\notes.xyz")},
    };
    for (const auto& row : table)
        EXPECT_EQ(RelocateMediaPath(row.path, true, &sources, kCheckRowProgram, &names), row.stored);
    // The same file met again keeps its name.
    EXPECT_EQ(RelocateMediaPath(table[1].path, true, &sources, kCheckRowProgram, &names),
              QStringLiteral("Images\\photo (2).jpg"));
    EXPECT_EQ(sources.size(), 6);
    // Without a program-folder namesake nothing is pushed aside.
    QStringList s2, n2;
    EXPECT_EQ(RelocateMediaPath(user(QStringLiteral("p.jpg")), true, &s2, kCheckRowProgram, &n2),
              QStringLiteral("Images\\p.jpg"));
}

TEST_F(MediaPaths, DataStringsHaveTheirFilesCollected) {
    const QString a = user(QStringLiteral("a.jpg"));
    TEffectsAndCropData data;
    data.FileName = a;
    data.CropFileName = QStringLiteral("/tmp/crop.png");
    const QString collected =
        RelocateImageDataString(data.SaveToString(), false, &sources, kCheckRowProgram, &names);
    TEffectsAndCropData read;
    ASSERT_TRUE(read.LoadFromString(collected));
    EXPECT_EQ(read.FileName, QStringLiteral("0.jpg"));
    EXPECT_TRUE(read.CropFileName.isEmpty());
    // Plain mode and strings of another kind are left alone.
    EXPECT_EQ(RelocateImageDataString(data.SaveToString(), false, nullptr, 0, nullptr), data.SaveToString());
    EXPECT_EQ(RelocateImageDataString(QStringLiteral("*BGDATA*;0;"), true, &sources, 0, &names),
              QStringLiteral("*BGDATA*;0;"));
}

TEST_F(MediaPaths, WatermarkFilesRoundTrip) {
    const QString logo = user(QStringLiteral("logo.png"));
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\"?><W><TImageLayer><FileName>%1</FileName>"
                       "<Alpha>0.5</Alpha></TImageLayer><Other><FileName>%1</FileName></Other></W>")
            .arg(logo);
    const QString watermark = EscapeLayerXml(xml);
    const QString stored = RelocateWatermarkString(watermark, false, &sources, kCheckRowProgram, &names);
    ASSERT_NE(stored, watermark);
    EXPECT_FALSE(stored.contains(QLatin1Char('<')));
    EXPECT_TRUE(stored.contains(QStringLiteral("**ot**FileName**ct**0.png**ot**/FileName**ct**")));
    EXPECT_TRUE(stored.contains(QStringLiteral("**ot**Other**ct****ot**FileName**ct**") + logo));
    // Resolved beside the copy of the logo in the template's folder.
    wctest::TempDir folder;
    QFile::copy(logo, folder.file(QStringLiteral("0.png")));
    const QString resolved = ResolveWatermarkString(stored, folder.path(), true);
    EXPECT_TRUE(resolved.contains(QStringLiteral("**ct**") + folder.file(QStringLiteral("0.png")) +
                                  QStringLiteral("**ot**")));
    EXPECT_TRUE(RelocateWatermarkString(QString(), true, &sources, 0, &names).isEmpty());
}

TEST_F(MediaPaths, ResolvesStoredNamesInOrder) {
    wctest::TempDir doc;
    const QString t = doc.path() + QLatin1Char('/');
    QDir().mkpath(t + QStringLiteral("Images"));
    for (const char* name : {"3.jpg", "Images/Beach.jpg", "moved.jpg", "namesake.jpg"}) {
        QFile f(t + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString whereItIs = user(QStringLiteral("namesake.jpg"));
    QString storedWhereItIs = whereItIs;
    storedWhereItIs.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const struct {
        QString stored, expected;
    } table[] = {
        {QStringLiteral("3.jpg"), t + QStringLiteral("3.jpg")},
        {QStringLiteral("Images\\Beach.jpg"), t + QStringLiteral("Images/Beach.jpg")},
        // An absolute name is found where it is, despite a namesake beside the document.
        {storedWhereItIs, whereItIs},
        {whereItIs, whereItIs},
        // Once moved, by its name beside the document, or in its folder's name there.
        {QStringLiteral("\\old\\place\\moved.jpg"), t + QStringLiteral("moved.jpg")},
        {QStringLiteral("C:\\Users\\me\\moved.jpg"), t + QStringLiteral("moved.jpg")},
        {QStringLiteral("D:\\Trip\\Images\\Beach.jpg"), t + QStringLiteral("Images/Beach.jpg")},
        // This system's absolute name that finds nothing stays itself (its
        // drive may come back); a relative or foreign one names nothing.
        {QStringLiteral("\\gone\\none.jpg"), QStringLiteral("/gone/none.jpg")},
        {QStringLiteral("/gone/none.jpg"), QStringLiteral("/gone/none.jpg")},
        {QStringLiteral("gone\\none.jpg"), QString()},
        {QStringLiteral("C:\\gone\\none.jpg"), QString()},
        {QStringLiteral("\\\\server\\gone\\none.jpg"), QString()},
        {QStringLiteral("*BGDATA*;0;"), QStringLiteral("*BGDATA*;0;")},
        {QString(), QString()},
    };
    for (const auto& row : table)
        EXPECT_EQ(ResolveMediaPath(t, row.stored, false), row.expected) << row.stored.toStdString();
}

TEST_F(MediaPaths, TemplatesReachNothingOutside) {
    // A secret beside the template folder, one above the program folder, and
    // one at an absolute place.
    wctest::TempDir root;
    const QString templ = root.path() + QStringLiteral("/T/");
    QDir().mkpath(templ);
    for (const QString& f : {root.file(QStringLiteral("x")), root.file(QStringLiteral("secret")),
                             program.file(QStringLiteral("../outside.jpg"))}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString absolute = user(QStringLiteral("private.jpg"));
    QString storedAbsolute = absolute;
    storedAbsolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& stored :
         {QStringLiteral("..\\x"), QStringLiteral("..\\..\\x"),
          QStringLiteral("\\Resources\\..\\..\\outside.jpg"), QStringLiteral("%ExePath%\\..\\outside.jpg"),
          QStringLiteral("C:\\secret"), QStringLiteral("/etc/passwd"), QStringLiteral("\\etc\\passwd"),
          storedAbsolute, absolute}) {
        const QString resolved = ResolveMediaPath(templ, stored, true);
        EXPECT_TRUE(QFileInfo(resolved).isFile() ? resolved.startsWith(templ) : !QFileInfo::exists(resolved))
            << stored.toStdString() << " -> " << resolved.toStdString();
    }
    // The same absolute name of the user's own project is opened.
    EXPECT_EQ(ResolveMediaPath(templ, storedAbsolute, false), absolute);
    // Its file name is looked for in the template's folder.
    QFile copy(templ + QStringLiteral("private.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    EXPECT_EQ(ResolveMediaPath(templ, storedAbsolute, true), templ + QStringLiteral("private.jpg"));
    QFile::remove(program.file(QStringLiteral("../outside.jpg")));
}

// Names that find nothing, or are refused, come back empty: kept as stored they
// would find a file later, against the working folder or, in a template's
// stored form "\etc\passwd", as that file after a save and a reopen.
TEST_F(MediaPaths, NamesThatFindNothingNameNothingAndNeverTheWorkingFolder) {
    wctest::TempDir root;
    const QString doc = root.path() + QStringLiteral("/work/doc/");
    QDir().mkpath(doc);
    QDir().mkpath(root.path() + QStringLiteral("/work/Images"));
    for (const char* name : {"/work/x.jpg", "/work/Images/y.jpg", "/secret.jpg"}) {
        QFile f(root.path() + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The working folder holds what the relative names name.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path() + QStringLiteral("/work/doc")));
    const QString secret = root.file(QStringLiteral("secret.jpg"));
    QString storedSecret = secret;
    storedSecret.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const struct {
        QString stored;
        bool isTemplate, templateNames;
    } table[] = {
        {QStringLiteral("../x.jpg"), false, false},
        {QStringLiteral("..\\x.jpg"), false, false},
        {QStringLiteral("../Images/y.jpg"), false, false},
        {QStringLiteral("../x.jpg"), true, false},
        {storedSecret, true, false},
        {secret, true, false},
        // A template read for editing: not in template mode, yet a template's names.
        {storedSecret, false, true},
        {secret, false, true},
        {QStringLiteral("..\\..\\secret.jpg"), false, true},
    };
    for (const auto& row : table)
        EXPECT_EQ(ResolveMediaPath(doc, row.stored, row.isTemplate, row.templateNames), QString())
            << row.stored.toStdString() << " " << row.isTemplate << row.templateNames;
    // A relative document folder is no folder to resolve against.
    EXPECT_EQ(ResolveMediaPath(QStringLiteral("doc/"), QStringLiteral("x.jpg"), false), QString());
    // Nor does a relative name reach the collect and export lists.
    for (const bool exportMedia : {false, true})
        EXPECT_EQ(
            RelocateMediaPath(QStringLiteral("../x.jpg"), exportMedia, &sources, kCheckRowProgram, &names),
            QStringLiteral("..\\x.jpg"));
    EXPECT_TRUE(sources.isEmpty());
    EXPECT_TRUE(names.isEmpty());
    // The user's own project still opens its absolute name.
    EXPECT_EQ(ResolveMediaPath(doc, storedSecret, false), secret);
    QDir::setCurrent(saved);
}

// A template's names lead nowhere through a link in its folder, and the
// names inside its data strings are resolved as its names.
TEST_F(MediaPaths, TemplateNamesFollowNoLinkOutAndResolveInsideDataStrings) {
    wctest::TempDir root;
    const QString templ = root.path() + QStringLiteral("/T/");
    QDir().mkpath(templ);
    const QString secret = user(QStringLiteral("secret.jpg"));
    const QString own = templ + QStringLiteral("0.jpg");
    QFile(own).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(secret, templ + QStringLiteral("1.jpg")));
    EXPECT_EQ(ResolveMediaPath(templ, QStringLiteral("1.jpg"), false, true), QString());
    EXPECT_EQ(ResolveMediaPath(templ, QStringLiteral("1.jpg"), false), templ + QStringLiteral("1.jpg"));

    const auto imageData = [](const QString& file) {
        TEffectsAndCropData d;
        d.FileName = file;
        d.CropFileName = file;
        return d.SaveToString();
    };
    TEffectsAndCropData back;
    ASSERT_TRUE(back.LoadFromString(ResolveTemplateDataString(imageData(secret), templ, false)));
    EXPECT_EQ(back.FileName, QString());
    EXPECT_EQ(back.CropFileName, QString());
    ASSERT_TRUE(
        back.LoadFromString(ResolveTemplateDataString(imageData(QStringLiteral("0.jpg")), templ, true)));
    EXPECT_EQ(back.FileName, own);
    TBackgroundData fill;
    fill.TextureFile = secret;
    fill.PhotoFile = QStringLiteral("0.jpg");
    fill.MaskFile = secret;
    TBackgroundData fillBack;
    ASSERT_TRUE(fillBack.LoadFromString(ResolveTemplateDataString(fill.SaveToString(), templ, false)));
    EXPECT_EQ(fillBack.TextureFile, QString());
    EXPECT_EQ(fillBack.PhotoFile, own);
    EXPECT_EQ(fillBack.MaskFile, QString());
    EXPECT_EQ(ResolveTemplateDataString(QStringLiteral("*TEXTMASK*abc"), templ, true),
              QStringLiteral("*TEXTMASK*abc"));
}

TEST_F(MediaPaths, GrayPlaceholdersBecomeTheLanguagesPicture) {
    program.make(QStringLiteral("Resources/gray_image_pictavio_pro.jpg"));
    const QString prefix = GetLangImagesPath();
    EXPECT_EQ(ResolveMediaPath(QString(), QStringLiteral("\\Resources\\gray_image_pictavio_pro.jpg"), true),
              prefix + QStringLiteral("DoubleClick.jpg"));
    EXPECT_EQ(ResolveMediaPath(QString(), QStringLiteral("C:\\x\\GRAY_VIDEO_PICTAVIO_PRO.AVI"), true),
              prefix + QStringLiteral("DoubleClick.avi"));
    // Outside template mode the grey picture stays itself.
    EXPECT_EQ(ResolveMediaPath(QString(), QStringLiteral("\\Resources\\gray_image_pictavio_pro.jpg"), false),
              GrayImagePlaceholder());
}

TEST_F(MediaPaths, ElementPathsConvertInPlace) {
    const QString a = user(QStringLiteral("a.jpg"));
    TProjectFile pf;
    TElementDocXML* layer = pf.AddElementXML(QStringLiteral("Layer0"));
    TEffectsAndCropData data;
    data.FileName = a;
    data.SaveToXML(&pf, layer, true, true);
    TSaveAsTemplateInfo info;
    info.FileNameReplace = user(QStringLiteral("gray.jpg"));
    RelocateCropDataPath(pf, layer, false, &info, kCheckRowProgram, &sources, &names);
    TElementDocXML* crop = pf.GetElementXML(QStringLiteral("EffectsCropData"), layer);
    EXPECT_EQ(pf.ReadString(crop, QStringLiteral("FN"), QString()), QStringLiteral("0.jpg"));
    EXPECT_EQ(sources, QStringList{info.FileNameReplace});
    wctest::TempDir folder;
    QFile::copy(a, folder.file(QStringLiteral("0.jpg")));
    ResolveCropDataPath(pf, layer, folder.path(), true);
    EXPECT_EQ(pf.ReadString(crop, QStringLiteral("FN"), QString()), folder.file(QStringLiteral("0.jpg")));
}
