/*
 * Mixes the playing streams into the buffer of one SDL device and reports the syncs that come due.
 * SDL calls mix, which pulls decoded samples from each playing stream through refill, adds them up
 * and collects due syncs; queueFired then hands these to deliver by way of TThread::Queue. The
 * Channel functions change the same stream table under gLock, so a change takes effect between two
 * buffers. Positions are kept in device frames, and decoders are set to the device's rate and
 * channels, so Init must have succeeded before StreamCreateFile.
 */
#include "AudioOutput.h"

#include "AudioDecoder.h"
#include "Threads.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Audio {

namespace {

struct TSync {
    uint32_t id = 0;
    TSyncType type = SyncEnd;
    int64_t frame = 0; // device frames from the file's start (position syncs)
    // Keeps a position sync from firing twice; a seek back or a restart clears it. SyncEnd syncs
    // are fired without looking at it.
    bool fired = false;
    TSyncProc proc;
};

struct TStream {
    QString fileName;
    TAudioDecoder decoder;
    std::vector<float> pending; // decoded, not yet mixed (device layout)
    // Counts samples, not frames. Once it reaches pending.size() the buffer is used up and mix
    // calls refill.
    size_t pendingPos = 0;
    int64_t posFrames = 0; // device frames of the file mixed so far
    // The last buffer mixed: it sounds from mixedAt on, so the position moves
    // through it with the clock instead of jumping a buffer at a time.
    int64_t mixedFrames = 0;
    std::chrono::steady_clock::time_point mixedAt;
    // Negative when nothing is to be skipped; refill sets it back to -1 at the first buffer that
    // reaches the target.
    int64_t seekTargetUs = -1; // samples before it are skipped after a seek
    int64_t lengthMs = 0;
    float volume = 1.0f;
    bool playing = false;
    bool ended = false;
    std::vector<TSync> syncs;
};

// The table and the device. The mixer callback takes the lock for one
// buffer; everything else takes it for one call.
std::mutex gLock;
std::map<uint32_t, std::unique_ptr<TStream>> gStreams;
int gHolds = 0;
SDL_AudioDeviceID gDevice = 0;
SDL_AudioSpec gSpec{};
uint32_t gNextHandle = 1;
uint32_t gNextSync = 1;
int gError = 0;

// Holds numbers instead of pointers, because the stream or the sync may be gone by the time
// deliver looks them up.
struct TFired {
    uint32_t stream;
    uint32_t sync;
};

// Copies the callback under the lock but calls it after the lock is released: gLock is not
// recursive, so a callback that used ChannelPlay or ChannelGetPosition would otherwise deadlock.
// If the sync was removed meanwhile, proc stays empty and nothing is called.
void deliver(uint32_t stream, uint32_t sync) {
    TSyncProc proc;
    {
        std::lock_guard lock(gLock);
        auto it = gStreams.find(stream);
        if (it == gStreams.end()) return; // freed (or reopened) since it was queued
        for (const TSync& s : it->second->syncs)
            if (s.id == sync) proc = s.proc;
    }
    if (proc) proc(stream, sync);
}

void queueFired(const std::vector<TFired>& fired) {
    for (const TFired& f : fired)
        TThread::Queue([f] { deliver(f.stream, f.sync); });
}

// Decodes the next buffer of s into pending; false at the stream's end.
bool refill(TStream& s) {
    s.pending.clear();
    s.pendingPos = 0;
    while (s.decoder.Decode()) {
        const int channels = s.decoder.OutChannels();
        const auto* data = reinterpret_cast<const float*>(s.decoder.Data());
        int frames = s.decoder.Frames();
        int skip = 0;
        if (s.seekTargetUs >= 0) {
            const int64_t late = s.seekTargetUs - s.decoder.TimeUs();
            // Example at 44100 Hz: with the target at 1000000 us and a buffer starting at 980000
            // us, late is 20000, so skip is 20000 * 44100 / 1000000 = 882 frames.
            if (late > 0) skip = int(std::min<int64_t>(frames, late * s.decoder.OutRate() / 1000000));
            // The whole buffer lies before the target, so it is dropped and the target stays set
            // for the next one.
            if (skip >= frames) continue;
            s.seekTargetUs = -1;
        }
        s.pending.assign(data + size_t(skip) * channels, data + size_t(frames) * channels);
        return true;
    }
    return false;
}

// Needs gLock held, so it only collects the syncs and calls nothing. Setting ended makes the next
// ChannelPlay start from the beginning.
void endStream(uint32_t handle, TStream& s, std::vector<TFired>& fired) {
    s.playing = false;
    s.ended = true;
    for (const TSync& sync : s.syncs)
        if (sync.type == SyncEnd) fired.push_back({handle, sync.id});
}

void SDLCALL mix(void*, Uint8* stream, int len) {
    std::vector<TFired> fired;
    {
        std::lock_guard lock(gLock);
        auto* out = reinterpret_cast<float*>(stream);
        const int channels = gSpec.channels > 0 ? gSpec.channels : 2;
        const int samples = len / int(sizeof(float));
        // Streams are added to what is already in the buffer, so it must start as zeros; this is
        // also the silence heard when nothing plays.
        std::fill(out, out + samples, 0.0f);
        const int frames = samples / channels;
        for (auto& [handle, sp] : gStreams) {
            TStream& s = *sp;
            if (!s.playing) continue;
            // A span's end stops the stream there, to the sample.
            int64_t stopAt = INT64_MAX;
            for (const TSync& sync : s.syncs)
                if (sync.type == SyncPosEnd && !sync.fired) stopAt = std::min(stopAt, sync.frame);
            // Example: at posFrames 44000 with a span end at frame 44100 and a 4096-frame buffer,
            // wanted is 100 and the rest of the buffer gets nothing from this stream.
            const int wanted = int(std::clamp<int64_t>(stopAt - s.posFrames, 0, frames));
            int done = 0;
            while (done < wanted) {
                // Decoding happens here, inside the callback and under gLock. If the file ends
                // midway, done keeps the frames mixed so far and they still count below.
                if (s.pendingPos >= s.pending.size() && !refill(s)) {
                    endStream(handle, s, fired);
                    break;
                }
                const size_t available = (s.pending.size() - s.pendingPos) / size_t(channels);
                const int n = int(std::min<size_t>(available, size_t(wanted - done)));
                const float v = s.volume;
                const float* src = s.pending.data() + s.pendingPos;
                float* dst = out + size_t(done) * channels;
                for (int i = 0; i < n * channels; ++i)
                    dst[i] += src[i] * v;
                s.pendingPos += size_t(n) * channels;
                done += n;
            }
            s.posFrames += done;
            s.mixedFrames = done;
            s.mixedAt = std::chrono::steady_clock::now();
            // Checked once per buffer, after posFrames has moved on, so a SyncPos inside the
            // buffer is queued before its sample has sounded.
            for (TSync& sync : s.syncs)
                if (sync.type != SyncEnd && !sync.fired && s.posFrames >= sync.frame) {
                    sync.fired = true;
                    fired.push_back({handle, sync.id});
                    // Leaves ended false: a later ChannelPlay goes on from this point instead of
                    // rewinding, and the fired sync no longer limits stopAt.
                    if (sync.type == SyncPosEnd) s.playing = false;
                }
        }
        // Sums can leave the range: two streams at 0.8 and 0.7 give 1.5, which is cut to 1.0.
        for (int i = 0; i < samples; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
    queueFired(fired);
}

// An empty variable counts as no choice.
bool driverChosen() {
    const char* env = std::getenv("SDL_AUDIODRIVER");
    return env && *env;
}

// The hint is forced for this one start and then reset, so that a later startDevice tries the
// normal drivers again.
bool initDummy() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const int r = SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return r == 0;
}

SDL_AudioDeviceID openDevice() {
    SDL_AudioSpec desired{};
    desired.freq = 44100;
    desired.format = AUDIO_F32SYS;
    desired.channels = 2;
    // Large buffers wake the mixer seldom; the position follows the clock within them.
    desired.samples = 4096;
    desired.callback = mix;
    gSpec = SDL_AudioSpec{};
    // The device may pick another rate or channel count, so the rest of the code must read gSpec
    // and not desired. A format change is not allowed, so SDL converts if needed and mix can rely
    // on floats.
    return SDL_OpenAudioDevice(nullptr, 0, &desired, &gSpec,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
}

// Starts SDL's audio and the device; with the driver left to us, a failure
// on the real output falls back to the dummy driver.
bool startDevice() {
    const bool chosen = driverChosen();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (chosen || !initDummy()) return false;
    }
    SDL_AudioDeviceID device = openDevice();
    if (device == 0 && !chosen) {
        // SDL counts starts of a subsystem, so the real driver has to be shut down first;
        // otherwise the dummy hint would have no effect.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (initDummy()) device = openDevice();
    }
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gDevice = device;
    // SDL opens devices paused. Init holds gLock here, so the first mix waits until Init has
    // finished.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// Call with gLock held, and use the pointer only while it is held, since StreamFree can destroy
// the stream afterwards. A successful lookup also resets gError to 0.
TStream* find(uint32_t handle) {
    auto it = gStreams.find(handle);
    if (it == gStreams.end()) {
        gError = 3;
        return nullptr;
    }
    gError = 0;
    return it->second.get();
}

// Rounds down: 1500 ms at 44100 Hz gives 66150 frames.
int64_t framesOf(int64_t ms) {
    return ms * gSpec.freq / 1000;
}

} // namespace

bool Init() {
    std::lock_guard lock(gLock);
    if (gHolds == 0 && !startDevice()) {
        gError = 1;
        return false;
    }
    ++gHolds;
    gError = 0;
    return true;
}

bool Free() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(gLock);
        if (gHolds <= 0) return false;
        if (--gHolds > 0) return true;
        // Clearing gDevice under the lock makes ChannelPlay and StreamCreateFile refuse from now
        // on, before the device is really closed. The streams stay in the table with their
        // positions, but have to be played again after a new Init.
        device = gDevice;
        gDevice = 0;
        for (auto& [handle, s] : gStreams)
            s->playing = false;
    }
    // Closing waits for the mixer, which takes the lock: closed outside it.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

int Holds() {
    std::lock_guard lock(gLock);
    return gHolds;
}

int DeviceRate() {
    std::lock_guard lock(gLock);
    // gSpec keeps its values after the device closes, so gDevice decides whether they count.
    return gDevice ? gSpec.freq : 0;
}

int DeviceChannels() {
    std::lock_guard lock(gLock);
    return gDevice ? gSpec.channels : 0;
}

uint32_t StreamCreateFile(const QString& fileName) {
    int rate, channels;
    {
        std::lock_guard lock(gLock);
        if (!gDevice) {
            gError = 1;
            return 0;
        }
        rate = gSpec.freq;
        channels = gSpec.channels;
    }
    // Opened outside the lock: probing a file takes a while, the mixer must not wait.
    auto s = std::make_unique<TStream>();
    if (!s->decoder.Open(fileName)) {
        std::lock_guard lock(gLock);
        gError = 2;
        return 0;
    }
    s->fileName = fileName;
    // With the device's own layout and rate, mix can add samples one to one without converting.
    s->decoder.SetOutput(channels, rate, TAudioSampleFormat::Float);
    s->lengthMs = std::llround(double(s->decoder.DurationUs()) / 1000.0);
    std::lock_guard lock(gLock);
    const uint32_t handle = gNextHandle++;
    // Skips 0 when the counter wraps, since 0 is the answer for failure.
    if (gNextHandle == 0) gNextHandle = 1;
    gStreams[handle] = std::move(s);
    gError = 0;
    return handle;
}

bool StreamFree(uint32_t stream) {
    // Declared before the lock, so it is destroyed after the lock is released and the mixer need
    // not wait while the decoder is torn down.
    std::unique_ptr<TStream> gone;
    std::lock_guard lock(gLock);
    auto it = gStreams.find(stream);
    if (it == gStreams.end()) {
        gError = 3;
        return false;
    }
    gone = std::move(it->second);
    gStreams.erase(it);
    return true;
}

bool ChannelPlay(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s || !gDevice) return false;
    if (s->ended) {
        // Played to its end: starts again from the beginning.
        s->decoder.Seek(0, false);
        s->pending.clear();
        s->pendingPos = 0;
        s->posFrames = 0;
        s->mixedFrames = 0;
        s->ended = false;
        // Arms the syncs again, so that position syncs and span ends also work on the repeated
        // run.
        for (TSync& sync : s->syncs)
            sync.fired = false;
    }
    s->playing = true;
    return true;
}

bool ChannelPause(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    // A known stream that is not playing gives false too, but with error code 0.
    if (!s || !s->playing) return false;
    s->playing = false;
    s->mixedFrames = 0; // paused where the mixer stopped
    return true;
}

bool ChannelStop(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s) return false;
    // Keeps the position, and unlike ChannelPause answers true for a stream that was not playing.
    s->playing = false;
    return true;
}

bool ChannelIsPlaying(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    return s && s->playing;
}

uint32_t ChannelSetSync(uint32_t stream, TSyncType type, int64_t ms, TSyncProc proc) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s) return 0;
    TSync sync;
    sync.id = gNextSync++;
    if (gNextSync == 0) gNextSync = 1;
    sync.type = type;
    sync.frame = framesOf(std::max<int64_t>(0, ms));
    // A time already reached counts as fired, so it does not go off at once. Example: at frame
    // 44100 a sync at 500 ms (frame 22050) stays quiet until a seek before it.
    sync.fired = type != SyncEnd && s->posFrames >= sync.frame;
    sync.proc = std::move(proc);
    s->syncs.push_back(std::move(sync));
    return s->syncs.back().id;
}

bool ChannelRemoveSync(uint32_t stream, uint32_t sync) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s) return false;
    const auto before = s->syncs.size();
    std::erase_if(s->syncs, [sync](const TSync& x) { return x.id == sync; });
    return s->syncs.size() != before;
}

int64_t ChannelGetPosition(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s || gSpec.freq <= 0) return -1;
    int64_t frames = s->posFrames;
    if (s->playing && s->mixedFrames > 0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - s->mixedAt).count();
        // posFrames runs ahead to the end of the mixed buffer, so the part not yet heard is taken
        // off. Example at 44100 Hz: posFrames 44100, mixedFrames 4096 and 50 ms elapsed (2205
        // frames) give 44100 - 1891 = 42209, about 957 ms. The minimum holds the position at the
        // buffer's end when the next mix is late.
        frames -= s->mixedFrames - std::min<int64_t>(s->mixedFrames, int64_t(elapsed * gSpec.freq));
    }
    return std::llround(double(frames) * 1000.0 / gSpec.freq);
}

bool ChannelSetPosition(uint32_t stream, int64_t ms) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s || ms < 0) return false;
    if (!s->decoder.Seek(ms * 1000, false)) {
        // Some files do not seek: from the start again, skipping up to ms.
        if (!s->decoder.Open(s->fileName)) return false;
        s->decoder.SetOutput(gSpec.channels, gSpec.freq, TAudioSampleFormat::Float);
    }
    // The decoder may now stand before the wanted time; refill uses this target to drop the
    // samples up to it. Decoded samples from the old position have to go as well, hence the
    // clearing.
    s->seekTargetUs = ms * 1000;
    s->pending.clear();
    s->pendingPos = 0;
    s->posFrames = framesOf(ms);
    s->mixedFrames = 0;
    s->ended = false;
    // Syncs at or before the new position are marked as fired, later ones are armed again. After a
    // seek to 10 s, a sync at 5 s stays quiet and one at 20 s will fire.
    for (TSync& sync : s->syncs)
        if (sync.type != SyncEnd) sync.fired = s->posFrames >= sync.frame;
    return true;
}

int64_t ChannelGetLength(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    return s ? s->lengthMs : -1;
}

float ChannelGetVolume(uint32_t stream) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    return s ? s->volume : -1.0f;
}

bool ChannelSetVolume(uint32_t stream, float volume) {
    std::lock_guard lock(gLock);
    TStream* s = find(stream);
    if (!s) return false;
    s->volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

int ErrorGetCode() {
    std::lock_guard lock(gLock);
    return gError;
}

} // namespace Audio
