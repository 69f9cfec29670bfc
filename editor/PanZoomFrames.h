#pragma once
// The pan-and-zoom editor's rules on its two frames, in pixels of the photo
// as loaded: keeping a frame inside the photo, fitting it to the slide's
// aspect, the preset sets and their files, the speed curves and the slide
// length the motion gives. No window.

#include "Geometry32.h"
#include "RynEasing.h"
#include "TLayers.h"

#include <QString>
#include <QStringList>

// The folder of the preset set for a photo: "Vert" when its height is at
// least 0.9 of its width, else "Horz" (under the program folder, trailing
// slash).
QString PanZoomPresetFolder(int PhotoWidth, int PhotoHeight);
bool IsVerticalPanZoomPhoto(int PhotoWidth, int PhotoHeight);
// "Preset1.png", "Preset2.png" ... in Folder, up to the first one missing.
QStringList ListPanZoomPresets(const QString& Folder);

// Aspect ratio as the editor uses it: round(aspect x 1000) : 1000.
TFloatRect FitFrameToAspect(const TFloatRect& Frame, double Aspect);
// Frame shrunk to its own proportion inside W x H (about its centre) and
// shifted back inside the photo.
TFloatRect FitFrameInsidePicture(TFloatRect Frame, TFloat W, TFloat H);
// A stored preset rectangle as the editor uses it: for the kept presets only
// fitted to the aspect, for the others covered to the aspect, clamped to the
// photo and then fitted.
TFloatRect TreatPresetFrame(const TFloatRect& Stored, bool KeepPresetFrames, double Aspect, TFloat W,
                            TFloat H);
// Only "Horz" Preset3 and Preset4 keep their stored rectangles.
bool KeepPresetFrames(const QString& PresetFile);
// Reads a preset beside its thumbnail into the two frames (W x H photo);
// false, and the frames untouched, when it is missing or does not open.
bool LoadPanZoomPreset(const QString& Thumbnail, double Aspect, TFloat W, TFloat H, TFloatRect& Start,
                       TFloatRect& End);
// Writes a preset (fractions of W x H) through a temporary file.
bool SavePanZoomPreset(const QString& DatFile, const TFloatRect& Start, const TFloatRect& End, TFloat W,
                       TFloat H);

// A frame being moved or sized with a handle kept inside the W x H photo,
// keeping its proportion; whole pixels.
TFloatRect PanZoomResizing(const TFloatRect& Old, const TFloatRect& New, TRBDragState Handle, TFloat W,
                           TFloat H);

// The six speed curves of the combo box, in its order.
TRynEasingMode PanZoomCurveEasing(int Index);
// The combo index of an easing mode; 0 for a mode not in the list.
int PanZoomCurveIndex(TRynEasingMode Mode);
QStringList PanZoomCurveCaptions();

// The slide length after the motion: the duration, at least the transitions
// that overlap it (the previous slide's and its own from the second slide
// on, its own on the first or a slide outside the show; Index -1).
double PanZoomSlideLength(double Duration, int Index, double PreviousTransition, double OwnTransition);
// The usage event's value on close: "Save", "Cancel", "NoChange" or empty.
QString PanZoomEventValue(int ModalResult, bool Modified);
