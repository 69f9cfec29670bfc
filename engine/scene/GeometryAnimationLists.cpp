/*
 * Decides which mesh animation stands at each list position and which position a show, hide or
 * transition kind uses. A kind is first turned into an index, the list is then asked for that
 * index, and a fixed entry is made by the factory on that first request. The index tables and the
 * factory switches therefore depend on each other: moving an entry in one means moving it in the
 * other. The transition list must be built before its fixed entries or gradients can be reached.
 */
#include "GeometryAnimationLists.h"

#include "GeometryAnimationParalax.h"
#include "GeometryAnimationParticles.h"
#include "GeometryAnimationQuads.h"
#include "GeometryAnimationSheets.h"
#include "GeometryAnimationTiles.h"
#include "GeometryAnimationWipes.h"

#include <memory>

namespace {

// Entries 0 to 13, shared by both lists but for the direction of entry 8.
std::unique_ptr<TGeometryAnimation> makeWipeOrTile(int index, bool secondCircleGrows) {
    switch (index) {
    case 0:
        return std::make_unique<TGeometryAnimationLine>();
    case 1:
        return std::make_unique<TGeometryAnimationLine2>();
    case 2:
        return std::make_unique<TGeometryAnimationLine3>();
    case 3:
        return std::make_unique<TGeometryAnimationLine4>();
    case 4:
        return std::make_unique<TGeometryAnimationDoubleLine>();
    case 5:
        return std::make_unique<TGeometryAnimationDoubleLine2>();
    case 6:
        return std::make_unique<TGeometryAnimationFourLine>();
    case 7:
        return std::make_unique<TGeometryAnimationCircle>();
    case 8: {
        auto second = std::make_unique<TGeometryAnimationCircle>();
        // The circle at entry 7 keeps its default direction; here the flag is true for a layer's
        // list and false for the transition list, so the same index behaves differently in the
        // two.
        second->mDirection = secondCircleGrows;
        return second;
    }
    case 9:
        return std::make_unique<TGeometryAnimationMozaikBox>();
    case 10:
        return std::make_unique<TGeometryAnimationMozaikRomb>();
    case 11:
        return std::make_unique<TGeometryAnimationMozaikAngle>();
    case 12:
        return std::make_unique<TGeometryAnimationJaluzeVert>();
    // Serves entry 13, and also catches an index no other case names, so a new entry needs its own
    // case.
    default:
        return std::make_unique<TGeometryAnimationJaluzeHor>();
    }
}

// Entry index of a layer's list (ForLayer) or of the transition list; both
// share the wipes and tiles and the page, explosion and particle entries.
std::unique_ptr<TGeometryAnimation> makeAnimation(int index, bool ForLayer) {
    // The two lists agree up to entry 18 except at 8 and 15. From 19 on they are shifted: a layer
    // has the gradient at 19 and the parallax at 20, while the transition list has the parallax at
    // 19 and the wave at 20. Entries 21 and 22 lie beyond the layer list's 21 positions.
    switch (index) {
    case 14:
        return std::make_unique<TGeometryAnimationBlur>();
    case 15:
        if (ForLayer) return std::make_unique<TGeometryAnimationBlur>();
        return std::make_unique<TGeometryAnimationAlpha>();
    case 16:
        return std::make_unique<TGeometryAnimationRulon>();
    case 17:
        return std::make_unique<TGeometryAnimationExplosion>();
    case 18:
        return std::make_unique<TGeometryAnimationParticles>();
    case 19:
        if (ForLayer) return std::make_unique<TGeometryAnimationGradient>();
        return std::make_unique<TGeometryAnimationParalax>();
    case 20:
        if (ForLayer) return std::make_unique<TGeometryAnimationParalax>();
        return std::make_unique<TGeometryAnimationWave>();
    case 21:
        return std::make_unique<TGeometryAnimationWave2>();
    case 22:
        return std::make_unique<TGeometryAnimationTurn>();
    default:
        return makeWipeOrTile(index, ForLayer);
    }
}

// TMadeOnFirstUse takes a plain function of the index alone, so the choice of list is bound here
// and in makeTransitionAnimation.
std::unique_ptr<TGeometryAnimation> makeLayerAnimation(int index) {
    return makeAnimation(index, true);
}

std::unique_ptr<TGeometryAnimation> makeTransitionAnimation(int index) {
    return makeAnimation(index, false);
}

// Both ends are included, and the test relies on the declared order of TSlideAnimation: inserting
// or moving enumerators can change which kinds fall into a range.
bool between(TSlideAnimation k, TSlideAnimation first, TSlideAnimation last) {
    return k >= first && k <= last;
}

} // namespace

// Only the factory is stored; no animation is made until an entry is asked for.
TLayerAnimationList::TLayerAnimationList() : mEntries(makeLayerAnimation) {}

TTransitionAnimationList::TTransitionAnimationList() : mFixed(makeTransitionAnimation) {}

int TTransitionAnimationList::Count() const {
    return fixedCount() + mAdded.Count();
}

// In a built list index 25 is item 2 of the added ones. Before Build the fixed count is 0, so each
// index goes straight to the added items.
TGeometryAnimation* TTransitionAnimationList::GetItems(int index) {
    if (index >= 0 && index < fixedCount()) return mFixed.Get(index);
    return mAdded.GetItems(index - fixedCount());
}

// The first item added to a freshly built list gets index 23.
int TTransitionAnimationList::Add(std::unique_ptr<TGeometryAnimation> item) {
    return fixedCount() + mAdded.Add(std::move(item));
}

// Replacing a fixed entry deletes the animation that stood there, so pointers obtained earlier
// from GetItems must no longer be used.
void TTransitionAnimationList::SetItems(int index, std::unique_ptr<TGeometryAnimation> item) {
    if (index >= 0 && index < fixedCount())
        mFixed.Set(index, std::move(item));
    else
        mAdded.SetItems(index - fixedCount(), std::move(item));
}

// Clear has to come first, because it resets mBuilt. Building again drops the added gradients as
// well as the fixed entries made so far.
void TTransitionAnimationList::Build() {
    Clear();
    mBuilt = true;
}

void TTransitionAnimationList::Clear() {
    mBuilt = false;
    mFixed.Clear();
    mAdded.Clear();
}

void BuildTransitionAnimations(TTransitionAnimationList& list) {
    list.Build();
}

// The numbers are positions in makeAnimation with ForLayer true. For example, saAlpha gives 15,
// which is a blur animation on a layer but the alpha quad in the transition list.
int LayerAnimationIndex(TSlideAnimation kind) {
    switch (kind) {
    case saGradientMask:
        return 19;
    case saMozaikaBox:
        return 9;
    case saMozaikaRomb:
        return 10;
    case saMozaikaAngle:
        return 11;
    case saCircle:
        return 7;
    case saCircle2:
        return 8;
    case saLine:
        return 0;
    case saLine2:
        return 1;
    case saLine3:
        return 2;
    case saLine4:
        return 3;
    case saDoubleLine:
        return 4;
    case saDoubleLine2:
        return 5;
    case saFourLine:
        return 6;
    case saJaluseVert:
        return 12;
    case saJaluseHor:
        return 13;
    case saAlpha:
        return 15;
    case saParticles:
        return 18;
    case saParalax:
        return 20;
    default:
        return -1;
    }
}

// Not the same table as AnimationOfKind in document/TemplateInfo.cpp, and on
// purpose: this one picks the mesh the renderer draws a kind with, that one
// the defaults a new slide's parameters start from. Keep them apart; merging
// them changes either what is drawn or what is stored.
int TransitionAnimationIndex(TSlideAnimation kind) {
    // Kinds with an entry of their own are settled here, before the range tests below, so a kind
    // named in this switch keeps its entry even if it also lies in one of those ranges.
    switch (kind) {
    case saLine:
    case saLineBackground:
        return 0;
    case saLine2:
    case saLine2Background:
        return 1;
    case saLine3:
    case saLine3Background:
        return 2;
    case saLine4:
    case saLine4Background:
        return 3;
    case saDoubleLine:
    case saDoubleLineBackground:
        return 4;
    case saDoubleLine2:
    case saDoubleLine2Background:
        return 5;
    case saFourLine:
    case saFourLineBackground:
        return 6;
    case saCircle:
    case saCircleBackground:
        return 7;
    case saCircle2:
    case saCircle2Background:
        return 8;
    case saMozaikaBox:
    case saMozaikaBoxBackground:
        return 9;
    case saMozaikaRomb:
    case saMozaikaRombBackground:
        return 10;
    case saMozaikaAngle:
    case saMozaikaBackground:
        return 11;
    case saJaluseVert:
    case saJaluseVertBackground:
        return 12;
    case saJaluseHor:
    case saJaluseHorBackground:
        return 13;
    case saBlur:
        return 14;
    case saAlphaNew:
    case saAlphaNewBackground:
        return 15;
    case saWave:
        return 20;
    case saTurn:
        return 22;
    case saGradientMask:
    case saGradientMaskBackground:
    case saVideoMask:
    case saVideoMaskInvert:
        // All mask kinds share this base; the mask's own index is added afterwards, as
        // TransitionGradient does.
        return kTransitionGradientBase;
    default:
        break;
    }
    // This wide range shares the alpha quad. The span from saWave to saTurn is cut out, so a kind
    // inside it that the switch did not name goes on to the next tests rather than getting 15.
    if (between(kind, saSegmentsVersion1, saBrushVersion4) && !between(kind, saWave, saTurn)) return 15;
    if (between(kind, saRulonTop, saPageBottomLeft)) return 16;
    if (between(kind, saExplosionVersion1, saExplosionVersion4)) return 17;
    if (between(kind, saWave2Version1, saWave2Version8)) return 21;
    return -1;
}

TGeometryAnimationGradient* TransitionGradient(TTransitionAnimationList& list, int maskIndex) {
    // An unbuilt, empty list has Count 0 and is refused; gradients added to it would land at
    // positions meant for the fixed entries.
    if (maskIndex < 0 || list.Count() < kTransitionGradientBase) return nullptr;
    // Mask 2 on a freshly built list adds three gradients, raising Count from 23 to 26, and its
    // entry is 25. Asking for mask 0 later adds nothing.
    while (list.Count() <= kTransitionGradientBase + maskIndex)
        list.Add(std::make_unique<TGeometryAnimationGradient>());
    // The cast gives null if SetItems or Add has put another kind of animation at this position,
    // so callers must check the result.
    return dynamic_cast<TGeometryAnimationGradient*>(list.GetItems(kTransitionGradientBase + maskIndex));
}
