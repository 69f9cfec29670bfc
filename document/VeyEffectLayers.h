#pragma once
// The application's effect and structure layer classes: particles, snow and
// light leaks; picture masks, slides shown as layers, travel-map routes and
// living photos. They follow the scheme of VeyOpenGLLayers.h: the clone
// factory (Allocate, then Copy), the texture rebuilds under the scene lock
// of the container given, and each class's own document block.

#include "LayerAnimatedImage.h"
#include "LayerMask.h"
#include "LayerParticles.h"
#include "LayerPath.h"
#include "LayerSlide.h"
#include "LayerSnow.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TAnimPathData;
class TElementDocXML;
class TMaskData;
class TProjectFile;
class TSlideContainer;
struct TParticleExtraKeys;

// Icon numbers of these classes in the layer lists.
enum TVeyEffectLayerIcon : int32_t {
    VeyIconLivingPhoto = 0,
    VeyIconEffect = 5,
    VeyIconMaskLayer = 6,
    VeyIconRoute = 7,
    VeyIconSlideLayer = 9,
};

// ---- particles, snow, light -------------------------------------------------------

class TVeyLayerParticles : public TLayerParticles {
public:
    TVeyLayerParticles();
    // The last text mask the emitter used, offered again after a picture mask.
    QString LastTextMask;
    // The particle editor's speed and size settings (-1: properties as stored).
    bool SpeedUseOtherParams = true;
    int32_t SpeedDispersion = -1;
    int32_t SizeDispersion = -1;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerParticles>(); }
    // The current mask when it is a text mask, else the one saved before.
    QString GetLastTextMask() const;
    void SaveCurrentTextMask();
    // Fits every key frame to the proportions of newMask (a picture file or a
    // data string) before the emitter switches to it; a mask of the current
    // mask's pixel size, or one that cannot be read, changes nothing.
    void UpdateKeyFramesScale(int GpuNum, const QString& newMask);
    TParticleExtraKeys ExtraKeys() const;
};

// Reads the particle keys after PartTexture and PartMask2 (PartMask1 ..
// PartProp<n-1>), each defaulting to the current value; PartMask1 ..
// PartSzDisp only into a TVeyLayerParticles. The particle count is held to
// 0..kMaxParticles and an unknown emission option keeps the current one.
void ReadParticleKeys(const TProjectFile& ProjectFile, TElementDocXML* Element, TLayerParticles& Layer);

class TVeyLayerSnow : public TLayerSnow {
public:
    TVeyLayerSnow() = default;
    QString PresetName;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerSnow>(); }
    // The keys SnZ1 .. PresetName, straight into the layer's element.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
};

// A light leak or overlay picture, drawn additively.
class TVeyLayerSunlight : public TLayerImage {
public:
    TVeyLayerSunlight();
    bool FirstCreateGeometry = true;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerSunlight>(); }
    // False, changing nothing, for a file that does not exist or no container.
    bool ReplaceFileName(const QString& FileName, TSlideContainer* SlideShow, bool ReleaseOldTexture);
};

// ---- mask, slide, route ------------------------------------------------------------

class TVeyLayerMask : public TLayerMask {
public:
    TVeyLayerMask();
    ~TVeyLayerMask() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TMaskData> MaskData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerMask>(); }
    // Whether the mask picture loaded.
    bool UpdateTexture(TSlideContainer* SlideShow, bool CallCreateGeometry, bool ReleaseOldTexture);
    // Element "LayerMaskParams": the mask description and the masked ids.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    // Without the element the mask ends empty; only the ids present are read.
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
};

class TVeyLayerSlide : public TLayerSlide {
public:
    TVeyLayerSlide();
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerSlide>(); }
    // Blurred when two visible neighbouring key frames differ in scale or turn.
    void UpdateBlurBordersMode();
    // Element "LayerSlideParams".
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    // Always leaves the colour white.
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
};

class TVeyLayerAnimPath : public TLayerPath {
public:
    TVeyLayerAnimPath();
    ~TVeyLayerAnimPath() override;
    bool FirstCreateGeometry = false;
    std::unique_ptr<TAnimPathData> AnimPathData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerAnimPath>(); }
    // The points and a label slot for each.
    void SetPoints(const TArrayVector4& PointsArray);
    // A route keeps at least two points: nothing for fewer than three or an
    // index out of range.
    void DelPoint(int Index);
    bool UpdateTexture(TSlideContainer* SlideShow, bool CallCreateGeometry, bool ReleaseOldTexture);
    // Element "AnimPathData": the pictures, the width and the points.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    // Reads only the points present; the label slots follow the points.
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
};

// ---- living photo ------------------------------------------------------------------

// The grid a living photo draws: points, one value per point, triangles.
struct TAnimGrid {
    std::vector<TVector2> Points;
    std::vector<TVector3> Colors;
    std::vector<int32_t> Indices;
};

// Parses the living-photo editor's second data file. True with Grid filled
// only for a whole, consistent file: the magic and version, counts that fit
// the bytes present, one value per point, whole triangles and every index a
// point's. Grid is untouched otherwise.
bool ParseAnimData2(const QByteArray& Bytes, TAnimGrid& Grid);

class TVeyLayerAnimatedImage : public TLayerAnimatedImage {
public:
    TVeyLayerAnimatedImage();
    // The editor's working data (kept, copied and stored only) and the grid file.
    QString BinaryDataFile;
    QString AnimDataFile;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerAnimatedImage>(); }
    // The files the picture and the freeze mask are registered under on context 0.
    QString GetImageFileName() const;
    QString GetMaskFileName() const;
    // Nothing (false) when FileName names the current file, letter case ignored.
    bool ReplaceTexture(const QString& FileName, TSlideContainer* SlideShow, bool CallCreateGeometry,
                        bool ReleaseOldTexture);
    bool ReplaceMask(const QString& FileName, TSlideContainer* SlideShow, bool CallCreateGeometry,
                     bool ReleaseOldTexture);
    // Takes a result of the living-photo editor; the grid only when DataPath2
    // names another file (letter case ignored).
    void ApplyParams(const QString& MaskPath, const QString& DataPath1, const QString& DataPath2,
                     const std::vector<TVector2>& PointsArray, const std::vector<TVector3>& ColorsArray,
                     const std::vector<int32_t>& IndicesArray, Single AnimationSpeed);
    // The grid from AnimDataFile; false, keeping the grid, when the file is
    // missing, larger than any grid (256 MiB) or refused (ParseAnimData2).
    bool ReadFromAnimDataFile();
    // Element "LayerAnimParams"; the three files embedded when the container
    // has a file name.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
};

// Adds the rows of these classes to the document's layer-class table ("TLayerSnow"
// names the snow class, and still writes the scene's own snow layers).
void RegisterVeyEffectLayerClasses();
