// Saving a slide as a template folder: what a new folder holds and that it
// reads back to the same slide, an edited template keeping its own media, the
// stale numbered files, collages without a preview, names that must create
// nothing, and a failure at every step leaving the folder byte for byte as it
// was (or, for a new template, leaving nothing).
#include "ActionsTitles.h"

#include "BackgroundData.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "HistoryFakes.h"
#include "MediaPaths.h"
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

#include <sys/wait.h>
#include <unistd.h>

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
    SaveSlideToXML(0, slide, &pf, pf.AddElementXML(QStringLiteral("Slide")), false, false, &sources, &names,
                   false, false, false, false);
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
        return TActionsTitles::SaveAsTemplate(0, slide, name, transition, preview.get(),
                                              QStringLiteral("7.0"), QStringLiteral("12.05.2015"), false,
                                              false, false);
    }
    // What saves left in the user transitions' folder besides templates.
    QStringList stagingLeftovers() const {
        return QDir(appDir + UserTransitionsFolder())
            .entryList({QStringLiteral(".~save-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Puts a folder back into a state taken before.
    static void restore(const QString& folder, const TFolderState& state) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (auto it = state.begin(); it != state.end(); ++it) {
            QFile f(folder + it.key());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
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
    EXPECT_EQ(folderState(folder).keys(),
              (QStringList{QStringLiteral("0.jpg"), QStringLiteral("1.png"), QStringLiteral("Preview.jpg"),
                           QStringLiteral("Template.tmpfs")}));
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
    ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &back, folder + QStringLiteral("Template.tmpfs"),
                                      false, false, false, true, false));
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

    EXPECT_EQ(folderState(folder).keys(),
              (QStringList{QStringLiteral("0.png"), QStringLiteral("1.jpg"), QStringLiteral("Preview.jpg"),
                           QStringLiteral("Template.tmpfs")}));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("0.png")), oldOne);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("1.jpg")), bytesOf(c));
}

TEST_F(TemplateSave, CollagesGetNoPreview) {
    const QString folder = appDir + QStringLiteral("Templates/Collages/Wedding_1/");
    QDir().mkpath(folder);
    QFile(folder + QStringLiteral("Template.tmpfs")).open(QIODevice::WriteOnly);
    addImage(slide, a);
    ASSERT_TRUE(save(folder + QStringLiteral("Template.tmpfs")));
    EXPECT_EQ(folderState(folder).keys(),
              (QStringList{QStringLiteral("0.jpg"), QStringLiteral("Template.tmpfs")}));
}

TEST_F(TemplateSave, NamesThatAreNoPlainFolderNameCreateNothing) {
    addImage(slide, a);
    // A file outside the application-data Templates folder is no template to rewrite.
    const QString foreign = media.file(QStringLiteral("Template.tmpfs"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
          QStringLiteral("x\ty"), QStringLiteral("/"), foreign}) {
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
        int RefuseAt;     // the n-th time that step is reached (0-based)
        bool InNewFolder; // also reached when the template is new
    };
    const TCase cases[] = {
        {"container refused", TTemplateSaveStep::Container, 0, true},
        {"first copy refused", TTemplateSaveStep::CopyAside, 0, true},
        {"second copy refused", TTemplateSaveStep::CopyAside, 1, true},
        {"preview refused", TTemplateSaveStep::CopyAside, 2, true},
        {"commit refused", TTemplateSaveStep::Commit, 0, true},
    };
    for (const TCase& c : cases) {
        int seen = 0;
        TemplateSaveFaultHook() = [&](TTemplateSaveStep step, const QString&) {
            return step != c.Step || seen++ != c.RefuseAt;
        };
        EXPECT_FALSE(save(folder + QStringLiteral("Template.tmpfs"))) << c.What;
        EXPECT_EQ(folderState(folder), before) << c.What;
        EXPECT_EQ(stagingLeftovers(), QStringList()) << c.What;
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

// A save killed at any moment (an injected exit without any clean-up, in a
// child process) leaves the old template or the new one whole; the next save
// takes away what the killed one left, and what older saves left behind.
TEST_F(TemplateSave, AKilledSaveLeavesTheOldOrTheNewTemplateAndTheNextSaveSweeps) {
    const QString folder = saveWave();
    const QString name = folder + QStringLiteral("Template.tmpfs");
    const TFolderState before = folderState(folder);
    TSlide edited;
    addImage(&edited, b);
    addImage(&edited, picture(QStringLiteral("d.png"), Qt::yellow));
    slide = &edited;
    ASSERT_TRUE(save(name));
    const TFolderState after = folderState(folder);
    ASSERT_NE(after, before);

    enum TLeft { Old, New, None };
    struct TCase {
        const char* What;
        TTemplateSaveStep Step;
        int At;
        TLeft Left;
        bool NoExchange = false; // a file system without an exchanging rename
    } const cases[] = {
        {"before the document", TTemplateSaveStep::Container, 0, Old},
        {"document written, media half copied", TTemplateSaveStep::CopyAside, 1, Old},
        {"everything written aside", TTemplateSaveStep::Commit, 0, Old},
        {"committed, old one not yet removed", TTemplateSaveStep::Cleanup, 0, New},
        {"no exchange: everything written aside", TTemplateSaveStep::Commit, 0, Old, true},
        // The one moment the fallback leaves no template; the next save mends it.
        {"no exchange: old folder moved aside", TTemplateSaveStep::Commit, 1, None, true},
        {"no exchange: committed", TTemplateSaveStep::Cleanup, 0, New, true},
    };
    for (const TCase& c : cases) {
        restore(folder, before);
        const pid_t child = fork();
        if (child == 0) {
            int seen = 0;
            TemplateSaveFaultHook() = [&](TTemplateSaveStep step, const QString&) {
                if (step == c.Step && seen++ == c.At) _exit(0);
                return !(c.NoExchange && step == TTemplateSaveStep::Exchange);
            };
            save(name);
            _exit(1); // the step was never reached
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.What;
        if (c.Left == None)
            EXPECT_FALSE(QFileInfo::exists(folder)) << c.What;
        else
            EXPECT_EQ(folderState(folder), c.Left == New ? after : before) << c.What;
        EXPECT_EQ(stagingLeftovers().size(), 1) << c.What;
        // Leftovers of an older kind of save killed in the folder.
        if (c.Left != None)
            for (const QString& leftover :
                 {QStringLiteral("Template.tmpfs.~%1-0").arg(child), QStringLiteral("00A1B2C3_old_0.jpg"),
                  QStringLiteral("00A1B2C3_1.png")})
                QFile::copy(a, folder + leftover);
        ASSERT_TRUE(save(name)) << c.What;
        EXPECT_EQ(folderState(folder), after) << c.What;
        EXPECT_EQ(stagingLeftovers(), QStringList()) << c.What;
    }

    // In one process, without an exchanging rename: a failure between the two
    // renames puts the old folder back, and a save goes through.
    restore(folder, before);
    int commits = 0;
    TemplateSaveFaultHook() = [&](TTemplateSaveStep step, const QString&) {
        if (step == TTemplateSaveStep::Commit) return commits++ != 1;
        return step != TTemplateSaveStep::Exchange;
    };
    EXPECT_FALSE(save(name));
    EXPECT_EQ(folderState(folder), before);
    commits = 5;
    EXPECT_TRUE(save(name));
    EXPECT_EQ(folderState(folder), after);
    EXPECT_EQ(stagingLeftovers(), QStringList());
}

// A template read for editing (the editor's paste: not in template mode)
// still holds a template's names: whatever they name outside the template's
// folder is not read, so the save copies none of it; a file the user adds
// while editing may come from anywhere.
TEST_F(TemplateSave, AHostileTemplateEditedAndSavedCopiesNothingFromOutside) {
    const QString folder = saveWave();
    const QString name = folder + QStringLiteral("Template.tmpfs");
    const QString secret = picture(QStringLiteral("secret.png"), Qt::magenta);
    QString storedSecret = secret;
    storedSecret.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString climbing = QDir(folder).relativeFilePath(secret);
    climbing.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const TFolderState written = folderState(folder);
    TProjectFile original;
    original.SetFileName(name);
    original.OpenFile(true, 0, true);
    ASSERT_NE(original.GetRoot(), nullptr);
    const QString text = original.SimploXML()->AsString();

    TEffectsAndCropData inside;
    inside.FileName = secret;
    // The fill a switch of the background's kind would bring back.
    TBackgroundData lastFill;
    lastFill.TextureFile = secret;
    for (const QString& hostile :
         {storedSecret, secret, climbing, QStringLiteral("/") + climbing, inside.SaveToString()}) {
        // The template as the writer made it, with its first photo's names edited.
        restore(folder, written);
        TProjectFile edit;
        edit.SetFileName(name);
        edit.OpenFile(false);
        ASSERT_TRUE(edit.SimploXML()->LoadFromString(text));
        TElementDocXML* layer = edit.GetElementXML(QStringLiteral("Layer0"));
        ASSERT_NE(layer, nullptr);
        for (TElementDocXML* e : layer->Elements())
            if (e->Name() == QLatin1String("Texture")) e->SetText(hostile);
        // A data string names its picture inside; the element's own name stays.
        TElementDocXML* crop = hostile.startsWith(QLatin1Char('*'))
                                   ? nullptr
                                   : edit.GetElementXML(QStringLiteral("EffectsCropData"), layer);
        if (crop)
            for (TElementDocXML* e : crop->Elements())
                if (e->Name() == QLatin1String("FN")) e->SetText(hostile);
        for (TElementDocXML* e : edit.GetRoot()->Elements())
            if (e->Name() == QLatin1String("LastBgData")) e->SetText(lastFill.SaveToString());
        edit.FlushXML();
        edit.CloseFile();

        TSlide read;
        TProjectFile pf;
        pf.SetFileName(name);
        pf.OpenFile(true, 0, true);
        ASSERT_NE(pf.GetRoot(), nullptr);
        LoadSlideFromXML(SlideContainer.get(), &read, -1, false, &pf, pf.GetRoot(), folder, false, false,
                         true, false);
        ASSERT_EQ(read.Count(), 3) << hostile.toStdString();
        auto* photo = dynamic_cast<TVeyLayerImage*>(read.GetItems(0));
        ASSERT_NE(photo, nullptr);
        const QString file = photo->EffectsAndCropData->FileName;
        EXPECT_TRUE(file.isEmpty() || file.startsWith(folder))
            << hostile.toStdString() << " -> " << file.toStdString();
        TBackgroundData fill;
        fill.LoadFromString(read.LastBackgroundData);
        EXPECT_EQ(fill.TextureFile, QString());
        slide = &read;
        ASSERT_TRUE(save(name)) << hostile.toStdString();
        for (const QByteArray& bytes : folderState(folder))
            EXPECT_NE(bytes, bytesOf(secret)) << hostile.toStdString();
    }
    // What the user adds while editing is copied wherever it lies.
    TSlide edited;
    addImage(&edited, secret);
    slide = &edited;
    ASSERT_TRUE(save(name));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("0.png")), bytesOf(secret));
}

} // namespace
