#include "TestSupport.h"

#include <QDir>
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

} // namespace wctest
