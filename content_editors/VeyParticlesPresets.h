#pragma once
// The values a glow (particles) layer is set up with, and the three files that
// keep them: a parameter set (TFireLayerParams) applied to a layer and read
// back from it, the user's named parameter presets ("Params.data"), the named
// colour ranges ("Colors.presets") and the gallery presets (".ftf": a set
// plus the emitter's angle, scale, particle texture and mask).
//
// Every file is a TProjectFile container, so a save goes to a temporary file
// that replaces the old one only when complete. Reading is forgiving: a
// damaged file gives what could be read, never an error.

#include "LayerParticles.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TProjectFile;
class TElementDocXML;
class TVeyLayerParticles;

// Relative folders of the particle content, below the program folder and the
// application-data folder.
inline constexpr const char* kParticlesTexturesFolder = "Resources/Particles/Textures/";
inline constexpr const char* kParticlesColorsFolder = "Resources/Particles/Colors/";
inline constexpr const char* kParticlesMasksFolder = "Resources/Particles/Masks/";
inline constexpr const char* kParticlesGalleryFolder = "Resources/Particles/Gallery/";

class TFireLayerParams {
public:
    TFireLayerParams() { Clear(); }
    virtual ~TFireLayerParams() = default;
    TFireLayerParams(const TFireLayerParams&) = default;
    TFireLayerParams& operator=(const TFireLayerParams&) = default;

    int32_t ParticlesNum = 300;
    std::array<Single, lpNum> Properties{};
    TLayerParticlesOptions Options = poDirectionSingle;
    Single DirectionAngle = 0;
    bool SpeedUseOtherParams = true;
    // Percent; -1 = properties as stored.
    int32_t SpeedDispersion = -1;
    int32_t SizeDispersion = -1;
    QString Name;

    // Derives the minima (and, with SpeedUseOtherParams, the life times) from
    // the spreads into this set, then gives the layer the set under the scene
    // lock and asks the render thread to rebuild. A zero maximum leaves its
    // derived values as they are. False for a null layer.
    virtual bool ApplyToLayer(TVeyLayerParticles* Layer);
    // The layer's values; spreads the layer does not keep are recovered from
    // its minima (0 when the maximum is 0).
    virtual void LoadFromLayer(TVeyLayerParticles* Layer);

    // Everything but the name; null only resets.
    void Assign(const TFireLayerParams* Source);
    void Clear();
    // Colours (properties 25..30) count only with CheckColors; names never.
    bool EqualsParams(const TFireLayerParams* Other, bool CheckColors) const;
    void SaveToXML(TProjectFile* File, TElementDocXML* Element) const;
    // Resets the set (name included) and reads what the element holds.
    void LoadFromXML(TProjectFile* File, TElementDocXML* Element);
};

// One named colour range of the particles (0..1 each).
class TFireColorsParams {
public:
    TFireColorsParams() { Clear(); }
    QString Name;
    Single ColorMinRed = 1, ColorMaxRed = 1, ColorMinBlue = 0.05f, ColorMaxBlue = 0.1f, ColorMinGreen = 0.3f,
           ColorMaxGreen = 0.4f;

    void Assign(const TFireColorsParams* Source);
    // The values only; the name stays.
    void Clear();
    void ApplyToLayer(TVeyLayerParticles* Layer) const;
    void LoadFromLayer(TVeyLayerParticles* Layer);
    // Compared in whole hundredths (truncated), as the dialog shows them.
    bool EqualsParams(TVeyLayerParticles* Layer) const;
    void SaveToXML(TProjectFile* File, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* File, TElementDocXML* Element);
};

// A list of named items kept in one file under the application-data folder,
// with the program's copy read while the user has none.
template <class TItem> class TNamedPresetList {
public:
    virtual ~TNamedPresetList() = default;
    std::vector<std::unique_ptr<TItem>> ParamsList;

    void ClearParams() { ParamsList.clear(); }
    int GetCount() const { return int(ParamsList.size()); }
    TItem* GetParams(int Index) const {
        return Index >= 0 && Index < GetCount() ? ParamsList[size_t(Index)].get() : nullptr;
    }
    void DelParams(int Index) {
        if (Index >= 0 && Index < GetCount()) ParamsList.erase(ParamsList.begin() + Index);
    }
    // The first item of that name, ignoring letter case; -1 when none.
    int IsFoundParams(const QString& Name) const {
        for (int i = 0; i < GetCount(); ++i)
            if (ParamsList[size_t(i)]->Name.toLower() == Name.toLower()) return i;
        return -1;
    }
    // An item of the same name takes the values and keeps its own name;
    // otherwise a copy is appended.
    void AddParams(const TItem* Item) {
        if (!Item) return;
        if (TItem* found = GetParams(IsFoundParams(Item->Name))) {
            found->Assign(Item);
            return;
        }
        auto made = std::make_unique<TItem>();
        made->Name = Item->Name;
        made->Assign(Item);
        ParamsList.push_back(std::move(made));
    }
    // Rebuilds the list from the user's file, else the program's; empty when
    // neither exists.
    void LoadParams();
    // Writes the user's file (folders created); false when nothing could be
    // written, the old file then unchanged.
    bool SaveParams() const;
    // The two files: the user's (written) and the program's (read as fallback).
    QString UserFile() const;
    QString ProgramFile() const;
    // Reads and writes a given file (the locations aside).
    void LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName) const;

protected:
    virtual const char* folder() const = 0;
    virtual const char* fileName() const = 0;
    virtual const char* rootName() const = 0;
};

class TGroupPresets : public TNamedPresetList<TFireLayerParams> {
protected:
    const char* folder() const override { return kParticlesTexturesFolder; }
    const char* fileName() const override { return "Params.data"; }
    const char* rootName() const override { return "ParticlesPresets"; }
};

class TGroupColorsPresets : public TNamedPresetList<TFireColorsParams> {
protected:
    const char* folder() const override { return kParticlesColorsFolder; }
    const char* fileName() const override { return "Colors.presets"; }
    const char* rootName() const override { return "ParticlesColorsPresets"; }
};

// A gallery preset (".ftf").
class TFirePreset : public TFireLayerParams {
public:
    Single Angle = 0, ScaleX = 1, ScaleY = 1;
    QString TexturePath;
    // A picture path or a "*TEXTMASK*" string.
    QString MaskPath;

    // False unless the texture is an existing file, the set applies, the
    // texture loads and the mask is taken; then the first key frame gets the
    // angle and scale.
    bool ApplyToLayer(TVeyLayerParticles* Layer) override;
    void LoadFromLayer(TVeyLayerParticles* Layer) override;
    // Mask and texture are stored by file name and found again in the
    // program's masks and textures folders.
    bool SaveToFile(const QString& FileName) const;
    void LoadFromFile(const QString& FileName);
};

// Writes a container of root RootName that Fill fills; false when it could not
// be written whole (the old file then stays as it was).
bool WritePresetFile(const QString& FileName, const QString& RootName,
                     const std::function<void(TProjectFile&, TElementDocXML*)>& Fill);
// Reads an existing container and hands its root to Read; nothing for a file
// that is missing or holds no document. Errors end the reading silently.
void ReadPresetFile(const QString& FileName, const std::function<void(TProjectFile&, TElementDocXML*)>& Read);

// The folder-less name a preset stores for a path; a text mask is kept whole.
QString ParticlesStoredName(const QString& Path);
// Registers the ".ftf" reader as the glow layer factory's applier.
void RegisterParticlePresetApplier();
