#pragma once
// The lists of geometry animations that owners keep, and which entry serves
// which show, hide or transition kind: a picture layer's show and hide lists
// (21 entries each, made as they are first used), and the transition
// renderer's list (23 prebuilt entries followed by one gradient animation per
// gradient mask).

#include "ObjectList.h"
#include "SimpleTypes.h"

#include <array>
#include <atomic>

class TGeometryAnimation;
class TGeometryAnimationGradient;

using TGeometryAnimationList = TObjectList<TGeometryAnimation>;

constexpr int kLayerAnimationCount = 21;
constexpr int kTransitionAnimationCount = 23;
// The transition entry of gradient mask 0; mask k has entry 23 + k.
constexpr int kTransitionGradientBase = kTransitionAnimationCount;

// A picture layer's show (or hide) list. An entry is made the first time it
// is asked for: a layer uses one kind of each, and making all 21 for every
// layer made some forty objects per layer that were never drawn. Safe to ask
// from the interface and the render thread at once.
class TLayerAnimationList {
public:
    TLayerAnimationList() = default;
    TLayerAnimationList(const TLayerAnimationList&) = delete;
    TLayerAnimationList& operator=(const TLayerAnimationList&) = delete;
    ~TLayerAnimationList();

    int Count() const { return kLayerAnimationCount; }
    // The entry, made now if it is not yet; index in [0, Count()).
    TGeometryAnimation* operator[](int index);

private:
    std::array<std::atomic<TGeometryAnimation*>, kLayerAnimationCount> mEntries{};
};
// Fills an empty list with the 23 animations of the transition renderer.
void BuildTransitionAnimations(TGeometryAnimationList& list);

// The layer list's entry for a show or hide kind; -1 when the kind has no
// geometry animation on a layer.
int LayerAnimationIndex(TSlideAnimation kind);
// The transition list's entry for a transition kind (its Background variant
// alike); kTransitionGradientBase for the mask kinds, whose entry is that plus
// the mask's index; -1 for kinds drawn without one.
int TransitionAnimationIndex(TSlideAnimation kind);

// The gradient animation of a mask, appending gradients to the transition
// list until it exists; null for a negative index or a list not yet built.
TGeometryAnimationGradient* TransitionGradient(TGeometryAnimationList& list, int maskIndex);
