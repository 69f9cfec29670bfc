/*
 * Defines four paths from macros; the included extern declarations give these const pointers
 * external linkage.
 */
#include "BuildFolders.h"

namespace wcbuild {
const char* const ProgramDir = WC_PROGRAM_DIR;
const char* const TestDataDir = WC_TEST_DATA_DIR;
const char* const SourceDir = WC_SOURCE_DIR;
const char* const TestsBinDir = WC_TESTS_BIN_DIR;
} // namespace wcbuild
