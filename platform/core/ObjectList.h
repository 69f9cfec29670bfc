#pragma once
// A typed list that owns its items: deleting, clearing or destroying the list
// frees them. Indexing outside the list throws EListError.

#include "Exception.h"

#include <memory>
#include <vector>

WC_DECLARE_EXCEPTION(EListError, Exception)

template <typename T>
class TObjectList {
public:
    TObjectList() = default;
    virtual ~TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    int Count() const { return int(mItems.size()); }
    T* GetItems(int index) const { return mItems[checked(index)].get(); }
    T* operator[](int index) const { return GetItems(index); }
    // Replaces (and frees) the item at index.
    void SetItems(int index, std::unique_ptr<T> item) { mItems[checked(index)] = std::move(item); }
    // Appends; returns the new index.
    int Add(std::unique_ptr<T> item) {
        mItems.push_back(std::move(item));
        return Count() - 1;
    }
    // Inserts before index; index equal to the count appends.
    void Insert(int index, std::unique_ptr<T> item) {
        const size_t at = index == Count() ? mItems.size() : checked(index);
        mItems.insert(mItems.begin() + long(at), std::move(item));
    }
    // Frees the item at index.
    void Delete(int index) { mItems.erase(mItems.begin() + long(checked(index))); }
    // Takes the item out without freeing it.
    std::unique_ptr<T> Extract(int index) {
        std::unique_ptr<T> item = std::move(mItems[checked(index)]);
        mItems.erase(mItems.begin() + long(index));
        return item;
    }
    void Clear() { mItems.clear(); }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < mItems.size(); ++i)
            if (mItems[i].get() == item) return int(i);
        return -1;
    }

protected:
    std::vector<std::unique_ptr<T>>& items() { return mItems; }

private:
    size_t checked(int index) const {
        if (index < 0 || index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return size_t(index);
    }

    std::vector<std::unique_ptr<T>> mItems;
};
