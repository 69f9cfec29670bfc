// One transition frame: progress, easing, the mesh and render textures it
// needs, the background variants, the dispatch over the kinds and the
// routines the families are built from.
#include "SlideAnimation.h"

#include "AnimatableSlide.h"
#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "GeometryAnimationQuads.h"
#include "TransitionFamilies.h"

#include <array>

namespace {

// Both ends are inclusive and the test rests on the declaration order of TSlideAnimation. An
// enumerator inserted between the two ends of a range joins that range's family without any edit
// here.
constexpr bool kindBetween(TSlideAnimation k, TSlideAnimation first, TSlideAnimation last) {
    return k >= first && k <= last;
}

// Single kinds are settled by the switch before the ranges are tried, so a kind named in a case
// keeps that family even if its value also lies within a range below. The first matching range
// wins.
constexpr TTransitionFamily familyOfKind(TSlideAnimation k) {
    using F = TTransitionFamily;
    switch (k) {
    case saAlpha:
    case saAlphaBackground:
        return F::FadeBySlideAlpha;
    case saAlphaNew:
    case saAlphaNewBackground:
        return F::CrossFade;
    case saExplosionVersion1:
    case saExplosionVersion2:
        return F::ExplosionOut;
    case saExplosionVersion3:
    case saExplosionVersion4:
        return F::ExplosionIn;
    case saRadarVersion1:
    case saRadarVersion2:
        return F::Radar;
    case saRoundPartitionsVersion1:
    case saRoundPartitionsVersion2:
        return F::PartitionSwap;
    case saPartsPartitionsVersion1:
    case saPartsPartitionsVersion2:
        return F::PartitionSlide;
    case saTransitionSlide:
        return F::TransitionSlide;
    case saGradientMask:
    case saGradientMaskBackground:
        return F::GradientMask;
    case saVideoMask:
    case saVideoMaskInvert:
        return F::VideoMask;
    case saBlur:
        return F::Blur;
    case saTurn:
        return F::Turn;
    case saWave:
        return F::Wave;
    default:
        break;
    }
    if (kindBetween(k, saRulonTop, saPageBottomLeft)) return F::RollAndPage;
    if (kindBetween(k, saHalfTurn1, saHalfTurn4)) return F::HalfTurn;
    if (kindBetween(k, saShaderBlur1, saShaderBlur4)) return F::DirectionalBlur;
    if (kindBetween(k, saVitesnenieLeft, saVitesnenieDownBackground)) return F::Squeeze;
    if (kindBetween(k, saSdvigLeft, saSdvigDownBackground)) return F::Slide;
    if (kindBetween(k, sa3DBarabanLeft, sa3DBarabanDown)) return F::Drum;
    if (kindBetween(k, sa3DOborotLeft, sa3DOborotDown)) return F::Flip3D;
    if (kindBetween(k, sa3DMoveLeft, sa3DMoveDown)) return F::Move3D;
    if (kindBetween(k, saBrushVersion1, saBrushVersion4)) return F::Brush;
    if (kindBetween(k, saBookVersion1, saBookVersion4)) return F::Book;
    if (kindBetween(k, saSegmentsVersion1, saSegmentsVersion4)) return F::Segments;
    if (kindBetween(k, saWave2Version1, saWave2Version8)) return F::Wave2;
    // The wipes, mosaics, circles and blinds with their background variants.
    if (kindBetween(k, saMozaikaBox, saMozaikaBackground) || kindBetween(k, saCircle, saJaluseHorBackground))
        return F::GeometryWipe;
    // saEmpty, saParticles, saParalax and anything unknown.
    return F::Plain;
}

// Kind -> family, for all 117 kinds.
constexpr auto kKindFamily = [] {
    // Filled at compile time with the enumerator value as the index, so a frame finds its family
    // by one array read instead of walking the range tests.
    std::array<TTransitionFamily, size_t(saNum)> t{};
    for (int k = 0; k < int(saNum); ++k)
        t[size_t(k)] = familyOfKind(TSlideAnimation(k));
    return t;
}();

// Family -> drawing routine. nullptr (the plain family): the frame draws the
// slide itself.
constexpr auto kFamilyDraw = [] {
    using F = TTransitionFamily;
    // The braces set all entries to nullptr, so a family without a row here is drawn as a plain
    // slide and TransitionFamilyBuilt returns false for it.
    std::array<TFamilyDraw, size_t(F::Count)> t{};
    t[size_t(F::Plain)] = nullptr; // the plain draw of the frame itself
    t[size_t(F::FadeBySlideAlpha)] = DrawFadeBySlideAlpha;
    t[size_t(F::CrossFade)] = DrawCrossFade;
    t[size_t(F::RollAndPage)] = DrawRollAndPage;
    t[size_t(F::ExplosionOut)] = DrawExplosionOut;
    t[size_t(F::ExplosionIn)] = DrawExplosionIn;
    t[size_t(F::Radar)] = DrawRadar;
    t[size_t(F::PartitionSwap)] = DrawPartitionSwap;
    t[size_t(F::PartitionSlide)] = DrawPartitionSlide;
    t[size_t(F::HalfTurn)] = DrawHalfTurn;
    t[size_t(F::DirectionalBlur)] = DrawDirectionalBlur;
    t[size_t(F::Squeeze)] = DrawSqueeze;
    t[size_t(F::Slide)] = DrawSlide;
    t[size_t(F::Drum)] = DrawDrum;
    t[size_t(F::Flip3D)] = DrawFlip3D;
    t[size_t(F::Move3D)] = DrawMove3D;
    t[size_t(F::TransitionSlide)] = DrawTransitionSlide;
    t[size_t(F::Brush)] = DrawBrush;
    t[size_t(F::GradientMask)] = DrawGradientMask;
    t[size_t(F::VideoMask)] = DrawVideoMask;
    t[size_t(F::Book)] = DrawBook;
    t[size_t(F::Segments)] = DrawSegments;
    t[size_t(F::GeometryWipe)] = DrawGeometryWipe;
    t[size_t(F::Blur)] = DrawBlur;
    t[size_t(F::Turn)] = DrawTurn;
    t[size_t(F::Wave)] = DrawWave;
    // Both wave families share one routine. The frame carries no family value, only the kind and
    // the mesh index, so the routine has to tell them apart by those.
    t[size_t(F::Wave2)] = DrawWave;
    return t;
}();

} // namespace

// A kind past saVideoMaskInvert gets a default row, which also keeps it from indexing beyond the
// end of the family table.
TTransitionRow TransitionRow(TSlideAnimation kind) {
    if (kind > saVideoMaskInvert) return {};
    return {kKindFamily[size_t(kind)], TransitionAnimationIndex(kind)};
}

// Each kind listed here must stand directly after its base kind in the enumeration, because
// animation() reaches the base by subtracting 1.
bool IsBackgroundVariant(TSlideAnimation kind) {
    switch (kind) {
    case saAlphaNewBackground:
    case saGradientMaskBackground:
    case saMozaikaBoxBackground:
    case saMozaikaRombBackground:
    case saMozaikaBackground:
    case saCircleBackground:
    case saCircle2Background:
    case saLineBackground:
    case saLine2Background:
    case saLine3Background:
    case saLine4Background:
    case saDoubleLineBackground:
    case saDoubleLine2Background:
    case saFourLineBackground:
    case saJaluseVertBackground:
    case saJaluseHorBackground:
    case saVitesnenieLeftBackground:
    case saVitesnenieRightBackground:
    case saVitesnenieUpBackground:
    case saVitesnenieDownBackground:
    case saSdvigLeftBackground:
    case saSdvigRightBackground:
    case saSdvigUpBackground:
    case saSdvigDownBackground:
    case saAlphaBackground:
        return true;
    default:
        return false;
    }
}

// Plain counts as built although its table entry is null, since the frame itself draws that
// family.
bool TransitionFamilyBuilt(TTransitionFamily family) {
    return family == TTransitionFamily::Plain || kFamilyDraw[size_t(family)] != nullptr;
}

// ---- the frame ----

bool TSlidesAnimation::animation(TAnimatableSlide* PrevSlide, TAnimatableSlide* CurrentSlide,
                                 TAnimatableSlide* NextSlide, int32_t SlideCount, int32_t aSlideNum,
                                 int32_t aGpuNum, double aTime) {
    TTransitionFrame f;
    f.PrevSlide = PrevSlide;
    f.CurrentSlide = CurrentSlide;
    f.NextSlide = NextSlide;
    f.aSlideNum = aSlideNum;
    f.aGpuNum = aGpuNum;
    f.aTime = aTime;
    if (!CurrentSlide) return false;
    const double TL = CurrentSlide->GetTimeLength(), AL = CurrentSlide->GetAnimationLength();
    // A transition of length 0 (or less) never runs: the progress would divide by it.
    if (AL <= 0 || aTime <= TL - AL) {
        // With a slide length of 10 and a transition length of 2, times up to and including 8 end
        // here and show the slide alone.
        plainDraw(f, TL);
        return f.result;
    }
    // Linear progress through the tail of the slide. For length 10, transition 2 and time 9 it is
    // (9 - 8) / 2 = 0.5, and it reaches 1 at time 10. It is not clamped here, so a later time
    // passes a value above 1 to the easing.
    const double raw = (aTime - (TL - AL)) / AL;
    TSlideAnimation kind = CurrentSlide->GetAnimation();
    f.outgoing = CurrentSlide;
    // The last slide of the show has no incoming slide. A null incoming or outgoing tells the
    // shared routines to draw the flat background in that place.
    f.incoming = aSlideNum + 1 < SlideCount ? NextSlide : nullptr;
    f.p = mTimeEasing.CallValue(CurrentSlide->GetMode(), CurrentSlide->GetDirection(),
                                CurrentSlide->GetDirectionMultiNumber(), raw, 0, 1, 0, 1);
    // An index of -1 means that no mesh is used. GPUs other than 0 keep it, and so skip the
    // preparation of both the meshes and the render textures.
    f.index = -1;
    if (aGpuNum == 0 && kind <= saVideoMaskInvert) {
        f.index = TransitionAnimationIndex(kind);
        // For mask kinds the index found so far is just the start of the mask range. The slide's
        // gradient number is added to it, so mask 2 uses slot kTransitionGradientBase + 2.
        if (f.index == kTransitionGradientBase) {
            const int32_t g = CurrentSlide->GetGradientNum();
            // A number past the mask list means no mask: the mask families
            // then draw plainly by their own check.
            f.index = (g >= 0 && size_t(g) >= mMasks.size()) ? -1 : kTransitionGradientBase + g;
        }
    }
    // Meshes come before the render textures because prepareMesh can set the index back to -1, and
    // the texture step is then skipped too.
    if (f.index != -1) prepareMesh(f, kind);
    if (f.index != -1 && (mFirstRenderTexture.mWidth != Cardinal(mScreenWidth2) ||
                          mFirstRenderTexture.mHeight != Cardinal(mScreenHeight2)))
        prepareRenderTextures();
    // A background variant plays its base kind twice: the slide gives way to the background, then
    // the background to the next slide. Progress 0.25 becomes 0.5 of the first half and 0.75
    // becomes 0.5 of the second; exactly 0.5 starts the second half at 0. The mesh was already
    // chosen from the given kind, before this change.
    if (IsBackgroundVariant(kind)) {
        kind = TSlideAnimation(kind - 1);
        if (f.p < 0.5) {
            f.p = 2 * f.p;
            f.incoming = nullptr;
        } else {
            f.p = (f.p - 0.5) * 2;
            f.outgoing = nullptr;
        }
        renderBackgroundFlat(aGpuNum);
    }
    f.kind = kind;
    // The kind is tested before the table read, so an out-of-range kind never becomes an index.
    // Any GPU other than 0 takes the plain path, whatever the transition.
    const TFamilyDraw draw =
        (aGpuNum != 0 || kind > saVideoMaskInvert) ? nullptr : kFamilyDraw[size_t(kKindFamily[kind])];
    if (!draw) {
        plainDraw(f, TL);
        return f.result;
    }
    // The routine returns nothing; success or failure comes back through f.result.
    draw(*this, f);
    return f.result;
}

// Draws the current slide with its full length as the end time. The clip planes are used if either
// the previous or the current slide asks for them.
void TSlidesAnimation::plainDraw(TTransitionFrame& f, double TL) {
    f.result = f.CurrentSlide->renderSlide(
        slidePass(f.aGpuNum, useClipPlanesOf(f.PrevSlide, f.CurrentSlide), f.aTime, TL));
}

// Builds the mesh on first use. On return f.index either names an existing mesh or is -1, so later
// code need not check the list bounds again.
void TSlidesAnimation::prepareMesh(TTransitionFrame& f, TSlideAnimation givenKind) {
    if (f.index >= mAnimations.Count() && f.index >= kTransitionGradientBase) {
        // Grows the list until each mask has a slot: with three masks the last one is base + 2.
        // The meshes below the base must already be in the list, or this loop would fill their
        // slots with gradient meshes.
        while (mAnimations.Count() < kTransitionGradientBase + int(mMasks.size()))
            mAnimations.Add(std::make_unique<TGeometryAnimationGradient>());
    }
    if (f.index >= mAnimations.Count()) {
        f.index = -1;
        return;
    }
    TGeometryAnimation* mesh = mAnimations.GetItems(f.index);
    // A created mesh is left as it is, so the texture offsets and shares below are fixed by the
    // first frame that needs the slot.
    if (mesh->wasCreated()) return;
    if (f.index >= kTransitionGradientBase) {
        const TGradientMask& mask = mMasks[size_t(f.index - kTransitionGradientBase)];
        // The cast holds as long as the slots from the base upwards contain nothing but gradient
        // meshes, which is what the loop above adds.
        auto* gradient = static_cast<TGeometryAnimationGradient*>(mesh);
        // The part of the texture that the mask image covers, for example 600 / 1024 = 0.586. A
        // texture size of 0 yields 0 instead of a division by zero.
        const auto share = [](Cardinal size, Cardinal size2) { return size2 ? double(size) / size2 : 0.0; };
        // Video masks are read from the middle of their texture, other masks from its corner. A
        // width of 600 in 1024 starts at 424 * 0.5 / 1024 = 0.207 and, with a share of 0.586, ends
        // at 0.793.
        if ((givenKind == saVideoMask || givenKind == saVideoMaskInvert) && mask.width2 && mask.height2)
            gradient->setBeginUV(Single((double(mask.width2) - mask.width) * 0.5 / mask.width2),
                                 Single((double(mask.height2) - mask.height) * 0.5 / mask.height2));
        else
            gradient->setBeginUV(0, 0);
        mesh->createGeometry(mBox, tw(), th(), share(mask.width, mask.width2),
                             share(mask.height, mask.height2), 0);
    } else {
        mesh->createGeometry(mBox, tw(), th(), 1, 1, 0);
        // The roll and the explosion draw the other slide on the full-screen quad.
        if (f.index == 16 || f.index == 17)
            mAnimations.GetItems(15)->createGeometry(mBox, tw(), th(), 1, 1, 0);
    }
}

// The caller compares just the first texture with the screen size, so all three must be
// reallocated together to stay the same size.
void TSlidesAnimation::prepareRenderTextures() {
    // The current binding is saved here and put back after the allocations, so the caller's
    // texture state survives them.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const auto make = [&](TTexture& t, Cardinal colors, Cardinal format) {
        if (t.isValid()) t.deallocate();
        t.allocate(Cardinal(mScreenWidth2), Cardinal(mScreenHeight2), colors, GL_LINEAR, GL_LINEAR, GL_CLAMP,
                   GL_UNSIGNED_BYTE, format, true, 0);
    };
    make(mFirstRenderTexture, 3, GL_RGB);
    make(mSecondRenderTexture, 3, GL_RGB);
    // The third texture has an alpha channel, so it can hold transparency; the first two store
    // colour alone.
    make(mThirdRenderTexture, 4, GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // The frame buffer object is set up once and kept when the textures change size, as isCreate()
    // then skips this block.
    if (TFrameBufferObject::isSupported(false) && !mFBO.isCreate()) {
        mFBO.clear();
        mFBO.init();
    }
}

// ---- shared routines ----

bool TSlidesAnimation::useClipPlanesOf(TAnimatableSlide* a, TAnimatableSlide* b) {
    // Either slide can be null; a missing one simply does not ask for clipping.
    return (b && b->useClipPlanes()) || (a && a->useClipPlanes());
}

// Common settings for each slide drawn from here. The mode passes mJustRenderToTexture on, so the
// slides know which phase of the frame is running.
TRenderPass TSlidesAnimation::slidePass(int32_t aGpuNum, bool clip, double aTime, double aLength) const {
    TRenderPass pass;
    pass.gpu = TGpu(aGpuNum);
    pass.clip = clip;
    pass.mode = mJustRenderToTexture;
    pass.time = aTime;
    pass.endTime = aLength;
    pass.screenBox = mBox;
    pass.ramkaBox = mRamkaBox;
    return pass;
}

// The outgoing slide runs on the frame's time unshifted, while the incoming one needs the
// conversion in nextSlideTime.
TRenderPass TSlidesAnimation::outgoingPass(const TTransitionFrame& f, TAnimatableSlide* slide) const {
    return slidePass(f.aGpuNum, useClipPlanesOf(f.PrevSlide, f.CurrentSlide), f.aTime,
                     slide->GetTimeLength());
}

// Needs a non-null f.outgoing, so callers test it first and draw the background otherwise.
void TSlidesAnimation::outgoingDraw(TTransitionFrame& f) {
    f.result = f.outgoing->renderSlide(outgoingPass(f, f.outgoing));
}

// This draws f.NextSlide, not f.incoming. Callers must test f.incoming first, or the first half of
// a background variant would already show the next slide.
void TSlidesAnimation::incomingDraw(TTransitionFrame& f) {
    f.result = renderNextSlide(f.CurrentSlide, f.NextSlide, f.aGpuNum, f.aTime, true);
}

namespace {

// The next slide's own time for the current slide's local time.
double nextSlideTime(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide, double aTime) {
    // Goes through show time: a slide starting at 10 with local time 9 is at 19, which is 1 for a
    // next slide starting at 18. Times before the next slide's start are held at 0.
    double t = CurrentSlide->GetBeginTime() + aTime;
    if (NextSlide) t -= NextSlide->GetBeginTime();
    return t < 0 ? 0 : t;
}

} // namespace

bool TSlidesAnimation::renderNextSlide(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide,
                                       int32_t aGpuNum, double aTime, bool clipTest) {
    // Having no next slide counts as success, so the end of the show does not read as a failed
    // frame.
    if (!NextSlide) return true;
    const double t = nextSlideTime(CurrentSlide, NextSlide, aTime);
    return NextSlide->renderSlide(slidePass(aGpuNum, clipTest && useClipPlanesOf(CurrentSlide, NextSlide), t,
                                            NextSlide->GetTimeLength()));
}

// Uses the same time and clip rule as renderNextSlide with clipTest set, so the slide is prepared
// for the moment at which it will be drawn.
bool TSlidesAnimation::beforeRenderNextSlide(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide,
                                             int32_t aGpuNum, double aTime) {
    if (!NextSlide) return true;
    const double t = nextSlideTime(CurrentSlide, NextSlide, aTime);
    return NextSlide->beforeRender(
        slidePass(aGpuNum, useClipPlanesOf(CurrentSlide, NextSlide), t, NextSlide->GetTimeLength()));
}

// The present argument merely chooses between slide and background; the slide drawn is
// f.NextSlide. The result is held in a local so that the render target is released even when
// drawing fails.
bool TSlidesAnimation::renderNextSlideToTexture(TTransitionFrame& f, TTexture& Texture,
                                                TAnimatableSlide* present) {
    mFBO.beforeRenderToTexture(&Texture, mScreenWidth, mScreenHeight, true);
    bool result = true;
    if (present)
        result = renderNextSlide(f.CurrentSlide, f.NextSlide, f.aGpuNum, f.aTime, true);
    else
        renderBackgroundFlat(f.aGpuNum);
    mFBO.afterRenderToTexture(&Texture);
    return result;
}

// Drawing the background leaves f.result untouched, so callers set it to true beforehand and read
// it afterwards.
void TSlidesAnimation::outgoingToTexture(TTransitionFrame& f, TTexture& Texture) {
    mFBO.beforeRenderToTexture(&Texture, mScreenWidth, mScreenHeight, true);
    if (f.outgoing)
        outgoingDraw(f);
    else
        renderBackgroundFlat(f.aGpuNum);
    mFBO.afterRenderToTexture(&Texture);
}

void TSlidesAnimation::incomingToTexture(TTransitionFrame& f, TTexture& Texture) {
    mFBO.beforeRenderToTexture(&Texture, mScreenWidth, mScreenHeight, true);
    if (f.incoming)
        incomingDraw(f);
    else
        renderBackgroundFlat(f.aGpuNum);
    mFBO.afterRenderToTexture(&Texture);
}

// A mesh slot is shared by the slides that use the same kind, so its four parameters may still be
// those of another slide. One difference is enough to copy all four and rebuild, and this must
// happen before updateAndDrawMesh. Gradient meshes and frames without an outgoing slide are left
// alone.
void TSlidesAnimation::refreshMeshParams(TTransitionFrame& f) {
    if (f.index < 0 || f.index >= kTransitionGradientBase || !f.outgoing) return;
    TGeometryAnimation* mesh = mAnimations.GetItems(f.index);
    bool changed = false;
    for (int i = 0; i < 4 && !changed; ++i)
        changed = f.outgoing->GetAnimationParam(i) != mesh->mParam[size_t(i)];
    if (!changed) return;
    for (int i = 0; i < 4; ++i)
        mesh->mParam[size_t(i)] = f.outgoing->GetAnimationParam(i);
    mesh->createGeometry(mBox, tw(), th(), 0, 0, 0);
}

// The vertices are recomputed from f.p on each call. The index is passed apart from f.index so
// that a second mesh can be drawn at the same progress; texture and depth state are up to the
// caller.
void TSlidesAnimation::updateAndDrawMesh(TTransitionFrame& f, int index) {
    TGeometryAnimation* mesh = mAnimations.GetItems(index);
    mesh->updateGeometry(f.aGpuNum, f.p, mBox, tw(), th());
    mesh->render(f.aGpuNum);
}

namespace {

// Unit 1 texturing off, unit 0 active with texture bound in GL_MODULATE.
void bindOnUnitZero(TTexture& texture) {
    // Unit 1 is switched off first, as a texture still enabled there would blend into the mesh.
    glext::glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    texture.bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// With test and writes off, the mesh is not hidden by depth left from the slide below it and
// leaves none of its own. What is drawn later covers what came before.
void depthOff() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
}

// Turns both on without regard to their earlier state, so code between the two calls must not rely
// on another setting.
void depthOn() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace

// Draws the outgoing slide on screen and the incoming one, as a texture on the mesh, above it.
// Mode 1 stops after filling the texture, mode 2 starts from a texture filled by an earlier call,
// and other values do both in one go.
void TSlidesAnimation::renderGeometryTransition(TTransitionFrame& f) {
    f.result = true;
    if (mJustRenderToTexture != 2) {
        f.result = renderNextSlideToTexture(f, mFirstRenderTexture, f.incoming);
        if (!f.result) return;
    }
    if (mJustRenderToTexture == 1) return;
    refreshMeshParams(f);
    if (f.outgoing)
        outgoingDraw(f);
    else
        renderBackgroundFlat(f.aGpuNum);
    // Bound after the slide is drawn, because drawing a slide can change the texture units.
    bindOnUnitZero(mFirstRenderTexture);
    depthOff();
    updateAndDrawMesh(f, f.index);
    depthOn();
}

// The mirror of renderGeometryTransition: here the outgoing slide is on the mesh and the incoming
// one lies beneath, so the mesh uncovers the new slide as it goes.
void TSlidesAnimation::renderGeometryTransitionOver(TTransitionFrame& f) {
    f.result = true;
    if (mJustRenderToTexture != 2) outgoingToTexture(f, mFirstRenderTexture);
    if (!f.result || mJustRenderToTexture == 1) return;
    refreshMeshParams(f);
    if (f.incoming)
        incomingDraw(f);
    else
        renderBackgroundFlat(f.aGpuNum);
    bindOnUnitZero(mFirstRenderTexture);
    depthOff();
    updateAndDrawMesh(f, f.index);
    depthOn();
}

// Both slides become textures. With order true the outgoing one goes on mesh 15 and the incoming
// one on top with the mesh of f.index; with false they swap places.
void TSlidesAnimation::renderGeometryTransitionLayered(TTransitionFrame& f, bool order) {
    f.result = true;
    if (mJustRenderToTexture != 2) {
        outgoingToTexture(f, mFirstRenderTexture);
        // Leaves before the second texture, since drawing the incoming slide would overwrite the
        // failure held in f.result.
        if (!f.result) return;
        incomingToTexture(f, mSecondRenderTexture);
    }
    if (!f.result || mJustRenderToTexture == 1) return;
    refreshMeshParams(f);
    depthOff();
    bindOnUnitZero(order ? mFirstRenderTexture : mSecondRenderTexture);
    updateAndDrawMesh(f, 15);
    bindOnUnitZero(order ? mSecondRenderTexture : mFirstRenderTexture);
    updateAndDrawMesh(f, f.index);
    depthOn();
}
