/*
 * Records from SDL's disk driver in real time and checks the resulting files with ffprobe, ffmpeg
 * and, for WAV, by reading samples directly. The suite writes one tone feed up front, and the
 * recording tests share a pattern: start, poll the recorder's millisecond counters until enough
 * has arrived, stop, then inspect the file. Stopping comes before probing, so the file is complete
 * when the tools read it. Failed starts are covered too, along with the same recorder being used
 * again afterwards.
 */
#include "AudioRecorder.h"
#include "CaptureFeed.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Audio::TAudioCodec;
using Audio::TAudioRecorder;

class AudioRecorderTest : public ::testing::Test {
protected:
    // Runs once before the first test, since the tests all capture from the same feed: five
    // seconds of 48 kHz stereo.
    static void SetUpTestSuite() {
        ASSERT_FALSE(capturetest::feedFile().isEmpty()) << "the suite runs on SDL's disk driver";
        ASSERT_TRUE(capturetest::makeFeed(capturetest::feedFile(), 5, 48000, 2));
    }
    // Records until ms are in the file.
    static void recordFor(TAudioRecorder& recorder, int64_t ms) {
        ASSERT_TRUE(wctest::waitFor([&] { return recorder.RecordedMs() >= ms; }));
        recorder.Stop();
    }
    wctest::TempDir dir;
};

TEST_F(AudioRecorderTest, WavStereoHoldsWhatWasFed) {
    TAudioRecorder recorder;
    const QString file = dir.file(QStringLiteral("rec.wav"));
    // The bit rate follows from the format: 48000 samples times 2 channels times 16 bits is
    // 1536000, the figure ffprobe must report below.
    ASSERT_EQ(recorder.Start({file, TAudioCodec::Wav, 48000, 2, 48000 * 2 * 16}, nullptr),
              TAudioRecorder::srOk);
    recordFor(recorder, 5000);
    EXPECT_TRUE(recorder.Error().isEmpty());
    const auto info = capturetest::probe(file);
    EXPECT_EQ(info.value(QStringLiteral("codec_name")), QStringLiteral("pcm_s16le"));
    EXPECT_EQ(info.value(QStringLiteral("bit_rate")), QStringLiteral("1536000"));
    EXPECT_EQ(info.value(QStringLiteral("channels")), QStringLiteral("2"));
    // The recorder's own count has to match the file within 50 ms, while the check against the
    // nominal five seconds allows 300 ms because stopping happens somewhat after the threshold is
    // reached.
    EXPECT_NEAR(info.value(QStringLiteral("duration")).toDouble(), recorder.RecordedMs() / 1000.0, 0.05);
    EXPECT_NEAR(info.value(QStringLiteral("duration")).toDouble(), 5.0, 0.3);
    // The fed tone is in the file: its samples are not silence.
    QFile wav(file);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray bytes = wav.readAll();
    // Skips 44 header bytes and one second of audio (48000 frames of 4 bytes), then examines 4000
    // bytes, which is 2000 samples. More than a quarter must exceed 1000 in magnitude, as a sine
    // also passes near zero.
    int loud = 0;
    for (qsizetype i = 44 + 48000 * 4; i + 1 < 44 + 48000 * 4 + 4000; i += 2)
        loud += std::abs(int(int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)))) > 1000;
    EXPECT_GT(loud, 500);
}

TEST_F(AudioRecorderTest, Mp3AndFlac) {
    {
        // This recorder lives in an inner scope, so it is destroyed before the FLAC recorder is
        // created.
        TAudioRecorder recorder;
        const QString file = dir.file(QStringLiteral("rec.mp3"));
        ASSERT_EQ(recorder.Start({file, TAudioCodec::Mp3, 44100, 1, 192000}, nullptr), TAudioRecorder::srOk);
        recordFor(recorder, 1000);
        const auto info = capturetest::probe(file);
        EXPECT_EQ(info.value(QStringLiteral("codec_name")), QStringLiteral("mp3"));
        EXPECT_EQ(info.value(QStringLiteral("bit_rate")), QStringLiteral("192000"));
        EXPECT_EQ(info.value(QStringLiteral("sample_rate")), QStringLiteral("44100"));
        EXPECT_TRUE(capturetest::decodes(file));
    }
    TAudioRecorder recorder;
    const QString file = dir.file(QStringLiteral("rec.flac"));
    // FLAC is lossless, so the bit rate is passed as 0 and not checked afterwards.
    ASSERT_EQ(recorder.Start({file, TAudioCodec::Flac, 32000, 2, 0}, nullptr), TAudioRecorder::srOk);
    recordFor(recorder, 1000);
    const auto info = capturetest::probe(file);
    EXPECT_EQ(info.value(QStringLiteral("codec_name")), QStringLiteral("flac"));
    EXPECT_TRUE(capturetest::decodes(file));
    EXPECT_NEAR(info.value(QStringLiteral("duration")).toDouble(), recorder.RecordedMs() / 1000.0, 0.05);
}

// What is captured while paused is dropped: the file is as much shorter than
// the capture as the pause lasted.
TEST_F(AudioRecorderTest, PausedStretchIsNotInTheFile) {
    // Declared before the recorder, which is given its address: locals are destroyed in reverse
    // order, so the flag outlives its user.
    std::atomic<int> pause{0};
    TAudioRecorder recorder;
    const QString file = dir.file(QStringLiteral("paused.wav"));
    ASSERT_EQ(recorder.Start({file, TAudioCodec::Wav, 44100, 1, 44100 * 16}, &pause), TAudioRecorder::srOk);
    ASSERT_TRUE(wctest::waitFor([&] { return recorder.RecordedMs() >= 500; }));
    pause = 1;
    const int64_t pausedAt = recorder.CapturedMs();
    // Waits on the captured count because it keeps advancing during a pause, whereas the recorded
    // count would not get there.
    ASSERT_TRUE(wctest::waitFor([&] { return recorder.CapturedMs() - pausedAt >= 2000; }));
    const int64_t recordedWhilePaused = recorder.RecordedMs();
    pause = 0;
    const int64_t resumedAt = recorder.CapturedMs();
    ASSERT_TRUE(wctest::waitFor([&] { return recorder.RecordedMs() >= recordedWhilePaused + 500; }));
    recorder.Stop();
    const double fileSeconds = capturetest::probe(file).value(QStringLiteral("duration")).toDouble();
    const double capturedSeconds = recorder.CapturedMs() / 1000.0;
    // For example, 3.0 s captured with a 2.0 s pause should leave about 1.0 s in the file, a
    // difference of 2.0. The lower bound of 1.7 is the two-second wait less the same 0.3
    // tolerance.
    EXPECT_NEAR(capturedSeconds - fileSeconds, (resumedAt - pausedAt) / 1000.0, 0.3);
    EXPECT_GE(capturedSeconds - fileSeconds, 1.7);
}

TEST_F(AudioRecorderTest, StartFailures) {
    TAudioRecorder recorder;
    EXPECT_EQ(recorder.Start(
                  {dir.file(QStringLiteral("no/such/folder/x.wav")), TAudioCodec::Wav, 44100, 1, 0}, nullptr),
              TAudioRecorder::srCannotWrite);
    EXPECT_FALSE(recorder.Working());
    // No capture device: the disk driver's input is missing.
    const QByteArray feed = qgetenv("SDL_DISKAUDIOFILEIN");
    qputenv("SDL_DISKAUDIOFILEIN", dir.file(QStringLiteral("missing.raw")).toLocal8Bit());
    QString error;
    // A non-fatal check, so the variable is restored below even if it fails; the environment
    // belongs to the whole process.
    EXPECT_EQ(
        recorder.Start({dir.file(QStringLiteral("x.wav")), TAudioCodec::Wav, 44100, 1, 0}, nullptr, &error),
        TAudioRecorder::srNoDevice);
    qputenv("SDL_DISKAUDIOFILEIN", feed);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.wav"))));
    // The device works again once its input is back.
    ASSERT_EQ(recorder.Start({dir.file(QStringLiteral("y.wav")), TAudioCodec::Wav, 44100, 1, 0}, nullptr),
              TAudioRecorder::srOk);
    recordFor(recorder, 100);
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("y.wav"))));
}

} // namespace
