#pragma once
// Sound export: the sound of a media file, from a start time, for a length,
// at a volume and a speed, re-encoded into the format that the destination's
// extension names. One or two CExportSound passes (the second changes the
// speed); the caller advances the export by polling, one packet per poll.

#include <atomic>
#include <string>
#include <vector>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct AVAudioFifo;
struct AVCodec;
}

namespace Clipdeck {

class CExportSound {
public:
    CExportSound() = default;
    ~CExportSound();
    CExportSound(const CExportSound&) = delete;
    CExportSound& operator=(const CExportSound&) = delete;

    // Opens the source, seeks to the start and opens the destination. The
    // sound is written to a unique temporary file beside the destination that
    // replaces it when the pass completes.
    // File names in UTF-8.
    bool start(const std::string& source, const std::string& destination, double start, double length,
               double volume, double speed);
    // One packet; true when the pass has ended.
    bool step();
    void stop() { mStop = 1; }
    float progress() const { return mProgress; }
    bool found() const { return mFound.load() == 1; }
    // Whether the pass wrote its destination completely.
    bool completed() const { return mCompleted; }

    // The arguments given to the pass (kept for a second pass started later).
    std::string source, destination;
    double startTime = 0, length = 0, volume = 1.0, speed = 1.0;

private:
    bool open_audio_input();
    bool decode_packet(AVPacket* packet);
    int open_encoder();
    bool add_audio_stream();
    void configureEncoder(const AVCodec* codec, bool sourceBitRate);
    int open_audio();
    bool encode(AVFrame* frame);
    bool write_audio_frame(AVFrame* frame);
    void write_delayed_frames();
    bool processFrame(AVFrame* frame);
    void finish();
    void release();

    AVFormatContext* mInput = nullptr;
    int mAudioStream = -1;
    AVCodecContext* mDecoder = nullptr;
    AVFrame* mDecoded = nullptr;
    AVFrame* mOutputFrame = nullptr;
    AVPacket* mPacket = nullptr;
    AVPacket* mEncodedPacket = nullptr;
    SwrContext* mFirstResampler = nullptr;
    SwrContext* mSecondResampler = nullptr;
    AVFormatContext* mOutput = nullptr;
    AVStream* mOutStream = nullptr;
    AVCodecContext* mEncoder = nullptr;
    AVAudioFifo* mFifo = nullptr;
    int64_t mNextPts = 0;
    double mPosition = 0;
    int mBitRate = 0, mSampleRate = 0, mChannels = 0, mFrameSize = 0;
    double mTimeBase = 0;
    float mProgress = 0;
    std::atomic<int32_t> mStop{0}, mFound{1};
    int mFailedReads = 0;
    std::vector<uint8_t> mMix;
    std::string mTempPath;
    bool mOutputOpen = false;
    bool mCompleted = false;
    int mMidFormat = 0; // sample format between the two resamplers
};

// The process-wide export (first and second pass), used under the sound lock.
namespace SoundExport {
bool start(const std::u16string& source, const std::u16string& destination, double start, double length,
           double volume, double speed);
bool poll();
// An export started and not yet ended or stopped.
bool active();
float progress();
bool soundFound();
void stop();
} // namespace SoundExport

} // namespace Clipdeck
