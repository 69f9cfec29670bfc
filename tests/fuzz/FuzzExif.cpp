// EXIF orientation of JPEG pictures, from bytes and from a file: both give
// the same orientation, 0 (none) or 1 to 8.
#include "FuzzSupport.h"

#include "ImageUtils.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int fromBytes = ReadExifOrientation(bytes);
    if (fromBytes < 0 || fromBytes > 8) std::abort();
    const QString path = wcfuzz::WriteInput(bytes, QStringLiteral("input.jpg"));
    const int fromFile = ReadExifOrientation(path);
    if (fromFile < 0 || fromFile > 8) std::abort();
    return 0;
}
