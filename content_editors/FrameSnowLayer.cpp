/*
 * Converts a snow layer's settings between the user's whole numbers, the renderer's values and
 * XML, and manages the textures and named presets offered for a group. A TSnowLayerParams is
 * filled from a gallery preset, a group's Params.data or a layer; ApplyToLayer scales it onto a
 * layer and LoadFromLayer scales it back, so both must keep the same factors. TSnowGroup owns its
 * parameter sets and keeps texture files and previews in the same order, so that one index serves
 * the lists and the combo boxes. AddSnowFromPreview runs the whole path: it reads the preset
 * beside a picture, adds a layer with its texture and applies the values.
 */
#include "FrameSnowLayer.h"

#include "EffectFrameRules.h"
#include "InfoText.h"
#include "LayerFactories.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "SceneLock.h"
#include "TextureContainerGroup.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyFilesUtils.h"
#include "VeyParticlesPresets.h"
#include "VeyProjectFile.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <mutex>

#ifndef GL_CLAMP
// The core profile dropped this wrap mode, so a GL header may lack it; SetLayerTexture passes it
// on.
#define GL_CLAMP 0x2900
#endif

namespace {

// Backslashes are turned first because QFileInfo takes them as separators on Windows only. A path
// that ends in a separator gives an empty name.
QString bareName(QString path) {
    return QFileInfo(path.replace(u'\\', u'/')).fileName();
}

// An empty folder stays empty: with a slash added it would become the root folder and pass the
// isEmpty tests in LoadGroup, LoadParamsPresets and SaveParamsPresets.
QString withSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    return folder;
}

// A bound on what a file may ask: more objects than this the renderer never
// draws well, and a huge count would stall the rebuild.
constexpr int32_t kMaxSnowCount = 100000;

} // namespace

// The test is on the end of the path as SnowGroupFolder builds it for group 3, whatever the case
// or the kind of slash. The same picture in a folder of another name is not recognised.
bool IsTripledSnowTexture(const QString& TextureFile) {
    QString lower = TextureFile.toLower();
    lower.replace(u'\\', u'/');
    return lower.contains(QLatin1String("category 4/27.png"));
}

// Empty also when the layer is null or has no valid texture id for that context. ApplyToLayer and
// LoadFromLayer then treat the texture as an ordinary one, so their short forms need the texture
// loaded first.
QString SnowLayerTextureFile(const TVeyLayerSnow* Layer, int Gpu) {
    TTextureContainerGroup* cache = TextureGroupOf(Gpu);
    if (!Layer || !cache || !IsValidID(Layer->SnowTexture[Gpu])) return {};
    return cache->getPath(Layer->SnowTexture[Gpu]);
}

// Relative to the program folder, which the caller puts in front. Group 0 gives
// "Resources/SnowEffects/Category 1/", since the folders count from 1.
QString SnowGroupFolder(int Group) {
    return QStringLiteral("%1Category %2/").arg(QLatin1String(kSnowEffectsFolder)).arg(Group + 1);
}

// ---- parameter set ----------------------------------------------------------------

void TSnowLayerParams::Clear() {
    Name.clear();
    Count = 100;
    Size = 50;
    SpeedMin = 10;
    SpeedMax = 13;
    AngleSpeedMin = 1;
    AngleSpeedMax = 4;
    VibrAngleMin = -30;
    VibrAngleMax = 30;
    VibrSpeedMin = 1;
    VibrSpeedMax = 2;
    VibrEnabled = false;
    WindAngle = 30;
    AmplitudeMin = 10;
    AmplitudeMax = 20;
    PeriodMin = 12;
    PeriodMax = 20;
    AlphaHeight = 30;
    Chance1 = 33;
    Chance2 = 33;
    Chance3 = 34;
}

void TSnowLayerParams::Assign(const TSnowLayerParams* Source) {
    Clear();
    if (Source) *this = *Source;
}

void TSnowLayerParams::ApplyToLayer(TVeyLayerSnow* Layer) const {
    ApplyToLayer(Layer, SnowLayerTextureFile(Layer, 0));
}

// Percent values are scaled to the renderer's ranges: speed to 70, amplitude to 2, period to 8, so
// SpeedMin 10 becomes 7. Spin speeds are multiplied by 4, swing speeds go over as they are, and
// VibrEnabled picks the pair. Each swing limit gets an outer limit a tenth of its size further
// out: -30 and 30 give -33 and 33. Taking the absolute value keeps it outside for either sign, so
// a minimum of 30 gives 27.
void TSnowLayerParams::ApplyToLayer(TVeyLayerSnow* Layer, const QString& TextureFile) const {
    if (!Layer) return;
    const bool swing = VibrEnabled;
    // Clamping comes before the tripling, so the dense texture can reach 300000 objects. A
    // negative count becomes 0.
    const int32_t count = std::clamp(Count, 0, kMaxSnowCount) * (IsTripledSnowTexture(TextureFile) ? 3 : 1);
    // The render thread copies the values during its update: all of them are
    // written in one go under the scene lock.
    Layer->updateParameters(
        Layer->m_MinZ, Layer->m_MaxZ, Single(SpeedMin / 100.0 * 70), Single(SpeedMax / 100.0 * 70),
        Single(AmplitudeMin / 100.0 * 2), Single(AmplitudeMax / 100.0 * 2), Single(PeriodMin / 100.0 * 8),
        Single(PeriodMax / 100.0 * 8), Single(Size / 100.0), Single(WindAngle),
        Single(swing ? VibrSpeedMin : AngleSpeedMin * 4.0),
        Single(swing ? VibrSpeedMax : AngleSpeedMax * 4.0),
        Single(VibrAngleMin - std::abs(VibrAngleMin) * 0.1), Single(VibrAngleMin), Single(VibrAngleMax),
        Single(VibrAngleMax + std::abs(VibrAngleMax) * 0.1), swing, Single(AlphaHeight / 100.0),
        Layer->mMaxAlphaY, count, Single(Chance1), Single(Chance2));
    std::lock_guard<TSceneLock> lock(SceneLock());
    Layer->PresetName = Name;
    Layer->createGeometry(false);
}

void TSnowLayerParams::LoadFromLayer(TVeyLayerSnow* Layer) {
    LoadFromLayer(Layer, SnowLayerTextureFile(Layer, 0));
}

// Undoes the scaling of ApplyToLayer. Rounding to the nearest integer absorbs the loss of single
// precision, so a set that was applied compares equal again. The name is not read. A null layer
// leaves the set as it was.
void TSnowLayerParams::LoadFromLayer(TVeyLayerSnow* Layer, const QString& TextureFile) {
    if (!Layer) return;
    std::lock_guard<TSceneLock> lock(SceneLock());
    // Takes back the factor of 3, so 300 objects of the dense texture show as 100. A wrong
    // TextureFile would give a count three times too high or too low.
    Count = IsTripledSnowTexture(TextureFile) ? Layer->m_NumParticles / 3 : Layer->m_NumParticles;
    Size = NearestInt(Layer->m_Size * 100.0);
    SpeedMin = NearestInt(Layer->m_MinVelocity / 70.0 * 100);
    SpeedMax = NearestInt(Layer->m_MaxVelocity / 70.0 * 100);
    WindAngle = NearestInt(Layer->mWindAngle);
    AmplitudeMin = NearestInt(Layer->m_MinAmplitude / 2.0 * 100);
    AmplitudeMax = NearestInt(Layer->m_MaxAmplitude / 2.0 * 100);
    PeriodMin = NearestInt(Layer->m_MinPeriod / 8.0 * 100);
    PeriodMax = NearestInt(Layer->m_MaxPeriod / 8.0 * 100);
    AlphaHeight = NearestInt(Layer->mMinAlphaY * 100.0);
    Chance1 = NearestInt(Layer->m_Tex1Proc);
    Chance2 = NearestInt(Layer->m_Tex2Proc);
    // The layer holds two chances only; the third is the rest, 34 for 33 and 33. A stored preset
    // can therefore match a layer only if its own three add up to 100.
    Chance3 = 100 - Chance1 - Chance2;
    VibrEnabled = Layer->mUseMinMaxRot;
    // The inner limits are the ones the user typed; the widened outer ones are derived again on
    // apply.
    VibrAngleMin = NearestInt(Layer->mMinMaxRotAngle);
    VibrAngleMax = NearestInt(Layer->mMaxMinRotAngle);
    // The layer has one pair of rotation speeds for both kinds of motion, so only the pair in use
    // can be recovered. The other keeps what the set held before, and EqualsParams leaves it out
    // for that reason.
    if (VibrEnabled) {
        VibrSpeedMin = NearestInt(Layer->mMinRotVelocity);
        VibrSpeedMax = NearestInt(Layer->mMaxRotVelocity);
    } else {
        AngleSpeedMin = NearestInt(Layer->mMinRotVelocity / 4.0);
        AngleSpeedMax = NearestInt(Layer->mMaxRotVelocity / 4.0);
    }
}

// A new field that matters to the look must be added here by hand, since the table of XML fields
// is not used for the comparison.
bool TSnowLayerParams::EqualsParams(const TSnowLayerParams* Other) const {
    if (!Other) return false;
    const TSnowLayerParams& o = *Other;
    const bool common =
        Count == o.Count && Size == o.Size && SpeedMin == o.SpeedMin && SpeedMax == o.SpeedMax &&
        VibrEnabled == o.VibrEnabled && WindAngle == o.WindAngle && AmplitudeMin == o.AmplitudeMin &&
        AmplitudeMax == o.AmplitudeMax && PeriodMin == o.PeriodMin && PeriodMax == o.PeriodMax &&
        AlphaHeight == o.AlphaHeight && Chance1 == o.Chance1 && Chance2 == o.Chance2 &&
        Chance3 == o.Chance3 && VibrAngleMin == o.VibrAngleMin && VibrAngleMax == o.VibrAngleMax;
    if (!common) return false;
    return VibrEnabled ? VibrSpeedMin == o.VibrSpeedMin && VibrSpeedMax == o.VibrSpeedMax
                       : AngleSpeedMin == o.AngleSpeedMin && AngleSpeedMax == o.AngleSpeedMax;
}

namespace {

// The integer fields by their element names, in the order they are written.
struct TSnowIntField {
    const char* Tag;
    int32_t TSnowLayerParams::*Field;
};
constexpr TSnowIntField kSnowIntFields[] = {
    {"Count", &TSnowLayerParams::Count},
    {"Size", &TSnowLayerParams::Size},
    {"SpeedMin", &TSnowLayerParams::SpeedMin},
    {"SpeedMax", &TSnowLayerParams::SpeedMax},
    {"AngleSMin", &TSnowLayerParams::AngleSpeedMin},
    {"AngleSMax", &TSnowLayerParams::AngleSpeedMax},
    {"WindAngle", &TSnowLayerParams::WindAngle},
    {"AmplitudeMin", &TSnowLayerParams::AmplitudeMin},
    {"AmplitudeMax", &TSnowLayerParams::AmplitudeMax},
    {"PeriodMin", &TSnowLayerParams::PeriodMin},
    {"PeriodMax", &TSnowLayerParams::PeriodMax},
    {"AlphaHeight", &TSnowLayerParams::AlphaHeight},
    {"Chance1", &TSnowLayerParams::Chance1},
    {"Chance2", &TSnowLayerParams::Chance2},
    {"Chance3", &TSnowLayerParams::Chance3},
    {"VibrMin", &TSnowLayerParams::VibrAngleMin},
    {"VibrMax", &TSnowLayerParams::VibrAngleMax},
    {"VibrSMin", &TSnowLayerParams::VibrSpeedMin},
    {"VibrSMax", &TSnowLayerParams::VibrSpeedMax},
};

} // namespace

void TSnowLayerParams::SaveToXML(TProjectFile* File, TElementDocXML* Element) const {
    if (!File || !Element) return;
    File->WriteString(Element, QStringLiteral("Name"), Name);
    for (const TSnowIntField& f : kSnowIntFields)
        File->WriteInteger(Element, QLatin1String(f.Tag), this->*f.Field);
    File->WriteBoolean(Element, QStringLiteral("VibrEn"), VibrEnabled);
}

void TSnowLayerParams::LoadFromXML(TProjectFile* File, TElementDocXML* Element) {
    // Reset first, so that nothing of an earlier set survives and each field's current value can
    // serve as the fallback in the reads below.
    Clear();
    if (!File || !Element) return;
    Name = File->ReadString(Element, QStringLiteral("Name"), Name);
    // The value is clamped in 64 bits before it is narrowed, so a huge number from a file ends at
    // the bound instead of wrapping. The lower bound is negative because angles may be.
    for (const TSnowIntField& f : kSnowIntFields)
        this->*f.Field = int32_t(std::clamp<qint64>(
            File->ReadInteger(Element, QLatin1String(f.Tag), this->*f.Field), -kMaxSnowCount, kMaxSnowCount));
    VibrEnabled = File->ReadBoolean(Element, QStringLiteral("VibrEn"), VibrEnabled);
}

// ---- gallery preset ---------------------------------------------------------------

void TSnowLayerPreset::LoadFromFile(const QString& FileName) {
    TextureName = QStringLiteral("1.png");
    PresetName.clear();
    LayerParams->Clear();
    ReadPresetFile(FileName, [&](TProjectFile& file, TElementDocXML* root) {
        // Only the bare name: the texture is looked for beside the preset.
        TextureName = bareName(file.ReadString(root, QStringLiteral("Texture"), TextureName));
        // A stored value such as "snow/" has no bare name left and falls back to the default
        // texture.
        if (TextureName.isEmpty()) TextureName = QStringLiteral("1.png");
        // The shown name comes from the file name, not from the XML, and is set only when the file
        // has a Params element.
        if (TElementDocXML* params = file.GetElementXML(QStringLiteral("Params"), root)) {
            LayerParams->LoadFromXML(&file, params);
            PresetName = QFileInfo(FileName).completeBaseName();
        }
    });
}

// PresetName is not written, as loading derives it from the file name. The texture is cut to its
// bare name, so the preset can move together with its picture.
bool TSnowLayerPreset::SaveToFile(const QString& FileName) const {
    return WritePresetFile(
        FileName, QStringLiteral("SnowPreset"), [this](TProjectFile& file, TElementDocXML* root) {
            file.WriteString(root, QStringLiteral("Texture"), bareName(TextureName));
            LayerParams->SaveToXML(&file, file.AddElementXML(QStringLiteral("Params"), root));
        });
}

// ---- group ------------------------------------------------------------------------

TSnowGroup::TSnowGroup(const QString& AMainFolder, const QString& AAppDataFolder)
    : MainFolder(AMainFolder), AppDataFolder(withSeparator(AAppDataFolder)) {
    // AppDataFolder got its separator above; MainFolder gets it in LoadGroup.
    LoadGroup();
}

TSnowGroup::~TSnowGroup() = default;

// Frees the parameter sets, and with them the pointers FillParamsComboBox stored as item data. A
// box filled earlier has to be filled again.
void TSnowGroup::UnloadGroup() {
    ParamsPresets.clear();
    TextureFiles.clear();
    TexturePreviews.clear();
}

QImage TSnowGroup::MakePreview(const QString& TextureFile) {
    QImage preview(290, 28, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QImage texture(TextureFile);
    // An unreadable picture still gives a clear strip, which keeps TexturePreviews as long as
    // TextureFiles.
    if (texture.isNull() || texture.width() < 1 || texture.height() < 1) return preview;
    // The tighter side decides: a 1000 by 50 texture becomes 290 by 14 and is drawn 7 pixels down
    // to centre it.
    const QSize fitted = texture.size().scaled(preview.size(), Qt::KeepAspectRatio);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, (preview.height() - fitted.height()) / 2), fitted), texture);
    return preview;
}

void TSnowGroup::LoadGroup() {
    UnloadGroup();
    MainFolder = withSeparator(MainFolder);
    // Without the main folder the group stays empty, and the user's own Params.data is not read
    // either.
    if (MainFolder.isEmpty() || !QFileInfo(MainFolder).isDir()) return;
    LoadParamsPresets();
    QStringList files;
    if (!GetFolderContent(MainFolder, nullptr, &files)) return;
    // This order fixes the texture index that the combo box and SetLayerTexture share.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
    for (const QString& name : files) {
        if (!name.endsWith(QLatin1String(".png"))) continue;
        bool number = false;
        // Only whole-number names count as textures: "12.png" is taken, "Default.png" and
        // "12a.png" are not.
        name.left(name.size() - 4).toInt(&number);
        if (!number) continue;
        TextureFiles << MainFolder + name;
        TexturePreviews.push_back(MakePreview(MainFolder + name));
    }
}

// The user's file replaces the shipped one as a whole; the two are not merged. Sets are appended
// without clearing the list, which LoadGroup does beforehand.
void TSnowGroup::LoadParamsPresets() {
    QString fileName = AppDataFolder + QStringLiteral("Params.data");
    if (AppDataFolder.isEmpty() || !QFileInfo(fileName).isFile())
        fileName = MainFolder + QStringLiteral("Params.data");
    ReadPresetFile(fileName, [this](TProjectFile& file, TElementDocXML* root) {
        for (int i = 1;; ++i) {
            TElementDocXML* element = file.GetElementXML(QStringLiteral("Preset%1").arg(i), root);
            // Reading ends at the first missing number: with Preset1, Preset2 and Preset4 only two
            // are loaded.
            if (!element) break;
            auto params = std::make_unique<TSnowLayerParams>();
            params->LoadFromXML(&file, element);
            ParamsPresets.push_back(std::move(params));
        }
    });
}

// Writes the complete list, shipped sets included, because the user's file hides the shipped one
// from then on. Numbers are given afresh from 1, so a deleted set leaves no gap to stop the
// loading.
bool TSnowGroup::SaveParamsPresets() const {
    if (AppDataFolder.isEmpty() || !ForceFolders(AppDataFolder)) return false;
    return WritePresetFile(AppDataFolder + QStringLiteral("Params.data"), QStringLiteral("ParamsPresets"),
                           [this](TProjectFile& file, TElementDocXML* root) {
                               for (size_t i = 0; i < ParamsPresets.size(); ++i)
                                   ParamsPresets[i]->SaveToXML(
                                       &file,
                                       file.AddElementXML(QStringLiteral("Preset%1").arg(i + 1), root));
                           });
}

int TSnowGroup::IsFoundParams(const QString& Name) const {
    for (size_t i = 0; i < ParamsPresets.size(); ++i)
        if (ParamsPresets[i]->Name.toLower() == Name.toLower()) return int(i);
    return -1;
}

void TSnowGroup::AddLayerParams(const TSnowLayerParams* Params) {
    if (!Params) return;
    const int found = IsFoundParams(Params->Name);
    if (found >= 0) {
        // A set of the same name, ignoring case, is overwritten in place, so its index and its
        // address in a combo box stay valid. The change is in memory until SaveParamsPresets runs.
        ParamsPresets[size_t(found)]->Assign(Params);
        return;
    }
    auto copy = std::make_unique<TSnowLayerParams>();
    copy->Assign(Params);
    ParamsPresets.push_back(std::move(copy));
}

// Finds the set by address, not by content, so a copy of a set removes nothing. The object is
// freed, and the caller must not use Params afterwards.
void TSnowGroup::DelLayerParams(const TSnowLayerParams* Params) {
    const auto it =
        std::find_if(ParamsPresets.begin(), ParamsPresets.end(),
                     [&](const std::unique_ptr<TSnowLayerParams>& p) { return p.get() == Params; });
    if (it != ParamsPresets.end()) ParamsPresets.erase(it);
}

void TSnowGroup::SetLayerTexture(TVeyLayerSnow* Layer, int Index) const {
    if (!Layer || Index < 0 || Index >= TextureFiles.size()) return;
    const QString& file = TextureFiles[Index];
    // The layer already shows this file, so nothing is loaded again.
    if (file.compare(SnowLayerTextureFile(Layer, 1), Qt::CaseInsensitive) == 0) return;
    // Picture and geometry change under one lock. The count is not rescaled here; that is done by
    // ApplyToLayer from the texture file it gets.
    std::lock_guard<TSceneLock> lock(SceneLock());
    Layer->loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, true);
    Layer->createGeometry(false);
}

void TSnowGroup::FillImagesComboBox(QComboBox* Box) const {
    if (!Box) return;
    Box->clear();
    for (qsizetype i = 0; i < TextureFiles.size(); ++i) {
        // The objects are mostly white on clear: on a dusk-blue strip they
        // show against the list's light background.
        const QImage& preview = TexturePreviews[size_t(i)];
        QImage strip(preview.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        strip.fill(QColor(62, 84, 120));
        // The temporary painter ends with this statement, so the strip is no longer being painted
        // on when it is turned into a pixmap.
        QPainter(&strip).drawImage(0, 0, preview);
        Box->addItem(QIcon(QPixmap::fromImage(strip)), QFileInfo(TextureFiles[i]).fileName());
    }
}

// Item i is ParamsPresets[i], with a pointer to the set the group still owns as its data. The
// closing empty item has no data.
void TSnowGroup::FillParamsComboBox(QComboBox* Box) const {
    if (!Box) return;
    Box->clear();
    // A shipped preset shows its name in the interface language, as the
    // group folder's Info.txt gives it; the stored name is kept for saving.
    const QString language = GetLanguageName();
    TInfoText shown;
    shown.Load(MainFolder + QStringLiteral("Info.txt"), language);
    for (const auto& preset : ParamsPresets)
        Box->addItem(ShippedFileCaption(shown, preset->Name, language),
                     QVariant::fromValue(static_cast<void*>(preset.get())));
    Box->addItem(QString());
}

// Compares values, not the layer's preset name; the first equal set wins, and its index is also
// its place in the combo box.
int TSnowGroup::FindParamsForLayer(TVeyLayerSnow* Layer) const {
    if (!Layer) return -1;
    TSnowLayerParams current;
    current.LoadFromLayer(Layer);
    for (size_t i = 0; i < ParamsPresets.size(); ++i)
        if (ParamsPresets[i]->EqualsParams(&current)) return int(i);
    return -1;
}

bool ReadSnowPreviewPreset(const QString& Preview, TSnowLayerPreset& Preset, QString& TextureFile) {
    const bool byDefault = Preview.isEmpty();
    const QString preview =
        byDefault ? ProgramFolder() + SnowGroupFolder(0) + QStringLiteral("Default.jpg") : Preview;
    const QFileInfo info(preview);
    if (!info.dir().exists()) return false;
    const QString folder = info.absolutePath() + QLatin1Char('/');
    Preset.LoadFromFile(folder + info.completeBaseName() + QStringLiteral(".stf"));
    // The default picture is not a choice of the user, so its file name must not end up as the
    // layer's preset name.
    if (byDefault) Preset.PresetName.clear();
    TextureFile = folder + bareName(Preset.TextureName);
    return QFileInfo(TextureFile).isFile();
}

TVeyLayerSnow* AddSnowFromPreview(int GpuNum, TSlideRender* Slide, const QString& Preview,
                                  const TSlideShowSettings* Settings,
                                  const std::function<void()>& BeforeAdd) {
    TSnowLayerPreset preset;
    QString texture;
    if (!Slide || !ReadSnowPreviewPreset(Preview, preset, texture)) return nullptr;
    // Runs before the layer is added so that it sees the slide unchanged. It has already run if
    // AddSnowLayer then gives null.
    if (BeforeAdd) BeforeAdd();
    TVeyLayerSnow* layer = AddSnowLayer(GpuNum, Slide, texture, Settings);
    if (!layer) return nullptr;
    preset.LayerParams->Name = preset.PresetName;
    // The texture path is passed on, so the count rule does not depend on the texture cache. The
    // name set above replaces the one stored in the preset's XML.
    preset.LayerParams->ApplyToLayer(layer, texture);
    return layer;
}
