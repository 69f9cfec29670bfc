// The "Файлы" page on the hidden host window with a real scene: navigation
// history, the grid's items and commands, file commands, favourite folders,
// the grid's drag to the timeline and the desktop's drops, over a folder tree
// made in the test's temporary folder.
#include "ActionsBrowser.h"

#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsMusic.h"
#include "DlgDragDrop.h"
#include "DlgFavorites.h"
#include "FolderPreview.h"
#include "FormUtilsViews.h"
#include "ProjectTestSupport.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TimeLineV21.h"
#include "VeyShellTreeViews.h"
#include "Waiting.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using projecttest::ProjectFixture;

namespace {

struct FavoritesValues {
    FavoritesValues() { clear(); }
    ~FavoritesValues() { clear(); }
    static void clear() {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        for (const QString& name : reg.GetValueNames())
            if (name.startsWith(QStringLiteral("Favorites"))) reg.DeleteValue(name);
    }
};

class Browser : public ProjectFixture {
protected:
    void SetUp() override {
        // The window keeps its favourites in the shared key: none before, none left after.
        FavoritesValues::clear();
        ProjectFixture::SetUp();
        ASSERT_NE(form->ActionsBrowser, nullptr);
        savedOpen = TActionsBrowser::OpenUrlHook();
        savedTrash = TActionsBrowser::MoveToTrashHook();
        TActionsBrowser::OpenUrlHook() = [this](const QUrl& Url) {
            opened << Url.toLocalFile();
            return true;
        };
        // The suite's own trash: a folder beside the tree.
        TActionsBrowser::MoveToTrashHook() = [this](const QString& Path) {
            QDir().mkpath(dir.file(QStringLiteral("Trash")));
            return QFile::rename(Path, dir.file(QStringLiteral("Trash/")) + QFileInfo(Path).fileName());
        };
        overlay = std::make_unique<TDragDropForm>();
    }
    void TearDown() override {
        TActionsBrowser::OpenUrlHook() = savedOpen;
        TActionsBrowser::MoveToTrashHook() = savedTrash;
        overlay.reset();
        ProjectFixture::TearDown();
        FavoritesValues::clear();
    }

    TActionsBrowser& browser() { return *form->ActionsBrowser; }
    TThumbnailGrid& grid() { return *form->BrowserImages; }
    QString folder(const QString& Name) {
        const QString path = dir.file(Name);
        QDir().mkpath(path);
        return path + QLatin1Char('/');
    }
    QString textFile(const QString& Name) {
        QFile f(dir.file(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        return f.fileName();
    }
    void show(const QString& Path) {
        browser().SetNavigationPath(Path, QPersistentModelIndex(), form->ShellTreeView);
    }
    int indexOf(const QString& Path) { return int(browser().CurrentElementsList.indexOf(Path)); }
    void selectOnly(std::initializer_list<int> Items) {
        grid().ClearSelection();
        grid().SetSelectedIndex(-1);
        for (int i : Items)
            grid().AddToSelection(i);
        browser().UpdateButtons();
    }
    bool enabled(const char* Name) {
        if (QAction* a = form->findChild<QAction*>(QLatin1String(Name))) return a->isEnabled();
        QWidget* w = form->findChild<QWidget*>(QLatin1String(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w && w->isEnabled();
    }
    QStringList slidePictures() {
        QStringList list;
        for (TSlide* s : slides())
            list << projecttest::pictureOf(s);
        return list;
    }

    std::function<bool(const QUrl&)> savedOpen;
    std::function<bool(const QString&)> savedTrash;
    std::unique_ptr<TDragDropForm> overlay;
    QStringList opened;
};

TEST_F(Browser, HistoryDropsTheForwardEntriesAndIgnoresLetterCase) {
    const QString a = folder("A"), b = folder("B"), c = folder("C"), d = folder("D");
    for (const QString& f : {a, b, c})
        show(f);
    browser().Back();
    browser().Back();
    EXPECT_EQ(browser().NavigationIndex, 0);
    EXPECT_EQ(browser().CurrentFolder, a);
    EXPECT_FALSE(form->ButtonBack->isEnabled());
    EXPECT_TRUE(form->ButtonNext->isEnabled());
    browser().Back();
    EXPECT_EQ(browser().NavigationIndex, 0) << "Back at the first entry does nothing";
    show(d);
    EXPECT_EQ(browser().NavigationList, QStringList({a, d}));
    EXPECT_EQ(browser().NavigationIndex, 1);
    EXPECT_TRUE(form->ButtonBack->isEnabled());
    EXPECT_FALSE(form->ButtonNext->isEnabled());

    show(d);
    browser().AddNavigationPath(d.toUpper(), QPersistentModelIndex());
    EXPECT_EQ(browser().NavigationList.size(), 2) << "the same folder, also in other letter case, once";
}

TEST_F(Browser, UpItemLeadsToTheParentExceptAtTheRoot) {
    show(QStringLiteral("/"));
    ASSERT_GT(grid().Count(), 0);
    EXPECT_NE(grid().Item(0).Tag, kBrowserUpItem);
    EXPECT_NE(browser().CurrentElementsList.value(0), BrowserUpCaption());

    const QString sub = folder("Top/Sub");
    show(sub);
    ASSERT_EQ(grid().Count(), 1);
    EXPECT_EQ(grid().Item(0).Tag, kBrowserUpItem);
    grid().SetSelectedIndex(0);
    browser().ImageBrowserDblClick();
    EXPECT_EQ(browser().CurrentFolder, dir.file(QStringLiteral("Top/")));
}

TEST_F(Browser, CommandStatesFollowTheSelection) {
    const QString top = folder("Mixed");
    folder("Mixed/Inner");
    const QString heic = top + QStringLiteral("photo.heic");
    const QString jpg = picture(QStringLiteral("Mixed/a.png"));
    QFile(heic).open(QIODevice::WriteOnly);
    show(top);
    const int inner = indexOf(top + QStringLiteral("Inner/")), h = indexOf(heic), p = indexOf(jpg);
    ASSERT_TRUE(inner > 0 && h > 0 && p > 0);

    selectOnly({inner, h});
    EXPECT_TRUE(enabled("ButtonAddFiles"));
    EXPECT_TRUE(enabled("AddItem1"));
    EXPECT_FALSE(enabled("RotateItem1"));
    EXPECT_FALSE(enabled("RotateItem2"));
    selectOnly({p});
    EXPECT_TRUE(enabled("RotateItem1"));
    selectOnly({});
    EXPECT_FALSE(enabled("ButtonAddFiles"));
    EXPECT_FALSE(enabled("ItemDeleteFile"));
    EXPECT_TRUE(enabled("AddItem2")) << "the last item is a file";

    const QString onlyFolders = folder("Folders");
    folder("Folders/One");
    show(onlyFolders);
    EXPECT_FALSE(enabled("AddItem2"));
}

TEST_F(Browser, DeleteAsksAndMovesToTheTrash) {
    const QString top = folder("Del");
    const QString file = picture(QStringLiteral("Del/x.png"));
    show(top);
    const int i = indexOf(file);
    ASSERT_GT(i, 0);
    browser().LastSelectIndex = i;
    answers = {IDNO};
    browser().DeleteSelectImage();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(grid().Count(), 2);

    browser().LastSelectIndex = i;
    answers = {IDYES};
    browser().DeleteSelectImage();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("Trash/x.png"))));
    EXPECT_EQ(grid().Count(), 1);
    EXPECT_EQ(browser().CurrentElementsList, QStringList{BrowserUpCaption()});
}

TEST_F(Browser, RotationLeavesVideosAndReportsFailures) {
    const QString top = folder("Rot");
    const QString video = textFile(QStringLiteral("Rot/clip.mp4"));
    const QString broken = textFile(QStringLiteral("Rot/broken.jpg"));
    show(top);
    const QByteArray before = [&] {
        QFile f(video);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    browser().LastSelectIndex = indexOf(video);
    browser().RotateSelectImage(true);
    EXPECT_TRUE(asked.isEmpty());
    QFile v(video);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), before);

    const int b = indexOf(broken);
    const QImage shown = grid().Item(b).Picture;
    browser().LastSelectIndex = b;
    browser().RotateSelectImage(false);
    EXPECT_EQ(asked.size(), 1) << "the error is shown";
    EXPECT_EQ(grid().Item(b).Picture, shown) << "the grid is left";
}

TEST_F(Browser, OpenAndEditUseTheDesktopsProgram) {
    const QString top = folder("Open");
    const QString file = picture(QStringLiteral("Open/o.png"));
    show(top);
    browser().LastSelectIndex = indexOf(file);
    browser().OpenSelectImage();
    browser().EditSelectImage();
    EXPECT_EQ(opened, QStringList({file, file}));
    browser().LastSelectIndex = 0;
    browser().OpenSelectImage();
    EXPECT_EQ(opened.size(), 2) << "the up item opens nothing";
    const QString text = TActionsBrowser::FilePropertiesText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("o.png")));
    EXPECT_TRUE(text.contains(QStringLiteral("64 × 48"))) << text.toStdString();
}

TEST_F(Browser, AddSelectedPutsFolderMediaAndFilesOnTheStoryboard) {
    const QString top = folder("Add");
    folder("Add/Sub");
    const QString inside = picture(QStringLiteral("Add/Sub/in.png"));
    const QString file = picture(QStringLiteral("Add/z.png"));
    show(top);
    selectOnly({indexOf(top + QStringLiteral("Sub/")), indexOf(file)});
    browser().AddSelected(form->ButtonAddFiles);
    EXPECT_EQ(slidePictures(), QStringList({inside, file}));
    browser().UpdateBrowserAddedImage();
    EXPECT_TRUE(grid().Item(indexOf(file)).Bold) << "used files are marked";
}

// ---- favourites ----

TEST_F(Browser, FavoritesDropGapsAndSaveCompact) {
    FavoritesValues values;
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.WriteInteger(QStringLiteral("FavoritesCount"), 3);
        for (int i : {1, 2, 3})
            reg.WriteString(QStringLiteral("FavoritesN%1").arg(i), QStringLiteral("n%1").arg(i));
        reg.WriteString(QStringLiteral("FavoritesP1"), QStringLiteral("/p1/"));
        reg.WriteString(QStringLiteral("FavoritesP3"), QStringLiteral("/p3/"));
    }
    browser().LoadFavorites();
    EXPECT_EQ(browser().FavoritesNames, QStringList({"n1", "n3"}));
    EXPECT_EQ(browser().FavoritesPaths, QStringList({"/p1/", "/p3/"}));
    FavoritesValues::clear();
    browser().SaveFavorites();
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FavoritesCount")), 2);
    EXPECT_EQ(reg.ReadString(QStringLiteral("FavoritesP2")), QStringLiteral("/p3/"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("FavoritesN3")));
}

TEST_F(Browser, FavoriteOfTheRootIsNamedAndMissingFoldersDoNothing) {
    FavoritesValues values;
    show(QStringLiteral("/"));
    form->ShellTreeView->setCurrentIndex(form->ShellTreeView->Model()->index(QStringLiteral("/")));
    wctest::whenModalShown([](QWidget* w) {
        auto* f = dynamic_cast<TFormEditFavorites*>(w);
        if (!f) return false;
        EXPECT_EQ(f->EditName->text(), QStringLiteral("Избранное"));
        EXPECT_EQ(f->EditPath->text(), QStringLiteral("/"));
        f->ButtonSave->click();
        return true;
    });
    browser().AddCurrentFolderToFavorites();
    EXPECT_EQ(browser().FavoritesPaths, QStringList{QStringLiteral("/")});

    const QString here = folder("Fav");
    show(here);
    browser().FavoritesPaths = {dir.file(QStringLiteral("Gone/"))};
    browser().FavoritesNames = {QStringLiteral("Gone")};
    browser().FavoritesMenuClick(0);
    EXPECT_EQ(browser().CurrentFolder, here);
    browser().GenerateFavoritesMenu();
    EXPECT_EQ(browser().PopupMenuFavorites->actions().size(), 4);
}

TEST_F(Browser, EditDialogKeepsAMissingPathOpen) {
    TFormEditFavorites form(nullptr);
    form.EditName->setText(QStringLiteral("x"));
    form.EditPath->setText(dir.file(QStringLiteral("Nowhere")));
    bool told = false;
    wctest::whenModalShown([&](QWidget* w) {
        if (w == &form) return false;
        told = true;
        static_cast<QDialog*>(w)->reject();
        return true;
    });
    QTimer::singleShot(0, &form, [&] { form.ButtonSave->click(); });
    form.setModal(true);
    form.show();
    ASSERT_TRUE(wctest::waitFor([&] { return told; }));
    EXPECT_TRUE(form.isVisible()) << "still open after the message";
    form.EditName->clear();
    EXPECT_FALSE(form.ButtonSave->isEnabled());
}

TEST_F(Browser, FavoritesListButtonsAndCancel) {
    const QStringList names = {"a", "b", "c"}, paths = {"/a/", "/b/", "/c/"};
    TFormFavorites list(nullptr, names, paths);
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_FALSE(list.ButtonMove1->isEnabled());
    EXPECT_TRUE(list.ButtonMove2->isEnabled());
    list.SelectRow(2);
    EXPECT_FALSE(list.ButtonMove2->isEnabled());
    list.ButtonDeleteClick();
    EXPECT_EQ(list.SelectedRow(), 1) << "the new last row";
    list.ButtonMove1Click();
    EXPECT_EQ(list.Folders, QStringList({"/b/", "/a/"}));
    list.ButtonDeleteClick();
    list.ButtonDeleteClick();
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_FALSE(list.ButtonEdit->isEnabled());
    EXPECT_FALSE(list.ButtonDelete->isEnabled());
    EXPECT_FALSE(list.ButtonClear->isEnabled());

    browser().FavoritesNames = names;
    browser().FavoritesPaths = paths;
    wctest::whenModalShown([](QWidget* w) {
        auto* f = dynamic_cast<TFormFavorites*>(w);
        if (!f) return false;
        f->ButtonDeleteClick();
        f->ButtonCancel->click();
        return true;
    });
    browser().ShowFavoritesEditor();
    EXPECT_EQ(browser().FavoritesPaths, paths) << "Cancel leaves the favourites";
}

// ---- the grid's drag ----

TEST_F(Browser, GridDragStartsOnlyFromFilesBeyondThreePixels) {
    const QString top = folder("Drag");
    const QString file = picture(QStringLiteral("Drag/d.png"));
    show(top);
    form->resize(1000, 700);
    const QPoint up = grid().ItemRect(0).center();
    browser().BrowserImageMouseDown(Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_FALSE(browser().DragDropProcess) << "the up item never drags";

    const QPoint at = grid().ItemRect(indexOf(file)).center();
    browser().BrowserImageMouseDown(Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(browser().DragDropProcess);
    browser().BrowserImageMouseMove(at + QPoint(3, 3), QPoint(300, 300));
    EXPECT_FALSE(overlay->isVisible());
    browser().BrowserImageMouseMove(at + QPoint(4, 0), QPoint(300, 300));
    EXPECT_TRUE(overlay->isVisible());
    // A click on the overlay cancels the drag.
    QTest::mouseClick(overlay.get(), Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(browser().DragDropProcess);
    browser().BrowserImageMouseUp(QPoint(300, 300));
    EXPECT_TRUE(board().FirstSlideEmpty) << "nothing added";
}

TEST_F(Browser, GridDropOnTheTimelineAppendsOnAnEmptyProject) {
    const QString top = folder("Drop");
    const QString file = picture(QStringLiteral("Drop/t.png"));
    show(top);
    const QPoint at = grid().ItemRect(indexOf(file)).center();
    browser().BrowserImageMouseDown(Qt::LeftButton, Qt::NoModifier, at);
    const QPoint onTimeLine = timeLine().mapToGlobal(timeLine().rect().center());
    browser().BrowserImageMouseMove(at + QPoint(10, 10), onTimeLine);
    ASSERT_TRUE(overlay->isVisible());
    browser().BrowserImageMouseUp(onTimeLine);
    EXPECT_EQ(slidePictures(), QStringList{file});
}

// ---- the desktop's drops ----

std::unique_ptr<QMimeData> urls(const QStringList& Files) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString& f : Files)
        list << QUrl::fromLocalFile(f);
    data->setUrls(list);
    return data;
}

TEST_F(Browser, DropsRefuseTextFilesAndModalTimes) {
    const QString text = textFile(QStringLiteral("notes.txt"));
    EXPECT_FALSE(browser().DragEnter(urls({text}).get()));
    const QString p = picture(QStringLiteral("m.png"));
    EXPECT_TRUE(browser().DragEnter(urls({p}).get()));
    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(wctest::waitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_FALSE(browser().DragEnter(urls({p}).get()));
    EXPECT_FALSE(browser().Drop(urls({p}).get(), QPoint()));
    EXPECT_FALSE(form->TimerDropFiles->isActive());
}

TEST_F(Browser, DroppedFolderMediaComeBeforeDroppedPictures) {
    folder("Shell");
    const QString inside = picture(QStringLiteral("Shell/s.png"));
    const QString p1 = picture(QStringLiteral("p1.png")), p2 = picture(QStringLiteral("p2.png"));
    ASSERT_TRUE(browser().Drop(urls({p1, dir.file(QStringLiteral("Shell")), p2}).get(), QPoint()));
    EXPECT_TRUE(form->TimerDropFiles->isActive()) << "the work waits for the timer";
    ASSERT_TRUE(wctest::waitFor([&] { return SlideContainer->Count() == 3; }));
    EXPECT_EQ(slidePictures(), QStringList({inside, p1, p2}));
}

TEST_F(Browser, DroppedPictureAndAudioGoToTheirOwnPlaces) {
    const QString p = picture(QStringLiteral("pic.png"));
    const QString tone = dir.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(audiotest::makeTone(tone, 2));
    browser().LastDropFiles = QStringList({p, tone}).join(QLatin1Char('\n'));
    browser().DropEndProcessFromTimer();
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(timeLine().TrackList().Count(), 1) << "the picture is no music";
    EXPECT_EQ(timeLine().RecordsTrackList().Count(), 0);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
}

TEST_F(Browser, DroppedProjectAsksToSaveAndKeepsItsName) {
    addPictures(1);
    const QString file = dir.file(QStringLiteral("Dropped.qvxp"));
    project().Prompts.SaveProjectFile = [&](const QString&) { return file; };
    ASSERT_TRUE(project().SaveProject(true, false));
    project().NewProject(true, false);
    addPictures(2);
    project().IsModified = true;
    asked.clear();
    answers = {IDNO};
    const QString p = picture(QStringLiteral("first.png"));
    browser().LastDropFiles = QStringList({p, file}).join(QLatin1Char('\n'));
    browser().DropEndProcessFromTimer();
    EXPECT_EQ(asked.size(), 1) << "the unsaved show is offered for saving";
    EXPECT_EQ(project().ProjectFile, file) << "the file keeps its name";
    EXPECT_EQ(SlideContainer->Count(), 1);
}

} // namespace

namespace {

// The page as the window would show it: folder pictures with their cells
// filled, thumbnails, the play mark of a video, the up item.
TEST_F(Browser, ScreenshotOfThePage) {
    const QString top = folder("Shot");
    folder("Shot/Holiday");
    picture(QStringLiteral("Shot/Holiday/h1.png"), 64, 48, Qt::red);
    picture(QStringLiteral("Shot/Holiday/h2.png"), 64, 48, Qt::blue);
    picture(QStringLiteral("Shot/beach.png"), 160, 120, QColor(30, 160, 60));
    picture(QStringLiteral("Shot/sunset.png"), 120, 160, QColor(230, 120, 20));
    form->resize(1100, 760);
    form->PageAdd->resize(900, 500);
    form->SetActivePage(0);
    // The hidden window lays out no page: the tree and the grid side by side.
    form->ShellTreeView->setGeometry(0, 0, 200, 500);
    form->PanelTitleFiles->setGeometry(200, 0, 700, 32);
    form->BrowserImages->setGeometry(200, 32, 700, 468);
    show(top);
    AlignThumbnailGrid(form->BrowserImages);
    const auto ready = [this] {
        for (int i = 0; i < grid().Count(); ++i)
            if ((grid().Item(i).Tag == kBrowserFileItem && grid().Item(i).Picture.isNull()) ||
                grid().Item(i).Tag == kBrowserFolderItem)
                return false;
        return true;
    };
    ASSERT_TRUE(wctest::waitFor(ready));
    const QImage shot = form->PageAdd->grab().toImage();
    wctest::saveScreenshot(shot, QStringLiteral("BrowserPage"));
    const QPoint gridAt = grid().mapTo(form->PageAdd, QPoint(0, 0));
    const QRect folderCell = grid().ItemRect(indexOf(top + QStringLiteral("Holiday/"))).translated(gridAt);
    const QRect beachCell =
        grid().ItemRect(indexOf(dir.file(QStringLiteral("Shot/beach.png")))).translated(gridAt);
    // The folder picture's first cell shows the red picture, the beach its green.
    bool red = false;
    for (int y = folderCell.top(); y < folderCell.bottom() && !red; ++y)
        for (int x = folderCell.left(); x < folderCell.right() && !red; ++x)
            red = shot.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    EXPECT_EQ(shot.pixelColor(beachCell.center().x(), beachCell.top() + 30), QColor(30, 160, 60));
}

TEST_F(Browser, ScreenshotsOfTheFavoritesDialogs) {
    TFormEditFavorites edit;
    edit.EditName->setText(QStringLiteral("Отпуск"));
    edit.EditPath->setText(QStringLiteral("/home/user/Pictures/Holiday/"));
    TFormFavorites list(nullptr, {"Отпуск", "Семья"}, {"/home/user/Pictures/Holiday/", "/home/user/Family/"});
    for (QDialog* d : std::initializer_list<QDialog*>{&edit, &list}) {
        for (const QSize& size : {d->minimumSize(), d->size()}) {
            d->resize(size);
            d->show();
            // Drawn once the window's face is there (a real screen shows black before).
            const QImage shot = wctest::grabWhen(*d, [](const QImage& s) {
                return !s.isNull() && s.pixelColor(4, s.height() - 4) != QColor(Qt::black);
            });
            wctest::saveScreenshot(shot, d->objectName() +
                                             QStringLiteral("-%1x%2").arg(size.width()).arg(size.height()));
            EXPECT_EQ(shot.size(), size);
            EXPECT_NE(shot.pixelColor(4, size.height() - 4), QColor(Qt::black));
            d->hide();
        }
    }
}

} // namespace
