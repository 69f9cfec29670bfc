// HEIC and AVIF pictures through the outside library's binding: the first
// byte picks the largest side the caller asks for, the second the extension;
// the rest is the file.
#include "FuzzSupport.h"

#include "HeicLoader.h"
#include "ImageUtils.h"
#include "TBitmap32.h"

#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const int maxSize = in.Byte() * 4;
    const QString ext = (in.Byte() & 1) ? QStringLiteral("avif") : QStringLiteral("heic");
    const QString path = wcfuzz::WriteInput(in.Rest(), in.RestSize(), QStringLiteral("input.") + ext);
    if (!LoadHeicLibrary()) std::abort(); // the library must be in the program folder

    int width = 0, height = 0;
    const bool known = GetHeicImageInfo(path, maxSize, width, height);
    TBitmap32 bitmap;
    if (LoadHeicBitmap32(path, &bitmap, maxSize)) {
        if (!known || bitmap.Width() != width || bitmap.Height() != height) std::abort();
        if (maxSize > 0 && (bitmap.Width() > maxSize || bitmap.Height() > maxSize)) std::abort();
    }
    QImage image;
    (void)LoadHeicVclBitmap(path, &image, maxSize);
    (void)LoadPictureToBitmap32(&bitmap, path, maxSize, maxSize);
    return 0;
}
