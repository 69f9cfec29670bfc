// The living-photo editor's data streams 1 and 2 (a template's Data1 and
// Data2 files, and the editor's undo snapshots) read by its model: the same
// bytes through both readers. A taken stream must keep the model whole (one
// entry per path in every list, one id per anchor, whole triangles over the
// points) and write back bytes that read again to the same model.
#include "FuzzSupport.h"

#include "AnimationViewLayer.h"

#include <QBuffer>

#include <cmath>
#include <cstdlib>

namespace {

QByteArray written(const TAnimationViewLayer& l, bool second) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    second ? l.SaveToStreamData2(b) : l.SaveToStreamData1(b);
    return b.data();
}

bool read(TAnimationViewLayer& l, const QByteArray& bytes, bool second) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return second ? l.LoadFromStreamData2(b, true) : l.LoadFromStreamData1(b, true);
}

void checkWhole(const TAnimationViewLayer& l) {
    const size_t paths = l.VectorPointsArrayIds.size();
    for (const TArrayArrayVector2* list :
         {&l.VectorPointsArray, &l.VectorPointsArrayNormals, &l.VectorPointsArrayPlus,
          &l.VectorPointsArrayMinus, &l.VectorPointsArrayPlusPlus, &l.VectorPointsArrayMinusMinus})
        if (list->size() != paths) std::abort();
    if (l.AnchorPoints.size() != l.AnchorPointsArrayIds.size()) std::abort();
    if (l.TriColors.size() != l.TriPoints.size() || l.TriIndices.size() % 3 != 0) std::abort();
    for (int32_t i : l.TriIndices)
        if (i < 0 || size_t(i) >= l.TriPoints.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // Made once: a layer loads its marker and brush pictures when made; each
    // read clears the model first.
    static TAnimationViewLayer layer, copy;
    for (const bool second : {false, true}) {
        if (!read(layer, bytes, second)) continue;
        checkWhole(layer);
        const QByteArray again = written(layer, second);
        if (!read(copy, again, second) || written(copy, second) != again) std::abort();
        // Evaluating the field, hitting and removing objects never step
        // outside the model.
        Single distance = 0;
        for (const TVector2 p : {TVector2{0.5f, 0.5f}, TVector2{0, 0}, TVector2{1, 1}}) {
            const TVector3 flow = layer.EvaluateFlowAtPoint(p, distance);
            if (!std::isfinite(flow.x) || !std::isfinite(flow.y) || !std::isfinite(flow.z)) std::abort();
        }
        int index = 0, type = 0;
        layer.HitTestObjects(0, 0, index, type);
        layer.RemoveObject(TAnimationViewLayer::otPath, 0);
        layer.RemoveObject(TAnimationViewLayer::otAnchor, 0);
        checkWhole(layer);
    }
    return 0;
}
