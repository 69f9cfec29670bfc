#pragma once
// Helpers shared by the test suites.

#include "Waiting.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <ostream>
#include <string>

// Lets GoogleTest print QString values readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace wctest {

// The built program folder (build/bin), with its content laid out; the
// environment's WC_TEST_PROGRAM_DIR names another.
QString programDir();
// tests/dataset: the tiny pictures, clips and documents committed for tests.
QString dataDir();
// The checkout, and the folder of the test executables with the stand-in
// libraries and helper programs built for the tests (build/tests-bin). Tests
// ask here rather than take an absolute path on their command line, which
// would keep a second clone from reusing the compiler cache.
QString sourceDir();
QString testsBinDir();
// Bytes the C library's allocator has handed out and not had back: blocks on
// its heaps (those it keeps aside for a thread's reuse included) and blocks
// mapped on their own. 0 where another allocator serves the process (a
// sanitizer's), which keeps no such account.
size_t allocatedBytes();
// A fresh, empty folder under the test's own temporary folder, removed with
// the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder, without a trailing slash.
    const QString& path() const { return mPath; }
    QString file(const QString& name) const { return mPath + QLatin1Char('/') + name; }

private:
    QString mPath;
};

// Where a screenshot test saves fileName: the folder WC_SCREENSHOT_DIR (set
// for the xvfb runs), else the temporary folder; the folder is made.
QString screenshotPath(const QString& fileName);

// Runs a program with arguments (never through a shell); true when it exited 0
// within timeoutMs (scaled by the patience of waits).
bool runProgram(const QString& program, const QStringList& arguments, QString* output = nullptr,
                int timeoutMs = 120000);
// The same while this process's event loop keeps running (for a program that
// talks to this one, such as a window-message sender).
bool runProgramServingEvents(const QString& program, const QStringList& arguments, QString* output = nullptr,
                             int timeoutMs = 30000);

// Runs work once the current test has ended (passed or failed), before the
// next one starts: what a test left pending, such as an answer to a dialog
// that never came, must not act in the next test.
void atTestEnd(std::function<void()> work);

// Removes --wc-test-file=Name.cpp from the arguments and returns Name.cpp
// (empty without it). Called first, before the application object sees argv.
std::string takeTestFile(int& argc, char** argv);
// Whether GoogleTest's filter (--gtest_filter's form) lets the test
// "Suite.Name" through.
bool testFilterLetsThrough(const std::string& filter, const std::string& name);
// Runs the registered tests after InitGoogleTest; with a test file only those
// written in that file (each test file of a folder is its own CTest test over
// the folder's one executable). A file with no test in here is a failure.
int runTests(int argc, char** argv, const std::string& file);

// Makes a media file with the ffmpeg tool: `ffmpeg -y -loglevel error <args> <out>`.
bool makeWithFfmpeg(const QStringList& arguments, const QString& outputFile);
// A 64 x 48 GIF of three frames of half a second, red, green and blue, made
// by the ffmpeg tool as outputFile; false when the tool failed.
bool makeRgbGif(const QString& outputFile);

// JPEG bytes with an EXIF block (APP1) holding only the orientation tag,
// inserted right after the start-of-image marker.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);
// Writes bytes to a file; true when all were written.
bool writeFileBytes(const QString& name, const QByteArray& bytes);
// text as UTF-16 LE bytes after their byte-order mark, as the site serves its texts.
QByteArray utf16LeWithMark(const QString& text);

} // namespace wctest
