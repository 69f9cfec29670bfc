#include "CrashTrace.h"

#include "DeadSaves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <elf.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

namespace {

const QString kMarkerPrefix = QStringLiteral("Running-");
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 64;

// Everything the handler touches is ready before it can run: the log's path
// (opened afresh in the handler, since the log may have been set aside as
// Log.old.txt since) and the marker's open file.
char gLogPath[PATH_MAX] = {};
int gMarkerFd = -1;
char gMarkerPath[PATH_MAX] = {};
std::atomic<int> gInHandler{0};
bool gInstalled = false;

void writeAll(int Fd, const char* Text, size_t Size) {
    while (Fd >= 0 && Size > 0) {
        const ssize_t n = ::write(Fd, Text, Size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        Text += n;
        Size -= size_t(n);
    }
}

void writeText(int Fd, const char* Text) {
    writeAll(Fd, Text, std::strlen(Text));
}

// Decimal digits of Value, at least Width of them, ending at End (no heap).
char* putNumber(char* End, unsigned long long Value, int Width) {
    int written = 0;
    do {
        *--End = char('0' + Value % 10);
        Value /= 10;
        ++written;
    } while (Value > 0 || written < Width);
    return End;
}

const char* fatalSignalName(int Signal) {
    switch (Signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return nullptr;
    }
}

// "YYYY-MM-DD hh:mm:ss UTC" of now, by arithmetic alone: the locale's
// formatting the other log lines use is not safe in a signal handler.
void writeStamp(int Fd) {
    const long long now = ::time(nullptr);
    long long days = now / 86400;
    const long long secs = now % 86400;
    // Civil date of a day count since 1970-01-01.
    days += 719468;
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2);
    char buffer[40];
    char* end = buffer + sizeof buffer;
    char* p = end;
    *--p = ' ';
    *--p = ':';
    p -= 4;
    std::memcpy(p, " UTC", 4);
    p = putNumber(p, (unsigned long long)(secs % 60), 2);
    *--p = ':';
    p = putNumber(p, (unsigned long long)(secs / 60 % 60), 2);
    *--p = ':';
    p = putNumber(p, (unsigned long long)(secs / 3600), 2);
    *--p = ' ';
    p = putNumber(p, (unsigned long long)day, 2);
    *--p = '-';
    p = putNumber(p, (unsigned long long)month, 2);
    *--p = '-';
    p = putNumber(p, (unsigned long long)year, 4);
    writeAll(Fd, p, size_t(end - p));
}

// "0x" and the hexadecimal digits of Value, ending at End.
char* putHex(char* End, uintptr_t Value) {
    do {
        *--End = "0123456789abcdef"[Value % 16];
        Value /= 16;
    } while (Value > 0);
    *--End = 'x';
    *--End = '0';
    return End;
}

// Naming the frames of a crash. glibc's own naming (backtrace_symbols_fd)
// asks the dynamic loader, under the loader's lock: a thread inside dlopen
// holds that lock, and a crash at that moment waited for it forever. So the
// frames are placed from /proc/self/maps, read with plain read() into static
// buffers (the handler runs once; the alternate stack is small): the file
// mapped at each address and the address's offset in it, which addr2line
// takes as it is.
struct TFramePlace {
    uintptr_t Offset = 0;
    int Name = -1; // where the file's name starts in gFileNames; -1: in no file
};

// One line of the maps file: a path and the fixed fields take up to
// PATH_MAX and some 100 characters; a longer line is passed over.
char gMapsChunk[PATH_MAX + 256];
char gFileNames[16 * 1024];
TFramePlace gPlaces[kMaxFrames];

// Hexadecimal digits from Text up to a character that is none; Text is left
// after them.
uintptr_t readHex(const char*& Text, const char* End) {
    uintptr_t value = 0;
    for (; Text < End; ++Text) {
        const char c = *Text;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + uintptr_t(digit);
    }
    return value;
}

const char* skipField(const char* Text, const char* End) {
    while (Text < End && *Text != ' ')
        ++Text;
    while (Text < End && *Text == ' ')
        ++Text;
    return Text;
}

struct TMapping {
    uintptr_t Start = 0, End = 0, Offset = 0;
    bool Readable = false;
    const char* Device = nullptr; // "major:minor inode", the file's identity
    size_t DeviceSize = 0;
    const char* Path = nullptr; // empty for memory of no file
    size_t PathSize = 0;
};

// "start-end perms offset major:minor inode   path" (the path may be absent).
bool parseMapping(const char* Text, const char* End, TMapping& Out) {
    Out.Start = readHex(Text, End);
    if (Text == End || *Text++ != '-') return false;
    Out.End = readHex(Text, End);
    Text = skipField(Text, End);
    Out.Readable = Text < End && *Text == 'r';
    Text = skipField(Text, End);
    Out.Offset = readHex(Text, End);
    Text = skipField(Text, End);
    Out.Device = Text;
    Text = skipField(Text, End);
    while (Text < End && *Text != ' ')
        ++Text;
    Out.DeviceSize = size_t(Text - Out.Device);
    while (Text < End && *Text == ' ')
        ++Text;
    Out.Path = Text;
    Out.PathSize = size_t(End - Text);
    return Out.Start < Out.End;
}

// Calls OnLine(begin, end) for each line of Fd, read in chunks of the buffer.
template <typename TOnLine> void forEachLine(int Fd, char* Buffer, size_t Size, TOnLine&& OnLine) {
    size_t filled = 0;
    bool overlong = false; // the rest of a line longer than the buffer
    for (;;) {
        const ssize_t n = ::read(Fd, Buffer + filled, Size - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += size_t(n);
        const char* line = Buffer;
        const char* end = Buffer + filled;
        while (const char* newline = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)))) {
            if (!overlong) OnLine(line, newline);
            overlong = false;
            line = newline + 1;
        }
        filled = size_t(end - line);
        if (filled == Size) {
            overlong = true;
            filled = 0;
        } else {
            std::memmove(Buffer, line, filled);
        }
    }
    if (filled > 0 && !overlong) OnLine(Buffer, Buffer + filled);
}

// The address a file's offsets count from: where its mapping of offset 0
// starts, except for an executable built for a fixed address, whose offsets
// are its addresses.
uintptr_t loadBase(const TMapping& First) {
    if (!First.Readable || First.End - First.Start < sizeof(ElfW(Ehdr))) return First.Start;
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(First.Start);
    const bool fixed = std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 && header->e_type == ET_EXEC;
    return fixed ? 0 : First.Start;
}

// Fills gPlaces for the frames from the maps file, in one pass over it.
void placeFrames(void* const* Frames, int Count) {
    for (int i = 0; i < Count; ++i)
        gPlaces[i] = {};
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return;
    size_t namesUsed = 0;
    // The last mapping of offset 0: a file's others follow it.
    TMapping first;
    char firstDevice[64] = {};
    forEachLine(maps, gMapsChunk, sizeof gMapsChunk, [&](const char* Line, const char* End) {
        TMapping mapping;
        if (!parseMapping(Line, End, mapping) || mapping.PathSize == 0 || *mapping.Path != '/') return;
        if (mapping.Offset == 0 && mapping.DeviceSize < sizeof firstDevice) {
            first = mapping;
            std::memcpy(firstDevice, mapping.Device, mapping.DeviceSize);
            firstDevice[mapping.DeviceSize] = 0;
        }
        const bool sameFile = mapping.DeviceSize == std::strlen(firstDevice) &&
                              std::memcmp(mapping.Device, firstDevice, mapping.DeviceSize) == 0;
        int name = -1;
        for (int i = 0; i < Count; ++i) {
            const auto address = reinterpret_cast<uintptr_t>(Frames[i]);
            if (address < mapping.Start || address >= mapping.End || !sameFile) continue;
            if (name < 0) {
                if (namesUsed + mapping.PathSize + 1 > sizeof gFileNames) return;
                std::memcpy(gFileNames + namesUsed, mapping.Path, mapping.PathSize);
                gFileNames[namesUsed + mapping.PathSize] = 0;
                name = int(namesUsed);
                namesUsed += mapping.PathSize + 1;
            }
            gPlaces[i] = {address - loadBase(first), name};
        }
    });
    ::close(maps);
}

// A frame as glibc wrote it: "file(+0xoffset)[0xaddress]", or "[0xaddress]"
// for one in no file. One write, so that a line stays whole among other
// threads' lines.
void writeFrame(int Fd, const void* Frame, const TFramePlace& Place) {
    static char line[sizeof gMapsChunk + 64];
    char* end = line + sizeof line;
    char* p = end;
    *--p = '\n';
    *--p = ']';
    p = putHex(p, reinterpret_cast<uintptr_t>(Frame));
    *--p = '[';
    if (Place.Name >= 0) {
        *--p = ')';
        p = putHex(p, Place.Offset);
        *--p = '+';
        *--p = '(';
        const size_t size = std::strlen(gFileNames + Place.Name);
        p -= size;
        std::memcpy(p, gFileNames + Place.Name, size);
    }
    writeAll(Fd, p, size_t(end - p));
}

// The crash's lines into the log (when it opens) and to stderr.
void reportCrash(const char* Cause, const char* Detail) {
    // The marker first: a report cut short still leaves the cause.
    if (gMarkerFd >= 0) {
        writeText(gMarkerFd, "cause ");
        writeText(gMarkerFd, Cause);
        writeText(gMarkerFd, "\n");
    }
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    placeFrames(frames, count);
    const int log = gLogPath[0] ? ::open(gLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    for (const int fd : {log, int(STDERR_FILENO)}) {
        if (fd < 0) continue;
        if (fd == log) writeStamp(fd);
        writeText(fd, "FATAL: ");
        writeText(fd, Cause);
        if (Detail && *Detail) {
            writeText(fd, " - ");
            writeText(fd, Detail);
        }
        writeText(fd, "\nBacktrace:\n");
        for (int i = 0; i < count; ++i)
            writeFrame(fd, frames[i], gPlaces[i]);
    }
    if (log >= 0) ::close(log);
}

void onFatalSignal(int Signal) {
    // A fault inside the report itself ends the process at once.
    if (gInHandler.exchange(1) == 0) reportCrash(fatalSignalName(Signal), nullptr);
    // The default action, so that the process ends with this signal as its
    // status (and a core dump where the system keeps them).
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(Signal, &plain, nullptr);
    ::raise(Signal);
}

void onTerminate() {
    // Not inside a signal handler: the exception's type may be named.
    const char* type = nullptr;
    if (const std::type_info* info = abi::__cxa_current_exception_type()) type = info->name();
    int demangled = -1;
    char* readable = type ? abi::__cxa_demangle(type, nullptr, nullptr, &demangled) : nullptr;
    if (gInHandler.exchange(1) == 0)
        reportCrash("terminate", demangled == 0 && readable ? readable : type ? type : "no active exception");
    std::free(readable);
    // SIGABRT finds the report made and only ends the process.
    std::abort();
}

void removeMarker() {
    if (gMarkerFd < 0) return;
    ::close(gMarkerFd);
    gMarkerFd = -1;
    ::unlink(gMarkerPath);
}

bool copyPath(const QString& Path, char (&Target)[PATH_MAX]) {
    const QByteArray bytes = QFile::encodeName(Path);
    if (bytes.size() >= PATH_MAX) return false;
    std::memcpy(Target, bytes.constData(), size_t(bytes.size()) + 1);
    return true;
}

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks
// after boot. With the process id it names one run, even after the id is
// handed out again. -1 when the process is gone or unreadable.
qint64 processStartTicks(qint64 Pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The command name (field 2) may hold spaces and parentheses: the fields
    // after it start after its last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Field 3 is the first after the name, so field 22 is at index 19.
    bool ok = false;
    const qint64 ticks = fields.size() > 19 ? fields[19].toLongLong(&ok) : -1;
    return ok ? ticks : -1;
}

// This run's marker: its start time, and later the cause of a crash.
void makeMarker(const QString& Folder) {
    removeMarker();
    if (Folder.isEmpty()) return;
    const qint64 pid = ::getpid();
    if (!copyPath(QDir(Folder).filePath(kMarkerPrefix + QString::number(pid)), gMarkerPath)) return;
    gMarkerFd = ::open(gMarkerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    const QByteArray start = "start " + QByteArray::number(processStartTicks(pid)) + '\n';
    writeAll(gMarkerFd, start.constData(), size_t(start.size()));
}

} // namespace

QString CrashSignalName(int Signal) {
    const char* name = fatalSignalName(Signal);
    return name ? QLatin1String(name) : QStringLiteral("signal %1").arg(Signal);
}

void InstallCrashTrace(const QString& LogFile, const QString& MarkerFolder) {
    if (!copyPath(LogFile, gLogPath)) gLogPath[0] = 0;
    makeMarker(MarkerFolder);
    if (gInstalled) return;
    gInstalled = true;
    // backtrace() loads the unwinder on its first call, which allocates: done
    // here, never for the first time inside the handler.
    void* frames[2];
    ::backtrace(frames, 2);
    // A stack overflow leaves no stack for the handler: it runs on its own.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: the re-raise with the default action takes effect at once.
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (const int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
    std::atexit(removeMarker);
}

void EndCrashTrace() {
    removeMarker();
}

std::vector<TUnexpectedEnd> TakeUnexpectedEnds(const QString& MarkerFolder) {
    std::vector<TUnexpectedEnd> ends;
    if (MarkerFolder.isEmpty()) return ends;
    const QDir dir(MarkerFolder);
    const QFileInfoList markers = dir.entryInfoList({kMarkerPrefix + QLatin1Char('*')},
                                                    QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo& marker : markers) {
        const qint64 pid = ProcessOfName(marker.fileName(), kMarkerPrefix);
        if (pid <= 0 || marker.isSymLink()) continue;
        QFile file(marker.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        qint64 start = -1;
        QString cause;
        for (const QByteArray& line : file.read(4096).split('\n')) {
            if (line.startsWith("start ")) start = line.mid(6).toLongLong();
            if (line.startsWith("cause ")) cause = QString::fromUtf8(line.mid(6));
        }
        file.close();
        // Still going: the same process (its id and start time), ours included.
        if (ProcessAlive(pid) && processStartTicks(pid) == start) continue;
        QFile::remove(marker.filePath());
        ends.push_back({pid, cause});
    }
    return ends;
}
