// The host window's menu bar and title bar as a user meets them: every shown
// entry of every menu carries a caption in each of the ten languages (none
// left in Russian elsewhere), the menus hold their commands and bring their
// states up to date when they open, and the
// drawn title bar's buttons and drag.
#include "ProjectTestSupport.h"

#include "ActionsBrowser.h"
#include "ActionsGUI.h"
#include "ActionsLocalization.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsTransitions.h"
#include "ImageButton.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TextFit.h"
#include "TimeLineModel.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using projecttest::ProjectFixture;
using projecttest::rightClick;

namespace {

enum { kFile, kEdit, kProject, kSlide, kSettings, kHelp, kMenus };

// The language indexes of the ten language files; 5 is Russian.
constexpr int kLanguageIndexes[] = {5, 0, 1, 2, 3, 4, 6, 7, 8, 9};

class HostMenus : public ProjectFixture {
protected:
    void SetUp() override {
        savedSlots = TMainForm::CommandSlots();
        ProjectFixture::SetUp();
        savedLanguage = LangIndex;
    }
    void TearDown() override {
        for (QMenu* menu : form->findChildren<QMenu*>())
            menu->close();
        form->ActionsLocalization->SetLanguage(savedLanguage, false);
        TMainForm::CommandSlots() = savedSlots;
        ProjectFixture::TearDown();
    }
    TActionsGUI& gui() { return *form->ActionsGUI; }
    QMenu* popup(int i) { return gui().MainMenuItems[size_t(i)].PopupMenu; }
    QLabel* label(int i) { return gui().MainMenuItems[size_t(i)].LabelMenu; }
    QAction* item(const char* Name) { return form->findChild<QAction*>(QLatin1String(Name)); }
    QPushButton* button(const char* Name) { return form->findChild<QPushButton*>(QLatin1String(Name)); }
    // Shows the window with the project open (not the start frame) at its usual size.
    void showProject() {
        form->PanelMain->show();
        form->resize(1100, 760);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    }
    // Shows the music page and, as a click on its category panel does, the
    // music list (0) or the voice list (1).
    void showSoundList(int List) {
        QTest::mouseClick(form->ButtonPageMusic, Qt::LeftButton);
        TVeyCategorysPanel* categories = form->CategoriesTracksList;
        ASSERT_TRUE(wctest::waitFor([&] {
            return categories->isVisible() && categories->ItemsRects().size() > List &&
                   !categories->ItemsRects()[List].isEmpty();
        }));
        QTest::mouseClick(categories, Qt::LeftButton, {}, categories->ItemsRects()[List].center());
        QWidget* page = List == 0 ? form->PageMusicTrackList : form->PageRecordsTrackList;
        EXPECT_TRUE(wctest::waitFor([&] { return page->isVisible(); })) << List;
    }
    // Opens menu i of the menu bar as a click on its label does.
    QMenu* open(int i) {
        for (int k = 0; k < kMenus; ++k)
            popup(k)->close();
        QTest::mouseClick(label(i), Qt::LeftButton);
        EXPECT_TRUE(wctest::waitFor([&] { return popup(i)->isVisible(); })) << i;
        return popup(i);
    }
    // Every entry a person sees in Menu and, opened in turn, its submenus.
    void checkCaptions(QMenu* Menu, int Language, const QString& Where, int& Seen) {
        for (QAction* a : Menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QString where = Where + QLatin1Char('/') + a->objectName() +
                                  (a->menu() ? QLatin1Char('/') + a->menu()->objectName() : QString());
            const QString text = a->text().remove(QLatin1Char('&')).trimmed();
            ++Seen;
            EXPECT_FALSE(text.isEmpty()) << "language " << Language << ": " << qPrintable(where);
            if (Language != 5) {
                EXPECT_FALSE(wctest::hasCyrillic(text))
                    << "language " << Language << ": " << qPrintable(where) << " \"" << qPrintable(text)
                    << "\"";
            }
            if (QMenu* sub = a->menu()) {
                sub->popup(Menu->mapToGlobal(Menu->actionGeometry(a).topRight()));
                EXPECT_TRUE(wctest::waitFor([&] { return sub->isVisible(); })) << qPrintable(where);
                checkCaptions(sub, Language, where, Seen);
                sub->close();
            }
        }
    }
    // Clicks Entry in the open Menu, or in the submenu of one of its entries
    // (opened by a click on that entry first); false when it is not there.
    static bool chooseEntry(QMenu* Menu, QAction* Entry) {
        if (!Menu || !Entry || !wctest::waitFor([&] { return Menu->isVisible(); })) return false;
        if (Menu->actions().contains(Entry)) {
            if (!Entry->isVisible() || !Entry->isEnabled()) return false;
            QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Entry).center());
            return true;
        }
        for (QAction* a : Menu->actions())
            if (a->isVisible() && a->menu() && a->menu()->actions().contains(Entry)) {
                QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(a).center());
                return chooseEntry(a->menu(), Entry);
            }
        return false;
    }
    // The window with the open Menu over it, saved as Name: the shot reaches
    // down and right as far as the menu.
    void shootWithMenu(QMenu* Menu, const QString& Name) {
        const QRect menuArea(form->mapFromGlobal(Menu->geometry().topLeft()), Menu->size());
        const QRect area = form->rect().united(menuArea);
        QWidget* titleRow = form->ImageTitleBg;
        const QRect titleEnd(titleRow->width() - 140, 0, 140, titleRow->height());
        QImage shot = wctest::grabWhen(
            *form,
            [&](const QImage& s) {
                // On a real screen: once the menu and the title row's
                // buttons at the window's new width are drawn.
                return !wctest::onRealScreen() ||
                       (wctest::showsOwnDrawing(s, *Menu, Menu->rect(),
                                                menuArea.topLeft() - area.topLeft()) &&
                        wctest::showsOwnDrawing(s, *titleRow, titleEnd,
                                                titleRow->mapTo(form.get(), titleEnd.topLeft()) -
                                                    area.topLeft()));
            },
            area);
        ASSERT_FALSE(shot.isNull());
        if (!wctest::onRealScreen()) {
            // Offscreen the window's own drawing holds no popup: it is drawn in.
            QPainter painter(&shot);
            painter.drawPixmap(menuArea.topLeft() - area.topLeft(), Menu->grab());
        }
        wctest::saveScreenshot(shot, Name);
    }
    // An item of the window by name; a submenu by its own item.
    QAction* entry(const char* Name) {
        if (QAction* a = item(Name)) return a;
        auto* submenu = form->findChild<QMenu*>(QLatin1String(Name));
        return submenu ? submenu->menuAction() : nullptr;
    }
    TMainForm::TCommandSlots savedSlots;
    int savedLanguage = 5;
};

} // namespace

TEST_F(HostMenus, EveryShownEntryHasItsCaptionInEveryLanguage) {
    // A selected slide shows the slide entries of the popups too.
    addPictures(2);
    select({0});
    ASSERT_NO_FATAL_FAILURE(showProject());
    const std::pair<QAction*, int> languageItems[] = {{form->ItemLang1, 0}, {form->ItemLang2, 1},
                                                      {form->ItemLang6, 2}, {form->ItemLang5, 3},
                                                      {form->ItemLang4, 6}, {form->ItemLang3, 7}};
    for (int language : kLanguageIndexes) {
        // The language menu's own items where it has one; the others as the
        // start-up choice sets them.
        bool chosen = false;
        for (const auto& [languageItem, index] : languageItems)
            if (index == language) {
                languageItem->trigger();
                chosen = true;
            }
        if (!chosen) form->ActionsLocalization->SetLanguage(language, false);
        ASSERT_EQ(LangIndex, language);
        int seen = 0;
        for (int i = 0; i < kMenus; ++i) {
            const QString title = label(i)->text();
            EXPECT_FALSE(title.isEmpty()) << language << ": label " << i;
            if (language != 5) {
                EXPECT_FALSE(wctest::hasCyrillic(title)) << language << ": " << qPrintable(title);
            }
            checkCaptions(open(i), language, label(i)->objectName(), seen);
            popup(i)->close();
        }
        for (const char* name :
             {"PopupMenuSlides", "PopupMenuPlayer", "PopupMenuTransitions", "PopupMenuAudio", "PopupMenuFit",
              "PopupMenuRandomTransitions", "PopupMenuAddMusic", "PopupMenuAddRecord"}) {
            auto* menu = form->findChild<QMenu*>(QLatin1String(name));
            ASSERT_NE(menu, nullptr) << name;
            menu->popup(form->mapToGlobal(QPoint(40, 40)));
            ASSERT_TRUE(wctest::waitFor([&] { return menu->isVisible(); })) << name;
            checkCaptions(menu, language, QLatin1String(name), seen);
            menu->close();
        }
        EXPECT_GT(seen, 100) << language;
    }
}

TEST_F(HostMenus, MenusHoldTheirCommands) {
    const std::pair<int, std::vector<const char*>> holds[] = {
        {kFile,
         {"ItemNewProject", "ItemOpenProject", "ItemRecentProjects", "ItemSaveProject", "ItemSaveProjectAs",
          "ItemSaveExport", "ItemSaveProjectAsTemplate", "ItemSaveProjectAsUserTemplate", "ItemWizardProject",
          "ItemWizardEmpty", "ItemSaveVideo", "ItemClose"}},
        {kEdit, {"ItemUndo1", "ItemRedo1", "ItemCutSlide1", "ItemCopySlide1", "ItemPasteSlide1"}},
        {kProject,
         {"ItemAddImages1", "ItemTimeLength1", "ItemFitAll1", "ItemStretchAll1", "ItemProjectSettings"}},
        {kSlide,
         {"ItemPasteEmpty1", "ItemEditSlide1", "ItemFitImage1", "ItemAnimationModeMenu1",
          "ItemSlideDelete1"}},
        {kSettings, {"ItemSettings1", "ItemLang", "ItemSkins", "ItemFavoritesFolders"}},
        {kHelp, {"ItemOnboarding", "ItemHelpSocial1", "ItemHelpSocial3", "ItemUpdates", "ItemAbout"}}};
    for (const auto& [menu, names] : holds)
        for (const char* name : names)
            EXPECT_TRUE(popup(menu)->actions().contains(item(name))) << menu << ": " << name;
    // The music volume's submenu, made by the music controller after the
    // menu bar took its commands, is in the slide menu.
    ASSERT_NE(form->ActionsMusic->ItemMusicVolume[0], nullptr);
    EXPECT_TRUE(popup(kSlide)->actions().contains(form->ActionsMusic->ItemMusicVolume[0]->menuAction()));
    // Nothing is left in the hidden menu bar.
    for (QMenu* top : {form->MenuFile, form->MenuEdit, form->MenuProject, form->MenuSlide, form->MenuSettings,
                       form->MenuHelp})
        EXPECT_TRUE(top->actions().isEmpty()) << qPrintable(top->objectName());

    // "Избранные папки" of the settings menu opens the favourites' editor.
    int editors = 0;
    TMainForm::CommandSlots().BrowserShowFavoritesEditor = [&] { ++editors; };
    open(kSettings);
    item("ItemFavoritesFolders")->trigger();
    EXPECT_EQ(editors, 1);
    // "Сохранить проект как шаблон" saves the show as a template.
    QList<bool> templates;
    TMainForm::CommandSlots().SaveAsTemplate = [&](bool User) { templates << User; };
    chooseEntry(open(kFile), item("ItemSaveProjectAsTemplate"));
    EXPECT_EQ(templates, QList<bool>{false});
    // The recent projects' submenu lists only the projects there are.
    QMenu* recent = item("ItemRecentProjects")->menu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->actions().size(), 9);
}

TEST_F(HostMenus, OpeningAMenuBringsTheSlideCommandsUpToDate) {
    addPictures(2);
    form->PanelMain->show();
    struct Case {
        const char* step;
        std::function<void()> act;
        bool copy, paste;
    };
    const Case cases[] = {
        {"nothing selected", [&] { timeLine().DeselectAll(-1); }, false, false},
        {"a slide selected", [&] { select({1}); }, true, false},
        {"copied", [&] { item("ItemCopySlide1")->trigger(); }, true, true},
        {"selection cleared", [&] { timeLine().DeselectAll(-1); }, false, true},
    };
    for (const Case& c : cases) {
        c.act();
        for (int menu : {kEdit, kSlide}) {
            open(menu);
            EXPECT_EQ(item("ItemCopySlide1")->isEnabled(), c.copy) << c.step;
            EXPECT_EQ(item("ItemCutSlide1")->isEnabled(), c.copy) << c.step;
            EXPECT_EQ(item("ItemDoubleSlide1")->isEnabled(), c.copy) << c.step;
            EXPECT_EQ(item("ItemPasteSlide1")->isEnabled(), c.paste) << c.step;
            popup(menu)->close();
        }
    }
    // The language submenu ticks the language in use when it opens.
    form->ItemLang1->setChecked(true);
    form->ActionsLocalization->SetLanguage(2, false);
    form->ItemLang1->setChecked(true);
    QMenu* languages = form->ItemLang->menu();
    languages->popup(QPoint(0, 0));
    ASSERT_TRUE(wctest::waitFor([&] { return languages->isVisible(); }));
    EXPECT_TRUE(form->ItemLang6->isChecked());
    EXPECT_FALSE(form->ItemLang1->isChecked());
}

TEST_F(HostMenus, DrawnTitleBarMinimizesRestoresClosesAndDrags) {
    form->resize(form->minimumSize());
    form->move(100, 80);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    ASSERT_TRUE(form->ImageTitleBg->isVisible());
    // The buttons stand at the title row's right end, the menu labels at its left.
    EXPECT_EQ(form->ButtonTitleClose->geometry().right(), form->ImageTitleBg->width() - 1);
    EXPECT_LT(label(kHelp)->geometry().right(),
              form->ButtonTitleMinimize->mapTo(form->PanelClient, QPoint(0, 0)).x());
    EXPECT_LT(label(kFile)->geometry().bottom(), form->ImageTitleBg->geometry().bottom());

    // The restore button maximizes a normal window and brings a maximized one
    // back; it is shown pressed while the window is maximized, and its hint
    // says what a click does.
    QPushButton* restore = form->ButtonTitleRestore;
    EXPECT_FALSE(restore->isChecked());
    for (const bool maximized : {true, false, true}) {
        QTest::mouseClick(restore, Qt::LeftButton);
        EXPECT_TRUE(wctest::waitFor([&] { return form->isMaximized() == maximized; })) << maximized;
        EXPECT_EQ(restore->isChecked(), maximized);
        EXPECT_EQ(restore->toolTip(), maximized ? CAPTION_RESTORE_WINDOW_2 : CAPTION_RESTORE_WINDOW_1);
    }
    // A double-click on the title row brings a maximized window back.
    QTest::mouseDClick(form->ImageTitleBg, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_TRUE(wctest::waitFor([&] { return !form->isMaximized(); }));
    EXPECT_FALSE(restore->isChecked());
    QTest::mouseDClick(form->ImageTitleBg, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_TRUE(wctest::waitFor([&] { return form->isMaximized(); }));
    // A language chosen meanwhile keeps the hint of the state.
    form->ActionsLocalization->SetLanguage(0, true);
    EXPECT_EQ(restore->toolTip(), CAPTION_RESTORE_WINDOW_2);
    EXPECT_FALSE(wctest::hasCyrillic(restore->toolTip()));
    QTest::mouseClick(restore, Qt::LeftButton);
    ASSERT_TRUE(wctest::waitFor([&] { return !form->isMaximized(); }));

    // Dragging the title row moves the window by the cursor's way.
    const QPoint start = form->pos();
    const QPoint grip(300, 12);
    QTest::mousePress(form->ImageTitleBg, Qt::LeftButton, {}, grip);
    const QPoint to = form->ImageTitleBg->mapToGlobal(grip) + QPoint(37, 21);
    QMouseEvent move(QEvent::MouseMove, form->ImageTitleBg->mapFromGlobal(to), to, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->ImageTitleBg, &move);
    QTest::mouseRelease(form->ImageTitleBg, Qt::LeftButton, {}, form->ImageTitleBg->mapFromGlobal(to));
    EXPECT_EQ(form->pos(), start + QPoint(37, 21));
    EXPECT_FALSE(form->IsTitleMoving);

    QTest::mouseClick(form->ButtonTitleMinimize, Qt::LeftButton);
    EXPECT_TRUE(wctest::waitFor([&] { return form->isMinimized(); }));
    form->showNormal();
    // Close asks nothing for an unchanged project and closes the window.
    project().IsModified = false;
    QTest::mouseClick(form->ButtonTitleClose, Qt::LeftButton);
    EXPECT_TRUE(wctest::waitFor([&] { return !form->isVisible(); }));
    EXPECT_TRUE(asked.isEmpty());
}

// The tool buttons a person clicks and the keys a person presses on the
// window reach their commands.
TEST_F(HostMenus, ToolButtonsAndKeysReachTheirCommands) {
    addPictures(3);
    ASSERT_NO_FATAL_FAILURE(showProject());
    QPushButton* const pages[] = {form->ButtonPageAdd, form->ButtonPageTemplates, form->ButtonPageEffects,
                                  form->ButtonPageTrans, form->ButtonPageMusic};
    // The buttons that open their own menu.
    const struct {
        int page, musicList;
        const char* button;
        const char* menu;
    } menuButtons[] = {{0, 0, "ButtonBlackBorders", "PopupMenuFit"},
                       {3, 0, "ButtonRandomTransitions", "PopupMenuRandomTransitions"},
                       {4, 0, "ButtonAddMusic", "PopupMenuAddMusic"},
                       {4, 1, "ButtonAddRecord", "PopupMenuAddRecord"}};
    for (const auto& c : menuButtons) {
        if (c.page == 4)
            showSoundList(c.musicList);
        else
            QTest::mouseClick(pages[c.page], Qt::LeftButton);
        QPushButton* b = button(c.button);
        ASSERT_NE(b, nullptr) << c.button;
        ASSERT_TRUE(wctest::waitFor([&] { return b->isVisible() && b->isEnabled(); })) << c.button;
        QTest::mouseClick(b, Qt::LeftButton);
        auto* menu = form->findChild<QMenu*>(QLatin1String(c.menu));
        ASSERT_NE(menu, nullptr) << c.menu;
        EXPECT_TRUE(wctest::waitFor([&] { return menu->isVisible(); })) << c.button;
        menu->close();
    }

    // The window's keys. The timeline's Delete removes the selected slide.
    QTest::mouseClick(pages[0], Qt::LeftButton);
    select({1});
    QTest::keyClick(form->TimeLine, Qt::Key_Delete);
    EXPECT_EQ(frames().Count(), 2);
    const struct {
        const char* step;
        QKeyCombination key;
        std::function<bool()> done;
    } keys[] = {
        {"undo", Qt::CTRL | Qt::Key_Z, [&] { return frames().Count() == 3; }},
        {"redo", Qt::CTRL | Qt::Key_Y, [&] { return frames().Count() == 2; }},
        {"full screen", QKeyCombination(Qt::Key_F5), [&] { return form->IsFullscreen(); }},
        {"leave full screen", QKeyCombination(Qt::Key_Escape), [&] { return !form->IsFullscreen(); }},
        {"full screen from the selection", Qt::CTRL | Qt::Key_F5, [&] { return form->IsFullscreen(); }},
        {"leave again", QKeyCombination(Qt::Key_Escape), [&] { return !form->IsFullscreen(); }},
    };
    for (const auto& k : keys) {
        QTest::keyClick(form.get(), k.key.key(), k.key.keyboardModifiers());
        EXPECT_TRUE(wctest::waitFor(k.done)) << k.step;
    }

    // Ctrl+End and Ctrl+Home move the music track selected on the timeline,
    // without its menu having been opened first.
    TTrackList& music = timeLine().TrackList();
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        auto track = std::make_unique<TMusicTrack>(&music);
        track->FileName = picture(QLatin1String(name)); // any file: moving never decodes it
        track->Duration = track->CutEnd = 1000;
        music.AddTrack(std::move(track), true);
    }
    const auto order = [&] {
        QString names;
        for (int i = 0; i < music.Count(); ++i)
            names += QFileInfo(music.GetTrack(i)->FileName).baseName();
        return names;
    };
    timeLine().SelectMusic(1);
    QTest::keyClick(form.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(order(), QStringLiteral("acb"));
    timeLine().SelectMusic(2);
    QTest::keyClick(form.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(order(), QStringLiteral("bac"));
}

// The proportions button of the player's bar, the files page's remove button
// and the titles page's premium button: shown where a person finds them, and
// a click does what their captions say.
TEST_F(HostMenus, ProportionsRemoveAndPremiumButtonsDoWhatTheySay) {
    addPictures(3);
    ASSERT_NO_FATAL_FAILURE(showProject());

    // Proportions: the dialog offers the four shapes; a choice gives the show
    // that shape and the button its picture, Cancel changes nothing.
    QPushButton* proportions = button("ButtonScreenProportions");
    ASSERT_NE(proportions, nullptr);
    ASSERT_TRUE(wctest::waitFor([&] { return proportions->isVisible(); }));
    EXPECT_TRUE(form->PanelPlayerBottom->rect().contains(proportions->geometry()));
    EXPECT_FALSE(proportions->toolTip().isEmpty());
    SlideContainer->SetAspect(2);
    form->ActionsProject->UpdateProportions();
    const QImage wide = proportions->icon().pixmap(20, 20).toImage();
    const struct {
        const char* button; // of the dialog; empty: Cancel
        int aspect, picture;
    } choices[] = {{"ButtonRatio4_3", 0, 1}, {"", 0, 1}, {"ButtonRatio9_16", 7, 3}};
    for (const auto& c : choices) {
        bool offered = false;
        wctest::whenModalShown([&](QWidget* window) {
            if (window->objectName() != QLatin1String("FormRatio")) return false;
            offered = true;
            auto* choice =
                window->findChild<QAbstractButton*>(QLatin1String(*c.button ? c.button : "ButtonCancel"));
            EXPECT_NE(choice, nullptr) << c.button;
            if (choice) QTest::mouseClick(choice, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(proportions, Qt::LeftButton);
        EXPECT_TRUE(offered) << c.button;
        EXPECT_EQ(SlideContainer->GetAspectType(), c.aspect) << c.button;
        EXPECT_EQ(proportions->property("ImageIndex").toInt(), c.picture) << c.button;
    }
    EXPECT_NE(proportions->icon().pixmap(20, 20).toImage(), wide) << "the picture follows the shape";

    // "Удалить из проекта" of the files page removes the selected slide.
    QTest::mouseClick(form->ButtonPageAdd, Qt::LeftButton);
    QPushButton* remove = button("ButtonDelSlides");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(wctest::waitFor([&] { return remove->isVisible(); }));
    EXPECT_TRUE(form->PanelFilesBottom->rect().contains(remove->geometry()));
    EXPECT_FALSE(remove->geometry().intersects(form->ButtonAddFiles->geometry()));
    // Without a selected slide it is disabled and removes nothing. The
    // selection is set here directly: the buttons learn of it as after a
    // click on the timeline.
    timeLine().DeselectAll(-1);
    form->ActionsBrowser->UpdateButtons();
    EXPECT_FALSE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(frames().Count(), 3);
    select({1});
    TSlide* kept[] = {SlideContainer->GetItems(0), SlideContainer->GetItems(2)};
    form->ActionsBrowser->UpdateButtons();
    ASSERT_TRUE(wctest::waitFor([&] { return remove->isEnabled(); }));
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(frames().Count(), 2);
    EXPECT_EQ(slides(), (std::vector<TSlide*>{kept[0], kept[1]}));

    // The premium templates button at the left of the titles page's row opens its page.
    const TWebLinks savedLinks = *CurrentWebLinks();
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1:9/")));
    const auto savedOpen = OnlineHost().ShellOpen;
    QStringList opened;
    OnlineHost().ShellOpen = [&opened](const QString& Link) {
        opened << Link;
        return 0;
    };
    QTest::mouseClick(form->ButtonPageTemplates, Qt::LeftButton);
    QPushButton* premium = button("ButtonPremiumTemplates");
    ASSERT_NE(premium, nullptr);
    ASSERT_TRUE(wctest::waitFor([&] { return premium->isVisible(); }));
    EXPECT_TRUE(form->PanelTemplatesBottom->rect().contains(premium->geometry()));
    QTest::mouseClick(premium, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{WebLink(TWebLink::PremiumTemplates)});
    EXPECT_TRUE(opened.value(0).contains(QLatin1String("premium-templates")));
    OnlineHost().ShellOpen = savedOpen;
    SetWebLinks(savedLinks);

    // In English each shows its caption, as text or as hint, in English.
    form->ActionsLocalization->SetLanguage(0, true);
    for (QPushButton* b : {proportions, remove, premium}) {
        const QString caption = b->text().isEmpty() ? b->toolTip() : b->text();
        EXPECT_FALSE(caption.isEmpty()) << qPrintable(b->objectName());
        EXPECT_FALSE(wctest::hasCyrillic(caption))
            << qPrintable(b->objectName()) << " " << qPrintable(caption);
    }
}

// Every caption and hint the window's controls carry, shown or not yet shown,
// is in the chosen language: the Russian words the code gives them are
// replaced when a language is applied.
TEST_F(HostMenus, UnderEnglishNoControlKeepsARussianCaptionOrHint) {
    addPictures(2);
    const auto russianWords = [&] {
        QStringList russian;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            for (const QString& t : {text, w->toolTip()})
                if (wctest::hasCyrillic(t)) russian << w->objectName() + QStringLiteral(": ") + t;
        }
        return russian;
    };
    // In Russian the same look finds many: it sees the captions.
    form->ActionsLocalization->SetLanguage(5, true);
    EXPECT_GT(russianWords().size(), 20);
    form->ActionsLocalization->SetLanguage(0, true);
    const QStringList left = russianWords();
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
}

TEST_F(HostMenus, WizardTakesTheTemplateOfItsEntryAndPlayPictureFollowsThePage) {
    QStringList templates;
    TMainForm::CommandSlots().StartWizard = [&](const QString& Id) {
        templates << Id;
        return 0;
    };
    item("ItemWizardProject")->trigger();
    QPushButton entry;
    entry.setProperty(TMainForm::kTemplateIdProperty, QStringLiteral("wedding-2"));
    QObject::connect(&entry, &QPushButton::clicked, form.get(),
                     [&] { form->ItemWizardProjectClick(&entry); });
    entry.click();
    EXPECT_EQ(templates, (QStringList{QString(), QStringLiteral("wedding-2")}));

    // The play picture counts the previews of the titles and effects pages only.
    struct Case {
        int page;
        int added;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
        form->SetActivePage(c.page);
        const int before = form->ButtonPlayTemplate->property("Tag").toInt();
        form->ButtonPlayTemplate->click();
        EXPECT_EQ(form->ButtonPlayTemplate->property("Tag").toInt(), before + c.added) << c.page;
    }
}

TEST_F(HostMenus, StopFrameDialogTakesTheExtensionOfItsType) {
    ASSERT_NO_FATAL_FAILURE(showProject());
    addPictures(1);
    QPushButton* saveFrame = button("ButtonSaveFrame");
    ASSERT_NE(saveFrame, nullptr);
    ASSERT_TRUE(wctest::waitFor([&] { return saveFrame->isVisible() && saveFrame->isEnabled(); }));
    QStringList suffixes;
    wctest::whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (!dialog) return false;
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        EXPECT_NE(types, nullptr);
        suffixes << dialog->defaultSuffix();
        for (int step = 0; types && step < 2; ++step) {
            QTest::keyClick(types, Qt::Key_Down);
            suffixes << dialog->defaultSuffix();
        }
        dialog->reject();
        return true;
    });
    QTest::mouseClick(saveFrame, Qt::LeftButton);
    EXPECT_EQ(suffixes, (QStringList{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp")}));
}

// A right click on a slide of the storyboard offers the slide's commands, on
// a transition cell the transition's; the entries, in submenus too, do what
// their captions say.
TEST_F(HostMenus, TheTimelinesPopupOffersTheSlidesOrTheTransitionsCommands) {
    addPictures(3);
    ASSERT_NO_FATAL_FAILURE(showProject());
    ASSERT_EQ(timeLine().Mode(), TTimeLineV21::tlmStoryBoard);
    QMenu* popup = form->PopupMenuSlides;
    const auto openOn = [&](TStoryBoardMouseMode Mode, int Index) {
        const QPoint at = storyBoardPoint(Mode, Index);
        EXPECT_NE(at, QPoint(-1, -1)) << Mode << " " << Index;
        rightClick(&timeLine(), at);
        EXPECT_TRUE(wctest::waitFor([&] { return popup->isVisible(); })) << Mode << " " << Index;
    };
    const auto shown = [&](const char* Name) {
        QAction* a = entry(Name);
        return a && popup->actions().contains(a) && a->isVisible() && a->isEnabled();
    };
    const char* const slideEntries[] = {"ItemEditSlide2",    "ItemEditSlideText2", "ItemEditMenu1",
                                        "ItemFitImage2",     "ItemStretchImage2",  "ItemTimeLength2",
                                        "ItemMusicVolume2",  "ItemFullscreen3",    "ItemMoveSlides3",
                                        "ItemRandomSlides2", "ItemSlideDelete2"};
    const char* const transitionEntries[] = {"ItemTransitionLength2", "ItemClearTransition",
                                             "ItemFadeTransition", "ItemAnimationModeMenu1"};

    openOn(sbmImage, 1);
    EXPECT_EQ(timeLine().FrameIndex(), 1);
    for (const char* name : slideEntries)
        EXPECT_TRUE(shown(name)) << name;
    for (const char* name : transitionEntries)
        EXPECT_FALSE(shown(name)) << name;
    // "Правка" holds the clipboard's commands; "Дублировать слайд" copies the slide after it.
    QMenu* edit = entry("ItemEditMenu1")->menu();
    ASSERT_NE(edit, nullptr);
    for (const char* name : {"ItemCutSlide2", "ItemCopySlide2", "ItemPasteSlide2", "ItemDoubleSlide2"})
        EXPECT_TRUE(edit->actions().contains(item(name))) << name;
    const std::vector<TSlide*> before = slides();
    ASSERT_TRUE(chooseEntry(popup, item("ItemDoubleSlide2")));
    ASSERT_EQ(frames().Count(), 4);
    EXPECT_EQ(slides()[1], before[1]);
    EXPECT_EQ(slides()[3], before[2]);

    // "Длительность слайда" > "7 сек." on the first slide.
    openOn(sbmImage, 0);
    ASSERT_TRUE(chooseEntry(popup, item("ItemSubTimeLength2_4")));
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(0)->mTimeLength, 7.0);

    // On a transition cell: the transition's entries only.
    openOn(sbmEffect, 1);
    for (const char* name : transitionEntries)
        EXPECT_TRUE(shown(name)) << name;
    for (const char* name : slideEntries)
        EXPECT_FALSE(shown(name)) << name;
    popup->close();

    // "Просмотр с выделенного слайда": full screen; Esc leaves it.
    openOn(sbmImage, 2);
    ASSERT_TRUE(chooseEntry(popup, entry("ItemFullscreen3")));
    EXPECT_TRUE(wctest::waitFor([&] { return form->IsFullscreen(); }));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(wctest::waitFor([&] { return !form->IsFullscreen(); }));
}

// A right click on the player offers the selected slide's commands.
TEST_F(HostMenus, ThePlayersPopupOffersTheSelectedSlidesCommands) {
    addPictures(2);
    ASSERT_NO_FATAL_FAILURE(showProject());
    int editorRuns = 0;
    form->ActionsOpenGL->Links.RunEditor = [&](bool) {
        ++editorRuns;
        return 0;
    };
    QTest::mouseClick(&timeLine(), Qt::LeftButton, {}, storyBoardPoint(sbmImage, 1));
    ASSERT_EQ(timeLine().FrameIndex(), 1);
    QMenu* popup = form->PopupMenuPlayer;
    const auto openPopup = [&] {
        // The slide's picture, not a browser's preview, lies under the cursor.
        const QPoint at = form->PanelPlayer->mapTo(
            form->PanelRight, QPoint(form->PanelPlayer->width() / 4, form->PanelPlayer->height() / 4));
        QWidget* under = form->PanelRight->childAt(at);
        EXPECT_TRUE(under == form->PanelPlayer || form->PanelPlayer->isAncestorOf(under))
            << (under ? qPrintable(under->objectName()) : "nothing");
        if (under) rightClick(under, under->mapFrom(form->PanelRight, at));
        EXPECT_TRUE(wctest::waitFor([&] { return popup->isVisible(); }));
        return popup;
    };
    openPopup();
    for (const char* name :
         {"ItemEditSlide3", "ItemEditSlideText3", "ItemEditMenu2", "ItemFitImage3", "ItemStretchImage3",
          "ItemTimeLength3", "ItemMusicVolume3", "ItemFullscreen4", "ItemSlideDelete3"}) {
        QAction* a = entry(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(popup->actions().contains(a) && a->isVisible() && a->isEnabled()) << name;
    }
    ASSERT_TRUE(chooseEntry(popup, item("ItemEditSlide3")));
    EXPECT_EQ(editorRuns, 1);
    ASSERT_TRUE(chooseEntry(openPopup(), item("ItemCopySlide3")));
    ASSERT_TRUE(chooseEntry(openPopup(), item("ItemPasteSlide3")));
    EXPECT_EQ(frames().Count(), 3);
    ASSERT_TRUE(chooseEntry(openPopup(), item("ItemSlideDelete3")));
    EXPECT_EQ(frames().Count(), 2);
}

// A right click on a transition of the transitions page selects it and offers
// its commands: applied to all slides; edit and delete only for the user's own.
TEST_F(HostMenus, TheTransitionsBrowsersPopupAppliesATransitionToAllSlides) {
    addPictures(3);
    ASSERT_NO_FATAL_FAILURE(showProject());
    QTest::mouseClick(&timeLine(), Qt::LeftButton, {}, storyBoardPoint(sbmImage, 1));
    QTest::mouseClick(form->ButtonPageTrans, Qt::LeftButton);
    form->ActionsTransitions->ShowPage(nullptr, 1, nullptr, -1);
    TThumbnailGrid& browser = *form->BrowserTransitions;
    ASSERT_TRUE(wctest::waitFor([&] { return browser.isVisible() && browser.Count() > 6; }));
    rightClick(browser.viewport(), browser.ItemRect(5).center() - QPoint(0, browser.ViewY()));
    QMenu* popup = form->PopupMenuTransitions;
    ASSERT_TRUE(wctest::waitFor([&] { return popup->isVisible(); }));
    EXPECT_EQ(browser.SelectedIndex(), 5);
    for (QAction* a : {form->ItemApplyTransition, form->ItemApplyAllTransition, item("ItemNewTransition"),
                       form->ItemEditTransition, form->ItemDelTransition})
        EXPECT_TRUE(popup->actions().contains(a)) << qPrintable(a->objectName());
    EXPECT_FALSE(form->ItemEditTransition->isEnabled());
    EXPECT_FALSE(form->ItemDelTransition->isEnabled());
    int entryIndex = -1, group = -1;
    TActionsTransitions::GetTransitionInfo(&browser, 5, entryIndex, group);
    ASSERT_TRUE(chooseEntry(popup, form->ItemApplyAllTransition));
    for (int i = 0; i < frames().Count(); ++i) {
        EXPECT_EQ(frames().GetFrame(i)->EffectGroup, group) << i;
        EXPECT_EQ(frames().GetFrame(i)->EffectIndex, entryIndex) << i;
    }
}

// The timeline's undo and redo buttons, beside its mode buttons, step through
// the show's history.
TEST_F(HostMenus, TheTimelinesUndoAndRedoButtonsStepThroughTheHistory) {
    addPictures(3);
    ASSERT_NO_FATAL_FAILURE(showProject());
    // The preview's tick (which keeps the buttons' states) runs as after the first activation.
    form->ActionsOpenGL->ActivateOpenGL();
    QPushButton* undo = form->ButtonTimeLineUndo;
    QPushButton* redo = form->ButtonTimeLineRedo;
    ASSERT_TRUE(wctest::waitFor([&] { return undo->isVisible() && redo->isVisible(); }));
    for (QWidget* b : {static_cast<QWidget*>(undo), static_cast<QWidget*>(redo)}) {
        EXPECT_TRUE(timeLine().rect().contains(b->geometry())) << qPrintable(b->objectName());
        EXPECT_FALSE(b->geometry().intersects(form->ButtonModeTimeLine2->geometry()));
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_FALSE(undo->geometry().intersects(redo->geometry()));
    QTest::mouseClick(&timeLine(), Qt::LeftButton, {}, storyBoardPoint(sbmImage, 1));
    QTest::keyClick(&timeLine(), Qt::Key_Delete);
    ASSERT_EQ(frames().Count(), 2);
    ASSERT_TRUE(wctest::waitFor([&] { return undo->isEnabled() && !redo->isEnabled(); }));
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(frames().Count(), 3);
    ASSERT_TRUE(wctest::waitFor([&] { return redo->isEnabled(); }));
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(frames().Count(), 2);
}

// The timeline's popup on a slide and the player's popup over the window, at
// the window's least and usual size, in English and German.
TEST_F(HostMenus, ScreenshotsOfTheTimelineAndPlayerPopups) {
    addPictures(3);
    inEachLanguageAndSize([&](const QString& Where) {
        const QPoint slide = storyBoardPoint(sbmImage, 1);
        ASSERT_NE(slide, QPoint(-1, -1));
        QTest::mouseClick(&timeLine(), Qt::LeftButton, {}, slide);
        const struct {
            const char* name;
            QWidget* on;
            QPoint at;
            QMenu* menu;
        } popups[] = {
            {"Timeline", &timeLine(), slide, form->PopupMenuSlides},
            {"Player", form->PanelPlayer, form->PanelPlayer->rect().center(), form->PopupMenuPlayer}};
        for (const auto& p : popups) {
            rightClick(p.on, p.at);
            ASSERT_TRUE(wctest::waitFor([&] { return p.menu->isVisible(); })) << p.name;
            ASSERT_NO_FATAL_FAILURE(
                shootWithMenu(p.menu, QStringLiteral("HostPopup-%1-%2").arg(QLatin1String(p.name), Where)));
            p.menu->close();
        }
    });
}

// The window with each menu of its bar open under its label, the title bar
// above, at the window's least and usual size, in English and German.
TEST_F(HostMenus, ScreenshotsOfTheOpenMenus) {
    const char* const names[] = {"File", "Edit", "Project", "Slide", "Settings", "Help"};
    addPictures(2);
    select({0});
    inEachLanguageAndSize([&](const QString& Where) {
        for (int i = 0; i < kMenus; ++i) {
            QMenu* menu = open(i);
            ASSERT_NO_FATAL_FAILURE(
                shootWithMenu(menu, QStringLiteral("HostMenu-%1-%2").arg(QLatin1String(names[i]), Where)));
            menu->close();
        }
    });
}

// The button rows of the files and titles pages and the two sound lists:
// every shown button lies inside its row and on no other, at the window's
// least and usual size, in English and German; screenshots of the pages.
TEST_F(HostMenus, ScreenshotsOfTheButtonRows) {
    const auto expectApart = [](QWidget* Row, size_t Buttons, const QString& Where) {
        std::vector<QWidget*> shown;
        for (auto* b : Row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (b->isVisibleTo(Row) && b->width() > 0) shown.push_back(b);
        EXPECT_GE(shown.size(), Buttons) << qPrintable(Where);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(Row->rect().contains(shown[i]->geometry()))
                << qPrintable(Where) << ": " << qPrintable(shown[i]->objectName());
            for (size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[k]->geometry()))
                    << qPrintable(Where) << ": " << qPrintable(shown[i]->objectName()) << " on "
                    << qPrintable(shown[k]->objectName());
        }
    };
    const struct {
        QPushButton* page;
        int musicList;
        const char* name;
        QWidget* row;
        size_t buttons;
    } pages[] = {{form->ButtonPageAdd, 0, "Files", form->PanelFilesBottom, 2},
                 {form->ButtonPageTemplates, 0, "Titles", form->PanelTemplatesBottom, 4},
                 {form->ButtonPageMusic, 0, "Music", form->PanelMoveMusic, 5},
                 {form->ButtonPageMusic, 1, "Records", form->PanelMoveRecords, 5}};
    addPictures(2);
    inEachLanguageAndSize([&](const QString& Size) {
        for (const auto& p : pages) {
            if (p.page == form->ButtonPageMusic)
                showSoundList(p.musicList);
            else
                QTest::mouseClick(p.page, Qt::LeftButton);
            const QString where = QLatin1String(p.name) + QLatin1Char('-') + Size;
            ASSERT_TRUE(wctest::waitFor([&] { return p.row->isVisible(); })) << qPrintable(where);
            expectApart(p.row, p.buttons, where);
            // The row itself is not cut off at the bottom of its page.
            if (p.row == form->PanelMoveMusic || p.row == form->PanelMoveRecords) {
                const int bottom = p.row->mapTo(form->PageMusic, QPoint(0, p.row->height() - 1)).y();
                EXPECT_LT(bottom, form->PageMusic->height()) << qPrintable(where);
            }
            // On a real screen: once the page, not only its row (alike on
            // both sound lists), is drawn as the window draws it, every
            // sampled pixel (the two sound lists differ in a tenth of it).
            QWidget* pages = form->PageControlMain;
            const QRect pageArea(pages->mapTo(form.get(), QPoint(0, 0)), pages->size());
            const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
                return !wctest::onRealScreen() ||
                       wctest::showsOwnDrawing(s, *form, pageArea, pageArea.topLeft(), 10);
            });
            ASSERT_FALSE(shot.isNull());
            wctest::saveScreenshot(shot, QStringLiteral("HostRows-") + where);
        }
    });
}

// The title row at the window's least and usual size, in English and German:
// every caption on it shows whole (the save button as wide as its text asks,
// no button over the menu labels or another button), and its screenshots.
TEST_F(HostMenus, ScreenshotsOfTheTitleBar) {
    form->PanelMain->show();
    form->move(0, 0);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    QPushButton* save = button("ButtonSaveVideo");
    ASSERT_NE(save, nullptr);
    QWidget* row = form->ImageTitleBg;
    for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        form->ActionsLocalization->SetLanguage(language, true);
        // At once, before the window is drawn again.
        EXPECT_GE(save->width(), save->sizeHint().width()) << tag;
        const QSize usual =
            wctest::onRealScreen() ? form->screen()->availableGeometry().size() : QSize(1100, 760);
        for (const QSize& size : {form->minimumSize(), usual}) {
            form->resize(size);
            const QString where =
                QStringLiteral("%1-%2x%3").arg(QLatin1String(tag)).arg(size.width()).arg(size.height());
            ASSERT_TRUE(
                wctest::waitFor([&] { return form->size() == size && !form->TimerResize->isActive(); }));
            const QImage shot = wctest::grabWhen(
                *form,
                [&](const QImage& S) {
                    return !wctest::onRealScreen() ||
                           wctest::showsOwnDrawing(S, *form, QRect(QPoint(0, 0), QSize(size.width(), 30)),
                                                   QPoint(0, 0));
                },
                QRect(0, 0, size.width(), 120));
            wctest::saveScreenshot(shot, QStringLiteral("HostTitleBar-") + where);
            // The caption whole: the button's text fits between its edges.
            EXPECT_GE(save->width(), save->fontMetrics().horizontalAdvance(save->text()) + 8)
                << qPrintable(where);
            EXPECT_GE(save->width(), save->sizeHint().width()) << qPrintable(where);
            const QRect saveRect(save->mapTo(form->PanelClient, QPoint(0, 0)), save->size());
            EXPECT_LT(label(kHelp)->geometry().right(), saveRect.left()) << qPrintable(where);
            EXPECT_TRUE(row->rect().contains(QRect(save->mapTo(row, QPoint(0, 0)), save->size())))
                << qPrintable(where);
        }
    }
}
