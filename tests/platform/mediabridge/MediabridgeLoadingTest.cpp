#include "AudioDecoder.h"
#include "AudioRecorder.h"
#include "MediabridgeLoader.h"
#include "ProgramFolder.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "VideoThumbnail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Media made once; the program folder is set per step of the one test (the
// library, once loaded, stays loaded for the rest of the process).
class MediabridgeLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("sine=d=1:r=8000")},
                                           media.file(QStringLiteral("sound.wav"))));
        ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc=s=32x24:r=10:d=1"),
                                            QStringLiteral("-c:v"), QStringLiteral("mpeg4")},
                                           media.file(QStringLiteral("clip.avi"))));
        InitVideoThumbnailDecoders();
    }
    void TearDown() override { SetProgramFolder(QString()); }

    // Every class that reaches FFmpeg, asked once: how many of them worked
    // (0 to 3), each failure having left its outputs as a missing file would.
    int workingClasses() {
        int working = 0;
        TAudioDecoder decoder;
        if (decoder.Open(media.file(QStringLiteral("sound.wav")))) {
            decoder.SetOutput(1, 8000, TAudioSampleFormat::S16);
            if (decoder.Decode() && decoder.Bytes() > 0 && decoder.SourceRate() == 8000) ++working;
        } else {
            EXPECT_FALSE(decoder.IsOpen());
            EXPECT_FALSE(decoder.Decode());
            EXPECT_FALSE(decoder.Seek(0, false));
            EXPECT_EQ(decoder.Bytes(), 0);
            EXPECT_EQ(decoder.Frames(), 0);
            EXPECT_EQ(decoder.DurationUs(), 0);
        }

        const QString recorded = media.file(QStringLiteral("recorded.wav"));
        QFile::remove(recorded);
        Audio::TAudioFileEncoder encoder;
        QString error;
        const auto opened = encoder.Open(recorded, Audio::TAudioCodec::Wav, 8000, 1, 0, &error);
        if (opened == Audio::TAudioFileEncoder::orOk) {
            const std::vector<int16_t> samples(800, 1000);
            if (encoder.Write(samples.data(), 800) && encoder.Finish() && encoder.FramesWritten() == 800 &&
                QFileInfo(recorded).size() > 1600)
                ++working;
        } else {
            EXPECT_EQ(opened, Audio::TAudioFileEncoder::orNoCodec);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(encoder.Write(nullptr, 0));
            EXPECT_FALSE(encoder.Finish());
            EXPECT_FALSE(QFile::exists(recorded)) << "nothing is written without the library";
        }

        int64_t duration = 77;
        QImage picture(3, 3, QImage::Format_RGB888);
        TBitmap32 bitmap32(4, 4);
        if (GetVideoFrameThumbnail(true, media.file(QStringLiteral("clip.avi")), 0, duration, &picture) &&
            picture.size() == QSize(32, 24) && duration == 1000000 &&
            GetVideoFrameThumbnail32(false, media.file(QStringLiteral("clip.avi")), 16, duration,
                                     &bitmap32) &&
            bitmap32.Width() == 16) {
            ++working;
        } else {
            EXPECT_EQ(duration, 77);
            EXPECT_EQ(picture.size(), QSize(3, 3));
            EXPECT_FALSE(GetVideoFrameThumbnail32(false, media.file(QStringLiteral("clip.avi")), 0, duration,
                                                  &bitmap32));
            EXPECT_TRUE(bitmap32.Empty());
        }
        return working;
    }

    wctest::TempDir media;
};

} // namespace

TEST_F(MediabridgeLoadingTest, WithoutTheLibraryEverythingFailsCleanlyUntilItIsThere) {
    // No library in the program folder, nor beside the test executable.
    wctest::TempDir bare;
    SetProgramFolder(bare.path());
    EXPECT_EQ(Mediabridge(), nullptr);
    EXPECT_EQ(workingClasses(), 0);

    // A library of that name that is not ours (no entry point); beside the
    // program rather than in LibAV, ours is not looked for.
    wctest::TempDir foreign;
    ASSERT_TRUE(QDir().mkpath(foreign.file(QStringLiteral("LibAV"))));
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libPixbridge.so"),
                            foreign.file(QStringLiteral("LibAV/libMediabridge.so"))));
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libMediabridge.so"),
                            foreign.file(QStringLiteral("libMediabridge.so"))));
    SetProgramFolder(foreign.path());
    EXPECT_EQ(Mediabridge(), nullptr);
    EXPECT_EQ(workingClasses(), 0);

    // Put in place, it is found on the next call, and everything works.
    wctest::TempDir program;
    ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("LibAV"))));
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libMediabridge.so"),
                            program.file(QStringLiteral("LibAV/libMediabridge.so"))));
    SetProgramFolder(program.path());
    ASSERT_NE(Mediabridge(), nullptr);
    EXPECT_EQ(workingClasses(), 3);
}
