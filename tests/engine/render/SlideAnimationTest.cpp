// The transition compositor without drawing: the dispatch of the 117 kinds,
// the ease curves, texture coordinates, the geometry animation list, mask
// registration and readiness, and frames that must fall back to the plain draw.
#include "SlideAnimation.h"

#include "FakeSlide.h"
#include "GeometryAnimation.h"
#include "GeometryAnimationWipes.h"
#include "Layer.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <map>

namespace {

using F = TTransitionFamily;

struct KindRange {
    TSlideAnimation first, last;
    F family;
    int mesh;
};

// Every kind's family and mesh entry as the transitions are laid out; kinds
// not listed are background variants (checked against their base kind).
const KindRange kExpected[] = {
    {saEmpty, saEmpty, F::Plain, -1},
    {saAlphaNew, saAlphaNew, F::CrossFade, 15},
    {saGradientMask, saGradientMask, F::GradientMask, kTransitionGradientBase},
    {saMozaikaBox, saMozaikaBox, F::GeometryWipe, 9},
    {saMozaikaRomb, saMozaikaRomb, F::GeometryWipe, 10},
    {saMozaikaAngle, saMozaikaAngle, F::GeometryWipe, 11},
    {saBlur, saBlur, F::Blur, 14},
    {saCircle, saCircle, F::GeometryWipe, 7},
    {saCircle2, saCircle2, F::GeometryWipe, 8},
    {saLine, saLine, F::GeometryWipe, 0},
    {saLine2, saLine2, F::GeometryWipe, 1},
    {saLine3, saLine3, F::GeometryWipe, 2},
    {saLine4, saLine4, F::GeometryWipe, 3},
    {saDoubleLine, saDoubleLine, F::GeometryWipe, 4},
    {saDoubleLine2, saDoubleLine2, F::GeometryWipe, 5},
    {saFourLine, saFourLine, F::GeometryWipe, 6},
    {saJaluseVert, saJaluseVert, F::GeometryWipe, 12},
    {saJaluseHor, saJaluseHor, F::GeometryWipe, 13},
    {saVitesnenieLeft, saVitesnenieLeft, F::Squeeze, -1},
    {saVitesnenieRight, saVitesnenieRight, F::Squeeze, -1},
    {saVitesnenieUp, saVitesnenieUp, F::Squeeze, -1},
    {saVitesnenieDown, saVitesnenieDown, F::Squeeze, -1},
    {saSdvigLeft, saSdvigLeft, F::Slide, -1},
    {saSdvigRight, saSdvigRight, F::Slide, -1},
    {saSdvigUp, saSdvigUp, F::Slide, -1},
    {saSdvigDown, saSdvigDown, F::Slide, -1},
    {sa3DBarabanLeft, sa3DBarabanDown, F::Drum, -1},
    {sa3DOborotLeft, sa3DOborotDown, F::Flip3D, -1},
    {sa3DMoveLeft, sa3DMoveDown, F::Move3D, -1},
    {saRulonTop, saPageBottomLeft, F::RollAndPage, 16},
    {saExplosionVersion1, saExplosionVersion2, F::ExplosionOut, 17},
    {saExplosionVersion3, saExplosionVersion4, F::ExplosionIn, 17},
    {saAlpha, saAlpha, F::FadeBySlideAlpha, -1},
    {saTransitionSlide, saTransitionSlide, F::TransitionSlide, -1},
    {saParticles, saParalax, F::Plain, -1},
    {saSegmentsVersion1, saSegmentsVersion4, F::Segments, 15},
    {saBookVersion1, saBookVersion4, F::Book, 15},
    {saPartsPartitionsVersion1, saPartsPartitionsVersion2, F::PartitionSlide, 15},
    {saRoundPartitionsVersion1, saRoundPartitionsVersion2, F::PartitionSwap, 15},
    {saRadarVersion1, saRadarVersion2, F::Radar, 15},
    {saWave, saWave, F::Wave, 20},
    {saWave2Version1, saWave2Version8, F::Wave2, 21},
    {saTurn, saTurn, F::Turn, 22},
    {saHalfTurn1, saHalfTurn4, F::HalfTurn, 15},
    {saShaderBlur1, saShaderBlur4, F::DirectionalBlur, 15},
    {saBrushVersion1, saBrushVersion4, F::Brush, 15},
    {saVideoMask, saVideoMaskInvert, F::VideoMask, kTransitionGradientBase},
};

TEST(SlideAnimationDispatch, EveryKindHasItsFamilyAndMesh) {
    std::map<int, std::pair<F, int>> expected;
    for (const KindRange& r : kExpected)
        for (int k = r.first; k <= r.last; ++k)
            expected[k] = {r.family, r.mesh};
    int variants = 0;
    for (int k = 0; k < int(saNum); ++k) {
        const TSlideAnimation kind = TSlideAnimation(k);
        const TTransitionRow row = TransitionRow(kind);
        SCOPED_TRACE(k);
        if (IsBackgroundVariant(kind)) {
            ++variants;
            ASSERT_EQ(expected.count(k), 0u);
            const auto& base = expected.at(k - 1);
            EXPECT_EQ(row.family, base.first);
            // The frame prepares the mesh from the kind as given: it must be the base kind's.
            EXPECT_EQ(row.meshIndex, base.second);
        } else {
            ASSERT_EQ(expected.count(k), 1u);
            EXPECT_EQ(row.family, expected.at(k).first);
            EXPECT_EQ(row.meshIndex, expected.at(k).second);
        }
        // The frame's mesh table is the geometry animations' own.
        EXPECT_EQ(row.meshIndex, TransitionAnimationIndex(kind));
    }
    EXPECT_EQ(variants, 25);
    EXPECT_EQ(TransitionRow(TSlideAnimation(200)).family, F::Plain);
}

TEST(SlideAnimationDispatch, TheFadeMeshAndDirectDrawFamiliesDraw) {
    for (F f : {F::Plain, F::FadeBySlideAlpha, F::CrossFade, F::RollAndPage, F::ExplosionOut, F::ExplosionIn,
                F::Squeeze, F::Slide, F::Drum, F::Flip3D, F::Move3D, F::TransitionSlide})
        EXPECT_TRUE(TransitionFamilyBuilt(f)) << int(f);
    EXPECT_TRUE(SlideAnimationNames.empty());
}

TEST(SlideAnimationCurves, EaseCurvesMeetTheirEndsAndMiddle) {
    for (auto curve : {&steepEaseCurve, &softEaseCurve}) {
        EXPECT_NEAR(curve(0), 0, 1e-12);
        EXPECT_NEAR(curve(0.5), 0.5, 1e-12);
        EXPECT_NEAR(curve(1), 1, 1e-12);
    }
    // The steep curve stays low longer than the soft one.
    EXPECT_LT(steepEaseCurve(0.25), softEaseCurve(0.25));
    EXPECT_NEAR(bezierCurve7(0.3, {1, 1, 1, 1, 1, 1, 1, 1}), 1, 1e-12);
    EXPECT_DOUBLE_EQ(reciprocal(7, 4, 2.f), 0.25);
}

TEST(SlideAnimationGeometry, CalcUVMapsTheScreenOntoTheUsedTexturePart) {
    TSlidesAnimation sa;
    sa.mScreenWidth = 1000;
    sa.mScreenHeight = 600;
    sa.mScreenWidth2 = sa.mScreenHeight2 = 1024;
    sa.mBox.min = {-4, -2};
    sa.mBox.max = {4, 2};
    sa.mCenterX = 0;
    sa.mCenterY = 0;
    struct Case {
        Single angle, x, y, u, v;
    };
    const double tw = 1000.0 / 1024, th = 600.0 / 1024;
    const Case cases[] = {
        {0, 0, 0, Single(0.5 * tw), Single(0.5 * th)},
        {0, -4, -2, 0, Single(th)}, // top left: v flipped
        {0, 4, 2, Single(tw), 0},
        {90, 2, 0, Single(0.5 * tw), Single(0 * th)}, // (2, 0) turned to (0, 2): the bottom edge
        {180, -4, 0, Single(tw), Single(0.5 * th)},
    };
    for (const Case& c : cases) {
        Single u = -1, v = -1;
        sa.CalcUV(c.angle, c.x, c.y, u, v);
        EXPECT_NEAR(u, c.u, 1e-5) << c.angle << " " << c.x << " " << c.y;
        EXPECT_NEAR(v, c.v, 1e-5) << c.angle << " " << c.x << " " << c.y;
    }
}

TEST(SlideAnimationGeometry, RecreateCutsTheListBackToThePrebuiltMeshes) {
    TSlidesAnimation sa;
    ASSERT_EQ(sa.mAnimations.Count(), PrebuiltAnimationCount);
    sa.mMasks.resize(2);
    sa.mAnimations.Add(std::make_unique<TGeometryAnimationLine>());
    sa.RecreateAnimations();
    ASSERT_EQ(sa.mAnimations.Count(), 23);
    auto* first = dynamic_cast<TGeometryAnimationCircle*>(sa.mAnimations.GetItems(7));
    auto* second = dynamic_cast<TGeometryAnimationCircle*>(sa.mAnimations.GetItems(8));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->mDirection);
    EXPECT_FALSE(second->mDirection);
}

// Both texture groups, registered with but never drawn.
class SlideAnimationMasks : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            groups[i].mThisGpuNum = i;
            groups[i].mMaxTextureSize = 4096;
            TextureContainerGroups[size_t(i)] = &groups[i];
        }
    }
    void TearDown() override { TextureContainerGroups = {nullptr, nullptr}; }
    QString picture(const QString& name, int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(qRgba(200, 100, 50, 255));
        const QString path = dir.file(name + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    wctest::TempDir dir;
    TTextureContainerGroup groups[2];
};

TEST_F(SlideAnimationMasks, OnePictureIsOneEntryAndTheListsAreIndependent) {
    TSlidesAnimation sa;
    wctest::FakeSlide a(0, 0, 0), b(0, 0, 0);
    const QString first = picture(QStringLiteral("first"), 100, 60);
    const QString second = picture(QStringLiteral("second"), 30, 30);
    sa.loadGradientMask(&a, first);
    sa.loadGradientMask(&b, second);
    sa.loadGradientMask(&b, first);
    EXPECT_EQ(a.gradient, 0);
    EXPECT_EQ(b.gradient, 0);
    ASSERT_EQ(sa.mMasks.size(), 2u);
    EXPECT_EQ(sa.mMasks[0].width, 100u);
    EXPECT_EQ(sa.mMasks[0].width2, 128u);
    EXPECT_EQ(sa.mMasks[0].height2, 64u);
    EXPECT_EQ(sa.mMasks[0].wasLoaded[0], 0); // pictures keep no pause position
    // The same picture as a brush: its own list, its own number.
    sa.loadBrushMask(&a, second);
    sa.loadBrushMask(&b, first);
    EXPECT_EQ(a.brush, 0);
    EXPECT_EQ(b.brush, 1);
    EXPECT_EQ(sa.mMasks.size(), 2u);
    EXPECT_EQ(sa.mBrushTextures.size(), 2u);
    TID id;
    sa.getMaskId(5, 0, id); // out of range: untouched
    EXPECT_FALSE(IsValidID(id));
    sa.getMaskId(1, 0, id);
    EXPECT_TRUE(id == sa.mMasks[1].ID[0]);
}

TEST_F(SlideAnimationMasks, EachContextKeepsTheIdentityItsCacheGave) {
    // Context 1's cache has seen another picture of the same kind first: its
    // numbering drifts from context 0's.
    Cardinal w, h, w2, h2;
    groups[1].loadTexture(picture(QStringLiteral("other"), 16, 16), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                          GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, GL_ALPHA, w, h, w2, h2);
    TSlidesAnimation sa;
    wctest::FakeSlide slide(0, 0, 0);
    sa.loadGradientMask(&slide, picture(QStringLiteral("mask"), 16, 16));
    ASSERT_EQ(sa.mMasks.size(), 1u);
    const TGradientMask& mask = sa.mMasks[0];
    ASSERT_TRUE(IsValidID(mask.ID[0]) && IsValidID(mask.ID[1]));
    EXPECT_FALSE(mask.ID[0] == mask.ID[1]);
    for (int gpu = 0; gpu < 2; ++gpu) {
        TID id;
        sa.getMaskId(0, gpu, id);
        EXPECT_TRUE(id == mask.ID[size_t(gpu)]) << gpu;
        EXPECT_EQ(groups[gpu].getPath(id), groups[gpu].getPath(mask.ID[size_t(gpu)]));
    }
}

TEST_F(SlideAnimationMasks, ReadinessFollowsTheSlideWhenNumbersAreOutOfRange) {
    TSlidesAnimation sa;
    wctest::FakeSlide slide(0, 0, 0);
    for (bool loaded : {true, false}) {
        slide.loaded = loaded;
        slide.gradient = -1;
        slide.brush = -1;
        EXPECT_EQ(sa.wasLoad(1, &slide, 0), loaded);
        slide.gradient = 3; // no such mask: ignored
        slide.brush = 7;
        EXPECT_EQ(sa.wasLoad(1, &slide, 1), loaded);
    }
    // A mask the cache refused counts as loaded.
    sa.mMasks.resize(1);
    slide.loaded = true;
    slide.gradient = 0;
    EXPECT_TRUE(sa.wasLoad(1, &slide, 0));
}

// A mask clip is paused where the transition starts, once per context and
// position; each pause asks the other context to pause anew.
struct PauseRecord {
    uint32_t k1;
    int32_t slot;
    double time, speed;
};
std::vector<PauseRecord> gPauses;
bool recordPause(uint32_t k1, uint32_t, int32_t slot, double Time, bool, int, float, float, double Speed) {
    gPauses.push_back({k1, slot, Time, Speed});
    return true;
}

TEST_F(SlideAnimationMasks, AMaskClipPausedOnOneContextIsPausedAgainOnTheOther) {
    const TMaskClipPause saved = MaskClipPause;
    MaskClipPause = &recordPause;
    gPauses.clear();
    TSlidesAnimation sa;
    TGradientMask clip;
    for (int gpu = 0; gpu < 2; ++gpu) {
        clip.ID[size_t(gpu)].ID = 40u + Cardinal(gpu); // a drifted register on context 1
        clip.ID[size_t(gpu)].group = TTextureContainerGroup::createGroup(
            64, 64, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_ALPHA, false, 0, 1);
    }
    ASSERT_FALSE(TTextureContainerGroup::isImage(clip.ID[0].group));
    clip.length = 4;
    clip.wasLoaded = {kMaskNotPaused, kMaskNotPaused};
    sa.mMasks.push_back(clip);
    wctest::FakeSlide slide(0, 0, 0);
    slide.gradient = 0;
    slide.beginTime = 10;
    slide.timeLength = 3;
    slide.animationLength = 2; // the transition starts at show time 11
    sa.wasLoad(11, &slide, 0);
    sa.wasLoad(11, &slide, 0); // same position: no second pause
    sa.wasLoad(11, &slide, 1);
    sa.wasLoad(10.5, &slide, 0); // before the transition: paused again at 0 (a new position)
    ASSERT_EQ(gPauses.size(), 3u);
    EXPECT_EQ(gPauses[0].slot, 0);
    EXPECT_EQ(gPauses[0].k1, 40u);
    EXPECT_EQ(gPauses[1].slot, 1);
    EXPECT_EQ(gPauses[1].k1, 41u); // context 1 pauses its own clip
    EXPECT_DOUBLE_EQ(gPauses[1].time, 0);
    EXPECT_DOUBLE_EQ(gPauses[1].speed, 2); // the clip lasts the transition
    EXPECT_DOUBLE_EQ(gPauses[2].time, 0);
    EXPECT_EQ(sa.mMasks[0].wasLoaded[1], kMaskNotPaused);

    // A transition of length 0 computes no clip speed and pauses nothing.
    slide.animationLength = 0;
    gPauses.clear();
    sa.mMasks[0].wasLoaded = {kMaskNotPaused, kMaskNotPaused};
    sa.wasLoad(13, &slide, 0);
    EXPECT_TRUE(gPauses.empty());
    MaskClipPause = saved;
}

TEST(SlideAnimationFrameFallback, ZeroLengthTransitionAndUnknownMaskDrawPlainly) {
    TSlidesAnimation sa;
    wctest::FakeSlide current(0, 0, 0), next(0, 0, 0);
    current.paint = next.paint = false;
    struct Case {
        TSlideAnimation kind;
        double animationLength;
        int32_t gradient;
    };
    // None of these reaches a mesh or a render texture, so no GL work is done.
    for (const Case& c : {Case{saSdvigLeft, 0, -1}, Case{saAlphaNew, -1, -1}, Case{saGradientMask, 1, 5},
                          Case{saVideoMask, 1, 0}}) {
        current.calls.clear();
        next.calls.clear();
        current.kind = c.kind;
        current.animationLength = c.animationLength;
        current.gradient = c.gradient;
        EXPECT_TRUE(sa.animation(nullptr, &current, &next, 2, 0, 0, 2.999));
        ASSERT_EQ(current.count("render"), 1) << int(c.kind);
        EXPECT_EQ(current.calls[0].time, 2.999);
        EXPECT_EQ(current.calls[0].end, 3);
        EXPECT_TRUE(next.calls.empty());
        for (const auto& call : current.calls)
            EXPECT_FALSE(std::isnan(call.time));
    }
    // A mask number past the list grows no mesh list.
    EXPECT_EQ(sa.mAnimations.Count(), PrebuiltAnimationCount);
}

} // namespace
