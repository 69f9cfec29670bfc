#pragma once
// The one way layers are added to a slide. A factory makes the application
// layer of the wanted kind, gives it its source (file, text, shape picture,
// preset), makes its texture, places it so its picture fits or covers the
// output, builds its geometry, adds it to the slide, brings it to the front
// and gives every animated value the project's default easing. Each returns
// the new layer (owned by the slide) or null: a missing file (a name without
// a folder counts as missing), or a texture or preset that does not load (the
// half-made layer is freed).
//
// User-interface thread. The add, the move to the front and the easing step
// hold the scene lock, so a render thread drawing the slide never sees the
// list half-changed. The placement functions also serve the editor directly:
// they work in pixels of a GPU context's output (its compositor in the
// program's scene container) and store the result as a pending placement of
// the layer's key frame.

#include "FitPhotosMode.h"
#include "Geometry32.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TBackgroundData;
class TLayer;
class TSlideContainer;
class TSlideRender;
class TSlideShowSettings;
class TVeyLayer3DText;
class TVeyLayerAnimPath;
class TVeyLayerAnimText;
class TVeyLayerAnimatedImage;
class TVeyLayerBackground;
class TVeyLayerClipart;
class TVeyLayerGIF;
class TVeyLayerImage;
class TVeyLayerMask;
class TVeyLayerParticles;
class TVeyLayerSnow;
class TVeyLayerShape;
class TVeyLayerSunlight;
class TVeyLayerText;
class TVeyLayerVideo;
class TVeyLayerVideoBackground;
class TVeyLayerVideoMask;
struct TVector2;
struct TVector3;

// ---- placement ----------------------------------------------------------------------------

// fpmFit fits, fmpStretch covers, fmpStretchOnlyHorz covers a picture at
// least as wide as high and fits the others; other values do nothing.
void PlaceLayerByFitMode(int GpuNum, TLayer* Layer, int FitMode, float Scale);
// The whole picture inside the output, centred, Scale times that size plus
// a margin of k = 10 / the larger desktop side on every side.
void FitLayerToScreen(int GpuNum, TLayer* Layer, float Scale);
// The same from the smallest centred rectangle that covers the output.
void FillScreenWithLayer(int GpuNum, TLayer* Layer, float Scale);
// Key frame KeyFrameIndex's pending placement: PixelRect in fractions of the
// output of GpuNum. Nothing for no layer, an index outside the key frames or
// an output of no size.
void SetKeyFrameNewPosition(int GpuNum, TLayer* Layer, const TFloatRect& PixelRect, int KeyFrameIndex);

// ---- factories ----------------------------------------------------------------------------

// Settings may be null: the layer keeps its class's easings.
TVeyLayerBackground* AddBackgroundLayer(TSlideRender* Slide, const TBackgroundData* BackgroundData,
                                        TSlideContainer* SlideShow);
// Never fails: without a file the layer has no picture and no geometry.
TVeyLayerVideoBackground* AddVideoBackgroundLayer(TSlideRender* Slide, const QString& FileName,
                                                  TSlideContainer* SlideShow);
TVeyLayerImage* AddImageLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, bool BestQuality,
                              int FitMode, const TSlideShowSettings* Settings, float Scale);
TVeyLayerVideo* AddVideoLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, int FitMode,
                              const TSlideShowSettings* Settings, bool Transparent, float Scale);
TVeyLayerVideoMask* AddVideoMaskLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, int FitMode,
                                      const TSlideShowSettings* Settings, float Scale);
TVeyLayerGIF* AddGIFLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                          const TSlideShowSettings* Settings, float Scale);
TVeyLayerClipart* AddClipartLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                                  const TSlideShowSettings* Settings, float Scale);
// Shapes filled with their default fill; the rectangle starts at twice the size.
TLayer* AddEllipseLayer(TSlideRender* Slide, const TSlideShowSettings* Settings);
TLayer* AddStarLayer(TSlideRender* Slide, const TSlideShowSettings* Settings);
TLayer* AddTriangleLayer(TSlideRender* Slide, const TSlideShowSettings* Settings);
TLayer* AddRectangleLayer(TSlideRender* Slide, const TSlideShowSettings* Settings);
TVeyLayerShape* AddShapeLayer(const QString& MaskFile, TSlideRender* Slide,
                              const TSlideShowSettings* Settings);
TVeyLayerText* AddTextLayer(TSlideRender* Slide, const QString& Text, const TSlideShowSettings* Settings);
TVeyLayer3DText* Add3DTextLayer(TSlideRender* Slide, const QString& Text, const TSlideShowSettings* Settings);
TVeyLayerAnimText* AddAnimTextLayer(TSlideRender* Slide, const QString& Text,
                                    const TSlideShowSettings* Settings);
// A light overlay filling the output. A "Params.dat" of lines
// "<file name>=<percent>" beside the picture may set its first opacity.
TVeyLayerSunlight* AddSunlightLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                                    const TSlideShowSettings* Settings);
// A picture mask at 0.4 of the output, fitted.
TVeyLayerMask* AddMaskLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                            const TSlideShowSettings* Settings);
// A living photo from the living-photo editor's result, at 0.4 of the output.
TVeyLayerAnimatedImage* AddAnimatedImageLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                                              const TSlideShowSettings* Settings, float AnimationSpeed,
                                              const std::vector<TVector2>& Points,
                                              const std::vector<TVector3>& Colors,
                                              const std::vector<int32_t>& Indices, const QString& DataPath1,
                                              const QString& DataPath2, const QString& MaskPath);
// A travel-map route drawn with the three pictures (no file check).
TVeyLayerAnimPath* AddAnimPathLayer(TSlideRender* Slide, const QString& FileName1, const QString& FileName2,
                                    const QString& FileName3, const TSlideShowSettings* Settings);

// Reads a particle preset file and gives Layer its parameters and textures;
// false when the preset cannot be read or applied. The particle editors
// register it; until then no particle layer can be made.
using TParticlePresetApplier = std::function<bool(const QString& PresetFile, TVeyLayerParticles& Layer)>;
void SetParticlePresetApplier(TParticlePresetApplier Applier);
// A glow effect from a preset file; null when the file is missing, no
// applier is registered or the preset does not apply.
TVeyLayerParticles* AddParticlesLayer(int GpuNum, TSlideRender* Slide, const QString& PresetFile,
                                      const TSlideShowSettings* Settings);

// A snow effect drawing TextureFile over the whole output, with the layer's
// default parameters; null when the texture does not load.
TVeyLayerSnow* AddSnowLayer(int GpuNum, TSlideRender* Slide, const QString& TextureFile,
                            const TSlideShowSettings* Settings);

// Gives a new layer the project's default easing on the key-frame list and
// every animated value; nothing without settings.
void ApplyDefaultEasing(TLayer* Layer, const TSlideShowSettings* Settings);
