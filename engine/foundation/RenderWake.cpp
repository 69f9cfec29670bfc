#include "RenderWake.h"

#include <condition_variable>
#include <mutex>

namespace {

std::mutex gWakeLock;
std::condition_variable gWake;
uint64_t gWakeCount = 0;

} // namespace

void WakeRenderThreads() {
    {
        std::lock_guard guard(gWakeLock);
        ++gWakeCount;
    }
    gWake.notify_all();
}

uint64_t RenderWakeCount() {
    std::lock_guard guard(gWakeLock);
    return gWakeCount;
}

void WaitRenderWake(uint64_t Seen) {
    std::unique_lock guard(gWakeLock);
    gWake.wait(guard, [Seen] { return gWakeCount != Seen; });
}
