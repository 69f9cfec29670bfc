// The "Файлы" page on the hidden host window with a real scene: navigation
// history, the grid's items and commands, file commands, favourite folders,
// the grid's drag to the timeline and the desktop's drops, over a folder tree
// made in the test's temporary folder.
#include "ActionsBrowser.h"

#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsMusic.h"
#include "ActionsTitles.h"
#include "DlgAfterTitles.h"
#include "DlgDragDrop.h"
#include "DlgFavorites.h"
#include "FolderPreview.h"
#include "FormUtilsViews.h"
#include "MusicHints.h"
#include "ProjectTestSupport.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TextData.h"
#include "TimeLineV21.h"
#include "VeyOpenGLLayers.h"
#include "VeyShellTreeViews.h"
#include "Waiting.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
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
        // Added music offers its hints once per settings key, as modal windows:
        // in a home kept from an earlier run the second drop of a sound would
        // wait for an answer nobody gives. No key here: no hints.
        savedHintKey = MusicHints::KeyOpener();
        savedHintShow = MusicHints::ModalShow();
        MusicHints::KeyOpener() = [](TRegistry*) { return false; };
        MusicHints::ModalShow() = [this](QDialog& Hint) { hints << Hint.objectName(); };
    }
    void TearDown() override {
        TActionsBrowser::OpenUrlHook() = savedOpen;
        TActionsBrowser::MoveToTrashHook() = savedTrash;
        MusicHints::KeyOpener() = savedHintKey;
        MusicHints::ModalShow() = savedHintShow;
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
    // The grid's drag as the mouse makes it: a press on the grid, moves with
    // the button held (the grid keeps the mouse wherever the pointer goes,
    // points on the screen), the release.
    void gridPress(const QPoint& At) { QTest::mousePress(grid().viewport(), Qt::LeftButton, {}, At); }
    void gridDragTo(const QPoint& Global) {
        QTest::mouseMove(grid().viewport(), grid().viewport()->mapFromGlobal(Global));
    }
    void gridRelease(const QPoint& Global) {
        QTest::mouseRelease(grid().viewport(), Qt::LeftButton, {}, grid().viewport()->mapFromGlobal(Global));
    }
    QPoint onScreen(const QPoint& InGrid) { return grid().viewport()->mapToGlobal(InGrid); }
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
    std::function<bool(TRegistry*)> savedHintKey;
    std::function<void(QDialog&)> savedHintShow;
    std::unique_ptr<TDragDropForm> overlay;
    QStringList opened, hints;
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

TEST_F(Browser, ComingBackStartsTheHistoryFromTheTreesFolder) {
    const QString a = folder("Back/A"), b = folder("Back/B");
    QFileSystemModel& model = *form->ShellTreeView->Model();
    form->ShellTreeView->setCurrentIndex(model.index(QDir::cleanPath(a)));
    form->ShellTreeView->setCurrentIndex(model.index(QDir::cleanPath(b)));
    ASSERT_EQ(browser().NavigationList, QStringList({a, b}));
    form->TimerUpdateFolders->start(0);
    ASSERT_TRUE(wctest::waitFor([&] { return browser().NavigationList == QStringList{b}; }));
    EXPECT_FALSE(form->TimerUpdateFolders->isActive()) << "once";
    EXPECT_EQ(browser().NavigationIndex, 0);
    EXPECT_FALSE(form->ButtonBack->isEnabled());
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
}

// A double click on the grid as the mouse gives it (press, release, double
// click, release): on a folder it opens the folder, on the up item the
// parent, on a picture it adds a slide.
TEST_F(Browser, DoubleClickOpensFoldersAndTheParentAndAddsPictures) {
    const QString top = folder("Twice");
    const QString inner = folder("Twice/Inner");
    const QString file = picture(QStringLiteral("Twice/p.png"));
    form->PanelMain->show(); // the project open, not the start frame
    form->resize(1000, 700);
    form->SetActivePage(0);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    const auto doubleClick = [&](int Item) {
        QWidget* viewport = grid().viewport();
        const QPoint at = grid().ItemRect(Item).center();
        ASSERT_TRUE(viewport->rect().contains(at)) << Item;
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    };
    show(top);
    ASSERT_TRUE(wctest::waitFor([&] { return indexOf(inner) > 0 && indexOf(file) > 0; }));
    doubleClick(indexOf(inner));
    ASSERT_TRUE(wctest::waitFor([&] { return browser().CurrentFolder == inner; }))
        << qPrintable(browser().CurrentFolder);
    ASSERT_TRUE(wctest::waitFor([&] { return grid().Count() == 1; }));
    ASSERT_EQ(grid().Item(0).Tag, kBrowserUpItem);
    doubleClick(0);
    ASSERT_TRUE(wctest::waitFor([&] { return browser().CurrentFolder == top; }))
        << qPrintable(browser().CurrentFolder);
    ASSERT_TRUE(wctest::waitFor([&] { return indexOf(file) > 0; }));
    ASSERT_FALSE(slidePictures().contains(file));
    doubleClick(indexOf(file));
    EXPECT_TRUE(wctest::waitFor([&] { return slidePictures().count(file) == 1; }))
        << qPrintable(slidePictures().join(' '));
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

// "Редактировать текст" that changes a slide's texts refreshes the marks of
// the files the show uses, as the other commands that change slides do.
TEST_F(Browser, EditTextRefreshesTheUsedMarks) {
    const QString top = folder("Texts");
    const QString file = picture(QStringLiteral("Texts/t.png"));
    show(top);
    selectOnly({indexOf(file)});
    browser().AddSelected(form->ButtonAddFiles);
    ASSERT_EQ(slidePictures(), QStringList{file});
    auto text = std::make_unique<TVeyLayerText>();
    text->TextData->SetText(QStringLiteral("Old"));
    SlideContainer->GetItems(0)->Add(std::move(text));
    select({0});
    form->ActionsTitles->RunTitlesDialog = [](TFormAfterTitles& Form) {
        Form.LayersToComponents();
        qobject_cast<QLineEdit*>(Form.Boxes().first())->setText(QStringLiteral("New"));
        return int(QDialog::Accepted);
    };
    // Marks gone stale, as after a change the browser was not told of.
    grid().SetItemBold(indexOf(file), false);
    form->show();
    form->PanelButtonEditText->show();
    QTest::mouseClick(form->ButtonEditText, Qt::LeftButton);
    EXPECT_TRUE(grid().Item(indexOf(file)).Bold);
    form->ActionsTitles->RunTitlesDialog = nullptr;
}

// The host window owns the browser's buttons and menu items: one click runs
// its command once (the controller connects none of them itself).
TEST_F(Browser, EachHostCommandRunsOnce) {
    const QString a = folder("A1"), b = folder("B1"), c = folder("C1");
    const QString file = picture(QStringLiteral("C1/once.png"));
    for (const QString& f : {a, b, c})
        show(f);
    form->ButtonBack->click();
    EXPECT_EQ(browser().NavigationIndex, 1) << "Back ran once";
    form->ButtonNext->click();
    EXPECT_EQ(browser().NavigationIndex, 2);
    selectOnly({indexOf(file)});
    browser().LastSelectIndex = indexOf(file);
    browser().ItemOpenFile->trigger();
    browser().ItemEditFile->trigger();
    EXPECT_EQ(opened, QStringList({file, file}));
    browser().AddItem1->trigger();
    EXPECT_EQ(slidePictures(), QStringList{file}) << "one slide for one click";
    form->ButtonAddFiles->click();
    EXPECT_EQ(slidePictures(), QStringList({file, file}));
    browser().ItemDeselectFiles->trigger();
    EXPECT_FALSE(enabled("ItemDeleteFile")) << "the commands follow the cleared selection";
    browser().ItemSelectFiles->trigger();
    EXPECT_EQ(browser().SelectedItems(), QList<int>{indexOf(file)});
    EXPECT_TRUE(enabled("ItemDeleteFile"));
}

// A selection shows its picture after the window's preview timer (the host's
// timer with the file browser's tag); the up item clears it again.
TEST_F(Browser, SelectionShowsItsPictureAfterThePreviewTimer) {
    const QString top = folder("Preview");
    const QString file = picture(QStringLiteral("Preview/green.png"), 64, 48, QColor(0, 200, 0));
    show(top);
    TBitmap32& shown = form->Image32Preview->Bitmap();
    grid().SetSelectedIndex(indexOf(file));
    form->BrowserImagesImageSelect(0);
    ASSERT_TRUE(wctest::waitFor([&] { return !shown.Empty(); }));
    EXPECT_EQ(shown.Image().pixelColor(shown.Width() / 2, shown.Height() / 2), QColor(0, 200, 0));
    grid().SetSelectedIndex(0);
    form->BrowserImagesImageSelect(0);
    ASSERT_TRUE(wctest::waitFor([&] { return shown.Empty(); })) << "the up item shows nothing";
}

// After the effects page asked for a preview, a click on a file asks for the
// file's own preview, not the effects page's again.
TEST_F(Browser, AClickAfterAnotherPagesSelectionShowsTheFile) {
    const QString top = folder("AfterEffects");
    const QString file = picture(QStringLiteral("AfterEffects/blue.png"), 64, 48, QColor(0, 0, 200));
    show(top);
    form->BrowserImagesImageSelect(2);
    ASSERT_TRUE(wctest::waitFor([&] { return !form->TimerUpdatePreview->isActive(); }));
    browser().ClearImagePreview();
    TBitmap32& shown = form->Image32Preview->Bitmap();
    const int item = indexOf(file);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      grid().ItemRect(item).translated(0, -grid().ViewY()).center());
    ASSERT_EQ(grid().SelectedIndex(), item);
    ASSERT_TRUE(wctest::waitFor([&] { return !shown.Empty(); }));
    EXPECT_EQ(shown.Image().pixelColor(shown.Width() / 2, shown.Height() / 2), QColor(0, 0, 200));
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

// The favourites list as a user works it: a click picks a row, Delete
// removes it, Enter and a double click edit the picked one (the name typed
// there comes back into the list).
TEST_F(Browser, FavoritesListKeysAndDoubleClick) {
    const QString a = folder("FavA"), b = folder("FavB"), c = folder("FavC");
    TFormFavorites list(nullptr, {"a", "b", "c"}, {a, b, c});
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list, wctest::waitBoundMs()));
    QTreeWidget* view = list.ListView;
    const auto rowCentre = [view](int Row) { return view->visualItemRect(view->topLevelItem(Row)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(1));
    ASSERT_EQ(list.SelectedRow(), 1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(list.Names, QStringList({"a", "c"}));
    EXPECT_EQ(list.SelectedRow(), 1) << "the row now at the same place";
    // Enter edits the picked row; the edit dialog's name comes back.
    const auto rename = [](const QString& Name) {
        wctest::whenModalShown([Name](QWidget* w) {
            auto* edit = dynamic_cast<TFormEditFavorites*>(w);
            if (!edit) return false;
            edit->EditName->selectAll();
            QTest::keyClicks(edit->EditName, Name);
            QTest::mouseClick(edit->ButtonSave, Qt::LeftButton);
            return true;
        });
    };
    rename(QStringLiteral("C2"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(list.Names, QStringList({"a", "C2"}));
    rename(QStringLiteral("A2"));
    // The double click as the list receives it (the offscreen platform makes
    // no double click of two synthetic ones).
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(rowCentre(0)),
                      view->viewport()->mapToGlobal(QPointF(rowCentre(0))), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &twice);
    EXPECT_EQ(list.Names, QStringList({"A2", "C2"}));
    EXPECT_EQ(list.Folders, QStringList({a, c}));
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
    gridPress(up);
    EXPECT_FALSE(browser().DragDropProcess) << "the up item never drags";
    gridDragTo(onScreen(up + QPoint(20, 20)));
    EXPECT_FALSE(overlay->isVisible());
    gridRelease(onScreen(up + QPoint(20, 20)));

    const QPoint at = grid().ItemRect(indexOf(file)).center();
    gridPress(at);
    EXPECT_TRUE(browser().DragDropProcess);
    gridDragTo(onScreen(at + QPoint(3, 3)));
    EXPECT_FALSE(overlay->isVisible());
    gridDragTo(onScreen(at + QPoint(4, 0)));
    EXPECT_TRUE(overlay->isVisible());
    // A click on the overlay cancels the drag.
    QTest::mouseClick(overlay.get(), Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(browser().DragDropProcess);
    gridRelease(onScreen(at + QPoint(4, 0)));
    EXPECT_TRUE(board().FirstSlideEmpty) << "nothing added";
}

TEST_F(Browser, GridDropOnTheTimelineAppendsOnAnEmptyProject) {
    const QString top = folder("Drop");
    const QString file = picture(QStringLiteral("Drop/t.png"));
    show(top);
    const QPoint at = grid().ItemRect(indexOf(file)).center();
    gridPress(at);
    const QPoint onTimeLine = timeLine().mapToGlobal(timeLine().rect().center());
    gridDragTo(onTimeLine);
    ASSERT_TRUE(overlay->isVisible());
    gridRelease(onTimeLine);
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

// The timeline's insertion mark, found the way the user finds it: the first
// point of the storyboard whose mark stands before slide Index.
QPoint browserTestMarkBefore(TTimeLineV21& TimeLine, int Index) {
    const int y = TimeLine.height() / 2;
    for (int x = 0; x < TimeLine.width(); ++x) {
        TimeLine.StartMoving(mmFrame, QPoint(x, y));
        if (TimeLine.StopMoving() == Index) return TimeLine.mapToGlobal(QPoint(x, y));
    }
    ADD_FAILURE() << "no mark before slide " << Index;
    return QPoint();
}

// Both ways onto the storyboard, the grid's drag and the desktop's drop,
// between two of three slides and after the last; a new slide stands where
// the mark stood.
TEST_F(Browser, DropsBetweenSlidesInsertAtTheMarkAndAfterTheLastAppend) {
    const QString top = folder("Between");
    const QString file = picture(QStringLiteral("Between/n.png"));
    // The storyboard laid out wide enough for every mark: the window shown.
    form->PanelMain->show(); // the project open, not the start frame
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(wctest::waitFor([&] { return timeLine().width() >= 400; }));
    struct Case {
        const char* name;
        bool shell;
        int mark;
    } cases[] = {{"grid, between", false, 1},
                 {"grid, after the last", false, 3},
                 {"desktop, between", true, 1},
                 {"desktop, after the last", true, 3}};
    for (const Case& c : cases) {
        project().NewProject(true, false);
        addPictures(3);
        const std::vector<TSlide*> before = slides();
        ASSERT_EQ(before.size(), 3u) << c.name;
        const QPoint at = browserTestMarkBefore(timeLine(), c.mark);
        if (c.shell) {
            const auto data = urls({file});
            ASSERT_TRUE(browser().DragEnter(data.get())) << c.name;
            browser().DragOver(at);
            ASSERT_TRUE(browser().Drop(data.get(), at)) << c.name;
            ASSERT_TRUE(wctest::waitFor([&] { return SlideContainer->Count() == 4; })) << c.name;
        } else {
            show(top);
            const QPoint from = grid().ItemRect(indexOf(file)).center();
            gridPress(from);
            gridDragTo(onScreen(from + QPoint(10, 10)));
            gridDragTo(at);
            ASSERT_TRUE(overlay->isVisible()) << c.name;
            gridRelease(at);
        }
        std::vector<TSlide*> after = slides();
        ASSERT_EQ(after.size(), 4u) << c.name;
        EXPECT_EQ(projecttest::pictureOf(after[size_t(c.mark)]), file) << c.name;
        after.erase(after.begin() + c.mark);
        EXPECT_EQ(after, before) << c.name << ": the others keep their order";
        expectFramesInStep();
    }
    // On an empty project the desktop's drop appends too (the grid's is above).
    project().NewProject(true, false);
    const QPoint anywhere = timeLine().mapToGlobal(timeLine().rect().center());
    const auto data = urls({file});
    ASSERT_TRUE(browser().DragEnter(data.get()));
    browser().DragOver(anywhere);
    ASSERT_TRUE(browser().Drop(data.get(), anywhere));
    ASSERT_TRUE(wctest::waitFor([&] { return !board().FirstSlideEmpty; }));
    EXPECT_EQ(slidePictures(), QStringList{file});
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
    EXPECT_TRUE(hints.isEmpty());
}

// A sound dropped on the voice list while that list is shown becomes a
// recording; the same drop anywhere else is music.
TEST_F(Browser, DroppedSoundOnTheShownVoiceListIsARecording) {
    const QString tone = dir.file(QStringLiteral("voice.wav"));
    ASSERT_TRUE(audiotest::makeTone(tone, 2));
    form->PanelMain->show(); // the project open, not the start frame
    form->SetActivePage(form->PageControlMain->indexOf(form->PageMusic));
    form->PageControlMusic->setCurrentWidget(form->PageRecordsTrackList);
    browser().IsMainPanelVisible = true;
    browser().LastDropFiles = tone;
    browser().LastDropCursorPos = form->ListBoxRecords->mapToGlobal(form->ListBoxRecords->rect().center());
    browser().DropEndProcessFromTimer();
    EXPECT_EQ(timeLine().RecordsTrackList().Count(), 1);
    EXPECT_EQ(timeLine().TrackList().Count(), 0);

    browser().LastDropCursorPos = form->ListBoxRecords->mapToGlobal(QPoint(-50, -50));
    browser().DropEndProcessFromTimer();
    EXPECT_EQ(timeLine().RecordsTrackList().Count(), 1);
    EXPECT_EQ(timeLine().TrackList().Count(), 1) << "outside the list: music";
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

// The page as a user finds it, at the smallest and the usual size of the
// page: a home with its folders, one of them chosen in the tree (opened down
// to it), and in the grid its sub-folder's picture with its cells filled,
// thumbnails and the up item.
TEST_F(Browser, ScreenshotOfThePage) {
    const QString home = QDir::homePath() + QLatin1Char('/');
    const auto save = [](const QString& File, int W, int H, const QColor& Color) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Color);
        ASSERT_TRUE(image.save(File));
    };
    // A name far wider than the tree (as the folders of a clone under /tmp
    // have) widens its column: the chosen folder must still show.
    for (const char* name : {"Documents", "Music", "Videos", "Pictures/Holiday",
                             "a-folder-whose-name-is-far-wider-than-the-tree-shows-at-once"})
        ASSERT_TRUE(QDir().mkpath(home + QLatin1String(name)));
    const QString top = home + QStringLiteral("Pictures/");
    save(top + QStringLiteral("Holiday/h1.png"), 64, 48, Qt::red);
    save(top + QStringLiteral("Holiday/h2.png"), 64, 48, Qt::blue);
    save(top + QStringLiteral("beach.png"), 160, 120, QColor(30, 160, 60));
    save(top + QStringLiteral("sunset.png"), 120, 160, QColor(230, 120, 20));
    TVeyShellTreeView& tree = *form->ShellTreeView;
    QFileSystemModel& model = *tree.Model();
    form->resize(1100, 760);
    form->SetActivePage(0);
    // Chosen in the tree as a user does: the tree's change shows the folder.
    tree.setCurrentIndex(model.index(QDir::cleanPath(top)));
    ASSERT_EQ(browser().CurrentFolder, top);
    const auto ready = [&] {
        for (int i = 0; i < grid().Count(); ++i)
            if ((grid().Item(i).Tag == kBrowserFileItem && grid().Item(i).Picture.isNull()) ||
                grid().Item(i).Tag == kBrowserFolderItem)
                return false;
        // The tree has read the home's folders and the chosen one's.
        return model.rowCount(model.index(QDir::cleanPath(home))) >= 4 &&
               model.rowCount(model.index(QDir::cleanPath(top))) == 1;
    };
    ASSERT_TRUE(wctest::waitFor(ready)) << model.rowCount(model.index(QDir::cleanPath(home))) << " "
                                        << model.rowCount(model.index(QDir::cleanPath(top)));
    for (const QSize& size : {QSize(480, 340), QSize(720, 500)}) {
        // The hidden window lays out no page: the tree and the grid side by side.
        const int treeWidth = size.width() < 600 ? 160 : 200;
        form->PageControlMain->resize(size);
        form->PageAdd->resize(size);
        tree.setGeometry(0, 0, treeWidth, size.height());
        form->PanelTitleFiles->setGeometry(treeWidth, 0, size.width() - treeWidth, 32);
        grid().setGeometry(treeWidth, 32, size.width() - treeWidth, size.height() - 32);
        AlignThumbnailGrid(form->BrowserImages);
        // A hidden widget takes its new size when it is first drawn.
        form->PageAdd->grab();
        tree.ShowCurrentFolder();
        // The tree reads its folders on its own thread: the chosen one is in
        // view once they are read. Its name's start is what must show: the
        // column is as wide as the widest name the tree lists (a folder of
        // long names beside the test's home makes it far wider than the view).
        const auto chosenInView = [&] {
            const QRect item = tree.visualRect(tree.currentIndex());
            return tree.viewport()->rect().contains(QPoint(item.left() + 4, item.center().y()));
        };
        ASSERT_TRUE(wctest::waitFor(chosenInView));
        const QImage shot = form->PageAdd->grab().toImage();
        wctest::saveScreenshot(shot,
                               QStringLiteral("BrowserPage-%1x%2").arg(size.width()).arg(size.height()));
        ASSERT_EQ(shot.size(), size);
        // The chosen folder shows in the tree, its parents opened.
        EXPECT_TRUE(tree.isExpanded(model.index(QDir::cleanPath(home))));
        const QPoint gridAt = grid().mapTo(form->PageAdd, QPoint(0, 0));
        const QRect folderCell =
            grid().ItemRect(indexOf(top + QStringLiteral("Holiday/"))).translated(gridAt);
        const QRect beachCell =
            grid().ItemRect(indexOf(top + QStringLiteral("beach.png"))).translated(gridAt);
        // The folder picture's first cell shows the red picture, the beach its green.
        bool red = false;
        for (int y = folderCell.top(); y < folderCell.bottom() && !red; ++y)
            for (int x = folderCell.left(); x < folderCell.right() && !red; ++x)
                red = shot.pixelColor(x, y) == QColor(Qt::red);
        EXPECT_TRUE(red);
        EXPECT_EQ(shot.pixelColor(beachCell.center().x(), beachCell.top() + 30), QColor(30, 160, 60));
    }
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
