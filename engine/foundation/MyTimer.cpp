#include "MyTimer.h"

#include <chrono>

std::unique_ptr<TMyTimer> ContextTimers[2];

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TMyTimer::TMyTimer() : TMyTimer(steadyNanoseconds, 1e9) {}

TMyTimer::TMyTimer(TCounter counter, double ticksPerSecond)
    : mCounter(std::move(counter)), mRfreq(ticksPerSecond > 0 ? 1.0 / ticksPerSecond : 1.0) {}

double TMyTimer::elapsed() const {
    return double(mCounter() - mStartTime) * mRfreq;
}

void TMyTimer::Start() {
    mFirstTimeGet = false;
    mStartTime = mCounter();
}

void TMyTimer::Stop() {
    std::lock_guard lock(mCS);
    mFirstTimeGet = false;
    mWasSetTime.exchange(1);
    mStartTime = mCounter();
    mWaitTime = 0;
    mSetTime = 0;
    mPauseTime = 0;
    mPauseTimeSaved = 0;
    mPause.exchange(1);
}

void TMyTimer::Pause() {
    if (mPause == 1) return;
    std::lock_guard lock(mCS);
    // Asked again under the lock: a second caller that raced past the first
    // test must not move the reading.
    if (mPause == 1) return;
    // A clock paused before anything started it would otherwise count from
    // counter zero (the machine's uptime) and, once played, read negative:
    // it starts now, so it stands at 0.
    if (mFirstTimeGet) Start();
    const double e = elapsed();
    mPauseTime = e;
    mPauseTimeSaved = e - mWaitTime;
    mPause.exchange(1);
}

void TMyTimer::Play() {
    if (mPause != 1) return;
    std::lock_guard lock(mCS);
    // Two racing calls would otherwise count the paused interval twice.
    if (mPause != 1) return;
    mWaitTime = mWaitTime + elapsed() - mPauseTime;
    mPause.exchange(0);
}

void TMyTimer::SetTime(double aTime) {
    mWasSetTime.exchange(1);
    std::lock_guard lock(mCS);
    mSetTime = aTime;
    mStartTime = mCounter();
    mPauseTime = 0;
    mPauseTimeSaved = 0;
    mWaitTime = 0;
}

double TMyTimer::Get() {
    std::lock_guard lock(mCS);
    if (mPause == 1) return mPauseTimeSaved + mSetTime;
    if (mFirstTimeGet) Start();
    return elapsed() - mWaitTime + mSetTime;
}

bool TMyTimer::isPause() const {
    return mPause == 1;
}

bool TMyTimer::wasSetTime() {
    return mWasSetTime.exchange(0) == 1;
}
