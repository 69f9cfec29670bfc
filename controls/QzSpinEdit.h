#pragma once
// Numeric edit fields with up and down buttons: an integer edit and a decimal
// edit with an optional unit suffix (AddChar, such as "%"), and a duration
// edit in milliseconds shown as [h:]m:ss.f. Reading Value parses the text
// (a text that does not parse falls back to the last good value); writing it
// clamps to MinValue..MaxValue, except that equal bounds never clamp. The
// decimal separator is the interface language's (InterfaceLocale). User-interface
// thread only.

#include "Exception.h"
#include "WheelNotches.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QLineEdit;
class QToolButton;

// A text that is not a valid number or duration.
WC_DECLARE_EXCEPTION(EConvertError, Exception)

// The edit box with two buttons that the three edits share.
class TsBaseSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TsBaseSpinEdit(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return mEdit; }
    // One line edit high, as wide as it was made; layouts keep the height.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QToolButton* UpButton() const { return mUp; }
    QToolButton* DownButton() const { return mDown; }
    QString Text() const;
    void SetText(const QString& text);

    bool ReadOnly() const;
    void SetReadOnly(bool value);
    bool EditorEnabled = true;
    bool AllowNegative = true;
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment value);
    // Called instead of the step when set.
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

    // The buttons' actions (the step, or the events above; a beep when read-only).
    void UpClick();
    void DownClick();

    // The user's decimal separator.
    static QChar DecimalSeparator();

signals:
    // The user changed the value: typed into the edit, pressed an up or down
    // button or turned the wheel over the control. Programmatic writes
    // (SetValue, SetText) do not emit it.
    void ValueEdited();

protected:
    // Runs a step or wheel change and reports it when the text changed.
    template <typename F> void UserStep(F&& step) {
        const QString before = Text();
        step();
        if (Text() != before) emit ValueEdited();
    }
    virtual void StepUp() = 0;
    virtual void StepDown() = 0;
    // Notches whole wheel notches (negative: down); the integer and decimal
    // edits step by Notches x Increment.
    virtual void WheelSteps(int Notches) = 0;
    // A typed character: false drops it. The base accepts digits, "+", "-"
    // (when negatives are allowed), the decimal separator and control
    // characters other than Enter, and beeps at the rest.
    virtual bool KeyPress(QChar c);
    bool BaseKeyPress(QChar c);
    virtual void TextChanged() {}
    // Leaving the edit: out-of-range values are clamped and written again.
    virtual void ExitEdit() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Wheels turned in parts of a notch (fine wheels, touch pads) add up to
    // whole notches; a read-only edit keeps its value, as its buttons do.
    void wheelEvent(QWheelEvent* event) override;

    QLineEdit* mEdit;
    QToolButton* mUp;
    QToolButton* mDown;
    bool mInTextChange = false;

private:
    TWheelNotches mWheel; // turned but not yet a whole notch
};

// The bounds an edit keeps its value in; equal bounds never clamp, and
// reversed bounds clamp as if given in order.
template <typename T> class TSpinRange {
public:
    T MinValue() const { return FMinValue; }
    T MaxValue() const { return FMaxValue; }
    void SetMinValue(T value) { FMinValue = value; }
    void SetMaxValue(T value) { FMaxValue = value; }

protected:
    T Clamp(T value) const {
        if (FMinValue == FMaxValue) return value;
        return value < Low() ? Low() : (value > High() ? High() : value);
    }
    T FMinValue = 0;
    T FMaxValue = 0;

private:
    T Low() const { return FMinValue < FMaxValue ? FMinValue : FMaxValue; }
    T High() const { return FMinValue < FMaxValue ? FMaxValue : FMinValue; }
};

class TsQzSpinEdit : public TsBaseSpinEdit, public TSpinRange<int> {
    Q_OBJECT
public:
    explicit TsQzSpinEdit(QWidget* parent = nullptr);

    int Value();
    void SetValue(int value);
    int Increment = 1;
    const QString& AddChar() const { return FAddChar; }
    // One NUL character clears the suffix; the value stays.
    void SetAddChar(const QString& value);
    int LastGoodValue() const { return FLastGoodValue; }

protected:
    void StepUp() override { SetValue(Value() + Increment); }
    void StepDown() override { SetValue(Value() - Increment); }
    bool KeyPress(QChar c) override;
    void TextChanged() override;
    void ExitEdit() override;
    void WheelSteps(int Notches) override;

private:
    QString FAddChar;
    int FLastGoodValue = 0;
};

class TsQzDecimalSpinEdit : public TsBaseSpinEdit, public TSpinRange<double> {
    Q_OBJECT
public:
    explicit TsQzDecimalSpinEdit(QWidget* parent = nullptr);

    double Value();
    void SetValue(double value);
    double Increment = 1.0;
    int DecimalPlaces() const { return fDecimalPlaces; }
    // Writes the clamped current value again with the new count.
    void SetDecimalPlaces(int value);
    const QString& AddChar() const { return FAddChar; }
    void SetAddChar(const QString& value);

protected:
    void StepUp() override { SetValue(Value() + Increment); }
    void StepDown() override { SetValue(Value() - Increment); }
    bool KeyPress(QChar c) override;
    void TextChanged() override;
    void ExitEdit() override;
    void WheelSteps(int Notches) override;

private:
    int fDecimalPlaces = 2;
    QString FAddChar;
    double FOldValue = 0;
};

class TsDurationSpinEdit : public TsBaseSpinEdit, public TSpinRange<int64_t> {
    Q_OBJECT
public:
    explicit TsDurationSpinEdit(QWidget* parent = nullptr);

    int64_t Value();
    void SetValue(int64_t value);
    int64_t Increment = 1; // kept; the buttons step by the field at the caret
    int64_t LastGoodValue() const { return FLastGoodValue; }

    // "[[h:]m:]s[.f]" to milliseconds; false for an invalid text (an empty
    // field before a ":", or numbers too large for 64-bit milliseconds).
    static bool TryStrToDuration(const QString& text, int64_t& ms);
    // The same, raising EConvertError for an invalid text.
    static int64_t StrToDuration(const QString& text);
    static QString DurationToStr(int64_t ms);
    // The width the current text needs: its width in the edit's font + 28 px.
    int GetOptimalWidth() const;

protected:
    void StepUp() override;
    void StepDown() override;
    void ExitEdit() override;
    // One button step per notch.
    void WheelSteps(int Notches) override;

private:
    int64_t CaretStep() const;
    void AfterStep(int distanceFromEnd);
    int64_t FLastGoodValue = 0;
};
