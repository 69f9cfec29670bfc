// The timeline control on the offscreen platform, with a recording view in
// place of the storyboard and timeline views, and the hit areas the
// storyboard would record when it paints filled in by the tests.
#include "BalloonHint.h"
#include "ExtractWaves.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "LanguageScope.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "TBitmap32List.h"
#include "TimeLineV21.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <tuple>

namespace {

// Two opaque colours for the recording view: changing from one to the other tells a fresh paint
// from the kept buffer.
constexpr TColor32 kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// A view that paints one flat colour and writes down what the control asks of it. Its answers come
// from the public fields, which a test sets before it acts on the control.
class RecordingView : public TTimeLineView {
public:
    using TTimeLineView::TTimeLineView;

    TColor32 PaintColor = kRed;
    int Paints = 0;
    // Becomes the scroll bar's range; at 0 the content is narrower than the control and there is
    // nothing to scroll.
    int ContentWidth = 0;
    // The drop place reported while a drag is on, so a test chooses it without any cell geometry.
    int DropIndex = -1;
    std::vector<QString> Calls;
    TTimeLineSkin LastSkin;
    int Skins = 0;
    // The list said to lie under the pointer; null means that the point is on no track bar.
    TTrackList* MenuTarget = nullptr;
    // Needed beside MarkersKept, where null can mean both "not called" and "called with nothing to
    // keep".
    bool MarkersCleared = false;
    const TTrackList* MarkersKept = nullptr;

    void Paint(TBitmap32& buffer) override {
        ++Paints;
        buffer.Clear(PaintColor);
    }
    void Resize() override {}
    int GetHeigth() override { return 100; }
    int GetWidth() override { return ContentWidth; }
    bool HitTest(int, int) override { return false; }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { Log("down", x, y); }
    void MouseMove(TShiftState, int x, int y) override { Log("move", x, y); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Log("up", x, y); }
    // Gives -1 unless a mode is set, so a DropIndex left from an earlier step cannot pass for a
    // drop.
    int GetMovingFrameIndex() override { return MovingMode() == mmNone ? -1 : DropIndex; }
    // Calls with fewer than two numbers are filled up with 0, so slide 1 reads "toFrame 1 0".
    void MoveToFrame(int index) override { Log("toFrame", index, 0); }
    // The flag is written as a number: 1 for a voice record, 0 for music.
    void MoveToTrack(int index, bool isRecord) override { Log("toTrack", index, isRecord); }
    void ApplySkin(const TTimeLineSkin& skin) override {
        LastSkin = skin;
        ++Skins;
    }
    void ScaleUp() override { Log("scaleUp", 0, 0); }
    void ScaleDown() override { Log("scaleDown", 0, 0); }
    TTrackList* TracksMenuTarget(QPoint) override { return MenuTarget; }
    void ClearLastSoundMarkers(const TTrackList* keep) override {
        MarkersCleared = true;
        MarkersKept = keep;
    }

private:
    // One line per call, the name and two numbers, so a whole sequence can be compared with a list
    // of strings.
    void Log(const char* what, int a, int b) {
        Calls.push_back(QStringLiteral("%1 %2 %3").arg(what).arg(a).arg(b));
    }
};

// A control with a recording view for each mode, sized like a small strip.
struct Fixture {
    QWidget form;
    // Owned by the form through Qt's parent link, and so deleted with it; the fixture must not
    // delete it.
    TTimeLineV21* control = new TTimeLineV21(&form);
    RecordingView* story = nullptr;
    RecordingView* line = nullptr;

    // Without views the control has only its own lists and selection, which shows what works with
    // no view to ask.
    explicit Fixture(bool withViews = true) {
        form.resize(500, 200);
        control->setGeometry(0, 0, 400, 120);
        if (withViews) {
            auto s = std::make_unique<RecordingView>(control);
            auto t = std::make_unique<RecordingView>(control);
            // The plain pointers are taken before the ownership passes to the control; they serve
            // for reading only as long as the control keeps these views.
            story = s.get();
            line = t.get();
            control->SetViews(std::move(s), std::move(t));
        }
    }
    // Names the frames 0, 1, 2 and so on in the order added. Since a name stays with its frame,
    // Order can show where it went. The numbering starts at 0 in each call, so a second call would
    // repeat names.
    void AddFrames(int n) {
        for (int i = 0; i < n; ++i)
            control->AddEmptyFrame()->Name = QString::number(i);
    }
    // The frames' names in their present order, the selected ones with a star: "0 2* 1" has frame
    // 2 selected and moved to the middle.
    QString Order() const {
        QStringList names;
        for (int i = 0; i < control->FrameList().Count(); ++i) {
            const TFrame* f = control->FrameList().GetFrame(i);
            names << f->Name + (f->Select() ? QStringLiteral("*") : QString());
        }
        return names.join(QLatin1Char(' '));
    }
    void AddTracks(TTrackList& list, int n) {
        for (int i = 0; i < n; ++i)
            list.AddTrack(std::make_unique<TMusicTrack>(&list), true);
    }
};

// Grabbing paints the widget at once, without waiting for the event loop, so the pixel shows the
// present state even of a form that was never shown.
TColor32 PixelAt(QWidget& w, int x, int y) {
    return w.grab().toImage().pixel(x, y);
}

// One storyboard cell's hit areas: [icon 2][icon 1][duration] over the slide,
// the transition's duration field further right.
TFrameImageInfo Cell(int index, int x) {
    // With x = 0 icon 2 covers 10 to 29, icon 1 covers 40 to 59, the slide's duration 70 to 139
    // and the transition's duration 150 to 209. With x = 220 they all lie 220 further right, which
    // the points in the tests rely on.
    TFrameImageInfo c;
    c.Index = index;
    c.FrameRect = QRect(x, 10, 150, 90);
    c.FrameIconButton2Rect = QRect(x + 10, 80, 20, 16);
    c.FrameIconButton1Rect = QRect(x + 40, 80, 20, 16);
    c.FrameTimeRect = QRect(x + 70, 80, 70, 16);
    // Far outside the control, so that no point in these tests can hit the third icon.
    c.FrameIconButton3Rect = QRect(-10000, -10000, 10, 10);
    c.EffectTimeRect = QRect(x + 150, 40, 60, 16);
    return c;
}

// A wheel turn of Delta eighths-of-a-degree over the middle of the control.
void Wheel(QWidget& control, int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // A full notch is 120 in these units, positive for a turn away from the user. The event is
    // sent and not posted, so the control has dealt with it when the call returns.
    const QPointF at(50, 50);
    QWheelEvent e(at, control.mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&control, &e);
}

} // namespace

// The throttle is driven by a clock the test sets, so its limit can be hit to the millisecond: 55
// ms after the last accepted repaint is still dropped, 56 ms is accepted.
TEST(TimeLineControl, RepaintThrottleAndPaintLock) {
    Fixture f;
    uint32_t now = 10000;
    // Captured by reference, so each change of now is seen by the control at its next call.
    f.control->TickSource = [&] { return now; };

    f.control->InvalidateComponent(true);
    EXPECT_EQ(f.control->LastInvalidate, 10000u);
    now += 30;
    f.control->InvalidateComponent(true); // 30 ms later: dropped
    // LastInvalidate keeps the time of the last accepted request. A dropped one must not push it
    // on, or a steady stream of requests would never lead to a repaint.
    EXPECT_EQ(f.control->LastInvalidate, 10000u);
    f.control->InvalidateComponent(false); // immediate: accepted
    // An immediate request is accepted whatever its age, and it restarts the interval: the next 55
    // ms count from 10030.
    EXPECT_EQ(f.control->LastInvalidate, 10030u);
    now += 55;
    f.control->InvalidateComponent(true); // exactly 55 ms old still counts as recent
    EXPECT_EQ(f.control->LastInvalidate, 10030u);
    now += 1;
    f.control->InvalidateComponent(true);
    EXPECT_EQ(f.control->LastInvalidate, 10086u);

    EXPECT_EQ(PixelAt(*f.control, 5, 5), kRed);
    const int paints = f.story->Paints;
    // Changed after the last paint, so red on the locked control can come from the kept buffer
    // alone.
    f.story->PaintColor = kBlue;
    f.control->LockPaint();
    EXPECT_EQ(PixelAt(*f.control, 5, 5), kRed) << "a locked control shows the last buffer";
    EXPECT_EQ(f.story->Paints, paints);
    f.control->UnlockPaint();
    // One unlock more than there were locks. The count must stop at 0; at -1 the next lock would
    // bring it to 0 and not lock at all.
    f.control->UnlockPaint();
    EXPECT_EQ(f.control->PaintLockCount(), 0);
    EXPECT_EQ(PixelAt(*f.control, 5, 5), kBlue);
}

// A control without views must still paint and accept a drag without reaching for one: the
// background colour shows, the bar stays hidden and a drag ends with -1 even though there are
// frames.
TEST(TimeLineControl, WithoutViewsOnlyTheBackgroundPaintsAndNothingDrags) {
    Fixture f(false);
    f.control->Color = QColor(161, 161, 161);
    EXPECT_EQ(QColor(PixelAt(*f.control, 200, 60)), QColor(161, 161, 161));
    EXPECT_TRUE(f.control->ScrollBar()->isHidden());
    f.AddFrames(3);
    f.control->StartMoving(mmFrame, QPoint(390, 50));
    EXPECT_EQ(f.control->StopMoving(), -1);
}

// The content's width decides whether the bar and its arrows appear; the arrows, the held button
// and the wheel then move the position in steps of 13, within 0 and Max - PageSize.
TEST(TimeLineControl, ScrollBarArrowsAndWheel) {
    Fixture f;
    auto* arrow1 = new TImageButton(&f.form);
    auto* arrow2 = new TImageButton(&f.form);
    arrow1->resize(12, 12);
    arrow2->resize(12, 12);
    f.control->SetSmallArrowButton1(arrow1);
    f.control->SetSmallArrowButton2(arrow2);
    f.control->ScrollMinMarginsLeft = 170;
    f.control->ScrollMinMarginsRight = 95;
    TImageScrollBar& bar = *f.control->ScrollBar();

    f.story->ContentWidth = 300; // narrower than the control
    f.control->Resize();
    // The geometry can be read right after Resize, whereas the visible and enabled states are read
    // after a paint.
    f.control->grab();
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(arrow1->isHidden());
    EXPECT_TRUE(arrow2->isHidden());

    f.story->ContentWidth = 1000;
    f.control->Resize();
    EXPECT_EQ(arrow1->x(), 174);
    // 400 - 12 - 95 - 4 = 289: the arrow's own width, the right margin and a gap of 4 taken from
    // the control's width.
    EXPECT_EQ(arrow2->x(), 400 - 12 - 95 - 4);
    // The bar begins after the arrow and the margin: 12 + 170 + 8 = 190, while the arrow itself
    // stands at 170 + 4.
    EXPECT_EQ(bar.geometry().left(), 12 + 170 + 8);
    EXPECT_EQ(bar.Max(), 1000);
    EXPECT_EQ(bar.PageSize(), 400);
    f.control->grab();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_FALSE(arrow1->isHidden());
    EXPECT_FALSE(arrow1->isEnabled()) << "Position 0";
    EXPECT_TRUE(arrow2->isEnabled());
    // The last position that still fills the view is 1000 - 400 = 600.
    bar.SetPosition(700); // past Max - PageSize: pulled back
    EXPECT_EQ(bar.Position(), 600);
    f.control->grab();
    EXPECT_TRUE(arrow1->isEnabled());
    EXPECT_FALSE(arrow2->isEnabled()) << "Position + PageSize = Max";

    // Holding arrow 1: a first delay of 200 ms, then 3 x 13 every 55 ms,
    // and once more on release.
    TTagTimer& timer = f.control->TimerHelper();
    // The press starts the delay only; the position is still 600 until the first tick.
    QTest::mousePress(arrow1, Qt::LeftButton);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 200);
    // The tick is called by hand, so the test depends on no real time. It moves the position by 39
    // to 561 and shortens the interval from the first delay to the repeat.
    f.control->TimerHelperTimer();
    EXPECT_EQ(bar.Position(), 600 - 39);
    EXPECT_EQ(timer.interval(), 55);
    EXPECT_TRUE(timer.isActive());
    f.control->TimerHelperTimer();
    QTest::mouseRelease(arrow1, Qt::LeftButton);
    // Two ticks and the release make three moves: 600 - 117 = 483. The release stops the timer as
    // well, or the bar would go on by itself.
    EXPECT_EQ(bar.Position(), 600 - 3 * 39);
    EXPECT_FALSE(timer.isActive());

    // A notch scrolls 6 small changes (6 x 13). A fine wheel or a touch pad:
    // eight parts of 15 make the notch's six steps, one by one, and no more;
    // a turn back cancels what is not yet a whole step.
    const int start = 600 - 3 * 39;
    // A turn towards the user scrolls right. One small change is 120 / 6 = 20 units of the wheel,
    // so -120 gives 6 x 13 = 78.
    Wheel(*f.control, -120);
    EXPECT_EQ(bar.Position(), start + 78);
    // 15 of the 20 units that make a step: nothing moves, but the 15 are kept.
    Wheel(*f.control, 15);
    EXPECT_EQ(bar.Position(), start + 78) << "less than a step";
    // Together 30: one step is done and 10 stay over.
    Wheel(*f.control, 15);
    EXPECT_EQ(bar.Position(), start + 78 - 13);
    // Six more make 8 x 15 = 120 in all, the same six steps as a whole notch, which undoes the
    // notch above.
    for (int i = 0; i < 6; ++i)
        Wheel(*f.control, 15);
    EXPECT_EQ(bar.Position(), start);
    // The sum goes 10, 0, 10. Counting the turns without their sign would reach 30 and make a
    // false step.
    Wheel(*f.control, 10);
    Wheel(*f.control, -10);
    Wheel(*f.control, 10);
    EXPECT_EQ(bar.Position(), start) << "half a step up, back, up again";
    // 10 - 30 = -20, exactly one step the other way.
    Wheel(*f.control, -30);
    EXPECT_EQ(bar.Position(), start + 13) << "the rest of +10 and -30 make one step down";
}

// During a drag the strip scrolls by itself near its left and right ends, faster the nearer the
// pointer is, with a limit of three steps at the edge and beyond.
TEST(TimeLineControl, DragNearAnEdgeScrolls) {
    Fixture f;
    f.story->ContentWidth = 2000;
    f.control->Resize();
    TImageScrollBar& bar = *f.control->ScrollBar();
    TTagTimer& timer = f.control->TimerHelper();
    struct Case {
        int x, y, delta;
    } cases[] = {
        {390, 50, 26}, // 10 px left of the right edge
        {400, 50, 39}, // at the edge and beyond
        {360, 50, 6},  // 40 px in: half a step
        {200, 50, 0},  // the middle
        {390, 121, 0}, // below the control
        {10, 50, -26}, {-4, 50, -39},
    };
    // Starting at 500 of a range that ends at 2000 - 400 = 1600 leaves room on both sides, so no
    // end cuts the distance measured.
    for (const Case& c : cases) {
        bar.SetPosition(500);
        f.control->StartMoving(mmFrame, QPoint(c.x, c.y));
        timer.Tag = 1;
        // One tick by hand gives one scroll to measure. In steps of 13 the rows expect two, three
        // and a half, the half cut to 6, and the same to the left with the sign turned.
        f.control->TimerHelperTimer();
        EXPECT_EQ(bar.Position() - 500, c.delta) << "x " << c.x << " y " << c.y;
        // Also true in the rows that do not scroll: the pointer may come near an edge later in the
        // same drag.
        EXPECT_TRUE(timer.isActive()) << "repeats while dragging";
    }
    f.control->StopMoving();
    // It is the tick that notices the end of the drag and stops the timer.
    f.control->TimerHelperTimer();
    EXPECT_FALSE(timer.isActive()) << "stops once the drag is over";
}

// Delete goes to its own callback and the arrows move whichever selection is there, slide or
// track. Selecting one kind clears the other, so an arrow key has one thing to move.
TEST(TimeLineControl, Keys) {
    Fixture f;
    f.AddFrames(4);
    f.AddTracks(f.control->TrackList(), 5);
    int deletes = 0, keyDowns = 0, selects = 0;
    f.control->OnDeleteDown = [&](TTimeLineV21*) { ++deletes; };
    // Counts Delete presses alone, so other keys do not disturb the count.
    f.control->OnKeyDown = [&](QKeyEvent* key) { keyDowns += key->key() == Qt::Key_Delete; };
    f.control->SetOnSelectFrame([&](TFrame*) { ++selects; });

    QTest::keyClick(f.control, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
    // A plain Delete is used up by OnDeleteDown and not passed on as well.
    EXPECT_EQ(keyDowns, 0);
    QTest::keyClick(f.control, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(deletes, 1) << "Ctrl+Delete is left to the platform";
    EXPECT_EQ(keyDowns, 1);

    // With no selection the arrow must not pick a first slide or track by itself.
    QTest::keyClick(f.control, Qt::Key_Right); // nothing selected anywhere
    EXPECT_EQ(f.control->FrameIndex(), -1);
    EXPECT_EQ(f.control->TrackIndex(), -1);
    EXPECT_EQ(selects, 0);

    f.control->SelectFrame(1, false, false);
    // Choosing a track takes the selection from slide 1, so the arrow goes from track 2 to 3 and
    // the slide is left alone.
    f.control->SelectMusic(2);
    QTest::keyClick(f.control, Qt::Key_Right);
    EXPECT_EQ(f.control->TrackIndex(), 3);
    EXPECT_TRUE(f.control->TrackList().GetTrack(3)->Select());
    EXPECT_FALSE(f.control->TrackList().GetTrack(2)->Select());
    EXPECT_EQ(f.control->IsSelect(), 0);
    EXPECT_EQ(f.control->FrameIndex(), -1);

    // Now the other way round: the slide takes the selection from the track, and Left goes from 2
    // to 1.
    f.control->SelectFrame(2, false, false);
    QTest::keyClick(f.control, Qt::Key_Left);
    EXPECT_EQ(f.control->FrameIndex(), 1);
    // One event from the whole test, the one for the arrow key on a slide; the calls to
    // SelectFrame with false and the move between tracks fire none.
    EXPECT_EQ(selects, 1);
    // The newly selected slide is also handed to the view, so that it can be scrolled into sight.
    EXPECT_EQ(f.story->Calls.back(), QStringLiteral("toFrame 1 0"));
}

// The control passes the mouse to the view of the current mode and keeps hover, zoom and the pause
// of the waveform thread to itself.
TEST(TimeLineControl, MouseRoutingZoomAndWheel) {
    Fixture f;
    // The press at (20, 30) lies on this cell's slide but on none of its icons or fields, so it
    // goes through to the view as an ordinary press.
    f.control->CurrentFrames = {Cell(0, 0)};
    ASSERT_NE(f.control->ThreadExtractWaves(), nullptr);
    QTest::mousePress(f.control, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    EXPECT_TRUE(f.control->IsMouseDown());
    EXPECT_TRUE(f.control->ThreadExtractWaves()->IsPauseExtract)
        << "no waveform starts while a button is held";
    // Built by hand so that it carries the left button as held, which makes it a drag and not a
    // hover.
    QMouseEvent drag(QEvent::MouseMove, QPointF(25, 30), f.control->mapToGlobal(QPointF(25, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.control, &drag);
    QTest::mouseRelease(f.control, Qt::LeftButton, Qt::NoModifier, QPoint(25, 30));
    EXPECT_FALSE(f.control->IsMouseDown());
    // The release must lift the pause, or waveforms would stay unfinished after the first click.
    EXPECT_FALSE(f.control->ThreadExtractWaves()->IsPauseExtract);
    EXPECT_EQ(f.story->Calls, (std::vector<QString>{"down 20 30", "move 25 30", "up 25 30"}));
    QTest::mouseDClick(f.control, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    EXPECT_FALSE(f.control->IsMouseDown()) << "a double click is no single press";

    // Hover: the storyboard's hot spots; in timeline mode the timeline view.
    QTest::mouseMove(f.control, QPoint(100, 85));
    // (100, 85) is inside the duration field, which spans 70 to 139 and 80 to 95.
    EXPECT_EQ(f.control->CursorDragTag, 1);
    f.control->SetMode(TTimeLineV21::tlmTimeLine);
    // Cleared so that calls made by the change of mode do not count as mouse moves.
    f.line->Calls.clear();
    QTest::mouseMove(f.control, QPoint(60, 70));
    EXPECT_EQ(f.line->Calls, std::vector<QString>{"move 60 70"});

    auto* up = new TImageButton(&f.form);
    auto* down = new TImageButton(&f.form);
    f.control->SetButtonScaleUp(up);
    f.control->SetButtonScaleDown(down);
    f.line->Calls.clear();
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseDClick(down, Qt::LeftButton);
    Wheel(*f.control, -120, Qt::ControlModifier);
    ASSERT_FALSE(f.line->Calls.empty());
    EXPECT_EQ(f.line->Calls.front(), QStringLiteral("scaleUp 0 0"));
    EXPECT_EQ(f.line->Calls.back(), QStringLiteral("scaleDown 0 0"));
    // One from the double click on the button, one from the notch with Ctrl.
    EXPECT_EQ(std::count(f.line->Calls.begin(), f.line->Calls.end(), QStringLiteral("scaleDown 0 0")), 2)
        << "the double click zooms once more; Ctrl with the wheel zooms";
    // Parts of a notch zoom once they make a whole one.
    f.line->Calls.clear();
    // Eight parts of 15 make 120. Zooming takes a whole notch, where scrolling already moves at
    // 20, so the first seven parts do nothing.
    for (int i = 0; i < 8; ++i) {
        Wheel(*f.control, 15, Qt::ControlModifier);
        EXPECT_EQ(std::count(f.line->Calls.begin(), f.line->Calls.end(), QStringLiteral("scaleUp 0 0")),
                  i == 7 ? 1 : 0)
            << i;
    }
    // Setting another button, or none, has to undo the old button's link to the control. The list
    // was not cleared, so the count of 1 is the zoom from the loop above.
    f.control->SetButtonScaleUp(nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(std::count(f.line->Calls.begin(), f.line->Calls.end(), QStringLiteral("scaleUp 0 0")), 1)
        << "a button handed back no longer zooms";
}

// The view names the place and the control corrects it by the mode: an inserted slide with no
// place goes to 0, an item that needs a receiver keeps -1, and a track gets -1 whatever the view
// says.
TEST(TimeLineControl, StopMovingGivesTheDropIndexByMode) {
    Fixture f;
    f.AddFrames(5);
    EXPECT_EQ(f.control->StopMoving(), -1) << "no drag";
    struct Case {
        TMovingMode mode;
        int drop, expected;
    } cases[] = {
        {mmFrame, 5, 5}, // past the last slide: append
        {mmFrame, -1, 0}, {mmFrameFromComponent, -1, 0}, {mmEffect, -1, -1}, {mmFrameWithBorder, 2, 2},
        {mmTrack, 3, -1},
    };
    for (const Case& c : cases) {
        f.story->DropIndex = c.drop;
        f.control->StartMoving(c.mode, QPoint(390, 50));
        // The view gets the same point that was given to StartMoving, and the mode goes back to
        // none once the drop is read.
        EXPECT_EQ(f.story->MovingPos(), QPoint(390, 50));
        EXPECT_EQ(f.control->StopMoving(), c.expected) << "mode " << c.mode;
        EXPECT_EQ(f.story->MovingMode(), mmNone);
    }
    // In timeline mode the drag goes to the other view; the storyboard must not show a drag of its
    // own.
    f.control->SetMode(TTimeLineV21::tlmTimeLine);
    f.line->DropIndex = 3;
    f.control->StartMoving(mmFrame, QPoint(10, 10));
    EXPECT_EQ(f.story->MovingMode(), mmNone);
    EXPECT_EQ(f.control->StopMoving(), 3);
}

// The selected frames gather in their old order around the grabbed one. Moving left they go before
// the frame at newIndex, moving right after it: 1 and 4 moved from 1 to 6 land behind frame 6,
// giving 0 2 3 5 6 1 4 7.
TEST(TimeLineControl, MoveSelectionMovesTheSelectedFramesAsOneBlock) {
    struct Case {
        std::vector<int> selected;
        // oldIndex is one of the selected frames, not always the first: in the first row 4 is
        // grabbed out of 3, 4 and 6.
        int oldIndex, newIndex;
        const char* expected;
    } cases[] = {
        {{3, 4, 6}, 4, 1, "0 3* 4* 6* 1 2 5 7"},
        {{2}, 2, 5, "0 1 3 4 5 2* 6 7"},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 2, 5, "0* 1* 2* 3* 4* 5* 6* 7*"},
        {{1, 4}, 1, 6, "0 2 3 5 6 1* 4* 7"},
        {{5, 6, 7}, 5, 7, "0 1 2 3 4 5* 6* 7*"}, // already at the end
        // Drops within the block's own place leave it whole where it is.
        {{3, 4}, 3, 3, "0 1 2 3* 4* 5 6 7"},
        {{0, 1}, 1, 0, "0* 1* 2 3 4 5 6 7"},
        {{2, 3, 4}, 2, 3, "0 1 2* 3* 4* 5 6 7"},
        {{2, 3, 4}, 4, 3, "0 1 2* 3* 4* 5 6 7"},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, since a move changes the order that the next row would start
        // from.
        Fixture f(false);
        f.AddFrames(8);
        for (int i : c.selected)
            f.control->FrameList().GetFrame(i)->SetSelect(true);
        f.control->MoveSelection(c.oldIndex, c.newIndex);
        // The names check the order and the stars check that the moved frames are still selected.
        EXPECT_EQ(f.Order(), QString::fromLatin1(c.expected)) << c.oldIndex << " to " << c.newIndex;
    }
}

// The selection is kept as an index, so it has to follow its frame: 5 becomes 4 when 2 goes, turns
// to -1 when the frame itself goes, and stays when a later one goes. Indices outside the list
// delete nothing.
TEST(TimeLineControl, DeletingFramesKeepsTheSelectionIndexRight) {
    struct Case {
        int selected, deleted, expected;
    } cases[] = {{5, 2, 4}, {2, 2, -1}, {2, 5, 2}, {5, 20, 5}, {5, -1, 5}};
    for (const Case& c : cases) {
        Fixture f(false);
        f.AddFrames(8);
        f.control->SetFrameIndex(c.selected);
        f.control->DelFrame(c.deleted);
        EXPECT_EQ(f.control->FrameIndex(), c.expected)
            << "delete " << c.deleted << " of selected " << c.selected;
    }
    Fixture f(false);
    f.AddFrames(3);
    f.control->SelectFrame(1, false, false);
    // The form that takes a frame and not an index has to clear the selection in the same way.
    EXPECT_TRUE(f.control->DelFrame(f.control->FrameList().GetFrame(1)));
    EXPECT_EQ(f.control->FrameIndex(), -1);
    f.control->FrameList().GetFrame(0)->SetSelect(true);
    // ClearSelection deletes the selected frames; it does not merely deselect them. Frame 1 is
    // gone already and frame 0 goes here, which leaves frame 2.
    EXPECT_TRUE(f.control->ClearSelection());
    EXPECT_EQ(f.Order(), QStringLiteral("2"));
}

// Selecting works on the lists alone and needs no view. Indices are clamped, slides, music and
// voice records exclude one another, and the second argument decides whether the callback fires.
TEST(TimeLineControl, SelectionWithoutViews) {
    Fixture f(false);
    f.AddFrames(5);
    f.AddTracks(f.control->TrackList(), 3);
    f.AddTracks(f.control->RecordsTrackList(), 2);
    std::vector<TFrame*> fired;
    f.control->SetOnSelectFrame([&](TFrame* frame) { fired.push_back(frame); });
    f.control->FrameList().GetFrame(1)->SetSelect(true);
    // Forgets what selecting the frame directly may have fired, so that the counts below start at
    // 0.
    fired.clear();

    f.control->SelectFrame(9, true, true); // clamped to the last slide
    // One event although frame 1 loses its selection in the same call; deselecting is silent.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], f.control->FrameList().GetFrame(4));
    EXPECT_EQ(f.Order(), QStringLiteral("0 1 2 3 4*"));
    EXPECT_EQ(f.control->FrameIndex(), 4);
    f.control->SelectFrame(4, true, false); // already selected: fires again
    EXPECT_EQ(fired.size(), 2u);

    f.control->SelectFrame(-3, false, false);
    EXPECT_EQ(fired.size(), 2u) << "no event unless asked for";
    EXPECT_EQ(f.Order(), QStringLiteral("0* 1 2 3 4"));
    // A silent selection must not leave the frame cut off from the callback. Switching the flag
    // off and on by hand fires once, for the switch on.
    f.control->FrameList().GetFrame(0)->SetSelect(false);
    f.control->FrameList().GetFrame(0)->SetSelect(true);
    EXPECT_EQ(fired.size(), 3u) << "the frame's OnSelect is wired again";

    // 10 is clamped to 2, the last of three tracks, and the slide selected before is dropped in
    // flag and index.
    f.control->SelectMusic(10);
    EXPECT_EQ(f.control->TrackIndex(), 2);
    EXPECT_TRUE(f.control->TrackList().GetTrack(2)->Select());
    EXPECT_EQ(f.control->IsSelect(), 0);
    EXPECT_EQ(f.control->FrameIndex(), -1);
    f.control->SelectRecord(1);
    EXPECT_EQ(f.control->RecordIndex(), 1);
    EXPECT_EQ(f.control->TrackIndex(), -1) << "a voice record clears the music selection";
    f.control->SelectFrame(0, false, false);
    EXPECT_EQ(f.control->RecordIndex(), -1) << "a slide clears the tracks";

    Fixture empty(false);
    empty.AddTracks(empty.control->TrackList(), 2);
    // The index is valid, but with no slides there is no show for a track to play under, so the
    // call changes nothing.
    empty.control->SelectMusic(0);
    EXPECT_EQ(empty.control->TrackIndex(), -1) << "without slides nothing is selected";
}

// A left press on a duration field opens the editor with that field's value and lower limit: 1000
// ms for a slide, 300 ms for a transition. The view is treated differently in the two cases.
TEST(TimeLineControl, DurationEditorOpensOnTheFields) {
    Fixture f;
    f.AddFrames(2);
    TFrame* slide = f.control->FrameList().GetFrame(0);
    slide->Duration = 5000;
    slide->EffectDuration = 1500;
    // Group 1 entry 48 is a transition whose duration cannot be edited; the press on its field
    // further down must leave the editor hidden.
    f.control->FrameList().GetFrame(1)->EffectGroup = 1;
    f.control->FrameList().GetFrame(1)->EffectIndex = 48;
    f.control->CurrentFrames = {Cell(0, 0), Cell(1, 220)};
    TsDurationSpinEdit& editor = *f.control->Editor();

    // Slide 0's duration field spans 70 to 139, so x = 100 is well inside it.
    f.control->MouseDown(mbLeft, ssLeft, 100, 85); // slide 0's duration field
    EXPECT_FALSE(editor.isHidden());
    EXPECT_EQ(editor.MinValue(), 1000);
    EXPECT_EQ(editor.Value(), 5000);
    EXPECT_FALSE(f.control->IsEditEffect());
    // The view has seen the press and gets a release at once; otherwise it would take the moves
    // made while the editor is open for a drag.
    EXPECT_EQ(f.story->Calls.back(), QStringLiteral("up 100 85")) << "the editor ends the press in the view";
    f.control->MouseUp(mbLeft, ssLeft, 100, 85);
    // Closes the editor before the next press, so that each part begins with it hidden.
    f.control->EndEditDuration(true);

    f.story->Calls.clear();
    f.control->MouseDown(mbLeft, ssLeft, 170, 45); // slide 0's transition field
    EXPECT_FALSE(editor.isHidden());
    EXPECT_EQ(editor.MinValue(), 300);
    EXPECT_EQ(editor.Value(), 1500);
    EXPECT_TRUE(f.control->IsEditEffect());
    EXPECT_EQ(f.story->Calls.size(), 1u) << "the press goes on in the view";
    // Centred on the field, which starts at 150 and is 60 wide.
    EXPECT_EQ(editor.x(), 150 + (60 - editor.width()) / 2);
    f.control->MouseUp(mbLeft, ssLeft, 170, 45);
    f.control->EndEditDuration(true);

    // The second cell starts at 220, so its transition field spans 370 to 429.
    f.control->MouseDown(mbLeft, ssLeft, 390, 45); // group 1 entry 48
    EXPECT_TRUE(editor.isHidden());
    f.control->MouseUp(mbLeft, ssLeft, 390, 45);
    f.control->MouseDown(mbLeft, ssLeft | ssCtrl, 100, 85);
    EXPECT_TRUE(editor.isHidden()) << "a press with Ctrl selects rather than edits";
}

// The editor keeps its right edge on the field's and grows to the left where the field is narrow.
// It starts from icon 1's left edge, tries half way to icon 2, then icon 2's right edge, and goes
// back to icon 1 if even that is too narrow.
TEST(TimeLineControl, DurationEditorWidensOverTheIconGap) {
    Fixture f(false);
    f.AddFrames(1);
    TsDurationSpinEdit& editor = *f.control->Editor();
    struct Case {
        int icon2Right, icon1Left, timeRight;
        int expectedLeftEdge; // the editor's span starts here, unless the text needs more
    } cases[] = {
        {100, 260, 300, 180}, // 40 px: half way between the icon buttons
        {240, 260, 300, 240}, // still narrow: from icon 2's right
        {255, 260, 300, 260}, // never wide enough: back to icon 1
        {100, 200, 300, 200}, // wide enough as it is
    };
    // In the first row half way is (100 + 260) / 2 = 180, giving 120 pixels. In the second it is
    // 250, and 50 pixels are too few, so the full 60 from 240 are taken. In the third even 255
    // gives just 45.
    for (const Case& c : cases) {
        TFrameImageInfo cell;
        cell.Index = 0;
        cell.FrameIconButton2Rect = QRect(c.icon2Right - 20, 80, 20, 16);
        cell.FrameIconButton1Rect = QRect(c.icon1Left, 80, 20, 16);
        cell.FrameTimeRect = QRect(c.timeRight - 40, 80, 40, 16);
        f.control->CurrentFrames = {cell};
        // Five pixels left of the field's right edge, a point inside the field in every row.
        ASSERT_TRUE(f.control->StartEditDuration(QPoint(c.timeRight - 5, 85)));
        // The text has the last word: if it needs more than the span found, the editor grows
        // further to the left.
        const int width = std::max(editor.GetOptimalWidth(), c.timeRight - c.expectedLeftEdge);
        EXPECT_EQ(editor.width(), width) << c.icon2Right << " " << c.icon1Left;
        // Reckoned from the right: whatever the width, the editor ends 4 pixels past the field and
        // 2 pixels below it.
        EXPECT_EQ(editor.x(), c.timeRight - width + 4);
        EXPECT_EQ(editor.y() + editor.height(), 96 + 2);
        f.control->EndEditDuration(true);
    }
}

// Four ways for an edit to end: Escape drops it, Enter and the loss of focus store it, and
// clearing the frames drops it. Each stored edit must be reported once, however many focus events
// follow.
TEST(TimeLineControl, DurationEditorTypingEscapeAndEnter) {
    wctest::LanguageScope russian(5); // a comma language
    Fixture f;
    f.AddFrames(1);
    f.control->FrameList().GetFrame(0)->Duration = 5000;
    f.control->CurrentFrames = {Cell(0, 0)};
    std::vector<int> changed;
    f.control->OnChangeFrame = [&](TTimeLineV21*, int index) { changed.push_back(index); };
    QLineEdit& edit = *f.control->Editor()->Edit();

    ASSERT_TRUE(f.control->StartEditDuration(QPoint(100, 85)));
    edit.clear();
    // Typed key by key, since the filter works on key presses. It does not check the whole number:
    // a second separator gets through.
    QTest::keyClicks(&edit, QStringLiteral("1a.5x,"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,5,")) << "letters dropped, both marks become the separator";
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_TRUE(f.control->Editor()->isHidden());
    QFocusEvent out(QEvent::FocusOut);
    // Hiding the editor takes the focus from it. The event that follows must find the edit already
    // over, or Escape would store what it has just dropped.
    QCoreApplication::sendEvent(&edit, &out); // the focus leaves after Escape
    EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 5000);
    EXPECT_TRUE(changed.empty());

    ASSERT_TRUE(f.control->StartEditDuration(QPoint(100, 85)));
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(changed, std::vector<int>{0});
    // The text is in seconds and the frame in milliseconds, so 7 is stored as 7000.
    EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 7000);
    EXPECT_TRUE(f.control->Editor()->isHidden());
    // The same trap after Enter: a second commit would report the change twice.
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_EQ(changed.size(), 1u) << "the focus-out after Enter commits nothing more";

    // Losing the focus commits, unless the whole window lost it.
    ASSERT_TRUE(f.control->StartEditDuration(QPoint(100, 85)));
    edit.setText(QStringLiteral("6"));
    // With this reason the user has switched to another window and may come back to go on typing,
    // so the editor stays open and the text is kept.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(&edit, &away);
    EXPECT_FALSE(f.control->Editor()->isHidden());
    QCoreApplication::sendEvent(&edit, &out);
    EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 6000);
    EXPECT_EQ(changed.size(), 2u);

    // Switching the mode commits; clearing the frames does not.
    ASSERT_TRUE(f.control->StartEditDuration(QPoint(100, 85)));
    edit.setText(QStringLiteral("9"));
    // Changing the mode takes the storyboard away from under the editor, so the value is stored
    // first and reported as the third change.
    f.control->SetMode(TTimeLineV21::tlmTimeLine);
    EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 9000);
    EXPECT_EQ(changed.size(), 3u);
    f.control->SetMode(TTimeLineV21::tlmStoryBoard);
    ASSERT_TRUE(f.control->StartEditDuration(QPoint(100, 85)));
    edit.setText(QStringLiteral("3"));
    // The frame being edited is about to be deleted, so there is nothing to store to; the editor
    // closes without a report.
    EXPECT_TRUE(f.control->Clear());
    EXPECT_TRUE(f.control->Editor()->isHidden());
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_EQ(f.control->FrameList().Count(), 0);
}

// The duration field opened by a click writes the number as the strip paints
// it: German with a comma, English with a point, never the two mixed.
TEST(TimeLineControl, DurationFieldTakesTheLanguagesSeparator) {
    // Each row gives the language, the text on opening and the text after one step up, so a step
    // that rewrote the number in the other notation would show.
    for (const auto& [language, shown, stepped] :
         {std::tuple{0, "5.0", "5.5"}, std::tuple{2, "5,0", "5,5"}}) {
        SCOPED_TRACE(language);
        wctest::LanguageScope scope(language);
        Fixture f;
        f.form.show();
        f.AddFrames(1);
        f.control->FrameList().GetFrame(0)->Duration = 5000;
        f.control->CurrentFrames = {Cell(0, 0)};
        QTest::mouseClick(f.control, Qt::LeftButton, {}, QPoint(120, 88));
        QLineEdit& edit = *f.control->Editor()->Edit();
        ASSERT_FALSE(f.control->Editor()->isHidden());
        EXPECT_EQ(edit.text(), QLatin1String(shown));
        // Puts the caret behind the last digit without selecting, as the step of the Up key
        // depends on where the caret stands.
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_Up); // the caret in the seconds: half a second
        EXPECT_EQ(edit.text(), QLatin1String(stepped));
        wctest::saveScreenshot(f.form.grab().toImage(),
                               QStringLiteral("TimeLine-duration-%1").arg(language == 0 ? "en" : "de"));
        QTest::keyClick(&edit, Qt::Key_Return);
        // The stepped text is read back with the same separator it was written with; 5,5 taken as
        // 5 or as 55 would fail here.
        EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 5500);
    }
}

// A length typed in the German interface with its comma, or with a point, and
// left at once: with Tab, or with a click on another field.
TEST(TimeLineControl, DurationTypedAndLeftAtOnce) {
    // With the form shown and active, the focus really moves here, unlike in the tests that send a
    // focus event by hand.
    wctest::LanguageScope german(2);
    Fixture f;
    auto* other = new QLineEdit(&f.form);
    // Below the control, which ends at 120, and inside the form's 200 pixels, so a click reaches
    // this field and not the strip.
    other->setGeometry(0, 150, 100, 24);
    f.form.show();
    f.form.activateWindow();
    // Focus events depend on the window being active, so the test stops here if that does not
    // happen in the time allowed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form, wctest::waitBoundMs()));
    f.AddFrames(1);
    f.control->FrameList().GetFrame(0)->Duration = 5000;
    f.control->CurrentFrames = {Cell(0, 0)};
    int changes = 0;
    f.control->OnChangeFrame = [&](TTimeLineV21*, int) { ++changes; };
    QLineEdit& edit = *f.control->Editor()->Edit();

    QTest::mouseClick(f.control, Qt::LeftButton, {}, QPoint(100, 85)); // the slide's length
    ASSERT_FALSE(f.control->Editor()->isHidden());
    // The focus may reach the editor after the click has returned; keys sent earlier could not
    // rely on it.
    ASSERT_TRUE(wctest::waitFor([&] { return edit.hasFocus(); }));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("2.5"));
    EXPECT_EQ(edit.text(), QStringLiteral("2,5"));
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_TRUE(f.control->Editor()->isHidden());
    EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 2500);
    // Tab both ends the edit and moves the focus. Together they must store the value once.
    EXPECT_EQ(changes, 1);

    QTest::mouseClick(f.control, Qt::LeftButton, {}, QPoint(100, 85));
    ASSERT_TRUE(wctest::waitFor([&] { return edit.hasFocus(); }));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7,25"));
    // No Enter and no Tab: the click on the other field is the only thing that ends this edit.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(f.control->Editor()->isHidden());
    EXPECT_EQ(f.control->FrameList().GetFrame(0)->Duration, 7250);
    EXPECT_EQ(changes, 2);
}

// The pointer's place gives a tag, and the tag decides cursor, balloon text and balloon position.
// The balloon is shown when the tag changes, not on every move.
TEST(TimeLineControl, HotSpotsCursorAndBalloon) {
    Fixture f;
    f.control->HintDuration = QStringLiteral("Время слайда");
    f.control->HintEffectDuration = QStringLiteral("Время перехода");
    f.control->HintStarButton = QStringLiteral("Редактировать слайд");
    f.control->HintAddFrame = QStringLiteral("Перетащите фото сюда");
    TFrameImageInfo cell = Cell(0, 0);
    // Icon 1 covers 60 to 79 and the duration field starts at 70, so 75 lies in both and 65 in the
    // icon alone; that fixes which of them is asked first.
    cell.FrameIconButton1Rect = QRect(60, 80, 20, 16); // overlaps the duration field from 70
    f.control->CurrentFrames = {cell};
    f.control->AddFrameRect = QRect(230, 10, 150, 90);
    TBalloonHint& balloon = f.control->BalloonHint();

    struct Case {
        QPoint at;
        int tag;
        Qt::CursorShape cursor;
        // Points at the control's own hint text, so a row compares with what was set above and
        // does not repeat it.
        const QString* text;
        int drop;
    } cases[] = {
        {{75, 85}, 1, Qt::PointingHandCursor, &f.control->HintDuration, 38}, // field wins over the icon
        {{65, 85}, 3, Qt::PointingHandCursor, &f.control->HintStarButton, 38},
        {{170, 45}, 2, Qt::PointingHandCursor, &f.control->HintEffectDuration, 38},
        {{300, 50}, 5, Qt::ArrowCursor, &f.control->HintAddFrame, 28},
    };
    for (const Case& c : cases) {
        f.control->UpdateCursor(c.at);
        EXPECT_EQ(f.control->CursorDragTag, c.tag);
        EXPECT_EQ(f.control->cursor().shape(), c.cursor);
        EXPECT_EQ(balloon.Title(), *c.text);
        EXPECT_EQ(balloon.Tag, c.tag);
        EXPECT_TRUE(balloon.IsShowing());
        // Placed from the real cursor and not from the point passed in. It hangs 38 pixels below
        // for the hand and 28 for the arrow.
        EXPECT_EQ(balloon.Place(), QCursor::pos() + QPoint(0, c.drop));
    }
    // Hidden by hand, so that it would be seen if the next move inside the same area brought it
    // back.
    balloon.HideHint();
    f.control->UpdateCursor(QPoint(310, 60)); // same hot spot
    EXPECT_FALSE(balloon.IsShowing()) << "the same tag does not show the balloon again";
    f.control->UpdateCursor(QPoint(5, 5));
    // Off all the areas the tag is -1, so coming back to one counts as a change and shows the
    // balloon again.
    EXPECT_EQ(f.control->CursorDragTag, -1);
    EXPECT_EQ(f.control->cursor().shape(), Qt::ArrowCursor);
    f.control->UpdateCursor(QPoint(75, 85));
    // The right button, and away from the hot spot: a press hides the balloon wherever it falls.
    f.control->MouseDown(mbRight, ssRight, 5, 5);
    EXPECT_FALSE(balloon.IsShowing()) << "a press hides the balloon";
}

// The press arms one kind of icon and the release must be on the same kind, but the cell reported
// is the one under the release. A press on slide 0 and a release on slide 1 fires for 1.
TEST(TimeLineControl, IconButtonsFireForTheReleaseCell) {
    Fixture f;
    f.AddFrames(2);
    f.control->CurrentFrames = {Cell(0, 0), Cell(1, 220)};
    std::vector<int> stars, texts;
    f.control->OnStarClick = [&](TTimeLineV21*, int i) { stars.push_back(i); };
    f.control->OnTextClick = [&](TTimeLineV21*, int i) { texts.push_back(i); };

    f.control->MouseDown(mbLeft, ssLeft, 45, 85); // icon 1 of slide 0
    EXPECT_TRUE(f.control->ClickIcon1());
    // Icon 1 of the second cell covers 260 to 279. The release also disarms, so a later one
    // without a press on an icon fires nothing.
    f.control->MouseUp(mbLeft, 0, 265, 85); // icon 1 of slide 1
    EXPECT_EQ(stars, std::vector<int>{1});
    EXPECT_FALSE(f.control->ClickIcon1());

    // Two pairs that must stay silent: a press off the icons, and a press on icon 2 released on an
    // icon 1.
    f.control->MouseDown(mbLeft, ssLeft, 5, 30); // not on an icon
    f.control->MouseUp(mbLeft, 0, 265, 85);
    f.control->MouseDown(mbLeft, ssLeft, 15, 85); // icon 2 of slide 0
    f.control->MouseUp(mbLeft, 0, 265, 85);       // released on an icon 1
    EXPECT_EQ(stars.size(), 1u);
    EXPECT_TRUE(texts.empty());
    f.control->MouseDown(mbLeft, ssLeft, 15, 85);
    f.control->MouseUp(mbLeft, 0, 235, 85);
    EXPECT_EQ(texts, std::vector<int>{1});
}

// The tracks menu is given only when one is assigned and the current view names a list under the
// point. The control remembers the list and the point for whoever handles the menu.
TEST(TimeLineControl, PopupMenuChoice) {
    Fixture f;
    QMenu tracksMenu, ordinary;
    f.control->PopupMenu = &ordinary;
    EXPECT_EQ(f.control->GetPopupMenu(QPoint(3, 4)), &ordinary) << "no tracks menu assigned";
    f.control->PopupTracksMenu = &tracksMenu;
    EXPECT_EQ(f.control->GetPopupMenu(QPoint(3, 4)), &ordinary);
    // The point is stored for the ordinary menu as well.
    EXPECT_EQ(f.control->SenderMusicMenuLastMousePos(), QPoint(3, 4));

    f.story->MenuTarget = &f.control->TrackList();
    EXPECT_EQ(f.control->GetPopupMenu(QPoint(5, 90)), &tracksMenu);
    EXPECT_EQ(f.control->SenderTracksMenu(), &f.control->TrackList());
    // The markers belong to the timeline view, so they are cleared there although the storyboard
    // is the one showing.
    EXPECT_TRUE(f.line->MarkersCleared);
    EXPECT_EQ(f.line->MarkersKept, nullptr) << "the storyboard clears both rows' markers";

    f.control->SetMode(TTimeLineV21::tlmTimeLine);
    f.line->MenuTarget = &f.control->RecordsTrackList();
    EXPECT_EQ(f.control->GetPopupMenu(QPoint(5, 150)), &tracksMenu);
    EXPECT_EQ(f.control->SenderTracksMenu(), &f.control->RecordsTrackList());
    // In timeline mode the row whose menu opens keeps its markers and the other is cleared.
    EXPECT_EQ(f.line->MarkersKept, &f.control->RecordsTrackList());
    f.line->MenuTarget = nullptr;
    EXPECT_EQ(f.control->GetPopupMenu(QPoint(5, 5)), &ordinary);
    // Has to be reset, or a command from the ordinary menu would act on the list of the menu
    // before.
    EXPECT_EQ(f.control->SenderTracksMenu(), nullptr);
}

// The set holds indices into a bitmap list, and the views get them as pointers, with null for an
// index of -1 or past the end. The set goes out once with the first paint and again when it is
// replaced.
TEST(TimeLineControl, SkinSet) {
    Fixture f;
    TBitmap32List list;
    // 41 bitmaps make 40 the last valid index, which the two thumb pictures test from both sides.
    for (int i = 0; i < 41; ++i)
        list.Add()->SetSize(i + 1, 1);
    TTimeLineBitmaps& skin = f.control->TimeLineBitmaps();
    skin.Bitmap32List = &list;
    skin.SetIndex(spThumbMove, 40);
    skin.SetIndex(spThumbDown, 41); // one past the list
    skin.SetIndex(spFrameL, 0);
    // A TColor has red in its lowest byte, then green, then blue, so the views must get 133, 147,
    // 156 in that order and not reversed.
    skin.ColorTrackWaveNormal = TColor(133 | 147 << 8 | 156 << 16);

    f.control->grab(); // the first paint applies the set
    ASSERT_EQ(f.line->Skins, 1);
    EXPECT_EQ(f.line->LastSkin.Pictures[spThumbMove], list.Bitmap(40));
    EXPECT_EQ(f.line->LastSkin.Pictures[spThumbDown], nullptr);
    EXPECT_EQ(f.line->LastSkin.Pictures[spFrameL], list.Bitmap(0));
    EXPECT_EQ(f.line->LastSkin.Pictures[spFrameC], nullptr) << "index -1";
    EXPECT_EQ(f.line->LastSkin.WaveNormal, Color32(133, 147, 156));
    EXPECT_EQ(f.story->LastSkin.WaveNormal, Color32(133, 147, 156));
    EXPECT_EQ(f.story->LastSkin.Pictures[spFrameL], nullptr) << "the storyboard takes colours only";
    f.control->grab();
    EXPECT_EQ(f.line->Skins, 1) << "applied once";

    TTimeLineBitmaps source(nullptr, nullptr);
    // Each picture gets an index of its own, so a wrong or missing copy shows which one it was.
    for (int i = 0; i < spCount; ++i)
        source.SetIndex(TSkinPicture(i), 100 + i);
    source.ColorTrackWaveDown = TColor(1 | 2 << 8 | 3 << 16);
    // Gives one row icon a value before the copy, to tell "kept" from "reset to -1".
    skin.SetIndex(spMusicIcon, 7);
    f.control->SetTimeLineBitmaps(source);
    // Replacing the set hands it to the view at once, without a paint in between.
    EXPECT_EQ(f.line->Skins, 2);
    for (int i = 0; i < spCount; ++i) {
        // The icons from spTimeIcon to spRecIcon are not taken from the source: the music icon
        // keeps its 7 and the others their -1.
        const bool rowIcon = i >= spTimeIcon && i <= spRecIcon;
        const int kept = i == spMusicIcon ? 7 : -1;
        EXPECT_EQ(skin.Index(TSkinPicture(i)), rowIcon ? kept : 100 + i) << "picture " << i;
    }
    EXPECT_EQ(skin.ColorTrackWaveDown, source.ColorTrackWaveDown);
    // The bitmap list stays the set's own; indices and colours are copied, the source of the
    // pictures is not.
    EXPECT_EQ(skin.Bitmap32List, &list);
    // A source of another class must be refused with an exception, not quietly ignored.
    EXPECT_THROW(skin.Assign(TPersistent()), EConvertError);
}
