#include "RenderThread.h"

#include "GLExtensions.h"
#include "GLObjectLife.h"
#include "GeometryBuffer.h"
#include "GeometryContainer.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "RenderSink.h"
#include "RenderWake.h"
#include "SceneCamera.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"
#include "VeyLog.h"

#include <QCoreApplication>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace {

using SceneHold = std::lock_guard<TSceneLock>;

// Core GL 3.0 entry points for the multisampled target; the extension table
// of the engine has the EXT frame buffer calls but not these two.
PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample() {
    return reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(
        wc::gl::GetProcAddress("glRenderbufferStorageMultisample"));
}
PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer() {
    return reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(wc::gl::GetProcAddress("glBlitFramebuffer"));
}

void logRenderLine(const QString& line) {
    if (AppLog) AppLog->LogW(line);
}

// Turns rows read back bottom row first upright and makes every pixel opaque,
// in one pass over the image: blended layers leave their own alpha in the
// target, and a Format_RGB32 image must hold 0xff there (painting copies it
// as it is). Cheaper than a masked clear of the alpha on the GPU. Four pixels
// at a time (the compiler's -O2 leaves such a loop scalar); both rows are
// loaded before either is stored, so the middle row of an odd height swaps
// with itself correctly.
void UprightOpaque(QImage& image) {
    using Pixels4 = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t opaque = 0xff000000u;
    constexpr Pixels4 opaque4 = {opaque, opaque, opaque, opaque};
    const qsizetype width = image.width(), stride = image.bytesPerLine();
    uchar* bits = image.bits();
    for (int top = 0, bottom = image.height() - 1; top <= bottom; ++top, --bottom) {
        auto* up = reinterpret_cast<uint32_t*>(bits + top * stride);
        auto* down = reinterpret_cast<uint32_t*>(bits + bottom * stride);
        qsizetype i = 0;
        for (; i + 4 <= width; i += 4) {
            Pixels4 a, b;
            std::memcpy(&a, up + i, sizeof a);
            std::memcpy(&b, down + i, sizeof b);
            a |= opaque4;
            b |= opaque4;
            std::memcpy(up + i, &b, sizeof b);
            std::memcpy(down + i, &a, sizeof a);
        }
        for (; i < width; ++i) {
            const uint32_t pixel = up[i] | opaque;
            up[i] = down[i] | opaque;
            down[i] = pixel;
        }
    }
}

} // namespace

TRenderThread::TRenderThread(bool CreateSuspended, bool AVideoMode) : FVideoMode(AVideoMode) {
    mFpsTimer = std::make_unique<TMyTimer>();
    Frame = std::make_unique<TBitmap32>();
    if (!ContextTimers[0]) ContextTimers[0] = std::make_unique<TMyTimer>();
    if (!CreateSuspended) Start();
}

TRenderThread::~TRenderThread() {
    if (Started() && !Finished()) Close();
    Terminate();
    if (Started()) WaitFor();
}

// ---- set-up ----------------------------------------------------------------------------

void TRenderThread::SetHwnd(TRenderSink* aSink) {
    {
        std::lock_guard guard(mSinkLock);
        mSink = aSink;
    }
    WakeRenderThreads();
}

void TRenderThread::ChangeOutHwnd(TRenderSink* aSink) {
    SetHwnd(aSink);
}

void TRenderThread::setClearColor(const TVector3& color) {
    mClearColor = color;
    WakeRenderThreads();
}

TMyTimer& TRenderThread::clock() {
    const size_t i = size_t(mGpu);
    if (!ContextTimers[i]) ContextTimers[i] = std::make_unique<TMyTimer>();
    return *ContextTimers[i];
}

// ---- waiting -------------------------------------------------------------------------

void TRenderThread::ReleaseStart() {
    if (mStartHeld.exchange(false)) Start();
}

bool TRenderThread::pollWhile(const std::function<bool()>& busy, int pollMs, int maxPolls, bool keepEvents) {
    // Whoever waits for the thread needs it running.
    ReleaseStart();
    const bool ui = IsMainThread();
    for (int i = 0; i < maxPolls; ++i) {
        // The render thread rings after each pass and each change of its
        // state, as does a call queued for the user-interface thread.
        const uint64_t seen = ThreadStateBell().count();
        if (!busy()) return true;
        if (Finished()) return !busy();
        // A render thread inside Synchronize (the finish notification) must
        // be able to finish while the user interface waits for it.
        if (ui) CheckSynchronize();
        if (ui && keepEvents && i % 5 == 4 && QCoreApplication::instance()) QCoreApplication::processEvents();
        ThreadStateBell().waitFor(seen, std::chrono::milliseconds(pollMs));
    }
    return !busy();
}

// ---- control ----------------------------------------------------------------------------

void TRenderThread::Letterbox(double aspect, int32_t aWidth, int32_t aHeight, int32_t& x, int32_t& y,
                              int32_t& w, int32_t& h) {
    if (!(aspect > 0)) aspect = 1;
    h = TruncInt(aWidth / aspect);
    w = aWidth;
    if (aHeight < h) {
        w = TruncInt(aspect * aHeight);
        h = aHeight;
    }
    // A one-pixel difference is not worth a border.
    if (std::abs(w - aWidth) <= 1 && std::abs(h - aHeight) <= 1) {
        w = aWidth;
        h = aHeight;
    }
    y = (aHeight - h) / 2;
    x = (aWidth - w) / 2;
}

void TRenderThread::Resize(int32_t aWidth, int32_t aHeight) {
    // Compared with the window, not with the letterboxed viewport: a
    // letterboxed window would otherwise be redone and redrawn every time.
    if (std::abs(aWidth - mWindowWidth.load()) < 1 && std::abs(aHeight - mWindowHeight.load()) < 1) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    Letterbox(SceneState().GetAspect(), aWidth, aHeight, x, y, w, h);
    mY = y;
    mX = x;
    mHeight = h;
    mWidth = w;
    mWindowHeight = aHeight;
    mWindowWidth = aWidth;
    mWasResize = true;
    // Also when a single frame is under way: it may have read the viewport
    // before these lines, and the pause after it would keep the old one.
    renderOneFrameIfPaused();
    WakeRenderThreads();
}

void TRenderThread::renderOneFrameAndStop() {
    mRenderOneFrameAndStop = TOneFrame::Asked;
    WakeRenderThreads();
}

void TRenderThread::renderOneFrameIfPaused() {
    if (mPause.load() || mRenderOneFrameAndStop.load() != TOneFrame::None) renderOneFrameAndStop();
}

bool TRenderThread::renderOneFrameAndWait() {
    renderOneFrameAndStop();
    // Held until CanPlayFrames (see loopOnce): nothing to wait for now.
    if (mStopFrames.load()) return false;
    pollWhile([this] { return mRenderOneFrameAndStop.load() != TOneFrame::None; }, 10, 601, false);
    return true;
}

void TRenderThread::Stop() {
    mRenderOneFrameAndStop = TOneFrame::None;
    JustStop();
    pollWhile([this] { return mPause.load() && !mWasStopped.load(); }, 10, 200, false);
}

void TRenderThread::JustStop() {
    mPause = true;
    mWasStopped = false;
    // A sleeping thread acknowledges the stop only once awake.
    WakeRenderThreads();
}

void TRenderThread::CanPlayFrames() {
    mStopFrames = false;
    WakeRenderThreads();
}

void TRenderThread::StopAll() {
    mStopFrames = true;
    Stop();
}

void TRenderThread::Play() {
    waitRenderOneFrame();
    Stop();
    // The thread resets its statistics itself before the next frame.
    mResetStatistics = true;
    mPause = false;
    mWasStopped = false;
    WakeRenderThreads();
}

void TRenderThread::waitRenderOneFrame() {
    bool unpaused = false;
    if (mPause.load()) {
        mPause = false;
        mWasStopped = false;
        unpaused = true;
    }
    mEndRenderFrame = TFrameWait::Idle;
    mBeginRenderFrame = true;
    WakeRenderThreads();
    pollWhile([this] { return mEndRenderFrame.load() != TFrameWait::Done && !mPause.load(); }, 10,
              kOneFrameWaitMs / 10, false);
    if (unpaused) Stop();
}

bool TRenderThread::waitUntilCreated(int TimeoutMs) {
    pollWhile([this] { return mStart.load() == TRenderStart::Pending; }, 10, std::max(1, TimeoutMs / 10),
              false);
    return mStart.load() == TRenderStart::Running;
}

bool TRenderThread::Close(int TimeoutMs) {
    mRender = false;
    WakeRenderThreads();
    if (!Started()) return true;
    return pollWhile([this] { return !mWasReleased.load(); }, 10, std::max(1, TimeoutMs / 10), false);
}

void TRenderThread::LetGLObjectsDieWithContext() {
    mGLDiesWithContext = true;
}

bool TRenderThread::isExtensionSupported(const QByteArray& extension) const {
    if (mStart.load() != TRenderStart::Running) return false;
    return mExtensions.split(' ').contains(extension);
}

// ---- frame capture ----------------------------------------------------------------------

void TRenderThread::WaitSaveFrame(int TimeMs) {
    renderOneFrameAndStop();
    // Bounded by the clock, not by the number of looks: the window's events
    // served meanwhile (a repaint of a large slide, a tick) may take far
    // longer than one look each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeMs);
    pollWhile(
        [this, deadline] {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            // A frame that could not answer leaves the save asked for: ask for another.
            if (mSaveFrame.load() && mRenderOneFrameAndStop.load() == TOneFrame::None)
                renderOneFrameAndStop();
            return mRenderOneFrameAndStop.load() != TOneFrame::None || mSaveFrame.load();
        },
        10, std::numeric_limits<int>::max(), true);
}

void TRenderThread::saveFrame(TBitmap32* Bitmap32, bool WaitVideo) {
    if (!Bitmap32) return;
    {
        SceneHold hold(SceneLock());
        mCaptured = QImage();
    }
    mSaveFrameWaitVideo = WaitVideo;
    const int waitMs = WaitVideo ? 7000 : 8000;
    mSaveFrame = true;
    ++mItSaveFrame;
    WaitSaveFrame(waitMs);
    if (mSaveFrame.load() && mSaveFrameWaitVideo.load()) {
        // The last try takes a frame whose videos lag.
        mSaveFrameWaitVideo = false;
        WaitSaveFrame(1000);
    }
    mSaveFrame = false;
    SceneHold hold(SceneLock());
    if (mCaptured.isNull())
        Bitmap32->Delete();
    else
        Bitmap32->LoadFromImage(mCaptured);
    if (!Bitmap32->Empty()) Bitmap32->ResetAlpha();
}

void TRenderThread::capture(int32_t x, int32_t y, int32_t w, int32_t h) {
    // y counts from the bottom of the window, the image from its top.
    const QImage& frame = mFrameImages[mFrameSlot];
    const QRect rect(x, frame.height() - y - h, w, h);
    // A viewport changed half-way through a resize need not lie inside the
    // frame: the save stays asked for and a later frame answers it.
    if (rect.isEmpty() || !frame.rect().contains(rect)) return;
    SceneHold hold(SceneLock());
    mCaptured = frame.copy(rect);
    mSaveFrame = false;
    mSaveFrameWaitVideo = false;
}

// ---- the thread body ----------------------------------------------------------------------

bool TRenderThread::CreateRenderContext(QString& why) {
    if (!mContext.create(0, 0, &why)) return false;
    mExtensions = QByteArray(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    return true;
}

void TRenderThread::InitGLState() {
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0.5f);
    LoadGLExtensions();
    for (auto& container : GeometryContainers)
        if (container) container->Init();
    for (TTextureContainerGroup* group : TextureContainerGroups)
        if (group) group->Init(FVideoMode);
    EnableGeometryClientArrays();
    // Multisampling only when the scene asks for it and the driver has it.
    mIsAntialising = SlideContainer && SlideContainer->mAntialiasing.load() &&
                     RenderbufferStorageMultisample() && BlitFramebuffer();
}

void TRenderThread::CreateShaders() {
    TTextureContainerGroup* group = TextureContainerGroups[size_t(mGpu)];
    if (!group) return;
    group->GetGaussianBlurShader().CreateProgram(QStringLiteral("vertexblur.dat"),
                                                 QStringLiteral("fragmentblur.dat"));
    group->GetAnimatingShader().CreateProgram(QStringLiteral("vertex_animating.dat"),
                                              QStringLiteral("fragment_animating.dat"));
    group->GetVibranceShader().CreateProgram(QStringLiteral("vertex_vibrance.dat"),
                                             QStringLiteral("fragment_vibrance.dat"));
}

void TRenderThread::ReleaseShaders() {
    TTextureContainerGroup* group = TextureContainerGroups[size_t(mGpu)];
    if (!group) return;
    group->GetGaussianBlurShader().Release();
    group->GetVibranceShader().Release();
    group->GetAnimatingShader().Release();
}

void TRenderThread::waitFirstSlides() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(mStartLoadWaitMs.load());
    while (mRender.load() && std::chrono::steady_clock::now() < deadline) {
        // The load thread rings when it has decoded a picture.
        const uint64_t seen = RenderWakeCount();
        bool loaded = true;
        {
            SceneHold hold(SceneLock());
            if (TTextureContainerGroup* group = TextureContainerGroups[0]) group->Frame();
            if (SlideContainer && SlideContainer->Count() > 0) {
                loaded = SlideContainer->GetItems(0)->wasLoad(0.0, 0);
                if (loaded && SlideContainer->Count() >= 2)
                    loaded = SlideContainer->GetItems(1)->wasLoad(0.0, 0);
            }
        }
        if (loaded) return;
        RenderThreadsBell().waitFor(seen, std::chrono::milliseconds(20));
    }
    if (mRender.load()) logRenderLine(QStringLiteral("Render thread: the first slides did not load in time"));
}

void TRenderThread::Execute() {
    QString why;
    bool created = false;
    try {
        created = CreateRenderContext(why);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    if (!created) {
        logRenderLine(QStringLiteral("Render thread %1: no OpenGL context: %2").arg(gpuNum()).arg(why));
        mStart = TRenderStart::Failed;
        mWasReleased = true;
        ThreadStateBell().ring();
        return;
    }
    wc::gl::FollowGLObjectsDieWithContext(&mGLDiesWithContext);
    try {
        InitGLState();
        mLastTime = 0;
        TMyTimer& c = clock();
        const bool wasPaused = c.isPause();
        if (mGpu == TGpu::Player) {
            c.Stop();
            waitFirstSlides();
        }
        CreateShaders();
        RenderFrame();
        if (mGpu == TGpu::Player && !wasPaused) c.Play();
        mLastTime = c.Get();
        mVelocity = 1.0 / 60;
        mFpsCalc = 0;
        mFpsCalcNext = 30;
        mWakeSeen = RenderWakeCount();
        mStart = TRenderStart::Running;
        ThreadStateBell().ring();
        mNextFrameDue = std::chrono::steady_clock::now();
        while (mRender.load())
            loopOnce();
    } catch (const std::exception& e) {
        logRenderLine(QStringLiteral("Render thread %1 stopped: %2")
                          .arg(gpuNum())
                          .arg(QString::fromLocal8Bit(e.what())));
    }
    try {
        ReleaseShaders();
        if (SlideContainer) {
            SceneHold hold(SceneLock());
            SlideContainer->Release(gpuNum());
        }
        ReleaseGL();
    } catch (const std::exception& e) {
        logRenderLine(QStringLiteral("Render thread %1: release failed: %2")
                          .arg(gpuNum())
                          .arg(QString::fromLocal8Bit(e.what())));
    }
    wc::gl::FollowGLObjectsDieWithContext(nullptr);
    mWasReleased = true;
    ThreadStateBell().ring();
}

void TRenderThread::loopOnce() {
    if (mResetStatistics.exchange(false)) resetStatistics();
    // While another preview holds the scene (StopAll), a frame asked for,
    // say by a resize of the hidden window, waits for CanPlayFrames: drawn
    // now it would be of the other preview's slide and load its pictures
    // and clips here for nothing.
    if (mRenderOneFrameAndStop.load() == TOneFrame::Asked && !mStopFrames.load()) {
        mPause = false;
        mRenderOneFrameAndStop = TOneFrame::Drawing;
        mWasAllLoaded = false;
    }
    if (mPause.load()) {
        mWasStopped = true;
        // A stopped editor preview still answers text requests.
        if (mGpu == TGpu::Editor) serveTextRequest();
        // Nothing to draw. Shortly after the last activity the thread still
        // looks every 10 ms, as the editor's handlers ask for a frame and then
        // go on changing the scene in steps; after that it sleeps until
        // another thread rings (a frame asked for, play, a resize, a release
        // or text request, the end); a ring since the last upkeep looked at
        // the requests wakes it at once.
        const auto now = std::chrono::steady_clock::now();
        if (now < mLingerUntil) {
            RenderThreadsBell().waitFor(mWakeSeen, std::chrono::milliseconds(10));
        } else {
            ++mIdleWaits;
            mAsleep = true;
            WaitRenderWake(mWakeSeen);
            mAsleep = false;
            mLingerUntil = std::chrono::steady_clock::now() + kLinger;
        }
        mLastTime = clock().Get();
        mVelocity = 1.0 / 60;
        mFpsCalc = 0;
        mFpsCalcNext = 30;
        mFpsTimer->Start();
    } else {
        if (mBeginRenderFrame.load()) {
            mEndRenderFrame = TFrameWait::Drawing;
            mBeginRenderFrame = false;
        }
        if (mFpsCalc >= mFpsCalcNext) measureFps();
        mFrameBeginTime = mFpsTimer->Get();
        const int64_t delivered = mFramesDelivered.load();
        RenderFrame();
        mLingerUntil = std::chrono::steady_clock::now() + kLinger;
        if (mFramesDelivered.load() != delivered && mFramePacing.load()) paceFrame();
        if (mEndRenderFrame.load() == TFrameWait::Drawing && mWasAllLoaded.load())
            mEndRenderFrame = TFrameWait::Done;
        ++mFpsCalc;
    }
    // Rings from here on are requests this upkeep may not have seen.
    mWakeSeen = RenderWakeCount();
    if (!mStopFrames.load() && SlideContainer) {
        // The upkeep frees or uploads GPU objects on the thread that owns them.
        SceneHold hold(SceneLock());
        const size_t i = size_t(mGpu);
        if (TTextureContainerGroup* group = TextureContainerGroups[i]) group->Frame();
        if (GeometryContainers[i]) GeometryContainers[i]->Frame();
        if (TSlide* s = SlideContainer->getCurrentSlide()) s->Frame();
    }
    // A request asked again while this frame was drawn stays: the next pass
    // draws the frame it asked for.
    TOneFrame drawing = TOneFrame::Drawing;
    if (mWasAllLoaded.load() && mRenderOneFrameAndStop.compare_exchange_strong(drawing, TOneFrame::None))
        mPause = true;
    finishNotification();
    ThreadStateBell().ring();
}

void TRenderThread::resetStatistics() {
    mLastTime = 0;
    mFps = 60;
    mRealFps = 60;
    mNumFrames = 60;
    mVelocity = 1.0 / 60;
    mFutureTime = 1.0;
    mFpsCalc = 0;
    mFpsCalcNext = 30;
    mNumFps = 0;
    mMiddleFps = 60;
}

void TRenderThread::measureFps() {
    const double t = mFpsTimer->Get();
    if (t <= 0) return;
    mRealFps = mFpsCalc / t;
    mNumFrames = mRealFps;
    mFutureTime = clock().Get() + t;
    mVelocity = t / mFpsCalc;
    mFpsCalcNext += 20;
    mFps = TruncInt(mRealFps);
    mNumFps = (mNumFps + 1) % 10;
    mArrayFps[size_t(mNumFps)] = mFps.load();
    mMiddleFps = std::max(1.0, mFps.load() > 0 ? double(mFps.load()) : 0.0);
    mFpsCalc = 0;
    mFpsTimer->Start();
}

void TRenderThread::frameTime() {
    TMyTimer& c = clock();
    const double t = c.Get();
    if (!SlideContainer || SlideContainer->mTimeExactly.load() == 1) {
        mLastTime = t;
    } else if (mVelocity != 0) {
        if (c.wasSetTime() || c.isPause()) {
            mLastTime = t;
        } else {
            mLastTime += mVelocity;
            mNumFrames -= 1;
        }
    } else {
        mLastTime = t;
    }
}

// ---- one frame ------------------------------------------------------------------------

void TRenderThread::setCamera(int32_t x, int32_t y, int32_t width, int32_t height) {
    SetSceneCamera(x, y, width, height);
}

void TRenderThread::RenderFrame() {
    if (mSaveVideo.load()) {
        exportStep();
        if (mSaveVideo.load()) return;
    }
    mSaveVideoEnd = true;
    TSlideContainer* scene = SlideContainer.get();
    if (!scene) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    // Only a frame begun after the request may answer it: one already under
    // way was drawn at the clock time and viewport from before the request.
    const bool saveRequested = mSaveFrame.load();
    frameTime();
    const bool ready = scene->renderIsReady(gpuNum(), mLastTime, 0);
    if (!ready && mCountRenderFrames.load() >= 10 && (mGpu == TGpu::Editor || clock().isPause())) {
        // Dropped: nothing drawn, nothing handed over. A short nap keeps the
        // waiting loop from holding the scene lock all the time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
    }
    // The resize flag is taken before the viewport is read: a Resize that
    // comes in between leaves its flag for the next frame, which draws its
    // size. The viewport is read once, into locals: a Resize from the
    // user-interface thread may change it while this frame is drawn, a
    // capture must cut out what was drawn, and only Resize writes it.
    bool resized = mWasResize.exchange(false);
    int32_t x = mX.load(), y = mY.load(), w = mWidth.load(), h = std::max(1, mHeight.load());
    int32_t windowWidth = mWindowWidth.load(), windowHeight = mWindowHeight.load();
    if (windowWidth <= 0 && windowHeight <= 0) {
        // A window with no size at all (not laid out yet, or hidden) is drawn
        // at a stand-in size, letterboxed to the show; only Resize sets the
        // window's own size, and a window with a width keeps it.
        windowWidth = kStandInWidth;
        windowHeight = kStandInHeight;
        Letterbox(SceneState().GetAspect(), windowWidth, windowHeight, x, y, w, h);
        resized = resized || std::array<int32_t, 4>{x, y, w, h} != mStandInViewport;
        mStandInViewport = {x, y, w, h};
    }
    ensureTarget(windowWidth, windowHeight);
    bindTarget();
    glClearColor(mClearColor.x, mClearColor.y, mClearColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setCamera(x, y, w, h);
    if (resized) scene->resize(gpuNum(), x, y, w, h, windowWidth, windowHeight);
    // A frame drawn for a save shows the slide without the editor's selection,
    // and the preview keeps its last frame (with the selection) meanwhile.
    mWasAllLoaded = scene->render(gpuNum(), mLastTime, gpuNum(), !saveRequested);
    const bool captureNow = saveRequested && mSaveFrame.load() && mWasAllLoaded.load() &&
                            (!mSaveFrameWaitVideo.load() || scene->ReadySlideForSaveCurrentFrame(gpuNum()));
    const bool deliver = mSwapBufferEnabled.load() && !saveRequested;
    // A frame that nobody takes is not read back.
    if (deliver || captureNow) readBack();
    if (captureNow) capture(x, y, w, h);
    glFlush();
    if (deliver) DeliverFrame();
    mCountRenderFrames = std::min(mCountRenderFrames.load() + 1, 100);
    if (mGpu == TGpu::Editor) serveTextRequest();
}

void TRenderThread::DeliverFrame() {
    {
        std::lock_guard guard(mSinkLock);
        if (mSink) mSink->RenderFrameReady(mFrameImages[mFrameSlot]);
    }
    ++mFramesDelivered;
}

void TRenderThread::paceFrame() {
    // As a swap interval of 1 would: one frame per 1/60 s at most.
    const auto period = std::chrono::microseconds(16667);
    const auto now = std::chrono::steady_clock::now();
    mNextFrameDue += period;
    if (mNextFrameDue < now - period) mNextFrameDue = now; // fell behind: do not race to catch up
    if (mNextFrameDue > now) std::this_thread::sleep_until(mNextFrameDue);
}

// ---- the window-sized target -------------------------------------------------------------

void TRenderThread::ensureTarget(int32_t width, int32_t height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (mTargetFbo != 0 && width == mTargetWidth && height == mTargetHeight) return;
    deleteTarget();
    mTargetWidth = width;
    mTargetHeight = height;
    GLint samples = 0;
    if (mIsAntialising) {
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        samples = std::min(samples, 6);
    }
    auto storage = [&](GLenum format) {
        if (samples > 1)
            RenderbufferStorageMultisample()(GL_RENDERBUFFER_EXT, samples, format, width, height);
        else
            glext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    };
    glext::glGenFramebuffersEXT(1, &mTargetFbo);
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mTargetFbo);
    glext::glGenRenderbuffersEXT(1, &mTargetColor);
    glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, mTargetColor);
    storage(GL_RGBA8);
    glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                        mTargetColor);
    glext::glGenRenderbuffersEXT(1, &mTargetDepth);
    glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, mTargetDepth);
    storage(GL_DEPTH_COMPONENT24);
    glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                        mTargetDepth);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    if (samples > 1) {
        glext::glGenFramebuffersEXT(1, &mResolveFbo);
        glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mResolveFbo);
        glext::glGenRenderbuffersEXT(1, &mResolveColor);
        glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, mResolveColor);
        glext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
        glext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                            mResolveColor);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    }
    glext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mTargetFbo);
}

void TRenderThread::bindTarget() {
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mTargetFbo);
}

void TRenderThread::deleteTarget() {
    if (!glext::glDeleteFramebuffersEXT) return;
    if (wc::gl::GLObjectsDieWithContext()) {
        mTargetFbo = mResolveFbo = mTargetColor = mTargetDepth = mResolveColor = 0;
        mTargetWidth = mTargetHeight = 0;
        return;
    }
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    for (GLuint* fbo : {&mTargetFbo, &mResolveFbo})
        if (*fbo) {
            glext::glDeleteFramebuffersEXT(1, fbo);
            *fbo = 0;
        }
    for (GLuint* rb : {&mTargetColor, &mTargetDepth, &mResolveColor})
        if (*rb) {
            glext::glDeleteRenderbuffersEXT(1, rb);
            *rb = 0;
        }
    mTargetWidth = mTargetHeight = 0;
}

size_t TRenderThread::freeFrameSlot(int32_t width, int32_t height) {
    // The last slot is tried last: the sink usually still holds it.
    for (size_t k = 1; k <= kFrameImages; ++k) {
        const size_t slot = (mFrameSlot + k) % kFrameImages;
        const QImage& image = mFrameImages[slot];
        if (image.width() == width && image.height() == height && image.isDetached()) return slot;
    }
    // Whoever still holds the image this slot had keeps it unchanged.
    const size_t slot = (mFrameSlot + 1) % kFrameImages;
    mFrameImages[slot] = QImage(width, height, QImage::Format_RGB32);
    return slot;
}

void TRenderThread::readBack() {
    const int32_t w = mTargetWidth, h = mTargetHeight;
    GLuint source = mTargetFbo;
    if (mResolveFbo) {
        glext::glBindFramebufferEXT(GL_READ_FRAMEBUFFER, mTargetFbo);
        glext::glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, mResolveFbo);
        BlitFramebuffer()(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = mResolveFbo;
    }
    glext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, source);
    mFrameSlot = freeFrameSlot(w, h);
    QImage& frame = mFrameImages[mFrameSlot];
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, frame.bits());
    UprightOpaque(frame);
    bindTarget();
}

void TRenderThread::ReleaseGL() {
    if (mVideoTexture.isValid()) mVideoTexture.deallocate();
    if (mFBO.isCreate()) mFBO.clear();
    deleteTarget();
    mContext.destroy();
}
