/*
 * Checks the music library window on a small catalogue written by the test, together with its text
 * helpers, cover loader, download progress window and error window. The fixture writes the
 * category files and the track list and makes tones for four of the five tracks; the fifth, e.mp3,
 * is what the download tests fetch from a local HTTP server. Points on cards come from the areas
 * stored while painting, so a test opens and paints the window before it asks for one. The last
 * test opens the catalogue in the program folder instead.
 */
#include "DlgMusicLibrary.h"
#include "ActionsCheckNewMaterials.h"
#include "AudioTestMedia.h"
#include "BassPlayer.h"
#include "ButtonKeysCheck.h"
#include "DlgMusicProgress.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "LocalHttpServer.h"
#include "MusicTestCatalogue.h"
#include "ScreenGrab.h"
#include "TextFiles.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Grabs until the shown window has drawn the given points (a real screen
// shows black before the first paint).
QImage grabDrawn(QWidget& window, const QList<QPoint>& points) {
    // A point outside the shot counts as not drawn yet, which also keeps pixel() within the image.
    // Choose points that are not black in the finished window, or the condition can never hold.
    return wctest::grabWhen(window, [points](const QImage& shot) {
        for (const QPoint& p : points)
            if (!shot.rect().contains(p) || QColor(shot.pixel(p)) == QColor(Qt::black)) return false;
        return true;
    });
}

using MusicCatalogue::hkCard;
using MusicCatalogue::hkCover;
using MusicCatalogue::hkFavorites;
using MusicCatalogue::hkNone;

TEST(MusicCatalogueTexts, PluralsDurationsAndItems) {
    // The forms follow the last digits: 21 takes the form of 1 and 22 that of 3, while 12 and 111
    // take "many" although they end in 2 and 1.
    const struct {
        int count;
        const char* form;
    } cases[] = {{1, "one"},  {3, "few"},    {5, "many"}, {21, "one"},
                 {22, "few"}, {111, "many"}, {0, "many"}, {12, "many"}};
    for (const auto& c : cases)
        EXPECT_EQ(
            SelectPluralForm(c.count, QStringLiteral("many"), QStringLiteral("one"), QStringLiteral("few")),
            QLatin1String(c.form))
            << c.count;
    // Minutes are not carried into hours, so 75 minutes stay 75:00.
    EXPECT_EQ(MusicCatalogue::CardDurationText(75 * 60 * 1000), QStringLiteral("75:00"));
    // The rest of a second is cut off, not rounded: 65999 ms give 1:05, not 1:06.
    EXPECT_EQ(MusicCatalogue::CardDurationText(65 * 1000 + 999), QStringLiteral("1:05"));
    // An item reads index/name\count, with the doubled backslash being one in the string. The
    // three helpers each take one part of it.
    EXPECT_EQ(CategoryItemIndex(QStringLiteral("3/Pop\\12")), 3);
    EXPECT_EQ(CategoryItemName(QStringLiteral("3/Pop\\12")), QStringLiteral("Pop"));
    EXPECT_EQ(CategoryItemCount(QStringLiteral("3/Pop\\12")), 12);
    // Without a slash there is no index and the answer is -1; the name then starts at the first
    // letter. A missing backslash gives a count of -1 in the same way.
    EXPECT_EQ(CategoryItemIndex(QStringLiteral("Все треки\\7")), -1);
    EXPECT_EQ(CategoryItemName(QStringLiteral("Все треки\\7")), QStringLiteral("Все треки"));
    EXPECT_EQ(CategoryItemCount(QStringLiteral("no count")), -1);
}

// The cache keeps the 50 covers asked for last; a cover that does not decode
// is kept as empty and not read again.
TEST(MusicCoverLoader, KeepsFiftyAndDoesNotRetry) {
    wctest::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("Cover")));
    QImage png(98, 98, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(dir.file(QStringLiteral("Cover/good.png"))));
    // The file exists and begins like a PNG, so it can be read but not decoded.
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("Cover/bad.png")), "\x89PNG broken"));
    int loaded = 0;
    TThreadLoadCoverTracks loader(true, dir.path());
    loader.OnLoadCover = [&loaded] { ++loaded; };
    loader.Start();
    QImage canvas(200, 200, QImage::Format_RGB32);
    QPainter painter(&canvas);
    // A draw never waits for the file: it returns false until the cover is loaded, and the caller
    // draws again later. The next check polls for that reason.
    EXPECT_FALSE(loader.DrawCoverPngImage(QStringLiteral("Good.PNG"), painter, 0, 0)); // queued
    ASSERT_TRUE(
        wctest::waitFor([&] { return loader.DrawCoverPngImage(QStringLiteral("good.png"), painter, 0, 0); }));
    EXPECT_FALSE(loader.DrawCoverPngImage(QStringLiteral("bad.png"), painter, 0, 0));
    // Two calls, one for each file: the cover that failed to decode is reported as well.
    ASSERT_TRUE(wctest::waitFor([&] { return loaded >= 2; }));
    // Remembered so that five more draws of the broken cover can be shown to read nothing from
    // disk.
    const int read = loader.FilesRead();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(loader.DrawCoverPngImage(QStringLiteral("bad.png"), painter, 0, 0));
    EXPECT_EQ(loader.FilesRead(), read);
    // With good.png and bad.png these 49 names make 51, one over the limit. bad.png was asked for
    // after good.png, so good.png is the one that has to go. The files c0 to c48 do not exist, but
    // their names take a place all the same.
    for (int i = 0; i < 49; ++i)
        loader.DrawCoverPngImage(QStringLiteral("c%1.png").arg(i), painter, 0, 0);
    const QStringList names = loader.CachedNames();
    EXPECT_EQ(names.size(), TThreadLoadCoverTracks::kMaxCovers);
    EXPECT_FALSE(names.contains(QStringLiteral("good.png"))); // the oldest went
    EXPECT_TRUE(names.contains(QStringLiteral("bad.png")));
    painter.end();
    loader.Stop();
}

// Builds one line of Tracks.dat: eleven quoted fields with commas between them. The ninth and the
// last are opposites, True and False for a shipped track, False and True for a user's. Quotes
// inside a value are not escaped, so the arguments must not contain any.
QString trackLine(const QString& file, const QString& title, int64_t ms, const QString& categories,
                  bool user = false) {
    // All six values go into a single arg call, which fills the places in one pass; a percent sign
    // with a digit inside a title would not be taken for a place.
    return QStringLiteral("\"%1\",\"Band\",\"%2\",\"%3\",\"\",\"%4\",\"\",\"0\",\"%5\",\"False\",\"%6\"")
        .arg(file, title, QString::number(ms), categories,
             user ? QStringLiteral("False") : QStringLiteral("True"),
             user ? QStringLiteral("True") : QStringLiteral("False"));
}

// A catalogue of five tracks (one not yet downloaded) made by the test.
class DlgMusicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends with a slash, since file names are appended to it directly.
        folder = dir.path() + QStringLiteral("/lib/");
        QDir().mkpath(folder + QStringLiteral("Audio"));
        QDir().mkpath(folder + QStringLiteral("Cover"));
        // The order of the keys matters: a key's position is the number its category item starts
        // with, here rock 0, pop 1 and jazz 2.
        ASSERT_TRUE(WriteTextFile(folder + QStringLiteral("Genres.dat"),
                                  QStringLiteral("[russian]\nrock=Рок\npop=Поп\njazz=Джаз\n")));
        ASSERT_TRUE(WriteTextFile(folder + QStringLiteral("Times.dat"),
                                  QStringLiteral("[russian]\nshort=Короткие\nlong=Длинные\n")));
        ASSERT_TRUE(WriteTextLines(folder + QStringLiteral("Tracks.dat"),
                                   {trackLine("a.mp3", "Alpha", 75 * 60000, "genre=pop;time=long"),
                                    trackLine("b.mp3", "Beta", 60000, "genre=pop;time=short"),
                                    trackLine("c.mp3", "Gamma", 60000, "genre=rock"),
                                    trackLine("d.mp3", "Delta", 60000, "genre=jazz"),
                                    trackLine("e.mp3", "Missing", 60000, "genre=jazz")},
                                   TTextEncoding::teUtf16LE));
        // e.mp3 is left out on purpose: it is listed in Tracks.dat, but has no file until a test
        // downloads it.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
            ASSERT_TRUE(audiotest::makeTone(folder + QStringLiteral("Audio/") + QLatin1String(name), 1));
        ASSERT_TRUE(player.Init(1));
    }
    void TearDown() override {
        // The hook and the catalogue address outlive a test, and a hook may refer to the test's
        // local variables, so both are cleared here.
        MusicErrorHook() = nullptr;
        musictest::setCatalogueAddress(QString());
        player.FreeBass();
    }
    // Opens the window the way the tests need it: folder, language and player are set before
    // InitLibraryView, and one paint follows the showing so that cardPoint has areas to work with.
    // The caller owns the window, and the player it points to belongs to the fixture and outlives
    // it.
    std::unique_ptr<TFormMusicLibrary> open() {
        auto form = std::make_unique<TFormMusicLibrary>();
        form->MusicLibraryPath = folder;
        form->MusicLibraryLanguage = QStringLiteral("russian");
        form->BassPlayer = &player;
        form->InitLibraryView();
        form->show();
        paint(*form);
        return form;
    }
    // The hit areas come from painting.
    static void paint(TFormMusicLibrary& form) {
        // repaint() does nothing for a widget that is not visible; the grab renders in any case,
        // so the areas are filled either way.
        form.ListBoxTracks->viewport()->repaint();
        (void)form.ListBoxTracks->grab();
    }
    // Index counts the tracks as currently shown. The areas are those of the last paint, so paint
    // again after a change of size or list. Any kind but the cover and the star gives a point near
    // the card's top right corner, 30 pixels in and 20 down, which hits the plain card.
    QPoint cardPoint(TFormMusicLibrary& form, int index, int kind) {
        const auto& info = form.CurrentTracksDrawInfo[size_t(index)];
        if (kind == hkCover) return info.CoverRect.center();
        if (kind == hkFavorites) return info.FavoritesRect.center();
        return QPoint(info.TrackRect.right() - 30, info.TrackRect.top() + 20);
    }

    wctest::TempDir dir;
    QString folder;
    TBassPlayer player;
};

TEST_F(DlgMusicLibraryTest, CategoriesAndCards) {
    auto form = open();
    // All, favourites, mine; genres without their first key; every time key.
    EXPECT_EQ(form->CategoriesList,
              QStringList({CAPTION_MUSIC_ALL_TRACKS + "\\5", CAPTION_MUSIC_FAV_TRACKS + "\\0",
                           CAPTION_MUSIC_USER_TRACKS + "\\0", "1/Поп\\2", "2/Джаз\\2", "0/Короткие\\1",
                           "1/Длинные\\1"}));
    ASSERT_EQ(form->CurrentTracks.size(), 5u);
    // Two cards to a row: five tracks need three rows.
    EXPECT_EQ(form->ListBoxTracks->count(), 3);
    // The odd track leaves the right half of the last row empty and not clickable.
    const QRect lastRow = form->ListBoxTracks->visualItemRect(form->ListBoxTracks->item(2));
    EXPECT_EQ(form->HitTestTrack(QPoint(lastRow.left() + 40, lastRow.top() + 40)), hkCover);
    EXPECT_EQ(form->HitTestTrack(QPoint(lastRow.right() - 40, lastRow.top() + 40)), hkNone);
    EXPECT_EQ(form->HitTestTrack(cardPoint(*form, 0, hkCard)), hkCard);
    EXPECT_EQ(form->HitTestTrack(cardPoint(*form, 0, hkFavorites)), hkFavorites);

    const QPoint card = form->ListBoxTracks->viewport()->mapTo(form.get(), cardPoint(*form, 1, hkCard));
    const QImage shot = grabDrawn(*form, {card, form->ButtonCancel->geometry().center(), QPoint(20, 20)});
    wctest::saveScreenshot(shot, QStringLiteral("DlgMusicLibrary"));
    // No title contains this word. Delta and Missing are found through the caption of their genre,
    // jazz, so the search looks at the translated category names too.
    form->EditSearch->setText(QStringLiteral("Джаз"));
    EXPECT_EQ(form->LabelCategory->text(), QStringLiteral("Поиск: найдено 2 трека"));
    form->EditSearch->setText(QStringLiteral("Gamma"));
    // One hit changes the verb as well as the noun, so the whole phrase has a form for each
    // number.
    EXPECT_EQ(form->LabelCategory->text(), QStringLiteral("Поиск: найден 1 трек"));
    form->EditSearch->setText(QStringLiteral("nothing at all"));
    EXPECT_TRUE(form->PanelEmpty->isVisible());
    EXPECT_EQ(form->LabelEmpty->text(), CAPTION_MUSIC_EMPTY_2);
    form->EditSearch->clear();
    EXPECT_EQ(form->CurrentTracks.size(), 5u);
}

// Enter or Space on the Cancel the user tabbed to cancels (Enter there used
// to add the tracks), Enter in the search box adds the chosen track.
TEST_F(DlgMusicLibraryTest, EnterAndSpacePressTheFocusedButtonAndEnterInTheSearchAdds) {
    const struct {
        // A function and not a pointer, because each case opens a window of its own and the widget
        // does not exist yet when the table is built.
        QWidget* (*Target)(TFormMusicLibrary&);
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {[](TFormMusicLibrary& f) -> QWidget* { return f.ButtonCancel; }, Qt::Key_Return, {"ButtonCancel"}},
        {[](TFormMusicLibrary& f) -> QWidget* { return f.ButtonCancel; }, Qt::Key_Space, {"ButtonCancel"}},
        {[](TFormMusicLibrary& f) -> QWidget* { return f.EditSearch; }, Qt::Key_Return, {"ButtonAdd"}},
    };
    for (const auto& c : cases) {
        auto form = open();
        // With a track chosen, Add is enabled, so an Enter that wrongly went to Add from the
        // Cancel button would be noticed.
        form->TrackClick(cardPoint(*form, 0, hkCard), false);
        ASSERT_TRUE(form->ButtonAdd->isEnabled());
        QWidget* target = c.Target(*form);
        SCOPED_TRACE(qPrintable(target->objectName()));
        EXPECT_EQ(wctest::clickedByKey(*form, target, c.Key), c.Clicked);
    }
}

TEST_F(DlgMusicLibraryTest, FavouritesCountAtOnceAndAfterCancel) {
    {
        auto form = open();
        form->TrackClick(cardPoint(*form, 1, hkFavorites), false);
        // Item 1 is the favourites row. Both the list of strings and the text in the widget have
        // to show the new count without the window being opened again.
        EXPECT_EQ(form->CategoriesList[1], CAPTION_MUSIC_FAV_TRACKS + QStringLiteral("\\1"));
        EXPECT_EQ(form->ListBoxCategories->item(1)->text(), form->CategoriesList[1]);
        // Cancel gives up the choice of tracks but not the star: the favourite has to be on disk
        // afterwards.
        form->ButtonCancel->click();
        EXPECT_EQ(form->result(), 2);
    }
    // A second library read from the same folder sees only what was written to the files, not what
    // the window held in memory.
    TVeyMusicLibrary saved;
    saved.LoadFromFolder(folder, QStringLiteral("russian"), false);
    ASSERT_EQ(saved.SearchFavoritesTracks().size(), 1u);
    EXPECT_EQ(saved.SearchFavoritesTracks()[0]->FileName, QStringLiteral("b.mp3"));
}

TEST_F(DlgMusicLibraryTest, MyCollectionAddsAndDeletesOnlyItsOwnFiles) {
    // Two files with the same name in different folders, 2 and 1 seconds long. The copies must not
    // overwrite each other, and the length tells which one came first.
    const QString mine = dir.file(QStringLiteral("mine"));
    QDir().mkpath(mine + QStringLiteral("/one"));
    QDir().mkpath(mine + QStringLiteral("/two"));
    ASSERT_TRUE(audiotest::makeTone(mine + QStringLiteral("/one/03_Blue_River - Slow Dance.mp3"), 2));
    ASSERT_TRUE(audiotest::makeTone(mine + QStringLiteral("/two/03_Blue_River - Slow Dance.mp3"), 1));
    const QString outside = dir.file(QStringLiteral("outside.mp3"));
    ASSERT_TRUE(wctest::writeFileBytes(outside, "not ours"));
    auto form = open();
    // Row 2 is the user's own collection, which is still empty.
    form->ListBoxCategories->setCurrentRow(2);
    EXPECT_TRUE(form->PanelEmptyMyCollection->isVisible());
    // Stands in for the file dialog. The third path does not exist and has to be passed over, so
    // that two tracks are added and not three.
    form->OpenFilesDialog = [&](const QString&) {
        return QStringList({mine + QStringLiteral("/one/03_Blue_River - Slow Dance.mp3"),
                            mine + QStringLiteral("/two/03_Blue_River - Slow Dance.mp3"),
                            dir.file(QStringLiteral("gone.mp3"))});
    };
    form->ButtonAddUserTracksClick();
    ASSERT_EQ(form->CurrentTracks.size(), 2u);
    EXPECT_EQ(form->CategoriesList[2], CAPTION_MUSIC_USER_TRACKS + QStringLiteral("\\2"));
    // The second file of the same name gets _0 before its extension.
    EXPECT_EQ(form->CurrentTracks[1]->FileName, QStringLiteral("03_Blue_River - Slow Dance_0.mp3"));
    // Taken from the file name: the leading number is dropped, underscores become spaces, and the
    // part before the dash is the author.
    EXPECT_EQ(form->CurrentTracks[0]->Author, QStringLiteral("Blue River"));
    // An MP3 consists of whole frames, so the length is only near to 2000 ms.
    EXPECT_NEAR(double(form->CurrentTracks[0]->Duration), 2000, 80);
    EXPECT_TRUE(form->PanelMyCollectionTop->isVisible());

    // A user track whose name climbs out of Audio/ (a damaged list) deletes nothing there.
    auto bad = std::make_unique<TLibraryTrack>();
    // Seen from lib/Audio/, two steps up lead to the temporary folder itself, where outside.mp3
    // lies.
    bad->FileName = QStringLiteral("../../outside.mp3");
    bad->Title = QStringLiteral("Bad");
    bad->IsUserTrack = true;
    // The library takes over the track with the move, so the plain pointer is kept beforehand for
    // the selection.
    TLibraryTrack* badTrack = bad.get();
    form->VeyMusicLibrary.AddTrack(std::move(bad));
    // One track of each sort: a real user track, the one with the bad name, and the shipped a.mp3.
    form->SelectTracks = {form->CurrentTracks[0], badTrack, form->VeyMusicLibrary.Tracks(0)};
    int asked = 0;
    form->AskQuestion = [&](const QString& text) {
        ++asked;
        EXPECT_EQ(text, MSG_MUSIC_QUE_DEL_MY_COLLECTION);
        return IDYES;
    };
    form->ButtonDelUserTracksClick();
    // One question for the whole selection, not one for each track.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Audio/03_Blue_River - Slow Dance.mp3")));
    // The copy with _0 was not selected, so its file must stay although its name differs so
    // little.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Audio/03_Blue_River - Slow Dance_0.mp3")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Audio/a.mp3"))); // a shipped track stays
    // The bad entry leaves the list although no file is deleted for it: of three user tracks two
    // go and one is left.
    EXPECT_EQ(form->CategoriesList[2], CAPTION_MUSIC_USER_TRACKS + QStringLiteral("\\1"));
    EXPECT_EQ(form->SelectTracks.size(), 1u);
}

TEST_F(DlgMusicLibraryTest, ClickOnAPartlyShownRowDoesNotScroll) {
    auto form = open();
    // Kept to prove that the resize really made the list lower; otherwise no row would be cut.
    const int viewport = form->ListBoxTracks->viewport()->height();
    // The list is shorter than its rows: the last shown row is cut at the bottom.
    form->ListBoxTracks->resize(form->ListBoxTracks->width(),
                                114 + 60 + form->ListBoxTracks->frameWidth() * 2);
    // The height just set shows one row of 114 pixels and 60 of the next. Twice the frame width is
    // added because resize sets the outer size, and painting again brings the areas up to date.
    paint(*form);
    ASSERT_LT(form->ListBoxTracks->viewport()->height(), viewport);
    const int before = form->ListBoxTracks->verticalScrollBar()->value();
    // 30 pixels into the second row and in its left half. With two cards to a row that is track 2.
    const QPoint inSecondRow(40, 114 + 30);
    QTest::mouseClick(form->ListBoxTracks->viewport(), Qt::LeftButton, {}, inSecondRow);
    // A Qt item view by default scrolls an item that becomes current into full view, which would
    // move the card away from under the pointer.
    EXPECT_EQ(form->ListBoxTracks->verticalScrollBar()->value(), before);
    ASSERT_EQ(form->SelectTracks.size(), 1u);
    EXPECT_EQ(form->SelectTracks[0], form->CurrentTracks[2]);
}

// The wheel over a list that has not the focus gives it the focus and
// scrolls it, in small steps too.
TEST_F(DlgMusicLibraryTest, TheWheelScrollsTheListUnderThePointer) {
    auto form = open();
    form->activateWindow();
    // A widget has the keyboard focus only in an active window, so the focus checks below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
    form->ListBoxTracks->resize(form->ListBoxTracks->width(),
                                114 + 60 + form->ListBoxTracks->frameWidth() * 2);
    paint(*form);
    form->ListBoxCategories->setFocus();
    ASSERT_TRUE(form->ListBoxCategories->hasFocus());
    QScrollBar* bar = form->ListBoxTracks->verticalScrollBar();
    // Without hidden rows there would be nothing to scroll and the last check would mean nothing.
    ASSERT_GT(bar->maximum(), 0);
    const int before = bar->value();
    QWidget* viewport = form->ListBoxTracks->viewport();
    // A usual wheel notch is 120 units, and these eight events of 15 add up to one. Code that
    // divided each event by 120 on its own would get 0 every time and not scroll at all.
    for (int i = 0; i < 8; ++i) {
        QWheelEvent part(QPointF(40, 40), viewport->mapToGlobal(QPointF(40, 40)), QPoint(), QPoint(0, -15),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &part);
    }
    EXPECT_TRUE(form->ListBoxTracks->hasFocus());
    EXPECT_GT(bar->value(), before);
    // And back: a single fine step over the categories gives them the keys.
    QWidget* categories = form->ListBoxCategories->viewport();
    QWheelEvent back(QPointF(20, 20), categories->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -15),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(categories, &back);
    EXPECT_TRUE(form->ListBoxCategories->hasFocus());
}

// The cards through the mouse: the hand and the star's hint on hover, the
// star, Ctrl for a second track, the cover to listen, a double click to add.
TEST_F(DlgMusicLibraryTest, CardsAnswerTheMouse) {
    // Long enough to be still playing while the test listens.
    ASSERT_TRUE(audiotest::makeTone(folder + QStringLiteral("Audio/a.mp3"), 30));
    auto form = open();
    QWidget* cards = form->ListBoxTracks->viewport();
    // Sends the move straight to the viewport without moving the real pointer, so the cursor and
    // the hint can be checked on the next line, whatever the display server does.
    const auto hover = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), cards->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cards, &move);
    };
    hover(cardPoint(*form, 1, hkCard));
    EXPECT_EQ(cards->cursor().shape(), Qt::PointingHandCursor);
    const QRect lastRow = form->ListBoxTracks->visualItemRect(form->ListBoxTracks->item(2));
    hover(QPoint(lastRow.right() - 40, lastRow.top() + 40)); // the empty half of the last row
    EXPECT_EQ(cards->cursor().shape(), Qt::ArrowCursor);
    hover(cardPoint(*form, 1, hkFavorites));
    // The hint depends on the track's state: this text while the track is no favourite, the OFF
    // text after the star was clicked.
    EXPECT_EQ(cards->toolTip(), CAPTION_MUSIC_FAVORITES_ON);

    QTest::mouseClick(cards, Qt::LeftButton, {}, cardPoint(*form, 1, hkFavorites));
    EXPECT_TRUE(form->CurrentTracks[1]->IsFavorites);
    EXPECT_EQ(form->ListBoxCategories->item(1)->text(), CAPTION_MUSIC_FAV_TRACKS + QStringLiteral("\\1"));
    hover(cardPoint(*form, 1, hkFavorites));
    EXPECT_EQ(cards->toolTip(), CAPTION_MUSIC_FAVORITES_OFF);

    QTest::mouseClick(cards, Qt::LeftButton, Qt::ControlModifier, cardPoint(*form, 2, hkCard));
    // The click on the star also selected track 1, so Ctrl with track 2 makes two.
    EXPECT_EQ(form->SelectTracks,
              (std::vector<TLibraryTrack*>{form->CurrentTracks[1], form->CurrentTracks[2]}));
    QTest::mouseClick(cards, Qt::LeftButton, {}, cardPoint(*form, 0, hkCover));
    // A plain click replaces the selection, on the cover too.
    EXPECT_EQ(form->SelectTracks, std::vector<TLibraryTrack*>{form->CurrentTracks[0]});
    EXPECT_TRUE(wctest::waitFor([&] { return player.Mode() == bsmPlay; }));
    EXPECT_TRUE(player.FileName().endsWith(QStringLiteral("a.mp3")));
    QTest::mouseClick(cards, Qt::LeftButton, {}, cardPoint(*form, 0, hkCover));
    EXPECT_EQ(player.Mode(), bsmPause) << "the cover of the track that plays pauses it";
    // The player panel's buttons.
    ASSERT_TRUE(wctest::waitFor([&] { return form->PanelPlayer->isVisible(); }));
    QTest::mouseClick(form->ButtonPlay, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), bsmPlay);
    QTest::mouseClick(form->ButtonStop, Qt::LeftButton);
    // Stop leaves the file open: the mode is pause with the position back at 0. Closing the panel
    // is what closes the file.
    EXPECT_EQ(player.Mode(), bsmPause);
    EXPECT_EQ(player.Position(), 0);
    QTest::mouseClick(form->ButtonClosePlayer, Qt::LeftButton);
    EXPECT_FALSE(form->PanelPlayer->isVisible());
    EXPECT_EQ(player.Mode(), bsmClose);

    // Taken once, so that the events of the double click all land on the same spot.
    const QPoint card = cardPoint(*form, 2, hkCard);
    QTest::mouseClick(cards, Qt::LeftButton, {}, card);
    QTest::mouseDClick(cards, Qt::LeftButton, {}, card);
    QTest::mouseRelease(cards, Qt::LeftButton, {}, card);
    EXPECT_EQ(form->result(), 1);
    // A double click adds the card it hits alone, not what had been selected before.
    EXPECT_EQ(form->SelectTracks, std::vector<TLibraryTrack*>{form->CurrentTracks[2]});
}

// Listening to a missing track downloads it first; the player then shows it.
TEST_F(DlgMusicLibraryTest, PlayingAMissingTrackDownloadsIt) {
    // Answers with the bytes of the tone named in the environment variable, packed by trackBody.
    // The variable is read on each request, so it only has to be set before a track is asked for.
    // If the tone can't be opened, the body is empty.
    wctest::LocalHttpServer server([](const wctest::HttpRequest&) {
        wctest::HttpResponse r;
        QFile tone(QStringLiteral("%1").arg(QString::fromLocal8Bit(qgetenv("WC_MUSIC_TONE"))));
        r.body = tone.open(QIODevice::ReadOnly) ? musictest::trackBody(tone.readAll()) : QByteArray();
        return r;
    });
    qputenv("WC_MUSIC_TONE", (folder + QStringLiteral("Audio/a.mp3")).toLocal8Bit());
    musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php")));
    auto form = open();
    // Track 4 is e.mp3, the one without a file.
    form->TrackClick(cardPoint(*form, 4, hkCover), false);
    ASSERT_TRUE(wctest::waitFor([&] { return form->PanelPlayer->isVisible(); }));
    EXPECT_EQ(form->LastBassTrack, form->CurrentTracks[4]);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Audio/e.mp3")));
    // A download started by listening says so at the end of its address.
    EXPECT_TRUE(server.requests()[0].target.endsWith("&playing=1"));
    EXPECT_EQ(player.Mode(), bsmPlay);
    // The track's end closes the player, on the user-interface thread.
    QThread* endThread = nullptr;
    // The window's own handler is kept and called from the new one, because it is what hides the
    // panel; the wrapper only notes the thread. It has to be in place before the one second tone
    // ends.
    const auto closePlayer = player.OnEndPlaying;
    player.OnEndPlaying = [&](TBassPlayer* p) {
        endThread = QThread::currentThread();
        closePlayer(p);
    };
    ASSERT_TRUE(wctest::waitFor([&] { return !form->PanelPlayer->isVisible(); }));
    EXPECT_EQ(endThread, QCoreApplication::instance()->thread());
    // The pointer to the played track is cleared at the end, so nothing still takes that track for
    // the playing one.
    EXPECT_EQ(form->LastBassTrack, nullptr);
    form->TrackClick(cardPoint(*form, 4, hkCover), false);
    ASSERT_TRUE(form->PanelPlayer->isVisible()); // the file is there now: no second download
    EXPECT_EQ(server.requests().size(), 1u);
    form->ButtonClosePlayer->OnClick();
    EXPECT_FALSE(form->PanelPlayer->isVisible());
}

// Adding: a failed download keeps the window open with the selection; three
// downloads move the bar to a third, two thirds and the whole.
TEST_F(DlgMusicLibraryTest, AddingFetchesMissingTracks) {
    QStringList errors;
    MusicErrorHook() = [&errors](QWidget*, const QString& text) { errors << text; };
    // Switches the server between failing and answering. It is atomic so that the handler may read
    // it from another thread.
    std::atomic<bool> fail{true};
    wctest::LocalHttpServer server([&](const wctest::HttpRequest&) {
        wctest::HttpResponse r;
        // The text in braces in the reason phrase is the part meant for the user: {Track missing}
        // comes back as (Track missing) at the end of the error.
        r.status = fail ? 404 : 200;
        r.reason = fail ? "Not found:{Track missing}" : "OK";
        r.body = fail ? QByteArray() : musictest::trackBody(QByteArray(20000, 'a'));
        return r;
    });
    musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php")));
    auto form = open();
    // One track has its file and one has not, so a single failed download and a single error are
    // expected.
    form->SelectTracks = {form->CurrentTracks[0], form->CurrentTracks[4]};
    form->ButtonAddClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->SelectTracks.size(), 2u);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("(Track missing)")));
    fail = false;
    // Nothing is selected anew: the selection kept after the failure has to be enough for the
    // second try.
    form->ButtonAddClick();
    EXPECT_EQ(form->result(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Audio/e.mp3")));

    // The progress window alone, three tracks.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        QFile::remove(folder + QStringLiteral("Audio/") + QLatin1String(name));
    // The three files were removed just before, so each of these tracks really has to be
    // downloaded.
    TFormMusicProgress progress;
    progress.MusicLibraryPath = folder;
    progress.Tracks = {form->VeyMusicLibrary.Tracks(0), form->VeyMusicLibrary.Tracks(1),
                       form->VeyMusicLibrary.Tracks(2)};
    std::vector<int> atEnds;
    // Of all the values the bar passes through, only those at the end of a track are noted: a
    // third of 100 rounds to 33 and two thirds to 67. The signal comes only when the value
    // changes, so each is expected once and in this order.
    QObject::connect(progress.ProgressBar, &QProgressBar::valueChanged, [&](int v) {
        if (v == 33 || v == 67 || v == 100) atEnds.push_back(v);
    });
    EXPECT_EQ(progress.exec(), 1);
    EXPECT_EQ(atEnds, std::vector<int>({33, 67, 100}));
}

TEST_F(DlgMusicLibraryTest, CancellingADownloadLeavesNoFile) {
    // While false, the server's handler holds its answer back, which keeps the download unfinished
    // for as long as the test needs.
    std::atomic<bool> release{false};
    wctest::LocalHttpServer server([&](const wctest::HttpRequest&) {
        // Holds the answer until the test has cancelled (bounded, so a broken
        // run still ends).
        wctest::waitFor([&] { return release.load(); }, wctest::kWaitBoundMs, wctest::WhileWaiting::Nothing);
        wctest::HttpResponse r;
        r.body = musictest::trackBody("late");
        return r;
    });
    musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php")));
    // The library window is not opened in this test, so the download folders are made here.
    CreateDownloadFolders(folder);
    TVeyMusicLibrary library;
    library.LoadFromFolder(folder, QStringLiteral("russian"), false);
    TFormMusicProgress progress;
    progress.MusicLibraryPath = folder;
    progress.Tracks = {library.Tracks(4)};
    // show and not exec, since exec would not return before the window is finished and the test
    // has to press Cancel in between.
    progress.show();
    // Cancel comes only after the request has reached the server, so a running download is stopped
    // and not one that never began.
    ASSERT_TRUE(wctest::waitFor([&] { return !server.requests().empty(); }));
    progress.ButtonCancel->click();
    EXPECT_EQ(progress.result(), 2);
    EXPECT_TRUE(progress.Stop);
    // The temporary file has to go while the server is still holding its answer: the cleaning up
    // must not depend on the reply.
    ASSERT_TRUE(wctest::waitFor([&] { return QDir(folder + QStringLiteral("Temp")).isEmpty(); }));
    // Lets the held answer go. Otherwise the handler would wait until its time bound runs out.
    release = true;
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Audio/e.mp3")));
}

TEST_F(DlgMusicLibraryTest, EntryGivesTheChosenFiles) {
    TFormMusicLibraryParams params;
    // Source and user folder differ here: the catalogue is read from the first, and the files
    // handed back lie in the second.
    params.SrcPath = folder;
    params.DstAppDataPath = dir.path() + QStringLiteral("/user/");
    params.Language = QStringLiteral("russian");
    params.BassPlayer = &player;
    bool ownEnd = false;
    // The caller's handler, set before the dialog takes the player; after the dialog it has to be
    // in place again.
    player.OnEndPlaying = [&ownEnd](TBassPlayer*) { ownEnd = true; };
    // Answers in the user's place: picks the tracks and returns the dialog's result. The third
    // track comes before the first, so that the order of the answer can be checked.
    MusicLibraryAnswer() = [](TFormMusicLibrary& form) {
        form.SelectTracks = {form.CurrentTracks[2], form.CurrentTracks[0]};
        return 1;
    };
    QStringList files, titles;
    EXPECT_EQ(ShowMusicLibraryDialog(nullptr, params, files, titles), 1);
    // TearDown does not clear this hook, so a dialog opened by a later test would still be
    // answered by it.
    MusicLibraryAnswer() = nullptr;
    // Files and titles come in the order of selection, not of the catalogue, and belong together
    // by position.
    EXPECT_EQ(files, QStringList({params.DstAppDataPath + QStringLiteral("Audio/c.mp3"),
                                  params.DstAppDataPath + QStringLiteral("Audio/a.mp3")}));
    EXPECT_EQ(titles, QStringList({QStringLiteral("Band - Gamma"), QStringLiteral("Band - Alpha")}));
    ASSERT_TRUE(player.OnEndPlaying);
    player.OnEndPlaying(&player);
    EXPECT_TRUE(ownEnd);
}

TEST(MusicErrorWindow, ShowsTheTextAndTheSupportLine) {
    TFormMusicError form;
    // The message has several lines, with a blank one before the detail in brackets.
    form.SetMessage(QStringLiteral("Не удалось\r\n\r\n(Track missing)"));
    form.show();
    EXPECT_EQ(form.windowTitle(), CAPTION_MUSIC_LIB_MAIN);
    wctest::saveScreenshot(grabDrawn(form, {form.CloseButton->geometry().center(), QPoint(5, 5)}),
                           QStringLiteral("DlgMusicError"));
    form.close();
    TFormMusicProgress progress;
    // Shown without any tracks, only to have its picture taken.
    progress.show();
    wctest::saveScreenshot(grabDrawn(progress, {progress.ButtonCancel->geometry().center(), QPoint(5, 5)}),
                           QStringLiteral("DlgMusicProgress"));
}

} // namespace

namespace {

// The catalogue the build ships opens when the window is given no folder:
// every track listed, one of them left for the download, every cover
// decodes, the category files in both languages.
TEST(ShippedMusicCatalogue, OpensWithItsCoversAndCategories) {
    TFormMusicLibrary form;
    form.MusicLibraryLanguage = QStringLiteral("english");
    // MusicLibraryPath is left empty, so this call has to fill in the folder under the program
    // folder.
    form.InitLibraryView();
    ASSERT_EQ(form.MusicLibraryPath, wctest::programDir() + QStringLiteral("/Audio/MusicLibrary/"));
    // The number of tracks in the shipped catalogue; it has to be changed here whenever a track is
    // added or removed.
    ASSERT_EQ(form.VeyMusicLibrary.Count(), 12);
    int missing = 0;
    for (int i = 0; i < form.VeyMusicLibrary.Count(); ++i) {
        const TLibraryTrack* t = form.VeyMusicLibrary.Tracks(i);
        // Adds 1 for a track whose file is not there, so the sum must come to exactly one.
        missing += !QFileInfo(form.TrackFile(t)).isFile();
        EXPECT_FALSE(QImage(form.MusicLibraryPath + QStringLiteral("Cover/") + t->Cover).isNull())
            << qPrintable(t->Cover);
        // Each value a track carries must be a key of its category, in all six categories. IndexOf
        // gives a negative number for an unknown key, which would point to a misspelt tag in the
        // track list.
        for (TLibraryCategory* c :
             {&form.VeyMusicLibrary.CategoryGenres(), &form.VeyMusicLibrary.CategoryMoods(),
              &form.VeyMusicLibrary.CategoryTempo(), &form.VeyMusicLibrary.CategoryTimes(),
              &form.VeyMusicLibrary.CategoryCategories(), &form.VeyMusicLibrary.CategoryVocal()})
            for (const QString& value : t->GetCategoryValues(c->Tag()))
                EXPECT_GE(c->IndexOf(value), 0) << qPrintable(t->FileName) << " " << qPrintable(value);
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(form.VeyMusicLibrary.CategoryGenres().GetGUIValue(QStringLiteral("rock")),
              QStringLiteral("Rock"));
    // The same folder read in the other language: the key stays rock and only its caption changes.
    TVeyMusicLibrary russian;
    russian.LoadFromFolder(form.MusicLibraryPath, QStringLiteral("russian"), false);
    EXPECT_EQ(russian.CategoryGenres().GetGUIValue(QStringLiteral("rock")), QStringLiteral("Рок"));
    EXPECT_TRUE(form.ActionsNewMusics->IsNewMaterial(QStringLiteral("vows.mp3")));
    // The window saves its folder when it goes: the shipped one must stay as built.
    form.MusicLibraryPath.clear();
}

} // namespace
