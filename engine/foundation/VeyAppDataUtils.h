#pragma once
// The per-user application-data folder: the user's own transitions,
// templates, presets and music catalogue. Content shipped with the program is
// copied there on first use; files the user deleted are remembered
// ("DelList.txt") so that they are not copied back.
//
// Folders are native paths ending in "/". Relative folder arguments may use
// "\" (the stored form); they must not climb out of the folder ("..").
// Used from the user-interface thread.

#include <QString>
#include <QStringList>

#include <memory>

class TProgressBarIntf;

// The XDG data folder with a trailing "/"; when Company and App are both
// given, followed by Company/App/.
QString GetAppDataFolder(const QString& Company = QString(), const QString& App = QString());
// Creates every missing level; false for an empty path or when a level cannot
// be created.
bool ForceFolders(const QString& Path);

class TAppDataManager {
public:
    explicit TAppDataManager(const QString& ProductName);
    ~TAppDataManager();
    TAppDataManager(const TAppDataManager&) = delete;
    TAppDataManager& operator=(const TAppDataManager&) = delete;

    void UpdateAppDirectory();
    // AppDirectory + AppPathName, created; AppDirectory alone when that fails.
    QString AddPath(const QString& AppPathName);
    // AppDirectory + Path + Name with the folder created; empty when it cannot
    // be created, or when CheckInDeletingFiles and the user deleted that file.
    QString AddFile(const QString& Path, const QString& Name, bool CheckInDeletingFiles);
    // Copies the tree Path (a source folder) into AppDirectory + AppPath,
    // leaving existing files untouched and skipping deleted ones when asked.
    // Links inside the tree, to files or folders, are not copied.
    void AddPath(const QString& AppPath, const QString& Path, bool CheckInDeletingFiles,
                 TProgressBarIntf* ProgressBar);
    int GetCountElements(const QString& AppPath, const QString& Path, bool CheckInDeletingFiles);
    bool DeleteAppFile(const QString& FileName);
    // Symbolic links are removed as entries, never followed.
    bool DeleteAppPath(const QString& Path, bool DeleteAll, bool StopIsFailed, bool DeleteRoot);

    // Deploying shipped folders: whether ProgramFolder + Path must be copied
    // into AppDirectory + Path, judged by the two "Version.dat" texts (when
    // the shipped version is newer, or the texts differ and are not numbers,
    // the user's Version.dat is deleted so that the copy brings the new one).
    bool IsFolderOutdated(const QString& ShippedRoot, const QString& Path);
    // Copies Source into AppDirectory + Path, overwriting existing files except
    // those the user deleted (when RespectDeleted).
    void CopyAppDataFolder(const QString& Path, const QString& Source, bool RespectDeleted);

    QString AppName;
    QString AppDirectory;
    QStringList DeletingFiles;

private:
    void addDeleted(const QString& fileName);
    bool isDeleted(const QString& fileName) const;
};

// The one application-data manager; created by the application's start-up.
extern std::unique_ptr<TAppDataManager> AppDataManager;

// Creates AppDataManager for the product (ProductKeyName) and anchors the
// stored-path placeholder "%AppDataPath%" to its folder, where the user's
// transitions live. The start-up calls it once.
void InitAppDataManager();
