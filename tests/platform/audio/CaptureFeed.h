#pragma once
// The capture suites run on SDL's disk driver: what a "microphone" hears is
// the raw file SDL_DISKAUDIOFILEIN names (16-bit little-endian samples, read
// in real time, silence after its end). The suites make it with the ffmpeg
// tool, and read back what they recorded with ffprobe.

#include "TestSupport.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace capturetest {

// The file the disk driver captures from (set by the suite's environment).
inline QString feedFile() {
    return QString::fromLocal8Bit(qgetenv("SDL_DISKAUDIOFILEIN"));
}

// seconds of a 440 Hz tone as raw s16le at rate and channels.
inline bool makeFeed(const QString& file, int seconds, int rate, int channels) {
    return wctest::makeWithFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2").arg(seconds).arg(rate),
         QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-f"), QStringLiteral("s16le")},
        file);
}

// ffprobe's view of a file's first stream and its format: codec_name,
// sample_rate, channels, bit_rate, duration (empty map when it cannot read it).
inline QMap<QString, QString> probe(const QString& file) {
    QString out;
    QMap<QString, QString> values;
    if (!wctest::runProgram(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate:format=duration"),
             QStringLiteral("-of"), QStringLiteral("default=nw=1"), file},
            &out))
        return values;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !values.contains(line.left(eq)))
            values.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return values;
}

// Whether ffmpeg decodes the whole file without an error.
inline bool decodes(const QString& file) {
    QString out;
    return wctest::runProgram(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"),
                               QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("null"),
                               QStringLiteral("-")},
                              &out) &&
           out.trimmed().isEmpty();
}

} // namespace capturetest
