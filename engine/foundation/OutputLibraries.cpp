/*
 * Forwards plain function calls to three libraries opened at run time, each held in one
 * TLazyBinding that lives as long as the program. A library is either loaded at once or armed with
 * a file name, and then the first wrapper that reaches get() opens it. The clip and animation
 * wrappers hold a TCall while they fetch an entry point and run it, and unloadWhenIdle closes a
 * library only when it counts none of these. While a library is not open, the wrappers return
 * false or 0 and do not throw. UnloadMediaLibrariesWhenUnused closes what is idle and leaves it
 * armed, so the next call opens it again.
 */
#include "OutputLibraries.h"

#include "Exception.h"
#include "MediabridgeLoader.h"
#include "OutputBinding.h"
#include "QuietAlsa.h"
#include "SharedLibrary.h"
#include "VeyLog.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// A path given by the caller is used as it stands; the default name is looked up only for an empty
// one.
QString fileOrDefault(const QString& file, const char* name) {
    return file.isEmpty() ? ProgramLibraryPath(QString::fromLatin1(name)) : file;
}

// Binding is all or nothing: one name the library does not export makes Load free it again, even a
// name no wrapper here calls, such as detectBPM. Wrappers find entries by text, so the order is
// free, but the count must match the 19 of lazyClipdeck or the code does not compile.
const char* const kClipdeckNames[] = {"createGraphBuilder",
                                      "destroyGraphBuilder",
                                      "initTextureRenderer",
                                      "runGraph",
                                      "pauseGraph",
                                      "stopGraph",
                                      "getCurPos",
                                      "getDuration",
                                      "getGraphSize",
                                      "getVideoSize",
                                      "update",
                                      "exportSound",
                                      "detectBPM",
                                      "stopSoundExport",
                                      "progressSound",
                                      "isSoundFound",
                                      "isExportSoundEnded",
                                      "disableLog",
                                      "enableLog"};
// There is no stopGraph here, so asking this binding for it would throw once the library is open;
// FreeImageWrapper offers no such call.
const char* const kFramedeckNames[] = {
    "createGraphBuilder", "destroyGraphBuilder", "initTextureRenderer", "runGraph",     "pauseGraph",
    "getCurPos",          "getDuration",         "getGraphSize",        "getVideoSize", "disableLog",
    "enableLog"};
const char* const kVeilmotionNames[] = {"createTriangulatedMask", "simplifyPolyline"};

using TVoid = void (*)();

// A binding that start-up may leave to its first use: opening a library
// maps it and every library it needs (FFmpeg's codecs, CGAL and OpenCV), which
// the first window does not wait for. Armed with a file, the first call that
// needs the library opens it, on whatever thread; a failure then is logged
// (or absorbed) as start-up's own opening would have done, and leaves the
// library unbound. A "disableLog" asked for before is passed on once open.
template <size_t N> class TLazyBinding {
public:
    explicit TLazyBinding(const char* const (&names)[N]) : mBinding(names) {}

    // The reference stays usable only while the caller holds a TCall, or for a binding that
    // unloadWhenIdle is not used on; otherwise the library may close between this return and the
    // call.
    wcbind::TBinding<N>& get() {
        // The acquire pairs with the release store at the end of open(): a thread that reads false
        // here also sees the finished table of entry points, without taking the lock.
        if (mArmed.load(std::memory_order_acquire)) open();
        return mBinding;
    }

    // Held by every call wrapper around its use of the library, so that
    // unloadWhenIdle never closes it under a call. A call that meets an
    // unload in progress waits for it (then opens the library again).
    class TCall {
    public:
        explicit TCall(TLazyBinding& Binding) : mOwner(Binding) {
            for (;;) {
                // Counted first, then mClosing is read, while unloadWhenIdle sets mClosing first
                // and then reads the count. With both in sequentially consistent order at least
                // one side sees the other: either the unload finds a count of 1 and gives up, or
                // this call finds mClosing set and steps back.
                mOwner.mCalls.fetch_add(1);
                if (!mOwner.mClosing.load()) break;
                // The count is taken back before waiting, since the next round adds it again;
                // otherwise one call would be counted twice and released once, and the library
                // would never look idle again.
                mOwner.mCalls.fetch_sub(1);
                // unloadWhenIdle holds mLock from start to end, so getting it means that the
                // unload is over. The lock is dropped at once and the test repeated.
                std::lock_guard wait(mOwner.mLock);
            }
        }
        ~TCall() { mOwner.mCalls.fetch_sub(1); }
        TCall(const TCall&) = delete;
        TCall& operator=(const TCall&) = delete;

    private:
        TLazyBinding& mOwner;
    };
    // Keep the result in a named variable: a discarded one is destroyed at the end of its
    // statement and protects nothing after it.
    TCall call() { return TCall(*this); }

    // Closes the library when no call into it runs and it says it is idle
    // (no clip registered, none of its threads at work); it is armed again,
    // so that the next use opens it. True when it is not open after.
    bool unloadWhenIdle() {
        std::lock_guard guard(mLock);
        // An armed library that has not been opened yet counts as closed too, and asking does not
        // open it.
        if (!mBinding.Library.IsOpen()) return true;
        // Must come before the count is read, or a call could start between the reading and the
        // closing.
        mClosing.store(true);
        // Without a file name the library could not be opened again by the next use, so it is
        // kept.
        bool idle = mCalls.load() == 0 && !mFile.isEmpty();
        if (idle) {
            // Looked up directly and not through the name list, so a library without this export
            // still loads; it is then never closed here. It runs with mLock held, so it must not
            // lead back into a wrapper that waits for that lock.
            const auto isIdle = reinterpret_cast<uint8_t (*)()>(mBinding.Library.Symbol("isIdle"));
            idle = isIdle && isIdle() != 0;
        }
        if (idle) {
            mBinding.Unload();
            // Armed before mClosing is cleared, so that a call let through afterwards finds the
            // library waiting to be opened and not merely absent.
            mArmed.store(true, std::memory_order_release);
        }
        mClosing.store(false);
        return idle;
    }
    void arm(const QString& file, bool logFailure) {
        std::lock_guard guard(mLock);
        // An open library keeps its file and its logging choice; arming applies only to one that
        // is closed.
        if (mBinding.Library.IsOpen()) return;
        mFile = file;
        mLogFailure = logFailure;
        mArmed.store(true, std::memory_order_release);
    }
    // Opens at once and lets a missing export reach the caller as an exception. Arming is
    // cancelled first, so a failed load is not tried again by later calls. If the library is
    // already open it stays, and the new file name counts only for a later reopening.
    void load(const QString& file) {
        std::lock_guard guard(mLock);
        mArmed.store(false, std::memory_order_release);
        mFile = file;
        mBinding.Load(file);
    }
    // Closes without looking at mCalls, so the caller must know that no wrapper is running. The
    // library stays closed until load or arm is called again, and the wish for a silent log is
    // forgotten, unlike after unloadWhenIdle.
    void unload() {
        std::lock_guard guard(mLock);
        mArmed.store(false, std::memory_order_release);
        mDisableLog = false;
        mBinding.Unload();
    }
    // disableLog without opening a library that is not open yet.
    // Remembered for a library opened again after an unload.
    void disableLog() {
        {
            // The block ends the lock before TCall is built, because TCall may wait for the same
            // non-recursive mutex. An open() on another thread either comes later and sees
            // mDisableLog, or has finished, and then the call below reaches the library.
            std::lock_guard guard(mLock);
            mDisableLog = true;
            if (mArmed.load(std::memory_order_relaxed)) return;
        }
        const TCall running(*this);
        // Uses mBinding and not get(), which would open an armed library; if it was closed in the
        // meantime, Proc gives null and the remembered flag does the work at the next opening.
        if (auto proc = mBinding.template Proc<TVoid>("disableLog")) proc();
    }

private:
    void open() {
        std::lock_guard guard(mLock);
        // Several threads may have seen mArmed set and queued for the lock; the first one opens
        // the library and the others leave here.
        if (!mArmed.load(std::memory_order_relaxed)) return;
        try {
            mBinding.Load(mFile);
            if (mDisableLog && mBinding.Library.IsOpen())
                if (auto proc = mBinding.template Proc<TVoid>("disableLog")) proc();
        } catch (const std::exception& e) {
            // Reached for a missing export, after Load has already freed the library. A file that
            // merely does not open throws nothing in Load and so leaves no entry here.
            if (mLogFailure && AppLog) AppLog->LogE(e);
        }
        // Cleared last, so that no thread skips the lock while the table is half filled. It is
        // cleared after a failure too: later calls then find the library absent and do not try the
        // file each time.
        mArmed.store(false, std::memory_order_release);
    }

    wcbind::TBinding<N> mBinding;
    // Guards opening, closing and the three plain fields below. Wrappers do not hold it while
    // library code runs, so calls may overlap.
    std::mutex mLock;
    std::atomic<bool> mArmed{false};
    std::atomic<int> mCalls{0};
    std::atomic<bool> mClosing{false};
    // Kept after opening, because unloadWhenIdle arms the binding with this same file.
    QString mFile;
    bool mLogFailure = false;
    bool mDisableLog = false;
};

// Built on first use, which the language makes a single time even when threads race, so it does
// not depend on the order in which other static objects are set up.
TLazyBinding<19>& lazyClipdeck() {
    static TLazyBinding<19> binding(kClipdeckNames);
    return binding;
}
TLazyBinding<11>& lazyFramedeck() {
    static TLazyBinding<11> binding(kFramedeckNames);
    return binding;
}
TLazyBinding<2>& lazyVeilmotion() {
    static TLazyBinding<2> binding(kVeilmotionNames);
    return binding;
}
wcbind::TBinding<19>& clipdeck() {
    return lazyClipdeck().get();
}
wcbind::TBinding<11>& framedeck() {
    return lazyFramedeck().get();
}
wcbind::TBinding<2>& veilmotion() {
    return lazyVeilmotion().get();
}

using TCreateGraph = bool (*)(uint32_t, uint32_t, int32_t, TFrameReadyCallback, uint8_t*);
using TDestroyGraph = bool (*)(uint32_t, uint32_t, int32_t);
using TGetCurPos = bool (*)(uint32_t, uint32_t, int32_t, double*);
using TGetVideoSize = bool (*)(const char16_t*, uint32_t*, int32_t*, double*, uint8_t*);

// Only the low byte of a Boolean result counts.
template <typename F, typename... A> bool callBool(F proc, A... args) {
    // A null entry point, meaning the library is not open, counts as a failed call.
    return proc ? (static_cast<uint8_t>(proc(args...)) & 0xFF) != 0 : false;
}

template <typename L>
bool createGraph(L& lazy, uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback cb) {
    // Declared before get() so that the count covers opening, lookup and call; it is released only
    // when the function returns.
    const auto running = lazy.call();
    auto proc = lazy.get().template Proc<TCreateGraph>("createGraphBuilder");
    if (!proc) return false;
    uint8_t created = 0;
    // Success is read from the flag written through the last argument; the function's own result
    // is not used.
    proc(k1, k2, slot, cb, &created);
    return created != 0;
}
template <typename L> bool destroyGraph(L& lazy, uint32_t k1, uint32_t k2, int32_t slot) {
    const auto running = lazy.call();
    return callBool(lazy.get().template Proc<TDestroyGraph>("destroyGraphBuilder"), k1, k2, slot);
}
template <typename B> double curPos(B& b, uint32_t k1, uint32_t k2, int32_t slot) {
    auto proc = b.template Proc<TGetCurPos>("getCurPos");
    double pos = 0.0;
    // An absent library and a refused call both give 0.0, which a caller cannot tell from a clip
    // standing at its start.
    if (!proc || !proc(k1, k2, slot, &pos)) return 0.0;
    return pos;
}
template <typename B>
bool videoSize(B& b, const char16_t* file, int& width, int& height, double& duration, bool& audio) {
    auto proc = b.template Proc<TGetVideoSize>("getVideoSize");
    if (!proc) return false;
    uint32_t w = 0;
    int32_t h = 0;
    double d = 0;
    uint8_t a = 0;
    // The results go to locals first, so the caller's four variables keep their old values when
    // the call fails.
    if (!callBool(proc, file, &w, &h, &d, &a)) return false;
    width = static_cast<int>(w);
    height = h;
    duration = d;
    audio = a != 0;
    return true;
}
template <typename B> void noArgs(B& b, const char* name) {
    if (auto proc = b.template Proc<TVoid>(name)) proc();
}

} // namespace

namespace FFMpegWrapper {
void LoadVideoLibrary(const QString& File) {
    try {
        lazyClipdeck().load(fileOrDefault(File, "libClipdeck.so"));
    } catch (const std::exception&) {
        // Absorbed: without its full interface the library counts as absent.
    }
}
void LoadVideoLibraryWhenUsed() {
    // Absorbed as LoadVideoLibrary absorbs it.
    lazyClipdeck().arm(fileOrDefault(QString(), "libClipdeck.so"), false);
}
void UnloadVideoLibrary() {
    lazyClipdeck().unload();
}
// Not a passive question: on an armed library it triggers the opening, and the answer tells
// whether that succeeded.
bool IsLoaded() {
    const auto running = lazyClipdeck().call();
    return clipdeck().Library.IsOpen();
}

bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback Callback) {
    return createGraph(lazyClipdeck(), k1, k2, slot, Callback);
}
bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot) {
    return destroyGraph(lazyClipdeck(), k1, k2, slot);
}
bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* File, double StartTime,
                         bool Sound, double Volume, double Speed, bool Sync) {
    using F =
        bool (*)(uint32_t, uint32_t, int32_t, const char16_t*, double, uint8_t, double, double, uint8_t);
    const auto running = lazyClipdeck().call();
    // The cast to F checks nothing, so F must match the exported signature exactly; the flags
    // travel as single bytes for that reason.
    return callBool(clipdeck().Proc<F>("initTextureRenderer"), k1, k2, slot, File, StartTime, uint8_t(Sound),
                    Volume, Speed, uint8_t(Sync));
}
bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Flag, double Volume, double Speed) {
    using F = bool (*)(uint32_t, uint32_t, int32_t, double, uint8_t, double, double);
    const auto running = lazyClipdeck().call();
    return callBool(clipdeck().Proc<F>("runGraph"), k1, k2, slot, Time, uint8_t(Flag), Volume, Speed);
}
bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, uint32_t Value, float Length,
                float Start, double Speed) {
    using F = bool (*)(uint32_t, uint32_t, int32_t, double, uint8_t, uint32_t, float, float, double);
    const auto running = lazyClipdeck().call();
    return callBool(clipdeck().Proc<F>("pauseGraph"), k1, k2, slot, Time, uint8_t(Sync), Value, Length, Start,
                    Speed);
}
bool stopGraph(uint32_t k1, uint32_t k2, int32_t slot, float Time, bool Sync) {
    using F = bool (*)(uint32_t, uint32_t, int32_t, float, uint8_t);
    const auto running = lazyClipdeck().call();
    return callBool(clipdeck().Proc<F>("stopGraph"), k1, k2, slot, Time, uint8_t(Sync));
}
double getCurPos(uint32_t k1, uint32_t k2, int32_t slot) {
    const auto running = lazyClipdeck().call();
    return curPos(clipdeck(), k1, k2, slot);
}
bool getVideoSize(const char16_t* File, int& Width, int& Height, double& Duration, bool& Audio) {
    const auto running = lazyClipdeck().call();
    return videoSize(clipdeck(), File, Width, Height, Duration, Audio);
}
void disableLog() {
    lazyClipdeck().disableLog();
}
} // namespace FFMpegWrapper

namespace FreeImageWrapper {
// Unlike the clip library's loader, this one passes the exception for a missing export on to its
// caller.
void LoadVideoLibrary(const QString& File) {
    lazyFramedeck().load(fileOrDefault(File, "libFramedeck.so"));
}
void LoadVideoLibraryWhenUsed() {
    lazyFramedeck().arm(fileOrDefault(QString(), "libFramedeck.so"), true);
}
void UnloadVideoLibrary() {
    lazyFramedeck().unload();
}
bool IsLoaded() {
    const auto running = lazyFramedeck().call();
    return framedeck().Library.IsOpen();
}

bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback Callback) {
    return createGraph(lazyFramedeck(), k1, k2, slot, Callback);
}
bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot) {
    return destroyGraph(lazyFramedeck(), k1, k2, slot);
}
bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* File, bool Sound) {
    using F = bool (*)(uint32_t, uint32_t, int32_t, const char16_t*, uint8_t);
    const auto running = lazyFramedeck().call();
    return callBool(framedeck().Proc<F>("initTextureRenderer"), k1, k2, slot, File, uint8_t(Sound));
}
// Takes neither volume nor speed, so its F differs from the clip library's entry of the same name
// and the two cannot be swapped.
bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Flag) {
    using F = bool (*)(uint32_t, uint32_t, int32_t, double, uint8_t);
    const auto running = lazyFramedeck().call();
    return callBool(framedeck().Proc<F>("runGraph"), k1, k2, slot, Time, uint8_t(Flag));
}
bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, uint32_t Value, float Length,
                float Start) {
    using F = bool (*)(uint32_t, uint32_t, int32_t, double, uint8_t, uint32_t, float, float);
    const auto running = lazyFramedeck().call();
    return callBool(framedeck().Proc<F>("pauseGraph"), k1, k2, slot, Time, uint8_t(Sync), Value, Length,
                    Start);
}
double getCurPos(uint32_t k1, uint32_t k2, int32_t slot) {
    const auto running = lazyFramedeck().call();
    return curPos(framedeck(), k1, k2, slot);
}
bool getVideoSize(const char16_t* File, int& Width, int& Height, double& Duration, bool& Audio) {
    const auto running = lazyFramedeck().call();
    return videoSize(framedeck(), File, Width, Height, Duration, Audio);
}
void disableLog() {
    lazyFramedeck().disableLog();
}
} // namespace FreeImageWrapper

namespace CurveWrapper {
void LoadCurveLibrary(const QString& File) {
    lazyVeilmotion().load(fileOrDefault(File, "libVeilmotion.so"));
}
void LoadCurveLibraryWhenUsed() {
    lazyVeilmotion().arm(fileOrDefault(QString(), "libVeilmotion.so"), true);
}
void UnloadCurveLibrary() {
    lazyVeilmotion().unload();
}
// The wrappers of this library hold no TCall, as unloadWhenIdle is not used on it; adding it to
// UnloadMediaLibrariesWhenUnused would require one in each of them.
bool IsLoaded() {
    return veilmotion().Library.IsOpen();
}

bool createTriangulatedMask(float* Points, float* Colors, int32_t& PointCount, int32_t* Indices,
                            int32_t& IndexCount) {
    using F = bool (*)(float*, float*, int32_t*, int32_t*, int32_t*);
    // Tested before veilmotion() is reached, so a refused outline does not open the library. A
    // count equal to the limit still passes.
    if (PointCount > kMaxOutlinePoints) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("Mask outline of %1 points refused (at most %2)")
                             .arg(PointCount)
                             .arg(kMaxOutlinePoints));
        return false;
    }
    // Both counts go by address, so the library can change them; they stay as they were when it is
    // not loaded.
    return callBool(veilmotion().Proc<F>("createTriangulatedMask"), Points, Colors, &PointCount, Indices,
                    &IndexCount);
}
bool simplifyPolyline(float* Points, int32_t& Count, int32_t Parameter) {
    using F = bool (*)(float*, int32_t*, int32_t);
    return callBool(veilmotion().Proc<F>("simplifyPolyline"), Points, &Count, Parameter);
}
} // namespace CurveWrapper

bool UnloadMediaLibrariesWhenUnused() {
    // Each closed on its own: FFmpeg leaves memory once the last of the
    // three is closed.
    const bool clips = lazyClipdeck().unloadWhenIdle();
    // Each result is stored before they are combined: joined directly with &&, a busy clip library
    // would keep the others from being tried.
    const bool animations = lazyFramedeck().unloadWhenIdle();
    const bool media = UnloadMediabridgeWhenUnused();
    // ALSA's configuration, read when a sound device first opened, would
    // stay for the life of the program (a device still open keeps its own
    // hold on it).
    wcsound::ReleaseAlsaConfiguration();
    // True when all three report being closed; the mask library is not part of the answer, and
    // ALSA's configuration is released whatever the result.
    return clips && animations && media;
}
