// The library's own log: set up at the first clip, in a private per-user
// folder, one stamped line per message.
#include "ClipdeckLibrary.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

bool takeFrame(uint32_t, uint32_t, int32_t, const uint8_t*, uint32_t, uint32_t, uint32_t) { return true; }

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
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                   QFile::ExeOther),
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

    // Switched off, nothing more is written.
    lib.disableLog();
    const qint64 size = QFileInfo(logFile).size();
    EXPECT_FALSE(lib.initTextureRenderer(1, 2, 0, missing.c_str(), 0, 0, 1, 1, 1));
    EXPECT_EQ(QFileInfo(logFile).size(), size);
    EXPECT_TRUE(lib.destroyGraphBuilder(1, 2, 0));
}

} // namespace
