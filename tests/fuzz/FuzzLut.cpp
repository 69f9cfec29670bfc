// Colour lookup tables: parsed from bytes, sampled, written and parsed again
// unchanged, and applied by the plug-in from a file as the colour correction
// applies a preset.
#include "FuzzSupport.h"

#include "Tintwork.h"
#include "TintworkLut.h"

#include <QFile>
#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    twlut::Lut3D lut;
    if (twlut::parseLut(bytes, lut)) {
        if (lut.size < twlut::kLutMinSize || lut.size > twlut::kLutMaxSize) std::abort();
        for (float v : {0.0f, 0.37f, 1.0f, -3.0f, 7.0f, NAN}) {
            float out[3];
            twlut::sampleLut(lut, v, 1.0f - v, v * 0.5f, out);
        }
        twlut::Lut3D again;
        if (!twlut::parseLut(twlut::serializeLut(lut), again) || again.size != lut.size) std::abort();
    }
    const QString path = wcfuzz::WriteInput(data, size, QStringLiteral("input.cube.bin"));
    uint32_t pixels[7 * 5];
    for (int i = 0; i < 7 * 5; ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    lut3d(7, 5, pixels, QFile::encodeName(path).constData(), 60);
    return 0;
}
