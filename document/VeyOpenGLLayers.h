#pragma once
// The application's layer classes: each derives from a layer kind of the
// scene and adds the description its picture is made from, the texture key
// built from it, the rebuild of that texture on demand (UpdateTexture and the
// replace operations), its own document block, the icon number layer lists
// show and the clone factory (Allocate, then Copy) that slide copies and
// layer duplication use.
//
// Every texture rebuild and replace holds the scene lock of the container it
// is given from before the old texture is released until the new geometry is
// built, so a render thread never draws a half-replaced layer. Copy rebuilds
// textures in the program's one scene container (SlideContainer).

#include "LayerAnimationText.h"
#include "LayerBackground.h"
#include "LayerImage.h"
#include "LayerMask.h"
#include "LayerShapes.h"
#include "LayerText.h"
#include "LayerVideo.h"

#include <QString>

#include <memory>

class TAnimTextPreset;
class TBackgroundData;
class TEffectsAndCropData;
class TElementDocXML;
class TProjectFile;
class TSlide;
class TSlideContainer;
class TTextData;

// Icon numbers of the layer lists.
enum TVeyLayerIcon : int32_t {
    VeyIconText = 1,
    VeyIconVideo = 2,
    VeyIconClipart = 3,
    VeyIconShape = 4,
    VeyIconMask = 6,
    VeyIconGIF = 8,
    VeyIconTriangle = 11,
    VeyIconEllipse = 12,
    VeyIconStar = 13,
};

// ---- still pictures ---------------------------------------------------------------

class TVeyLayerBackground : public TLayerBackground {
public:
    TVeyLayerBackground();
    ~TVeyLayerBackground() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TBackgroundData> BackgroundData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerBackground>(); }
    // A texture or photo fill gets one texture per output aspect.
    void UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture);
};

class TVeyLayerImage : public TLayerImage {
public:
    TVeyLayerImage();
    ~TVeyLayerImage() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TEffectsAndCropData> EffectsAndCropData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerImage>(); }
    // Whether the texture loaded; the geometry is built only with CallCreateGeometry.
    bool UpdateTexture(TSlideContainer* SlideShow, bool CallCreateGeometry, bool ReleaseOldTexture);
};

class TVeyLayerClipart : public TLayerImage {
public:
    TVeyLayerClipart();
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerClipart>(); }
};

// The four geometric shapes filled from a background description: one
// template over the scene's shape kinds.
template <typename TBase, int32_t Icon> class TVeyShapeLayer : public TBase {
public:
    TVeyShapeLayer();
    ~TVeyShapeLayer() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TBackgroundData> BackgroundData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyShapeLayer>(); }
    void UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture);
};
using TVeyLayerRectangle = TVeyShapeLayer<TLayerRectangle, VeyIconShape>;
using TVeyLayerTriangle = TVeyShapeLayer<TLayerTriangle, VeyIconTriangle>;
using TVeyLayerEllipse = TVeyShapeLayer<TLayerEllipce, VeyIconEllipse>;
using TVeyLayerStar = TVeyShapeLayer<TLayerStar, VeyIconStar>;

// A picture whose fill is cut out by the shape picture of its description.
class TVeyLayerShape : public TLayerImage {
public:
    TVeyLayerShape();
    ~TVeyLayerShape() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TBackgroundData> BackgroundData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerShape>(); }
    // The fill string is the key whatever the kind; the colour is left alone.
    void UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture);
};

// ---- text ---------------------------------------------------------------------------

class TVeyLayerText : public TLayerImage {
public:
    TVeyLayerText();
    ~TVeyLayerText() override;
    bool FirstCreateGeometry = false;
    std::unique_ptr<TTextData> TextData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerText>(); }
    void UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture);
};

class TVeyLayer3DText : public TLayerText {
public:
    TVeyLayer3DText();
    ~TVeyLayer3DText() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TBackgroundData> BackgroundData;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayer3DText>(); }
    // Colour fills go to every key frame's colour; picture fills to every key
    // frame's picture, with white colour.
    void UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture);
};

class TVeyLayerAnimText : public TLayerAnimationText {
public:
    TVeyLayerAnimText();
    ~TVeyLayerAnimText() override;
    bool FirstCreateGeometry = true;
    std::unique_ptr<TBackgroundData> BackgroundData;
    std::unique_ptr<TAnimTextPreset> Preset;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerAnimText>(); }
    // Fill, font check ("Arial" for a font that cannot be drawn), the
    // preset's letter order, the library object's settings and the geometry.
    void UpdateTexture(TSlideContainer* SlideShow, bool ReleaseOldTexture);
    // Element "AnimTextParams" under Element.
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);

protected:
    void TextObjectMade() override;
    Single FixAnimationTime(Single aTime, Single aBeginTime, Single aEndTime) override;
};

// ---- video --------------------------------------------------------------------------

struct TVideoCrop {
    Single Left = 0, Top = 0, Right = 1, Bottom = 1;
    friend bool operator==(const TVideoCrop&, const TVideoCrop&) = default;
};

// What the clip and the video mask share: the crop to a proportion and the
// replace keeping the trimmed length.
class TVeyLayerVideo : public TLayerVideo {
public:
    TVeyLayerVideo();
    bool FirstCreateGeometry = true;
    int32_t BeginPositionMode = 0;
    TVideoCrop VideoCrop;
    Single VideoProportions = -1; // width over height the crop keeps; −1 free
    int32_t VideoCropSaveProportions = 0;
    bool UseAsClipart = false;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerVideo>(); }
    // The time the clip takes on the slide; a speed of 0 or below counts as 1.
    Single GetLengthWithSpeed() const;
    void UpdateCropVideo(bool CallCreateGeometry);
    bool ReplaceVideo(const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture);
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
    bool IsChangeCropFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    QString SaveToString() const;
    void LoadFromString(const QString& Str);
};

class TVeyLayerVideoBackground : public TLayerVideoBackground {
public:
    TVeyLayerVideoBackground();
    bool FirstCreateGeometry = true;
    int32_t BeginPositionMode = 0;
    QString VideoFileName;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerVideoBackground>(); }
    // A loaded background always repeats, silent.
    bool loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                   uint32_t aBytesType, bool aTransparent) override;
    bool ReplaceVideo(const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture);
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
    // The block as escaped document text (no "<", ">" left), and back.
    QString SaveToString() const;
    void LoadFromString(const QString& Str);
};

class TVeyLayerGIF : public TLayerVideo {
public:
    TVeyLayerGIF();
    bool FirstCreateGeometry = true;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerGIF>(); }
    bool ReplaceGIF(const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture);
};

class TVeyLayerVideoMask : public TLayerVideoMask {
public:
    TVeyLayerVideoMask();
    bool FirstCreateGeometry = true;
    int32_t BeginPositionMode = 0;
    TVideoCrop VideoCrop;
    Single VideoProportions = -1;
    int32_t VideoCropSaveProportions = 0;

    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TVeyLayerVideoMask>(); }
    Single GetLengthWithSpeed() const;
    void UpdateCropVideo(bool CallCreateGeometry);
    bool ReplaceVideo(const QString& FileName, bool CallCreateGeometry, bool ReleaseOldTexture);
    // "LayerMaskParams" (the masked ids) then "VideoParams".
    void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    void LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element);
    bool IsChangeCropFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
    QString SaveToString() const;
    void LoadFromString(const QString& Str);
};

// ---- queries ------------------------------------------------------------------------

bool IsImageLayer(const TLayer* Layer);
// A photo of the user's own: an existing file outside the program and
// application-data folders, or any existing file of a numbered placeholder.
bool IsUserPhotoLayer(const TLayer* Layer, bool WithAnimated);
// HasVideo := true for a clip, NoPhoto := false for a photo; never reset.
void GetSlideMediaFlags(const TSlide* Slide, bool& HasVideo, bool& NoPhoto);
bool IsTextLayer(const TLayer* Layer);
QString GetLayerText(const TLayer* Layer);
// Puts Text into a text layer; a flat text's key frames keep the edge its
// alignment names while the size follows the measured text.
void SetLayerText(int GpuNum, TLayer* Layer, const QString& Text, TSlideContainer* SlideShow);

// Adds the rows of these classes to the document's layer-class table.
void RegisterVeyLayerClasses();
