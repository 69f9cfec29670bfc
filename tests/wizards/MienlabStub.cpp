// A stand-in face library for the wizard's tests: it answers by file name and
// can hold a search until the test releases it.
//   ".../face-<L>-<T>-<R>-<B>.<ext>"  the rectangle, in hundredths
//   any other name                    zeros (no face)
// While held (MienlabStubHold(1)), a search waits inside the call until
// MienlabStubHold(0). MienlabStubCalls counts the searches.
#include "Mienlab.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {
std::mutex lock;
std::condition_variable changed;
bool held = false;
int calls = 0;
int waiting = 0;
} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t InitImageEn(void) {
    return 1;
}

__attribute__((visibility("default"))) void FinalImageEn(void) {}

__attribute__((visibility("default"))) void GetAllFacesRect(const char16_t* fileName, float* left, float* top,
                                                            float* right, float* bottom) {
    *left = *top = *right = *bottom = 0;
    std::string name;
    for (const char16_t* c = fileName; c && *c; ++c)
        name += char(*c < 128 ? *c : '?');
    {
        std::unique_lock<std::mutex> guard(lock);
        ++calls;
        ++waiting;
        changed.notify_all();
        changed.wait(guard, [] { return !held; });
        --waiting;
    }
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    int l = 0, t = 0, r = 0, b = 0;
    if (std::sscanf(base.c_str(), "face-%d-%d-%d-%d.", &l, &t, &r, &b) == 4) {
        *left = float(l) / 100;
        *top = float(t) / 100;
        *right = float(r) / 100;
        *bottom = float(b) / 100;
    }
}

__attribute__((visibility("default"))) void MienlabStubHold(int32_t hold) {
    std::lock_guard<std::mutex> guard(lock);
    held = hold != 0;
    changed.notify_all();
}

__attribute__((visibility("default"))) int32_t MienlabStubCalls(void) {
    std::lock_guard<std::mutex> guard(lock);
    return calls;
}

// How many searches are inside the call (held or not yet returned).
__attribute__((visibility("default"))) int32_t MienlabStubWaiting(void) {
    std::lock_guard<std::mutex> guard(lock);
    return waiting;
}
}
