#pragma once
// The show the document benchmarks save and read: Slides slides in the one
// scene container, each of LayersPerSlide layers made by MakeLayer (slide,
// layer), named and drawn in order, with three key frames that move and turn.
#include "KeyFrames.h"
#include "LayerImage.h"
#include "Slide.h"
#include "SlideContainer.h"

#include <QString>

#include <functional>
#include <memory>

inline void
MakeBenchShow(int Slides, int LayersPerSlide,
              const std::function<std::unique_ptr<TLayerImage>(int Slide, int Layer)>& MakeLayer) {
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear(); // made with one empty slide
    for (int s = 0; s < Slides; ++s) {
        auto slide = std::make_unique<TSlide>();
        slide->mTimeLength = 4.5 + s % 3;
        for (int l = 0; l < LayersPerSlide; ++l) {
            std::unique_ptr<TLayerImage> layer = MakeLayer(s, l);
            layer->renderLevel = l;
            layer->UserName = QStringLiteral("Layer %1").arg(l);
            layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
            layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
            for (int k = 0; k < 3; ++k) {
                TKeyFrame& frame = *layer->mKeyFrames.GetItems(k);
                frame.time = k * 0.4;
                frame.KeyFrameValue[KeyFrameValueTranslateX] = 0.125 * (k + l);
                frame.KeyFrameValue[KeyFrameValueAngleOXY] = 7.5 * k;
            }
            slide->Add(std::move(layer));
        }
        SlideContainer->Add(slide.release(), true);
    }
}
