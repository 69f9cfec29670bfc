#include "Mediabridge.h"

#include "Numbers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// The size of a w x h picture fitted inside size x size, keeping its aspect:
// the longer side takes the full size, the other is rounded.
void thumbnailFitInSquare(int w, int h, int size, int& outW, int& outH) {
    const double aspect = double(w) / double(h);
    if (aspect > 1.0) {
        outW = size;
        outH = RoundInt(size / aspect);
    } else {
        outH = size;
        outW = RoundInt(size * aspect);
    }
    if (outW < 1) outW = 1;
    if (outH < 1) outH = 1;
}

// Copies a decoded frame into a 24-bit picture of outW x outH.
bool thumbnailCopyFrame(const AVFrame* frame, int outW, int outH, QImage& bitmap) {
    if (frame->width <= 0 || frame->height <= 0 || outW <= 0 || outH <= 0) return false;
    std::unique_ptr<SwsContext, SwsFreer> sws(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), outW, outH,
                       AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) return false;
    QImage image(outW, outH, QImage::Format_RGB888);
    if (image.isNull()) return false;
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) != outH)
        return false;
    bitmap = std::move(image);
    return true;
}

// The video-thumbnail decoder's work; each call opens and closes its own file.
class TMediaThumbnailer final : public IMediaThumbnailer {
public:
    bool Thumbnail(const QString& fileName, int size, int64_t& duration, QImage& bitmap) override;
};

} // namespace

bool TMediaThumbnailer::Thumbnail(const QString& fileName, int size, int64_t& duration, QImage& bitmap) {
    duration = 0;
    bitmap = QImage();

    // A local file only: the "file:" prefix keeps a name such as "concat:…"
    // from being taken as a protocol, and the whitelist keeps a playlist inside
    // the file from reaching out to the network or to other files by protocol.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* rawFormat = nullptr;
    const int opened = avformat_open_input(&rawFormat, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return false;

    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) duration = format->duration;
    const int64_t startTime = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;

    AVStream* stream = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* s = format->streams[i];
        // A cover picture attached to a sound file is not the video.
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            stream = s;
            break;
        }
    }
    if (!stream) return false;

    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    const double framesPerSecond = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0;
    int64_t videoDuration = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        videoDuration = av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
    else if (duration > 0)
        videoDuration = duration;
    const int64_t frameCount = Trunc(double(videoDuration) / AV_TIME_BASE * framesPerSecond);
    int64_t targetTime = 0;
    if (frameCount > 0) {
        const int64_t targetFrame = frameCount / 20;
        targetTime = Round(double(targetFrame) / double(frameCount) * double(duration));
    }

    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return false;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder) return false;
    if (avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return false;
    decoder->thread_count = 1; // one frame is wanted: frame threads only add delay
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return false;

    // Default seek (to a key frame at or before the target, so that decoding
    // forward reaches the target frame itself), then back to the nearest
    // earlier key frame, then to any frame.
    const int64_t seekTo = targetTime + startTime;
    if (avformat_seek_file(format.get(), -1, INT64_MIN, seekTo, seekTo, 0) < 0 &&
        av_seek_frame(format.get(), -1, seekTo, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format.get(), -1, seekTo, AVSEEK_FLAG_ANY) < 0)
        return false;

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame) return false;

    bool draining = false;
    for (;;) {
        int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            const int64_t frameTime = pts == AV_NOPTS_VALUE
                                          ? targetTime
                                          : av_rescale_q(pts, stream->time_base, AV_TIME_BASE_Q) - startTime;
            if (targetTime <= 0 || frameTime >= targetTime) {
                int outW = frame->width, outH = frame->height;
                if (size >= 1 && outW > 0 && outH > 0)
                    thumbnailFitInSquare(frame->width, frame->height, size, outW, outH);
                thumbnailCopyFrame(frame.get(), outW, outH, bitmap);
                break; // decoding stops here whether or not the copy worked
            }
            av_frame_unref(frame.get());
            continue;
        }
        if (received == AVERROR_EOF) break;
        if (received != AVERROR(EAGAIN)) break;
        if (draining) break;
        // The decoder wants more input.
        for (;;) {
            const int read = av_read_frame(format.get(), packet.get());
            if (read < 0) {
                avcodec_send_packet(decoder.get(), nullptr);
                draining = true;
                break;
            }
            if (packet->stream_index == stream->index) {
                const int sent = avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    // A damaged packet: go on with the next one.
                    continue;
                }
                break;
            }
            av_packet_unref(packet.get());
        }
    }
    return bitmap.width() >= 1 && bitmap.height() >= 1;
}

IMediaThumbnailer* NewMediaThumbnailer() {
    return new TMediaThumbnailer;
}
