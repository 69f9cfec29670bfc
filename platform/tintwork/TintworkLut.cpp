/*
 * Reads, writes and samples the 3-D colour tables. readLut loads a file of bounded size and leaves
 * all format checks to parseLut, which fills a table only once everything fits. serializeLut
 * produces bytes that parseLut accepts for a table of permitted size, and sampleLut relies on that
 * size having at least two points per axis.
 */
#include "TintworkLut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace twlut {

namespace {
constexpr char kMagic[8] = {'T', 'W', 'L', 'U', 'T', '3', 'D', '\0'};
constexpr size_t kHeaderSize = 16;
// Largest file we accept: a 65-point table with 16-bit components.
constexpr size_t kMaxFileSize = kHeaderSize + 3u * 65u * 65u * 65u * 2u;

// Assembles the bytes by shifting, so the result does not depend on the host's byte order or
// alignment.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void writeU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

bool parseLut(const std::vector<uint8_t>& bytes, Lut3D& lut) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    const uint32_t n = readU32(bytes.data() + 8);
    const uint32_t width = readU32(bytes.data() + 12);
    if (n < uint32_t(kLutMinSize) || n > uint32_t(kLutMaxSize) || (width != 1 && width != 2)) return false;
    // The range check on n comes first, so this product stays small. For n = 17 and width 2 the
    // file must have 16 + 14739 * 2 = 29494 bytes.
    const size_t count = size_t(n) * n * n * 3;
    if (bytes.size() != kHeaderSize + count * width) return false;
    Lut3D parsed;
    parsed.size = int(n);
    parsed.data.resize(count);
    const uint8_t* p = bytes.data() + kHeaderSize;
    for (size_t i = 0; i < count; ++i) {
        parsed.data[i] = width == 1 ? p[i] / 255.0f : float(p[2 * i] | p[2 * i + 1] << 8) / 65535.0f;
    }
    lut = std::move(parsed);
    return true;
}

bool readLut(const std::string& path, Lut3D& lut) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // Checked before the buffer is allocated, so an oversized file costs no memory; a failed tellg
    // gives -1 and is refused here too.
    if (size <= 0 || size_t(size) > kMaxFileSize) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    return parseLut(bytes, lut);
}

std::vector<uint8_t> serializeLut(const Lut3D& lut) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    writeU32(out, uint32_t(lut.size));
    writeU32(out, 2);
    for (float v : lut.data) {
        // Clamping keeps q within 16 bits. A value of 0.5 gives 32768, stored low byte first as
        // 0x00, 0x80.
        const long q = std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f);
        out.push_back(uint8_t(q & 0xFF));
        out.push_back(uint8_t(q >> 8));
    }
    return out;
}

void sampleLut(const Lut3D& lut, float r, float g, float b, float out[3]) {
    const int last = lut.size - 1;
    auto split = [last](float v, int& i0, float& f) {
        // NaN compares false both ways, so std::clamp would let it through
        // to the index; it reads as 0.
        const float x = (v > 0.0f ? std::min(v, 1.0f) : 0.0f) * float(last);
        // Stops one short of the last point so that the neighbour at i0 + 1 exists. With 17 points
        // an input of 1 gives x = 16, i0 = 15 and f = 1, which lands exactly on the last point.
        i0 = std::min(int(x), last - 1);
        f = x - float(i0);
    };
    int r0, g0, b0;
    float fr, fg, fb;
    split(r, r0, fr);
    split(g, g0, fg);
    split(b, b0, fb);
    for (int c = 0; c < 3; ++c) {
        auto v = [&](int dr, int dg, int db) { return lut.at(r0 + dr, g0 + dg, b0 + db)[c]; };
        // Blends the eight corners of the cell along red into four values, then along green into
        // two and along blue into one.
        const float c00 = v(0, 0, 0) + (v(1, 0, 0) - v(0, 0, 0)) * fr;
        const float c10 = v(0, 1, 0) + (v(1, 1, 0) - v(0, 1, 0)) * fr;
        const float c01 = v(0, 0, 1) + (v(1, 0, 1) - v(0, 0, 1)) * fr;
        const float c11 = v(0, 1, 1) + (v(1, 1, 1) - v(0, 1, 1)) * fr;
        const float c0 = c00 + (c10 - c00) * fg;
        const float c1 = c01 + (c11 - c01) * fg;
        out[c] = c0 + (c1 - c0) * fb;
    }
}

} // namespace twlut
