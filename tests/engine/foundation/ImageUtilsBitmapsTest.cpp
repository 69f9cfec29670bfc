// Bitmap geometry and drawing utilities: fit and cover rectangles, crops,
// resizing, masks, nine-slice scaling and the caption band.
#include "ImageUtilsBitmaps.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(ImageUtilsBitmapsTest, FitAndCoverRectangles) {
    // Scale 0.5 gives a 100 x 50 picture, and the 50 spare rows are split evenly, so top is 25.
    // The two optional numbers place it horizontally, then vertically: 1 means the far edge, 2 the
    // centre, and a vertical 0 the top.
    EXPECT_EQ(GetFitRect(Rect(0, 0, 100, 100), 200, 100), Rect(0, 25, 100, 75));
    EXPECT_EQ(GetFitRect(Rect(0, 0, 100, 100), 200, 100, 2, 1), Rect(0, 50, 100, 100));
    EXPECT_EQ(GetFitRect(Rect(0, 0, 100, 100), 200, 100, 2, 0), Rect(0, 0, 100, 50));
    EXPECT_EQ(GetFitRect(Rect(10, 0, 110, 100), 100, 200, 1, 2), Rect(60, 0, 110, 100));
    EXPECT_EQ(GetFitRect(Rect(1, 2, 3, 4), 0, 100), Rect(1, 2, 3, 4));  // no picture size
    // Covering takes the larger scale, here 1, so the 200-wide picture overhangs by 50 on both
    // sides and the result may start below zero.
    EXPECT_EQ(GetCoverRect(Rect(0, 0, 100, 100), 200, 100), Rect(-50, 0, 150, 100));
    EXPECT_EQ(GetCoverRect(Rect(0, 0, 100, 100), 100, 200), Rect(0, -50, 100, 150));

    const TFloatRect f = GetFitRectF(FloatRect(0, 0, 100, 100), 200, 100, 0, 2);
    EXPECT_FLOAT_EQ(f.Top, 25);
    EXPECT_FLOAT_EQ(f.Bottom, 75);
    // The sizes here act only as a ratio: 1.5 : 1 at height 30 is 45 wide, and a horizontal 1
    // pushes it to the right edge, 45 to 90.
    const TFloatRect d = GetFitRectFD(FloatRect(0, 0, 90, 30), 1.5, 1.0, 1, 2);
    EXPECT_FLOAT_EQ(d.Left, 45);
    EXPECT_FLOAT_EQ(d.Right, 90);
    const TFloatRect c = GetCoverRectF(FloatRect(0, 0, 100, 100), 3, 1);
    EXPECT_FLOAT_EQ(c.Left, -100);
    EXPECT_FLOAT_EQ(c.Right, 200);
}

TEST(ImageUtilsBitmapsTest, PartialRectsAndPoints) {
    EXPECT_FALSE(IsPartialRect(FloatRect(0, 0, 1, 1)));
    // A rectangle reaching past the unit square still covers the whole picture, so it is not
    // partial; an inset of one millionth already is.
    EXPECT_FALSE(IsPartialRect(FloatRect(-0.1f, 0, 1.2f, 1)));
    EXPECT_TRUE(IsPartialRect(FloatRect(0.000001f, 0, 1, 1)));
    EXPECT_TRUE(IsPartialRect(FloatRect(0, 0, 1, 0.5f)));

    // The angle is the direction of the first point seen from the second, with 0 along +Y and 90
    // along +X.
    EXPECT_NEAR(AngleBetweenPoints(FloatPoint(1, 0), FloatPoint(0, 0)), 90, 1e-9);
    EXPECT_NEAR(AngleBetweenPoints(FloatPoint(0, 1), FloatPoint(0, 0)), 0, 1e-9);
    EXPECT_NEAR(AngleBetweenPoints(FloatPoint(0, 0), FloatPoint(0, 1)), 180, 1e-9);
    // A positive angle turns +X towards +Y: the offset (1, 0) becomes (0, 1).
    const TFloatPoint p = RotatePointAround(FloatPoint(2, 1), FloatPoint(1, 1), 90);
    EXPECT_NEAR(p.X, 1, 1e-5);
    EXPECT_NEAR(p.Y, 2, 1e-5);
}

TEST(ImageUtilsBitmapsTest, CropAndResize) {
    TBitmap32 b(100, 100);
    b.Clear(clRed32);
    b.FillRect(25, 25, 75, 75, clBlue32);
    // This half-transparent marker sits on the crop's first pixel, so it shows both an offset
    // error and any blending during the copy.
    b.SetPixel(25, 25, 0x80123456u);
    CropBitmap32Relative(&b, FloatRect(0, 0, 1, 1));
    EXPECT_EQ(b.Width(), 100);
    CropBitmap32Relative(&b, FloatRect(0.25f, 0.25f, 0.75f, 0.75f));
    ASSERT_EQ(b.Width(), 50);
    ASSERT_EQ(b.Height(), 50);
    EXPECT_EQ(b.Pixel(0, 0), 0x80123456u);  // alpha kept
    EXPECT_EQ(b.Pixel(49, 49), clBlue32);
    // Damaged rectangles leave the picture alone.
    CropBitmap32Relative(&b, FloatRect(0.5f, 0.5f, 0.5f, 0.9f));
    // An edge of 1e9 times 50 pixels is 5e10, beyond a 32-bit int.
    CropBitmap32Relative(&b, FloatRect(0, 0, 1e9f, 1e9f * 0.5f));
    EXPECT_EQ(b.Width(), 50);

    TBitmap32 r(400, 200);
    r.Clear(clGreen32);
    // With proportions kept, the smaller of 100/400 and 100/200 applies, giving 100 x 50; with
    // false, both sides are stretched to the request.
    EXPECT_TRUE(ResizeBitmap32(&r, 100, 100, true));
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.Pixel(50, 25), clGreen32);
    EXPECT_TRUE(ResizeBitmap32(&r, 100, 100, false));
    EXPECT_EQ(r.Height(), 100);
    EXPECT_FALSE(ResizeBitmap32(nullptr, 10, 10, false));
    EXPECT_FALSE(ResizeBitmap32(&r, 0, 10, false));

    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(qRgba(1, 2, 3, 128));
    EXPECT_TRUE(ResizeIEBitmap(&img, 10, 10, true));
    EXPECT_EQ(img.size(), QSize(10, 5));
    EXPECT_EQ(qAlpha(img.pixel(3, 3)), 128);
    QImage vcl(40, 20, QImage::Format_RGB32);
    vcl.fill(Qt::white);
    EXPECT_TRUE(ResizeBitmap(&vcl, 10, 10, false));
    EXPECT_EQ(vcl.size(), QSize(10, 10));

    TBitmap32 canvas(2, 2);
    canvas.Clear(clWhite32);
    // The canvas is resized without scaling: pixels keep their place, the second row is cut off
    // and the new column is transparent black.
    ResizeBitmap32Canvas(&canvas, 3, 1);
    EXPECT_EQ(canvas.Pixel(1, 0), clWhite32);
    EXPECT_EQ(canvas.Pixel(2, 0), 0u);
}

TEST(ImageUtilsBitmapsTest, Masks) {
    TBitmap32 src(2, 1);
    src.SetPixel(0, 0, 0xFFFFFFFFu);
    src.SetPixel(1, 0, 0x40000000u);
    TBitmap32 gray, alpha;
    // The grey level is 255 minus alpha, written opaque: 0x40 is 64, and 255 - 64 = 191 = 0xBF.
    AlphaToGrayMask(&gray, &src);
    EXPECT_EQ(gray.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(gray.Pixel(1, 0), 0xFFBFBFBFu);
    // Alpha becomes 255 minus brightness and the colour comes from the last argument. The source's
    // own alpha is ignored: the black pixel has only 0x40, yet gives 255.
    LumaToAlphaMask(&alpha, &src, 0xFF112233u);
    EXPECT_EQ(alpha.Pixel(0, 0), 0x00112233u);  // white: alpha 0
    EXPECT_EQ(alpha.Pixel(1, 0), 0xFF112233u);  // black: alpha 255

    QImage v(1, 1, QImage::Format_RGB32);
    v.setPixel(0, 0, qRgb(10, 200, 255));
    // Inverting also changes the pixel format to 24 bits, so a row layout worked out before the
    // call no longer holds.
    InvertBitmap(&v);
    EXPECT_EQ(v.format(), QImage::Format_RGB888);
    EXPECT_EQ(v.pixel(0, 0), qRgb(245, 55, 0));
}

TEST(ImageUtilsBitmapsTest, NineSliceKeepsCornersUnscaled) {
    // 6 x 3 picture: left part 2 columns red, middle 2 green, right 2 blue.
    QImage pic(6, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) pic.setPixel(x, y, x < 2 ? 0xFFFF0000u : x < 4 ? 0xFF00FF00u : 0xFF0000FFu);
    // Two columns at each side keep their width and the middle grows to 20 - 2 - 2 = 16, columns 2
    // to 17. The checks on both sides of each seam would catch colours blended across slices.
    ResizePicture9Slice(&pic, 2, 2, 20, 3);
    ASSERT_EQ(pic.size(), QSize(20, 3));
    EXPECT_EQ(pic.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pic.pixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(pic.pixel(17, 1), 0xFF00FF00u);
    EXPECT_EQ(pic.pixel(18, 1), 0xFF0000FFu);
    EXPECT_EQ(pic.pixel(19, 2), 0xFF0000FFu);
    QImage empty;
    ResizePicture9Slice(&empty, 2, 2, 20, 3);
    EXPECT_TRUE(empty.isNull());

    TBitmap32 src(3, 3), dst(7, 5);
    src.Clear(clGreen32);
    src.SetPixel(0, 0, clRed32);
    src.SetPixel(2, 2, clBlue32);
    // Zero differs from all source colours, so a slice left undrawn would fail the checks below.
    dst.Clear(0);
    Draw9Slice(src, dst, 1, 1, 2, 2);
    EXPECT_EQ(dst.Pixel(0, 0), clRed32);
    EXPECT_EQ(dst.Pixel(6, 4), clBlue32);
    EXPECT_EQ(dst.Pixel(1, 0), clGreen32);
    EXPECT_EQ(dst.Pixel(3, 2), clGreen32);
}

TEST(ImageUtilsBitmapsTest, BottomCaptionWritesOnlyInItsBand) {
    // Qt needs a QGuiApplication for fonts, so text drawing cannot be tested without one.
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    TBitmap32 b(200, 200);
    b.Clear(clWhite32);
    DrawBottomCaption(&b, QStringLiteral("Caption"));
    int inBand = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (b.Pixel(x, y) != clWhite32) {
                // The band keeps 8 pixels from the left, right and bottom edges and is 36 rows
                // high: 200 - 8 = 192 and 192 - 36 = 156.
                const bool band = x >= 8 && x < 192 && y >= 156 && y < 192;
                (band ? inBand : outside)++;
            }
    // Without this check, a call that draws nothing would pass.
    EXPECT_GT(inBand, 0);
    EXPECT_EQ(outside, 0);
    // A 36-row band does not fit in 32 rows; the call must still leave the pixel near the bottom
    // centre white.
    TBitmap32 small(32, 32);
    small.Clear(clWhite32);
    DrawBottomCaption(&small, QStringLiteral("x"));
    EXPECT_EQ(small.Pixel(16, 28), clWhite32);
}
