// Slide and layer utilities: transition background, layer lists, display
// names, video counts, the slide's own clip, placeholder info, visible span.
#include "SlideLayerUtils.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "InterfaceTextsList.h"
#include "LayerBackground.h"
#include "LayerCamera.h"
#include "LayerMask.h"
#include "ProductNames.h"
#include "ProgramFolder.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideImagesInfo.h"
#include "SlideRender.h"
#include "SlideShowSettings.h"
#include "TextData.h"
#include "TextureContainerGroup.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <algorithm>
#include <mutex>

namespace {

// The two mask classes are tested one by one here and again in maskIds. The two functions must
// accept the same classes, or ListLayers and ListLayersWithMasks would disagree on what a mask is.
bool isMaskLayer(const TLayer* l) {
    return dynamic_cast<const TLayerMask*>(l) || dynamic_cast<const TLayerVideoMask*>(l);
}

const TLayerIdList* maskIds(const TLayer* l) {
    if (const auto* m = dynamic_cast<const TLayerMask*>(l)) return m;
    if (const auto* m = dynamic_cast<const TLayerVideoMask*>(l)) return m;
    return nullptr;
}

// Frame, background and video-background layers never appear in the lists.
bool isBackdrop(const TLayer* l) {
    return dynamic_cast<const TLayerRamka*>(l) || dynamic_cast<const TVeyLayerBackground*>(l) ||
           dynamic_cast<const TVeyLayerVideoBackground*>(l);
}

bool isCamera(const TLayer* l) {
    return dynamic_cast<const TLayerCamera*>(l) != nullptr;
}

// The last part of a path, with either separator.
QString fileNameOf(const QString& path) {
    // Without a separator both searches give -1, so the whole string comes back. For "a/b\c.png"
    // the later cut is 3 and the result is "c.png".
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The file a layer's texture was registered for, as the editor's cache
// (context 1) knows it; the player's cache when the editor has none.
QString registeredFile(const TContextTexture& texture) {
    for (int gpu : {1, 0}) {
        TTextureContainerGroup* g = TextureContainerGroups[size_t(gpu)];
        // The first cache that exists and has a valid id decides, even if the path it returns is
        // empty.
        if (g && IsValidID(texture[gpu])) return g->getPath(texture[gpu]);
    }
    return {};
}

QString textureFileOf(const TLayerImage& layer) {
    return registeredFile(layer.mTextureId);
}

QString oneLine(QString text) {
    // The pair goes first so that a Windows line end becomes one space; replacing the single
    // characters first would leave two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

template <typename T> const T* as(const TLayer* l) {
    return dynamic_cast<const T*>(l);
}

// The snow effects are named by the folder their flake picture comes from.
QString snowName(const TVeyLayerSnow& snow) {
    QString path = registeredFile(snow.SnowTexture);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Takes the next to last part of the path: "Snow/Category 2/flake.png" gives "category 2". Any
    // other folder, or no path at all, falls through to the category 4 caption.
    const QString folder = path.section(QLatin1Char('/'), -2, -2).toLower();
    QString name = folder == QLatin1String("category 1")   ? CAPTION_LAYER_SNOW_CATEGORY_1
                   : folder == QLatin1String("category 2") ? CAPTION_LAYER_SNOW_CATEGORY_2
                   : folder == QLatin1String("category 3") ? CAPTION_LAYER_SNOW_CATEGORY_3
                                                           : CAPTION_LAYER_SNOW_CATEGORY_4;
    if (!snow.PresetName.isEmpty()) name += QStringLiteral(" - ") + snow.PresetName;
    return name;
}

// The name a layer's kind and content give it; empty for a kind without
// one. The first matching kind decides.
QString kindName(const TLayer* l, int32_t& Number) {
    // Only the file name up to its first space is used, so "Star 01.png" adds "Star"; a name
    // without a space is kept whole, extension included.
    if (const auto* c = as<TVeyLayerClipart>(l))
        return CAPTION_LAYER_CLIPART + QStringLiteral(" - ") +
               fileNameOf(textureFileOf(*c)).section(QLatin1Char(' '), 0, 0);
    if (as<TVeyLayerRectangle>(l)) return CAPTION_LAYER_RECTANGLE;
    if (as<TVeyLayerTriangle>(l)) return CAPTION_LAYER_TRIANGLE;
    if (as<TVeyLayerEllipse>(l)) return CAPTION_LAYER_ELLIPSE;
    if (as<TVeyLayerStar>(l)) return CAPTION_LAYER_STAR;
    if (const auto* t = as<TVeyLayerText>(l)) return oneLine(t->TextData->Text());
    if (const auto* t = as<TVeyLayer3DText>(l)) return oneLine(t->fText);
    if (const auto* t = as<TVeyLayerAnimText>(l)) return oneLine(t->mText);
    if (as<TVeyLayerShape>(l)) return CAPTION_LAYER_SHAPE;
    if (const auto* s = as<TVeyLayerSnow>(l)) return snowName(*s);
    // Read from the layer's own data instead of the texture cache, so the name does not depend on
    // a registered texture.
    if (const auto* i = as<TVeyLayerImage>(l)) return fileNameOf(i->EffectsAndCropData->FileName);
    if (as<TVeyLayerParticles>(l)) return CAPTION_LAYER_PARTICLES;
    if (const auto* v = as<TVeyLayerVideo>(l)) return fileNameOf(textureFileOf(*v));
    if (const auto* g = as<TVeyLayerGIF>(l)) return fileNameOf(textureFileOf(*g));
    if (as<TVeyLayerSunlight>(l)) return CAPTION_LAYER_SUNLIGHT;
    if (as<TVeyLayerMask>(l)) return CAPTION_LAYER_MASK;
    if (as<TVeyLayerVideoMask>(l)) return CAPTION_LAYER_VIDEO_MASK;
    if (const auto* a = as<TVeyLayerAnimatedImage>(l)) {
        // A copy is taken because replace edits the string in place, and the shared caption must
        // keep its %s for the next call.
        QString text = CAPTION_LAYER_ANIM_PHOTO;
        return text.replace(QLatin1String("%s"), fileNameOf(textureFileOf(*a)));
    }
    if (const auto* s = as<TVeyLayerSlide>(l)) {
        if (s->mCurrentSlide) return CAPTION_LAYER_SLIDE_1;
        // Counts on from the value passed in, which GetLayerDisplayName has set to UserIcon: with
        // 0 there, the caller gets 1.
        ++Number;
        return CAPTION_LAYER_SLIDE_2;
    }
    if (as<TVeyLayerAnimPath>(l)) return CAPTION_LAYER_ANIM_PATH;
    return {};
}

} // namespace

void ApplyTransitionBackground(TSlideContainer* SlideShow, const TSlideShowSettings* Settings) {
    if (!SlideShow || !Settings) return;
    TSlidesAnimation* compositor = SlideShow->mSlideAnimation[0].get();
    if (!compositor) return;
    // The render thread of context 0 draws this layer: it is replaced and
    // rebuilt only under the scene lock.
    std::lock_guard guard(SlideShow->lock());
    const TBackgroundData& wanted = *Settings->DefaultBackgroundDataTrans;
    auto* layer = dynamic_cast<TVeyLayerBackground*>(compositor->mBackgroundLayer.get());
    // The flag starts as the plain setting and is narrowed below. An enabled background of type
    // btColor with SingleColor 0 ends up unused, though its layer is still made and filled.
    compositor->mBackgroundUse = Settings->BackgroundDataTransEnabled;
    if (Settings->BackgroundDataTransEnabled) {
        compositor->mBackgroundUse = wanted.BackgroundType != btColor || wanted.SingleColor != 0;
        // Also true when the compositor holds a background layer of another class, which is then
        // replaced. The raw pointer is taken before the move because the compositor owns the layer
        // afterwards.
        if (!layer) {
            auto made = std::make_unique<TVeyLayerBackground>();
            layer = made.get();
            compositor->mBackgroundLayer = std::move(made);
        }
    }
    // With the setting off no layer is made, but one that already exists still receives the new
    // data. Assign has to come before UpdateTexture so that the texture is rebuilt from the new
    // values.
    if (!layer) return;
    layer->BackgroundData->Assign(&wanted);
    layer->UpdateTexture(SlideShow, true);
}

// Rows run from the last layer to the first. Masks are left out, but the layers they hold stay in
// the list as ordinary rows.
void ListLayers(TSlideRender* Slide, TLayerList& Strings) {
    Strings.clear();
    if (!Slide) return;
    const std::vector<TLayer*> layers = Slide->Layers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (!isBackdrop(*it) && !isCamera(*it) && !isMaskLayer(*it)) Strings.push_back({QString(), *it});
}

// Works in two passes over one copy of the layer list: the first marks the layers held by masks,
// the second writes the rows from last to first, putting held layers directly below their mask.
void ListLayersWithMasks(TSlideRender* Slide, TLayerList& Strings) {
    Strings.clear();
    if (!Slide) return;
    const std::vector<TLayer*> layers = Slide->Layers();
    std::vector<bool> added(layers.size(), false);
    // Searches all layers, marked or not. The second pass relies on that, since the layers it
    // looks up were marked by the first. An id without a layer gives -1 and is skipped by both
    // passes.
    auto findUnmarked = [&](uint32_t id) -> int {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i]->mUniqueId == id) return int(i);
        return -1;
    };
    // Layers held by a mask are listed under it, not in their own place.
    for (size_t i = layers.size(); i-- > 0;) {
        // A mask already marked by a mask later in the order is passed over, so its own layers are
        // not marked through it. With A, M1 holding A, and M2 holding M1, the rows are M2, M1
        // below it, then A on its own.
        const TLayerIdList* ids = added[i] ? nullptr : maskIds(layers[i]);
        if (!ids) continue;
        for (auto id = ids->mLayersIds.rbegin(); id != ids->mLayersIds.rend(); ++id)
            if (const int j = findUnmarked(*id); j >= 0) added[size_t(j)] = true;
    }
    for (size_t i = layers.size(); i-- > 0;) {
        if (added[i]) continue;
        TLayer* layer = layers[i];
        if (const TLayerIdList* ids = maskIds(layer)) {
            Strings.push_back({QString(), layer});
            // Held ids are walked backwards too, and the one at index 0 gets the end tag: ids 7, 9
            // give the mask, then 9 with kMaskedLayerTag, then 7 with kMaskedLayerEndTag.
            for (size_t k = ids->mLayersIds.size(); k-- > 0;) {
                const int j = findUnmarked(ids->mLayersIds[k]);
                if (j < 0) continue;
                added[size_t(j)] = true;
                TLayer* held = layers[size_t(j)];
                if (isBackdrop(held) || isCamera(held)) continue;
                Strings.push_back({QLatin1String(k == 0 ? kMaskedLayerEndTag : kMaskedLayerTag), held});
            }
        } else if (!isBackdrop(layer) && !isCamera(layer)) {
            Strings.push_back({QString(), layer});
        }
    }
}

// Matches by mUniqueId and returns the first mask in slide order that contains the layer, or null
// if none does.
TLayer* FindMaskOfLayer(TSlideRender* Slide, const TLayer* Layer) {
    if (!Slide || !Layer) return nullptr;
    for (TLayer* l : Slide->Layers())
        if (isMaskLayer(l) && l->containLayerMask(Layer->mUniqueId)) return l;
    return nullptr;
}

// A name given by the user wins over the one derived from kind and content. Name can still come
// back empty, for instance for a text layer without text, so callers must cope with that.
void GetLayerDisplayName(const TLayer* Layer, QString& Name, int32_t& Number) {
    Name.clear();
    Number = 0;
    if (!Layer) return;
    Name = Layer->UserName;
    Number = Layer->UserIcon;
    if (Name.isEmpty()) Name = kindName(Layer, Number);
}

// Video backgrounds and video masks count as videos: one video, one video mask and one GIF give
// Videos 2, Gifs 1 and a result of 3.
int32_t CountVideoLayers(TSlideRender* Slide, int32_t& Videos, int32_t& Gifs) {
    Videos = 0;
    Gifs = 0;
    if (!Slide) return 0;
    for (TLayer* l : Slide->Layers()) {
        if (as<TVeyLayerGIF>(l)) ++Gifs;
        if (as<TVeyLayerVideo>(l) || as<TVeyLayerVideoBackground>(l) || as<TVeyLayerVideoMask>(l)) ++Videos;
    }
    return Videos + Gifs;
}

bool IsUserMediaPath(const QString& Path) {
    const QString lower = Path.toLower();
    const QString appData =
        AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder(CompanyName, ProductKeyName);
    // The folder may stand anywhere in the path, and case is ignored. An empty folder must be
    // skipped because every string contains the empty string, which would make each path count as
    // the program's own. An empty Path counts as user media.
    for (const QString& folder : {appData, ProgramFolder()})
        if (!folder.isEmpty() && lower.contains(folder.toLower())) return false;
    return true;
}

TVeyLayerVideo* FindSlideDurationVideo(TSlideRender* Slide) {
    if (!Slide) return nullptr;
    TVeyLayerVideo* found = nullptr;
    for (TLayer* l : Slide->Layers()) {
        auto* video = dynamic_cast<TVeyLayerVideo*>(l);
        // Short clips and the program's own media do not compete, so they neither become the
        // result nor spoil the search for a single candidate.
        if (!video || video->GetLengthWithSpeed() < 5.0f || !IsUserMediaPath(textureFileOf(*video))) continue;
        if (found) return nullptr; // more than one: none decides the length
        found = video;
    }
    // The video must be more than 0.1 shorter than the slide: for a slide of 10, a length of 9.8
    // qualifies and 9.95 does not.
    if (found && double(found->GetLengthWithSpeed()) < Slide->mTimeLength - 0.1) return found;
    return nullptr;
}

void AddLayerToSlideImagesInfo(TSlideImagesInfo& Info, const TLayer* Layer) {
    const auto* image = as<TVeyLayerImage>(Layer);
    if (!image) return;
    const int32_t group = image->GroupID;
    // Groups count from 1, so this check also keeps the index group - 1 and the resize below
    // within bounds.
    if (group < 1 || group > kMaxPlaceholderGroup) return;
    const double proportion = image->EffectsAndCropData->ImageProportions;
    Info.CountPhotos = std::max(Info.CountPhotos, group);
    // The smallest positive proportion of a group wins. Starting empty, group 3 with 1.5 gives
    // 99999, 99999, 1.5; group 1 with 0.75 then replaces its marker through min, and group 3 with
    // 1.2 lowers the last entry to 1.2.
    if (Info.Proportions.size() >= size_t(group)) {
        double& entry = Info.Proportions[size_t(group - 1)];
        if (proportion > 0) entry = entry < 0 ? proportion : std::min(entry, proportion);
    } else {
        Info.Proportions.resize(size_t(group), 99999.0);
        Info.Proportions[size_t(group - 1)] = proportion;
    }
}

// Finds the first run of visible key frames, which needs mKeyFrames in time order. Begin and End
// start at impossible values that mean "not found yet".
void GetLayerVisibleTime(const TLayer* Layer, TSlideContainer* SlideShow, double& Begin, double& End) {
    Begin = 9999.0;
    End = -9999.0;
    TAABB2 box;
    if (SlideShow && SlideShow->mSlideAnimation[0]) box = SlideShow->mSlideAnimation[0]->mBox;
    if (Layer) {
        for (const TKeyFrame* kf : Layer->mKeyFrames) {
            const auto& v = kf->KeyFrameValue;
            const double x = v[KeyFrameValueTranslateX], y = v[KeyFrameValueTranslateY];
            const bool visible = v[KeyFrameValueAlpha] > 0.5 && x > box.min.x && x < box.max.x &&
                                 y > box.min.y && y < box.max.y && v[KeyFrameValueScaleX] > 0.1 &&
                                 v[KeyFrameValueScaleY] > 0.1;
            if (visible) {
                if (Begin > 9998) {
                    Begin = kf->time;
                    // A hidden key frame before the run has already set End, so it is reset to let
                    // the next hidden one close the span. Hidden at 0, visible at 1, hidden at 3
                    // gives 1 to 3; later runs change nothing.
                    End = -9999.0;
                }
            } else if (End < 0) {
                End = kf->time;
            }
        }
    }
    // Fallbacks for what the loop did not find: no key frames give 0 to 1, and a layer hidden from
    // time 0 throughout gives 0 to 0.
    if (Begin > 9998) Begin = 0;
    if (End < 0) End = 1;
    if (End < Begin) End = Begin;
    // The show and hide animations can only narrow the span. From 0 to 1, a show starting at 0.1
    // with length 0.2 and a hide starting at 0.8 leave 0.3 to 0.8.
    if (const auto* image = as<TLayerImage>(Layer)) {
        if (image->ShowAnimationEnabled)
            Begin = std::max(Begin, image->ShowAnimationStart + image->ShowAnimationLength);
        if (image->HideAnimationEnabled) End = std::min(End, image->HideAnimationStart);
    }
}

// Marks every slide as modified and returns how many there are, not how many backgrounds were
// rebuilt. Only texture and photo backgrounds get a new texture, and the scene lock is held
// throughout.
int RefreshSlidesForAspect(TSlideContainer* SlideShow) {
    if (!SlideShow) return 0;
    std::lock_guard guard(SlideShow->lock());
    int counted = 0;
    for (TSlideRender* slide : *SlideShow) {
        slide->Modified = true;
        ++counted;
        for (TLayer* layer : slide->Layers())
            if (auto* background = dynamic_cast<TVeyLayerBackground*>(layer);
                background && background->BackgroundData &&
                (background->BackgroundData->BackgroundType == btTexture ||
                 background->BackgroundData->BackgroundType == btPhoto))
                background->UpdateTexture(SlideShow, true);
    }
    return counted;
}
