// Pictures of every format a reader exists for: the first byte picks the
// file's extension, the next two the size the caller asks for; the rest is
// the file. Loaded from the file and from a stream, tested for animation,
// and turned on disk when small enough.
#include "FuzzSupport.h"

#include "ImageUtils.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Tolerated until picture loading and the file operations get a pixel
// budget of their own: turning a picture whose header claims a huge size
// writes a huge file, and a JPEG claiming 26000 x 26000 pixels still takes
// seconds when decoded at 1/8 of its size.
constexpr qint64 kRotatePixelBudget = qint64(4096) * 4096;
// What the program's own reader limit (1024 MB) allows at full size.
constexpr qint64 kLoadPixelBudget = qint64(1024) * 1024 * 1024 / 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {"jpg", "png", "gif", "bmp", "webp", "tiff", "ico", "tga",
                                              "ppm", "pbm", "xpm", "wbmp", "mng", "icns", "mask", "qvxp",
                                              "jpeg", "xbm", "pgm", "cur"};
    static bool initialised = [] {
        InitImageIO();
        // The reader's own limit is raised for panoramas; the fuzzer runs
        // under a 2 GB limit with sanitizers, so it gets a quarter of it.
        QImageReader::setAllocationLimit(256);
        return true;
    }();
    (void)initialised;
    wcfuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const QString ext = QString::fromLatin1(kExtensions[choice % std::size(kExtensions)]);
    const int width = in.Byte() * 8;
    const int height = in.Byte() * 8;
    const QByteArray bytes = in.RestBytes();
    const QString path = wcfuzz::WriteInput(bytes, QStringLiteral("input.") + ext);
    const QSize claimed = QImageReader(path).size();
    if (qint64(claimed.width()) * claimed.height() > kLoadPixelBudget) return 0;

    TBitmap32 bitmap;
    (void)LoadPictureToBitmap32(&bitmap, path, width, height, choice & 0x80);
    (void)IsAnimatedGif(path);
    {
        QByteArray copy = bytes;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadOnly);
        TBitmap32 fromStream;
        (void)LoadPictureToBitmap32(&fromStream, &stream, width, height);
    }
    if (qint64(claimed.width()) * claimed.height() <= kRotatePixelBudget) {
        (void)RotateImageFile(path, 6 + choice % 3);
        (void)LoadPictureToBitmap32(&bitmap, path, 0, 0);
    }
    return 0;
}
