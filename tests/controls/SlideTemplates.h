#pragma once
// Slot descriptions of show-template slides for the photo strip's tests.
#include "SlidesImageModel.h"

namespace wctest {

// A slide of Type (0 repeating, 1 first, 2 last) with Count slots of the
// given proportions (all 0, the photo's own, when none are given).
inline TSlideImagesInfo templateSlide(uint8_t Type, int Count, std::vector<double> Proportions = {}) {
    TSlideImagesInfo info;
    info.SlideType = Type;
    info.CountPhotos = Count;
    info.Proportions = Proportions.empty() ? std::vector<double>(size_t(Count), 0.0) : Proportions;
    return info;
}

} // namespace wctest
