#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {
std::mutex folderLock;
QString overriddenFolder;

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString ProgramFolder() {
    {
        std::lock_guard<std::mutex> guard(folderLock);
        if (!overriddenFolder.isEmpty()) return overriddenFolder;
    }
    // /proc/self/exe names the executable even when started through a link;
    // it is asked once, as media names are resolved against it by the thousand.
    static const QString own = [] {
        const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        return withSlash(exe.absolutePath());
    }();
    return own;
}

void SetProgramFolder(const QString& folder) {
    std::lock_guard<std::mutex> guard(folderLock);
    overriddenFolder = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
}
