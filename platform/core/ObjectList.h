#pragma once
// A typed list of objects, owning or not.
//
// An owning list (the default) frees what it deletes, replaces, clears or
// outlives: a slide owns its layers, a cache its textures. A referencing list
// (TOwnership::References) only points at objects someone else owns and frees
// nothing: the editor's selection points at layers the slide owns.
//
// Indexing outside the list throws EListError. A list derived for a base class
// reaches its items as a derived type with ItemAs<U> and sorts them with
// Sort<U>, so callers need no casts. Not thread-safe.

#include "Exception.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

WC_DECLARE_EXCEPTION(EListError, Exception)

enum class TOwnership { Owns, References };

template <typename T> class TObjectList {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    explicit TObjectList(TOwnership Ownership = TOwnership::Owns)
        : mOwnsObjects(Ownership == TOwnership::Owns) {}
    virtual ~TObjectList() { Clear(); }
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    bool OwnsObjects() const { return mOwnsObjects; }
    int Count() const { return int(mItems.size()); }
    T* GetItems(int index) const { return mItems[checked(index)]; }
    T* operator[](int index) const { return GetItems(index); }
    // The item at index as the derived type U the caller put there.
    template <typename U> U* ItemAs(int index) const {
        static_assert(std::is_base_of_v<T, U>);
        return static_cast<U*>(GetItems(index));
    }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }

    // Replaces the item at index (an owning list frees the old one).
    void SetItems(int index, std::unique_ptr<T> item) { SetItems(index, takeOwned(std::move(item))); }
    void SetItems(int index, T* item) {
        std::unique_ptr<T> guard = adopt(item);
        T*& slot = mItems[checked(index)];
        if (slot == item) {
            guard.release(); // the same object again: nothing to free
            return;
        }
        dispose(slot);
        slot = guard ? guard.release() : item;
    }
    // Appends; returns the new index.
    int Add(std::unique_ptr<T> item) { return Add(takeOwned(std::move(item))); }
    int Add(T* item) {
        std::unique_ptr<T> guard = adopt(item);
        mItems.push_back(item);
        guard.release();
        return Count() - 1;
    }
    // Inserts before index; index equal to the count appends. A refused item
    // given to an owning list is freed.
    void Insert(int index, std::unique_ptr<T> item) { Insert(index, takeOwned(std::move(item))); }
    void Insert(int index, T* item) {
        std::unique_ptr<T> guard = adopt(item);
        const size_t at = index == Count() ? mItems.size() : checked(index);
        mItems.insert(mItems.begin() + long(at), item);
        guard.release();
    }
    // Removes the item at index; an owning list frees it.
    void Delete(int index) {
        const size_t at = checked(index);
        T* item = mItems[at];
        mItems.erase(mItems.begin() + long(at));
        dispose(item);
    }
    // Removes the first occurrence of item (an owning list frees it); returns
    // the index it had, or -1 when it was not in the list.
    int Remove(const T* item) {
        const int index = IndexOf(item);
        if (index >= 0) Delete(index);
        return index;
    }
    // Takes the item out of an owning list without freeing it. A referencing
    // list has nothing to hand over and throws.
    std::unique_ptr<T> Extract(int index) {
        const size_t at = checked(index);
        if (!mOwnsObjects)
            throw EListError(QStringLiteral("Extract from a list that does not own its items"));
        std::unique_ptr<T> item(mItems[at]);
        mItems.erase(mItems.begin() + long(at));
        return item;
    }
    void Clear() {
        std::vector<T*> items;
        items.swap(mItems);
        for (T* item : items)
            dispose(item);
    }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < mItems.size(); ++i)
            if (mItems[i] == item) return int(i);
        return -1;
    }
    // Swaps the items at the two indices.
    void Exchange(int index1, int index2) { std::swap(mItems[checked(index1)], mItems[checked(index2)]); }
    // Moves the item at curIndex so that it stands at newIndex.
    void Move(int curIndex, int newIndex) {
        const size_t from = checked(curIndex), to = checked(newIndex);
        if (from < to)
            std::rotate(mItems.begin() + long(from), mItems.begin() + long(from) + 1,
                        mItems.begin() + long(to) + 1);
        else
            std::rotate(mItems.begin() + long(to), mItems.begin() + long(from),
                        mItems.begin() + long(from) + 1);
    }
    // Sorts by Less(const U*, const U*); items that compare equal keep their order.
    template <typename U = T, typename Less> void Sort(Less less) {
        static_assert(std::is_base_of_v<T, U>);
        std::stable_sort(mItems.begin(), mItems.end(), [&less](T* a, T* b) {
            return less(static_cast<const U*>(a), static_cast<const U*>(b));
        });
    }

private:
    // In an owning list a pointer handed in is guarded until it is stored, so
    // a refused item is freed rather than leaked.
    std::unique_ptr<T> adopt(T* item) const { return std::unique_ptr<T>(mOwnsObjects ? item : nullptr); }
    // A referencing list never takes ownership: giving it a unique_ptr is a
    // caller's mistake that would leave a dangling pointer.
    T* takeOwned(std::unique_ptr<T> item) const {
        if (!mOwnsObjects)
            throw EListError(QStringLiteral("A list that does not own its items cannot take one"));
        return item.release();
    }
    void dispose(T* item) const {
        if (mOwnsObjects) delete item;
    }
    size_t checked(int index) const {
        if (index < 0 || index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return size_t(index);
    }

    std::vector<T*> mItems;
    bool mOwnsObjects;
};
