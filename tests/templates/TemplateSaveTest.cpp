// Saving a slide as a template folder: what a new folder holds and that it
// reads back to the same slide, an edited template keeping its own media, the
// stale numbered files, collages without a preview, names that must create
// nothing, and a failure at every step leaving the folder byte for byte as it
// was (or, for a new template, leaving nothing).
#include "ActionsTitles.h"

#include "EffectsAndCropData.h"
#include "HistoryFakes.h"
#include "ProjectReader.h"
#include "ProjectWriter.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using TFolderState = QMap<QString, QByteArray>;

TFolderState folderState(const QString& folder) {
    TFolderState state;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(folder + name);
        state[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return state;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The slide's document text with its media collected as a template names them.
QString collectedText(TSlide* slide) {
    TProjectFile pf;
    QStringList sources, names;
    SaveSlideToXML(0, slide, &pf, pf.AddElementXML(QStringLiteral("Slide")), false, false, &sources, &names, false,
                   false, false, false);
    return pf.SimploXML()->AsString();
}

class TemplateSave : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture empties the application-data Templates folder: only
        // ever the suite's own (CTest gives each suite its home).
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        if (!AppDataManager) InitAppDataManager();
        appDir = AppDataManager->AppDirectory;
        QDir(appDir + QStringLiteral("Templates")).removeRecursively();
        slide = SlideContainer->GetItems(0);
        preview = std::make_unique<TBitmap32>(16, 9);
    }
    void TearDown() override { TemplateSaveFaultHook() = nullptr; }

    QString picture(const QString& name, Qt::GlobalColor color) const {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        const QString path = media.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    TVeyLayerImage* addImage(TSlide* s, const QString& file) {
        auto layer = std::make_unique<TVeyLayerImage>();
        TVeyLayerImage* raw = layer.get();
        s->Add(std::move(layer));
        raw->EffectsAndCropData->FileName = file;
        raw->UpdateTexture(SlideContainer.get(), true, false);
        return raw;
    }
    QString transitionFolder(const QString& name) const {
        return appDir + UserTransitionsFolder() + name + QLatin1Char('/');
    }
    bool save(const QString& name, bool transition = true) {
        return TActionsTitles::SaveAsTemplate(0, slide, name, transition, preview.get(), QStringLiteral("7.0"),
                                              QStringLiteral("12.05.2015"), false, false, false);
    }
    // A saved transition "Wave" using a.jpg twice and b.png.
    QString saveWave() {
        addImage(slide, a);
        addImage(slide, b);
        addImage(slide, a);
        EXPECT_TRUE(save(QStringLiteral("Wave")));
        return transitionFolder(QStringLiteral("Wave"));
    }

    historytest::TTestScene scene;
    wctest::TempDir media;
    QString appDir;
    TSlide* slide = nullptr;
    std::unique_ptr<TBitmap32> preview;
    const QString a = picture(QStringLiteral("a.jpg"), Qt::red);
    const QString b = picture(QStringLiteral("b.png"), Qt::blue);
};

TEST_F(TemplateSave, NewFolderHoldsTheDocumentPreviewAndNumberedMediaAndReadsBack) {
    const QString folder = saveWave();
    EXPECT_EQ(folderState(folder).keys(), (QStringList{QStringLiteral("0.jpg"), QStringLiteral("1.png"),
                                                       QStringLiteral("Preview.jpg"), QStringLiteral("Template.tmpfs")}));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("0.jpg")), bytesOf(a));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("1.png")), bytesOf(b));
    EXPECT_FALSE(QImage(folder + QStringLiteral("Preview.jpg")).isNull());

    TProjectFile pf;
    pf.SetFileName(folder + QStringLiteral("Template.tmpfs"));
    pf.OpenFile(true);
    ASSERT_NE(pf.GetRoot(), nullptr);
    EXPECT_EQ(pf.GetRoot()->Name(), QStringLiteral("PictavioProTemplate"));
    EXPECT_EQ(pf.ReadInteger(nullptr, QStringLiteral("LayerCount"), -1), 3);
    EXPECT_EQ(pf.ReadString(nullptr, QStringLiteral("MinAppVer"), QString()), QStringLiteral("7.0"));
    EXPECT_EQ(pf.ReadString(nullptr, QStringLiteral("MinAppDate"), QString()), QStringLiteral("12.05.2015"));
    pf.CloseFile();

    TSlide back;
    ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &back, folder + QStringLiteral("Template.tmpfs"), false,
                                      false, false, true, false));
    back.ID = slide->ID; // a template carries no slide id
    EXPECT_TRUE(historytest::SameText(collectedText(&back), collectedText(slide)));
}

TEST_F(TemplateSave, AnEditedTemplateKeepsItsOwnMediaAndLosesStaleNumberedFiles) {
    const QString folder = saveWave();
    const QByteArray oldOne = bytesOf(folder + QStringLiteral("1.png"));
    // Leftovers of older saves: numbered files no stored name matches exactly.
    for (const char* stale : {"5.jpg", "2.png", "0.JPG"})
        QFile::copy(a, folder + QString::fromLatin1(stale));

    // The edited slide uses the template's own 1.png first, then a new picture.
    TSlide edited;
    addImage(&edited, folder + QStringLiteral("1.png"));
    const QString c = picture(QStringLiteral("c.jpg"), Qt::green);
    addImage(&edited, c);
    slide = &edited;
    ASSERT_TRUE(save(folder + QStringLiteral("Template.tmpfs")));

    EXPECT_EQ(folderState(folder).keys(), (QStringList{QStringLiteral("0.png"), QStringLiteral("1.jpg"),
                                                       QStringLiteral("Preview.jpg"), QStringLiteral("Template.tmpfs")}));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("0.png")), oldOne);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("1.jpg")), bytesOf(c));
}

TEST_F(TemplateSave, CollagesGetNoPreview) {
    const QString folder = appDir + QStringLiteral("Templates/Collages/Wedding_1/");
    QDir().mkpath(folder);
    QFile(folder + QStringLiteral("Template.tmpfs")).open(QIODevice::WriteOnly);
    addImage(slide, a);
    ASSERT_TRUE(save(folder + QStringLiteral("Template.tmpfs")));
    EXPECT_EQ(folderState(folder).keys(), (QStringList{QStringLiteral("0.jpg"), QStringLiteral("Template.tmpfs")}));
}

TEST_F(TemplateSave, NamesThatAreNoPlainFolderNameCreateNothing) {
    addImage(slide, a);
    // A file outside the application-data Templates folder is no template to rewrite.
    const QString foreign = media.file(QStringLiteral("Template.tmpfs"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("a\\b"), QStringLiteral("x\ty"), QStringLiteral("/"), foreign}) {
        EXPECT_FALSE(save(name)) << name.toStdString();
        EXPECT_FALSE(save(name, false)) << name.toStdString();
    }
    EXPECT_FALSE(TActionsTitles::SaveAsTemplate(0, nullptr, QStringLiteral("Wave"), true, nullptr, QString(),
                                                QString(), false, false, false));
    for (const QString& folder : {UserTransitionsFolder(), UserSlidesFolder()})
        EXPECT_TRUE(QDir(appDir + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(bytesOf(foreign), QByteArray("keep"));
    EXPECT_EQ(QDir(media.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(TemplateSave, AFailureAtAnyStepLeavesTheFolderAsItWas) {
    const QString folder = saveWave();
    const TFolderState before = folderState(folder);
    // The rewrite would use b.png and a new picture.
    TSlide edited;
    addImage(&edited, b);
    addImage(&edited, picture(QStringLiteral("d.png"), Qt::yellow));
    slide = &edited;

    struct TCase {
        const char* What;
        TTemplateSaveStep Step;
        int RefuseAt; // the n-th time that step is reached (0-based)
        bool InNewFolder; // also reached when the template is new
    };
    const TCase cases[] = {
        {"container refused", TTemplateSaveStep::Container, 0, true},
        {"first copy refused", TTemplateSaveStep::CopyAside, 0, true},
        {"second copy refused", TTemplateSaveStep::CopyAside, 1, true},
        {"preview refused", TTemplateSaveStep::CopyAside, 2, true},
        {"first rename refused", TTemplateSaveStep::Commit, 0, true},
        {"a later rename refused", TTemplateSaveStep::Commit, 2, true},
        // Moving the old preview aside: only an existing template has one.
        {"last rename refused", TTemplateSaveStep::Commit, 3, false},
    };
    for (const TCase& c : cases) {
        int seen = 0;
        TemplateSaveFaultHook() = [&](TTemplateSaveStep step, const QString&) {
            return step != c.Step || seen++ != c.RefuseAt;
        };
        EXPECT_FALSE(save(folder + QStringLiteral("Template.tmpfs"))) << c.What;
        EXPECT_EQ(folderState(folder), before) << c.What;
        if (!c.InNewFolder) continue;
        // A new template that fails leaves no folder behind.
        seen = 0;
        EXPECT_FALSE(save(QStringLiteral("Fresh"))) << c.What;
        EXPECT_FALSE(QFileInfo::exists(transitionFolder(QStringLiteral("Fresh")))) << c.What;
    }
    TemplateSaveFaultHook() = nullptr;

    // A template's folder that is a plain file.
    QFile blocker(appDir + UserTransitionsFolder() + QStringLiteral("Blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("file");
    blocker.close();
    EXPECT_FALSE(save(QStringLiteral("Blocked")));
    EXPECT_EQ(bytesOf(blocker.fileName()), QByteArray("file"));

    // And without a fault the rewrite goes through.
    EXPECT_TRUE(save(folder + QStringLiteral("Template.tmpfs")));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("0.png")), bytesOf(b));
}

} // namespace
