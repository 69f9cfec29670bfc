#pragma once
// What the audio windows share in building themselves.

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
