#pragma once
// Where a benchmark finds what the build made: benchmarks lie in
// build/tests-bin, the program folder is build/bin. Found from the running
// executable rather than taken as an absolute path on the command line, which
// would keep a second clone (as on CI) from reusing the compiler cache.

#include <filesystem>
#include <string>

// The folder of the running benchmark (build/tests-bin).
inline std::string BenchBinDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// The built program folder (build/bin).
inline std::string BenchProgramDir() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
}
