/*
 * Draws the tracks of a time range as mirrored waveforms with their volume envelopes, and lets the
 * mouse drag the envelope points. UpdateVisibleFirstTrack works out which tracks fall into the
 * range, and DoPaintBuffer starts from its result. Painting also refills FVisibleTracks and
 * FAllSoundMarkers; the hit tests read these lists, so they answer for the last picture drawn. A
 * press on a marker stores the point's values and limits, each move recomputes the point from
 * them, and the release reports the change.
 */
#include "WavePaintBoxForTracks.h"

#include "Numbers.h"
#include "VolumeMapControl.h"
#include "WavePaint.h"

#include <QCursor>
#include <QMouseEvent>

#include <cmath>

TWavePaintBoxForTracks::TWavePaintBoxForTracks(QWidget* owner) : TCustomPaintBox32(owner) {
    // Qt sends moves without a pressed button only while tracking is on, and the hand cursor over
    // a marker depends on them.
    setMouseTracking(true);
}

// The track is borrowed and must outlive its use here. FVisibleTracks keeps pointers to the
// earlier tracks until the next paint.
void TWavePaintBoxForTracks::SetSourceTrack(TMusicTrack* track) {
    FSingleTrack = track;
    FTracks = nullptr;
    FSingleMode = track != nullptr;
}

void TWavePaintBoxForTracks::SetSourceList(TTrackList* list) {
    FTracks = list;
    FSingleTrack = nullptr;
    FSingleMode = false;
}

TMusicTrack* TWavePaintBoxForTracks::trackAt(int index) const {
    if (FSingleMode) return index == 0 ? FSingleTrack : nullptr;
    return FTracks ? FTracks->GetTrack(index) : nullptr;
}

// Half the side of the square that counts as a hit around a point: a marker 12 pixels wide gives
// 6, and without a picture it is 4.
int TWavePaintBoxForTracks::markerHalfSize() const {
    return SoundMarkerBitmap32 && !SoundMarkerBitmap32->Empty() ? SoundMarkerBitmap32->Width() / 2 : 4;
}

// Leaves -1 in both indexes when there is nothing to show, which DoPaintBuffer takes as its sign
// to stop after the background and centre line.
void TWavePaintBoxForTracks::UpdateVisibleFirstTrack() {
    FFirstTrack = FLastTrack = -1;
    FFirstTrackTimeBegin = 0;
    if (FSingleMode && FSingleTrack) {
        const TMusicTrack& t = *FSingleTrack;
        if (t.FileName.isEmpty() || t.CutBegin < 0 || t.CutEnd < 0) return;
        FFirstTrack = FLastTrack = 0;
        FFirstTrackTimeBegin = t.SilenceDuration;
    } else if (!FSingleMode && FTracks) {
        // The seeds lie at the opposite ends, so that the min and max below can narrow them to the
        // tracks found.
        FFirstTrackTimeBegin = FEndTime;
        FFirstTrack = FTracks->Count() - 1;
        FLastTrack = 0;
        int64_t a = 0;
        for (int i = 0; i < FTracks->Count(); ++i) {
            const TMusicTrack& t = *FTracks->GetTrack(i);
            const int64_t s = a + t.SilenceDuration;
            const int64_t span = t.GetCutDuration();
            // A track that ends exactly at FStartTime or starts exactly at FEndTime is left out.
            // With the range 2000 to 6000, a track after 1000 ms of silence lasting 4000 covers
            // 1000 to 5000, and the next, after 500 ms more and lasting 3000, covers 5500 to 8500:
            // both count, and the first begins at 1000.
            if (s < FEndTime && s + span > FStartTime) {
                FFirstTrack = std::min(FFirstTrack, i);
                FLastTrack = std::max(FLastTrack, i);
                FFirstTrackTimeBegin = std::min(FFirstTrackTimeBegin, s);
            }
            a = s + span;
        }
        // An empty list (-1 against 0), or a list of several tracks with none in range, ends with
        // its indexes crossed.
        if (FFirstTrack > FLastTrack) {
            FFirstTrack = FLastTrack = -1;
            FFirstTrackTimeBegin = 0;
        }
    }
}

void TWavePaintBoxForTracks::DoPaintBuffer() {
    TBitmap32& buffer = Buffer();
    // Emptied before any early return, so that a picture without tracks leaves nothing to hit.
    FAllSoundMarkers.clear();
    FVisibleTracks.clear();
    buffer.Clear(palette().color(QPalette::Window).rgba());
    const int width = buffer.Width(), height = buffer.Height();
    if (BackgroundBitmap32 && !BackgroundBitmap32->Empty())
        BackgroundBitmap32->DrawTo(buffer, TRect{0, 0, width, height});
    const int centre = height / 2;
    buffer.HorzLineS(0, centre, width - 1, WaveColor);
    if ((FSingleMode ? FSingleTrack == nullptr : FTracks == nullptr) || FFirstTrack < 0) return;
    // In single mode the track is laid out from 0, and the set range gives only the length shown:
    // 2000 to 6000 shows the first 4000 ms, leading silence included.
    const int64_t rangeStart = FSingleMode ? 0 : FStartTime;
    const int64_t rangeEnd = FSingleMode ? FEndTime - FStartTime : FEndTime;
    if (rangeEnd <= rangeStart || width <= 0) return;
    const double d = double(width) / double(rangeEnd - rangeStart);
    // From here q is the current track's start in ms and p the pixel where its visible part
    // begins; both advance together. For the range 2000 to 6000 on 800 pixels, d is 0.2; a track
    // from 1000 to 5000 starts at p = 0 and is 600 wide, then 500 ms of silence moves p on to 700.
    int64_t q = FFirstTrackTimeBegin;
    double p = q > rangeStart ? double(q - rangeStart) * d : 0.0;
    const int level = centre - 4;
    for (int i = FFirstTrack; i <= FLastTrack; ++i) {
        TMusicTrack* track = trackAt(i);
        if (!track) break;
        const int64_t span = track->GetCutDuration();
        int64_t b = track->CutBegin, e = track->CutEnd;
        // The parts outside the range are cut off in file time, so b and e stay positions in the
        // file: a track that began 1000 ms before the range is shown from CutBegin + 1000.
        if (q < rangeStart) b += rangeStart - q;
        if (q + span > rangeEnd) e -= q + span - rangeEnd;
        double w = 0;
        if (b < e) {
            w = double(e - b) * d;
            TWavePaintParams params;
            params.TimeLeft = b;
            params.TimeRight = e;
            params.X = int(std::trunc(p));
            params.W = RoundInt(w);
            params.Y = 0;
            params.H = height;
            params.DoubleMode = true;
            params.CutBegin = track->CutBegin;
            params.CutEnd = track->MaxDurationForWaveData > 0 && track->MaxDurationForWaveData < span
                                ? track->CutBegin + (e - b)
                                : track->CutEnd;
            params.VolumeTrack = track->VolumeTrack;
            params.FaderInLength = track->FaderIn;
            params.FaderOutLength = track->FaderOut;
            params.VolumeControlMain = VolumeControlMain;
            params.VolumeControlTrack = &track->VolumeMapControl;
            params.VolumeControlTimeOffset = q;
            // A waveform that fails to paint does not stop the rest: its track still gets its
            // rectangle, volume lines and markers.
            try {
                PaintWaveData(track->WavePaintData, buffer, WaveColor, params);
            } catch (...) {
            }
            TWavePaintBoxTrackInfo info;
            info.Track = track;
            // Built from two corner points, so right() gives back the stored x. The clip, the hit
            // tests and the pixel-to-time conversion all count on that.
            info.VisibleRect = QRect(QPoint(int(std::trunc(p)), 0), QPoint(RoundInt(p + w), height));
            info.BeginTime = b;
            info.EndTime = e;
            FVisibleTracks.push_back(std::move(info));
        }
        // The envelope's points as markers, with the volume lines through them.
        TVolumeMapControl& map = track->VolumeMapControl;
        // A width above 0 means that the block above has just added this track, so back() is its
        // own entry.
        if (w > 0 && b >= 0 && e > b && map.Count() > 0 && !FVisibleTracks.empty()) {
            TWavePaintBoxTrackInfo& info = FVisibleTracks.back();
            const double perMs = w / double(e - b);
            // Point times are file times, and p stands for b. With p = 0, b = 1000 and 0.2 pixels
            // per ms, a point at 2500 lands on 300 and one at 0 on -200, outside the visible part.
            auto xOf = [&](int64_t t) { return RoundInt(p + perMs * double(t - b)); };
            // Distance from the centre line: at height 108 the centre is 54 and level 50, so
            // volume 80 gives 40. Volume 0 still gives 1, which keeps the two lines apart.
            auto distOf = [&](int v) { return std::max(1, RoundInt(double(level) * v / 100.0)); };
            std::vector<QPoint> top, bottom;
            auto vertex = [&](int x, int dist) {
                top.emplace_back(x, centre - dist);
                bottom.emplace_back(x, centre + dist);
            };
            // Extra vertices at file time 0 and at the right edge carry the first and last volumes
            // on, so the line runs level outside the points.
            vertex(xOf(0), distOf(map.GetPoint(0).Volume));
            for (int m = 0; m < map.Count(); ++m)
                vertex(xOf(map.GetPoint(m).Time), distOf(map.GetPoint(m).Volume));
            vertex(RoundInt(p + w), distOf(map.GetPoint(map.Count() - 1).Volume));
            const QRect r = info.VisibleRect;
            // Points before or after the visible part are still joined, and the clip keeps their
            // lines off the neighbouring tracks.
            buffer.SetClipRect(TRect{r.left(), r.top(), r.right(), r.bottom()});
            for (size_t k = 1; k < top.size(); ++k) {
                buffer.LineAS(top[k - 1].x(), top[k - 1].y(), top[k].x(), top[k].y(), SoundLineColor, true);
                buffer.LineAS(bottom[k - 1].x(), bottom[k - 1].y(), bottom[k].x(), bottom[k].y(),
                              SoundLineColor, true);
            }
            buffer.ResetClipRect();
            info.VolumeLineTopPoints = std::move(top);
            info.VolumeLineBottomPoints = std::move(bottom);
            if (SoundMarkerBitmap32 && !SoundMarkerBitmap32->Empty()) {
                const TBitmap32& pic = *SoundMarkerBitmap32;
                for (int m = 0; m < map.Count(); ++m) {
                    const int x = xOf(map.GetPoint(m).Time);
                    const int dist = distOf(map.GetPoint(m).Volume);
                    if (x < r.left() - 1 || x > r.right() + 1) continue;
                    // P holds the x position and the distance from the centre, not a y position,
                    // because one entry stands for both the upper and the lower marker.
                    // HitTestSoundMarker mirrors it again.
                    FAllSoundMarkers.push_back({FSingleMode ? 0 : i, m, QPoint(x, dist)});
                    auto drawAt = [&](int y) {
                        // The blend mode is set on a copy, so the shared marker picture keeps its
                        // own.
                        TBitmap32 copy;
                        copy.SetSizeFrom(pic);
                        pic.DrawTo(copy);
                        copy.DrawMode = dmBlend;
                        copy.DrawTo(buffer, x - pic.Width() / 2, y - pic.Height() / 2);
                    };
                    // This close to the centre the two markers would cover each other, so one is
                    // drawn.
                    if (dist < 2) {
                        drawAt(centre);
                    } else {
                        drawAt(centre - dist);
                        drawAt(centre + dist);
                    }
                }
            }
        }
        p += w;
        q += span;
        if (TMusicTrack* next = i < FLastTrack ? trackAt(i + 1) : nullptr) {
            q += next->SilenceDuration;
            p += double(next->SilenceDuration) * d;
        }
    }
}

void TWavePaintBoxForTracks::GetTrackFromPos(QPoint clientPos, int& indexTrack, int64_t& timeTrack,
                                             int& indexMarker) const {
    indexTrack = -1;
    timeTrack = -1;
    indexMarker = -1;
    for (const TWavePaintBoxTrackInfo& info : FVisibleTracks) {
        const QRect& r = info.VisibleRect;
        if (clientPos.x() < r.left() || clientPos.x() > r.right()) continue;
        indexTrack = 0;
        // The entries hold no list index, so it is found again by comparing track pointers.
        if (!FSingleMode && FTracks)
            for (int i = 0; i < FTracks->Count(); ++i)
                if (FTracks->GetTrack(i) == info.Track) indexTrack = i;
        const int spanPx = r.right() - r.left();
        // Linear between the rectangle's edges: for 0 to 600 pixels showing 1000 to 4000 ms, x =
        // 150 gives 1750. A rectangle without width gives BeginTime.
        timeTrack =
            info.BeginTime +
            (spanPx > 0 ? Round(double((info.EndTime - info.BeginTime) * (clientPos.x() - r.left())) / spanPx)
                        : 0);
        break;
    }
    // Sought apart from the track, since a marker's square can reach past the edge of its
    // rectangle; the result is an index within the marker's own track.
    const int marker = HitTestSoundMarker(clientPos.x(), clientPos.y());
    if (marker >= 0) indexMarker = FAllSoundMarkers[size_t(marker)].IndexMarker;
}

TMusicTrack* TWavePaintBoxForTracks::GetTrackFromPos(QPoint clientPos) const {
    int index, marker;
    int64_t time;
    GetTrackFromPos(clientPos, index, time, marker);
    return index >= 0 ? trackAt(index) : nullptr;
}

// True when a segment of either volume line passes through the marker-sized square around the
// point. Only the first track whose rectangle spans x is tried.
bool TWavePaintBoxForTracks::HitTestSoundLine(int x, int y) const {
    const int a = markerHalfSize();
    const QRect square(QPoint(x - a, y - a), QPoint(x + a, y + a));
    for (const TWavePaintBoxTrackInfo& info : FVisibleTracks) {
        if (x < info.VisibleRect.left() || x > info.VisibleRect.right()) continue;
        for (const auto* line : {&info.VolumeLineTopPoints, &info.VolumeLineBottomPoints})
            for (size_t k = 1; k < line->size(); ++k)
                if (IsLineInRect((*line)[k - 1], (*line)[k], square)) return true;
        return false;
    }
    return false;
}

int TWavePaintBoxForTracks::HitTestSoundMarker(int x, int y) const {
    const int a = markerHalfSize();
    const int centre = height() / 2;
    for (size_t i = 0; i < FAllSoundMarkers.size(); ++i) {
        const QPoint& p = FAllSoundMarkers[i].P;
        if (std::abs(p.x() - x) > a) continue;
        if (std::abs(centre - p.y() - y) <= a || std::abs(centre + p.y() - y) <= a) return int(i);
    }
    return -1;
}

void TWavePaintBoxForTracks::MouseDown(TMouseButton, TShiftState Shift, int X, int Y) {
    // The second press of a double click starts no drag.
    if (Shift & ssDouble) return;
    IsMouseDown = true;
    FFirstMouseMove = false;
    FLastMouseDown = FLastMouseMove = QPoint(X, Y);
    FLastSoundMarkerIndex = FLastSoundMarkerTrack = -1;
    const int hit = HitTestSoundMarker(X, Y);
    if (hit < 0) return;
    const TSoundMarkerInfo& m = FAllSoundMarkers[size_t(hit)];
    TMusicTrack* track = trackAt(m.IndexTrack);
    if (!track) return;
    TVolumeMapControl& map = track->VolumeMapControl;
    FLastSoundMarkerIndex = m.IndexMarker;
    FLastSoundMarkerTrack = m.IndexTrack;
    const TVolumePoint point = map.GetPoint(m.IndexMarker);
    FSoundMarkerVolumeBegin = point.Volume;
    FSoundMarkerTimeBegin = point.Time;
    // The neighbouring points bound the drag in time, and the cut's ends stand in for a missing
    // neighbour.
    FSoundMarkerTimeLeft = m.IndexMarker > 0 ? map.GetPoint(m.IndexMarker - 1).Time : track->CutBegin;
    FSoundMarkerTimeRight =
        m.IndexMarker < map.Count() - 1 ? map.GetPoint(m.IndexMarker + 1).Time : track->CutEnd;
    FSoundMarkerIsBottom = Y > height() / 2;
}

void TWavePaintBoxForTracks::MouseMove(TShiftState, int X, int Y) {
    FLastMouseMove = QPoint(X, Y);
    if (!IsMouseDown) {
        setCursor(HitTestSoundMarker(X, Y) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (FLastSoundMarkerIndex < 0) return;
    TMusicTrack* track = trackAt(FLastSoundMarkerTrack);
    if (!track) return;
    // The owner hears of the change once per drag, before the first SetPoint, while the envelope
    // still has its old values. A press without movement fires neither event.
    if (!FFirstMouseMove && QPoint(X, Y) != FLastMouseDown) {
        FFirstMouseMove = true;
        if (OnBeforeChangeTracks) OnBeforeChangeTracks(this);
    }
    // The same scale as the drawn lines, kept at 1 or more for the division. At height 108, 10
    // pixels down are 20 percent: louder for the lower marker, quieter for the upper one.
    const int level = std::max(1, height() / 2 - 4);
    int change = RoundInt(double(Y - FLastMouseDown.y()) / level * 100.0);
    if (!FSoundMarkerIsBottom) change = -change;
    const double pxPerMs = FEndTime > FStartTime ? double(width()) / double(FEndTime - FStartTime) : 1.0;
    // Counted from the values at the press rather than from the last move, so rounding does not
    // add up. At 0.2 pixels per ms, 30 pixels are 150 ms.
    int64_t time = FSoundMarkerTimeBegin + Round(double(X - FLastMouseDown.x()) / pxPerMs);
    // std::clamp needs ordered limits, and a point outside the cut can reverse them: CutBegin 2000
    // with the next point at 1500 gives 1500 to 2000.
    time = std::clamp(time, std::min(FSoundMarkerTimeLeft, FSoundMarkerTimeRight),
                      std::max(FSoundMarkerTimeLeft, FSoundMarkerTimeRight));
    const int volume = int(std::clamp<int64_t>(FSoundMarkerVolumeBegin + change, 0, 100));
    track->VolumeMapControl.SetPoint(FLastSoundMarkerIndex, TVolumePoint{time, volume});
    Invalidate();
}

void TWavePaintBoxForTracks::MouseUp(TMouseButton, TShiftState, int, int) {
    // Worked out before the drag state is cleared; the owner is called last and finds the drag
    // already over.
    const bool changed = IsMouseDown && FLastSoundMarkerIndex >= 0 && FFirstMouseMove;
    IsMouseDown = false;
    FFirstMouseMove = false;
    FLastSoundMarkerIndex = FLastSoundMarkerTrack = -1;
    if (changed && OnChangeTracks) OnChangeTracks(this);
}

void TWavePaintBoxForTracks::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click acts where it is made: its point becomes the last
    // mouse-down point the owner's double-click handler reads, also when the
    // view never saw the press before it (that press went to a menu or to
    // another window, or the double click came alone).
    FLastMouseDown = QPoint(int(std::floor(e->position().x())), int(std::floor(e->position().y())));
    TCustomPaintBox32::mouseDoubleClickEvent(e);
}

void TWavePaintBoxForTracks::leaveEvent(QEvent* e) {
    // Otherwise the hand from the last marker would still show on the next entry, until the first
    // move.
    setCursor(Qt::ArrowCursor);
    TCustomPaintBox32::leaveEvent(e);
}
