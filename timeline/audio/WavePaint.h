#pragma once
// Drawing a time range of waveform peaks, scaled by the track's volume, its
// fades and both volume envelopes, so that the drawn wave shows what will be
// heard: onto a 32-bit bitmap, or onto a painter with a solid 1-pixel pen.

#include "Geometry32.h"
#include "TBitmap32.h"

#include <cstdint>

class QPainter;
class TMusicTrack;
class TVolumeMapControl;
class TWavePaintData;

// What the general form draws: file times timeLeft..timeRight between
// columns x and x + w, over height h from y (mirrored around a body of
// centerBody pixels in doubleMode).
struct TWavePaintParams {
    int64_t TimeLeft = 0, TimeRight = 0;
    int X = 0, Y = 0, W = 0, H = 0;
    int CenterBody = 0;
    bool DoubleMode = false;
    int64_t CutBegin = 0, CutEnd = 0;
    int VolumeTrack = 100;
    int64_t FaderInLength = 0, FaderOutLength = 0;
    TVolumeMapControl* VolumeControlMain = nullptr;  // show times
    TVolumeMapControl* VolumeControlTrack = nullptr; // file times
    int64_t VolumeControlTimeOffset = 0;             // the show time at which CutBegin plays
};

void PaintWaveData(const TWavePaintData& data, TBitmap32& buffer, TColor32 waveColor,
                   const TWavePaintParams& p);
void PaintWaveData(const TWavePaintData& data, QPainter& canvas, TColor32 waveColor,
                   const TWavePaintParams& p);

// The track's cut span laid over dstRect (less border), with the track's
// volume, actual fades and envelope.
void PaintWaveData(const TWavePaintData& data, TBitmap32& buffer, TMusicTrack& track, TColor32 waveColor,
                   const TRect& dstRect, int border, bool doubleMode, TVolumeMapControl* volumeControlMain,
                   int64_t volumeControlTimeOffset);
void PaintWaveData(const TWavePaintData& data, QPainter& canvas, int canvasWidth, TMusicTrack& track,
                   TColor32 waveColor, const TRect& dstRect, int border, bool doubleMode,
                   TVolumeMapControl* volumeControlMain, int64_t volumeControlTimeOffset);
