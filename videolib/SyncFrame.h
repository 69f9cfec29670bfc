#pragma once
// Frame-at-time decode: the picture of a clip at one time, decoded on the
// caller's thread and handed to the clip's callback before the call returns.
// Each (clip, slot) keeps its own SyncFrameState, so stepping through nearby
// times continues from the frames already decoded instead of seeking.

#include "FFMPEG.h"
#include "MpegExportFrames.h"

namespace Clipdeck {

struct SyncFrameState {
    double lastFrameTime = -1;
    int32_t lastFrameIndex = -1;
    bool firstFramePending = true;
    double timeOffset = 0.00001;
    double lastEndTime = 0;
    FrameRecords records;
};

// True when a frame was delivered or nothing was to be done (T at or past the
// clip's end); false when no frame for T could be found. `slot` is passed to
// the callback.
bool DecodeFrameAtTime(SyncFrameState& state, double t, CFFMPEG& decoder, int bytesPerPixel, int32_t slot);

} // namespace Clipdeck
