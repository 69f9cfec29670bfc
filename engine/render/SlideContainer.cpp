#include "SlideContainer.h"

std::unique_ptr<TSlideContainer> SlideContainer;

TSlideContainer::TSlideContainer() { mState.Reset(); }
