#pragma once
// The doorbell of the render threads. A render thread with nothing to draw
// (paused, no frame asked for) sleeps until another thread asks something of
// it; whoever raises one of its flags (a frame, a resize, play, a release of
// GPU objects, a text to draw, the end) rings afterwards. The bell counts its
// rings, so a ring between a thread's last look at its flags and its sleep is
// never lost: the thread sleeps only while the count is still the one it saw
// before that look.

#include <cstdint>

// Wakes every sleeping render thread. Any thread; cheap when none sleeps.
void WakeRenderThreads();
// The number of rings so far: read before looking at the flags.
uint64_t RenderWakeCount();
// Returns once the count differs from Seen (at once when it already does).
void WaitRenderWake(uint64_t Seen);
