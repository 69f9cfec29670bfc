#pragma once
// The stops of a travel map and the files beside the shipped maps: where a
// stop lies on the map, its marker and optional photo, its travel and stay
// times; the marker offset files, the route-style files and the folders
// they lie in; the journey's timing; how the wizard's map view maps picture
// pixels to view pixels and back. No window: the wizard draws and hit-tests
// through these, the map builder and the route frame read them.

#include "Geometry32.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// Folders under the program folder, with a trailing slash.
QString MapAnimPathFolder();
QString MapMarkersFolder();
QString MapTexturesFolder();
QString MapPresetsFolder();
QString MapCollectionFolder();

// "OffsetX" and "OffsetY" of a marker's name=value offset file; a missing
// value or one that is not a number gives 0.
TPoint ParseMarkerOffset(const QByteArray& Bytes);
// The offset file beside a marker picture (same name, ".dat"); 0, 0 when it
// is missing or unreadable.
TPoint ReadMarkerOffset(const QString& MarkerFile);

// The three route pictures of a route-style text file (UTF-16 with its byte
// order mark, or UTF-8): line i names "<slot folder>\<file>" under
// TexturesFolder; a missing or empty line gives no picture, and so does a
// line that would leave the route-picture folder (an absolute path, a drive
// or a ".." part).
std::array<QString, 3> ParseRouteStyle(const QByteArray& Bytes, const QString& TexturesFolder);
// The file beside a style's thumbnail (same name, ".dat"); no pictures when
// it is missing or unreadable.
std::array<QString, 3> ReadRouteStyle(const QString& StyleThumbnail);
// Writes a route style into Folder under a new name "Preset_<a><b>" (a, b
// from Random, 0..254): a name whose ".dat" or ".png" exists is drawn again,
// never overwritten. Both files go through temporary files and renames, the
// thumbnail last, so the style list never shows half a style. The base name
// written, or empty when there is no thumbnail, no free name was found or the
// write failed. Sweeps the folder first (SweepRouteStyleLeftovers).
QString WriteRouteStyle(const QString& Folder, const std::array<QString, 3>& Pictures,
                        const QImage& Thumbnail, const std::function<int()>& Random);
// Removes from Folder what killed style saves left: their pending thumbnails
// and the text files "Preset_*.dat" whose thumbnail never came, unless a live
// process is still saving that style.
void SweepRouteStyleLeftovers(const QString& Folder);

// One stop of the journey.
class TMapPoint {
public:
    TMapPoint() { Clear(); }
    TFloatPoint Pos;         // fractions of the map picture's width and height
    TRect LastRect;          // marker as last drawn, map-picture pixels
    TRect LastPhotoRect;     // photo as last drawn, or all -9999 without one
    TPoint MarkerOffset;     // marker-picture pixel that sits on the stop
    float MarkerSize = 0.1f; // side of the drawn marker / view height
    QString MarkerFileName;
    QImage MarkerBitmap;
    uint32_t PhotoPos = 2;  // 1..8 clockwise from above-left
    float PhotoSize = 0.2f; // side of the photo's square / view height
    QString PhotoFileName;
    QImage PhotoBitmap;
    int32_t TimeRun = 3000;   // ms
    int32_t TimePause = 1000; // ms

    void Clear();
    // A file that does not exist or loads empty leaves no picture (empty name).
    void SetMarker(const QString& FileName);
    void SetPhoto(const QString& FileName);
};

// How the map view shows the map picture: drawn at Zoom with its top-left
// corner at Offset (view pixels).
struct TMapView {
    int ViewWidth = 0, ViewHeight = 0;
    int MapWidth = 0, MapHeight = 0;
    double Zoom = 1.0;
    double OffsetX = 0, OffsetY = 0;

    TFloatPoint MapToView(double X, double Y) const;
    TFloatPoint ViewToMap(double X, double Y) const;
    // The rectangle the view draws the map picture in.
    TRect DrawnMapRect() const;
    // Map-picture pixels of a view rectangle, and back.
    TRect ViewRectToMap(const TRect& R) const;
    TRect MapRectToView(const TRect& R) const;
    // Where the picture goes: in a direction in which it is drawn larger than
    // the view, the offset is kept between (view - drawn) and 0; otherwise the
    // picture is centred.
    void LimitOffsets();
    // Zoom about the view's centre, keeping the picture's centre in place.
    void SetZoomKeepingCentre(double NewZoom);
    // The zoom at which the whole map fits the view; 1 without sizes.
    double FitRatio() const;
};

// One zoom step of the wizard (percent): +-3 below 100, +-5 from 100 on;
// 98..102 snaps to 100; kept within 10..400.
int MapZoomStep(int Percent, int Steps);

// The marker square of a stop at view pixel Stop: side Side, moved so that
// the offset pixel of a MarkerW x MarkerH marker sits on the stop.
TRect MarkerSquare(const TPoint& Stop, int Side, int MarkerW, int MarkerH, const TPoint& Offset);
// A photo of W x H placed around the marker square by PhotoPos (1..8; any
// other value is treated as 2, above).
TRect PhotoRectAround(const TRect& Marker, int W, int H, uint32_t PhotoPos);
// A W x H picture fitted, keeping its aspect, into a square of Side.
void FitIntoSquare(int W, int H, int Side, int& FitW, int& FitH);

class TMapPointsLayer;

// The stops of the wizard's map, in route order, with the selection and the
// mouse dragging of a stop. Draws into the map view's picture.
class TMapPointsLayer {
public:
    TMapView View;
    bool DrawSelectionPoint = false;
    bool DrawAlphaMode = false;
    int LastSelectMapPoint = -1;
    bool IsMovingMapPoint = false;
    TPoint MousePos{-100000, -100000}; // last pointer position over the view

    int CountPoints() const { return int(ListPoints.size()); }
    void ClearPoints();
    // Appends a stop at view pixel (X, Y) with the given marker.
    TMapPoint* AddPoint(int X, int Y, const QString& MarkerFileName);
    TMapPoint* GetPoint(int Index) const;
    // The first stop, in route order, whose last drawn marker or photo holds
    // the view pixel; -1 when none.
    int HitTestPoint(int X, int Y) const;
    void DeletePoint(int Index);
    void DeletePointAt(int X, int Y);
    // The selected stop, else the first, else null.
    TMapPoint* GetSelectionPoint() const;
    const std::vector<std::unique_ptr<TMapPoint>>& Points() const { return ListPoints; }

    // Route, markers, photos and frames over the map, in view pixels; updates
    // each stop's LastRect and LastPhotoRect.
    void Paint(QPainter& Painter);
    // The mouse: a left press on a stop (not a double click) starts dragging it.
    void MouseDown(bool LeftButton, bool DoubleClick, int X, int Y);
    void MouseMove(int X, int Y);
    void MouseUp();

private:
    std::vector<std::unique_ptr<TMapPoint>> ListPoints;
    TPoint LastMapPointMousePos;
    TFloatPoint LastMapPointPos;
};

// The journey's times (ms): T, the fade length F, each stop's arrival and
// departure. Stops are (TimeRun, TimePause) pairs; no stop gives T of the
// transition only, F 0 and no stops.
struct TTravelTiming {
    int64_t Total = 0;
    int Fade = 0;
    std::vector<int64_t> Arrive, Depart;
};
TTravelTiming ComputeTravelTiming(const std::vector<std::pair<int32_t, int32_t>>& RunPause,
                                  double DefaultTransitionSeconds);
// A fade centred on an arrival, as fractions of T: start (0 when not
// positive) and length.
void FadeInWindow(const TTravelTiming& Timing, int64_t Arrival, double& Start, double& Length);
