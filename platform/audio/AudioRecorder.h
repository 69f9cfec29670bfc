#pragma once
// Recording from the default capture device into an audio file: SDL2 captures
// 16-bit samples at the chosen rate and channels, FFmpeg encodes them as WAV
// (pcm_s16le), MP3 (libmp3lame) or FLAC on a writer thread of the recorder.
//
// The pause flag is an atomic the caller owns: while it is not 0 the capture
// callback drops what it captures, so a paused stretch is not in the file.
// Start and Stop are for one thread (the user interface's); the counters may
// be read from any thread.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IMediaAudioFileEncoder;

namespace Audio {

enum class TAudioCodec { Wav, Mp3, Flac };

// Encodes interleaved 16-bit samples into a file (the format by the codec,
// whatever the file's extension). The work is done in libMediabridge.so,
// loaded on the first Open; without it Open answers orNoCodec.
class TAudioFileEncoder {
public:
    TAudioFileEncoder();
    ~TAudioFileEncoder();
    TAudioFileEncoder(const TAudioFileEncoder&) = delete;
    TAudioFileEncoder& operator=(const TAudioFileEncoder&) = delete;

    enum TOpenResult { orOk, orNoCodec, orCannotWrite };
    // BitRate 0 leaves the codec's own (FLAC). Error: what failed.
    TOpenResult Open(const QString& FileName, TAudioCodec Codec, int Rate, int Channels, int64_t BitRate,
                     QString* Error = nullptr);
    // Frames of Channels samples each; false once encoding failed.
    bool Write(const int16_t* Samples, int Frames);
    // Encodes what is left and writes the file's end; the file is complete
    // after it. False when anything failed.
    bool Finish();
    int64_t FramesWritten() const { return mFramesWritten; }

private:
    // Given back to the media library's loader, which counts its objects.
    struct TImplDelete {
        void operator()(IMediaAudioFileEncoder* Impl) const;
    };
    std::unique_ptr<IMediaAudioFileEncoder, TImplDelete> S;
    int64_t mFramesWritten = 0;
};

struct TRecordSettings {
    QString FileName;
    TAudioCodec Codec = TAudioCodec::Mp3;
    int Rate = 44100;
    int Channels = 1;
    int64_t BitRate = 128000; // 0 for the codec's own
};

class TAudioRecorder {
public:
    TAudioRecorder();
    ~TAudioRecorder(); // stops a recording, keeping its file
    TAudioRecorder(const TAudioRecorder&) = delete;
    TAudioRecorder& operator=(const TAudioRecorder&) = delete;

    enum TStartResult { srOk, srNoDevice, srCannotWrite, srNoCodec };
    // Opens the capture device (failing: srNoDevice, before the file is
    // touched), then the file (srCannotWrite, srNoCodec), and starts. PauseFlag
    // may be null (never paused).
    TStartResult Start(const TRecordSettings& Settings, const std::atomic<int>* PauseFlag,
                       QString* Error = nullptr);
    // Ends the capture and completes the file; nothing without a recording.
    void Stop();
    bool Working() const { return mDevice != 0; }

    // Recorded (in the file) and captured (also while paused), in ms.
    int64_t RecordedMs() const;
    int64_t CapturedMs() const;
    // An encoding failure during the recording (empty: none).
    QString Error() const;

private:
    static void captured(void* user, uint8_t* stream, int len);
    void writerLoop();

    uint32_t mDevice = 0;
    bool mSubsystem = false;
    int mRate = 44100, mChannels = 1;
    const std::atomic<int>* mPauseFlag = nullptr;
    std::atomic<int64_t> mCapturedFrames{0}, mRecordedFrames{0};
    std::unique_ptr<TAudioFileEncoder> mEncoder;
    mutable std::mutex mLock;
    std::condition_variable mWake;
    std::vector<int16_t> mPending;
    bool mEnding = false;
    QString mError;
    std::thread mWriter;
};

} // namespace Audio
