/*
 * Turns a media file into timed pictures and sound through FFmpeg. Load opens the container, picks
 * the streams and builds decoders and scaler, while LoadForGetSize stops after the container and
 * only reports figures. From there pictures come by one of two routes: packets handed in by the
 * caller go through ReadVideoFrame and then ConvertPicture, or ReadNextVideoFrame reads the
 * packets itself and converts at once. Both routes share one decoded frame, one drained flag and
 * the timing fields, which a seek resets together with the decoders. Sound packets go through
 * ReadAudioFrame, which uses a resampler once InitResampler has built it from the output settings.
 */
#include "FFMPEG.h"

#include "Limits.h"
#include "Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Clipdeck {

namespace {
// Names always reach the demuxer as local files: a name that looks like a
// protocol ("http:", "pipe:", "concat:") must not make FFmpeg go elsewhere.
std::string localUrl(const std::u16string& file) {
    return "file:" + toUtf8(file);
}

// The old layout is released first because av_channel_layout_default overwrites the struct, and a
// custom channel map held in it would leak.
void defaultLayout(AVChannelLayout* layout, int channels) {
    av_channel_layout_uninit(layout);
    av_channel_layout_default(layout, channels == 2 ? 2 : 1);
}

// Pixels of picture per thread of a clip's picture decoder.
constexpr int64_t kPixelsPerDecoderThread = int64_t(1) << 19;
} // namespace

// Rounds to the nearest whole number of half megapixels, then clamps to 1 and the core count.
// 1920x1080 is 2073600 pixels: adding 262144 and dividing by 524288 gives 4 threads. 640x360 gives
// 0, raised to 1. An environment value that is no number reads as 0 through atoi.
int PictureDecoderThreads(int width, int height) {
    // A count given in the environment stands (0: FFmpeg's own choice, as
    // many as the machine has cores), so that a benchmark can weigh both.
    if (const char* given = std::getenv("WC_DECODER_THREADS"); given && *given)
        return std::clamp(std::atoi(given), 0, 64);
    // hardware_concurrency may return 0 when the count is unknown; the upper bound of the clamp
    // below must not fall under its lower bound of 1.
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Widened to 64 bits before multiplying, so that a large size from a header can't overflow an
    // int.
    const int64_t pixels = int64_t(std::max(width, 1)) * std::max(height, 1);
    return int(
        std::clamp((pixels + kPixelsPerDecoderThread / 2) / kPixelsPerDecoderThread, int64_t(1), cores));
}

// Opens nothing; the file comes with Load. Whether a callback is given matters there: without one
// the picture decoder gets a single thread. The other values are only kept for their accessors.
CFFMPEG::CFFMPEG(FrameReadyCallback callback, uint32_t k1, uint32_t k2, int32_t slot)
    : mCallback(callback), mK1(k1), mK2(k2), mSlot(slot) {}

CFFMPEG::~CFFMPEG() {
    Close();
}

// On a failed probe the container stays open in mFormat, so hasFile() is then true although the
// load failed; the next Close or the destructor releases it.
bool CFFMPEG::openInput(const std::u16string& file, const char* context) {
    const std::string url = localUrl(file);
    if (avformat_open_input(&mFormat, url.c_str(), nullptr, nullptr) < 0) {
        mFormat = nullptr;
        writeLog("[%s] %s", context, "ffmpeg: Unable to open input file\n");
        return false;
    }
    // Reading the stream information decodes a first picture: a header that
    // claims a huge one must not make it allocate the memory for it.
    const unsigned streams = mFormat->nb_streams;
    // FFmpeg expects one dictionary for each stream known before the probe. The count is taken
    // beforehand because probing may discover further streams.
    std::vector<AVDictionary*> options(streams, nullptr);
    for (AVDictionary*& o : options)
        av_dict_set_int(&o, "max_pixels", kMaxPictureArea, 0);
    const int found = avformat_find_stream_info(mFormat, streams ? options.data() : nullptr);
    // The probe leaves unused entries in the dictionaries, so they are freed before its result is
    // looked at, on success and failure alike.
    for (AVDictionary*& o : options)
        av_dict_free(&o);
    if (found < 0) {
        writeLog("[%s] %s", context, "ffmpeg: Unable to find stream info\n");
        return false;
    }
    return true;
}

// Decides by codec and by the stream's alpha_mode tag, which must be exactly "1"; a missing tag
// counts as no alpha.
bool CFFMPEG::webmAlpha(const AVStream* stream) {
    const AVCodecID codec = stream->codecpar->codec_id;
    if (codec != AV_CODEC_ID_VP8 && codec != AV_CODEC_ID_VP9) return false;
    const AVDictionaryEntry* mode = av_dict_get(stream->metadata, "alpha_mode", nullptr, 0);
    return mode && mode->value && std::string(mode->value) == "1";
}

// Needs mVideoStream to be set already. Both the stored size and the size after CorrectAspect are
// tested, since the correction can widen a picture that fits into one that doesn't.
bool CFFMPEG::pictureAllowed(const char* context) const {
    const AVCodecParameters* par = mFormat->streams[mVideoStream]->codecpar;
    int w = par->width, h = par->height;
    CorrectAspect(w, h);
    if (pictureSizeAllowed(par->width, par->height) && pictureSizeAllowed(w, h)) return true;
    const std::string message =
        "picture size out of bounds: " + std::to_string(par->width) + "x" + std::to_string(par->height);
    writeLog("[%s] %s", context, message.c_str());
    return false;
}

// After a failure the members opened so far remain until the next Close, but isOpen() stays false,
// because mOpen is set as the very last step.
bool CFFMPEG::Load(const std::u16string& file, bool fourBytesPerPixel) {
    Close();
    mFileName = file;
    mFourBytes = fourBytesPerPixel;
    if (!openInput(file, "CFFMPEG::Load")) return false;
    // FFmpeg's own choice of sound stream comes first; the first sound stream in file order is the
    // fallback when it names none.
    const int best = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    mAudioStream = -1;
    if (best >= 0 && mFormat->streams[best]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        mAudioStream = best;
    } else {
        for (unsigned i = 0; i < mFormat->nb_streams; ++i)
            if (mFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                mAudioStream = int(i);
                break;
            }
    }
    // The first video stream in file order is taken, the same rule as in LoadForGetSize, so both
    // look at the same stream of a file.
    mVideoStream = -1;
    for (unsigned i = 0; i < mFormat->nb_streams; ++i)
        if (mFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            mVideoStream = int(i);
            break;
        }
    if (mVideoStream < 0) {
        writeLog("[%s] %s", "CFFMPEG::Load", "ffmpeg: Unable to find video stream\n");
        return false;
    }
    // Runs before a decoder exists, so that an oversized picture is turned away on the container's
    // word alone.
    if (!pictureAllowed("CFFMPEG::Load")) return false;
    if (mAudioStream >= 0 && !sampleRateAllowed(mFormat->streams[mAudioStream]->codecpar->sample_rate)) {
        // The clip still plays, without its sound.
        writeLog("[%s] %s", "CFFMPEG::Load", "sound sample rate out of bounds: playing without sound");
        // With the index back at -1 no sound decoder is opened further down, and audioStream()
        // reports a clip without sound.
        mAudioStream = -1;
    }
    // Returns an opened context that the caller owns, or null with nothing left to free. The
    // settings on the context must come before avcodec_open2, which reads them.
    auto openDecoder = [this](int stream, int threads) -> AVCodecContext* {
        const AVCodecParameters* par = mFormat->streams[stream]->codecpar;
        const AVCodec* codec = nullptr;
        // A picture with alpha asked for: WebM keeps a VP8 or VP9 clip's
        // alpha as a second stream inside its blocks, which only the libvpx
        // decoders read; FFmpeg's own decoders give the colour alone.
        if (mFourBytes && stream == mVideoStream && webmAlpha(mFormat->streams[stream])) {
            codec = avcodec_find_decoder_by_name(par->codec_id == AV_CODEC_ID_VP9 ? "libvpx-vp9" : "libvpx");
            if (!codec) writeLog("[%s] %s", "CFFMPEG::Load", "no libvpx decoder: the clip's alpha is lost");
        }
        // Also reached when the libvpx decoder was wanted but isn't in this FFmpeg build: the clip
        // then opens with the default decoder for its codec.
        if (!codec) codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (!ctx) return nullptr;
        if (avcodec_parameters_to_context(ctx, par) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        // Gives the decoder the unit of the packets' timestamps; pictureTime and ReadAudioFrame
        // multiply by this same time base to get seconds.
        ctx->pkt_timebase = mFormat->streams[stream]->time_base;
        ctx->thread_count = threads;
        // The container check covers only the declared size. This limit also holds for sizes the
        // decoder finds in the stream itself later on.
        ctx->max_pixels = kMaxPictureArea;
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        return ctx;
    };
    // The frame decoder decodes pictures with threads by their size (see
    // PictureDecoderThreads); the sound decoder never decodes pictures and
    // keeps to one.
    const AVCodecParameters* picture = mFormat->streams[mVideoStream]->codecpar;
    mVideo =
        openDecoder(mVideoStream, mCallback ? PictureDecoderThreads(picture->width, picture->height) : 1);
    if (!mVideo) {
        writeLog("[%s] %s", "CFFMPEG::Load", "ffmpeg: Unable to open codec\n");
        return false;
    }
    // Unlike a sample rate out of bounds, which only drops the sound, a sound decoder that can't
    // be opened fails the whole load.
    if (mAudioStream >= 0) {
        mAudio = openDecoder(mAudioStream, 1);
        if (!mAudio) {
            writeLog("[%s] %s", "CFFMPEG::Load", "ffmpeg: Unable to open codec\n");
            return false;
        }
    }
    // Must agree with the bytes per pixel ConvertPicture works out from mFourBytes: 4 for BGRA, 3
    // for BGR24.
    mPictureFormat = mFourBytes ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    int w = mVideo->width, h = mVideo->height;
    CorrectAspect(w, h);
    mPictureWidth = w;
    mPictureHeight = h;
    // Tested again with the decoder's own figures, which can differ from the container's after
    // opening. Without a known pixel format no scaler can be set up.
    if (!pictureSizeAllowed(w, h) || mVideo->pix_fmt == AV_PIX_FMT_NONE) {
        writeLog("[%s] %s", "CFFMPEG::Load", "Cannot initialize the conversion context\n");
        return false;
    }
    // Only a first scaler, for the size and format known now; ConvertPicture hands it back to
    // FFmpeg for every picture and may get another one.
    mScaler =
        sws_getCachedContext(nullptr, mVideo->width, mVideo->height, mVideo->pix_fmt, w, h,
                             AVPixelFormat(mPictureFormat), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!mScaler) {
        writeLog("[%s] %s", "CFFMPEG::Load", "Cannot initialize the conversion context\n");
        return false;
    }
    mDecoded = av_frame_alloc();
    mAudioDecoded = av_frame_alloc();
    mAudioOut = av_frame_alloc();
    mReadPacket = av_packet_alloc();
    if (!mDecoded || !mAudioDecoded || !mAudioOut || !mReadPacket) return false;
    mVideoTimeBase = av_q2d(mFormat->streams[mVideoStream]->time_base);
    mUntimed = false;
    mUntimedIndex = 0;
    if (mAudioStream >= 0) mAudioTimeBase = av_q2d(mFormat->streams[mAudioStream]->time_base);
    // A new file must not measure its first frame lengths against times from the previous one.
    ClearTiming();
    mOpen = true;
    return true;
}

// Opens no decoder, so hasVideoDecoder() and isOpen() stay false while the container remains open
// for ClipDuration. Each output pointer may be null. hasAudio is written before the search for a
// video stream, so it can be set even when the call fails.
bool CFFMPEG::LoadForGetSize(const std::u16string& file, uint32_t* width, int32_t* height, double* duration,
                             uint8_t* hasAudio) {
    Close();
    mFileName = file;
    if (!openInput(file, "CFFMPEG::LoadForGetSize")) return false;
    if (hasAudio) *hasAudio = 0;
    for (unsigned i = 0; i < mFormat->nb_streams; ++i)
        if (mFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            mAudioStream = int(i);
            if (hasAudio) *hasAudio = 1;
            break;
        }
    for (unsigned i = 0; i < mFormat->nb_streams; ++i)
        if (mFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            mVideoStream = int(i);
            break;
        }
    if (mVideoStream < 0) {
        writeLog("[%s] %s", "CFFMPEG::LoadForGetSize", "ffmpeg: Unable to find video stream\n");
        return false;
    }
    if (!pictureAllowed("CFFMPEG::LoadForGetSize")) return false;
    const AVStream* stream = mFormat->streams[mVideoStream];
    mVideoTimeBase = stream->duration > 0 ? av_q2d(stream->time_base) : 0.000001;
    int w = stream->codecpar->width, h = stream->codecpar->height;
    CorrectAspect(w, h);
    if (width) *width = uint32_t(std::max(0, w));
    if (height) *height = h;
    if (duration) *duration = ClipDuration();
    return true;
}

// Changes only the width, to make the pixels square; the height stays. 1440x1080 with a sample
// aspect of 4:3 reduces to 16:9, and 1080 * 16 / 9 gives a width of 1920. With no container, video
// stream, height or usable aspect the size is left as it came.
void CFFMPEG::CorrectAspect(int& width, int& height) const {
    if (!mFormat || mVideoStream < 0 || height <= 0) return;
    AVStream* stream = mFormat->streams[mVideoStream];
    const AVRational sar = av_guess_sample_aspect_ratio(mFormat, stream, nullptr);
    if (sar.num <= 0 || sar.den <= 0) return;
    int num = 0, den = 0;
    av_reduce(&num, &den, int64_t(width) * sar.num, int64_t(height) * sar.den, 1048576);
    if (num <= 0 || den <= 0) return;
    const double ratio = double(num) / den;
    // Small differences are ignored and the picture keeps its stored width. 720x576 at 16:15 would
    // be 1.333 against 1.25, a difference of 0.083, so it stays 720 wide.
    if (std::fabs(ratio - double(width) / height) > 0.1) {
        width = int(height * ratio);
    }
}

// Reads the decoder's present size instead of the one remembered at load, so the result follows a
// stream that changes size midway.
void CFFMPEG::pictureSize(int& width, int& height) const {
    if (!mVideo) {
        width = height = 0;
        return;
    }
    width = mVideo->width;
    height = mVideo->height;
    CorrectAspect(width, height);
}

// The video stream's own duration wins; the container's, counted in microseconds, is the fallback.
// 900000 ticks of 1/90000 s give 10 seconds, as does a container value of 10000000. 0 means
// unknown.
double CFFMPEG::ClipDuration() const {
    if (!mFormat) return 0;
    if (mVideoStream >= 0) {
        const AVStream* stream = mFormat->streams[mVideoStream];
        if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
            return double(stream->duration) * av_q2d(stream->time_base);
    }
    if (mFormat->duration > 0 && mFormat->duration != AV_NOPTS_VALUE)
        return double(mFormat->duration) / 1000000.0;
    return 0;
}

double CFFMPEG::FirstFrameTime() const {
    if (!mFormat || mVideoStream < 0) return -1;
    const AVStream* stream = mFormat->streams[mVideoStream];
    if (stream->start_time != AV_NOPTS_VALUE)
        return std::max(0.0, double(stream->start_time) * av_q2d(stream->time_base));
    return -1;
}

// Only a rate found in the stream is remembered, until Close. The fallback of 25 is returned
// without being stored, so a later call looks again.
float CFFMPEG::frameRate() {
    if (mFrameRateKnown) return mFrameRate;
    float rate = 25.0f;
    if (mFormat && mVideoStream >= 0) {
        const AVStream* stream = mFormat->streams[mVideoStream];
        AVRational r = stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0 ? stream->r_frame_rate
                                                                                    : stream->avg_frame_rate;
        if (r.num > 0 && r.den > 0) {
            rate = float(av_q2d(r));
            mFrameRate = rate;
            mFrameRateKnown = true;
        }
    }
    return rate;
}

// Call it once for each decoded picture: for a picture without a timestamp it moves the counter
// on, and a second call would shift later pictures by one frame. At 25 frames a second the picture
// with index 50 gets 2.0 seconds. Once set, mUntimed lasts until the file is closed or loaded
// again.
double CFFMPEG::pictureTime() {
    const int64_t ts = mDecoded->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) {
        // Raw streams carry no times at all: pictures follow each other at
        // the stream's rate from the start of the file.
        mUntimed = true;
        return double(mUntimedIndex++) / frameRate();
    }
    return ts < 0 ? -1 : double(ts) * mVideoTimeBase;
}

// Zero stands for "no earlier frame": the readers compare these fields with 0.001 before using
// them. The untimed picture counter is separate and isn't reset here.
void CFFMPEG::ClearTiming() {
    mLastVideoTime = mPrevVideoTime = mPrevAudioTime = mAudioLength = mVideoLength = 0;
}

// A failed seek leaves decoders and timing as they were. The target is counted in the video
// stream's ticks: 2.5 seconds at a time base of 1/1000 become 2500, and negative times become 0.
bool CFFMPEG::SeekSeconds(double seconds, int flags) {
    if (!mFormat || mVideoStream < 0 || mVideoTimeBase <= 0) return false;
    if (mUntimed) {
        // Without timestamps only the start of the file is a known place.
        if (av_seek_frame(mFormat, -1, 0, AVSEEK_FLAG_BYTE) < 0) return false;
        mUntimedIndex = 0;
    } else {
        const int64_t target = int64_t(std::max(0.0, seconds) / mVideoTimeBase);
        if (av_seek_frame(mFormat, mVideoStream, target, flags) < 0) return false;
    }
    // Decoders still hold pictures and references from the old position; without the flush those
    // would come out after the seek. A flush also lets a drained decoder take packets again, which
    // is why mVideoDrained is cleared with it.
    if (mVideo) avcodec_flush_buffers(mVideo);
    if (mAudio) avcodec_flush_buffers(mAudio);
    mVideoDrained = false;
    ClearTiming();
    return true;
}

// Passes on FFmpeg's code: 0 for a picture, EAGAIN when more input is needed, EOF after draining.
// On anything but 0 the frame is empty, which ConvertPicture notices by its null data pointer.
int CFFMPEG::receiveVideo() {
    av_frame_unref(mDecoded);
    return avcodec_receive_frame(mVideo, mDecoded);
}

// Gives at most one picture per call. False with eof unset means no usable picture this time, so
// the caller goes on with the next packet; at the end of the file it repeats empty packets until
// eof is set.
bool CFFMPEG::ReadVideoFrame(AVPacket* packet, FrameRecord& record, bool& eof) {
    eof = false;
    if (!mVideo || !mDecoded) return false;
    const bool empty = !packet || packet->size == 0;
    bool got = false;
    if (empty) {
        // The null packet that starts draining is sent once; later empty calls only collect the
        // pictures still held. A seek or Close clears the flag.
        if (!mVideoDrained) {
            avcodec_send_packet(mVideo, nullptr);
            mVideoDrained = true;
        }
    } else {
        int r = avcodec_send_packet(mVideo, packet);
        // The decoder refuses input while its output is waiting. Taking one picture makes room,
        // and the same packet is sent again so that it isn't lost.
        if (r == AVERROR(EAGAIN)) {
            got = receiveVideo() == 0;
            avcodec_send_packet(mVideo, packet);
        }
    }
    if (!got) {
        const int r = receiveVideo();
        if (r == AVERROR_EOF) {
            eof = true;
            return false;
        }
        got = r == 0;
    }
    if (!got) {
        // Nothing further can arrive while draining, so a missing picture counts as the end and
        // the caller's loop stops.
        if (empty) eof = true;
        return false;
    }
    // A timestamp of 0 is the first frame of most files: only a negative one
    // makes the picture unusable.
    const double start = pictureTime();
    if (start < 0) return false;
    double end;
    // The end comes from the best source at hand: the frame rate for untimed pictures, the frame's
    // own duration, the gap to the previous picture, the last gap remembered, and finally 40 ms.
    // With the previous picture at 1.00 and this one at 1.04 the gap gives an end of 1.08.
    if (mUntimed) {
        end = start + 1.0 / frameRate();
    } else if (mDecoded->pkt_duration > 0) {
        end = start + double(mDecoded->pkt_duration) * mVideoTimeBase;
    } else if (mPrevVideoTime > 0.001 && start - mPrevVideoTime < 0.1 && start > mPrevVideoTime) {
        mVideoLength = start - mPrevVideoTime;
        end = start + mVideoLength;
    } else if (mVideoLength > 0.001) {
        end = start + mVideoLength;
    } else {
        end = start + 0.04;
    }
    // Drops a picture whose window is out of proportion to the gap before it. Previous 1.00 and
    // start 1.04 allow max(0.16, 0.1) seconds, so an end of 1.54 is refused. The previous time
    // isn't moved on, so the next picture is measured from the last accepted one.
    if (mPrevVideoTime > 0.001 && start > mPrevVideoTime &&
        end > start + std::max(4 * (start - mPrevVideoTime), 0.1))
        return false;
    mPrevVideoTime = mLastVideoTime = start;
    record.start = start;
    record.end = end;
    return true;
}

// Works on whatever picture the decoder delivered last, so it must run before the next receive or
// seek replaces it. Without a picture or scaler the record is left untouched.
void CFFMPEG::ConvertPicture(FrameRecord& record) {
    if (!mScaler || !mDecoded || !mDecoded->data[0]) return;
    int w = 0, h = 0;
    pictureSize(w, h);
    const int bpp = mFourBytes ? 4 : 3;
    if (record.width != w || record.height != h || record.bytesPerPixel != bpp)
        record.size(uint16_t(w), uint16_t(h), uint8_t(bpp));
    // The decoder may change size mid-stream; the cached context follows it.
    mScaler =
        sws_getCachedContext(mScaler, mDecoded->width, mDecoded->height, AVPixelFormat(mDecoded->format), w,
                             h, AVPixelFormat(mPictureFormat), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    // FFmpeg frees the old scaler when it can't reuse it, so after a failure the member is null
    // and later calls return at the first check.
    if (!mScaler) return;
    uint8_t* dst[4] = {record.pixels[0].data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding, which PremultiplyBGRA relies on when it walks the picture
    // as one run of w * h pixels.
    int dstStride[4] = {w * bpp, 0, 0, 0};
    sws_scale(mScaler, mDecoded->data, mDecoded->linesize, 0, mDecoded->height, dst, dstStride);
    // A clip with alpha is drawn premultiplied: its colour where it is fully
    // transparent is whatever the encoder kept, and must add nothing.
    const AVPixFmtDescriptor* source = av_pix_fmt_desc_get(AVPixelFormat(mDecoded->format));
    if (bpp == 4 && source && (source->flags & AV_PIX_FMT_FLAG_ALPHA))
        PremultiplyBGRA(record.pixels[0].data(), size_t(w) * size_t(h));
}

// Must run once per picture, as a second pass would darken it again. For colour 200 and alpha 128,
// v is 25728, and (25728 + 100) >> 8 gives 100, the rounded value of 200 * 128 / 255. Alpha itself
// stays, and opaque pixels are skipped because the result would equal the input.
void PremultiplyBGRA(uint8_t* pixels, size_t count) {
    for (uint8_t* p = pixels; p != pixels + count * 4; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        // (x * a + 127) / 255, rounded, without a division.
        for (int c = 0; c < 3; ++c) {
            const unsigned v = p[c] * a + 128;
            p[c] = uint8_t((v + (v >> 8)) >> 8);
        }
    }
}

// Reads from the demuxer itself, whatever stream the packets belong to, for at most 100 rounds.
// Running out of rounds returns false without eof, so the two outcomes can be told apart.
bool CFFMPEG::ReadNextVideoFrame(FrameRecord& record, bool& eof) {
    eof = false;
    if (!mFormat || !mVideo || !mReadPacket) return false;
    bool found = false;
    double start = -1;
    for (int tries = 0; tries < 100 && !found; ++tries) {
        // Pictures the decoder still holds come first.
        for (;;) {
            const int r = receiveVideo();
            if (r == AVERROR_EOF) {
                eof = true;
                return false;
            }
            if (r != 0) break;
            // A picture with a negative time is passed over and the next held one is asked for.
            start = pictureTime();
            if (start >= 0) {
                found = true;
                break;
            }
        }
        if (found) break;
        // A failed read is taken as the end of the file. The first one starts draining and goes
        // round again for the pictures still held; a further one after that reports eof.
        if (av_read_frame(mFormat, mReadPacket) < 0) {
            if (!mVideoDrained) {
                avcodec_send_packet(mVideo, nullptr);
                mVideoDrained = true;
            } else {
                eof = true;
                return false;
            }
            continue;
        }
        // The loop above emptied the decoder's output first, so there is room for this packet.
        // Packets of other streams are dropped.
        if (mReadPacket->stream_index == mVideoStream) avcodec_send_packet(mVideo, mReadPacket);
        av_packet_unref(mReadPacket);
    }
    if (!found) return false;
    record.start = start;
    const float rate = frameRate();
    const float number = float(start) * rate;
    // Rounds to the nearest frame: 1.0 second at 29.97 frames a second is 29.97, which becomes
    // frame 30.
    record.frameNumber = std::floor(number) + ((number - std::floor(number)) >= 0.5f ? 1 : 0);
    ConvertPicture(record);
    mLastVideoTime = start;
    return true;
}

// One packet may hold several frames: their samples are joined in buffer, while the record's times
// come from the first frame alone. An empty packet succeeds with an empty buffer and doesn't drain
// the decoder.
bool CFFMPEG::ReadAudioFrame(AVPacket* packet, AudioRecord& record, std::vector<uint8_t>& buffer, bool& eof) {
    eof = false;
    buffer.clear();
    if (!packet || packet->size == 0) return true;
    if (!mAudio || !mAudioDecoded) return false;
    int r = avcodec_send_packet(mAudio, packet);
    bool resend = r == AVERROR(EAGAIN);
    if (r < 0 && !resend) {
        eof = r == AVERROR_EOF;
        return false;
    }
    bool first = true;
    bool any = false;
    for (;;) {
        av_frame_unref(mAudioDecoded);
        r = avcodec_receive_frame(mAudio, mAudioDecoded);
        if (r != 0) {
            // The packet was refused because older frames were waiting. They have now been
            // collected, so it is sent a second time, once only, and the loop goes on with its
            // frames.
            if (resend) {
                resend = false;
                avcodec_send_packet(mAudio, packet);
                continue;
            }
            if (r == AVERROR_EOF && !any) eof = true;
            break;
        }
        AVFrame* frame = mAudioDecoded;
        // Fills in a missing channel layout by the same preference as InitResampler, because
        // swr_convert_frame reports changed input when a frame's layout differs from the one it
        // was set up with.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0) {
            const int channels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels
                                                                  : mAudio->ch_layout.nb_channels;
            if (mAudio->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC &&
                mAudio->ch_layout.nb_channels == channels)
                av_channel_layout_copy(&frame->ch_layout, &mAudio->ch_layout);
            else
                defaultLayout(&frame->ch_layout, channels);
        }
        const int64_t ts = frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE && ts < 0) return false;
        if (first) {
            first = false;
            // A frame without a timestamp is placed one frame length after the previous one:
            // previous start 2.000 and length 0.020 give 2.020.
            const double start =
                ts == AV_NOPTS_VALUE ? mPrevAudioTime + mAudioLength : double(ts) * mAudioTimeBase;
            // The distance between two packets' starts serves as the length when a frame carries
            // no duration of its own; before one is known, 25 ms is assumed.
            if (mPrevAudioTime > 0.001 && start > mPrevAudioTime) mAudioLength = start - mPrevAudioTime;
            double end;
            if (frame->pkt_duration > 0)
                end = start + double(frame->pkt_duration) * mAudioTimeBase;
            else if (mAudioLength > 0.001)
                end = start + mAudioLength;
            else
                end = start + 0.025;
            mPrevAudioTime = start;
            record.start = start;
            record.end = end;
        }
        const uint8_t* data = frame->data[0];
        int size = av_samples_get_buffer_size(nullptr, frame->ch_layout.nb_channels, frame->nb_samples,
                                              AVSampleFormat(frame->format), 1);
        if (resample && mResampler) {
            // Unreferencing clears the frame's format, rate and layout, so they are set anew each
            // time; swr_convert_frame then allocates the samples to match them.
            av_frame_unref(mAudioOut);
            mAudioOut->format = outSampleFormat;
            mAudioOut->sample_rate = outSampleRate;
            defaultLayout(&mAudioOut->ch_layout, outChannels);
            const int cr = swr_convert_frame(mResampler, mAudioOut, frame);
            if (cr < 0) {
                if (cr == AVERROR_INPUT_CHANGED)
                    writeLog("[%s] %s", "CFFMPEG::ReadAudioFrame", "AVERROR_INPUT_CHANGED");
                else if (cr == AVERROR_OUTPUT_CHANGED)
                    writeLog("[%s] %s", "CFFMPEG::ReadAudioFrame", "AVERROR_OUTPUT_CHANGED");
                return false;
            }
            data = mAudioOut->data[0];
            size = av_samples_get_buffer_size(nullptr, mAudioOut->ch_layout.nb_channels,
                                              mAudioOut->nb_samples, AVSampleFormat(mAudioOut->format), 1);
            if (mAudioOut->nb_samples == 0) continue; // the resampler keeps a few samples back
        }
        if (size <= 0 || !data) return false;
        buffer.insert(buffer.end(), data, data + size);
        any = true;
    }
    return any;
}

// Builds the resampler once, from the out... fields as they are at that moment; later changes to
// them take effect only after Close and another call. Returns false when there is no sound decoder
// to take the input format from.
bool CFFMPEG::InitResampler() {
    if (!mAudio || mResamplerReady) return mResamplerReady;
    AVChannelLayout in{}, out{};
    if (mAudio->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && mAudio->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&in, &mAudio->ch_layout);
    else
        defaultLayout(&in, mAudio->ch_layout.nb_channels);
    defaultLayout(&out, outChannels);
    const int r = swr_alloc_set_opts2(&mResampler, &out, AVSampleFormat(outSampleFormat), outSampleRate, &in,
                                      mAudio->sample_fmt, mAudio->sample_rate, 0, nullptr);
    // The resampler keeps its own copies of the layouts, so the local ones are released before the
    // result is checked.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(mResampler) < 0) {
        // Freeing also nulls the pointer, so a later call starts afresh.
        swr_free(&mResampler);
        return false;
    }
    mResamplerReady = true;
    return true;
}

// Drops the sound decoder only; container, picture decoder and stream index stay. From then on
// ReadAudioFrame refuses packets that carry data.
void CFFMPEG::CloseAudioDecoder() {
    avcodec_free_context(&mAudio);
}

// May be called repeatedly and after a load that stopped halfway, since FFmpeg's free functions
// accept null and reset the pointers. The file name, callback values and sound output settings
// survive it.
void CFFMPEG::Close() {
    avcodec_free_context(&mVideo);
    avcodec_free_context(&mAudio);
    avformat_close_input(&mFormat);
    sws_freeContext(mScaler);
    // sws_freeContext takes the pointer by value, so the member has to be cleared by hand, or the
    // next Close would free it again.
    mScaler = nullptr;
    swr_free(&mResampler);
    av_frame_free(&mDecoded);
    av_frame_free(&mAudioDecoded);
    av_frame_free(&mAudioOut);
    av_packet_free(&mReadPacket);
    mVideoStream = mAudioStream = -1;
    mVideoDrained = false;
    mUntimed = false;
    mUntimedIndex = 0;
    mResamplerReady = false;
    mOpen = false;
    mFrameRateKnown = false;
    ClearTiming();
}

} // namespace Clipdeck
