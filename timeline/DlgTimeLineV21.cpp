/*
 * Keeps one shared overlay window that draws a picture translucently without taking the focus.
 * EnterDragMode sets the control's cursor and timer and returns the window, created on first use;
 * it neither fills nor shows it. Hiding drops the picture but keeps the window for the next drag,
 * while freeing destroys it.
 */
#include "DlgTimeLineV21.h"

#include "TimeLineV21.h"

#include <QApplication>
#include <QPainter>

namespace {

TFormTimeLineMoving* gForm = nullptr;

} // namespace

TFormTimeLineMoving::TFormTimeLineMoving(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FormTimeLineMoving"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(121, 121);
}

void TFormTimeLineMoving::FitToPicture() {
    if (!Picture.Empty()) resize(Picture.Width(), Picture.Height());
    update();
}

void TFormTimeLineMoving::ShowOverlay() {
    ParentForm = QApplication::activeWindow();
    show();
    // Showing never activates: the window that had the focus keeps it.
    if (ParentForm && !ParentForm->isActiveWindow()) ParentForm->activateWindow();
}

bool TFormTimeLineMoving::event(QEvent* e) {
    // If the overlay is activated after all, activation goes back to the window ShowOverlay noted.
    if (e->type() == QEvent::WindowActivate && ParentForm && ParentForm != this) {
        ParentForm->activateWindow();
        update();
    }
    return QWidget::event(e);
}

void TFormTimeLineMoving::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode replaces pixels; blending a transparent fill would leave the old ones in place.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (Picture.Empty()) return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Maps 0 to 255 onto 0 to 1, so 51 gives 0.2.
    p.setOpacity(ConstantAlpha / 255.0);
    p.drawImage(0, 0, Picture.Image());
}

void TFormTimeLineMoving::mousePressEvent(QMouseEvent*) {
    hide();
}

TFormTimeLineMoving* TimeLineMovingForm() {
    return gForm;
}

TFormTimeLineMoving& EnsureTimeLineMovingForm() {
    if (!gForm) {
        gForm = new TFormTimeLineMoving();
        // Clears the pointer however the window is destroyed, so the next call creates a new one.
        QObject::connect(gForm, &QObject::destroyed, [] { gForm = nullptr; });
    }
    return *gForm;
}

void FreeTimeLineMovingForm() {
    delete gForm;
    gForm = nullptr;
}

void HideTimeLineMovingForm() {
    if (!gForm) return;
    gForm->Picture.Delete();
    gForm->hide();
}

TFormTimeLineMoving& EnterDragMode(TTimeLineV21& control, TMovingMode mode, Qt::CursorShape dragCursor) {
    if (mode == mmNone)
        control.unsetCursor();
    else
        control.setCursor(dragCursor);
    TTagTimer& timer = control.TimerHelper();
    timer.Tag = 1;
    // A timer already running is left alone, so repeated calls do not delay its next tick.
    if (mode == mmNone)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
    return EnsureTimeLineMovingForm();
}
