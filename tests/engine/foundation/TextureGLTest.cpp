// Textures: storage of the mip chain, uploads level by level, read-back, wrap
// modes, failures that must not mark a texture filled, and the empty-slot list.
#include "DriverQuirks.h"
#include "FoundationGLTestUtil.h"
#include "FrameBufferObject.h"
#include "GLExtensions.h"
#include "GLObjectLife.h"
#include "GeometryBuffer.h"
#include "Image.h"
#include "ProductNames.h"
#include "Registry.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "TextureContainer.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using glfixture::runGL;

namespace {

GLint levelParameter(GLint level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

GLint textureParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TID someId(Cardinal id) {
    TID r;
    r.ID = id;
    r.group = 5;
    return r;
}

// A whole RGBA chain of a w x h picture whose level L is filled with the byte
// value 10 * (L + 1) in every component (alpha 255).
std::vector<uint8_t> chain(Cardinal w, Cardinal h) {
    std::vector<uint8_t> bytes;
    for (Cardinal level = 0; (w >> level) > 0 && (h >> level) > 0; ++level)
        for (Cardinal i = 0; i < (w >> level) * (h >> level); ++i) {
            const uint8_t v = uint8_t(10 * (level + 1));
            bytes.insert(bytes.end(), {v, v, v, 255});
        }
    return bytes;
}

} // namespace

TEST(TextureGLTest, AllocateSpecifiesTheChainFromTheSkippedLevelOn) {
    runGL([](wctest::GLTestContext& t) {
        EXPECT_EQ(TTexture::chainLevels(256, 128), 8u);
        EXPECT_EQ(TTexture::chainLevels(1, 1), 1u);

        TTexture full;
        full.allocate(256, 128, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA,
                      false, 0);
        EXPECT_EQ(full.error, unsigned(GL_NO_ERROR));
        EXPECT_TRUE(full.isValid());
        EXPECT_TRUE(full.isEmpty());
        EXPECT_FALSE(IsValidID(full.getDataId()));
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 7);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 256);
        EXPECT_EQ(levelParameter(7, GL_TEXTURE_WIDTH), 2);
        EXPECT_EQ(levelParameter(7, GL_TEXTURE_HEIGHT), 1);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);

        TTexture skipped;
        skipped.allocate(256, 128, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_RGBA, false, 1);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 6);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 128);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 64);
        // Any wrap other than repeat becomes clamp-to-edge; the filled form keeps it.
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        TTexture filled;
        filled.allocateAndFill(8, 8, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_BYTE, GL_RGBA, false,
                               0);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
        std::vector<uint8_t> zeros(8 * 8 * 4, 0xAB);
        filled.read(zeros.data());
        EXPECT_EQ(zeros, std::vector<uint8_t>(8 * 8 * 4, 0));

        // 1 x 1: a name, no storage.
        TTexture tiny;
        tiny.allocate(1, 1, 4, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
        EXPECT_TRUE(tiny.isValid());
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 0);

        for (TTexture* tex : {&full, &skipped, &filled, &tiny}) {
            tex->deallocate();
            tex->deallocate(); // twice is harmless
            EXPECT_FALSE(tex->isValid());
        }
        EXPECT_EQ(t.error(), unsigned(GL_NO_ERROR));
    });
}

TEST(TextureGLTest, SoftwareRasterisersAreToldByTheirRendererName) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {{"llvmpipe (LLVM 15.0.7, 256 bits)", true},
                 {"softpipe", true},
                 {"Mesa DRI swrast", true},
                 {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", false},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"", false},
                 {nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(wc::gl::quirks::IsSoftwareRasteriser(c.renderer), c.software)
            << (c.renderer ? c.renderer : "null");
}

// The context decides the anisotropy when its entry points are loaded: none
// on a software rasteriser unless the program's setting asks for it, the
// driver's largest otherwise; nearest textures never get it.
TEST(TextureGLTest, AnisotropyFollowsTheRasteriserAndTheSetting) {
    runGL([](wctest::GLTestContext&) {
        const bool software =
            wc::gl::quirks::IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        GLfloat largest = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        const auto anisotropyOf = [](Cardinal filter) {
            TTexture t;
            t.allocate(64, 64, 4, filter, filter, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
            GLfloat value = 0;
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
            t.deallocate();
            return value;
        };
        EXPECT_EQ(TextureAnisotropy(), software ? 1.f : largest);
        EXPECT_EQ(anisotropyOf(GL_LINEAR), TextureAnisotropy());

        const QString setting = QString::fromLatin1(wc::gl::quirks::kAnisotropySettingName);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(WipecrafterRegistryKey, true));
        reg.WriteInteger(setting, 1);
        LoadGLExtensions();
        EXPECT_EQ(TextureAnisotropy(), largest);
        EXPECT_EQ(anisotropyOf(GL_LINEAR), largest);
        EXPECT_EQ(anisotropyOf(GL_NEAREST), 1.f);
        reg.WriteInteger(setting, 0); // any other value asks for nothing
        LoadGLExtensions();
        EXPECT_EQ(TextureAnisotropy(), software ? 1.f : largest);
        reg.DeleteValue(setting);
        LoadGLExtensions();
    });
}

// A render target has level 0 alone, sized as asked, and no anisotropy.
TEST(TextureGLTest, RenderTargetHasLevelZeroAlone) {
    runGL([](wctest::GLTestContext&) {
        TTexture target;
        target.allocateLevel0(300, 200, 4, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_BGRA);
        EXPECT_EQ(target.error, unsigned(GL_NO_ERROR));
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 0);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 300);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 200);
        EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0);
        GLfloat anisotropy = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        EXPECT_EQ(anisotropy, 1.f);
        target.deallocate();
    });
}

// A context about to go takes its objects with it: once the owner raises the
// flag its thread follows, textures, buffers and framebuffers forget their
// names without deleting them (the names stay alive on the context); before
// the raise, and on a thread that does not follow it, they are deleted.
TEST(TextureGLTest, ObjectsLeftToTheirContextKeepTheirNamesOnlyOnceTheFlagIsRaised) {
    runGL([](wctest::GLTestContext&) {
        std::atomic<bool> dies{false};
        wc::gl::FollowGLObjectsDieWithContext(&dies);
        struct Made {
            GLuint texture, buffer, framebuffer;
        };
        auto makeAndFree = [] {
            TTexture texture;
            texture.allocateLevel0(64, 32, 4, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_BGRA);
            const uint16_t indices[4] = {0, 1, 2, 3};
            TIndexBuffer buffer;
            EXPECT_TRUE(buffer.load(indices, 4, GL_TRIANGLES, GL_STATIC_DRAW_ARB));
            TFrameBufferObject fbo;
            fbo.init();
            const Made made{GLuint(texture.mId), GLuint(buffer.mId), GLuint(fbo.mFrameBuffer)};
            EXPECT_NE(made.texture, 0u);
            EXPECT_NE(made.buffer, 0u);
            EXPECT_NE(made.framebuffer, 0u);
            fbo.clear();
            buffer.release();
            texture.deallocate();
            EXPECT_EQ(texture.mId, 0u);
            EXPECT_EQ(buffer.mId, 0u);
            return made;
        };
        const Made deleted = makeAndFree();
        EXPECT_FALSE(glIsTexture(deleted.texture));
        EXPECT_FALSE(glext::glIsBufferARB(deleted.buffer));
        EXPECT_FALSE(glext::glIsFramebufferEXT(deleted.framebuffer));

        dies = true;
        EXPECT_TRUE(wc::gl::GLObjectsDieWithContext());
        const Made kept = makeAndFree();
        EXPECT_TRUE(glIsTexture(kept.texture));
        EXPECT_TRUE(glext::glIsBufferARB(kept.buffer));
        EXPECT_TRUE(glext::glIsFramebufferEXT(kept.framebuffer));

        // Another thread's flag is its own.
        bool otherSees = true;
        std::thread([&] { otherSees = wc::gl::GLObjectsDieWithContext(); }).join();
        EXPECT_FALSE(otherSees);
        wc::gl::FollowGLObjectsDieWithContext(nullptr);
        EXPECT_FALSE(wc::gl::GLObjectsDieWithContext());
        glDeleteTextures(1, &kept.texture);
    });
}

TEST(TextureGLTest, UpdateUploadsEveryLevelAndReadsBack) {
    runGL([](wctest::GLTestContext&) {
        TTexture tex;
        tex.allocate(16, 8, 4, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA,
                     false, 1);
        const std::vector<uint8_t> data = chain(16, 8);
        ASSERT_TRUE(tex.update(someId(3), data.data(), data.size()));
        EXPECT_FALSE(tex.isEmpty());
        EXPECT_EQ(tex.getDataId(), someId(3));
        // Texture level L holds chain level L + 1.
        for (GLint level = 0; level < 3; ++level) {
            std::vector<uint8_t> back(size_t(8 >> level) * size_t(4 >> level) * 4, 0);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
            EXPECT_EQ(back[0], 10 * (level + 2)) << level;
            EXPECT_EQ(back.back(), 255);
        }

        // read gives the texture's level 0 in its own format.
        std::vector<uint8_t> level0(8 * 4 * 4, 0);
        tex.read(level0.data());
        EXPECT_EQ(level0[5], 20);
        tex.deallocate();
    });
}

TEST(TextureGLTest, UpdateOfLevelZeroOnlyAndFromAnImage) {
    runGL([](wctest::GLTestContext& t) {
        // An RGB picture through TImage, level 0 only: still marks the texture filled.
        TImage image;
        image.mWidth = 4;
        image.mHeight = 2;
        image.mColorNum = 3;
        image.mBytes.assign(4 * 2 * 3, 0);
        for (size_t i = 0; i < 8; ++i) {
            image.mBytes[3 * i] = uint8_t(i * 30);
            image.mBytes[3 * i + 1] = 7;
            image.mBytes[3 * i + 2] = 200;
        }
        TTexture tex;
        tex.allocate(4, 2, 3, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGB, false, 0);
        ASSERT_TRUE(tex.update(someId(1), image.mBytes.data(), 4 * 2 * 3));
        EXPECT_FALSE(tex.isEmpty());
        std::vector<uint8_t> back(24, 0);
        tex.read(back.data());
        EXPECT_EQ(back, std::vector<uint8_t>(image.mBytes.begin(), image.mBytes.begin() + 24));

        // Drawn on a quad it shows the same pixels.
        glEnable(GL_TEXTURE_2D);
        tex.bind();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(64, 0);
        glTexCoord2f(1, 1);
        glVertex2f(64, 64);
        glTexCoord2f(0, 1);
        glVertex2f(0, 64);
        glEnd();
        EXPECT_EQ(t.pixel(56, 40), (wctest::Rgba{7 * 30, 7, 200, 255})); // column 3, row 1: picture pixel 7
        tex.bindEmpty();
        tex.deallocate();
    });
}

TEST(TextureGLTest, FailedUploadsLeaveTheTextureEmpty) {
    runGL([](wctest::GLTestContext&) {
        TTexture tex;
        tex.allocate(8, 8, 4, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
        // Too short for level 0: nothing is read past the data, nothing is marked.
        std::vector<uint8_t> shortData(8 * 8 * 4 - 1, 1);
        EXPECT_FALSE(tex.update(someId(2), shortData.data(), shortData.size()));
        EXPECT_TRUE(tex.isEmpty());
        EXPECT_FALSE(IsValidID(tex.getDataId()));

        // OpenGL refuses the upload (a format that does not match the data type).
        tex.mFormat = GL_DEPTH_STENCIL;
        std::vector<uint8_t> data(8 * 8 * 4, 1);
        EXPECT_FALSE(tex.update(someId(2), data.data(), data.size()));
        EXPECT_NE(tex.error, unsigned(GL_NO_ERROR));
        EXPECT_TRUE(tex.isEmpty());
        tex.mFormat = GL_RGBA;
        EXPECT_TRUE(tex.update(someId(2), data.data(), data.size()));
        EXPECT_FALSE(tex.isEmpty());

        // The copy holds the state and the pixels under a name of its own, so
        // freeing either leaves the other intact.
        TTexture copy;
        copy.Copy(tex);
        ASSERT_TRUE(copy.isValid());
        EXPECT_NE(copy.getId(), tex.getId());
        EXPECT_EQ(copy.getDataId(), someId(2));
        EXPECT_FALSE(copy.isEmpty());
        EXPECT_EQ(copy.mWidth, 8u);
        tex.deallocate();
        EXPECT_TRUE(glIsTexture(copy.getId()));
        std::vector<uint8_t> back(8 * 8 * 4, 0);
        copy.read(back.data());
        EXPECT_EQ(back, data);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        copy.deallocate();
    });
}

TEST(TextureGLTest, SavesLevelZeroAsBitmapFile) {
    wctest::TempDir dir;
    runGL([&](wctest::GLTestContext&) {
        TTexture tex;
        tex.allocate(4, 2, 4, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA, false, 0);
        // Bottom row red, top row blue (rows bottom first, as OpenGL keeps them).
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {255, 0, 0, 255});
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {0, 0, 255, 255});
        ASSERT_TRUE(tex.update(someId(9), bytes.data(), bytes.size()));
        EXPECT_TRUE(tex.saveAsBMP(dir.file(QStringLiteral("level0.bmp"))));
        TTexture never;
        EXPECT_FALSE(never.saveAsBMP(dir.file(QStringLiteral("never.bmp"))));
        tex.deallocate();
    });
    const QImage saved(dir.file(QStringLiteral("level0.bmp")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(4, 2));
    // TImage takes the bytes of each pixel in B, G, R, A memory order, so the
    // RGBA texel (255, 0, 0) comes out with red and blue exchanged; the rows
    // come out upright (the bottom texture row is the bottom picture row).
    EXPECT_EQ(QColor(saved.pixel(0, 1)), QColor(0, 0, 255)) << std::hex << saved.pixel(0, 1);
    EXPECT_EQ(QColor(saved.pixel(3, 1)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(saved.pixel(0, 0)), QColor(255, 0, 0)) << std::hex << saved.pixel(0, 0);
}

TEST(TextureGLTest, VideoFrameReadBackIntoBitmapKeepsItsBuffer) {
    runGL([](wctest::GLTestContext&) {
        // A BGRA frame, as the video slots keep them: bottom row red, top row green.
        TTexture tex;
        tex.allocate(4, 2, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGRA, false, 0);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {0, 0, 255, 255});
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {0, 255, 0, 255});
        ASSERT_TRUE(tex.update(someId(4), bytes.data(), bytes.size()));

        TBitmap32 bitmap;
        tex.saveAsBMPVideo(&bitmap, 4, 2);
        ASSERT_EQ(bitmap.Width(), 4);
        ASSERT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(bitmap.Pixel(0, 1),
                  TColor32(0xFFFF0000)); // the bottom texture row is the bottom bitmap row
        EXPECT_EQ(bitmap.Pixel(3, 0), TColor32(0xFF00FF00));
        const TImage* buffer = tex.mVideoImage.get();
        ASSERT_NE(buffer, nullptr);
        tex.saveAsBMPVideo(&bitmap, 2, 1); // a smaller bitmap, the same read-back buffer
        EXPECT_EQ(tex.mVideoImage.get(), buffer);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Pixel(1, 0), TColor32(0xFFFF0000));

        // Failures are swallowed: no texture, no bitmap.
        TTexture never;
        never.saveAsBMPVideo(&bitmap, 2, 1);
        tex.saveAsBMPVideo(nullptr, 4, 2);
        tex.deallocate();
    });
}

TEST(TextureGLTest, ContainerFindsTheFirstEmptySlot) {
    TTextureContainer list(42);
    EXPECT_EQ(list.getGroup(), 42u);
    EXPECT_EQ(list.findEmpty(), 0xFFFFFFFFu);
    for (int i = 0; i < 3; ++i) {
        auto tex = std::make_unique<TTexture>();
        tex->mEmpty = false;
        EXPECT_EQ(list.Add(std::move(tex)), i);
    }
    EXPECT_EQ(list.findEmpty(), 0xFFFFFFFFu);
    list[1]->setEmpty();
    list[2]->setEmpty();
    EXPECT_EQ(list.findEmpty(), 1u);
}

// How the software rasteriser's plain sampling looks where anisotropy matters:
// a floor of fine stripes seen at a steep slant, once without anisotropy (what
// a software rasteriser now draws) and once with the driver's largest (what a
// GPU, or the setting, gives). Far away the stripes blur to grey without it
// and keep more of their contrast with it. With WC_ANISOTROPY_SHOTS set to a
// folder the two pictures are written there.
TEST(TextureGLTest, AnisotropyKeepsASlantedTextureSharper) {
    constexpr int kSize = 256;
    runGL(
        [](wctest::GLTestContext& t) {
            GLfloat largest = 1;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
            if (largest <= 1) GTEST_SKIP() << "the driver has no anisotropic filtering";
            std::vector<uint8_t> stripes(size_t(kSize) * kSize * 4);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const uint8_t v = (x / 2) % 2 ? 255 : 0; // stripes across the floor
                    uint8_t* p = &stripes[(size_t(y) * kSize + x) * 4];
                    p[0] = p[1] = p[2] = v;
                    p[3] = 255;
                }
            const auto draw = [&](float anisotropy) {
                GLuint id = 0;
                glGenTextures(1, &id);
                glBindTexture(GL_TEXTURE_2D, id);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             stripes.data());
                glext::glGenerateMipmapEXT(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glMatrixMode(GL_PROJECTION);
                glPushMatrix();
                glLoadIdentity();
                glFrustum(-1, 1, -1, 1, 1, 100);
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glLoadIdentity();
                glEnable(GL_TEXTURE_2D);
                glColor4f(1, 1, 1, 1);
                glBegin(GL_QUADS); // a floor running from the viewer into the distance
                glTexCoord2f(0, 0), glVertex3f(-4, -1, -1);
                glTexCoord2f(1, 0), glVertex3f(4, -1, -1);
                glTexCoord2f(1, 40), glVertex3f(4, -1, -60);
                glTexCoord2f(0, 40), glVertex3f(-4, -1, -60);
                glEnd();
                glDisable(GL_TEXTURE_2D);
                glPopMatrix();
                glMatrixMode(GL_PROJECTION);
                glPopMatrix();
                glMatrixMode(GL_MODELVIEW);
                glDeleteTextures(1, &id);
                return t.readRgba(0, 0, kSize, kSize);
            };
            const std::vector<uint8_t> plain = draw(1), sharp = draw(largest);
            // Contrast of a band far up the floor: the spread of its grey values.
            const auto spread = [](const std::vector<uint8_t>& rgba, int row) {
                int lo = 255, hi = 0;
                for (int x = kSize / 4; x < 3 * kSize / 4; ++x) {
                    const int v = rgba[(size_t(row) * kSize + x) * 4];
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                return hi - lo;
            };
            // Four units away (a quarter of the way down from the middle): a
            // row there covers some 20 texels along the floor, one across it.
            const int far = kSize * 3 / 8;
            EXPECT_GT(spread(sharp, far), spread(plain, far) + 20)
                << "plain " << spread(plain, far) << ", anisotropic " << spread(sharp, far);
            if (const QString shots = qEnvironmentVariable("WC_ANISOTROPY_SHOTS"); !shots.isEmpty())
                for (const auto& [name, rgba] :
                     {std::pair{"plain", &plain}, std::pair{"anisotropic", &sharp}})
                    QImage(rgba->data(), kSize, kSize, QImage::Format_RGBA8888)
                        .mirrored()
                        .save(shots + QStringLiteral("/slant-%1.png").arg(QLatin1String(name)));
        },
        kSize, kSize);
}
