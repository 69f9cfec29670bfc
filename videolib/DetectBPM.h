#pragma once
// Tempo detection: decodes a stretch of a sound file (at least 120 s) to
// mono 16-bit sound and estimates its tempo in beats per minute from onset
// curves in a low and a high band and the loudness.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
}

namespace Clipdeck {

// Windowed DFT magnitudes of one band of bins over a block of N samples.
class BandFilter {
public:
    BandFilter(int blockSize, double sampleRate, double lower, double upper);
    int binCount() const { return mBinCount; }
    int firstBin() const { return mFirst; }
    // Magnitudes of the band's bins over block x (N samples) into out.
    void magnitudes(const double* x, double* out) const;

private:
    int mN;
    double mSampleRate, mLower, mUpper;
    bool mWindow = true;
    int mFirst = 0, mLast = 0, mBinCount = 0;
    std::vector<double> mSin, mCos;
};

class TempoEstimator {
public:
    explicit TempoEstimator(float sampleRate);
    void feed(const float* samples, size_t count);
    // Beats per minute, or 0 when no tempo could be found.
    double finish();

    int blockSize() const { return mN; }
    int hop() const { return mHop; }

private:
    void processBlock();

    double mMinTempo = 55.0, mMaxTempo = 190.0;
    int mBeatsPerBar = 4;
    float mSampleRate;
    int mN, mHop;
    std::vector<double> mLowChange, mHighChange, mLoudness, mCandidates;
    std::unique_ptr<BandFilter> mLow, mHigh;
    std::vector<double> mBlock, mPending;
    int mPendingCount = 0;
    std::vector<double> mMagnitudes, mPrevLow, mPrevHigh;
};

class CDetectBPM {
public:
    CDetectBPM() = default;
    ~CDetectBPM();
    CDetectBPM(const CDetectBPM&) = delete;
    CDetectBPM& operator=(const CDetectBPM&) = delete;

    double detect(const std::u16string& file, double start, double length);

private:
    bool open_audio_input();
    bool decode_packet(AVPacket* packet);
    bool step();
    void release();

    AVFormatContext* mInput = nullptr;
    int mAudioStream = -1;
    AVCodecContext* mDecoder = nullptr;
    AVFrame* mDecoded = nullptr;
    AVPacket* mPacket = nullptr;
    SwrContext* mResampler = nullptr;
    std::unique_ptr<TempoEstimator> mEstimator;
    double mPosition = 0;
    AVFrame* mConverted = nullptr;
    int mBitRate = 0, mSampleRate = 0, mChannels = 0, mFrameSize = 0;
    double mStart = 0, mLength = 0, mTimeBase = 0;
    float mProgress = 0;
    std::atomic<int32_t> mStop{0}, mFound{1};
    int mFailedReads = 0;
    std::vector<float> mFloatSamples;
    std::string mFileName;
};

} // namespace Clipdeck
