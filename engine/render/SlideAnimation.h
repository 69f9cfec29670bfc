#pragma once
// The transition compositor of one GPU context: what every slide transition
// needs besides its two slides. It owns the frame buffer object and three
// render textures of the screen's power-of-two size, the world rectangle of
// the screen, the easing of transition time, the geometry animations (the
// meshes wipes, mosaics, blinds, rolls, explosions and masks draw with), the
// gradient, video and brush masks the slides refer to by number, and the
// optional transition background. `animation` draws one frame of a slide with
// its transition; the families it dispatches to are free functions
// (TransitionFamilies.h) that use the shared routines declared here.
//
// Threads: everything GL-side (render textures, the frame buffer object, mesh
// geometry) is made lazily by the render thread of the instance's context and
// released there (Release). The drawing methods and the mask loaders run under
// the scene lock. The screen rectangle (mScreenWidth .. mScreenY) is written
// by the owner's resize from the user-interface thread and read once a frame
// by resizeScene.

#include "FrameBufferObject.h"
#include "GeometryAnimationLists.h"
#include "ID.h"
#include "RenderPass.h"
#include "RynEasing.h"
#include "SimpleTypes.h"
#include "Texture.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TAnimatableSlide;
class TLayerBackground;

// The geometry animations built at creation; mask meshes follow them.
constexpr int PrebuiltAnimationCount = kTransitionAnimationCount;

// A pause position slot that asks for a new pause.
constexpr int32_t kMaskNotPaused = 100000;

// One mask picture or clip of a slide transition as the compositor keeps it.
struct TGradientMask {
    // The identity each context's cache gave the picture: the two caches
    // number their registrations independently, so each context binds its own.
    std::array<TID, 2> ID;
    Cardinal width = 0, height = 0;   // picture (or video frame) size
    Cardinal width2 = 0, height2 = 0; // the power-of-two texture holding it
    double length = 0;                // clip length in seconds; 0 for pictures
    // Per context, the whole millisecond at which the clip was last paused;
    // kMaskNotPaused for none (video masks start so, pictures keep 0).
    std::array<int32_t, 2> wasLoaded{0, 0};
};

// The families of transitions; each kind belongs to one (TransitionRow).
enum class TTransitionFamily : uint8_t {
    Plain,
    FadeBySlideAlpha,
    CrossFade,
    RollAndPage,
    ExplosionOut,
    ExplosionIn,
    Radar,
    PartitionSwap,
    PartitionSlide,
    HalfTurn,
    DirectionalBlur,
    Squeeze,
    Slide,
    Drum,
    Flip3D,
    Move3D,
    TransitionSlide,
    Brush,
    GradientMask,
    VideoMask,
    Book,
    Segments,
    GeometryWipe,
    Blur,
    Turn,
    Wave,
    Wave2,
    Count
};

// A transition kind's family and the entry of the geometry animation list it
// uses (-1 none; the mask kinds give kTransitionGradientBase, to which the
// slide's gradient number is added).
struct TTransitionRow {
    TTransitionFamily family = TTransitionFamily::Plain;
    int meshIndex = -1;
};
// The row of a kind; kinds past saVideoMaskInvert draw plainly.
TTransitionRow TransitionRow(TSlideAnimation kind);
// The 25 kinds that pass through the transition background; each draws as the
// kind just before it.
bool IsBackgroundVariant(TSlideAnimation kind);
// Whether a family draws yet; the others fall back to the plain draw.
bool TransitionFamilyBuilt(TTransitionFamily family);

// The values of one transition frame, handed to the family that draws it.
struct TTransitionFrame {
    TAnimatableSlide* PrevSlide = nullptr;
    TAnimatableSlide* CurrentSlide = nullptr;
    TAnimatableSlide* NextSlide = nullptr;
    int32_t aSlideNum = 0;
    TAnimatableSlide* outgoing = nullptr; // none in the second half of a background variant
    TAnimatableSlide* incoming = nullptr; // none for the last slide and in a first half
    TSlideAnimation kind = saEmpty;       // the base kind of a background variant
    int index = -1;                       // geometry animation entry
    double p = 0;                         // eased progress
    int32_t aGpuNum = 0;
    double aTime = 0;
    bool result = true;
};

class TSlidesAnimation {
public:
    TSlidesAnimation();
    ~TSlidesAnimation();
    TSlidesAnimation(const TSlidesAnimation&) = delete;
    TSlidesAnimation& operator=(const TSlidesAnimation&) = delete;

    TFrameBufferObject mFBO;
    // The target's colour alone, for the slide the cross-fade draws straight in.
    TColourOnlyFrameBuffer mTargetColour;
    TVector3 mSlideAnimationBackgroundColor{0, 0, 0};
    int32_t mNumRef = 0;
    std::array<double, 16> mViewMatrix{};
    std::array<double, 16> mProjMatrix{};
    double mMinX = 0, mMinY = 0, minZ = 0;
    double mMaxX = 0, mMaxY = 0, mMaxZ = 0;
    std::array<int32_t, 4> mViewport{};
    std::unique_ptr<TLayerBackground> mBackgroundLayer;
    bool mBackgroundUse = false;
    double mCenterX = 0, mCenterY = 0, mCenterZ = 0;
    TAABB2 mBox;      // the screen box every slide and mesh is drawn into
    TAABB2 mRamkaBox; // the frame box, written by the scene container each frame
    TAABB2 mNewBox;
    TTransitionAnimationList mAnimations;
    TRynEasing mTimeEasing;
    TTexture mFirstRenderTexture, mSecondRenderTexture, mThirdRenderTexture;
    std::atomic<int32_t> mScreenWidth{0}, mScreenHeight{0}, mScreenX{0}, mScreenY{0};
    std::vector<TGradientMask> mMasks;         // gradient and video masks
    std::vector<TGradientMask> mBrushTextures; // brush masks
    int32_t mJustRenderToTexture = 0;          // 0 normal, 1 textures only, 2 compose only
    int32_t mScreenWidth2 = 0, mScreenHeight2 = 0;
    double m3DBarabanAngle = 35.0;
    double m3DBarabanRadius = 15.0;
    double m3DBarabanRadiusY = 0;
    double m3DBarabanRadiusZ = 2.0;
    double m3DMoveRadius = 10.0;
    double m3DMoveRadiusY = 0;

    void AddRef(int32_t aGpuNum);
    // At the last user the render textures and the frame buffer object give
    // their GL names back; must run on the instance's render thread.
    void Release(int32_t aGpuNum);

    // Screen box, centre, power-of-two size and radii from the current
    // viewport and matrices; marks every mesh for rebuilding when the box moved.
    void resizeScene();

    // Registers a mask in both contexts' caches and selects it on the slide;
    // the same picture twice shares one entry.
    void loadGradientMask(TAnimatableSlide* CurrentSlide, const QString& aStr);
    void loadVideoMask(TAnimatableSlide* CurrentSlide, const QString& aStr);
    void loadVideoMaskInvert(TAnimatableSlide* CurrentSlide, const QString& aStr);
    void loadBrushMask(TAnimatableSlide* CurrentSlide, const QString& aStr);
    // Mask `mask`'s identity on context gpuNum; result untouched when out of range.
    void getMaskId(int32_t mask, int32_t gpuNum, TID& result) const;

    // The slide and its masks are ready at show time aTime; pauses a mask
    // clip at the transition position.
    bool wasLoad(double aTime, TAnimatableSlide* CurrentSlide, int32_t gpuNum);
    bool wasLoadTextures(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide, int32_t SlidesCount,
                         int32_t aGpuNum, double aTime);
    // Draws the transition background when in use; whether it was loaded.
    bool choosedBackgroundRender(int32_t aGpuNum);
    void renderBackground(int32_t aGpuNum);
    // The background with depth and texturing off on units 0 and 1.
    void renderBackgroundFlat(int32_t aGpuNum);

    // Render-texture coordinates of world point (x, y) turned by Angle
    // degrees about the screen centre.
    void CalcUV(Single Angle, Single x, Single y, Single& u, Single& v) const;

    void CreateAnimations();
    void DestroyAnimations();
    void RecreateAnimations();

    // One frame of CurrentSlide at local time aTime with its transition into
    // NextSlide; false when a slide was not loaded.
    bool animation(TAnimatableSlide* PrevSlide, TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide,
                   int32_t SlideCount, int32_t aSlideNum, int32_t aGpuNum, double aTime);

    // ---- routines shared by the families ----
    double tw() const;
    double th() const;
    // The render textures were drawn at the size of the current viewport, so
    // a quad over mBox meets each of their texels at a pixel centre.
    bool renderTexturesAtViewportSize() const;
    static bool useClipPlanesOf(TAnimatableSlide* a, TAnimatableSlide* b);
    // A slide's pass on this compositor's boxes and render mode: local time
    // aTime over its span 0..aLength.
    TRenderPass slidePass(int32_t aGpuNum, bool clip, double aTime, double aLength) const;
    // The pass of the frame's outgoing (current) slide.
    TRenderPass outgoingPass(const TTransitionFrame& f, TAnimatableSlide* slide) const;
    // The outgoing slide's renderSlide at the frame's time; sets f.result.
    void outgoingDraw(TTransitionFrame& f);
    // renderNextSlide with the clip test on; sets f.result.
    void incomingDraw(TTransitionFrame& f);
    bool renderNextSlide(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide, int32_t aGpuNum,
                         double aTime, bool clipTest);
    bool beforeRenderNextSlide(TAnimatableSlide* CurrentSlide, TAnimatableSlide* NextSlide, int32_t aGpuNum,
                               double aTime);
    bool renderNextSlideToTexture(TTransitionFrame& f, TTexture& Texture, TAnimatableSlide* present);
    // The outgoing slide (or the flat background without one) into Texture; sets f.result.
    void outgoingToTexture(TTransitionFrame& f, TTexture& Texture);
    // The incoming slide (or the flat background) into Texture; sets f.result.
    void incomingToTexture(TTransitionFrame& f, TTexture& Texture);
    void renderGeometryTransition(TTransitionFrame& f);
    void renderGeometryTransitionOver(TTransitionFrame& f);
    void renderGeometryTransitionLayered(TTransitionFrame& f, bool order);
    // Rebuilds mesh f.index when the outgoing slide's parameters changed.
    void refreshMeshParams(TTransitionFrame& f);
    // updateGeometry at f.p, then render.
    void updateAndDrawMesh(TTransitionFrame& f, int index);

private:
    void plainDraw(TTransitionFrame& f, double TL);
    void prepareMesh(TTransitionFrame& f, TSlideAnimation givenKind);
    void prepareRenderTextures();
    void loadMask(std::vector<TGradientMask>& list, TAnimatableSlide* CurrentSlide, const QString& aStr,
                  bool video, bool transparent, Cardinal format, bool brush);
};

// Degree-7 Bernstein polynomial of P at t.
double bezierCurve7(double t, const std::array<double, 8>& P);
double steepEaseCurve(double t);
double softEaseCurve(double t);
// 1 / b; a and c are not used.
double reciprocal(int32_t a, int32_t b, Single c);

// How a mask clip is paused; the video back-end's pause unless a test
// replaces it.
using TMaskClipPause = bool (*)(uint32_t k1, uint32_t k2, int32_t slot, double Time, bool Sync, int Value,
                                float Length, float Start, double Speed);
extern TMaskClipPause MaskClipPause;
