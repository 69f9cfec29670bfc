/*
 * Holds the steps the layer classes share when they rebuild a texture: take the scene lock, give
 * the old texture back, load the new one, build the geometry. The functions take no lock
 * themselves, so the caller holds RebuildLock around them.
 */
#include "VeyLayerSupport.h"

#include "BackgroundData.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "TemplateInfo.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>

#include <cmath>

TSceneLock& RebuildLock(TSlideContainer* SlideShow) {
    return SlideShow ? SlideShow->lock() : SceneLock();
}

void ReleaseLayerTexture(TContextTexture& Texture) {
    for (int g = 0; g < 2; ++g)
        if (TextureContainerGroups[size_t(g)] && IsValidID(Texture[g]))
            TextureContainerGroups[size_t(g)]->Release(Texture[g]);
    // Clearing the ids keeps a second call from releasing the same texture twice.
    Texture.invalidate();
}

bool LoadLayerPicture(TLayerImage& Layer, const QString& Key) {
    return Layer.loadImage(Key, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false);
}

void BuildLayerGeometry(TLayer& Layer, bool& FirstCreateGeometry) {
    Layer.createGeometry(FirstCreateGeometry);
    FirstCreateGeometry = false;
}

QString BackgroundTextureKey(const TBackgroundData& Data, double Aspect, bool PerAspect) {
    const int32_t kind = Data.BackgroundType;
    if (kind < btGradient || kind > btPhoto) return {};
    QString key = Data.SaveToString();
    // An aspect of 16:9 gives 1820.44, so 1820 is appended; 4:3 gives 1365. Gradients share one
    // key for all aspects.
    if (PerAspect && kind != btGradient) key += QString::number(qint64(std::nearbyint(Aspect * 1024)));
    return key;
}

void FillFromBackground(TLayerImage& Layer, const TBackgroundData& Data, TSlideContainer* SlideShow,
                        bool PerAspect) {
    if (Data.BackgroundType == btColor) {
        TVector3 colour;
        ColorToVector3(uint32_t(Data.SingleColor), colour);
        Layer.setColor(colour);
        return;
    }
    const QString key = BackgroundTextureKey(Data, SlideShow ? SlideShow->GetAspect() : 16.0 / 9, PerAspect);
    if (key.isEmpty()) return;
    LoadLayerPicture(Layer, key);
    // White replaces a colour left by an earlier colour fill.
    Layer.setColor(TVector3{1, 1, 1});
}
