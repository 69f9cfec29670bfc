// The hidden host window: its life cycle, its window messages from a second
// process, the border hit test, the stored layout values, the language
// switch and the start screen.
#include "MainForm.h"

#include "ActionsLocalization.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "AppWiring.h"
#include "AudioOutput.h"
#include "BassPlayer.h"
#include "ControlArt.h"
#include "DlgException.h"
#include "DlgSettings.h"
#include "DlgWatermarkSettings.h"
#include "FileDialogFilter.h"
#include "FormStart.h"
#include "HostWindowLink.h"
#include "ImageButton.h"
#include "InterfaceLanguage.h"
#include "LanguageScope.h"
#include "Localization.h"
#include "OwnLinksOpened.h"
#include "PanelEngine3D.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "ProgramStart.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TimeLineBlock.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"
#include "VeyCommandButton.h"
#include "VeyMessageDialog.h"
#include "VeyProjectFile.h"
#include "VeyShellTreeViews.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Shared-key values the tests set, removed again so each test starts clean.
const QStringList kLayoutValues = {"MainForm_PageW_2",      "MainForm_ShellW",        "MainForm_ShellPath",
                                   "MainForm_PreviewCount", "MainForm_AfterCollage",  "MainForm_AfterTitles",
                                   "MainForm_FitMode",      "MainForm_TimeLine",      "MainForm_TimeLine_H2",
                                   "App_RLTextMode",        "MainForm_TimeLine_Scale"};

// Guards the shared settings key around a test. Tests declare it before their window, and locals
// die in reverse order, so its destructor runs after the window's and also removes what the window
// wrote, such as the page width of a first run. Clearing at the start as well covers values left
// by a run that was cut short.
struct LayoutValues {
    LayoutValues() { clear(); }
    ~LayoutValues() { clear(); }
    // Opens a key object of its own instead of using the member, so it can be static and run from
    // both the constructor and the destructor whatever state the member is in.
    static void clear() {
        TRegistry reg;
        // Without the key there is nothing to delete, so this returns quietly. Tests that depend
        // on stored values assert the member open themselves before they go on.
        if (!OpenSharedSettingsKey(&reg)) return;
        for (const QString& name : kLayoutValues)
            reg.DeleteValue(name);
    }
    // Kept open for the whole test so that it can write values before a window is made and read
    // them back afterwards. It must stay above the member open: members are initialised in
    // declaration order, and open passes the address of this one.
    TRegistry reg;
    bool open = OpenSharedSettingsKey(&reg);
};

// Replaces the window's replaceable callbacks with ones that note their name and argument, and
// puts the former set back at the end. The lambdas hold the address of this object, so it must
// stay where it was made and outlive the window. Declaring it before the window gives that order,
// and calls made while the window is being destroyed still find it.
struct StandInRecorder {
    StandInRecorder() {
        // The copy has to be taken before the first assignment below; taken later, it would hold
        // recording lambdas that point to a dead object after the test.
        saved = TMainForm::StandIns();
        auto& s = TMainForm::StandIns();
        // Builds a callback for a flag. The flag is written as a digit, so false is noted as
        // UpdateMusicComponents(0) and true as UpdateStatusBar(1); the expected lists in the tests
        // use that spelling. The name is kept as a pointer, which is fine for string literals, as
        // they live as long as the program.
        auto recordFlag = [this](const char* name) {
            return
                [this, name](bool v) { calls << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(v); };
        };
        s.UpdateMusicComponents = recordFlag("UpdateMusicComponents");
        s.UpdateStatusBar = recordFlag("UpdateStatusBar");
        s.SendCreateVideoEvent = [this](int v) { calls << QStringLiteral("CreateVideo(%1)").arg(v); };
        // Texts go into a list of their own, so a test can compare the received strings exactly,
        // an empty one included, without mixing them with the call names.
        s.SendCreateVideo2Event = [this](const QString& t) { texts << t; };
        auto record = [this](const char* name) { return [this, name] { calls << QLatin1String(name); }; };
        using TStandIns = TMainForm::TStandIns;
        // Pairs a pointer to member with the name to note, for the callbacks that take no
        // argument. A further callback of this kind needs one more row here; the loop below does
        // the assignment.
        const std::pair<std::function<void()> TStandIns::*, const char*> plain[] = {
            {&TStandIns::ResetLastTypeProject, "ResetLastTypeProject"},
            {&TStandIns::SendExplorerFeaturesEvent, "SendExplorerFeaturesEvent"},
            {&TStandIns::HideTimeLineDragOverlay, "HideTimeLineDragOverlay"},
            {&TStandIns::TimeLineCancelMoving, "TimeLineCancelMoving"},
            {&TStandIns::BrowserUpdateButtons, "BrowserUpdateButtons"},
            {&TStandIns::OnResizeAudioPage, "OnResizeAudioPage"},
            {&TStandIns::ReloadEffectsForChangeLang, "ReloadEffectsForChangeLang"},
            {&TStandIns::ShowTemplates, "ShowTemplates"},
        };
        for (const auto& [member, name] : plain)
            s.*member = record(name);
        // The argument is part of the note because the close tests tell two endings apart by it:
        // CancelNoChange for an unmodified project and Cancel for a modified one.
        s.EndCurrentProject = [this](const QString& m) {
            calls << QStringLiteral("EndCurrentProject(%1)").arg(m);
        };
        // Notes the folder too. An empty folder gives the entry ShellTreeViewChange() with nothing
        // between the brackets, which the start folder test looks for.
        s.ShellTreeViewChange = [this](const QString& f) {
            calls << QStringLiteral("ShellTreeViewChange(%1)").arg(f);
        };
    }
    // Puts back the whole set, not just the members replaced in the constructor. A test may
    // therefore assign further callbacks after making the recorder, such as OnLifeStep or one that
    // throws, and need not undo them.
    ~StandInRecorder() { TMainForm::StandIns() = saved; }
    TMainForm::TStandIns saved;
    // Names in the order of the calls. Tests clear it after the window is made when they want to
    // see the effect of one action alone.
    QStringList calls;
    QStringList texts;
};

// Runs the helper program with the window handle as its first argument, followed by the message
// number and its parameters, and returns the number it prints, which is the window's answer. The
// result is -1 when the program could not be run properly, so a test can tell that from a refusal,
// which is 0. Output that is not a number also reads as 0.
qint64 sendFromOtherProcess(HWND handle, const QStringList& rest) {
    QString out;
    // Events are served while the helper runs. The helper waits for an answer from a window of
    // this very process, so a plain blocking wait here would leave both sides waiting for each
    // other.
    if (!wctest::runProgramServingEvents(wctest::programDir() + QStringLiteral("/WindowMessageSender"),
                                         QStringList{QString::number(handle)} + rest, &out))
        return -1;
    return out.trimmed().toLongLong();
}

} // namespace

// Pins the complete order in which the window builds and frees its controllers. One list takes the
// steps of both phases, so a step that moves, vanishes, is added or happens twice fails the
// comparison.
TEST(MainForm, CreationAndDestructionOrder) {
    LayoutValues values;
    StandInRecorder rec;
    QStringList steps;
    // Installed after the recorder, whose destructor takes it out again, and before the window,
    // because the first steps are reported from the window's constructor.
    TMainForm::StandIns().OnLifeStep = [&steps](const QString& step) { steps << step; };
    {
        // The inner block ends the window's life before the final checks, so the freeing steps are
        // already in the list when it is compared and the two global pointers can be seen to be
        // null again.
        TMainForm form;
        EXPECT_EQ(MainForm, &form);
        EXPECT_FALSE(form.isVisible()) << "created hidden";
        EXPECT_EQ(form.ActivePage(), 0);
        EXPECT_NE(FormStart, nullptr);
        EXPECT_TRUE(form.IsFirstShow && form.IsFirstActivation && form.ShowDlgAfterCollage);
    }
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(FormStart, nullptr);
    // From ActionsShowEmptyTemplates down to ActionsOpenGL the freeing mirrors the creation
    // exactly. The first three controllers do not follow that pattern: they are created as Skins,
    // Localization, GUI and freed as Localization, Skins, GUI. The start screen is made near the
    // end of FormCreate and goes last, after the controllers.
    const QStringList created = {"ActionsSkins.Create",
                                 "ActionsLocalization.Create",
                                 "ActionsGUI.Create",
                                 "MainForm.FormCreate.Begin",
                                 "MainForm.FormCreate",
                                 "ActionsOpenGL.Create",
                                 "ActionsOpenGL.CreateOpenGL",
                                 "ActionsProject.Create",
                                 "ActionsStoryBoard.Create",
                                 "ActionsMusic.Create",
                                 "ActionsBrowser.Create",
                                 "ActionsTitles.Create",
                                 "ActionsEffects.Create",
                                 "ActionsTransitions.Create",
                                 "ActionsMarketing.Create",
                                 "ActionsShowTemplates.Create",
                                 "ActionsShowEmptyTemplates.Create",
                                 "ActionsTransitions.FillTransitionGroups",
                                 "MainForm.StartPath",
                                 "MainForm.ClearImagePreview",
                                 "CreateStartFrame",
                                 "MainForm.FormCreate.End",
                                 "ActionsShowEmptyTemplates.Free",
                                 "ActionsShowTemplates.Free",
                                 "ActionsMarketing.Free",
                                 "ActionsTransitions.Free",
                                 "ActionsEffects.Free",
                                 "ActionsTitles.Free",
                                 "ActionsBrowser.Free",
                                 "ActionsMusic.Free",
                                 "ActionsStoryBoard.Free",
                                 "ActionsProject.Free",
                                 "ActionsOpenGL.Free",
                                 "ActionsLocalization.Free",
                                 "ActionsSkins.Free",
                                 "ActionsGUI.Free",
                                 "FreeStartFrame"};
    EXPECT_EQ(steps, created);
}

// The file dialogs are made when first used (a file dialog reads its folder
// and types every file in it): none with the window; the one asked for is
// made once, named, with the filter given before and after.
TEST(MainForm, FileDialogsAreMadeWhenFirstUsed) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    EXPECT_TRUE(form.findChildren<QFileDialog*>().isEmpty());
    EXPECT_FALSE(form.OpenDialogVideo.Made());
    // Given while no dialog exists, so the filter has to be remembered and applied when the dialog
    // is made; the name filter check further down proves that it was.
    SetDialogFilter(form.OpenDialogVideo, QStringLiteral("Clips (*.mp4)|*.mp4;*.mkv"));
    EXPECT_TRUE(form.findChildren<QFileDialog*>().isEmpty()) << "a filter alone makes no dialog";
    // The conversion to a pointer is what makes the dialog. Asking through get() afterwards must
    // return the same object, not a second one.
    QFileDialog* dialog = form.OpenDialogVideo;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(form.OpenDialogVideo.get(), dialog) << "made once";
    EXPECT_EQ(dialog->parent(), &form);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("OpenDialogVideo"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // The patterns are taken from the part after the bar and replace those in the caption: the
    // caption names just *.mp4, yet the result lists *.mp4 and *.mkv, separated by a blank as Qt
    // expects.
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Clips (*.mp4 *.mkv)")});
    // This time the dialog exists, so the filter must reach it directly. The caption has no
    // patterns in brackets, and they are added: Films becomes Films (*.avi).
    SetDialogFilter(form.OpenDialogVideo, QStringLiteral("Films|*.avi"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Films (*.avi)")});
    // Using the arrow makes this second dialog, which is why the count below is two: the video
    // dialog and this one. The other dialogs are still not made.
    EXPECT_EQ(form.SaveImageDialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(form.findChildren<QFileDialog*>().size(), 2);
}

// The window owns one player, bound to its own handle, and the link used by the lower layers must
// hand out that same object. The inner block destroys the window first, so the hold count
// afterwards shows whether the player released the audio output.
TEST(MainForm, SingleTrackPlayerIsTheWindowsAndReachesTheLayersBelow) {
    LayoutValues values;
    StandInRecorder rec;
    {
        TMainForm form;
        ASSERT_NE(form.BassPlayerSimple, nullptr);
        EXPECT_TRUE(form.BassPlayerSimple->IsBassLoaded());
        EXPECT_EQ(form.BassPlayerSimple->LastWindowForInit, form.Handle());
        EXPECT_EQ(MakeHostWindowLink()->BassPlayerSimple(), form.BassPlayerSimple);
    }
    EXPECT_EQ(Audio::Holds(), 0) << "the window's player gives its hold back";
}

// "Настройки проекта" pauses, opens the project settings dialog modally over
// the window and ignores a second command while it is open.
TEST(MainForm, ProjectSettingsCommandOpensOneDialogAtATime) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    int dialogs = 0;
    bool secondIgnored = false;
    // The handler has to be in place before the command is triggered, because the trigger does not
    // return until the dialog closes. It returns false for a window that is not the settings
    // dialog and true once it has dealt with the right one.
    wctest::whenModalShown([&](QWidget* w) {
        auto* settings = qobject_cast<TFormSettings*>(w);
        if (!settings) return false;
        ++dialogs;
        EXPECT_TRUE(form.FormSettingsOpen());
        EXPECT_EQ(settings->parentWidget(), &form);
        // Triggered a second time from inside the first dialog's modal loop. If the command were
        // not ignored, another dialog would become the active modal window and the comparison on
        // the next line would fail.
        form.ItemProjectSettings->trigger();
        secondIgnored = QApplication::activeModalWidget() == settings;
        // Closing the dialog ends the modal loop; without it the trigger that opened the dialog
        // would not return and the test would hang.
        settings->ButtonCancel->click();
        return true;
    });
    form.ItemProjectSettings->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(secondIgnored);
    EXPECT_FALSE(form.FormSettingsOpen());
    EXPECT_EQ(FormWatermarkSettings, nullptr) << "the dialog and its watermark editor are gone";
}

// The window's painted controls are made with their pictures.
TEST(MainForm, PaintedControlsGetTheirPictures) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    // The same four panels are checked for their Other caption in a later test. A null panel stops
    // the test here, before its picture is asked for.
    for (TVeyCategorysPanel* panel : {form.CategorysTemplates, form.CategoriesEffects,
                                      form.CategoriesTracksList, form.CategorysTransitions}) {
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->Picture(TVeyCategorysPanel::ItemImageTopNormal).isNull())
            << qPrintable(panel->objectName());
    }
    // A fixed size makes the place of the thumb predictable: at the start position it lies in the
    // first 24 columns, the part that the loop below scans.
    form.TrackBar->resize(300, 24);
    const QImage bar = form.TrackBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One pixel from inside the thumb's own picture serves as the reference colour, so the test
    // follows the artwork instead of holding a fixed colour.
    const QColor thumb = ControlArt(QStringLiteral("PosBar.Thumb")).pixelColor(6, 10);
    int near = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < 24; ++x) {
            const QColor c = bar.pixelColor(x, y);
            // Adds 1 or 0, since the comparison is evaluated before the addition to the counter.
            // The three channel differences are summed and must stay below 40: 10 + 10 + 10 = 30
            // counts as the thumb's colour, 15 + 15 + 10 = 40 does not. The tolerance allows for
            // blending at the edges.
            near += std::abs(c.red() - thumb.red()) + std::abs(c.green() - thumb.green()) +
                        std::abs(c.blue() - thumb.blue()) <
                    40;
        }
    EXPECT_GT(near, 20) << "the position bar's thumb is drawn at its start";
    // Checked after the window was built and the bar drawn, so that pictures requested during
    // either have had the chance to be noted as missing. The message lists their names.
    EXPECT_TRUE(MissingControlArt().isEmpty()) << qPrintable(MissingControlArt().join(QLatin1Char(' ')));
}

// Every category panel names its Other slot, in the interface language.
TEST(MainForm, CategoryPanelsNameTheirOtherSlot) {
    LayoutValues values;
    StandInRecorder rec;
    // The value -1 stands for no language scope at all, which leaves the built-in Russian text; 0
    // gives the English caption and 2 the German one.
    for (const auto& [language, caption] : {std::pair{-1, QStringLiteral("Еще категории...")},
                                            std::pair{0, QStringLiteral("More categories...")},
                                            std::pair{2, QStringLiteral("Weitere Kategorien...")}}) {
        // A pointer, because the scope is wanted in two of the three rounds only. It is declared
        // before the window, so the language is set when the panels get their captions and stays
        // set until that window is gone.
        std::unique_ptr<wctest::LanguageScope> scope;
        if (language >= 0) scope = std::make_unique<wctest::LanguageScope>(language);
        TMainForm form;
        for (TVeyCategorysPanel* panel : {form.CategorysTemplates, form.CategoriesEffects,
                                          form.CategoriesTracksList, form.CategorysTransitions})
            EXPECT_EQ(panel->CaptionSubItemOther, caption) << qPrintable(panel->objectName());
    }
}

// Follows the start-up sequence by calling its handlers directly: the first show brings the start
// screen, the first activation starts a timer, and the timer makes the empty project and uncovers
// the main panel. Repeating a handler must not repeat its work.
TEST(MainForm, FirstShowAndActivationRunOnceAndTheTimerOnce) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    form.FormShow();
    EXPECT_TRUE(IsStartFrameVisible());
    EXPECT_TRUE(form.PanelMain->isHidden());
    EXPECT_TRUE(form.isEnabled());
    form.FormShow(); // does nothing more
    form.FormActivate();
    form.FormActivate();
    // Two activations leave a single entry, so it was the first that started the timer and the
    // second passed over it.
    EXPECT_EQ(form.LifeSteps.count(QStringLiteral("FormActivate.TimerOnActivate")), 1);
    EXPECT_TRUE(form.TimerOnActivate->isActive());
    EXPECT_TRUE(form.TimerBackup->isActive());
    // The timer fires once: an empty project, the start screen hidden, and
    // the browser reads its folder again.
    rec.calls.clear();
    // Marks the project so that the timer's work can be seen: a new empty project clears both the
    // file name and the modified flag. The call list was emptied just before for the same reason,
    // so the one folder change counted below belongs to the timer.
    form.ActionsProject->ProjectFile = QStringLiteral("before.qvxp");
    form.ActionsProject->IsModified = true;
    // Waiting serves the event loop, without which the timer could not fire. The timer going
    // inactive is the sign that its handler has run.
    EXPECT_TRUE(wctest::waitFor([&] { return !form.TimerOnActivate->isActive(); }));
    EXPECT_TRUE(form.ActionsProject->ProjectFile.isEmpty());
    EXPECT_FALSE(form.ActionsProject->IsModified);
    EXPECT_FALSE(form.TimerOnActivate->isActive());
    EXPECT_FALSE(IsStartFrameVisible());
    EXPECT_FALSE(form.PanelMain->isHidden());
    EXPECT_EQ(rec.calls.filter(QStringLiteral("ShellTreeViewChange")).size(), 1)
        << qPrintable(rec.calls.join(' '));
    // The timer stopped itself, and a later activation does not start it
    // again: nothing can make a second empty project.
    form.ActionsProject->ProjectFile = QStringLiteral("after.qvxp");
    form.FormActivate();
    EXPECT_FALSE(form.TimerOnActivate->isActive()) << "a second empty project";
    // Gives a wrongly queued start the chance to run before the file name is compared; it would
    // replace after.qvxp with an empty name.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.ActionsProject->ProjectFile, QStringLiteral("after.qvxp"));
}

// Two resize notices from different senders, the window and the player panel, restart or share one
// timer. The layout work is counted as zero right after them and as one when the timer has run
// out.
TEST(MainForm, ResizeIsDebounced) {
    LayoutValues values;
    TMainForm form;
    form.FormResize(&form);
    form.FormResize(form.PanelPlayer);
    EXPECT_TRUE(form.TimerResize->isActive());
    EXPECT_EQ(form.LifeSteps.count(QStringLiteral("MainFormOnResize")), 0);
    EXPECT_TRUE(wctest::waitFor([&] { return !form.TimerResize->isActive(); }));
    EXPECT_EQ(form.LifeSteps.count(QStringLiteral("MainFormOnResize")), 1);
    EXPECT_FALSE(form.TimerResize->isActive());
}

// Sends real window messages from a helper process, since parameters that are harmless as plain
// numbers behave differently from those that name memory. The answers are 1 for a message that was
// taken and 0 for one that was refused or not delivered.
TEST(MainForm, MessagesFromAnotherProcess) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    ASSERT_GT(form.Handle(), 32);
    // The change notice rebuilds the catalogue and shows the user's
    // transitions; without any, the first group.
    TVeyCategorysPanel* groups = form.CategorysTransitions;
    // The selection is emptied first, so finding trans-all afterwards can come from the message
    // alone and not from the window's creation.
    groups->SetSelectionId(QString());
    ASSERT_TRUE(groups->SelectionId().isEmpty());
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"1265", "0"}), 1);
    EXPECT_EQ(groups->SelectionId(), QStringLiteral("trans-all"));
    // The message's first parameter is passed on to the callback unchanged: 3 goes in and
    // CreateVideo(3) is noted. The exact comparison also shows that the notice before it caused no
    // recorded call.
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {QString::number(0x1512), "3"}), 1);
    EXPECT_EQ(rec.calls, (QStringList{"CreateVideo(3)"}));

    // Kind 5395: 0 bytes, an odd count (the last byte is dropped).
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "5395", "0"}), 1);
    // Two bytes make one character: of seven bytes six give the three characters 012, and the
    // seventh has no partner. The zero-byte message before it still reaches the callback, with an
    // empty text.
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "5395", "7"}), 1);
    EXPECT_EQ(rec.texts, (QStringList{"", "012"}));
    // 1 MiB never reaches the window; another kind answers 1 and does nothing.
    rec.texts.clear();
    // The count is 1048576 bytes. The answer is 0 and no text arrives, unlike the next message,
    // which is answered with 1 although its kind leads to no text either.
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "5395", QString::number(1 << 20)}), 0);
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "77", "8"}), 1);
    EXPECT_TRUE(rec.texts.isEmpty());

    // A position message names a structure of the receiver's own: another
    // process's number there is refused, and the window goes on answering.
    groups->SetSelectionId(QString());
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"70", "0", "16"}), 0);
    // Sending a known message after the refusal shows that the window still works: the selection
    // emptied above is filled again.
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"1265", "0"}), 1);
    EXPECT_EQ(groups->SelectionId(), QStringLiteral("trans-all"))
        << "the change notice after the refused one";
}

// An exception from a callback must not travel out through SendMessage to the sender. The throwing
// callback replaces the recorder's own, and the message is still answered with 1, as if the work
// had gone well.
TEST(MainForm, MessageWorkThatRaisesIsSwallowed) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm::StandIns().SendCreateVideoEvent = [](int) { throw std::runtime_error("x"); };
    TMainForm form;
    EXPECT_EQ(SendMessage(form.Handle(), WM_VIDEO_CREATED, 3, 0), 1);
}

TEST(MainForm, ExceptionsOfTheLoopOpenTheReport) {
    LayoutValues values;
    // Declared outside the block, so the report's text can be examined after the window and the
    // dialog are gone.
    QString shown;
    int slides = 0;
    {
        TMainForm form;
        {
            // The container is changed and counted under its lock. The guard sits in a block of
            // its own so that the lock is released before the report opens and its modal loop
            // starts.
            std::lock_guard hold(SlideContainer->lock());
            SlideContainer->AddSlide(new TSlide());
            SlideContainer->AddSlide(new TSlide());
            // Read back instead of assuming 2, so the expected line stays right when the container
            // already held slides.
            slides = SlideContainer->Count();
        }
        // Registered before the exception is handed over. The text has to be copied while the
        // dialog exists, and the rejection then ends its modal loop.
        wctest::whenModalShown([&shown](QWidget* w) {
            auto* dialog = qobject_cast<TFormException*>(w);
            if (!dialog) return false;
            shown = dialog->Memo->toPlainText();
            dialog->reject();
            return true;
        });
        // The handler takes a pointer, so the exception object is a named local that lives until
        // the call returns.
        const std::runtime_error error("Broken slide");
        HandleApplicationException(&error);
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Broken slide"))) << shown.toStdString();
    // The show's slide count, not a count nobody gave it.
    EXPECT_TRUE(shown.contains(QStringLiteral("SlidesCount: %1").arg(slides))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Playing: False"))) << shown.toStdString();
}

namespace {

// Presses the button named Name of the next modal window once it shows.
void answerNextModal(const QString& name) {
    // The name is captured by value because this function returns long before the window appears.
    // The handler reports itself done with the first modal window, whether or not that window has
    // such a button.
    wctest::whenModalShown([name](QWidget* w) {
        if (auto* b = w->findChild<QPushButton*>(name)) b->click();
        return true;
    });
}

} // namespace

// Runs the close question through its outcomes: not asked, Cancel, No, Yes with the save
// abandoned, and Yes with the save done. For each it checks whether the window closes, which calls
// are made and in what order, and what becomes of the backup and project files.
TEST(MainForm, CloseQuery) {
    LayoutValues values;
    wctest::TempDir dir;
    struct Case {
        bool modified;
        const char* answer; // button of the save question; none when not asked
        bool saved;
        bool closes;
        bool backupGone;
        QStringList calls;
    };
    // The calls that follow the end of a project. They must be missing whenever the window stays
    // open.
    const QStringList ended = {"ResetLastTypeProject", "SendExplorerFeaturesEvent"};
    // The question is a modal window: it cancels a timeline drag as it opens.
    const QStringList asked = {"UpdateMusicComponents(0)", "TimeLineCancelMoving"};
    // An unmodified project closes without a question. Cancel stops everything after the question.
    // No ends the project without saving. Yes depends on the save: when it gives no file name, the
    // window and the backup both stay, so no work is lost; when it gives one, the project is ended
    // and the backup goes.
    const Case cases[] = {
        {false, nullptr, false, true, true, QStringList{"EndCurrentProject(CancelNoChange)"} + ended},
        {true, "Cancel", false, false, false, asked},
        {true, "No", false, true, true, asked + QStringList{"EndCurrentProject(Cancel)"} + ended},
        {true, "Yes", false, false, false, asked + QStringList{"SaveProject"}},
        {true, "Yes", true, true, true,
         asked + QStringList{"SaveProject", "EndCurrentProject(Cancel)"} + ended},
    };
    for (const Case& c : cases) {
        StandInRecorder rec;
        TMainForm form;
        TActionsProject& project = *form.ActionsProject;
        project.IsModified = c.modified;
        project.BackupFile = dir.file("Show.backup");
        ASSERT_TRUE(wctest::writeFileBytes(project.BackupFile, "backup"));
        // Takes the place of the save prompt. An empty name stands for a save that was abandoned,
        // and Show.qvxp for one that went through.
        project.Prompts.SaveProjectFile = [&](const QString&) {
            rec.calls << QStringLiteral("SaveProject");
            return c.saved ? dir.file("Show.qvxp") : QString();
        };
        // The answer is prepared only when a question is expected. In the first case no modal
        // window may open, and nothing would be there to close one.
        if (c.answer) answerNextModal(QLatin1String(c.answer));
        EXPECT_EQ(form.close(), c.closes) << c.modified << c.answer << c.saved;
        // The lists are joined to single strings, so order and number of the calls count, and a
        // failure prints both sequences in readable form.
        EXPECT_EQ(rec.calls.join(' ').toStdString(), c.calls.join(' ').toStdString())
            << c.modified << c.answer << c.saved;
        EXPECT_EQ(!QFileInfo::exists(dir.file("Show.backup")), c.backupGone)
            << c.modified << c.answer << c.saved;
        EXPECT_EQ(QFileInfo::exists(dir.file("Show.qvxp")), c.saved);
        // The folder is shared by the cases. A project file left by one of them would make the
        // check above wrong for the next.
        QFile::remove(dir.file("Show.qvxp"));
    }
    // Behind the start screen the project was never begun: nothing to report.
    StandInRecorder rec;
    TMainForm form;
    form.ActionsProject->BackupFile = dir.file("Show.backup");
    ASSERT_TRUE(wctest::writeFileBytes(form.ActionsProject->BackupFile, "backup"));
    // The hidden main panel is how the window knows that the start screen is in front. The query
    // then allows closing without making a call, but still removes the backup.
    form.PanelMain->hide();
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("Show.backup")));
}

// When the work before the save question throws, the exception reaches the caller, the backup is
// removed all the same, and the window is not closed.
TEST(MainForm, CloseQueryThatRaisesKeepsTheWindow) {
    LayoutValues values;
    wctest::TempDir dir;
    StandInRecorder rec;
    TMainForm::StandIns().UpdateMusicComponents = [](bool) { throw std::runtime_error("audio page"); };
    TMainForm form;
    form.ActionsProject->IsModified = true;
    form.ActionsProject->BackupFile = dir.file("Show.backup");
    ASSERT_TRUE(wctest::writeFileBytes(form.ActionsProject->BackupFile, "backup"));
    EXPECT_THROW(form.FormCloseQuery(), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Show.backup")))
        << "the backup goes even when the question failed";
    // A new event counts as accepted, and an accepted close event closes the window. For it to end
    // up not accepted after the exception, the handler has to refuse it before it asks the
    // question that may throw.
    QCloseEvent event;
    EXPECT_THROW(QApplication::sendEvent(&form, &event), std::runtime_error);
    EXPECT_FALSE(event.isAccepted());
}

TEST(MainForm, EscapeLeavesFullScreenElseHidesTheDragOverlay) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    form.ButtonFullscreenClick();
    EXPECT_TRUE(form.IsFullscreen());
    EXPECT_TRUE(form.TimeLine->isHidden()) << "the preview went full screen";
    // Emptied after entering full screen. The comparison after the second Escape then also proves
    // that the first one, which left full screen, did not touch the drag overlay.
    rec.calls.clear();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.IsFullscreen());
    EXPECT_FALSE(form.TimeLine->isHidden());
    // The button's picture has to follow the state when full screen is left by key and not by a
    // click on the button.
    EXPECT_EQ(form.ButtonFullscreen->property("ImageIndex").toInt(), kFullscreenOffPicture);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(rec.calls, (QStringList{"HideTimeLineDragOverlay"}));
    // Behind the start screen Escape does nothing.
    rec.calls.clear();
    form.PanelMain->hide();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(rec.calls.isEmpty());
}

// Space toggles playback on the active window unless a text field has the
// focus: there it types a blank.
TEST(MainForm, SpacePlaysUnlessATextFieldHasTheFocus) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    form.PanelMain->show();
    form.SetActivePage(2); // the effects page and its search field
    form.show();
    // Keyboard focus is reported only for widgets of the active window, so the window is shown,
    // activated and waited for before the focus is set; otherwise the focus checks below would
    // time out.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
    // Counts the PlayPause entries in the window's own step list, so one key press can be told
    // from two.
    const auto plays = [&] { return int(form.LifeSteps.count(QStringLiteral("PlayPause"))); };
    form.PanelPlayer->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return form.PanelPlayer->hasFocus(); }));
    QTest::keyClick(form.PanelPlayer, Qt::Key_Space);
    EXPECT_EQ(plays(), 1);
    QLineEdit* find = form.EditEffectsFind;
    ASSERT_NE(find, nullptr);
    find->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return find->hasFocus(); }));
    const QString before = find->text();
    // The count must stay at 1 from the earlier press while the field gains one blank. Checking
    // both shows that the key went to the text and was not handled twice.
    QTest::keyClick(find, Qt::Key_Space);
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(find->text(), before + QLatin1Char(' '));
}

TEST(MainForm, ApplicationEvents) {
    LayoutValues values;
    StandInRecorder rec;
    QList<QPoint> presses;
    TMainForm::StandIns().MousePressed = [&presses](const QPoint& p) { presses << p; };
    TMainForm form;
    // Regaining focus refreshes a selected folder that has a parent.
    wctest::TempDir dir;
    // No selection and the root folder, which has no parent, must leave the refresh timer alone;
    // an ordinary folder starts it.
    for (const auto& [folder, refresh] :
         {std::pair{QString(), false}, std::pair{QStringLiteral("/"), false}, std::pair{dir.path(), true}}) {
        // Stopped first, because setting up the window or an earlier round may have left the timer
        // running, and the check asks what this activation did.
        form.TimerUpdateFolders->stop();
        form.ShellTreeView->setCurrentIndex(folder.isEmpty() ? QModelIndex()
                                                             : form.ShellTreeView->Model()->index(folder));
        form.ApplicationActivate();
        EXPECT_EQ(form.TimerUpdateFolders->isActive(), refresh) << folder.toStdString();
    }
    // Every message resets a raised Tag of the menu sample label; a press is reported.
    form.LabelMenuExampleTag = 3;
    QWidget other;
    other.resize(50, 50);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, wctest::waitBoundMs()));
    // Sent to the native window handle and not to the widget, so the press takes the route of real
    // input through the application, where the window listens for it. The target is a separate
    // window, which shows that the listening is not limited to the main one.
    QTest::mousePress(other.windowHandle(), Qt::RightButton, {}, QPoint(5, 6));
    QTest::mouseRelease(other.windowHandle(), Qt::RightButton, {}, QPoint(5, 6));
    EXPECT_EQ(form.LabelMenuExampleTag, 0);
    // One entry for a press and a release: the release is not reported. The position arrives in
    // screen coordinates, hence the conversion on the next line.
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses[0], other.mapToGlobal(QPoint(5, 6)));
    // A modal window opening cancels a timeline drag; a plain one does not.
    QDialog plain;
    plain.show();
    plain.hide();
    EXPECT_FALSE(rec.calls.contains(QStringLiteral("TimeLineCancelMoving")));
    QDialog modal;
    // Queued to run as soon as the dialog's own loop starts. Without it exec() would wait for a
    // user. Passing the dialog as context ties the call to its life.
    QTimer::singleShot(0, &modal, &QDialog::reject);
    modal.exec();
    EXPECT_EQ(rec.calls.count(QStringLiteral("TimeLineCancelMoving")), 1);
}

// Feeds position changes to the window and reads back the corrected rectangle. The work area comes
// from the screen the test runs on, so the huge rectangle is made 100 pixels larger than it in
// both directions.
TEST(MainForm, MaximizedWindowKeepsToTheWorkArea) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    const QRect work = form.screen()->availableGeometry();
    struct Case {
        bool maximized;
        quint32 flags;
        QRect asked, expected;
        bool buttons;
    };
    const QRect small(10, 10, 300, 200);
    const QRect huge(0, 0, work.width() + 100, work.height() + 100);
    // A maximized window whose state changes gets the work area even when a small rectangle was
    // asked for, and its buttons are updated. When it is merely shown, it is corrected only if too
    // large: huge becomes the work area, small stays. A window that is not maximized, or a change
    // without either flag, keeps what was asked.
    const Case cases[] = {
        {true, SWP_STATECHANGED, small, work, true}, {false, SWP_STATECHANGED, small, small, false},
        {true, SWP_SHOWWINDOW, huge, work, false},   {true, SWP_SHOWWINDOW, small, small, false},
        {false, SWP_SHOWWINDOW, huge, huge, false},  {true, 0, huge, huge, false},
    };
    for (const Case& c : cases) {
        form.setWindowState(c.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
        rec.calls.clear();
        TWindowPos pos{c.asked.x(), c.asked.y(), c.asked.width(), c.asked.height(), c.flags};
        // The structure is passed by address and changed in place. That works because sender and
        // window share a process and SendMessage returns after the message was handled, while the
        // local is still alive.
        SendMessage(form.Handle(), WM_WINDOWPOSCHANGING, 0, qint64(reinterpret_cast<quintptr>(&pos)));
        EXPECT_EQ(QRect(pos.x, pos.y, pos.cx, pos.cy), c.expected) << c.maximized << " " << c.flags;
        EXPECT_EQ(rec.calls.contains(QStringLiteral("BrowserUpdateButtons")), c.buttons) << c.flags;
    }
    // Maximizing the window itself goes through the same rule.
    form.setWindowState(Qt::WindowNoState);
    form.setGeometry(small);
    form.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(form.geometry(), work);
}

// Checks which resize zone a point belongs to in a window of 1000 by 800. The lower corners reach
// further in than the upper ones along the side: 25 pixels above the bottom is still a corner,
// while 25 pixels below the top edge is already plain HTRIGHT.
TEST(MainForm, BorderHitTest) {
    struct Case {
        int x, y, expected;
    };
    const int w = 1000, h = 800;
    const Case cases[] = {
        {w - 3, 25, HTRIGHT},
        {w - 3, 10, HTTOPRIGHT},
        {5, 5, HTTOPLEFT},
        {w - 25, h - 25, HTBOTTOMRIGHT},
        {25, h - 25, HTBOTTOMLEFT},
        {2, 400, HTLEFT},
        {500, 3, HTTOP},
        {500, h - 2, HTBOTTOM},
        {500, 400, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BorderHitTest(c.x, c.y, w, h, false), c.expected) << c.x << "," << c.y;
    // The same point gave HTRIGHT above. With the last argument true the border has no resize zone
    // there and the point counts as ordinary client area.
    EXPECT_EQ(BorderHitTest(w - 3, 25, w, h, true), HTCLIENT);
}

TEST(MainFormLayout, FirstRunWritesThePageWidth) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    {
        TMainForm form;
        EXPECT_TRUE(form.IsFirstRun);
        // The value is read through the key object of the test, which was open before the window
        // existed. So the window really stored its width and did not just use 720 as a default.
        EXPECT_EQ(values.reg.ReadInteger(QStringLiteral("MainForm_PageW_2")), 720);
        EXPECT_EQ(form.PageControlMain->width(), 720);
    }
    // The next start (the program has one main window at a time).
    TMainForm again; // the value now exists
    EXPECT_FALSE(again.IsFirstRun);
}

TEST(MainFormLayout, StoredValues) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    struct Case {
        int previewCount, tag;
    };
    // The stored 9 comes out as 4, while 2 passes unchanged. The value has to be written before
    // the window is made, since it is loaded during creation, and so each case needs a window of
    // its own.
    for (const Case c : {Case{9, 4}, Case{2, 2}}) {
        values.reg.WriteInteger(QStringLiteral("MainForm_PreviewCount"), c.previewCount);
        TMainForm form;
        EXPECT_EQ(form.ButtonPlayTemplate->property("Tag").toInt(), c.tag);
    }
    // Values out of range keep the defaults.
    values.reg.WriteInteger(QStringLiteral("MainForm_PageW_2"), -5);
    values.reg.WriteInteger(QStringLiteral("MainForm_FitMode"), 3);
    values.reg.WriteInteger(QStringLiteral("MainForm_TimeLine"), 7);
    {
        TMainForm form;
        // The three bad values are judged one by one: the width -5 leaves 720, the fit mode 3
        // leaves -1 as the stored mode with fpmFit in effect, and the timeline mode 7 leaves the
        // storyboard.
        EXPECT_EQ(form.PageControlMain->width(), 720);
        EXPECT_EQ(form.StoredFitMode, -1);
        EXPECT_EQ(form.ActionsProject->FitPhotosMode, fpmFit);
        EXPECT_EQ(form.TimeLine->Mode(), TTimeLineV21::tlmStoryBoard);
    }
    values.reg.WriteInteger(QStringLiteral("MainForm_FitMode"), 2);
    values.reg.WriteInteger(QStringLiteral("MainForm_TimeLine"), 1);
    values.reg.WriteFloat(QStringLiteral("MainForm_TimeLine_Scale"), 2.5);
    {
        TMainForm form;
        // Both views are installed, the storyboard with the window's pictures,
        // and the saved zoom reaches the timeline view.
        auto* line = dynamic_cast<TTimeLineBlock*>(form.TimeLine->TimeLineBlock());
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->Scale(), 2.5f);
        ASSERT_NE(form.TimeLine->StoryBoard(), nullptr);
        EXPECT_FALSE(form.TimeLine->StoryBoardPicture(TStoryBoardPicture::FrameC)->Empty());
        // With its scroll arrows the control lays the active view out.
        form.TimeLine->resize(800, 230);
        form.TimeLine->Resize();
        // The layer scroll bar starts 26 pixels above the lower edge of the control: with a height
        // of 230 that is 204. The resize and the explicit layout call above are needed because the
        // window is not shown.
        EXPECT_EQ(line->LayerScroll->Top(), 230 - 26);
        EXPECT_EQ(form.StoredFitMode, 2);
        EXPECT_EQ(form.ActionsProject->FitPhotosMode, fmpStretchOnlyHorz)
            << "the placement of added pictures";
        EXPECT_EQ(form.TimeLine->Mode(), TTimeLineV21::tlmTimeLine);
    }
}

// Settings are loaded one after another, and a value of the wrong type ends the loading. What was
// read before it is kept: the start folder. What comes after it keeps its default, even though the
// stored AfterCollage is well formed and says false.
TEST(MainFormLayout, WrongTypedValueStopsTheLoadingThere) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    // A text where a number is expected. The order of these three writes does not matter; what
    // counts is the order in which the window reads them.
    values.reg.WriteString(QStringLiteral("MainForm_PreviewCount"), QStringLiteral("three"));
    values.reg.WriteBool(QStringLiteral("MainForm_AfterCollage"), false);
    values.reg.WriteString(QStringLiteral("MainForm_ShellPath"), QStringLiteral("/tmp"));
    TMainForm form;
    EXPECT_EQ(form.StartPath, QStringLiteral("/tmp")) << "before the damaged value";
    EXPECT_TRUE(form.ShowDlgAfterCollage) << "after the damaged value: the default";
}

TEST(MainFormLayout, MissingStartFolderOpensTheTreesOwn) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    wctest::TempDir dir;
    {
        StandInRecorder rec;
        // The two leading blanks must be trimmed off, because the tree is expected at the plain
        // path.
        values.reg.WriteString(QStringLiteral("MainForm_ShellPath"), QStringLiteral("  ") + dir.path());
        TMainForm form;
        form.MainWindowSetup();
        EXPECT_EQ(form.ShellTreeFolder(), dir.path()) << "moved there without telling the browser";
        EXPECT_TRUE(rec.calls.filter(QStringLiteral("ShellTreeViewChange")).isEmpty());
        // The start path is used once and then emptied by the set-up, both when the folder exists
        // and, as the second half shows, when it does not.
        EXPECT_TRUE(form.StartPath.isEmpty());
    }
    StandInRecorder rec;
    // This name inside the temporary folder is never created, so the tree cannot move there and
    // falls back to its own selection. That fallback does notify the browser, unlike the
    // successful move above.
    values.reg.WriteString(QStringLiteral("MainForm_ShellPath"), dir.file("gone"));
    TMainForm form;
    form.MainWindowSetup();
    EXPECT_EQ(rec.calls.filter(QStringLiteral("ShellTreeViewChange")), QStringList{"ShellTreeViewChange()"})
        << "the tree's own (no) folder, once";
    EXPECT_TRUE(form.StartPath.isEmpty());
}

TEST(MainFormLayout, SetupPlacesThePreviewPictureAndTheSoundMarker) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    StandInRecorder rec;
    TMainForm form;
    // The panel is placed before the set-up runs, so the preview picture can only get this
    // rectangle by taking it over from the panel.
    form.PanelPlayer->setGeometry(10, 40, 300, 200);
    form.MainWindowSetup();
    EXPECT_EQ(form.Image32Preview->geometry(), QRect(10, 40, 300, 200));
    EXPECT_FALSE(form.Image32Preview->isHidden());
    EXPECT_TRUE(form.PanelButtonEdit->isHidden());
    EXPECT_EQ(form.TimeLine->TimeLineBitmaps().Index(spSoundLineMarker), 41);
    form.PanelPlayer->setGeometry(0, 30, 420, 260);
    // A hidden window gets its resize events when shown; here, at once.
    QResizeEvent resized(QSize(420, 260), QSize(300, 200));
    QCoreApplication::sendEvent(form.PanelPlayer, &resized);
    // The picture has to follow the panel later on too, not just during set-up; this is the
    // panel's new rectangle.
    EXPECT_EQ(form.Image32Preview->geometry(), QRect(0, 30, 420, 260));
}

TEST(MainFormLayout, PageButtonWidths) {
    LayoutValues values;
    TMainForm form;
    // The five widths add up to the page width less 20, shared evenly, and the remainder goes out
    // one pixel at a time beginning with the templates button. For 703: 683 / 5 = 136, remainder
    // 3, so templates, effects and transitions get 137. For 704 the remainder 4 reaches the music
    // button. For 730 the share would be 142, but the widths stop at 140.
    struct Case {
        int pageWidth, add, templates, effects, trans, music;
    };
    for (const Case c : {Case{703, 136, 137, 137, 137, 136}, Case{730, 140, 140, 140, 140, 140},
                         Case{704, 136, 137, 137, 137, 137}, Case{700, 136, 136, 136, 136, 136}}) {
        // The page control's own resize event lays the buttons out.
        form.PageControlMain->resize(c.pageWidth, 100);
        // The event is sent by hand because a window that is not shown puts off its resize events,
        // and the buttons are laid out in response to that event.
        QResizeEvent resized(QSize(c.pageWidth, 100), QSize());
        QApplication::sendEvent(form.PageControlMain, &resized);
        EXPECT_EQ(form.ButtonPageAdd->width(), c.add) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageTemplates->width(), c.templates) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageEffects->width(), c.effects) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageTrans->width(), c.trans) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageMusic->width(), c.music) << c.pageWidth;
    }
    form.SetActivePage(3);
    EXPECT_TRUE(form.ButtonPageTrans->isChecked());
    EXPECT_FALSE(form.ButtonPageAdd->isChecked());
    // A page button: the page, then the page change (pause, the page laid out).
    StandInRecorder rec;
    // A click does more than SetActivePage: besides changing the checked button it also lays out
    // the audio page and starts the resize timer. The recorder is made just before it, so earlier
    // layout calls are not in its list.
    form.ButtonPageMusic->click();
    EXPECT_EQ(form.ActivePage(), 4);
    EXPECT_TRUE(form.ButtonPageMusic->isChecked());
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("OnResizeAudioPage")));
    EXPECT_TRUE(form.TimerResize->isActive());
}

TEST(MainFormLayout, TransitionButtonsShowCaptionsWhenTheRowIsWide) {
    LayoutValues values;
    TMainForm form;
    struct Case {
        int width;
        bool create, random, apply;
    };
    // As the row narrows the captions go one by one: at 764 the create button loses its text, at
    // 614 the random button too, and at 469 the apply button as well. The width 765 is the least
    // shown here with three captions. The final 900 checks that they come back after having been
    // removed.
    for (const Case c :
         {Case{765, true, true, true}, Case{764, false, true, true}, Case{614, false, false, true},
          Case{469, false, false, false}, Case{900, true, true, true}}) {
        form.PanelTransitionsBottom->resize(c.width, 40);
        form.LayoutPage(3);
        const std::pair<QPushButton*, bool> buttons[] = {{form.ButtonNewTransitions, c.create},
                                                         {form.ButtonRandomTransitions, c.random},
                                                         {form.ButtonApplyTransition, c.apply}};
        for (const auto& [b, caption] : buttons) {
            EXPECT_EQ(!b->text().isEmpty(), caption) << c.width << b->objectName().toStdString();
            // Text and tooltip take turns: a button that shows its caption needs no tooltip, and
            // one reduced to its icon carries the caption there.
            EXPECT_EQ(b->toolTip().isEmpty(), caption) << c.width << b->objectName().toStdString();
            if (!caption) {
                EXPECT_EQ(b->width(), 40);
            }
        }
    }
    // Holds for the last width tried, 900, where the captions are shown again; the icon-only width
    // of 40 must not stick.
    EXPECT_EQ(form.ButtonNewTransitions->width(), 200);
    EXPECT_EQ(form.ButtonApplyTransition->text(), QStringLiteral("Применить к слайду"));
}

TEST(MainFormLayout, BottomRowsShowCaptionsWhenWide) {
    LayoutValues values;
    TMainForm form;
    struct Case {
        int page, width;
        QPushButton* button;
        bool caption;
        int captionWidth;
    };
    // Fixed so that the sums in the table hold: on the titles page a row of 180 + 416 = 596 leaves
    // a room of 416 for the other buttons.
    form.ButtonAddTemplates->setFixedWidth(180);
    // The cases come in pairs, one at the least width that still shows a caption and one a pixel
    // narrower. On the effects page the limits are 748, 608 and 468, so the reset button gives up
    // its caption first and the apply button last.
    const Case cases[] = {
        // Titles: the room is the row less the add button (180).
        {1, 180 + 416, form.ButtonDel2, true, 170},     {1, 180 + 415, form.ButtonDel2, false, 0},
        {1, 180 + 470, form.ButtonNewSlide, true, 98},  {1, 180 + 469, form.ButtonNewSlide, false, 0},
        {2, 748, form.ButtonResetAnimation, true, 180}, {2, 747, form.ButtonResetAnimation, false, 0},
        {2, 608, form.ButtonRandomEffects, true, 180},  {2, 607, form.ButtonRandomEffects, false, 0},
        {2, 468, form.ButtonApplyEffect, true, 185},    {2, 467, form.ButtonApplyEffect, false, 0},
    };
    for (const Case& c : cases) {
        (c.page == 1 ? form.PanelTemplatesBottom : form.PanelEffectsBottom)->resize(c.width, 40);
        form.LayoutPage(c.page);
        const std::string what = c.button->objectName().toStdString() + " " + std::to_string(c.width);
        EXPECT_EQ(!c.button->text().isEmpty(), c.caption) << what;
        EXPECT_EQ(c.button->toolTip().isEmpty(), c.caption) << what;
        EXPECT_EQ(c.button->width(), c.caption ? c.captionWidth : 40) << what;
    }
    // A caption survives a round trip through the icon-only form.
    EXPECT_EQ(form.ButtonApplyEffect->toolTip(), QStringLiteral("Применить к слайду"));
    form.PanelEffectsBottom->resize(900, 40);
    form.LayoutPage(2);
    EXPECT_EQ(form.ButtonApplyEffect->text(), QStringLiteral("Применить к слайду"));
    EXPECT_EQ(form.ButtonResetAnimation->text(), QStringLiteral("Сбросить анимацию"));
    // The last width laid out on the titles page was one pixel too narrow for this button, so its
    // caption is still in the tooltip. Laying out the effects page must not have changed it.
    EXPECT_EQ(form.ButtonNewSlide->toolTip(), QStringLiteral("Создать"));
}

TEST(MainFormLayout, FilesPageTitleAndThumbnails) {
    LayoutValues values;
    TMainForm form;
    form.PanelTitleFiles->resize(300, 32);
    // Its right edge, 30 + 24 = 54, is the first term of the sum below; the second is the width of
    // the favourites button.
    form.ButtonNext->setGeometry(30, 4, 24, 24);
    form.ButtonFavorites->resize(24, 24);
    // The room: 300 - (54 + 24 + 32) = 190.
    form.LabelTitleFiles->setText(QStringLiteral("Pictures"));
    form.LayoutPage(0);
    const int textWidth = form.LabelTitleFiles->fontMetrics().horizontalAdvance(QStringLiteral("Pictures"));
    // Guards the next check: with a font so wide that the word filled the room, the label would be
    // cut to 190 and its width would say nothing about fitting the text.
    ASSERT_LT(textWidth, 190);
    EXPECT_EQ(form.LabelTitleFiles->width(), textWidth);
    // Eighty wide letters do not fit into the room, so the label must stop at 190 instead of
    // running over the buttons beside it.
    form.LabelTitleFiles->setText(QString(80, QLatin1Char('W')));
    form.LayoutPage(0);
    EXPECT_EQ(form.LabelTitleFiles->width(), 190);
    form.ShellTreeView->resize(233, 300);
    form.BrowserImages->resize(500, 300);
    form.LayoutPage(0);
    EXPECT_EQ(form.PanelHistory->width(), 233);
    EXPECT_EQ(form.BrowserImages->GridWidth(), -1) << "as many columns as fit";
}

TEST(Localization, LanguageSwitch) {
    LayoutValues values;
    wctest::TempDir dir;
    // The language files are written, and the program folder is pointed at them, before the window
    // is made, since the folder is where languages and their pictures are looked up.
    QDir().mkpath(dir.file("Lang/Images"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/English.ini"), "[VERSION235]\nCAPTION_EMPTY=Empty\n"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/German.ini"), "[VERSION235]\nCAPTION_EMPTY=Leer\n"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/Images/EN_AddPhoto.png"), "x"));
    SetProgramFolder(dir.path());
    {
        TMainForm form;
        form.ActionsLocalization->SetLanguage(2, true);
        EXPECT_EQ(LangIndex, 2);
        EXPECT_EQ(form.ButtonAddFiles->width(), 196);
        EXPECT_EQ(form.ButtonAddTemplates->width(), 196);
        // The numbers of the menu items do not follow the language numbers: language 2 ticks item
        // 6, and language 0 ticks item 1.
        EXPECT_TRUE(form.ItemLang6->isChecked());
        EXPECT_FALSE(form.ItemLang1->isChecked());
        EXPECT_TRUE(form.AddPhotoPicture.endsWith(QStringLiteral("Lang/Images/EN_AddPhoto.png")))
            << "no German picture: the English one";
        EXPECT_EQ(FormStart->ButtonRecentProject[0]->text(), QStringLiteral("Leer"));
        // The German file in this test has no entry for this caption, so the built-in Russian text
        // stays. Only keys that the file contains are replaced.
        EXPECT_EQ(form.ButtonPageMusic->text(), QStringLiteral("МУЗЫКА"));
        form.ActionsLocalization->SetLanguage(0, true);
        EXPECT_EQ(form.ButtonAddFiles->width(), 180);
        EXPECT_TRUE(form.ItemLang1->isChecked());
        // A language without a menu item ticks none.
        LangIndex = 4;
        // Called directly after the number was changed by hand, so just the menu ticks are brought
        // up to date and no language file is loaded.
        form.ActionsLocalization->UpdateActiveLanguage();
        for (QAction* item :
             {form.ItemLang1, form.ItemLang2, form.ItemLang3, form.ItemLang4, form.ItemLang5, form.ItemLang6})
            EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
    }
    // The program folder is global state. It must be set back before the temporary folder is
    // deleted at the end of the test, or later tests would look for their files in a folder that
    // is gone.
    SetProgramFolder(wctest::programDir());
    // The program folder has language files: the next test starts without one.
    UnloadLanguage();
    TRegistry reg;
    // The language switch stores its choice under a name that LayoutValues does not clear, so it
    // is removed here; otherwise the next window could start in another language.
    if (OpenSharedSettingsKey(&reg)) reg.DeleteValue(QStringLiteral("Language"));
}

TEST(Localization, SwitchReachesTheControllersAndRefitsTheWindow) {
    LayoutValues values;
    wctest::TempDir dir;
    QDir().mkpath(dir.file("Lang"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/English.ini"), "[VERSION235]\nCAPTION_EMPTY=Empty\n"));
    // Holds one long caption and nothing else, enough to make the first mode button clearly wider
    // and show that the buttons after it move along.
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/French.ini"),
                                       "[VERSION600]\nCAPTION_TL_STORYBOARD=Diaporama en vignettes\n"));
    SetProgramFolder(dir.path());
    {
        StandInRecorder rec;
        TMainForm form;
        // Set to something other than 0, so that the 0 found after the switch is known to come
        // from it.
        form.PanelButtonEdit->setProperty("Tag", 2);
        // Measured before any switch, with the built-in caption. The test comes back to this width
        // at the end.
        const int englishWidth = form.ButtonModeTimeLine1->width();
        rec.calls.clear();
        // Reset, because creating the window may have asked for an update already; the 1 found
        // afterwards then belongs to the switch.
        form.ActionsOpenGL->mUpdateSlides = 0;
        form.ActionsLocalization->SetLanguage(1, true);
        // The browser's button states give the title bar's restore button the hint of its state.
        const QStringList expected = {"UpdateStatusBar(1)", "UpdateMusicComponents(0)",
                                      "BrowserUpdateButtons", "ReloadEffectsForChangeLang", "ShowTemplates"};
        // The exact list also fixes the order: the status bar and the music page first, then the
        // browser buttons, the effects and the templates.
        EXPECT_EQ(rec.calls, expected);
        EXPECT_EQ(form.ActionsOpenGL->mUpdateSlides, 1) << "the slides are drawn again in the new language";
        // Sub-item offsets: French and Italian further left; transitions 3 more.
        EXPECT_EQ(form.CategoriesEffects->SubItemOffsetCaption, -9);
        EXPECT_EQ(form.CategoriesEffects->SubItemOffsetIcon, -11);
        EXPECT_EQ(form.CategorysTransitions->SubItemOffsetCaption, -6);
        EXPECT_EQ(form.CategorysTransitions->SubItemOffsetIcon, -8);
        EXPECT_EQ(form.PanelButtonEdit->property("Tag").toInt(), 0);
        EXPECT_EQ(form.ItemHelpSocial1->property("ImageIndex").toInt(), 72);
        EXPECT_FALSE(form.ItemHelpSocial2->isVisible());
        // The mode buttons fit their (upper-cased) captions, side by side.
        TImageButton* mode1 = form.ButtonModeTimeLine1;
        TImageButton* mode2 = form.ButtonModeTimeLine2;
        EXPECT_EQ(mode1->Text(), QStringLiteral("DIAPORAMA EN VIGNETTES"));
        EXPECT_GT(mode1->width(), englishWidth);
        EXPECT_EQ(mode1->width(), mode1->NormalImage().width());
        // The width is made up of 24 pixels before the text, the text itself in the button's font,
        // and 8 after it. The picture drawn for the button has the same width, so it is neither
        // stretched nor cut.
        EXPECT_EQ(mode1->width(), 24 + QFontMetrics(mode1->font()).horizontalAdvance(mode1->Text()) + 8);
        EXPECT_EQ(mode2->x(), mode1->x() + mode1->width());
        // Undo and redo follow them; the timeline scrolls no further left than their right edge.
        EXPECT_EQ(form.ButtonTimeLineUndo->x(), mode2->x() + mode2->width());
        // In Qt the right edge of a rectangle is x + width - 1, so adding 1 gives the first free
        // column. The expression for the undo button above, x plus width, names the same kind of
        // place.
        EXPECT_EQ(form.ButtonTimeLineRedo->x(), form.ButtonTimeLineUndo->geometry().right() + 1);
        EXPECT_EQ(form.TimeLine->ScrollMinMarginsLeft, form.ButtonTimeLineRedo->geometry().right() + 1);
        form.ActionsLocalization->SetLanguage(0, true);
        // The English file has no entry for this caption, so the built-in text returns and with it
        // the width measured at the start. The French text must not be left over.
        EXPECT_EQ(mode1->Text(), QStringLiteral("СЛАЙДЫ"));
        EXPECT_EQ(mode1->width(), englishWidth);
        EXPECT_EQ(form.CategoriesEffects->SubItemOffsetCaption, -3);
        EXPECT_EQ(form.CategoriesEffects->SubItemOffsetIcon, -8);
        EXPECT_EQ(form.CategorysTransitions->SubItemOffsetCaption, 0);
        EXPECT_EQ(form.CategorysTransitions->SubItemOffsetIcon, -5);
    }
    SetProgramFolder(wctest::programDir());
    // The program folder has language files: the next test starts without one.
    UnloadLanguage();
    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) reg.DeleteValue(QStringLiteral("Language"));
}

TEST(Localization, FiltersBecomeQtNameFilters) {
    // The second argument fills the place of %s in the filter's captions. No %s may be left in the
    // result.
    const QString video =
        TActionsLocalization::VideoFilter(QStringLiteral("Все форматы видео"), QStringLiteral("-видео"));
    EXPECT_FALSE(video.contains(QStringLiteral("%s")));
    const QStringList filters = QtNameFilters(video);
    ASSERT_EQ(filters.size(), 17);
    // Starts at 1 because the first filter is the one that joins the formats; its caption is the
    // first argument, and it is checked by itself below.
    for (int i = 1; i < filters.size(); ++i)
        EXPECT_TRUE(filters[i].contains(QStringLiteral("-видео"))) << filters[i].toStdString();
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Все форматы видео (*.3GP *.ASF")));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Файлы JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Файлы PNG (*.png)|*.png")),
              (QStringList{"Файлы JPEG (*.jpg *.jpeg)", "Файлы PNG (*.png)"}));
    // Three rules in one line: the patterns after the bar win over those in the caption, the empty
    // pattern behind the trailing semicolon is dropped, and a last caption without patterns of its
    // own gives no filter.
    EXPECT_EQ(QtNameFilters(QStringLiteral("AVI (*.avi)|*.AVI;|Broken")), QStringList{"AVI (*.AVI)"});
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

namespace {

// A project file whose first slide carries the picture (when given) as its
// embedded "Preview".
void writeProject(const QString& fileName, const QImage& preview) {
    // Builds the least that the preview reader needs: a Project element with Slides, and one Slide
    // below it. With a null picture the slide is written without a Preview stream, which is the
    // case of a project that has none.
    TProjectFile file;
    file.SetFileName(fileName);
    file.OpenFile(false);
    TElementDocXML* root = file.AddElementXML(QStringLiteral("Project"));
    TElementDocXML* slides = file.AddElementXML(QStringLiteral("Slides"), root);
    TElementDocXML* slide = file.AddElementXML(QStringLiteral("Slide"), slides);
    if (!preview.isNull()) {
        // The picture is encoded as PNG in memory and stored as a stream belonging to the slide.
        // The buffer is opened for reading as well because WriteStream has to read it back.
        QBuffer png;
        png.open(QIODevice::ReadWrite);
        preview.save(&png, "PNG");
        file.WriteStream(slide, QStringLiteral("Preview"), &png);
    }
    // The element tree is written out before the file is closed; the streams were handed over
    // earlier.
    file.FlushXML();
    file.CloseFile();
}

} // namespace

TEST(StartScreen, RoutinesBeforeTheScreenExistDoNothing) {
    // A condition for the test to mean anything: the tests before it must have freed the start
    // screen. The calls that follow then meet a null pointer and must simply return.
    ASSERT_EQ(FormStart, nullptr);
    HideStartFrame();
    ShowStartFrame();
    UpdateStartFrameRecentFiles();
    EXPECT_FALSE(IsStartFrameVisible());
}

TEST(StartScreen, RecentProjects) {
    wctest::TempDir dir;
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString first = dir.file("Holiday.qvxp");
    // Its file is not written until the end of the test, so while the buttons are filled it plays
    // the part of a project that was deleted.
    const QString deleted = dir.file("Deleted.qvxp");
    const QString longName = dir.file("A very long project name that cannot fit on the button.qvxp");
    writeProject(first, red);
    writeProject(longName, QImage());
    // The position in this list is the position of the button: 0 has a preview, 1 has no file, 2
    // has a long name and no preview. Buttons 3 and 4 have no entry at all.
    StartFrameRecentProjects() = {first, deleted, longName};
    CreateStartFrame(nullptr);
    TFormStart* form = FormStart;
    ASSERT_NE(form, nullptr);
    QToolButton** b = form->ButtonRecentProject;
    EXPECT_EQ(b[0]->text(), QStringLiteral("Holiday"));
    EXPECT_TRUE(b[0]->isEnabled());
    EXPECT_TRUE(b[0]->toolTip().isEmpty());
    EXPECT_TRUE(b[0]->property("wcPreview").toBool()) << "the first slide's preview";
    // A missing file and a missing entry look the same: the word for empty, on a disabled button.
    // The missing project keeps its slot, so the long name stays on button 2 and does not move up.
    for (int i : {1, 3, 4}) {
        EXPECT_EQ(b[i]->text(), QStringLiteral("Пусто")) << i;
        EXPECT_FALSE(b[i]->isEnabled()) << i;
    }
    // The character is the single ellipsis sign, not three dots. A shortened name gets a tooltip
    // with the full path without the extension; the short name on button 0 fitted and has no
    // tooltip.
    EXPECT_TRUE(b[2]->text().endsWith(QChar(0x2026))) << b[2]->text().toStdString();
    EXPECT_EQ(b[2]->toolTip(), dir.file("A very long project name that cannot fit on the button"));
    EXPECT_FALSE(b[2]->property("wcPreview").toBool()) << "no Preview stream: the default picture";
    // The preview picture itself.
    EXPECT_EQ(ProjectPreviewPicture(first).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(ProjectPreviewPicture(longName).isNull());
    // The file now exists but cannot be read as a project. The reader has to answer with a null
    // picture and not let an error out.
    ASSERT_TRUE(wctest::writeFileBytes(deleted, "not a container"));
    EXPECT_TRUE(ProjectPreviewPicture(deleted).isNull());
    FreeStartFrame();
    // The list is global, so it is emptied for the tests that follow, just as the screen itself is
    // freed.
    StartFrameRecentProjects().clear();
    EXPECT_EQ(FormStart, nullptr);
}

// The start screen as the host window docks it: the logo and the three big
// buttons carry their pictures; a click on the logo opens the site from the
// settings, and nothing without one; a recent project opens through the host
// window's own command, which pauses the preview first.
TEST(StartScreen, LogoButtonsAndRecentProjectsAsClicked) {
    LayoutValues values;
    StandInRecorder rec;
    wctest::TempDir dir;
    const QString project = dir.file("Holiday.qvxp");
    writeProject(project, QImage());
    TMainForm form;
    form.FormShow();
    ASSERT_TRUE(IsStartFrameVisible());
    EXPECT_FALSE(FormStart->ImageStart->pixmap().isNull());
    EXPECT_GT(FormStart->ImageStart->pixmap().width(), 200);
    for (TVeyCommandButton* b :
         {FormStart->ButtonWizard, FormStart->ButtonNewProject, FormStart->ButtonOpenProject})
        EXPECT_FALSE(b->icon().isNull()) << qPrintable(b->objectName());
    EXPECT_EQ(FormStart->ButtonWizard->iconSize(), QSize(76, 38));
    EXPECT_EQ(FormStart->ButtonNewProject->iconSize(), QSize(50, 50));

    {
        // Notes the addresses that would be opened instead of starting a browser. The block limits
        // it to the logo checks.
        wctest::OwnLinksOpened links;
        links.SetSite(QString());
        QTest::mouseClick(FormStart->ImageStart, Qt::LeftButton);
        EXPECT_TRUE(links.Opened.isEmpty()) << "no site address: nothing opens";
        links.SetSite(QStringLiteral("http://127.0.0.1:9/"));
        QTest::mouseClick(FormStart->ImageStart, Qt::LeftButton);
        EXPECT_EQ(links.Opened, QStringList{QStringLiteral("http://127.0.0.1:9/")});
    }

    // The project is the one open: the command then loads nothing.
    form.ActionsProject->RecentProjects = {project};
    form.ActionsProject->ProjectFile = project;
    // Brings both places up to date: the items of the host window's menu and the buttons of the
    // start screen, which are compared below by using slot 0 of each.
    form.ActionsProject->UpdateRecentProjects();
    int commands = 0;
    // A second receiver next to the real one. It counts that the click went through the menu item,
    // while the item's own work still runs.
    QObject::connect(form.ActionsProject->ItemRecentProject[0], &QAction::triggered,
                     [&commands] { ++commands; });
    QToolButton* recent = FormStart->ButtonRecentProject[0];
    ASSERT_TRUE(recent->isEnabled());
    QTest::mouseClick(recent, Qt::LeftButton);
    EXPECT_EQ(commands, 1);
}

// The three big buttons run the host window's own items when clicked or
// pressed with Space; an empty recent slot and a right click on the logo do
// nothing.
TEST(StartScreen, BigButtonsRunTheHostItemsAndEmptySlotsNothing) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    form.FormShow();
    ASSERT_TRUE(IsStartFrameVisible());
    QStringList ran;
    const std::pair<QAction*, QString> items[] = {{form.ItemNewProject, QStringLiteral("new")},
                                                  {form.ItemOpenProject, QStringLiteral("open")},
                                                  {form.ItemWizardProject, QStringLiteral("wizard")}};
    for (const auto& [item, name] : items) {
        ASSERT_NE(item, nullptr) << qPrintable(name);
        // Dropping the receivers does not stop trigger() from working, so the buttons can still be
        // seen to reach the right items through the receiver added next.
        item->disconnect(); // the commands themselves open dialogs; here only that they are asked
        QObject::connect(item, &QAction::triggered, [&ran, name] { ran << name; });
    }
    QTest::mouseClick(FormStart->ButtonNewProject, Qt::LeftButton);
    QTest::mouseClick(FormStart->ButtonOpenProject, Qt::LeftButton);
    QTest::mouseClick(FormStart->ButtonWizard, Qt::LeftButton);
    EXPECT_EQ(ran, QStringList({"new", "open", "wizard"}));
    // The keyboard has to take the same path as the mouse; the list grows by one entry, again the
    // open command.
    QTest::keyClick(FormStart->ButtonOpenProject, Qt::Key_Space);
    EXPECT_EQ(ran.size(), 4);
    EXPECT_EQ(ran.back(), QStringLiteral("open"));

    wctest::OwnLinksOpened links;
    links.SetSite(QStringLiteral("http://127.0.0.1:9/"));
    QTest::mouseClick(FormStart->ImageStart, Qt::RightButton);
    EXPECT_TRUE(links.Opened.isEmpty()) << "only the left button opens the site";

    // Emptied and passed on, so that slot 0 is sure to be an empty one whatever was stored before.
    form.ActionsProject->RecentProjects.clear();
    form.ActionsProject->UpdateRecentProjects();
    UpdateStartFrameRecentFiles();
    QToolButton* empty = FormStart->ButtonRecentProject[0];
    ASSERT_FALSE(empty->isEnabled());
    int recentRuns = 0;
    QObject::connect(form.ActionsProject->ItemRecentProject[0], &QAction::triggered,
                     [&recentRuns] { ++recentRuns; });
    // A disabled button takes no clicks. The double click is tried as well because it sends a
    // press of its own kind, and neither may reach the menu item or one of the three big commands.
    QTest::mouseClick(empty, Qt::LeftButton);
    QTest::mouseDClick(empty, Qt::LeftButton);
    EXPECT_EQ(recentRuns, 0);
    EXPECT_EQ(ran.size(), 4);
}

// The start screen as shown, at the window's least and usual size, in English
// and German: its pictures drawn, its texts in the language, the panel whole
// within the window.
TEST(StartScreen, ScreenshotsInEnglishAndGerman) {
    LayoutValues values;
    StandInRecorder rec;
    for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        // Declared before the window, so the texts are made in this language, and kept until the
        // window of this round is destroyed.
        wctest::LanguageScope scope(language);
        TMainForm form;
        form.FormShow();
        ASSERT_TRUE(IsStartFrameVisible());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        for (const QSize& size : {form.minimumSize(), QSize(1000, 740)}) {
            form.resize(size);
            QWidget* panel = FormStart->PanelClient;
            // Worked out anew at each call, because the panel moves and grows while the window
            // takes on its new size.
            const auto inForm = [&] { return QRect(panel->mapTo(&form, QPoint(0, 0)), panel->size()); };
            // Waits until the window and the picture both have the wanted size and the panel's
            // area shows more than 12 colours. A panel that is still blank would show just a few,
            // so this keeps a half-drawn window from being judged.
            const QImage shot = wctest::grabWhen(form, [&](const QImage& S) {
                return form.size() == size && S.size() == size &&
                       wctest::distinctColours(S, inForm(), 3) > 12;
            });
            const QString where = QStringLiteral("StartScreen-%1-%2x%3")
                                      .arg(QLatin1String(tag))
                                      .arg(size.width())
                                      .arg(size.height());
            // Saved before the checks, so the picture is there to look at when one of them fails.
            wctest::saveScreenshot(shot, where);
            EXPECT_TRUE(form.rect().contains(inForm())) << qPrintable(where);
            for (QWidget* w : {static_cast<QWidget*>(FormStart->LabelTitle),
                               static_cast<QWidget*>(FormStart->ButtonNewProject)}) {
                // A label and a push button have no common base with a text() function, so the
                // text is fetched by way of the type that the cast finds.
                const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                              : qobject_cast<QPushButton*>(w)->text();
                wctest::expectShownInLanguage(text);
            }
        }
    }
}
