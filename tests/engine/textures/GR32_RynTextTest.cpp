#include "GR32_RynText.h"

#include "FontSubstitution.h"
#include "TestSupport.h"

#include <QImage>

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// The box of pixels whose alpha passes a threshold, or an empty rect.
TRect opaqueBox(const TBitmap32& b, int threshold = 128) {
    TRect box{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) >= threshold) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.IsEmpty() ? TRect{} : box;
}

int count(const TBitmap32& b, const std::function<bool(TColor32)>& pred) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += pred(b.Pixel(x, y)) ? 1 : 0;
    return n;
}

bool isOpaque(TColor32 c, TColor32 rgb) {
    return AlphaComponent(c) == 255 && (c & 0xFFFFFF) == (rgb & 0xFFFFFF);
}

TEST(FontSubstitution, StoredNamesMapToPackagedFonts) {
    EXPECT_EQ(SubstituteFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(SubstituteFontFamily(QStringLiteral("times new roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(SubstituteFontFamily(QStringLiteral("Tahoma")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(SubstituteFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(IsFontInstalled(QStringLiteral("Arial")));
    EXPECT_TRUE(IsFontInstalled(QStringLiteral("DejaVu Sans")));
    EXPECT_FALSE(IsFontInstalled(QStringLiteral("No Such Font 123")));
    // The substitute is what Qt really draws with.
    QFont f(SubstituteFontFamily(QStringLiteral("Arial")));
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
}

TEST(GR32_RynText, DefaultsAndStores) {
    TGR32_Text t;
    EXPECT_EQ(t.FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(t.FontHeight(), 96.0f);
    EXPECT_EQ(t.Text(), QStringLiteral("New Text"));
    EXPECT_TRUE(t.ContureEnable());
    EXPECT_FALSE(t.ShadowEnable());
    EXPECT_EQ(t.FillSolid(), 0xFFFFFFFFu);

    t.SetFontName(QStringLiteral("VENECIA"));
    EXPECT_EQ(t.FontName(), QStringLiteral("Majestic"));
    // The stored fallback is drawn with a known packaged face, never with
    // whatever the font matcher picks.
    EXPECT_TRUE(IsFontInstalled(t.FontName()));
    EXPECT_EQ(QFontInfo(QFont(SubstituteFontFamily(t.FontName()))).family(), QStringLiteral("DejaVu Serif"));
    t.SetFontName(QStringLiteral("Some Missing Font"));
    EXPECT_EQ(t.FontName(), QStringLiteral("Arial"));
    t.SetFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(t.FontName(), QStringLiteral("DejaVu Serif"));

    t.SetFontHeight(5000);
    EXPECT_EQ(t.FontHeight(), 2999.0f);
    t.SetFontHeight(2000);
    t.AdaptiveFontHeight(2);
    EXPECT_EQ(t.FontHeight(), 4000.0f);

    t.SetText(QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(t.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    t.SetText(QString());
    EXPECT_EQ(t.Lines(), QStringList{QStringLiteral(" ")});
}

TEST(GR32_RynText, MeasuringAndEquality) {
    TGR32_Text t;
    float w = 0, h = 0, space = 0;
    t.CallSize(w, h, space, false);
    // "New Text" in a 96-pixel sans: wider than tall, about 4 em wide.
    EXPECT_GT(w, 96 * 3.0f);
    EXPECT_LT(w, 96 * 5.0f);
    EXPECT_GT(h, 96 * 0.9f);
    EXPECT_LT(h, 96 * 1.4f);
    EXPECT_GT(space, 10.0f);
    float fw = 0, fh = 0;
    t.SetContureEnable(false);
    t.FullSize(fw, fh, false);
    EXPECT_FLOAT_EQ(fw, w + 1);
    EXPECT_FLOAT_EQ(fh, h + 1);

    // Two lines: the second adds the font height and its descent.
    t.SetText(QStringLiteral("New\nText"));
    float w2 = 0, h2 = 0;
    t.CallSize(w2, h2, space, false);
    EXPECT_GT(h2, h + 96);
    EXPECT_LT(h2, h + 96 * 1.4f);

    // Scaled measuring follows FontScale.
    t.SetFontScale(TFloatPoint{2, 1});
    float ws = 0, hs = 0;
    t.CallSize(ws, hs, space, true);
    EXPECT_NEAR(ws, 2 * w2, 1.0);

    TGR32_Text a, b;
    b.SetFontScale(TFloatPoint{3, 3});
    b.SetFontSkew(TFloatPoint{0.2f, 0});
    EXPECT_TRUE(a.EqualsEx(&b));
    b.SetFillSolid(0xFF123456u);
    EXPECT_FALSE(a.EqualsEx(&b));
    a.Assign(b);
    EXPECT_TRUE(a.EqualsEx(&b));
    TGR32_Gradient g;
    EXPECT_FALSE(a.EqualsEx(&g));
}

// A 600 × 200 buffer, text centred: white fill, black contour of 3 % of 96.
TEST(GR32_RynText, FillAndContourLandInTheRectangle) {
    TGR32_Text t;
    TBitmap32 buffer(600, 200);
    t.Draw(buffer, TFloatRect{0, 0, 600, 200});
    float w = 0, h = 0, space = 0;
    t.CallSize(w, h, space, true);
    const TRect box = opaqueBox(buffer);
    ASSERT_FALSE(box.IsEmpty());
    // Centred horizontally (within the contour and side bearings).
    EXPECT_NEAR((box.Left + box.Right) / 2.0, 300.0 + 2.88 / 2, 6.0);
    EXPECT_NEAR(box.Width(), w, 12.0);
    // Glyphs lie inside the text's line box, centred vertically.
    EXPECT_GE(box.Top, int(100 - h / 2) - 2);
    EXPECT_LE(box.Bottom, int(100 + h / 2) + 4);
    // Both colours are there: white inside the strokes, black around them.
    EXPECT_GT(count(buffer, [](TColor32 c) { return isOpaque(c, 0xFFFFFF); }), 500);
    EXPECT_GT(count(buffer, [](TColor32 c) { return isOpaque(c, 0x000000); }), 300);
    // Far from the text nothing is drawn.
    EXPECT_EQ(AlphaComponent(buffer.Pixel(5, 5)), 0);
    EXPECT_EQ(AlphaComponent(buffer.Pixel(595, 195)), 0);

    // Without the contour no black pixel appears.
    t.SetContureEnable(false);
    t.Draw(buffer, TFloatRect{0, 0, 600, 200});
    EXPECT_EQ(count(buffer, [](TColor32 c) { return AlphaComponent(c) > 200 && RedComponent(c) < 100; }), 0);
}

TEST(GR32_RynText, AlignmentAndMirroring) {
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetFillSolid(0xFF00FF00u);
    TBitmap32 buffer(600, 300);
    t.SetCoreHAlign(tahLeft);
    t.SetCoreVAlign(tavTop);
    t.Draw(buffer, TFloatRect{0, 0, 600, 300});
    TRect box = opaqueBox(buffer);
    EXPECT_LT(box.Left, 15);
    EXPECT_LT(box.Top, 40);
    t.SetCoreHAlign(tahRight);
    t.SetCoreVAlign(tavBottom);
    t.Draw(buffer, TFloatRect{0, 0, 600, 300});
    box = opaqueBox(buffer);
    EXPECT_GT(box.Right, 585);
    EXPECT_GT(box.Bottom, 250);

    // Mirrored with left alignment: the line starts at Rect.Left plus its
    // width and runs back to Rect.Left, glyphs mirrored.
    float w = 0, h = 0, space = 0;
    t.CallSize(w, h, space, true);
    TBitmap32 plainBuf(900, 300), wide(900, 300);
    t.SetCoreHAlign(tahLeft);
    t.SetCoreVAlign(tavTop);
    t.Draw(plainBuf, TFloatRect{0, 0, 900, 300});
    const TRect plain = opaqueBox(plainBuf);
    t.Draw(wide, TFloatRect{300, 0, 0, 300});
    const TRect mirrored = opaqueBox(wide);
    ASSERT_FALSE(mirrored.IsEmpty());
    EXPECT_NEAR(mirrored.Left, 300, 12);
    EXPECT_NEAR(mirrored.Right, 300 + w, 12);
    EXPECT_NEAR(mirrored.Width(), plain.Width(), 2);
    // The mirrored picture is the plain one flipped left to right.
    int agree = 0, ink = 0;
    for (int y = 0; y < 300; ++y)
        for (int k = 0; k < plain.Width(); ++k) {
            const bool a = AlphaComponent(plainBuf.Pixel(plain.Left + k, y)) > 128;
            const bool b = AlphaComponent(wide.Pixel(mirrored.Right - 1 - k, y)) > 128;
            ink += a;
            agree += a && b;
        }
    EXPECT_GT(ink, 300);
    EXPECT_GT(agree, ink * 9 / 10);
}

namespace {

// Mean x of the ink in rows [y0, y1).
double inkCentreX(const TBitmap32& b, int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) > 128) {
                sum += x;
                ++n;
            }
    return n ? sum / n : -1;
}

} // namespace

TEST(GR32_RynText, AngleSkewAndUpsideDownShapeTheGlyphs) {
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetFillSolid(0xFF00FF00u);
    float w = 0, h = 0, space = 0;
    t.CallSize(w, h, space, true);
    const TFloatRect rect{0, 0, 600, 600};
    TBitmap32 plainBuf(600, 600);
    t.Draw(plainBuf, rect);
    const TRect plain = opaqueBox(plainBuf);
    ASSERT_GT(plain.Width(), 2 * plain.Height());

    // A quarter turn stands the line on end, about the rectangle's centre.
    {
        TBitmap32 b(600, 600);
        t.SetCoreAngle(90);
        t.Draw(b, rect);
        t.SetCoreAngle(0);
        const TRect turned = opaqueBox(b);
        ASSERT_FALSE(turned.IsEmpty());
        EXPECT_NEAR(turned.Height(), plain.Width(), 6);
        EXPECT_NEAR(turned.Width(), plain.Height(), 6);
        EXPECT_NEAR((turned.Top + turned.Bottom) / 2.0, 300, 20);
        EXPECT_NEAR((turned.Left + turned.Right) / 2.0, 300, 40);
    }

    // A horizontal skew leans the glyphs: their tops move against their feet.
    {
        TBitmap32 b(600, 600);
        t.SetFontSkew(FloatPoint(0.5f, 0));
        t.Draw(b, rect);
        t.SetFontSkew(FloatPoint(0, 0));
        const TRect skewed = opaqueBox(b);
        ASSERT_FALSE(skewed.IsEmpty());
        EXPECT_NEAR(skewed.Height(), plain.Height(), 3);
        const int third = plain.Height() / 3;
        const double plainLean = inkCentreX(plainBuf, plain.Top, plain.Top + third) -
                                 inkCentreX(plainBuf, plain.Bottom - third, plain.Bottom);
        const double skewLean = inkCentreX(b, skewed.Top, skewed.Top + third) -
                                inkCentreX(b, skewed.Bottom - third, skewed.Bottom);
        // Rows two thirds of the glyph height apart differ by half of that.
        EXPECT_NEAR(skewLean - plainLean, -0.5 * (plain.Height() - third), plain.Height() * 0.2);
    }

    // An upside-down rectangle turns each glyph over its baseline (a line of
    // capitals now hangs below where it stood on it) and lays the lines out
    // from the last to the first.
    {
        TBitmap32 flipped(600, 600);
        t.Draw(flipped, TFloatRect{0, 600, 600, 0});
        const TRect f = opaqueBox(flipped);
        ASSERT_FALSE(f.IsEmpty());
        EXPECT_NEAR(f.Height(), plain.Height(), 3);
        EXPECT_NEAR(f.Left, plain.Left, 3);
        EXPECT_NEAR(f.Top, plain.Bottom, 4);
        int agree = 0, ink = 0;
        for (int k = 0; k < plain.Height(); ++k)
            for (int x = plain.Left; x < plain.Right; ++x) {
                const bool p = AlphaComponent(plainBuf.Pixel(x, plain.Top + k)) > 128;
                const bool q = AlphaComponent(flipped.Pixel(x, f.Bottom - 1 - k)) > 128;
                ink += p;
                agree += p && q;
            }
        EXPECT_GT(ink, 300);
        EXPECT_GT(agree, ink * 9 / 10);

        // Width of the ink in the ten rows below y.
        auto inkWidth = [](const TBitmap32& b, int y) {
            int left = b.Width(), right = 0;
            for (int row = y; row < y + 10; ++row)
                for (int x = 0; x < b.Width(); ++x)
                    if (AlphaComponent(b.Pixel(x, row)) > 128) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                    }
            return right - left;
        };
        t.SetText(QStringLiteral("WIDE FIRST LINE\nX"));
        TBitmap32 upright(600, 600);
        t.Draw(upright, rect);
        t.Draw(flipped, TFloatRect{0, 600, 600, 0});
        const TRect a = opaqueBox(upright), g = opaqueBox(flipped);
        EXPECT_GT(inkWidth(upright, a.Top), a.Width() * 2 / 3);
        EXPECT_LT(inkWidth(flipped, g.Top), g.Width() / 3);
        EXPECT_GT(inkWidth(flipped, g.Bottom - 10), g.Width() * 2 / 3);
    }
}

TEST(GR32_RynText, GradientFillFollowsTheGradient) {
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetFillMode(tfmGradient);
    t.FillGradient().SetColor1(0xFFFF0000u);
    t.FillGradient().SetColor2(0xFF0000FFu);
    t.FillGradient().SetStyle(gsLinearH);
    t.SetText(QStringLiteral("IIIIIIIIIIII"));
    TBitmap32 buffer(600, 150);
    t.Draw(buffer, TFloatRect{0, 0, 600, 150});
    const TRect box = opaqueBox(buffer, 255);
    ASSERT_FALSE(box.IsEmpty());
    // Left glyphs redder than right glyphs.
    int leftRed = -1, rightRed = -1;
    for (int x = box.Left; x < box.Right && leftRed < 0; ++x)
        for (int y = box.Top; y < box.Bottom; ++y)
            if (AlphaComponent(buffer.Pixel(x, y)) == 255) {
                leftRed = RedComponent(buffer.Pixel(x, y));
                break;
            }
    for (int x = box.Right - 1; x >= box.Left && rightRed < 0; --x)
        for (int y = box.Top; y < box.Bottom; ++y)
            if (AlphaComponent(buffer.Pixel(x, y)) == 255) {
                rightRed = RedComponent(buffer.Pixel(x, y));
                break;
            }
    EXPECT_GT(leftRed, rightRed + 60);
}

TEST(GR32_RynText, TextureFillRepeatsThePictureOrFallsBackToTheColour) {
    wctest::TempDir dir;
    QImage texture(8, 8, QImage::Format_ARGB32);
    texture.fill(QColor(255, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            texture.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(texture.save(dir.file(QStringLiteral("t.png"))));
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetFillMode(tfmTexture);
    t.SetFillSolid(0xFF00FF00u);
    t.SetFillTextureName(dir.file(QStringLiteral("t.png")));
    t.SetFillTextureSize(40); // tiles of rnd(((600 + 200) div 2) / 40) = 10 pixels
    TBitmap32 buffer(600, 200);
    t.Draw(buffer, TFloatRect{0, 0, 600, 200});
    const int reds = count(buffer, [](TColor32 c) {
        return AlphaComponent(c) == 255 && RedComponent(c) > 200 && BlueComponent(c) < 50;
    });
    const int blues = count(buffer, [](TColor32 c) {
        return AlphaComponent(c) == 255 && BlueComponent(c) > 200 && RedComponent(c) < 50;
    });
    EXPECT_GT(reds, 200);
    EXPECT_GT(blues, 200);
    EXPECT_TRUE(t.FillTexture().Empty()) << "emptied after drawing";

    t.SetFillTextureName(dir.file(QStringLiteral("missing.png")));
    t.Draw(buffer, TFloatRect{0, 0, 600, 200});
    EXPECT_EQ(count(buffer, [](TColor32 c) { return AlphaComponent(c) == 255 && c != 0xFF00FF00u; }), 0);
    EXPECT_GT(count(buffer, [](TColor32 c) { return c == 0xFF00FF00u; }), 500);
}

TEST(GR32_RynText, ShadowFallsBelowRightAndGrowsTheBuffer) {
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetShadowEnable(true);
    t.SetText(QStringLiteral("I"));
    t.SetFontHeight(150); // offset rnd(150 / 30) = 5, radius 3
    TBitmap32 buffer(200, 200);
    t.Draw(buffer, TFloatRect{0, 0, 200, 200});
    EXPECT_EQ(buffer.Width(), 208);
    EXPECT_EQ(buffer.Height(), 208);
    const TRect fillBox = opaqueBox(buffer, 255);
    ASSERT_FALSE(fillBox.IsEmpty());
    // Just right of the stem's right edge and below its foot: shadow (dark, partly opaque).
    const int midY = (fillBox.Top + fillBox.Bottom) / 2;
    const TColor32 right = buffer.Pixel(fillBox.Right + 3, midY);
    EXPECT_GT(AlphaComponent(right), 60);
    EXPECT_LT(RedComponent(right), 40);
    const TColor32 below = buffer.Pixel((fillBox.Left + fillBox.Right) / 2, fillBox.Bottom + 3);
    EXPECT_GT(AlphaComponent(below), 60);
    // Left of the stem there is no shadow.
    EXPECT_LT(AlphaComponent(buffer.Pixel(fillBox.Left - 4, midY)), 10);
    // The fill itself stays white.
    EXPECT_TRUE(isOpaque(buffer.Pixel((fillBox.Left + fillBox.Right) / 2, midY), 0xFFFFFF));
}

TEST(GR32_RynText, RightToLeftLinesAreShapedAndOthersKept) {
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetText(QStringLiteral("Hello"));
    TBitmap32 ltr(500, 150);
    t.Draw(ltr, TFloatRect{0, 0, 500, 150});
    const int ltrPixels = count(ltr, [](TColor32 c) { return AlphaComponent(c) > 128; });
    ASSERT_GT(ltrPixels, 100);

    RightToLeftTextMode = true;
    TGR32_Text r;
    r.SetContureEnable(false);
    r.SetText(QStringLiteral("Hello"));
    TBitmap32 kept(500, 150);
    r.Draw(kept, TFloatRect{0, 0, 500, 150});
    // A line without right-to-left text is drawn as written, not dropped.
    EXPECT_EQ(count(kept, [](TColor32 c) { return AlphaComponent(c) > 128; }), ltrPixels);

    // Hebrew: the first logical letter (alef) is drawn at the right end.
    r.SetText(QString::fromUtf8("\xD7\x90\xD7\x91\xD7\x91\xD7\x91")); // אבבב
    TBitmap32 hebrew(500, 150);
    r.SetCoreHAlign(tahLeft);
    r.Draw(hebrew, TFloatRect{0, 0, 500, 150});
    r.SetText(QString::fromUtf8("\xD7\x91\xD7\x91\xD7\x91\xD7\x90")); // בבבא
    TBitmap32 reversed(500, 150);
    r.Draw(reversed, TFloatRect{0, 0, 500, 150});
    RightToLeftTextMode = false;
    const TRect a = opaqueBox(hebrew), b = opaqueBox(reversed);
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    // The two words are mirror images in letter order: their pictures differ,
    // and in each the alef sits at the opposite end.
    int differing = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 500; ++x)
            differing +=
                (AlphaComponent(hebrew.Pixel(x, y)) > 128) != (AlphaComponent(reversed.Pixel(x, y)) > 128);
    EXPECT_GT(differing, 100);
    EXPECT_NEAR(a.Width(), b.Width(), 3);
}

TEST(GR32_RynText, AdaptiveRectFitsTheRectangle) {
    TGR32_Text t;
    t.SetContureEnable(false);
    t.SetFontHeight(40);
    const TFloatRect rect{0, 0, 300, 80};
    const TFloatRect r = t.AdaptiveRect(rect);
    float w = 0, h = 0, space = 0;
    t.CallSize(w, h, space, true);
    EXPECT_NEAR(w, 300, 2);
    EXPECT_NEAR(h, 80, 2);
    EXPECT_NEAR(r.Width(), 300, 2);
    EXPECT_NEAR(r.Height(), 80, 2);
}

} // namespace
