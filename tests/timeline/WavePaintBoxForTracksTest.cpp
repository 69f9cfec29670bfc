/*
 * Checks how the box turns a track list into pixels and turns mouse input back into volume points.
 * The fixture puts two evenly loud tracks in a box 1000 pixels wide that spans 10000 ms, so a
 * pixel is 10 ms and the expected positions can be worked out by hand. A test sets its range and
 * points first and then calls paint(), and only after that reads the buffer, the visible tracks or
 * the hit tests. Mouse input is sent straight to the box, which is never shown.
 */
#include "WavePaintBoxForTracks.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pure, opaque colours, so a probe can compare pixels for equality.
constexpr TColor32 kWave = 0xFF00FF00u;
constexpr TColor32 kLine = 0xFFFF0000u;

struct TracksFixture {
    // The box and the tracks are given this list's address, so it is declared first and destroyed
    // last.
    TTrackList list;
    TWavePaintBoxForTracks box;
    TBitmap32 marker;

    TracksFixture() {
        // With a height of 208 the centre row is 104, and a volume point lies as many pixels from
        // it as its volume: 50 gives rows 54 and 154.
        box.resize(1000, 208);
        box.WaveColor = kWave;
        box.SoundLineColor = kLine;
        // An odd size gives the marker a middle pixel, with 4 pixels on either side of it.
        marker.SetSize(9, 9);
        marker.Clear(0xFF0000FFu);
        box.SoundMarkerBitmap32 = &marker;
        // (silence 1000, span 4000), (silence 2000, span 3000), each loud all through.
        add(1000, 4000);
        // The tracks follow one another, each after its own silence: the first sounds from 1000 to
        // 5000 ms, the second from 7000 to 10000 ms.
        add(2000, 3000);
        box.SetSourceList(&list);
        box.SetStartTime(0);
        box.SetEndTime(10000);
    }
    TMusicTrack* add(int64_t silence, int64_t span) {
        auto t = std::make_unique<TMusicTrack>(&list);
        t->FileName = QStringLiteral("tone.wav");
        t->SilenceDuration = silence;
        t->CutBegin = 0;
        t->CutEnd = span;
        TWavePaintData& w = t->WavePaintData;
        w.FileName = t->FileName;
        w.EndTime = 10000;
        w.Init();
        // One constant peak makes each column of sound equally tall, so row 60 can be probed at
        // any x.
        std::fill(w.WaveData.begin(), w.WaveData.end(), uint8_t(200));
        w.WaveDataPos = int(w.WaveData.size());
        // Taken before the move, because t is empty afterwards. The list owns the track, and the
        // pointer is good as long as the track stays in it.
        TMusicTrack* raw = t.get();
        list.AddTrack(std::move(t), true);
        return raw;
    }
    void paint() {
        // The visible range has to be brought up to date before it is painted, or the buffer would
        // show the tracks of the former range.
        box.UpdateVisibleFirstTrack();
        box.PaintToBuffer();
    }
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), box.mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        // sendEvent() delivers the event before it returns, so a test can check its effect on the
        // next line.
        QCoreApplication::sendEvent(&box, &e);
    }
};

TEST(WavePaintBoxForTracks, LaysTracksOutWithTheirSilences) {
    TracksFixture f;
    f.paint();
    ASSERT_EQ(f.box.VisibleTracks().size(), 2u);
    EXPECT_EQ(f.box.VisibleTracks()[0].VisibleRect.left(), 100);
    EXPECT_EQ(f.box.VisibleTracks()[0].VisibleRect.right(), 500);
    EXPECT_EQ(f.box.VisibleTracks()[1].VisibleRect.left(), 700);
    EXPECT_EQ(f.box.VisibleTracks()[1].VisibleRect.right(), 1000);
    // Waveform where the sound is, none in the silences; mirrored about the centre.
    const TBitmap32& b = f.box.Buffer();
    // 99 and 699 are the last silent columns before a track, and 100 and 700 in the next loop the
    // first ones with sound. An error of one pixel at either start is caught.
    for (int x : {50, 99, 600, 699})
        EXPECT_NE(b.Pixel(x, 60), kWave) << "silence at x " << x;
    for (int x : {100, 300, 499, 700, 999}) {
        EXPECT_EQ(b.Pixel(x, 60), kWave) << "sound at x " << x;
        EXPECT_EQ(b.Pixel(x, 208 - 1 - 60), kWave) << "mirrored at x " << x;
    }
    // The file time under a point of the second track.
    int index, marker;
    int64_t time;
    // x 850 is 150 pixels after the second track's start at 700, so the time in the file is 1500
    // ms.
    f.box.GetTrackFromPos(QPoint(850, 10), index, time, marker);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(time, 1500);
    EXPECT_EQ(marker, -1);
    // x 600 lies in the silence before the second track, which belongs to no track.
    f.box.GetTrackFromPos(QPoint(600, 10), index, time, marker);
    EXPECT_EQ(index, -1);
    // The left edge itself counts as part of the track.
    EXPECT_EQ(f.box.GetTrackFromPos(QPoint(100, 10)), f.list.GetTrack(0));
}

TEST(WavePaintBoxForTracks, RangeStartsInsideTheFirstTrack) {
    TracksFixture f;
    // The range now covers 4000 ms. The first track began at 1000 ms, so 1000 ms of it are cut off
    // on the left, and the second starts at 7000 ms, past the end.
    f.box.SetStartTime(2000);
    f.box.SetEndTime(6000);
    f.paint();
    EXPECT_EQ(f.box.FirstTrack(), 0);
    EXPECT_EQ(f.box.LastTrack(), 0);
    ASSERT_EQ(f.box.VisibleTracks().size(), 1u);
    EXPECT_EQ(f.box.VisibleTracks()[0].VisibleRect.left(), 0);
    EXPECT_EQ(f.box.VisibleTracks()[0].BeginTime, f.list.GetTrack(0)->CutBegin + 1000);
}

TEST(WavePaintBoxForTracks, SilentPointStaysOffTheCentre) {
    TracksFixture f;
    TMusicTrack* t = f.list.GetTrack(0);
    t->WavePaintData.Clear(); // no waveform: only the line and the centre
    // 1000 ms of silence and 2000 ms in the track put the point at x 300. It is the only one, so
    // the volume line is flat at 0 over the whole track.
    t->VolumeMapControl.AddPoint({2000, 0}, true);
    f.paint();
    ASSERT_EQ(f.box.AllSoundMarkers().size(), 1u);
    // The y of P is the distance from the centre. It is 1 although the volume is 0, so the two
    // lines run on rows 103 and 105 and leave the centre row free.
    EXPECT_EQ(f.box.AllSoundMarkers()[0].P, QPoint(300, 1));
    const TBitmap32& b = f.box.Buffer();
    EXPECT_EQ(b.Pixel(150, 104 - 1), kLine);
    EXPECT_EQ(b.Pixel(150, 104 + 1), kLine);
    EXPECT_EQ(b.Pixel(150, 104), kWave);
    EXPECT_TRUE(f.box.HitTestSoundLine(150, 103));
    EXPECT_FALSE(f.box.HitTestSoundLine(150, 60));
    // The marker sits once, on the centre line.
    EXPECT_EQ(b.Pixel(300, 104), 0xFF0000FFu);
    EXPECT_EQ(f.box.HitTestSoundMarker(300, 104), 0);
}

TEST(WavePaintBoxForTracks, DraggingAMarker) {
    TracksFixture f;
    TMusicTrack* t = f.list.GetTrack(0);
    t->VolumeMapControl.AddPoint({1000, 50}, true);
    t->VolumeMapControl.AddPoint({2000, 50}, true);
    f.paint();
    int before = 0, changes = 0;
    f.box.OnBeforeChangeTracks = [&](TWavePaintBoxForTracks*) { ++before; };
    f.box.OnChangeTracks = [&](TWavePaintBoxForTracks*) { ++changes; };
    // Marker 0 on the upper line: x 200, 50 of 100 above the centre (104 - 50).
    const QPoint down(200, 54);
    // Silence and point time add up to 2000 ms, hence x 200.
    ASSERT_EQ(f.box.HitTestSoundMarker(down.x(), down.y()), 0);

    // A click without a move changes nothing.
    f.send(QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
    f.send(QEvent::MouseButtonRelease, down, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(changes, 0);

    // Past the right neighbour, and 200 px up.
    f.send(QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
    f.send(QEvent::MouseMove, down + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
    // 400 pixels would move the point by 4000 ms to 5000, but it stops at its neighbour's 2000.
    // 200 pixels up would make the volume 250, and it stops at 100.
    f.send(QEvent::MouseMove, down + QPoint(400, -200), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(t->VolumeMapControl.GetPoint(0).Time, 2000);
    EXPECT_EQ(t->VolumeMapControl.GetPoint(0).Volume, 100);
    // Offsets count from the press, not from the previous move: no shift in x brings back 1000 ms,
    // and 25 pixels down turn 50 into 25.
    f.send(QEvent::MouseMove, down + QPoint(0, 25), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(t->VolumeMapControl.GetPoint(0).Time, 1000);
    EXPECT_EQ(t->VolumeMapControl.GetPoint(0).Volume, 25);
    EXPECT_EQ(changes, 0);
    // OnBeforeChangeTracks has run once, at the start of the drag, and OnChangeTracks runs only
    // now, so a drag counts as one change however many moves it had.
    f.send(QEvent::MouseButtonRelease, down, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(changes, 1);
}

TEST(WavePaintBoxForTracks, TheHandShowsOverAMarkerOnly) {
    TracksFixture f;
    f.list.GetTrack(0)->VolumeMapControl.AddPoint({1000, 50}, true);
    f.paint();
    const auto hover = [&](QPoint p) {
        f.send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        return f.box.cursor().shape();
    };
    // The marker's picture is 9 px wide: the hand within 4 px of its middle,
    // on the upper line (104 - 50) and on the lower (104 + 50).
    EXPECT_EQ(hover(QPoint(204, 54)), Qt::PointingHandCursor);
    EXPECT_EQ(hover(QPoint(205, 54)), Qt::ArrowCursor);
    EXPECT_EQ(hover(QPoint(200, 154)), Qt::PointingHandCursor);
    // Leaving the box has to restore the arrow, since the pointer was last over a marker.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&f.box, &leave);
    EXPECT_EQ(f.box.cursor().shape(), Qt::ArrowCursor);

    // The second press of a double click takes no marker: moving on with the
    // button held changes nothing.
    const QPoint marker(200, 54);
    f.send(QEvent::MouseButtonPress, marker, Qt::LeftButton, Qt::LeftButton);
    f.send(QEvent::MouseButtonRelease, marker, Qt::LeftButton, Qt::NoButton);
    // Qt sends this event in place of the second press. Had it taken the marker, the move to 300,
    // 20 would set the point to 2000 ms and volume 84.
    f.send(QEvent::MouseButtonDblClick, marker, Qt::LeftButton, Qt::LeftButton);
    f.send(QEvent::MouseMove, QPoint(300, 20), Qt::NoButton, Qt::LeftButton);
    f.send(QEvent::MouseButtonRelease, QPoint(300, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.list.GetTrack(0)->VolumeMapControl.GetPoint(0).Time, 1000);
    EXPECT_EQ(f.list.GetTrack(0)->VolumeMapControl.GetPoint(0).Volume, 50);
}

} // namespace
