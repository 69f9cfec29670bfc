// Layer kinds on the processor: the full-screen rebuild rules, the frame
// layer's references, shape outlines and the camera transform.
#include "LayerAnimatedImage.h"
#include "LayerBackground.h"
#include "LayerCamera.h"
#include "LayerMask.h"
#include "LayerShapes.h"
#include "SceneState.h"
#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TAABB2 kindsBox(double x0, double y0, double x1, double y1) {
    TAABB2 b;
    b.min = {Single(x0), Single(y0)};
    b.max = {Single(x1), Single(y1)};
    return b;
}

void frameUpdate(TLayer& layer, const TAABB2& screen, int gpu = 0) {
    GpuWindowWidth = {640, 640};
    GpuWindowHeight = {480, 480};
    layer.update(0, 0, 1);
    layer.updateGeometry(gpu, screen, 0, 0, 1, 0, 2);
}

TAABB2 extentOf(const TCustomVertexArray& vs) {
    TAABB2 e;
    for (const TCustomVertex& v : vs)
        e.expandBy(v.position);
    return e;
}

void expectBox(const TAABB2& a, const TAABB2& b) {
    EXPECT_FLOAT_EQ(a.min.x, b.min.x);
    EXPECT_FLOAT_EQ(a.min.y, b.min.y);
    EXPECT_FLOAT_EQ(a.max.x, b.max.x);
    EXPECT_FLOAT_EQ(a.max.y, b.max.y);
}

} // namespace

TEST(LayerKindsTest, BackgroundQuadFollowsTheScreenBoxOnly) {
    TLayerBackground bg;
    bg.mWidth = 300;
    bg.mHeight = 200;
    bg.mWidth2 = 512;
    bg.mHeight2 = 256;
    bg.mGlobalAlpha = 0.5;
    // Built outside the frame loop: the unit quad, and the box is consumed.
    bg.createGeometry(true);
    expectBox(extentOf(bg.mGeomDirka.beginVertices), kindsBox(-1, -1, 1, 1));
    EXPECT_FALSE(bg.mScreenAabb.valid());
    const TCustomVertexArray& q = bg.mGeomDirka.beginVertices;
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[2].texCoord.x, 300.f / 512);
    EXPECT_FLOAT_EQ(q[2].texCoord.y, 200.f / 256);
    EXPECT_FLOAT_EQ(q[0].color.w, 0.5f);

    // Key-frame movement does not move it; the first update takes the real box.
    bg.SetKeyFrameValue(KeyFrameValueTranslateX, 3);
    frameUpdate(bg, kindsBox(-2, -1.5, 2, 1.5));
    expectBox(extentOf(bg.mGeomDirka.beginVertices), kindsBox(-2, -1.5, 2, 1.5));
    expectBox(bg.mScreenAabb, kindsBox(-2, -1.5, 2, 1.5));

    // Unchanged box: no rebuild (a new texture share does not show up).
    bg.mWidth = 100;
    frameUpdate(bg, kindsBox(-2, -1.5, 2, 1.5));
    EXPECT_FLOAT_EQ(bg.mGeomDirka.beginVertices[2].texCoord.x, 300.f / 512);
    // A resize rebuilds to the new box.
    frameUpdate(bg, kindsBox(-3, -1.5, 3, 1.5));
    expectBox(extentOf(bg.mGeomDirka.beginVertices), kindsBox(-3, -1.5, 3, 1.5));
    EXPECT_FLOAT_EQ(bg.mGeomDirka.beginVertices[2].texCoord.x, 100.f / 512);

    // A copy starts from the unit box again, so it rebuilds at its first update.
    auto copy = bg.Allocate();
    copy->Copy(bg, true);
    expectBox(copy->mScreenAabb, kindsBox(-1, -1, 1, 1));
    EXPECT_EQ(copy->name, "background");
}

class FrameLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MaxTextureType = 1;
        group.mMaxTextureSize = 4096;
        TextureContainerGroups = {&group, nullptr};
        SceneState().Reset();
        for (const char* n : {"a.png", "b.png", "m.png"}) {
            QImage p(40, 20, QImage::Format_ARGB32);
            p.fill(Qt::white);
            ASSERT_TRUE(p.save(dir.file(n)));
        }
    }
    void TearDown() override {
        TextureContainerGroups = {nullptr, nullptr};
        SceneState().Reset();
    }
    TID reg(const char* n) {
        Cardinal w, h, w2, h2;
        return group.loadTexture(dir.file(n), GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false,
                                 0, 0, w, h, w2, h2);
    }
    // How many references are held on id beyond one: releases until gone.
    static int extraRefs(TTextureContainerGroup& g, const TID& id) {
        int n = 0;
        for (; n < 10; ++n) {
            g.Release(id);
            if (g.isReleased(id)) return n;
        }
        return n;
    }
    wctest::TempDir dir;
    TTextureContainerGroup group;
};

TEST_F(FrameLayerTest, MirrorsTheSceneFrameWithOneReferencePerId) {
    const TID a = reg("a.png"), b = reg("b.png"), m = reg("m.png");
    ASSERT_TRUE(IsValidID(a) && IsValidID(b) && IsValidID(m));
    TSceneState& s = SceneState();
    s.mLayerBorderWidth = 40;
    s.mLayerBorderWidth2 = 64;
    s.mLayerBorderHeight = 20;
    s.mLayerBorderHeight2 = 0; // a zero power of two gives a zero share
    {
        TLayerRamka frame;
        frame.createGeometry(true);
        EXPECT_EQ(frame.renderLevel, 200000);
        // No valid frame picture yet: nothing mirrored.
        frameUpdate(frame, kindsBox(-2, -1, 2, 1));
        EXPECT_FALSE(frame.mTextureId.valid());
        const TCustomVertexArray& q = frame.mGeomDirka.beginVertices;
        ASSERT_EQ(q.size(), 4u);
        EXPECT_FLOAT_EQ(q[2].texCoord.x, 40.f / 64);
        EXPECT_FLOAT_EQ(q[2].texCoord.y, 0);

        s.mLayerBorderImage = a;
        s.mLayerBorderMask = m;
        s.mLayerBorderClientBeginX = 0.1;
        for (int i = 0; i < 3; ++i)
            frameUpdate(frame, kindsBox(-2, -1, 2, 1), i % 2);
        EXPECT_EQ(frame.mTextureId[0], a);
        EXPECT_EQ(frame.mMaskId[0], m);
        EXPECT_DOUBLE_EQ(frame.mClientBeginX, 0.1);
        // The picture changes twice: a is given back, b held once.
        s.mLayerBorderImage = b;
        frameUpdate(frame, kindsBox(-2, -1, 2, 1));
        s.mLayerBorderClientEndY = 0.9;
        frameUpdate(frame, kindsBox(-2, -1, 2, 1));
        EXPECT_DOUBLE_EQ(frame.mClientEndY, 0.9);
        group.AddRef(a);
        EXPECT_EQ(extraRefs(group, a), 1); // only the AddRef above: the frame gave its one back
        group.AddRef(b);
        group.AddRef(m);
        // The layer still holds b and m (one each), besides the registrations.
        EXPECT_EQ(extraRefs(group, b), 2);
        EXPECT_EQ(extraRefs(group, m), 2);
        for (const TID& id : {b, b, m, m})
            group.AddRef(id); // the registration and the layer's again
    }
    // The layer gone: its references went with it, only the registrations stay.
    EXPECT_EQ(extraRefs(group, b), 0);
    EXPECT_EQ(extraRefs(group, m), 0);
}

TEST(LayerKindsTest, ShapeOutlines) {
    TLayerRectangle rect;
    TLayerTriangle tri;
    TLayerEllipce ell;
    TLayerStar star;
    const struct {
        TLayerShape* shape;
        size_t count;
        bool closed;
        double halfW, halfH;
    } cases[] = {{&rect, 100, false, 0.5, 0.3},
                 {&tri, 3, false, std::sin(M_PI / 3), 0.5 /* bottom, top is -1 */},
                 {&ell, 100, true, 1.0, 0.8},
                 {&star, 10, false, std::sin(2 * M_PI / 5), std::cos(M_PI / 5)}};
    for (const auto& c : cases) {
        const TCustomVertexArray o = c.shape->outline();
        ASSERT_EQ(o.size(), c.count) << c.shape->name.toStdString();
        const bool closed =
            o.front().position.x == o.back().position.x && o.front().position.y == o.back().position.y;
        EXPECT_EQ(closed, c.closed) << c.shape->name.toStdString();
        const TAABB2 e = extentOf(o);
        EXPECT_NEAR(e.max.x, c.halfW, 1e-3) << c.shape->name.toStdString();
        EXPECT_NEAR(e.max.y, c.halfH, 1e-3) << c.shape->name.toStdString();
        // The rectangle's last corner point ends the top edge: it closes on the first along y.
        if (c.shape == &rect) {
            EXPECT_FLOAT_EQ(o.front().position.y, o.back().position.y);
        }
        // The first point is the top (y grows downwards).
        EXPECT_LT(o.front().position.y, 0);
    }
    // A six-pointed star: 12 vertices, inner points halfway between the outer ones.
    star.numPoints = 6;
    const TCustomVertexArray s6 = star.outline();
    ASSERT_EQ(s6.size(), 12u);
    const double inner = std::atan2(s6[1].position.x, -s6[1].position.y) * 180 / M_PI;
    EXPECT_NEAR(inner, 30, 1e-4);
    EXPECT_NEAR(std::hypot(s6[1].position.x, s6[1].position.y), 0.5, 1e-6);
    // Inner points sample inside the outer circle's texture square.
    EXPECT_NEAR(s6[1].texCoord.x, (s6[1].position.x + 1) / 2, 1e-6);
    // A corner radius of half the smaller side: a stadium, no straight vertical side.
    rect.radius3 = 0.3;
    const TCustomVertexArray st = rect.outline();
    EXPECT_NEAR(extentOf(st).max.y, 0.3, 1e-3);
    // createGeometry scales the shares to the picture and puts the outline at z.
    star.mWidth = star.mHeight = 100;
    star.mWidth2 = star.mHeight2 = 128;
    star.createGeometry(true);
    ASSERT_EQ(star.mGeomDirka.beginVertices.size(), 12u);
    EXPECT_FLOAT_EQ(star.mGeomDirka.beginVertices[0].position.z, -5);
    EXPECT_NEAR(star.mGeomDirka.beginVertices[0].texCoord.x, 0.5 * 100 / 128, 1e-6);
}

TEST(LayerKindsTest, CameraTransform) {
    TLayerCamera cam;
    const auto m0 = cam.transform();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m0[size_t(i)], i % 5 == 0 ? 1 : 0, 1e-12) << i;
    // Turning about z keeps the depth pivot: a point on the axis at depth z stays.
    cam.SetKeyFrameValue(KeyFrameValueAngleOXY, 90);
    cam.SetKeyFrameValue(KeyFrameValueTranslateX, 1);
    cam.update(0, 0, 1);
    const auto m = cam.transform();
    // (1, 0, 0) goes to (0, 1, 0) + the translation (1, 0, 0).
    EXPECT_NEAR(m[0] + m[12], 1, 1e-12);
    EXPECT_NEAR(m[1] + m[13], 1, 1e-12);
    // Scale takes no part.
    cam.SetKeyFrameValue(KeyFrameValueScaleX, 3);
    cam.update(0, 0, 1);
    EXPECT_EQ(cam.transform(), m);
    // A copy sits far outside any screen and draws nothing.
    auto copy = cam.Allocate();
    copy->Copy(cam, true);
    EXPECT_FLOAT_EQ(copy->mScreenAabb.min.x, -100);
    EXPECT_EQ(copy->name, "camera");
}

TEST(LayerKindsTest, MaskIdLists) {
    TLayerMask mask;
    mask.SetUniqueId(900001);
    mask.addLayer(1);
    mask.addLayer(2);
    mask.addLayer(1); // present: unchanged
    EXPECT_EQ(mask.mLayersIds, (std::vector<uint32_t>{1, 2}));
    mask.insertLayer(5, 3); // past the end: appended
    mask.insertLayer(0, 2); // inside: no duplicate check
    EXPECT_EQ(mask.mLayersIds, (std::vector<uint32_t>{2, 1, 2, 3}));
    mask.eraseLayer(2); // every occurrence
    EXPECT_EQ(mask.mLayersIds, (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(mask.containLayerMask(3));
    EXPECT_FALSE(mask.containLayerMask(4));
    // A mask never contains itself, even when its id got into the list.
    mask.mLayersIds.push_back(900001);
    EXPECT_FALSE(mask.containLayerMask(900001));
    mask.beforeDeleteLayer();
    EXPECT_FALSE(mask.haveSomeLayers());
    // A fresh mask's box is invalid: the slide gives it no mask pass.
    EXPECT_FALSE(mask.mScreenAabb.valid());

    // MoveLayers on (A, B, C) = (1, 2, 3), in the editor's reversed order.
    const struct {
        uint32_t src, dst;
        bool bottom;
        std::vector<uint32_t> expected;
    } moves[] = {{3, 1, false, {1, 3, 2}}, {3, 1, true, {3, 1, 2}},  {1, 3, false, {2, 3, 1}},
                 {1, 3, true, {2, 1, 3}},  {2, 2, false, {1, 2, 3}}, {4, 1, false, {1, 2, 3}}};
    for (const auto& m : moves) {
        mask.mLayersIds = {1, 2, 3};
        mask.MoveLayers(m.src, m.dst, m.bottom);
        EXPECT_EQ(mask.mLayersIds, m.expected) << m.src << " onto " << m.dst << " bottom " << m.bottom;
    }
}

TEST(LayerKindsTest, SortLayersIdsFollowsTheDrawingOrder) {
    TLayerImage a, b, c, d;
    a.SetUniqueId(800001);
    b.SetUniqueId(800002);
    c.SetUniqueId(800003);
    d.SetUniqueId(800004);
    c.renderLevel = 50; // lower level first
    b.z = -2;           // farther than a (-5, nearer the camera at -10): drawn first
    TLayerMask mask;
    mask.mLayersIds = {800002, 800001, 800003, 777}; // 777 is gone from the slide
    mask.SortLayersIds({&a, &b, &c, &d});
    EXPECT_EQ(mask.mLayersIds, (std::vector<uint32_t>{800003, 800002, 800001}));
    // Fewer than two ids: untouched, even a stale one.
    mask.mLayersIds = {777};
    mask.SortLayersIds({&a, &b});
    EXPECT_EQ(mask.mLayersIds, (std::vector<uint32_t>{777}));
    // The copy takes the list.
    mask.mLayersIds = {800001, 800002};
    auto copy = mask.Allocate();
    copy->Copy(mask, true);
    EXPECT_TRUE(copy->containLayerMask(800002));
    EXPECT_EQ(copy->name, "mask");
}

// The living photo keeps the power-of-two size of its first picture, which its
// direction texture was laid out for, when a rebuild follows a new picture; a
// copy carries the flow mesh and that size.
TEST(LayerKindsTest, AnimatedImageKeepsItsFirstTextureSize) {
    TLayerAnimatedImage layer;
    layer.mWidth = 300, layer.mHeight = 200, layer.mWidth2 = 512, layer.mHeight2 = 256;
    layer.createGeometry(true);
    EXPECT_EQ(layer.mSavedWidth2, 512u);
    EXPECT_EQ(layer.mSavedHeight2, 256u);
    EXPECT_EQ(layer.mSavedScreenBoxWidth[0], -1);
    layer.mWidth = 900, layer.mHeight = 900, layer.mWidth2 = 1024, layer.mHeight2 = 1024; // replaced
    layer.createGeometry(false);
    EXPECT_EQ(layer.mWidth2, 512u);
    EXPECT_EQ(layer.mHeight2, 256u);

    layer.mPointsArray = {{0, 0}, {1, 0}, {1, 1}};
    layer.mColorsArray.assign(3, TVector3{1, 0, 1});
    layer.mIndicesArray = {0, 1, 2};
    layer.mAnimationSpeed = 0.2f;
    layer.mAnimationStep = 0.3f;
    auto copy = layer.Allocate();
    copy->Copy(layer, true);
    const auto& c = dynamic_cast<const TLayerAnimatedImage&>(*copy);
    EXPECT_EQ(c.name, "animated");
    EXPECT_EQ(c.mIndicesArray, layer.mIndicesArray);
    EXPECT_EQ(c.mPointsArray.size(), 3u);
    EXPECT_FLOAT_EQ(c.mColorsArray[2].z, 1);
    EXPECT_FLOAT_EQ(c.mAnimationStep, 0.3f);
    EXPECT_EQ(c.mSavedWidth2, 512u);
}
