#pragma once
// Geometry animations: small animated meshes that reveal, hide or transition a
// picture. An owner builds the mesh once for a box (createGeometry), then per
// frame sets it for a progress value (updateGeometry) and draws it (render)
// with the picture's texture bound. The mesh lives on the CPU in mGeometry and
// on the GPU in the geometry containers of both contexts; the batch placed on
// context 0 draws on either context, so both containers receive the same loads
// in the same order.
//
// Threads: every operation runs on a render thread under the scene lock.

#include "Geometry.h"
#include "GeometryBatch.h"
#include "SimpleTypes.h"

#include <array>

// A random value between a and b: b + r / 1000 with r uniform in
// [0, trunc((a - b) * 1000)) from the process-wide generator (Numbers.h). With
// a <= b the range is empty and the result is b.
double RandomBetween(double a, double b);

// Bound on the vertices a grid kind builds from a document value; a tile or
// piece size that would exceed it is raised until the grid fits.
constexpr double kMaxGridVertices = 1000000;

// Box width and height are usable as divisors.
bool GeometryBoxUsable(const TAABB2& aabb);

// u = tw (x - minX) / (maxX - minX), v = th - th (y - minY) / (maxY - minY);
// texCoord2 gets the same.
void StandardMapping(TCustomVertex& v, const TAABB2& aabb, double tw, double th);
// A vertex at (x, y, z), white with the given alpha, normal 0.
TCustomVertex AnimationVertex(double x, double y, double z = -5, double alpha = 1);

// The upload rule: rewrite the placed vertices in place on both contexts while
// the batch is valid and context 0 holds as many indices as the mesh, else
// place the mesh anew on context 0 (keeping that batch) and then on context 1.
// Contexts whose container does not exist are skipped.
// usage is the buffer usage hint of a new placement (GL_STREAM_DRAW by default).
void UploadGeometry(const TGeometry& geometry, TGeometryBatch& batch, Cardinal primitive,
                    Cardinal usage = 35040);
// Draws a batch on the container of context aGpuNum (nothing when it is missing).
void RenderGeometryBatch(int aGpuNum, const TGeometryBatch& batch);
// Draws the batch's indices [first, end) as a primitive of their own; false,
// drawing nothing, where the container cannot draw a part of this batch.
bool RenderGeometryBatchPart(int aGpuNum, const TGeometryBatch& batch, Cardinal first, Cardinal end);
// An object that drops a batch (destroyed, or building its mesh anew) gives up
// its hold on both contexts' containers and the batch becomes invalid; one that
// copies a batch from another object holds it too.
void FreeGeometryBatch(TGeometryBatch& batch);
void RetainGeometryBatch(const TGeometryBatch& batch);

class TGeometryAnimation {
public:
    TGeometryAnimation();
    virtual ~TGeometryAnimation();
    TGeometryAnimation(const TGeometryAnimation&) = delete;
    TGeometryAnimation& operator=(const TGeometryAnimation&) = delete;

    TGeometry mGeometry;
    TGeometryBatch mBatch;
    Cardinal mSourceAlphaFactor = 770; // GL_SRC_ALPHA
    Cardinal mDestAlphaFactor = 771;   // GL_ONE_MINUS_SRC_ALPHA
    // The kind's parameters; a fresh instance holds the kind's defaults.
    std::array<double, 10> mParam{};
    bool mWasCreated = false;
    bool mCanRecreate = false;

    virtual void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                                double time) = 0;
    virtual void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) = 0;
    // Blending with the two factors, alpha test greater than 0, then the batch.
    virtual void render(int aGpuNum);
    // Immediate-mode parts of a full quad; only the alpha quad draws them.
    virtual void renderSize(int, Single, Single, Single, Single, Single, Single) {}
    virtual void renderVertices(int, TVector2, TVector2, TVector2, TVector2, Single, Single) {}
    virtual void renderVerticesUV(int, TVector2, TVector2, TVector2, TVector2, TVector2, TVector2, TVector2,
                                  TVector2, Single, Single) {}
    virtual void renderVerticesUV2(int, TVector2, TVector2, TVector2, TVector2, TVector2, TVector2, TVector2,
                                   TVector2, Single, Single, Single, Single, Single) {}
    virtual void renderAngle(int, Single, Single) {}

    bool wasCreated() const { return mWasCreated; }
    void setNotCreated() { mWasCreated = false; }
    bool isValid() const { return IsValidBatch(mBatch); }
    // Uploads mGeometry into mBatch as triangles.
    void Update();

protected:
    // Blend factors and alpha test as the base render sets them.
    void setBlendAndAlphaTest() const;
};
