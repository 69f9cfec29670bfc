#pragma once
// The default transition's two layers, also drawn by the editor's benchmark:
// a slide shown as a layer whose opacity runs from `from` at the start of the
// slide to `to` at its end.
#include "KeyFrames.h"
#include "VeyEffectLayers.h"

#include <memory>

inline std::unique_ptr<TVeyLayerSlide> FadingSlideLayer(bool outgoing, double from, double to, int level) {
    auto layer = std::make_unique<TVeyLayerSlide>();
    layer->mCurrentSlide = outgoing;
    layer->renderLevel = level;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = from;
    auto last = std::make_unique<TKeyFrame>();
    last->Assign(layer->mKeyFrames[0]);
    last->time = 1;
    last->KeyFrameValue[KeyFrameValueAlpha] = to;
    layer->mKeyFrames.Add(std::move(last));
    return layer;
}
