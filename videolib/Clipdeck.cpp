// The exported interface and the clip table.
#include "Clipdeck.h"

#include "DetectBPM.h"
#include "ExportSound.h"
#include "FFMPEG.h"
#include "Log.h"
#include "MpegDecoderThread.h"
#include "SyncFrame.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace Clipdeck {

// One registered clip: its player and whether each slot has it registered.
struct GraphEntry {
    std::shared_ptr<Player> player;
    int32_t slotFlags[2] = {0, 0};
};

// Clips by the caller's (k1, k2): the pair itself is the key, so different
// pairs never share an entry. Entries are appended and never reused.
class GraphTable {
public:
    static uint64_t key(uint32_t k1, uint32_t k2) { return (uint64_t(k1) << 32) | k2; }

    GraphEntry* find(uint32_t k1, uint32_t k2) {
        auto it = mIndex.find(key(k1, k2));
        return it == mIndex.end() ? nullptr : &mEntries[it->second];
    }
    std::shared_ptr<Player> player(uint32_t k1, uint32_t k2) {
        GraphEntry* entry = find(k1, k2);
        return entry ? entry->player : nullptr;
    }
    bool empty() const { return mEntries.empty(); }
    bool anyRegistered() const { return !mIndex.empty(); }
    GraphEntry& append(uint32_t k1, uint32_t k2) {
        mEntries.emplace_back();
        mIndex[key(k1, k2)] = uint32_t(mEntries.size() - 1);
        return mEntries.back();
    }
    void remove(uint32_t k1, uint32_t k2) { mIndex.erase(key(k1, k2)); }

private:
    std::unordered_map<uint64_t, uint32_t> mIndex{8};
    std::deque<GraphEntry> mEntries;
};

namespace {
// Recursive: a frame callback run during a synchronous pause or stop may call
// back into the clip exports on the same thread.
std::recursive_mutex gGraphLock;
std::recursive_mutex gSoundLock;
// How deep the thread is in the clip lock: above zero, an export was entered
// from a frame callback that another export runs, and the lock stays held by
// that export whatever this one does.
thread_local int tClipLockDepth = 0;

class ClipLock {
public:
    ClipLock() : mLock(gGraphLock) { ++tClipLockDepth; }
    ~ClipLock() { --tClipLockDepth; }
    ClipLock(const ClipLock&) = delete;
    ClipLock& operator=(const ClipLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> mLock;
};

GraphTable gGraphs;
bool gLogSetupDone = false;
// Frame-at-time states per (k1, k2, slot). A destroyed clip takes its states
// with it: a new clip under the same pair may be another file, whose frames
// must not be timed by the old clip's offset or looked up in its records.
// Shared, so that a callback that destroys its clip during the decode does
// not free the frame it is reading.
std::map<std::tuple<uint32_t, uint32_t, int32_t>, std::shared_ptr<SyncFrameState>> gSyncStates;
std::shared_ptr<CDetectBPM> gDetector;

bool validSlot(int32_t slot) {
    return slot == 0 || slot == 1;
}

// Waits up to 2 s for the playback thread to report ready; a thread that
// has already ended (its file did not open) is not waited for.
void waitReady(Player& player) {
    for (int i = 0; i < 100 && !player.object().ready() && player.isRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The decoder that a frame-at-time decode may use now: the frame decoder,
// unless the playback thread is decoding with it. Opened when needed.
CFFMPEG* syncDecoderFor(Player& player) {
    MpegDecoderThread& p = player.object();
    CFFMPEG& decoder = player.isRunning() ? p.syncDecoder() : p.frameDecoder();
    if (!decoder.isOpen()) {
        if (p.fileName.empty() || !decoder.Load(p.fileName, p.bytesPerPixel() == 4)) return nullptr;
        p.rememberStreamInfo(decoder);
    }
    return &decoder;
}

bool syncDecode(Player& player, uint32_t k1, uint32_t k2, int32_t slot, double t) {
    CFFMPEG* decoder = syncDecoderFor(player);
    if (!decoder) return false;
    std::shared_ptr<SyncFrameState>& entry = gSyncStates[{k1, k2, slot}];
    if (!entry) entry = std::make_shared<SyncFrameState>();
    const std::shared_ptr<SyncFrameState> state = entry;
    return DecodeFrameAtTime(*state, t, *decoder, player.object().bytesPerPixel(), slot);
}

// Ends a clip already taken out of the table, outside the clip lock: its
// delivery thread may be in a callback that calls the exports, and the
// playback thread waits for it. The wait for the threads is bounded, so that a
// wedged decoder cannot hang the caller; the callback is shut in every case,
// so that none runs once the clip is destroyed. A destroy from inside the
// clip's own callback waits for neither the threads (it runs on one of them)
// nor that call.
void retire(Player& player, bool mayWait) {
    MpegDecoderThread& p = player.object();
    if (player.isRunning()) {
        player.stop();
        p.wake();
        if (mayWait && !p.frameSink().insideCallback()) player.waitFor(5000);
    }
    p.frameSink().close(mayWait);
}

// Runs body on the clip (k1, k2) under the clip lock. False when there is no
// such clip or anything throws: no exception crosses the C interface.
template <typename Body> bool withClip(uint32_t k1, uint32_t k2, Body&& body) noexcept {
    try {
        ClipLock lock;
        auto player = gGraphs.player(k1, k2);
        if (!player) return false;
        return body(*player);
    } catch (...) {
        return false;
    }
}
} // namespace

} // namespace Clipdeck

using namespace Clipdeck;

extern "C" {

bool changeVolume() {
    return false;
}

bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot, FrameReadyCallback callback,
                        uint8_t* created) {
    // An entry has flags for slots 0 and 1 only.
    if (!validSlot(slot)) {
        if (created) *created = 0;
        return false;
    }
    try {
        ClipLock lock;
        if (GraphEntry* entry = gGraphs.find(k1, k2)) {
            entry->slotFlags[slot] = 1;
            if (created) *created = 0;
            return false;
        }
        if (created) *created = 1;
        if (gGraphs.empty() && !gLogSetupDone) {
            setupLog();
            gLogSetupDone = true;
        }
        auto player = std::make_shared<Player>(callback, k1, k2, slot);
        GraphEntry& entry = gGraphs.append(k1, k2);
        entry.slotFlags[slot] = 1;
        entry.player = std::move(player);
        return true;
    } catch (...) {
        return false;
    }
}

bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot) {
    if (!validSlot(slot)) return false;
    // Inside a frame callback of another export, the lock stays held after
    // this returns: the clip's threads, whose callbacks may wait for it,
    // cannot be waited for.
    const bool nested = tClipLockDepth > 0;
    std::shared_ptr<Player> player;
    try {
        ClipLock lock;
        GraphEntry* entry = gGraphs.find(k1, k2);
        if (!entry || !entry->player) return true;
        entry->slotFlags[slot] = 0;
        if (entry->slotFlags[0] != 0 || entry->slotFlags[1] != 0) return true;
        player = std::move(entry->player);
        gGraphs.remove(k1, k2);
        gSyncStates.erase({k1, k2, 0});
        gSyncStates.erase({k1, k2, 1});
    } catch (...) {
        return true;
    }
    try {
        retire(*player, !nested);
    } catch (...) {
    }
    return true;
}

bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t, const char16_t* file, double startTime, uint8_t,
                         double volume, double speed, uint8_t sync) {
    if (!file) return false;
    return withClip(k1, k2, [&](Player& player) {
        MpegDecoderThread& p = player.object();
        p.init(file, startTime, volume, speed);
        if (sync) {
            CFFMPEG& decoder = player.isRunning() ? p.syncDecoder() : p.frameDecoder();
            const bool ok = decoder.Load(p.fileName, p.bytesPerPixel() == 4);
            if (ok) p.rememberStreamInfo(decoder);
            return ok;
        }
        bool started = true;
        if (!player.isRunning()) started = player.start();
        waitReady(player);
        return started;
    });
}

bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t sound, double volume,
              double speed) {
    if (!validSlot(slot)) return false;
    return withClip(k1, k2, [&](Player& player) {
        MpegDecoderThread& p = player.object();
        if (!player.isRunning() && p.endTime.load() > time * speed) {
            player.start();
            waitReady(player);
        }
        p.exportFrames().deliverySlot() = slot;
        if (p.endTime.load() > time * speed)
            p.play(time, volume, sound);
        else
            p.pauseDecoder(p.endTime.load(), speed);
        return true;
    });
}

bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t sync, uint32_t, float length,
                float start, double speed) {
    // A slot beyond the clip's two would get frame-at-time state that no
    // destroy frees.
    if (!validSlot(slot)) return false;
    return withClip(k1, k2, [&](Player& player) {
        MpegDecoderThread& p = player.object();
        if (sync) return syncDecode(player, k1, k2, slot, (time - start) * speed + start);
        if (!player.isRunning() && p.endTime.load() > time * speed && !p.frameDecoder().isOpen()) {
            player.start();
            waitReady(player);
        }
        p.exportFrames().deliverySlot() = slot;
        p.setStartTime(start);
        p.endTime = start + length;
        p.pauseDecoder(time, speed);
        return true;
    });
}

bool stopGraph(uint32_t k1, uint32_t k2, int32_t slot, float time, uint8_t sync) {
    if (!validSlot(slot)) return false;
    return withClip(k1, k2, [&](Player& player) {
        if (sync) return syncDecode(player, k1, k2, slot, double(time));
        player.object().stopAt(time);
        return true;
    });
}

bool getCurPos(uint32_t k1, uint32_t k2, int32_t, double* position) {
    return withClip(k1, k2, [&](Player& player) {
        if (position) *position = player.object().currentPosition();
        return true;
    });
}

bool getDuration(uint32_t k1, uint32_t k2, int32_t, double* duration) {
    return withClip(k1, k2, [&](Player& player) {
        MpegDecoderThread& p = player.object();
        double value = p.knownDuration.load();
        if (value <= 0) {
            // Not opened yet: read the duration from the file itself.
            if (p.fileName.empty()) return false;
            CFFMPEG probe(nullptr, k1, k2, 0);
            uint32_t w = 0;
            int32_t h = 0;
            uint8_t audio = 0;
            if (!probe.LoadForGetSize(p.fileName, &w, &h, &value, &audio)) return false;
        }
        if (duration) *duration = value;
        return true;
    });
}

bool setCurPos(uint32_t k1, uint32_t k2, int32_t, double time) {
    withClip(k1, k2, [&](Player& player) {
        player.object().setPosition(time);
        return true;
    });
    return false; // the interface has always answered false here
}

bool getGraphSize(uint32_t k1, uint32_t k2, int32_t, uint32_t* width, int32_t* height) {
    withClip(k1, k2, [&](Player& player) {
        MpegDecoderThread& p = player.object();
        if (p.knownWidth.load() > 0) {
            if (width) *width = uint32_t(p.knownWidth.load());
            if (height) *height = p.knownHeight.load();
        }
        return true;
    });
    return false; // the interface has always answered false here
}

bool getVideoSize(const char16_t* file, uint32_t* width, int32_t* height, double* duration,
                  uint8_t* hasAudio) {
    if (!file) return false;
    try {
        CFFMPEG probe(nullptr, 0, 0, 0);
        return probe.LoadForGetSize(file, width, height, duration, hasAudio);
    } catch (...) {
        return false;
    }
}

void update() {}

void enableLog() {
    setLogEnabled(true);
}
void disableLog() {
    setLogEnabled(false);
}

double detectBPM(const char16_t* file, double start, double length) {
    if (!file) return 0.0;
    try {
        std::lock_guard lock(gSoundLock);
        gDetector = std::make_shared<CDetectBPM>();
        return gDetector->detect(file, start, length);
    } catch (...) {
        return 0.0;
    }
}

bool exportSound(const char16_t* source, const char16_t* destination, double start, double length,
                 double volume, double speed) {
    if (!source || !destination) return false;
    try {
        std::lock_guard lock(gSoundLock);
        return SoundExport::start(source, destination, start, length, volume, speed);
    } catch (...) {
        return false;
    }
}

uint8_t isIdle() {
    try {
        // Asked while the caller holds its own lock: a busy lock means
        // "not idle", never a wait.
        {
            std::unique_lock lock(gGraphLock, std::try_to_lock);
            if (!lock.owns_lock() || gGraphs.anyRegistered()) return 0;
        }
        {
            std::unique_lock lock(gSoundLock, std::try_to_lock);
            if (!lock.owns_lock() || SoundExport::active()) return 0;
        }
        return Utils::LiveThreads::instance().count() == 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

bool isExportSoundEnded() {
    try {
        std::lock_guard lock(gSoundLock);
        return SoundExport::poll();
    } catch (...) {
        return true;
    }
}

void progressSound(float* progress) {
    try {
        std::lock_guard lock(gSoundLock);
        if (progress) *progress = SoundExport::progress();
    } catch (...) {
    }
}

bool isSoundFound() {
    try {
        std::lock_guard lock(gSoundLock);
        return SoundExport::soundFound();
    } catch (...) {
        return false;
    }
}

void stopSoundExport() {
    try {
        std::lock_guard lock(gSoundLock);
        SoundExport::stop();
    } catch (...) {
    }
}

} // extern "C"
