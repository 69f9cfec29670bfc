/*
 * Makes the number fields shared by effect windows and moves values in and out of them. Typed text
 * passes through TidyEffectEdit before a listener hears of it, so listeners run only when the
 * field holds a number. SetEffectEditValue is the way in from code and does raise the change
 * signal when the text differs, so callers that listen need a guard of their own. The chance
 * functions work on the caller's arrays through TEffectChances: the panels must be made before
 * they are balanced or filled.
 */
#include "EffectEdits.h"

#include "EffectFrameRules.h"
#include "QzSpinEdit.h"
#include "SpinEditValue.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

TsQzSpinEdit* MakeEffectEdit(QWidget* Parent, const char* Name, int Lo, int Hi, const QString& Suffix,
                             int Chars) {
    auto* edit = new TsQzSpinEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetMinValue(Lo);
    edit->SetMaxValue(Hi);
    edit->AllowNegative = Lo < 0;
    edit->SetAddChar(Suffix);
    // Starts at zero, or at the bound nearest to it when the range excludes zero.
    edit->SetValue(std::clamp(0, Lo, Hi));
    // The suffix is part of the edit's text and counts towards its length: four characters and a
    // percent sign make five, which leaves room for "-180" in a degree field.
    edit->Edit()->setMaxLength(Chars + int(Suffix.size()));
    // Room for the longest number and its sign beside the buttons, no more:
    // the frames share a narrow page.
    edit->setMinimumWidth(56);
    edit->setMaximumWidth(76);
    return edit;
}

QString TidyEffectEditText(const QString& Text, const QString& Suffix, bool& Wait) {
    QString plain = Text;
    plain.remove(QChar(0x00B0)).remove(QLatin1Char('%')).remove(QLatin1Char(' '));
    if (!Suffix.isEmpty()) plain.remove(Suffix);
    // Nothing or a lone minus may be the start of a number, so it is left for the user to finish.
    Wait = plain.isEmpty() || plain == QLatin1String("-");
    if (Wait) return plain;
    // The leading digits (and sign) are the number; the rest was a slip.
    qsizetype end = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Stops at the first character that isn't a digit: "12a4%" loses its sign, gives 12 and comes
    // back as "12%". Leading zeros go too, so "007" becomes "7".
    while (end < plain.size() && plain[end].isDigit())
        ++end;
    bool ok = false;
    const long long value = plain.left(end).toLongLong(&ok);
    // Reached when no digit leads the text, such as "abc", or when the number overflows; the field
    // then counts as waiting.
    if (!ok) {
        Wait = true;
        return QString();
    }
    // This bound only keeps the number short. The edit's own range isn't applied while typing,
    // since a number still being typed may pass through values outside it.
    return QString::number(std::clamp<long long>(value, -999999, 999999)) + Suffix;
}

bool TidyEffectEdit(TsQzSpinEdit* Edit) {
    if (!Edit) return false;
    bool wait = false;
    const QString tidy = TidyEffectEditText(Edit->Text(), Edit->AddChar(), wait);
    if (wait) return false;
    if (tidy != Edit->Text()) {
        // SetText would otherwise raise textChanged again from inside its own handler.
        const QSignalBlocker quiet(Edit->Edit());
        Edit->SetText(tidy);
        Edit->Edit()->setCursorPosition(int(tidy.size() - Edit->AddChar().size()));
    }
    return true;
}

void OnEffectEditChanged(TsQzSpinEdit* Edit, QObject* Context, const std::function<void()>& Changed) {
    // Changed is copied into the connection, so the caller's function object needn't outlive this
    // call. The connection ends when either Context or the line edit is destroyed.
    QObject::connect(Edit->Edit(), &QLineEdit::textChanged, Context, [Edit, Changed] {
        if (TidyEffectEdit(Edit)) Changed();
    });
}

int EffectEditValue(TsQzSpinEdit* Edit) {
    return Edit ? GetSpinEditValue(Edit, Edit->LastGoodValue()) : 0;
}

void SetEffectEditValue(TsQzSpinEdit* Edit, int Value) {
    if (!Edit) return;
    // std::clamp requires its bounds in order, so a reversed range is turned round first.
    const int lo = std::min(Edit->MinValue(), Edit->MaxValue()),
              hi = std::max(Edit->MinValue(), Edit->MaxValue());
    const QString text = QString::number(std::clamp(Value, lo, hi)) + Edit->AddChar();
    if (Edit->Text() != text) Edit->SetText(text);
    Edit->Value(); // the last good value follows
}

QPixmap EffectTextureCell(const QImage& Strip, int Index, int Side) {
    const int h = Strip.height();
    // The width test wants at least one column of the cell: a strip 96 by 32 has cells 0 to 2, and
    // index 3 fails as 96 <= 96. An unloaded image has height 0 and gives a null pixmap.
    if (h < 1 || Index < 0 || Strip.width() <= Index * h) return {};
    return QPixmap::fromImage(
        Strip.copy(Index * h, 0, h, h).scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MakeEffectChancePanels(QWidget* Parent, QBoxLayout* Row, const QString& Percent,
                            const TEffectChances& Chances) {
    for (size_t i = 0; i < 3; ++i) {
        auto* panel = new QWidget(Parent);
        panel->setObjectName(QStringLiteral("PanelChance%1").arg(i + 1));
        auto* line = new QHBoxLayout(panel);
        line->setContentsMargins(0, 0, 0, 0);
        // Chances is const, but its members are references, so these assignments reach the
        // caller's arrays.
        Chances.Pictures[i] = new QLabel(panel);
        Chances.Pictures[i]->setObjectName(QStringLiteral("ImageTexture%1").arg(i + 1));
        Chances.Pictures[i]->setFixedSize(32, 32);
        // Kept in a variable so that the characters stay valid during the call below.
        const QByteArray name = QStringLiteral("EditChance%1").arg(i + 1).toLatin1();
        Chances.Edits[i] = MakeEffectEdit(panel, name.constData(), 0, 100, Percent, 3);
        line->addWidget(Chances.Pictures[i]);
        line->addWidget(Chances.Edits[i]);
        panel->setVisible(false);
        Chances.Panels[i] = panel;
        Row->addWidget(panel);
    }
}

void BalanceEffectChances(const TEffectChances& Chances, int Changed) {
    // All three are read before any is written, so the balance works on one consistent set.
    std::array<int, 3> values{};
    for (size_t i = 0; i < 3; ++i)
        values[i] = EffectEditValue(Chances.Edits[i]);
    BalanceChances(values, Changed);
    for (size_t i = 0; i < 3; ++i)
        SetEffectEditValue(Chances.Edits[i], values[i]);
}

void FillEffectChanceTextures(const TEffectChances& Chances, const QString& TextureFile) {
    // An empty name or an unreadable file gives a null image, which hides all three panels.
    const QImage strip = TextureFile.isEmpty() ? QImage() : QImage(TextureFile);
    for (size_t i = 0; i < 3; ++i) {
        const QPixmap cell = EffectTextureCell(strip, int(i), 32);
        Chances.Pictures[i]->setPixmap(cell);
        Chances.Panels[i]->setVisible(!cell.isNull());
    }
}
