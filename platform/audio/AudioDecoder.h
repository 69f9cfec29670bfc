#pragma once
// Decoding the sound of a local audio or video file with FFmpeg into
// interleaved samples of a chosen layout, rate and format. Playback and both
// waveform extractions go through this one helper. The work is done in
// libMediabridge.so, loaded on the first Open; without it Open fails.

#include <QString>

#include <cstdint>
#include <memory>

class IMediaAudioDecoder;

enum class TAudioSampleFormat { S16, Float };

class TAudioDecoder {
public:
    TAudioDecoder();
    ~TAudioDecoder();
    TAudioDecoder(const TAudioDecoder&) = delete;
    TAudioDecoder& operator=(const TAudioDecoder&) = delete;

    // Opens the file as a local "file:" URL (no other protocol is ever
    // reached) and a decoder for its first audio stream. False when the file
    // is missing, unreadable or has no decodable sound.
    bool Open(const QString& fileName);
    void Close();
    bool IsOpen() const;

    // The first audio stream as stored.
    int SourceChannels() const;
    int SourceRate() const;
    // The audio stream's duration, else the container's; 0 when unknown.
    int64_t DurationUs() const;

    // What Decode hands out; channels or rate 0 keep the source's. Set before
    // the first Decode or after a Seek.
    void SetOutput(int channels, int rate, TAudioSampleFormat format);
    int OutChannels() const;
    int OutRate() const;

    // Seeks to us (microseconds); with any also to a non-key frame.
    bool Seek(int64_t us, bool any);

    // Decodes the next buffer; false at the end of the stream or at damage
    // that stops the file from being read further.
    bool Decode();
    const uint8_t* Data() const;
    int Bytes() const;
    int Frames() const;
    // Time stamp of the buffer's first sample.
    int64_t TimeUs() const;

private:
    // Given back to the media library's loader, which counts its objects.
    struct TImplDelete {
        void operator()(IMediaAudioDecoder* Impl) const;
    };
    // Made on the first Open that finds the library.
    std::unique_ptr<IMediaAudioDecoder, TImplDelete> mImpl;
};
