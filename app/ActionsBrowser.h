#pragma once
// The "Файлы" page of the host window: the folder tree beside a thumbnail
// grid of the selected folder. The controller keeps the navigation history,
// decorates the grid's cells, enables the window's commands, runs the file
// commands (open, delete, properties, rotate), shows the preview of the
// selected file, adds files to the storyboard, keeps the favourite folders,
// and takes files dragged from the grid to the timeline or dropped on the
// window from the desktop.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QStringList>
#include <QVector>

#include <functional>

class QAction;
class QDropEvent;
class QMenu;
class QMimeData;
class QPainter;
class QUrl;
class TMainForm;

class TActionsBrowser : public QObject {
public:
    explicit TActionsBrowser(TMainForm& Form);
    ~TActionsBrowser() override;

    // The desktop's default program for a file (open and edit); tests stand in.
    static std::function<bool(const QUrl&)>& OpenUrlHook();
    // Where a deleted file goes (the desktop's trash); tests stand in.
    static std::function<bool(const QString&)>& MoveToTrashHook();

    // Navigation.
    void SetNavigationPath(const QString& Path, const QPersistentModelIndex& Node, QObject* Sender);
    bool AddNavigationPath(const QString& Path, const QPersistentModelIndex& Node);
    void Back();
    void Next();
    void ClearPaths();
    // The tree's selection changed (its folder given).
    void ShellTreeViewChange(const QString& Folder);
    QString GetCurrentFolder() const;
    void ImageBrowserDblClick();

    void UpdateButtons();
    void UpdateBrowserAddedImage();

    // Adding to the storyboard; Sender names who asked (for the usage event).
    void AddSelected(QObject* Sender);
    void InsertSelected(int Index, QObject* Sender);
    void SelectAll();
    void AddAll(QObject* Sender);
    void FindAndSelectFirstPhoto();

    // File commands on the pressed item.
    void OpenSelectImage();
    void EditSelectImage();
    void DeleteSelectImage();
    void PropertiesSelectImage();
    void RotateSelectImage(bool Clockwise);
    // The properties message's text for a file (name, folder, size, dates,
    // pixel size of pictures and videos).
    static QString FilePropertiesText(const QString& Path);

    // The preview of the selected file.
    void OnSelectImage();
    void ClearImagePreview();
    void HideImagePreview();
    // A picture (a template's preview) fitted into the preview; cleared
    // when it does not load.
    void ShowPictureInPreview(const QString& File);
    void ShowClearPreview();
    void ShowVideoPlayer();

    // Favourite folders.
    void LoadFavorites();
    void SaveFavorites();
    void GenerateFavoritesMenu();
    void ShowFavorites();
    void FavoritesMenuClick(int Index);
    void AddCurrentFolderToFavorites();
    void ShowFavoritesEditor();

    // The grid's drag to the timeline (grid viewport coordinates).
    void BrowserImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint& At);
    void BrowserImageMouseMove(const QPoint& At, const QPoint& GlobalAt);
    void BrowserImageMouseUp(const QPoint& GlobalAt);
    void BrowserStopDragStopProcess();

    // Files dropped on the host window from the desktop.
    bool DragEnter(const QMimeData* Data);
    void DragOver(const QPoint& GlobalAt);
    void DragLeave();
    bool Drop(const QMimeData* Data, const QPoint& GlobalAt);
    // The deferred work of a drop (the window's TimerDropFiles, stopped first).
    void DropEndProcessFromTimer();
    // Dropped names sorted into media, projects, audio and folders, in drop order.
    static void SortDroppedFiles(const QStringList& Names, QStringList& Media, QStringList& Projects,
                                 QStringList& Audio, QStringList& Folders);

    // Internal, open to tests.
    bool IsFolderItem(int Index) const;
    QString GetFileOfItem(int Index) const;
    QList<int> SelectedItems() const;
    void UpdateVideosList();
    void FreeFolderPreviews();
    // The cell decoration before and after the grid draws a thumbnail.
    void BrowserImageOnDraw1(QPainter& P, int Index, const QRect& Cell, bool& Handled);
    void BrowserImageOnDraw2(QPainter& P, int Index, const QRect& Cell);

    QImage FolderImage;
    QList<QImage> FolderPreviews;
    bool LockTracking = false;
    bool WorkShell = false;
    int NavigationIndex = -1;
    QStringList NavigationList;
    QList<QPersistentModelIndex> NavigationNodesList;
    QVector<bool> VideosList;
    bool DragDropProcess = false;
    QPoint DragDropBegin, MouseDxDy;
    int LastSelectIndex = -1;
    QStringList CurrentElementsList;
    QString CurrentFolder;
    bool IsMainPanelVisible = false, IsDragPhotosOrVideos = false;
    QString LastDropFiles;
    QPoint LastDropCursorPos;
    QStringList FavoritesNames, FavoritesPaths;
    // The decoration pictures (drawn at build time).
    QImage ImageFolderUp, ImageVideoPlay, ImageAddedImage, ImageBrowserFilesPreview;

    // The grid's popup and the favourites popup.
    QMenu* PopupMenuBrowser = nullptr;
    QAction *AddItem1 = nullptr, *AddItem2 = nullptr, *ItemOpenFile = nullptr, *ItemEditFile = nullptr,
            *RotateItem1 = nullptr, *RotateItem2 = nullptr, *ItemSelectFiles = nullptr,
            *ItemDeselectFiles = nullptr, *ItemDeleteFile = nullptr, *ItemPropertiesFile = nullptr;
    QMenu* PopupMenuFavorites = nullptr;
    QAction *ItemAddFavorites = nullptr, *ItemEditFavorites = nullptr, *ItemSepFavorites = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QStringList collectSelected() const;
    void buildMenus();
    void setTreePath(const QString& Path);
    TMainForm& FForm;
};

// Grid drags and drops use this threshold: more than 3 px in either direction.
bool BrowserDragDistanceReached(const QPoint& Begin, const QPoint& Now);
