#pragma once
// One slide's texts in the template wizard's final page: an edit line (a
// small memo for a text of several lines) per group of text layers that show
// one text. What the user types goes into the show 400 ms after the last key;
// an emptied line hides its layers. Entering a line asks the wizard to move
// its preview to the moment that text is on screen.

#include "SlideTextLayers.h"

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TSlideContainer;

class TFormPanelSlideText : public QFrame {
    Q_OBJECT
public:
    explicit TFormPanelSlideText(QWidget* Owner = nullptr);

    TSlideContainer* SlideShow = nullptr;
    int IndexSlide = -1;
    TTextLayersDynArray SlideLayers;
    // Seconds into the show at which an entered text is seen; the wizard
    // pauses its preview and moves its position bar there.
    std::function<void(double ShowSeconds)> OnShowTextMoment;

    // Takes the slide's text groups and builds one editor per group; whether
    // there is one.
    bool FillFromSlide(TSlideContainer* Show, TSlide* Slide);
    // The title, the clear button and the focus colour.
    void UpdateComponents();
    // The editors in order (line edits and memos), each tagged with its group.
    QList<QWidget*> Editors() const;
    // Writes the modified editors into their groups (the timer's work).
    void ApplyTexts();
    // Empties every editor and applies at once.
    void ButtonDelTextClick();
    // The moment (seconds into the show) the group's text is best seen: the
    // middle of the span in which all its layers are visible, but before the
    // slide's transition begins.
    double TextMoment(int Group) const;

    QLabel* LabelTitle = nullptr;
    QPushButton* ButtonDelText = nullptr;
    QWidget* PanelClient = nullptr;
    QLineEdit* EditExample = nullptr;
    QPlainTextEdit* MemoExample = nullptr;
    QTimer* TimerUpdateSlideShowText = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void buildEditors();
    void editorChanged(QWidget* Editor);
    void showTextOf(QWidget* Editor);
    bool hasFocusInside() const;
    bool FUpdatingComponents = false;
};

// Adds the slide's panel to Content (the scroll box's inner widget) at Top
// when the slide has texts, moving Top below it; after the show's last slide
// a 12-pixel spacer ends the list. Panels follow Content's width.
void AddSlideTextPanel(QWidget* Content, TSlideContainer* Show, TSlide* Slide, int& Top,
                       const std::function<void(double ShowSeconds)>& OnShowTextMoment);
