#pragma once
// The interfaces of libMediabridge.so, the program's one user of FFmpeg. The
// program loads the library on first use (MediabridgeLoader.h), so starting it
// does not load FFmpeg's libraries; both sides are built from this header with
// the same compiler and Qt, so C++ interfaces may cross the boundary.

#include <QImage>
#include <QString>

#include <cstdint>

// Decodes the first audio stream of a local file into interleaved samples
// (the contract of TAudioDecoder, which forwards to it).
class IMediaAudioDecoder {
public:
    virtual ~IMediaAudioDecoder() = default;
    virtual bool Open(const QString& fileName) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int SourceChannels() const = 0;
    virtual int SourceRate() const = 0;
    virtual int64_t DurationUs() const = 0;
    // Format: 0 for signed 16-bit, 1 for float.
    virtual void SetOutput(int channels, int rate, int format) = 0;
    virtual int OutChannels() const = 0;
    virtual int OutRate() const = 0;
    virtual bool Seek(int64_t us, bool any) = 0;
    virtual bool Decode() = 0;
    virtual const uint8_t* Data() const = 0;
    virtual int Bytes() const = 0;
    virtual int Frames() const = 0;
    virtual int64_t TimeUs() const = 0;
};

// Encodes interleaved 16-bit samples into a file (Audio::TAudioFileEncoder's
// contract). Codec: 0 WAV, 1 MP3, 2 FLAC. Open answers 0 (done), 1 (no codec)
// or 2 (cannot write).
class IMediaAudioFileEncoder {
public:
    virtual ~IMediaAudioFileEncoder() = default;
    virtual int Open(const QString& fileName, int codec, int rate, int channels, int64_t bitRate,
                     QString* error) = 0;
    virtual bool Write(const int16_t* samples, int frames) = 0;
    virtual bool Finish() = 0;
    virtual int64_t FramesWritten() const = 0;
};

// The still picture of a video file (VideoThumbnail.h's contract for one call).
class IMediaThumbnailer {
public:
    virtual ~IMediaThumbnailer() = default;
    virtual bool Thumbnail(const QString& fileName, int size, int64_t& duration, QImage& bitmap) = 0;
};

// What the library's one entry point hands out. Objects are made with new and
// deleted by the caller through their virtual destructors.
struct TMediabridgeFactories {
    int Version;
    IMediaAudioDecoder* (*NewAudioDecoder)();
    IMediaAudioFileEncoder* (*NewAudioFileEncoder)();
    IMediaThumbnailer* (*NewThumbnailer)();
};

constexpr int MediabridgeVersion = 1;
// The name of the entry point and its type.
#define MEDIABRIDGE_ENTRY "MediabridgeFactories"
using TMediabridgeEntry = const TMediabridgeFactories* (*)();
