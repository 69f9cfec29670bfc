#include "FontSubstitution.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

struct Substitute {
    const char* storedName;
    const char* packagedName;
};

// Liberation fonts share the metrics of the fonts they replace, so layouts
// keep their line breaks; DejaVu Sans is the closest packaged match for Tahoma.
// Majestic, the face older styled texts fall back to, ships with no system:
// without an entry the font matcher would pick an arbitrary face.
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},          {"Majestic", "DejaVu Serif"},
};

bool familyInstalled(const QString& family) {
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

QString SubstituteFontFamily(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const Substitute& s : kSubstitutes)
        if (trimmed.compare(QLatin1String(s.storedName), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.packagedName);
    return trimmed;
}

bool IsFontInstalled(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    return familyInstalled(name.trimmed()) || familyInstalled(SubstituteFontFamily(name));
}
