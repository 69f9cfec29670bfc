// The travel map's and the pan-and-zoom editor's files (first byte: which):
// 0 a marker offset file, 1 a route-style file, 2 a pan-and-zoom preset
// container. Readers never crash, a route picture never names a file outside
// the route-picture folder, and preset frames stay finite.
#include "FuzzSupport.h"

#include "PanZoomFrames.h"
#include "TravelMapPoints.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const int kind = in.Small(0, 2);
    const QByteArray bytes = in.RestBytes();
    if (kind == 0) {
        ParseMarkerOffset(bytes);
    } else if (kind == 1) {
        const QString root = QStringLiteral("/prog/Resources/MapAnimPath/Textures/");
        for (const QString& picture : ParseRouteStyle(bytes, root)) {
            if (picture.isEmpty()) continue;
            const QString rest = picture.mid(root.size());
            if (!picture.startsWith(root) || rest.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                std::abort();
        }
    } else {
        const QString dat = wcfuzz::WriteInput(bytes, QStringLiteral("Preset1.dat"));
        TFloatRect start = FloatRect(0, 0, 640, 480), end = start;
        LoadPanZoomPreset(dat.left(dat.size() - 4) + QStringLiteral(".png"), 16.0 / 9.0, 640, 480, start,
                          end);
        for (const TFloatRect& r : {start, end})
            for (TFloat v : {r.Left, r.Top, r.Right, r.Bottom})
                if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
