#pragma once
// The program's colour dialog: Qt's own colour dialog with the program's
// captions (set by InitColorDialogTexts from the interface texts) and the
// custom colours kept in the shared settings key.

#include <QColor>
#include <QString>

#include <array>

class QColorDialog;
class QWidget;

// The dialog's captions in order: add to custom colours, pick a screen
// colour, basic colours, custom colours, window caption, red, green, blue;
// then the hexadecimal label and the two button captions.
struct TColorDialogTexts {
    std::array<QString, 8> Captions;
    QString HexCaption;
    QString OkCaption;
    QString CancelCaption;
};
// The captions every colour dialog shows (the built-in interface texts when
// InitColorDialogTexts has not run before the first dialog).
extern TColorDialogTexts ColorDialogTexts;
// Copies CAPTION_COLOR_DIALOG_1 to _9, CAPTION_OK and CAPTION_CANCEL into
// ColorDialogTexts; the language loading calls it after every load.
void InitColorDialogTexts();

class TVeyColorDialog {
public:
    explicit TVeyColorDialog(QWidget* owner = nullptr) : mOwner(owner) {}

    // Preset before Execute, the chosen colour after an accepted Execute.
    QColor Color = Qt::black;
    // Shows the dialog modally; true when the user accepted a colour.
    bool Execute();
    // The custom colours to and from the settings value (default "Colors"
    // of the shared key).
    static void LoadCustomColors(const QString& ValueName = QStringLiteral("Colors"));
    static void SaveCustomColors(const QString& ValueName = QStringLiteral("Colors"));

    // Puts ColorDialogTexts on a Qt colour dialog (non-native).
    static void ApplyTexts(QColorDialog* Dialog);
    // Runs before the dialog is shown (tests look at the dialog and close it).
    static inline void (*BeforeExec)(QColorDialog*) = nullptr;

private:
    QWidget* mOwner;
};
