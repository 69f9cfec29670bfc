// A project's watermark string read onto a canvas (first two bytes: its
// size), written again and read back onto another canvas. Damaged values must
// give bounded layers: no crash, no allocation beyond the layer limits.
#include "FuzzSupport.h"

#include "TLayers.h"
#include "Watermark.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

// Captions measure their fonts while they are read.
const bool kGuiApplication = [] {
    wcfuzz::SetApplicationFactory([](int& argc, char** argv) { static QGuiApplication app(argc, argv); });
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        wcfuzz::Init();
        return kGuiApplication;
    }();
    (void)ready;
    wcfuzz::Input in(data, size);
    const TSize canvas{in.Small(0, 255) * 8, in.Small(0, 255) * 8};
    const QString s = QString::fromUtf8(in.RestBytes());
    // Every layer read is bounded, also after a second trip through the
    // writer (a caption holding the escape markers themselves may change
    // what that trip reads, as the format has it).
    const auto bounded = [](const TLayerCollection& layers) {
        for (int i = 0; i < layers.Count(); ++i) {
            const auto* layer = dynamic_cast<const TBitmapLayer*>(layers.Items(i));
            if (!layer || layer->Bitmap().Width() > 65536 || layer->Bitmap().Height() > 65536) std::abort();
        }
    };
    TLayerCollection first;
    WatermarkFromString(first, canvas, s);
    bounded(first);
    const QString again = WatermarkToString(first, canvas);
    if (again.contains(QLatin1Char('<')) || again.contains(QLatin1Char('>'))) std::abort();
    TLayerCollection second;
    WatermarkFromString(second, TSize{canvas.cy, canvas.cx}, again);
    bounded(second);
    return 0;
}
