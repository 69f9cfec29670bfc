// The layer pages' deferred write-back and the editor's layer commands.
//
// A control's change only restarts its page's one-shot timer; when the user
// has stopped for the interval, the timer writes the whole page back under
// one undo snapshot and refills it, so a burst of typing or dragging makes
// one snapshot and one rebuild. The commands here replace a clipart picture,
// choose, clear, move and zoom a mask, move a layer back, pick a shape's
// picture fill, redo, and open the slide-time menu.
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "BackgroundData.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "HostWindowLink.h"
#include "KeyFrames.h"
#include "LayerOrder.h"
#include "LayerPageValues.h"
#include "PagesShapeFill.h"
#include "PanelEngine3D.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SpinEditValue.h"
#include "TextureContainerGroup.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <mutex>

namespace {

constexpr uint32_t kLinearMipmapLinear = 9987, kLinear = 9729, kUnsignedByte = 5121, kClamp = 10496,
                   kClampToEdge = 33071, kAlpha = 6406;

void usage(const TSlide* Slide, bool KeyFrames) {
    if (!ActionsTracking) return;
    if (KeyFrames)
        ActionsTracking->AddFeatureFromEditorSlide(Slide && Slide->UseCamera ? QStringLiteral("ChangeCamera")
                                                                             : QStringLiteral("ChangeKeyFrameAnimation"));
}

} // namespace

TSlideContainer* TFormEditor::Scene() const {
    return SlideContainer.get();
}

TLayer* TFormEditor::CurrentLayer() const {
    TSlideContainer* scene = Scene();
    if (!scene) return nullptr;
    std::lock_guard<TSceneLock> hold(scene->lock());
    return scene->getCurrentSlide() ? scene->GetCurrentLayer() : nullptr;
}

void TFormEditor::RestartTimer(QTimer* Timer) {
    Timer->stop();
    Timer->start();
}

// ---- deferred updates ----------------------------------------------------------------

namespace {
// One deferred update: stop, skip while the page fills or when the current
// layer is not the page's kind, snapshot, write, refill.
template <class W, class R>
void deferred(TFormEditor& F, QTimer* Timer, bool Guard, TLayerPage Page, W&& Write, R&& Refill) {
    Timer->stop();
    TLayer* layer = F.CurrentLayer();
    if (Guard || !layer || (Page != lpCount && LayerPageOf(layer) != Page)) return;
    F.HistoryManager->AddRecord();
    Write();
    Refill();
}
} // namespace

void TFormEditor::TimerUpdatePhotoTimer() {
    deferred(*this, TimerUpdatePhoto, UpdatingPhoto, lpPhoto, [this] { ComponentsToPhoto(); }, [this] { PhotoToComponents(); });
}

void TFormEditor::TimerUpdateClipartTimer() {
    deferred(*this, TimerUpdateClipart, UpdatingClipart, lpClipart, [this] { ComponentsToClipart(); },
             [this] { ClipartToComponents(); });
}

void TFormEditor::TimerUpdateRenderModeTimer() {
    deferred(*this, TimerUpdateRenderMode, UpdatingRenderMode, lpCount, [this] { ComponentsToRenderMode(); },
             [this] { RenderModeToComponents(); });
}

void TFormEditor::TimerUpdateTextTimer() {
    deferred(*this, TimerUpdateText, UpdatingText, lpText, [this] { ComponentsToText(); }, [this] { TextToComponents(); });
}

void TFormEditor::TimerUpdate3dTextTimer() {
    deferred(*this, TimerUpdate3dText, Updating3dText, lp3dText, [this] { ComponentsToText3D(); }, [] {});
}

void TFormEditor::TimerUpdateVideoTimer() {
    deferred(*this, TimerUpdateVideo, UpdatingVideo, lpVideo, [this] { ComponentsToVideo(); }, [this] { VideoToComponents(); });
}

// The Sounds and background pages write back through their own unit; until
// it exists these timers only stop.
void TFormEditor::TimerUpdateAudioTimer() {
    TimerUpdateAudio->stop();
}

void TFormEditor::TimerUpdateSlideBgTimer() {
    TimerUpdateSlideBg->stop();
}

void TFormEditor::TimerUpdateKeyFrameTimer() {
    TimerUpdateKeyFrame->stop();
    usage(GetCurrentSlide(), true);
    // The key-frame write takes its own snapshot.
    ComponentsToKeyFrame();
    KeyFrameToComponents();
}

void TFormEditor::TimerUpdateShapeTimer() {
    TimerUpdateShape->stop();
    if (UpdatingShape) return;
    TLayer* layer = CurrentLayer();
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        try {
            HistoryManager->AddRecord();
            if (dynamic_cast<TVeyLayerRectangle*>(layer)) {
                layer->radius3 = layerpage::RectangleRoundingFromPercent(GetSpinEditValue(EditShape1, 50));
            } else if (dynamic_cast<TVeyLayerStar*>(layer)) {
                layer->radius2 = layerpage::StarThicknessFromPercent(GetSpinEditValue(EditShape1, 50));
                layer->numPoints = GetSpinEditValue(EditShape2, 5);
            }
            layer->createGeometry(false);
        } catch (...) {
            IsModified = true;
            throw;
        }
    }
    IsModified = true;
}

void TFormEditor::TimerHelperTimer() {
    TimerHelper->stop();
    const bool apply = Tag(TimerHelper) == 1;
    SetTag(TimerHelper, 0);
    TSlide* slide = GetCurrentSlide();
    if (!apply || !slide) return;
    HistoryManager->AddRecord();
    Scene()->setTimeLength(EditDurationSlide->Value());
    slide->mAnimationLength = EditDurationTransition->Value();
    UpdateKeyFrameBrowser();
    mSelectedUpdate = 1;
    IsModified = true;
}

// ---- change handlers -----------------------------------------------------------------

void TFormEditor::CheckBoxRenderModePhotoClick(QObject* Sender) {
    auto* box = qobject_cast<QCheckBox*>(Sender);
    if (UpdatingRenderMode || !box) return;
    if (box->isChecked() && Tag(box) == 0) SetTag(box, 1);
    {
        // The photo page's box holds the state the write-back reads.
        const QSignalBlocker quiet(CheckBoxRenderModePhoto);
        SetTag(CheckBoxRenderModePhoto, Tag(box));
        CheckBoxRenderModePhoto->setChecked(box->isChecked());
    }
    RestartTimer(TimerUpdateRenderMode);
    IsModified = true;
}

void TFormEditor::CheckBoxReflectionClipartClick() {
    if (!UpdatingClipart) RestartTimer(TimerUpdateClipart);
}

void TFormEditor::CheckBoxReflectionPhotoClick() {
    if (!UpdatingPhoto) RestartTimer(TimerUpdatePhoto);
}

void TFormEditor::CheckBoxReflectionVideoClick(QObject* Sender) {
    if (UpdatingVideo) return;
    PausePlaying();
    RestartTimer(TimerUpdateVideo);
    if (Sender == EditVideoSpeed) FoundChangeVideoParams = true;
}

// ---- commands --------------------------------------------------------------------------

// Recording a slide sound needs the recording window, which this build does
// not have yet.
void TFormEditor::ButtonRecAudioClick() {}

void TFormEditor::ButtonRedoClick() {
    setUpdatesEnabled(false);
    try {
        HistoryManager->Redo();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    if (PanelPlayer) PanelPlayer->setFocus();
    if (Host) Host->FillVolumeMapAll();
}

namespace {
// Registers File with both texture caches as the layer's picture (Mask false)
// or mask, taking over the sizes of context 1, and releases what it held.
void replaceTexture(TLayerImage& Layer, const QString& File, bool Mask) {
    TContextTexture& slot = Mask ? Layer.mMaskId : Layer.mTextureId;
    for (int gpu : {1, 0}) {
        TTextureContainerGroup* group = TextureContainerGroups[size_t(gpu)];
        if (!group) continue;
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        const TID old = slot[gpu];
        const TID id = Mask ? group->loadTexture(File, kLinearMipmapLinear, kLinear, kClampToEdge, kUnsignedByte, false,
                                                 0, kAlpha, w, h, w2, h2)
                            : group->loadTexture(File, kLinearMipmapLinear, kLinear, kClamp, kUnsignedByte, false,
                                                 Layer.alias, TTextureContainerGroup::getFormat(old.group), w, h, w2, h2);
        slot[gpu] = id;
        if (gpu == 1) {
            if (Mask) {
                Layer.mMaskWidth = w, Layer.mMaskHeight = h, Layer.mMaskWidth2 = w2, Layer.mMaskHeight2 = h2;
            } else {
                Layer.mWidth = w, Layer.mHeight = h, Layer.mWidth2 = w2, Layer.mHeight2 = h2;
            }
        }
        if (IsValidID(old)) group->Release(old);
    }
}

// The category gallery (Category) or the plain one of Folder with Current
// preselected; true with the chosen file in Chosen.
bool pickFromGallery(QWidget* Owner, bool Category, const QString& Folder, const QString& Current, bool OpenFile,
                     QString& Chosen) {
    auto run = [&](auto Gallery) {
        Gallery->GalleryFolderName = Folder;
        Gallery->GalleryFile = Current;
        Gallery->ButtonOpenFile->setVisible(OpenFile);
        const int result = Gallery->ShowModal();
        Chosen = Gallery->GalleryFile;
        return result == 1 && !Chosen.isEmpty();
    };
    return Category ? run(std::make_unique<TFormGalleryCategory>(Owner)) : run(std::make_unique<TFormGallery>(Owner));
}

QString texturePath(const TID& Id) {
    return TextureContainerGroups[1] ? TextureContainerGroups[1]->getPath(Id) : QString();
}
} // namespace

namespace {
// Offers the gallery of Folder on the layer's picture (Mask false) or mask;
// a file other than the current one, compared without letter case, replaces
// it under one snapshot. Whether it was replaced.
bool replaceFromGallery(TFormEditor& F, TLayerImage* Layer, bool Category, const QString& Folder, bool Mask) {
    if (!Layer) return false;
    const QString current = texturePath(Mask ? Layer->mMaskId[1] : Layer->mTextureId[1]);
    QString chosen;
    if (!pickFromGallery(&F, Category, Folder, current, Mask, chosen) ||
        chosen.compare(current, Qt::CaseInsensitive) == 0)
        return false;
    std::lock_guard<TSceneLock> hold(F.Scene()->lock());
    F.HistoryManager->AddRecord();
    replaceTexture(*Layer, chosen, Mask);
    Layer->createGeometry(false);
    return true;
}
} // namespace

void TFormEditor::ButtonReplaceClipartClick() {
    if (!replaceFromGallery(*this, dynamic_cast<TVeyLayerClipart*>(CurrentLayer()), true, QStringLiteral("Clipart"), false))
        return;
    IsModified = true;
    mSelectedUpdate = 1;
}

void TFormEditor::ButtonMaskPhoto1Click() {
    if (!replaceFromGallery(*this, dynamic_cast<TLayerImage*>(CurrentLayer()), false, QStringLiteral("Masks"), true))
        return;
    mSelectedUpdate = 1;
    IsModified = true;
}

void TFormEditor::ButtonMaskClearPhoto1Click() {
    auto* layer = dynamic_cast<TLayerImage*>(CurrentLayer());
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        HistoryManager->AddRecord();
        for (int gpu : {0, 1})
            if (TextureContainerGroups[size_t(gpu)] && IsValidID(layer->mMaskId[gpu]))
                TextureContainerGroups[size_t(gpu)]->Release(layer->mMaskId[gpu]);
        layer->mMaskId.invalidate();
        for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
            TKeyFrame* k = layer->mKeyFrames.GetItems(i);
            k->KeyFrameValue[KeyFrameValueMaskPosX] = 0.5;
            k->KeyFrameValue[KeyFrameValueMaskPosY] = 0.5;
        }
    }
    mSelectedUpdate = 1;
    IsModified = true;
}

void TFormEditor::ButtonMask1Click(QObject* Sender) {
    if (UpdatingKeyFrame || !Sender) return;
    TsQzSpinEdit* edit = Tag(Sender) <= 2 ? EditMaskY : EditMaskX;
    if (!edit) return;
    const int step = Tag(Sender) == 1 || Tag(Sender) == 4 ? -5 : 5;
    // The edit's own change handler writes the key frame.
    edit->Edit()->setText(QString::number(GetSpinEditValue(edit, 0) + step) + QStringLiteral("%"));
}

namespace {
// Multiplies both mask scales of the current key frame by Factor unless one
// is already at the limit (at least 80 growing, at most 0.05 shrinking).
bool zoomMask(TLayer* Layer, double Factor) {
    TKeyFrame* k = Layer->mKeyFrames.GetCurrent();
    if (!k) return false;
    double& sx = k->KeyFrameValue[KeyFrameValueMaskScaleX];
    double& sy = k->KeyFrameValue[KeyFrameValueMaskScaleY];
    const bool stop = Factor > 1 ? (sx >= 80 || sy >= 80) : (sx <= 0.05 || sy <= 0.05);
    if (!stop) {
        sx *= Factor;
        sy *= Factor;
    }
    return true;
}

void zoomMaskCommand(TFormEditor& F, double Factor) {
    auto* layer = dynamic_cast<TLayerImage*>(F.CurrentLayer());
    if (!layer || !layer->mKeyFrames.GetCurrent()) return;
    F.HistoryManager->AddRecord();
    usage(F.GetCurrentSlide(), true);
    {
        std::lock_guard<TSceneLock> hold(F.Scene()->lock());
        zoomMask(layer, Factor);
    }
    F.KeyFrameToComponents();
}
} // namespace

void TFormEditor::ButtonMaskZoom1Click() {
    zoomMaskCommand(*this, 1.08);
}

void TFormEditor::ButtonMaskZoom2Click() {
    zoomMaskCommand(*this, 1 / 1.08);
}

void TFormEditor::ButtonMoveBottomClick() {
    PauseAudioPreview();
    TSlide* slide = GetCurrentSlide();
    TLayer* layer = CurrentLayer();
    if (!slide || !layer) return;
    HistoryManager->AddRecord();
    MoveLayerBackward(layer, slide);
    IsModified = true;
}

namespace {
// Sets a shape's picture fill to File: a snapshot, the fill, the texture.
bool setShapePicture(TFormEditor& F, TLayer* Layer, const QString& File, bool MustExist) {
    TBackgroundData* fill = ShapeFillOf(Layer);
    if (!fill || File == fill->PhotoFile || (MustExist && !QFileInfo(File).isFile())) return false;
    F.HistoryManager->AddRecord();
    fill->BackgroundType = btPhoto;
    fill->PhotoFile = File;
    RebuildShapeTexture(Layer);
    return true;
}
} // namespace

void TFormEditor::ButtonShapeBgFromFileClick(QObject* Sender) {
    if (UpdatingShape) return;
    TLayer* layer = CurrentLayer();
    if (!layer) return;
    const QString file = PictureFileDialog ? PictureFileDialog()
                                           : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                          QStringLiteral("Изображения (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    if (!file.isEmpty()) {
        if (setShapePicture(*this, layer, file, true)) {
            ShapeToComponents();
            IsModified = true;
            return;
        }
    } else if (Sender != RadioButtonShapeBg4) {
        return;
    }
    ShapeToComponents();
    if (PanelPlayer) PanelPlayer->setFocus();
}

void TFormEditor::ButtonShapeBgGalleryClick(QObject* Sender) {
    if (UpdatingShape) return;
    TLayer* layer = CurrentLayer();
    TBackgroundData* fill = ShapeFillOf(layer);
    if (!fill) return;
    const QString current = fill->PhotoFile;
    QString chosen;
    if (pickFromGallery(this, true, QStringLiteral("Images\\Background"), current, true, chosen) &&
        setShapePicture(*this, layer, chosen, false)) {
        ShapeToComponents();
        IsModified = true;
    } else if (Sender == RadioButtonShapeBg4) {
        ShapeToComponents();
        if (PanelPlayer) PanelPlayer->setFocus();
    }
}

void TFormEditor::ButtonAddSlideTimeClick() {
    PopupMenuSlideTime->popup(ButtonAddSlideTime->mapToGlobal(ButtonAddSlideTime->rect().bottomLeft()));
}
