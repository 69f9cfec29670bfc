/*
 * Checks the buffer of waveform peaks drawn for a music track, one byte per pixel column. Init
 * derives the rates from the sample rate and channels and sizes the buffer from the time span;
 * ReadWaveData then folds 16-bit samples into it and moves the write position. Running value and
 * count belong to the caller, so a slice can continue across buffers. The remaining tests cover
 * when stored peaks still serve a track, and copying and clearing.
 */
#include "WavePaintData.h"

#include "TimeLineModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lays samples out low byte first, as the reader expects. Going through uint16_t keeps the shift
// well defined for negative values: -32768 becomes 0x8000, stored as 00 80.
std::vector<uint8_t> samples(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> bytes;
    for (int16_t v : values) {
        bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return bytes;
}

} // namespace

TEST(WavePaintData, InitTakesItsRatesFromTheSampleRate) {
    // Samples per pixel count all channels together: 48000 * 6 / 960 = 300. Ten seconds at 960
    // pixels per second need 9600 bytes.
    struct Case {
        int rate, channels, pixelsPerSecond, samplesPerPixel;
        size_t bytesFor10s;
    } cases[] = {{44100, 2, 882, 100, 8820},
                 {48000, 6, 960, 300, 9600},
                 {96000, 2, 960, 200, 9600},
                 {22050, 2, 882, 50, 8820} /* other rates keep the current rate */};
    for (const Case& c : cases) {
        TWavePaintData data;
        data.SamplaRate = c.rate;
        data.Channels = c.channels;
        data.EndTime = 10000;
        // A position left over from earlier reading, which Init has to rewind.
        data.WaveDataPos = 17;
        data.Init();
        EXPECT_EQ(data.PixelsPerSecond, c.pixelsPerSecond) << c.rate;
        EXPECT_EQ(data.SamplesPerPixels, c.samplesPerPixel) << c.rate;
        EXPECT_EQ(data.WaveData.size(), c.bytesFor10s) << c.rate;
        EXPECT_EQ(data.WaveDataPos, 0);
    }
}

TEST(WavePaintData, SpansFromDocumentsAreBounded) {
    TWavePaintData data;
    data.StartTime = 5000;
    data.EndTime = 1000; // negative span
    data.FileName = "a.mp3";
    data.Init();
    EXPECT_TRUE(data.WaveData.empty());
    EXPECT_TRUE(data.IsEmpty());

    data.StartTime = 0;
    // One millisecond over the limit is already refused, and no buffer is allocated.
    data.EndTime = TWavePaintData::MaxSpanMs + 1;
    data.Init();
    EXPECT_TRUE(data.WaveData.empty());
    EXPECT_TRUE(data.IsEmpty());
    data.EndTime = INT64_MAX;
    data.StartTime = INT64_MIN + 1; // the difference itself must not overflow into a size
    data.UpdateLenWaveData();
    EXPECT_TRUE(data.WaveData.empty());
}

TEST(WavePaintData, ReadWaveDataFoldsSlicesIntoPeaks) {
    TWavePaintData data;
    data.EndTime = 1000;
    data.Init();
    // Set after Init, because Init computes this field itself.
    data.SamplesPerPixels = 2;
    int value = 0, count = 0;
    // Slices close when the counter reached 2: the closing sample counts in.
    const auto buffer = samples({100, -32768, 5, 16383, 0, 0, 7, 9});
    // The count starts at 0, so the first slice takes three samples and later ones two: {100,
    // -32768, 5}, {16383, 0} and {0, 7}. The last of these peaks at 7, which scales to 0.05 and is
    // stored as 0; 9 stays in the open slice.
    data.ReadWaveData(buffer.data(), int(buffer.size()), value, count);
    EXPECT_EQ(data.WaveDataPos, 3);
    EXPECT_EQ(data.WaveData[0], 255); // -32768 folds to 255
    EXPECT_EQ(data.WaveData[1], 127); // 16383 / 32767 * 255 = 127.49
    EXPECT_EQ(data.WaveData[2], 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(value, 9); // carried over to the next buffer
}

TEST(WavePaintData, BytesPastTheEndAreCountedButNotWritten) {
    TWavePaintData data;
    data.EndTime = 2; // 2 ms at 882/s rounds to 2 bytes
    data.Init();
    ASSERT_EQ(data.WaveData.size(), 2u);
    data.SamplesPerPixels = 1;
    int value = 0, count = 0;
    const auto buffer = samples({1000, 1000, 1000, 1000, 1000, 1000});
    data.ReadWaveData(buffer.data(), int(buffer.size()), value, count);
    // With one sample per pixel, six samples close five slices. Only two fit, yet the position
    // keeps counting, so it may exceed the buffer size and must not be used as an index unchecked.
    EXPECT_EQ(data.WaveDataPos, 5);
    EXPECT_EQ(data.WaveData.size(), 2u);
    // 1 ms at 882 per second is 0.88, rounded to 1 byte; resizing also rewinds the position.
    data.EndTime = 1;
    data.UpdateLenWaveData();
    EXPECT_EQ(data.WaveData.size(), 1u);
    EXPECT_EQ(data.WaveDataPos, 0);
}

TEST(WavePaintData, EqualsTrackRules) {
    TWavePaintData data;
    data.FileName = "/music/Song.mp3";
    data.StartTime = 1000;
    data.EndTime = 5000;
    // No track counts as a match.
    EXPECT_TRUE(data.EqualsTrack(nullptr));
    struct Case {
        const char* file;
        int64_t begin, end;
        bool decodedToEnd, expected;
    } cases[] = {
        {"/music/song.MP3", 1000, 5000, false, true}, // names compare ignoring case
        {"/music/Song.mp3", 999, 5000, false, false}, // cut starts before the peaks
        {"/music/Song.mp3", 1000, 5001, false, false},
        {"/music/Song.mp3", 1000, 9000, true, true}, // the file ended before EndTime
        {"/music/Other.mp3", 2000, 3000, false, false},
    };
    for (const Case& c : cases) {
        // When decoding reached the end of the file, a CutEnd beyond EndTime is accepted, since
        // there are no further peaks to fetch. The last case lies inside the range and fails on
        // its name alone.
        data.EndTimeIsEndDecode = c.decodedToEnd;
        TMusicTrack track(nullptr);
        track.FileName = c.file;
        track.CutBegin = c.begin;
        track.CutEnd = c.end;
        EXPECT_EQ(data.EqualsTrack(&track), c.expected) << c.file << " " << c.begin << " " << c.end;
    }
}

TEST(WavePaintData, AssignAndClear) {
    TWavePaintData data;
    data.FileName = "x.wav";
    data.EndTime = 1000;
    data.Init();
    data.IsErrorOpen = true;
    TWavePaintData copy;
    copy.Assign(&data);
    EXPECT_EQ(copy.WaveData.size(), 882u);
    EXPECT_TRUE(copy.IsErrorOpen);
    EXPECT_FALSE(copy.IsEmpty());
    // Assigning null empties the copy but leaves usable rates rather than zeros.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.PixelsPerSecond, 882);
    EXPECT_EQ(copy.SamplesPerPixels, 50);
}
