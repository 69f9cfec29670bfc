#pragma once
// The about box: the program's name, version and author on the background
// picture, with links to the web site and to support.

#include <QDialog>

class QLabel;
class QPushButton;
class TImage32;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    // Translated from its own section; the name, version and author lines
    // come from the interface texts.
    explicit TFormAbout(QWidget* owner = nullptr);
    // Esc and the close box give the cancel result, as the cancel button does.
    void reject() override;

    TImage32* Image32 = nullptr;
    QLabel* ImageEnglish = nullptr;
    QLabel* LabelAppName = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelAuthor = nullptr;
    QLabel* LabelSite = nullptr;
    QLabel* LabelSupport = nullptr;
    QPushButton* CloseButton = nullptr;

    void LabelSiteClick();
    void LabelSupportClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
