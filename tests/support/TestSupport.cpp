#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace wctest {

QString programDir() { return QStringLiteral(WC_PROGRAM_DIR); }

QString dataDir() { return QStringLiteral(WC_TEST_DATA_DIR); }

TempDir::TempDir() {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/wctest-XXXXXX"));
    dir.setAutoRemove(false);
    mPath = dir.path();
}

TempDir::~TempDir() {
    if (!mPath.isEmpty()) QDir(mPath).removeRecursively();
}

QString screenshotPath(const QString& fileName) {
    QString dir = qEnvironmentVariable("WC_SCREENSHOT_DIR");
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

bool runProgram(const QString& program, const QStringList& arguments, QString* output, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeWithFfmpeg(const QStringList& arguments, const QString& outputFile) {
    QStringList all{QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                    QStringLiteral("error")};
    all << arguments << outputFile;
    return runProgram(QStringLiteral("ffmpeg"), all);
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff;
    tiff.append("II*\0", 4);
    tiff.append("\x08\0\0\0", 4);                       // IFD0 at offset 8
    tiff.append("\x01\0", 2);                           // one entry
    tiff.append("\x12\x01", 2);                         // tag 0x0112 orientation
    tiff.append("\x03\0", 2);                           // SHORT
    tiff.append("\x01\0\0\0", 4);                       // one value
    tiff.append(char(orientation)).append("\0\0\0", 3); // the value, padded
    tiff.append("\0\0\0\0", 4);                         // no next IFD
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    const int length = app1.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment += app1;
    QByteArray out = jpeg.left(2);
    out += segment;
    out += jpeg.mid(2);
    return out;
}

bool writeFileBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace wctest
