#pragma once
// The scene container of the slide show: the ordered list of slides and what
// both render threads and the user interface share about it — the scene lock,
// the selected slide and the slide drawn last, the show's aspect type and
// total time, one transition compositor per GPU context, the frame entry
// `render`, the texture references held on the slide being drawn and the one
// after it, and the forwarding of editing to the selected slide (or, in
// layer-slide edit mode, to the slide layer being edited inside it).
//
// The lock itself is the foundation's TSceneLock (SceneLock()): the layers,
// geometry container and texture code below this library take it without
// linking upwards, and TSlideContainer::beginLock/endLock/tryLock forward to
// that same object, so every caller serialises on one critical section
// whichever name it uses. The aspect type and the frame ("ramka") layer's
// shared picture and mask live in the foundation's TSceneState for the same
// reason.
//
// Threads: the slide list, the slides and their layers change only under the
// scene lock; operations documented as "locks" take it themselves (it is
// re-entrant). mCurrentNum, mCurrentLayerSlideNum, the window size and the
// compositors' screen rectangles are atomics, read without the lock; a render
// thread may see a new selection one frame late. `render` and `renderIsReady`
// run on the render threads of the two contexts, serialised by the lock.

#include "ObjectList.h"
#include "SceneLock.h"
#include "SceneState.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class TLayer;
class TLayerSelected;
class TSlide;
class TSlidesAnimation;

class TSlideContainer {
    // First, so the field names below bind to it.
    TSceneState& mState = SceneState();

public:
    // Resets the shared scene state (aspect type 2, the frame layer's client
    // box (0, 0) to (1, 1), both frame identities invalid), makes both
    // compositors and one empty slide with id 1.
    TSlideContainer();
    virtual ~TSlideContainer();
    TSlideContainer(const TSlideContainer&) = delete;
    TSlideContainer& operator=(const TSlideContainer&) = delete;

    // ---- lock ----
    // Take and release the scene lock; re-entrant for the thread that holds it.
    // The render threads hold it around each frame's upkeep and drawing, the
    // user interface around every change of the scene.
    void beginLock() { mLock.beginLock(); }
    void endLock() { mLock.endLock(); }
    bool tryLock() { return mLock.tryLock(); }
    TSceneLock& lock() { return mLock; }
    // Whether this container keeps a scene state and lock of its own.
    bool Detached() const { return mOwnScene != nullptr; }
    // Frees that context's compositor GL objects; on its render thread, under the lock.
    void Release(int32_t aGpuNum);

    // ---- aspect ----
    // Width over height of the show's aspect type (AspectOfType). Read
    // without the lock; render threads may see a new type one frame late.
    double GetAspect() const { return mState.GetAspect(); }
    int32_t GetAspectType() const { return mState.GetAspectType(); }
    void SetAspect(int32_t aspect) { mState.SetAspect(aspect); }
    // The project canvas of the aspect type in pixels (3:2 is 1600 x 1068).
    void GetCanvasSize(int32_t& Width, int32_t& Height) const;
    static void CanvasSizeOfType(int32_t aspectType, int32_t& Width, int32_t& Height);

    // ---- slide list (the list owns its slides) ----
    int Count() const { return mSlides.Count(); }
    bool OwnsObjects() const { return mSlides.OwnsObjects(); }
    // Slide Index; EListError when out of range.
    TSlide* GetItems(int Index) const { return mSlides.GetItems(Index); }
    TSlide* Get(int Index) const { return mSlides.GetItems(Index); }
    TSlide* operator[](int Index) const { return mSlides.GetItems(Index); }
    int IndexOf(const TSlide* aValue) const { return mSlides.IndexOf(aValue); }
    TObjectList<TSlide>::const_iterator begin() const { return mSlides.begin(); }
    TObjectList<TSlide>::const_iterator end() const { return mSlides.end(); }
    // Locks; replaces (and frees) item Index.
    void SetItems(int Index, TSlide* Value);
    // Locks; appends; with GenerateID a slide gets the next slide id. The new index.
    int Add(TSlide* aValue, bool GenerateID);
    int AddSlide(TSlide* aValue);
    void InsertSlide(int Index, TSlide* aValue);
    // Locks; frees slide aValue (ignored out of range). The list is never
    // left empty: a new empty slide takes the last one's place. The
    // selection stays in range.
    void DeleteSlide(int aValue);
    // Locks; selects slide 0 and frees every slide (the list is then empty).
    void Clear();
    // Locks; empties the list without freeing the slides (their owner is the caller).
    void ClearWithoutFree();

    // ---- selection ----
    TSlide* getCurrentSlide() const;
    TSlide* getPreviousSlide() const;
    int32_t getCurrentNum() const { return mCurrentNum.load(); }
    // mCurrentNum, or 0 when it is out of range.
    int32_t GetSelectedSlide() const;
    // Stores aValue without a range test when the present selection is in
    // range and differs; the drawing treats an out-of-range selection as none.
    void SetSelectedSlide(int32_t aValue);
    int32_t getCurrentRenderSlide() const { return mCurrentRenderNum.load(); }
    TSlide* getCurrentRenderSlide2() const;
    // The slide a show time belongs to: a slide keeps the time until its
    // outgoing transition has ended.
    int32_t GetSlideAtTime(double Time) const;
    // The slide a context draws at a show time: context 1 the selection (-1
    // when out of range), context 0 the first slide that has not ended (the
    // last one past the end); -1 for an empty list.
    int32_t SlideForTime(int32_t aGpuNum, double aTime) const;

    // ---- timing ----
    // Locks; slide 0 begins at 0, each next one where the previous one's
    // transition begins; mAllTime is the end of the last slide.
    void updateSlideTime();
    // mAllTime in whole milliseconds, halves to even.
    int64_t GetTimeInMs() const;
    void setTimeLength(double aTime);
    void setAnimationLength(double aTime);
    void setAnimation(const QString& aStr);
    void CreateTransition();
    // Whether slide aNum's transition, or its predecessor's, needs clip planes.
    bool useClipPlanes(int32_t aNum) const;

    // ---- transition masks (both contexts' compositors; lock) ----
    void loadGradientMask(int32_t current, const QString& aStr);
    void loadVideoMask(int32_t current, const QString& aStr);
    void loadVideoMaskInvert(int32_t current, const QString& aStr);
    void loadBrushMask(int32_t current, const QString& aStr);
    void loadGradientMaskEx(TSlide* Slide, const QString& aStr);
    void loadBrushMaskEx(TSlide* Slide, const QString& aStr);

    // ---- rendering (render thread of aGpuNum) ----
    // One frame of the scene at show time aTime into the context current on
    // the calling thread; true when everything it needed was loaded. Locks.
    // aSelection false leaves out what the editor draws over the slide (the
    // selection frame and its handles, a route's time labels): a saved frame
    // shows the slide alone.
    bool render(int32_t aGpuNum, double aTime, int32_t aEdit, bool aSelection = true);
    // Locks; whether the frame at aTime would find its textures loaded.
    bool renderIsReady(int32_t aGpuNum, double aTime, int32_t aEdit);
    // The slide-choosing and reference part of a frame: stores the drawn
    // slide, moves this context's texture references along and, when the
    // clock was rewound to 0 (clockAtZero), pauses the videos of what played.
    // The chosen index, -1 when there is nothing to draw. Under the lock.
    int32_t updateRenderSlide(int32_t aGpuNum, double aTime, bool clockAtZero);
    // The texture-reference rule between the previous index of a context
    // (wasRenderNum, -1 for none) and the new one.
    void updateRefs(TSlide* PrevSlide, TSlide* NextSlide, int32_t aGpuNum, int32_t aSlideNum,
                    int32_t wasRenderNum);
    // Forgets both contexts' previous slides without releasing anything: the
    // project reader and the clearing of a show call it when the slides that
    // held references are gone or never had any.
    void ResetRenderRefs();
    // The previous slide of a context, -1 before its first frame.
    int32_t PreviousRenderNum(int32_t aGpuNum) const;
    // Locks; the viewport inside the window for that context and every slide.
    // The two contexts share the slides, which hold one size: each context's
    // frame sizes them for its own viewport again when the other one drew last.
    void resize(int32_t aGpuNum, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight,
                int32_t aWindowWidth, int32_t aWindowHeight);
    // Whether the video layers of the drawn slide show the frame they asked for.
    bool ReadySlideForSaveCurrentFrame(int32_t mGpuNum);
    // Rebuilds the context-0 texture cache's list of media files in use.
    void UpdatePathList();

    // ---- editing the selected slide (or the edited slide layer) ----
    TLayer* GetCurrentLayer() const;
    int32_t getSelectedLayer() const;
    TLayer* GetSelectedLayer2() const;
    void setSelectedLayer(int32_t aNum);
    bool wasAddOrDeleteLayer();
    // Locks; the selected slide (or edited slide layer) takes the layer; its index.
    int32_t AddLayer(TLayer* aValue);
    void DeleteSelectedLayer();
    void DeleteSelectedKeyFrameLayer(int32_t aNum);
    void SortCurrentSlide();
    void handleWheel(int32_t x, int32_t y, int32_t wheel);
    int32_t handleMove(int32_t x, int32_t y, double& Angle);
    int32_t handleButtonLeft(int32_t x, int32_t y, bool state);
    int32_t handleButtonRight(int32_t x, int32_t y, bool state);
    // The selection gizmo of the selected slide (or the edited slide layer's).
    TLayerSelected* GetLayerSelected() const;
    // Locks; replaces the selected slide's background by aValue (taken over).
    void ChangeBackgroundLayers(TLayer* aValue);
    void ChangeVideoBackgroundLayers(TLayer* aValue);

    // ---- layer-slide edit mode ----
    void SetSelectedSlideLayer(int32_t aValue, int32_t aLayerValue);
    bool isLayerSlideEdit() const { return mCurrentLayerSlideNum.load() >= 0; }
    TLayer* getLayerSlideEdit() const;

    // ---- fields ----
    uint32_t error = 0; // GL error read when the last render ended
    std::atomic<int32_t> mCurrentLayerSlideNum{-1};
    std::atomic<int32_t> mCurrentNum{0};
    std::atomic<int32_t> mCurrentRenderNum{-1}; // drawn by the last frame of either context
    std::atomic<int32_t> mFirstRender{1};
    bool mFirstRenderEffect = true;
    std::atomic<int32_t> mWasResize{1};
    double mLastTime = 0;
    std::atomic<bool> mAntialiasing{false};
    float mVideoFramesPerSecond = 25.0f;
    double mAllTime = 0;
    std::atomic<int32_t> mWindowWidth{0}, mWindowHeight{0};
    std::atomic<bool> mRepeat{false}, mKeys{false};
    std::atomic<int32_t> mTimeExactly{1};
    int32_t SlideIdCounter = 0;
    QString ActiveTemplateShow, ActiveTemplateShowId, ActiveTemplateShowUserName;
    int64_t ActiveTemplateShowTimeCounter = 0, ActiveTemplateShowTimeCounterMax = 0;

    // The frame layer's picture, mask, sizes and client box: names for the
    // fields of the shared scene state, written and read under the scene lock.
    double& mLayerBorderClientBeginX = mState.mLayerBorderClientBeginX;
    double& mLayerBorderClientEndX = mState.mLayerBorderClientEndX;
    double& mLayerBorderClientBeginY = mState.mLayerBorderClientBeginY;
    double& mLayerBorderClientEndY = mState.mLayerBorderClientEndY;
    Cardinal& mLayerBorderAlias = mState.mLayerBorderAlias;
    TID& mLayerBorderImage = mState.mLayerBorderImage;
    TID& mLayerBorderMask = mState.mLayerBorderMask;
    Cardinal& mLayerBorderWidth = mState.mLayerBorderWidth;
    Cardinal& mLayerBorderHeight = mState.mLayerBorderHeight;
    Cardinal& mLayerBorderWidth2 = mState.mLayerBorderWidth2;
    Cardinal& mLayerBorderHeight2 = mState.mLayerBorderHeight2;
    Cardinal& mLayerBorderMaskWidth = mState.mLayerBorderMaskWidth;
    Cardinal& mLayerBorderMaskHeight = mState.mLayerBorderMaskHeight;
    Cardinal& mLayerBorderMaskWidth2 = mState.mLayerBorderMaskWidth2;
    Cardinal& mLayerBorderMaskHeight2 = mState.mLayerBorderMaskHeight2;

    // The scene's transition compositors, one per GPU context (0 the
    // player, 1 the editor's preview). Slide layers read their render mode
    // and boxes.
    std::array<std::unique_ptr<TSlidesAnimation>, 2> mSlideAnimation;

protected:
    // The scene state and lock of a container that shares nothing with the
    // process's scene: a show read to be looked at, never drawn.
    struct TOwnScene {
        TSceneState State;
        TSceneLock Lock;
    };
    // Resets only Own's state; the process's scene state and lock are not touched.
    explicit TSlideContainer(std::unique_ptr<TOwnScene> Own);

private:
    struct TContextViewport {
        bool Known = false;
        int32_t X = 0, Y = 0, Width = 0, Height = 0, WindowWidth = 0, WindowHeight = 0;
    };
    std::array<TContextViewport, 2> mContextViewport;
    int32_t mSlidesSizedFor = -1; // the context whose viewport the slides hold, under the scene lock
    void sizeSlidesFor(int32_t aGpuNum);

    void initScene();
    // The slide the editing operations act on, nullptr when out of range.
    TSlide* selected() const;
    // The slide layer edited in layer-slide edit mode, nullptr otherwise.
    TLayer* editedLayer() const;
    void takeId(TSlide* aValue);
    void replaceBackground(TLayer* aValue, const char* removeKind, const char* keepKind);
    bool renderPlayback(int32_t aGpuNum, double aTime, int32_t cur);
    bool renderEdit(int32_t aGpuNum, double aTime, int32_t cur, bool aSelection);

    TSceneLock& mLock = SceneLock();
    TObjectList<TSlide> mSlides;
    // The slide each context drew last: its texture references move from it.
    std::array<std::atomic<int32_t>, 2> mPrevRenderNum{-1, -1};
    // Last: mState and mLock refer into it when the container is detached.
    std::unique_ptr<TOwnScene> mOwnScene;
};

// The one scene container, created at start-up by the application.
extern std::unique_ptr<TSlideContainer> SlideContainer;

// CurrentProjectFolder (the folder of the project read last) is declared in
// SceneState.h and lives with the shared scene state.
