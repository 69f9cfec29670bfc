// Sound export of libClipdeck.so: a section of a clip's sound written to a
// new file at a volume and a speed, advanced by polling.
#include "ClipdeckLibrary.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Checks exported sound by reading the result back instead of relying on the library's return
// values alone. The fixture makes one clip with a known tone, and a test starts an export from it,
// polls until the end and then measures the file with a small WAV reader or with ffprobe. Length,
// loudness, format and permissions are compared with values worked out from the clip and the
// arguments. The remaining tests cover refused sources and destinations, an early stop, and what
// is left in the directory. The library object and the directory are shared by the tests, so state
// and files carry over from one to the next.
struct Wav {
    bool ok = false;
    int rate = 0, channels = 0;
    double seconds = 0;
    double rms = 0; // of the first channel, in 16-bit units
};

// Reads a 16-bit PCM WAV file.
Wav readWav(const QString& path) {
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return wav;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return wav;
    // Copies the bytes in host order, which matches WAV's little-endian fields only on a
    // little-endian machine. The memcpy avoids an unaligned read, since a chunk can start at an
    // offset that is not a multiple of four.
    auto u32 = [&](qsizetype at) {
        uint32_t v;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    auto u16 = [&](qsizetype at) {
        uint16_t v;
        std::memcpy(&v, bytes.constData() + at, 2);
        return v;
    };
    // Stays 0 until a "fmt " chunk has been read, so sound data that comes before its format is
    // skipped and the result keeps ok false.
    int bits = 0;
    // The chunks start after the 12 bytes of "RIFF", file size and "WAVE". A chunk needs 8 bytes
    // for its name and size, so a shorter tail ends the walk.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's name: the body starts at 8, with the format tag
            // first, the channels at 10, the rate at 12 and the bits per sample at 22.
            wav.channels = u16(at + 10);
            wav.rate = int(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data" && bits == 16 && wav.channels > 0 && wav.rate > 0) {
            // The size in the header may be larger than what the file holds; only bytes really
            // present are measured.
            const qsizetype available = std::min<qsizetype>(size, bytes.size() - at - 8);
            const qsizetype frames = available / (2 * wav.channels);
            double sum = 0;
            for (qsizetype i = 0; i < frames; ++i) {
                // Steps over whole frames and takes the first channel. The cast brings back the
                // sign: 0xFFFF counts as -1, not 65535.
                const double s = int16_t(u16(at + 8 + i * 2 * wav.channels));
                sum += s * s;
            }
            wav.seconds = double(frames) / wav.rate;
            // A data chunk without frames is still a valid file, with length and RMS 0; the test
            // avoids dividing by zero.
            wav.rms = frames ? std::sqrt(sum / double(frames)) : 0;
            wav.ok = true;
            return wav;
        }
        // Chunks are padded to an even length, and the padding is not in the size: a 5-byte chunk
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wav;
}

// Tests remove the files they add to the shared directory, because SectionAtVolumeAndSpeed counts
// what is in it. A new test that leaves a file behind can break that count.
class ExportSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new wctest::TempDir;
        // 3 s of 440 Hz at amplitude 0.5 (RMS 0.5 / sqrt 2 of full scale).
        ASSERT_TRUE(wctest::makeWithFfmpeg(
            ffArgs({"-f", "lavfi", "-i", "color=c=gray:s=160x120:r=25:d=3", "-f", "lavfi", "-i",
                    "aevalsrc='0.5*sin(2*PI*440*t)':s=44100:d=3", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                    "-c:a", "aac", "-b:a", "192k", "-shortest"}),
            sDir->file("clip.mp4")));
    }
    static void TearDownTestSuite() {
        delete sDir;
        sDir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(lib.handle) << lib.error; }

    // Polls until the export reports its end; false when it never does.
    bool pollToEnd() {
        // The polls themselves move the export on, so the loop needs no sleep. The limit turns an
        // export that never ends into a failed test instead of a hang.
        for (int i = 0; i < 100000; ++i)
            if (lib.isExportSoundEnded()) return true;
        return false;
    }

    ClipdeckLibrary& lib = ClipdeckLibrary::instance();
    static wctest::TempDir* sDir;
    // About 11585. The 0.5 must match the amplitude in the aevalsrc expression of SetUpTestSuite.
    static constexpr double kFullRms = 0.5 / 1.4142135623730951 * 32767;
};
wctest::TempDir* ExportSoundTest::sDir = nullptr;

// gtest runs tests in the order they are written unless told to shuffle, so this one sees the
// library before the suite's first export.
TEST_F(ExportSoundTest, NothingStartedHasEnded) {
    EXPECT_TRUE(lib.isExportSoundEnded());
    EXPECT_FALSE(lib.isSoundFound());
    // Starts outside the valid range, so a call that leaves the value untouched fails the check.
    float progress = -1;
    lib.progressSound(&progress);
    EXPECT_FLOAT_EQ(progress, 100.0f);
}

TEST_F(ExportSoundTest, SectionAtVolumeAndSpeed) {
    struct Case {
        double start, length, volume, speed;
    };
    // The sections stay inside the 3 s clip: the second ends at 2.5 s, and the third, at double
    // speed, needs 2 s of source for its 1 s of output.
    const Case cases[] = {{0.5, 1.0, 1.0, 1.0}, {1.0, 1.5, 0.5, 1.0}, {0.0, 1.0, 1.0, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const QString out = sDir->file(QStringLiteral("out.wav"));
        // Without this, the file of the previous case could pass for the result of a case that
        // wrote nothing.
        QFile::remove(out);
        ASSERT_TRUE(lib.exportSound(u16(sDir->file("clip.mp4")).c_str(), u16(out).c_str(), c.start, c.length,
                                    c.volume, c.speed));
        EXPECT_TRUE(lib.isSoundFound());
        ASSERT_TRUE(pollToEnd());
        const Wav wav = readWav(out);
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.rate, 44100);
        // The section's length in the output, whatever the speed.
        EXPECT_NEAR(wav.seconds, c.length, 0.03);
        // The tolerance is 8 percent of the expected value: at volume 0.5 that is about 5792, give
        // or take 463.
        EXPECT_NEAR(wav.rms, kFullRms * c.volume, kFullRms * c.volume * 0.08);
    }
    // Only the result is left behind: no intermediate or temporary file.
    EXPECT_EQ(QDir(sDir->path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ExportSoundTest, FormatFollowsTheExtension) {
    // MP3 takes fixed frames of its own sample format; an unknown extension
    // is written as an MPEG program stream.
    struct Case {
        const char* name;
        const char* format;
        double speed;
    };
    // MP3 appears at both speeds because a speed other than 1 writes the destination in a second
    // pass.
    const Case cases[] = {{"out.mp3", "mp3", 1.0}, {"out.mp3", "mp3", 2.0}, {"out.xyz", "mpeg", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = sDir->file(QString::fromUtf8(c.name));
        ASSERT_TRUE(
            lib.exportSound(u16(sDir->file("clip.mp4")).c_str(), u16(out).c_str(), 0.5, 1.0, 1.0, c.speed));
        ASSERT_TRUE(pollToEnd());
        QString probe;
        ASSERT_TRUE(
            wctest::runProgram(QStringLiteral("ffprobe"),
                               ffArgs({"-v", "error", "-show_entries", "format=format_name:stream=duration",
                                       "-of", "default=noprint_wrappers=1"})
                                   << out,
                               &probe));
        EXPECT_TRUE(probe.contains(QStringLiteral("format_name=") + QString::fromUtf8(c.format)))
            << probe.toStdString();
        const int at = probe.indexOf(QStringLiteral("duration="));
        ASSERT_GE(at, 0) << probe.toStdString();
        // Skips the 9 characters of "duration=" and reads to the end of that line. Text that is
        // not a number becomes 0 and fails the check below.
        const double seconds = probe.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toDouble();
        EXPECT_NEAR(seconds, 1.0, 0.1) << probe.toStdString();
        QFile::remove(out);
    }
}

TEST_F(ExportSoundTest, IntermediateFileNeverTouchesAUserFile) {
    // A user's file with the name the intermediate file used to have.
    const QString mine = sDir->file(QStringLiteral("song_1.wav"));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    const QString out = sDir->file(QStringLiteral("song.wav"));
    // The speed of 1.5 matters: it brings in the second pass, and with it the intermediate file
    // this test is about.
    ASSERT_TRUE(lib.exportSound(u16(sDir->file("clip.mp4")).c_str(), u16(out).c_str(), 0.0, 1.0, 1.0, 1.5));
    ASSERT_TRUE(pollToEnd());
    ASSERT_TRUE(QFile::exists(mine));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mine"));
    EXPECT_NEAR(readWav(out).seconds, 1.0, 0.03);
    QFile::remove(mine);
    QFile::remove(out);
}

TEST_F(ExportSoundTest, SourceWithoutSoundReportsFailure) {
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        ffArgs({"-f", "lavfi", "-i", "color=c=gray:s=160x120:r=25:d=1", "-c:v", "libx264"}),
        sDir->file("mute.mp4")));
    // One source cannot be opened at all; the other opens but has only a picture.
    for (const char* name : {"missing.mp4", "mute.mp4"}) {
        const QString out = sDir->file(QStringLiteral("none.wav"));
        EXPECT_FALSE(lib.exportSound(u16(sDir->file(name)).c_str(), u16(out).c_str(), 0, 1, 1, 1)) << name;
        EXPECT_FALSE(lib.isSoundFound()) << name;
        EXPECT_TRUE(lib.isExportSoundEnded()) << name;
        EXPECT_FALSE(QFile::exists(out)) << name;
    }
    QFile::remove(sDir->file("mute.mp4"));
}

TEST_F(ExportSoundTest, StopFinishesEarly) {
    const QString out = sDir->file(QStringLiteral("stopped.wav"));
    ASSERT_TRUE(lib.exportSound(u16(sDir->file("clip.mp4")).c_str(), u16(out).c_str(), 0.0, 2.5, 1.0, 1.0));
    // Ten polls must not finish 2.5 s of sound, so a single poll may handle only a small part of
    // it.
    for (int i = 0; i < 10; ++i)
        ASSERT_FALSE(lib.isExportSoundEnded());
    float progress = -1;
    lib.progressSound(&progress);
    EXPECT_GE(progress, 0.0f);
    EXPECT_LT(progress, 100.0f);
    lib.stopSoundExport();
    EXPECT_TRUE(lib.isExportSoundEnded());
    // The stopped file must still be a readable WAV, and its length below 1 s of the 2.5 s asked
    // for shows that the rest was not written.
    const Wav wav = readWav(out);
    ASSERT_TRUE(wav.ok);
    EXPECT_LT(wav.seconds, 1.0);
    QFile::remove(out);
}

TEST_F(ExportSoundTest, ExportedFileHasTheUsersPermissions) {
    // Created like any file of the user (0666 less the umask), still renamed
    // into place only when complete.
    const mode_t saved = umask(027);
    for (double speed : {1.0, 1.5}) {
        SCOPED_TRACE(speed);
        const QString out = sDir->file(QStringLiteral("shared.wav"));
        ASSERT_TRUE(
            lib.exportSound(u16(sDir->file("clip.mp4")).c_str(), u16(out).c_str(), 0.0, 0.5, 1.0, speed));
        ASSERT_TRUE(pollToEnd());
        struct stat st {};
        ASSERT_EQ(stat(out.toLocal8Bit().constData(), &st), 0);
        // 0666 without the bits of 027 is 0640. A temporary file created as 0600 and only renamed
        // would fail here.
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        QFile::remove(out);
    }
    umask(saved);
}

TEST_F(ExportSoundTest, DestinationThatCannotTakeSoundFailsAtOnce) {
    // At another speed the destination is written by a second pass after the
    // first: a format without sound is refused before the export starts, not
    // reported as a success that writes nothing.
    const QString out = sDir->file(QStringLiteral("out.srt"));
    for (double speed : {1.0, 1.5}) {
        EXPECT_FALSE(
            lib.exportSound(u16(sDir->file("clip.mp4")).c_str(), u16(out).c_str(), 0.0, 1.0, 1.0, speed))
            << speed;
        EXPECT_TRUE(lib.isExportSoundEnded());
        EXPECT_FALSE(QFile::exists(out));
    }
    // No intermediate file is left behind either.
    EXPECT_EQ(
        QDir(sDir->path()).entryList({QStringLiteral("out.srt*"), QStringLiteral("out_1_*")}, QDir::Files),
        QStringList());
}

TEST_F(ExportSoundTest, SampleRateBeyondAnyRealSoundIsRefused) {
    const QString source = sDir->file(QStringLiteral("hostile.wav"));
    // 0x7FFFFFFF is the largest rate a signed 32-bit number holds, so it stays positive and cannot
    // be refused merely as negative.
    ASSERT_TRUE(writeBytes(source, wavClaimingRate(0x7FFFFFFF)));
    const QString out = sDir->file(QStringLiteral("from-hostile.wav"));
    EXPECT_FALSE(lib.exportSound(u16(source).c_str(), u16(out).c_str(), 0.0, 1.0, 1.0, 1.0));
    EXPECT_FALSE(QFile::exists(out));
    QFile::remove(source);
}

} // namespace
