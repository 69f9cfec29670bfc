/*
 * An identity counts as valid only while neither number is 0xFFFFFFFF.
 */
#include "ID.h"

bool IsValidID(const TID& id) {
    return id.ID != 0xFFFFFFFFu && id.group != 0xFFFFFFFFu;
}

void InitID(TID& id) {
    id.ID = 0xFFFFFFFFu;
    id.group = 0xFFFFFFFFu;
    id.Path.clear();
}
