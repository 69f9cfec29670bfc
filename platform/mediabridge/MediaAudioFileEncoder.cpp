/*
 * Takes interleaved 16-bit samples in blocks of varying length and writes them as a WAV, MP3 or
 * FLAC file through FFmpeg. Open builds the codec, muxer and sample converter in one state object;
 * Write queues samples in its FIFO and has encodeFrames convert, encode and mux them in
 * encoder-sized frames. Finish comes last: it sends the short remainder, flushes the encoder,
 * writes the trailer and drops the state. Without a state, Write and Finish return false.
 */
#include "Mediabridge.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <vector>

namespace {

// The codes of IMediaAudioFileEncoder.
constexpr int CodecWav = 0, CodecMp3 = 1;
constexpr int OpenedOk = 0, OpenNoCodec = 1, OpenCannotWrite = 2;

struct TEncoderState {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    SwrContext* Swr = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    int Channels = 1;
    int FrameSize = 1024;
    std::vector<int16_t> Fifo; // interleaved samples not yet encoded
    int64_t Pts = 0;
    bool Failed = false;
    bool HeaderWritten = false;

    // Also runs on a half-built state when Open fails, which works because FFmpeg's free functions
    // accept null pointers.
    ~TEncoderState() {
        if (Format) {
            // avformat_free_context does not close the output file, so it is closed first.
            if (Format->pb) avio_closep(&Format->pb);
            avformat_free_context(Format);
        }
        avcodec_free_context(&Codec);
        swr_free(&Swr);
        av_frame_free(&Frame);
        av_packet_free(&Packet);
    }
};

// Audio::TAudioFileEncoder's work: FFmpeg's encoder and muxer behind a FIFO
// that hands the encoder frames of the size it asks for.
class TMediaAudioFileEncoder final : public IMediaAudioFileEncoder {
public:
    int Open(const QString& FileName, int Codec, int Rate, int Channels, int64_t BitRate,
             QString* Error) override;
    bool Write(const int16_t* Samples, int Frames) override;
    bool Finish() override;
    int64_t FramesWritten() const override { return mFramesWritten; }

private:
    bool encodeFrames(int frames, bool flush);
    std::unique_ptr<TEncoderState> S;
    // Kept outside the state so that the count can still be read after Finish.
    int64_t mFramesWritten = 0;
};

} // namespace

int TMediaAudioFileEncoder::Open(const QString& FileName, int Codec, int Rate, int Channels, int64_t BitRate,
                                 QString* Error) {
    S = std::make_unique<TEncoderState>();
    mFramesWritten = 0;
    auto fail = [&](int result, const QString& why) {
        // A copy of its own: a literal's text lives in this library, which
        // may be unloaded while the caller still keeps the message.
        if (Error) *Error = QString(why.constData(), why.size());
        S.reset();
        return result;
    };
    const char* formatName = Codec == CodecWav ? "wav" : Codec == CodecMp3 ? "mp3" : "flac";
    const char* codecName = Codec == CodecWav ? "pcm_s16le" : Codec == CodecMp3 ? "libmp3lame" : "flac";
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec) return fail(OpenNoCodec, QStringLiteral("no encoder %1").arg(QLatin1String(codecName)));
    const QByteArray path = FileName.toUtf8();
    if (avformat_alloc_output_context2(&S->Format, nullptr, formatName, path.constData()) < 0 || !S->Format)
        return fail(OpenNoCodec, QStringLiteral("no format %1").arg(QLatin1String(formatName)));
    S->Codec = avcodec_alloc_context3(codec);
    S->Channels = Channels;
    S->Codec->sample_rate = Rate;
    av_channel_layout_default(&S->Codec->ch_layout, Channels);
    S->Codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // 16-bit samples are what is captured: keep them where the codec can.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16) S->Codec->sample_fmt = AV_SAMPLE_FMT_S16;
    if (BitRate > 0) S->Codec->bit_rate = BitRate;
    S->Codec->time_base = AVRational{1, Rate};
    if (S->Format->oformat->flags & AVFMT_GLOBALHEADER) S->Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(S->Codec, codec, nullptr) < 0)
        return fail(OpenNoCodec, QStringLiteral("encoder refused"));
    S->Stream = avformat_new_stream(S->Format, nullptr);
    // Copied only after the encoder is open, because opening it fills in values such as the
    // extradata.
    if (!S->Stream || avcodec_parameters_from_context(S->Stream->codecpar, S->Codec) < 0)
        return fail(OpenNoCodec, QStringLiteral("no stream"));
    S->Stream->time_base = S->Codec->time_base;
    if (avio_open(&S->Format->pb, path.constData(), AVIO_FLAG_WRITE) < 0)
        return fail(OpenCannotWrite, QStringLiteral("cannot write %1").arg(FileName));
    if (avformat_write_header(S->Format, nullptr) < 0)
        return fail(OpenCannotWrite, QStringLiteral("no header"));
    S->HeaderWritten = true;
    // Encoders with a fixed frame size get exactly that; for others, such as PCM, 1024 is the
    // block length.
    S->FrameSize = S->Codec->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
                       ? S->Codec->frame_size
                       : 1024;
    AVChannelLayout inLayout{};
    av_channel_layout_default(&inLayout, Channels);
    // The rate is the same on both sides, so no samples are held back for resampling; encodeFrames
    // relies on this when it expects as many frames out as in.
    if (swr_alloc_set_opts2(&S->Swr, &S->Codec->ch_layout, S->Codec->sample_fmt, Rate, &inLayout,
                            AV_SAMPLE_FMT_S16, Rate, 0, nullptr) < 0 ||
        swr_init(S->Swr) < 0)
        return fail(OpenNoCodec, QStringLiteral("no sample conversion"));
    av_channel_layout_uninit(&inLayout);
    S->Frame = av_frame_alloc();
    S->Packet = av_packet_alloc();
    return OpenedOk;
}

bool TMediaAudioFileEncoder::encodeFrames(int frames, bool flush) {
    // One frame may yield no packet or several, so packets are taken until the encoder wants input
    // (EAGAIN) or has ended after a flush (EOF); both count as success.
    auto drain = [this]() {
        while (true) {
            const int r = avcodec_receive_packet(S->Codec, S->Packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The muxer may have replaced the stream's time base while writing the header.
            av_packet_rescale_ts(S->Packet, S->Codec->time_base, S->Stream->time_base);
            S->Packet->stream_index = S->Stream->index;
            if (av_interleaved_write_frame(S->Format, S->Packet) < 0) return false;
        }
    };
    if (frames > 0) {
        // The encoder may still hold a reference to the last frame's buffer, so a new one is
        // allocated each time.
        av_frame_unref(S->Frame);
        S->Frame->nb_samples = frames;
        S->Frame->format = S->Codec->sample_fmt;
        S->Frame->sample_rate = S->Codec->sample_rate;
        if (av_channel_layout_copy(&S->Frame->ch_layout, &S->Codec->ch_layout) < 0) return false;
        if (av_frame_get_buffer(S->Frame, 0) < 0) return false;
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(S->Fifo.data())};
        if (swr_convert(S->Swr, S->Frame->data, frames, in, frames) != frames) return false;
        // Timestamps count samples per channel: at 48000 Hz, a pts of 48000 is one second.
        S->Frame->pts = S->Pts;
        S->Pts += frames;
        if (avcodec_send_frame(S->Codec, S->Frame) < 0) return false;
        S->Fifo.erase(S->Fifo.begin(), S->Fifo.begin() + size_t(frames) * size_t(S->Channels));
        mFramesWritten += frames;
        if (!drain()) return false;
    }
    if (flush) {
        // A null frame starts the flush, after which the encoder takes no more input; so only
        // Finish asks for it.
        if (avcodec_send_frame(S->Codec, nullptr) < 0) return false;
        return drain();
    }
    return true;
}

bool TMediaAudioFileEncoder::Write(const int16_t* Samples, int Frames) {
    if (!S || S->Failed) return false;
    S->Fifo.insert(S->Fifo.end(), Samples, Samples + size_t(Frames) * size_t(S->Channels));
    // With stereo and a frame size of 1024, two writes of 700 frames queue 2800 values; one frame
    // takes 2048, and 752 values, or 376 frames, wait for the next call.
    while (int(S->Fifo.size() / size_t(S->Channels)) >= S->FrameSize)
        if (!encodeFrames(S->FrameSize, false)) {
            S->Failed = true;
            return false;
        }
    return true;
}

bool TMediaAudioFileEncoder::Finish() {
    if (!S) return false;
    bool ok = !S->Failed;
    // After successful writes this is less than one full frame; when it is 0, encodeFrames skips
    // straight to the flush.
    const int left = int(S->Fifo.size() / size_t(S->Channels));
    if (ok) ok = encodeFrames(left, true);
    // After a failed write the file still gets its trailer, but the result stays false.
    if (S->HeaderWritten && av_write_trailer(S->Format) < 0) ok = false;
    S.reset();
    return ok;
}

IMediaAudioFileEncoder* NewMediaAudioFileEncoder() {
    return new TMediaAudioFileEncoder;
}
