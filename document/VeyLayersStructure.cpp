// Mask, slide and route layers.
#include "VeyEffectLayers.h"

#include "DocumentFormat.h"
#include "MaskData.h"
#include "SceneLock.h"
#include "SimploXML.h"
#include "SlideContainer.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>

namespace {

// Save and load share these names, so changing one makes blocks in existing projects impossible to
// find. The video mask layer stores its layer ids under the same LayerMaskParams name.
const QString kMaskParamsElement = QStringLiteral("LayerMaskParams");
const QString kLayerSlideParams = QStringLiteral("LayerSlideParams");
const QString kAnimPathData = QStringLiteral("AnimPathData");

} // namespace

// ---- picture mask -----------------------------------------------------------------------

TVeyLayerMask::TVeyLayerMask() : MaskData(std::make_unique<TMaskData>()) {
    UserIcon = VeyIconMaskLayer;
}

TVeyLayerMask::~TVeyLayerMask() = default;

// Copies the mask settings through their string form, then rebuilds, since the mask texture is
// made from MaskData. A source of another class stops after the base fields.
void TVeyLayerMask::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerMask::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    MaskData->LoadFromString(src->MaskData->SaveToString());
    UpdateTexture(SlideContainer.get(), true, ReleaseOldTexture);
}

// Works on mMaskId, not on mTextureId as the picture layers do. Returns whether the mask loaded;
// the geometry is built, if asked for, even when it did not.
bool TVeyLayerMask::UpdateTexture(TSlideContainer* SlideShow, bool CallCreateGeometry,
                                  bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mMaskId);
    mMaskId.invalidate();
    // Clamping to the edge keeps the filter from blending in texels of the opposite side at the
    // mask's border.
    const bool ok = loadMask(MaskData->SaveToString(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                             GL_UNSIGNED_BYTE);
    if (CallCreateGeometry) BuildLayerGeometry(*this, FirstCreateGeometry);
    return ok;
}

void TVeyLayerMask::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kMaskParamsElement, Element);
    MaskData->SaveToXML(ProjectFile, e);
    // The key is spelled CounIDs in both directions and must stay so. Three ids give CounIDs 3 and
    // the keys LayerMaskID0 to LayerMaskID2.
    ProjectFile->WriteInteger(e, QStringLiteral("CounIDs"), qint64(mLayersIds.size()));
    for (size_t i = 0; i < mLayersIds.size(); ++i)
        WriteUInt32(*ProjectFile, e, QStringLiteral("LayerMaskID%1").arg(i), mLayersIds[i]);
}

void TVeyLayerMask::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    // Cleared before the element is looked up, so a document without mask settings leaves an empty
    // mask and no ids, not those of the previous state.
    mLayersIds.clear();
    MaskData->Clear();
    TElementDocXML* e =
        ProjectFile && Element ? ProjectFile->GetElementXML(kMaskParamsElement, Element) : nullptr;
    if (!e) return;
    MaskData->LoadFromXML(ProjectFile, e);
    // Only the ids the document holds, whatever count it states.
    const int n = ReadBoundedCount(*ProjectFile, e, QStringLiteral("CounIDs"), QStringLiteral("LayerMaskID"));
    // Sized first, as the loop assigns by index. An id that cannot be read becomes 0.
    mLayersIds.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        mLayersIds[size_t(i)] = ReadUInt32(*ProjectFile, e, QStringLiteral("LayerMaskID%1").arg(i), 0);
}

// ---- slide as a layer -------------------------------------------------------------------

TVeyLayerSlide::TVeyLayerSlide() {
    UserIcon = VeyIconSlideLayer;
}

// Sets blur when the slide changes scale or angle between two neighbouring key frames that are
// both visible. An angle going from 0 to 15 with alpha 1 in both frames sets it; the same turn
// starting from alpha 0 does not.
void TVeyLayerSlide::UpdateBlurBordersMode() {
    // Reset first, so that with fewer than two key frames, or with no change found, the answer is
    // false.
    blur = false;
    // Scale and the three angles count; position is not in the list, so a slide that merely moves
    // leaves blur false.
    static constexpr TKeyFrameValues kShapeValues[] = {KeyFrameValueScaleX, KeyFrameValueScaleY,
                                                       KeyFrameValueAngleOXY, KeyFrameValueAngleOYZ,
                                                       KeyFrameValueAngleOXZ};
    for (int i = 1; i < mKeyFrames.Count(); ++i) {
        const auto& a = mKeyFrames[i - 1]->KeyFrameValue;
        const auto& b = mKeyFrames[i]->KeyFrameValue;
        // Both ends must have alpha above 0. Written as a negated comparison, it also skips a pair
        // whose alpha is not a number.
        if (!(a[KeyFrameValueAlpha] > 0) || !(b[KeyFrameValueAlpha] > 0)) continue;
        for (TKeyFrameValues v : kShapeValues)
            if (a[v] != b[v]) {
                // One differing value is enough, so the search ends here. The values are compared
                // exactly, without a tolerance.
                blur = true;
                return;
            }
    }
}

void TVeyLayerSlide::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kLayerSlideParams, Element);
    ProjectFile->WriteBoolean(e, QStringLiteral("IsCurrent"), mCurrentSlide);
}

void TVeyLayerSlide::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    // Set before the element is looked up, so the colour becomes white even when the block is
    // absent; mCurrentSlide then keeps its value.
    mColor = TVector3{1, 1, 1};
    TElementDocXML* e =
        ProjectFile && Element ? ProjectFile->GetElementXML(kLayerSlideParams, Element) : nullptr;
    if (e) mCurrentSlide = ProjectFile->ReadBoolean(e, QStringLiteral("IsCurrent"), mCurrentSlide);
}

// ---- route ------------------------------------------------------------------------------

TVeyLayerAnimPath::TVeyLayerAnimPath() : AnimPathData(std::make_unique<TAnimPathData>()) {
    UserIcon = VeyIconRoute;
    mTailMove = false;
    mTransparencyMode = true;
    mCurveWidth = 0.3f;
}

TVeyLayerAnimPath::~TVeyLayerAnimPath() = default;

void TVeyLayerAnimPath::Copy(const TLayer& el, bool ReleaseOldTexture) {
    // The route kind refuses a source of another kind; such a source gives
    // the picture settings only.
    if (dynamic_cast<const TLayerPath*>(&el)) {
        TLayerPath::Copy(el, ReleaseOldTexture);
        // The points may have changed in number with the base copy, and the label slots must match
        // them.
        UpdateTextArrays();
    } else
        TLayerImage::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    // Takes the route settings without a rebuild; this method does not call UpdateTexture.
    AnimPathData->Assign(src->AnimPathData.get());
}

void TVeyLayerAnimPath::SetPoints(const TArrayVector4& PointsArray) {
    // The points and their label slots change under one lock, so a holder of the same lock does
    // not see the two with different counts.
    std::lock_guard guard(RebuildLock(SlideContainer.get()));
    mPointsArray = PointsArray;
    UpdateTextArrays();
}

void TVeyLayerAnimPath::DelPoint(int Index) {
    const int n = int(mPointsArray.size());
    // A route keeps at least two points: with three, one can go; with two, the call does nothing.
    // An index outside the array is ignored in the same way.
    if (Index < 0 || Index >= n || n < 3) return;
    std::lock_guard guard(RebuildLock(SlideContainer.get()));
    mPointsArray.erase(mPointsArray.begin() + Index);
    // The labels are drawn per point: one slot per point, no more.
    UpdateTextArrays();
}

// Loads the strip from the string form of AnimPathData and returns whether that worked. Points and
// labels are not touched.
bool TVeyLayerAnimPath::UpdateTexture(TSlideContainer* SlideShow, bool CallCreateGeometry,
                                      bool ReleaseOldTexture) {
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    // The strip repeats along the route.
    const bool ok = loadImage(AnimPathData->SaveToString(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT,
                              GL_UNSIGNED_BYTE, false);
    if (CallCreateGeometry) BuildLayerGeometry(*this, FirstCreateGeometry);
    return ok;
}

namespace {

// Index 2 with component x gives "Point2.x". Save and load both build their keys here, so the two
// stay in step.
QString pointKey(size_t i, char component) {
    return QStringLiteral("Point%1.%2").arg(i).arg(QLatin1Char(component));
}

// The points a route element really holds: its "Point<i>.x" children.
int presentPoints(TElementDocXML* e) {
    int present = 0;
    for (const TElementDocXML* child : e->Elements()) {
        const QString& name = child->Name();
        // The shortest valid name, "Point0.x", has 8 characters: 5 for the word, 1 digit and 2 for
        // the ending.
        if (name.size() < 8 || !name.startsWith(QLatin1String("Point"), Qt::CaseInsensitive) ||
            !name.endsWith(QLatin1String(".x"), Qt::CaseInsensitive))
            continue;
        bool digits = true;
        // Checks the part between the word and the ending: in "Point12.x", 9 characters long,
        // these are positions 5 and 6. A name such as "PointA.x" is not counted.
        for (qsizetype i = 5; i < name.size() - 2 && digits; ++i)
            digits = name.at(i).isDigit();
        if (digits) ++present;
    }
    return present;
}

} // namespace

void TVeyLayerAnimPath::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kAnimPathData, Element);
    // The route settings share the element with the points, so one lookup finds both on load.
    AnimPathData->SaveToXML(ProjectFile, e);
    ProjectFile->WriteDouble(e, QStringLiteral("CurveWidth"), mCurveWidth);
    // Written from the array itself. LoadFromXML takes it as an upper limit, not as the number it
    // must reach.
    ProjectFile->WriteInteger(e, QStringLiteral("CountPoints"), qint64(mPointsArray.size()));
    for (size_t i = 0; i < mPointsArray.size(); ++i) {
        const TVector4& p = mPointsArray[i];
        ProjectFile->WriteDouble(e, pointKey(i, 'x'), p.x);
        ProjectFile->WriteDouble(e, pointKey(i, 'y'), p.y);
        ProjectFile->WriteDouble(e, pointKey(i, 'z'), p.z);
        ProjectFile->WriteDouble(e, pointKey(i, 'w'), p.w);
    }
}

void TVeyLayerAnimPath::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    TElementDocXML* e = ProjectFile && Element ? ProjectFile->GetElementXML(kAnimPathData, Element) : nullptr;
    // Without the element the route keeps its points and settings, unlike the picture mask, which
    // is emptied.
    if (!e) return;
    std::lock_guard guard(RebuildLock(SlideContainer.get()));
    AnimPathData->LoadFromXML(ProjectFile, e);
    mCurveWidth = Single(ProjectFile->ReadDouble(e, QStringLiteral("CurveWidth"), mCurveWidth));
    const qint64 stated = ProjectFile->ReadInteger(e, QStringLiteral("CountPoints"), 0);
    // The stated count is held between 0 and the points present, so it cannot force a huge
    // allocation. A stated 1000 with 3 points present gives 3, a stated 2 with 5 present gives 2,
    // and -5 gives 0.
    const size_t n = size_t(std::clamp<qint64>(stated, 0, presentPoints(e)));
    mPointsArray.assign(n, TVector4{});
    for (size_t i = 0; i < n; ++i) {
        TVector4& p = mPointsArray[i];
        // A missing coordinate reads as 0. Only the x keys were counted, so a point may lack the
        // others.
        p.x = Single(ProjectFile->ReadDouble(e, pointKey(i, 'x'), 0));
        p.y = Single(ProjectFile->ReadDouble(e, pointKey(i, 'y'), 0));
        p.z = Single(ProjectFile->ReadDouble(e, pointKey(i, 'z'), 0));
        p.w = Single(ProjectFile->ReadDouble(e, pointKey(i, 'w'), 0));
    }
    // The labels are drawn per point: their slots follow the points read.
    UpdateTextArrays();
}
