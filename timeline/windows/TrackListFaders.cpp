/*
 * Converts volume and fades between the track lists, which hold milliseconds, and the fades
 * window, which works in seconds; music and voice lists go through the same pair of helpers.
 */
#include "TrackListFaders.h"

#include "TimeLineModel.h"

#include <algorithm>
#include <cmath>

namespace {

TMusicFaders::TList fadersOf(const TTrackList& List) {
    return {List.Volume, List.FadersStart / 1000.0, List.FadersEnd / 1000.0, List.FadersEnabled};
}

void writeFaders(const TMusicFaders::TList& Values, TTrackList& List) {
    List.Volume = uint8_t(std::clamp(Values.Volume, 0, 100));
    List.FadersEnabled = Values.Enabled;
    // Rounded, because a product just under a whole millisecond would otherwise lose one.
    List.FadersStart = int32_t(std::lround(Values.FaderIn * 1000));
    List.FadersEnd = int32_t(std::lround(Values.FaderOut * 1000));
}

} // namespace

TMusicFaders FadersOfLists(const TTrackList& Music, const TTrackList& Records) {
    TMusicFaders values;
    values.Music = fadersOf(Music);
    values.Records = fadersOf(Records);
    return values;
}

void WriteFadersToLists(const TMusicFaders& Values, TTrackList& Music, TTrackList& Records) {
    writeFaders(Values.Music, Music);
    writeFaders(Values.Records, Records);
}
