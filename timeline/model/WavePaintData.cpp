/*
 * Turns decoded 16-bit audio into one peak byte per slice of time for drawing a waveform. Init
 * sizes the buffer from the time span and sample rate, ReadWaveData then fills it buffer by
 * buffer, and UpdateLenWaveData adapts it when the end time changes. EqualsTrack tells whether the
 * stored peaks still cover a track's cut.
 */
#include "WavePaintData.h"

#include "Numbers.h"
#include "TimeLineModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void TWavePaintData::Clear() {
    StartTime = 0;
    EndTime = 0;
    PixelsPerSecond = 882;
    SamplesPerPixels = 50;
    Channels = 2;
    SamplaRate = 44100;
    WaveDataPos = 0;
    WaveData.clear();
    IsErrorOpen = false;
    EndTimeIsEndDecode = false;
    FileName.clear();
}

void TWavePaintData::Assign(const TWavePaintData* source) {
    Clear();
    if (!source) return;
    *this = *source;
}

size_t TWavePaintData::peakBytesForSpan() const {
    int64_t span;
    if (__builtin_sub_overflow(EndTime, StartTime, &span) || span <= 0 || span > MaxSpanMs) return 0;
    // A span of 2000 ms at 882 bytes per second gives 1764 bytes.
    return size_t(std::max<int64_t>(0, Round(double(span) / 1000.0 * PixelsPerSecond)));
}

void TWavePaintData::Init() {
    if (SamplaRate == 44100)
        PixelsPerSecond = 882;
    else if (SamplaRate == 48000 || SamplaRate == 96000)
        PixelsPerSecond = 960;
    // At 96000 Hz, 960 bytes per second and 2 channels this is 100 * 2 = 200 values per byte.
    // Sample rates not listed above keep the PixelsPerSecond already set.
    if (PixelsPerSecond > 0) SamplesPerPixels = RoundInt(double(SamplaRate) / PixelsPerSecond) * Channels;
    WaveData.assign(peakBytesForSpan(), 0);
    WaveDataPos = 0;
}

void TWavePaintData::UpdateLenWaveData() {
    if (PixelsPerSecond > 0) SamplesPerPixels = RoundInt(double(SamplaRate) / PixelsPerSecond) * Channels;
    WaveData.resize(peakBytesForSpan(), 0);
    const int32_t last = int32_t(WaveData.size()) - 1;
    if (WaveDataPos > last) WaveDataPos = std::max(0, last);
}

void TWavePaintData::ReadWaveData(const uint8_t* data, int count, int& value, int& countSamples) {
    if (!data) return;
    const int samples = count / 2;
    for (int s = 0; s < samples; ++s) {
        int16_t sample;
        // Copied rather than read through a cast, since the buffer need not be aligned for 16-bit
        // access.
        std::memcpy(&sample, data + 2 * s, sizeof sample);
        value = std::max(value, std::abs(int(sample)));
        // The check precedes the count: with 100 values per byte, the 101st closes the first byte
        // and counts as the first of the next.
        if (countSamples >= SamplesPerPixels) {
            if (WaveDataPos >= 0 && size_t(WaveDataPos) < WaveData.size())
                WaveData[size_t(WaveDataPos)] =
                    uint8_t(std::min<int64_t>(255, Round(value / 32767.0 * 255.0)));
            value = 0;
            countSamples = 0;
            // Counted on past the end, so the caller sees how far decoding got.
            if (WaveDataPos < INT32_MAX) ++WaveDataPos;
        }
        ++countSamples;
    }
}

bool TWavePaintData::IsEmpty() const {
    return FileName.isEmpty() || WaveData.empty();
}

bool TWavePaintData::EqualsTrack(const TMusicTrack* track) const {
    if (!track) return true;
    return EqualsTrack(track->FileName, track->CutBegin, track->CutEnd);
}

bool TWavePaintData::EqualsTrack(const QString& fileName, int64_t cutBegin, int64_t cutEnd) const {
    if (cutBegin < StartTime) return false;
    // A cut reaching past EndTime is still served when decoding hit the end of the file, as there
    // is nothing more to extract.
    if (cutEnd > EndTime && !EndTimeIsEndDecode) return false;
    return FileName.compare(fileName, Qt::CaseInsensitive) == 0;
}
