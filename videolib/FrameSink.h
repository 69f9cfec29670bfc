#pragma once
// FrameSink: the caller's frame callback of one clip, shut when the clip is
// destroyed. Every frame of the clip's delivery thread goes through it. Once
// close() has returned, the callback is never entered again, and no call of
// it is still running on another thread: the caller may then free whatever
// its callback writes to.

#include "Clipdeck.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Clipdeck {

class FrameSink {
public:
    explicit FrameSink(FrameReadyCallback callback) : mCallback(callback) {}
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;

    // Hands one frame to the callback: its answer, or false when the sink is
    // closed or has no callback.
    bool deliver(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                 uint32_t height, uint32_t bitsPerPixel) {
        inside().push_back(this); // may throw: before anything is counted
        {
            std::lock_guard lock(mMutex);
            if (mClosed || !mCallback) {
                inside().pop_back();
                return false;
            }
            ++mBusy;
        }
        bool taken = false;
        try {
            taken = mCallback(k1, k2, slot, pixels, width, height, bitsPerPixel);
        } catch (...) {
        }
        inside().pop_back();
        std::lock_guard lock(mMutex);
        --mBusy;
        mIdle.notify_all();
        return taken;
    }

    // Refuses every later frame. With `wait`, it also waits for the calls in
    // flight on other threads (a close from inside the callback does not wait
    // for its own call). Without it, it only refuses: for a thread that holds
    // what such a call may be waiting for.
    void close(bool wait) {
        std::unique_lock lock(mMutex);
        mClosed = true;
        if (!wait) return;
        const auto own = std::count(inside().begin(), inside().end(), this);
        mIdle.wait(lock, [&] { return mBusy <= own; });
    }

    bool isClosed() const {
        std::lock_guard lock(mMutex);
        return mClosed;
    }

    // The calling thread is inside this sink's callback.
    bool insideCallback() const {
        const auto& sinks = inside();
        return std::find(sinks.begin(), sinks.end(), this) != sinks.end();
    }

private:
    // The sinks whose callback the thread is inside, innermost last: a
    // callback may call the library, and so another clip's callback in turn.
    static std::vector<const FrameSink*>& inside() {
        thread_local std::vector<const FrameSink*> sinks;
        return sinks;
    }

    FrameReadyCallback mCallback;
    mutable std::mutex mMutex;
    std::condition_variable mIdle;
    bool mClosed = false;
    int mBusy = 0; // calls in flight
};

} // namespace Clipdeck
