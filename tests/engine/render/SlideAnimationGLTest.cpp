// Transition frames drawn on headless EGL with two fake slides that each fill
// the screen with one colour; the pixels are read back from the window's
// frame buffer (the compositor's texture passes return there).
#include "SlideAnimation.h"

#include "CompositorFrame.h"
#include "FakeSlide.h"
#include "GLExtensions.h"
#include "GLTestSupport.h"
#include "GeometryAnimation.h"
#include "GeometryAnimationTiles.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using wctest::FakeSlide;
using wctest::GLTestContext;
using wctest::Rgba;

using namespace wctest;

// The largest difference in any channel of any pixel between a normal frame
// and the same frame drawn as a texture pass and a compose pass; prepare runs
// before each frame that draws the slides.
int normalAgainstComposed(
    TSlidesAnimation& sa, GLTestContext& gl, Slides& s, TSlideAnimation kind, double p,
    const std::function<void()>& prepare = [] {}) {
    prepare();
    frame(sa, gl, s, kind, p, 0);
    const std::vector<uint8_t> normal = gl.readRgba(0, 0, kW, kH);
    prepare();
    frame(sa, gl, s, kind, p, 1);
    frame(sa, gl, s, kind, p, 2);
    const std::vector<uint8_t> composed = gl.readRgba(0, 0, kW, kH);
    int worst = normal.size() == composed.size() ? 0 : 255;
    for (size_t i = 0; i < std::min(normal.size(), composed.size()); ++i)
        worst = std::max(worst, std::abs(normal[i] - composed[i]));
    return worst;
}

TEST(SlideAnimationFrame, OutsideTheTransitionAndForTheLastSlideOnlyTheSlideIsDrawn) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        FakeSlide prev(1, 2, 3);
        s.out.kind = saSdvigLeft;
        camera(gl);
        sa.resizeScene();
        EXPECT_TRUE(sa.animation(&prev, &s.out, &s.in, 3, 1, 0, 2.0));
        ASSERT_EQ(s.out.calls.size(), 1u);
        const wctest::SlideCall& c = s.out.calls[0];
        EXPECT_EQ(c.time, 2.0);
        EXPECT_EQ(c.begin, 0);
        EXPECT_EQ(c.end, 3);
        EXPECT_TRUE(s.in.calls.empty());
        EXPECT_TRUE(wctest::nearRgba(at(gl, 0.9, 0.5), kOut));
        // A kind without a mesh allocates no render texture.
        EXPECT_EQ(sa.mFirstRenderTexture.mId, 0u);

        // The last slide slides away over nothing.
        s.clear();
        frame(sa, gl, s, saSdvigLeft, 0.5, 0, 1);
        EXPECT_TRUE(s.in.calls.empty());
        EXPECT_TRUE(wctest::nearRgba(at(gl, 0.25, 0.5), kOut));
        EXPECT_TRUE(wctest::nearRgba(at(gl, 0.75, 0.5), kBlack));
        EXPECT_EQ(sa.mFirstRenderTexture.mId, 0u);
    });
}

TEST(SlideAnimationFrame, CrossFadeAtHalfIsTheAverageInEveryChannel) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        EXPECT_TRUE(frame(sa, gl, s, saAlphaNew, 0.5));
        EXPECT_EQ(sa.mFirstRenderTexture.mWidth, 128u);
        EXPECT_EQ(sa.mFirstRenderTexture.mHeight, 64u);
        const Rgba mid{100, 50, 90, 255};
        for (double f : {0.1, 0.5, 0.9})
            EXPECT_TRUE(wctest::nearRgba(at(gl, f, f), mid)) << f;
        // A slide that is not loaded makes the frame's result false.
        s.in.loaded = false;
        EXPECT_FALSE(frame(sa, gl, s, saAlphaNew, 0.5));
    });
}

// Each slide drawn alone, then their cross-fade: every pixel is the mean of
// the two slides' pixels there, so the mix reads each slide's own pixel and
// no neighbour of it; the render textures keep their linear filtering for
// the transitions that scale them.
TEST(SlideAnimationFrame, CrossFadeMixesEachPixelWithItsOwnCounterpart) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        s.out.shaded = true;
        s.in.shaded = true;
        s.in.colour[2] = 0;
        std::vector<Rgba> alone[2];
        for (int i = 0; i < 2; ++i) {
            camera(gl);
            sa.resizeScene();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            (i == 0 ? s.out : s.in).renderSlide(sa.slidePass(0, false, 0, 3));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    alone[i].push_back(gl.pixel(x, y));
        }
        ASSERT_NE(alone[0][size_t(kW + 1)].r, alone[0][size_t(kW + 2)].r); // neighbours differ
        ASSERT_NE(alone[0][size_t(kW + 1)].g, alone[0][size_t(2 * kW + 1)].g);
        frame(sa, gl, s, saAlphaNew, 0.5);
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgba a = alone[0][size_t(y * kW + x)], b = alone[1][size_t(y * kW + x)],
                           m = gl.pixel(x, y);
                worst = std::max({worst, std::abs(2 * m.r - a.r - b.r), std::abs(2 * m.g - a.g - b.g),
                                  std::abs(2 * m.b - a.b - b.b)});
            }
        EXPECT_LE(worst, 2); // twice the difference: one unit of rounding
        for (TTexture* texture : {&sa.mFirstRenderTexture, &sa.mSecondRenderTexture}) {
            texture->bind();
            GLint minFilter = 0, magFilter = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
            EXPECT_EQ(minFilter, GL_LINEAR);
            EXPECT_EQ(magFilter, GL_LINEAR);
        }
    });
}

// The cross-fade draws the outgoing slide straight into the frame and blends
// the incoming one's texture over it; the frame is the mix of both slides'
// textures (the way of a frame handed the textures) to one unit in every
// channel of every pixel, for shaded slides, a half-transparent outgoing
// slide, and at several points of the fade; on the window's frame buffer and
// on a frame buffer object with depth, as the render thread draws into.
TEST(SlideAnimationFrame, CrossFadeOverTheOutgoingSlideIsTheMixOfBothTextures) {
    for (const bool fbo : {false, true}) {
        SCOPED_TRACE(fbo ? "frame buffer object" : "window");
        runCompositor(
            [](TSlidesAnimation& sa, GLTestContext& gl) {
                for (const double outgoingAlpha : {1.0, 0.6})
                    for (const double p : {0.05, 0.25, 0.5, 0.8, 0.95}) {
                        Slides s;
                        s.out.shaded = true;
                        s.in.shaded = true;
                        s.in.colour[2] = 40;
                        const auto translucent = [&] { s.out.geometryAlpha = outgoingAlpha; };
                        EXPECT_LE(normalAgainstComposed(sa, gl, s, saAlphaNew, p, translucent), 1)
                            << "alpha " << outgoingAlpha << " p " << p;
                    }
                // What the frame drew before the fade neither shows through a
                // half-transparent outgoing slide nor hides it by its depth
                // (that of the slides' plane), as it does neither to a texture.
                const auto drawnBefore = [&](bool writesDepth) {
                    glEnable(GL_DEPTH_TEST);
                    glDepthFunc(GL_ALWAYS);
                    if (!writesDepth) glDisable(GL_DEPTH_TEST);
                    glColor4f(0, 1, 0, 1);
                    glBegin(GL_QUADS);
                    glVertex3f(sa.mBox.min.x, sa.mBox.min.y, -5);
                    glVertex3f(sa.mBox.max.x, sa.mBox.min.y, -5);
                    glVertex3f(sa.mBox.max.x, sa.mBox.max.y, -5);
                    glVertex3f(sa.mBox.min.x, sa.mBox.max.y, -5);
                    glEnd();
                    glColor4f(1, 1, 1, 1);
                    glDepthFunc(GL_LESS);
                    glEnable(GL_DEPTH_TEST);
                };
                for (const bool writesDepth : {false, true}) {
                    Slides s;
                    s.out.shaded = true;
                    s.underneath = [&] { drawnBefore(writesDepth); };
                    const auto translucent = [&] { s.out.geometryAlpha = 0.6; };
                    EXPECT_LE(normalAgainstComposed(sa, gl, s, saAlphaNew, 0.3, translucent), 1)
                        << "depth written before " << writesDepth;
                }
                // The fade leaves the depth buffer clear, as the texture passes do.
                Slides s;
                frame(sa, gl, s, saAlphaNew, 0.5);
                float depth = 0;
                glReadPixels(kW / 2, kH / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
                EXPECT_EQ(depth, 1.f);
            },
            fbo);
    }
}

// The fade by slide alpha builds each slide at its own alpha and draws the
// incoming one over the outgoing one: at p 0.25 the outgoing slide lies at
// 0.75 over black and the incoming one at 0.25 over that, so a channel is
// 0.25 in + 0.75 x 0.75 out; afterwards both slides are opaque again.
TEST(SlideAnimationFrame, FadeBySlideAlphaDrawsTheIncomingSlideOverTheOutgoingOne) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        for (const double p : {0.25, 0.75, 1.0}) { // p 0 is the plain slide: the transition has not begun
            Slides s;
            s.out.depthTest = s.in.depthTest = false;
            frame(sa, gl, s, saAlpha, p);
            ASSERT_EQ(s.out.count("before"), 1);
            ASSERT_EQ(s.in.count("before"), 1);
            EXPECT_NEAR(s.out.calls[0].alpha, 1 - p, 1e-9);
            EXPECT_NEAR(s.in.calls[0].alpha, p, 1e-9);
            EXPECT_EQ(s.out.globalAlpha, 1);
            EXPECT_EQ(s.in.globalAlpha, 1);
            const auto mix = [p](int out, int in) {
                return int(std::lround(p * in + (1 - p) * (1 - p) * out));
            };
            const Rgba want{mix(kOut.r, kIn.r), mix(kOut.g, kIn.g), mix(kOut.b, kIn.b), 255};
            EXPECT_TRUE(nearRgb(at(gl, 0.5, 0.5), want, 2))
                << "p " << p << ": " << ::testing::PrintToString(at(gl, 0.5, 0.5));
        }
    });
}

TEST(SlideAnimationFrame, AlphaBackgroundFadesOneSlideInEachHalf) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        frame(sa, gl, s, saAlphaBackground, 0.25);
        ASSERT_EQ(s.out.count("before"), 1);
        EXPECT_NEAR(s.out.calls[0].alpha, 0.5, 1e-9); // saAlpha at p 0.5
        EXPECT_TRUE(s.in.calls.empty());
        EXPECT_TRUE(nearRgb(at(gl, 0.5, 0.5), {100, 20, 0, 255}, 2))
            << ::testing::PrintToString(at(gl, 0.5, 0.5));
        EXPECT_EQ(s.out.globalAlpha, 1);

        s.clear();
        frame(sa, gl, s, saAlphaBackground, 0.75);
        EXPECT_TRUE(s.out.calls.empty());
        ASSERT_EQ(s.in.count("before"), 1);
        EXPECT_NEAR(s.in.calls[0].alpha, 0.5, 1e-9);
        EXPECT_EQ(s.in.calls[0].time, 0.75); // its own time: the transition began at its begin time
        EXPECT_TRUE(nearRgb(at(gl, 0.5, 0.5), {0, 30, 90, 255}, 2))
            << ::testing::PrintToString(at(gl, 0.5, 0.5));
        EXPECT_EQ(s.in.globalAlpha, 1);
    });
}

// Probes of a frame: where, and which slide (or nothing) shows there.
struct Probe {
    double fx, fy;
    char who; // 'O' outgoing, 'I' incoming, '0' nothing
};
struct EdgeCase {
    TSlideAnimation kind;
    double p;
    std::vector<Probe> probes;
};

// Slide and squeeze both split the screen at the same line.
std::vector<EdgeCase> straightCases() {
    std::vector<EdgeCase> cases;
    for (TSlideAnimation base : {saSdvigLeft, saVitesnenieLeft}) {
        for (double p : {0.25, 0.5}) {
            const double b = 1 - p, a = p; // the dividing line for left/up and for right/down
            const auto k = [&](int d) { return TSlideAnimation(base + 2 * d); };
            cases.push_back({k(0), p, {{b - 0.05, 0.5, 'O'}, {b + 0.05, 0.5, 'I'}}});
            cases.push_back({k(1), p, {{a - 0.05, 0.5, 'I'}, {a + 0.05, 0.5, 'O'}}});
            cases.push_back({k(2), p, {{0.5, b - 0.05, 'O'}, {0.5, b + 0.05, 'I'}}});
            cases.push_back({k(3), p, {{0.5, a - 0.05, 'I'}, {0.5, a + 0.05, 'O'}}});
        }
    }
    return cases;
}

// The transformed slide edges projected through the 50-degree camera onto
// the 80 x 60 window (screen fractions): drum faces 35 degrees apart on a
// radius of 15 receding 2 at mid-way, the flip turned 45 degrees and pushed
// back by a quarter width, the 3-D move on a half circle of radius 10.
std::vector<EdgeCase> spatialCases() {
    return {
        {sa3DBarabanLeft, 0.25, {{0.3, 0.5, 'O'}, {0.55, 0.5, 'O'}, {0.67, 0.5, '0'}, {0.95, 0.5, '0'}}},
        {sa3DBarabanLeft, 0.5, {{0.27, 0.5, 'O'}, {0.36, 0.5, '0'}, {0.64, 0.5, '0'}, {0.73, 0.5, 'I'}}},
        {sa3DOborotLeft, 0.25, {{0.25, 0.5, '0'}, {0.35, 0.5, 'O'}, {0.85, 0.5, 'O'}, {0.96, 0.5, '0'}}},
        {sa3DOborotLeft, 0.5, {{0.3, 0.5, '0'}, {0.7, 0.5, '0'}}},
        {sa3DMoveLeft,
         0.25,
         {{0.05, 0.5, 'O'},
          {0.14, 0.5, '0'},
          {0.6, 0.5, '0'},
          {0.69, 0.5, 'I'},
          {0.83, 0.5, 'I'},
          {0.91, 0.5, '0'}}},
        {sa3DMoveLeft, 0.5, {{0.09, 0.5, 'O'}, {0.17, 0.5, '0'}, {0.83, 0.5, '0'}, {0.91, 0.5, 'I'}}},
    };
}

TEST(SlideAnimationFrame, DirectDrawFamiliesPlaceTheSlideEdges) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        std::vector<EdgeCase> cases = straightCases();
        for (EdgeCase& c : spatialCases())
            cases.push_back(c);
        for (const EdgeCase& c : cases) {
            Slides s;
            frame(sa, gl, s, c.kind, c.p);
            for (const Probe& probe : c.probes) {
                const Rgba want = probe.who == 'O' ? kOut : probe.who == 'I' ? kIn : kBlack;
                EXPECT_TRUE(wctest::nearRgba(at(gl, probe.fx, probe.fy), want, 2))
                    << "kind " << int(c.kind) << " p " << c.p << " at " << probe.fx << ", " << probe.fy;
            }
            EXPECT_EQ(sa.mFirstRenderTexture.mId, 0u);
        }
        // The flip draws one slide a frame: the incoming one from p = 0.5 on.
        Slides s;
        frame(sa, gl, s, sa3DOborotLeft, 0.5);
        EXPECT_EQ(s.out.count("render"), 0);
        EXPECT_EQ(s.in.count("render"), 1);
    });
}

// The editor's context shows the slide alone, also inside a transition that
// needs meshes and render textures on the player, and over the transition
// background for a background variant.
TEST(SlideAnimationFrame, TheEditorsContextDrawsTheSlideAlone) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        for (TSlideAnimation kind : {saAlphaNew, saCircle, saSdvigLeftBackground}) {
            Slides s;
            s.out.kind = kind;
            camera(gl);
            sa.resizeScene();
            EXPECT_TRUE(sa.animation(nullptr, &s.out, &s.in, 2, 0, 1, 2.5));
            EXPECT_EQ(GLTestContext::error(), 0u);
            ASSERT_EQ(s.out.count("render"), 1) << int(kind);
            EXPECT_EQ(s.out.calls.back().time, 2.5);
            EXPECT_EQ(s.out.calls.back().end, 3);
            EXPECT_TRUE(s.in.calls.empty()) << int(kind);
            for (double f : {0.1, 0.5, 0.9})
                EXPECT_TRUE(wctest::nearRgba(at(gl, f, 0.5), kOut)) << int(kind) << " at " << f;
        }
        EXPECT_FALSE(sa.mFirstRenderTexture.isValid());
        EXPECT_FALSE(sa.mAnimations.GetItems(7)->wasCreated());
    });
}

TEST(SlideAnimationFrame, TransitionSlideHandsTheFrameToTheOutgoingSlide) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        FakeSlide prev(1, 2, 3);
        s.out.clipPlanes = true;
        s.out.kind = saTransitionSlide;
        camera(gl);
        sa.resizeScene();
        s.out.loaded = false; // the result is left as it was
        EXPECT_TRUE(sa.animation(&prev, &s.out, &s.in, 3, 1, 0, 2.4));
        ASSERT_EQ(s.out.calls.size(), 1u);
        const wctest::SlideCall& c = s.out.calls[0];
        EXPECT_EQ(c.what, "transition");
        EXPECT_TRUE(c.clip);
        EXPECT_EQ(c.time, 2.4);
        EXPECT_EQ(c.begin, 0);
        EXPECT_EQ(c.end, 3);
        EXPECT_TRUE(s.in.calls.empty());
        EXPECT_EQ(GLTestContext::error(), 0u);
    });
}

TEST(SlideAnimationFrame, TexturePassThenComposePassGivesTheNormalPicture) {
    const TSlideAnimation kinds[] = {
        saAlphaNew,          saAlphaNewBackground, saAlpha,          saRulonTop,       saPageBottomLeft,
        saExplosionVersion1, saExplosionVersion3,  saSdvigLeft,      saVitesnenieDown, sa3DBarabanUp,
        sa3DOborotRight,     sa3DMoveDown,         saTransitionSlide};
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        for (TSlideAnimation kind : kinds) {
            for (double p : {0.3, 0.7}) {
                Slides s;
                // The mesh's own parameters: no rebuild between the passes.
                const int mesh = TransitionRow(kind).meshIndex;
                if (mesh >= 0 && mesh < PrebuiltAnimationCount)
                    for (int i = 0; i < 4; ++i)
                        s.out.params[size_t(i)] = sa.mAnimations.GetItems(mesh)->mParam[size_t(i)];
                EXPECT_LE(normalAgainstComposed(sa, gl, s, kind, p), 1) << "kind " << int(kind) << " p " << p;
            }
        }
        // The explosion mesh is shared: each family sets its direction per frame.
        // Where the pieces are far (late in a burst, early in an assembly) the
        // slide on the full-screen quad shows: the incoming one for a burst,
        // the outgoing one for an assembly.
        const auto share = [&](const Rgba& colour) {
            const std::vector<uint8_t> px = gl.readRgba(0, 0, kW, kH);
            int n = 0;
            for (size_t i = 0; i < px.size(); i += 4)
                n += nearRgb({px[i], px[i + 1], px[i + 2], 0}, colour, 2);
            return double(n) / (kW * kH);
        };
        Slides s;
        for (int i = 0; i < 4; ++i)
            s.out.params[size_t(i)] = sa.mAnimations.GetItems(17)->mParam[size_t(i)];
        frame(sa, gl, s, saExplosionVersion1, 0.95);
        EXPECT_GT(share(kIn), 0.5);
        frame(sa, gl, s, saExplosionVersion3, 0.05);
        EXPECT_GT(share(kOut), 0.5);
        frame(sa, gl, s, saExplosionVersion3, 0.5);
        frame(sa, gl, s, saExplosionVersion1, 0.5);
        EXPECT_FALSE(dynamic_cast<TGeometryAnimationExplosion*>(sa.mAnimations.GetItems(17))->mReverse);
    });
}

// The render textures and the frame buffer belong to the compositor's users:
// they stay while one is left, go with the last, and come back on the next
// frame that needs them; a release past zero counts from zero again.
TEST(SlideAnimationScreen, RenderTexturesGoWithTheLastUserAndComeBack) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        sa.AddRef(0); // a second user beside the fixture's
        ASSERT_TRUE(frame(sa, gl, s, saAlphaNew, 0.5));
        ASSERT_TRUE(sa.mFirstRenderTexture.isValid());
        ASSERT_TRUE(sa.mFBO.isCreate());
        sa.Release(0);
        EXPECT_TRUE(sa.mFirstRenderTexture.isValid()) << "one user is left";
        EXPECT_TRUE(sa.mFBO.isCreate());
        sa.Release(0);
        EXPECT_FALSE(sa.mFirstRenderTexture.isValid());
        EXPECT_FALSE(sa.mSecondRenderTexture.isValid());
        EXPECT_FALSE(sa.mThirdRenderTexture.isValid());
        EXPECT_FALSE(sa.mFBO.isCreate());
        sa.Release(0);
        EXPECT_EQ(sa.mNumRef, 0);

        ASSERT_TRUE(frame(sa, gl, s, saAlphaNew, 0.5));
        EXPECT_TRUE(sa.mFirstRenderTexture.isValid());
        EXPECT_TRUE(wctest::nearRgba(at(gl, 0.5, 0.5), {100, 50, 90, 255}));
        // With no transition background the background hook draws nothing and is ready.
        EXPECT_TRUE(sa.choosedBackgroundRender(0));
    });
}

TEST(SlideAnimationScreen, ResizeFindsTheScreenBoxAndTexturePowersOfTwo) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        // Before the owner's first resize the width is 0: radii stay finite.
        sa.mScreenWidth = 0;
        camera(gl, 1000, 600);
        sa.resizeScene();
        EXPECT_FALSE(std::isnan(sa.m3DBarabanRadiusY) || std::isinf(sa.m3DBarabanRadiusY));
        EXPECT_FALSE(std::isnan(sa.m3DMoveRadiusY) || std::isinf(sa.m3DMoveRadiusY));

        sa.mScreenWidth = 1000;
        sa.mScreenHeight = 600;
        camera(gl, 1000, 600);
        sa.resizeScene();
        const double h = 5 * std::tan(25 * M_PI / 180), w = h * 1000 / 600;
        EXPECT_NEAR(sa.mMinX, -w, 1e-4);
        EXPECT_NEAR(sa.mMaxX, w, 1e-4);
        EXPECT_NEAR(sa.mMinY, -h, 1e-4); // the top edge: y grows downwards
        EXPECT_NEAR(sa.mMaxY, h, 1e-4);
        EXPECT_NEAR(sa.mCenterZ, -5, 1e-4);
        EXPECT_EQ(sa.mScreenWidth2, 1024);
        EXPECT_EQ(sa.mScreenHeight2, 1024);
        EXPECT_NEAR(sa.m3DBarabanRadiusY, 9, 1e-9);
        EXPECT_NEAR(sa.m3DMoveRadiusY, 6, 1e-9);
        Single u = 0, v = 0;
        sa.CalcUV(0, Single(sa.mCenterX), Single(sa.mCenterY), u, v);
        EXPECT_NEAR(u, 0.5 * 1000 / 1024, 1e-5);
        EXPECT_NEAR(v, 0.5 * 600 / 1024, 1e-5);

        // An unchanged second resize marks no mesh.
        TGeometryAnimation* quad = sa.mAnimations.GetItems(15);
        quad->createGeometry(sa.mBox, 1, 1, 1, 1, 0);
        sa.resizeScene();
        EXPECT_TRUE(quad->wasCreated());

        sa.mScreenWidth = 1025;
        sa.mScreenHeight = 600;
        sa.resizeScene();
        EXPECT_EQ(sa.mScreenWidth2, 2048);
        EXPECT_FALSE(quad->wasCreated());
        sa.mScreenWidth = kW;
        sa.mScreenHeight = kH;
    });
}

} // namespace
