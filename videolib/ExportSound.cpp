/*
 * Copies a stretch of a sound file into a new file, with its volume and speed changed on the way.
 * CExportSound does one pass: start() opens input and encoder, each step() reads one packet, and
 * finish() flushes, closes and renames the result. Samples go from the decoder through a first
 * resampler, trimming and volume, then a second resampler that changes the speed, into mFifo, from
 * which the encoder takes its frames. The SoundExport functions drive one pass, or two when the
 * speed is not 1, with an intermediate WAV file between them. The caller has to repeat poll()
 * until it returns true.
 */
#include "ExportSound.h"

#include "AudioInput.h"
#include "Log.h"

#include <SDL2/SDL_audio.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace Clipdeck {

namespace {
// The process's file-creation mask, read without changing it where the
// system tells it.
mode_t currentUmask() {
    // The value there is octal: a line with 0022 gives 022.
    if (FILE* status = fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && fgets(line, sizeof line, status))
            found = sscanf(line, "Umask: %o", &mask) == 1;
        fclose(status);
        if (found) return mode_t(mask);
    }
    // umask() can be read only by setting it, so it is changed for a moment for the whole process
    // and then put back.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Creates a new, empty file from a mkstemps pattern; empty on failure. The
// file gets the permissions of any file the user creates (0666 less the
// umask), not mkstemps' private 0600: it becomes the user's export.
std::string makeUniqueFile(std::string pattern, int suffixLength) {
    // mkstemps writes the chosen name over the X characters, so it needs a writable copy that ends
    // in a null. suffixLength is the number of characters after them, such as 4 for ".wav".
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemps(buffer.data(), suffixLength);
    if (fd < 0) return {};
    // With a umask of 022 the file gets 0644.
    fchmod(fd, 0666 & ~currentUmask());
    close(fd);
    return std::string(buffer.data());
}

// Whether the destination's extension names a format that carries sound
// with an encoder at hand (an unknown one is written as MPEG).
bool destinationTakesSound(const std::string& destination) {
    // Without a known format the answer is true because open_encoder() falls back to MPEG.
    const AVOutputFormat* format = av_guess_format(nullptr, destination.c_str(), nullptr);
    if (!format) return true;
    return format->audio_codec != AV_CODEC_ID_NONE && avcodec_find_encoder(format->audio_codec);
}
} // namespace

// Removes the temporary file of a pass that failed in start() or was dropped before finish().
// release() goes first so that the file is closed by then.
CExportSound::~CExportSound() {
    release();
    if (!mTempPath.empty()) unlink(mTempPath.c_str());
}

// Can be called in any state, even twice, as each pointer is null afterwards. It leaves mTempPath
// alone: finish() and the destructor still need the name to delete the file.
void CExportSound::release() {
    if (mOutput) {
        // Formats flagged AVFMT_NOFILE do their own output and have no handle to close here.
        if (mOutputOpen && !(mOutput->oformat->flags & AVFMT_NOFILE)) avio_closep(&mOutput->pb);
        avformat_free_context(mOutput);
        mOutput = nullptr;
    }
    mOutputOpen = false;
    // The stream belongs to mOutput and was freed along with it.
    mOutStream = nullptr;
    avcodec_free_context(&mEncoder);
    avcodec_free_context(&mDecoder);
    avformat_close_input(&mInput);
    av_frame_free(&mDecoded);
    av_frame_free(&mOutputFrame);
    av_packet_free(&mPacket);
    av_packet_free(&mEncodedPacket);
    swr_free(&mFirstResampler);
    swr_free(&mSecondResampler);
    if (mFifo) {
        av_audio_fifo_free(mFifo);
        mFifo = nullptr;
    }
}

bool CExportSound::open_audio_input() {
    if (!OpenAudioInput(source, "CExportSound::open_audio_input", mInput, mAudioStream, mDecoder))
        return false;
    mDecoded = av_frame_alloc();
    mOutputFrame = av_frame_alloc();
    mPacket = av_packet_alloc();
    mEncodedPacket = av_packet_alloc();
    return mDecoded && mOutputFrame && mPacket && mEncodedPacket;
}

// Prepares a pass without writing any sound yet. start is in seconds of the source, while len is
// in seconds of the result, so len * spd seconds of source are used: 10 s at speed 2 takes 20 s.
// poll() passes an object's own members as arguments, which works because they are only assigned
// to themselves.
bool CExportSound::start(const std::string& src, const std::string& dst, double start, double len, double vol,
                         double spd) {
    release();
    mCompleted = false;
    source = src;
    destination = dst;
    startTime = start;
    length = len;
    volume = vol;
    // The comparison is also false for NaN, which therefore becomes 1 as well.
    speed = spd > 0 ? spd : 1.0;
    mStop = 0;
    mFound = 1;
    mProgress = 0;
    if (!open_audio_input()) {
        mFound = 0;
        release();
        return false;
    }
    mBitRate = int(mDecoder->bit_rate);
    mSampleRate = mDecoder->sample_rate;
    // The export is mono or stereo; a source with six channels is mixed down to two.
    mChannels = std::min(2, std::max(1, mDecoder->ch_layout.nb_channels));
    mFrameSize = mDecoder->frame_size;
    mTimeBase = av_q2d(mInput->streams[mAudioStream]->time_base);
    if (mSampleRate <= 0 || mTimeBase <= 0) {
        release();
        return false;
    }
    // The seek may land before the wanted time; processFrame() cuts off what comes too early.
    const int64_t target = int64_t(std::max(0.0, start) / mTimeBase);
    if (av_seek_frame(mInput, mAudioStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(mInput, mAudioStream, target, AVSEEK_FLAG_ANY);
    if (open_encoder() < 0) {
        release();
        return false;
    }
    mFailedReads = 0;
    mPosition = 0;
    mNextPts = 0;
    return true;
}

// Has to run before avcodec_open2, which reads these settings. open_audio() calls it a second time
// for a fresh context, then with sourceBitRate false.
void CExportSound::configureEncoder(const AVCodec* codec, bool sourceBitRate) {
    // Signed 16-bit where the encoder takes it, else its own first format.
    AVSampleFormat format = AV_SAMPLE_FMT_S16;
    if (codec->sample_fmts) {
        bool s16 = false;
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            s16 = s16 || *f == AV_SAMPLE_FMT_S16;
        if (!s16) format = codec->sample_fmts[0];
    }
    mEncoder->sample_fmt = format;
    if (sourceBitRate && mBitRate > 0) mEncoder->bit_rate = mBitRate;
    mEncoder->sample_rate = mSampleRate;
    av_channel_layout_uninit(&mEncoder->ch_layout);
    av_channel_layout_default(&mEncoder->ch_layout, mChannels == 2 ? 2 : 1);
    // One tick is one sample, so mNextPts can simply count samples.
    mEncoder->time_base = AVRational{1, mSampleRate};
    // Such containers keep the codec's setup data in their own header, so the encoder must deliver
    // it separately from the packets.
    if (mOutput->oformat->flags & AVFMT_GLOBALHEADER) mEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

bool CExportSound::add_audio_stream() {
    const AVCodec* codec = avcodec_find_encoder(mOutput->oformat->audio_codec);
    if (!codec) {
        writeLog("[%s] %s", "CExportSound::add_audio_stream", "Could not find codec");
        return false;
    }
    mOutStream = avformat_new_stream(mOutput, nullptr);
    if (!mOutStream) {
        writeLog("[%s] %s", "CExportSound::add_audio_stream", "Could not allocate stream");
        return false;
    }
    mOutStream->id = 1;
    // The context remembers its codec, which is why open_audio() can pass null for it at the first
    // try.
    mEncoder = avcodec_alloc_context3(codec);
    if (!mEncoder) return false;
    configureEncoder(codec, true);
    return true;
}

int CExportSound::open_audio() {
    if (mInput->duration > 0)
        mOutStream->duration = av_rescale_q(mInput->duration, AV_TIME_BASE_Q, AVRational{1, mSampleRate});
    if (avcodec_open2(mEncoder, nullptr, nullptr) < 0) {
        // Some encoders take only their own set of bit rates (MPEG audio):
        // then the encoder's default rate is used instead of the source's.
        const AVCodec* codec = avcodec_find_encoder(mOutput->oformat->audio_codec);
        // The retry starts from a new context, so nothing of the failed attempt, its bit rate
        // included, is carried over.
        avcodec_free_context(&mEncoder);
        mEncoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (mEncoder) configureEncoder(codec, false);
        if (!mEncoder || avcodec_open2(mEncoder, codec, nullptr) < 0) {
            writeLog("[%s] %s", "CExportSound::open_audio", "could not open codec");
            return -1;
        }
    }
    // Copied only after opening, because the encoder fills in values such as its extra data then,
    // and the header is written from them.
    if (avcodec_parameters_from_context(mOutStream->codecpar, mEncoder) < 0) return -1;
    mOutStream->time_base = mEncoder->time_base;
    return 0;
}

// Builds the output side in a fixed order: container, stream and encoder, file, header, then the
// two resamplers and the queue, which need the sample format the encoder was opened with. Returns
// 0, or -1 on failure; start() then calls release().
int CExportSound::open_encoder() {
    if (avformat_alloc_output_context2(&mOutput, nullptr, nullptr, destination.c_str()) < 0 || !mOutput) {
        writeLog("[%s] %s", "CExportSound::open_encoder",
                 "Could not deduce output format from file extension: using MPEG.");
        if (avformat_alloc_output_context2(&mOutput, nullptr, "mpeg", destination.c_str()) < 0 || !mOutput)
            return -1;
    }
    // A format without a sound codec cannot carry the export.
    if (mOutput->oformat->audio_codec == AV_CODEC_ID_NONE || !add_audio_stream()) return -1;
    if (open_audio() < 0) return -1;
    if (!(mOutput->oformat->flags & AVFMT_NOFILE)) {
        // Written beside the destination under a unique name, and renamed
        // over it only when complete.
        mTempPath = makeUniqueFile(destination + ".XXXXXX", 0);
        // The "file:" prefix keeps a path with a colon in it from being read as a protocol name.
        if (mTempPath.empty() ||
            avio_open(&mOutput->pb, ("file:" + mTempPath).c_str(), AVIO_FLAG_WRITE) < 0) {
            writeLog("[%s] %s", "CExportSound::open_encoder", "Could not open '%s'\n");
            return -1;
        }
        mOutputOpen = true;
    }
    if (avformat_write_header(mOutput, nullptr) < 0) {
        writeLog("[%s] %s", "CExportSound::open_encoder", "Error occurred when opening output file");
        return -1;
    }
    // Volume is applied between the two resamplers. 32 bits leave room for the fractions that
    // scaling produces; at full volume 16 bits will do. Both formats are interleaved, so data[0]
    // holds all the channels.
    mMidFormat = volume == 1.0 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    if (swr_alloc_set_opts2(&mFirstResampler, &mEncoder->ch_layout, AVSampleFormat(mMidFormat), mSampleRate,
                            &mDecoder->ch_layout, mDecoder->sample_fmt, mDecoder->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(mFirstResampler) < 0)
        return -1;
    // The speed changes through the sample count: at 44100 Hz and speed 2 the output is resampled
    // to 22050 Hz but still labelled 44100, so it lasts half as long and sounds higher. A speed so
    // large that the rate becomes 0 is refused.
    const int outRate = int(int64_t(mSampleRate / speed));
    if (outRate <= 0 ||
        swr_alloc_set_opts2(&mSecondResampler, &mEncoder->ch_layout, mEncoder->sample_fmt, outRate,
                            &mEncoder->ch_layout, AVSampleFormat(mMidFormat), mSampleRate, 0, nullptr) < 0 ||
        swr_init(mSecondResampler) < 0)
        return -1;
    // 4096 is only the initial size, as the queue grows when more is written.
    mFifo = av_audio_fifo_alloc(mEncoder->sample_fmt, mEncoder->ch_layout.nb_channels, 4096);
    return mFifo ? 0 : -1;
}

// Handles one packet per call and returns true once the pass is over. finish() clears mOutput and
// mInput, so a later call returns true at once.
bool CExportSound::step() {
    if (!mOutput || !mInput) return true; // a pass whose start failed has nothing to do
    if (mPosition < startTime + length * speed + 1 && !mStop.load()) {
        const int r = av_read_frame(mInput, mPacket);
        if (r < 0) {
            // At the end of the file the decoder gives up what it holds.
            if (r == AVERROR_EOF) {
                decode_packet(nullptr);
                // Pushes the count to its limit, so that finish() runs in this same call.
                mFailedReads = 100;
            } else {
                ++mFailedReads;
            }
        } else {
            mFailedReads = 0;
            if (mPacket->stream_index == mAudioStream) decode_packet(mPacket);
            av_packet_unref(mPacket);
        }
        if (mFailedReads < 100) return false;
    }
    finish();
    return true;
}

bool CExportSound::decode_packet(AVPacket* packet) {
    return DecodeAudioPacket(mDecoder, packet, mDecoded, "CExportSound::decode_packet",
                             [this](AVFrame* frame) { return processFrame(frame); });
}

bool CExportSound::processFrame(AVFrame* frame) {
    const int64_t ts = frame->best_effort_timestamp;
    const double pos = ts == AV_NOPTS_VALUE ? mPosition : double(ts) * mTimeBase;
    // Set before frames outside the stretch are dropped, because step() uses the position to tell
    // when to stop reading.
    mPosition = mOutStream ? pos : 0;
    const double stretch = length * speed;
    mProgress = stretch > 0 ? float(std::clamp((pos - startTime) * 100.0 / stretch, 0.0, 100.0)) : 100.0f;
    const double rate = frame->sample_rate > 0 ? frame->sample_rate : mSampleRate;
    const double frameEnd = pos + frame->nb_samples / rate;
    const double end = startTime + stretch;
    // Drops frames that lie wholly outside the stretch; those that overlap an edge are trimmed
    // below.
    if (frameEnd <= startTime || pos >= end) return false;

    // First stage: the encoder's channels at the source rate.
    AVFrame* conv = av_frame_alloc();
    if (!conv) return false;
    // Frees conv on every return. data points into its buffer, so conv has to live until the
    // second resampler has read it.
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> convGuard(conv, [](AVFrame* f) { av_frame_free(&f); });
    conv->format = mMidFormat;
    conv->sample_rate = mSampleRate;
    av_channel_layout_copy(&conv->ch_layout, &mEncoder->ch_layout);
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&frame->ch_layout, &mDecoder->ch_layout);
    if (swr_convert_frame(mFirstResampler, conv, frame) < 0 || conv->nb_samples <= 0) return false;

    // Only the samples of the stretch are exported.
    const int channels = conv->ch_layout.nb_channels;
    const int sampleBytes = av_get_bytes_per_sample(AVSampleFormat(mMidFormat)) * channels;
    // Sample positions of the stretch within this frame. With a start of 10 s and a frame at 9.99
    // s at 44100 Hz, the first 441 samples are skipped; for 16-bit stereo that is 1764 bytes.
    const int skip = std::clamp(int(std::lround((startTime - pos) * mSampleRate)), 0, conv->nb_samples);
    const int last = std::clamp(int(std::lround((end - pos) * mSampleRate)), 0, conv->nb_samples);
    if (last <= skip) return false;
    uint8_t* data = conv->data[0] + size_t(skip) * sampleBytes;
    const int count = last - skip;

    if (volume != 1.0) {
        const size_t bytes = size_t(count) * sampleBytes;
        // SDL adds the scaled sound to what the target holds, so the target has to be silent
        // first. Full volume is 128 there, so 0.5 becomes 64.
        mMix.assign(bytes, 0);
        SDL_MixAudioFormat(mMix.data(), data, mMidFormat == AV_SAMPLE_FMT_S16 ? AUDIO_S16SYS : AUDIO_S32SYS,
                           uint32_t(bytes), int(volume * 128));
        std::copy(mMix.begin(), mMix.end(), data);
    }

    // Second stage: the speed change, into the encoder's format.
    const int outCount = swr_get_out_samples(mSecondResampler, count);
    if (outCount <= 0) return true;
    uint8_t** out = nullptr;
    if (av_samples_alloc_array_and_samples(&out, nullptr, channels, outCount, mEncoder->sample_fmt, 0) < 0)
        return false;
    const uint8_t* in[1] = {data};
    const int made = swr_convert(mSecondResampler, out, outCount, in, count);
    if (made > 0) av_audio_fifo_write(mFifo, reinterpret_cast<void**>(out), made);
    // Two allocations: the sample data, which out[0] points to, and the array of channel pointers.
    av_freep(&out[0]);
    av_freep(&out);
    if (made < 0) return false;
    return write_audio_frame(nullptr);
}

// Sends one frame and writes out every packet the encoder has ready. A null frame starts the final
// flush, after which the encoder takes no more input. EAGAIN means that it wants another frame,
// and EOF that it is empty; both count as success.
bool CExportSound::encode(AVFrame* frame) {
    if (avcodec_send_frame(mEncoder, frame) < 0) return false;
    for (;;) {
        const int r = avcodec_receive_packet(mEncoder, mEncodedPacket);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // Writing the header may have changed the stream's time base, so the times are converted
        // from the encoder's.
        av_packet_rescale_ts(mEncodedPacket, mEncoder->time_base, mOutStream->time_base);
        mEncodedPacket->stream_index = mOutStream->index;
        // Takes over the packet's data and leaves it blank, so it needs no unref before the next
        // round.
        if (av_interleaved_write_frame(mOutput, mEncodedPacket) < 0) {
            writeLog("[%s] %s", "CExportSound::write_audio_frame", "Error while writing audio frame");
            return false;
        }
    }
}

// Encodes whole encoder frames from the sample queue (all of it when
// `frame` is the final flush marker).
bool CExportSound::write_audio_frame(AVFrame*) {
    const bool fixedSize =
        mEncoder->frame_size > 0 && !(mEncoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // Encoders without a fixed frame size, such as PCM, get 1024 samples at a time. Less than a
    // chunk stays in mFifo for the next call or for write_delayed_frames().
    const int chunk = fixedSize ? mEncoder->frame_size : 1024;
    while (av_audio_fifo_size(mFifo) >= chunk) {
        // A new buffer for each frame, since the encoder may still hold a reference to the last
        // one.
        av_frame_unref(mOutputFrame);
        mOutputFrame->nb_samples = chunk;
        mOutputFrame->format = mEncoder->sample_fmt;
        mOutputFrame->sample_rate = mEncoder->sample_rate;
        av_channel_layout_copy(&mOutputFrame->ch_layout, &mEncoder->ch_layout);
        if (av_frame_get_buffer(mOutputFrame, 0) < 0) return false;
        av_audio_fifo_read(mFifo, reinterpret_cast<void**>(mOutputFrame->data), chunk);
        mOutputFrame->pts = mNextPts;
        mNextPts += chunk;
        if (!encode(mOutputFrame)) return false;
    }
    return true;
}

void CExportSound::write_delayed_frames() {
    // What the speed stage still holds, then the rest of the queue: a fixed
    // frame size is padded with silence unless the encoder takes a short end.
    if (mSecondResampler && mFifo) {
        const int pending = swr_get_out_samples(mSecondResampler, 0);
        if (pending > 0) {
            uint8_t** out = nullptr;
            if (av_samples_alloc_array_and_samples(&out, nullptr, mEncoder->ch_layout.nb_channels, pending,
                                                   mEncoder->sample_fmt, 0) >= 0) {
                // Null input makes the resampler give up the samples it has buffered.
                const int made = swr_convert(mSecondResampler, out, pending, nullptr, 0);
                if (made > 0) av_audio_fifo_write(mFifo, reinterpret_cast<void**>(out), made);
                av_freep(&out[0]);
                av_freep(&out);
            }
        }
        write_audio_frame(nullptr);
        const int rest = av_audio_fifo_size(mFifo);
        if (rest > 0) {
            const bool fixedSize = mEncoder->frame_size > 0 &&
                                   !(mEncoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
            const bool shortEnd = mEncoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            // With a fixed size of 1152 and 500 samples left, the frame has 1152 samples, of which
            // the last 652 are silence. An encoder that takes a short end gets just the 500.
            const int size = fixedSize && !shortEnd ? mEncoder->frame_size : rest;
            av_frame_unref(mOutputFrame);
            mOutputFrame->nb_samples = size;
            mOutputFrame->format = mEncoder->sample_fmt;
            mOutputFrame->sample_rate = mEncoder->sample_rate;
            av_channel_layout_copy(&mOutputFrame->ch_layout, &mEncoder->ch_layout);
            if (av_frame_get_buffer(mOutputFrame, 0) >= 0) {
                // The whole frame is silenced first, then the remaining samples overwrite its
                // beginning.
                av_samples_set_silence(mOutputFrame->data, 0, size, mEncoder->ch_layout.nb_channels,
                                       mEncoder->sample_fmt);
                av_audio_fifo_read(mFifo, reinterpret_cast<void**>(mOutputFrame->data), rest);
                mOutputFrame->pts = mNextPts;
                mNextPts += size;
                encode(mOutputFrame);
            }
        }
    }
    if (!encode(nullptr)) writeLog("[%s] %s", "CExportSound::write_delayed_frames", "error encoding frame");
}

// The order matters: the encoder is flushed before the trailer, and the file is closed before the
// rename, so that buffered data is on its way to the file first. mCompleted is set only if both
// the trailer and the rename succeed.
void CExportSound::finish() {
    if (mOutStream && mEncoder) {
        write_delayed_frames();
        const bool trailer = av_write_trailer(mOutput) >= 0;
        if (mOutputOpen) avio_closep(&mOutput->pb);
        mOutputOpen = false;
        if (trailer && !mTempPath.empty() && rename(mTempPath.c_str(), destination.c_str()) == 0) {
            mTempPath.clear();
            mCompleted = true;
        }
    }
    release();
    // The name is still set here if the trailer or the rename failed. It is cleared so that the
    // destructor does not delete the path again.
    if (!mTempPath.empty()) {
        unlink(mTempPath.c_str());
        mTempPath.clear();
    }
}

namespace SoundExport {
namespace {
std::unique_ptr<CExportSound> gFirst, gSecond;
std::string gIntermediate;

void dropIntermediate() {
    // The name is cleared after deletion, so repeated calls do nothing.
    if (!gIntermediate.empty()) unlink(gIntermediate.c_str());
    gIntermediate.clear();
}
} // namespace

// Sets up the export and starts its first pass; poll() does the rest. Earlier passes are destroyed
// before dropIntermediate(), so that their files are closed when the intermediate one is deleted.
bool start(const std::u16string& src, const std::u16string& dst, double startTime, double length,
           double volume, double speed) {
    gFirst = std::make_unique<CExportSound>();
    gSecond.reset();
    dropIntermediate();
    const std::string source = toUtf8(src), destination = toUtf8(dst);
    if (!(speed > 0) || !std::isfinite(speed)) speed = 1.0; // the speed divides the output rate
    bool ok;
    if (speed == 1.0) {
        ok = gFirst->start(source, destination, startTime, length, volume, 1.0);
    } else {
        // The sound at its own speed goes to an intermediate file with a
        // name of its own, so that no file of the user is overwritten or
        // deleted.
        const size_t slash = destination.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : destination.substr(0, slash);
        std::string stem = slash == std::string::npos ? destination : destination.substr(slash + 1);
        // Only the last extension goes: "my.song.mp3" becomes "my.song". A name whose only dot
        // comes first, such as ".mp3", is kept whole.
        if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
        // The second pass starts only after the first has run: what would
        // stop it is found out now, while the caller still hears of it.
        if (!destinationTakesSound(destination)) {
            writeLog("[%s] %s", "CExportSound::open_encoder", "the destination's format carries no sound");
            gFirst.reset();
            return false;
        }
        gIntermediate = makeUniqueFile(folder + "/" + stem + "_1_XXXXXX.wav", 4);
        ok = !gIntermediate.empty() &&
             gFirst->start(source, gIntermediate, startTime, length * speed, volume, 1.0);
        if (ok) {
            // Only the settings are stored here; poll() hands them to start() when the
            // intermediate file has been written. The start is 0 because the first pass has
            // already cut the stretch, and the volume 1.0 because it has already been applied.
            gSecond = std::make_unique<CExportSound>();
            gSecond->source = gIntermediate;
            gSecond->destination = destination;
            gSecond->startTime = 0;
            gSecond->length = length;
            gSecond->volume = 1.0;
            gSecond->speed = speed;
        }
    }
    if (!ok) {
        gFirst.reset();
        gSecond.reset();
        dropIntermediate();
    }
    return ok;
}

// Does one step and returns true when nothing is left to do, which includes a second pass that
// could not start. When the first pass ends, the second is started and takes its first step within
// the same call.
bool poll() {
    if (gFirst) {
        if (!gFirst->step()) return false;
        gFirst.reset();
        if (gSecond) {
            CExportSound& second = *gSecond;
            if (!second.start(second.source, second.destination, second.startTime, second.length,
                              second.volume, second.speed)) {
                // Nothing is written: the destination stays as it was.
                writeLog("[%s] %s", "CExportSound::start", "the second pass could not start");
                gSecond.reset();
                dropIntermediate();
                return true;
            }
        }
    }
    if (gSecond) {
        if (!gSecond->step()) return false;
        // Destroyed before the intermediate file, its input, is deleted.
        gSecond.reset();
        dropIntermediate();
        return true;
    }
    return true;
}

bool active() {
    return gFirst || gSecond;
}

// With two passes each counts for half: the first at 40 percent gives 20, the second at 40 percent
// gives 70. A first pass that is already gone counts as 100.
float progress() {
    const float first = gFirst ? gFirst->progress() : 100.0f;
    return gSecond ? 0.5f * gSecond->progress() + 0.5f * first : first;
}

// Tells something only while the first pass exists; once poll() has dropped it, the answer is
// false.
bool soundFound() {
    return gFirst && gFirst->found();
}

void stop() {
    if (gFirst) gFirst->stop();
    if (gSecond) gSecond->stop();
}

} // namespace SoundExport

} // namespace Clipdeck
