#pragma once
// What the code below the windows needs of the main window, its timeline and
// its controllers: the main window lies above the document, so it implements
// every call of this interface (app/AppWiring.cpp; none has a silent default)
// and binds itself (the whole-show history's SetOwnerForm, and whoever else
// reaches the window from below). Grouped by what the window
// owns: the storyboard controller, the timeline, the position bar, the
// project's settings, and the refreshes after the show was replaced.
//
// Every call comes from the user-interface thread.

#include <QString>

#include <cstdint>

class QFileDialog;
class QWidget;
class TBassPlayer;
class THistorySlideShowManager;
class TRenderThread;
class TSlide;
class TSlideShowSettings;
class TTrackList;
class TVolumeMapControl;

class THostWindowLink {
public:
    virtual ~THostWindowLink() = default;

    // ---- storyboard controller ----
    // Whether the show's only slide is the untouched empty one.
    virtual bool FirstSlideEmpty() const = 0;
    virtual void SetFirstSlideEmpty(bool Value) = 0;
    // Brings the timeline's frames in line with the scene's slides.
    virtual void UpdateAttachSlides(bool Full) = 0;
    // The storyboard frames' proportions from the show's aspect.
    virtual void UpdateRatio() = 0;

    // ---- timeline ----
    virtual int TimeLineFrameCount() const = 0;
    virtual bool TimeLineFrameSelected(int Index) const = 0;
    // Selects or deselects frame Index without firing its selection event.
    virtual void SetTimeLineFrameSelectedSilently(int Index, bool Value) = 0;
    virtual uint32_t TimeLineFrameIndex() const = 0;
    virtual void SetTimeLineFrameIndex(uint32_t Index) = 0;
    // Selected music and voice-record tracks, -1 for none.
    virtual int32_t TimeLineTrackIndex() const = 0;
    virtual int32_t TimeLineRecordIndex() const = 0;
    virtual void TimeLineSelectMusic(int32_t Index) = 0;
    virtual void TimeLineSelectRecord(int32_t Index) = 0;
    // Deselects everything but IgnoreIndex; -1 also clears the frame index.
    virtual void TimeLineDeselectAll(int32_t IgnoreIndex) = 0;
    virtual int32_t TimeLineScrollPosition() const = 0;
    virtual int32_t TimeLineScrollMax() const = 0;
    virtual void SetTimeLineScrollPosition(int32_t Position) = 0;
    virtual uint32_t StoryBoardRatioX() const = 0;
    virtual uint32_t StoryBoardRatioY() const = 0;
    virtual void SetStoryBoardRatioX(uint32_t Value) = 0;
    virtual void SetStoryBoardRatioY(uint32_t Value) = 0;
    // Moves the timeline's play position (milliseconds).
    virtual void SetTimeLineTimePosition(int64_t Milliseconds) = 0;
    virtual void InvalidateTimeLine() = 0;
    // The show's music and voice-record tracks; never nullptr.
    virtual TTrackList* TimeLineTracks() const = 0;
    virtual TTrackList* TimeLineRecords() const = 0;

    // ---- position bar ----
    virtual int64_t TrackBarMin() const = 0;
    virtual int64_t TrackBarMax() const = 0;
    // Clamped to Min..Max by the bar.
    virtual void SetTrackBarPosition(int64_t Position) = 0;

    // ---- project ----
    // The project's settings, owned by the project controller; never nullptr.
    virtual TSlideShowSettings* ProjectSettings() const = 0;
    // The aspect button's picture.
    virtual void UpdateProportions() = 0;

    // ---- refreshes ----
    // The preview redraws the slides at its next tick.
    virtual void SetUpdateSlides() = 0;
    // The browser: the marks of pictures in use, its buttons, and its empty
    // preview.
    virtual void UpdateBrowserAddedImage() = 0;
    virtual void UpdateBrowserButtons() = 0;
    virtual void ShowClearPreview() = 0;
    // Fits the player panel to the window.
    virtual void MainFormOnResize() = 0;
    // The audio page's lists and components.
    virtual void UpdateMusicListBoxs() = 0;
    virtual void UpdateMusicComponents(bool Flag) = 0;
    // The window's single-track player, shared by every window that plays
    // one file (the audio page, the catalogue, recording, cutting, the slide
    // editor); never nullptr.
    virtual TBassPlayer* BassPlayerSimple() const = 0;

    // ---- templates and the slide editor ----
    // What the templates controller needs to paste a template as a slide and
    // to run the slide editor on it.
    // A slide with the project's defaults: the show's empty placeholder when
    // the storyboard marks it so, else a new one appended (-1, or past the
    // end) or inserted. EditTemplateMode: a temporary slide of the editor.
    // DefaultAnimation saNum asks for a random transition. Null on failure.
    virtual TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int DefaultAnimation) = 0;
    // Removes slide Index and its frame (a show left empty gets a new empty slide).
    virtual bool DeleteSlide(int Index) = 0;
    virtual bool SeekToSlide(TSlide* Slide, bool FromStoryBoard, bool SeekToEffect, bool ChangeTimeLine) = 0;
    // Recomputes the frames' lengths and writes them back to the slides.
    virtual void UpdateTime() = 0;
    // A template pasted into the show: its transition kept or replaced by
    // one the catalogue knows, its timeline frame made and selected, the
    // project and the slide marked modified.
    virtual void AddFrameForPastedSlide(TSlide* Slide) = 0;
    // The project's default easing on every layer's key frames.
    virtual void ApplyDefaultAnimation(TSlide* Slide) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetIsModified(bool Value) = 0;
    // The whole-show undo history; null when the window keeps none.
    virtual THistorySlideShowManager* HistoryManager() const = 0;
    // The preview's hand-over to the slide editor: videos released, the
    // render thread of context 0 stopped, the current slide and tracks kept.
    virtual void PrepareEditor() = 0;
    // Restarts the render thread of context 0 after the editor closed.
    virtual void StartRender() = 0;
    // Pauses the render thread of context 0 before the scene changes.
    virtual void StopRender() = 0;
    virtual void RenderOneFrameAndWait() = 0;
    // Re-renders every slide's preview picture.
    virtual void UpdatePreviewSlides(bool ShowDialog) = 0;
    // Hides the file browser's picture preview.
    virtual void HideImagePreview() = 0;
    // The Template.tmpfs of the user transition selected in the transitions
    // browser; empty when none is selected.
    virtual QString SelectedTransitionFileName() const = 0;
    // Brings the templates page to the front with the category CategoryId
    // ("screens-user": the user's slide templates) selected.
    virtual void ShowTemplatesPage(const QString& CategoryId) = 0;

    // ---- the slide editor's own preview ----
    // What the slide editor needs of the main window while it runs on GPU
    // context 1.
    // Main rendering resumes after the editor's preview on GpuNum closed;
    // Restore puts back the slide and tracks PrepareEditor kept (the edit
    // was discarded). Draw false hands the scene back without drawing a
    // frame: the opener removes a slide of its own first and restarts the
    // preview itself.
    virtual void StartRenderAfterEditor(int GpuNum, bool Restore, bool Draw) = 0;
    // Keeps a copy of the current slide and of the tracks for the restore.
    virtual void SaveCurrentSlideForEditor() = 0;
    // Asks for a file and saves the frame Thread shows, named after Name
    // (empty: the project's) and Time.
    virtual void StartSaveFrame(TRenderThread* Thread, const QString& Time, const QString& Name) = 0;
    // Selects timeline frame Index alone and scrolls to it.
    virtual void SelectTimeLineFrame(int Index) {
        if (Index < 0 || Index >= TimeLineFrameCount()) return;
        TimeLineDeselectAll(-1);
        SetTimeLineFrameSelectedSilently(Index, true);
        SetTimeLineFrameIndex(uint32_t(Index));
        InvalidateTimeLine();
    }
    // The show's music from a time (milliseconds), paused, and its volume
    // envelopes rebuilt from the slides' sound settings.
    virtual void MusicPlay(int64_t Milliseconds) = 0;
    virtual void MusicPause() = 0;
    virtual void FillVolumeMapAll() = 0;
    // The window the editor is centred over; null when none.
    virtual QWidget* MainWindow() const = 0;

    // ---- the project settings dialog ----
    // The render thread of context 0 (the main preview); null before it exists.
    virtual TRenderThread* PreviewRenderThread() const = 0;
    // The window's open-picture dialog, shared by the windows that add
    // pictures; null when none.
    virtual QFileDialog* OpenPictureDialog() const = 0;
    // Context 0's texture references on the slide it drew last and the one
    // after it: given back before the slides' textures change, taken again
    // after (app/ProjectHost.h's shown-pair rule).
    virtual void ReleaseShownPair() = 0;
    virtual void TakeShownPair() = 0;

    // ---- the effects page ----
    // A slide was inserted into the scene at Index: its timeline frame goes
    // in at the same index, filled from the slide (the other frames keep
    // their selection). The fallback lines every frame up again.
    virtual void InsertFrameForSlide(int Index) {
        (void)Index;
        UpdateAttachSlides(false);
    }

    // ---- the slide editor's sounds ----
    // The music controller's music player, which measures a sound the slide
    // editor takes; null when none (the single-track player measures then).
    virtual TBassPlayer* MusicPlayer() const = 0;
    // The window's open-music dialog; null when none.
    virtual QFileDialog* OpenMusicDialog() const = 0;
    // The show's volume envelopes the slide editor's sound panel draws over
    // a source: 0 the music's, 1 the voice records', 2 and 3 those of the
    // slide-sound and transition-sound players; null when none.
    virtual TVolumeMapControl* ShowVolumeMap(int Which) const = 0;

    // ---- the show-template controllers ----
    // What generating a show from a template, saving one and rating one
    // need of the window.
    // A new project: the temporary files' manager emptied when asked, the
    // page for adding files brought forward when asked. False when the
    // window kept its project.
    virtual bool NewProject(bool WithClearTempManager, bool SelectPageAdd) = 0;
    // The window's caption and the project's name after the show changed.
    virtual void UpdateProjectName() = 0;
    virtual bool StartScreenVisible() const = 0;
    virtual void SetStartScreenVisible(bool Visible) = 0;
    // Presses the window's Save-video button.
    virtual void ClickSaveVideo() = 0;
    // Ends every pending drag of the window's browsers (files, transitions,
    // templates, effects).
    virtual void StopBrowsersDrag() = 0;
    // Holds and releases the timeline's painting (counted).
    virtual void LockTimeLinePaint() = 0;
    virtual void UnlockTimeLinePaint() = 0;
    // Repeats the timeline's last mouse-up (a drag a modal window cut short).
    virtual void RepeatTimeLineMouseUp() = 0;
    // The pages' buttons and the storyboard's selection after the show was
    // replaced: effects, transitions, the browser's bold captions.
    virtual void UpdatePagesAfterNewShow() = 0;
};
