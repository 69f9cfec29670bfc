/*
 * Decodes the best audio stream of a local file through FFmpeg into interleaved 16-bit or float
 * samples with a chosen channel count and rate. Open builds the demuxer and decoder and keeps them
 * only when every step succeeded; the output can be chosen after that. Decode feeds packets to the
 * decoder until one frame has gone through convert, which leaves the samples, their byte count and
 * their start time in members that the next successful conversion overwrites. SetOutput and Seek
 * drop the resampler, and convert builds it again from the next frame.
 */
#include "Mediabridge.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

struct TDecoderState {
    AVFormatContext* input = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int outChannels = 0;
    int outRate = 0;
    int outFormat = 0; // 0 signed 16-bit, 1 float
    // The layout the resampler was made for; a stream may change it midway.
    AVChannelLayout swrLayout{};
    int swrRate = 0;
    int swrFormat = -1;
    // Set once the decoder has been told that no more packets come; it may still hold frames. The
    // flag ended follows when those are used up, and only Seek clears both.
    bool draining = false;
    bool ended = false;
    // End time of the last converted block, used as the start of the next one when its frame
    // carries no time stamp.
    int64_t nextUs = 0;

    // Also runs for a half-built state when Open returns early, which works because FFmpeg's free
    // functions accept members that are still null.
    ~TDecoderState() {
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&input);
    }
};

// TAudioDecoder's work: FFmpeg's demuxer and decoder with a resampler to the
// chosen layout, rate and format.
class TMediaAudioDecoder final : public IMediaAudioDecoder {
public:
    bool Open(const QString& fileName) override;
    void Close() override;
    bool IsOpen() const override;
    int SourceChannels() const override;
    int SourceRate() const override;
    int64_t DurationUs() const override;
    void SetOutput(int channels, int rate, int format) override;
    int OutChannels() const override;
    int OutRate() const override;
    bool Seek(int64_t us, bool any) override;
    bool Decode() override;
    const uint8_t* Data() const override { return mOut.data(); }
    int Bytes() const override { return mOutBytes; }
    int Frames() const override;
    int64_t TimeUs() const override { return mTimeUs; }

private:
    bool convert();

    std::unique_ptr<TDecoderState> mState;
    // Sized for the most the resampler may deliver, so mOutBytes and not the vector's size tells
    // how much of it is valid.
    std::vector<uint8_t> mOut;
    int mOutBytes = 0;
    int64_t mTimeUs = 0;
};

} // namespace

namespace {

// What audio files hold: from telephone speech to studio masters. A header
// claiming a rate outside would have the resampler build tables for it
// (seconds and hundreds of megabytes for one forged WAV).
bool plausibleRate(int rate) {
    return rate >= 1000 && rate <= 768000;
}

} // namespace

void TMediaAudioDecoder::Close() {
    mState.reset();
    mOutBytes = 0;
    mTimeUs = 0;
}

bool TMediaAudioDecoder::IsOpen() const {
    return mState != nullptr;
}

bool TMediaAudioDecoder::Open(const QString& fileName) {
    Close();
    // The decoders' notes on odd but playable files (time stamps, probing
    // scores) are no news to the program; errors still reach the log.
    static const bool quiet = [] {
        // Only FFmpeg's default level is lowered; a level chosen elsewhere in the program stays.
        // The static makes this happen once per process.
        if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile()) return false;
    auto s = std::make_unique<TDecoderState>();
    const QByteArray url = "file:" + info.absoluteFilePath().toUtf8();
    AVDictionary* options = nullptr;
    // Only the file protocol: a playlist-like container must not open others.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int r = avformat_open_input(&s->input, url.constData(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed before the result
    // is tested, on success and failure alike.
    av_dict_free(&options);
    if (r < 0) return false;
    if (avformat_find_stream_info(s->input, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    s->stream = av_find_best_stream(s->input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (s->stream < 0 || !codec) return false;
    AVStream* st = s->input->streams[s->stream];
    // Spares the demuxer from delivering packets of the other streams, such as video or cover
    // pictures.
    for (unsigned i = 0; i < s->input->nb_streams; ++i)
        if (int(i) != s->stream) s->input->streams[i]->discard = AVDISCARD_ALL;
    s->codec = avcodec_alloc_context3(codec);
    if (!s->codec || avcodec_parameters_to_context(s->codec, st->codecpar) < 0) return false;
    if (avcodec_open2(s->codec, codec, nullptr) < 0) return false;
    // The channel count and rate become the default output, and Frames and convert divide by them,
    // so zero must not get past this point.
    if (s->codec->ch_layout.nb_channels <= 0 || !plausibleRate(s->codec->sample_rate)) return false;
    if (s->codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // The count is saved first because uninit resets the layout to zero. A bare count of 2
        // becomes the standard stereo layout, which gives the resampler speaker positions to mix
        // from.
        const int n = s->codec->ch_layout.nb_channels;
        av_channel_layout_uninit(&s->codec->ch_layout);
        av_channel_layout_default(&s->codec->ch_layout, n);
    }
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) return false;
    s->outChannels = s->codec->ch_layout.nb_channels;
    s->outRate = s->codec->sample_rate;
    // Handed over last, so a failed Open leaves the decoder closed.
    mState = std::move(s);
    return true;
}

int TMediaAudioDecoder::SourceChannels() const {
    return mState ? mState->codec->ch_layout.nb_channels : 0;
}
int TMediaAudioDecoder::SourceRate() const {
    return mState ? mState->codec->sample_rate : 0;
}

int64_t TMediaAudioDecoder::DurationUs() const {
    if (!mState) return 0;
    const AVStream* st = mState->input->streams[mState->stream];
    // The stream's duration counts in its own time base: 441000 ticks of 1/44100 s give 10000000
    // microseconds. The container's duration, used as the fallback, is already in microseconds.
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
        return av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000});
    if (mState->input->duration > 0) return mState->input->duration;
    return 0;
}

void TMediaAudioDecoder::SetOutput(int channels, int rate, int format) {
    if (!mState) return;
    // Zero or a negative number stands for the source's own value, and more than 32 channels are
    // cut to 32.
    mState->outChannels = channels > 0 ? std::min(channels, 32) : SourceChannels();
    mState->outRate = rate > 0 ? rate : SourceRate();
    mState->outFormat = format;
    // convert compares only the input side of the resampler with the frame, so without this the
    // old output settings would stay in force.
    swr_free(&mState->swr);
}

int TMediaAudioDecoder::OutChannels() const {
    return mState ? mState->outChannels : 0;
}
int TMediaAudioDecoder::OutRate() const {
    return mState ? mState->outRate : 0;
}

int TMediaAudioDecoder::Frames() const {
    if (!mState || mState->outChannels <= 0) return 0;
    const int bytesPerSample = mState->outFormat == 0 ? 2 : 4;
    // A frame is one sample for each channel: 4096 bytes of 16-bit stereo are 4096 / (2 * 2) =
    // 1024 frames.
    return mOutBytes / (bytesPerSample * mState->outChannels);
}

bool TMediaAudioDecoder::Seek(int64_t us, bool any) {
    if (!mState) return false;
    TDecoderState& s = *mState;
    // Stream -1 makes the times microseconds. Without any, the upper bound is us itself, so the
    // position found is not later than asked for; with it, FFmpeg may land on either side and on
    // frames that are not key frames.
    const int r = avformat_seek_file(s.input, -1, INT64_MIN, std::max<int64_t>(0, us), any ? INT64_MAX : us,
                                     any ? AVSEEK_FLAG_ANY : 0);
    if (r < 0) return false;
    // The decoder and the resampler still hold sound from the old position. The flush also lets a
    // decoder that was drained to its end take packets again.
    avcodec_flush_buffers(s.codec);
    swr_free(&s.swr);
    s.draining = false;
    s.ended = false;
    s.nextUs = us;
    return true;
}

// Turns the current frame into output samples in mOut. False means that this frame gave nothing,
// and Decode then goes on to the next one.
bool TMediaAudioDecoder::convert() {
    TDecoderState& s = *mState;
    AVFrame* f = s.frame;
    if (f->nb_samples <= 0 || f->ch_layout.nb_channels <= 0 || !plausibleRate(f->sample_rate)) return false;
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int n = f->ch_layout.nb_channels;
        av_channel_layout_uninit(&f->ch_layout);
        av_channel_layout_default(&f->ch_layout, n);
    }
    const AVSampleFormat outFormat = s.outFormat == 0 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    if (s.swr && (av_channel_layout_compare(&s.swrLayout, &f->ch_layout) != 0 ||
                  s.swrRate != f->sample_rate || s.swrFormat != f->format))
        swr_free(&s.swr);
    if (!s.swr) {
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, s.outChannels);
        const int r = swr_alloc_set_opts2(&s.swr, &outLayout, outFormat, s.outRate, &f->ch_layout,
                                          AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (r < 0 || swr_init(s.swr) < 0) {
            swr_free(&s.swr);
            return false;
        }
        // The layout is copied because the frame's own is released when Decode unreferences the
        // frame.
        av_channel_layout_uninit(&s.swrLayout);
        av_channel_layout_copy(&s.swrLayout, &f->ch_layout);
        s.swrRate = f->sample_rate;
        s.swrFormat = f->format;
    }
    const int bytesPerSample = s.outFormat == 0 ? 2 : 4;
    // An upper bound that includes samples the resampler holds back: 1024 frames at 44100 Hz
    // become about 1115 at 48000 Hz.
    const int maxFrames = swr_get_out_samples(s.swr, f->nb_samples);
    if (maxFrames <= 0) return false;
    mOut.resize(size_t(maxFrames) * size_t(s.outChannels) * size_t(bytesPerSample));
    // Both output formats are interleaved, so one plane is enough. The input may have one plane
    // per channel, and extended_data reaches them all even beyond eight.
    uint8_t* out[1] = {mOut.data()};
    const int got =
        swr_convert(s.swr, out, maxFrames, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return false;
    mOutBytes = got * s.outChannels * bytesPerSample;
    const AVStream* st = s.input->streams[s.stream];
    const int64_t pts = f->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
        // Time is counted from the stream's start: stamp 45100 with start 1000 and time base
        // 1/44100 is 44100 ticks, or 1000000 microseconds.
        int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        mTimeUs = av_rescale_q(pts - start, st->time_base, AVRational{1, 1000000});
    } else {
        mTimeUs = s.nextUs;
    }
    // 1024 frames at 48000 Hz move the time on by 21333 microseconds. The cast matters, as 4096 *
    // 1000000 no longer fits in 32 bits.
    s.nextUs = mTimeUs + int64_t(got) * 1000000 / s.outRate;
    return true;
}

bool TMediaAudioDecoder::Decode() {
    // Cleared first, so after a false return Bytes and Frames report zero.
    mOutBytes = 0;
    if (!mState || mState->ended) return false;
    TDecoderState& s = *mState;
    for (;;) {
        // Frames are fetched before a new packet is read, since one packet may yield several of
        // them.
        const int r = avcodec_receive_frame(s.codec, s.frame);
        if (r == 0) {
            const bool ok = convert();
            av_frame_unref(s.frame);
            if (ok) return true;
            continue;
        }
        if (r == AVERROR_EOF || s.draining) {
            s.ended = true;
            return false;
        }
        // EAGAIN is the decoder's request for another packet; any other error ends the stream.
        if (r != AVERROR(EAGAIN)) {
            s.ended = true;
            return false;
        }
        const int rr = av_read_frame(s.input, s.packet);
        if (rr < 0) {
            // The end, or damage that keeps the file from being read on: the
            // decoder hands out what it still holds, then the stream ends.
            s.draining = true;
            // A null packet starts the draining, and the loop then collects the remaining frames
            // until the decoder reports its end.
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream) {
            // A damaged packet is skipped; the stream goes on with the next one.
            avcodec_send_packet(s.codec, s.packet);
        }
        // Each packet read holds a reference to its data, so it is released even when it was
        // skipped.
        av_packet_unref(s.packet);
    }
}

// The caller owns the new object, which starts closed.
IMediaAudioDecoder* NewMediaAudioDecoder() {
    return new TMediaAudioDecoder;
}
