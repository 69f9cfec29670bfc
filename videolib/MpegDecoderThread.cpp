/*
 * Plays one clip: it loads the file into two decoders, one for pictures and one for sound, and
 * keeps decoded records ahead of a position that follows the playing clock. Commands such as play
 * and pauseDecoder set shared state and wake the decode thread, whose doThread cycle moves the
 * position, searches for it when asked and otherwise decodes ahead. Finished frames reach the
 * delivery thread through the atomic state of their record. beforeStartThread builds what doThread
 * needs, and afterThread ends the delivery thread before it frees the records. Positions count in
 * file time, which is clip time plus mBaseOffset.
 */
#include "MpegDecoderThread.h"

#include "Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Clipdeck {

namespace {
void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The range is half open: of two frames 0.00-0.04 and 0.04-0.08, only the second holds 0.04. State
// rules out only records that were never filled (0); a freed one (1) still counts while its old
// times stand in it.
template <class Record> bool holds(const Record& record, double p) {
    return record.state.load() != 0 && record.start.load() <= p && p < record.end.load();
}

// Frees a decoded, ready or delivered frame record. One that the delivery
// thread is handing to the caller right now stays as it is: its pixels are
// being read.
void freeFrame(FrameRecord& record) {
    // The delivery thread may change the state between the load and the exchange, and the weak
    // exchange may also fail for no reason, so the state is read and tested again until it is
    // freed or has left these three values.
    for (int32_t s = record.state.load(); s == 2 || s == 3 || s == 5; s = record.state.load())
        if (record.state.compare_exchange_weak(s, 1)) return;
}

// How long the playing clock waits for its first frame to be shown.
constexpr uint32_t kFirstFrameWaitMs = 1000;
} // namespace

MpegDecoderThread::MpegDecoderThread(FrameReadyCallback callback, uint32_t k1, uint32_t k2, int32_t slot)
    : mK1(k1), mK2(k2), mSlot(slot) {
    // Until a pauseGraph sets an end, the clip plays to its own end.
    endTime = FLT_MAX;
    // Each decoder reads and seeks in its own opened file, so a search for sound does not move the
    // place from which pictures are read. The sound decoder gets no callback.
    mFrameDecoder = std::make_unique<CFFMPEG>(callback, k1, k2, slot);
    mSoundDecoder = std::make_unique<CFFMPEG>(nullptr, k1, k2, slot);
    mSink = std::make_shared<FrameSink>(callback);
    mExportThread = std::make_shared<Utils::CThread<MpegExportFrames>>();
    exportFrames().deliverySlot() = slot;
    writeLog("[%s] [%s] = %f", "MpegDecoderThread::MpegDecoderThread", "Speed sound", 1.0);
}

MpegDecoderThread::~MpegDecoderThread() {
    if (mPacket) av_packet_free(&mPacket);
}

// A further decoder, made on first use with the same callback and keys as the frame decoder; later
// calls get the same one.
CFFMPEG& MpegDecoderThread::syncDecoder() {
    if (!mSyncDecoder) mSyncDecoder = std::make_unique<CFFMPEG>(mFrameDecoder->callback(), mK1, mK2, mSlot);
    return *mSyncDecoder;
}

// Only positive values overwrite what is known, so a decoder without a picture size or duration
// does not wipe out what an earlier one told.
void MpegDecoderThread::rememberStreamInfo(const CFFMPEG& decoder) {
    int w = 0, h = 0;
    decoder.pictureSize(w, h);
    if (w > 0 && h > 0) {
        knownWidth = w;
        knownHeight = h;
    }
    if (decoder.ClipDuration() > 0) knownDuration = decoder.ClipDuration();
}

// A speed from the caller divides times and sets the sound rate: anything but
// a positive number plays at normal speed.
static double usableSpeed(double speed) {
    // NaN fails the first test, while infinity passes it and is caught by the second.
    return speed > 0 && std::isfinite(speed) ? speed : 1.0;
}

// Stores the settings without opening anything; beforeStartThread loads the file and applies the
// start time.
void MpegDecoderThread::init(const std::u16string& file, double startTime, double vol, double spd) {
    spd = usableSpeed(spd);
    {
        std::lock_guard lock(mFileNameMutex);
        fileName = file;
    }
    m_start_time = startTime;
    volume = vol;
    speed = spd;
    writeLog("[%s] [%s] = (%f,%f)", "MpegDecoderThread::init", "Speed sound", spd, speed.load());
}

// The flag keeps a wake that comes while the thread is still working: the next rest then returns
// at once. Several wakes before one rest merge into one.
void MpegDecoderThread::wake() {
    {
        std::lock_guard lock(mWakeMutex);
        mWoken = true;
    }
    mWakeSignal.notify_all();
}

// Sleeps until a wake or until the time is over; a negative time waits for a wake alone.
void MpegDecoderThread::rest(double seconds) {
    std::unique_lock lock(mWakeMutex);
    if (seconds < 0)
        mWakeSignal.wait(lock, [this] { return mWoken; });
    else
        mWakeSignal.wait_for(lock, std::chrono::microseconds(int64_t(seconds * 1e6)),
                             [this] { return mWoken; });
    // Using up the flag here makes the next rest sleep again.
    mWoken = false;
}

// Takes clip time and stores file time: with a base of 1.4, t = 2.0 gives position 3.4. Moves of
// up to 1 ms are ignored and wake nobody; a larger one wakes both the decode and the delivery
// thread, after the new position is in place.
void MpegDecoderThread::setPosition(double t) {
    const double base = mBaseOffset.load();
    if (std::fabs(position.load() - base - t) > 0.001) {
        position = base + t;
        wake();
        exportFrames().wake();
    }
}

// Starts the clip, or sets its clock anew if it is already playing. In that case the clock's
// waiting flag is left as it was, so running time goes on counting from the new start without a
// stop.
void MpegDecoderThread::play(double time, double vol, int32_t sound) {
    const bool wasPlaying = mPlaying.load() != 0;
    {
        std::lock_guard lock(mClockMutex);
        mClock.startTime = time;
        mClock.tick = Utils::GetTickCount();
        // A start from a pause counts from the moment its first frame is
        // shown, so that the frames before the decoder caught up are not lost.
        if (!wasPlaying) mClock.waiting = true;
    }
    setPosition(clipTime(time));
    mSoundSwitch = sound;
    if (!wasPlaying) mSoundSwitchCount = 3;
    // Set after the clock and the position: doThread looks at the clock only once it sees the clip
    // playing, and before this point the clock may still hold the kMaxSingle of the last pause.
    mPlaying = 1;
    volume = vol;
    wake();
}

// Pauses at a given time and, if the speed differs, asks for a restart. beforeStartThread and
// doThread also call this, with the speed they have just read, so that they do not normally enter
// the wait below, which only the decode thread's own restart can end.
void MpegDecoderThread::pauseDecoder(double time, double newSpeed) {
    newSpeed = usableSpeed(newSpeed);
    setPosition(clipTime(time));
    if (std::fabs(newSpeed - speed.load()) > 0.001) {
        // Gives an earlier restart up to one second (100 x 10 ms) to be taken up;
        // beforeStartThread clears the flag.
        for (int i = 0; i < 100 && mRestart.load(); ++i)
            sleepMs(10);
        speed = newSpeed;
        writeLog("[%s] [%s] = (%f,%f)", "MpegDecoderThread::pauseDecoder", "Speed sound", newSpeed,
                 speed.load());
        mRestart = 1;
    }
    const bool wasPlaying = mPlaying.load() != 0;
    // Lets doThread decode sound ahead once more although the clip is paused.
    if (wasPlaying) mRefillAfterPause = 1;
    int32_t zero = 0;
    // The value is also the count of attempts. Going only from 0 to 1 starts a search without
    // resetting the count of one that is already running.
    mFindVideo.compare_exchange_strong(zero, 1);
    zero = 0;
    mFindAudio.compare_exchange_strong(zero, 1);
    if (wasPlaying) mSoundSwitchCount = 3;
    // Cleared before the clock is set to kMaxSingle, which a playing cycle would take for a time
    // past the end of the clip.
    mPlaying = 0;
    {
        std::lock_guard lock(mClockMutex);
        mClock.startTime = kMaxSingle;
        mClock.waiting = false;
    }
    wake();
}

// Acts only when the position is more than 0.1 s past the given time. Below 2 s it asks for a
// restart, which begins again at m_start_time, instead of a search: with a base of 0 and position
// 4.0, stopAt(1.5) restarts, while stopAt(3.0) pauses and searches for 3.0.
void MpegDecoderThread::stopAt(float time) {
    if (position.load() > double(time) + mBaseOffset.load() + 0.1) {
        if (time < 2.0f) {
            mRestart = 1;
            wake();
        } else {
            pauseDecoder(time, speed.load());
        }
    }
}

// Opens the file and builds everything doThread relies on; false means that a load or the packet
// allocation failed. It runs again on a restart, so it also resets the traces of the last run:
// frame times, pending searches and the restart flag itself.
bool MpegDecoderThread::beforeStartThread() {
    mRebasePending = true;
    mFrameDecoder->ClearTiming();
    mLastFrameStart = mLastFrameEnd = -1;
    mLastDelivered = -1;
    mRestart = 0;
    mFindVideo = 1;
    mFindAudio = 1;
    const std::u16string file = fileNameCopy();
    writeLog("[%s] %s", "MpegDecoderThread::beforeStartThread", toUtf8(file).c_str());
    const bool four = bytesPerPixel() == 4;
    if (!mFrameDecoder->Load(file, four) || !mSoundDecoder->Load(file, four)) return false;
    rememberStreamInfo(*mFrameDecoder);
    // Positions count in the file's own timeline, where the clip's time 0 is
    // its first frame. Where the file names that frame's time, it is known
    // before anything is decoded; otherwise the first decoded frame tells.
    if (const double first = mFrameDecoder->FirstFrameTime(); first >= 0) {
        mBaseOffset = first;
        mRebasePending = false;
    } else {
        mBaseOffset = 0;
    }
    if (endTime.load() >= FLT_MAX && mFrameDecoder->ClipDuration() > 0)
        endTime = float(mFrameDecoder->ClipDuration());
    if (!mPacket) mPacket = av_packet_alloc();
    if (!mPacket) return false;
    if (mSoundDecoder->hasAudioDecoder()) {
        openAudioDevice();
        // Its format is known now; the clip starts paused, without it.
        mDeviceKnown = mDevice != 0;
        releaseDevice();
    }
    // The records are made in state 0; decodeFrame gives a frame record its pixel buffer when it
    // first uses it. Three frames and 100 sound records are the whole look-ahead.
    mFrames.clear();
    mAudio.clear();
    for (int i = 0; i < 3; ++i)
        mFrames.push_back(std::make_unique<FrameRecord>());
    for (int i = 0; i < 100; ++i)
        mAudio.push_back(std::make_unique<AudioRecord>());
    // Tries to decode one sound record. If none comes, the sound decoder is closed and the clip
    // goes on as one without sound. No frame is asked for, so a pending base offset stays pending.
    AudioRecord* first = nullptr;
    decodeFrame(0, 1, nullptr, &first, 0);
    if (!first) mSoundDecoder->CloseAudioDecoder();
    writeLog("[%s] [%s] = %f", "MpegDecoderThread::beforeStartThread", "m_start_time", m_start_time.load());
    // Puts the position at the start time and asks for both searches, so the first cycles of
    // doThread find the opening frame while the clip is paused.
    pauseDecoder(m_start_time.load(), speed.load());
    // The delivery thread works on this object's own frame list, position and last delivered time
    // through these pointers, so setup comes before start and the list must outlive the thread.
    exportFrames().setup(mSink, mK1, mK2, exportFrames().deliverySlot().load(), &mLastDelivered, &mFrames,
                         &position, [this] { wake(); });
    mExportThread->start();
    mReady = 1;
    return true;
}

void MpegDecoderThread::afterThread() {
    // The delivery thread reads the frame records: they are freed only after
    // it has ended, however long the caller's callback keeps it.
    mExportThread->stop();
    if (!mExportThread->waitFor(5000)) mExportThread->waitFor(-1);
    closeAudioDevice();
    mFrameDecoder->Close();
    mSoundDecoder->Close();
    mFrames.clear();
    mAudio.clear();
    mReady = 0;
}

// Copies start time, tick and waiting flag under one lock, so that the three belong to the same
// command.
MpegDecoderThread::Clock MpegDecoderThread::clock() const {
    std::lock_guard lock(mClockMutex);
    return mClock;
}

// The unsigned difference stays right when the tick count wraps: from tick 4294967290 to 10 it
// gives 16 ms. With a start time of 5.0 and 250 ms gone, the result is 5.25. A waiting clock
// stands still at its start time.
double MpegDecoderThread::clockPosition() const {
    const Clock c = clock();
    if (c.waiting) return c.startTime;
    const uint32_t elapsed = Utils::GetTickCount() - c.tick;
    return c.startTime + elapsed / 1000.0;
}

// Ends the wait set by play once the frame at the position has been delivered, which shows in
// mLastDelivered matching its start within 1 ms. After kFirstFrameWaitMs it starts the clock
// anyway, so a missing frame cannot hold up playing for good. Time then counts from now, and the
// wait is not added to the position.
void MpegDecoderThread::startClockWhenShown() {
    const Clock c = clock();
    if (!c.waiting) return;
    const double p = position.load();
    bool shown = false;
    for (auto& r : mFrames)
        if (holds(*r, p) && r->state.load() != 3 &&
            std::fabs(mLastDelivered.load() - r->start.load()) <= 0.001)
            shown = true;
    const uint32_t now = Utils::GetTickCount();
    if (!shown && now - c.tick < kFirstFrameWaitMs) return;
    std::lock_guard lock(mClockMutex);
    // Unless a command has set the clock anew meanwhile.
    if (mClock.waiting && mClock.tick == c.tick && mClock.startTime == c.startTime) {
        mClock.waiting = false;
        mClock.tick = now;
    }
}

double MpegDecoderThread::secondsUntilDue() const {
    // The next frame falls due when the position leaves the one it is in.
    const double p = position.load();
    const double spd = speed.load();
    double due = 0.1;
    bool held = false;
    for (auto& r : mFrames)
        if (holds(*r, p)) {
            due = std::min(due, (r->end.load() - p) / spd);
            held = true;
        }
    if (!held) due = 0.005;
    // The sound device must be fed again before what it holds runs out
    // (unless the sound has come to its end).
    if (mSoundSwitch.load() && mSoundDecoder->hasAudioDecoder() && !mSoundEnd)
        due = std::min(due, (mSoundQueuedUpTo - p) / spd - 0.25);
    // Also lifts a negative value, as when less than 0.25 s of sound is queued, to 1 ms; rest
    // would take it as a wait without limit.
    return std::clamp(due, 0.001, 0.1);
}

// One cycle of the decode thread. It returns false when there is no file or video decoder, a
// restart is asked for, the end time is reached or the picture search is given up. The sound
// search runs only after the picture search has settled, and decoding ahead only after both.
bool MpegDecoderThread::doThread() {
    if (!mFrameDecoder->hasFile() || !mFrameDecoder->hasVideoDecoder() || mRestart.load()) return false;
    while (mAudio.size() < 100)
        mAudio.push_back(std::make_unique<AudioRecord>());
    const bool playing = mPlaying.load() != 0;
    if (playing) {
        startClockWhenShown();
        const double t = clockPosition();
        const double spd = speed.load();
        // The clock counts real seconds and endTime counts clip seconds, so speed converts between
        // them: an end of 10 at speed 2 is reached at clock time 5, and that is the time handed to
        // pauseDecoder.
        if (spd * t > endTime.load() || std::fabs(spd * t - endTime.load()) < 0.001) {
            pauseDecoder(endTime.load() / spd, spd);
            return false;
        }
        setPosition(clipTime(t));
    }
    bool idlePause = false;
    bool worked = true; // decoded or searched in this cycle
    if (mFindVideo.load()) {
        // A search asked for while this one ran (the position moved) must
        // not be cleared by this one's success.
        const double searched = position.load();
        const int r = doFindVideoPosition();
        if (r == 2)
            mFindVideo = std::fabs(position.load() - searched) > 0.001 ? 1 : 0;
        else
            ++mFindVideo;
        // The count starts at 1 and grows with each failure, so the search is given up after 100
        // failures, or after 20 once the video has ended.
        if (mFindVideo.load() > 100 || (mFindVideo.load() > 20 && mVideoEnd)) return false;
    } else if (mFindAudio.load()) {
        if (!mSoundDecoder->hasAudioDecoder()) {
            mFindAudio = 0;
            idlePause = true;
        } else {
            const double searched = position.load();
            const int r = doFindAudioPosition();
            if (r == 2)
                mFindAudio = std::fabs(position.load() - searched) > 0.001 ? 1 : 0;
            else
                ++mFindAudio;
        }
    } else {
        idlePause = true;
        const double pos = position.load();
        int framesNeeded = 0;
        double p = pos;
        // Follows the run of frames from the position on and asks for one more if fewer than three
        // follow each other.
        for (int i = 0; i < 3; ++i) {
            const FrameRecord* found = nullptr;
            for (auto& r : mFrames)
                if (holds(*r, p)) {
                    found = r.get();
                    break;
                }
            if (!found) {
                framesNeeded = 1;
                break;
            }
            // Looks 10 ms past the end, inside the next record: from a frame 0.48-0.52 it goes on
            // at 0.53. Gaps shorter than that do not break the run.
            p = found->end.load() + 0.01;
        }
        int soundCount = 0;
        if (mSoundSwitch.load() && mSoundDecoder->hasAudioDecoder()) {
            p = pos;
            int steps = 0;
            for (; steps < 100; ++steps) {
                const AudioRecord* found = nullptr;
                for (auto& r : mAudio)
                    if (holds(*r, p)) {
                        found = r.get();
                        break;
                    }
                if (!found) break;
                p = found->end.load() + 0.01;
            }
            // Sound records still missing from an unbroken run of 99: after 60 in a row this gives
            // 39. Only whether it is above zero matters below, as each cycle decodes at most one.
            soundCount = steps == 100 ? 0 : 99 - steps;
        }
        worked = false;
        if (framesNeeded || (soundCount > 0 && (playing || mRefillAfterPause.load()))) {
            if (!playing) mRefillAfterPause = 0;
            FrameRecord* frame = nullptr;
            AudioRecord* sound = nullptr;
            decodeFrame(framesNeeded, std::min(soundCount, 1), &frame, &sound, pos);
            // At the end of the streams nothing more comes: rest as well.
            worked = frame || sound;
            if (framesNeeded && playing) {
                // Decoding ahead cannot reach the position from here: the video has ended, or the
                // new frame lies more than a second further on, such as 13.5 for position 12.0.
                // Both searches are started again, which may seek back.
                if ((!frame && mVideoEnd) || (frame && frame->start.load() > pos + 1.0)) {
                    int32_t zero = 0;
                    mFindVideo.compare_exchange_strong(zero, 1);
                    zero = 0;
                    mFindAudio.compare_exchange_strong(zero, 1);
                }
            }
        }
    }
    queueAudio();
    applyPlayingState();
    if (mPlaying.load()) {
        // Everything due is decoded: rest until the next frame falls due
        // (or the first one is shown) instead of spinning on a core.
        if (!worked) rest(clock().waiting ? 0.002 : secondsUntilDue());
        return true;
    }
    // Paused with everything in place, the thread sleeps until a command
    // (or the delivery thread freeing records) wakes it; it only keeps a
    // short pace while it still fills the look-ahead or settles the sound.
    if (idlePause) {
        const bool settling = worked || (mSoundSwitch.load() && mSoundDecoder->hasAudioDecoder() &&
                                         mSoundSwitchCount.load() > 0);
        rest(settling ? 0.1 : -1);
    }
    return true;
}

// Decodes up to the wanted number of frames and sound records around time t. A negative number
// means as many as fit. The out pointers get the last record made and stay untouched if there is
// none; the result is true even then, and false only after an exception.
bool MpegDecoderThread::decodeFrame(int framesWanted, int audioWanted, FrameRecord** outFrame,
                                    AudioRecord** outAudio, double t) {
    FrameRecord* produced = nullptr;
    try {
        CFFMPEG& video = *mFrameDecoder;
        if (framesWanted != 0 && video.hasFile() && video.hasVideoDecoder()) {
            const bool playing = mPlaying.load() != 0;
            // Each packet read is one try, those of other streams included, so a call may come
            // back without a frame before the end of the file.
            for (int tries = 0; tries < 100 && framesWanted != 0; ++tries) {
                // Frees decoded frames that t has passed or that lie over a second ahead. Those in
                // state 5 are left for the delivery thread; if no record is free, decoding stops
                // here until one is. The exchange leaves a record alone whose state has just
                // changed.
                for (auto& r : mFrames) {
                    int32_t s = r->state.load();
                    if ((s == 2 || s == 3) && (t > r->end.load() || r->start.load() > t + 1.0))
                        r->state.compare_exchange_strong(s, 1);
                }
                FrameRecord* record = nullptr;
                for (auto& r : mFrames)
                    if (r->state.load() == 0) {
                        record = r.get();
                        int w = 0, h = 0;
                        video.pictureSize(w, h);
                        record->size(uint16_t(w), uint16_t(h), uint8_t(bytesPerPixel()));
                        record->start = kMaxSingle;
                        record->state = 1;
                        break;
                    }
                // With every buffer made, the free record with the earliest start is used again.
                if (!record) {
                    for (auto& r : mFrames)
                        if (r->state.load() == 1 && (!record || r->start.load() < record->start.load()))
                            record = r.get();
                }
                if (!record) break;
                const int readResult = av_read_frame(video.format(), mPacket);
                bool eof = false;
                bool ok;
                if (readResult < 0) {
                    // The decoder still holds the last pictures: drain them
                    // before the end of the video is reported.
                    av_packet_unref(mPacket);
                    ok = video.ReadVideoFrame(nullptr, *record, eof);
                    if (!ok) {
                        mVideoEnd = true;
                        break;
                    }
                } else {
                    mVideoEnd = false;
                    if (mPacket->stream_index != video.videoStream()) {
                        av_packet_unref(mPacket);
                        continue;
                    }
                    ok = video.ReadVideoFrame(mPacket, *record, eof);
                }
                if (ok) {
                    record->state = 3;
                    const double start = record->start.load();
                    // A frame's own end time is provisional: the next frame, if it starts within
                    // 0.5 s, sets it. If the last frame was 1.00-1.03 and this one starts at 1.04,
                    // the last now ends at 1.04, so no position between them is without a frame.
                    if (start > mLastFrameStart && start < mLastFrameStart + 0.5) {
                        for (auto& r : mFrames)
                            if (r.get() != record && std::fabs(r->start.load() - mLastFrameStart) < 0.001)
                                r->end = start;
                    }
                    produced = record;
                    if (outFrame) *outFrame = record;
                    if (framesWanted > 0) --framesWanted;
                    writeLog("[%s] [%s] = (%f,%f,%f)", "MpegDecoderThread::decodeFrame", "Decode", start,
                             position.load(), t);
                    mLastFrameStart = start;
                    mLastFrameEnd = record->end.load();
                    // Only frames at or after the requested time are shown;
                    // while paused, also the one that holds it.
                    if (start >= t || (!playing && (start >= t - 0.1 || record->end.load() > t))) {
                        // The pixels must be complete before state 5 offers the record to the
                        // delivery thread. A frame that is not shown stays in state 3 until t has
                        // passed it.
                        video.ConvertPicture(*record);
                        record->state = 5;
                        exportFrames().wake();
                        sleepMs(1);
                    }
                } else {
                    record->state = 1;
                    if (eof) {
                        av_packet_unref(mPacket);
                        break;
                    }
                }
                av_packet_unref(mPacket);
            }
        }

        CFFMPEG& sound = *mSoundDecoder;
        if (audioWanted != 0 && sound.hasAudioDecoder()) {
            while (audioWanted != 0) {
                // Sound that began more than a second before t is freed whatever its state. A
                // plain store does, since the delivery thread is given the frame records only.
                for (auto& r : mAudio)
                    if (r->state.load() != 0 && t > r->start.load() + 1.0) r->state = 1;
                AudioRecord* record = nullptr;
                for (auto& r : mAudio) {
                    const int s = r->state.load();
                    if (s == 1 || s == 0) {
                        if (s == 0) r->start = kMaxSingle;
                        record = r.get();
                        break;
                    }
                }
                if (!record) break;
                mSoundEnd = false;
                bool got = false;
                for (int packets = 0;; ++packets) {
                    // 100 packets without sound count as the end of the sound, which keeps a long
                    // stretch of pictures from holding up the cycle. The next call clears the mark
                    // and reads on.
                    if (packets >= 100) {
                        mSoundEnd = true;
                        break;
                    }
                    if (av_read_frame(sound.format(), mPacket) < 0) {
                        av_packet_unref(mPacket);
                        mSoundEnd = true;
                        break;
                    }
                    bool stop = false;
                    if (mPacket->stream_index == sound.audioStream()) {
                        record->state = 3;
                        bool eof = false;
                        if (sound.ReadAudioFrame(mPacket, *record, record->data, eof)) {
                            const double start = record->start.load();
                            if (start > mLastSoundStart && start < mLastSoundStart + 0.5) {
                                for (auto& r : mAudio)
                                    if (r.get() != record &&
                                        std::fabs(r->start.load() - mLastSoundStart) < 0.001)
                                        r->end = start;
                            }
                            // If everything decoded so far was queued, the queue mark moves to the
                            // start of this record, just as the last record's end did above. This
                            // must come before mLastSoundEnd takes its new value.
                            if (std::fabs(mSoundQueuedUpTo - mLastSoundEnd) < 0.001) mSoundQueuedUpTo = start;
                            if (outAudio) *outAudio = record;
                            mLastSoundStart = start;
                            mLastSoundEnd = record->end.load();
                            record->state = 5;
                            if (audioWanted > 0) --audioWanted;
                            got = true;
                        } else {
                            record->state = 1;
                            stop = eof;
                        }
                    }
                    av_packet_unref(mPacket);
                    if (got || stop) break;
                }
                if (mSoundEnd || !got) break;
            }
        }

        if (mRebasePending) {
            if (produced) {
                // The records keep the file's times; the position, set by
                // the exports before the offset was known, moves onto them.
                const double base = produced->start.load();
                // With a first frame at 1.4 and a position set to 2.0, the position becomes 3.4. A
                // search under way still uses the old value; doThread notices the move and
                // searches again. Without a frame the offset stays pending for a later call.
                mBaseOffset = base;
                position = position.load() + base;
                mRebasePending = false;
                exportFrames().wake();
            } else {
                mBaseOffset = 0;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Makes the frame records cover the position. It returns 2 when one holds it or it lies at the end
// of the clip, 1 when no frame came even after a seek, and 0 when frames came but none holds it
// yet.
int MpegDecoderThread::doFindVideoPosition() {
    const double p = position.load();
    writeLog("[%s] [%s] = %f", "MpegDecoderThread::doFindVideoPosition", "find", p);
    CFFMPEG& video = *mFrameDecoder;
    if (video.durationKnown() && std::max(0.0, p - mBaseOffset.load()) > video.ClipDuration() - 0.001)
        return 2;
    auto anyHolds = [&] {
        for (auto& r : mFrames)
            if (holds(*r, p)) return true;
        return false;
    };
    if (anyHolds()) return 2;
    FrameRecord* f = nullptr;
    decodeFrame(1, 0, &f, nullptr, p);
    // A frame that starts at most 10 s before the position is near enough to decode forward from;
    // anything else needs a seek.
    if (!(f && f->start.load() >= p - 10 && f->start.load() <= p)) {
        int flags = (!f || f->start.load() > p) ? 9 : 8;
        if (mFindVideo.load() >= 10) flags = 2;
        // Aims 6 s early, at 14 for position 20 and never below 0, and leaves the rest to decoding
        // forward.
        video.SeekSeconds(std::max(0.0, p - 6), flags);
        video.ClearTiming();
        // With -1 as the last start, the first frame after the seek, at zero or later, cannot pass
        // for the follower of a frame from before it and change that one's end.
        mLastFrameStart = mLastFrameEnd = -1;
        mLastDelivered = -1;
        exportFrames().wake();
        for (auto& r : mFrames)
            freeFrame(*r);
        f = nullptr;
        decodeFrame(1, 0, &f, nullptr, p);
        if (!f) return 1;
    }
    // Decodes forward until a frame reaches the position, at most 10000 frames; the ones passed
    // over are freed by decodeFrame on the way.
    if (f->start.load() >= p - 10 && p + 0.001 > f->end.load()) {
        for (int i = 0; i < 10000; ++i) {
            FrameRecord* next = nullptr;
            decodeFrame(1, 0, &next, nullptr, p);
            if (!next) return 0;
            if (next->end.load() >= p + 0.001) break;
        }
    }
    return anyHolds() ? 2 : 0;
}

// The same search for sound, with the same results, on the sound decoder's own file. The end of
// the clip is still taken from the picture decoder's duration.
int MpegDecoderThread::doFindAudioPosition() {
    const double p = position.load();
    writeLog("[%s] [%s] = %f", "MpegDecoderThread::doFindAudioPosition", "find", p);
    CFFMPEG& sound = *mSoundDecoder;
    if (mFrameDecoder->durationKnown() &&
        std::max(0.0, p - mBaseOffset.load()) > mFrameDecoder->ClipDuration() - 0.001)
        return 2;
    auto anyHolds = [&] {
        for (auto& r : mAudio)
            if (holds(*r, p)) return true;
        return false;
    };
    if (anyHolds()) return 2;
    AudioRecord* a = nullptr;
    decodeFrame(0, 1, nullptr, &a, p);
    if (!(a && a->start.load() >= p - 10 && a->start.load() <= p)) {
        int flags = (!a || a->start.load() > p) ? 9 : 8;
        if (mFindAudio.load() >= 10) flags = 4;
        sound.SeekSeconds(std::max(0.0, p - 6), flags);
        mFrameDecoder->ClearTiming();
        // Sound queued for the old place would be heard before the new one, so the device queue is
        // emptied and the marks of what was queued and decoded last start afresh.
        if (mDevice) SDL_ClearQueuedAudio(mDevice);
        mSoundQueuedUpTo = 0;
        mLastSoundStart = mLastSoundEnd = -1;
        for (auto& r : mAudio)
            if (r->state.load() > 1) r->state = 1;
        a = nullptr;
        decodeFrame(0, 1, nullptr, &a, p);
        if (!a) return 1;
    }
    if (a->start.load() >= p - 10 && p + 0.001 > a->end.load()) {
        for (int i = 0; i < 10000; ++i) {
            AudioRecord* next = nullptr;
            decodeFrame(0, 1, nullptr, &next, p);
            if (!next) return 0;
            if (next->end.load() >= p + 0.001) break;
        }
    }
    return anyHolds() ? 2 : 0;
}

} // namespace Clipdeck
