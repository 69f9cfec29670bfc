// The colour dialog: the program's captions on Qt's dialog, the preset and
// chosen colour, and the custom colours kept in the shared settings key.
#include "VeyColorDialog.h"

#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "ProductNames.h"
#include "Registry.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// findChildren searches the whole widget tree, so captions inside nested panels of the dialog are
// collected too. The list has no fixed order, so the test only asks whether a text is in it.
QStringList texts(QColorDialog* dialog) {
    QStringList all{dialog->windowTitle()};
    for (QLabel* l : dialog->findChildren<QLabel*>())
        all << l->text();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        all << b->text();
    return all;
}
// The hook fills these while the dialog is up, and the test reads them after Execute has returned.
QStringList gSeen;
QColor gPreset;
// Read when the timer fires, not when the hook is installed, so one hook serves both the accepted
// and the rejected run.
bool gAccept = true;
} // namespace

TEST(VeyColorDialog, ShowsTheProgramsCaptionsAndReturnsTheChosenColour) {
    TVeyColorDialog::BeforeExec = [](QColorDialog* dialog) {
        gSeen = texts(dialog);
        gPreset = dialog->currentColor();
        // Execute blocks in the dialog's own event loop. A zero timer queued here runs once that
        // loop is turning and closes the dialog; without it the test would hang.
        QTimer::singleShot(0, dialog, [dialog] {
            // Set before either outcome, so the rejected run also has a changed colour to discard.
            dialog->setCurrentColor(QColor(10, 20, 30));
            if (gAccept)
                dialog->accept();
            else
                dialog->reject();
        });
    };
    TVeyColorDialog colorDialog;
    colorDialog.Color = QColor(200, 100, 50);
    ASSERT_TRUE(colorDialog.Execute());
    EXPECT_EQ(gPreset, QColor(200, 100, 50));
    EXPECT_EQ(colorDialog.Color, QColor(10, 20, 30));
    for (const QString* text :
         {&CAPTION_COLOR_DIALOG_1, &CAPTION_COLOR_DIALOG_2, &CAPTION_COLOR_DIALOG_3, &CAPTION_COLOR_DIALOG_4,
          &CAPTION_COLOR_DIALOG_5, &CAPTION_COLOR_DIALOG_6, &CAPTION_COLOR_DIALOG_7, &CAPTION_COLOR_DIALOG_8,
          &CAPTION_COLOR_DIALOG_9, &CAPTION_OK, &CAPTION_CANCEL})
        EXPECT_TRUE(gSeen.contains(*text)) << text->toStdString();

    // A language loaded later: the next dialog shows its texts.
    const QString saved = CAPTION_COLOR_DIALOG_6;
    CAPTION_COLOR_DIALOG_6 = QStringLiteral("Red part:");
    // Called after each change of the caption variable, including the restoring one, so that later
    // dialogs show the current text.
    InitColorDialogTexts();
    ASSERT_TRUE(colorDialog.Execute());
    EXPECT_TRUE(gSeen.contains(QStringLiteral("Red part:")));
    CAPTION_COLOR_DIALOG_6 = saved;
    InitColorDialogTexts();

    gAccept = false;
    colorDialog.Color = Qt::red;
    EXPECT_FALSE(colorDialog.Execute());
    // The dialog held 10, 20, 30 when it was rejected, so red here shows that Color is written
    // only on acceptance.
    EXPECT_EQ(colorDialog.Color, QColor(Qt::red));
    // The hook is static and would otherwise act on dialogs opened by later tests.
    TVeyColorDialog::BeforeExec = nullptr;
}

TEST(VeyColorDialog, CustomColoursRoundTripThroughTheSharedKey) {
    // Nothing stored: sixteen whites.
    TRegistry reg;
    if (reg.OpenKey(SharedRegistryKey, false)) reg.DeleteValue(QStringLiteral("Colors"));
    // Black marks the slot, so the white read below must have been written by the load.
    QColorDialog::setCustomColor(0, Qt::black);
    TVeyColorDialog::LoadCustomColors();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
    // Slots 0 and 15 are the first and last of the sixteen. Three different bytes make a swapped
    // channel visible: red 12, green 34, blue 56 are stored as 563412.
    QColorDialog::setCustomColor(0, QColor(0x12, 0x34, 0x56));
    QColorDialog::setCustomColor(15, QColor(0xAB, 0xCD, 0xEF));
    TVeyColorDialog::SaveCustomColors();
    // Overwrites the colours in memory, so the values checked next can only come from the stored
    // key.
    QColorDialog::setCustomColor(0, Qt::black);
    QColorDialog::setCustomColor(15, Qt::black);
    TVeyColorDialog::LoadCustomColors();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QColorDialog::customColor(15), QColor(0xAB, 0xCD, 0xEF));
    // Stored as BGR text in the value "Colors" of the shared key.
    EXPECT_EQ(LoadCustomColors(QStringLiteral("Colors"), ProductKeyName).value(0), QStringLiteral("563412"));
}
