// The picture and category galleries on small folders made by the tests
// (answered through their hooks, no modal loop), their column arithmetic,
// and the gallery content the build draws into the program folder.
#include "DlgGallery.h"
#include "ButtonKeysCheck.h"
#include "DlgGalleryCategory.h"

#include "ImageUtils.h"
#include "LanguageScope.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A program folder of its own for each test, with pictures where asked; the
// hooks and the remembered category are reset around each test.
class GalleryFixture : public ::testing::Test {
protected:
    // The old program folder is read before the temporary one replaces it, so TearDown can put it
    // back. LastBackgroundCategory is a global that outlives a gallery, so a category confirmed in
    // one test would otherwise be preselected in the next.
    void SetUp() override {
        saved = ProgramFolder();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        LastBackgroundCategory = 0;
    }
    void TearDown() override {
        SetProgramFolder(saved);
        GalleryAnswer() = {};
        GalleryCategoryAnswer() = {};
        GalleryOpenFileDialog() = {};
        LastBackgroundCategory = 0;
        // The caption test assigns LangIndex directly and ends on 5; without this line later tests
        // in the same process would run in that language.
        LangIndex = -1;
    }
    // A small picture at a path relative to the program folder.
    QString picture(const QString& Relative) {
        // Missing parent folders are made first, because QImage::save does not create them. The
        // suffix in Relative picks the file format, so one helper makes both PNG and JPEG files.
        // The check is an EXPECT since a function that returns a value cannot use ASSERT.
        const QString path = dir.file(Relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage im(24, 16, QImage::Format_RGB32);
        im.fill(Qt::red);
        EXPECT_TRUE(im.save(path));
        return path;
    }
    // The program folder as it was before the test, given back in TearDown.
    QString saved;
    // Holds all files of the test. It is destroyed with the fixture, after TearDown has already
    // pointed the program folder elsewhere.
    wctest::TempDir dir;
};

// Drops the folders, so expected lists can be written as bare names whatever the temporary
// directory is called. The order is kept, as the tests check it too.
QStringList namesOf(const QStringList& Files) {
    QStringList names;
    for (const QString& f : Files)
        names << QFileInfo(f).fileName();
    return names;
}

// Opens a category gallery through its hook and hands it to Inspect; the
// hook's answer is returned.
int runCategory(const QString& Folder, const QString& File,
                const std::function<int(TFormGalleryCategory&)>& Inspect) {
    // The hook stays installed after the return, and inspectors often capture locals by reference,
    // so the caller has to clear it: the fixture does so in TearDown, a plain TEST with its own
    // guard. Folder and file are set before ShowModal, because Inspect expects a gallery already
    // filled from them.
    GalleryCategoryAnswer() = Inspect;
    TFormGalleryCategory gallery;
    gallery.GalleryFolderName = Folder;
    gallery.GalleryFile = File;
    return gallery.ShowModal();
}

// Themes are sorted by folder name and not by shown text: Animals, Travel, Winter, then misc,
// which goes last whatever its letter case. A folder without a translated name, here Travel, is
// shown under its own name.
TEST_F(GalleryFixture, ClipartListsItsThemesWithMiscLastAndTheLeadingPicturesFirst) {
    picture(QStringLiteral("Clipart/Winter/Snow.png"));
    picture(QStringLiteral("Clipart/misc/Star.png"));
    picture(QStringLiteral("Clipart/Animals/Dog.png"));
    picture(QStringLiteral("Clipart/Animals/Cat.png"));
    // These two lie beside the Animals folder, not in it; the name before the number ties them to
    // the theme. They are made in reverse order so that the expected order cannot come from the
    // order of creation.
    picture(QStringLiteral("Clipart/Animals (2).png"));
    picture(QStringLiteral("Clipart/Animals (1).png"));
    picture(QStringLiteral("Clipart/Travel/Plane.png")); // no shown name of its own
    // The suffix says picture, so nothing but reading the content can reject this file.
    QFile damaged(dir.file(QStringLiteral("Clipart/Animals/Broken.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();

    // The folder is asked for in lower case although it was made as Clipart, so the gallery has to
    // find it ignoring case.
    runCategory(QStringLiteral("clipart"), QString(), [](TFormGalleryCategory& g) {
        QStringList texts;
        for (int i = 0; i < g.CategoryCount(); ++i)
            texts << g.CategoryText(i);
        EXPECT_EQ(texts,
                  (QStringList{QStringLiteral("Все темы"), QStringLiteral("Животные"),
                               QStringLiteral("Travel"), QStringLiteral("Зима"), QStringLiteral("Разное")}));
        // Row 0 of the list stands for all themes and has no folder, so row n belongs to
        // CategoryFolders[n - 1]: five texts, four folders.
        EXPECT_EQ(g.CategoryFolders, (QStringList{QStringLiteral("Animals"), QStringLiteral("Travel"),
                                                  QStringLiteral("Winter"), QStringLiteral("misc")}));
        // All themes in list order, each with its leading pictures first;
        // the damaged file is left out.
        EXPECT_EQ(g.SelectedCategory(), 0);
        EXPECT_EQ(
            namesOf(g.Files()),
            (QStringList{QStringLiteral("Animals (1).png"), QStringLiteral("Animals (2).png"),
                         QStringLiteral("Cat.png"), QStringLiteral("Dog.png"), QStringLiteral("Plane.png"),
                         QStringLiteral("Snow.png"), QStringLiteral("Star.png")}));
        // Without a current file the category gallery selects its first picture, while the plain
        // gallery selects none.
        EXPECT_EQ(g.View->SelectedIndex(), 0);
        // Row 4 is folder index 3, misc, which holds Star.png alone. The inspector then returns 2,
        // the cancelled result; 1 is the confirmed one.
        g.SetSelectedCategory(4);
        EXPECT_EQ(namesOf(g.Files()), QStringList{QStringLiteral("Star.png")});
        return 2;
    });
}

TEST_F(GalleryFixture, TheBackgroundsGalleryRemembersTheConfirmedCategoryWithinTheRun) {
    // arg replaces both occurrences of the marker, so c = 4 makes Category 4/B4.jpg. With one
    // differently named picture in each category, the listed file tells which category is open.
    for (int c = 1; c <= 4; ++c)
        picture(QStringLiteral("Images/Background/Category %1/B%1.jpg").arg(c));
    const QString folder = QStringLiteral("Images\\Background");
    // The inspector returns the form's own result, so the expected 1 proves that the click on OK
    // closed the gallery as confirmed.
    EXPECT_EQ(runCategory(folder, QString(),
                          [](TFormGalleryCategory& g) {
                              EXPECT_EQ(g.SelectedCategory(), 0);
                              EXPECT_EQ(g.CategoryText(0), QStringLiteral("Все изображения"));
                              EXPECT_EQ(g.View->ThumbWidth, 150);
                              EXPECT_EQ(g.View->ThumbHeight, 100);
                              // Chosen and confirmed with the mouse.
                              g.show();
                              // The window must be shown and laid out before the row's rectangle
                              // and the mouse positions mean anything.
                              EXPECT_TRUE(QTest::qWaitForWindowExposed(&g, wctest::waitBoundMs()));
                              QListWidget* list = g.ListCategory;
                              QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                list->visualItemRect(list->item(4)).center());
                              EXPECT_EQ(g.SelectedCategory(), 4);
                              EXPECT_EQ(g.CategoryText(4), QStringLiteral("Яркие"));
                              EXPECT_EQ(namesOf(g.Files()), QStringList{QStringLiteral("B4.jpg")});
                              QTest::mouseClick(g.ButtonOk, Qt::LeftButton);
                              return g.result();
                          }),
              1);
    // The remembered value is the row in the list, with 0 for all pictures, and not an index into
    // CategoryFolders.
    EXPECT_EQ(LastBackgroundCategory, 4);
    // Cancelling elsewhere in the list keeps it; the next opening starts there.
    runCategory(folder, QString(), [](TFormGalleryCategory& g) {
        EXPECT_EQ(g.SelectedCategory(), 4);
        EXPECT_EQ(namesOf(g.Files()), QStringList{QStringLiteral("B4.jpg")});
        // Row 2 is selected and then cancelled, so a gallery that remembered every selection would
        // open the next time on row 2 instead of 4.
        g.SetSelectedCategory(2);
        return 2;
    });
    runCategory(folder, QString(), [](TFormGalleryCategory& g) {
        EXPECT_EQ(g.CategoryText(g.SelectedCategory()), QStringLiteral("Яркие"));
        return 2;
    });
    // Another gallery's OK leaves it alone.
    picture(QStringLiteral("Images/Sunlight/Category 1/L.jpg"));
    runCategory(QStringLiteral("Images\\Sunlight"), QString(), [](TFormGalleryCategory& g) {
        // The remembered row 4 is not applied here: this gallery starts on row 0 as if nothing had
        // been confirmed.
        EXPECT_EQ(g.SelectedCategory(), 0);
        EXPECT_EQ(g.CategoryText(1), QStringLiteral("Засветки"));
        // Row 1 differs from the remembered 4, so if this OK were remembered as well, the last
        // check would read 1.
        g.SetSelectedCategory(1);
        g.ButtonOkClick();
        return 1;
    });
    EXPECT_EQ(LastBackgroundCategory, 4);
}

TEST_F(GalleryFixture, TheCurrentFileIsPreselectedIgnoringCaseAndAnOutsideFileSelectsNoneOrTheFirst) {
    const QString a = picture(QStringLiteral("Masks/A.png"));
    const QString b = picture(QStringLiteral("Masks/B.png"));
    picture(QStringLiteral("Masks/C.png"));
    const QString outside = picture(QStringLiteral("Other/B.png"));
    picture(QStringLiteral("Clipart/Misc/A.png"));
    const QString clipB = picture(QStringLiteral("Clipart/Misc/B.png"));

    // Picture is the index expected in the plain gallery, where -1 means no selection. Category is
    // the one expected in the category gallery, which falls back to index 0.
    struct Case {
        QString File;
        int Picture, Category;
    };
    // In the first case the whole path is put in capitals and the temporary directory's part is
    // then restored, which leaves a path ending in /MASKS/B.PNG: only the part below the program
    // folder differs in case.
    const Case cases[] = {
        {b.toUpper().replace(dir.path().toUpper(), dir.path()), 1, 1}, {outside, -1, 0}, {QString(), -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TFormGallery gallery;
        gallery.GalleryFolderName = QStringLiteral("Masks");
        gallery.GalleryFile = c.File;
        GalleryAnswer() = [&](TFormGallery& g) {
            EXPECT_EQ(g.View->SelectedIndex(), c.Picture);
            EXPECT_EQ(g.ButtonOk->isEnabled(), c.Picture >= 0);
            // With a picture selected, OK is really clicked and the form's result read after it;
            // otherwise the hook answers 2 as a cancel would.
            return c.Picture >= 0 ? (g.ButtonOk->click(), g.result()) : 2;
        };
        EXPECT_EQ(gallery.ShowModal(), c.Picture >= 0 ? 1 : 2);
        if (c.Picture >= 0) {
            // After OK the file has the spelling found on disk, not the capitals it was given
            // with.
            EXPECT_EQ(gallery.GalleryFile, b);
        }
        // The same case is carried over to the clipart: /MASKS/B.PNG becomes /CLIPART/MISC/B.PNG,
        // which must match Clipart/Misc/B.png. The outside case uses a mask instead, which lies
        // outside the Clipart folder, and the empty name stays empty.
        QString category = c.File;
        category.replace(QStringLiteral("/MASKS/"), QStringLiteral("/CLIPART/MISC/"));
        if (c.File == outside) category = a;
        runCategory(QStringLiteral("Clipart"), category, [&](TFormGalleryCategory& g) {
            EXPECT_EQ(g.View->SelectedIndex(), c.Category);
            EXPECT_EQ(g.FileOf(g.View->SelectedIndex()), c.Category ? clipB : g.FileOf(0));
            return 2;
        });
    }
}

// Heart has a row in Names.dat and Moon has none, so Moon falls back to its file name without the
// suffix in each language tried.
TEST_F(GalleryFixture, CaptionsComeFromNamesDatInTheInterfaceLanguage) {
    picture(QStringLiteral("Resources/Shapes/Heart.jpg"));
    picture(QStringLiteral("Resources/Shapes/Moon.jpg"));
    ASSERT_TRUE(WriteTextLines(dir.file(QStringLiteral("Resources/Shapes/Names.dat")),
                               {QStringLiteral("[English]"), QStringLiteral("Heart=Heart shape"),
                                QStringLiteral("[Russian]"), QStringLiteral("Heart=Сердце")}));
    struct Case {
        int Language;
        bool Names;
        QStringList Captions;
    };
    // Language 5 reads the Russian section. Languages 2, -1 and 999 have no section in this file
    // and get the English one. With Names off the captions stay empty although the file is there.
    const Case cases[] = {
        {5, true, {QStringLiteral("Сердце"), QStringLiteral("Moon")}},
        {2, true, {QStringLiteral("Heart shape"), QStringLiteral("Moon")}}, // no German section: English
        {-1, true, {QStringLiteral("Heart shape"), QStringLiteral("Moon")}},
        {999, true, {QStringLiteral("Heart shape"), QStringLiteral("Moon")}}, // a user's own
        {5, false, {QString(), QString()}}};
    for (const Case& c : cases) {
        // The language is set before the gallery is made and filled, since the captions are taken
        // from it then.
        LangIndex = c.Language;
        TFormGallery gallery;
        gallery.GalleryFolderName = QStringLiteral("Resources\\Shapes");
        gallery.ShowNamesFromFile = c.Names;
        GalleryAnswer() = [&](TFormGallery& g) {
            // Stops before Item(0) and Item(1) are read from a list of another length. The comma
            // operator records the failure first and then gives 2 as the hook's answer.
            if (g.View->Count() != 2) return ADD_FAILURE() << g.View->Count(), 2;
            EXPECT_EQ((QStringList{g.View->Item(0).Caption, g.View->Item(1).Caption}), c.Captions)
                << c.Language << ' ' << c.Names;
            return 2;
        };
        EXPECT_EQ(gallery.ShowModal(), 2);
    }
}

// Each gallery window names what it shows, in the user's language, whatever
// separators and letter case its folder is given with.
TEST(GalleryTitles, EachGalleryIsTitledByWhatItShows) {
    // This test has no fixture to clear the hooks, and the ones it installs capture the local
    // title by reference, so they must not outlive it.
    const auto forget = qScopeGuard([] {
        GalleryAnswer() = {};
        GalleryCategoryAnswer() = {};
    });
    // The folders mix both separators, and the last one is in lower case and ends in a numbered
    // subfolder; each must still lead to its title. Category picks which of the two gallery
    // classes is opened.
    const struct {
        const char* Folder;
        bool Category;
        const char *English, *German;
    } cases[] = {
        {"Masks", false, "Masks", "Masken"},
        {"Clipart", true, "Clipart", "Cliparts"},
        {"Images\\Sunlight", true, "Light leaks", "Lichtreflexe"},
        {"Resources\\Shapes", false, "Other shapes", "Weitere Formen"},
        {"Resources/MapAnimPath/Maps", false, "Map collection", "Kartensammlung"},
        {"resources/mapanimpath/textures/2", false, "Route elements", "Routenelemente"},
    };
    for (const auto& [language, german] : {std::pair{0, false}, std::pair{2, true}}) {
        wctest::LanguageScope scope(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Folder) + (german ? " de" : " en"));
            QString title;
            if (c.Category) {
                runCategory(QLatin1String(c.Folder), QString(), [&](TFormGalleryCategory& g) {
                    // The title is copied inside the hook, because the gallery is a local of
                    // runCategory and is gone once that returns.
                    title = g.windowTitle();
                    return 2;
                });
            } else {
                TFormGallery gallery;
                gallery.GalleryFolderName = QLatin1String(c.Folder);
                GalleryAnswer() = [&](TFormGallery& g) {
                    title = g.windowTitle();
                    return 2;
                };
                gallery.ShowModal();
            }
            EXPECT_EQ(title, QString::fromUtf8(german ? c.German : c.English));
        }
    }
}

TEST_F(GalleryFixture, MissingFoldersGiveEmptyGalleries) {
    TFormGallery gallery;
    gallery.GalleryFolderName = QStringLiteral("Masks");
    gallery.GalleryFile = dir.file(QStringLiteral("Masks/A.png"));
    GalleryAnswer() = [](TFormGallery& g) {
        EXPECT_EQ(g.View->Count(), 0);
        EXPECT_FALSE(g.ButtonOk->isEnabled());
        // The handler is called directly since click() does nothing on a disabled button. The
        // handler itself must therefore also refuse to confirm without a selection, which leaves
        // the result at 0.
        g.ButtonOkClick();
        return g.result();
    };
    EXPECT_EQ(gallery.ShowModal(), 0) << "OK with nothing to choose keeps the gallery open";
    runCategory(QStringLiteral("Clipart"), QString(), [](TFormGalleryCategory& g) {
        // The row for all themes remains even without folders. With no picture to fall back to,
        // the selection is -1 and not 0.
        EXPECT_EQ(g.CategoryCount(), 1);
        EXPECT_EQ(g.View->SelectedIndex(), -1);
        return 2;
    });
}

// The first thumbnail wears the focus frame, but only a chosen one is taken:
// OK stays grey until a click selects, and Return on the grey button closes
// nothing; the keyboard's first arrow selects where the frame stands.
TEST_F(GalleryFixture, OkTakesOnlyAChosenThumbnailByMouseOrKeys) {
    picture(QStringLiteral("Masks/A.png"));
    const QString b = picture(QStringLiteral("Masks/B.png"));
    enum class How { Click, Keys, DoubleClick };
    // Each way gets a fresh gallery and must end with the same file, B.png at index 1.
    for (const How how : {How::Click, How::Keys, How::DoubleClick}) {
        SCOPED_TRACE(int(how));
        TFormGallery gallery;
        gallery.GalleryFolderName = QStringLiteral("Masks");
        GalleryAnswer() = [&](TFormGallery& g) {
            g.show();
            g.activateWindow();
            g.View->setFocus();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&g, wctest::waitBoundMs()));
            EXPECT_EQ(g.View->FocusIndex(), 0);
            EXPECT_EQ(g.View->SelectedIndex(), -1);
            EXPECT_FALSE(g.ButtonOk->isEnabled());
            QTest::keyClick(g.ButtonOk, Qt::Key_Return);
            EXPECT_TRUE(g.isVisible());
            const QPoint at = g.View->ItemRect(1).center();
            switch (how) {
            case How::Click:
                QTest::mouseClick(g.View->viewport(), Qt::LeftButton, {}, at);
                break;
            // The first Right selects index 0, where the focus frame already stands, and the
            // second moves on to index 1. A single key press would choose A.png.
            case How::Keys:
                QTest::keyClick(g.View, Qt::Key_Right);
                QTest::keyClick(g.View, Qt::Key_Right);
                break;
            // The gallery has closed at the end of this branch, so it returns at once and skips
            // the click on OK that the other two ways need.
            case How::DoubleClick: // confirms by itself
                QTest::mouseClick(g.View->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(g.View->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(g.View->viewport(), Qt::LeftButton, {}, at);
                EXPECT_FALSE(g.isVisible());
                return g.result();
            }
            EXPECT_TRUE(g.ButtonOk->isEnabled());
            QTest::mouseClick(g.ButtonOk, Qt::LeftButton);
            return g.result();
        };
        EXPECT_EQ(gallery.ShowModal(), 1);
        EXPECT_EQ(gallery.GalleryFile, b);
    }
}

// With a thumbnail chosen, Enter or Space on a button the user tabbed to
// presses that button, never the default OK.
TEST_F(GalleryFixture, EnterAndSpacePressTheFocusedButton) {
    picture(QStringLiteral("Masks/A.png"));
    const QString b = picture(QStringLiteral("Masks/B.png"));
    // An empty answer counts as a cancelled dialog, so pressing the open button neither waits for
    // a real dialog nor changes the chosen file.
    GalleryOpenFileDialog() = [](QWidget*, const QString&) { return QString(); };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        for (const char* name : {"ButtonCancel", "ButtonOpenFile"}) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Space ? " Space" : " Enter"));
            TFormGallery gallery;
            gallery.GalleryFolderName = QStringLiteral("Masks");
            // A current file gives the gallery a selection and so enables OK. With OK grey, Enter
            // could not reach the default button and the test would prove nothing.
            gallery.GalleryFile = b;
            gallery.ButtonOpenFile->setVisible(true);
            QStringList clicked;
            GalleryAnswer() = [&](TFormGallery& g) {
                EXPECT_TRUE(g.ButtonOk->isEnabled());
                // The helper reports the names of the buttons that were clicked; a list of exactly
                // one name also rules out that OK was pressed along with the focused button.
                clicked = wctest::clickedByKey(g, g.findChild<QPushButton*>(QLatin1String(name)), key);
                // Ends the gallery the same way whichever button was pressed; the modal result is
                // not what this test looks at.
                g.reject();
                return g.result();
            };
            gallery.ShowModal();
            EXPECT_EQ(clicked, QStringList{QLatin1String(name)});
        }
    }
    GalleryOpenFileDialog() = nullptr;
}

TEST_F(GalleryFixture, AnotherFileIsTakenThroughTheOpenDialogWithTheGalleryFilter) {
    QString filter;
    GalleryOpenFileDialog() = [&](QWidget*, const QString& Filter) {
        filter = Filter;
        return QStringLiteral("/home/user/my.gif");
    };
    // The button is clicked on a gallery that was never shown. The answered path is taken as it
    // stands, confirms the gallery with 1 and becomes its file.
    TFormGalleryCategory gallery;
    // The folder decides the filter: the animation previews ask for GIF files, while the plain
    // gallery below gets the general picture filter.
    gallery.GalleryFolderName = QStringLiteral("Images\\Animation\\Preview");
    gallery.ButtonOpenFile->click();
    EXPECT_EQ(gallery.result(), 1);
    EXPECT_EQ(gallery.GalleryFile, QStringLiteral("/home/user/my.gif"));
    EXPECT_EQ(filter, QStringLiteral("Файлы GIF (*.gif)|*.gif"));
    // A cancelled dialog keeps the gallery open and the file as it was.
    GalleryOpenFileDialog() = [&](QWidget*, const QString& Filter) {
        filter = Filter;
        return QString();
    };
    TFormGallery pictures;
    pictures.GalleryFile = QStringLiteral("x");
    pictures.ButtonOpenFile->click();
    // 0 means the form was neither confirmed nor cancelled, so the user can go on choosing.
    EXPECT_EQ(pictures.result(), 0);
    EXPECT_EQ(pictures.GalleryFile, QStringLiteral("x"));
    EXPECT_EQ(filter, GalleryPictureFilter());
}

TEST(GalleryColumns, ColumnsAndBorderFollowTheWidth) {
    // Automatic is true when at least one whole thumbnail fits beside the scroll bar, and the
    // columns then come from a division: 517 - 17 = 500, 500 / 120 = 4, and the spare 20 over 4 +
    // 1 gaps gives a border of 4. Otherwise one column without border is forced. A thumbnail width
    // of 0 takes that path too, which avoids dividing by zero.
    struct Case {
        int Width, ScrollBar, Thumb, Columns, Border;
        bool Automatic;
    };
    const Case cases[] = {
        {517, 17, 120, 4, 4, true}, // 500 px: 4 columns, 20 spare px over 5 gaps
        {497, 17, 120, 4, 0, true}, // exactly 4
        {137, 17, 120, 1, 0, true}, // exactly one
        {136, 17, 119, 1, 0, true},  {136, 17, 120, 1, 0, false}, // one pixel short of a thumbnail
        {100, 17, 120, 1, 0, false},                              // narrower than a thumbnail
        {10, 17, 120, 1, 0, false},                               // narrower than the scroll bar
        {500, 17, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        const TGalleryColumns g = GalleryColumnsOf(c.Width, c.ScrollBar, c.Thumb);
        EXPECT_EQ(g.Columns, c.Columns) << c.Width << ' ' << c.Thumb;
        EXPECT_EQ(g.Border, c.Border) << c.Width << ' ' << c.Thumb;
        EXPECT_EQ(g.Automatic, c.Automatic) << c.Width << ' ' << c.Thumb;
    }
}

TEST_F(GalleryFixture, AViewNarrowerThanOneThumbnailShowsOneColumnWithoutBorder) {
    for (int i = 0; i < 3; ++i)
        picture(QStringLiteral("Masks/%1.png").arg(i));
    TFormGallery gallery;
    gallery.GalleryFolderName = QStringLiteral("Masks");
    // Set before FormShow, which fills and lays out the view. 500 is wider than the whole form
    // will be after the resize to 450.
    gallery.View->ThumbWidth = 500; // as large as a caller may make them
    // Called directly in place of ShowModal, so the form can be shown without a modal loop and
    // resized from here.
    gallery.FormShow();
    gallery.show();
    // The form's resizing lays the view out again.
    gallery.resize(450, 300);
    QCoreApplication::processEvents();
    // Makes sure the case is the intended one: if the view were wide enough after all, the checks
    // below would test something else.
    ASSERT_LT(gallery.View->width() - gallery.View->verticalScrollBar()->sizeHint().width(),
              gallery.View->ThumbWidth);
    EXPECT_EQ(gallery.View->GridWidth(), 1);
    EXPECT_EQ(gallery.View->HorizBorder(), 0);
    // Equal left edges mean that the second picture stands below the first and not beside it.
    EXPECT_EQ(gallery.View->ItemRect(1).left(), gallery.View->ItemRect(0).left());
    gallery.resize(1200, 300);
    QCoreApplication::processEvents();
    // At 1200 pixels two thumbnails of 500 fit, so the forced single column has to be given up
    // again: -1 leaves the number of columns to the grid.
    EXPECT_EQ(gallery.View->GridWidth(), -1);
    EXPECT_GT(gallery.View->ItemRect(1).left(), gallery.View->ItemRect(0).left());
}

// ---- the content the build lays out ----

QString shipped(const QString& Relative) {
    // Resolves against the folder the build filled, not against ProgramFolder(), which the fixture
    // points at temporary directories.
    return QDir(wctest::programDir()).filePath(Relative);
}

TEST(GalleryContent, TheBuildDrawsEveryGalleryIntoTheProgramFolder) {
    // Counts the files directly in the folder and not those in its subfolders. A missing folder
    // gives an empty list, so it fails the size checks instead of stopping the test.
    auto pictures = [](const QString& Folder) {
        return QDir(shipped(Folder))
            .entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files);
    };
    EXPECT_GE(pictures(QStringLiteral("Masks")).size(), 3);
    for (const char* theme : {"Animals", "Flowers", "Misc"})
        EXPECT_GE(pictures(QStringLiteral("Clipart/") + QLatin1String(theme)).size(), 2) << theme;
    for (int c = 1; c <= 4; ++c)
        EXPECT_GE(pictures(QStringLiteral("Images/Background/Category %1").arg(c)).size(), 2) << c;
    for (int c = 1; c <= 3; ++c) {
        const QString folder = QStringLiteral("Images/Sunlight/Category %1").arg(c);
        EXPECT_GE(pictures(folder).size(), 2) << c;
        QStringList lines;
        ASSERT_TRUE(ReadTextLines(shipped(folder + QStringLiteral("/Params.dat")), &lines)) << c;
        // A line has the form name=percent. The name must be a picture in the same folder and the
        // percentage lie from 1 to 100; an empty or non-numeric value leaves ok false and fails as
        // well.
        for (const QString& line : lines) {
            const QString name = line.section(QLatin1Char('='), 0, 0);
            EXPECT_TRUE(QFileInfo::exists(shipped(folder + QLatin1Char('/') + name))) << line.toStdString();
            bool ok = false;
            const int percent = line.section(QLatin1Char('='), 1).toInt(&ok);
            EXPECT_TRUE(ok && percent > 0 && percent <= 100) << line.toStdString();
        }
    }
    // Every preview of the animated clipart has its animation.
    const QString preview = shipped(QStringLiteral("Images/Animation/Preview"));
    const QStringList themes = QDir(preview).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_GE(themes.size(), 2);
    for (const QString& theme : themes)
        for (const QString& still : pictures(QStringLiteral("Images/Animation/Preview/") + theme)) {
            // The animation repeats the preview's theme folder and base name, so a still
            // Preview/X/y.png needs Anim/X/y.gif. Both values go into one arg call, so a percent
            // sign in a theme's name is not taken for a marker.
            const QString gif = shipped(QStringLiteral("Images/Animation/Anim/%1/%2.gif")
                                            .arg(theme, QFileInfo(still).completeBaseName()));
            EXPECT_TRUE(IsAnimatedGif(gif)) << gif.toStdString();
        }
    // Loading the picture shows that it can be decoded, which the existence checks further down do
    // not.
    for (const char* shape : {"01", "02", "03", "04"})
        EXPECT_FALSE(
            QImage(shipped(QStringLiteral("Resources/Shapes/Standard/%1.jpg").arg(QLatin1String(shape))))
                .isNull())
            << shape;
    EXPECT_GE(pictures(QStringLiteral("Resources/Shapes")).size(), 2);
    // The pictures of the layer animation chooser and the transitions page.
    for (int n = 0; n < 60; ++n) {
        // The two sets are numbered differently: the pictures from 0 to 59 and the gradients from
        // 1 to 60, so n = 0 checks 0.jpg together with Gradient/1.png.
        EXPECT_TRUE(QFileInfo::exists(shipped(QStringLiteral("Resources/Transitions/%1.jpg").arg(n)))) << n;
        EXPECT_TRUE(
            QFileInfo::exists(shipped(QStringLiteral("Resources/Transitions/Gradient/%1.png").arg(n + 1))))
            << n;
    }
    for (int n = 1; n <= 28; ++n)
        EXPECT_TRUE(
            QFileInfo::exists(shipped(QStringLiteral("Resources/Transitions/Standard/%1.png").arg(n))))
            << n;
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(
            QImage(shipped(QStringLiteral("Resources/Transitions/Particles/%1.png").arg(n))).isNull())
            << n;
}

// Every name a shipped gallery shows has its row in every language's section.
TEST(GalleryContent, EveryShippedNameHasARowInEveryLanguage) {
    // The names as they stand in the section headers of Names.dat; a language added to those files
    // must be added here to be checked.
    const char* languages[] = {"English", "Russian", "French", "German", "Italian",
                               "Polish",  "Spanish", "Czech",  "Dutch",  "Portuguese"};
    for (const char* file : {"Resources/MapAnimPath/Maps/Names.dat", "Resources/Shapes/Names.dat"}) {
        SCOPED_TRACE(file);
        QString text;
        ASSERT_TRUE(ReadTextFile(shipped(QLatin1String(file)), &text));
        TLangIniFile ini;
        ini.LoadFromText(text);
        // The English section gives the list of names that the others are measured against, so a
        // name found only in another section goes unnoticed. It must not be empty, or the loops
        // below would pass without checking anything.
        const QStringList names = ini.Keys(QStringLiteral("English"));
        ASSERT_FALSE(names.isEmpty());
        for (const char* language : languages)
            for (const QString& name : names)
                EXPECT_FALSE(ini.ReadString(QLatin1String(language), name, QString()).isEmpty())
                    << language << " " << name.toStdString();
    }
}

// The shipped masks' gallery as it opens (the first thumbnail framed, OK
// grey) and after a click chose one, in English and German, at its minimum
// and default size.
TEST(GalleryScreens, TheMasksGalleryBeforeAndAfterAChoice) {
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        wctest::LanguageScope scope(language);
        TFormGallery gallery;
        gallery.GalleryFolderName = QStringLiteral("Masks");
        GalleryAnswer() = [&](TFormGallery& g) {
            g.show();
            g.activateWindow();
            // The keyboard focus set next takes effect in the active window, and the focus frame
            // belongs in the picture.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&g, wctest::waitBoundMs()));
            g.View->setFocus();
            const QSize defaultSize = g.size();
            // The larger value is taken for width and height separately, so the smallest size
            // tried is one the layout can really have. The default size was read before the first
            // resize changed it.
            for (const QSize& size : {g.minimumSize().expandedTo(g.minimumSizeHint()), defaultSize}) {
                const QString tag = size == defaultSize ? QStringLiteral("default") : QStringLiteral("min");
                g.resize(size);
                // The second size would otherwise start with the thumbnail chosen at the first
                // one, and OK would already be enabled in the unchosen picture.
                g.View->SetSelectedIndex(-1); // as it opens
                for (const bool chosen : {false, true}) {
                    if (chosen)
                        QTest::mouseClick(g.View->viewport(), Qt::LeftButton, {},
                                          g.View->ItemRect(0).center());
                    EXPECT_EQ(g.ButtonOk->isEnabled(), chosen);
                    // Drawn at the new size: the buttons at the bottom show.
                    const QImage shot = wctest::grabWhen(g, [&](const QImage& s) {
                        return s.size() == g.size() &&
                               wctest::distinctColours(s, g.View->geometry(), 3) > 8 &&
                               wctest::showsOwnDrawing(s, *g.ButtonCancel, g.ButtonCancel->rect(),
                                                       g.ButtonCancel->mapTo(&g, QPoint())) &&
                               wctest::showsOwnDrawing(s, *g.ButtonOk, g.ButtonOk->rect(),
                                                       g.ButtonOk->mapTo(&g, QPoint()));
                    });
                    wctest::saveScreenshot(
                        shot, QStringLiteral("gallery-masks-%1-%2-%3")
                                  .arg(QLatin1String(code), tag,
                                       chosen ? QStringLiteral("chosen") : QStringLiteral("opened")));
                }
            }
            return 2;
        };
        EXPECT_EQ(gallery.ShowModal(), 2);
        // There is no fixture here, and the hook refers to variables of this loop pass, so it is
        // cleared before they go out of scope.
        GalleryAnswer() = {};
    }
}

TEST(GalleryContent, TheShippedClipartGalleryShowsMiscLastAsItsOwnName) {
    GalleryCategoryAnswer() = [](TFormGalleryCategory& g) {
        // The last folder and the last row are the same theme: the list has one row more than
        // there are folders, but the extra one is at its start.
        EXPECT_EQ(g.CategoryFolders.last(), QStringLiteral("Misc"));
        EXPECT_EQ(g.CategoryText(g.CategoryCount() - 1), QStringLiteral("Разное"));
        EXPECT_GT(g.View->Count(), 0);
        return 2;
    };
    TFormGalleryCategory gallery;
    gallery.GalleryFolderName = QStringLiteral("Clipart");
    EXPECT_EQ(gallery.ShowModal(), 2);
    // Cleared by hand as this test has no fixture; otherwise a later category gallery would run
    // these checks on its own content.
    GalleryCategoryAnswer() = {};
}

} // namespace
