// Geometry animations drawn through the geometry containers on headless EGL,
// inside the render thread's camera (50-degree view from (0, 0, -10), y down),
// with the pixels read back.
#include "GLExtensions.h"
#include "GLTestSupport.h"
#include "GeometryAnimationParalax.h"
#include "GeometryAnimationQuads.h"
#include "GeometryAnimationSheets.h"
#include "GeometryAnimationTiles.h"
#include "GeometryAnimationWipes.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "Numbers.h"
#include "SceneFrame.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using wctest::Rgba;

namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255}, kNone{0, 0, 0, 0};

// Half the height the camera sees at the mesh plane z = -5.
const double kHalfView = 5 * std::tan(25 * M_PI / 180);

TAABB2 box(double x0, double y0, double x1, double y1) {
    TAABB2 b;
    b.min = {Single(x0), Single(y0)};
    b.max = {Single(x1), Single(y1)};
    return b;
}

// The screen box: exactly what the camera sees at z = -5.
TAABB2 screenBox(int w, int h) {
    const double a = double(w) / h;
    return box(-kHalfView * a, -kHalfView, kHalfView * a, kHalfView);
}

void clearScene() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Runs fn on a render-thread-like context with both geometry containers
// (as the two GPU contexts have) and the scene camera set.
void runScene(const std::function<void(wctest::GLTestContext&)>& fn, int w = 64, int h = 64) {
    GeometryContainers[0] = std::make_unique<TGeometryContainer>();
    GeometryContainers[1] = std::make_unique<TGeometryContainer>();
    wctest::GLRunOptions options;
    options.width = w;
    options.height = h;
    wctest::runOnGLThread(
        [&](wctest::GLTestContext& t) {
            LoadGLExtensions();
            EnableGeometryClientArrays();
            GeometryContainers[0]->Init();
            GeometryContainers[1]->Init();
            wctest::startSceneFrame(w, h);
            fn(t);
            for (auto& container : GeometryContainers)
                for (int i = 0; i < container->Count(); ++i)
                    if ((*container)[i]->buffer) (*container)[i]->buffer->release();
        },
        options);
    GeometryContainers[0].reset();
    GeometryContainers[1].reset();
}

// A texture of w x h RGBA texels from a function, bound and enabled on unit 0.
GLuint makeTexture(int w, int h, const std::function<Rgba(int, int)>& texel, GLint filter = GL_NEAREST) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = texel(x, y);
            bytes.insert(bytes.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glEnable(GL_TEXTURE_2D);
    return id;
}

GLuint solidTexture(const Rgba& c) {
    return makeTexture(1, 1, [&](int, int) { return c; });
}

// The pixel showing the box-relative point (fx, fy) of the screen box; fy
// grows downwards in the scene, upwards in OpenGL's rows.
Rgba at(const wctest::GLTestContext& t, double fx, double fy) {
    return t.pixel(std::min(t.width() - 1, int(fx * t.width())),
                   std::min(t.height() - 1, int((1 - fy) * t.height())));
}

} // namespace

TEST(GeometryAnimationGLTest, LineWipeAtHalfSplitsAlongTheDiagonal) {
    runScene([](wctest::GLTestContext& t) {
        const TAABB2 b = screenBox(t.width(), t.height());
        const GLuint tex = solidTexture(kRed);
        TGeometryAnimationLine line;
        line.render(0); // before any build: nothing, no error
        line.createGeometry(b, 1, 1, 1, 1, 0);
        line.updateGeometry(0, 0.5, b, 1, 1);
        line.render(0);
        EXPECT_EQ(wctest::GLTestContext::error(), 0u);
        int opaque = 0, empty = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const double fx = (x + 0.5) / t.width(), fy = 1 - (y + 0.5) / t.height();
                const Rgba c = t.pixel(x, y);
                if (fx + fy < 0.85) {
                    EXPECT_EQ(c, kRed) << x << " " << y;
                    ++opaque;
                } else if (fx + fy > 1.15) {
                    EXPECT_EQ(c, kNone) << x << " " << y;
                    ++empty;
                }
            }
        EXPECT_GT(opaque, 1000);
        EXPECT_GT(empty, 1000);
        const Rgba band = at(t, 0.99, 0.01); // the other diagonal's corner: alpha 0.5
        EXPECT_NEAR(band.r, 128, 3);
        EXPECT_EQ(band.g, 0);
        glDeleteTextures(1, &tex);
    });
}

// Blinds: four slats over the screen at a quarter turn (a = pi/4) each show
// (1 - t)^2 = 0.5625 of the picture's brightness about their middle lines,
// squeezed to cos(a) of their height, so a gap opens where two slats meet;
// past half way every slat is gone. Circle: growing from the middle of a
// square screen, R is half its diagonal and w = 0.4 gives c = w / R; at
// t = 0.5 the opaque disc has radius (0.5 - c) R and the soft rim fades out
// over the next 0.4.
TEST(GeometryAnimationGLTest, BlindsAndCircleRevealByTheirProgress) {
    runScene([](wctest::GLTestContext& t) {
        const TAABB2 b = screenBox(t.width(), t.height());
        const GLuint tex = solidTexture(kWhite);
        const auto drawAlone = [&](TGeometryAnimation& a, double progress) {
            a.updateGeometry(0, progress, b, 1, 1);
            clearScene();
            a.render(0);
        };
        TGeometryAnimationJaluzeVert blinds;
        blinds.mParam[0] = 4;
        blinds.createGeometry(b, 1, 1, 1, 1, 0);
        drawAlone(blinds, 0);
        for (double fy : {0.1, 0.25, 0.5, 0.9})
            EXPECT_EQ(at(t, 0.5, fy), kWhite) << "flat at the start, " << fy;
        drawAlone(blinds, 0.25);
        const int lit = int(std::lround(0.5625 * 255));
        for (double middle : {0.125, 0.375, 0.625, 0.875}) {
            const Rgba c = at(t, 0.5, middle);
            EXPECT_NEAR(c.r, lit, 2) << middle;
            EXPECT_EQ(c.r, c.b) << middle;
        }
        EXPECT_EQ(at(t, 0.5, 0.5), kNone) << "the gap between slats 2 and 3";
        drawAlone(blinds, 0.6);
        for (double fy : {0.125, 0.375, 0.625, 0.875})
            EXPECT_EQ(at(t, 0.5, fy).a, 0) << fy;

        TGeometryAnimationCircle circle;
        circle.createGeometry(b, 1, 1, 1, 1, 0);
        drawAlone(circle, 0.5);
        const double side = 2 * kHalfView, big = std::sqrt(2.0) * kHalfView;
        const double inner = (0.5 - 0.4 / big) * big, outer = inner + 0.4;
        // Along the horizontal through the middle, box fractions of the three zones.
        const double disc = 0.5 + 0.8 * inner / side, beyond = 0.5 + 1.1 * outer / side;
        const double rim = 0.5 + (inner + 0.2) / side;
        EXPECT_EQ(at(t, disc, 0.5), kWhite);
        EXPECT_EQ(at(t, 1 - disc, 0.5), kWhite);
        EXPECT_EQ(at(t, beyond, 0.5), kNone);
        EXPECT_EQ(at(t, 0.5, 1 - beyond), kNone);
        const Rgba soft = at(t, rim, 0.5);
        EXPECT_GT(soft.r, 40) << "the rim, half faded";
        EXPECT_LT(soft.r, 215) << "the rim, half faded";
        EXPECT_EQ(wctest::GLTestContext::error(), 0u);
        glDeleteTextures(1, &tex);
    });
}

TEST(GeometryAnimationGLTest, MosaicShowsKOfNTiles) {
    runScene([](wctest::GLTestContext& t) {
        TRandomSeedScope seed(42);
        const TAABB2 b = screenBox(t.width(), t.height());
        const GLuint tex = solidTexture(kRed);
        TGeometryAnimationMozaikBox m;
        m.mParam[0] = 50; // 2 x 2 tiles
        m.createGeometry(b, 1, 1, 1, 1, 0);
        ASSERT_EQ(m.mOrder.size(), 4u);
        for (const auto& [progress, shown] : {std::pair{0.3, 2}, {0.6, 3}, {0.1, 1}}) {
            clearScene();
            m.updateGeometry(0, progress, b, 1, 1);
            m.render(0);
            int count = 0;
            for (int i = 0; i < 4; ++i) {
                const Rgba c = at(t, 0.25 + 0.5 * (i % 2), 0.25 + 0.5 * (i / 2));
                const bool on = m.mOrder[size_t(i)] < shown;
                EXPECT_EQ(c, on ? kRed : kNone) << progress << " tile " << i;
                count += c == kRed;
            }
            EXPECT_EQ(count, shown);
        }
        glDeleteTextures(1, &tex);
    });
}

TEST(GeometryAnimationGLTest, TurnShowsTheBackPictureAtTheEnd) {
    runScene([](wctest::GLTestContext& t) {
        const TAABB2 b = screenBox(t.width(), t.height());
        const GLuint front = solidTexture(kRed), back = solidTexture(kGreen);
        TGeometryAnimationTurn turn;
        turn.mParam[0] = 1;
        turn.createGeometry(b, 1, 1, 1, 1, 0);
        for (const auto& [progress, expected] : {std::pair{0.0, kRed}, {1.0, kGreen}}) {
            clearScene();
            turn.updateGeometry(0, progress, b, 1, 1);
            glBindTexture(GL_TEXTURE_2D, front);
            turn.renderTurn(0, 0);
            glBindTexture(GL_TEXTURE_2D, back);
            turn.renderTurn(0, 1);
            EXPECT_EQ(at(t, 0.5, 0.5), expected) << progress;
            EXPECT_EQ(at(t, 0.2, 0.7), expected) << progress;
        }
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        glDeleteTextures(1, &front);
        glDeleteTextures(1, &back);
    });
}

TEST(GeometryAnimationGLTest, ParallaxAtTheEndLooksLikeTheFlatPicture) {
    runScene([](wctest::GLTestContext& t) {
        TRandomSeedScope seed(8);
        const TAABB2 b = screenBox(t.width(), t.height());
        // A gentle gradient: the smoothed outlines sample it half a texel aside.
        const GLuint tex = makeTexture(
            64, 64,
            [](int x, int y) {
                return Rgba{x * 2, y * 2, 128, 255};
            },
            GL_LINEAR);
        TGeometryAnimationBlur flat;
        flat.createGeometry(b, 1, 1, 0, 0, 0);
        flat.updateGeometry(0, 0, b, 1, 1);
        flat.render(0);
        const std::vector<uint8_t> expected = t.readRgba(0, 0, t.width(), t.height());

        TGeometryAnimationParalax p;
        p.createGeometry(b, 1, 1, 0, 0, 0);
        EXPECT_GT(p.mGeometry.indices.size(), 4u); // panels besides the background
        bool panelsAtDepth = false;
        for (const TCustomVertex& v : p.mGeometry.vertices)
            panelsAtDepth |= v.position.z < -5.5;
        EXPECT_TRUE(panelsAtDepth);
        // No panel covers the middle quarter of the box: it stays on the
        // background, so the middle of the picture never moves.
        const double bw = b.max.x - b.min.x, bh = b.max.y - b.min.y;
        const auto& flatAt = p.mBeginGeometry.vertices;
        for (size_t q = 0; q + 3 < p.mGeometry.indices.size(); q += 4) {
            if (p.mGeometry.indices[q] == 0) continue; // the background quad
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            for (size_t k = 0; k < 4; ++k) {
                const TCustomVertex& v = flatAt[p.mGeometry.indices[q + k]];
                x0 = std::min(x0, double(v.position.x));
                x1 = std::max(x1, double(v.position.x));
                y0 = std::min(y0, double(v.position.y));
                y1 = std::max(y1, double(v.position.y));
            }
            const bool acrossX = x0 < b.min.x + 0.625 * bw && x1 > b.min.x + 0.375 * bw;
            const bool acrossY = y0 < b.min.y + 0.625 * bh && y1 > b.min.y + 0.375 * bh;
            EXPECT_FALSE(acrossX && acrossY) << q;
        }
        for (const auto& [progress, equal] : {std::pair{0.0, false}, {1.0, true}}) {
            clearScene();
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, tex);
            p.updateGeometry(0, progress, b, 1, 1);
            p.render(0);
            EXPECT_EQ(wctest::GLTestContext::error(), 0u);
            const std::vector<uint8_t> got = t.readRgba(0, 0, t.width(), t.height());
            int worst = 0;
            // Colour only: the smoothed outlines leave their coverage in the
            // target's alpha, which nobody sees.
            for (size_t i = 0; i < got.size(); ++i)
                if (i % 4 != 3) worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
            if (equal)
                EXPECT_LE(worst, 1) << progress;
            else
                EXPECT_GT(worst, 4) << progress; // out of register before the end
            const size_t middle = (size_t(t.height() / 2) * size_t(t.width()) + size_t(t.width() / 2)) * 4;
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(got[middle + c], expected[middle + c], 2) << progress;
        }
        glDeleteTextures(1, &tex);
    });
}

TEST(GeometryAnimationGLTest, AlphaQuadSectorsFromTheCentre) {
    runScene(
        [](wctest::GLTestContext& t) {
            glDisable(GL_TEXTURE_2D);
            TGeometryAnimationAlpha a;
            a.createGeometry(screenBox(t.width(), t.height()), 1, 1, 1, 1, 0);
            a.renderAngle(0, 0, 360);
            const std::vector<uint8_t> all = t.readRgba(0, 0, t.width(), t.height());
            size_t white = 0;
            for (size_t i = 0; i < all.size(); i += 4)
                white += all[i] == 255 && all[i + 1] == 255 && all[i + 3] == 255;
            EXPECT_EQ(white, all.size() / 4); // the whole view

            clearScene();
            a.renderAngle(0, 0, 90); // from up towards larger x: the top right quarter
            EXPECT_EQ(at(t, 0.75, 0.25), kWhite);
            EXPECT_EQ(at(t, 0.25, 0.25), kNone);
            EXPECT_EQ(at(t, 0.75, 0.75), kNone);
            clearScene();
            a.renderSize(0, -1, 0.5, 0.5, 2, 1, 1); // clamped to the lower left quarter
            EXPECT_EQ(at(t, 0.25, 0.75), kWhite);
            EXPECT_EQ(at(t, 0.75, 0.75), kNone);
        },
        80, 60);
}

TEST(GeometryAnimationGLTest, ContextZeroBatchDrawsAlikeOnContextOne) {
    runScene([](wctest::GLTestContext& t) {
        const TAABB2 b = screenBox(t.width(), t.height());
        const GLuint tex = solidTexture(kWhite);
        TGeometryAnimationLine line;
        line.createGeometry(b, 1, 1, 1, 1, 0);
        TGeometryAnimationCircle circle;
        clearScene(); // not built yet: there is nothing to draw
        circle.render(0);
        EXPECT_EQ(at(t, 0.5, 0.5), kNone);
        EXPECT_EQ(wctest::GLTestContext::error(), 0u);
        circle.createGeometry(b, 1, 1, 1, 1, 0);
        const TGeometryBatch first = circle.mBatch;
        const Cardinal placed = (*GeometryContainers[0])[int(first.beginbuffer)]->Geometry->sizeOfVertices();
        // Same counts: frames and rebuilds rewrite the placed vertices in place.
        for (int frame = 0; frame < 5; ++frame)
            circle.updateGeometry(0, frame / 5.0, b, 1, 1);
        circle.createGeometry(b, 1, 1, 1, 1, 0);
        EXPECT_EQ(circle.mBatch.indexBegin, first.indexBegin);
        EXPECT_EQ(circle.mBatch.vertexEnd, first.vertexEnd);
        for (auto& container : GeometryContainers)
            EXPECT_EQ((*container)[int(first.beginbuffer)]->Geometry->sizeOfVertices(), placed);
        circle.mNumPoints = 40; // other counts: placed anew on both, where the old mesh was
        circle.createGeometry(b, 1, 1, 1, 1, 0);
        EXPECT_EQ(circle.mBatch.vertexBegin, first.vertexBegin);
        EXPECT_NE(circle.mBatch.vertexEnd, first.vertexEnd);
        for (auto& container : GeometryContainers)
            EXPECT_EQ((*container)[int(first.beginbuffer)]->Geometry->sizeOfVertices(),
                      circle.mBatch.vertexEnd + 1);
        circle.updateGeometry(0, 0.5, b, 1, 1);
        line.updateGeometry(0, 0.3, b, 1, 1);
        std::vector<uint8_t> images[2];
        for (int gpu = 0; gpu < 2; ++gpu) {
            clearScene();
            circle.render(gpu);
            line.render(gpu);
            images[gpu] = t.readRgba(0, 0, t.width(), t.height());
        }
        EXPECT_EQ(images[0], images[1]);
        EXPECT_EQ(at(t, 0.5, 0.5), kWhite);
        EXPECT_EQ(at(t, 0.98, 0.98), kNone);
        glDeleteTextures(1, &tex);
    });
}

TEST(GeometryAnimationGLTest, HexagonExplosionBeyondSixteenBitsDrawsEveryPiece) {
    runScene(
        [](wctest::GLTestContext& t) {
            glDisable(GL_TEXTURE_2D);
            // A small box: the hexagon grid reaches far beyond it, all in view.
            const TAABB2 b = box(-2.2, -2.2, -0.9, -0.9);
            TGeometryAnimationExplosion e;
            e.mParam[3] = 2;
            e.createGeometry(b, 1, 1, 1, 1, 0);
            ASSERT_GT(e.mGeometry.vertices.size(), 65535u);
            e.updateGeometry(0, 0, b, 1, 1);
            EXPECT_GT(e.mBatch.endBuffer, e.mBatch.beginbuffer); // split across pools
            e.render(0);
            const std::vector<uint8_t> drawn = t.readRgba(0, 0, t.width(), t.height());
            // The same triangles drawn directly.
            clearScene();
            glBegin(GL_TRIANGLES);
            glColor4f(1, 1, 1, 1);
            for (Cardinal i : e.mGeometry.indices) {
                const TVector3& p = e.mGeometry.vertices[i].position;
                glVertex3f(p.x, p.y, p.z);
            }
            glEnd();
            const std::vector<uint8_t> reference = t.readRgba(0, 0, t.width(), t.height());
            EXPECT_EQ(drawn, reference);
            // The last row of pieces (beyond vertex 65 535) is among them.
            const TExplosionParticle& last = e.mParticles.back();
            ASSERT_GT(last.mFirstVertex, 65535u);
            double wx, wy, wz;
            GLdouble mv[16], pr[16];
            GLint vp[4];
            glGetDoublev(GL_MODELVIEW_MATRIX, mv);
            glGetDoublev(GL_PROJECTION_MATRIX, pr);
            glGetIntegerv(GL_VIEWPORT, vp);
            gluProject(last.mCenterVert.x, last.mCenterVert.y, -5, mv, pr, vp, &wx, &wy, &wz);
            int lit = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    lit += t.pixel(int(wx) + dx, int(wy) + dy) == kWhite;
            EXPECT_GT(lit, 0);
        },
        160, 160);
}
