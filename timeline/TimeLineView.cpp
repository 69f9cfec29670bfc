/*
 * Selection goes through the control first, and its answer steers the view: -1 stops with false,
 * otherwise the returned index is scrolled to.
 */
#include "TimeLineView.h"

#include "TimeLineV21.h"

bool TTimeLineView::SelectFrame(int index, bool callEvent, bool moveToFrame) {
    const int selected = FParent->ApplyFrameSelection(index, callEvent);
    if (selected < 0) return false;
    // With five slides, a request for 9 anchors at 4.
    FrameSelected(selected);
    if (moveToFrame) MoveToFrame(selected);
    return true;
}

bool TTimeLineView::SelectMusic(int index) {
    const int selected = FParent->ApplyTrackSelection(FParent->TrackList(), index, true);
    if (selected < 0) return false;
    MoveToTrack(selected, false);
    return true;
}

bool TTimeLineView::SelectRecord(int index) {
    // Unlike SelectMusic, which always clears both lists, the view's hook decides here.
    const int selected =
        FParent->ApplyTrackSelection(FParent->RecordsTrackList(), index, RecordClearsMusic());
    if (selected < 0) return false;
    MoveToTrack(selected, true);
    return true;
}
