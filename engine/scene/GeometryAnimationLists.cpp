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
void addWipesAndTiles(TGeometryAnimationList& list, bool secondCircleGrows) {
    list.Add(std::make_unique<TGeometryAnimationLine>());
    list.Add(std::make_unique<TGeometryAnimationLine2>());
    list.Add(std::make_unique<TGeometryAnimationLine3>());
    list.Add(std::make_unique<TGeometryAnimationLine4>());
    list.Add(std::make_unique<TGeometryAnimationDoubleLine>());
    list.Add(std::make_unique<TGeometryAnimationDoubleLine2>());
    list.Add(std::make_unique<TGeometryAnimationFourLine>());
    list.Add(std::make_unique<TGeometryAnimationCircle>());
    auto second = std::make_unique<TGeometryAnimationCircle>();
    second->mDirection = secondCircleGrows;
    list.Add(std::move(second));
    list.Add(std::make_unique<TGeometryAnimationMozaikBox>());
    list.Add(std::make_unique<TGeometryAnimationMozaikRomb>());
    list.Add(std::make_unique<TGeometryAnimationMozaikAngle>());
    list.Add(std::make_unique<TGeometryAnimationJaluzeVert>());
    list.Add(std::make_unique<TGeometryAnimationJaluzeHor>());
}

bool between(TSlideAnimation k, TSlideAnimation first, TSlideAnimation last) {
    return k >= first && k <= last;
}

} // namespace

void BuildLayerAnimations(TGeometryAnimationList& list) {
    addWipesAndTiles(list, true);
    list.Add(std::make_unique<TGeometryAnimationBlur>());
    list.Add(std::make_unique<TGeometryAnimationBlur>());
    list.Add(std::make_unique<TGeometryAnimationRulon>());
    list.Add(std::make_unique<TGeometryAnimationExplosion>());
    list.Add(std::make_unique<TGeometryAnimationParticles>());
    list.Add(std::make_unique<TGeometryAnimationGradient>());
    list.Add(std::make_unique<TGeometryAnimationParalax>());
}

void BuildTransitionAnimations(TGeometryAnimationList& list) {
    addWipesAndTiles(list, false);
    list.Add(std::make_unique<TGeometryAnimationBlur>());
    list.Add(std::make_unique<TGeometryAnimationAlpha>());
    list.Add(std::make_unique<TGeometryAnimationRulon>());
    list.Add(std::make_unique<TGeometryAnimationExplosion>());
    list.Add(std::make_unique<TGeometryAnimationParticles>());
    list.Add(std::make_unique<TGeometryAnimationParalax>());
    list.Add(std::make_unique<TGeometryAnimationWave>());
    list.Add(std::make_unique<TGeometryAnimationWave2>());
    list.Add(std::make_unique<TGeometryAnimationTurn>());
}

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

// The mesh a transition is drawn with. The templates' table of the animation
// whose parameters a kind starts from (document/TemplateInfo.cpp) differs on
// purpose: there the radars take the circle's parameters, here they are drawn
// on the alpha quad, and the gradient masks have a mesh but no template
// defaults. Keep the two apart.
int TransitionAnimationIndex(TSlideAnimation kind) {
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
        return kTransitionGradientBase;
    default:
        break;
    }
    if (between(kind, saSegmentsVersion1, saBrushVersion4) && !between(kind, saWave, saTurn)) return 15;
    if (between(kind, saRulonTop, saPageBottomLeft)) return 16;
    if (between(kind, saExplosionVersion1, saExplosionVersion4)) return 17;
    if (between(kind, saWave2Version1, saWave2Version8)) return 21;
    return -1;
}

TGeometryAnimationGradient* TransitionGradient(TGeometryAnimationList& list, int maskIndex) {
    if (maskIndex < 0 || list.Count() < kTransitionGradientBase) return nullptr;
    while (list.Count() <= kTransitionGradientBase + maskIndex)
        list.Add(std::make_unique<TGeometryAnimationGradient>());
    return dynamic_cast<TGeometryAnimationGradient*>(list.GetItems(kTransitionGradientBase + maskIndex));
}
