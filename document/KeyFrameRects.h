#pragma once
// Conversions between a layer's placements: a key frame's scene values
// (translate and scale), its pending screen rectangle (NewPosition, fractions
// of the output it was taken at) and rectangles in pixels of the output or of
// the layer's picture. The pan-and-zoom editor shows and stores frames over a
// photo with them; the slide editor and the wizards ask where a layer is on
// screen and turn mouse positions into scene coordinates. No state.
//
// Every division here guards its divisor: an empty box, a zero-sized output
// or frame gives the default rectangle or (0, 0) rather than infinities.

#include "Geometry32.h"

#include <functional>

class TLayer;
class TAABB2;

// The size of the desktop the frames are edited on (the primary screen);
// (0, 0) when there is none. Tests and headless runs replace the source.
TPoint DesktopScreenSize();
using TDesktopSizeSource = std::function<TPoint()>;
// Replaces the source of DesktopScreenSize; an empty function restores the
// primary screen.
void SetDesktopScreenSizeSource(TDesktopSizeSource Source);

// The margin k every frame is widened by: 10 / the larger desktop side. With
// no desktop the larger side of GPU context 0's output counts; 0 when that is
// unknown too.
double ScreenFrameMargin();

// Where the whole picture (PictureWidth x PictureHeight pixels) must lie so
// that its part FrameRect (picture pixels) fills OutputRect; widened by k.
void PanZoomRectToLayerRect(const TFloatRect& OutputRect, const TFloatRect& FrameRect, int PictureWidth,
                            TFloatRect& LayerRect, int PictureHeight);
// Which part of the picture (picture pixels) OutputRect shows when the whole
// picture lies at LayerRect; widened by k. An empty LayerRect gives the whole
// picture.
void LayerRectToPanZoomRect(const TFloatRect& OutputRect, const TFloatRect& LayerRect, int PictureWidth,
                            TFloatRect& FrameRect, int PictureHeight);

// Pending placement Rect in pixels of an output of ScreenSize (width, height)
// for key frame KeyFrameIndex. Nothing for no layer, an index outside the key
// frames or an empty size.
void SetKeyFrameNewPositionForSize(TLayer* Layer, const TRect& Rect, int KeyFrameIndex,
                                   const TPoint& ScreenSize);
// Pending placement in fractions, taken at GPU context 0's output size.
void SetKeyFrameNewPositionRelative(TLayer* Layer, const TFloatRect& RelativeRect, int KeyFrameIndex);

// Scene coordinates, relative to the slide box's centre, of a point in pixels
// of an area showing the slide at full height, centred horizontally; Y grows
// downward. (0, 0) for a GpuNum other than 0 or 1, an area below 1 pixel or
// an empty slide box.
void ScreenPointToScene(int GpuNum, const TPoint& Point, const TPoint& AreaSize, double& X, double& Y);

// The rectangle in output pixels an image layer covers at a key frame;
// DefaultRect for no layer, an index outside the key frames, an empty output
// or (without a pending placement) an empty slide box.
void GetKeyFrameScreenRect(int GpuNum, TLayer* Layer, int KeyFrameIndex, TRect& Rect,
                           const TRect& DefaultRect);
// The same for a video layer laid out in BoundingBox.
void GetVideoKeyFrameRect(int GpuNum, TLayer* VideoLayer, int KeyFrameIndex, TRect& Rect,
                          const TAABB2& BoundingBox, const TRect& DefaultRect);
