/*
 * Opens the two settings keys and keeps the host's window handle in the shared one. Each handle
 * function makes its own TRegistry, opens the key through openSettingsKey and turns a
 * std::exception into 0 or false. The writer picks integer or text by the handle's size, so the
 * reader asks for the stored type before it reads.
 */
#include "SharedSettingsKey.h"

#include "ProductNames.h"
#include "Registry.h"

#include <limits>

namespace {
bool openSettingsKey(TRegistry* registry, const QString& key) {
    if (!registry) return false;
    try {
        // Passing true means that even a read or a delete creates the key when it is missing.
        return registry->OpenKey(key, true);
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

bool OpenSharedSettingsKey(TRegistry* registry) {
    return openSettingsKey(registry, SharedRegistryKey);
}

bool OpenProgramSettingsKey(TRegistry* registry) {
    return openSettingsKey(registry, WipecrafterRegistryKey);
}

namespace {
const QString kHostHandleValue = QStringLiteral("MainForm_LastHandle");
} // namespace

qint64 ReadHostWindowHandle() {
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg) || !reg.ValueExists(kHostHandleValue)) return 0;
        switch (reg.GetDataType(kHostHandleValue)) {
        case TRegDataType::rdInteger:
            return reg.ReadInteger(kHostHandleValue);
        case TRegDataType::rdString: {
            bool ok = false;
            // The whole text must be a number: " 123 " gives 123, while "12x" clears ok and gives
            // 0.
            const qint64 handle = reg.ReadString(kHostHandleValue).trimmed().toLongLong(&ok, 10);
            return ok ? handle : 0;
        }
        default:
            return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
}

bool WriteHostWindowHandle(qint64 Handle) {
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return false;
        // A handle of 3000000000 is above the int maximum of 2147483647, so it goes in as text;
        // the cast would change it.
        if (Handle >= std::numeric_limits<int>::min() && Handle <= std::numeric_limits<int>::max())
            reg.WriteInteger(kHostHandleValue, int(Handle));
        else
            reg.WriteString(kHostHandleValue, QString::number(Handle));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DeleteHostWindowHandle() {
    try {
        TRegistry reg;
        // An absent value counts as deleted, so repeating the call still gives true.
        return OpenSharedSettingsKey(&reg) &&
               (!reg.ValueExists(kHostHandleValue) || reg.DeleteValue(kHostHandleValue));
    } catch (const std::exception&) {
        return false;
    }
}
