#pragma once
// The controls' own artwork, drawn at build time into Resources/Controls/ of
// the program folder (one PNG per picture). The Dress routines give a control
// its shipped look; forms call them before setting anything of their own. A
// missing or unreadable picture leaves its slot empty (the control then draws
// without it) and is remembered, so a broken program folder shows in
// MissingControlArt rather than as a crash.

#include <QImage>
#include <QStringList>

class TBitmap32;
class TCutBar;
class TImageButton;
class TImagePanel;
class TImageScrollBar;
class TKeyFrameBrowser;
class TPosbar;
class TVeyCategorysPanel;
class TVeyKnob;

// The picture of that name ("PosBar.Thumb"), or a null picture.
QImage ControlArt(const QString& name);
// Names asked for since the start that could not be read.
QStringList MissingControlArt();
// Drops the decoded pictures no control holds any more; the next call for one
// decodes it again. For the quiet moments after a window full of controls
// has been built or closed.
void ForgetUnusedControlArt();

void DressImageButton(TImageButton& button);
// A push button's glyph from the tool glyphs ("Tool.Copy"), 20 x 20.
void DressGlyph(class QAbstractButton& button, const QString& glyph);
void DressImageScrollBar(TImageScrollBar& bar);
void DressPosbar(TPosbar& bar);
void DressCutBar(TCutBar& bar);
void DressKnob(TVeyKnob& knob);
void DressCategorysPanel(TVeyCategorysPanel& panel);
void DressImagePanel(TImagePanel& panel);
// In wc_controls_scene, with the strip itself.
void DressKeyFrameBrowser(TKeyFrameBrowser& strip);
