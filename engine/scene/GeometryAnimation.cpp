/*
 * Gives geometry animations their shared upload, draw and release steps over the containers of
 * both contexts, plus helpers for random values and texture mapping. Update sends the CPU mesh to
 * the containers through one batch, render draws that batch, and the destructor gives it up. The
 * batch is the shared state: while it is invalid, render and FreeGeometryBatch do nothing.
 */
#include "GeometryAnimation.h"

#include "GLExtensions.h"
#include "GeometryContainer.h"
#include "Numbers.h"

#include <cmath>

// With a = 2 and b = 1.5 the span is 500, so results run from 1.5 to 1.999 in steps of 0.001.
double RandomBetween(double a, double b) {
    const double span = (a - b) * 1000;
    // Random() takes an int range: a span beyond it (or NaN) is clamped.
    return b + Random(ClampToInt<int32_t>(std::trunc(span))) / 1000.0;
}

// The sides are taken in double, so large finite floats cannot overflow; a NaN or infinite edge
// fails the finite test.
bool GeometryBoxUsable(const TAABB2& aabb) {
    const double w = double(aabb.max.x) - aabb.min.x, h = double(aabb.max.y) - aabb.min.y;
    return std::isfinite(w) && std::isfinite(h) && w != 0 && h != 0;
}

void StandardMapping(TCustomVertex& v, const TAABB2& aabb, double tw, double th) {
    const double bw = double(aabb.max.x) - aabb.min.x, bh = double(aabb.max.y) - aabb.min.y;
    v.texCoord.x = Single(tw * (v.position.x - aabb.min.x) / bw);
    // v runs against y: minimum y gets th, maximum y gets 0. The box must have passed
    // GeometryBoxUsable, as its sides are divisors.
    v.texCoord.y = Single(th - th * (v.position.y - aabb.min.y) / bh);
    v.texCoord2 = v.texCoord;
}

TCustomVertex AnimationVertex(double x, double y, double z, double alpha) {
    TCustomVertex v;
    v.position = {Single(x), Single(y), Single(z)};
    v.color = {1, 1, 1, Single(alpha)};
    return v;
}

void UploadGeometry(const TGeometry& geometry, TGeometryBatch& batch, Cardinal primitive, Cardinal usage) {
    TGeometryContainer* c0 = GeometryContainers[0].get();
    TGeometryContainer* c1 = GeometryContainers[1].get();
    if (!c0) return;
    if (IsValidBatch(batch) && c0->SizeOfIndices(batch) == int(geometry.sizeOfIndices())) {
        c0->Update(batch, geometry);
        if (c1) c1->Update(batch, geometry);
        return;
    }
    // Load's result overwrites batch, so the old handle is copied first for both containers to
    // receive the same one.
    const TGeometryBatch old = batch;
    batch = c0->Load(geometry, primitive, usage, old);
    // Context 1 places the same mesh at the same positions and draws it
    // through this batch too, so it is one of the batch's owners.
    if (c1) batch.owners[1] = c1->Load(geometry, primitive, usage, old).owners[0];
}

void RenderGeometryBatch(int aGpuNum, const TGeometryBatch& batch) {
    if (!IsGpu(aGpuNum)) return;
    if (TGeometryContainer* c = GeometryContainers[size_t(aGpuNum)].get()) c->Render(batch);
}

bool RenderGeometryBatchPart(int aGpuNum, const TGeometryBatch& batch, Cardinal first, Cardinal end) {
    if (!IsGpu(aGpuNum)) return true;
    TGeometryContainer* c = GeometryContainers[size_t(aGpuNum)].get();
    // A missing container counts as success, so false is left to mean that this batch cannot be
    // drawn in part.
    return !c || c->RenderPart(batch, first, end);
}

void FreeGeometryBatch(TGeometryBatch& batch) {
    if (!IsValidBatch(batch)) return;
    for (const auto& c : GeometryContainers)
        if (c) c->Free(batch);
    // Resetting the handle makes a second call return early instead of giving up the hold twice.
    InitBatch(batch);
}

void RetainGeometryBatch(const TGeometryBatch& batch) {
    if (!IsValidBatch(batch)) return;
    for (const auto& c : GeometryContainers)
        if (c) c->Retain(batch);
}

TGeometryAnimation::TGeometryAnimation() {
    InitBatch(mBatch);
}

TGeometryAnimation::~TGeometryAnimation() {
    FreeGeometryBatch(mBatch);
}

void TGeometryAnimation::setBlendAndAlphaTest() const {
    glEnable(GL_BLEND);
    glBlendFunc(mSourceAlphaFactor, mDestAlphaFactor);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
}

void TGeometryAnimation::render(int aGpuNum) {
    if (!isValid()) return;
    setBlendAndAlphaTest();
    RenderGeometryBatch(aGpuNum, mBatch);
}

void TGeometryAnimation::Update() {
    UploadGeometry(mGeometry, mBatch, GL_TRIANGLES);
}
