/*
 * Moves particle effect settings between layers, preset files and lists in memory.
 * TFireLayerParams and TFireColorsParams each copy to and from a particle layer and an XML
 * element; TNamedPresetList keeps many of either in one file, and TFirePreset adds texture, mask,
 * angle and scale to a parameter set in a file of its own. Settings are copied into a layer under
 * the scene lock, and the two sets then raise EffectUpdate. File access goes through
 * WritePresetFile and ReadPresetFile, which turn exceptions into false or a partial read.
 */
#include "VeyParticlesPresets.h"

#include "LayerFactories.h"
#include "ProgramFolder.h"
#include "SceneLock.h"
#include "TextureContainerGroup.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <mutex>

#ifndef GL_CLAMP
// Some GL headers leave this constant out; TFirePreset::ApplyToLayer needs it for the texture's
// wrap mode.
#define GL_CLAMP 0x2900
#endif

namespace {

// Indexed by the lp constants, so the order here must follow that enum. The last six numbers are
// the default colours and match TFireColorsParams::Clear.
constexpr std::array<Single, lpNum> kDefaultProperties = {
    0.3f,       0.3f,  0.3f,  0.3f, 0.1f,  0.5f, 0,     0,     3.0f,  33.333328f, 33.333328f,
    33.333328f, 0.05f, 0.05f, 0.2f, -0.1f, 0.1f, -0.1f, 0.1f,  -0.2f, 0.2f,       0,
    0,          0.03f, 0.06f, 1.0f, 1.0f,  0.3f, 0.4f,  0.05f, 0.1f};

// A maximum a spread can be taken of: finite and not zero.
bool usableMaximum(Single max) {
    return std::isfinite(max) && max != 0;
}

// The inverse of the minimum worked out in TFireLayerParams::ApplyToLayer: min 3 and max 4 give |4
// - 3| / 4 * 100 = 25, and (100 - 25) / 100 * 4 is 3 again. A negative maximum gives a negative
// spread; an unusable one gives 0.
int32_t recoveredSpread(Single min, Single max) {
    if (!usableMaximum(max) || !std::isfinite(min)) return 0;
    const double spread = std::fabs(double(max) - min) / max * 100;
    // Clamped before rounding: a tiny maximum can make the quotient far larger than an int32_t
    // holds.
    return int32_t(std::lround(std::clamp(spread, -1.0e6, 1.0e6)));
}

// Turns a number from a file into the enum; anything outside the first to last option becomes
// poDirectionSingle, so a cast never yields an unknown option.
TLayerParticlesOptions optionOf(qint64 value) {
    return value >= poDirectionSingle && value <= poPositionBlack ? TLayerParticlesOptions(value)
                                                                  : poDirectionSingle;
}

// Empty while there is no AppDataManager; UserFile passes that on as "no user file".
QString appDataFolder() {
    return AppDataManager ? AppDataManager->AppDirectory : QString();
}

// The last path part after "\", "/" or ":".
QString bareFileName(const QString& path) {
    // With no separator all three searches give -1, so the cut lands at 0 and the whole name is
    // kept. "a\b/c.png" gives "c.png" and "C:fire.png" gives "fire.png".
    const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
    return path.mid(cut + 1);
}

// A stored name found again in a program folder; as read when not there.
QString resolveStored(const QString& name, const char* folder) {
    // A name starting with "*" is not a file name to look up, so it passes through unchanged.
    if (name.isEmpty() || name.startsWith(u'*')) return name;
    // Plain joining: the separators have to be in ProgramFolder() and the folder constant already.
    const QString full = ProgramFolder() + QLatin1String(folder) + name;
    return QFileInfo(full).isFile() ? full : name;
}

// Tells a resolved path from a bare name that resolveStored did not find.
bool hasFolderPart(const QString& path) {
    return path.contains(u'/') || path.contains(u'\\') || path.contains(u':');
}

} // namespace

// The form a mask name takes in a file: "C:\Masks\star.png" becomes "star.png", while a "*" name
// is kept whole, even with a slash in it.
QString ParticlesStoredName(const QString& Path) {
    return Path.startsWith(u'*') ? Path : bareFileName(Path);
}

// ---- parameter set ----------------------------------------------------------------

void TFireLayerParams::Clear() {
    // Name is not touched here; LoadFromXML empties it separately.
    ParticlesNum = 300;
    Properties = kDefaultProperties;
    Options = poDirectionSingle;
    DirectionAngle = 0;
    SpeedUseOtherParams = true;
    // -1 means no spread is set: ApplyToLayer then makes the minimum equal to the maximum.
    SpeedDispersion = -1;
    SizeDispersion = -1;
}

// Null gives the defaults. Source has to be another object, since the reset comes before the copy.
// Name is not copied.
void TFireLayerParams::Assign(const TFireLayerParams* Source) {
    Clear();
    if (!Source) return;
    Options = Source->Options;
    ParticlesNum = Source->ParticlesNum;
    DirectionAngle = Source->DirectionAngle;
    SpeedUseOtherParams = Source->SpeedUseOtherParams;
    SpeedDispersion = Source->SpeedDispersion;
    SizeDispersion = Source->SizeDispersion;
    Properties = Source->Properties;
}

// Not const: the minimums, and perhaps the life times, are first worked out in this object's own
// Properties and then copied to the layer, so afterwards both hold the same numbers.
bool TFireLayerParams::ApplyToLayer(TVeyLayerParticles* Layer) {
    if (!Layer) return false;
    Single* p = Properties.data();
    if (SpeedDispersion == -1) {
        p[lpVelocityMin] = p[lpVelocityMax];
    } else if (usableMaximum(p[lpVelocityMax])) {
        // The spread is the percentage by which the minimum lies below the maximum: maximum 0.5
        // with spread 40 gives 0.3. A maximum of zero or not finite skips this branch and keeps
        // the stored minimum and life times.
        p[lpVelocityMin] = Single((100.0 - SpeedDispersion) / 100 * p[lpVelocityMax]);
        // A maximum so small that its inverse overflows leaves the life times too.
        if (const Single k = Single(0.5 / p[lpVelocityMax]); SpeedUseOtherParams && std::isfinite(k)) {
            // Life time runs opposite to speed: a maximum of 0.5 gives k = 1 and life times 0.05
            // to 0.2, while 0.25 gives k = 2 and 0.1 to 0.4, so slower particles live longer.
            p[lpLifeTimeMin] = 0.05f * k;
            p[lpLifeTimeMax] = 0.2f * k;
        }
    }
    // One spread serves both axes, but each axis is checked by itself, so an unusable X maximum
    // does not stop Y from being updated.
    if (SizeDispersion == -1) {
        p[lpMinSizeX] = p[lpMaxSizeX];
        p[lpMinSizeY] = p[lpMaxSizeY];
    } else {
        if (usableMaximum(p[lpMaxSizeX]))
            p[lpMinSizeX] = Single((100.0 - SizeDispersion) / 100 * p[lpMaxSizeX]);
        if (usableMaximum(p[lpMaxSizeY]))
            p[lpMinSizeY] = Single((100.0 - SizeDispersion) / 100 * p[lpMaxSizeY]);
    }
    {
        // The render thread reads these while it rebuilds: one copy under the
        // lock, so it never draws a half-written set.
        std::lock_guard<TSceneLock> lock(SceneLock());
        Layer->mOptions = Options;
        Layer->mParticlesNum = ParticlesNum;
        Layer->mDirectionAngle = DirectionAngle;
        Layer->SpeedUseOtherParams = SpeedUseOtherParams;
        Layer->SpeedDispersion = SpeedDispersion;
        Layer->SizeDispersion = SizeDispersion;
        // The layer's array may differ in length from this one; only the shared part is copied and
        // the layer's further entries keep their values.
        const size_t n = std::min(Layer->mProperties.size(), Properties.size());
        std::copy_n(Properties.begin(), n, Layer->mProperties.begin());
    }
    // Raised after the copy, so whoever sees the flag finds the complete new set.
    Layer->EffectUpdate.exchange(1);
    return true;
}

// A null layer leaves this object as it was; there is no reset to defaults, unlike
// TFireColorsParams::LoadFromLayer.
void TFireLayerParams::LoadFromLayer(TVeyLayerParticles* Layer) {
    if (!Layer) return;
    {
        std::lock_guard<TSceneLock> lock(SceneLock());
        Options = Layer->mOptions;
        ParticlesNum = Layer->mParticlesNum;
        DirectionAngle = Layer->mDirectionAngle;
        SpeedUseOtherParams = Layer->SpeedUseOtherParams;
        SpeedDispersion = Layer->SpeedDispersion;
        SizeDispersion = Layer->SizeDispersion;
        const size_t n = std::min(Layer->mProperties.size(), Properties.size());
        std::copy_n(Layer->mProperties.begin(), n, Properties.begin());
    }
    // A layer without a set spread gets one worked out from its values. Equal minimum and maximum
    // give 0, which keeps them equal on the next ApplyToLayer but, unlike -1, lets the life times
    // be recalculated when SpeedUseOtherParams is on. The size spread is taken from X alone.
    if (SpeedDispersion == -1)
        SpeedDispersion = recoveredSpread(Properties[lpVelocityMin], Properties[lpVelocityMax]);
    if (SizeDispersion == -1)
        SizeDispersion = recoveredSpread(Properties[lpMinSizeX], Properties[lpMaxSizeX]);
}

// Exact comparison, with Name left out. CheckColors off lets a set still match after only its
// colours were changed.
bool TFireLayerParams::EqualsParams(const TFireLayerParams* Other, bool CheckColors) const {
    if (!Other) return false;
    for (int i = 0; i < lpNum; ++i) {
        // Relies on the colour constants lying together in the enum from lpColorRMin to
        // lpColorBMax.
        if (i >= lpColorRMin && i <= lpColorBMax) continue;
        if (Properties[size_t(i)] != Other->Properties[size_t(i)]) return false;
    }
    if (Options != Other->Options || ParticlesNum != Other->ParticlesNum ||
        DirectionAngle != Other->DirectionAngle || SpeedDispersion != Other->SpeedDispersion ||
        SpeedUseOtherParams != Other->SpeedUseOtherParams || SizeDispersion != Other->SizeDispersion)
        return false;
    if (!CheckColors) return true;
    for (int i = lpColorRMin; i <= lpColorBMax; ++i)
        if (Properties[size_t(i)] != Other->Properties[size_t(i)]) return false;
    return true;
}

void TFireLayerParams::SaveToXML(TProjectFile* File, TElementDocXML* Element) const {
    if (!File || !Element) return;
    File->WriteString(Element, QStringLiteral("Name"), Name);
    File->WriteInteger(Element, QStringLiteral("Options"), Options);
    File->WriteInteger(Element, QStringLiteral("Num"), ParticlesNum);
    File->WriteDouble(Element, QStringLiteral("Angle"), DirectionAngle);
    File->WriteInteger(Element, QStringLiteral("SpeedDisp"), SpeedDispersion);
    File->WriteInteger(Element, QStringLiteral("SizeDisp"), SizeDispersion);
    File->WriteBoolean(Element, QStringLiteral("SpeedUse"), SpeedUseOtherParams);
    // The values are stored by index as Prop0, Prop1 and so on, so reordering the lp enum would
    // change the meaning of presets already saved. Count tells the reader how many there are.
    File->WriteInteger(Element, QStringLiteral("Count"), lpNum);
    for (int i = 0; i < lpNum; ++i)
        File->WriteDouble(Element, QStringLiteral("Prop%1").arg(i), Properties[size_t(i)]);
}

// Resets first and hands each read the value just set, so a null File or Element leaves an unnamed
// default set.
void TFireLayerParams::LoadFromXML(TProjectFile* File, TElementDocXML* Element) {
    Name.clear();
    Clear();
    if (!File || !Element) return;
    Name = File->ReadString(Element, QStringLiteral("Name"), Name);
    Options = optionOf(File->ReadInteger(Element, QStringLiteral("Options"), Options));
    // A preset may come from anywhere: the count is held to what a document may ask.
    ParticlesNum = int32_t(std::clamp<qint64>(File->ReadInteger(Element, QStringLiteral("Num"), ParticlesNum),
                                              0, TLayerParticles::kMaxParticles));
    DirectionAngle = Single(File->ReadDouble(Element, QStringLiteral("Angle"), DirectionAngle));
    // Held to what ApplyToLayer can use: -1 stays the "not set" mark and 100 brings the minimum
    // down to 0. A stored 150 becomes 100, and -5 becomes -1.
    SpeedDispersion = int32_t(std::clamp<qint64>(
        File->ReadInteger(Element, QStringLiteral("SpeedDisp"), SpeedDispersion), -1, 100));
    SizeDispersion = int32_t(
        std::clamp<qint64>(File->ReadInteger(Element, QStringLiteral("SizeDisp"), SizeDispersion), -1, 100));
    SpeedUseOtherParams = File->ReadBoolean(Element, QStringLiteral("SpeedUse"), SpeedUseOtherParams);
    // Capped at lpNum so a larger count cannot write past the array. A smaller one leaves the
    // remaining properties at their defaults, and a negative one reads none.
    const qint64 count = std::min<qint64>(File->ReadInteger(Element, QStringLiteral("Count"), lpNum), lpNum);
    for (qint64 i = 0; i < count; ++i)
        Properties[size_t(i)] =
            Single(File->ReadDouble(Element, QStringLiteral("Prop%1").arg(i), Properties[size_t(i)]));
}

// ---- colours ----------------------------------------------------------------------

void TFireColorsParams::Clear() {
    ColorMinRed = 1;
    ColorMaxRed = 1;
    ColorMinBlue = 0.05f;
    ColorMaxBlue = 0.1f;
    ColorMinGreen = 0.3f;
    ColorMaxGreen = 0.4f;
}

void TFireColorsParams::Assign(const TFireColorsParams* Source) {
    Clear();
    if (!Source) return;
    ColorMinRed = Source->ColorMinRed;
    ColorMaxRed = Source->ColorMaxRed;
    ColorMinBlue = Source->ColorMinBlue;
    ColorMaxBlue = Source->ColorMaxBlue;
    ColorMinGreen = Source->ColorMinGreen;
    ColorMaxGreen = Source->ColorMaxGreen;
}

// All or nothing: a layer whose property array is too short for the colour indexes is left alone,
// where TFireLayerParams would copy the part that fits.
void TFireColorsParams::ApplyToLayer(TVeyLayerParticles* Layer) const {
    if (!Layer || Layer->mProperties.size() < size_t(lpNum)) return;
    {
        std::lock_guard<TSceneLock> lock(SceneLock());
        Layer->mProperties[lpColorRMin] = ColorMinRed;
        Layer->mProperties[lpColorRMax] = ColorMaxRed;
        Layer->mProperties[lpColorGMin] = ColorMinGreen;
        Layer->mProperties[lpColorGMax] = ColorMaxGreen;
        Layer->mProperties[lpColorBMin] = ColorMinBlue;
        Layer->mProperties[lpColorBMax] = ColorMaxBlue;
    }
    Layer->EffectUpdate.exchange(1);
}

// Null or a short property array gives the default colours, not the previous ones.
void TFireColorsParams::LoadFromLayer(TVeyLayerParticles* Layer) {
    Clear();
    if (!Layer || Layer->mProperties.size() < size_t(lpNum)) return;
    std::lock_guard<TSceneLock> lock(SceneLock());
    ColorMinRed = Layer->mProperties[lpColorRMin];
    ColorMaxRed = Layer->mProperties[lpColorRMax];
    ColorMinGreen = Layer->mProperties[lpColorGMin];
    ColorMaxGreen = Layer->mProperties[lpColorGMax];
    ColorMinBlue = Layer->mProperties[lpColorBMin];
    ColorMaxBlue = Layer->mProperties[lpColorBMax];
}

// Colours count as equal when they agree after cutting to hundredths: 0.304 and 0.309 both give 30
// and match, while 0.299 and 0.301 give 29 and 30 and do not. Null or a short array never matches.
bool TFireColorsParams::EqualsParams(TVeyLayerParticles* Layer) const {
    if (!Layer || Layer->mProperties.size() < size_t(lpNum)) return false;
    const auto same = [&](Single own, TLayerParticlesProperties index) {
        return std::trunc(double(own) * 100) == std::trunc(double(Layer->mProperties[index]) * 100);
    };
    return same(ColorMinRed, lpColorRMin) && same(ColorMaxRed, lpColorRMax) &&
           same(ColorMinGreen, lpColorGMin) && same(ColorMaxGreen, lpColorGMax) &&
           same(ColorMinBlue, lpColorBMin) && same(ColorMaxBlue, lpColorBMax);
}

void TFireColorsParams::SaveToXML(TProjectFile* File, TElementDocXML* Element) const {
    if (!File || !Element) return;
    File->WriteString(Element, QStringLiteral("Name"), Name);
    File->WriteDouble(Element, QStringLiteral("MinRed"), ColorMinRed);
    File->WriteDouble(Element, QStringLiteral("MaxRed"), ColorMaxRed);
    File->WriteDouble(Element, QStringLiteral("MinBlue"), ColorMinBlue);
    File->WriteDouble(Element, QStringLiteral("MaxBlue"), ColorMaxBlue);
    File->WriteDouble(Element, QStringLiteral("MinGreen"), ColorMinGreen);
    File->WriteDouble(Element, QStringLiteral("MaxGreen"), ColorMaxGreen);
}

void TFireColorsParams::LoadFromXML(TProjectFile* File, TElementDocXML* Element) {
    Name.clear();
    Clear();
    if (!File || !Element) return;
    const auto read = [&](const char* tag, Single& value) {
        value = Single(File->ReadDouble(Element, QLatin1String(tag), value));
    };
    Name = File->ReadString(Element, QStringLiteral("Name"), Name);
    read("MinRed", ColorMinRed);
    read("MaxRed", ColorMaxRed);
    read("MinBlue", ColorMinBlue);
    read("MaxBlue", ColorMaxBlue);
    read("MinGreen", ColorMinGreen);
    read("MaxGreen", ColorMaxGreen);
}

// ---- preset lists -----------------------------------------------------------------

template <class TItem> QString TNamedPresetList<TItem>::UserFile() const {
    const QString root = appDataFolder();
    return root.isEmpty() ? QString() : root + QLatin1String(folder()) + QLatin1String(fileName());
}

template <class TItem> QString TNamedPresetList<TItem>::ProgramFile() const {
    return ProgramFolder() + QLatin1String(folder()) + QLatin1String(fileName());
}

// The user's file replaces the program's list as a whole; the two are not merged.
template <class TItem> void TNamedPresetList<TItem>::LoadParams() {
    const QString user = UserFile();
    LoadFromFile(!user.isEmpty() && QFileInfo(user).isFile() ? user : ProgramFile());
}

// The list is emptied before the file is looked at, so a missing file leaves it empty.
template <class TItem> void TNamedPresetList<TItem>::LoadFromFile(const QString& FileName) {
    ClearParams();
    ReadPresetFile(FileName, [this](TProjectFile& file, TElementDocXML* root) {
        // Every preset element is read even when missing: the count decides,
        // but a damaged count never makes more items than a file could name.
        const qint64 count = std::clamp<qint64>(file.ReadInteger(root, QStringLiteral("Count"), 0), 0, 10000);
        for (qint64 i = 0; i < count; ++i) {
            // The item joins the list only after it is fully read: if reading throws, the
            // unfinished item is dropped and the earlier ones stay.
            auto item = std::make_unique<TItem>();
            item->LoadFromXML(&file, file.GetElementXML(QStringLiteral("Preset%1").arg(i), root));
            ParamsList.push_back(std::move(item));
        }
    });
}

// Saves only to the user's file, creating its folder when needed, so the program's own list stays
// as the fallback for LoadParams. False when there is no application data folder.
template <class TItem> bool TNamedPresetList<TItem>::SaveParams() const {
    const QString user = UserFile();
    if (user.isEmpty() || !ForceFolders(QFileInfo(user).absolutePath())) return false;
    return SaveToFile(user);
}

template <class TItem> bool TNamedPresetList<TItem>::SaveToFile(const QString& FileName) const {
    return WritePresetFile(FileName, QLatin1String(rootName()),
                           [this](TProjectFile& file, TElementDocXML* root) {
                               file.WriteInteger(root, QStringLiteral("Count"), GetCount());
                               for (int i = 0; i < GetCount(); ++i)
                                   ParamsList[size_t(i)]->SaveToXML(
                                       &file, file.AddElementXML(QStringLiteral("Preset%1").arg(i), root));
                           });
}

// The member bodies are in this source file, so another item type needs its own line here to link.
template class TNamedPresetList<TFireLayerParams>;
template class TNamedPresetList<TFireColorsParams>;

// ---- gallery preset ---------------------------------------------------------------

bool TFirePreset::ApplyToLayer(TVeyLayerParticles* Layer) {
    // Checked before the layer is touched. A texture that resolveStored did not find is still a
    // bare name, and QFileInfo would look for it in the current directory, so it is refused. After
    // this point a false return does not undo what was already applied.
    if (!Layer || !hasFolderPart(TexturePath) || !QFileInfo(TexturePath).isFile()) return false;
    if (!TFireLayerParams::ApplyToLayer(Layer)) return false;
    if (!Layer->loadImage(TexturePath, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE))
        return false;
    if (!Layer->loadParticleMask(MaskPath)) return false;
    std::lock_guard<TSceneLock> lock(SceneLock());
    // Only the first key frame takes the angle and scale. The scale is held both in the key-frame
    // values and in NewScale, so the two have to be set together.
    if (Layer->mKeyFrames.Count() > 0) {
        TKeyFrame* first = Layer->mKeyFrames[0];
        first->KeyFrameValue[KeyFrameValueAngleOXY] = Angle;
        first->KeyFrameValue[KeyFrameValueScaleX] = ScaleX;
        first->KeyFrameValue[KeyFrameValueScaleY] = ScaleY;
        first->IsFoundNewScale = true;
        first->NewScale.X = ScaleX;
        first->NewScale.Y = ScaleY;
    }
    return true;
}

void TFirePreset::LoadFromLayer(TVeyLayerParticles* Layer) {
    TFireLayerParams::LoadFromLayer(Layer);
    if (!Layer) return;
    // Texture and mask are read in this branch too, so a layer without key frames changes only the
    // parameter set.
    if (Layer->mKeyFrames.Count() > 0) {
        const TKeyFrame* first = Layer->mKeyFrames[0];
        Angle = Single(first->KeyFrameValue[KeyFrameValueAngleOXY]);
        ScaleX = Single(first->KeyFrameValue[KeyFrameValueScaleX]);
        ScaleY = Single(first->KeyFrameValue[KeyFrameValueScaleY]);
        if (TTextureContainerGroup* cache = TextureGroupOf(1))
            TexturePath = cache->getPath(Layer->mParticlesTexture[1]);
        MaskPath = Layer->mMaskPath;
    }
}

bool TFirePreset::SaveToFile(const QString& FileName) const {
    return WritePresetFile(FileName, QStringLiteral("FirePreset"),
                           [this](TProjectFile& file, TElementDocXML* root) {
                               file.WriteString(root, QStringLiteral("Mask"), ParticlesStoredName(MaskPath));
                               file.WriteString(root, QStringLiteral("Texture"), bareFileName(TexturePath));
                               file.WriteDouble(root, QStringLiteral("Angle"), Angle);
                               file.WriteDouble(root, QStringLiteral("ScaleX"), ScaleX);
                               file.WriteDouble(root, QStringLiteral("ScaleY"), ScaleY);
                               SaveToXML(&file, file.AddElementXML(QStringLiteral("Params"), root));
                           });
}

// A missing file changes nothing, and missing elements fall back on the present angle, scale and
// names; the parameter set, however, is reset by LoadFromXML.
void TFirePreset::LoadFromFile(const QString& FileName) {
    ReadPresetFile(FileName, [this](TProjectFile& file, TElementDocXML* root) {
        const QString mask = file.ReadString(root, QStringLiteral("Mask"), ParticlesStoredName(MaskPath));
        const QString texture = file.ReadString(root, QStringLiteral("Texture"), bareFileName(TexturePath));
        // NaN or infinity in the file keeps the present value, so it never gets into a key frame.
        const auto finite = [](double v, Single fallback) { return std::isfinite(v) ? Single(v) : fallback; };
        Angle = finite(file.ReadDouble(root, QStringLiteral("Angle"), Angle), Angle);
        ScaleX = finite(file.ReadDouble(root, QStringLiteral("ScaleX"), ScaleX), ScaleX);
        ScaleY = finite(file.ReadDouble(root, QStringLiteral("ScaleY"), ScaleY), ScaleY);
        LoadFromXML(&file, file.GetElementXML(QStringLiteral("Params"), root));
        // Only a bare name is looked for in the program's folders, so a
        // preset never points the layer at a file elsewhere.
        MaskPath = resolveStored(ParticlesStoredName(mask), kParticlesMasksFolder);
        // The paths are set last, so a file that breaks off earlier keeps the old ones even though
        // angle and scale may be new already. A texture not found stays a bare name, which
        // ApplyToLayer refuses.
        TexturePath = resolveStored(bareFileName(texture), kParticlesTexturesFolder);
    });
}

bool WritePresetFile(const QString& FileName, const QString& RootName,
                     const std::function<void(TProjectFile&, TElementDocXML*)>& Fill) {
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(false);
        Fill(file, file.AddElementXML(RootName));
        // The container replaces the old file only once it is complete.
        file.FlushXML();
        // Inside the try as well, so true means that filling, flushing and closing all went
        // through without an exception.
        file.CloseFile();
        return true;
    } catch (...) {
        return false;
    }
}

void ReadPresetFile(const QString& FileName,
                    const std::function<void(TProjectFile&, TElementDocXML*)>& Read) {
    // Read is not called for a missing file, and nothing is reported; a caller that needs defaults
    // has to set them beforehand, as TNamedPresetList::LoadFromFile does by clearing.
    if (!QFileInfo(FileName).isFile()) return;
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(true, 0, true);
        if (TElementDocXML* root = file.GetRoot()) Read(file, root);
    } catch (...) {
        // A damaged file gives what was read before the damage.
    }
}

void RegisterParticlePresetApplier() {
    // The function captures nothing and builds a fresh preset on each call, so no values carry
    // over from one preset file to the next.
    SetParticlePresetApplier([](const QString& PresetFile, TVeyLayerParticles& Layer) {
        TFirePreset preset;
        preset.LoadFromFile(PresetFile);
        return preset.ApplyToLayer(&Layer);
    });
}
