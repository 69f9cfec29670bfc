/*
 * Keeps one folder tree per user, fills it from source folders and remembers the full paths
 * deleted from it. AddPath and CopyAppDataFolder walk a source tree level by level:
 * GetFolderContent lists the names, AddFile turns each into a destination or refuses it, and
 * subfolders recurse. Relative paths pass through joinRelative first, so one that climbs out of
 * its base is refused. The copying and deleting methods share DeletingFiles, which
 * UpdateAppDirectory reads and the destructor writes back, so deletions reach the disk when the
 * manager is destroyed.
 */
#include "VeyAppDataUtils.h"

#include "ProductNames.h"
#include "StoredPaths.h"
#include "TextFiles.h"
#include "VeyFilesUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

std::unique_ptr<TAppDataManager> AppDataManager;

void InitAppDataManager() {
    AppDataManager = std::make_unique<TAppDataManager>(ProductKeyName);
    SetAppDataPathBase(AppDataManager->AppDirectory);
}

namespace {

const QString kDelList = QStringLiteral("DelList.txt");

QString withSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Does nothing off the application's thread or without an application object. Otherwise event
// handlers run between two files of a copy and may see a half-filled folder.
void processMessages() {
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

enum class TEntryKind { ekMissing, ekFolder, ekLink, ekOther };

// What the entry itself is; links are not followed.
TEntryKind entryKind(const QString& path) {
    // lstat describes a link itself, so a dangling link is ekLink, not ekMissing. Any failure of
    // lstat, an unreachable path included, counts as ekMissing.
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return TEntryKind::ekMissing;
    if (S_ISLNK(info.st_mode)) return TEntryKind::ekLink;
    if (S_ISDIR(info.st_mode)) return TEntryKind::ekFolder;
    return TEntryKind::ekOther;
}

// A relative folder of the application-data folder ("a\b\" or "a/b/"); false
// when it would leave that folder.
bool joinRelative(const QString& base, const QString& relative, QString* result) {
    if (relative.isEmpty()) {
        *result = base;
        return true;
    }
    QString joined;
    if (!JoinStoredRelative(base, relative, &joined)) return false;
    *result = joined;
    return true;
}

// An absent, an unreadable and a blank file all give an empty text. Trimming keeps a trailing line
// break from making two equal versions differ.
QString readVersionText(const QString& fileName) {
    QStringList lines;
    if (!QFileInfo::exists(fileName) || !ReadTextLines(fileName, &lines)) return {};
    return lines.join(QLatin1String("\r\n")).trimmed();
}

// Text that is not one plain number becomes 0: "2.5" gives 2.5, but "2.5.1" and "beta" both give
// 0.
double versionNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

QString GetAppDataFolder(const QString& Company, const QString& App) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty()) return {};
    folder = withSlash(folder);
    if (!Company.isEmpty() && !App.isEmpty()) folder += Company + QLatin1Char('/') + App + QLatin1Char('/');
    return folder;
}

bool ForceFolders(const QString& Path) {
    if (Path.isEmpty()) return false;
    QString normalized = Path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList levels = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Splitting drops the leading "/"; without putting it back, an absolute path would be created
    // below the current directory. "/a/b" is built as "/a", then "/a/b".
    QString current = normalized.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& level : levels) {
        current += level;
        // isDir is asked first because mkdir fails for a folder that already exists.
        if (!QFileInfo(current).isDir() && !QDir().mkdir(current)) return false;
        current += QLatin1Char('/');
    }
    return !levels.isEmpty();
}

TAppDataManager::TAppDataManager(const QString& ProductName) {
    // A blank name would put the data straight into the company folder. The text used instead
    // becomes part of the path on disk, so changing it moves the folder.
    AppName = ProductName.trimmed().isEmpty() ? QStringLiteral("Unkown") : ProductName;
    UpdateAppDirectory();
}

TAppDataManager::~TAppDataManager() {
    if (!AppDirectory.isEmpty() && QFileInfo(AppDirectory).isDir())
        WriteTextLines(AppDirectory + kDelList, DeletingFiles);
}

void TAppDataManager::UpdateAppDirectory() {
    // The company folder is fixed here, as the host program names it.
    AppDirectory = GetAppDataFolder() + QStringLiteral("VEY Software/") + AppName + QLatin1Char('/');
    DeletingFiles.clear();
    if (ForceFolders(AppDirectory) && QFileInfo::exists(AppDirectory + kDelList))
        ReadTextLines(AppDirectory + kDelList, &DeletingFiles);
}

QString TAppDataManager::AddPath(const QString& AppPathName) {
    QString folder;
    if (!joinRelative(AppDirectory, AppPathName, &folder) || !ForceFolders(folder)) return AppDirectory;
    return withSlash(folder);
}

QString TAppDataManager::AddFile(const QString& Path, const QString& Name, bool CheckInDeletingFiles) {
    QString folder;
    // Name must be a single entry name; a separator or ".." would lead out of the folder
    // joinRelative has checked.
    if (Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')) || Name == QLatin1String("..") ||
        !joinRelative(AppDirectory, Path, &folder) || !ForceFolders(folder))
        return {};
    const QString result = withSlash(folder) + Name;
    if (CheckInDeletingFiles && isDeleted(result)) return {};
    return result;
}

void TAppDataManager::AddPath(const QString& AppPath, const QString& Path, bool CheckInDeletingFiles,
                              TProgressBarIntf* ProgressBar) {
    QString target;
    if (!joinRelative(AppDirectory, AppPath, &target) || !ForceFolders(target)) return;
    QStringList folders, files;
    GetFolderContent(Path, &folders, &files);
    const QString source = withSlash(Path);
    for (const QString& file : files) {
        if (ProgressBar) {
            ProgressBar->StepIt();
            processMessages();
        }
        // A link is never followed: it could make the copy take any file of the user's.
        if (QFileInfo(source + file).isSymLink()) continue;
        // Empty means a deleted file or a refused name. The test below relies on lstat, so a
        // dangling link counts as present too and nothing is written through it.
        const QString destination = AddFile(AppPath, file, CheckInDeletingFiles);
        // The user's copy, when there is one, stays.
        if (!destination.isEmpty() && entryKind(destination) == TEntryKind::ekMissing)
            QFile::copy(source + file, destination);
    }
    // withSlash knows only "/", so "Styles\" must become "Styles/" first. An empty path stays
    // empty, which keeps the joined path relative.
    const QString appPath = withSlash(QString(AppPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    for (const QString& folder : folders)
        if (!QFileInfo(source + folder).isSymLink())
            AddPath(appPath + folder + QLatin1Char('/'), source + folder + QLatin1Char('/'),
                    CheckInDeletingFiles, ProgressBar);
    if (ProgressBar) ProgressBar->StepIt();
}

// Starts at one for the folder itself, matching the closing StepIt of AddPath. Three files plus a
// subfolder with two files give 1 + 3 + (1 + 2) = 7. Counting also creates the target folders,
// through ForceFolders and AddFile.
int TAppDataManager::GetCountElements(const QString& AppPath, const QString& Path,
                                      bool CheckInDeletingFiles) {
    int count = 1;
    QString target;
    if (!joinRelative(AppDirectory, AppPath, &target) || !ForceFolders(target)) return count;
    QStringList folders, files;
    GetFolderContent(Path, &folders, &files);
    for (const QString& file : files)
        if (!AddFile(AppPath, file, CheckInDeletingFiles).isEmpty()) ++count;
    const QString appPath = withSlash(QString(AppPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString source = withSlash(Path);
    for (const QString& folder : folders)
        count += GetCountElements(appPath + folder + QLatin1Char('/'), source + folder + QLatin1Char('/'),
                                  CheckInDeletingFiles);
    return count;
}

// Compares whole paths, ignoring case, so entries must be spelled as AddFile builds them:
// AppDirectory, relative folder, name.
bool TAppDataManager::isDeleted(const QString& fileName) const {
    return DeletingFiles.contains(fileName, Qt::CaseInsensitive);
}

void TAppDataManager::addDeleted(const QString& fileName) {
    if (!isDeleted(fileName)) DeletingFiles.append(fileName);
}

bool TAppDataManager::DeleteAppFile(const QString& FileName) {
    if (QFileInfo(FileName).path() == QLatin1String(".") || !FileName.contains(QLatin1Char('/')))
        return false;
    if (entryKind(FileName) == TEntryKind::ekMissing) return false;
    // The path is recorded even when the removal fails, so copies that check the list skip it from
    // now on; the return value reports the removal alone.
    const bool deleted = QFile::remove(FileName);
    addDeleted(FileName);
    return deleted;
}

// Works depth first. Without DeleteAll, files and links stay and only folders that turn out empty
// can go. DeleteRoot spares just the top folder, as the recursion passes true for each subfolder.
// A missing Path counts as success.
bool TAppDataManager::DeleteAppPath(const QString& Path, bool DeleteAll, bool StopIsFailed, bool DeleteRoot) {
    const QString root = withSlash(Path);
    const TEntryKind rootKind = entryKind(Path);
    if (rootKind == TEntryKind::ekMissing) return true;
    if (rootKind != TEntryKind::ekFolder) {
        // Not a folder of ours (a link or a file): never followed.
        if (!(DeleteAll && DeleteRoot)) return !DeleteRoot;
        return QFile::remove(QDir::cleanPath(Path));
    }
    bool result = true;
    const QStringList entries =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        const QString entry = root + name;
        const TEntryKind kind = entryKind(entry);
        if (kind == TEntryKind::ekFolder) {
            // The owner needs these rights to list, enter and empty the folder, so they are set
            // before the recursion.
            if (DeleteAll)
                QFile::setPermissions(entry, QFile::permissions(entry) | QFileDevice::ReadOwner |
                                                 QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            result = DeleteAppPath(entry, DeleteAll, StopIsFailed, true);
        } else if (DeleteAll && kind != TEntryKind::ekMissing) {
            // A link is removed as an entry; its target is not touched.
            if (kind == TEntryKind::ekOther)
                QFile::setPermissions(entry, QFile::permissions(entry) | QFileDevice::WriteOwner);
            result = QFile::remove(entry);
            addDeleted(entry);
        }
        if (StopIsFailed && !result) return false;
    }
    if (result && DeleteRoot) {
        // rmdir takes only an empty folder, so anything left inside makes the result false.
        if (!QDir().rmdir(QDir::cleanPath(Path))) result = false;
    }
    return result;
}

bool TAppDataManager::IsFolderOutdated(const QString& ShippedRoot, const QString& Path) {
    QString userFolder, shippedFolder;
    if (!joinRelative(AppDirectory, Path, &userFolder) || !joinRelative(ShippedRoot, Path, &shippedFolder))
        return false;
    const bool missing = !QFileInfo(userFolder).isDir();
    const QString shipped = readVersionText(shippedFolder + QStringLiteral("/Version.dat"));
    const QString user = readVersionText(userFolder + QStringLiteral("/Version.dat"));
    if (user == shipped) return missing;
    const double shippedNumber = versionNumber(shipped);
    const double userNumber = versionNumber(user);
    // Versions compare as decimal numbers: shipped "2.1" against "2.0" is outdated, while "1.10"
    // reads as 1.1 and ranks below "1.9". Two differing texts such as "beta" and "final" are both
    // 0 and count as outdated. Otherwise only a missing folder asks for a copy.
    if (shippedNumber > userNumber || (shippedNumber == 0 && userNumber == 0)) {
        QFile::remove(userFolder + QStringLiteral("/Version.dat"));
        return true;
    }
    return missing;
}

void TAppDataManager::CopyAppDataFolder(const QString& Path, const QString& Source, bool RespectDeleted) {
    QString target;
    if (!joinRelative(AppDirectory, Path, &target) || !ForceFolders(target)) return;
    QStringList folders, files;
    GetFolderContent(Source, &folders, &files);
    const QString source = withSlash(Source);
    for (const QString& file : files) {
        processMessages();
        const QString destination = AddFile(Path, file, RespectDeleted);
        if (destination.isEmpty()) continue;
        // Never write through a link the user's folder may hold.
        if (entryKind(destination) != TEntryKind::ekMissing) QFile::remove(destination);
        // QFile::copy does not overwrite, so the removal above is also what lets new content in;
        // if that removal fails, the old file stays.
        QFile::copy(source + file, destination);
    }
    const QString path = withSlash(QString(Path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    for (const QString& folder : folders)
        CopyAppDataFolder(path + folder + QLatin1Char('/'), source + folder + QLatin1Char('/'),
                          RespectDeleted);
    processMessages();
}
