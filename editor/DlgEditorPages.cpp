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
#include "BassPlayer.h"
#include "DlgAudioRecord.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "FrameWavePaintData.h"
#include "HostWindowLink.h"
#include "KeyFrames.h"
#include "LayerOrder.h"
#include "LayerPageValues.h"
#include "PagesShapeFill.h"
#include "PanelEngine3D.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SpinEditValue.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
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
        ActionsTracking->AddFeatureFromEditorSlide(Slide && Slide->UseCamera
                                                       ? QStringLiteral("ChangeCamera")
                                                       : QStringLiteral("ChangeKeyFrameAnimation"));
}

} // namespace

TSlideContainer* TEditorPagesArea::Scene() const {
    return SlideContainer.get();
}

TLayer* TEditorPagesArea::CurrentLayer() const {
    TSlideContainer* scene = Scene();
    if (!scene) return nullptr;
    std::lock_guard<TSceneLock> hold(scene->lock());
    return scene->getCurrentSlide() ? scene->GetCurrentLayer() : nullptr;
}

void TEditorPagesArea::RestartTimer(QTimer* Timer) {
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
    TLayer* layer = F.PagesArea.CurrentLayer();
    if (Guard || !layer || (Page != lpCount && LayerPageOf(layer) != Page)) return;
    F.HistoryManager->AddRecord();
    Write();
    Refill();
}
} // namespace

void TEditorPagesArea::TimerUpdatePhotoTimer() {
    deferred(
        W, W.TimerUpdatePhoto, W.UpdatingPhoto, lpPhoto, [this] { ComponentsToPhoto(); },
        [this] { PhotoToComponents(); });
}

void TEditorPagesArea::TimerUpdateClipartTimer() {
    deferred(
        W, W.TimerUpdateClipart, W.UpdatingClipart, lpClipart, [this] { ComponentsToClipart(); },
        [this] { ClipartToComponents(); });
}

void TEditorPagesArea::TimerUpdateRenderModeTimer() {
    deferred(
        W, W.TimerUpdateRenderMode, W.UpdatingRenderMode, lpCount, [this] { ComponentsToRenderMode(); },
        [this] { RenderModeToComponents(); });
}

void TEditorPagesArea::TimerUpdateTextTimer() {
    deferred(
        W, W.TimerUpdateText, W.UpdatingText, lpText, [this] { ComponentsToText(); },
        [this] { TextToComponents(); });
}

void TEditorPagesArea::TimerUpdate3dTextTimer() {
    deferred(
        W, W.TimerUpdate3dText, W.Updating3dText, lp3dText, [this] { ComponentsToText3D(); }, [] {});
}

void TEditorPagesArea::TimerUpdateVideoTimer() {
    deferred(
        W, W.TimerUpdateVideo, W.UpdatingVideo, lpVideo, [this] { ComponentsToVideo(); },
        [this] { VideoToComponents(); });
}

// The Sounds page's volumes and mutes, and the background's texture size:
// one snapshot a burst, written by the window's own write-back.
void TEditorPagesArea::TimerUpdateAudioTimer() {
    W.TimerUpdateAudio->stop();
    // Tag 1: a mute button ran it, whose group's bar shows the muted state,
    // not a volume.
    const bool onlyMute = TFormEditor::Tag(W.TimerUpdateAudio) == 1;
    TFormEditor::SetTag(W.TimerUpdateAudio, 0);
    if (W.UpdatingAudio || !W.GetCurrentSlide()) return;
    W.HistoryManager->AddRecord();
    W.ComponentsToAudio(onlyMute);
    W.IsModified = true;
    if (W.Host) W.Host->FillVolumeMapAll();
    RefreshEditorWavePaint(&W);
    W.AudioToComponents();
}

void TEditorPagesArea::TimerUpdateSlideBgTimer() {
    W.TimerUpdateSlideBg->stop();
    if (W.UpdatingBackground || !W.GetCurrentSlide()) return;
    W.HistoryManager->AddRecord();
    W.ComponentsToBackground();
    W.BackgroundToComponents();
}

void TEditorPagesArea::TimerUpdateKeyFrameTimer() {
    W.TimerUpdateKeyFrame->stop();
    usage(W.GetCurrentSlide(), true);
    // The key-frame write takes its own snapshot.
    W.KeyFrameArea.ComponentsToKeyFrame();
    W.KeyFrameArea.KeyFrameToComponents();
}

void TEditorPagesArea::TimerUpdateShapeTimer() {
    W.TimerUpdateShape->stop();
    if (W.UpdatingShape) return;
    TLayer* layer = CurrentLayer();
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        try {
            W.HistoryManager->AddRecord();
            if (dynamic_cast<TVeyLayerRectangle*>(layer)) {
                layer->radius3 = layerpage::RectangleRoundingFromPercent(GetSpinEditValue(EditShape1, 50));
            } else if (dynamic_cast<TVeyLayerStar*>(layer)) {
                layer->radius2 = layerpage::StarThicknessFromPercent(GetSpinEditValue(EditShape1, 50));
                layer->numPoints = GetSpinEditValue(EditShape2, 5);
            }
            layer->createGeometry(false);
        } catch (...) {
            W.IsModified = true;
            throw;
        }
    }
    W.IsModified = true;
}

void TEditorPagesArea::TimerHelperTimer() {
    W.TimerHelper->stop();
    const bool apply = TFormEditor::Tag(W.TimerHelper) == 1;
    TFormEditor::SetTag(W.TimerHelper, 0);
    TSlide* slide = W.GetCurrentSlide();
    if (!apply || !slide) return;
    W.HistoryManager->AddRecord();
    Scene()->setTimeLength(W.EditDurationSlide->Value());
    slide->mAnimationLength = W.EditDurationTransition->Value();
    W.KeyFrameArea.UpdateKeyFrameBrowser();
    RefreshEditorWavePaint(&W);
    W.mSelectedUpdate = 1;
    W.IsModified = true;
}

// ---- change handlers -----------------------------------------------------------------

void TEditorPagesArea::CheckBoxRenderModePhotoClick(QObject* Sender) {
    auto* box = qobject_cast<QCheckBox*>(Sender);
    if (W.UpdatingRenderMode || !box) return;
    if (box->isChecked() && TFormEditor::Tag(box) == 0) TFormEditor::SetTag(box, 1);
    {
        // The photo page's box holds the state the write-back reads.
        const QSignalBlocker quiet(CheckBoxRenderModePhoto);
        TFormEditor::SetTag(CheckBoxRenderModePhoto, TFormEditor::Tag(box));
        CheckBoxRenderModePhoto->setChecked(box->isChecked());
    }
    RestartTimer(W.TimerUpdateRenderMode);
    W.IsModified = true;
}

void TEditorPagesArea::CheckBoxReflectionClipartClick() {
    if (!W.UpdatingClipart) RestartTimer(W.TimerUpdateClipart);
}

void TEditorPagesArea::CheckBoxReflectionPhotoClick() {
    if (!W.UpdatingPhoto) RestartTimer(W.TimerUpdatePhoto);
}

void TEditorPagesArea::CheckBoxReflectionVideoClick(QObject* Sender) {
    if (W.UpdatingVideo) return;
    W.PausePlaying();
    RestartTimer(W.TimerUpdateVideo);
    if (Sender == EditVideoSpeed) W.FoundChangeVideoParams = true;
}

// ---- commands --------------------------------------------------------------------------

// A slide's own sound from the microphone: the recording window on the
// host's single-track player; a kept recording becomes the slide's track,
// cut to its whole length, as one undo step.
void TEditorPagesArea::ButtonRecAudioClick() {
    W.PausePlaying();
    TFormEditor::SetTag(W.ButtonSetVolume, 1);
    TFormAudioRecord dialog(&W);
    dialog.SetBassPlayer(W.Host ? W.Host->BassPlayerSimple() : nullptr);
    const int result = RecordDialog ? RecordDialog(dialog) : dialog.exec();
    if (result != 1) return;
    if (ActionsTracking) ActionsTracking->AddFeatureFromEditorSlide(QStringLiteral("ChangeAudio"));
    // The music controller's player measures it (the single-track one without it).
    TBassPlayer* player = nullptr;
    if (W.Host) player = W.Host->MusicPlayer() ? W.Host->MusicPlayer() : W.Host->BassPlayerSimple();
    int64_t length = 0;
    if (player) {
        try {
            player->ClearParams();
            player->SetFileName(dialog.RecordFileName);
            if (player->Open()) length = player->Length();
        } catch (const std::exception&) {
        }
    }
    TSlide* slide = W.GetCurrentSlide();
    if (slide && length > 0) {
        W.HistoryManager->AddRecord();
        {
            std::lock_guard<TSceneLock> hold(Scene()->lock());
            if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
            auto& track = slide->AudioParams->SlideTrack;
            if (!track) track = std::make_unique<TMusicTrack>(nullptr);
            track->FileName = dialog.RecordFileName;
            track->Duration = length;
            track->CutBegin = 0;
            track->CutEnd = length;
        }
        W.IsModified = true;
        if (W.Host) W.Host->FillVolumeMapAll();
        RefreshEditorWavePaint(&W);
    }
    W.AudioToComponents();
    if (player) {
        try {
            player->Close();
        } catch (const std::exception&) {
        }
    }
}

void TEditorPagesArea::ButtonRedoClick() {
    W.setUpdatesEnabled(false);
    try {
        W.HistoryManager->Redo();
    } catch (...) {
        W.setUpdatesEnabled(true);
        throw;
    }
    W.setUpdatesEnabled(true);
    if (W.PanelPlayer) W.PanelPlayer->setFocus();
    if (W.Host) W.Host->FillVolumeMapAll();
    RefreshEditorWavePaint(&W);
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
        const TID id = Mask ? group->loadTexture(File, kLinearMipmapLinear, kLinear, kClampToEdge,
                                                 kUnsignedByte, false, 0, kAlpha, w, h, w2, h2)
                            : group->loadTexture(File, kLinearMipmapLinear, kLinear, kClamp, kUnsignedByte,
                                                 false, Layer.alias,
                                                 TTextureContainerGroup::getFormat(old.group), w, h, w2, h2);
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
bool pickFromGallery(QWidget* Owner, bool Category, const QString& Folder, const QString& Current,
                     bool OpenFile, QString& Chosen) {
    auto run = [&](auto Gallery) {
        Gallery->GalleryFolderName = Folder;
        Gallery->GalleryFile = Current;
        Gallery->ButtonOpenFile->setVisible(OpenFile);
        const int result = Gallery->ShowModal();
        Chosen = Gallery->GalleryFile;
        return result == 1 && !Chosen.isEmpty();
    };
    return Category ? run(std::make_unique<TFormGalleryCategory>(Owner))
                    : run(std::make_unique<TFormGallery>(Owner));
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
    std::lock_guard<TSceneLock> hold(F.PagesArea.Scene()->lock());
    F.HistoryManager->AddRecord();
    replaceTexture(*Layer, chosen, Mask);
    Layer->createGeometry(false);
    return true;
}
} // namespace

void TEditorPagesArea::ButtonReplaceClipartClick() {
    if (!replaceFromGallery(W, dynamic_cast<TVeyLayerClipart*>(CurrentLayer()), true,
                            QStringLiteral("Clipart"), false))
        return;
    W.IsModified = true;
    W.mSelectedUpdate = 1;
}

void TEditorPagesArea::ButtonMaskPhoto1Click() {
    if (!replaceFromGallery(W, dynamic_cast<TLayerImage*>(CurrentLayer()), false, QStringLiteral("Masks"),
                            true))
        return;
    W.mSelectedUpdate = 1;
    W.IsModified = true;
}

void TEditorPagesArea::ButtonMaskClearPhoto1Click() {
    auto* layer = dynamic_cast<TLayerImage*>(CurrentLayer());
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        W.HistoryManager->AddRecord();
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
    W.mSelectedUpdate = 1;
    W.IsModified = true;
}

void TEditorPagesArea::ButtonMask1Click(QObject* Sender) {
    if (W.UpdatingKeyFrame || !Sender) return;
    TsQzSpinEdit* edit = TFormEditor::Tag(Sender) <= 2 ? W.KeyFrameArea.EditMaskY : W.KeyFrameArea.EditMaskX;
    if (!edit) return;
    const int step = TFormEditor::Tag(Sender) == 1 || TFormEditor::Tag(Sender) == 4 ? -5 : 5;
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
    auto* layer = dynamic_cast<TLayerImage*>(F.PagesArea.CurrentLayer());
    if (!layer || !layer->mKeyFrames.GetCurrent()) return;
    F.HistoryManager->AddRecord();
    usage(F.GetCurrentSlide(), true);
    {
        std::lock_guard<TSceneLock> hold(F.PagesArea.Scene()->lock());
        zoomMask(layer, Factor);
    }
    F.KeyFrameArea.KeyFrameToComponents();
}
} // namespace

void TEditorPagesArea::ButtonMaskZoom1Click() {
    zoomMaskCommand(W, 1.08);
}

void TEditorPagesArea::ButtonMaskZoom2Click() {
    zoomMaskCommand(W, 1 / 1.08);
}

void TEditorPagesArea::ButtonMoveBottomClick() {
    W.PauseAudioPreview();
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = CurrentLayer();
    if (!slide || !layer) return;
    W.HistoryManager->AddRecord();
    MoveLayerBackward(layer, slide);
    W.IsModified = true;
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

void TEditorPagesArea::ButtonShapeBgFromFileClick(QObject* Sender) {
    if (W.UpdatingShape) return;
    TLayer* layer = CurrentLayer();
    if (!layer) return;
    const QString file = PictureFileDialog
                             ? PictureFileDialog()
                             : QFileDialog::getOpenFileName(
                                   &W, QString(), QString(),
                                   QStringLiteral("Изображения (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    if (!file.isEmpty()) {
        if (setShapePicture(W, layer, file, true)) {
            ShapeToComponents();
            W.IsModified = true;
            return;
        }
    } else if (Sender != RadioButtonShapeBg4) {
        return;
    }
    ShapeToComponents();
    if (W.PanelPlayer) W.PanelPlayer->setFocus();
}

void TEditorPagesArea::ButtonShapeBgGalleryClick(QObject* Sender) {
    if (W.UpdatingShape) return;
    TLayer* layer = CurrentLayer();
    TBackgroundData* fill = ShapeFillOf(layer);
    if (!fill) return;
    const QString current = fill->PhotoFile;
    QString chosen;
    if (pickFromGallery(&W, true, QStringLiteral("Images\\Background"), current, true, chosen) &&
        setShapePicture(W, layer, chosen, false)) {
        ShapeToComponents();
        W.IsModified = true;
    } else if (Sender == RadioButtonShapeBg4) {
        ShapeToComponents();
        if (W.PanelPlayer) W.PanelPlayer->setFocus();
    }
}

void TEditorPagesArea::ButtonAddSlideTimeClick() {
    PopupMenuSlideTime->popup(W.ButtonAddSlideTime->mapToGlobal(W.ButtonAddSlideTime->rect().bottomLeft()));
}
