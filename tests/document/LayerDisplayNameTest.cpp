// The names the layer lists show: the user's own, else one from each class's
// kind and content in the interface language (the built-in Russian texts).
#include "SlideLayerUtils.h"

#include "DocUtilTestSupport.h"
#include "EffectsAndCropData.h"
#include "TextData.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks GetLayerDisplayName with a table that pairs an expected text with a function building a
// fresh layer. The loop makes the layer, asks for its name and number, and compares the number
// with the layer's UserIcon. Layers named after a picture have that picture registered under their
// texture id first, so the name is reached from the id through the file's path. The cases after
// the table are the final slide, a user's own name and a null layer.
class LayerDisplayNameTest : public docutiltest::TexturedScene {};

TEST_F(LayerDisplayNameTest, EveryClassHasItsOwn) {
    const QString clip = picture(QStringLiteral("media/clip.png"));
    const QString clipart = picture(QStringLiteral("art/star shape.png"));
    const QString flake = picture(QStringLiteral("Snow/Category 2/flake.png"));
    const QString otherFlake = picture(QStringLiteral("Snow/Mine/flake.png"));
    struct Case {
        const char* expected;
        std::function<std::unique_ptr<TLayer>()> make;
    };
    // Takes ownership of the raw pointer and returns it as the base type, so that lambdas making
    // different classes fit one std::function signature.
    auto plain = [](auto* layer) { return std::unique_ptr<TLayer>(layer); };
    auto withTexture = [&](auto* layer, const QString& path) {
        registerTexture(layer->mTextureId, path);
        return std::unique_ptr<TLayer>(layer);
    };
    // Snow keeps its picture in SnowTexture, so withTexture, which fills mTextureId, would not do
    // here. The flake's folder and the preset both affect the result: "Category 2" with a preset
    // gives the leaf-fall name plus " - " and the preset, while "Mine" with an empty preset gives
    // the general slide effect.
    auto snow = [&](const QString& path, const char* preset) {
        auto* layer = new TVeyLayerSnow();
        registerTexture(layer->SnowTexture, path);
        layer->PresetName = QString::fromUtf8(preset);
        return std::unique_ptr<TLayer>(layer);
    };
    const Case cases[] = {
        {"Клипарт - star", [&] { return withTexture(new TVeyLayerClipart(), clipart); }},
        {"Прямоугольник", [&] { return plain(new TVeyLayerRectangle()); }},
        {"Треугольник", [&] { return plain(new TVeyLayerTriangle()); }},
        {"Овал", [&] { return plain(new TVeyLayerEllipse()); }},
        {"Звезда", [&] { return plain(new TVeyLayerStar()); }},
        {"two lines",
         [&] {
             auto* t = new TVeyLayerText();
             // The pair \r\n has to become one space, not two.
             t->TextData->SetText(QStringLiteral("two\r\nlines"));
             return plain(t);
         }},
        {"a b c",
         [&] {
             auto* t = new TVeyLayer3DText();
             // A lone \n and a lone \r count as line breaks too, giving one space apiece.
             t->fText = QStringLiteral("a\nb\rc");
             return plain(t);
         }},
        {"x y",
         [&] {
             auto* t = new TVeyLayerAnimText();
             t->mText = QStringLiteral("x\r\ny");
             return plain(t);
         }},
        {"Фигура", [&] { return plain(new TVeyLayerShape()); }},
        {"Эффект листопада - Зима", [&] { return snow(flake, "Зима"); }},
        {"Эффект слайда", [&] { return snow(otherFlake, ""); }},
        {"photo.jpg",
         [&] {
             auto* p = new TVeyLayerImage();
             // Only the last part of the path is shown; the picture is not created here, so the
             // name must come from the string alone.
             p->EffectsAndCropData->FileName = QStringLiteral("/pictures/trip/photo.jpg");
             return plain(p);
         }},
        {"Эффект свечения", [&] { return plain(new TVeyLayerParticles()); }},
        {"clip.png", [&] { return withTexture(new TVeyLayerVideo(), clip); }},
        {"clip.png", [&] { return withTexture(new TVeyLayerGIF(), clip); }},
        {"Засветки и текстуры", [&] { return plain(new TVeyLayerSunlight()); }},
        {"Маска", [&] { return plain(new TVeyLayerMask()); }},
        {"Видео-маска", [&] { return plain(new TVeyLayerVideoMask()); }},
        {"Анимация - clip.png", [&] { return withTexture(new TVeyLayerAnimatedImage(), clip); }},
        {"Начальный слайд", [&] { return plain(new TVeyLayerSlide()); }},
        {"Карта путешествия", [&] { return plain(new TVeyLayerAnimPath()); }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TLayer> layer = c.make();
        QString name;
        int32_t number = -1;
        GetLayerDisplayName(layer.get(), name, number);
        EXPECT_EQ(name, QString::fromUtf8(c.expected));
        EXPECT_EQ(number, layer->UserIcon) << c.expected;
    }

    // The second slide of a transition is the final one, one icon further.
    TVeyLayerSlide next;
    next.mCurrentSlide = false;
    QString name;
    int32_t number = 0;
    GetLayerDisplayName(&next, name, number);
    EXPECT_EQ(name, QString::fromUtf8("Финальный слайд"));
    EXPECT_EQ(number, next.UserIcon + 1);
    // The user's own name wins; no layer gives nothing.
    TVeyLayerRectangle named;
    named.UserName = QStringLiteral("Sky");
    GetLayerDisplayName(&named, name, number);
    EXPECT_EQ(name, QStringLiteral("Sky"));
    EXPECT_EQ(number, named.UserIcon);
    // name and number still hold "Sky" and the rectangle's icon, so this passes only if the null
    // call clears both.
    GetLayerDisplayName(nullptr, name, number);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(number, 0);
}

} // namespace
