// The photo source: its data string, measuring from headers (texture limit,
// EXIF orientation, rotation), loading at the measured size, missing
// pictures, the rendered crop file (its type, the effects opacity, a failed
// save) and putting another picture in.
#include "EffectsAndCropData.h"

#include "../../support/MetafileBytes.h"

#include "SceneState.h"
#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "VeyEffects.h"
#include "VeyFrameCreator.h"
#include "VeyProjectFile.h"
#include "VeyTempManager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// Saturated but not pure colours: JPEG compression shifts them a little, and isRed() and isBlue()
// leave 80 levels of room on each side (230 against 150, 20 against 100).
const QRgb kRed = qRgb(230, 20, 20);
const QRgb kBlue = qRgb(20, 20, 230);

// Left half red, right half blue.
QImage halves(int w, int h) {
    // The test x < w / 2 divides integers, so an odd width gives the extra column to blue.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? kRed : kBlue);
    return image;
}

// Encodes in memory rather than straight to disk, so writeJpeg() can still insert an EXIF
// orientation into the bytes. The high quality keeps the colours close to kRed and kBlue.
QByteArray jpegBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

// Orientation 0 means that no EXIF data is added at all. A failed write is reported, but the path
// is returned all the same and the test goes on.
QString writeJpeg(const wctest::TempDir& dir, const QString& name, const QImage& image, int orientation = 0) {
    const QByteArray bytes = jpegBytes(image);
    const QString file = dir.file(name);
    EXPECT_TRUE(
        wctest::writeFileBytes(file, orientation ? wctest::withExifOrientation(bytes, orientation) : bytes));
    return file;
}

// Both channels are checked, so a blend from the seam, such as (125, 20, 125), counts as neither
// red nor blue.
bool isRed(QRgb c) {
    return qRed(c) > 150 && qBlue(c) < 100;
}
bool isBlue(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < 100;
}

// The result of the search is used without a null check, so the name must be one that
// TEffectsManager knows.
QString negativeEffects() {
    TEffectsManager effects;
    effects.FindEffectByName(QStringLiteral("TNegativeEffect"))->Enabled = true;
    return effects.SaveToString();
}

QString activeFrame() {
    TFrameCreator frame;
    frame.Active = true;
    return frame.SaveToString();
}

// Sets the global texture type for one scope. The destructor restores it even when a failed ASSERT
// returns early from the test, so later tests do not inherit the value.
struct MaxTextureTypeScope {
    explicit MaxTextureTypeScope(uint8_t type) : saved(MaxTextureType.load()) { MaxTextureType = type; }
    ~MaxTextureTypeScope() { MaxTextureType = saved; }
    uint8_t saved;
};

class EffectsAndCropDataTest : public ::testing::Test {
protected:
    // TempManager is global and outlives the fixture: the first test to run creates it and later
    // ones share it. Rendering a crop file relies on it.
    void SetUp() override {
        if (!TempManager) InitTempManager();
    }
    // gtest builds a new fixture object for each test, so every test has its own TempDir object.
    wctest::TempDir dir;
};

} // namespace

TEST_F(EffectsAndCropDataTest, DataStringRoundTripsEveryField) {
    TEffectsAndCropData d;
    d.UseAsClipart = true;
    // Markup characters, quotes and a non-ASCII letter have to survive the encoding, while the
    // saved string itself may hold no raw angle bracket.
    d.FileName = QStringLiteral("/p/a <b> & \"c\" é.jpg");
    d.CropFileName = QStringLiteral("/tmp/1.png");
    d.ImageAngle = 270;
    // 0.125 is exact in binary but 0.2 and 0.9 are not. The crop is later compared with ==, so the
    // text must carry enough digits to give back the same floats.
    d.ImageCrop = TFloatRect{0.125f, 0.2f, 0.9f, 0.75f};
    d.ImageProportions = 1.7777778f;
    d.ImageCropSaveProportions = 4;
    d.FramesData = activeFrame();
    d.EffectsAlpha = 77;
    d.EffectsData = negativeEffects();
    // The value already looks like an escape sequence. It must come back as this very text,
    // neither decoded nor escaped twice.
    d.EffectsQtData = QStringLiteral("&#EM60;x&#EM62;");
    d.IsBestQualityForPreview = true;
    for (const QChar sep : {QChar('.'), QChar(',')}) {
        const QChar saved = TProjectFile::DecimalSeparator();
        // The separator is global state. It is set before saving and kept through loading, so both
        // sides agree on it. The checks in this loop are all EXPECT, which do not return, so the
        // restoring call at the end is always reached.
        TProjectFile::SetDecimalSeparator(sep);
        const QString str = d.SaveToString();
        EXPECT_TRUE(str.startsWith(QStringLiteral("*IMAGEDATA*")));
        EXPECT_FALSE(str.contains(QLatin1Char('<')) || str.contains(QLatin1Char('>')));
        TEffectsAndCropData back;
        EXPECT_TRUE(back.LoadFromString(str));
        EXPECT_EQ(back.UseAsClipart, d.UseAsClipart);
        EXPECT_EQ(back.FileName, d.FileName);
        EXPECT_EQ(back.CropFileName, d.CropFileName);
        EXPECT_EQ(back.ImageAngle, d.ImageAngle);
        EXPECT_EQ(back.ImageCrop, d.ImageCrop);
        EXPECT_FLOAT_EQ(back.ImageProportions, d.ImageProportions);
        EXPECT_EQ(back.ImageCropSaveProportions, d.ImageCropSaveProportions);
        EXPECT_EQ(back.FramesData, d.FramesData);
        EXPECT_EQ(back.EffectsAlpha, d.EffectsAlpha);
        EXPECT_EQ(back.EffectsData, d.EffectsData);
        EXPECT_EQ(back.EffectsQtData, d.EffectsQtData);
        EXPECT_EQ(back.IsBestQualityForPreview, d.IsBestQualityForPreview);
        // Saving the loaded object again must give the identical string, which also covers saved
        // content that is not compared field by field.
        EXPECT_EQ(back.SaveToString(), str);
        TProjectFile::SetDecimalSeparator(saved);
    }
}

// The four strings stand for different refusals: the prefix with nothing after it, no prefix, the
// right prefix with a broken body, and the prefix of another kind.
TEST_F(EffectsAndCropDataTest, DamagedStringsKeepTheValues) {
    TEffectsAndCropData d;
    d.FileName = QStringLiteral("/keep.jpg");
    d.ImageAngle = 90;
    for (const QString& str :
         {QStringLiteral("*IMAGEDATA*"), QStringLiteral("/plain/file.jpg"),
          QStringLiteral("*IMAGEDATA***ot**?xml"), QStringLiteral("*MASKDATA*abcdefgh")}) {
        // Declared inside the loop so that a reason left by an earlier string cannot satisfy the
        // check for this one.
        QString error;
        EXPECT_FALSE(d.LoadFromString(str, &error)) << str.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(d.FileName, QStringLiteral("/keep.jpg"));
        EXPECT_EQ(d.ImageAngle, 90);
    }
    // An element without "BQ" reads as false; out-of-range numbers do not throw.
    TProjectFile xml;
    // The inner call is an argument and so runs first: "R" exists before "EffectsCropData" is
    // added with it as the second argument.
    TElementDocXML* e =
        xml.AddElementXML(QStringLiteral("EffectsCropData"), xml.AddElementXML(QStringLiteral("R")));
    // Far above 2147483647, the largest 32-bit int. The test passes if loading returns normally;
    // the resulting angle is not checked.
    xml.WriteString(e, QStringLiteral("ANGL"), QStringLiteral("99999999999999"));
    // Set to true beforehand, so the false below can only come from the load.
    d.IsBestQualityForPreview = true;
    d.LoadFromXML(&xml, xml.GetRoot(), true);
    EXPECT_FALSE(d.IsBestQualityForPreview);
}

TEST_F(EffectsAndCropDataTest, MeasuresFromTheHeaderWithLimitOrientationAndAngle) {
    // Pins the texture type, because the expected sizes depend on it: with type 1 the longer side
    // comes out as 2048 although 4096 is passed below. 4000 x 3000 then gives a height of 3000 *
    // 2048 / 4000 = 1536.
    MaxTextureTypeScope type(1);
    const QImage big(4000, 3000, QImage::Format_RGB32);
    // The pixels of big are uninitialised. The copy shares them until fill() detaches it and gives
    // it one defined colour.
    QImage filled = big;
    filled.fill(Qt::gray);
    // Orientations 6 and 8 swap the sides, and so do angles 90 and 270. Both together cancel out,
    // so {6, 90} is landscape again, while orientation 3 and angle 180 leave the size alone.
    const struct {
        int orientation, angle;
        int w, h;
    } table[] = {
        {0, 0, 2048, 1536},  {0, 90, 1536, 2048},  {0, 180, 2048, 1536}, {6, 0, 1536, 2048},
        {6, 90, 2048, 1536}, {8, 270, 2048, 1536}, {3, 0, 2048, 1536},
    };
    // Encoded once, since compressing twelve million pixels for every row would be slow; the rows
    // differ only in the EXIF data put in.
    const QByteArray bytes = jpegBytes(filled);
    for (const auto& row : table) {
        const QString file = dir.file(QStringLiteral("big%1.jpg").arg(row.orientation));
        ASSERT_TRUE(wctest::writeFileBytes(
            file, row.orientation ? wctest::withExifOrientation(bytes, row.orientation) : bytes));
        TEffectsAndCropData d;
        d.FileName = file;
        d.ImageAngle = row.angle;
        int w = 0, h = 0, colorNum = 0;
        EXPECT_TRUE(d.GetImageInfo(nullptr, 4096, true, w, h, colorNum));
        EXPECT_EQ(w, row.w) << row.orientation << " " << row.angle;
        EXPECT_EQ(h, row.h) << row.orientation << " " << row.angle;
        EXPECT_EQ(colorNum, 24);
    }
}

TEST_F(EffectsAndCropDataTest, LoadsUprightAtTheMeasuredSize) {
    // 64 x 32, red left; orientation 3 turns it half, 6 a quarter clockwise, 8 counter-clockwise.
    const struct {
        int orientation, angle;
        bool redFirst; // red at the start of the first row / column
        bool portrait;
    } table[] = {
        {0, 0, true, false}, {3, 0, false, false}, {6, 0, true, true},
        {8, 0, false, true}, {0, 90, false, true}, {6, 90, true, false},
    };
    for (const auto& row : table) {
        TEffectsAndCropData d;
        // The name carries both orientation and angle, so no row can pick up a file written for
        // another.
        d.FileName = writeJpeg(dir, QStringLiteral("o%1_%2.jpg").arg(row.orientation).arg(row.angle),
                               halves(64, 32), row.orientation);
        // The angle turns counter-clockwise, after the EXIF orientation. With {0, 90} the red left
        // half ends at the bottom, so the first row is blue. With {6, 90} the clockwise quarter
        // from EXIF is undone, and red is on the left again.
        d.ImageAngle = row.angle;
        int w = 0, h = 0, colorNum = 0;
        ASSERT_TRUE(d.GetImageInfo(nullptr, 1024, false, w, h, colorNum));
        const QImage img = d.GetImage(nullptr, 1024, false);
        ASSERT_FALSE(img.isNull());
        // Measuring and loading are separate calls that must agree, as the size is reported before
        // the picture is loaded.
        EXPECT_EQ(img.size(), QSize(w, h)) << row.orientation << " " << row.angle;
        EXPECT_EQ(img.width() < img.height(), row.portrait) << row.orientation << " " << row.angle;
        EXPECT_EQ(img.format(), QImage::Format_RGB888);
        // Close to the top left corner, whichever way the picture lies. The seam is 32 pixels from
        // the start, too far for JPEG blurring to reach this pixel.
        const QRgb first = img.pixel(2, 2);
        // Red and blue are both checked: "not red" alone would also accept a grey or black pixel.
        EXPECT_EQ(isRed(first), row.redFirst) << row.orientation << " " << row.angle;
        EXPECT_EQ(isBlue(first), !row.redFirst) << row.orientation << " " << row.angle;
    }
    // A picture larger than the limit comes scaled to the measured size.
    TEffectsAndCropData big;
    big.FileName = writeJpeg(dir, QStringLiteral("wide.jpg"), halves(1000, 500));
    // The limit applies to the longer side: 1000 becomes 256, and 500 * 256 / 1000 = 128.
    EXPECT_EQ(big.GetImage(nullptr, 256, true).size(), QSize(256, 128));
    // PNG keeps its alpha.
    QImage alpha(16, 16, QImage::Format_ARGB32);
    alpha.fill(qRgba(0, 255, 0, 100));
    ASSERT_TRUE(alpha.save(dir.file(QStringLiteral("a.png"))));
    TEffectsAndCropData png;
    png.FileName = dir.file(QStringLiteral("a.png"));
    const QImage pngImage = png.GetImage(nullptr, 256, true);
    EXPECT_EQ(pngImage.format(), QImage::Format_ARGB32);
    EXPECT_NEAR(qAlpha(pngImage.pixel(3, 3)), 100, 1);
}

TEST_F(EffectsAndCropDataTest, MissingPicturesUseTheProjectFolderThenThePlaceholder) {
    QDir().mkpath(dir.file(QStringLiteral("proj")));
    writeJpeg(dir, QStringLiteral("proj/here.jpg"), halves(40, 20));
    const QString saved = CurrentProjectFolder;
    // A global that the last line of the test puts back. Only EXPECT is used in between, so a
    // failed check does not skip that line. The value ends in a slash.
    CurrentProjectFolder = dir.file(QStringLiteral("proj/"));
    TEffectsAndCropData d;
    // A bare name without a folder, which is found only through CurrentProjectFolder.
    d.FileName = QStringLiteral("here.jpg");
    int w = 0, h = 0, colorNum = 0;
    EXPECT_TRUE(d.GetImageInfo(nullptr, 1024, false, w, h, colorNum));
    EXPECT_EQ(QSize(w, h), QSize(40, 20));
    EXPECT_EQ(d.GetImage(nullptr, 1024, false).size(), QSize(40, 20));

    d.FileName = dir.file(QStringLiteral("gone.jpg"));
    // A missing picture still counts as measured: the call returns true with the placeholder's
    // size. FileName must stay as it was, so the object goes on naming the lost picture.
    EXPECT_TRUE(d.GetImageInfo(nullptr, 1024, false, w, h, colorNum));
    EXPECT_EQ(QSize(w, h), QSize(800, 600)); // the placeholder
    const QImage placeholder = d.GetImage(nullptr, 1024, false);
    EXPECT_EQ(placeholder.size(), QSize(800, 600));
    EXPECT_EQ(d.FileName, dir.file(QStringLiteral("gone.jpg")));
    // The caption band changes the bottom of the placeholder.
    TEffectsAndCropData plain;
    // Here the placeholder is an ordinary existing file and is loaded without a caption. QImage
    // compares contents, so the two pictures differ only if the caption was drawn.
    plain.FileName = PlaceholderPictureFile();
    EXPECT_NE(plain.GetImage(nullptr, 1024, false), placeholder);
    CurrentProjectFolder = saved;
}

TEST_F(EffectsAndCropDataTest, CropFileTypeFollowsTheSourceAndWhatIsActive) {
    QImage pngImage(60, 40, QImage::Format_RGB32);
    pngImage.fill(Qt::white);
    ASSERT_TRUE(pngImage.save(dir.file(QStringLiteral("s.png"))));
    const QString jpg = writeJpeg(dir, QStringLiteral("s.jpg"), halves(60, 40));
    // A PNG source gives a PNG crop file. A JPEG source stays JPEG when only cropped, but becomes
    // PNG once a frame is active. With nothing active no file is made.
    const struct {
        QString file;
        bool crop, effects, frame;
        const char* ext; // empty: no crop file
    } table[] = {
        {dir.file(QStringLiteral("s.png")), false, true, false, ".png"},
        {jpg, true, false, false, ".jpg"},
        {jpg, false, false, true, ".png"},
        {jpg, false, false, false, ""},
    };
    for (const auto& row : table) {
        TEffectsAndCropData d;
        d.FileName = row.file;
        if (row.crop) d.ImageCrop = TFloatRect{0, 0, 0.5f, 1};
        if (row.effects) d.EffectsData = negativeEffects();
        if (row.frame) d.FramesData = activeFrame();
        // An empty extension doubles as the expectation that nothing is active. QLatin1String
        // compares the characters; comparing the const char pointers would compare addresses.
        EXPECT_EQ(d.IsActive(), QLatin1String(row.ext) != QLatin1String("")) << row.ext;
        d.UpdateCropFileName();
        if (*row.ext == 0) {
            EXPECT_TRUE(d.CropFileName.isEmpty());
            continue;
        }
        ASSERT_TRUE(QFileInfo(d.CropFileName).isFile()) << row.ext;
        EXPECT_TRUE(d.CropFileName.endsWith(QLatin1String(row.ext))) << d.CropFileName.toStdString();
        if (row.crop) {
            // The crop keeps the left half of a 60 x 40 picture, so 30 x 40.
            EXPECT_EQ(QImage(d.CropFileName).size(), QSize(30, 40));
        }
        // The texture now comes from the crop file; FileName stays.
        int w = 0, h = 0, colorNum = 0;
        ASSERT_TRUE(d.GetImageInfo(nullptr, 1024, false, w, h, colorNum));
        EXPECT_EQ(QSize(w, h), QImage(d.CropFileName).size());
        // Called only for its effect on the object, so the result is dropped. Loading from the
        // crop file must not put that file's path into FileName.
        d.GetImage(nullptr, 1024, false);
        EXPECT_EQ(d.FileName, row.file);
    }
}

TEST_F(EffectsAndCropDataTest, EffectsOpacityBlendsOverTheUnprocessedPicture) {
    QImage grey(20, 20, QImage::Format_RGB32);
    grey.fill(qRgb(200, 200, 200));
    ASSERT_TRUE(grey.save(dir.file(QStringLiteral("g.png"))));
    TEffectsAndCropData d;
    d.FileName = dir.file(QStringLiteral("g.png"));
    d.EffectsData = negativeEffects();
    // The negative of 200 is 255 - 200 = 55. At 128 the blend is (55 * 128 + 200 * 127) / 255,
    // about 127, and at 0 the unprocessed 200 remains.
    const struct { int alpha, expected; } table[] = {{255, 55}, {128, 127}, {0, 200}};
    for (const auto& row : table) {
        d.EffectsAlpha = row.alpha;
        TBitmap32 out;
        d.GetEffectsAndCropBitmap(out, false);
        ASSERT_FALSE(out.Empty());
        EXPECT_NEAR(RedComponent(out.Pixel(10, 10)), row.expected, 2) << row.alpha;
    }
    TBitmap32 onlyCrop;
    d.GetEffectsAndCropBitmap(onlyCrop, true);
    EXPECT_NEAR(RedComponent(onlyCrop.Pixel(10, 10)), 200, 2);
    d.FileName = dir.file(QStringLiteral("none.png"));
    // The bitmap still holds the picture from the call before, so finding it empty shows that a
    // missing source clears the output. No placeholder is drawn on this path.
    d.GetEffectsAndCropBitmap(onlyCrop, false);
    EXPECT_TRUE(onlyCrop.Empty());
}

TEST_F(EffectsAndCropDataTest, AFailedSaveLeavesNoCropFile) {
    TEffectsAndCropData d;
    d.FileName = writeJpeg(dir, QStringLiteral("c.jpg"), halves(40, 20));
    // Makes the object active. Without a crop, UpdateCropFileName() would have no file to write
    // and an empty name would prove nothing.
    d.ImageCrop = TFloatRect{0.25f, 0, 1, 1};
    // The shared manager is set aside, so the damage below hits only the folder of a new one.
    auto saved = std::move(TempManager);
    InitTempManager();
    // A file where the folder was: the folder can be neither used nor made again.
    const QString folder = TempManager->TempPath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // TempPath() ends in a slash, which chopped(1) removes to get a file name. The folder has to
    // be gone first, as a file cannot take the name of an existing folder.
    ASSERT_TRUE(wctest::writeFileBytes(folder.chopped(1), "not a folder"));
    d.UpdateCropFileName();
    EXPECT_TRUE(d.CropFileName.isEmpty());
    // The blocking file is removed before the shared manager takes the place of the temporary one.
    QFile::remove(folder.chopped(1));
    TempManager = std::move(saved);
    // The same object now saves successfully, so the empty name above came from the failed save
    // and not from the data.
    d.UpdateCropFileName();
    EXPECT_FALSE(d.CropFileName.isEmpty());
}

TEST_F(EffectsAndCropDataTest, ReplacingThePicture) {
    const QString a = writeJpeg(dir, QStringLiteral("A.jpg"), halves(400, 300));
    const QString b = writeJpeg(dir, QStringLiteral("b.jpg"), halves(400, 300));
    TEffectsAndCropData d;
    d.FileName = a;
    d.ImageCrop = TFloatRect{0.1f, 0.1f, 0.9f, 0.9f};
    // The same file, however its path is spelled, changes nothing.
    d.ReplaceImageFileName(dir.path() + QStringLiteral("/./A.jpg"), QString(), true, false);
    EXPECT_EQ(d.ImageCrop, (TFloatRect{0.1f, 0.1f, 0.9f, 0.9f}));
    EXPECT_EQ(d.FileName, a);
    // A name differing only in letter case is another picture on Linux.
    const QString lower = writeJpeg(dir, QStringLiteral("a.jpg"), halves(400, 300));
    d.ReplaceImageFileName(lower, QString(), true, false);
    EXPECT_EQ(d.FileName, lower);
    EXPECT_EQ(d.ImageCrop, (TFloatRect{0, 0, 1, 1}));
    // The last replacement reset the crop, so it is set by hand again; otherwise the next reset
    // could not be seen.
    d.FileName = a;
    d.ImageCrop = TFloatRect{0.1f, 0.1f, 0.9f, 0.9f};
    // Another picture without crop information resets the crop.
    d.ReplaceImageFileName(b, QString(), true, false);
    EXPECT_EQ(d.FileName, b);
    EXPECT_EQ(d.ImageCrop, (TFloatRect{0, 0, 1, 1}));
    // With the full picture and no effects or frame nothing is active, so no crop file is needed.
    EXPECT_TRUE(d.CropFileName.isEmpty());
    // A fixed proportion 1:1 with a focus on the right edge.
    d.ImageProportions = 1;
    // A square from 400 x 300 is 300 wide, 0.75 of the width, at full height. Centred on the focus
    // 0.99 it would run past the right edge, so it is pushed back to 0.25..1. The last two numbers
    // are the focus, and the fifth becomes ImageCropSaveProportions.
    d.ReplaceImageFileName(a, QStringLiteral("-1||0||1||1||2||1||0||0.99||0.5"), true, false);
    EXPECT_NEAR(d.ImageCrop.Left, 0.25f, 1e-4);
    EXPECT_NEAR(d.ImageCrop.Right, 1.0f, 1e-4);
    EXPECT_NEAR(d.ImageCrop.Top, 0.0f, 1e-4);
    EXPECT_NEAR(d.ImageCrop.Bottom, 1.0f, 1e-4);
    EXPECT_EQ(d.ImageCropSaveProportions, 2);
    // No UpdateCropFileName() call was needed: replacing the picture renders the crop file itself.
    EXPECT_FALSE(d.CropFileName.isEmpty());
    // Crop information with a free proportion is taken as it stands.
    d.ImageProportions = -1;
    // The first four numbers are left, top, right and bottom, the fifth is
    // ImageCropSaveProportions and the seventh the angle.
    d.ReplaceImageFileName(b, QStringLiteral("0.1||0.2||0.6||0.7||3||-1||180"), true, false);
    EXPECT_EQ(d.ImageCrop, (TFloatRect{0.1f, 0.2f, 0.6f, 0.7f}));
    EXPECT_EQ(d.ImageAngle, 180);
    EXPECT_EQ(d.ImageCropSaveProportions, 3);
    // A file that does not exist is not taken.
    d.ReplaceImageFileName(dir.file(QStringLiteral("none.jpg")), QString(), true, true);
    EXPECT_EQ(d.FileName, b);
}

TEST_F(EffectsAndCropDataTest, MetafilesImportAtTheirLongerSideAndADamagedOneGivesThePlaceholder) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"two.wmf", wctest::TwoColourWmf()}, {"two.emf", wctest::TwoColourEmf()}};
    for (const Case& c : cases) {
        // Adds the file name to any failure in this pass, as the checks themselves do not print
        // it.
        SCOPED_TRACE(c.name);
        TEffectsAndCropData d;
        d.FileName = dir.file(QLatin1String(c.name));
        ASSERT_TRUE(wctest::writeFileBytes(d.FileName, c.bytes));
        int w = 0, h = 0, colorNum = 0;
        EXPECT_TRUE(d.GetImageInfo(nullptr, 4096, false, w, h, colorNum));
        // The longer side becomes 1024 although 4096 is allowed, so here the limit does not set
        // the size.
        EXPECT_EQ(QSize(w, h), QSize(1024, 512));
        EXPECT_EQ(colorNum, 32);
        const QImage image = d.GetImage(nullptr, 4096, false);
        // Must stop the test on failure, because the pixels read next lie inside the picture only
        // at this size.
        ASSERT_EQ(image.size(), QSize(1024, 512));
        // 256 and 768 are the middles of the left and right halves of 1024, well away from the
        // seam.
        EXPECT_TRUE(isRed(image.pixel(256, 256))) << std::hex << image.pixel(256, 256);
        EXPECT_TRUE(isBlue(image.pixel(768, 256))) << std::hex << image.pixel(768, 256);

        // Cut short inside its records: the placeholder, 800 x 600.
        d.FileName = dir.file(QStringLiteral("cut-") + QLatin1String(c.name));
        ASSERT_TRUE(wctest::writeFileBytes(d.FileName, c.bytes.left(30)));
        // w and h still hold 1024 x 512 from the whole file, so 800 x 600 must have been written
        // by this call.
        EXPECT_TRUE(d.GetImageInfo(nullptr, 4096, false, w, h, colorNum));
        EXPECT_EQ(QSize(w, h), QSize(800, 600));
        EXPECT_EQ(d.GetImage(nullptr, 4096, false).size(), QSize(800, 600));
    }
}
