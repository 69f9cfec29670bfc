#pragma once
// A small balloon with one line of text, a tool-tip window of our own: it
// appears ShowDelay ms after Show is asked for, at the given screen point, and
// closes by itself HideAfter ms later. Tag tells the owner what it shows.

#include <QTimer>
#include <QWidget>

class TBalloonHint : public QWidget {
    Q_OBJECT
public:
    explicit TBalloonHint(QWidget* parent = nullptr);

    int Tag = 0;
    int ShowDelay = 1000; // ms
    int HideAfter = 3000; // ms
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title);

    // Places the balloon with its top left at screenPos and shows it after
    // the delay.
    void ShowHint(QPoint screenPos);
    void HideHint();
    // Shown, or waiting for its delay.
    bool IsShowing() const { return isVisible() || FShowTimer.isActive(); }
    // Where the last ShowHint placed it.
    QPoint Place() const { return FPlace; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Appear();

    QString FTitle;
    QPoint FPlace;
    QTimer FShowTimer, FHideTimer;
};
