// The 3-D text layer drawn on headless EGL through the scene driver, pixels
// read back: face and side colours, the back face, picture blending, shadow.
#include "KeyFrames.h"
#include "LayerSceneDriver.h"
#include "LayerText.h"
#include "TestSupport.h"
#include "VectorFonts.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using wctest::LayerScene;
using wctest::Rgba;

namespace {

// Pixel tallies by colour class. Antialiased edges, other mixed shades and the white underlay can
// fall into none of them, so the three need not add up to the pixel total.
struct Counts {
    int face = 0, side = 0, dark = 0;
};

// Face red, sides blue, over a white underlay: pixels of each.
Counts Count(const wctest::GLTestContext& t) {
    // Reads the whole surface, four bytes to a pixel, so the tallies do not depend on where the
    // letter lands.
    const std::vector<uint8_t> px = t.readRgba(0, 0, t.width(), t.height());
    Counts c;
    // The bound is written as i + 3 < size because size - 3 would wrap round for an empty buffer.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        if (r > 200 && g < 60 && b < 60) ++c.face;
        if (b > 200 && r < 60 && g < 60) ++c.side;
        // Red and blue must lie within 20 of each other, which keeps dim reds and blues out: (100,
        // 100, 100) counts, (140, 0, 0) does not. White fails the limit of 150.
        if (r < 150 && g < 150 && b < 150 && std::abs(r - b) < 20) ++c.dark;
    }
    return c;
}

// Returns a built layer that the caller owns. Fields that shape the meshes and are changed
// afterwards need another createGeometry(true), as the plate and border test does.
std::unique_ptr<TLayerText> MakeH(double depth) {
    auto l = std::make_unique<TLayerText>();
    l->fText = QStringLiteral("H");
    l->fHigh = 300;
    l->fZ = Single(depth);
    l->SetKeyFrameValue(KeyFrameValueColorX, 1);
    l->SetKeyFrameValue(KeyFrameValueColorY, 0);
    l->SetKeyFrameValue(KeyFrameValueColorZ, 0);
    // The ZX, ZY and ZZ values colour the side walls separately from the face, which is what lets
    // Count tell the two apart.
    l->SetKeyFrameValue(KeyFrameValueColorZX, 0);
    l->SetKeyFrameValue(KeyFrameValueColorZY, 0);
    l->SetKeyFrameValue(KeyFrameValueColorZZ, 1);
    // Comes last, so that the meshes are built from the text, height, depth and colours set above.
    l->createGeometry(true);
    return l;
}

// White matches none of the classes in Count: it has too much green for face or side and is too
// bright for dark. The lambda captures nothing, so it can be kept in the scene after this function
// returns.
void WhiteUnderlay(LayerScene& s) {
    s.underlay = [] {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
}

class LayerTextGLTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The fonts must be there before a TLayerText is
    // made, because its default font is the first one loaded.
    static void SetUpTestSuite() { LoadVectorFonts(); }
};

} // namespace

TEST_F(LayerTextGLTest, ExtrudedLetterShowsItsFaceAndTurnedItsSides) {
    wctest::runLayerScene(
        [](LayerScene& s) {
            WhiteUnderlay(s);
            struct Case {
                double depth, turn;
                bool faceShown, sidesShown;
            };
            // The turn is about the vertical axis through the face; half a turn
            // brings the back face, fZ nearer the camera, to the front: the
            // face is drawn there, so it looks larger than unturned.
            int unturnedFace = 0;
            // The unturned case has to stay ahead of the half turn, which is compared with its
            // face count. Depth 0 turned by 60 is the control: without walls no blue may show even
            // at an angle.
            for (const Case c : {Case{0.4, 0, true, false}, Case{0.4, 60, true, true},
                                 Case{0, 60, true, false}, Case{0.4, 180, true, false}}) {
                auto l = MakeH(c.depth);
                l->SetKeyFrameValue(KeyFrameValueAngleOXZ, c.turn);
                const std::vector<TLayer*> layers{l.get()};
                ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
                const Counts n = Count(s.gl());
                const int all = s.gl().width() * s.gl().height();
                // The shares scale with the surface: for 128 x 128, all is 16384, so a face needs
                // more than 327 pixels and the sides more than 81. A hidden part may still leave a
                // few stray pixels.
                EXPECT_EQ(n.face > all / 50, c.faceShown) << c.depth << " " << c.turn << ": " << n.face;
                EXPECT_EQ(n.side > all / 200, c.sidesShown) << c.depth << " " << c.turn << ": " << n.side;
                if (c.turn == 0) unturnedFace = n.face;
                if (c.turn == 180) {
                    EXPECT_GT(n.face, unturnedFace * 1.1) << unturnedFace;
                }
                EXPECT_EQ(wctest::GLTestContext::error(), 0u);
                // Called while the unique_ptr still owns the layer, since the vector holds only a
                // raw pointer to it.
                s.release(layers);
            }
        },
        128, 128);
}

TEST_F(LayerTextGLTest, KeyFramePicturesBlendByCurrentTime) {
    wctest::runLayerScene(
        [](LayerScene& s) {
            WhiteUnderlay(s);
            const QString red = wctest::writePicture("tred", 16, 16, [](int, int) {
                return Rgba{255, 0, 0, 255};
            });
            const QString blue = wctest::writePicture("tblue", 16, 16, [](int, int) {
                return Rgba{0, 0, 255, 255};
            });
            TLayerText l;
            l.fText = QStringLiteral("H");
            l.fHigh = 300;
            l.fZ = 0;
            ASSERT_TRUE(l.loadImage(blue, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
            // The id must be read here, because the next loadImage puts the red picture into the
            // same key frame.
            const TID blueId = l.mKeyFrames[0]->KeyFrameImage;
            ASSERT_TRUE(l.loadImage(red, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false));
            auto second = std::make_unique<TKeyFrame>();
            // Starts from a copy of key frame 0, so the two frames differ only in the time and
            // picture set next.
            second->Assign(l.mKeyFrames[0]);
            second->time = 1;
            second->KeyFrameImage = blueId;
            // The list takes ownership and second is empty from here on.
            l.mKeyFrames.Add(std::move(second));
            l.createGeometry(true);
            const std::vector<TLayer*> layers{&l};
            // Colour the face's centre pixels at three moments of the blend.
            auto faceColour = [&](double time) {
                // EXPECT is used because an ASSERT cannot return from a lambda that yields a
                // value.
                EXPECT_TRUE(s.drawn(layers, 0, time, 0, 10));
                const std::vector<uint8_t> px = s.gl().readRgba(0, 0, s.gl().width(), s.gl().height());
                long r = 0, b = 0, n = 0;
                // The sum of red and blue keeps the mixed colours in: an even blend of about (128,
                // 0, 128) sums to 256 and passes. White is dropped by its green.
                for (size_t i = 0; i + 3 < px.size(); i += 4)
                    if (px[i] + px[i + 2] > 200 && px[i + 1] < 60) r += px[i], b += px[i + 2], ++n;
                EXPECT_GT(n, 100);
                // The divisor is at least 1, since a failed EXPECT above does not stop the
                // division when no pixel matched.
                return std::pair<double, double>(double(r) / std::max(1L, n), double(b) / std::max(1L, n));
            };
            const auto start = faceColour(0), middle = faceColour(5), end = faceColour(10);
            EXPECT_GT(start.first, 200);
            EXPECT_LT(start.second, 60);
            EXPECT_GT(end.second, 200);
            EXPECT_LT(end.first, 60);
            EXPECT_NEAR(middle.first, middle.second, 80); // mixed
            // Without matching pixels both means would be 0 and agree with each other, so nearness
            // alone would not prove a blend.
            EXPECT_GT(middle.first, 60);
            s.release(layers);
        },
        128, 128);
}

TEST_F(LayerTextGLTest, FilledShadowShowsBehindLitText) {
    wctest::runLayerScene(
        [](LayerScene& s) {
            WhiteUnderlay(s);
            // The run without a shadow is the control: it shows that lit text by itself leaves
            // hardly any dark pixels.
            for (bool shadowOn : {false, true}) {
                auto l = MakeH(0.2);
                l->fUseLighting = true;
                l->SetKeyFrameValue(KeyFrameValueShadowColorW, shadowOn ? 1 : 0);
                // The light stays close to the viewing direction so that the lit red still passes
                // the limit of 200 in Count. By the formula in LayerTextTest these angles leave a
                // share of about 0.895, or 228 of 255, while the default light leaves 0.7217, or
                // 184.
                l->SetKeyFrameValue(KeyFrameValueLightDirPhi, 20);
                l->SetKeyFrameValue(KeyFrameValueLightDirTheta, -20);
                const std::vector<TLayer*> layers{l.get()};
                ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
                ASSERT_TRUE(s.frame(layers, 0, 0, 0, 10));
                const Counts n = Count(s.gl());
                if (shadowOn) {
                    EXPECT_TRUE(l->shadowReady(0));
                    EXPECT_GT(n.dark, 200) << "no shadow drawn";
                } else {
                    EXPECT_LT(n.dark, 20);
                }
                EXPECT_GT(n.face, 100);
                s.release(layers);
            }
        },
        128, 128);
}

TEST_F(LayerTextGLTest, PlateAndBorderShowOnlyWhenAsked) {
    wctest::runLayerScene(
        [](LayerScene& s) {
            WhiteUnderlay(s);
            struct Case {
                bool plate;
                double border;
                bool greenShown, yellowShown;
            };
            // Border 1 stands for no visible band. LayerTextTest has border 6 giving 5 glyph
            // units, so by the same rule 8 gives 7.
            for (const Case c :
                 {Case{false, 1, false, false}, Case{true, 1, true, false}, Case{false, 8, false, true}}) {
                auto l = MakeH(0.2);
                l->fBackground = c.plate;
                l->fColorBackground = {0, 1, 0};
                l->SetKeyFrameValue(KeyFrameValueBorder, c.border);
                l->SetKeyFrameValue(KeyFrameValueConturColorX, 1);
                l->SetKeyFrameValue(KeyFrameValueConturColorY, 1);
                l->SetKeyFrameValue(KeyFrameValueConturColorZ, 0);
                // MakeH has already built the meshes without the plate and border, so they are
                // built again with them.
                l->createGeometry(true);
                const std::vector<TLayer*> layers{l.get()};
                ASSERT_TRUE(s.drawn(layers, 0, 0, 0, 10));
                const std::vector<uint8_t> px = s.gl().readRgba(0, 0, s.gl().width(), s.gl().height());
                int green = 0, yellow = 0;
                for (size_t i = 0; i + 3 < px.size(); i += 4) {
                    // Each comparison adds 0 or 1. Green and yellow differ in the red channel, and
                    // the red face fails both through its low green.
                    green += px[i] < 60 && px[i + 1] > 200 && px[i + 2] < 60;
                    yellow += px[i] > 200 && px[i + 1] > 200 && px[i + 2] < 60;
                }
                EXPECT_EQ(green > 200, c.greenShown) << c.plate << " " << c.border << ": " << green;
                EXPECT_EQ(yellow > 50, c.yellowShown) << c.plate << " " << c.border << ": " << yellow;
                s.release(layers);
            }
        },
        128, 128);
}
