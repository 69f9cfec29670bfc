#pragma once
// The rules of the slide editor's key-frame area that need no window: where a
// new key frame goes, which one is nearest, typed and stretched times, how a
// key-frame value is shown in its control and read back, what a pasted key
// frame keeps by the target's kind, spin-edit steps and keystrokes, and the
// easing list's rows. The window (DlgEditorKeyFrames*.cpp) calls them under
// the scene lock where they change a list.

#include "RynEasing.h"

#include <QChar>
#include <QString>

#include <cstdint>

class TKeyFrame;
class TKeyFrames;
class TLayer;

namespace keyframeedit {

// ---- times ----
// The time of a key frame added after one at CurrentTime in a list of Count
// key frames: the project's second position (a percentage) for fewer than
// two, else 0.1 later, never past 1.
double NewKeyFrameTime(int Count, double CurrentTime, int SecondKeyFramePercent);
// Whether a new key frame at Time needs room made at the end.
bool NeedsPullBack(double Time);
// Pulls the key frames from the second one on back by 0.08, keeping each at
// least 0.01 after the one before it and none past 1.
void PullBackKeyFrames(TKeyFrames& List);
// The key frame nearest to the fraction F (the earlier one on a tie); -1 for
// an empty list.
int NearestKeyFrame(const TKeyFrames& List, double F);
// The key frame the fraction F lies in: the last one at or before F, the
// first when F is before the second one; -1 for an empty list.
int KeyFrameAt(const TKeyFrames& List, double F);
// A typed time (milliseconds) for key frame Index of a slide of Length
// seconds as a fraction, kept 0.001 s inside its neighbours and within 0..1.
// False (the key frame keeps its time) when Length is not above 0.
bool TypedKeyFrameTime(const TKeyFrames& List, int Index, int64_t Ms, double Length, double& Time);
// Every key frame but the first keeps its absolute time when the slide goes
// from OldLength to NewLength seconds; late ones are packed 0.001 s apart
// back from 1. Nothing when NewLength is not above 0.
void StretchKeyFrames(TKeyFrames& List, double OldLength, double NewLength);

// ---- the Animation page's value table (integers round halves to even) ----
double PosXShown(double V); // per cent of the half screen width
double PosXStored(double Value);
double PosYShown(double V);
double PosYStored(double Value);
// Border (outline) in per cent; the 3-D and animated texts store eight times
// the step so their outlines look alike.
int BorderShown(double V, bool Scaled);
// The border stored for a typed Value (clamped to 0..100); false (V stays)
// when V already shows as that value or the new one is within 0.001 of it.
bool BorderStored(int Value, double V, bool Scaled, double& Stored);
// Camera distance in per cent: positive brings the camera nearer.
int CameraZShown(double V);
double CameraZStored(int Value);

// ---- paste ----
// What the window must do after PasteKeyFrameValues.
enum TPasteAfter { paNothing, paRebuild3dText, paRebuildAnimText };
// Writes the clipboard key frame Clip (copied from Source, a copy of its
// layer) onto Target, the current key frame of TargetLayer, with the
// corrections of the target's kind. Target keeps its time and picture.
TPasteAfter PasteKeyFrameValues(TKeyFrame& Target, TLayer& TargetLayer, const TKeyFrame& Clip,
                                const TLayer& Source);

// ---- easing list ----
// The mode of a row of the easing boxes; false for any other row.
bool EasingOfItem(int Item, TRynEasingMode& Mode);
// The row of a mode, -1 when the list has none.
int ItemOfEasing(TRynEasingMode Mode);

// ---- spin edits ----
// A text being retyped: nothing but "°", "%", "-", "." and spaces.
bool IsBlankSpinText(const QString& Text);
// The text one step down or up of an integer spin edit with a range
// (Min != Max): the number (Min when unreadable) ± 1, kept at 0 or above on
// the way down unless MayGoNegative, clamped to the range, with the same
// unit sign.
QString SpinStepText(const QString& Text, int Min, int Max, bool Up, bool MayGoNegative);
// A typed key: itself when it passes, QChar() when it is dropped. Decimal
// edits also take the locale's separator (DecimalSeparator).
QChar FilterSpinKey(QChar Key, bool Decimal, int Min, int Max, QChar DecimalSeparator);
// Size boxes: only Backspace and digits.
QChar FilterSizeKey(QChar Key);

} // namespace keyframeedit
