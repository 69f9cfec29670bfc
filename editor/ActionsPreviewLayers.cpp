// The layer list's thumbnail worker: a refresh on the user-interface thread
// copies what each layer's picture is made from, the worker renders the
// pictures whose description changed, and the list is repainted.
#include "ActionsPreviewLayers.h"

#include "BackgroundData.h"
#include "DlgEditor.h"
#include "Doorbell.h"
#include "EffectsAndCropData.h"
#include "LayerShapes.h"
#include "ProgramFolder.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SourceDataUtils.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "VeyOpenGLLayers.h"
#include "VideoThumbnail.h"

#include <QListWidget>
#include <QPainter>

#include <chrono>
#include <mutex>

namespace layerthumbs {

constexpr int kPreviewSize = 48;
// Passes keep at least this far apart: the editor rings on every busy tick.
constexpr std::chrono::milliseconds kPassPace{500};

TDoorbell& thumbnailsBell() {
    static TDoorbell bell;
    return bell;
}

// The one picture loader of the thumbnails, used only by the workers (the
// source data objects render through it); lives until the program ends.
TImageLoader& PreviewImageView() {
    static TImageLoader loader;
    return loader;
}

TPreviewKind previewKindOf(const TLayer* l) {
    if (dynamic_cast<const TVeyLayerImage*>(l)) return TPreviewKind::Photo;
    if (dynamic_cast<const TVeyLayerVideo*>(l)) return TPreviewKind::Video;
    if (dynamic_cast<const TVeyLayerGIF*>(l) || dynamic_cast<const TVeyLayerAnimatedImage*>(l))
        return TPreviewKind::Animated;
    if (dynamic_cast<const TVeyLayerRectangle*>(l)) return TPreviewKind::Rectangle;
    if (dynamic_cast<const TVeyLayerTriangle*>(l)) return TPreviewKind::Triangle;
    if (dynamic_cast<const TVeyLayerStar*>(l)) return TPreviewKind::Star;
    if (dynamic_cast<const TVeyLayerEllipse*>(l)) return TPreviewKind::Ellipse;
    if (dynamic_cast<const TVeyLayerShape*>(l)) return TPreviewKind::Shape;
    return TPreviewKind::None;
}

template <class T> QString backgroundString(const TLayer* l) {
    const auto* shape = dynamic_cast<const T*>(l);
    return shape && shape->BackgroundData ? shape->BackgroundData->SaveToString() : QString();
}

QString shapeDataOf(const TLayer* l, TPreviewKind kind) {
    switch (kind) {
    case TPreviewKind::Rectangle:
        return backgroundString<TVeyLayerRectangle>(l);
    case TPreviewKind::Triangle:
        return backgroundString<TVeyLayerTriangle>(l);
    case TPreviewKind::Star:
        return backgroundString<TVeyLayerStar>(l);
    case TPreviewKind::Ellipse:
        return backgroundString<TVeyLayerEllipse>(l);
    case TPreviewKind::Shape:
        return backgroundString<TVeyLayerShape>(l);
    default:
        return {};
    }
}

QString photoDataOf(const TLayer* l) {
    const auto* photo = dynamic_cast<const TVeyLayerImage*>(l);
    return photo && photo->EffectsAndCropData ? photo->EffectsAndCropData->SaveToString() : QString();
}

// The picture of a shape kind without a mask of its own.
QString standardShapePicture(TPreviewKind kind) {
    const char* name = kind == TPreviewKind::Rectangle  ? "01.jpg"
                       : kind == TPreviewKind::Triangle ? "02.jpg"
                       : kind == TPreviewKind::Star     ? "03.jpg"
                                                        : "04.jpg";
    return ProgramFolder() + QStringLiteral("/Resources/Shapes/Standard/") + QLatin1String(name);
}

QImage fromPng(const QByteArray& png) {
    QImage image;
    if (!png.isEmpty()) image.loadFromData(png, "PNG");
    return image;
}

// The picture of one description, made on the worker from the copied
// description alone.
QImage renderPreview(TPreviewKind kind, const QString& data) {
    switch (kind) {
    case TPreviewKind::Photo: {
        TEffectsAndCropData source;
        source.LoadFromString(data);
        return fromPng(source.GetPngImage(&PreviewImageView(), kPreviewSize, false));
    }
    case TPreviewKind::Video: {
        QImage frame;
        int64_t duration = 0;
        if (!GetVideoFrameThumbnail(false, data, kPreviewSize, duration, &frame)) return {};
        return frame;
    }
    case TPreviewKind::Animated: {
        TEffectsAndCropData source;
        if (data.startsWith(QLatin1String("*IMAGEDATA*")))
            source.LoadFromString(data);
        else
            source.FileName = data;
        return fromPng(source.GetPngImage(&PreviewImageView(), kPreviewSize, false));
    }
    case TPreviewKind::Rectangle:
    case TPreviewKind::Triangle:
    case TPreviewKind::Star:
    case TPreviewKind::Ellipse:
    case TPreviewKind::Shape: {
        TBackgroundData source;
        if (!source.LoadFromString(data)) return {};
        if (kind != TPreviewKind::Shape) source.MaskFile = standardShapePicture(kind);
        return fromPng(source.GetPngImage(&PreviewImageView(), kPreviewSize));
    }
    case TPreviewKind::None:
        break;
    }
    return {};
}

} // namespace layerthumbs

using namespace layerthumbs;

void WakeLayerThumbnails() {
    thumbnailsBell().ring();
}

std::function<void(const TPreviewLayerInfo&)> TPreviewLayerInfo::OnRender;

// ---- TPreviewLayerInfo --------------------------------------------------------------------

void TPreviewLayerInfo::UpdateLayerData() {
    if (!Layer) return;
    Kind = previewKindOf(Layer);
    switch (Kind) {
    case TPreviewKind::Photo:
        LayerData = photoDataOf(Layer);
        break;
    case TPreviewKind::Video:
    case TPreviewKind::Animated: {
        const auto* image = dynamic_cast<const TLayerImage*>(Layer);
        LayerData = image && TextureContainerGroups[1]
                        ? TextureContainerGroups[1]->getPath(image->mTextureId[1])
                        : QString();
        break;
    }
    case TPreviewKind::None:
        break;
    default:
        LayerData = shapeDataOf(Layer, Kind);
        break;
    }
}

bool TPreviewLayerInfo::UpdatePreview() {
    if (!TryLock()) return false;
    struct TRelease {
        TPreviewLayerInfo* Info;
        ~TRelease() { Info->Unlock(); }
    } release{this};
    if (!Layer || LayerData.isEmpty() || LayerData == LastLayerData) return false;
    Preview = QImage();
    // A description that fails to render is not tried again until it changes.
    LastLayerData = LayerData;
    if (OnRender) OnRender(*this);
    try {
        Preview = renderPreview(Kind, LastLayerData);
    } catch (...) {
        Preview = QImage();
    }
    if (Preview.isNull()) return false;
    ++PreviewsMade;
    return true;
}

// ---- TPreviewLayersThread -----------------------------------------------------------------

TPreviewLayersThread::TPreviewLayersThread(bool CreateSuspended) {
    if (!CreateSuspended) Start();
}

TPreviewLayersThread::~TPreviewLayersThread() {
    FormEditor.store(nullptr);
    Terminate();
    WakeLayerThumbnails();
    if (Started()) WaitFor();
    ClearLayerInfos();
}

TPreviewLayerInfo* TPreviewLayersThread::AddLayerInfo(TLayer* Layer) {
    auto info = std::make_unique<TPreviewLayerInfo>();
    info->Layer = Layer;
    info->LayerId = Layer ? Layer->mUniqueId : 0;
    info->Kind = previewKindOf(Layer);
    // A photo's description is known at once; the other kinds get theirs on
    // the next refresh.
    if (info->Kind == TPreviewKind::Photo) info->LayerData = photoDataOf(Layer);
    ListLayers.push_back(std::move(info));
    return ListLayers.back().get();
}

std::unique_ptr<TPreviewLayerInfo> TPreviewLayersThread::ExtractLayerInfo(const TLayer* Layer) {
    for (auto it = ListLayers.begin(); it != ListLayers.end(); ++it) {
        if ((*it)->Layer == Layer && (*it)->LayerId == Layer->mUniqueId) {
            std::unique_ptr<TPreviewLayerInfo> info = std::move(*it);
            ListLayers.erase(it);
            return info;
        }
    }
    return nullptr;
}

TPreviewLayerInfo* TPreviewLayersThread::FindLayerInfo(const TLayer* Layer) const {
    for (const auto& info : ListLayers)
        if (info->Layer == Layer) return info.get();
    return nullptr;
}

void TPreviewLayersThread::ClearLayerInfos() {
    ListLayers.clear();
}

void TPreviewLayersThread::UpdateLayersList() {
    TFormEditor* editor = FormEditor.load();
    if (!editor || !SlideContainer) return;
    std::vector<std::unique_ptr<TPreviewLayerInfo>> fresh;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TSlide* slide = SlideContainer->getCurrentSlide();
        if (!slide) return;
        try {
            for (int i = 0; i < slide->Count(); ++i) {
                TLayer* layer = slide->GetItems(i);
                if (std::unique_ptr<TPreviewLayerInfo> info = ExtractLayerInfo(layer)) {
                    info->UpdateLayerData();
                    fresh.push_back(std::move(info));
                } else {
                    // Kinds other than a photo take their description on
                    // the next pass, which then follows without a ring.
                    const TPreviewKind kind = AddLayerInfo(layer)->Kind;
                    if (kind != TPreviewKind::Photo && kind != TPreviewKind::None) FPassAgain = true;
                    fresh.push_back(std::move(ListLayers.back()));
                    ListLayers.pop_back();
                }
            }
        } catch (...) {
            // The walk ends; the layers seen so far keep their entries.
        }
    }
    // Entries of layers that left the slide go with the old list.
    ListLayers = std::move(fresh);
}

void TPreviewLayersThread::RepaintLayersList() {
    if (ListBoxLayers && FormEditor.load()) ListBoxLayers->viewport()->update();
}

bool TPreviewLayersThread::DrawPreview(QPainter& Canvas, const QRect& Target, const TLayer* Layer) {
    TPreviewLayerInfo* info = Layer ? FindLayerInfo(Layer) : nullptr;
    if (!info || info->LayerId != Layer->mUniqueId || !info->TryLock()) return false;
    const bool drawn = !info->Preview.isNull();
    if (drawn) {
        const QImage& p = info->Preview;
        Canvas.drawImage(QPoint(Target.left() + (Target.width() - p.width()) / 2,
                                Target.top() + (Target.height() - p.height()) / 2),
                         p);
    }
    info->Unlock();
    return drawn;
}

void TPreviewLayersThread::RunPass() {
    try {
        // A dropped hand-over (the program's loop has ended) left the list
        // unread: the thread stops rather than draw the old one.
        if (!Synchronize([this] { UpdateLayersList(); })) {
            Terminate();
            return;
        }
        bool changed = false;
        for (auto it = ListLayers.rbegin(); it != ListLayers.rend() && !Terminated(); ++it)
            if ((*it)->UpdatePreview()) changed = true;
        if (changed && !Synchronize([this] { RepaintLayersList(); })) Terminate();
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
    } catch (...) {
    }
    ++FPasses;
}

void TPreviewLayersThread::Execute() {
    TDoorbell& bell = thumbnailsBell();
    auto lastPass = std::chrono::steady_clock::now() - kPassPace;
    while (!Terminated()) {
        // Kept to the pace; a stop (which rings) ends the wait.
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            const uint64_t seen = bell.count();
            if (Terminated() || now >= lastPass + kPassPace) break;
            bell.waitFor(seen, std::chrono::ceil<std::chrono::milliseconds>(lastPass + kPassPace - now));
        }
        if (Terminated()) break;
        // Read before the pass: a ring during it brings the next one.
        const uint64_t seen = bell.count();
        FPassAgain = false;
        RunPass();
        lastPass = std::chrono::steady_clock::now();
        // Asleep until the editor rings (something may have changed) or the
        // thread is stopped.
        if (!FPassAgain && !Terminated()) bell.wait(seen);
    }
}

void StopPreviewLayersThread(std::unique_ptr<TPreviewLayersThread>& Thread) {
    std::unique_ptr<TPreviewLayersThread> thread = std::move(Thread);
    if (!thread) return;
    thread->FormEditor.store(nullptr);
    try {
        thread->Terminate();
        WakeLayerThumbnails();
        if (thread->Started()) thread->WaitFor();
        thread.reset();
    } catch (...) {
    }
}
