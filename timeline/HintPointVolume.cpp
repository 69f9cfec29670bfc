/*
 * Builds, places and paints the bubble that shows a volume during a drag, and manages its single
 * shared instance. EnsureFormHintPointVolume creates it when needed, ShowAt fills and places it,
 * and HideFormHintPointVolume hides it but keeps it for next time. The pointer gForm is the shared
 * state and returns to null when the window is destroyed.
 */
#include "HintPointVolume.h"

#include "ControlArt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

namespace {

TFormHintPointVolume* gForm = nullptr;

} // namespace

TFormHintPointVolume::TFormHintPointVolume()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FormHintPointVolume"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(48, 28);
    LabelVolume = new QLabel(QStringLiteral("100%"), this);
    LabelVolume->setObjectName(QStringLiteral("LabelVolume"));
    LabelVolume->setAlignment(Qt::AlignCenter);
    LabelVolume->setGeometry(rect());
    QFont f = LabelVolume->font();
    f.setPixelSize(13);
    LabelVolume->setFont(f);
    QPalette pal = LabelVolume->palette();
    pal.setColor(QPalette::WindowText, QColor(33, 33, 33));
    LabelVolume->setPalette(pal);
}

void TFormHintPointVolume::ShowAt(const QString& text, QPoint screenPos) {
    LabelVolume->setText(text);
    // Half the width comes off x: for a point at x 200 the 48 pixel window starts at 176.
    move(screenPos.x() - width() / 2, screenPos.y());
    show();
}

void TFormHintPointVolume::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The frame drawn at build time; a plain one when it is missing.
    static const QImage frame = ControlArt(QStringLiteral("TimeLine.VolumeHint"));
    if (!frame.isNull()) {
        p.drawImage(rect(), frame);
        return;
    }
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(160, 160, 160));
    // One pixel smaller, because a one-pixel pen draws the right and bottom edges just outside the
    // rectangle it is given.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFormHintPointVolume* FormHintPointVolume() {
    return gForm;
}

TFormHintPointVolume& EnsureFormHintPointVolume() {
    if (!gForm) {
        gForm = new TFormHintPointVolume();
        // Covers a window destroyed in some other way, so that the next call builds a new one.
        QObject::connect(gForm, &QObject::destroyed, [] { gForm = nullptr; });
        // Freed with the application, before its platform goes.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            delete gForm;
            gForm = nullptr;
        });
    }
    return *gForm;
}

void HideFormHintPointVolume() {
    if (gForm) gForm->hide();
}
