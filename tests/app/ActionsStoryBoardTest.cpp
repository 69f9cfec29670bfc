// The storyboard controller on the real scene and the host window's
// timeline: slides made from files, the timing rule, inserting, deleting,
// seeking, the storyboard's proportions and the quick frame previews.
#include "ProjectTestSupport.h"

#include "ActionsHistorySlideShow.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "OutputLibraries.h"
#include "PosBar.h"
#include "TBitmap32.h"

#include <QFile>
#include <QTimer>

#include <chrono>
#include <thread>

using projecttest::pictureOf;
using projecttest::ProjectFixture;

// Runs the controller's commands for adding, timing, inserting, deleting and seeking, and checks
// that the slides in SlideContainer and the timeline's frames stay matched one to one. An empty
// show holds a placeholder slide that has no frame: the first picture takes it over, and it comes
// back when the last slide is deleted. After a change to the list expectFramesInStep compares both
// sides. Two cases try the scene lock from a second thread to learn when the controller holds it.
// Callbacks put into the shared catalogues capture locals by reference, so a test has to clear
// them before it ends.
class StoryBoard : public ProjectFixture {};

TEST_F(StoryBoard, PicturesBecomeSlidesThePlaceholderFirst) {
    // The durations below depend on the first picture landing on the placeholder, so the test
    // stops if the show does not start with one.
    ASSERT_TRUE(board().FirstSlideEmpty);
    addPictures(3);
    EXPECT_FALSE(board().FirstSlideEmpty);
    ASSERT_EQ(SlideContainer->Count(), 3);
    expectFramesInStep();
    // The placeholder is shorter by the transition that enters no first slide.
    EXPECT_EQ(frames().GetFrame(0)->Duration, 5000);
    // The later slides get 5 s plus the 2 s of the transition that leads into them.
    EXPECT_EQ(frames().GetFrame(1)->Duration, 7000);
    EXPECT_EQ(frames().GetFrame(2)->Duration, 7000);
    for (int i = 0; i < 3; ++i) {
        TSlide* slide = SlideContainer->GetItems(i);
        EXPECT_EQ(pictureOf(slide), dir.file(QStringLiteral("p%1.png").arg(i)));
        EXPECT_NE(dynamic_cast<TVeyLayerBackground*>(slide->GetItems(0)), nullptr) << "background first";
    }
    EXPECT_EQ(timeLine().FrameIndex(), 2) << "the last new frame is selected";
    EXPECT_EQ(SlideContainer->GetSelectedSlide(), 2);
    EXPECT_TRUE(project().IsModified);
    EXPECT_TRUE(project().HistoryManager->UndoActive());
}

TEST_F(StoryBoard, TimingRuleChainsThroughTheShow) {
    addPictures(3);
    select({0, 1, 2});
    // Asks for 1 s, which is too short for all three. The first slide has no incoming transition,
    // so its floor is 0 + 2 s, and the others' is 2 + 2 s.
    board().SetSlidesTimeLength(1);
    // Never shorter than the incoming plus the own transition (2 s each).
    EXPECT_EQ(frames().GetFrame(0)->Duration, 2000);
    EXPECT_EQ(frames().GetFrame(1)->Duration, 4000);
    EXPECT_EQ(frames().GetFrame(2)->Duration, 4000);
    expectFramesInStep();
    // A slide begins while the transition before it is running. Slide 1 starts at 2 - 2 = 0 s and
    // slide 2 at 0 + 4 - 2 = 2 s.
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(2)->mBeginTime, 2.0 + 4.0 - 2.0 * 2);

    select({1});
    board().SetSlidesAnimationLength(3);
    EXPECT_EQ(frames().GetFrame(1)->EffectDuration, 3000);
    // The longer transition raises two floors: this slide needs 2 + 3 s, and the next one, for
    // which it is the incoming transition, needs 3 + 2 s. Changing one slide therefore has to
    // recompute its follower too.
    EXPECT_EQ(frames().GetFrame(1)->Duration, 5000);
    EXPECT_EQ(frames().GetFrame(2)->Duration, 5000);
    board().SetSlidesTimeLength(0); // no length: nothing
    EXPECT_EQ(frames().GetFrame(1)->Duration, 5000);

    // Without a video the length from videos is 5 s.
    select({0});
    board().SetSlideTimeFromVideos();
    EXPECT_EQ(frames().GetFrame(0)->Duration, 5000);
    expectFramesInStep();
}

TEST_F(StoryBoard, VideoLongerThanTheSlideLengthensIt) {
    const QString clip = dir.file(QStringLiteral("clip.mp4"));
    // Two frames a second at 32 by 32 pixels keep the clip small; only its 12 s matter.
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        {"-f", "lavfi", "-i", "color=c=blue:s=32x32:r=2:d=12", "-pix_fmt", "yuv420p"}, clip));
    FFMpegWrapper::LoadVideoLibrary();
    ASSERT_TRUE(FFMpegWrapper::IsLoaded());
    // The picture takes the placeholder, so the clip becomes a slide of its own with an incoming
    // transition.
    addPictures(1);
    board().AddImages({clip}, nullptr, saEmpty);
    ASSERT_EQ(frames().Count(), 2);
    // A picture in this place would get 7 s; the clip is longer, so its own 12 s count.
    EXPECT_EQ(frames().GetFrame(1)->Duration, 12000);
    select({1});
    board().SetSlideTimeFromVideos();
    EXPECT_EQ(frames().GetFrame(1)->Duration, 12000);
}

TEST_F(StoryBoard, InsertedFilesStandInListOrder) {
    addPictures(3);
    const QStringList files = {picture("A.png"), picture("B.png"), picture("C.png")};
    // The slides' addresses, kept to show that the old slides are moved and not made anew: the one
    // at 2 must be found at 2 + 3 = 5.
    const std::vector<TSlide*> before = slides();
    EXPECT_TRUE(board().InsertImages(2, files, nullptr));
    ASSERT_EQ(SlideContainer->Count(), 6);
    expectFramesInStep();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pictureOf(SlideContainer->GetItems(2 + i)), files[i]);
    EXPECT_EQ(SlideContainer->GetItems(5), before[2]);
    EXPECT_EQ(SlideContainer->GetSelectedSlide(), 2) << "the preview stands on A";
    EXPECT_EQ(timeLine().FrameIndex(), 2);

    // An empty slide goes in the same way.
    TSlide* empty = board().InsertEmptySlide(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SlideContainer->IndexOf(empty), 1);
    EXPECT_EQ(empty->Count(), 1) << "its background only";
    expectFramesInStep();
}

// Between inserted files the window messages run without the scene lock:
// another thread (a render thread's frame) gets it then.
TEST_F(StoryBoard, InsertingPumpsMessagesOutsideTheSceneLock) {
    addPictures(1);
    const int before = SlideContainer->Count();
    QList<bool> lockFree;
    QTimer probe;
    // With an interval of 0 the timer fires whenever messages are processed, so it gets its turn
    // in each pause between files.
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const int count = SlideContainer->Count();
        // Counts only while one or two of the three files are in; before and after that the
        // insertion says nothing about the lock.
        if (count <= before || count >= before + 3) return;
        bool got = false;
        std::thread other([&] {
            // Tries for about 2 s, 200 times 10 ms, and then gives up, so a lock held during the
            // messages gives a failed check and not a hang.
            for (int i = 0; i < 200 && !got; ++i) {
                got = SlideContainer->tryLock();
                if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Released on the thread that took it.
            if (got) SlideContainer->endLock();
        });
        // The join has to come before got is read, because the other thread writes it without any
        // guard.
        other.join();
        lockFree << got;
    });
    probe.start();
    board().InsertImages(0, {picture("A.png"), picture("B.png"), picture("C.png")}, nullptr);
    probe.stop();
    EXPECT_EQ(SlideContainer->Count(), before + 3);
    // Without this check an insertion that never processed messages would leave the list empty and
    // pass the next line.
    ASSERT_FALSE(lockFree.isEmpty());
    EXPECT_FALSE(lockFree.contains(false));
}

// A layer that notes, each time it is copied, whether another thread could
// take the scene lock then.
class TCopyProbe : public TVeyLayerBackground {
public:
    // Static, because the copies are made inside the controller and the test holds no pointer to
    // them.
    static inline int Copies = 0, CopiedUnlocked = 0;
    void Copy(const TLayer& Source, bool ReleaseOldTexture) override {
        ++Copies;
        bool free = false;
        // The try has to come from another thread, as the question is whether someone other than
        // the copying thread could get the lock. Joining at once makes free ready to read.
        std::thread([&free] {
            free = SlideContainer->tryLock();
            if (free) SlideContainer->endLock();
        }).join();
        CopiedUnlocked += free;
        TVeyLayerBackground::Copy(Source, ReleaseOldTexture);
    }
    // Makes the copy of a probe a probe again; with the base class's version the new layer would
    // not count its own copying.
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TCopyProbe>(); }
};

// A copied slide is read and joins the list in one hold of the scene lock,
// onto the placeholder and as a new slide alike: the source is a slide the
// preview may be drawing.
TEST_F(StoryBoard, CopiedSlidesAreMadeUnderTheSceneLock) {
    TSlide source;
    source.Add(std::make_unique<TCopyProbe>());
    // Reset after the source is built, so that only the copies made by NewSlide are counted.
    TCopyProbe::Copies = TCopyProbe::CopiedUnlocked = 0;
    ASSERT_TRUE(board().FirstSlideEmpty);
    TSlide* placeholder = SlideContainer->GetItems(0);
    EXPECT_EQ(board().NewSlide(&source, -1), placeholder) << "the placeholder takes the first copy";
    TSlide* appended = board().NewSlide(&source, -1);
    EXPECT_EQ(SlideContainer->IndexOf(appended), 1);
    // One layer in the source and two slides made from it.
    EXPECT_EQ(TCopyProbe::Copies, 2);
    EXPECT_EQ(TCopyProbe::CopiedUnlocked, 0);
}

TEST_F(StoryBoard, AddWhileAddingDoesNothing) {
    // Starts as true, so the test also fails if the callback never runs.
    bool inner = true;
    // This hook is called while AddImages is still at work, which makes it the place to start a
    // second add inside the first.
    TransitionCatalogue().SetRandomTransition = [&](TSlide*, int) {
        inner = board().AddImages({picture("inner.png")}, nullptr, saNum);
    };
    board().AddImages({picture("outer.png")}, nullptr, saNum);
    TransitionCatalogue().SetRandomTransition = nullptr;
    EXPECT_FALSE(inner);
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(frames().Count(), 1);
    EXPECT_FALSE(form->LockMainFormFlag) << "released after the add";
}

TEST_F(StoryBoard, MissingFilesAreListedAndCut) {
    QStringList files{picture("there.png")};
    QString names;
    for (int i = 0; i < 40; ++i) {
        // The number is padded to two digits, so all the names have the same length, and forty of
        // them take the list past the limit.
        files << dir.file(QStringLiteral("missing-%1-").arg(i, 2, 10, QLatin1Char('0')) +
                          QString(4, QLatin1Char('x')));
    }
    board().AddImages(files, nullptr, saNum);
    EXPECT_EQ(SlideContainer->Count(), 1) << "the file that exists is still added";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(MSG_INF_NOT_ADD_FILES + QStringLiteral("\n\n")));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("...")));
    // The heading, two line breaks, 765 characters of the list and three dots.
    EXPECT_EQ(asked[0].size(), MSG_INF_NOT_ADD_FILES.size() + 2 + 765 + 3);

    // The limit itself still fits: 765 characters stay as they are, while 800 are cut to 765 and
    // get the dots.
    EXPECT_EQ(TrimNotAddedList(QString(800, QLatin1Char('a'))), QString(765, QLatin1Char('a')) + "...");
    EXPECT_EQ(TrimNotAddedList(QString(765, QLatin1Char('a'))), QString(765, QLatin1Char('a')));
}

TEST_F(StoryBoard, DeletingKeepsSlidesAndFramesInStep) {
    addPictures(3);
    const std::vector<TSlide*> before = slides();
    select({1});
    EXPECT_TRUE(board().DeleteSelected(false));
    ASSERT_EQ(SlideContainer->Count(), 2);
    // The former third slide has moved up into the gap as the same object.
    EXPECT_EQ(SlideContainer->GetItems(1), before[2]);
    expectFramesInStep();
    EXPECT_EQ(timeLine().FrameIndex(), 1);
    // Two slides are left, so index 5 is out of range and is refused.
    EXPECT_FALSE(board().DeleteSlide(5));

    EXPECT_TRUE(board().DeleteSelected(true));
    EXPECT_EQ(frames().Count(), 0);
    // The frame count is 0 here while the slide count is 1, because the placeholder has no frame.
    EXPECT_EQ(SlideContainer->Count(), 1) << "the empty placeholder again";
    EXPECT_TRUE(board().FirstSlideEmpty);
    std::vector<TSlide*> selected;
    board().GetSelectedSlides(selected);
    EXPECT_TRUE(selected.empty());
}

TEST_F(StoryBoard, SeekingLandsAfterTheIncomingTransitionOrAtTheOwn) {
    addPictures(3);
    TSlide* second = SlideContainer->GetItems(1);
    ASSERT_TRUE(board().SeekToSlide(second, true, false, true));
    // The small addition puts the clock just past the end of the 2 s incoming transition, so the
    // slide stands there alone.
    EXPECT_NEAR(ContextTimers[0]->Get(), second->mBeginTime + 2.0 + 0.0001, 1e-9);
    EXPECT_EQ(board().TimePositionMs, qRound((second->mBeginTime + 2.0001) * 1000));
    EXPECT_EQ(SlideContainer->GetSelectedSlide(), 1);
    const TPosbar* bar = form->TrackBar;
    EXPECT_EQ(bar->Position(),
              qRound(double(bar->Max()) * (second->mBeginTime + 2.0001) / SlideContainer->mAllTime));

    ASSERT_TRUE(board().SeekToSlide(second, true, true, true));
    // The third argument chooses the other target, the moment this slide's own transition begins.
    // A slide of 7 s with a 2 s transition gives its begin time plus 5 s.
    EXPECT_DOUBLE_EQ(ContextTimers[0]->Get(),
                     second->mBeginTime + second->mTimeLength - second->mAnimationLength);
    EXPECT_FALSE(board().SeekToSlide(nullptr, true, false, true));

    // A show of no length puts the bar at its start.
    for (TSlide* slide : *SlideContainer)
        slide->mTimeLength = slide->mAnimationLength = 0;
    // The lengths were changed directly in the slides, so the show's total has to be worked out
    // again before the seek reads it.
    SlideContainer->updateSlideTime();
    ASSERT_EQ(SlideContainer->mAllTime, 0.0);
    ASSERT_TRUE(board().SeekToSlide(second, true, false, true));
    // With a total of 0 there is no share to work out, so the bar must go to its least position.
    EXPECT_EQ(bar->Position(), bar->Min());
}

TEST_F(StoryBoard, SelectingATransitionCellSeeksToIt) {
    addPictures(2);
    int played = -1;
    PageRefreshes().TransitionsShowAndPlay = [&](int Index) { played = Index; };
    timeLine().DeselectAll(-1);
    // Marks the transition cell and not the slide, and the handler is then called by hand as the
    // timeline would do on a click.
    frames().GetFrame(0)->SetSelectEffect(true);
    board().TimeLineOnSelect(false);
    PageRefreshes().TransitionsShowAndPlay = nullptr;
    TSlide* first = SlideContainer->GetItems(0);
    // The first slide begins at 0, so this difference is already the time in the show.
    EXPECT_DOUBLE_EQ(ContextTimers[0]->Get(), first->mTimeLength - first->mAnimationLength);
    EXPECT_EQ(played, 0);
}

TEST_F(StoryBoard, ProportionsFollowTheAspect) {
    struct Case {
        int type;
        double aspect;
        int x, y;
    };
    // Only the last row depends on the aspect handed in: 74/40 is 1.85. The others have fixed
    // proportions and pass 0.
    for (const Case& c :
         {Case{0, 0, 4, 3}, Case{2, 0, 16, 9}, Case{6, 0, 1, 1}, Case{7, 0, 9, 16}, Case{3, 1.85, 74, 40}}) {
        int x = 0, y = 0;
        StoryBoardRatioOf(c.type, c.aspect, x, y);
        EXPECT_EQ(QPoint(x, y), QPoint(c.x, c.y)) << c.type;
    }
    SlideContainer->SetAspect(0);
    board().UpdateRatio();
    EXPECT_EQ(timeLine().StoryBoardRatio(), QPoint(4, 3));
}

TEST_F(StoryBoard, QuickFramePreviewPlacesThePictureByTheFitMode) {
    addPictures(1);
    TSlide* slide = SlideContainer->GetItems(0);
    const QString tall = picture("tall.png", 40, 80, Qt::green);
    struct Case {
        TFitPhotosMode mode;
        QString file;
        bool edgeCovered;
    };
    const Case cases[] = {{fpmFit, tall, false},
                          {fmpStretch, tall, true},
                          {fmpStretchOnlyHorz, tall, false},
                          {fmpStretchOnlyHorz, picture("wide.png", 80, 40, Qt::green), true}};
    for (const Case& c : cases) {
        DrawFramePreview(&timeLine(), slide, 0, c.mode, project().Settings.get(), c.file);
        const TBitmap32* preview = slide->PreviewBitmap32.get();
        ASSERT_NE(preview, nullptr);
        // The frame points at the slide's own bitmap and holds no copy, so the bitmap has to live
        // as long as the frame shows it.
        EXPECT_EQ(frames().GetFrame(0)->PreviewData, preview);
        EXPECT_EQ(preview->Height(), 88);
        EXPECT_EQ(preview->Width(), 156) << "16:9 of 88, rounded";
        EXPECT_EQ(QColor::fromRgba(preview->Pixel(78, 44)), QColor(Qt::green)) << c.mode;
        // Column 2 lies near the left edge. The 1:2 picture fitted into a height of 88 is 44 wide
        // and covers about columns 56 to 100, so the edge stays free; when it covers the whole
        // width, column 2 is green.
        EXPECT_EQ(QColor::fromRgba(preview->Pixel(2, 44)) == QColor(Qt::green), c.edgeCovered) << c.mode;
    }
    // Outside the frames: nothing.
    TBitmap32* kept = slide->PreviewBitmap32.get();
    // There is one frame, so index 7 must leave the bitmap made above in place.
    DrawFramePreview(&timeLine(), slide, 7, fpmFit, project().Settings.get(), QString());
    EXPECT_EQ(slide->PreviewBitmap32.get(), kept);
    // The ending is compared without regard to case, so c.AVI counts along with a.mp4.
    EXPECT_EQ(CountVideoFiles({"a.mp4", "b.png", "c.AVI"}), 2);
}
