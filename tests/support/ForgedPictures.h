#pragma once
// Forged pictures for the tests, the fuzz seeds and the claimed-size
// benchmark: small files whose headers claim far more pixels than their
// bytes can describe (each one once cost a load 1-2 GB and seconds), and
// genuine pictures in the same codings to show that those still load. All
// made here, byte by byte or by Qt's writers.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace wctest {

namespace forged {

inline void le(QByteArray& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}
inline void be16(QByteArray& out, int v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

// Bytes of noise with no 0xFF in them (so that no marker appears by chance).
inline QByteArray noiseBytes(int count, uint32_t seed) {
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = char(std::min<uint32_t>((seed >> 16) & 0xFF, 0xFE));
    }
    return out;
}

inline QImage noisePicture(int w, int h, uint32_t seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, QRgb(seed >> 8) | 0xFF000000u);
        }
    return image;
}

inline QByteArray written(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

} // namespace forged

// An arithmetic-coded JPEG (sequential, or progressive: one DC scan) of
// three components at 4:2:0 claiming Width x Height, with Data bytes of
// coded noise: the coder describes a blank block in a sliver of a bit, so
// nothing in the bytes bounds the claim.
inline QByteArray ArithmeticJpeg(int width, int height, bool progressive, int data = 4000) {
    using namespace forged;
    QByteArray out("\xFF\xD8", 2);
    for (int table = 0; table < 2; ++table) { // DQT: all ones
        out += QByteArray("\xFF\xDB", 2);
        be16(out, 67);
        out += char(table);
        out += QByteArray(64, '\x01');
    }
    out += QByteArray(progressive ? "\xFF\xCA" : "\xFF\xC9", 2);
    be16(out, 17);
    out += char(8);
    be16(out, height);
    be16(out, width);
    out += char(3);
    out += QByteArray("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9);
    out += QByteArray("\xFF\xDA", 2);
    be16(out, 12);
    out += char(3);
    out += QByteArray("\x01\x00\x02\x00\x03\x00", 6);
    out += progressive ? QByteArray("\x00\x00\x00", 3) : QByteArray("\x00\x3F\x00", 3);
    out += noiseBytes(data, 99);
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

// A JPEG's frame header (SOF0 or SOF2) made to claim Width x Height.
inline QByteArray ClaimingJpeg(QByteArray jpeg, int width, int height) {
    int sof = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
    if (sof < 0) sof = int(jpeg.indexOf(QByteArray("\xFF\xC2", 2)));
    if (sof < 0) return QByteArray();
    jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// A progressive JPEG of noise claiming 16000 x 16000 whose luma is sampled
// 4 x 4 (so its chroma has the fewest blocks, a sixteenth), padded after its
// end-of-image marker to Total bytes: a check that counts only the smallest
// component and every byte of the file lets it through.
inline QByteArray ProgressiveJpegPaddedAfterTheEnd(int total = 63 * 1024) {
    using namespace forged;
    QByteArray jpeg = ClaimingJpeg(written(noisePicture(96, 96, 5), "jpeg", true), 16000, 16000);
    const int sof = int(jpeg.indexOf(QByteArray("\xFF\xC2", 2)));
    if (sof < 0) return QByteArray();
    jpeg[sof + 11] = char(0x44); // the first component's sampling
    for (int c = 1; c < 3; ++c)
        jpeg[sof + 11 + 3 * c] = char(0x11);
    if (jpeg.size() < total) jpeg += noiseBytes(int(total - jpeg.size()), 7);
    return jpeg;
}

// An RLE8 BMP of Width x Height with a grey palette. Forged: a few runs of
// 255 pixels and the end of the picture (what is left is the background,
// from a few KB); genuine: every row in runs of at most 255 pixels, ended
// by an end-of-line, as encoders write them.
inline QByteArray RleBmp(int width, int height, bool genuine) {
    using namespace forged;
    QByteArray data;
    if (genuine) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; x += 255) {
                data += char(std::min(255, width - x));
                data += char(((x / 64) + y / 16) & 0xFF);
            }
            data += QByteArray("\x00\x00", 2);
        }
    } else {
        for (int i = 0; i < 1500; ++i)
            data += QByteArray("\xFF", 1) + char(i & 0xFF);
    }
    data += QByteArray("\x00\x01", 2);
    const int offset = 14 + 40 + 1024;
    QByteArray bmp("BM");
    le(bmp, uint64_t(offset + data.size()), 4), le(bmp, 0, 4), le(bmp, offset, 4);
    le(bmp, 40, 4), le(bmp, uint64_t(width), 4), le(bmp, uint64_t(height), 4), le(bmp, 1, 2), le(bmp, 8, 2);
    le(bmp, 1, 4), le(bmp, uint64_t(data.size()), 4), le(bmp, 2835, 4), le(bmp, 2835, 4), le(bmp, 256, 4),
        le(bmp, 0, 4);
    for (int i = 0; i < 256; ++i)
        le(bmp, uint64_t(i) * 0x010101u, 4);
    return bmp + data;
}

// A drawing that states Width x Height, about Bytes long.
inline QByteArray Drawing(int width, int height, int bytes = 4000) {
    QByteArray svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                       "viewBox=\"0 0 100 100\"><rect width=\"100\" height=\"100\" fill=\"#2060c0\"/>")
            .arg(width)
            .arg(height)
            .toLatin1();
    for (int i = 0; svg.size() < bytes - 80; ++i)
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"#e0a020\"/>")
                   .arg(10 + i * 7 % 80)
                   .arg(10 + i * 13 % 80)
                   .toLatin1();
    return svg + "</svg>";
}

// A deflated TIFF (8-bit RGB, 16 strips) claiming Width x Height. Strips:
// every strip points at one blob, so the file holds one strip's worth of
// data; Blob is that blob (a strip of zeros deflated, or noise).
inline QByteArray StripTiff(int width, int height, const QByteArray& blob, int strips = 16) {
    using namespace forged;
    QByteArray tiff("II*\0", 4);
    le(tiff, 8, 4);
    const int entries = 11;
    const uint64_t extra = 8 + 2 + uint64_t(entries) * 12 + 4; // after the directory
    const uint64_t bitsAt = extra, offsetsAt = bitsAt + 6, countsAt = offsetsAt + 4 * uint64_t(strips);
    const uint64_t blobAt = countsAt + 4 * uint64_t(strips);
    le(tiff, entries, 2);
    const auto entry = [&tiff](int tag, int type, uint64_t count, uint64_t value) {
        le(tiff, uint64_t(tag), 2), le(tiff, uint64_t(type), 2), le(tiff, count, 4), le(tiff, value, 4);
    };
    entry(256, 4, 1, uint64_t(width));
    entry(257, 4, 1, uint64_t(height));
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 8); // deflate
    entry(262, 3, 1, 2); // RGB
    entry(273, 4, uint64_t(strips), offsetsAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, uint64_t((height + strips - 1) / strips));
    entry(279, 4, uint64_t(strips), countsAt);
    entry(284, 3, 1, 1);
    entry(339, 3, 1, 1); // unsigned samples
    le(tiff, 0, 4);
    le(tiff, 8, 2), le(tiff, 8, 2), le(tiff, 8, 2);
    for (int i = 0; i < strips; ++i)
        le(tiff, blobAt, 4);
    for (int i = 0; i < strips; ++i)
        le(tiff, uint64_t(blob.size()), 4);
    return tiff + blob;
}

// One strip of a 16000 x 16000 RGB picture (1000 rows of zeros), deflated:
// about 46 KB, which the 16 strips of StripTiff all point at.
inline QByteArray ZeroStripDeflated() {
    return qCompress(QByteArray(16000 * 3 * 1000, '\0'), 9).mid(4); // a zlib stream, without Qt's length
}

// A lossless WebP (RIFF, one VP8L chunk) claiming Width x Height, with Data
// bytes of noise as its coded picture: its coder, like the arithmetic one,
// describes a blank picture of any size in a few bytes.
inline QByteArray LosslessWebp(int width, int height, int data = 4000) {
    QByteArray chunk;
    chunk += char(0x2F);                                                    // the VP8L signature
    const uint32_t bits = uint32_t(width - 1) | uint32_t(height - 1) << 14; // no alpha, version 0
    forged::le(chunk, bits, 4);
    chunk += forged::noiseBytes(data, 5);
    if (chunk.size() % 2) chunk += char(0);
    QByteArray out("RIFF");
    forged::le(out, uint64_t(4 + 8 + chunk.size()), 4);
    out += "WEBPVP8L";
    forged::le(out, uint64_t(chunk.size()), 4);
    return out + chunk;
}

// A binary PPM header claiming Width x Height, then Data bytes.
inline QByteArray ClaimingPpm(int width, int height, int data = 4000) {
    return QByteArray("P6\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n" +
           forged::noiseBytes(data, 7);
}

// The forged files, each claiming 16000 x 16000: name, file suffix, bytes.
struct TForgedPicture {
    const char* name;
    const char* suffix;
    QByteArray bytes;
};
inline std::vector<TForgedPicture> ForgedPictures() {
    return {
        {"arithmetic-coded JPEG", "jpg", ArithmeticJpeg(16000, 16000, false)},
        {"arithmetic-coded progressive JPEG", "jpg", ArithmeticJpeg(16000, 16000, true)},
        {"RLE BMP", "bmp", RleBmp(16000, 16000, false)},
        {"drawing", "svg", Drawing(16000, 16000)},
        {"progressive JPEG padded after its end", "jpg", ProgressiveJpegPaddedAfterTheEnd()},
        {"TIFF of 16 strips on one deflated blob", "tiff", StripTiff(16000, 16000, ZeroStripDeflated())},
        {"TIFF of noise", "tiff", StripTiff(16000, 16000, forged::noiseBytes(3600, 3))},
        {"lossless WebP", "webp", LosslessWebp(16000, 16000)},
        {"PPM header", "ppm", ClaimingPpm(16000, 16000)},
    };
}

} // namespace wctest
