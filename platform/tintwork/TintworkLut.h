#pragma once
// The 3-D colour lookup tables of the colour-correction plug-in (*.cube.bin).
//
// File format (all integers little-endian):
//   offset  size  content
//   0       8     magic "TWLUT3D" followed by one byte 0
//   8       4     uint32 N, lattice points per axis, 2 … 65
//   12      4     uint32 bytes per component, 1 (0 … 255) or 2 (0 … 65535)
//   16      …     N·N·N entries of three components (red, green, blue), the
//                 red index running fastest, then green, then blue: entry
//                 (r, g, b) lies at index r + N·g + N·N·b and holds the output
//                 colour for the input (r, g, b) / (N − 1) of full scale.
// The file is exactly 16 + 3·N³·bytes long; anything else is rejected.
// This is the order of the common text ".cube" tables, so converting one
// is a matter of scaling its values.

#include <cstdint>
#include <string>
#include <vector>

namespace twlut {

struct Lut3D {
    int size = 0;            // N
    std::vector<float> data; // N³ entries of red, green, blue in 0 … 1
    // The output colour of one lattice point.
    const float* at(int r, int g, int b) const { return &data[3 * (r + size * (g + size * b))]; }
};

constexpr int kLutMinSize = 2;
constexpr int kLutMaxSize = 65;

// Parses a whole file's bytes; false (and `lut` untouched) when malformed.
bool parseLut(const std::vector<uint8_t>& bytes, Lut3D& lut);
// Reads and parses a file; false when it cannot be read or is malformed.
bool readLut(const std::string& path, Lut3D& lut);
// The file bytes of a table, written with 16-bit components.
std::vector<uint8_t> serializeLut(const Lut3D& lut);
// Trilinear lookup of an input colour in 0 … 1; out receives 0 … 1.
void sampleLut(const Lut3D& lut, float r, float g, float b, float out[3]);

} // namespace twlut
