#pragma once
// Loads libMediabridge.so from the folder LibAV of the program folder (or, when
// that has none, of the running executable's folder) the first time any caller
// needs FFmpeg; it is never unloaded. Thread-safe.

#include "Mediabridge.h"

// The library's factories; null when the library is missing, does not load or
// is of another version (said once in the log). A failed load is tried again
// on the next call, so a library put in place later is found.
const TMediabridgeFactories* Mediabridge();
