#pragma once
// What the audio windows share in building themselves.

#include <QDialog>
#include <QFont>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>

// A child named for the language files and the tests (objectName = Name).
template <typename T> T* MakeNamed(QWidget* Parent, const char* Name) {
    auto* w = new T(Parent);
    w->setObjectName(QLatin1String(Name));
    return w;
}

// ms as "h:mm:ss" (a negative time as 0).
inline QString AudioTimeText(int64_t Ms) {
    const int64_t s = std::max<int64_t>(0, Ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A fixed-size dialog of the audio windows: its name, a title bar with a
// close box only, the 13-pixel Open Sans face.
inline void DressAudioDialog(QDialog* Dialog, const char* Name, int Width, int Height) {
    Dialog->setObjectName(QLatin1String(Name));
    Dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(13);
    Dialog->setFont(font);
    Dialog->setFixedSize(Width, Height);
}
