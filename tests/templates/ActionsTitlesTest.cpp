// The templates controller against a stand-in of the host window and a fake
// slide editor: editing a transition in a new project and in a show with
// frames (the show, the clock and the modified flag as before, also when the
// editor cancels or throws), named templates that are missing, too new or
// damaged opening nothing, the sender table; the version check with its
// dialog under a "," locale; the name dialog; the collage categories.
#include "ActionsTitles.h"
#include "ButtonKeysCheck.h"
#include "DlgAfterTitles.h"

#include "FormPasteNewTemplate.h"
#include "FormSaveTemplateSlide.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "LayerSlide.h"
#include "MyTimer.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TextData.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace {

using templatestest::TTemplateHost;

// What the fake editor saw when it was opened.
struct TEditorRun {
    QString Name;
    bool IsTransition = false;
    bool OnlyPreview = false;
    int Slides = 0;
    int LastSlideLayers = 0;
    // Counts the layers of the last slide that are TLayerSlide. A transition template brings two
    // of them.
    int SlideLayersAB = 0;
};

// Runs TActionsTitles on the fake host, with callbacks in the places where it would wait for a
// person: the message box, the template editor and the paste dialog. The tests read the results
// from runs, messages, the host's fields and the global SlideContainer.
class TemplatesController : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests create and delete folders below the application data directory, so without
        // WC_TEST_HOME nothing is set up. GoogleTest still calls TearDown after a skip, so
        // TearDown must cope with a fixture that was not built.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        templatestest::ResetTemplatesHome(host);
        // The tick source answers 0 at every call, so time does not pass by itself and a position
        // given to SetTime can be compared exactly afterwards.
        ContextTimers[0] = std::make_unique<TMyTimer>([] { return int64_t(0); }, 1.0);
        titles = std::make_unique<TActionsTitles>(&host);
        // Records the text and gives a fixed answer. Tests that depend on the answer, such as the
        // delete test, install their own function over this one.
        titles->MessageBox = [this](const QString& text, int, const QString&) {
            messages << text;
            return 2;
        };
        // Records the show at the moment the editor would open, because the slide made for the
        // edit is gone again when EditTemplate returns. The run is stored before the throw, so a
        // failing editor can be examined like the others.
        SetTemplateEditorLauncher([this](const QString& name, bool transition, bool preview) {
            TEditorRun run{name, transition, preview, SlideContainer->Count(), 0, 0};
            // The template under edit is in the last slide: an appended one when the show has
            // frames, slide 0 itself in a new project.
            TSlide* last = SlideContainer->GetItems(SlideContainer->Count() - 1);
            run.LastSlideLayers = last->Count();
            for (TLayer* l : last->Layers())
                run.SlideLayersAB += dynamic_cast<TLayerSlide*>(l) ? 1 : 0;
            runs.push_back(run);
            if (editorThrows) throw std::runtime_error("editor failed");
            return editorResult;
        });
    }
    void TearDown() override {
        // The launcher captures this fixture, and the paste hook captures local variables of a
        // test. Both are reached through free functions and would outlive what they captured if
        // they were not cleared here.
        SetTemplateEditorLauncher(nullptr);
        OnPasteNewTemplateShown() = nullptr;
        ContextTimers[0].reset();
    }
    QString defaultTransition() const {
        return ProgramFolder() + QStringLiteral("Templates/Transitions/Default/Template.tmpfs");
    }
    // A show of two slides with frames, played to 3.5 s.
    void makeShowWithFrames() {
        // Fills the empty slide the scene starts with, then appends a second one. The fake host
        // keeps its own frame list and empty flag, so both are set by hand to agree. Call it once
        // per test: a second call would add a third slide while Frames still has two entries.
        SlideContainer->GetItems(0)->Add(std::make_unique<TVeyLayerBackground>());
        auto* second = new TSlide();
        second->Add(std::make_unique<TVeyLayerBackground>());
        SlideContainer->Add(second, true);
        host.Frames.assign(2, false);
        host.FirstEmpty = false;
        ContextTimers[0]->SetTime(3.5);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.file(name);
        // QFile creates a file but not its folders, and names such as "damaged/Template.tmpfs"
        // contain one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A template file that only states its version limits.
    QString versionTemplate(const QString& name, const QString& ver, const QString& date) const {
        const QString path = dir.file(name);
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("PictavioProTemplate"));
        // A null string leaves the entry out of the file, while an empty one would still be
        // written. The version test relies on this for its templates without a version or without
        // a date.
        if (!ver.isNull()) pf.WriteString(root, QStringLiteral("MinAppVer"), ver);
        if (!date.isNull()) pf.WriteString(root, QStringLiteral("MinAppDate"), date);
        pf.FlushXML();
        pf.CloseFile();
        return path;
    }

    // Members are destroyed in reverse order, so titles, which was given a pointer to host, goes
    // before host, and host goes before the scene. Keep this order when adding members.
    historytest::TTestScene scene;
    TTemplateHost host;
    std::unique_ptr<TActionsTitles> titles;
    std::vector<TEditorRun> runs;
    QStringList messages;
    // What the fake editor returns when it does not throw: the tests use 1 for saved and 2 for
    // cancelled.
    int editorResult = 1;
    bool editorThrows = false;
    wctest::TempDir dir;
};

// The three endings run one after the other on the same show, without rebuilding it. Each pass
// after the first therefore also depends on the one before having left slide 0 empty.
TEST_F(TemplatesController, ANewTransitionInANewProjectUsesTheEmptySlideAndLeavesItEmpty) {
    // Saved, cancelled, and an editor that fails: the show ends the same.
    struct TCase {
        int Result;
        bool Throws;
        int Expected;
    };
    // In the last case the editor would have answered 1 but throws first. EditTemplate has to
    // catch that and report 2, the same as a cancel.
    for (const TCase& c : {TCase{1, false, 1}, TCase{2, false, 2}, TCase{1, true, 2}}) {
        runs.clear();
        editorResult = c.Result;
        editorThrows = c.Throws;
        // Starts as true, so an edit that cleared the flag on its way back would be noticed. The
        // next test also covers a start with false.
        host.Modified = true;
        EXPECT_EQ(titles->EditTemplate(TTemplateSender::NewTransition, false), c.Expected);
        ASSERT_EQ(runs.size(), 1u);
        // The content comes from the shipped default transition, yet the editor gets no file name.
        // When an existing transition is edited, its path is passed instead.
        EXPECT_EQ(runs[0].Name, QString());
        EXPECT_TRUE(runs[0].IsTransition);
        EXPECT_EQ(runs[0].Slides, 1); // the transition went into the empty slide
        EXPECT_EQ(runs[0].SlideLayersAB, 2);
        EXPECT_EQ(SlideContainer->Count(), 1);
        EXPECT_EQ(SlideContainer->GetItems(0)->Count(), 0);
        EXPECT_TRUE(host.FirstEmpty);
        EXPECT_TRUE(host.Modified);
        EXPECT_TRUE(host.Frames.empty());
        EXPECT_TRUE(host.Calls.contains(QStringLiteral("PrepareEditor")));
        EXPECT_TRUE(host.Calls.contains(QStringLiteral("StartRender")));
    }
}

TEST_F(TemplatesController, EditingATransitionKeepsTheShowItsClockAndItsFlag) {
    makeShowWithFrames();
    // The pointers are kept to check identity: afterwards the show must hold the same slide
    // objects, and slides rebuilt with equal content would fail.
    TSlide* first = SlideContainer->GetItems(0);
    TSlide* second = SlideContainer->GetItems(1);
    host.SelectedTransition = defaultTransition();
    // One pass saves with the modified flag false, the other cancels with it true. Both values
    // have to survive, so neither ending may simply set or clear the flag.
    for (bool cancel : {false, true}) {
        runs.clear();
        host.Calls.clear();
        editorResult = cancel ? 2 : 1;
        host.Modified = cancel;
        // Set anew in each pass, so that a clock moved by the first pass cannot affect the result
        // of the second.
        ContextTimers[0]->SetTime(3.5);
        EXPECT_EQ(titles->EditTemplate(TTemplateSender::EditTransition, false), editorResult);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Name, defaultTransition());
        EXPECT_TRUE(runs[0].IsTransition);
        // The two slides of the show plus the one appended for the edit. The count is back at 2
        // once EditTemplate has returned.
        EXPECT_EQ(runs[0].Slides, 3);
        EXPECT_EQ(runs[0].LastSlideLayers, 2);
        EXPECT_EQ(SlideContainer->Count(), 2);
        EXPECT_EQ(SlideContainer->GetItems(0), first);
        EXPECT_EQ(SlideContainer->GetItems(1), second);
        EXPECT_EQ(host.Frames.size(), 2u);
        EXPECT_FALSE(host.FirstEmpty);
        EXPECT_EQ(host.Modified, cancel);
        EXPECT_DOUBLE_EQ(ContextTimers[0]->Get(), 3.5);
        // The editor draws the slide on its own preview; a frame of the main
        // preview first would load all its pictures there and wait for them.
        EXPECT_FALSE(host.Calls.contains(QStringLiteral("RenderOneFrameAndWait")))
            << host.Calls.join(' ').toStdString();
    }
}

TEST_F(TemplatesController, ANamedTemplateThatDoesNotPasteOpensNothing) {
    // Both limits are given because one alone does not block a template, as the version test shows
    // with a file that has no version and one that has no date.
    const QString tooNew =
        versionTemplate(QStringLiteral("new.tmpfs"), QStringLiteral("99.0"), QStringLiteral("01.01.2030"));
    // The file exists, so this is a different case from a missing one, but 64 equal bytes cannot
    // be opened as a template.
    const QString damaged = writeFile(QStringLiteral("damaged/Template.tmpfs"), QByteArray(64, 'x'));
    int dialogs = 0;
    OnPasteNewTemplateShown() = [&](TFormPasteNewTemplate* form) {
        ++dialogs;
        // The click is left to the event loop, so it reaches the dialog after this hook has
        // returned. With the form as context, the timer is dropped if the form is destroyed first.
        QTimer::singleShot(0, form, [form] { form->ButtonCancel->click(); });
    };
    // In a new project and in a show with frames alike.
    for (bool frames : {false, true}) {
        if (frames) makeShowWithFrames();
        const int slides = SlideContainer->Count();
        messages.clear();
        // In each pass the missing file fails silently, the too-new one opens the notice and the
        // damaged one gives a message. That makes one message per pass, with messages cleared
        // before each.
        for (const QString& file : {dir.file(QStringLiteral("missing/Template.tmpfs")), tooNew, damaged}) {
            host.SelectedTransition = file;
            EXPECT_EQ(titles->EditTemplate(TTemplateSender::EditTransition, false), 2) << file.toStdString();
            EXPECT_EQ(SlideContainer->Count(), slides);
        }
        EXPECT_TRUE(runs.empty());
        // The damaged file says why; the too-new one had its dialog.
        EXPECT_EQ(messages.size(), 1);
    }
    // One notice for the too-new file in each of the two passes.
    EXPECT_EQ(dialogs, 2);
    // Nothing selected in the transitions browser: no editor either.
    host.SelectedTransition.clear();
    EXPECT_EQ(titles->EditTemplate(TTemplateSender::EditTransition, false), 2);
    EXPECT_TRUE(runs.empty());
}

TEST_F(TemplatesController, TheSenderChoosesTheFileAndTheEditorMode) {
    TThumbnailGrid browser;
    titles->BrowserTemplates = &browser;
    // Only the preview is written. CurrentTemplates holds preview paths, and the template's path
    // is made from the folder: Glow/Sunrise/Preview.jpg leads to Glow/Sunrise/Template.tmpfs,
    // whether or not that file exists.
    const QString user = writeFile(QStringLiteral("Glow/Sunrise/Preview.jpg"), "x");
    titles->CurrentTemplates = {user};
    // The browser's index is also the index into CurrentTemplates, so the grid needs one item for
    // the one path.
    browser.Add(TThumbnailItem());
    browser.SetSelectedIndex(0);
    // This path need not exist, because GetTemplateName passes the host's selection on without
    // opening it.
    host.SelectedTransition = QStringLiteral("/chosen/Template.tmpfs");

    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::Controller),
              ProgramFolder() + QStringLiteral("Templates/Slides/Default/Template.tmpfs"));
    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::NewTransition), defaultTransition());
    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::EditTransition), host.SelectedTransition);
    // The test program is not started with "/edit <window> <file>".
    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::EditTransitionFromParams), QString());
    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::BrowserTemplates),
              dir.file(QStringLiteral("Glow/Sunrise/Template.tmpfs")));
    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::Other), QString());
    // Index -1 means nothing is selected. It has to give an empty name and must not be used to
    // look into CurrentTemplates.
    browser.SetSelectedIndex(-1);
    EXPECT_EQ(titles->GetTemplateName(TTemplateSender::BrowserTemplates), QString());

    // The shipped starting templates open: a new slide template is no transition.
    EXPECT_EQ(titles->EditTemplate(TTemplateSender::Controller, true), 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Name, QString());
    EXPECT_FALSE(runs[0].IsTransition);
    EXPECT_TRUE(runs[0].OnlyPreview);
    EXPECT_EQ(runs[0].LastSlideLayers, 1);
}

TEST_F(TemplatesController, DeletingRemovesOnlyTheUsersTemplateFolderAfterYes) {
    TThumbnailGrid browser;
    titles->BrowserTemplates = &browser;
    const QString users = AppDataManager->AppDirectory + UserSlidesFolder();
    for (const char* name : {"Mine", "Other"}) {
        QDir().mkpath(users + QLatin1String(name));
        for (const char* file : {"Preview.jpg", "Template.tmpfs"})
            QFile(users + QLatin1String(name) + QLatin1Char('/') + QLatin1String(file))
                .open(QIODevice::WriteOnly);
    }
    const QString outside = writeFile(QStringLiteral("Outside/Preview.jpg"), "x");
    writeFile(QStringLiteral("Outside/Template.tmpfs"), "x");
    titles->ShowTemplates(QStringLiteral("screens-user"), 0);
    // Added to the list and to the grid, so that index 2 means this entry in both. Mine and Other
    // come before it as 0 and 1.
    titles->CurrentTemplates.push_back(outside); // a browser entry from elsewhere
    browser.Add(TThumbnailItem());
    ASSERT_EQ(browser.Count(), 3);

    // Captured by reference, so the test can change the user's answer between two deletions
    // without installing a new message box.
    int answer = IDNO;
    titles->MessageBox = [&](const QString&, int, const QString&) { return answer; };
    browser.SetSelectedIndex(0);
    titles->DeleteTemplate(TTemplateSender::BrowserTemplates);
    EXPECT_TRUE(QFileInfo::exists(users + QStringLiteral("Mine")));
    answer = IDYES;
    // The answer is now yes, so the only thing that can keep this folder is that it lies outside
    // the users' slides folder.
    browser.SetSelectedIndex(2);
    titles->DeleteTemplate(TTemplateSender::BrowserTemplates);
    EXPECT_TRUE(QFileInfo::exists(outside));
    browser.SetSelectedIndex(0);
    titles->DeleteTemplate(TTemplateSender::BrowserTemplates);
    EXPECT_FALSE(QFileInfo::exists(users + QStringLiteral("Mine")));
    EXPECT_TRUE(QFileInfo::exists(users + QStringLiteral("Other/Template.tmpfs")));
    // Other and the outside entry remain. The list and the grid must shrink together, or later
    // indices would point at the wrong template.
    EXPECT_EQ(titles->CurrentTemplates.size(), 2);
    EXPECT_EQ(browser.Count(), 2);
    // The next entry moves up to index 0 but is not selected, so a second delete cannot hit a
    // template the user did not choose.
    EXPECT_EQ(browser.SelectedIndex(), -1);
}

TEST_F(TemplatesController, AnimatedTemplatesAndTheFirstTitle) {
    // The shipped transition fades over two key frames; the plain slide stands still.
    EXPECT_TRUE(TActionsTitles::IsAnimationTemplate(defaultTransition()));
    EXPECT_FALSE(TActionsTitles::IsAnimationTemplate(
        ProgramFolder() + QStringLiteral("Templates/Slides/Default/Template.tmpfs")));
    EXPECT_FALSE(TActionsTitles::IsAnimationTemplate(dir.file(QStringLiteral("missing.tmpfs"))));
    // The text "KeyFrame1" among raw bytes is not enough: a file that does not open as a project
    // is not animated.
    EXPECT_FALSE(TActionsTitles::IsAnimationTemplate(writeFile(QStringLiteral("junk.tmpfs"), "KeyFrame1")));

    TThumbnailGrid browser;
    titles->BrowserTemplates = &browser;
    // The search skips the item with Tag 3 and takes the first with Tag 0, which gives index 1 and
    // not the equally fitting index 2.
    for (int tag : {3, 0, 0}) {
        TThumbnailItem item;
        item.Tag = tag;
        browser.Add(item);
    }
    titles->FindAndSelectFirstTitle();
    EXPECT_EQ(browser.SelectedIndex(), 1);
}

TEST_F(TemplatesController, VersionCheckUnderACommaLocale) {
    // The template files write versions with a point, so reading "26.1" must not depend on this
    // setting. It is held by the class and would carry over to later tests. The checks below are
    // EXPECTs, which continue after a failure, so the line that puts it back is still reached.
    TProjectFile::SetDecimalSeparator(QLatin1Char(','));
    int dialogs = 0;
    OnPasteNewTemplateShown() = [&](TFormPasteNewTemplate* form) {
        ++dialogs;
        EXPECT_FALSE(form->ButtonUpdate->text().isEmpty());
        QTimer::singleShot(0, form, [form] { form->close(); });
    };
    EXPECT_TRUE(CheckTemplateAppVersion(QString()));
    EXPECT_TRUE(CheckTemplateAppVersion(dir.file(QStringLiteral("missing.tmpfs"))));
    const QString date = QStringLiteral("30.07.2021");
    // The boundary from below: 26.0 passes, while 26.1 with the same date opens the notice further
    // down.
    EXPECT_TRUE(CheckTemplateAppVersion(versionTemplate(QStringLiteral("a"), QStringLiteral("26.0"), date)));
    // Versions are compared as numbers: as text, "7.15" would sort after "26.0" and look too new.
    EXPECT_TRUE(CheckTemplateAppVersion(versionTemplate(QStringLiteral("b"), QStringLiteral("7.15"), date)));
    EXPECT_TRUE(CheckTemplateAppVersion(versionTemplate(QStringLiteral("c"), QString(), date)));
    EXPECT_TRUE(
        CheckTemplateAppVersion(versionTemplate(QStringLiteral("d"), QStringLiteral("26.1"), QString())));
    // A file that cannot be read is not reported as too new. Pasting it gives its own message, as
    // the test with the damaged file shows.
    EXPECT_TRUE(CheckTemplateAppVersion(writeFile(QStringLiteral("e"), "not a container")));
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(CheckTemplateAppVersion(versionTemplate(QStringLiteral("f"), QStringLiteral("26.1"), date)));
    EXPECT_EQ(dialogs, 1);
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
}

// The dialog naming a transition, in English and German (a fixed size): its
// caption, label and proposed name speak of a transition, in the language.
TEST(TemplateNameDialog, TransitionTextsInEnglishAndGerman) {
    for (const auto& [language, tag, label] :
         {std::tuple{0, "en", QStringLiteral("Enter the transition name:")},
          std::tuple{2, "de", QStringLiteral("Name des Übergangs:")}}) {
        // Comes before the form, so the form is built in the language under test. It is also
        // destroyed after the form, which therefore never outlives its language.
        wctest::LanguageScope scope(language);
        TFormSaveTemplateSlide form;
        form.UseTransitionTexts();
        EXPECT_EQ(form.GroupBox->title(), label);
        for (const QString& text : {form.windowTitle(), form.GroupBox->title(), form.Edit->text(),
                                    form.ButtonOk->text(), form.ButtonCancel->text()})
            wctest::expectShownInLanguage(text);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        // An exposed window may not have painted its content yet. Requiring more than 8 distinct
        // colours keeps a blank first frame from being taken as the screenshot.
        const QImage shot = wctest::grabWhen(
            form, [&](const QImage& S) { return wctest::distinctColours(S, S.rect(), 3) > 8; });
        wctest::saveScreenshot(shot, QStringLiteral("transition-name-dialog-%1").arg(QLatin1String(tag)));
    }
}

// In the name dialog and the update notice, Enter or Space on the Cancel the
// user tabbed to cancels (Enter there used to press the blue button); Enter
// in the name field saves.
TEST(TemplateNameDialog, EnterAndSpacePressTheFocusedButtonAndEnterInTheNameSaves) {
    const struct {
        const char* Name;
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {"ButtonCancel", Qt::Key_Return, {"ButtonCancel"}},
        {"ButtonCancel", Qt::Key_Space, {"ButtonCancel"}},
        {"Edit", Qt::Key_Return, {"ButtonOk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, because a click on one of its buttons can close it and leave a
        // result behind.
        TFormSaveTemplateSlide form;
        // The whole list of clicked buttons is compared, so a default button that fires in
        // addition to the focused one, or instead of it, fails the case.
        EXPECT_EQ(wctest::clickedByKey(form, form.findChild<QWidget*>(QLatin1String(c.Name)), c.Key),
                  c.Clicked);
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        TFormPasteNewTemplate notice;
        EXPECT_EQ(wctest::clickedByKey(notice, notice.ButtonCancel, key), QStringList{"ButtonCancel"});
        EXPECT_EQ(notice.result(), 2);
    }
}

TEST(TemplateNameDialog, TextsOkButtonValidationAndVersions) {
    TFormSaveTemplateSlide form;
    // The form is not shown here, so isVisible would be false for every child. isHidden tells
    // whether the box itself was hidden.
    EXPECT_TRUE(form.GroupBoxVersion->isHidden());
    EXPECT_TRUE(form.GroupBoxOptions->isHidden());
    EXPECT_EQ(form.height(), 150);
    const QString title = form.windowTitle(), ok = form.ButtonOk->text();
    QStringList checked;
    bool accept = false;
    form.Prepare(
        [&](TFormSaveTemplateSlide*, const QString& text) {
            checked << text;
            return accept;
        },
        QString(), QString(), QString());
    // Empty texts leave what the dialog had.
    EXPECT_FALSE(form.Edit->text().isEmpty());
    EXPECT_EQ(form.windowTitle(), title);
    EXPECT_EQ(form.ButtonOk->text(), ok);
    // A null check function is accepted here, and the texts that are not empty replace the earlier
    // ones. It also replaces the first function, which is why another one is passed before OK is
    // clicked.
    form.Prepare(nullptr, QStringLiteral("Wave"), QStringLiteral("Save transition"), QStringLiteral("Save"));
    EXPECT_EQ(form.Edit->text(), QStringLiteral("Wave"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Save transition"));
    EXPECT_EQ(form.ButtonOk->text(), QStringLiteral("Save"));

    // Typed over the proposed name: blanks alone leave OK disabled.
    const auto typeName = [&form](const QString& Text) {
        // Key strokes go through the line edit's own event handling, so the OK button reacts as it
        // does to a user's typing.
        form.Edit->selectAll();
        QTest::keyClick(form.Edit, Qt::Key_Delete);
        QTest::keyClicks(form.Edit, Text);
    };
    typeName(QStringLiteral("   "));
    EXPECT_FALSE(form.ButtonOk->isEnabled());
    // The blanks around the name do not disable OK. They are removed when it is clicked, so both
    // the check function and the field get "Dawn".
    typeName(QStringLiteral("  Dawn "));
    EXPECT_TRUE(form.ButtonOk->isEnabled());
    form.Prepare(
        [&](TFormSaveTemplateSlide*, const QString& text) {
            checked << text;
            return accept;
        },
        QString(), QString(), QString());
    QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(form.result(), 0); // refused: stays open
    EXPECT_EQ(form.Edit->text(), QStringLiteral("Dawn"));
    accept = true;
    QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(form.result(), 1);
    // One entry for the refused click and one for the accepted click. The function given to the
    // first Prepare appends to the same list, so a call to it would show up as an extra entry.
    EXPECT_EQ(checked, (QStringList{QStringLiteral("Dawn"), QStringLiteral("Dawn")}));

    // Version and date go together by combo box index. Index 0 stands for no limit and gives two
    // empty strings, as a missing selection does for the version below.
    const char* versions[][2] = {{"", ""},
                                 {"7.0", "12.05.2015"},
                                 {"7.15", "17.06.2015"},
                                 {"8.0", "08.08.2015"},
                                 {"19.0", "30.07.2021"}};
    for (int i = 0; i < 5; ++i) {
        form.ComboBoxVersion->setCurrentIndex(i);
        EXPECT_EQ(form.GetSelectedVersion(), QString::fromLatin1(versions[i][0]));
        EXPECT_EQ(form.GetSelectedVersionDate(), QString::fromLatin1(versions[i][1]));
    }
    form.ComboBoxVersion->setCurrentIndex(-1);
    EXPECT_EQ(form.GetSelectedVersion(), QString());
    // Ties the table above to the combo box: an entry added there also needs a row here.
    EXPECT_EQ(form.ComboBoxVersion->count(), 5);
}

// A template's preview is a frame of the show's size; the page keeps it only
// at the size its cell shows, its picture unchanged.
TEST_F(TemplatesController, ThePageKeepsPreviewsAtTheSizeACellShows) {
    TThumbnailGrid browser;
    titles->BrowserTemplates = &browser;
    const QString folder = AppDataManager->AppDirectory + UserSlidesFolder() + QStringLiteral("Wide/");
    QDir().mkpath(folder);
    QImage preview(1920, 1080, QImage::Format_RGB32);
    preview.fill(QColor(30, 60, 210));
    // The painter is a temporary, so it has finished with the image at the end of this statement,
    // before the image is saved.
    QPainter(&preview).fillRect(0, 0, 960, 1080, QColor(210, 30, 30));
    ASSERT_TRUE(preview.save(folder + QStringLiteral("Preview.jpg"), "JPG", 90));
    // An empty template file is enough for the folder to be listed.
    QFile(folder + QStringLiteral("Template.tmpfs")).open(QIODevice::WriteOnly);
    titles->ShowTemplates(QStringLiteral("screens-user"), 0);
    ASSERT_EQ(browser.Count(), 1);
    const QImage shown = browser.Item(0).Picture;
    // The picture is fitted into the cell with its proportions kept: a fit of 160 by 160, for
    // example, would give 160 by 90.
    EXPECT_EQ(shown.size(), QSize(1920, 1080).scaled(browser.PictureFit(), Qt::KeepAspectRatio));
    // The samples are taken in the middle of the red and the blue half, away from the seam, where
    // scaling mixes the colours. The limit of 180 leaves room below the painted 210 for what JPEG
    // changes.
    EXPECT_GT(shown.pixelColor(shown.width() / 4, shown.height() / 2).red(), 180);
    EXPECT_GT(shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2).blue(), 180);
}

// The page is filled anew after every edit: a preview whose file is as it
// was is shown from the picture already read, a rewritten one is read again.
TEST_F(TemplatesController, ARefillReadsOnlyThePreviewsThatChanged) {
    TThumbnailGrid browser;
    titles->BrowserTemplates = &browser;
    auto write = [](const QString& folder, QColor colour) {
        QDir().mkpath(folder);
        QImage preview(320, 180, QImage::Format_RGB32);
        preview.fill(colour);
        EXPECT_TRUE(preview.save(folder + QStringLiteral("Preview.jpg"), "JPG", 90));
        QFile(folder + QStringLiteral("Template.tmpfs")).open(QIODevice::WriteOnly);
    };
    const QString root = AppDataManager->AppDirectory + UserSlidesFolder();
    write(root + QStringLiteral("Calm/"), QColor(20, 200, 20));
    write(root + QStringLiteral("Edited/"), QColor(200, 20, 20));
    titles->ShowTemplates(QStringLiteral("screens-user"), 0);
    ASSERT_EQ(browser.Count(), 2);
    // These copies share their data with the browser's pictures and have the same cacheKey.
    // Holding them lets the keys be compared after the refill.
    const QImage calm = browser.Item(0).Picture, edited = browser.Item(1).Picture;

    // The edit saves its preview again: another picture, a later time.
    const QString again = root + QStringLiteral("Edited/Preview.jpg");
    write(root + QStringLiteral("Edited/"), QColor(20, 20, 200));
    QFile file(again);
    // ReadWrite keeps the content, where WriteOnly alone would empty the file. The file must be
    // open for its time to be set.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Two saves in quick succession can get the same time stamp on a coarse file system. Five
    // seconds ahead makes the change certain to show.
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    titles->ShowTemplates(QStringLiteral("screens-user"), 0);
    ASSERT_EQ(browser.Count(), 2);
    // QImage gives newly loaded data a new key, so an equal key means the earlier picture was used
    // again, which a comparison of pixels could not tell.
    EXPECT_EQ(browser.Item(0).Picture.cacheKey(), calm.cacheKey()) << "read again though unchanged";
    EXPECT_NE(browser.Item(1).Picture.cacheKey(), edited.cacheKey());
    const QImage shown = browser.Item(1).Picture;
    EXPECT_GT(shown.pixelColor(shown.width() / 2, shown.height() / 2).blue(), 180);
}

TEST_F(TemplatesController, CollageCategoriesFromFolderNames) {
    const QString root = AppDataManager->AppDirectory + QStringLiteral("Templates/Collages/");
    // Seven folders, but two categories: upper and lower case are grouped together, and "Wedding",
    // "Wedding_x" and "Wedding_-1" add no category of their own.
    for (const char* name :
         {"Wedding_3", "Wedding", "Wedding_x", "Wedding_-1", "wedding_1", "Wedding_2", "Travel_1"}) {
        QDir().mkpath(root + QLatin1String(name));
        for (const char* file : {"Preview.jpg", "Template.tmpfs"})
            QFile(root + QLatin1String(name) + QLatin1Char('/') + QLatin1String(file))
                .open(QIODevice::WriteOnly);
    }
    QDir().mkpath(root + QStringLiteral("Party_1")); // no Preview.jpg: no template
    QFile(root + QStringLiteral("Party_1/Template.tmpfs")).open(QIODevice::WriteOnly);
    QFile info(root + QStringLiteral("Travel_1/Info.txt"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("Photos=3\r\nVideos=2\r\n");
    info.close();

    titles->LoadCollageCategories();
    ASSERT_EQ(titles->CategoryCollages.size(), 2);
    EXPECT_EQ(titles->CategoryCollages[0], QStringLiteral("Travel"));
    // Compared in lower case, because the test does not settle whether "Wedding" or "wedding"
    // names the group.
    EXPECT_EQ(titles->CategoryCollages[1].toLower(), QStringLiteral("wedding"));

    EXPECT_EQ(titles->ShowTemplates(QStringLiteral("collages-subitem"), 0),
              QStringLiteral("Коллажи - Travel"));
    EXPECT_EQ(titles->CurrentTemplates.size(), 1);
    // The photos and videos from Info.txt are added up: 3 + 2 = 5.
    EXPECT_EQ(titles->CountPhotosVideos, QStringList{QStringLiteral("5")});
    // An index out of range lists all collages under the title for all.
    EXPECT_EQ(titles->ShowTemplates(QStringLiteral("collages-subitem"), 7), QStringLiteral("Все коллажи"));
    // Everything with a preview is listed here, also the folders without a usable number. Party_1
    // has no preview and is left out.
    EXPECT_EQ(titles->CurrentTemplates.size(), 7);
}

TEST_F(TemplatesController, ForgedCollageCountsCountAsNone) {
    const QString folder = AppDataManager->AppDirectory + QStringLiteral("Templates/Collages/Travel_1/");
    QDir().mkpath(folder);
    for (const char* file : {"Preview.jpg", "Template.tmpfs"})
        QFile(folder + QLatin1String(file)).open(QIODevice::WriteOnly);
    // Each number is judged before the sum is made, and one out of range counts as 0. The first
    // case gives 0 + 1 = 1, where adding the raw values would overflow an int; the third gives 4 +
    // 0 = 4. The last shows that 10000 is still accepted.
    const struct {
        const char* info;
        const char* count;
    } cases[] = {{"Photos=2147483647\r\nVideos=1\r\n", "1"},
                 {"Photos=-2147483648\r\nVideos=-1\r\n", "0"},
                 {"Photos=4\r\nVideos=99999999999\r\n", "4"},
                 {"Photos=10000\r\nVideos=10000\r\n", "20000"}};
    for (const auto& c : cases) {
        QFile info(folder + QStringLiteral("Info.txt"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(c.info);
        info.close();
        // Loaded and listed anew for each case, so the count comes from the Info.txt just written.
        titles->LoadCollageCategories();
        titles->ShowTemplates(QStringLiteral("collages-subitem"), 0);
        EXPECT_EQ(titles->CountPhotosVideos, QStringList{QString::fromLatin1(c.count)}) << c.info;
    }
}

} // namespace

TEST_F(TemplatesController, EditTextOnSlideWritesTheSelectedSlidesTextsOnOk) {
    makeShowWithFrames();
    auto text = std::make_unique<TVeyLayerText>();
    text->TextData->SetText(QStringLiteral("Old"));
    // The slide takes over the layer in the next line. The plain pointer stays usable for reading
    // the text as long as the slide keeps the layer.
    TLayer* layer = text.get();
    SlideContainer->GetItems(1)->Add(std::move(text));
    host.FrameIndex = 0;
    int shown = 0;
    QStringList told, events;
    titles->MessageBox = [&](const QString& Text, int Flags, const QString& Caption) {
        told << Text + QLatin1Char('|') + Caption + QLatin1Char('|') + QString::number(Flags);
        return IDOK;
    };
    // The first digit tells whether the slide had a text, the second whether it was changed: "0 0"
    // for no text, "1 0" for a cancel, "1 1" for OK.
    titles->SendEditTextEvent = [&](bool Found, bool Edited) {
        events << QStringLiteral("%1 %2").arg(Found).arg(Edited);
    };
    titles->RunTitlesDialog = [&](TFormAfterTitles&) {
        ++shown;
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(titles->StartEditTextOnSlide()) << "the first slide holds no text";
    EXPECT_EQ(shown, 0);
    // The user learns why nothing opened, in the text editor's own words.
    EXPECT_EQ(told, QStringList{MSG_INF_SLIDE_NONE_TEXT + QLatin1Char('|') + CAPTION_DLG_EDIT_TEXT_CAPTION +
                                QLatin1Char('|') + QString::number(MB_ICONINFORMATION)});
    EXPECT_EQ(events, QStringList{QStringLiteral("0 0")});

    host.FrameIndex = 1;
    titles->RunTitlesDialog = [&](TFormAfterTitles& form) {
        ++shown;
        EXPECT_TRUE(form.CheckBoxNoShow->isHidden()) << "no \"do not show\" when asked for";
        // Its own captions, not those shown after a paste.
        EXPECT_EQ(form.windowTitle(), CAPTION_DLG_EDIT_TEXT_CAPTION);
        EXPECT_EQ(form.LabelTitle->text(), CAPTION_DLG_EDIT_TEXT_TITLE);
        EXPECT_EQ(form.LabelSubTitle->text(), CAPTION_DLG_EDIT_TEXT_SUBTITLE);
        // The dialog is not really run, so the fields are filled from the layers here, before the
        // first box is used.
        form.LayersToComponents();
        qobject_cast<QLineEdit*>(form.Boxes().first())->setText(QStringLiteral("New"));
        // The field already holds "New" when the dialog is rejected, so the unchanged layer shows
        // that writing depends on the result and not on the typing.
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(titles->StartEditTextOnSlide());
    EXPECT_EQ(GetLayerText(layer), QStringLiteral("Old")) << "cancel writes nothing";
    titles->RunTitlesDialog = [&](TFormAfterTitles& form) {
        form.LayersToComponents();
        qobject_cast<QLineEdit*>(form.Boxes().first())->setText(QStringLiteral("New"));
        return int(QDialog::Accepted);
    };
    // Cleared first, so that the flag found set below comes from this edit.
    host.Modified = false;
    EXPECT_TRUE(titles->StartEditTextOnSlide());
    EXPECT_EQ(GetLayerText(layer), QStringLiteral("New"));
    EXPECT_TRUE(host.Modified);
    EXPECT_EQ(events, (QStringList{QStringLiteral("0 0"), QStringLiteral("1 0"), QStringLiteral("1 1")}));
    // Still the one message from the slide without text: neither the cancel nor the saved edit
    // tells the user anything.
    EXPECT_EQ(told.size(), 1);
}
