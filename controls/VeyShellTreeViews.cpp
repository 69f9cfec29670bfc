#include "VeyShellTreeViews.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStorageInfo>

#include <algorithm>

TVeyShellTreeView::TVeyShellTreeView(QWidget* parent)
    : QTreeView(parent), FModel(new QFileSystemModel(this)) {
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FModel->setRootPath(QString());
    setModel(FModel);
    for (int c = 1; c < FModel->columnCount(); ++c)
        hideColumn(c);
    setHeaderHidden(true);
    // One column as wide as its widest name: deep folders scroll sideways
    // instead of losing their names.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The folders around the chosen one arrive one folder at a time: each
    // that lies on its way moves it, so it is brought into view again.
    connect(FModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& Path) {
        const QString current = FModel->filePath(currentIndex());
        if (!current.isEmpty() && (current == Path || current.startsWith(QDir(Path).filePath(QString()))))
            ShowCurrentFolder();
    });
    // The model puts a loaded folder's rows in and sorts them a moment after
    // it says the folder is loaded (later still on a busy machine): rows that
    // arrive above the chosen folder, or a sort, move it again.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& Parent) {
        for (QModelIndex at = currentIndex().parent(); at.isValid(); at = at.parent())
            if (at == Parent) return ShowCurrentFolder();
    });
    connect(FModel, &QAbstractItemModel::layoutChanged, this, [this] {
        if (currentIndex().isValid()) ShowCurrentFolder();
    });
}

void TVeyShellTreeView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    QTreeView::currentChanged(Current, Previous);
    ShowCurrentFolder();
}

void TVeyShellTreeView::ShowCurrentFolder() {
    const QModelIndex current = currentIndex();
    for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent()) {
        // Read now: a hidden view would read the folder only when it is first drawn.
        if (FModel->canFetchMore(parent)) FModel->fetchMore(parent);
        if (!isExpanded(parent)) expand(parent);
    }
    if (!current.isValid()) return;
    if (FModel->canFetchMore(current)) FModel->fetchMore(current);
    resizeColumnToContents(0);
    scrollTo(current);
    // A deep folder is shown from one level above it: the names of the
    // outer levels give way to the chosen folder's own (the column is as wide
    // as its widest name and the view scrolls sideways).
    const int x = visualRect(current).left() + horizontalOffset() - indentation();
    horizontalScrollBar()->setValue(std::max(0, x));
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
