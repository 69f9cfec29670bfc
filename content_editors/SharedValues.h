#pragma once
// The content editors' values in the settings key shared with the host
// program (window placement, "do not show again" boxes, counters). Settings
// failures are ignored: a read gives nothing, a write is dropped.

#include <QString>

#include <optional>

// Whether the value exists, whatever it holds.
bool SharedValueExists(const QString& Name);
std::optional<int> ReadSharedInteger(const QString& Name);
std::optional<bool> ReadSharedBool(const QString& Name);
void WriteSharedInteger(const QString& Name, int Value);
void WriteSharedBool(const QString& Name, bool Value);
