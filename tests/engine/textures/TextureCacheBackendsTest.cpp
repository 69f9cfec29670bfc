// Start-up binding of the back-ends, and a real clip of the video library
// travelling through a video slot into its texture.
#include "TextureContainerGroup.h"

#include "GLExtensions.h"
#include "GLTestSupport.h"
#include "ProgramFolder.h"
#include "SharedLibrary.h"
#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "TextureGroupsInUse.h"
#include "VeyLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <thread>

namespace {

TEST(TextureCacheStartUp, ALibraryLackingAnExportIsLeftOutAndStartUpGoesOn) {
    wctest::TempDir logDir;
    ASSERT_TRUE(AppLog);
    AppLog->AppDataPath = logDir.path() + QLatin1Char('/');
    SetProgramFolder(wctest::testsBinDir() + QStringLiteral("/framedeck-stub"));
    CreateTextureGroups();
    const auto logged = [] {
        QFile log(AppLog->LogFileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    EXPECT_FALSE(logged().contains(QStringLiteral("destroyGraphBuilder"))) << "opened before it was needed";
    EXPECT_FALSE(FreeImageWrapper::IsLoaded());
    EXPECT_FALSE(FFMpegWrapper::IsLoaded()); // not in that folder
    EXPECT_FALSE(CurveWrapper::IsLoaded());
    ASSERT_NE(TextureContainerGroups[0], nullptr);
    ASSERT_NE(TextureContainerGroups[1], nullptr);
    EXPECT_EQ(TextureContainerGroups[1]->mThisGpuNum, 1);
    EXPECT_NE(SharedImageLoader, nullptr);
    // Unbound wrappers answer without calling anything.
    EXPECT_FALSE(FreeImageWrapper::createGraphBuilder(1, 2, 0, VideoFrameReady));
    DestroyTextureGroups();
    SetProgramFolder(QString());

    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll())
            .contains(QStringLiteral("E: ENOutputFatalException - Method destroyGraphBuilder is not found "
                                     "in VideoLibrary.")));
    AppLog->AppDataPath.clear();
}

// Start-up names the libraries; each is mapped only when first needed.
TEST(TextureCacheStartUp, TheLibrariesAreOpenedWhenFirstNeeded) {
    const auto mapped = [](const char* name) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
    };
    FFMpegWrapper::UnloadVideoLibrary();
    FreeImageWrapper::UnloadVideoLibrary();
    CurveWrapper::UnloadCurveLibrary();
    ASSERT_FALSE(mapped("libVeilmotion.so"));
    SetProgramFolder(QDir(wctest::programDir()).absolutePath() + QLatin1Char('/'));
    CreateTextureGroups();
    EXPECT_FALSE(mapped("libVeilmotion.so"));
    EXPECT_FALSE(mapped("libFramedeck.so"));
    EXPECT_FALSE(mapped("libClipdeck.so"));
    int width = 0, height = 0;
    double duration = 0;
    bool sound = false;
    // A question to the GIF player opens its library (and only that one).
    EXPECT_FALSE(FreeImageWrapper::getVideoSize(u"/nonexistent.gif", width, height, duration, sound));
    EXPECT_TRUE(mapped("libFramedeck.so"));
    EXPECT_FALSE(mapped("libVeilmotion.so"));
    EXPECT_TRUE(CurveWrapper::IsLoaded());
    EXPECT_TRUE(mapped("libVeilmotion.so"));
    EXPECT_TRUE(FFMpegWrapper::IsLoaded());
    DestroyTextureGroups();
    FFMpegWrapper::UnloadVideoLibrary();
    FreeImageWrapper::UnloadVideoLibrary();
    CurveWrapper::UnloadCurveLibrary();
    SetProgramFolder(QString());
}

// The video library routes FFmpeg's messages to its log while loaded; the
// program uses FFmpeg too, so once the library is unloaded a message must
// not call into it (it crashed the next thumbnail of a clip).
TEST(TextureCacheStartUp, FfmpegMessagesAfterTheVideoLibraryIsUnloadedReachNoFreedCode) {
    const QString path = QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libClipdeck.so"));
    FFMpegWrapper::LoadVideoLibrary(path);
    ASSERT_TRUE(FFMpegWrapper::IsLoaded());
    FFMpegWrapper::UnloadVideoLibrary();
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    ASSERT_FALSE(maps.readAll().contains("libClipdeck.so")) << "the library stayed mapped";
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    av_log(nullptr, AV_LOG_ERROR, "a message after the unload\n");
    av_log_set_level(level);
}

TEST(TextureCacheStartUp, LibrariesAreOpenedByAbsolutePathOnly) {
    // The test runs with LD_LIBRARY_PATH naming the program folder: a bare or
    // relative name must still not be looked for there, nor anywhere else.
    ASSERT_TRUE(qEnvironmentVariable("LD_LIBRARY_PATH").contains(wctest::programDir()));
    TSharedLibrary library;
    EXPECT_FALSE(library.Open(QStringLiteral("libFramedeck.so")));
    EXPECT_FALSE(library.Open(QStringLiteral("libm.so.6")));
    EXPECT_FALSE(library.Open(QStringLiteral("bin/libFramedeck.so")));
    wctest::TempDir empty;
    FreeImageWrapper::LoadVideoLibrary(empty.file(QStringLiteral("libFramedeck.so")));
    EXPECT_FALSE(FreeImageWrapper::IsLoaded());
    EXPECT_TRUE(library.Open(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libFramedeck.so"))));
    EXPECT_NE(library.Symbol("getVideoSize"), nullptr);
}

TEST(TextureCacheVideo, ClipFrameLandsCentredInItsTexture) {
    wctest::TempDir dir;
    const QString clip = dir.file(QStringLiteral("red.mp4"));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=red:s=1280x720:r=25:d=2"),
                                        QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    FFMpegWrapper::LoadVideoLibrary(
        QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libClipdeck.so")));
    ASSERT_TRUE(FFMpegWrapper::IsLoaded());
    FFMpegWrapper::disableLog();
    TTextureContainerGroup group;
    group.mThisGpuNum = 1;
    group.mSound = false;
    const wctest::TextureGroupsInUse inUse(nullptr, &group);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        if (!GLExtensionsLoaded()) LoadGLExtensions();
        group.Init(true);
        double length = 0;
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        bool sound = true;
        const TID id = group.loadVideoTexture(clip, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE,
                                              false, 0, 0, length, w, h, w2, h2, sound);
        ASSERT_TRUE(IsValidID(id));
        EXPECT_EQ((std::array{w, h, w2, h2}), (std::array<Cardinal, 4>{1280, 720, 2048, 1024}));
        EXPECT_NEAR(length, 2.0, 0.1);
        EXPECT_FALSE(sound);
        // The first frame arrives from the decoder thread.
        ASSERT_TRUE(wctest::waitFor([&] { return group.loadVideo(id, 1, 0, 0, 1); }));
        ASSERT_TRUE(group.bind(id));
        TTexture* texture = nullptr;
        for (TTextureContainer* container : group)
            for (TTexture* t : *container)
                if (t->getDataId() == id) texture = t;
        ASSERT_NE(texture, nullptr);
        std::vector<uint8_t> px(size_t(2048) * 1024 * 3);
        texture->read(px.data());
        const auto red = [&](int x, int y) {
            const uint8_t* p = &px[(size_t(y) * 2048 + x) * 3];
            return p[2] > 200 && p[1] < 60 && p[0] < 60;
        };
        const auto black = [&](int x, int y) {
            const uint8_t* p = &px[(size_t(y) * 2048 + x) * 3];
            return p[0] == 0 && p[1] == 0 && p[2] == 0;
        };
        EXPECT_TRUE(red(384, 152));
        EXPECT_TRUE(red(1663, 871));
        EXPECT_TRUE(black(383, 152));
        EXPECT_TRUE(black(384, 151));
        EXPECT_TRUE(black(1664, 871));
        EXPECT_TRUE(black(1663, 872));

        EXPECT_GE(group.GetLastTimeForVideoID(id), 0.0);
        group.destroyVideoThread(int(id.ID), int(id.group));
        EXPECT_EQ(group.GetLastTimeForVideoID(id), -1.0);
        EXPECT_EQ(group.GetLastTimeForVideoID(id), -1.0);

        // A clip released before its first frame takes its decoder with it.
        const TID other = group.loadVideoTexture(clip, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                                 GL_UNSIGNED_BYTE, false, 0, 0, length, w, h, w2, h2, sound);
        ASSERT_NE(other.ID, id.ID);                       // every video registration is its own clip
        EXPECT_FALSE(group.loadVideo(other, 1, 0, 0, 1)); // creates the decoder
        group.Release(other);
        EXPECT_TRUE(
            FFMpegWrapper::createGraphBuilder(other.ID, other.group, 1, VideoFrameReady)); // gone: made anew
        FFMpegWrapper::destroyGraphBuilder(other.ID, other.group, 1);
    });
    // The library stays loaded, as in the program: its detached playback
    // threads may still be finishing their clean-up.
}

} // namespace
