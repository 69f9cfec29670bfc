#pragma once
// A test's texture caches in the program's table of them (TextureContainerGroups)
// for one scope. The table is emptied however the scope ends: a failed ASSERT
// returns early, and a cache left in the table after its test has gone would
// be used by the next test that reaches the table.

#include "TextureContainerGroup.h"

namespace wctest {

class TextureGroupsInUse {
public:
    explicit TextureGroupsInUse(TTextureContainerGroup* first, TTextureContainerGroup* second = nullptr) {
        TextureContainerGroups = {first, second};
    }
    ~TextureGroupsInUse() { TextureContainerGroups = {nullptr, nullptr}; }
    TextureGroupsInUse(const TextureGroupsInUse&) = delete;
    TextureGroupsInUse& operator=(const TextureGroupsInUse&) = delete;
};

} // namespace wctest
