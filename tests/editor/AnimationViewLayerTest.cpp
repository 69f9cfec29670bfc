// The living-photo drawing layer in an offscreen picture view shown at
// twice the picture's size: paths drawn with the mouse (closing, the 4-pixel
// step), brush strokes on the freeze mask, removing and hitting objects, and
// the overlay's pixels.
#include "AnimationViewLayer.h"

#include "OutputLibraries.h"
#include "TImage32.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

namespace {

// A picture of 240 by 180 is shown at scale 2 in a view of 480 by 360. The mouse calls take view
// pixels, the mask is read in picture pixels and path points are stored as fractions of the
// picture: view x 100 is picture x 50 and is stored as 50/240.
class AnimationViewLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library stays loaded for the whole process, so only the first test has to load it.
        if (!CurveWrapper::IsLoaded())
            CurveWrapper::LoadCurveLibrary(
                QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libVeilmotion.so")));
        ASSERT_TRUE(CurveWrapper::IsLoaded());
        view.resize(480, 360);
        view.Bitmap().SetSize(240, 180);
        view.Bitmap().Clear(0xFF000000u);
        view.SetScaleMode(smScale);
        view.SetScale(2);
        layer = view.Layers().Add<TAnimationViewLayer>();
        layer->Image32 = &view;
        // The brush size follows the picture, so the bitmap and the view must be set first. Here
        // it is (240 + 180) / 2 / 20 = 10 pixels.
        layer->UpdateBrushMask();
        ASSERT_FALSE(layer->AnchorMarker.Empty());
        ASSERT_EQ(layer->FreezBrush.Mask().Width(), (240 + 180) / 2 / 20);
    }
    // A stroke through view points, pressed at the first, released at the last.
    void drawPath(const std::vector<TPoint>& points) {
        // The list must not be empty, as its first and last points are used for the press and the
        // release.
        layer->BeginPaintVector(points.front().X, points.front().Y);
        for (size_t k = 1; k < points.size(); ++k)
            layer->PaintPoint(points[k].X, points[k].Y);
        layer->EndPaint(points.back().X, points.back().Y, true);
    }
    // Returns n points including both ends, so n must be at least 2. Multiplying before dividing
    // makes the last point exactly b: from 40 to 440 in 12 points x runs 40, 76, 112 and so on up
    // to 440.
    std::vector<TPoint> line(TPoint a, TPoint b, int n = 12) {
        std::vector<TPoint> pts;
        for (int k = 0; k < n; ++k)
            pts.push_back({a.X + (b.X - a.X) * k / (n - 1), a.Y + (b.Y - a.Y) * k / (n - 1)});
        return pts;
    }
    // Takes picture pixels, half the view coordinates that the strokes are given in.
    uint32_t freezAlpha(int x, int y) const { return layer->FreezBitmap.Pixel(x, y) >> 24; }

    TImage32 view;
    TAnimationViewLayer* layer = nullptr;
};

TEST_F(AnimationViewLayerTest, APathBackAtItsStartAfterElevenPointsClosesAndTakesNoMore) {
    layer->BeginPaintVector(280, 180);
    // Thirteen points around a circle of radius 80, about 36 view pixels apart and so well above
    // the 4-pixel step. With the starting point they make 14.
    for (int k = 1; k < 14; ++k) {
        const double t = k * 2 * M_PI / 14;
        layer->PaintPoint(int(200 + 80 * std::cos(t)), int(180 + 80 * std::sin(t)));
    }
    ASSERT_TRUE(layer->IsPainting());
    EXPECT_EQ(layer->CurrentVector.size(), 14u);
    // Coming back this close to the start ends the path without a release.
    layer->PaintPoint(284, 186); // 2 and 3 picture pixels from the start
    EXPECT_FALSE(layer->IsPainting());
    ASSERT_EQ(layer->VectorPointsArrayIds.size(), 1u);
    EXPECT_TRUE(layer->CurrentVector.empty());
    // The rest of the same drag and its release must neither add points nor start a second path.
    layer->PaintPoint(300, 250);
    layer->EndPaint(320, 260, true);
    EXPECT_TRUE(layer->CurrentVector.empty());
    EXPECT_EQ(layer->VectorPointsArrayIds.size(), 1u);
    EXPECT_EQ(layer->IdVectorCounter, 1);
}

TEST_F(AnimationViewLayerTest, MovesUnderFourPixelsAddNothing) {
    layer->BeginPaintVector(100, 100);
    // The move is 3 pixels on each axis. Its straight length is about 4.2, so the step is measured
    // per axis and not along the diagonal.
    layer->PaintPoint(103, 97);
    EXPECT_EQ(layer->CurrentVector.size(), 1u);
    // Now y is 4 view pixels from the start, only 2 in the picture, and the point is taken. The
    // step is therefore counted in view pixels.
    layer->PaintPoint(103, 104);
    EXPECT_EQ(layer->CurrentVector.size(), 2u);
    ASSERT_FALSE(layer->CurrentVector.empty());
    EXPECT_FLOAT_EQ(layer->CurrentVector[0].x, 50.0f / 240);
    layer->EndPaint(103, 104, false);

    layer->BeginPaintBrush(false, 200, 200);
    // The press itself already stamps once. The copy is taken after it, so only a stamp made by
    // the small move would show as a difference.
    const QImage once = layer->FreezBitmap.ToImage();
    layer->PaintPoint(203, 202);
    EXPECT_EQ(layer->FreezBitmap.ToImage(), once);
    layer->EndPaint(203, 202, false);
}

TEST_F(AnimationViewLayerTest, AFastDragStampsAlongTheWholeLine) {
    layer->BeginPaintBrush(false, 100, 100);
    layer->PaintPoint(400, 100); // picture x 50..200 in one move
    layer->EndPaint(400, 100, false);
    EXPECT_TRUE(layer->IsModifiedFreez);
    ASSERT_EQ(layer->FreezBitmap.Width(), 240);
    for (int x = 50; x <= 200; ++x)
        ASSERT_GT(freezAlpha(x, 50), 200u) << x;
    // Twenty rows below the stroke, out of reach of a 10-pixel brush.
    EXPECT_EQ(freezAlpha(50, 70), 0u);

    // The defrost brush takes it off again.
    layer->BeginPaintBrush(true, 200, 100);
    // Pressed and released at view (200, 100), a single stamp at picture (100, 50). The frozen
    // pixel 50 columns away must keep its value.
    layer->EndPaint(200, 100, false);
    EXPECT_LT(freezAlpha(100, 50), 40u);
    EXPECT_GT(freezAlpha(150, 50), 200u);
}

TEST_F(AnimationViewLayerTest, StampsLieASixthOfTheBrushApart) {
    // A 12-pixel brush that marks only its middle pixel: every stamp shows.
    TBitmap32 dot;
    dot.SetSize(12, 12);
    dot.Clear(0xFFFFFFFFu);
    // Dark mask pixels paint and white ones do not, so each stamp leaves a single column in the
    // row that is read below.
    dot.SetPixel(6, 6, 0xFF000000u);
    layer->FreezBrush.SetMask(dot);
    layer->BeginPaintBrush(false, 40, 100);
    layer->PaintPoint(140, 100); // picture x 20..70 in one move
    layer->EndPaint(140, 100, false);
    std::vector<int> stamped;
    for (int x = 0; x < 240; ++x)
        if (freezAlpha(x, 50) != 0) stamped.push_back(x);
    std::vector<int> expected;
    // A sixth of 12 is 2, so stamps are expected at 20, 22 and so on up to 70, which is 26 of
    // them. The 50-pixel distance divides evenly and the last stamp falls on the end of the
    // stroke.
    for (int x = 20; x <= 70; x += 2)
        expected.push_back(x);
    EXPECT_EQ(stamped, expected);
    EXPECT_EQ(layer->LastBrushPoint.X, 70);
}

TEST_F(AnimationViewLayerTest, AStrokeBeyondThePicturePaintsOnlyInside) {
    // Starts at picture (235, 175) and runs to (350, 300), far outside. The mask must keep the
    // picture's size and still be painted up to its corner.
    layer->BeginPaintBrush(false, 470, 350);
    layer->PaintPoint(700, 600);
    layer->EndPaint(700, 600, false);
    EXPECT_EQ(layer->FreezBitmap.Width(), 240);
    EXPECT_EQ(layer->FreezBitmap.Height(), 180);
    EXPECT_GT(freezAlpha(239, 179), 200u);
    EXPECT_EQ(freezAlpha(200, 140), 0u);
}

TEST_F(AnimationViewLayerTest, RemovingAPathKeepsAnchorsAndOtherForces) {
    drawPath(line({40, 60}, {440, 60}));
    drawPath(line({40, 180}, {440, 180}));
    layer->BeginPaintAnchor(240, 300);
    layer->EndPaint(240, 300, false);
    drawPath(line({40, 250}, {440, 250}));
    // Paths and anchors draw their ids from one counter, so the anchor made between the second and
    // third path has id 3.
    ASSERT_EQ(layer->VectorPointsArrayIds, (std::vector<int32_t>{1, 2, 4}));
    auto forcesOf = [&](int32_t id) {
        return std::count_if(layer->Forses.begin(), layer->Forses.end(),
                             [id](const TForce& f) { return f.IdVector == id; });
    };
    const auto second = forcesOf(2), last = forcesOf(4);
    // Copied before the removal, because the last path moves from index 2 to 1 and its side list
    // has to move with it.
    const TArrayVector2 lastPlus = layer->VectorPointsArrayPlus[2];
    // Both flags are lowered first, so finding them raised shows that the removal set them.
    layer->IsModifiedVectors = false;
    layer->IsModifiedBuffer = false;

    layer->RemoveObject(TAnimationViewLayer::otPath, 0);
    EXPECT_EQ(layer->VectorPointsArrayIds, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(forcesOf(1), 0);
    EXPECT_EQ(forcesOf(2), second);
    EXPECT_EQ(forcesOf(4), last);
    EXPECT_EQ(forcesOf(3), 1);
    ASSERT_EQ(layer->VectorPointsArrayPlus.size(), 2u);
    EXPECT_EQ(layer->VectorPointsArrayPlus[1].size(), lastPlus.size());
    EXPECT_EQ(layer->AnchorPoints.size(), 1u);
    EXPECT_TRUE(layer->IsModifiedVectors && layer->IsModifiedBuffer);

    layer->RemoveObject(TAnimationViewLayer::otAnchor, 0);
    EXPECT_EQ(forcesOf(3), 0);
    EXPECT_TRUE(layer->AnchorPoints.empty());
    // Out of range or of another kind: nothing.
    const size_t forces = layer->Forses.size();
    // Two paths and no anchors are left, so index 2 and index 0 are each just past the end. None
    // of these calls may change the forces.
    layer->RemoveObject(TAnimationViewLayer::otPath, 2);
    layer->RemoveObject(TAnimationViewLayer::otAnchor, 0);
    layer->RemoveObject(7, 0);
    EXPECT_EQ(layer->Forses.size(), forces);
}

TEST_F(AnimationViewLayerTest, HitTestingPrefersAnchorsAndEarlierObjects) {
    drawPath(line({40, 120}, {440, 120}));
    drawPath(line({40, 120}, {440, 120}));
    int index = 0, type = 0;
    // Two identical paths lie 6 view pixels from this point, and the earlier one wins.
    EXPECT_TRUE(layer->HitTestObjects(240, 126, index, type));
    EXPECT_EQ(type, TAnimationViewLayer::otPath);
    EXPECT_EQ(index, 0);
    // Forty pixels away nothing is hit, and both outputs are set to -1 instead of keeping the
    // previous hit.
    EXPECT_FALSE(layer->HitTestObjects(240, 160, index, type));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(type, -1);

    layer->BeginPaintAnchor(300, 120);
    layer->BeginPaintAnchor(302, 121);
    layer->EndPaint(302, 121, false);
    // Both anchors and both paths are close to this point. Anchors go before paths, and the first
    // anchor before the second.
    EXPECT_TRUE(layer->HitTestObjects(301, 120, index, type));
    EXPECT_EQ(type, TAnimationViewLayer::otAnchor);
    EXPECT_EQ(index, 0);
}

TEST_F(AnimationViewLayerTest, TheOverlayShowsPathsAndTheMaskAndIsRedrawnOnlyWhenAsked) {
    drawPath(line({40, 120}, {440, 120}));
    layer->BeginPaintBrush(false, 240, 300);
    layer->EndPaint(240, 300, false);
    // The buffer has the size of the view, so it is read at the same coordinates that the mouse
    // calls used.
    TBitmap32 buffer(480, 360);
    buffer.Clear(0xFF000000u);
    layer->Paint(buffer);
    EXPECT_FALSE(layer->IsModifiedBuffer);
    EXPECT_GT(buffer.Pixel(240, 120) & 0xFFu, 200u);
    // The mask shows translucent (master alpha 200) over the black picture.
    const int shown = int(buffer.Pixel(240, 300) & 0xFFu);
    // A full white stamp at alpha 200 over black gives about 200. The bounds leave room for a
    // softer stamp but rule out an opaque one.
    EXPECT_GT(shown, 120);
    EXPECT_LT(shown, 220);
    EXPECT_EQ(buffer.Pixel(240, 200), 0xFF000000u);

    // A model change without the flag keeps the drawn overlay.
    for (TVector2& p : layer->VectorPointsArray[0])
        p.y = 200.0f / 360;
    // The buffer is black again and the path has moved to view y 200. Brightness at the old y 120
    // can therefore only come from the overlay kept from the first paint.
    buffer.Clear(0xFF000000u);
    layer->Paint(buffer);
    EXPECT_GT(buffer.Pixel(240, 120) & 0xFFu, 200u);
    // With the flag raised the overlay is built anew: the old place turns black and the line shows
    // at y 200.
    layer->IsModifiedBuffer = true;
    buffer.Clear(0xFF000000u);
    layer->Paint(buffer);
    EXPECT_EQ(buffer.Pixel(240, 120), 0xFF000000u);
    EXPECT_GT(buffer.Pixel(240, 200) & 0xFFu, 200u);
}

} // namespace
