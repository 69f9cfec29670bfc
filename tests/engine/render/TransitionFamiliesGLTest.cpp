// The transition families drawn on headless EGL: red outgoing and blue
// incoming solid slides (or patterned ones where a family filters), probed
// where each family puts one slide or the other.
#include "CompositorFrame.h"
#include "DriverQuirks.h"
#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "GeometryAnimationSheets.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "OutputLibraries.h"
#include "ProductNames.h"
#include "Registry.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "TextureGroupsInUse.h"

#include <QDir>
#include <QImage>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace wctest;

enum class Who { Out, In, None };

void expectAt(const GLTestContext& gl, double fx, double fy, Who who, const std::string& what,
              int tolerance = 3) {
    const Rgba want = who == Who::Out ? kOut : who == Who::In ? kIn : kBlack;
    const Rgba got = at(gl, fx, fy);
    EXPECT_TRUE(nearRgb(got, want, tolerance))
        << what << " at " << fx << ", " << fy << ": " << ::testing::PrintToString(got);
}

void expectWhole(const GLTestContext& gl, Who who, const std::string& what) {
    for (double fx : {0.1, 0.5, 0.9})
        for (double fy : {0.15, 0.5, 0.85})
            expectAt(gl, fx, fy, who, what);
}

// The screen fraction of the point at `angle` degrees (0 up, clockwise on
// the screen) and distance r x the box height from the centre.
std::pair<double, double> polar(const TSlidesAnimation& sa, double angle, double r) {
    const double W = sa.mBox.max.x - sa.mBox.min.x, H = sa.mBox.max.y - sa.mBox.min.y, a = angle * M_PI / 180;
    return {0.5 + r * H * std::sin(a) / W, 0.5 - r * std::cos(a)};
}

TEST(TransitionFamilies, EveryFamilyDraws) {
    for (int k = 0; k < int(TTransitionFamily::Count); ++k)
        EXPECT_TRUE(TransitionFamilyBuilt(TTransitionFamily(k))) << k;
}

TEST(TransitionFamilies, RadarSweepsItsSectorsEitherWay) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        s.out.params = {3.7, 0, 0, 0}; // four sectors, clockwise, no soft edge
        frame(sa, gl, s, saRadarVersion1, 0.5);
        for (int k = 0; k < 4; ++k) {
            const auto [ix, iy] = polar(sa, 20 + 90 * k, 0.3);
            const auto [ox, oy] = polar(sa, 70 + 90 * k, 0.3);
            expectAt(gl, ix, iy, Who::In, "swept part of sector " + std::to_string(k));
            expectAt(gl, ox, oy, Who::Out, "ahead of the sweep in sector " + std::to_string(k));
        }
        frame(sa, gl, s, saRadarVersion1, 1);
        expectWhole(gl, Who::In, "radar at p 1");

        s.out.params = {3.7, 1, 0, 0}; // anticlockwise
        frame(sa, gl, s, saRadarVersion2, 0.5);
        for (int k = 0; k < 4; ++k) {
            const auto [ix, iy] = polar(sa, -20 - 90 * k, 0.3);
            const auto [ox, oy] = polar(sa, -70 - 90 * k, 0.3);
            expectAt(gl, ix, iy, Who::In, "anticlockwise sector " + std::to_string(k));
            expectAt(gl, ox, oy, Who::Out, "anticlockwise sector " + std::to_string(k));
        }
        // A count below 1 is one sector, and a soft edge fades behind the sweep.
        s.out.params = {-5, 0, 1, 0};
        frame(sa, gl, s, saRadarVersion1, 0.5);
        const auto [ix, iy] = polar(sa, 120, 0.3);
        expectAt(gl, ix, iy, Who::In, "single sector");
        const auto [ex, ey] = polar(sa, 200, 0.3);
        const Rgba edge = at(gl, ex, ey);
        EXPECT_GT(edge.b, 10);
        EXPECT_GT(edge.r, 10) << "the soft edge mixes both slides";
    });
}

TEST(TransitionFamilies, PartitionsSwapAndSlideTheirHalves) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        // Swap, order 0: at p 0.5 each half lies in the other's place, the
        // right one (now left) already incoming.
        frame(sa, gl, s, saRoundPartitionsVersion1, 0.5);
        expectAt(gl, 0.25, 0.5, Who::In, "swap p 0.5 left");
        expectAt(gl, 0.75, 0.5, Who::Out, "swap p 0.5 right");
        // Order 1: the half on top at the centre switches at 1/6 early on
        // and at 5/6 late.
        s.out.params = {0, 1, 0, 0};
        const struct {
            double p;
            Who who;
        } order1[] = {{0.15, Who::Out}, {0.19, Who::In}, {0.81, Who::Out}, {0.85, Who::In}};
        for (const auto& c : order1) {
            frame(sa, gl, s, saRoundPartitionsVersion2, c.p);
            expectAt(gl, 0.5, 0.5, c.who, "swap order 1 p " + std::to_string(c.p));
        }
        // Slide, direction 0: the incoming halves enter from both edges.
        s.out.params = {};
        frame(sa, gl, s, saPartsPartitionsVersion1, 0.25);
        expectAt(gl, 0.1, 0.5, Who::In, "slide p 0.25");
        expectAt(gl, 0.4, 0.5, Who::Out, "slide p 0.25");
        expectAt(gl, 0.6, 0.5, Who::Out, "slide p 0.25");
        expectAt(gl, 0.9, 0.5, Who::In, "slide p 0.25");
        frame(sa, gl, s, saPartsPartitionsVersion1, 1);
        expectWhole(gl, Who::In, "slide p 1");
        // The last slide: only the outgoing halves over the background.
        frame(sa, gl, s, saPartsPartitionsVersion1, 0.25, 0, 1);
        expectAt(gl, 0.1, 0.5, Who::None, "last slide");
        expectAt(gl, 0.4, 0.5, Who::Out, "last slide");
    });
}

TEST(TransitionFamilies, HalfTurnTurnsAPageDarkeningOnEdge) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        for (double swap : {0.0, 1.0}) {
            s.out.params = {0.5, 0, swap, 0};
            frame(sa, gl, s, saHalfTurn1, 0);
            expectWhole(gl, Who::Out, "half turn p 0 swap " + std::to_string(swap));
            frame(sa, gl, s, saHalfTurn1, 1);
            expectWhole(gl, Who::In, "half turn p 1 swap " + std::to_string(swap));
        }
        // Nearly on edge the turning right half covers the middle: black
        // with shade 0, full red with shade 1.
        s.out.params = {0, 0, 0, 0};
        frame(sa, gl, s, saHalfTurn1, 0.45);
        const Rgba dark = at(gl, 0.55, 0.5);
        s.out.params = {1, 0, 0, 0};
        frame(sa, gl, s, saHalfTurn1, 0.45);
        const Rgba bright = at(gl, 0.55, 0.5);
        EXPECT_TRUE(nearRgb(bright, kOut, 3)) << ::testing::PrintToString(bright);
        EXPECT_LT(dark.r, 50) << ::testing::PrintToString(dark);
        // Swap 1 lifts the left half first, uncovering the incoming slide at
        // the left edge; the right half stays outgoing.
        s.out.params = {1, 0, 1, 0};
        frame(sa, gl, s, saHalfTurn1, 0.4);
        expectAt(gl, 0.9, 0.5, Who::Out, "swap 1 still half");
        expectAt(gl, 0.04, 0.5, Who::In, "swap 1 uncovered half");
    });
}

// A slide of vertical stripes four pixels wide, red and black.
class StripedSlide : public FakeSlide {
public:
    StripedSlide() : FakeSlide(kOut.r, kOut.g, kOut.b) {}
    bool renderSlide(const TRenderPass& pass) override {
        FakeSlide::renderSlide(pass);
        const TAABB2& box = pass.screenBox;
        glColor4f(0, 0, 0, 1);
        glBegin(GL_QUADS);
        const double w = (box.max.x - box.min.x) / kW;
        for (int i = 0; i < kW; i += 8) {
            const double x0 = box.min.x + i * w, x1 = x0 + 4 * w;
            glVertex3d(x0, box.min.y, -5);
            glVertex3d(x1, box.min.y, -5);
            glVertex3d(x1, box.max.y, -5);
            glVertex3d(x0, box.max.y, -5);
        }
        glEnd();
        glColor4f(1, 1, 1, 1);
        return true;
    }
};

TEST(TransitionFamilies, DirectionalBlurBlursAlongItsDirection) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        frame(sa, gl, s, saShaderBlur1, 0);
        expectWhole(gl, Who::Out, "blur p 0");
        frame(sa, gl, s, saShaderBlur1, 1);
        expectWhole(gl, Who::In, "blur p 1");

        TTextureContainerGroup group;
        ASSERT_TRUE(group.GetGaussianBlurShader().CreateProgram(QStringLiteral("vertexblur.dat"),
                                                                QStringLiteral("fragmentblur.dat")))
            << group.GetGaussianBlurShader().lastLog().toStdString();
        const wctest::TextureGroupsInUse inUse(&group);
        StripedSlide out, in;
        in.beginTime = 2;
        // Spread of red along the middle row: stripes keep it, a blur across
        // them evens it out.
        const auto spread = [&](double angle) {
            out.params = {angle, 20, 0, 0};
            out.kind = saShaderBlur1;
            camera(gl);
            sa.resizeScene();
            sa.mJustRenderToTexture = 0;
            sa.animation(nullptr, &out, &in, 2, 0, 0, 2.5);
            EXPECT_EQ(GLTestContext::error(), 0u);
            int lo = 255, hi = 0;
            for (int x = 20; x < 60; ++x) {
                lo = std::min<int>(lo, gl.pixel(x, kH / 2).r);
                hi = std::max<int>(hi, gl.pixel(x, kH / 2).r);
            }
            return hi - lo;
        };
        const int across = spread(0), along = spread(90);
        group.GetGaussianBlurShader().Release();
        EXPECT_GT(along, 150);
        EXPECT_LT(across, 60);
    });
}

TEST(TransitionFamilies, BrushPaintsCellsInSnakeOrder) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        // Counts below 1 and a single cell paint nothing.
        for (double n : {0.5, 1.0, -3.0}) {
            s.out.params = {n, 0, 0, 1};
            frame(sa, gl, s, saBrushVersion1, 0.9);
            expectWhole(gl, Who::Out, "brush N " + std::to_string(n));
        }
        // Four strips of four cells, stage fades of no length: the second
        // cell of the first strip starts at 2/16.
        s.out.params = {4, 0, 0, 0};
        frame(sa, gl, s, saBrushVersion1, 0.12);
        expectAt(gl, 0.1, 0.08, Who::Out, "before its start");
        frame(sa, gl, s, saBrushVersion1, 0.13);
        EXPECT_GT(at(gl, 0.1, 0.08).b, 100) << "just after its start";
        // At p 0.4 the first strip is painted, the second strip runs upwards
        // (its lower cells first) and the later strips have not begun.
        frame(sa, gl, s, saBrushVersion1, 0.4);
        expectAt(gl, 0.1, 0.3, Who::In, "first strip");
        expectAt(gl, 0.4, 0.75, Who::In, "second strip, lower cell");
        EXPECT_GT(at(gl, 0.4, 0.2).r, 40) << "second strip, upper cell still partly outgoing";
        expectAt(gl, 0.7, 0.3, Who::Out, "third strip");
        expectAt(gl, 0.95, 0.3, Who::Out, "last strip");
        frame(sa, gl, s, saBrushVersion1, 1);
        expectWhole(gl, Who::In, "brush p 1");
    });
}

// The composite takes the incoming slide's own pixels where the strokes
// have painted: at p 1 the middle row shows the incoming stripes in place.
TEST(TransitionFamilies, BrushShowsTheIncomingSlideInPlace) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        s.out.params = {4, 0, 0, 0};
        s.out.kind = saBrushVersion1;
        StripedSlide striped;
        striped.beginTime = 2;
        camera(gl);
        sa.resizeScene();
        sa.animation(nullptr, &s.out, &striped, 2, 0, 0, 3);
        EXPECT_EQ(GLTestContext::error(), 0u);
        for (int x = 0; x < kW; ++x)
            EXPECT_NEAR(gl.pixel(x, kH / 2).r, x % 8 < 4 ? 0 : kOut.r, 2) << x;
    });
}

TEST(TransitionFamilies, BookAndSegments) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        frame(sa, gl, s, saBookVersion1, 0);
        expectWhole(gl, Who::Out, "book p 0");
        frame(sa, gl, s, saBookVersion1, 1);
        expectWhole(gl, Who::In, "book p 1");
        s.out.params = {300000, 1e9, 0, 0}; // huge page counts are bounded
        EXPECT_TRUE(frame(sa, gl, s, saBookVersion2, 0.5));

        const struct {
            std::array<double, 4> params;
            double p;
            Who who;
        } segments[] = {
            {{5, 1, 0, 0}, 1, Who::In},    // mode 1 finished
            {{5, 2, 0, 0.5}, 1, Who::In},  // mode 2 finished
            {{5, 3, 0, 0}, 0.5, Who::Out}, // no such mode: the outgoing slide only
            {{0, 1, 0, 0}, 1, Who::Out},   // no strips: the base layer only
            {{-7, 2, 0, 0}, 1, Who::Out},
        };
        for (const auto& c : segments) {
            s.out.params = c.params;
            frame(sa, gl, s, saSegmentsVersion1, c.p);
            expectWhole(gl, c.who, "segments " + ::testing::PrintToString(c.params));
        }
        // Mode 1 halfway: the left strips done, the right ones not begun.
        s.out.params = {4, 1, 0, 0};
        frame(sa, gl, s, saSegmentsVersion1, 0.5);
        expectAt(gl, 0.1, 0.5, Who::In, "segments mode 1 p 0.5");
        expectAt(gl, 0.9, 0.5, Who::Out, "segments mode 1 p 0.5");
    });
}

TEST(TransitionFamilies, MeshFamiliesRunFromOutgoingToIncoming) {
    const TSlideAnimation kinds[] = {
        saLine,   saLine2,         saLine3,         saLine4,       saDoubleLine,   saDoubleLine2, saFourLine,
        saCircle, saCircle2,       saMozaikaBox,    saMozaikaRomb, saMozaikaAngle, saJaluseVert,  saJaluseHor,
        saWave,   saWave2Version1, saWave2Version8, saTurn,        saBlur};
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        for (TSlideAnimation kind : kinds) {
            Slides s;
            const int mesh = TransitionRow(kind).meshIndex;
            ASSERT_GE(mesh, 0);
            for (int i = 0; i < 4; ++i)
                s.out.params[size_t(i)] = sa.mAnimations.GetItems(mesh)->mParam[size_t(i)];
            frame(sa, gl, s, kind, 0);
            expectWhole(gl, Who::Out, "kind " + std::to_string(int(kind)) + " p 0");
            frame(sa, gl, s, kind, 1);
            expectWhole(gl, Who::In, "kind " + std::to_string(int(kind)) + " p 1");
        }
    });
}

// A wave mesh that counts its builds.
class CountingWave : public TGeometryAnimationWave {
public:
    int builds = 0;
    void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                        double aTime) override {
        ++builds;
        TGeometryAnimationWave::createGeometry(aabb, tw, th, tw2, th2, aTime);
    }
};

// The mesh follows the slide's transition parameters at the next frame and is
// rebuilt only when one of them changed.
TEST(TransitionFamilies, AMeshIsRebuiltWhenTheSlidesParametersChangeAndOnlyThen) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        auto owned = std::make_unique<CountingWave>();
        CountingWave* wave = owned.get();
        sa.mAnimations.SetItems(20, std::move(owned));
        Slides s;
        s.out.params = {3, 0.5, 2, 1};
        frame(sa, gl, s, saWave, 0.3);
        const int first = wave->builds;
        EXPECT_GE(first, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(wave->mParam[size_t(i)], s.out.params[size_t(i)]) << i;
        frame(sa, gl, s, saWave, 0.5);
        frame(sa, gl, s, saWave, 0.7);
        EXPECT_EQ(wave->builds, first) << "unchanged parameters";
        s.out.params[3] = 2; // the last one alone
        frame(sa, gl, s, saWave, 0.7);
        EXPECT_EQ(wave->builds, first + 1);
        EXPECT_EQ(wave->mParam[3], 2);
        frame(sa, gl, s, saWave, 0.8);
        EXPECT_EQ(wave->builds, first + 1);
    });
}

TEST(TransitionFamilies, ClosingWipesKeepTheirShapesOnTheWay) {
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        Slides s;
        // The closing circle: the outgoing slide shrinks to the centre, the
        // incoming one shows around it.
        s.out.params = {0.4, 0, 0, 0};
        frame(sa, gl, s, saCircle2, 0.5);
        expectAt(gl, 0.5, 0.5, Who::Out, "closing circle centre");
        expectAt(gl, 0.05, 0.05, Who::In, "closing circle corner");
        // The blinds: the incoming slats turn in over the second half and
        // darken less as they close.
        s.out.params = {4, 0, 0, 0};
        frame(sa, gl, s, saJaluseVert, 0.4);
        expectWhole(gl, Who::Out, "blinds before they turn in");
        frame(sa, gl, s, saJaluseVert, 0.75);
        const Rgba slat = at(gl, 0.5, 0.125); // the middle line of the first slat
        EXPECT_GT(slat.b, 60);
        EXPECT_LT(slat.b, kIn.b - 20) << "a turning slat is shaded";
        EXPECT_LT(slat.r, 10);
        frame(sa, gl, s, saJaluseHor, 0.75);
        EXPECT_GT(at(gl, 0.125, 0.5).b, 60);
        // The mosaic: some tiles in, some not yet, at half way.
        TRandomSeedScope seed(7);
        s.out.params = {10, 0, 0, 0};
        frame(sa, gl, s, saMozaikaBox, 0);
        frame(sa, gl, s, saMozaikaBox, 0.5);
        int in = 0, out = 0;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 7; ++j) {
                const Rgba c = at(gl, 0.05 + 0.1 * i, 0.07 + 0.14 * j);
                in += nearRgb(c, kIn, 3);
                out += nearRgb(c, kOut, 3);
            }
        EXPECT_EQ(in + out, 70);
        EXPECT_GT(in, 15);
        EXPECT_GT(out, 15);
    });
}

// A slide drawn as a fine checker from a mipmapped texture, as pictures are.
class CheckerSlide : public FakeSlide {
public:
    CheckerSlide() : FakeSlide(0, 0, 0) {}
    GLuint texture = 0;
    bool renderSlide(const TRenderPass& pass) override {
        const TAABB2& box = pass.screenBox;
        if (!texture) {
            const uint8_t px[] = {240, 240, 240, 0, 0, 0, 0, 0, 0, 240, 240, 240};
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, px);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glext::glActiveTextureARB(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Cells of two pixels at full size.
        const float n = kW / 4.f, m = kH / 4.f;
        glBegin(GL_QUADS);
        glext::glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        glVertex3f(box.min.x, box.min.y, -5);
        glext::glMultiTexCoord2f(GL_TEXTURE0, n, 0);
        glVertex3f(box.max.x, box.min.y, -5);
        glext::glMultiTexCoord2f(GL_TEXTURE0, n, m);
        glVertex3f(box.max.x, box.max.y, -5);
        glext::glMultiTexCoord2f(GL_TEXTURE0, 0, m);
        glVertex3f(box.min.x, box.max.y, -5);
        glEnd();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        return true;
    }
};

TEST(TransitionFamilies, BlurShowsTheIncomingSlideAtATenthMidway) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        FakeSlide out(kOut.r, kOut.g, kOut.b);
        CheckerSlide in;
        in.beginTime = 2;
        out.kind = saBlur;
        camera(gl);
        sa.resizeScene();
        sa.animation(nullptr, &out, &in, 2, 0, 0, 2.5);
        EXPECT_EQ(GLTestContext::error(), 0u);
        for (double f : {0.3, 0.5, 0.7}) {
            const Rgba got = at(gl, f, f);
            EXPECT_NEAR(got.r, 120, 20) << f;
            EXPECT_NEAR(got.g, 120, 20) << f;
        }
        glDeleteTextures(1, &in.texture);
    });
}

TEST(TransitionFamilies, TexturePassThenComposePassGivesTheNormalPicture) {
    const TSlideAnimation kinds[] = {saRadarVersion1,
                                     saRoundPartitionsVersion1,
                                     saPartsPartitionsVersion1,
                                     saHalfTurn1,
                                     saShaderBlur1,
                                     saBrushVersion1,
                                     saBookVersion1,
                                     saSegmentsVersion1,
                                     saLine,
                                     saCircle,
                                     saWave,
                                     saWave2Version3,
                                     saTurn,
                                     saBlur};
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        for (TSlideAnimation kind : kinds) {
            for (double p : {0.3, 0.7}) {
                Slides s;
                const int mesh = TransitionRow(kind).meshIndex;
                if (mesh >= 0 && mesh < PrebuiltAnimationCount && kind != saRadarVersion1)
                    for (int i = 0; i < 4; ++i)
                        s.out.params[size_t(i)] = sa.mAnimations.GetItems(mesh)->mParam[size_t(i)];
                if (kind == saBrushVersion1 || kind == saSegmentsVersion1) s.out.params = {5, 1, 0, 1};
                frame(sa, gl, s, kind, p, 0);
                const std::vector<uint8_t> normal = gl.readRgba(0, 0, kW, kH);
                frame(sa, gl, s, kind, p, 1);
                frame(sa, gl, s, kind, p, 2);
                const std::vector<uint8_t> composed = gl.readRgba(0, 0, kW, kH);
                int worst = 0;
                for (size_t i = 0; i < normal.size(); ++i)
                    worst = std::max(worst, std::abs(normal[i] - composed[i]));
                EXPECT_LE(worst, 1) << "kind " << int(kind) << " p " << p;
            }
        }
    });
}

TEST(TransitionFamilies, AnEmptyScreenDrawsNothingAndRaisesNoError) {
    runCompositor([](TSlidesAnimation& sa, GLTestContext& gl) {
        for (TSlideAnimation kind : {saRadarVersion1, saBrushVersion1, saShaderBlur1}) {
            Slides s;
            s.out.params = {4, 1, 0, 1};
            sa.mScreenWidth = 0;
            sa.mScreenHeight = 0;
            frame(sa, gl, s, kind, 0.5);
            sa.mScreenWidth = kW;
            sa.mScreenHeight = kH;
        }
    });
}

// Gradient masks through the texture cache of context 0.
class TransitionMasks : public ::testing::Test {
protected:
    TempDir dir;
};

// Both contexts' texture caches, made on the GL thread.
struct TestCaches {
    TTextureContainerGroup groups[2];
    TestCaches() {
        for (int i = 0; i < 2; ++i) {
            groups[i].mThisGpuNum = i;
            groups[i].mMaxTextureSize = 4096;
            TextureContainerGroups[size_t(i)] = &groups[i];
        }
    }
    ~TestCaches() {
        for (auto& g : groups)
            g.ReleaseAll(0);
        TextureContainerGroups = {nullptr, nullptr};
    }
    // Context 0's cache driven until it holds the picture of id, as the
    // render thread drives it for the slide's frames.
    bool load(TSlidesAnimation& sa, FakeSlide& slide, const TID& id) {
        for (int i = 0; i < 200 && !groups[0].wasLoad(id); ++i) {
            sa.wasLoad(2.5, &slide, 0);
            groups[0].readImageThread();
            groups[0].Frame();
        }
        return groups[0].wasLoad(id);
    }
};

TEST_F(TransitionMasks, GradientMaskMixesEachColumnByItsMaskValue) {
    // A left-to-right ramp: column x has grey level x.
    QImage ramp(256, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.scanLine(y)[x] = uchar(x);
    const QString path = dir.file(QStringLiteral("ramp.png"));
    ASSERT_TRUE(ramp.save(path));
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        TestCaches caches;
        Slides s;
        sa.loadGradientMask(&s.out, path);
        ASSERT_EQ(s.out.gradient, 0);
        const TID id = sa.mMasks[0].ID[0];
        ASSERT_TRUE(caches.load(sa, s.out, id));
        frame(sa, gl, s, saGradientMask, 0);
        expectWhole(gl, Who::Out, "mask p 0");
        frame(sa, gl, s, saGradientMask, 1);
        expectWhole(gl, Who::In, "mask p 1");
        frame(sa, gl, s, saGradientMask, 0.5);
        for (double fx : {0.2, 0.5, 0.8}) {
            const double m = fx; // the ramp's value there
            const Rgba got = at(gl, fx, 0.5);
            EXPECT_NEAR(got.r, kOut.r * (1 - m), 4) << fx;
            EXPECT_NEAR(got.b, kIn.b * m, 4) << fx;
        }
        // The texture pass then the compose pass give the same picture.
        const std::vector<uint8_t> normal = gl.readRgba(0, 0, kW, kH);
        frame(sa, gl, s, saGradientMask, 0.5, 1);
        frame(sa, gl, s, saGradientMask, 0.5, 2);
        const std::vector<uint8_t> composed = gl.readRgba(0, 0, kW, kH);
        int worst = 0;
        for (size_t i = 0; i < normal.size(); ++i)
            worst = std::max(worst, std::abs(normal[i] - composed[i]));
        EXPECT_LE(worst, 1);
        // No mask: the slide plays plainly.
        s.out.gradient = -1;
        s.clear();
        frame(sa, gl, s, saGradientMask, 0.5);
        expectWhole(gl, Who::Out, "no mask");
        EXPECT_TRUE(s.in.calls.empty());
        s.out.gradient = 5;
        frame(sa, gl, s, saGradientMask, 0.5);
        expectWhole(gl, Who::Out, "mask past the list");
        // Mask 2 of three: the mesh list grows to one mesh per mask, and
        // mesh 23 + 2 draws it.
        EXPECT_EQ(sa.mAnimations.Count(), 24);
        sa.mMasks.push_back(sa.mMasks[0]);
        sa.mMasks.push_back(sa.mMasks[0]);
        s.out.gradient = 2;
        frame(sa, gl, s, saGradientMask, 0.5);
        EXPECT_EQ(sa.mAnimations.Count(), 26);
        EXPECT_TRUE(sa.mAnimations.GetItems(25)->wasCreated());
        EXPECT_NEAR(at(gl, 0.8, 0.5).b, kIn.b * 0.8, 4);
        sa.mMasks.clear();
    });
}

// Brush pictures of one alpha in the shapes the brush has: eight stages
// stacked vertically. The strokes carry the brush's alpha, whether the brush
// shows magnified (16 x 64 on a grid of 4) or shrunk (256 x 512), and every
// texture the frame samples keeps its own filtering afterwards (anisotropy
// asked for by the setting, so that a software rasteriser has some too).
TEST_F(TransitionMasks, BrushStrokesCarryTheBrushAlpha) {
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        const QString anisotropySetting = QString::fromLatin1(wc::gl::quirks::kAnisotropySettingName);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(WipecrafterRegistryKey, true));
        reg.WriteInteger(anisotropySetting, 1);
        LoadGLExtensions();
        TestCaches caches;
        const auto filtering = [](GLuint id) {
            GLfloat anisotropy = 0;
            GLint minFilter = 0;
            glBindTexture(GL_TEXTURE_2D, id);
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
            glBindTexture(GL_TEXTURE_2D, 0);
            return std::pair<GLfloat, GLint>{anisotropy, minFilter};
        };
        const struct {
            int width, height, alpha;
            Who at1;
        } cases[] = {
            {16, 64, 255, Who::In}, {16, 64, 0, Who::Out}, {256, 512, 255, Who::In}, {256, 512, 0, Who::Out}};
        for (const auto& c : cases) {
            const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " alpha " +
                                     std::to_string(c.alpha);
            QImage picture(c.width, c.height, QImage::Format_ARGB32);
            picture.fill(QColor(255, 255, 255, c.alpha));
            const QString path = dir.file(QStringLiteral("brush%1-%2.png").arg(c.width).arg(c.alpha));
            ASSERT_TRUE(picture.save(path));
            Slides s;
            s.out.params = {4, 0, 0, 0};
            sa.mBrushTextures.clear();
            sa.loadBrushMask(&s.out, path);
            ASSERT_EQ(s.out.brush, 0) << what;
            const TID id = sa.mBrushTextures[0].ID[0];
            ASSERT_TRUE(caches.load(sa, s.out, id)) << what;
            ASSERT_TRUE(caches.groups[0].bind(id));
            GLint brush = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &brush);
            frame(sa, gl, s, saBrushVersion1, 0.4);
            const auto brushOwn = filtering(GLuint(brush)),
                       renderOwn = filtering(sa.mFirstRenderTexture.getId());
            frame(sa, gl, s, saBrushVersion1, 1);
            expectWhole(gl, c.at1, "brush " + what + " at p 1");
            EXPECT_EQ(filtering(GLuint(brush)), brushOwn) << what;
            EXPECT_GT(brushOwn.first, 1.f) << what;
            EXPECT_EQ(brushOwn.second, GL_LINEAR_MIPMAP_LINEAR) << what;
            EXPECT_GT(renderOwn.first, 1.f) << what;
            for (const TTexture* t :
                 {&sa.mFirstRenderTexture, &sa.mSecondRenderTexture, &sa.mThirdRenderTexture})
                EXPECT_EQ(filtering(t->getId()), renderOwn) << what;
        }
        sa.mBrushTextures.clear();
        reg.DeleteValue(anisotropySetting);
        LoadGLExtensions();
    });
}

TEST_F(TransitionMasks, VideoMaskWithTheClockPausedShowsTheFrameAtItsTime) {
    // One second black, then one second white.
    const QString clip = dir.file(QStringLiteral("mask.mp4"));
    ASSERT_TRUE(makeWithFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=128x96:r=25:d=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=c=white:s=128x96:r=25:d=1"),
         QStringLiteral("-filter_complex"), QStringLiteral("[0][1]concat=n=2:v=1"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        clip));
    FFMpegWrapper::LoadVideoLibrary(QDir(programDir()).absoluteFilePath(QStringLiteral("libClipdeck.so")));
    ASSERT_TRUE(FFMpegWrapper::IsLoaded());
    FFMpegWrapper::disableLog();
    TTextureContainerGroup group;
    group.mSound = false;
    const wctest::TextureGroupsInUse inUse(&group);
    ContextTimers[0] = std::make_unique<TMyTimer>();
    ContextTimers[0]->Pause();
    runCompositor([&](TSlidesAnimation& sa, GLTestContext& gl) {
        group.Init(true);
        Slides s;
        sa.loadVideoMask(&s.out, clip);
        ASSERT_EQ(s.out.gradient, 0);
        ASSERT_NEAR(sa.mMasks[0].length, 2, 0.1);
        // The clip runs at its length over the one-second transition: at p
        // 0.25 it shows its black half, at 0.75 its white half. Frames come
        // from the decoder thread, so each position is drawn until the
        // expected frame shows (a busy machine may take many seconds). Until
        // the mask's first frame arrives the slide plays plainly, which looks
        // like the white half: black is awaited first, so that white later
        // means the mask moved on to its second half.
        const auto settle = [&](double p, const Rgba& want) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(wctest::patientMs(60000));
            Rgba now{};
            for (int seen = 0; seen < 3 && std::chrono::steady_clock::now() < deadline;) {
                sa.wasLoad(2 + p, &s.out, 0);
                group.Frame();
                frame(sa, gl, s, saVideoMask, p);
                now = at(gl, 0.5, 0.5);
                seen = nearRgb(now, want, 3) ? seen + 1 : 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return now;
        };
        // outgoing x a + incoming x (1 - a), a being the clip's grey level.
        const Rgba black = settle(0.25, kIn);
        EXPECT_TRUE(nearRgb(black, kIn, 3)) << ::testing::PrintToString(black);
        const Rgba white = settle(0.75, kOut);
        EXPECT_TRUE(nearRgb(white, kOut, 3)) << ::testing::PrintToString(white);
        expectWhole(gl, Who::Out, "white mask");
        EXPECT_EQ(MaskClipPause, &VideoBackendPauseGraph);
        group.destroyVideoThread(int(sa.mMasks[0].ID[0].ID), int(sa.mMasks[0].ID[0].group));
        sa.mMasks.clear();
    });
    ContextTimers[0].reset();
}

TEST(TransitionResources, ShippedMasksAndBrushesHaveTheirLayout) {
    const QDir folder(programDir() + QStringLiteral("/Resources/Transitions"));
    for (int i = 0; i < 60; ++i) {
        QImage im(folder.filePath(QStringLiteral("%1.jpg").arg(i)));
        ASSERT_FALSE(im.isNull()) << i;
        EXPECT_TRUE(im.allGray()) << i;
        EXPECT_EQ(im.size(), QSize(256, 192)) << i;
        // A mask reveals gradually: it spans dark to bright.
        const QImage grey = im.convertToFormat(QImage::Format_Grayscale8);
        int lo = 255, hi = 0;
        for (int y = 0; y < grey.height(); y += 4)
            for (int x = 0; x < grey.width(); x += 4) {
                lo = std::min<int>(lo, grey.scanLine(y)[x]);
                hi = std::max<int>(hi, grey.scanLine(y)[x]);
            }
        EXPECT_GT(hi - lo, 128) << i;
    }
    for (int k = 1; k <= 4; ++k) {
        QImage im(folder.filePath(QStringLiteral("Brush/%1.png").arg(k)));
        ASSERT_FALSE(im.isNull()) << k;
        ASSERT_TRUE(im.hasAlphaChannel()) << k;
        ASSERT_EQ(im.height() % 8, 0) << k;
        // Each stage strokes further than the one above it.
        const int stage = im.height() / 8;
        double previous = -1;
        for (int s = 0; s < 8; ++s) {
            double sum = 0;
            for (int y = s * stage; y < (s + 1) * stage; ++y)
                for (int x = 0; x < im.width(); ++x)
                    sum += qAlpha(im.pixel(x, y));
            EXPECT_GT(sum, previous) << k << " stage " << s;
            previous = sum;
        }
    }
}

} // namespace
