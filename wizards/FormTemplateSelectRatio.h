#pragma once
// The question the template wizard asks when a template chosen under "all
// sizes" exists in more than one frame proportion: three command-link
// buttons (16:9, 9:16, 1:1), of which only the template's proportions show,
// and Apply / Cancel. A borderless window the user drags by its frame.

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class TVeyCommandButton;

class TFormTemplateSelectRatio : public QDialog {
    Q_OBJECT
public:
    explicit TFormTemplateSelectRatio(QWidget* Owner = nullptr);

    // DefSupport: the template has the default (16:9) files; Ratios: the
    // further proportions it lists ("9-16,1-1"). Hidden buttons give their
    // height back.
    void LoadSupportRatios(bool DefSupport, const QString& Ratios);

    // The ratio name a button stands for: tag 0 -> "" (16:9), 1 -> "9-16",
    // 2 -> "1-1".
    static QString RatioNameForTag(int Tag);

    // The chosen proportion (read after Apply).
    QString SelectedRatio;

    QLabel* LabelTitle = nullptr;
    TVeyCommandButton* ButtonRatio16_9 = nullptr;
    TVeyCommandButton* ButtonRatio9_16 = nullptr;
    TVeyCommandButton* ButtonRatio1_1 = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Presses a proportion button: it shows pressed, the others released.
    void SelectRatioButton(TVeyCommandButton* Button);

protected:
    void showEvent(QShowEvent* Event) override;
    // Escape and closing answer Cancel (result 2).
    void reject() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FIsFirstActivate = true;
    bool FIsTitleMoving = false;
    QPoint FTitleStartFormPoint;
    QPoint FTitleStartMovingPoint;
    QWidget* FPanelButtons = nullptr;
    int FFullHeight = 0;
    void fitWidth();
};
