#pragma once
// A full disk without a small file system to fill: while the limit holds, no
// file of this process grows past Bytes. As on a full disk, write() then
// stores what fits and returns the short count, and the next write fails.
// SIGXFSZ, which would end the process, is ignored meanwhile.

#include <csignal>
#include <sys/resource.h>

namespace wctest {

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit limit = mOld;
        limit.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

} // namespace wctest
