// The layer clipboard (copy, cut, paste, delete), one step forward in the
// draw order, and the small commands around the preview's tool bar: the
// add-layer and slide-effect menus, the layer list's view switch, the
// rename edit's keys and the show/hide animation buttons.
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "DlgShowHideLayers.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LayerMask.h"
#include "LayerOrder.h"
#include "LayerVideo.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyLayerSupport.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <mutex>

namespace {

// The context-1 sources of a layer's textures when it was copied: a layer
// kept on the clipboard outlives the editor run whose cache its ids name.
struct TClipboardSources {
    // The arrays go by the same index: 0 is the texture, 1 the mask, 2 the background.
    std::array<TID, 3> Ids;
    std::array<QString, 3> Paths;
};
// One set for the whole program, built at the first call and living until exit. Each copied layer
// overwrites it.
TClipboardSources& ClipboardSources() {
    static TClipboardSources sources;
    return sources;
}

// A layer that is not a TLayerImage yields three default ids, as it has no textures to name.
std::array<TID, 3> ContextOneIds(const TLayer* Layer) {
    std::array<TID, 3> ids;
    if (const auto* image = dynamic_cast<const TLayerImage*>(Layer)) {
        ids[0] = image->mTextureId[1];
        ids[1] = image->mMaskId[1];
        ids[2] = image->mBackgroundId[1];
    }
    return ids;
}

// An empty result stands for no cache, an invalid id or no known path. Callers treat these alike.
QString ContextOnePath(const TID& Id) {
    TTextureContainerGroup* cache = TextureContainerGroups[1];
    return cache && IsValidID(Id) ? cache->getPath(Id) : QString();
}

// Has to run at copy time, while the cache still knows the ids; the paths cannot be asked for
// later once that cache is gone.
void RememberSources(const TLayer* Layer) {
    TClipboardSources& sources = ClipboardSources();
    sources.Ids = ContextOneIds(Layer);
    for (size_t i = 0; i < sources.Ids.size(); ++i)
        sources.Paths[i] = ContextOnePath(sources.Ids[i]);
}

// Whether context 1's cache still holds every source the clipboard layer
// was copied with, under the same ids.
bool SourcesStillHeld() {
    const TClipboardSources& sources = ClipboardSources();
    // Slots without a path are skipped, so a picture without a mask is judged by its texture
    // alone. Comparing the path, not just the id, also catches an id that now names another file.
    // If the cache is gone, a remembered path no longer matches and the answer is false.
    for (size_t i = 0; i < sources.Ids.size(); ++i)
        if (!sources.Paths[i].isEmpty() && ContextOnePath(sources.Ids[i]) != sources.Paths[i]) return false;
    return true;
}

// Registers a pasted layer's pictures again from its own description.
void ReloadSources(TLayer* Layer, TSlideContainer* Scene) {
    // The first matching branch wins, so the general TLayerImage stands last. Placed earlier, it
    // would catch kinds derived from it before their own UpdateTexture could run.
    if (auto* l = dynamic_cast<TVeyLayerImage*>(Layer))
        l->UpdateTexture(Scene, true, false);
    else if (auto* l = dynamic_cast<TVeyLayerMask*>(Layer))
        l->UpdateTexture(Scene, true, false);
    else if (auto* l = dynamic_cast<TVeyLayerAnimPath*>(Layer))
        l->UpdateTexture(Scene, true, false);
    else if (auto* l = dynamic_cast<TVeyLayerText*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayer3DText*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayerAnimText*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayerShape*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayerRectangle*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayerTriangle*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayerEllipse*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TVeyLayerStar*>(Layer))
        l->UpdateTexture(Scene, false);
    else if (auto* l = dynamic_cast<TLayerImage*>(Layer)) {
        // Kinds without a description of their own reload the remembered file.
        const QString& path = ClipboardSources().Paths[0];
        // A video layer is not given the remembered file here; it only gets its geometry rebuilt.
        if (!path.isEmpty() && !dynamic_cast<TLayerVideo*>(Layer)) {
            // The copied id belongs to a cache that no longer holds the picture, so it is dropped
            // before the file is loaded again.
            l->mTextureId.invalidate();
            LoadLayerPicture(*l, path);
        }
        l->createGeometry(true);
    }
}

// Enter and Escape of the rename edit, its losing the focus, and a press
// anywhere else in the window: a click on a label, the page or the preview
// takes no focus, yet it leaves the name as the user sees it. (Watching the
// application, the press is seen before the list's own press selects
// another row, so the name goes to the row it was typed for.)
class TLayerNameKeys : public QObject {
public:
    // The edit is the parent, so the filter dies with it, and Qt then takes it off the application
    // by itself.
    TLayerNameKeys(TFormEditor* Editor, QLineEdit* Edit) : QObject(Edit), FEditor(Editor), FEdit(Edit) {
        qApp->installEventFilter(this);
    }

protected:
    // Watching the application, this sees the events of every widget, so it must pass on whatever
    // is not its own. Only a handled Enter or Escape is swallowed, which keeps the key from
    // reaching the edit or the window behind it.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FEdit) {
            if (Event->type() == QEvent::KeyPress &&
                FEditor->MouseArea.EditLayerNameKeyDown(static_cast<QKeyEvent*>(Event)->key()))
                return true;
            // A hidden edit has no rename to finish, so losing the focus counts only while it is
            // visible.
            if (Event->type() == QEvent::FocusOut && FEdit->isVisible())
                FEditor->MouseArea.EditLayerNameExit();
        } else if (Event->type() == QEvent::MouseButtonPress && FEdit->isVisible()) {
            auto* widget = qobject_cast<QWidget*>(Watched);
            // Only presses in the edit's own window end the rename; those on its child widgets do
            // not. The press itself is passed on and still reaches its target.
            if (widget && widget->window() == FEdit->window() && !FEdit->isAncestorOf(widget))
                FEditor->MouseArea.EditLayerNameExit();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TFormEditor* FEditor;
    QLineEdit* FEdit;
};

} // namespace

// Binds one handler to several controls by object name, looking for a button first and a menu
// action second. The handler receives the control that was used. A name found as neither is noted
// in UnboundNames and logged, and the others are still bound.
void TEditorMouseArea::ConnectByName(std::initializer_list<const char*> Names,
                                     const std::function<void(QObject*)>& Handler) {
    for (const char* name : Names) {
        const QString n = QLatin1String(name);
        if (auto* button = W.findChild<QAbstractButton*>(n))
            connect(button, &QAbstractButton::clicked, this, [Handler, button] { Handler(button); });
        else if (auto* action = W.findChild<QAction*>(n))
            connect(action, &QAction::triggered, this, [Handler, action] { Handler(action); });
        else {
            UnboundNames << n;
            qWarning("slide editor: no button or menu item named %s", name);
        }
    }
}

void TEditorMouseArea::createClipboardCommands() {
    // The preview's own menu: the layer commands of the tool bar, and the
    // add area's "Дублировать" after them.
    if (W.PopupMenuEdit) {
        static const char* const editItems[][2] = {
            {"ItemCopyLayer", "Копировать"},        {"ItemCutLayer", "Вырезать"},
            {"ItemPasteLayer", "Вставить"},         {"ItemDelLayer", "Удалить"},
            {"ItemMoveLayer1", "Переместить выше"}, {"ItemMoveLayer2", "Переместить ниже"},
        };
        for (const auto& item : editItems) {
            QAction* action = W.PopupMenuEdit->addAction(QString::fromUtf8(item[1]));
            action->setObjectName(QLatin1String(item[0]));
            // The separators go in front of these two, giving the groups copy and cut, paste and
            // delete, move up and move down.
            if (action->objectName() == QLatin1String("ItemPasteLayer") ||
                action->objectName() == QLatin1String("ItemMoveLayer1"))
                W.PopupMenuEdit->insertSeparator(action);
        }
        W.PopupMenuEdit->addSeparator();
        connect(W.PopupMenuEdit, &QMenu::aboutToShow, this, [this] { PopupMenuEditPopup(); });
        // The preview and the layer list offer it alike.
        for (QWidget* owner :
             {static_cast<QWidget*>(W.PanelPlayer), static_cast<QWidget*>(W.LayerListArea.ListBoxLayers)}) {
            if (!owner) continue;
            owner->setContextMenuPolicy(Qt::CustomContextMenu);
            // A list tells the point in its viewport's coordinates.
            auto* area = qobject_cast<QAbstractScrollArea*>(owner);
            QWidget* origin = area ? area->viewport() : owner;
            connect(owner, &QWidget::customContextMenuRequested, this, [this, origin](const QPoint& Pos) {
                // In preview-only mode the right click opens no menu, so the layer commands cannot
                // be reached through it.
                if (!W.OnlyPreviewMode) W.PopupMenuEdit->popup(origin->mapToGlobal(Pos));
            });
        }
    }
    // Has to follow the building of the menu above: the items are found by the object names they
    // were given there.
    ConnectByName({"ButtonCopy", "ItemCopyLayer"}, [this](QObject*) { ButtonCopyClick(); });
    ConnectByName({"ButtonCut", "ItemCutLayer"}, [this](QObject*) { ButtonCutClick(); });
    ConnectByName({"ButtonPaste", "ItemPasteLayer"}, [this](QObject*) { ButtonPasteClick(); });
    // These controls pass themselves as the sender, which makes ButtonDeleteClick ask before
    // deleting. Cut passes null and is not asked.
    ConnectByName({"ButtonDelete", "ItemDelLayer", "ButtonDeleteImage", "ButtonDeleteVideo", "sBitBtn13"},
                  [this](QObject* Sender) { ButtonDeleteClick(Sender); });
    ConnectByName({"ButtonMoveTop", "ItemMoveLayer1"}, [this](QObject*) { ButtonMoveTopClick(); });
    ConnectByName({"ItemMoveLayer2"}, [this](QObject*) { W.PagesArea.ButtonMoveBottomClick(); });
    ConnectByName({"ButtonAddLayer"}, [this](QObject*) { ButtonAddLayerClick(); });
    ConnectByName({"ButtonSnowMode"}, [this](QObject*) { ButtonSnowModeClick(); });
    ConnectByName({"ButtonListLayersView"}, [this](QObject*) { ButtonListLayersViewClick(); });
    ConnectByName({"ButtonLayerShowParams"}, [this](QObject*) { ButtonLayerShowParamsClick(); });
    ConnectByName({"ButtonLayerHideParams"}, [this](QObject*) { ButtonLayerHideParamsClick(); });
    if (W.LayerListArea.EditLayerName) new TLayerNameKeys(&W, W.LayerListArea.EditLayerName);
}

void TEditorMouseArea::PopupMenuEditPopup() {
    // Runs just before the menu shows, so the states are refreshed for the layer selected at that
    // moment.
    W.KeyFrameArea.UpdateButtonsState();
}

void TEditorMouseArea::ButtonCopyClick() {
    W.PauseAudioPreview();
    if (!SlideContainer) return;
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    // The old content goes first, so copying with no layer selected empties the clipboard.
    LayerClipboard.reset();
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer) return;
    // The clipboard owns a separate layer of the same kind. That is why it can still be pasted
    // after the original is deleted, as Cut does at once.
    LayerClipboard = layer->Allocate();
    LayerClipboard->Copy(*layer, true);
    RememberSources(layer);
}

void TEditorMouseArea::ButtonCutClick() {
    W.PauseAudioPreview();
    // The copy has to come first, since deleting releases the layer's textures and removes it from
    // the slide.
    ButtonCopyClick();
    ButtonDeleteClick(nullptr);
    W.IsModified = true;
}

void TEditorMouseArea::ButtonPasteClick() {
    W.PauseAudioPreview();
    TSlide* slide = W.GetCurrentSlide();
    if (!LayerClipboard || !slide || !SlideContainer) return;
    if (dynamic_cast<TLayerVideo*>(LayerClipboard.get())) {
        const bool video = dynamic_cast<TVeyLayerVideo*>(LayerClipboard.get()) ||
                           dynamic_cast<TVeyLayerVideoMask*>(LayerClipboard.get());
        const bool gif = dynamic_cast<TVeyLayerGIF*>(LayerClipboard.get()) != nullptr;
        // Asked before the undo record is added, so a refused paste leaves no trace in the
        // history.
        if (!W.PagesArea.CheckCountVideoLayers(video, gif)) return;
    }
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (W.HistoryManager) W.HistoryManager->AddRecord();
        // Decides below whether the copied texture ids can be used as they are or the pictures
        // must be loaded again.
        const bool held = SourcesStillHeld();
        std::unique_ptr<TLayer> made = LayerClipboard->Allocate();
        TLayer* layer = made.get();
        slide->Add(std::move(made));
        // Copy brings the clipboard layer's ID along, so the one the layer has after joining the
        // slide is saved and put back. If the new layer has 7 and the clipboard's 3, it reads 3
        // after Copy and 7 again after the next line.
        const int32_t id = layer->ID;
        layer->Copy(*LayerClipboard, true);
        layer->ID = id;
        // Masks refer to layers by unique id, so the pasted layer needs one of its own, or it
        // would share the original's place in a mask.
        layer->RandomUniqueId();
        // A pasted mask starts with an empty list and does not claim the layers that the original
        // covers.
        if (auto* mask = dynamic_cast<TLayerIdList*>(layer)) mask->ClearIds();

        auto* photo = IsImageLayer(layer) ? static_cast<TVeyLayerImage*>(layer) : nullptr;
        // A cropped picture whose crop file is gone from disk needs that file made again before
        // its texture, whether or not the cache still holds the old sources.
        if (photo && photo->EffectsAndCropData->IsActive() &&
            !photo->EffectsAndCropData->CropFileName.isEmpty() &&
            !QFileInfo::exists(photo->EffectsAndCropData->CropFileName)) {
            photo->EffectsAndCropData->UpdateCropFileName();
            photo->UpdateTexture(SlideContainer.get(), true, false);
        } else if (!held) {
            ReloadSources(layer, SlideContainer.get());
        } else {
            // The cache still holds the pictures, so the copied ids stay in use and only the
            // geometry is built.
            layer->createGeometry(true);
        }
        // Together with the raise of the clipboard's level below, this sets each paste one above
        // the one before: copied at level 5, the first starts at 6 and the second at 7.
        layer->renderLevel = LayerClipboard->renderLevel + 1;
        BringLayerToFront(layer, slide);
        // The index is taken after BringLayerToFront, which may change the layer's place in the
        // slide.
        SlideContainer->setSelectedLayer(slide->IndexOf(layer));
        LayerClipboard->renderLevel += 1;
    }
    W.update();
    W.mSelectedUpdate = 1;
    W.IsModified = true;
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

void TEditorMouseArea::ButtonDeleteClick(QObject* Sender) {
    W.PauseAudioPreview();
    // Deleting in the middle of a drag first ends it as a release at the pointer's present
    // position, so the container is not left dragging a layer that is gone. The real release later
    // finds no press noted and forwards nothing.
    if (!W.IsPlaying() && mWasMouseDown)
        PanelPlayerMouseUp(Qt::LeftButton, W.PanelPlayer->mapFromGlobal(QCursor::pos()));
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer || !SlideContainer) return;
    // A null sender means no question. The layer named snow has a question text of its own.
    if (Sender) {
        const QString question =
            layer->name == QLatin1String("snow") ? MSG_QUE_DELETE_SNOW : MSG_QUE_DELETE_LAYER;
        if (W.MessageBox(question, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    }
    // Taken after the answer and before the change: No leaves no undo step, and Yes can be undone.
    if (W.HistoryManager) W.HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // The layer may have left the slide while the question was open.
        if (slide->GetCurrentLayer() == layer) {
            layer->Release(0);
            layer->Release(1);
            // Must happen while the layer still exists, as its unique id is needed. Otherwise the
            // mask would go on listing a layer that is no longer there.
            if (TLayer* mask = FindMaskOfLayer(slide, layer)) mask->eraseLayer(layer->mUniqueId);
            SlideContainer->DeleteSelectedLayer();
        }
    }
    W.mSelectedUpdate = 1;
    W.TimerOpenGLTimer();
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
    W.IsModified = true;
}

void TEditorMouseArea::ButtonMoveTopClick() {
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer || !SlideContainer) return;
    if (W.HistoryManager) W.HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        MoveLayerForward(layer, slide);
        // Moving the layer can change its index, and the selection goes by index. Looking it up
        // again keeps the same layer selected, not the neighbour that took its place.
        SlideContainer->setSelectedLayer(slide->IndexOf(layer));
    }
    W.mSelectedUpdate = 1;
    W.IsModified = true;
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

void TEditorMouseArea::ButtonAddLayerClick() {
    W.PausePlaying();
    // The menu opens at the button's lower left corner; popup() returns at once without waiting
    // for a choice.
    if (W.PopupMenuLayers && W.ButtonAddLayer)
        W.PopupMenuLayers->popup(W.ButtonAddLayer->mapToGlobal(W.ButtonAddLayer->rect().bottomLeft()));
}

void TEditorMouseArea::ButtonSnowModeClick() {
    // A menu that is already open is left where it is.
    if (W.AddArea.PopupMenuEffects && W.ButtonSnowMode && !W.AddArea.PopupMenuEffects->isVisible())
        W.AddArea.PopupMenuEffects->popup(
            W.ButtonSnowMode->mapToGlobal(W.ButtonSnowMode->rect().bottomLeft()));
}

void TEditorMouseArea::ButtonListLayersViewClick() {
    // The list takes over the button's Tag before the update, so that the rows are refreshed with
    // the new value in place.
    TFormEditor::SetTag(W.LayerListArea.ListBoxLayers, TFormEditor::Tag(W.ButtonListLayersView));
    W.LayerListArea.UpdatePreviewLayersState();
}

// Leaving the edit keeps the typed name, just as Enter does. Only Escape discards it.
void TEditorMouseArea::EditLayerNameExit() {
    W.LayerListArea.HideEditLayerName(true);
}

// True tells the filter to swallow the key; other keys go on to the edit as normal typing.
bool TEditorMouseArea::EditLayerNameKeyDown(int Key) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        W.LayerListArea.HideEditLayerName(true);
        return true;
    }
    if (Key == Qt::Key_Escape) {
        W.LayerListArea.HideEditLayerName(false);
        return true;
    }
    return false;
}

void TEditorMouseArea::ButtonLayerShowParamsClick() {
    // Both animation buttons open the same dialog; true is for showing the layer, false for hiding
    // it.
    ShowLayerAnimationDialog(&W, true);
}

void TEditorMouseArea::ButtonLayerHideParamsClick() {
    ShowLayerAnimationDialog(&W, false);
}
