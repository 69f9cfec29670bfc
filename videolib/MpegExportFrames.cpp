#include "MpegExportFrames.h"

#include "FrameSink.h"
#include "Log.h"

#include <cmath>
#include <thread>

namespace Clipdeck {

void MpegExportFrames::setup(std::shared_ptr<FrameSink> sink, uint32_t k1, uint32_t k2, int32_t slot,
                             std::atomic<double>* lastDeliveredTime, FrameRecords* records,
                             std::atomic<double>* position, std::function<void()> wakeProducer) {
    mSink = std::move(sink);
    mWakeProducer = std::move(wakeProducer);
    mK1 = k1;
    mK2 = k2;
    mSlot = slot;
    mLastDelivered = lastDeliveredTime;
    mRecords = records;
    mPosition = position;
}

void MpegExportFrames::wake() {
    {
        std::lock_guard lock(mWakeMutex);
        mWoken = true;
    }
    mWakeSignal.notify_all();
}

void MpegExportFrames::waitForWake(int boundMs) {
    std::unique_lock lock(mWakeMutex);
    if (boundMs < 0)
        mWakeSignal.wait(lock, [this] { return mWoken; });
    else
        mWakeSignal.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return mWoken; });
    mWoken = false;
}

bool MpegExportFrames::beforeStartThread() {
    writeLog("[%s] %s", "MpegExportFrames::beforeStartThread", "");
    return true;
}

bool MpegExportFrames::doThread() {
    bool refused = false;
    const double p = mPosition->load();
    const double last = mLastDelivered->load();
    if (std::fabs(p - last) > 0.001) {
        // Where one frame ends exactly at P the next one starts there: both
        // hold P, and only the later one is shown, so that the picture never
        // steps back to the frame before.
        FrameRecord* chosen = nullptr;
        for (auto& recordPtr : *mRecords) {
            FrameRecord& record = *recordPtr;
            if (record.state.load() != 5) continue;
            const double start = record.start.load();
            if (start <= p && p <= record.end.load() && std::fabs(last - start) > 0.001 &&
                (!chosen || start > chosen->start.load()))
                chosen = &record;
        }
        // The record is claimed while the caller reads its pixels: a search
        // on the playback thread frees ready records and must not reuse this
        // one until the callback has returned.
        int32_t ready = 5;
        if (chosen && !chosen->state.compare_exchange_strong(ready, 6)) chosen = nullptr;
        if (chosen) {
            FrameRecord& record = *chosen;
            const double start = record.start.load();
            const int offers = last == -1 ? 2 : 1;
            bool taken = false;
            // A closed sink refuses at once: the clip is being destroyed.
            for (int offer = 0; offer < offers && !mSink->isClosed(); ++offer) {
                for (int call = 0; call < 10 && !mSink->isClosed(); ++call) {
                    if (mSink->deliver(mK1, mK2, mSlot.load(), record.pixels[0].data(), record.width,
                                       record.height, uint32_t(record.bytesPerPixel) * 8)) {
                        taken = true;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    writeLog("[%s] [%s] = (%f,%f)", "MpegExportFrames::doThread", "export", start, p);
                }
            }
            // A taken frame is recorded as delivered so that it is not
            // offered again; a refused one stays ready and is offered again
            // in the next cycle. Only the frame shown last is kept in state
            // 2: the one delivered before it is free again.
            if (taken) {
                for (auto& other : *mRecords) {
                    int32_t delivered = 2;
                    if (other.get() != &record) other->state.compare_exchange_strong(delivered, 1);
                }
                mLastDelivered->store(start);
                record.state = 2;
                if (mWakeProducer) mWakeProducer();
            } else {
                record.state = 5;
                refused = !mSink->isClosed();
            }
        }
        for (auto& recordPtr : *mRecords) {
            FrameRecord& record = *recordPtr;
            if (&record == chosen || record.state.load() != 5) continue;
            const double start = record.start.load();
            if (p > record.end.load() || start > p + 1.0) {
                int32_t ready = 5;
                record.state.compare_exchange_strong(ready, 1);
            }
        }
    }
    // A refused frame is offered again soon; otherwise nothing changes
    // until a wake (the wake flag keeps one that came during the cycle).
    waitForWake(refused ? 10 : -1);
    return true;
}

} // namespace Clipdeck
