#pragma once
// The number fields of the glow and snow windows: integer spin edits with a
// unit sign, digits only (a sign where negatives make sense), a few
// characters long. While the user types, the text is kept tidy: the unit
// signs and blanks are taken out, an empty field or a lone "-" waits for
// more, anything else becomes the number it holds followed by the unit sign
// with the caret before it.

#include <QPixmap>
#include <QString>

#include <array>
#include <functional>

class QBoxLayout;
class QLabel;
class QObject;
class QWidget;
class TsQzSpinEdit;

// A spin edit named Name, holding Lo..Hi, showing Suffix after the number
// and taking at most Chars typed characters (a "-" counted).
TsQzSpinEdit* MakeEffectEdit(QWidget* Parent, const char* Name, int Lo, int Hi, const QString& Suffix,
                             int Chars);
// The tidy form of Text: nullopt-like empty result with Wait true when the
// field waits for more (empty or a lone "-"); else the number and Suffix.
QString TidyEffectEditText(const QString& Text, const QString& Suffix, bool& Wait);
// Tidies the edit's text as above; true when it holds a number (an edit to
// be applied), false when it waits.
bool TidyEffectEdit(TsQzSpinEdit* Edit);
// Calls Changed after each change of the edit's text (tidied first) that
// leaves a number in it.
void OnEffectEditChanged(TsQzSpinEdit* Edit, QObject* Context, const std::function<void()>& Changed);
// The number shown (the last good one while the field waits), held to the
// edit's range.
int EffectEditValue(TsQzSpinEdit* Edit);
// Shows Value (held to the range) without raising a change when it is shown already.
void SetEffectEditValue(TsQzSpinEdit* Edit, int Value);
// The square cell Index (0..2) of a texture strip as high as the picture,
// scaled to Side pixels; null when the strip has no such cell.
QPixmap EffectTextureCell(const QImage& Strip, int Index, int Side);

// The three texture chances of the glow and snow windows: panels
// "PanelChance<n>" of the texture's picture ("ImageTexture<n>", 32 px) and its
// chance in percent ("EditChance<n>"), added to Row, hidden until a texture
// shows them.
struct TEffectChances {
    std::array<TsQzSpinEdit*, 3>& Edits;
    std::array<QLabel*, 3>& Pictures;
    std::array<QWidget*, 3>& Panels;
};
void MakeEffectChancePanels(QWidget* Parent, QBoxLayout* Row, const QString& Percent,
                            const TEffectChances& Chances);
// After chance Changed was edited the three are balanced to 100 again.
void BalanceEffectChances(const TEffectChances& Chances, int Changed);
// Each panel shows its cell of the texture strip, or hides without one.
void FillEffectChanceTextures(const TEffectChances& Chances, const QString& TextureFile);
