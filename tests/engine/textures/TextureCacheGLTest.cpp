// The texture cache on a headless GL context, driven as the render thread and
// the load thread drive it: register, request, decode, upload, bind, and the
// pixels read back from the texture.
#include "TextureContainerGroup.h"

#include "GLExtensions.h"
#include "GLTestSupport.h"
#include "LoadThread.h"
#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "TextData.h"
#include "TextureGroupsInUse.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A picture whose top half is red and bottom half blue, written as 24-bit BMP.
QString makePicture(const wctest::TempDir& dir, const QString& name, int w, int h, QColor top = Qt::red,
                    QColor bottom = Qt::blue) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(bottom);
    QPainter(&image).fillRect(0, 0, w, (h + 1) / 2, top);
    const QString file = dir.file(name);
    EXPECT_TRUE(image.save(file, "BMP"));
    return file;
}

class TextureCacheGL : public ::testing::Test {
protected:
    void SetUp() override { MaxTextureType = 1; }
    TID reg(TTextureContainerGroup& group, const QString& path) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        return group.loadTexture(path, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false, 0, 0,
                                 w, h, w2, h2);
    }
    // One picture through the whole handshake, as the living-photo editor
    // does it on its own thread.
    bool loadNow(TTextureContainerGroup& group, const TID& id, int gpu = 1) {
        for (int step = 0; step < 6; ++step) {
            if (group.load(id, gpu)) return true;
            group.readImageThread();
        }
        return false;
    }
    static void initGL(TTextureContainerGroup& group) {
        if (!GLExtensionsLoaded()) LoadGLExtensions();
        group.Init(true);
    }
    static std::vector<uint8_t> readTexture(TTexture* texture) {
        std::vector<uint8_t> bytes(size_t(texture->mWidth) * texture->mHeight * texture->mColorNum);
        texture->read(bytes.data());
        return bytes;
    }
    TTexture* textureOf(TTextureContainerGroup& group, const TID& id) {
        for (TTextureContainer* container : group)
            for (TTexture* texture : *container)
                if (texture->getDataId() == id && !texture->isEmpty()) return texture;
        return nullptr;
    }
    wctest::TempDir dir;
};

TEST_F(TextureCacheGL, PictureArrivesTopRowFirstInItsPowerOfTwoTexture) {
    const QString file = makePicture(dir, QStringLiteral("p.bmp"), 600, 400);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        TTextureContainerGroup group;
        initGL(group);
        const TID id = reg(group, file);
        ASSERT_TRUE(IsValidID(id));
        EXPECT_FALSE(group.bind(id));
        EXPECT_FALSE(group.load(id, 1)); // requests
        EXPECT_EQ(group.mImageState.load(), 1);
        ASSERT_TRUE(group.readImageThread());
        EXPECT_EQ(group.mImage2.mWidth, 1024u);
        EXPECT_EQ(group.mImage2.mHeight, 512u);
        EXPECT_EQ(group.mImage2.mBytes.size(), TImage::chainSize(1024, 512, 3));
        group.load(id, 1); // uploads
        ASSERT_TRUE(group.load(id, 1));
        ASSERT_TRUE(group.bind(id));
        TTexture* texture = textureOf(group, id);
        ASSERT_NE(texture, nullptr);
        const auto px = readTexture(texture);
        const auto at = [&](int x, int y) {
            const uint8_t* p = &px[(size_t(y) * 1024 + x) * 3];
            return std::array<int, 3>{p[0], p[1], p[2]}; // B, G, R
        };
        EXPECT_EQ(at(0, 0), (std::array{0, 0, 255}));     // top row: red
        EXPECT_EQ(at(599, 399), (std::array{255, 0, 0})); // bottom row: blue
        EXPECT_EQ(at(600, 0), (std::array{0, 0, 0}));
        EXPECT_EQ(at(0, 400), (std::array{0, 0, 0}));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}

TEST_F(TextureCacheGL, ReleasedTextureIsRefilledAndTwoLayersTakeTurns) {
    const QString a = makePicture(dir, QStringLiteral("a.bmp"), 40, 30, Qt::red, Qt::red);
    const QString b = makePicture(dir, QStringLiteral("b.bmp"), 40, 30, Qt::green, Qt::green);
    const QString c = makePicture(dir, QStringLiteral("c.bmp"), 40, 30, Qt::blue, Qt::blue);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        TTextureContainerGroup group;
        initGL(group);
        const TID ida = reg(group, a);
        ASSERT_TRUE(loadNow(group, ida));
        const Cardinal name = textureOf(group, ida)->getId();
        group.Release(ida);
        EXPECT_TRUE(group.load(ida, 0)); // released: nothing to load on the player

        // Two layers on one frame: the first gets the slot, the second waits.
        const TID idb = reg(group, b), idc = reg(group, c);
        EXPECT_FALSE(group.load(idb, 1));
        EXPECT_FALSE(group.load(idc, 1));
        EXPECT_EQ(group.mImageId.load(), int(idb.ID));
        group.readImageThread();
        EXPECT_FALSE(group.load(idc, 1)); // uploads b
        EXPECT_TRUE(group.load(idb, 1));
        EXPECT_EQ(textureOf(group, idb)->getId(), name); // a's GL texture, reused
        EXPECT_FALSE(group.load(idc, 1));
        EXPECT_EQ(group.mImageId.load(), int(idc.ID));
        ASSERT_TRUE(loadNow(group, idc));
        EXPECT_EQ(readTexture(textureOf(group, idc))[0], 255); // blue, in B G R order
    });
}

// A picture released between its decode and its upload: the player drops it
// and frees the slot for the next picture; the editor's context, which shows
// a slide's pictures whatever the player holds, uploads it all the same.
TEST_F(TextureCacheGL, PictureReleasedWhileWaitingIsDroppedOnlyOnThePlayer) {
    const QString a = makePicture(dir, QStringLiteral("a.bmp"), 40, 30, Qt::red, Qt::red);
    const QString b = makePicture(dir, QStringLiteral("b.bmp"), 40, 30, Qt::green, Qt::green);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        for (const int gpu : {0, 1}) {
            SCOPED_TRACE(gpu);
            TTextureContainerGroup group;
            initGL(group);
            const TID ida = reg(group, a);
            EXPECT_FALSE(group.load(ida, gpu)); // requests
            ASSERT_TRUE(group.readImageThread());
            ASSERT_EQ(group.mImageState.load(), 2);
            group.Release(ida);
            const TID idb = reg(group, b);
            group.load(idb, gpu); // meets a's waiting buffer
            EXPECT_EQ(group.wasLoad(ida), gpu == 1);
            EXPECT_NE(group.mImageState.load(), 2);
            ASSERT_TRUE(loadNow(group, idb, gpu));
            ASSERT_TRUE(group.bind(idb));
            EXPECT_EQ(readTexture(textureOf(group, idb))[1], 255); // green, B G R
        }
    });
}

// A description of one component made from a colour picture keeps the first
// byte of every pixel (blue, in B G R order): masks are drawn in grey, where
// every byte is the same.
TEST_F(TextureCacheGL, OneComponentDescriptionTakesTheFirstByteOfEachPixel) {
    const QString file =
        makePicture(dir, QStringLiteral("m.bmp"), 8, 4, QColor(10, 20, 200), QColor(90, 60, 30));
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        TTextureContainerGroup group;
        initGL(group);
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        const TID id = group.loadTexture(file, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE,
                                         false, 0, GL_ALPHA, w, h, w2, h2);
        ASSERT_TRUE(IsValidID(id));
        ASSERT_TRUE(loadNow(group, id));
        TTexture* texture = textureOf(group, id);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->mColorNum, 1u);
        const auto px = readTexture(texture);
        EXPECT_EQ(px[0], 200);        // top row: blue of (10, 20, 200)
        EXPECT_EQ(px[3 * 8 + 7], 30); // bottom row: blue of (90, 60, 30)
    });
}

TEST_F(TextureCacheGL, DamagedPictureDoesNotBlockTheNextAndOnePixelPicturesUpload) {
    // A source that measures but never draws (damaged picture files fall
    // back to the placeholder, so a text mask stands in here).
    static std::atomic<int> drawn{0};
    drawn = 0;
    SetTextMaskDrawer([](const QString&, int) {
        if (drawn++ > 0) return QImage();
        QImage sized(64, 32, QImage::Format_RGB888);
        sized.fill(Qt::white);
        return sized;
    });
    const QString badKey = QStringLiteral("*TEXTMASK*broken||||Arial||||0000");
    const QString dot = makePicture(dir, QStringLiteral("dot.bmp"), 1, 1, Qt::green, Qt::green);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        TTextureContainerGroup group;
        initGL(group);
        const TID bad = reg(group, badKey);
        ASSERT_TRUE(IsValidID(bad));
        EXPECT_FALSE(group.load(bad, 1));
        EXPECT_TRUE(group.readImageThread());
        EXPECT_TRUE(group.load(bad, 1)); // the layer stops waiting...
        EXPECT_FALSE(group.bind(bad));   // ...and draws nothing
        EXPECT_EQ(group.mImageState.load(), 0);

        const TID one = reg(group, dot);
        ASSERT_TRUE(IsValidID(one));
        ASSERT_TRUE(loadNow(group, one)); // the slot was free, and a 1 x 1 buffer passes
        ASSERT_TRUE(group.bind(one));
        EXPECT_EQ(readTexture(textureOf(group, one))[1], 255);

        // Registered again, the damaged picture is tried anew.
        group.Release(bad);
        drawn = 0;
        const TID again = reg(group, badKey);
        EXPECT_FALSE(group.load(again, 1));
    });
    SetTextMaskDrawer(nullptr);
}

TEST_F(TextureCacheGL, ReleaseAllIsBoundedAndHonouredByTheNextFrame) {
    const QString a = makePicture(dir, QStringLiteral("a.bmp"), 40, 30);
    TTextureContainerGroup group;
    TID id;
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        initGL(group);
        id = reg(group, a);
        ASSERT_TRUE(loadNow(group, id));
    });
    // No render loop: the wait ends, the request stays.
    EXPECT_FALSE(group.ReleaseAll(50));
    EXPECT_EQ(group.mReleaseAll.load(), 1);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        EXPECT_FALSE(group.load(id, 1));
        group.Frame();
        EXPECT_EQ(group.mReleaseAllIsDone.load(), 1);
        EXPECT_FALSE(group.wasLoad(id));
    });
    // With a loop running Frame the call completes.
    std::atomic<bool> run{true};
    std::thread loop([&] {
        wctest::runOnGLThread([&](wctest::GLTestContext&) {
            while (run) {
                group.Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    });
    const TID later = reg(group, a); // registered before this release
    EXPECT_TRUE(group.ReleaseAll());
    run = false;
    loop.join();
    EXPECT_TRUE(group.load(later, 0)); // no references left: nothing to load on the player
    EXPECT_FALSE(group.load(later, 1));
    // A picture registered after the release holds a reference: even the
    // player waits for canBind before it is uploaded.
    const TID fresh = reg(group, makePicture(dir, QStringLiteral("b.bmp"), 20, 10));
    ASSERT_TRUE(IsValidID(fresh));
    EXPECT_FALSE(group.load(fresh, 0));
    group.canBind();
    EXPECT_EQ(group.mReleaseAll.load(), 0);
    wctest::runOnGLThread([&](wctest::GLTestContext&) {
        EXPECT_TRUE(loadNow(group, fresh, 0));
        EXPECT_TRUE(group.wasLoad(fresh));
    });
}

TEST_F(TextureCacheGL, LoadThreadServesBothGroups) {
    const QString a = makePicture(dir, QStringLiteral("a.bmp"), 40, 30);
    TTextureContainerGroup g0, g1;
    const wctest::TextureGroupsInUse inUse(&g0, &g1);
    {
        TLoadThread thread(false);
        wctest::runOnGLThread([&](wctest::GLTestContext&) {
            initGL(g0);
            initGL(g1);
            const TID i0 = reg(g0, a), i1 = reg(g1, a);
            bool done0 = false, done1 = false;
            wctest::waitFor([&] {
                done0 = done0 || g0.load(i0, 0);
                done1 = done1 || g1.load(i1, 1);
                return done0 && done1;
            });
            EXPECT_TRUE(done0 && g0.bind(i0));
            EXPECT_TRUE(done1 && g1.bind(i1));
        });
        thread.Close();
    }
}

// The load thread draws text layers' pictures with font engines of its own,
// which keep every glyph drawn; asked, it lets go of them at its next rest
// (the thread lives as long as the program), and draws text as before after.
TEST_F(TextureCacheGL, TheLoadThreadLetsGoOfItsFontsWhenAsked) {
    TTextData text;
    QString glyphs;
    for (char16_t c = 0x41; c < 0x5b; ++c)
        glyphs += QChar(c);
    for (char16_t c = 0x410; c < 0x430; ++c)
        glyphs += QChar(c);
    text.SetText(glyphs);
    text.SetFontName(QStringLiteral("DejaVu Serif"));
    text.SetFontHeight(30);
    TTextureContainerGroup g0, g1;
    const wctest::TextureGroupsInUse groups(&g0, &g1);
    {
        TLoadThread thread(false);
        wctest::runOnGLThread([&](wctest::GLTestContext&) {
            initGL(g0);
            const TID first = reg(g0, text.SaveToString());
            ASSERT_TRUE(wctest::waitFor([&] { return g0.load(first, 0); }));
            const std::vector<uint8_t> drawn = readTexture(textureOf(g0, first));
            const size_t held = wctest::allocatedBytes();
            if (held > 0) { // (a sanitizer's allocator keeps no such account)
                ReleaseLoadThreadFonts();
                EXPECT_TRUE(wctest::waitFor([&] {
                    return wctest::allocatedBytes() + (size_t(200) << 10) < held;
                })) << "the load thread's fonts stayed";
            }
            // Drawn again from a fresh start: the same picture.
            text.SetFontHeight(30.001f);
            const TID second = reg(g0, text.SaveToString());
            ASSERT_TRUE(wctest::waitFor([&] { return g0.load(second, 0); }));
            EXPECT_EQ(readTexture(textureOf(g0, second)), drawn);
        });
        thread.Close();
    }
}

TEST(FrameRendererGL, DrawsIntoItsTexturesAndFreesThemWhenUnreferenced) {
    wctest::runOnGLThread([&](wctest::GLTestContext& gl) {
        if (!GLExtensionsLoaded()) LoadGLExtensions();
        TFrameRendererContainer targets;
        const int owner = 0;
        const int id = targets.AddTexture(&owner, 2, 16, 16, 16, 16, 4, GL_LINEAR, GL_LINEAR,
                                          GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA);
        EXPECT_EQ(id, 0);
        EXPECT_FALSE(targets.IsValid(1));
        EXPECT_FALSE(targets.BindTexture(1, 0));
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        targets.BeforeRenderToTexture(id, 1);
        targets.AfterRenderToTexture(id, 1, false);
        gl.bindTarget();
        TFrameRenderer* target = targets.GetItems(id);
        ASSERT_EQ(target->TextureCount(), 2);
        std::vector<uint8_t> px(16 * 16 * 4);
        target->Texture(1)->read(px.data());
        EXPECT_EQ((std::array{px[0], px[1], px[2], px[3]}), (std::array<uint8_t, 4>{0, 255, 0, 0}));
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[3], 1.0f); // restored
        EXPECT_TRUE(targets.BindTexture(id, 1));
        EXPECT_FALSE(targets.BindTexture(id, 2));

        const Cardinal before = target->Texture(0)->getId();
        targets.Resize(id, 8, 8, 32, 32);
        targets.BeforeRenderToTexture(id, 0);
        targets.AfterRenderToTexture(id, 0, false);
        EXPECT_EQ(target->Texture(0)->mWidth, 32u); // reallocated at the new size
        EXPECT_EQ(target->Texture(1)->mWidth, 32u); // every texture of the target, not just the one drawn
        (void)before;

        // A pending release of everything: nothing binds, and the next upkeep
        // gives the textures back until the group may bind again.
        targets.ReleaseAll();
        EXPECT_FALSE(targets.BindTexture(id, 0));
        targets.Frame();
        EXPECT_FALSE(target->Texture(0)->isValid());
        EXPECT_FALSE(target->Texture(1)->isValid());
        targets.canBind();
        targets.BeforeRenderToTexture(id, 0);
        targets.AfterRenderToTexture(id, 0, false);
        EXPECT_TRUE(targets.BindTexture(id, 0));

        targets.Release(id);
        targets.Release(id);
        EXPECT_EQ(target->NumRef(), 0);
        EXPECT_FALSE(targets.BindTexture(id, 0)); // textures still exist, but unreferenced
        targets.Frame();
        EXPECT_FALSE(target->Texture(0)->isValid());
        targets.AddRef(id);
        targets.BeforeRenderToTexture(id, 0);
        EXPECT_TRUE(target->Texture(0)->isValid());
        targets.AfterRenderToTexture(id, 0, false);
    });
}

TEST(FrameRendererGL, AGoneOwnersTargetServesTheNextOwner) {
    wctest::runOnGLThread([&](wctest::GLTestContext& gl) {
        if (!GLExtensionsLoaded()) LoadGLExtensions();
        TFrameRendererContainer targets;
        const int first = 0, second = 0;
        const auto add = [&](const void* owner, Cardinal size) {
            return targets.AddTexture(owner, 1, size, size, size, size, 4, GL_LINEAR, GL_LINEAR,
                                      GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA);
        };
        const int id = add(&first, 16);
        const auto drawGreen = [&](int target) {
            glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            targets.BeforeRenderToTexture(target, 0);
            targets.AfterRenderToTexture(target, 0, false);
            gl.bindTarget();
        };
        drawGreen(id);
        TFrameRenderer* target = targets.GetItems(id);
        ASSERT_TRUE(target->Texture(0)->isValid());

        // Another owner's word leaves the target alone.
        targets.Forget(id, &second);
        targets.Frame();
        EXPECT_TRUE(targets.BindTexture(id, 0));

        // Its owner gone, its textures go at the next upkeep and its slot
        // serves the next target asked for, at that target's size.
        targets.Forget(id, &first);
        EXPECT_FALSE(targets.BindTexture(id, 0));
        targets.Frame();
        EXPECT_FALSE(target->Texture(0)->isValid());
        EXPECT_EQ(add(&second, 32), id);
        EXPECT_EQ(targets.Count(), 1);
        drawGreen(id);
        EXPECT_EQ(target->Texture(0)->mWidth, 32u);
        std::vector<uint8_t> px(32 * 32 * 4);
        target->Texture(0)->read(px.data());
        EXPECT_EQ((std::array{px[0], px[1], px[2]}), (std::array<uint8_t, 3>{0, 255, 0}));

        // The earlier owner's late word no longer reaches it; a new one gets a new slot.
        targets.Forget(id, &first);
        EXPECT_TRUE(targets.BindTexture(id, 0));
        EXPECT_EQ(add(&first, 16), id + 1);
    });
}

} // namespace
