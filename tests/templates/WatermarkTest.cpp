// The watermark's layers and string: the string written and read back on
// another canvas size, its escaping, the defaults of missing keys, damaged
// strings bounded, the logo's crop and automatic cropping, and its picture
// routines (tone tables against a reference, frame and tiled border by
// pixels). Pictures are made by the tests.
#include "Watermark.h"
#include "GR32_RynText.h"
#include "SourceDataUtils.h"
#include "TImage32.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Follows a watermark from its string form through its layers down to single pixels. The string
// tests write a canvas with WatermarkToString and read it back on another, or feed hand-written
// elements through Collage() to reach missing and damaged values. The logo tests change a
// TImageLayer's properties and call RepaintBitmap before they look at its bitmap, since the
// picture is rebuilt there. The last tests call the drawing routines directly on small bitmaps,
// where each expected pixel can be worked out by hand or by a reference function.
QString Picture(const wctest::TempDir& dir, const QString& name, int w, int h, QColor colour) {
    QImage im(w, h, QImage::Format_ARGB32);
    im.fill(colour);
    const QString file = dir.file(name);
    EXPECT_TRUE(im.save(file));
    return file;
}

// The size of the view's bitmap is the canvas size that positions and font heights are stored
// relative to, so two of these with different sizes show whether a watermark scales.
struct Canvas {
    TImage32 view;
    Canvas(int w, int h) { view.Bitmap().SetSize(w, h); }
};

// A logo as the editor adds one: the file, no automatic cropping, then its frame.
TImageLayer* AddLogo(TCustomImage32& view, const QString& file, const TFloatRect& where) {
    auto* layer = view.Layers().Add<TImageLayer>();
    layer->SetFileName(file);
    // A new logo starts with automatic cropping on, so it is turned off before the first repaint;
    // otherwise the picture would be cut to the frame's proportions.
    layer->AutoCrop = false;
    layer->SaveProportions = true;
    layer->RepaintBitmap();
    layer->SetLocation(where);
    // Painted again because the frame has changed since the first repaint.
    layer->RepaintBitmap();
    return layer;
}

// Gives the layers of one type in the view's order. The view keeps owning them, so the pointers
// must not be used once it has dropped its layers.
template <class L> std::vector<L*> LayersOf(TCustomImage32& view) {
    std::vector<L*> out;
    for (int i = 0; i < view.Layers().Count(); ++i)
        if (auto* l = dynamic_cast<L*>(view.Layers().Items(i))) out.push_back(l);
    return out;
}

// Builds a string in the escaped form that WatermarkFromString reads, with the angle brackets
// replaced, so that tests can write plain XML elements.
QString Collage(const QString& body) {
    return EscapeLayerXml(
        QStringLiteral("<?xml version=\"1.0\"?><WatermarkCollage>%1</WatermarkCollage>").arg(body));
}

} // namespace

// Only logos and captions make a watermark. A rubber band alone still writes nothing, and reading
// the empty string neither adds a layer nor removes the band.
TEST(WatermarkString, NoLogoOrCaptionGivesTheEmptyString) {
    Canvas c(640, 360);
    EXPECT_EQ(WatermarkToString(c.view), QString());
    c.view.Layers().Add<TQzRubberbandLayer>();
    EXPECT_EQ(WatermarkToString(c.view), QString());
    WatermarkFromString(c.view, QString());
    EXPECT_EQ(c.view.Layers().Count(), 1);
}

// The small canvas is 2/3 of the big one in both directions, so everything has to shrink by the
// same factor: the caption's font goes from 108 to 72 and its corner from (192, 108) to (128, 72).
TEST(WatermarkString, ReadOnAnotherCanvasKeepsEveryLayersFractions) {
    wctest::TempDir dir;
    Canvas big(1920, 1080);
    TImageLayer* logo = AddLogo(big.view, Picture(dir, QStringLiteral("logo.png"), 400, 200, Qt::red),
                                FloatRect(960, 540, 1360, 740));
    logo->SetAngle(30);
    logo->RepaintBitmap();
    logo->Bitmap().MasterAlpha = 128;
    auto* caption = big.view.Layers().Add<TTextLayer>();
    caption->OriginalText = QStringLiteral("a<b & c>d");
    caption->Text().SetFontHeight(108);
    // Right equals left and bottom equals top: only the corner is given here, and only the corner
    // is compared after reading.
    caption->SetLocation(FloatRect(192, 108, 192, 108));
    caption->RepaintText();
    // An editing band on the caption must not come back as another logo or caption.
    auto* band = big.view.Layers().Add<TQzRubberbandLayer>();
    band->SetChildLayer(caption);

    const QString s = WatermarkToString(big.view);
    ASSERT_FALSE(s.isEmpty());
    EXPECT_FALSE(s.contains(QLatin1Char('<')));
    EXPECT_FALSE(s.contains(QLatin1Char('>')));
    EXPECT_TRUE(s.contains(QStringLiteral("**ot**WatermarkCollage**ct**")));
    // Angle brackets inside the text get a different escape from those of the markup, so they
    // cannot be taken for tags when the string is read. The ampersand stays as it is.
    EXPECT_TRUE(s.contains(QStringLiteral("a&lmpt;b & c&gmpt;d"))) << qPrintable(s);

    Canvas small(1280, 720);
    WatermarkFromString(small.view, s);
    const auto logos = LayersOf<TImageLayer>(small.view);
    const auto captions = LayersOf<TTextLayer>(small.view);
    ASSERT_EQ(logos.size(), 1u);
    ASSERT_EQ(captions.size(), 1u);
    const double k = 1280.0 / 1920.0;
    // Compared with the logo's present location and not with the rectangle it was added with, as
    // it has been turned since. The tolerance of 1.5 pixels leaves room for rounding, for example
    // 1360 * 2/3 = 906.67.
    const TFloatRect a = logo->Location(), b = logos[0]->Location();
    EXPECT_NEAR(b.Left, a.Left * k, 1.5);
    EXPECT_NEAR(b.Top, a.Top * k, 1.5);
    EXPECT_NEAR(b.Right, a.Right * k, 1.5);
    EXPECT_NEAR(b.Bottom, a.Bottom * k, 1.5);
    EXPECT_EQ(logos[0]->Angle(), 30);
    EXPECT_EQ(logos[0]->Bitmap().MasterAlpha, 128);
    EXPECT_FALSE(logos[0]->AutoCrop);
    EXPECT_EQ(captions[0]->OriginalText, caption->OriginalText);
    EXPECT_FLOAT_EQ(captions[0]->Text().FontHeight(), 72);
    EXPECT_NEAR(captions[0]->Location().Left, 128, 0.01);
    EXPECT_NEAR(captions[0]->Location().Top, 72, 0.01);
    EXPECT_TRUE(captions[0]->Scaled());

    // Without the logo's scale and cached size read against the new canvas
    // (OldCanvasX / CW) the logo would keep its 1920-pixel size here.
}

// Element names are matched with their case and in full, and a Text inside an unknown element is
// not picked up. Of the five elements only the last two give layers, and as these carry few keys
// or none, they show the reader's defaults.
TEST(WatermarkString, ElementsByExactNameAndTheDefaultsOfMissingKeys) {
    Canvas c(1000, 500);
    WatermarkFromString(
        c.view, Collage(QStringLiteral("<Unknown><Text>x</Text></Unknown>"
                                       "<textlayer></textlayer><ttextlayer><Text>y</Text></ttextlayer>"
                                       "<TTextLayer><Text>z</Text></TTextLayer>"
                                       "<TImageLayer></TImageLayer>")));
    const auto captions = LayersOf<TTextLayer>(c.view);
    const auto logos = LayersOf<TImageLayer>(c.view);
    ASSERT_EQ(captions.size(), 1u);
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_EQ(c.view.Layers().Count(), 2);
    EXPECT_EQ(captions[0]->OriginalText, QStringLiteral("z"));
    EXPECT_EQ(captions[0]->Text().FillSolid(), clBlack32) << "read without FillSolid";
    // 0.005 * 500 is 2.5; rounding halves up would give 3.
    EXPECT_FLOAT_EQ(captions[0]->Text().FontHeight(), 2) << "0.005 of 500 rounds to even";
    EXPECT_EQ(logos[0]->ContureSize, 1) << "read without ContureSize";
    EXPECT_EQ(logos[0]->BorderSize, 5);
    EXPECT_TRUE(logos[0]->AutoCrop);
    EXPECT_EQ(logos[0]->Bitmap().MasterAlpha, 255);
    // New layers start otherwise.
    TTextLayer caption;
    TImageLayer logo;
    // The reader's defaults are separate from those of a new layer: black against white for the
    // fill, 1 against 2 for the contour. Changing a constructor's default must not change how
    // strings without the key are read.
    EXPECT_EQ(caption.Text().FillSolid(), clWhite32);
    EXPECT_FLOAT_EQ(caption.Text().FontHeight(), 72);
    EXPECT_EQ(logo.ContureSize, 2);
    EXPECT_EQ(logo.ContureColor, clWhite32);
    // Text that does not parse adds nothing, silently; layers already there stay.
    WatermarkFromString(c.view, QStringLiteral("**ot**WatermarkCollage**ct****ot**TTextLayer"));
    // The string breaks off inside a tag. The two layers from the first reading are still there
    // and none has been added.
    EXPECT_EQ(c.view.Layers().Count(), 2);
}

TEST(WatermarkString, DamagedValuesGiveBoundedLayers) {
    wctest::TempDir dir;
    // A real picture, so that the border is actually drawn and its thickness put to the test.
    const QString tile = Picture(dir, QStringLiteral("tile.png"), 8, 8, Qt::blue);
    Canvas c(1920, 1080);
    // The values go wrong in different ways: canvas sizes of zero and below that cannot serve as
    // divisors, a scale beyond the range of a float, a saturation beyond 32 bits, and a crop that
    // is not a number.
    WatermarkFromString(
        c.view,
        Collage(QStringLiteral("<TImageLayer><W>1e9</W><H>1e9</H><OldCanvasX>0</OldCanvasX>"
                               "<OldCanvasY>-5</OldCanvasY><OldW>2000000000</OldW><Sx>1e300</Sx>"
                               "<BorderEnabled>True</BorderEnabled><BorderFileName>%1</BorderFileName>"
                               "<BorderSize>1000000</BorderSize><ContureEnabled>True</ContureEnabled>"
                               "<ContureSize>1000000</ContureSize><Brightness>1000000000</Brightness>"
                               "<Contrast>-1000000000</Contrast><Saturation>77777777777</Saturation>"
                               "<MasterAlpha>4000</MasterAlpha><CropL>nan</CropL></TImageLayer>"
                               "<TTextLayer><Text>big</Text><FontH>1e12</FontH><L>1e30</L>"
                               "<Alpha>-3</Alpha></TTextLayer>")
                    .arg(tile)));
    const auto logos = LayersOf<TImageLayer>(c.view);
    const auto captions = LayersOf<TTextLayer>(c.view);
    ASSERT_EQ(logos.size(), 1u);
    ASSERT_EQ(captions.size(), 1u);
    TImageLayer* logo = logos[0];
    // Sizes and tone values are clamped, not rejected: thicknesses stop at 100, tones at -100 and
    // 100, and alpha stays within 0 to 255, so 4000 becomes 255 and the caption's -3 becomes 0.
    EXPECT_EQ(logo->BorderSize, 100);
    EXPECT_EQ(logo->ContureSize, 100);
    EXPECT_EQ(logo->Brightness, 100);
    EXPECT_EQ(logo->Contrast, -100);
    EXPECT_EQ(logo->Saturation, 100);
    EXPECT_EQ(logo->Bitmap().MasterAlpha, 255);
    // The 5 x 5 stand-in picture, framed and bordered at most as thick as the
    // whole, and shadowed.
    EXPECT_LE(logo->Bitmap().Width(), 64);
    // A band as thick as the whole picture triples its side, so 5 grows to 15 and then to 45,
    // which leaves room for the shadow below 64.
    EXPECT_LE(logo->Bitmap().Height(), 64);
    // An infinite scale or width would carry over into every later calculation of the layer's
    // place.
    EXPECT_TRUE(std::isfinite(logo->Sx) && std::isfinite(logo->Location().Width()));
    EXPECT_LE(captions[0]->Text().FontHeight(), GR32TextMaxFontHeight);
    EXPECT_EQ(captions[0]->Bitmap().MasterAlpha, 0);
    EXPECT_TRUE(std::isfinite(captions[0]->Location().Left));
}

TEST(WatermarkLogo, CropAndAutomaticCropping) {
    wctest::TempDir dir;
    const QString wide = Picture(dir, QStringLiteral("wide.png"), 1000, 500, Qt::green);
    Canvas c(1920, 1080);
    TImageLayer* logo = AddLogo(c.view, wide, FloatRect(0, 0, 400, 200));
    EXPECT_EQ(logo->SourceBitmap().Width(), 1000);
    // The crop is given in fractions of the picture: 0.4 to 0.6 of 1000 x 500 is a part of 200 x
    // 100, enlarged five times to fill 1000 x 500 again.
    logo->SetCropLocation(FloatRect(0.4f, 0.4f, 0.6f, 0.6f));
    logo->RepaintBitmap();
    // The small middle, enlarged to about the picture's size.
    EXPECT_EQ(logo->SourceBitmap().Width(), 1000);
    EXPECT_EQ(logo->SourceBitmap().Height(), 500);
    // The original width stays that of the whole picture, not the 200 pixels of the part.
    EXPECT_EQ(logo->OldOriginalW, 1000);
    EXPECT_FALSE(logo->ChangeCrop);

    // Automatic cropping follows the frame's proportions until the logo is turned.
    auto* auto_ = c.view.Layers().Add<TImageLayer>();
    // Built without AddLogo, which would turn automatic cropping off.
    auto_->SetFileName(wide);
    auto_->RepaintBitmap();
    auto_->SetLocation(FloatRect(0, 0, 100, 100));
    auto_->RepaintBitmap();
    EXPECT_TRUE(auto_->AutoCrop);
    // The frame is square and the picture 2:1, so only a square part of it is used.
    EXPECT_EQ(auto_->SourceBitmap().Width(), auto_->SourceBitmap().Height()) << "a square part";
    auto_->SetAngle(15);
    auto_->RepaintBitmap();
    auto_->SetAngle(0);
    auto_->RepaintBitmap();
    // Turning the logo ends automatic cropping for good: going back to angle 0 does not bring it
    // back.
    EXPECT_FALSE(auto_->AutoCrop);
    // The soft shadow: offset 2 and radius 1 for a 100-pixel picture, the
    // canvas grown to hold it, and no pixel left fully clear.
    auto* shadowed = AddLogo(c.view, Picture(dir, QStringLiteral("sq.png"), 100, 100, Qt::white),
                             FloatRect(0, 0, 100, 100));
    shadowed->ShadowEnabled = true;
    shadowed->RepaintBitmap();
    // 100 pixels of picture, 2 of offset and 1 of blur.
    ASSERT_EQ(shadowed->Bitmap().Width(), 103);
    int least = 255;
    for (int y = 0; y < 103; ++y)
        for (int x = 0; x < 103; ++x)
            least = std::min(least, int(AlphaComponent(shadowed->Bitmap().Pixel(x, y))));
    EXPECT_GE(least, 1);
    // The picture ends at 99, so this pixel belongs to the shadow alone, at the far corner of the
    // part moved by 2.
    EXPECT_GT(AlphaComponent(shadowed->Bitmap().Pixel(101, 101)), 100);
    // The shadow lies behind the picture and does not tint it.
    EXPECT_EQ(shadowed->Bitmap().Pixel(50, 50), clWhite32);
    // A picture that cannot be read becomes 5 x 5 black.
    auto* missing = c.view.Layers().Add<TImageLayer>();
    missing->SetFileName(dir.file(QStringLiteral("none.png")));
    missing->RepaintBitmap();
    EXPECT_EQ(missing->Bitmap().Width(), 5);
    EXPECT_EQ(missing->Bitmap().Pixel(2, 2), clBlack32);
}

namespace {

// The tone and saturation steps written out per channel, as the tables mean them.
TColor32 ReferenceBcs(TColor32 px, int B, int C, int S) {
    // At 100 the divisor below would be the cosine of a right angle, practically zero, so 100 is
    // treated as 99.
    if (C == 100) C = 99;
    // The contrast factor is 1 at C = 0, about 1.41 at C = 50 and almost 0 at C = -100, where
    // every value falls onto the pivot of 170.
    const double f = C < 1 ? std::cos(C * 0.015708) : 1 / std::cos(C * M_PI / 200);
    // Gains in fixed point, where 256 stands for 1, truncated and not rounded: B = 35 gives 345
    // from 345.6, and B = -100 gives 0.
    const int kB = int(std::trunc((B / 100.0 + 1) * 256)), kS = int(std::trunc((S / 100.0 + 1) * 256));
    auto contrast = [&](int i) { return std::clamp(int(std::nearbyint((i - 170) * f + 170)), 0, 255); };
    auto tone = [&](int j) {
        // With B = 0 this is j * 256, so j comes back unchanged. With B = 100 the gain is 512, and
        // j = 100 gives 50944 / 256 = 199.
        const int g = (j - 1) * kB + 256;
        return contrast(g < 0 ? 0 : std::min(g / 256, 255));
    };
    const int r = RedComponent(px), g = GreenComponent(px), b = BlueComponent(px);
    const int grey = (r + g + b) / 3;
    // The part that pulls each channel towards the pixel's grey. With S = 0 it is -1, which
    // cancels the + 1 in sat, so the value stays; with S = -100 it is the grey itself and all
    // three channels become equal.
    const int m = grey - (((grey + 1) * kS) >> 8);
    auto sat = [&](int v) { return std::clamp((((v + 1) * kS) >> 8) + m, 0, 255); };
    // The order counts because each step clamps: saturation first, then brightness, then contrast.
    // Alpha passes through untouched.
    return Color32(tone(sat(r)), tone(sat(g)), tone(sat(b)), AlphaComponent(px));
}

} // namespace

TEST(WatermarkPicture, BrightnessContrastSaturationAgainstAReference) {
    // 256 pixels whose alphas run through every value from 0 to 255 while the colours vary, so a
    // change to alpha shows up as well.
    TBitmap32 grid(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            grid.SetPixel(x, y, Color32(x * 17, y * 17, (x * 7 + y * 11) % 256, (x * 16 + y) % 256));
    // Works on a copy, so each combination starts from the same grid.
    auto adjusted = [&](int B, int C, int S) {
        auto out = std::make_unique<TBitmap32>();
        out->Assign(grid);
        AdjustBrightnessContrastSaturation(*out, B, C, S);
        return out;
    };
    // The lists hold both ends and zero; for contrast also 1, where the formula changes branch,
    // and 99 and 100, which must agree.
    for (int B : {-100, -40, 0, 35, 100})
        for (int C : {-100, -30, 0, 1, 50, 99, 100})
            for (int S : {-100, -50, 0, 60, 100}) {
                const auto out = adjusted(B, C, S);
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        ASSERT_EQ(out->Pixel(x, y), ReferenceBcs(grid.Pixel(x, y), B, C, S))
                            << B << "/" << C << "/" << S << " at " << x << "," << y;
            }
    // Checked against the grid itself and not the reference, so the neutral setting is proven to
    // change nothing even if both calculations shared a mistake.
    const auto none = adjusted(0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(none->Pixel(x, y), grid.Pixel(x, y));
    const auto c99 = adjusted(0, 99, 0), c100 = adjusted(0, 100, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(c99->Pixel(x, y), c100->Pixel(x, y));
}

TEST(WatermarkPicture, ContourFrameAndTiledBorder) {
    TBitmap32 bmp(10, 10);
    bmp.Clear(clRed32);
    // The thickness is a percentage: 20 % of 10 pixels is 2, added on both sides to make 14.
    DrawContourFrame(bmp, clGreen32, 20); // d = 2
    ASSERT_EQ(bmp.Width(), 14);
    ASSERT_EQ(bmp.Height(), 14);
    // The frame ends at pixel 12, so the last column and the last row stay fully clear.
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(AlphaComponent(bmp.Pixel(13, i)), 0) << "right column " << i;
        EXPECT_EQ(AlphaComponent(bmp.Pixel(i, 13)), 0) << "bottom row " << i;
    }
    for (auto [x, y] : {std::pair{0, 0}, {12, 12}, {1, 6}, {11, 6}, {6, 12}, {12, 0}})
        EXPECT_EQ(bmp.Pixel(x, y), clGreen32) << x << "," << y;
    EXPECT_EQ(bmp.Pixel(6, 6), clRed32);
    // The first pixel inside the frame: the left and top bands cover 0 and 1.
    EXPECT_EQ(bmp.Pixel(2, 2), clRed32);
    TBitmap32 same(10, 10);
    same.Clear(clRed32);
    // A thickness of zero leaves even the bitmap's size alone.
    DrawContourFrame(same, clGreen32, 0);
    EXPECT_EQ(same.Width(), 10);

    // A 5 x 5 tile: two red rows (outside), a green one, two blue (inside).
    TBitmap32 tile(5, 5);
    tile.Clear(clBlue32);
    tile.FillRect(0, 0, 5, 2, clRed32);
    tile.FillRect(0, 2, 5, 3, clGreen32);
    TBitmap32 pic(20, 20);
    pic.Clear(clWhite32);
    // 25 % of 20 pixels is 5, the same as the tile's height, so each tile row makes one pixel of
    // the border's depth and the expected colours need no scaling. The picture grows to 20 + 2 * 5
    // = 30.
    DrawTiledBorder(pic, tile, 25); // a = 5
    ASSERT_EQ(pic.Width(), 30);
    // Every side's outer edge is the tile's top.
    for (auto [x, y] : {std::pair{15, 0}, {15, 29}, {0, 15}, {29, 15}})
        EXPECT_EQ(pic.Pixel(x, y), clRed32) << x << "," << y;
    // The innermost border pixel of each side, from the tile's last row: the tile is turned so
    // that its bottom faces the picture on all four sides.
    for (auto [x, y] : {std::pair{15, 4}, {15, 25}, {4, 15}, {25, 15}})
        EXPECT_EQ(pic.Pixel(x, y), clBlue32) << x << "," << y;
    // The top left corner is mitred: both outer edges red, the inner ones blue.
    EXPECT_EQ(pic.Pixel(4, 0), clRed32);
    // Mirrors (4, 0) across the corner's diagonal: above it the tile of the top side counts, below
    // it that of the left side, and both show their red rows outwards.
    EXPECT_EQ(pic.Pixel(0, 4), clRed32);
    EXPECT_EQ(pic.Pixel(4, 3), clBlue32);
    EXPECT_EQ(pic.Pixel(3, 4), clBlue32);
    // The middle of the picture, moved by 5 in each direction, is not painted over.
    EXPECT_EQ(pic.Pixel(15, 15), clWhite32);
}
