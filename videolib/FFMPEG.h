#pragma once
// CFFMPEG: one opened media file: the demuxer, the video decoder with a
// scaler to packed BGR24 or BGRA pictures, and the audio decoder with an
// optional resampler. Not thread-safe: one thread uses a decoder at a time.

#include "Clipdeck.h"
#include "MpegExportFrames.h"

#include <string>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct SwsContext;
struct SwrContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
}

namespace Clipdeck {

// Multiplies the colour of Count BGRA pixels by their alpha, in place.
void PremultiplyBGRA(uint8_t* pixels, size_t count);

// Threads for the picture decoder of a clip of Width x Height: one per half a
// megapixel, at least one, at most the machine's cores; WC_DECODER_THREADS in
// the environment stands instead (0: FFmpeg's own, one a core and one more).
// With FFmpeg's own count every clip started about nine threads, each with a
// copy of the decoder's state and a picture in flight: ten small clips in the
// editor were ninety threads on eight cores, decoding no faster, and with a
// heap for each thread the ended ones left their heaps' free ends behind.
int PictureDecoderThreads(int width, int height);

class CFFMPEG {
public:
    CFFMPEG(FrameReadyCallback callback, uint32_t k1, uint32_t k2, int32_t slot);
    ~CFFMPEG();
    CFFMPEG(const CFFMPEG&) = delete;
    CFFMPEG& operator=(const CFFMPEG&) = delete;

    // Opens the file (closing whatever was open); false with a log line on failure.
    bool Load(const std::u16string& file, bool fourBytesPerPixel);
    bool LoadForGetSize(const std::u16string& file, uint32_t* width, int32_t* height, double* duration,
                        uint8_t* hasAudio);
    void CorrectAspect(int& width, int& height) const;
    // Playback path: decodes one packet (empty: drains the decoder) into a
    // frame's time window; the picture stays in the decoded frame for
    // ConvertPicture.
    bool ReadVideoFrame(AVPacket* packet, FrameRecord& record, bool& eof);
    // Converts the last decoded picture into the record's pixels.
    void ConvertPicture(FrameRecord& record);
    // Frame-at-time path: reads until a picture is decoded, times it and
    // converts it into the record.
    bool ReadNextVideoFrame(FrameRecord& record, bool& eof);
    bool ReadAudioFrame(AVPacket* packet, AudioRecord& record, std::vector<uint8_t>& buffer, bool& eof);
    bool InitResampler();
    void Close();

    // Seeks the file to `seconds` on the video stream (av_seek_frame flags);
    // a successful seek flushes the decoders and clears the timing state.
    bool SeekSeconds(double seconds, int flags);
    void ClearTiming();
    void CloseAudioDecoder();

    double ClipDuration() const;
    // Raw streams and some live captures carry no duration.
    bool durationKnown() const { return ClipDuration() > 0; }
    // Time of the video stream's first frame in the file's own timeline, -1
    // when the file does not say (never below 0).
    double FirstFrameTime() const;
    // False for streams whose pictures carry no timestamps: their times come
    // from their order, and a seek can only go back to the start.
    bool seeksByTime() const { return !mUntimed; }
    // Seconds of one frame at the stream's rate.
    double frameLength() { return 1.0 / frameRate(); }
    bool isOpen() const { return mOpen; }
    bool hasFile() const { return mFormat != nullptr; }
    bool hasVideoDecoder() const { return mVideo != nullptr; }
    bool hasAudioDecoder() const { return mAudio != nullptr; }
    AVFormatContext* format() const { return mFormat; }
    AVCodecContext* audioContext() const { return mAudio; }
    AVCodecContext* videoContext() const { return mVideo; }
    int videoStream() const { return mVideoStream; }
    int audioStream() const { return mAudioStream; }
    double videoTimeBase() const { return mVideoTimeBase; }
    // Coded size after CorrectAspect (0 without a video decoder).
    void pictureSize(int& width, int& height) const;
    const std::u16string& fileName() const { return mFileName; }
    bool fourBytesPerPixel() const { return mFourBytes; }

    FrameReadyCallback callback() const { return mCallback; }
    uint32_t k1() const { return mK1; }
    uint32_t k2() const { return mK2; }
    int32_t slot() const { return mSlot; }

    // Sound output chosen by the device set-up.
    bool resample = false;
    int outSampleFormat = 0;
    int outSampleRate = 0;
    int outChannels = 0;

private:
    bool openInput(const std::u16string& file, const char* context);
    int receiveVideo();
    // Start of the decoded picture: its timestamp, or for an untimed picture
    // its order at the stream's frame rate. Negative: unusable.
    double pictureTime();
    // False, with a log line, when the video stream's pictures exceed the
    // pixel budget.
    bool pictureAllowed(const char* context) const;
    // A VP8 or VP9 stream that a WebM file marks as carrying alpha.
    static bool webmAlpha(const AVStream* stream);
    float frameRate();

    std::u16string mFileName;
    bool mFourBytes = false;
    FrameReadyCallback mCallback = nullptr;
    uint32_t mK1 = 0, mK2 = 0;
    int32_t mSlot = 0;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mVideo = nullptr;
    AVCodecContext* mAudio = nullptr;
    SwsContext* mScaler = nullptr;
    SwrContext* mResampler = nullptr;
    AVFrame* mDecoded = nullptr;
    AVFrame* mAudioDecoded = nullptr;
    AVFrame* mAudioOut = nullptr;
    AVPacket* mReadPacket = nullptr;
    int mPictureFormat = 3;
    int mPictureWidth = 0, mPictureHeight = 0;
    double mVideoTimeBase = 0, mAudioTimeBase = 0;
    double mLastVideoTime = 0, mPrevVideoTime = 0, mPrevAudioTime = 0, mAudioLength = 0, mVideoLength = 0;
    int mVideoStream = -1, mAudioStream = -1;
    bool mVideoDrained = false;
    bool mUntimed = false;
    int64_t mUntimedIndex = 0;
    bool mResamplerReady = false;
    bool mOpen = false;
    float mFrameRate = 0;
    bool mFrameRateKnown = false;
};

} // namespace Clipdeck
