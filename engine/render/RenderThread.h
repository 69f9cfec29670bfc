#pragma once
// The render thread of one GPU context (0 the main window's player, 1 the
// slide editor's preview): it owns a headless OpenGL context for its whole
// life and draws the scene (SlideContainer) continuously into a window-sized
// frame buffer object, reads each finished frame back and hands it to its
// sink (a panel) instead of swapping buffers, at most 60 frames a second
// (mFramePacing).
// Besides that it draws single frames on request, copies a finished frame for
// the user interface, exports a show frame by frame (RenderThreadExport.cpp)
// and draws texts into textures.
//
// Threads: every GL call happens on this thread. The user interface controls
// it only through atomic flags and states and polls them with short sleeps;
// every wait is bounded, and waits on the user-interface thread keep pending
// Synchronize calls running, so the thread can never deadlock against them.
//
// Set-up, on the user-interface thread, in this order: create suspended;
// mScreenWidth/mScreenHeight; SetHwnd; setClearColor; setGpu; Start; then
// renderOneFrameAndStop (player) or Stop (editor). Close before destroying.

#include "FrameBufferObject.h"
#include "GLContext.h"
#include "Gpu.h"
#include "Shader.h"
#include "SimpleTypes.h"
#include "Texture.h"
#include "Threads.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TMyTimer;
class TRenderSink;

// How far the thread got in starting: Running once its context exists, the
// first frame is drawn and the loop runs (it stays so after Close).
enum class TRenderStart : int32_t { Pending, Failed, Running };
// A request for one frame and a pause after it: asked by the user interface,
// taken up by the loop (Drawing), None again once a complete frame is drawn.
enum class TOneFrame : int32_t { None, Asked, Drawing };
// waitRenderOneFrame's frame: the loop marks the frame it begins after the
// request (Drawing) and Done when that frame was complete.
enum class TFrameWait : int32_t { Idle, Drawing, Done };

class TRenderThread : public TThread {
public:
    // Bounds of the waits (milliseconds).
    static constexpr int kCreateWaitMs = 10000;    // waitUntilCreated
    static constexpr int kStartLoadWaitMs = 10000; // context 0: slides 0 and 1 loaded before the first frame
    static constexpr int kCloseWaitMs = 10000;     // Close
    static constexpr int kOneFrameWaitMs = 10000;  // waitRenderOneFrame
    static constexpr int kExportFrameLimitMs = 10000;   // one export frame may not load longer
    static constexpr int kTextWaitMs = 5000;            // renderTextToTexture
    static constexpr int kSaveVideoCancelWaitMs = 5000; // saveVideo waiting for a running export to stop

    // AVideoMode: the thread serves an export (texture caches in video mode,
    // finish notification). Starts at once unless CreateSuspended.
    TRenderThread(bool CreateSuspended, bool AVideoMode);
    // Stops the thread (Close) when it still runs.
    ~TRenderThread() override;

    // ---- set-up ----
    // The panel the frames go to; nullptr hands them to nobody.
    void SetHwnd(TRenderSink* aSink);
    // Moves the output to another panel; after the call the old one gets no
    // further frame. No GL work is involved.
    void ChangeOutHwnd(TRenderSink* aSink);
    void setGpu(TGpu aGpu) { mGpu = aGpu; }
    // Puts the start off: the thread starts at ReleaseStart, or as soon as
    // anyone waits for it (every wait goes through pollWhile). A window
    // that shows no frame yet keeps the context's cost (loading the GL
    // driver, compiling the shaders) out of the program's start.
    void HoldStart() { mStartHeld = true; }
    void ReleaseStart();
    void setClearColor(const TVector3& color);
    TGpu gpu() const { return mGpu; }

    // ---- control (user-interface thread) ----
    // The panel's client size: the viewport is letterboxed to the show's
    // aspect; a stopped thread redraws one frame.
    void Resize(int32_t aWidth, int32_t aHeight);
    void renderOneFrameAndStop();
    // The scene changed while the preview does not play: one new frame when
    // the thread is paused or still drawing a single frame (that frame may
    // have begun before the change and would otherwise end the request);
    // nothing while it plays.
    void renderOneFrameIfPaused();
    // The same, then waits until the frame is drawn (at most 601 polls of 10 ms);
    // false, at once, while StopAll holds frames back.
    bool renderOneFrameAndWait();
    // Pauses and waits (at most 200 polls of 10 ms) for the acknowledgement.
    void Stop();
    void JustStop();
    // Also suspends the per-frame texture and geometry upkeep.
    void StopAll();
    void CanPlayFrames();
    bool isStopped() const { return mWasStopped.load() && mPause.load(); }
    // Draws continuously from the clock.
    void Play();
    // Lets one complete frame be drawn (unpausing meanwhile when paused);
    // bounded by kOneFrameWaitMs.
    void waitRenderOneFrame();
    // True once the context exists and the loop runs; false when the
    // context could not be made or not within the bound.
    bool waitUntilCreated(int TimeoutMs = kCreateWaitMs);
    // Ends the loop and waits until the GL objects are released; false when
    // that did not happen within the bound.
    bool Close(int TimeoutMs = kCloseWaitMs);
    // For the end of the program: from now on the thread's GL objects are
    // not deleted one by one but die with its context when the thread ends
    // (their CPU-side memory is still freed). Only for a thread about to be
    // closed: a scene replaced while it goes on would leak on the context.
    void LetGLObjectsDieWithContext();
    // Copies the viewport of the next complete frame into Bitmap32 (opaque);
    // waits up to 7000 ms (WaitVideo: also for the video layers' frames),
    // then 1000 ms more accepting any complete frame. Empty when none came.
    void saveFrame(TBitmap32* Bitmap32, bool WaitVideo);
    void WaitSaveFrame(int TimeMs);
    int32_t getFPS() const { return mFps.load(); }
    // The context's extension string holds the name (false before creation).
    bool isExtensionSupported(const QByteArray& extension) const;
    // The context could not be made; the thread has ended.
    bool CreateFailed() const { return mStart.load() == TRenderStart::Failed; }
    // The loop ran (waitUntilCreated without the wait).
    bool Created() const { return mStart.load() == TRenderStart::Running; }
    // The viewport (x, y from the bottom left, w x h) of a show of that
    // aspect in a aWidth x aHeight window: centred, bordered on two sides; a
    // one-pixel difference is not bordered.
    static void Letterbox(double aspect, int32_t aWidth, int32_t aHeight, int32_t& x, int32_t& y, int32_t& w,
                          int32_t& h);

    // ---- export (RenderThreadExport.cpp) ----
    // Starts an export of the whole show as width x height frames at
    // numFramesPerSec, at most MaxDuration ms when above 0. A running export
    // is stopped first (bounded wait).
    void saveVideo(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height,
                   double numFramesPerSec, int64_t MaxDuration);
    bool doSaveVideo() const;
    // The next frame ends the export.
    void StopVideoRender() { mItVideoFrame = mNumFramesInVideo.load(); }
    // Frames of a show of allTime seconds: truncated, never rounded.
    static int32_t FramesInShow(double allTime, double framesPerSecond);
    // The frame limit of an export of at most MaxDuration ms (truncated).
    static int32_t MaxFramesInVideo(int64_t MaxDuration, double framesPerSecond);
    // The smallest power of two not below n (1 for n below 1).
    static int32_t PowerOfTwoAtLeast(int32_t n);
    // Each finished export frame, on the render thread.
    std::function<void(TBitmap32& Frame)> OnVideoFrameEvent;
    // Once per thread in video mode when its export has ended, on the
    // user-interface thread; Succeeded is false when a frame never loaded.
    std::function<void(TRenderThread* Sender, bool Succeeded)> OnFinishEvent;

    // ---- text to texture (served by the thread of context 1) ----
    // Draws aText in aFont into a texture of the powers of two not below
    // aTextureWidth x aTextureHeight, saves it as a BMP file under the run's
    // temporary folder ("SlideShow/" + a hash of the request) and gives its
    // path; false with an empty path when a request is pending, the texture
    // cannot be made or the thread does not answer in kTextWaitMs.
    bool renderTextToTexture(const QFont& aFont, const QString& aText, int32_t aTextureWidth,
                             int32_t aTextureHeight, QString& outPath);
    // The file a text request is saved to (the folder is not created).
    static QString TextTexturePath(const QFont& aFont, const QString& aText, int32_t aTextureWidth,
                                   int32_t aTextureHeight);

    // ---- state the user interface reads ----
    std::atomic<int32_t> mX{0}, mY{0}, mWidth{0}, mHeight{0};
    std::atomic<int32_t> mWindowWidth{0}, mWindowHeight{0};
    std::atomic<int32_t> mScreenWidth{0}, mScreenHeight{0};
    // The per-frame texture and geometry upkeep is suspended (StopAll).
    std::atomic<bool> mStartHeld{false};
    std::atomic<bool> mStopFrames{false};
    std::atomic<bool> mWasAllLoaded{false};
    // Finished frames go to the sink (off while previews are drawn for files).
    std::atomic<bool> mSwapBufferEnabled{true};
    std::atomic<int32_t> mCountRenderFrames{0};
    std::atomic<TRenderStart> mStart{TRenderStart::Pending};
    // The GL objects are released and the thread ends.
    std::atomic<bool> mWasReleased{false};
    std::atomic<TOneFrame> mRenderOneFrameAndStop{TOneFrame::None};
    // The user interface asks for a pause; the loop acknowledges it.
    std::atomic<bool> mPause{false}, mWasStopped{false};
    // An export runs; a normal frame was drawn since the export was stopped.
    std::atomic<bool> mSaveVideo{false}, mSaveVideoEnd{false};
    std::atomic<int32_t> mItVideoFrame{0}, mNumFramesInVideo{0}, mNumMaxFramesInVideo{0};
    int32_t mVideoWidth = 1, mVideoHeight = 1, mVideoWidth2 = 1, mVideoHeight2 = 1;
    double mNumFramesPerSecond = 0;
    // The bound of context 0's wait for slides 0 and 1 before its first frame.
    std::atomic<int32_t> mStartLoadWaitMs{kStartLoadWaitMs};
    // How long one export frame may keep failing to load before the export ends.
    std::atomic<int32_t> mExportFrameLimitMs{kExportFrameLimitMs};
    // Frames handed to the sink so far.
    std::atomic<int64_t> mFramesDelivered{0};
    // Paused with nothing asked: how often the loop went to wait for a ring,
    // and whether it waits now (it draws nothing and wakes for no timer).
    std::atomic<int64_t> mIdleWaits{0};
    std::atomic<bool> mAsleep{false};
    // True: continuous frames follow a 60 Hz display refresh, as a swap
    // interval of 1 would (the live previews). False: each frame follows the
    // last as soon as it is drawn, as on a driver without swap control
    // (measuring the drawing itself). Any thread; the next frame follows it.
    std::atomic<bool> mFramePacing{true};

protected:
    void Execute() override;
    // Makes the context on the calling thread; false with the reason.
    virtual bool CreateRenderContext(QString& why);
    // The GL state, extensions, geometry containers and texture caches.
    void InitGLState();
    void CreateShaders();
    void ReleaseShaders();
    // One frame of the loop (or one export step while an export runs).
    void RenderFrame();
    // Hands the read-back frame to the sink.
    void DeliverFrame();
    // Sleeps until the next 1/60 s after a delivered frame.
    void paceFrame();
    // The thread's own GL objects and the context.
    void ReleaseGL();
    // One pass of the loop: single-frame request, pause, frame, upkeep.
    void loopOnce();

private:
    TMyTimer& clock();
    void waitFirstSlides();
    void frameTime();
    void ensureTarget(int32_t width, int32_t height);
    void bindTarget();
    void deleteTarget();
    void setCamera(int32_t x, int32_t y, int32_t width, int32_t height);
    void readBack();
    // A slot whose image is width x height and held by nobody else (a new
    // image in the next slot when there is none).
    size_t freeFrameSlot(int32_t width, int32_t height);
    // Copies the viewport a frame was drawn with out of the frame just read back.
    void capture(int32_t x, int32_t y, int32_t w, int32_t h);
    void measureFps();
    void resetStatistics();
    bool pollWhile(const std::function<bool()>& busy, int pollMs, int maxPolls, bool keepEvents);
    // Export.
    void exportStep();
    void RenderVideo();
    // The drawn export frame (the target still bound) into Frame, upright.
    void readExportFrame();
    bool renderUntilLoaded(int32_t mode, bool clearBetween);
    void finishNotification();
    // Text.
    void serveTextRequest();

    wc::gl::GLContext mContext;
    QByteArray mExtensions;
    TVector3 mClearColor{0, 0, 0};
    TGpu mGpu = TGpu::Player;
    int32_t gpuNum() const { return GpuNum(mGpu); }
    bool FVideoMode = false;
    std::atomic<bool> FinishCalled{false};
    // A thread started for export but not yet given one has nothing to finish.
    std::atomic<bool> mExportRequested{false};
    std::atomic<bool> mExportFailed{false};

    // The window-sized target: a multisampled one resolved into the plain
    // one when antialiasing is on.
    bool mIsAntialising = false;
    uint32_t mTargetFbo = 0, mTargetColor = 0, mTargetDepth = 0;
    uint32_t mResolveFbo = 0, mResolveColor = 0;
    int32_t mTargetWidth = 0, mTargetHeight = 0;
    // The size a window without any size is drawn at, and the viewport last
    // drawn so (render thread only).
    static constexpr int32_t kStandInWidth = 640, kStandInHeight = 480;
    std::array<int32_t, 4> mStandInViewport{};
    // The frames are read back into a few images used in turn: the sink
    // keeps the newest it was handed (a paint may still hold the one
    // before), and an image nobody else holds is overwritten rather than
    // allocated anew. mFrameSlot is the last frame read back.
    static constexpr size_t kFrameImages = 3;
    std::array<QImage, kFrameImages> mFrameImages;
    size_t mFrameSlot = 0;

    std::mutex mSinkLock;
    TRenderSink* mSink = nullptr;

    // The loop goes on until Close.
    std::atomic<bool> mRender{true};
    // Raised by LetGLObjectsDieWithContext; the thread's GL objects follow it.
    std::atomic<bool> mGLDiesWithContext{false};
    // The doorbell's count when the last upkeep began (RenderWake.h): a
    // paused thread sleeps only while no ring came after it.
    uint64_t mWakeSeen = 0;
    // How long after its last frame or wake a paused thread still looks
    // every 10 ms before it sleeps on the doorbell.
    static constexpr std::chrono::milliseconds kLinger{250};
    std::chrono::steady_clock::time_point mLingerUntil{};
    std::atomic<bool> mWasResize{false};
    std::atomic<bool> mResetStatistics{false};
    // waitRenderOneFrame asked for a frame; the state of that frame.
    std::atomic<bool> mBeginRenderFrame{false};
    std::atomic<TFrameWait> mEndRenderFrame{TFrameWait::Idle};

    // Frame capture.
    std::atomic<bool> mSaveFrame{false}, mSaveFrameWaitVideo{false};
    std::atomic<int32_t> mItSaveFrame{0};
    QImage mCaptured; // under the scene lock

    // Frame-rate statistics.
    int32_t mFpsCalc = 0, mFpsCalcNext = 30;
    std::atomic<int32_t> mFps{60};
    double mNumFrames = 60, mRealFps = 60, mVelocity = 1.0 / 60, mFutureTime = 1.0, mMiddleFps = 60;
    std::array<double, 10> mArrayFps{};
    int32_t mNumFps = 0;
    std::unique_ptr<TMyTimer> mFpsTimer;
    double mFrameBeginTime = 0;
    double mLastTime = 0;
    std::chrono::steady_clock::time_point mNextFrameDue{};

    // Export objects.
    TTexture mVideoTexture;
    TFrameBufferObject mFBO;
    std::unique_ptr<TBitmap32> Frame;

    // Text request.
    // A text request is pending; its answer is ready.
    std::atomic<bool> mRenderTextBegin{false}, mRenderTextEnd{false};
    std::atomic<bool> mRenderTextOk{false};
    QString mRenderTextPath;
    QFont mFont;
    QString mText;
    int32_t mTextureWidth = 0, mTextureHeight = 0;
};
