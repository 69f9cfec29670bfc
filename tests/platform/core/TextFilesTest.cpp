/*
 * Checks reading and writing of text files: which encoding is chosen from the leading mark or the
 * given code page, which bytes a save produces, and what is left after a failure. Files are
 * prepared and inspected as raw bytes through the two helpers, so a mistake shared by the reader
 * and the writer can't cancel itself out.
 */
#include "TextFiles.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened gives the same empty result as an empty file.
QByteArray readBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

const QString kRussian = QStringLiteral(u"Привет, мир");

TEST(TextFiles, ReadsEachEncoding) {
    wctest::TempDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QString codePage;
    };
    // The utf8 row passes a code page that doesn't fit its bytes: the mark must win over it. Only
    // the cp1251 row, having no mark, depends on the code page.
    const Case cases[] = {
        {"utf16",
         QByteArray("\xFF\xFE", 2) +
             QByteArray(reinterpret_cast<const char*>(kRussian.utf16()), kRussian.size() * 2),
         {}},
        {"utf8", QByteArray("\xEF\xBB\xBF") + kRussian.toUtf8(), QStringLiteral("windows-1252")},
        // "Привет, мир" in code page 1251, no mark.
        {"cp1251", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"),
         CodePageForLanguage(QStringLiteral("Russian"))},
    };
    for (const Case& c : cases) {
        const QString file = dir.file(QString::fromLatin1(c.name));
        writeBytes(file, c.bytes);
        QString text;
        ASSERT_TRUE(ReadTextFile(file, &text, c.codePage)) << c.name;
        EXPECT_EQ(text, kRussian) << c.name;
    }
    // Western code page without a mark: 0xE9 is "é".
    EXPECT_EQ(DecodeText(QByteArray("caf\xE9")), QStringLiteral(u"café"));
    EXPECT_EQ(CodePageForLanguage(QStringLiteral("English")), QStringLiteral("windows-1252"));
}

TEST(TextFiles, WritesWithMarkAndReadsBack) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("out.txt"));
    ASSERT_TRUE(WriteTextFile(file, kRussian, TTextEncoding::teUtf16LE));
    EXPECT_TRUE(readBytes(file).startsWith("\xFF\xFE"));
    // Two bytes of mark plus 11 characters of two bytes each make 24.
    EXPECT_EQ(readBytes(file).size(), 2 + kRussian.size() * 2);
    QString text;
    ASSERT_TRUE(ReadTextFile(file, &text, QStringLiteral("windows-1252")));
    EXPECT_EQ(text, kRussian);

    ASSERT_TRUE(WriteTextLines(file, {kRussian, QStringLiteral("b")}, TTextEncoding::teUtf8));
    // The last line gets its line break too, yet reading back must give two lines and no empty
    // third.
    EXPECT_EQ(readBytes(file), QByteArray("\xEF\xBB\xBF") + kRussian.toUtf8() + "\r\nb\r\n");
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(file, &lines));
    EXPECT_EQ(lines, (QStringList{kRussian, QStringLiteral("b")}));
}

TEST(TextFiles, MissingFileAndUnwritableTargetFail) {
    wctest::TempDir dir;
    // Starts non-empty, so the check below proves that a failed read clears the output.
    QString text = QStringLiteral("x");
    EXPECT_FALSE(ReadTextFile(dir.file(QStringLiteral("none.txt")), &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(WriteTextFile(dir.file(QStringLiteral("no/such/folder.txt")), text));
}

// A disk that fills during the save: write() stores part of the bytes and
// says so only by its count. The old file stays whole, no temporary is left.
TEST(TextFiles, AShortWriteKeepsTheOldFile) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("out.txt"));
    ASSERT_TRUE(WriteTextFile(file, QStringLiteral("old")));
    const QByteArray old = readBytes(file);
    {
        // Both saves need at least 5000 bytes, well over this limit. The block ends before the
        // checks so that the last save has room again.
        wctest::TFileSizeLimit full(1000);
        EXPECT_FALSE(WriteFileAtomically(file, QByteArray(5000, 'n')));
        EXPECT_FALSE(WriteTextFile(file, QString(5000, QLatin1Char('n'))));
    }
    EXPECT_EQ(readBytes(file), old);
    // Hidden files are listed as well, or a leftover temporary with a leading dot would go
    // unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")});
    ASSERT_TRUE(WriteFileAtomically(file, QByteArray(5000, 'n')));
    EXPECT_EQ(readBytes(file), QByteArray(5000, 'n'));
}

} // namespace
