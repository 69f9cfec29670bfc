// The frame gallery's recent frames without the window: the list's order and
// length, the entry text both ways (also short and damaged lines), the
// preview names, the preset path that may not leave the program folder, and
// Recents.dat on disk as the host program reads it.
#include "RecentFrames.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString entry(int N) {
    return TRecentFrames::EncodeRecentStr(
        QStringLiteral("Resources\\Frames\\Category01\\F%1\\Preset.dat").arg(N), -1, 20);
}

TEST(RecentFrames, TheSameEntryTwiceStaysOnceOnTopAndAThirteenthDropsTheOldest) {
    TRecentFrames r;
    r.AddRecentStr(entry(1));
    r.AddRecentStr(entry(2));
    r.AddRecentStr(entry(1).toUpper()); // matching ignores case
    ASSERT_EQ(r.RecentList.size(), 2);
    EXPECT_EQ(r.RecentList[0], entry(1));
    r.AddRecentStr(QString());
    EXPECT_EQ(r.RecentList.size(), 2);
    for (int n = 3; n <= 13; ++n)
        r.AddRecentStr(entry(n));
    ASSERT_EQ(r.RecentList.size(), 12);
    EXPECT_EQ(r.RecentList[0], entry(13));
    EXPECT_FALSE(r.RecentList.contains(entry(2))); // the oldest
    EXPECT_TRUE(r.RecentList.contains(entry(1)));
}

TEST(RecentFrames, EntriesDecodeWithDefaultsForMissingFields) {
    const struct {
        QString text;
        QString preset;
        int32_t colour;
        int size;
    } cases[] = {
        {QStringLiteral("A\\Preset.dat||-1||20||"), QStringLiteral("A\\Preset.dat"), -1, 20},
        {QStringLiteral("A||4294967295||70||"), QStringLiteral("A"), -1, 70}, // 32 bits of a 64-bit number
        {QStringLiteral("A||-16777216||5||"), QStringLiteral("A"), int32_t(0xFF000000u), 5},
        {QStringLiteral("A||123"), QStringLiteral("A"), 123, 24}, // fewer than three fields
        {QStringLiteral("A"), QStringLiteral("A"), -1, 24},
        {QString(), QString(), -1, 24},
        {QStringLiteral("A||red||big||"), QStringLiteral("A"), -1, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TRecentFrame f = TRecentFrames::DecodeRecentStr(c.text);
        EXPECT_EQ(f.Preset, c.preset);
        EXPECT_EQ(f.Color32, c.colour);
        EXPECT_EQ(f.Size, c.size);
    }
    EXPECT_EQ(TRecentFrames::EncodeRecentStr(QStringLiteral("P"), -1, 20), QStringLiteral("P||-1||20||"));
}

TEST(RecentFrames, PreviewNamesAreTheMd5OfAsciiBytes) {
    EXPECT_EQ(TRecentFrames::GetHashStr(QStringLiteral("abc")),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // Letters outside ASCII count as "?".
    EXPECT_EQ(TRecentFrames::GetHashStr(QStringLiteral("Кадр")),
              TRecentFrames::GetHashStr(QStringLiteral("????")));
}

TEST(RecentFrames, APresetPathClimbingOutOfTheProgramFolderNamesNoPreset) {
    const QString base = QStringLiteral("/opt/wc");
    const auto path = [&](const QString& preset) {
        return TRecentFrames::PresetPathOf(TRecentFrames::DecodeRecentStr(preset + "||-1||20||"), base);
    };
    EXPECT_EQ(path(QStringLiteral("Resources\\Frames\\A\\Preset.dat")),
              QStringLiteral("/opt/wc/Resources/Frames/A/Preset.dat"));
    EXPECT_EQ(path(QStringLiteral("..\\..\\etc\\passwd")), QString());
    EXPECT_EQ(path(QStringLiteral("Resources\\..\\..\\x")), QString());
    EXPECT_EQ(path(QStringLiteral("/etc/passwd")), QStringLiteral("/opt/wc/etc/passwd")); // stays below
    EXPECT_EQ(path(QString()), QString());
}

TEST(RecentFrames, RecentsFileIsUtf16WithAMarkAndCrLf) {
    wctest::TempDir dir;
    TRecentFrames r;
    r.AddRecentStr(entry(2));
    r.AddRecentStr(entry(1));
    ASSERT_TRUE(r.SaveToFolder(dir.path()));
    QFile file(dir.file(QStringLiteral("Recents.dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_TRUE(bytes.contains(QByteArray("|\0\r\0\n\0", 6)));
    TRecentFrames back;
    back.LoadFromFolder(dir.path());
    EXPECT_EQ(back.RecentList, r.RecentList);
    // A file far larger than twelve entries is not read.
    {
        QFile big(dir.file(QStringLiteral("Recents.dat")));
        ASSERT_TRUE(big.open(QIODevice::Append));
        big.write(QByteArray(2 << 20, 'x'));
    }
    back.LoadFromFolder(dir.path());
    EXPECT_TRUE(back.RecentList.isEmpty());
    // A missing folder or file leaves an empty list and saves nothing.
    back.LoadFromFolder(dir.file(QStringLiteral("none")));
    EXPECT_TRUE(back.RecentList.isEmpty());
    EXPECT_FALSE(r.SaveToFolder(dir.file(QStringLiteral("none"))));
}

} // namespace
