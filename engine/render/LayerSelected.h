#pragma once
// The slide editor's selection of layers in one slide and the manipulator
// drawn over it: a frame per selected layer, scale handles on the corners
// and edges, a rotation handle above the top edge, a pivot dot and, for a
// route layer, a handle per route point. Mouse gestures become changes of
// the selected layers' current key-frame values and of a route's points.
//
// Two threads share it. The user interface classifies the pointer against
// the boxes of the last frame and stores positions and a gesture code; the
// editor's render thread calls `render` after drawing the slide, recomputes
// the boxes from the OpenGL matrices, applies the pending gesture and draws
// the overlay. Every change of the selection list and every read of the
// selected layers happens under the scene lock (re-entrant; the render
// thread already holds it). The boxes reach the user interface as a whole
// copy under their own small lock, so a pointer test sees one consistent
// frame, possibly the previous one.

#include "SimpleTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TLayer;
class TLayerPath;

// Gesture codes (also the mouse operations' results).
enum : int32_t {
    kGizmoNone = 0,
    kGizmoMove = 1,
    kGizmoCornerTopLeft = 2,
    kGizmoCornerBottomRight = 5,
    kGizmoEdgeTop = 6,
    kGizmoEdgeRight = 9,
    kGizmoWheel = 10,
    kGizmoRotate = 11,
    kGizmoPathPoint = 12, // + the point's index
    kGizmoCentre = 9999,
};

// One selected layer's box on the screen, window pixels, y downwards.
struct TGizmoBox {
    Single minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class TLayerSelected {
public:
    TLayerSelected();
    ~TLayerSelected();
    TLayerSelected(const TLayerSelected&) = delete;
    TLayerSelected& operator=(const TLayerSelected&) = delete;

    // ---- the selection (never owns its layers) ----
    void AddLayer(TLayer* aSceneObjectPtr);
    void RemoveSelection(TLayer* aSceneObjectPtr);
    // Empties the list and forgets the boxes.
    void ClearSelection();
    bool LayerFoundInSelection(const TLayer* aSceneObjectPtr) const;
    TLayer* GetItems(int Index) const;
    int Count() const;
    // Every selected layer has a current key frame (true when empty).
    bool IsValid() const;
    // Every selected layer's base depth is exactly 0.
    bool IsZNull() const;
    // The smallest key-frame count; 10000 when empty.
    int getNumKeyFrames() const;
    // The union of the selected layers' transformed boxes (unrotated); zSel
    // the depth of the last one. NumLayer does not restrict the union.
    void GetSelectionAABB(int NumLayer, TAABB2& aabbSel, double& zSel) const;
    bool isShiftPressed() const { return false; }
    bool WasShiftPressed() const { return mWasShiftPressed.load(); }
    int32_t State() const { return mState.load(); }
    int32_t AddPointIndex() const { return mAddPoint.load(); }
    TVector4 PointToAdd() const;

    void resize(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, int32_t aWindowWidth,
                int32_t aWindowHeight);

    // ---- mouse (user-interface thread) ----
    void handleWheel(int32_t x, int32_t y, int32_t wheel);
    int32_t handleMove(int32_t x, int32_t y, double& Angle);
    int32_t handleButtonLeft(int32_t x, int32_t y, bool state);
    int32_t handleButtonRight(int32_t x, int32_t y, bool state);
    // The code a left press at (x, y) would start; changes nothing.
    int32_t hitTest(int32_t x, int32_t y, bool state);
    // Angle (radians) of the vector (asinRad, acosRad), from +y towards +x.
    static double getAngle(double asinRad, double acosRad);

    // ---- per frame (render thread, scene lock held) ----
    // Reads the OpenGL matrices and viewport, then update() and the overlay.
    void render(const TAABB2& screenBox, const TAABB2& ramkaBox);
    // Boxes, pending route insertion and the gesture from the stored
    // matrices; false when nothing is to be drawn (empty or invalid selection,
    // or all depths 0).
    bool update();
    void setMatrices(const std::array<double, 16>& view, const std::array<double, 16>& proj,
                     const std::array<int32_t, 4>& viewport);

    // The boxes of the last frame, as one copy.
    std::vector<TGizmoBox> Boxes() const;
    // Replaces the boxes (what a frame publishes); for the editor's tests.
    void SetBoxes(std::vector<TGizmoBox> boxes);

    // Copied from the slide before every frame: no gesture, no overlay.
    std::atomic<bool> UseCamera{false};

private:
    int32_t classify(int32_t x, int32_t y, bool press, bool withPath, TLayerPath** path, int32_t* pathPoint);
    bool preconditionsForPress(bool state) const;
    void setPathRenderText(bool on);
    void applyGesture(int32_t state, const std::vector<TLayer*>& layers, Single depth);
    void drawOverlay(const TAABB2& ramkaBox, const std::vector<TLayer*>& layers);
    void project(double x, double y, double z, double& wx, double& wy, double& wz) const;
    void unproject(double wx, double wy, double wz, double& x, double& y, double& z) const;
    void publish(const std::vector<TGizmoBox>& boxes);
    std::vector<TLayer*> snapshot() const;

    std::vector<TLayer*> mSceneObjectPtr;
    std::vector<TGizmoBox> mWork;      // the render thread's boxes
    mutable std::mutex mBoxLock;       // guards mPublished
    std::vector<TGizmoBox> mPublished; // what the mouse tests read

    std::atomic<int32_t> mBeginX{0}, mBeginY{0}, mEndX{0}, mEndY{0}, mDz{0}, mState{0}, mFirstMove{0};
    std::atomic<int32_t> mWindowWidth{0}, mWindowHeight{0}, mScreenWidth{0}, mScreenHeight{0}, mScreenX{0},
        mScreenY{0};
    std::atomic<int32_t> mAddPoint{-1};
    std::atomic<Single> mRotateAngleOXY{0};
    std::atomic<bool> mWasShiftPressed{false};
    mutable std::mutex mPointLock; // guards mPointToAdd
    TVector4 mPointToAdd;

    std::vector<double> mBeginTranslateX, mBeginTranslateY;
    double mBeginScaleX = 0, mBeginScaleY = 0, mBeginPosPathX = 0, mBeginPosPathY = 0, mBeginAngle = 0,
           mBeginPosAngle = 0;
    std::array<double, 16> mViewMatrix{}, mProjMatrix{};
    std::array<int32_t, 4> mViewport{};
};
