#pragma once
// The waveform peaks of one audio file range: one byte per 1/882 s of a
// 44.1 kHz file (1/960 s at 48 or 96 kHz), each the largest absolute 16-bit
// sample of its slice scaled to 0..255. This is the data only; the extraction
// threads and the drawing live with the timeline views.

#include <QString>

#include <cstdint>
#include <vector>

class TMusicTrack;

class TWavePaintData {
public:
    // The longest span whose peaks are kept: the times come from documents,
    // and a hostile span must not size a huge buffer.
    static constexpr int64_t MaxSpanMs = 24LL * 60 * 60 * 1000;

    TWavePaintData() { Clear(); }

    int64_t StartTime = 0;         // ms, file position of the first peak byte
    int64_t EndTime = 0;           // ms, where the peaks end (or are meant to)
    int32_t PixelsPerSecond = 882; // peak bytes per second
    int32_t SamplesPerPixels = 50; // 16-bit values (all channels) per peak byte
    int32_t Channels = 2;
    int32_t SamplaRate = 44100; // Hz
    int32_t WaveDataPos = 0;    // peak bytes written so far
    std::vector<uint8_t> WaveData;
    bool IsErrorOpen = false;        // the file failed to open
    bool EndTimeIsEndDecode = false; // decoding reached the file's end before EndTime
    QString FileName;

    void Clear();
    // Copies every field and the peaks; nullptr only clears.
    void Assign(const TWavePaintData* source);
    // Rates from SamplaRate and Channels, peaks sized for EndTime - StartTime
    // and emptied, WaveDataPos 0. A negative span gives no bytes; a span over
    // MaxSpanMs gives none either (IsEmpty).
    void Init();
    // Resizes for a changed EndTime keeping the bytes written.
    void UpdateLenWaveData();
    // Folds count bytes of signed 16-bit samples into the peaks; value (the
    // running maximum) and countSamples carry over between buffers.
    void ReadWaveData(const uint8_t* data, int count, int& value, int& countSamples);
    // No file name or no peaks.
    bool IsEmpty() const;
    // Whether these peaks serve the track's file and cut (true for nullptr).
    bool EqualsTrack(const TMusicTrack* track) const;
    bool EqualsTrack(const QString& fileName, int64_t cutBegin, int64_t cutEnd) const;

private:
    size_t peakBytesForSpan() const;
};
