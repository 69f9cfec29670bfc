#include "VeyTempManager.h"

#include "DeadSaves.h"
#include "Exception.h"
#include "ProductNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<TTempManager> TempManager;

namespace {

// A folder only this user controls: a real folder (not a link) owned by us
// and writable by nobody else.
bool isOwnPrivateFolder(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(const QString& path) {
    if (mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) return false;
    return isOwnPrivateFolder(path);
}

// Run folders carry the process id, so that the next start can tell the
// folder of a run that was killed from that of a run still going.
const QString kRunFolderPrefix = QStringLiteral("Temp-");

QString makeRunFolder(const QString& parent) {
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + kRunFolderPrefix +
                                           QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!mkdtemp(pattern.data())) return {};
    return QFile::decodeName(pattern) + QLatin1Char('/');
}

} // namespace

TTempManager::TTempManager() {
    QString temp = QDir::tempPath();
    while (temp.size() > 1 && temp.endsWith(QLatin1Char('/')))
        temp.chop(1);
    // Qt gives an empty path for a temporary folder that does not exist; the
    // folders below would then be made at the root.
    if (temp.isEmpty()) throw Exception(QStringLiteral("The temporary folder does not exist"));
    const QString company = temp + QLatin1Char('/') + CompanyName;
    const QString product = company + QLatin1Char('/') + ProductKeyName;
    // The shared levels are used only when they are ours alone; another
    // user's folder there could swap our run folder under us.
    if (makePrivateFolder(company) && makePrivateFolder(product)) {
        // Only in our own folder: a killed run left its folder and files.
        SweepDeadEntries(product, kRunFolderPrefix);
        FTempPath = makeRunFolder(product);
    }
    if (FTempPath.isEmpty()) FTempPath = makeRunFolder(temp);
    // Never the shared folder itself: its predictable numbered names could be
    // planted or read by anyone.
    if (FTempPath.isEmpty())
        throw Exception(
            QStringLiteral("Cannot create a private temporary folder in %1: %2")
                .arg(QDir::toNativeSeparators(temp), QString::fromLocal8Bit(std::strerror(errno))));
}

TTempManager::~TTempManager() {
    ClearFiles();
    QDir().rmdir(FTempPath); // only when empty
}

QString TTempManager::AddFile(const QString& Ext, bool IsProtect) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!QFileInfo(FTempPath).isDir()) mkdir(QFile::encodeName(FTempPath).constData(), 0700);
    ++Counter;
    const QString name = FTempPath + QString::number(Counter) + Ext;
    FFilesList.push_back({name, IsProtect});
    return name;
}

void TTempManager::ClearFiles() {
    std::lock_guard<std::mutex> guard(FLock);
    for (const TTempFileEntry& entry : FFilesList) {
        if (QFileInfo::exists(entry.Name) || QFileInfo(entry.Name).isSymLink()) QFile::remove(entry.Name);
    }
    FFilesList.clear();
    Counter = 0;
}

void InitTempManager() {
    TempManager = std::make_unique<TTempManager>();
}
