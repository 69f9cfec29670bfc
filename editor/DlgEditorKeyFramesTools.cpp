// The editor's tool state: which tool buttons and menu items may act, the
// page layout of camera mode, the adaptive captions of the top tool bar, the
// key-frame list of the Animation page and its hint panels.
#include "DlgEditor.h"
#include "DlgEditorKeyFramesUi.h"

#include "ActionsHistorySlide.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "ImageLists.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerBackground.h"
#include "Localization.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QAction>
#include <QCursor>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <mutex>

using namespace kfui;

namespace {

// Rows of the key-frame list: an icon, the row's text (its caption) and the
// time at the right.
class TKeyFrameRowDelegate : public QStyledItemDelegate {
public:
    // The form is the delegate's Qt parent as well as F, so it owns the delegate and F stays valid
    // for as long as rows are painted.
    TKeyFrameRowDelegate(TFormEditor* Form) : QStyledItemDelegate(Form), F(Form) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The width comes from the base class; the height is fixed at 24 pixels whatever the font.
        return QSize(QStyledItemDelegate::sizeHint(o, i).width(), 24);
    }
    // Each row carries the address of its key frame in Qt::UserRole, and the time is read from the
    // scene at every paint instead of being stored in the row. The check at the end closes an open
    // time edit through a queued call, because changing widgets in the middle of painting them
    // would disturb the paint under way.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        if (!i.isValid()) return;
        const bool selected = o.state & QStyle::State_Selected;
        p->save();
        p->fillRect(o.rect, selected ? QColor(0xE0, 0xE8, 0xF0) : o.palette.base().color());
        QRect r = o.rect.adjusted(0, 0, -4, 0);
        QFont font(QStringLiteral("Open Sans"));
        TSlide* slide = F->GetCurrentSlide();
        // A row without an address, or a form without a current slide, gets its picture and
        // caption but no time.
        if (slide && i.data(Qt::UserRole).value<quintptr>()) {
            const double length = slide->mTimeLength;
            double time = 0;
            {
                // The lock covers only the lookup. The time is copied out, and formatting and
                // drawing go on without holding up the scene.
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                if (TLayer* layer = SlideContainer->GetCurrentLayer()) {
                    const auto* k = reinterpret_cast<TKeyFrame*>(i.data(Qt::UserRole).value<quintptr>());
                    // The address may belong to a key frame that has since been removed, or to
                    // another layer. It is therefore looked up in the current layer's list before
                    // it is dereferenced; if it is not there, the row shows time 0.
                    if (layer->mKeyFrames.IndexOf(k) >= 0) time = k->time;
                }
            }
            // The key frame's time is a fraction of the slide: 0.25 in a slide of 8 s gives 2000
            // ms.
            const QString text = MsToTimeText(Round(time * length * 1000), true, length > 3600, true);
            font.setPointSize(8);
            p->setFont(font);
            p->setPen(selected ? QColor(0x44, 0x44, 0x44) : QColor(0x78, 0x78, 0x78));
            p->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        // The row's key-frame picture, left of its caption.
        DrawImageListPicture(*p, TImageList::AlphaImageList16x16, 24,
                             QRect(r.left() + 6, r.top(), 16, r.height()));
        font.setPointSize(10);
        p->setFont(font);
        p->setPen(Qt::black);
        p->drawText(QRect(r.left() + 28, r.top(), r.width() - 28, r.height() - 2),
                    Qt::AlignLeft | Qt::AlignVCenter, i.data(Qt::DisplayRole).toString());
        p->restore();
        // The list scrolled under an open time edit: the edit closes with its value.
        if (F->KeyFrameArea.EditKeyFrame && F->KeyFrameArea.LastEditKeyFrameTimeTop != -1 &&
            i.data(Qt::UserRole).value<quintptr>() == quintptr(F->KeyFrameArea.EditKeyFrame) &&
            o.rect.top() != F->KeyFrameArea.LastEditKeyFrameTimeTop)
            QMetaObject::invokeMethod(
                F, [f = F] { f->KeyFrameArea.HideEditKeyFrameTime(true); }, Qt::QueuedConnection);
    }

private:
    TFormEditor* F;
};

} // namespace

QString TEditorKeyFrameArea::KeyFrameCaption(int Number) {
    // A translation has to keep the %1 placeholder, or the number has nowhere to go.
    return LangText("VERSION235", "CAPTION_KEY_FRAME_NUMBER", "Ключевой кадр №%1").arg(Number);
}

namespace {

// A menu item that is not built in this mode is left out.
void enable(QAction* Item, bool On) {
    if (Item) Item->setEnabled(On);
}

} // namespace

// Wires up the list, its title, the hints and the bars. The widgets must exist before this runs,
// since they are dereferenced at once. The filters return false so that the widgets still get
// their events.
void TEditorKeyFrameArea::createToolStateEvents() {
    ListBoxKeyFrames->setItemDelegate(new TKeyFrameRowDelegate(&W));
    // Mouse events of an item view arrive at its viewport, so the filter sits there. It sees the
    // release before the list does; the queued call lets the list finish with it first, so that
    // ListBoxKeyFramesClick reads the settled current row.
    kfFilter(ListBoxKeyFrames->viewport(), [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) {
            QMetaObject::invokeMethod(
                this, [this] { ListBoxKeyFramesClick(ListBoxKeyFrames); }, Qt::QueuedConnection);
        }
        return false;
    });
    // The title's line folds and unfolds the list. A press on its label
    // reaches the line too (the label does not take it): one filter, or
    // the list would fold and unfold again at once.
    kfFilter(PanelTitleKeyFrame1, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress) LabelKeyFrames1MouseDown();
        return false;
    });
    connect(ButtonHintCameraClose, &QPushButton::clicked, this, [this] { ButtonHintCameraCloseClick(); });
    // Both hints share their handlers; the object passed on tells enter and leave which panel to
    // underline.
    for (QWidget* hint : {W.PanelMaskHint1, W.PanelMaskHint2})
        kfFilter(hint, [this](QObject* o, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) PanelMaskHint1Click();
            if (e->type() == QEvent::Enter) PanelMaskHint1MouseEnter(o);
            if (e->type() == QEvent::Leave) PanelMaskHint1MouseLeave(o);
            return false;
        });
    kfFilter(W.PanelPlayerTop, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize) PanelPlayerTopResize();
        return false;
    });
    kfFilter(W.PanelEditorBottom, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize) W.fitSlideIndex();
        return false;
    });
    // The signal comes for every page change, so the page is checked before the controls are
    // refreshed.
    connect(W.PageControl, &QTabWidget::currentChanged, this, [this] {
        if (W.PageControl->currentWidget() == W.PageAnimation) PageAnimationShow();
    });
}

// Works in two steps: the scene's state is gathered into plain flags under the lock, then the
// widgets are set from those flags after its release. The flags start as false, so without a slide
// or a current layer the commands that need one are turned off.
void TEditorKeyFrameArea::UpdateButtonsState() {
    TSlide* slide = W.GetCurrentSlide();
    // LayerListRow, when set, takes the place of the list's own current row. A row of -1 means
    // that nothing is selected.
    const int row = LayerListRow ? LayerListRow() : W.LayerListArea.ListBoxLayers->currentRow();
    bool camera = false, haveLayer = false, layerSlide = false, snow = false, keyFrame = false, canUp = false,
         canDown = false;
    if (slide && SlideContainer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        camera = slide->UseCamera;
        TLayer* L = SlideContainer->GetCurrentLayer();
        haveLayer = L != nullptr;
        if (L) {
            layerSlide = dynamic_cast<TLayerSlide*>(L) != nullptr;
            snow = dynamic_cast<TLayerSnow*>(L) != nullptr;
            keyFrame = L->mKeyFrames.GetCurrent() != nullptr;
            // Stays -1 when the slide does not hold the current layer, which turns off both moves.
            int index = -1;
            const int count = slide->Count();
            for (int i = 0; i < count; ++i)
                if (slide->GetItems(i) == L) index = i;
            // A TLayerRamka in the last place keeps that place, so a second position at the top is
            // closed. With five layers, index 3 may still move up when the last is of another
            // kind, but only indexes up to 2 may when it is a TLayerRamka.
            const int t = count > 0 && dynamic_cast<TLayerRamka*>(slide->GetItems(count - 1)) ? 2 : 1;
            canUp = index >= 0 && index < count - t;
            // The lowest places are closed in the same way. Normally index 2 is the first that may
            // move down; with a camera layer in the slide it is index 3.
            canDown = index > (slide->FoundCameraLayer() != -1 ? 2 : 1);
        }
    }
    W.ButtonAddLayer->setEnabled(!camera);
    W.ButtonSnowMode->setEnabled(!camera);
    const bool undo = W.HistoryManager && W.HistoryManager->UndoActive(),
               redo = W.HistoryManager && W.HistoryManager->RedoActive();
    W.ButtonUndo->setEnabled(undo);
    W.ItemUndo->setEnabled(undo);
    W.ButtonRedo->setEnabled(redo);
    enable(Groups.ItemRedo, redo);
    // Delete, copy, cut and double share this one condition. Unlike adding and pasting, they are
    // not turned off by camera mode.
    const bool del = row != -1 && !layerSlide;
    W.ButtonDelete->setEnabled(del);
    enable(Groups.ItemDelLayer, del);
    W.ButtonCopy->setEnabled(del);
    enable(Groups.ItemCopyLayer, del);
    enable(W.AddArea.ItemDoubleLayer, del);
    W.ButtonCut->setEnabled(del);
    enable(Groups.ItemCutLayer, del);
    const bool paste = LayerClipboard != nullptr && !camera;
    W.ButtonPaste->setEnabled(paste);
    enable(Groups.ItemPasteLayer, paste);
    // Alignment needs a current key frame to act on, and a TLayerSnow is refused even when it has
    // one.
    W.ButtonAlign->setEnabled(!camera && haveLayer && !snow && keyFrame);
    W.ButtonListLayersView->setEnabled(W.LayerListArea.ListBoxLayers->count() > 0);
    const bool up = !camera && haveLayer && canUp, down = !camera && haveLayer && canDown;
    ButtonMoveTop->setEnabled(up);
    enable(Groups.ItemMoveLayer1, up);
    ButtonMoveBottom->setEnabled(down);
    enable(Groups.ItemMoveLayer2, down);
    if (W.PagesArea.ItemImageLayerAsClipart) W.PagesArea.ItemImageLayerAsClipart->setVisible(false);
    if (slide && SlideContainer) {
        // Of three slides, the first can only go forward and the last only back.
        const int index = SlideContainer->IndexOf(slide), count = SlideContainer->Count();
        W.ButtonPreviousSlide->setEnabled(index > 0);
        W.ButtonNextSlide->setEnabled(index < count - 1);
    }
}

// KeepPage matters only on the way to layers mode; camera mode goes to the Animation page in
// either case.
void TEditorKeyFrameArea::UpdateCameraModeControls(bool KeepPage) {
    // The old value is put back at the end instead of false, so a call made while the flag is
    // already set does not clear it for the outer caller.
    const bool was = W.UpdatingCamera;
    W.UpdatingCamera = true;
    // Painting is held back until the whole layout has changed, which avoids flicker. Any return
    // added below must turn it on again, or the window stops redrawing.
    W.setUpdatesEnabled(false);
    TSlide* slide = W.GetCurrentSlide();
    const bool camera = slide && slide->UseCamera;
    auto tab = [this](QWidget* page, bool visible) {
        W.PageControl->setTabVisible(W.PageControl->indexOf(page), visible);
    };
    if (camera) {
        // The Animation tab is shown before the others are hidden, so the tab widget has a visible
        // page to fall back on throughout.
        tab(W.PageAnimation, true);
        tab(W.PageSlide, false);
        tab(W.PageLayer, false);
        tab(W.PageAudio, false);
        W.PageControl->setCurrentWidget(W.PageAnimation);
        W.PageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 150px; }"));
        PanelShowHideParams->setVisible(false);
        ScrollBoxKeyFrames->setVisible(false);
        PanelAnimType->setVisible(false);
        PanelKeyFramesCamera->setVisible(true);
        // Tag 1 is left by ButtonHintCameraCloseClick: a hint the user has closed stays closed the
        // next time camera mode is entered.
        PanelHintCamera->setVisible(TFormEditor::Tag(PanelHintCamera) != 1);
        TFormEditor::SetTag(W.ButtonCameraMode, 56);
        // The button names the mode it leads to, not the one that is active.
        W.ButtonCameraMode->setText(CAPTION_LAYERS_MODE);
        // The kept caption has to change along with the text. PanelPlayerTopResize, called at the
        // end, reads this property first and would otherwise put the old mode's caption back.
        W.ButtonCameraMode->setProperty("kfCaption", W.ButtonCameraMode->text());
        DressGlyph(*W.ButtonCameraMode, QStringLiteral("Tool.Layers"));
        W.PageControl->setTabText(W.PageControl->indexOf(W.PageAnimation), CAPTION_ANIMATION_CAMERA);
        LabelKeyFrames1->setText(CAPTION_ANIM_TITLE_CAMERA);
    } else {
        tab(W.PageSlide, true);
        tab(W.PageLayer, true);
        // The audio page stays hidden while a template is edited.
        tab(W.PageAudio, !W.IsEditTemplateMode);
        tab(W.PageAnimation, true);
        if (!KeepPage) W.PageControl->setCurrentWidget(W.PageSlide);
        // Each tab as wide as its caption needs: a fixed width cut the longer
        // translations ("Diapositive") and pushed the last tab out of the bar.
        W.PageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 40px; }"));
        if (auto* box = qobject_cast<QBoxLayout*>(W.PageAnimation->layout())) {
            // Both panels are taken out and put back in a fixed order: list, show/hide panel,
            // animation type. Each index is looked up after the removal, because removing a widget
            // shifts those behind it.
            box->removeWidget(PanelShowHideParams);
            box->insertWidget(box->indexOf(PanelListKeyFrames) + 1, PanelShowHideParams);
            box->removeWidget(PanelAnimType);
            box->insertWidget(box->indexOf(PanelShowHideParams) + 1, PanelAnimType);
        }
        PanelShowHideParams->setVisible(true);
        ScrollBoxKeyFrames->setVisible(true);
        PanelAnimType->setVisible(true);
        PanelKeyFramesCamera->setVisible(false);
        PanelHintCamera->setVisible(false);
        TFormEditor::SetTag(W.ButtonCameraMode, 29);
        W.ButtonCameraMode->setText(CAPTION_CAMERA_MODE);
        W.ButtonCameraMode->setProperty("kfCaption", W.ButtonCameraMode->text());
        DressGlyph(*W.ButtonCameraMode, QStringLiteral("Tool.Camera"));
        W.PageControl->setTabText(W.PageControl->indexOf(W.PageAnimation), CAPTION_ANIMATION_LAYERS);
        LabelKeyFrames1->setText(CAPTION_ANIM_TITLE_LAYERS);
    }
    // Runs while painting is still off, so the new caption and the button widths it needs appear
    // together with the new pages.
    PanelPlayerTopResize();
    W.setUpdatesEnabled(true);
    W.UpdatingCamera = was;
}

// Chooses between caption and bare icon for the buttons of the top bar by its width. Resizing the
// bar and switching the camera mode both lead here, so it has to give the same result however
// often it runs.
void TEditorKeyFrameArea::PanelPlayerTopResize() {
    const int w = W.PanelPlayerTop->width();
    // The full caption is kept aside while a button shows only its icon.
    auto adapt = [](QPushButton* b, bool wide, int width, int narrow = 40) {
        QString text = b->property("kfCaption").toString();
        // Only the first pass may take the caption from the button; later on the text can already
        // be empty because the button shows its icon alone.
        if (text.isEmpty()) text = b->text();
        b->setProperty("kfCaption", text);
        // The text is set before the width because sizeHint measures the text the button has at
        // that moment.
        b->setText(wide ? text : QString());
        // A longer translation widens its button rather than touch its edges.
        b->setFixedWidth(wide ? std::max(width, b->sizeHint().width()) : narrow);
        // In narrow form a tool tip is replaced only if it is empty or was put there by an earlier
        // pass, which kfHint records. A hint set elsewhere survives until the button becomes wide,
        // when the tool tip is cleared.
        if (wide || b->toolTip().isEmpty() || b->toolTip() == b->property("kfHint").toString()) {
            b->setToolTip(wide ? QString() : text);
            b->setProperty("kfHint", b->toolTip());
        }
    };
    // The captions give way one after another as the bar narrows. At a width of 800 only the
    // camera button is reduced to its icon, at 700 the snow button as well, and below 600 all
    // three are.
    adapt(W.ButtonCameraMode, w > 845, 174);
    adapt(W.ButtonSnowMode, w > 713, 152);
    adapt(W.ButtonAddLayer, w >= 600, 152);
    // The layer commands show their glyphs alone at every width, their
    // captions as hints; so do the bottom bar's slide steps and the frame
    // save, whose captions would not fit beside the save buttons.
    for (QPushButton* b : {W.ButtonLayerUp, W.ButtonLayerDown, W.ButtonPaste, W.ButtonCopy, W.ButtonCut,
                           W.ButtonDelete, W.ButtonAlign, W.ButtonUndo, W.ButtonRedo, W.ButtonPreviousSlide,
                           W.ButtonNextSlide, W.ButtonSaveFrame})
        adapt(b, false, 0, b->menu() ? 44 : 32);
    // The bar laid out with its new widths now, before the window is drawn
    // again: the buttons that widened would otherwise cover their
    // neighbours until the layout's turn in the event queue.
    W.PanelPlayerTop->layout()->activate();
    W.fitSlideIndex();
}

// Makes the clicked row the current key frame, moves the player to it, refreshes the controls and,
// for a click on the row's time, opens the time edit.
void TEditorKeyFrameArea::ListBoxKeyFramesClick(QObject* Sender) {
    const int row = ListBoxKeyFrames->currentRow();
    TLayer* layer = nullptr;
    // Key-frame times are not negative, so -1 marks that none was picked. The time is carried out
    // of the locked block, and the seek below runs after the lock has been released.
    double time = -1;
    if (SlideContainer && row >= 0) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = SlideContainer->GetCurrentLayer();
        // The row comes from the widget and the count from the scene; the check covers a list that
        // has not yet caught up with a removed key frame.
        if (layer && row < layer->mKeyFrames.Count()) {
            layer->mKeyFrames.SetCurrent(row);
            time = layer->mKeyFrames.GetItems(row)->time;
        }
    }
    // The kind pages refresh from the current key frame through the tick.
    if (time >= 0) {
        SeekToKeyFrameTime(time);
        W.mSelectedUpdate = 1;
    }
    KeyFrameToComponents();
    W.AddArea.LayerFramesToComponents();
    // An edit left open is closed before the code below may open one for the new row; in the other
    // order the new edit would be closed at once.
    HideEditKeyFrameTime(true);
    // The first key frame's time cannot be edited here, so row 0 never opens the edit. A call with
    // another Sender only selects.
    if (Sender == ListBoxKeyFrames && row > 0) {
        // The handler runs queued, after the release, so the cursor is read again and must still
        // be over the same row. Only the right 80 pixels count, where the time is drawn: in a
        // viewport 300 wide, x from 220 to 299.
        const QPoint p = ListBoxKeyFrames->viewport()->mapFromGlobal(QCursor::pos());
        const int right = ListBoxKeyFrames->viewport()->width();
        QListWidgetItem* item = ListBoxKeyFrames->itemAt(p);
        if (item && ListBoxKeyFrames->row(item) == row && item != ListBoxKeyFrames->item(0) &&
            p.x() >= right - 80 && p.x() < right)
            ShowEditKeyFrameTime();
    }
}

void TEditorKeyFrameArea::LabelKeyFrames1MouseDown() {
    // isHidden tells the panel's own state. isVisible would also be false while the page around it
    // is not shown, and folding would then go wrong.
    PanelListKeyFrames->setVisible(PanelListKeyFrames->isHidden());
    if (auto* box = qobject_cast<QBoxLayout*>(W.PageAnimation->layout())) {
        // Puts the list back directly below its title. removeWidget only takes it out of the
        // layout; its parent and visibility stay as they are.
        box->removeWidget(PanelListKeyFrames);
        box->insertWidget(box->indexOf(PanelTitleKeyFrame1) + 1, PanelListKeyFrames);
    }
}

void TEditorKeyFrameArea::PageAnimationShow() {
    KeyFrameToComponents();
}

void TEditorKeyFrameArea::ButtonHintCameraCloseClick() {
    // The tag outlives the hiding: UpdateCameraModeControls reads it, and without it the hint
    // would come back with the next switch to camera mode.
    TFormEditor::SetTag(PanelHintCamera, 1);
    PanelHintCamera->setVisible(false);
}

void TEditorKeyFrameArea::PanelMaskHint1Click() {
    // A click on either mask hint leads to the Layer page.
    W.PageControl->setCurrentWidget(W.PageLayer);
}

// Underlines the hint like a link while the mouse is over it. The font is copied, changed and set
// again because a widget's font cannot be changed in place; a Sender that is no widget is ignored.
void TEditorKeyFrameArea::PanelMaskHint1MouseEnter(QObject* Sender) {
    if (auto* w = qobject_cast<QWidget*>(Sender)) {
        QFont f = w->font();
        f.setUnderline(true);
        w->setFont(f);
    }
}

// Undoes only the underline and leaves the rest of the font as it is.
void TEditorKeyFrameArea::PanelMaskHint1MouseLeave(QObject* Sender) {
    if (auto* w = qobject_cast<QWidget*>(Sender)) {
        QFont f = w->font();
        f.setUnderline(false);
        w->setFont(f);
    }
}
