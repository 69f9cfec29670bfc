#pragma once
// Tones made with the ffmpeg tool for the audio suites.

#include "TestSupport.h"

#include <QString>
#include <QStringList>

namespace audiotest {

// A sine of `seconds` at `hz` in the file's format (by its suffix), with the
// given channels and rate.
inline bool makeTone(const QString& file, int seconds, int channels = 2, int rate = 44100, int hz = 1000) {
    return wctest::makeWithFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3").arg(hz).arg(seconds).arg(rate),
         QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-ar"), QString::number(rate)},
        file);
}

} // namespace audiotest
