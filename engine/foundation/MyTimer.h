#pragma once
// The playback clock of a render context: where playback stands, in seconds.
//
// The render thread of a context starts, plays and reads its clock; the user
// interface pauses it, sets it to a time and asks whether it is paused. Every
// operation is safe from both threads.
//
// No floating-point control word is set at start-up: on x86-64 every
// floating-point exception is masked by default (SSE MXCSR), in every thread,
// so engine arithmetic yields infinities and NaNs instead of trapping.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TMyTimer {
public:
    // A monotonic counter and its ticks per second; tests pass their own.
    using TCounter = std::function<int64_t()>;

    // Running but not started: the first Get starts it. Reads the steady clock.
    TMyTimer();
    // The same with another counter; a frequency of 0 or less means "no
    // counter": one tick is then taken as one second.
    TMyTimer(TCounter counter, double ticksPerSecond);
    ~TMyTimer() = default;
    TMyTimer(const TMyTimer&) = delete;
    TMyTimer& operator=(const TMyTimer&) = delete;

    void Start();
    // Reads 0 and stands still; wasSetTime reports it once.
    void Stop();
    void Pause();
    // Resumes a paused clock from where it stood; nothing on a running one.
    void Play();
    // Moves the reading to aTime without changing the running or paused state.
    void SetTime(double aTime);
    double Get();
    bool isPause() const;
    // True once after each SetTime or Stop: the render thread asks it once per
    // frame to learn that the user moved the playback position.
    bool wasSetTime();

private:
    double elapsed() const;

    std::recursive_mutex mCS;
    TCounter mCounter;
    std::atomic<int64_t> mStartTime{0};
    double mPauseTime = 0;
    double mPauseTimeSaved = 0;
    double mWaitTime = 0;
    double mSetTime = 0;
    double mRfreq = 1.0;
    std::atomic<bool> mFirstTimeGet{true};
    std::atomic<int> mPause{0};
    std::atomic<int> mWasSetTime{0};
};

// One clock per GPU context: 0 the main window's player, 1 the slide editor's
// preview. The code that builds a context creates its clock and frees it.
extern std::unique_ptr<TMyTimer> ContextTimers[2];
