#include "SlideContainer.h"

#include "SlideAnimation.h"

std::unique_ptr<TSlideContainer> SlideContainer;

TSlideContainer::TSlideContainer() {
    mState.Reset();
    mSlideAnimation[0] = std::make_unique<TSlidesAnimation>();
    mSlideAnimation[1] = std::make_unique<TSlidesAnimation>();
}

TSlideContainer::~TSlideContainer() = default;
