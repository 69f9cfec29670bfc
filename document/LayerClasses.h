#pragma once
// The layer classes of documents: one row per class, keyed by the class name
// stored in a layer element's "Class". Everything the document does that
// depends on a layer's class goes through its row: the name written, the
// class a stored name creates, the class keys written after the picture
// keys, the picture proportion given to a placeholder photo before it is
// written, and the facts the template placeholder pass asks of a layer.
//
// Rows for the scene's own layer kinds are here; the application's layer
// classes add theirs with RegisterLayerClass at start-up (a later row for a
// name or a class replaces the earlier one). The table is read and changed on
// the user-interface thread.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

class TEffectsAndCropData;
class TElementDocXML;
class TLayer;
struct TLayerWriteContext;

// What the placeholder pass of templates needs to know of a layer.
struct TTemplateLayerFacts {
    enum TKind { None, Photo, Video };
    TKind Kind = None;
    // The media file the layer shows (letter case as stored).
    QString FileName;
    // The media is a decoration, not one of the user's pictures.
    bool UseAsClipart = false;
};

struct TLayerClassRow {
    // Written as "Class"; also a name the reader creates this class for.
    QString StoredName;
    // Further stored names that create this class (older spellings).
    QStringList ReadAliases;
    // The exact class of the row.
    std::type_index Type = typeid(void);
    // Whether a layer is of this class or derives from it; rows are tried
    // with it for classes that have no row of their own.
    std::function<bool(const TLayer&)> IsA;
    // A fresh layer of the class, for the reader; may be empty.
    std::function<std::unique_ptr<TLayer>()> Create;
    // Picture layers write "Bkgnd" unless this is false.
    bool WritesBackgroundKey = true;
    // The class keys after the picture keys (and after GroupID); may be empty.
    std::function<void(TLayerWriteContext& Context, TLayer& Layer, TElementDocXML* Element)> WriteClassKeys;
    // The photo's picture description, when the class has one: auto-crop of
    // placeholder photos sets its proportion.
    std::function<TEffectsAndCropData*(TLayer& Layer)> PhotoData;
    // The placeholder facts; empty means none.
    std::function<TTemplateLayerFacts(const TLayer& Layer)> TemplateFacts;
};

// Adds a row, replacing rows of the same StoredName or Type.
void RegisterLayerClass(TLayerClassRow Row);
// The row of the layer's exact class; else the latest registered row whose
// IsA accepts it; else null.
const TLayerClassRow* LayerClassOf(const TLayer& Layer);
// The row a stored name selects, compared exactly (letter case counts), its
// own name or an alias; null for a name of no row (the reader skips the layer).
const TLayerClassRow* LayerClassByStoredName(const QString& StoredName);
// The stored name of a layer: its row's, or "" when it has none.
QString StoredLayerClassName(const TLayer& Layer);

// Makes a row for class T with the usual type test and factory.
template <typename T> TLayerClassRow MakeLayerClassRow(const QString& StoredName) {
    TLayerClassRow row;
    row.StoredName = StoredName;
    row.Type = typeid(T);
    row.IsA = [](const TLayer& layer) { return dynamic_cast<const T*>(&layer) != nullptr; };
    row.Create = [] { return std::unique_ptr<TLayer>(new T()); };
    return row;
}
