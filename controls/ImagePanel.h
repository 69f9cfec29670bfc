#pragma once
// A panel painted from a left, a centre and a right picture.

#include <QImage>
#include <QWidget>

class TImagePanel : public QWidget {
    Q_OBJECT
public:
    explicit TImagePanel(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetBackgroundL(const QImage& v) { FL = v.copy(); }
    void SetBackgroundC(const QImage& v) { FC = v.copy(); }
    void SetBackgroundR(const QImage& v) { FR = v.copy(); }
    bool Stretch = false;
    bool NotStretchCenter = false;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage FL, FC, FR;
};
