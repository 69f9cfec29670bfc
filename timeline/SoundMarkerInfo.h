#pragma once
// A volume marker of a music track as painted: which track and marker, and
// where. Shared by the waveform view and the timeline's track rows, which
// both hit-test markers.

#include <QPoint>

#include <cstdint>

struct TSoundMarkerInfo {
    int32_t IndexTrack = -1;
    int32_t IndexMarker = -1;
    QPoint P; // x of the marker, y its distance from the centre line
};
