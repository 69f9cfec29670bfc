// Video clip, video background, animated picture and video mask layers.
#include "VeyOpenGLLayers.h"

#include "DocumentFormat.h"
#include "ImageUtils.h"
#include "SceneLock.h"
#include "SimploXML.h"
#include "SlideContainer.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <GL/gl.h>

#include <cmath>
#include <mutex>

namespace {

// Clip, video background and video mask store their timing under this one name, each with its own
// extra keys beside it.
const QString kVideoParams = QStringLiteral("VideoParams");
// The same element name as the picture mask layer uses for its id list, with the same keys inside.
const QString kLayerMaskParams = QStringLiteral("LayerMaskParams");

// A borrowed pointer to the global scene, used by the helpers below to choose the rebuild lock.
TSlideContainer* videoScene() {
    return SlideContainer.get();
}

// Halves to even, as every pixel edge of the crop.
Single roundEven(double v) {
    // nearbyint follows the current rounding mode, which is to nearest even unless changed: 2.5
    // gives 2 and 3.5 gives 4.
    return Single(std::nearbyint(v));
}

// The crop in frame pixels; the frame rectangle is then in pixels (mode 1).
template <class L> void cropToFramePixels(L& layer, bool CallCreateGeometry) {
    std::lock_guard guard(RebuildLock(videoScene()));
    // VideoCrop holds fractions of the frame. With a width of 1920, Left 0.1 gives 192 and Right
    // 0.9 gives 1728. The frame size must be known by now, since a size of 0 gives an empty
    // rectangle.
    layer.mBeginX = roundEven(double(layer.mWidth) * layer.VideoCrop.Left);
    layer.mBeginY = roundEven(double(layer.mHeight) * layer.VideoCrop.Top);
    layer.mEndX = roundEven(double(layer.mWidth) * layer.VideoCrop.Right);
    layer.mEndY = roundEven(double(layer.mHeight) * layer.VideoCrop.Bottom);
    layer.mFrameCoordinatesMode = 1;
    if (CallCreateGeometry) layer.createGeometry(layer.FirstCreateGeometry);
}

// The largest centred crop of the kept proportion in the new frame; a frame
// of no size (the file did not load) keeps the whole frame.
template <class L> void fitCropToProportion(L& layer) {
    // A proportion of 0 or less means that none is kept. The size test also guards the divisions
    // below.
    if (layer.VideoProportions > 0 && layer.mWidth > 0 && layer.mHeight > 0) {
        // Turns the proportion into a sample rectangle 800 wide: 16:9, about 1.778, gives a height
        // of 450.
        const int h = int(std::nearbyint(800.0 / layer.VideoProportions));
        const TFloatRect fit =
            GetFitRectF(FloatRect(0, 0, TFloat(layer.mWidth), TFloat(layer.mHeight)), 800, h);
        const double w = layer.mWidth, hh = layer.mHeight;
        // Back to fractions of the frame. A 1440 by 1080 frame with a 16:9 proportion fits 1440 by
        // 810, from 135 to 945, so Top is 0.125 and Bottom is 0.875.
        layer.VideoCrop = TVideoCrop{Single(fit.Left / w), Single(fit.Top / hh), Single(fit.Right / w),
                                     Single(fit.Bottom / hh)};
        // Brings the pixel rectangle in line with the new crop. False leaves the geometry to the
        // caller. The call takes the rebuild lock again while replaceCroppedVideo holds it, so
        // that lock has to allow a second entry by the same thread.
        layer.UpdateCropVideo(false);
    } else {
        layer.VideoCrop = TVideoCrop{};
        layer.VideoCropSaveProportions = 0;
        // -1 fails the test above, so the next replace starts with no proportion to keep, unless
        // one is set in between.
        layer.VideoProportions = -1;
    }
}

// After a load: from the start, the kept length when the new file is long
// enough, else all of it. A failed load keeps the old timing.
void keepTrimmedLength(TLayerVideo& layer, bool ok, Single kept) {
    if (!ok) return;
    // The old start belongs to the old file and might lie beyond the end of the new one.
    layer.mStartPosition = 0;
    // With a new maximum of 8, a kept length of 5 stays 5, while 12 becomes 8. The -1 that marks
    // an untrimmed clip also becomes 8.
    layer.mLength = kept >= 0 && kept <= layer.mMaxLength ? kept : layer.mMaxLength;
}

// The replace of a clip or a video mask: a trimmed length is kept when the
// new file is long enough, an untrimmed clip plays the whole new file.
template <class L, class Load>
bool replaceCroppedVideo(L& layer, TContextTexture& slot, bool CallCreateGeometry, bool ReleaseOldTexture,
                         const Load& load) {
    std::lock_guard guard(RebuildLock(videoScene()));
    // Must be taken before the load, while mLength and mMaxLength still describe the old file. A
    // difference of up to 0.5 counts as untrimmed: 10 of 10.3 gives -1, while 6 of 10 is kept as
    // 6.
    const Single kept = std::fabs(layer.mLength - layer.mMaxLength) <= 0.5f ? -1.0f : layer.mLength;
    // The slot is mTextureId for a clip and mMaskId for a video mask; the rest of the replace is
    // the same for both.
    if (ReleaseOldTexture) ReleaseLayerTexture(slot);
    slot.invalidate();
    // Back to the whole frame in fractions, mode 0, since pixel edges of the old file do not suit
    // a new frame size. They stay like this if no proportion is kept.
    layer.mBeginX = layer.mBeginY = 0;
    layer.mEndX = layer.mEndY = 1;
    layer.mFrameCoordinatesMode = 0;
    const bool ok = load();
    // Has to follow the load, as it reads the new mWidth and mHeight, and to precede the geometry,
    // which is built once for the final crop.
    fitCropToProportion(layer);
    if (CallCreateGeometry) BuildLayerGeometry(layer, layer.FirstCreateGeometry);
    keepTrimmedLength(layer, ok, kept);
    // Set whether or not the load worked.
    layer.mFirstAfterReplace = true;
    return ok;
}

// The replace of a background or an animated picture: the whole frame, no
// crop, opaque.
template <class L>
bool replaceWholeVideo(L& layer, const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture,
                       bool MarkReplaced) {
    std::lock_guard guard(RebuildLock(videoScene()));
    // The same test for a trimmed length as in replaceCroppedVideo, and for the same reason it
    // stands before the load.
    const Single kept = std::fabs(layer.mLength - layer.mMaxLength) <= 0.5f ? -1.0f : layer.mLength;
    if (ReleaseOldTexture) ReleaseLayerTexture(layer.mTextureId);
    layer.mTextureId.invalidate();
    // The last argument is the transparency flag, here fixed to false. For the video background
    // this call reaches its own loadImage, which also records the file name.
    const bool ok =
        layer.loadImage(FileName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false);
    if (CallCreateGeometry) BuildLayerGeometry(layer, layer.FirstCreateGeometry);
    keepTrimmedLength(layer, ok, kept);
    // The animated picture passes true and the video background false, so the flag is left as it
    // was for a background.
    if (MarkReplaced) layer.mFirstAfterReplace = true;
    return ok;
}

// The timing keys every VideoParams block starts with.
void writeTiming(TProjectFile& pf, TElementDocXML* e, const TLayerVideo& v, int32_t BeginPositionMode) {
    // The mode comes as a separate argument because the layer is seen here as a plain TLayerVideo.
    pf.WriteInteger(e, QStringLiteral("BPM"), BeginPositionMode);
    pf.WriteDouble(e, QStringLiteral("POS1"), v.mBegin);
    pf.WriteDouble(e, QStringLiteral("POS2"), v.mLength);
    pf.WriteDouble(e, QStringLiteral("STRT"), v.mStartPosition);
    pf.WriteDouble(e, QStringLiteral("MAX"), v.mMaxLength);
    pf.WriteBoolean(e, QStringLiteral("RPT"), v.mPovtor);
    pf.WriteBoolean(e, QStringLiteral("SND"), v.mSound);
    pf.WriteDouble(e, QStringLiteral("SNDV"), v.mSoundVolume);
    pf.WriteDouble(e, QStringLiteral("SPD"), v.mSpeed);
}

// MAX is not read: the clip length comes from the file.
void readTiming(const TProjectFile& pf, TElementDocXML* e, TLayerVideo& v, int32_t& BeginPositionMode) {
    // Each read falls back on the present value, so a missing key changes nothing.
    BeginPositionMode = int32_t(pf.ReadInteger(e, QStringLiteral("BPM"), BeginPositionMode));
    v.mBegin = Single(pf.ReadDouble(e, QStringLiteral("POS1"), v.mBegin));
    v.mLength = Single(pf.ReadDouble(e, QStringLiteral("POS2"), v.mLength));
    v.mStartPosition = Single(pf.ReadDouble(e, QStringLiteral("STRT"), v.mStartPosition));
    v.mPovtor = pf.ReadBoolean(e, QStringLiteral("RPT"), v.mPovtor);
    v.mSound = pf.ReadBoolean(e, QStringLiteral("SND"), v.mSound);
    v.mSoundVolume = pf.ReadDouble(e, QStringLiteral("SNDV"), v.mSoundVolume);
    v.mSpeed = pf.ReadDouble(e, QStringLiteral("SPD"), v.mSpeed);
}

// Stores the crop fractions together with the frame mode but not the pixel edges, which readCrop
// can work out again.
template <class L> void writeCrop(TProjectFile& pf, TElementDocXML* e, const L& l) {
    pf.WriteBoolean(e, QStringLiteral("TRMSPT"), l.mTransparent);
    pf.WriteDouble(e, QStringLiteral("CL"), l.VideoCrop.Left);
    pf.WriteDouble(e, QStringLiteral("CT"), l.VideoCrop.Top);
    pf.WriteDouble(e, QStringLiteral("CR"), l.VideoCrop.Right);
    pf.WriteDouble(e, QStringLiteral("CB"), l.VideoCrop.Bottom);
    pf.WriteDouble(e, QStringLiteral("Prop"), l.VideoProportions);
    pf.WriteInteger(e, QStringLiteral("PropIdx"), l.VideoCropSaveProportions);
    pf.WriteInteger(e, QStringLiteral("FCM"), l.mFrameCoordinatesMode);
}

// The crop keys; a frame rectangle stored in pixels is rebuilt from the crop.
template <class L> void readCrop(const TProjectFile& pf, TElementDocXML* e, L& l) {
    // Missing keys keep the current edges, so a block with just CL moves the left edge alone.
    l.VideoCrop.Left = Single(pf.ReadDouble(e, QStringLiteral("CL"), l.VideoCrop.Left));
    l.VideoCrop.Top = Single(pf.ReadDouble(e, QStringLiteral("CT"), l.VideoCrop.Top));
    l.VideoCrop.Right = Single(pf.ReadDouble(e, QStringLiteral("CR"), l.VideoCrop.Right));
    l.VideoCrop.Bottom = Single(pf.ReadDouble(e, QStringLiteral("CB"), l.VideoCrop.Bottom));
    l.VideoProportions = Single(pf.ReadDouble(e, QStringLiteral("Prop"), l.VideoProportions));
    l.VideoCropSaveProportions =
        int32_t(pf.ReadInteger(e, QStringLiteral("PropIdx"), l.VideoCropSaveProportions));
    l.mFrameCoordinatesMode = int32_t(pf.ReadInteger(e, QStringLiteral("FCM"), l.mFrameCoordinatesMode));
    // Needs the frame size, so the video should be loaded before its block is read. No geometry is
    // built here; that is left to the caller.
    if (l.mFrameCoordinatesMode == 1) l.UpdateCropVideo(false);
}

// Crops compared to four decimals, as the crop dialog shows them.
template <class L> bool cropDiffers(const TProjectFile& pf, TElementDocXML* Element, const L& l) {
    TElementDocXML* e = Element ? pf.GetElementXML(kVideoParams, Element) : nullptr;
    // No block means nothing to compare, which counts as no difference.
    if (!e) return false;
    // Cuts to four decimals: 0.12342 and 0.12348 both give 1234 and count as equal. The stored
    // number first goes through Single, so it is rounded just like the current value before the
    // cut.
    const auto q = [](double v) { return int64_t(double(Single(v)) * 10000); };
    const struct {
        const char* key;
        Single current;
    } values[] = {{"CL", l.VideoCrop.Left},
                  {"CT", l.VideoCrop.Top},
                  {"CR", l.VideoCrop.Right},
                  {"CB", l.VideoCrop.Bottom},
                  {"Prop", l.VideoProportions}};
    // The current value is the default, so a missing key cannot report a change. One differing
    // value settles the answer.
    for (const auto& v : values)
        if (q(pf.ReadDouble(e, QString::fromLatin1(v.key), v.current)) != q(v.current)) return true;
    // A whole number, so it is compared exactly. The frame mode and pixel edges are not compared.
    return pf.ReadInteger(e, QStringLiteral("PropIdx"), l.VideoCropSaveProportions) !=
           l.VideoCropSaveProportions;
}

// Takes the finished frame rectangle along with the crop instead of working it out again, so the
// frame size is not needed and no lock is taken here.
template <class L> void copyCrop(L& to, const L& from) {
    to.BeginPositionMode = from.BeginPositionMode;
    to.VideoCrop = from.VideoCrop;
    to.VideoProportions = from.VideoProportions;
    to.VideoCropSaveProportions = from.VideoCropSaveProportions;
    to.mBeginX = from.mBeginX;
    to.mBeginY = from.mBeginY;
    to.mEndX = from.mEndX;
    to.mEndY = from.mEndY;
    to.mFrameCoordinatesMode = from.mFrameCoordinatesMode;
}

// The block of a layer as the text of a document whose root is "Root".
template <class L> QString blockAsText(const L& layer) {
    // A temporary document: the layer writes its block under the root, and the text outlives the
    // document because it is returned as a QString.
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("Root"));
    layer.SaveToXML(&pf, root);
    return pf.SimploXML()->AsString();
}

template <class L> void blockFromText(L& layer, const QString& text) {
    TProjectFile pf;
    // Text that does not parse leaves the layer unchanged.
    if (!pf.SimploXML()->LoadFromString(text)) return;
    // Works because blockAsText put the block directly under the root, where LoadFromXML looks for
    // it.
    layer.LoadFromXML(&pf, pf.GetRoot());
}

} // namespace

// ---- clip ---------------------------------------------------------------------------------

TVeyLayerVideo::TVeyLayerVideo() {
    UserIcon = VeyIconVideo;
}

// Copies settings and does not load the video itself. A source of another class gives the base
// fields alone.
void TVeyLayerVideo::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerVideo::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    copyCrop(*this, *src);
    UseAsClipart = src->UseAsClipart;
}

Single TVeyLayerVideo::GetLengthWithSpeed() const {
    // Playing time at the current speed: a length of 10 at a play speed of 2 gives 5. mLength
    // itself stays in the time of the file.
    return Single(mLength / playSpeed());
}

// Call it after a change of VideoCrop, or the pixel edges still describe the old crop. The
// templates above reach the layer through this method too.
void TVeyLayerVideo::UpdateCropVideo(bool CallCreateGeometry) {
    cropToFramePixels(*this, CallCreateGeometry);
}

bool TVeyLayerVideo::ReplaceVideo(const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture) {
    // The lambda runs inside the helper, after the old slot is dropped and under its lock. It
    // captures by reference, which holds because the helper calls it before returning.
    return replaceCroppedVideo(*this, mTextureId, CallCreateGeometry, ReleaseOldTexture, [&] {
        return loadImage(FileName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
                         mTransparent);
    });
}

void TVeyLayerVideo::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kVideoParams, Element);
    writeTiming(*ProjectFile, e, *this, BeginPositionMode);
    writeCrop(*ProjectFile, e, *this);
    ProjectFile->WriteBoolean(e, QStringLiteral("UseAsClipart"), UseAsClipart);
}

// Reads timing before crop; the video file is not loaded here.
void TVeyLayerVideo::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    TElementDocXML* e = ProjectFile && Element ? ProjectFile->GetElementXML(kVideoParams, Element) : nullptr;
    if (!e) return;
    readTiming(*ProjectFile, e, *this, BeginPositionMode);
    readCrop(*ProjectFile, e, *this);
    // Defaults to false, not to the current value: a block without this key turns the flag off.
    UseAsClipart = ProjectFile->ReadBoolean(e, QStringLiteral("UseAsClipart"), false);
}

// Compares without changing the layer, so it can be asked before LoadFromXML. A null project gives
// false.
bool TVeyLayerVideo::IsChangeCropFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    return ProjectFile && cropDiffers(*ProjectFile, Element, *this);
}

QString TVeyLayerVideo::SaveToString() const {
    return blockAsText(*this);
}
void TVeyLayerVideo::LoadFromString(const QString& Str) {
    blockFromText(*this, Str);
}

// ---- video background -----------------------------------------------------------------------

TVeyLayerVideoBackground::TVeyLayerVideoBackground() {
    UserIcon = VeyIconVideo;
}

void TVeyLayerVideoBackground::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerVideoBackground::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    BeginPositionMode = src->BeginPositionMode;
    // The name travels with the copy because SaveToXML writes it; the file is not opened here.
    VideoFileName = src->VideoFileName;
}

// Keeps VideoFileName in step with the video really loaded: after a failure the old name and flags
// stay. A success always sets mPovtor and clears mSound, so other values have to be set after the
// load.
bool TVeyLayerVideoBackground::loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter,
                                         uint32_t aWrap, uint32_t aBytesType, bool aTransparent) {
    const bool ok =
        TLayerVideoBackground::loadImage(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, aTransparent);
    if (ok) {
        VideoFileName = aPath;
        mPovtor = true;
        mSound = false;
    }
    return ok;
}

bool TVeyLayerVideoBackground::ReplaceVideo(const QString& FileName, bool CallCreateGeometry,
                                            bool ReleaseOldTexture) {
    return replaceWholeVideo(*this, FileName, CallCreateGeometry, ReleaseOldTexture, false);
}

void TVeyLayerVideoBackground::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kVideoParams, Element);
    writeTiming(*ProjectFile, e, *this, BeginPositionMode);
    // The background stores its file name in the block and has no crop keys.
    ProjectFile->WriteString(e, QStringLiteral("VDF"), VideoFileName);
}

void TVeyLayerVideoBackground::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    TElementDocXML* e = ProjectFile && Element ? ProjectFile->GetElementXML(kVideoParams, Element) : nullptr;
    if (!e) return;
    readTiming(*ProjectFile, e, *this, BeginPositionMode);
    // Restores the name only. Showing the video still takes a call such as ReplaceVideo.
    VideoFileName = ProjectFile->ReadString(e, QStringLiteral("VDF"), VideoFileName);
}

// Masks the markup so that the result holds no angle brackets and no entities for them: "<Root>"
// becomes "**ot**Root**ct**", and "&lt;" becomes "&lmpt;".
QString TVeyLayerVideoBackground::SaveToString() const {
    QString s = blockAsText(*this);
    s.replace(QStringLiteral("<"), QStringLiteral("**ot**"));
    s.replace(QStringLiteral(">"), QStringLiteral("**ct**"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral("&gmpt;"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("&lmpt;"));
    return s;
}

// Undoes the masking in the reverse order, then parses. Plain XML text without the masks passes
// through unchanged and loads as well.
void TVeyLayerVideoBackground::LoadFromString(const QString& Str) {
    QString s = Str;
    s.replace(QStringLiteral("&lmpt;"), QStringLiteral("&lt;"));
    s.replace(QStringLiteral("&gmpt;"), QStringLiteral("&gt;"));
    s.replace(QStringLiteral("**ct**"), QStringLiteral(">"));
    s.replace(QStringLiteral("**ot**"), QStringLiteral("<"));
    blockFromText(*this, s);
}

// ---- animated picture ---------------------------------------------------------------------

TVeyLayerGIF::TVeyLayerGIF() {
    UserIcon = VeyIconGIF;
    // An animated picture starts with the same two flags that a video background gets on a
    // successful load.
    mPovtor = true;
    mSound = false;
}

// Goes the same way as the background's replace, but also marks the layer as just replaced.
bool TVeyLayerGIF::ReplaceGIF(const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture) {
    return replaceWholeVideo(*this, FileName, CallCreateGeometry, ReleaseOldTexture, true);
}

// ---- video mask ---------------------------------------------------------------------------

TVeyLayerVideoMask::TVeyLayerVideoMask() {
    UserIcon = VeyIconMask;
}

void TVeyLayerVideoMask::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerVideoMask::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    // Crop, proportion and pixel edges come over as they are, so the copy needs no
    // UpdateCropVideo.
    copyCrop(*this, *src);
}

Single TVeyLayerVideoMask::GetLengthWithSpeed() const {
    return Single(mLength / playSpeed());
}

void TVeyLayerVideoMask::UpdateCropVideo(bool CallCreateGeometry) {
    cropToFramePixels(*this, CallCreateGeometry);
}

bool TVeyLayerVideoMask::ReplaceVideo(const QString& FileName, bool CallCreateGeometry,
                                      bool ReleaseOldTexture) {
    // Passes mMaskId as the slot, so the mask texture is what gets released and loaded again,
    // while mTextureId is left alone.
    return replaceCroppedVideo(*this, mMaskId, CallCreateGeometry, ReleaseOldTexture, [&] {
        return loadMask(FileName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE);
    });
}

// Writes two sibling elements: the ids of the masked layers, as the picture mask stores them, and
// the video block with timing and crop.
void TVeyLayerVideoMask::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* m = ProjectFile->AddElementXML(kLayerMaskParams, Element);
    ProjectFile->WriteInteger(m, QStringLiteral("CounIDs"), qint64(mLayersIds.size()));
    for (size_t i = 0; i < mLayersIds.size(); ++i)
        WriteUInt32(*ProjectFile, m, QStringLiteral("LayerMaskID%1").arg(i), mLayersIds[i]);
    TElementDocXML* e = ProjectFile->AddElementXML(kVideoParams, Element);
    writeTiming(*ProjectFile, e, *this, BeginPositionMode);
    writeCrop(*ProjectFile, e, *this);
}

void TVeyLayerVideoMask::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    if (!ProjectFile || !Element) return;
    // The two blocks are independent: either may be missing, and its values then stay as they
    // were. The picture mask, in contrast, clears its ids first.
    if (TElementDocXML* e = ProjectFile->GetElementXML(kVideoParams, Element)) {
        readTiming(*ProjectFile, e, *this, BeginPositionMode);
        readCrop(*ProjectFile, e, *this);
    }
    if (TElementDocXML* m = ProjectFile->GetElementXML(kLayerMaskParams, Element)) {
        // Only the ids the document holds, whatever count it states.
        const int n =
            ReadBoundedCount(*ProjectFile, m, QStringLiteral("CounIDs"), QStringLiteral("LayerMaskID"));
        // Replaces the old list as a whole; a present block with no ids empties it.
        mLayersIds.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i)
            mLayersIds[size_t(i)] = ReadUInt32(*ProjectFile, m, QStringLiteral("LayerMaskID%1").arg(i), 0);
    }
}

bool TVeyLayerVideoMask::IsChangeCropFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    return ProjectFile && cropDiffers(*ProjectFile, Element, *this);
}

// The text holds both blocks, so the list of layer ids travels with the timing and crop.
QString TVeyLayerVideoMask::SaveToString() const {
    return blockAsText(*this);
}
void TVeyLayerVideoMask::LoadFromString(const QString& Str) {
    blockFromText(*this, Str);
}
