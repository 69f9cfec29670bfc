// The effects catalogue as the main window's effects page shows it, driven
// through the page's own controls: the category panel, the search button and
// its box (typed into, then left at once), the favourites badge and button,
// the browser's keys, in English and German. The catalogue is a small one
// made here in the program's data folder before the window opens.
#include "ProjectTestSupport.h"

#include "ActionsEffectsPage.h"
#include "InterfaceTexts.h"
#include "TThumbnailGrid.h"
#include "TextFiles.h"
#include "VeyCategorysPanel.h"
#include "Waiting.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using projecttest::ProjectFixture;

namespace {

const int kEnglish = 0, kGerman = 2;

class EffectsHost : public ProjectFixture {
protected:
    void SetUp() override {
        if (!AppDataManager) InitAppDataManager();
        root = AppDataManager->AppDirectory + QStringLiteral("Templates/Effects2/");
        QDir(root).removeRecursively();
        category(QStringLiteral("01 Natur"), {"Name=Nature", "Name-German=Natur"}, true);
        effect(QStringLiteral("01 Natur/1 Wald"), {"ID=WALD", "Name=Forest", "Name-German=Wald",
                                                   "Tags=trees (green)", "Cat1=Nature", "Cat1-German=Natur"});
        effect(QStringLiteral("01 Natur/2 Tanne"),
               {"ID=FIR", "Name=Fir", "Name-German=Tanne", "Tags=ёлка", "Cat1=Nature", "Cat1-German=Natur"});
        effect(QStringLiteral("01 Natur/3 Eis"), {"ID=ICE", "Name=Ice", "Name-German=Eis", "Tags=елка winter",
                                                  "Cat1=Nature", "Cat1-German=Natur"});
        // Without its preview: never listed.
        effect(QStringLiteral("01 Natur/4 Hidden"),
               {"ID=HIDDEN", "Name=Hidden", "Cat1=Nature", "Cat1-German=Natur"}, false);
        // The identity of "1 Wald" again: the first one scanned is the effect.
        effect(QStringLiteral("01 Natur/5 Copy"),
               {"ID=WALD", "Name=Copy", "Cat1=Nature", "Cat1-German=Natur"});
        // A folder without Info.txt: its category's name, its folder's name.
        QDir().mkpath(root + QStringLiteral("02 City"));
        effect(QStringLiteral("02 City/1 Lights"), {"ID=LIGHTS", "Name=Lights", "Name-German=Lichter",
                                                    "Cat1=02 City", "Cat2=Party", "Cat2-German=Feier"});
        effect(QStringLiteral("02 City/2 Gap"), {"ID=GAP", "Name=Gap", "Cat1=02 City", "Cat3=Nature"});
        effect(QStringLiteral("02 City/3 Loose"), {"ID=LOOSE", "Name=Loose", "Tags=free"});
        effect(QStringLiteral("02 City/4 NoId"), {});
        // Two effects whose folders differ only in letter case.
        category(QStringLiteral("03 Winter"), {"Name=Winter"}, false);
        effect(QStringLiteral("03 Winter/Snow"), {"ID=SNOWA", "Name=Snow A", "Cat1=Winter"});
        effect(QStringLiteral("03 Winter/snow"), {"ID=SNOWB", "Name=Snow B", "Cat1=Winter"});
        // A category named only in German; an effect whose category is blank.
        category(QStringLiteral("04 Ohne"), {"Name-German=Ohne Namen"}, false);
        effect(QStringLiteral("04 Ohne/1 Plain"),
               {"ID=PLAIN", "Name=Plain", "Cat1=04 Ohne", "Cat1-German=Ohne Namen"});
        effect(QStringLiteral("04 Ohne/2 Blank"), {"ID=BLANK", "Name=Blank", "Cat1="});
        ProjectFixture::SetUp();
        form->MainWindowSetup();
        form->PanelMain->show();
        form->resize(1200, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
        language(kEnglish);
        QTest::mouseClick(form->ButtonPageEffects, Qt::LeftButton);
        ASSERT_TRUE(wctest::waitFor([&] { return form->BrowserEffects->isVisible(); }));
    }
    void TearDown() override {
        ProjectFixture::TearDown();
        QDir(root).removeRecursively();
    }

    void category(const QString& Folder, std::initializer_list<const char*> Info, bool Icon) {
        const QString path = root + Folder + QLatin1Char('/');
        QDir().mkpath(path);
        QStringList lines;
        for (const char* l : Info)
            lines << QString::fromUtf8(l);
        ASSERT_TRUE(WriteTextLines(path + QStringLiteral("Info.txt"), lines));
        if (Icon) {
            QImage icon(24, 24, QImage::Format_ARGB32);
            icon.fill(QColor(0, 160, 0));
            ASSERT_TRUE(icon.save(path + QStringLiteral("Icon.png")));
        }
    }
    void effect(const QString& Folder, std::initializer_list<const char*> Info, bool Preview = true) {
        const QString path = root + Folder + QLatin1Char('/');
        QDir().mkpath(path);
        if (Preview) {
            QImage preview(140, 116, QImage::Format_RGB32);
            preview.fill(QColor(40 + 20 * int(qHash(Folder) % 8), 90, 140));
            ASSERT_TRUE(preview.save(path + QStringLiteral("Preview.jpg")));
        }
        QFile t(path + QStringLiteral("Template.tmpfs"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("tmpfs");
        t.close();
        if (Info.size() == 0) return;
        QStringList lines;
        for (const char* l : Info)
            lines << QString::fromUtf8(l);
        ASSERT_TRUE(WriteTextLines(path + QStringLiteral("Info.txt"), lines));
    }

    void language(int Index) {
        form->ActionsLocalization->SetLanguage(Index, true);
        ASSERT_TRUE(wctest::waitFor([&] { return !categoryCaptions().isEmpty(); }));
    }
    TThumbnailGrid& browser() { return *form->BrowserEffects; }
    TVeyCategorysPanel& panel() { return *form->CategoriesEffects; }
    QStringList captions() {
        QStringList c;
        for (int i = 0; i < browser().Count(); ++i)
            c << browser().Item(i).Caption;
        return c;
    }
    // The browser's captions without the three editors listed on top.
    QStringList effects() {
        QStringList c = captions();
        for (const QString& pseudo :
             {CAPTION_ANIM_PHOTO_EFFECTS, CAPTION_PAN_ZOOM_EFFECTS, CAPTION_ANIM_PATH_EFFECTS})
            c.removeAll(pseudo);
        return c;
    }
    // The folders "Snow" and "snow" sort alike: their order is the file
    // system's, so the two captions are compared sorted.
    static QStringList snowSorted(QStringList List) {
        const qsizetype a = List.indexOf(QStringLiteral("Snow A")),
                        b = List.indexOf(QStringLiteral("Snow B"));
        if (a >= 0 && b >= 0 && std::abs(a - b) == 1) {
            List[std::min(a, b)] = QStringLiteral("Snow A");
            List[std::max(a, b)] = QStringLiteral("Snow B");
        }
        return List;
    }
    QStringList categoryCaptions() {
        QStringList c;
        if (panel().VeyCategoryItems().Count() == 0) return c;
        const TVeyCategoryItems& subs = panel().VeyCategoryItems().GetItem(0)->SubItems;
        for (int i = 0; i < subs.Count(); ++i)
            c << subs.GetItem(i)->Caption;
        return c;
    }
    // A click on the category panel's row of that caption, once it is drawn.
    void clickCategory(const QString& Caption) {
        int row = -1;
        ASSERT_TRUE(wctest::waitFor([&] {
            panel().update();
            const auto& objects = panel().SubItemsObjects();
            for (int i = 0; i < objects.size(); ++i)
                if (objects[i] && objects[i]->Caption == Caption) row = i;
            return row >= 0;
        })) << qPrintable(Caption);
        QTest::mouseClick(&panel(), Qt::LeftButton, {}, panel().SubItemsRects().at(row).center());
        ASSERT_TRUE(panel().Selection() && panel().Selection()->Caption == Caption) << qPrintable(Caption);
    }
    // An item's picture and its badge in the browser's viewport, scrolled into view.
    QPoint itemCentre(int Item) {
        browser().ScrollIntoView(Item);
        return browser().ItemRect(Item).translated(0, -browser().ViewY()).center();
    }
    QPoint badge(int Item) {
        browser().ScrollIntoView(Item);
        return form->ActionsEffects->FavoritesHotSpot(Item).center();
    }
    void click(const QPoint& At, Qt::MouseButton Button = Qt::LeftButton) {
        QTest::mouseClick(browser().viewport(), Button, {}, At);
    }
    // Each character as a key press with its text (Cyrillic too).
    static void type(QWidget* W, const QString& Text) {
        for (QChar c : Text)
            QTest::sendKeyEvent(QTest::Click, W, Qt::Key(c.toUpper().unicode()), QString(c), {});
    }
    // The search button, the text typed into the box and the box left at
    // once with Tab; the result once the search ran.
    QStringList search(const QString& Text) {
        QTest::mouseClick(form->ButtonEffectsFindBegin, Qt::LeftButton);
        QLineEdit* edit = form->EditEffectsFind;
        EXPECT_TRUE(wctest::waitFor([&] { return edit->isVisible() && edit->hasFocus(); }));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        type(edit, Text);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), Text);
        EXPECT_FALSE(browser().isEnabled()) << "the search waits for its timer";
        EXPECT_TRUE(wctest::waitFor([&] { return !form->PanelEffectsFindLoad->isVisible(); }));
        EXPECT_TRUE(browser().isEnabled());
        return captions();
    }

    QString root;
};

} // namespace

// Every category folder in name order, with its name in the interface's
// language (the folder's name where it has none for that language), then a
// category that only an effect names; each lists its effects in folder
// order. An effect without a preview, a second folder of one identity, a
// pair after a gap in the numbering and an effect without categories or
// with a blank one stay out of the category listings.
TEST_F(EffectsHost, CategoriesAndTheirEffectsInEnglishAndGerman) {
    const struct {
        int language;
        QStringList categories;
        QList<QStringList> listed; // per category after "all effects"
        QStringList all;
    } cases[] = {
        {kEnglish,
         {"Nature", "02 City", "Winter", "04 Ohne", "Party"},
         {{"Forest", "Fir", "Ice"}, {"Lights", "Gap", "4 NoId"}, {"Snow A", "Snow B"}, {"Plain"}, {"Lights"}},
         {"Forest", "Fir", "Ice", "Lights", "Gap", "Loose", "4 NoId", "Snow A", "Snow B", "Plain", "Blank"}},
        {kGerman,
         {"Natur", "02 City", "Winter", "Ohne Namen", "Feier"},
         {{"Wald", "Tanne", "Eis"},
          {"Lichter", "Gap", "4 NoId"},
          {"Snow A", "Snow B"},
          {"Plain"},
          {"Lichter"}},
         {"Wald", "Tanne", "Eis", "Lichter", "Gap", "Loose", "4 NoId", "Snow A", "Snow B", "Plain", "Blank"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language(c.language);
        ASSERT_EQ(categoryCaptions(), QStringList{CAPTION_EFFECTS_CAT_ALL} + c.categories);
        // The folder's icon beside its category; none for one an effect named.
        const TVeyCategoryItems& subs = panel().VeyCategoryItems().GetItem(0)->SubItems;
        EXPECT_EQ(subs.GetItem(1)->Icon.pixelColor(12, 12), QColor(0, 160, 0));
        EXPECT_TRUE(subs.GetItem(5)->Icon.isNull());
        clickCategory(CAPTION_EFFECTS_CAT_ALL);
        EXPECT_EQ(snowSorted(effects()), c.all);
        for (int i = 0; i < c.categories.size(); ++i) {
            clickCategory(c.categories[i]);
            EXPECT_EQ(snowSorted(effects()), c.listed[i]) << qPrintable(c.categories[i]);
            EXPECT_TRUE(form->LabelTitleEffects->text().startsWith(c.categories[i]));
        }
    }
}

// The search matches any typed word inside an effect's name or words in the
// interface's language; separators and parentheses split words, a word with
// "е" also finds "ё", and one with "ё" only "ё". The box is left at once
// (Tab): the search still runs when its timer fires.
TEST_F(EffectsHost, SearchTypedAndLeftAtOnce) {
    const struct {
        int language;
        const char* typed;
        QStringList found;
    } cases[] = {
        {kEnglish, "(forest)", {"Forest"}},
        {kEnglish, "tree;loose", {"Forest", "Loose"}},
        {kEnglish, "Елка", {"Fir", "Ice"}},
        {kEnglish, "ёлка", {"Fir"}},
        {kEnglish, "ЁЛКА", {"Fir"}},
        {kEnglish, "snow", {"Snow A", "Snow B"}},
        {kEnglish, "hidden copy", {}},
        {kEnglish, " -.:;? ", {}},
        {kEnglish, "wald", {}},
        {kGerman, "wald", {"Wald"}},
        {kGerman, "LICHT", {"Lichter"}},
        {kGerman, "forest", {}},
    };
    int shown = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.language != shown) language(shown = c.language);
        EXPECT_EQ(snowSorted(search(QString::fromUtf8(c.typed))), c.found);
        EXPECT_EQ(form->LabelEmptyEffects->isVisible(), c.found.isEmpty());
    }
    // Typed, then a category clicked before the timer: the search closes
    // and the category lists.
    QTest::mouseClick(form->ButtonEffectsFindBegin, Qt::LeftButton);
    type(form->EditEffectsFind, QStringLiteral("eis"));
    clickCategory(QStringLiteral("Feier"));
    EXPECT_EQ(captions(), QStringList{"Lichter"});
    EXPECT_FALSE(form->PanelEffectsFind->isVisible());
    EXPECT_TRUE(form->EditEffectsFind->text().isEmpty());
    EXPECT_TRUE(browser().isEnabled());
    // The clear button brings the category back.
    search(QStringLiteral("eis"));
    QTest::mouseClick(form->ButtonEffectsFindClear, Qt::LeftButton);
    EXPECT_EQ(captions(), QStringList{"Lichter"});
}

// The badge of the selected effect marks it (chosen by a click or by the
// arrow keys), a favourite's badge unmarks it; the favourites list the
// latest first, one taken away and marked again comes first. A right click
// on the badge marks nothing. Each folder is its own effect, even when two
// names differ only in letter case. The favourites stay after a language
// change, in the new language.
TEST_F(EffectsHost, FavouritesByTheBadgeTheKeysAndTheButton) {
    clickCategory(QStringLiteral("Nature"));
    ASSERT_EQ(effects(), (QStringList{"Forest", "Fir", "Ice"}));
    const auto item = [&](const QString& Caption) { return captions().indexOf(Caption); };
    click(itemCentre(item("Ice")));
    ASSERT_EQ(browser().SelectedIndex(), item("Ice"));
    click(badge(item("Ice")), Qt::RightButton);
    EXPECT_FALSE(form->ActionsEffects->IsFavorites(item("Ice")));
    click(badge(item("Ice")));
    EXPECT_TRUE(form->ActionsEffects->IsFavorites(item("Ice")));
    // Home, then Right twice: the keys choose Fir, then Forest's badge is
    // not the selected one's and marks nothing.
    browser().setFocus();
    QTest::keyClick(&browser(), Qt::Key_Home);
    for (int i = 0; i < item("Fir"); ++i)
        QTest::keyClick(&browser(), Qt::Key_Right);
    ASSERT_EQ(browser().SelectedIndex(), item("Fir"));
    click(badge(item("Forest")));
    EXPECT_FALSE(form->ActionsEffects->IsFavorites(item("Forest")));
    click(badge(item("Fir")));
    EXPECT_TRUE(form->ActionsEffects->IsFavorites(item("Fir")));
    // The one folder of two that differ in letter case.
    clickCategory(QStringLiteral("Winter"));
    ASSERT_EQ(snowSorted(captions()), (QStringList{"Snow A", "Snow B"}));
    click(itemCentre(item("Snow B")));
    click(badge(item("Snow B")));
    EXPECT_TRUE(form->ActionsEffects->IsFavorites(item("Snow B")));
    EXPECT_FALSE(form->ActionsEffects->IsFavorites(item("Snow A")));
    QTest::mouseClick(form->ButtonEffectsFavorites, Qt::LeftButton);
    EXPECT_EQ(captions(), (QStringList{"Snow B", "Fir", "Ice"}));
    // Ice unmarked in the favourites, then marked again in its category.
    click(badge(item("Ice")));
    EXPECT_EQ(captions(), (QStringList{"Snow B", "Fir", "Ice"})) << "the list stays until shown again";
    QTest::mouseClick(form->ButtonEffectsFavorites, Qt::LeftButton);
    ASSERT_EQ(snowSorted(captions()), (QStringList{"Snow A", "Snow B"})) << "back to the category";
    clickCategory(QStringLiteral("Nature"));
    click(itemCentre(item("Ice")));
    click(badge(item("Ice")));
    QTest::mouseClick(form->ButtonEffectsFavorites, Qt::LeftButton);
    EXPECT_EQ(captions(), (QStringList{"Ice", "Snow B", "Fir"}));
    language(kGerman);
    QTest::mouseClick(form->ButtonEffectsFavorites, Qt::LeftButton);
    EXPECT_EQ(captions(), (QStringList{"Eis", "Snow B", "Tanne"}));
}

// The effects page with the catalogue at the window's least and usual size,
// in English and German.
TEST_F(EffectsHost, Screenshots) {
    inEachLanguageAndSize([&](const QString& Where) {
        QTest::mouseClick(form->ButtonPageEffects, Qt::LeftButton);
        clickCategory(categoryCaptions().value(1));
        click(itemCentre(captions().size() - 1));
        // Taken once the screen shows the category panel and the browser as
        // they draw themselves now.
        const auto shows = [&](const QImage& s, QWidget& part) {
            return wctest::showsOwnDrawing(s, part, part.rect(), part.mapTo(form.get(), QPoint()), 9);
        };
        const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
            return s.size() == form->size() && shows(s, panel()) && shows(s, *browser().viewport());
        });
        EXPECT_TRUE(shows(shot, panel()) && shows(shot, *browser().viewport())) << qPrintable(Where);
        wctest::saveScreenshot(shot, QStringLiteral("EffectsCatalogue-") + Where);
    });
}
