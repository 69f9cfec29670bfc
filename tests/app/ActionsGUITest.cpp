// The host window's menu bar of labels: layout (also after a change of
// language), moving between the popups with the keys and the mouse as on a
// menu bar, Alt, and shortcuts reaching the popups' commands.
#include "ActionsGUI.h"

#include "ActionsLocalization.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

enum { kFile, kEdit, kProject, kSlide, kSettings, kHelp, kMenus };

class MenuBar : public ::testing::Test {
protected:
    void TearDown() override { closeAll(); }
    TActionsGUI& gui() { return *form.ActionsGUI; }
    QMenu* popup(int i) { return gui().MainMenuItems[size_t(i)].PopupMenu; }
    QLabel* label(int i) { return gui().MainMenuItems[size_t(i)].LabelMenu; }
    void closeAll() {
        for (int i = 0; i < kMenus; ++i)
            popup(i)->close();
    }
    // Opens menu i and waits until it is up.
    void open(int i) {
        closeAll();
        gui().ShowMenu(i);
        ASSERT_TRUE(wctest::waitFor([&] { return popup(i)->isVisible(); })) << i;
    }
    // Key on the open menu (or its open submenu); the switch it may make goes
    // through the window's queued message.
    void key(QMenu* menu, Qt::Key k) { QTest::keyClick(menu, k); }
    bool opens(int i) {
        return wctest::waitFor([&] { return popup(i)->isVisible() && gui().OpenIndex() == i; });
    }
    TMainForm form;
};

} // namespace

TEST_F(MenuBar, LabelsFollowTheMenuWithoutGapsAlsoAfterALanguageChange) {
    ASSERT_EQ(gui().MainMenuItems.size(), size_t(kMenus));
    auto checkRow = [&] {
        EXPECT_EQ(label(0)->x(), form.LabelMenuExample->x());
        for (int i = 1; i < kMenus; ++i) {
            EXPECT_EQ(label(i)->x(), label(i - 1)->x() + label(i - 1)->width()) << i;
            EXPECT_EQ(label(i)->y(), form.LabelMenuExample->y());
            EXPECT_EQ(label(i)->property("Tag").toInt(), i);
        }
    };
    EXPECT_EQ(label(kFile)->text(), QStringLiteral("Файл"));
    checkRow();
    // The commands moved into the popups in their order.
    EXPECT_TRUE(form.MenuFile->actions().isEmpty());
    EXPECT_EQ(popup(kFile)->actions().first(), form.ItemNewProject);
    EXPECT_TRUE(popup(kEdit)->actions().contains(form.ItemRedo1));

    wctest::TempDir dir;
    QDir().mkpath(dir.file("Lang"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/French.ini"),
                                       "[MainForm]\nMainForm.MenuFile.Caption=Fichier du projet en "
                                       "cours\nMainForm.MenuHelp.Caption=Aide\n"));
    const QString savedFolder = ProgramFolder();
    SetProgramFolder(dir.path());
    const int fileWidth = label(kFile)->width();
    form.ActionsLocalization->SetLanguage(1, true);
    EXPECT_EQ(label(kFile)->text(), QStringLiteral("Fichier du projet en cours"));
    EXPECT_EQ(label(kHelp)->text(), QStringLiteral("Aide"));
    EXPECT_GT(label(kFile)->width(), fileWidth);
    checkRow();
    EXPECT_EQ(popup(kFile)->actions().first(), form.ItemNewProject) << "the popups keep their commands";
    form.ActionsLocalization->SetLanguage(5, true);
    SetProgramFolder(savedFolder);
}

TEST_F(MenuBar, LeftAndRightMoveBetweenTheShownMenus) {
    open(kFile);
    EXPECT_TRUE(gui().HookInstalled());
    key(popup(kFile), Qt::Key_Right);
    EXPECT_TRUE(opens(kEdit));
    EXPECT_FALSE(popup(kFile)->isVisible());
    key(popup(kEdit), Qt::Key_Left);
    EXPECT_TRUE(opens(kFile));

    open(kHelp);
    key(popup(kHelp), Qt::Key_Right);
    EXPECT_TRUE(opens(kFile)) << "wraps to the first";

    // Hidden and disabled labels are skipped.
    label(kEdit)->hide();
    label(kProject)->setEnabled(false);
    open(kFile);
    key(popup(kFile), Qt::Key_Right);
    EXPECT_TRUE(opens(kSlide));
    key(popup(kSlide), Qt::Key_Left);
    EXPECT_TRUE(opens(kFile));

    // Nothing else to go to: both keys leave the open menu as it is.
    for (int i : {kSlide, kSettings, kHelp})
        label(i)->hide();
    open(kFile);
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left}) {
        key(popup(kFile), k);
        QApplication::processEvents();
        EXPECT_TRUE(popup(kFile)->isVisible());
        EXPECT_EQ(gui().OpenIndex(), kFile);
    }
    for (int i = 0; i < kMenus; ++i) {
        label(i)->show();
        label(i)->setEnabled(true);
    }
}

TEST_F(MenuBar, SubmenuOpensAndClosesInsideItsMenu) {
    open(kSettings);
    QMenu* settings = popup(kSettings);
    settings->setActiveAction(form.ItemLang);
    key(settings, Qt::Key_Right);
    QMenu* languages = form.ItemLang->menu();
    ASSERT_TRUE(wctest::waitFor([&] { return languages->isVisible(); }));
    EXPECT_EQ(gui().OpenIndex(), kSettings);
    key(languages, Qt::Key_Left);
    ASSERT_TRUE(wctest::waitFor([&] { return !languages->isVisible(); }));
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(gui().OpenIndex(), kSettings);

    // Left on a command of the popup itself goes to the previous menu.
    settings->setActiveAction(form.ItemSkins);
    key(settings, Qt::Key_Left);
    EXPECT_TRUE(opens(kSlide));
}

TEST_F(MenuBar, MouseOverAnotherLabelSwitchesAndAltLeavesTheMenu) {
    open(kFile);
    auto moveTo = [&](QMenu* menu, QLabel* over) {
        const QPoint global = over->mapToGlobal(over->rect().center());
        QMouseEvent move(QEvent::MouseMove, QPointF(menu->mapFromGlobal(global)), QPointF(global),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &move);
    };
    moveTo(popup(kFile), label(kFile));
    QApplication::processEvents();
    EXPECT_TRUE(popup(kFile)->isVisible()) << "its own label does nothing";
    moveTo(popup(kFile), label(kProject));
    EXPECT_TRUE(opens(kProject));

    key(popup(kProject), Qt::Key_Alt);
    EXPECT_FALSE(gui().HookInstalled());
    // With the hook gone the keys are the menu's own.
    key(popup(kProject), Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(gui().OpenIndex(), -1);
    EXPECT_FALSE(popup(kSlide)->isVisible());
}

TEST_F(MenuBar, ShortcutReachesItsPopupsCommandAndOutOfRangeOpensNothing) {
    int about = 0;
    QObject::connect(form.ItemAbout, &QAction::triggered, [&] { ++about; });
    form.ItemAbout->setShortcut(QKeySequence(Qt::Key_F1));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The command opens the about box: closed as it shows.
    wctest::whenModalShown([](QWidget* w) {
        w->close();
        return true;
    });
    EXPECT_TRUE(form.FormShortCut(&f1));
    EXPECT_EQ(about, 1);
    form.ItemAbout->setEnabled(false);
    EXPECT_FALSE(form.FormShortCut(&f1));
    EXPECT_EQ(about, 1);

    gui().ShowMenu(-1);
    gui().ShowMenu(kMenus);
    EXPECT_EQ(gui().OpenIndex(), -1);
    EXPECT_EQ(form.LabelMenuExampleTag, 0);
    // The window's message opens a menu as a click on its label does.
    SendMessage(form.Handle(), WM_SHOW_GUI_MENU, kSlide, 0);
    EXPECT_TRUE(opens(kSlide));
}

// The pointer over a label underlines it for as long as it stays there, and
// no longer once it has moved on; a click on a label opens its menu.
TEST_F(MenuBar, HoverUnderlinesALabelAndAClickOpensItsMenu) {
    form.PanelMain->show();
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
    const auto underlined = [&](int i) { return label(i)->font().underline(); };
    QTest::mouseMove(label(kEdit));
    ASSERT_TRUE(wctest::waitFor([&] { return underlined(kEdit); }));
    QTest::mouseMove(label(kEdit), label(kEdit)->rect().topLeft() + QPoint(2, 2)); // still on it
    EXPECT_TRUE(underlined(kEdit));
    QTest::mouseMove(label(kHelp));
    ASSERT_TRUE(wctest::waitFor([&] { return underlined(kHelp) && !underlined(kEdit); }));
    // Off the labels, onto the empty middle of the title row.
    QTest::mouseMove(form.ImageTitleBg, QPoint(form.ImageTitleBg->width() / 2, 10));
    ASSERT_TRUE(wctest::waitFor([&] {
        for (int i = 0; i < kMenus; ++i)
            if (underlined(i)) return false;
        return true;
    }));
    QTest::mouseClick(label(kProject), Qt::LeftButton);
    EXPECT_TRUE(opens(kProject));
}
