#pragma once
// The values a snow layer is edited with, in the units the user sees (counts,
// percent, degrees), the gallery presets (".stf": a texture name and a set)
// and the four groups of textures and named presets the snow editor offers
// (snow, leaves, bubbles, other), each with its "Params.data".

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TProjectFile;
class TElementDocXML;
class TVeyLayerSnow;
class TSlideRender;
class TSlideShowSettings;

inline constexpr const char* kSnowEffectsFolder = "Resources/SnowEffects/";

class TSnowLayerParams {
public:
    TSnowLayerParams() { Clear(); }
    QString Name;
    int32_t Count = 100, Size = 50, SpeedMin = 10, SpeedMax = 13, AngleSpeedMin = 1, AngleSpeedMax = 4,
            VibrAngleMin = -30, VibrAngleMax = 30, VibrSpeedMin = 1, VibrSpeedMax = 2;
    bool VibrEnabled = false;
    int32_t WindAngle = 30, AmplitudeMin = 10, AmplitudeMax = 20, PeriodMin = 12, PeriodMax = 20,
            AlphaHeight = 30, Chance1 = 33, Chance2 = 33, Chance3 = 34;

    // Every field, the name included; null only resets.
    void Assign(const TSnowLayerParams* Source);
    void Clear();
    // Writes the layer's values under the scene lock and asks for a rebuild;
    // the layer's texture (from the texture cache) decides the special count.
    void ApplyToLayer(TVeyLayerSnow* Layer) const;
    void ApplyToLayer(TVeyLayerSnow* Layer, const QString& TextureFile) const;
    void LoadFromLayer(TVeyLayerSnow* Layer);
    void LoadFromLayer(TVeyLayerSnow* Layer, const QString& TextureFile);
    // The speeds of the motion kind not in use, and the name, do not count.
    bool EqualsParams(const TSnowLayerParams* Other) const;
    void SaveToXML(TProjectFile* File, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* File, TElementDocXML* Element);
};

// Whether a texture file is the one drawn three times as densely (a cell of
// several objects is counted as one).
bool IsTripledSnowTexture(const QString& TextureFile);
// The file of a snow layer's texture in the cache of GPU context Gpu; empty
// without a cache.
QString SnowLayerTextureFile(const TVeyLayerSnow* Layer, int Gpu);

class TSnowLayerPreset {
public:
    QString TextureName;
    std::unique_ptr<TSnowLayerParams> LayerParams = std::make_unique<TSnowLayerParams>();
    QString PresetName;

    void LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName) const;
};

class TSnowGroup {
public:
    // Folders may be given with or without the trailing separator.
    TSnowGroup(const QString& AMainFolder, const QString& AAppDataFolder);
    ~TSnowGroup();

    QString MainFolder, AppDataFolder;
    std::vector<std::unique_ptr<TSnowLayerParams>> ParamsPresets;
    QStringList TextureFiles;
    std::vector<QImage> TexturePreviews;

    void LoadGroup();
    void UnloadGroup();
    void LoadParamsPresets();
    bool SaveParamsPresets() const;
    void AddLayerParams(const TSnowLayerParams* Params);
    void DelLayerParams(const TSnowLayerParams* Params);
    int IsFoundParams(const QString& Name) const;
    // Gives the layer the texture of that index under the scene lock.
    void SetLayerTexture(TVeyLayerSnow* Layer, int Index) const;
    void FillImagesComboBox(QComboBox* Box) const;
    void FillParamsComboBox(QComboBox* Box) const;
    int FindParamsForLayer(TVeyLayerSnow* Layer) const;

    // The preview strip of one texture: the texture fitted, left-aligned.
    static QImage MakePreview(const QString& TextureFile);
};

// The gallery preset behind a preview picture (<name>.jpg beside <name>.stf)
// and its texture beside it; an empty preview stands for Category 1's
// Default, whose preset name is then emptied. False when the folder or the
// texture file is missing.
bool ReadSnowPreviewPreset(const QString& Preview, TSnowLayerPreset& Preset, QString& TextureFile);
// Adds the snow of a gallery preview to Slide with the preset's values and
// name. BeforeAdd (the caller's undo record) runs only once the texture is
// known to exist. Null when nothing was added.
TVeyLayerSnow* AddSnowFromPreview(int GpuNum, TSlideRender* Slide, const QString& Preview,
                                  const TSlideShowSettings* Settings, const std::function<void()>& BeforeAdd);

// The group folders below Resources/SnowEffects/, by group index 0..3.
QString SnowGroupFolder(int Group);
