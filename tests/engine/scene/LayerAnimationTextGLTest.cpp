// The animated-text layer drawn through the layer scene driver on headless EGL.
#include "LayerAnimationText.h"

#include "AnimTextLibrary.h"
#include "LayerSceneDriver.h"
#include "MyTimer.h"
#include "TestSupport.h"

#include <GL/gl.h>
#include <QDir>
#include <gtest/gtest.h>

using wctest::LayerScene;

TEST(LayerAnimationTextGLTest, ANewLayerShowsItsLettersInsideTheTextBox) {
    LoadTextAnimationLibrary(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    wctest::runLayerScene(
        [](LayerScene& s) {
            TLayerAnimationText layer;
            EXPECT_EQ(layer.mText, QStringLiteral("VEYSoftware"));
            layer.mColor = {1, 0, 0};
            layer.mForm = 0; // a straight line, so the box is easy to predict
            layer.createGeometry(true);
            s.drawn({&layer}, 0, 5, 0, 10);
            ASSERT_NE(layer.mID, TLayerAnimationText::kNoObject);
            ASSERT_FALSE(layer.geom.indices.empty());
            ASSERT_FALSE(layer.geomAlias.indices.empty());
            // Letters of 60 of 480 lines (the layer plane lies twice as far as the screen box), centred.
            const auto& t = s.gl();
            int lit = 0, minX = t.width(), maxX = -1, minY = t.height(), maxY = -1;
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x) {
                    const auto p = t.pixel(x, y);
                    if (p.r < 128) continue;
                    EXPECT_LT(p.g, 64);
                    ++lit, minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                           maxY = std::max(maxY, y);
                }
            ASSERT_GT(lit, 100);
            EXPECT_NEAR((minX + maxX) / 2.0, t.width() / 2.0, t.width() * 0.05);
            EXPECT_NEAR((minY + maxY) / 2.0, t.height() / 2.0, t.height() * 0.08);
            EXPECT_LT(maxY - minY, t.height() * 0.2);
            EXPECT_GT(maxY - minY, t.height() * 0.03);
            EXPECT_GT(maxX - minX, t.width() * 0.15);
            // A copy makes its own object.
            TLayerAnimationText copy;
            copy.Copy(layer, false);
            EXPECT_EQ(copy.mID, TLayerAnimationText::kNoObject);
            s.release({&layer});
        },
        160, 96);
    UnloadTextAnimationLibrary();
}

TEST(LayerAnimationTextGLTest, WithoutTheLibraryNothingIsDrawn) {
    UnloadTextAnimationLibrary();
    LoadTextAnimationLibrary(QStringLiteral("/nonexistent/libKinetra.so"));
    wctest::runLayerScene(
        [](LayerScene& s) {
            TLayerAnimationText layer;
            layer.mColor = {1, 0, 0};
            layer.createGeometry(true);
            s.drawn({&layer}, 0, 5, 0, 10);
            EXPECT_TRUE(layer.geom.indices.empty());
            const auto& t = s.gl();
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x)
                    ASSERT_LT(t.pixel(x, y).r, 16) << x << "," << y;
            s.release({&layer});
        },
        64, 48);
}

namespace {

// Records the span the layer hands to the library for its letters.
class SpanSpy : public TLayerAnimationText {
public:
    Single begin = -1, end = -1;

protected:
    Single FixAnimationTime(Single aTime, Single aBegin, Single aEnd) override {
        begin = aBegin, end = aEnd;
        return aTime;
    }
};

} // namespace

// A slide from 2 to 12: the letters' span follows the layer unless a start or a
// duration of its own is set; a duration counts from the layer's begin even
// when the start is moved. Paused in the editor the layer's box follows the
// letters; playing, it keeps the last paused box.
TEST(LayerAnimationTextGLTest, OwnStartAndDurationAndThePausedBox) {
    LoadTextAnimationLibrary(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    wctest::runLayerScene(
        [](LayerScene& s) {
            const struct {
                int startMode;
                Single start;
                int durationMode;
                Single duration;
                Single begin, end;
            } cases[] = {
                {0, 0, 1, -1, 2, 12}, {2, 1.5f, 1, 4, 3.5f, 6}, {1, 1, 0, 4, 3, 12}, {0, 3, 2, 0, 2, 2}};
            for (const auto& c : cases) {
                SpanSpy layer;
                layer.mStartTimeMode = c.startMode;
                layer.mStartTime = c.start;
                layer.mDurationTimeMode = c.durationMode;
                layer.mDurationTime = c.duration;
                layer.createGeometry(true);
                s.frame({&layer}, 0, 5, 2, 12);
                EXPECT_FLOAT_EQ(layer.begin, c.begin) << c.startMode << " " << c.durationMode;
                EXPECT_FLOAT_EQ(layer.end, c.end) << c.startMode << " " << c.durationMode;
                s.release({&layer});
            }

            ContextTimers[1] = std::make_unique<TMyTimer>();
            ContextTimers[1]->Pause();
            TLayerAnimationText layer;
            layer.mForm = 0;
            layer.createGeometry(true);
            s.frame({&layer}, 1, 5, 0, 10);
            ASSERT_FALSE(layer.geom.vertices.empty());
            const TAABB2 paused = layer.aabb;
            EXPECT_TRUE(paused.valid());
            // A longer text, made anew as the document's layer remakes it.
            AnimTextErase(int32_t(layer.mID));
            layer.mID = TLayerAnimationText::kNoObject;
            layer.mText = QStringLiteral("VEYSoftware VEYSoftware");
            ContextTimers[1]->Play();
            s.frame({&layer}, 1, 5, 0, 10);
            EXPECT_EQ(layer.aabb.min.x, paused.min.x);
            EXPECT_EQ(layer.aabb.max.x, paused.max.x);
            ContextTimers[1]->Pause();
            s.frame({&layer}, 1, 5, 0, 10);
            EXPECT_GT(layer.aabb.max.x - layer.aabb.min.x, 1.5 * (paused.max.x - paused.min.x));
            ContextTimers[1].reset();
            s.release({&layer});
        },
        160, 96);
    UnloadTextAnimationLibrary();
}
