#include "SlideContainer.h"

#include "Slide.h"
#include "SlideAnimation.h"

std::unique_ptr<TSlideContainer> SlideContainer;

TSlideContainer::TSlideContainer() {
    mState.Reset();
    mSlideAnimation[0] = std::make_unique<TSlidesAnimation>();
    mSlideAnimation[1] = std::make_unique<TSlidesAnimation>();
}

TSlideContainer::~TSlideContainer() = default;

int TSlideContainer::Add(std::unique_ptr<TSlide> aValue) {
    beginLock();
    mDocumentSlides.push_back(std::move(aValue));
    endLock();
    return Count() - 1;
}

void TSlideContainer::Clear() {
    beginLock();
    mDocumentSlides.clear();
    endLock();
}
