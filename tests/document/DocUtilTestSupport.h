#pragma once
// Shared by the tests of the slide utilities, factories and layer order: a
// scene container and both texture caches that register pictures without GL,
// small pictures under the test's folder, and adding a layer at a level.

#include "DocumentTestSupport.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideRender.h"
#include "TextureContainerGroup.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>

namespace docutiltest {

class TexturedScene : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            groups[size_t(i)].mMaxTextureSize = 4096;
            groups[size_t(i)].mThisGpuNum = i;
            TextureContainerGroups[size_t(i)] = &groups[size_t(i)];
        }
        SlideContainer = std::make_unique<TSlideContainer>();
    }
    void TearDown() override {
        SlideContainer.reset();
        TextureContainerGroups = {nullptr, nullptr};
    }
    // A grey w x h picture under the test's folder (sub-folders made).
    QString picture(const QString& relative, int w = 4, int h = 2) {
        const QString path = dir.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.save(path);
        return path;
    }
    // Registers the picture as the texture of both contexts, as a load does.
    void registerTexture(TContextTexture& texture, const QString& path) {
        constexpr uint32_t kLinear = 0x2601, kClamp = 0x2900, kUnsignedByte = 0x1401;
        for (int g = 0; g < 2; ++g) {
            Cardinal w, h, w2, h2;
            texture[g] = groups[size_t(g)].loadTexture(path, kLinear, kLinear, kClamp, kUnsignedByte, false,
                                                       0, 0, w, h, w2, h2);
        }
        ASSERT_TRUE(texture.valid()) << path.toStdString();
    }
    // The output size of a context's compositor.
    static void output(int w, int h, int gpu = 0) {
        SlideContainer->mSlideAnimation[size_t(gpu)]->mScreenWidth = w;
        SlideContainer->mSlideAnimation[size_t(gpu)]->mScreenHeight = h;
    }

    wctest::TempDir dir;
    std::array<TTextureContainerGroup, 2> groups;
};

// Adds a layer of class T at a level, with a unique id when one is given.
template <typename T> T* put(TSlideRender& slide, int32_t level, uint32_t id = 0) {
    auto layer = std::make_unique<T>();
    T* raw = layer.get();
    raw->renderLevel = level;
    if (id) raw->SetUniqueId(id);
    slide.Add(std::move(layer));
    return raw;
}

} // namespace docutiltest
