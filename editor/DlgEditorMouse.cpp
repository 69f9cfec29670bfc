// Working in the preview with the mouse and the keys: picking a layer (or
// asking to add a key frame where the time has none), the drag the render
// thread draws live with one undo snapshot at its first move, hover cursors
// that follow the frame's angle, arrow-key nudges, the align menu and the
// double click.
#include "DlgEditor.h"

#include "ActionsEditorPageSlide.h"
#include "ActionsHistorySlide.h"
#include "InterfaceTexts.h"
#include "LayerSelected.h"
#include "Localization.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "ProjectReader.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "StoredPaths.h"
#include "TImage32.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace {

// Hands the panel's mouse events to the window's handlers.
class TPanelMouseFilter : public QObject {
public:
    // The panel is passed as the parent, so Qt deletes the filter together with it. The editor
    // pointer is only borrowed.
    TPanelMouseFilter(TFormEditor* Editor, QObject* Parent) : QObject(Parent), FEditor(Editor) {}

protected:
    // Presses, double clicks, moves and releases end here: returning true keeps them from the
    // panel's own handlers. Leave and the remaining events are passed on after any handling.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(Event);
            const bool twice = Event->type() == QEvent::MouseButtonDblClick;
            // A double click takes this path too. The flag lets the press handler pause the sound,
            // take the focus and write waiting edits, but stops it before it picks a layer or
            // starts a drag.
            FEditor->MouseArea.PanelPlayerMouseDown(e->button(), e->position().toPoint(), twice);
            // The button is tested here because PanelPlayerDblClick gets no button and cannot test
            // it itself.
            if (twice && e->button() == Qt::LeftButton) FEditor->MouseArea.PanelPlayerDblClick(Watched);
            return true;
        }
        case QEvent::MouseMove:
            FEditor->MouseArea.PanelPlayerMouseMove(static_cast<QMouseEvent*>(Event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(Event);
            FEditor->MouseArea.PanelPlayerMouseUp(e->button(), e->position().toPoint());
            return true;
        }
        case QEvent::Leave:
            FEditor->MouseArea.PanelPlayerMouseLeave();
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TFormEditor* FEditor;
};

bool IsNamed(const TLayer* Layer, const char* Name) {
    return Layer && Layer->name == QLatin1String(Name);
}

// A picture path as stored or shown, made comparable with another.
QString ComparablePath(const QString& Path) {
    // Only paths that start with a percent sign are in the stored form and need converting.
    // Cleaning the absolute path makes spellings such as "a/./b.jpg" and "a/b.jpg" equal, while an
    // empty path stays empty.
    const QString native = Path.startsWith(QLatin1Char('%')) ? StoredToNative(Path) : Path;
    return native.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(native).absoluteFilePath());
}

// Whether a page's thumbnail shows the placeholder picture of that name
// (its tool tip holds the shown file).
bool ShowsPlaceholder(const QWidget* Thumbnail, const char* Placeholder) {
    if (!Thumbnail) return false;
    const QString shown = ComparablePath(Thumbnail->toolTip());
    // An empty tool tip means no known picture and never counts as the placeholder, even if the
    // placeholder's own path came out empty.
    return !shown.isEmpty() && shown == ComparablePath(GetLangImagesPath() + QLatin1String(Placeholder));
}

// True means that a button of that name exists, not that its command did anything: click() on a
// disabled button has no effect. The double click uses the result to decide whether it still has
// to show the Layer page.
bool ClickIfThere(QObject* Root, const char* Name) {
    if (auto* button = Root->findChild<QAbstractButton*>(QLatin1String(Name))) {
        button->click();
        return true;
    }
    return false;
}

} // namespace

// Belongs to a single call at set-up, as each call would install another filter and add the seven
// align items again.
void TEditorMouseArea::createManipulationArea() {
    // A steady clock, so setting the system time does not disturb the pause measured between arrow
    // keys. Cut to 32 bits, the milliseconds wrap after about 49.7 days.
    ArrowClock = [] {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    // Without tracking Qt reports moves only while a button is held, and the hover cursors would
    // not change.
    W.PanelPlayer->setMouseTracking(true);
    W.PanelPlayer->installEventFilter(new TPanelMouseFilter(&W, W.PanelPlayer));
    W.PanelPlayer->OnKeyDown = [this](int Key, TShiftState) { PanelPlayerKeyDown(Key); };
    W.PanelPlayer->OnPaint = [this] { PanelPlayerPaint(); };

    // The align menu: seven items told apart by their Tag.
    static const char* const alignItems[][2] = {
        {"ItemAlignLeft", "По левому краю"},
        {"ItemAlignRight", "По правому краю"},
        {"ItemAlignTop", "По верхнему краю"},
        {"ItemAlignBottom", "По нижнему краю"},
        {"ItemAlignCenterHorz", "По центру по горизонтали"},
        {"ItemAlignCenterVert", "По центру по вертикали"},
        {"ItemAlignCenter", "По центру"},
    };
    if (W.PopupMenuAlign) {
        for (int i = 0; i < 7; ++i) {
            QAction* item = W.PopupMenuAlign->addAction(QString::fromUtf8(alignItems[i][1]));
            item->setObjectName(QLatin1String(alignItems[i][0]));
            // The Tag is the row number in the table, and ItemAlignLeftClick chooses the edge by
            // that number. Row 2 must therefore stay the top edge, and reordering rows means
            // changing the handler too.
            TFormEditor::SetTag(item, i);
            connect(item, &QAction::triggered, this, [this, item] { ItemAlignLeftClick(item); });
        }
        connect(W.PopupMenuAlign, &QMenu::aboutToShow, this, [this] { PopupMenuAlignPopup(); });
    }
    if (W.ButtonAlign) {
        W.ButtonAlign->setToolTip(
            LangText("VERSION1000", "CAPTION_EDITOR_ALIGN_LAYERS", "Выравнивание слоев"));
        if (W.PopupMenuAlign) W.ButtonAlign->setMenu(W.PopupMenuAlign);
    }
    createClipboardCommands();
    createTransformCommands();
}

// ---- mouse ----------------------------------------------------------------------------------

void TEditorMouseArea::PanelPlayerMouseDown(Qt::MouseButton Button, const QPoint& Pos, bool DoubleClick) {
    if (Button != Qt::LeftButton) return;
    // These steps run for every left press, even one that picks nothing because it is a double
    // click, the camera is in use or the slide is playing.
    W.PauseAudioPreview();
    W.PanelPlayer->setFocus();
    // Edits still waiting for their timer are written before the press picks.
    if (W.TimerUpdateText && W.TimerUpdateText->isActive() && !W.UpdatingText)
        W.PagesArea.TimerUpdateTextTimer();
    if (W.TimerUpdate3dText && W.TimerUpdate3dText->isActive() && !W.Updating3dText)
        W.PagesArea.TimerUpdate3dTextTimer();

    TSlide* slide = W.GetCurrentSlide();
    // Leaving here notes no press, so the moves that follow take no undo snapshot on its account.
    if (DoubleClick || !slide || !SlideContainer || !W.RenderThread || slide->UseCamera.load() ||
        W.IsPlaying())
        return;

    const int32_t x = Pos.x(), y = Pos.y();
    // The selected layer's frame is tested apart from the layers under the pointer. A hit above 1
    // wins over the key frame question below, even when a layer without a current key frame lies
    // under the same point.
    const int32_t h = slide->mSelected ? slide->mSelected->hitTest(x, y, true) : 0;
    TLayer* picked = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // GetLayerAtPos gets the point relative to the render thread's offset in the panel: with
        // mX at 40, a press at x = 100 is looked up at 60. The lock is held because the render
        // thread works on the same scene.
        if (const TSlidesAnimation* box = SlideContainer->mSlideAnimation[1].get())
            picked = slide->GetLayerAtPos(box->mBox, box->mScreenWidth.load(), box->mScreenHeight.load(),
                                          x - W.RenderThread->mX.load(), y - W.RenderThread->mY.load());
    }
    if (h <= 1 && picked && !picked->mKeyFrames.GetCurrent()) {
        const bool yes = W.MessageBox(MSG_QUE_ADD_KEYFRAME, MB_ICONQUESTION | MB_YESNO) == IDYES;
        if (yes)
            W.KeyFrameArea.AddKeyFrame(picked);
        else
            W.KeyFrameArea.SelectKeyFrame(picked);
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            // The index is looked up only after the question, when the layer list may have
            // changed. A negative index leaves the selection as it was.
            const int index = slide->IndexOf(picked);
            if (index >= 0) slide->setSelected(index);
        }
        // Only Yes changes the project. After No just the selection needs refreshing. Either way
        // the press ends here without becoming a drag.
        if (yes)
            W.IsModified = true;
        else
            W.mSelectedUpdate = 1;
        return;
    }
    if (h > 0 || picked) {
        UpdateLayerStartTimes(SlideContainer.get());
        // Opens the pair that PanelPlayerMouseUp closes with false. Play then keeps the thread
        // drawing during the drag, until the release asks for a last frame and a stop.
        SlideContainer->handleButtonLeft(x, y, true);
        W.RenderThread->Play();
    } else {
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            // A press on empty space clears the selection; -1 stands for no layer.
            slide->setSelected(-1);
        }
        W.mSelectedUpdate = 1;
    }
    // Arms the snapshot for this press. The position is kept so that a plain click, which never
    // leaves it, adds no undo step.
    mWasMouseDown = true;
    mWasMouseDownPos = Pos;
    mWasHistoryAdded = false;
}

void TEditorMouseArea::PanelPlayerMouseMove(const QPoint& Pos) {
    if (!SlideContainer) return;
    TSlide* slide = W.GetCurrentSlide();
    // The snapshot goes first: the render thread applies the forwarded move at
    // its next frame, and the snapshot must hold the layer where it was.
    if (!W.IsPlaying() && mWasMouseDown && !mWasHistoryAdded && Pos != mWasMouseDownPos && slide &&
        slide->GetCurrentLayer()) {
        if (W.HistoryManager) W.HistoryManager->AddRecord();
        mWasHistoryAdded = true;
        W.IsModified = true;
    }
    double angle = 0;
    // Forwarded both while hovering and while dragging; the code and angle it gives back choose
    // the cursor.
    const int32_t code = SlideContainer->handleMove(Pos.x(), Pos.y(), angle);
    // During a held press the cursor stays as the last hover set it, so it does not flicker
    // between shapes as the layer moves.
    if (mWasMouseDown) return;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (HoverCursor(code, angle, cursor)) W.PanelPlayer->setCursor(cursor);
}

void TEditorMouseArea::PanelPlayerMouseUp(Qt::MouseButton Button, const QPoint& Pos) {
    if (Button == Qt::LeftButton && !W.IsPlaying() && mWasMouseDown && SlideContainer) {
        // Closes the press opened in PanelPlayerMouseDown. It is skipped if no press was noted,
        // for instance after the key frame question or a double click.
        SlideContainer->handleButtonLeft(Pos.x(), Pos.y(), false);
        W.mSelectedUpdate = 1;
        if (W.RenderThread) W.RenderThread->renderOneFrameAndStop();
    }
    mWasMouseDown = false;
    // The arrow stands until the next move over the panel picks a cursor again.
    W.PanelPlayer->setCursor(Qt::ArrowCursor);
}

void TEditorMouseArea::PanelPlayerMouseLeave() {
    W.PanelPlayer->setCursor(Qt::ArrowCursor);
}

void TEditorMouseArea::PanelPlayerPaint() {
    // The panel keeps its last frame, so only its very first paint (before
    // any frame arrived) asks the stopped thread for one; asking on every
    // paint would repaint forever, each frame causing the next.
    if (!mWasMouseDown) W.FormPaint();
}

bool TEditorMouseArea::HoverCursor(int32_t Code, double Angle, Qt::CursorShape& Cursor) {
    // False leaves Cursor untouched, and the caller then keeps the cursor the panel already has.
    if (Code >= kGizmoPathPoint) return false;
    switch (Code) {
    case kGizmoMove:
        Cursor = Qt::SizeAllCursor;
        return true;
    case kGizmoRotate:
        Cursor = Qt::PointingHandCursor;
        return true;
    default:
        break;
    }
    // Codes 2 to 9 are the sizing handles; whatever is left outside that range gets the plain
    // arrow.
    if (Code < 2 || Code > 9) {
        Cursor = Qt::ArrowCursor;
        return true;
    }
    // The four sizing cursors in turning order: each 45-degree step of the
    // frame moves a handle's cursor one place along.
    static const Qt::CursorShape ring[4] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                            Qt::SizeHorCursor};
    int base = 0;
    // At angle 0, handles 2 and 5 get the falling diagonal, 6 and 7 the vertical arrows, 3 and 4
    // the rising diagonal, 8 and 9 the horizontal ones. Opposite handles share a cursor.
    if (Code == 2 || Code == 5)
        base = 0;
    else if (Code == 6 || Code == 7)
        base = 1;
    else if (Code == 3 || Code == 4)
        base = 2;
    else
        base = 3;
    const double a = Angle;
    int steps = 0;
    // Angles are in degrees from -180 to 180. A sizing cursor looks the same after half a turn, so
    // 45 and -135 both give one step. Handle 8 at 90 degrees: base 3 plus 2 steps is 5, modulo 4
    // is 1, the vertical cursor. Angles near 0 and 180 keep 0 steps.
    if ((22 < a && a < 67) || (-157 < a && a < -113))
        steps = 1;
    else if ((-67 < a && a < -22) || (113 < a && a < 157))
        steps = 3;
    else if ((67 < a && a < 113) || (-113 < a && a < -67))
        steps = 2;
    Cursor = ring[(base + steps) % 4];
    return true;
}

// ---- keys -----------------------------------------------------------------------------------

void TEditorMouseArea::PanelPlayerKeyDown(int Key) {
    if (Key != Qt::Key_Left && Key != Qt::Key_Up && Key != Qt::Key_Right && Key != Qt::Key_Down) return;
    if (!SlideContainer) return;
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    // The layers named background and ramka do not move by keys, nor does a layer without a
    // current key frame, since the nudge is stored in that key frame.
    if (!layer || IsNamed(layer, "background") || IsNamed(layer, "ramka") || !layer->mKeyFrames.GetCurrent())
        return;
    const uint32_t now = ArrowClock ? ArrowClock() : 0;
    // Nudges in quick succession share a snapshot. If one is taken at 10000, presses up to 14000
    // add none and one at 14001 does. LastArrowAdded moves only with a snapshot, so a long-held
    // key still gets a new undo step about every four seconds. A clock wrap merely counts as a
    // long pause.
    if (std::llabs(int64_t(now) - int64_t(LastArrowAdded)) > 4000) {
        if (W.HistoryManager) W.HistoryManager->AddRecord();
        LastArrowAdded = now;
    }
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // Fetched again under the lock, because the test above ran without it.
        if (TKeyFrame* frame = layer->mKeyFrames.GetCurrent()) {
            const bool horizontal = Key == Qt::Key_Left || Key == Qt::Key_Right;
            const double step = (Key == Qt::Key_Left || Key == Qt::Key_Up) ? -0.05 : 0.05;
            // Each key event adds one fixed step to the key frame's translation, so three presses
            // of Right add 0.15 to X.
            frame->KeyFrameValue[horizontal ? KeyFrameValueTranslateX : KeyFrameValueTranslateY] += step;
        }
    }
    W.IsModified = true;
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

// ---- align ----------------------------------------------------------------------------------

void TEditorMouseArea::ItemAlignLeftClick(QObject* Sender) {
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer || !SlideContainer || !layer->mKeyFrames.GetCurrent() || !Sender) return;
    // The snapshot comes before the key frame is touched, so that undo returns to the old place.
    if (W.HistoryManager) W.HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrame* frame = layer->mKeyFrames.GetCurrent();
        const TSlidesAnimation* compositor = SlideContainer->mSlideAnimation[1].get();
        if (!frame || !compositor) return;
        // The rectangle is in fractions of the frame, whose sides run from 0 to 1. The edges keep
        // a margin of 0.02.
        TFloatRect r = layer->GetCurrentPosition(compositor->mBox);
        const double w = r.Width(), h = r.Height();
        const int tag = TFormEditor::Tag(Sender);
        if (tag == 0) r.Left = 0.02;
        if (tag == 1) r.Left = 0.98 - w;
        if (tag == 2) r.Top = 0.02;
        if (tag == 3) r.Top = 0.98 - h;
        // With a width of 0.3, tag 1 gives Left 0.68 and Right 0.98, and tag 4 gives 0.35 and
        // 0.65. A layer 1.2 wide is centred from -0.1 to 1.1. Tag 6 centres both ways.
        if (tag == 4 || tag == 6) r.Left = (1 - w) / 2;
        if (tag == 5 || tag == 6) r.Top = (1 - h) / 2;
        // Right and Bottom are rebuilt from the old size, so aligning moves the layer without
        // scaling it.
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
        // Unlike the arrow keys, this does not write the translation itself. The wanted rectangle
        // is left in the key frame with the position flag raised and the scale flag lowered, and a
        // frame is asked for afterwards.
        frame->NewPosition = r;
        frame->NewPositionScreenSize = TPoint{-1, -1};
        frame->IsFoundNewPosition = true;
        frame->IsFoundNewScale = false;
    }
    W.IsModified = true;
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

void TEditorMouseArea::PopupMenuAlignPopup() {
    W.PauseAudioPreview();
}

// ---- double click ---------------------------------------------------------------------------

void TEditorMouseArea::PanelPlayerDblClick(QObject* Sender) {
    TSlide* slide = W.GetCurrentSlide();
    if (slide && slide->UseCamera.load()) {
        // With the camera in use the double click only calls the camera mode handler with false;
        // layers and pages are left alone.
        W.ButtonCameraModeClick(false);
        return;
    }
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer) {
        W.PageControl->setCurrentWidget(W.PageSlide);
        return;
    }
    // The layer list sends its double clicks here as well, and its own handler can end the matter
    // by returning false.
    if (Sender == W.LayerListArea.ListBoxLayers && !W.LayerListArea.OnDblCLickLayerList()) return;
    const bool videoPlaceholder = ShowsPlaceholder(W.Image32Video, "DoubleClick.avi");
    // With the Layer page already open, the double click acts on the current tab: pictures and
    // clipart are replaced, text gets the focus, and a video is replaced only while it shows the
    // placeholder.
    if (W.PageControl->currentWidget() == W.PageLayer) {
        switch (W.PageControlLayers->currentIndex()) {
        case lpPhoto:
            ClickIfThere(&W, "ButtonReplaceImage");
            break;
        case lpText:
            W.EditText->setFocus();
            break;
        case lpClipart:
            ClickIfThere(&W, "ButtonReplaceClipart");
            break;
        case lp3dText:
            if (W.PagesArea.Memo3dText) W.PagesArea.Memo3dText->setFocus();
            break;
        case lpVideo:
            if (videoPlaceholder) ClickIfThere(&W, "ButtonReplaceVideo");
            break;
        default:
            break;
        }
        return;
    }
    // Without the replacement commands the Layer page is shown instead.
    bool replaced = false;
    // From another page, only a placeholder goes straight to replacing. A layer with a real
    // picture opens the Layer page first, and a second double click there starts the replacement.
    if (dynamic_cast<TVeyLayerImage*>(layer) && ShowsPlaceholder(W.Image32Photo, "DoubleClick.jpg"))
        replaced = ClickIfThere(&W, "ButtonReplaceImage");
    else if (dynamic_cast<TVeyLayerVideo*>(layer) && videoPlaceholder)
        replaced = ClickIfThere(&W, "ButtonReplaceVideo");
    if (!replaced) W.PageControl->setCurrentWidget(W.PageLayer);
}
