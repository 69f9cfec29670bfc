#include "TestSupport.h"
#include "BuildFolders.h"
#include "Waiting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QTemporaryFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <fnmatch.h>

namespace wctest {

QString programDir() {
    // The sanitizer build lays out no content of its own (its generators
    // would run instrumented): its window road test runs in the normal
    // build's program folder, named here.
    const QString other = qEnvironmentVariable("WC_TEST_PROGRAM_DIR");
    return other.isEmpty() ? QString::fromUtf8(wcbuild::ProgramDir) : other;
}

QString dataDir() {
    return QString::fromUtf8(wcbuild::TestDataDir);
}

QString sourceDir() {
    return QString::fromUtf8(wcbuild::SourceDir);
}

size_t allocatedBytes() {
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

QString testsBinDir() {
    return QString::fromUtf8(wcbuild::TestsBinDir);
}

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
    if (!process.waitForStarted(waitBoundMs())) return false;
    if (!process.waitForFinished(patientMs(timeoutMs))) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool runProgramServingEvents(const QString& program, const QStringList& arguments, QString* output,
                             int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(waitBoundMs())) return false;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(patientMs(timeoutMs), &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning) loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

const char kFileOption[] = "--wc-test-file=";

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

bool testFilterLetsThrough(const std::string& filter, const std::string& name) {
    // GoogleTest's form: positive patterns, then after a '-' the negative
    // ones, each list separated by ':'; '*' and '?' as in file names.
    const auto matchesOne = [&](const std::string& patterns) {
        std::size_t start = 0;
        while (start <= patterns.size()) {
            const std::size_t end = std::min(patterns.find(':', start), patterns.size());
            const std::string pattern = patterns.substr(start, end - start);
            if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
            start = end + 1;
        }
        return false;
    };
    const std::size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return (positive.empty() || matchesOne(positive)) && !matchesOne(negative);
}

std::string takeTestFile(int& argc, char** argv) {
    std::string file;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kFileOption, sizeof kFileOption - 1) == 0)
            file = argv[i] + sizeof kFileOption - 1;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return file;
}

namespace {

std::vector<std::function<void()>>& testEndWork() {
    static std::vector<std::function<void()>> work;
    return work;
}

class TTestEndListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        auto work = std::move(testEndWork());
        testEndWork().clear();
        for (auto& w : work)
            w();
    }
};

} // namespace

void atTestEnd(std::function<void()> work) {
    testEndWork().push_back(std::move(work));
}

int runTests(int argc, char** argv, const std::string& file) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTestEndListener);
    if (file.empty()) return RUN_ALL_TESTS();

    // The tests whose source file is the one asked for, and of those only the
    // ones a filter given by hand lets through (a second run of a file's
    // window tests must not run its folder neighbours' tests of that name).
    const std::string given = GTEST_FLAG_GET(filter);
    std::string filter;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string name = std::string(info.test_suite_name()) + '.' + info.name();
            if (baseName(info.file()) != file || !testFilterLetsThrough(given, name)) continue;
            if (!filter.empty()) filter += ':';
            filter += name;
        }
    }
    if (filter.empty()) {
        std::cerr << "No tests of " << file << " in this executable match the filter " << given << "\n";
        return 1;
    }
    GTEST_FLAG_SET(filter, filter);
    return RUN_ALL_TESTS();
}

namespace {

// The key of a made file in the media cache: the arguments, with every input
// file named by its content (its path lies in a test's own temporary folder),
// and the output's suffix, which picks the format. Empty where a made file
// cannot be reused safely: an argument that holds a path to something other
// than an existing file (a second output, a path inside a filter), or an
// output pattern that makes several files.
QString mediaCacheKey(const QStringList& arguments, const QString& outputFile) {
    if (outputFile.contains(QLatin1Char('%'))) return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        if (argument.contains(QLatin1Char('/')) && info.isFile()) {
            QFile input(argument);
            if (!input.open(QIODevice::ReadOnly)) return {};
            QCryptographicHash content(QCryptographicHash::Sha1);
            content.addData(&input);
            hash.addData(QByteArrayLiteral("file:") + content.result() + info.suffix().toUtf8());
        } else if (argument.contains(QLatin1Char('/'))) {
            return {};
        } else {
            hash.addData(argument.toUtf8());
        }
        hash.addData(QByteArrayLiteral("\x1f"));
    }
    return QString::fromLatin1(hash.result().toHex()) + QLatin1Char('.') + QFileInfo(outputFile).suffix();
}

bool copyReplacing(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

bool makeWithFfmpeg(const QStringList& arguments, const QString& outputFile) {
    // Many suites make the same tones and clips in every test; starting the
    // tool costs a second or more on a loaded machine, so what one test of
    // this build made is copied for the next (WC_TEST_MEDIA_CACHE, set by the
    // build for every test; a copy, so a test that damages its file on
    // purpose leaves the cache whole).
    const QString cacheDir = qEnvironmentVariable("WC_TEST_MEDIA_CACHE");
    const QString key = cacheDir.isEmpty() ? QString() : mediaCacheKey(arguments, outputFile);
    const QString cached = key.isEmpty() ? QString() : QDir(cacheDir).filePath(key);
    if (!cached.isEmpty() && QFileInfo::exists(cached) && copyReplacing(cached, outputFile)) return true;

    QStringList all{QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                    QStringLiteral("error")};
    all << arguments << outputFile;
    if (!runProgram(QStringLiteral("ffmpeg"), all)) return false;
    if (!cached.isEmpty() && QDir().mkpath(cacheDir)) {
        // Tests run side by side: each writes a name of its own and renames
        // it into place, so a reader never meets a half-copied file.
        QTemporaryFile partial(cached + QStringLiteral(".XXXXXX"));
        partial.setAutoRemove(false);
        if (partial.open()) {
            partial.close();
            if (!copyReplacing(outputFile, partial.fileName()) || !QFile::rename(partial.fileName(), cached))
                QFile::remove(partial.fileName());
        }
    }
    return true;
}

bool makeRgbGif(const QString& outputFile) {
    QStringList args;
    // The last colour lasts twice as long: the encoder drops a clip's final
    // frame, and the repeated one keeps the third colour in the file.
    for (const char* c : {"red", "lime", "blue"})
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("color=c=%1:s=64x48:r=2:d=%2")
                    .arg(QLatin1String(c))
                    .arg(c[0] == 'b' ? 1.0 : 0.5);
    args << QStringLiteral("-filter_complex") << QStringLiteral("[0][1][2]concat=n=3:v=1");
    return makeWithFfmpeg(args, outputFile);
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

QByteArray utf16LeWithMark(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace wctest
