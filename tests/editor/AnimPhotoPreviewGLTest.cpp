// The living-photo preview on its own headless EGL context, pixels read
// back: the empty map and the untouched picture before any generation, motion
// with a mesh, a frozen region that never moves, the map drawn again (twice
// for a new power-of-two size) after a resize, the square view, and a context
// that cannot be made (the editor says so and drawing goes on).
#include "AnimPhotoPreview.h"

#include "AnimPhotoMouse.h"
#include "AnimPhotoTestSupport.h"
#include "DlgAnimPhotoEditor.h"
#include "GLContext.h"
#include "InterfaceTextsList.h"
#include "PanelEngine3D.h"
#include "TImage32.h"
#include "Waiting.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using wctest::waitFor;

// Vertical stripes of 4 pixels in red and blue with a green ramp down the
// picture: any shift shows.
QString stripes(wctest::TempDir& Dir, int W, int H) {
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, (x / 4) % 2 ? qRgb(230, 255 * y / H, 20) : qRgb(20, 255 * y / H, 230));
    const QString file = Dir.file(QStringLiteral("stripes.png"));
    EXPECT_TRUE(image.save(file));
    return file;
}

int channelDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

class AnimPhotoPreviewGL : public ::testing::Test {
protected:
    void SetUp() override {
        picture = stripes(dir, 128, 96);
        source = QImage(picture).convertToFormat(QImage::Format_RGB32);
        preview.Clock = [this] { return now; };
        preview.KeepMap = true;
        preview.OnShowOpenGL(&panel);
        if (preview.WaitContext() != TAnimPhotoPreview::TContextState::Ready) GTEST_SKIP() << "no EGL here";
        preview.OnResizeOpenGL(128, 96);
        preview.LoadImageToOpenGL(picture);
    }
    void TearDown() override { preview.OnHideOpenGL(); }
    QImage tick() {
        preview.OnOpenGLTimer(points, colours, indices, speed);
        preview.Drain();
        return preview.LastFrame();
    }
    // Two triangles over the whole picture, flowing right at full strength.
    void fullMesh() {
        points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        colours = {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}};
        indices = {0, 1, 2, 0, 2, 3};
    }
    // Pixels of the frame that differ from the picture within Area.
    int differing(const QImage& Frame, const QRect& Area) const {
        int n = 0;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                if (channelDistance(Frame.pixel(x, y), source.pixel(x, y)) > 12) ++n;
        return n;
    }

    wctest::TempDir dir;
    QString picture;
    QImage source;
    TPanelEngine3D panel;
    TAnimPhotoPreview preview;
    int64_t now = 0;
    std::vector<TVector2> points;
    std::vector<TVector3> colours;
    std::vector<int32_t> indices;
    int speed = 100;
    // The right and bottom five pixels are clamped by the shader (u_max, v_max).
    const QRect inner{0, 0, 122, 90};
};

TEST_F(AnimPhotoPreviewGL, BeforeAnyGenerationTheMapHoldsNoFlowAndThePictureShowsUnchanged) {
    ASSERT_TRUE(preview.PlayAnimation());
    for (now = 0; now <= 500; now += 50) {
        const QImage frame = tick();
        ASSERT_EQ(frame.size(), QSize(128, 96));
        EXPECT_EQ(differing(frame, inner), 0) << "at " << now << " ms";
    }
    const QImage map = preview.LastMap();
    ASSERT_EQ(map.size(), QSize(128, 96));
    for (int y = 0; y < map.height(); y += 7)
        for (int x = 0; x < map.width(); x += 7) {
            const QRgb p = map.pixel(x, y);
            ASSERT_NEAR(qRed(p), 128, 1);
            ASSERT_NEAR(qGreen(p), 128, 1);
            ASSERT_EQ(qBlue(p), 0);
        }
    EXPECT_GT(preview.FramesDrawn.load(), 0);
    EXPECT_TRUE(waitFor([&] { return !panel.Frame().isNull(); })); // frames reach the panel
}

TEST_F(AnimPhotoPreviewGL, AMeshMovesThePictureOverHalfASecond) {
    fullMesh();
    speed = 300;
    ASSERT_TRUE(preview.PlayAnimation());
    int most = 0;
    QImage first;
    for (now = 0; now <= 500; now += 50) {
        const QImage frame = tick();
        if (first.isNull()) first = frame;
        most = std::max(most, differing(frame, inner));
    }
    EXPECT_GT(most, inner.width() * inner.height() / 4);
    EXPECT_NE(preview.LastFrame(), first); // and it keeps moving
    const QRgb m = preview.LastMap().pixel(64, 48);
    EXPECT_GT(qRed(m), 250);
    EXPECT_GT(qBlue(m), 250);
}

TEST_F(AnimPhotoPreviewGL, ABlackFreezeMaskRegionNeverChanges) {
    QImage mask(128, 96, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter(&mask).fillRect(0, 0, 64, 96, Qt::black);
    const QString maskFile = dir.file(QStringLiteral("mask.png"));
    ASSERT_TRUE(mask.save(maskFile));
    preview.LoadFreezToOpenGL(maskFile);
    fullMesh();
    speed = 300;
    ASSERT_TRUE(preview.PlayAnimation());
    int movedRight = 0;
    for (now = 0; now <= 500; now += 50) {
        const QImage frame = tick();
        // A margin of a few pixels for the linear filter at the mask's edge.
        EXPECT_EQ(differing(frame, QRect(0, 0, 60, 90)), 0) << "at " << now << " ms";
        movedRight = std::max(movedRight, differing(frame, QRect(68, 0, 54, 90)));
    }
    EXPECT_GT(movedRight, 0);
    EXPECT_EQ(qBlue(preview.LastMap().pixel(10, 48)), 0);
}

TEST_F(AnimPhotoPreviewGL, AResizeDrawsTheMapAgainAndANewPowerOfTwoSizeTwice) {
    ASSERT_TRUE(preview.PlayAnimation());
    tick();
    tick();
    const int passes = preview.MapPasses.load();
    EXPECT_EQ(preview.LastMapWidth2.load(), 128);
    tick();
    EXPECT_EQ(preview.MapPasses.load(), passes); // nothing changed: no pass
    preview.OnResizeOpenGL(150, 100);
    tick();
    tick();
    tick();
    EXPECT_EQ(preview.MapPasses.load(), passes + 2);
    EXPECT_EQ(preview.LastMapWidth2.load(), 256);
    EXPECT_EQ(preview.LastMapHeight2.load(), 128);
    EXPECT_EQ(preview.LastMap().size(), QSize(150, 100));
    preview.OnResizeOpenGL(140, 90); // the same powers of two: one pass
    tick();
    tick();
    EXPECT_EQ(preview.MapPasses.load(), passes + 3);
    EXPECT_EQ(preview.LastFrame().size(), QSize(140, 90));
}

TEST_F(AnimPhotoPreviewGL, ViewUnitsFollowTheViewportsShape) {
    ASSERT_TRUE(preview.PlayAnimation());
    const struct {
        int W, H;
        float VW, VH;
    } cases[] = {{100, 100, 1, 1}, {200, 100, 2, 1}, {100, 250, 1, 2.5f}};
    for (const auto& c : cases) {
        preview.OnResizeOpenGL(c.W, c.H);
        tick();
        EXPECT_FLOAT_EQ(preview.LastVW.load(), c.VW) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(preview.LastVH.load(), c.VH) << c.W << "x" << c.H;
    }
}

TEST_F(AnimPhotoPreviewGL, ShownAgainTheNewContextGetsThePictureBack) {
    preview.OnHideOpenGL();
    preview.OnShowOpenGL(&panel);
    ASSERT_EQ(preview.WaitContext(), TAnimPhotoPreview::TContextState::Ready);
    ASSERT_TRUE(preview.PlayAnimation());
    const QImage frame = tick();
    ASSERT_EQ(frame.size(), QSize(128, 96));
    EXPECT_EQ(differing(frame, inner), 0);
}

TEST_F(AnimPhotoPreviewGL, NothingIsDrawnWhileStopped) {
    tick();
    EXPECT_EQ(preview.FramesDrawn.load(), 0);
    ASSERT_TRUE(preview.PlayAnimation());
    tick();
    preview.StopAnimation();
    const int64_t frames = preview.FramesDrawn.load();
    tick();
    EXPECT_EQ(preview.FramesDrawn.load(), frames);
}

TEST(AnimPhotoPreviewNoContext, PlaySaysThePreviewIsUnavailableAndDrawingGoesOn) {
    animphoto_test::ensureTempFolder();
    ASSERT_TRUE(animphoto_test::loadCurveLibrary());
    wctest::TempDir dir;
    const QString picture = stripes(dir, 200, 150);
    TFormAnimPhotoEditor form(nullptr);
    form.OfferTutorial = nullptr;
    QStringList asked;
    form.MessageBox = [&](const QString& Text, int) {
        asked << Text;
        return 2;
    };
    int attempts = 0;
    // As on a machine without an EGL device.
    form.Preview->CreateContext = [&](wc::gl::GLContext&, int, int) {
        ++attempts;
        return false;
    };
    form.show();
    ASSERT_TRUE(waitFor([&] { return form.Image32Editor->width() > 100; }));
    ASSERT_TRUE(animphoto_test::choosePicture(form, picture));
    animphoto_test::drawPathAcross(form, 0.3);
    form.ButtonPlayClick(); // returns once creation has given up
    EXPECT_EQ(asked, QStringList{MSG_ERR_ANIM_PREVIEW});
    EXPECT_GT(attempts, 1); // asked again, but not for ever
    EXPECT_EQ(form.Preview->ContextState(), TAnimPhotoPreview::TContextState::Failed);
    EXPECT_FALSE(form.IsPreviewPlaying());
    EXPECT_TRUE(form.PanelOpenGL->isHidden());
    animphoto_test::drawPathAcross(form, 0.7);
    EXPECT_EQ(form.AnimationLayer->VectorPointsArrayIds.size(), 2u);
    EXPECT_TRUE(form.ButtonSaveClick());
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
