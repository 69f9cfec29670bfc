/*
 * Builds the simple meshes of four transitions: single quads for alpha, blur and gradient, and a
 * ringed shape with a transparent border for the layer blur. The create methods set positions and
 * texture coordinates, and the update methods follow the box or the progress before uploading
 * again. The alpha class also draws directly with immediate-mode calls, taking points as fractions
 * of its quad or as angles around its centre. Those calls read the bounds and texture extents
 * stored by its createGeometry, which must therefore have run before.
 */
#include "GeometryAnimationQuads.h"

#include "GLExtensions.h"

#include <algorithm>
#include <cmath>

namespace {

// The quad (minX, minY), (minX, maxY), (maxX, maxY), (maxX, minY) as the
// triangles (0, 2, 1), (0, 3, 2).
void boxQuad(TGeometry& mesh, double minX, double minY, double maxX, double maxY, double z, double alpha) {
    mesh.clear();
    mesh.vertices = {AnimationVertex(minX, minY, z, alpha), AnimationVertex(minX, maxY, z, alpha),
                     AnimationVertex(maxX, maxY, z, alpha), AnimationVertex(maxX, minY, z, alpha)};
    mesh.indices = {0, 2, 1, 0, 3, 2};
}

// tw (x - minX) / BW + du, dv + th - th (y - minY) / BH on both sets.
void offsetMapping(TGeometry& mesh, const TAABB2& aabb, double tw, double th, double du, double dv) {
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    for (TCustomVertex& v : mesh.vertices) {
        v.texCoord = {Single(tw * (v.position.x - aabb.min.x) / BW + du),
                      Single(dv + th - th * (v.position.y - aabb.min.y) / BH)};
        v.texCoord2 = v.texCoord;
    }
}

const double kHalfFovTan = std::tan(0.43633231); // tan 25 degrees: half the camera's 50-degree view

} // namespace

// ---- Alpha ---------------------------------------------------------------------

TGeometryAnimationAlpha::TGeometryAnimationAlpha() = default;

// Makes a quad at depth 0 that fills the view. A 1600 by 900 viewport has aspect 1.778, so the box
// grows by about 4.15 on the left and right and 2.33 above and below.
void TGeometryAnimationAlpha::createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2,
                                             double) {
    mWasCreated = true;
    // The preset values and the height test keep the aspect at 1 when there is no usable viewport.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double aspect = viewport[3] > 0 ? double(viewport[2]) / viewport[3] : 1;
    // At depth 0 the camera 10 units away sees 5 k beyond a screen box that
    // fills the view at depth -5.
    mMinX = aabb.min.x - 5 * kHalfFovTan * aspect;
    mMaxX = aabb.max.x + 5 * kHalfFovTan * aspect;
    mMinY = aabb.min.y - 5 * kHalfFovTan;
    mMaxY = aabb.max.y + 5 * kHalfFovTan;
    mCenterX = (mMinX + mMaxX) / 2;
    mCenterY = (mMinY + mMaxY) / 2;
    mCenterZ = 0;
    // Kept for the drawing methods below, which compute their texture coordinates from these
    // extents.
    mTw = tw;
    mTh = th;
    mTw2 = tw2;
    mTh2 = th2;
    mGeometry.clear();
    mGeometry.vertices = {
        AnimationVertex(mMinX, mMinY, mCenterZ, _Alpha), AnimationVertex(mMinX, mMaxY, mCenterZ, _Alpha),
        AnimationVertex(mMaxX, mMaxY, mCenterZ, _Alpha), AnimationVertex(mMaxX, mMinY, mCenterZ, _Alpha)};
    mGeometry.indices = {0, 2, 1, 0, 3, 2};
    for (TCustomVertex& v : mGeometry.vertices) {
        // Fractions of the enlarged quad, not of the box, so the picture is stretched over the
        // full view. The second set uses its own extents.
        const double fx = (v.position.x - mMinX) / (mMaxX - mMinX),
                     fy = (v.position.y - mMinY) / (mMaxY - mMinY);
        v.texCoord = {Single(fx * mTw), Single((1 - fy) * mTh)};
        v.texCoord2 = {Single(fx * mTw2), Single((1 - fy) * mTh2)};
    }
    Update();
}

// Rebuilds everything, so the current viewport is read again here. The second texture set now gets
// the extents of the first.
void TGeometryAnimationAlpha::updateGeometry(int, double, const TAABB2& aabb, double tw, double th) {
    createGeometry(aabb, tw, th, tw, th, 0);
}

void TGeometryAnimationAlpha::emitPoint(double fx, double fy, double u, double v, double u2,
                                        double v2) const {
    // The texture coordinates go first, because glVertex takes whatever is current at that moment.
    // Units 1 and 2 share the second pair.
    glext::glMultiTexCoord2f(GL_TEXTURE0, Single(u), Single(v));
    glext::glMultiTexCoord2f(GL_TEXTURE1, Single(u2), Single(v2));
    glext::glMultiTexCoord2f(GL_TEXTURE2, Single(u2), Single(v2));
    glVertex3d(mMinX + fx * (mMaxX - mMinX), mMinY + fy * (mMaxY - mMinY), mCenterZ);
}

void TGeometryAnimationAlpha::renderSize(int, Single aMinX, Single aMinY, Single aMaxX, Single aMaxY,
                                         Single aColor, Single aAlpha) {
    // Clamped to the quad, so a range growing past 1 stops at the border. For example 0 to 1.2
    // draws 0 to 1.
    const double x0 = std::clamp(double(aMinX), 0.0, 1.0), x1 = std::clamp(double(aMaxX), 0.0, 1.0);
    const double y0 = std::clamp(double(aMinY), 0.0, 1.0), y1 = std::clamp(double(aMaxY), 0.0, 1.0);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    glColor4f(aColor, aColor, aColor, aAlpha);
    const double pts[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& p : pts) {
        // Derived from the clamped fractions, so a partial rectangle reveals its part of the
        // picture without scaling it: with x from 0 to 0.5, u ends at half of mTw.
        const double u = mTw * p[0], v = mTh - mTh * p[1];
        emitPoint(p[0], p[1], u, v, u, v);
    }
    glEnd();
}

void TGeometryAnimationAlpha::renderVertices(int, TVector2 aV0, TVector2 aV1, TVector2 aV2, TVector2 aV3,
                                             Single aColor, Single aAlpha) {
    glBegin(GL_QUADS);
    glColor4f(aColor, aColor, aColor, aAlpha);
    // Unlike renderSize these points are not clamped, so fractions outside 0 to 1 reach beyond the
    // quad.
    for (const TVector2& p : {aV0, aV1, aV2, aV3}) {
        const double u = mTw * p.x, v = (1 - p.y) * mTh;
        emitPoint(p.x, p.y, u, v, u, v);
    }
    glEnd();
}

void TGeometryAnimationAlpha::renderVerticesUV(int, TVector2 aV0, TVector2 aV1, TVector2 aV2, TVector2 aV3,
                                               TVector2 aUV0, TVector2 aUV1, TVector2 aUV2, TVector2 aUV3,
                                               Single aColor, Single aAlpha) {
    const TVector2 pts[4] = {aV0, aV1, aV2, aV3}, uvs[4] = {aUV0, aUV1, aUV2, aUV3};
    glBegin(GL_QUADS);
    glColor4f(aColor, aColor, aColor, aAlpha);
    // The given coordinates go to all three texture units, so the picture can be moved or bent
    // independently of the points.
    for (int k = 0; k < 4; ++k)
        emitPoint(pts[k].x, pts[k].y, uvs[k].x, uvs[k].y, uvs[k].x, uvs[k].y);
    glEnd();
}

void TGeometryAnimationAlpha::renderVerticesUV2(int, TVector2 aV0, TVector2 aV1, TVector2 aV2, TVector2 aV3,
                                                TVector2 aUV0, TVector2 aUV1, TVector2 aUV2, TVector2 aUV3,
                                                Single aColor, Single aAlpha0, Single aAlpha1, Single aAlpha2,
                                                Single aAlpha3) {
    const TVector2 pts[4] = {aV0, aV1, aV2, aV3}, uvs[4] = {aUV0, aUV1, aUV2, aUV3};
    const Single alphas[4] = {aAlpha0, aAlpha1, aAlpha2, aAlpha3};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        // The colour is set per vertex, which lets the alpha fade across the quad.
        glColor4f(aColor, aColor, aColor, alphas[k]);
        // Unit 0 uses the given coordinates, while units 1 and 2 follow the position, so they stay
        // in place while the first picture is distorted.
        emitPoint(pts[k].x, pts[k].y, uvs[k].x, uvs[k].y, mTw * pts[k].x, (1 - pts[k].y) * mTh);
    }
    glEnd();
}

void TGeometryAnimationAlpha::calcAngleEndPoint(Single aAngle, Single& outX, Single& outY, Single& outU,
                                                Single& outV) const {
    // Half the diagonal reaches at least to the border at every angle, so the point only ever has
    // to be pulled inwards.
    const double R = std::hypot(mMaxX - mMinX, mMaxY - mMinY) / 2;
    const double a = aAngle * M_PI / 180;
    // Angle 0 points to the mMinY side and 90 degrees to mMaxX. On a quad of 8 by 6 half extents R
    // is 10: 90 degrees gives (10, 0), moved to (8, 0), and 45 degrees gives (7.07, -7.07), moved
    // to (6, -6).
    double x = mCenterX + R * std::sin(a), y = mCenterY - R * std::cos(a);
    // Back onto the border along the line through the origin (the quad is centred there).
    if (x > mMaxX) {
        y = mMaxX * y / x;
        x = mMaxX;
    }
    if (x < mMinX) {
        y = mMinX * y / x;
        x = mMinX;
    }
    if (y > mMaxY) {
        x = mMaxY * x / y;
        y = mMaxY;
    }
    if (y < mMinY) {
        x = mMinY * x / y;
        y = mMinY;
    }
    outX = Single(x);
    outY = Single(y);
    // The border point as a fraction of the quad, with v flipped as in createGeometry.
    outU = Single((x - mMinX) * mTw / (mMaxX - mMinX));
    outV = Single(mTh - mTh * (y - mMinY) / (mMaxY - mMinY));
}

void TGeometryAnimationAlpha::renderAngle(int, Single aStartAngle, Single aEndAngle) {
    const double diag = std::hypot(mMaxX - mCenterX, mMinY - mCenterY);
    // Also leaves when the bounds are not numbers, and keeps the divisions below defined.
    if (!(diag > 0)) return;
    // The corner (mMaxX, mMinY) in the angle convention: cos = height / diagonal.
    const double c = std::atan2((mMaxX - mCenterX) / diag, (mCenterY - mMinY) / diag) * 180 / M_PI;
    // The sign of the end angle sets the direction. The corner angles cover one turn from 0 on
    // that side, so both angles are expected there.
    const double s = aEndAngle >= 0 ? 1 : -1;
    // Half extents of 8 by 6 give about 53.1, 126.9, 233.1 and 306.9 degrees.
    const double corners[4] = {c, 180 - c, 180 + c, 360 - c};
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(1, 1, 1, 1);
    glext::glMultiTexCoord2f(GL_TEXTURE0, Single(mTw / 2), Single(mTh / 2));
    glVertex3d(mCenterX, mCenterY, mCenterZ);
    auto border = [&](double angle) {
        Single x, y, u, v;
        calcAngleEndPoint(Single(angle), x, y, u, v);
        glext::glMultiTexCoord2f(GL_TEXTURE0, u, v);
        glVertex3d(x, y, mCenterZ);
    };
    border(aStartAngle);
    // Without the corners the fan would cut straight across them. From 0 to 90 degrees the corner
    // at 53.1 is added between the two ends; one equal to the end angle is left to the last call.
    for (double f : corners)
        if (s * aStartAngle <= f && f < s * aEndAngle) border(s * f);
    border(aEndAngle);
    glEnd();
}

// ---- Blur -----------------------------------------------------------------------

void TGeometryAnimationBlur::createGeometry(const TAABB2& aabb, double tw, double th, double, double,
                                            double) {
    mWasCreated = true;
    // An unusable box leaves an empty mesh, which updateGeometry recognises by its vertex count.
    if (!GeometryBoxUsable(aabb)) {
        mGeometry.clear();
        Update();
        return;
    }
    boxQuad(mGeometry, aabb.min.x, aabb.min.y, aabb.max.x, aabb.max.y, -5, 1);
    for (TCustomVertex& v : mGeometry.vertices)
        StandardMapping(v, aabb, tw, th);
    Update();
}

void TGeometryAnimationBlur::updateGeometry(int, double, const TAABB2& aabb, double tw, double th) {
    if (!GeometryBoxUsable(aabb) || mGeometry.vertices.size() != 4) return;
    boxQuad(mGeometry, aabb.min.x, aabb.min.y, aabb.max.x, aabb.max.y, -5, 1);
    // The offsets enter here and not at creation, so they can change from frame to frame.
    offsetMapping(mGeometry, aabb, tw, th, mBeginTw, mBeginTh);
    Update();
}

// ---- Layer blur ---------------------------------------------------------------------

void TGeometryAnimationLayerBlur::createGeometryBlur(const TAABB2& aabb, double tw, double th, double, double,
                                                     Single pixelSizeX, Single) {
    mWasCreated = true;
    mGeometry.clear();
    if (!GeometryBoxUsable(aabb) || !(pixelSizeX != 0)) {
        UpdateBatches();
        return;
    }
    TCustomVertexArray contour = {
        AnimationVertex(aabb.min.x, aabb.min.y), AnimationVertex(aabb.min.x, aabb.max.y),
        AnimationVertex(aabb.max.x, aabb.max.y), AnimationVertex(aabb.max.x, aabb.min.y)};
    for (TCustomVertex& v : contour)
        StandardMapping(v, aabb, tw, th);
    // The size at creation is the reference for every later scale.
    mStartWidth = aabb.max.x - aabb.min.x;
    mStartHeight = aabb.max.y - aabb.min.y;
    // Three rings: the centre point, an inner one at 1 / pixelSizeX and the contour itself. A
    // pixelSizeX of 1.25 puts the inner one at 0.8.
    mGeometry.createRings(contour, {0, 1 / pixelSizeX, 1}, 0, 0, 0, 0.5, 0.5);
    // The outermost ring is fully transparent, so the picture fades out between ring 1 and the
    // border.
    mGeometry.SetRingColor(2, {1, 1, 1, 0});
    UpdateBatches();
}

void TGeometryAnimationLayerBlur::updateGeometryBlur(int, double, const TAABB2& aabb, double tw, double th,
                                                     Single pixelSizeX, Single pixelSizeY) {
    if (mGeometry.vertices.empty() || !GeometryBoxUsable(aabb) || !(mStartWidth > 0) || !(mStartHeight > 0) ||
        !(pixelSizeX != 0) || !(pixelSizeY != 0))
        return;
    // Relative to the creation size: a box grown from 4 to 6 wide gives sx = 1.5, and with
    // pixelSizeX 1.25 the inner ring gets 1.2.
    const Single sx = (aabb.max.x - aabb.min.x) / mStartWidth, sy = (aabb.max.y - aabb.min.y) / mStartHeight;
    mGeometry.ChangeRingScale(2, sx, sy);
    mGeometry.ChangeRingScale(1, sx / pixelSizeX, sy / pixelSizeY);
    // Has to follow the scaling, since it maps the moved positions.
    offsetMapping(mGeometry, aabb, tw, th, mBeginTw, mBeginTh);
    UpdateBatches();
}

void TGeometryAnimationLayerBlur::UpdateBatches() {
    UploadGeometry(mGeometry, mBatch, GL_TRIANGLE_STRIP);
}

// ---- Gradient ---------------------------------------------------------------------

void TGeometryAnimationGradient::createGeometry(const TAABB2& aabb, double tw, double th, double tw2,
                                                double th2, double) {
    mWasCreated = true;
    if (!GeometryBoxUsable(aabb)) {
        mGeometry.clear();
        Update();
        return;
    }
    boxQuad(mGeometry, aabb.min.x, aabb.min.y, aabb.max.x, aabb.max.y, -5, 1);
    const double BW = double(aabb.max.x) - aabb.min.x, BH = double(aabb.max.y) - aabb.min.y;
    for (TCustomVertex& v : mGeometry.vertices) {
        StandardMapping(v, aabb, tw, th);
        // The mask is not flipped in y.
        v.texCoord2 = {Single(tw2 * (v.position.x - aabb.min.x) / BW + mBeginU),
                       Single(th2 * (v.position.y - aabb.min.y) / BH + mBeginV)};
    }
    Update();
}

void TGeometryAnimationGradient::updateGeometry(int, double t, const TAABB2& aabb, double tw, double th) {
    if (!GeometryBoxUsable(aabb) || mGeometry.vertices.size() != 4) return;
    // Falls from 1 to 0 in the first half and rises back to 1 in the second: 0.25 and 0.75 both
    // give 0.5. The two branches meet at 0 in the middle.
    const Single alpha = Single(t >= 0.5 ? (t - 0.5) * 2 : 1 - 2 * t);
    for (TCustomVertex& v : mGeometry.vertices) {
        // Saved and put back around the mapping call, so the mask coordinates made at creation
        // survive each update.
        const TVector2 mask = v.texCoord2;
        v.color.w = alpha;
        StandardMapping(v, aabb, tw, th);
        v.texCoord2 = mask;
    }
    Update();
}
