// The slide editor's synchronisation tick: it notices a new selection or a
// requested refresh, picks the page of the selected layer's kind, fills the
// thumbnails and the key-frame list, rebuilds the layer list after layers
// came or went, and moves the time labels and the position bar while the
// editor clock runs. Also the thumbnail loader and the two helper timers.
#include "DlgEditor.h"

#include "ActionsEditorPageSlide.h"
#include "ActionsPreviewLayers.h"

#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "KeyFrames.h"
#include "LayerCamera.h"
#include "LayerShapes.h"
#include "MaskData.h"
#include "MyTimer.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VideoThumbnail.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVariant>

#include <cmath>
#include <mutex>
#include <optional>

namespace {

// About a second of the full pace.
constexpr int kQuietTicksBeforeSleeping = 60;

// What the thumbnails of a kind show: the layer's picture, its mask, or
// nothing; the photo kind also keeps the other pages' thumbnails.
enum TThumbs { thNone, thClipart, thTextMask, thVideoMask, thPhoto };

struct TKindRow {
    TLayerPage Page;
    TThumbs Thumbs;
    int EasingBox; // 1 ComboBoxAnimation1, 6 ComboBoxAnimation6, 0 none
};

TKindRow kindOf(const TLayer* l) {
    // Tested in this order; the first match decides.
    if (dynamic_cast<const TVeyLayerClipart*>(l)) return {lpClipart, thClipart, 1};
    if (dynamic_cast<const TVeyLayerText*>(l)) return {lpText, thTextMask, 1};
    if (dynamic_cast<const TVeyLayer3DText*>(l)) return {lp3dText, thNone, 1};
    if (dynamic_cast<const TVeyLayerAnimText*>(l)) return {lpAnimText, thNone, 1};
    if (dynamic_cast<const TVeyLayerSlide*>(l)) return {lpLayerSlide, thNone, 1};
    if (dynamic_cast<const TLayerShape*>(l) || dynamic_cast<const TVeyLayerShape*>(l))
        return {lpShape, thNone, 1};
    if (dynamic_cast<const TLayerCamera*>(l)) return {lpEmptyLayer, thNone, 6};
    if (dynamic_cast<const TVeyLayerSnow*>(l)) return {lpSnow, thNone, 0};
    if (dynamic_cast<const TVeyLayerParticles*>(l)) return {lpParticles, thNone, 0};
    if (dynamic_cast<const TVeyLayerVideo*>(l)) return {lpVideo, thVideoMask, 1};
    if (dynamic_cast<const TVeyLayerSunlight*>(l)) return {lpLayerSunlight, thNone, 1};
    if (dynamic_cast<const TVeyLayerMask*>(l)) return {lpLayerMask, thNone, 1};
    if (dynamic_cast<const TVeyLayerVideoMask*>(l)) return {lpLayerVideoMask, thNone, 1};
    if (dynamic_cast<const TVeyLayerAnimatedImage*>(l)) return {lpLayerAnimPhoto, thNone, 1};
    if (dynamic_cast<const TVeyLayerAnimPath*>(l)) return {lpLayerAnimPath, thNone, 1};
    const bool photo = dynamic_cast<const TVeyLayerImage*>(l) || dynamic_cast<const TVeyLayerGIF*>(l);
    return {photo ? lpPhoto : lpEmptyLayer, thPhoto, 1};
}

// The easing box's row of an easing mode; -1 leaves the box as it is.
int easingItem(TRynEasingMode mode) {
    switch (mode) {
    case em_Linear:
        return 0;
    case em_SineInOut:
        return 1;
    case em_BounceOut:
        return 2;
    case em_BounceInOut:
        return 3;
    case em_CubicOut:
        return 4;
    case em_CubicInOut:
        return 5;
    default:
        return -1;
    }
}

// The data string of the texture a thumbnail shows.
constexpr const char* kThumbnailSource = "ThumbnailSource";

void clearThumbnail(TImage32* image) {
    image->Bitmap().Delete();
    image->setToolTip(QString());
    image->setProperty(kThumbnailSource, QVariant());
    image->update();
}

// What the tick reads of the scene, taken under the scene lock.
struct TSceneView {
    bool HasSlide = false;
    bool LayersChanged = false;
    int32_t Selected = -1;
    TLayer* Layer = nullptr;
    TKindRow Kind{lpEmptyLayer, thNone, 0};
    TID Texture, Mask;
    int Easing = -1;
    std::vector<TKeyFrame*> KeyFrames;
    int KeyFrameSelected = -1;
    std::vector<TLayer*> ListRows;
    QStringList ListNames, ListTags;
    double BeginTime = 0, Length = 0;
};

} // namespace

TLayerPage LayerPageOf(const TLayer* Layer) {
    return Layer ? kindOf(Layer).Page : lpEmptyLayer;
}

bool TFormEditor::LoadTextureThumbnail(const TID& TextureId, TImage32* Image, QLabel* NoPictureLabel) {
    if (!Image) return false;
    const QString source =
        TextureContainerGroups[1] ? TextureContainerGroups[1]->getPath(TextureId) : QString();
    QString path = source;
    std::optional<TEffectsAndCropData> photo;
    if (path.startsWith(QLatin1String("*IMAGEDATA*"))) {
        photo.emplace();
        photo->LoadFromString(path);
        path = photo->FileName;
    } else if (path.startsWith(QLatin1String("*MASKDATA*"))) {
        TMaskData data;
        data.LoadFromString(path);
        path = data.FileName;
    }
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    if (NoPictureLabel) NoPictureLabel->setVisible(!exists);
    // The photo editor keeps the file and changes the effects: the whole
    // data string decides whether the picture shown is still the right one.
    if (exists && (Image->toolTip() != path || Image->property(kThumbnailSource).toString() != source)) {
        Image->setToolTip(path);
        Image->setProperty(kThumbnailSource, source);
        Image->Bitmap().Delete();
        QString error = LoadPictureToBitmap32(&Image->Bitmap(), path, Image->width(), Image->height());
        // The whole photo (not the crop) with its colours and frame.
        if (error.isEmpty() && photo) {
            try {
                photo->ApplyEffects(Image->Bitmap());
            } catch (const std::exception&) {
                // Effects a stored file spells wrongly leave the plain photo.
                LoadPictureToBitmap32(&Image->Bitmap(), path, Image->width(), Image->height());
            }
        }
        // A clip shows one of its frames.
        int64_t duration = 0;
        if (!error.isEmpty() &&
            GetVideoFrameThumbnail32(false, path, std::max(Image->width(), Image->height()), duration,
                                     &Image->Bitmap()))
            error.clear();
        Image->Bitmap().SetResampler(std::make_unique<TDraftResampler>());
        // The whole picture, fitted into the box and centred in it.
        const int bw = Image->Bitmap().Width(), bh = Image->Bitmap().Height();
        Image->SetBitmapAlign(baCenter);
        Image->SetScaleMode(smScale);
        if (bw > 0 && bh > 0)
            Image->SetScale(std::min(double(Image->width()) / bw, double(Image->height()) / bh));
        Image->update();
        return error.isEmpty();
    }
    if (!exists) clearThumbnail(Image);
    return false;
}

void TFormEditor::TimerOpenGLTimer() {
    if (!RenderThread) return;
    TimerOpenGL->stop();
    mTickAsleep = false;
    SetTag(TimerOpenGL, Tag(TimerOpenGL) + 1);
    // Counted as quiet unless a step below finds something to do.
    ++mQuietTicks;
    struct TRearm {
        TFormEditor* F;
        ~TRearm() {
            if (Tag(F->TimerOpenGL) > 4) {
                SetTag(F->TimerOpenGL, 0);
                F->FormPaint();
                F->KeyFrameArea.UpdateButtonsState();
            }
            // A tick that found something to do may have changed what the
            // layer thumbnails show; their workers sleep otherwise.
            if (F->mQuietTicks == 0) WakeLayerThumbnails();
            if (!F->RenderThread) return;
            // After a second of quiet ticks the tick sleeps: a paused editor
            // where nothing changes wakes the program for nothing at all.
            // What could change what it shows wakes it (WakeTick).
            if (F->mQuietTicks > kQuietTicksBeforeSleeping) {
                F->mTickAsleep = true;
                return;
            }
            F->TimerOpenGL->start();
        }
    } rearm{this};

    // Everything the tick needs of the scene is read at one instant under
    // the scene lock: the render thread sorts and changes the layer list
    // while it draws. The controls are filled afterwards, outside the lock.
    TSceneView view;
    if (SlideContainer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        view.LayersChanged = SlideContainer->wasAddOrDeleteLayer();
        if (TSlide* slide = SlideContainer->getCurrentSlide()) {
            view.HasSlide = true;
            view.BeginTime = slide->mBeginTime;
            view.Length = slide->mTimeLength;
            view.Selected = SlideContainer->getSelectedLayer();
            const bool refill = view.Selected != mSelectedLayer || mSelectedUpdate == 1;
            if (view.LayersChanged || mWasCreate == 1) {
                TLayerList rows;
                ListLayersWithMasks(slide, rows);
                for (const TLayerListEntry& row : rows) {
                    QString name;
                    int32_t icon = 0;
                    GetLayerDisplayName(row.Layer, name, icon);
                    view.ListRows.push_back(row.Layer);
                    view.ListNames << name;
                    view.ListTags << row.Text;
                }
            }
            if (refill && view.Selected >= 0 && view.Selected < slide->Count()) {
                TLayer* layer = slide->GetItems(view.Selected);
                view.Layer = layer;
                view.Kind = kindOf(layer);
                if (auto* image = dynamic_cast<TLayerImage*>(layer)) {
                    view.Texture = image->mTextureId[1];
                    view.Mask = image->mMaskId[1];
                }
                view.Easing = easingItem(layer->mKeyFrames.animation.mMode);
                for (int i = 0; i < layer->mKeyFrames.Count(); ++i)
                    view.KeyFrames.push_back(layer->mKeyFrames.GetItems(i));
                view.KeyFrameSelected = layer->mKeyFrames.getSelection();
            }
        }
    }

    if (view.LayersChanged || mWasCreate == 1 || mSelectedUpdate == 1 || view.Selected != mSelectedLayer)
        mQuietTicks = 0;
    // 2. The layer list after layers came or went.
    if (view.LayersChanged || mWasCreate == 1) {
        LayerListArea.UpdateLayerList(view.ListRows, view.ListNames, view.ListTags);
        mWasCreate = 0;
    }
    // 3. A refresh asked for together with "nothing changed" is dropped.
    if (mWasNotChange && mSelectedUpdate == 1) {
        mWasNotChange = false;
        mSelectedUpdate = 0;
    }
    // 4. The pages, when the selection changed or a refresh was asked for.
    // Playing takes the selection away only to hide its frame: the Layer tab
    // keeps the page of the layer that pausing selects again.
    const bool hiddenByPlay = view.Selected < 0 && mPlaySelection != 0 && IsPlaying();
    if (view.HasSlide && !hiddenByPlay && (view.Selected != mSelectedLayer || mSelectedUpdate == 1)) {
        mSelectedUpdate = 0;
        mSelectedLayer = view.Selected;
        ++PagesFilled;
        if (view.Selected < 0) {
            LayerListArea.ListBoxLayers->clearSelection();
            LayerListArea.ListBoxLayers->viewport()->update();
        }
        if (!view.Layer) {
            PageControlLayers->setCurrentIndex(lpEmptyLayer);
            for (TImage32* image : {Image32Clipart, ImageMask32Clipart, ImageMask32Text})
                clearThumbnail(image);
            Image32Video->setToolTip(QString());
            KeyFrameArea.ListBoxKeyFrames->clear();
        } else {
            LayerListArea.SelectLayerInList(view.Selected);
            const TThumbs thumbs = view.Kind.Thumbs;
            if (thumbs != thPhoto) {
                if (thumbs != thClipart)
                    for (TImage32* image : {Image32Clipart, ImageMask32Clipart})
                        clearThumbnail(image);
                if (thumbs != thTextMask) clearThumbnail(ImageMask32Text);
                if (thumbs != thVideoMask) {
                    clearThumbnail(ImageMask32Video);
                    Image32Video->setToolTip(QString());
                }
                for (TImage32* image : {Image32Photo, ImageMask32Photo1, ImageMask32Photo2})
                    clearThumbnail(image);
            }
            switch (thumbs) {
            case thClipart:
                LoadTextureThumbnail(view.Texture, Image32Clipart, nullptr);
                LoadTextureThumbnail(view.Mask, ImageMask32Clipart, LabelNoMaskClipart);
                break;
            case thTextMask:
                LoadTextureThumbnail(view.Mask, ImageMask32Text, LabelNoMaskText);
                break;
            case thVideoMask:
                LoadTextureThumbnail(view.Texture, Image32Video, nullptr);
                LoadTextureThumbnail(view.Mask, ImageMask32Video, LabelNoMaskVideo);
                break;
            case thPhoto:
                LoadTextureThumbnail(view.Texture, Image32Photo, nullptr);
                LoadTextureThumbnail(view.Mask, ImageMask32Photo1, LabelNoMaskPhoto1);
                LoadTextureThumbnail(view.Mask, ImageMask32Photo2, LabelNoMaskPhoto2);
                break;
            case thNone:
                break;
            }
            QComboBox* easing = view.Kind.EasingBox == 1   ? KeyFrameArea.ComboBoxAnimation1
                                : view.Kind.EasingBox == 6 ? KeyFrameArea.ComboBoxAnimation6
                                                           : nullptr;
            if (easing && view.Easing >= 0) easing->setCurrentIndex(view.Easing);
            PagesArea.UpdateMaskButtons();
            KeyFrameArea.ListBoxKeyFrames->clear();
            for (size_t i = 0; i < view.KeyFrames.size(); ++i) {
                auto* item = new QListWidgetItem(TEditorKeyFrameArea::KeyFrameCaption(int(i) + 1));
                item->setData(Qt::UserRole, QVariant::fromValue(quintptr(view.KeyFrames[i])));
                KeyFrameArea.ListBoxKeyFrames->addItem(item);
            }
            if (view.KeyFrameSelected >= 0 && view.KeyFrameSelected < KeyFrameArea.ListBoxKeyFrames->count())
                KeyFrameArea.ListBoxKeyFrames->setCurrentRow(view.KeyFrameSelected);
            PageControlLayers->setCurrentIndex(view.Kind.Page);
            PagesArea.LayerToComponents();
        }
        KeyFrameArea.UpdateKeyFrameBrowser();
        KeyFrameArea.KeyFrameToComponents();
        AddArea.LayerFramesToComponents();
        RenderThread->renderOneFrameIfPaused();
    }

    // An edit since the last tick (a page's write-back, a wizard's layers)
    // shows in the paused preview at once, not at the next seek.
    if (IsModified.Edits() != mEditsDrawn) {
        mEditsDrawn = IsModified.Edits();
        RenderThread->renderOneFrameIfPaused();
    }

    // 5-7. Time labels and the position bar.
    TMyTimer* clock = ContextTimers[1].get();
    if (!clock || !view.HasSlide) return;
    const bool running = !clock->isPause();
    const double t = clock->Get() - view.BeginTime;
    const double length = view.Length;
    if (running || t != mTickShownTime || length != mTickShownLength) mQuietTicks = 0;
    mTickShownTime = t;
    mTickShownLength = length;
    const bool hours = length > 3600;
    LabelTime1->setText(MsToTimeText(std::max<int64_t>(0, std::llround(t * 1000)), true, hours, true));
    LabelTime2->setText(MsToTimeText(std::max<int64_t>(0, std::llround(length * 1000)), true, hours, true));
    ShowPlayState(running);
    if (!running) return;
    // A slide without length keeps the bar at its start.
    const int64_t span = TrackBar->Max() - TrackBar->Min();
    const double position =
        length > 0 ? t * double(span) / length + double(TrackBar->Min()) : double(TrackBar->Min());
    TrackBar->SetPosition(int64_t(std::trunc(position)));
    if (t > length) {
        // The preview stops at the slide's end; it does not loop.
        ButtonPlayClick(ButtonPlay);
        TrackBarChangePosMoving(TrackBar, msProgress, TrackBar->Position());
    }
}

void TFormEditor::WakeTick() {
    mQuietTicks = 0;
    WakeLayerThumbnails();
    // A tick held by a modal step, or one of a window being hidden, stays
    // off; a running tick re-arms itself.
    if (!mTickAsleep || mTickHolds > 0 || FHiding || !RenderThread || !TimerOpenGL) return;
    mTickAsleep = false;
    TimerOpenGL->start();
}

TFormEditor::TTickHold::TTickHold(TFormEditor& Editor) : FEditor(Editor) {
    ++FEditor.mTickHolds;
    FEditor.mTickAsleep = true;
    if (FEditor.TimerOpenGL) FEditor.TimerOpenGL->stop();
}

TFormEditor::TTickHold::~TTickHold() {
    --FEditor.mTickHolds;
    FEditor.WakeTick();
}

TFormEditor::TTickRequest& TFormEditor::TTickRequest::operator=(int32_t Value) {
    FValue = Value;
    if (Value != 0) FEditor.WakeTick();
    return *this;
}

TFormEditor::TModifiedFlag& TFormEditor::TModifiedFlag::operator=(bool Value) {
    FValue = Value;
    if (Value) {
        ++FEdits;
        FEditor.WakeTick();
    }
    return *this;
}

namespace {

// Watches the whole program's input: a click, a key or a wheel anywhere
// (the editor, a dialog it opened, its menus) may change what the controls
// show, so the tick takes its full pace again.
class TTickInputWaker : public QObject {
public:
    explicit TTickInputWaker(TFormEditor* Editor) : QObject(Editor), mEditor(Editor) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Drop:
            mEditor->WakeTick();
            break;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(Event)->buttons() != Qt::NoButton) mEditor->WakeTick();
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TFormEditor* mEditor;
};

} // namespace

void TFormEditor::WakeTickOnInput() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new TTickInputWaker(this));
}

void TFormEditor::TimerPlayPreviewTimer() {
    TimerPlayPreview->stop();
    if (!OnlyPreviewMode) return;
    if (!RenderThread) {
        // Not shown yet: the check waits for the preview.
        if (!FWasHidden) TimerPlayPreview->start();
        return;
    }
    if (TSlide* slide = GetCurrentSlide(); slide && slide->FoundCameraLayer() != -1 && !slide->UseCamera)
        slide->UseCamera = true;
    if (RenderThread->mWasAllLoaded.load())
        ButtonPlayClick(ButtonPlay);
    else
        TimerPlayPreview->start();
}

void TFormEditor::TimerPreviewLayersTimer() {
    if (RenderThread && RenderThread->mWasAllLoaded.load() && LayerListArea.ActionsPageSlide)
        LayerListArea.ActionsPageSlide->OnTimerStartPreviewLayers();
}
