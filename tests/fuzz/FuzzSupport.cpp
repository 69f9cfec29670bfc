/*
 * Gives a fuzzing process its own folder tree and environment, and turns raw input into files or
 * typed values. Init runs before the first input and stores the new folder in gHome, from which
 * the scratch and cleanup functions build their paths, so it must come before them. An application
 * factory has to be set before Init, which uses it once.
 */
#include "FuzzSupport.h"

#include "BuildFolders.h"

#include "ProgramFolder.h"
#include "VeyTempManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace wcfuzz {

namespace {

QString gHome;
// Constant-initialized, so a static initializer in another source file can set it without being
// overwritten later.
TApplicationFactory gFactory = nullptr;

void removeHome() {
    // Qt may already be torn down at exit; plain QDir still works here.
    if (!gHome.isEmpty()) QDir(gHome).removeRecursively();
}

QString scratchDir() {
    return gHome + QStringLiteral("scratch/");
}

} // namespace

void Init() {
    // A filled gHome marks the work as done, so harnesses may call Init again after
    // LLVMFuzzerInitialize.
    if (!gHome.isEmpty()) return;
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so pattern
    // then holds the real path.
    QByteArray pattern = QByteArray(base && *base ? base : "/tmp") + "/wcfuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    gHome = QString::fromLocal8Bit(pattern) + QLatin1Char('/');
    for (const char* sub : {"config", "data", "cache", "tmp", "scratch"})
        QDir().mkpath(gHome + QLatin1String(sub));
    const QByteArray home = pattern;
    // The environment is set before the application object exists, because Qt picks its platform
    // plug-in while constructing it.
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
    setenv("TMPDIR", (home + "/tmp").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::atexit(removeHome);
    // Qt's warnings about hostile input ("Broken filename …") would bury the
    // fuzzer's own output; WCFUZZ_VERBOSE=1 keeps them.
    if (!std::getenv("WCFUZZ_VERBOSE"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Qt's picture plug-ins and codecs are found through the application.
    static int argc = 1;
    // Static storage, since Qt keeps referring to argc and argv for the application's whole life.
    static char name[] = "wcfuzz";
    static char* argv[] = {name, nullptr};
    if (gFactory) {
        gFactory(argc, argv);
    } else {
        static QCoreApplication app(argc, argv);
    }
    SetProgramFolder(ProgramDir());
}

void SetApplicationFactory(TApplicationFactory factory) {
    gFactory = factory;
}

const QString& Home() {
    return gHome;
}

QString ProgramDir() {
    return QString::fromUtf8(wcbuild::ProgramDir) + QLatin1Char('/');
}

void ClearScratch() {
    QDir(scratchDir()).removeRecursively();
    QDir().mkpath(scratchDir());
    if (TempManager) TempManager->ClearFiles();
}

QString WriteInput(const QByteArray& bytes, const QString& name) {
    ClearScratch();
    const QString path = scratchDir() + name;
    QFile file(path);
    // A short write aborts too, so a harness never runs on a truncated input.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    return path;
}

QString WriteInput(const uint8_t* data, size_t size, const QString& name) {
    return WriteInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), name);
}

uint8_t Input::Byte() {
    // The position stops at mSize, so RestSize cannot wrap below zero.
    return mPos < mSize ? mData[mPos++] : 0;
}

uint32_t Input::U32() {
    uint32_t v = 0;
    // Lowest byte first: 01 02 00 00 gives 513.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(Byte()) << (8 * i);
    return v;
}

double Input::Double() {
    uint64_t bits = uint64_t(U32()) | (uint64_t(U32()) << 32);
    double v;
    // The bits are copied unchanged, so NaN and infinities can come out.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int Input::Range(int lo, int hi) {
    // Widening first keeps hi - lo from overflowing. For the full int range the span wraps to 0,
    // and the test below avoids dividing by it.
    const uint32_t span = uint32_t(int64_t(hi) - lo + 1);
    return lo + int(span ? U32() % span : U32());
}

QByteArray Input::RestBytes() const {
    return QByteArray(reinterpret_cast<const char*>(Rest()), qsizetype(RestSize()));
}

} // namespace wcfuzz

// libFuzzer calls this once before the first input; the replay driver too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wcfuzz::Init();
    return 0;
}
