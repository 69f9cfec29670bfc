#pragma once
// The note shown once per user after the project settings were saved with a
// watermark: the logo and text show only in the exported video.

#include <QDialog>

class QLabel;
class QPushButton;

// The note: one button, "Продолжить", that Enter and Esc both press.
class TFormFirstWatermark : public QDialog {
    Q_OBJECT
public:
    explicit TFormFirstWatermark(QWidget* parent = nullptr);
    QLabel* LabelHeading = nullptr;
    QLabel* LabelText = nullptr;
    QPushButton* ButtonContinue = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

// Shows the note the first time for this user ("ShowFirstWatermark" of the
// shared settings key is written before it shows, so a crash or the close
// box still counts). True at once when the note was shown before or the key
// cannot be opened; else whether it closed with "Продолжить" (or Esc).
bool ShowFirstWatermarkNote();
