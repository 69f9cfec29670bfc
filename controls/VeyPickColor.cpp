/*
 * Lets the user pick a colour from a still picture of a monitor instead of the live screen.
 * ShowSelectPickColor captures into TempBitmap and runs TPickWindow, which holds a reference to
 * its owner, draws that bitmap and writes the colour under the cursor to PickColor. The result
 * reaches DstColor only when the window was accepted.
 */
#include "VeyPickColor.h"

#include "VeyLog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace {

// The full-screen window showing the captured monitor.
class TPickWindow : public QDialog {
public:
    TPickWindow(TPickColorUtils& Owner, QWidget* Parent) : QDialog(Parent), FOwner(Owner) {
        setObjectName(QStringLiteral("FormPickColor"));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
        // paintEvent covers the whole window with the picture, so no background needs to be erased
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The captured pixel under a point of the window (the capture may have
    // more pixels than the window on a scaled screen).
    QColor PixelAt(QPoint At) const {
        const QImage& shot = FOwner.TempBitmap;
        if (shot.isNull() || width() <= 0 || height() <= 0) return FOwner.PickColor;
        // On a 1920 wide window with a 3840 wide capture, x 960 reads pixel 1920. The product is
        // taken in 64 bits, and the clamp keeps a point outside the window on the edge pixels.
        const int x = std::clamp(int(qint64(At.x()) * shot.width() / width()), 0, shot.width() - 1);
        const int y = std::clamp(int(qint64(At.y()) * shot.height() / height()), 0, shot.height() - 1);
        return QColor(shot.pixel(x, y));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(rect(), FOwner.TempBitmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x44, 0x44, 0x44));
        p.setBrush(FOwner.PickColor);
        // The swatch starts 8 px right of and below the cursor, so it leaves the pixel being
        // picked in view.
        p.drawEllipse(QRect(FCursor + QPoint(8, 8), FCursor + QPoint(28, 28)));
    }
    void mouseMoveEvent(QMouseEvent* Event) override {
        FCursor = Event->position().toPoint();
        FOwner.PickColor = PixelAt(FCursor);
        repaint();
    }
    void mousePressEvent(QMouseEvent* Event) override {
        // Read again at the press, which may come without a mouse move before it.
        FOwner.PickColor = PixelAt(Event->position().toPoint());
        accept();
    }
    void keyPressEvent(QKeyEvent* Event) override {
        if (Event->key() == Qt::Key_Escape || Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
            reject();
    }

private:
    TPickColorUtils& FOwner;
    QPoint FCursor;
};

} // namespace

bool TPickColorUtils::ShowSelectPickColor(QWidget* Parent, QColor& DstColor) {
    DstColor = QColor(255, 255, 255);
    QScreen* screen = Parent && Parent->window()->windowHandle() ? Parent->window()->windowHandle()->screen()
                                                                 : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect monitor = screen->geometry();
    // The monitor relative to its screen's own desktop (grabWindow(0) takes
    // coordinates of the screen it is asked on).
    TempBitmap = screen->grabWindow(0, 0, 0, monitor.width(), monitor.height()).toImage();
    // A picture at most one pixel wide counts as a failed capture too.
    if (TempBitmap.isNull() || TempBitmap.width() <= 1) {
        if (AppLog)
            AppLog->LogI(QStringLiteral("Eyedropper: the screen cannot be captured on this platform"));
        TempBitmap = QImage();
        return false;
    }
    bool picked = false;
    {
        // The block ends the window's life before TempBitmap is released, since the window paints
        // from it.
        TPickWindow window(*this, Parent);
        window.setGeometry(monitor);
        window.setScreen(screen);
        window.setWindowState(Qt::WindowFullScreen);
        picked = window.exec() == QDialog::Accepted;
    }
    TempBitmap = QImage();
    if (picked) DstColor = PickColor;
    return picked;
}
