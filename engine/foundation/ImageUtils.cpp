#include "ImageUtils.h"

#include "DeadSaves.h"
#include "GifCanvas.h"
#include "HeicLoader.h"
#include "MetafilePicture.h"
#include "Numbers.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

std::atomic<bool> colorManagement{false};
std::mutex sharedReaderLock;
std::unique_ptr<QImageReader> sharedReader;

const QString kBitmapNil = QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
const QString kFileNotFound = QStringLiteral("File not found");
const QString kInvalidFormat = QStringLiteral("Invalid image format");
const QString kErrorPrefix = QStringLiteral("LoadPictureToBitmap32: ");

QString lowerSuffix(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower();
}

bool isHeic(const QString& suffix) {
    return suffix == QLatin1String("heic") || suffix == QLatin1String("avif");
}
bool isMetafile(const QString& suffix) {
    return suffix == QLatin1String("wmf") || suffix == QLatin1String("emf");
}

int orientationOf(ExifData* data) {
    if (!data) return 0;
    int result = 0;
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
        if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2)
            result = exif_get_short(entry->data, exif_data_get_byte_order(data));
    }
    exif_data_unref(data);
    return (result >= 1 && result <= 8) ? result : 0;
}

// Only the pure turns are undone; the mirrored orientations (2, 4, 5, 7) are
// left as stored.
QImage applyOrientation(const QImage& image, int orientation) {
    switch (orientation) {
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

QImage managedColours(QImage image) {
    if (colorManagement.load() && image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// libjpeg's built-in scales: the smallest that still covers width x height.
QSize jpegScaledSize(const QSize& stored, int width, int height) {
    for (int denominator : {8, 4, 2}) {
        const int w = (stored.width() + denominator - 1) / denominator;
        const int h = (stored.height() + denominator - 1) / denominator;
        if (w >= width && h >= height) return QSize(w, h);
    }
    return QSize();
}

// The largest picture a load decodes, also when it is read scaled down (the
// reader's own limit of 1024 MB as 32-bit pixels): a scaled JPEG load still
// decodes every source block, so a tiny damaged file claiming hundreds of
// megapixels would otherwise take seconds.
constexpr int64_t kMaxLoadPicturePixels = int64_t(1) << 28;
const QString kLoadTooLarge = QStringLiteral("The picture is too large");

// The most pixels one byte of a compressed picture may stand for where its
// format gives no closer bound (holdsClaimedPixels): far above what LZW or a
// lossy codec reaches on a photograph or a blank picture, far below what a
// forged header claims.
constexpr int64_t kMaxPixelsPerFileByte = 65536;

uint16_t littleEndian16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

uint32_t littleEndian32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

uint32_t bigEndian16(const uchar* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

// A device's bytes at any offset, read a window at a time: walking many
// small segments costs one read per window, not one per segment. The
// device is put back where it was when the window goes.
class TByteWindow {
public:
    explicit TByteWindow(QIODevice& device) : mDevice(device), mKept(device.pos()) {}
    ~TByteWindow() { mDevice.seek(mKept); }
    TByteWindow(const TByteWindow&) = delete;
    TByteWindow& operator=(const TByteWindow&) = delete;

    // The Count bytes at Offset (Count at most kSize), or null past the end.
    const uchar* at(qint64 offset, int count) {
        if (offset < mStart || offset + count > mStart + mBytes.size()) {
            if (offset < 0 || !mDevice.seek(offset)) return nullptr;
            mBytes = mDevice.read(kSize);
            mStart = offset;
            if (count > mBytes.size()) return nullptr;
        }
        return reinterpret_cast<const uchar*>(mBytes.constData()) + (offset - mStart);
    }

private:
    static constexpr int kSize = 64 * 1024;
    QIODevice& mDevice;
    const qint64 mKept;
    QByteArray mBytes;
    qint64 mStart = 0;
};

// An uncompressed BMP must hold every row. A run-length coded one (RLE8,
// RLE4) must hold a run for every 255 pixels of each row, two bytes each:
// the best ratio of its runs. Its escapes that leave pixels unset (the rest
// of a row or of the picture, a jump) are not counted: encoders write runs
// for a picture's pixels, and a forged header would otherwise have its
// whole claim drawn from two bytes. Empty when the header is not one whose
// rows can be counted.
std::optional<bool> bmpHoldsRows(QIODevice& device, const QSize& stored, qint64 start, int64_t bytes) {
    TByteWindow window(device);
    const uchar* h = window.at(start, 34);
    if (!h || h[0] != 'B' || h[1] != 'M') return std::nullopt;
    const char* head = reinterpret_cast<const char*>(h);
    const int64_t dataOffset = littleEndian32(head + 10);
    const uint32_t infoSize = littleEndian32(head + 14);
    if (infoSize < 40) return std::nullopt; // the old 12-byte header: sides of 16 bits
    const int bits = littleEndian16(head + 28);
    const uint32_t compression = littleEndian32(head + 30);
    const int64_t pixelBytes = bytes - dataOffset;
    if (compression == 1 || compression == 2)
        return 2 * int64_t(stored.height()) * ((int64_t(stored.width()) + 254) / 255) <= pixelBytes;
    // Plain rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS).
    if (compression != 0 && compression != 3 && compression != 6) return std::nullopt;
    const int64_t stride = (int64_t(stored.width()) * bits + 31) / 32 * 4;
    // The last row's padding may be missing.
    return stride * (stored.height() - 1) + (int64_t(stored.width()) * bits + 7) / 8 <= pixelBytes;
}

// The most pixels a picture may claim where its coding can describe any
// number of them in a few bytes (arithmetic-coded JPEG, whose adaptive coder
// codes a blank block in a thousandth of a bit), so that the claim cannot be
// checked against the bytes: 32 megapixels, far more than such files hold
// in practice, a fraction of what a forged header asks.
constexpr int64_t kMaxUncheckablePixels = int64_t(1) << 25;

// The bytes of a JPEG's entropy-coded segment that starts at At, up to the
// next marker (left in At): stuffed zeros and restart markers are no data.
int64_t entropyBytes(TByteWindow& window, qint64& at) {
    int64_t count = 0;
    for (;;) {
        const uchar* b = window.at(at, 1);
        if (!b) return count; // the file ends inside the data
        if (*b != 0xFF) {
            ++count, ++at;
            continue;
        }
        const uchar* next = window.at(at + 1, 1);
        if (!next) return count;
        if (*next == 0x00) {
            ++count, at += 2;
        } else if (*next >= 0xD0 && *next <= 0xD7) {
            at += 2;
        } else if (*next == 0xFF) {
            ++at; // fill before a marker
        } else {
            return count;
        }
    }
}

// A JPEG's entropy-coded data holds every 8 x 8 block of every component:
// in a sequential Huffman scan each block takes at least a DC code and an
// end-of-block code, each at least one bit long (a table may give a symbol
// a 1-bit code, never a shorter one); in a progressive file each block of
// each component first appears in a DC scan, at least one bit (the AC
// scans' end-of-band runs may then cover thousands of blocks with a code).
// Only the scans' own data counts: not the headers and tables between them,
// nor what follows the end-of-image marker. An arithmetic-coded file gives
// no such bound and is held to kMaxUncheckablePixels. Empty when the headers
// are not understood (the decoder then refuses the file itself).
std::optional<bool> jpegHoldsBlocks(QIODevice& device, qint64 start) {
    TByteWindow window(device);
    const uchar* soi = window.at(start, 2);
    if (!soi || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
    int bitsPerBlock = -1;
    int64_t neededBits = 0, dataBits = 0;
    qint64 at = start + 2;
    for (;;) {
        // The next marker as libjpeg finds it: bytes up to an 0xFF skipped,
        // fill bytes 0xFF skipped, and an 0xFF followed by 0 is no marker.
        const uchar* b = nullptr;
        int marker = 0;
        while (marker == 0) {
            while ((b = window.at(at, 1)) && *b != 0xFF)
                ++at;
            while ((b = window.at(at, 1)) && *b == 0xFF)
                ++at;
            if (!b) break;
            marker = *b;
            ++at;
        }
        if (marker == 0 || marker == 0xD9) break; // the end of the file or of the picture
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue; // no length
        if (marker == 0xD8) return std::nullopt;
        const uchar* lengthBytes = window.at(at, 2);
        if (!lengthBytes) break;
        const qint64 length = bigEndian16(lengthBytes);
        if (length < 2) return std::nullopt;
        if (marker == 0xDA) {
            if (bitsPerBlock < 0) return std::nullopt; // no frame before the scan: refused by the decoder
            at += length;
            dataBits += entropyBytes(window, at) * 8;
            if (dataBits >= neededBits) return true;
            continue;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (bitsPerBlock >= 0) return std::nullopt; // a second frame: refused by the decoder
            // Baseline and extended sequential Huffman: two bits a block;
            // progressive Huffman: one; arithmetic coding: no bound here;
            // lossless and hierarchical frames: not decoded at all.
            const uchar* f = window.at(at + 2, 6);
            if (!f) return std::nullopt;
            const int height = int(bigEndian16(f + 1));
            const int width = int(bigEndian16(f + 3));
            const int components = f[5];
            if (components < 1 || components > 4 || width == 0 || height == 0) return std::nullopt;
            switch (marker) {
            case 0xC0:
            case 0xC1:
                bitsPerBlock = 2;
                break;
            case 0xC2:
                bitsPerBlock = 1;
                break;
            case 0xC9:
            case 0xCA:
                return int64_t(width) * height <= kMaxUncheckablePixels;
            default:
                return std::nullopt;
            }
            const uchar* list = window.at(at + 8, 3 * components);
            if (!list) return std::nullopt;
            int h[4] = {}, v[4] = {};
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components; ++c) {
                h[c] = list[3 * c + 1] >> 4;
                v[c] = list[3 * c + 1] & 0x0F;
                if (h[c] < 1 || h[c] > 4 || v[c] < 1 || v[c] > 4) return std::nullopt;
                hMax = std::max(hMax, h[c]), vMax = std::max(vMax, v[c]);
            }
            // Each component's own blocks (an interleaved scan codes a few
            // more, padding its last units).
            for (int c = 0; c < components; ++c) {
                const int64_t w = (int64_t(width) * h[c] + hMax - 1) / hMax;
                const int64_t ht = (int64_t(height) * v[c] + vMax - 1) / vMax;
                neededBits += ((w + 7) / 8) * ((ht + 7) / 8) * bitsPerBlock;
            }
        }
        at += length;
    }
    if (bitsPerBlock < 0) return std::nullopt; // no frame: refused by the decoder
    return dataBits >= neededBits;
}

// A PNG's rows are deflated, and deflate codes at most 258 bytes with two
// bits (a 1-bit length code and a 1-bit distance code): 1032 bytes of rows
// per byte of file at most.
std::optional<bool> pngHoldsRows(QIODevice& device, const QSize& stored, qint64 start, int64_t bytes) {
    TByteWindow window(device);
    const uchar* head = window.at(start, 26);
    if (!head || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
    const int depth = head[24];
    int channels = 0;
    switch (head[25]) {
    case 0: // grey
    case 3: // palette
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return std::nullopt;
    }
    // Every pixel's bits, without the filter bytes and row padding (an
    // interlaced picture has more of them, never fewer pixel bits).
    const int64_t rowBytes = int64_t(stored.width()) * stored.height() * depth * channels / 8;
    return rowBytes <= bytes * 1032;
}

// An unsigned number of Size bytes (1, 2, 4 or 8) in either byte order.
uint64_t numberAt(const uchar* p, int size, bool little) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint64_t(p[little ? i : size - 1 - i]) << (8 * i);
    return value;
}

// A TIFF's pixels are in its strips (or tiles), and what they can hold
// depends on the compression: stored rows at least as many bytes, PackBits at
// most 128 bytes from 2, LZW at most a 4096-byte string from a code of at
// least 9 bits, deflate 1032 bytes from a byte, the fax codings at least a
// bit a row; other codings at least a byte per kMaxPixelsPerFileByte pixels.
// Only distinct bytes of the file count: strips that point at the same bytes
// (or beyond the file) add nothing. The first directory is the picture read.
// Empty when the structure is not understood (libtiff then refuses it).
std::optional<bool> tiffHoldsStrips(QIODevice& device, const QSize& stored, qint64 start, int64_t bytes) {
    TByteWindow window(device);
    const uchar* head = window.at(start, 16);
    if (!head || !((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M')))
        return std::nullopt;
    const bool little = head[0] == 'I';
    const uint64_t version = numberAt(head + 2, 2, little);
    if (version != 42 && version != 43) return std::nullopt;
    const bool big = version == 43; // BigTIFF: 8-byte counts and offsets
    const int countSize = big ? 8 : 2, entrySize = big ? 20 : 12, valueSize = big ? 8 : 4;
    const uint64_t directory = big ? numberAt(head + 8, 8, little) : numberAt(head + 4, 4, little);
    if (directory >= uint64_t(bytes)) return std::nullopt;
    const uchar* countBytes = window.at(start + qint64(directory), countSize);
    if (!countBytes) return std::nullopt;
    const uint64_t entries = numberAt(countBytes, countSize, little);
    if (entries > 4096) return std::nullopt;
    struct TArray {
        uint64_t type = 0, count = 0, valueAt = 0; // where the values are, from the picture's start
    } offsets, counts;
    uint64_t compression = 1, samples = 1, bitsPerSample = 1;
    for (uint64_t i = 0; i < entries; ++i) {
        const qint64 entryAt = start + qint64(directory) + countSize + qint64(i) * entrySize;
        const uchar* e = window.at(entryAt, entrySize);
        if (!e) return std::nullopt;
        const uint64_t tag = numberAt(e, 2, little), type = numberAt(e + 2, 2, little);
        const uint64_t count = numberAt(e + 4, valueSize, little);
        const int typeSize = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        const bool inside = typeSize > 0 && count * typeSize <= uint64_t(valueSize);
        const uint64_t valueAt = inside ? uint64_t(entryAt - start) + 4 + valueSize
                                        : numberAt(e + 4 + valueSize, valueSize, little);
        const uint64_t first =
            typeSize > 0 && count >= 1 && inside ? numberAt(e + 4 + valueSize, typeSize, little) : 0;
        switch (tag) {
        case 258: // bits per sample, the first sample's (they are alike in readable files)
            if (inside)
                bitsPerSample = first;
            else if (const uchar* p = window.at(start + qint64(valueAt), typeSize); p && typeSize == 2)
                bitsPerSample = numberAt(p, 2, little);
            break;
        case 259:
            compression = first;
            break;
        case 277:
            samples = first;
            break;
        case 273:
        case 324:
            offsets = TArray{type, count, valueAt};
            break;
        case 279:
        case 325:
            counts = TArray{type, count, valueAt};
            break;
        default:
            break;
        }
    }
    const auto size = [](uint64_t type) { return type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0; };
    if (offsets.count == 0 || offsets.count != counts.count || offsets.count > (uint64_t(1) << 22) ||
        size(offsets.type) == 0 || size(counts.type) == 0 || samples < 1 || samples > 16 ||
        bitsPerSample < 1 || bitsPerSample > 64)
        return std::nullopt;
    // The strips' byte ranges within the file, overlaps merged.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    ranges.reserve(size_t(offsets.count));
    for (uint64_t i = 0; i < offsets.count; ++i) {
        const uchar* o =
            window.at(start + qint64(offsets.valueAt + i * size(offsets.type)), size(offsets.type));
        const uchar* n = window.at(start + qint64(counts.valueAt + i * size(counts.type)), size(counts.type));
        if (!o || !n) return std::nullopt;
        const uint64_t from = numberAt(o, size(offsets.type), little);
        const uint64_t to =
            from + std::min<uint64_t>(numberAt(n, size(counts.type), little), uint64_t(bytes));
        if (from < uint64_t(bytes)) ranges.emplace_back(from, std::min<uint64_t>(to, uint64_t(bytes)));
    }
    std::sort(ranges.begin(), ranges.end());
    int64_t held = 0;
    uint64_t reached = 0;
    for (const auto& [from, to] : ranges) {
        const uint64_t begin = std::max(from, reached);
        if (to > begin) held += int64_t(to - begin), reached = to;
    }
    const int64_t pixels = int64_t(stored.width()) * stored.height();
    const int64_t rowBytes = (int64_t(stored.width()) * int64_t(samples * bitsPerSample) + 7) / 8;
    const int64_t pixelBytes = rowBytes * stored.height();
    switch (compression) {
    case 1:
        return pixelBytes <= held;
    case 32773:
        return pixelBytes <= held * 64;
    case 5:
        return pixelBytes <= held * 4096;
    case 8:
    case 32946:
        return pixelBytes <= held * 1032;
    case 2:
    case 3:
    case 4:
        return stored.height() <= held * 8;
    default:
        return pixels <= held * kMaxPixelsPerFileByte;
    }
}

// Whether the file is big enough for the pixels its header claims, looked at
// before the reader allocates its canvas: by what the picture's own format
// can hold per byte where that is known (BMP, JPEG, PNG, TIFF, the raw
// formats), within kMaxUncheckablePixels for codings that give no such bound
// (WebP and the rest; GIF has its own canvas budget), and in every case at
// least a byte per kMaxPixelsPerFileByte pixels.
bool holdsClaimedPixels(QIODevice* device, const QByteArray& format, const QSize& stored, qint64 start) {
    if (!device || !stored.isValid() || device->isSequential() || !device->isOpen()) return true;
    const int64_t bytes = device->size() - start;
    const int64_t pixels = int64_t(stored.width()) * stored.height();
    if (pixels > std::max<int64_t>(bytes, 1) * kMaxPixelsPerFileByte) return false;
    // The reader has moved on while reading the size: the headers are read
    // from where the picture starts, and the device left where it was.
    std::optional<bool> held;
    if (format == "bmp")
        held = bmpHoldsRows(*device, stored, start, bytes);
    else if (format == "jpeg")
        held = jpegHoldsBlocks(*device, start);
    else if (format == "png")
        held = pngHoldsRows(*device, stored, start, bytes);
    else if (format == "tiff")
        held = tiffHoldsStrips(*device, stored, start, bytes);
    // Raw samples: at least a bit a pixel (the bitmap kind), more in the others.
    else if (format == "ppm" || format == "pgm" || format == "pbm" || format == "wbmp" || format == "xbm")
        held = pixels <= bytes * 8;
    // Codings that describe any number of pixels in a few bytes (WebP's
    // lossless and lossy coders alike) give no bound from the bytes.
    else if (format != "gif")
        held = pixels <= kMaxUncheckablePixels;
    return held.value_or(true);
}

bool isVector(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// The size a drawing is rendered at: its stated size is no cost of its own
// (a few bytes may state 16000 x 16000), so it is drawn no larger than what
// covers Width x Height, or without them no larger than
// kMaxUncheckablePixels; proportions kept, never enlarged.
QSize vectorRenderSize(const QSize& stated, int width, int height) {
    if (!stated.isValid() || stated.isEmpty()) return stated;
    double scale = 1;
    if (width > 0 && height > 0)
        scale = std::max(double(width) / stated.width(), double(height) / stated.height());
    else if (int64_t(stated.width()) * stated.height() > kMaxUncheckablePixels)
        scale = std::sqrt(double(kMaxUncheckablePixels) / (double(stated.width()) * stated.height()));
    if (scale >= 1) return stated;
    return QSize(std::max(1, int(stated.width() * scale)), std::max(1, int(stated.height() * scale)));
}

// Readies the reader: false when the claimed size is above the load budget
// or more than the file can hold; else applies the size hint (JPEG pictures
// are decoded at a smaller built-in scale, drawings rendered at the size
// asked).
bool prepareRead(QImageReader& reader, int width, int height) {
    const qint64 start = reader.device() && reader.device()->isOpen() ? reader.device()->pos() : 0;
    const QSize stored = reader.size();
    if (isVector(reader.format())) {
        const QSize rendered = vectorRenderSize(stored, width, height);
        if (rendered != stored) reader.setScaledSize(rendered);
        return true;
    }
    if (stored.isValid() && int64_t(stored.width()) * stored.height() > kMaxLoadPicturePixels) return false;
    if (!holdsClaimedPixels(reader.device(), reader.format(), stored, start)) return false;
    if (width <= 0 || height <= 0) return true;
    if (reader.format() != "jpeg") return true;
    if (!stored.isValid()) return true;
    const QSize scaled = jpegScaledSize(stored, width, height);
    if (scaled.isValid() && scaled != stored) {
        reader.setScaledSize(scaled);
        // Below 50 the JPEG reader scales while decoding instead of after it.
        reader.setQuality(49);
    }
    return true;
}

// The canvas a GIF states, as Qt's GIF reader allocates it: the logical
// screen, where a side is 0 the first frame's position plus size. Invalid
// when the bytes state none. The device is left where it was.
QSize statedGifCanvas(QIODevice& device) {
    const qint64 start = device.pos();
    const QByteArray head = device.read(13);
    int width = 0, height = 0;
    if (head.size() == 13) {
        width = littleEndian16(head.constData() + 6);
        height = littleEndian16(head.constData() + 8);
        if (width == 0 || height == 0) {
            const uint8_t flags = uint8_t(head[10]);
            if (flags & 0x80) device.skip(qint64(3) << ((flags & 0x07) + 1)); // the global colour table
            // Extensions (label and data blocks) up to the first frame.
            char block = 0;
            while (device.getChar(&block) && block == '!' && device.getChar(&block)) {
                char length = 0;
                while (device.getChar(&length) && length != 0)
                    device.skip(uint8_t(length));
            }
            const QByteArray frame = block == ',' ? device.read(8) : QByteArray();
            if (frame.size() == 8) {
                if (width == 0)
                    width = littleEndian16(frame.constData()) + littleEndian16(frame.constData() + 4);
                if (height == 0)
                    height = littleEndian16(frame.constData() + 2) + littleEndian16(frame.constData() + 6);
            }
        }
    }
    device.seek(start);
    return QSize(width, height);
}

bool isGifBytes(QIODevice& device) {
    return device.peek(4) == "GIF8";
}

// Qt's GIF reader draws the whole canvas a header states before it can say
// how large the picture is: such a canvas is measured here first, before the
// reader sees the bytes.
bool gifCanvasTooLarge(QIODevice& device) {
    if (!isGifBytes(device)) return false;
    const QSize canvas = statedGifCanvas(device);
    return canvas.isValid() && !GifCanvasWithinBudget(canvas.width(), canvas.height());
}

// Readies a reader given a file for what the file's bytes are: false when they
// are a GIF whose canvas is above the budget. Qt's GIF reader also takes any
// bytes named *.gif for a GIF, and decodes them whole each time it is asked
// the format or the size: a file so named that is no GIF is read by what its
// bytes are (a misnamed JPEG loads, and damaged bytes fail at once).
bool screenGif(QImageReader& reader, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return true; // the reader reports it
    reader.setDecideFormatFromContent(lowerSuffix(fileName) == QLatin1String("gif") && !isGifBytes(file));
    return !gifCanvasTooLarge(file);
}

void toBitmap32(QImage picture, TBitmap32* bitmap) {
    // An opaque 32-bit picture already has every alpha byte at 255: it is
    // taken as it is instead of being copied.
    if (picture.format() == QImage::Format_RGB32) picture.reinterpretAsFormat(QImage::Format_ARGB32);
    bitmap->LoadFromImage(picture);
}

// Replaces a file by a finished temporary one.
bool replaceFile(const QString& temporary, const QString& target, QString& error) {
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// Named with this process's id, so that what a killed save leaves is known
// for a dead process's and swept by the next save in the folder.
QString temporaryNameFor(const QString& fileName) {
    SweepDeadSaves(QFileInfo(fileName).absolutePath(), true);
    return SaveTemporaryFor(fileName);
}

} // namespace

bool GifCanvasTooLarge(QIODevice& Device) {
    return gifCanvasTooLarge(Device);
}

QImage ReadPictureFile(const QString& File, const QSize& Fit) {
    const QString suffix = QFileInfo(File).suffix().toLower();
    const char* format = suffix == QLatin1String("png")                                      ? "png"
                         : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "jpeg"
                                                                                             : nullptr;
    const bool fitting = Fit.isValid() && !Fit.isEmpty();
    // The size the picture is shown at; a JPEG decoder scales down to near it.
    const auto fitted = [&](const QSize& stored) {
        return fitting && stored.isValid() && (stored.width() > Fit.width() || stored.height() > Fit.height())
                   ? stored.scaled(Fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                   : QSize();
    };
    const auto finish = [&](QImage picture) {
        const QSize to = fitted(picture.size());
        return to.isValid() ? picture.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture;
    };
    // Either way a claim beyond the budget or beyond what the file holds is
    // refused before the reader makes its canvas.
    if (format) {
        QImageReader reader(File, format);
        reader.setAutoDetectImageFormat(false);
        const QSize to = fitted(reader.size());
        if (!prepareRead(reader, to.width(), to.height())) return QImage();
        QImage picture = reader.read();
        if (!picture.isNull()) return finish(std::move(picture));
    }
    QImageReader reader(File);
    if (!screenGif(reader, File) || !prepareRead(reader, 0, 0)) return QImage();
    return finish(reader.read());
}

std::vector<QImage> ReadPictures(const std::vector<QString>& Files, const QSize& Fit) {
    std::vector<QImage> pictures(Files.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < Files.size(); i = next++)
            pictures[i] = ReadPictureFile(Files[i], Fit);
    };
    // A thread is worth its start for a few pictures at least.
    const size_t helpers = std::min<size_t>(
        std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1), Files.size() / 8);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return pictures;
}

void InitImageIO() {
    colorManagement = true;
    // Large panoramas are ordinary material here; Qt's default limit is 256 MB.
    if (QImageReader::allocationLimit() < 1024) QImageReader::setAllocationLimit(1024);
    std::lock_guard<std::mutex> guard(sharedReaderLock);
    if (!sharedReader) sharedReader = std::make_unique<QImageReader>();
}

int ReadExifOrientation(const QString& FileName) {
    return orientationOf(exif_data_new_from_file(QFile::encodeName(FileName).constData()));
}

QString ReadExifDateText(const QString& FileName) {
    ExifData* data = exif_data_new_from_file(QFile::encodeName(FileName).constData());
    if (!data) return QString();
    auto textOf = [data](ExifIfd ifd, ExifTag tag) {
        ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
        if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data || entry->size == 0)
            return QString();
        // ASCII values carry their terminator within size; never read past it.
        const auto* bytes = reinterpret_cast<const char*>(entry->data);
        return QString::fromLatin1(bytes, int(qstrnlen(bytes, entry->size))).trimmed();
    };
    QString text = textOf(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (text.isEmpty()) text = textOf(EXIF_IFD_0, EXIF_TAG_DATE_TIME);
    exif_data_unref(data);
    return text;
}

int ReadExifOrientation(const QByteArray& JpegBytes) {
    if (JpegBytes.size() < 4) return 0;
    return orientationOf(exif_data_new_from_data(
        reinterpret_cast<const unsigned char*>(JpegBytes.constData()), unsigned(JpegBytes.size())));
}

QString LoadPictureToBitmap32(QImageReader& Reader, TBitmap32* Bitmap, const QString& FileName, int Width,
                              int Height, bool Thumbnail) {
    (void)Thumbnail; // no reader here returns embedded previews: the picture itself always suffices
    if (!Bitmap) return kBitmapNil;
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) return kFileNotFound;
    try {
        Bitmap->SetSize(0, 0);
        QImage picture;
        const QString suffix = lowerSuffix(FileName);
        if (isMetafile(suffix)) {
            picture = LoadMetafilePicture(FileName, Width, Height);
        } else if (isHeic(suffix)) {
            // A library that gives up half way may have sized the bitmap
            // already: a failure must leave it empty ("Invalid image format").
            if (!LoadHeicBitmap32(FileName, Bitmap, std::max(Width, Height))) Bitmap->SetSize(0, 0);
        } else {
            Reader.setFileName(FileName);
            Reader.setAutoTransform(false);
            Reader.setScaledSize(QSize()); // the reader may come from an earlier call
            Reader.setQuality(-1);
            if (suffix == QLatin1String("mask"))
                Reader.setFormat("jpeg");
            else if (suffix == QLatin1String("qvxp"))
                Reader.setFormat("png"); // the preview picture at the start of a project file
            else
                Reader.setFormat(QByteArray()); // from the extension, else from the content
            if (!screenGif(Reader, FileName)) return kLoadTooLarge;
            const bool jpeg = Reader.format() == "jpeg";
            if (!prepareRead(Reader, Width, Height)) return kLoadTooLarge;
            picture = Reader.read();
            if (!picture.isNull()) {
                picture = managedColours(std::move(picture));
                if (jpeg) picture = applyOrientation(picture, ReadExifOrientation(FileName));
            }
        }
        if (Bitmap->Empty()) {
            if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
                Bitmap->DrawMode = dmBlend;
                return kInvalidFormat;
            }
            toBitmap32(std::move(picture), Bitmap);
        }
        Bitmap->DrawMode = dmBlend;
        return QString();
    } catch (const std::exception& e) {
        return kErrorPrefix + QString::fromLocal8Bit(e.what());
    }
}

QString LoadPictureToBitmap32(TBitmap32* Bitmap, const QString& FileName, int Width, int Height,
                              bool Thumbnail) {
    if (!Bitmap) return kBitmapNil;
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) return kFileNotFound;
    try {
        QImageReader reader; // one per call: calls on different threads share nothing
        return LoadPictureToBitmap32(reader, Bitmap, FileName, Width, Height, Thumbnail);
    } catch (const std::exception& e) {
        return kErrorPrefix + QString::fromLocal8Bit(e.what());
    }
}

QString LoadPictureToBitmap32(TBitmap32* Bitmap, QIODevice* Stream, int Width, int Height) {
    if (!Bitmap) return kBitmapNil;
    if (!Stream || Stream->size() == 0) return kFileNotFound;
    try {
        if (!Stream->isOpen() && !Stream->open(QIODevice::ReadOnly)) return kFileNotFound;
        Stream->seek(0);
        const QByteArray bytes = Stream->readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (gifCanvasTooLarge(buffer)) return kLoadTooLarge;
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);
        const bool jpeg = reader.format() == "jpeg";
        if (!prepareRead(reader, Width, Height)) return kLoadTooLarge;
        QImage picture = reader.read();
        QString result;
        if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
            picture = managedColours(std::move(picture));
            if (jpeg) picture = applyOrientation(picture, ReadExifOrientation(bytes));
            toBitmap32(std::move(picture), Bitmap);
        } else {
            result = kInvalidFormat;
        }
        Bitmap->DrawMode = dmBlend;
        return result;
    } catch (const std::exception& e) {
        return kErrorPrefix + QString::fromLocal8Bit(e.what());
    }
}

QImage ReadPictureBytes(const QByteArray& Bytes, const QSize& Largest) {
    try {
        QBuffer buffer;
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        if (gifCanvasTooLarge(buffer)) return QImage();
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);
        if (!prepareRead(reader, 0, 0)) return QImage();
        const QSize stated = reader.size();
        if (!stated.isValid() || stated.width() > Largest.width() || stated.height() > Largest.height())
            return QImage();
        return managedColours(reader.read());
    } catch (const std::exception&) {
        return QImage();
    }
}

QString LoadPictureToIEBitmap(QImage* IEBitmap, const QString& FileName, bool Thumbnail, int Width,
                              int Height) {
    if (!IEBitmap) return kBitmapNil;
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return QStringLiteral("File not found for LoadPictureToBitmap32");
    try {
        std::lock_guard<std::mutex> guard(sharedReaderLock);
        if (!sharedReader) sharedReader = std::make_unique<QImageReader>();
        QImageReader& reader = *sharedReader;
        *IEBitmap = QImage();
        QImage picture;
        const QString suffix = lowerSuffix(FileName);
        if (isMetafile(suffix)) {
            picture = LoadMetafilePicture(FileName, Width, Height);
        } else if (isHeic(suffix)) {
            if (!LoadHeicVclBitmap(FileName, &picture, Thumbnail ? 128 : std::max(Width, Height)))
                picture = QImage();
        } else {
            reader.setFileName(FileName);
            reader.setAutoTransform(false);
            reader.setScaledSize(QSize());
            reader.setQuality(-1);
            if (suffix == QLatin1String("mask"))
                reader.setFormat("jpeg");
            else
                reader.setFormat(QByteArray()); // from the extension, else from the content
            if (!screenGif(reader, FileName) || !prepareRead(reader, Width, Height)) {
                reader.setFileName(QString());
                return kLoadTooLarge;
            }
            picture = reader.read();
            if (!picture.isNull()) picture = managedColours(std::move(picture));
            reader.setFileName(QString()); // lets go of the file
        }
        if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
            return QStringLiteral("Invalid image format for LoadPictureToBitmap32");
        *IEBitmap = std::move(picture);
        return QString();
    } catch (const std::exception& e) {
        return kErrorPrefix + QString::fromLocal8Bit(e.what());
    }
}

std::unique_ptr<QImage> Bitmap32ToIEBitmap(const TBitmap32* Bitmap) {
    if (!Bitmap) return std::make_unique<QImage>();
    if (Bitmap->Empty())
        return std::make_unique<QImage>(QImage(Bitmap->Width(), Bitmap->Height(), QImage::Format_ARGB32));
    return std::make_unique<QImage>(Bitmap->ToImage());
}

std::unique_ptr<TBitmap32> IEBitmapToBitmap32(const QImage* IEBitmap) {
    auto bitmap = std::make_unique<TBitmap32>();
    if (!IEBitmap || IEBitmap->isNull() || IEBitmap->width() == 0 || IEBitmap->height() == 0) return bitmap;
    toBitmap32(*IEBitmap, bitmap.get());
    return bitmap;
}

bool SaveBitmap32ToFile(const TBitmap32* Bitmap, const QString& FileName, int Dpi) {
    if (!Bitmap || Bitmap->Empty()) return false;
    try {
        QImage image = Bitmap->ToImage();
        if (Dpi != -1 && Dpi > 0) {
            const int dotsPerMeter = int(Dpi / 0.0254 + 0.5);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
        }
        const QString temporary = temporaryNameFor(FileName);
        QImageWriter writer(temporary, QFileInfo(FileName).suffix().toLower().toLatin1());
        if (!writer.write(image)) {
            QFile::remove(temporary);
            return false;
        }
        QString error;
        SaveStep(FileName);
        if (!replaceFile(temporary, FileName, error)) {
            QFile::remove(temporary);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveBitmap32ToPngStream(const TBitmap32* Bitmap, QIODevice* Stream) {
    if (!Bitmap || Bitmap->Empty()) return true;
    if (!Stream) return false;
    try {
        if (!Stream->isOpen() && !Stream->open(QIODevice::WriteOnly)) return false;
        QImageWriter writer(Stream, "png");
        return writer.write(Bitmap->Image());
    } catch (...) {
        return false;
    }
}

void PngToBitmap32(const QImage& Png, TBitmap32* Bitmap) {
    if (!Bitmap) return;
    if (Png.isNull()) {
        Bitmap->SetSize(0, 0);
        return;
    }
    toBitmap32(Png, Bitmap);
}

void Dib32ToBitmap32(const QImage& Graphic, TBitmap32* Bitmap) {
    if (!Bitmap) return;
    Bitmap->SetSize(Graphic.width(), Graphic.height());
    if (Bitmap->Empty() || Graphic.depth() != 32) return;
    for (int y = 0; y < Graphic.height(); ++y)
        std::memcpy(Bitmap->ScanLine(y), Graphic.constScanLine(y), size_t(Graphic.width()) * 4);
}

bool IsJpegFile(const QString& FileName) {
    const QString suffix = lowerSuffix(FileName);
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

bool IsAnimatedGif(const QString& FileName) {
    if (lowerSuffix(FileName) != QLatin1String("gif")) return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Bytes that are no GIF are no animation, nor is a canvas the loader refuses.
    if (!isGifBytes(file) || gifCanvasTooLarge(file)) return false;
    const QByteArray head = file.read(13 + 768 + 19);
    if (head.size() >= 13) {
        const uint8_t flags = uint8_t(head[10]);
        int offset = 13;
        if (flags & 0x80) offset += 3 * (1 << ((flags & 0x07) + 1));
        if (head.mid(offset, 3) == QByteArray("\x21\xFF\x0B", 3) && head.mid(offset + 3, 11) == "NETSCAPE2.0")
            return true;
    }
    file.close();
    QImageReader reader(FileName, "gif");
    return reader.imageCount() > 1;
}

namespace {

// The largest picture the file operations decode or transform (512 MB as
// 32-bit pixels, a 16384 x 8192 panorama). A damaged header claiming more would
// otherwise cost gigabytes and replace a small file with a huge one.
constexpr int64_t kMaxFilePicturePixels = int64_t(1) << 27;

bool withinPixelBudget(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width * height <= kMaxFilePicturePixels;
}

QString rotateJpeg(const QString& source, const QString& temporary, int code) {
    int operation;
    switch (code) {
    case 6:
        operation = TJXOP_ROT90;
        break;
    case 7:
        operation = TJXOP_ROT180;
        break;
    case 8:
        operation = TJXOP_ROT270;
        break;
    default:
        return QString();
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    const QByteArray bytes = in.readAll();
    in.close();
    tjhandle handle = tjInitTransform();
    if (!handle) return QStringLiteral("cannot start the JPEG transformation");
    const auto* jpeg = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto jpegSize = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle, jpeg, jpegSize, &width, &height, &subsampling, &colourspace) != 0) {
        const QString error = QString::fromLocal8Bit(tjGetErrorStr2(handle));
        tjDestroy(handle);
        return error;
    }
    QBuffer claim;
    claim.setData(bytes);
    claim.open(QIODevice::ReadOnly);
    if (!withinPixelBudget(width, height) || !holdsClaimedPixels(&claim, "jpeg", QSize(width, height), 0)) {
        tjDestroy(handle);
        return kLoadTooLarge;
    }
    tjtransform transform{};
    transform.op = operation;
    // Turned exactly when the sides are whole blocks (8 or 16 pixels). A
    // partial edge block cannot be turned losslessly: trimming drops it (at
    // most 15 pixels of one edge, and only where the turn needs it) rather
    // than leaving it unturned at the wrong edge. README says so.
    transform.options = TJXOPT_TRIM;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int status = tjTransform(handle, jpeg, jpegSize, 1, &output, &outputSize, &transform, 0);
    QString error;
    if (status != 0) error = QString::fromLocal8Bit(tjGetErrorStr2(handle));
    tjDestroy(handle);
    if (error.isEmpty()) {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(output), qint64(outputSize)) != qint64(outputSize) ||
            !out.flush())
            error = out.errorString();
        out.close();
    }
    if (output) tjFree(output);
    if (error.isEmpty()) replaceFile(temporary, source, error);
    return error;
}

QString rotateOther(const QString& source, const QString& temporary, int code) {
    int degrees;
    switch (code) {
    case 6:
        degrees = 90;
        break;
    case 7:
        degrees = 180;
        break;
    case 8:
        degrees = 270;
        break;
    default:
        return QString();
    }
    QImageReader reader(source);
    if (!screenGif(reader, source)) return kLoadTooLarge;
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    // Written back in its own format: one that cannot be written (a drawing)
    // is not decoded at all.
    if (!format.isEmpty() && !QImageWriter::supportedImageFormats().contains(format))
        return QStringLiteral("cannot write ") + QString::fromLatin1(format);
    // The header's size, before anything is decoded.
    const QSize size = reader.size();
    if (!withinPixelBudget(size.width(), size.height()))
        return size.isValid() ? kLoadTooLarge : reader.errorString();
    if (!holdsClaimedPixels(reader.device(), format, size, 0)) return kLoadTooLarge;
    const QImage image = reader.read();
    if (image.isNull()) return reader.errorString();
    QImageWriter writer(temporary, format);
    if (!writer.write(image.transformed(QTransform().rotate(degrees)))) return writer.errorString();
    QString error;
    replaceFile(temporary, source, error);
    return error;
}

} // namespace

QString RotateImageFile(const QString& FileName, int Code) {
    if (isHeic(lowerSuffix(FileName))) return QString();
    const QString temporary = temporaryNameFor(FileName);
    QString error;
    try {
        error = IsJpegFile(FileName) ? rotateJpeg(FileName, temporary, Code)
                                     : rotateOther(FileName, temporary, Code);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (QFileInfo::exists(temporary)) QFile::remove(temporary);
    if (!error.isEmpty()) return QStringLiteral("Error write file\r\n") + error;
    return QString();
}

// ---------------------------------------------------------------------------
// Bitmap geometry and drawing

namespace {

// Largest picture a crop may produce; beyond it the rectangle is damaged data.
constexpr int64_t kMaxCropPixels = int64_t(1) << 28;

void StretchInto(const TBitmap32& src, TBitmap32& dst) {
    TBitmap32 copy;
    copy.Assign(src);
    copy.DrawMode = dmOpaque;
    copy.SetResampler(std::make_unique<TLinearResampler>());
    copy.DrawTo(dst, dst.BoundsRect());
}

QImage ToArgb(const QImage& img) {
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

bool ResizeBitmap32(TBitmap32* Bitmap, int Width, int Height, bool KeepAspect) {
    if (!Bitmap || Width < 1 || Height < 1) return false;
    if (Bitmap->Width() == Width && Bitmap->Height() == Height) return true;
    TBitmap32 copy;
    copy.Assign(*Bitmap);
    int w = Width, h = Height;
    if (KeepAspect && !copy.Empty()) {
        const TRect fit = GetFitRect(Rect(0, 0, Width, Height), copy.Width(), copy.Height());
        w = std::max(fit.Width(), 1);
        h = std::max(fit.Height(), 1);
    }
    Bitmap->SetSize(w, h);
    Bitmap->Clear(0);
    if (!copy.Empty()) StretchInto(copy, *Bitmap);
    return true;
}

bool ResizeIEBitmap(QImage* IEBitmap, int Width, int Height, bool KeepAspect) {
    if (!IEBitmap) return false;
    try {
        TBitmap32 b;
        b.LoadFromImage(*IEBitmap);
        if (!ResizeBitmap32(&b, Width, Height, KeepAspect)) return false;
        *IEBitmap = b.ToImage();
        return true;
    } catch (...) {
        return false;
    }
}

bool ResizeBitmap(QImage* Bitmap, int Width, int Height, bool KeepAspect) {
    if (!Bitmap || Width < 1 || Height < 1) return false;
    if (Bitmap->width() == Width && Bitmap->height() == Height) return true;
    int w = Width, h = Height;
    if (KeepAspect && !Bitmap->isNull()) {
        const TRect fit = GetFitRect(Rect(0, 0, Width, Height), Bitmap->width(), Bitmap->height());
        w = std::max(fit.Width(), 1);
        h = std::max(fit.Height(), 1);
    }
    if (Bitmap->isNull()) {
        *Bitmap = QImage(w, h, QImage::Format_RGB32);
        Bitmap->fill(Qt::white);
        return true;
    }
    *Bitmap = Bitmap->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

void ShrinkBitmap32ToFit(TBitmap32* Bitmap, int Width, int Height) {
    if (!Bitmap || Bitmap->Empty() || Width < 1 || Height < 1) return;
    if (Bitmap->Width() <= Width && Bitmap->Height() <= Height) return;
    Bitmap->LoadFromImage(
        Bitmap->Image().scaled(Width, Height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ResizeBitmap32Canvas(TBitmap32* Bitmap, int Width, int Height) {
    if (!Bitmap) return;
    TBitmap32 old;
    old.Assign(*Bitmap);
    Bitmap->SetSize(0, 0);
    Bitmap->SetSize(Width, Height); // all zero
    old.DrawMode = dmOpaque;
    old.DrawTo(*Bitmap, 0, 0);
}

void CropBitmap32Relative(TBitmap32* Bitmap, const TFloatRect& R) {
    if (!Bitmap || Bitmap->Empty()) return;
    const int w = Bitmap->Width(), h = Bitmap->Height();
    const int64_t l = Round(double(R.Left) * w), t = Round(double(R.Top) * h);
    const int64_t r = Round(double(R.Right) * w), b = Round(double(R.Bottom) * h);
    if (l <= 0 && t <= 0 && r >= w && b >= h) return;
    // Sides beyond a million pixels are damaged data (and their differences
    // could overflow), as are empty or absurdly large results.
    constexpr int64_t kMaxSide = 1000000;
    const auto wild = [](int64_t v) { return v < -kMaxSide || v > kMaxSide; };
    if (wild(l) || wild(t) || wild(r) || wild(b)) return;
    if (r - l < 1 || b - t < 1 || (r - l) * (b - t) > kMaxCropPixels) return;
    TBitmap32 old;
    old.Assign(*Bitmap);
    old.DrawMode = dmOpaque;
    const TCombineMode mode = Bitmap->CombineMode;
    Bitmap->SetSize(0, 0);
    Bitmap->SetSize(int(r - l), int(b - t));
    old.DrawTo(*Bitmap, int(-l), int(-t));
    Bitmap->CombineMode = mode;
}

bool IsPartialRect(const TFloatRect& R) {
    return Round(double(R.Left) * 1000000) > 0 || Round(double(R.Top) * 1000000) > 0 ||
           Round(double(R.Right) * 1000000) < 1000000 || Round(double(R.Bottom) * 1000000) < 1000000;
}

TFloatRect GetFitRectFD(const TFloatRect& R, double Width, double Height, int HAlign, int VAlign) {
    if (Width < 1 || Height < 1) return R;
    const double rw = R.Width(), rh = R.Height();
    const double aspect = Width / Height;
    double w, h;
    if (rh > 0 && aspect > rw / rh) {
        w = rw;
        h = rw / aspect;
    } else {
        h = rh;
        w = rh * aspect;
    }
    double left = R.Left + (rw - w) / 2, top = R.Top + (rh - h) / 2;
    if (HAlign == 0)
        left = R.Left;
    else if (HAlign == 1)
        left = R.Right - w;
    if (VAlign == 0)
        top = R.Top;
    else if (VAlign == 1)
        top = R.Bottom - h;
    return FloatRect(TFloat(left), TFloat(top), TFloat(left + w), TFloat(top + h));
}

TFloatRect GetFitRectF(const TFloatRect& R, int Width, int Height, int HAlign, int VAlign) {
    return GetFitRectFD(R, Width, Height, HAlign, VAlign);
}

TRect GetFitRect(const TRect& R, int Width, int Height, int HAlign, int VAlign) {
    if (Width < 1 || Height < 1) return R;
    const int rw = R.Width(), rh = R.Height();
    const double aspect = double(Width) / Height;
    int w, h;
    if (rh > 0 && aspect > double(rw) / rh) {
        w = rw;
        h = RoundInt(rw / aspect);
    } else {
        h = rh;
        w = RoundInt(rh * aspect);
    }
    int left = R.Left + RoundInt((rw - w) / 2.0), top = R.Top + RoundInt((rh - h) / 2.0);
    if (HAlign == 0)
        left = R.Left;
    else if (HAlign == 1)
        left = R.Right - w;
    if (VAlign == 0)
        top = R.Top;
    else if (VAlign == 1)
        top = R.Bottom - h;
    return Rect(left, top, left + w, top + h);
}

TFloatRect GetCoverRectF(const TFloatRect& R, int Width, int Height) {
    if (Width < 1 || Height < 1) return R;
    const double rw = R.Width(), rh = R.Height();
    const double aspect = double(Width) / Height;
    double w, h;
    if (rh <= 0 || aspect >= rw / rh) {
        h = rh;
        w = double(Round(rh * aspect));
    } else {
        w = rw;
        h = double(Round(rw / aspect));
    }
    const double left = R.Left + (rw - w) / 2, top = R.Top + (rh - h) / 2;
    return FloatRect(TFloat(left), TFloat(top), TFloat(left + w), TFloat(top + h));
}

TRect GetCoverRect(const TRect& R, int Width, int Height) {
    if (Width < 1 || Height < 1) return R;
    const int rw = R.Width(), rh = R.Height();
    const double aspect = double(Width) / Height;
    int w, h;
    if (rh <= 0 || aspect >= double(rw) / rh) {
        h = rh;
        w = RoundInt(rh * aspect);
    } else {
        w = rw;
        h = RoundInt(rw / aspect);
    }
    const int left = R.Left + RoundInt((rw - w) / 2.0), top = R.Top + RoundInt((rh - h) / 2.0);
    return Rect(left, top, left + w, top + h);
}

double AngleBetweenPoints(const TFloatPoint& P1, const TFloatPoint& P2) {
    return std::atan2(double(P1.X) - P2.X, double(P1.Y) - P2.Y) * 180.0 / M_PI;
}

TFloatPoint RotatePointAround(const TFloatPoint& P, const TFloatPoint& C, double Angle) {
    const double a = Angle * M_PI / 180.0;
    const double dx = double(P.X) - C.X, dy = double(P.Y) - C.Y;
    return FloatPoint(TFloat(C.X + dx * std::cos(a) - dy * std::sin(a)),
                      TFloat(C.Y + dx * std::sin(a) + dy * std::cos(a)));
}

void AlphaToGrayMask(TBitmap32* Dest, const TBitmap32* Src) {
    if (!Dest || !Src) return;
    Dest->SetSize(Src->Width(), Src->Height());
    for (int y = 0; y < Src->Height(); ++y) {
        const TColor32* s = Src->ScanLine(y);
        TColor32* d = Dest->ScanLine(y);
        for (int x = 0; x < Src->Width(); ++x)
            d[x] = Gray32(255 - AlphaComponent(s[x]));
    }
}

void LumaToAlphaMask(TBitmap32* Dest, const TBitmap32* Src, TColor32 FillColor) {
    if (!Dest || !Src) return;
    Dest->SetSize(Src->Width(), Src->Height());
    Dest->Clear(FillColor);
    IntensityToAlpha(*Dest, *Src, true);
}

void InvertBitmap(QImage* Bitmap) {
    if (!Bitmap || Bitmap->isNull()) return;
    *Bitmap = Bitmap->convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < Bitmap->height(); ++y) {
        uchar* p = Bitmap->scanLine(y);
        for (int i = 0; i < 3 * Bitmap->width(); ++i)
            p[i] = uchar(255 - p[i]);
    }
}

void DrawBottomCaption(TBitmap32* Bitmap, const QString& Text) {
    if (!Bitmap || Text.isEmpty() || Bitmap->Width() <= 32 || Bitmap->Height() <= 32) return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return; // no fonts without it
    const int w = Bitmap->Width(), h = Bitmap->Height();
    const int left = RoundInt(w * 0.04), right = RoundInt(w * 0.96);
    const int top = RoundInt(h * 0.78), bottom = RoundInt(h * 0.96);
    const QRect band(left, top, right - left, bottom - top);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, RoundInt(h * 0.05)));
    QPainter p(&Bitmap->Image());
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    const QFontMetrics fm(font);
    const QRect need = fm.boundingRect(band, flags, Text);
    if (need.height() <= band.height() && need.width() <= band.width()) {
        p.drawText(band, flags, Text);
    } else {
        // Too long for the band: one line with an ellipsis in the middle.
        p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter,
                   fm.elidedText(Text, Qt::ElideMiddle, band.width()));
    }
}

void Draw9Slice(const TBitmap32& Src, TBitmap32& Dst, int x1, int y1, int x2, int y2) {
    if (Src.Empty() || Dst.Empty()) return;
    const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
    x1 = std::clamp(x1, 0, sw);
    x2 = std::clamp(x2, x1, sw);
    y1 = std::clamp(y1, 0, sh);
    y2 = std::clamp(y2, y1, sh);
    const int dx2 = dw - (sw - x2), dy2 = dh - (sh - y2);
    const int xs[4] = {0, x1, x2, sw}, ys[4] = {0, y1, y2, sh};
    const int dxs[4] = {0, x1, dx2, dw}, dys[4] = {0, y1, dy2, dh};
    for (int r = 0; r < 3; ++r) {
        if (r == 1 && dys[2] <= dys[1]) continue; // no room for the middle row
        for (int c = 0; c < 3; ++c) {
            const TRect s = Rect(xs[c], ys[r], xs[c + 1], ys[r + 1]);
            const TRect d = Rect(dxs[c], dys[r], dxs[c + 1], dys[r + 1]);
            if (s.IsEmpty() || d.IsEmpty()) continue;
            Src.DrawTo(Dst, d, s);
        }
    }
}

void ResizePicture9Slice(QImage* Picture, int LeftPart, int RightPart, int NewWidth, int NewHeight) {
    ResizePicture9Slice(Picture, LeftPart, RightPart, 0, 0, NewWidth, NewHeight);
}

void ResizePicture9Slice(QImage* Picture, int LeftPart, int RightPart, int TopPart, int BottomPart,
                         int NewWidth, int NewHeight) {
    if (!Picture || Picture->isNull() || NewWidth < 1 || NewHeight < 1) return;
    try {
        TBitmap32 src;
        src.LoadFromImage(*Picture);
        src.DrawMode = dmBlend;
        src.CombineMode = cmMerge;
        src.SetResampler(std::make_unique<TDraftResampler>());
        TBitmap32 dst(NewWidth, NewHeight);
        dst.Clear(0);
        Draw9Slice(src, dst, LeftPart, TopPart, src.Width() - RightPart, src.Height() - BottomPart);
        *Picture = ToArgb(dst.Image());
    } catch (...) {
        // Leaves the picture as it was.
    }
}

void ResizeImageButtonImages(IImageButtonPictures* Button, int NewWidth, int LeftPart, int RightPart) {
    if (!Button) return;
    for (int i = 0; i < IImageButtonPictures::StatePictureCount; ++i) {
        QImage* picture = Button->StatePicture(i);
        if (picture && !picture->isNull())
            ResizePicture9Slice(picture, LeftPart, RightPart, NewWidth, picture->height());
    }
    Button->StatePicturesChanged();
}

void FitImageButtonToText(IImageButtonPictures* Button, int LeftPart, int RightPart) {
    if (!Button) return;
    const int textWidth = QFontMetrics(Button->ButtonFont()).horizontalAdvance(Button->ButtonCaption());
    ResizeImageButtonImages(Button, LeftPart + textWidth + RightPart + Button->ButtonOffsetTextX(), LeftPart,
                            RightPart);
}
