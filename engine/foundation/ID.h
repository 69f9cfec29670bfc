#pragma once
// Identity of a picture or texture in the texture cache.

#include "SimpleTypes.h"

#include <QString>

// `group` packs the texture description, `ID` is the index within that group,
// `Path` the source text. Either number equal to 0xFFFFFFFF marks the identity
// invalid; two identities denote the same picture when ID and group are equal
// (the path is not compared).
struct TID {
    Cardinal ID = 0xFFFFFFFFu;
    Cardinal group = 0xFFFFFFFFu;
    QString Path;

    friend bool operator==(const TID& a, const TID& b) { return a.ID == b.ID && a.group == b.group; }
};

bool IsValidID(const TID& id);
// Sets ID and group to 0xFFFFFFFF and Path to the empty string.
void InitID(TID& id);
