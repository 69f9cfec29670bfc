/*
 * Captures sound on SDL's callback and encodes it on a writer thread, so that slow encoding does
 * not hold up the capture. The callback appends samples to mPending, and writerLoop takes the
 * whole batch and passes it to the encoder; mLock guards mPending, mEnding and mError, while the
 * frame counters are atomic. Start readies the device, the encoder and the writer before capture
 * begins. Stop closes the device, joins the writer and only then finishes the file, so the last
 * batch still reaches the encoder.
 */
#include "AudioRecorder.h"

#include "MediabridgeLoader.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Audio {

// ---- the encoder ------------------------------------------------------------------------------
// The work is done in libMediabridge.so, loaded on the first Open.

TAudioFileEncoder::TAudioFileEncoder() = default;
TAudioFileEncoder::~TAudioFileEncoder() = default;

void TAudioFileEncoder::TImplDelete::operator()(IMediaAudioFileEncoder* Impl) const {
    DeleteMediabridgeObject(Impl);
}

TAudioFileEncoder::TOpenResult TAudioFileEncoder::Open(const QString& FileName, TAudioCodec Codec, int Rate,
                                                       int Channels, int64_t BitRate, QString* Error) {
    S.reset();
    mFramesWritten = 0;
    S.reset(NewMediabridgeAudioFileEncoder());
    if (!S) {
        if (Error) *Error = QStringLiteral("no media library");
        return orNoCodec;
    }
    // The library takes the codec as a number: Wav 0, Mp3 1, Flac 2.
    const int codec = Codec == TAudioCodec::Wav ? 0 : Codec == TAudioCodec::Mp3 ? 1 : 2;
    const int opened = S->Open(FileName, codec, Rate, Channels, BitRate, Error);
    if (opened == 0) return orOk;
    S.reset();
    // 2 means the file cannot be written; other nonzero results are reported as a missing codec.
    // With S dropped, Write and Finish answer false.
    return opened == 2 ? orCannotWrite : orNoCodec;
}

bool TAudioFileEncoder::Write(const int16_t* Samples, int Frames) {
    if (!S) return false;
    const bool ok = S->Write(Samples, Frames);
    mFramesWritten = S->FramesWritten();
    return ok;
}

bool TAudioFileEncoder::Finish() {
    if (!S) return false;
    const bool ok = S->Finish();
    // Read before S is dropped, so FramesWritten still answers after Finish.
    mFramesWritten = S->FramesWritten();
    S.reset();
    return ok;
}

// ---- the recorder ------------------------------------------------------------------------------

TAudioRecorder::TAudioRecorder() = default;

TAudioRecorder::~TAudioRecorder() {
    Stop();
}

TAudioRecorder::TStartResult TAudioRecorder::Start(const TRecordSettings& Settings,
                                                   const std::atomic<int>* PauseFlag, QString* Error) {
    // Ends a running recording first; assigning to mWriter while its thread is still joinable
    // would terminate the program.
    Stop();
    mRate = Settings.Rate;
    // Turns 0 into 1 and 6 into 2. The callback divides by mChannels, so it must not be 0.
    mChannels = std::clamp(Settings.Channels, 1, 2);
    mPauseFlag = PauseFlag;
    mCapturedFrames = 0;
    mRecordedFrames = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mPending.clear();
        mEnding = false;
        mError.clear();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (Error) *Error = QString::fromUtf8(SDL_GetError());
        return srNoDevice;
    }
    // Notes that one SDL_QuitSubSystem is owed. SDL counts these starts, so giving this one back
    // does not stop audio started elsewhere.
    mSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = mRate;
    want.format = AUDIO_S16SYS;
    want.channels = uint8_t(mChannels);
    want.samples = 1024;
    want.callback = &TAudioRecorder::captured;
    want.userdata = this;
    // Not read afterwards: the last argument of the open call allows no changes, so samples arrive
    // as want describes them.
    SDL_AudioSpec have{};
    // The device is opened paused: nothing is captured before the file is ready.
    mDevice = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (mDevice == 0) {
        if (Error) *Error = QString::fromUtf8(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        return srNoDevice;
    }
    mEncoder = std::make_unique<TAudioFileEncoder>();
    const auto opened =
        mEncoder->Open(Settings.FileName, Settings.Codec, mRate, mChannels, Settings.BitRate, Error);
    if (opened != TAudioFileEncoder::orOk) {
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        mEncoder.reset();
        return opened == TAudioFileEncoder::orCannotWrite ? srCannotWrite : srNoCodec;
    }
    mWriter = std::thread([this] { writerLoop(); });
    SDL_PauseAudioDevice(mDevice, 0);
    return srOk;
}

void TAudioRecorder::captured(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<TAudioRecorder*>(user);
    // Example in stereo: 4096 bytes are 2048 samples, or 1024 frames.
    const int frames = len / int(sizeof(int16_t)) / self->mChannels;
    // Counted before the pause check, so CapturedMs runs on during a pause while RecordedMs stands
    // still.
    self->mCapturedFrames += frames;
    if (self->mPauseFlag && self->mPauseFlag->load() != 0) return;
    {
        std::lock_guard<std::mutex> guard(self->mLock);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        self->mPending.insert(self->mPending.end(), samples,
                              samples + size_t(frames) * size_t(self->mChannels));
    }
    self->mRecordedFrames += frames;
    self->mWake.notify_one();
}

void TAudioRecorder::writerLoop() {
    std::vector<int16_t> batch;
    bool failed = false;
    while (true) {
        bool ending = false;
        {
            std::unique_lock<std::mutex> guard(mLock);
            mWake.wait(guard, [this] { return mEnding || !mPending.empty(); });
            // The swap keeps the lock short and gives the callback an empty vector, whose memory
            // is reused.
            batch.swap(mPending);
            // Read under the same lock as the swap: Stop sets mEnding after closing the device, so
            // this batch is the last.
            ending = mEnding;
        }
        // After a failure the loop goes on emptying mPending, which would otherwise grow until
        // Stop.
        if (!batch.empty() && !failed &&
            !mEncoder->Write(batch.data(), int(batch.size() / size_t(mChannels)))) {
            failed = true;
            std::lock_guard<std::mutex> guard(mLock);
            mError = QStringLiteral("the encoder failed");
        }
        batch.clear();
        if (ending) break;
    }
}

void TAudioRecorder::Stop() {
    if (mDevice != 0) {
        // Closing waits for a running callback; none comes after it.
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
    }
    if (mWriter.joinable()) {
        {
            // Set under the lock so the writer cannot miss it between checking its condition and
            // going to sleep.
            std::lock_guard<std::mutex> guard(mLock);
            mEnding = true;
        }
        mWake.notify_one();
        mWriter.join();
    }
    if (mEncoder) {
        if (!mEncoder->Finish()) {
            std::lock_guard<std::mutex> guard(mLock);
            // An earlier encoder failure is kept, as it is the first cause.
            if (mError.isEmpty()) mError = QStringLiteral("the file could not be completed");
        }
        mEncoder.reset();
    }
    if (mSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
    }
}

int64_t TAudioRecorder::RecordedMs() const {
    // Example: 66150 frames at 44100 Hz give 1500 ms. The lower bound of 1 avoids dividing by
    // zero.
    return mRecordedFrames.load() * 1000 / std::max(1, mRate);
}

int64_t TAudioRecorder::CapturedMs() const {
    return mCapturedFrames.load() * 1000 / std::max(1, mRate);
}

QString TAudioRecorder::Error() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mError;
}

} // namespace Audio
