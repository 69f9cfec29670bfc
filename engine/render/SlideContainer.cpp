#include "SlideContainer.h"

std::unique_ptr<TSlideContainer> SlideContainer;
QString CurrentProjectFolder;

TSlideContainer::TSlideContainer() {
    InitID(mLayerBorderImage);
    InitID(mLayerBorderMask);
}

double TSlideContainer::GetAspect() const {
    switch (mAspect.load()) {
    case 1:
        return 1.25;
    case 2:
        return 16.0 / 9.0;
    case 3:
        return 1.6;
    case 4:
        return 5.0 / 3.0;
    case 5:
        return 1.5;
    case 6:
        return 1.0;
    case 7:
        return 0.5625;
    default:
        return 4.0 / 3.0;
    }
}
