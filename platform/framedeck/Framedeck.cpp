// libFramedeck.so: plays animated GIFs for the texture cache. One playback
// thread per clip decodes as it plays and hands 32-bit BGRA frames, top row
// first, to the frame callback at the GIF's own delays, looping.
#include "Framedeck.h"

#include "GifCanvas.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<bool> logEnabled{true};

void logLine(const char* text) {
    if (logEnabled.load()) std::fprintf(stderr, "Framedeck: %s\n", text);
}

std::string toUtf8(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)),
                out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A delay of 0 or 1 hundredth is what many GIFs carry to mean "as fast as
// possible"; they are played at 10 hundredths.
double delaySeconds(int64_t hundredths) {
    return (hundredths <= 1 ? 10 : hundredths) / 100.0;
}

// A time the caller gives: before the start, NaN or infinite is the start
// (an infinite clock would never let the next frame fall due).
double clipTime(double time) {
    return std::isfinite(time) && time > 0 ? time : 0;
}

// Sequential decoder of one GIF file into BGRA frames.
class TGifDecoder {
public:
    ~TGifDecoder() { close(); }

    bool open(const std::string& file) {
        close();
        if (avformat_open_input(&mFormat, file.c_str(), nullptr, nullptr) < 0) return false;
        // Reading the stream information decodes a first frame: a header that
        // claims a huge canvas must not make it allocate the memory for it.
        std::vector<AVDictionary*> options(mFormat->nb_streams, nullptr);
        for (AVDictionary*& o : options)
            av_dict_set_int(&o, "max_pixels", kMaxGifCanvasPixels, 0);
        const int found = avformat_find_stream_info(mFormat, options.empty() ? nullptr : options.data());
        for (AVDictionary*& o : options)
            av_dict_free(&o);
        if (found < 0) return fail();
        mStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (mStream < 0) return fail();
        const AVCodecParameters* par = mFormat->streams[mStream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec || !GifCanvasWithinBudget(par->width, par->height)) return fail();
        mCodec = avcodec_alloc_context3(codec);
        if (!mCodec || avcodec_parameters_to_context(mCodec, par) < 0) return fail();
        mCodec->max_pixels = kMaxGifCanvasPixels;
        if (avcodec_open2(mCodec, codec, nullptr) < 0) return fail();
        mWidth = par->width;
        mHeight = par->height;
        mFrame = av_frame_alloc();
        mPacket = av_packet_alloc();
        return mFrame && mPacket;
    }

    // Decodes the next frame with its delay in seconds; false at the end or
    // on a damaged frame. Only a frame that is shown is converted (toBgra):
    // measuring and seeking pass over the others.
    bool next(double& delay) {
        if (!mFormat) return false;
        // Held by us, the decoder's canvas would be copied for every frame.
        av_frame_unref(mFrame);
        mConverted = false;
        while (av_read_frame(mFormat, mPacket) >= 0) {
            if (mPacket->stream_index != mStream) {
                av_packet_unref(mPacket);
                continue;
            }
            const AVRational tb = mFormat->streams[mStream]->time_base;
            const int64_t hundredths =
                tb.den > 0 ? av_rescale_q(mPacket->duration, tb, AVRational{1, 100}) : mPacket->duration;
            const int sent = avcodec_send_packet(mCodec, mPacket);
            av_packet_unref(mPacket);
            if (sent < 0) return false;
            const int got = avcodec_receive_frame(mCodec, mFrame);
            if (got == AVERROR(EAGAIN)) continue;
            if (got < 0) return false;
            // A frame of another size than the stream's would not fit the buffer.
            if (mFrame->width != mWidth || mFrame->height != mHeight) return false;
            delay = delaySeconds(hundredths);
            return true;
        }
        return false;
    }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const uint8_t* pixels() const { return mBgra.get(); }

    void close() {
        sws_freeContext(mSws);
        mSws = nullptr;
        av_packet_free(&mPacket);
        av_frame_free(&mFrame);
        avcodec_free_context(&mCodec);
        if (mFormat) avformat_close_input(&mFormat);
        mStream = -1;
        mConverted = false;
    }

    // The last decoded frame into 32-bit BGRA, top row first (pixels()); once.
    bool toBgra() {
        if (mConverted) return true;
        if (!mFrame || !mFrame->data[0]) return false;
        const size_t bytes = size_t(mWidth) * mHeight * 4;
        // Every byte is written by the conversion: no need to clear it first.
        if (mBgraBytes != bytes) mBgra.reset(new uint8_t[bytes]), mBgraBytes = bytes;
        mSws = sws_getCachedContext(mSws, mWidth, mHeight, AVPixelFormat(mFrame->format), mWidth, mHeight,
                                    AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!mSws) return false;
        uint8_t* dst[4] = {mBgra.get(), nullptr, nullptr, nullptr};
        int dstStride[4] = {mWidth * 4, 0, 0, 0};
        mConverted = sws_scale(mSws, mFrame->data, mFrame->linesize, 0, mHeight, dst, dstStride) == mHeight;
        return mConverted;
    }

private:
    bool fail() {
        close();
        return false;
    }

    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
    SwsContext* mSws = nullptr;
    int mStream = -1;
    int mWidth = 0, mHeight = 0;
    std::unique_ptr<uint8_t[]> mBgra;
    size_t mBgraBytes = 0;
    bool mConverted = false;
};

// Size and whole-loop duration of a GIF, read through once.
bool measure(const std::string& file, int& w, int& h, double& duration) {
    TGifDecoder decoder;
    if (!decoder.open(file)) return false;
    w = decoder.width();
    h = decoder.height();
    duration = 0;
    double delay = 0;
    int frames = 0;
    while (decoder.next(delay)) {
        duration += delay;
        ++frames;
    }
    return frames > 0;
}

struct TClip {
    uint32_t k1 = 0, k2 = 0;
    FramedeckFrameCallback callback = nullptr;
    bool slots[2] = {false, false};
    std::string file;
    double loop = 0; // seconds of one pass through the file

    std::mutex lock;
    std::condition_variable wake;
    int targetSlot = 0;
    bool stop = false;
    bool paused = false;
    bool deliverPaused = false; // the paused frame is still to be delivered
    double clockBase = 0;       // clip time at clockStart while playing
    Clock::time_point clockStart = Clock::now();
    double pausedAt = 0;
    std::thread thread;

    double position() {
        if (paused) return pausedAt;
        return clockBase + std::chrono::duration<double>(Clock::now() - clockStart).count();
    }
};

std::mutex clipsLock;
std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<TClip>> clips;
// Playback threads started and not yet joined: until joined, a thread may
// still run this library's code on its way out.
std::atomic<int> unjoinedPlaybacks{0};

std::shared_ptr<TClip> findClip(uint32_t k1, uint32_t k2) {
    std::lock_guard guard(clipsLock);
    const auto it = clips.find({k1, k2});
    return it == clips.end() ? nullptr : it->second;
}

// Offers one frame; a refusal is retried up to 10 times, 10 ms apart.
bool offer(TClip& clip, TGifDecoder& decoder, int slot) {
    if (!decoder.toBgra()) return false;
    for (int attempt = 0; attempt <= 10; ++attempt) {
        if (clip.callback(clip.k1, clip.k2, slot, decoder.pixels(), uint32_t(decoder.width()),
                          uint32_t(decoder.height()), 32))
            return true;
        std::unique_lock guard(clip.lock);
        if (clip.stop || attempt == 10) break;
        clip.wake.wait_for(guard, std::chrono::milliseconds(10));
    }
    return false;
}

// Decodes from the start up to the frame shown at clip time t (looping).
bool seekFrame(TGifDecoder& decoder, const std::string& file, double t, double loop) {
    if (!decoder.open(file)) return false;
    // fmod: the loop count of a far time does not fit an integer.
    if (loop > 0 && t >= loop) t = std::fmod(t, loop);
    double at = 0, delay = 0;
    if (!decoder.next(delay)) return false;
    while (at + delay <= t) {
        at += delay;
        if (!decoder.next(delay)) return false;
    }
    return true;
}

void playback(std::shared_ptr<TClip> clip, double loop) {
    TGifDecoder decoder;
    double frameStart = 0; // clip time of the frame in the decoder
    bool haveFrame = false;
    for (;;) {
        std::unique_lock guard(clip->lock);
        if (clip->stop) return;
        if (clip->paused) {
            if (!clip->deliverPaused) {
                clip->wake.wait(guard);
                continue;
            }
            clip->deliverPaused = false;
            const double t = clip->pausedAt;
            const int slot = clip->targetSlot;
            guard.unlock();
            if (seekFrame(decoder, clip->file, t, loop)) offer(*clip, decoder, slot);
            haveFrame = false; // resume decodes from the resume time
            continue;
        }
        const double now = clip->position();
        if (!haveFrame) {
            // (Re)start at the frame of the current clip time.
            guard.unlock();
            if (!seekFrame(decoder, clip->file, now, loop)) {
                std::unique_lock g(clip->lock);
                clip->wake.wait_for(g, std::chrono::milliseconds(100));
                continue;
            }
            // Only the frame's end matters for the next one: count from now.
            frameStart = now;
            haveFrame = true;
            const int slot = clip->targetSlot;
            offer(*clip, decoder, slot);
            continue;
        }
        // Wait until the current frame's time is over, then decode the next.
        double delay = 0;
        guard.unlock();
        if (!decoder.next(delay)) {
            // End of the file: loop from the first frame.
            if (!decoder.open(clip->file) || !decoder.next(delay)) {
                haveFrame = false;
                continue;
            }
        }
        // Converted before its time comes, so it is offered on time.
        (void)decoder.toBgra();
        guard.lock();
        const double due = frameStart + delay;
        while (!clip->stop && !clip->paused && clip->position() < due) {
            const double left = due - clip->position();
            clip->wake.wait_for(guard, std::chrono::duration<double>(left));
        }
        if (clip->stop) return;
        if (clip->paused) continue;
        frameStart = due;
        const int slot = clip->targetSlot;
        guard.unlock();
        offer(*clip, decoder, slot);
    }
}

void stopThread(TClip& clip) {
    {
        std::lock_guard guard(clip.lock);
        clip.stop = true;
    }
    clip.wake.notify_all();
    if (clip.thread.joinable()) {
        clip.thread.join();
        --unjoinedPlaybacks;
    }
    clip.stop = false;
}

} // namespace

extern "C" {

FRAMEDECK_EXPORT bool createGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot,
                                         FramedeckFrameCallback callback, uint8_t* created) {
    try {
        if (created) *created = 0;
        if (slot < 0 || slot > 1 || !callback) return false;
        std::lock_guard guard(clipsLock);
        auto& clip = clips[{k1, k2}];
        if (clip) {
            clip->slots[slot] = true;
            return false;
        }
        clip = std::make_shared<TClip>();
        clip->k1 = k1;
        clip->k2 = k2;
        clip->callback = callback;
        clip->slots[slot] = true;
        clip->targetSlot = slot;
        if (created) *created = 1;
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool destroyGraphBuilder(uint32_t k1, uint32_t k2, int32_t slot) {
    try {
        if (slot < 0 || slot > 1) return false;
        std::shared_ptr<TClip> gone;
        {
            std::lock_guard guard(clipsLock);
            const auto it = clips.find({k1, k2});
            if (it == clips.end()) return true;
            it->second->slots[slot] = false;
            if (it->second->slots[0] || it->second->slots[1]) return true;
            gone = it->second;
            clips.erase(it);
        }
        stopThread(*gone);
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool initTextureRenderer(uint32_t k1, uint32_t k2, int32_t slot, const char16_t* file,
                                          uint8_t /*sound*/) {
    try {
        if (slot < 0 || slot > 1) return false;
        const auto clip = findClip(k1, k2);
        if (!clip) return false;
        const std::string name = toUtf8(file);
        int w = 0, h = 0;
        double loop = 0;
        if (!measure(name, w, h, loop)) {
            logLine("cannot open the file");
            return false;
        }
        stopThread(*clip);
        {
            std::lock_guard guard(clip->lock);
            clip->file = name;
            clip->loop = loop;
            clip->paused = false;
            clip->clockBase = 0;
            clip->clockStart = Clock::now();
        }
        clip->thread = std::thread(playback, clip, loop);
        ++unjoinedPlaybacks;
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool runGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t /*flag*/) {
    try {
        if (slot < 0 || slot > 1) return false;
        const auto clip = findClip(k1, k2);
        if (!clip) return false;
        {
            std::lock_guard guard(clip->lock);
            clip->targetSlot = slot;
            clip->paused = false;
            clip->clockBase = clipTime(time);
            clip->clockStart = Clock::now();
        }
        clip->wake.notify_all();
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool pauseGraph(uint32_t k1, uint32_t k2, int32_t slot, double time, uint8_t sync,
                                 uint32_t /*unused*/, float /*length*/, float /*start*/) {
    try {
        if (slot < 0 || slot > 1) return false;
        const auto clip = findClip(k1, k2);
        if (!clip) return false;
        time = clipTime(time);
        if (sync) {
            TGifDecoder decoder;
            double loop = 0;
            std::string file;
            {
                std::lock_guard guard(clip->lock);
                file = clip->file;
                loop = clip->loop;
            }
            if (file.empty() || !seekFrame(decoder, file, time, loop)) return false;
            return offer(*clip, decoder, slot);
        }
        {
            std::lock_guard guard(clip->lock);
            clip->targetSlot = slot;
            clip->paused = true;
            clip->pausedAt = time;
            clip->deliverPaused = true;
        }
        clip->wake.notify_all();
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool getCurPos(uint32_t k1, uint32_t k2, int32_t slot, double* position) {
    try {
        if (slot < 0 || slot > 1 || !position) return false;
        const auto clip = findClip(k1, k2);
        if (!clip) return false;
        std::lock_guard guard(clip->lock);
        *position = clip->position();
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool getDuration(uint32_t k1, uint32_t k2, int32_t slot, double* duration) {
    try {
        if (slot < 0 || slot > 1 || !duration) return false;
        const auto clip = findClip(k1, k2);
        if (!clip) return false;
        std::string file;
        {
            std::lock_guard guard(clip->lock);
            file = clip->file;
        }
        int w = 0, h = 0;
        return measure(file, w, h, *duration);
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT bool getGraphSize(uint32_t, uint32_t, int32_t, uint32_t*, int32_t*) {
    return false;
}

FRAMEDECK_EXPORT bool getVideoSize(const char16_t* file, uint32_t* width, int32_t* height, double* duration,
                                   uint8_t* hasAudio) {
    try {
        int w = 0, h = 0;
        double d = 0;
        if (!measure(toUtf8(file), w, h, d)) return false;
        if (width) *width = uint32_t(w);
        if (height) *height = h;
        if (duration) *duration = d;
        if (hasAudio) *hasAudio = 0;
        return true;
    } catch (...) {
        return false;
    }
}

FRAMEDECK_EXPORT uint8_t isIdle() {
    // Asked while the caller holds its own lock: a busy lock means "not
    // idle", never a wait.
    std::unique_lock guard(clipsLock, std::try_to_lock);
    return guard.owns_lock() && clips.empty() && unjoinedPlaybacks.load() == 0 ? 1 : 0;
}

FRAMEDECK_EXPORT void disableLog() {
    logEnabled = false;
}
FRAMEDECK_EXPORT void enableLog() {
    logEnabled = true;
}

} // extern "C"
