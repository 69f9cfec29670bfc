/*
 * Simulates a set of textured quads on the CPU and draws them as one OpenGL batch. updateGeometry
 * decides whether anything changed; createEffectGeometry then fits the particle list and buffers
 * to the wanted count, and updateEffectGeometry moves the particles, hides spare quads and
 * uploads. A particle asks the layer for its birth place, direction and alpha, which come from a
 * picked mask pixel, so the mask has to be read before particles are initialised. Particles and
 * geometry are one set for both GPUs, while last seen times, boxes and alpha are kept per GPU.
 */
#include "LayerParticles.h"

#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "GeometryContainer.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "SceneLock.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The order must follow TLayerParticlesProperties entry by entry, since the values are addressed
// by that enum. For example, the ninth value, 3, is lpTexNum, and the three after it (33, 33, 34)
// are the shares of the texture variants.
constexpr Single kDefaults[lpNum] = {0.2f, 0.3f,  0.2f,  0.3f, 0.2f,  0.5f, 0,     0,     3,     33,   33,
                                     34,   0.05f, 0.05f, 0.2f, -0.1f, 0.1f, -0.1f, 0.1f,  -0.2f, 0.2f, 0,
                                     0,    0.03f, 0.06f, 1,    1,     0.3f, 0.4f,  0.05f, 0.1f};

// (x, y) turned by a: (cos a x + sin a y, -sin a x + cos a y).
TVector2 turned(const TVector2& v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {Single(c * v.x + s * v.y), Single(-s * v.x + c * v.y)};
}

} // namespace

// ---- particle ----------------------------------------------------------------

Single TParticle::RandomValue(int i, int j) const {
    // The span is counted in whole thousandths: bounds 0.25 and 0.5 give t = 250, so the highest
    // result is 0.499. A span under 0.001 truncates to 0 and yields the lower bound.
    const int32_t t = int32_t(std::trunc((double(mProperties[size_t(j)]) - mProperties[size_t(i)]) * 1000));
    return Single(Random(t) / 1000.0 + mProperties[size_t(i)]);
}

// The properties are copied into the particle, so each later Reset draws from the values of the
// last Init, not from the layer's current ones. The corner indices are fixed here too, and they
// tie the particle to its quad for as long as it lives.
void TParticle::Init(TCustomVertexArray& vertices, TLayerParticles& layer, int texWidth, int texHeight,
                     int texWidth2, int texHeight2, const std::array<Cardinal, 4>& indices,
                     const std::vector<Single>& properties, Single x) {
    mTexWidth = texWidth;
    mTexHeight = texHeight;
    mTexWidth2 = texWidth2;
    mTexHeight2 = texHeight2;
    mParentLayer = &layer;
    mVertexIndex = indices;
    mProperties = properties;
    Reset(vertices, x);
}

// Starts a new life in the same quad: every random quantity is drawn again and the four vertices
// are rewritten. It is the common end of Init and of both restart branches in Update.
void TParticle::Reset(TCustomVertexArray& vertices, Single x) {
    Single alpha = 1;
    if (mParentLayer) mParentLayer->GenerateParticlePositionAndDirection(mPosition, mDirection, alpha);
    mDirectionStart = mDirection;
    mLifeTime = RandomValue(lpLifeTimeMin, lpLifeTimeMax);
    mVelocity = RandomValue(lpVelocityMin, lpVelocityMax);
    mAcceliration = RandomValue(lpAccelirationMin, lpAccelirationMax);
    // One draw serves both axes, so the quad is square. Its corners are stored relative to the
    // centre, which lets Update rotate them before adding the position.
    const Single s = RandomValue(lpMinSizeX, lpMaxSizeX);
    mSizeX = mSizeY = s;
    mVertexSize = {TVector2{-s / 2, -s / 2}, TVector2{s / 2, -s / 2}, TVector2{s / 2, s / 2},
                   TVector2{-s / 2, s / 2}};
    mHideTime = RandomValue(lpHideTimeMin, lpHideTimeMax);
    mColor = {RandomValue(lpColorRMin, lpColorRMax), RandomValue(lpColorGMin, lpColorGMax),
              RandomValue(lpColorBMin, lpColorBMax), alpha};
    mRotateAngle = RandomValue(lpRotateAngleMin, lpRotateAngleMax);
    mRotateVelocity = RandomValue(lpRotateVelocityMin, lpRotateVelocityMax);
    mRotateAcceliration = RandomValue(lpRotateAccelirationMin, lpRotateAccelirationMax);
    mDirectionAngle = RandomValue(lpDirectionAngleMin, lpDirectionAngleMax);
    // r runs from 0 to 99.9 and is held against cumulative shares: with 33 and 33, r = 20 picks
    // variant 0, r = 50 variant 1 and r = 80 variant 2. The last variant takes whatever remains.
    const double r = Random(1000) / 10.0;
    mTexNum = r <= mProperties[lpTexProc1]                             ? 0
              : r <= mProperties[lpTexProc1] + mProperties[lpTexProc2] ? 1
                                                                       : 2;
    // Birth is delayed by a random part of lpLifeTimeToShow so that particles reset together do
    // not move in step. With 0.05 the delay is 0 to 0.049.
    x = Single(x + Random(int32_t(std::trunc(mProperties[lpLifeTimeToShow] * 1000))) / 1000.0);
    // mLastTime starts at the birth, not at the caller's time, so the first integration step
    // covers just the time lived so far.
    mStartTime = mLastTime = x;
    const double texNum = mProperties[lpTexNum] > 0 ? mProperties[lpTexNum] : 1;
    const double tw = mTexWidth2 ? double(mTexWidth) / mTexWidth2 : 0,
                 th = mTexHeight2 ? double(mTexHeight) / mTexHeight2 : 0;
    // The variants lie side by side in the picture, and tw is the part of the texture width the
    // picture fills. A width of 96 in 128 gives tw = 0.75, so with three variants number 1 spans u
    // from 0.25 to 0.5. The guards above avoid a division by zero for an unset size or variant
    // count.
    const double u0 = tw * mTexNum / texNum, u1 = tw * (mTexNum + 1) / texNum;
    const double us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, th, th};
    for (size_t k = 0; k < 4; ++k) {
        if (mVertexIndex[k] >= vertices.size()) continue;
        TCustomVertex& v = vertices[mVertexIndex[k]];
        v.position.x = mPosition.x + mVertexSize[k].x;
        v.position.y = mPosition.y + mVertexSize[k].y;
        v.color = mColor;
        v.texCoord = {Single(us[k]), Single(vs[k])};
    }
}

// Moves a living particle to time x or restarts it. The state is advanced from mLastTime, so the
// result depends on the sequence of calls and not on x alone.
void TParticle::Update(TCustomVertexArray& vertices, Single x) {
    if (mStartTime <= x && x < mStartTime + mLifeTime) {
        const double dt = double(x) - mLastTime;
        for (size_t k = 0; k < 4; ++k) {
            // One integration step per corner: each corner sits about the
            // position reached after its own step.
            const TVector2 dir = turned(mDirectionStart, mDirectionAngle);
            // Because this runs for each corner, one call advances the state by four steps of dt.
            // With velocity 0.2, dt 0.1, a unit direction and no acceleration, the centre moves
            // 0.08 in total.
            mVelocity = Single(mVelocity + mAcceliration * dt);
            mPosition.x = Single(mPosition.x + dt * mVelocity * dir.x);
            mPosition.y = Single(mPosition.y + dt * mVelocity * dir.y);
            mRotateVelocity = Single(mRotateVelocity + mRotateAcceliration * dt);
            mRotateAngle = Single(mRotateAngle + mRotateVelocity * dt);
            const TVector2 off = turned(mVertexSize[k], mRotateAngle);
            double alpha = mColor.w;
            // Alpha falls linearly to 0 at the end of life. Birth at 1, life 0.2 and hide time
            // 0.05 start the fade at 1.15, and at 1.175 half the alpha is left. A hide time longer
            // than the life puts this point before the birth, so such a particle appears already
            // partly faded.
            const double fadeFrom = double(mStartTime) + mLifeTime - mHideTime;
            // A hide time of 0 or below means no fade.
            if (mHideTime > 0 && x > fadeFrom) alpha = mColor.w * (1 - (x - fadeFrom) / mHideTime);
            // The check comes after the integration, so the motion stays the same even when a
            // corner has no vertex to write to.
            if (mVertexIndex[k] >= vertices.size()) continue;
            TCustomVertex& v = vertices[mVertexIndex[k]];
            v.position.x = mPosition.x + off.x;
            v.position.y = mPosition.y + off.y;
            v.color = {mColor.x, mColor.y, mColor.z, Single(alpha)};
        }
        mLastTime = x;
    } else if (x >= mStartTime + mLifeTime) {
        // The new birth lies less than lpLifeTimeToShow after x. Until it comes, no branch applies
        // and the quad waits at its birth place; the last branch tests against that same margin,
        // so a waiting particle is not reset again at each update.
        Reset(vertices, x);
    } else if (x < mStartTime - mProperties[lpLifeTimeToShow]) {
        // The clock went back past the birth.
        Reset(vertices, Single(x - mProperties[lpLifeTimeToShow]));
    }
}

// ---- layer -------------------------------------------------------------------

TLayerParticles::TLayerParticles() : mProperties(kDefaults, kDefaults + lpNum), mProrertiesName(lpNum) {
    mParticlesTexture.invalidate();
    blur = false;
    name = "particles";
    mSaveProportion = false;
    aabb.min = {-1, -1};
    aabb.max = {1, 1};
    mKeyFrames.SetKeyFrameValue(KeyFrameValueAlpha, 1);
}

TLayerParticles::~TLayerParticles() = default;

// The base part is copied for any layer type, and the rest just when the source is a particle
// layer. Live particles and geometry are not taken over by the code here; the copy grows its own
// at its next update.
void TLayerParticles::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayer::Copy(el, ReleaseOldTexture);
    // The remembered boxes return to a fixed start value, so an update with any other screen box
    // counts as changed and rebuilds.
    mScreenMin = {TVector2{-1, -1}, TVector2{-1, -1}};
    mScreenMax = {TVector2{1, 1}, TVector2{1, 1}};
    const auto* p = dynamic_cast<const TLayerParticles*>(&el);
    if (!p) return;
    mProperties = p->mProperties;
    mOptions = p->mOptions;
    mDirectionAngle = p->mDirectionAngle;
    mParticlesTexture = p->mParticlesTexture;
    mParticlesNum = p->mParticlesNum;
    mMaskPath = p->mMaskPath;
    mIncreaseParticles = p->mIncreaseParticles;
    mSimpleModeTransparent = p->mSimpleModeTransparent;
}

bool TLayerParticles::loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                uint32_t aWrap, uint32_t aBytesType) {
    // The old ids are dropped first, so a failed load leaves the layer without a texture instead
    // of with the previous one.
    mParticlesTexture.invalidate();
    TTextureContainerGroup* g0 = TextureGroupOf(0);
    if (!g0) return false;
    // Alpha only: the colour comes from the vertices.
    mParticlesTexture[0] = g0->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0,
                                           GL_ALPHA, mWidth, mHeight, mWidth2, mHeight2);
    if (!mParticlesTexture.valid()) return false;
    // The sizes kept in the layer are those from GPU 0. The second load writes its sizes to
    // locals, and its outcome does not affect the result.
    if (TTextureContainerGroup* g1 = TextureGroupOf(1)) {
        Cardinal w1, h1, w21, h21;
        mParticlesTexture[1] = g1->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0,
                                               GL_ALPHA, w1, h1, w21, h21);
    }
    return true;
}

// Stores just the path. The picture is read by the next createEffectGeometry, which notices that
// mMaskPath differs from mLoadedMaskPath.
bool TLayerParticles::loadParticleMask(const QString& aPath) {
    mMaskPath = aPath;
    return true;
}

void TLayerParticles::SetProperty(TLayerParticlesProperties a_name, Single a_value) {
    if (a_name >= lpNum) return;
    // The render thread reads the properties during its update under the same lock.
    std::lock_guard<TSceneLock> lock(SceneLock());
    mProperties[a_name] = a_value;
    // Raised after the value is stored and still under the lock, so an update that sees the flag
    // finds the new value.
    EffectUpdate.exchange(1);
}

Single TLayerParticles::GetPropertyByName(const QString& a_name) const {
    const auto it = std::find(mProrertiesName.begin(), mProrertiesName.end(), a_name);
    return it == mProrertiesName.end() ? 0 : mProperties[size_t(it - mProrertiesName.begin())];
}

void TLayerParticles::SetPropertyByName(const QString& a_name, Single a_value) {
    const auto it = std::find(mProrertiesName.begin(), mProrertiesName.end(), a_name);
    if (it != mProrertiesName.end())
        SetProperty(TLayerParticlesProperties(it - mProrertiesName.begin()), a_value);
}

bool TLayerParticles::wasLoad(double, int32_t aGpuNum) {
    TTextureContainerGroup* g = TextureGroupOf(aGpuNum);
    if (!g) return false;
    // No texture on this GPU counts as loaded, because there is nothing to wait for.
    return !IsValidID(mParticlesTexture[aGpuNum]) || g->load(mParticlesTexture[aGpuNum], aGpuNum);
}

void TLayerParticles::AddRef(int32_t aGpuNum) {
    TLayer::AddRef(aGpuNum);
    if (TTextureContainerGroup* g = TextureGroupOf(aGpuNum); g && IsValidID(mParticlesTexture[aGpuNum]))
        g->AddRef(mParticlesTexture[aGpuNum]);
}

void TLayerParticles::Release(int32_t aGpuNum) {
    TLayer::Release(aGpuNum);
    if (TTextureContainerGroup* g = TextureGroupOf(aGpuNum); g && IsValidID(mParticlesTexture[aGpuNum]))
        g->Release(mParticlesTexture[aGpuNum]);
}

bool TLayerParticles::LoadParticleMaskImage(const QString& aPath, TImage& aImage) {
    try {
        TTextureContainerGroup* g0 = TextureGroupOf(0);
        if (!g0) return false;
        QString path = aPath;
        const QImage read = g0->readBitmapFromPath(path);
        if (read.isNull()) return false;
        const QImage rgb = read.convertToFormat(QImage::Format_RGB888);
        aImage.mWidth = uint32_t(rgb.width());
        aImage.mHeight = uint32_t(rgb.height());
        aImage.mColorNum = 3;
        aImage.mBytes.assign(size_t(rgb.width()) * rgb.height() * 3, 0);
        // QImage aligns its rows to 4 bytes while mBytes is packed, so rows are copied one by one.
        // A width of 5 has 15 bytes of pixels but a 16-byte row.
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), size_t(rgb.width()) * 3,
                        aImage.mBytes.data() + size_t(y) * rgb.width() * 3);
        return true;
    } catch (...) {
        return false;
    }
}

// Picks a mask pixel by the current option, maps it into the layer's box and then turns both
// position and direction by the layer's angle. It reads the key frame values of the moment, so a
// particle keeps the placement it was born with.
void TLayerParticles::GenerateParticlePositionAndDirection(TVector2& outPosition, TVector2& outDirection,
                                                           Single& outAlpha) {
    TAABB2 B;
    double zT = 0;
    CalcTransformAABB(B, zT, false);
    int px = 0, py = 0;
    const double a = mDirectionAngle * kDegToRad;
    // Angle 0 gives (0, -1) and 90 degrees gives (1, 0). The gradient options ignore this angle.
    const TVector2 single{Single(std::sin(a)), Single(-std::cos(a))};
    TImageWithGradient& img = mImageWithGradient;
    switch (mOptions) {
    case poDirectionSingle:
        img.getRandomGradient(px, py);
        outDirection = single;
        break;
    case poDirectionIn:
        outDirection = img.getRandomGradient(px, py);
        break;
    case poDirectionOut: {
        const TVector2 gr = img.getRandomGradient(px, py);
        outDirection = {-gr.x, -gr.y};
        break;
    }
    case poPosionWhite:
        img.getRandomWhitePos(px, py);
        outDirection = single;
        break;
    case poPositionBlack:
        img.getRandomBlackPos(px, py);
        outDirection = single;
        break;
    }
    // The pixel's share of the mask becomes the same share of the box: px = 50 of 200 in a box
    // from -1 to 3 lands at 0. An empty mask divides by 1 instead of 0.
    const double mw = img.mWidth ? img.mWidth : 1, mh = img.mHeight ? img.mHeight : 1;
    TVector2 p{Single(B.min.x + px / mw * (double(B.max.x) - B.min.x)),
               Single(B.min.y + py / mh * (double(B.max.y) - B.min.y))};
    const double angle = GetKeyFrameValue(KeyFrameValueAngleOXY) * kDegToRad, c = std::cos(angle),
                 s = std::sin(angle);
    const double cx = GetKeyFrameValue(KeyFrameValueTranslateX) + getCenter().x + fTranslateX;
    const double cy = GetKeyFrameValue(KeyFrameValueTranslateY) + getCenter().y;
    const double rx = p.x - cx, ry = p.y - cy;
    outPosition = {Single(cx + rx * c - ry * s), Single(cy + rx * s + ry * c)};
    outDirection = {Single(outDirection.x * c - outDirection.y * s),
                    Single(outDirection.x * s + outDirection.y * c)};
    outAlpha = Single(GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha);
}

// factor is the room to reserve per base particle, and the result is how many of them live now.
// With 300 particles and both scales at 1.5 the area factor is 2.25, so 675 live in buffers for
// 1200. The cap of 4 on the scale matches the factor, so the count fits the buffers; a negative
// product gives 0.
int32_t TLayerParticles::wantedCount(int32_t& factor) const {
    const int32_t base = std::clamp(mParticlesNum, 0, kMaxParticles);
    if (!mIncreaseParticles) {
        factor = 1;
        return base;
    }
    factor = 4;
    const double scale =
        std::min(GetKeyFrameValue(KeyFrameValueScaleX) * GetKeyFrameValue(KeyFrameValueScaleY), 4.0);
    return std::max(int32_t(std::trunc(base * scale)), 0);
}

// Spare quads stay in the index list. Alpha 0 makes them vanish, since render discards fragments
// whose alpha is not above 0.
void TLayerParticles::hideFrom(size_t firstVertex) {
    for (size_t i = firstVertex; i < mGeometry.vertices.size(); ++i)
        mGeometry.vertices[i].color.w = 0;
}

void TLayerParticles::createEffectGeometry(int32_t aGpuNum, Single aBeginTime) {
    if (mMaskPath != mLoadedMaskPath) {
        // Without the analysis after a load the random picks would not match the new picture.
        if (LoadParticleMaskImage(mMaskPath, mImageWithGradient)) mImageWithGradient.analize(100);
        // Remembered even when loading failed, so a missing file is not read again at each
        // rebuild.
        mLoadedMaskPath = mMaskPath;
    }
    int32_t factor = 1;
    const int32_t n = wantedCount(factor);
    const size_t quadCount = size_t(std::clamp(mParticlesNum, 0, kMaxParticles)) * size_t(factor);
    // The buffers grow but do not shrink, and they must have their size before Init runs, because
    // particles skip corners that lie outside the array.
    if (mGeometry.vertices.size() < quadCount * 4) mGeometry.vertices.resize(quadCount * 4);
    if (mGeometry.indices.size() < quadCount * 6) mGeometry.indices.resize(quadCount * 6);
    const size_t old = mParticles.size();
    // Added entries have an empty property list. They must pass through Init below before Update
    // or Reset may index it.
    mParticles.resize(size_t(n));
    const auto initFrom = [&](size_t from) {
        for (size_t i = from; i < mParticles.size(); ++i) {
            const Cardinal b = Cardinal(4 * i);
            mParticles[i].Init(mGeometry.vertices, *this, int(mWidth), int(mHeight), int(mWidth2),
                               int(mHeight2), {b, b + 1, b + 2, b + 3}, mProperties, aBeginTime);
        }
    };
    const bool scrubbing = aGpuNum == 1 && ContextTimers[1] && ContextTimers[1]->isPause();
    // While GPU 1's clock is paused all particles are born anew from the begin time. In normal
    // play the existing ones keep living and just the added ones are initialised.
    if (scrubbing) {
        initFrom(0);
        hideFrom(size_t(n) * 4);
    } else {
        if (n > mOldNumParticles) initFrom(std::min(size_t(std::max(mOldNumParticles, 0)), old));
        if (n != mOldNumParticles) hideFrom(size_t(n) * 4);
    }
    mOldNumParticles = n;
    for (size_t i = 0; i < quadCount; ++i) {
        const Cardinal b = Cardinal(4 * i);
        // Two triangles share the diagonal from b + 1 to b + 3.
        const Cardinal q[6] = {b, b + 1, b + 3, b + 3, b + 1, b + 2};
        std::copy(q, q + 6, mGeometry.indices.begin() + std::ptrdiff_t(6 * i));
    }
    for (TCustomVertex& v : mGeometry.vertices)
        v.position.z = -5;
}

void TLayerParticles::upload() {
    UploadGeometry(mGeometry, mGeometryBatch, GL_TRIANGLES, GL_STREAM_DRAW);
}

void TLayerParticles::updateEffectGeometry(Single time) {
    for (TParticle& p : mParticles)
        p.Update(mGeometry.vertices, time);
    hideFrom(mParticles.size() * 4);
    upload();
}

void TLayerParticles::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime,
                                     Single aBeginTime, Single aEndTime, Single, int32_t) {
    if (!IsGpu(aGpuNum)) return;
    const size_t gpu = size_t(aGpuNum);
    // Read before the loop below, because UpdateOldValue there marks the new key frame values as
    // seen.
    const bool grow = mIncreaseParticles && (IsKeyFrameValueNew(KeyFrameValueScaleX, aGpuNum) ||
                                             IsKeyFrameValueNew(KeyFrameValueScaleY, aGpuNum));
    bool moved = false;
    const bool scrubbing = aGpuNum == 1 && ContextTimers[1] && ContextTimers[1]->isPause();
    for (int i = 0; i <= 8; ++i) {
        if (scrubbing && IsKeyFrameValueNew(KeyFrameValueAt(i), aGpuNum)) moved = true;
        UpdateOldValue(KeyFrameValueAt(i), aGpuNum);
    }
    const bool boxChanged = screenBox.min.x != mScreenMin[gpu].x || screenBox.min.y != mScreenMin[gpu].y ||
                            screenBox.max.x != mScreenMax[gpu].x || screenBox.max.y != mScreenMax[gpu].y;
    const auto rebuild = [&] {
        mLastTime[gpu] = aTime;
        mBeginTime[gpu] = aBeginTime;
        mEndTime[gpu] = aEndTime;
        createEffectGeometry(aGpuNum, aBeginTime);
        updateEffectGeometry(aTime);
    };
    if (EffectUpdate.load() == 1 || grow || moved || boxChanged) {
        // Cleared before the rebuild, so a request arriving during it is kept for the next update.
        EffectUpdate.exchange(0);
        mScreenMin[gpu] = screenBox.min;
        mScreenMax[gpu] = screenBox.max;
        rebuild();
    }
    if (IsKeyFrameValueNew(KeyFrameValueAlpha, aGpuNum)) UpdateOldValue(KeyFrameValueAlpha, aGpuNum);
    const double alpha = GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha;
    // After a rebuild in the branch above the times already match, so just a changed alpha leads
    // to a second one. Otherwise this is the path for ordinary playback, where a new time alone
    // requires a step.
    if (aTime == mLastTime[gpu] && aBeginTime == mBeginTime[gpu] && aEndTime == mEndTime[gpu] &&
        alpha == mLastAlpha[gpu])
        return;
    mLastAlpha[gpu] = alpha;
    rebuild();
}

void TLayerParticles::beforeRenderParticles() {
    pushLayerTransform();
}

// Pairs with beforeRenderParticles; a missing call would leave the matrix stack unbalanced.
void TLayerParticles::afterRenderParticles() {
    glPopMatrix();
}

void TLayerParticles::render(int32_t aGpuNum) {
    if (mNotMaskShow || !IsGpu(aGpuNum)) return;
    glext::glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    // Modulating with an alpha-only texture keeps the vertex colour and multiplies the alphas, so
    // the texture acts as the sprite's shape.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    TTextureContainerGroup* g = TextureGroupOf(aGpuNum);
    // Without a usable texture the quads are still drawn, as plain squares in their vertex colour.
    if (!g || !IsValidID(mParticlesTexture[aGpuNum]) || !g->bind(mParticlesTexture[aGpuNum]))
        glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The additive mode makes overlapping sprites brighter and does not depend on drawing order;
    // the transparent mode covers what lies behind.
    if (mSimpleModeTransparent)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
    // All quads share one z, so a depth test could drop sprites that overlap earlier ones.
    glDisable(GL_DEPTH_TEST);
    RenderGeometryBatch(aGpuNum, mGeometryBatch);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
