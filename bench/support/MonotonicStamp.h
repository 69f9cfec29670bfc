#pragma once
// A moment on CLOCK_MONOTONIC, which a probe process and the benchmark that
// started it share: the probe writes down when it did something, the
// benchmark subtracts it from when the probe's process ended.

#include <time.h>

#include <fstream>
#include <string>

inline double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Writes the moment now into the file (replacing it).
inline void WriteMonotonicStamp(const std::string& file) {
    std::ofstream out(file, std::ios::trunc);
    out.precision(17);
    out << MonotonicSeconds();
}
