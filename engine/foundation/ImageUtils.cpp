#include "ImageUtils.h"

#include "HeicLoader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTransform>

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::atomic<bool> colorManagement{false};
std::mutex sharedReaderLock;
std::unique_ptr<QImageReader> sharedReader;

const QString kBitmapNil = QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
const QString kFileNotFound = QStringLiteral("File not found");
const QString kInvalidFormat = QStringLiteral("Invalid image format");
const QString kErrorPrefix = QStringLiteral("LoadPictureToBitmap32: ");

QString lowerSuffix(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

bool isHeic(const QString& suffix) { return suffix == QLatin1String("heic") || suffix == QLatin1String("avif"); }
bool isMetafile(const QString& suffix) { return suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"); }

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

// Size hints for the reader: only JPEG pictures are decoded smaller.
void applySizeHint(QImageReader& reader, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (reader.format() != "jpeg") return;
    const QSize stored = reader.size();
    if (!stored.isValid()) return;
    const QSize scaled = jpegScaledSize(stored, width, height);
    if (scaled.isValid() && scaled != stored) {
        reader.setScaledSize(scaled);
        // Below 50 the JPEG reader scales while decoding instead of after it.
        reader.setQuality(49);
    }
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

QString temporaryNameFor(const QString& fileName) {
    QString name = fileName + QStringLiteral(".tmp");
    while (QFileInfo::exists(name)) name += QStringLiteral(".tmp");
    return name;
}

} // namespace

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

int ReadExifOrientation(const QByteArray& JpegBytes) {
    if (JpegBytes.size() < 4) return 0;
    return orientationOf(exif_data_new_from_data(reinterpret_cast<const unsigned char*>(JpegBytes.constData()),
                                                 unsigned(JpegBytes.size())));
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
            // No metafile renderer on Linux: nothing is rasterised.
        } else if (isHeic(suffix)) {
            LoadHeicBitmap32(FileName, Bitmap, std::max(Width, Height));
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
            const bool jpeg = Reader.format() == "jpeg";
            applySizeHint(Reader, Width, Height);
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

QString LoadPictureToBitmap32(TBitmap32* Bitmap, const QString& FileName, int Width, int Height, bool Thumbnail) {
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
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);
        const bool jpeg = reader.format() == "jpeg";
        applySizeHint(reader, Width, Height);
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

QString LoadPictureToIEBitmap(QImage* IEBitmap, const QString& FileName, bool Thumbnail, int Width, int Height) {
    if (!IEBitmap) return kBitmapNil;
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) return QStringLiteral("File not found for LoadPictureToBitmap32");
    try {
        std::lock_guard<std::mutex> guard(sharedReaderLock);
        if (!sharedReader) sharedReader = std::make_unique<QImageReader>();
        QImageReader& reader = *sharedReader;
        *IEBitmap = QImage();
        QImage picture;
        const QString suffix = lowerSuffix(FileName);
        if (isMetafile(suffix)) {
            // No metafile renderer on Linux.
        } else if (isHeic(suffix)) {
            LoadHeicVclBitmap(FileName, &picture, Thumbnail ? 128 : std::max(Width, Height));
        } else {
            reader.setFileName(FileName);
            reader.setAutoTransform(false);
            reader.setScaledSize(QSize());
            reader.setQuality(-1);
            if (suffix == QLatin1String("mask"))
                reader.setFormat("jpeg");
            else
                reader.setFormat(QByteArray()); // from the extension, else from the content
            applySizeHint(reader, Width, Height);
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
    if (Bitmap->Empty()) return std::make_unique<QImage>(QImage(Bitmap->Width(), Bitmap->Height(), QImage::Format_ARGB32));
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
    const QByteArray head = file.read(13 + 768 + 19);
    if (head.size() >= 13 && head.startsWith("GIF")) {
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

QString rotateJpeg(const QString& source, const QString& temporary, int code) {
    int operation;
    switch (code) {
    case 6: operation = TJXOP_ROT90; break;
    case 7: operation = TJXOP_ROT180; break;
    case 8: operation = TJXOP_ROT270; break;
    default: return QString();
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    const QByteArray bytes = in.readAll();
    in.close();
    tjhandle handle = tjInitTransform();
    if (!handle) return QStringLiteral("cannot start the JPEG transformation");
    tjtransform transform{};
    transform.op = operation;
    // Edge blocks that do not fill a whole block cannot be turned losslessly;
    // they are dropped instead of being left unturned at the wrong edge.
    transform.options = TJXOPT_TRIM;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int status = tjTransform(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   static_cast<unsigned long>(bytes.size()), 1, &output, &outputSize, &transform, 0);
    QString error;
    if (status != 0) error = QString::fromLocal8Bit(tjGetErrorStr2(handle));
    tjDestroy(handle);
    if (error.isEmpty()) {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(output), qint64(outputSize)) != qint64(outputSize) || !out.flush())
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
    case 6: degrees = 90; break;
    case 7: degrees = 180; break;
    case 8: degrees = 270; break;
    default: return QString();
    }
    QImageReader reader(source);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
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
        error = IsJpegFile(FileName) ? rotateJpeg(FileName, temporary, Code) : rotateOther(FileName, temporary, Code);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (QFileInfo::exists(temporary)) QFile::remove(temporary);
    if (!error.isEmpty()) return QStringLiteral("Error write file\r\n") + error;
    return QString();
}
