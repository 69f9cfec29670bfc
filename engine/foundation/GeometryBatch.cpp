/*
 * Resets a batch to an index range of 10000 down to 0, which the validity test rejects.
 */
#include "GeometryBatch.h"

void InitBatch(TGeometryBatch& aBatch) {
    aBatch.beginbuffer = 0;
    aBatch.vertexBegin = 0;
    aBatch.indexBegin = 10000;
    aBatch.vertexEnd = 0;
    aBatch.indexEnd = 0;
    aBatch.owners[0] = aBatch.owners[1] = 0;
}

bool IsValidBatch(const TGeometryBatch& aBatch) {
    return aBatch.indexBegin < aBatch.indexEnd;
}
