/*
 * Lays out, draws and edits one row of audio tracks on the time axis. Layout turns the track list
 * into VisibleTracks, the cells near the window, and hit testing, painting and dragging work from
 * those cells. A press stores its hit in FLastHitTestInfo together with the starting values. Mouse
 * moves then apply the distance from the press to those values within limits fixed at the press,
 * and the release reports the change or drops a moved track. Gaps are stored as each track's
 * silence before it, so an edit usually has to correct a neighbour's silence to keep later tracks
 * in place.
 */
#include "TimeLineLayerTracks.h"

#include "DlgTimeLineV21.h"
#include "HintPointVolume.h"
#include "TimeLineDrawing.h"
#include "TimeLineV21.h"
#include "WavePaint.h"

#include <QFileInfo>

#include <algorithm>

using tldraw::InRect;
using tldraw::RoundEven;

namespace {

// Shortest cut a trim may leave. A track already shorter than this can still be lengthened,
// because SetTrimLimits then uses the present end as the limit.
constexpr int64_t kMinTrackMs = 300;

// Where a title starts in a track row's region (the cell): centred between
// 40-pixel margins (kept right of the axis and inside the bitmap), or in the
// whole region when it is wider than the region less 80 pixels, shortened
// with "..." when it does not fit the region less 32.
int TitleX(const TBitmap32& bitmap, QString& title, const TRect& region) {
    int tw = bitmap.TextWidth(title);
    // With a title 60 wide, a region of 100 leaves only 20 between the margins, so the title is
    // centred in the whole region at Left + 20. In a region of 80 it is first shortened to fit 48.
    if (region.Width() - 80 < tw) {
        if (region.Width() < tw + 32) {
            title = tldraw::Shorten(bitmap, title, region.Width() - 32);
            tw = bitmap.TextWidth(title);
        }
        return region.Left + (region.Width() - tw) / 2;
    }
    const int left = std::max(region.Left + 40, kTimeAxisLeft);
    const int right = std::min(region.Right - 40, bitmap.Width());
    // The inner max keeps the offset from going negative: when the visible part is narrower than
    // the title, x is simply left.
    int x = left + (std::max(right - left, tw) - tw) / 2;
    // A cell that starts left of the bitmap lets its title slide out to the left, so the text
    // stays attached to the visible right end.
    if (x + tw > right && region.Left < 0) x = right - tw;
    return x;
}

} // namespace

TTimeLineLayerTracks::TTimeLineLayerTracks(TTimeLineBlock* parent, int top, TTrackList* tracks)
    : TTimeLineLayer(parent, top), FTracks(tracks) {
    FHeight = 27;
}

int TTimeLineLayerTracks::VolumeRange() const {
    // Pixels between volume 0 and volume 100. With the height of 27 this is 21.6 rounded to 22,
    // less 4, so 18.
    return RoundEven(FHeight / 100.0 * 80) - 4;
}

void TTimeLineLayerTracks::PlacePoints(TTrackDrawInfo& info, const TMusicTrack& track) const {
    info.SoundMarkers.clear();
    const TVolumeMapControl& map = track.VolumeMapControl;
    const int64_t cut = track.CutEnd - track.CutBegin;
    const int width = info.Rect.Width();
    // Points outside the cut are placed too, beyond the cell's edges. None may be skipped, because
    // HitTestTracks uses the position in SoundMarkers as the point's index in the volume map.
    for (int j = 0; j < map.Count(); ++j) {
        const TVolumePoint point = map.GetPoint(j);
        TSoundMarkerInfo m;
        m.IndexTrack = info.Index;
        m.IndexMarker = j;
        // An empty cut (or cell) places every point at the left edge.
        const int x =
            cut > 0 && width > 0
                ? RoundEven(double(point.Time - track.CutBegin) / double(cut) * width + info.Rect.Left)
                : info.Rect.Left;
        // Volume 0 lies 3 pixels above the cell's bottom and louder points lie higher; with a
        // range of 18, volume 50 is 9 pixels further up.
        const int y = RoundEven(info.Rect.Bottom - 3 - point.Volume / 100.0 * VolumeRange());
        m.P = QPoint(x, y);
        info.SoundMarkers.push_back(m);
    }
}

// Walks the list once, with d as the content position in pixels and t as the same position in
// milliseconds. Skipped tracks still advance both, so the cells that follow start at the right
// place.
void TTimeLineLayerTracks::Layout() {
    VisibleTracks.clear();
    const int pos = FParent->Pos(), w = FParent->ControlWidth();
    const double s = FParent->PixelsPerSecond();
    float d = 0;
    int64_t t = 0;
    int beyond = 0;
    for (int k = 0; k < FTracks->Count(); ++k) {
        // Here d is the end of the previous track. The first track past the window's right side is
        // still laid out and the second ends the walk.
        if (d - pos > w && ++beyond == 2) break;
        const TMusicTrack& track = *FTracks->GetTrack(k);
        d += float(double(track.SilenceDuration) / 1000.0 * s);
        t += track.SilenceDuration;
        const float m = float(double(track.CutEnd - track.CutBegin) / 1000.0 * s);
        // The right edge is counted from the rounded left edge, so rounding the start does not
        // change the cell's width by more than the final rounding.
        const int left = RoundEven(d - pos + kTimeAxisLeft), right = RoundEven(left + m);
        // Keeps a track until it has ended more than its own width before the window. With m = 100
        // and pos = 500, a start of 300 (end 400) is kept and a start of 299 is not.
        if (d >= pos - 2 * m) {
            TTrackDrawInfo info;
            info.Index = k;
            info.TrackTimeBegin = t;
            info.Rect = TRect{left, FTop, right, Bottom()};
            PlacePoints(info, track);
            VisibleTracks.push_back(std::move(info));
        }
        t += track.CutEnd - track.CutBegin;
        d += m;
    }
}

int TTimeLineLayerTracks::GetWidth() {
    if (FTracks->Count() == 0) return 0;
    // Adds a fixed 86 pixels after the tracks: a total of 60000 ms at 10 pixels per second gives
    // 686.
    return RoundEven(double(FTracks->GetAllTimeLength(true)) / 1000.0 * FParent->PixelsPerSecond()) + 86;
}

// Sums the list itself instead of reading VisibleTracks, so it also answers for tracks that are
// not laid out. The result is in content pixels, without scroll or axis offset. On a bad index
// left and right stay untouched.
bool TTimeLineLayerTracks::ContentRect(int index, int& left, int& right) const {
    if (index < 0 || index >= FTracks->Count()) return false;
    const double s = FParent->PixelsPerSecond();
    int64_t before = 0;
    for (int k = 0; k < index; ++k) {
        const TMusicTrack& t = *FTracks->GetTrack(k);
        before += t.SilenceDuration + t.CutEnd - t.CutBegin;
    }
    const TMusicTrack& track = *FTracks->GetTrack(index);
    // The track's own silence comes before its cell. After a first track with 1000 ms of silence
    // and a 4000 ms cut, a second with 500 ms of silence starts at 5500 ms, which is 110 pixels at
    // 20 pixels per second.
    before += track.SilenceDuration;
    left = RoundEven(double(before) / 1000.0 * s);
    right = left + RoundEven(double(track.CutEnd - track.CutBegin) / 1000.0 * s);
    return true;
}

// Looks at x alone, so a point above or below the row still finds a track. The time is a position
// in the track's own sound, counted from CutBegin: for a cut of 2000 to 6000 in a cell 200 wide,
// 50 pixels in gives 3000. No cell leaves -1 and 0.
void TTimeLineLayerTracks::GetTrackFromPos(QPoint clientPos, int& indexTrack, int64_t& timeTrack) const {
    indexTrack = -1;
    timeTrack = 0;
    for (const TTrackDrawInfo& info : VisibleTracks) {
        const TMusicTrack* track = FTracks->GetTrack(info.Index);
        // Both edges count as inside, so where two cells touch, the earlier one answers.
        if (!track || clientPos.x() < info.Rect.Left || clientPos.x() > info.Rect.Right) continue;
        indexTrack = info.Index;
        const int width = info.Rect.Width();
        // A zero-width cell answers the cut's start rather than divide by zero.
        timeTrack = track->CutBegin + (width > 0 ? RoundEven(double(track->CutEnd - track->CutBegin) *
                                                             (clientPos.x() - info.Rect.Left) / width)
                                                 : 0);
        return;
    }
}

// Tests each cell in a fixed order: volume markers, then the line between them, then the trim
// zones, then the body. Markers and lines lie over the body, so testing the body sooner would make
// them impossible to grab.
THitTestInfoTrack TTimeLineLayerTracks::HitTestTracks(QPoint p, int visibleIndex) const {
    const int from = visibleIndex < 0 ? 0 : visibleIndex;
    const int to = visibleIndex < 0 ? int(VisibleTracks.size()) - 1 : visibleIndex;
    // Half the side of a marker's grab square, at least 4 pixels however small the bitmap is.
    const int a = std::max(4, SoundMarkerBitmap ? SoundMarkerBitmap->Width() / 2 : 4);
    for (int v = from; v <= to && v < int(VisibleTracks.size()); ++v) {
        const TTrackDrawInfo& info = VisibleTracks[size_t(v)];
        const TRect& r = info.Rect;
        THitTestInfoTrack h;
        const auto& marks = info.SoundMarkers;
        for (size_t j = 0; j < marks.size() && !h.IsSoundMarker; ++j) {
            const QPoint c = marks[j].P;
            if (InRect(TRect{c.x() - a, c.y() - a, c.x() + a, c.y() + a}, p.x(), p.y())) {
                h.IsSoundMarker = true;
                h.SoundMarkerIndex = int(j);
                // For a marker the offset is taken from the corner of its grab square, for a body
                // hit from the corner of the cell.
                h.DxDy = QPoint(p.x() - (c.x() - a), p.y() - (c.y() - a));
                h.Cursor = Qt::PointingHandCursor;
            }
        }
        if (!h.IsSoundMarker && !marks.empty()) {
            const int last = int(marks.size()) - 1;
            // Records a hit on one stretch of the line, with the markers at its two ends. An index
            // of -1 means that the stretch ends at the cell's edge instead of at a marker.
            const auto on = [&](QPoint A, QPoint B, int l, int rr) {
                if (!IsPointOnLine(p, A, B, 2)) return false;
                h.IsSoundLine = true;
                h.SMLeftIndex = l;
                h.SMRightIndex = rr;
                h.Cursor = Qt::SizeVerCursor;
                return true;
            };
            // The flat stretches before the first and after the last marker are tried first. The
            // inner ones count only while x is within the cell, since points outside the cut
            // continue the line beyond it.
            if (!on(QPoint(r.Left, marks[0].P.y()), marks[0].P, -1, 0) &&
                !on(marks[size_t(last)].P, QPoint(r.Right, marks[size_t(last)].P.y()), last, -1))
                for (int j = 0; j < last && p.x() >= r.Left && p.x() < r.Right; ++j)
                    if (on(marks[size_t(j)].P, marks[size_t(j + 1)].P, j, j + 1)) break;
        }
        if (!h.IsSoundMarker && !h.IsSoundLine) {
            // A third of the cell at most, so a body to grab always remains: a cell 60 wide has
            // zones of 20, while one 200 wide has zones of 28.
            const int zone = std::min(r.Width() / 3, 28);
            if (InRect(TRect{r.Left, r.Top, r.Left + zone, r.Bottom}, p.x(), p.y())) {
                h.IsLeftCut = true;
                h.Cursor = Qt::SizeHorCursor;
            } else if (InRect(TRect{r.Right - zone, r.Top, r.Right, r.Bottom}, p.x(), p.y())) {
                h.IsRigthCut = true;
                h.Cursor = Qt::SizeHorCursor;
            } else if (InRect(r, p.x(), p.y())) {
                h.IsTrack = true;
                h.DxDy = QPoint(p.x() - r.Left, p.y() - r.Top);
            }
        }
        // When one cell is asked for, its result is returned even if nothing was hit, and the
        // indexes are filled in only for a body hit.
        if (visibleIndex >= 0) {
            if (h.IsTrack) {
                h.TrackIndex = info.Index;
                h.VisibleIndex = v;
            }
            return h;
        }
        if (h.Any()) {
            h.TrackIndex = info.Index;
            h.VisibleIndex = v;
            return h;
        }
    }
    return THitTestInfoTrack();
}

// A more generous test than the line hit in HitTestTracks, used for double clicks. It reads
// VolumeLinePoints, which Paint fills, so a cell whose line has not been painted gives false.
bool TTimeLineLayerTracks::NearLine(QPoint p) const {
    int index;
    int64_t time;
    GetTrackFromPos(p, index, time);
    const int c = SoundMarkerBitmap ? SoundMarkerBitmap->Width() / 2 : 4;
    const QRect square(QPoint(p.x() - c, p.y() - c), QPoint(p.x() + c, p.y() + c));
    for (const TTrackDrawInfo& info : VisibleTracks) {
        if (info.Index != index) continue;
        const auto& pts = info.VolumeLinePoints;
        for (size_t j = 0; j + 1 < pts.size(); ++j)
            if (IsLineInRect(pts[j], pts[j + 1], square)) return true;
    }
    return false;
}

// Volume of the grabbed stretch under x, found by treating the two volumes as heights at the
// markers' x positions: 40 at x = 100 and 80 at x = 200 give 60 at x = 150. A stretch with one
// marker has that marker's volume throughout. Needs a valid visible index and the stored line hit.
int TTimeLineLayerTracks::LineVolumeAt(int visible, int x, int leftVolume, int rightVolume) const {
    const TTrackDrawInfo& info = VisibleTracks[size_t(visible)];
    const THitTestInfoTrack& h = FLastHitTestInfo;
    if (h.SMLeftIndex < 0 || h.SMRightIndex < 0) return h.SMLeftIndex < 0 ? rightVolume : leftVolume;
    const QPoint a(info.SoundMarkers[size_t(h.SMLeftIndex)].P.x(), leftVolume);
    const QPoint b(info.SoundMarkers[size_t(h.SMRightIndex)].P.x(), rightVolume);
    return RoundEven(GetYOnLine(x, a, b));
}

void TTimeLineLayerTracks::ShowVolume(const QString& text, QPoint clientPoint) {
    if (!HintPointVolumeShow) return;
    EnsureFormHintPointVolume().ShowAt(text, FParent->Control()->mapToGlobal(clientPoint));
}

// Fixes the ranges for one trim so that the cut and the silence that balances it can travel the
// same distance, leaving later tracks where they are.
void TTimeLineLayerTracks::SetTrimLimits(const TMusicTrack& track, int index, bool left) {
    const int64_t b = track.CutBegin, e = track.CutEnd, s = track.SilenceDuration, f = track.Duration;
    if (left) {
        FCutBegin = b;
        // The start can move back no further than the silence before the track and the sound
        // before the cut allow. With b = 2000, e = 6000 and s = 500 the cut may start from 1500 to
        // 5700 and the silence runs from 0 to 4200, a range of -500 to +3700 for both.
        FMinCut = std::max<int64_t>(0, b - s);
        FMaxCut = std::max(b, e - kMinTrackMs);
        FSilenceBegin = s;
        FMinSilence = std::max<int64_t>(0, s - b);
        FMaxSilence = FMaxCut + s - b;
        return;
    }
    // For a right trim FCutBegin holds the starting value of the cut's end, the value being moved.
    FCutBegin = e;
    FMinCut = std::min(b + kMinTrackMs, e);
    FMaxCut = f;
    // Growing to the right uses up the next track's silence. With e = 5000, f = 5800 and n = 1500
    // the sound ends first, so the end stops at 5800 and 700 ms of silence remain. The last track
    // is limited only by its Duration.
    if (const TMusicTrack* next = FTracks->GetTrack(index + 1)) {
        const int64_t n = next->SilenceDuration;
        FMaxCut = std::min(f, e + n);
        FSilenceBegin = n;
        FMinSilence = std::max<int64_t>(0, n + e - FMaxCut);
        FMaxSilence = e + n - FMinCut;
    }
}

void TTimeLineLayerTracks::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTimeLineV21& control = *FParent->Control();
    // Drag distances are measured on the screen from this point.
    FLastMouseDown = control.mapToGlobal(QPoint(x, y));
    FFirstMouseMove = true;
    FCutIndex = -1;
    FCutRect = TRect{};
    FLastHitTestInfo = HitTestTracks(QPoint(x, y));
    ClearLastSoundMarkerInfo();
    const THitTestInfoTrack& h = FLastHitTestInfo;
    TMusicTrack* track = FTracks->GetTrack(h.TrackIndex);
    if (!(shift & ssDouble)) {
        if (!track) return;
        // Grabbing a marker or the volume line leaves the selection as it was.
        if (h.IsTrack || h.IsLeftCut || h.IsRigthCut) {
            control.DeselectAll(-1);
            control.DeselectTracks();
            track->SetSelect(true);
        }
        const TVolumeMapControl& map = track->VolumeMapControl;
        if (h.IsSoundMarker) {
            const TVolumePoint point = map.GetPoint(h.SoundMarkerIndex);
            FSoundMarkerVolumeBegin = point.Volume;
            FSoundMarkerTimeBegin = point.Time;
            // A marker may move only between its neighbours' times, or the cut's ends where it has
            // none. This keeps the points in order, so the stored marker index stays right during
            // the drag.
            FSoundMarkerTimeLeft =
                h.SoundMarkerIndex > 0 ? map.GetPoint(h.SoundMarkerIndex - 1).Time : track->CutBegin;
            FSoundMarkerTimeRight = h.SoundMarkerIndex + 1 < map.Count()
                                        ? map.GetPoint(h.SoundMarkerIndex + 1).Time
                                        : track->CutEnd;
            LastSoundMarkerIndex = h.SoundMarkerIndex;
            LastSoundMarkerTrack = h.TrackIndex;
            ShowVolume(QString::number(point.Volume) + QLatin1Char('%'),
                       QPoint(x, y + (control.cursor().shape() == Qt::PointingHandCursor ? 38 : 28)));
        } else if (h.IsSoundLine) {
            FSoundMarkerLeftVolumeBegin = h.SMLeftIndex >= 0 ? map.GetPoint(h.SMLeftIndex).Volume : -1;
            FSoundMarkerRightVolumeBegin = h.SMRightIndex >= 0 ? map.GetPoint(h.SMRightIndex).Volume : -1;
            // A stretch that ends at the cell's edge gets its one marker's volume on both sides.
            // The two values are then equal, and the label shows that volume without
            // interpolating.
            if (h.SMLeftIndex < 0) FSoundMarkerLeftVolumeBegin = FSoundMarkerRightVolumeBegin;
            if (h.SMRightIndex < 0) FSoundMarkerRightVolumeBegin = FSoundMarkerLeftVolumeBegin;
            LastSoundMarkerTrack = h.TrackIndex;
            const int volume = FSoundMarkerLeftVolumeBegin == FSoundMarkerRightVolumeBegin
                                   ? int(FSoundMarkerLeftVolumeBegin)
                                   : LineVolumeAt(h.VisibleIndex, x, int(FSoundMarkerLeftVolumeBegin),
                                                  int(FSoundMarkerRightVolumeBegin));
            ShowVolume(QString::number(volume) + QLatin1Char('%'), QPoint(x, y + 18));
        } else if (h.IsLeftCut || h.IsRigthCut) {
            SetTrimLimits(*track, h.TrackIndex, h.IsLeftCut);
            FCutIndex = h.TrackIndex;
            // The cell as it was at the press; Paint uses it to hold the title still during the
            // trim.
            FCutRect = VisibleTracks[size_t(h.VisibleIndex)].Rect;
        }
        return;
    }
    if (button != mbLeft) return;
    if (track && !h.IsSoundMarker && NearLine(QPoint(x, y))) {
        // Ends the press before the handler runs, so later moves are treated as hovering and not
        // as a drag. The other double click branches do the same.
        FParent->SetMouseDown(false);
        if (control.OnBeforeChangeTracks) control.OnBeforeChangeTracks(&control);
        int index;
        int64_t time;
        GetTrackFromPos(QPoint(x, y), index, time);
        if (index >= 0) track->VolumeMapControl.AddDefPoint(time);
        FParent->Resize();
    } else if (track) {
        FParent->SetMouseDown(false);
        if (control.OnDblClick) control.OnDblClick(&control);
    } else if (!h.Any()) {
        FParent->SetMouseDown(false);
        // Passes this row's own list, so the handler can tell which row the new track is for.
        if (control.OnAddTrackClick) control.OnAddTrackClick(&control, FTracks);
    }
}

void TTimeLineLayerTracks::MouseMove(TShiftState, int x, int y) {
    TTimeLineV21& control = *FParent->Control();
    const QPoint screen = control.mapToGlobal(QPoint(x, y));
    const THitTestInfoTrack& h = FLastHitTestInfo;
    TMusicTrack* track = FTracks->GetTrack(h.TrackIndex);
    if (FParent->IsMouseDown() && control.MouseButton() == mbLeft && track) {
        // Each move works from the values stored at the press, not from the previous move.
        // Rounding therefore does not add up, and dragging back past a limit restores the earlier
        // values.
        const int dx = screen.x() - FLastMouseDown.x(), dy = screen.y() - FLastMouseDown.y();
        const int64_t dt = FParent->TimeOfDistance(dx);
        const int range = std::max(VolumeRange(), 1);
        // Pixels to percent, positive downwards, which is why it is subtracted below: 9 pixels
        // down in a range of 18 lowers the volume by 50.
        const int dv = RoundEven(double(dy) / range * 100);
        // Calls OnBeforeChangeTracks once per press, ahead of the first write, so the handler
        // still sees the unchanged tracks. A press without movement does not call it.
        const auto firstChange = [&] {
            if (!FFirstMouseMove) return;
            FFirstMouseMove = false;
            if (control.OnBeforeChangeTracks) control.OnBeforeChangeTracks(&control);
        };
        if (h.IsSoundMarker) {
            if (dx != 0 || dy != 0) firstChange();
            TVolumePoint point;
            point.Volume = int(std::clamp<int64_t>(FSoundMarkerVolumeBegin - dv, 0, 100));
            // std::clamp needs its upper limit not to be below the lower one; the max guarantees
            // that here and in the trims below.
            point.Time = std::clamp(FSoundMarkerTimeBegin + dt, FSoundMarkerTimeLeft,
                                    std::max(FSoundMarkerTimeLeft, FSoundMarkerTimeRight));
            track->VolumeMapControl.SetPoint(h.SoundMarkerIndex, point);
            FParent->Resize();
            ShowVolume(QString::number(point.Volume) + QLatin1Char('%'),
                       QPoint(x, y + (control.cursor().shape() == Qt::PointingHandCursor ? 38 : 28)));
        } else if (h.IsSoundLine) {
            if (dx != 0 || dy != 0) firstChange();
            TVolumeMapControl& map = track->VolumeMapControl;
            // Both ends shift by the same amount but stop separately: 90 and 60 raised by 20
            // become 100 and 80. The slope comes back when the mouse returns, because the starting
            // volumes are kept.
            const int left = int(std::clamp<int64_t>(FSoundMarkerLeftVolumeBegin - dv, 0, 100));
            const int right = int(std::clamp<int64_t>(FSoundMarkerRightVolumeBegin - dv, 0, 100));
            for (const auto& [index, volume] :
                 {std::pair{h.SMLeftIndex, left}, std::pair{h.SMRightIndex, right}})
                if (index >= 0) {
                    TVolumePoint point = map.GetPoint(index);
                    point.Volume = volume;
                    map.SetPoint(index, point);
                }
            FParent->Resize();
            const int shown = FSoundMarkerLeftVolumeBegin == FSoundMarkerRightVolumeBegin
                                  ? left
                                  : (h.VisibleIndex >= 0 && h.VisibleIndex < int(VisibleTracks.size())
                                         ? LineVolumeAt(h.VisibleIndex, x, left, right)
                                         : left);
            ShowVolume(QString::number(shown) + QLatin1Char('%'), QPoint(x, y + 18));
        } else if (h.IsLeftCut || h.IsRigthCut) {
            if (dx != 0) firstChange();
            if (h.IsLeftCut) {
                // Cut start and silence change by the same dt, so the cell's right edge and the
                // tracks after it stay put.
                track->CutBegin = std::clamp(FCutBegin + dt, FMinCut, std::max(FMinCut, FMaxCut));
                track->SilenceDuration =
                    std::clamp(FSilenceBegin + dt, FMinSilence, std::max(FMinSilence, FMaxSilence));
            } else {
                // The next track's silence shrinks by what the cut gains, so the next track keeps
                // its start.
                track->CutEnd = std::clamp(FCutBegin + dt, FMinCut, std::max(FMinCut, FMaxCut));
                if (TMusicTrack* next = FTracks->GetTrack(h.TrackIndex + 1))
                    next->SilenceDuration =
                        std::clamp(FSilenceBegin - dt, FMinSilence, std::max(FMinSilence, FMaxSilence));
            }
            FParent->Resize();
        } else if (h.IsTrack) {
            // More than 3 pixels of travel starts the move, so a slightly shaky click only
            // selects. Once begun, it goes on even if the mouse comes back to the start.
            const bool moved = std::abs(dx) > 3 || std::abs(dy) > 3;
            if (moved || FParent->MovingMode() != mmNone) {
                // Only x is held within the control. y stays free, because leaving the control
                // above or below is how a drop is called off.
                FParent->SetMovingPos(QPoint(std::clamp(x, 0, FParent->ControlWidth()), y));
                FParent->SetIsMoving(this, mmTrack);
                // The overlay follows the mouse sideways, offset by the grab point that
                // PaintPreview stored, while its top stays level with the row.
                if (TFormTimeLineMoving* overlay = TimeLineMovingForm())
                    overlay->move(screen.x() - FParent->MovingPoint.x(),
                                  control.mapToGlobal(QPoint(0, FTop)).y());
            }
        }
    } else if (screen != FLastMouseMove) {
        // The hover result stays local, so it does not disturb the hit stored by the last press.
        const THitTestInfoTrack hover = HitTestTracks(QPoint(x, y));
        if (hover.Cursor == -1)
            control.unsetCursor();
        else
            control.setCursor(Qt::CursorShape(hover.Cursor));
        control.CursorDragTag = hover.IsLeftCut || hover.IsRigthCut ? 6 : 0;
    }
    FLastMouseMove = screen;
}

void TTimeLineLayerTracks::MouseUp(TMouseButton, TShiftState, int, int y) {
    TTimeLineV21& control = *FParent->Control();
    const THitTestInfoTrack h = FLastHitTestInfo;
    FCutIndex = -1;
    FCutRect = TRect{};
    if (h.IsSoundMarker || h.IsSoundLine) {
        control.Resize();
        if (control.OnChangeTracks) control.OnChangeTracks(&control);
        HideFormHintPointVolume();
    } else if (h.IsLeftCut || h.IsRigthCut) {
        control.Resize();
        if (control.OnChangeTracks) control.OnChangeTracks(&control);
    } else if (h.IsTrack && FParent->MovingMode() != mmNone) {
        // A release above or below the control moves nothing, though OnChangeTracks is still
        // called.
        if (y >= 0 && y <= FParent->ControlHeight()) {
            Drop();
            if (control.OnChangeTracks) {
                control.OnChangeTracks(&control);
                HideTimeLineMovingForm();
            }
        } else if (control.OnChangeTracks) {
            HideTimeLineMovingForm();
            control.OnChangeTracks(&control);
        }
        control.Resize();
    }
    // Must come after Drop: DropTarget finds no target once the moving mode is off, and Drop needs
    // the stored track index that is cleared next.
    FParent->SetIsMoving(this, mmNone);
    FLastHitTestInfo.VisibleIndex = -1;
    FLastHitTestInfo.TrackIndex = -1;
    control.InvalidateComponent(true);
}

// Finds the cell under the moving pointer and the side to drop on. Paint of the mark and Drop both
// use it, so the track lands where the mark was shown. False means an empty place, the dragged
// cell itself or a pointer outside the control's height.
bool TTimeLineLayerTracks::DropTarget(int& visibleIndex, bool& after) const {
    visibleIndex = -1;
    after = false;
    const QPoint m = FParent->MovingPos();
    if (FParent->MovingMode() != mmTrack || m.y() < 0 || m.y() > FParent->ControlHeight()) return false;
    for (size_t v = 0; v < VisibleTracks.size(); ++v) {
        const TRect& r = VisibleTracks[v].Rect;
        if (VisibleTracks[v].Index == FLastHitTestInfo.TrackIndex) continue;
        if (r.Left <= m.x() && m.x() <= r.Right) {
            visibleIndex = int(v);
            // The exact middle still counts as before: in a cell from 100 to 200, x = 150 drops
            // before it and 151 after it.
            after = m.x() > r.Left + (r.Right - r.Left) / 2;
            return true;
        }
    }
    return false;
}

void TTimeLineLayerTracks::Drop() {
    TTimeLineV21& control = *FParent->Control();
    if (control.OnBeforeChangeTracks) control.OnBeforeChangeTracks(&control);
    const int di = FLastHitTestInfo.TrackIndex;
    TMusicTrack* dragged = FTracks->GetTrack(di);
    if (!dragged) return;
    int targetVisible;
    bool after;
    const bool hasTarget = DropTarget(targetVisible, after);
    TMusicTrack* target = hasTarget ? FTracks->GetTrack(VisibleTracks[size_t(targetVisible)].Index) : nullptr;
    const int64_t length = dragged->CutEnd - dragged->CutBegin;
    // Taken out: the track after it keeps its start.
    if (TMusicTrack* next = FTracks->GetTrack(di + 1))
        next->SilenceDuration += dragged->SilenceDuration + length;
    // The other tracks in order, without the dragged one; place is an index into this list. The
    // next track's silence was widened above, so the gap sums below already treat the dragged
    // track as gone.
    std::vector<TMusicTrack*> rest;
    for (int k = 0; k < FTracks->Count(); ++k)
        if (k != di) rest.push_back(FTracks->GetTrack(k));
    size_t place = rest.size();
    if (!target) {
        const double s = FParent->PixelsPerSecond();
        const int64_t mouseTime =
            RoundEven((FParent->MovingPos().x() + FParent->Pos() - kTimeAxisLeft) / s * 1000);
        // Where the dragged cell's left edge lies in time: the pointer's time less the distance
        // from that edge to the grab point.
        const int64_t t0 = mouseTime - RoundEven(FLastHitTestInfo.DxDy.x() / s * 1000);
        int64_t sum = 0;
        for (size_t k = 0; k < rest.size(); ++k) {
            const int64_t start = sum + rest[k]->SilenceDuration;
            // The first track starting at or after the pointer will follow the dragged one. If
            // there is none, place stays at the end of the list.
            if (start >= mouseTime) {
                place = k;
                break;
            }
            sum = start + rest[k]->CutEnd - rest[k]->CutBegin;
        }
        // Silence from the end of the track before (sum) to the wanted start, or 0 if that start
        // overlaps it. The follower gives up this silence and the length: with sum = 4000, t0 =
        // 5000, a length of 2000 and a gap of 6000, the silences become 1000 and 3000 and the
        // follower still starts at 10000. A gap that is too small becomes 0 and the follower
        // starts later.
        dragged->SilenceDuration = std::max<int64_t>(0, t0 - sum);
        if (place < rest.size())
            rest[place]->SilenceDuration =
                std::max<int64_t>(0, rest[place]->SilenceDuration - dragged->SilenceDuration - length);
    } else {
        const size_t t = size_t(std::find(rest.begin(), rest.end(), target) - rest.begin());
        if (after) {
            place = t + 1;
            // Dropped on the right half, the track joins directly onto the target's end, and the
            // following gap shrinks by its length.
            dragged->SilenceDuration = 0;
            if (place < rest.size())
                rest[place]->SilenceDuration = std::max<int64_t>(0, rest[place]->SilenceDuration - length);
        } else {
            place = t;
            // Dropped on the left half, the track ends exactly where the target begins. A target
            // gap of 5000 and a length of 2000 leave 3000 before the dragged track, and the target
            // keeps its start; a gap of 1000 leaves 0 and the target starts 1000 later.
            dragged->SilenceDuration = std::max<int64_t>(0, target->SilenceDuration - length);
            target->SilenceDuration = 0;
        }
    }
    // With an unchanged place only the silences differ, so the track just shifts along the axis.
    if (int(place) != di) FTracks->MoveTrack(di, int(place));
}

void TTimeLineLayerTracks::Paint(TBitmap32& bitmap) {
    TTimeLineLayer::Paint(bitmap);
    TTimeLineV21& control = *FParent->Control();
    const TRect axis{kTimeAxisLeft, 0, bitmap.Width(), bitmap.Height()};
    // Keeps cells that are scrolled to the left from being drawn over the strip before the axis.
    bitmap.SetClipRect(axis);
    const QPoint cursor = FParent->CursorPos();
    const THitTestInfoTrack hover = HitTestTracks(cursor);
    for (size_t v = 0; v < VisibleTracks.size(); ++v) {
        TTrackDrawInfo& info = VisibleTracks[v];
        TMusicTrack* track = FTracks->GetTrack(info.Index);
        if (!track) continue;
        const TRect cell{info.Rect.Left, info.Rect.Top + 3, info.Rect.Right, info.Rect.Bottom - 3};
        // Refilled on each paint for NearLine. It stays empty if the track has no markers or its
        // line lies outside the visible area.
        info.VolumeLinePoints.clear();
        // 0 is normal, 1 hovered and 2 selected; the same number picks the cell's look and the
        // wave, line and text colours. Hovering over the volume line does not count, nor does
        // hovering during a press.
        int state = 0;
        if (track->Select())
            state = 2;
        else if (!FParent->IsMouseDown() && hover.VisibleIndex == int(v) && !hover.IsSoundLine)
            state = 1;
        TrackDrawer.Draw(cell, bitmap, state);
        const TColor32 wave = state == 2   ? ColorTrackWaveDown
                              : state == 1 ? ColorTrackWaveMove
                                           : ColorTrackWaveNormal;
        if (!track->WavePaintData.IsEmpty())
            PaintWaveData(track->WavePaintData, bitmap, *track, wave, cell, 2, false, VolumeControlMain,
                          info.TrackTimeBegin);
        if (!info.SoundMarkers.empty()) {
            TRect lineClip{std::max(cell.Left + 2, axis.Left), cell.Top + 2, cell.Right - 2, cell.Bottom - 2};
            TRect clipped;
            if (IntersectRect(clipped, lineClip, axis)) {
                bitmap.SetClipRect(clipped);
                const TColor32 line = state == 2   ? ColorSoundLineDown
                                      : state == 1 ? ColorSoundLineMove
                                                   : ColorSoundLineNormal;
                // The line runs flat from the cell's left edge to the first marker and from the
                // last marker to the right edge, matching the stretches HitTestTracks accepts.
                info.VolumeLinePoints.push_back(QPoint(info.Rect.Left, info.SoundMarkers.front().P.y()));
                for (const TSoundMarkerInfo& m : info.SoundMarkers)
                    info.VolumeLinePoints.push_back(m.P);
                info.VolumeLinePoints.push_back(QPoint(info.Rect.Right, info.SoundMarkers.back().P.y()));
                for (size_t j = 0; j + 1 < info.VolumeLinePoints.size(); ++j)
                    bitmap.LineAS(info.VolumeLinePoints[j].x(), info.VolumeLinePoints[j].y(),
                                  info.VolumeLinePoints[j + 1].x(), info.VolumeLinePoints[j + 1].y(), line,
                                  true);
                // The title and the following cells need the wider clip again.
                bitmap.SetClipRect(axis);
            }
            if (SoundMarkerBitmap && !SoundMarkerBitmap->Empty()) {
                // Markers are drawn outside the line's clip, so those of points beyond the cut are
                // left out here. One may have its centre up to a third of its width past the inner
                // edge: 4 pixels for a bitmap 12 wide.
                const int third = SoundMarkerBitmap->Width() / 3;
                for (const TSoundMarkerInfo& m : info.SoundMarkers)
                    if (m.P.x() >= cell.Left + 2 - third && m.P.x() <= cell.Right - 2 + third)
                        tldraw::BlendDraw(bitmap, m.P.x() - SoundMarkerBitmap->Width() / 2,
                                          m.P.y() - SoundMarkerBitmap->Height() / 2, SoundMarkerBitmap);
            }
        }
        if (cell.Width() > 23) {
            bitmap.Font.Name = control.font().family();
            bitmap.Font.Style = 0;
            bitmap.Font.SetSize(9);
            QString title = tldraw::TrackTitle(*track);
            const int th = bitmap.TextHeight(title.isEmpty() ? QStringLiteral("X") : title);
            // TitleX may shorten the title in place, so its width is measured afterwards.
            int tx = TitleX(bitmap, title, cell);
            const int tw = bitmap.TextWidth(title);
            if (FCutIndex == info.Index && !FCutRect.IsEmpty()) {
                // During a trim the title first keeps the place it had when the
                // trim began, then keeps 32 pixels from the moved end.
                QString kept = tldraw::TrackTitle(*track);
                const int kx = TitleX(bitmap, kept, FCutRect);
                const int kw = bitmap.TextWidth(kept);
                const bool inside = kx >= cell.Left && kx + kw <= cell.Right;
                const bool nearEdge = kx - cell.Left < 32 || cell.Right - (kx + kw) < 32;
                // The old place is kept while the title is inside the cell and either 32 pixels
                // clear of both ends or the cell is no narrower than at the press. Otherwise the
                // title follows the moved end if it fits with 32 pixels on each side, so a title
                // 60 wide needs a cell of 124. Failing that, it stays where TitleX put it.
                if (inside && (!nearEdge || cell.Width() >= FCutRect.Width())) {
                    tx = kx;
                    title = kept;
                } else if (cell.Width() >= tw + 64) {
                    tx = FLastHitTestInfo.IsLeftCut ? cell.Left + 32 : cell.Right - 32 - tw;
                }
            }
            const int ty = cell.Top + (cell.Height() - th) / 2 - 4;
            const TColor32 outline = state == 2   ? ColorBorderTextDown
                                     : state == 1 ? ColorBorderTextMove
                                                  : ColorBorderTextNormal;
            const TColor32 text = state == 1 ? Color32(68, 68, 68) : Color32(34, 34, 34);
            tldraw::OutlinedText(bitmap, tx, ty, title, outline, text);
        }
    }
    // The trim arrows.
    const THitTestInfoTrack& arrowsAt = FParent->IsMouseDown() ? FLastHitTestInfo : hover;
    // During a press the stored hit is used, so the arrows stay when the mouse leaves the trim
    // zone. Layout can rebuild the cells meanwhile, hence the range check.
    if (arrowsAt.VisibleIndex >= 0 && arrowsAt.VisibleIndex < int(VisibleTracks.size())) {
        const TTrackDrawInfo& info = VisibleTracks[size_t(arrowsAt.VisibleIndex)];
        const TMusicTrack* track = FTracks->GetTrack(info.Index);
        const auto centred = [&](const TBitmap32* b) {
            return info.Rect.Top + (info.Rect.Height() - b->Height()) / 2 + 1;
        };
        if (track && arrowsAt.IsLeftCut && ArrowLeft) {
            tldraw::BlendDraw(bitmap, info.Rect.Left + 4, centred(ArrowLeft), ArrowLeft);
            // The outer arrow shows that the start can also move left, which takes both hidden
            // sound before the cut and silence to grow into.
            if (track->CutBegin > 0 && track->SilenceDuration > 0 && ArrowRight)
                tldraw::BlendDraw(bitmap, info.Rect.Left - ArrowRight->Width() - 2, centred(ArrowRight),
                                  ArrowRight);
        } else if (track && arrowsAt.IsRigthCut && ArrowRight) {
            tldraw::BlendDraw(bitmap, info.Rect.Right - ArrowRight->Width() - 4, centred(ArrowRight),
                              ArrowRight);
            const TMusicTrack* next = FTracks->GetTrack(info.Index + 1);
            // On the right the cut can grow if sound remains after it and the next track leaves a
            // gap, or if there is no next track.
            if (track->CutEnd < track->Duration && (!next || next->SilenceDuration > 0) && ArrowLeft)
                tldraw::BlendDraw(bitmap, info.Rect.Right + 2, centred(ArrowLeft), ArrowLeft);
        }
    }
    // The empty row's hint.
    const QString& hint = FTracks == &control.TrackList() ? control.HintMusic : control.HintForRecords;
    // Shown only when slides exist but this row has no tracks.
    if (!hint.isEmpty() && FTracks->Count() == 0 && control.FrameList().Count() > 0) {
        bitmap.Font.SetSize(9);
        const int boxW = bitmap.Width() - kTimeAxisLeft;
        QString text = hint;
        if (bitmap.TextWidth(text) > boxW - 8) text = tldraw::Shorten(bitmap, text, boxW - 8);
        const TSize ts = bitmap.TextExtent(text);
        bitmap.RenderText(kTimeAxisLeft + (boxW - ts.cx) / 2, FTop + (FHeight - ts.cy) / 2, text, 1,
                          Color32(74, 74, 74));
    }
    bitmap.ResetClipRect();
}

void TTimeLineLayerTracks::PaintDropMark(TBitmap32& bitmap) {
    if (FParent->MovingMode() != mmTrack || FLastHitTestInfo.TrackIndex < 0) return;
    const TBitmap32* mark = SeparatorMoveDrawer.BitmapCenter;
    if (!mark || mark->Empty()) return;
    int v;
    bool after;
    int x, top = FTop, bottom = Bottom();
    // Over another cell the mark sits on the border where the track will go in; elsewhere it
    // follows the pointer.
    if (DropTarget(v, after)) {
        const TRect& r = VisibleTracks[size_t(v)].Rect;
        x = after ? r.Right : r.Left;
        top = r.Top;
        bottom = r.Bottom;
    } else {
        x = FParent->MovingPos().x();
        // At the start of the content the mark stops at the axis. When scrolled, a mark left of
        // the axis is not drawn at all.
        if (FParent->Pos() == 0) x = std::max(x, kTimeAxisLeft);
    }
    if (x < kTimeAxisLeft) return;
    bitmap.ResetClipRect();
    tldraw::BlendDraw(bitmap, x - mark->Width() / 2, top + (bottom - top - mark->Height()) / 2, mark);
}

void TTimeLineLayerTracks::PaintPreview(TBitmap32& bitmap) {
    const THitTestInfoTrack& h = FLastHitTestInfo;
    if (h.VisibleIndex < 0 || h.VisibleIndex >= int(VisibleTracks.size())) return;
    const TTrackDrawInfo& info = VisibleTracks[size_t(h.VisibleIndex)];
    const int cw = info.Rect.Width(), ch = info.Rect.Height() - 6;
    const int pw = std::min(FParent->ControlWidth(), cw);
    const int gx = h.DxDy.x();
    // Shift of the cell within the preview, used when the cell is wider than the control. It
    // centres the grabbed point, but leaves no empty space at either end: with cw = 1000 and pw =
    // 400, gx = 700 gives -500, while gx = 900 would give -700 and is held at -600.
    int s = std::min(0, pw / 2 - gx);
    if (cw < pw - s) s = pw - cw;
    // The grabbed point within the preview, which MouseMove subtracts to keep the overlay under
    // the mouse.
    FParent->MovingPoint = QPoint(gx + s, h.DxDy.y());
    // A cell with no width still gets a bitmap of at least one pixel.
    bitmap.SetSize(std::max(pw, 1), std::max(ch, 1));
    bitmap.Clear(clTransparent32);
    const TMusicTrack* track = FTracks->GetTrack(info.Index);
    TrackDrawer.Draw(TRect{s, 0, s + cw, ch}, bitmap, track && track->Select() ? 2 : 0);
}
