// Text masks of particle emitters: parsing of the string, the font-size
// search, the drawn pixels and the texture cache's drawer.
#include "TextMaskBitmap.h"

#include "SourceDataUtils.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

namespace {

QImage draw(const QString& data, int size) {
    TBitmap32 bitmap;
    DrawTextMaskToBitmap(&bitmap, data, size);
    return bitmap.ToImage();
}

QString mask(const char* text, const char* flags) {
    return QStringLiteral("*TEXTMASK*%1||||Arial||||%2")
        .arg(QString::fromUtf8(text), QString::fromLatin1(flags));
}

TEST(TextMask, FlagsChooseSpacingAndStyle) {
    const int size = 256;
    const QImage plain = draw(mask("Hi", "0000"), size);
    ASSERT_FALSE(plain.isNull());
    // Spaced letters: H, a blank and i, as if the blank were typed.
    EXPECT_EQ(draw(mask("Hi", "0001"), size), draw(mask("H i", "0000"), size));
    EXPECT_NE(draw(mask("Hi", "0001"), size), plain);
    // Bold and italic both count.
    const QImage boldItalic = draw(mask("Hi", "1100"), size);
    EXPECT_NE(boldItalic, plain);
    EXPECT_NE(boldItalic, draw(mask("Hi", "1000"), size));
    EXPECT_NE(boldItalic, draw(mask("Hi", "0100"), size));
    // Only a field of four or more counts, and only its first four characters.
    EXPECT_EQ(draw(mask("Hi", "110"), size), plain);
    EXPECT_EQ(draw(mask("Hi", "11001"), size), boldItalic);
    // Any string beginning with "*" is a text mask from its eleventh character.
    EXPECT_EQ(draw(QStringLiteral("*BGDATA*xxHi||||Arial||||0000"), size), plain);
}

TEST(TextMask, FontSizeSearchStartsFromTheCharacterCountAndEnds) {
    std::vector<int> asked;
    const auto recordUpTo = [&](int reach) {
        return [&asked, reach](int points, int& w, int& h) {
            asked.push_back(points);
            w = points >= reach ? 512 : 10;
            h = 10;
        };
    };
    EXPECT_EQ(FitTextMaskFontSize(512, 5, recordUpTo(70)), 68);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 58); // 512 div 9 = 56, then + 2
    asked.clear();
    FitTextMaskFontSize(512, 9, recordUpTo(70)); // "H e l l o": 512 div 13 = 39
    EXPECT_EQ(asked.front(), 41);
    // A text that never measures up to the square still ends.
    asked.clear();
    const int points = FitTextMaskFontSize(64, 1, [&](int p, int& w, int& h) {
        asked.push_back(p);
        w = h = 0;
    });
    EXPECT_LE(points, 64);
    EXPECT_LT(asked.size(), 40u);
}

TEST(TextMask, WhiteLettersOnOpaqueBlackWithinTheSquare) {
    const int size = 128;
    const QImage image = draw(mask("Ok", "0000"), size);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), size);
    EXPECT_LE(image.height(), size);
    // The largest size that fits: one step more would reach the side.
    EXPECT_GT(std::max(image.width(), image.height()), size / 2);
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << x << "," << y << " " << std::hex << p;
            white += p == 0xFFFFFFFFu;
        }
    EXPECT_GT(white, 0);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u); // the corner is background
}

TEST(TextMask, EmptyStringsAndTexts) {
    TBitmap32 bitmap;
    bitmap.SetSize(10, 10);
    DrawTextMaskToBitmap(&bitmap, QString(), 64);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_TRUE(CreateTextMaskBitmap(QString(), 64).isNull());
    DrawTextMaskToBitmap(nullptr, mask("Hi", "0000"), 64); // nothing to draw into

    // An empty text (or too few parts) leaves the black square, at once.
    for (const QString& data : {mask("", "0000"), mask("", "0001"), QStringLiteral("*TEXTMASK*Hi")}) {
        const QImage image = draw(data, 64);
        ASSERT_EQ(image.size(), QSize(64, 64)) << data.toStdString();
        for (const QPoint p : {QPoint(0, 0), QPoint(32, 32), QPoint(63, 63)})
            EXPECT_EQ(image.pixel(p), 0xFF000000u) << data.toStdString();
    }
}

TEST(TextMask, OtherStringsArePictureFiles) {
    wctest::TempDir dir;
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const QString path = dir.file(QStringLiteral("ring.png"));
    ASSERT_TRUE(picture.save(path));
    EXPECT_EQ(CreateTextMaskBitmap(path, 512).size(), QSize(40, 20));
    EXPECT_TRUE(CreateTextMaskBitmap(dir.file(QStringLiteral("none.png")), 512).isNull());
}

TEST(TextMask, TheTextureCacheDrawsThroughIt) {
    MaxTextureType = 1;
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    const auto measure = [&](const QString& key) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        const TID id = group.loadTexture(key, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false,
                                         0, 0, w, h, w2, h2);
        return IsValidID(id) ? QSize(int(w), int(h)) : QSize();
    };
    RegisterTextMaskDrawer();
    const QSize size = measure(mask("Hi", "0000"));
    SetTextMaskDrawer(nullptr);
    EXPECT_TRUE(size.isValid() && !size.isEmpty());
}

} // namespace
