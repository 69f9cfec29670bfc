#pragma once
// Clips and pictures for the trim and crop window tests, and the answer to a
// modal window the code under test opens.

#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TestSupport.h"

#include <QDialog>
#include <QImage>
#include <QPainter>

#include <functional>

namespace croptest {

// A 3-s 320 x 240 clip of one colour with a tone.
inline QString makeClip(const wctest::TempDir& dir, const QString& name, const QString& colour = "red",
                        int seconds = 3) {
    const QString file = dir.file(name);
    wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=c=%1:s=320x240:d=%2:r=25").arg(colour).arg(seconds),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=440:d=%1").arg(seconds), QStringLiteral("-shortest"),
                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                           file);
    return file;
}

// Drops a window's stored placement (Form + each suffix), so that the next
// one opens at its default size.
inline void forgetPlacement(const QString& Form) {
    TRegistry registry;
    if (!OpenSharedSettingsKey(&registry)) return;
    for (const char* suffix : {"_WS", "_L", "_T", "_W", "_H"})
        registry.DeleteValue(Form + QLatin1String(suffix));
}

// Runs act on the modal window of type T once it is shown.
template <typename T> void whenShown(std::function<void(T&)> act) {
    wctest::whenModalShown([act](QWidget* w) {
        auto* form = qobject_cast<T*>(w);
        if (!form) return false;
        act(*form);
        return true;
    });
}

} // namespace croptest
