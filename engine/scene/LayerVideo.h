#pragma once
// Video layers: a picture layer whose picture is a clip of the texture cache's
// video slots, steered every frame (play from a position, pause on one, loop)
// through the back-end dispatchers, with a crop of the frame fitted into the
// layer box, and an optional mask that may itself be a video. The video
// background always covers the slide's screen box; the video mask (see
// LayerMask.h) builds on this.

#include "LayerImage.h"

#include <array>
#include <chrono>

// What one frame's clip control asks of the back-end; worked out apart from
// the calls so it can be checked without a clip.
struct TVideoControlPlan {
    enum TAction { None, Run, Pause };
    bool newPass = false;  // a repeat pass began: pause on position first
    int32_t pass = 0;      // the pass number then
    TAction action = None; // the control call of the frame
    double position = 0;   // where it plays from or pauses on
    double start = 0;      // the trimmed span handed with a pause
    double length = 0;
};

struct TVideoControlInput {
    double startPosition = 0, length = 0, maxLength = 0, speed = 1, begin = 0;
    bool repeat = false;
    int32_t lastPass = 0;
    double time = 0, beginTime = 0, endTime = 0;
    bool clockPaused = false;
};

// The control of one frame. A speed of 0 or below plays at 1. An end time of
// 0 asks for nothing.
TVideoControlPlan PlanVideoControl(const TVideoControlInput& in);

class TLayerVideo : public TLayerImage {
public:
    TLayerVideo();
    ~TLayerVideo() override;

    Single mMaxLength = 0, mBegin = 0, mLength = 0, mStartPosition = 0;
    int32_t mNumPovtor = 0;
    double mSoundVolume = 1.0;
    // Kept as stored; a value of 0 or below plays at 1.
    double mSpeed = 1.0;
    bool mMaskInvert = false;
    Single mPovtorDecreaseTime = 0;
    int32_t mLastFrameCoordinatesMode = 0;
    Single mLastScaleX = 1, mLastScaleY = 1;
    bool mPovtor = false, mSound = true, mIsSound = true;
    Single BeginTexCoordX = 0, BeginTexCoordY = 0, BeginTexCoordWidth = 0, BeginTexCoordHeight = 0;
    // Set when a clip replaces another: the back-end gets 200 ms before the
    // next control call (the calls are skipped, the render thread never waits).
    bool mFirstAfterReplace = false;
    double LastTimeFromUpdateGeometry = 0;

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerVideo>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    bool loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                   uint32_t aBytesType, bool aTransparent) override;
    bool loadMask(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                  uint32_t aBytesType) override;
    bool wasLoad(double aTime, int32_t aGpuNum) override;
    void pauseVideo(int32_t aGpuNum) override;
    void Release(int32_t aGpuNum) override;
    void calcCoordinates(TCustomVertexArray& vertices, int n) override;
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void renderAllLayer(int32_t aGpuNum, Single aTime) override;
    // The layer box in layer units (x, y, width, height).
    virtual void getLayerCoordinates(Single& BeginX, Single& BeginY, Single& Width, Single& Height);

    void BindTexture(int32_t aGpuNum, bool& wasLoad) override;
    void AddRef(int32_t aGpuNum) override;

    // The "No image" picture a GIF that cannot be decoded shows instead of
    // its frames (a still picture of the cache, top-left in its texture).
    TContextTexture mPlaceholderId;
    bool showsPlaceholder() const { return !mTextureId.valid() && mPlaceholderId.valid(); }

    double playSpeed() const { return mSpeed > 0 ? mSpeed : 1.0; }
    // Seconds of the clip the layer plays: the trimmed piece, else the whole file.
    double clipPieceLength() const {
        return mLength > 0 && (mMaxLength <= 0 || mLength < mMaxLength) ? mLength : mMaxLength;
    }
    bool maskIsVideo() const;
    // The clip (and the video mask) the layer was given but could not open,
    // its file away; empty once one opens. A save names them still.
    QString mClipAway, mMaskClipAway;

protected:
    // Carries out a plan on the picture (and a video mask) of a context.
    void applyPlan(const TVideoControlPlan& plan, int32_t aGpuNum);
    // Logs why and registers the "No image" picture in place of the frames.
    void showPlaceholder(const QString& aPath);
    static bool isGifFile(const QString& aPath);
    // A pause of a paused clock also shows its frame at once (the clip's
    // frame-at-time path), once per position and context.
    void showPausedFrame(const TVideoControlPlan& plan, int32_t aGpuNum);
    // The position whose frame each context shows while paused; -1 none.
    std::array<double, 2> mPausedFrameTime{-1.0, -1.0};
    std::chrono::steady_clock::time_point mReplacedAt{};
};

class TLayerVideoBackground : public TLayerVideo {
public:
    TLayerVideoBackground();

    int32_t mGpuNum = 0;

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerVideoBackground>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void renderShadow(int32_t) override {}
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void getLayerCoordinates(Single& BeginX, Single& BeginY, Single& Width, Single& Height) override;
};
