#pragma once
// Window services: placement kept in the settings store, placement on
// monitors, buttons as wide as their captions, colour swatches and the
// custom colours of the colour dialog.
//
// Settings are kept under "\Software\VEY Software\" + KeyName (normally
// ProductKeyName); the value names are the form's objectName followed by
// "_WS", "_L", "_T", "_W", "_H".

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QColorDialog;
class QPushButton;
class QImage;
class QRect;
class QWidget;

// The screen rectangle placement works against (the form's screen, else the
// primary screen); tests may set another.
void SetPlacementScreenOverride(const QRect* Screen);
// The screen and its work area as placement sees them (the override when set).
QRect PlacementScreenRect(QWidget* Form);
QRect PlacementWorkArea(QWidget* Form);

// A widget made in code, given its object name (the language file and the
// skin find it by that name), returned for chaining.
template <class W> W* Named(W* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

void LoadFormPlacement(QWidget* Form, const QString& KeyName);
void SaveFormPlacement(QWidget* Form, const QString& KeyName);
void CenterFormOver(QWidget* Form, QWidget* Over);
void FitFormToMonitor(QWidget* Form);
// Each button keeps room for its whole caption in every language: its
// minimum width follows the (translated) text each time it is shown or its
// font changes.
// The width a button needs for its caption (and icon) with the style's full margins.
int ButtonCaptionWidth(const QPushButton* Button);
void FitButtonsToCaptions(std::initializer_list<QPushButton*> Buttons);

// Size x Size, filled with colour value 1, a black-outlined rectangle of Color
// from (1,1) to (Size-2, Size-2).
void MakeColorSwatch(QImage& Bitmap, const QColor& Color, int Size);

// The custom colours as lines of hexadecimal BGR text ("FFFFFF"). They are
// stored in one string value as "ColorA=…||ColorB=…||" (at most 16, "ColorA" to
// "ColorP"); loading keeps what follows "=" on each line, and a missing value
// gives 16 times "FFFFFF".
QStringList LoadCustomColors(const QString& ValueName, const QString& KeyName);
void SaveCustomColors(const QString& ValueName, const QStringList& Colors, const QString& KeyName);
// The same, applied to / taken from the custom colours of the colour dialog.
// Qt keeps one set of custom colours for every colour dialog, so Dialog only
// names the caller's dialog and may be null.
void LoadCustomColors(const QString& ValueName, QColorDialog* Dialog, const QString& KeyName);
void SaveCustomColors(const QString& ValueName, QColorDialog* Dialog, const QString& KeyName);
void LoadCustomColorsToDialog(const QString& ValueName, const QString& KeyName);
void SaveCustomColorsFromDialog(const QString& ValueName, const QString& KeyName);

// The smaller of the two ratios Size / MaxSize; 1 when Size has no area.
float GetFitRatio(const QSizeF& Size, const QSizeF& MaxSize);

class TCustomImage32;
// Scales an image control's picture to fit inside (the smaller ratio of
// (control size - Margin) to the picture; times 0.99 with no margin) or to
// fill it (the larger ratio; times 1.01 with no margin, and centred through
// the offsets when the control draws in its centred mode). Nothing without a
// control or with an empty picture.
void FitImage32Scale(TCustomImage32* Image, int Margin);
void FillImage32Scale(TCustomImage32* Image, int Margin);
