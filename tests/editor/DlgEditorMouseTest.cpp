// Working in the slide editor's preview with its real render thread on
// headless EGL: the hover cursors, the drag and its one snapshot, presses
// that do not drag, the key-frame question, arrow keys on an injected clock,
// aligning; the layer clipboard across editor runs and its commands; zoom,
// turns, the position arrows, camera mode and the text size box.
#include "EditorTestSupport.h"

#include "ActionsEditorPageSlide.h"
#include "ActionsHistorySlide.h"
#include "DlgEditorKeyFramesLogic.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "KeyFrameRects.h"
#include "LayerCamera.h"
#include "LayerFactories.h"
#include "LayerMask.h"
#include "LayerSelected.h"
#include "Localization.h"
#include "QzSpinEdit.h"
#include "SlideAnimation.h"
#include "TImage32.h"
#include "TextData.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <mutex>

namespace {

using editortest::colourDistance;
using editortest::EditorFixture;
using editortest::waitFor;

// ---- cursors --------------------------------------------------------------------------------

TEST(EditorMouseCursors, SizingCursorsTurnWithTheFrameBySector) {
    // F runs from top left to bottom right and B from top right to bottom left, so the table stays
    // readable.
    const Qt::CursorShape F = Qt::SizeFDiagCursor, B = Qt::SizeBDiagCursor, V = Qt::SizeVerCursor,
                          H = Qt::SizeHorCursor;
    // Code is the part of the frame under the mouse, Angle the layer's turn in degrees, and Cursor
    // the shape expected for the two together.
    struct Row {
        int Code;
        double Angle;
        Qt::CursorShape Cursor;
    };
    // Each sector turns the cursor by 45 degrees. Code 2 goes from F at 0 to V at 45, B at 90 and
    // H at 135; a negative angle goes the other way, so -45 gives H. Exactly at 22, 67, 113 and
    // 157 the cursor stays as at 0, hence the rows at 66.9 and 67.1 on both sides of a bound.
    const Row rows[] = {
        {2, 0, F},
        {5, 180, F},
        {3, 0, B},
        {4, -180, B},
        {6, 0, V},
        {7, 10, V},
        {8, 0, H},
        {9, -20, H},
        {2, 45, V},
        {3, 45, H},
        {6, 45, B},
        {8, 45, F},
        {2, -135, V},
        {2, -45, H},
        {3, -45, V},
        {6, 135, F},
        {8, -45, B},
        {2, 90, B},
        {6, -90, H},
        {8, 100, V},
        {3, 90, F},
        // The sector bounds themselves belong to no sector.
        {2, 22, F},
        {2, 67, F},
        {2, 113, F},
        {2, 157, F},
        {2, -22, F},
        {2, -67, F},
        {2, -113, F},
        {2, -157, F},
        {2, 22.5, V},
        {2, 66.9, V},
        {2, 67.1, B},
        {2, 112.9, B},
        {2, 113.1, H},
        {2, 156.9, H},
    };
    for (const Row& row : rows) {
        // No row expects a blank cursor, so a call that returned true without setting the shape
        // would fail the comparison.
        Qt::CursorShape cursor = Qt::BlankCursor;
        ASSERT_TRUE(TEditorMouseArea::HoverCursor(row.Code, row.Angle, cursor));
        EXPECT_EQ(cursor, row.Cursor) << "code " << row.Code << " at " << row.Angle;
    }
    // These codes are tried at 45 degrees, where a sizing cursor would have turned, to show that
    // their shape does not depend on the angle.
    const std::pair<int, Qt::CursorShape> others[] = {
        {0, Qt::ArrowCursor}, {10, Qt::ArrowCursor}, {1, Qt::SizeAllCursor}, {11, Qt::PointingHandCursor}};
    for (const auto& [code, shape] : others) {
        Qt::CursorShape cursor = Qt::BlankCursor;
        ASSERT_TRUE(TEditorMouseArea::HoverCursor(code, 45, cursor));
        EXPECT_EQ(cursor, shape) << "code " << code;
    }
    // The false return is what tells the caller not to change the cursor.
    Qt::CursorShape kept = Qt::BlankCursor;
    EXPECT_FALSE(TEditorMouseArea::HoverCursor(12, 0, kept)) << "route points leave the cursor";
    EXPECT_FALSE(TEditorMouseArea::HoverCursor(15, 0, kept));
}

// ---- the window -----------------------------------------------------------------------------

class EditorMouse : public EditorFixture {
protected:
    // A red photo fitted at 0.3 of the preview, on a slide with a background.
    TVeyLayerImage* openWithPhoto(QColor Colour = Qt::red) {
        // The editor is opened before the photo is added, and the function returns only after the
        // colour has been seen in a frame or the wait has failed. Tests measure the picture with
        // area() right afterwards, so it has to be on the screen by then.
        TSlide* slide = slideWithBackground(2.0);
        open();
        TVeyLayerImage* photo = AddImageLayer(1, slide, picture(QStringLiteral("photo.png"), Colour), false,
                                              fpmFit, nullptr, 0.3f);
        EXPECT_TRUE(photo);
        // Each try asks for a fresh frame, because the stopped thread draws none by itself while
        // the texture is being loaded.
        EXPECT_TRUE(waitFor([&] {
            redraw();
            return area(Colour).width() > 20;
        })) << "the photo's texture is loaded and drawn";
        return photo;
    }
    TSlide* slide() const { return SlideContainer->getCurrentSlide(); }
    template <class T> T* addLayer() {
        // The lock covers both the adding and the look-up of the current slide.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto made = std::make_unique<T>();
        // The plain pointer is taken before the move. From then on the slide owns the layer and
        // the caller may use the pointer for as long as the layer stays there.
        T* layer = made.get();
        slide()->Add(std::move(made));
        return layer;
    }
    int indexOf(const TLayer* Layer) const { return slide()->IndexOf(Layer); }
    void select(const TLayer* Layer) {
        // Null becomes index -1, which means that no layer is selected. The redraw lets the panel
        // show the new selection before a test measures it.
        SlideContainer->setSelectedLayer(Layer ? indexOf(Layer) : -1);
        redraw();
    }
    // One fresh frame from the stopped render thread.
    void redraw() {
        for (int i = 0; i < 2; ++i) {
            // The counter is read before the frame is asked for, so a frame that arrives at once
            // is still noticed. The loop asks for the second frame after the first has reached the
            // panel.
            const int64_t before = editor->FramesToPanel();
            editor->RenderThread->renderOneFrameAndStop();
            ASSERT_TRUE(waitFor([&] { return editor->FramesToPanel() > before; }));
        }
    }
    int records() const { return editor->HistoryManager->Count(); }
    // Whether the first key frame of Layer is stored at the shown position X, Y.
    bool placedAt(TLayer* Layer, double X, double Y) {
        // The arguments are the values an edit shows, so they go through the same conversion as
        // the edits before they are compared with the stored ones.
        const auto& v = firstKeyFrame(Layer)->KeyFrameValue;
        return std::abs(v[KeyFrameValueTranslateX] - keyframeedit::PosXStored(X)) < 1e-6 &&
               std::abs(v[KeyFrameValueTranslateY] - keyframeedit::PosYStored(Y)) < 1e-6;
    }
    // "Управление камерой" clicked; the camera once the pages show it (the
    // window's tick fills them for the newly selected layer), on the
    // Animation page.
    TLayerCamera* enterCameraMode() {
        TFormEditor& e = *editor;
        EXPECT_TRUE(
            waitFor([&] { return e.ButtonCameraMode->isVisible() && e.ButtonCameraMode->isEnabled(); }));
        // Noted before the click, so the wait below needs a filling that came after it; an earlier
        // one showed the controls of another layer.
        const int filled = e.PagesFilled;
        QTest::mouseClick(e.ButtonCameraMode, Qt::LeftButton);
        EXPECT_TRUE(slide()->UseCamera.load());
        EXPECT_TRUE(waitFor([&] { return e.PagesFilled > filled; }));
        // The camera's edits and buttons can take clicks and keys only while their page is shown.
        e.PageControl->setCurrentWidget(e.PageAnimation);
        // Null if the selected layer is not a camera, which the callers check at once.
        return dynamic_cast<TLayerCamera*>(SlideContainer->GetCurrentLayer());
    }
    // Edit focused, its text selected and replaced by Text, then left at once
    // with Tab, as a user does.
    void typeAndTab(TFormEditor& E, QLineEdit* Edit, const QString& Text) {
        // The window has to be active before a control in it can hold the keyboard focus.
        ASSERT_TRUE(makeActive(E));
        Edit->setFocus();
        ASSERT_TRUE(waitFor([&] { return Edit->hasFocus(); }));
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        // Tab follows the last key directly, so the value has to be written because the edit is
        // left and not because a timer ran out.
        QTest::keyClick(Edit, Qt::Key_Tab);
        ASSERT_FALSE(Edit->hasFocus());
    }
    // Where the frame shows Colour.
    QRect area(QColor Colour) const {
        // Looks at every second pixel in both directions and joins the hits into one rectangle.
        // The result can therefore be a pixel or two too small, which the tolerances of the tests
        // allow for. It is empty when the colour is not in the frame.
        const QImage frame = editor->PanelPlayer->Frame();
        QRect found;
        for (int y = 0; y < frame.height(); y += 2)
            for (int x = 0; x < frame.width(); x += 2)
                if (colourDistance(frame.pixelColor(x, y), Colour) < 60) found |= QRect(x, y, 1, 1);
        return found;
    }
    // Pending page writes run at a press (each with its own undo record);
    // tests that count records start with none pending.
    void settle() {
        // Stops the window's own write timers by name, so their pending writes are dropped and not
        // carried out. The timer that drives the window's tick is left running.
        for (QTimer* timer : editor->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (timer != editor->TimerOpenGL && timer->objectName().startsWith(QLatin1String("TimerUpdate")))
                timer->stop();
    }
    // The bar and the clock at Fraction of the slide.
    void seek(double Fraction) {
        TPosbar* bar = editor->TrackBar;
        // Counts from the bar's lower end: 0.5 is the middle between Min and Max, whatever units
        // the bar uses.
        const int64_t position = bar->Min() + std::llround((bar->Max() - bar->Min()) * Fraction);
        bar->SetPosition(position);
        // The handler is called as for a moving bar, so the clock follows the new position, and
        // the frame drawn next belongs to that time.
        editor->TrackBarChangePosMoving(bar, msProgress, position);
        redraw();
    }
    // Tests ask for it again after an undo and do not keep the old pointer, as the undo may put
    // other key frames in place.
    TKeyFrame* firstKeyFrame(TLayer* Layer) { return Layer->mKeyFrames.GetItems(0); }
    // The active editor on a slide with the caption "Hi", selected.
    TVeyLayerText* openActiveWithCaption() {
        // The caption is on the slide before the editor opens. Null means that no caption could be
        // made, and the callers stop there.
        TVeyLayerText* text = AddTextLayer(slideWithBackground(2.0), QStringLiteral("Hi"), nullptr);
        if (!text) return nullptr;
        openActive();
        selectLayer(text);
        return text;
    }
};

TEST_F(EditorMouse, ADragRecordsOneSnapshotAtItsFirstMoveAndMovesThePicture) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    // With equal sizes a pixel of the frame is a point of the panel, so rectangles from area() can
    // be used directly as mouse positions.
    ASSERT_EQ(e.PanelPlayer->Frame().size(), e.PanelPlayer->size());
    select(photo);
    const QRect before = area(Qt::red);
    ASSERT_TRUE(before.width() > 60 && before.height() > 30) << "the photo is drawn";
    // A quarter of the width left of the centre and a fifth of the height below it: still on the
    // photo, but clear of the middle, the edges and the corners, so the press moves the layer.
    const QPoint press = before.center() + QPoint(-before.width() / 4, before.height() / 5);
    settle();
    const int start = records();
    e.MouseArea.PanelPlayerMouseDown(Qt::LeftButton, press);
    EXPECT_TRUE(e.MouseArea.mWasMouseDown);
    EXPECT_EQ(records(), start) << "the press alone records nothing";
    EXPECT_TRUE(asked.isEmpty());
    // The record must be taken before the picture moves, so that undo can return to the place
    // where the drag began. The last lines of the test check this.
    e.MouseArea.PanelPlayerMouseMove(press + QPoint(50, 0));
    EXPECT_EQ(records(), start + 1) << "the first move records the snapshot";
    e.MouseArea.PanelPlayerMouseMove(press + QPoint(100, 0));
    EXPECT_EQ(records(), start + 1) << "one snapshot per drag";
    // The thread runs during the drag; two frames give it time to place the picture at the last
    // mouse position before the button is released.
    ASSERT_TRUE(nextFrame());
    ASSERT_TRUE(nextFrame());
    e.MouseArea.PanelPlayerMouseUp(Qt::LeftButton, press + QPoint(100, 0));
    EXPECT_FALSE(e.MouseArea.mWasMouseDown);
    EXPECT_TRUE(e.IsModified);
    ASSERT_TRUE(waitFor([&] { return e.RenderThread->isStopped(); })) << "the release stops the thread";
    redraw();
    const QRect after = area(Qt::red);
    // The mouse went 100 pixels to the right and nothing down. Four pixels of tolerance cover the
    // step of two that area() uses at both measurements.
    EXPECT_NEAR(after.left() - before.left(), 100, 4);
    EXPECT_NEAR(after.top(), before.top(), 3);
    // The snapshot holds the photo where the drag began.
    e.HistoryManager->Undo();
    redraw();
    EXPECT_NEAR(area(Qt::red).left(), before.left(), 3);
}

TEST_F(EditorMouse, PressesThatDoNotDragRecordNothingAndEmptySpaceDeselects) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(photo);
    settle();
    const QRect shown = area(Qt::red);
    int start = records();
    // A point on the body of the photo, so the press could begin a drag and it is the missing
    // movement alone that keeps the history unchanged.
    const QPoint inside = shown.center() + QPoint(-shown.width() / 4, 0);
    e.MouseArea.PanelPlayerMouseDown(Qt::LeftButton, inside);
    // A move event at the same point is not a drag. Only a changed position may lead to a
    // snapshot.
    e.MouseArea.PanelPlayerMouseMove(inside);
    e.MouseArea.PanelPlayerMouseUp(Qt::LeftButton, inside);
    EXPECT_EQ(records(), start) << "press and release in place";
    EXPECT_FALSE(e.IsModified);
    ASSERT_TRUE(waitFor([&] { return e.RenderThread->isStopped(); }));

    settle();
    // Read again after settle(), so the second half counts from its own start.
    start = records();
    e.mSelectedUpdate = 0;
    // Near the corner of the panel lies nothing but the background, which a press does not select.
    e.MouseArea.PanelPlayerMouseDown(Qt::LeftButton, QPoint(3, 3));
    EXPECT_EQ(slide()->getSelected(), -1) << "empty space deselects";
    EXPECT_EQ(e.mSelectedUpdate, 1);
    EXPECT_TRUE(e.RenderThread->isStopped()) << "no drag, so the thread is not started";
    e.MouseArea.PanelPlayerMouseUp(Qt::LeftButton, QPoint(3, 3));
    EXPECT_EQ(records(), start);
}

// The same actions as in the drag test, but sent as events to the panel, so the connections
// between the panel and its handlers are covered too.
TEST_F(EditorMouse, ThePanelsOwnMouseEventsReachTheHandlers) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(photo);
    settle();
    const QRect shown = area(Qt::red);
    const QPoint inside = shown.center() + QPoint(-shown.width() / 4, shown.height() / 5);
    // The move cursor shows that this point is on the layer's body, so the press further down
    // begins a drag there.
    QTest::mouseMove(e.PanelPlayer, inside);
    EXPECT_EQ(e.PanelPlayer->cursor().shape(), Qt::SizeAllCursor) << "over the selected layer";
    QTest::mouseMove(e.PanelPlayer, QPoint(3, 3));
    EXPECT_EQ(e.PanelPlayer->cursor().shape(), Qt::ArrowCursor);
    const int start = records();
    QTest::mousePress(e.PanelPlayer, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(e.MouseArea.mWasMouseDown);
    // One move of 40 pixels is enough for the snapshot, which again comes with the move and not
    // with the press.
    QTest::mouseMove(e.PanelPlayer, inside + QPoint(40, 0));
    EXPECT_EQ(records(), start + 1);
    QTest::mouseRelease(e.PanelPlayer, Qt::LeftButton, {}, inside + QPoint(40, 0));
    EXPECT_FALSE(e.MouseArea.mWasMouseDown);
    QTest::mouseClick(e.PanelPlayer, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(slide()->getSelected(), -1);
}

TEST_F(EditorMouse, DuringPlaybackAPressNeitherSelectsNorAsks) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    // Measured before playback starts, while the photo stands still; the press below uses its
    // centre.
    const QRect shown = area(Qt::red);
    select(nullptr);
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(e.IsPlaying());
    // Without playback this press would select the photo, so the selection of -1 below shows that
    // it was ignored.
    e.MouseArea.PanelPlayerMouseDown(Qt::LeftButton, shown.center());
    e.MouseArea.PanelPlayerMouseUp(Qt::LeftButton, shown.center());
    // The same command stops the playback again, before the results are checked.
    e.ButtonPlayClick(e.ButtonPlay);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(slide()->getSelected(), -1);
    EXPECT_FALSE(e.MouseArea.mWasMouseDown);
    (void)photo;
}

// The question is answered twice at half of the slide, first with No and then with Yes. In both
// cases the layer is selected and no drag begins.
TEST_F(EditorMouse, APressWhereTheTimeHasNoKeyFrameAsksToAddOne) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    const QRect shown = area(Qt::red);
    seek(0.5); // the photo's only key frame is at 0
    // No key frame belongs to this time, which is the condition for the question.
    ASSERT_EQ(photo->mKeyFrames.GetCurrent(), nullptr);
    // The fixture answers message boxes from this list and collects their texts in asked.
    answers = {IDNO};
    e.MouseArea.PanelPlayerMouseDown(Qt::LeftButton, shown.center());
    ASSERT_EQ(asked, QStringList{QStringLiteral("Добавить ключевой кадр для данного времени?")});
    EXPECT_EQ(slide()->getSelected(), indexOf(photo)) << "No selects the layer";
    EXPECT_EQ(e.mSelectedUpdate, 1);
    EXPECT_FALSE(e.MouseArea.mWasMouseDown) << "the question ends the press";
    EXPECT_FALSE(e.IsModified);
    EXPECT_EQ(photo->mKeyFrames.Count(), 1);
    EXPECT_NEAR(clockTime(), 0.0, 1e-6) << "No goes to the nearest key frame";

    // The No above has moved the clock back to 0, so the time must be set again; otherwise the
    // press would find the key frame there and ask nothing.
    select(nullptr);
    seek(0.5);
    answers = {IDYES};
    e.MouseArea.PanelPlayerMouseDown(Qt::LeftButton, shown.center());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(slide()->getSelected(), indexOf(photo));
    EXPECT_TRUE(e.IsModified);
    // The new key frame comes after the one at 0, so it is the item with index 1.
    ASSERT_EQ(photo->mKeyFrames.Count(), 2) << "Yes adds a key frame";
    EXPECT_NEAR(photo->mKeyFrames.GetItems(1)->time, 0.5, 0.02) << "at the press's time";
    EXPECT_FALSE(e.MouseArea.mWasMouseDown);
}

TEST_F(EditorMouse, ArrowKeysNudgeByAFixedStepWithAtMostOneSnapshotPerFourSeconds) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(photo);
    // The clock counts milliseconds and is captured by reference, so the loop can move ten seconds
    // forward without waiting.
    uint32_t now = 500000;
    e.MouseArea.ArrowClock = [&now] { return now; };
    const double x0 = firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX];
    const double y0 = firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateY];
    const int start = records();
    int events = 0;
    // Ten seconds of key repeat, one event every 40 ms.
    for (; now <= 510000; now += 40, ++events)
        e.MouseArea.PanelPlayerKeyDown(Qt::Key_Right);
    EXPECT_EQ(records(), start + 3);
    EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX], x0 + 0.05 * events, 1e-9);
    // Two steps up and one down leave one step up, so Y ends 0.05 lower. The step to the left
    // takes one of the 251 back.
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_Up);
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_Up);
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_Down);
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_Left);
    EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateY], y0 - 0.05, 1e-9);
    EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX], x0 + 0.05 * (events - 1), 1e-9);
    // A key that is not an arrow moves nothing. The whole second run adds no record, because the
    // injected clock stands barely two seconds after the last snapshot.
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_A);
    EXPECT_EQ(records(), start + 3);
    EXPECT_TRUE(e.IsModified);
}

TEST_F(EditorMouse, ArrowKeysLeaveTheBackgroundAndATimeWithoutKeyFrame) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    // The background is the lowest layer, index 0; its name is checked so that the test does not
    // pass on some other layer.
    TLayer* background = slide()->GetItems(0);
    ASSERT_EQ(background->name, QStringLiteral("background"));
    SlideContainer->setSelectedLayer(0);
    const double bx = firstKeyFrame(background)->KeyFrameValue[KeyFrameValueTranslateX];
    int start = records();
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_Right);
    EXPECT_EQ(firstKeyFrame(background)->KeyFrameValue[KeyFrameValueTranslateX], bx);
    EXPECT_EQ(records(), start);

    // The photo itself can be moved, so here it is the time without a key frame that must hold the
    // arrows back.
    select(photo);
    seek(0.5);
    const double px = firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX];
    start = records();
    e.MouseArea.PanelPlayerKeyDown(Qt::Key_Right);
    EXPECT_EQ(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX], px);
    EXPECT_EQ(records(), start);
    EXPECT_FALSE(e.IsModified);
}

// Clicks Item of Menu once the menu shows. A button's own menu runs its loop
// from the press, so the click is made from inside that loop, as the
// window system delivers it.
void clickMenuItemWhenShown(QMenu* Menu, QAction* Item) {
    // The menu is the parent, so the timer cannot outlive it if the item is never clicked.
    auto* poll = new QTimer(Menu);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, Menu, [Menu, Item, poll] {
        const QRect at = Menu->actionGeometry(Item);
        // An item has no valid place until the menu has been laid out and shown, so the poll tries
        // again at the next tick.
        if (!Menu->isVisible() || !at.isValid()) return;
        // Stopped before the click, because events handled during the click could otherwise start
        // a second one.
        poll->stop();
        poll->deleteLater();
        QTest::mouseMove(Menu, at.center());
        QTest::mouseClick(Menu, Qt::LeftButton, {}, at.center());
    });
    poll->start();
}

// "Выровнять" clicked, an item of its menu clicked: one undo step, the
// rectangle of the current key frame put where the item says.
TEST_F(EditorMouse, AligningAThirdWideLayerRightPutsItsLeftEdgeAt068) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(photo);
    // The layer is 0.3 wide and 0.3 high. Aligned right it ends at 0.98, a margin of 0.02, so its
    // left edge is at 0.68. Centred, the rest of 0.7 is halved and both left and top come to 0.35.
    SetKeyFrameNewPositionRelative(photo, TFloatRect{0.1, 0.2, 0.4, 0.5}, 0);
    redraw();
    QAction* right = e.findChild<QAction*>(QStringLiteral("ItemAlignRight"));
    QAction* centre = e.findChild<QAction*>(QStringLiteral("ItemAlignCenter"));
    ASSERT_TRUE(right && centre);
    ASSERT_TRUE(waitFor([&] { return e.ButtonAlign->isVisible() && e.ButtonAlign->isEnabled(); }));
    settle();
    const int start = records();
    const auto choose = [&](QAction* Item) {
        // Armed before the button is pressed, since the press does not return until the menu has
        // been closed.
        clickMenuItemWhenShown(e.PopupMenuAlign, Item);
        QTest::mouseClick(e.ButtonAlign, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !e.PopupMenuAlign->isVisible(); }));
    };
    choose(right);
    EXPECT_EQ(records(), start + 1);
    // The render thread may already have placed it (the menu's loop lets it
    // draw): the rectangle asked for, then where the thread put the layer.
    const TKeyFrame* frame = firstKeyFrame(photo);
    // The rectangle keeps its width of 0.3 and its top of 0.2: aligning to the right changes the
    // horizontal place alone.
    EXPECT_NEAR(frame->NewPosition.Left, 0.68, 1e-3);
    EXPECT_NEAR(frame->NewPosition.Right, 0.98, 1e-3);
    EXPECT_NEAR(frame->NewPosition.Top, 0.2, 1e-3);
    redraw();
    const TAABB2 box = SlideContainer->mSlideAnimation[1]->mBox;
    // Measured from the drawn layer and not from the requested rectangle, so the tolerance is
    // wider than above.
    EXPECT_NEAR(photo->GetCurrentPosition(box).Left, 0.68, 5e-3) << "the thread placed it there";
    choose(centre);
    EXPECT_EQ(records(), start + 2);
    EXPECT_NEAR(firstKeyFrame(photo)->NewPosition.Left, 0.35, 5e-3);
    EXPECT_NEAR(firstKeyFrame(photo)->NewPosition.Top, 0.35, 5e-3);
}

TEST_F(EditorMouse, ADoubleClickOpensWhatTheLayerNeeds) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(nullptr);
    // Another page is shown before each double click, so that a switch to the expected page can be
    // seen.
    e.PageControl->setCurrentWidget(e.PageAnimation);
    e.MouseArea.PanelPlayerDblClick(e.PanelPlayer);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageSlide) << "without a layer";

    select(photo);
    e.PageControl->setCurrentWidget(e.PageAnimation);
    e.MouseArea.PanelPlayerDblClick(e.PanelPlayer);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer) << "a photo of its own";

    // The placeholder picture opens the replacement instead.
    int replaced = 0;
    QPushButton* replace = e.findChild<QPushButton*>(QStringLiteral("ButtonReplaceImage"));
    // The test looks the button up by name and puts a plain one in its place if the window has
    // none, so that the handler finds something to click.
    if (!replace) {
        replace = new QPushButton(&e);
        replace->setObjectName(QStringLiteral("ButtonReplaceImage"));
    }
    // Takes off the button's own connections, so the click is counted and no file dialog opens.
    QObject::disconnect(replace, nullptr, nullptr, nullptr);
    QObject::connect(replace, &QPushButton::clicked, [&replaced] { ++replaced; });
    // The thumbnail's tool tip holds the path of the picture shown. Setting it to the
    // placeholder's path makes this photo count as not yet chosen.
    e.Image32Photo->setToolTip(
        QDir::toNativeSeparators(GetLangImagesPath() + QStringLiteral("DoubleClick.jpg")));
    e.PageControl->setCurrentWidget(e.PageAnimation);
    e.MouseArea.PanelPlayerDblClick(e.PanelPlayer);
    EXPECT_EQ(replaced, 1);
    // The page stays as it was: the double click led to the replacement in place of the switch to
    // the layer page.
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageAnimation);
}

// What a user does on the preview itself: a click gives it the keys, so the
// arrows nudge; with the list focused they leave the layer; leaving the panel
// gives back the arrow cursor; a double click on a photo of its own on the
// Layer page asks for its replacement.
TEST_F(EditorMouse, TheClickedPanelTakesArrowsAndItsDoubleClickReplacesThePhoto) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    ASSERT_TRUE(makeActive(e));
    select(photo);
    settle();
    const QRect shown = area(Qt::red);
    const QPoint inside = shown.center() + QPoint(-shown.width() / 4, shown.height() / 5);
    QTest::mouseClick(e.PanelPlayer, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(waitFor([&] { return e.PanelPlayer->hasFocus(); })) << "a press gives the panel the keys";
    ASSERT_EQ(slide()->getSelected(), indexOf(photo));
    // Read after the click, so the comparison below covers just the three key presses.
    const double x0 = firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX];
    const double y0 = firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateY];
    const int start = records();
    QTest::keyClick(e.PanelPlayer, Qt::Key_Right);
    QTest::keyClick(e.PanelPlayer, Qt::Key_Right);
    QTest::keyClick(e.PanelPlayer, Qt::Key_Down);
    // Two presses to the right give 2 × 0.05, and one press down adds 0.05 to Y.
    EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX], x0 + 0.10, 1e-9);
    EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateY], y0 + 0.05, 1e-9);
    EXPECT_EQ(records(), start + 1) << "a quick run of keys is one snapshot";
    EXPECT_TRUE(e.PanelPlayer->hasFocus()) << "the arrows do not move the focus on";

    QListWidget* list = e.LayerListArea.ListBoxLayers;
    list->setFocus();
    ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));
    // The list gets the key here, so an editor that took arrows for the whole window would move
    // the photo further and fail the next check.
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX], x0 + 0.10, 1e-9)
        << "the arrows belong to the focused list";

    redraw();
    // The photo has moved with the arrows, so its place is measured again before the mouse is put
    // over it.
    const QRect moved = area(Qt::red);
    const QPoint over = moved.center() + QPoint(-moved.width() / 4, moved.height() / 5);
    QTest::mouseMove(e.PanelPlayer, over);
    ASSERT_EQ(e.PanelPlayer->cursor().shape(), Qt::SizeAllCursor);
    // The event is sent by hand, because moving the simulated mouse need not produce it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(e.PanelPlayer, &leave);
    EXPECT_EQ(e.PanelPlayer->cursor().shape(), Qt::ArrowCursor) << "leaving the panel";

    int replaced = 0;
    QPushButton* replace = e.findChild<QPushButton*>(QStringLiteral("ButtonReplaceImage"));
    ASSERT_TRUE(replace);
    // As before, the click is only to be counted; the real command would ask for a file.
    QObject::disconnect(replace, nullptr, nullptr, nullptr);
    QObject::connect(replace, &QPushButton::clicked, [&replaced] { ++replaced; });
    e.PageControl->setCurrentWidget(e.PageLayer);
    // With the photo tab in front, the double click means the replacement and not a switch of
    // page.
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lpPhoto);
    settle();
    const int beforeTwice = records();
    QTest::mouseDClick(e.PanelPlayer, Qt::LeftButton, {}, over);
    EXPECT_EQ(replaced, 1) << "the photo tab's replacement";
    EXPECT_EQ(records(), beforeTwice) << "a double click in place moves nothing";
    EXPECT_EQ(slide()->getSelected(), indexOf(photo));
    ASSERT_TRUE(waitFor([&] { return e.RenderThread->isStopped(); }));
}

// A double click on a caption's row of the layer list shows its Layer page;
// once there, the next one puts the cursor in its text.
TEST_F(EditorMouse, ADoubleClickOnACaptionsRowShowsItsPageThenGoesIntoItsText) {
    TVeyLayerText* text = openActiveWithCaption();
    ASSERT_TRUE(text);
    TFormEditor& e = *editor;
    e.PageControl->setCurrentWidget(e.PageAnimation);
    e.mWasCreate = 1;
    // One tick by hand brings the layer list up to date before its rows are searched.
    e.TimerOpenGLTimer();
    QListWidget* list = e.LayerListArea.ListBoxLayers;
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).value<quintptr>() == quintptr(text)) row = i;
    ASSERT_GE(row, 0);
    const QPoint onName = e.LayerListArea.ActionsPageSlide->RowRect(row).center();
    // Item views take their mouse events on the viewport, and the row's rectangle is in the
    // viewport's coordinates.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onName);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lpText);
    EXPECT_FALSE(e.EditText->hasFocus());
    // The page and the tab are now in front, so the same double click goes one step further and
    // gives the focus to the text.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onName);
    EXPECT_TRUE(waitFor([&] { return e.EditText->hasFocus(); })) << "the caption's text takes the keys";
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('|')));
}

// Text typed and then left at once with a click on the preview is written
// before the press picks: the caption keeps what was typed.
TEST_F(EditorMouse, TextTypedAndLeftWithAClickOnThePreviewIsKept) {
    TVeyLayerText* text = openActiveWithCaption();
    ASSERT_TRUE(text);
    TFormEditor& e = *editor;
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lpText);
    e.PageControl->setCurrentWidget(e.PageLayer);
    e.EditText->setFocus();
    ASSERT_TRUE(waitFor([&] { return e.EditText->hasFocus(); }));
    e.EditText->selectAll();
    QTest::keyClicks(e.EditText, QStringLiteral("Bye"));
    // The write is still waiting for its timer, so the text found after the click must have been
    // written by the click itself.
    ASSERT_TRUE(e.TimerUpdateText->isActive()) << "left before the timer";
    const int start = records();
    // An empty spot, so the press also takes the selection away. The text has to be written before
    // that, while the caption is still the selected layer.
    QTest::mouseClick(e.PanelPlayer, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(text->TextData->Text(), QStringLiteral("Bye")) << "written at the click";
    EXPECT_FALSE(e.TimerUpdateText->isActive());
    // The one record belongs to the typed text; the deselecting press adds none.
    EXPECT_EQ(records(), start + 1);
    EXPECT_EQ(slide()->getSelected(), -1) << "then the press on empty space deselects";
}

// ---- the clipboard ----------------------------------------------------------------------

class EditorClipboard : public EditorMouse {
protected:
    void TearDown() override {
        // The clipboard outlives an editor window, as one of the tests below relies on, so it is
        // emptied here to keep a copied layer from reaching the next test.
        LayerClipboard.reset();
        EditorMouse::TearDown();
    }
};

TEST_F(EditorClipboard, PastesStackUpwardsWithNewIdsAndAnEmptyClipboardRecordsNothing) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    // Emptied explicitly, so the first paste does not depend on what ran before.
    LayerClipboard.reset();
    int start = records();
    e.MouseArea.ButtonPasteClick();
    EXPECT_EQ(records(), start) << "an empty clipboard";
    // A slide at its limit of video and GIF layers takes no more.
    for (int i = 0; i < 15; ++i)
        addLayer<TVeyLayerGIF>();
    const int full = slide()->Count();
    // Put into the clipboard directly. The slide already holds 15 GIF layers, so this one would
    // exceed the limit.
    LayerClipboard = std::make_unique<TVeyLayerGIF>();
    e.MouseArea.ButtonPasteClick();
    EXPECT_EQ(records(), start) << "the video limit";
    EXPECT_EQ(slide()->Count(), full);
    EXPECT_EQ(asked.size(), 1) << "the limit is told";
    LayerClipboard.reset();
    select(photo);
    e.MouseArea.ButtonCopyClick();
    ASSERT_TRUE(LayerClipboard);
    const int count = slide()->Count();
    start = records();
    e.MouseArea.ButtonPasteClick();
    // A paste selects the new layer, which is how the test gets hold of each copy.
    TLayer* first = SlideContainer->GetCurrentLayer();
    e.MouseArea.ButtonPasteClick();
    TLayer* second = SlideContainer->GetCurrentLayer();
    ASSERT_EQ(slide()->Count(), count + 2);
    EXPECT_EQ(records(), start + 2);
    ASSERT_TRUE(first && second && first != second && first != photo);
    EXPECT_NE(first->mUniqueId, second->mUniqueId);
    EXPECT_NE(first->mUniqueId, photo->mUniqueId);
    EXPECT_NE(first->ID, second->ID);
    // Each copy goes one level above the last one, so a second paste covers the first and does not
    // share its level.
    EXPECT_EQ(second->renderLevel, first->renderLevel + 1);
    // The first copy already lies above its original.
    EXPECT_GT(first->renderLevel, photo->renderLevel);
    EXPECT_TRUE(e.IsModified);
    // Select nothing: copying clears the clipboard.
    select(nullptr);
    e.MouseArea.ButtonCopyClick();
    EXPECT_FALSE(LayerClipboard);
}

// Every command name the window connects finds its button or menu item;
// "Удалить" on the photo, video and clipart pages asks as the tool bar's
// button does, No keeps the selected layer and Yes takes it off.
TEST_F(EditorClipboard, ThePagesDeleteButtonsAskAndRemoveTheLayer) {
    openWithPhoto();
    TFormEditor& e = *editor;
    // The pages' own transform buttons (zoom, turn, fill and fit of pictures,
    // videos and cliparts, the text sizes, the particles' arrows) are still
    // to be built; any other name without its control fails here.
    EXPECT_EQ(e.MouseArea.UnboundNames, QStringList()) << "every command finds its control";
    // Object names and the layer page each one must be found on. The names are looked up as they
    // stand in the window.
    const std::pair<const char*, TLayerPage> buttons[] = {
        {"ButtonDeleteImage", lpPhoto}, {"ButtonDeleteVideo", lpVideo}, {"sBitBtn13", lpClipart}};
    for (const auto& [name, page] : buttons) {
        SCOPED_TRACE(name);
        auto* button = e.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(e.LayerPages[page]->isAncestorOf(button)) << "on its layer page";
        // Every round needs a new photo, since the round before ended by deleting its own. A photo
        // serves for the video and clipart buttons too, because they delete the selected layer
        // whatever its kind.
        TVeyLayerImage* photo = AddImageLayer(1, slide(), picture(QStringLiteral("more.png"), Qt::blue),
                                              false, fpmFit, nullptr, 0.3f);
        ASSERT_TRUE(photo);
        select(photo);
        asked.clear();
        answers = {IDNO};
        // click() also works for a button on a page that is not in front, so the page need not be
        // changed for each row.
        button->click();
        EXPECT_EQ(asked, QStringList{MSG_QUE_DELETE_LAYER});
        EXPECT_GE(indexOf(photo), 0);
        answers = {IDYES};
        button->click();
        // The index is -1 once the layer has left the slide. The pointer is used here as a value
        // to look for and not followed.
        EXPECT_EQ(indexOf(photo), -1);
    }
}

// The tool bar's buttons over the preview, clicked as a user does: copy
// then paste puts a copy on top and selects it, "Переместить выше" moves
// the selected layer one step forward, cut takes the layer without asking.
TEST_F(EditorClipboard, TheToolBarsButtonsCopyPasteMoveUpAndCut) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    // Added after the photo and therefore in front of it. The steps below need this order.
    TVeyLayerImage* front = AddImageLayer(1, slide(), picture(QStringLiteral("front.png"), Qt::blue), false,
                                          fpmFit, nullptr, 0.3f);
    ASSERT_TRUE(front);
    LayerClipboard.reset();
    selectLayer(photo);
    const auto clickWhenReady = [&](QAbstractButton* Button) {
        // The tick enables the buttons for the current selection. A click sent before it could
        // meet a button that is still disabled and would be lost.
        e.TimerOpenGLTimer(); // the tool state follows the selection
        ASSERT_TRUE(waitFor([&] { return Button->isVisible() && Button->isEnabled(); }))
            << qPrintable(Button->objectName());
        QTest::mouseClick(Button, Qt::LeftButton);
    };
    clickWhenReady(e.ButtonCopy);
    ASSERT_TRUE(LayerClipboard);
    const int count = slide()->Count();
    int start = records();
    clickWhenReady(e.ButtonPaste);
    ASSERT_EQ(slide()->Count(), count + 1);
    // Kept for later: it is the top layer for the move test and the one that is cut at the end.
    TLayer* pasted = SlideContainer->GetCurrentLayer();
    ASSERT_TRUE(pasted && pasted != photo && pasted != front);
    EXPECT_GT(pasted->renderLevel, front->renderLevel) << "on top";
    EXPECT_EQ(records(), start + 1);

    selectLayer(photo);
    ASSERT_LT(photo->renderLevel, front->renderLevel);
    // The order from the back is photo, front, pasted. One step takes the photo past front and
    // leaves it under the pasted copy.
    clickWhenReady(e.KeyFrameArea.ButtonMoveTop);
    EXPECT_GT(photo->renderLevel, front->renderLevel) << "one step forward";
    EXPECT_LT(photo->renderLevel, pasted->renderLevel) << "and only one";

    selectLayer(pasted);
    asked.clear();
    start = records();
    clickWhenReady(e.ButtonCut);
    EXPECT_TRUE(asked.isEmpty()) << "cut never asks";
    EXPECT_EQ(indexOf(pasted), -1);
    // The paste added one layer and the cut took it away, so the slide is back at the count from
    // before the paste.
    EXPECT_EQ(slide()->Count(), count);
    EXPECT_EQ(records(), start + 1);
}

TEST_F(EditorClipboard, APastedMaskMasksNothingAndADeletedMemberLeavesItsMask) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    auto* mask = addLayer<TVeyLayerMask>();
    // A mask names its members by their unique ids and not by pointers.
    mask->addLayer(photo->mUniqueId);
    select(mask);
    e.MouseArea.ButtonCopyClick();
    e.MouseArea.ButtonPasteClick();
    auto* pasted = dynamic_cast<TVeyLayerMask*>(SlideContainer->GetCurrentLayer());
    ASSERT_TRUE(pasted && pasted != mask);
    // The copy starts without members, so the photo is not masked twice, and the original mask
    // keeps its own list.
    EXPECT_TRUE(pasted->mLayersIds.empty());
    EXPECT_TRUE(mask->hasId(photo->mUniqueId));

    select(photo);
    answers = {IDYES};
    e.MouseArea.ButtonDeleteClick(e.ButtonDelete);
    EXPECT_EQ(indexOf(photo), -1);
    // The id must go with the layer; otherwise the mask would go on naming something that is no
    // longer on the slide.
    EXPECT_TRUE(mask->mLayersIds.empty()) << "the mask forgets the deleted layer";
}

TEST_F(EditorClipboard, CutNeverAsksDeleteAlwaysAsksAndNoKeepsTheLayer) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    TLayer* snow = addLayer<TVeyLayerSnow>();
    // An effect layer is asked about in other words than a picture, and the first question below
    // shows which text is used.
    SlideContainer->setSelectedLayer(indexOf(snow));
    int start = records();
    answers = {IDNO};
    e.MouseArea.ButtonDeleteClick(e.ButtonDelete);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Удалить текущий эффект для слайда?")});
    EXPECT_GE(indexOf(snow), 0);
    EXPECT_EQ(records(), start) << "No records nothing";

    select(photo);
    answers = {IDNO};
    e.MouseArea.ButtonDeleteClick(e.ButtonDelete);
    EXPECT_EQ(asked.last(), QStringLiteral("Удалить текущий выделенный слой?"));
    EXPECT_GE(indexOf(photo), 0);

    asked.clear();
    start = records();
    // The cut leaves the layer in the clipboard, so the paste that follows can bring a picture
    // back although the original has gone.
    e.MouseArea.ButtonCutClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(indexOf(photo), -1);
    EXPECT_EQ(records(), start + 1);
    ASSERT_TRUE(LayerClipboard);
    e.MouseArea.ButtonPasteClick();
    EXPECT_TRUE(dynamic_cast<TVeyLayerImage*>(SlideContainer->GetCurrentLayer()));
}

TEST_F(EditorClipboard, ALayerCopiedInOneRunDrawsWhenPastedInTheNext) {
    TVeyLayerImage* photo = openWithPhoto(Qt::green);
    select(photo);
    editor->MouseArea.ButtonCopyClick();
    editor->MouseArea.ButtonDeleteClick(nullptr);
    redraw();
    // The green photo must be gone from the frame first, so that green seen later can come only
    // from the paste in the new window.
    ASSERT_TRUE(area(Qt::green).isEmpty());
    editor->hide(); // hiding the editor empties context 1's textures
    // The window is destroyed completely before the next one is opened; nothing but the scene and
    // the clipboard is carried over.
    editor.reset();
    open();
    editor->MouseArea.ButtonPasteClick();
    ASSERT_TRUE(SlideContainer->GetCurrentLayer());
    // The picture's texture has to be made again in the new window, so each try asks for another
    // frame until the green appears.
    ASSERT_TRUE(waitFor([&] {
        redraw();
        return area(Qt::green).width() > 60;
    })) << "the pasted picture draws";
}

TEST_F(EditorClipboard, ACopyStillDrawsAfterItsOriginalIsDeleted) {
    TVeyLayerImage* photo = openWithPhoto(Qt::blue);
    select(photo);
    editor->MouseArea.ButtonCopyClick();
    editor->MouseArea.ButtonPasteClick();
    TLayer* copy = SlideContainer->GetCurrentLayer();
    ASSERT_TRUE(copy && copy != photo);
    // The paste has selected the copy, so the original must be selected again before it can be
    // deleted.
    select(photo);
    editor->MouseArea.ButtonDeleteClick(nullptr);
    ASSERT_EQ(indexOf(photo), -1);
    ASSERT_GE(indexOf(copy), 0);
    // The original is off the slide, so the blue in the frame must come from the copy. It would be
    // missing if both had shared one texture that went with the original.
    ASSERT_TRUE(waitFor([&] {
        redraw();
        return area(Qt::blue).width() > 60;
    })) << "the copy keeps its own texture";
}

// ---- transforms and camera mode ---------------------------------------------------------

class EditorTransforms : public EditorMouse {
protected:
    // "12" typed into the layer's X and left at once, by Tab or by a press
    // on the position bar at three quarters: the typed value goes into the
    // key frame it was typed for, as one undo step.
    void typePositionAndLeave(bool ByTab) {
        TVeyLayerImage* photo = openWithPhoto();
        TFormEditor& e = *editor;
        ASSERT_TRUE(makeActive(e));
        selectLayer(photo);
        e.PageControl->setCurrentWidget(e.PageAnimation);
        // The line edit inside the spin edit is what takes the focus and the keys.
        QLineEdit* x = e.KeyFrameArea.EditPosLayerX->Edit();
        ASSERT_TRUE(waitFor([&] { return x->isVisible() && x->isEnabled(); }));
        settle();
        const int start = records();
        x->setFocus();
        ASSERT_TRUE(waitFor([&] { return x->hasFocus(); }));
        x->selectAll();
        QTest::keyClicks(x, QStringLiteral("12"));
        // The timer is still running, so the value has not been written by it. What is found in
        // the key frame below comes from leaving the edit.
        ASSERT_TRUE(e.TimerUpdateKeyFrame->isActive()) << "left before the timer";
        if (ByTab) {
            QTest::keyClick(x, Qt::Key_Tab);
            EXPECT_FALSE(x->hasFocus());
            EXPECT_DOUBLE_EQ(e.KeyFrameArea.EditPosLayerX->Value(), 12.0) << "the edit shows it";
        } else {
            // Three quarters along the bar is a time far from the key frame at 0. If the press
            // moved the time before the write, the typed 12 would miss the key frame it was meant
            // for.
            QTest::mouseClick(e.TrackBar, Qt::LeftButton, {},
                              QPoint(e.TrackBar->width() * 3 / 4, e.TrackBar->height() / 2));
        }
        EXPECT_NEAR(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX],
                    keyframeedit::PosXStored(12.0), 1e-6)
            << "the typed position went into the key frame";
        // One record also means that the stopped timer does not write the same value a second
        // time.
        EXPECT_EQ(records(), start + 1);
    }
};

TEST_F(EditorTransforms, ZoomStopsAtItsLimitsButStillRecords) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(photo);
    TKeyFrame* k = firstKeyFrame(photo);
    // A step of 1.08 would take 79 to 85.32 and 85 beyond it. Neither changes, yet the click still
    // counts as an undo step.
    k->KeyFrameValue[KeyFrameValueScaleX] = 79;
    k->KeyFrameValue[KeyFrameValueScaleY] = 85;
    settle();
    const int start = records();
    e.MouseArea.ButtonImageZoomInClick();
    EXPECT_EQ(k->KeyFrameValue[KeyFrameValueScaleX], 79);
    EXPECT_EQ(k->KeyFrameValue[KeyFrameValueScaleY], 85);
    EXPECT_EQ(records(), start + 1);
    // Far from both limits, each scale is multiplied by 1.08, so unequal scales keep their ratio.
    k->KeyFrameValue[KeyFrameValueScaleX] = 2;
    k->KeyFrameValue[KeyFrameValueScaleY] = 1;
    e.MouseArea.ButtonImageZoomInClick();
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], 2.16, 1e-9);
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleY], 1.08, 1e-9);
    // 0.21 ÷ 1.08 is about 0.194. The first step is allowed because 0.21 is above 0.2, and the
    // second is refused because 0.194 is not.
    k->KeyFrameValue[KeyFrameValueScaleX] = 0.21;
    k->KeyFrameValue[KeyFrameValueScaleY] = 3;
    e.MouseArea.ButtonImageZoomOutClick();
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], 0.21 / 1.08, 1e-9);
    e.MouseArea.ButtonImageZoomOutClick();
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], 0.21 / 1.08, 1e-9) << "stops once at or below 0.2";
    // The height stays at about 2.78 after the second click, far above the limit: one scale at its
    // limit holds the other back as well, so the picture is not distorted.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleY], 3 / 1.08, 1e-9);
    // Two clicks to enlarge and two to reduce make four records, including the two that changed
    // nothing.
    EXPECT_EQ(records(), start + 4);
    // Without a selection nothing is recorded.
    select(nullptr);
    const int unselected = records();
    e.MouseArea.ButtonImageZoomOutClick();
    EXPECT_EQ(records(), unselected);
}

// The layer pages' own buttons, clicked where the user sees them: zoom and
// quarter turns change the selected layer's current key frame, each click
// with one undo record that brings the old value back.
TEST_F(EditorTransforms, ThePagesZoomAndTurnButtonsChangeTheSelectedLayersKeyFrame) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    TLayer* clipart =
        AddClipartLayer(1, slide(), picture(QStringLiteral("art.png"), Qt::blue), nullptr, 0.3f);
    TLayer* text = AddTextLayer(slide(), QStringLiteral("Zoom"), nullptr);
    TLayer* text3d = Add3DTextLayer(slide(), QStringLiteral("3D"), nullptr);
    TLayer* particles = addLayer<TVeyLayerParticles>();
    ASSERT_TRUE(clipart && text && text3d);
    // Value is the one number of the key frame that the row sets to From before the click and
    // expects at To after it.
    struct Row {
        const char* Button;
        TLayer* Layer;
        TKeyFrameValues Value;
        double From, To;
    };
    // Zooming multiplies or divides by 1.08, so 2 becomes 2.16 and back. A turn first drops the
    // part beyond a quarter: 45 counts as 0 and goes to -90 with one button, and 90 goes to 180 or
    // 0.
    const Row rows[] = {
        {"ButtonImageZoomIn", photo, KeyFrameValueScaleX, 2, 2.16},
        {"ButtonImageZoomOut", photo, KeyFrameValueScaleY, 2.16, 2},
        {"ButtonRotateImage1", photo, KeyFrameValueAngleOXY, 45, -90},
        {"ButtonRotateImage2", photo, KeyFrameValueAngleOXY, -45, 90},
        {"ButtonClipartZoomIn", clipart, KeyFrameValueScaleY, 1, 1.08},
        {"ButtonClipartRotate2", clipart, KeyFrameValueAngleOXY, 90, 180},
        {"ButtonClipartRotate1", clipart, KeyFrameValueAngleOXY, 90, 0},
        {"ButtonTextZoom2", text, KeyFrameValueScaleX, 1.08, 1},
        {"Button3dTextZoom1", text3d, KeyFrameValueScaleY, 0.5, 0.54},
        {"ButtonZoomParticles2", particles, KeyFrameValueScaleX, 1.08, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Button);
        auto* button = e.findChild<QAbstractButton*>(QLatin1String(row.Button));
        ASSERT_NE(button, nullptr);
        selectLayer(row.Layer);
        // The page is chosen by where the button lives, as the buttons in the table are not all on
        // the same page.
        e.PageControl->setCurrentWidget(e.PageAnimation->isAncestorOf(button) ? e.PageAnimation
                                                                              : e.PageLayer);
        ASSERT_TRUE(waitFor([&] { return button->isVisible() && button->isEnabled(); }))
            << "shown on its page";
        // A write still pending from the change of selection would otherwise run at the click and
        // add a second record.
        settle();
        // The other scale follows the same factor; only Value is looked at.
        firstKeyFrame(row.Layer)->KeyFrameValue[row.Value] = row.From;
        const int start = records();
        // The record is taken with From already in the key frame, so the undo run below can look
        // for exactly that value.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_NEAR(firstKeyFrame(row.Layer)->KeyFrameValue[row.Value], row.To, 1e-9);
        EXPECT_EQ(records(), start + 1);
    }
    // Each click's record holds the value before it, undone back to the start.
    for (auto row = std::rbegin(rows); row != std::rend(rows); ++row) {
        e.HistoryManager->Undo();
        EXPECT_NEAR(firstKeyFrame(row->Layer)->KeyFrameValue[row->Value], row->From, 1e-9)
            << "undoing " << row->Button;
    }
}

// "Растянуть" and "Уместить" place the photo as the scene's own placement
// does, with one undo record each.
TEST_F(EditorTransforms, ThePagesStretchAndFitButtonsPlaceThePhoto) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    selectLayer(photo);
    e.PageControl->setCurrentWidget(e.PageLayer);
    // Each button is paired with the scene function whose result it has to reproduce.
    const std::pair<const char*, void (*)(int, TLayer*, float)> buttons[] = {
        {"ButtonFillImage", FillScreenWithLayer}, {"ButtonFitImage", FitLayerToScreen}};
    const TKeyFrameValues placement[] = {KeyFrameValueTranslateX, KeyFrameValueTranslateY,
                                         KeyFrameValueScaleX, KeyFrameValueScaleY};
    const auto values = [&] {
        std::vector<double> v;
        for (TKeyFrameValues value : placement)
            v.push_back(firstKeyFrame(photo)->KeyFrameValue[value]);
        return v;
    };
    // Small and off centre: either placement changes every value.
    const std::vector<double> start = {0.3, -0.2, 0.25, 0.25};
    // Puts the four values back to the same start before each of the two placements, so that their
    // results can be compared exactly.
    const auto reset = [&] {
        for (size_t i = 0; i < start.size(); ++i)
            firstKeyFrame(photo)->KeyFrameValue[placement[i]] = start[i];
    };
    for (const auto& [name, place] : buttons) {
        SCOPED_TRACE(name);
        auto* button = e.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(waitFor([&] { return button->isVisible(); }));
        settle();
        reset();
        const int before = records();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(records(), before + 1);
        // The render thread turns the new place into the key frame's values.
        redraw();
        const std::vector<double> placed = values();
        // Every value must have moved; otherwise a button that did nothing could agree with the
        // reference by chance.
        for (size_t i = 0; i < start.size(); ++i)
            EXPECT_NE(placed[i], start[i]) << "value " << int(placement[i]);
        reset();
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            // The reference is placed under the scene lock and without a record, so the history
            // holds just the two clicks.
            place(1, photo, 1.0f);
        }
        redraw();
        EXPECT_EQ(values(), placed) << "as the scene's placement puts it";
        // The second button's record and the first undo below both rely on the start values being
        // in place again.
        reset();
    }
    for (int i = 0; i < 2; ++i) {
        // Both clicks were made from the start values, so each of the two undo steps leads back to
        // them.
        e.HistoryManager->Undo();
        EXPECT_EQ(values(), start) << "each click's record holds the place before it";
    }
}

// The position arrows of the layer's and of the particles' group move their
// edits by 4; the key-frame timer then writes them into the key frame with
// its own undo record, and "Сбросить" puts the layer back at the centre.
TEST_F(EditorTransforms, ThePositionArrowsMoveTheLayerThroughItsEdits) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    auto* particles = addLayer<TVeyLayerParticles>();
    e.PageControl->setCurrentWidget(e.PageAnimation);
    // Name is the middle part of the button names, so Layer and Right together give
    // ButtonLayerRight.
    struct Group {
        const char* Name;
        TLayer* Layer;
        TsQzDecimalSpinEdit *X, *Y;
    };
    const Group groups[] = {
        {"Layer", photo, e.KeyFrameArea.EditPosLayerX, e.KeyFrameArea.EditPosLayerY},
        {"Particles", particles, e.KeyFrameArea.EditParticlesLayerX, e.KeyFrameArea.EditParticlesLayerY}};
    struct Row {
        const char* Direction;
        double DX, DY;
    };
    // Right adds to X and Bottom adds to Y. Together the five clicks leave X where it was and Y 4
    // higher, so the layer is off the centre when the last button has to bring it back.
    const Row rows[] = {{"Right", 4, 0}, {"Bottom", 0, 4}, {"Bottom", 0, 4}, {"Left", -4, 0}, {"Top", 0, -4}};
    for (const Group& group : groups) {
        selectLayer(group.Layer);
        const auto button = [&](const char* Direction) {
            return e.findChild<QAbstractButton*>(QLatin1String("Button") + QLatin1String(group.Name) +
                                                 QLatin1String(Direction));
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(group.Name) + row.Direction);
            QAbstractButton* arrow = button(row.Direction);
            ASSERT_NE(arrow, nullptr);
            ASSERT_TRUE(waitFor([&] { return arrow->isVisible() && arrow->isEnabled(); }));
            // Drops a write that is still waiting, so each arrow is answered by a single record.
            settle();
            // Worked out before the click from what the edits show, so the rows add up whatever
            // the layer's first position was.
            const double wantX = group.X->Value() + row.DX, wantY = group.Y->Value() + row.DY;
            const int start = records();
            QTest::mouseClick(arrow, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(group.X->Value(), wantX);
            EXPECT_DOUBLE_EQ(group.Y->Value(), wantY);
            // The edits change at once and the key frame later, when the timer writes them.
            EXPECT_TRUE(waitFor([&] { return placedAt(group.Layer, wantX, wantY); }))
                << "written into the key frame";
            EXPECT_EQ(records(), start + 1);
        }
        EXPECT_FALSE(placedAt(group.Layer, 0, 0));
        QTest::mouseClick(button("Center"), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return placedAt(group.Layer, 0, 0); })) << group.Name;
    }
}

TEST_F(EditorTransforms, QuarterTurnsFirstCutTheAngleTowardZero) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    select(photo);
    struct Row {
        double From, Left, Right;
    };
    // Left subtracts 90 and right adds 90 after the angle has been cut to a full quarter. So 45
    // counts as 0 and gives -90 and 90; -135 counts as -90 and gives -180 and 0; 179.6 counts as
    // 180 and gives 90 and 270.
    const Row rows[] = {{45, -90, 90}, {-45, -90, 90},  {90, 0, 180},
                        {0, -90, 90},  {-135, -180, 0}, {179.6, 90, 270}};
    // A reference into the key frame, so each row sets the starting angle and reads the result in
    // the same place. It holds because the test makes no undo.
    double& angle = firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueAngleOXY];
    for (const Row& row : rows) {
        angle = row.From;
        e.MouseArea.ButtonRotateImage1Click();
        EXPECT_EQ(angle, row.Left) << "left from " << row.From;
        angle = row.From;
        e.MouseArea.ButtonRotateImage2Click();
        EXPECT_EQ(angle, row.Right) << "right from " << row.From;
    }
    // The position and one scale are changed as well, to show that the reset clears more than the
    // angle.
    firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX] = 3;
    firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueScaleY] = 2;
    e.MouseArea.ButtonResetImageZoomClick();
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueTranslateX], 0);
    EXPECT_EQ(firstKeyFrame(photo)->KeyFrameValue[KeyFrameValueScaleY], 1);
}

TEST_F(EditorTransforms, EachArrowMovesByFourAndResetZeroesOnlyItsGroup) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    // The edits belong to the key-frame area; the test makes any it lacks.
    auto edit = [&](const char* Name) {
        auto* found = e.findChild<TsQzDecimalSpinEdit*>(QLatin1String(Name));
        if (!found) {
            found = new TsQzDecimalSpinEdit(&e);
            found->setObjectName(QLatin1String(Name));
            found->SetMinValue(-999);
            found->SetMaxValue(999);
        }
        found->SetValue(10.0);
        return found;
    };
    TsQzDecimalSpinEdit *lx = edit("EditPosLayerX"), *ly = edit("EditPosLayerY"),
                        *cx = edit("EditPosCameraX"), *cy = edit("EditPosCameraY"),
                        *px = edit("EditParticlesLayerX"), *py = edit("EditParticlesLayerY");
    // One handler serves all the arrows and tells them apart by the sender's object name, so a
    // bare object with the right name can take the place of a button.
    auto click = [&](const char* Name) {
        QObject sender;
        sender.setObjectName(QLatin1String(Name));
        e.MouseArea.ButtonCameraTopClick(&sender);
    };
    // Up takes 4 from Y, 10 to 6, and two steps to the right add 8 to X, 10 to 18.
    click("ButtonLayerTop");
    click("ButtonLayerRight");
    click("ButtonLayerRight");
    EXPECT_DOUBLE_EQ(ly->Value(), 6.0);
    EXPECT_DOUBLE_EQ(lx->Value(), 18.0);
    click("ButtonCameraBottom");
    click("ButtonCameraLeft");
    EXPECT_DOUBLE_EQ(cy->Value(), 14.0);
    EXPECT_DOUBLE_EQ(cx->Value(), 6.0);
    click("ButtonParticlesLeft");
    EXPECT_DOUBLE_EQ(px->Value(), 6.0);
    // Zeroes the camera's pair alone; the checks that follow find the other two groups as they
    // were.
    click("ButtonCameraCenter");
    EXPECT_DOUBLE_EQ(cx->Value(), 0.0);
    EXPECT_DOUBLE_EQ(cy->Value(), 0.0);
    EXPECT_DOUBLE_EQ(lx->Value(), 18.0) << "the layer's group keeps its values";
    EXPECT_DOUBLE_EQ(py->Value(), 10.0);
    // The angle buttons write "<value>°" into their pair of edits.
    ASSERT_TRUE(e.KeyFrameArea.EditRotateY && e.KeyFrameArea.EditRotateZ);
    select(photo);
    e.TimerOpenGLTimer(); // the tool state enables the angle buttons for a layer with a key frame
    settle();
    // The edits show the angle with its sign, so the handler must read a number from the text and
    // write it back with the sign added.
    e.KeyFrameArea.EditRotateY->SetText(QStringLiteral("10°"));
    e.KeyFrameArea.EditRotateZ->SetText(QStringLiteral("-20°"));
    // These buttons are clicked themselves and must be enabled, because a disabled button ignores
    // click().
    const auto press = [&](const char* Name) {
        auto* button = e.findChild<QAbstractButton*>(QLatin1String(Name));
        ASSERT_TRUE(button && button->isEnabled()) << Name;
        button->click();
    };
    // Each press is worth 5 degrees: two take 10° to 20°, and the third button takes -20° to -25°.
    press("ButtonRotate1");
    press("ButtonRotate1");
    press("ButtonRotate3");
    EXPECT_EQ(e.KeyFrameArea.EditRotateY->Text(), QStringLiteral("20°"));
    EXPECT_EQ(e.KeyFrameArea.EditRotateZ->Text(), QStringLiteral("-25°"));
    press("ButtonRotate5");
    EXPECT_EQ(e.KeyFrameArea.EditRotateY->Text(), QStringLiteral("0°"));
    EXPECT_EQ(e.KeyFrameArea.EditRotateZ->Text(), QStringLiteral("0°"));
    // While this flag is set the edits are being filled from the layer, and a step made then would
    // be mistaken for the user's.
    e.UpdatingKeyFrame = true;
    const double held = ly->Value();
    click("ButtonLayerTop");
    EXPECT_DOUBLE_EQ(ly->Value(), held) << "nothing while the edits are being filled";
    e.UpdatingKeyFrame = false;
}

// A position typed and left at once with Tab, before the key-frame timer
// fires, is written into the key frame; the edit then shows it as stored.
TEST_F(EditorTransforms, APositionTypedAndLeftAtOnceWithTabIsKept) {
    typePositionAndLeave(true);
}

// The position bar takes no focus, and its press moves the time (the pages
// then show another instant): the typed value is written first.
TEST_F(EditorTransforms, APositionTypedAndLeftAtOnceByAPressOnThePositionBarIsKept) {
    typePositionAndLeave(false);
}

TEST_F(EditorTransforms, CameraModeSelectsTheSlidesCameraAndUndoSwitchesBackWithoutARecord) {
    openWithPhoto();
    TFormEditor& e = *editor;
    // The slide already has a camera that is not in use, so the command has to find it and must
    // not add another.
    auto* camera = addLayer<TLayerCamera>();
    const int count = slide()->Count();
    settle();
    const int start = records();
    e.ButtonCameraModeClick(false);
    EXPECT_TRUE(slide()->UseCamera.load());
    EXPECT_EQ(slide()->Count(), count) << "no second camera";
    EXPECT_EQ(SlideContainer->GetCurrentLayer(), camera);
    EXPECT_EQ(records(), start + 1);

    // The record was taken before camera mode: undoing it leaves the mode
    // through the window without a record of its own, which would have cut
    // off the redo.
    e.HistoryManager->Undo();
    EXPECT_FALSE(slide()->UseCamera.load());
    // Leaving the mode during the undo must not make a record, because a new record would throw
    // away what can be redone.
    EXPECT_TRUE(e.HistoryManager->RedoActive());
    e.HistoryManager->Redo();
    EXPECT_TRUE(slide()->UseCamera.load());
    EXPECT_EQ(SlideContainer->GetCurrentLayer(), camera);
    const int afterRedo = records();
    e.HistoryManager->Undo();
    // The second undo is checked by the number of records as well: switching the mode back has
    // added none.
    EXPECT_EQ(records(), afterRedo);

    // The undo above has left camera mode, so the first click enters it and the second leaves it.
    e.ButtonCameraModeClick(false);
    ASSERT_TRUE(slide()->UseCamera.load());
    e.ButtonCameraModeClick(false);
    EXPECT_FALSE(slide()->UseCamera.load());
    EXPECT_GE(slide()->FoundCameraLayer(), 0) << "turning it off keeps the camera";
    // The camera layer stays on the slide for the next time, but it is no longer selected.
    EXPECT_EQ(SlideContainer->GetCurrentLayer(), nullptr);

    // Under this flag a change of the button comes from the window itself, so the command must not
    // act on it.
    e.UpdatingCamera = true;
    e.ButtonCameraModeClick(false);
    EXPECT_FALSE(slide()->UseCamera.load());
    e.UpdatingCamera = false;
}

TEST_F(EditorTransforms, CameraModeInASlideWithoutCameraAddsOne) {
    openWithPhoto();
    ASSERT_EQ(slide()->FoundCameraLayer(), -1);
    editor->ButtonCameraModeClick(false);
    // The index is looked up again after the click; it was -1 before, so a valid one means that
    // the camera was added.
    const int camera = slide()->FoundCameraLayer();
    ASSERT_GE(camera, 0);
    EXPECT_EQ(slide()->getSelected(), camera);
    editor->MouseArea.PanelPlayerDblClick(editor->PanelPlayer);
    EXPECT_FALSE(slide()->UseCamera.load()) << "a double click leaves camera mode";
}

// "Сбросить параметры" in camera mode asks first; only Yes zeroes the
// camera's controls and restarts the key-frame timer that writes them.
TEST_F(EditorTransforms, ClearingTheKeyFrameInCameraModeResetsTheCameraAfterAsking) {
    openWithPhoto();
    TFormEditor& e = *editor;
    TLayer* camera = enterCameraMode();
    ASSERT_TRUE(camera);
    TsQzDecimalSpinEdit* x = e.KeyFrameArea.EditPosCameraX;
    ASSERT_TRUE(x);
    QAbstractButton* clear = e.KeyFrameArea.ButtonClearKeyFrame;
    ASSERT_TRUE(waitFor([&] { return clear->isVisible() && clear->isEnabled(); }));
    settle();
    // Reads the key frame afresh at each call, so the waits below see the value as soon as the
    // timer has written it.
    const auto stored = [&] { return firstKeyFrame(camera)->KeyFrameValue[KeyFrameValueTranslateX]; };
    // A value other than zero is needed first, or a reset that did nothing could not be told from
    // one that worked.
    typeAndTab(e, x->Edit(), QStringLiteral("12"));
    ASSERT_NEAR(stored(), keyframeedit::PosXStored(12.0), 1e-6) << "the typed position is the camera's";
    asked.clear();
    answers = {IDNO};
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{MSG_QUE_CAMERA_RESET});
    // The typed value was already written by Tab, so a running timer here could only come from the
    // refused reset.
    EXPECT_FALSE(e.TimerUpdateKeyFrame->isActive()) << "No writes nothing";
    EXPECT_DOUBLE_EQ(x->Value(), 12.0);
    answers = {IDYES};
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(x->Value(), 0.0);
    EXPECT_TRUE(e.TimerUpdateKeyFrame->isActive()) << "the zeroed controls are written by the timer";
    // The controls are at zero at once, but the key frame still holds the old position until the
    // timer has run.
    EXPECT_TRUE(waitFor([&] { return std::abs(stored() - keyframeedit::PosXStored(0.0)) < 1e-6; }))
        << "and the camera's key frame holds the zero";
}

// The camera's fields, typed and left with Tab, and its arrow and angle
// buttons, clicked, reach the camera's own key frame.
TEST_F(EditorTransforms, CameraFieldsAndButtonsReachTheCamerasKeyFrame) {
    openWithPhoto();
    TFormEditor& e = *editor;
    auto* camera = enterCameraMode();
    ASSERT_TRUE(camera);
    TEditorKeyFrameArea& k = e.KeyFrameArea;
    ASSERT_TRUE(waitFor([&] { return k.EditPosCameraX->isVisible() && k.EditPosCameraX->isEnabled(); }));
    // Looks the key frame up at every call, so the waits do not read through an old pointer.
    const auto v = [&](TKeyFrameValues Value) { return firstKeyFrame(camera)->KeyFrameValue[Value]; };
    settle();
    // Typed: the position in per cent of the half screen, the angles in
    // degrees (the turn about Y is stored with its sign reversed).
    struct Typed {
        QLineEdit* Edit;
        const char* Text;
        TKeyFrameValues Value;
        double Stored;
    };
    // Stored is the value expected in the key frame. The 30 typed for the turn about Y is kept as
    // -30, while the 15 about Z keeps its sign.
    const Typed typed[] = {
        {k.EditPosCameraX->Edit(), "12", KeyFrameValueTranslateX, keyframeedit::PosXStored(12.0)},
        {k.EditPosCameraY->Edit(), "-8", KeyFrameValueTranslateY, keyframeedit::PosYStored(-8.0)},
        {k.EditCameraRotateY->Edit(), "30", KeyFrameValueAngleOYZ, -30},
        {k.EditCameraRotateZ->Edit(), "15", KeyFrameValueAngleOXZ, 15},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.Text);
        typeAndTab(e, t.Edit, QString::fromLatin1(t.Text));
        EXPECT_NEAR(v(t.Value), t.Stored, 1e-6);
    }
    EXPECT_DOUBLE_EQ(k.EditPosCameraX->Value(), 12.0) << "shown again as stored";

    // Clicked: each arrow moves by 4, each angle button by 5 degrees.
    struct Clicked {
        const char* Button;
        TKeyFrameValues Value;
        double Stored;
    };
    // The rows go on from the typed values: X runs 12, 16, 12 and Y runs -8, -12, -8. The Y edit
    // goes to 35° and back to 30°, stored as -35 and -30, and the Z edit to 10° and back to 15°.
    // The camera ends where typing had left it.
    const Clicked clicked[] = {
        {"ButtonCameraRight", KeyFrameValueTranslateX, keyframeedit::PosXStored(16.0)},
        {"ButtonCameraTop", KeyFrameValueTranslateY, keyframeedit::PosYStored(-12.0)},
        {"ButtonCameraLeft", KeyFrameValueTranslateX, keyframeedit::PosXStored(12.0)},
        {"ButtonCameraBottom", KeyFrameValueTranslateY, keyframeedit::PosYStored(-8.0)},
        {"ButtonCameraAngle1", KeyFrameValueAngleOYZ, -35},
        {"ButtonCameraAngle2", KeyFrameValueAngleOYZ, -30},
        {"ButtonCameraAngle3", KeyFrameValueAngleOXZ, 10},
        {"ButtonCameraAngle4", KeyFrameValueAngleOXZ, 15},
    };
    for (const Clicked& c : clicked) {
        SCOPED_TRACE(c.Button);
        auto* button = e.findChild<QAbstractButton*>(QLatin1String(c.Button));
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        const int start = records();
        QTest::mouseClick(button, Qt::LeftButton);
        // A click changes the edit and starts the timer; nothing has reached the key frame yet.
        ASSERT_TRUE(e.TimerUpdateKeyFrame->isActive()) << "written by the key-frame timer";
        EXPECT_TRUE(waitFor([&] { return std::abs(v(c.Value) - c.Stored) < 1e-6; }))
            << v(c.Value) << " instead of " << c.Stored;
        // The timer has to be idle before the next row, or two clicks could be written together
        // with a single record.
        EXPECT_FALSE(e.TimerUpdateKeyFrame->isActive());
        EXPECT_EQ(records(), start + 1) << "one undo record, made when written";
    }
    EXPECT_EQ(k.EditCameraRotateY->Text(), QStringLiteral("30°"));
    EXPECT_EQ(k.EditCameraRotateZ->Text(), QStringLiteral("15°"));
    // "Сбросить 3D" zeroes both angles, "Сбросить" both positions; neither
    // touches the other pair.
    QTest::mouseClick(e.findChild<QAbstractButton*>(QStringLiteral("ButtonCameraAngle5")), Qt::LeftButton);
    EXPECT_EQ(k.EditCameraRotateY->Text(), QStringLiteral("0°"));
    EXPECT_EQ(k.EditCameraRotateZ->Text(), QStringLiteral("0°"));
    EXPECT_TRUE(waitFor([&] { return v(KeyFrameValueAngleOYZ) == 0 && v(KeyFrameValueAngleOXZ) == 0; }));
    // The position of 12 left by the clicks is still there, so the first reset touched the angles
    // alone.
    EXPECT_NEAR(v(KeyFrameValueTranslateX), keyframeedit::PosXStored(12.0), 1e-6);
    QTest::mouseClick(e.findChild<QAbstractButton*>(QStringLiteral("ButtonCameraCenter")), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return placedAt(camera, 0, 0); }));
}

// The shadow's arrows step its offset by 4 hundredths of the layer: up and
// left subtract, down and right add; the key-frame timer writes them.
TEST_F(EditorTransforms, TheShadowArrowsStepTheOffsetByFour) {
    TVeyLayerImage* photo = openWithPhoto();
    TFormEditor& e = *editor;
    TKeyFrame* frame = firstKeyFrame(photo);
    // A strength above zero switches the shadow on, and without it the arrow buttons are not
    // shown.
    frame->KeyFrameValue[KeyFrameValueShadowColorW] = 0.5;
    frame->KeyFrameValue[KeyFrameValueShadowVecX] = -0.2;
    frame->KeyFrameValue[KeyFrameValueShadowVecY] = 0.1;
    selectLayer(photo);
    e.PageControl->setCurrentWidget(e.PageAnimation);
    // Asks for the pages to be filled again, so that the tick which follows loads the shadow
    // values just put into the key frame.
    e.mSelectedUpdate = 1;
    e.TimerOpenGLTimer();
    const auto v = [&](TKeyFrameValues Value) { return frame->KeyFrameValue[Value]; };
    struct Row {
        const char* Button;
        double X, Y;
    };
    // The rows build on each other. Up takes 0.1 to 0.06, and two steps down bring it to 0.14.
    // Left takes -0.2 to -0.24, and two steps right bring it to -0.16.
    const Row rows[] = {{"ButtonShadow1", -0.2, 0.06}, {"ButtonShadow2", -0.2, 0.1},
                        {"ButtonShadow2", -0.2, 0.14}, {"ButtonShadow3", -0.24, 0.14},
                        {"ButtonShadow4", -0.2, 0.14}, {"ButtonShadow4", -0.16, 0.14}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Button);
        auto* button = e.findChild<QAbstractButton*>(QLatin1String(row.Button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(waitFor([&] { return button->isVisible() && button->isEnabled(); }))
            << "shown while the shadow is on";
        settle();
        const int start = records();
        QTest::mouseClick(button, Qt::LeftButton);
        // The click changes the controls first; the key frame follows when the timer fires, so
        // both offsets are polled together.
        EXPECT_TRUE(waitFor([&] {
            return std::abs(v(KeyFrameValueShadowVecX) - row.X) < 1e-9 &&
                   std::abs(v(KeyFrameValueShadowVecY) - row.Y) < 1e-9;
        })) << v(KeyFrameValueShadowVecX)
            << " " << v(KeyFrameValueShadowVecY);
        EXPECT_EQ(records(), start + 1);
    }
    EXPECT_DOUBLE_EQ(v(KeyFrameValueShadowColorW), 0.5) << "the shadow stays on";
}

// The text-size box as a user works it: a size typed and left at once, with
// Tab or with a click on the preview, scales the caption by wanted ÷ shown;
// the size already shown (within half a point) records but keeps the scale.
// While typing, a half-made entry ("", "1") is neither applied nor rewritten,
// and only digits are taken.
TEST_F(EditorTransforms, TextSizeTypedAndLeftAtOnceScalesTheCaption) {
    TVeyLayerText* text = openActiveWithCaption();
    ASSERT_TRUE(text);
    TFormEditor& e = *editor;
    e.PageControl->setCurrentWidget(e.PageLayer);
    ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == lpText; }));
    // A drawn frame gives the caption its texture, whose height the size is worked out from.
    redraw();
    QComboBox* box = e.PagesArea.ComboBoxTextSize;
    ASSERT_TRUE(box && box->lineEdit());
    EXPECT_EQ(box->count(), 14) << "the sizes offered, 6 to 72";
    ASSERT_GT(text->mHeight, 0u);
    // The size shown for the caption: |height| × (font height ÷ texture height) × 120.
    const auto shownSize = [&] {
        TFloatRect r;
        {
            // The lock is held just while the position is read from the shared animation.
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            r = text->GetCurrentPosition(SlideContainer->mSlideAnimation[1]->mBox);
        }
        return double(std::abs(r.Bottom - r.Top)) *
               (text->TextData->GetFontHeigthSize() / double(text->mHeight)) * 120.0;
    };
    const double shown = shownSize();
    ASSERT_GT(shown, 2.0);
    TKeyFrame* k = firstKeyFrame(text);
    // The scale before any change. The first two typed sizes are checked against it, so an error
    // in the first step would show in the second as well.
    const double sx = k->KeyFrameValue[KeyFrameValueScaleX];
    // The keys go where a user's go: to the widget that has the focus.
    const auto keys = [](const QString& Typed) { QTest::keyClicks(QApplication::focusWidget(), Typed); };
    const auto key = [](Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); };
    // Clicks into the box and selects its text, ready to be typed over.
    const auto enter = [&] {
        // A click near the left end of the text field gives the box the focus as a user's click
        // does; the selected text is then replaced by the first key.
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(4, box->lineEdit()->height() / 2));
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        box->lineEdit()->selectAll();
    };
    settle();
    const int start = records();

    enter();
    key(Qt::Key_Backspace);
    EXPECT_EQ(box->currentText(), QString()) << "an emptied box stays empty while typing";
    keys(QStringLiteral("1"));
    EXPECT_EQ(box->currentText(), QStringLiteral("1"));
    // The x is dropped and the 4 goes in after the 1, which gives 14.
    keys(QStringLiteral("x4"));
    EXPECT_EQ(box->currentText(), QStringLiteral("14")) << "only digits are taken";
    EXPECT_EQ(k->KeyFrameValue[KeyFrameValueScaleX], sx) << "nothing applied while typing";
    EXPECT_EQ(records(), start);
    key(Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus());
    // The factor is the wanted size divided by the size shown: a caption shown at 28 would be
    // halved to reach 14.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], sx * 14 / shown, sx * 1e-4) << "applied by Tab";
    // Both scales take the same factor, so the letters keep their shape.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleY], k->KeyFrameValue[KeyFrameValueScaleX], 1e-9);
    EXPECT_EQ(records(), start + 1) << "one undo step for the typed size";
    EXPECT_EQ(box->currentText(), QStringLiteral("14"));
    redraw();
    EXPECT_NEAR(shownSize(), 14.0, 0.5);

    enter();
    keys(QStringLiteral("28"));
    // This press lands beside the caption. The size must be applied to it before the press takes
    // the selection away.
    QTest::mouseClick(e.PanelPlayer, Qt::LeftButton, {}, QPoint(3, 3));
    // From 14 to 28 the scale doubles, which is the same as 28 ÷ shown on the first scale. The
    // tolerance is wider because two measured steps are multiplied.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX], sx * 28 / shown, sx * 1e-3)
        << "applied by the click on the preview";
    EXPECT_EQ(records(), start + 2);
    EXPECT_EQ(box->count(), 14) << "a typed size is not added to the list";

    // The size already shown, typed again: one undo step, the same scale.
    selectLayer(text);
    ASSERT_TRUE(waitFor([&] { return box->currentText() == QStringLiteral("28"); }));
    const double scaled = k->KeyFrameValue[KeyFrameValueScaleX];
    enter();
    keys(QStringLiteral("28"));
    key(Qt::Key_Tab);
    // The scale must be exactly the same and not merely close, so that typing the shown size again
    // and again cannot make the caption drift.
    EXPECT_EQ(k->KeyFrameValue[KeyFrameValueScaleX], scaled);
    EXPECT_EQ(records(), start + 3);

    // A size of 1 is refused, and so is a text without a texture to measure.
    enter();
    keys(QStringLiteral("1"));
    key(Qt::Key_Tab);
    EXPECT_EQ(records(), start + 3) << "sizes of 1 and below are refused";
    const uint32_t height = text->mHeight;
    // The texture's height is the divisor in the size shown. With zero the command must refuse, or
    // the scale would become infinite or not a number.
    text->mHeight = 0;
    enter();
    keys(QStringLiteral("30"));
    key(Qt::Key_Tab);
    EXPECT_EQ(k->KeyFrameValue[KeyFrameValueScaleY], scaled);
    EXPECT_TRUE(std::isfinite(k->KeyFrameValue[KeyFrameValueScaleY]));
    // The true height is put back, as the layer stays in use until the fixture is taken down.
    text->mHeight = height;
}

} // namespace
