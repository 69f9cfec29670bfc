// Draw order, background lookups and switch, the main photo, show reset.
#include "LayerOrder.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "GeometryContainer.h"
#include "LayerBackground.h"
#include "LayerFactories.h"
#include "LayerMask.h"
#include "Numbers.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <limits>
#include <mutex>
#include <optional>

namespace {

using OrderGuard = std::lock_guard<TSceneLock>;

// The cast gives null for a null pointer as well as for another class, so a null layer counts as
// no frame.
bool isFrame(const TLayer* l) {
    return dynamic_cast<const TLayerRamka*>(l) != nullptr;
}

// The result points into the layer itself, so it lives as long as the layer and edits through it
// change the mask. Null means the layer is no mask of either kind.
TLayerIdList* maskIdsOf(TLayer* l) {
    if (auto* m = dynamic_cast<TLayerMask*>(l)) return m;
    if (auto* m = dynamic_cast<TLayerVideoMask*>(l)) return m;
    return nullptr;
}

// The band is 100000 to 199999 inclusive. A level outside it, such as 99999 after a move to the
// back, is left as it is by normalisation.
bool inBand(const TLayer* l) {
    return l->renderLevel > 99999 && l->renderLevel < 200000;
}

// Another layer that may trade places with Layer in a step: not a frame,
// not drawn only through a mask, at a positive level.
bool stepPartner(const TLayer* other, const TLayer* Layer) {
    // Layers drawn only through a mask are skipped because the step goes past their mask instead,
    // which stands for the whole block.
    return other != Layer && !isFrame(other) && !other->mNotMaskShow && other->renderLevel > 0;
}

void swapLevels(TLayer* a, TLayer* b) {
    std::swap(a->renderLevel, b->renderLevel);
}

} // namespace

// Works in two passes: the first marks the layers that masks hold, the second hands out levels in
// list order and numbers a mask's held layers just before the mask. For a list A, M, B, C where
// mask M holds B and C, the result is A 100000, B 100001, C 100002, M 100003.
void NormalizeRenderLevels(TSlideRender* Slide) {
    if (!Slide) return;
    // A copy of the list, so the indexes in held keep matching while levels change.
    const std::vector<TLayer*> layers = Slide->Layers();
    std::vector<bool> held(layers.size(), false);
    auto indexOfId = [&](uint32_t id) -> int {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i]->mUniqueId == id) return int(i);
        return -1;
    };
    // A mask already marked as held does not claim the layers of its own list here. An id that
    // matches no layer of the slide is ignored, and so is a mask's own id, since a mask marked as
    // held by itself would be skipped in the numbering below.
    for (size_t i = 0; i < layers.size(); ++i) {
        const TLayerIdList* ids = held[i] ? nullptr : maskIdsOf(layers[i]);
        if (!ids) continue;
        for (uint32_t id : ids->mLayersIds)
            if (const int j = indexOfId(id); j >= 0 && size_t(j) != i) held[size_t(j)] = true;
    }
    int32_t counter = 100000;
    for (size_t i = 0; i < layers.size(); ++i) {
        TLayer* layer = layers[i];
        // Held layers are passed over here because they get their number when their mask is
        // reached. Frames and layers outside the band keep their level and use up no number.
        if (held[i] || isFrame(layer) || !inBand(layer)) continue;
        if (const TLayerIdList* ids = maskIdsOf(layer)) {
            for (uint32_t id : ids->mLayersIds) {
                const int j = indexOfId(id);
                if (j >= 0 && held[size_t(j)] && inBand(layers[size_t(j)]))
                    layers[size_t(j)]->renderLevel = counter++;
            }
        }
        layer->renderLevel = counter++;
    }
    // The list still has its old order at this point; sorting brings it in line with the new
    // levels, which the next normalisation reads as list order.
    Slide->Sort();
}

void BringLayerToFront(TLayer* Layer, TSlideRender* Slide) {
    if (!Layer || !Slide) return;
    OrderGuard guard(SceneLock());
    // Layer itself is left out of the search, so repeated calls do not push its level ever higher.
    // With others at 100000 and 100001, a layer at 100005 comes to 100002 and stays there on the
    // next call.
    std::optional<int32_t> highest;
    for (TLayer* l : Slide->Layers())
        if (l != Layer && !isFrame(l) && l->renderLevel > 0 && (!highest || l->renderLevel > *highest))
            highest = l->renderLevel;
    if (!highest) return;
    Layer->renderLevel = *highest + 1;
    Slide->Sort();
}

void SendLayerToBack(TLayer* Layer, TSlideRender* Slide) {
    if (!Layer || !Slide) return;
    OrderGuard guard(SceneLock());
    // Unlike the move to the front, this search also counts levels of zero and below. With the
    // lowest other layer at 100000, Layer gets 99999, just outside the band, so later renumbering
    // leaves it behind the renumbered layers.
    std::optional<int32_t> lowest;
    for (TLayer* l : Slide->Layers())
        if (l != Layer && !isFrame(l) && (!lowest || l->renderLevel < *lowest)) lowest = l->renderLevel;
    if (!lowest) return;
    Layer->renderLevel = *lowest - 1;
    Slide->Sort();
}

namespace {

// The nearest free layer below (or above) Layer's level; the first met in
// list order among equals.
TLayer* nearestStepPartner(const std::vector<TLayer*>& layers, const TLayer* Layer, bool above) {
    TLayer* best = nullptr;
    for (TLayer* l : layers) {
        if (!stepPartner(l, Layer)) continue;
        const int32_t level = l->renderLevel;
        // The strict comparisons leave out layers at Layer's own level, so after a swap the two
        // levels have really changed. With Layer at 100001 and others at 100000, 100003 and
        // 100007, the search above finds 100003.
        if (above ? level > Layer->renderLevel && (!best || level < best->renderLevel)
                  : level < Layer->renderLevel && (!best || level > best->renderLevel))
            best = l;
    }
    return best;
}

// A layer held by a mask steps inside the mask's list; at the list's end it
// leaves the mask (a forward step then goes on over the mask's block). False
// for a layer no mask holds.
bool stepInsideMask(TSlideRender* Slide, TLayer* Layer, bool forward) {
    TLayer* mask = FindMaskOfLayer(Slide, Layer);
    if (!mask) return false;
    TLayerIdList* ids = maskIdsOf(mask);
    const uint32_t id = Layer->mUniqueId;
    const int i = ids->IndexOfId(id);
    const int neighbour = forward ? i + 1 : i - 1;
    // i is -1 when the list lacks the id; without that test a forward step would take entry 0 as
    // the neighbour.
    if (i >= 0 && neighbour >= 0 && neighbour < int(ids->mLayersIds.size())) {
        mask->MoveLayers(id, ids->mLayersIds[size_t(neighbour)], !forward);
        NormalizeRenderLevels(Slide);
        return true;
    }
    // From here the layer is free: it is out of the mask's list and no longer marked as drawn only
    // through a mask, so the step search can choose it again.
    mask->eraseLayer(id);
    Layer->mNotMaskShow = false;
    // A backward step is finished by renumbering alone: the sorted list has the first held layer
    // ahead of the rest of its block, so as a free layer it gets the level just below them. A
    // forward step must still pass the mask, so it calls back into MoveLayerForward, which takes
    // the scene lock a second time and relies on it being re-entrant.
    if (forward)
        MoveLayerForward(Layer, Slide);
    else
        NormalizeRenderLevels(Slide);
    return true;
}

} // namespace

void MoveLayerBackward(TLayer* Layer, TSlideRender* Slide) {
    if (!Layer || !Slide) return;
    OrderGuard guard(SceneLock());
    // Renumbering first gives the layers in the band distinct levels and closes up each mask
    // block, which the search and the swap below depend on.
    NormalizeRenderLevels(Slide);
    if (stepInsideMask(Slide, Layer, false)) return;
    const std::vector<TLayer*> layers = Slide->Layers();
    TLayer* partner = nearestStepPartner(layers, Layer, false);
    if (!partner) return;
    // Swapping with the mask itself would leave Layer in the middle of the block. With held layers
    // B 100000 and C 100001, mask M 100002 and Layer 100003, partner becomes B, so Layer gets
    // 100000 and B gets 100003. The next normalisation puts B back under M in the order of the
    // mask's list.
    if (TLayerIdList* ids = maskIdsOf(partner)) {
        // Below the whole block: the mask and the layers it holds.
        for (TLayer* l : layers)
            if (l != Layer && ids->hasId(l->mUniqueId) && l->renderLevel < partner->renderLevel) partner = l;
    }
    swapLevels(Layer, partner);
    Slide->Sort();
}

void MoveLayerForward(TLayer* Layer, TSlideRender* Slide) {
    if (!Layer || !Slide) return;
    OrderGuard guard(SceneLock());
    NormalizeRenderLevels(Slide);
    // This must come before the search for a free partner, because a held layer steps among its
    // mask's layers and not among those of the slide.
    if (stepInsideMask(Slide, Layer, true)) return;
    // A mask's held layers follow it on the next normalisation.
    TLayer* partner = nearestStepPartner(Slide->Layers(), Layer, true);
    if (!partner) return;
    swapLevels(Layer, partner);
    Slide->Sort();
}

void MoveLayerToPosition(TSlideRender* Slide, TLayer* Layer, TLayer* TargetLayer) {
    if (!Slide || !Layer || !TargetLayer || Layer == TargetLayer) return;
    OrderGuard guard(SceneLock());
    const int from = Slide->IndexOf(Layer), to = Slide->IndexOf(TargetLayer);
    // A layer that is not on this slide gives a negative index, and then nothing is changed.
    if (from < 0 || to < 0) return;
    // Normalisation numbers by list position, so moving the entry is enough to change the draw
    // order. A layer outside the band keeps its level, and the sort places it by that level again.
    Slide->Move(from, to);
    NormalizeRenderLevels(Slide);
}

// ---- lookups --------------------------------------------------------------------------------

bool IsPictureLayer(const TLayer* Layer) {
    // A null Layer fails each cast and gives false. Classes derived from these count as well.
    return dynamic_cast<const TVeyLayerImage*>(Layer) || dynamic_cast<const TVeyLayerVideo*>(Layer) ||
           dynamic_cast<const TVeyLayerText*>(Layer) || dynamic_cast<const TVeyLayerShape*>(Layer) ||
           dynamic_cast<const TVeyLayerClipart*>(Layer) || dynamic_cast<const TVeyLayerSunlight*>(Layer);
}

// Takes the first match in list order, so on a slide with backgrounds of both classes the earlier
// one decides what the callers see.
TLayer* GetBackgroundLayer(const TSlideRender* Slide) {
    if (!Slide) return nullptr;
    for (TLayer* l : Slide->Layers())
        if (dynamic_cast<TVeyLayerBackground*>(l) || dynamic_cast<TVeyLayerVideoBackground*>(l)) return l;
    return nullptr;
}

TVeyLayerBackground* GetStaticBackgroundLayer(const TSlideRender* Slide) {
    if (!Slide) return nullptr;
    for (TLayer* l : Slide->Layers())
        if (auto* b = dynamic_cast<TVeyLayerBackground*>(l)) return b;
    return nullptr;
}

TVeyLayerVideoBackground* GetVideoBackgroundLayer(const TSlideRender* Slide) {
    if (!Slide) return nullptr;
    for (TLayer* l : Slide->Layers())
        if (auto* b = dynamic_cast<TVeyLayerVideoBackground*>(l)) return b;
    return nullptr;
}

void GetLastBackgroundFile(const TSlideRender* Slide, int32_t Kind, QString& FileName) {
    // Cleared first, so a null slide or an unknown kind leaves an empty name rather than the
    // caller's old text.
    FileName.clear();
    switch (Kind) {
    case bkColor:
    case bkGradient:
        // Answered before Slide is looked at, so these two kinds give "True" even for a null
        // slide.
        FileName = QStringLiteral("True");
        return;
    case bkTexture:
    case bkPhoto: {
        if (!Slide) return;
        TBackgroundData data;
        // Reads what SwitchBackgroundLayerClass remembered in the slide, not the background layer
        // now on it.
        data.LoadFromString(Slide->LastBackgroundData);
        FileName = Kind == bkTexture ? data.TextureFile : data.PhotoFile;
        return;
    }
    case bkVideo: {
        if (!Slide) return;
        // A temporary layer that only parses the remembered string; it is never added to the
        // slide.
        TVeyLayerVideoBackground layer;
        layer.LoadFromString(Slide->LastBackgroundVideoData);
        FileName = layer.VideoFileName;
        return;
    }
    default:
        return;
    }
}

// Kinds 0 to 3 belong to a still background and 4 to a video. With a still background, kind 4
// gives false; a kind outside 0 to 4 fits neither class. A null slide or one without a background
// matches everything.
bool SlideBackgroundMatchesKind(const TSlideRender* Slide, int32_t Kind) {
    if (!Slide) return true;
    for (TLayer* l : Slide->Layers()) {
        if (dynamic_cast<TVeyLayerBackground*>(l) && (Kind < bkColor || Kind > bkPhoto)) return false;
        if (dynamic_cast<TVeyLayerVideoBackground*>(l) && Kind != bkVideo) return false;
    }
    return true;
}

bool IsSlideBackgroundEqual(const TSlideRender* Slide, bool IsVideo, const QString& BackgroundData,
                            const QString& VideoFile) {
    TLayer* layer = GetBackgroundLayer(Slide);
    if (auto* still = dynamic_cast<TVeyLayerBackground*>(layer)) {
        if (IsVideo) return false;
        TBackgroundData wanted;
        wanted.LoadFromString(BackgroundData);
        // Both sides are compared as parsed data, so the stored string need not match letter for
        // letter.
        return still->BackgroundData->EqualsData(&wanted);
    }
    if (auto* video = dynamic_cast<TVeyLayerVideoBackground*>(layer))
        return IsVideo && video->VideoFileName.compare(VideoFile, Qt::CaseInsensitive) == 0;
    return false;
}

bool SwitchBackgroundLayerClass(TSlideContainer* SlideShow, TSlideRender* Slide, const QString& ClassName) {
    TLayer* old = GetBackgroundLayer(Slide);
    if (!old) return false;
    auto* oldStill = dynamic_cast<TVeyLayerBackground*>(old);
    auto* oldVideo = dynamic_cast<TVeyLayerVideoBackground*>(old);
    const QString oldClass = QLatin1String(oldStill ? kStaticBackgroundClass : kVideoBackgroundClass);
    // Asking for the class already present changes nothing, so the layer keeps its textures and
    // the remembered data stays as it was.
    if (oldClass == ClassName) return false;
    std::lock_guard guard(SlideShow ? SlideShow->lock() : SceneLock());
    // The description must be saved before DeleteLayer, as old may not be used after that. Only
    // the string of the old layer's own class is overwritten; the other one is what the new layer
    // is loaded from.
    if (oldStill) Slide->LastBackgroundData = oldStill->BackgroundData->SaveToString();
    if (oldVideo) Slide->LastBackgroundVideoData = oldVideo->SaveToString();
    // Releases the layer for both render contexts, 0 and 1, while it still exists.
    old->Release(0);
    old->Release(1);
    Slide->DeleteLayer(Slide->IndexOf(old));
    if (ClassName == QLatin1String(kStaticBackgroundClass)) {
        TVeyLayerBackground* layer = AddBackgroundLayer(Slide, nullptr, SlideShow);
        layer->BackgroundData->LoadFromString(Slide->LastBackgroundData);
        layer->UpdateTexture(SlideShow, true);
    } else if (ClassName == QLatin1String(kVideoBackgroundClass)) {
        TVeyLayerVideoBackground* layer = AddVideoBackgroundLayer(Slide, QString(), SlideShow);
        // The load must come before ReplaceVideo, which is given the file name that the load puts
        // into the layer.
        layer->LoadFromString(Slide->LastBackgroundVideoData);
        layer->ReplaceVideo(layer->VideoFileName, true, false);
    }
    return false;
}

// ---- the main photo -------------------------------------------------------------------------

namespace {

// How many of the 101 samples from a to b lie in lo .. hi.
int countInside(double lo, double hi, double a, double b) {
    // Both bounds count as inside. From 0 to 1 with the range 0.8 to 1.1, samples 80 to 100 fit,
    // which gives 21. A value that does not change gives either 101 or 0.
    int n = 0;
    for (int i = 0; i <= 100; ++i) {
        const double v = a + (b - a) * i / 100.0;
        if (lo <= v && v <= hi) ++n;
    }
    return n;
}

double meanScale(const TKeyFrame& kf) {
    return (kf.KeyFrameValue[KeyFrameValueScaleX] + kf.KeyFrameValue[KeyFrameValueScaleY]) / 2;
}

// Samples of the four criteria (opaque, x and y on screen, not shrunk)
// between two key frames' values.
int criteriaInside(const TKeyFrame& a, const TKeyFrame& b) {
    const auto& va = a.KeyFrameValue;
    const auto& vb = b.KeyFrameValue;
    // Each criterion adds at most 101, so a stretch that meets all four throughout gives 404.
    return countInside(0.8, 1.1, va[KeyFrameValueAlpha], vb[KeyFrameValueAlpha]) +
           countInside(-4.1, 4.1, va[KeyFrameValueTranslateX], vb[KeyFrameValueTranslateX]) +
           countInside(-3.5, 3.5, va[KeyFrameValueTranslateY], vb[KeyFrameValueTranslateY]) +
           countInside(0.4, 999, meanScale(a), meanScale(b));
}

template <typename T, typename FileOf>
T* findMainPhoto(TSlideRender* Slide, const QString& FileName, FileOf fileOf) {
    if (!Slide) return nullptr;
    // Linux file names differ by letter case: photo.JPG is another picture
    // than photo.jpg, so the names are compared as they are.
    const QString wanted = FileName.trimmed();
    T* best = nullptr;
    // The score can be any integer, so best, not the score, tells whether a photo has been found.
    // The strict comparison below keeps the earlier layer on a tie.
    int64_t bestScore = std::numeric_limits<int64_t>::min();
    for (TLayer* l : Slide->Layers()) {
        auto* photo = dynamic_cast<T*>(l);
        if (!photo || !IsUserPhotoLayer(l, true)) continue;
        if (!wanted.isEmpty() && fileOf(*photo).trimmed() != wanted) continue;
        const int64_t score = MainPhotoScore(Slide, l);
        if (!best || score > bestScore) {
            best = photo;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

int64_t MainPhotoScore(const TSlideRender* Slide, const TLayer* Layer) {
    // The count test also guards the division by Slide->Count() at the end.
    if (!Slide || !Layer || Slide->Count() == 0) return 0;
    const TKeyFrames& frames = Layer->mKeyFrames;
    double sum = 0;
    // Each stretch between two key frames is weighted by its length in time. If opacity rises from
    // 0 to 1 between times 0 and 0.5 and the other criteria hold, the stretch adds 0.5 * (21 +
    // 303) = 162.
    for (int k = 1; k < frames.Count(); ++k)
        sum += (frames[k]->time - frames[k - 1]->time) * criteriaInside(*frames[k - 1], *frames[k]);
    if (frames.Count() > 0) {
        // The last key frame's values are taken to hold until time 1. A single key frame at time 0
        // that meets all criteria adds 404.
        const TKeyFrame& last = *frames[frames.Count() - 1];
        sum += (1 - last.time) * criteriaInside(last, last);
    }
    // The list position adds less than 100: index 2 of 4 layers gives 50, so with 404 from the key
    // frames the score is 454. It mainly decides between photos with similar screen time.
    return Round(double(Slide->IndexOf(Layer)) / Slide->Count() * 100 + sum);
}

TVeyLayerImage* FindMainImageLayer(TSlideRender* Slide, const QString& FileName) {
    return findMainPhoto<TVeyLayerImage>(
        Slide, FileName, [](const TVeyLayerImage& l) { return l.EffectsAndCropData->FileName; });
}

TVeyLayerAnimatedImage* FindMainAnimatedImageLayer(TSlideRender* Slide, const QString& FileName) {
    return findMainPhoto<TVeyLayerAnimatedImage>(
        Slide, FileName, [](const TVeyLayerAnimatedImage& l) { return l.GetImageFileName(); });
}

void CopyKeyFramesToAnimatedImage(const TLayer* Layer, TVeyLayerAnimatedImage* AnimatedImage) {
    if (!Layer || !AnimatedImage) return;
    static constexpr TKeyFrameValues kCopied[] = {
        KeyFrameValueAngleOXY,   KeyFrameValueAngleOYZ, KeyFrameValueAngleOXZ, KeyFrameValueTranslateX,
        KeyFrameValueTranslateY, KeyFrameValueScaleX,   KeyFrameValueScaleY,   KeyFrameValueAlpha};
    // The living photo may be on a slide a render thread is drawing.
    OrderGuard guard(SceneLock());
    TKeyFrames& target = AnimatedImage->mKeyFrames;
    // Layer must be another layer than AnimatedImage, since this empties the target's key frames
    // before the source's are read.
    target.Clear();
    AnimatedImage->mCenterPosX = Layer->mCenterPosX;
    AnimatedImage->mCenterPosY = Layer->mCenterPosY;
    target.animation.mMode = Layer->mKeyFrames.animation.mMode;
    for (const TKeyFrame* source : Layer->mKeyFrames) {
        // A fresh key frame keeps its defaults for the values not listed in kCopied. The target's
        // list takes ownership of it below.
        auto kf = std::make_unique<TKeyFrame>();
        kf->time = source->time;
        kf->IsFoundNewPosition = source->IsFoundNewPosition;
        kf->NewPosition = source->NewPosition;
        kf->NewPositionScreenSize = source->NewPositionScreenSize;
        kf->IsFoundNewScale = source->IsFoundNewScale;
        kf->NewScale = source->NewScale;
        for (TKeyFrameValues id : kCopied)
            kf->KeyFrameValue[id] = source->KeyFrameValue[id];
        target.Add(std::move(kf));
    }
}

// ---- show reset -------------------------------------------------------------------------------

bool ClearSlideShow(TRenderThread* RenderThread, TSlideContainer* SlideShow) {
    if (!SlideShow) SlideShow = SlideContainer.get();
    if (!SlideShow) return false;
    // Comes before the releases below, because the render thread has to be running to answer them.
    if (RenderThread) RenderThread->CanPlayFrames();
    // The render thread of context 0 must answer these, so the scene lock is
    // not held while they wait; without one nobody answers, and waiting for
    // the bounds would only stall the caller.
    try {
        TTextureContainerGroup* textures = TextureContainerGroups[0];
        TGeometryContainer* geometry = GeometryContainers[0].get();
        if (textures && textures->Count() > 0)
            textures->ReleaseAll(RenderThread ? TTextureContainerGroup::kReleaseWaitMs : 0);
        if (geometry && geometry->Count() > 0)
            geometry->Release(RenderThread ? TGeometryContainer::kMaxReleaseWaitMs : 0);
    } catch (...) {
        // The show is reset all the same; what stays referenced is given
        // back when the render thread frees its context.
    }
    // Taken only after the waits are over; the slides, meshes and template fields are then changed
    // under this one lock.
    std::lock_guard guard(SlideShow->lock());
    try {
        // The old slides must go before ResetRenderRefs, and the new slide is added after it, so
        // no count left from the old show is applied to the new one.
        SlideShow->Clear();
        SlideShow->SetAspect(2);
        CurrentProjectFolder.clear();
        for (auto& compositor : SlideShow->mSlideAnimation)
            if (compositor) compositor->RecreateAnimations();
        for (auto& geometry : GeometryContainers)
            if (geometry) geometry->ReleaseVEY();
        if (TTextureContainerGroup* g = TextureContainerGroups[0]) g->canBind();
        if (GeometryContainers[0]) GeometryContainers[0]->CanBind();
        // Every slide that held references is gone: both contexts' next
        // frames give the new slide its own (taking one here as well would
        // count it twice).
        SlideShow->ResetRenderRefs();
        SlideShow->Add(new TSlide(), true);
        SlideShow->ActiveTemplateShow.clear();
        SlideShow->ActiveTemplateShowId.clear();
        SlideShow->ActiveTemplateShowUserName.clear();
        SlideShow->ActiveTemplateShowTimeCounter = 0;
        SlideShow->ActiveTemplateShowTimeCounterMax = 0;
    } catch (...) {
        // An exception ends the reset where it happened. Steps already done are not undone, so the
        // show may be empty, without even the new slide.
        return false;
    }
    return true;
}
