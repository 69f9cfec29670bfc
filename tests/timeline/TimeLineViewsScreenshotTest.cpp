// Both views of the timeline strip as the host installs them (its geometry
// and its storyboard pictures drawn at build time) over a three-slide show
// with music and a voice record, shown in a window at the host's height and
// at a small size, kept as screenshots and probed; the drag overlay and the
// volume window as top-level windows. Under Xvfb (the _xvfb run) the drag
// overlay's translucency is read back from the screen under a compositing
// manager.
#include "ControlArt.h"
#include "DlgTimeLineV21.h"
#include "HintPointVolume.h"
#include "ImageScrollBar.h"
#include "ScreenGrab.h"
#include "StoryBoardBlockV21.h"
#include "TimeLineBlock.h"
#include "TimeLineLayerSlides.h"
#include "TimeLineLayerTracks.h"
#include "TimeLineV21.h"
#include "Waiting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A picture of a slide: a diagonal gradient of two colours.
QImage SlidePicture(QColor a, QColor b) {
    QImage im(160, 90, QImage::Format_ARGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            // x + y reaches at most 159 + 89 = 248, so t stays below 1 and each mixed channel
            // stays between those of the two colours.
            const double t = (x + y) / 250.0;
            im.setPixelColor(x, y,
                             QColor(int(a.red() * (1 - t) + b.red() * t),
                                    int(a.green() * (1 - t) + b.green() * t),
                                    int(a.blue() * (1 - t) + b.blue() * t)));
        }
    return im;
}

// Waveform peaks of a made-up piece: a beat every half second.
void FakeWave(TMusicTrack& track) {
    TWavePaintData& w = track.WavePaintData;
    // Name and length are copied from the track, so the caller has to set FileName and Duration
    // before it calls this function.
    w.FileName = track.FileName;
    w.StartTime = 0;
    w.EndTime = track.Duration;
    w.Init();
    // Peaks run from 60 to 210, which fits a byte. The sine's hump repeats every 441 entries, and
    // every third block of 120 entries has the hump at half height. Entry 220 lies near the top of
    // a hump in a full block and gets about 210, while entry 0 gets 60.
    for (size_t i = 0; i < w.WaveData.size(); ++i)
        w.WaveData[i] =
            uint8_t(60 + 150 * std::abs(std::sin(double(i) / 441.0 * 3.14159)) * ((i / 120) % 3 ? 1 : 0.5));
    // The loop has written each entry, so the position is put at the end of the data.
    w.WaveDataPos = int32_t(w.WaveData.size());
}

// The timeline's own skin pictures for the test (the host's skin set has
// only the volume point): plain cells, thumb and transition frames.
struct Skin {
    TBitmap32 frameL{6, 84}, frameC{1, 84}, frameR{6, 84}, frameDownL{6, 84}, frameDownC{1, 84},
        frameDownR{6, 84};
    TBitmap32 trackL{6, 30}, trackC{1, 30}, trackR{6, 30}, trackDownC{1, 30};
    TBitmap32 transition{38, 40}, thumb{11, 60}, marker{9, 9};
    // Set.Pictures holds the addresses of the bitmaps above, so a copied Skin would still point at
    // the bitmaps of the one it was copied from.
    TTimeLineSkin Set;
    Skin() {
        // The probes of the timeline view repeat these fill colours as literals: 236, 238, 241 for
        // a plain cell, 196, 218, 246 for a selected one and 196, 214, 196 for a track. A change
        // here has to be made there too.
        for (TBitmap32* b : {&frameL, &frameC, &frameR})
            b->Clear(Color32(236, 238, 241));
        for (TBitmap32* b : {&frameDownL, &frameDownC, &frameDownR})
            b->Clear(Color32(196, 218, 246));
        for (TBitmap32* b : {&trackL, &trackC, &trackR})
            b->Clear(Color32(196, 214, 196));
        trackDownC.Clear(Color32(170, 200, 236));
        transition.Clear(Color32(90, 96, 110));
        // The ground is transparent, so only the narrow stem and the wider head cover what lies
        // under the thumb.
        thumb.Clear(clTransparent32);
        thumb.FillRect(4, 0, 7, 60, Color32(220, 40, 40));
        thumb.FillRect(0, 0, 11, 8, Color32(220, 40, 40));
        marker.Clear(clTransparent32);
        marker.FillRect(1, 1, 8, 8, Color32(255, 160, 40));
        TBitmap32** p = Set.Pictures;
        // The normal and the Move entries share one bitmap, so these two states cannot be told
        // apart in a screenshot. The Down entries of the frame get their own pictures, because a
        // probe looks for the selected slide.
        p[spFrameL] = p[spFrameMoveL] = &frameL;
        p[spFrameC] = p[spFrameMoveC] = &frameC;
        p[spFrameR] = p[spFrameMoveR] = &frameR;
        p[spFrameDownL] = &frameDownL;
        p[spFrameDownC] = &frameDownC;
        p[spFrameDownR] = &frameDownR;
        p[spTrackL] = p[spTrackMoveL] = p[spTrackDownL] = &trackL;
        p[spTrackC] = p[spTrackMoveC] = &trackC;
        p[spTrackDownC] = &trackDownC;
        p[spTrackR] = p[spTrackMoveR] = p[spTrackDownR] = &trackR;
        p[spTransitionNormal] = p[spTransitionMove] = p[spTransitionDown] = &transition;
        p[spThumbNormal] = p[spThumbMove] = p[spThumbDown] = &thumb;
        p[spSoundLineMarker] = &marker;
        Set.WaveNormal = Color32(40, 70, 40);
        Set.WaveMove = Color32(40, 70, 40);
        Set.WaveDown = Color32(54, 127, 163);
    }
};

// A complete three-slide show with the pictures it refers to. The constructor fills the control,
// and ShowMode() then shows one view and returns its picture, so one Show can serve both views in
// turn.
struct Show {
    QWidget window;
    // The initializer takes the address of window, so window has to stay declared before control.
    TTimeLineV21* control = new TTimeLineV21(&window);
    // The frames get the addresses of these bitmaps through PreviewData, which is why they are
    // members and not temporaries of the constructor.
    TBitmap32 previews[3];
    TBitmap32 effect;
    Skin skin;

    explicit Show(QSize size) {
        window.resize(size);
        window.setWindowTitle(QStringLiteral("Timeline"));
        control->setGeometry(QRect(QPoint(0, 0), size));
        control->Color = QColor(206, 208, 212);
        // The constructor reaches for TimeLineBlock() further down, and ShowMode() for both views,
        // so they are installed before anything else is set up.
        InstallTimeLineViews(*control);
        const QColor colours[3][2] = {{QColor(250, 180, 60), QColor(200, 60, 90)},
                                      {QColor(60, 160, 230), QColor(30, 60, 120)},
                                      {QColor(120, 200, 120), QColor(240, 240, 200)}};
        for (int i = 0; i < 3; ++i) {
            previews[i].LoadFromImage(SlidePicture(colours[i][0], colours[i][1]));
            TFrame* f = control->AddEmptyFrame();
            // The slides last 4, 6 and 4 seconds and their effects 2, 2 and 2.25 seconds. The
            // pixel probes in the test depend on the first two slides' times.
            f->Duration = i == 1 ? 6000 : 4000;
            f->EffectDuration = i == 2 ? 2250 : 2000;
            f->EffectGroup = 0;
            f->EffectIndex = i;
            f->PreviewData = &previews[i];
        }
        effect.LoadFromImage(SlidePicture(QColor(30, 30, 30), QColor(200, 200, 200)));
        // Group and index are ignored: whatever transition is asked for, the same bitmap comes
        // back. The handler captures this, so it is valid only as long as the Show.
        control->OnGetTransitionBitmap32 = [this](TTimeLineV21*, int, int) { return &effect; };
        auto music = std::make_unique<TMusicTrack>(&control->TrackList());
        // The path names no real file. The waveform comes from FakeWave() and does not have to be
        // read from disk.
        music->FileName = QStringLiteral("/nonexistent/Morning walk.mp3");
        music->Title = QStringLiteral("Morning walk");
        music->Duration = 9000;
        music->CutEnd = 9000;
        // A point is a time in milliseconds and a volume, so the volume goes from 100 at 1 s down
        // to 40 at 6 s.
        music->VolumeMapControl.AddPoint({1000, 100}, true);
        music->VolumeMapControl.AddPoint({6000, 40}, true);
        FakeWave(*music);
        // The list takes the track over and music is empty afterwards, so all of its settings have
        // to be made before this line.
        control->TrackList().AddTrack(std::move(music), true);
        auto voice = std::make_unique<TMusicTrack>(&control->RecordsTrackList());
        voice->FileName = QStringLiteral("/nonexistent/Voice 1.wav");
        voice->Duration = 3500;
        voice->CutEnd = 3500;
        // At 32 pixels a second these 2000 ms take 64 pixels, which is where the test looks for
        // the change from silence to voice.
        voice->SilenceDuration = 2000;
        FakeWave(*voice);
        control->RecordsTrackList().AddTrack(std::move(voice), true);
        control->HintMusic = QStringLiteral("Добавьте музыку");
        control->HintForRecords = QStringLiteral("Запишите комментарий");
        control->SecText = QStringLiteral(" сек");
        // The middle slide is selected so that one cell is drawn with the Down pictures. The
        // timeline probe tells it from the first cell by that colour.
        control->FrameList().GetFrame(1)->SetSelect(true);
        // The skin set's first paint would give the timeline view the host's
        // (nearly empty) set: it comes first, the test's pictures after it.
        control->ChangeTimeLineBitmaps();
        control->TimeLineBlock()->ApplySkin(skin.Set);
        // The pointer is parked far from the window, so that no hover effect gets into the
        // screenshots.
        QCursor::setPos(-5000, -5000);
    }
    // Switches the view, lays both views out again, asks for a repaint and grabs the window until
    // ready accepts the picture. The callers probe the returned picture again, so a failed wait
    // shows up as a failed expectation with its own message.
    QImage ShowMode(TTimeLineV21::TTimeLineMode mode, const std::function<bool(const QImage&)>& ready) {
        control->SetMode(mode);
        if (!window.isVisible()) {
            // Only the first call shows the window and waits for it; the second view reuses it.
            // The check is an EXPECT because a gtest ASSERT cannot be used in a function that
            // returns a value.
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, wctest::waitBoundMs()));
        }
        control->UpdateScrollBar();
        control->StoryBoard()->Resize();
        control->TimeLineBlock()->Resize();
        // Reset right before the call, so that InvalidateComponent() does not work from a value
        // that an earlier repaint left here.
        control->LastInvalidate = 0;
        control->InvalidateComponent(false);
        return wctest::grabWhen(window, ready);
    }
};

// Compares channel by channel and ignores alpha. The limit is inclusive: with the default of 3, a
// red of 236 matches 239 but not 240.
bool Near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(TimeLineViewsScreenshot, BothViewsAtTheHostHeightAndSmall) {
    // Without the pictures the probes would fail for a reason hard to see, so the test stops here
    // and lists the missing names.
    ASSERT_TRUE(MissingControlArt().isEmpty()) << MissingControlArt().join(QLatin1Char(' ')).toStdString();
    for (const QSize size : {QSize(1000, 230), QSize(560, 200)}) {
        Show show(size);
        auto* story = static_cast<TStoryBoardBlock*>(show.control->StoryBoard());
        // Both window heights, 230 and 200, have to give the same cell height, since the probe
        // points below are fixed offsets.
        ASSERT_EQ(story->FrameHeight(), 110);
        const QString suffix = size.width() == 1000 ? QString() : QStringLiteral("Small");

        // Storyboard: the second slide's preview inside its cell, the music bar's
        // waveform under the first cell.
        const QPoint preview(11 + story->GetCellWidth() + 8 + 40, 8 + 40);
        // The picture is 160 by 90 and appears at 128 by 72, so the point 40, 32 in the cell's
        // preview is 50, 40 in the source. There t is 90 / 250 = 0.36 and the second slide's
        // colour is about 49, 124, 190. The tolerance of 12 leaves room for the scaling.
        const QImage board = show.ShowMode(TTimeLineV21::tlmStoryBoard, [&](const QImage& s) {
            return Near(s.pixelColor(preview),
                        show.previews[1].Image().pixelColor(40 * 160 / 128, 32 * 90 / 72), 12);
        });
        // Saved before the remaining probes, so the picture is there to look at when one of them
        // fails.
        ASSERT_TRUE(wctest::saveScreenshot(board, QStringLiteral("TimeLineStoryBoard") + suffix));
        EXPECT_FALSE(Near(board.pixelColor(preview), show.control->Color, 10));
        const int bar = story->TrackBarY(1) + 11;
        EXPECT_FALSE(Near(board.pixelColor(60, bar), show.control->Color, 10)) << "the music bar";
        EXPECT_EQ(show.control->CurrentFrames.size(), 3u) << "the third partly visible";

        // Timeline: slide cells from x 46 at 32 pixels a second, the music
        // track in its row, the voice record after 2000 ms of silence.
        auto* line = static_cast<TTimeLineBlock*>(show.control->TimeLineBlock());
        // The rows are read before the mode changes. The storyboard's ShowMode() has already
        // called Resize() on this block as well, so they do not come from a block that was never
        // laid out.
        const int musicY = line->LayerMusic->Top() + line->LayerMusic->Height() / 2;
        const int voiceY = line->LayerRecords->Top() + 8;
        // x 86 is 1250 ms into the first slide. The colour waited for comes from the test's skin,
        // so a picture taken before the cells are painted is not accepted.
        const QImage timeline = show.ShowMode(TTimeLineV21::tlmTimeLine, [&](const QImage& s) {
            return Near(s.pixelColor(46 + 40, line->LayerSlides->Top() + 5), QColor(236, 238, 241));
        });
        ASSERT_TRUE(wctest::saveScreenshot(timeline, QStringLiteral("TimeLineTimeLine") + suffix));
        EXPECT_TRUE(Near(timeline.pixelColor(46 + 40, line->LayerSlides->Top() + 5), QColor(236, 238, 241)));
        // 100 pixels are 3125 ms, still within the first slide's 4000 ms. The second slide's cell
        // is expected here already, in its selected colour.
        EXPECT_TRUE(Near(timeline.pixelColor(46 + 100, line->LayerSlides->Top() + 5), QColor(196, 218, 246)))
            << "the selected second slide";
        // 30 pixels are about 940 ms, well inside the 2000 ms of silence.
        EXPECT_TRUE(Near(timeline.pixelColor(46 + 30, voiceY), QColor(188, 188, 188)))
            << "the voice's silence";
        // 64 pixels of silence and 3 more lead just into the voice. The row lies near the top of
        // the layer, where the track's own fill is expected and not the waveform.
        EXPECT_TRUE(Near(timeline.pixelColor(46 + 64 + 3, voiceY), QColor(196, 214, 196)));
        EXPECT_FALSE(Near(timeline.pixelColor(46 + 20, musicY), QColor(174, 174, 174), 10));
    }
}

TEST(TimeLineViewsScreenshot, TheVolumeWindow) {
    // The anchor only supplies a point on the screen: ShowAt() is given global coordinates.
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor, wctest::waitBoundMs()));
    TFormHintPointVolume& hint = EnsureFormHintPointVolume();
    // A second call has to return the same window and not make another one.
    EXPECT_EQ(&hint, &EnsureFormHintPointVolume());
    hint.ShowAt(QStringLiteral("75%"), anchor.mapToGlobal(QPoint(100, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint, wctest::waitBoundMs()));
    EXPECT_EQ(hint.size(), QSize(48, 28));
    const QImage shot =
        wctest::grabWhen(hint, [](const QImage& s) { return s.pixelColor(3, 3) == Qt::white; });
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("TimeLineVolumeWindow")));
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_EQ(hint.LabelVolume->text(), QStringLiteral("75%"));
    // Hiding does not destroy the window, so hint may still be read on the next line.
    HideFormHintPointVolume();
    EXPECT_TRUE(hint.isHidden());
}

TEST(TimeLineOverlay, OneWindowThatNeverTakesTheFocus) {
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    owner.resize(300, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, wctest::waitBoundMs()));
    owner.activateWindow();
    edit->setFocus();
    // The edit must really hold the focus before the overlay appears, or the later check that it
    // keeps the focus would prove nothing.
    ASSERT_TRUE(wctest::waitFor([&] { return QApplication::focusWidget() == edit; }));

    TFormTimeLineMoving& overlay = EnsureTimeLineMovingForm();
    EXPECT_EQ(&overlay, &EnsureTimeLineMovingForm());
    EXPECT_TRUE(overlay.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(overlay.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TranslucentBackground));
    overlay.Picture.SetSize(60, 40);
    overlay.Picture.Clear(Color32(200, 0, 0));
    // The window takes its size from the picture, so SetSize() comes before this call. The 60 by
    // 40 picture gives the 60 by 40 window checked below.
    overlay.FitToPicture();
    overlay.move(owner.mapToGlobal(QPoint(10, 10)));
    overlay.ShowOverlay();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay, wctest::waitBoundMs()));
    EXPECT_EQ(overlay.size(), QSize(60, 40));
    EXPECT_TRUE(wctest::waitFor([&] { return QApplication::focusWidget() == edit; })) << "the focus stays";
    // No form was passed to the overlay, yet it has to name the window that was active when it was
    // shown.
    EXPECT_EQ(overlay.ParentForm, &owner);
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(overlay.isHidden()) << "a click hides it";

    // Two drags of the storyboard reuse it; the view's end frees it.
    {
        // The form lives only in this block. Its end destroys the control, and with it the
        // overlay.
        QWidget form;
        auto* control = new TTimeLineV21(&form);
        control->setGeometry(0, 0, 1200, 230);
        InstallTimeLineViews(*control);
        for (int i = 0; i < 3; ++i)
            control->AddEmptyFrame();
        // The form is never shown, so layout and painting are called by hand. The mouse events
        // below need cells to land on.
        control->StoryBoard()->Resize();
        control->StoryBoard()->Paint(control->Buffer());
        const int w = static_cast<TStoryBoardBlock*>(control->StoryBoard())->GetCellWidth();
        for (int drag = 0; drag < 2; ++drag) {
            // The press lands 60 pixels inside the first cell, and the move of 20 pixels to the
            // right is enough to start the drag.
            QTest::mousePress(control, Qt::LeftButton, {}, QPoint(11 + 60, 50));
            QTest::mouseMove(control, QPoint(11 + 80, 50));
            // Both rounds have to find the overlay made at the top of the test. The release hides
            // it and leaves it alive for the next drag.
            EXPECT_EQ(TimeLineMovingForm(), &overlay);
            EXPECT_FALSE(overlay.isHidden());
            EXPECT_EQ(overlay.size(),
                      QSize(w, static_cast<TStoryBoardBlock*>(control->StoryBoard())->FrameHeight()))
                << "the grabbed cell";
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(11 + 80, 50));
            EXPECT_TRUE(overlay.isHidden());
        }
    }
    // From here on the reference overlay refers to a destroyed window and must not be used.
    EXPECT_EQ(TimeLineMovingForm(), nullptr);
}

TEST(TimeLineOverlay, TransparentPixelsShowTheScreenOpaqueOnesAtHalfStrength) {
    // Without a real screen there is nothing composed to read back, so the test is skipped, not
    // failed.
    if (!wctest::onRealScreen())
        GTEST_SKIP() << "needs a real screen and a compositing manager (the _xvfb run)";
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    ASSERT_FALSE(manager.isEmpty()) << "xcompmgr (scripts/deps.sh) composes translucent windows under Xvfb";
    QProcess compositor;
    compositor.start(manager, {});
    ASSERT_TRUE(compositor.waitForStarted());

    QWidget below;
    below.setAutoFillBackground(true);
    QPalette pal = below.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    below.setPalette(pal);
    below.setGeometry(100, 100, 300, 200);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below, wctest::waitBoundMs()));

    TFormTimeLineMoving& overlay = EnsureTimeLineMovingForm();
    overlay.Picture.SetSize(200, 100);
    // The left half stays transparent and the right half, from x 100, is opaque red, so one
    // picture covers both cases.
    overlay.Picture.Clear(clTransparent32);
    overlay.Picture.FillRect(100, 0, 200, 100, Color32(255, 0, 0));
    overlay.FitToPicture();
    overlay.move(below.mapToGlobal(QPoint(50, 50)));
    overlay.ShowOverlay();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay, wctest::waitBoundMs()));
    // Both points are in the coordinates of below, where the overlay starts at 50, 50. They are
    // 50, 50 and 150, 50 in the overlay's picture, the middle of its transparent and of its red
    // half.
    const QPoint clear(50 + 50, 50 + 50), red(50 + 150, 50 + 50);
    // Red at half strength over blue is 127.5 in both channels, hence 128, 0, 127 with a tolerance
    // of 2 for rounding. The transparent half has to match the blue exactly.
    const QImage shot = wctest::grabWhen(below, [&](const QImage& s) {
        return s.pixelColor(clear) == QColor(0, 0, 255) && Near(s.pixelColor(red), QColor(128, 0, 127), 2);
    });
    // The result is not asserted, so the probes and the clean-up below run even if the picture
    // cannot be written.
    wctest::saveScreenshot(shot, QStringLiteral("TimeLineDragOverlay"));
    EXPECT_EQ(shot.pixelColor(clear), QColor(0, 0, 255)) << "the window below shows through";
    EXPECT_TRUE(Near(shot.pixelColor(red), QColor(128, 0, 127), 2))
        << "half strength: " << shot.pixelColor(red).name().toStdString();
    // No timeline control exists in this test whose end would free the overlay, so it is freed by
    // hand.
    FreeTimeLineMovingForm();
    compositor.terminate();
    compositor.waitForFinished();
}
