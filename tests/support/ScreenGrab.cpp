#include "ScreenGrab.h"

#include "TestSupport.h"
#include "Waiting.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace wctest {

bool onRealScreen() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QImage grabShown(QWidget& window, const QRect& area) {
    const QRect wanted = area.isEmpty() ? window.rect() : area;
    QImage shot;
    if (onRealScreen() && window.screen()) {
        const QPoint origin = window.mapToGlobal(wanted.topLeft());
        shot = window.screen()->grabWindow(0, origin.x(), origin.y(), wanted.width(), wanted.height()).toImage();
    }
    if (shot.size() != wanted.size()) shot = window.grab(wanted & window.rect()).toImage();
    return shot.convertToFormat(QImage::Format_RGB32);
}

QImage grabWhen(QWidget& window, const std::function<bool(const QImage&)>& ready, const QRect& area) {
    QImage shot;
    waitFor([&] {
        shot = grabShown(window, area);
        return !shot.isNull() && ready(shot);
    });
    return shot;
}

bool saveScreenshot(const QImage& shot, const QString& name) {
    const QString path = screenshotPath(QStringLiteral("%1-%2.png").arg(name, QGuiApplication::platformName()));
    if (!shot.save(path)) return false;
    std::printf("screenshot: %s\n", qPrintable(path));
    return true;
}

} // namespace wctest
