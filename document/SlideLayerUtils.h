#pragma once
// Plain functions over slides and layers that the editor, the wizards, the
// main window, the template controllers and the project reader share: the
// shared background of transitions, the layer lists of the editor's layer
// panel with their mask grouping, the mask holding a layer, a layer's display
// name, counting video layers, the slide's single user video, the photo slots
// of a template slide and the span in which a layer is visible. No state; all
// run on the user-interface thread.

#include <QString>

#include <cstdint>
#include <vector>

class TLayer;
class TSlideContainer;
class TSlideRender;
class TSlideShowSettings;
class TVeyLayerVideo;
struct TSlideImagesInfo;

// Texts of the layer lists: a layer held by a mask, and the last one it holds.
inline constexpr const char* kMaskedLayerTag = "*mask*";
inline constexpr const char* kMaskedLayerEndTag = "*mask_end*";

// One row of a layer list: its tag (empty, kMaskedLayerTag or
// kMaskedLayerEndTag) and the layer (owned by its slide).
struct TLayerListEntry {
    QString Text;
    TLayer* Layer = nullptr;
};
using TLayerList = std::vector<TLayerListEntry>;

// Gives context 0's compositor the project's transition background: in use
// only when enabled and not plain black; an existing application background
// layer (or, when in use, a new one) takes a copy of the description and
// rebuilds its texture. Nothing without both arguments. Takes the scene lock.
void ApplyTransitionBackground(TSlideContainer* SlideShow, const TSlideShowSettings* Settings);

// The editor's layer panel, front to back, without frame, background,
// video-background and camera layers; each mask is followed by the layers it
// holds, tagged. Strings is emptied first.
void ListLayersWithMasks(TSlideRender* Slide, TLayerList& Strings);
// The same layers without masks and without tags.
void ListLayers(TSlideRender* Slide, TLayerList& Strings);
// The first mask (picture or video) of the slide holding Layer, or null.
TLayer* FindMaskOfLayer(TSlideRender* Slide, const TLayer* Layer);
// The name the layer lists show and the icon number: the user's name, else
// one derived from the kind and content in the interface language.
void GetLayerDisplayName(const TLayer* Layer, QString& Name, int32_t& Number);
// Videos counts clips, video backgrounds and video masks; Gifs animated
// pictures; the sum is returned. Both 0 without a slide.
int32_t CountVideoLayers(TSlideRender* Slide, int32_t& Videos, int32_t& Gifs);
// Neither under the application-data folder nor under the program folder
// (compared without regard to letter case).
bool IsUserMediaPath(const QString& Path);
// The slide's one user clip of at least 5 s (at its speed) when it is shorter
// than the slide by more than 0.1 s; null when there is none or several.
TVeyLayerVideo* FindSlideDurationVideo(TSlideRender* Slide);
// Placeholder groups above this are taken as damaged input and ignored.
inline constexpr int32_t kMaxPlaceholderGroup = 10000;
// Counts a placeholder photo (group 1 and up) into Info: the group count and
// the smallest proportion of the group.
void AddLayerToSlideImagesInfo(TSlideImagesInfo& Info, const TLayer* Layer);
// The span, in fractions 0..1 of the slide, in which the layer is on screen
// by its key frames (opaque enough, inside context 0's output box, not
// shrunk away), narrowed by its show and hide animations.
void GetLayerVisibleTime(const TLayer* Layer, TSlideContainer* SlideShow, double& Begin, double& End);

// After the show's aspect changed: every slide is marked modified, and the
// texture and photo backgrounds, whose textures are made for one aspect, are
// made again. The number of slides marked. Takes the scene lock.
int RefreshSlidesForAspect(TSlideContainer* SlideShow);
