// Pictures of every format a reader exists for: the first byte picks the
// file's extension, the next two the size the caller asks for; the rest is
// the file. Loaded from the file and from a stream, tested for animation,
// and turned on disk when small enough.
#include "FuzzSupport.h"

#include "ImageUtils.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Turning writes the whole picture back: under the fuzzer's memory limit only
// pictures up to 16 megapixels are turned (the program itself turns up to 128).
constexpr qint64 kRotatePixelBudget = qint64(4096) * 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {"jpg",  "png", "gif", "bmp",  "webp", "tiff", "ico",  "tga",
                                              "ppm",  "pbm", "xpm", "wbmp", "mng",  "icns", "mask", "qvxp",
                                              "jpeg", "xbm", "pgm", "cur",  "wmf",  "emf",  "svg"};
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

    TBitmap32 bitmap;
    const bool refused = LoadPictureToBitmap32(&bitmap, path, width, height, choice & 0x80) ==
                         QLatin1String("The picture is too large");
    (void)IsAnimatedGif(path);
    {
        QByteArray copy = bytes;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadOnly);
        TBitmap32 fromStream;
        (void)LoadPictureToBitmap32(&fromStream, &stream, width, height);
    }
    // Asked of the bytes, and only after the loader: Qt's GIF reader draws the
    // whole canvas merely to say its size (of any bytes named *.gif), and a
    // canvas the loader refused would cost that here.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize claimed = refused ? QSize() : reader.size();
    if (!refused && qint64(claimed.width()) * claimed.height() <= kRotatePixelBudget) {
        (void)RotateImageFile(path, 6 + choice % 3);
        (void)LoadPictureToBitmap32(&bitmap, path, 0, 0);
    }
    return 0;
}
