#pragma once
// The library's own diagnostic log and its high-resolution timer.
//
// The log is switched by enableLog/disableLog (on at load). It is set up once,
// at the first clip ever created, and then appends one stamped line per
// message to ZIVOrodi.txt in a private per-user folder. Any thread may write.

#include <cstdint>
#include <string>

namespace Clipdeck {

void setLogEnabled(bool enabled);
bool logEnabled();
// Creates the log folder and empties the log file; does nothing while the log
// is off. Never throws.
void setupLog();
// The log file (empty until set up).
std::string logFilePath();
// printf-style: %s takes const char* (UTF-8), %f a double.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// UTF-16 to UTF-8, surrogate pairs included (lone surrogates become U+FFFD).
std::string toUtf8(const char16_t* text);
std::string toUtf8(const std::u16string& text);

} // namespace Clipdeck

namespace Utils {

// One process-wide timer, created on first use by the library's threads.
class CTimer {
public:
    static CTimer& instance();
    // Marks a thread start: the first one fixes the start reading.
    void threadStarted();
    double tickLength() const { return mTickLength; }

private:
    CTimer();
    bool mStarted = true;
    int64_t mStartReading = 0;
    int64_t mLastReading = 0;
    float mTickLength = 1.0f;
};

// The monotonic millisecond tick count (wraps like a 32-bit counter).
uint32_t GetTickCount();

} // namespace Utils
