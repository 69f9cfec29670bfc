/*
 * Hands out identities for source texts by linear search: a list per group value, a counted entry
 * per text, and the entry's position in its list as the ID. The group-level calls take the lock
 * and then work on entries that lock nothing themselves. Registering and counting are separate
 * steps, so a new path stays at count zero until AddRef is called with the TID that addPath gave.
 */
#include "PathContainer.h"

#include <mutex>

namespace {
// The source kinds whose pictures are never shared between users.
constexpr Cardinal kUnsharedKinds = (1u << 28) | (1u << 29);
} // namespace

bool TPathAndRef::AddRef() {
    const bool first = mNumRef == 0;
    ++mNumRef;
    return first;
}

bool TPathAndRef::Release() {
    if (mNumRef > 0) --mNumRef;
    return mNumRef == 0;
}

// Only asks, unlike Release: a positive count is left as it is.
bool TPathAndRef::isRelease() {
    if (mNumRef <= 0) {
        mNumRef = 0;
        return true;
    }
    return false;
}

TPathAndRef* TPathContainer::GetItems(int index) {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return &mEntries[size_t(index)];
}

int TPathContainer::Add(const QString& Path) {
    // Appending to a deque leaves references to the existing entries valid, so pointers from
    // GetItems survive later additions.
    mEntries.emplace_back().mPath = Path;
    return Count() - 1;
}

TPathContainer* TPathContainerGroup::Items(int index) {
    std::lock_guard lock(mCS);
    return GetItems(index);
}

TID TPathContainerGroup::addPath(Cardinal aGroup, const QString& amPath) {
    std::lock_guard lock(mCS);
    TID result;
    result.group = aGroup;
    result.Path = amPath;
    for (int i = 0; i < Count(); ++i) {
        TPathContainer* list = GetItems(i);
        if (list->mGroup != aGroup) continue;
        // For an unshared kind the search is skipped: registering the same path twice in a new
        // group gives the IDs 0 and 1.
        if ((aGroup & kUnsharedKinds) == 0) {
            for (int j = 0; j < list->Count(); ++j) {
                if (list->GetItems(j)->mPath == amPath) {
                    result.ID = Cardinal(j);
                    return result;
                }
            }
        }
        result.ID = Cardinal(list->Add(amPath));
        return result;
    }
    // The first path of a group creates its list, so its index is 0.
    auto list = std::make_unique<TPathContainer>();
    list->setGroup(aGroup);
    list->Add(amPath);
    Add(std::move(list));
    result.ID = 0;
    return result;
}

// Takes no lock itself: the caller must hold mCS while it uses the entry.
TPathAndRef* TPathContainerGroup::find(const TID& aId) {
    for (int i = 0; i < Count(); ++i) {
        TPathContainer* list = GetItems(i);
        if (list->mGroup != aId.group) continue;
        // Only the first list of the group counts.
        return aId.ID < Cardinal(list->Count()) ? list->GetItems(int(aId.ID)) : nullptr;
    }
    return nullptr;
}

QString TPathContainerGroup::getPath(const TID& aId) {
    std::lock_guard lock(mCS);
    TPathAndRef* entry = find(aId);
    return entry ? entry->mPath : QString();
}

bool TPathContainerGroup::AddRef(const TID& aId) {
    std::lock_guard lock(mCS);
    TPathAndRef* entry = find(aId);
    return entry && entry->AddRef();
}

bool TPathContainerGroup::Release(const TID& aId) {
    std::lock_guard lock(mCS);
    TPathAndRef* entry = find(aId);
    return entry && entry->Release();
}

bool TPathContainerGroup::isRelease(const TID& aId) {
    std::lock_guard lock(mCS);
    TPathAndRef* entry = find(aId);
    return entry && entry->isRelease();
}

void TPathContainerGroup::ReleaseAll() {
    std::lock_guard lock(mCS);
    for (int i = 0; i < Count(); ++i) {
        TPathContainer* list = GetItems(i);
        for (int j = 0; j < list->Count(); ++j)
            list->GetItems(j)->ReleaseAll();
    }
}
