// The curve library through its binding, as the living-photo editor calls it
// on the outlines and points a document stores. The first byte picks the call:
// even triangulates, odd simplifies a polyline.
//   triangulate: one byte of constraint pairs n, then 2n indices of two bytes
//                (signed), then the points as float pairs;
//   simplify:    the parameter (four bytes, signed), then the points.
#include "FuzzSupport.h"

#include "OutputLibraries.h"

#include <QDir>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<float> points(const wcfuzz::Input& in) {
    std::vector<float> out(in.RestSize() / (2 * sizeof(float)) * 2);
    if (!out.empty()) std::memcpy(out.data(), in.Rest(), out.size() * sizeof(float));
    return out;
}

void triangulate(wcfuzz::Input& in) {
    std::vector<int32_t> indices(CurveWrapper::kMaxIndices, -7);
    const int pairs = in.Byte();
    for (int i = 0; i < 2 * pairs; ++i) {
        const int lo = in.Byte();
        indices[size_t(i)] = int16_t(lo | in.Byte() << 8);
    }
    std::vector<float> xy = points(in);
    std::vector<float> colours(xy.size() / 2 * 3 + 3, 0.5f);
    const int32_t count = int32_t(xy.size() / 2);
    int32_t pointCount = count, indexCount = 2 * pairs;
    const std::vector<int32_t> before = indices;
    if (!CurveWrapper::createTriangulatedMask(xy.data(), colours.data(), pointCount, indices.data(),
                                              indexCount)) {
        // Refused: nothing written.
        if (indexCount != 2 * pairs || pointCount != count || indices != before) std::abort();
        return;
    }
    if (pointCount != count || indexCount < 0 || indexCount % 3 || indexCount > CurveWrapper::kMaxIndices)
        std::abort();
    for (int32_t i = 0; i < indexCount; ++i)
        if (indices[size_t(i)] < 0 || indices[size_t(i)] >= count) std::abort();
}

void simplify(wcfuzz::Input& in) {
    const int32_t parameter = in.I32();
    std::vector<float> xy = points(in);
    const int32_t count = int32_t(xy.size() / 2);
    int32_t kept = count;
    if (!CurveWrapper::simplifyPolyline(xy.data(), kept, parameter)) {
        if (kept != count) std::abort();
        return;
    }
    if (kept < 0 || kept > count || (count >= 3 && kept < 1)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = [] {
        CurveWrapper::LoadCurveLibrary(
            QDir(wcfuzz::ProgramDir()).absoluteFilePath(QStringLiteral("libVeilmotion.so")));
        return CurveWrapper::IsLoaded();
    }();
    if (!loaded) std::abort(); // the library must be in the program folder

    wcfuzz::Input in(data, size);
    if (in.Byte() % 2 == 0)
        triangulate(in);
    else
        simplify(in);
    return 0;
}
