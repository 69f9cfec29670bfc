// The storyboard controller's commands on the hidden host window: moving the
// selected slides to either end and shuffling (one undo record each, undone
// and redone), the two views' heights and margins, a drag of the time cursor
// reaching the position bar, ending drags, the status bar and the slide
// menus' states.
#include "ProjectTestSupport.h"

#include "ActionsHistorySlideShow.h"
#include "FormStart.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "PosBar.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "StoryBoardBlockV21.h"
#include "TimeLineBlock.h"
#include "VeyLabelTime.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <set>

using projecttest::pictureOf;
using projecttest::ProjectFixture;

namespace {

// Runs the storyboard controller's commands through a fixture's form and checks that slide order,
// undo records and view state agree. A typical case fills the show with addPictures, marks slides
// with select, runs a board() command and then reads order(), records() and expectFramesInStep().
// The order comes from the global SlideContainer, so the timeline's frames have to be compared
// separately. Commands that ask a question take the reply queued in answers beforehand and leave
// the prompt in asked. The two plain TEST cases work without the fixture: one builds its own forms
// to see what is read at start, the other calls only the menu state function.
class StoryBoardCommands : public ProjectFixture {
protected:
    // The show as the slides' picture names, "p0p1p2".
    QString order() const {
        // Joining the base names into one string lets a single comparison check both the number of
        // slides and their order. With three slides, moving the first to the end turns "p0p1p2"
        // into "p1p2p0".
        QString out;
        for (TSlide* slide : *SlideContainer)
            out += QFileInfo(pictureOf(slide)).completeBaseName();
        return out;
    }
    // Compared with a value taken just before the command, so the records that addPictures left
    // behind do not matter.
    int records() const { return form->ActionsProject->HistoryManager->HistoryIndex(); }
    QAction* item(const char* Name) const { return form->findChild<QAction*>(QLatin1String(Name)); }
    // The timeline hands out its views by a general type; the cast gives the tests the members of
    // the concrete view, such as LastHeight and StoreTimePosition.
    TTimeLineBlock& timeLineView() { return *dynamic_cast<TTimeLineBlock*>(timeLine().TimeLineBlock()); }
    TStoryBoardBlock& storyBoardView() { return *dynamic_cast<TStoryBoardBlock*>(timeLine().StoryBoard()); }
};

} // namespace

TEST_F(StoryBoardCommands, SelectedSlidesGoToEitherEndInTheirOrder) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop body run both commands, so they are held to exactly
        // the same rules.
        void (TActionsStoryBoard::*command)();
        QString after;
        int selected;
    } cases[] = {{"to the beginning", &TActionsStoryBoard::MoveSlideToBegin, "p1p3p0p2p4", 0},
                 {"to the end", &TActionsStoryBoard::MoveSlideToEnd, "p0p2p4p1p3", 4}};
    addPictures(5);
    const QString start = order();
    ASSERT_EQ(start, QStringLiteral("p0p1p2p3p4"));
    for (const Case& c : cases) {
        // The indexes count from the start order: 1 and 3 are p1 and p3. They keep their order
        // between themselves, giving p1p3 before p0p2p4 or behind it.
        select({1, 3});
        const int before = records();
        (board().*c.command)();
        EXPECT_EQ(order(), c.after) << c.name;
        expectFramesInStep();
        EXPECT_EQ(records(), before + 1) << c.name << ": one undo record";
        EXPECT_EQ(timeLine().FrameIndex(), c.selected) << c.name;
        // The storyboard view keeps its own last frame next to the timeline's FrameIndex; both
        // have to follow the moved slides, to 0 or to 4.
        EXPECT_EQ(storyBoardView().MouseFrameLast, c.selected) << c.name;
        EXPECT_TRUE(project().IsModified);
        project().Undo();
        EXPECT_EQ(order(), start) << c.name;
        expectFramesInStep();
        project().Redo();
        EXPECT_EQ(order(), c.after) << c.name;
        // The second undo brings back the start order for the next case, whose selection indexes
        // rely on it. That is why a failure here stops the test.
        project().Undo();
        ASSERT_EQ(order(), start) << c.name;
    }
    // Nothing selected: nothing moves and nothing is recorded.
    select({});
    // Taken after the loop, whose undos and redos have moved the history index.
    const int before = records();
    board().MoveSlideToBegin();
    board().MoveSlideToEnd();
    EXPECT_EQ(order(), start);
    EXPECT_EQ(records(), before);
}

TEST_F(StoryBoardCommands, ShuffleAsksSwapsTwoAndDrawsEveryPlace) {
    addPictures(1);
    board().RandomMoveSlides();
    EXPECT_TRUE(asked.isEmpty()) << "one slide: not even asked";

    // Adds to the picture already there, so the show now has two slides, the fewest that can be
    // shuffled.
    addPictures(1);
    answers = {IDNO};
    board().RandomMoveSlides();
    // The list holds exactly one prompt, which also proves that the call with one slide added
    // none.
    ASSERT_EQ(asked, QStringList{MSG_QUE_RANDOM_SLIDES});
    EXPECT_EQ(order(), QStringLiteral("p0p1")) << "No keeps the order";
    // Two slides have only one other order, so a shuffle that may leave the order as it is would
    // fail for some seeds. Each turn starts from the order the last one left, so the two orders
    // alternate.
    for (unsigned seed : {1u, 2u, 3u}) {
        board().RandomGenerator.seed(seed);
        const QString before = order();
        const int recordsBefore = records();
        answers = {IDYES};
        board().RandomMoveSlides();
        EXPECT_NE(order(), before) << "two slides always swap, seed " << seed;
        EXPECT_EQ(records(), recordsBefore + 1);
        expectFramesInStep();
    }

    // Three slides: over a run of seeds every order comes up, and the same
    // seed gives the same order.
    addPictures(1);
    std::set<QString> seen;
    // Three slides have 3! = 6 orders. The loop ends once all six have been seen and gives up
    // after 40 seeds, so a shuffle that can't reach one of them fails instead of running on.
    for (unsigned seed = 0; seed < 40 && seen.size() < 6; ++seed) {
        board().RandomGenerator.seed(seed);
        answers = {IDYES};
        board().RandomMoveSlides();
        seen.insert(order());
    }
    EXPECT_EQ(seen.size(), 6u);
    const QString start = order();
    board().RandomGenerator.seed(7);
    answers = {IDYES};
    board().RandomMoveSlides();
    const QString first = order();
    // The shuffle rearranges the order it finds, so the same seed can only be compared from the
    // same start. Without this undo the second run would begin from the first one's result.
    project().Undo();
    ASSERT_EQ(order(), start);
    board().RandomGenerator.seed(7);
    answers = {IDYES};
    board().RandomMoveSlides();
    EXPECT_EQ(order(), first);
    expectFramesInStep();
}

TEST_F(StoryBoardCommands, CompletedDragOfFramesOrdersTheSlides) {
    addPictures(3);
    const int before = records();
    timeLine().MoveFrame(0, 2, false);
    ASSERT_TRUE(timeLine().OnMoveFramesEnd);
    // No mouse drag runs here, so the handler for its end is called by hand. Frame 0 went to place
    // 2, and the slides must follow as p1p2p0 with a single record.
    timeLine().OnMoveFramesEnd(&timeLine(), 0, true);
    EXPECT_EQ(order(), QStringLiteral("p1p2p0"));
    expectFramesInStep();
    EXPECT_EQ(records(), before + 1);
    project().Undo();
    EXPECT_EQ(order(), QStringLiteral("p0p1p2"));
    expectFramesInStep();
}

TEST_F(StoryBoardCommands, ViewsKeepTheirHeights) {
    TImageButton* storyBoardButton = form->ButtonModeTimeLine1;
    TImageButton* timeLineButton = form->ButtonModeTimeLine2;
    // The timeline scrolls no further left than its undo and redo buttons after the mode buttons.
    const int leftMargin = timeLineButton->x() + timeLineButton->width() + form->ButtonTimeLineUndo->width() +
                           form->ButtonTimeLineRedo->width();
    // 226 is below the timeline view's least height of 230, so the height checked after the switch
    // can't be one left over from before.
    timeLine().resize(700, 226);

    // The last height starts at 230, or 260 on a screen taller than 768 pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the lower value holds. A screen 768 pixels high still gives 230, one of
    // 1080 gives 260.
    const int first = screen && screen->geometry().height() > 768 ? 260 : 230;
    board().SetMode(timeLineButton);
    EXPECT_EQ(timeLine().Mode(), TTimeLineV21::tlmTimeLine);
    EXPECT_EQ(timeLine().height(), first) << "the first time";
    EXPECT_EQ(timeLine().minimumHeight(), 230);
    EXPECT_EQ(timeLine().ScrollMinMarginsLeft, leftMargin);
    EXPECT_EQ(timeLine().ScrollMinMarginsRight, 92);
    // Switching the mode also lays out the window again: the status bar has to move with the
    // timeline's new lower edge.
    EXPECT_EQ(form->StatusBar->y(), timeLine().y() + timeLine().height() + 1);
    EXPECT_TRUE(timeLineButton->Down());
    EXPECT_FALSE(storyBoardButton->Down());
    EXPECT_EQ(timeLineButton->TextColorMove(), QColor(Qt::white));
    EXPECT_EQ(storyBoardButton->TextColorMove(), QColor(Qt::black));
    EXPECT_FALSE(form->SplitterTimeLine->isHidden());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below the
    // splitter, where the timeline begins without a gap.
    EXPECT_EQ(form->SplitterTimeLine->geometry().bottom() + 1, timeLine().y());

    timeLine().resize(700, 310); // the splitter dragged
    // Leaving the timeline view is the moment its height, 310, is remembered; the storyboard then
    // takes its own fixed 226.
    board().SetMode(storyBoardButton);
    EXPECT_EQ(timeLine().Mode(), TTimeLineV21::tlmStoryBoard);
    EXPECT_EQ(timeLine().height(), 226);
    EXPECT_EQ(timeLine().minimumHeight(), 226);
    EXPECT_EQ(timeLine().ScrollMinMarginsRight, 0);
    EXPECT_TRUE(form->SplitterTimeLine->isHidden());
    EXPECT_TRUE(storyBoardButton->Down());

    board().SetMode(timeLineButton);
    EXPECT_EQ(timeLine().height(), 310) << "the height it had when it was left";
    board().SetMode(storyBoardButton);
    // Set while the storyboard is shown, because leaving the timeline view would store that view's
    // real height over it. The switch back then finds 120 and has to raise it to 230.
    timeLineView().LastHeight = 120;
    board().SetMode(timeLineButton);
    EXPECT_EQ(timeLine().height(), 230) << "never below its least height";

    // The start screen hides the main panel and with it the view buttons.
    ShowStartFrame();
    EXPECT_TRUE(storyBoardButton->isHidden());
    EXPECT_TRUE(timeLineButton->isHidden());
    HideStartFrame();
    EXPECT_FALSE(storyBoardButton->isHidden());
    // The mode was last set to the timeline, so finding it unchanged shows that a null button is
    // not taken for the storyboard.
    board().SetMode(nullptr); // neither button: nothing
    EXPECT_EQ(timeLine().Mode(), TTimeLineV21::tlmTimeLine);
}

TEST(StoryBoardViews, StoredTimeLineModeAndHeightAreTakenAtStart) {
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    // The values have to be stored before the form is built, because its mode and height are
    // checked straight after construction with no further call.
    reg.WriteInteger(QStringLiteral("MainForm_TimeLine"), 1);
    reg.WriteInteger(QStringLiteral("MainForm_TimeLine_H2"), 280);
    {
        // The inner block ends this form before the values are deleted and the second form is
        // built, so the two never exist at once.
        TMainForm form;
        EXPECT_EQ(form.TimeLine->Mode(), TTimeLineV21::tlmTimeLine);
        EXPECT_EQ(form.TimeLine->height(), 280);
        EXPECT_EQ(form.TimeLine->ScrollMinMarginsRight, 92);
        EXPECT_TRUE(form.ButtonModeTimeLine2->Down());
    }
    reg.DeleteValue(QStringLiteral("MainForm_TimeLine"));
    reg.DeleteValue(QStringLiteral("MainForm_TimeLine_H2"));
    // With neither value stored the form starts in the storyboard mode at that view's height of
    // 226.
    TMainForm form;
    EXPECT_EQ(form.TimeLine->Mode(), TTimeLineV21::tlmStoryBoard);
    EXPECT_EQ(form.TimeLine->height(), 226);
    EXPECT_TRUE(form.ButtonModeTimeLine1->Down());
}

TEST_F(StoryBoardCommands, DraggedTimeCursorMovesThePositionBar) {
    addPictures(2);
    TPosbar* bar = form->TrackBar;
    QStringList events;
    // Builds one handler for each event. Name is captured by value, because the parameter is gone
    // by the time the handler runs, while events is shared by reference so that all three write
    // into one list in the order of their calls.
    auto record = [&](const char* Name) {
        return [&events, bar, Name](TPosbar* Sender, TMovingState, int64_t Position) {
            events << QStringLiteral("%1 %2 %3").arg(QLatin1String(Name)).arg(Sender == bar).arg(Position);
        };
    };
    bar->OnChangePosBegin = record("begin");
    bar->OnChangePosMoving = record("move");
    bar->OnChangePosEnd = record("end");
    const double all = SlideContainer->mAllTime;
    // The length is a divisor below, so an empty show has to stop the test here.
    ASSERT_GT(all, 0);
    const int64_t at = 3000;
    timeLineView().StoreTimePosition(at);
    // Milliseconds become seconds, then a share of the whole show, then a place on the bar. In a
    // show of 10 s, 3000 ms would be 0.3 of Max.
    const int64_t expected = qRound64(at / 1000.0 / all * double(bar->Max()));
    // The three calls stand for one drag and must come in this order. The position is already
    // stored in the view, so all three events report the same value.
    board().TimeLineMoveTimeBegin();
    board().TimeLineMoveTime();
    board().TimeLineMoveTimeEnd();
    EXPECT_EQ(bar->Position(), expected);
    // Not the bar's own drag: no sender, so the preview leaves the timeline's view where it is.
    const QString tail = QStringLiteral(" 0 %1").arg(expected);
    EXPECT_EQ(events, (QStringList{"begin" + tail, "move" + tail, "end" + tail}));
}

TEST_F(StoryBoardCommands, ModalWindowEndsDragsInBothViews) {
    // Both views are put into a drag, although only one of them is shown at a time, because the
    // hook has to end it in whichever view it runs.
    storyBoardView().SetIsMoving(mmFrameFromComponent);
    timeLineView().SetIsMoving(mmFrameFromComponent);
    ASSERT_TRUE(TMainForm::StandIns().TimeLineCancelMoving);
    TMainForm::StandIns().TimeLineCancelMoving();
    EXPECT_EQ(storyBoardView().MovingMode(), mmNone);
    EXPECT_EQ(timeLineView().MovingMode(), mmNone);
}

TEST_F(StoryBoardCommands, StatusBarShowsTheProjectLength) {
    addPictures(1);
    // The length is taken from this label's caption and put in place of %s in the panel's text, so
    // the caption has to be set before the update.
    form->LabelTime2->SetCaption(QStringLiteral("00:05"));
    board().UpdateStatusBar(true);
    EXPECT_EQ(form->StatusPanels[2]->text(), QString(CAPTION_PROJECT_LENGTH).replace("%s", "00:05"));
    // No frames: the clock and the bar back at the start.
    ContextTimers[0]->SetTime(3.0);
    // The clock was moved to 3 s just above, so reading 0 afterwards proves a reset and not a
    // clock that never ran.
    select({0});
    board().DeleteSelected(true);
    EXPECT_EQ(ContextTimers[0]->Get(), 0.0);
    EXPECT_EQ(form->TrackBar->Position(), 0);
}

TEST(SlideMenus, StatesFollowTheSelection) {
    struct Case {
        TSlideMenuInputs in;
        const char* name;
        int enabled, visible;
    };
    // Sets just these five fields and leaves the others at their defaults, which the checks of
    // FoundVideo further down start from.
    auto inputs = [](bool v, int s, int n, int f, int e) {
        TSlideMenuInputs in;
        in.v = v, in.s = s, in.n = n, in.f = f, in.e = e;
        return in;
    };
    // The expected numbers are compared as they stand: -1 is a value of its own beside 0 and 1, as
    // in Enabled for SepItem3, and does not mean that the check is skipped.
    const Case cases[] = {
        // To the beginning: several selected, or the one selected not first.
        {inputs(true, 1, 5, 0, -1), "ItemMoveSlides1", 0, -1},
        {inputs(true, 1, 5, 2, -1), "ItemMoveSlides1", 1, -1},
        {inputs(false, 2, 5, 0, -1), "ItemMoveSlides1", 1, -1},
        {inputs(false, 2, 5, 0, -1), "ItemMoveSlides3", 0, 0},
        // To the end: the one selected not last.
        {inputs(true, 1, 5, 4, -1), "ItemMoveSlides2", 0, -1},
        {inputs(true, 1, 5, 3, -1), "ItemMoveSlides4", 1, 1},
        // Shuffling needs two slides.
        {inputs(true, 1, 1, 0, -1), "ItemRandomSlides1", 0, -1},
        {inputs(false, 0, 2, -1, -1), "ItemRandomSlides1", 1, -1},
        // Slide items need a selection and the main panel.
        {inputs(true, 0, 3, -1, -1), "ItemFitImage1", 0, -1},
        {inputs(true, 1, 3, 1, -1), "ItemStretchImage2", 1, 1},
        {inputs(true, 1, 3, -1, -1), "ItemEditSlide1", 0, -1},
        {inputs(true, 1, 3, 1, -1), "ItemEditSlideText2", 1, 1},
        {inputs(true, 0, 3, -1, -1), "ItemClearAnimation1", 0, -1},
        {inputs(true, 0, 3, -1, -1), "ItemFullscreen1", 1, -1},
        {inputs(true, 0, 3, -1, -1), "ItemFullscreen3", 0, 1},
        {inputs(true, 0, 0, -1, -1), "ItemFullscreen1", 0, -1},
        {inputs(false, 0, 3, -1, -1), "ItemAddImages1", 0, -1},
        // A transition cell: transition items shown, slide items hidden.
        {inputs(true, 1, 3, -1, 1), "ItemClearTransition", 1, 1},
        {inputs(true, 1, 3, -1, 1), "ItemTransitionLength2", 1, 1},
        {inputs(true, 1, 3, -1, 1), "ItemRandomSlides2", 1, 0},
        {inputs(true, 1, 3, -1, 1), "SepItem3", -1, 0},
        {inputs(true, 1, 3, 1, -1), "ItemAnimationModeMenu1", 1, 0},
    };
    for (const Case& c : cases) {
        const auto states = SlideMenuStates(c.in);
        // The names are C strings, so they are compared by content; comparing the pointers would
        // only compare addresses.
        const auto it = std::find_if(states.begin(), states.end(), [&](const TSlideMenuItemState& s) {
            return qstrcmp(s.Name, c.name) == 0;
        });
        // Stops the test before the end iterator is dereferenced when a name is not in the list.
        ASSERT_NE(it, states.end()) << c.name;
        EXPECT_EQ(it->Enabled, c.enabled) << c.name << " s=" << c.in.s << " f=" << c.in.f;
        EXPECT_EQ(it->Visible, c.visible) << c.name << " e=" << c.in.e;
    }
    auto enabled = [](const TSlideMenuInputs& In, const char* Name) {
        for (const TSlideMenuItemState& s : SlideMenuStates(In))
            if (qstrcmp(s.Name, Name) == 0) return s.Enabled;
        // An unknown name gives -2, which none of the expected values equals, so a misspelt name
        // can't pass as a disabled item.
        return -2;
    };
    TSlideMenuInputs video = inputs(true, 1, 3, 1, -1);
    EXPECT_EQ(enabled(video, "ItemSlideTimeVideo3"), 0);
    // One field changes between the two checks, so the step from 0 to 1 can only come from
    // FoundVideo.
    video.FoundVideo = true;
    EXPECT_EQ(enabled(video, "ItemSlideTimeVideo3"), 1);
    video.SaveVideoEnabled = false;
    EXPECT_EQ(enabled(video, "ItemSaveToWeb"), 0);
}

TEST_F(StoryBoardCommands, OpeningTheSlideMenusUpdatesTheirItems) {
    addPictures(3);
    select({0});
    timeLine().SetFrameIndex(0);
    // Opening the main menu brings the states of its items up to date; until then they keep what
    // the last opening gave them.
    form->MenuFileClick();
    EXPECT_FALSE(item("ItemMoveSlides1")->isEnabled()) << "the first slide is first already";
    EXPECT_TRUE(item("ItemMoveSlides2")->isEnabled());
    EXPECT_TRUE(item("ItemRandomSlides1")->isEnabled());
    EXPECT_FALSE(item("ItemSlideTimeVideo1")->isEnabled());

    // A video on the selected slide offers its length.
    SlideContainer->GetItems(0)->Add(std::make_unique<TVeyLayerVideo>());
    // The layer was added straight to the slide without telling any menu, so the controller has to
    // look through the selected slides' layers itself.
    EXPECT_TRUE(board().FoundVideoInSelection());
    // The popup brings the states up to date as it opens.
    ASSERT_EQ(timeLine().PopupMenu, form->PopupMenuSlides);
    // The signal is emitted by hand, which runs the update without opening the popup and waiting
    // for a choice.
    emit form->PopupMenuSlides->aboutToShow();
    EXPECT_TRUE(item("ItemSlideTimeVideo2")->isEnabled());
    EXPECT_TRUE(item("ItemMoveSlides4")->isVisible());

    // A transition cell hides the slide entries of the popup.
    timeLine().DeselectAll(-1);
    // Marks the transition cell of frame 1 after everything else was deselected, so no slide is
    // selected along with it.
    frames().GetFrame(1)->SetSelectEffect(true);
    timeLine().SetFrameIndex(1);
    emit form->PopupMenuSlides->aboutToShow();
    EXPECT_FALSE(item("ItemMoveSlides4")->isVisible());
    EXPECT_FALSE(item("ItemRandomSlides2")->isVisible());

    // The items run their commands (a disabled one does nothing).
    select({2});
    timeLine().SetFrameIndex(2);
    // The selection is now slide 2, but the item is still disabled from the time slide 0 was
    // selected, and QAction::trigger does nothing on a disabled action.
    item("ItemMoveSlides1")->trigger();
    EXPECT_EQ(order(), QStringLiteral("p0p1p2")) << "disabled until the menu opens again";
    form->MenuFileClick();
    // The menu opening just before has enabled the item for slide 2, so the same trigger now moves
    // p2 to the front.
    item("ItemMoveSlides1")->trigger();
    EXPECT_EQ(order(), QStringLiteral("p2p0p1"));
    // The reply has to be queued before the trigger, because the command asks while trigger is
    // still running.
    answers = {IDYES};
    item("ItemRandomSlides1")->trigger();
    EXPECT_EQ(asked.last(), MSG_QUE_RANDOM_SLIDES);
}

namespace {

// The width a placement gave a slide's picture (its key frame's scale,
// once the preview has applied the placement).
double placedWidthOf(TSlide* Slide) {
    // Takes the first image layer and passes over others such as the background. A slide without
    // one gives 0, which is why the callers check for more than 0 before they divide.
    for (TLayer* layer : Slide->Layers())
        if (dynamic_cast<TVeyLayerImage*>(layer)) {
            // No key frame need be current, so the first one stands in for it.
            const TKeyFrame* kf = layer->mKeyFrames.GetCurrent();
            if (!kf) kf = layer->mKeyFrames[0];
            return double(kf->KeyFrameValue[KeyFrameValueScaleX]);
        }
    return 0;
}

} // namespace

TEST_F(StoryBoardCommands, PlacementFitsOrCoversTheSelectedOrEverySlide) {
    // A 2:1 and a 1:2 picture on a 16:9 output: covering makes the first
    // 9/8 as wide as fitting does, the second 32/9 as wide.
    SlideContainer->resize(0, 0, 0, 160, 90, 2048, 2048);
    board().AddImages(
        {picture(QStringLiteral("wide.png"), 80, 40), picture(QStringLiteral("tall.png"), 40, 80)}, nullptr,
        saEmpty);
    // The pointers below are fetched by index, so both files must have become slides, the first of
    // them on the placeholder.
    ASSERT_EQ(SlideContainer->Count(), 2);
    TSlide* wide = SlideContainer->GetItems(0);
    TSlide* tall = SlideContainer->GetItems(1);

    int before = records();
    // True takes every slide, whatever is selected; the calls with false further down keep to the
    // selection.
    board().FitSlides(true);
    EXPECT_EQ(records(), before + 1) << "one record for the whole command";
    EXPECT_TRUE(project().IsModified);
    // The fitted widths are the base for the ratios below; a ratio does not depend on the unit in
    // which the scale is kept.
    const double wideFit = placedWidthOf(wide), tallFit = placedWidthOf(tall);
    ASSERT_GT(wideFit, 0);
    ASSERT_GT(tallFit, 0);

    select({0});
    before = records();
    board().StretchSlides(false, false);
    // On 160 by 90 the 2:1 picture fits as 160 by 80 and covers as 180 by 90, and 180/160 is 9/8.
    EXPECT_NEAR(placedWidthOf(wide) / wideFit, 9.0 / 8.0, 0.01);
    EXPECT_DOUBLE_EQ(placedWidthOf(tall), tallFit) << "not selected";
    EXPECT_EQ(records(), before + 1);

    // Only pictures at least as wide as high cover.
    board().FitSlides(true);
    // Both slides were fitted again just before. The second argument leaves out the tall picture,
    // so its width must stay at the fitted value while the wide one grows.
    board().StretchSlides(true, true);
    EXPECT_NEAR(placedWidthOf(wide) / wideFit, 9.0 / 8.0, 0.01);
    EXPECT_NEAR(placedWidthOf(tall), tallFit, 1e-6);
    board().StretchSlides(true, false);
    // The 1:2 picture fits as 45 by 90 and covers as 160 by 320, so the ratio is 160/45, or 32/9.
    EXPECT_NEAR(placedWidthOf(tall) / tallFit, 32.0 / 9.0, 0.02);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(StoryBoardCommands, PlacementOfASlideWithTwoPhotosSaysWhy) {
    addPictures(1);
    TSlide* slide = SlideContainer->GetItems(0);
    // A second layer from another file: with two different pictures there is no single one to
    // place, so the command tells the user and leaves the slide alone.
    ASSERT_NE(
        AddImageLayer(0, slide, picture(QStringLiteral("second.png"), 30, 60), false, fpmFit, nullptr, 1.0f),
        nullptr);
    select({0});
    const int before = records();
    board().FitSlides(false);
    EXPECT_EQ(asked, QStringList{MSG_INF_NOT_STRETCH_FIT});
    EXPECT_EQ(records(), before) << "nothing changed, no record";

    // Covering takes several layers of one picture as one; fitting does not.
    asked.clear();
    addPictures(1);
    TSlide* twice = SlideContainer->GetItems(1);
    // The same file again, so the slide has two image layers but only one picture.
    ASSERT_NE(AddImageLayer(0, twice, pictureOf(twice), false, fpmFit, nullptr, 1.0f), nullptr);
    select({1});
    // A new base, taken after the added picture. The refused fit below adds nothing to it, so the
    // one record belongs to the covering.
    const int beforeTwice = records();
    board().FitSlides(false);
    EXPECT_EQ(asked, QStringList{MSG_INF_NOT_STRETCH_FIT});
    asked.clear();
    board().StretchSlides(false, false);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(records(), beforeTwice + 1);
}

TEST_F(StoryBoardCommands, DeletingEverySlideForgetsTheShowTemplate) {
    addPictures(2);
    // All three fields get values first, so that finding them empty and zero shows that the
    // deletion cleared them.
    SlideContainer->ActiveTemplateShow = QStringLiteral("Travel");
    SlideContainer->ActiveTemplateShowId = QStringLiteral("42");
    SlideContainer->ActiveTemplateShowTimeCounter = 5;
    // True deletes every slide, not only the selected ones, so no selection is made first.
    board().DeleteSelected(true);
    EXPECT_TRUE(SlideContainer->ActiveTemplateShow.isEmpty());
    EXPECT_TRUE(SlideContainer->ActiveTemplateShowId.isEmpty());
    EXPECT_EQ(SlideContainer->ActiveTemplateShowTimeCounter, 0);
}
