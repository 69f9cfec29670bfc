#pragma once
// What the slide editor's undo history and the content editors need of the
// slide editor window: the window lies above them, so it implements this
// interface, binds itself to its history (THistoryManager::SetOwnerForm), and
// is registered as the open editor while it runs (OpenSlideEditor). A snapshot reads the
// window's page, position bar and the timeline's two track lists; pasting one
// puts them back, switches camera mode and refreshes the window's panels.
//
// Every call comes from the user-interface thread; the refresh calls come
// while the scene lock is held (it is re-entrant).

#include <cstdint>

class TTrackList;

class TSlideEditorLink {
public:
    virtual ~TSlideEditorLink() = default;

    // The camera button: toggles the edited slide's UseCamera; entering
    // camera mode makes the camera layer (with the project's default easing)
    // when the slide has none and selects it. FromUndo: the history is
    // pasting a snapshot, so no undo step is recorded.
    virtual void ButtonCameraModeClick(bool FromUndo) = 0;

    // The active page of the window's page control.
    virtual uint32_t PageIndex() const = 0;
    virtual void SetPageIndex(uint32_t Index) = 0;
    // The position of the window's position bar (its own units).
    virtual int32_t TrackBarPosition() const = 0;
    virtual void SetTrackBarPosition(int32_t Position) = 0;
    // The position bar's seek while moving (msProgress): sets the editor's
    // clock and renders one frame when paused.
    virtual void TrackBarChangePosMoving(int32_t Position) = 0;

    // The edited slide's values into the panels.
    virtual void BackgroundToComponents() = 0;
    virtual void AudioToComponents() = 0;
    virtual void KeyFrameToComponents() = 0;
    virtual void UpdateKeyFrameBrowser() = 0;
    // The snow frame's UpdateActiveGroup and SnowToComponents, and the
    // particles window's LoadPresetsList and ParticlesToComponents; each only
    // when that frame or window exists. The slide editor answers them; the
    // defaults, for other implementers, log that nothing answers (once).
    virtual void SnowToComponents();
    virtual void ParticlesToComponents();
    // The text-style commands the text pages share: the selected flat or 3-D
    // text restyled from the style gallery, an animated text from the
    // animated-text wizard's style page (one undo step each); and the
    // selected text's look saved as a user style. The slide editor answers
    // them; the defaults log that nothing answers (once).
    virtual void ButtonTextStylesClick();
    virtual void ButtonTextStylesSaveClick();

    // Makes the next synchronisation tick rebuild the selected layer's panels.
    virtual void RequestLayerPanelsRebuild() = 0;
    // One synchronisation tick now.
    virtual void TimerOpenGLTimer() = 0;

    // The main window timeline's music and voice-record track lists, which
    // snapshots hold beside the slide; nullptr when there is no timeline.
    virtual TTrackList* TimeLineTracks() const = 0;
    virtual TTrackList* TimeLineRecords() const = 0;
};

// The slide editor that is open, for the content editors (which lie below
// it); null while none is. The editor's launcher registers each editor it
// opens for as long as it runs.
TSlideEditorLink* OpenSlideEditor();

// The same slide editor as the content editors name it: the editor window
// registers itself (SetCurrentSlideEditor(this)) when it shows and clears it
// when it hides or goes, so a content editor opened from it finds it here.
// One registration with OpenSlideEditor: both read and write the same editor.
inline TSlideEditorLink* CurrentSlideEditor() {
    return OpenSlideEditor();
}
void SetCurrentSlideEditor(TSlideEditorLink* Editor);

// Registers Editor as the open slide editor for the scope's life; the one
// registered before comes back at its end.
class TOpenSlideEditorScope {
public:
    explicit TOpenSlideEditorScope(TSlideEditorLink* Editor);
    ~TOpenSlideEditorScope();
    TOpenSlideEditorScope(const TOpenSlideEditorScope&) = delete;
    TOpenSlideEditorScope& operator=(const TOpenSlideEditorScope&) = delete;

private:
    TSlideEditorLink* FPrevious;
};
