/*
 * Draws waveform peaks as vertical runs of pixels, one per column, each scaled to the loudness at
 * its file time. The track forms first turn a track and a rectangle into drawing parameters
 * clipped to the canvas, then call the general forms. Those share one column loop and differ in
 * the callback that puts a run on the bitmap or the painter. The loop works on its own copy of the
 * parameters, so its changes to them do not reach the caller.
 */
#include "WavePaint.h"

#include "Numbers.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"
#include "WavePaintData.h"

#include <QColor>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

// A vertical run of pixels rows top..bottom (inclusive) at column x.
using TColumnDrawer = std::function<void(int x, int top, int bottom)>;

// Walks the peaks from left to right, keeping the loudest since the last drawn column, and emits a
// column when the index reaches the next threshold. The early return also protects the later
// divisions by W and PixelsPerSecond from a zero.
void paintColumns(const TWavePaintData& data, TWavePaintParams p, const TColumnDrawer& column) {
    if (data.WaveData.empty() || p.W <= 0 || p.TimeRight <= p.TimeLeft || data.PixelsPerSecond <= 0) return;
    // Y becomes the top of the centre body and H the room on one side of it: Y 0, H 100 and
    // CenterBody 10 give Y 45 and H 45, so a full peak covers rows 0 to 99.
    if (p.DoubleMode) {
        p.Y = p.Y + p.H / 2 - p.CenterBody / 2;
        p.H = p.H / 2 - p.CenterBody / 2;
    }
    if (p.H <= 0) return;
    const int64_t span = p.CutEnd - p.CutBegin;
    // Fades that do not fit share the span equally: 2000 + 2000 ms in a span of 3000 ms become
    // 1500 each.
    if (span < p.FaderInLength + p.FaderOutLength) p.FaderInLength = p.FaderOutLength = span / 2;
    int64_t fadeOutStart = p.CutEnd - p.FaderOutLength;
    // If the main envelope ends before the span does, the fade-out moves to end with it. With
    // CutBegin 0, CutEnd 10000, offset 5000 and MaxDuration 12000, 7000 ms remain, so a 2000 ms
    // fade starts at 5000 instead of 8000.
    if (p.VolumeControlMain && span > p.VolumeControlMain->MaxDuration() - p.VolumeControlTimeOffset)
        fadeOutStart =
            p.CutBegin + (p.VolumeControlMain->MaxDuration() - p.VolumeControlTimeOffset) - p.FaderOutLength;
    const double pps = data.PixelsPerSecond;
    const double first = std::trunc(double(p.TimeLeft - data.StartTime) / 1000.0 * pps);
    const double last = std::ceil(double(p.TimeRight - data.StartTime) / 1000.0 * pps);
    // Peaks per column: 100 peaks per second over 10000 ms in 500 columns give 2.
    const double step = pps * double(p.TimeRight - p.TimeLeft) / 1000.0 / p.W;
    if (step <= 0) return;
    const auto size = int64_t(data.WaveData.size());

    // The volume factors multiply, each rounded in turn: a peak of 200 at track volume 50, halfway
    // through the fade-in, gives 50, which at H 100 is drawn 20 pixels high.
    auto columnValue = [&](int64_t i, int m) {
        const int64_t t = Round(double(i) / pps * 1000.0) + data.StartTime;
        int64_t v = m;
        if (p.VolumeTrack < 100) v = Round(double(v * p.VolumeTrack) / 100.0);
        if (p.FaderInLength > 0 && t >= p.CutBegin)
            v = Round(double(v) * std::min(1.0, double(t - p.CutBegin) / double(p.FaderInLength)));
        if (p.FaderOutLength > 0 && t >= fadeOutStart)
            v = Round(double(v) * std::max(0.0, 1.0 - double(t - fadeOutStart) / double(p.FaderOutLength)));
        if (p.VolumeControlMain)
            v = Round(double(v * p.VolumeControlMain->GetVolume(t - p.CutBegin + p.VolumeControlTimeOffset)) /
                      100.0);
        if (p.VolumeControlTrack) v = Round(double(v * p.VolumeControlTrack->GetVolume(t)) / 100.0);
        return std::max<int64_t>(0, v);
    };

    double threshold = first;
    int x = p.X;
    int m = 0;
    // Starts on a multiple of step at or before first: first 5 with step 2 starts at 4, so the
    // first column shows the larger of peaks 4 and 5.
    const int64_t from = int64_t(std::trunc(step * std::trunc(first / step)));
    for (int64_t i = from; i <= int64_t(last) && x < p.X + p.W; ++i) {
        // Indexes outside the data count as silence, so those columns stay blank while x still
        // advances and later peaks keep their place.
        if (i < 0 || i >= size)
            m = 0;
        else
            m = std::max<int>(m, data.WaveData[size_t(i)]);
        bool drawn = false;
        // Zoomed in beyond one peak per pixel, one peak fills several columns.
        while (double(i) >= threshold && x < p.X + p.W) {
            const int64_t v = columnValue(i, m);
            const int height = int(std::ceil(double(v) / 255.0 * p.H));
            if (height > 0) {
                if (p.DoubleMode)
                    column(x, p.Y - height, p.Y + p.CenterBody + height - 1);
                else
                    column(x, p.Y + p.H - height, p.Y + p.H - 1);
            }
            threshold += step;
            ++x;
            drawn = true;
        }
        if (drawn) m = 0;
    }
}

// The track form's columns and time range over dstRect within width.
bool trackParams(TMusicTrack& track, int width, const TRect& dst, int border, bool doubleMode,
                 TVolumeMapControl* main, int64_t offset, TWavePaintParams& p) {
    if (dst.Right - dst.Left < 2) return false;
    const int64_t span = track.GetCutDuration();
    const int fullLeft = dst.Left + border, fullRight = dst.Right - border;
    const int left = std::max(0, fullLeft), right = std::min(width, fullRight);
    if (right <= left || fullRight <= fullLeft || span <= 0) return false;
    // The scale comes from the unclipped width, so clipping does not stretch the wave. A 10000 ms
    // span over columns -100 to 900 is 10 ms per pixel; on a canvas 500 wide it draws 1000 to 6000
    // ms after CutBegin.
    const double msPerPixel = double(span) / double(fullRight - fullLeft);
    p.TimeLeft = track.CutBegin + Round((left - fullLeft) * msPerPixel);
    p.TimeRight = track.CutBegin + Round((right - fullLeft) * msPerPixel);
    p.X = left;
    p.W = right - left;
    p.Y = dst.Top + border;
    p.H = dst.Bottom - dst.Top - 2 * border - 1;
    p.CenterBody = 0;
    p.DoubleMode = doubleMode;
    p.CutBegin = track.CutBegin;
    p.CutEnd = track.CutEnd;
    // Only the end used for the fades moves; TimeRight still follows the full cut.
    if (track.MaxDurationForWaveData > 0 && track.MaxDurationForWaveData < span)
        p.CutEnd = track.CutBegin + track.MaxDurationForWaveData;
    p.VolumeTrack = track.VolumeTrack;
    p.FaderInLength = track.GetActualFaderIn();
    p.FaderOutLength = track.GetActualFaderOut();
    p.VolumeControlMain = main;
    p.VolumeControlTrack = &track.VolumeMapControl;
    p.VolumeControlTimeOffset = offset;
    return true;
}

} // namespace

void PaintWaveData(const TWavePaintData& data, TBitmap32& buffer, TColor32 waveColor,
                   const TWavePaintParams& p) {
    paintColumns(data, p, [&](int x, int top, int bottom) { buffer.VertLineS(x, top, bottom, waveColor); });
}

void PaintWaveData(const TWavePaintData& data, QPainter& canvas, TColor32 waveColor,
                   const TWavePaintParams& p) {
    // A 1-pixel-wide run per column, both ends included (as the bitmap form).
    const QColor color = QColor::fromRgba(waveColor);
    paintColumns(data, p,
                 [&](int x, int top, int bottom) { canvas.fillRect(x, top, 1, bottom - top + 1, color); });
}

void PaintWaveData(const TWavePaintData& data, TBitmap32& buffer, TMusicTrack& track, TColor32 waveColor,
                   const TRect& dstRect, int border, bool doubleMode, TVolumeMapControl* volumeControlMain,
                   int64_t volumeControlTimeOffset) {
    TWavePaintParams p;
    if (trackParams(track, buffer.Width(), dstRect, border, doubleMode, volumeControlMain,
                    volumeControlTimeOffset, p))
        PaintWaveData(data, buffer, waveColor, p);
}

void PaintWaveData(const TWavePaintData& data, QPainter& canvas, int canvasWidth, TMusicTrack& track,
                   TColor32 waveColor, const TRect& dstRect, int border, bool doubleMode,
                   TVolumeMapControl* volumeControlMain, int64_t volumeControlTimeOffset) {
    TWavePaintParams p;
    if (trackParams(track, canvasWidth, dstRect, border, doubleMode, volumeControlMain,
                    volumeControlTimeOffset, p))
        PaintWaveData(data, canvas, waveColor, p);
}
