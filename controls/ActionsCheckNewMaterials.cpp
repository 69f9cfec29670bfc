#include "ActionsCheckNewMaterials.h"

#include "InterfaceTexts.h"
#include "Localization.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TextFiles.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <cmath>
#include <exception>

namespace {

const QString kMaxVerValue = QStringLiteral("NewMaterialsMaxVer");
const QString kMinVerValue = QStringLiteral("NewMaterialsMinVer");
const QString kMaxDateValue = QStringLiteral("NewMaterialsMaxDate");

QDateTime now() {
    const auto& clock = TActionsNewMaterials::Clock();
    return clock ? clock() : QDateTime::currentDateTime();
}

double readFloat(const TRegistry& reg, const QString& name, double def) {
    try {
        if (reg.ValueExists(name)) return reg.ReadFloat(name);
    } catch (const std::exception&) {
    }
    return def;
}

} // namespace

double VersionTextToFloat(const QString& Text) {
    if (Text.isEmpty()) return 1;
    // "." in the text stands for the separator of the user's settings; a
    // text written with another separator is not a number there.
    QString local = Text;
    local.replace(QLatin1Char('.'), TProjectFile::DecimalSeparator());
    const QChar sep = TProjectFile::DecimalSeparator();
    if (sep != QLatin1Char('.') && local.contains(QLatin1Char('.'))) return 1;
    local.replace(sep, QLatin1Char('.'));
    bool ok = false;
    const double value = local.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 1;
}

std::function<QDateTime()>& TActionsNewMaterials::Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}

TActionsNewMaterials::TActionsNewMaterials(bool IgnoreDate_) : IgnoreDate(IgnoreDate_) {
    MaxVersion = VersionTextToFloat(ProgramVersion);
    DateOutNewMaterials = now().addDays(kNewMaterialsDays);
    Init();
}

void TActionsNewMaterials::Init() {
    TRegistry reg;
    if (!OpenSharedSettingsKey(&reg)) return;
    const QDateTime current = now();
    const double programVersion = VersionTextToFloat(ProgramVersion);
    double maxVer = readFloat(reg, kMaxVerValue, 1);
    double minVer = readFloat(reg, kMinVerValue, 1);
    QDateTime maxDate = current.addDays(kNewMaterialsDays);
    try {
        if (reg.ValueExists(kMaxDateValue)) maxDate = reg.ReadDateTime(kMaxDateValue);
    } catch (const std::exception&) {
    }
    if (programVersion > maxVer) {
        // A first run of a newer version: the older versions' materials stay
        // new until their own period has ended.
        if (current > maxDate) minVer = maxVer;
        maxVer = programVersion;
        maxDate = current.addDays(kNewMaterialsDays);
        try {
            reg.WriteFloat(kMaxVerValue, maxVer);
            reg.WriteFloat(kMinVerValue, minVer);
            reg.WriteDateTime(kMaxDateValue, maxDate);
        } catch (const std::exception&) {
            return;
        }
    }
    MinVersion = minVer;
    MaxVersion = maxVer;
    DateOutNewMaterials = maxDate;
}

void TActionsNewMaterials::LoadNewMaterialsFromFile(const QString& FileName, bool ClearPrevious) {
    if (ClearPrevious) StringsPaths.clear();
    if (!IgnoreDate && !(now() < DateOutNewMaterials)) return;
    if (!QFileInfo(FileName).isFile()) return;
    QString text;
    if (!ReadTextFile(FileName, &text)) return;
    TLangIniFile ini;
    ini.LoadFromText(text);
    for (const QString& section : ini.Sections()) {
        const double version = VersionTextToFloat(section);
        if (version < MinVersion || version > MaxVersion) continue;
        for (int i = 1;; ++i) {
            const QString path = ini.ReadString(section, TagPath + QString::number(i), QString());
            if (path.isEmpty()) break;
            StringsPaths.push_back(path.toLower());
        }
    }
}

bool TActionsNewMaterials::IsNewMaterial(const QString& Path) const {
    return StringsPaths.contains(Path.toLower());
}

QString TActionsNewMaterials::MaterialKey(const QString& FileName) {
    QString folder = FileName;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2) return parts.isEmpty() ? QString() : parts.last() + QLatin1Char('\\');
    return parts[parts.size() - 2] + QLatin1Char('\\') + parts.last() + QLatin1Char('\\');
}

bool TActionsNewMaterials::IsNewMaterial(const QStringList& ItemFileNames, int Idx) const {
    if (Idx < 0 || Idx >= ItemFileNames.size()) return false;
    return IsNewMaterial(MaterialKey(ItemFileNames[Idx]));
}
