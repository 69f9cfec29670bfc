#pragma once
// The textures that share one texture description (one `group` value of TID);
// the texture cache keeps one list per description and reuses empty slots.

#include "ObjectList.h"
#include "Texture.h"

class TTextureContainer : public TObjectList<TTexture> {
public:
    explicit TTextureContainer(Cardinal aGroup) : mGroup(aGroup) {}

    Cardinal mGroup = 0;

    Cardinal getGroup() const { return mGroup; }
    // Index of the first texture whose isEmpty is true; 0xFFFFFFFF when none is.
    Cardinal findEmpty() const;
};
