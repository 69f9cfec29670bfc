// The file browser's folder listing and its one preview thread, running for
// real: the items and their order, pictures made one by one and handed over
// only to the folder they were made for, folder pictures, and a damaged file
// that must not stop the thread.
#include "FolderPreview.h"

#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "Threads.h"
#include "Waiting.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Each test makes folders and pictures in a temporary directory, and list() passes the fixture's
// own grid, path, preview list and element list to LoadFolderToView. The call fills the items at
// once, while their pictures arrive later from the preview thread, so tests wait with
// allPicturesMade() or Paused() before they look at pixels. Files are solid colours, which makes
// one centre pixel enough to tell whose picture an item got.
class FolderPreview : public ::testing::Test {
protected:
    // Stops the thread while the grid and lists it works for still exist; the members are
    // destroyed only after TearDown.
    void TearDown() override { StopFolderPreviewThread(); }

    // The result ends in a slash because the tests compare it directly with the current path and
    // with sub-folder entries. Parents are created as needed, and an existing folder is fine.
    QString folder(const QString& Name) {
        QDir().mkpath(dir.file(Name));
        return dir.file(Name) + QLatin1Char('/');
    }
    // A sub-folder in Name must already exist, so call folder() first. The suffix decides the file
    // format.
    QString picture(const QString& Name, QColor Color, int W = 40, int H = 30) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Color);
        const QString file = dir.file(Name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // The callback counts in cleared how often the view is emptied, which shows whether a call
    // rebuilt the list.
    void list(const QString& Folder, const QPersistentModelIndex& Node = QPersistentModelIndex()) {
        LoadFolderToView(
            Folder, &grid, Node, current, [this](int) { ++cleared; }, &previews, defaultFolder, elements);
    }
    // A file item is finished once it has a picture, a folder item once its tag is no longer
    // kBrowserFolderItem. The up item is not checked, so a list holding nothing else counts as
    // finished immediately.
    bool allPicturesMade() {
        for (int i = 0; i < grid.Count(); ++i) {
            const TThumbnailItem& item = grid.Item(i);
            if (item.Tag == kBrowserFileItem && item.Picture.isNull()) return false;
            if (item.Tag == kBrowserFolderItem) return false;
        }
        return true;
    }
    static QColor centre(const QImage& Image) {
        return Image.pixelColor(Image.width() / 2, Image.height() / 2);
    }

    wctest::TempDir dir;
    TThumbnailGrid grid;
    QString current;
    QList<QImage> previews;
    QStringList elements;
    int cleared = 0;
    // Plain white, so any cell a folder picture leaves unpainted can be recognised by its colour.
    QImage defaultFolder = [] {
        QImage image(92, 84, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }();
};

TEST_F(FolderPreview, ItemsAreTheUpItemFoldersThenFiles) {
    const QString top = folder("Top");
    folder("Top/Sub");
    const QString a = picture("Top/a.png", Qt::red);
    // The temporary QFile creates an empty file and closes it at the end of the statement. It is
    // missing from the expected elements because it is no picture.
    QFile(top + QStringLiteral("notes.txt")).open(QIODevice::WriteOnly);
    list(top);
    EXPECT_EQ(elements, QStringList({BrowserUpCaption(), top + QStringLiteral("Sub/"), a}));
    ASSERT_EQ(grid.Count(), 3);
    EXPECT_EQ(grid.Item(0).Tag, kBrowserUpItem);
    EXPECT_EQ(grid.Item(1).Tag, kBrowserFolderItem);
    EXPECT_EQ(grid.Item(2).Caption, QStringLiteral("a.png"));
    EXPECT_EQ(previews.size(), 3);
    EXPECT_EQ(current, top);

    list(QStringLiteral("/"));
    ASSERT_GT(grid.Count(), 0);
    EXPECT_NE(elements.first(), BrowserUpCaption()) << "no up item at the root";
}

TEST_F(FolderPreview, EmptyFoldersAndTheSameFolderTwice) {
    const QString empty = folder("Empty");
    list(empty);
    EXPECT_EQ(elements, QStringList{BrowserUpCaption()});
    // allPicturesMade() would already be true with just the up item, so the thread's pause is what
    // is awaited.
    ASSERT_TRUE(wctest::waitFor([] { return FolderPreviewThread()->Paused(); }));

    const QString two = folder("Two");
    picture("Two/1.png", Qt::red);
    picture("Two/2.png", Qt::blue);
    list(two);
    ASSERT_TRUE(wctest::waitFor([this] { return allPicturesMade(); }));
    EXPECT_EQ(centre(grid.Item(1).Picture), QColor(Qt::red));
    grid.SetSelectedIndex(2);
    // Taken after the first listing, so only a clearing by the second call could change it.
    const int before = cleared;
    list(two);
    EXPECT_EQ(cleared, before) << "not rebuilt";
    EXPECT_EQ(grid.SelectedIndex(), 2);
    ASSERT_TRUE(wctest::waitFor([] { return FolderPreviewThread()->Paused(); }));
}

TEST_F(FolderPreview, UnreadableFilesGetTheNoImagePictureAndTheThreadGoesOn) {
    const QString bad = folder("Bad");
    QFile text(bad + QStringLiteral("fake.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, no picture");
    text.close();
    list(bad);
    ASSERT_TRUE(wctest::waitFor([this] { return allPicturesMade(); }));
    const QImage noImage(FolderPreviewThread()->NoImagePath());
    ASSERT_FALSE(noImage.isNull()) << FolderPreviewThread()->NoImagePath().toStdString();
    EXPECT_TRUE(FolderPreviewThread()->NoImagePath().endsWith(QStringLiteral("_NoImageMini.png")));
    // Index 1, since the up item is at 0.
    EXPECT_EQ(grid.Item(1).Picture.size(), noImage.size());

    const QString good = folder("Good");
    picture("Good/g.png", Qt::green);
    list(good);
    ASSERT_TRUE(wctest::waitFor([this] { return allPicturesMade(); })) << "the thread still runs";
    EXPECT_EQ(centre(grid.Item(1).Picture), QColor(Qt::green));
}

TEST_F(FolderPreview, FolderPictureFillsOneCellPerFile) {
    const QString two = folder("Cells");
    picture("Cells/1.png", Qt::red);
    picture("Cells/2.png", Qt::blue);
    const QImage result = MakeFolderPreview(two, defaultFolder);
    ASSERT_EQ(result.size(), defaultFolder.size());
    // The four sampled points are one per cell of a two by two layout, filled left to right and
    // then downwards.
    EXPECT_EQ(result.pixelColor(30, 42), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(62, 42), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(30, 64), QColor(Qt::white)) << "cells 3 and 4 stay empty";
    EXPECT_EQ(result.pixelColor(62, 64), QColor(Qt::white));

    // A listed sub-folder gets its picture in the preview list.
    const QString top = folder("Parent");
    folder("Parent/Child");
    picture("Parent/Child/c.png", Qt::red);
    list(top);
    ASSERT_TRUE(wctest::waitFor([this] { return allPicturesMade(); }));
    EXPECT_EQ(grid.Item(1).Tag, kBrowserFolderWithPreview);
    // The preview list is indexed like the grid, up item included.
    EXPECT_EQ(previews[1].pixelColor(30, 42), QColor(Qt::red));
}

// Every cell's picture is the picture of the file at that cell's path, however
// quickly the folders change while the thread works.
TEST_F(FolderPreview, QuickSwitchesNeverShowAnotherFoldersPicture) {
    const QString a = folder("A"), b = folder("B");
    for (int i = 0; i < 12; ++i) {
        // Red marks folder A and blue folder B, while green runs from 0 to 110 with the file
        // number, so a picture from the wrong folder or the wrong file shows.
        picture(QStringLiteral("A/%1.png").arg(i), QColor(200, i * 10, 0));
        picture(QStringLiteral("B/%1.png").arg(i), QColor(0, i * 10, 200));
    }
    for (int i = 0; i < 1000; ++i) {
        // The last round, i = 999, is odd, so B is the folder left showing.
        list(i % 2 ? b : a);
        // The thread's hand-overs run in between, as the program's loop would.
        if (i % 50 == 0) {
            CheckSynchronize();
            QCoreApplication::processEvents();
        }
    }
    ASSERT_EQ(current, b);
    ASSERT_TRUE(wctest::waitFor([this] { return allPicturesMade(); }));
    for (int i = 0; i < grid.Count(); ++i) {
        const TThumbnailItem& item = grid.Item(i);
        if (item.Tag != kBrowserFileItem) continue;
        ASSERT_EQ(elements[i], item.FileName);
        // The expected colour is read again from the file at this index, so the check does not
        // depend on how names such as 10.png and 2.png sort.
        EXPECT_EQ(centre(item.Picture), centre(QImage(elements[i]))) << elements[i].toStdString();
    }
}

} // namespace
