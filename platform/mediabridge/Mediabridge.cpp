/*
 * Fills one static table with the version and the three maker functions, and hands out its address
 * through an entry point with an unmangled name.
 */
#include "Mediabridge.h"

// The implementations, one per file.
IMediaAudioDecoder* NewMediaAudioDecoder();
IMediaAudioFileEncoder* NewMediaAudioFileEncoder();
IMediaThumbnailer* NewMediaThumbnailer();

extern "C" __attribute__((visibility("default"))) const TMediabridgeFactories* MediabridgeFactories() {
    static const TMediabridgeFactories factories{MediabridgeVersion, &NewMediaAudioDecoder,
                                                 &NewMediaAudioFileEncoder, &NewMediaThumbnailer};
    return &factories;
}
