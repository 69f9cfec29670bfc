#pragma once
// The file browser's folder tree: a QTreeView over a QFileSystemModel of
// folders. The view's root stands for the computer: it lists "/", the home
// folder and the mounted volumes.

#include <QStringList>
#include <QTreeView>

class QFileSystemModel;

class TVeyShellTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TVeyShellTreeView(QWidget* parent = nullptr);

    QFileSystemModel* Model() const { return FModel; }
    // The computer node's folders: "/", the home folder and the mounts, each
    // once, with their display names.
    static void ComputerFolders(QStringList& Names, QStringList& Paths);

    // Node null: both lists empty. A node that is an existing folder: its own
    // text and path. Otherwise (the computer node, an invalid index) its
    // children that exist on disk. Nothing happens unless both lists are given.
    void GetFoldersInNode(const QModelIndex* Node, QStringList* FolderNames, QStringList* FolderPaths);

    // Opens the current folder's parents and brings the folder into view
    // (also sideways); the tree does it itself when the folder changes.
    void ShowCurrentFolder();

protected:
    // The current folder's parents open, also while the window is hidden (the
    // view itself scrolls to it only when shown): a folder chosen elsewhere
    // (the browser's grid, a favourite, the start folder) shows where it lies.
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    QFileSystemModel* FModel;
};
