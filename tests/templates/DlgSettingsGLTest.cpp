// The project settings dialog over a real scene whose context 0 renders on
// headless EGL: lengths and their question, the default background carried
// into the slides that followed it, the curve of new layers, proportions,
// quality, right-to-left text, the watermark, and the transitions page. The
// questions it asks are answered as they show; settings live in the suite's
// own home and the stored answers are removed before each test.
#include "../document/HistoryFakes.h"
#include "../engine/render/SceneThreadFixture.h"
#include "ActionsHistorySlideShow.h"
#include "BackgroundChooser.h"
#include "BackgroundData.h"
#include "DlgGallery.h"
#include "DlgGalleryVideoBackground.h"
#include "DlgSettings.h"
#include "DlgWatermarkSettings.h"
#include "GR32_RynText.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "LoadThread.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SourceDataUtils.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"
#include "Waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <tuple>

#include <gtest/gtest.h>

using namespace wctest;

namespace {

// Answers the windows the dialog opens as each one shows: the handler gets
// the window and closes it; every shown window's name is kept in order.
class TAnswers : public QObject {
public:
    // The filter sits on the application object, so it sees the Show event of a dialog however
    // deep in the saving code it was created, and the tests need no pointer to it beforehand.
    TAnswers() { qApp->installEventFilter(this); }
    ~TAnswers() override { qApp->removeEventFilter(this); }
    // Looked up when the timer fires, so a test may replace it between two clicks. While it is
    // empty, each caught window is simply rejected.
    std::function<void(QDialog*)> Handler;
    QStringList Shown;
    // Set to false when a test shows a dialog itself and wants it neither recorded nor closed.
    bool Enabled = true;

protected:
    // Always returns false, so the event still reaches the dialog and it shows normally; the
    // filter only watches.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* dialog = qobject_cast<QDialog*>(Watched);
        // The isWindow() test leaves out dialogs embedded as child widgets, and the cast leaves
        // out the settings dialog, which would otherwise be closed as soon as a test shows it.
        if (Enabled && Event->type() == QEvent::Show && dialog && dialog->isWindow() &&
            !qobject_cast<TFormSettings*>(dialog)) {
            Shown << (qobject_cast<TMessageForm*>(dialog) ? QStringLiteral("MessageBox")
                                                          : dialog->objectName());
            QPointer<QDialog> target(dialog);
            // The Show event arrives while the dialog is still being shown, before its modal loop
            // runs. A zero timer puts the answer off until that loop takes events, where closing
            // the window ends it properly. The QPointer turns null if the dialog is deleted in the
            // meantime.
            QTimer::singleShot(0, this, [this, target] {
                if (!target) return;
                if (Handler) Handler(target);
                // The handler usually closes the window itself. If it did not, for example because
                // its button was not found, rejecting here keeps a modal loop from blocking the
                // test forever.
                if (target && target->isVisible()) target->reject();
            });
        }
        return false;
    }
};

// Finds the button by object name. A failed ASSERT returns from this helper only, so the caller
// goes on; inside an answer handler the window is then still visible and TAnswers rejects it.
void click(QDialog* Dialog, const char* Button) {
    auto* b = Dialog->findChild<QPushButton*>(QLatin1String(Button));
    ASSERT_TRUE(b) << Button;
    b->click();
}

// Adds to the fake host what the dialog asks of the main window: the render thread, the undo
// history and the modified flag. Update requests are only written to Calls, in order, so a test
// can check both that they came and which came first.
class TSettingsHost : public historytest::TFakeHost {
public:
    TRenderThread* Thread = nullptr;
    THistorySlideShowManager History;
    bool Modified = false;

    TRenderThread* PreviewRenderThread() const override { return Thread; }
    // The interface hands out a mutable manager from a const method, while History is a plain
    // member and so const in here; the cast bridges the two.
    THistorySlideShowManager* HistoryManager() const override {
        return const_cast<THistorySlideShowManager*>(&History);
    }
    void UpdateTime() override { Calls << QStringLiteral("UpdateTime"); }
    void UpdatePreviewSlides(bool ShowDialog) override {
        // The flag is written into the text, so "UpdatePreviewSlides 0" stands for a request
        // without the progress dialog and can be found by one string comparison.
        Calls << QStringLiteral("UpdatePreviewSlides %1").arg(ShowDialog ? 1 : 0);
    }
    bool IsModified() const override { return Modified; }
    void SetIsModified(bool Value) override { Modified = Value; }
};

// These values outlive a test. An answer remembered by one test, such as kApplyTimeToAll, would
// keep the lengths question from showing in the next one that expects it.
void removeStoredValues() {
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    for (const char* name :
         {"ShowAfterSlideTime", "OpenGLMaxTextureType", "App_RLTextMode", "ShowFirstWatermark"})
        reg.DeleteValue(QLatin1String(name));
}

// Sets the single colour only; every other field stays as the default constructor leaves it. Two
// calls with the same argument therefore give equal backgrounds, which is how tests make slides
// that share one.
TBackgroundData colour(TColor Colour) {
    TBackgroundData data;
    data.SingleColor = Colour;
    return data;
}

class SettingsDialogGL : public ::testing::Test {
protected:
    void SetUp() override {
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        RegisterVeyLayerClasses();
        // Slides made before the render thread reads the context's limit.
        for (TTextureContainerGroup* group : TextureContainerGroups)
            group->mMaxTextureSize = 4096;
        removeStoredValues();
        // Quality and right-to-left mode are process-wide globals that a saved dialog changes, so
        // they are put to known values here and again in TearDown.
        MaxTextureType = 1;
        RightToLeftTextMode = false;
        host.Scene = SlideContainer.get();
        // The history works on the same container the tests read, so an Undo() shows directly in
        // lengths() and transitions().
        host.History.SetSlideShow(SlideContainer.get());
        host.History.SetOwnerForm(&host);
    }
    void TearDown() override {
        // The dialog goes first, while the render thread its host hands out still exists. The
        // render thread is closed next, and the loader that serves its textures last. Both
        // pointers may be null, since a test can fail before open() has made them.
        form.reset();
        if (thread) {
            EXPECT_TRUE(thread->Close());
        }
        if (loader) {
            loader->Close();
            loader->Terminate();
            loader->WaitFor();
        }
        RightToLeftTextMode = false;
        MaxTextureType = 1;
        // The gallery answers are global hooks, and the tests' lambdas capture their own locals by
        // reference. Left in place, they would point to dead variables when a later test opens a
        // gallery.
        GalleryAnswer() = nullptr;
        GalleryVideoBackgroundAnswer() = nullptr;
    }
    // Slides of 5 s with 2 s transitions, each with a background layer.
    void addSlides(const std::vector<TBackgroundData>& Backgrounds) {
        // Held over the whole loop and the time update, so nobody who takes the same lock sees
        // slides whose begin times are not yet worked out.
        std::lock_guard guard(SlideContainer->lock());
        for (const TBackgroundData& background : Backgrounds) {
            auto* slide = new TSlide();
            slide->mTimeLength = 5;
            slide->mAnimationLength = 2;
            SlideContainer->Add(slide, true);
            AddBackgroundLayer(slide, &background, SlideContainer.get());
        }
        // Needed once after the last Add: begin times depend on the lengths and transitions of the
        // slides before.
        SlideContainer->updateSlideTime();
    }
    // The preview's render thread on context 0 with one frame drawn, the
    // timeline's frames made, then the dialog.
    void open() {
        host.UpdateAttachSlides(true);
        // The decoding thread serves the picture backgrounds' textures.
        loader = std::make_unique<TLoadThread>(true);
        // Started ahead of the render thread, so that picture backgrounds can already be decoded
        // when the first frame is drawn.
        loader->Start();
        // 96 by 54 pixels keeps frames cheap and has the 16:9 shape that the slides start with.
        thread = startRenderThread(0, &sink, {0, 0, 0}, 96, 54);
        thread->Start();
        // Context creation happens on the other thread and may fail; the wait is bounded so that a
        // missing context fails the test instead of hanging it.
        ASSERT_TRUE(thread->waitUntilCreated(waitBoundMs()));
        thread->renderOneFrameAndWait();
        host.Thread = thread.get();
        form = std::make_unique<TFormSettings>(nullptr, &host);
    }
    // Gathers the lengths into a vector so that one comparison covers both their number and their
    // order. The tests use values such as 7 and 1.5, which binary floating point holds exactly, so
    // plain equality is enough.
    std::vector<double> lengths() const {
        std::vector<double> out;
        for (TSlide* s : *SlideContainer)
            out.push_back(s->mTimeLength);
        return out;
    }
    std::vector<double> transitions() const {
        std::vector<double> out;
        for (TSlide* s : *SlideContainer)
            out.push_back(s->mAnimationLength);
        return out;
    }
    // Leaves Edit the way a user would. The text goes in key by key, so the edit's own filtering
    // of characters applies, and the FocusOut event is sent by hand because the dialog need not be
    // shown or active. The correction has run by the time this returns.
    static void type(TLengthEdit* Edit, const QString& Text) {
        Edit->Edit()->clear();
        QTest::keyClicks(Edit->Edit(), Text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(Edit->Edit(), &out);
    }
    // Stands in for an earlier "remember" tick: it writes the value that the first lengths test
    // reads back after saving.
    static void storeAnswer(int Answer) {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.WriteInteger(QStringLiteral("ShowAfterSlideTime"), Answer);
    }

    // Members are destroyed in reverse order, so the dialog goes before the threads, the render
    // thread before the sink and host it was given, and the scene's globals last. Keep that order
    // when adding members.
    SceneGlobals globals;
    TestSink sink;
    TSettingsHost host;
    std::unique_ptr<TLoadThread> loader;
    std::unique_ptr<TRenderThread> thread;
    std::unique_ptr<TFormSettings> form;
    TAnswers answers;
};

// ---- lengths -------------------------------------------------------------------------------

TEST_F(SettingsDialogGL, NewSlideLengthForAllSlidesLeavesTheFirstItsTransitionShorterAndOneUndoRestores) {
    host.Settings.DefaultTimeLength = 5;
    addSlides({colour(0), colour(0), colour(0)});
    open();
    answers.Handler = [](QDialog* d) {
        auto* remember = d->findChild<QCheckBox*>(QStringLiteral("CheckBoxRemember"));
        ASSERT_TRUE(remember);
        // The box has to be ticked before the button, since clicking the button closes the
        // question.
        remember->setChecked(true);
        click(d, "ButtonAll");
    };
    form->EditTimeLength->SetValue(7);
    // The question is answered inside this click, in its nested event loop, so all results can be
    // read on the next line without waiting.
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(answers.Shown, QStringList{QStringLiteral("FormAfterSlideTime")});
    // With a new length of 7 and a transition of 2, the first slide stands at 7 - 2 = 5 and the
    // others at the full 7.
    EXPECT_EQ(lengths(), (std::vector<double>{5, 7, 7}));
    EXPECT_EQ(transitions(), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(host.Settings.DefaultTimeLength, 7.0f);
    EXPECT_TRUE(host.Modified);
    // The slides' begin times follow the new lengths.
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(2)->mBeginTime - SlideContainer->GetItems(1)->mBeginTime,
                     7 - 2);
    // "Запомнить выбор" kept the answer.
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("ShowAfterSlideTime")), kApplyTimeToAll);

    // The whole change is one undo step.
    host.History.Undo();
    EXPECT_EQ(lengths(), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(host.Settings.DefaultTimeLength, 5.0f);
}

// A stored answer of "all" applies an only changed transition without asking
// and keeps every slide length; a stored value the question never gives (a
// cancel) asks again rather than refusing every save.
TEST_F(SettingsDialogGL, StoredAnswerAppliesAOnlyChangedTransitionAndAnUnknownOneAsks) {
    addSlides({colour(0), colour(0)});
    open();
    // Set for both cases on purpose: if the first one asked after all, the save would still go
    // through and the failure would show up as an unexpected name in Shown.
    answers.Handler = [](QDialog* d) { click(d, "ButtonAll"); };
    const struct {
        int stored;
        double transition;
        QStringList asked;
    } cases[] = {{kApplyTimeToAll, 1, {}},
                 {kApplyTimeCancelled, 1.5, {QStringLiteral("FormAfterSlideTime")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeAnswer(c.stored);
        answers.Shown.clear();
        // A fresh dialog for each case, made after the answer is stored, so nothing carries over
        // from the previous save.
        form = std::make_unique<TFormSettings>(nullptr, &host);
        form->EditAnimationLength->SetValue(c.transition);
        QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(answers.Shown, c.asked);
        // Only the transition was edited, so "all" must leave the 5-second slides alone, even
        // though the dialog's own slide length is a different number.
        EXPECT_EQ(lengths(), (std::vector<double>{5, 5}));
        EXPECT_EQ(transitions(), (std::vector<double>{c.transition, c.transition}));
        EXPECT_EQ(host.Settings.DefaultAnimationLength, float(c.transition));
    }
}

// Whether the question comes up depends on the frames of the timeline, not on the slide container:
// the container holds its one slide in both cases, and only host.Frames differs.
TEST_F(SettingsDialogGL, OnlyNewSlidesOrAnEmptyTimelineKeepTheSlidesAsTheyAre) {
    struct Case {
        const char* name;
        bool frames; // the timeline shows the slides
        QStringList asked;
    };
    addSlides({colour(0)});
    open();
    for (const Case& c : {Case{"answer only new", true, {QStringLiteral("FormAfterSlideTime")}},
                          Case{"empty timeline", false, {}}}) {
        SCOPED_TRACE(c.name);
        // Puts the default length back to 7. Without it the second case would find 9 already
        // stored and have no change to save.
        host.Settings.Clear();
        answers.Shown.clear();
        answers.Handler = [](QDialog* d) { click(d, "ButtonNew"); };
        if (c.frames)
            host.UpdateAttachSlides(true);
        else
            host.Frames.clear();
        form = std::make_unique<TFormSettings>(nullptr, &host);
        form->EditTimeLength->SetValue(9);
        QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
        EXPECT_EQ(answers.Shown, c.asked);
        EXPECT_EQ(lengths(), (std::vector<double>{5}));
        EXPECT_EQ(host.Settings.DefaultTimeLength, 9.0f);
    }
}

TEST_F(SettingsDialogGL, CancelledQuestionKeepsTheDialogOpenWithItsEditsAndAppliesNothing) {
    addSlides({colour(0), colour(0)});
    open();
    // Shown for real, because the test has to tell a dialog that stayed open from one that closed.
    form->show();
    answers.Handler = [](QDialog* d) { d->reject(); };
    form->EditTimeLength->SetValue(9);
    // Two edits that have nothing to do with the question. They show that cancelling it holds back
    // the whole save and not just the lengths.
    form->EditTimeKeyFrame->SetValue(50);
    form->ComboBoxQuality->setCurrentIndex(2);
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(answers.Shown, QStringList{QStringLiteral("FormAfterSlideTime")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(form->EditTimeLength->Value(), 9);
    EXPECT_EQ(form->EditTimeKeyFrame->Value(), 50);
    EXPECT_EQ(form->ComboBoxQuality->currentIndex(), 2);
    // 7, 80 and 1 are the values from before the edits to 9, 50 and 2: the settings keep the old
    // ones while the controls keep the new.
    EXPECT_EQ(host.Settings.DefaultTimeLength, 7.0f);
    EXPECT_EQ(host.Settings.DefaultSecondKeyFrame, 80);
    EXPECT_EQ(MaxTextureType.load(), 1);
    EXPECT_EQ(lengths(), (std::vector<double>{5, 5}));
    EXPECT_FALSE(host.History.IsLocked()) << "the undo manager is unlocked";
}

// The rule is slide >= 2 * transition. The field being left keeps what was typed and the other one
// gives way: downwards when the slide is too short, upwards when the transition is too long.
TEST_F(SettingsDialogGL, LeavingALengthEditKeepsTheSlideTwiceItsTransition) {
    open();
    // The separator depends on the language, so the test asks for it rather than assuming a dot.
    const QChar sep = TsBaseSpinEdit::DecimalSeparator();
    // Slide 3 with transition 2: the transition becomes 1.5.
    type(form->EditTimeLength, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(form->EditAnimationLength->Value(), 1.5);
    // Transition 4 with slide 7: the slide becomes 8.
    form->EditTimeLength->SetValue(7);
    type(form->EditAnimationLength, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(form->EditTimeLength->Value(), 8);
    // Only digits and the separator reach the edit.
    type(form->EditTimeLength, QStringLiteral("1a2+-") + sep + QStringLiteral("5"));
    // The letter and the signs drop out, leaving 12.5. The transition is 4 at this point and 12.5
    // >= 8, so nothing else is adapted.
    EXPECT_DOUBLE_EQ(form->EditTimeLength->Value(), 12.5);
    // An empty edit takes the project's current length.
    host.Settings.DefaultAnimationLength = 3;
    type(form->EditAnimationLength, QString());
    EXPECT_DOUBLE_EQ(form->EditAnimationLength->Value(), 3);
}

// A length typed and left at once, as a user does: by Enter (the default
// button saves) in German with its comma, and by a click on "Save" in
// English; each keeps the slide twice its transition.
TEST_F(SettingsDialogGL, ALengthTypedAndSavedAtOnceIsKeptInEnglishAndGerman) {
    // Language 2 is German and 0 is English. 7.5 leaves the standard transition of 2 alone because
    // 7.5 >= 4, while 3 forces it down to 3 / 2 = 1.5.
    open();
    const struct {
        int language;
        const char* typed;
        bool byEnter;
        float slide, transition;
    } cases[] = {{2, "7,5", true, 7.5f, 2.0f}, {0, "3", false, 3.0f, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Built before the dialog and kept for the whole case, so the dialog is created and its
        // text is read under the same language, with the same decimal separator.
        LanguageScope scope(c.language);
        host.Settings.Clear();
        // With no frames in the timeline the lengths question does not come up, so the save
        // finishes at once.
        host.Frames.clear();
        form = std::make_unique<TFormSettings>(nullptr, &host);
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        // Activation and focus arrive asynchronously from the window system. Typing before they
        // settle would test an edit that never had the focus and so could not lose it.
        ASSERT_TRUE(waitFor([&] { return form->isActiveWindow(); }));
        QLineEdit* edit = form->EditTimeLength->Edit();
        edit->setFocus();
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        // The typed text must replace the length shown, not be added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Enter does not move the focus out of a line edit by itself, so this way of saving checks
        // that the typed value is taken without the user first going to another control.
        if (c.byEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(host.Settings.DefaultTimeLength, c.slide);
        EXPECT_EQ(host.Settings.DefaultAnimationLength, c.transition);
    }
}

// ---- background ----------------------------------------------------------------------------

TEST_F(SettingsDialogGL, ColourToVideoSwitchesOnlyTheSlidesThatFollowedTheDefault) {
    TempDir dir;
    const QString clip = dir.file(QStringLiteral("Sea.mp4"));
    // Makes a one-second plain blue clip of 64 by 36 pixels, so the test needs no video file of
    // its own.
    ASSERT_TRUE(makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=blue:s=64x36:d=1"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p")},
                               clip));
    // The middle slide gets a colour of its own, while the outer two have the default one. Only
    // this difference decides which slides switch to video.
    TBackgroundData own = colour(0x0000FF);
    addSlides({colour(0), own, colour(0)});
    open();
    int galleries = 0;
    // Takes the place of the gallery window: it sets the chosen file and returns 1 for accepted.
    // The counter shows that a click on the radio button opens the gallery exactly once.
    GalleryVideoBackgroundAnswer() = [&](TFormGalleryVideoBackground& g) {
        ++galleries;
        g.GalleryFile = clip;
        return 1;
    };
    form->Background->Radio[TBackgroundChooser::kVideo]->click();
    EXPECT_EQ(galleries, 1);
    EXPECT_TRUE(form->Background->Radio[TBackgroundChooser::kVideo]->isChecked());
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);

    for (int i : {0, 2}) {
        TVeyLayerVideoBackground* video = GetVideoBackgroundLayer(SlideContainer->GetItems(i));
        ASSERT_TRUE(video) << i;
        EXPECT_EQ(video->VideoFileName, clip);
        // The video layer has to replace the still background; a slide with both would be wrong
        // even though the video is found.
        EXPECT_EQ(GetStaticBackgroundLayer(SlideContainer->GetItems(i)), nullptr);
        EXPECT_TRUE(SlideContainer->GetItems(i)->Modified);
    }
    TVeyLayerBackground* kept = GetStaticBackgroundLayer(SlideContainer->GetItems(1));
    ASSERT_TRUE(kept);
    // Compared by content, because the layer holds data of its own and not the test's object.
    EXPECT_TRUE(kept->BackgroundData->EqualsData(&own));
    EXPECT_TRUE(host.Settings.DefaultBackgroundIsVideo);
    EXPECT_EQ(host.Settings.DefaultBackgroundDataVideo, clip);
    // Context 0's references were given back around the change, and the
    // two changed slides get new previews without the progress dialog.
    const int released = int(host.Calls.indexOf(QStringLiteral("ReleaseShownPair")));
    // indexOf gives -1 for a call that was never made. Without this check the comparison below
    // would pass with TakeShownPair at 0 and no release at all.
    ASSERT_GE(released, 0);
    EXPECT_GT(host.Calls.indexOf(QStringLiteral("TakeShownPair")), released);
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("UpdatePreviewSlides 0")));
    // The render thread draws the changed show.
    thread->renderOneFrameAndWait();
}

TEST_F(SettingsDialogGL, TextureWithoutATextureOpensTheGalleryAndItsCancelKeepsThePreviousKind) {
    open();
    int galleries = 0;
    // Returning 0 stands for a cancelled gallery. The chooser must then go back to the kind that
    // was set before the click.
    GalleryAnswer() = [&](TFormGallery& g) {
        ++galleries;
        EXPECT_EQ(g.GalleryFolderName, QStringLiteral("Textures"));
        return 0;
    };
    form->Background->Radio[TBackgroundChooser::kTexture]->click();
    EXPECT_EQ(galleries, 1);
    EXPECT_TRUE(form->Background->Radio[TBackgroundChooser::kColor]->isChecked());
    EXPECT_FALSE(form->Background->Radio[TBackgroundChooser::kTexture]->isChecked());
    EXPECT_EQ(form->Background->Data.BackgroundType, btColor);
    // The dialog is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the button would appear together with its dialog.
    EXPECT_FALSE(form->Background->ButtonTexture->isVisibleTo(form.get()));
}

TEST_F(SettingsDialogGL, EveryChangeOnTheTransitionsPageChecksUseAnotherBackground) {
    open();
    TBackgroundChooser* trans = form->BackgroundTrans;
    EXPECT_EQ(trans->Radio[TBackgroundChooser::kVideo], nullptr) << "no video row there";
    // The changes run in this order on one chooser, and the last checks build on them: the radio
    // button leaves the gradient kind and the list leaves type 3 to be saved. The size bar moves
    // by one from its present value, since setting an equal value would send no signal.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"radio", [&] { trans->Radio[TBackgroundChooser::kGradient]->click(); }},
        {"list", [&] { trans->ComboBoxGradient->setCurrentIndex(3); }},
        {"size bar", [&] { trans->TrackBarTextureSize->setValue(trans->TrackBarTextureSize->value() + 1); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Cleared before every change, so that the tick found afterwards was made by this change
        // and not by an earlier one.
        form->CheckBoxBgTransEnabled->setChecked(false);
        change();
        EXPECT_TRUE(form->CheckBoxBgTransEnabled->isChecked());
    }
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_TRUE(host.Settings.BackgroundDataTransEnabled);
    EXPECT_EQ(host.Settings.DefaultBackgroundDataTrans->BackgroundType, btGradient);
    EXPECT_EQ(host.Settings.DefaultBackgroundDataTrans->GradientType, 3);
    // "Стандартные" there clears it and unchecks the box.
    form->SetPage(2);
    QTest::mouseClick(form->ButtonDefault, Qt::LeftButton);
    EXPECT_FALSE(form->CheckBoxBgTransEnabled->isChecked());
    EXPECT_EQ(trans->Data.BackgroundType, btColor);
}

// ---- curve ---------------------------------------------------------------------------------

TEST_F(SettingsDialogGL, NewDefaultCurveMovesOnlyTheLayersThatFollowedTheOldOne) {
    struct Case {
        const char* name;
        uint8_t oldDefault;
        int pick; // list index, -1: left as it opens
        uint8_t expectedDefault;
        uint8_t linearAfter, backInAfter;
    };
    addSlides({colour(0)});
    TSlide* slide = SlideContainer->GetItems(0);
    // The slide's background layer plays the layer that follows the default; the rectangle added
    // below plays the one with a curve of its own.
    TLayer* linear = GetBackgroundLayer(slide);
    ASSERT_TRUE(linear);
    auto backIn = std::make_unique<TVeyLayerRectangle>();
    // The plain pointer is taken before ownership moves to the slide, which keeps the layer alive
    // for the rest of the test.
    TLayer* back = backIn.get();
    slide->Add(std::move(backIn));
    open();
    // In the first case the default goes from linear to smooth: the linear layer follows and the
    // BackIn layer stays. In the second the default is a curve the list cannot show, so the list
    // opens at -1, and saving must keep the default and both layers instead of storing a curve for
    // "nothing selected".
    for (const Case& c :
         {Case{"linear to smooth", em_Linear, 1, em_SineInOut, em_SineInOut, em_BackIn},
          Case{"a default the list lacks, untouched", em_BackIn, -1, em_BackIn, em_Linear, em_BackIn}}) {
        SCOPED_TRACE(c.name);
        // Both layers are set again for every case, because the first one changes the linear
        // layer. The curve is kept in the layer's animation value and in each key frame value, so
        // all of them are set here and checked below.
        for (auto [layer, mode] : {std::pair{linear, em_Linear}, std::pair{back, em_BackIn}}) {
            layer->mKeyFrames.animation.mMode = mode;
            for (TAnimationValue& v : layer->mKeyFrames.KeyFrameValue)
                v.mMode = mode;
        }
        host.Settings.Clear();
        host.Settings.DefaultAnimationMode = c.oldDefault;
        form = std::make_unique<TFormSettings>(nullptr, &host);
        if (c.pick < 0)
            EXPECT_EQ(form->ComboBoxAnimation->currentIndex(), -1);
        else
            form->ComboBoxAnimation->setCurrentIndex(c.pick);
        form->EditTimeKeyFrame->SetValue(60); // saved with some other change
        QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
        EXPECT_EQ(host.Settings.DefaultAnimationMode, c.expectedDefault);
        EXPECT_EQ(linear->mKeyFrames.animation.mMode, c.linearAfter);
        for (const TAnimationValue& v : linear->mKeyFrames.KeyFrameValue)
            ASSERT_EQ(v.mMode, c.linearAfter);
        EXPECT_EQ(back->mKeyFrames.animation.mMode, c.backInAfter);
        for (const TAnimationValue& v : back->mKeyFrames.KeyFrameValue)
            ASSERT_EQ(v.mMode, c.backInAfter);
    }
}

// ---- proportions, quality, right-to-left text ----------------------------------------------

TEST_F(SettingsDialogGL, FourToThreeRemakesPictureBackgroundsForTheNewAspect) {
    TempDir dir;
    QImage wood(16, 16, QImage::Format_RGB32);
    wood.fill(QColor(120, 80, 40));
    const QString woodFile = dir.file(QStringLiteral("Wood.jpg"));
    ASSERT_TRUE(wood.save(woodFile));
    TBackgroundData texture;
    texture.BackgroundType = btTexture;
    texture.TextureFile = woodFile;
    addSlides({texture, colour(0)});
    open();
    // The layer is kept across the save and only its texture is expected to change, so the same
    // pointer serves for both paths.
    auto* layer = GetStaticBackgroundLayer(SlideContainer->GetItems(0));
    ASSERT_TRUE(layer);
    const QString before = TextureContainerGroups[0]->getPath(layer->mTextureId[0]);

    // The texture's path ends in the aspect ratio times 1024, rounded: 16 / 9 * 1024 = 1820.4
    // gives 1820. After the change, 4 / 3 * 1024 = 1365.3 gives 1365, so the path alone tells for
    // which proportions the picture was prepared.
    EXPECT_TRUE(before.endsWith(QString::number(qint64(std::nearbyint(16.0 / 9 * 1024)))))
        << before.toStdString();

    // The button's index is not the aspect type: button 1 chooses 4:3, which the container reports
    // as type 0.
    form->ButtonsAspect[1]->click();
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(SlideContainer->GetAspectType(), 0);
    EXPECT_EQ(host.RatioX, 4u);
    EXPECT_EQ(host.RatioY, 3u);
    // The texture id is read again from the layer, since the remade background may have been given
    // another one.
    const QString after = TextureContainerGroups[0]->getPath(layer->mTextureId[0]);
    EXPECT_TRUE(after.endsWith(QString::number(qint64(std::nearbyint(4.0 / 3 * 1024)))))
        << after.toStdString();
    EXPECT_TRUE(SlideContainer->GetItems(0)->Modified);
    // This slide has only a plain colour and no picture to remake, but its preview changes shape
    // too, so it must be marked as well.
    EXPECT_TRUE(SlideContainer->GetItems(1)->Modified);
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("UpdatePreviewSlides 0")));
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("UpdateProportions")));
    thread->renderOneFrameAndWait();
}

TEST_F(SettingsDialogGL, QualityIsStoredAndRightToLeftTextOnlyForThisRunWithOneMessage) {
    open();
    // The list opens at the running value, which SetUp made 1, so choosing 2 is a real change.
    EXPECT_EQ(form->ComboBoxQuality->currentIndex(), 1);
    form->ComboBoxQuality->setCurrentIndex(2);
    form->CheckBoxRigthLeftText->setChecked(true);
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(MaxTextureType.load(), 2);
    EXPECT_TRUE(RightToLeftTextMode);
    // No handler is set here, so the message is rejected as it shows; the save goes through all
    // the same.
    EXPECT_EQ(answers.Shown, QStringList{QStringLiteral("MessageBox")});
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("OpenGLMaxTextureType")), 2);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("App_RLTextMode")));
    // Saved again unchanged: no second message.
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(answers.Shown.size(), 1);
}

// ---- watermark -----------------------------------------------------------------------------

TEST_F(SettingsDialogGL, ALogoIsSavedWithTheNoteOnceAndStandardAsksBeforeClearing) {
    TempDir dir;
    QImage logo(32, 16, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30));
    const QString logoFile = dir.file(QStringLiteral("Logo.png"));
    ASSERT_TRUE(logo.save(logoFile));
    open();
    // The editor is reached through a global pointer, and the dialog has placed it inside its own
    // logo page.
    ASSERT_EQ(FormWatermarkSettings->parentWidget(), form->PageLogo);
    ASSERT_TRUE(FormWatermarkSettings->AddImageFile(logoFile));
    // Only the expected note gets its button clicked. Another window would be rejected, and its
    // name would spoil the list checked below.
    answers.Handler = [](QDialog* d) {
        if (d->objectName() == QLatin1String("FormFirstWatermark")) click(d, "ButtonContinue");
    };
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_FALSE(host.Settings.WatermarkData.trimmed().isEmpty());
    EXPECT_EQ(answers.Shown, QStringList{QStringLiteral("FormFirstWatermark")});
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(answers.Shown.size(), 1) << "the note shows once";

    // "Стандартные" on the logo page asks; "No" keeps the logo, "Yes" clears.
    form->SetPage(1);
    // Counted before the question, so the "No" case can demand that every layer is still there.
    // "No" has to come first, because "Yes" empties the editor.
    const int layers = FormWatermarkSettings->Image32Watermark->Layers().Count();
    for (const auto& [answer, left] : {std::pair{"No", layers}, std::pair{"Yes", 0}}) {
        // The copy in the capture list is needed because a structured binding cannot be captured
        // by its bare name in every C++ standard.
        answers.Handler = [answer = answer](QDialog* d) { click(d, answer); };
        QTest::mouseClick(form->ButtonDefault, Qt::LeftButton);
        EXPECT_EQ(answers.Shown.last(), QStringLiteral("MessageBox"));
        EXPECT_EQ(FormWatermarkSettings->Image32Watermark->Layers().Count(), left) << answer;
    }
    form.reset();
    EXPECT_EQ(FormWatermarkSettings, nullptr) << "the editor goes with the dialog";
}

// ---- the window ----------------------------------------------------------------------------

TEST_F(SettingsDialogGL, StandardOnTheMainPageResetsItsControlsOnly) {
    // Set before the dialog is built, so it opens with 4 and with the transitions box ticked. The
    // 7 found after the reset then comes from the button and not from the opening state.
    host.Settings.DefaultTimeLength = 4;
    host.Settings.BackgroundDataTransEnabled = true;
    open();
    form->ComboBoxQuality->setCurrentIndex(0);
    form->CheckBoxRigthLeftText->setChecked(true);
    form->Background->Radio[TBackgroundChooser::kGradient]->click();
    QTest::mouseClick(form->ButtonDefault, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form->EditTimeLength->Value(), 7);
    EXPECT_DOUBLE_EQ(form->EditAnimationLength->Value(), 2);
    EXPECT_EQ(form->EditTimeKeyFrame->Value(), 80);
    EXPECT_EQ(form->ComboBoxQuality->currentIndex(), 1);
    EXPECT_EQ(form->ComboBoxAnimation->currentIndex(), 0);
    EXPECT_FALSE(form->CheckBoxRigthLeftText->isChecked());
    EXPECT_TRUE(form->Background->Radio[TBackgroundChooser::kColor]->isChecked());
    EXPECT_TRUE(form->CheckBoxBgTransEnabled->isChecked()) << "another page is left alone";
    EXPECT_EQ(host.Settings.DefaultTimeLength, 4.0f) << "nothing applied before saving";
}

// The texture row in English and German: the size bar with its caption
// under the button, whole at the dialog's least and usual size.
TEST_F(SettingsDialogGL, ScreenshotsOfTheTextureRowInEnglishAndGerman) {
    // The kind is set in the project before opening, so the texture row is already unfolded and no
    // gallery has to be answered.
    host.Settings.DefaultBackgroundData->BackgroundType = btTexture;
    host.Settings.DefaultBackgroundData->TextureFile = QStringLiteral("Textures/1.jpg");
    for (const auto& [language, code, caption] :
         {std::tuple{0, "en", "Size:"}, std::tuple{2, "de", "Größe:"}}) {
        wctest::LanguageScope scope(language);
        open();
        form->show();
        // Both sizes are read when the list is built, before the first resize, so "default" is the
        // size the dialog opened with.
        for (const auto& [name, size] :
             {std::pair{"minimum", form->minimumSize()}, std::pair{"default", form->size()}}) {
            SCOPED_TRACE(std::string(code) + " " + name);
            form->resize(size);
            QLabel* label = form->Background->LabelTextureSize;
            QWidget* bar = form->Background->TrackBarTextureSize;
            ASSERT_TRUE(wctest::waitFor([&] { return label->isVisible() && bar->width() > 0; }));
            EXPECT_EQ(label->text(), QString::fromUtf8(caption));
            // A label narrower than its size hint would cut off its caption, which is the risk
            // with the longer German text at the least size.
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_GE(bar->width(), 100) << "long enough to set a size";
            // Shot once the screen shows the dialog, its texture row above all,
            // as the dialog draws it at this size.
            const QRect row(
                form->Background->Row[TBackgroundChooser::kTexture]->mapTo(form.get(), QPoint(0, 0)),
                form->Background->Row[TBackgroundChooser::kTexture]->size());
            const auto drawn = [&](const QImage& Screen) {
                // The size is compared first: a picture taken before the resize reached the screen
                // has other dimensions and must not be compared point by point.
                return Screen.size() == form->size() && showsOwnDrawing(Screen, *form, row, row.topLeft()) &&
                       showsOwnDrawing(Screen, *form, form->rect(), QPoint(0, 0));
            };
            const QImage shot = grabWhen(*form, drawn);
            // The returned picture is put to the same test again, so one that never came to match
            // fails here and is not merely saved.
            EXPECT_TRUE(drawn(shot));
            saveScreenshot(
                shot,
                QStringLiteral("FormSettings-texture-%1-%2").arg(QLatin1String(code), QLatin1String(name)));
        }
        // Destroyed while this language is still in force; the next round builds its dialog under
        // its own.
        form.reset();
    }
}

TEST_F(SettingsDialogGL, ScreenshotsOfTheMainPageWithTheGradientRowOpen) {
    host.Settings.DefaultBackgroundData->BackgroundType = btGradient;
    // TColor keeps red in the lowest byte, the reverse of the usual RGB notation, so 0x0000FF has
    // to appear on screen as QColor(255, 0, 0).
    host.Settings.DefaultBackgroundData->GradientColor1 = 0x0000FF; // red
    host.Settings.DefaultBackgroundData->GradientColor2 = 0xFF0000; // blue
    open();
    form->show();
    for (const auto& [name, size] :
         {std::pair{"minimum", form->minimumSize()}, std::pair{"default", form->size()}}) {
        SCOPED_TRACE(name);
        form->resize(size);
        QPushButton* swatch1 = form->Background->SwatchGradient1;
        QPushButton* swatch2 = form->Background->SwatchGradient2;
        ASSERT_TRUE(swatch1->isVisibleTo(form.get()));
        EXPECT_FALSE(form->Background->SwatchColor->isVisibleTo(form.get()));
        // Worked out anew at each call, so the points follow the swatches when the dialog is
        // resized.
        auto centre = [&](QPushButton* b) { return b->mapTo(form.get(), b->rect().center()); };
        const QImage shot = grabWhen(*form, [&](const QImage& img) {
            return QColor(img.pixel(centre(swatch1))) == QColor(255, 0, 0) &&
                   QColor(img.pixel(centre(swatch2))) == QColor(0, 0, 255);
        });
        saveScreenshot(shot, QStringLiteral("FormSettings-main-%1").arg(QLatin1String(name)));
        EXPECT_EQ(QColor(shot.pixel(centre(swatch1))), QColor(255, 0, 0));
        EXPECT_EQ(QColor(shot.pixel(centre(swatch2))), QColor(0, 0, 255));
        EXPECT_EQ(form->Background->ComboBoxGradient->count(), 24);
    }
    // The other two pages at the default size: the docked watermark editor
    // and the transitions' chooser with its colour swatch.
    form->resize(form->minimumSize().width(), form->height());
    form->BackgroundTrans->Data.SingleColor = 0x00FF00; // green
    // Writing to Data does not touch the controls; this call carries the colour over to the swatch
    // that is photographed.
    form->BackgroundTrans->ToComponents();
    form->SetPage(2);
    QPushButton* transSwatch = form->BackgroundTrans->SwatchColor;
    auto transCentre = transSwatch->mapTo(form.get(), transSwatch->rect().center());
    const QImage trans = grabWhen(
        *form, [&](const QImage& img) { return QColor(img.pixel(transCentre)) == QColor(0, 255, 0); });
    saveScreenshot(trans, QStringLiteral("FormSettings-transitions"));
    EXPECT_EQ(QColor(trans.pixel(transCentre)), QColor(0, 255, 0));
    form->SetPage(1);
    ASSERT_TRUE(FormWatermarkSettings->isVisibleTo(form.get()));
    const QRect logoArea(FormWatermarkSettings->mapTo(form.get(), QPoint(0, 0)),
                         FormWatermarkSettings->size());
    // The editor counts as drawn once a point in its upper middle differs from the dialog's bottom
    // left corner, which shows the plain background.
    const QImage logo = grabWhen(*form, [&](const QImage& img) {
        return img.copy(logoArea).pixel(logoArea.width() / 2, logoArea.height() / 3) !=
               img.pixel(2, img.height() - 2);
    });
    saveScreenshot(logo, QStringLiteral("FormSettings-logo"));

    // The lengths question at its smallest and at its default size.
    form->hide();
    // The question is shown by the test itself here; the filter would otherwise record it and
    // reject it at the next turn of the event loop.
    answers.Enabled = false;
    TFormAfterSlideTime question;
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question, waitBoundMs()));
    for (const auto& [name, size] :
         {std::pair{"minimum", question.minimumSizeHint()}, std::pair{"default", question.sizeHint()}}) {
        SCOPED_TRACE(name);
        question.resize(size);
        // The size hint may be smaller than the minimum size, and Qt then keeps the minimum, so
        // the expected size is the larger of the two in each direction.
        ASSERT_TRUE(waitFor([&] { return question.size() == size.expandedTo(question.minimumSize()); }));
        const QRect button(question.ButtonAll->mapTo(&question, QPoint(0, 0)), question.ButtonAll->size());
        const QRect text(question.LabelText->mapTo(&question, QPoint(0, 0)), question.LabelText->size());
        // Drawn once the question's text shows dark letters.
        auto lettered = [&](const QImage& img) {
            // A corner in the window's own colour shows that the background has been painted.
            // Without this check an all-black picture would pass as dark letters.
            if (QColor(img.pixel(1, img.height() - 2)) != question.palette().window().color()) return false;
            const QImage part = img.copy(text);
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (qGray(part.pixel(x, y)) < 90) return true;
            return false;
        };
        const QImage shot = grabWhen(question, lettered);
        EXPECT_TRUE(lettered(shot));
        saveScreenshot(shot, QStringLiteral("FormAfterSlideTime-%1").arg(QLatin1String(name)));
        // Checked on the real picture: the button's rectangle must lie wholly inside it, at the
        // smallest size too.
        EXPECT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(button)) << "the buttons fit";
    }
}

// ---- the texture gallery's content ----------------------------------------------------------

// Each shipped texture repeats without a seam: the step from its last column
// to its first (and last row to first) is no larger than the steps inside it.
TEST(TextureGalleryContent, ShippedTexturesTileSeamlessly) {
    const QStringList files = QDir(ProgramFolder() + QStringLiteral("Textures"))
                                  .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    // With an empty or wrong folder the loop below would run zero times and the test would pass
    // without looking at a picture.
    ASSERT_GE(files.size(), 8);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = QImage(ProgramFolder() + QStringLiteral("Textures/") + name)
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        const int w = image.width(), h = image.height();
        // The mean difference in grey between two columns, taken row by row. Absolute values keep
        // lighter and darker places from cancelling each other out.
        auto columnStep = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < h; ++y)
                sum += std::abs(qGray(image.pixel(a, y)) - qGray(image.pixel(b, y)));
            return sum / h;
        };
        auto rowStep = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < w; ++x)
                sum += std::abs(qGray(image.pixel(x, a)) - qGray(image.pixel(x, b)));
            return sum / w;
        };
        // Becomes the largest step between neighbours in either direction, the measure of how
        // rough the picture is by nature. A coarse grain therefore allows a larger step at the
        // edge than a smooth surface does.
        double inside = 0;
        for (int i = 0; i + 1 < w; ++i)
            inside = std::max(inside, std::max(columnStep(i, i + 1), rowStep(i, i + 1)));
        // One grey level of slack: if the roughest inner step is 12, the step from the last column
        // back to the first may be at most 13.
        EXPECT_LE(columnStep(w - 1, 0), inside + 1);
        EXPECT_LE(rowStep(h - 1, 0), inside + 1);
    }
}

} // namespace
