/*
 * Checks how audio files are turned into peaks for drawing, at three levels. DecodeWaveRange is
 * called directly with a decoder and a TWavePaintData, then through a thread for a single range,
 * and last through the worker that serves whole track lists. Threads get their data and handlers
 * before Start, and results are read after a wait on a flag, a counter or the peaks themselves.
 * The sound files are generated once per suite in a temporary folder.
 */
#include "ExtractWaves.h"
#include "AudioDecoder.h"
#include "AudioTestMedia.h"

#include <gtest/gtest.h>

namespace {

class ExtractWavesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        ASSERT_TRUE(audiotest::makeTone(dir->file("stereo.mp3"), 12));
        ASSERT_TRUE(audiotest::makeTone(dir->file("mono.wav"), 3, 1));
        ASSERT_TRUE(audiotest::makeTone(dir->file("six.flac"), 3, 6, 48000));
        ASSERT_TRUE(audiotest::makeTone(dir->file("long.flac"), 95, 2, 44100, 200));
        // Has the name of a sound file but holds plain text, for the tests of files that cannot be
        // opened.
        ASSERT_TRUE(wctest::writeFileBytes(dir->file("text.mp3"), "no sound in here\n"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static wctest::TempDir* dir;
};
wctest::TempDir* ExtractWavesTest::dir = nullptr;

TEST_F(ExtractWavesTest, RatesFollowTheFile) {
    struct TCase {
        const char* file;
        // Samples are counted over all channels: 44100 x 2 / 882 = 100 and 48000 x 6 / 960 = 300.
        // The mono file is expected with 2 channels, so it gets the same figures as the stereo
        // one.
        int pixelsPerSecond, samplesPerPixels, channels;
    } cases[] = {{"stereo.mp3", 882, 100, 2}, {"mono.wav", 882, 100, 2}, {"six.flac", 960, 300, 6}};
    for (const TCase& c : cases) {
        TAudioDecoder decoder;
        TWavePaintData peaks;
        // The range ends far beyond these short files, so decoding stops at the end of the file
        // and EndTimeIsEndDecode must be set.
        ASSERT_TRUE(DecodeWaveRange(decoder, peaks, dir->file(QString::fromLatin1(c.file)), true, 0, 100000,
                                    nullptr, nullptr))
            << c.file;
        EXPECT_EQ(peaks.PixelsPerSecond, c.pixelsPerSecond) << c.file;
        EXPECT_EQ(peaks.SamplesPerPixels, c.samplesPerPixels) << c.file;
        EXPECT_EQ(peaks.Channels, c.channels) << c.file;
        EXPECT_TRUE(peaks.EndTimeIsEndDecode);
        // A steady tone: every peak of the middle alike and well above silence.
        const size_t mid = peaks.WaveData.size() / 2;
        // WaveData can be larger than what was decoded; only entries below WaveDataPos hold peaks,
        // so the middle must lie below it.
        ASSERT_GT(peaks.WaveDataPos, int(mid));
        EXPECT_GT(peaks.WaveData[mid], 20) << c.file;
    }
}

TEST_F(ExtractWavesTest, InitSizesTenSeconds) {
    TWavePaintData peaks;
    peaks.StartTime = 0;
    peaks.EndTime = 10000;
    peaks.Init();
    // 10 s at the default 882 peaks per second.
    EXPECT_EQ(peaks.WaveData.size(), 8820u);
    // The loudest negative sample is the top byte.
    const int16_t loud[100] = {-32768};
    int value = 0, count = 0;
    peaks.ReadWaveData(reinterpret_cast<const uint8_t*>(loud), sizeof loud, value, count);
    // One sample more, with the same value and count, carries on from where the first call
    // stopped.
    peaks.ReadWaveData(reinterpret_cast<const uint8_t*>(loud), 2, value, count);
    EXPECT_EQ(peaks.WaveData[0], 255);
}

TEST_F(ExtractWavesTest, CutIsDecodedFromJustBeforeItToJustAfter) {
    TAudioDecoder decoder;
    TWavePaintData peaks;
    int handOvers = 0;
    ASSERT_TRUE(DecodeWaveRange(decoder, peaks, dir->file("long.flac"), true, 60000, 90000, nullptr,
                                [&] { ++handOvers; }));
    // Decoding starts about 100 ms ahead of the cut; the tolerance allows for where the seek
    // lands.
    EXPECT_NEAR(double(peaks.StartTime), 59900.0, 150.0);
    EXPECT_GT(peaks.EndTime, 90000);
    EXPECT_LT(peaks.EndTime, 90200);
    EXPECT_FALSE(peaks.EndTimeIsEndDecode);
    EXPECT_GE(handOvers, 2); // every 10 s of the 30 s decoded
    EXPECT_LE(handOvers, 3);
    // The filled part must match the time range: 59900 to 90100 is 30200 ms, or 26636 peaks, less
    // 10 for rounding at the ends.
    EXPECT_GE(peaks.WaveDataPos, int((peaks.EndTime - peaks.StartTime) * 882 / 1000) - 10);
}

// A WAV header whose sample rate no audio file has: refused at Open, before
// any resampler is built for it (which took seconds and hundreds of MB).
QByteArray wavWithRate(uint32_t rate) {
    // Writes the low n bytes of v, lowest first, as WAV wants its numbers: le(16, 4) gives 16, 0,
    // 0, 0.
    auto le = [](uint32_t v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char(v >> (8 * i) & 0xff));
        return b;
    };
    const QByteArray samples(32, '\x10');
    // A 16-byte format block for 16-bit mono PCM: 2 bytes per sample, hence rate * 2 bytes per
    // second. The RIFF size below counts this body but not its own 8-byte header.
    const QByteArray body = "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) +
                            le(2, 2) + le(16, 2) + "data" + le(uint32_t(samples.size()), 4) + samples;
    return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

TEST_F(ExtractWavesTest, UnreadableFileGivesNothing) {
    TAudioDecoder decoder;
    TWavePaintData peaks;
    // The three files differ only in their header's rate, so a refusal can have no other cause.
    ASSERT_TRUE(wctest::writeFileBytes(dir->file("fast.wav"), wavWithRate(106845730)));
    ASSERT_TRUE(wctest::writeFileBytes(dir->file("slow.wav"), wavWithRate(3)));
    ASSERT_TRUE(wctest::writeFileBytes(dir->file("usual.wav"), wavWithRate(48000)));
    EXPECT_FALSE(decoder.Open(dir->file("fast.wav")));
    EXPECT_FALSE(decoder.Open(dir->file("slow.wav")));
    EXPECT_TRUE(decoder.Open(dir->file("usual.wav"))); // the same file at a real rate
    decoder.Close();
    EXPECT_FALSE(DecodeWaveRange(decoder, peaks, dir->file("text.mp3"), true, 0, 1000, nullptr, nullptr));
    EXPECT_FALSE(DecodeWaveRange(decoder, peaks, dir->file("missing.mp3"), true, 0, 1000, nullptr, nullptr));
}

TEST_F(ExtractWavesTest, SingleRangeThreadFinishes) {
    TThreadExtractWaveForTrack thread(nullptr);
    thread.WavePaintData.FileName = dir->file("stereo.mp3");
    thread.WavePaintData.StartTime = 2000;
    thread.WavePaintData.EndTime = 5000;
    int finished = 0;
    thread.OnFinishExtract = [&](TThreadExtractWaveForTrack*) { ++finished; };
    thread.Start();
    ASSERT_TRUE(wctest::waitFor([&] { return thread.IsComplete.load(); }));
    // The handler must have run exactly once by the time IsComplete is seen.
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(double(thread.WavePaintData.StartTime), 1900.0, 150.0);
    // 3000 ms of cut make 2646 peaks, so 2500 shows that the whole range was decoded.
    EXPECT_GT(thread.WavePaintData.WaveDataPos, 2500);

    TThreadExtractWaveForTrack bad(nullptr);
    bad.WavePaintData.FileName = dir->file("text.mp3");
    bad.WavePaintData.EndTime = 1000;
    bool badFinished = false;
    bad.OnFinishExtract = [&](TThreadExtractWaveForTrack*) { badFinished = true; };
    bad.Start();
    // A failed extraction leaves IsComplete false, so the test waits for the thread itself to end,
    // not for the flag.
    bad.WaitFor();
    EXPECT_FALSE(badFinished);
    EXPECT_FALSE(bad.IsComplete.load());
}

// Counts as a suite of its own, so the inherited set-up makes the folder and files again. The
// lists are fixture members and outlive the worker, which is local to each test.
class AllTracksTest : public ExtractWavesTest {
protected:
    TMusicTrack* add(TTrackList& list, const QString& file, int64_t cutEnd) {
        auto t = std::make_unique<TMusicTrack>(&list);
        t->FileName = file;
        t->CutEnd = cutEnd;
        // The list takes ownership; the returned pointer is good for as long as the track stays in
        // it.
        TMusicTrack* raw = t.get();
        list.AddTrack(std::move(t), true);
        return raw;
    }
    TTrackList music, records;
};

TEST_F(AllTracksTest, GoodTracksAreNotMarkedAndGrowWithTheirCut) {
    TMusicTrack* song = add(music, dir->file("stereo.mp3"), 3000);
    TMusicTrack* voice = add(records, dir->file("mono.wav"), 2000);
    TThreadExtractWaves thread(nullptr, &music, &records);
    thread.Start();
    ASSERT_TRUE(wctest::waitFor([&] {
        // EqualsTrack alone is not enough here: the peaks must both belong to the track's present
        // state and hold data.
        return song->WavePaintData.EqualsTrack(song) && !song->WavePaintData.IsEmpty() &&
               voice->WavePaintData.EqualsTrack(voice) && !voice->WavePaintData.IsEmpty();
    }));
    EXPECT_FALSE(song->WavePaintData.IsErrorOpen);
    EXPECT_FALSE(voice->WavePaintData.IsErrorOpen);
    // A longer cut needs more of the file: extracted again. The worker does
    // not look by itself; a change made straight on the model is found at the
    // timeline's next paint, which asks it as here.
    song->CutEnd = 11000;
    // Read before the wake-up, so that a quick extraction is not missed.
    const int before = thread.Extractions();
    thread.WakeIfWanted();
    // (Partial peaks are handed over every 10 s of audio: waited for to the end.)
    ASSERT_TRUE(wctest::waitFor([&] {
        // 11000 ms need 9702 peaks, so the bound is 9602. A first hand-over at 10 s has about 8820
        // and does not pass.
        return thread.Extractions() > before && song->WavePaintData.WaveDataPos > 11000 * 882 / 1000 - 100;
    }));
    EXPECT_TRUE(song->WavePaintData.EqualsTrack(song));
}

TEST_F(AllTracksTest, UnopenableFilesAreMarkedAndNotTriedAgain) {
    TMusicTrack* song = add(music, dir->file("text.mp3"), 3000);
    TMusicTrack* voice = add(records, dir->file("missing.wav"), 3000);
    TThreadExtractWaves thread(nullptr, &music, &records);
    thread.Start();
    ASSERT_TRUE(wctest::waitFor([&] { return voice->WavePaintData.IsErrorOpen; }));
    // Only the voice was waited for: the music list is expected to be worked through before the
    // records.
    EXPECT_TRUE(song->WavePaintData.IsErrorOpen);
    // Each ring brings a pass, without a new decoding.
    const int passes = thread.Passes();
    ASSERT_TRUE(wctest::waitFor([&] {
        thread.Wake();
        return thread.Passes() >= passes + 3;
    }));
    // One attempt for each of the two files, and none in the later passes.
    EXPECT_EQ(thread.Extractions(), 2);
    // Another file clears the mark.
    voice->FileName = dir->file("mono.wav");
    voice->CutEnd = 2000;
    thread.Wake();
    ASSERT_TRUE(wctest::waitFor(
        [&] { return !voice->WavePaintData.IsErrorOpen && !voice->WavePaintData.IsEmpty(); }));
}

TEST_F(AllTracksTest, PauseTakesNoNewTrack) {
    TMusicTrack* song = add(music, dir->file("stereo.mp3"), 3000);
    TThreadExtractWaves thread(nullptr, &music, &records);
    // Paused before Start, so the worker cannot take the track first.
    thread.PauseExtract();
    thread.Start();
    ASSERT_TRUE(wctest::waitFor([&] {
        thread.Wake();
        return thread.Passes() >= 3;
    }));
    EXPECT_EQ(thread.Extractions(), 0);
    EXPECT_TRUE(song->WavePaintData.IsEmpty());
    // No Wake follows: resuming alone must get the worker going again.
    thread.ResumeExtract();
    ASSERT_TRUE(wctest::waitFor([&] { return !song->WavePaintData.IsEmpty(); }));
}

} // namespace
