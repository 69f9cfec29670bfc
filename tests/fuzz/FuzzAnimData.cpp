// The living photo's grid file (a template's Data2 file): the input is the
// whole file; an accepted grid must keep the parser's promise (one value per
// point, whole triangles, every index a point's).
#include "FuzzSupport.h"

#include "VeyEffectLayers.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TAnimGrid grid;
    if (!ParseAnimData2(QByteArray(reinterpret_cast<const char*>(data), int(size)), grid)) return 0;
    if (grid.Colors.size() != grid.Points.size() || grid.Indices.size() % 3 != 0) std::abort();
    for (int32_t i : grid.Indices)
        if (i < 0 || size_t(i) >= grid.Points.size()) std::abort();
    return 0;
}
