/*
 * Pins down the rules of the timeline's model: music tracks, the list that holds them, and the
 * list of frames. Tests build small lists, change them through the list's or the item's own
 * methods, then check order, IDs, selection and the events fired. Items report to their list, so
 * selecting a track or frame also moves the list's LastSelectIndex. The two lists treat bad
 * indexes differently, and the tests fix which calls clamp, return a failure value or throw.
 */
#include "TimeLineModel.h"

#include "ObjectList.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A list of count tracks with fresh IDs, each cut 0..1000 ms.
void fill(TTrackList& list, int count) {
    for (int i = 0; i < count; ++i) {
        auto track = std::make_unique<TMusicTrack>(&list);
        track->CutEnd = 1000;
        track->Title = QString::number(i);
        // In a new list the IDs run from 1, one above the index; later tests count on that.
        list.AddTrack(std::move(track), true);
    }
}

std::vector<bool> selection(const TTrackList& list) {
    std::vector<bool> flags;
    for (int i = 0; i < list.Count(); ++i)
        flags.push_back(list.GetTrack(i)->Select());
    return flags;
}

} // namespace

TEST(MusicTrack, EmptyWhenTooShortOrMissing) {
    wctest::TempDir dir;
    const QString file = dir.file("song.wav");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four bytes are no playable sound, but IsEmpty asks only whether the file exists, not what it
    // holds.
    f.write("RIFF");
    f.close();

    TMusicTrack track(nullptr);
    EXPECT_TRUE(track.IsEmpty()); // no file name
    track.FileName = file;
    struct Case {
        int64_t begin, end;
        // The limit is 4 ms: 100..103 is 3 ms and counts as empty, 100..104 does not. A reversed
        // cut is empty as well.
        bool empty;
    } cases[] = {{100, 103, true}, {100, 104, false}, {500, 100, true}};
    for (const Case& c : cases) {
        track.CutBegin = c.begin;
        track.CutEnd = c.end;
        EXPECT_EQ(track.IsEmpty(), c.empty) << c.begin << ".." << c.end;
    }
    // Makes the cut long again, so that the missing file is the only reason left for being empty.
    track.CutEnd = 100000;
    QFile::remove(file);
    EXPECT_TRUE(track.IsEmpty());
}

TEST(MusicTrack, ActualFadesFitTheCut) {
    TMusicTrack track(nullptr);
    track.CutBegin = 1000;
    track.CutEnd = 6000;
    track.FaderIn = 3000;
    track.FaderOut = 3000;
    // 3000 + 3000 is more than the 5000 ms of the cut, so each fade gets half of it.
    EXPECT_EQ(track.GetActualFaderIn(), 2500);
    EXPECT_EQ(track.GetActualFaderOut(), 2500);
    // 2000 + 3000 fills the cut exactly and is left as set.
    track.FaderIn = 2000;
    EXPECT_EQ(track.GetActualFaderIn(), 2000);
    EXPECT_EQ(track.GetActualFaderOut(), 3000);
    track.FaderIn = track.FaderOut = INT32_MAX; // the sum must not wrap
    EXPECT_EQ(track.GetActualFaderIn(), 2500);
}

TEST(MusicTrack, ClearKeepsIdAndParentAndAssignCopies) {
    TTrackList list;
    fill(list, 1);
    TMusicTrack* track = list.GetTrack(0);
    track->FileName = "a.mp3";
    track->VolumeMapControl.AddPoint({10, 20}, false);
    track->WavePaintData.FileName = "a.mp3";
    track->SetWavePartsInfo({{1, 2, 3, 4}});
    track->VolumeTrack = 40;

    // A track may have no parent list.
    TMusicTrack copy(nullptr);
    copy.Assign(track);
    EXPECT_EQ(copy.ID(), 1);
    EXPECT_EQ(copy.VolumeTrack, 40);
    EXPECT_EQ(copy.VolumeMapControl.Count(), 1);
    EXPECT_EQ(copy.WavePaintData.FileName, "a.mp3");
    // WavePartsInfo is not copied, and EqualsTrack still holds, so it does not take part in the
    // comparison either.
    EXPECT_TRUE(copy.WavePartsInfo.empty());
    EXPECT_TRUE(copy.EqualsTrack(track));
    copy.SilenceDuration = 1;
    EXPECT_FALSE(copy.EqualsTrack(track));
    EXPECT_FALSE(copy.EqualsTrack(nullptr));

    // Settings return to their defaults (volume 40 back to 100), while the ID and the parent,
    // which tie the track to its list, stay.
    track->Clear();
    EXPECT_EQ(track->ID(), 1);
    EXPECT_EQ(track->Parent(), &list);
    EXPECT_EQ(track->VolumeTrack, 100);
    EXPECT_EQ(track->VolumeMapControl.Count(), 0);
    EXPECT_TRUE(track->WavePartsInfo.empty());
}

TEST(TrackList, OneSelectedTrackAtATime) {
    TTrackList list;
    fill(list, 3);
    int changes = 0;
    list.OnChangeSelectIndex = [&](TTrackList*) { ++changes; };
    list.GetTrack(0)->SetSelect(true);
    // Drops the events of the first selection, so only the switch is counted.
    changes = 0;
    list.GetTrack(2)->SetSelect(true);
    EXPECT_EQ(selection(list), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(list.LastSelectIndex(), 2);
    // Track 0 losing the selection and track 2 gaining it both report.
    EXPECT_GE(changes, 2);
    list.GetTrack(2)->SetSelect(true); // unchanged still points the list at it
    EXPECT_EQ(list.LastSelectIndex(), 2);
}

TEST(TrackList, DeletingSelectsTheNeighbour) {
    TTrackList list;
    fill(list, 3);
    int invalidated = 0;
    list.OnInvalidateComponent = [&](TTrackList*) { ++invalidated; };
    // The last track goes, so the selection falls on the new last one, index 1.
    EXPECT_TRUE(list.DelTrack(2));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.GetTrack(1)->Select());
    EXPECT_EQ(list.LastSelectIndex(), 1);
    EXPECT_EQ(invalidated, 1);
    EXPECT_TRUE(list.DelTrack(0));
    // Track "1" has moved up to index 0 and takes over the selection.
    EXPECT_EQ(list.GetTrack(0)->Title, "1");
    EXPECT_TRUE(list.GetTrack(0)->Select());
    EXPECT_TRUE(list.DelTrack(list.GetTrack(0)));
    EXPECT_EQ(list.Count(), 0);
    // -1 stands for no selection once the list is empty.
    EXPECT_EQ(list.LastSelectIndex(), -1);
    EXPECT_FALSE(list.DelTrack(0));
    EXPECT_FALSE(list.DelTrack(nullptr));
}

TEST(TrackList, InsertMoveAndIds) {
    TTrackList list;
    fill(list, 3);
    // An index past the end is clamped: 7 in a list of three appends at 3. Below, -5 inserts at
    // the front.
    EXPECT_TRUE(list.InsertTrack(7, std::make_unique<TMusicTrack>(&list), true));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetTrack(3)->ID(), 4);
    EXPECT_TRUE(list.InsertTrack(-5, std::make_unique<TMusicTrack>(&list), true));
    EXPECT_EQ(list.GetTrack(0)->ID(), 5);
    EXPECT_FALSE(list.InsertTrack(0, nullptr, true));
    EXPECT_EQ(list.AddTrack(nullptr, true), -1);

    // IDs are never handed out twice, also after deletions and a clear.
    list.DelTrack(4);
    list.Clear(false, false);
    EXPECT_EQ(list.AddTrack(std::make_unique<TMusicTrack>(&list), true), 0);
    EXPECT_EQ(list.GetTrack(0)->ID(), 6);

    // Adds IDs 7 and 8 behind 6; after the move the order is 7, 8, 6 and the selected index
    // follows its track.
    fill(list, 2);
    list.GetTrack(0)->SetSelect(true);
    EXPECT_TRUE(list.MoveTrack(0, 2));
    EXPECT_EQ(list.LastSelectIndex(), 2);
    // A bad source index is refused with false, a bad target throws.
    EXPECT_FALSE(list.MoveTrack(3, 0));
    EXPECT_THROW(list.MoveTrack(0, 3), EListError);
    EXPECT_EQ(list.GetTrack(2)->ID(), 6); // the refused move changed nothing
}

TEST(TrackList, ClearAndAssign) {
    TTrackList music;
    EXPECT_EQ(music.FadersStart, 3000);
    TTrackList records;
    // A new list starts with fades of 3000; clearing with both arguments true leaves 1000.
    records.Clear(true, true);
    EXPECT_EQ(records.FadersStart, 1000);
    EXPECT_EQ(records.FadersEnd, 1000);

    fill(music, 3);
    music.GetTrack(1)->SetSelect(true);
    music.Volume = 60;
    music.FadersEnabled = false;
    EXPECT_EQ(music.GetAllTimeLength(false), 3000);
    music.GetTrack(0)->SilenceDuration = 500;
    // Three tracks of 1000 ms, plus the 500 ms of silence only when asked for.
    EXPECT_EQ(music.GetAllTimeLength(true), 3500);

    TTrackList copy;
    // With false the tracks keep their IDs. Their selection flags come along too, but the copy's
    // own LastSelectIndex stays at -1, and the parent becomes the copy.
    copy.Assign(&music, false);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.GetTrack(2)->ID(), 3);
    EXPECT_EQ(copy.Volume, 60);
    EXPECT_FALSE(copy.FadersEnabled);
    EXPECT_EQ(selection(copy), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(copy.LastSelectIndex(), -1);
    EXPECT_EQ(copy.GetTrack(0)->Parent(), &copy);

    TTrackList renumbered;
    fill(renumbered, 5);
    renumbered.Assign(&music, true);
    // With true the target numbers the tracks itself. It has already given out 1 to 5, so the
    // first gets 6.
    EXPECT_EQ(renumbered.GetTrack(0)->ID(), 6);

    // Assigning null empties the list and resets its settings: the volume goes from 60 to 100.
    renumbered.Assign(nullptr, true);
    EXPECT_EQ(renumbered.Count(), 0);
    EXPECT_EQ(renumbered.Volume, 100);

    auto taken = copy.ClearWithoutFree();
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(FrameList, AddInsertMoveDelete) {
    TFrameList list;
    for (int i = 0; i < 4; ++i)
        list.GetFrame(list.AddEmptyFrame())->Name = QString::number(i);
    // Targets are clamped: 99 means the end, giving 0, 1, 3, 2, and -4 below means the front.
    // Moving a frame onto itself or from a bad index returns false.
    EXPECT_TRUE(list.MoveFrame(2, 99));
    EXPECT_EQ(list.GetFrame(3)->Name, "2");
    EXPECT_FALSE(list.MoveFrame(1, 1));
    EXPECT_FALSE(list.MoveFrame(4, 0));
    EXPECT_TRUE(list.MoveFrame(3, -4));
    EXPECT_EQ(list.GetFrame(0)->Name, "2");

    EXPECT_EQ(list.InsertFrame(10, std::make_unique<TFrame>(&list)), 4);
    EXPECT_EQ(list.InsertEmptyFrame(1), 1);
    EXPECT_EQ(list.InsertFrame(0, nullptr), -1);
    // Unlike InsertTrack, a negative index throws here, while one past the end is clamped to an
    // append.
    EXPECT_THROW(list.InsertFrame(-1, std::make_unique<TFrame>(&list)), EListError);
    EXPECT_EQ(list.Count(), 6);
    // Out-of-range reads give null rather than throwing.
    EXPECT_EQ(list.GetFrame(6), nullptr);
    EXPECT_EQ(list.GetFrame(-1), nullptr);

    list.SetLastSelectIndex(3);
    EXPECT_TRUE(list.DelFrame(list.GetFrame(0)));
    EXPECT_FALSE(list.DelFrame(9));
    // Neither deleting nor clearing touches the index, so it can point past the end of the list,
    // where GetFrame returns null.
    EXPECT_EQ(list.LastSelectIndex(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LastSelectIndex(), 3);
}

TEST(FrameList, SelectionAndEvents) {
    TFrameList list;
    list.AddEmptyFrame();
    list.AddEmptyFrame();
    TFrame* frame = list.GetFrame(1);
    EXPECT_EQ(frame->Duration, 4000);
    EXPECT_EQ(frame->EffectDuration, 2000);
    EXPECT_EQ(frame->EffectGroup, -1);
    EXPECT_EQ(frame->PreviewBitmap32(), nullptr);

    int selected = 0, changes = 0;
    frame->OnSelect = [&](TFrame*) { ++selected; };
    list.OnChangeSelectIndex = [&](TFrameList*) { ++changes; };

    // Selecting the effect selects its frame too, with a single OnSelect.
    frame->SetSelectEffect(true);
    EXPECT_TRUE(frame->Select());
    EXPECT_TRUE(frame->SelectEffect());
    EXPECT_EQ(list.LastSelectIndex(), 1);
    EXPECT_EQ(selected, 1);

    frame->SetSelect(true); // SelectEffect cleared; Select unchanged: no event
    EXPECT_FALSE(frame->SelectEffect());
    EXPECT_EQ(selected, 1);
    frame->SetSelect(false);
    frame->SetSelect(true);
    EXPECT_EQ(selected, 2);

    frame->SetSelectEffect(false); // moves the list's index even when deselecting
    list.SetLastSelectIndex(0);
    const int before = changes;
    // Setting the index it already has still fires the event.
    list.SetLastSelectIndex(0);
    EXPECT_EQ(changes, before + 1);
    frame->SetSelectEffect(false);
    EXPECT_EQ(list.LastSelectIndex(), 1);
}
