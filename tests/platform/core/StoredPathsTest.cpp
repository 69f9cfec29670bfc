/*
 * Checks the text conversion between stored paths, written with backslashes and the placeholders
 * %ExePath% and %AppDataPath%, and native paths, together with the case-blind lookup of files on
 * disk. The fixture points both placeholders at fixed folders before each test, so expected
 * results can be written out in full; those folders are never created here. The lookup tests build
 * real folders in a temporary directory instead, because their answers depend on what the disk
 * holds.
 */
#include "StoredPaths.h"

#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class StoredPaths : public ::testing::Test {
protected:
    // The program folder is given without a trailing slash and the data folder with one; the
    // conversions below must give a single separator after either placeholder.
    void SetUp() override {
        savedProgram = ProgramFolder();
        SetProgramFolder(QStringLiteral("/opt/P"));
        SetAppDataPathBase(QStringLiteral("/home/u/.local/share/VEY Software/PictavioPRO/"));
    }
    // Both settings outlive a test object. The program folder returns to its saved value, while
    // the data folder goes back to empty, so nothing set for it earlier survives this fixture.
    void TearDown() override {
        SetProgramFolder(savedProgram);
        SetAppDataPathBase(QString());
    }
    QString savedProgram;
};

TEST_F(StoredPaths, StoredAndNativeFormsConvertBothWays) {
    struct Case {
        const char* stored;
        const char* native;
    };
    const Case cases[] = {
        {"%ExePath%\\Resources\\a.png", "/opt/P/Resources/a.png"},
        {"%AppDataPath%\\Templates\\Transitions\\User\\1",
         "/home/u/.local/share/VEY Software/PictavioPRO/Templates/Transitions/User/1"},
        {"\\home\\u\\pic.jpg", "/home/u/pic.jpg"},
        // A stored folder keeps its trailing separator: callers append file names.
        {"%AppDataPath%\\Templates\\Transitions\\",
         "/home/u/.local/share/VEY Software/PictavioPRO/Templates/Transitions/"},
    };
    // Each row is checked in both directions, so a row may only hold a pair that maps back to
    // exactly the same text.
    for (const Case& c : cases) {
        EXPECT_EQ(StoredToNative(QString::fromUtf8(c.stored)), QString::fromUtf8(c.native)) << c.stored;
        EXPECT_EQ(NativeToStored(QString::fromUtf8(c.native)), QString::fromUtf8(c.stored)) << c.native;
    }
}

TEST_F(StoredPaths, PlaceholderPrefixMatchesWholeFolderNamesOnly) {
    // "/opt/PX" begins with the characters of "/opt/P", but the next one is "X" and not a
    // separator, so no placeholder is used.
    EXPECT_EQ(NativeToStored(QStringLiteral("/opt/PX/a.png")), QStringLiteral("\\opt\\PX\\a.png"));
    EXPECT_EQ(NativeToStored(QStringLiteral("/OPT/p/a.png")), QStringLiteral("%ExePath%\\a.png"));
    EXPECT_TRUE(PathIsUnder(QStringLiteral("C:\\P\\a"), QStringLiteral("C:\\P")));
    // A folder counts as being under itself, and a trailing separator on the base makes no
    // difference.
    EXPECT_TRUE(PathIsUnder(QStringLiteral("C:\\P"), QStringLiteral("C:\\P\\")));
    EXPECT_FALSE(PathIsUnder(QStringLiteral("C:\\PX\\a"), QStringLiteral("C:\\P")));
    // Any text starts with an empty prefix, so an empty base needs its own answer: nothing is
    // under it.
    EXPECT_FALSE(PathIsUnder(QStringLiteral("C:\\PX\\a"), QString()));
}

TEST_F(StoredPaths, RelativePathsThatLeaveTheirBaseAreRefused) {
    // The preset text shows that a refused join leaves the output alone.
    QString out = QStringLiteral("untouched");
    EXPECT_FALSE(JoinStoredRelative(QStringLiteral("/base"), QStringLiteral("..\\etc\\passwd"), &out));
    // The first ".." cancels "a", the second would climb above /base. Counting levels matters
    // here, since a path may hold ".." and still stay inside, as the accepted one below does.
    EXPECT_FALSE(JoinStoredRelative(QStringLiteral("/base"), QStringLiteral("a\\..\\..\\x"), &out));
    EXPECT_FALSE(JoinStoredRelative(QStringLiteral("/base"), QStringLiteral("C:\\Windows"), &out));
    EXPECT_FALSE(JoinStoredRelative(QStringLiteral("/base"), QStringLiteral("\\\\server\\share"), &out));
    EXPECT_EQ(out, QStringLiteral("untouched"));
    EXPECT_TRUE(JoinStoredRelative(QStringLiteral("/base/"), QStringLiteral("a\\..\\b\\.\\c.png"), &out));
    EXPECT_EQ(out, QStringLiteral("/base/b/c.png"));
    // From /opt/P two steps up would reach /etc/passwd. The refusal shows as an empty string,
    // which callers have to check for.
    EXPECT_EQ(StoredToNative(QStringLiteral("%ExePath%\\..\\..\\etc\\passwd")), QString());
    // Before the start-up sets the data folder its placeholder names nothing,
    // not a folder at the root of the file system.
    SetAppDataPathBase(QString());
    EXPECT_EQ(StoredToNative(QStringLiteral("%AppDataPath%\\Templates\\a.png")), QString());
}

TEST_F(StoredPaths, ShippedContentIsFoundWithoutRegardToCase) {
    wctest::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("resources/shaders"))));
    QFile file(dir.file(QStringLiteral("resources/shaders/vertexblur.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("Resources\\Shaders\\VertexBlur.dat")),
              dir.file(QStringLiteral("resources/shaders/vertexblur.dat")));
    EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("Resources\\Shaders\\Missing.dat")), QString());
    EXPECT_EQ(FindCaseInsensitive(dir.path() + QStringLiteral("/resources"), QStringLiteral("..\\..\\x")),
              QString());
}

// A document's reading lists each folder once; the answers stay those of a
// look-up without the scope, and once the outermost scope ends a folder's
// new content is seen again.
TEST_F(StoredPaths, FolderListingsLastOnlyAsLongAsTheirScope) {
    wctest::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("Masks"))));
    // Creates an empty file, which is closed when the lambda returns.
    const auto touch = [&](const QString& name) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(QStringLiteral("Masks/Round.png"));
    {
        const TFolderListingScope outer;
        EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("masks\\round.PNG")),
                  dir.file(QStringLiteral("Masks/Round.png")));
        {
            const TFolderListingScope inner;
            EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("MASKS\\ROUND.png")),
                      dir.file(QStringLiteral("Masks/Round.png")));
        }
        // The inner scope's end forgets nothing the outer one still serves.
        EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("masks\\Square.png")), QString());
        // The failed lookup just above came first on purpose: Masks has been listed by now,
        // without this file. Only the exactly spelled name is expected to find it while the outer
        // scope lasts.
        touch(QStringLiteral("Masks/Square.png"));
        // An exact name is still looked at on the disk.
        EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("Masks\\Square.png")),
                  dir.file(QStringLiteral("Masks/Square.png")));
    }
    // The lower-case "square" matches no name exactly, so this succeeds only if the folder is
    // listed afresh.
    EXPECT_EQ(FindCaseInsensitive(dir.path(), QStringLiteral("masks\\square.png")),
              dir.file(QStringLiteral("Masks/Square.png")));
}

} // namespace
