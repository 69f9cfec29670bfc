// The spin edits: value fallbacks, clamping, the caret-dependent steps of
// the duration edit, the suffix and typing.
#include "QzSpinEdit.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "Localization.h"
#include "SpinEditValue.h"
#include "Waiting.h"
#include "Wheel.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

class SpinEdits : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(SpinEdits, TextsThatDoNotParseFallBackToTheLastGoodValue) {
    TsQzSpinEdit integer;
    integer.SetAddChar(QStringLiteral("%"));
    integer.SetValue(40);
    EXPECT_EQ(integer.Text(), QStringLiteral("40%"));
    integer.SetText(QStringLiteral("12abc"));
    EXPECT_EQ(integer.Value(), 12);
    integer.SetText(QStringLiteral("1.5%"));
    EXPECT_EQ(integer.Value(), 12);
    EXPECT_EQ(integer.Text(), QStringLiteral("12%"));
    // One NUL character removes the suffix and keeps the value.
    integer.SetAddChar(QString(QChar(0)));
    EXPECT_EQ(integer.Text(), QStringLiteral("12"));

    TsQzDecimalSpinEdit decimal;
    decimal.SetText(QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(decimal.Value(), 2.5);
    decimal.SetText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(decimal.Value(), 2.5);
    EXPECT_EQ(decimal.Text(), QStringLiteral("abc")); // the decimal edit leaves the text

    TsDurationSpinEdit duration;
    duration.SetValue(65000);
    duration.SetText(QStringLiteral("2:"));
    EXPECT_EQ(duration.Value(), 65000);
    EXPECT_EQ(duration.Text(), QStringLiteral("1:05.0"));
    duration.SetText(QString(40, QLatin1Char('9')));
    EXPECT_EQ(duration.Value(), 65000);
}

TEST_F(SpinEdits, EqualBoundsNeverClampDifferentBoundsDo) {
    TsQzSpinEdit integer;
    TsQzDecimalSpinEdit decimal;
    TsDurationSpinEdit duration;
    integer.SetValue(-7);
    decimal.SetValue(-7.25);
    duration.SetValue(99 * 3600000LL);
    EXPECT_EQ(integer.Value(), -7);
    EXPECT_DOUBLE_EQ(decimal.Value(), -7.25);
    EXPECT_EQ(duration.Value(), 99 * 3600000LL);

    integer.SetMinValue(0), integer.SetMaxValue(10);
    decimal.SetMinValue(0), decimal.SetMaxValue(10);
    duration.SetMinValue(1000), duration.SetMaxValue(10000);
    integer.SetValue(50);
    decimal.SetValue(50);
    duration.SetValue(50000);
    EXPECT_EQ(integer.Value(), 10);
    EXPECT_EQ(decimal.Text(), QStringLiteral("10.00"));
    EXPECT_EQ(duration.Value(), 10000);
}

TEST_F(SpinEdits, DurationStepsByTheFieldAtTheCaret) {
    TsDurationSpinEdit edit;
    edit.SetValue(3723400); // 1:02:03.4
    const struct {
        int caret; // from the start of "1:02:03.4"
        int64_t step;
    } cases[] = {{9, 500}, {6, 500}, {4, 60000}, {1, 3600000}, {0, 3600000}};
    for (const auto& c : cases) {
        edit.SetValue(3723400);
        edit.Edit()->setCursorPosition(c.caret);
        edit.UpClick();
        EXPECT_EQ(edit.Value(), 3723400 + c.step) << c.caret;
        // The caret keeps its distance from the end.
        EXPECT_EQ(edit.Text().size() - edit.Edit()->cursorPosition(), 9 - c.caret);
        edit.DownClick();
        EXPECT_EQ(edit.Value(), 3723400) << c.caret;
    }
    // Never below the step: 400 ms with the caret in the seconds.
    edit.SetValue(400);
    edit.Edit()->setCursorPosition(edit.Text().size());
    edit.DownClick();
    EXPECT_EQ(edit.Value(), 400);
    edit.SetValue(500);
    edit.DownClick();
    EXPECT_EQ(edit.Value(), 500);
    edit.SetValue(501);
    edit.DownClick();
    EXPECT_EQ(edit.Value(), 1);
    // Events replace the step; read-only only beeps.
    int ups = 0;
    edit.OnUpClick = [&ups] { ++ups; };
    edit.UpButton()->click();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(edit.Value(), 1);
    edit.OnUpClick = nullptr;
    edit.SetReadOnly(true);
    edit.UpClick();
    EXPECT_EQ(edit.Value(), 1);
}

TEST_F(SpinEdits, DurationWidensToItsText) {
    QWidget parent;
    TsDurationSpinEdit edit(&parent);
    edit.setGeometry(200, 0, 30, 22);
    edit.SetAlignment(Qt::AlignRight);
    edit.SetValue(3600000 * 99LL);
    edit.UpClick();
    EXPECT_EQ(edit.width(), edit.GetOptimalWidth());
    EXPECT_EQ(edit.geometry().right() + 1, 230); // right edge kept
}

TEST_F(SpinEdits, LeavingTheFieldClampsAndTypingKeepsTheSuffix) {
    QWidget window;
    auto* edit = new TsQzSpinEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    edit->SetMinValue(0);
    edit->SetMaxValue(100);
    edit->SetAddChar(QStringLiteral("%"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, wctest::waitBoundMs()));
    edit->setFocus();
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), QStringLiteral("250"));
    EXPECT_EQ(edit->Text(), QStringLiteral("250%"));
    other->setFocus();
    EXPECT_EQ(edit->Text(), QStringLiteral("100%"));
    EXPECT_EQ(edit->Value(), 100);

    // Typing rules of the integer edit: letters dropped, "-" only at the start.
    edit->setFocus();
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), QStringLiteral("4x-2"));
    EXPECT_EQ(edit->Text(), QStringLiteral("42%"));

    // The decimal edit refuses the separator without decimals.
    auto* decimal = new TsQzDecimalSpinEdit(&window);
    decimal->SetDecimalPlaces(0);
    decimal->setFocus();
    decimal->Edit()->selectAll();
    QTest::keyClicks(decimal->Edit(), QStringLiteral("3.5"));
    EXPECT_EQ(decimal->Text(), QStringLiteral("35"));
    // With decimals it takes one, also where the unit holds a point.
    const QString sep = TsBaseSpinEdit::DecimalSeparator();
    decimal->SetDecimalPlaces(1);
    decimal->SetAddChar(QStringLiteral(" sec") + sep);
    decimal->Edit()->selectAll();
    QTest::keyClicks(decimal->Edit(),
                     QStringLiteral("2") + sep + QStringLiteral("5") + sep + QStringLiteral("7"));
    EXPECT_EQ(decimal->Text(), QStringLiteral("2") + sep + QStringLiteral("57 sec") + sep);

    // Select all with the keys, then type: the shortcut is the field's own,
    // whatever character comes with Ctrl and the letter.
    edit->setFocus();
    QTest::keyClick(edit->Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit->Edit(), QStringLiteral("7"));
    EXPECT_EQ(edit->Text(), QStringLiteral("7%"));
}

// A half-made entry ("", "-", "1.", "-0") stays as typed while a change
// handler reads the value on every keystroke (as the windows' handlers do),
// so "-40" typed over a selected or cleared value becomes -40; leaving an
// entry with no digit shows the last value again.
TEST_F(SpinEdits, HalfTypedEntriesStayWhileTypingAndSettleOnLeaving) {
    QWidget window;
    auto* integer = new TsQzSpinEdit(&window);
    integer->SetMinValue(-100);
    integer->SetMaxValue(100);
    auto* percent = new TsQzSpinEdit(&window);
    percent->SetMinValue(-100);
    percent->SetMaxValue(100);
    percent->SetAddChar(QStringLiteral("%"));
    auto* decimal = new TsQzDecimalSpinEdit(&window);
    decimal->SetMinValue(-10);
    decimal->SetMaxValue(10);
    auto* other = new QLineEdit(&window);
    integer->move(0, 0);
    percent->move(0, 30);
    decimal->move(0, 60);
    other->move(0, 90);
    // What the windows do on every change: read the value.
    QStringList seen;
    for (TsBaseSpinEdit* e : std::initializer_list<TsBaseSpinEdit*>{integer, percent, decimal})
        QObject::connect(e->Edit(), &QLineEdit::textChanged, e, [&seen, integer, percent, decimal, e] {
            seen << QString::number(e == integer   ? double(integer->Value())
                                    : e == percent ? double(percent->Value())
                                                   : decimal->Value());
        });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, wctest::waitBoundMs()));

    const struct {
        TsBaseSpinEdit* Edit;
        bool Clear; // Backspace after selecting all, before typing
        const char* Typed;
        const char* WhileTyping; // the text before leaving
        const char* Left;        // the text after leaving
    } cases[] = {
        {integer, false, "-40", "-40", "-40"},   {integer, true, "-40", "-40", "-40"},
        {integer, false, "-", "-", "25"},        {integer, true, "", "", "25"},
        {integer, false, "-0", "-0", "-0"},      {percent, false, "-40", "-40%", "-40%"},
        {percent, true, "-40", "-40%", "-40%"},  {percent, false, "-", "-%", "25%"},
        {decimal, false, "1.", "1.", "1."},      {decimal, false, "-", "-", "2.50"},
        {decimal, true, "-2.5", "-2.5", "-2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + (c.Clear ? " after clearing" : " over a selection"));
        integer->SetValue(25);
        percent->SetValue(25);
        decimal->SetValue(2.5);
        c.Edit->Edit()->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return c.Edit->Edit()->hasFocus(); }));
        c.Edit->Edit()->selectAll();
        if (c.Clear) QTest::keyClick(c.Edit->Edit(), Qt::Key_Backspace);
        QTest::keyClicks(c.Edit->Edit(), QLatin1String(c.Typed));
        EXPECT_EQ(c.Edit->Text(), QLatin1String(c.WhileTyping));
        QTest::keyClick(c.Edit->Edit(), Qt::Key_Tab);
        ASSERT_TRUE(wctest::waitFor([&] { return !c.Edit->Edit()->hasFocus(); }));
        EXPECT_EQ(c.Edit->Text(), QLatin1String(c.Left));
    }
    EXPECT_FALSE(seen.isEmpty());
}

// Turned over the spin edit itself: its line edit leaves wheels to it.
using wctest::turnWheel;

// A fine wheel or a touch pad turns in parts of a notch: eight turns of 15
// make one step, seven none, and a turn back takes its part away again. A
// read-only edit keeps its value under the wheel as under its buttons.
TEST_F(SpinEdits, WheelPartsAddUpToStepsAndReadOnlyEditsKeepTheirValue) {
    TsQzSpinEdit integer;
    integer.Increment = 5;
    TsQzDecimalSpinEdit decimal;
    decimal.Increment = 0.5;
    TsDurationSpinEdit duration; // the caret in the seconds: 500 ms a step
    duration.SetValue(10000);
    duration.Edit()->setCursorPosition(duration.Text().size());
    const auto read = [&](int Which) {
        return Which == 0 ? double(integer.Value()) : Which == 1 ? decimal.Value() : double(duration.Value());
    };
    TsBaseSpinEdit* edits[] = {&integer, &decimal, &duration};
    const double steps[] = {5, 0.5, 500};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TsBaseSpinEdit& edit = *edits[i];
        int reported = 0;
        const auto counting = QObject::connect(&edit, &TsBaseSpinEdit::ValueEdited, [&] { ++reported; });
        const double start = read(i);
        turnWheel(edit, 15, 7);
        EXPECT_EQ(read(i), start) << "less than a notch";
        turnWheel(edit, 15, 1);
        EXPECT_EQ(read(i), start + steps[i]) << "the eighth part makes a notch";
        EXPECT_EQ(reported, 1);
        turnWheel(edit, 60, 1);
        turnWheel(edit, -60, 1);
        EXPECT_EQ(read(i), start + steps[i]) << "half a notch there and back";
        turnWheel(edit, -120, 2);
        EXPECT_EQ(read(i), start - steps[i]);
        edit.SetReadOnly(true);
        turnWheel(edit, 120, 3);
        turnWheel(edit, 15, 8);
        EXPECT_EQ(read(i), start - steps[i]) << "read-only";
        QObject::disconnect(counting);
    }
}

// With the caret in the field, Up and Page Up, Down and Page Down step as
// the buttons do (the duration edit by the field at the caret, which stays),
// and tell the window; a read-only edit keeps its value.
TEST_F(SpinEdits, ArrowAndPageKeysStepAsTheButtons) {
    TsQzSpinEdit integer;
    integer.Increment = 5;
    TsQzDecimalSpinEdit decimal;
    decimal.Increment = 0.5;
    TsDurationSpinEdit duration;
    duration.SetValue(3723400); // 1:02:03.4, the caret then put in the minutes
    TsBaseSpinEdit* edits[] = {&integer, &decimal, &duration};
    const double steps[] = {5, 0.5, 60000};
    const auto read = [&](int Which) {
        return Which == 0 ? double(integer.Value()) : Which == 1 ? decimal.Value() : double(duration.Value());
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TsBaseSpinEdit& edit = *edits[i];
        edit.Edit()->setCursorPosition(i == 2 ? 4 : edit.Text().size());
        int reported = 0;
        const auto counting = QObject::connect(&edit, &TsBaseSpinEdit::ValueEdited, [&] { ++reported; });
        const double start = read(i);
        QTest::keyClick(edit.Edit(), Qt::Key_Up);
        EXPECT_EQ(read(i), start + steps[i]);
        QTest::keyClick(edit.Edit(), Qt::Key_PageUp);
        EXPECT_EQ(read(i), start + 2 * steps[i]);
        QTest::keyClick(edit.Edit(), Qt::Key_Down);
        QTest::keyClick(edit.Edit(), Qt::Key_PageDown);
        QTest::keyClick(edit.Edit(), Qt::Key_Down);
        EXPECT_EQ(read(i), start - steps[i]);
        EXPECT_EQ(reported, 5);
        if (i == 2) {
            EXPECT_EQ(edit.Text().size() - edit.Edit()->cursorPosition(), 5) << "the caret stays";
        }
        edit.SetReadOnly(true);
        QTest::keyClick(edit.Edit(), Qt::Key_Up);
        EXPECT_EQ(read(i), start - steps[i]) << "read-only";
        QObject::disconnect(counting);
    }
}

// A decimal field shows and takes the interface language's separator,
// whatever the system's: German writes 5,00 and takes 2,5 as typed.
TEST(SpinEditNumbers, TheInterfaceLanguagesSeparator) {
    for (const auto& [language, separator] :
         {std::pair{0, QLatin1Char('.')}, std::pair{2, QLatin1Char(',')}}) {
        SCOPED_TRACE(language);
        wctest::LanguageScope scope(language);
        TsQzDecimalSpinEdit edit;
        edit.SetDecimalPlaces(2);
        edit.SetValue(5);
        EXPECT_EQ(edit.Text(), QStringLiteral("5") + separator + QStringLiteral("00"));
        edit.Edit()->selectAll();
        QTest::keyClicks(edit.Edit(), QStringLiteral("2") + separator + QStringLiteral("5"));
        EXPECT_EQ(edit.Text(), QStringLiteral("2") + separator + QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(edit.Value(), 2.5);
        EXPECT_EQ(InterfaceNumber(1234.5, 1), QStringLiteral("1234") + separator + QStringLiteral("5"))
            << "no group separator, which no field reads back";
        // The seconds' unit, which ends in a point in English, takes none of
        // the number's; nor does the number the typing replaces.
        edit.SetAddChar(CAPTION_TL_TIME_SEC);
        for (const bool over : {false, true}) {
            edit.SetValue(over ? 1.25 : 0);
            edit.Edit()->selectAll();
            if (!over) QTest::keyClick(edit.Edit(), Qt::Key_Backspace);
            QTest::keyClicks(edit.Edit(),
                             (over ? QString() : QStringLiteral("2")) + separator + QStringLiteral("5"));
            EXPECT_DOUBLE_EQ(edit.Value(), over ? 0.5 : 2.5) << edit.Text().toStdString();
        }
    }
}

TEST(GetSpinEditValue, ReadsHalfTypedTexts) {
    TsQzSpinEdit edit;
    edit.SetMinValue(0);
    edit.SetMaxValue(300);
    edit.SetValue(42);
    edit.SetAddChar(QStringLiteral("%"));
    struct {
        QString Text;
        int Expected;
    } cases[] = {{"25%", 25}, {"", 42}, {"abc", 7}, {"1000%", 300}, {"-5", 0}};
    for (const auto& c : cases) {
        edit.SetText(c.Text);
        EXPECT_EQ(GetSpinEditValue(&edit, 7), c.Expected) << c.Text.toStdString();
    }
    TsQzSpinEdit open; // minimum equals maximum: no range
    open.SetText(QStringLiteral("1000%"));
    EXPECT_EQ(GetSpinEditValue(&open, 7), 1000);
    EXPECT_EQ(GetSpinEditValue(nullptr, 7), 7);
}
