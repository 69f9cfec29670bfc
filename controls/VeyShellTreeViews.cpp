#include "VeyShellTreeViews.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStorageInfo>

TVeyShellTreeView::TVeyShellTreeView(QWidget* parent)
    : QTreeView(parent), FModel(new QFileSystemModel(this)) {
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FModel->setRootPath(QString());
    setModel(FModel);
    for (int c = 1; c < FModel->columnCount(); ++c)
        hideColumn(c);
    setHeaderHidden(true);
}

void TVeyShellTreeView::ComputerFolders(QStringList& Names, QStringList& Paths) {
    auto add = [&](const QString& name, const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (!Paths.contains(clean) && QFileInfo(clean).isDir()) {
            Names << name;
            Paths << clean;
        }
    };
    add(QStringLiteral("/"), QStringLiteral("/"));
    add(QDir(QDir::homePath()).dirName(), QDir::homePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly() && v.rootPath() != QLatin1String("/"))
            add(v.displayName(), v.rootPath());
}

void TVeyShellTreeView::GetFoldersInNode(const QModelIndex* Node, QStringList* FolderNames,
                                         QStringList* FolderPaths) {
    if (!FolderNames || !FolderPaths) return;
    FolderNames->clear();
    FolderPaths->clear();
    if (!Node) return;
    if (!Node->isValid()) {
        ComputerFolders(*FolderNames, *FolderPaths);
        return;
    }
    const QString path = FModel->filePath(*Node);
    if (QFileInfo(path).isDir()) {
        *FolderNames << FModel->fileName(*Node);
        *FolderPaths << path;
    }
}
