#pragma once
// Saves write beside their target under a name that carries their process id
// and rename it over the target once whole. A save killed before its rename
// leaves that name behind: nothing shows it (the listings skip such names),
// and the next save in the folder removes what dead processes left.

#include <QString>

#include <functional>

// "<Target>.~<pid>-<n>": this process's temporary file for a save of Target,
// the first n that is free.
QString SaveTemporaryFor(const QString& Target);
// The hidden staging folder "<Parent>/.~save-<pid>-<n>/" of a save of a whole
// folder, made and returned (empty when none could be made).
QString MakeSaveStaging(const QString& Parent);
inline constexpr char kSaveStagingPrefix[] = ".~save-";

// Whether the process Pid still runs.
bool ProcessAlive(qint64 Pid);
// The process id in a name "<Prefix><pid>" followed by anything but a digit
// ("<Prefix><pid>-<n>", "<Prefix><pid>.dat"), or -1.
qint64 ProcessOfName(const QString& Name, const QString& Prefix);

// Removes from Folder every entry named "<Prefix><pid>…" whose process is
// gone: a file, or a folder with all it holds. A link is removed itself,
// never followed. What a live process named so stays.
void SweepDeadEntries(const QString& Folder, const QString& Prefix);

// Removes from Folder the temporary files "<name>.~<pid>-<n>" of saves whose
// process is gone, and their staging folders unless KeepStaging (a caller
// with its own way to finish them).
void SweepDeadSaves(const QString& Folder, bool KeepStaging = false);

// Called by saves between their steps with what the step is about: tests end
// the process there, as a kill would.
std::function<void(const QString&)>& SaveStepHook();
inline void SaveStep(const QString& What) {
    if (const auto& hook = SaveStepHook()) hook(What);
}
