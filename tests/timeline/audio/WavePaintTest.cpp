/*
 * Paints made-up peaks onto a small bitmap and counts the wave-coloured pixels in single columns.
 * Helpers build the peaks, the paint parameters and the count, so each test changes one thing:
 * peak height, fade, mirrored mode, envelope or clipping. Expected heights are worked out by hand
 * as peak / 255 of the drawing height, rounded up.
 */
#include "WavePaint.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"
#include "WavePaintData.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr TColor32 kWave = 0xFFFF0000u;

// Peaks at 1000 per second (one per ms) from file time 0, of length ms.
TWavePaintData peaksOf(int length, const std::function<uint8_t(int)>& value) {
    TWavePaintData d;
    d.FileName = QStringLiteral("x.wav");
    d.PixelsPerSecond = 1000;
    d.StartTime = 0;
    d.EndTime = length;
    d.WaveData.resize(size_t(length));
    for (int i = 0; i < length; ++i)
        d.WaveData[size_t(i)] = value(i);
    // Marks all the entries as filled.
    d.WaveDataPos = length;
    return d;
}

// Only exact matches of the colour count. top gets the uppermost such row and is left as it was
// when the column has none.
int columnPixels(const TBitmap32& b, int x, int* top = nullptr) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        if (b.Pixel(x, y) == kWave) {
            if (top && n == 0) *top = y;
            ++n;
        }
    return n;
}

TWavePaintParams span(int64_t left, int64_t right, int w, int h) {
    TWavePaintParams p;
    p.TimeLeft = left;
    p.TimeRight = right;
    p.W = w;
    p.H = h;
    // The cut is the visible range, so no column lies outside it.
    p.CutBegin = left;
    p.CutEnd = right;
    return p;
}

TEST(WavePaint, ColumnHeightFollowsThePeak) {
    // Column c shows the peaks of its 10 ms: c x 9 (0 to 891 clamps at 255).
    const auto data =
        peaksOf(1000, [](int i) { return uint8_t(std::min(255, 9 * int(std::ceil(i / 10.0)))); });
    TBitmap32 b;
    // 20 rows more than the drawing height of 100, so that columns standing on the bitmap's edge
    // instead of row 100 would show.
    b.SetSize(100, 120);
    b.Clear(0xFF000000u);
    PaintWaveData(data, b, kWave, span(0, 1000, 100, 100));
    // 28 is the last column below the clamp (252); 60 is well past it.
    for (int c : {1, 7, 13, 20, 28, 60}) {
        const int value = std::min(255, 9 * c);
        int top = -1;
        EXPECT_EQ(columnPixels(b, c, &top), int(std::ceil(value / 255.0 * 100))) << "column " << c;
        EXPECT_EQ(top + columnPixels(b, c), 100) << "columns stand on the bottom, column " << c;
    }
}

TEST(WavePaint, FadeInHalvesTheFirstHalf) {
    const auto data = peaksOf(4000, [](int) { return uint8_t(200); });
    TBitmap32 b;
    b.SetSize(400, 110);
    b.Clear(0xFF000000u);
    TWavePaintParams p = span(0, 4000, 400, 100);
    // At 10 ms a pixel the fade covers 200 columns. Those before 100 are under half volume: at
    // most 40 rows of the full 79. Columns 210 and 300 lie behind the fade.
    p.FaderInLength = 2000;
    PaintWaveData(data, b, kWave, p);
    const int full = columnPixels(b, 300);
    ASSERT_GT(full, 70);
    for (int x = 1; x < 100; x += 7)
        EXPECT_LE(columnPixels(b, x), (full + 1) / 2) << "column " << x;
    EXPECT_EQ(columnPixels(b, 210), full);
}

TEST(WavePaint, DoubleModeMirrorsAroundTheBody) {
    const auto data = peaksOf(1000, [](int) { return uint8_t(128); });
    TBitmap32 b;
    b.SetSize(100, 100);
    b.Clear(0xFF000000u);
    TWavePaintParams p = span(0, 1000, 100, 100);
    p.DoubleMode = true;
    p.CenterBody = 10;
    PaintWaveData(data, b, kWave, p);
    // Y = 0 + 50 - 5 = 45, H = 45: 23 rows above the body, 10 of it, 23 below.
    const int h = int(std::ceil(128 / 255.0 * 45));
    int top = -1;
    EXPECT_EQ(columnPixels(b, 50, &top), 2 * h + 10);
    EXPECT_EQ(top, 45 - h);
}

TEST(WavePaint, MainEnvelopeAtTheOffset) {
    const auto data = peaksOf(1000, [](int) { return uint8_t(255); });
    TVolumeMapControl main;
    // Two points 1 ms apart make a step from silent to full at show time 5500. Column 20 plays at
    // 5200, column 80 at 5800.
    main.AddPoint({5499, 0}, true);
    main.AddPoint({5500, 100}, true);
    TBitmap32 b;
    b.SetSize(100, 60);
    b.Clear(0xFF000000u);
    TWavePaintParams p = span(0, 1000, 100, 50);
    p.VolumeControlMain = &main;
    p.VolumeControlTimeOffset = 5000; // file time 0 plays at show time 5000
    PaintWaveData(data, b, kWave, p);
    EXPECT_EQ(columnPixels(b, 20), 0);
    EXPECT_EQ(columnPixels(b, 80), 50);
}

TEST(WavePaint, TrackFormClipsARectanglePastTheBitmap) {
    TMusicTrack track(nullptr);
    track.FileName = QStringLiteral("x.wav");
    track.CutBegin = 0;
    track.CutEnd = 4000;
    // Loud only in the file's second half.
    const auto data = peaksOf(4000, [](int i) { return uint8_t(i >= 2000 ? 200 : 0); });
    TBitmap32 b;
    b.SetSize(100, 51);
    b.Clear(0xFF000000u);
    // 200 px wide from x -100: only the second half lands on the bitmap.
    PaintWaveData(data, b, track, kWave, TRect{-100, 0, 100, 51}, 0, false, nullptr, 0);
    for (int x : {1, 50, 98})
        EXPECT_EQ(columnPixels(b, x), int(std::ceil(200 / 255.0 * 50))) << "column " << x;
    // The same on a painter with a 1-pixel pen.
    QImage image(100, 51, QImage::Format_ARGB32);
    image.fill(0xFF000000u);
    QPainter painter(&image);
    PaintWaveData(data, painter, image.width(), track, kWave, TRect{-100, 0, 100, 51}, 0, false, nullptr, 0);
    // Painting is finished before the pixels are read back.
    painter.end();
    int n = 0;
    for (int y = 0; y < 51; ++y)
        n += image.pixel(50, y) == kWave;
    EXPECT_EQ(n, columnPixels(b, 50));
}

} // namespace
