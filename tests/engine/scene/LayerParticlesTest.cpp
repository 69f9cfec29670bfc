// The particle layer on the processor: counts, random ranges, birth, rebirth,
// fading and the emitter mask.
#include "LayerParticles.h"
#include "Numbers.h"
#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "TextureGroupsInUse.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TParticle particleWith(std::vector<Single> props) {
    TParticle p;
    p.mProperties = std::move(props);
    return p;
}

} // namespace

TEST(LayerParticlesTest, CountFollowsTheScaleCappedAtFourAndTheDocumentBound) {
    const struct {
        double sx, sy;
        bool increase;
        int32_t base, expected;
    } cases[] = {{3, 2, true, 300, 1200},
                 {0.5, 0.5, true, 300, 75},
                 {3, 2, false, 300, 300},
                 {1, 1, false, 1000000000, TLayerParticles::kMaxParticles}};
    for (const auto& c : cases) {
        TLayerParticles layer;
        layer.mParticlesNum = c.base;
        layer.mIncreaseParticles = c.increase;
        layer.SetKeyFrameValue(KeyFrameValueScaleX, c.sx);
        layer.SetKeyFrameValue(KeyFrameValueScaleY, c.sy);
        layer.update(0, 0, 1);
        int32_t factor = 0;
        EXPECT_EQ(layer.wantedCount(factor), c.expected) << c.sx << " x " << c.sy;
    }
    // Past 65,536 vertices the indices go on (32-bit).
    TLayerParticles big;
    big.mParticlesNum = 20000;
    big.mIncreaseParticles = false;
    big.createEffectGeometry(0, 0);
    ASSERT_EQ(big.mParticles.size(), 20000u);
    EXPECT_EQ(*std::max_element(big.mGeometry.indices.begin(), big.mGeometry.indices.end()), 79999u);
    EXPECT_EQ(big.mParticles.back().mVertexIndex[3], 79999u);
}

TEST(LayerParticlesTest, RandomValueStaysInItsRange) {
    TRandomSeedScope seed(7);
    TParticle p = particleWith({0.2f, 0.2f, 0.5f, 0.1f, 1.0f, 1.5f});
    for (int i = 0; i < 50; ++i) {
        EXPECT_FLOAT_EQ(p.RandomValue(0, 1), 0.2f); // equal bounds
        EXPECT_FLOAT_EQ(p.RandomValue(2, 3), 0.5f); // max below min: Random of a negative range is 0
        const Single v = p.RandomValue(4, 5);
        EXPECT_GE(v, 1.0f);
        EXPECT_LT(v, 1.5f);
    }
    EXPECT_EQ(Random(-5), 0);
}

TEST(LayerParticlesTest, BirthRebirthAndFade) {
    TRandomSeedScope seed(11);
    TLayerParticles layer;
    layer.mParticlesNum = 20;
    layer.mIncreaseParticles = false;
    layer.createEffectGeometry(0, 5);
    ASSERT_EQ(layer.mParticles.size(), 20u);
    for (const TParticle& p : layer.mParticles) {
        EXPECT_GE(p.mStartTime, 5);
        EXPECT_LT(p.mStartTime, 5.05f + 1e-6f);
    }
    // Rewinding past the birth by more than the birth spread: reborn at once.
    TCustomVertexArray& v = layer.mGeometry.vertices;
    TParticle& p = layer.mParticles[0];
    p.Update(v, 1);
    EXPECT_LE(p.mStartTime, 1.0f);
    EXPECT_GE(p.mStartTime, 0.95f);
    // A hide time of 0 fades nothing and divides by nothing.
    p.mHideTime = 0;
    p.mLifeTime = 1;
    p.mColor.w = 0.8f;
    p.Update(v, p.mStartTime + 0.999f);
    EXPECT_FLOAT_EQ(v[p.mVertexIndex[0]].color.w, 0.8f);
    // Within the hide time the alpha falls linearly.
    p.mHideTime = 0.5f;
    p.mLastTime = p.mStartTime;
    p.Update(v, p.mStartTime + 0.75f);
    EXPECT_NEAR(v[p.mVertexIndex[0]].color.w, 0.8 * 0.5, 1e-4);
    // A life of 0: every update finds it expired and rebirths it.
    layer.mProperties[lpLifeTimeMin] = layer.mProperties[lpLifeTimeMax] = 0;
    layer.mProperties[lpLifeTimeToShow] = 0;
    TParticle q;
    q.Init(v, layer, 1, 1, 1, 1, {0, 1, 2, 3}, layer.mProperties, 2);
    for (Single t : {2.0f, 3.0f, 4.5f}) {
        q.Update(v, t);
        EXPECT_FLOAT_EQ(q.mStartTime, t);
    }
}

TEST(LayerParticlesTest, BornOnlyOnTheWhiteOfTheMaskPicture) {
    MaxTextureType = 1;
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    const wctest::TextureGroupsInUse inUse(&group);
    wctest::TempDir dir;
    QImage mask(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            mask.setPixel(x, y, x < 16 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ASSERT_TRUE(mask.save(dir.file("mask.png")));
    TLayerParticles layer;
    layer.mIncreaseParticles = false;
    layer.mOptions = poPosionWhite;
    layer.mDirectionAngle = 90;
    ASSERT_TRUE(layer.loadParticleMask(dir.file("mask.png")));
    layer.update(0, 0, 1);
    layer.createEffectGeometry(0, 0);
    EXPECT_EQ(layer.mLoadedMaskPath, dir.file("mask.png"));
    ASSERT_EQ(layer.mParticles.size(), 300u);
    // The layer box spans -1..1: the white quarter is x < -0.5.
    for (const TParticle& p : layer.mParticles) {
        EXPECT_LT(p.mPosition.x, -0.5f + 1e-5f);
        EXPECT_NEAR(p.mDirection.x, 1, 1e-6); // 90 degrees: to the right
    }
}

TEST(LayerParticlesTest, SetPropertyRaisesTheRebuildAndCopyTakesTheSettings) {
    TLayerParticles layer;
    layer.SetProperty(lpVelocityMax, 2);
    EXPECT_EQ(layer.EffectUpdate.load(), 1);
    EXPECT_FLOAT_EQ(layer.GetProperty(lpVelocityMax), 2);
    layer.SetPropertyByName("no such name", 9); // unnamed list: only the empty name is found
    EXPECT_FLOAT_EQ(layer.GetPropertyByName("no such name"), 0);
    layer.mParticlesNum = 42;
    layer.mOptions = poDirectionOut;
    TLayerParticles copy;
    copy.Copy(layer, true);
    EXPECT_FLOAT_EQ(copy.GetProperty(lpVelocityMax), 2);
    EXPECT_EQ(copy.mParticlesNum, 42);
    EXPECT_EQ(copy.mOptions, poDirectionOut);
    EXPECT_FLOAT_EQ(copy.mScreenMax[1].x, 1);
}

// One frame of flight worked out by hand: start speed 0.5 gaining 0.2 a second,
// the start direction up turned a quarter to the left, spin 1 a second. Each of
// the four corners takes its own step of 0.1 s: the speed reaches 0.58, the
// middle moves 0.052 + 0.054 + 0.056 + 0.058 = 0.22 to the left and the spin
// 0.4, each corner placed about the middle as it stood after its own step.
TEST(LayerParticlesTest, AFrameOfFlight) {
    TLayerParticles layer;
    TCustomVertexArray v(4);
    TParticle p;
    p.Init(v, layer, 64, 64, 64, 64, {0, 1, 2, 3}, layer.mProperties, 0);
    p.mPosition = {0, 0};
    p.mDirectionStart = {0, -1};
    p.mDirectionAngle = Single(M_PI / 2);
    p.mVelocity = 0.5f, p.mAcceliration = 0.2f;
    p.mRotateAngle = 0, p.mRotateVelocity = 1, p.mRotateAcceliration = 0;
    p.mVertexSize = {TVector2{-0.1f, -0.1f}, TVector2{0.1f, -0.1f}, TVector2{0.1f, 0.1f},
                     TVector2{-0.1f, 0.1f}};
    p.mStartTime = p.mLastTime = 0;
    p.mLifeTime = 10, p.mHideTime = 0;
    p.Update(v, 0.1f);
    EXPECT_NEAR(p.mVelocity, 0.58, 1e-5);
    EXPECT_NEAR(p.mPosition.x, -0.22, 1e-5);
    EXPECT_NEAR(p.mPosition.y, 0, 1e-6);
    EXPECT_NEAR(p.mRotateAngle, 0.4, 1e-5);
    const double expected[4][2] = {
        {-0.1614838, -0.0895171}, {-0.0278603, -0.1178736}, {-0.0369143, 0.0659816}, {-0.2731643, 0.1310479}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].position.x, expected[k][0], 1e-5) << k;
        EXPECT_NEAR(v[k].position.y, expected[k][1], 1e-5) << k;
    }
}

// Three variants side by side, 33 % and 33 %: about a third of the births take
// each, and each quad samples its own third of the used texture width.
TEST(LayerParticlesTest, TextureVariantsShareTheBirths) {
    TRandomSeedScope seed(5);
    TLayerParticles layer;
    TCustomVertexArray v(4);
    int counts[3] = {0, 0, 0};
    TParticle p;
    for (int i = 0; i < 3000; ++i) {
        p.Init(v, layer, 48, 16, 64, 16, {0, 1, 2, 3}, layer.mProperties, 0);
        ASSERT_GE(p.mTexNum, 0);
        ASSERT_LE(p.mTexNum, 2);
        ++counts[p.mTexNum];
        const double third = 48.0 / 64 / 3;
        ASSERT_NEAR(v[0].texCoord.x, third * p.mTexNum, 1e-6);
        ASSERT_NEAR(v[1].texCoord.x, third * (p.mTexNum + 1), 1e-6);
        ASSERT_NEAR(v[2].texCoord.y, 1, 1e-6);
    }
    for (int c : counts) {
        EXPECT_GT(c, 3000 * 0.29) << c;
        EXPECT_LT(c, 3000 * 0.38) << c;
    }
}
