// The host window's pages and timeline driven as a user does: the
// timeline's drags and clicks (undo, play position, adding tracks), the
// transitions page's apply button, the music dialog's filter, the preview
// timer's one handler, the show envelopes on the track views, and closing
// the window where sound output cannot start.
#include "ProjectTestSupport.h"

#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsBrowser.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsLocalization.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "AudioOutput.h"
#include "BassPlayer.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "MusicHints.h"
#include "PosBar.h"
#include "ScreenGrab.h"
#include "StoryBoardBlockV21.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TextFit.h"
#include "TimeLineBlock.h"
#include "TimeLineLayerSlides.h"
#include "TimeLineLayerTracks.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"
#include "VeyLabelTime.h"
#include "VolumeMapControl.h"
#include "Waiting.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using projecttest::ProjectFixture;

namespace {

class HostPages : public ProjectFixture {
protected:
    void SetUp() override {
        saved = TMainForm::CommandSlots();
        TMainForm::CommandSlots().SendUsageEvent = [this](const QString& Name, const QStringList& Values) {
            events << Name + QLatin1Char(':') + Values.join(QLatin1Char(','));
        };
        // The program's data folder, as at its start: the pages list from it.
        if (!AppDataManager) InitAppDataManager();
        savedHintKey = MusicHints::KeyOpener();
        MusicHints::KeyOpener() = [](TRegistry*) { return false; };
        ProjectFixture::SetUp();
        // As at the window's first show: its settings, pictures and places.
        form->MainWindowSetup();
        form->PanelMain->show();
        form->resize(1200, 800);
        form->show();
    }
    void TearDown() override {
        ProjectFixture::TearDown();
        MusicHints::KeyOpener() = savedHintKey;
        TMainForm::CommandSlots() = saved;
    }
    // The timeline view with the show's slides laid out.
    TTimeLineBlock& timeLineView() {
        timeLine().SetMode(TTimeLineV21::tlmTimeLine);
        auto* view = dynamic_cast<TTimeLineBlock*>(timeLine().TimeLineBlock());
        EXPECT_NE(view, nullptr);
        timeLine().Resize();
        return *view;
    }
    int historyIndex() const { return form->ActionsProject->HistoryManager->HistoryIndex(); }

    TMainForm::TCommandSlots saved;
    std::function<bool(TRegistry*)> savedHintKey;
    QStringList events;
};

} // namespace

// A slide's end dragged on the timeline with the mouse is one undo record
// (taken before the slide changes), tells the usage event, and the menu's
// Undo brings the length back.
TEST_F(HostPages, ASlideLengthDraggedOnTheTimelineIsOneUndoRecord) {
    addPictures(3);
    TTimeLineBlock& view = timeLineView();
    ASSERT_GE(view.LayerSlides->VisibleSlides.size(), 2u);
    const double before = SlideContainer->GetItems(1)->mTimeLength;
    const int records = historyIndex();
    events.clear();
    const TRect r = view.LayerSlides->VisibleSlides.at(1).Rect;
    const QPoint border(r.Right, r.Top + 5);
    ASSERT_TRUE(view.LayerSlides->HitTestSlides(border).IsSeparator);
    QTest::mousePress(&timeLine(), Qt::LeftButton, {}, border);
    QTest::mouseMove(&timeLine(), border + QPoint(5, 0));
    QTest::mouseMove(&timeLine(), border + QPoint(64, 0));
    QTest::mouseRelease(&timeLine(), Qt::LeftButton, {}, border + QPoint(64, 0));
    const double after = SlideContainer->GetItems(1)->mTimeLength;
    EXPECT_GT(after, before + 1.0);
    EXPECT_EQ(historyIndex(), records + 1);
    EXPECT_EQ(events, QStringList{QStringLiteral("EdSlideDuration:FromTimeLine")});
    QAction* undo = form->findChild<QAction*>(QStringLiteral("ItemUndo1"));
    ASSERT_TRUE(undo && undo->isEnabled());
    undo->trigger();
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(1)->mTimeLength, before);
    EXPECT_EQ(frames().GetFrame(1)->Duration, qRound(before * 1000));
}

// A click on a slide seeks the preview there; the timeline's thumb follows.
TEST_F(HostPages, ThePlayPositionThumbFollowsASeek) {
    addPictures(3);
    TTimeLineBlock& view = timeLineView();
    const int64_t before = view.TimePosition();
    const TRect r = view.LayerSlides->VisibleSlides.at(1).Rect;
    QTest::mouseClick(&timeLine(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    ASSERT_EQ(timeLine().FrameIndex(), 1);
    const int64_t expected = qRound64(SlideContainer->GetItems(1)->mBeginTime * 1000);
    EXPECT_NE(view.TimePosition(), before);
    EXPECT_GE(view.TimePosition(), expected);
    EXPECT_EQ(view.TimePosition(), board().TimePositionMs);
}

// "Apply to slide" and its menu item give the selected slides the
// transition chosen on the page; without slides they do nothing.
TEST_F(HostPages, ApplyToSlideGivesTheSelectedSlidesTheChosenTransition) {
    TActionsTransitions& transitions = *form->ActionsTransitions;
    transitions.ShowPage(nullptr, 1, nullptr, -1);
    TThumbnailGrid& browser = *form->BrowserTransitions;
    ASSERT_GT(browser.Count(), 6);
    // The button, the menu item, and (no control) a double click on the page.
    for (QObject* control :
         {static_cast<QObject*>(form->ButtonApplyTransition),
          static_cast<QObject*>(form->ItemApplyTransition), static_cast<QObject*>(nullptr)}) {
        SCOPED_TRACE(control ? control->objectName().toStdString() : "double click");
        project().NewProject(true, false);
        addPictures(3);
        select({1});
        const int item = control == form->ButtonApplyTransition ? 5 : control ? 6 : 4;
        browser.SetSelectedIndex(item);
        int entry = -1, group = -1;
        TActionsTransitions::GetTransitionInfo(&browser, item, entry, group);
        form->ButtonApplyTransition->setEnabled(true);
        form->ItemApplyTransition->setEnabled(true);
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (control) {
            static_cast<QAction*>(control)->trigger();
        } else {
            // The page shown, its thumbnails laid out.
            form->PanelMain->show();
            form->SetActivePage(3);
            form->resize(1100, 760);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
            ASSERT_TRUE(wctest::waitFor(
                [&] { return browser.viewport()->rect().contains(browser.ItemRect(item).center()); }));
            const QPoint at = browser.ItemRect(item).center();
            QTest::mouseDClick(browser.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(browser.viewport(), Qt::LeftButton, {}, at);
        }
        EXPECT_EQ(frames().GetFrame(1)->EffectGroup, group);
        EXPECT_EQ(frames().GetFrame(1)->EffectIndex, entry);
        EXPECT_NE(frames().GetFrame(0)->EffectIndex, entry);
    }
}

// A double click on the empty part of the music row asks for music; on the
// empty voice row of a show with slides it starts a recording; on an empty
// show it adds photos.
TEST_F(HostPages, DoubleClicksOnEmptyTrackRowsAddWhatTheRowHolds) {
    wctest::TempDir media;
    ASSERT_TRUE(audiotest::makeTone(media.file(QStringLiteral("m.wav")), 2));
    QStringList asked;
    form->ActionsMusic->OpenMusicFiles = [&](bool) {
        asked << QStringLiteral("music");
        return QStringList{media.file(QStringLiteral("m.wav"))};
    };
    addPictures(2);
    TTimeLineBlock& view = timeLineView();
    const auto rowPoint = [&](const TTimeLineLayerTracks& Row) {
        return QPoint(timeLine().width() - 20, Row.Top() + Row.Height() / 2);
    };
    const int records = historyIndex();
    QTest::mouseDClick(&timeLine(), Qt::LeftButton, {}, rowPoint(*view.LayerMusic));
    EXPECT_EQ(asked, QStringList{QStringLiteral("music")});
    EXPECT_EQ(timeLine().TrackList().Count(), 1);
    EXPECT_EQ(historyIndex(), records + 1);
    // The voice row: no recordings yet, so the record button is pressed.
    form->ActionsMusic->RecordAudio = [&](const QString&) {
        asked << QStringLiteral("record");
        return QString();
    };
    QTest::mouseDClick(&timeLine(), Qt::LeftButton, {}, rowPoint(*view.LayerRecords));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("music"), QStringLiteral("record")}));
    // An empty show: the add-photos command, whichever row.
    project().NewProject(true, false);
    QObject::connect(form->findChild<QAction*>(QStringLiteral("ItemAddImages1")), &QAction::triggered,
                     [&] { asked << QStringLiteral("photos"); });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(20);
    QTest::mouseDClick(&timeLine(), Qt::LeftButton, {}, rowPoint(*timeLineView().LayerMusic));
    EXPECT_EQ(asked.last(), QStringLiteral("photos"));
}

// On the storyboard: a double click on the empty cell after the last slide
// asks for photos and adds those chosen; on the time scale a double click on
// the empty slide row does the same; a double click on a music track shows
// the music page.
TEST_F(HostPages, DoubleClicksOnTheStoryboardAddPhotosOrShowTheMusicPage) {
    addPictures(2);
    ASSERT_EQ(timeLine().Mode(), TTimeLineV21::tlmStoryBoard);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    // The photos dialog, answered with one new picture each time it opens.
    int asked = 0;
    const auto answerWithAPicture = [&] {
        const QString file = picture(QStringLiteral("chosen%1.png").arg(asked));
        wctest::whenModalShown([&asked, file](QWidget* Window) {
            auto* dialog = qobject_cast<QFileDialog*>(Window);
            if (!dialog) return false;
            ++asked;
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
    };
    const QPoint hint = storyBoardPoint(sbmHintFrame);
    ASSERT_NE(hint, QPoint(-1, -1));
    answerWithAPicture();
    QTest::mouseDClick(&timeLine(), Qt::LeftButton, {}, hint);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(frames().Count(), 3);
    EXPECT_TRUE(projecttest::pictureOf(SlideContainer->GetItems(2)).endsWith(QLatin1String("chosen0.png")));

    TTimeLineBlock& view = timeLineView();
    const TRect last = view.LayerSlides->VisibleSlides.back().Rect;
    const QPoint emptyRow(std::min(last.Right + 60, timeLine().width() - 30), (last.Top + last.Bottom) / 2);
    ASSERT_FALSE(view.LayerSlides->HitTestSlides(emptyRow).IsSlide);
    answerWithAPicture();
    QTest::mouseDClick(&timeLine(), Qt::LeftButton, {}, emptyRow);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(frames().Count(), 4);

    // Back on the storyboard with music: its track leads to the music page.
    wctest::TempDir media;
    ASSERT_TRUE(audiotest::makeTone(media.file(QStringLiteral("m.wav")), 8));
    ASSERT_TRUE(form->ActionsMusic->AddMusic({media.file(QStringLiteral("m.wav"))}, nullptr, true));
    QTest::mouseClick(form->ButtonModeTimeLine1, Qt::LeftButton);
    ASSERT_EQ(timeLine().Mode(), TTimeLineV21::tlmStoryBoard);
    QTest::mouseClick(form->ButtonPageAdd, Qt::LeftButton);
    const QPoint track = storyBoardPoint(sbmTracks1, 0);
    ASSERT_NE(track, QPoint(-1, -1));
    QTest::mouseDClick(&timeLine(), Qt::LeftButton, {}, track);
    EXPECT_EQ(form->ActivePage(), 4);
    EXPECT_EQ(asked, 2);
}

// Dragging the player's position bar selects the slide under its thumb and
// scrolls the storyboard to it while the thumb is held, at either end.
TEST_F(HostPages, DraggingThePositionBarBringsItsSlideIntoView) {
    addPictures(24);
    ASSERT_EQ(timeLine().Mode(), TTimeLineV21::tlmStoryBoard);
    TPosbar& bar = *form->TrackBar;
    ASSERT_TRUE(wctest::waitFor([&] { return bar.isVisible() && bar.isEnabled(); }));
    const int y = bar.height() / 2;
    // Past either end of the track: the thumb stops at the end.
    const int first = 0, last = bar.width() - 1;
    // Presses the thumb where it is and moves it to x, holding it.
    const auto dragTo = [&](int x) {
        const QPoint from(bar.TrackStart() + int(bar.ValueToPixel(bar.Position())), y);
        QTest::mousePress(&bar, Qt::LeftButton, {}, from);
        QTest::mouseMove(&bar, QPoint((from.x() + x) / 2, y));
        QTest::mouseMove(&bar, QPoint(x, y));
    };
    const struct {
        int x;
        std::function<bool()> slideChosen, inView;
    } drags[] = {{last, [&] { return timeLine().FrameIndex() >= 20; },
                  [&] { return timeLine().ScrollBar()->Position() > 0; }},
                 {first, [&] { return timeLine().FrameIndex() == 0; },
                  [&] { return timeLine().ScrollBar()->Position() == 0; }}};
    for (const auto& d : drags) {
        dragTo(d.x);
        EXPECT_TRUE(d.slideChosen()) << d.x << ": " << timeLine().FrameIndex();
        EXPECT_TRUE(d.inView()) << d.x << ": " << timeLine().ScrollBar()->Position();
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(d.x, y));
        EXPECT_TRUE(d.inView()) << d.x;
    }
}

// The music list's preview stops when the focus moves on to another control,
// not when a popup opens over the list.
TEST_F(HostPages, LeavingTheMusicListStopsItsPreview) {
    wctest::TempDir media;
    ASSERT_TRUE(audiotest::makeTone(media.file(QStringLiteral("m.wav")), 20));
    ASSERT_TRUE(form->ActionsMusic->AddMusic({media.file(QStringLiteral("m.wav"))}, nullptr, true));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
    QTest::mouseClick(form->ButtonPageMusic, Qt::LeftButton);
    QListWidget& list = *form->ListBoxMusic;
    ASSERT_TRUE(wctest::waitFor([&] { return list.isVisible() && list.count() == 1; }));
    TBassPlayer& player = *form->BassPlayerSimple;
    const QPoint play(10, list.visualItemRect(list.item(0)).center().y());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, play);
    ASSERT_TRUE(wctest::waitFor([&] { return player.Mode() == bsmPlay; }));
    ASSERT_TRUE(wctest::waitFor([&] { return list.hasFocus(); }));
    // The list's own popup keeps it playing.
    projecttest::rightClick(list.viewport(), play);
    ASSERT_TRUE(wctest::waitFor([&] { return form->PopupMenuAudio->isVisible(); }));
    form->PopupMenuAudio->close();
    EXPECT_EQ(player.Mode(), bsmPlay);
    // Tab moves the focus on: the preview stops and forgets its track.
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_FALSE(list.hasFocus());
    EXPECT_NE(player.Mode(), bsmPlay);
    EXPECT_TRUE(player.FileName().isEmpty());
}

// The show's envelopes are those the timeline's rows and the storyboard's
// bars draw with; the slides' music volume moves the music row's waveform.
TEST_F(HostPages, TheShowEnvelopesShapeTheTrackViews) {
    TTimeLineBlock& view = timeLineView();
    auto* board = dynamic_cast<TStoryBoardBlock*>(timeLine().StoryBoard());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(view.LayerMusic->VolumeControlMain, form->ActionsMusic->VolumeMapMusic.get());
    EXPECT_EQ(view.LayerRecords->VolumeControlMain, form->ActionsMusic->VolumeMapRecords.get());
    EXPECT_EQ(board->VolumeControlTracks1, form->ActionsMusic->VolumeMapMusic.get());
    EXPECT_EQ(board->VolumeControlTracks2, form->ActionsMusic->VolumeMapRecords.get());
}

// The slides' music volume shapes the music row's waveform as drawn: after
// "Minimal" music volume for the last slide, the wave under it is a small
// part of the wave under the first slide.
TEST_F(HostPages, ASlidesMusicVolumeShowsInTheDrawnWaveform) {
    wctest::TempDir media;
    // A sine at full scale: its wave fills the row.
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("aevalsrc=0.99*sin(2*PI*440*t):d=40:s=22050")},
                                       media.file(QStringLiteral("m.wav"))));
    addPictures(3);
    ASSERT_TRUE(form->ActionsMusic->AddMusic({media.file(QStringLiteral("m.wav"))}, nullptr, true));
    TTimeLineBlock& view = timeLineView();
    TMusicTrack* track = timeLine().TrackList().GetTrack(0);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(wctest::waitFor([&] { return !track->WavePaintData.IsEmpty(); }));
    const TRect last = view.LayerSlides->VisibleSlides.at(2).Rect;
    QTest::mouseClick(&timeLine(), Qt::LeftButton, {},
                      QPoint((last.Left + last.Right) / 2, (last.Top + last.Bottom) / 2));
    ASSERT_EQ(timeLine().FrameIndex(), 2);
    QAction* minimal = form->findChild<QAction*>(QStringLiteral("ItemMusicVolumeMin1"));
    ASSERT_NE(minimal, nullptr);
    minimal->trigger();
    ASSERT_EQ(view.LayerMusic->VisibleTracks.size(), 1u);
    const TRect cell = view.LayerMusic->VisibleTracks[0].Rect;
    const TTimeLineLayerTracks& row = *view.LayerMusic;
    const QList<QRgb> waves{row.ColorTrackWaveNormal | 0xff000000u, row.ColorTrackWaveMove | 0xff000000u,
                            row.ColorTrackWaveDown | 0xff000000u};
    // The tallest run of wave pixels in the columns from x0 to x1.
    const auto waveHeight = [&](const QImage& shot, int x0, int x1) {
        int tallest = 0;
        for (int x = x0; x < x1; ++x) {
            int run = 0;
            for (int y = cell.Top; y < cell.Bottom; ++y)
                if (waves.contains(shot.pixel(x, y) | 0xff000000u)) ++run;
            tallest = std::max(tallest, run);
        }
        return tallest;
    };
    const TRect first = view.LayerSlides->VisibleSlides.at(0).Rect;
    // The volume moves during the last second of the slide before: the
    // second half of the last slide is past that.
    const int quietLeft = (last.Left + last.Right) / 2;
    const int right = std::min(last.Right - 10, cell.Right - 4);
    ASSERT_GT(right, quietLeft + 10);
    int loud = 0, quiet = 0;
    wctest::grabWhen(timeLine(), [&](const QImage& shot) {
        loud = waveHeight(shot, std::max(first.Left, cell.Left) + 10, first.Right - 30);
        quiet = waveHeight(shot, quietLeft, right);
        return loud >= 10 && quiet * 4 <= loud;
    });
    EXPECT_GE(loud, 10);
    EXPECT_LE(quiet * 4, loud) << "loud " << loud << " quiet " << quiet;
}

// The splitter above the timeline: dragged up the timeline grows to five
// (tall screens: six) quarters of its least height, dragged down it stops
// at that least height.
TEST_F(HostPages, TheTimelinesSplitterKeepsItsHeightWithinItsLimits) {
    // The splitter shows with the timeline; the storyboard, the window's
    // first view, has none.
    QTest::mouseClick(form->ButtonModeTimeLine2, Qt::LeftButton);
    QWidget& splitter = *form->SplitterTimeLine;
    ASSERT_TRUE(wctest::waitFor([&] { return splitter.isVisible(); }));
    const int least = timeLine().minimumHeight();
    ASSERT_GT(least, 0);
    const int screenHeight = form->screen()->geometry().height();
    const int most = least / 4 * (screenHeight <= 768 ? 5 : 6);
    const QPoint grip = splitter.rect().center();
    struct Case {
        int dy, height;
    } cases[] = {{-40, std::min(most, timeLine().height() + 40)}, {-1000, most}, {1000, least}};
    for (const Case& c : cases) {
        const int start = timeLine().height();
        QTest::mousePress(&splitter, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&splitter, grip + QPoint(0, c.dy));
        QTest::mouseRelease(&splitter, Qt::LeftButton, {}, grip + QPoint(0, c.dy));
        EXPECT_EQ(timeLine().height(), c.height) << c.dy << " from " << start;
        // It grows and shrinks upwards: its bottom stays a pixel above the status bar.
        EXPECT_EQ(form->StatusBar->y(), timeLine().geometry().bottom() + 2);
    }
}

// Over a music row the cursor is a hand at the play and remove areas only.
TEST_F(HostPages, TheMusicListShowsAHandOverItsPlayAndRemoveAreas) {
    wctest::TempDir media;
    ASSERT_TRUE(audiotest::makeTone(media.file(QStringLiteral("m.wav")), 2));
    ASSERT_TRUE(form->ActionsMusic->AddMusic({media.file(QStringLiteral("m.wav"))}, nullptr, true));
    QTest::mouseClick(form->ButtonPageMusic, Qt::LeftButton);
    QListWidget& list = *form->ListBoxMusic;
    ASSERT_TRUE(wctest::waitFor([&] { return list.isVisible() && list.count() == 1; }));
    const QRect row = list.visualItemRect(list.item(0));
    ASSERT_GT(row.width(), 200);
    const struct {
        int x;
        bool hand;
    } cases[] = {{10, true}, {43, true}, {row.width() / 2, false}, {list.viewport()->width() - 20, true}};
    for (const auto& c : cases) {
        const QPoint at(c.x, row.center().y());
        QMouseEvent move(QEvent::MouseMove, at, list.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         {});
        QApplication::sendEvent(list.viewport(), &move);
        EXPECT_EQ(list.viewport()->cursor().shape() == Qt::PointingHandCursor, c.hand) << c.x;
    }
}

// Only one handler answers the preview timer: one preview per selection.
TEST_F(HostPages, ThePreviewTimerHasOneHandler) {
    struct TPeek : QObject {
        static int receiversOf(QObject* Object, const char* Signal) {
            return static_cast<TPeek*>(Object)->receivers(Signal);
        }
    };
    EXPECT_EQ(TPeek::receiversOf(form->TimerUpdatePreview, SIGNAL(timeout())), 1);
    EXPECT_EQ(TPeek::receiversOf(form->TimerHelper, SIGNAL(timeout())), 1);
}

// The music dialog keeps the filter of the interface language, with every
// format the player reads.
TEST_F(HostPages, TheMusicDialogKeepsTheTranslatedFilter) {
    form->ActionsMusic->OpenMusicFiles = nullptr;
    QStringList filters;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    watch.start(20);
    QTest::mouseClick(form->ButtonAddMusicFromFile, Qt::LeftButton);
    ASSERT_EQ(filters.size(), 1);
    for (const char* pattern : {"*.mp3", "*.m4a", "*.aac", "*.mp4", "*.flac", "*.wav"})
        EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << pattern;
}

// Closing the window stops sound it never started without opening the
// device, also where no output can start.
TEST(HostPagesExit, ClosingWhereSoundCannotStartOpensNoDeviceAndThrowsNothing) {
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    {
        auto form = std::make_unique<TMainForm>();
        EXPECT_NO_THROW(form->ActionsMusic->Pause());
        EXPECT_EQ(Audio::Holds(), 0);
        form.reset(); // a throw from a destructor here would end the process
    }
    EXPECT_EQ(Audio::Holds(), 0);
    qputenv("SDL_AUDIODRIVER", saved);
}

namespace {

// Whether shot (of form) shows what part draws itself: nine in ten sampled
// pixels alike. A page just switched to is drawn on the screen some time
// after the click, later still on a busy machine.
bool showsOwnDrawing(const QImage& shot, QWidget& form, QWidget& part) {
    return wctest::showsOwnDrawing(shot, part, part.rect(), part.mapTo(&form, QPoint()), 9);
}

// Every shown part of Parent lies inside it and on none of its shown
// siblings, down through its plain panels (the controls themselves draw
// their own insides).
void expectLaidOut(QWidget* Parent, const QString& Where) {
    const QStringList found = wctest::overlaps(Parent, Where);
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
}

} // namespace

// The titles, effects, transitions, music (both lists) and files pages over the
// timeline, at the window's least and usual size, in English and German,
// each taken once the page and the timeline are drawn on the screen (the
// player may be playing the chosen transition meanwhile). On each, every
// part of the page and of the player's bar lies apart from the others, the
// player shows the position and the show's length, the still-frame button
// shows, and the timeline's mode and zoom buttons lie apart.
TEST_F(HostPages, ScreenshotsOfThePagesAndTheTimeline) {
    addPictures(3);
    form->ActionsTransitions->ShowPage(nullptr, 1, nullptr, -1);
    // The preview's clock runs as after the window's first activation.
    form->ActionsOpenGL->ActivateOpenGL();
    // The files page shows the test's folder with the slides' pictures.
    form->ActionsBrowser->SetNavigationPath(dir.path(), {}, nullptr);
    const struct {
        QPushButton* page;
        const char* name;
        TThumbnailGrid* browser;
        QWidget* mode;
        TTimeLineV21::TTimeLineMode shown;
        // The titles come with the program's first start into its data folder,
        // which this test leaves empty: that page lists nothing here.
    } pages[] = {
        {form->ButtonPageTemplates, "Titles", nullptr, form->ButtonModeTimeLine1,
         TTimeLineV21::tlmStoryBoard},
        {form->ButtonPageEffects, "Effects", form->BrowserEffects, form->ButtonModeTimeLine1,
         TTimeLineV21::tlmStoryBoard},
        {form->ButtonPageTrans, "Transitions", form->BrowserTransitions, form->ButtonModeTimeLine2,
         TTimeLineV21::tlmTimeLine},
        {form->ButtonPageMusic, "Music", nullptr, form->ButtonModeTimeLine2, TTimeLineV21::tlmTimeLine},
        {form->ButtonPageMusic, "Records", nullptr, form->ButtonModeTimeLine1, TTimeLineV21::tlmStoryBoard},
        // Last: a file chosen there stays in the preview.
        {form->ButtonPageAdd, "Files", form->BrowserImages, form->ButtonModeTimeLine1,
         TTimeLineV21::tlmStoryBoard}};
    for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        form->ActionsLocalization->SetLanguage(language, true);
        // The usual size fits the test screen (1024 x 768) whole.
        for (const QSize& size : {form->minimumSize(), QSize(1000, 740)}) {
            form->move(0, 0);
            form->resize(size);
            for (const auto& p : pages) {
                QTest::mouseClick(p.page, Qt::LeftButton);
                QTest::mouseClick(p.mode, Qt::LeftButton, {}, p.mode->rect().center());
                ASSERT_EQ(timeLine().Mode(), p.shown);
                // The music page's two lists, through their categories.
                if (p.page == form->ButtonPageMusic) {
                    TVeyCategorysPanel& lists = *form->CategoriesTracksList;
                    const int list = QLatin1String(p.name) == QLatin1String("Records") ? 1 : 0;
                    ASSERT_TRUE(wctest::waitFor([&] { return lists.ItemsRects().size() == 2; }));
                    QTest::mouseClick(&lists, Qt::LeftButton, {}, lists.ItemsRects().at(list).center());
                    ASSERT_TRUE(
                        wctest::waitFor([&] { return form->PageControlMusic->currentIndex() == list; }));
                }
                // The page's list fills after the page shows.
                if (p.browser) {
                    ASSERT_TRUE(wctest::waitFor([&] { return p.browser->Count() > 0; })) << p.name;
                }
                QWidget* page = form->PageControlMain->currentWidget();
                // The player's clock names the position on its next tick.
                const auto timed = [&] { return form->LabelTime1->Caption().contains(QLatin1Char(':')); };
                ASSERT_TRUE(wctest::waitFor(timed)) << p.name;
                const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
                    return form->size() == size && s.size() == size && showsOwnDrawing(s, *form, *page) &&
                           showsOwnDrawing(s, *form, timeLine());
                });
                EXPECT_TRUE(showsOwnDrawing(shot, *form, *page)) << p.name;
                EXPECT_TRUE(showsOwnDrawing(shot, *form, timeLine())) << p.name;
                const QString where = QStringLiteral("HostPage-%1-%2-%3x%4")
                                          .arg(QLatin1String(p.name), QLatin1String(tag))
                                          .arg(size.width())
                                          .arg(size.height());
                wctest::saveScreenshot(shot, where);
                expectLaidOut(page, where);
                expectLaidOut(form->PanelPlayerBottom, where);
                // The player tells where it stands in the show and how long the show is.
                EXPECT_TRUE(form->LabelTime1->isVisible() &&
                            form->LabelTime1->Caption().contains(QLatin1Char(':')))
                    << qPrintable(where) << " [" << qPrintable(form->LabelTime1->Caption()) << "] "
                    << form->LabelTime1->isVisible();
                if (form->LabelTime2->isVisible()) {
                    EXPECT_TRUE(form->LabelTime2->Caption().contains(QLatin1Char(':'))) << qPrintable(where);
                }
                EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("ButtonSaveFrame"))->isVisible())
                    << qPrintable(where);
                // The timeline's bottom row: the mode buttons and the zoom
                // apart, inside the timeline.
                std::vector<QWidget*> row{form->ButtonModeTimeLine1, form->ButtonModeTimeLine2};
                for (const char* name : {"ButtonScaleDown", "LabelScaleValue", "ButtonScaleUp"})
                    if (auto* w = timeLine().findChild<QWidget*>(QLatin1String(name)); w && w->isVisible())
                        row.push_back(w);
                for (size_t i = 0; i < row.size(); ++i) {
                    EXPECT_TRUE(timeLine().rect().contains(row[i]->geometry()))
                        << qPrintable(where) << ": " << qPrintable(row[i]->objectName());
                    for (size_t k = i + 1; k < row.size(); ++k)
                        EXPECT_FALSE(row[i]->geometry().intersects(row[k]->geometry()))
                            << qPrintable(where) << ": " << qPrintable(row[i]->objectName()) << " on "
                            << qPrintable(row[k]->objectName());
                }
            }
        }
    }
    form->ActionsLocalization->SetLanguage(0, true);
}

// The music page: the categories at the left, the shown list beside them up
// to the page's right edge; over an empty list its add buttons stand one
// under the other in the list's middle, above the total length; the voice
// category, clicked, shows the voice list with its record button. The two
// commands over the music list show their captions, as text or as hint.
TEST_F(HostPages, TheMusicPagesAddButtonsStandOverTheEmptyLists) {
    form->resize(1000, 740);
    QTest::mouseClick(form->ButtonPageMusic, Qt::LeftButton);
    TVeyCategorysPanel& categories = *form->CategoriesTracksList;
    ASSERT_TRUE(wctest::waitFor(
        [&] { return form->ButtonMusicLibrary->isVisible() && categories.ItemsRects().size() == 2; }));
    const QRect lists = form->PageControlMusic->geometry();
    EXPECT_EQ(lists.left(), categories.geometry().right() + 1);
    EXPECT_EQ(lists.right(), form->PageMusic->width() - 1);
    const auto centredIn = [](const QWidget* W, const QRect& Area) {
        return std::abs(W->geometry().center().x() - Area.center().x()) <= 1;
    };
    const QPushButton* library = form->ButtonMusicLibrary;
    const QPushButton* file = form->ButtonAddMusicFromFile;
    EXPECT_TRUE(centredIn(library, form->PanelBoxMusic->rect()));
    EXPECT_TRUE(centredIn(file, form->PanelBoxMusic->rect()));
    EXPECT_EQ(file->y(), library->geometry().bottom() + 1 + 8);
    EXPECT_LT(file->geometry().bottom(), form->LabelMusicTime->y());
    EXPECT_TRUE(form->PanelBoxMusic->rect().contains(form->LabelMusicTime->geometry()));
    for (const QPushButton* b : {form->ButtonMusicFaders, form->ButtonMusicSync})
        EXPECT_FALSE(b->text().isEmpty() && b->toolTip().isEmpty()) << qPrintable(b->objectName());

    QTest::mouseClick(&categories, Qt::LeftButton, {}, categories.ItemsRects().at(1).center());
    ASSERT_TRUE(wctest::waitFor([&] { return form->ButtonAddRecordBig->isVisible(); }));
    EXPECT_EQ(form->PageControlMusic->currentIndex(), 1);
    EXPECT_TRUE(centredIn(form->ButtonAddRecordBig, form->ListBoxRecords->geometry()));
    EXPECT_LT(form->ButtonAddRecordBig->geometry().bottom(), form->LabelRecordsTime->y());
}

// The player's Stop button ends what Play started.
TEST_F(HostPages, TheStopButtonEndsPlayback) {
    addPictures(3);
    ASSERT_TRUE(
        wctest::waitFor([&] { return form->ButtonPlay->isEnabled() && form->ButtonStop->isEnabled(); }));
    QTest::mouseClick(form->ButtonPlay, Qt::LeftButton);
    ASSERT_TRUE(wctest::waitFor([&] { return form->ActionsOpenGL->IsPlaying(); }));
    QTest::mouseClick(form->ButtonStop, Qt::LeftButton);
    EXPECT_FALSE(form->ActionsOpenGL->IsPlaying());
    ASSERT_TRUE(wctest::waitFor([&] { return !form->ButtonPlay->isChecked(); }));
}

// The hint under the play picture of an animated title closes with its
// close box, and that counts as a use of the play picture: the next
// animated title shows the play picture without the hint.
TEST_F(HostPages, TheAnimationHintClosesForGood) {
    QTest::mouseClick(form->ButtonPageTemplates, Qt::LeftButton);
    // The shipped intros where the program keeps its copy for the user; the
    // animated ones chosen as the page's own category links choose.
    ASSERT_TRUE(projecttest::copyShippedTemplates(QStringLiteral("Slides")));
    form->ActionsTitles->SelectCategory(QStringLiteral("screens-anim"));
    TThumbnailGrid& browser = *form->BrowserTemplates;
    ASSERT_TRUE(wctest::waitFor([&] { return browser.isVisible() && browser.Count() > 0; }));
    form->ButtonPlayTemplate->setProperty("Tag", 0);
    // A click on thumbnail i, once its preview is shown.
    const auto click = [&](int i) {
        browser.SetViewY(std::max(0, browser.ItemRect(i).top() - 4));
        const QPoint at = browser.ItemRect(i).translated(0, -browser.ViewY()).center();
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
        return wctest::waitFor([&] { return !form->TimerUpdatePreview->isActive(); });
    };
    // Clicks the thumbnails from index on until an animated one shows its
    // play picture; its index, or -1.
    const auto clickAnimated = [&](int from) {
        for (int i = from; i < browser.Count(); ++i)
            if (!click(i) || form->ButtonPlayTemplate->isVisible()) return i;
        return -1;
    };
    const int first = clickAnimated(0);
    ASSERT_GE(first, 0) << "no animated title among " << browser.Count();
    ASSERT_TRUE(form->PanelHintAnimation->isVisible());
    const QRect hint = form->PanelHintAnimation->geometry();
    EXPECT_TRUE(form->Image32Preview->geometry().contains(hint));
    EXPECT_FALSE(hint.intersects(form->ButtonPlayTemplate->geometry()));
    QTest::mouseClick(form->ButtonCloseVideo, Qt::LeftButton);
    EXPECT_FALSE(form->PanelHintAnimation->isVisible());
    EXPECT_EQ(form->ButtonPlayTemplate->property("Tag").toInt(), 1);
    // Another title, then the animated one again: its play picture, no hint.
    ASSERT_GT(browser.Count(), 1);
    ASSERT_TRUE(click(first == 0 ? 1 : 0));
    ASSERT_TRUE(click(first));
    EXPECT_TRUE(form->ButtonPlayTemplate->isVisible());
    EXPECT_FALSE(form->PanelHintAnimation->isVisible());
}
