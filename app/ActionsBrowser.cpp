/*
 * Runs the file browser of the main window: a folder tree, a thumbnail grid, the navigation
 * history, favourites, a preview and drags onto the timeline. A tree change leads through
 * ShellTreeViewChange to SetNavigationPath, which reloads the grid, the per-item lists and the
 * preview. Grid index i also indexes CurrentElementsList, VideosList and FolderPreviews, so these
 * must change together. Mouse and desktop drop events reach the controller through eventFilter,
 * and menu commands act on the selection or on LastSelectIndex. The controller hooks itself into
 * the window's widgets, so the window must outlive it.
 */
#include "ActionsBrowser.h"

#include "ActionsMusic.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTrackingVey.h"
#include "DlgCutVideo.h"
#include "DlgDragDrop.h"
#include "DlgFavorites.h"
#include "FolderPreview.h"
#include "FormUtilsViews.h"
#include "FrameEffectInfo.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TextureContainerGroup.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"
#include "VeyFilesUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyShellTreeViews.h"
#include "VideoThumbnail.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

namespace {

// A command of the window by name: a button or a menu item (either may not exist yet).
void enableNamed(QObject& Form, const char* Name, bool On) {
    // The search goes down through the whole child tree, so actions inside the menus of buildMenus
    // are found too. A name that matches nothing is passed over silently, and a misspelt one
    // therefore shows up just as a command that never changes state.
    const QString name = QLatin1String(Name);
    if (QWidget* w = Form.findChild<QWidget*>(name)) w->setEnabled(On);
    if (QAction* a = Form.findChild<QAction*>(name)) a->setEnabled(On);
}

QImage browserPicture(const QString& Name) {
    // A missing file gives a null QImage, which paints nothing, so the browser still works without
    // its decoration.
    return QImage(ProgramFolder() + QStringLiteral("Resources/Controls/") + Name);
}

QString withTrailingSlash(const QString& Path) {
    // An empty path stays empty. Adding the slash to it would turn "no folder" into "/", the root
    // of the disk.
    return Path.isEmpty() || Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
}

// The pictures and videos of a folder, each with the folder's path.
QStringList browserFolderMedia(const QString& Folder) {
    // The slash is needed because the folder is glued straight onto the names below: "/a/b" and
    // "x.jpg" must give "/a/b/x.jpg".
    const QString base = withTrailingSlash(Folder);
    QStringList files;
    GetFolderContent(base, nullptr, &files, -1, true, true);
    for (QString& f : files)
        f.prepend(base);
    return files;
}

QStringList droppedFileNames(const QMimeData* Data) {
    QStringList names;
    if (!Data || !Data->hasUrls()) return names;
    // Links to web pages and other non-local URLs are skipped. cleanPath also drops a trailing
    // slash, so a folder dropped as "/a/b/" comes out as "/a/b".
    for (const QUrl& url : Data->urls())
        if (url.isLocalFile()) names << QDir::cleanPath(url.toLocalFile());
    return names;
}

} // namespace

bool BrowserDragDistanceReached(const QPoint& Begin, const QPoint& Now) {
    // Measured per axis and strictly: a shift of (3, 3) is still a click, while (4, 0) already
    // starts a drag.
    return std::abs(Now.x() - Begin.x()) > 3 || std::abs(Now.y() - Begin.y()) > 3;
}

// Returns a reference to one static function shared by the whole program, so assigning to the
// result replaces how files are opened. It may be set empty; OpenSelectImage tests for that before
// calling.
std::function<bool(const QUrl&)>& TActionsBrowser::OpenUrlHook() {
    static std::function<bool(const QUrl&)> hook = [](const QUrl& Url) {
        return QDesktopServices::openUrl(Url);
    };
    return hook;
}

// Replaceable in the same way as OpenUrlHook. DeleteSelectImage does not use the returned bool but
// looks at the disk afterwards, so a replacement has to remove the file for the item to leave the
// grid.
std::function<bool(const QString&)>& TActionsBrowser::MoveToTrashHook() {
    static std::function<bool(const QString&)> hook = [](const QString& Path) {
        return QFile::moveToTrash(Path);
    };
    return hook;
}

TActionsBrowser::TActionsBrowser(TMainForm& Form) : FForm(Form) {
    const QString folder = ProgramFolder() + QStringLiteral("Resources/Folder.png");
    if (QFileInfo::exists(folder)) FolderImage.load(folder);
    ImageFolderUp = browserPicture(QStringLiteral("BrowserUp.png"));
    ImageVideoPlay = browserPicture(QStringLiteral("BrowserPlay.png"));
    ImageAddedImage = browserPicture(QStringLiteral("BrowserAdded.png"));
    ImageBrowserFilesPreview = browserPicture(QStringLiteral("BrowserPlaceholder.png"));
    buildMenus();
    LoadFavorites();
    if (TThumbnailGrid* grid = Form.BrowserImages) {
        // These callbacks capture this, which is why the destructor sets them back to null.
        grid->OnDrawItem = [this](QPainter& p, int i, const QRect& r, bool& handled) {
            BrowserImageOnDraw1(p, i, r, handled);
        };
        grid->OnAfterDrawItem = [this](QPainter& p, int i, const QRect& r) { BrowserImageOnDraw2(p, i, r); };
        // A scroll area receives its mouse events on the viewport and not on itself, so the filter
        // has to sit there.
        grid->viewport()->installEventFilter(this);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& at) { PopupMenuBrowser->popup(grid->mapToGlobal(at)); });
        grid->OnKeySelect = [this] {
            // The keyboard does not pass through BrowserImageMouseDown, so LastSelectIndex is
            // brought up to date here, before the code that shows the newly selected item runs.
            if (FForm.BrowserImages) LastSelectIndex = FForm.BrowserImages->SelectedIndex();
            FForm.BrowserImagesImageSelect(0);
            UpdateButtons();
        };
    }
    if (Form.ShellTreeView)
        connect(
            Form.ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { ShellTreeViewChange(FForm.ShellTreeFolder()); });
    // Coming back to the program: the tree has followed the disk by itself
    // (its model watches the folders); the history starts again from the
    // folder shown.
    if (Form.TimerUpdateFolders)
        connect(Form.TimerUpdateFolders, &QTimer::timeout, this, [this] {
            TVeyShellTreeView* tree = FForm.ShellTreeView;
            if (!tree || !tree->currentIndex().isValid()) return;
            // Clearing sets the index to -1, and the call after it makes the shown folder entry 0.
            // Back and forward are therefore both off after this.
            ClearPaths();
            AddNavigationPath(withTrailingSlash(FForm.ShellTreeFolder()), tree->currentIndex());
            UpdateButtons();
        });
    // Back, forward, favourites, "Добавить в проект" and the preview's play
    // button are the host window's commands (its command slots).
    // The desktop's drops on the host window.
    Form.setAcceptDrops(true);
    // Drag events that a child widget does not accept go up to the window, and this filter handles
    // them there. That needs the window to accept drops, as set just above.
    Form.installEventFilter(this);
}

TActionsBrowser::~TActionsBrowser() {
    // Needs the window to be alive still, as do the lines below. SaveFavorites swallows its own
    // exceptions, so none can escape from this destructor.
    SaveFavorites();
    FForm.removeEventFilter(this);
    if (TThumbnailGrid* grid = FForm.BrowserImages) {
        grid->OnDrawItem = nullptr;
        grid->OnAfterDrawItem = nullptr;
        grid->OnKeySelect = nullptr;
        grid->viewport()->removeEventFilter(this);
    }
    // The cancel callback is set in BrowserImageMouseMove and captures this as well; the drag form
    // may be used after the controller is gone.
    if (DragDropForm) DragDropForm->OnCancelDrag = nullptr;
    FreeFolderPreviews();
    StopFolderPreviewThread();
}

void TActionsBrowser::buildMenus() {
    // The items are the host window's commands: the window finds them by
    // name and runs this controller through its command slots, so none is
    // connected here (a click runs its command once).
    PopupMenuBrowser = new QMenu(&FForm);
    PopupMenuBrowser->setObjectName(QStringLiteral("PopupMenuBrowser"));
    // The object name matters more than the text: UpdateButtons enables and disables these items
    // by the very same strings, so renaming one here means renaming it there.
    auto item = [this](QAction*& Item, const char* Name, const QString& Text) {
        Item = PopupMenuBrowser->addAction(Text);
        Item->setObjectName(QLatin1String(Name));
    };
    item(AddItem1, "AddItem1", LangText("VERSION2600", "CAPTION_BROWSER_ADD", "Добавить"));
    item(AddItem2, "AddItem2", LangText("VERSION2600", "CAPTION_BROWSER_ADD_ALL", "Добавить все..."));
    PopupMenuBrowser->addSeparator();
    item(ItemOpenFile, "ItemOpenFile", LangText("VERSION2600", "CAPTION_BROWSER_OPEN_FILE", "Открыть файл"));
    item(ItemEditFile, "ItemEditFile", LangText("VERSION2600", "CAPTION_BROWSER_EDIT_FILE", "Изменить файл"));
    item(RotateItem1, "RotateItem1",
         LangText("VERSION2600", "CAPTION_BROWSER_ROTATE_CW", "Повернуть по часовой стрелке"));
    item(RotateItem2, "RotateItem2",
         LangText("VERSION2600", "CAPTION_BROWSER_ROTATE_CCW", "Повернуть против часовой стрелки"));
    PopupMenuBrowser->addSeparator();
    item(ItemSelectFiles, "ItemSelectFiles",
         LangText("VERSION2600", "CAPTION_BROWSER_SELECT_ALL", "Выделить все"));
    item(ItemDeselectFiles, "ItemDeselectFiles",
         LangText("VERSION2600", "CAPTION_BROWSER_DESELECT", "Снять выделение"));
    item(ItemDeleteFile, "ItemDeleteFile",
         LangText("VERSION2600", "CAPTION_BROWSER_DELETE_FILE", "Удалить файл"));
    item(ItemPropertiesFile, "ItemPropertiesFile",
         LangText("VERSION2600", "CAPTION_BROWSER_PROPERTIES", "Свойства"));

    PopupMenuFavorites = new QMenu(&FForm);
    PopupMenuFavorites->setObjectName(QStringLiteral("PopupMenuFavorites"));
    // The two commands and the separator take positions 0 to 2 of this menu. GenerateFavoritesMenu
    // deletes whatever stands from position 3 on, so a new fixed item here needs that number
    // raised.
    ItemAddFavorites = PopupMenuFavorites->addAction(
        LangText("VERSION2600", "CAPTION_BROWSER_ADD_FAVORITES", "Добавить в избранное"));
    ItemAddFavorites->setObjectName(QStringLiteral("ItemAddFavorites"));
    ItemEditFavorites = PopupMenuFavorites->addAction(
        LangText("VERSION2600", "CAPTION_BROWSER_EDIT_FAVORITES", "Редактировать избранное"));
    ItemEditFavorites->setObjectName(QStringLiteral("ItemEditFavorites"));
    ItemSepFavorites = PopupMenuFavorites->addSeparator();
    ItemSepFavorites->setObjectName(QStringLiteral("ItemSepFavorites"));
}

// ---- navigation ----

void TActionsBrowser::SetNavigationPath(const QString& Path, const QPersistentModelIndex& Node,
                                        QObject* Sender) {
    // Moving the tree's current row below fires currentChanged, which calls ShellTreeViewChange.
    // The flag makes that inner call return at once; without it the folder would be loaded twice
    // and a step back would be entered in the history as a new visit.
    WorkShell = true;
    struct TEndWork {
        TActionsBrowser& B;
        // Clears the flag on the way out through an exception too. If it stayed set, the tree
        // would stop answering to selection changes.
        ~TEndWork() { B.WorkShell = false; }
    } endWork{*this};
    const QString path = withTrailingSlash(Path);
    TVeyShellTreeView* tree = FForm.ShellTreeView;
    // The tree is moved when the request came from elsewhere, such as Back. A node that has become
    // invalid, for example because its folder was deleted, leaves the tree where it is, and the
    // folder is then loaded by path alone.
    if (Sender != tree && Node.isValid() && tree) tree->setCurrentIndex(Node);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Fills the grid along with CurrentFolder and CurrentElementsList. The steps after it read
        // the new items, so they can't be moved ahead of it, and the grid must exist here.
        LoadFolderToView(
            path, FForm.BrowserImages, Node, CurrentFolder, [this](int) { FreeFolderPreviews(); },
            &FolderPreviews, FolderImage, CurrentElementsList);
        UpdateVideosList();
        UpdateBrowserAddedImage();
        LastSelectIndex = FForm.BrowserImages->SelectedIndex();
        FForm.BrowserImagesImageSelect(0);
    } catch (...) {
        // Override cursors form a stack, so each set needs exactly one restore. The failure path
        // does its own before passing the exception on.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // A visit that came from the tree is recorded. Back and Next pass nullptr as sender, because
    // recording their steps would cut off the entries ahead.
    if (Sender == tree) AddNavigationPath(path, Node);
    if (FForm.LabelTitleFiles) FForm.LabelTitleFiles->setText(path);
    FForm.PageControlMainResize();
    WorkShell = false;
    UpdateButtons();
}

// Records a visit as a web browser does: entries ahead of the current one are dropped, then the
// new one is appended. With A, B, C and index 0, adding D removes C and B and leaves A, D with
// index 1. An empty path changes nothing and gives false.
bool TActionsBrowser::AddNavigationPath(const QString& Path, const QPersistentModelIndex& Node) {
    if (Path.isEmpty()) return false;
    while (NavigationList.size() > NavigationIndex + 1) {
        NavigationList.removeLast();
        NavigationNodesList.removeLast();
    }
    // The same folder twice in a row makes one entry, whatever the case of its letters. The index
    // is set to the last entry all the same.
    if (NavigationList.isEmpty() || NavigationList.last().compare(Path, Qt::CaseInsensitive) != 0) {
        NavigationList << Path;
        NavigationNodesList << Node;
    }
    NavigationIndex = int(NavigationList.size()) - 1;
    UpdateButtons();
    return true;
}

void TActionsBrowser::Back() {
    if (NavigationIndex > 0) {
        // The index moves before the load, because SetNavigationPath ends in UpdateButtons, which
        // reads it for the back and forward buttons.
        --NavigationIndex;
        SetNavigationPath(NavigationList[NavigationIndex], NavigationNodesList[NavigationIndex], nullptr);
    }
    UpdateButtons();
}

void TActionsBrowser::Next() {
    // The list size is signed, so an empty history compares -1 < -1 and nothing happens.
    if (NavigationIndex < NavigationList.size() - 1) {
        ++NavigationIndex;
        SetNavigationPath(NavigationList[NavigationIndex], NavigationNodesList[NavigationIndex], nullptr);
    }
    UpdateButtons();
}

void TActionsBrowser::ClearPaths() {
    NavigationList.clear();
    NavigationNodesList.clear();
    // -1 stands for an empty history. It has to be reset with both lists, since AddNavigationPath
    // trims by comparing the list size with this index.
    NavigationIndex = -1;
}

void TActionsBrowser::ShellTreeViewChange(const QString& Folder) {
    // Set while SetNavigationPath itself is moving the tree; the folder is being loaded already.
    if (WorkShell) return;
    TVeyShellTreeView* tree = FForm.ShellTreeView;
    // A persistent index follows its row when the model inserts or removes others, which a node
    // kept in the history needs. An ordinary index could point to a different folder later.
    const QPersistentModelIndex node =
        tree ? QPersistentModelIndex(tree->currentIndex()) : QPersistentModelIndex();
    SetNavigationPath(Folder, node, tree);
    // LockTracking is set by a double click in the grid, which counts itself as browser use.
    // Without this test one action would be counted twice.
    if (!LockTracking && node.isValid()) ActionsTracking->AddFeatureExplorer(QStringLiteral("UseShellTree"));
}

QString TActionsBrowser::GetCurrentFolder() const {
    const QString path = FForm.ShellTreeFolder();
    // The tree's folder is taken if it exists on disk. Otherwise the first listed element is used
    // unless it is the "up" entry, and as a last resort the tree's own value is returned
    // unchecked, possibly empty.
    if (!path.isEmpty() && QFileInfo(path).isDir()) return path;
    if (!CurrentElementsList.isEmpty() && CurrentElementsList.first() != BrowserUpCaption())
        return CurrentElementsList.first();
    return path;
}

void TActionsBrowser::setTreePath(const QString& Path) {
    TVeyShellTreeView* tree = FForm.ShellTreeView;
    if (!tree) return;
    QString path = Path;
    // The model is asked without the closing slash. The size test keeps the root "/" from becoming
    // an empty string.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    const QModelIndex index = tree->Model()->index(path);
    // For a known folder, moving the current row is enough: the signal starts the load and the
    // history entry. A folder the model can't find is loaded directly, with the tree named as
    // sender so that it still enters the history.
    if (index.isValid())
        tree->setCurrentIndex(index);
    else
        SetNavigationPath(Path, QPersistentModelIndex(), tree);
}

void TActionsBrowser::ImageBrowserDblClick() {
    // Ends a drag that is still armed, since the grid's items may be replaced below.
    BrowserStopDragStopProcess();
    TThumbnailGrid* grid = FForm.BrowserImages;
    const int i = grid ? grid->SelectedIndex() : -1;
    if (i >= 0 && i < grid->Count()) {
        QString target;
        const int tag = grid->Item(i).Tag;
        if (tag == kBrowserUpItem) {
            // The "up" item has no path of its own, so the target is the parent of the loaded
            // folder, or of the tree's folder if none is recorded.
            target = ExtractParentDir(CurrentFolder.isEmpty() ? FForm.ShellTreeFolder() : CurrentFolder);
        } else if (tag == kBrowserFolderItem || tag == kBrowserFolderWithPreview) {
            target = i < CurrentElementsList.size() ? CurrentElementsList[i] : QString();
        } else if (tag == kBrowserFileItem) {
            ActionsTracking->AddFeatureAddFile(QStringLiteral("UseDblClick"));
            const QString file = GetFileOfItem(i);
            // A file goes to the storyboard and leaves target empty, so the navigation below is
            // skipped.
            if (!file.isEmpty() && FForm.ActionsStoryBoard) FForm.ActionsStoryBoard->AddImage(file);
        }
        // Also covers a folder deleted since the grid was filled: nothing happens.
        if (!target.isEmpty() && QFileInfo(target).isDir()) {
            ActionsTracking->AddFeatureExplorer(QStringLiteral("UseBrowser"));
            // setTreePath reaches ShellTreeViewChange before it returns, so the lock holds for
            // exactly that call. It is released on the exception path as well, or later tree
            // clicks would go uncounted.
            LockTracking = true;
            try {
                setTreePath(target);
            } catch (...) {
                LockTracking = false;
                throw;
            }
            LockTracking = false;
        }
    }
    UpdateButtons();
}

// ---- items ----

bool TActionsBrowser::IsFolderItem(int Index) const {
    // The "up" item does not count as a folder here, so selecting it neither enables the add
    // commands nor brings the parent's files into collectSelected.
    const TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid || Index < 0 || Index >= grid->Count()) return false;
    const int tag = grid->Item(Index).Tag;
    return tag == kBrowserFolderItem || tag == kBrowserFolderWithPreview;
}

// Gives the full path of a file item, and an empty string for folders, the "up" item and an index
// out of range. Callers rely on this: they pass -1 for "nothing selected" without a test of their
// own.
QString TActionsBrowser::GetFileOfItem(int Index) const {
    const TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid || Index < 0 || Index >= grid->Count() || Index >= CurrentElementsList.size()) return QString();
    return grid->Item(Index).Tag == kBrowserFileItem ? CurrentElementsList[Index] : QString();
}

QList<int> TActionsBrowser::SelectedItems() const {
    QList<int> items;
    const TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid) return items;
    // Indexes come out in rising order, so files are added in the order of the grid and not in the
    // order they were clicked.
    for (int i = 0; i < grid->Count(); ++i)
        if (grid->IsSelected(i)) items << i;
    return items;
}

// Stores for each grid item whether it is a video, so that painting needs no test of file names.
// It must run again after the items change; a stale list would put the play mark on the wrong
// thumbnails.
void TActionsBrowser::UpdateVideosList() {
    const TThumbnailGrid* grid = FForm.BrowserImages;
    VideosList.fill(false, grid ? grid->Count() : 0);
    for (int i = 0; i < VideosList.size(); ++i)
        VideosList[i] = grid->Item(i).Tag == kBrowserFileItem && IsVideoFile(grid->Item(i).Caption);
}

void TActionsBrowser::FreeFolderPreviews() {
    FolderPreviews.clear();
}

void TActionsBrowser::UpdateBrowserAddedImage() {
    TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid) return;
    const TTextureContainerGroup* group = TextureContainerGroups[0];
    for (int i = 0; i < grid->Count(); ++i) {
        const QString file = GetFileOfItem(i);
        if (file.isEmpty()) continue;
        // The lookup is done in lower case, so the entries of PathList must be lower case to
        // match. The bold flag is what BrowserImageOnDraw2 later reads for the "added" mark, and
        // without a group it is cleared for every file.
        grid->SetItemBold(i, group && group->PathList.contains(file.toLower()));
    }
    grid->viewport()->update();
}

// ---- drawing ----

void TActionsBrowser::BrowserImageOnDraw1(QPainter& P, int Index, const QRect& Cell, bool& Handled) {
    // Handled tells the grid whether the item was painted here. It stays false for files, and for
    // a folder marked as having a preview while that preview is not there yet.
    Handled = false;
    const TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid || Index < 0 || Index >= grid->Count()) return;
    const TThumbnailItem& item = grid->Item(Index);
    // The lower 16 pixels are kept out of the picture's area for the caption. A cell 116 high
    // leaves 100 for the picture, and a 48-pixel-high picture then starts 26 below the cell's top.
    const QRect cell(Cell.left(), Cell.top(), Cell.width(), Cell.height() - 16);
    const auto centred = [&](const QImage& Picture) {
        return QPoint(cell.left() + (cell.width() - Picture.width()) / 2,
                      cell.top() + (cell.height() - Picture.height()) / 2);
    };
    const QImage* preview = nullptr;
    // The previews can be fewer than the items, for example right after FreeFolderPreviews, hence
    // the bounds test.
    if (item.Tag == kBrowserFolderWithPreview && Index < FolderPreviews.size() &&
        !FolderPreviews[Index].isNull())
        preview = &FolderPreviews[Index];
    if (item.Tag != kBrowserUpItem && item.Tag != kBrowserFolderItem && !preview) return;
    // The grid draws the selection and the caption; the picture is ours.
    TThumbnailItem shown = item;
    // Fills the whole cell, caption included, and so must come before the picture and the text.
    if (grid->IsSelected(Index)) P.fillRect(Cell, grid->SelectionColor);
    if (item.Tag == kBrowserUpItem) {
        P.drawImage(centred(FolderImage), FolderImage);
        // The arrow lies over the folder with its centre 8 pixels below the middle: for an area
        // 100 high and an arrow 24 high, its top is 50 + 8 - 12 = 46.
        P.drawImage(QPoint(cell.left() + (cell.width() - ImageFolderUp.width()) / 2,
                           cell.top() + cell.height() / 2 + 8 - ImageFolderUp.height() / 2),
                    ImageFolderUp);
    } else if (preview) {
        // The position is worked out from the size of the plain folder picture, so a preview
        // starts at the same corner as the folders around it. Without that picture the preview is
        // centred by its own size.
        P.drawImage(centred(FolderImage.isNull() ? *preview : FolderImage), *preview);
    } else {
        P.drawImage(centred(FolderImage), FolderImage);
    }
    P.setPen(grid->IsSelected(Index) ? grid->SelectedCaptionColor() : grid->InnerBorderColor);
    P.drawText(QRect(Cell.left() + 2, Cell.bottom() - 17, Cell.width() - 4, 17),
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, grid->ShownCaption(Index));
    Handled = true;
}

// Adds marks on top of file thumbnails the grid has already drawn: the play sign for videos and
// the "added" sign for files in use.
void TActionsBrowser::BrowserImageOnDraw2(QPainter& P, int Index, const QRect& Cell) {
    const TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid || Index < 0 || Index >= grid->Count()) return;
    const TThumbnailItem& item = grid->Item(Index);
    if (item.Tag != kBrowserFileItem) return;
    // The area for the thumbnail has a margin of 4 on each side and 17 more at the bottom for the
    // caption. A 120 × 120 cell gives a box of 112 × 95.
    const QRect box = Cell.adjusted(4, 4, -4, -4 - 17);
    // The thumbnail is not there yet, so a placeholder takes its place. Marks are left out, as
    // there is no picture to align them to.
    if (item.Picture.isNull()) {
        P.drawImage(
            QPoint(Cell.left() + (Cell.width() - ImageBrowserFilesPreview.width()) / 2 - 2, Cell.top() + 4),
            ImageBrowserFilesPreview);
        return;
    }
    // The marks are placed by the visible picture and not by the cell, so its rectangle is worked
    // out here. In a 112 × 95 box a 160 × 120 picture becomes 112 × 84, with its left at 4 and its
    // top at 4 + 11 / 2 = 9.
    const QSize s = item.Picture.size().scaled(box.size(), Qt::KeepAspectRatio);
    const QRect image(box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2,
                      s.width(), s.height());
    if (Index < VideosList.size() && VideosList[Index])
        P.drawImage(QPoint(image.center().x() - ImageVideoPlay.width() / 2,
                           image.center().y() - ImageVideoPlay.height() / 2),
                    ImageVideoPlay);
    if (item.Bold) P.drawImage(QPoint(image.right() - 22, image.top() + 6), ImageAddedImage);
}

// ---- commands ----

void TActionsBrowser::UpdateButtons() {
    const TThumbnailGrid* grid = FForm.BrowserImages;
    bool picture = false, heic = false, video = false, folder = false;
    for (int i : SelectedItems()) {
        // Nothing more can be learnt once the four kinds have been seen, which spares a long
        // selection.
        if (picture && heic && video && folder) break;
        const QString file = GetFileOfItem(i);
        if (!file.isEmpty()) {
            // HEIC files are kept apart from other pictures because the rotate items depend on
            // this flag: with nothing but HEIC selected they stay off.
            if (IsImageFile(file) && !IsHeicFile(file)) picture = true;
            if (IsHeicFile(file)) heic = true;
            if (IsVideoFile(file)) video = true;
        } else if (IsFolderItem(i)) {
            folder = true;
        }
    }
    const bool any = picture || heic || video || folder;
    for (const char* name : {"ButtonAddFiles", "AddItem1", "ItemOpenFile", "ItemEditFile"})
        enableNamed(FForm, name, any);
    // With three entries and index 1 both buttons are on. For an empty history the index is -1 and
    // the size 0, so both are off.
    enableNamed(FForm, "ButtonBack", NavigationIndex > 0);
    enableNamed(FForm, "ButtonNext", NavigationIndex < NavigationList.size() - 1);
    TTimeLineV21* timeLine = FForm.TimeLine;
    // A container whose first slide is an empty placeholder counts as having no slides, so playing
    // and saving stay disabled.
    const bool slides = SlideContainer && SlideContainer->Count() > 0 && FForm.ActionsStoryBoard &&
                        !FForm.ActionsStoryBoard->FirstSlideEmpty;
    const bool selectedSlide = slides && timeLine && timeLine->FrameIndex() >= 0;
    for (const char* name :
         {"ButtonDelSlides", "ButtonDel2", "ItemSlideDelete1", "ItemSlideDelete2", "ItemSlideDelete3"})
        enableNamed(FForm, name, selectedSlide);
    for (const char* name : {"ItemClearSlides1", "ItemClearSlides2", "ButtonPlay", "ButtonStop", "TrackBar",
                             "ButtonSaveVideo", "ButtonSaveFrame", "ButtonFullscreen"})
        enableNamed(FForm, name, slides);
    // The last item stands for the whole grid: this finds files as long as they are listed after
    // the folders.
    const bool lastIsFile =
        grid && grid->Count() > 0 && grid->Item(grid->Count() - 1).Tag == kBrowserFileItem;
    enableNamed(FForm, "AddItem2", lastIsFile);
    enableNamed(FForm, "RotateItem1", picture);
    enableNamed(FForm, "RotateItem2", picture);
    enableNamed(FForm, "ItemSelectFiles", grid && grid->Count() > 0);
    // This counts the "up" item too. The delete and properties commands turn it away themselves.
    const bool selected = !SelectedItems().isEmpty();
    enableNamed(FForm, "ItemDeselectFiles", selected);
    enableNamed(FForm, "ItemDeleteFile", selected);
    enableNamed(FForm, "ItemPropertiesFile", selected);
    // The title bar's restore button: pressed on a maximized window, its hint
    // saying what a click does.
    if (QPushButton* restore = FForm.ButtonTitleRestore) {
        const bool maximized = FForm.isMaximized();
        restore->setChecked(maximized);
        restore->setToolTip(maximized ? CAPTION_RESTORE_WINDOW_2 : CAPTION_RESTORE_WINDOW_1);
    }
}

QStringList TActionsBrowser::collectSelected() const {
    QStringList list;
    for (int i : SelectedItems()) {
        if (IsFolderItem(i)) {
            // A selected folder is replaced by its media files, so the result can be longer than
            // the selection, or empty if the folder holds none.
            if (i < CurrentElementsList.size()) list << browserFolderMedia(CurrentElementsList[i]);
        } else if (const QString file = GetFileOfItem(i); !file.isEmpty()) {
            list << file;
        }
    }
    return list;
}

void TActionsBrowser::AddSelected(QObject* Sender) {
    // The sender decides just which kind of use is counted; the files come from the selection
    // whoever calls. A null sender counts nothing.
    if (Sender && Sender == FForm.ButtonAddFiles)
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseArrow"));
    else if (Sender && (Sender == AddItem1 || Sender == AddItem2))
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UsePopupBrowser"));
    else if (Sender && Sender == FForm.BrowserImages)
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseMove"));
    const QStringList list = collectSelected();
    if (!list.isEmpty() && FForm.ActionsStoryBoard) FForm.ActionsStoryBoard->AddImages(list, nullptr, saNum);
}

void TActionsBrowser::InsertSelected(int Index, QObject* Sender) {
    if (Sender && Sender == FForm.BrowserImages)
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseMove"));
    // Index is a slide position, supplied by BrowserImageMouseUp once it has ruled out -1 and
    // positions past the end.
    const QStringList list = collectSelected();
    if (!list.isEmpty() && FForm.ActionsStoryBoard)
        FForm.ActionsStoryBoard->InsertImages(Index, list, nullptr);
}

void TActionsBrowser::SelectAll() {
    TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid) return;
    // Folders selected earlier must drop out. AddAll adds the selection made here, and a folder
    // left in it would bring in its contents as well. LastSelectIndex is not touched, so
    // single-file commands keep their target.
    grid->ClearSelection();
    for (int i = 0; i < grid->Count(); ++i)
        if (grid->Item(i).Tag == kBrowserFileItem) grid->AddToSelection(i);
    UpdateButtons();
}

void TActionsBrowser::AddAll(QObject* Sender) {
    SelectAll();
    AddSelected(Sender);
}

void TActionsBrowser::FindAndSelectFirstPhoto() {
    TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid) return;
    for (int i = 0; i < grid->Count(); ++i)
        if (grid->Item(i).Tag == kBrowserFileItem) {
            grid->SetSelectedIndex(i);
            LastSelectIndex = i;
            break;
        }
    UpdateButtons();
}

// Works on the item last clicked or reached by key, not on the whole selection. Folders can be
// opened as well as files.
void TActionsBrowser::OpenSelectImage() {
    if (LastSelectIndex < 0 || LastSelectIndex >= CurrentElementsList.size()) return;
    const QString path = CurrentElementsList[LastSelectIndex];
    // For the "up" item the list holds its caption and not a path, so it must not be turned into a
    // URL.
    if (path == BrowserUpCaption()) return;
    if (OpenUrlHook()) OpenUrlHook()(QUrl::fromLocalFile(path));
}

void TActionsBrowser::EditSelectImage() {
    // The desktop knows no separate editing program: editing opens the file.
    OpenSelectImage();
}

void TActionsBrowser::DeleteSelectImage() {
    if (LastSelectIndex >= 0 && LastSelectIndex < CurrentElementsList.size() &&
        CurrentElementsList[LastSelectIndex] != BrowserUpCaption()) {
        // Copied, because the list entry is removed further down.
        const QString path = CurrentElementsList[LastSelectIndex];
        // The desktop's trash asks nothing: the question is ours.
        const QString question = LangText("VERSION2600", "MSG_QUE_DELETE_FILE", "Переместить «%1» в корзину?")
                                     .arg(QFileInfo(path).fileName());
        if (StoryBoardProject::showMessage(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            QString target = path;
            if (target.size() > 1 && target.endsWith(QLatin1Char('/'))) target.chop(1);
            if (MoveToTrashHook()) MoveToTrashHook()(target);
            // The disk decides whether the item goes: if the move failed, the file is still there
            // and the grid keeps showing it.
            if (!QFileInfo::exists(target)) {
                // The index is saved because LastSelectIndex is replaced below. The entry has to
                // leave the lists and the grid at the same position: after deleting item 4, the
                // old item 5 is number 4 in all of them.
                const int i = LastSelectIndex;
                CurrentElementsList.removeAt(i);
                if (i < FolderPreviews.size()) FolderPreviews.removeAt(i);
                if (TThumbnailGrid* grid = FForm.BrowserImages) grid->Delete(i);
                LastSelectIndex = FForm.BrowserImages ? FForm.BrowserImages->SelectedIndex() : -1;
                // Items after the deleted one have moved up by one, so the video flags are built
                // anew instead of being shifted.
                UpdateVideosList();
                FForm.BrowserImagesImageSelect(0);
            }
        }
    }
    UpdateButtons();
}

QString TActionsBrowser::FilePropertiesText(const QString& Path) {
    const QFileInfo info(Path);
    const QLocale locale;
    QStringList lines;
    lines << LangText("VERSION2600", "CAPTION_FILE_NAME", "Имя: %1").arg(info.fileName());
    lines << LangText("VERSION2600", "CAPTION_FILE_FOLDER", "Папка: %1")
                 .arg(QDir::toNativeSeparators(info.absolutePath()));
    // A folder gets no size line.
    if (info.isFile())
        lines << LangText("VERSION2600", "CAPTION_FILE_SIZE", "Размер: %1")
                     .arg(locale.formattedDataSize(info.size()));
    // Some file systems keep no creation time, and Qt then returns an invalid date. The time of
    // the last metadata change is shown in its place.
    lines << LangText("VERSION2600", "CAPTION_FILE_CREATED", "Создан: %1")
                 .arg(locale.toString(info.birthTime().isValid() ? info.birthTime()
                                                                 : info.metadataChangeTime(),
                                      QLocale::ShortFormat));
    lines << LangText("VERSION2600", "CAPTION_FILE_MODIFIED", "Изменен: %1")
                 .arg(locale.toString(info.lastModified(), QLocale::ShortFormat));
    QSize size;
    if (IsImageFile(Path)) {
        // Reads the size from the file without decoding the picture, which keeps large photos
        // quick.
        size = QImageReader(Path).size();
    } else if (IsVideoFile(Path)) {
        int64_t duration = 0;
        QImage frame;
        // The size of a video is taken from a frame decoded for the purpose. If that fails, size
        // stays invalid and the pixel line is left out.
        if (GetVideoFrameThumbnail(false, Path, 0, duration, &frame)) size = frame.size();
    }
    if (size.isValid() && !size.isEmpty())
        lines << LangText("VERSION2600", "CAPTION_FILE_PIXELS", "Размер в пикселях: %1 × %2")
                     .arg(size.width())
                     .arg(size.height());
    return lines.join(QLatin1Char('\n'));
}

void TActionsBrowser::PropertiesSelectImage() {
    if (LastSelectIndex < 0 || LastSelectIndex >= CurrentElementsList.size()) return;
    const QString path = CurrentElementsList[LastSelectIndex];
    if (path == BrowserUpCaption()) return;
    StoryBoardProject::showMessage(FilePropertiesText(path), MB_OK | MB_ICONINFORMATION);
}

void TActionsBrowser::RotateSelectImage(bool Clockwise) {
    // An index of -1 gives an empty name, so the test below also covers "nothing selected".
    const QString file = GetFileOfItem(LastSelectIndex);
    if (file.isEmpty() || !QFileInfo(file).isFile() || IsVideoFile(file)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Rewrites the file itself; 6 asks for a clockwise turn and 8 for the opposite one. An empty
    // result means success, otherwise it is the text to show.
    const QString error = RotateImageFile(file, Clockwise ? 6 : 8);
    // Restored before the message box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        StoryBoardProject::showMessage(error, MB_OK | MB_ICONWARNING);
        return;
    }
    if (TThumbnailGrid* grid = FForm.BrowserImages) {
        const QString noImage = FolderPreviewThread() ? FolderPreviewThread()->NoImagePath() : QString();
        // The thumbnail in the grid still shows the old orientation, so it is made again from the
        // file. The call after it does the same for the large preview.
        grid->SetItemPicture(LastSelectIndex, TThreadPreview::MakeFilePicture(file, noImage));
    }
    FForm.BrowserImagesImageSelect(0);
}

// ---- preview ----

void TActionsBrowser::OnSelectImage() {
    // Shows the selected file in the preview. With no file selected, as on a folder, or with one
    // that can't be read, everything ends in ClearImagePreview, so no earlier picture is left
    // standing.
    const TThumbnailGrid* grid = FForm.BrowserImages;
    const int i = grid ? grid->SelectedIndex() : -1;
    const QString file = GetFileOfItem(i);
    TImage32* preview = FForm.Image32Preview;
    if (file.isEmpty() || !preview) {
        ClearImagePreview();
        return;
    }
    if (FForm.PanelHintAnimation) FForm.PanelHintAnimation->hide();
    if (FForm.PanelCrossSales && FForm.PanelCrossSales->property("Tag").toInt() == 1) {
        // Over the player's other panels, which were made after it.
        FForm.PanelCrossSales->show();
        FForm.PanelCrossSales->raise();
    } else if (FForm.PanelCrossSales) {
        FForm.PanelCrossSales->hide();
    }
    TBitmap32& bitmap = preview->Bitmap();
    if (IsVideoFile(file)) {
        int64_t duration = 0;
        // The longer side of the preview control is passed as the size of the frame: 640 for a
        // control of 640 × 360.
        GetVideoFrameThumbnail32(false, file, std::max(preview->width(), preview->height()), duration,
                                 &bitmap);
        // Playing is offered once a frame could be read, which shows that the video opens.
        if (FForm.ButtonPlayTemplate) FForm.ButtonPlayTemplate->setVisible(!bitmap.Empty());
    } else {
        // A non-empty result is an error text. The bitmap is then emptied so that the single test
        // below catches failures of both branches.
        if (!LoadPictureToBitmap32(&bitmap, file, preview->width(), preview->height()).isEmpty())
            bitmap.SetSize(0, 0);
        if (FForm.ButtonPlayTemplate) FForm.ButtonPlayTemplate->hide();
    }
    if (bitmap.Empty()) {
        ClearImagePreview();
        return;
    }
    // The bitmap was written to directly, so the control has to be told that its contents changed.
    preview->Changed();
}

void TActionsBrowser::ShowPictureInPreview(const QString& File) {
    TImage32* preview = FForm.Image32Preview;
    if (!preview) return;
    TBitmap32& bitmap = preview->Bitmap();
    // Success needs both an empty error text and a bitmap with pixels. On success the play button
    // and the hint panels are left as they are, unlike in OnSelectImage.
    if (!LoadPictureToBitmap32(&bitmap, File, preview->width(), preview->height()).isEmpty() ||
        bitmap.Empty()) {
        ClearImagePreview();
        return;
    }
    preview->show();
    preview->Changed();
}

void TActionsBrowser::ClearImagePreview() {
    if (TImage32* preview = FForm.Image32Preview) {
        // Empties the picture but leaves the control visible; HideImagePreview is the one that
        // hides it.
        preview->Bitmap().SetSize(0, 0);
        preview->Changed();
    }
    if (FForm.ButtonPlayTemplate) FForm.ButtonPlayTemplate->hide();
    if (FForm.PanelHintAnimation) FForm.PanelHintAnimation->hide();
    if (FForm.PanelCrossSales) FForm.PanelCrossSales->hide();
    HidePanZoomInfo();
    HideAnimPhotoInfo();
    HideAnimPathInfo();
}

void TActionsBrowser::HideImagePreview() {
    // Without slides the browser's preview stays on screen.
    if (!SlideContainer || SlideContainer->Count() == 0) return;
    // Stopped first, so that a waiting tick does not arrive after the preview is hidden.
    if (FForm.TimerUpdatePreview) FForm.TimerUpdatePreview->stop();
    if (FForm.Image32Preview) FForm.Image32Preview->hide();
    if (FForm.PanelHintAnimation) FForm.PanelHintAnimation->hide();
    if (FForm.PanelCrossSales) FForm.PanelCrossSales->hide();
    HidePanZoomInfo();
    HideAnimPhotoInfo();
    HideAnimPathInfo();
}

void TActionsBrowser::ShowClearPreview() {
    // Clearing comes before showing, or the previous picture could appear for a moment.
    ClearImagePreview();
    if (FForm.Image32Preview) FForm.Image32Preview->show();
    if (FForm.PanelButtonEdit) FForm.PanelButtonEdit->hide();
    if (FForm.PanelButtonEditText) FForm.PanelButtonEditText->hide();
}

void TActionsBrowser::ShowVideoPlayer() {
    const QString file = GetFileOfItem(FForm.BrowserImages ? FForm.BrowserImages->SelectedIndex() : -1);
    if (file.isEmpty() || !IsVideoFile(file)) return;
    // 10 is the dialog result on which the video is added to the storyboard; for other results the
    // file was just watched.
    if (ShowCutVideoDialog(file, true) == 10 && FForm.ActionsStoryBoard)
        FForm.ActionsStoryBoard->AddImage(file);
}

// ---- favourites ----

void TActionsBrowser::LoadFavorites() {
    FavoritesNames.clear();
    FavoritesPaths.clear();
    try {
        TRegistry reg;
        // With no saved count the lists simply stay empty, as on a first start.
        if (!OpenSharedSettingsKey(&reg) || !reg.ValueExists(QStringLiteral("FavoritesCount"))) return;
        const int count = reg.ReadInteger(QStringLiteral("FavoritesCount"));
        for (int i = 1; i <= count; ++i) {
            const QString n = QStringLiteral("FavoritesN%1").arg(i),
                          p = QStringLiteral("FavoritesP%1").arg(i);
            // Entries are numbered from 1. An incomplete pair is skipped and the later ones close
            // the gap: if 2 of 3 is damaged, the old third becomes second and gets that number at
            // the next save.
            if (!reg.ValueExists(n) || !reg.ValueExists(p)) continue;
            // The name is read before the path, so an exception between the two leaves one name
            // too many. The loop at the end removes it.
            FavoritesNames << reg.ReadString(n);
            FavoritesPaths << reg.ReadString(p);
        }
    } catch (...) {
    }
    // Names and paths stay in step even when a value was damaged.
    while (FavoritesNames.size() > FavoritesPaths.size())
        FavoritesNames.removeLast();
}

void TActionsBrowser::SaveFavorites() {
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        // The count sets how far LoadFavorites reads. After shrinking from five entries to three,
        // values 4 and 5 remain in the key but are no longer looked at.
        reg.WriteInteger(QStringLiteral("FavoritesCount"), int(FavoritesPaths.size()));
        for (int i = 0; i < FavoritesPaths.size(); ++i) {
            reg.WriteString(QStringLiteral("FavoritesN%1").arg(i + 1), FavoritesNames.value(i));
            reg.WriteString(QStringLiteral("FavoritesP%1").arg(i + 1), FavoritesPaths[i]);
        }
    } catch (...) {
    }
}

void TActionsBrowser::GenerateFavoritesMenu() {
    ItemSepFavorites->setVisible(!FavoritesPaths.isEmpty());
    // This is a copy of the menu's list, so removing actions during the loop does not disturb the
    // indexes.
    const QList<QAction*> items = PopupMenuFavorites->actions();
    for (int i = 3; i < items.size(); ++i) {
        PopupMenuFavorites->removeAction(items[i]);
        // Deleted later and not at once, because an action may still be in the middle of its own
        // triggered signal.
        items[i]->deleteLater();
    }
    for (int i = 0; i < FavoritesPaths.size(); ++i) {
        QAction* item = PopupMenuFavorites->addAction(FavoritesNames.value(i));
        item->setData(i);
        // The item remembers a position and not a path, so it holds just until the favourites
        // change. ShowFavorites rebuilds the menu before each opening for that reason.
        connect(item, &QAction::triggered, this, [this, i] { FavoritesMenuClick(i); });
    }
}

void TActionsBrowser::ShowFavorites() {
    GenerateFavoritesMenu();
    if (QWidget* button = FForm.ButtonFavorites)
        PopupMenuFavorites->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TActionsBrowser::FavoritesMenuClick(int Index) {
    if (Index < 0 || Index >= FavoritesPaths.size()) return;
    const QString path = FavoritesPaths[Index];
    // A favourite whose folder has been deleted or is on an absent disk does nothing, and its
    // entry is kept.
    if (!QFileInfo(path).isDir()) return;
    setTreePath(path);
    UpdateButtons();
}

// ---- the grid's drag ----

void TActionsBrowser::BrowserImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                                            const QPoint& At) {
    TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid) return;
    int index = -1;
    QPoint offset;
    bool start = false;
    // Finds the item under the pointer, the pointer's offset and whether a drag may start. If it
    // gives false, the last selection and the drag state stay untouched.
    if (!ThumbnailMouseDown(grid, Button, Modifiers, At, index, offset, start)) return;
    if ((Modifiers & Qt::ControlModifier) && index >= 0) grid->AddToSelection(index);
    // This may be -1 for a press outside the items; the single-file commands check for it.
    LastSelectIndex = index;
    MouseDxDy = offset;
    FForm.BrowserImagesImageSelect(0);
    // Only arms the drag. The drag picture appears in BrowserImageMouseMove once the pointer has
    // gone far enough, so a plain click shows none. The "up" item can't be dragged.
    DragDropProcess = start && index >= 0 && grid->Item(index).Tag != kBrowserUpItem;
    DragDropBegin = At;
    UpdateButtons();
}

void TActionsBrowser::BrowserImageMouseMove(const QPoint& At, const QPoint& GlobalAt) {
    TThumbnailGrid* grid = FForm.BrowserImages;
    if (!grid || !DragDropForm) return;
    const bool moved = BrowserDragDistanceReached(DragDropBegin, At);
    if (moved && DragDropProcess && !DragDropForm->isVisible()) {
        const QSize size(grid->ThumbWidth, grid->ThumbHeight);
        QImage picture;
        // For two or more items the picture stays null, since one thumbnail would not stand for
        // them.
        const bool several = SelectedItems().size() >= 2;
        if (!several && LastSelectIndex >= 0 && LastSelectIndex < grid->Count()) {
            QRect r = grid->ItemRect(LastSelectIndex);
            // Item rectangles count from the top of the scrolled content, while grabbing needs
            // viewport coordinates. An item at 500 with the view scrolled by 400 is grabbed at
            // 100.
            r.translate(0, -grid->ViewY());
            picture = grid->viewport()->grab(r).toImage();
        }
        DragDropForm->OnCancelDrag = [this] { BrowserStopDragStopProcess(); };
        // Subtracting the offset taken at the press keeps the picture under the pointer at the
        // point where it was picked up.
        DragDropForm->ShowDrag(size, picture, GlobalAt - MouseDxDy);
    } else if (DragDropForm->isVisible()) {
        // The drag was ended while its picture was still showing, for instance by a release the
        // grid did not see.
        if (!DragDropProcess)
            DragDropForm->hide();
        else
            DragDropForm->move(GlobalAt - MouseDxDy);
    }
    if (DragDropForm->isVisible() && FForm.TimeLine) {
        // While the button is held, the grid's viewport receives the mouse events, even over other
        // widgets. The timeline has to be told the position from here to show its insertion mark.
        const QPoint local = FForm.TimeLine->mapFromGlobal(GlobalAt);
        if (FForm.TimeLine->rect().contains(local))
            FForm.TimeLine->StartMoving(mmFrame, local);
        else
            FForm.TimeLine->StopMoving();
    }
}

void TActionsBrowser::BrowserImageMouseUp(const QPoint& GlobalAt) {
    DragDropProcess = false;
    TTimeLineV21* timeLine = FForm.TimeLine;
    // Must come before the decisions below: this call ends the marking on the timeline and returns
    // the position it had, or -1. A second call could not be relied on for the same position.
    const int index = timeLine ? timeLine->StopMoving() : -1;
    if (DragDropForm && DragDropForm->isVisible()) {
        DragDropForm->hide();
        // Letting go anywhere but over the timeline adds nothing.
        if (timeLine && timeLine->rect().contains(timeLine->mapFromGlobal(GlobalAt))) {
            const int slides = SlideContainer ? SlideContainer->Count() : 0;
            // With five slides, position 2 inserts there, while 5 or -1 appends. An empty
            // placeholder slide also leads to appending, as there is nothing to insert before.
            if (index == -1 || index >= slides ||
                (FForm.ActionsStoryBoard && FForm.ActionsStoryBoard->FirstSlideEmpty))
                AddSelected(FForm.BrowserImages);
            else
                InsertSelected(index, FForm.BrowserImages);
        }
        if (FForm.ActionsStoryBoard) FForm.ActionsStoryBoard->UpdateAttachSlides(false);
    }
    UpdateButtons();
}

void TActionsBrowser::BrowserStopDragStopProcess() {
    // Called as the drag form's cancel callback and on a double click, so it must bear being
    // called with no drag under way.
    if (!DragDropProcess) return;
    DragDropProcess = false;
    if (DragDropForm && DragDropForm->isVisible()) DragDropForm->hide();
}

// ---- the desktop's drops ----

void TActionsBrowser::SortDroppedFiles(const QStringList& Names, QStringList& Media, QStringList& Projects,
                                       QStringList& Audio, QStringList& Folders) {
    // The first matching test wins, and the disk is asked last, just for names no file type has
    // claimed. A name that fits none of the groups is dropped without a message.
    for (const QString& name : Names) {
        if (IsImageFile(name) || IsVideoFile(name))
            Media << name;
        else if (name.endsWith(QStringLiteral(".qvxp"), Qt::CaseInsensitive))
            Projects << name;
        else if (IsAudioFile(name))
            Audio << name;
        else if (QFileInfo(name).isDir())
            Folders << name;
    }
}

bool TActionsBrowser::DragEnter(const QMimeData* Data) {
    // Reset before the early returns, so that a refused drag does not inherit the answer of the
    // one before.
    IsDragPhotosOrVideos = false;
    // Shown in the window (not behind the start frame), whether or not the
    // window itself is on screen.
    IsMainPanelVisible = FForm.PanelMain && !FForm.PanelMain->isHidden();
    // A modal window open: the host takes nothing.
    if (QApplication::activeModalWidget()) return false;
    QStringList media, projects, audio, folders;
    SortDroppedFiles(droppedFileNames(Data), media, projects, audio, folders);
    if (media.isEmpty() && projects.isEmpty() && audio.isEmpty() && folders.isEmpty()) return false;
    // Projects and audio files are accepted as well, but they have no place on the timeline, so
    // DragOver shows no mark for them. Folders count because they may hold pictures.
    IsDragPhotosOrVideos = !media.isEmpty() || !folders.isEmpty();
    return true;
}

void TActionsBrowser::DragOver(const QPoint& GlobalAt) {
    if (!IsDragPhotosOrVideos || !IsMainPanelVisible || !FForm.TimeLine) return;
    const QPoint local = FForm.TimeLine->mapFromGlobal(GlobalAt);
    if (FForm.TimeLine->rect().contains(local))
        FForm.TimeLine->StartMoving(mmFrame, local);
    else
        FForm.TimeLine->StopMoving();
}

void TActionsBrowser::DragLeave() {
    if (IsDragPhotosOrVideos && IsMainPanelVisible && FForm.TimeLine) {
        // Takes back the insertion mark when the pointer leaves without dropping.
        FForm.TimeLine->StopMoving();
        FForm.TimeLine->update();
    }
}

bool TActionsBrowser::Drop(const QMimeData* Data, const QPoint& GlobalAt) {
    LastDropFiles.clear();
    // Kept for the timer's work: by then the pointer may have moved, yet the target list must be
    // judged by the place of the drop.
    LastDropCursorPos = GlobalAt;
    if (QApplication::activeModalWidget()) return false;
    // The timeline's mark is deliberately left alone here. DropEndProcessFromTimer gets the insert
    // position from it by calling StopMoving.
    LastDropFiles = droppedFileNames(Data).join(QLatin1Char('\n'));
    // The work runs from the timer so that the drop returns at once.
    if (FForm.TimerDropFiles) {
        // Stopping first restarts the full interval if an earlier drop is still waiting. The later
        // drop then replaces the earlier list of files.
        FForm.TimerDropFiles->stop();
        FForm.TimerDropFiles->start();
    }
    return true;
}

void TActionsBrowser::DropEndProcessFromTimer() {
    try {
        QStringList media, projects, audio, folders;
        SortDroppedFiles(LastDropFiles.split(QLatin1Char('\n'), Qt::SkipEmptyParts), media, projects, audio,
                         folders);
        // A project among the files takes precedence: the pictures and audio dropped with it are
        // ignored.
        if (projects.isEmpty()) {
            // The start frame is showing, so a new project is begun first to give the files
            // somewhere to go.
            if (FForm.PanelMain && FForm.PanelMain->isHidden() && FForm.ItemNewProject)
                FForm.ItemNewProject->trigger();
            QStringList folderFiles;
            // Folders are taken from last to first and go before the single files: dropping A, B
            // and x.jpg gives the media of B, then of A, then x.jpg.
            for (int i = int(folders.size()) - 1; i >= 0; --i)
                folderFiles << browserFolderMedia(folders[i]);
            media = folderFiles + media;
            if (!media.isEmpty() && FForm.ActionsStoryBoard) {
                // Returns the position marked during DragOver; -1 means the drop was not on the
                // timeline, and the files are appended.
                const int index = FForm.TimeLine ? FForm.TimeLine->StopMoving() : -1;
                if (index == -1)
                    FForm.ActionsStoryBoard->AddImages(media, &FForm, saNum);
                else
                    FForm.ActionsStoryBoard->InsertImages(index, media, &FForm);
            }
            if (!audio.isEmpty() && FForm.ActionsMusic) {
                // Settled before the page is switched below, because the test asks which pages
                // were showing at the drop. A drop on the visible records list goes to the
                // records, anything else to the music.
                bool records = false;
                if (IsMainPanelVisible && FForm.ListBoxRecords && FForm.PageControlMain &&
                    FForm.PageControlMain->currentWidget() == FForm.PageMusic && FForm.PageControlMusic &&
                    FForm.PageControlMusic->currentWidget() == FForm.PageRecordsTrackList) {
                    const QPoint local = FForm.ListBoxRecords->mapFromGlobal(LastDropCursorPos);
                    records = FForm.ListBoxRecords->rect().contains(local);
                }
                if (FForm.PageMusic) {
                    FForm.SetActivePage(FForm.PageControlMain->indexOf(FForm.PageMusic));
                    FForm.PageControlMainChange();
                }
                if (TVeyCategorysPanel* panel = FForm.CategoriesTracksList) {
                    TVeyCategoryItems& items = panel->VeyCategoryItems();
                    // Category 1 stands for the records and 0 for the music. The selection is left
                    // alone if the panel has no such category.
                    const int category = records ? 1 : 0;
                    if (category < items.Count()) panel->SetSelection(items.GetItem(category));
                    // Called by hand so that the track list follows the category chosen here.
                    if (panel->OnChangeSelection) panel->OnChangeSelection();
                }
                // Only the audio names: pictures are no music.
                FForm.ActionsMusic->AddMusic(audio, nullptr, !records);
            }
        } else {
            // The first project file among the names, opened as the host's
            // "Открыть проект" does: the unsaved show is offered for saving
            // and the file keeps its name.
            const QString project = projects.first();
            // A project that is already open is not loaded again, and the start is counted only
            // after a successful load.
            if (FForm.ActionsProject && !FForm.ActionsProject->ThisProjectIsOpen(project) &&
                FForm.ActionsProject->LoadProject(project, false, true, false))
                ActionsTracking->StartNewProject(QStringLiteral("FnOpenProject"), QString());
        }
    } catch (const std::exception& e) {
        // Exceptions end here, because Qt does not support them passing through its event loop,
        // from which the timer calls.
        LogWarning(QStringLiteral("Dropped files: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        LogWarning(QStringLiteral("Dropped files: unknown failure"));
    }
}

// Returning true consumes an event. The grid's own mouse handling therefore does not run for the
// four mouse events below, and what it would do has to happen in these handlers; wheel, paint and
// the rest go on to the grid.
bool TActionsBrowser::eventFilter(QObject* Watched, QEvent* Event) {
    TThumbnailGrid* grid = FForm.BrowserImages;
    if (grid && Watched == grid->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(Event);
            BrowserImageMouseDown(e->button(), e->modifiers(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(Event);
            // The release may have been lost, for example to another window. The flag is cleared
            // before the move is handled, so that the move hides a drag picture left on screen.
            if (!(e->buttons() & Qt::LeftButton)) DragDropProcess = false;
            BrowserImageMouseMove(e->position().toPoint(), e->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease:
            BrowserImageMouseUp(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonDblClick:
            ImageBrowserDblClick();
            return true;
        default:
            return false;
        }
    }
    if (Watched == &FForm) {
        switch (Event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(Event);
            if (DragEnter(e->mimeData())) {
                // Copying is always the answer, so the source program does not delete its files as
                // it might after a move.
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(Event);
            // The position is relative to the window, while DragOver and Drop convert from screen
            // coordinates to those of the timeline.
            DragOver(FForm.mapToGlobal(e->position().toPoint()));
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::DragLeave:
            DragLeave();
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(Event);
            if (Drop(e->mimeData(), FForm.mapToGlobal(e->position().toPoint()))) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }
    return false;
}

void TActionsBrowser::AddCurrentFolderToFavorites() {
    TFormEditFavorites form(&FForm);
    const QString path = withTrailingSlash(GetCurrentFolder());
    // QFileInfo gives an empty file name for a path ending in a slash, so "/a/b/" is cut to "/a/b"
    // to get "b". The root gives no name either way, and the default below steps in.
    QString name = QFileInfo(path.size() > 1 ? path.left(path.size() - 1) : path).fileName();
    if (name.isEmpty()) name = LangText("VERSION235", "CAPTION_DEF_FAVORITES_NAME", "Избранное");
    form.EditName->setText(name);
    form.EditPath->setText(path);
    if (form.ShowModalEx(false) != QDialog::Accepted) return;
    // The values come from the form, as the user may have edited both. Name and path are appended
    // together to keep the lists in step.
    FavoritesNames << form.EditName->text();
    FavoritesPaths << form.EditPath->text();
    // Saved at once, so the entry survives even if the program ends without running the
    // destructor.
    SaveFavorites();
}

void TActionsBrowser::ShowFavoritesEditor() {
    // The editor works on its own Names and Folders; the controller's lists are replaced, both
    // together, just when the dialog is accepted.
    TFormFavorites form(&FForm, FavoritesNames, FavoritesPaths);
    if (form.exec() != QDialog::Accepted) return;
    FavoritesNames = form.Names;
    FavoritesPaths = form.Folders;
    SaveFavorites();
}
