#pragma once
// Frame and sound records of a playing clip, and the frame-delivery thread
// that hands the frame under the clip's position to the caller.
//
// The record's state word is the only handshake between the playback thread
// (fills records) and the delivery and sound paths (consume them):
// 0 empty, 1 free, 3 decoded but not converted, 5 ready, 2 delivered,
// 6 being handed to the caller (nobody else touches it then)
// (sound: 3 being decoded, 5 decoded, 4 being queued).

#include "Clipdeck.h"

#include <atomic>
#include <cfloat>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Clipdeck {

class FrameSink;

constexpr double kMaxSingle = 3.4028234663852886e38;

struct FrameRecord {
    double frameNumber = 0;
    std::atomic<double> start{-kMaxSingle};
    std::atomic<double> end{0};
    std::atomic<int32_t> state{0};
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bytesPerPixel = 0;
    std::vector<std::vector<uint8_t>> pixels = std::vector<std::vector<uint8_t>>(1);

    // Sizes the first buffer for width x height x bytes per pixel.
    void size(uint16_t w, uint16_t h, uint8_t bpp) {
        width = w;
        height = h;
        bytesPerPixel = bpp;
        pixels[0].resize(size_t(w) * h * bpp);
    }
};

struct AudioRecord {
    std::atomic<double> start{0};
    std::atomic<double> end{0};
    std::atomic<int32_t> state{0};
    std::vector<uint8_t> data;
};

using FrameRecords = std::vector<std::unique_ptr<FrameRecord>>;
using AudioRecords = std::vector<std::unique_ptr<AudioRecord>>;

// The delivery thread of one playing clip (run through Utils::CThread).
// Between cycles it sleeps until woken: by a new position, a frame record
// made ready, a change of the last delivered frame, or its stop; only a
// frame the caller refused is offered again after a short wait. A paused
// clip so costs no wake-ups.
class MpegExportFrames {
public:
    MpegExportFrames() = default;
    // wakeProducer is called after a frame was taken, when records may have
    // come free for the playback thread.
    void setup(std::shared_ptr<FrameSink> sink, uint32_t k1, uint32_t k2, int32_t slot,
               std::atomic<double>* lastDeliveredTime, FrameRecords* records, std::atomic<double>* position,
               std::function<void()> wakeProducer);

    std::atomic<int32_t>& deliverySlot() { return mSlot; }

    bool beforeStartThread();
    // One delivery cycle, then the wait for the next; always true.
    bool doThread();
    void afterThread() {}
    // Any thread: something the delivery depends on changed.
    void wake();

private:
    // Waits for a wake; with a bound, at most that long.
    void waitForWake(int boundMs);

    std::function<void()> mWakeProducer;
    std::mutex mWakeMutex;
    std::condition_variable mWakeSignal;
    bool mWoken = false;
    std::shared_ptr<FrameSink> mSink;
    uint32_t mK1 = 0, mK2 = 0;
    std::atomic<int32_t> mSlot{0};
    std::atomic<double>* mLastDelivered = nullptr;
    FrameRecords* mRecords = nullptr;
    std::atomic<double>* mPosition = nullptr;
};

} // namespace Clipdeck
