#pragma once
// A time caption with fixed-width digit cells, so a running clock does not
// jitter: every character but "." and ":" gets the width of "0" plus
// CharOffset; the separators get their own width.

#include <QRect>
#include <QVector>
#include <QWidget>

class TVeyLabelTime : public QWidget {
    Q_OBJECT
public:
    explicit TVeyLabelTime(QWidget* parent = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v);
    int CharOffset() const { return FCharOffset; }
    void SetCharOffset(int v);
    // The width the last paint used.
    int LastOptimalWidth() const { return FLastOptimalWidth; }
    // The character cells of the caption, from x = 0, full height.
    QVector<QRect> Cells() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString FCaption;
    int FCharOffset = 0;
    int FLastOptimalWidth = 0;
};
