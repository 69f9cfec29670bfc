#pragma once
// MpegDecoderThread: the player of one clip. Its playback thread (through
// Utils::CThread) decodes a few frames and sound records ahead of the clip's
// position, queues sound on the clip's SDL device and runs the frame-delivery
// thread. The exports control it under the graph lock; the threads share its
// flags and positions through atomics only.

#include "FFMPEG.h"
#include "FrameSink.h"
#include "MpegExportFrames.h"
#include "Thread.h"

#include <SDL2/SDL_audio.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

extern "C" struct AVPacket;

namespace Clipdeck {

class MpegDecoderThread {
public:
    MpegDecoderThread(FrameReadyCallback callback, uint32_t k1, uint32_t k2, int32_t slot);
    ~MpegDecoderThread();

    void init(const std::u16string& file, double startTime, double volume, double speed);
    void play(double time, double volume, int32_t sound);
    void pauseDecoder(double time, double newSpeed);
    void stopAt(float time);
    void setPosition(double clipTime);
    void setStartTime(float start) { m_start_time = start; }

    // Thread body (Utils::CThread).
    bool beforeStartThread();
    bool doThread();
    void afterThread();

    bool decodeFrame(int framesWanted, int audioWanted, FrameRecord** outFrame, AudioRecord** outAudio,
                     double t);
    int doFindVideoPosition();
    int doFindAudioPosition();

    // Sound (clip sound unit).
    void openAudioDevice();
    void queueAudio();
    void applyPlayingState();
    void closeAudioDevice();
    // The device goes while the clip is paused and comes back, in the same
    // format, when it plays with sound.
    void releaseDevice();
    void reopenDevice();

    // Ends a rest of the playback thread: a command changed what it has to do.
    void wake();

    double clipTime(double t) const { return (t - m_start_time.load()) * speed.load() + m_start_time.load(); }
    bool ready() const { return mReady.load() != 0; }
    int bytesPerPixel() const { return (mK2 & 0x03000000u) ? 4 : 3; }
    double currentPosition() const { return position.load(); }

    CFFMPEG& frameDecoder() { return *mFrameDecoder; }
    // A decoder of the same file for frame-at-time decodes while the
    // playback thread owns the frame decoder.
    CFFMPEG& syncDecoder();
    MpegExportFrames& exportFrames() { return mExportThread->object(); }
    // The caller's callback as the delivery thread reaches it; closed when
    // the clip is destroyed.
    FrameSink& frameSink() { return *mSink; }

    // Written by init under the graph lock; the playback thread reads it at
    // its start, which may outlast the exports' wait for it.
    std::u16string fileName;
    std::u16string fileNameCopy() const {
        std::lock_guard lock(mFileNameMutex);
        return fileName;
    }
    std::atomic<double> m_start_time{0};
    std::atomic<double> speed{1.0};
    std::atomic<double> volume{0.0};
    std::atomic<float> endTime{0.0f};
    std::atomic<double> position{0};

    // Duration and display size of the clip, remembered whenever the frame
    // decoder opens, so that the exports never read a decoder that the
    // playback thread may be closing (0 until known).
    void rememberStreamInfo(const CFFMPEG& decoder);
    std::atomic<double> knownDuration{0};
    std::atomic<int32_t> knownWidth{0}, knownHeight{0};

private:
    // The playing clock: the time given to the last play and the tick at
    // which it started counting (it waits for the first frame to be shown).
    // Written by the exports and the playback thread alike.
    struct Clock {
        double startTime = kMaxSingle;
        uint32_t tick = 0;
        bool waiting = false; // not counting yet: the first frame is not shown
    };
    Clock clock() const;
    double clockPosition() const;
    // Starts the waiting clock once the frame at the position was handed to
    // the caller, or after a bounded wait when it is not coming.
    void startClockWhenShown();
    // Rests the playback thread for up to `seconds` (negative: no bound), or
    // until woken.
    void rest(double seconds);
    double secondsUntilDue() const;

    mutable std::mutex mFileNameMutex;

    uint32_t mK1, mK2;
    int32_t mSlot;
    std::atomic<int32_t> mFindVideo{0}, mFindAudio{1};
    FrameRecords mFrames;
    AudioRecords mAudio;
    std::unique_ptr<CFFMPEG> mFrameDecoder;
    std::unique_ptr<CFFMPEG> mSoundDecoder;
    std::unique_ptr<CFFMPEG> mSyncDecoder;
    std::shared_ptr<FrameSink> mSink;
    std::shared_ptr<Utils::CThread<MpegExportFrames>> mExportThread;
    std::vector<uint8_t> mMix;
    std::vector<uint8_t> mAudioBuffer;
    SDL_AudioDeviceID mDevice = 0;
    bool mSdlReferenced = false;
    bool mDeviceKnown = false; // a device opened once: mObtained is its format
    SDL_AudioSpec mObtained{};
    bool mVideoEnd = false, mSoundEnd = false;
    std::atomic<double> mLastDelivered{-1};
    double mLastFrameStart = -1, mLastFrameEnd = -1;
    double mLastSoundStart = -1, mLastSoundEnd = -1;
    double mSoundQueuedUpTo = 0;
    std::atomic<int32_t> mPlaying{0}, mSoundSwitchCount{0}, mRestart{0}, mSoundSwitch{0}, mReady{0};
    bool mRebasePending = true;
    std::atomic<double> mBaseOffset{0};
    mutable std::mutex mClockMutex;
    Clock mClock;
    std::atomic<int32_t> mRefillAfterPause{1};
    std::mutex mWakeMutex;
    std::condition_variable mWakeSignal;
    bool mWoken = false;
    AVPacket* mPacket = nullptr;
};

using Player = Utils::CThread<MpegDecoderThread>;

} // namespace Clipdeck
