// The layer list of the Slide page: drawing, selection, drag, renaming and
// the switch between the plain list and the list with thumbnails.
#include "ActionsEditorPageSlide.h"

#include "ActionsHistorySlide.h"
#include "ActionsPreviewLayers.h"
#include "ActionsSkins.h"
#include "DlgEditor.h"
#include "FontSubstitution.h"
#include "FrameAnimText.h"
#include "ImageLists.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerMask.h"
#include "LayerOrder.h"
#include "Localization.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace layerlist {

const QColor kTreeLineColor(0x6D, 0x73, 0x85);
const QColor kPictureZoneColor(0xEA, 0xEA, 0xEA);
constexpr int kSmallIconSize = 16;

// Row rectangle with an exclusive right and bottom, as the geometry is
// written.
struct TRowBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int height() const { return Bottom - Top; }
};

// Turns a QRect into exclusive edges, because QRect::right() and bottom() name the last pixel
// inside. A row at top 48 and 24 high gets Bottom 72 here, where QRect::bottom() would say 71.
TRowBox boxOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Both mask classes are tested, since a layer may be either one. A null layer gives false, because
// dynamic_cast of a null pointer yields null, so callers can pass the result of RowLayer
// unchecked.
bool isMaskLayer(const TLayer* l) {
    return dynamic_cast<const TLayerMask*>(l) || dynamic_cast<const TLayerVideoMask*>(l);
}

// The small pictures of the list: the eye (open or shut) and the rename pen,
// from the window's 16-pixel list.
enum TSmallIcon { siRename = 3, siVisible = 11, siHidden = 12 };

void drawSmallIcon(QPainter& p, TSmallIcon icon, int x, int y) {
    DrawImageListPicture(p, TImageList::AlphaImageList16x16, icon,
                         QRect(x, y, kSmallIconSize, kSmallIconSize));
}

// The kind icon of a layer-list icon number, from the editor's kind list.
void drawKindIcon(QPainter& p, int number, const QRect& zone) {
    DrawImageListPicture(p, TImageList::ImageListLayerIcons, number, zone);
}

// Owner drawing of ListBoxLayers: each row through the controller, at the
// mode's item height. The controller is looked up on every call: it goes
// before the window's widgets do.
class TLayerListDelegate : public QStyledItemDelegate {
public:
    TLayerListDelegate(TFormEditor* Editor, QObject* Parent) : QStyledItemDelegate(Parent), FEditor(Editor) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        if (TActionsPageSlide* page = FEditor->LayerListArea.ActionsPageSlide.get())
            page->OnDrawItemLayerList(*Painter, Index.row(), Option.rect);
    }
    // The height follows the list mode and is read at layout time, which is why
    // UpdatePreviewLayersState must lay the rows out again after it changes the mode. Without a
    // controller the plain height is used.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const TActionsPageSlide* page = FEditor->LayerListArea.ActionsPageSlide.get();
        return {1, page ? page->ItemHeight() : PlainItemHeight};
    }

private:
    TFormEditor* FEditor;
};

// The list's mouse and F2, forwarded to the controller. Mouse events are
// taken from the list so it keeps no selection or drag of its own.
class TLayerListEvents : public QObject {
public:
    // The editor is the QObject parent and deletes this filter. The controller only keeps a
    // borrowed pointer to it, to unhook it from the list in its destructor.
    explicit TLayerListEvents(TFormEditor* Editor) : QObject(Editor), FEditor(Editor) {}
    // The filter sits on both the list and its viewport. Returning true keeps an event from the
    // list; falling out of the switch lets the list handle it as usual, as a paint must be.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        TActionsPageSlide* page = FEditor->LayerListArea.ActionsPageSlide.get();
        if (!page) return QObject::eventFilter(Watched, Event);
        switch (Event->type()) {
        case QEvent::Paint:
            // The filter runs before the viewport paints, so the set of live layers is fresh when
            // the delegate draws the first row. OnDrawItemLayerList relies on this order.
            if (Watched == FEditor->LayerListArea.ListBoxLayers->viewport()) page->BeginPaint();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(Event);
            const bool dbl = Event->type() == QEvent::MouseButtonDblClick;
            page->OnMouseDownLayerList(e->button(), dbl, e->position().toPoint());
            // The list takes the keys first: a double click may hand them on
            // (to the caption's text) and must keep that.
            FEditor->LayerListArea.ListBoxLayers->setFocus();
            if (dbl && e->button() == Qt::LeftButton)
                FEditor->MouseArea.PanelPlayerDblClick(FEditor->LayerListArea.ListBoxLayers);
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(Event);
            page->OnMouseMoveLayerList(e->buttons(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(Event);
            page->OnMouseUpLayerList(e->button(), e->position().toPoint());
            return true;
        }
        case QEvent::KeyPress:
            if (Watched == FEditor->LayerListArea.ListBoxLayers) {
                auto* key = static_cast<QKeyEvent*>(Event);
                if (key->key() == Qt::Key_F2) {
                    // F2 is taken even when no row is selected, so it never starts the list's own
                    // item editing.
                    if (page->GetItemIndexLayerList() != -1) page->ShowEditLayerName();
                    return true;
                }
                // Keys with Ctrl, Shift or Alt stay with the list. The keypad modifier is let
                // through because the arrows and page keys of the numeric pad carry it.
                if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
                    if (page->OnKeyDownLayerList(key->key())) return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TFormEditor* FEditor;
};

} // namespace layerlist

using namespace layerlist;

void TEditorLayerListArea::TPageSlideDeleter::operator()(TActionsPageSlide* Page) const {
    // The deletion is done here, where the controller's full type is known; deleting through an
    // incomplete type would not run its destructor.
    delete Page;
}

// ---- creation ----------------------------------------------------------------------------

TActionsPageSlide::TActionsPageSlide(TFormEditor* Owner) : FormEditor(Owner) {}

TActionsPageSlide::~TActionsPageSlide() {
    // The window's widgets outlive the controller (they go with the dialog
    // base): from here on every operation is a no-op, the list no longer
    // reports to it, and the rename edit is hidden so that no focus change
    // while the widgets go ends a rename through a controller already gone.
    TFormEditor* editor = FormEditor;
    // Cleared before anything else is torn down, since the other methods test this pointer first.
    // The local copy is what the rest of the destructor works with.
    FormEditor = nullptr;
    stopPreviewThread();
    if (!editor) return;
    if (ListEvents) {
        editor->LayerListArea.ListBoxLayers->removeEventFilter(ListEvents);
        editor->LayerListArea.ListBoxLayers->viewport()->removeEventFilter(ListEvents);
    }
    editor->LayerListArea.EditLayerName->hide();
}

void TActionsPageSlide::stopPreviewThread() {
    StopPreviewLayersThread(PreviewLayersThread);
}

// ---- rows --------------------------------------------------------------------------------

TSlide* TActionsPageSlide::currentSlide() const {
    return FormEditor ? FormEditor->GetCurrentSlide() : nullptr;
}

int TActionsPageSlide::RowCount() const {
    // A missing window or list counts as zero rows, so the range checks in RowText, rowPointer and
    // RowRect reject every index and need no null test of their own.
    return FormEditor && FormEditor->LayerListArea.ListBoxLayers
               ? FormEditor->LayerListArea.ListBoxLayers->count()
               : 0;
}

QString TActionsPageSlide::RowText(int Index) const {
    if (Index < 0 || Index >= RowCount()) return {};
    // The item text holds the row's tag, such as the mark of a mask member, and not the name the
    // user sees. That name is asked from the layer when the row is drawn or renamed.
    return FormEditor->LayerListArea.ListBoxLayers->item(Index)->text();
}

// The stored address may belong to a layer already deleted. It may be compared, but must not be
// dereferenced until positionInSlide or the paint set has confirmed that the layer is in the
// slide.
TLayer* TActionsPageSlide::rowPointer(int Index) const {
    if (Index < 0 || Index >= RowCount()) return nullptr;
    return reinterpret_cast<TLayer*>(
        FormEditor->LayerListArea.ListBoxLayers->item(Index)->data(Qt::UserRole).value<quintptr>());
}

// Compares addresses only and never reads through Layer, so a stale pointer is acceptable here.
// OnEndLayerDrag reaches this through RowLayer while it already holds the scene lock, so that lock
// must allow the same thread to take it again. The index is valid only until the slide next
// changes.
int TActionsPageSlide::positionInSlide(const TLayer* Layer) const {
    TSlide* slide = currentSlide();
    if (!slide || !Layer || !SlideContainer) return -1;
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    for (int i = 0; i < slide->Count(); ++i)
        if (slide->GetItems(i) == Layer) return i;
    return -1;
}

TLayer* TActionsPageSlide::RowLayer(int Index) const {
    TLayer* layer = rowPointer(Index);
    // A row may outlive its layer until the next refill (a delete or an
    // undo between two ticks): only a layer still in the slide counts.
    return positionInSlide(layer) >= 0 ? layer : nullptr;
}

int TActionsPageSlide::rowOf(const TLayer* Layer) const {
    // Null is refused up front, so that "no layer" can never match a row and gives -1.
    if (!Layer) return -1;
    for (int i = 0; i < RowCount(); ++i)
        if (rowPointer(i) == Layer) return i;
    return -1;
}

TLayer* TActionsPageSlide::selectedLayer() const {
    if (!SlideContainer) return nullptr;
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    return SlideContainer->GetSelectedLayer2();
}

// The rectangle is in viewport coordinates and moves as the list scrolls. A bad index gives an
// empty rectangle whose left is 0.
QRect TActionsPageSlide::RowRect(int Index) const {
    if (Index < 0 || Index >= RowCount()) return {};
    return FormEditor->LayerListArea.ListBoxLayers->visualItemRect(
        FormEditor->LayerListArea.ListBoxLayers->item(Index));
}

int TActionsPageSlide::ItemHeight() const {
    // The icon column width doubles as the mode flag: UpdatePreviewLayersState sets it, and the
    // row height is derived from it, so the two cannot disagree.
    return FLayerIconColumnWidth == PlainIconColumn ? PlainItemHeight : ThumbItemHeight;
}

// The left edge of a row's contents, with mask members indented. It must shift by the same amount
// as OnDrawItemLayerList does, or clicks would miss the eye as drawn.
int TActionsPageSlide::rowLeft(int Index) const {
    const int left = RowRect(Index).left();
    return RowText(Index).contains(QLatin1String("*mask")) ? left + MaskMemberIndent : left;
}

bool TActionsPageSlide::inEyeZone(int Index, QPoint Pos) const {
    const int left = rowLeft(Index);
    // The range is half open: a click exactly at left + FLayerIconColumnWidth already belongs to
    // the picture, which is drawn from that pixel on.
    return Index >= 0 && Pos.x() >= left && Pos.x() < left + FLayerIconColumnWidth;
}

bool TActionsPageSlide::inRenameZone(int Index, QPoint Pos) const {
    if (Index < 0) return false;
    TLayer* layer = RowLayer(Index);
    // The pen exists only on the selected row and not on a TVeyLayerSlide, matching the condition
    // under which it is drawn.
    if (!layer || layer != selectedLayer() || dynamic_cast<TVeyLayerSlide*>(layer)) return false;
    return Pos.x() >= boxOf(RowRect(Index)).Right - RenameZoneWidth;
}

int TActionsPageSlide::rowAt(QPoint Pos) const {
    if (!FormEditor) return -1;
    // indexAt gives an invalid index over the empty space, and its row() is -1, so callers test
    // for row >= 0.
    return FormEditor->LayerListArea.ListBoxLayers->indexAt(Pos).row();
}

void TActionsPageSlide::BeginPaint() {
    // Emptied before the early return, so that a paint without a slide finds no live layer and
    // never trusts addresses left from the previous paint.
    FPaintLayers.clear();
    FPaintSelected = nullptr;
    TSlide* slide = currentSlide();
    if (!slide || !SlideContainer) return;
    // One hold of the scene lock for the whole paint, not one per row: the
    // render thread holds it for a frame at a time.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    for (int i = 0; i < slide->Count(); ++i)
        FPaintLayers.insert(slide->GetItems(i));
    FPaintSelected = SlideContainer->GetSelectedLayer2();
}

void TActionsPageSlide::repaint() {
    if (FormEditor) FormEditor->LayerListArea.ListBoxLayers->viewport()->update();
}

// Refills the list from scratch, with one item per layer in the order given. The items do not own
// the layers, and the selection is not restored here; SelectLayerInList does that.
void TActionsPageSlide::UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Tags) {
    if (!FormEditor) return;
    QListWidget* list = FormEditor->LayerListArea.ListBoxLayers;
    // Read before clear(), so that the old position can be asked for again once the new rows are
    // in.
    const int scroll = list->verticalScrollBar()->value();
    list->setUpdatesEnabled(false);
    list->clear();
    for (size_t i = 0; i < Rows.size(); ++i) {
        // value() returns an empty string past the end, so Tags may be shorter than Rows, or empty
        // as the two-argument overload passes it. Such rows are simply not indented.
        auto* item = new QListWidgetItem(Tags.value(qsizetype(i)));
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(Rows[i])));
        list->addItem(item);
    }
    list->verticalScrollBar()->setValue(scroll);
    list->setUpdatesEnabled(true);
}

// ---- drawing -----------------------------------------------------------------------------

void TActionsPageSlide::OnDrawItemLayerList(QPainter& Painter, int Index, QRect Rect) {
    if (!FormEditor || Index < 0 || Index >= RowCount()) return;
    QListWidget* list = FormEditor->LayerListArea.ListBoxLayers;
    TRowBox r = boxOf(Rect);
    // Only a layer still in the slide is drawn (a row may outlive its layer
    // until the next refill), as BeginPaint saw the slide.
    TLayer* layer = rowPointer(Index);
    // The address is only looked up, not read. A row whose layer has gone keeps its background and
    // tree line but gets no eye, icon or name.
    if (!FPaintLayers.count(layer)) layer = nullptr;
    const bool selected = layer && layer == FPaintSelected;
    const QString text = RowText(Index);
    Painter.save();
    // 1-2. Background, the drop row, the drop lines.
    Painter.fillRect(Rect, selected ? SkinSelectionColor() : list->palette().color(QPalette::Base));
    if (IsDragLayerListMode) {
        if (Index == DragDstIndexLayer && DragDstIndexLayerMiddle) {
            Painter.fillRect(Rect, SkinSelectionColor());
        } else if (!DragDstIndexLayerMiddle) {
            // Rows are painted one by one, so a drop below a row shows as a line at the top of the
            // next one. With the target at row 2 and the lower half chosen, row 3 draws it; if row
            // 2 is the last row, it draws the line along its own lower edge instead.
            const bool lineTop = (Index == DragDstIndexLayer && !DragDstIndexLayerBottom) ||
                                 (Index == DragDstIndexLayer + 1 && DragDstIndexLayerBottom);
            const bool lineBottom =
                Index == DragDstIndexLayer && DragDstIndexLayerBottom && Index == RowCount() - 1;
            if (lineTop) Painter.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, 2), Qt::black);
            if (lineBottom) Painter.fillRect(QRect(r.Left, r.Bottom - 2, r.Right - r.Left, 2), Qt::black);
        }
    }
    // 3. The tree line of a mask's member: the last one stops at its middle.
    if (text.contains(QLatin1String("*mask"))) {
        const int middle = r.Top + r.height() / 2;
        // For a row from 48 to 72 the middle is 60: the last member's vertical line covers 48 to
        // 60, the other members' 48 to 72, so the lines of neighbouring rows join. The short
        // branch towards the contents covers 59 to 61.
        const int bottom = text == QLatin1String(kMaskedLayerEndTag) ? middle : r.Bottom;
        Painter.fillRect(QRect(r.Left + 12, r.Top, 2, bottom - r.Top), kTreeLineColor);
        Painter.fillRect(QRect(r.Left + 12, middle - 1, 8, 2), kTreeLineColor);
        // Moving the left edge here indents the eye, the picture and the name together, because
        // all of them are placed from r.Left below.
        r.Left += MaskMemberIndent;
    }
    const int col = FLayerIconColumnWidth;
    const int itemHeight = ItemHeight();
    try {
        // 4. The eye.
        if (layer)
            drawSmallIcon(Painter, layer->Visible ? siVisible : siHidden, r.Left + (col - kSmallIconSize) / 2,
                          r.Top + (r.height() - kSmallIconSize) / 2);
        // 5. The picture or the kind icon.
        QString name;
        int32_t icon = 0;
        if (layer) GetLayerDisplayName(layer, name, icon);
        const QRect zone(r.Left + col, r.Top, itemHeight, r.height());
        const bool thumbs = Thumbnails();
        bool pictured = false;
        // The preview thread may be absent or have no picture for this layer yet; pictured then
        // stays false and the kind icon is drawn instead.
        if (layer && thumbs && PreviewLayersThread)
            pictured = PreviewLayersThread->DrawPreview(Painter, zone, layer);
        if (layer && !pictured) {
            if (thumbs) Painter.fillRect(zone.adjusted(0, 6, 0, -6), kPictureZoneColor);
            drawKindIcon(Painter, icon, zone);
        }
        // 6. The rename pen of the selected row.
        if (selected && !dynamic_cast<TVeyLayerSlide*>(layer))
            drawSmallIcon(Painter, siRename, r.Right - 24, r.Top + (r.height() - kSmallIconSize) / 2);
        // 7. The name.
        QFont font(SubstituteFontFamily(QStringLiteral("Tahoma")));
        font.setPointSize(10);
        Painter.setFont(font);
        Painter.setPen(list->palette().color(QPalette::Text));
        // The name starts 4 pixels after the picture and stops 30 short of the row's right edge,
        // which keeps it clear of the pen at 24. With Left 0, Right 300, itemHeight 24 and col 20
        // the box starts at 48 and is 222 wide.
        const QRect textBox(r.Left + itemHeight + col + 4, r.Top,
                            r.Right - 30 - (r.Left + itemHeight + col + 4), r.height() - 2);
        if (textBox.width() > 0)
            Painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             Painter.fontMetrics().elidedText(name, Qt::ElideRight, textBox.width()));
    } catch (...) {
        // A failed picture leaves the row as drawn so far.
    }
    // Outside the try block, so the painter's state is put back for the next row even after an
    // exception.
    Painter.restore();
}

// ---- mouse -------------------------------------------------------------------------------

void TActionsPageSlide::OnMouseDownLayerList(Qt::MouseButton Button, bool DoubleClick, QPoint Pos) {
    if (!FormEditor) return;
    // Kept for OnDblCLickLayerList, which gets no position of its own and has to know where the
    // press fell.
    FLastMousePos = Pos;
    IsDragLayerListMode = false;
    // The second press of a double click does not arm this flag, so its release is not taken as
    // another click. A double click on the eye therefore toggles the layer once, on the first
    // release.
    IsMouseDownLayerList = Button == Qt::LeftButton && !DoubleClick;
    MouseDownPosLayerList = Pos;
    const int row = rowAt(Pos);
    // Any mouse button selects the row. The call may open a question box and clear
    // IsMouseDownLayerList, so it has to come after the flag is set.
    if (row >= 0) SelectLayerFromList(row);
}

void TActionsPageSlide::OnMouseMoveLayerList(Qt::MouseButtons Buttons, QPoint Pos) {
    if (!FormEditor) return;
    FLastMousePos = Pos;
    QWidget* viewport = FormEditor->LayerListArea.ListBoxLayers->viewport();
    // The button state of the event is tested as well as the flag, so a release that never reached
    // the list cannot leave a drag running.
    if (IsMouseDownLayerList && (Buttons & Qt::LeftButton)) {
        if (!IsDragLayerListMode) {
            // The drag starts only when the pointer has moved more than DragStartDistance along
            // either axis, so a slightly shaky click remains a click.
            if (std::abs(Pos.x() - MouseDownPosLayerList.x()) > DragStartDistance ||
                std::abs(Pos.y() - MouseDownPosLayerList.y()) > DragStartDistance)
                OnBeginLayerDrag(Pos.x(), Pos.y());
        } else {
            OnLayerDrag(Pos.x(), Pos.y());
        }
        return;
    }
    const int row = rowAt(Pos);
    bool hand = false, hint = false;
    // No hand and no hint while the rename edit is open. The pen is tested first; both zones show
    // the hand, but only the pen has a hint.
    if (row >= 0 && !FormEditor->LayerListArea.EditLayerName->isVisible()) {
        if (inRenameZone(row, Pos))
            hand = hint = true;
        else if (inEyeZone(row, Pos))
            hand = true;
    }
    viewport->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString tip =
        hint ? LangText("VERSION1000", "CAPTION_EDITOR_RENAME_LAYER", "Переименовать слой") : QString();
    // The tip is touched only when its text changes, as this runs on every mouse move. Clearing
    // the text does not close a tip already on screen, hence hideText().
    if (viewport->toolTip() != tip) {
        viewport->setToolTip(tip);
        if (tip.isEmpty()) QToolTip::hideText();
    }
}

void TActionsPageSlide::OnMouseUpLayerList(Qt::MouseButton Button, QPoint Pos) {
    if (!FormEditor) return;
    FLastMousePos = Pos;
    if (IsDragLayerListMode) {
        OnEndLayerDrag(Pos.x(), Pos.y());
    } else if (IsMouseDownLayerList || Button != Qt::LeftButton) {
        // Reached after a plain left click or the release of another button. The pen answers to
        // the left button only, the eye to whichever button was released.
        const int row = rowAt(Pos);
        if (row >= 0) {
            if (Button == Qt::LeftButton && inRenameZone(row, Pos)) {
                ShowEditLayerName();
            } else if (inEyeZone(row, Pos)) {
                if (TLayer* layer = RowLayer(row)) {
                    // Recorded before the change, so that undo returns to the old visibility, and
                    // before the scene lock is taken, as the drop in OnEndLayerDrag also does.
                    if (FormEditor->HistoryManager) FormEditor->HistoryManager->AddRecord();
                    {
                        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                        layer->Visible = !layer->Visible;
                    }
                    FormEditor->IsModified = true;
                    renderIfStopped();
                }
            }
        }
    }
    // Cleared on every path, also after a drag, so that the next move without a press cannot start
    // one.
    IsMouseDownLayerList = false;
    repaint();
}

bool TActionsPageSlide::OnKeyDownLayerList(int Key) {
    if (!FormEditor) return false;
    const int count = RowCount();
    const int current = GetItemIndexLayerList();
    QListWidget* list = FormEditor->LayerListArea.ListBoxLayers;
    // A page is one row less than fits, which keeps one row in common between two pages: 240
    // pixels with rows of 24 give 10 - 1 = 9. The inner max avoids a division by zero, the outer
    // one makes a very low list still move by one row.
    const int page = std::max(1, list->viewport()->height() / std::max(1, ItemHeight()) - 1);
    int target;
    switch (Key) {
    case Qt::Key_Up:
        // With nothing selected current is -1: Up starts from the last row, while Down gets -1 + 1
        // = 0 and starts from the first.
        target = current < 0 ? count - 1 : current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current < 0 ? 0 : current - page;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        return false;
    }
    // The list keeps no selection of its own: the key is taken even at an
    // end, so the list's own current row never parts from the slide's.
    target = std::clamp(target, 0, count - 1);
    if (count > 0 && target != current) {
        SelectLayerFromList(target);
        // The selected row is asked for again instead of using target, because SelectLayerFromList
        // may refuse the move. item() gives null for -1, and then nothing is scrolled.
        if (QListWidgetItem* item = list->item(GetItemIndexLayerList())) list->scrollToItem(item);
    }
    return true;
}

bool TActionsPageSlide::OnDblCLickLayerList() {
    if (!FormEditor) return true;
    const int row = GetItemIndexLayerList();
    // False only when the double click fell on the eye of the selected row, where the clicks
    // already mean show or hide. The row under the last press must be the selected one.
    return !(row >= 0 && rowAt(FLastMousePos) == row && inEyeZone(row, FLastMousePos));
}

void TActionsPageSlide::renderIfStopped() {
    // While rendering is paused no new frame would show the change, so one frame is requested.
    if (FormEditor && FormEditor->RenderThread) FormEditor->RenderThread->renderOneFrameIfPaused();
}

// ---- selection ---------------------------------------------------------------------------

void TActionsPageSlide::SelectLayerInList(int32_t Position) {
    if (!FormEditor) return;
    TLayer* layer = nullptr;
    if (TSlide* slide = currentSlide(); slide && SlideContainer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (Position >= 0 && Position < slide->Count()) layer = slide->GetItems(Position);
    }
    QListWidget* list = FormEditor->LayerListArea.ListBoxLayers;
    const int row = rowOf(layer);
    if (row >= 0) {
        if (list->currentRow() != row) list->setCurrentRow(row);
    } else {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
    repaint();
}

// The answer comes from the scene's selection and not from the list's current row, so it is right
// even before the list has caught up.
int TActionsPageSlide::GetItemIndexLayerList() const {
    if (!FormEditor) return -1;
    return rowOf(selectedLayer());
}

void TActionsPageSlide::SelectLayerFromList(int Index) {
    if (!FormEditor || Index < 0 || Index >= RowCount()) return;
    TLayer* layer = rowPointer(Index);
    TSlide* slide = currentSlide();
    int position = positionInSlide(layer);
    // Besides a layer no longer in the slide (-1), this also refuses the one at position 0: it
    // cannot be selected from the list.
    if (!slide || position <= 0) return;
    bool hasCurrent;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        hasCurrent = layer->mKeyFrames.GetCurrent() != nullptr;
    }
    if (!hasCurrent) {
        // The message box will take the release of the mouse button, so the press is forgotten
        // first; otherwise the next move could begin a drag nobody asked for.
        IsMouseDownLayerList = false;
        const int answer = FormEditor->MessageBox(MSG_QUE_ADD_KEYFRAME, 36);
        // The box ran an event loop: the layer may have left the slide.
        position = positionInSlide(layer);
        if (position <= 0) return;
        // Answer 6 adds a key frame for the layer; any other answer, including a closed box, goes
        // to SelectKeyFrame instead.
        if (answer == 6) {
            FormEditor->KeyFrameArea.AddKeyFrame(layer);
            FormEditor->IsModified = true;
        } else {
            FormEditor->KeyFrameArea.SelectKeyFrame(layer);
        }
        // Looked up once more, because setSelected below takes an index and the key frame calls
        // may have changed the slide.
        position = positionInSlide(layer);
        if (position <= 0) return;
    }
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->setSelected(position);
    }
    // The tick re-reads the selection; the list is repainted when control
    // returns to the event loop rather than by running pending events here,
    // which would let the list's handlers run again half-way.
    FormEditor->mSelectedUpdate = 1;
    repaint();
}

// ---- drag --------------------------------------------------------------------------------

void TActionsPageSlide::OnBeginLayerDrag(int X, int Y) {
    if (!FormEditor) return;
    // With a single row there is nothing to reorder. The first position is passed on at once so
    // that the drop mark appears without waiting for another move.
    IsDragLayerListMode = RowCount() > 1;
    if (IsDragLayerListMode) OnLayerDrag(X, Y);
}

void TActionsPageSlide::OnLayerDrag(int X, int Y) {
    if (!FormEditor || !IsDragLayerListMode) return;
    QWidget* viewport = FormEditor->LayerListArea.ListBoxLayers->viewport();
    // The upper limits are the width and height themselves, one past the last pixel, so a pointer
    // beyond the right or bottom edge still fails the contains test. In a viewport 200 wide, x =
    // 500 becomes 200, while the last pixel inside is 199.
    const QPoint p(std::clamp(X, 0, viewport->width()), std::clamp(Y, 0, viewport->height()));
    int row;
    if (!viewport->rect().contains(p)) {
        row = p.x() == 0 ? 0 : RowCount() - 1;
    } else {
        row = rowAt(p);
        if (row < 0) row = RowCount(); // the space below the last row
    }
    // Both stay false when row equals RowCount(), the empty space below the rows. OnEndLayerDrag
    // treats that value as no target and changes nothing.
    bool bottom = false, middle = false;
    if (row >= 0 && row < RowCount()) {
        const TRowBox r = boxOf(RowRect(row));
        bottom = p.y() > r.Top + r.height() / 2;
        // Over a mask the middle half of the row means "into the mask". For a row from 48 to 72
        // that is y from 54 to 66, while bottom becomes true above 60, so both can be set and the
        // middle has to be tested first.
        if (isMaskLayer(RowLayer(row)))
            middle = p.y() >= r.Top + r.height() / 4 && p.y() <= r.Bottom - r.height() / 4;
    }
    if (row == DragDstIndexLayer && bottom == DragDstIndexLayerBottom && middle == DragDstIndexLayerMiddle)
        return;
    DragDstIndexLayer = row;
    DragDstIndexLayerBottom = bottom;
    DragDstIndexLayerMiddle = middle;
    repaint();
}

void TActionsPageSlide::OnEndLayerDrag(int X, int Y) {
    // Ends the drag on every return below. It is declared before the scene lock's holder and so
    // destroyed after it: the marks are cleared and the repaint is requested with the lock already
    // released.
    struct TReset {
        TActionsPageSlide* P;
        ~TReset() {
            P->IsDragLayerListMode = false;
            P->DragDstIndexLayer = -1;
            P->DragDstIndexLayerBottom = false;
            P->DragDstIndexLayerMiddle = false;
            P->repaint();
        }
    } reset{this};
    if (!FormEditor) return;
    // Brings the drop target up to the point of release, which may differ from the last move. The
    // target is then copied, since the members are reset on the way out.
    OnLayerDrag(X, Y);
    const int drop = DragDstIndexLayer;
    const int count = RowCount();
    TSlide* slide = currentSlide();
    if (drop < 0 || drop >= count || !slide || !SlideContainer) return;
    const bool bottom = DragDstIndexLayerBottom, middle = DragDstIndexLayerMiddle;
    TFormEditor* f = FormEditor;
    // To be called with the scene lock released, and before the branch makes its first change, so
    // that the record shows the layers as they were before the drop. Branches that refuse the drop
    // return earlier and leave no record.
    auto snapshot = [f] {
        if (f->HistoryManager) f->HistoryManager->AddRecord();
        f->IsModified = true;
    };
    // The masks' id lists and the render levels are what the render thread
    // walks: every change below is made under the scene lock.
    std::unique_lock<TSceneLock> hold(SlideContainer->lock());
    // The dragged layer is the scene's current one, which the press selected; the row pressed is
    // not stored anywhere.
    TLayer* l = SlideContainer->GetCurrentLayer();
    TLayer* d = RowLayer(drop);
    if (!l || !d) return;
    TLayer* ml = FindMaskOfLayer(slide, l);
    // The lower half of the last row counts as outside every mask, even when that row is a member.
    // Without this, a layer could not be dragged out of a mask whose group ends the list.
    TLayer* md = (drop == count - 1 && bottom) ? nullptr : FindMaskOfLayer(slide, d);
    const bool lIsMask = isMaskLayer(l);
    if (isMaskLayer(d) && (middle || (bottom && d->haveSomeLayers()))) {
        // Into the mask D.
        if (lIsMask) return;
        hold.unlock();
        snapshot();
        hold.lock();
        if (ml) {
            // The layer leaves its old mask before it joins the new one, so that two masks never
            // list the same id. mNotMaskShow is reset along with the membership.
            ml->eraseLayer(l->mUniqueId);
            l->mNotMaskShow = false;
        }
        d->addLayer(l->mUniqueId);
        // The levels are put in order only after the membership has changed, because they have to
        // follow the new grouping.
        NormalizeRenderLevels(slide);
        f->mWasCreate = 1;
        f->mSelectedUpdate = 1;
    } else if (md) {
        // Within the group of D's mask.
        if (lIsMask) return;
        hold.unlock();
        snapshot();
        hold.lock();
        if (ml && ml != md) {
            ml->eraseLayer(l->mUniqueId);
            l->mNotMaskShow = false;
        }
        // A move within the same mask changes only the order. MoveLayers comes after addLayer
        // because both ids must be in the mask's list by then; bottom tells on which side of D the
        // layer lands.
        if (ml != md) md->addLayer(l->mUniqueId);
        md->MoveLayers(l->mUniqueId, d->mUniqueId, bottom);
        NormalizeRenderLevels(slide);
        // The rows follow the new order.
        f->mWasCreate = 1;
    } else {
        // A plain reorder, out of a mask when L was held by one.
        bool recorded = false;
        // Leaving a mask and the move after it are one action for the user, so the snapshot is
        // taken here and recorded prevents a second one below.
        if (ml) {
            hold.unlock();
            snapshot();
            hold.lock();
            recorded = true;
            ml->eraseLayer(l->mUniqueId);
            l->mNotMaskShow = false;
        }
        const int own = rowOf(l);
        int target = drop;
        // Taking the layer out shifts the rows between its old and new place by one. Dragged from
        // row 1 to the upper half of row 4 it ends at row 3; from row 4 to the lower half of row 1
        // it ends at row 2. On the last row, the lower half needs no correction.
        if (drop != count - 1) {
            if (bottom && target < own)
                ++target;
            else if (!bottom && target > own)
                --target;
        } else if (!bottom && target != own) {
            --target;
        }
        TLayer* targetLayer = RowLayer(target);
        if (!targetLayer) return;
        if (!recorded) {
            hold.unlock();
            snapshot();
            hold.lock();
        }
        MoveLayerToPosition(slide, l, targetLayer);
        f->mWasCreate = 1;
        f->mSelectedUpdate = 1;
    }
    // Released before a frame is requested, since the render thread needs this lock to draw it.
    hold.unlock();
    renderIfStopped();
}

// ---- renaming ----------------------------------------------------------------------------

QPlainTextEdit* TActionsPageSlide::textEditOf(const TLayer* Layer) const {
    // Each text kind has its own edit field and other layers give null. FormEditor is used without
    // a test here, so callers must have checked it.
    if (dynamic_cast<const TVeyLayerText*>(Layer)) return FormEditor->EditText;
    if (dynamic_cast<const TVeyLayer3DText*>(Layer)) return FormEditor->PagesArea.Memo3dText;
    // This field is found by its object name and may be missing, in which case the result is null;
    // both callers check for it.
    if (dynamic_cast<const TVeyLayerAnimText*>(Layer))
        return FormEditor->window()->findChild<QPlainTextEdit*>(QStringLiteral("MemoAnimText"));
    return nullptr;
}

void TActionsPageSlide::ShowEditLayerName() {
    if (!FormEditor) return;
    const int row = GetItemIndexLayerList();
    if (row < 0) return;
    TLayer* layer = RowLayer(row);
    if (!layer) return;
    QListWidget* list = FormEditor->LayerListArea.ListBoxLayers;
    // A text of several lines is edited on its own page.
    const bool isText = dynamic_cast<TVeyLayerText*>(layer) || dynamic_cast<TVeyLayer3DText*>(layer) ||
                        dynamic_cast<TVeyLayerAnimText*>(layer);
    if (isText) {
        QString text;
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            text = GetLayerText(layer);
        }
        // Trailing white space is dropped before the test, so "Title" followed by a line break is
        // still renamed in its row, while two lines with text in both go to the text page.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            if (QPlainTextEdit* memo = textEditOf(layer)) {
                FormEditor->PageControl->setCurrentWidget(FormEditor->PageLayer);
                memo->selectAll();
                memo->setFocus();
            }
            // Also taken when no edit field was found: the one-line edit is not opened for a text
            // it could not hold without losing its line breaks.
            return;
        }
    }
    // Must come before the row's rectangle is read, because scrolling moves it.
    list->scrollToItem(list->item(row));
    const TRowBox r = boxOf(RowRect(row));
    const int left = rowLeft(row);
    QLineEdit* edit = FormEditor->LayerListArea.EditLayerName;
    QWidget* parent = edit->parentWidget();
    // The edit is a child of another widget than the rows, so the viewport's origin is translated
    // into that parent's coordinates and added to each position below.
    const QPoint origin = list->viewport()->mapTo(parent, QPoint(0, 0));
    // One pixel to the left of where OnDrawItemLayerList starts the name, so the edit covers the
    // drawn text. Both sums have to change together.
    const int editLeft = origin.x() + left + ItemHeight() + FLayerIconColumnWidth + 3;
    const int editHeight = edit->sizeHint().height();
    const int editTop = origin.y() + r.Top + (r.height() - editHeight) / 2 + 2;
    const int editRight = origin.x() + r.Right;
    QString name;
    int32_t icon = 0;
    GetLayerDisplayName(layer, name, icon);
    edit->setGeometry(editLeft, editTop, std::max(20, editRight - editLeft), editHeight);
    edit->setText(name);
    // The row and its top are remembered for the scroll handler in createLayerListArea, which ends
    // the rename once the row has moved away from under the edit.
    TFormEditor::SetTag(edit, row);
    LastEditLayerNameY = r.Top;
    edit->show();
    edit->raise();
    edit->setFocus();
    edit->selectAll();
}

void TActionsPageSlide::HideEditLayerName(bool ApplyName) {
    if (!FormEditor) return;
    QLineEdit* edit = FormEditor->LayerListArea.EditLayerName;
    // Hides the edit and clears its row on every return, whether or not a name was applied. It
    // runs last, so the text in the edit can still be read until then.
    struct THide {
        QLineEdit* E;
        ~THide() {
            E->hide();
            TFormEditor::SetTag(E, -1);
        }
    } hide{edit};
    // A hidden edit has no name waiting. This also makes a repeated call harmless, for instance
    // one caused by the focus leaving as the edit closes.
    if (!edit->isVisible()) return;
    const int row = GetItemIndexLayerList();
    TLayer* layer = RowLayer(row);
    if (!layer) return;
    QPlainTextEdit* memo = textEditOf(layer);
    const bool isText = dynamic_cast<TVeyLayerText*>(layer) || dynamic_cast<TVeyLayer3DText*>(layer) ||
                        dynamic_cast<TVeyLayerAnimText*>(layer);
    // Only layers without text drop the typed name when ApplyName is false; a text layer takes
    // over what was typed in either case.
    if (!ApplyName && !isText) return;
    QString name;
    int32_t icon = 0;
    GetLayerDisplayName(layer, name, icon);
    const QString typed = edit->text();
    // An unchanged name leaves no history record and does not mark the project as modified.
    if (typed == name) return;
    TFormEditor* f = FormEditor;
    if (f->HistoryManager) f->HistoryManager->AddRecord();
    if (isText) {
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            layer->UserName = typed;
        }
        // The text page writes the new text into the layer (and rebuilds its
        // texture) with the snapshot above as the only one.
        if (memo) {
            // The history is locked while the text page's handlers run, so they add no record of
            // their own. Exceptions are swallowed below so that Unlock is reached and the history
            // does not stay locked.
            if (f->HistoryManager) f->HistoryManager->Lock();
            try {
                memo->setPlainText(typed);
                if (dynamic_cast<TVeyLayerText*>(layer))
                    f->KeyFrameArea.EditTextChange(edit);
                else if (dynamic_cast<TVeyLayer3DText*>(layer))
                    f->KeyFrameArea.Memo3dTextChange(edit);
                else if (FormAnimText)
                    FormAnimText->MemoAnimTextChange(edit);
            } catch (...) {
            }
            if (f->HistoryManager) f->HistoryManager->Unlock();
        }
    } else {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // A name of blanks only is stored as empty; any other name is kept exactly as typed, outer
        // spaces included.
        layer->UserName = typed.trimmed().isEmpty() ? QString() : typed;
    }
    f->IsModified = true;
    repaint();
}

// ---- list modes and the thumbnail thread ---------------------------------------------------

bool TActionsPageSlide::Thumbnails() const {
    // The mode is stored as the tag of the list widget: 1 stands for thumbnails. Whoever changes
    // the tag must call UpdatePreviewLayersState, which brings the heights, the button and the
    // thread in line.
    return FormEditor && TFormEditor::Tag(FormEditor->LayerListArea.ListBoxLayers) == 1;
}

void TActionsPageSlide::UpdatePreviewLayersState() {
    if (!FormEditor) return;
    // The old thread and the pending start go first in either mode, so two preview threads never
    // serve the list and the timer cannot act on a replaced one.
    stopPreviewThread();
    FormEditor->TimerPreviewLayers->stop();
    QListWidget* list = FormEditor->LayerListArea.ListBoxLayers;
    QPushButton* button = FormEditor->ButtonListLayersView;
    if (Thumbnails()) {
        list->setMinimumHeight(ThumbListHeight);
        FLayerIconColumnWidth = ThumbIconColumn;
        button->setText(CAPTION_PREVIEW_LAYERS_HIDE);
        // The button's tag is the opposite of the list's, 0 while thumbnails are shown and 1 in
        // the plain list.
        TFormEditor::SetTag(button, 0);
        PreviewLayersThread = std::make_unique<TPreviewLayersThread>(true);
        // The thread gets its window and list before the timer starts it, so it never runs without
        // them. Starting is left to OnTimerStartPreviewLayers.
        PreviewLayersThread->FormEditor.store(FormEditor);
        PreviewLayersThread->ListBoxLayers = list;
        FormEditor->TimerPreviewLayers->start();
    } else {
        list->setMinimumHeight(PlainListHeight);
        FLayerIconColumnWidth = PlainIconColumn;
        button->setText(CAPTION_PREVIEW_LAYERS_SHOW);
        TFormEditor::SetTag(button, 1);
    }
    // The rows take the mode's height.
    list->doItemsLayout();
    repaint();
}

void TActionsPageSlide::OnTimerStartPreviewLayers() {
    if (!FormEditor) return;
    // Stopped at the first tick, which makes the timer a single delay after a mode switch.
    FormEditor->TimerPreviewLayers->stop();
    try {
        // There is no thread in the plain mode, and one that has already started must not be
        // started again.
        if (PreviewLayersThread && !PreviewLayersThread->Started()) PreviewLayersThread->Start();
    } catch (...) {
    }
}

// ---- the window's side ---------------------------------------------------------------------

void TEditorLayerListArea::createLayerListArea() {
    // The controller comes first, because the delegate and the event filter installed below look
    // it up on every call.
    ActionsPageSlide.reset(new TActionsPageSlide(&W));
    ListBoxLayers->setItemDelegate(new TLayerListDelegate(&W, ListBoxLayers));
    // One size is used for all rows, which holds because the height depends on the mode and not on
    // the row.
    ListBoxLayers->setUniformItemSizes(true);
    // Without tracking, moves arrive only while a button is held, and the hand cursor and the
    // rename hint would not appear.
    ListBoxLayers->setMouseTracking(true);
    ListBoxLayers->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxLayers->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBoxLayers->setAccessibleName(QStringLiteral("Список слоев:"));
    // The title goes in at the list's own index and so lands directly before it. If the parent has
    // no box layout, the title is left out.
    if (auto* layout = qobject_cast<QBoxLayout*>(ListBoxLayers->parentWidget()->layout())) {
        auto* title = new QLabel(QStringLiteral("Список слоев:"), ListBoxLayers->parentWidget());
        title->setObjectName(QStringLiteral("LabelListLayers"));
        layout->insertWidget(layout->indexOf(ListBoxLayers), title);
    }
    auto* events = new TLayerListEvents(&W);
    // Remembered so that the controller's destructor can take the filter off both widgets again.
    ActionsPageSlide->ListEvents = events;
    // Paint and mouse events go to the viewport, key presses to the list itself, so the filter is
    // needed on both.
    ListBoxLayers->viewport()->installEventFilter(events);
    ListBoxLayers->installEventFilter(events);
    // The rename edit lies over the row it names, outside the page's layout.
    if (QLayout* layout = EditLayerName->parentWidget()->layout()) layout->removeWidget(EditLayerName);
    EditLayerName->hide();
    TFormEditor::SetTag(EditLayerName, -1);
    // A scroll of the list while renaming ends the rename with the name
    // applied (after the scroll, not inside it).
    connect(ListBoxLayers->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (EditLayerName->isVisible())
            QTimer::singleShot(0, this, [this] {
                // Everything is checked again, because the rename or the controller may have ended
                // before this delayed call runs. The row's present top is compared with the one
                // saved at opening, and a shift of one pixel is tolerated.
                if (ActionsPageSlide && EditLayerName->isVisible() &&
                    std::abs(ActionsPageSlide->RowRect(TFormEditor::Tag(EditLayerName)).top() -
                             ActionsPageSlide->LastEditLayerNameY) > 1)
                    HideEditLayerName(true);
            });
    });
    // Lets the key frame area ask for the selected row through a callback. It captures this area,
    // so it may be called only while the area exists.
    W.KeyFrameArea.LayerListRow = [this] { return GetItemIndexLayerList(); };
}

void TEditorLayerListArea::UpdatePreviewLayersState() {
    if (ActionsPageSlide) ActionsPageSlide->UpdatePreviewLayersState();
}

void TEditorLayerListArea::UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names) {
    UpdateLayerList(Rows, Names, QStringList());
}

void TEditorLayerListArea::UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList&,
                                           const QStringList& Tags) {
    // Counted even without a controller, so the number tells how often a refill was requested and
    // not how often rows were built.
    ++W.LayerListsFilled;
    if (ActionsPageSlide) ActionsPageSlide->UpdateLayerList(Rows, Tags);
}

void TEditorLayerListArea::SelectLayerInList(int32_t Position) {
    if (ActionsPageSlide) ActionsPageSlide->SelectLayerInList(Position);
}

int TEditorLayerListArea::GetItemIndexLayerList() const {
    return ActionsPageSlide ? ActionsPageSlide->GetItemIndexLayerList() : -1;
}

void TEditorLayerListArea::ShowEditLayerName() {
    if (ActionsPageSlide) ActionsPageSlide->ShowEditLayerName();
}

void TEditorLayerListArea::HideEditLayerName(bool ApplyName) {
    if (ActionsPageSlide) ActionsPageSlide->HideEditLayerName(ApplyName);
}

bool TEditorLayerListArea::OnDblCLickLayerList() {
    // Without a controller there is no eye to protect, so the answer is true.
    return !ActionsPageSlide || ActionsPageSlide->OnDblCLickLayerList();
}
