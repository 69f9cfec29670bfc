/*
 * Builds a line edit with two buttons and gives it three number formats: whole numbers, decimals
 * and durations. The base class filters the line edit's events and turns buttons, arrow keys,
 * wheel notches, typed characters and loss of focus into calls to virtual methods, which each edit
 * answers in its own format. The text in the line edit holds the current value: reading a value
 * parses it, and a step reads, adds and writes it back. A remembered earlier value stands in when
 * the text cannot be parsed. Writes made by code go through SetText, which holds back the typing
 * upkeep, while user steps go through UserStep, which reports a changed text.
 */
#include "QzSpinEdit.h"

#include "Localization.h"
#include "SpinEditValue.h"

#include "Numbers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kButtonWidth = 17;

// The text up to its first character that is not in allowed (nor a digit).
QString cutAtForeign(const QString& text, const QString& allowed) {
    int i = 0;
    while (i < text.size() && (text[i].isDigit() || allowed.contains(text[i])))
        ++i;
    return text.left(i);
}

bool isControl(QChar c) {
    return c.unicode() < 32 || c.unicode() == 127;
}
// A text left with no digit at all ("", "-", ".") is an entry never finished.
bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isEnter(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The "-" rule of the integer and decimal edits: only over a whole selection,
// or at the start of a text without a sign.
bool minusAllowed(const QLineEdit* edit) {
    const QString text = edit->text();
    // The typed "-" will replace the whole text, so a sign already in it does not matter.
    if (edit->hasSelectedText() && edit->selectedText().size() == text.size()) return true;
    return edit->cursorPosition() == 0 && !text.contains(QLatin1Char('-'));
}

// Every AddChar (and AddChar trimmed) removed, AddChar appended, the caret
// before it.
void restoreSuffix(QLineEdit* edit, const QString& addChar) {
    QString text = edit->text();
    // An emptied field stays empty, so the user can clear it and type a new number without the
    // unit coming back first.
    if (!edit->hasFocus() || addChar.isEmpty() || text.isEmpty() || text.endsWith(addChar)) return;
    // Typing 5 behind "25%" gives "25%5"; removing the unit leaves "255", which becomes "255%".
    // The trimmed pass catches a unit such as " sec." whose leading space was deleted.
    text.remove(addChar);
    const QString trimmed = addChar.trimmed();
    if (!trimmed.isEmpty()) text.remove(trimmed);
    // This runs inside the textChanged handler, where mInTextChange is already set, so the write
    // does not call TextChanged again.
    edit->setText(text + addChar);
    // The variable text still lacks the suffix here, so its size is the position just before the
    // unit.
    edit->setCursorPosition(text.size());
}

QString normalAddChar(const QString& value) {
    return value == QString(QChar(0)) ? QString() : value;
}

} // namespace

// ---------------------------------------------------------------------------
// TsBaseSpinEdit

TsBaseSpinEdit::TsBaseSpinEdit(QWidget* parent) : QWidget(parent) {
    mEdit = new QLineEdit(this);
    mEdit->setObjectName(QStringLiteral("Edit"));
    mUp = new QToolButton(this);
    mUp->setObjectName(QStringLiteral("UpButton"));
    mUp->setArrowType(Qt::UpArrow);
    mDown = new QToolButton(this);
    mDown->setObjectName(QStringLiteral("DownButton"));
    mDown->setArrowType(Qt::DownArrow);
    // A click on a button must not take the focus from the edit: that would run ExitEdit in the
    // middle of an entry.
    for (QToolButton* b : {mUp, mDown})
        b->setFocusPolicy(Qt::NoFocus);
    mEdit->installEventFilter(this);
    setFocusProxy(mEdit);
    connect(mUp, &QToolButton::clicked, this, &TsBaseSpinEdit::UpClick);
    connect(mDown, &QToolButton::clicked, this, &TsBaseSpinEdit::DownClick);
    // Qt emits textEdited for the user's edits but not for setText, which keeps programmatic
    // writes out of ValueEdited.
    connect(mEdit, &QLineEdit::textEdited, this, &TsBaseSpinEdit::ValueEdited);
    // Unlike textEdited, textChanged also follows setText. The flag stops the recursion when
    // TextChanged itself rewrites the text.
    connect(mEdit, &QLineEdit::textChanged, this, [this] {
        if (mInTextChange) return;
        mInTextChange = true;
        TextChanged();
        mInTextChange = false;
    });
    resize(121, mEdit->sizeHint().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TsBaseSpinEdit::sizeHint() const {
    return QSize(121, mEdit->sizeHint().height());
}

QSize TsBaseSpinEdit::minimumSizeHint() const {
    return QSize(kButtonWidth + mEdit->minimumSizeHint().width(), mEdit->sizeHint().height());
}

QString TsBaseSpinEdit::Text() const {
    return mEdit->text();
}

void TsBaseSpinEdit::SetText(const QString& text) {
    // Programmatic writes do not run the typing upkeep.
    const bool was = mInTextChange;
    mInTextChange = true;
    mEdit->setText(text);
    // The earlier state is restored rather than false, because SetText can be called from within
    // TextChanged, where the flag has to stay set until the outer handler ends.
    mInTextChange = was;
}

bool TsBaseSpinEdit::ReadOnly() const {
    return mEdit->isReadOnly();
}
void TsBaseSpinEdit::SetReadOnly(bool value) {
    mEdit->setReadOnly(value);
}
Qt::Alignment TsBaseSpinEdit::Alignment() const {
    return mEdit->alignment();
}
void TsBaseSpinEdit::SetAlignment(Qt::Alignment value) {
    mEdit->setAlignment(value);
}

QChar TsBaseSpinEdit::DecimalSeparator() {
    const QString point = InterfaceLocale().decimalPoint();
    // The locale gives the separator as a string; only its first character is used, and "." when
    // it is empty.
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

void TsBaseSpinEdit::UpClick() {
    if (ReadOnly()) return QApplication::beep();
    // A handler replaces the step completely, and since it runs outside UserStep, ValueEdited is
    // not emitted here for what it does.
    if (OnUpClick) return OnUpClick();
    UserStep([this] { StepUp(); });
}

void TsBaseSpinEdit::DownClick() {
    if (ReadOnly()) return QApplication::beep();
    if (OnDownClick) return OnDownClick();
    UserStep([this] { StepDown(); });
}

bool TsBaseSpinEdit::BaseKeyPress(QChar c) {
    // "-" depends on AllowNegative. Control characters have to pass because Backspace arrives as
    // one, while Enter is excluded although it is a control character too.
    const bool ok = c.isDigit() || c == QLatin1Char('+') || (c == QLatin1Char('-') && AllowNegative) ||
                    c == DecimalSeparator() || (isControl(c) && !isEnter(c));
    if (!ok) QApplication::beep();
    return ok;
}

bool TsBaseSpinEdit::KeyPress(QChar c) {
    return BaseKeyPress(c);
}

// Returning true swallows an event before the line edit sees it. Stepping keys are handled first,
// then Enter and shortcuts are let through, and only what remains is tested by KeyPress.
bool TsBaseSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mEdit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Up and Page Up, Down and Page Down step as the buttons do.
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_PageUp:
                UpClick();
                return true;
            case Qt::Key_Down:
            case Qt::Key_PageDown:
                DownClick();
                return true;
            // Enter goes on to the window, whose default button applies
            // what was typed, as it does from any other field.
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter must leave before the KeyPress test below, which rejects it and would
                // swallow the key.
                return false;
            default:
                break;
            }
            // Shortcuts (select all, copy, paste, undo) are the edit's own,
            // whatever character a platform attaches to Ctrl and a letter.
            const Qt::KeyboardModifiers held = key->modifiers();
            // Windows reports AltGr as Ctrl+Alt, so with Alt held the key may be an ordinary
            // character and is still tested by KeyPress.
            if ((held & (Qt::ControlModifier | Qt::MetaModifier)) && !(held & Qt::AltModifier))
                return QWidget::eventFilter(watched, event);
            const QString text = key->text();
            // Other keys without a character (left, right, Delete) are the edit's own.
            if (text.size() == 1 && !KeyPress(text.at(0))) return true;
        } else if (event->type() == QEvent::FocusOut) {
            ExitEdit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TsBaseSpinEdit::wheelEvent(QWheelEvent* event) {
    // The event is accepted even when read-only, so a scrolling parent does not move while the
    // pointer is over the control.
    event->accept();
    if (ReadOnly()) {
        // A part of a notch turned while read-only is dropped, so it cannot add to a later turn
        // once the edit is writable.
        mWheel.Reset();
        return;
    }
    const int notches = mWheel.Add(event->angleDelta().y());
    if (notches != 0) WheelSteps(notches);
}

void TsBaseSpinEdit::resizeEvent(QResizeEvent*) {
    const int w = width(), h = height();
    mEdit->setGeometry(0, 0, std::max(0, w - kButtonWidth), h);
    mUp->setGeometry(w - kButtonWidth, 0, kButtonWidth, h / 2);
    // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below.
    mDown->setGeometry(w - kButtonWidth, h / 2, kButtonWidth, h - h / 2);
}

// ---------------------------------------------------------------------------
// TsQzSpinEdit

TsQzSpinEdit::TsQzSpinEdit(QWidget* parent) : TsBaseSpinEdit(parent) {
    SetText(QStringLiteral("0"));
    FLastGoodValue = 0;
}

// Parses the number in front of the unit, so "25%" reads as 25. The result is not clamped here: an
// out-of-range entry is returned as typed until ExitEdit corrects it. Calling this can rewrite the
// text when the edit has no focus.
int TsQzSpinEdit::Value() {
    const QString text = Text();
    // While the user types, a half-made entry ("", "-") reads as the value
    // before it and stays as typed: a change handler reading it must not
    // rewrite the text under the caret. Leaving the edit settles it.
    const bool typing = mEdit->hasFocus();
    // Punctuation is kept in the cut so that "12.5" or "12:30" fails to parse as a whole, instead
    // of silently reading as 12.
    const QString number = cutAtForeign(text, QStringLiteral("+,-.:") + DecimalSeparator());
    if (number.isEmpty() && !typing) return FMinValue;
    bool ok = false;
    const int value = number.toInt(&ok);
    if (ok) {
        FLastGoodValue = value;
        return value;
    }
    if (typing) return FLastGoodValue;
    // The bounds may have changed since this value was stored, so it is clamped again before it is
    // shown.
    FLastGoodValue = Clamp(FLastGoodValue);
    SetText(QString::number(FLastGoodValue) + FAddChar);
    return FLastGoodValue;
}

void TsQzSpinEdit::SetValue(int value) {
    // An equal value leaves the text as it was typed: "007" is not rewritten when 7 is set.
    if (value == Value()) return;
    FLastGoodValue = Clamp(value);
    SetText(QString::number(FLastGoodValue) + FAddChar);
}

void TsQzSpinEdit::SetAddChar(const QString& value) {
    const int current = Value();
    FAddChar = normalAddChar(value);
    // The text is written directly because SetValue would return early on the unchanged number and
    // leave the old suffix standing.
    SetText(QString::number(current) + FAddChar);
}

bool TsQzSpinEdit::KeyPress(QChar c) {
    if (isEnter(c)) return false;
    if (!(c.isDigit() || c == QLatin1Char('-') || isControl(c))) return false;
    if (c == QLatin1Char('-') && !minusAllowed(mEdit)) return false;
    // With EditorEnabled off, printable characters and Backspace are refused, while the buttons,
    // arrow keys and wheel still change the value.
    if (!EditorEnabled && (!isControl(c) || c == QLatin1Char('\b'))) return false;
    // The checks above drop a key silently; the base adds the AllowNegative test and beeps when
    // that fails.
    return BaseKeyPress(c);
}

void TsQzSpinEdit::TextChanged() {
    if (mEdit->hasFocus() && !FAddChar.isEmpty()) {
        // With the focus and a suffix, only the unit is repaired. With the focus and no suffix,
        // the call to Value below merely records the last good number, since it does not rewrite
        // while the user types.
        if (!Text().isEmpty()) restoreSuffix(mEdit, FAddChar);
    } else {
        Value(); // reverts a text that does not parse
    }
}

void TsQzSpinEdit::ExitEdit() {
    // An entry left with no digit shows the value it had before.
    const int value = hasDigit(Text()) ? Value() : FLastGoodValue;
    // With bounds 1 to 100, "250%" becomes "100%". A valid entry within the bounds is left as
    // typed.
    if (Clamp(value) != value || !hasDigit(Text())) {
        FLastGoodValue = Clamp(value);
        SetText(QString::number(FLastGoodValue) + FAddChar);
    }
}

void TsQzSpinEdit::WheelSteps(int Notches) {
    // All notches go into one write: three notches with an Increment of 5 take 10 to 25 and emit
    // ValueEdited once at most.
    UserStep([&] { SetValue(Value() + Notches * Increment); });
}

// ---------------------------------------------------------------------------
// TsQzDecimalSpinEdit

TsQzDecimalSpinEdit::TsQzDecimalSpinEdit(QWidget* parent) : TsBaseSpinEdit(parent) {
    FOldValue = FMinValue;
    SetValue(0);
}

// Reads the number before the unit and never rewrites the text. An empty or unreadable entry gives
// the last number read, clamped to the present bounds.
double TsQzDecimalSpinEdit::Value() {
    const double fallback = Clamp(FOldValue);
    const QString text = Text();
    if (text.isEmpty()) return fallback;
    const QChar sep = DecimalSeparator();
    const QString number = cutAtForeign(text, QStringLiteral("+,-.") + sep);
    if (number.isEmpty()) return fallback;
    QString plain;
    for (QChar c : number) {
        // Point, comma and the interface separator all become ".", so "2,5" and "2.5" both read as
        // 2.5. "1,234.5" turns into "1.234.5", which does not parse and gives the fallback.
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == sep)
            plain += QLatin1Char('.');
        else if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-'))
            plain += c;
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return fallback;
    // Stored unclamped; the clamp is applied when it is next used as a fallback.
    FOldValue = value;
    return value;
}

void TsQzDecimalSpinEdit::SetValue(double value) {
    const double clamped = Clamp(value);
    // Writes even when the number is unchanged, which SetDecimalPlaces and SetAddChar rely on to
    // renew the text. FOldValue is not set here; the next call to Value takes it from the text.
    SetText(InterfaceNumber(clamped, std::max(0, fDecimalPlaces)) + FAddChar);
}

void TsQzDecimalSpinEdit::SetDecimalPlaces(int value) {
    if (value == fDecimalPlaces) return;
    fDecimalPlaces = value;
    SetValue(Clamp(Value()));
}

void TsQzDecimalSpinEdit::SetAddChar(const QString& value) {
    // The number has to be read before the text is rewritten with the new suffix, as the text is
    // where it is kept.
    const double current = Value();
    FAddChar = normalAddChar(value);
    SetValue(current);
}

bool TsQzDecimalSpinEdit::KeyPress(QChar c) {
    // Rejected keys are dropped silently here, without the base's beep.
    const QChar sep = DecimalSeparator();
    if (isEnter(c)) return false;
    if (!(c.isDigit() || c == QLatin1Char('-') || c == sep || isControl(c))) return false;
    if (c == sep) {
        // The number's own separator counts, not a point of the unit after
        // it (" sec." would bar "2.5" from ever being typed).
        QString text = Text();
        if (!FAddChar.isEmpty() && text.endsWith(FAddChar)) text.chop(FAddChar.size());
        // One separator at most, and none when no decimal places are shown.
        if (fDecimalPlaces <= 0 || text.contains(sep)) return false;
        // The separator must stand behind the sign: in "-5" with the caret at 0 it is refused, as
        // ".-5" is not a number.
        const int sign = std::max(text.indexOf(QLatin1Char('+')), text.indexOf(QLatin1Char('-')));
        if (sign >= 0 && mEdit->cursorPosition() <= sign) return false;
    }
    if (c == QLatin1Char('-') && !minusAllowed(mEdit)) return false;
    if (!EditorEnabled && (!isControl(c) || c == QLatin1Char('\b'))) return false;
    return true;
}

void TsQzDecimalSpinEdit::TextChanged() {
    restoreSuffix(mEdit, FAddChar);
}

void TsQzDecimalSpinEdit::ExitEdit() {
    const double value = Value();
    // An entry within the bounds stays as typed, so "2.5" is not padded to "2.50" on leaving.
    if (Clamp(value) != value || !hasDigit(Text())) SetValue(value);
}

void TsQzDecimalSpinEdit::WheelSteps(int Notches) {
    UserStep([&] { SetValue(Value() + Notches * Increment); });
}

// ---------------------------------------------------------------------------
// TsDurationSpinEdit

TsDurationSpinEdit::TsDurationSpinEdit(QWidget* parent) : TsBaseSpinEdit(parent) {
    SetText(DurationToStr(0));
    FLastGoodValue = 0;
}

// Collects the fields from right to left, so the first group is the seconds however many fields
// there are. "1:02:03.5" gives the groups "03.5", "02" and "1", which add up as 3500 + 120000 +
// 3600000 = 3723500. The output ms is written only on success.
bool TsDurationSpinEdit::TryStrToDuration(const QString& text, int64_t& ms) {
    const QChar sep = DecimalSeparator();
    QStringList groups; // rightmost first
    QString group;
    // Completes a field typed without its leading zero: ".5" becomes "0.5" and a lone "." becomes
    // "0".
    auto finish = [&]() {
        if (group == QLatin1String("."))
            group = QStringLiteral("0");
        else if (group.startsWith(QLatin1Char('.')))
            group.prepend(QLatin1Char('0'));
        groups << group;
        group.clear();
    };
    bool afterColon = false; // a ":" still waits for the group on its left
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c.isDigit())
            group.prepend(c);
        else if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == sep)
            group.prepend(QLatin1Char('.'));
        else if (c == QLatin1Char(':')) {
            if (group.isEmpty()) return false; // "2:", "1::30"
            finish();
            afterColon = true;
            // Skips the reset of afterColon below, so the flag survives until a digit or separator
            // starts the next field. Characters that belong to no field skip it too and do not
            // count as one.
            continue;
        } else
            continue;
        afterColon = false;
        if (i == 0) finish();
    }
    if (afterColon) return false; // ":30"
    // A field is still pending when the text begins with a skipped character, as in " 5".
    if (!group.isEmpty()) finish();
    // A digit run too long for 64-bit milliseconds makes the text invalid
    // rather than overflowing.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t total = 0;
    // A text that yields no field at all leaves the total at 0 and counts as valid.
    if (!groups.isEmpty()) {
        bool ok = false;
        const double seconds = groups[0].toDouble(&ok);
        if (ok) {
            const double msValue = seconds * 1000.0;
            // The limit lies a little below the largest 64-bit value, about 9.22e18, so the
            // rounded result fits.
            if (!std::isfinite(msValue) || msValue >= 9.2e18) return false;
            total = Round(msValue);
        }
    }
    const int64_t factors[2] = {60000, 3600000};
    // Minutes and hours only; any field further left than the hours is ignored.
    for (int g = 1; g < std::min<int>(groups.size(), 3); ++g) {
        const QString& digits = groups[g];
        if (digits.contains(QLatin1Char('.'))) continue; // a fraction is not a whole number: 0
        bool ok = false;
        const qlonglong value = digits.toLongLong(&ok);
        if (!ok) return false; // only digits, so it failed by size
        const int64_t factor = factors[g - 1];
        // Tested by division before multiplying, because the overflow itself would be undefined
        // behaviour for a signed number.
        if (value > (kMax - total) / factor) return false;
        total += value * factor;
    }
    ms = total;
    return true;
}

int64_t TsDurationSpinEdit::StrToDuration(const QString& text) {
    int64_t ms = 0;
    if (!TryStrToDuration(text, ms))
        throw EConvertError(QStringLiteral("'%1' is not a valid duration").arg(text));
    return ms;
}

QString TsDurationSpinEdit::DurationToStr(int64_t ms) {
    // The smallest 64-bit value has no positive counterpart, so negating it would overflow; 0 is
    // used in its place.
    if (ms < 0) return QLatin1Char('-') + DurationToStr(ms == std::numeric_limits<int64_t>::min() ? 0 : -ms);
    QString text;
    int64_t value = ms;
    // A field appears only when it or a higher one is needed, and is padded to two digits only
    // behind a higher one: 3723500 gives "1:02:03.5", 65000 gives "1:05.0" and 5250 gives "5.25"
    // with a point as separator.
    const bool hours = value >= 3600000;
    if (hours) {
        text += QString::number(value / 3600000) + QLatin1Char(':');
        value %= 3600000;
    }
    const bool minutes = hours || value >= 60000;
    if (minutes) {
        const int64_t m = value / 60000;
        if (hours && m < 10) text += QLatin1Char('0');
        text += QString::number(m) + QLatin1Char(':');
        value %= 60000;
    }
    const int64_t s = value / 1000;
    if (minutes && s < 10) text += QLatin1Char('0');
    text += QString::number(s);
    const int64_t m = value % 1000;
    // The interface language's separator, as every other number in the windows.
    QString fraction = DecimalSeparator() + QString::number(m).rightJustified(3, QLatin1Char('0'));
    // Trailing zeros go, but one decimal always stays: 500 gives ".5", 250 gives ".25", 7 gives
    // ".007" and 0 gives ".0".
    if (m % 100 == 0)
        fraction.chop(2);
    else if (m % 10 == 0)
        fraction.chop(1);
    return text + fraction;
}

int64_t TsDurationSpinEdit::Value() {
    const QString text = Text();
    if (text.isEmpty()) return FMinValue;
    const QString number = cutAtForeign(text, QStringLiteral(",.:") + DecimalSeparator());
    if (number.isEmpty()) return 0;
    int64_t ms = 0;
    if (TryStrToDuration(number, ms)) {
        FLastGoodValue = ms;
        return ms;
    }
    FLastGoodValue = Clamp(FLastGoodValue);
    SetText(DurationToStr(FLastGoodValue));
    return FLastGoodValue;
}

void TsDurationSpinEdit::SetValue(int64_t value) {
    // The text is compared as well, so an entry in another form is brought to the usual one: "90"
    // already means 90000 ms but is rewritten as "1:30.0".
    if (value == Value() && Text() == DurationToStr(value)) return;
    FLastGoodValue = Clamp(value);
    SetText(DurationToStr(FLastGoodValue));
}

int TsDurationSpinEdit::GetOptimalWidth() const {
    return mEdit->fontMetrics().horizontalAdvance(Text()) + 28;
}

// The colons right of the caret, or of the end of the selection, tell which field it is in: none
// means seconds (half a second per step), one minutes, two or more hours. In "1:02:03.5" a caret
// behind the "1" has two colons to its right and steps by an hour.
int64_t TsDurationSpinEdit::CaretStep() const {
    const int caretEnd = mEdit->hasSelectedText() ? mEdit->selectionEnd() : mEdit->cursorPosition();
    const int colons = std::min<qsizetype>(Text().mid(caretEnd).count(QLatin1Char(':')), 2);
    static constexpr int64_t steps[3] = {500, 60000, 3600000};
    return steps[colons];
}

void TsDurationSpinEdit::AfterStep(int distanceFromEnd) {
    // Counting from the end keeps the caret in its field when the text grows on the left: "9:59.5"
    // with the caret behind the 9 is 5 from the end, and after a minute's step it stands behind
    // the 10 of "10:59.5".
    mEdit->setCursorPosition(std::max(0, int(Text().size()) - distanceFromEnd));
    const int optimal = GetOptimalWidth();
    // The control widens to fit a longer text but does not shrink again. When right-aligned it
    // moves left by the same amount, so its right edge stays in place.
    if (width() >= optimal) return;
    const int grow = optimal - width();
    if (Alignment() & Qt::AlignRight)
        setGeometry(x() - grow, y(), optimal, height());
    else
        resize(optimal, height());
}

void TsDurationSpinEdit::StepUp() {
    // Measured before SetValue, since writing the text moves the caret to the end.
    const int distance = int(Text().size()) - mEdit->cursorPosition();
    SetValue(Value() + CaretStep());
    AfterStep(distance);
}

void TsDurationSpinEdit::StepDown() {
    const int distance = int(Text().size()) - mEdit->cursorPosition();
    const int64_t step = CaretStep();
    const int64_t value = Value();
    // With a step of 500, 600 goes down to 100 but 500 stays, so a step does not reach zero.
    if (value > step) SetValue(value - step); // never below the step size
    AfterStep(distance);
}

void TsDurationSpinEdit::ExitEdit() {
    const int64_t value = Value();
    if (Clamp(value) != value) {
        FLastGoodValue = Clamp(value);
        SetText(DurationToStr(FLastGoodValue));
    }
}

void TsDurationSpinEdit::WheelSteps(int Notches) {
    // Each notch acts as a click, so OnUpClick and OnDownClick apply to the wheel as well, and the
    // step is chosen anew from the caret each time.
    for (int i = 0; i < std::abs(Notches); ++i) {
        if (Notches < 0)
            DownClick();
        else
            UpClick();
    }
}

// Reads the text without calling Value, so neither the text nor the last good value changes. The
// range is applied to Default too, except when there is no edit.
int GetSpinEditValue(TsQzSpinEdit* Edit, int Default) {
    if (!Edit) return Default;
    QString text = Edit->Text();
    if (text.isEmpty())
        text = QString::number(Edit->LastGoodValue());
    else if (!text.back().isDigit() || text.back().unicode() > '9')
        text.chop(1);
    bool ok = false;
    int result = text.trimmed().toInt(&ok);
    if (!ok) result = Default;
    // std::clamp needs its bounds in order, so reversed ones are swapped here; equal bounds leave
    // the result alone.
    const int lo = std::min(Edit->MinValue(), Edit->MaxValue()),
              hi = std::max(Edit->MinValue(), Edit->MaxValue());
    if (lo != hi) result = std::clamp(result, lo, hi);
    return result;
}
