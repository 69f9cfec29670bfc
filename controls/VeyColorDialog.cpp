/*
 * Runs Qt's colour dialog with replaced captions. Execute builds a new dialog for each call, makes
 * sure the shared ColorDialogTexts are filled, lets ApplyTexts put them on the dialog's widgets,
 * and takes the colour over after OK. Loading and saving the custom colours is not part of
 * Execute; callers do it around the call.
 */
#include "VeyColorDialog.h"

#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "ProductNames.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

TColorDialogTexts ColorDialogTexts;

namespace {
bool gTextsSet = false;
}

// Setting the flag keeps Execute from filling the texts again. They are copies, so a change of
// language shows up only after another call. The order matters, as ApplyTexts picks captions by
// index.
void InitColorDialogTexts() {
    gTextsSet = true;
    ColorDialogTexts.Captions = {CAPTION_COLOR_DIALOG_1, CAPTION_COLOR_DIALOG_2, CAPTION_COLOR_DIALOG_3,
                                 CAPTION_COLOR_DIALOG_4, CAPTION_COLOR_DIALOG_5, CAPTION_COLOR_DIALOG_6,
                                 CAPTION_COLOR_DIALOG_7, CAPTION_COLOR_DIALOG_8};
    ColorDialogTexts.HexCaption = CAPTION_COLOR_DIALOG_9;
    ColorDialogTexts.OkCaption = CAPTION_OK;
    ColorDialogTexts.CancelCaption = CAPTION_CANCEL;
}

void TVeyColorDialog::ApplyTexts(QColorDialog* Dialog) {
    const TColorDialogTexts& t = ColorDialogTexts;
    // Qt's dialog names none of its children: they are found by the text
    // Qt gives them (untranslated, as the program loads no Qt translation).
    const std::pair<const char*, const QString*> byText[] = {{"Add to Custom Colors", &t.Captions[0]},
                                                             {"Pick Screen Color", &t.Captions[1]},
                                                             {"Basic colors", &t.Captions[2]},
                                                             {"Custom colors", &t.Captions[3]},
                                                             {"Red:", &t.Captions[5]},
                                                             {"Green:", &t.Captions[6]},
                                                             {"Blue:", &t.Captions[7]},
                                                             {"HTML:", &t.HexCaption}};
    auto replace = [&](QWidget* w, const QString& current, auto setter) {
        // Qt marks shortcut letters with an ampersand, so "&Basic colors" has to match "Basic
        // colors". The rest must be equal to the last character, colon included; other labels, and
        // those whose replacement is empty, keep Qt's text.
        QString plain = current;
        plain.remove(QLatin1Char('&'));
        for (const auto& [english, text] : byText)
            if (plain == QLatin1String(english) && !text->isEmpty()) setter(w, *text);
    };
    for (QLabel* label : Dialog->findChildren<QLabel*>())
        replace(label, label->text(),
                [](QWidget* w, const QString& s) { static_cast<QLabel*>(w)->setText(s); });
    for (QPushButton* button : Dialog->findChildren<QPushButton*>())
        replace(button, button->text(),
                [](QWidget* w, const QString& s) { static_cast<QPushButton*>(w)->setText(s); });
    if (!t.Captions[4].isEmpty()) Dialog->setWindowTitle(t.Captions[4]);
    // OK and Cancel are found by their role in the button box, so their current text does not
    // matter.
    if (auto* box = Dialog->findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok); ok && !t.OkCaption.isEmpty())
            ok->setText(t.OkCaption);
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel); cancel && !t.CancelCaption.isEmpty())
            cancel->setText(t.CancelCaption);
    }
}

bool TVeyColorDialog::Execute() {
    QColorDialog dialog(Color, mOwner);
    dialog.setObjectName(QStringLiteral("VeyColorDialog"));
    // A native dialog would have no Qt labels and buttons for ApplyTexts to change.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!gTextsSet) InitColorDialogTexts(); // the built-in texts until the language loading runs
    ApplyTexts(&dialog);
    if (BeforeExec) BeforeExec(&dialog);
    // After a cancel Color keeps its preset value.
    if (dialog.exec() != QDialog::Accepted) return false;
    Color = dialog.selectedColor();
    return true;
}

// No dialog is passed, as Qt keeps custom colours once for the whole application.
void TVeyColorDialog::LoadCustomColors(const QString& ValueName) {
    LoadCustomColorsToDialog(ValueName, ProductKeyName);
}

void TVeyColorDialog::SaveCustomColors(const QString& ValueName) {
    SaveCustomColorsFromDialog(ValueName, ProductKeyName);
}
