/*
 * Finds the first empty texture slot by linear scan; 0xFFFFFFFF means none.
 */
#include "TextureContainer.h"

Cardinal TTextureContainer::findEmpty() const {
    for (int i = 0; i < Count(); ++i)
        if (GetItems(i)->isEmpty()) return Cardinal(i);
    return 0xFFFFFFFFu;
}
