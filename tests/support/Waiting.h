#pragma once
// Waiting in tests: for a frame, a signal, a file, a server; never for a
// fixed time. Every bound scales with WC_TEST_PATIENCE (a factor, 1 when
// unset), so a loaded machine (a stress run, several suites side by side)
// only takes longer, while a quick one never waits more than the condition
// needs.

#include <functional>

namespace wctest {

// WC_TEST_PATIENCE as a factor of at least 1 (unset or unreadable: 1).
double patience();
// ms times patience().
int patientMs(int ms);

// The usual bound of a wait: long enough that only a broken run reaches it.
constexpr int kWaitBoundMs = 30000;
// The same, scaled: for the program's own waits that take a bound (a
// thread's context, its close).
inline int waitBoundMs() {
    return patientMs(kWaitBoundMs);
}

// What the waiting thread does between two looks at the condition.
enum class WhileWaiting {
    // On the main thread: runs its events and the calls other threads hand it
    // with Synchronize, as the program's own loop does. Elsewhere: nothing.
    ServeMainThread,
    // Nothing but the looks: for a test that checks that such a call is
    // pending, and must not run it.
    Nothing,
};

// Looks at done() until it holds or patientMs(boundMs) has passed; whether it
// held.
bool waitFor(const std::function<bool()>& done, int boundMs = kWaitBoundMs,
             WhileWaiting meanwhile = WhileWaiting::ServeMainThread);

} // namespace wctest
