#pragma once
// The help box "Режим свечения": what the glow mode does, and a link that
// closes the box with OK so its opener adds a light-leak layer.

#include <QDialog>

class QLabel;
class QPushButton;

class TFormHelpRenderMode : public QDialog {
    Q_OBJECT
public:
    explicit TFormHelpRenderMode(QWidget* Owner);
    // Closes with 1.
    void LabelLinkClick();

    QLabel *LabelTitle = nullptr, *LabelSubTitle1 = nullptr, *LabelSubTitle2 = nullptr, *LabelLink = nullptr;
    QPushButton* ButtonEdit = nullptr;
};

// The box while shown, nullptr otherwise.
extern TFormHelpRenderMode* FormHelpRenderMode;
