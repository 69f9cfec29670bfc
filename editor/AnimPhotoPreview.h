#pragma once
// The living-photo editor's preview: each tick the mesh is drawn into a
// direction map (a frame-buffer texture of power-of-two size, drawn again
// after each start and resize), then the picture is drawn through the
// animating shader with the map on unit 1 and handed to the panel laid over
// the picture.
//
// The preview has a headless OpenGL context, a texture cache and a frame
// buffer of its own, on a thread of its own: the editor's 50-ms timer hands
// each tick a copy of the mesh and the thread draws it (a tick still being
// drawn makes the next one wait its turn; ticks never pile up). Context
// creation is tried for at most kCreateTimeoutMs; after that the preview is
// unavailable and only drawing and Apply remain.

#include "SimpleTypes.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TPanelEngine3D;
class TPanelFrameSink;

namespace wc::gl {
class GLContext;
}

class TAnimPhotoPreview {
public:
    static constexpr int kCreateTimeoutMs = 2000;
    enum class TContextState { None, Creating, Ready, Failed };

    TAnimPhotoPreview();
    ~TAnimPhotoPreview();
    TAnimPhotoPreview(const TAnimPhotoPreview&) = delete;
    TAnimPhotoPreview& operator=(const TAnimPhotoPreview&) = delete;

    // Not playing, the map to be drawn, no textures.
    void InitOpenGLVariables();
    // Starts the preview's thread and its context on Panel (hidden until play).
    void OnShowOpenGL(TPanelEngine3D* Panel);
    // Releases the GL objects and ends the thread.
    void OnHideOpenGL();
    // The viewport (the displayed picture's size); the map is drawn again.
    void OnResizeOpenGL(int Width, int Height);
    void LoadImageToOpenGL(const QString& FileName);
    // A missing file leaves the preview without a freeze mask.
    void LoadFreezToOpenGL(const QString& FileName);
    // False when the preview has no context (the panel stays hidden).
    bool PlayAnimation();
    void StopAnimation();
    bool IsPlayingAnimation() const { return mPlay; }
    // One tick with the model's mesh and speed (percent); nothing unless playing.
    void OnOpenGLTimer(const std::vector<TVector2>& Points, const std::vector<TVector3>& Colors,
                       const std::vector<int32_t>& Indices, int SpeedPercent);

    // Waits (serving nothing) until context creation has ended; its state.
    TContextState WaitContext();
    TContextState ContextState() const { return mState.load(); }
    // The preview's background colour (AnimationColor, 0xAARRGGBB).
    uint32_t AnimationColor = 0xFF000000u;
    // Makes the context on the preview's thread (tests make it fail).
    std::function<bool(wc::gl::GLContext& Context, int Width, int Height)> CreateContext;
    // Milliseconds of the animation clock (tests step it).
    std::function<int64_t()> Clock;

    // ---- what tests see
    std::atomic<int64_t> FramesDrawn{0};
    std::atomic<int> MapPasses{0};
    std::atomic<int> MapAllocations{0};
    std::atomic<int> LastMapWidth2{0}, LastMapHeight2{0};
    // View units of the last tick (VW, VH).
    std::atomic<float> LastVW{0}, LastVH{0};
    // The last direction map read back (only with KeepMap) and the last frame.
    std::atomic<bool> KeepMap{false};
    QImage LastMap() const;
    QImage LastFrame() const;
    // Waits until the thread has drawn every tick handed to it.
    void Drain();

private:
    struct TGL;
    void post(std::function<void(TGL&)> Job);
    void run();
    void tick(TGL& G, const std::vector<TVector2>& Points, const std::vector<TVector3>& Colors,
              const std::vector<int32_t>& Indices, int SpeedPercent, int64_t TimeMs);

    TPanelEngine3D* mPanel = nullptr;
    std::unique_ptr<TPanelFrameSink> mSink;
    std::thread mThread;
    mutable std::mutex mMutex;
    std::condition_variable mWake, mIdle;
    std::deque<std::function<void(TGL&)>> mJobs;
    bool mStop = false;
    bool mBusy = false;
    bool mTickQueued = false;
    std::atomic<TContextState> mState{TContextState::None};
    std::atomic<bool> mPlay{false};
    QImage mLastMap, mLastFrame;
    // What the thread must be given again when the preview is shown again.
    int mWidth = 0, mHeight = 0;
    QString mImageFile, mMaskFile;
};
