#pragma once
// The title texts of one slide without the slide editor: one edit box per
// text group of the slide (a memo for a text with a line break); applying
// writes each box into every layer of its group.

#include "SlideTextLayers.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TSlideContainer;

class TFormAfterTitles : public QDialog {
public:
    explicit TFormAfterTitles(QWidget* Owner = nullptr);
    ~TFormAfterTitles() override;

    // The groups edited; set (GetSlideTextLayers) before the window shows.
    TTextLayersDynArray Layers;
    // The scene the texts are written into (the global one when null).
    TSlideContainer* SlideShow = nullptr;
    // Given, it takes the opposite of "do not show" when the window goes
    // while the check box is shown.
    bool* ShowDlgAfterTitles = nullptr;

    // Builds the boxes from Layers (run when the window shows).
    void LayersToComponents();
    // Writes the boxes into their groups' layers under the scene lock; true
    // when some layer's text changed. The slide is marked for a new preview
    // in any case.
    bool ApplyToSlide(TSlide* Slide);
    // The generated boxes in order.
    QList<QWidget*> Boxes() const;

    QLabel* LabelTitle = nullptr;
    QLabel* LabelSubTitle = nullptr;
    QScrollArea* ScrollBoxClient = nullptr;
    QPlainTextEdit* MemoEditExample = nullptr;
    QLineEdit* EditTextExample = nullptr;
    QWidget* PanelBottom = nullptr;
    QCheckBox* CheckBoxNoShow = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QWidget* FContent = nullptr;
};
