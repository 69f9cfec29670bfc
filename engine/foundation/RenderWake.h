#pragma once
// The doorbell of the render threads. A render thread with nothing to draw
// (paused, no frame asked for) sleeps until another thread asks something of
// it; whoever raises one of its flags (a frame, a resize, play, a release of
// GPU objects, a text to draw, a picture decoded, the end) rings afterwards.

#include "Doorbell.h"

TDoorbell& RenderThreadsBell();

// Wakes every sleeping render thread. Any thread; cheap when none sleeps.
inline void WakeRenderThreads() {
    RenderThreadsBell().ring();
}
// The number of rings so far: read before looking at the flags.
inline uint64_t RenderWakeCount() {
    return RenderThreadsBell().count();
}
// Returns once the count differs from Seen (at once when it already does).
inline void WaitRenderWake(uint64_t Seen) {
    RenderThreadsBell().wait(Seen);
}
