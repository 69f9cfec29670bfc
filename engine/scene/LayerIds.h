#pragma once
// The process-wide register of live layer ids. Mask layers name the layers
// they mask by id, so two live layers must never share one by chance: a new
// random id is drawn again while the register holds it. Ids read from
// documents and ids shared by copies are held by reference count, so an id is
// free again only when its last holder lets go. Thread-safe.

#include <cstdint>

namespace LayerIds {

// A fresh id in 0..999 999 999 that no live layer holds, held once.
uint32_t Acquire();
// Holds id once more (an id read from a document, or a copy's shared id).
void Retain(uint32_t id);
// Lets go of one hold of id.
void Release(uint32_t id);
// How many holds id has (0 when free).
int Holds(uint32_t id);

} // namespace LayerIds
