// Particle, snow and light layers.
#include "VeyEffectLayers.h"

#include "CommonUtils.h"
#include "ImageUtils.h"
#include "ProjectWriter.h"
#include "SceneLock.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {

// A leading asterisk marks a mask described by a data string; anything else is treated as the path
// of a picture file.
bool isTextMask(const QString& path) {
    return path.startsWith(QLatin1Char('*'));
}

} // namespace

// ---- particles --------------------------------------------------------------------------

TVeyLayerParticles::TVeyLayerParticles() {
    UserIcon = VeyIconEffect;
}

// The base class copies the emitter itself. The mask memory and the editor settings come along
// only from a source of exactly this class.
void TVeyLayerParticles::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerParticles::Copy(el, ReleaseOldTexture);
    const auto* src = SameClassSource(*this, el);
    if (!src) return;
    LastTextMask = src->LastTextMask;
    SpeedUseOtherParams = src->SpeedUseOtherParams;
    SpeedDispersion = src->SpeedDispersion;
    SizeDispersion = src->SizeDispersion;
}

QString TVeyLayerParticles::GetLastTextMask() const {
    return isTextMask(mMaskPath) ? mMaskPath : LastTextMask;
}

// Call this before switching to a picture mask: once mMaskPath is replaced, the text mask survives
// only in LastTextMask. With a picture mask current it does nothing, so the remembered text is not
// overwritten.
void TVeyLayerParticles::SaveCurrentTextMask() {
    if (isTextMask(mMaskPath)) LastTextMask = mMaskPath;
}

TParticleExtraKeys TVeyLayerParticles::ExtraKeys() const {
    return TParticleExtraKeys{LastTextMask, SpeedUseOtherParams, SpeedDispersion, SizeDispersion};
}

// Must run while the emitter still holds the old mask, because the new size is compared with
// mImageWithGradient. The lock is taken before the scene's slide animation and the texture group
// are looked at.
void TVeyLayerParticles::UpdateKeyFramesScale(int GpuNum, const QString& newMask) {
    TSlideContainer* scene = SlideContainer.get();
    std::lock_guard guard(RebuildLock(scene));
    TTextureContainerGroup* cache = TextureContainerGroups[0];
    if (!cache || !scene || !IsGpu(GpuNum) || !scene->mSlideAnimation[size_t(GpuNum)]) return;
    // A missing picture would come back as the cache's placeholder; it is
    // no mask to fit to.
    if (newMask.isEmpty() || (!isTextMask(newMask) && !QFileInfo(newMask).isFile())) return;
    QImage mask;
    try {
        QString path = newMask;
        mask = cache->readBitmapFromPath(path);
    } catch (...) {
        // Any exception from the decoder ends here, so a bad picture does not reach the caller as
        // an error.
        return; // an unreadable mask leaves the key frames
    }
    if (mask.isNull() || mask.width() < 1 || mask.height() < 1) return;
    // Equal pixel sizes mean equal proportions, so the frames already fit and scaling them again
    // would only distort them.
    if (Cardinal(mask.width()) == Cardinal(mImageWithGradient.mWidth) &&
        Cardinal(mask.height()) == Cardinal(mImageWithGradient.mHeight))
        return;
    const TSlidesAnimation& compositor = *scene->mSlideAnimation[size_t(GpuNum)];
    const double screenW = compositor.mScreenWidth, screenH = compositor.mScreenHeight;
    for (int i = 0; i < mKeyFrames.Count(); ++i) {
        const TFloatRect r = GetPosition(i, compositor.mBox);
        // Positions are fractions of the screen, where equal numbers mean different lengths across
        // and down. Proportions can be compared only after turning them into pixels: on a 1920 by
        // 1080 screen, 0.5 is 960 wide but 540 high.
        const double left = r.Left * screenW, right = r.Right * screenW;
        const double top = r.Top * screenH, bottom = r.Bottom * screenH;
        const double w = right - left, h = bottom - top;
        // A key frame without extent ends the work; those done stay done.
        if (!(w > 0) || !(h > 0)) return;
        // The reference is a square on the frame's centre with the shorter side as its edge, so a
        // 960 by 540 frame gives a square of 540.
        const double cx = right - w / 2, cy = bottom - h / 2, s = std::min(w, h);
        const TFloatRect square =
            FloatRect(TFloat(cx - s / 2), TFloat(cy - s / 2), TFloat(cx + s / 2), TFloat(cy + s / 2));
        const TFloatRect cover = GetCoverRectF(square, mask.width(), mask.height());
        auto& v = mKeyFrames[i]->KeyFrameValue;
        // The stored scales are multiplied by new size over old, not replaced. Should the cover
        // rectangle for that 960 by 540 frame be 1080 by 540, ScaleX grows by 1080 / 960 = 1.125
        // and ScaleY keeps its value. The zero test above guards these divisions.
        v[KeyFrameValueScaleX] *= (cover.Right - cover.Left) / w;
        v[KeyFrameValueScaleY] *= (cover.Bottom - cover.Top) / h;
    }
}

void ReadParticleKeys(const TProjectFile& ProjectFile, TElementDocXML* Element, TLayerParticles& Layer) {
    if (!Element) return;
    const TProjectFile& pf = ProjectFile;
    // A plain scene emitter lacks these four fields, so for it the keys are passed over and
    // reading goes on with the shared ones.
    if (auto* own = dynamic_cast<TVeyLayerParticles*>(&Layer)) {
        own->LastTextMask = pf.ReadString(Element, QStringLiteral("PartMask1"), own->LastTextMask);
        own->SpeedUseOtherParams =
            pf.ReadBoolean(Element, QStringLiteral("PartUse"), own->SpeedUseOtherParams);
        own->SpeedDispersion =
            int32_t(pf.ReadInteger(Element, QStringLiteral("PartSpDisp"), own->SpeedDispersion));
        own->SizeDispersion =
            int32_t(pf.ReadInteger(Element, QStringLiteral("PartSzDisp"), own->SizeDispersion));
    }
    // A document's particle count never drives an allocation beyond the bound.
    const qint64 count = pf.ReadInteger(Element, QStringLiteral("PartNum"), Layer.mParticlesNum);
    // The clamp works on 64 bits before the value is narrowed. Cast first, a count of 4294967297
    // would wrap to 1 instead of stopping at the bound.
    Layer.mParticlesNum = int32_t(std::clamp<qint64>(count, 0, TLayerParticles::kMaxParticles));
    Layer.mDirectionAngle =
        Single(pf.ReadDouble(Element, QStringLiteral("PartAngle"), Layer.mDirectionAngle));
    const qint64 options = pf.ReadInteger(Element, QStringLiteral("PartOpt"), Layer.mOptions);
    // The number is checked against the first and last option before the cast, so mOptions never
    // takes a value outside that range from a document.
    if (options >= poDirectionSingle && options <= poPositionBlack)
        Layer.mOptions = TLayerParticlesOptions(options);
    // The keys are numbered from PartProp0 up to the size of mProperties, so the order of that
    // array is part of the document format.
    for (size_t i = 0; i < Layer.mProperties.size(); ++i)
        Layer.mProperties[i] =
            Single(pf.ReadDouble(Element, QStringLiteral("PartProp%1").arg(i), Layer.mProperties[i]));
    // Raised last, after all fields hold their new values, to mark the effect as changed.
    Layer.EffectUpdate.exchange(1);
}

// ---- snow -------------------------------------------------------------------------------

void TVeyLayerSnow::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerSnow::Copy(el, ReleaseOldTexture);
    if (const auto* src = SameClassSource(*this, el)) PresetName = src->PresetName;
}

namespace {

// The snow keys in document order, with the field each one holds.
struct TSnowKey {
    // Pairs a document key with a pointer to the member it belongs to, so saving and loading walk
    // the same table and cannot disagree on a name.
    const char* key;
    Single TLayerSnow::*field;
};
// The table is split in two because the particle count, an integer, is written between the Single
// values and cannot share their member pointer type.
constexpr TSnowKey kSnowKeysBeforeCount[] = {
    {"SnZ1", &TLayerSnow::m_MinZ},           {"SnZ2", &TLayerSnow::m_MaxZ},
    {"SnVel1", &TLayerSnow::m_MinVelocity},  {"SnVel2", &TLayerSnow::m_MaxVelocity},
    {"SnAmp1", &TLayerSnow::m_MinAmplitude}, {"SnAmp2", &TLayerSnow::m_MaxAmplitude},
    {"SnPer1", &TLayerSnow::m_MinPeriod},    {"SnPer2", &TLayerSnow::m_MaxPeriod},
    {"SnSize", &TLayerSnow::m_Size},         {"SnProc1", &TLayerSnow::m_Tex1Proc},
    {"SnProc2", &TLayerSnow::m_Tex2Proc},
};
constexpr TSnowKey kSnowKeysAfterCount[] = {
    {"SnWind", &TLayerSnow::mWindAngle},       {"SnAlpha1", &TLayerSnow::mMinAlphaY},
    {"SnAlpha2", &TLayerSnow::mMaxAlphaY},     {"SnRot1", &TLayerSnow::mMinMinRotAngle},
    {"SnRot2", &TLayerSnow::mMinMaxRotAngle},  {"SnRot3", &TLayerSnow::mMaxMinRotAngle},
    {"SnRot4", &TLayerSnow::mMaxMaxRotAngle},  {"SnVelR1", &TLayerSnow::mMinRotVelocity},
    {"SnVelR2", &TLayerSnow::mMaxRotVelocity},
};

} // namespace

// Writes straight into the layer's element without a block of its own, so these key names must not
// clash with others stored there.
void TVeyLayerSnow::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    for (const TSnowKey& k : kSnowKeysBeforeCount)
        ProjectFile->WriteDouble(Element, QLatin1String(k.key), this->*k.field);
    ProjectFile->WriteInteger(Element, QStringLiteral("SnNum"), m_NumParticles);
    for (const TSnowKey& k : kSnowKeysAfterCount)
        ProjectFile->WriteDouble(Element, QLatin1String(k.key), this->*k.field);
    ProjectFile->WriteBoolean(Element, QStringLiteral("SnUseRot"), mUseMinMaxRot);
    ProjectFile->WriteString(Element, QStringLiteral("PresetName"), PresetName);
}

void TVeyLayerSnow::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    if (!ProjectFile || !Element) return;
    // The render thread hands these to the effect under the same lock.
    std::lock_guard<TSceneLock> lock(SceneLock());
    // Each key falls back to the field's present value, so an older or partial document changes
    // only what it contains.
    for (const TSnowKey& k : kSnowKeysBeforeCount)
        this->*k.field = Single(ProjectFile->ReadDouble(Element, QLatin1String(k.key), this->*k.field));
    // A count of -5 becomes 0 and 3000000000 becomes 2147483647. Unlike the particle emitter's
    // count, this one has no smaller bound here.
    m_NumParticles = int32_t(std::clamp<qint64>(
        ProjectFile->ReadInteger(Element, QStringLiteral("SnNum"), m_NumParticles), 0, INT32_MAX));
    for (const TSnowKey& k : kSnowKeysAfterCount)
        this->*k.field = Single(ProjectFile->ReadDouble(Element, QLatin1String(k.key), this->*k.field));
    mUseMinMaxRot = ProjectFile->ReadBoolean(Element, QStringLiteral("SnUseRot"), mUseMinMaxRot);
    PresetName = ProjectFile->ReadString(Element, QStringLiteral("PresetName"), PresetName);
    EffectUpdate.exchange(1);
}

// ---- light leaks ------------------------------------------------------------------------

TVeyLayerSunlight::TVeyLayerSunlight() {
    UserIcon = VeyIconEffect;
    // Drawn additively over the layers below.
    mRenderModeEnabled = true;
    // The mode is set together with mRenderModeEnabled above; keep the two as a pair when changing
    // how the layer is drawn.
    mRenderMode = 1;
}

bool TVeyLayerSunlight::ReplaceFileName(const QString& FileName, TSlideContainer* SlideShow,
                                        bool ReleaseOldTexture) {
    // Both tests come before the old texture is touched, so a wrong path leaves the present
    // picture in place.
    if (!SlideShow || !FileExistsWithPath(FileName)) return false;
    std::lock_guard guard(RebuildLock(SlideShow));
    if (ReleaseOldTexture) ReleaseLayerTexture(mTextureId);
    mTextureId.invalidate();
    // By now the slot is empty, so a file that exists but cannot be loaded leaves the layer
    // without its former picture, and false is returned.
    const bool ok = LoadLayerPicture(*this, FileName);
    // The first call passes true and clears the flag, so later replacements rebuild with false.
    // This happens even after a failed load.
    BuildLayerGeometry(*this, FirstCreateGeometry);
    return ok;
}
