#pragma once
// What the project and storyboard controllers need of the preview controller
// and of the document services, in one place: context 0's render thread and
// clock, the preview's flags, the clearing and reading of a show, and the
// layer factories. User-interface thread only.

#include "FitPhotosMode.h"

#include <QString>

class TLayer;
class TRenderThread;
class TSlide;
class TSlideShowSettings;
class TTrackList;
struct TProgressData;

namespace ProjectHost {

// ---- the preview (context 0) ----
// The render thread of context 0; null before the preview exists.
TRenderThread* RenderThread();
// The preview redraws the slides at its next tick.
void SetUpdateSlides();
void MainFormOnResize();
// After a new project: no slide was shown last.
void ForgetLastSlide();
void CheckEmptyTempFiles();
void PauseIfPlaying();
// The storyboard recomputes the frames' lengths and writes them back to the slides.
void UpdateTime();
// The player shows one new frame when it is stopped.
void RepaintPlayer();
// Renders one frame and waits for it; nothing without a render thread.
void RenderOneFrameAndWait();
// Renders one frame, then pauses.
void RenderOneFrameAndStop();
// Pauses rendering.
void StopRender();
// Context 0 holds texture references on the slide it drew last and the one
// after it, by index. Before the slide list changes they are given back, and
// afterwards taken on the slides then at those indexes, so that the render
// thread's next move releases what it holds. Both take the scene lock.
void ReleaseShownPair();
void TakeShownPair();
// The scene lock held and the shown pair's references given back for a
// change of the slide list; taken again and unlocked at the end of the scope.
class TShownPairScope {
public:
    TShownPairScope();
    ~TShownPairScope();
    TShownPairScope(const TShownPairScope&) = delete;
    TShownPairScope& operator=(const TShownPairScope&) = delete;
};

// ---- the document ----
// Empties the scene into one new empty slide with aspect 16:9; false when an
// error stopped it.
bool ClearSlideShow();
// Reads a project into the scene, the two track lists and the settings.
bool LoadSlideShow(const QString& FileName, TTrackList* Tracks, TTrackList* Records,
                   TSlideShowSettings* Settings, TProgressData* Progress);
void ApplyTransitionBackground(TSlideShowSettings* Settings);

// ---- layer factories (context 0) ----
void AddBackgroundLayer(TSlide* Slide, TSlideShowSettings* Settings);
// The layer made for a media file (video, animated GIF or picture, placed by
// Mode), or null. Width and Height give the picture's size for the usage
// count (0 for a video).
TLayer* AddMediaLayer(TSlide* Slide, const QString& FileName, TFitPhotosMode Mode,
                      TSlideShowSettings* Settings, bool& IsVideo);
// Places a layer whole inside the frame, scaled.
void FitLayerToScreen(TLayer* Layer);
// The picture file of a photo or living-photo layer (empty for others).
QString UserPictureFile(TLayer* Layer);
// Neither under the application-data folder nor under the program folder.
bool IsUserMediaPath(const QString& Path);

} // namespace ProjectHost
