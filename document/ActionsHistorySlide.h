#pragma once
// The slide editor's undo and redo: snapshots of the edited slide (its
// layers and key frames) with the show's music and voice tracks, as the text
// of a small document, taken before every change. Pasting one back reuses
// every layer whose id and class are unchanged, rebuilds textures and
// geometry only where the snapshot differs, makes the layers it lacks and
// deletes the rest; then the editor's mode, selection, position and page come
// back to what they were. The history has no upper limit while the editor is
// open.
//
// The editor window is reached through TSlideEditorLink. Everything runs on
// the user-interface thread; pasting holds the scene lock while it changes
// the slide, so the preview never draws a half-restored slide.

#include "HistoryLadder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TElementDocXML;
class TLayer;
class TMusicTrack;
class TProjectFile;
class TSlide;
class TSlideEditorLink;
class TTrackList;

enum TEditorMode { emLayers, emCamera };

// One snapshot. Its document: root "HistoryRoot" holding "Slide" (the slide
// as the project writer writes it, without preview or template options),
// then "Tracks" and "Records" (the two track lists).
class THistoryRecord {
public:
    QString XMLData;
    int32_t TimePos = 0;               // the editor's position bar
    TEditorMode EditorMode = emLayers; // emCamera when the slide was in camera mode
    uint32_t PageControlIndex = 0;     // the editor's active page
    int32_t SelectionID = -1;          // index of the selected layer, -1 none

    // Takes the snapshot; nothing unless the slide and the window are given
    // and the window has both track lists. Raises what the writer raises.
    void FillFromSlide(uint32_t GpuNum, TSlide* Slide, TSlideEditorLink* Form);
    // Restores it; nothing unless the slide and the window are given. An
    // exception while reading the slide leaves the lock released and the
    // slide sorted, skips the editor's refresh and is passed on.
    void PasteToSlide(TSlide* Slide, TSlideEditorLink* Form);
};

class THistoryManager : public THistoryLadder<THistoryRecord> {
public:
    // The slide editor makes its history with GPU number 1 (its preview's
    // context), then binds the slide and itself whenever it starts on a slide.
    explicit THistoryManager(uint32_t GpuNum);
    ~THistoryManager();

    // The slide is looked up at every snapshot and paste, never kept: the
    // editor binds a lookup of the slide it shows, because the show may be
    // replaced while the editor is open (a pointer taken at its start would
    // then name a freed slide).
    using TSlideLookup = std::function<TSlide*()>;
    TSlide* Slide() const { return FSlideLookup ? FSlideLookup() : nullptr; }
    void SetSlideLookup(TSlideLookup Lookup) { FSlideLookup = std::move(Lookup); }
    // A slide that outlives the history (tests, one-slide tools).
    void SetSlide(TSlide* Value) {
        SetSlideLookup(Value ? TSlideLookup([Value] { return Value; }) : TSlideLookup());
    }
    TSlideEditorLink* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(TSlideEditorLink* Value) { FOwnerForm = Value; }
    uint32_t GpuNum() const { return FGpuNum; }

    // Frees every record, unlocks, and unbinds the slide and the window.
    void Clear();
    // Records the present state before a change; nothing while locked.
    // Records after the shown one (after an undo) are dropped first.
    void AddRecord();
    // The same with a record made earlier by CreateRecord (nullptr: nothing).
    // While locked the record is freed, not added.
    void AddRecord(std::unique_ptr<THistoryRecord> Record);
    // A filled record that is not added (nullptr while locked): a modal
    // editor snapshots before it opens and adds the record only when the
    // user confirms.
    std::unique_ptr<THistoryRecord> CreateRecord();
    void Undo();
    void Redo();

private:
    uint32_t FGpuNum;
    TSlideLookup FSlideLookup;
    TSlideEditorLink* FOwnerForm = nullptr;
};

// A slide element read into a slide that already exists: layers whose "Id"
// and "Class" match are kept and only their changed sources are loaded
// again, the others are made or deleted; ids survive. No stored path is
// resolved against a folder. The transition block is read only with
// IncludeTransition (the whole-show undo; the slide editor keeps the slide's
// transition). Runs under the scene lock; the slide is sorted even when
// reading raises. Nothing when the slide or the element is missing.
void ReadSlideFromHistoryXML(TProjectFile* ProjectFile, TElementDocXML* Element, TSlide* Slide,
                             bool IncludeTransition);
// A "Tracks" or "Records" element read into an existing list: tracks are
// matched by "ID" and kept, new ones appended with a new id, tracks the
// element lacks deleted, and the list put in the stored order. File names are
// taken as stored, missing files included. Nothing when an argument is missing.
void RestoreTrackListFromXML(TProjectFile* ProjectFile, TElementDocXML* Element, TTrackList* TrackList);
// The first layer of the slide with that ID whose stored class name is exactly
// ClassName; nullptr when none.
TLayer* FindLayerByIdAndClass(int32_t Id, const QString& ClassName, TSlide* Slide);
// The first track with that ID; nullptr when none.
TMusicTrack* FindTrackById(int32_t Id, TTrackList* TrackList);
