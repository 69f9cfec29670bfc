// Sound of a playing clip: one SDL audio device per playing clip, fed by
// queueing mixed sound records on the clip's playback thread.
#include "ClipSound.h"

#include "MpegDecoderThread.h"

#include "Log.h"
#include "QuietAlsa.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/samplefmt.h>
}

namespace Clipdeck {

namespace {
// Several playback threads open and close devices at once: the reference
// count of SDL's audio subsystem is kept under one lock.
std::mutex gSdlMutex;
int gSdlReferences = 0;
} // namespace

// When no real sound driver starts, SDL's dummy driver takes its place so
// that playback timing still works.
bool acquireSdl() {
    std::lock_guard lock(gSdlMutex);
    if (gSdlReferences == 0) {
        wcsound::QuietAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            const int r = SDL_InitSubSystem(SDL_INIT_AUDIO);
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (r != 0) return false;
        }
    }
    ++gSdlReferences;
    return true;
}

void releaseSdl() {
    std::lock_guard lock(gSdlMutex);
    if (gSdlReferences <= 0) return;
    if (--gSdlReferences == 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO); // leaves other SDL users of the process alone
}

int sdlReferences() {
    std::lock_guard lock(gSdlMutex);
    return gSdlReferences;
}

namespace {

// Opens the default output; when that fails and no other clip holds a
// device, the audio subsystem is restarted on the dummy driver and tried again.
SDL_AudioDeviceID openDevice(const SDL_AudioSpec& desired, SDL_AudioSpec& obtained) {
    std::lock_guard lock(gSdlMutex);
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (device == 0 && gSdlReferences == 1) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const int r = SDL_InitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (r == 0)
            device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
        else
            SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

AVSampleFormat toFfmpegFormat(SDL_AudioFormat format) {
    switch (format) {
    case AUDIO_U8:
        return AV_SAMPLE_FMT_U8;
    case AUDIO_S16LSB:
        return AV_SAMPLE_FMT_S16;
    case AUDIO_S32LSB:
        return AV_SAMPLE_FMT_S32;
    case AUDIO_F32LSB:
        return AV_SAMPLE_FMT_FLT;
    default:
        return AV_SAMPLE_FMT_S32;
    }
}
} // namespace

void MpegDecoderThread::openAudioDevice() {
    CFFMPEG& sound = *mSoundDecoder;
    AVCodecContext* audio = sound.audioContext();
    if (!audio) return;
    if (!acquireSdl()) {
        writeLog("[%s]%s%s", "MpegDecoderThread::beforeStartThread", "Failed to open audio:", SDL_GetError());
        return;
    }
    mSdlReferenced = true;
    SDL_AudioSpec desired{};
    desired.format = AUDIO_S32LSB;
    int channels = audio->ch_layout.nb_channels;
    desired.samples =
        uint16_t(audio->frame_size > 0 && audio->frame_size <= 65535 ? audio->frame_size : 1024);
    bool resample = audio->sample_fmt != AV_SAMPLE_FMT_S32;
    if (channels > 2) {
        channels = 2;
        resample = true;
    }
    desired.channels = uint8_t(std::max(1, channels));
    desired.freq = int(audio->sample_rate * speed.load());
    mObtained = SDL_AudioSpec{};
    mDevice = openDevice(desired, mObtained);
    if (mDevice == 0) {
        writeLog("[%s]%s%s", "MpegDecoderThread::beforeStartThread", "Failed to open audio:", SDL_GetError());
        // Without a device the sound is still decoded in the device's
        // would-be format, so that timing and searches behave alike.
        mObtained = desired;
    }
    writeLog("[%s] [%s] = (%f,%f)", "MpegDecoderThread::beforeStartThread", "Audio Freq",
             double(desired.freq), double(mObtained.freq));
    const AVSampleFormat format = toFfmpegFormat(mObtained.format);
    sound.outChannels = mObtained.channels;
    // The device may have accepted another channel count or format than the
    // decoder gives: then the resampler converts.
    if (mObtained.channels != audio->ch_layout.nb_channels || format != audio->sample_fmt ||
        mObtained.freq != desired.freq)
        resample = true;
    sound.resample = resample;
    if (resample) {
        sound.outSampleFormat = format;
        sound.outSampleRate = int(mObtained.freq / speed.load());
        sound.InitResampler();
    }
}

void MpegDecoderThread::queueAudio() {
    if (!mSoundSwitch.load() || !mSoundDecoder->hasAudioDecoder()) return;
    const int sdlVolume = int(volume.load() * 128);
    // Every decoded record that follows on is queued at once: the playback
    // thread rests between frames, and the device must not run dry meanwhile.
    for (bool queued = true; queued;) {
        queued = false;
        const double t = std::max(position.load(), mSoundQueuedUpTo);
        for (auto& r : mAudio) {
            AudioRecord& record = *r;
            if (record.state.load() == 0 || record.data.empty()) continue;
            if (!(record.start.load() <= t && t < record.end.load())) continue;
            record.state = 4;
            mMix.assign(record.data.size(), 0);
            SDL_MixAudioFormat(mMix.data(), record.data.data(),
                               mObtained.format ? mObtained.format : AUDIO_S32LSB,
                               uint32_t(record.data.size()), sdlVolume);
            if (mDevice) SDL_QueueAudio(mDevice, mMix.data(), uint32_t(mMix.size()));
            record.state = 5;
            mSoundQueuedUpTo = record.end.load() + 0.00001;
            queued = true;
            break;
        }
    }
}

void MpegDecoderThread::applyPlayingState() {
    if (!mSoundSwitch.load() || !mSoundDecoder->hasAudioDecoder() || mSoundSwitchCount.load() <= 0) return;
    // Only a playing clip holds its device open: the device's thread wakes
    // for every buffer, silence included.
    if (mPlaying.load())
        reopenDevice();
    else
        releaseDevice();
    if (mDevice) SDL_PauseAudioDevice(mDevice, mPlaying.load() ? 0 : 1);
    mSoundDecoder->ClearTiming();
    if (mDevice) SDL_ClearQueuedAudio(mDevice);
    mSoundQueuedUpTo = 0;
    mLastSoundStart = mLastSoundEnd = -1;
    --mSoundSwitchCount;
}

void MpegDecoderThread::releaseDevice() {
    if (!mDevice) return;
    std::lock_guard lock(gSdlMutex);
    SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
}

void MpegDecoderThread::reopenDevice() {
    if (mDevice || !mDeviceKnown) return;
    // The format the decoder was set up for, exactly (SDL converts if the
    // device now wants another); without a device the clip plays silent.
    std::lock_guard lock(gSdlMutex);
    SDL_AudioSpec obtained{};
    SDL_AudioSpec wanted = mObtained;
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

void MpegDecoderThread::closeAudioDevice() {
    releaseDevice();
    mDeviceKnown = false;
    // The reference is released for every set-up that took one, also when
    // the device itself failed to open.
    if (mSdlReferenced) {
        mSdlReferenced = false;
        releaseSdl();
    }
    // SDL keeps data per thread (its error text among it) that only the
    // thread itself can free; a playback thread ends after this.
    SDL_TLSCleanup();
}

} // namespace Clipdeck
