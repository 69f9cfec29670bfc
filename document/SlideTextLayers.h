#pragma once
// The texts of a slide as the title dialog and the wizards edit them: one
// group per distinct text, each the layers that show it.

#include <QString>

#include <vector>

class TLayer;
class TSlide;

struct TTextLayerInfo {
    TSlide* Slide = nullptr;
    TLayer* Layer = nullptr;
};
// Groups of text layers edited together, each in the slide's layer order.
using TTextLayersDynArray = std::vector<std::vector<TTextLayerInfo>>;

// Numbers 1..998 are groups; a template's own (GroupID 1..99) come first,
// layers without one share a number from 100 with the first earlier layer of
// the same non-empty text (letter case ignored), else get the next one.
inline constexpr int kFirstAutoTextGroup = 100;
inline constexpr int kTextGroupSlots = 999;

// Groups the visible text layers of Slide (a GroupID outside 1..998 leaves
// the layer out); true when there is at least one group. Without a slide
// Layers is left as it is.
bool GetSlideTextLayers(TSlide* Slide, TTextLayersDynArray& Layers);
