// The timeline view over a control on the offscreen platform: zoom, ruler,
// thumb and row geometry, the slide row and the two track rows under the
// mouse (QTest), and the three-slice drawers.
#include "DlgTimeLineV21.h"
#include "ImageButton.h"
#include "LanguageScope.h"
#include "QzSpinEdit.h"
#include "TimeLineDrawing.h"
#include "TimeLineLayerSlides.h"
#include "TimeLineLayerTracks.h"
#include "TimeLineViewsFixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace tlfix;

namespace {

// A timeline-mode control with a skin of plain pictures for the parts the
// tests need: the thumb, the transition cells (38 x 40) and the mask.
struct Line : Views {
    // The sizes matter to the tests: transition cells are capped at the picture's 38 pixels, and a
    // volume marker is placed by the 9-pixel height of its picture.
    TBitmap32 thumb{11, 60}, transition{38, 40}, mask{20, 90}, marker{9, 9};
    QStringList events;
    explicit Line(int width = 1600, int height = 230) : Views(width, height) {
        thumb.Clear(Color32(200, 30, 30));
        transition.Clear(Color32(90, 90, 90));
        marker.Clear(Color32(255, 160, 40));
        // Black at the cut edge, white inside: the preview fades there.
        for (int x = 0; x < mask.Width(); ++x)
            for (int y = 0; y < mask.Height(); ++y)
                mask.SetPixel(x, y, Gray32(x * 255 / (mask.Width() - 1)));
        TTimeLineSkin skin;
        // The skin takes addresses of this object's own bitmaps, which stay valid for as long as
        // the Line exists.
        skin.Pictures[spThumbNormal] = &thumb;
        skin.Pictures[spTransitionNormal] = &transition;
        skin.Pictures[spMaskForMovingPreview] = &mask;
        skin.Pictures[spSoundLineMarker] = &marker;
        line->ApplySkin(skin);
        control->SetMode(TTimeLineV21::tlmTimeLine);
        control->SecText = QStringLiteral(" s");
        // The callbacks append short texts to events, so a test can check both what was reported
        // and in which order. They capture this, so a Line has to stay where it was built.
        control->SetOnSelectFrame([this](TFrame* f) {
            events << QStringLiteral("select %1").arg(control->FrameList().IndexOf(f));
        });
        control->OnChangeFrame = [this](TTimeLineV21*, int i) {
            events << QStringLiteral("changed %1").arg(i);
        };
        // The flag prints as 1 or 0: "moved 0 1" is a finished move of slide 0, "moved 0 0" one
        // that ended without a change.
        control->OnMoveFramesEnd = [this](TTimeLineV21*, int i, bool done) {
            events << QStringLiteral("moved %1 %2").arg(i).arg(done);
        };
        control->OnChangeTracks = [this](TTimeLineV21*) { events << QStringLiteral("tracks"); };
        control->OnBeginChangeTime = [this](TTimeLineV21*) { events << QStringLiteral("time"); };
        control->OnAddTrackClick = [this](TTimeLineV21*, TTrackList*) { events << QStringLiteral("add"); };
        Layout();
    }
    // Moves in two steps, first 5 pixels sideways towards the target and then to the target
    // itself, so the control sees movement before the final position. Ends with Layout, so the
    // rectangles read afterwards show the new arrangement.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(control, Qt::LeftButton, mods, from);
        QTest::mouseMove(control, from + QPoint(to.x() > from.x() ? 5 : -5, 0));
        QTest::mouseMove(control, to);
        QTest::mouseRelease(control, Qt::LeftButton, mods, to);
        Layout();
    }
    TTimeLineLayerSlides& Slides() { return *line->LayerSlides; }
    TTimeLineLayerTracks& Music() { return *line->LayerMusic; }
    // v counts the entries of VisibleSlides and is not range-checked. The rectangle is returned by
    // value, so a test can keep the old place across a drag and compare it with the new one.
    TRect SlideRect(int v) { return Slides().VisibleSlides[size_t(v)].Rect; }
    TRect TrackRect(int v) { return Music().VisibleTracks[size_t(v)].Rect; }
};

int Mid(const TRect& r) {
    return (r.Top + r.Bottom) / 2;
}

} // namespace

// --- zoom, ruler, thumb, rows

TEST(TimeLineView, ZoomIsLimitedAndShownOnTheButtonsAndLabel) {
    // Scale is clamped to 0.05 to 20, and the button that would go further is disabled at each
    // end. The label shows the scale times 100, so 0.05 reads 5%.
    Line v;
    auto* up = new TImageButton(&v.form);
    auto* down = new TImageButton(&v.form);
    auto* label = new QLabel(&v.form);
    v.control->SetButtonScaleUp(up);
    v.control->SetButtonScaleDown(down);
    v.control->SetLabelScaleValue(label);
    v.line->SetScale(0.01f);
    EXPECT_FLOAT_EQ(v.line->Scale(), 0.05f);
    EXPECT_FALSE(down->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("5%"));
    v.line->SetScale(25);
    EXPECT_FLOAT_EQ(v.line->Scale(), 20);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("2000%"));
}

// The scroll position is multiplied by new scale over old scale: 1000 * 1.1 / 1.05 = 1047.6, so
// 1048. From 1.05 a step up lands on the next full tenth, 1.1, and not on 1.15. A hundred slides
// make 202 seconds, or 6464 pixels at scale 1, so these positions are well within the scroll
// range.
TEST(TimeLineView, ZoomStepsKeepTheScrolledPlace) {
    Line v;
    v.AddSlides(100);
    v.PaintLine();
    struct Case {
        float from;
        bool up;
        float to;
        int pos;
    } cases[] = {{1.0f, true, 1.1f, 1100}, {1.0f, false, 0.9f, 900}, {1.05f, true, 1.1f, 1048}};
    for (const Case& c : cases) {
        // The scale comes first, then the layout, then the position, because the length of the
        // scroll range depends on the scale.
        v.line->SetScale(c.from);
        v.Layout();
        v.SetPos(1000);
        c.up ? v.line->ScaleUp() : v.line->ScaleDown();
        EXPECT_FLOAT_EQ(v.line->Scale(), c.to) << c.from;
        EXPECT_EQ(v.line->Pos(), c.pos) << c.from;
    }
    // At the upper limit a further step leaves the scale alone.
    v.line->SetScale(20);
    v.line->ScaleUp();
    EXPECT_FLOAT_EQ(v.line->Scale(), 20);
}

// The range gets shorter as the zoom grows, from 30000 ms at 0.05 to 250 ms at 20. Labels show
// milliseconds in the case whose range is below a second, and hours once the time reaches 3600000
// ms.
TEST(TimeLineView, RulerSpacingAndLabels) {
    Line v;
    TTimeLineLayerTime& ruler = *v.line->LayerTime;
    struct Case {
        float scale;
        int range, maxDiv, minDiv;
        int64_t t;
        const char* label;
    } cases[] = {
        {1.0f, 5000, 4, 4, 5000, "00:05"},      // 32 pixels a second
        {0.05f, 30000, 5, 2, 90000, "01:30"},   // 2
        {20.0f, 250, 0, 4, 1250, "00:01.250"},  // 640
        {2.0f, 1000, 1, 4, 3600000, "1:00:00"}, // 64
        {0.5f, 10000, 9, 2, 3590000, "59:50"},  // 16
    };
    for (const Case& c : cases) {
        v.line->SetScale(c.scale);
        // The ruler's divisions are read only after Resize has laid the view out for the new
        // scale.
        v.line->Resize();
        EXPECT_EQ(ruler.RangeInMs, c.range) << c.scale;
        EXPECT_EQ(ruler.RangeCountMaxDiv, c.maxDiv) << c.scale;
        EXPECT_EQ(ruler.RangeCountMinDiv, c.minDiv) << c.scale;
        EXPECT_EQ(ruler.LabelText(c.t), QLatin1String(c.label));
    }
}

TEST(TimeLineView, ThePlayPositionScrollsForwardOnly) {
    Line v;
    v.AddSlides(40);
    v.PaintLine();
    ASSERT_EQ(v.line->LayerThumb->ThumbRect().Bottom, v.line->LayerRecords->Bottom());
    // 60 seconds are 1920 pixels at scale 1, beyond the 1600-pixel control, so the view has to
    // scroll. It puts the thumb at half the width, 800. Going back to 0 leaves the scroll position
    // as it was.
    v.line->SetTimePosition(60000);
    EXPECT_EQ(v.line->LayerThumb->ThumbRect().Right, 800) << "the thumb's right edge in the middle";
    const int pos = v.line->Pos();
    EXPECT_GT(pos, 0);
    v.line->SetTimePosition(0);
    EXPECT_EQ(v.line->Pos(), pos);
}

TEST(TimeLineView, RowHeightsFollowTheControl) {
    Line v;
    TTimeLineBlock fresh(v.control);
    // A block that was never resized reports 125 + 27 + 2 + 27 = 181: the part above the track
    // rows, two rows of the smallest height and the gap of 2 between them.
    EXPECT_EQ(fresh.GetHeigth(), 181);
    // The two track rows share what is left under the first 125 pixels, without the gap of 2 and
    // the 26 for the scroll bar: (400 - 26 - 125 - 2) / 2 = 123, and for 230 it is 38. For 200 the
    // share would be 23, but a row stays at 27.
    for (const auto& [height, row] : {std::pair{400, 123}, std::pair{200, 27}, std::pair{230, 38}}) {
        Line h(1600, height);
        EXPECT_EQ(h.line->LayerMusic->Height(), row) << height;
        EXPECT_EQ(h.line->LayerRecords->Top(), 125 + row + 2);
        EXPECT_EQ(h.line->LayerScroll->Top(), height - 26);
    }
}

TEST(TimeLineView, APressOnTheSlideRowTopIsNotTheThumbs) {
    Line v;
    v.AddSlides(3);
    // x 100 lies in slide 0, which spans 46 to 142. y 35 is just below the top of the slide row at
    // 33, so the press selects the slide and starts no time change.
    QTest::mousePress(v.control, Qt::LeftButton, {}, QPoint(100, 35));
    QTest::mouseRelease(v.control, Qt::LeftButton, {}, QPoint(100, 35));
    EXPECT_TRUE(v.control->FrameList().GetFrame(0)->Select());
    EXPECT_FALSE(v.events.contains(QStringLiteral("time")));
    // y 20 is in the ruler, where a press away from the thumb sets the time at once. The show ends
    // at pixel 46 + 256 = 302, so x 300 is still inside it.
    QTest::mousePress(v.control, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_TRUE(v.events.contains(QStringLiteral("time")));
    EXPECT_EQ(v.line->TimePosition(), 7938) << "(300 - 46) px at 32 px/s, halves to even";
    QTest::mouseRelease(v.control, Qt::LeftButton, {}, QPoint(300, 20));
}

TEST(TimeLineView, StretchDrawerResizesByBands) {
    TBitmap32 skin(4, 40);
    skin.Clear(Color32(0, 0, 255));
    // Three bands of 6, 28 and 6 rows in different colours, so a single pixel tells which band it
    // came from.
    skin.FillRect(0, 0, 4, 6, Color32(255, 0, 0));
    skin.FillRect(0, 34, 4, 40, Color32(0, 255, 0));
    TStretchDrawer d;
    d.SetBitmaps(&skin, nullptr, nullptr);
    d.ResizeBitmaps(10, 6, 6);
    ASSERT_NE(d.BitmapLeft, &skin);
    EXPECT_EQ(d.OriginalBitmapLeft, &skin);
    EXPECT_EQ(d.BitmapLeft->Image(), skin.Image()) << "no room between the borders: a copy";
    // The borders keep their 6 rows and only the middle grows, here from 28 to 88 rows. Rows 5, 50
    // and 95 therefore fall in the top, middle and bottom band.
    d.ResizeBitmaps(100, 6, 6);
    EXPECT_EQ(d.BitmapLeft->Height(), 100);
    EXPECT_EQ(d.BitmapLeft->Pixel(1, 5), Color32(255, 0, 0));
    EXPECT_EQ(d.BitmapLeft->Pixel(1, 50), Color32(0, 0, 255));
    EXPECT_EQ(d.BitmapLeft->Pixel(1, 95), Color32(0, 255, 0));
    EXPECT_EQ(skin.Height(), 40) << "the skin's picture is never changed";
}

// --- the slide row

TEST(TimeLineSlides, SlidesShareTheirTransitionsOnTheAxis) {
    // Neighbours overlap for the length of their transition, and the border is drawn halfway
    // through it. An end slide shows 4000 - 1000 = 3000 ms, or 96 pixels, and the middle one loses
    // half a transition on both sides: 2000 ms, or 64 pixels. Together that is 256 pixels for 8
    // seconds.
    Line v;
    v.AddSlides(3, 4000, 2000);
    ASSERT_EQ(v.Slides().VisibleSlides.size(), 3u);
    EXPECT_EQ(v.SlideRect(0).Left, 46);
    EXPECT_EQ(v.SlideRect(0).Width(), 96);
    EXPECT_EQ(v.SlideRect(1).Width(), 64);
    EXPECT_EQ(v.SlideRect(2).Width(), 96);
    EXPECT_EQ(v.SlideRect(2).Right, 46 + 256);

    // The last slide's own transition takes nothing off its width: 10000 ms stay 320 pixels. Its
    // cell is centred on the slide's right end and is no wider than the picture, although 2000 ms
    // would be 64 pixels.
    Line one;
    one.AddSlides(1, 10000, 2000);
    const TSlideDrawInfo& s = one.Slides().VisibleSlides.at(0);
    EXPECT_EQ(s.Rect.Width(), 320);
    EXPECT_LE(s.TransitionRect.Width(), 38);
    EXPECT_EQ((s.TransitionRect.Left + s.TransitionRect.Right) / 2, s.Rect.Right);
}

TEST(TimeLineSlides, ABorderDragNeverGoesBelowTheTwoTransitions) {
    // Set before the control is built and kept until the end of the test, because the message text
    // is checked with a German decimal comma.
    wctest::LanguageScope german(2);
    Line v;
    v.AddSlides(3, 4000, 1000);
    const TRect r = v.SlideRect(1); // its transition cell is 40 high in the middle
    const QPoint border(r.Right, r.Top + 5);
    ASSERT_TRUE(v.Slides().HitTestSlides(border).IsSeparator);
    QTest::mousePress(v.control, Qt::LeftButton, {}, border);
    // 16 pixels are 500 ms at 32 pixels a second, so the two moves give 4500 and 3500 ms.
    QTest::mouseMove(v.control, border + QPoint(16, 0));
    EXPECT_EQ(v.control->FrameList().GetFrame(1)->Duration, 4500);
    QTest::mouseMove(v.control, border - QPoint(16, 0));
    // The interface language's comma, as the length editor writes it.
    EXPECT_EQ(v.line->LayerMessages->Text, QStringLiteral("3,50 s"));
    EXPECT_TRUE(v.line->LayerMessages->Showing());
    // 300 pixels would take 9375 ms off a slide of 4000. The length stops at 2000, the sum of the
    // 1000 ms transitions before and after the slide.
    QTest::mouseMove(v.control, border - QPoint(300, 0));
    EXPECT_EQ(v.control->FrameList().GetFrame(1)->Duration, 2000);
    QTest::mouseRelease(v.control, Qt::LeftButton, {}, border - QPoint(300, 0));
    EXPECT_FALSE(v.line->LayerMessages->Showing());
    EXPECT_EQ(v.events.back(), QStringLiteral("changed 1"));
}

TEST(TimeLineSlides, TheTransitionLengthEditorOpensOnWideCellsOnly) {
    struct Case {
        int duration, effect, group, index;
        bool editor;
    } cases[] = {
        {4000, 2000, 0, 1, true},   // 38 wide: the lower band opens it
        {1000, 300, 0, 1, false},   // narrower than 33: only selects
        {4000, 2000, 1, 48, false}, // the transition without a length
    };
    for (const Case& c : cases) {
        Line v;
        v.AddSlides(2, c.duration, c.effect);
        v.control->FrameList().GetFrame(0)->EffectGroup = c.group;
        v.control->FrameList().GetFrame(0)->EffectIndex = c.index;
        // Group and index were written straight into the frame, so the cells have to be laid out
        // again before their rectangles are read.
        v.Layout();
        const TRect t = v.Slides().VisibleSlides.at(0).TransitionRect;
        // The point lies 3 pixels above the cell's lower edge. A click there selects the
        // transition in all three cases, but opens the editor only if the cell is wide enough and
        // the transition has a length.
        const QPoint band((t.Left + t.Right) / 2, t.Bottom - 3);
        QTest::mousePress(v.control, Qt::LeftButton, {}, band);
        QTest::mouseRelease(v.control, Qt::LeftButton, {}, band);
        EXPECT_TRUE(v.control->FrameList().GetFrame(0)->SelectEffect()) << c.duration;
        EXPECT_EQ(!v.control->Editor()->isHidden(), c.editor) << c.duration << " " << c.index;
        if (c.editor) {
            EXPECT_EQ(v.control->Editor()->MinValue(), 300);
            EXPECT_EQ(v.line->EditorIndexSlide(), 0);
        }
    }
}

// A Shift click selects from the slide last clicked without Shift up to the new one. With slide 2
// as the start, a click on 5 gives 2 to 5, four slides. A click on 0 then gives 0 to 2, three
// slides, as the start stays at 2 and the old range is dropped.
TEST(TimeLineSlides, ShiftAndCtrlSelection) {
    Line v(2000);
    v.AddSlides(6, 4000, 0);
    const auto centre = [&](int i) { return QPoint((v.SlideRect(i).Left + v.SlideRect(i).Right) / 2, 60); };
    QTest::mouseClick(v.control, Qt::LeftButton, {}, centre(2));
    // Forgets the plain click, so the list shows that a range reports only the slide that was
    // clicked and not each one in it.
    v.events.clear();
    QTest::mouseClick(v.control, Qt::LeftButton, Qt::ShiftModifier, centre(5));
    EXPECT_EQ(v.control->IsSelect(), 4);
    EXPECT_EQ(v.events, QStringList{QStringLiteral("select 5")});
    QTest::mouseClick(v.control, Qt::LeftButton, Qt::ShiftModifier, centre(0));
    EXPECT_EQ(v.control->IsSelect(), 3);
    EXPECT_TRUE(v.control->FrameList().GetFrame(0)->Select() && v.control->FrameList().GetFrame(2)->Select());
}

TEST(TimeLineSlides, ADropAboveTheControlChangesNothing) {
    Line v;
    v.AddSlides(4);
    // The names travel with the frames and show the order after a drop.
    for (int i = 0; i < 4; ++i)
        v.control->FrameList().GetFrame(i)->Name = QString::number(i);
    // y -30 is above the control. The end of the drag is still reported, with 0, and the floating
    // preview window is hidden again.
    v.Drag(QPoint(80, 60), QPoint(250, -30));
    EXPECT_EQ(v.events.back(), QStringLiteral("moved 0 0"));
    EXPECT_EQ(v.control->FrameList().GetFrame(0)->Name, QStringLiteral("0"));
    EXPECT_FALSE(TimeLineMovingForm()->isVisible());
    // On the right half of the next slide: one place later.
    v.Drag(QPoint(80, 60), QPoint(v.SlideRect(1).Right - 5, 60));
    EXPECT_EQ(v.events.back(), QStringLiteral("moved 0 1"));
    EXPECT_EQ(v.control->FrameList().GetFrame(1)->Name, QStringLiteral("0"));
}

TEST(TimeLineSlides, TheDragPreviewShowsThePartAroundTheGrabPoint) {
    struct Case {
        int grab, pointX;
        bool fadedLeft, fadedRight;
    } cases[] = {{400, 200, true, false}, {100, 100, false, true}};
    // The preview is at most 300 pixels wide, cut from a slide of 500. Grabbed at 400 it shows
    // pixels 200 to 499, so the grab point is at 200 and the left side is a cut edge. Grabbed at
    // 100 it shows 0 to 299, and the right side is cut. Only a cut edge fades; a real end of the
    // slide stays opaque.
    for (const Case& c : cases) {
        Line v;
        v.AddSlides(1, 15625, 0); // 500 pixels
        ASSERT_EQ(v.SlideRect(0).Width(), 500);
        const QPoint press(46 + c.grab, 60);
        QTest::mousePress(v.control, Qt::LeftButton, {}, press);
        TBitmap32 preview;
        // Painted while the button is down, because the press sets the grab point that the picture
        // is cut around.
        v.Slides().PaintPreview(preview);
        QTest::mouseRelease(v.control, Qt::LeftButton, {}, press);
        EXPECT_EQ(preview.Width(), 300);
        EXPECT_EQ(preview.Height(), 84);
        EXPECT_EQ(v.line->MovingPoint, QPoint(c.pointX, 60 - 33)) << c.grab;
        const int y = 40;
        EXPECT_EQ(AlphaComponent(preview.Pixel(0, y)) < 40, c.fadedLeft) << c.grab;
        EXPECT_EQ(AlphaComponent(preview.Pixel(299, y)) < 40, c.fadedRight) << c.grab;
    }
}

// --- the track rows

TEST(TimeLineTracks, TracksFollowEachOtherAfterTheirSilence) {
    // The first track takes 32 pixels, then 2000 ms of silence leave a gap of 64, so the second
    // begins at 1000 + 2000 = 3000 ms. A point 48 pixels into it is 1500 ms of that track's own
    // time. Empty space after the last track gives index -1.
    Line v;
    v.AddSlides(1);
    Views::AddTrack(v.control->TrackList(), 1000);
    Views::AddTrack(v.control->TrackList(), 3000, 2000);
    v.Layout();
    ASSERT_EQ(v.Music().VisibleTracks.size(), 2u);
    EXPECT_EQ(v.TrackRect(0).Left, 46);
    EXPECT_EQ(v.TrackRect(1).Left - v.TrackRect(0).Right, 64);
    EXPECT_EQ(v.Music().VisibleTracks[1].TrackTimeBegin, 3000);
    int index;
    int64_t time;
    v.Music().GetTrackFromPos(QPoint(v.TrackRect(1).Left + 48, 140), index, time);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(time, 1500);
    v.Music().GetTrackFromPos(QPoint(v.TrackRect(1).Right + 30, 140), index, time);
    EXPECT_EQ(index, -1);
}

TEST(TimeLineTracks, AVolumePointIsDraggedWithinItsLimits) {
    Line v(1600, 200); // rows of 27
    v.AddSlides(1);
    TMusicTrack& t = Views::AddTrack(v.control->TrackList(), 10000);
    t.VolumeMapControl.AddPoint({2000, 50}, true);
    t.VolumeMapControl.AddPoint({6000, 80}, true);
    v.Layout();
    const TTrackDrawInfo& info = v.Music().VisibleTracks.at(0);
    // Copied before the drag, as the marker itself moves with the mouse.
    const QPoint p = info.SoundMarkers.at(0).P;
    EXPECT_EQ(p.y(), info.Rect.Bottom - 3 - 9);
    EXPECT_EQ(p.x(), 46 + 64);
    QTest::mousePress(v.control, Qt::LeftButton, {}, p);
    EXPECT_EQ(v.Music().LastSoundMarkerIndex, 0);
    QTest::mouseMove(v.control, p + QPoint(0, -100));
    EXPECT_EQ(t.VolumeMapControl.GetPoint(0).Volume, 100);
    // 500 pixels are 15625 ms, far beyond the second point. The time stops at that point's 6000
    // ms, so the points keep their order.
    QTest::mouseMove(v.control, p + QPoint(500, -100));
    EXPECT_EQ(t.VolumeMapControl.GetPoint(0).Time, 6000) << "not past the next point";
    QTest::mouseRelease(v.control, Qt::LeftButton, {}, p + QPoint(500, -100));
    EXPECT_EQ(v.events.back(), QStringLiteral("tracks"));
    EXPECT_EQ(v.Music().LastSoundMarkerTrack, 0) << "kept for the context menu";
    // The tracks menu opened over the music row keeps it; the other row's goes.
    v.line->LayerRecords->LastSoundMarkerIndex = 4;
    v.control->PopupTracksMenu = new QMenu(v.control);
    EXPECT_EQ(v.control->GetPopupMenu(QPoint(300, v.Music().Top() + 5)), v.control->PopupTracksMenu);
    ASSERT_EQ(v.control->SenderTracksMenu(), &v.control->TrackList());
    // The menu's sender is a track list, and RowOf leads from it to the row that holds the
    // remembered point.
    TTimeLineLayerTracks* row = v.line->RowOf(v.control->SenderTracksMenu());
    ASSERT_EQ(row, &v.Music());
    EXPECT_EQ(row->LastSoundMarkerIndex, 0);
    EXPECT_EQ(v.line->LayerRecords->LastSoundMarkerIndex, -1);
}

TEST(TimeLineTracks, TrimsKeepTheRestOfTheShowInPlace) {
    Line v;
    v.AddSlides(1);
    TTrackList& list = v.control->TrackList();
    // Track a plays 0 to 4000 ms of its file, and b plays 5000 to 15000 of its own after 2000 ms
    // of silence. Both files last 20000 ms.
    TMusicTrack& a = Views::AddTrack(list, 4000, 0, 0, 20000);
    TMusicTrack& b = Views::AddTrack(list, 10000, 2000, 5000, 20000);
    v.Layout();
    // The left end of b, 3000 ms to the left: stops at the end of a.
    const TRect rb = v.TrackRect(1);
    // Only the 2000 ms of silence are free on the left, so the cut moves from 5000 to 3000 and not
    // to 2000. The file itself still has room, which shows that the neighbour is the limit here.
    v.Drag(QPoint(rb.Left + 3, Mid(rb)), QPoint(rb.Left + 3 - 96, Mid(rb)));
    EXPECT_EQ(b.CutBegin, 3000);
    EXPECT_EQ(b.SilenceDuration, 0);
    // The right end of a, 1000 ms shorter: b's silence takes it.
    const TRect ra = v.TrackRect(0);
    // What a loses at its end is added to the silence before b, so b keeps its place on the axis.
    v.Drag(QPoint(ra.Right - 3, Mid(ra)), QPoint(ra.Right - 3 - 32, Mid(ra)));
    EXPECT_EQ(a.CutEnd, 3000);
    EXPECT_EQ(b.SilenceDuration, 1000);
    EXPECT_EQ(v.TrackRect(1).Left, rb.Left - 64) << "b starts where its trimmed start now plays";
}

TEST(TimeLineTracks, ATrackIsNeverTrimmedBelow300Ms) {
    for (const auto& [length, shortest] : {std::pair{250, 250}, std::pair{1000, 300}}) {
        Line v;
        v.AddSlides(1);
        // At this zoom 300 ms are 96 pixels, enough to tell the limit from a rounding difference.
        v.line->SetScale(10);
        TMusicTrack& t = Views::AddTrack(v.control->TrackList(), length);
        v.Layout();
        const TRect r = v.TrackRect(0);
        // The target lies 200 pixels left of the track's start, so only the limit can stop the
        // trim. A track already shorter than 300 ms keeps its length: 250 stays 250.
        v.Drag(QPoint(r.Right - 2, Mid(r)), QPoint(r.Left - 200, Mid(r)));
        EXPECT_EQ(t.CutEnd - t.CutBegin, shortest) << length;
    }
}

TEST(TimeLineTracks, DoubleClicks) {
    Line v;
    v.AddSlides(1);
    TMusicTrack& t = Views::AddTrack(v.control->TrackList(), 10000);
    t.VolumeMapControl.AddPoint({5000, 60}, true);
    v.Layout();
    v.PaintLine(); // the volume line as painted
    const TTrackDrawInfo& info = v.Music().VisibleTracks.at(0);
    const QPoint point = info.SoundMarkers.at(0).P;
    QTest::mouseDClick(v.control, Qt::LeftButton, {}, point);
    EXPECT_EQ(t.VolumeMapControl.Count(), 1) << "on a point: nothing";
    // With a single point the volume line is level, so a click 60 pixels further on at the same
    // height is on the line. The new point takes the volume found there, 60.
    QTest::mouseDClick(v.control, Qt::LeftButton, {}, QPoint(point.x() + 60, point.y()));
    ASSERT_EQ(t.VolumeMapControl.Count(), 2) << "on the line: a point";
    EXPECT_EQ(t.VolumeMapControl.GetPoint(1).Volume, 60);
    v.Layout();
    // Empty space after the track's end asks for a new track and adds no point.
    QTest::mouseDClick(v.control, Qt::LeftButton, {}, QPoint(info.Rect.Right + 100, Mid(info.Rect)));
    EXPECT_EQ(v.events.back(), QStringLiteral("add"));
}

// A drop on the right half of a track goes behind it, on the left half in front of it. In the
// empty space after the last track the dragged one goes to the end and gets the distance as
// silence.
TEST(TimeLineTracks, DroppedTracksTakeTheirPlace) {
    struct Case {
        int target; // visible index dropped on, -1 empty space after the last
        bool rightHalf;
        const char* order;
        int64_t silence; // of the dragged track afterwards
    } cases[] = {{3, true, "1 2 3 0", 0}, {3, false, "1 2 0 3", 0}, {-1, false, "1 2 3 0", 2000}};
    for (const Case& c : cases) {
        Line v;
        v.AddSlides(1);
        TTrackList& list = v.control->TrackList();
        for (int i = 0; i < 4; ++i)
            Views::AddTrack(list, 2000).Title = QString::number(i);
        v.Layout();
        const TRect first = v.TrackRect(0);
        const QPoint grab(first.Left + 32, Mid(first));
        int x;
        if (c.target < 0) {
            // The mouse is 96 pixels past the end but holds the track 32 pixels from its start, so
            // the start falls 64 pixels, or 2000 ms, after the end.
            x = v.TrackRect(3).Right + 64 + 32; // 2000 ms after the end, grabbed 1000 ms in
        } else {
            const TRect t = v.TrackRect(c.target);
            x = c.rightHalf ? t.Right - 5 : t.Left + 5;
        }
        v.Drag(grab, QPoint(x, Mid(first)));
        QStringList order;
        for (int i = 0; i < list.Count(); ++i)
            order << list.GetTrack(i)->Title;
        EXPECT_EQ(order.join(QLatin1Char(' ')), QLatin1String(c.order)) << c.target << c.rightHalf;
        // Looks for the dragged track by its title, as its index differs from case to case.
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetTrack(i)->Title == QStringLiteral("0")) {
                EXPECT_EQ(list.GetTrack(i)->SilenceDuration, c.silence);
            }
        EXPECT_EQ(v.events.back(), QStringLiteral("tracks"));
    }
}

TEST(TimeLineTracks, AnEmptyCutPlacesItsPointsAtItsLeftEdge) {
    Line v;
    v.AddSlides(1);
    Views::AddTrack(v.control->TrackList(), 2000);
    // A cut from 1000 to 1000 ms: the track exists but has no width. Its volume point at 1500 lies
    // outside the cut and is still placed, at the left edge.
    TMusicTrack& t = Views::AddTrack(v.control->TrackList(), 0, 0, 1000);
    t.VolumeMapControl.AddPoint({1500, 50}, true);
    v.Layout();
    const TTrackDrawInfo& info = v.Music().VisibleTracks.at(1);
    EXPECT_EQ(info.Rect.Width(), 0);
    EXPECT_EQ(info.SoundMarkers.at(0).P.x(), info.Rect.Left);
    int index;
    int64_t time;
    v.Music().GetTrackFromPos(QPoint(info.Rect.Left, 140), index, time);
    EXPECT_EQ(index, 0) << "the track before it ends there too";
    // Without the first track's entry the search reaches the empty one. The index is still 1, its
    // place in the track list and not in VisibleTracks, and the time is where its cut begins.
    v.Music().VisibleTracks.erase(v.Music().VisibleTracks.begin());
    v.Music().GetTrackFromPos(QPoint(info.Rect.Left, 140), index, time);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(time, 1000);
    // No check follows: painting a track of zero width only has to come to its end.
    v.PaintLine();
}

TEST(TimeLineTracks, TheEmptyRowsHintNeedsAShow) {
    for (const bool slides : {false, true}) {
        Line v;
        v.control->HintMusic = QStringLiteral("Add music here");
        if (slides) v.AddSlides(1);
        TBitmap32& b = v.PaintLine();
        const TTimeLineLayerTracks& row = v.Music();
        // Counts the dark pixels in the middle of the row. A hint leaves some, an empty row none.
        int text = 0;
        for (int y = row.Top(); y < row.Bottom(); ++y)
            for (int x = 400; x < 1200; ++x)
                text += RedComponent(b.Pixel(x, y)) < 130 ? 1 : 0;
        EXPECT_EQ(text > 0, slides) << text;
    }
}

TEST(TimeLineView, ScrollingToSlidesAndTracks) {
    Line v(1046);             // 1000 pixels of axis
    v.AddSlides(40, 4000, 0); // 128 pixels each
    v.PaintLine();
    // Slide 20 spans 2560 to 2688 on the axis, so the view moves just far enough to show its right
    // end: 2688 - 1000 = 1688.
    v.line->MoveToFrame(20);
    EXPECT_EQ(v.line->Pos(), 2560 + 128 - 1000) << "its right end at the border";
    v.line->MoveToFrame(19);
    EXPECT_EQ(v.line->Pos(), 2560 + 128 - 1000) << "already in view";
    v.SetPos(3000);
    v.line->MoveToFrame(5);
    EXPECT_EQ(v.line->Pos(), 640) << "a slide left of the view: its left end at the axis' start";
    Views::AddTrack(v.control->TrackList(), 5000, 60000);
    v.Layout();
    v.SetPos(0);
    // The track ends at 1920 + 160 = 2080 pixels. Less the 1000 visible ones and a further 40,
    // that is 1040.
    v.line->MoveToTrack(0, false);
    EXPECT_EQ(v.line->Pos(), 1920 + 160 - 1000 - 40);
    v.line->MoveToTrack(3, false);
    EXPECT_EQ(v.line->Pos(), 1920 + 160 - 1000 - 40) << "no such track";
}

TEST(TimeLineView, TheThumbFollowsTheMouseFromWhereItWasGrabbed) {
    Line v;
    v.AddSlides(3);
    v.line->SetTimePosition(2000); // thumb centre at 46 + 64
    int moves = 0;
    v.control->OnMoveChangeTime = [&](TTimeLineV21*) { ++moves; };
    // y 25 is above the slide row, so the press takes the thumb. The 3 pixels between mouse and
    // centre are kept during the drag: 32 pixels of movement add exactly 1000 ms, where a jump to
    // the mouse would add about 94 more.
    QTest::mousePress(v.control, Qt::LeftButton, {}, QPoint(46 + 64 + 3, 25));
    QTest::mouseMove(v.control, QPoint(46 + 64 + 3 + 32, 25));
    EXPECT_EQ(v.line->TimePosition(), 3000) << "grabbed 3 pixels right of its centre";
    QTest::mouseRelease(v.control, Qt::LeftButton, {}, QPoint(46 + 64 + 3 + 32, 25));
    EXPECT_GE(moves, 2);
    EXPECT_FALSE(v.line->LayerThumb->IsMoving());
}
