/*
 * Keeps whole-show undo records as in-memory project documents plus the window's position,
 * selection and zoom, and puts them back. The manager asks makeRecord for a filled record and
 * appends it to the ladder; undo and redo hand a stored record to PasteToSlideShow, which feeds
 * its buffers to ReadSlideShowFromStream and then restores the window. Reading works on the live
 * show: slides are matched by id, compared with their stored text and read again just where they
 * differ, then deleted or reordered to match. A record must have its RecordType set before it is
 * filled, because that decides which buffers are written.
 */
#include "ActionsHistorySlideShow.h"

#include "ActionsHistorySlide.h"
#include "DocumentFormat.h"
#include "HostWindowLink.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "ProjectReader.h"
#include "ProjectWriter.h"
#include "SceneLock.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QScopeGuard>

#include <algorithm>
#include <mutex>

namespace {

// Holds the same two list elements as a full show document, so one reader serves both containers.
// It has no settings element, and the reader takes that as a reason to leave slides alone.
const QString kTracksSnapshotRoot = QStringLiteral("HistoryTracks");

// Closing comes first because QBuffer ignores setData while it is open. It is reopened for reading
// and writing, since the buffer is filled now and read back at a paste.
void ResetBuffer(QBuffer& buffer) {
    buffer.close();
    buffer.setData(QByteArray());
    buffer.open(QIODevice::ReadWrite);
}

// Writes one snapshot container into Buffer (made when missing). A writer
// that raises leaves the buffer empty, which pasting skips.
template <typename TWrite> bool WriteSnapshot(std::unique_ptr<QBuffer>& Buffer, TWrite Write) {
    if (!Buffer) Buffer = std::make_unique<QBuffer>();
    ResetBuffer(*Buffer);
    try {
        TProjectFile pf;
        pf.AttachStream(Buffer.get(), false);
        // A writer that returns false takes the same path as one that raises: the catch below
        // empties the buffer and the caller gets false.
        if (!Write(pf)) throw std::runtime_error("snapshot not written");
        pf.FlushXML();
        pf.CloseFile();
        return true;
    } catch (...) {
        // Part of a document may already be in the buffer; emptying it makes HasData false, so the
        // paste skips this container instead of reading half of it.
        ResetBuffer(*Buffer);
        return false;
    }
}

// A missing buffer means this container was not wanted for the record's type; an empty one means
// its writing failed. Both are skipped.
bool HasData(const std::unique_ptr<QBuffer>& buffer) {
    return buffer && buffer->size() > 0;
}

// Step 5 of a paste: the position bar's place for TimePosition seconds in a
// show of AllTime seconds. A show of no length has no proportion to keep: Min.
int64_t TrackBarPositionFor(const THostWindowLink& form, double TimePosition, double AllTime) {
    // With a range of 100 to 1100, 5 seconds into a 20 second show gives Trunc(1000 * 5 / 20) +
    // 100 = 350. The negated test also sends a NaN length to the minimum.
    const int64_t min = form.TrackBarMin(), max = form.TrackBarMax();
    if (!(AllTime > 0)) return min;
    return Trunc(double(max - min) * TimePosition / AllTime) + min;
}

// Step 6: the scroll position in proportion to a maximum that may have
// changed. A stored maximum of 0 gives no proportion: the position stays.
void RestoreScrollPosition(THostWindowLink& form, int32_t storedPos, int32_t storedMax) {
    const int32_t max = form.TimeLineScrollMax();
    // An unchanged maximum takes the stored position exactly, with no rounding. Otherwise it is
    // scaled: position 50 of 200 becomes 75 when the maximum is now 300.
    if (max == storedMax)
        form.SetTimeLineScrollPosition(storedPos);
    else if (storedMax != 0)
        form.SetTimeLineScrollPosition(RoundInt(double(storedPos) / double(storedMax) * double(max)));
}

// Called on both ways out of a paste, so the window is redrawn from the show's present state even
// when the paste stopped halfway.
void RefreshWindow(THostWindowLink& form) {
    form.SetUpdateSlides();
    form.UpdateBrowserAddedImage();
    form.InvalidateTimeLine();
    form.UpdateBrowserButtons();
    form.MainFormOnResize();
    form.UpdateProportions();
    form.UpdateRatio();
    form.UpdateMusicListBoxs();
    form.UpdateMusicComponents(false);
}

} // namespace

// ---- THistorySlideShowRecord -------------------------------------------------------------

THistorySlideShowRecord::THistorySlideShowRecord() = default;
THistorySlideShowRecord::~THistorySlideShowRecord() = default;

// A tracks-only record fills the first buffer, a standard one the second, and IsAllMode fills
// both. A failed write is not reported: the window state below is still taken and the record stays
// usable for what it does hold.
void THistorySlideShowRecord::FillFromSlideShow(TSlideContainer* SlideShow, THostWindowLink* Form,
                                                bool IsAllMode) {
    if (!SlideShow || !Form) return;
    TTrackList* tracks = Form->TimeLineTracks();
    TTrackList* records = Form->TimeLineRecords();
    if (RecordType == thssrtOnlyTracks || IsAllMode)
        WriteSnapshot(XMLDataTracks, [&](TProjectFile& pf) {
            TElementDocXML* root = pf.AddElementXML(kTracksSnapshotRoot);
            SaveTrackListToXML(&pf, pf.AddElementXML(kTracksElement, root), tracks, false, nullptr, nullptr);
            SaveTrackListToXML(&pf, pf.AddElementXML(kRecordsElement, root), records, false, nullptr,
                               nullptr);
            return true;
        });
    if (RecordType == thssrtStandard || IsAllMode)
        WriteSnapshot(XMLDataSlides, [&](TProjectFile& pf) {
            return SaveSlideShowToXML(0, &pf, tracks, records, Form->ProjectSettings(), false, false, nullptr,
                                      nullptr, true, false, false, false);
        });
    FirstSlideEmpty = Form->FirstSlideEmpty();
    // Kept in seconds; without a timer the record points at the start of the show.
    TimePosition = ContextTimers[0] ? ContextTimers[0]->Get() : 0.0;
    FrameIndex = Form->TimeLineFrameIndex();
    GetSelectedSlidesFlags(Form, SelectSlides);
    TrackSelIndex = Form->TimeLineTrackIndex();
    RecordsSelIndex = Form->TimeLineRecordIndex();
    TimeLineScrollPos = Form->TimeLineScrollPosition();
    TimeLineScrollMax = Form->TimeLineScrollMax();
    TimeLineRatioX = Form->StoryBoardRatioX();
    TimeLineRatioY = Form->StoryBoardRatioY();
}

// The order matters: lists and slides first, then the frame index and selection that refer to
// them, then the time, whose place on the position bar depends on the restored show's length.
void THistorySlideShowRecord::PasteToSlideShow(TSlideContainer* SlideShow, THostWindowLink* Form) {
    if (!SlideShow || !Form) return;
    THostWindowLink& form = *Form;
    try {
        TTrackList* tracks = form.TimeLineTracks();
        TTrackList* records = form.TimeLineRecords();
        // The null slide show makes the reader take no scene lock and touch no slides, so just the
        // two lists and the settings object are passed for restoring.
        if (HasData(XMLDataTracks))
            ReadSlideShowFromStream(XMLDataTracks.get(), nullptr, tracks, form.ProjectSettings(), records);
        if (HasData(XMLDataSlides)) {
            // The render thread holds references on the two slides it drew
            // last, by index; the read deletes, re-reads and reorders slides,
            // so they are given back first and taken on the slides then at
            // those places, under one scene lock.
            {
                // The reader locks the same scene lock again on this thread, so this nesting
                // relies on the lock being re-entrant.
                std::lock_guard<TSceneLock> hold(SlideShow->lock());
                form.ReleaseShownPair();
                ReadSlideShowFromStream(XMLDataSlides.get(), SlideShow, tracks, form.ProjectSettings(),
                                        records);
                SlideShow->updateSlideTime();
                SlideShow->UpdatePathList();
                form.TakeShownPair();
            }
            form.SetFirstSlideEmpty(FirstSlideEmpty);
            form.UpdateAttachSlides(true);
        }
        form.SetTimeLineFrameIndex(FrameIndex);
        const int frames = form.TimeLineFrameCount();
        if (frames > 0) {
            // Frames beyond the stored flags are deselected: with 3 flags and 5 frames, the last
            // two end up unselected.
            for (int i = 0; i < frames; ++i)
                form.SetTimeLineFrameSelectedSilently(i, size_t(i) < SelectSlides.size() &&
                                                             SelectSlides[size_t(i)]);
        } else {
            form.TimeLineDeselectAll(-1);
            form.ShowClearPreview();
        }
        if (ContextTimers[0]) ContextTimers[0]->SetTime(TimePosition);
        // The timeline takes milliseconds, so 2.5 seconds becomes 2500.
        form.SetTimeLineTimePosition(Round(TimePosition * 1000.0));
        form.SetTrackBarPosition(TrackBarPositionFor(form, TimePosition, SlideShow->mAllTime));
        RestoreScrollPosition(form, TimeLineScrollPos, TimeLineScrollMax);
        form.SetStoryBoardRatioX(TimeLineRatioX);
        form.SetStoryBoardRatioY(TimeLineRatioY);
        // An index of -1 means nothing was selected when the record was taken, so no selection
        // call is made.
        if (TrackSelIndex != -1) form.TimeLineSelectMusic(TrackSelIndex);
        if (RecordsSelIndex != -1) form.TimeLineSelectRecord(RecordsSelIndex);
    } catch (...) {
        // Errors inside the snapshot reader are mostly swallowed there; what arrives here may have
        // left slides already changed, so the window is refreshed before the exception goes on to
        // the caller.
        RefreshWindow(form);
        throw;
    }
    RefreshWindow(form);
}

// ---- THistorySlideShowManager ---------------------------------------------------------------

THistorySlideShowManager::THistorySlideShowManager() {
    Clear();
}

THistorySlideShowManager::~THistorySlideShowManager() = default;

void THistorySlideShowManager::Clear() {
    ClearLadder();
    changed();
}

std::unique_ptr<THistorySlideShowRecord>
THistorySlideShowManager::makeRecord(THistorySlideShowRecordType RecordType) {
    // When the kind changes, the new record fills both buffers: a tracks-only record after a
    // standard one also stores the slides. The comparison uses the list's last record as it stands
    // before the redo tail is dropped.
    const bool isAllMode = Count() > 0 && RecordType != List().back()->RecordType;
    DropRedoTail();
    auto record = std::make_unique<THistorySlideShowRecord>();
    record->RecordType = RecordType;
    record->FillFromSlideShow(FSlideShow, FOwnerForm, isAllMode);
    return record;
}

// The lock is tested before makeRecord, so a locked history neither loses its redo tail nor spends
// time writing a snapshot.
void THistorySlideShowManager::AddRecord(THistorySlideShowRecordType RecordType) {
    if (IsLocked()) return;
    Append(makeRecord(RecordType), kMaxRecords);
    changed();
}

// The redo tail is dropped again because steps may have been taken between making the record and
// adding it. On an early return the record is freed with the parameter.
void THistorySlideShowManager::AddRecord(std::unique_ptr<THistorySlideShowRecord> Record) {
    if (IsLocked() || !Record) return;
    DropRedoTail();
    Append(std::move(Record), kMaxRecords);
    changed();
}

// The caller owns the result. Nothing is appended and no change is announced until it comes back
// through AddRecord.
std::unique_ptr<THistorySlideShowRecord>
THistorySlideShowManager::CreateRecord(THistorySlideShowRecordType RecordType) {
    if (IsLocked()) return nullptr;
    return makeRecord(RecordType);
}

void THistorySlideShowManager::Undo() {
    // The guard announces the change on every exit, including when the paste raises, so listeners
    // see the position the ladder ended at.
    const auto notify = qScopeGuard([this] { changed(); });
    // The first callback stores the present state as a standard record, the second pastes a stored
    // one. Redo below passes just a paste, as it has no new state to record.
    StepBack([this] { AddRecord(thssrtStandard); },
             [this](THistorySlideShowRecord& r) { r.PasteToSlideShow(FSlideShow, FOwnerForm); });
}

void THistorySlideShowManager::Redo() {
    const auto notify = qScopeGuard([this] { changed(); });
    StepForward([this](THistorySlideShowRecord& r) { r.PasteToSlideShow(FSlideShow, FOwnerForm); });
}

// ---- comparing and finding ---------------------------------------------------------------------

bool XmlElementsEqual(const TElementDocXML* A, const TElementDocXML* B) {
    // An element whose single child is BeginPos counts as equal to whatever it is compared with,
    // even a null; its name, text and stored position are not looked at.
    const auto holdsPayload = [](const TElementDocXML* e) {
        return e && e->Elements().size() == 1 && e->Elements().front()->Name() == QLatin1String("BeginPos");
    };
    if (holdsPayload(A) || holdsPayload(B)) return true;
    if (!A || !B) return !A && !B;
    if (A->Name() != B->Name() || A->Text() != B->Text()) return false;
    const TBlockDocXML& a = A->Elements();
    const TBlockDocXML& b = B->Elements();
    if (a.size() != b.size()) return false;
    // Children are compared by position, so the same children in another order make the elements
    // unequal.
    for (size_t i = 0; i < a.size(); ++i)
        if (!XmlElementsEqual(a[i], b[i])) return false;
    return true;
}

// Writes the slide as it is now into a temporary document and compares that with the stored
// element. The options must stay the same as those FillFromSlideShow passes for slides; if they
// drift apart, untouched slides look changed and are read again at each paste.
bool IsSlideUnchanged(TSlide* Slide, TElementDocXML* Element) {
    if (!Slide || !Element) return false;
    try {
        TProjectFile pf;
        TElementDocXML* root = pf.AddElementXML(Element->Name());
        SaveSlideToXML(0, Slide, &pf, root, false, false, nullptr, nullptr, true, false, false, false);
        return XmlElementsEqual(root, Element);
    } catch (...) {
        // Answering "changed" on failure costs an extra read, while "unchanged" could keep a slide
        // that differs from the snapshot.
        return false;
    }
}

TSlide* FindSlideById(int32_t Id, TSlideContainer* SlideShow) {
    if (!SlideShow) return nullptr;
    for (TSlide* slide : *SlideShow)
        if (slide->ID == Id) return slide;
    return nullptr;
}

// Old flags are cleared even when there is no timeline, so the caller never keeps a stale
// selection.
void GetSelectedSlidesFlags(const THostWindowLink* TimeLine, std::vector<bool>& Flags) {
    Flags.clear();
    if (!TimeLine) return;
    const int count = TimeLine->TimeLineFrameCount();
    Flags.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        Flags.push_back(TimeLine->TimeLineFrameSelected(i));
}

// ---- reading a snapshot ---------------------------------------------------------------------

void ReadSlideShowFromStream(QIODevice* Stream, TSlideContainer* SlideShow, TTrackList* TrackList,
                             TSlideShowSettings* Settings, TTrackList* RecordsList) {
    if (!Stream || Stream->size() == 0) return;
    // Declared out here so that, once taken, it is held until the function returns, including the
    // layer start times at the end.
    std::unique_lock<TSceneLock> lock;
    if (SlideShow) lock = std::unique_lock<TSceneLock>(SlideShow->lock());
    TProjectFile pf;
    try {
        pf.AttachStream(Stream, true);
        TElementDocXML* root = pf.GetRoot();
        // Caught by this function's own handler, so a buffer without a document restores nothing
        // and raises nothing to the caller.
        if (!root) throw std::runtime_error("no document");
        TElementDocXML* settings = pf.GetElementXML(kSettingsElement, root);
        qint64 slideCount = 0;
        bool aspectChanged = false;
        if (settings) {
            const QString lastPath = pf.ReadString(settings, QStringLiteral("LastPath"), QString());
            LoadSlideShowSettingsFromXML(&pf, settings, Settings, lastPath, false);
            slideCount = pf.ReadInteger(settings, QStringLiteral("SlideCount"), 0);
            if (SlideShow) {
                const int32_t aspect =
                    int32_t(pf.ReadInteger(settings, QStringLiteral("Aspect"), SlideShow->GetAspectType()));
                // The current aspect is the default for a missing value, so a snapshot without one
                // changes nothing. A real change is remembered because slides whose text still
                // matches must then be read again too.
                if (aspect != SlideShow->GetAspectType()) {
                    SlideShow->SetAspect(aspect);
                    aspectChanged = true;
                }
                SlideShow->ActiveTemplateShow =
                    pf.ReadString(settings, QStringLiteral("ActiveTS"), SlideShow->ActiveTemplateShow);
                SlideShow->ActiveTemplateShowId =
                    pf.ReadString(settings, QStringLiteral("ActiveTSId"), SlideShow->ActiveTemplateShowId);
                SlideShow->ActiveTemplateShowUserName = pf.ReadString(settings, QStringLiteral("ActiveTSNm"),
                                                                      SlideShow->ActiveTemplateShowUserName);
            }
        }
        // A snapshot without settings is damaged: its slides are left alone
        // rather than read as "no slides", which would delete the show.
        if (SlideShow && settings) {
            // The slides the snapshot names, in its order. It decides which slides are deleted and
            // gives the final order of the show.
            std::vector<TSlide*> kept;
            for (const TIndexedItem& item : PresentItems(root, QStringLiteral("Slide"), slideCount)) {
                TElementDocXML* e = item.Element;
                const int32_t id = int32_t(pf.ReadInteger(e, QStringLiteral("Id"), -1));
                // An element without an id cannot be matched to a slide and is skipped.
                if (id == -1) continue;
                TSlide* slide = FindSlideById(id, SlideShow);
                // One slide per id: a snapshot naming an id twice keeps the first.
                if (slide && std::find(kept.begin(), kept.end(), slide) != kept.end()) continue;
                if (!slide) {
                    slide = new TSlide();
                    // The show holds the new slide before it is read, so an exception while
                    // reading does not leak it. Such an exception also skips the deleting,
                    // reordering and track lists below.
                    SlideShow->Add(slide, true);
                    ReadSlideFromHistoryXML(&pf, e, slide, true);
                } else if (aspectChanged || !IsSlideUnchanged(slide, e)) {
                    ReadSlideFromHistoryXML(&pf, e, slide, true);
                }
                kept.push_back(slide);
            }
            // Going backwards keeps the indexes still to be visited valid after a deletion.
            for (int i = SlideShow->Count() - 1; i >= 0; --i)
                if (std::find(kept.begin(), kept.end(), SlideShow->GetItems(i)) == kept.end())
                    SlideShow->DeleteSlide(i);
            // DeleteSlide never leaves the list empty: a slide it made in the
            // last one's place is not held, so it is freed here.
            std::vector<TSlide*> all(SlideShow->begin(), SlideShow->end());
            // Empties the list without deleting slides, so they can be added back in stored order.
            // A show of 1, 2, 3 with a snapshot of 3, 1 has lost 2 by now and is listed again as
            // 3, 1.
            SlideShow->ClearWithoutFree();
            for (TSlide* slide : kept)
                SlideShow->Add(slide, false);
            for (TSlide* slide : all)
                if (std::find(kept.begin(), kept.end(), slide) == kept.end()) delete slide;
            // A snapshot with settings but no usable slides still leaves one fresh slide, so the
            // show is never empty.
            if (SlideShow->Count() == 0) SlideShow->Add(new TSlide(), true);
        }
        // Outside the slide branch, so the lists are restored from a tracks-only container as
        // well. A missing element or list is passed on as null, which does nothing.
        RestoreTrackListFromXML(&pf, pf.GetElementXML(kTracksElement, root), TrackList);
        RestoreTrackListFromXML(&pf, pf.GetElementXML(kRecordsElement, root), RecordsList);
        if (SlideShow) {
            ApplyTransitionBackground(SlideShow, Settings);
            SlideShow->updateSlideTime();
        }
    } catch (...) {
        // A damaged snapshot restores what it could.
    }
    pf.CloseFile();
    // Runs after a failed read too, since some slides may already have changed, and still under
    // the scene lock. An error here is dropped, leaving the restored slides in place.
    try {
        if (SlideShow) UpdateLayerStartTimes(SlideShow);
    } catch (...) {
    }
}
