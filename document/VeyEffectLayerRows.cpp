// The rows of the effect and structure layer classes in the document's
// layer-class table.
#include "VeyEffectLayers.h"

#include "LayerClasses.h"
#include "MediaPaths.h"
#include "ProjectWriter.h"

namespace {

template <typename T> TLayerClassRow row(const char* name) {
    return MakeLayerClassRow<T>(QString::fromLatin1(name));
}

// A class whose own block is its SaveToXML.
template <typename T> TLayerClassRow withBlock(const char* name) {
    TLayerClassRow r = row<T>(name);
    r.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<T&>(l).SaveToXML(&c.ProjectFile, e);
    };
    return r;
}

} // namespace

void RegisterVeyEffectLayerClasses() {
    TLayerClassRow particles = row<TVeyLayerParticles>("TVeyLayerParticles");
    particles.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        auto& p = static_cast<TVeyLayerParticles&>(l);
        const TParticleExtraKeys extras = p.ExtraKeys();
        WriteParticleKeys(c, p, e, &extras);
    };
    RegisterLayerClass(std::move(particles));

    // Snow is stored under the scene kind's name; the row also writes the
    // scene's own snow layers, which have no block of their own.
    TLayerClassRow snow = row<TVeyLayerSnow>("TLayerSnow");
    snow.ReadAliases << QStringLiteral("TVeyLayerSnow");
    snow.IsA = [](const TLayer& l) { return dynamic_cast<const TLayerSnow*>(&l) != nullptr; };
    snow.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteSnowTextureKey(c, static_cast<TLayerSnow&>(l), e);
        if (auto* own = dynamic_cast<TVeyLayerSnow*>(&l)) own->SaveToXML(&c.ProjectFile, e);
    };
    RegisterLayerClass(std::move(snow));

    RegisterLayerClass(row<TVeyLayerSunlight>("TVeyLayerSunlight"));

    TLayerClassRow mask = row<TVeyLayerMask>("TVeyLayerMask");
    mask.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        static_cast<TVeyLayerMask&>(l).SaveToXML(&c.ProjectFile, e);
        if (c.Collects())
            RelocateMaskParamsPath(c.ProjectFile, e, c.ExportMedia, c.Info, kCheckRowProgram, c.SourceFiles,
                                   c.NewNames);
    };
    RegisterLayerClass(std::move(mask));

    RegisterLayerClass(withBlock<TVeyLayerSlide>("TVeyLayerSlide"));
    RegisterLayerClass(withBlock<TVeyLayerAnimPath>("TVeyLayerAnimPath"));

    // The freeze mask travels in the class block, not as "Bkgnd".
    TLayerClassRow living = withBlock<TVeyLayerAnimatedImage>("TVeyLayerAnimatedImage");
    living.WritesBackgroundKey = false;
    RegisterLayerClass(std::move(living));
}
