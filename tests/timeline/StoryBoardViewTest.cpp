// The storyboard view over a control on the offscreen platform: its geometry
// and painting read back from the control's buffer, the mouse through QTest,
// and the track bars' layout.
#include "DlgTimeLineV21.h"
#include "LanguageScope.h"
#include "TimeLineDrawing.h"
#include "TimeLineViewsFixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace tlfix;

namespace {

// W = FW + EW with the host's pieces at 230 pixels: 169 + 74.
constexpr int kFW = 169, kEW = 74, kW = kFW + kEW, kOB = 11, kTop = 8;

// Middle of the picture part of slide i, in client coordinates with the bar at 0. Cells start 11
// pixels in and repeat every 243, so slide 2 gives x = 11 + 486 + 84 = 581; the transition takes
// the last 74 pixels of a cell and is not touched.
QPoint SlideCentre(int i) {
    return QPoint(kOB + i * kW + kFW / 2, kTop + 50);
}

} // namespace

// The expected transition widths are 0.32 of the height: 200 gives 64.0, 230 gives 73.6 and so 74,
// 260 gives 83.2 and so 83. A slide is 16 pixels of border plus its picture, which is the inner
// height times the ratio but at least 104 wide.
TEST(StoryBoardView, CellGeometryFollowsHeightRatioAndPieces) {
    struct Case {
        int height, rx, ry, ew, fw;
    } cases[] = {
        {230, 16, 9, 74, 16 + 153}, // IH 86: 16/9 x 86 = 152.9
        {230, 4, 3, 74, 16 + 115},  // 114.7
        {230, 1, 3, 74, 104 + 16},  // V 29 < 104
        {200, 16, 9, 64, 169},      // 64.0
        {260, 16, 9, 83, 169},      // 83.2
    };
    // The last two rows change the height alone: the transition's width follows it while the slide
    // keeps its 169 pixels.
    for (const Case& c : cases) {
        Views v(1200, c.height);
        v.control->SetStoryBoardRatioX(c.rx);
        v.control->SetStoryBoardRatioY(c.ry);
        v.Layout();
        EXPECT_EQ(v.story->EffectWidth(), c.ew) << c.height;
        EXPECT_EQ(v.story->FrameWidth(), c.fw) << c.rx << ":" << c.ry;
        EXPECT_EQ(v.story->GetCellWidth(), c.ew + c.fw);
        // The prepared pictures of a slide and of a transition must be as wide as the two parts of
        // the cell; otherwise neighbouring cells would overlap or leave gaps.
        EXPECT_EQ(v.story->FrameNormal.Width(), c.fw);
        EXPECT_EQ(v.story->EffectNormal.Width(), c.ew);
    }
}

// The client is exactly ten cells wide, so three slides leave seven empty ones. The first of these
// is the hint cell and is painted stronger than the rest.
TEST(StoryBoardView, EmptyCellsAfterTheSlidesFadeAfterTheHintFrame) {
    Views v(10 * kW, 230);
    v.AddSlides(3);
    EXPECT_EQ(v.story->GetEmptyCellCount(), 7);
    EXPECT_EQ(v.story->GetWidth(), 10 * kW); // at least the client
    TBitmap32& b = v.PaintStory();
    ASSERT_EQ(v.control->CurrentFrames.size(), 3u);
    // The rectangle recorded for slide 1 starts at 11 + 243 = 254, with the left offset counted
    // once and not per cell.
    EXPECT_EQ(v.control->CurrentFrames[1].FrameRect.x(), kOB + kW);
    // Empty cells 0 to 7 after the slides: the first at 200, the rest at 60.
    const auto green = [&](int cell) {
        // The cell number counts from the first empty cell, hence the 3 for the slides before it.
        // The sample lies 30 pixels in and 20 down, clear of the cell's border.
        return GreenComponent(b.Pixel(kOB + (3 + cell) * kW + 30, kTop + 20));
    };
    const int bg = GreenComponent(kBg), fg = GreenComponent(kEmpty);
    // Plain alpha blending over the background: bg + (fg - bg) x alpha / 255. The tolerance of 2
    // leaves room for the rounding of the blend.
    EXPECT_NEAR(green(0), bg + (fg - bg) * 200 / 255, 2);
    for (int cell = 1; cell < 7; ++cell)
        EXPECT_NEAR(green(cell), bg + (fg - bg) * 60 / 255, 2) << cell;
    // Two neighbouring faint cells must match exactly. The mask drops the alpha byte, and a
    // tolerance of 0 on the packed colour amounts to equality.
    EXPECT_NEAR(b.Pixel(kOB + 6 * kW + 20, kTop + 20) & 0xFFFFFF,
                b.Pixel(kOB + 7 * kW + 20, kTop + 20) & 0xFFFFFF, 0);
}

// With no slides the hint moves into cell 0. Nothing is recorded as a slide, and AddFrameRect
// takes the slide part of that cell, 169 by 124 at (11, 8), without the transition part.
TEST(StoryBoardView, WithoutSlidesTheHintFrameIsTheFirstCell) {
    Views v(1200, 230);
    // An orange square of 40 pixels in a colour used nowhere else here, so finding it at the
    // cell's centre proves both that it is drawn and where.
    SetPiece(*v.control, TStoryBoardPicture::Hint, 40, 40, Color32(255, 128, 0));
    v.Layout();
    TBitmap32& b = v.PaintStory();
    EXPECT_TRUE(v.control->CurrentFrames.empty());
    EXPECT_EQ(v.control->AddFrameRect, QRect(kOB, kTop, kFW, 124));
    // The hint picture centred in the slide part.
    EXPECT_EQ(b.Pixel(kOB + kFW / 2, kTop + 62), Color32(255, 128, 0));
}

// Lengths are milliseconds written as seconds. Trailing zeros go but one decimal stays: 2000 gives
// 2.0, 2250 gives 2.25 and 4010 gives 4.01.
TEST(StoryBoardView, LabelsOfLengthsAndNumbers) {
    const std::pair<int64_t, const char*> lengths[] = {
        {2000, "2.0"}, {2250, "2.25"}, {300, "0.3"}, {4010, "4.01"}};
    // These run before the German scope below opens, so the point is expected here and the comma
    // only inside that block.
    for (const auto& [ms, text] : lengths)
        EXPECT_EQ(tldraw::LengthText(ms), QLatin1String(text));
    {
        // In the interface language's numbers, as the length editor shows them.
        wctest::LanguageScope german(2);
        EXPECT_EQ(tldraw::LengthText(2250), QStringLiteral("2,25"));
        EXPECT_EQ(tldraw::LengthText(2000), QStringLiteral("2,0"));
        // SecondsText keeps two decimals where LengthText cuts the zeros: 5000 gives 5,00 and not
        // 5,0.
        EXPECT_EQ(tldraw::SecondsText(5000), QStringLiteral("5,00"));
    }
    // The argument is an index from 0 and the label counts from 1, padded to two digits: 8 becomes
    // 09 and 9 becomes 10.
    EXPECT_EQ(tldraw::SlideNumberText(8), QStringLiteral("09"));
    EXPECT_EQ(tldraw::SlideNumberText(9), QStringLiteral("10"));
}

// A square red preview shows which way it was fitted: at 4:3 it is stretched over the picture area
// up to the edge, at 1:1 it keeps its shape and leaves grey strips at the sides.
TEST(StoryBoardView, PreviewsAreLetterboxedUnlessFourThreeOrSixteenNine) {
    // Declared outside the loop because the frame is given a bare pointer to it; the bitmap has to
    // outlive each view that paints it.
    TBitmap32 preview(100, 100);
    preview.Clear(Color32(220, 0, 0));
    for (const auto& [rx, ry, filled] : {std::tuple{1, 1, false}, std::tuple{4, 3, true}}) {
        Views v(1200, 230);
        v.control->SetStoryBoardRatioX(rx);
        v.control->SetStoryBoardRatioY(ry);
        v.AddSlides(1);
        v.control->FrameList().GetFrame(0)->PreviewData = &preview;
        TBitmap32& b = v.PaintStory();
        // The picture area starts at OB + LR, 8 below the top.
        const TColor32 edge = b.Pixel(kOB + 8 + 2, kTop + 8 + 40);
        // Two pixels inside the left edge. At 1:1 the area is 104 wide and 86 high, so the square
        // shrinks to 86 and leaves (104 - 86) / 2 = 9 pixels of strip on each side, which the
        // sample hits.
        EXPECT_EQ(edge == Color32(220, 0, 0), filled) << rx << ":" << ry;
        if (!filled) {
            // Checked apart from the comparison above, which would also pass for an area left
            // unpainted.
            EXPECT_EQ(edge, Color32(153, 153, 153));
        }
    }
}

// Both selection pieces are made white, so a white pixel means that the part is drawn as selected.
// With the transition as the selected part, the slide beside it must keep its normal colour.
TEST(StoryBoardView, ATransitionSelectedAsThePartKeepsTheSlideNormal) {
    Views v(1200, 230);
    SetPiece(*v.control, TStoryBoardPicture::EffectSelC, 1, 84, Color32(255, 255, 255));
    SetPiece(*v.control, TStoryBoardPicture::FrameSelC, 1, 124, Color32(255, 255, 255));
    v.AddSlides(2);
    v.control->FrameList().GetFrame(0)->SetSelectEffect(true);
    TBitmap32& b = v.PaintStory();
    EXPECT_EQ(b.Pixel(kOB + 60, kTop + 2), kFrame);
    // The transition is 84 high against the slide's 124 and is centred on it, so it starts (124 -
    // 84) / 2 = 20 pixels lower; the sample is one pixel below that.
    EXPECT_EQ(b.Pixel(kOB + kFW + kEW / 2, kTop + 20 + 1), Color32(255, 255, 255));
}

// --- mouse

namespace {

// A storyboard 230 pixels high whose callbacks append to one list of strings, so a test can check
// which events came and in what order. The lambdas hold this, so an object must stay where it was
// built.
struct Mouse : Views {
    QStringList events;
    explicit Mouse(int slides, int width = 1600) : Views(width, 230) {
        AddSlides(slides);
        control->SetOnSelectFrame([this](TFrame* f) {
            events << QStringLiteral("select %1").arg(control->FrameList().IndexOf(f));
        });
        control->OnDblClickHintFrame = [this](TTimeLineV21*) { events << QStringLiteral("hint"); };
        // Written as "moved", the index passed, then 1 when the move was carried out or 0 when it
        // was not.
        control->OnMoveFramesEnd = [this](TTimeLineV21*, int i, bool done) {
            events << QStringLiteral("moved %1 %2").arg(i).arg(done);
        };
        // Painting fills the control's CurrentFrames, so the cells are recorded before the first
        // press of a test.
        PaintStory();
    }
    // Press and release at one point with no move between them, so a click made here cannot turn
    // into a drag.
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(control, Qt::LeftButton, mods, p);
        QTest::mouseRelease(control, Qt::LeftButton, mods, p);
    }
    // The selection as text, in slide order: "1 2" for two slides, "e1" for the transition of
    // slide 1. The transition flag is looked at first, so a slide carrying both flags reads as its
    // transition.
    QString Selected() const {
        QStringList s;
        for (int i = 0; i < control->FrameList().Count(); ++i) {
            const TFrame* f = control->FrameList().GetFrame(i);
            if (f->SelectEffect())
                s << QStringLiteral("e%1").arg(i);
            else if (f->Select())
                s << QString::number(i);
        }
        return s.join(QLatin1Char(' '));
    }
};

} // namespace

// Shift selects from the anchor to the pressed slide and drops what lay outside that range; Ctrl
// switches a single slide and leaves the others.
TEST(StoryBoardMouse, ShiftExtendsFromTheAnchorAndCtrlToggles) {
    Mouse m(6);
    m.Click(SlideCentre(2));
    // Drops the event of the first click, so that the check below sees what the Shift click alone
    // fires.
    m.events.clear();
    m.Click(SlideCentre(5), Qt::ShiftModifier);
    EXPECT_EQ(m.Selected(), QStringLiteral("2 3 4 5"));
    // Four slides become selected, yet one event arrives, for the slide pressed.
    EXPECT_EQ(m.events, QStringList{QStringLiteral("select 5")});
    // The anchor is still slide 2 and not the last slide pressed: 1 to 2 is selected, where an
    // anchor of 5 would give 1 to 5.
    m.Click(SlideCentre(1), Qt::ShiftModifier);
    EXPECT_EQ(m.Selected(), QStringLiteral("1 2"));
    m.Click(SlideCentre(2), Qt::ControlModifier);
    EXPECT_EQ(m.Selected(), QStringLiteral("1"));
    // A Ctrl click records its slide here even when it has just deselected it.
    EXPECT_EQ(m.story->MouseFrameLast, 2);
}

// The two parts of one cell are selected apart. Going from the transition of slide 1 to its
// picture is a change of selection and fires an event although the slide is the same.
TEST(StoryBoardMouse, TransitionThenPicture) {
    Mouse m(3);
    // x = 11 + 243 + 169 + 37 = 460, the middle of the transition part of cell 1.
    const QPoint transition(kOB + kW + kFW + kEW / 2, kTop + 60);
    m.Click(transition);
    EXPECT_EQ(m.Selected(), QStringLiteral("e1"));
    m.events.clear();
    m.Click(SlideCentre(1));
    EXPECT_EQ(m.Selected(), QStringLiteral("1"));
    EXPECT_EQ(m.events, QStringList{QStringLiteral("select 1")});
}

// A press on a slide of a selected group cannot reduce the selection at once, since a drag of the
// whole group may follow. The release decides: without a move one slide stays, after a drag the
// group moves.
TEST(StoryBoardMouse, APressOnAGroupKeepsItOnlyForADrag) {
    Mouse m(6);
    m.Click(SlideCentre(1));
    m.Click(SlideCentre(2), Qt::ControlModifier);
    m.Click(SlideCentre(2));
    EXPECT_EQ(m.Selected(), QStringLiteral("2")) << "a click without moving leaves one";

    m.Click(SlideCentre(1), Qt::ControlModifier);
    EXPECT_EQ(m.Selected(), QStringLiteral("1 2"));
    // Both grabbed by slide 1 and dropped on the left half of cell 5.
    QTest::mousePress(m.control, Qt::LeftButton, {}, SlideCentre(1));
    // A short move inside the slide comes before the long one, so the drag begins on the grabbed
    // slide and not over the target.
    QTest::mouseMove(m.control, SlideCentre(1) + QPoint(4, 0));
    QTest::mouseMove(m.control, QPoint(kOB + 5 * kW + 20, kTop + 50));
    QTest::mouseRelease(m.control, Qt::LeftButton, {}, QPoint(kOB + 5 * kW + 20, kTop + 50));
    // The drop is before cell 5 in the old numbering. Slides 1 and 2 leave from in front of that
    // place, so they land at 5 - 2 = 3 and at 4, still selected.
    EXPECT_EQ(m.Selected(), QStringLiteral("3 4"));
    EXPECT_EQ(m.events.back(), QStringLiteral("moved 1 1"));
    // The moving form is not a member of the fixture, so it is hidden here explicitly.
    HideTimeLineMovingForm();
}

// Slide 1 dropped on the left half of cell 4 goes between the old slides 3 and 4: 0 1 2 3 4 5
// becomes 0 2 3 1 4 5.
TEST(StoryBoardMouse, ADraggedSlideLandsBeforeTheCellItIsDroppedOn) {
    Mouse m(6);
    // The names travel with the slides, so the name found at an index after the drop tells which
    // slide got there.
    for (int i = 0; i < 6; ++i)
        m.control->FrameList().GetFrame(i)->Name = QString::number(i);
    QTest::mousePress(m.control, Qt::LeftButton, {}, SlideCentre(1));
    QTest::mouseMove(m.control, SlideCentre(1) + QPoint(10, 0));
    // A drag begun inside the storyboard has a mode of its own, unlike mmFrame, which the drops
    // from elsewhere use.
    ASSERT_EQ(m.story->MovingMode(), mmFrameFromComponent);
    // Stops the test before the pointer is used on the next line.
    ASSERT_NE(TimeLineMovingForm(), nullptr);
    EXPECT_TRUE(TimeLineMovingForm()->isVisible());
    const QPoint drop(kOB + 4 * kW + 10, kTop + 50);
    QTest::mouseMove(m.control, drop);
    // While dragging the index is still in the old numbering, so it is 4 although the slide will
    // end at 3, its own place having closed up.
    EXPECT_EQ(m.story->GetMovingFrameIndex(), 4);
    QTest::mouseRelease(m.control, Qt::LeftButton, {}, drop);
    EXPECT_EQ(m.control->FrameList().GetFrame(3)->Name, QStringLiteral("1"));
    // The release must both end the mode and hide the form; a mode left set would make the next
    // mouse move go on with the drag.
    EXPECT_EQ(m.story->MovingMode(), mmNone);
    EXPECT_FALSE(TimeLineMovingForm()->isVisible());
}

// The x lies over slide 2, so a drop that looked at x alone would move the slide. At y = -20 the
// end is still reported, with done as 0, and the order and the selection stay.
TEST(StoryBoardMouse, ADropAboveTheControlMovesNothing) {
    Mouse m(4);
    QTest::mousePress(m.control, Qt::LeftButton, {}, SlideCentre(0));
    QTest::mouseMove(m.control, SlideCentre(0) + QPoint(10, 0));
    QTest::mouseMove(m.control, QPoint(SlideCentre(2).x(), -20));
    QTest::mouseRelease(m.control, Qt::LeftButton, {}, QPoint(SlideCentre(2).x(), -20));
    EXPECT_EQ(m.events.back(), QStringLiteral("moved 0 0"));
    EXPECT_EQ(m.Selected(), QStringLiteral("0"));
}

// For mmFrame the result is the place to insert at, so it may equal the number of slides. The
// other modes need a cell to receive the item, and give -1 where there is none.
TEST(StoryBoardMouse, DropsFromElsewhere) {
    Mouse m(3);
    struct Case {
        TMovingMode mode;
        int x, expected;
    } cases[] = {
        {mmFrame, kOB + 2 * kW + kW - 5, 3},    // right half of the last cell
        {mmFrame, kOB + 2 * kW + kW + 60, 3},   // right of the last visible cell
        {mmFrame, kOB + kW + 10, 1},            // left half of cell 1
        {mmFrame, kOB + 2, 0},                  // painted start of cell 0 (the OB offset counts)
        {mmFrameWithBorder, kOB + kW + 200, 1}, // a slide receives
        {mmFrameWithBorder, kOB + kW - 5, 0},   // the painted end of cell 0
        {mmEffect, kOB + 2 * kW + kFW + 5, 2},  // a transition receives
        {mmFrameWithBorder, kOB + 3 * kW + 100, -1},
    };
    // StopMoving ends the drag it reports on, so one Mouse serves all the rows. In the first row x
    // = 11 + 729 - 5 = 735 is the right half of cell 2, and the place after it is 3.
    for (const Case& c : cases) {
        m.control->StartMoving(c.mode, QPoint(c.x, 60));
        EXPECT_EQ(m.control->StopMoving(), c.expected) << c.mode << " at " << c.x;
    }
    // With no slides the place to insert is 0, not -1, so a first photo can be dropped on an empty
    // storyboard.
    Mouse none(0);
    none.control->StartMoving(mmFrame, QPoint(100, 60));
    EXPECT_EQ(none.control->StopMoving(), 0);
}

// Two slides make cell 2 the hint cell and cell 3 an ordinary empty one. The count stays at 1
// after the second double click, so the faint cells do not answer.
TEST(StoryBoardMouse, DoubleClicksOnTheEmptyCells) {
    Mouse m(2);
    QTest::mouseDClick(m.control, Qt::LeftButton, {}, QPoint(kOB + 2 * kW + 60, kTop + 60));
    EXPECT_EQ(m.events.count(QStringLiteral("hint")), 1);
    QTest::mouseDClick(m.control, Qt::LeftButton, {}, QPoint(kOB + 3 * kW + 60, kTop + 60));
    EXPECT_EQ(m.events.count(QStringLiteral("hint")), 1);
}

TEST(StoryBoardMouse, WhatIsPaintedIsWhatIsHit) {
    // The cells used to be hit 11 pixels (OB) left of where they are painted:
    // the end of a slide's picture answered as its transition, the end of a
    // transition as the next slide.
    Mouse m(3);
    // Five pixels inside either end of a part, where a shift between painting and hit test of the
    // size of the left offset would give the neighbouring part.
    m.Click(QPoint(kOB + kW + 5, kTop + 50));
    EXPECT_EQ(m.Selected(), QStringLiteral("1"));
    m.Click(QPoint(kOB + kW + kFW - 5, kTop + 50));
    EXPECT_EQ(m.Selected(), QStringLiteral("1")) << "the picture's last pixels";
    m.Click(QPoint(kOB + 2 * kW - 5, kTop + 50));
    EXPECT_EQ(m.Selected(), QStringLiteral("e1")) << "the transition's last pixels";
    // The bars' hit bands follow the painted bars (they lay 3 pixels above
    // the music bar and 2 below the voice bar's top): their edges.
    int index;
    // GetMouseInfo returns its answer through these references; only the mode is checked below.
    TStoryBoardMouseMode mode;
    QPoint point;
    // The bands are probed at their edges: 25 pixels below the top is still the music bar, the
    // first line of the voice bar already belongs to it, and 2 pixels above the music bar belongs
    // to neither.
    m.story->GetMouseInfo(300, m.story->TrackBarY(1) + 25, index, mode, point);
    EXPECT_EQ(mode, sbmTracks1);
    m.story->GetMouseInfo(300, m.story->TrackBarY(2), index, mode, point);
    EXPECT_EQ(mode, sbmTracks2);
    m.story->GetMouseInfo(300, m.story->TrackBarY(1) - 2, index, mode, point);
    EXPECT_EQ(mode, sbmNone);
}

// An index past the end picks the last track: 10 of three tracks gives 2. The menu target is the
// list behind the bar under the point, and null over the slides.
TEST(StoryBoardMouse, SelectMusicClampsAndABarPressOffersItsList) {
    Mouse m(3);
    for (int i = 0; i < 3; ++i)
        Views::AddTrack(m.control->TrackList(), 3000);
    m.control->SelectMusic(10);
    EXPECT_EQ(m.control->TrackList().LastSelectIndex(), 2);
    EXPECT_TRUE(m.control->TrackList().GetTrack(2)->Select());
    // The three cells end at 11 + 729 = 740, so x = 1500 shows that a bar answers beyond the
    // slides as well.
    EXPECT_EQ(m.story->TracksMenuTarget(QPoint(1500, m.story->TrackBarY(2) + 5)),
              &m.control->RecordsTrackList());
    EXPECT_EQ(m.story->TracksMenuTarget(QPoint(1500, m.story->TrackBarY(1) + 5)), &m.control->TrackList());
    EXPECT_EQ(m.story->TracksMenuTarget(SlideCentre(0)), nullptr);
}

// --- track bars

TEST(StoryBoardTracks, TracksAreLaidOverTheCellsTheyPlayUnder) {
    // Time is not even along the bar. Each cell has the same width but stands for its slide's own
    // time, which is the duration less the transition before it: 4000 for the first, 4000 - 2000 =
    // 2000 for the second.
    Views v(1600, 230);
    v.AddSlides(2, 4000, 2000); // times 4000 and 2000 on the storyboard
    const float w = kW, to = 11;
    TTrackList& music = v.control->TrackList();
    // A track of 5000 ms that starts 1000 ms into its sound. The first cell takes 4000 ms, sound
    // 1000 to 5000; the 1000 ms left fill half of the second cell, which stands for 2000, and end
    // at 6000.
    TMusicTrack& a = Views::AddTrack(music, 5000, 0, 1000);
    v.story->CalcTracksLayout(false);
    // An assertion and not an expectation, since the lines below index both parts.
    ASSERT_EQ(a.WavePartsInfo.size(), 2u);
    EXPECT_EQ(a.WavePartsInfo[0].XBegin, 11);
    EXPECT_EQ(a.WavePartsInfo[0].XEnd, tldraw::RoundEven(to + w));
    EXPECT_EQ(a.WavePartsInfo[0].TimeBegin, 1000);
    EXPECT_EQ(a.WavePartsInfo[0].TimeEnd, 5000);
    EXPECT_EQ(a.WavePartsInfo[1].XEnd, tldraw::RoundEven(to + 1.5f * w));
    EXPECT_EQ(a.WavePartsInfo[1].TimeEnd, 6000);
    // The show lasts 6000 ms and the track is over after 5000, so it is shown whole.
    EXPECT_TRUE(a.IsFullShow);

    // Leading silence of 3000 ms: from 0.75 W, then to 2 W; the show ends first.
    music.Clear(false, false);
    // The first 3000 ms of silence take 3000 / 4000 of cell 0. Its last 1000 ms carry the first
    // part, cell 1 carries 2000 more up to 3000, and the final 1000 ms of the track have no slide
    // left.
    TMusicTrack& b = Views::AddTrack(music, 4000, 3000);
    v.story->CalcTracksLayout(false);
    EXPECT_FLOAT_EQ(float(b.PaintX), to + 0.75f * w);
    ASSERT_EQ(b.WavePartsInfo.size(), 2u);
    EXPECT_EQ(b.WavePartsInfo[0].XEnd, tldraw::RoundEven(to + w));
    // Part times count from the start of the sound and not of the show, so the leading silence is
    // not in them.
    EXPECT_EQ(b.WavePartsInfo[0].TimeEnd, 1000);
    EXPECT_EQ(b.WavePartsInfo[1].XEnd, tldraw::RoundEven(to + 2 * w));
    EXPECT_EQ(b.WavePartsInfo[1].TimeEnd, 3000);
    EXPECT_FALSE(b.IsFullShow);
    EXPECT_EQ(b.BeginTimeOffset, 3000);

    // The remainder of a cell is carried to the next track.
    music.Clear(false, false);
    // Two tracks of 1000 ms share cell 0. The first covers a quarter of it, 60.75 pixels, and the
    // second must go on from there and not from the start of the next cell.
    TMusicTrack& c = Views::AddTrack(music, 1000);
    TMusicTrack& d = Views::AddTrack(music, 1000);
    v.story->CalcTracksLayout(false);
    EXPECT_FLOAT_EQ(float(c.PaintW), 0.25f * w);
    EXPECT_FLOAT_EQ(float(d.PaintX), to + 0.25f * w);
    EXPECT_EQ(d.BeginTimeOffset, 1000);
    EXPECT_TRUE(d.IsFullShow);
}

// First a marker value shows that the layout leaves tracks alone when there is no slide to measure
// against; then a slide of no time checks the division by a cell's time.
TEST(StoryBoardTracks, NoLayoutWithoutSlidesAndASlideOfNoTimeIsPassed) {
    Views v(1600, 230);
    TMusicTrack& t = Views::AddTrack(v.control->TrackList(), 2000);
    t.PaintW = 77;
    v.story->CalcTracksLayout(false);
    EXPECT_EQ(t.PaintW, 77) << "no layout without slides";
    // A slide as long as the transition before it takes no time on the axis.
    v.AddSlides(3, 4000, 2000);
    // 2000 less the 2000 of the transition before it leaves 0 ms, which as a divisor would make
    // the width infinite or not a number.
    v.control->FrameList().GetFrame(1)->Duration = 2000;
    v.story->CalcTracksLayout(false);
    EXPECT_GT(t.PaintW, 0);
    EXPECT_TRUE(std::isfinite(t.PaintW));
}

// The bar of an empty track list is blended over the background with an alpha of 140 once there is
// a slide and of 128 before that; red 200 is the colour blended in.
TEST(StoryBoardTracks, ThePlaceholderIsFainterWithoutAShow) {
    for (const bool slides : {false, true}) {
        Views v(1600, 230);
        if (slides) v.AddSlides(1);
        TBitmap32& b = v.PaintStory();
        const int red = RedComponent(b.Pixel(800, v.story->TrackBarY(1) + 13));
        const int bg = RedComponent(kBg), alpha = slides ? 140 : 128;
        EXPECT_NEAR(red, bg + (200 - bg) * alpha / 255, 2) << slides;
    }
}

// Three cases by the title's width: inside the margins, wider than these but still fitting the
// track, and too wide, when the text itself is cut. The string is passed by reference and may come
// back changed.
TEST(StoryBoardTracks, TitlePlacement) {
    TBitmap32 canvas(1000, 40);
    canvas.Font.SetSize(10);
    QString small = QStringLiteral("Ab");
    const int sw = canvas.TextWidth(small);
    // Centred between the margins at 40 and 258 of a 300-pixel track.
    EXPECT_EQ(tldraw::StoryBoardTitleX(canvas, small, 100, 400, 1000, false), 140 + (218 - sw) / 2);
    // Wider than the track less 80: centred in the whole track.
    QString wide = QStringLiteral("A title as wide as this one");
    const int ww = canvas.TextWidth(wide);
    // Thirty pixels more than the text puts it in the middle case: wider than track - 80 but not
    // than track - 4. The title then starts at (30 - 2) / 2 = 14.
    const int track = ww + 30;
    EXPECT_EQ(tldraw::StoryBoardTitleX(canvas, wide, 0, track, 1000, false), (track - 2 - ww) / 2);
    // This case moves the title and must not shorten it.
    EXPECT_EQ(wide, QStringLiteral("A title as wide as this one"));
    // Wider than the track less 4: shortened to at most track - 8 with "...".
    QString longer = wide;
    tldraw::StoryBoardTitleX(canvas, longer, 0, ww / 2, 1000, false);
    EXPECT_TRUE(longer.endsWith(QStringLiteral("...")));
    // The bound is checked with the dots included, and measured with the same font.
    EXPECT_LE(canvas.TextWidth(longer), ww / 2 - 2 - 8);
}

// The view scrolls just as far as needed: a slide to the right ends at the view's right edge, one
// to the left starts at its left edge, and one in view causes no scrolling.
TEST(StoryBoardMouse, ScrollingToSlidesAndTracks) {
    Mouse m(20, 1000); // 20 cells of 243 in a 1000-pixel view
    m.control->UpdateScrollBar();
    TImageScrollBar& bar = *m.control->ScrollBar();
    m.story->MoveToFrame(10);
    // Cell 10 ends at 11 x 243 = 2673, so the position is 2673 - 1000 = 1673.
    EXPECT_EQ(bar.Position(), 11 * kW - 1000) << "its right end at the view's right";
    m.story->MoveToFrame(2);
    EXPECT_EQ(bar.Position(), 2 * kW) << "its left end at the view's left";
    m.story->MoveToFrame(3);
    // Cell 3 spans 729 to 972, inside the 486 to 1486 now shown.
    EXPECT_EQ(bar.Position(), 2 * kW) << "already in view";
    m.story->MoveToFrame(19);
    EXPECT_EQ(bar.Position(), bar.Max() - bar.PageSize()) << "the last slide: the end";
    // A track under cells 14 and 15 (28 s after the start).
    Views::AddTrack(m.control->TrackList(), 4000, 14 * 2000 + 2000 * 2);
    bar.SetPosition(0);
    m.control->SelectMusic(0);
    const TMusicTrack& t = *m.control->TrackList().GetTrack(0);
    // The track's left end and its width are rounded one by one and then added; rounding their sum
    // could differ by a pixel. The bar was put back to 0 first, so the track is reached from the
    // left and its right end meets the view's.
    EXPECT_EQ(bar.Position(), tldraw::RoundEven(t.PaintX) + tldraw::RoundEven(t.PaintW) - 1000);
}

// The button's place depends on the layout of the track before it, so the storyboard is painted
// before the rectangle is read. The callback must receive the music list, as the click is on bar
// 1.
TEST(StoryBoardMouse, TheAddButtonAfterAWholeTrackAsksForTracks) {
    Mouse m(3);
    Views::AddTrack(m.control->TrackList(), 2000);
    TTrackList* asked = nullptr;
    m.control->OnAddTrackClick = [&](TTimeLineV21*, TTrackList* list) { asked = list; };
    m.PaintStory();
    const QRect add = m.story->TrackAddButtonRect(1);
    // An empty rectangle would mean that there is no button to click, and the click below would
    // prove nothing.
    ASSERT_GT(add.width(), 0) << "the track fits the show: the add button follows it";
    m.Click(add.center());
    EXPECT_EQ(asked, &m.control->TrackList());
}
