#include "VeyEffects.h"

#include "ProgramFolder.h"
#include "SimploXML.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

struct Rgb {
    int r, g, b;
};

TColor32 rgb(int r, int g, int b) {
    return Color32(r, g, b);
}

void expectRgb(TColor32 c, Rgb want, int tol = 0, const char* what = "") {
    EXPECT_NEAR(RedComponent(c), want.r, tol) << what;
    EXPECT_NEAR(GreenComponent(c), want.g, tol) << what;
    EXPECT_NEAR(BlueComponent(c), want.b, tol) << what;
}

std::unique_ptr<TBitmap32> solid(int w, int h, TColor32 c) {
    auto b = std::make_unique<TBitmap32>(w, h);
    b->Clear(c);
    return b;
}

int count_if_opaque(const TBitmap32& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += AlphaComponent(b.Pixel(x, y)) == 255;
    return n;
}

// Prepares and paints one effect on a picture.
void paint(TImageEffect& effect, TBitmap32& bmp) {
    effect.Init(TPoint{bmp.Width(), bmp.Height()});
    effect.OnPaint32(bmp);
}

// The settings string as an XML document again.
std::unique_ptr<TProjectFile> parse(const QString& settings) {
    auto xml = std::make_unique<TProjectFile>();
    xml->SimploXML()->LoadFromString(UnescapeSettingsString(settings));
    return xml;
}

TEST(VeyEffects, ManagerHoldsTheNineEffectsInPaintingOrder) {
    TEffectsManager m;
    const char* classes[] = {"TBCSEffect",       "THSLEffect",      "TBlurEffect",
                             "TGrayScaleEffect", "TOldPhotoEffect", "TVignetteEffect",
                             "TPixelizedEffect", "TMosaicEffect",   "TNegativeEffect"};
    const char* names[] = {"BCSHEffect",     "Цветовой тон", "Размытие",     "Оттенки серого", "Старое кино",
                           "Виньетирование", "Пикселизация", "MosaicEffect", "Негатив"};
    ASSERT_EQ(m.EffectsCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(m.GetEffect(i)->ClassName(), classes[i]);
        EXPECT_EQ(m.GetEffect(i)->Name, QString::fromUtf8(names[i]));
        EXPECT_FALSE(m.GetEffect(i)->Enabled);
    }
    EXPECT_EQ(m.GetEffect(9), nullptr);
    EXPECT_EQ(m.GetEffect(-1), nullptr);
    EXPECT_EQ(m.FindEffect(QStringLiteral("TBlurEffect")), 2);
    EXPECT_EQ(m.FindEffect(QStringLiteral("tblureffect")), -1);
    EXPECT_FALSE(m.IsActive());
    EXPECT_FALSE(m.Prepare(TPoint{0, 10}));
    EXPECT_TRUE(m.Prepare(TPoint{10, 10}));
}

TEST(VeyEffects, NewManagerSavesEveryEffectWithItsKeys) {
    TEffectsManager m;
    const QString s = m.SaveToString();
    EXPECT_FALSE(s.contains(QLatin1Char('<')));
    EXPECT_FALSE(s.contains(QLatin1Char('>')));
    EXPECT_TRUE(s.contains(QLatin1String("&#EM60;")));
    auto xml = parse(s);
    TElementDocXML* root = xml->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), QStringLiteral("Settings"));
    TElementDocXML* effects = xml->GetElementXML(QStringLiteral("Effects"), root);
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->Elements().size(), 9u);
    struct Keys {
        const char* element;
        std::vector<std::pair<const char*, const char*>> keys;
    };
    const Keys table[] = {
        {"TBCSEffect", {{"E", "0"}, {"B", "0"}, {"C", "0"}, {"S", "0"}, {"A", "0"}}},
        {"THSLEffect", {{"E", "0"}, {"H", "0"}, {"S", "0"}, {"L", "0"}}},
        {"TBlurEffect", {{"E", "0"}, {"BC", "20"}}},
        {"TGrayScaleEffect", {{"E", "0"}}},
        {"TOldPhotoEffect", {{"E", "0"}, {"F", "0"}}},
        {"TVignetteEffect", {{"E", "0"}, {"Op", "255"}, {"Sc", "100"}, {"F", "0"}}},
        {"TPixelizedEffect", {{"E", "0"}, {"BC", "40"}}},
        {"TMosaicEffect", {{"E", "0"}, {"C", "1000"}, {"L", "10"}, {"T", "2"}}},
        {"TNegativeEffect", {{"E", "0"}}},
    };
    for (size_t i = 0; i < 9; ++i) {
        TElementDocXML* e = effects->Elements()[i];
        EXPECT_EQ(e->Name(), QLatin1String(table[i].element));
        ASSERT_EQ(e->Elements().size(), table[i].keys.size()) << table[i].element;
        for (size_t k = 0; k < table[i].keys.size(); ++k) {
            EXPECT_EQ(e->Elements()[k]->Name(), QLatin1String(table[i].keys[k].first)) << table[i].element;
            EXPECT_EQ(e->Elements()[k]->Text(), QLatin1String(table[i].keys[k].second)) << table[i].element;
        }
    }
}

// A manager with every stored value away from its default, the old-photo
// mask included, and some effects enabled.
void changeEveryValue(TEffectsManager& a) {
    auto* bcs = static_cast<TBCSEffect*>(a.FindEffectByName(QStringLiteral("TBCSEffect")));
    bcs->Enabled = true;
    bcs->SetAutoValues(true);
    bcs->SetValues({-40, 25, 60});
    auto* hsl = static_cast<THSLEffect*>(a.GetEffect(1));
    hsl->FH = -120;
    hsl->FS = 30;
    hsl->FL = -255;
    hsl->Enabled = true;
    static_cast<TBlurEffect*>(a.GetEffect(2))->FBlurValue = 77;
    a.GetEffect(3)->Enabled = true;
    static_cast<TOldPhotoEffect*>(a.GetEffect(4))->FMaskFile =
        ProgramFolder() + QStringLiteral("Resources/OldPhoto/4.jpg");
    auto* vig = static_cast<TVignetteEffect*>(a.GetEffect(5));
    vig->FMaskFile = ProgramFolder() + QStringLiteral("Resources/Vignette/2.jpg");
    vig->FOpacity = 99;
    vig->FScale = 120;
    static_cast<TPixelizedEffect*>(a.GetEffect(6))->FBlocksCount = 7;
    auto* mosaic = static_cast<TMosaicEffect*>(a.GetEffect(7));
    mosaic->FTypeCell = 1;
    mosaic->FLineWidth = 30;
    mosaic->FCountElements = 321;
    a.GetEffect(8)->Enabled = true;
}

TEST(VeyEffects, SettingsStringRoundTrip) {
    TEffectsManager a;
    changeEveryValue(a);

    TEffectsManager b;
    b.LoadFromString(a.SaveToString());
    EXPECT_EQ(b.SaveToString(), a.SaveToString());
    auto* bcs2 = static_cast<TBCSEffect*>(b.GetEffect(0));
    EXPECT_TRUE(bcs2->Enabled);
    EXPECT_TRUE(bcs2->AutoValues());
    EXPECT_EQ(bcs2->Values().Brightness, -40);
    EXPECT_EQ(static_cast<TVignetteEffect*>(b.GetEffect(5))->FMaskFile,
              ProgramFolder() + QStringLiteral("Resources/Vignette/2.jpg"));
    EXPECT_EQ(static_cast<TMosaicEffect*>(b.GetEffect(7))->FCountElements, 321);
    EXPECT_TRUE(b.IsActive());

    // An empty string disables everything and keeps the values.
    b.LoadFromString(QString());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(static_cast<TBlurEffect*>(b.GetEffect(2))->FBlurValue, 77);
    // A damaged string is no error either.
    b.LoadFromString(QStringLiteral("&#EM60;Settings&#EM62;&#EM60;Effects"));
    EXPECT_FALSE(b.IsActive());
}

TEST(VeyEffects, MaskKeysNameOnlyShippedPictures) {
    auto load = [](const char* f) {
        TEffectsManager m;
        m.LoadFromString(
            QStringLiteral("<Settings><Effects><TVignetteEffect><E>-1</E><F>%1</F></TVignetteEffect>"
                           "<TOldPhotoEffect><E>0</E></TOldPhotoEffect></Effects></Settings>")
                .arg(QString::fromUtf8(f)));
        return std::make_pair(static_cast<TVignetteEffect*>(m.GetEffect(5))->FMaskFile,
                              static_cast<TOldPhotoEffect*>(m.GetEffect(4))->FMaskFile);
    };
    EXPECT_EQ(load("2").first, ProgramFolder() + QStringLiteral("Resources/Vignette/2.jpg"));
    EXPECT_EQ(load("ab").first, QStringLiteral("ab"));
    // Folders in a stored name are dropped: the name cannot leave the mask folder.
    EXPECT_EQ(load("..\\..\\..\\etc\\1.jpg").first,
              ProgramFolder() + QStringLiteral("Resources/Vignette/1.jpg"));
    EXPECT_EQ(load("/etc/passwd").first, QStringLiteral("passwd"));
    // A missing key reads as the first shipped picture.
    EXPECT_EQ(load("2").second, ProgramFolder() + QStringLiteral("Resources/OldPhoto/0.jpg"));
}

TEST(VeyEffects, MaskKeysAreReducedOnceAndSavedAsLoaded) {
    // Stored mask names as a damaged or hostile document may hold them: each
    // is reduced once to its key (a one-character key names a shipped
    // picture), and saving and reading again keeps that key and that text.
    const QString folder = ProgramFolder() + QStringLiteral("Resources/OldPhoto/");
    const struct {
        const char* stored;
        QString key;
    } cases[] = {
        {"3", folder + "3.jpg"},
        {"ab", "ab"},
        {"a.b.c.d", "a.b.c"},     // once lost a suffix on every round
        {"..", folder + "..jpg"}, // the key ".": a reread took off the dot
        {"...", ".."},
        {"\x01\t.jpg", ""}, // control characters only: no key, as a reread would drop them
        {" \x01", ""},
        {"x y.jpg", "x y"},
    };
    for (const auto& c : cases) {
        TEffectsManager first;
        first.LoadFromString(EscapeSettingsString(
            QStringLiteral(
                "<Settings><Effects><TOldPhotoEffect><E>-1</E><F>%1</F></TOldPhotoEffect></Effects>"
                "</Settings>")
                .arg(QString::fromUtf8(c.stored))));
        EXPECT_EQ(static_cast<TOldPhotoEffect*>(first.GetEffect(4))->FMaskFile, c.key) << c.stored;
        const QString saved = first.SaveToString();
        TEffectsManager again;
        again.LoadFromString(saved);
        EXPECT_EQ(static_cast<TOldPhotoEffect*>(again.GetEffect(4))->FMaskFile, c.key) << c.stored;
        EXPECT_EQ(again.SaveToString(), saved) << c.stored;
    }
}

TEST(VeyEffects, MasksOutsideTheirFolderAreNotRead) {
    // A bright picture outside the mask folder, and one in the working folder
    // under a bare name: neither may become the vignette's mask.
    wctest::TempDir dir;
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(dir.file(QStringLiteral("evil.png"))));
    TVignetteEffect v;
    v.FMaskFile = dir.file(QStringLiteral("evil.png"));
    v.Init(TPoint{8, 8});
    EXPECT_TRUE(v.Mask->Empty());
    v.FMaskFile = ProgramFolder() + QStringLiteral("Resources/Vignette/../../../") + QStringLiteral("x.png");
    v.Init(TPoint{8, 8});
    EXPECT_TRUE(v.Mask->Empty());
    v.FMaskFile = ProgramFolder() + QStringLiteral("Resources/Vignette/0.jpg");
    v.Init(TPoint{8, 8});
    EXPECT_FALSE(v.Mask->Empty());
    EXPECT_EQ(v.Mask->Width(), 8);
}

// Each effect at its default and at a changed setting, on a small fixture.
TEST(VeyEffects, BrightnessContrastSaturation) {
    TBCSEffect e;
    auto bmp = solid(4, 4, rgb(200, 100, 50));
    paint(e, *bmp);
    expectRgb(bmp->Pixel(1, 1), {200, 100, 50}, 0, "defaults change nothing");
    e.SetValues({-255, 0, 0}); // brightness −255 is the tables' −100
    paint(e, *bmp);
    expectRgb(bmp->Pixel(1, 1), {1, 1, 1}, 0, "brightness -100");
    EXPECT_EQ(AlphaComponent(bmp->Pixel(1, 1)), 255);
}

TEST(VeyEffects, HueSaturationLightness) {
    THSLEffect e;
    auto bmp = solid(3, 3, rgb(100, 100, 100));
    paint(e, *bmp);
    expectRgb(bmp->Pixel(0, 0), {100, 100, 100});
    e.FL = 255; // T[i] = i + ((255 − i)·255 >> 8)
    paint(e, *bmp);
    expectRgb(bmp->Pixel(0, 0), {254, 254, 254});
}

TEST(VeyEffects, BlurRadiusFollowsThePictureSize) {
    TBlurEffect e;
    e.Init(TPoint{1000, 1000});
    EXPECT_EQ(e.BlurRadius, 20);
    e.Init(TPoint{15, 15});
    EXPECT_EQ(e.BlurRadius, 0);

    // A single white dot on black: the default radius on 20 × 20 is 0 and
    // changes nothing; BlurValue 100 gives radius 2, a 5 × 5 box of 255/25.
    auto bmp = solid(20, 20, rgb(0, 0, 0));
    bmp->SetPixel(10, 10, rgb(255, 255, 255));
    paint(e, *bmp);
    expectRgb(bmp->Pixel(10, 10), {255, 255, 255});
    e.FBlurValue = 100;
    paint(e, *bmp);
    EXPECT_EQ(e.BlurRadius, 2);
    expectRgb(bmp->Pixel(10, 10), {10, 10, 10});
    expectRgb(bmp->Pixel(12, 8), {10, 10, 10});
    expectRgb(bmp->Pixel(13, 10), {0, 0, 0});
}

TEST(VeyEffects, GreyScaleNegativeAndSepia) {
    auto bmp = solid(2, 2, rgb(200, 100, 50));
    TGrayScaleEffect grey;
    paint(grey, *bmp);
    expectRgb(bmp->Pixel(0, 0), {119, 119, 119}); // (61·200 + 174·100 + 21·50) >> 8
    TNegativeEffect neg;
    paint(neg, *bmp);
    expectRgb(bmp->Pixel(0, 0), {136, 136, 136});

    // The cleared old-photo effect has no mask: only the sepia tint.
    TOldPhotoEffect old;
    bmp->Clear(rgb(200, 100, 50));
    paint(old, *bmp);
    expectRgb(bmp->Pixel(1, 1), {168, 105, 63});
}

TEST(VeyEffects, OldPhotoMaskDarkensWhereTheMaskIsBright) {
    // Compare with the shipped mask's own luma at one pixel.
    QImage mask(ProgramFolder() + QStringLiteral("Resources/OldPhoto/0.jpg"));
    ASSERT_FALSE(mask.isNull());
    TOldPhotoEffect old;
    old.FMaskFile = ProgramFolder() + QStringLiteral("Resources/OldPhoto/0.jpg");
    auto bmp = solid(mask.width(), mask.height(), rgb(255, 255, 255));
    paint(old, *bmp);
    // Edges of the old-film masks are burnt (bright): the picture is darker
    // there than where the mask is black and only the tint acts.
    const int cy = mask.height() / 2;
    int clear = -1;
    for (int x = mask.width() / 4; x < mask.width() * 3 / 4 && clear < 0; ++x)
        if (qGray(mask.pixel(x, cy)) < 10) clear = x;
    ASSERT_GE(clear, 0);
    ASSERT_GT(qGray(mask.pixel(0, cy)), 60);
    EXPECT_EQ(RedComponent(bmp->Pixel(clear, cy)), 255) << "tint of white only";
    EXPECT_LT(RedComponent(bmp->Pixel(0, cy)), 200);
}

TEST(VeyEffects, VignetteDarkensTheEdgesByTheOpacity) {
    TVignetteEffect v;
    auto bmp = solid(64, 48, rgb(200, 200, 200));
    paint(v, *bmp); // cleared: bare name "0", no mask, nothing happens
    expectRgb(bmp->Pixel(0, 0), {200, 200, 200});

    v.FMaskFile = ProgramFolder() + QStringLiteral("Resources/Vignette/0.jpg");
    paint(v, *bmp);
    expectRgb(bmp->Pixel(32, 24), {200, 200, 200}, 2, "centre stays");
    expectRgb(bmp->Pixel(0, 0), {0, 0, 0}, 2, "corner black");

    bmp->Clear(rgb(200, 200, 200));
    v.FOpacity = 128;
    paint(v, *bmp);
    // At most half: (127·200 >> 8) = 99.
    expectRgb(bmp->Pixel(0, 0), {99, 99, 99}, 2, "corner at half opacity");
}

TEST(VeyEffects, PixelationBlocks) {
    TPixelizedEffect p;
    p.Init(TPoint{50, 30});
    EXPECT_EQ(p.Px, 1);
    p.Init(TPoint{4000, 3000});
    EXPECT_EQ(p.Px, 87);
    EXPECT_EQ(p.Py, 87);
    p.FBlocksCount = 0; // stored nonsense is not a divisor
    p.Init(TPoint{10, 10});
    EXPECT_EQ(p.Px, 10);

    // 8 × 8 with BlocksCount 4: blocks of 2 × 2; the last column and row stay.
    auto bmp = std::make_unique<TBitmap32>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bmp->SetPixel(x, y, rgb(x * 30, y * 30, 0));
    p.FBlocksCount = 4;
    paint(p, *bmp);
    expectRgb(bmp->Pixel(0, 0), {15, 15, 0});
    expectRgb(bmp->Pixel(1, 1), {15, 15, 0});
    expectRgb(bmp->Pixel(7, 3), {210, 90, 0});
    expectRgb(bmp->Pixel(3, 7), {90, 210, 0});
}

TEST(VeyEffects, MosaicDrawsBordersOnlyWithEnoughCellsAndAKnownType) {
    TMosaicEffect m;
    auto bmp = solid(60, 60, rgb(10, 200, 30));
    m.FCountElements = 20;
    paint(m, *bmp);
    expectRgb(bmp->Pixel(30, 30), {10, 200, 30});
    m.FCountElements = 40;
    m.FTypeCell = 3;
    paint(m, *bmp);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(bmp->Pixel(x, y), rgb(10, 200, 30));

    // The defaults (1000 hexagonal cells, width 10) run and keep the picture opaque.
    TMosaicEffect defaults;
    auto other = solid(60, 60, rgb(10, 200, 30));
    paint(defaults, *other);
    EXPECT_EQ(count_if_opaque(*other), 60 * 60);

    m.FTypeCell = 1;
    m.FLineWidth = 70; // border rnd(60 · 70 / 4000) = 1
    paint(m, *bmp);
    int dark = 0, kept = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor32 c = bmp->Pixel(x, y);
            if (GreenComponent(c) < 100) ++dark;
            if (c == rgb(10, 200, 30)) ++kept;
        }
    EXPECT_GT(dark, 0) << "borders";
    EXPECT_GT(kept, 60 * 60 / 4) << "cells keep the colour";
}

TEST(VeyEffects, ManagerPaintsEnabledEffectsInListOrderAndCopiesOrder) {
    TEffectsManager m;
    auto bmp = solid(2, 2, rgb(200, 100, 50));
    EXPECT_FALSE(m.OnPaint(*bmp));
    expectRgb(bmp->Pixel(0, 0), {200, 100, 50});
    m.GetEffect(3)->Enabled = true; // grey
    m.GetEffect(8)->Enabled = true; // negative
    ASSERT_TRUE(m.Prepare(TPoint{2, 2}));
    EXPECT_TRUE(m.OnPaint(*bmp));
    expectRgb(bmp->Pixel(0, 0), {136, 136, 136});

    // A source with the negative first gives the receiver that order.
    TEffectsManager src;
    auto last = std::move(src.FEffects.back());
    src.FEffects.pop_back();
    src.FEffects.insert(src.FEffects.begin(), std::move(last));
    src.GetEffect(0)->Enabled = true;
    static_cast<TBlurEffect*>(src.FindEffectByName(QStringLiteral("TBlurEffect")))->FBlurValue = 55;
    TEffectsManager dst;
    dst.CopyFrom(&src);
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(dst.GetEffect(i)->ClassName(), src.GetEffect(i)->ClassName());
    EXPECT_TRUE(dst.GetEffect(0)->Enabled);
    EXPECT_EQ(static_cast<TBlurEffect*>(dst.FindEffectByName(QStringLiteral("TBlurEffect")))->FBlurValue, 55);
    dst.CopyFrom(nullptr);
    EXPECT_FALSE(dst.IsActive());
    EXPECT_EQ(static_cast<TBlurEffect*>(dst.FindEffectByName(QStringLiteral("TBlurEffect")))->FBlurValue, 55);
}

// Every effect's CopyFrom takes all of its stored values (and rebuilds what
// depends on them), and only from an effect of its own class.
TEST(VeyEffects, CopyFromTakesEveryValueOfTheSameClass) {
    TEffectsManager a;
    changeEveryValue(a);
    TEffectsManager b;
    b.CopyFrom(&a);
    EXPECT_EQ(b.SaveToString(), a.SaveToString());
    // The copied brightness, contrast and saturation paint like the source's.
    auto pa = solid(2, 2, rgb(120, 60, 200)), pb = solid(2, 2, rgb(120, 60, 200));
    a.GetEffect(0)->OnPaint32(*pa);
    b.GetEffect(0)->OnPaint32(*pb);
    EXPECT_NE(pa->Pixel(0, 0), rgb(120, 60, 200));
    EXPECT_EQ(pb->Pixel(0, 0), pa->Pixel(0, 0));
    EXPECT_EQ(b.GetEffect(1)->Name, QString::fromUtf8("Цветовой тон")) << "names are not copied";

    // From another class, or none: the values stay, or are cleared.
    TBlurEffect blur;
    blur.FBlurValue = 64;
    blur.CopyFrom(b.GetEffect(6));
    EXPECT_EQ(blur.FBlurValue, 64);
    blur.Enabled = true;
    blur.CopyFrom(nullptr);
    EXPECT_EQ(blur.FBlurValue, 20);
    EXPECT_FALSE(blur.Enabled);
}

// A key or a whole effect missing from stored settings reads as the key's
// read default, which is not always the cleared value.
TEST(VeyEffects, MissingKeysGiveTheirReadDefaults) {
    TEffectsManager m;
    auto* blur = static_cast<TBlurEffect*>(m.GetEffect(2));
    blur->FBlurValue = 66;
    m.LoadFromString(QStringLiteral("<Settings><Effects><TMosaicEffect><E>-1</E><L>30</L></TMosaicEffect>"
                                    "<TBCSEffect><E>-1</E><C>40</C></TBCSEffect></Effects></Settings>"));
    auto* mosaic = static_cast<TMosaicEffect*>(m.GetEffect(7));
    EXPECT_TRUE(mosaic->Enabled);
    EXPECT_EQ(mosaic->FTypeCell, 0) << "read default, not the cleared 2";
    EXPECT_EQ(mosaic->FLineWidth, 30);
    EXPECT_EQ(mosaic->FCountElements, 1000);
    EXPECT_EQ(blur->FBlurValue, 66) << "the current value is the read default";
    EXPECT_FALSE(blur->Enabled);
    auto* vig = static_cast<TVignetteEffect*>(m.GetEffect(5));
    EXPECT_EQ(vig->FMaskFile, ProgramFolder() + QStringLiteral("Resources/Vignette/0.jpg"));
    EXPECT_EQ(vig->FOpacity, 255);
    auto* bcs = static_cast<TBCSEffect*>(m.GetEffect(0));
    EXPECT_EQ(bcs->Values().Contrast, 40);
    // The tables were rebuilt for the contrast read: a mid grey moves.
    auto bmp = solid(1, 1, rgb(200, 200, 200));
    bcs->OnPaint32(*bmp);
    EXPECT_NE(bmp->Pixel(0, 0), rgb(200, 200, 200));
}

// Stored values from documents or downloaded templates are held to the
// ranges of the effects' controls when read: at the extremes the kernels
// overflowed or ran for minutes (a mosaic border as wide as the picture).
TEST(VeyEffects, ExtremeStoredValuesAreHeldToTheControlsRanges) {
    const struct {
        const char* effect;
        const char* key;
        const char* stored;
        int expected;
    } cases[] = {
        {"TMosaicEffect", "L", "2147483647", 70},     {"TMosaicEffect", "L", "-5", 0},
        {"TMosaicEffect", "C", "2147483647", 4000},   {"TMosaicEffect", "C", "0", 20},
        {"TMosaicEffect", "C", "777", 777},           {"TBCSEffect", "C", "2147483647", 100},
        {"TBCSEffect", "S", "-2147483648", -255},     {"TBCSEffect", "S", "99999999999", 255},
        {"TBCSEffect", "B", "-2147483648", -255},     {"TVignetteEffect", "Sc", "-2147483648", 80},
        {"TVignetteEffect", "Sc", "2147483647", 120}, {"TVignetteEffect", "Op", "0", 10},
        {"TBlurEffect", "BC", "100000", 100},         {"TPixelizedEffect", "BC", "1", 4},
        {"THSLEffect", "H", "-100000", -180},         {"THSLEffect", "L", "300", 255},
    };
    for (const auto& c : cases) {
        const QString settings =
            QStringLiteral("<Settings><Effects><%1><E>-1</E><A>-1</A><%2>%3</%2></%1>"
                           "</Effects></Settings>")
                .arg(QLatin1String(c.effect), QLatin1String(c.key), QLatin1String(c.stored));
        TEffectsManager m;
        m.LoadFromString(settings);
        auto saved = parse(m.SaveToString());
        TElementDocXML* effects = saved->GetElementXML(QStringLiteral("Effects"), saved->GetRoot());
        ASSERT_NE(effects, nullptr);
        TElementDocXML* e = saved->GetElementXML(QLatin1String(c.effect), effects);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(saved->ReadInteger(e, QLatin1String(c.key), -12345), c.expected)
            << c.effect << " " << c.key << " " << c.stored;
    }

    // All of them at once paint a picture in moments and without overflow.
    TEffectsManager m;
    m.LoadFromString(QStringLiteral(
        "<Settings><Effects>"
        "<TBCSEffect><E>-1</E><B>-2147483648</B><C>2147483647</C><S>2147483647</S><A>-1</A></TBCSEffect>"
        "<TVignetteEffect><E>-1</E><Op>2147483647</Op><Sc>-2147483648</Sc><F>1</F></TVignetteEffect>"
        "<TMosaicEffect><E>-1</E><C>2147483647</C><L>2147483647</L><T>2</T></TMosaicEffect>"
        "<TPixelizedEffect><E>-1</E><BC>-2147483648</BC></TPixelizedEffect>"
        "<TBlurEffect><E>-1</E><BC>2147483647</BC></TBlurEffect>"
        "</Effects></Settings>"));
    auto bmp = solid(400, 300, rgb(120, 130, 140));
    ASSERT_TRUE(m.Prepare(TPoint{bmp->Width(), bmp->Height()}));
    EXPECT_TRUE(m.OnPaint(*bmp));
    EXPECT_EQ(bmp->Width(), 400);

    // Values set by code are not held to the ranges, yet never overflow.
    TBCSEffect bcs;
    bcs.SetAutoValues(true);
    bcs.SetValues({INT32_MIN, INT32_MAX, INT32_MAX});
    auto one = solid(2, 2, rgb(100, 100, 100));
    bcs.OnPaint32(*one);
}

} // namespace
