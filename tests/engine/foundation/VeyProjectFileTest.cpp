/*
 * Exercises a project container that holds embedded files and streams first, then a UTF-16 XML
 * document, then an eight-byte trailer giving the document's position. Most tests write through
 * one TProjectFile, flush and close it, and read the result through a second one; others build the
 * bytes by hand, so that writer and reader are each checked against the layout and not just
 * against one another. FlushXML has to come before closing, or the save does not count. The
 * program folder and the decimal separator are process-wide settings, which the fixture sets
 * before a test and puts back after it.
 */
#include "VeyProjectFile.h"
#include "KilledSave.h"

#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VeyTempManager.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A file that cannot be opened reads as empty bytes, so a comparison with non-empty content also
// proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must exist already. A failed assertion leaves this helper only; the calling test goes
// on, with the failure recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds container bytes by hand from the layout: payload, document record, trailer.
QByteArray handContainer(const QByteArray& payload, const QString& doc, qint32 declaredUnits = -1) {
    // The position in the trailer counts from the start of these bytes, so it equals the payload's
    // length, and an empty payload gives 0.
    QByteArray out = payload;
    const qint64 docPos = out.size();
    char b4[4];
    // The length counts UTF-16 units, not bytes: a document of 14 units takes 4 + 28 + 8 = 40
    // bytes with its length and trailer. A declaredUnits of 0 or more replaces the true count, to
    // build a container whose length field lies.
    qToLittleEndian<qint32>(declaredUnits >= 0 ? declaredUnits : qint32(doc.size()), b4);
    out.append(b4, 4);
    out.append(reinterpret_cast<const char*>(doc.utf16()), doc.size() * 2);
    char b8[8];
    qToLittleEndian<qint64>(docPos, b8);
    out.append(b8, 8);
    return out;
}

// An embedded file record: Int32 name length, the UTF-16LE name, Int64 size, the bytes.
QByteArray fileRecord(const QString& name, const QByteArray& bytes) {
    // For the name "a.txt" and the bytes "hello" the record is 4 + 10 + 8 + 5 = 27 bytes long and
    // its content starts at offset 22.
    QByteArray out;
    char b4[4], b8[8];
    qToLittleEndian<qint32>(qint32(name.size()), b4);
    out.append(b4, 4);
    out.append(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    qToLittleEndian<qint64>(bytes.size(), b8);
    out.append(b8, 8);
    out.append(bytes);
    return out;
}

// The run's private temporary folder, where extracted copies go. (Counting
// the shared temporary folder would count other programs' files too.)
QString extractionFolder() {
    // The manager is created on first use, so a test may ask for the folder before anything has
    // been extracted.
    if (!TempManager) InitTempManager();
    return TempManager->TempPath();
}

// Counts hidden files and subfolders too, so that comparing the number before and after a failed
// read reveals a leftover wherever it lies below the folder.
int filesUnder(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Gives each test its own program and work folders. The program folder and the decimal separator
// outlive a test object, so both are set in SetUp and restored in TearDown; otherwise a test that
// leaves a comma as separator would change the texts the next one sees.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldProgram = ProgramFolder();
        // writeAll creates no folders, so Res has to be there before a test puts a picture into
        // it.
        QDir().mkpath(program.file(QStringLiteral("Res")));
        SetProgramFolder(program.path());
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override {
        SetProgramFolder(mOldProgram);
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    }
    // A one-value project saved to Path (flushed or, as an interrupted save,
    // closed without), and the value read back (-99: nothing to open).
    static void saveValue(const QString& path, int value, bool flush = true) {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false);
        pf.WriteInteger(pf.AddElementXML(QStringLiteral("R")), QStringLiteral("V"), value);
        // Skipping this step stands for an interrupted save: the container was opened and filled,
        // but closing alone must not make it the finished file.
        if (flush) pf.FlushXML();
        pf.CloseFile();
    }
    static qint64 loadValue(const QString& path) {
        TProjectFile pf;
        pf.SetFileName(path);
        // With the last argument true the file is closed as soon as the document is loaded, and
        // values can still be read from memory.
        pf.OpenFile(true, 0, true);
        // Two failures stay apart: -99 means that no document was loaded, -1 that the document has
        // no readable V.
        return pf.GetRoot() ? pf.ReadInteger(nullptr, QStringLiteral("V"), -1) : -99;
    }
    wctest::TempDir program;
    wctest::TempDir work;
    QString mOldProgram;
};

TEST_F(ProjectFileTest, ContainerRoundTripWithEmbeddedFilesAndStream) {
    // The length is given explicitly. With 70000 further bytes the content is longer than a 16-bit
    // size could express.
    const QByteArray pictureBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(70000, 'p');
    // Content made of zero bytes shows that files are copied by length and not up to a terminator.
    const QByteArray clipBytes(3, '\0');
    writeAll(work.file(QStringLiteral("photo.png")), pictureBytes);
    writeAll(work.file(QStringLiteral("clip.tar.mp4")), clipBytes);
    QByteArray streamBytes;
    // The step 7 has no common factor with 256, so the low byte passes through all 256 values
    // before it repeats, zero and line-end bytes included.
    for (int i = 0; i < 5000; ++i)
        streamBytes.append(char(i * 7));
    const QString container = work.file(QStringLiteral("Template.tmpfs"));

    {
        TProjectFile pf;
        pf.SetFileName(container);
        pf.OpenFile(false);
        // The first element added without a parent becomes the root; the layer below is attached
        // by naming the root as its parent.
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("PictavioProTemplate"));
        pf.WriteString(root, QStringLiteral("Title"), QStringLiteral("Привет <b> & co"));
        pf.WriteFile(root, QStringLiteral("Picture"), work.file(QStringLiteral("photo.png")));
        TElementDocXML* layer = pf.AddElementXML(QStringLiteral("Layer"), root);
        pf.WriteFile(layer, QStringLiteral("Clip"), work.file(QStringLiteral("clip.tar.mp4")));
        QBuffer stream(&streamBytes);
        stream.open(QIODevice::ReadOnly);
        pf.WriteStream(layer, QStringLiteral("Data"), &stream);
        // The number needs more than 32 bits, so a reader or writer that narrows it would be
        // noticed.
        pf.WriteInteger(layer, QStringLiteral("Count"), -1234567890123LL);
        pf.WriteDouble(layer, QStringLiteral("Speed"), 0.1);
        pf.WriteBoolean(layer, QStringLiteral("On"), true);
        // The document goes behind the embedded bytes written so far, since its elements refer to
        // their positions. It has to be flushed before the file is closed.
        pf.FlushXML();
        pf.CloseFile();
    }
    // Sources may vanish after saving: the container holds its own copies.
    QFile::remove(work.file(QStringLiteral("photo.png")));

    TProjectFile pf;
    pf.SetFileName(container);
    pf.OpenFile(true);
    ASSERT_EQ(pf.FileState(), pfsOpen);
    TElementDocXML* root = pf.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), QStringLiteral("PictavioProTemplate"));
    EXPECT_EQ(pf.ReadString(root, QStringLiteral("Title"), QString()), QStringLiteral("Привет <b> & co"));
    TElementDocXML* layer = pf.GetElementXML(QStringLiteral("Layer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(pf.ReadInteger(layer, QStringLiteral("Count"), 0), -1234567890123LL);
    EXPECT_DOUBLE_EQ(pf.ReadDouble(layer, QStringLiteral("Speed"), 0), 0.1);
    EXPECT_TRUE(pf.ReadBoolean(layer, QStringLiteral("On"), false));

    // Reading an embedded file extracts it and returns the path of the copy. The copy keeps the
    // stored extension, here .png, so that code choosing by extension still works.
    const QString picture = pf.ReadFile(root, QStringLiteral("Picture"), QString());
    EXPECT_TRUE(picture.endsWith(QStringLiteral(".png"))) << picture.toStdString();
    EXPECT_EQ(readAll(picture), pictureBytes);
    // The key is found although its letter case differs. Just the part after the last dot counts
    // as extension: clip.tar.mp4 gives .mp4.
    const QString clip = pf.ReadFile(layer, QStringLiteral("clip"), QString());
    EXPECT_TRUE(clip.endsWith(QStringLiteral(".mp4"))) << clip.toStdString();
    EXPECT_NE(clip, picture);
    EXPECT_EQ(readAll(clip), clipBytes);

    // The destination already holds six bytes and stands behind them. ReadStream must write from
    // there, and its result is 6 + 5000 = 5006, so it includes what was there before and is not a
    // count of copied bytes.
    QByteArray back("prefix");
    QBuffer dst(&back);
    dst.open(QIODevice::ReadWrite);
    dst.seek(back.size());
    EXPECT_EQ(pf.ReadStream(layer, QStringLiteral("Data"), &dst), 6 + streamBytes.size());
    EXPECT_EQ(back, QByteArray("prefix") + streamBytes);
    // Exact letter case for streams.
    EXPECT_EQ(pf.ReadStream(layer, QStringLiteral("data"), &dst), 0);
}

TEST_F(ProjectFileTest, ReadsAContainerLaidOutByHand) {
    const QString path = work.file(QStringLiteral("hand.qvxp"));
    // The record fills offsets 0 to 26, with "hello" at 22 to 26. The element F points at the
    // record's start, while S asks for 3 raw bytes from 23, which are "ell".
    const QByteArray payload = fileRecord(QStringLiteral("a.txt"), "hello");
    writeAll(path, handContainer(payload, QStringLiteral("<?xml?><R><F>C:\\x\\a.txt<BeginPos>0</BeginPos></F>"
                                                         "<S>3<BeginPos>23</BeginPos></S></R>")));
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true);
    ASSERT_NE(pf.GetRoot(), nullptr);
    EXPECT_EQ(readAll(pf.ReadFile(nullptr, QStringLiteral("F"), QString())), QByteArray("hello"));
    QBuffer dst;
    dst.open(QIODevice::ReadWrite);
    EXPECT_EQ(pf.ReadStream(nullptr, QStringLiteral("S"), &dst), 3);
    EXPECT_EQ(dst.data(), QByteArray("ell"));
}

TEST_F(ProjectFileTest, WriterBytesFollowTheLayout) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write("XY"); // the container starts wherever the stream stands
    TProjectFile pf;
    pf.AttachStream(&buffer, false);
    pf.AddElementXML(QStringLiteral("A"));
    pf.FlushXML();
    pf.CloseFile();
    const QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><A></A>");
    // handContainer counts from its own start and would store 0, so its trailer is cut off and
    // replaced by one holding 2: the stored position is that in the whole stream, including the
    // "XY" in front. The text also fixes that an empty element is written with separate opening
    // and closing tags.
    EXPECT_EQ(buffer.data(), QByteArray("XY") + handContainer(QByteArray(), doc).mid(0, 4 + doc.size() * 2) +
                                 QByteArray("\x02\0\0\0\0\0\0\0", 8));
}

TEST_F(ProjectFileTest, FilesUnderTheProgramFolderAreStoredByRelativePath) {
    writeAll(program.file(QStringLiteral("Res/a.png")), "png");
    const QString path = work.file(QStringLiteral("p.qvxp"));
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
        pf.WriteFile(root, QStringLiteral("Pic"), program.file(QStringLiteral("Res/a.png")));
        TElementDocXML* pic = pf.GetElementXML(QStringLiteral("Pic"));
        // A file below the program folder is not embedded. Its element holds the path from that
        // folder on, with backslashes and a leading one, and a BeginPos of -1 says that there is
        // no payload to extract.
        EXPECT_EQ(pic->Text(), QStringLiteral("\\Res\\a.png"));
        EXPECT_EQ(pf.ReadInteger(pic, QStringLiteral("BeginPos"), 0), -1);
        // Stored by hand: other stored forms.
        pf.WriteString(root, QStringLiteral("Climb"), QStringLiteral("\\Res\\..\\..\\secret.txt"));
        pf.WriteString(root, QStringLiteral("Drive"), QStringLiteral("C:\\Users\\u\\b.jpg"));
        pf.WriteString(root, QStringLiteral("Abs"), QStringLiteral("/home/u/c.jpg"));
        pf.WriteString(root, QStringLiteral("Rel"), QStringLiteral("Res\\a.png"));
        // Documents made where letter case does not matter.
        pf.WriteString(root, QStringLiteral("Upper"), QStringLiteral("\\RES\\A.PNG"));
        pf.FlushXML();
    }
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true);
    const QString read = pf.ReadFile(nullptr, QStringLiteral("pic"), QStringLiteral("def"));
    // Both sides are made canonical, because the returned path may be spelled differently, for
    // instance through a symbolic link in the temporary folder's path.
    EXPECT_EQ(QFileInfo(read).canonicalFilePath(),
              QFileInfo(program.file(QStringLiteral("Res/a.png"))).canonicalFilePath());
    EXPECT_EQ(readAll(read), QByteArray("png"));
    // The first ".." leaves Res and the second leaves the program folder, so the path ends outside
    // it and the default is returned.
    EXPECT_EQ(pf.ReadFile(nullptr, QStringLiteral("Climb"), QStringLiteral("def")), QStringLiteral("def"));
    // A path with a drive letter or a leading slash is absolute and comes back as stored, without
    // being joined to the program folder or converted.
    EXPECT_EQ(pf.ReadFile(nullptr, QStringLiteral("Drive"), QStringLiteral("def")),
              QStringLiteral("C:\\Users\\u\\b.jpg"));
    EXPECT_EQ(pf.ReadFile(nullptr, QStringLiteral("Abs"), QStringLiteral("def")),
              QStringLiteral("/home/u/c.jpg"));
    // Without the leading backslash the path is still resolved from the program folder and not
    // from the current directory.
    EXPECT_EQ(QFileInfo(pf.ReadFile(nullptr, QStringLiteral("Rel"), QString())).canonicalFilePath(),
              QFileInfo(program.file(QStringLiteral("Res/a.png"))).canonicalFilePath());
    // The stored path matches Res/a.png in everything but letter case, so the lookup has to go by
    // the names really present in the folder where the file system distinguishes case.
    EXPECT_EQ(QFileInfo(pf.ReadFile(nullptr, QStringLiteral("Upper"), QString())).canonicalFilePath(),
              QFileInfo(program.file(QStringLiteral("Res/a.png"))).canonicalFilePath());
    EXPECT_EQ(pf.ReadFile(nullptr, QStringLiteral("None"), QStringLiteral("def")), QStringLiteral("def"));
}

// Writing a file that does not exist must not stop the save. The element stays, and reading it
// gives the bare name missing.jpg, without the folder and not the default, so the user can still
// be told which file is absent.
TEST_F(ProjectFileTest, MissingSourceIsStoredEmptyAndReadsAsItsName) {
    const QString path = work.file(QStringLiteral("m.qvxp"));
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
        pf.WriteFile(root, QStringLiteral("Pic"), work.file(QStringLiteral("gone/missing.jpg")));
        pf.FlushXML();
    }
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true);
    EXPECT_EQ(pf.ReadFile(nullptr, QStringLiteral("Pic"), QString()), QStringLiteral("missing.jpg"));
}

// A project attached to a stream, as opposed to one opened by file name, keeps values but no
// files: WriteFile adds no element at all, so a reader finds no dangling reference.
TEST_F(ProjectFileTest, StreamsWithoutFileStoreNoFiles) {
    writeAll(work.file(QStringLiteral("x.png")), "x");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TProjectFile pf;
    pf.AttachStream(&buffer, false);
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("Undo"));
    pf.WriteFile(root, QStringLiteral("Pic"), work.file(QStringLiteral("x.png")));
    EXPECT_FALSE(pf.TagExists(root, QStringLiteral("Pic")));
    pf.WriteInteger(root, QStringLiteral("N"), 7);
    pf.FlushXML();
    pf.CloseFile();

    TProjectFile back;
    // The last argument loads the document and lets go of the stream at once; hence the closed
    // state, while the value is still readable.
    back.AttachStream(&buffer, true, 0, true);
    EXPECT_EQ(back.FileState(), pfsClosed);
    EXPECT_EQ(back.ReadInteger(nullptr, QStringLiteral("n"), 0), 7);
}

// One stored text with the default passed in and the result wanted. Where the text decides, the
// default is the opposite of the result; where the text is unreadable, the two are equal. A reader
// that returns the wrong one of them is caught either way.
struct BoolCase {
    const char16_t* text;
    bool defaultValue;
    bool expected;
};

TEST_F(ProjectFileTest, TypedValueTexts) {
    // No file or stream is attached: values can be written to and read from the document in memory
    // alone.
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
    pf.WriteBoolean(root, QStringLiteral("T"), true);
    pf.WriteBoolean(root, QStringLiteral("F"), false);
    pf.WriteDateTime(root, QStringLiteral("When"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 5)));
    pf.WriteInteger(root, QStringLiteral("I"), -42);
    // True is stored as -1 and false as 0. Dates are written day first and without leading zeros,
    // whatever the system's locale.
    EXPECT_EQ(pf.GetElementXML(QStringLiteral("T"))->Text(), QStringLiteral("-1"));
    EXPECT_EQ(pf.GetElementXML(QStringLiteral("F"))->Text(), QStringLiteral("0"));
    EXPECT_EQ(pf.GetElementXML(QStringLiteral("When"))->Text(), QStringLiteral("5.3.2024 9:7:5"));
    EXPECT_EQ(pf.GetElementXML(QStringLiteral("I"))->Text(), QStringLiteral("-42"));
    // A null date and time is the zero point of stored dates.
    pf.WriteDateTime(root, QStringLiteral("Null"), QDateTime());
    EXPECT_EQ(pf.GetElementXML(QStringLiteral("Null"))->Text(), QStringLiteral("30.12.1899 0:0:0"));
    root->Delete(int(root->Elements().size()) - 1);

    const BoolCase bools[] = {{u"true", false, true}, {u"TRUE", false, true}, {u"1", false, true},
                              {u"-1", false, true},   {u"0", true, false},    {u"False", true, false},
                              {u"yes", true, true},   {u"yes", false, false}, {u"", true, true}};
    for (const BoolCase& c : bools) {
        TElementDocXML* e = root->AddElement(QStringLiteral("B"));
        e->SetText(QString::fromUtf16(c.text));
        EXPECT_EQ(pf.ReadBoolean(root, QStringLiteral("B"), c.defaultValue), c.expected)
            << QString::fromUtf16(c.text).toStdString();
        // A lookup takes the first element with the key. If this one stayed, each later case would
        // read the first case's text again.
        root->Delete(int(root->Elements().size()) - 1);
    }

    // Either separator is accepted whichever one is set. Text that is not one whole number, such
    // as "1.2.3", gives the default 99 and not the part that could be read.
    struct DoubleCase {
        const char16_t* text;
        double expected;
    } doubles[] = {{u"1.5", 1.5}, {u"1,5", 1.5}, {u"-2.25E-3", -0.00225},
                   {u"abc", 99},  {u"", 99},     {u"1.2.3", 99}};
    for (const DoubleCase& c : doubles) {
        root->AddElement(QStringLiteral("D"))->SetText(QString::fromUtf16(c.text));
        EXPECT_DOUBLE_EQ(pf.ReadDouble(root, QStringLiteral("D"), 99), c.expected)
            << QString::fromUtf16(c.text).toStdString();
        root->Delete(int(root->Elements().size()) - 1);
    }

    // A day that the month does not have, or text without a dot, yields the default. A month that
    // is no number does not reject the date: "7.x.2023" becomes 7 January 2023.
    struct DateCase {
        const char16_t* text;
        QDate expected; // invalid: the default itself
    } dates[] = {{u"5.3.2024 9:7:5", QDate(2024, 3, 5)},
                 {u"29.2.2024", QDate(2024, 2, 29)},
                 {u"31.2.2024", QDate()},
                 {u"12", QDate()},
                 {u"7.x.2023", QDate(2023, 1, 7)},
                 {u"15.", QDate(2000, 1, 15)}};
    // The default is at 13:00 while parsed dates come back at midnight, so the comparison can tell
    // the default itself from a date that was read. The first case shows that a stored time of
    // 9:7:5 is dropped.
    const QDateTime def(QDate(2000, 1, 1), QTime(13, 0, 0));
    for (const DateCase& c : dates) {
        root->AddElement(QStringLiteral("W"))->SetText(QString::fromUtf16(c.text));
        const QDateTime expected = c.expected.isValid() ? QDateTime(c.expected, QTime(0, 0)) : def;
        EXPECT_EQ(pf.ReadDateTime(root, QStringLiteral("W"), def), expected)
            << QString::fromUtf16(c.text).toStdString();
        root->Delete(int(root->Elements().size()) - 1);
    }
}

// At most 15 significant digits are written, and the plain form is kept as long as it fits:
// 999999999999999 has 15 digits and stays plain, 1E15 would need 16. Small values change too, with
// 0.00001 still plain and 1.5E-6 not.
TEST_F(ProjectFileTest, DoublesCrossRegionalSeparators) {
    struct Case {
        double value;
        const char16_t* dotText;
    } cases[] = {{0.1, u"0.1"},
                 {-2.5, u"-2.5"},
                 {1e20, u"1E20"},
                 {1.5e-6, u"1.5E-6"},
                 {123456.789, u"123456.789"},
                 {0.00001, u"0.00001"},
                 {100, u"100"},
                 {1.0 / 3, u"0.333333333333333"},
                 {999999999999999.0, u"999999999999999"},
                 {1e15, u"1E15"}};
    for (const Case& c : cases) {
        for (QChar writer : {QLatin1Char('.'), QLatin1Char(',')}) {
            TProjectFile pf;
            TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
            // The separator is one setting for all projects, so changing it between writing and
            // reading stands for a file that moves to a computer with other regional settings.
            TProjectFile::SetDecimalSeparator(writer);
            pf.WriteDouble(root, QStringLiteral("V"), c.value);
            QString expectedText = QString::fromUtf16(c.dotText);
            expectedText.replace(QLatin1Char('.'), writer);
            EXPECT_EQ(pf.GetElementXML(QStringLiteral("V"))->Text(), expectedText);
            for (QChar reader : {QLatin1Char('.'), QLatin1Char(',')}) {
                TProjectFile::SetDecimalSeparator(reader);
                // Cutting to 15 digits loses a little: 1/3 comes back as 0.333333333333333, about
                // 3.3e-16 too small, while the tolerance for it is 3.3e-15. An exact comparison
                // would fail.
                EXPECT_NEAR(pf.ReadDouble(root, QStringLiteral("V"), -7), c.value, std::fabs(c.value) * 1e-14)
                    << expectedText.toStdString();
            }
        }
    }
    TProjectFile pf;
    pf.AddElementXML(QStringLiteral("R"));
    // A missing key gives the default rounded to 15 significant digits.
    EXPECT_EQ(pf.ReadDouble(nullptr, QStringLiteral("none"), 0.1234567890123456789), 0.123456789012346);
}

// Stored numbers are read the quick way when their text is short and plain,
// the general way otherwise: both must give what Qt's reading of the
// trimmed text (either separator a point, a plain decimal only) gives,
// to the bit, whatever the text and the reader's separator.
TEST_F(ProjectFileTest, NumbersReadAsQtReadsThemWhateverTheText) {
    // The list gathers the edges: blanks around the number, signs, lone points, unfinished
    // exponents, 18 and 19 digits, values too large or too small for a double, other alphabets'
    // digits and very long texts. 9223372036854775808 is one more than the largest qint64, so it
    // is a number for ReadDouble but not for ReadInteger.
    const char16_t* texts[] = {u"0",
                               u"-0",
                               u"1.5",
                               u"1,5",
                               u" 2.25 ",
                               u"\t-3\r\n",
                               u"+2",
                               u"+-2",
                               u"1.",
                               u".5",
                               u".",
                               u"1e",
                               u"1e+3",
                               u"-1.25E-3",
                               u"0.1",
                               u"0.333333333333333",
                               u"123456789012345678",
                               u"1234567890123456789",
                               u"9223372036854775808",
                               u"1e308",
                               u"1e999",
                               u"-1e999",
                               u"1e-400",
                               u"4.9e-324",
                               u"2.2250738585072011e-308",
                               u"0x10",
                               u"nan",
                               u"inf",
                               u"1.2.3",
                               u"1,2.3",
                               u"",
                               u" ",
                               u"\u00a01.5",
                               u"\u0661",
                               u"1 5",
                               u"00000000000000000000000000000000000000000000000000001.5",
                               u"0.1000000000000000055511151231257827021181583404541015625"};
    // Works out the wanted result independently of TProjectFile. On failure it leaves the value
    // untouched, so the caller's -7 stays and equals the default given to ReadDouble.
    const auto oracle = [](QString text, double* value) {
        text = text.trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression plain(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        // Qt's conversion accepts words such as "nan" and "inf", which must not count as stored
        // numbers, so the pattern sorts them out first.
        if (!plain.match(text).hasMatch()) return false;
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok) *value = v;
        return ok;
    };
    for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        TProjectFile::SetDecimalSeparator(separator);
        for (const char16_t* raw : texts) {
            const QString text = QString::fromUtf16(raw);
            TProjectFile pf;
            TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
            root->AddElement(QStringLiteral("V"))->SetText(text);
            double expected = -7;
            const bool number = oracle(text, &expected);
            const double read = pf.ReadDouble(root, QStringLiteral("V"), -7);
            // The bits are compared because == treats 0 and -0 as equal; the text "-0" has to keep
            // its sign.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
                << text.toStdString() << " read " << read << " expected " << expected;
            // A Boolean is a number other than zero when it is a number (its
            // own separator only: the other one makes it no number).
            const bool ownSeparatorOnly = !text.contains(separator == QLatin1Char('.') ? u',' : u'.');
            if (number && ownSeparatorOnly) {
                EXPECT_EQ(pf.ReadBoolean(root, QStringLiteral("V"), false), expected != 0)
                    << text.toStdString();
            }
            bool integer = false;
            // For integers Qt's own conversion sets the standard. "1.5" or a value beyond 64 bits
            // fails it, and then the default -7 is wanted.
            const qint64 wanted = text.toLongLong(&integer, 10);
            EXPECT_EQ(pf.ReadInteger(root, QStringLiteral("V"), -7), integer ? wanted : -7)
                << text.toStdString();
        }
    }
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
}

// Covers which element a key finds. The typed readers and TagExists ignore the case of ASCII
// letters, GetElementXML does not, and a null parent means the root. Without a root, a reader
// returns its default.
TEST_F(ProjectFileTest, KeyLookups) {
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
    pf.WriteString(root, QStringLiteral("Speed"), QStringLiteral("first"));
    pf.WriteString(root, QStringLiteral("Speed"), QStringLiteral("second"));
    pf.WriteString(root, QStringLiteral("Empty"), QString());
    // Writing an existing key adds another element and does not replace the first: two Speed and
    // one Empty make three. Readers then take the first one.
    EXPECT_EQ(root->Elements().size(), 3u);
    EXPECT_EQ(pf.ReadString(nullptr, QStringLiteral("speed"), QStringLiteral("d")), QStringLiteral("first"));
    EXPECT_EQ(pf.GetElementXML(QStringLiteral("speed")), nullptr);
    EXPECT_NE(pf.GetElementXML(QStringLiteral("Speed")), nullptr);
    EXPECT_EQ(pf.GetElementXML(QString()), nullptr);
    EXPECT_TRUE(pf.TagExists(nullptr, QStringLiteral("SPEED")));
    EXPECT_FALSE(pf.TagExists(nullptr, QStringLiteral("Speedy")));
    // A present but empty element is a valid string, so the default is not used; as an integer the
    // same empty text is unreadable, so there it is.
    EXPECT_EQ(pf.ReadString(nullptr, QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(pf.ReadInteger(nullptr, QStringLiteral("Empty"), 5), 5);
    // Letter case is folded for ASCII letters only.
    pf.WriteString(root, QStringLiteral("Ä"), QStringLiteral("x"));
    EXPECT_FALSE(pf.TagExists(nullptr, QStringLiteral("ä")));
    TProjectFile empty;
    EXPECT_EQ(empty.ReadString(nullptr, QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(empty.TagExists(nullptr, QStringLiteral("a")));
}

TEST_F(ProjectFileTest, ForeignBytesAfterTheContainer) {
    const QString path = work.file(QStringLiteral("f.qvxp"));
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false);
        pf.WriteInteger(pf.AddElementXML(QStringLiteral("R")), QStringLiteral("V"), 3);
        pf.FlushXML();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("FOREIGN");
    f.close();
    TProjectFile pf;
    pf.SetFileName(path);
    // The trailer is looked for at the end of the file. The 7 tells the reader to leave out the
    // length of "FOREIGN" there.
    pf.OpenFile(true, 7, true);
    EXPECT_EQ(pf.FileState(), pfsClosed);
    EXPECT_EQ(pf.ReadInteger(nullptr, QStringLiteral("V"), 0), 3);
    TProjectFile wrong;
    wrong.SetFileName(path);
    // Without the 7, the last eight bytes are one byte of the trailer and the seven letters. That
    // makes a position far beyond the file, so no document is loaded.
    wrong.OpenFile(true);
    EXPECT_EQ(wrong.GetRoot(), nullptr);

    // The same name keeps the container open, another one closes it; the
    // document outlives the stream.
    TProjectFile open;
    open.SetFileName(path);
    open.OpenFile(true, 7);
    EXPECT_EQ(open.FileState(), pfsOpen);
    open.SetFileName(path);
    EXPECT_EQ(open.FileState(), pfsOpen);
    open.SetFileName(path + QStringLiteral(".other"));
    EXPECT_EQ(open.FileState(), pfsClosed);
    EXPECT_EQ(open.ReadInteger(nullptr, QStringLiteral("V"), 0), 3);
}

TEST_F(ProjectFileTest, SavingReplacesTheOldFileOnlyWhenComplete) {
    QString path = work.file(QStringLiteral("s.qvxp"));
    // Both lambdas hold path by reference, so giving it a new value further down redirects the
    // later saves and loads.
    auto save = [&](int value, bool flush) { saveValue(path, value, flush); };
    auto load = [&] { return loadValue(path); };
    save(1, false);
    EXPECT_EQ(load(), -99); // closed without FlushXML: nothing to open
    save(2, true);
    EXPECT_EQ(load(), 2);
    save(3, false); // an interrupted save keeps the previous file
    EXPECT_EQ(load(), 2);
    save(4, true);
    EXPECT_EQ(load(), 4);
    // The unflushed saves of 1 and 3 must not leave a working file beside the project.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.qvxp")});

    // Replacing keeps what writing in place kept: the file's permissions, and
    // a symbolic link stays a link to the file that gets the new content.
    const QFileDevice::Permissions privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The mode bits only (Qt also reports the current user's view of them).
    const QFileDevice::Permissions modeBits =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path, privateMode));
    save(5, true);
    EXPECT_EQ(QFile::permissions(path) & modeBits, privateMode);
    const QString link = work.file(QStringLiteral("link.qvxp"));
    ASSERT_TRUE(QFile::link(path, link));
    // Saving goes through the link and loading then uses the real name. Reading 6 there proves
    // that the link's target got the new content and that the link was not turned into a file of
    // its own.
    path = link;
    save(6, true);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    path = work.file(QStringLiteral("s.qvxp"));
    EXPECT_EQ(load(), 6);
    EXPECT_EQ(QFile::permissions(path) & modeBits, privateMode);

    TProjectFile pf;
    pf.SetFileName(work.file(QStringLiteral("no/such/folder/x.qvxp")));
    // An unusable target, be it a missing folder or a path that is itself a folder, is reported on
    // opening for writing, before the caller has produced any content.
    EXPECT_THROW(pf.OpenFile(false), EFCreateError);
    pf.SetFileName(work.path());
    EXPECT_THROW(pf.OpenFile(false), EFCreateError);
}

// Killed just before its rename (the only step between writing and the
// finished file), a save leaves the old project whole; its temporary file
// goes with the next save, a running process's stays.
TEST_F(ProjectFileTest, AKilledSaveKeepsTheOldFileAndTheNextSaveSweeps) {
    const QString path = work.file(QStringLiteral("s.qvxp"));
    auto save = [&](int value) { saveValue(path, value); };
    auto load = [&] { return loadValue(path); };
    save(1);
    // The name carries the id of this live test process, so it looks like the temporary file of a
    // save still under way, which the sweep has to leave alone.
    const QString running = QStringLiteral("s.qvxp.~%1-9").arg(::getpid());
    writeAll(work.file(running), "a save in progress");
    ASSERT_TRUE(wctest::killedAtStep(0, [&] { save(2); }));
    // Steps count from 0 and a save has just one, so waiting for step 1 lets it finish. This
    // completed save stores the 2 read below and also removes the leftover of the killed one
    // before it.
    ASSERT_FALSE(wctest::killedAtStep(1, [&] { save(2); })) << "one step only";
    EXPECT_EQ(load(), 2); // the unkilled child's save
    ASSERT_TRUE(wctest::killedAtStep(0, [&] { save(3); }));
    EXPECT_EQ(load(), 2);
    // The three files are the project, the file of the running process and one leftover, from the
    // killed save of 3. Hidden files are listed too, so that no temporary name escapes the count.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // its leftover
    save(4);
    EXPECT_EQ(load(), 4);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("s.qvxp"), running}));
}

TEST_F(ProjectFileTest, DamagedContainersGiveTheErrorAndWriteNothing) {
    const QString path = work.file(QStringLiteral("good.qvxp"));
    writeAll(work.file(QStringLiteral("a.bin")), QByteArray(300, 'a'));
    {
        TProjectFile pf;
        pf.SetFileName(path);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
        pf.WriteFile(root, QStringLiteral("A"), work.file(QStringLiteral("a.bin")));
        pf.WriteString(root, QStringLiteral("S"), QStringLiteral("text"));
        pf.FlushXML();
    }
    const QByteArray good = readAll(path);
    writeAll(work.file(QStringLiteral("bad.qvxp")), QByteArray());
    const QString tmp = extractionFolder();
    // Taken before the damaged inputs are tried, and compared at the end to show that no rejected
    // container had anything extracted.
    const int filesBefore = filesUnder(tmp);

    // Tries each input in both ways. AttachStream has to raise an error to its caller, whereas
    // OpenFile raises none and signals failure by a closed state and a null root. Either way
    // nothing stays open, and the file on disk keeps its bytes.
    auto expectRejected = [&](const QByteArray& bytes, const char* what) {
        SCOPED_TRACE(what);
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TProjectFile pf;
        // The object already holds a document, so that the failing load is tried on a project in
        // use and not just on a fresh one.
        pf.AddElementXML(QStringLiteral("Previous"));
        try {
            pf.AttachStream(&buffer, true);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid file header (")) ||
                        e.ClassName() == QStringLiteral("EReadError"))
                << e.what();
        }
        EXPECT_EQ(pf.FileState(), pfsClosed);

        writeAll(work.file(QStringLiteral("bad.qvxp")), bytes);
        TProjectFile file;
        file.SetFileName(work.file(QStringLiteral("bad.qvxp")));
        file.OpenFile(true);
        EXPECT_EQ(file.FileState(), pfsClosed);
        EXPECT_EQ(file.GetRoot(), nullptr);
        EXPECT_EQ(readAll(work.file(QStringLiteral("bad.qvxp"))), bytes);
    };

    // Truncated at every length.
    for (int n = 0; n < good.size(); ++n)
        expectRejected(good.left(n), "truncated");
    // Oversized lengths and positions.
    const QString doc = QStringLiteral("<?xml?><R></R>");
    // Twice this count is 4294967294 bytes, which no longer fits a signed 32-bit number, so a size
    // check done in 32 bits could be passed by mistake.
    expectRejected(handContainer(QByteArray(), doc, 0x7FFFFFFF), "document length huge");
    // The document has 14 units, and 15 are declared. The extra two bytes exist in the file but
    // belong to the trailer, so checking against the file's end alone would accept them.
    expectRejected(handContainer(QByteArray(), doc, doc.size() + 1), "document length one too many");
    QByteArray farTrailer = handContainer(QByteArray(), doc);
    // Overwrites the last eight bytes, the trailer, and leaves the document intact. With the
    // largest possible position, adding anything to it before the check would overflow.
    qToLittleEndian<qint64>(std::numeric_limits<qint64>::max(), farTrailer.data() + farTrailer.size() - 8);
    expectRejected(farTrailer, "document position beyond the end");
    qToLittleEndian<qint64>(-5, farTrailer.data() + farTrailer.size() - 8);
    expectRejected(farTrailer, "negative document position");
    // Garbage.
    std::mt19937 rng(1234);
    // The generator starts from a fixed seed, so the 50 inputs, of 0 to 199 bytes each, are the
    // same on every run and a failure can be repeated.
    for (int i = 0; i < 50; ++i) {
        QByteArray junk(int(rng() % 200), '\0');
        for (char& c : junk)
            c = char(rng());
        expectRejected(junk, "garbage");
    }
    EXPECT_EQ(filesUnder(tmp), filesBefore);
}

TEST_F(ProjectFileTest, HostilePayloadReferencesGiveReadErrors) {
    const QString path = work.file(QStringLiteral("h.qvxp"));
    const QByteArray payload = fileRecord(QStringLiteral("..\\..\\evil.sh"), "evil");
    // The name has 13 units, so the record takes 4 + 26 + 8 + 4 = 42 bytes.
    const int recordSize = payload.size();
    writeAll(path,
             handContainer(payload, QStringLiteral("<?xml?><R>"
                                                   "<Ok>x<BeginPos>0</BeginPos></Ok>"
                                                   "<FarFile>x<BeginPos>999999</BeginPos></FarFile>"
                                                   "<NegFile>x<BeginPos>-7</BeginPos></NegFile>"
                                                   "<MidFile>x<BeginPos>%1</BeginPos></MidFile>"
                                                   "<FarStream>1000000<BeginPos>0</BeginPos></FarStream>"
                                                   "<NegStream>-3<BeginPos>0</BeginPos></NegStream>"
                                                   "<PosStream>2<BeginPos>9999999999</BeginPos></PosStream>"
                                                   "</R>")
                                        .arg(recordSize - 6)));
    // The folder is counted before the first read, so a partly extracted file from one of the
    // failing reads below would show up.
    const int filesBefore = filesUnder(extractionFolder());
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true);
    // The document itself is well formed and opens; a bad position or length is noticed when its
    // element is read.
    ASSERT_NE(pf.GetRoot(), nullptr);
    // MidFile points at 42 - 6 = 36, inside the record. The four bytes there are the last two of
    // the size and "ev", which read as a name length of 1986330624, far more than the container
    // holds.
    for (const char* tag : {"FarFile", "NegFile", "MidFile"})
        EXPECT_THROW(pf.ReadFile(nullptr, QString::fromLatin1(tag), QString()), EReadError) << tag;
    EXPECT_EQ(filesUnder(extractionFolder()), filesBefore);
    // The cases are a length beyond the container, a negative length and a position that needs
    // more than 32 bits. The range must be checked before copying, since the destination has to
    // stay empty.
    for (const char* tag : {"FarStream", "NegStream", "PosStream"}) {
        QBuffer dst;
        dst.open(QIODevice::ReadWrite);
        EXPECT_THROW(pf.ReadStream(nullptr, QString::fromLatin1(tag), &dst), EReadError) << tag;
        EXPECT_EQ(dst.size(), 0) << tag;
    }
    // A stored name cannot steer the extracted copy out of the temporary folder.
    const QString extracted = pf.ReadFile(nullptr, QStringLiteral("Ok"), QString());
    // From the stored name ..\..\evil.sh the copy takes over the extension and no folder part, and
    // the content is still extracted in full.
    EXPECT_TRUE(extracted.endsWith(QStringLiteral(".sh")));
    EXPECT_FALSE(extracted.contains(QStringLiteral("..")));
    EXPECT_EQ(readAll(extracted), QByteArray("evil"));
}

// 100000 elements are opened inside one another and none is closed. The parser must stop at a
// depth limit with its own error; recursing once per level without one could exhaust the stack. As
// with other damage, AttachStream passes the error on, while OpenFile just leaves the project
// without a document.
TEST_F(ProjectFileTest, DeeplyNestedDocumentIsAClearError) {
    QString doc = QStringLiteral("<?xml?>");
    for (int i = 0; i < 100000; ++i)
        doc += QStringLiteral("<a>");
    QByteArray bytes = handContainer(QByteArray(), doc);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TProjectFile pf;
    EXPECT_THROW(pf.AttachStream(&buffer, true), EXMLNestingError);
    EXPECT_EQ(pf.FileState(), pfsClosed);
    pf.FlushXML(); // closed: writes nothing into the caller's stream
    EXPECT_EQ(buffer.size(), bytes.size());
    const QString path = work.file(QStringLiteral("deep.qvxp"));
    writeAll(path, bytes);
    TProjectFile file;
    file.SetFileName(path);
    file.OpenFile(true);
    EXPECT_EQ(file.GetRoot(), nullptr);
}

} // namespace
