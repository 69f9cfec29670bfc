#include "Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace Clipdeck {
namespace {
std::atomic<bool> gLogEnabled{true};
std::mutex gLogMutex; // serialises the writers and guards the path
std::string gLogFile;

// The per-user folder of the log: never the shared temporary folder, where
// another user could plant a file or link under the fixed name.
std::string privateLogFolder() {
    std::string base;
    if (const char* cache = getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        base = cache;
    } else if (const char* home = getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return {};
    }
    mkdir(base.c_str(), 0700);
    std::string folder = base + "/VEYSoftware";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
    return folder;
}

int openLog(const std::string& path, int extraFlags) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
}
} // namespace

void setLogEnabled(bool enabled) {
    gLogEnabled = enabled;
}
bool logEnabled() {
    return gLogEnabled;
}

void setupLog() {
    if (!gLogEnabled) return;
    std::lock_guard lock(gLogMutex);
    const std::string folder = privateLogFolder();
    if (folder.empty()) return;
    gLogFile = folder + "/ZIVOrodi.txt";
    const int fd = openLog(gLogFile, O_TRUNC);
    if (fd >= 0) close(fd);
}

std::string logFilePath() {
    std::lock_guard lock(gLogMutex);
    return gLogFile;
}

void writeLog(const char* format, ...) {
    if (!gLogEnabled) return;
    std::lock_guard lock(gLogMutex);
    if (gLogFile.empty()) return;
    const int fd = openLog(gLogFile, O_APPEND);
    if (fd < 0) return;
    char message[8193];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%a %b %d %H:%M:%S", &local);
    char head[96];
    snprintf(head, sizeof head, "ThreadId[%ld][%.19s]  ", static_cast<long>(syscall(SYS_gettid)), stamp);
    std::string line = std::string(head) + message + "\n";
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

namespace {
// FFmpeg's own messages go to the library's log, never to the standard error
// of the program that loaded it; below warnings they are dropped.
void ffmpegLog(void* context, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING || !gLogEnabled) return;
    thread_local int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    av_log_format_line2(context, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty()) writeLog("[%s] %s", "ffmpeg", text.c_str());
}

// Installed when the library is loaded, before any FFmpeg call; put back to
// FFmpeg's own when it is unloaded: the program loading it may use FFmpeg
// itself, and its messages must not call into code that is gone.
struct TFfmpegLogRoute {
    TFfmpegLogRoute() { av_log_set_callback(ffmpegLog); }
    ~TFfmpegLogRoute() { av_log_set_callback(av_log_default_callback); }
    TFfmpegLogRoute(const TFfmpegLogRoute&) = delete;
    TFfmpegLogRoute& operator=(const TFfmpegLogRoute&) = delete;
} gFfmpegLogRoute;
} // namespace

std::string toUtf8(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    return toUtf8(text.c_str());
}

} // namespace Clipdeck

namespace Utils {

static int64_t readCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CTimer& CTimer::instance() {
    static CTimer timer; // thread-safe initialisation
    return timer;
}

CTimer::CTimer() {
    // The steady clock counts nanoseconds: its frequency is always known.
    mTickLength = 1.0f / 1e9f;
}

void CTimer::threadStarted() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (mStarted) {
        mStarted = false;
        mStartReading = readCounter();
    }
    mLastReading = readCounter();
}

uint32_t GetTickCount() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace Utils
