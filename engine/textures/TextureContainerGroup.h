#pragma once
// The texture cache of one GPU context. Every picture is keyed by its layer
// data string; textures of one packed description (TID.group) share one
// TTextureContainer and are reused when released. The render thread uploads
// (load, loadVideo, Frame); the load thread and the video back-ends decode
// into the picture slot and the 51 video slots; the user interface registers
// and releases.

#include "FrameRenderer.h"
#include "Gpu.h"
#include "ID.h"
#include "Image.h"
#include "ObjectList.h"
#include "OutputLibraries.h"
#include "PathContainer.h"
#include "Shader.h"
#include "TextureContainer.h"
#include "Threads.h"

#include <QImage>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

constexpr Cardinal kInvalidGroup = 0xFFFFFFFFu;

// Draws a "*TEXTMASK*" data string into a picture of at most Size x Size;
// registered by the document subsystem. Null picture when it cannot.
using TTextMaskDrawer = std::function<QImage(const QString& DataString, int Size)>;
void SetTextMaskDrawer(TTextMaskDrawer Drawer);

class TTextureContainerGroup : public TObjectList<TTextureContainer> {
public:
    static constexpr int kVideoSlots = 51;
    static constexpr int kFreeSlot = 0xFFFF;
    // Longest wait of ReleaseAll / releaseAllVideo for the render thread.
    static constexpr int kReleaseWaitMs = 5000;

    TTextureContainerGroup();
    ~TTextureContainerGroup() override;

    void Init(bool IsVideoMode);
    int GetMaxTextureSize() const { return int(mMaxTextureSize.load()); }

    // Description packing and its getters (free of any instance).
    static Cardinal createGroup(Cardinal aWidth, Cardinal aHeight, Cardinal aColorNum, Cardinal aMinFilter,
                                Cardinal aMagFilter, Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat,
                                bool aTransparent, Cardinal aAlias, Cardinal aVideoOrImage);
    static Cardinal getWidth(Cardinal aGroup) { return 1u << (aGroup & 0xF); }
    static Cardinal getHeight(Cardinal aGroup) { return 1u << ((aGroup >> 4) & 0xF); }
    static Cardinal getColorNum(Cardinal aGroup) { return ((aGroup >> 8) & 3) + 1; }
    static Cardinal getMinFilter(Cardinal aGroup);
    static Cardinal getMagFilter(Cardinal aGroup);
    static Cardinal getWrap(Cardinal aGroup);
    static Cardinal getBytesType(Cardinal aGroup);
    static Cardinal getFormat(Cardinal aGroup);
    static Cardinal getAlias(Cardinal aGroup) { return (aGroup >> 26) & 1; }
    static Cardinal getKind(Cardinal aGroup) { return (aGroup >> 28) & 3; }
    static bool getTransparent(Cardinal aGroup) { return (aGroup >> 24) & 1; }
    static bool isImage(Cardinal aGroup) { return getKind(aGroup) == 0; }
    static bool haveMipMaps(Cardinal aGroup) { return ((aGroup >> 10) & 0xF) <= 3; }
    static bool isAnimatedGroup(Cardinal aGroup) { return getKind(aGroup) == 2; }
    static bool isInvertedGroup(Cardinal aGroup) { return getKind(aGroup) == 3; }

    TID loadTexture(const QString& aPath, Cardinal aMinFilter, Cardinal aMagFilter, Cardinal aWrap,
                    Cardinal aBytesType, bool aTransparent, Cardinal aAlias, Cardinal aFormat,
                    Cardinal& outWidth, Cardinal& outHeight, Cardinal& outWidth2, Cardinal& outHeight2);
    TID loadVideoTexture(const QString& aPath, Cardinal aMinFilter, Cardinal aMagFilter, Cardinal aWrap,
                         Cardinal aBytesType, bool aTransparent, Cardinal aAlias, Cardinal aFormat,
                         double& outLength, Cardinal& outWidth, Cardinal& outHeight, Cardinal& outWidth2,
                         Cardinal& outHeight2, bool& outSound);
    QString getPath(const TID& aID);
    void AddRef(const TID& aID);
    void Release(const TID& aID);
    bool isReleased(const TID& aID);
    bool wasLoad(const TID& aID);
    bool bind(const TID& aID);
    // The OpenGL name of aID's texture when every pixel of it has alpha 1, else 0.
    Cardinal opaqueTextureName(const TID& aID);
    bool load(const TID& aID, int aGpuNum);
    bool loadVideo(const TID& aID, int aGpuNum, double aStartTime, double aVideoVolume, double aVideoSpeed);

    // Render-thread slot state machine shared by pictures and video slots.
    bool updateTexture(const TID& aID, int aGpuNum, bool aImageOrVideo, double aStartVideoTime,
                       double aVideoVolume, double aVideoSpeed, std::atomic<int>& aImageID,
                       std::atomic<int>& aImageGroup, std::atomic<int>& aImageState, TImage& aImage);
    // Decodes the requested picture (any thread without GL work); true when
    // it handled a request.
    bool readImageThread();

    QImage readBitmapFromPath(QString& path);
    QImage readBitmap();
    static bool IsAnimatedFile(const QString& path);
    static bool IsBlankBitmap(const QImage& bitmap);

    // Hands the release to the render thread's Frame and waits at most
    // kReleaseWaitMs; false on timeout, the request then stays for the next
    // Frame.
    bool ReleaseAll(int TimeoutMs = kReleaseWaitMs);
    bool releaseAllVideo(int TimeoutMs = kReleaseWaitMs);
    void canBind();
    void Frame();
    void stopAllVideoTextures() {}

    TFrameRendererContainer& GetFrameRenderer() { return mFrameRenderer; }
    TShader& GetGaussianBlurShader() { return mGaussianBlurShader; }
    TShader& GetVibranceShader() { return mVibranceShader; }
    TShader& GetAnimatingShader() { return mAnimatingShader; }

    void runVideoThread(int aImageID, int aImageGroup, double aStartTime, double aVideoVolume,
                        double aVideoSpeed);
    void destroyVideoThread(int aImageID, int aImageGroup);
    // A paused clip's frame at aTime (the pause's arguments), decoded on the
    // calling render thread through the back-end's frame-at-time path and
    // uploaded at once: it shows in this very frame, without playing and
    // without waiting for the clip's own thread. False when the clip has no
    // slot here (loadVideo registers it) or no frame came.
    // From then on the clip's own thread delivers nothing into the slot (a
    // frame it decoded before the pause must not replace the one shown) until
    // resumeVideoFrames.
    bool showVideoFrameAt(const TID& aID, int aGpuNum, double aTime, float aLength, float aStart,
                          double aSpeed);
    void resumeVideoFrames(const TID& aID);
    double GetLastTimeForVideoID(const TID& aID);
    // The frame callback body for this group.
    bool takeVideoFrame(uint32_t k1, uint32_t k2, const uint8_t* pixels, uint32_t w, uint32_t h, uint32_t b);

    // Picture IDs whose decode failed (load answers true, bind false).
    bool isFailed(const TID& aID);

    TCriticalSection mCS;
    int mThisGpuNum = 0;
    TImage mImage;
    TImage mImage2;
    std::atomic<int> mImageId{0}, mImageGroup{0}, mImageState{0};
    std::array<TImage, kVideoSlots> mVideoImage;
    std::array<std::atomic<int>, kVideoSlots> mVideoId, mVideoGroup, mVideoStart, mVideoState, mVideoVolume,
        mVideoSpeed;
    std::array<std::atomic<double>, kVideoSlots> mVideoLastTime;
    // Slots showing a paused frame, and the thread decoding one into them.
    std::array<std::atomic<bool>, kVideoSlots> mVideoHeld;
    std::atomic<std::thread::id> mFrameAtTimeThread{};
    std::atomic<int> mNumVideoToUpdate{0};
    QString mPath;
    TPathContainerGroup mPathContainer;
    std::atomic<int> mReleaseAll{0}, mReleaseAllIsDone{0};
    // Both render threads set up both groups (Init) while the load thread
    // reads them.
    std::atomic<Cardinal> mMaxTextureSize{0};
    TFrameRendererContainer mFrameRenderer;
    TShader mGaussianBlurShader, mVibranceShader, mAnimatingShader;
    std::u16string mWidePath; // the whole file name, zero-terminated by the string
    bool mSound = true;
    std::atomic<bool> mIsVideoMode{true};
    // The files the show uses (lower case), kept by the show's group only:
    // nothing asks another group, whose list would only grow with every file
    // its editor ever opened.
    QStringList PathList;

private:
    void noteUsedFile(const QString& Lowered);
    // Container list lookups and appends: the render thread walks the list
    // while registration and release look things up.
    TTextureContainer* findContainer(Cardinal aGroup);
    TTextureContainer* findOrAddContainer(Cardinal aGroup);
    TTexture* findTexture(Cardinal aGroup, Cardinal aDataId);
    int findVideoSlot(Cardinal aID, Cardinal aGroup, bool claim);
    void resetSlot(int slot);
    // Render thread: gives back the frame buffers of slots no clip uses.
    void freeIdleVideoBuffers();
    void markFailed(Cardinal aID, Cardinal aGroup, bool failed);
    bool waitReleaseDone(int TimeoutMs);

    mutable std::recursive_mutex mListLock;
    std::set<std::pair<Cardinal, Cardinal>> mFailed;
};

// The two groups of the GPU contexts (0 player, 1 preview and export).
extern std::array<TTextureContainerGroup*, kGpuCount> TextureContainerGroups;
extern std::array<int, kGpuCount> GpuWindowWidth;
extern std::array<int, kGpuCount> GpuWindowHeight;
// The group of context aGpuNum; nullptr for a number that names no context
// and before the groups are made.
TTextureContainerGroup* TextureGroupOf(int32_t aGpuNum);

// Binds the back-ends and the curve library (a library missing an entry
// point is logged and left unbound), creates SharedImageLoader and both groups.
void CreateTextureGroups();
void DestroyTextureGroups();

// The frame callback handed to both video back-ends.
extern "C" bool VideoFrameReady(uint32_t k1, uint32_t k2, int32_t slot, const uint8_t* pixels, uint32_t width,
                                uint32_t height, uint32_t bitsPerPixel);

// Back-end dispatchers: source kind 2 goes to the GIF player, every other kind
// to the video library.
bool VideoBackendCreateGraph(uint32_t k1, uint32_t k2, int32_t slot, TFrameReadyCallback Callback);
bool VideoBackendDestroyGraph(uint32_t k1, uint32_t k2, int32_t slot);
bool VideoBackendInitRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* File, double StartTime,
                              bool Sound, double Volume, double Speed);
bool VideoBackendRunGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sound, double Volume,
                          double Speed);
bool VideoBackendPauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, int Value,
                            float Length, float Start, double Speed);
double VideoBackendGetCurPos(uint32_t k1, uint32_t k2, int32_t slot);
bool VideoBackendGetVideoSize(const char16_t* File, int& Width, int& Height, double& Duration, bool& Sound);
bool VideoBackendStopGraph(uint32_t k1, uint32_t k2, int32_t slot, float Time, bool Sync);
void VideoBackendDisableLogs();
