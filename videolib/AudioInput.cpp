/*
 * Takes a file's sound from container to stream to opened decoder, then turns packets into frames
 * for a callback. The decoder context is all that links the two steps: the first opens it, the
 * second feeds it. Packets come from the caller, and a final null one brings out frames the
 * decoder still holds.
 */
#include "AudioInput.h"

#include "Limits.h"
#include "Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace Clipdeck {

bool OpenAudioInput(const std::string& fileUtf8, const char* who, AVFormatContext*& input, int& audioStream,
                    AVCodecContext*& decoder) {
    audioStream = -1;
    const std::string url = "file:" + fileUtf8;
    if (avformat_open_input(&input, url.c_str(), nullptr, nullptr) < 0) {
        input = nullptr;
        writeLog("Could not open source file %s\n", fileUtf8.c_str());
        return false;
    }
    if (avformat_find_stream_info(input, nullptr) < 0) return false;
    // No break, so a later match overwrites an earlier one: audio at 0 and 2 gives 2.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) audioStream = int(i);
    if (audioStream < 0) return false;
    const AVCodecParameters* par = input->streams[audioStream]->codecpar;
    // Every stage after this one sizes its work by the rate.
    if (!sampleRateAllowed(par->sample_rate)) {
        writeLog("[%s] %s", who, "sound sample rate out of bounds");
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        writeLog("[%s] %s", who, "Unsupported audio codec!");
        return false;
    }
    decoder = avcodec_alloc_context3(codec);
    if (!decoder || avcodec_parameters_to_context(decoder, par) < 0) return false;
    decoder->pkt_timebase = input->streams[audioStream]->time_base;
    if (avcodec_open2(decoder, codec, nullptr) < 0) return false;
    // The count is saved first because uninit clears the layout; a count of 2 then becomes stereo.
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = decoder->ch_layout.nb_channels;
        av_channel_layout_uninit(&decoder->ch_layout);
        av_channel_layout_default(&decoder->ch_layout, channels);
    }
    return true;
}

bool DecodeAudioPacket(AVCodecContext* decoder, AVPacket* packet, AVFrame* frame, const char* who,
                       const std::function<bool(AVFrame*)>& onFrame) {
    // A failed drain is let through, as when the decoder was already drained; the loop then simply
    // finds no frame.
    if (avcodec_send_packet(decoder, packet) < 0 && packet) {
        writeLog("[%s] %s", who, "Error decoding audio frame");
        return false;
    }
    bool any = false;
    for (;;) {
        av_frame_unref(frame);
        // Needing more input, end of stream and a decoding error all end the loop alike.
        if (avcodec_receive_frame(decoder, frame) != 0) break;
        // onFrame stands first so that an earlier true cannot short-circuit the call.
        any = onFrame(frame) || any;
    }
    return any;
}

} // namespace Clipdeck
