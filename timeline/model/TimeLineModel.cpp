/*
 * Holds the show's frames and music tracks in lists that own their items, and keeps selection in
 * step between an item and its list. An item reports to its parent list, which stores the last
 * selected index and calls its change handler. Selecting a track clears the others in its list,
 * while selecting a frame leaves other frames as they are. Lookups answer -1 or null for what is
 * not there, so deleting by pointer can pass the result straight to deleting by index.
 */
#include "TimeLineModel.h"

#include "ObjectList.h"

#include <QFileInfo>

#include <algorithm>

namespace {

EListError listIndexError(int index) {
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Compares addresses, not contents, so a copy of an item is not found.
template <typename T> int indexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return int(i);
    return -1;
}

// The target index counts after the removal: moving 0 to 2 in A B C D gives B C A D. Only the
// emptied pointer is erased, so the item itself survives and raw pointers to it stay valid.
template <typename T> void moveItem(std::vector<std::unique_ptr<T>>& list, int from, int to) {
    std::unique_ptr<T> item = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
}

} // namespace

// ---- TFrame ----

void TFrame::SetSelect(bool value) {
    // The old state is kept because the handler runs last, when the flags and the list's index are
    // already new, and only on a change from unselected to selected.
    const bool old = mSelect;
    mSelect = value;
    mSelectEffect = false;
    if (value && mParent) mParent->SetLastSelectIndex(mParent->IndexOf(this));
    if (OnSelect && mSelect && value != old) OnSelect(this);
}

// Selects the frame together with its effect. The comparison uses the effect flag, so a frame that
// was already selected without its effect still fires OnSelect. Unlike SetSelect, this records the
// frame's index on deselection too.
void TFrame::SetSelectEffect(bool value) {
    const bool old = mSelectEffect;
    mSelect = value;
    mSelectEffect = value;
    if (mParent) mParent->SetLastSelectIndex(mParent->IndexOf(this));
    if (OnSelect && mSelect && value != old) OnSelect(this);
}

// ---- TFrameList ----

int TFrameList::AddEmptyFrame() {
    return AddFrame(std::make_unique<TFrame>(this));
}

int TFrameList::InsertEmptyFrame(int index) {
    return InsertFrame(index, std::make_unique<TFrame>(this));
}

int TFrameList::AddFrame(std::unique_ptr<TFrame> frame) {
    if (!frame) return -1;
    mList.push_back(std::move(frame));
    return Count() - 1;
}

// A null frame gives -1 before the index is looked at; a negative index throws, and one at or past
// the end appends.
int TFrameList::InsertFrame(int index, std::unique_ptr<TFrame> frame) {
    if (!frame) return -1;
    if (index < 0) throw listIndexError(index);
    if (index >= Count()) return AddFrame(std::move(frame));
    mList.insert(mList.begin() + index, std::move(frame));
    return index;
}

bool TFrameList::DelFrame(int index) {
    if (index < 0 || index >= Count()) return false;
    mList.erase(mList.begin() + index);
    return true;
}

bool TFrameList::DelFrame(const TFrame* frame) {
    return DelFrame(IndexOf(frame));
}

// A target out of range is clamped to the nearest end, whereas a bad source index gives false.
bool TFrameList::MoveFrame(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= Count() || oldIndex == newIndex) return false;
    moveItem(mList, oldIndex, std::clamp(newIndex, 0, Count() - 1));
    return true;
}

int TFrameList::IndexOf(const TFrame* frame) const {
    return indexIn(mList, frame);
}

TFrame* TFrameList::GetFrame(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return mList[size_t(index)].get();
}

void TFrameList::SetLastSelectIndex(int value) {
    mLastSelectIndex = value;
    if (OnChangeSelectIndex) OnChangeSelectIndex(this);
}

// ---- TMusicTrack ----

TMusicTrack::TMusicTrack(TTrackList* parent) : mParent(parent) {
    Clear();
}

// Also run by the constructor, so these are the defaults of a new track. The flag is reset
// directly, without telling the parent list; the ID and the parent stay.
void TMusicTrack::Clear() {
    FileName.clear();
    Title.clear();
    Duration = CutBegin = CutEnd = SilenceDuration = MaxDurationForWaveData = 0;
    FaderIn = FaderOut = 0;
    Mute = false;
    VolumeTrack = 100;
    BeginTimeOffset = 0;
    PaintX = PaintW = 0;
    mSelect = false;
    IsFullShow = false;
    WavePartsInfo.clear();
    WavePaintData.Clear();
    VolumeMapControl.Clear();
}

// The parent is not copied: the track stays tied to its own list, or to none, as with the waveform
// worker's copy, whose selection then touches no list.
void TMusicTrack::Assign(const TMusicTrack* track) {
    if (!track) {
        Clear();
        return;
    }
    mID = track->mID;
    FileName = track->FileName;
    Title = track->Title;
    Duration = track->Duration;
    CutBegin = track->CutBegin;
    CutEnd = track->CutEnd;
    SilenceDuration = track->SilenceDuration;
    MaxDurationForWaveData = track->MaxDurationForWaveData;
    FaderIn = track->FaderIn;
    FaderOut = track->FaderOut;
    Mute = track->Mute;
    VolumeTrack = track->VolumeTrack;
    BeginTimeOffset = track->BeginTimeOffset;
    PaintX = track->PaintX;
    PaintW = track->PaintW;
    SetSelect(track->mSelect);
    IsFullShow = track->IsFullShow;
    WavePaintData.Assign(&track->WavePaintData);
    VolumeMapControl.Assign(&track->VolumeMapControl);
}

// Compares only what decides which sound plays and when; volume, fades and selection are ignored.
bool TMusicTrack::EqualsTrack(const TMusicTrack* track) const {
    if (!track) return false;
    return FileName == track->FileName && CutBegin == track->CutBegin && CutEnd == track->CutEnd &&
           SilenceDuration == track->SilenceDuration;
}

bool TMusicTrack::IsEmpty() const {
    return FileName.isEmpty() || !QFileInfo::exists(FileName) || GetCutDuration() < 4;
}

// Both fades keep their length if they fit in the cut; otherwise each gets half. Fades of 2000 and
// 2000 in a cut of 3000 give 1500. The sum is taken in 64 bits so that it cannot overflow.
int TMusicTrack::GetActualFaderIn() const {
    const int64_t cut = GetCutDuration();
    return cut >= int64_t(FaderIn) + FaderOut ? FaderIn : int(cut / 2);
}

int TMusicTrack::GetActualFaderOut() const {
    const int64_t cut = GetCutDuration();
    return cut >= int64_t(FaderIn) + FaderOut ? FaderOut : int(cut / 2);
}

void TMusicTrack::SetSelect(bool value) {
    // Runs before mSelect is set, so the loop's call on this very track changes nothing. The
    // nested calls pass false and so do not loop again. The list's index is -1 meanwhile, and
    // stays so after a deselection.
    if (value != mSelect && mParent) {
        mParent->SetLastSelectIndex(-1);
        if (value)
            for (int i = 0; i < mParent->Count(); ++i)
                mParent->GetTrack(i)->SetSelect(false);
    }
    mSelect = value;
    if (mSelect && mParent) mParent->SetLastSelectIndex(mParent->IndexOf(this));
}

// ---- TTrackList ----

int TTrackList::AddTrack(std::unique_ptr<TMusicTrack> track, bool generateID) {
    if (!track) return -1;
    // The counter only grows, and Clear does not reset it, so numbers are not reused within the
    // list.
    if (generateID) track->SetID(++mTrackIdCounter);
    mList.push_back(std::move(track));
    invalidate();
    return Count() - 1;
}

bool TTrackList::InsertTrack(int index, std::unique_ptr<TMusicTrack> track, bool generateID) {
    if (!track) return false;
    // A negative index inserts at the front here, where the frame list throws.
    if (index < 0) index = 0;
    if (index >= Count()) return AddTrack(std::move(track), generateID) >= 0;
    if (generateID) track->SetID(++mTrackIdCounter);
    mList.insert(mList.begin() + index, std::move(track));
    invalidate();
    return true;
}

bool TTrackList::MoveTrack(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= Count()) return false;
    // A bad target throws, while a bad source only returns false.
    if (newIndex < 0 || newIndex >= Count()) throw listIndexError(newIndex);
    moveItem(mList, oldIndex, newIndex);
    if (mList[size_t(newIndex)]->Select()) SetLastSelectIndex(newIndex);
    return true;
}

bool TTrackList::DelTrack(int index) {
    if (index < 0 || index >= Count()) return false;
    mList.erase(mList.begin() + index);
    SetLastSelectIndex(-1);
    invalidate();
    // The track that moved into the gap gets the selection, or the new last one: deleting index 2
    // of three selects 1.
    if (!mList.empty()) GetTrack(std::min(index, Count() - 1))->SetSelect(true);
    return true;
}

bool TTrackList::DelTrack(const TMusicTrack* track) {
    return DelTrack(IndexOf(track));
}

// Destroys the tracks, so raw pointers to them become invalid. The list's volume and fade settings
// are reset only with clearParams.
void TTrackList::Clear(bool clearParams, bool clearParamsForRecords) {
    mList.clear();
    SetLastSelectIndex(-1);
    invalidate();
    if (clearParams) {
        Volume = 100;
        FadersEnabled = true;
        FadersStart = FadersEnd = clearParamsForRecords ? 1000 : 3000;
    }
}

// Ownership passes to the caller and the tracks stay alive, with their parent pointers unchanged.
std::vector<std::unique_ptr<TMusicTrack>> TTrackList::ClearWithoutFree() {
    std::vector<std::unique_ptr<TMusicTrack>> taken;
    taken.swap(mList);
    return taken;
}

// A null source leaves an empty list with default settings. Without generateID the copies keep the
// IDs of their sources.
void TTrackList::Assign(const TTrackList* trackList, bool generateID) {
    Clear(true, false);
    if (!trackList) return;
    Volume = trackList->Volume;
    FadersEnabled = trackList->FadersEnabled;
    FadersStart = trackList->FadersStart;
    FadersEnd = trackList->FadersEnd;
    for (const auto& source : trackList->mList) {
        auto track = std::make_unique<TMusicTrack>(this);
        track->Assign(source.get());
        AddTrack(std::move(track), generateID);
    }
}

// Cuts of 5000 and 3000 ms with silences of 0 and 1000 give 9000 with silence and 8000 without.
int64_t TTrackList::GetAllTimeLength(bool withSilence) const {
    int64_t total = 0;
    for (const auto& track : mList)
        total += track->GetCutDuration() + (withSilence ? track->SilenceDuration : 0);
    return total;
}

int TTrackList::IndexOf(const TMusicTrack* track) const {
    return indexIn(mList, track);
}

TMusicTrack* TTrackList::GetTrack(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return mList[size_t(index)].get();
}

// The handler runs even when the value is the same.
void TTrackList::SetLastSelectIndex(int value) {
    mLastSelectIndex = value;
    if (OnChangeSelectIndex) OnChangeSelectIndex(this);
}
