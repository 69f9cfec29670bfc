#pragma once
// The file browser's folder listing and the one background thread that makes
// the pictures of its items afterwards: a picture or video gets its own
// thumbnail, a sub-folder a folder picture with up to four of its pictures or
// videos drawn into it. The grid shows captions at once; the pictures arrive
// one by one, visible items first. The grid, the element list and the preview
// list are touched only on the user-interface thread: the worker chooses and
// hands over through Synchronize.

#include "Threads.h"

#include <QImage>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class TThumbnailGrid;

// Kinds of grid items (their tags).
enum TBrowserItemKind : int {
    kBrowserUpItem = 1,
    kBrowserFolderItem = 2,
    kBrowserFileItem = 3,
    kBrowserFolderWithPreview = 4
};
// The caption (and element entry) of the item leading to the parent folder.
QString BrowserUpCaption();

class TThreadPreview : public TThread {
public:
    // Runs at once, paused.
    TThreadPreview();
    ~TThreadPreview() override;

    void PauseLoad();
    void ResumeLoad();
    void StopLoad();
    bool Paused() const { return FPause.load(); }
    void SetPreviewFolderDefault(const QImage& Picture);
    // The "NoImageMini.png" picture of the current language.
    void ReloadNoImageMini();
    QString NoImagePath() const;

    // The folder listed now; a different text raises the folder counter.
    QString Folder() const { return FFolder; }
    void SetFolder(const QString& Value);
    int FolderCounter() const { return FFolderCounter.load(); }
    QPersistentModelIndex LastNode;

    // The work of a newly listed folder (user-interface thread, paused).
    void SetWork(TThumbnailGrid* View, QList<QImage>* ListPreviews, const QStringList& Elements,
                 int FolderCount);
    // Forgets the grid (it goes away).
    void ForgetView(const TThumbnailGrid* View);

    // The picture of a file as the grid shows it: a thumbnail (pictures above
    // 512 px reduced to fit 256 x 256), a video's frame, or the language's
    // "no image" picture when neither can be made.
    static QImage MakeFilePicture(const QString& FileName, const QString& NoImageFile);

protected:
    void Execute() override;

public:
    bool ListsInto(const TThumbnailGrid* AView) const { return View == AView; }

private:
    // One item's work, copied out of the thread's fields on the
    // user-interface thread.
    struct TPreviewJob {
        int Index = -1;
        QString File, Folder, NoImage;
        QImage FolderDefault, Picture;
    };
    void FindNextItem();
    bool FindNextItemFromStart();
    static QImage MakeItemPreview(const TPreviewJob& Job);
    void ApplyItemPreview(const TPreviewJob& Job);

    std::atomic<bool> FPause{true};
    std::atomic<bool> FStop{false};
    std::atomic<int> FFolderCounter{0};
    std::mutex FWakeLock;
    std::condition_variable FWake;
    QString FFolder;
    // User-interface thread only, except the item's paths, which the worker
    // reads between the hand-overs.
    int FirstIndex = -1;
    QString FirstFile, FirstFolder;
    QString NoLoadImage;
    QImage PreviewFolderDefault;
    int ElementsFolderCount = 0;
    QStringList ElementsList;
    TThumbnailGrid* View = nullptr;
    QList<QImage>* ListPreviews = nullptr;
};

// The program's one preview thread (null before the first listing).
TThreadPreview* FolderPreviewThread();
// Stops the thread, waits for it and frees it; nothing when there is none.
void StopFolderPreviewThread();

// Lists Folder into View: "<..>" first (not at "/" or without a folder), then
// the sub-folders, then the pictures and videos; Elements gets their full
// paths in grid order and ListPreviews one empty slot each. OnClear runs
// before the grid is emptied. Listing the same folder from the same node
// again keeps the grid. The preview thread then makes the pictures.
// CurrentFolder becomes Folder.
void LoadFolderToView(const QString& Folder, TThumbnailGrid* View, const QPersistentModelIndex& Node,
                      QString& CurrentFolder, const std::function<void(int)>& OnClear,
                      QList<QImage>* ListPreviews, const QImage& FolderPicture, QStringList& Elements);

// A folder picture: DefaultPicture with the folder's first four pictures or
// videos fitted into its four cells (40 px pictures, 79 px video frames).
QImage MakeFolderPreview(const QString& Folder, const QImage& DefaultPicture);
