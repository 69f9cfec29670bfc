// The texture cache without a GPU: description packing, registration of
// pictures and the video frame callback's copy into its slot.
#include "TextureContainerGroup.h"

#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "TextureGroupsInUse.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <thread>

namespace {

using G = TTextureContainerGroup;

// A clip of a given size registered on a group (the size given, so no back-end
// measures it); aFormat and aTransparent as the layers pass them.
TID registerClipOfSize(G& group, const QString& file, Cardinal width, Cardinal height,
                       bool transparent = false, Cardinal format = 0) {
    double length = 0;
    bool sound = false;
    Cardinal w = width, h = height, w2 = 0, h2 = 0;
    return group.loadVideoTexture(file, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, transparent,
                                  0, format, length, w, h, w2, h2, sound);
}

struct TGroupCase {
    const char* name;
    Cardinal w, h, c, minF, magF, wrap, type, format;
    bool transparent;
    Cardinal alias, kind;
    bool valid;
};

TEST(TextureCacheGroup, PacksAndUnpacksDescriptions) {
    const TGroupCase cases[] = {
        {"mipmapped BGR", 2048, 1024, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
         GL_UNSIGNED_BYTE, GL_BGR, false, 0, 0, true},
        {"nearest alpha video", 1, 16384, 1, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_FLOAT, GL_ALPHA, true, 1,
         3, true},
        {"gif BGRA", 256, 128, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_INT, GL_BGRA, true, 0, 2, true},
        {"width 32768", 32768, 16, 3, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGR, false, 0, 0,
         false},
        {"width 600", 600, 16, 3, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGR, false, 0, 0,
         false},
        {"mirrored wrap", 16, 16, 3, GL_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT, GL_UNSIGNED_BYTE, GL_BGR,
         false, 0, 0, false},
        {"no components", 16, 16, 0, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGR, false, 0, 0,
         false},
        {"five components", 16, 16, 5, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGR, false, 0, 0,
         false},
        {"mipmap as mag filter", 16, 16, 3, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
         GL_BGR, false, 0, 0, false},
        {"no format", 16, 16, 3, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, 0, false, 0, 0, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Cardinal g = G::createGroup(t.w, t.h, t.c, t.minF, t.magF, t.wrap, t.type, t.format,
                                          t.transparent, t.alias, t.kind);
        if (!t.valid) {
            EXPECT_EQ(g, kInvalidGroup);
            continue;
        }
        EXPECT_EQ(G::getWidth(g), t.w);
        EXPECT_EQ(G::getHeight(g), t.h);
        EXPECT_EQ(G::getColorNum(g), t.c);
        EXPECT_EQ(G::getMinFilter(g), t.minF);
        EXPECT_EQ(G::getMagFilter(g), t.magF);
        EXPECT_EQ(G::getWrap(g), t.wrap);
        EXPECT_EQ(G::getBytesType(g), t.type);
        EXPECT_EQ(G::getFormat(g), t.format);
        EXPECT_EQ(G::getTransparent(g), t.transparent);
        EXPECT_EQ(G::getAlias(g), t.alias);
        EXPECT_EQ(G::isImage(g), t.kind == 0);
        EXPECT_EQ(G::isAnimatedGroup(g), t.kind == 2);
        EXPECT_EQ(G::isInvertedGroup(g), t.kind == 3);
        EXPECT_EQ(G::haveMipMaps(g), t.minF != GL_NEAREST && t.minF != GL_LINEAR);
    }
    // Codes outside the tables decode as -1.
    EXPECT_EQ(G::getMinFilter(6u << 10), kInvalidGroup);
    EXPECT_EQ(G::getWrap(3u << 16), kInvalidGroup);
    EXPECT_EQ(G::getFormat(11u << 20), kInvalidGroup);
}

class TextureCacheRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        MaxTextureType = 1;
        group.mMaxTextureSize = 4096;
        QImage picture(1500, 900, QImage::Format_RGB888);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir.file("wide.jpg")));
        QImage alpha(64, 32, QImage::Format_ARGB32);
        alpha.fill(QColor(0, 0, 255, 128));
        ASSERT_TRUE(alpha.save(dir.file("alpha.png")));
    }
    TID reg(const QString& path, Cardinal format = 0) {
        return group.loadTexture(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false, 0,
                                 format, w, h, w2, h2);
    }
    wctest::TempDir dir;
    TTextureContainerGroup group;
    Cardinal w = 7, h = 7, w2 = 7, h2 = 7;
};

TEST_F(TextureCacheRegistration, MeasuresPictureFilesByMode) {
    const TID video = reg(dir.file("wide.jpg"));
    ASSERT_TRUE(IsValidID(video));
    EXPECT_EQ((std::array{w, h, w2, h2}), (std::array<Cardinal, 4>{1500, 900, 2048, 1024}));
    EXPECT_EQ(G::getColorNum(video.group), 3u);
    EXPECT_EQ(G::getFormat(video.group), Cardinal(GL_BGR));
    EXPECT_TRUE(group.PathList.contains(dir.file("wide.jpg").toLower()));
    // Only the show's group keeps the list.
    TTextureContainerGroup editors;
    editors.mThisGpuNum = 1;
    ASSERT_TRUE(IsValidID(editors.loadTexture(dir.file("alpha.png"), GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                              GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2)));
    EXPECT_TRUE(editors.PathList.isEmpty());

    group.mIsVideoMode = false;
    const TID preview = reg(dir.file("wide.jpg"));
    ASSERT_TRUE(IsValidID(preview));
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ((std::array{w2, h2}), (std::array<Cardinal, 2>{1024, 1024}));
}

TEST_F(TextureCacheRegistration, SameStringSharesIdAndCountsReferences) {
    const TID a = reg(dir.file("alpha.png"));
    const TID b = reg(dir.file("alpha.png"));
    ASSERT_TRUE(IsValidID(a));
    EXPECT_EQ(a, b);
    group.Release(a);
    EXPECT_FALSE(group.isReleased(a));
    group.Release(a);
    EXPECT_TRUE(group.isReleased(a));
    EXPECT_EQ(group.getPath(a), dir.file("alpha.png"));
}

TEST_F(TextureCacheRegistration, FormatRequestAndRefusals) {
    const TID alpha = reg(dir.file("alpha.png"), GL_ALPHA);
    ASSERT_TRUE(IsValidID(alpha));
    EXPECT_EQ(G::getColorNum(alpha.group), 1u);
    EXPECT_TRUE(G::getTransparent(alpha.group));

    EXPECT_FALSE(IsValidID(reg(QString())));
    // No drawer registered for text masks yet: they measure nothing.
    EXPECT_FALSE(IsValidID(reg(QStringLiteral("*TEXTMASK*abc||||Arial||||0000"))));
}

// A show is often built before any context has told the groups their limit
// (Init): its pictures are registered all the same, at the sizes any real
// limit of 4096 or more gives them, and decoded at those sizes.
TEST_F(TextureCacheRegistration, PicturesRegisteredBeforeTheLimitIsKnownGetTheSizesOfALargeLimit) {
    QImage huge(5000, 600, QImage::Format_RGB888);
    huge.fill(Qt::green);
    ASSERT_TRUE(huge.save(dir.file("huge.png")));
    for (const QString& file : {dir.file("wide.jpg"), dir.file("huge.png")})
        for (const uint8_t quality : {0, 1, 2})
            for (const bool videoMode : {true, false}) {
                SCOPED_TRACE(testing::Message() << qPrintable(file) << " quality " << int(quality)
                                                << (videoMode ? " video" : " preview"));
                MaxTextureType = quality;
                std::array<std::array<Cardinal, 4>, 3> sizes{};
                const Cardinal limits[] = {0, 4096, 16384};
                for (size_t i = 0; i < sizes.size(); ++i) {
                    TTextureContainerGroup g;
                    g.mMaxTextureSize = limits[i];
                    g.mIsVideoMode = videoMode;
                    Cardinal sw = 0, sh = 0, sw2 = 0, sh2 = 0;
                    const TID id = g.loadTexture(file, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                                 GL_UNSIGNED_BYTE, false, 0, 0, sw, sh, sw2, sh2);
                    ASSERT_TRUE(IsValidID(id)) << "limit " << limits[i];
                    sizes[i] = {sw, sh, sw2, sh2};
                    if (limits[i] == 0) {
                        QString path = file;
                        const QImage decoded = g.readBitmapFromPath(path);
                        EXPECT_EQ(decoded.size(), QSize(int(sw), int(sh)));
                    }
                }
                EXPECT_EQ(sizes[0], sizes[1]);
                EXPECT_EQ(sizes[0], sizes[2]);
            }
    MaxTextureType = 1;
}

TEST_F(TextureCacheRegistration, TextMasksDrawThroughTheRegisteredFunction) {
    SetTextMaskDrawer([](const QString&, int size) {
        QImage image(size / 4, size / 8, QImage::Format_RGB888);
        image.fill(Qt::white);
        return image;
    });
    const TID mask = reg(QStringLiteral("*TEXTMASK*abc||||Arial||||0000"));
    SetTextMaskDrawer(nullptr);
    ASSERT_TRUE(IsValidID(mask));
    EXPECT_EQ((std::array{w, h}), (std::array<Cardinal, 2>{512, 256})); // ClampTextureSize(4096) = 2048
}

// The render thread adds containers while the user interface looks
// textures up: the list must never be walked while it grows.
TEST(TextureCacheContainers, LookupsWhileTheRenderThreadAddsContainers) {
    TTextureContainerGroup group;
    std::vector<TID> ids;
    for (Cardinal w = 1; w <= 16384; w *= 2)
        for (Cardinal h = 1; h <= 16384; h *= 2) {
            TID id;
            id.ID = 0;
            id.group = G::createGroup(w, h, 3, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGR,
                                      false, 0, 0);
            ids.push_back(id);
        }
    std::atomic<bool> done{false};
    std::thread ui([&] {
        while (!done)
            for (const TID& id : ids)
                EXPECT_FALSE(group.wasLoad(id));
    });
    for (const TID& id : ids)
        EXPECT_FALSE(group.load(id, 1)); // each request adds its container
    done = true;
    ui.join();
    EXPECT_EQ(group.Count(), int(ids.size()));
}

// The frame callback copies into the slot's buffer: frames larger than the
// clip's texture, or deeper than its components, must never write past it.
TEST(TextureCacheVideoFrames, FramesOfAnySizeStayInsideTheSlot) {
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    const wctest::TextureGroupsInUse inUse(&group);
    double length = 0;
    Cardinal w = 40, h = 20, w2 = 0, h2 = 0;
    bool sound = false;
    const TID clip =
        group.loadVideoTexture(QStringLiteral("/nonexistent/clip.mp4"), GL_LINEAR, GL_LINEAR,
                               GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false, 0, 0, length, w, h, w2, h2, sound);
    ASSERT_TRUE(IsValidID(clip));
    ASSERT_EQ((std::array{w2, h2}), (std::array<Cardinal, 2>{64, 32}));
    // No back-end is bound: the slot is claimed and requested all the same.
    EXPECT_FALSE(group.loadVideo(clip, 0, 0, 1, 1));
    ASSERT_EQ(group.mVideoState[0].load(), 1);

    struct TFrame {
        uint32_t w, h, bits;
        bool taken;
    };
    const TFrame frames[] = {{40, 20, 24, true}, {300, 200, 24, true}, {64, 500, 24, true},
                             {500, 2, 16, true}, {40, 20, 32, false},  {40, 20, 12, false}};
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.w << "x" << f.h << "x" << f.bits);
        group.mVideoState[0] = 1;
        std::vector<uint8_t> pixels(size_t(f.w) * f.h * (f.bits / 8 ? f.bits / 8 : 1), 200);
        EXPECT_EQ(VideoFrameReady(clip.ID, clip.group, 0, pixels.data(), f.w, f.h, f.bits), f.taken);
        EXPECT_EQ(group.mVideoState[0].load(), f.taken ? 2 : 1);
        EXPECT_GE(group.mVideoImage[0].mBytes.size(), size_t(64) * 32 * 3);
    }
    // A 40 x 20 frame is centred: left (64 - 40) / 2 = 12, top (32 - 20) / 2 = 6.
    group.mVideoImage[0].mBytes.assign(group.mVideoImage[0].mBytes.size(), 0);
    group.mVideoState[0] = 1;
    std::vector<uint8_t> frame(40 * 20 * 3, 77);
    ASSERT_TRUE(VideoFrameReady(clip.ID, clip.group, 0, frame.data(), 40, 20, 24));
    const auto& bytes = group.mVideoImage[0].mBytes;
    EXPECT_EQ(bytes[(6 * 64 + 12) * 3], 77);
    EXPECT_EQ(bytes[(6 * 64 + 11) * 3], 0);
    EXPECT_EQ(bytes[(5 * 64 + 12) * 3], 0);
    // The same key again while the frame waits is refused (offered again later).
    EXPECT_FALSE(VideoFrameReady(clip.ID, clip.group, 0, frame.data(), 40, 20, 24));
    // Other GPU numbers and unknown keys are answered without touching anything.
    EXPECT_TRUE(VideoFrameReady(clip.ID, clip.group, 7, frame.data(), 40, 20, 24));
    EXPECT_TRUE(VideoFrameReady(clip.ID + 1, clip.group, 0, frame.data(), 40, 20, 24));
}

// A slot's frame buffer (a power-of-two frame with its mip chain) goes with
// the last clip that used the slot, at the render thread's next upkeep,
// whether the clip was released alone or with everything; a clip that takes
// the slot later gets a buffer of its own size again.
TEST(TextureCacheVideoFrames, AFreedSlotGivesBackItsFrameBuffer) {
    for (const bool releaseAll : {false, true}) {
        SCOPED_TRACE(releaseAll ? "release of everything" : "release of the last reference");
        TTextureContainerGroup group;
        group.mMaxTextureSize = 4096;
        const wctest::TextureGroupsInUse inUse(&group);
        const auto registerClip = [&group](Cardinal W, Cardinal H) {
            double length = 0;
            Cardinal w = W, h = H, w2 = 0, h2 = 0;
            bool sound = false;
            return group.loadVideoTexture(QStringLiteral("/nonexistent/clip.mp4"), GL_LINEAR, GL_LINEAR,
                                          GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false, 0, 0, length, w, h, w2,
                                          h2, sound);
        };
        const TID first = registerClip(40, 20);
        ASSERT_TRUE(IsValidID(first));
        group.loadVideo(first, 0, 0, 1, 1);
        std::vector<uint8_t> frame(40 * 20 * 3, 77);
        ASSERT_TRUE(VideoFrameReady(first.ID, first.group, 0, frame.data(), 40, 20, 24));
        group.Frame();
        EXPECT_GE(group.mVideoImage[0].mBytes.size(), size_t(64) * 32 * 3) << "kept while the clip plays";

        if (releaseAll)
            group.mReleaseAll = 2;
        else
            group.Release(first);
        group.Frame();
        EXPECT_EQ(group.mVideoImage[0].mBytes.capacity(), 0u);
        group.mReleaseAll = 0;

        // A larger clip in the same slot: its frame lands whole, centred.
        const TID second = registerClip(100, 50);
        group.loadVideo(second, 0, 0, 1, 1);
        ASSERT_EQ(group.mVideoId[0].load(), int(second.ID));
        group.mVideoState[0] = 1;
        std::vector<uint8_t> big(100 * 50 * 3, 99);
        ASSERT_TRUE(VideoFrameReady(second.ID, second.group, 0, big.data(), 100, 50, 24));
        const auto& bytes = group.mVideoImage[0].mBytes;
        ASSERT_GE(bytes.size(), size_t(128) * 64 * 3);
        EXPECT_EQ(bytes[(7 * 128 + 14) * 3], 99); // left (128 - 100) / 2, top (64 - 50) / 2
    }
}

TEST(TextureCacheVideoFrames, MasksAndGifsGetTheirKinds) {
    wctest::TempDir dir;
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("a.gif")), QByteArray("GIF89a")));
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    const wctest::TextureGroupsInUse inUse(&group);
    double length = 0;
    bool sound = false;
    Cardinal w = 16, h = 16, w2 = 0, h2 = 0;
    const TID gif =
        group.loadVideoTexture(dir.file(QStringLiteral("a.gif")), GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                               GL_UNSIGNED_BYTE, false, 0, 0, length, w, h, w2, h2, sound);
    ASSERT_TRUE(IsValidID(gif));
    EXPECT_TRUE(G::isAnimatedGroup(gif.group));
    EXPECT_EQ(G::getColorNum(gif.group), 4u);
    EXPECT_EQ(G::getFormat(gif.group), Cardinal(GL_BGRA));

    const TID mask = registerClipOfSize(group, QStringLiteral("/clips/mask.mp4"), 16, 16, true, GL_ALPHA);
    ASSERT_TRUE(IsValidID(mask));
    EXPECT_TRUE(G::isInvertedGroup(mask.group));
    EXPECT_FALSE(G::getTransparent(mask.group));
    EXPECT_EQ(G::getColorNum(mask.group), 1u);
    group.loadVideo(mask, 0, 0, 1, 1);
    const int slot = group.mVideoId[0] == int(mask.ID) && group.mVideoGroup[0] == int(mask.group) ? 0 : 1;
    group.mVideoState[slot] = 1;
    const std::vector<uint8_t> frame(16 * 16 * 3, 10);
    ASSERT_TRUE(VideoFrameReady(mask.ID, mask.group, 0, frame.data(), 16, 16, 24));
    EXPECT_EQ(group.mVideoImage[slot].mBytes[0], 245);
}

// What the callback stores per pixel: 16-bit frames are YUY2 turned into BGR
// at the top left (coefficients of the BT.601 studio range, each channel
// clamped and truncated), and a one-component clip that is not an inverted
// mask keeps the second byte (green) of each pixel. The position of the first
// frame is kept until asked once.
TEST(TextureCacheVideoFrames, YuyFramesAndMaskBytesAndTheFirstFramesPosition) {
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    const wctest::TextureGroupsInUse inUse(&group);
    const TID clip = registerClipOfSize(group, QStringLiteral("/clips/yuv.mp4"), 40, 20);
    ASSERT_TRUE(IsValidID(clip));
    EXPECT_EQ(group.GetLastTimeForVideoID(clip), -1.0); // no slot yet
    group.loadVideo(clip, 0, 0, 1, 1);
    ASSERT_EQ(group.mVideoId[0].load(), int(clip.ID));
    group.mVideoState[0] = 1;
    // Two rows of two pairs: (Y0 100, U 150, Y1 200, V 100) and (16, 128, 235, 128).
    const uint8_t row[8] = {100, 150, 200, 100, 16, 128, 235, 128};
    std::vector<uint8_t> frame(row, row + 8);
    frame.insert(frame.end(), row, row + 8);
    ASSERT_TRUE(VideoFrameReady(clip.ID, clip.group, 0, frame.data(), 4, 2, 16));
    const auto& bytes = group.mVideoImage[0].mBytes;
    const auto bgr = [&](size_t y, size_t x) {
        const uint8_t* p = &bytes[(y * 64 + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // U' = 22, V' = -28. Y 100: 1.164383 * 84 = 97.81; B = 97.81 + 2.017232 * 22 = 142.19,
    // G = 97.81 - 0.391762 * 22 + 0.812968 * 28 = 111.95, R = 97.81 - 1.596027 * 28 = 53.12.
    EXPECT_EQ(bgr(0, 0), (std::array{142, 111, 53}));
    // Y 200: 214.25 gives B 258.6 (clamped), G 228.39, R 169.56.
    EXPECT_EQ(bgr(0, 1), (std::array{255, 228, 169}));
    EXPECT_EQ(bgr(0, 2), (std::array{0, 0, 0}));       // Y 16 without colour
    EXPECT_EQ(bgr(0, 3), (std::array{254, 254, 254})); // 1.164383 * 219 = 254.99988, truncated
    EXPECT_EQ(bgr(1, 0), (std::array{142, 111, 53}));  // row 1 at its own row, not centred
    EXPECT_EQ(bgr(1, 4), (std::array{0, 0, 0}));

    // The first frame's position is kept (no decoder plays this key, so the
    // back-end reports none and it is 0); asked again with no frame in
    // between, there is none.
    EXPECT_EQ(group.GetLastTimeForVideoID(clip), 0.0);
    EXPECT_EQ(group.GetLastTimeForVideoID(clip), -1.0);

    const TID mask = registerClipOfSize(group, QStringLiteral("/clips/matte.mp4"), 16, 16, false, GL_ALPHA);
    ASSERT_TRUE(IsValidID(mask));
    EXPECT_FALSE(G::isInvertedGroup(mask.group));
    group.loadVideo(mask, 0, 0, 1, 1);
    ASSERT_EQ(group.mVideoId[1].load(), int(mask.ID));
    group.mVideoState[1] = 1;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {10, 20, 30});
    ASSERT_TRUE(VideoFrameReady(mask.ID, mask.group, 0, pixels.data(), 16, 16, 24));
    EXPECT_EQ(group.mVideoImage[1].mBytes[0], 20);
    EXPECT_EQ(group.mVideoImage[1].mBytes[255], 20);
}

TEST(TextureCacheVideoFrames, FileNamesReachTheBackEndWhole) {
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    const QString longName =
        QStringLiteral("/tmp/") + QString(400, QLatin1Char('a')) + QStringLiteral(".mp4");
    double length = 0;
    Cardinal w = 16, h = 16, w2 = 0, h2 = 0;
    bool sound = false;
    const TID clip = group.loadVideoTexture(longName, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                            GL_UNSIGNED_BYTE, false, 0, 0, length, w, h, w2, h2, sound);
    ASSERT_TRUE(IsValidID(clip));
    EXPECT_EQ(QString::fromStdU16String(group.mWidePath), longName);
}

} // namespace
