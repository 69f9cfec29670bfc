#include "SharedSettingsKey.h"

#include "ProductNames.h"
#include "Registry.h"

namespace {
bool openSettingsKey(TRegistry* registry, const QString& key) {
    if (!registry) return false;
    try {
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
