#pragma once
// The small volume window that shows a volume in percent while a volume
// point or line of a timeline track row is dragged: borderless, on top, 48 x
// 28, a white panel with a frame and a centred label. One for the whole
// program, created on first use; it never takes the focus.

#include <QWidget>

class QLabel;

class TFormHintPointVolume : public QWidget {
public:
    TFormHintPointVolume();
    QLabel* LabelVolume = nullptr;
    // Shows text with the window's top centre at the screen point.
    void ShowAt(const QString& text, QPoint screenPos);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The one window, or nullptr before its first use.
TFormHintPointVolume* FormHintPointVolume();
TFormHintPointVolume& EnsureFormHintPointVolume();
void HideFormHintPointVolume();
