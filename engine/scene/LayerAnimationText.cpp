/*
 * Keeps one object in the animated-text library and turns it into a face mesh and an outline mesh
 * on each update. createGeometry must come first, since updating the text and drawing it both wait
 * for mWasCreate. updateGeometry creates the object when mID holds kNoObject, sends it the
 * colours, lets the library fill geom and geomAlias, adjusts depths and texture coordinates, and
 * uploads both; render then draws the two batches. The layer owns the library object and erases it
 * on destruction.
 */
#include "LayerAnimationText.h"

#include "AnimTextLibrary.h"
#include "AnimTextPreset.h"
#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "MyTimer.h"

#include <QtGlobal>

namespace {

// A context without a timer counts as running.
bool clockPaused(int32_t aGpuNum) {
    const auto& timer = ContextTimers[size_t(aGpuNum)];
    return timer && timer->isPause();
}

// The library writes vertices as a flat run of floats, so this depends on the layout of
// TCustomVertex. The pointer is good only until the vector is resized.
float* floats(TGeometry& g) {
    return reinterpret_cast<float*>(g.vertices.data());
}

} // namespace

TLayerAnimationText::TLayerAnimationText() : aabbAnim(std::make_unique<TAABB2>()) {
    name = "text";
    renderLevel = 100000;
    mSaveProportion = true;
}

TLayerAnimationText::~TLayerAnimationText() {
    eraseObject();
}

// Resetting the id makes a second call harmless and tells the next update to create a new object.
void TLayerAnimationText::eraseObject() {
    if (mID != kNoObject) AnimTextErase(int32_t(mID));
    mID = kNoObject;
}

void TLayerAnimationText::Copy(const TLayer& source, bool ReleaseOldTexture) {
    TLayerImage::Copy(source, ReleaseOldTexture);
    init(true);
    mID = kNoObject; // the copy makes its own object on its first update
    const auto* el = dynamic_cast<const TLayerAnimationText*>(&source);
    if (!el) return;
    mText = el->mText;
    mFont = el->mFont;
    mBold = el->mBold, mItalic = el->mItalic;
    mFontSize = el->mFontSize;
    mColorText = el->mColorText;
    mColor = el->mColor;
    mStartTimeMode = el->mStartTimeMode, mStartTime = el->mStartTime;
    mDurationTimeMode = el->mDurationTimeMode, mDurationTime = el->mDurationTime;
    mForm = el->mForm;
    mSymbolUpdate = el->mSymbolUpdate, mNumSymbols = el->mNumSymbols;
    mPercentIntersections = el->mPercentIntersections;
    *aabbAnim = *el->aabbAnim;
    mAllign = el->mAllign;
    // The copy's letters still get their colour, because creating its object sets this flag again.
    mUpdateAfterCreate = false;
}

// Only the first call does anything; later ones leave the object and its meshes alone while
// mWasCreate stays set.
void TLayerAnimationText::createGeometry(bool aFirstLoad) {
    if (!mWasCreate) {
        init(aFirstLoad);
        eraseObject();
    }
    mWasCreate = true;
}

// Values 6, 7 and 8 of a letter are red, green and blue. Setting the minimum equal to the maximum
// leaves no spread, so what is generated is exactly Color; the bounds of both key frames are
// therefore all set before any value is generated. The object must already exist.
void TLayerAnimationText::SetColorText(const TVector3& Color) {
    const float c[3] = {Color.x, Color.y, Color.z};
    for (int kf = 0; kf < 2; ++kf)
        for (int i = 0; i < 3; ++i) {
            AnimTextSetSymbolMinValue(int32_t(mID), kf, 6 + i, c[i]);
            AnimTextSetSymbolMaxValue(int32_t(mID), kf, 6 + i, c[i]);
        }
    for (int kf = 0; kf < 2; ++kf)
        for (int i = 0; i < 3; ++i)
            AnimTextGenerateSymbolValuesName(int32_t(mID), kf, 6 + i);
}

void TLayerAnimationText::sizeMeshes() {
    int32_t mi = 0, mv = 0, ov = 0, oi = 0;
    // The counts come back with indices first for the faces but vertices first for the outlines.
    // Negative counts become empty meshes.
    AnimTextGetAllocatedSize(int32_t(mID), mi, mv, ov, oi);
    geom.indices.resize(size_t(std::max(0, mi)));
    geom.vertices.resize(size_t(std::max(0, mv)));
    geomAlias.vertices.resize(size_t(std::max(0, ov)));
    geomAlias.indices.resize(size_t(std::max(0, oi)));
}

bool TLayerAnimationText::callUpdate(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBegin,
                                     Single aEnd) {
    // These locals hide the layer's members w and h. The height also sets the text scale relative
    // to 480, so a box 960 high gives 2.
    const float w = screenBox.max.x - screenBox.min.x, h = screenBox.max.y - screenBox.min.y;
    // Context 0 is reported as playing even when its clock is paused; only context 1 follows its
    // clock.
    const bool playing = aGpuNum == 0 || !clockPaused(1);
    auto kf = [&](TKeyFrameValues v) { return float(GetKeyFrameValue(v)); };
    return AnimTextUpdate(int32_t(mID), h / 480, playing, aTime, aBegin, aEnd, floats(geom),
                          geom.indices.data(), floats(geomAlias), geomAlias.indices.data(),
                          kf(KeyFrameValueScaleY), kf(KeyFrameValueFormValue1), kf(KeyFrameValueFormValue2),
                          kf(KeyFrameValueMaskScaleX), kf(KeyFrameValueMaskScaleY), w, h,
                          kf(KeyFrameValueTranslateX), kf(KeyFrameValueTranslateY));
}

void TLayerAnimationText::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime,
                                         Single aBeginTime, Single aEndTime, Single aBeginAnimationTime,
                                         int32_t aJustRenderToTexture) {
    TLayerImage::updateGeometry(aGpuNum, screenBox, aTime, aBeginTime, aEndTime, aBeginAnimationTime,
                                aJustRenderToTexture);
    // Text made only of spaces stops here, so no library object is created for it.
    if (!IsGpu(aGpuNum) || !mWasCreate || mText.trimmed().isEmpty()) return;

    Single begin = aBeginTime, end = aEndTime;
    // Both times count from the original begin, not from the shifted one: with begin 10, start 2
    // and duration 5 the animation runs from 12 to 15. A negative duration keeps the end passed
    // in.
    if ((mDurationTimeMode == 1 || mDurationTimeMode == 2) && mDurationTime >= 0)
        end = aBeginTime + mDurationTime;
    if (mStartTimeMode == 1 || mStartTimeMode == 2) begin = aBeginTime + mStartTime;

    bool made = false;
    if (mID == kNoObject) {
        const int32_t id = AnimTextAdd(mText, mFont, mBold, mItalic, int32_t(mFontSize), mForm, mAllign);
        mID = uint32_t(id);
        AnimTextSetSymbolUpdate(id, mSymbolUpdate, mNumSymbols, mPercentIntersections);
        sizeMeshes();
        mUpdateAfterCreate = true;
        made = true;
    }
    if (mUpdateAfterCreate) {
        // mColorText remembers the colour last sent, so an unchanged colour costs no library
        // calls.
        mColorText = mColor;
        SetColorText(mColorText);
    } else if (mColorText.x != mColor.x || mColorText.y != mColor.y || mColorText.z != mColor.z) {
        mColorText = mColor;
        setColor(mColorText);
    }
    // Comes after the colours so that whatever an override sets on the new object is not
    // overwritten by them.
    if (made) TextObjectMade();
    const Single time = FixAnimationTime(aTime, begin, end);

    // On false the letter settings are sent again, the meshes resized and the update tried once
    // more. callUpdate fetches the buffer pointers itself, which matters because resizing can move
    // them.
    if (!callUpdate(aGpuNum, screenBox, time, begin, end)) {
        AnimTextSetSymbolUpdate(int32_t(mID), mSymbolUpdate, mNumSymbols, mPercentIntersections);
        sizeMeshes();
        callUpdate(aGpuNum, screenBox, time, begin, end);
    }

    // Bounds are measured only while the clock is paused, so the box does not chase letters in
    // flight. It starts inside out so that the first vertex sets both corners; the test for an
    // empty mesh keeps that starting value from being stored.
    if (!geom.vertices.empty() && clockPaused(aGpuNum)) {
        TAABB2 box;
        box.min = {1e30f, 1e30f};
        box.max = {-1e30f, -1e30f};
        for (const TCustomVertex& v : geom.vertices) {
            box.min.x = std::min(box.min.x, v.position.x), box.min.y = std::min(box.min.y, v.position.y);
            box.max.x = std::max(box.max.x, v.position.x), box.max.y = std::max(box.max.y, v.position.y);
        }
        *aabbAnim = box;
    }
    // The library lays the letters out in the slide's box, which lies at the
    // layer's depth, with their depths about 0: they are moved to that depth,
    // as a picture's corners are. Left at 0 they were drawn farther off than
    // the layer stands, smaller and shifted towards the middle, away from
    // their selection frame and from where the align commands put them.
    for (TGeometry* g : {&geom, &geomAlias})
        for (TCustomVertex& v : g->vertices)
            v.position.z += Single(z);
    // The library spans 0..1 over the text; the picture fills only part of its power-of-two texture.
    if (mWidth2 != 0 && mHeight2 != 0) {
        // One texel less than the full size makes 1 map to the last column or row and not past it:
        // 600 pixels in a 1024 texture give 599/1024, about 0.585.
        const float su = float(mWidth - 1) / float(mWidth2), sv = float(mHeight - 1) / float(mHeight2);
        for (TGeometry* g : {&geom, &geomAlias})
            for (TCustomVertex& v : g->vertices)
                v.texCoord.x *= su, v.texCoord.y *= sv;
    }
    mUpdateAfterCreate = false;
    aabb = *aabbAnim;
    UploadGeometry(geom, mGeometryBatch, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    UploadGeometry(geomAlias, mGeometryBatchAlias, GL_LINES, GL_DYNAMIC_DRAW);
}

void TLayerAnimationText::render(int32_t aGpuNum) {
    if (!mWasCreate || mNotShow || mNotMaskShow) return;
    // Both depth settings are read before anything is drawn, so that the outline pass can put back
    // exactly what the caller had.
    const bool depth = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    beforeRenderLayer();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    bool loaded = false;
    BindTexture(aGpuNum, loaded);
    // Without a texture the letters are drawn in their vertex colours alone.
    if (!loaded) glDisable(GL_TEXTURE_2D);
    RenderGeometryBatch(aGpuNum, mGeometryBatch);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
    // The outlines run along the faces just drawn, so they skip the depth test, which could reject
    // them, and write no depth that could hide later drawing.
    if (depth) glDisable(GL_DEPTH_TEST);
    if (depthWrites) glDepthMask(GL_FALSE);
    RenderGeometryBatch(aGpuNum, mGeometryBatchAlias);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (depthWrites) glDepthMask(GL_TRUE);
    glDisable(GL_LINE_SMOOTH);
    afterRenderLayer();
}
