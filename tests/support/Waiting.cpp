/*
 * Turns a bound in milliseconds into a polling loop. The bound is stretched by a factor read once
 * from the environment, then the condition is tested about every 2 ms, with the main thread's
 * pending work served in between.
 */
#include "Waiting.h"

#include "Threads.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace wctest {

double patience() {
    static const double factor = [] {
        const char* text = std::getenv("WC_TEST_PATIENCE");
        const double value = text ? std::strtod(text, nullptr) : 1.0;
        // NaN, zero, negative numbers and values above 1000 fail this range test and count as 1,
        // so a bound is never shortened.
        return value >= 1.0 && value <= 1000.0 ? value : 1.0;
    }();
    return factor;
}

int patientMs(int ms) {
    return int(ms * patience());
}

namespace {

// The thread the test program started on: the user interface's, whether or
// not an application object exists.
bool onMainThread() {
    return ::syscall(SYS_gettid) == ::getpid();
}

} // namespace

bool waitFor(const std::function<bool()>& done, int boundMs, WhileWaiting meanwhile) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patientMs(boundMs));
    const bool serve = meanwhile == WhileWaiting::ServeMainThread && onMainThread();
    while (!done()) {
        // The condition is tested before the clock, so even a bound of 0 gets one look.
        if (std::chrono::steady_clock::now() > end) return false;
        if (serve) {
            CheckSynchronize();
            if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace wctest
