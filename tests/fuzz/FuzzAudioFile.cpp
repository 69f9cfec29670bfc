// An audio file as the show's tracks name one: opened as a stream of the
// audio layer (on SDL's dummy driver), its length read and a seek made; then
// decoded for a few buffers by the decoding helper, checking every buffer's
// size against its layout; then extracted by the single-range waveform path.
// The first byte picks the seek and the extracted range (in tenths of a second).
#include "FuzzSupport.h"

#include "AudioDecoder.h"
#include "AudioOutput.h"
#include "ExtractWaves.h"
#include "WavePaintData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        return Audio::Init();
    }();
    if (!started) std::abort(); // the dummy driver always starts

    wcfuzz::Input in(data, size);
    const int64_t atMs = int64_t(in.Byte()) * 100;
    const QString file = wcfuzz::WriteInput(in.RestBytes(), QStringLiteral("input.audio"));

    if (const uint32_t stream = Audio::StreamCreateFile(file)) {
        if (Audio::ChannelGetLength(stream) < 0) std::abort();
        Audio::ChannelSetPosition(stream, atMs);
        if (!Audio::StreamFree(stream)) std::abort();
    }

    TAudioDecoder decoder;
    if (decoder.Open(file)) {
        decoder.SetOutput(2, 44100, TAudioSampleFormat::Float);
        for (int i = 0; i < 6 && decoder.Decode(); ++i) {
            if (decoder.Bytes() != decoder.Frames() * 2 * int(sizeof(float))) std::abort();
            volatile float sink = 0;
            const auto* samples = reinterpret_cast<const float*>(decoder.Data());
            for (int k = 0; k < decoder.Frames() * 2; ++k)
                sink = sink + samples[k];
        }
    }

    TWavePaintData peaks;
    peaks.FileName = file;
    peaks.StartTime = atMs;
    peaks.EndTime = atMs + 2000;
    peaks.Init();
    DecodeWaveRange(decoder, peaks, file, false, 0, 0, nullptr, nullptr);
    if (peaks.WaveData.size() > size_t(TWavePaintData::MaxSpanMs)) std::abort();
    return 0;
}
