#pragma once
// A numbered list of pictures (the skins' and views' picture banks): owned
// bitmaps addressed by index.

#include "TBitmap32.h"

#include <memory>
#include <vector>

class TBitmap32List {
public:
    int Count() const { return int(mItems.size()); }
    // The picture at index, nullptr out of range.
    TBitmap32* Bitmap(int index) const {
        return index >= 0 && index < Count() ? mItems[size_t(index)].get() : nullptr;
    }
    // A new empty picture at the end.
    TBitmap32* Add() {
        mItems.push_back(std::make_unique<TBitmap32>());
        return mItems.back().get();
    }
    void Delete(int index) {
        if (index >= 0 && index < Count()) mItems.erase(mItems.begin() + index);
    }
    void Clear() { mItems.clear(); }

private:
    std::vector<std::unique_ptr<TBitmap32>> mItems;
};
