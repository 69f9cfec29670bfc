#include "SharedSettingsKey.h"

#include "ProductNames.h"
#include "Registry.h"

bool OpenSharedSettingsKey(TRegistry* registry) {
    if (!registry) return false;
    try {
        return registry->OpenKey(SharedRegistryKey, true);
    } catch (const std::exception&) {
        return false;
    }
}
