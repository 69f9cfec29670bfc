// A picture file through the face search, as the face library's
// GetAllFacesRect reads it: the first byte picks the classifier and the JPEG
// scale, the rest is the file. Any answer is zeros or a rectangle inside the
// picture.
#include "FuzzSupport.h"

#include "FaceFinder.h"

#include <QFile>
#include <QImageReader>

#include <cstdlib>

namespace {

// Pictures above this many pixels are left to the unit tests of the size
// budget: the detector on hundreds of megapixels takes minutes per input.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;

const char* const kClassifierKeys[] = {"FACE_ALT", "FACE_ALT_2", "FACE_ALT_TREE", "FACE_DEFAULT",
                                       "PROFILE_FACE"};
const char* const kScaleKeys[] = {"", "JPG_SCALE_HALF", "JPG_SCALE_QUARTER"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    QByteArray params = QByteArray(kClassifierKeys[choice % 5]) + "=1\r\n";
    if (const int scale = (choice / 5) % 3) params += QByteArray(kScaleKeys[scale]) + "=1\r\n";
    const QString paramsFile = wcfuzz::WriteInput(params, QStringLiteral("Params.dat"));
    const QString folder = paramsFile.left(paramsFile.lastIndexOf(QLatin1Char('/')) + 1);
    // The picture beside it (WriteInput empties the scratch folder first, so
    // Params.dat is written again after it).
    const QString picture = wcfuzz::WriteInput(in.Rest(), in.RestSize(), QStringLiteral("photo.jpg"));
    {
        QFile file(folder + QStringLiteral("Params.dat"));
        if (!file.open(QIODevice::WriteOnly) || file.write(params) != params.size()) std::abort();
    }
    QImageReader reader(picture);
    reader.setDecideFormatFromContent(true);
    const QSize claimed = reader.size();
    if (claimed.isValid() && int64_t(claimed.width()) * claimed.height() > kFuzzPixels) return 0;

    TFaceFinder finder;
    if (!finder.Init(folder)) std::abort();
    const TFaceRect r = finder.Search(picture);
    if (!r.IsEmpty() && !(r.Left >= 0 && r.Left < r.Right && r.Right <= 1 && r.Top >= 0 &&
                          r.Top <= r.Bottom && r.Bottom <= 1))
        std::abort();
    return 0;
}
