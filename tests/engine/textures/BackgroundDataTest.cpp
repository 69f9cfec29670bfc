// Background fills: the data string and XML element, sizes and depths of the
// pictures by type and mask, texture tiles (whatever the stored tile count),
// the mask's brightness as alpha and the shipped-folder fallbacks.
#include "BackgroundData.h"

#include "ProgramFolder.h"
#include "SceneState.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The values are chosen to strain both stored forms: negative numbers, and file names with a
// space, angle brackets and an ampersand, which XML has to escape.
TBackgroundData sample() {
    TBackgroundData d;
    d.BackgroundType = btTexture;
    // Does not fit a positive int32 and becomes -2147483643, so the round trip also covers the
    // sign bit.
    d.SingleColor = int32_t(0x80000005);
    d.GradientType = 3;
    d.GradientColor1 = 0x123456;
    d.GradientColor2 = -7;
    d.TextureFile = QStringLiteral("/t/wood <1>.jpg");
    d.TextureSize = 7;
    d.PhotoFile = QStringLiteral("/p/ph&o.png");
    d.MaskFile = QStringLiteral("/m/star.png");
    return d;
}

// Sets the scene's aspect type for one test. The old type is saved in the initialiser, before the
// body changes it, and the destructor puts it back even when an ASSERT leaves the test early, so
// later tests are not affected.
struct AspectScope {
    explicit AspectScope(int type) : saved(SceneState().GetAspectType()) { SceneState().SetAspect(type); }
    ~AspectScope() { SceneState().SetAspect(saved); }
    int saved;
};

// A 200 x 100 picture: red with a blue first column, so tiles are countable.
QString writeTexture(const wctest::TempDir& dir) {
    // The blue stripe is 8 of the 200 columns. Shrunk to a tile 102 pixels wide, it is still about
    // 4 pixels wide.
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, qRgb(0, 0, 255));
    const QString name = dir.file(QStringLiteral("tex.png"));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(img.save(name));
    return name;
}

} // namespace

TEST(BackgroundData, DataStringAndXmlRoundTrip) {
    const TBackgroundData d = sample();
    TBackgroundData back;
    ASSERT_TRUE(back.LoadFromString(d.SaveToString()));
    EXPECT_TRUE(back.EqualsData(&d));

    TProjectFile xml;
    d.SaveToXML(&xml, xml.AddElementXML(QStringLiteral("Root")));
    TBackgroundData fromXml;
    fromXml.LoadFromXML(&xml, xml.GetRoot());
    EXPECT_TRUE(fromXml.EqualsData(&d));

    TBackgroundData defaults;
    // The fields after the marker are type, colour, gradient type, two gradient colours, texture
    // file, texture size, photo file and mask file. 16777215 is white, 0xFFFFFF, and each value is
    // followed by a semicolon.
    EXPECT_EQ(defaults.SaveToString(), QStringLiteral("*BGDATA*;0;0;11;0;16777215;;10;;;"));
}

TEST(BackgroundData, DataStringEdgeCases) {
    // Stops after the photo file, which is the shortest string that still reads.
    const QString base = QStringLiteral("*BGDATA*;3;255;5;1;2;/t.jpg;4;/photo.jpg;");
    // Two sets of defaults show in the expected values. A field that is present but no number
    // gives 0xFFFFFF, 0 and 20 for the two gradient colours and the texture size. A refused string
    // leaves the object as constructed, with 0, 0xFFFFFF and 10. In the row with the split file
    // name, "b.jpg" lands in the texture size and gives 20, while "10" lands in the photo file.
    const struct {
        QString str;
        bool read;
        int32_t type, color, grType, gr1, gr2, texSize;
        const char* photo;
        const char* mask;
    } table[] = {
        // The marker and eight values: read with an empty mask.
        {base, true, 3, 255, 5, 1, 2, 4, "/photo.jpg", ""},
        {base + QStringLiteral("/mask.png;"), true, 3, 255, 5, 1, 2, 4, "/photo.jpg", "/mask.png"},
        // Text that is no number takes each value's own default.
        {QStringLiteral("*BGDATA*;x;y;z;u;v;;w;;;"), true, 0, 0, 11, 0xFFFFFF, 0, 20, "", ""},
        // A ";" inside a file name shifts the later fields (the stored format keeps it).
        {QStringLiteral("*BGDATA*;2;0;11;0;0;/a;b.jpg;10;;;"), true, 2, 0, 11, 0, 0, 20, "10", ""},
        {QStringLiteral("*BGDATA*;3;1;2;"), false, 0, 0, 11, 0, 0xFFFFFF, 10, "", ""},
        {QStringLiteral("*bgdata*;3;1;2;3;4;5;6;7;8;"), false, 0, 0, 11, 0, 0xFFFFFF, 10, "", ""},
        {QString(), false, 0, 0, 11, 0, 0xFFFFFF, 10, "", ""},
    };
    for (const auto& row : table) {
        // A new object for each row, so a refused string shows the constructor's values and not
        // those of the row before.
        TBackgroundData d;
        QString error;
        EXPECT_EQ(d.LoadFromString(row.str, &error), row.read) << row.str.toStdString();
        // The error text must be set exactly when reading fails.
        EXPECT_EQ(error.isEmpty(), row.read);
        EXPECT_EQ(d.BackgroundType, row.type) << row.str.toStdString();
        EXPECT_EQ(d.SingleColor, row.color);
        EXPECT_EQ(d.GradientType, row.grType);
        EXPECT_EQ(d.GradientColor1, row.gr1);
        EXPECT_EQ(d.GradientColor2, row.gr2);
        EXPECT_EQ(d.TextureSize, row.texSize);
        EXPECT_EQ(d.PhotoFile, QLatin1String(row.photo));
        EXPECT_EQ(d.MaskFile, QLatin1String(row.mask));
    }
}

TEST(BackgroundData, Comparisons) {
    const TBackgroundData a = sample();
    TBackgroundData b = sample();
    // Comparing an object with its own address gives false, while an equal copy gives true.
    // Callers cannot use EqualsData as a plain equality test.
    EXPECT_FALSE(a.EqualsData(&a));
    EXPECT_TRUE(a.EqualsData(&b));
    b.MaskFile = QStringLiteral("/other.png");
    EXPECT_FALSE(a.EqualsData(&b));
    EXPECT_TRUE(a.EqualsBackground(&b)); // the mask does not count
    // Texture size is part of the background, so this difference counts where the mask did not.
    b.TextureSize = 8;
    EXPECT_FALSE(a.EqualsBackground(&b));
    TBackgroundData c;
    c.Assign(&a);
    EXPECT_TRUE(c.EqualsData(&a));
    c.Assign(nullptr);
    // Assigning null discards the copied texture background: the type is back at btColor.
    EXPECT_TRUE(c.EqualsData(&b) == false && c.BackgroundType == btColor);
}

TEST(BackgroundData, SizesAndDepthsByTypeAndMask) {
    // Aspect type 2 gives a 16:9 picture, 1024 x 576. The colour and gradient sizes in the table
    // stay at 256 x 256 regardless.
    AspectScope wide(2);
    const struct {
        int32_t type;
        bool mask;
        int w, h;
        QImage::Format format;
    } table[] = {
        {btColor, false, 256, 256, QImage::Format_RGB888},
        {btGradient, false, 256, 256, QImage::Format_RGB888},
        {btTexture, false, 1024, 576, QImage::Format_RGB888},
        {btPhoto, false, 1024, 576, QImage::Format_RGB888},
        {btColor, true, 1024, 768, QImage::Format_ARGB32},
        {btTexture, true, 1024, 768, QImage::Format_ARGB32},
    };
    for (const auto& row : table) {
        TBackgroundData d;
        d.BackgroundType = row.type;
        // Naming a mask is enough to select the 1024 x 768 size and the format with alpha. The
        // picture behind the name is not needed for that.
        if (row.mask) d.MaskFile = QStringLiteral("/no/mask.png");
        const QImage img = d.CreateBitmap(false, true);
        EXPECT_EQ(img.width(), row.w) << row.type;
        EXPECT_EQ(img.height(), row.h) << row.type;
        EXPECT_EQ(img.format(), row.format) << row.type;
    }
    TBackgroundData video;
    video.BackgroundType = 4;
    EXPECT_TRUE(video.CreateBitmap(false, false).isNull());
    // CreateBitmap32 still returns an object for a type it does not draw, so callers test Empty()
    // rather than the pointer.
    EXPECT_TRUE(video.CreateBitmap32(false, false)->Empty());
    // Nested inside the first scope. Destruction runs in reverse order, so this one restores type
    // 2 and then the outer one restores the original type.
    AspectScope portrait(7);
    TBackgroundData photo;
    photo.BackgroundType = btPhoto;
    EXPECT_EQ(photo.CreateBitmap(false, true).size(), QSize(576, 1024));
}

TEST(BackgroundData, ColourAndGradientAreDrawn) {
    TBackgroundData d;
    // Stored colours keep red in the lowest byte, while Pixel returns alpha, red, green, blue from
    // the top byte down. So 0x0000FF comes back as 0xFFFF0000.
    d.SingleColor = 0x0000FF; // red
    EXPECT_EQ(d.CreateBitmap32(false, false)->Pixel(10, 10), 0xFFFF0000u);
    d.BackgroundType = btGradient;
    d.GradientType = 11; // vertical
    d.GradientColor1 = 0x000000;
    d.GradientColor2 = 0xFFFFFF;
    const auto g = d.CreateBitmap32(false, false);
    // The same column is sampled near the top and near the bottom. Only a change along y is
    // required, not exact shades.
    EXPECT_NE(g->Pixel(128, 2), g->Pixel(128, 253));
}

TEST(BackgroundData, TextureTilesWhateverTheStoredCount) {
    wctest::TempDir dir;
    AspectScope wide(2);
    TBackgroundData d;
    d.BackgroundType = btTexture;
    d.TextureFile = writeTexture(dir);
    // Ten tiles: the 200 x 100 picture shrinks to 102 x 51 and repeats.
    const auto bitmap = d.CreateBitmap32(false, false);
    ASSERT_EQ(bitmap->Width(), 1024);
    // Drops the alpha byte, so only the colour is compared.
    auto blue = [&](int x, int y) { return (bitmap->Pixel(x, y) & 0xFFFFFF) == 0x0000FF; };
    // With tiles of 102 x 51, x = 103 lies in the second column and y = 52 in the second row, each
    // one pixel past its tile's start and inside the blue stripe. x = 60 and x = 110 lie 60 and 8
    // pixels into their tiles, both past the stripe.
    EXPECT_TRUE(blue(1, 1));
    EXPECT_TRUE(blue(103, 1));
    EXPECT_TRUE(blue(103, 52));
    EXPECT_FALSE(blue(60, 1));
    EXPECT_FALSE(blue(110, 1));
    // A count of 0, below 0 or above 1024 draws (limited to 1..1024) and keeps
    // the stored value.
    for (int count : {0, -5, 5000}) {
        d.TextureSize = count;
        const auto tiled = d.CreateBitmap32(false, false);
        EXPECT_EQ(tiled->Width(), 1024) << count;
        // The limit applies only while drawing. Saving afterwards must still write the count that
        // was loaded.
        EXPECT_EQ(d.TextureSize, count);
        // Drawing into a bitmap of the caller's own size must cope with the same counts.
        TBitmap32 target(300, 200);
        EXPECT_TRUE(d.DrawToBitmap32(&target)) << count;
    }
    // 1024 / 10 rounds down to 102. A count of 0 is raised to 1 and gives one tile of 1024, and
    // 5000 is lowered to 1024 and gives tiles of one pixel.
    EXPECT_EQ(BackgroundTileSide(1024, 10), 102);
    EXPECT_EQ(BackgroundTileSide(1024, 0), 1024);
    EXPECT_EQ(BackgroundTileSide(1024, 5000), 1);
    // A bitmap without a size is refused with false, just like a null pointer.
    TBitmap32 empty;
    EXPECT_FALSE(d.DrawToBitmap32(&empty));
    EXPECT_FALSE(d.DrawToBitmap32(nullptr));
}

// A square photo whose top fifth is green and the rest red left, blue right.
// Without a mask it covers the 16:9 picture (1024 x 576 inside the cover
// rectangle (0, -224, 1024, 800)): the green band, photo rows 0..19 at 10.24
// pixels each, lies wholly above the top edge. With a mask it is stretched
// over 1024 x 768, so the band shows. Drawn into a 300 x 200 bitmap it covers
// (0, -50, 300, 250): the band reaches 60 - 50 = 10 rows into the top.
TEST(BackgroundData, PhotoCoversThePictureAndIsStretchedUnderAMask) {
    wctest::TempDir dir;
    AspectScope wide(2);
    QImage photo(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            photo.setPixel(x, y, y < 20 ? qRgb(0, 255, 0) : x < 50 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QString photoFile = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoFile));
    // Compares red, green and blue one by one and allows 40 levels either way, since scaling can
    // blend neighbouring pixels. Alpha is ignored.
    const auto is = [](uint32_t pixel, uint32_t rgb) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 40) return false;
        return true;
    };
    TBackgroundData d;
    d.BackgroundType = btPhoto;
    d.PhotoFile = photoFile;
    const auto covered = d.CreateBitmap32(false, false);
    ASSERT_EQ(QSize(covered->Width(), covered->Height()), QSize(1024, 576));
    // The top edge lies 224 pixels into the cover rectangle, which is photo row 224 / 10.24 =
    // 21.9, just below the green band. The left half is therefore already red here.
    EXPECT_TRUE(is(covered->Pixel(10, 0), 0xFF0000)) << std::hex << covered->Pixel(10, 0);
    EXPECT_TRUE(is(covered->Pixel(1013, 0), 0x0000FF));
    EXPECT_TRUE(is(covered->Pixel(10, 575), 0xFF0000));
    EXPECT_TRUE(is(covered->Pixel(1013, 575), 0x0000FF));

    TBitmap32 target(300, 200);
    ASSERT_TRUE(d.DrawToBitmap32(&target));
    // Row 3 is 53 pixels into the covered square. At 3 pixels per photo row that is row 17, still
    // in the green band. Row 30 below gives 80 / 3, row 26, which is past it.
    EXPECT_TRUE(is(target.Pixel(10, 3), 0x00FF00)) << std::hex << target.Pixel(10, 3);
    EXPECT_TRUE(is(target.Pixel(10, 30), 0xFF0000));
    EXPECT_TRUE(is(target.Pixel(290, 190), 0x0000FF));

    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    // The mask is the only change to d, so the different size and fit of the next picture come
    // from it alone.
    d.MaskFile = dir.file(QStringLiteral("mask.png"));
    ASSERT_TRUE(white.save(d.MaskFile));
    const auto stretched = d.CreateBitmap32(false, false);
    ASSERT_EQ(QSize(stretched->Width(), stretched->Height()), QSize(1024, 768));
    // Stretched to 768 rows, one photo row takes 7.68 pixels. Row 40 is photo row 5, in the green
    // band, and row 700 is photo row 91, well below it.
    EXPECT_TRUE(is(stretched->Pixel(10, 40), 0x00FF00)) << std::hex << stretched->Pixel(10, 40);
    EXPECT_TRUE(is(stretched->Pixel(10, 700), 0xFF0000));
    EXPECT_TRUE(is(stretched->Pixel(1013, 700), 0x0000FF));
    EXPECT_EQ(stretched->Pixel(10, 700) >> 24, 255u); // the white mask keeps it opaque
}

TEST(BackgroundData, MaskBrightnessBecomesAlpha) {
    wctest::TempDir dir;
    QImage mask(100, 100, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // The left half stays black and the right half turns white, which gives both extremes of alpha
    // in one picture.
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    const QString maskFile = dir.file(QStringLiteral("mask.png"));
    ASSERT_TRUE(mask.save(maskFile));
    TBackgroundData d;
    d.SingleColor = 0x00FF00;
    d.MaskFile = maskFile;
    const QImage img = d.CreateBitmap(false, false);
    ASSERT_EQ(img.size(), QSize(1024, 768));
    // The mask is stretched over the picture, so x = 100 falls on mask column 9, which is black,
    // and x = 900 on column 87, which is white.
    EXPECT_EQ(qAlpha(img.pixel(100, 300)), 0);
    EXPECT_EQ(qAlpha(img.pixel(900, 300)), 255);
    EXPECT_EQ(qGreen(img.pixel(900, 300)), 255);
}

TEST(BackgroundData, BareNamesAreFoundInTheShippedFolders) {
    wctest::TempDir dir;
    // The program folder is shared by the whole process, so the old value is kept for restoring.
    const QString saved = ProgramFolder();
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    QDir().mkpath(dir.file(QStringLiteral("Textures")));
    QDir().mkpath(dir.file(QStringLiteral("Resources/Shapes")));
    // One byte is no picture. Finding a file depends on its existence, not on its contents.
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("Textures/wood.jpg")), "x"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("Resources/Shapes/star.png")), "x"));
    TBackgroundData d;
    const bool read =
        d.LoadFromString(QStringLiteral("*BGDATA*;2;0;11;0;0;wood.jpg;10;;C:\\Shapes\\star.png;"));
    // Restored before the first ASSERT that follows, so a failure there cannot leave later tests
    // with a temporary folder that has been deleted.
    SetProgramFolder(saved);
    ASSERT_TRUE(read);
    EXPECT_EQ(d.TextureFile, dir.file(QStringLiteral("Textures/wood.jpg")));
    EXPECT_EQ(d.MaskFile, dir.file(QStringLiteral("Resources/Shapes/star.png")));
}

TEST(BackgroundData, PngImageFitsTheSize) {
    TBackgroundData d;
    d.SingleColor = 0xFF;
    // A plain colour without a mask is 256 x 256 by default, so the requested 64 has to shrink it.
    // The result is encoded PNG data, which the test decodes again to measure it.
    const QByteArray png = d.GetPngImage(nullptr, 64);
    QImage img;
    ASSERT_TRUE(img.loadFromData(png, "PNG"));
    EXPECT_EQ(img.size(), QSize(64, 64));
}
