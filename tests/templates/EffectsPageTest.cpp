// The effects page's controller on a small catalogue of its own: listings
// with the pseudo-effects, favourites, the badge's hot spot, the search with
// its loading panel, the apply button's rule and the drawn badges.
#include "ActionsEffectsPage.h"
#include "FrameEffectInfo.h"
#include "InterfaceTexts.h"
#include "ScreenGrab.h"
#include "StoryBoardBlockV21.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "TimeLineV21.h"
#include "TimeLineView.h"
#include "VeyCategorysPanel.h"
#include "Waiting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A drawn colour as read back (JPEG previews and blending move it a little).
bool nearColor(QRgb a, const QColor& b) {
    // The limit is strict, so each channel may be off by up to 23: for an expected red of 200, 177
    // to 223 pass. Alpha is not compared. The filled badge (240, 180, 0) and the outline grey
    // (160, 160, 160) lie 80 apart in red, so no pixel can match both.
    return std::abs(qRed(a) - b.red()) < 24 && std::abs(qGreen(a) - b.green()) < 24 &&
           std::abs(qBlue(a) - b.blue()) < 24;
}

// Fixture with a fresh catalogue on disk, a window and a filled page structure per test. The
// controller is not built here but by make(), so a test can first add page fields such as TimeLine
// or PopupMenuRandomEffects, and can end the controller early by closing a scope.
class EffectsPage : public ::testing::Test {
protected:
    // Two categories with three effects. Tests rely on the resulting positions: with the three
    // pseudo-effects at 0 to 2, Forest is item 3, Sunset 4 and Lights 5 in the full listing.
    void SetUp() override {
        // The trailing slash matters, as paths are made by plain concatenation, root +
        // "Cat1/Forest" for one.
        root = dir.path() + QStringLiteral("/Effects2/");
        category(QStringLiteral("Cat1"), QStringLiteral("Nature"));
        category(QStringLiteral("Cat2"), QStringLiteral("City"));
        effect(QStringLiteral("Cat1/Forest"), {"ID=FOREST", "Name=Forest", "Cat1=Nature"}, Qt::darkGreen);
        effect(QStringLiteral("Cat1/Sunset"), {"ID=SUN", "Name=Sunset", "Cat1=Nature"}, Qt::red);
        effect(QStringLiteral("Cat2/Lights"), {"ID=LIGHTS", "Name=Lights", "Cat1=City"}, Qt::yellow);
        window.resize(700, 500);
        // The widgets made with new belong to the window, directly or through a parent inside it,
        // so Qt deletes them with it and the fixture has no delete of its own.
        browser = new TThumbnailGrid(&window);
        browser->setGeometry(0, 40, 700, 460);
        title = new QLabel(&window);
        empty = new QLabel(QStringLiteral("(пусто)"), browser);
        load = new QWidget(&window);
        find = new QWidget(&window);
        edit = new QLineEdit(find);
        apply = new QPushButton(&window);
        page.Categories = &categories;
        page.Browser = browser;
        page.LabelTitle = title;
        page.LabelEmptyEffects = empty;
        page.PanelFindLoad = load;
        page.PanelFind = find;
        page.EditFind = edit;
        page.ButtonApplyEffect = apply;
        // Records the slide number passed with each apply, so tests can tell a drop on a frame
        // (its index) from a double click (-1), and an apply from none.
        page.ApplyEffect = [this](int slide) { applied << slide; };
        window.show();
    }

    // Returns void because the ASSERT macros need that. A failed assertion leaves this helper and
    // not the SetUp that called it, so later steps still run.
    void category(const QString& Folder, const QString& Name) {
        QDir().mkpath(root + Folder);
        ASSERT_TRUE(
            WriteTextLines(root + Folder + QStringLiteral("/Info.txt"), {QStringLiteral("Name=") + Name}));
    }
    // Writes the files of one effect. The preview counts for the listing: the favourites test
    // removes it to make an effect disappear while its folder stays.
    void effect(const QString& Folder, std::initializer_list<const char*> Info, Qt::GlobalColor Color) {
        const QString path = root + Folder + QLatin1Char('/');
        QDir().mkpath(path);
        QImage preview(140, 116, QImage::Format_RGB32);
        preview.fill(Color);
        // Qt picks the format from the suffix. JPEG is lossy, so the fill colour may not come back
        // exactly.
        ASSERT_TRUE(preview.save(path + QStringLiteral("Preview.jpg")));
        QFile t(path + QStringLiteral("Template.tmpfs"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("tmpfs");
        t.close();
        QStringList lines;
        for (const char* l : Info)
            lines << QString::fromUtf8(l);
        ASSERT_TRUE(WriteTextLines(path + QStringLiteral("Info.txt"), lines));
    }
    // Builds a controller in the order the tests depend on: page bound first, then the categories
    // filled, after which ShowEffects can be called. Ownership goes to the test, and since the
    // controller writes its files when destroyed, the end of the caller's scope decides when they
    // can be checked.
    std::unique_ptr<TActionsEffects> make() {
        auto e = std::make_unique<TActionsEffects>(&host, root);
        e->BindPage(page);
        e->FillEffectsCategorys();
        return e;
    }
    // Reads what the browser really shows, in item order, so a position in this list is also the
    // browser's item index. indexOf() uses that, and gives -1 for a caption not listed.
    QStringList captions() const {
        QStringList c;
        for (int i = 0; i < browser->Count(); ++i)
            c << browser->Item(i).Caption;
        return c;
    }
    int indexOf(const QString& Caption) const { return captions().indexOf(Caption); }

    // Declared first and therefore destroyed last, after the window and the other members that may
    // still refer to its files.
    wctest::TempDir dir;
    QString root;
    templatestest::TTemplateHost host;
    QWidget window;
    TVeyCategorysPanel categories;
    TThumbnailGrid* browser = nullptr;
    QLabel *title = nullptr, *empty = nullptr;
    QWidget *load = nullptr, *find = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* apply = nullptr;
    TEffectsPage page;
    QList<int> applied;
};

TEST_F(EffectsPage, ListingsPutThePseudoEffectsOnTopOfAllAndTheFirstCategoryOnly) {
    auto e = make();
    const QStringList pseudo{CAPTION_ANIM_PHOTO_EFFECTS, CAPTION_PAN_ZOOM_EFFECTS, CAPTION_ANIM_PATH_EFFECTS};
    e->ShowEffects(kEffectsListAll, -1);
    EXPECT_EQ(captions(), pseudo + QStringList({"Forest", "Sunset", "Lights"}));
    // The names follow the browser's items one for one.
    ASSERT_EQ(e->CurrentPreviews.size(), browser->Count());
    // A pseudo-effect answers with a fixed dialog name where a catalogue effect gives the path of
    // its template.
    EXPECT_EQ(e->GetEffectName(0), kAnimPhotoDialog);
    EXPECT_EQ(e->GetEffectName(2), kAnimPathDialog);
    EXPECT_EQ(e->GetEffectName(4), root + QStringLiteral("Cat1/Sunset/Template.tmpfs"));
    // Six items are listed, 0 to 5, so 6 is the first index past the end and must give an empty
    // name.
    EXPECT_EQ(e->GetEffectName(6), QString());
    EXPECT_EQ(browser->Item(4).FileName, root + QStringLiteral("Cat1/Sunset/Preview.jpg"));
    EXPECT_EQ(browser->Item(0).Tag, kEffectTagAnimPhoto);
    EXPECT_EQ(browser->SelectedIndex(), -1);
    e->ShowEffects(0, -1);
    EXPECT_EQ(captions(), pseudo + QStringList({"Forest", "Sunset"}));
    e->ShowEffects(1, -1);
    EXPECT_EQ(captions(), QStringList{"Lights"});
    // isVisibleTo asks whether the label would show along with the window, so the answer does not
    // hang on the window being on screen.
    EXPECT_FALSE(empty->isVisibleTo(&window));
    e->ShowEffects(7, -1); // a category that is gone lists nothing
    EXPECT_EQ(browser->Count(), 0);
    EXPECT_TRUE(empty->isVisibleTo(&window));
    // The category panel lists all effects, then each category.
    const TVeyCategoryItem* top = categories.VeyCategoryItems().GetItem(0);
    // One entry for all effects plus two categories makes three. The category number is therefore
    // one less than the position: City is category 1 at position 2.
    ASSERT_EQ(top->SubItems.Count(), 3);
    EXPECT_EQ(top->SubItems.GetItem(0)->Tag, kEffectsListAll);
    EXPECT_EQ(top->SubItems.GetItem(2)->Caption, QStringLiteral("City"));
}

// Two controllers run one after the other on the same folder. The first saves on destruction, the
// second loads that state, and the file is read once the second has gone too.
TEST_F(EffectsPage, FavouritesNewestFirstAndAGoneEffectKeptInTheFile) {
    {
        auto e = make();
        e->ShowEffects(kEffectsListAll, -1);
        // Added as Sunset, pan and zoom, Lights, so newest first must give the reverse. The full
        // listing stays up during the loop, which keeps the indices from indexOf() valid.
        for (const QString& c :
             {QStringLiteral("Sunset"), CAPTION_PAN_ZOOM_EFFECTS, QStringLiteral("Lights")})
            e->AddFavorites(indexOf(c));
        e->ShowEffects(kEffectsListFavorites, -1);
        EXPECT_EQ(captions(), (QStringList{"Lights", CAPTION_PAN_ZOOM_EFFECTS, "Sunset"}));
        EXPECT_TRUE(title->text().startsWith(CAPTION_EFFECTS_FAVORITES));
    } // saves the catalogue and the favourites
    // The effect's folder loses its preview: no longer listed, still a favourite.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("Cat1/Sunset/Preview.jpg")));
    {
        auto e = make();
        e->ShowEffects(kEffectsListFavorites, -1);
        EXPECT_EQ(captions(), (QStringList{"Lights", CAPTION_PAN_ZOOM_EFFECTS}));
        // Index 0 refers to the favourites listing now shown, so this removes Lights. Saving must
        // then drop LIGHTS yet keep SUN, which this controller could not list.
        e->DelFavorites(0);
    }
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(root + QStringLiteral("Favorites.dat"), &lines));
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QLatin1String("SUN")));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("LIGHTS")));
}

TEST_F(EffectsPage, TheBadgeAnswersOnlyTheSelectedItemOrAFavourite) {
    auto e = make();
    e->ShowEffects(1, -1); // Lights alone
    // One slide, and it is selected. Without that the double click further down could not apply an
    // ordinary effect.
    host.Frames = {true};
    const QPoint spot = e->FavoritesHotSpot(0).center();
    QWidget* view = browser->viewport();
    const auto click = [view](QPoint At) { QTest::mouseClick(view, Qt::LeftButton, {}, At); };
    // Press, release, the second press as a double click, release: as a mouse sends them.
    const auto doubleClick = [view](QPoint At) {
        QTest::mouseClick(view, Qt::LeftButton, {}, At);
        QTest::mouseDClick(view, Qt::LeftButton, {}, At);
        QTest::mouseRelease(view, Qt::LeftButton, {}, At);
    };
    // Makes sure the badge's centre lies on item 0. Otherwise the next click could leave the item
    // unselected simply by missing it.
    ASSERT_EQ(browser->ItemAt(spot), 0);
    click(spot); // unselected: neither selects nor adds
    EXPECT_EQ(browser->SelectedIndex(), -1);
    EXPECT_FALSE(e->IsFavorites(0));
    click(browser->ItemRect(0).center());
    EXPECT_EQ(browser->SelectedIndex(), 0);
    click(spot); // the selected item's outline adds
    EXPECT_TRUE(e->IsFavorites(0));
    // With the selection gone, being a favourite is the one reason left for the badge to answer.
    browser->ClearSelection();
    click(spot); // a favourite's filled badge removes, selected or not
    EXPECT_FALSE(e->IsFavorites(0));
    // A double click on the badge applies nothing; on the picture it applies.
    click(browser->ItemRect(0).center());
    doubleClick(spot);
    EXPECT_TRUE(applied.isEmpty());
    doubleClick(browser->ItemRect(0).center());
    // Exactly one entry: the two presses of a double click must not apply twice. The -1 means that
    // no particular slide was named, unlike a drop, which passes the frame's index.
    EXPECT_EQ(applied, QList<int>{-1});
}

// The counters: a thumbnail chosen and previewed is no view (only the slide
// editor's preview is); the pseudo-effects count under their fixed keys, an
// effect under its ID, first category and name.
TEST_F(EffectsPage, CountersTakeFixedKeysForThePseudoEffectsAndNoViewForASelection) {
    auto e = make();
    ASSERT_NE(e->MiniTrackingEffects, nullptr);
    e->ShowEffects(kEffectsListAll, -1);
    host.Frames = {true};
    // Selects an item as a user would and reports whether that worked. Item rectangles are in
    // content coordinates, so the scroll offset is taken off: a centre at 300 with ViewY at 100 is
    // clicked at 200 in the viewport.
    const auto pick = [&](int Item) {
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                          browser->ItemRect(Item).translated(0, -browser->ViewY()).center());
        // Called directly so that the test need not wait for a timer. This is the step that could
        // wrongly count a view.
        e->OnSelectPreview(); // what the host's preview timer runs next
        return browser->SelectedIndex() == Item;
    };
    // A line reads key, category, name and count, parted by double bars. Item 3 has ID=FOREST,
    // Cat1=Nature and Name=Forest, and one use gives FOREST||Nature||Forest=1. The pseudo-effects
    // have Special in the category's place.
    const struct {
        int item;
        const char* line;
    } cases[] = {
        {1, "PanZoomDialog||Special||PanZoom=1"},
        {0, "AnimPhotoDialog||Special||AnimPhoto=1"},
        {2, "AnimPathDialog||Special||AnimPath=1"},
        {3, "FOREST||Nature||Forest=1"},
    };
    for (const auto& c : cases) {
        // Adds the expected line to failure messages, as the assertions below are shared by four
        // cases.
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(pick(c.item));
        // Works because pick() has just selected the item: the badge of an item neither selected
        // nor marked ignores clicks.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, e->FavoritesHotSpot(c.item).center());
        ASSERT_TRUE(e->IsFavorites(c.item));
        EXPECT_TRUE(e->MiniTrackingEffects->FavoritesEffectsList.contains(QLatin1String(c.line)));
        e->TrackEffectUsage(true);
        EXPECT_TRUE(e->MiniTrackingEffects->ApplyEffectsList.contains(QLatin1String(c.line)));
    }
    // Checked after four selections with their previews, so one stray view from any of them would
    // show here.
    EXPECT_TRUE(e->MiniTrackingEffects->ViewEffectsList.isEmpty())
        << e->MiniTrackingEffects->ViewEffectsList.join(QLatin1Char(' ')).toStdString();
    // Removing the mark takes the line away again.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, e->FavoritesHotSpot(1).center());
    // Item 3 is the selected one by now. Item 1 still answers on its badge because it is a
    // favourite.
    EXPECT_FALSE(e->MiniTrackingEffects->FavoritesEffectsList.contains(
        QStringLiteral("PanZoomDialog||Special||PanZoom=1")));
}

TEST_F(EffectsPage, SearchShowsTheLoadingPanelUntilTheTimerAndMatchesPseudoCaptions) {
    auto e = make();
    e->ShowEffects(kEffectsListAll, -1);
    // Five characters from inside the caption, starting at the third, so a match on the beginning
    // alone would not find it.
    edit->setText(CAPTION_ANIM_PHOTO_EFFECTS.mid(2, 5));
    e->OnSearchBegin();
    EXPECT_TRUE(load->isVisibleTo(&window));
    EXPECT_FALSE(browser->isEnabled());
    // OnSearchBegin only prepares the search: panel up, browser locked. The wait lets events run
    // until the timer has done the search and hidden the panel again.
    ASSERT_TRUE(wctest::waitFor([&] { return !load->isVisibleTo(&window); }));
    EXPECT_TRUE(browser->isEnabled());
    ASSERT_GE(browser->Count(), 1);
    EXPECT_EQ(browser->Item(0).Tag, kEffectTagAnimPhoto);
    // A blank text matches no pseudo-effect.
    edit->setText(QStringLiteral("   "));
    e->OnSearchBegin();
    // The timer's handler is called by hand this time, which gives the result without waiting.
    e->OnSearchForTimer();
    for (int i = 0; i < browser->Count(); ++i)
        EXPECT_GE(browser->Item(i).Tag, 0) << i;
    // Cancel lists the category again.
    e->OnSearchCancel();
    // Three pseudo-effects and three catalogue effects: the full listing from before the search is
    // back.
    EXPECT_EQ(browser->Count(), 6);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(EffectsPage, ApplyNeedsASelectedSlideExceptForTheTravelMap) {
    auto e = make();
    e->ShowEffects(kEffectsListAll, -1);
    // Two slides, neither selected. The loop switches the second one, so the rule has to look
    // beyond the first slide.
    host.Frames = {false, false};
    struct Case {
        QString Caption;
        bool SlideSelected, Enabled;
    };
    // The Forest pair differs only in the slide's selection, which shows that this decides. Of the
    // two pseudo-effects tried without a selected slide, the path effect is exempt from the rule
    // and pan and zoom is not.
    for (const Case& c :
         {Case{"Forest", false, false}, Case{"Forest", true, true},
          Case{CAPTION_ANIM_PATH_EFFECTS, false, true}, Case{CAPTION_PAN_ZOOM_EFFECTS, false, false}}) {
        host.Frames[1] = c.SlideSelected;
        browser->SetSelectedIndex(indexOf(c.Caption));
        // Called explicitly because changing host.Frames is a plain assignment that notifies
        // nobody.
        e->UpdateButtons();
        EXPECT_EQ(apply->isEnabled(), c.Enabled) << c.Caption.toStdString() << c.SlideSelected;
    }
    browser->ClearSelection();
    e->UpdateButtons();
    EXPECT_FALSE(apply->isEnabled());
}

TEST_F(EffectsPage, ADragShowsItsThumbnailPastFourPixelsAndADropAppliesToTheFrameUnderIt) {
    // The browser ends at y 500, so the window is made taller to hold the timeline from 520 to
    // 680.
    window.resize(700, 700);
    // A local object with a parent: it is destroyed before the window and leaves the parent's
    // child list by itself, so it is not deleted twice. The controller is created after it and so
    // goes first, while the timeline still exists.
    TTimeLineV21 timeLine(&window);
    timeLine.setGeometry(0, 520, 700, 160);
    timeLine.show();
    // Must be set before make(), which hands the page to the controller.
    page.TimeLine = &timeLine;
    auto e = make();
    e->ShowEffects(1, -1); // Lights alone
    host.Frames = {false, false};
    timeLine.CurrentFrames.clear();
    // Frames placed by hand so the hits are known: the first spans x 10 to 99, the second 110 to
    // 199, both y 10 to 79. Point (150, 40) is thus in frame 1, (20, 20) in frame 0 and (600, 40)
    // in neither.
    for (int i = 0; i < 2; ++i) {
        TFrameImageInfo info;
        info.Index = i;
        info.FrameRect = QRect(10 + i * 100, 10, 90, 70);
        timeLine.CurrentFrames.push_back(info);
    }
    const QPoint item = browser->ItemRect(0).center();
    const QPoint begin = browser->viewport()->mapToGlobal(item);
    const QPoint overSecond = timeLine.mapToGlobal(QPoint(150, 40));
    // Runs one whole drag through the controller's handlers. The press takes a viewport point; the
    // start, the moves and the release take global ones, since a drag leaves the browser.
    const auto dragTo = [&](const QPoint& end) {
        e->BrowserImageMouseDown(item);
        e->BrowserDragBegin(begin);
        // Three pixels on each axis must stay below the limit, although the sum is 6 and the
        // diagonal about 4.2. The distance is therefore judged per axis.
        e->BrowserImageMouseMove(Qt::LeftButton, begin + QPoint(3, 3));
        // The form may not exist before the first real drag, hence the null test.
        const bool shownEarly = e->DragDropForm() && e->DragDropForm()->isVisible();
        e->BrowserImageMouseMove(Qt::LeftButton, end);
        EXPECT_FALSE(shownEarly) << "under 4 pixels";
        EXPECT_TRUE(e->DragDropForm() && e->DragDropForm()->isVisible());
        e->BrowserImageMouseUp(end);
        EXPECT_FALSE(e->DragDropForm()->isVisible());
    };
    // The untouched empty first slide takes nothing.
    host.FirstEmpty = true;
    // The same drop is made twice with only FirstEmpty changed, so the different result can come
    // from nothing else. No slide is selected either time: a drop names its own target.
    dragTo(overSecond);
    EXPECT_TRUE(applied.isEmpty());
    host.FirstEmpty = false;
    dragTo(overSecond);
    EXPECT_EQ(applied, QList<int>{1});
    // Released beside the frames: nothing.
    dragTo(timeLine.mapToGlobal(QPoint(600, 40)));
    EXPECT_EQ(applied, QList<int>{1});
    EXPECT_EQ(e->TimeLineFrameAt(timeLine.mapToGlobal(QPoint(20, 20))), 0);
}

// While a dragged effect is over the timeline, the frame under the pointer
// is bordered as the slide it would go to; off the timeline, and once let
// go, no frame is.
TEST_F(EffectsPage, ADraggedEffectBordersTheTimelineFrameUnderThePointer) {
    window.resize(700, 700);
    TTimeLineV21 timeLine(&window);
    // Installed before the controller is made, and needed for moving(), which reads the state from
    // the timeline's active view.
    InstallTimeLineViews(timeLine); // the storyboard the host window shows
    timeLine.setGeometry(0, 520, 700, 160);
    timeLine.show();
    page.TimeLine = &timeLine;
    auto e = make();
    e->ShowEffects(1, -1);
    host.Frames = {false, false};
    host.FirstEmpty = false;
    QWidget* viewport = browser->viewport();
    // Sends real events to the viewport, so their routing to the controller is tested as well. The
    // local point may lie outside the viewport, as it does when a widget holds the mouse during a
    // drag. By Qt's convention a move names no button, and Buttons is the state after the event,
    // hence NoButton on release.
    const auto send = [&](QEvent::Type Type, const QPoint& Global, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, viewport->mapFromGlobal(Global), Global,
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // A timeline without an active view counts as having no border.
    const auto moving = [&] { return timeLine.ActiveView() ? timeLine.ActiveView()->MovingMode() : mmNone; };
    const QPoint begin = viewport->mapToGlobal(browser->ItemRect(0).center());
    send(QEvent::MouseButtonPress, begin, Qt::LeftButton);
    // Ten pixels is past the drag limit, so the thumbnail appears while the pointer is still over
    // the browser.
    send(QEvent::MouseMove, begin + QPoint(10, 10), Qt::LeftButton);
    ASSERT_TRUE(e->DragDropForm() && e->DragDropForm()->isVisible());
    EXPECT_EQ(moving(), mmNone) << "still over the browser";
    send(QEvent::MouseMove, timeLine.mapToGlobal(QPoint(150, 40)), Qt::LeftButton);
    EXPECT_EQ(moving(), mmFrameWithBorder);
    // The border must go when the pointer leaves the timeline. It is then brought back, so that
    // the release below has something to clear.
    send(QEvent::MouseMove, begin + QPoint(20, 20), Qt::LeftButton);
    EXPECT_EQ(moving(), mmNone) << "back over the browser";
    send(QEvent::MouseMove, timeLine.mapToGlobal(QPoint(150, 40)), Qt::LeftButton);
    EXPECT_EQ(moving(), mmFrameWithBorder);
    send(QEvent::MouseButtonRelease, timeLine.mapToGlobal(QPoint(150, 40)), Qt::NoButton);
    EXPECT_EQ(moving(), mmNone);
    EXPECT_FALSE(e->DragDropForm()->isVisible());
}

TEST_F(EffectsPage, RandomMenuAndALanguageChangeRebuildFromTheCatalogue) {
    // The menu and the list of runs are declared outside the inner scope, so they outlive the
    // controller that uses them.
    QMenu menu;
    page.PopupMenuRandomEffects = &menu;
    QList<int> runs;
    page.RandomEffects = [&](int category) { runs << category; };
    {
        auto e = make();
        // "All effects", then a separator and an item per category.
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(texts, (QStringList{CAPTION_ALL_EFFECTS, "-", "Nature", "-", "City"}));
        // Actions are 0 all effects, 1 separator, 2 Nature, 3 separator, 4 City. Triggering 4 must
        // report category 1, the catalogue's number and not the menu position.
        menu.actions().at(4)->trigger();
        menu.actions().at(0)->trigger();
        EXPECT_EQ(runs, (QList<int>{1, kEffectsListAll}));
        e->ShowEffects(kEffectsListAll, -1);
        e->AddFavorites(indexOf(QStringLiteral("Lights")));
        // A language change keeps the favourites and reads the folders again.
        category(QStringLiteral("Cat3"), QStringLiteral("Sea"));
        // Cat3 was written after make(), so it can appear only if the folders are read again. It
        // holds no effects and is listed all the same.
        e->ReloadEffectsForChangeLang();
        // Two actions more than the five before: a separator and Sea. The panel likewise grows
        // from three entries to four.
        EXPECT_EQ(menu.actions().size(), 7);
        EXPECT_EQ(categories.VeyCategoryItems().GetItem(0)->SubItems.Count(), 4);
        // Checked while the controller is alive, so the file does not owe its existence to the
        // saving at the end.
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Favorites.dat")));
    }
    // The cache is dropped at the end, so the next start reads the new names.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("Effects.dat")));
}

TEST_F(EffectsPage, TheBrowserDrawsTheOverlayAndTheBadges) {
    auto e = make();
    e->ShowEffects(kEffectsListAll, -1);
    // One item for each badge state: Forest becomes a favourite, Sunset is selected, and Lights is
    // neither and must show no badge.
    const int forest = indexOf(QStringLiteral("Forest")), sunset = indexOf(QStringLiteral("Sunset"));
    e->AddFavorites(forest);
    browser->SetSelectedIndex(sunset);
    const auto near = nearColor;
    // Window coordinates of viewport points.
    const QPoint origin = browser->viewport()->mapTo(&window, QPoint(0, 0));
    // The overlay starts at (9, 8) from the item's corner; the further (12, 6) moves the sample
    // inside it, away from its blended edge.
    const QPoint overlay = origin + browser->ItemRect(0).topLeft() + QPoint(9 + 12, 8 + 6);
    const QPoint filled = origin + e->FavoritesHotSpot(forest).center();
    const QRect ring = e->FavoritesHotSpot(sunset).translated(origin);
    // Painting follows the state change later, so the grab is judged by its colours and not taken
    // at once. The expectations below repeat the tests one by one, to tell which pixel was wrong.
    const QImage shot = wctest::grabWhen(window, [&](const QImage& s) {
        return near(s.pixel(overlay), QColor(200, 60, 160)) && near(s.pixel(filled), QColor(240, 180, 0));
    });
    wctest::saveScreenshot(shot, QStringLiteral("EffectsPage"));
    // The living photo's first overlay 9 right and 8 below the picture's corner.
    EXPECT_TRUE(near(shot.pixel(overlay), QColor(200, 60, 160)));
    // The favourite's filled badge; the selected item's outline; none elsewhere.
    EXPECT_TRUE(near(shot.pixel(filled), QColor(240, 180, 0)));
    // Taken one pixel in from the left edge at half height, because an outline has its colour at
    // the rim and not at the centre.
    EXPECT_TRUE(near(shot.pixel(ring.left() + 1, ring.center().y()), QColor(160, 160, 160)));
    const QPoint lights = origin + e->FavoritesHotSpot(indexOf(QStringLiteral("Lights"))).center();
    EXPECT_FALSE(near(shot.pixel(lights), QColor(240, 180, 0)));
    EXPECT_FALSE(near(shot.pixel(lights), QColor(160, 160, 160)));
}

} // namespace

namespace {

// The host window's right panel with the player's bottom bar, the apply
// button and the helper timer, as the intro panels see them.
class EffectIntro : public ::testing::Test {
protected:
    // The panel is 500 by 600 with the bar starting at y 540; the expected geometry in the tests
    // is worked out from these numbers. Apply starts disabled, so a test must enable it to get the
    // Run button.
    void SetUp() override {
        right.resize(500, 600);
        bottom = new QWidget(&right);
        bottom->setGeometry(0, 540, 500, 60);
        apply = new QPushButton(&right);
        apply->setEnabled(false);
        helper.setInterval(55);
        helper.setSingleShot(true);
        // Plays the host's part when the timer fires: note the Tag, press apply if it is enabled,
        // then reset the Tag. The order matters, since resetting first would lose the number that
        // tests compare.
        QObject::connect(&helper, &QTimer::timeout, [this] {
            tags << helper.property("Tag").toInt();
            if (apply->isEnabled()) apply->click();
            helper.setProperty("Tag", 0);
        });
        QObject::connect(apply, &QPushButton::clicked, [this] { ++pressed; });
        SetEffectInfoHost({&right, nullptr, bottom, apply, &helper});
        right.show();
    }
    // The host is shared state outside the fixture and holds pointers to this fixture's widgets.
    // The panels go first, while their parent still exists, and then the pointers are cleared so
    // the next test does not meet stale ones.
    void TearDown() override {
        HideEffectInfoPanels();
        SetEffectInfoHost({});
    }

    QWidget right;
    QWidget* bottom = nullptr;
    QPushButton* apply = nullptr;
    QTimer helper;
    QList<int> tags;
    int pressed = 0;
};

TEST_F(EffectIntro, PlacedBetweenTheTopAndThePlayersBarWithRunWhileApplyIsEnabled) {
    ShowAnimPathInfo();
    TFormEffectInfo* panel = EffectInfoPanel(3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &right);
    // Area: 6 below the top to 2 above the bar (538): centred, width - 4.
    EXPECT_EQ(panel->geometry(), QRect(2, 6 + (532 - 407) / 2, 496, 407));
    EXPECT_FALSE(panel->ButtonRun->isVisibleTo(panel));
    ShowAnimPathInfo(); // exists: nothing new
    EXPECT_EQ(EffectInfoPanel(3), panel);
    apply->setEnabled(true);
    right.resize(500, 700);
    bottom->move(0, 640);
    // Recomputes the place and the Run button together. With the bar at 640 the area is 638 - 6 =
    // 632 high, and the panel moves to 6 + 112 = 118.
    UpdateEffectInfoBounds();
    EXPECT_EQ(panel->y(), 6 + (632 - 407) / 2);
    EXPECT_TRUE(panel->ButtonRun->isVisibleTo(panel));
    // The panel as shown: its drawn picture at the top, centred.
    const QPoint picture = panel->ImageClient->geometry().center() + panel->pos();
    const QImage shot = wctest::grabWhen(
        right, [&](const QImage& s) { return nearColor(s.pixel(picture), QColor(230, 110, 30)); });
    EXPECT_TRUE(nearColor(shot.pixel(picture), QColor(230, 110, 30))) << std::hex << shot.pixel(picture);
    wctest::saveScreenshot(shot, QStringLiteral("EffectIntro"));
    EXPECT_FALSE(panel->LabelTitle1->text().isEmpty());
}

TEST_F(EffectIntro, RunPressesApplyThroughTheHelperTimerAndAnotherSelectionFreesThePanel) {
    ShowAnimPhotoInfo();
    // A QPointer turns null when its object is deleted, which lets the test see below that the
    // panel was really freed and not just hidden.
    QPointer<TFormEffectInfo> panel = EffectInfoPanel(2);
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->ButtonRun, Qt::LeftButton); // apply disabled: nothing
    EXPECT_FALSE(helper.isActive());
    apply->setEnabled(true);
    // Lets the panel take in that apply is now enabled, which is what makes its Run button
    // available.
    panel->UpdateBounds();
    QTest::mouseClick(panel->ButtonRun, Qt::LeftButton);
    // Run does not press apply itself but starts the helper timer, so the click arrives later.
    // When the wait sees it, the timer's handler has finished as well, and the Tag is already back
    // at 0.
    ASSERT_TRUE(wctest::waitFor([&] { return pressed == 1; }));
    EXPECT_EQ(tags, QList<int>{2});
    EXPECT_EQ(helper.property("Tag").toInt(), 0);
    HideEffectInfoPanels();
    // Null directly after the call, with no event loop turn between, so the panel is deleted at
    // once and not by deleteLater.
    EXPECT_FALSE(panel);
    EXPECT_EQ(EffectInfoPanel(2), nullptr);
    ShowEffectInfoForTag(kEffectTagPanZoom);
    EXPECT_NE(EffectInfoPanel(1), nullptr);
}

// The living photo's picture moves, lying over the panel's picture between
// the titles and the Run button.
TEST_F(EffectIntro, TheLivingPhotoPanelsPictureMovesBetweenTheTitlesAndRun) {
    // Enabled before the panel is shown, so that the Run button has its place and can serve as the
    // lower limit.
    apply->setEnabled(true);
    ShowAnimPhotoInfo();
    TFormEffectInfo* panel = EffectInfoPanel(2);
    ASSERT_NE(panel, nullptr);
    panel->UpdateBounds();
    const QRect moving = panel->ImageAnimation->geometry();
    EXPECT_TRUE(panel->rect().contains(moving));
    EXPECT_GT(moving.top(), panel->LabelTitle2->geometry().bottom());
    EXPECT_LT(moving.bottom(), panel->ButtonRun->geometry().top());
    const QImage first = panel->ImageAnimation->pixmap().toImage();
    // QImage compares the pixels, so one changed pixel is enough to count as movement. The wait
    // runs the events that drive the animation.
    ASSERT_TRUE(wctest::waitFor([&] { return panel->ImageAnimation->pixmap().toImage() != first; }))
        << "the picture never moved";
    // Accepts the first grab: this picture is saved for viewing and no colour in it is tested.
    const QImage shot = wctest::grabWhen(right, [](const QImage&) { return true; });
    wctest::saveScreenshot(shot, QStringLiteral("EffectIntroLivingPhoto"));
}

} // namespace
