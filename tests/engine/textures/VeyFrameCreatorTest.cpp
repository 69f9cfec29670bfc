/*
 * Checks how a frame is sized, drawn around or over a picture, and stored, using solid-colour
 * tiles so that single pixels tell which tile landed where. A test fills a TFrameCreator from a
 * preset folder, a settings string or plain assignments, sets Active, and hands a fresh blue
 * picture to DrawFrameToBitmap, which changes that bitmap in place, its size included. Expected
 * sizes follow from one formula: thickness is the mean of width and height times FrameSize / 250,
 * rounded. Presets and settings strings are written to temporary folders or built in code, then
 * read back and compared. The shipped-preset test also needs the real program folder with its
 * Resources.
 */
#include "VeyFrameCreator.h"

#include "ProgramFolder.h"
#include "SimploXML.h"
#include "TestSupport.h"
#include "VeyEffects.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Written as 0xAARRGGBB and fully opaque, so a drawn pixel can be compared as a whole, alpha
// included.
constexpr TColor32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kMagenta = 0xFFFF00FFu;

QImage solidImage(int w, int h, TColor32 c) {
    QImage img(w, h, QImage::Format_ARGB32);
    // QColor::fromRgba keeps the alpha byte of the value, where the plain QColor(QRgb) constructor
    // would ignore it.
    img.fill(QColor::fromRgba(c));
    return img;
}

// A preset folder with solid tiles: top-left green, top edge red, top-right magenta.
void writeTiles(const QString& folder, QSize corner = QSize(10, 10), QSize edge = QSize(10, 10)) {
    // QImage::save does not create folders, so the path has to exist first. An ASSERT in a helper
    // like this ends only the helper, not the calling test; it also requires the helper to return
    // void.
    QDir().mkpath(folder);
    ASSERT_TRUE(
        solidImage(corner.width(), corner.height(), kGreen).save(folder + QStringLiteral("/TopL.png")));
    ASSERT_TRUE(solidImage(edge.width(), edge.height(), kRed).save(folder + QStringLiteral("/TopC.png")));
    ASSERT_TRUE(
        solidImage(corner.width(), corner.height(), kMagenta).save(folder + QStringLiteral("/TopR.png")));
}

void writePresetDat(const QString& folder, const QString& text) {
    QFile f(folder + QStringLiteral("/Preset.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte order mark of little-endian UTF-16. The length is given explicitly because these
    // are two raw bytes, not text.
    f.write("\xFF\xFE", 2);
    // Writes the UTF-16 units as they lie in memory, two bytes each, which matches the mark on a
    // little-endian machine. The file is flushed and closed when f goes out of scope, before the
    // caller loads the preset.
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

std::unique_ptr<TBitmap32> picture(int w, int h, TColor32 c = kBlue) {
    auto b = std::make_unique<TBitmap32>(w, h);
    b->Clear(c);
    return b;
}

TEST(VeyFrameCreator, ThicknessAndSizes) {
    TFrameCreator f;
    // (1000 + 600) / 2 · 20 / 250 = 64, with the frame size of a new object.
    EXPECT_EQ(f.GetSizeFrame(TPoint{1000, 600}), 64);
    f.FrameCreatorStyle = fcsType3InSameCorner;
    // Style 3 lies over the picture, so it adds nothing to the size; style 4 below likewise keeps
    // 1000 × 600.
    EXPECT_EQ(f.GetAddSizeFrame(TPoint{1000, 600}), 0);
    f.FrameCreatorStyle = fcsType4TwoCorner;
    EXPECT_EQ(f.GetSizeFrameBitmap(TPoint{1000, 600}), (TPoint{1000, 600}));
    f.FrameCreatorStyle = fcsType1SingleBitmap;
    // Style 1 goes around the picture: 1000 + 2 · 64 = 1128 and 600 + 2 · 64 = 728.
    EXPECT_EQ(f.GetSizeFrameBitmap(TPoint{1000, 600}), (TPoint{1128, 728}));
}

TEST(VeyFrameCreator, LargestSizeShrinksThePicture) {
    TFrameCreator f;
    f.Active = true;
    f.FrameCreatorStyle = fcsType1SingleBitmap;
    auto bmp = picture(4000, 3000);
    // Unshrunk, the thickness would be 3500 · 20 / 250 = 280 and the width 4560, above the limit
    // of 4096.
    f.DrawFrameToBitmap(*bmp, 4096);
    // This is a 3240 × 2430 picture with 227 on each side: 2835 · 20 / 250 = 226.8, and 3240 + 454
    // = 3694. The picture is 4000 · 0.9 · 0.9 wide; at 3600 the total would still be 3600 + 504 =
    // 4104. The result therefore ends below the limit, not exactly on it.
    EXPECT_EQ(bmp->Width(), 3694);
    EXPECT_EQ(bmp->Height(), 2884);
}

TEST(VeyFrameCreator, PresetFileRoundTrip) {
    wctest::TempDir dir;
    TFrameCreator f;
    f.FrameCreatorStyle = fcsType2SameCorner;
    f.FrameSizeScale = 80;
    f.TopCenterBitmap->LoadFromImage(solidImage(600, 200, kRed));
    f.SaveToPreset(dir.file(QStringLiteral("Preset.dat")));
    // Large tiles come down to even sizes near 400.
    EXPECT_EQ(f.TopCenterBitmap->Width(), 400);
    // In proportion the height is 200 · 400 / 600 = 133.3, which becomes the even 132. The tile
    // held in memory changes too, not just the saved file.
    EXPECT_EQ(f.TopCenterBitmap->Height(), 132);

    QFile file(dir.file(QStringLiteral("Preset.dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Skips the two mark bytes and counts the rest in 16-bit units, since fromUtf16 takes a length
    // in units, not bytes.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // The whole text is compared, so key order, CRLF line ends and the unsigned decimal colour
    // (0xFFFFFFFF) are all part of the format.
    EXPECT_EQ(text, QStringLiteral("Style=2\r\nDefColor=4294967295\r\nScale=80\r\n"));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("TopC.png"))));
    // Only the top centre tile was given a picture; an empty tile leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("TopL.png"))));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Preview.png"))));

    TFrameCreator g;
    // The path names a tile, not the settings file: loading finds Preset.dat in the same folder
    // and records that as PresetFileName.
    g.LoadPreset(dir.file(QStringLiteral("TopC.png")), true);
    EXPECT_EQ(g.FrameCreatorStyle, fcsType2SameCorner);
    EXPECT_EQ(g.DefaultFillColor, 0xFFFFFFFFu);
    EXPECT_EQ(g.FrameSizeScale, 80);
    EXPECT_EQ(g.PresetFileName, dir.file(QStringLiteral("Preset.dat")));
    EXPECT_EQ(g.TopCenterBitmap->Width(), 400);
    EXPECT_TRUE(g.TopLeftBitmap->Empty());

    // Damaged or missing files leave the defaults.
    writePresetDat(dir.path(), QStringLiteral("Style=x\r\nDefColor=\r\nnonsense"));
    // g still holds style 2 and scale 80 from the load above, so this also shows that loading
    // resets old values. The style is not a number, the colour is empty, the last line has no
    // equals sign, and Scale is absent.
    g.LoadPreset(dir.file(QStringLiteral("Preset.dat")), false);
    EXPECT_EQ(g.FrameCreatorStyle, fcsFill);
    EXPECT_EQ(g.DefaultFillColor, 0xFFFFFFFFu);
    EXPECT_EQ(g.FrameSizeScale, 100);
    g.LoadPreset(dir.file(QStringLiteral("none/Preset.dat")), true);
    EXPECT_TRUE(g.PresetFileName.isEmpty());
}

TEST(VeyFrameCreator, PreviewOfAnOverlayFrameIsAQuarterSquare) {
    wctest::TempDir dir;
    TFrameCreator f;
    f.Active = true;
    f.FrameCreatorStyle = fcsType3InSameCorner;
    f.TopCenterBitmap->LoadFromImage(solidImage(20, 10, kRed));
    ASSERT_TRUE(f.SavePreviewToFile(dir.file(QStringLiteral("p.png"))));
    const QImage preview(dir.file(QStringLiteral("p.png")));
    // The sample picture is 512 pixels wide and the preview a quarter of it. An overlay style adds
    // no border, so 512 / 4 = 128; a style that goes around gives a larger preview, as the
    // settings test below shows.
    EXPECT_EQ(preview.size(), QSize(128, 128));
}

// Style 2 with 10 × 10 tiles around a 100 × 100 blue picture: thickness
// rnd(100 · 20 / 250) = 8, corners 8 × 8, frame bitmap 116 × 116.
TEST(VeyFrameCreator, PresetDrawnAroundAPicture) {
    wctest::TempDir dir;
    writeTiles(dir.path());
    writePresetDat(dir.path(), QStringLiteral("Style=2\r\nDefColor=4294967295\r\nScale=100\r\n"));
    TFrameCreator f;
    f.LoadPreset(dir.file(QStringLiteral("Preset.dat")), true);
    f.Active = true;
    auto bmp = picture(100, 100);
    f.DrawFrameToBitmap(*bmp, 4096);
    ASSERT_EQ(bmp->Width(), 116);
    ASSERT_EQ(bmp->Height(), 116);
    struct Sample {
        int x, y;
        TColor32 c;
        const char* what;
    };
    // With a thickness of 8 the frame takes pixels 0 to 7 and 108 to 115 on each axis, and the
    // picture 8 to 107. The points (8, 8) and (107, 107) are thus the picture's outermost corners
    // and catch an offset of one pixel.
    const Sample samples[] = {
        {1, 1, kGreen, "top-left corner"},
        {114, 1, kGreen, "top-right corner"},
        {114, 114, kGreen, "bottom-right corner"},
        {1, 114, kGreen, "bottom-left corner"},
        {58, 1, kRed, "top edge"},
        {58, 6, kRed, "top edge, inner side"},
        {1, 58, kRed, "left edge"},
        {114, 58, kRed, "right edge"},
        {58, 114, kRed, "bottom edge"},
        {8, 8, kBlue, "picture corner"},
        {58, 58, kBlue, "picture"},
        {107, 107, kBlue, "picture, far corner"},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(bmp->Pixel(s.x, s.y), s.c) << s.what;

    // Two corners, over the picture: the top-left tile goes top-left and,
    // turned, bottom-right; the top-right tile top-right and bottom-left.
    f.FrameCreatorStyle = fcsType4TwoCorner;
    // Drawing has changed the previous bitmap and its size, so each style starts from a new
    // picture.
    bmp = picture(100, 100);
    // A limit of 0 means that the caller sets no maximum size.
    f.DrawFrameToBitmap(*bmp, 0);
    ASSERT_EQ(bmp->Width(), 100);
    EXPECT_EQ(bmp->Pixel(1, 1), kGreen);
    // The thickness is still 8, so the far corner covers 92 to 99 on both axes and contains this
    // point.
    EXPECT_EQ(bmp->Pixel(98, 98), kGreen);
    EXPECT_EQ(bmp->Pixel(98, 1), kMagenta);
    EXPECT_EQ(bmp->Pixel(1, 98), kMagenta);
    EXPECT_EQ(bmp->Pixel(50, 98), kRed);
    EXPECT_EQ(bmp->Pixel(50, 50), kBlue);

    // Over the picture: same size, the frame covers its border.
    f.FrameCreatorStyle = fcsType3InSameCorner;
    bmp = picture(100, 100);
    f.DrawFrameToBitmap(*bmp, 0);
    ASSERT_EQ(bmp->Width(), 100);
    EXPECT_EQ(bmp->Pixel(1, 1), kGreen);
    EXPECT_EQ(bmp->Pixel(50, 2), kRed);
    EXPECT_EQ(bmp->Pixel(50, 50), kBlue);

    // The user's colour takes the tiles' shape.
    f.FrameCreatorStyle = fcsType2SameCorner;
    // A non-zero colour replaces the green of the corners and the red of the edges alike, while
    // the picture inside stays blue. Zero means no custom colour, which is why it is put back
    // before the next case.
    f.CustomFillColor = 0xFF00FFFFu;
    bmp = picture(100, 100);
    f.DrawFrameToBitmap(*bmp, 0);
    EXPECT_EQ(bmp->Pixel(58, 1), 0xFF00FFFFu);
    EXPECT_EQ(bmp->Pixel(1, 1), 0xFF00FFFFu);
    EXPECT_EQ(bmp->Pixel(58, 58), kBlue);

    // The plain fill style: a white border.
    f.CustomFillColor = 0;
    f.FrameCreatorStyle = fcsFill;
    bmp = picture(100, 100);
    f.DrawFrameToBitmap(*bmp, 0);
    EXPECT_EQ(bmp->Pixel(1, 58), clWhite32);
    EXPECT_EQ(bmp->Pixel(58, 58), kBlue);
}

// Tiles are drawn for the top side; on the other sides they are turned so
// that their outer side stays outside: the edge tile's top half (yellow) runs
// along the frame's outer border, and the corner tile's top-left quarter
// (yellow) sits in the frame's outer corners. The top-right tile of the
// two-corner style is drawn unturned at the top right, so its outer quarter is
// its top-right one.
TEST(VeyFrameCreator, TilesAreTurnedToFaceThePicture) {
    constexpr TColor32 kYellow = 0xFFFFFF00u;
    wctest::TempDir dir;
    QImage edge = solidImage(20, 20, kRed);
    QImage corner = solidImage(20, 20, kGreen);
    QImage cornerRight = solidImage(20, 20, kGreen);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The yellow half or quarter marks which way a tile faces. A tile of one colour would
            // look the same after any turn and prove nothing.
            edge.setPixel(x, y, kYellow);
            (x < 10 ? corner : cornerRight).setPixel(x, y, kYellow);
        }
    ASSERT_TRUE(edge.save(dir.file(QStringLiteral("TopC.png"))));
    ASSERT_TRUE(corner.save(dir.file(QStringLiteral("TopL.png"))));
    ASSERT_TRUE(cornerRight.save(dir.file(QStringLiteral("TopR.png"))));

    for (TFrameCreatorStyle style : {fcsType2SameCorner, fcsType4TwoCorner}) {
        TFrameCreator f;
        // Element numbers are 1 for the top-left tile, 2 for the top centre and 3 for the
        // top-right, so this order has to match the file names.
        for (int i = 1; i <= 3; ++i)
            f.SetFrameElement(i, dir.file(i == 1   ? QStringLiteral("TopL.png")
                                          : i == 2 ? QStringLiteral("TopC.png")
                                                   : QStringLiteral("TopR.png")));
        f.Active = true;
        f.FrameCreatorStyle = style;
        f.FrameSize = 50; // t = rnd(200 · 50 / 250) = 40: tiles drawn at twice their size
        auto bmp = picture(200, 200);
        f.DrawFrameToBitmap(*bmp, 0);
        // Style 2 goes around the picture, style 4 over its border.
        ASSERT_EQ(bmp->Width(), style == fcsType2SameCorner ? 280 : 200);
        // W is the last pixel index and M the middle, so W - 5 mirrors 5 and one table serves both
        // bitmap sizes, 280 and 200.
        const int W = bmp->Width() - 1, M = bmp->Width() / 2;
        struct Sample {
            int x, y;
            TColor32 c;
            const char* what;
        };
        // The 20-pixel tiles are drawn 40 pixels wide, so their yellow part covers 0 to 19 and the
        // rest 20 to 39, counted from the outer border. Samples at 5 and 35 lie well inside each
        // part, away from the seam where smoothing could mix colours.
        const Sample samples[] = {
            {M, 5, kYellow, "top edge, outer"},
            {M, 35, kRed, "top edge, inner"},
            {5, M, kYellow, "left edge, outer"},
            {35, M, kRed, "left edge, inner"},
            {W - 5, M, kYellow, "right edge, outer"},
            {W - 35, M, kRed, "right edge, inner"},
            {M, W - 5, kYellow, "bottom edge, outer"},
            {M, W - 35, kRed, "bottom edge, inner"},
            {5, 5, kYellow, "top-left corner, outer"},
            {35, 35, kGreen, "top-left corner, inner"},
            {W - 5, 5, kYellow, "top-right corner, outer"},
            {W - 35, 35, kGreen, "top-right corner, inner"},
            {W - 5, W - 5, kYellow, "bottom-right corner, outer"},
            {W - 35, W - 35, kGreen, "bottom-right, inner"},
            {5, W - 5, kYellow, "bottom-left corner, outer"},
            {35, W - 35, kGreen, "bottom-left, inner"},
            {M, M, kBlue, "picture"},
        };
        for (const Sample& s : samples)
            EXPECT_EQ(bmp->Pixel(s.x, s.y), s.c) << s.what << ", style " << int(style);
        // Drawing turns the tiles back to where they were.
        EXPECT_EQ(f.TopCenterBitmap->Pixel(0, 0), kYellow);
        EXPECT_EQ(f.TopCenterBitmap->Pixel(0, 19), kRed);
        EXPECT_EQ(f.TopLeftBitmap->Pixel(0, 0), kYellow);
        EXPECT_EQ(f.TopLeftBitmap->Pixel(19, 19), kGreen);
    }
}

TEST(VeyFrameCreator, ZeroThicknessDrawsNoEdges) {
    wctest::TempDir dir;
    writeTiles(dir.path());
    writePresetDat(dir.path(), QStringLiteral("Style=1\r\n"));
    for (int style : {1, 2, 3, 4}) {
        TFrameCreator f;
        f.LoadPreset(dir.file(QStringLiteral("Preset.dat")), true);
        // Has to follow LoadPreset, which sets the style from the file, here 1.
        f.FrameCreatorStyle = TFrameCreatorStyle(style);
        f.Active = true;
        f.FrameSize = 0; // the tile length would be 0 and the tile count infinite
        auto bmp = picture(40, 30);
        f.DrawFrameToBitmap(*bmp, 0);
        // With no thickness even the styles that go around add nothing, so all four keep the width
        // of 40.
        ASSERT_EQ(bmp->Width(), 40) << style;
        EXPECT_EQ(bmp->Pixel(0, 0), kBlue) << style;
        EXPECT_EQ(bmp->Pixel(20, 15), kBlue) << style;
    }
    TFrameCreator f;
    // The formula alone would give 100 · -50 / 250 = -20; the result is held at 0.
    f.FrameSize = -50; // stored nonsense
    EXPECT_EQ(f.GetSizeFrame(TPoint{100, 100}), 0);
}

TEST(VeyFrameCreator, StoredSizesAreBoundedAndAFrameNeverEmptiesThePicture) {
    // Sizes from documents and presets are held to what the dialog and the
    // presets offer (5..70, scale 10..400): 99999 asked for gigabytes and
    // values near the integer limit overflowed.
    const struct {
        const char* fs;
        const char* fss;
        int frameSize, scale;
    } cases[] = {
        {"99999", "99999", 70, 400},
        {"2147483647", "2147483647", 70, 400},
        {"-2147483648", "-2147483648", 5, 10},
        {"33", "90", 33, 90},
    };
    for (const auto& c : cases) {
        TFrameCreator f;
        // AC set to -1 switches the frame on, and FCS 0 selects the fill style, which can be drawn
        // without any tiles.
        f.LoadFromString(
            EscapeSettingsString(QStringLiteral("<Settings><FramesData><AC>-1</AC><FS>%1</FS>"
                                                "<FSS>%2</FSS><FCS>0</FCS></FramesData></Settings>")
                                     .arg(QLatin1String(c.fs), QLatin1String(c.fss))),
            false);
        EXPECT_EQ(f.FrameSize, c.frameSize) << c.fs;
        EXPECT_EQ(f.FrameSizeScale, c.scale) << c.fss;
        auto bmp = picture(400, 300);
        f.DrawFrameToBitmap(*bmp, 0);
        // The thickness must be asked for with the picture's original size, because bmp has
        // already grown by the frame.
        const int t = f.GetSizeFrame(TPoint{400, 300});
        EXPECT_EQ(bmp->Width(), 400 + 2 * t);
        EXPECT_EQ(bmp->Height(), 300 + 2 * t);
    }

    wctest::TempDir dir;
    writePresetDat(dir.path(), QStringLiteral("Style=0\r\nScale=2147483647\r\n"));
    TFrameCreator preset;
    preset.LoadPreset(dir.file(QStringLiteral("Preset.dat")), false);
    // Scale from a preset file is held to the same upper bound as the one from a settings string.
    EXPECT_EQ(preset.FrameSizeScale, 400);

    // Even the thickest frame: a maximum size too small for any frame
    // leaves a picture of at least one pixel, and no limit still bounds it.
    TFrameCreator thick;
    thick.Active = true;
    thick.FrameSize = 70;
    thick.FrameSizeScale = 400;
    for (int maxSize : {1, 3, 50}) {
        auto bmp = picture(400, 300);
        thick.DrawFrameToBitmap(*bmp, maxSize);
        EXPECT_GE(bmp->Width(), 1) << maxSize;
        EXPECT_GE(bmp->Height(), 1) << maxSize;
        // For a limit of 1 the width may still reach 3, so such a tiny limit is not exact; for 3
        // and 50 the limit itself is the bound.
        EXPECT_LE(bmp->Width(), std::max(maxSize, 3)) << maxSize;
    }
    TFrameCreator huge;
    huge.Active = true;
    // The range applies when values are loaded, so direct assignment gets past it and the
    // arithmetic has to cope: 350 · 2000000000 / 250 is 2800000000, already more than a 32-bit int
    // can hold.
    huge.FrameSize = 2000000000; // set by code: not held to the stored range
    huge.FrameSizeScale = 2000000000;
    // An overflow that wrapped to a negative thickness would make the frame bitmap narrower than
    // the picture.
    EXPECT_GE(huge.GetSizeFrameBitmap(TPoint{400, 300}).X, 400);
    auto bmp = picture(400, 300);
    huge.DrawFrameToBitmap(*bmp, 0);
    // Even without a limit from the caller, neither side may pass 16384.
    EXPECT_LE(bmp->Width(), 16384);
    EXPECT_LE(bmp->Height(), 16384);
    EXPECT_GE(bmp->Width(), 1);
}

TEST(VeyFrameCreator, SettingsStringRoundTripAndPresetPaths) {
    TFrameCreator f;
    f.Active = true;
    f.FrameSize = 33;
    f.FrameSizeScale = 90;
    f.FrameCreatorStyle = fcsType4TwoCorner;
    // The top bit is set, so the stored decimal 2148676694 does not fit a signed 32-bit integer.
    // Reading it back as signed would lose the colour.
    f.CustomFillColor = 0x80123456u;
    f.DefaultFillColor = 0xFFFFFFFFu;
    f.FromRecentsPage = true;
    const QString s = f.SaveToString();
    // The XML is stored with its angle brackets escaped, so it must go through
    // UnescapeSettingsString before it can be parsed.
    EXPECT_FALSE(s.contains(QLatin1Char('<')));
    TProjectFile xml;
    xml.SimploXML()->LoadFromString(UnescapeSettingsString(s));
    TElementDocXML* e = xml.GetElementXML(QStringLiteral("FramesData"), xml.GetRoot());
    ASSERT_NE(e, nullptr);
    const char* keys[] = {"AC", "FS", "FSS", "FCS", "CFC", "DFC", "PRST", "FRP"};
    // A fatal check, because the loop below indexes eight elements. Their order is compared as
    // well as their names.
    ASSERT_EQ(e->Elements().size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(e->Elements()[i]->Name(), QLatin1String(keys[i]));
    EXPECT_EQ(xml.ReadString(e, QStringLiteral("DFC"), QString()), QStringLiteral("4294967295"));
    EXPECT_EQ(xml.ReadString(e, QStringLiteral("CFC"), QString()), QStringLiteral("2148676694"));

    TFrameCreator g;
    g.LoadFromString(s, false);
    // Saving again and comparing the texts covers all eight stored values at once.
    EXPECT_EQ(g.SaveToString(), s);
    EXPECT_EQ(g.CustomFillColor, 0x80123456u);

    // A shipped preset is stored relative to the program folder, with
    // backslashes, and read back relative.
    TFrameCreator shipped;
    // The preset is named by its full path, yet PresetFileName comes out without the program
    // folder. ProgramFolder() ends with a separator, so the parts can simply be joined.
    shipped.LoadPreset(ProgramFolder() + QStringLiteral("Resources/Frames/Category01/Gold/Preset.dat"), true);
    ASSERT_EQ(shipped.PresetFileName, QStringLiteral("Resources/Frames/Category01/Gold/Preset.dat"));
    EXPECT_FALSE(shipped.TopCenterBitmap->Empty());
    shipped.Active = true;
    const QString stored = shipped.SaveToString();
    EXPECT_TRUE(stored.contains(QLatin1String("Resources\\Frames\\Category01\\Gold\\Preset.dat")));
    TFrameCreator back;
    back.LoadFromString(stored, true);
    EXPECT_EQ(back.PresetFileName, shipped.PresetFileName);
    EXPECT_EQ(back.FrameCreatorStyle, fcsType2SameCorner);
    EXPECT_FALSE(back.TopCenterBitmap->Empty());
    auto bmp = picture(200, 150);
    back.DrawFrameToBitmap(*bmp, 4096);
    EXPECT_EQ(bmp->Width(), 200 + 2 * 14); // rnd(175 · 20 / 250) = 14
    EXPECT_EQ(AlphaComponent(bmp->Pixel(100, 2)), 255) << "the moulding covers the top edge";

    TBitmap32 preview;
    LoadFramePresetPreview(preview, stored);
    // The sample is 512 wide, and 512 · 20 / 250 = 40.96 gives a thickness of 41. The division is
    // in integers: 594 / 4 = 148.
    EXPECT_EQ(preview.Width(), (512 + 2 * 41) / 4); // around: the 594-pixel sample's quarter

    // An absolute preset path that exists stays absolute; a relative one may
    // not climb out of the program folder.
    wctest::TempDir dir;
    writeTiles(dir.path());
    writePresetDat(dir.path(), QStringLiteral("Style=1\r\n"));
    // Stores nothing but the active flag and the preset path, so the style seen after loading
    // comes from Preset.dat or is the default.
    auto withPrst = [](const QString& prst) {
        return EscapeSettingsString(
            QStringLiteral("<Settings><FramesData><AC>-1</AC><PRST>%1</PRST></FramesData></Settings>")
                .arg(prst));
    };
    TFrameCreator abs;
    abs.LoadFromString(withPrst(dir.file(QStringLiteral("Preset.dat"))), false);
    EXPECT_EQ(abs.PresetFileName, dir.file(QStringLiteral("Preset.dat")));
    EXPECT_EQ(abs.FrameCreatorStyle, fcsType1SingleBitmap);
    TFrameCreator climb;
    // Aims at the preset that was just loaded by its absolute path. replace() changes its string
    // in place, hence the QString copy of the path.
    climb.LoadFromString(withPrst(QStringLiteral("..\\..\\..\\..\\..\\..") +
                                  QString(dir.path()).replace('/', '\\') + QStringLiteral("\\Preset.dat")),
                         false);
    EXPECT_TRUE(climb.PresetFileName.isEmpty());
    EXPECT_EQ(climb.FrameCreatorStyle, fcsFill);
    // Refusing the path drops only the preset; the rest of the settings is still read.
    EXPECT_TRUE(climb.Active);
}

TEST(VeyFrameCreator, StretchAndFillHelpers) {
    TBitmap32 b(4, 2);
    b.Clear(0x80FF0000u);
    FillColorKeepAlpha(b, 0xFF00FF00u);
    // The colour comes from the fill value and the alpha from the pixel: 0x80 stays although the
    // fill has 0xFF.
    EXPECT_EQ(b.Pixel(3, 1), 0x8000FF00u);
    StretchBitmapTo(b, 8, 4);
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.Height(), 4);
    // A bitmap of one colour must keep it when stretched; a green below 255 would mean that the
    // half-transparent alpha had darkened it.
    EXPECT_EQ(GreenComponent(b.Pixel(4, 2)), 255);
}

} // namespace
