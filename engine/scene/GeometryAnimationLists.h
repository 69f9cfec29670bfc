#pragma once
// The lists of geometry animations that owners keep, and which entry serves
// which show, hide or transition kind: a picture layer's show and hide lists
// (21 entries each), and the transition renderer's list (23 fixed entries
// followed by one gradient animation per gradient mask). The fixed entries
// are made as they are first used: an owner draws one or two kinds, and every
// slide has two transition lists and every picture layer two of its own.

#include "GeometryAnimation.h"
#include "ObjectList.h"
#include "SimpleTypes.h"

#include <array>
#include <atomic>
#include <memory>

class TGeometryAnimationGradient;

using TGeometryAnimationList = TObjectList<TGeometryAnimation>;

constexpr int kLayerAnimationCount = 21;
constexpr int kTransitionAnimationCount = 23;
// The transition entry of gradient mask 0; mask k has entry 23 + k.
constexpr int kTransitionGradientBase = kTransitionAnimationCount;

// Count entries, each made by Make(index) the first time it is asked for.
// Safe to ask from the interface and the render thread at once: the first
// entry made stands.
template <int Count> class TMadeOnFirstUse {
public:
    using TMake = std::unique_ptr<TGeometryAnimation> (*)(int index);
    explicit TMadeOnFirstUse(TMake Make) : mMake(Make) {}
    TMadeOnFirstUse(const TMadeOnFirstUse&) = delete;
    TMadeOnFirstUse& operator=(const TMadeOnFirstUse&) = delete;
    ~TMadeOnFirstUse() { Clear(); }

    TGeometryAnimation* Get(int index) {
        std::atomic<TGeometryAnimation*>& entry = mEntries[size_t(index)];
        if (TGeometryAnimation* made = entry.load(std::memory_order_acquire)) return made;
        auto fresh = mMake(index);
        TGeometryAnimation* first = nullptr;
        if (entry.compare_exchange_strong(first, fresh.get(), std::memory_order_acq_rel))
            return fresh.release();
        return first; // the other thread's entry stands; this one goes
    }
    // Only the entries made so far.
    TGeometryAnimation* IfMade(int index) const {
        return mEntries[size_t(index)].load(std::memory_order_acquire);
    }
    void Set(int index, std::unique_ptr<TGeometryAnimation> item) {
        delete mEntries[size_t(index)].exchange(item.release(), std::memory_order_acq_rel);
    }
    void Clear() {
        for (auto& entry : mEntries)
            delete entry.exchange(nullptr, std::memory_order_acq_rel);
    }

private:
    TMake mMake;
    std::array<std::atomic<TGeometryAnimation*>, Count> mEntries{};
};

// A picture layer's show (or hide) list: a layer uses one kind of each.
class TLayerAnimationList {
public:
    TLayerAnimationList();
    int Count() const { return kLayerAnimationCount; }
    // The entry, made now if it is not yet; index in [0, Count()).
    TGeometryAnimation* operator[](int index) { return mEntries.Get(index); }

private:
    TMadeOnFirstUse<kLayerAnimationCount> mEntries;
};

// The transition renderer's list: empty until built, then the 23 fixed
// entries (made when first asked for) and whatever was added after them.
class TTransitionAnimationList {
public:
    TTransitionAnimationList();
    int Count() const;
    // The entry, made now if it is a fixed one not made yet; index in [0, Count()).
    TGeometryAnimation* GetItems(int index);
    TGeometryAnimation* operator[](int index) { return GetItems(index); }
    // Appends after the fixed entries (and those added before); its index.
    int Add(std::unique_ptr<TGeometryAnimation> item);
    void SetItems(int index, std::unique_ptr<TGeometryAnimation> item);
    // The fixed entries become part of the list.
    void Build();
    void Clear();
    // Every entry made so far (a fixed one not yet made has nothing to reset).
    template <typename F> void ForEachMade(F f) {
        if (mBuilt)
            for (int i = 0; i < kTransitionAnimationCount; ++i)
                if (TGeometryAnimation* made = mFixed.IfMade(i)) f(made);
        for (TGeometryAnimation* added : mAdded)
            f(added);
    }

private:
    int fixedCount() const { return mBuilt ? kTransitionAnimationCount : 0; }
    bool mBuilt = false;
    TMadeOnFirstUse<kTransitionAnimationCount> mFixed;
    TGeometryAnimationList mAdded;
};
// Builds an empty list: the 23 animations of the transition renderer.
void BuildTransitionAnimations(TTransitionAnimationList& list);

// The layer list's entry for a show or hide kind; -1 when the kind has no
// geometry animation on a layer.
int LayerAnimationIndex(TSlideAnimation kind);
// The transition list's entry for a transition kind (its Background variant
// alike); kTransitionGradientBase for the mask kinds, whose entry is that plus
// the mask's index; -1 for kinds drawn without one.
int TransitionAnimationIndex(TSlideAnimation kind);

// The gradient animation of a mask, appending gradients to the transition
// list until it exists; null for a negative index or a list not yet built.
TGeometryAnimationGradient* TransitionGradient(TTransitionAnimationList& list, int maskIndex);
