// Writes the lookup tables shipped with the colour-correction plug-in:
//   TintworkLutGen OUTPUT_FOLDER
// Each look is a small colour formula sampled on a 17-point lattice; the
// results are committed under resources/Resources/Filters/Tintwork/lut/ and a
// test checks that they still match this generator.
#include "TintworkLut.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

struct Rgb {
    float r, g, b;
};

float luma(const Rgb& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
// Scales the distance from luma: k = 0 gives grey, 1 changes nothing, and above 1 channels can
// leave 0 … 1.
Rgb saturate(const Rgb& c, float k) {
    const float y = luma(c);
    return {y + (c.r - y) * k, y + (c.g - y) * k, y + (c.b - y) * k};
}
// A gentle S-curve around middle grey (smoothstep mixed with identity).
float sCurve(float v, float amount) {
    // Needed because saturate can overshoot, and the cubic turns back outside 0 … 1. For v = 0.25
    // and amount 0.35, s is 0.156 and the result about 0.217.
    v = std::clamp(v, 0.0f, 1.0f);
    const float s = v * v * (3.0f - 2.0f * v);
    return v + (s - v) * amount;
}

struct Look {
    // Also the stem of the output file name.
    const char* name;
    std::function<Rgb(const Rgb&)> map;
};

const Look kLooks[] = {
    {"Warm",
     [](const Rgb& c) {
         // Formulas may exceed 1, as red does here at 1.10 for full input; main clamps every
         // component before storing it.
         return Rgb{c.r * 1.08f + 0.02f, c.g * 1.02f, c.b * 0.88f};
     }},
    {"Cool",
     [](const Rgb& c) {
         return Rgb{c.r * 0.90f, c.g, c.b * 1.08f + 0.02f};
     }},
    {"Faded",
     [](const Rgb& c) {
         const Rgb s = saturate(c, 0.7f);
         // Lifts black to 0.08 and lowers white to 0.92.
         return Rgb{0.08f + s.r * 0.84f, 0.08f + s.g * 0.84f, 0.08f + s.b * 0.84f};
     }},
    {"BlackWhite",
     [](const Rgb& c) {
         const float y = luma(c);
         return Rgb{y, y, y};
     }},
    {"Sepia",
     [](const Rgb& c) {
         // White sums to about 1.351, 1.203 and 0.937, so after clamping it becomes a light
         // yellow.
         return Rgb{0.393f * c.r + 0.769f * c.g + 0.189f * c.b, 0.349f * c.r + 0.686f * c.g + 0.168f * c.b,
                    0.272f * c.r + 0.534f * c.g + 0.131f * c.b};
     }},
    {"Vivid",
     [](const Rgb& c) {
         const Rgb s = saturate(c, 1.3f);
         return Rgb{sCurve(s.r, 0.35f), sCurve(s.g, 0.35f), sCurve(s.b, 0.35f)};
     }},
};

constexpr int kLatticeSize = 17;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const Look& look : kLooks) {
        twlut::Lut3D lut;
        lut.size = kLatticeSize;
        lut.data.reserve(size_t(3) * kLatticeSize * kLatticeSize * kLatticeSize);
        // Blue outermost and red innermost gives the entry order that Lut3D::at expects; swapping
        // the loops would exchange the axes.
        for (int b = 0; b < kLatticeSize; ++b)
            for (int g = 0; g < kLatticeSize; ++g)
                for (int r = 0; r < kLatticeSize; ++r) {
                    // 1/16 is exact in binary, so the last lattice point is exactly 1.
                    const float step = 1.0f / float(kLatticeSize - 1);
                    const Rgb out = look.map({r * step, g * step, b * step});
                    for (float v : {out.r, out.g, out.b})
                        lut.data.push_back(std::clamp(v, 0.0f, 1.0f));
                }
        const std::vector<uint8_t> bytes = twlut::serializeLut(lut);
        const std::string path = folder + "/" + look.name + ".cube.bin";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // A stream that failed to open fails this write too, so one test covers both. The folder
        // must already exist, and tables written before the failure remain.
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
