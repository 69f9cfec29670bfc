/*
 * Pins down the text, time, checksum, slider, file and process helpers by comparing their results
 * with fixed expected values. The early tests are plain calls, apart from the random text, which
 * is drawn under a fixed seed. The last two reach the system: one writes a shell script into a
 * temporary folder and runs it, the other answers a real modal folder dialog. In both, order
 * matters: the script must be written and made executable before it is run, and the answer to the
 * dialog must be armed before the call that blocks on it.
 */
#include "CommonUtils.h"

#include "Numbers.h"
#include "ScreenGrab.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

#include <thread>

namespace {

TEST(CommonUtils, NumberAndTimeTexts) {
    EXPECT_EQ(ZeroPadInt(7, 3), QStringLiteral("007"));
    // The width is a minimum: a number with more digits is never cut.
    EXPECT_EQ(ZeroPadInt(1234, 2), QStringLiteral("1234"));
    // 59.999 seconds stay 0:59, as the fraction is dropped and not rounded up to 1:00.
    EXPECT_EQ(MsToTimeText(59999), QStringLiteral("0:59"));
    EXPECT_EQ(MsToTimeText(59999, false, false, true), QStringLiteral("00:59"));
    // 3723045 ms = 1 h (3600000) + 2 min (120000) + 3 s (3000) + 45 ms.
    EXPECT_EQ(MsToTimeText(3723045, true, true, true), QStringLiteral("1:02:03.045"));
    EXPECT_EQ(MsToTimeText(3723045), QStringLiteral("2:03")); // minutes wrap without hours
}

TEST(CommonUtils, TextSplittingCleaningAndEscaping) {
    const auto pieces = SplitText(QStringLiteral("a,b,,c"), QStringLiteral(","));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[2], QString());
    // An empty piece in the middle is kept, as in "a,b,,c", but a separator at the very end adds
    // none.
    EXPECT_EQ(SplitText(QStringLiteral("a,b,"), QStringLiteral(",")).size(), 2u);
    EXPECT_TRUE(SplitText(QString(), QStringLiteral(",")).empty());
    // A line break splits as well as the given separator, so the pieces are a, b and c.
    EXPECT_EQ(SplitText(QStringLiteral("a\r\nb,c"), QStringLiteral(",")).size(), 3u);

    // Each line break once, whichever way it is written; two breaks stay two.
    for (const char* text : {"a\r\nb", "a\nb", "a\rb"})
        EXPECT_EQ(EscapeText(QString::fromLatin1(text)), QStringLiteral("a||b")) << text;
    // Only "\r\n" counts as one break. The reverse order "\n\r" before the d is two, hence four
    // bars there.
    EXPECT_EQ(EscapeText(QStringLiteral("a\n\nb\r\n\r\nc\n\rd")), QStringLiteral("a||||b||||c||||d"));
    // Quotes, slashes and backslashes each get a backslash; the tab at the end is dropped.
    EXPECT_EQ(EscapeText(QStringLiteral("say \"x\" a/b\\c\t")), QStringLiteral("say \\\"x\\\" a\\/b\\\\c"));
    EXPECT_EQ(CollapseSeparators(QStringLiteral(u"  Film (2020) - part.1?\u25AA x ")),
              QStringLiteral("Film 2020 part 1 x"));

    // Over many draws every character of the alphabet appears and no other.
    TRandomSeedScope seed(1);
    // 34 characters, without the digit 0 and the letter O. 3400 draws give each about 100 chances,
    // so a missing one means a wrong alphabet and not bad luck.
    const QString alphabet = QStringLiteral("123456789ZYXWVUTSRQPNMLKJIHGFEDCBA");
    const QString text = RandomText(3400);
    EXPECT_EQ(text.size(), 3400);
    QSet<QChar> seen(text.begin(), text.end());
    EXPECT_EQ(seen, QSet<QChar>(alphabet.begin(), alphabet.end()));
    EXPECT_EQ(RandomText(0), QString());
}

TEST(CommonUtils, Crc32TableGivesTheStandardCheckValue) {
    const auto& table = BuildCrc32Table();
    EXPECT_EQ(table[1], 0x77073096u);
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : std::string("123456789"))
        crc = table[(crc ^ uint8_t(c)) & 0xFF] ^ (crc >> 8);
    EXPECT_EQ(crc ^ 0xFFFFFFFFu, 0xCBF43926u);
}

TEST(CommonUtils, SliderMappingsRoundHalvesToEven) {
    struct Case {
        int pos;
        int value;
    };
    // The scale is two straight parts joined at the middle position: 0..50 covers 0..90 and
    // 50..100 covers 90..240. So 75 gives 90 + 25/50 * 150 = 165, and the inverse must lead back
    // to the same position.
    for (const Case& c : {Case{0, 0}, Case{50, 90}, Case{75, 165}, Case{100, 240}}) {
        EXPECT_EQ(MapPositionToValue(c.pos, 0, 50, 100, 90, 240), c.value) << c.pos;
        EXPECT_EQ(MapValueToPosition(c.value, 90, 240, 0, 50, 100), c.pos) << c.value;
    }
    // 25 of 0..50 is half of 5: 2.5 rounds to 2, 7.5 to 8.
    EXPECT_EQ(MapPositionToValue(25, 0, 50, 100, 5, 10), 2);
    EXPECT_EQ(MapPositionToValue(75, 0, 50, 100, 5, 10), 8);
    // A scale without width does not divide by zero.
    EXPECT_EQ(MapPositionToValue(0, 0, 0, 0, 5, 10), 5);
    EXPECT_EQ(MapValueToPosition(0, 0, 0, 0, 0, 0), 0);
}

TEST(CommonUtils, FilesAndPrograms) {
    wctest::TempDir dir;
    // Only the last suffix goes, and the dot in the folder name does not count.
    EXPECT_EQ(ExtractFileNameWithoutExt(QStringLiteral("/a.b/c.tar.gz")), QStringLiteral("c.tar"));
    // A backslash ends the folder part too, even where the system's own separator is a slash.
    EXPECT_EQ(ExtractFileNameWithoutExt(QStringLiteral("C:\\x\\y.png")), QStringLiteral("y"));
    EXPECT_TRUE(GetTempDir().endsWith(QLatin1Char('/')));
    EXPECT_FALSE(FileExistsWithPath(QStringLiteral("relative.txt")));
    EXPECT_EQ(ShellOpen(QString()), 0);
    EXPECT_EQ(ShellOpen(QStringLiteral("javascript:alert(1)")), kShellFileNotFound);

    // The parameter reaches the program as one argument, shell characters and all.
    const QString script = dir.file(QStringLiteral("record.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Records the number of arguments and the first one in the working folder. The result is
    // looked for beside the script, so the test also relies on the program being started in its
    // own folder.
    file.write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(pwd)/args.txt\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString param = QStringLiteral("a b; touch pwned \"q\"");
    EXPECT_GT(ShellRun(script, param), 32);
    const QString out = dir.file(QStringLiteral("args.txt"));
    // Waits for content and not just for the file: the shell creates args.txt empty for the
    // redirection before printf writes to it.
    wctest::waitFor([&] { return QFileInfo(out).size() > 0; });
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), QStringLiteral("1|") + param);
    // Had a shell parsed the parameter, the part after the semicolon would have created this file.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("pwned"))));
    EXPECT_EQ(ShellRun(dir.file(QStringLiteral("missing")), QString()), kShellFileNotFound);
    // A bare name is found on the search path.
    EXPECT_GT(ShellRun(QStringLiteral("true"), QString()), 32);
}

TEST(CommonUtils, SelectFolderReturnsTheFolderWithATrailingSlash) {
    wctest::TempDir dir;
    wctest::whenModalShown([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // Queued, so that the dialog closes from its own event loop after this callback has
        // returned. It is invoked by name because QFileDialog::accept is protected, while reject
        // below is public.
        if (dialog) QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return dialog != nullptr;
    });
    EXPECT_EQ(SelectFolder(nullptr, QStringLiteral("Folder"), dir.path()).toStdString(),
              (dir.path() + QLatin1Char('/')).toStdString());
    wctest::whenModalShown([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog) dialog->reject();
        return dialog != nullptr;
    });
    EXPECT_EQ(SelectFolder(nullptr, QStringLiteral("Folder"), dir.path()), QString());
}

} // namespace
