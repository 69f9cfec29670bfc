/*
 * Lists a folder into a thumbnail grid and fills in the pictures from one background thread.
 * LoadFolderToView pauses the thread, rebuilds the grid and its parallel lists, hands them over
 * and resumes it. The thread then loops: it picks an item through Synchronize, makes the picture
 * on its own, and stores it through a second Synchronize. A folder counter and the pause and stop
 * flags are tested around each step, so work begun for an earlier folder is dropped instead of
 * landing in the new listing.
 */
#include "FolderPreview.h"

#include "ImageUtils.h"
#include "Localization.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"
#include "VeyLog.h"
#include "VeyShellTreeViews.h"
#include "VideoThumbnail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace {

std::unique_ptr<TThreadPreview>& folderPreviewThreadSlot() {
    static std::unique_ptr<TThreadPreview> thread;
    return thread;
}

// The four cells of a folder picture, in the default picture's coordinates.
const QRect kFolderPreviewCells[4] = {
    QRect(QPoint(16, 34), QPoint(44, 51)), QRect(QPoint(48, 34), QPoint(76, 51)),
    QRect(QPoint(16, 55), QPoint(44, 73)), QRect(QPoint(48, 55), QPoint(76, 73))};

// The stand-in when even the language's "no image" picture is missing: an
// item must never stay without a picture, or the thread would pick it again.
QImage folderPreviewPlaceholder() {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 200, 200));
    QPainter p(&image);
    p.setPen(QPen(QColor(150, 150, 150), 2));
    p.drawLine(8, 8, 56, 40);
    p.drawLine(56, 8, 8, 40);
    return image;
}

// A non-empty result from the loader counts as failure. The null image returned then lets a file
// fall back to the "no image" picture and lets a folder picture skip the file.
QImage loadPictureThumbnail(const QString& FileName) {
    TBitmap32 bitmap;
    if (!LoadPictureToBitmap32(&bitmap, FileName, 256, 256, true).isEmpty()) return QImage();
    const std::unique_ptr<QImage> image = Bitmap32ToIEBitmap(&bitmap);
    return image ? *image : QImage();
}

QImage loadVideoFrame(const QString& FileName, int Size) {
    int64_t duration = 0;
    QImage frame;
    if (!GetVideoFrameThumbnail(false, FileName, Size, duration, &frame) || frame.isNull()) return QImage();
    return frame;
}

bool isFolderRoot(const QString& Folder) {
    return QDir(Folder).isRoot();
}

} // namespace

// This text is both the caption and the path of the "up" entry, and LoadFolderToView recognises
// the entry by comparing with it. Folder paths built there end with a slash, so none can equal it.
QString BrowserUpCaption() {
    return QStringLiteral("<..>");
}

TThreadPreview::TThreadPreview() {
    ReloadNoImageMini();
    Start();
}

// The thread must have left Execute before the members it uses are destroyed, hence the wait after
// the stop request.
TThreadPreview::~TThreadPreview() {
    StopLoad();
    WaitFor();
}

// Returns at once, without waiting for a picture in progress. That picture is discarded later,
// when the worker or ApplyItemPreview tests the flag.
void TThreadPreview::PauseLoad() {
    FPause.store(true);
}

void TThreadPreview::ResumeLoad() {
    {
        // Changing the flag under the lock closes the gap between the worker's test of its wait
        // condition and its going to sleep. Without it the notification could fall into that gap
        // and the worker would sleep on.
        std::lock_guard<std::mutex> lock(FWakeLock);
        FPause.store(false);
    }
    FWake.notify_all();
}

void TThreadPreview::StopLoad() {
    {
        std::lock_guard<std::mutex> lock(FWakeLock);
        FPause.store(false);
        FStop.store(true);
    }
    Terminate();
    FWake.notify_all();
}

void TThreadPreview::SetPreviewFolderDefault(const QImage& Picture) {
    PreviewFolderDefault = Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TThreadPreview::ReloadNoImageMini() {
    NoLoadImage = GetLangImagesPath() + QStringLiteral("NoImageMini.png");
}

QString TThreadPreview::NoImagePath() const {
    return NoLoadImage;
}

void TThreadPreview::SetFolder(const QString& Value) {
    if (Value == FFolder) return;
    FFolder = Value;
    // Jobs started under the old counter value no longer match and are dropped. Setting the same
    // folder again returns earlier and leaves running work valid.
    FFolderCounter.fetch_add(1);
}

// Called while the thread is paused. View and ListPreviews are borrowed, so ForgetView has to run
// before the grid goes away; Elements is copied. The first FolderCount elements are the folders,
// the "up" entry included.
void TThreadPreview::SetWork(TThumbnailGrid* AView, QList<QImage>* AListPreviews, const QStringList& Elements,
                             int FolderCount) {
    View = AView;
    ListPreviews = AListPreviews;
    ElementsList = Elements;
    ElementsFolderCount = FolderCount;
    FirstIndex = -1;
    FirstFile.clear();
    FirstFolder.clear();
}

void TThreadPreview::ForgetView(const TThumbnailGrid* AView) {
    if (View != AView) return;
    PauseLoad();
    // A hand-over in flight sees the new counter and drops its picture.
    FFolderCounter.fetch_add(1);
    View = nullptr;
    ListPreviews = nullptr;
    ElementsList.clear();
}

QImage TThreadPreview::MakeFilePicture(const QString& FileName, const QString& NoImageFile) {
    QImage picture;
    try {
        if (QFileInfo(FileName).isFile()) {
            if (IsImageFile(FileName))
                picture = loadPictureThumbnail(FileName);
            else if (IsVideoFile(FileName))
                picture = loadVideoFrame(FileName, 128);
        }
    } catch (...) {
        picture = QImage();
    }
    if (picture.isNull()) {
        picture.load(NoImageFile);
        if (picture.isNull()) picture = folderPreviewPlaceholder();
    }
    // One side over 512 is enough to shrink the picture: 1024 x 512 becomes 256 x 128, while 512 x
    // 512 is kept as it is.
    if (picture.width() > 512 || picture.height() > 512)
        picture = picture.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

void TThreadPreview::Execute() {
    while (!FStop.load()) {
        if (FPause.load() || !View) {
            std::unique_lock<std::mutex> lock(FWakeLock);
            // ResumeLoad and StopLoad change these under the lock and ring.
            FWake.wait(lock, [this] { return FStop.load() || !FPause.load(); });
            continue;
        }
        const int counter = FFolderCounter.load();
        // The counter is read before an item is chosen, so a folder change at any later moment
        // makes this false. It is tested again inside both hand-overs because the state can change
        // while the worker waits for its turn.
        const auto live = [&] { return !FStop.load() && !FPause.load() && counter == FFolderCounter.load(); };
        try {
            // The chosen item is copied out on the user-interface thread: the
            // worker never reads what a new listing rewrites.
            // A dropped hand-over (the program's loop has ended) ends the
            // thread: nothing would show its pictures.
            TPreviewJob job;
            bool nothing = false;
            if (live() && !Synchronize([&] {
                    if (!live()) return;
                    FindNextItem();
                    if (FirstIndex < 0) nothing = !FindNextItemFromStart();
                    // Decided where a new listing resumes the thread: never
                    // pauses a new folder.
                    if (nothing) {
                        FPause.store(true);
                        return;
                    }
                    job = TPreviewJob{FirstIndex,           FirstFile, FirstFolder, NoLoadImage,
                                      PreviewFolderDefault, {}};
                }))
                return;
            if (nothing || job.Index < 0) continue;
            // The slow decoding happens here, outside Synchronize, so the window stays responsive;
            // it works only from the copies in job.
            if (live()) job.Picture = MakeItemPreview(job);
            if (live() && !Synchronize([&] {
                    if (live()) ApplyItemPreview(job);
                }))
                return;
        } catch (const std::exception& e) {
            // One item's failure never ends the thread: later folders still get pictures.
            LogWarning(QStringLiteral("Folder preview: %1").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            LogWarning(QStringLiteral("Folder preview: unknown failure"));
        }
    }
}

// Starts at the item near the grid's top left corner so that visible items come first, and takes
// files before folders. With item 20 at the top, it looks for a file from 20 on, then a folder
// from 20 on; Execute falls back to FindNextItemFromStart for what lies above.
void TThreadPreview::FindNextItem() {
    FirstIndex = -1;
    FirstFile.clear();
    FirstFolder.clear();
    if (!View) return;
    int start = View->ItemAt(QPoint(View->HorizBorder() + 4, 4));
    // The first point may fall into the space around an item, so a second one a little further in
    // is tried before starting from 0.
    if (start < 0) start = View->ItemAt(QPoint(View->HorizBorder() + 8, 8));
    if (start < 0) start = 0;
    for (int i = start; i < View->Count() && i < ElementsList.size(); ++i) {
        const TThumbnailItem& item = View->Item(i);
        if (item.Tag == kBrowserFileItem && item.Picture.isNull()) {
            FirstIndex = i;
            FirstFile = ElementsList[i];
            return;
        }
    }
    for (int i = start; i < View->Count() && i < ElementsList.size(); ++i) {
        if (View->Item(i).Tag == kBrowserFolderItem) {
            FirstIndex = i;
            FirstFolder = ElementsList[i];
            return;
        }
    }
}

// Takes the first unfinished item in list order, file or folder alike. False means that the whole
// listing is done, and Execute then pauses the thread.
bool TThreadPreview::FindNextItemFromStart() {
    FirstIndex = -1;
    FirstFile.clear();
    FirstFolder.clear();
    if (!View) return false;
    for (int i = 0; i < View->Count() && i < ElementsList.size(); ++i) {
        const TThumbnailItem& item = View->Item(i);
        if (item.Tag == kBrowserFileItem && item.Picture.isNull()) {
            FirstIndex = i;
            FirstFile = ElementsList[i];
            return true;
        }
        if (item.Tag == kBrowserFolderItem && i < ElementsFolderCount) {
            FirstIndex = i;
            FirstFolder = ElementsList[i];
            return true;
        }
    }
    return false;
}

QImage TThreadPreview::MakeItemPreview(const TPreviewJob& Job) {
    // A job carries either a file or a folder path, the other being empty, and that alone decides
    // which picture is made.
    if (!Job.File.isEmpty()) return MakeFilePicture(Job.File, Job.NoImage);
    return MakeFolderPreview(Job.Folder, Job.FolderDefault);
}

void TThreadPreview::ApplyItemPreview(const TPreviewJob& Job) {
    if (FPause.load() || FStop.load() || !View) return;
    const int i = Job.Index;
    if (i < 0 || i >= View->Count() || i >= ElementsList.size()) return;
    if (Job.Folder.isEmpty()) {
        // Only the same path at the same index: the grid may hold another folder by now.
        if (Job.File.isEmpty() || ElementsList[i] != Job.File) return;
        View->SetItemPicture(i, Job.Picture);
        return;
    }
    if (ElementsList[i] != Job.Folder) return;
    // The new tag marks the folder as done even when its picture is null; with the old tag the
    // search would choose it again endlessly.
    View->SetItemTag(i, kBrowserFolderWithPreview);
    // A folder's picture goes into the parallel list and not into the grid item, so the viewport
    // is told to repaint below.
    if (ListPreviews && i < ListPreviews->size() && !Job.Picture.isNull()) (*ListPreviews)[i] = Job.Picture;
    View->viewport()->update();
}

TThreadPreview* FolderPreviewThread() {
    return folderPreviewThreadSlot().get();
}

void StopFolderPreviewThread() {
    // Emptying the slot first makes FolderPreviewThread() return null during the shutdown and
    // turns a repeated call, such as the one at application exit, into a no-op.
    std::unique_ptr<TThreadPreview> thread = std::move(folderPreviewThreadSlot());
    if (!thread) return;
    try {
        thread->StopLoad();
        thread->WaitFor();
    } catch (...) {
    }
    thread.reset();
}

QImage MakeFolderPreview(const QString& Folder, const QImage& DefaultPicture) {
    QImage result = DefaultPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return result;
    try {
        QStringList files;
        GetFolderContent(Folder, nullptr, &files, 4, true, true);
        QString base = Folder;
        if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
        QPainter p(&result);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        int cell = 0;
        for (const QString& name : files) {
            if (cell >= 4) break;
            const QString file = base + name;
            const QImage picture = IsVideoFile(file) ? loadVideoFrame(file, 79) : loadPictureThumbnail(file);
            // The cell index advances only after a picture was read, so an unreadable file leaves
            // no gap among the four cells.
            if (picture.isNull()) continue;
            const QRect& r = kFolderPreviewCells[cell++];
            // QRect corners are inclusive, so the first cell is 29 x 18. A 256 x 128 picture is
            // scaled to 29 x 14 and centred, which puts it at (16, 36).
            const QSize s = picture.size().scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                              s.width(), s.height()),
                        picture);
        }
    } catch (...) {
        // Returns the plain default picture, so a failure halfway does not show a partly filled
        // one.
        return DefaultPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return result;
}

void LoadFolderToView(const QString& Folder, TThumbnailGrid* View, const QPersistentModelIndex& Node,
                      QString& CurrentFolder, const std::function<void(int)>& OnClear,
                      QList<QImage>* ListPreviews, const QImage& FolderPicture, QStringList& Elements) {
    std::unique_ptr<TThreadPreview>& slot = folderPreviewThreadSlot();
    if (!slot) {
        slot = std::make_unique<TThreadPreview>();
        // Ends with the application at the latest; the browser stops it sooner.
        qAddPostRoutine(StopFolderPreviewThread);
    }
    TThreadPreview* thread = slot.get();
    // The same folder, node and grid are already listed, so the pictures made so far and the
    // selection are kept.
    if (Folder == thread->Folder() && Node == thread->LastNode && thread->ListsInto(View)) {
        CurrentFolder = Folder;
        return;
    }
    // Must come before the clearing: a hand-over that arrives from now on sees the pause and
    // leaves the emptied lists alone.
    thread->PauseLoad();
    if (OnClear) OnClear(0);
    View->Clear();
    Elements.clear();
    if (ListPreviews) ListPreviews->clear();

    QStringList names, paths, files;
    QString base = Folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    if (base.isEmpty()) {
        // The computer node: its folders, no files of its own.
        TVeyShellTreeView::ComputerFolders(names, paths);
        for (QString& p : paths)
            if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    } else {
        QStringList folders, fileNames;
        GetFolderContent(base, &folders, nullptr);
        GetFolderContent(base, nullptr, &fileNames, -1, true, true);
        for (const QString& f : folders) {
            names << f;
            paths << base + f + QLatin1Char('/');
        }
        for (const QString& f : fileNames)
            files << base + f;
    }
    if (!base.isEmpty() && QFileInfo(base).isDir() && !isFolderRoot(base)) {
        // The entry goes first in names, paths, previews and grid alike, because one index
        // addresses them all. Two folders and three files give "up" at 0, folders at 1 and 2,
        // files at 3 to 5, and a folder count of 3.
        names.prepend(BrowserUpCaption());
        paths.prepend(BrowserUpCaption());
        if (ListPreviews) ListPreviews->append(QImage());
        View->Add(TThumbnailItem{QImage(), BrowserUpCaption(), kBrowserUpItem, -1, -1, BrowserUpCaption()});
    }
    if (!paths.isEmpty() || !files.isEmpty()) {
        for (int i = 0; i < paths.size(); ++i) {
            if (paths[i] == BrowserUpCaption()) continue;
            if (ListPreviews) ListPreviews->append(QImage());
            View->Add(TThumbnailItem{QImage(), names[i], kBrowserFolderItem, -1, -1, paths[i]});
        }
        for (const QString& f : files) {
            if (ListPreviews) ListPreviews->append(QImage());
            View->Add(TThumbnailItem{QImage(), QFileInfo(f).fileName(), kBrowserFileItem, -1, -1, f});
        }
        View->SetSelectedIndex(0);
        Elements = paths + files;
        thread->SetPreviewFolderDefault(FolderPicture);
        thread->SetFolder(Folder);
        thread->SetWork(View, ListPreviews, Elements, int(paths.size()));
        // Resumed only after the folder, grid and elements are all in place. When nothing was
        // listed, this is not reached and the thread stays paused.
        thread->ResumeLoad();
    }
    // Does nothing after the block above, but for an empty listing it records the folder and
    // outdates the jobs of the previous one.
    thread->SetFolder(Folder);
    thread->LastNode = Node;
    CurrentFolder = Folder;
}
