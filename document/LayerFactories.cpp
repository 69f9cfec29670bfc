// Layer factories and fit placement.
#include "LayerFactories.h"

#include "BackgroundData.h"
#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "KeyFrameRects.h"
#include "LayerOrder.h"
#include "MaskData.h"
#include "Numbers.h"
#include "SceneLock.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideRender.h"
#include "SlideShowSettings.h"
#include "TextData.h"
#include "TextFiles.h"
#include "VeyEffectLayers.h"
#include "VeyLayerSupport.h"
#include "VeyOpenGLLayers.h"

#include <QDir>
#include <QFileInfo>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <mutex>

#ifndef GL_CLAMP_TO_EDGE
// Some platform headers stop at OpenGL 1.1, which lacks this constant; the value is the one the
// OpenGL standard assigns.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// Holds an empty function until SetParticlePresetApplier fills it, and AddParticlesLayer tests for
// that state. Being a local static, it exists before its first use, whatever the start-up order.
TParticlePresetApplier& particlePresetApplier() {
    static TParticlePresetApplier applier;
    return applier;
}

TPoint outputSize(int GpuNum) {
    // IsGpu has to pass before GpuNum is used as an index. Without a container, a valid number or
    // an animation the size is 0 x 0, which SetKeyFrameNewPosition takes as a reason to store
    // nothing.
    if (!SlideContainer || !IsGpu(GpuNum)) return {};
    const TSlidesAnimation* c = SlideContainer->mSlideAnimation[size_t(GpuNum)].get();
    return c ? TPoint{c->mScreenWidth.load(), c->mScreenHeight.load()} : TPoint{};
}

// The picture's size in pixels; a cropped video frame counts by its crop.
void pictureSize(const TLayer& layer, int& w, int& h) {
    w = int(layer.mWidth);
    h = int(layer.mHeight);
    // In mode 1 the begin and end values are the edges of the crop in pixels: 100 to 740 gives a
    // width of 640. The absolute value keeps the size positive when the edges are swapped.
    if (dynamic_cast<const TVeyLayerVideo*>(&layer) && layer.mFrameCoordinatesMode == 1) {
        w = int(Round(std::fabs(double(layer.mEndX) - layer.mBeginX)));
        h = int(Round(std::fabs(double(layer.mEndY) - layer.mBeginY)));
    }
}

enum class TPlacement { Fit, Cover };

// Finds the base rectangle, grows or shrinks it about its centre, and hands it over as a pending
// key-frame position. A 1000 x 1000 picture fitted to 1920 x 1080 starts as 1080 x 1080 with its
// left edge at 420. With Scale 0.4 and a margin of 0.005, dx is -324 + 5.4 = -318.6, so the left
// edge moves to 738.6 and the width becomes 442.8.
void placeOnScreen(int GpuNum, TLayer* Layer, float Scale, TPlacement how) {
    if (!Layer) return;
    int w = 0, h = 0;
    pictureSize(*Layer, w, h);
    // A picture without a size has no proportions to fit, so the key frame stays as it was. This
    // is why the factories load the picture before placing it.
    if (w == 0 || h == 0) return;
    const TPoint out = outputSize(GpuNum);
    const TFloatRect area{0, 0, TFloat(out.X), TFloat(out.Y)};
    TFloatRect r = how == TPlacement::Fit ? GetFitRectF(area, w, h) : GetCoverRectF(area, w, h);
    const double k = float(ScreenFrameMargin());
    const double rw = r.Width(), rh = r.Height();
    // Half of the size change goes to either side, which keeps the centre fixed. The margin is a
    // fraction of the unscaled rectangle, so it does not shrink with Scale.
    const double dx = rw * (Scale - 1) / 2 + rw * k, dy = rh * (Scale - 1) / 2 + rh * k;
    r = TFloatRect{TFloat(r.Left - dx), TFloat(r.Top - dy), TFloat(r.Right + dx), TFloat(r.Bottom + dy)};
    // Without a current key frame the first one is placed; if the list is empty,
    // SetKeyFrameNewPosition rejects index 0.
    const TKeyFrame* current = Layer->mKeyFrames.GetCurrent();
    SetKeyFrameNewPosition(GpuNum, Layer, r, current ? Layer->mKeyFrames.IndexOf(current) : 0);
}

// The last steps every factory shares: into the slide, to the front, the
// project's easing; under the scene lock, as render threads walk the list.
// Meshes, which go into the contexts' shared geometry pools, are built under
// it too.
template <typename T>
T* addToSlide(TSlideRender* Slide, std::unique_ptr<T> layer, const TSlideShowSettings* Settings,
              bool ToFront = true) {
    // Several callers already hold this lock when they get here, so SceneLock has to be a mutex
    // that the same thread can lock again.
    std::lock_guard guard(SceneLock());
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. From
    // Add on the slide owns the layer, and callers get a pointer they must not delete.
    T* added = layer.get();
    Slide->Add(std::move(layer));
    if (ToFront) BringLayerToFront(added, Slide);
    ApplyDefaultEasing(added, Settings);
    return added;
}

// Geometry of a new layer, built as a first load; the classes that keep the
// first-build flag are told it is done.
template <typename T> void firstGeometry(T& layer) {
    layer.createGeometry(true);
    // The member test is made at compile time for the given T, so a class without the flag still
    // compiles and simply skips the assignment.
    if constexpr (requires { layer.FirstCreateGeometry; }) layer.FirstCreateGeometry = false;
}

bool loadPicture(TLayerImage& layer, const QString& file, bool transparent = false) {
    return layer.loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, transparent);
}

// A picture layer from a file: checked, loaded, placed, built, added.
template <typename T, typename Load>
T* addFileLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, const TSlideShowSettings* Settings,
                Load load, int FitMode, float Scale) {
    // The steps depend on one another: loading gives the size, placement needs that size, and
    // geometry follows placement. Until addToSlide the unique_ptr owns the layer, so an early
    // return frees it. Loading and placing need no scene lock because the layer is not in the
    // slide yet.
    if (!Slide || !FileExistsWithPath(FileName)) return nullptr;
    auto layer = std::make_unique<T>();
    if (!load(*layer)) return nullptr;
    PlaceLayerByFitMode(GpuNum, layer.get(), FitMode, Scale);
    std::lock_guard guard(SceneLock()); // meshes are built under it
    firstGeometry(*layer);
    return addToSlide(Slide, std::move(layer), Settings);
}

// A layer whose texture is made from its own description.
template <typename T, typename Fill>
T* addMadeLayer(TSlideRender* Slide, const TSlideShowSettings* Settings, Fill fill) {
    if (!Slide) return nullptr;
    auto layer = std::make_unique<T>();
    // The description must be filled in before UpdateTexture, which draws from it. This path makes
    // no fit placement, so it needs no GPU number.
    fill(*layer);
    layer->UpdateTexture(SlideContainer.get(), true);
    return addToSlide(Slide, std::move(layer), Settings);
}

} // namespace

// ---- placement ----------------------------------------------------------------------------

void PlaceLayerByFitMode(int GpuNum, TLayer* Layer, int FitMode, float Scale) {
    if (!Layer) return;
    switch (FitMode) {
    case fpmFit:
        FitLayerToScreen(GpuNum, Layer, Scale);
        break;
    case fmpStretch:
        FillScreenWithLayer(GpuNum, Layer, Scale);
        break;
    case fmpStretchOnlyHorz:
        // A 1600 x 900 or a 1000 x 1000 picture covers the output, while a 900 x 1600 one is
        // fitted so that its top and bottom are not cut off.
        if (Layer->mWidth >= Layer->mHeight)
            FillScreenWithLayer(GpuNum, Layer, Scale);
        else
            FitLayerToScreen(GpuNum, Layer, Scale);
        break;
    default:
        break;
    }
}

void FitLayerToScreen(int GpuNum, TLayer* Layer, float Scale) {
    placeOnScreen(GpuNum, Layer, Scale, TPlacement::Fit);
}

void FillScreenWithLayer(int GpuNum, TLayer* Layer, float Scale) {
    // Covering lets the picture run past the output: 1000 x 1000 on 1920 x 1080 becomes 1920 x
    // 1920, reaching 420 pixels beyond the top and the bottom before scale and margin are applied.
    placeOnScreen(GpuNum, Layer, Scale, TPlacement::Cover);
}

void SetKeyFrameNewPosition(int GpuNum, TLayer* Layer, const TFloatRect& PixelRect, int KeyFrameIndex) {
    if (!Layer || KeyFrameIndex < 0 || KeyFrameIndex >= Layer->mKeyFrames.Count()) return;
    const TPoint out = outputSize(GpuNum);
    // Guards the divisions below; an output that is not set up yet leaves the key frame untouched.
    if (out.X <= 0 || out.Y <= 0) return;
    TKeyFrame& kf = *Layer->mKeyFrames[KeyFrameIndex];
    // Dividing by the output size makes the placement independent of resolution: a left edge of
    // 738.6 on a width of 1920 is stored as about 0.385. Values below 0 or above 1 are normal for
    // a picture that covers the output.
    kf.NewPosition = TFloatRect{TFloat(PixelRect.Left / out.X), TFloat(PixelRect.Top / out.Y),
                                TFloat(PixelRect.Right / out.X), TFloat(PixelRect.Bottom / out.Y)};
    // The size the fractions were computed from is kept with them. The position is then flagged as
    // pending, and the flag of an earlier scale is cleared so that the two do not both count.
    kf.NewPositionScreenSize = out;
    kf.IsFoundNewPosition = true;
    kf.IsFoundNewScale = false;
}

void ApplyDefaultEasing(TLayer* Layer, const TSlideShowSettings* Settings) {
    if (!Layer || !Settings) return;
    const auto mode = TRynEasingMode(Settings->DefaultAnimationMode);
    // The mode goes both to the key-frame list itself and to its animated values, overwriting what
    // the class had set. The loop takes references, as copies would lose the change.
    Layer->mKeyFrames.animation.mMode = mode;
    for (TAnimationValue& value : Layer->mKeyFrames.KeyFrameValue)
        value.mMode = mode;
}

// ---- factories ----------------------------------------------------------------------------

TVeyLayerBackground* AddBackgroundLayer(TSlideRender* Slide, const TBackgroundData* BackgroundData,
                                        TSlideContainer* SlideShow) {
    if (!Slide) return nullptr;
    auto made = std::make_unique<TVeyLayerBackground>();
    // The data is copied in before the lock is taken, while no other thread can reach the layer.
    // The add and the texture update then share one hold of the lock, so code that takes it does
    // not meet the layer without its texture.
    made->BackgroundData->Assign(BackgroundData);
    std::lock_guard guard(RebuildLock(SlideShow));
    TVeyLayerBackground* layer = made.get();
    Slide->Add(std::move(made));
    layer->UpdateTexture(SlideShow, true);
    return layer;
}

TVeyLayerVideoBackground* AddVideoBackgroundLayer(TSlideRender* Slide, const QString& FileName,
                                                  TSlideContainer* SlideShow) {
    if (!Slide) return nullptr;
    auto made = std::make_unique<TVeyLayerVideoBackground>();
    // The result of the load is not a condition for adding the layer: with an empty name it joins
    // the slide without a picture or geometry. A null Slide is the one case that returns null.
    if (FileExistsWithPath(FileName)) loadPicture(*made, FileName);
    std::lock_guard guard(RebuildLock(SlideShow));
    if (!FileName.isEmpty()) firstGeometry(*made);
    TVeyLayerVideoBackground* layer = made.get();
    Slide->Add(std::move(made));
    return layer;
}

TVeyLayerImage* AddImageLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, bool BestQuality,
                              int FitMode, const TSlideShowSettings* Settings, float Scale) {
    return addFileLayer<TVeyLayerImage>(
        GpuNum, Slide, FileName, Settings,
        [&](TVeyLayerImage& l) {
            // The file name and quality go into the layer's own data first, because UpdateTexture
            // gets no file argument and works from that data.
            l.EffectsAndCropData->FileName = FileName;
            l.EffectsAndCropData->IsBestQualityForPreview = BestQuality;
            return l.UpdateTexture(SlideContainer.get(), false, true);
        },
        FitMode, Scale);
}

TVeyLayerVideo* AddVideoLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, int FitMode,
                              const TSlideShowSettings* Settings, bool Transparent, float Scale) {
    return addFileLayer<TVeyLayerVideo>(
        GpuNum, Slide, FileName, Settings,
        [&](TVeyLayerVideo& l) { return loadPicture(l, FileName, Transparent); }, FitMode, Scale);
}

TVeyLayerVideoMask* AddVideoMaskLayer(int GpuNum, TSlideRender* Slide, const QString& FileName, int FitMode,
                                      const TSlideShowSettings* Settings, float Scale) {
    return addFileLayer<TVeyLayerVideoMask>(
        GpuNum, Slide, FileName, Settings,
        [&](TVeyLayerVideoMask& l) {
            l.mMaskInvert = true;
            // Clamping to the edge keeps linear filtering from blending the border colour into the
            // outermost pixels of the mask, which GL_CLAMP allows.
            return l.loadMask(FileName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                              GL_UNSIGNED_BYTE);
        },
        FitMode, Scale);
}

TVeyLayerGIF* AddGIFLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                          const TSlideShowSettings* Settings, float Scale) {
    return addFileLayer<TVeyLayerGIF>(
        GpuNum, Slide, FileName, Settings, [&](TVeyLayerGIF& l) { return loadPicture(l, FileName); }, fpmFit,
        Scale);
}

TVeyLayerClipart* AddClipartLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                                  const TSlideShowSettings* Settings, float Scale) {
    return addFileLayer<TVeyLayerClipart>(
        GpuNum, Slide, FileName, Settings, [&](TVeyLayerClipart& l) { return loadPicture(l, FileName); },
        fpmFit, Scale);
}

TLayer* AddEllipseLayer(TSlideRender* Slide, const TSlideShowSettings* Settings) {
    // The empty fill leaves the description as the constructor made it, so the shape appears with
    // its class's defaults. The star and the triangle work the same way.
    return addMadeLayer<TVeyLayerEllipse>(Slide, Settings, [](auto&) {});
}

TLayer* AddStarLayer(TSlideRender* Slide, const TSlideShowSettings* Settings) {
    return addMadeLayer<TVeyLayerStar>(Slide, Settings, [](auto&) {});
}

TLayer* AddTriangleLayer(TSlideRender* Slide, const TSlideShowSettings* Settings) {
    return addMadeLayer<TVeyLayerTriangle>(Slide, Settings, [](auto&) {});
}

TLayer* AddRectangleLayer(TSlideRender* Slide, const TSlideShowSettings* Settings) {
    if (!Slide) return nullptr;
    // Written out instead of using addMadeLayer, because the first key frame is changed between
    // the add and the easing, where the shared helper has no hook.
    auto made = std::make_unique<TVeyLayerRectangle>();
    made->UpdateTexture(SlideContainer.get(), true);
    std::lock_guard guard(SceneLock());
    TVeyLayerRectangle* layer = made.get();
    Slide->Add(std::move(made));
    // Both axes are doubled so the proportions stay the same. A layer without key frames is added
    // at its plain size.
    if (TKeyFrame* first = layer->mKeyFrames.Count() > 0 ? layer->mKeyFrames[0] : nullptr) {
        first->KeyFrameValue[KeyFrameValueScaleX] = 2.0;
        first->KeyFrameValue[KeyFrameValueScaleY] = 2.0;
    }
    BringLayerToFront(layer, Slide);
    ApplyDefaultEasing(layer, Settings);
    return layer;
}

TVeyLayerShape* AddShapeLayer(const QString& MaskFile, TSlideRender* Slide,
                              const TSlideShowSettings* Settings) {
    return addMadeLayer<TVeyLayerShape>(Slide, Settings,
                                        [&](TVeyLayerShape& l) { l.BackgroundData->MaskFile = MaskFile; });
}

TVeyLayerText* AddTextLayer(TSlideRender* Slide, const QString& Text, const TSlideShowSettings* Settings) {
    // The three text factories differ in where the string is kept: here in TextData, in fText for
    // 3D text and in mText for animated text. In each case it is set before the texture is made.
    return addMadeLayer<TVeyLayerText>(Slide, Settings, [&](TVeyLayerText& l) { l.TextData->SetText(Text); });
}

TVeyLayer3DText* Add3DTextLayer(TSlideRender* Slide, const QString& Text,
                                const TSlideShowSettings* Settings) {
    return addMadeLayer<TVeyLayer3DText>(Slide, Settings, [&](TVeyLayer3DText& l) { l.fText = Text; });
}

TVeyLayerAnimText* AddAnimTextLayer(TSlideRender* Slide, const QString& Text,
                                    const TSlideShowSettings* Settings) {
    return addMadeLayer<TVeyLayerAnimText>(Slide, Settings, [&](TVeyLayerAnimText& l) { l.mText = Text; });
}

// ---- effects, mask, living photo, route ----------------------------------------------------

namespace {

// The opacity "Params.dat" beside a light overlay gives its picture, in
// percent; 100 (unchanged) when there is no such line or no number.
int overlayOpacityPercent(const QString& FileName) {
    // For "rays.png" a line "Rays.PNG = 60" gives 60, since spaces and letter case are ignored.
    // The first line with a matching name decides: "rays.png=abc" gives 100 even if a valid line
    // follows.
    const QFileInfo picture(FileName);
    QStringList lines;
    if (!ReadTextLines(picture.dir().filePath(QStringLiteral("Params.dat")), &lines)) return 100;
    for (const QString& line : lines) {
        // The line is split at its first equals sign, and lines without one are skipped. The
        // number is returned as read, with no limit to 0 to 100.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(picture.fileName(), Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const int percent = line.mid(eq + 1).trimmed().toInt(&ok);
        return ok ? percent : 100;
    }
    return 100;
}

} // namespace

TVeyLayerSunlight* AddSunlightLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                                    const TSlideShowSettings* Settings) {
    if (!Slide || !FileExistsWithPath(FileName)) return nullptr;
    auto layer = std::make_unique<TVeyLayerSunlight>();
    if (!loadPicture(*layer, FileName)) return nullptr;
    const int percent = overlayOpacityPercent(FileName);
    // The percentage becomes a fraction, so 60 is stored as 0.6. At 100 the key frame keeps the
    // opacity its class gave it.
    if (percent != 100 && layer->mKeyFrames.Count() > 0)
        layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = percent / 100.0;
    // With a scale of 1 the resize term is zero, so the overlay covers the output and extends past
    // it by the margin alone.
    FillScreenWithLayer(GpuNum, layer.get(), 1.0f);
    std::lock_guard guard(SceneLock());
    layer->createGeometry(true);
    return addToSlide(Slide, std::move(layer), Settings);
}

TVeyLayerMask* AddMaskLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                            const TSlideShowSettings* Settings) {
    return addFileLayer<TVeyLayerMask>(
        GpuNum, Slide, FileName, Settings,
        [&](TVeyLayerMask& l) {
            // The mask's data must name the file before UpdateTexture runs, and a failed update
            // drops the layer before it reaches the slide.
            l.MaskData->FileName = FileName;
            return l.UpdateTexture(SlideContainer.get(), false, true);
        },
        fpmFit, 0.4f);
}

TVeyLayerAnimatedImage* AddAnimatedImageLayer(int GpuNum, TSlideRender* Slide, const QString& FileName,
                                              const TSlideShowSettings* Settings, float AnimationSpeed,
                                              const std::vector<TVector2>& Points,
                                              const std::vector<TVector3>& Colors,
                                              const std::vector<int32_t>& Indices, const QString& DataPath1,
                                              const QString& DataPath2, const QString& MaskPath) {
    if (!Slide || !FileExistsWithPath(FileName)) return nullptr;
    auto made = std::make_unique<TVeyLayerAnimatedImage>();
    made->ApplyParams(MaskPath, DataPath1, DataPath2, Points, Colors, Indices, AnimationSpeed);
    if (!loadPicture(*made, FileName)) return nullptr;
    // Here the layer enters the slide before it is placed and has its geometry, so one hold of the
    // lock must span everything from the add to the easing. Otherwise a render thread could draw
    // the unfinished layer.
    std::lock_guard guard(SceneLock());
    TVeyLayerAnimatedImage* layer = made.get();
    Slide->Add(std::move(made));
    FitLayerToScreen(GpuNum, layer, 0.4f);
    layer->createGeometry(true);
    BringLayerToFront(layer, Slide);
    ApplyDefaultEasing(layer, Settings);
    return layer;
}

TVeyLayerAnimPath* AddAnimPathLayer(TSlideRender* Slide, const QString& FileName1, const QString& FileName2,
                                    const QString& FileName3, const TSlideShowSettings* Settings) {
    if (!Slide) return nullptr;
    auto made = std::make_unique<TVeyLayerAnimPath>();
    // The names are stored unchecked, and UpdateTexture then works from them. No placement
    // follows, so no GPU number is needed.
    made->AnimPathData->FileName1 = FileName1;
    made->AnimPathData->FileName2 = FileName2;
    made->AnimPathData->FileName3 = FileName3;
    made->UpdateTexture(SlideContainer.get(), false, true);
    std::lock_guard guard(SceneLock());
    TVeyLayerAnimPath* layer = made.get();
    Slide->Add(std::move(made));
    layer->createGeometry(true);
    BringLayerToFront(layer, Slide);
    ApplyDefaultEasing(layer, Settings);
    return layer;
}

TVeyLayerSnow* AddSnowLayer(int, TSlideRender* Slide, const QString& TextureFile,
                            const TSlideShowSettings* Settings) {
    if (!Slide || !FileExistsWithPath(TextureFile)) return nullptr;
    auto layer = std::make_unique<TVeyLayerSnow>();
    if (!layer->loadImage(TextureFile, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false))
        return nullptr;
    // No placement: the flakes are laid out over the screen box by the layer
    // itself, and a placement's key frame (sized from the flake strip) would
    // scale them down to nothing.
    std::lock_guard guard(SceneLock());
    // Built under the lock because the mesh goes into geometry pools shared with the render
    // contexts; addToSlide then takes the same lock again.
    layer->createGeometry(true);
    return addToSlide(Slide, std::move(layer), Settings);
}

void SetParticlePresetApplier(TParticlePresetApplier Applier) {
    // Replaces any earlier applier. Passing an empty function makes AddParticlesLayer return null
    // again.
    particlePresetApplier() = std::move(Applier);
}

TVeyLayerParticles* AddParticlesLayer(int GpuNum, TSlideRender* Slide, const QString& PresetFile,
                                      const TSlideShowSettings* Settings) {
    // This is a reference to the shared function, not a copy, so an applier must not register
    // another one while it is running.
    const TParticlePresetApplier& apply = particlePresetApplier();
    // This test checks existence alone, so a preset name without a folder is accepted if it
    // resolves from the current directory, unlike the picture factories.
    if (!Slide || !QFileInfo::exists(PresetFile) || !apply) return nullptr;
    auto made = std::make_unique<TVeyLayerParticles>();
    // The applier may read files and set up textures for some time, so it runs before the lock is
    // taken and does not hold up the render threads.
    if (!apply(PresetFile, *made)) return nullptr;
    std::lock_guard guard(SceneLock());
    made->createGeometry(true);
    // The outer lock is still held after addToSlide returns, so the key frames are rescaled before
    // a render thread can see the layer. The mask path used for that was set on the layer before
    // it was added.
    TVeyLayerParticles* layer = addToSlide(Slide, std::move(made), Settings);
    // The key frames follow the emitter mask's proportions.
    layer->UpdateKeyFramesScale(GpuNum, layer->mMaskPath);
    return layer;
}
