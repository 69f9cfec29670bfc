#pragma once
// Where a mesh lives in a geometry container: the first and last pool that hold
// it and the positions inside them (both ends inclusive).

#include "SimpleTypes.h"

struct TGeometryBatch {
    Cardinal beginbuffer = 0; // index of the first pool holding the mesh
    Cardinal vertexBegin = 0; // first vertex in that pool
    Cardinal indexBegin = 0;  // first index in that pool
    Cardinal endBuffer = 0;   // index of the last pool
    Cardinal vertexEnd = 0;   // last vertex used in the last pool
    Cardinal indexEnd = 0;    // last index used in the last pool
    // The containers that placed the mesh (their identities; 0 = none): the
    // one that made the batch, and the other context's container that placed
    // the same mesh at the same positions. A container frees or shares only
    // a batch it placed, so a batch that outlived its container never
    // touches the meshes of a new one.
    Cardinal owners[2] = {0, 0};

    bool operator==(const TGeometryBatch&) const = default;
};

// Makes the batch invalid (indexBegin 10000, the other positions and the
// owners 0); endBuffer is left as it was.
void InitBatch(TGeometryBatch& aBatch);
// indexBegin < indexEnd: a batch of a single index is not valid.
bool IsValidBatch(const TGeometryBatch& aBatch);
