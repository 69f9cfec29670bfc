#pragma once
// A program folder and an application-data folder of the test's own, for the
// preset files that are read from one and written to the other.
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"

#include <QDir>

namespace wctest {

class TPresetFolders {
public:
    TPresetFolders() : mOldProgram(ProgramFolder()) {
        if (!AppDataManager) InitAppDataManager();
        mOldAppData = AppDataManager->AppDirectory;
        QDir().mkpath(mProgram.path());
        QDir().mkpath(mAppData.path());
        SetProgramFolder(mProgram.path() + QLatin1Char('/'));
        AppDataManager->AppDirectory = mAppData.path() + QLatin1Char('/');
    }
    ~TPresetFolders() {
        SetProgramFolder(mOldProgram);
        AppDataManager->AppDirectory = mOldAppData;
    }
    TPresetFolders(const TPresetFolders&) = delete;
    TPresetFolders& operator=(const TPresetFolders&) = delete;

    // The folder (made) and its file below the program folder / application data.
    QString program(const QString& relative) const { return made(mProgram, relative); }
    QString appData(const QString& relative) const { return made(mAppData, relative); }

private:
    static QString made(const TempDir& root, const QString& relative) {
        const QString full = root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(full).absolutePath());
        return full;
    }
    TempDir mProgram, mAppData;
    QString mOldProgram, mOldAppData;
};

} // namespace wctest
