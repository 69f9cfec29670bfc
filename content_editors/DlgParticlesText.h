#pragma once
// "Текст для эффекта свечения": the text a glow layer emits its particles
// from, its font and style, with a preview of the letters as the emitter
// sees them. Reads and writes the "*TEXTMASK*" string (ParticlesTextMask.h).

#include "ParticlesTextMask.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFontsBox;

class TFormParticlesText : public QDialog {
    Q_OBJECT
public:
    explicit TFormParticlesText(QWidget* Owner = nullptr);

    // Fills the controls from a text-mask string; a string of another form
    // leaves them as they are.
    void LoadParamsFromString(const QString& Value);
    QString SaveParamsToString() const;
    // Not blank, and not the placeholder.
    bool IsTextValid() const;
    // Draws the preview now (the timer's work).
    void UpdatePreview();

    QLineEdit* EditText = nullptr;
    TFontsBox* FontsBoxText = nullptr;
    QPushButton *ButtonTextBold = nullptr, *ButtonTextItalic = nullptr, *ButtonTextUnderline = nullptr;
    QCheckBox* CheckBoxSpacing = nullptr;
    QLabel* Image32Preview = nullptr;
    QLabel* ImagePenIcon = nullptr;
    QTimer* TimerPreview = nullptr;
    QPushButton *ButtonSave = nullptr, *ButtonCancel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TParticlesTextMask shownMask() const;
    void changed();
    void showPlaceholder(bool On);
    bool FPlaceholder = false;
};
