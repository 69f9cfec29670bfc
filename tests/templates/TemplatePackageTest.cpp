// Template packages: the unpacker over packages the writer makes and over
// hand-made broken ones; every failure leaves the target folder as it was.

#include "VeyTemplatesUtils.h"

#include "ActionsEffects.h"

#include "FileSizeLimit.h"
#include "KilledSave.h"
#include "PackageFiles.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray zlibOf(const QByteArray& content) {
    uLongf size = compressBound(uLong(content.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.constData()),
             uLong(content.size()));
    out.resize(qsizetype(size));
    return out;
}

// A package built entry by entry, lengths overridable to forge one.
struct TPackage {
    QByteArray bytes = QByteArray("PICTAVIOPRO");
    explicit TPackage(int32_t count) { int32(count); }
    void int32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(uint32_t(v) >> (8 * i) & 0xff));
    }
    void int64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes.append(char(uint64_t(v) >> (8 * i) & 0xff));
    }
    TPackage& entry(const QString& name, const QByteArray& data, int32_t nameLength = -1,
                    int64_t dataLength = -1) {
        int32(nameLength >= 0 ? nameLength : int32_t(name.size()));
        for (const QChar c : name) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        int64(dataLength >= 0 ? dataLength : data.size());
        bytes.append(data);
        return *this;
    }
    TPackage& file(const QString& name, const QByteArray& content) { return entry(name, zlibOf(content)); }
};

QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct TCase {
    const char* what;
    QByteArray package;
    bool ok;
    QStringList files; // relative to the target, after unpacking
};

TEST(TemplatePackage, UnpacksWhatTheWriterWritesAndRefusesForgedPackages) {
    const QByteArray picture(5000, 'p');
    QByteArray big(70000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    QByteArray truncated =
        TPackage(3).file("one.jpg", picture).file("two.jpg", "2").file("three.jpg", big).bytes;
    truncated.chop(100);
    // A stream that inflates past the cap (lowered for the test): 4 MiB + 1
    // zero bytes, deflated to a few kilobytes.
    const int64_t cap = 4 << 20;
    QByteArray bomb;
    {
        z_stream z{};
        deflateInit(&z, 9);
        std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 16);
        const int64_t total = cap + 1;
        for (int64_t done = 0; done < total;) {
            const int64_t take = std::min<int64_t>(int64_t(zeros.size()), total - done);
            done += take;
            z.next_in = zeros.data();
            z.avail_in = uInt(take);
            const int flush = done == total ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                deflate(&z, flush);
                bomb.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    // Empty copy entries cost a few bytes each and a file each.
    TPackage manyCopies(kTemplatePackageMaxEntries + 1);
    manyCopies.file("a.jpg", "a");
    for (int i = 0; i < kTemplatePackageMaxEntries; ++i)
        manyCopies.entry(QStringLiteral("c%1.jpg===0").arg(i), QByteArray());
    const TCase cases[] = {
        {"count 0", TPackage(0).bytes, true, {}},
        {"more entries than the bound", manyCopies.bytes, false, {}},
        {"folders by ^^^", TPackage(1).file("a^^^b^^^c.jpg", picture).bytes, true, {"a/b/c.jpg"}},
        {"copy entry",
         TPackage(2).file("Preview.jpg", picture).entry("Preview 2.jpg===0", "ignored").bytes,
         true,
         {"Preview 2.jpg", "Preview.jpg"}},
        {"copy of entry 5 of 3 skips its bytes",
         TPackage(3).file("a.jpg", "a").entry("b.jpg===5", "skipped bytes").file("c.jpg", "c").bytes,
         true,
         {"a.jpg", "c.jpg"}},
        {"empty zlib payload", TPackage(1).file("empty.txt", QByteArray()).bytes, true, {"empty.txt"}},
        {"wrong magic", QByteArray("PICTAVIOPRX") + TPackage(1).file("x.jpg", "x").bytes.mid(11), true, {}},
        {"truncated in the third entry", truncated, false, {}},
        {"parent folder", TPackage(2).file("ok.jpg", "o").file("..^^^escape.jpg", "x").bytes, false, {}},
        {"absolute", TPackage(1).file("^^^tmp^^^x.jpg", "x").bytes, false, {}},
        {"drive letter", TPackage(1).file("C:^^^x.jpg", "x").bytes, false, {}},
        {"copy into the parent", TPackage(2).file("a.jpg", "a").entry("..^^^a.jpg===0", "").bytes, false, {}},
        {"copy from the parent",
         TPackage(3).file("a.jpg", "a").entry("a===..^^^..^^^x", "").entry("b.jpg===1", "").bytes,
         false,
         {}},
        {"name length past the end", TPackage(1).entry("x.jpg", zlibOf("x"), 1 << 30).bytes, false, {}},
        {"data length past the end",
         TPackage(1).entry("x.jpg", zlibOf("x"), -1, int64_t(1) << 40).bytes,
         false,
         {}},
        {"corrupt stream", TPackage(1).entry("x.jpg", "not zlib at all").bytes, false, {}},
        {"inflates past the cap", TPackage(1).entry("bomb.bin", bomb).bytes, false, {}},
        // Each under the cap, past it together: the bound is the package's.
        {"entries past the cap together",
         TPackage(2)
             .file("a.bin", QByteArray(cap / 2 + 1, 'a'))
             .file("b.bin", QByteArray(cap / 2 + 1, 'b'))
             .bytes,
         false,
         {}},
        // The bounds of a name: 16 levels and 260 units pass, one more does not.
        {"16 levels",
         TPackage(1).file(QString("d^^^").repeated(15) + "f", "x").bytes,
         true,
         {QString("d/").repeated(15) + "f"}},
        {"17 levels", TPackage(1).file(QString("d^^^").repeated(16) + "f", "x").bytes, false, {}},
        {"260 units",
         TPackage(1).file(QString(130, 'n') + "^^^" + QString(125, 'm') + ".jpg", "x").bytes,
         true,
         {QString(130, 'n') + "/" + QString(125, 'm') + ".jpg"}},
        {"261 units",
         TPackage(1).file(QString(130, 'n') + "^^^" + QString(126, 'm') + ".jpg", "x").bytes,
         false,
         {}},
        {"copies multiply past the cap",
         TPackage(3)
             .file("a.bin", QByteArray(cap / 3 + 1, 'a'))
             .entry("b.bin===0", "")
             .entry("c.bin===0", "")
             .bytes,
         false,
         {}},
    };
    for (const TCase& c : cases) {
        wctest::TempDir dir;
        const QString target = dir.file(QStringLiteral("Shows/Cat/T"));
        ASSERT_TRUE(QDir().mkpath(target));
        writeFile(dir.file(QStringLiteral("Shows/Cat/T/old.txt")), "kept");
        const QString package = dir.file(QStringLiteral("Shows/Cat/T/p.pkg"));
        writeFile(package, c.package);
        QString error;
        EXPECT_EQ(UnpackTemplatePackage(package, target, &error, cap), c.ok) << c.what;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.what << ": " << qPrintable(error);
        if (!c.ok) {
            EXPECT_TRUE(error.startsWith(QLatin1String("ETemplatePackageError: "))) << c.what;
        }
        QFile::remove(package);
        WaitForTemplateCleanup();
        QStringList expected = c.files;
        expected.push_back(QStringLiteral("old.txt"));
        expected.sort();
        EXPECT_EQ(wctest::filesUnder(target), expected) << c.what;
        // Nothing anywhere else in the temporary tree either.
        EXPECT_EQ(wctest::filesUnder(dir.path()).size(), expected.size()) << c.what;
        EXPECT_EQ(readAll(dir.file(QStringLiteral("Shows/Cat/T/old.txt"))), "kept") << c.what;
        if (c.files.contains(QStringLiteral("Preview 2.jpg")) ||
            c.files.contains(QStringLiteral("a/b/c.jpg"))) {
            for (const QString& f : c.files)
                EXPECT_EQ(readAll(target + QLatin1Char('/') + f), picture) << c.what;
        }
        if (c.files.contains(QStringLiteral("empty.txt"))) {
            EXPECT_EQ(readAll(target + "/empty.txt"), QByteArray());
        }
    }
}

// Folders cost the disk as files do, and count against the same budget of
// entries: a package that declares 9900 entries has room for 100 folders,
// and one that names more is refused when it makes the 101st, long before
// its end.
TEST(TemplatePackage, FoldersCountAgainstTheEntryBudget) {
    TPackage package(kTemplatePackageMaxEntries - 100);
    for (int i = 0; i < 10; ++i)
        package.file(QString(QStringLiteral("d%1^^^").arg(i)).repeated(15) + QStringLiteral("f"), "x");
    wctest::TempDir dir;
    const QString folder = dir.file(QStringLiteral("T"));
    writeFile(folder + "/old.txt", "kept");
    writeFile(dir.file(QStringLiteral("p.pkg")), package.bytes);
    QString error;
    EXPECT_FALSE(UnpackTemplatePackage(dir.file(QStringLiteral("p.pkg")), folder, &error));
    EXPECT_TRUE(error.contains(QLatin1String("files and folders"))) << qPrintable(error);
    WaitForTemplateCleanup();
    EXPECT_EQ(wctest::entriesUnder(dir.path()), (QStringList{"T/", "T/old.txt", "p.pkg"}));
}

// Stop is heard between entries and inside one large entry, and the
// unpacking then leaves nothing but what the folder held before (nor what
// a killed run's unpacking left there).
TEST(TemplatePackage, AStopEndsTheUnpackingAndLeavesNothing) {
    const QByteArray large(8 << 20, 'z');
    struct Case {
        const char* what;
        QByteArray package;
        int stopAtAsk; // the ask of Stop that first answers yes
    };
    const Case cases[] = {
        {"between entries", TPackage(3).file("a.jpg", "a").file("b.jpg", "b").file("c.jpg", "c").bytes,
         3}, // before the second entry: the first is written by then
        // One entry of 8 MiB: asked again after each megabyte it inflates.
        {"inside one entry", TPackage(1).file("large.bin", large).bytes, 4},
    };
    // What an unpacking killed by a run that ended left goes as well.
    const pid_t gone = wctest::endedProcessId();
    ASSERT_GT(gone, 0);
    for (const Case& c : cases) {
        wctest::TempDir dir;
        writeFile(dir.file(QStringLiteral("T/old.txt")), "kept");
        writeFile(dir.file(QStringLiteral("T/.unpacking-%1-0a1b/a.jpg").arg(gone)), "left by a killed run");
        const QString package = dir.file(QStringLiteral("p.pkg"));
        writeFile(package, c.package);
        int asked = 0;
        QString error;
        EXPECT_FALSE(UnpackTemplatePackage(package, dir.file(QStringLiteral("T")), &error,
                                           kTemplatePackageMaxOutput, [&] { return ++asked >= c.stopAtAsk; }))
            << c.what;
        EXPECT_EQ(asked, c.stopAtAsk) << c.what << ": asked again after answering yes";
        WaitForTemplateCleanup();
        EXPECT_TRUE(error.contains(QLatin1String("stopped"))) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(wctest::entriesUnder(dir.path()), (QStringList{"T/", "T/old.txt", "p.pkg"})) << c.what;
        // Asked, never stopping: the same package unpacks whole.
        asked = 0;
        EXPECT_TRUE(UnpackTemplatePackage(package, dir.file(QStringLiteral("T")), &error,
                                          kTemplatePackageMaxOutput, [&] { return ++asked < 0; }))
            << c.what << ": " << qPrintable(error);
        EXPECT_GE(asked, c.stopAtAsk) << c.what;
    }
}

// An old template and updates of it: each either replaces it whole or leaves
// every byte of it as it was, with nothing left beside it.
TEST(TemplatePackage, AnUpdateIsWholeOrNothing) {
    const QByteArray big(256 << 10, 'b');
    // The package of the report: 40 files, the last a file named as a folder
    // of the template.
    TPackage fileOverFolder(40);
    for (int i = 0; i < 39; ++i)
        fileOverFolder.file(QStringLiteral("new%1.txt").arg(i), "n");
    fileOverFolder.file("sub", "a file where the template has a folder");
    struct Case {
        const char* what;
        QByteArray package;
        rlim_t room; // the disk's room for one file; 0 for plenty
        bool ok;
    };
    const Case cases[] = {
        {"a file over a folder", fileOverFolder.bytes, 0, false},
        {"a folder over a file", TPackage(2).file("a.txt", "new").file("b.txt^^^c.txt", "x").bytes, 0, false},
        {"a full disk", TPackage(3).file("a.txt", "new").file("big.bin", big).file("z.txt", "z").bytes,
         64 << 10, false},
        {"a sound update", TPackage(3).file("a.txt", "new").file("sub^^^y.txt", "y").file("n.txt", "n").bytes,
         0, true},
    };
    for (const Case& c : cases) {
        wctest::TempDir dir;
        const QString folder = dir.file(QStringLiteral("Cat/T"));
        writeFile(folder + "/a.txt", "old a");
        writeFile(folder + "/b.txt", "old b");
        writeFile(folder + "/sub/x.txt", "old x");
        const QString package = dir.file(QStringLiteral("p.pkg"));
        writeFile(package, c.package);
        QString error;
        bool ok = false;
        {
            std::optional<wctest::TFileSizeLimit> disk;
            if (c.room) disk.emplace(c.room);
            ok = UnpackTemplatePackage(package, folder, &error);
        }
        EXPECT_EQ(ok, c.ok) << c.what << ": " << qPrintable(error);
        WaitForTemplateCleanup();
        const QStringList expected =
            c.ok ? QStringList{"a.txt", "b.txt", "n.txt", "sub/", "sub/x.txt", "sub/y.txt"}
                 : QStringList{"a.txt", "b.txt", "sub/", "sub/x.txt"};
        EXPECT_EQ(wctest::entriesUnder(folder), expected) << c.what;
        EXPECT_EQ(readAll(folder + "/a.txt"), c.ok ? "new" : "old a") << c.what;
        EXPECT_EQ(readAll(folder + "/b.txt"), "old b") << c.what;
        EXPECT_EQ(readAll(folder + "/sub/x.txt"), "old x") << c.what;
        // Nothing staged or set aside is left beside the folder.
        EXPECT_EQ(QDir(dir.file(QStringLiteral("Cat")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"T"})
            << c.what;
    }
}

// An update killed at each step of its swap: the next update finds the old
// template whole (killed before the new one was in) or the new one whole,
// and removes what the killed run left.
TEST(TemplatePackage, AKilledUpdateLeavesTheOldOrTheNewTemplate) {
    const QByteArray update = TPackage(2).file("a.txt", "new").file("n.txt", "n").bytes;
    bool replaced = false;
    int step = 0;
    for (;; ++step) {
        wctest::TempDir dir;
        const QString folder = dir.file(QStringLiteral("Cat/T"));
        writeFile(folder + "/a.txt", "old a");
        writeFile(folder + "/b.txt", "old b");
        const QString package = dir.file(QStringLiteral("p.pkg"));
        writeFile(package, update);
        if (!wctest::killedAtStep(step, [&] { UnpackTemplatePackage(package, folder); })) break;
        // The next update: one that changes nothing of the files.
        writeFile(package, TPackage(0).bytes);
        QString error;
        ASSERT_TRUE(UnpackTemplatePackage(package, folder, &error)) << step << ": " << qPrintable(error);
        WaitForTemplateCleanup();
        const QStringList files = wctest::entriesUnder(folder);
        if (files == QStringList{"a.txt", "b.txt"}) {
            EXPECT_FALSE(replaced) << step << ": the old template came back after the new one was in";
            EXPECT_EQ(readAll(folder + "/a.txt"), "old a") << step;
        } else {
            EXPECT_EQ(files, (QStringList{"a.txt", "b.txt", "n.txt"})) << step;
            EXPECT_EQ(readAll(folder + "/a.txt"), "new") << step;
            replaced = true;
        }
        EXPECT_EQ(readAll(folder + "/b.txt"), "old b") << step;
        EXPECT_EQ(QDir(dir.file(QStringLiteral("Cat")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"T"})
            << step;
    }
    EXPECT_EQ(step, 2); // set aside, moved in
    EXPECT_TRUE(replaced);
}

TEST(TemplatePackage, WriterRoundTripsAFolderWithCopies) {
    wctest::TempDir dir;
    const QString source = dir.file(QStringLiteral("src"));
    writeFile(source + "/Preview.jpg", QByteArray(3000, 'a'));
    writeFile(source + "/9-16/Preview.jpg", QByteArray(3000, 'a'));
    writeFile(source + "/ShowTemplate.tmpfs", "show");
    writeFile(source + "/Info.txt", QByteArray());
    const QString package = dir.file(QStringLiteral("t.pkg"));
    QString error;
    ASSERT_TRUE(WriteTemplatePackage(source, package, &error)) << qPrintable(error);
    // The identical second preview went in as a copy entry: no second stream.
    EXPECT_LT(readAll(package).size(), 3000 / 4 + 200);
    EXPECT_TRUE(readAll(package).contains(QByteArray("=\0=\0=\0", 6)));
    const QString target = dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(UnpackTemplatePackage(package, target, &error)) << qPrintable(error);
    EXPECT_EQ(wctest::filesUnder(target), wctest::filesUnder(source));
    for (const QString& f : wctest::filesUnder(source))
        EXPECT_EQ(readAll(target + QLatin1Char('/') + f), readAll(source + QLatin1Char('/') + f))
            << qPrintable(f);
}

} // namespace

namespace {

TEST(TemplatePackage, PackageNamesJoinEachTierWithItsOwnConstant) {
    const QRegularExpression constant(QStringLiteral("^[A-Z0-9]{5,6}$"));
    QStringList constants;
    for (int i = 0; i < kEditionTierCount; ++i) {
        EXPECT_TRUE(constant.match(EditionTierConstant(i)).hasMatch()) << i;
        constants << EditionTierConstant(i);
    }
    constants.removeDuplicates();
    EXPECT_EQ(constants.size(), kEditionTierCount);
    const QString t0 = EditionTierWord(0), t1 = EditionTierWord(1), t2 = EditionTierWord(2),
                  t3 = EditionTierWord(3);
    const QString c0 = EditionTierConstant(0), c1 = EditionTierConstant(1), c2 = EditionTierConstant(2),
                  c3 = EditionTierConstant(3);
    struct Case {
        QString tier, key;
    };
    const Case cases[] = {
        {t0, c0 + t0}, {t1, t1 + c1 + t1 + t1}, {t2, t2 + c2 + t2}, {t3, t3 + c3}, {"OTHER", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(EditionTierKey(c.tier), c.key) << qPrintable(c.tier);
        const QByteArray md5 =
            QCryptographicHash::hash(("T17" + c.tier + c.key).toUtf8(), QCryptographicHash::Md5).toHex();
        EXPECT_EQ(ShowTemplatePackageName(QStringLiteral("T17"), c.tier), QString::fromLatin1(md5));
    }
}

} // namespace
