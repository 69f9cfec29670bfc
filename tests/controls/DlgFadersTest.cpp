// The volume-and-fades window: values in and out, the volume labels, the fade
// edits clamping and formatting on leaving (in the user's decimal format),
// typing a fade turning its list's fades on, OK and Cancel through the modal
// run, and a screenshot of the window as shown.
#include "DlgFaders.h"
#include "ButtonKeysCheck.h"
#include "LanguageScope.h"
#include "QzSpinEdit.h"

#include "ScreenGrab.h"
#include "Waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class Faders : public ::testing::Test {
protected:
    // A comma language: the edits must write what the interface language writes.
    wctest::LanguageScope german{2};

    static TMusicFaders sample() {
        TMusicFaders v;
        v.Music = {40, 1.5, 2.5, false};
        v.Records = {70, 3, 4, true};
        return v;
    }
    // Shown and focused, as a user types into it.
    static void showActive(TFormFaders& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, wctest::waitBoundMs()));
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(wctest::waitFor([&] { return window.isActiveWindow(); }));
    }
    // Types Text into Edit as a replacement and then moves the focus away.
    static void typeAndLeave(TFormFaders& window, TsQzDecimalSpinEdit* Edit, const QString& Text) {
        Edit->Edit()->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return Edit->Edit()->hasFocus(); }));
        Edit->Edit()->selectAll();
        QTest::keyClicks(Edit->Edit(), Text);
        window.ButtonSave->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return !Edit->Edit()->hasFocus(); }));
    }
};

// Enter or Space on a button the user tabbed to presses that button, Enter
// in a field the default "Сохранить".
TEST_F(Faders, EnterAndSpacePressTheFocusedButtonAndEnterElsewhereSaves) {
    const struct {
        QWidget* (*Target)(TFormFaders&);
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {[](TFormFaders& w) -> QWidget* { return w.ButtonCancel; }, Qt::Key_Return, {"ButtonCancel"}},
        {[](TFormFaders& w) -> QWidget* { return w.ButtonCancel; }, Qt::Key_Space, {"ButtonCancel"}},
        {[](TFormFaders& w) -> QWidget* { return w.EditFaderIn2->Edit(); }, Qt::Key_Return, {"ButtonSave"}},
    };
    for (const auto& c : cases) {
        TFormFaders window;
        window.Fill(sample());
        QWidget* target = c.Target(window);
        SCOPED_TRACE(qPrintable(target->objectName()));
        EXPECT_EQ(wctest::clickedByKey(window, target, c.Key), c.Clicked);
    }
}

TEST_F(Faders, ValuesGoInAndComeBackAndTheLabelsFollowBothBars) {
    TFormFaders window;
    window.Fill(sample());
    EXPECT_EQ(window.LabelVolumeMusic2->text(), QStringLiteral("40%"));
    EXPECT_EQ(window.LabelVolumeRecords2->text(), QStringLiteral("70%"));
    // Filling is not the user typing: the music fades stay off.
    EXPECT_FALSE(window.CheckBoxEnabled1->isChecked());
    const TMusicFaders back = window.Values();
    EXPECT_EQ(back.Music.Volume, 40);
    EXPECT_DOUBLE_EQ(back.Music.FaderIn, 1.5);
    EXPECT_DOUBLE_EQ(back.Music.FaderOut, 2.5);
    EXPECT_FALSE(back.Music.Enabled);
    EXPECT_EQ(back.Records.Volume, 70);
    EXPECT_DOUBLE_EQ(back.Records.FaderOut, 4);
    EXPECT_TRUE(back.Records.Enabled);

    window.TrackBarVolumeRecords->setValue(25);
    EXPECT_EQ(window.LabelVolumeMusic2->text(), QStringLiteral("40%"));
    EXPECT_EQ(window.LabelVolumeRecords2->text(), QStringLiteral("25%"));
    window.TrackBarVolumeMusic->setValue(100);
    EXPECT_EQ(window.LabelVolumeMusic2->text(), QStringLiteral("100%"));
    EXPECT_EQ(window.LabelVolumeRecords2->text(), QStringLiteral("25%"));
}

TEST_F(Faders, LeavingAFadeEditClampsAndFormatsWhatWasTyped) {
    const QChar sep = TsBaseSpinEdit::DecimalSeparator();
    ASSERT_EQ(sep, QLatin1Char(','));
    const struct {
        const char* typed;
        const char* shown;
        double value;
    } cases[] = {
        {"0,5", "1,00", 1.0},   // below the shortest fade
        {"150", "100,00", 100}, // above the longest
        {"3", "3,00", 3.0},     // in range: only formatted
        {"7,5", "7,50", 7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TFormFaders window;
        window.Fill(sample());
        showActive(window);
        typeAndLeave(window, window.EditFaderIn1, QString::fromLatin1(c.typed));
        EXPECT_EQ(window.EditFaderIn1->Edit()->text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(window.Values().Music.FaderIn, c.value);
    }
}

TEST_F(Faders, TypingAFadeTurnsThatListsFadesOn) {
    TMusicFaders off = sample();
    off.Records.Enabled = false;
    TFormFaders window;
    window.Fill(off);
    showActive(window);
    typeAndLeave(window, window.EditFaderOut1, QStringLiteral("6"));
    EXPECT_TRUE(window.CheckBoxEnabled1->isChecked());
    EXPECT_FALSE(window.CheckBoxEnabled2->isChecked());
    typeAndLeave(window, window.EditFaderIn2, QStringLiteral("2"));
    EXPECT_TRUE(window.CheckBoxEnabled2->isChecked());
}

TEST_F(Faders, SaveGivesTheControlsBackAndCancelLeavesTheValues) {
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "cancel");
        TMusicFaders values = sample();
        wctest::whenModalShown([save](QWidget* w) {
            auto* window = qobject_cast<TFormFaders*>(w);
            if (!window) return false;
            window->TrackBarVolumeMusic->setValue(85);
            window->CheckBoxEnabled1->setChecked(true);
            (save ? window->ButtonSave : window->ButtonCancel)->click();
            return true;
        });
        const bool accepted = RunFormFaders(nullptr, values);
        EXPECT_EQ(accepted, save);
        EXPECT_EQ(values.Music.Volume, save ? 85 : 40);
        EXPECT_EQ(values.Music.Enabled, save);
        EXPECT_DOUBLE_EQ(values.Records.FaderIn, 3);
    }
}

// As a user runs it in English and in German: the volume bar by its keys
// and a small wheel step, a fade typed and then Enter at once (the default
// button saves the typed value), and Esc after typing giving nothing back.
TEST_F(Faders, KeysWheelAndATypedFadeSavedByEnterInEnglishAndGerman) {
    for (const int language : {0, 2}) {
        wctest::LanguageScope scope(language);
        const QString half = language == 0 ? QStringLiteral("0.5") : QStringLiteral("0,5");
        SCOPED_TRACE(language);
        TMusicFaders values = sample();
        QString label;
        wctest::whenModalShown([&](QWidget* w) {
            auto* window = qobject_cast<TFormFaders*>(w);
            if (!window) return false;
            showActive(*window);
            QSlider* bar = window->TrackBarVolumeMusic;
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Right);
            QTest::keyClick(bar, Qt::Key_PageUp);
            EXPECT_EQ(bar->value(), 50);
            QWheelEvent wheel(QPointF(bar->rect().center()), QPointF(bar->mapToGlobal(bar->rect().center())),
                              {}, QPoint(0, 15), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
            label = window->LabelVolumeMusic2->text();
            EXPECT_EQ(label, QString::number(bar->value()) + "%");
            window->EditFaderOut1->Edit()->setFocus();
            window->EditFaderOut1->Edit()->selectAll();
            QTest::keyClicks(window->EditFaderOut1->Edit(), half);
            QTest::keyClick(window->EditFaderOut1->Edit(), Qt::Key_Return);
            return true;
        });
        EXPECT_TRUE(RunFormFaders(nullptr, values));
        EXPECT_EQ(QString::number(values.Music.Volume) + "%", label);
        EXPECT_GE(values.Music.Volume, 50);
        EXPECT_DOUBLE_EQ(values.Music.FaderOut, 1.0);
        EXPECT_TRUE(values.Music.Enabled);

        const TMusicFaders before = values;
        wctest::whenModalShown([](QWidget* w) {
            auto* window = qobject_cast<TFormFaders*>(w);
            if (!window) return false;
            showActive(*window);
            window->EditFaderIn2->Edit()->setFocus();
            window->EditFaderIn2->Edit()->selectAll();
            QTest::keyClicks(window->EditFaderIn2->Edit(), "9");
            QTest::keyClick(window->EditFaderIn2->Edit(), Qt::Key_Escape);
            return true;
        });
        EXPECT_FALSE(RunFormFaders(nullptr, values));
        EXPECT_DOUBLE_EQ(values.Records.FaderIn, before.Records.FaderIn);
    }
}

// The window has one size: its minimum is its default.
TEST_F(Faders, Screenshot) {
    TFormFaders window;
    window.Fill(sample());
    showActive(window);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const QImage shot = wctest::grabWhen(window, [&](const QImage& s) {
        // The Save button is drawn (not the window's plain background).
        const QPoint at = window.ButtonSave->geometry().center();
        return s.pixel(at) != s.pixel(4, window.height() - 4);
    });
    ASSERT_FALSE(shot.isNull());
    wctest::saveScreenshot(shot, QStringLiteral("FormFaders"));
    // The groups' texts are not clipped: every label fits its text.
    for (QLabel* label : window.findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->objectName().toStdString();
    for (QCheckBox* box : {window.CheckBoxEnabled1, window.CheckBoxEnabled2})
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
}

} // namespace
