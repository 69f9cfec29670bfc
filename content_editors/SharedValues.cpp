/*
 * Reads and writes single named values in the shared settings key; each function hands a small
 * callback to one helper, which opens the key anew for that call.
 */
#include "SharedValues.h"

#include "Registry.h"
#include "SharedSettingsKey.h"

namespace {

// Body runs only when the key opens, so a failed open leaves the caller's result at its initial
// false or empty optional.
template <typename Body> void withSharedKey(Body&& body) {
    try {
        TRegistry registry;
        if (!OpenSharedSettingsKey(&registry)) return;
        body(registry);
    } catch (const std::exception&) {
        // The window keeps its defaults.
    }
}

} // namespace

bool SharedValueExists(const QString& Name) {
    bool exists = false;
    withSharedKey([&](TRegistry& r) { exists = r.ValueExists(Name); });
    return exists;
}

std::optional<int> ReadSharedInteger(const QString& Name) {
    std::optional<int> value;
    withSharedKey([&](TRegistry& r) {
        // Tells an absent value from a stored 0.
        if (r.ValueExists(Name)) value = r.ReadInteger(Name);
    });
    return value;
}

std::optional<bool> ReadSharedBool(const QString& Name) {
    std::optional<bool> value;
    withSharedKey([&](TRegistry& r) {
        if (r.ValueExists(Name)) value = r.ReadBool(Name);
    });
    return value;
}

void WriteSharedInteger(const QString& Name, int Value) {
    withSharedKey([&](TRegistry& r) { r.WriteInteger(Name, Value); });
}

void WriteSharedBool(const QString& Name, bool Value) {
    withSharedKey([&](TRegistry& r) { r.WriteBool(Name, Value); });
}
