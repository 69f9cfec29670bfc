// The glow text dialog: a blank text cannot be applied, the string it writes
// for a text, font and style, reading a string back (a short flag line keeps
// the style buttons), the preview of the letters; also as a real window.
#include "DlgParticlesText.h"
#include "FontsBox.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void giveFonts(TFormParticlesText& Form) {
    Form.FontsBoxText->FontSource = [] {
        TFontLists lists;
        lists.All = lists.Ansi = QStringList{QStringLiteral("Arial"), QStringLiteral("Serif")};
        return lists;
    };
    Form.FontsBoxText->UpdateFonts();
}

void type(TFormParticlesText& Form, const QString& Text) {
    Form.EditText->setFocus();
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(Form.EditText, &focusIn); // leaves the placeholder
    Form.EditText->setText(Text);
}

} // namespace

TEST(ParticlesText, BlankTextCannotBeApplied) {
    TFormParticlesText form;
    EXPECT_FALSE(form.ButtonSave->isEnabled()) << "the placeholder is no text";
    type(form, QStringLiteral("   "));
    EXPECT_FALSE(form.ButtonSave->isEnabled());
    form.ButtonSave->click();
    EXPECT_EQ(form.result(), 0) << "a disabled apply keeps the dialog open";
    type(form, QStringLiteral("Hi"));
    EXPECT_TRUE(form.ButtonSave->isEnabled());
}

TEST(ParticlesText, WritesAndReadsTheEmitterString) {
    TFormParticlesText form;
    giveFonts(form);
    type(form, QStringLiteral("Sun"));
    form.FontsBoxText->setCurrentIndex(form.FontsBoxText->IndexOf(QStringLiteral("Arial")));
    form.ButtonTextBold->setChecked(true);
    form.CheckBoxSpacing->setChecked(true);
    EXPECT_EQ(form.SaveParamsToString(), QStringLiteral("*TEXTMASK*Sun||||Arial||||1001"));

    TFormParticlesText read;
    giveFonts(read);
    read.ButtonTextItalic->setChecked(true);
    read.LoadParamsFromString(QStringLiteral("*TEXTMASK*Moon||||Serif||||101"));
    EXPECT_EQ(read.EditText->text(), QStringLiteral("Moon"));
    EXPECT_EQ(read.FontsBoxText->currentText(), QStringLiteral("Serif"));
    EXPECT_TRUE(read.ButtonTextItalic->isChecked()) << "three flags leave the style buttons";
    EXPECT_FALSE(read.ButtonTextBold->isChecked());
    EXPECT_TRUE(read.ButtonSave->isEnabled());

    read.UpdatePreview();
    EXPECT_FALSE(read.Image32Preview->pixmap().isNull());
    EXPECT_TRUE(read.ImagePenIcon->isHidden());
}

// The dialog as a user works it: the edit has the focus, the placeholder
// comes back when it is left blank and goes when it is clicked (Enter then applies
// nothing), a style clicked, Enter in the edit applies the text typed just
// now; the preview draws the letters after the pause. Enter on the focused
// Cancel cancels.
TEST(ParticlesText, TypedClickedAndConfirmedByEnter) {
    TFormParticlesText form;
    giveFonts(form);
    form.FontsBoxText->setCurrentIndex(form.FontsBoxText->IndexOf(QStringLiteral("Arial")));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
    // The edit has the focus as the dialog opens: ready for typing.
    EXPECT_TRUE(form.EditText->hasFocus());
    EXPECT_TRUE(form.EditText->text().isEmpty()) << "the placeholder stays under the typing";
    QTest::keyClicks(form.EditText, QStringLiteral("   "));
    QTest::keyClick(form.EditText, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "blanks applied";
    QTest::keyClick(form.EditText, Qt::Key_Tab);
    EXPECT_EQ(form.EditText->text(), CAPTION_PARTIC_WRITE_TEXT);
    EXPECT_FALSE(form.ButtonSave->isEnabled());

    QTest::mouseClick(form.EditText, Qt::LeftButton);
    EXPECT_TRUE(form.EditText->text().isEmpty());
    QTest::keyClicks(form.EditText, QStringLiteral("Sun"));
    QTest::mouseClick(form.ButtonTextBold, Qt::LeftButton);
    ASSERT_TRUE(form.CheckBoxSpacing->isChecked());
    EXPECT_TRUE(wctest::waitFor([&] { return !form.Image32Preview->pixmap().isNull(); }));
    EXPECT_TRUE(form.ImagePenIcon->isHidden());
    QTest::mouseClick(form.EditText, Qt::LeftButton);
    QTest::keyClick(form.EditText, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SaveParamsToString(), QStringLiteral("*TEXTMASK*Sun||||Arial||||1001"));

    TFormParticlesText other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, wctest::waitBoundMs()));
    QTest::mouseClick(other.EditText, Qt::LeftButton);
    QTest::keyClicks(other.EditText, QStringLiteral("Moon"));
    other.ButtonCancel->setFocus();
    QTest::keyClick(other.ButtonCancel, Qt::Key_Return);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected) << "Enter on Cancel applied the text";
}

// The dialog at its least and usual size, in English and German: its parts
// lie apart (the wrapped note under the preview) and every caption fits.
TEST(ParticlesTextScreens, TheDialogWithItsLetters) {
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        const auto scope = wctest::BuiltProgramLanguage(language);
        for (const bool smallest : {true, false}) {
            const QString where =
                QStringLiteral("%1-%2").arg(QLatin1String(code), QLatin1String(smallest ? "min" : "default"));
            TFormParticlesText form;
            type(form, QStringLiteral("Glow"));
            form.UpdatePreview();
            if (smallest) form.resize(form.minimumSizeHint());
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
            const QRect preview(form.Image32Preview->mapTo(&form, QPoint(0, 0)), form.Image32Preview->size());
            int white = 0;
            const QImage shot = wctest::grabWhen(form, [&](const QImage& s) {
                white = 0;
                for (int y = preview.top(); y < preview.bottom(); y += 2)
                    for (int x = preview.left(); x < preview.right(); x += 2)
                        if (qGray(s.pixel(x, y)) > 200) ++white;
                return white > 50;
            });
            wctest::saveScreenshot(shot, QStringLiteral("particles-text-") + where);
            EXPECT_GT(white, 50) << "the letters in the preview";
            EXPECT_EQ(wctest::overlaps(&form, where), QStringList());
            for (const wctest::TMisfit& m : wctest::misfits(&form, where))
                ADD_FAILURE() << qPrintable(m.describe());
        }
    }
}
