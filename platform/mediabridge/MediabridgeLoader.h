#pragma once
// Loads libMediabridge.so from the folder LibAV of the program folder (or, when
// that has none, of the running executable's folder) the first time any caller
// needs FFmpeg. Thread-safe.
//
// The program makes the library's objects only through the New functions
// below and frees them only through DeleteMediabridgeObject: so the loader
// knows when none is alive, and UnloadMediabridgeWhenUnused may then let the
// library (and FFmpeg with it) go until the next object is asked for.

#include "Mediabridge.h"

// The library's factories; null when the library is missing, does not load or
// is of another version (said once in the log). A failed load is tried again
// on the next call, so a library put in place later is found. Valid only
// while the library is not unloaded: for objects use the functions below.
const TMediabridgeFactories* Mediabridge();

// A new object of the library (the library opened first when it is not);
// null when the library is not there.
IMediaAudioDecoder* NewMediabridgeAudioDecoder();
IMediaAudioFileEncoder* NewMediabridgeAudioFileEncoder();
IMediaThumbnailer* NewMediabridgeThumbnailer();
void DeleteMediabridgeObject(IMediaAudioDecoder* Object);
void DeleteMediabridgeObject(IMediaAudioFileEncoder* Object);
void DeleteMediabridgeObject(IMediaThumbnailer* Object);

// Closes the library when none of its objects is alive (true then, also when
// it was not open). On the main thread, while the program runs; never at
// exit (see MediabridgeLoader.cpp).
bool UnloadMediabridgeWhenUnused();
