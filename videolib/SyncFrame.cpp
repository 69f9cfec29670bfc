#include "SyncFrame.h"

#include <cmath>

namespace Clipdeck {

namespace {
// `target` is a clip time: the file is sought in its own timeline, where
// the clip's first frame stands at the time offset.
void seek(SyncFrameState& state, CFFMPEG& decoder, int flags, double target) {
    if (decoder.hasFile()) decoder.SeekSeconds(std::max(0.0, target) + state.timeOffset, flags);
    state.lastFrameTime = -1;
    state.lastFrameIndex = -1;
    for (auto& r : state.records)
        r->end = -1;
}

void sizeRecord(FrameRecord& record, CFFMPEG& decoder, int bytesPerPixel) {
    int w = 0, h = 0;
    decoder.pictureSize(w, h);
    if (w > 0 && h > 0) record.size(uint16_t(w), uint16_t(h), uint8_t(bytesPerPixel));
}
} // namespace

bool DecodeFrameAtTime(SyncFrameState& state, double t, CFFMPEG& decoder, int bytesPerPixel, int32_t slot) {
    if (state.records.empty()) {
        for (int i = 0; i < 2; ++i) {
            auto record = std::make_unique<FrameRecord>();
            record->start = -1;
            record->end = -1;
            if (decoder.hasVideoDecoder()) sizeRecord(*record, decoder, bytesPerPixel);
            state.records.push_back(std::move(record));
        }
        state.lastEndTime = 0;
    }
    // Clip time 0 is the first frame, wherever the file's timeline puts it.
    if (state.firstFramePending && decoder.FirstFrameTime() >= 0) {
        state.timeOffset = decoder.FirstFrameTime();
        state.firstFramePending = false;
    }
    // A clip without a known duration has no end to test against: the end
    // of its stream ends it.
    if (decoder.durationKnown() && t > decoder.ClipDuration() - 0.001) return true;
    int failures = 0;
    for (int tries = 0; tries < 100; ++tries) {
        for (size_t i = 0; i < state.records.size(); ++i) {
            FrameRecord& record = *state.records[i];
            if (!(t >= record.end.load())) continue;
            bool eof = false;
            if (decoder.ReadNextVideoFrame(record, eof)) {
                failures = 0;
                if (state.firstFramePending) {
                    state.timeOffset = record.start.load();
                    state.firstFramePending = false;
                }
                record.start = record.start.load() - state.timeOffset;
                const double start = record.start.load();
                // A frame long after T that follows one at or before T
                // closes that one's window: slow clips have frames seconds apart.
                const bool closesWindowOfT = state.lastFrameIndex >= 0 && state.lastFrameTime <= t;
                if (t > start + 10 && !decoder.seeksByTime()) {
                    // Only the start of such a stream can be sought: read on
                    // towards T; the stream's end bounds the reading.
                    --tries;
                } else if (t > start + 10 || (start > t + 1 && !closesWindowOfT)) {
                    const int flags = tries >= 10 ? 2 : (start > t ? 9 : 8);
                    seek(state, decoder, flags, t - 3);
                } else {
                    record.end = kMaxSingle;
                    if (state.lastFrameIndex >= 0 && state.lastFrameIndex < int(state.records.size()))
                        state.records[size_t(state.lastFrameIndex)]->end = start;
                    state.lastFrameIndex = int(i);
                    state.lastFrameTime = start;
                }
            } else if (failures > 20) {
                const std::u16string file = decoder.fileName();
                const bool four = decoder.fourBytesPerPixel();
                decoder.Close();
                decoder.Load(file, four);
                failures = 0;
                state.lastFrameTime = -1;
                state.lastFrameIndex = -1;
                for (auto& r : state.records)
                    r->end = -1;
            } else if (eof && t >= state.lastEndTime) {
                state.lastEndTime = t;
                // The last picture of the clip has no successor to close its
                // window: it holds every time up to the end.
                // Without a known duration, the last picture lasts one frame.
                for (auto& r : state.records)
                    if (r->end.load() >= kMaxSingle && r->start.load() <= t && decoder.callback() &&
                        (decoder.durationKnown() || t < r->start.load() + decoder.frameLength()) &&
                        !r->pixels[0].empty()) {
                        decoder.callback()(decoder.k1(), decoder.k2(), slot, r->pixels[0].data(), r->width,
                                           r->height, uint32_t(r->bytesPerPixel) * 8);
                        break;
                    }
                return true;
            } else {
                ++failures;
                seek(state, decoder, tries < 5 ? 8 : (tries < 10 ? 9 : 2), t - 3);
            }
        }
        for (auto& r : state.records) {
            const double end = r->end.load();
            if (end < kMaxSingle && r->start.load() <= t && t < end) {
                if (decoder.callback() && !r->pixels[0].empty())
                    decoder.callback()(decoder.k1(), decoder.k2(), slot, r->pixels[0].data(), r->width,
                                       r->height, uint32_t(r->bytesPerPixel) * 8);
                return true;
            }
        }
        if (tries + 1 > 2) {
            for (auto& r : state.records)
                if (r->start.load() > t) r->end = -1;
        }
    }
    return false;
}

} // namespace Clipdeck
