#pragma once
// What a template slide asks of its photo placeholders: how many groups it
// has and the picture proportion each group wants. The wizards' and the
// template controls' slide lists keep one per slide; the document fills it
// (AddLayerToSlideImagesInfo).

#include <cstdint>
#include <vector>

struct TSlideImagesInfo {
    int32_t SlideType = 0;
    int32_t NumSlide = 0;
    // The highest placeholder group seen.
    int32_t CountPhotos = 0;
    // Width over height per group, entry g - 1 for group g; 99999.0 marks a
    // group seen without a proportion yet.
    std::vector<double> Proportions;
};
