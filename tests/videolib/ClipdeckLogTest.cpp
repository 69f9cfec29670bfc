// The library's own log: set up at the first clip, in a private per-user
// folder, one stamped line per message.
#include "ClipdeckLibrary.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool takeFrame(uint32_t, uint32_t, int32_t, const uint8_t*, uint32_t, uint32_t, uint32_t) {
    return true;
}

// The suite runs in its own process: the first clip created here is the
// first clip of the library.
TEST(ClipdeckLogTest, FirstClipSetsUpAPrivateLogThatTakesStampedLines) {
    ClipdeckLibrary& lib = ClipdeckLibrary::instance();
    ASSERT_TRUE(lib.handle) << lib.error;
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    ASSERT_FALSE(cache.isEmpty());
    const QString logFile = cache + QStringLiteral("/VEYSoftware/ZIVOrodi.txt");
    QFile::remove(logFile);

    lib.enableLog();
    uint8_t created = 0;
    ASSERT_TRUE(lib.createGraphBuilder(1, 2, 0, takeFrame, &created));
    ASSERT_TRUE(QFile::exists(logFile));
    // Only the user may enter the folder; nothing lands in the shared temporary folder.
    EXPECT_EQ(QFileInfo(cache + QStringLiteral("/VEYSoftware")).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + QStringLiteral("/VEYSoftware/ZIVOrodi.txt")));

    const std::u16string missing = u16(QDir::tempPath() + QStringLiteral("/missing.mp4"));
    EXPECT_FALSE(lib.initTextureRenderer(1, 2, 0, missing.c_str(), 0, 0, 1, 1, 1));
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression line(QStringLiteral(
        R"(ThreadId\[\d+\]\[\w{3} \w{3} \d{2} \d{2}:\d{2}:\d{2}\]  \[CFFMPEG::Load\] ffmpeg: Unable to open input file\n)"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();

    // FFmpeg's own complaints about a damaged file go to this log, not to
    // the standard error of the program.
    const QString damaged = QDir::tempPath() + QStringLiteral("/damaged.mp4");
    {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("\0\0\0\x18"
                             "ftypisom\0\0\x02\0isomiso2",
                             24) +
                  QByteArray(2000, '\x11'));
    }
    const QString errFile = QDir::tempPath() + QStringLiteral("/stderr.txt");
    fflush(stderr);
    const int savedErr = dup(2);
    const int errFd = open(errFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errFd, 0);
    dup2(errFd, 2);
    uint32_t width = 0;
    int32_t height = 0;
    double duration = 0;
    uint8_t audio = 0;
    const bool opened = lib.getVideoSize(u16(damaged).c_str(), &width, &height, &duration, &audio);
    fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    close(errFd);
    EXPECT_FALSE(opened);
    QFile err(errFile);
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    EXPECT_EQ(err.readAll(), QByteArray());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString after = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(after.contains(QStringLiteral("[ffmpeg] ")) &&
                after.contains(QStringLiteral("moov atom not found")))
        << after.toStdString();

    // Switched off, nothing more is written.
    lib.disableLog();
    const qint64 size = QFileInfo(logFile).size();
    EXPECT_FALSE(lib.initTextureRenderer(1, 2, 0, missing.c_str(), 0, 0, 1, 1, 1));
    EXPECT_EQ(QFileInfo(logFile).size(), size);
    EXPECT_TRUE(lib.destroyGraphBuilder(1, 2, 0));
}

} // namespace
