#pragma once
// The folders of this build, for the tests, the fuzz harnesses and the
// benchmarks' tools. They are compiled into one unit of their own that
// includes nothing else: the absolute folders on its command line differ in
// every clone, so in a second clone only that small unit misses the compiler
// cache.
namespace wcbuild {
extern const char* const ProgramDir;  // the program folder the build lays out
extern const char* const TestDataDir; // tests/dataset in the sources
extern const char* const SourceDir;   // the top of the sources
extern const char* const TestsBinDir; // the test executables and stand-in libraries
} // namespace wcbuild
