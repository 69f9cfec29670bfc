// A library whose loading never ends: its constructor, which runs inside
// dlopen with the dynamic loader's lock held, writes one byte to the file
// descriptor WC_LOADER_STALL_FD names and then waits forever. The crash
// probe loads it on a thread to crash while the lock is held.
#include <cstdlib>
#include <unistd.h>

namespace {

[[gnu::constructor]] void stallTheLoader() {
    if (const char* fd = std::getenv("WC_LOADER_STALL_FD")) {
        const char inside = 1;
        while (::write(std::atoi(fd), &inside, 1) < 0) {
        }
    }
    for (;;)
        ::pause();
}

} // namespace
