#pragma once
// What the texture rebuilds of the application's layer classes share: the
// lock of the container they rebuild in, the release of an old texture on
// both contexts, the usual load call and the fill from a background
// description.

#include "LayerImage.h"

#include <QString>

#include <typeinfo>

class TBackgroundData;
class TSceneLock;
class TSlideContainer;

// The source of a Copy when it is exactly Self's class: a class's own fields
// are copied only between layers of the same class, never from a subclass.
template <class Self> const Self* SameClassSource(const Self& Target, const TLayer& Source) {
    const auto* src = dynamic_cast<const Self*>(&Source);
    return src && typeid(*src) == typeid(Target) ? src : nullptr;
}

// The scene lock a rebuild in SlideShow holds (the one scene lock either way).
TSceneLock& RebuildLock(TSlideContainer* SlideShow);
// Gives back the texture on both contexts (where registered) and invalidates it.
void ReleaseLayerTexture(TContextTexture& Texture);
// loadImage with the usual arguments: mipmapped, clamped, opaque bytes.
bool LoadLayerPicture(TLayerImage& Layer, const QString& Key);
// createGeometry with the first-build flag, which is then cleared.
void BuildLayerGeometry(TLayer& Layer, bool& FirstCreateGeometry);

// The texture key of a fill: its data string, with the output aspect times
// 1024 (rounded, halves to even) appended for texture and photo fills when
// PerAspect, so each aspect gets its own picture. Empty for a colour fill and
// unknown kinds.
QString BackgroundTextureKey(const TBackgroundData& Data, double Aspect, bool PerAspect);
// Colour fills set the layer colour; picture fills load the key and set
// white; unknown kinds change nothing.
void FillFromBackground(TLayerImage& Layer, const TBackgroundData& Data, TSlideContainer* SlideShow,
                        bool PerAspect);
