#pragma once
// Building the main show from a template show and the user's files: the
// walk of OnGenerateEvent for both show-template controllers, with the
// differences of the empty templates as options, and the timing of the
// slides to the music.
//
// The scene lock is taken per appended slide and released before the window
// processes events (between slides only, never between one slide's places),
// so that an event handler waiting for the render thread never waits for a
// lock this walk holds.

#include "VeyTemplatesUtils.h"

class TFormProgress;
class THostWindowLink;
class TSlide;
class TSlideContainer;
class TSlideRender;
class TSlideShowSettings;
class TTrackList;

struct TShowGenerateOptions {
    bool ClearTempManager = false;
    // The main show takes the template's aspect (else it keeps its own).
    bool TakeTemplateAspect = true;
    // A photo with crop data is put in with its crop data as it stands.
    bool CropIgnoresFileName = true;
    // How placeholders are framed (one-group photo slides and video slides).
    TGenOptFillMode FillMode = gofmDefault;
    // Each new slide's static background takes the template settings' background.
    bool ApplyBackgroundFromSettings = false;
};

// Runs the walk into Scene; Progress may be null (no bar, no stop). Closes
// Progress with OK unless stopped or cancelled; a stopped or cancelled run
// leaves a new empty project.
void GenerateShowFromTemplate(THostWindowLink* Host, TSlideContainer* Scene, TSlideContainer* TemplateShow,
                              const TSlideShowSettings* TemplateSettings, TGenerateManagerFiles& Files,
                              const TShowGenerateOptions& Options, TFormProgress* Progress);

// The timeline's music and voice records from the wizard's lists; the music
// cycled to cover the show, or with SyncMusic the slides timed to it.
void GenerateShowTracks(THostWindowLink* Host, TSlideContainer* Scene, TTrackList* TrackList,
                        TTrackList* RecordsTrackList, bool SyncMusic);

// Fits (Fill false) or fills (Fill true, 10 % more) every placeholder of
// Slide to Scene's screen on context 0; a layer of no size is left alone.
void FitShowSlidePlaceholders(TSlideContainer* Scene, TSlideRender* Slide, bool Fill);

// Behind every layer of Slide, a copy of Photo covering the screen at 1.1
// times, blurred (30) on top of the photo's own effects, 80 % opaque: the
// borders a fitted photo leaves. Nothing when it cannot be made.
void AddBlurredShowBackground(TSlideContainer* Scene, TSlideRender* Slide, const TShowFileHolder& Photo,
                              const TSlideShowSettings* Settings);
