#pragma once
// The overlay that follows the mouse while a transition (or a file) is
// dragged from a browser onto the timeline: a borderless, half-transparent,
// stay-on-top window of the dragged thumbnail, or of a stock picture for
// several items. It never keeps the focus. One instance, DragDropForm,
// created at start-up and hidden.

#include <QWidget>

#include <functional>

class QLabel;

class TDragDropForm : public QWidget {
public:
    explicit TDragDropForm(QWidget* Owner = nullptr);
    ~TDragDropForm() override;

    // Sizes the overlay to Size, shows Picture (the stock picture when it is
    // null) and shows the window with its top-left corner at TopLeft.
    void ShowDrag(const QSize& Size, const QImage& Picture, const QPoint& TopLeft);

    QLabel* Image1 = nullptr; // the dragged thumbnail
    QLabel* Image2 = nullptr; // several items
    // A click on the overlay closes it; this tells the browser that dragged.
    std::function<void()> OnCancelDrag;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
};

// The one overlay (null when there is none).
extern TDragDropForm* DragDropForm;
