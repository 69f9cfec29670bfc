/*
 * Keeps a table that ties a layer's C++ class to the name it is stored under and to the functions
 * that create it and write its extra keys. The table is filled with the scene's own rows the first
 * time it is used, and RegisterLayerClass then replaces or appends rows. Saving goes from a layer
 * to its row by run-time type, and reading goes from a stored name to a row. The lookups return
 * pointers into the shared vector, so a pointer must not be kept across a later registration,
 * which moves or erases elements.
 */
#include "LayerClasses.h"

#include "LayerAnimatedImage.h"
#include "LayerAnimationText.h"
#include "LayerBackground.h"
#include "LayerCamera.h"
#include "LayerMask.h"
#include "LayerParticles.h"
#include "LayerPath.h"
#include "LayerShapes.h"
#include "LayerSnow.h"
#include "LayerText.h"
#include "LayerVideo.h"
#include "ProjectWriter.h"

#include <vector>

namespace {

// The scene's own kinds, stored by their class names; the application's
// classes replace or join them.
std::vector<TLayerClassRow> SceneLayerRows() {
    // Order matters here: the fallback in LayerClassOf scans from the back, so a class placed
    // before its own base would lose to the base's row.
    std::vector<TLayerClassRow> rows;
    rows.push_back(MakeLayerClassRow<TLayerImage>(QStringLiteral("TLayerImage")));
    rows.push_back(MakeLayerClassRow<TLayerCamera>(QStringLiteral("TLayerCamera")));
    rows.push_back(MakeLayerClassRow<TLayerBackground>(QStringLiteral("TLayerBackground")));
    rows.push_back(MakeLayerClassRow<TLayerRamka>(QStringLiteral("TLayerRamka")));
    rows.push_back(MakeLayerClassRow<TLayerRectangle>(QStringLiteral("TLayerRectangle")));
    rows.push_back(MakeLayerClassRow<TLayerTriangle>(QStringLiteral("TLayerTriangle")));
    rows.push_back(MakeLayerClassRow<TLayerEllipce>(QStringLiteral("TLayerEllipce")));
    rows.push_back(MakeLayerClassRow<TLayerStar>(QStringLiteral("TLayerStar")));
    rows.push_back(MakeLayerClassRow<TLayerPath>(QStringLiteral("TLayerPath")));
    rows.push_back(MakeLayerClassRow<TLayerAnimationText>(QStringLiteral("TLayerAnimationText")));
    rows.push_back(MakeLayerClassRow<TLayerMask>(QStringLiteral("TLayerMask")));
    rows.push_back(MakeLayerClassRow<TLayerVideo>(QStringLiteral("TLayerVideo")));
    rows.push_back(MakeLayerClassRow<TLayerVideoBackground>(QStringLiteral("TLayerVideoBackground")));

    TLayerClassRow videoMask = MakeLayerClassRow<TLayerVideoMask>(QStringLiteral("TLayerVideoMask"));
    // The static_cast relies on the row having been chosen by LayerClassOf, whose type tests show
    // that the layer is a TLayerVideoMask or derives from it.
    videoMask.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        c.ProjectFile.WriteBoolean(e, QStringLiteral("MaskInvert"),
                                   static_cast<TLayerVideoMask&>(l).mMaskInvert);
    };
    rows.push_back(std::move(videoMask));

    TLayerClassRow animated = MakeLayerClassRow<TLayerAnimatedImage>(QStringLiteral("TLayerAnimatedImage"));
    animated.WritesBackgroundKey = false;
    rows.push_back(std::move(animated));

    TLayerClassRow text = MakeLayerClassRow<TLayerText>(QStringLiteral("TLayerText"));
    text.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteText3DKeys(c, static_cast<TLayerText&>(l), e);
    };
    rows.push_back(std::move(text));

    TLayerClassRow snow = MakeLayerClassRow<TLayerSnow>(QStringLiteral("TLayerSnow"));
    snow.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteSnowTextureKey(c, static_cast<TLayerSnow&>(l), e);
    };
    rows.push_back(std::move(snow));

    TLayerClassRow particles = MakeLayerClassRow<TLayerParticles>(QStringLiteral("TLayerParticles"));
    particles.WriteClassKeys = [](TLayerWriteContext& c, TLayer& l, TElementDocXML* e) {
        WriteParticleKeys(c, static_cast<TLayerParticles&>(l), e, nullptr);
    };
    rows.push_back(std::move(particles));
    return rows;
}

std::vector<TLayerClassRow>& Rows() {
    // Built on the first call, so a registration made during static initialisation elsewhere still
    // finds the scene's rows in place.
    static std::vector<TLayerClassRow> rows = SceneLayerRows();
    return rows;
}

} // namespace

void RegisterLayerClass(TLayerClassRow Row) {
    auto& rows = Rows();
    // One call can remove two rows: with rows A/X and B/Y in the table, registering A/Y erases
    // both, which keeps names and types unique. Aliases are not compared.
    std::erase_if(
        rows, [&](const TLayerClassRow& r) { return r.StoredName == Row.StoredName || r.Type == Row.Type; });
    rows.push_back(std::move(Row));
}

const TLayerClassRow* LayerClassOf(const TLayer& Layer) {
    const auto& rows = Rows();
    const std::type_index type = typeid(Layer);
    // An exact match has to be tried over the whole table first, because the row of a base class
    // would also accept the layer through IsA.
    for (const TLayerClassRow& r : rows)
        if (r.Type == type) return &r;
    // Latest first: rows of derived classes are registered after their bases.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        if (r->IsA && r->IsA(Layer)) return &*r;
    return nullptr;
}

const TLayerClassRow* LayerClassByStoredName(const QString& StoredName) {
    const auto& rows = Rows();
    // Scanned from the back so that, if a later row lists an earlier row's name as an alias, the
    // later row creates the layer.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        if (r->StoredName == StoredName || r->ReadAliases.contains(StoredName, Qt::CaseSensitive)) return &*r;
    return nullptr;
}

QString StoredLayerClassName(const TLayer& Layer) {
    const TLayerClassRow* row = LayerClassOf(Layer);
    return row ? row->StoredName : QString();
}
