#pragma once
// The draw order of a slide's layers (front, back, one step, to another
// layer's place, with a mask and the layers it holds kept together as one
// block), background lookups and the switch between a still and a video
// background, telling picture layers apart, the "main" photo of a slide, and
// the reset of the whole show to one empty slide.
//
// All run on the user-interface thread. The order operations, the background
// switch and the reset take the scene lock (re-entrant) around their change,
// so a render thread never draws a half-changed slide; lookups take none.
// Levels: a higher renderLevel is drawn later (in front); new layers start at
// 100000, and only levels 100000 .. 199999 are renumbered by normalisation.
// Frame layers never take part.

#include <QString>

#include <cstdint>

class TLayer;
class TRenderThread;
class TSlideContainer;
class TSlideRender;
class TVeyLayerAnimatedImage;
class TVeyLayerBackground;
class TVeyLayerImage;
class TVeyLayerVideoBackground;

// Stored class names of the two background classes, as the switch takes them.
inline constexpr const char* kStaticBackgroundClass = "TVeyLayerBackground";
inline constexpr const char* kVideoBackgroundClass = "TVeyLayerVideoBackground";

// Background kinds of the editor's background page.
enum TBackgroundKind : int32_t { bkColor = 0, bkGradient = 1, bkTexture = 2, bkPhoto = 3, bkVideo = 4 };

// One above the highest positive level of the other layers; nothing when no
// other layer has one.
void BringLayerToFront(TLayer* Layer, TSlideRender* Slide);
// One below the lowest level of the other layers.
void SendLayerToBack(TLayer* Layer, TSlideRender* Slide);
// One step back or forward. A layer held by a mask moves inside the mask's
// list, and leaves the mask at its end; a free layer passes a whole mask
// block at once.
void MoveLayerBackward(TLayer* Layer, TSlideRender* Slide);
void MoveLayerForward(TLayer* Layer, TSlideRender* Slide);
// Moves Layer to TargetLayer's place in the list and renumbers.
void MoveLayerToPosition(TSlideRender* Slide, TLayer* Layer, TLayer* TargetLayer);
// Renumbers the levels 100000 .. 199999 in list order, each mask's held
// layers (in the order of its list) directly below it, then re-sorts. Takes
// no lock: callers hold it.
void NormalizeRenderLevels(TSlideRender* Slide);

// Photos, clips, texts, shapes, cliparts and light overlays.
bool IsPictureLayer(const TLayer* Layer);
// The first background layer of either class (or of the one class), or null.
TLayer* GetBackgroundLayer(const TSlideRender* Slide);
TVeyLayerBackground* GetStaticBackgroundLayer(const TSlideRender* Slide);
TVeyLayerVideoBackground* GetVideoBackgroundLayer(const TSlideRender* Slide);
// The file the slide's last background of that kind used: "True" for colour
// and gradient (they need none), the texture, photo or video file for the
// others, empty when unknown.
void GetLastBackgroundFile(const TSlideRender* Slide, int32_t Kind, QString& FileName);
// False when the slide's background layer is of the other family than Kind.
bool SlideBackgroundMatchesKind(const TSlideRender* Slide, int32_t Kind);
// Whether the first background layer shows that description (still) or that
// video file (letter case ignored).
bool IsSlideBackgroundEqual(const TSlideRender* Slide, bool IsVideo, const QString& BackgroundData,
                            const QString& VideoFile);
// Replaces the slide's background layer by one of ClassName (one of the two
// constants above; any other name removes it), remembering the old one in the
// slide so a switch back restores it. Always false.
bool SwitchBackgroundLayerClass(TSlideContainer* SlideShow, TSlideRender* Slide, const QString& ClassName);
// The user photo that is on screen longest, large and opaque (ties: the
// earlier layer); only photos of FileName when it is not empty. Null for none.
TVeyLayerImage* FindMainImageLayer(TSlideRender* Slide, const QString& FileName);
TVeyLayerAnimatedImage* FindMainAnimatedImageLayer(TSlideRender* Slide, const QString& FileName);
// The score behind them: list position share plus key-frame screen time.
int64_t MainPhotoScore(const TSlideRender* Slide, const TLayer* Layer);
// Gives a living photo the motion of Layer: its pivot, easing, and for each
// key frame the time, pending placement and scale, turns, move, scale and
// opacity (other values at their defaults). Nothing when either is null.
// Takes the scene lock.
void CopyKeyFramesToAnimatedImage(const TLayer* Layer, TVeyLayerAnimatedImage* AnimatedImage);

// Resets the show to one new empty slide: lets RenderThread play frames
// again, gives back context 0's textures and buffers (before the lock, as the
// render thread must answer; without a render thread nothing waits), then under the lock empties SlideShow
// (the program's scene container when null), aspect 16:9, forgets the project folder and the active show
// template, rebuilds both contexts' transition meshes and adds one slide with a new id. The render threads
// give the new slide its texture references on their next frame. False when the reset failed.
bool ClearSlideShow(TRenderThread* RenderThread, TSlideContainer* SlideShow = nullptr);
