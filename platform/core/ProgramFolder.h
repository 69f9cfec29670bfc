#pragma once
// The program folder: where the executable, its shared libraries and the
// read-only content (Resources/, Lang/, Templates/ …) lie side by side.

#include <QString>

// The folder of the running executable, ending in "/". Tests, which run from
// another folder, point it at the built program folder with SetProgramFolder.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
