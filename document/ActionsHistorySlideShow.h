#pragma once
// The main window's undo and redo of the whole show: snapshots of the slides,
// the project's settings, the music and voice tracks and the timeline's view
// state, each a complete project document kept in memory. Operations that
// touch only the audio tracks record lighter snapshots of the two track
// lists. Pasting re-reads only the slides whose stored text differs from the
// present slide. The history holds at most ten records.
//
// The main window is reached through THostWindowLink. Everything runs on the
// user-interface thread; reading a snapshot holds the scene lock for the
// whole read, so the render threads never draw a half-restored show.

#include "HistoryLadder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QIODevice;
class TElementDocXML;
class THostWindowLink;
class TSlide;
class TSlideContainer;
class TSlideShowSettings;
class TTrackList;

enum THistorySlideShowRecordType {
    thssrtStandard,   // the whole show
    thssrtOnlyTracks, // the music and voice track lists only
};

class THistorySlideShowRecord {
public:
    THistorySlideShowRecord();
    ~THistorySlideShowRecord();

    THistorySlideShowRecordType RecordType = thssrtStandard;
    // Each a whole project-file container (document and trailer); nullptr
    // when not taken, empty when its writer failed (then never read).
    std::unique_ptr<QBuffer> XMLDataSlides; // the project document
    std::unique_ptr<QBuffer> XMLDataTracks; // "Tracks" and "Records" only
    bool FirstSlideEmpty = false;
    uint32_t FrameIndex = 0;
    double TimePosition = 0; // seconds, GPU context 0's clock
    std::vector<bool> SelectSlides;
    int32_t TrackSelIndex = -1;
    int32_t RecordsSelIndex = -1;
    int32_t TimeLineScrollPos = 0;
    int32_t TimeLineScrollMax = 0;
    uint32_t TimeLineRatioX = 0;
    uint32_t TimeLineRatioY = 0;

    // Takes the snapshots the record type asks for (both with IsAllMode) and
    // the window's view state; nothing unless both are given. Never raises
    // for a failing writer: its stream is left empty.
    void FillFromSlideShow(TSlideContainer* SlideShow, THostWindowLink* Form, bool IsAllMode);
    // Restores the record; nothing unless both are given. The window is
    // refreshed even when a step raises (the exception is then passed on).
    void PasteToSlideShow(TSlideContainer* SlideShow, THostWindowLink* Form);
};

class THistorySlideShowManager : public THistoryLadder<THistorySlideShowRecord> {
public:
    static constexpr int kMaxRecords = 10;

    THistorySlideShowManager();
    ~THistorySlideShowManager();

    TSlideContainer* SlideShow() const { return FSlideShow; }
    void SetSlideShow(TSlideContainer* Value) { FSlideShow = Value; }
    THostWindowLink* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(THostWindowLink* Value) { FOwnerForm = Value; }

    // Frees every record and unlocks; the container and window stay bound.
    void Clear();
    // Records the present state before a change; nothing while locked. A
    // record of another type than the last one holds both snapshots, so a run
    // of track-only records always starts from one that also holds the slides.
    void AddRecord(THistorySlideShowRecordType RecordType = thssrtStandard);
    // A record made earlier by CreateRecord (nullptr: nothing); freed, not
    // added, while locked.
    void AddRecord(std::unique_ptr<THistorySlideShowRecord> Record);
    // A filled record that is not added (nullptr while locked); records after
    // the shown one are dropped already here. The main window snapshots before
    // it opens the slide editor and adds the record when the editor closes with OK.
    std::unique_ptr<THistorySlideShowRecord> CreateRecord(THistorySlideShowRecordType RecordType);
    void Undo();
    void Redo();

    // Called after records were added or cleared and after an undo or redo
    // (also one that failed), so the window's undo and redo commands follow
    // at once instead of being polled.
    std::function<void()> OnChange;

private:
    void changed() const {
        if (OnChange) OnChange();
    }
    std::unique_ptr<THistorySlideShowRecord> makeRecord(THistorySlideShowRecordType RecordType);

    TSlideContainer* FSlideShow = nullptr;
    THostWindowLink* FOwnerForm = nullptr;
};

// Reads a snapshot container: the settings, and with a container the slides
// (re-reading only those that differ, adding the missing ones with their
// stored ids, deleting the ones it lacks, in the stored order), then both
// track lists. Never raises: a damaged stream restores what it can. Nothing
// for a missing or empty stream. With a container its lock is held throughout.
void ReadSlideShowFromStream(QIODevice* Stream, TSlideContainer* SlideShow, TTrackList* TrackList,
                             TSlideShowSettings* Settings, TTrackList* RecordsList);
// Whether the slide written now (GPU 0, with its preview) equals the stored
// element; false when writing raises.
bool IsSlideUnchanged(TSlide* Slide, TElementDocXML* Element);
// Equal names, texts and children in order, recursively. An element whose only
// child is "BeginPos" holds an embedded payload (a preview picture) and counts
// as equal to anything; nullptr equals only nullptr.
bool XmlElementsEqual(const TElementDocXML* A, const TElementDocXML* B);
TSlide* FindSlideById(int32_t Id, TSlideContainer* SlideShow);
// One flag per timeline frame: whether it is selected.
void GetSelectedSlidesFlags(const THostWindowLink* TimeLine, std::vector<bool>& Flags);
