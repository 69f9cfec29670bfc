#pragma once
// The one decoding thread of the program: it serves the picture slots of both
// texture groups, one picture per group per cycle, and sleeps only when both
// were idle, until a group asks for a picture (WakeLoadThread) or the thread
// is closed: Close before Terminate.

#include "Threads.h"

#include <atomic>

// Rung by a texture group that has a picture to decode.
void WakeLoadThread();
// The load thread lets go of the fonts it drew text pictures with, and the
// glyphs it drew, at its next rest (a window whose text it drew has closed):
// the thread lives as long as the program, and so would they.
void ReleaseLoadThreadFonts();
// For tests only; the program never holds it. While held the load thread
// decodes nothing, as behind a very slow disk; released, it goes on at once.
void HoldLoadThreadForTests(bool Hold);

class TLoadThread : public TThread {
public:
    // Started at once unless CreateSuspended (then Start it).
    explicit TLoadThread(bool CreateSuspended);
    ~TLoadThread() override;
    void Close() {
        mLoading = 0;
        WakeLoadThread();
    }

    std::atomic<int> mLoading{1};

protected:
    void Execute() override;
};
