#pragma once
// A slide of one picture that fades in from the previous slide, appended to the
// program's scene container: the show the playback benchmarks run.

#include "LayerBackground.h"
#include "Slide.h"
#include "SlideContainer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>

inline TSlide* AddPictureSlide(const QString& picture, double length, double fadeLength) {
    auto* slide = new TSlide();
    slide->mTimeLength = length;
    slide->mAnimationLength = fadeLength;
    slide->mAnimation = saAlphaNew;
    auto layer = std::make_unique<TLayerBackground>();
    layer->loadImage(picture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
    layer->createGeometry(true);
    slide->Add(std::move(layer));
    SlideContainer->AddSlide(slide);
    return slide;
}
