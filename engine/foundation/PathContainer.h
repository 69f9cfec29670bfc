#pragma once
// The register of picture sources of one texture cache: for every texture
// description (a `group` of TID) a list of source texts (file names or layer
// data strings, "paths") with a reference count each. Registering a path gives
// the TID by which the cache, the load thread and the layers name the picture:
// `group` is the description, `ID` the path's index in that description's list.
// Paths are never removed, so an ID stays valid for the life of the register.
//
// Threads: TPathContainerGroup is shared by the user interface, the render
// thread and the load thread; every public operation takes its re-entrant
// lock. TPathAndRef and TPathContainer take no lock of their own.

#include "ID.h"
#include "ObjectList.h"
#include "Threads.h"

#include <QString>

#include <deque>

class TPathAndRef {
public:
    QString mPath;
    int mNumRef = 0;

    // Adds a reference; true when it is the first one.
    bool AddRef();
    // Removes a reference (never below 0); true when none remain.
    bool Release();
    void ReleaseAll() { mNumRef = 0; }
    // True when no reference remains (a negative count is reset to 0).
    bool isRelease();
};

class TPathContainer {
public:
    Cardinal mGroup = 0;
    Cardinal getGroup() const { return mGroup; }
    void setGroup(Cardinal aGroup) { mGroup = aGroup; }

    int Count() const { return int(mEntries.size()); }
    // The entry at index (0 <= index < Count()); it stays where it is.
    TPathAndRef* GetItems(int index);
    // A new entry for Path; its index.
    int Add(const QString& Path);

private:
    // Side by side in blocks rather than an allocation each: the entries
    // live as long as the register, every editor session adds some (each clip
    // gets its own), and one to a block, amid the session's freed memory,
    // each would keep a page of the heap from going back to the system.
    std::deque<TPathAndRef> mEntries;
};

class TPathContainerGroup : public TObjectList<TPathContainer> {
public:
    // Registers a path for a description. Within a description an equal path
    // (case-sensitive) is shared, except for the source kinds never shared
    // (bit 28 or 29 of the group set), which always get a new entry. Adds no
    // reference. The result's Path is amPath.
    TID addPath(Cardinal aGroup, const QString& amPath);
    // The path of an identity; empty when it is not registered.
    QString getPath(const TID& aId);
    // Entry operations; false when the identity is not registered.
    bool AddRef(const TID& aId);
    bool Release(const TID& aId);
    bool isRelease(const TID& aId);
    // Every entry's count to 0; the paths stay registered.
    void ReleaseAll();

    // Typed item access under the lock.
    TPathContainer* Items(int index);

private:
    TPathAndRef* find(const TID& aId);
    TCriticalSection mCS;
};
