#include "ImageUtils.h"

#include "../../support/ForgedPictures.h"
#include "../../support/MetafileBytes.h"
#include "GifCanvas.h"
#include "HeicLoader.h"
#include "KilledSave.h"
#include "MetafilePicture.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QRgb kRed = qRgb(230, 20, 20);
const QRgb kBlue = qRgb(20, 20, 230);

// A picture whose left half is red and right half blue.
QImage halves(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? kRed : kBlue);
    return image;
}

QByteArray jpegBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(image);
    return bytes;
}

// An uncompressed 24-bit TGA (version 2), rows from the top.
QByteArray tgaBytes(const QImage& image) {
    QByteArray out(18, '\0');
    out[2] = 2; // true colour
    out[12] = char(image.width() & 0xFF);
    out[13] = char(image.width() >> 8);
    out[14] = char(image.height() & 0xFF);
    out[15] = char(image.height() >> 8);
    out[16] = 24;
    out[17] = 0x20; // top-left origin
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
        }
    // The version 2 footer, which Qt's reader asks for.
    out.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return out;
}

bool near(TColor32 c, QRgb expected, int tolerance) {
    return std::abs(int(RedComponent(c)) - qRed(expected)) <= tolerance &&
           std::abs(int(GreenComponent(c)) - qGreen(expected)) <= tolerance &&
           std::abs(int(BlueComponent(c)) - qBlue(expected)) <= tolerance;
}

class ImageUtilsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageIO(); }
    wctest::TempDir dir;
};

} // namespace

TEST_F(ImageUtilsTest, MissingFileAndNoBitmap) {
    TBitmap32 bitmap(3, 3);
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("none.png"), 0, 0), QStringLiteral("File not found"));
    EXPECT_EQ(bitmap.Width(), 3); // untouched
    EXPECT_EQ(LoadPictureToBitmap32(nullptr, dir.file("none.png"), 0, 0),
              QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil"));
    QBuffer empty;
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &empty, 0, 0), QStringLiteral("File not found"));
}

// A page of thumbnails read side by side: every picture lands at its file's
// place, whichever thread decoded it; a missing or damaged file gives a null
// picture there; short lists and none work too.
TEST_F(ImageUtilsTest, PicturesReadSideBySideKeepTheirOrder) {
    for (const int count : {0, 1, 7, 40}) {
        std::vector<QString> files;
        for (int i = 0; i < count; ++i) {
            QImage picture(12, 9, QImage::Format_RGB32);
            picture.fill(qRgb(i * 6, 255 - i * 6, 40));
            files.push_back(dir.file(QStringLiteral("p%1-%2.png").arg(count).arg(i)));
            ASSERT_TRUE(picture.save(files.back()));
        }
        if (count > 5) {
            files[3] = dir.file("missing.png");
            QFile damaged(files[5]);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write("\x89PNG not really");
        }
        const std::vector<QImage> pictures = ReadPictures(files);
        ASSERT_EQ(pictures.size(), files.size());
        for (int i = 0; i < count; ++i) {
            if (count > 5 && (i == 3 || i == 5)) {
                EXPECT_TRUE(pictures[size_t(i)].isNull()) << i;
                continue;
            }
            ASSERT_EQ(pictures[size_t(i)].size(), QSize(12, 9)) << i;
            EXPECT_EQ(pictures[size_t(i)].pixel(4, 4), qRgb(i * 6, 255 - i * 6, 40)) << i;
        }
    }
}

// A picture read to fit a box keeps its shape and its content, is never
// enlarged, and a JPEG or a PNG alike comes out at the fitted size.
TEST_F(ImageUtilsTest, PictureReadToFitABoxComesOutAtTheFittedSize) {
    const struct {
        const char* name;
        QSize stored, fit, expected;
    } cases[] = {
        {"wide.jpg", {1354, 762}, {132, 102}, {132, 74}},
        {"tall.jpg", {600, 1200}, {132, 102}, {51, 102}},
        {"wide.png", {400, 200}, {100, 100}, {100, 50}},
        {"small.jpg", {80, 60}, {132, 102}, {80, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left half red, right half blue: the halves stay where they were.
        QImage picture(c.stored, QImage::Format_RGB32);
        picture.fill(qRgb(30, 60, 210));
        QPainter(&picture).fillRect(0, 0, c.stored.width() / 2, c.stored.height(), qRgb(210, 30, 30));
        const QString file = dir.file(QLatin1String(c.name));
        ASSERT_TRUE(picture.save(file, nullptr, 95));
        const QImage read = ReadPictureFile(file, c.fit);
        ASSERT_EQ(read.size(), c.expected);
        const QColor left = read.pixelColor(read.width() / 4, read.height() / 2);
        const QColor right = read.pixelColor(read.width() * 3 / 4, read.height() / 2);
        EXPECT_GT(left.red(), 180);
        EXPECT_LT(left.blue(), 80);
        EXPECT_GT(right.blue(), 180);
        EXPECT_LT(right.red(), 80);
        ASSERT_EQ(ReadPictures({file}, c.fit).front().size(), c.expected);
    }
}

// A 385-byte JPEG whose header claims 26136 x 26473 pixels: read at 1/8 scale
// it used to decode for seconds. The fuzzer found it.
TEST_F(ImageUtilsTest, ClaimedSizeAboveTheBudgetIsRefusedBeforeDecoding) {
    TBitmap32 bitmap(3, 3);
    const QString file =
        wctest::dataDir() + QStringLiteral("/../fuzz/regressions/picture/jpeg-claiming-26000-square");
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile input(file);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QByteArray jpeg = input.readAll().mid(3); // the fuzz input's first bytes pick the call
    const QString copy = dir.file("huge.jpg");
    ASSERT_TRUE(wctest::writeFileBytes(copy, jpeg));
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, copy, 1920, 1080), QStringLiteral("The picture is too large"));
    EXPECT_TRUE(bitmap.Empty());
    QBuffer stream;
    stream.setData(jpeg);
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 1920, 1080),
              QStringLiteral("The picture is too large"));
    QImage picture;
    EXPECT_EQ(LoadPictureToIEBitmap(&picture, copy, false, 1920, 1080),
              QStringLiteral("The picture is too large"));
}

// An uncompressed BMP of width x height at 24 bits with only Payload bytes of
// pixel rows.
QByteArray bmpBytes(int width, int height, int payload) {
    QByteArray bmp("BM");
    auto le = [&bmp](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bmp.append(char(v >> (8 * i) & 0xff));
    };
    le(54 + payload, 4), le(0, 4), le(54, 4);
    le(40, 4), le(uint32_t(width), 4), le(uint32_t(height), 4), le(1, 2), le(24, 2), le(0, 4);
    le(uint32_t(payload), 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    return bmp + QByteArray(payload, '\x40');
}

// A picture whose header claims more pixels than its file can hold is
// refused before the reader makes a canvas for the claim (a 1.2-KB BMP made
// every load allocate almost a gigabyte). The fuzzer found it.
TEST_F(ImageUtilsTest, ClaimsBeyondWhatTheFileHoldsAreRefused) {
    const QString tooLarge = QStringLiteral("The picture is too large");
    QFile regression(wctest::dataDir() +
                     QStringLiteral("/../fuzz/regressions/picture/bmp-claiming-258-megapixels"));
    ASSERT_TRUE(regression.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"fuzzed, 16121832 x 16", regression.readAll().mid(3), true},
        {"rows missing", bmpBytes(3000, 3000, 1024), true},
        {"one row short", bmpBytes(40, 30, 120 * 29), true},
        {"whole", bmpBytes(40, 30, 120 * 30), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = dir.file("claim.bmp");
        ASSERT_TRUE(wctest::writeFileBytes(name, c.bytes));
        TBitmap32 bitmap;
        QImage picture;
        if (c.refused) {
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), tooLarge);
            EXPECT_TRUE(bitmap.Empty());
            EXPECT_EQ(LoadPictureToIEBitmap(&picture, name, false, 0, 0), tooLarge);
            QBuffer stream;
            stream.setData(c.bytes);
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 0, 0), tooLarge);
        } else {
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), QString());
            EXPECT_EQ(bitmap.Width(), 40);
        }
    }
}

// A picture's bytes as Qt writes them in Format ("jpeg", "png"); a JPEG
// progressive when asked, and with Huffman tables made for the picture (the
// shortest codes a writer gives a blank picture).
QByteArray pictureBytes(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

uint32_t crc32Of(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG's header made to claim Width x Height, its checksum made to match.
QByteArray claimingPng(QByteArray png, int width, int height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(uint32_t(width) >> (24 - 8 * i));
        png[20 + i] = char(uint32_t(height) >> (24 - 8 * i));
    }
    const uint32_t crc = crc32Of(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// A few KB of compressed picture whose header claims 16000 x 16000 used to be
// decoded whole (seconds and more than a gigabyte a load): each format bounds
// what its bytes can describe (a JPEG block takes at least a bit or two, a
// PNG row byte at least 1/1032 of a byte). The least data genuine pictures of
// the same size carry (blank, with the shortest codes) still loads.
TEST_F(ImageUtilsTest, CompressedClaimsBeyondWhatTheFormatHoldsAreRefused) {
    const QString tooLarge = QStringLiteral("The picture is too large");
    QImage blank(2048, 2048, QImage::Format_RGB32);
    blank.fill(qRgb(90, 140, 200));
    const QImage blankGrey = blank.convertToFormat(QImage::Format_Grayscale8);
    const struct {
        const char* name;
        const char* suffix;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"baseline JPEG claiming 16000 x 16000", "jpg",
         wctest::ClaimingJpeg(pictureBytes(wctest::forged::noisePicture(128, 128, 12345), "jpeg"), 16000,
                              16000),
         true},
        {"progressive JPEG claiming 16000 x 16000", "jpg",
         wctest::ClaimingJpeg(pictureBytes(wctest::forged::noisePicture(128, 128, 12345), "jpeg", true),
                              16000, 16000),
         true},
        {"grey baseline JPEG claiming 16000 x 16000", "jpg",
         wctest::ClaimingJpeg(
             pictureBytes(
                 wctest::forged::noisePicture(128, 128, 12345).convertToFormat(QImage::Format_Grayscale8),
                 "jpeg"),
             16000, 16000),
         true},
        {"PNG claiming 16000 x 16000", "png",
         claimingPng(pictureBytes(wctest::forged::noisePicture(48, 48, 12345), "png"), 16000, 16000), true},
        {"blank baseline JPEG", "jpg", pictureBytes(blank, "jpeg"), false},
        {"blank progressive JPEG", "jpg", pictureBytes(blank, "jpeg", true), false},
        {"blank grey progressive JPEG", "jpg", pictureBytes(blankGrey, "jpeg", true), false},
        {"blank PNG", "png", pictureBytes(blank, "png"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), c.refused ? 16000 * 16000 / 65536 : 0);
        const QString name = dir.file(QStringLiteral("claim.") + QLatin1String(c.suffix));
        ASSERT_TRUE(wctest::writeFileBytes(name, c.bytes));
        ASSERT_TRUE(QImageReader(name).size().isValid()) << "the header itself is sound";
        TBitmap32 bitmap;
        QImage picture;
        QBuffer stream;
        stream.setData(c.bytes);
        if (c.refused) {
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), tooLarge);
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 154, 88), tooLarge);
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 154, 88), tooLarge);
            EXPECT_EQ(LoadPictureToIEBitmap(&picture, name, false, 0, 0), tooLarge);
            EXPECT_TRUE(RotateImageFile(name, 6).endsWith(tooLarge));
            EXPECT_TRUE(bitmap.Empty());
        } else {
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 0, 0), QString());
            EXPECT_EQ(bitmap.Width(), 2048);
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 256, 256), QString());
            EXPECT_EQ(bitmap.Width(), c.suffix == QLatin1String("jpg") ? 256 : 2048);
        }
    }
}

// Forged files of the codings whose bytes used not to be weighed (each
// claims 16000 x 16000 from 4 to 63 KB, and used to cost 1-2 GB and seconds
// a load): every load refuses them or draws them small, and turning refuses
// them without writing anything; a banner reader leaves them out.
TEST_F(ImageUtilsTest, ForgedClaimsOfEveryCodingAreRefusedOrDrawnSmall) {
    const QString tooLarge = QStringLiteral("The picture is too large");
    for (const wctest::TForgedPicture& c : wctest::ForgedPictures()) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 64 * 1024);
        const QString name = dir.file(QStringLiteral("forged.") + QLatin1String(c.suffix));
        ASSERT_TRUE(wctest::writeFileBytes(name, c.bytes));
        ASSERT_EQ(QImageReader(name).size(), QSize(16000, 16000)) << "the header itself is sound";
        const bool drawing = c.suffix == QLatin1String("svg");
        // Refused, or (a drawing) rendered no larger than asked, or within
        // 32 megapixels without a size asked.
        const auto small = [&](const QString& error, const QSize& size, int most) {
            if (!drawing) return error == tooLarge && size.isEmpty();
            return error.isEmpty() && size.width() == size.height() && size.width() <= most;
        };
        TBitmap32 bitmap;
        QString error = LoadPictureToBitmap32(&bitmap, name, 0, 0);
        EXPECT_TRUE(small(error, QSize(bitmap.Width(), bitmap.Height()), 5793)) << error.toStdString();
        error = LoadPictureToBitmap32(&bitmap, name, 154, 88);
        EXPECT_TRUE(small(error, QSize(bitmap.Width(), bitmap.Height()), 160)) << error.toStdString();
        QBuffer stream;
        stream.setData(c.bytes);
        error = LoadPictureToBitmap32(&bitmap, &stream, 154, 88);
        EXPECT_TRUE(small(error, QSize(bitmap.Width(), bitmap.Height()), 160)) << error.toStdString();
        QImage picture;
        error = LoadPictureToIEBitmap(&picture, name, false, 320, 240);
        EXPECT_TRUE(small(error, picture.size(), 330)) << error.toStdString();
        EXPECT_TRUE(ReadPictureBytes(c.bytes, QSize(1920, 1200)).isNull());
        EXPECT_TRUE(ReadPictureFile(name).isNull() || (drawing && ReadPictureFile(name).width() <= 5793));
        // Turning refuses through its own error, and the file stays as it was.
        EXPECT_TRUE(RotateImageFile(name, 6).startsWith(QStringLiteral("Error write file"))) << c.name;
        EXPECT_EQ(QFileInfo(name).size(), c.bytes.size());
    }
}

// The same codings in genuine pictures still load at their size (and a
// drawing at the size asked): the bounds are what the coders can reach at
// best, so blank pictures, the most compressible there are, pass them too.
TEST_F(ImageUtilsTest, GenuinePicturesOfEveryCodingStillLoad) {
    QImage photo = wctest::forged::noisePicture(640, 480, 11);
    for (int y = 0; y < 480; ++y) // smooth areas with the noise
        for (int x = 0; x < 320; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 480, 90));
    QImage blank(2000, 2000, QImage::Format_RGB32);
    blank.fill(qRgb(48, 128, 192));
    const auto tiffBy = [&](const QString& compression, const QString& source) {
        const QString out = dir.file(QStringLiteral("ffmpeg-") + compression + QStringLiteral(".tiff"));
        if (!wctest::makeWithFfmpeg({QStringLiteral("-i"), source, QStringLiteral("-compression_algo"),
                                     compression, QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")},
                                    out))
            return QByteArray();
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString blankPng = dir.file("blank-source.png");
    ASSERT_TRUE(blank.save(blankPng));
    const QString photoPng = dir.file("photo-source.png");
    ASSERT_TRUE(photo.save(photoPng));
    QByteArray lzwTiff;
    {
        QBuffer buffer(&lzwTiff);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(1);
        ASSERT_TRUE(writer.write(blank));
    }
    using wctest::forged::written;
    const struct {
        const char* name;
        const char* suffix;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"baseline JPEG", "jpg", written(photo, "jpeg"), QSize(640, 480)},
        {"progressive JPEG", "jpg", written(photo, "jpeg", true), QSize(640, 480)},
        {"blank progressive JPEG", "jpg", written(blank, "jpeg", true), QSize(2000, 2000)},
        {"grey progressive JPEG", "jpg",
         written(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", true), QSize(640, 480)},
        {"arithmetic-coded JPEG within 32 megapixels", "jpg", wctest::ArithmeticJpeg(1200, 900, false),
         QSize(1200, 900)},
        {"blank PNG", "png", written(blank, "png"), QSize(2000, 2000)},
        {"BMP", "bmp", written(photo, "bmp"), QSize(640, 480)},
        {"RLE BMP", "bmp", wctest::RleBmp(2000, 1500, true), QSize(2000, 1500)},
        {"TIFF", "tiff", written(photo, "tiff"), QSize(640, 480)},
        {"blank LZW TIFF", "tiff", lzwTiff, QSize(2000, 2000)},
        {"blank deflated TIFF", "tiff", tiffBy(QStringLiteral("deflate"), blankPng), QSize(2000, 2000)},
        {"blank PackBits TIFF", "tiff", tiffBy(QStringLiteral("packbits"), blankPng), QSize(2000, 2000)},
        {"deflated TIFF", "tiff", tiffBy(QStringLiteral("deflate"), photoPng), QSize(640, 480)},
        {"drawing", "svg", wctest::Drawing(320, 200), QSize(320, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString name = dir.file(QStringLiteral("genuine.") + QLatin1String(c.suffix));
        ASSERT_TRUE(wctest::writeFileBytes(name, c.bytes));
        TBitmap32 bitmap;
        EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), QString());
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.size);
        QBuffer stream;
        stream.setData(c.bytes);
        EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 0, 0), QString());
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.size);
        EXPECT_EQ(ReadPictureBytes(c.bytes, QSize(2000, 2000)).size(), c.size);
        EXPECT_TRUE(ReadPictureBytes(c.bytes, c.size - QSize(1, 0)).isNull()) << "wider than the largest";
    }
    // A drawing is rendered at the size shown, whatever it states.
    TBitmap32 bitmap;
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("large.svg"), wctest::Drawing(16000, 8000)));
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("large.svg"), 400, 100), QString());
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(400, 200));
    EXPECT_NE(bitmap.Pixel(200, 100), 0u);
}

// A WMF header states its longest record, and the metafile library makes a
// buffer of that size before reading one: a 150-byte file claiming 3.7 GB
// (or fewer words than a record's own head, which wrapped around) is refused
// by its header, while the same drawing with its true claim loads.
TEST_F(ImageUtilsTest, MetafileHeaderClaimsAreMeasuredBeforeTheLibraryAllocates) {
    const QByteArray genuine = wctest::TwoColourWmf();
    const qsizetype longestRecord = 22 + 12; // after the placeable header
    auto claiming = [&](uint32_t words) {
        QByteArray bytes = genuine;
        for (int i = 0; i < 4; ++i)
            bytes[longestRecord + i] = char(words >> (8 * i));
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool drawn;
    } cases[] = {
        {"the true claim", genuine, true},
        {"3.7 GB", claiming(0x6E6B2800u), false},
        {"longer than the file", claiming(uint32_t(genuine.size() / 2)), false},
        {"shorter than a record head", claiming(2), false},
        {"no claim", claiming(0), false},
        {"header cut short", genuine.left(30), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = dir.file("drawing.wmf");
        ASSERT_TRUE(wctest::writeFileBytes(name, c.bytes));
        QString why;
        const QImage drawn = LoadMetafilePicture(name, 0, 0, &why);
        EXPECT_EQ(!drawn.isNull(), c.drawn);
        if (!c.drawn && c.bytes.size() > 40) {
            EXPECT_EQ(why, QStringLiteral("the WMF header states a record the file cannot hold"));
        }
        TBitmap32 bitmap;
        EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 400, 300).isEmpty(), c.drawn);
    }
}

// A metafile is drawn at the size asked for: the width when the request is
// wider than high, else the height, the other side in the drawing's
// proportions; without a size, 1024 on its longer side; never beyond the budget.
TEST_F(ImageUtilsTest, MetafilesAreDrawnAtTheSizeAskedFor) {
    const struct {
        int width, height;
        QSize expected;
    } cases[] = {
        {400, 300, QSize(400, 200)}, // the 200 x 100 drawing twice over, not 1024 x 512
        {300, 400, QSize(800, 400)},
        {100, 100, QSize(200, 100)},
        {0, 0, QSize(1024, 512)},
        {3000, 2000, QSize(3000, 1500)},
        // 60000 x 30000 would be 1.8 billion pixels: shrunk whole to 2^25.
        {60000, 1, QSize(8192, 4096)},
    };
    for (const QByteArray& bytes : {wctest::TwoColourWmf(), wctest::TwoColourEmf()}) {
        const QString name = dir.file(bytes == wctest::TwoColourWmf() ? "drawing.wmf" : "drawing.emf");
        ASSERT_TRUE(wctest::writeFileBytes(name, bytes));
        for (const auto& c : cases) {
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            TBitmap32 bitmap;
            ASSERT_EQ(LoadPictureToBitmap32(&bitmap, name, c.width, c.height), QString());
            EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.expected);
            if (c.expected.width() > 1000) continue;
            EXPECT_TRUE(near(bitmap.Pixel(bitmap.Width() / 4, bitmap.Height() / 2), qRgb(255, 0, 0), 40));
            EXPECT_TRUE(near(bitmap.Pixel(bitmap.Width() * 3 / 4, bitmap.Height() / 2), qRgb(0, 0, 255), 40));
            QImage picture;
            ASSERT_EQ(LoadPictureToIEBitmap(&picture, name, false, c.width, c.height), QString());
            EXPECT_EQ(picture.size(), c.expected);
        }
    }
}

TEST_F(ImageUtilsTest, ShrinkingToFitKeepsProportionsAndLeavesSmallPictures) {
    const struct {
        QSize from, expected;
    } cases[] = {{QSize(1600, 900), QSize(154, 86)},
                 {QSize(300, 900), QSize(29, 88)},
                 {QSize(100, 50), QSize(100, 50)},
                 {QSize(154, 88), QSize(154, 88)}};
    for (const auto& c : cases) {
        TBitmap32 bitmap;
        bitmap.LoadFromImage(halves(c.from.width(), c.from.height()));
        ShrinkBitmap32ToFit(&bitmap, 154, 88);
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.expected)
            << c.from.width() << "x" << c.from.height();
        EXPECT_TRUE(near(bitmap.Pixel(2, bitmap.Height() / 2), kRed, 8));
        EXPECT_TRUE(near(bitmap.Pixel(bitmap.Width() - 3, bitmap.Height() / 2), kBlue, 8));
    }
}

// A GIF of one 1 x 1 frame at (left, top) on a canvas of width x height,
// optionally with the looping block (an extension) before the frame.
QByteArray gifBytes(int width, int height, int left, int top, bool looping) {
    QByteArray gif("GIF89a");
    auto le16 = [&gif](int v) { gif.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    le16(width), le16(height);
    gif.append("\x80\x00\x00", 3).append("\x00\x00\x00\xff\xff\xff", 6); // two colours
    if (looping) gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    gif.append(',');
    le16(left), le16(top), le16(1), le16(1);
    gif.append("\x00\x02\x02\x44\x01\x00;", 7); // no local table; the pixel, LZW coded
    return gif;
}

// Qt's GIF reader draws the whole canvas a header states before it can say
// the picture's size. Canvases above the GIF budget (4096 x 4096, as the
// player holds) are refused before the reader sees the bytes.
TEST_F(ImageUtilsTest, GifCanvasAboveTheBudgetIsRefusedBeforeTheReader) {
    const struct {
        const char* name;
        int width, height, left, top;
        bool refused;
    } cases[] = {
        {"just above", 4097, 4096, 0, 0, true},
        {"largest claim", 65535, 65535, 0, 0, true},
        // A side of 0 is taken from the first frame, past the looping block.
        {"no logical screen", 0, 0, 5000, 4000, true},
        {"no logical height", 64, 0, 0, 40000, false},
    };
    // The budget's edge in pixels, whatever the shape (a canvas at it takes
    // seconds to load here).
    EXPECT_TRUE(GifCanvasWithinBudget(4096, 4096));
    EXPECT_TRUE(GifCanvasWithinBudget(16384, 1024));
    EXPECT_FALSE(GifCanvasWithinBudget(16385, 1024));
    EXPECT_FALSE(GifCanvasWithinBudget(0, 1));
    const QString tooLarge = QStringLiteral("The picture is too large");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray gif = gifBytes(c.width, c.height, c.left, c.top, true);
        const QString name = dir.file("canvas.gif");
        ASSERT_TRUE(wctest::writeFileBytes(name, gif));
        TBitmap32 bitmap;
        const QString loaded = LoadPictureToBitmap32(&bitmap, name, 0, 0);
        if (c.refused) {
            EXPECT_EQ(loaded, tooLarge);
            EXPECT_TRUE(bitmap.Empty());
            QBuffer stream;
            stream.setData(gif);
            EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 0, 0), tooLarge);
            QImage picture;
            EXPECT_EQ(LoadPictureToIEBitmap(&picture, name, false, 0, 0), tooLarge);
            EXPECT_FALSE(IsAnimatedGif(name));
            EXPECT_TRUE(RotateImageFile(name, 6).endsWith(tooLarge));
            EXPECT_EQ(QFileInfo(name).size(), gif.size());
        } else {
            // Loaded whole, on the canvas the reader makes of the claim.
            EXPECT_EQ(loaded, QString());
            const QSize canvas(c.width ? c.width : 1, c.height ? c.height : c.top + 1);
            EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), canvas);
        }
    }
}

// Qt's GIF reader also takes any bytes named *.gif for a GIF and decodes them
// whole each time it is asked the format or the size: two fuzz inputs, bytes
// 6..9 claiming 9004 x 7196 and 0 x 93 (the width from a frame, 53852), took
// 30 and 11 seconds. Such a file is read by what its bytes are.
TEST_F(ImageUtilsTest, FileNamedGifIsReadByWhatItsBytesAre) {
    for (const char* input : {"gif-named-bytes-claiming-9004x7196", "gif-named-bytes-claiming-53852x93"}) {
        SCOPED_TRACE(input);
        QFile file(wctest::dataDir() + QStringLiteral("/../fuzz/regressions/picture/") +
                   QLatin1String(input));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString copy = dir.file("garbage.gif");
        ASSERT_TRUE(wctest::writeFileBytes(copy, file.readAll().mid(3))); // the first bytes pick the call
        TBitmap32 bitmap;
        EXPECT_EQ(LoadPictureToBitmap32(&bitmap, copy, 224, 224), QStringLiteral("Invalid image format"));
        QImage picture;
        EXPECT_NE(LoadPictureToIEBitmap(&picture, copy, false, 0, 0), QString());
        EXPECT_FALSE(IsAnimatedGif(copy));
        EXPECT_TRUE(RotateImageFile(copy, 6).startsWith(QStringLiteral("Error write file\r\n")));
    }

    // The GIF reader no longer sees them: a GIF but for its signature is no
    // picture, while a JPEG photo saved under a .gif name loads as the JPEG it is.
    QByteArray unsignedGif = gifBytes(16, 16, 0, 0, false);
    unsignedGif.replace(0, 3, "XYZ");
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("unsigned.gif"), unsignedGif));
    TBitmap32 none;
    EXPECT_EQ(LoadPictureToBitmap32(&none, dir.file("unsigned.gif"), 0, 0),
              QStringLiteral("Invalid image format"));
    const QString photo = dir.file("photo.gif");
    ASSERT_TRUE(wctest::writeFileBytes(photo, jpegBytes(halves(32, 16))));
    TBitmap32 bitmap;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, photo, 0, 0), QString());
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(32, 16));
    EXPECT_TRUE(near(bitmap.Pixel(4, 8), kRed, 16));
    EXPECT_FALSE(IsAnimatedGif(photo));
}

struct FormatCase {
    const char* suffix;
    const char* writerFormat;
    int tolerance;
};

class ImageUtilsFormatTest : public ImageUtilsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ImageUtilsFormatTest, LoadsEveryFormatQtWrites) {
    const FormatCase k = GetParam();
    const QString name = dir.file(QStringLiteral("picture.") + QLatin1String(k.suffix));
    if (QByteArray(k.writerFormat) == "tga") {
        ASSERT_TRUE(
            wctest::writeFileBytes(name, tgaBytes(halves(16, 8)))); // Qt reads TGA but does not write it
    } else {
        QImageWriter writer(name, k.writerFormat);
        if (QByteArray(k.writerFormat) == "webp") writer.setQuality(100); // lossless
        if (QByteArray(k.writerFormat) == "jpeg") writer.setQuality(100);
        ASSERT_TRUE(writer.write(halves(16, 8))) << writer.errorString().toStdString();
    }
    TBitmap32 bitmap;
    bitmap.DrawMode = dmOpaque;
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), QString());
    ASSERT_EQ(bitmap.Width(), 16);
    ASSERT_EQ(bitmap.Height(), 8);
    EXPECT_TRUE(near(bitmap.Pixel(2, 4), kRed, k.tolerance));
    EXPECT_TRUE(near(bitmap.Pixel(13, 4), kBlue, k.tolerance));
    EXPECT_EQ(AlphaComponent(bitmap.Pixel(2, 4)), 255);
    EXPECT_EQ(bitmap.DrawMode, dmBlend);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageUtilsFormatTest,
                         ::testing::Values(FormatCase{"png", "png", 0}, FormatCase{"bmp", "bmp", 0},
                                           FormatCase{"jpg", "jpeg", 12}, FormatCase{"tif", "tiff", 0},
                                           FormatCase{"webp", "webp", 0}, FormatCase{"tga", "tga", 0},
                                           FormatCase{"mask", "jpeg", 12}, FormatCase{"qvxp", "png", 0}),
                         [](const auto& info) { return std::string(info.param.suffix); });

TEST_F(ImageUtilsTest, PngTransparencyIsKept) {
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    image.setPixel(1, 1, qRgba(10, 20, 30, 128));
    ASSERT_TRUE(image.save(dir.file("a.png")));
    TBitmap32 bitmap;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("a.png"), 0, 0), QString());
    EXPECT_EQ(bitmap.Pixel(1, 1), Color32(10, 20, 30, 128));
    EXPECT_EQ(AlphaComponent(bitmap.Pixel(0, 0)), 0);
}

struct OrientationCase {
    int orientation;
    QSize size;
    QPoint redAt, blueAt;
};

class ImageUtilsOrientationTest : public ImageUtilsTest,
                                  public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(ImageUtilsOrientationTest, JpegIsTurnedOnlyForThePureTurns) {
    const OrientationCase k = GetParam();
    const QByteArray jpeg = wctest::withExifOrientation(jpegBytes(halves(32, 16)), k.orientation);
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("o.jpg"), jpeg));
    EXPECT_EQ(ReadExifOrientation(dir.file("o.jpg")), k.orientation);
    TBitmap32 bitmap;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("o.jpg"), 0, 0), QString());
    ASSERT_EQ(QSize(bitmap.Width(), bitmap.Height()), k.size);
    EXPECT_TRUE(near(bitmap.Pixel(k.redAt.x(), k.redAt.y()), kRed, 16));
    EXPECT_TRUE(near(bitmap.Pixel(k.blueAt.x(), k.blueAt.y()), kBlue, 16));

    // The stream form reads the same tag.
    QBuffer stream;
    stream.setData(jpeg);
    TBitmap32 fromStream;
    ASSERT_EQ(LoadPictureToBitmap32(&fromStream, &stream, 0, 0), QString());
    EXPECT_EQ(QSize(fromStream.Width(), fromStream.Height()), k.size);
    EXPECT_TRUE(near(fromStream.Pixel(k.redAt.x(), k.redAt.y()), kRed, 16));
}

// The stored picture is 32 x 16, red on the left.
INSTANTIATE_TEST_SUITE_P(
    Orientations, ImageUtilsOrientationTest,
    ::testing::Values(OrientationCase{1, QSize(32, 16), QPoint(4, 8), QPoint(28, 8)},
                      OrientationCase{3, QSize(32, 16), QPoint(28, 8), QPoint(4, 8)}, // 180 degrees
                      OrientationCase{6, QSize(16, 32), QPoint(8, 4),
                                      QPoint(8, 28)}, // 90 clockwise: left on top
                      OrientationCase{8, QSize(16, 32), QPoint(8, 28), QPoint(8, 4)},  // 90 counter-clockwise
                      OrientationCase{5, QSize(32, 16), QPoint(4, 8), QPoint(28, 8)}), // mirrored: left alone
    [](const auto& info) { return "Orientation" + std::to_string(info.param.orientation); });

TEST_F(ImageUtilsTest, JpegSizeHintPicksTheSmallestCoveringScale) {
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("big.jpg"), jpegBytes(halves(400, 200))));
    TBitmap32 bitmap;
    struct {
        int w, h;
        QSize expected;
    } cases[] = {{100, 50, QSize(100, 50)},  {101, 50, QSize(200, 100)},  {50, 25, QSize(50, 25)},
                 {10, 10, QSize(50, 25)},    {400, 200, QSize(400, 200)}, {0, 50, QSize(400, 200)},
                 {900, 900, QSize(400, 200)}};
    for (const auto& c : cases) {
        ASSERT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("big.jpg"), c.w, c.h), QString());
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.expected) << c.w << "x" << c.h;
    }
    // Other formats load at full size.
    ASSERT_TRUE(halves(400, 200).save(dir.file("big.png")));
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("big.png"), 100, 50), QString());
    EXPECT_EQ(bitmap.Width(), 400);
}

TEST_F(ImageUtilsTest, DamagedAndUnreadablePicturesGiveInvalidImageFormat) {
    QByteArray jpeg = jpegBytes(halves(32, 16));
    for (int i = 2; i < 160 && i < jpeg.size(); ++i)
        jpeg[i] = char(0x5A); // headers gone
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("damaged.jpg"), jpeg));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("drawing.wmf"), QByteArray("\xD7\xCD\xC6\x9A\0\0", 6)));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("empty.png"), QByteArray()));
    for (const char* name : {"damaged.jpg", "drawing.wmf", "empty.png"}) {
        TBitmap32 bitmap(5, 5);
        bitmap.DrawMode = dmOpaque;
        EXPECT_EQ(LoadPictureToBitmap32(&bitmap, dir.file(QLatin1String(name)), 400, 300),
                  QStringLiteral("Invalid image format"))
            << name;
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.DrawMode, dmBlend);
    }
    QBuffer stream;
    stream.setData(jpeg);
    TBitmap32 bitmap;
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, &stream, 0, 0), QStringLiteral("Invalid image format"));
}

TEST_F(ImageUtilsTest, HeicGoesThroughTheLibraryAndWaitsForIt) {
    ASSERT_TRUE(halves(64, 32).save(dir.file("source.png")));
    const QString heic = dir.file("photo.heic");
    ASSERT_TRUE(
        wctest::runProgram(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95"),
                                                        dir.file("source.png"), QStringLiteral("-o"), heic}));
    TBitmap32 bitmap;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, heic, 32, 10), QString());
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(32, 16)); // largest side 32
    EXPECT_TRUE(near(bitmap.Pixel(4, 8), kRed, 16));
    QImage ie;
    ASSERT_EQ(LoadPictureToIEBitmap(&ie, heic, true, 0, 0), QString());
    EXPECT_EQ(ie.size(), QSize(64, 32)); // smaller than the thumbnail side 128

    // Without the library the picture cannot be read; placed later, it is found.
    wctest::TempDir program;
    UnloadHeicLibrary();
    SetProgramFolder(program.path());
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, heic, 0, 0), QStringLiteral("Invalid image format"));
    // Beside the program it is not looked for; in LibAV it is found.
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libPixbridge.so"),
                            program.file(QStringLiteral("libPixbridge.so"))));
    EXPECT_FALSE(LoadHeicLibrary());
    ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("LibAV"))));
    ASSERT_TRUE(QFile::copy(wctest::programDir() + QStringLiteral("/LibAV/libPixbridge.so"),
                            program.file(QStringLiteral("LibAV/libPixbridge.so"))));
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, heic, 0, 0), QString());
    UnloadHeicLibrary();
    SetProgramFolder(wctest::programDir());
}

TEST_F(ImageUtilsTest, HeicLibraryGivingUpHalfWayLeavesNoPicture) {
    // This library sizes the bitmap and then reports failure.
    UnloadHeicLibrary();
    SetProgramFolder(wctest::testsBinDir() + QStringLiteral("/pixbridge-stub"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("x.heic"), QByteArray("heic bytes")));
    TBitmap32 bitmap;
    EXPECT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("x.heic"), 0, 0),
              QStringLiteral("Invalid image format"));
    EXPECT_TRUE(bitmap.Empty());
    UnloadHeicLibrary();
    SetProgramFolder(wctest::programDir());
}

TEST_F(ImageUtilsTest, EmbeddedColourProfileIsConvertedToSrgb) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(40, 160, 90));
    image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    ASSERT_TRUE(image.save(dir.file("adobe.png")));
    const QRgb expected = QColorSpace(QColorSpace::AdobeRgb)
                              .transformationToColorSpace(QColorSpace::SRgb)
                              .map(qRgb(40, 160, 90));
    ASSERT_NE(expected, qRgb(40, 160, 90));
    TBitmap32 bitmap;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, dir.file("adobe.png"), 0, 0), QString());
    EXPECT_TRUE(near(bitmap.Pixel(0, 0), expected, 1));
}

TEST_F(ImageUtilsTest, IEBitmapMessagesAndNoOrientation) {
    QImage ie;
    EXPECT_EQ(LoadPictureToIEBitmap(nullptr, dir.file("x.png"), false, 0, 0),
              QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil"));
    EXPECT_EQ(LoadPictureToIEBitmap(&ie, dir.file("x.png"), false, 0, 0),
              QStringLiteral("File not found for LoadPictureToBitmap32"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("bad.png"), QByteArray("garbage")));
    EXPECT_EQ(LoadPictureToIEBitmap(&ie, dir.file("bad.png"), false, 0, 0),
              QStringLiteral("Invalid image format for LoadPictureToBitmap32"));
    ASSERT_TRUE(
        wctest::writeFileBytes(dir.file("o.jpg"), wctest::withExifOrientation(jpegBytes(halves(32, 16)), 6)));
    ASSERT_EQ(LoadPictureToIEBitmap(&ie, dir.file("o.jpg"), false, 0, 0), QString());
    EXPECT_EQ(ie.size(), QSize(32, 16));
}

TEST_F(ImageUtilsTest, ConversionsAndSavingKeepAlpha) {
    TBitmap32 bitmap(3, 2);
    bitmap.Clear(Color32(1, 2, 3, 4));
    bitmap.SetPixel(2, 1, Color32(200, 100, 50, 255));
    const auto ie = Bitmap32ToIEBitmap(&bitmap);
    ASSERT_EQ(ie->size(), QSize(3, 2));
    EXPECT_EQ(ie->pixel(2, 1), qRgba(200, 100, 50, 255));
    const auto back = IEBitmapToBitmap32(ie.get());
    EXPECT_EQ(back->Pixel(0, 0), Color32(1, 2, 3, 4));
    const QImage none;
    EXPECT_TRUE(IEBitmapToBitmap32(&none)->Empty());

    ASSERT_TRUE(SaveBitmap32ToFile(&bitmap, dir.file("s.png"), 300));
    const QImage saved(dir.file("s.png"));
    EXPECT_EQ(saved.pixel(0, 0), qRgba(1, 2, 3, 4));
    EXPECT_NEAR(saved.dotsPerMeterX(), 300 / 0.0254, 1);
    EXPECT_FALSE(SaveBitmap32ToFile(&bitmap, dir.file("nowhere/s.png")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("s.png*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("s.png")});

    // Killed before its rename: the old picture stays whole, and the next save
    // in the folder takes away the dead save's temporary file.
    TBitmap32 other(5, 5);
    other.Clear(Color32(9, 9, 9, 255));
    ASSERT_TRUE(wctest::killedAtStep(0, [&] { SaveBitmap32ToFile(&other, dir.file("s.png")); }));
    EXPECT_EQ(QImage(dir.file("s.png")).size(), QSize(3, 2));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("s.png*")}, QDir::Files | QDir::Hidden).size(), 2);
    ASSERT_TRUE(SaveBitmap32ToFile(&other, dir.file("t.png")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("s.png*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("s.png")});

    QByteArray bytes;
    QBuffer stream(&bytes);
    ASSERT_TRUE(SaveBitmap32ToPngStream(&bitmap, &stream));
    EXPECT_EQ(QImage::fromData(bytes, "png").pixel(2, 1), qRgba(200, 100, 50, 255));
    TBitmap32 empty;
    QByteArray none2;
    QBuffer stream2(&none2);
    EXPECT_TRUE(SaveBitmap32ToPngStream(&empty, &stream2));
    EXPECT_TRUE(none2.isEmpty());

    TBitmap32 fromPng;
    PngToBitmap32(*ie, &fromPng);
    EXPECT_EQ(fromPng.Pixel(0, 0), Color32(1, 2, 3, 4));
    EXPECT_EQ(MakeColor32(1, 2, 3, 4), 0x04030201u);
}

TEST_F(ImageUtilsTest, FileKinds) {
    EXPECT_TRUE(IsJpegFile(QStringLiteral("/a/B.JPEG")));
    EXPECT_TRUE(IsJpegFile(QStringLiteral("b.jpg")));
    EXPECT_FALSE(IsJpegFile(QStringLiteral("b.jpe")));

    // One frame without the looping block, then several frames with it.
    ASSERT_TRUE(
        wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=16x16:r=10:d=0.1"), QStringLiteral("-frames:v"),
                                QStringLiteral("1"), QStringLiteral("-loop"), QStringLiteral("-1")},
                               dir.file("still.gif")));
    EXPECT_FALSE(IsAnimatedGif(dir.file("still.gif")));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=16x16:r=10:d=0.3"), QStringLiteral("-loop"),
                                        QStringLiteral("0")},
                                       dir.file("moving.gif")));
    EXPECT_TRUE(IsAnimatedGif(dir.file("moving.gif")));
    ASSERT_TRUE(QFile::copy(dir.file("moving.gif"), dir.file("moving.png")));
    EXPECT_FALSE(IsAnimatedGif(dir.file("moving.png")));
}

TEST_F(ImageUtilsTest, RotateJpegLosslesslyAndLeaveNoTemporaryFile) {
    const QString name = dir.file("r.jpg");
    ASSERT_TRUE(wctest::writeFileBytes(name, jpegBytes(halves(32, 16))));
    EXPECT_EQ(RotateImageFile(name, 6), QString());
    TBitmap32 bitmap;
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), QString());
    ASSERT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(16, 32));
    EXPECT_TRUE(near(bitmap.Pixel(8, 4), kRed, 16)); // the left edge went to the top
    EXPECT_EQ(RotateImageFile(name, 8), QString());
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), QString());
    EXPECT_TRUE(near(bitmap.Pixel(4, 8), kRed, 16));
    EXPECT_EQ(RotateImageFile(name, 7), QString());
    ASSERT_EQ(LoadPictureToBitmap32(&bitmap, name, 0, 0), QString());
    EXPECT_TRUE(near(bitmap.Pixel(28, 8), kRed, 16));

    ASSERT_TRUE(wctest::writeFileBytes(dir.file("bad.jpg"), QByteArray("not a jpeg")));
    const QString error = RotateImageFile(dir.file("bad.jpg"), 6);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error write file\r\n"))) << error.toStdString();
    QFile bad(dir.file("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), QByteArray("not a jpeg"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).size(), 0);
}

TEST_F(ImageUtilsTest, RotateKeepsWholeBlockSidesAndTrimsOnlyPartialBlocks) {
    // 32 x 16 is whole blocks: exactly turned. 36 x 20 is not: the turn may
    // drop the partial blocks of an edge, never more than 15 pixels.
    const struct {
        QSize size;
        bool exact;
    } cases[] = {{QSize(32, 16), true}, {QSize(36, 20), false}};
    for (const auto& c : cases) {
        const QString name = dir.file("trim.jpg");
        ASSERT_TRUE(wctest::writeFileBytes(name, jpegBytes(halves(c.size.width(), c.size.height()))));
        ASSERT_EQ(RotateImageFile(name, 6), QString());
        const QSize turned = QImageReader(name).size();
        if (c.exact) {
            EXPECT_EQ(turned, c.size.transposed());
        } else {
            EXPECT_LE(turned.width(), c.size.height());
            EXPECT_GT(turned.width(), c.size.height() - 16);
            EXPECT_LE(turned.height(), c.size.width());
            EXPECT_GT(turned.height(), c.size.width() - 16);
        }
    }
}

// A damaged header claiming a huge picture: refused from the header, without
// decoding, and the file is left as it was.
TEST_F(ImageUtilsTest, RotateRefusesPicturesAboveThePixelBudget) {
    QByteArray bmp("BM", 2);
    auto le32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&bmp](quint16 v) { bmp.append(char(v & 0xFF)).append(char(v >> 8)); };
    le32(229);
    le32(0);
    le32(54); // file size, reserved, pixel offset
    le32(40);
    le32(16121832);
    le32(16); // header size, width, height
    le16(1);
    le16(32);
    le32(0);
    le32(0); // planes, bits, no compression, image size
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    bmp.append(QByteArray(229 - bmp.size(), '\x7f'));
    const QString name = dir.file("huge.bmp");
    ASSERT_TRUE(wctest::writeFileBytes(name, bmp));
    ASSERT_EQ(QImageReader(name).size(), QSize(16121832, 16));
    const QString error = RotateImageFile(name, 6);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error write file\r\n"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("The picture is too large"))) << error.toStdString();
    EXPECT_EQ(QFileInfo(name).size(), 229);

    // The same for a JPEG whose frame header claims 60000 x 60000.
    QByteArray jpeg = jpegBytes(halves(16, 16));
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int at : {sof + 5, sof + 7}) {
        jpeg[at] = char(0xEA);
        jpeg[at + 1] = char(0x60);
    }
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("huge.jpg"), jpeg));
    EXPECT_TRUE(
        RotateImageFile(dir.file("huge.jpg"), 6).endsWith(QStringLiteral("The picture is too large")));
    EXPECT_EQ(QFileInfo(dir.file("huge.jpg")).size(), jpeg.size());
}

TEST_F(ImageUtilsTest, RotateOtherPicturesInTheirOwnFormat) {
    const QString name = dir.file("r.png");
    ASSERT_TRUE(halves(4, 2).save(name));
    ASSERT_TRUE(
        wctest::writeFileBytes(name + QStringLiteral(".tmp"), QByteArray("someone else's"))); // is not taken
    EXPECT_EQ(RotateImageFile(name, 8), QString());
    const QImage turned(name);
    ASSERT_EQ(turned.size(), QSize(2, 4));
    EXPECT_EQ(turned.pixel(0, 3), kRed); // the left edge went to the bottom
    EXPECT_EQ(turned.pixel(0, 0), kBlue);
    EXPECT_TRUE(QFileInfo::exists(name + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".tmp.tmp")));

    ASSERT_TRUE(wctest::writeFileBytes(dir.file("h.heic"), QByteArray("heic bytes")));
    EXPECT_EQ(RotateImageFile(dir.file("h.heic"), 6), QString());
}

TEST_F(ImageUtilsTest, LoadsOnSeveralThreadsAtOnce) {
    ASSERT_TRUE(
        wctest::writeFileBytes(dir.file("t.jpg"), wctest::withExifOrientation(jpegBytes(halves(64, 32)), 6)));
    ASSERT_TRUE(halves(64, 32).save(dir.file("source.png")));
    ASSERT_TRUE(wctest::runProgram(QStringLiteral("heif-enc"),
                                   {dir.file("source.png"), QStringLiteral("-o"), dir.file("t.heic")}));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const QString name = dir.file(t % 2 ? QStringLiteral("t.heic") : QStringLiteral("t.jpg"));
            const QSize expected = t % 2 ? QSize(64, 32) : QSize(32, 64);
            for (int i = 0; i < 10; ++i) {
                TBitmap32 bitmap;
                if (!LoadPictureToBitmap32(&bitmap, name, 0, 0).isEmpty() ||
                    QSize(bitmap.Width(), bitmap.Height()) != expected)
                    ++failures;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

// Bitmap geometry and drawing: fit and cover rectangles, crops, resizing,
// masks, nine-slice scaling and the caption band.

TEST(ImageUtilsGeometryTest, FitAndCoverRectangles) {
    EXPECT_EQ(GetFitRect(Rect(0, 0, 100, 100), 200, 100), Rect(0, 25, 100, 75));
    EXPECT_EQ(GetFitRect(Rect(0, 0, 100, 100), 200, 100, 2, 1), Rect(0, 50, 100, 100));
    EXPECT_EQ(GetFitRect(Rect(0, 0, 100, 100), 200, 100, 2, 0), Rect(0, 0, 100, 50));
    EXPECT_EQ(GetFitRect(Rect(10, 0, 110, 100), 100, 200, 1, 2), Rect(60, 0, 110, 100));
    EXPECT_EQ(GetFitRect(Rect(1, 2, 3, 4), 0, 100), Rect(1, 2, 3, 4)); // no picture size
    EXPECT_EQ(GetCoverRect(Rect(0, 0, 100, 100), 200, 100), Rect(-50, 0, 150, 100));
    EXPECT_EQ(GetCoverRect(Rect(0, 0, 100, 100), 100, 200), Rect(0, -50, 100, 150));

    const TFloatRect f = GetFitRectF(FloatRect(0, 0, 100, 100), 200, 100, 0, 2);
    EXPECT_FLOAT_EQ(f.Top, 25);
    EXPECT_FLOAT_EQ(f.Bottom, 75);
    const TFloatRect d = GetFitRectFD(FloatRect(0, 0, 90, 30), 1.5, 1.0, 1, 2);
    EXPECT_FLOAT_EQ(d.Left, 45);
    EXPECT_FLOAT_EQ(d.Right, 90);
    const TFloatRect c = GetCoverRectF(FloatRect(0, 0, 100, 100), 3, 1);
    EXPECT_FLOAT_EQ(c.Left, -100);
    EXPECT_FLOAT_EQ(c.Right, 200);
}

TEST(ImageUtilsGeometryTest, PartialRectsAndPoints) {
    EXPECT_FALSE(IsPartialRect(FloatRect(0, 0, 1, 1)));
    EXPECT_FALSE(IsPartialRect(FloatRect(-0.1f, 0, 1.2f, 1)));
    EXPECT_TRUE(IsPartialRect(FloatRect(0.000001f, 0, 1, 1)));
    EXPECT_TRUE(IsPartialRect(FloatRect(0, 0, 1, 0.5f)));

    EXPECT_NEAR(AngleBetweenPoints(FloatPoint(1, 0), FloatPoint(0, 0)), 90, 1e-9);
    EXPECT_NEAR(AngleBetweenPoints(FloatPoint(0, 1), FloatPoint(0, 0)), 0, 1e-9);
    EXPECT_NEAR(AngleBetweenPoints(FloatPoint(0, 0), FloatPoint(0, 1)), 180, 1e-9);
    const TFloatPoint p = RotatePointAround(FloatPoint(2, 1), FloatPoint(1, 1), 90);
    EXPECT_NEAR(p.X, 1, 1e-5);
    EXPECT_NEAR(p.Y, 2, 1e-5);
}

TEST(ImageUtilsGeometryTest, CropAndResize) {
    TBitmap32 b(100, 100);
    b.Clear(clRed32);
    b.FillRect(25, 25, 75, 75, clBlue32);
    b.SetPixel(25, 25, 0x80123456u);
    CropBitmap32Relative(&b, FloatRect(0, 0, 1, 1));
    EXPECT_EQ(b.Width(), 100);
    CropBitmap32Relative(&b, FloatRect(0.25f, 0.25f, 0.75f, 0.75f));
    ASSERT_EQ(b.Width(), 50);
    ASSERT_EQ(b.Height(), 50);
    EXPECT_EQ(b.Pixel(0, 0), 0x80123456u); // alpha kept
    EXPECT_EQ(b.Pixel(49, 49), clBlue32);
    // Damaged rectangles leave the picture alone.
    CropBitmap32Relative(&b, FloatRect(0.5f, 0.5f, 0.5f, 0.9f));
    CropBitmap32Relative(&b, FloatRect(0, 0, 1e9f, 1e9f * 0.5f));
    CropBitmap32Relative(&b, FloatRect(-1e30f, 0.5f, 1e30f, 1));
    EXPECT_EQ(b.Width(), 50);

    TBitmap32 r(400, 200);
    r.Clear(clGreen32);
    EXPECT_TRUE(ResizeBitmap32(&r, 100, 100, true));
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.Pixel(50, 25), clGreen32);
    EXPECT_TRUE(ResizeBitmap32(&r, 100, 100, false));
    EXPECT_EQ(r.Height(), 100);
    EXPECT_FALSE(ResizeBitmap32(nullptr, 10, 10, false));
    EXPECT_FALSE(ResizeBitmap32(&r, 0, 10, false));

    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(qRgba(1, 2, 3, 128));
    EXPECT_TRUE(ResizeIEBitmap(&img, 10, 10, true));
    EXPECT_EQ(img.size(), QSize(10, 5));
    EXPECT_EQ(qAlpha(img.pixel(3, 3)), 128);
    QImage vcl(40, 20, QImage::Format_RGB32);
    vcl.fill(Qt::white);
    EXPECT_TRUE(ResizeBitmap(&vcl, 10, 10, false));
    EXPECT_EQ(vcl.size(), QSize(10, 10));

    TBitmap32 canvas(2, 2);
    canvas.Clear(clWhite32);
    ResizeBitmap32Canvas(&canvas, 3, 1);
    EXPECT_EQ(canvas.Pixel(1, 0), clWhite32);
    EXPECT_EQ(canvas.Pixel(2, 0), 0u);
}

TEST(ImageUtilsGeometryTest, Masks) {
    TBitmap32 src(2, 1);
    src.SetPixel(0, 0, 0xFFFFFFFFu);
    src.SetPixel(1, 0, 0x40000000u);
    TBitmap32 gray, alpha;
    AlphaToGrayMask(&gray, &src);
    EXPECT_EQ(gray.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(gray.Pixel(1, 0), 0xFFBFBFBFu);
    LumaToAlphaMask(&alpha, &src, 0xFF112233u);
    EXPECT_EQ(alpha.Pixel(0, 0), 0x00112233u); // white: alpha 0
    EXPECT_EQ(alpha.Pixel(1, 0), 0xFF112233u); // black: alpha 255

    QImage v(1, 1, QImage::Format_RGB32);
    v.setPixel(0, 0, qRgb(10, 200, 255));
    InvertBitmap(&v);
    EXPECT_EQ(v.format(), QImage::Format_RGB888);
    EXPECT_EQ(v.pixel(0, 0), qRgb(245, 55, 0));
}

TEST(ImageUtilsGeometryTest, NineSliceKeepsCornersUnscaled) {
    // 6 x 3 picture: left part 2 columns red, middle 2 green, right 2 blue.
    QImage pic(6, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            pic.setPixel(x, y, x < 2 ? 0xFFFF0000u : x < 4 ? 0xFF00FF00u : 0xFF0000FFu);
    ResizePicture9Slice(&pic, 2, 2, 20, 3);
    ASSERT_EQ(pic.size(), QSize(20, 3));
    EXPECT_EQ(pic.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pic.pixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(pic.pixel(17, 1), 0xFF00FF00u);
    EXPECT_EQ(pic.pixel(18, 1), 0xFF0000FFu);
    EXPECT_EQ(pic.pixel(19, 2), 0xFF0000FFu);
    QImage empty;
    ResizePicture9Slice(&empty, 2, 2, 20, 3);
    EXPECT_TRUE(empty.isNull());

    // A speech bubble: a 2-pixel red rim at the top, a 3-pixel blue tail at
    // the bottom, green between. Both keep their height when it grows.
    QImage bubble(4, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            bubble.setPixel(x, y, y < 2 ? 0xFFFF0000u : y >= 5 ? 0xFF0000FFu : 0xFF00FF00u);
    ResizePicture9Slice(&bubble, 1, 1, 2, 3, 4, 20);
    ASSERT_EQ(bubble.size(), QSize(4, 20));
    for (int y = 0; y < 20; ++y) {
        const QRgb want = y < 2 ? 0xFFFF0000u : y >= 17 ? 0xFF0000FFu : 0xFF00FF00u;
        EXPECT_EQ(bubble.pixel(1, y), want) << "row " << y;
    }

    TBitmap32 src(3, 3), dst(7, 5);
    src.Clear(clGreen32);
    src.SetPixel(0, 0, clRed32);
    src.SetPixel(2, 2, clBlue32);
    dst.Clear(0);
    Draw9Slice(src, dst, 1, 1, 2, 2);
    EXPECT_EQ(dst.Pixel(0, 0), clRed32);
    EXPECT_EQ(dst.Pixel(6, 4), clBlue32);
    EXPECT_EQ(dst.Pixel(1, 0), clGreen32);
    EXPECT_EQ(dst.Pixel(3, 2), clGreen32);
}

TEST(ImageUtilsGeometryTest, BottomCaptionWritesOnlyInItsBand) {
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    TBitmap32 b(200, 200);
    b.Clear(clWhite32);
    DrawBottomCaption(&b, QStringLiteral("Caption"));
    int inBand = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (b.Pixel(x, y) != clWhite32) {
                const bool band = x >= 8 && x < 192 && y >= 156 && y < 192;
                (band ? inBand : outside)++;
            }
    EXPECT_GT(inBand, 0);
    EXPECT_EQ(outside, 0);
    TBitmap32 small(32, 32);
    small.Clear(clWhite32);
    DrawBottomCaption(&small, QStringLiteral("x"));
    EXPECT_EQ(small.Pixel(16, 28), clWhite32);
}
