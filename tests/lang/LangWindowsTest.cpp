// The program in the user's language: started with the system language of
// the test's environment (LANG, a fresh home), the windows of the main road
// show that language and no Russian letter; in every language their labels,
// buttons and tabs fit at the windows' designed sizes; every language has its
// own pictures; and screenshots of the transition list and the slide editor
// (real X windows under the xvfb label).
#include "LangWindows.h"
#include "DlgAnimPhotoEditor.h"
#include "DlgEditor.h"
#include "DlgWipecrafter.h"
#include "FormWizard.h"
#include "ImageButton.h"
#include "InterfaceLanguage.h"
#include "Localization.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "VeySlidesImageViewer.h"
#include "Waiting.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using wctest::misfits;
using wctest::pathOf;
using wctest::shownIn;
using wctest::TMisfit;

struct TShownText {
    QString Where; // window state / widget path
    QString Text;
};

// Shows the window (a state of it: once shown it stays) as a person sees it,
// laid out at its designed size and with the texts its showing sets.
void present(QWidget* window) {
    if (!window->isVisible()) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, wctest::waitBoundMs()))
            << qPrintable(window->objectName());
    }
    QApplication::processEvents();
}

// Every text a person sees in the window as it stands, or sees one click
// away (tool tips, the items of its lists and the entries of its menus).
QVector<TShownText> shownTexts(QWidget* window, const QString& state) {
    QVector<TShownText> texts;
    auto add = [&](const QObject* o, const QString& what, const QString& text) {
        if (!text.trimmed().isEmpty())
            texts.push_back({state + QLatin1Char(':') + pathOf(o, window) + what, text});
    };
    add(window, QStringLiteral("[title]"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window)) continue;
        add(w, QStringLiteral("[hint]"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w)) add(w, QString(), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, QString(), button->text());
        if (auto* box = qobject_cast<QGroupBox*>(w)) add(w, QString(), box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            add(w, QString(), edit->text());
            add(w, QStringLiteral("[placeholder]"), edit->placeholderText());
        }
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("[%1]").arg(i), combo->itemText(i));
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(w, QStringLiteral("[%1]").arg(i), list->item(i)->text());
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                add(w, QStringLiteral("[tab %1]").arg(i), bar->tabText(i));
        if (auto* image = qobject_cast<TImageButton*>(w)) {
            add(w, QString(), image->Text());
            add(w, QStringLiteral("[hint text]"), image->TextHint());
        }
    }
    for (QMenu* menu : window->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator()) add(action, QString(), action->text());
    return texts;
}

bool hasCyrillic(const QString& text) {
    for (const QChar ch : text)
        if (ch.script() == QChar::Script_Cyrillic) return true;
    return false;
}

// The window as shown (from the screen under X, else as it draws itself),
// saved as lang-<language>-<name>-<platform>.png.
void saveWindowShot(QWidget* window, const QString& name) {
    present(window);
    QImage shot;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        shot = window->screen()
                   ->grabWindow(0, origin.x(), origin.y(), window->width(), window->height())
                   .toImage();
    } else {
        shot = window->grab().toImage();
    }
    const QString path =
        wctest::screenshotPath(QStringLiteral("lang-%1-%2-%3.png")
                                   .arg(GetLangCode().toLower(), name, QGuiApplication::platformName()));
    EXPECT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
}

class LanguageWindows : public ::testing::Test {
protected:
    void TearDown() override {
        UnloadLanguage();
        LoadInterfaceTexts();
    }
};

// ---- the system language ---------------------------------------------------------------------

TEST_F(LanguageWindows, StartsInTheSystemLanguageWithNoRussianLeft) {
    const QLocale::Language system = QLocale::system().language();
    if (system != QLocale::English && system != QLocale::German)
        GTEST_SKIP() << "run through CTest (LANG=en_US.UTF-8 or de_DE.UTF-8)";
    // A first start: no language stored yet.
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("Language"));
        reg.DeleteValue(QStringLiteral("PseudoLangMode"));
    }
    InitInterfaceTexts();
    const bool german = system == QLocale::German;
    ASSERT_EQ(LangIndex, german ? 2 : 0) << "the language file of the system language is loaded";
    EXPECT_EQ(GetLanguageName(), german ? QStringLiteral("German") : QStringLiteral("English"));
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("Language")), LangIndex)
            << "the first start keeps the choice";
    }

    QStringList russian;
    int windows = 0, seen = 0;
    bool newButtonFromFile = false;
    langwindows::ForEachMainRoadWindow([&](QWidget* window, const QString& state) {
        ++windows;
        present(window);
        for (const TShownText& t : shownTexts(window, state)) {
            ++seen;
            if (hasCyrillic(t.Text)) russian << t.Where + QStringLiteral(" \"") + t.Text + QLatin1Char('"');
        }
        // The transition list's button reads the language file's text.
        if (auto* button = window->findChild<QPushButton*>(QStringLiteral("ButtonNew")))
            newButtonFromFile =
                button->text() == GetLangText(QStringLiteral("VERSION1000"),
                                              QStringLiteral("FormWipecrafter.ButtonNew.Caption"), QString());
    });
    // The duplicate's proposed name keeps its space before the language's suffix.
    const QString copy = DuplicateNameOf(QStringLiteral("/data/User/Wave/"));
    EXPECT_TRUE(copy.startsWith(QStringLiteral("Wave - ")) && !hasCyrillic(copy)) << qPrintable(copy);
    EXPECT_GT(windows, 10);
    EXPECT_GT(seen, 200);
    EXPECT_TRUE(newButtonFromFile);
    EXPECT_TRUE(russian.isEmpty()) << russian.size() << " texts in Russian:\n"
                                   << qPrintable(russian.join(QLatin1Char('\n')));
}

// The slide editor's pages, its layer frames and content editors in the
// system language: no Russian letter in what they show, in the titles and
// filters of the file dialogs they open, nor in the wizard's photo strip.
TEST_F(LanguageWindows, TheEditorsFramesAndDialogsShowNoRussian) {
    const QLocale::Language system = QLocale::system().language();
    if (system != QLocale::English && system != QLocale::German)
        GTEST_SKIP() << "run through CTest (LANG=en_US.UTF-8 or de_DE.UTF-8)";
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("Language"));
    }
    InitInterfaceTexts();
    ASSERT_NE(LangIndex, 1) << "a language other than Russian";
    QStringList russian;
    const auto check = [&](const QString& Where, const QString& Text) {
        if (hasCyrillic(Text)) russian << Where + QStringLiteral(" \"") + Text + QLatin1Char('"');
    };
    int windows = 0;
    langwindows::ForEachEditorWindow([&](QWidget* window, const QString& state) {
        ++windows;
        present(window);
        for (const TShownText& t : shownTexts(window, state))
            check(t.Where, t.Text);
        // The living-photo editor opens its picture through the slide
        // editor's open dialog: its title and filters.
        if (auto* live = qobject_cast<TFormAnimPhotoEditor*>(window)) {
            auto* editor = dynamic_cast<TFormEditor*>(live->parentWidget());
            ASSERT_NE(editor, nullptr);
            int asked = 0;
            editor->AddArea.OpenFilesDialog = [&](const QString& Title, const QString& Filters, bool) {
                ++asked;
                check(state + QStringLiteral("[open title]"), Title);
                check(state + QStringLiteral("[open filters]"), Filters);
                return QStringList();
            };
            QTest::mouseClick(live->ButtonSelectPhoto, Qt::LeftButton);
            EXPECT_EQ(asked, 1) << "the slide editor's own open dialog";
        }
    });
    EXPECT_GT(windows, 20);
    {
        TFormWizard wizard;
        check(QStringLiteral("FormWizard/BrowserPhotos2[caption]"), wizard.BrowserPhotos2->Caption);
    }
    EXPECT_TRUE(russian.isEmpty()) << russian.size() << " texts in Russian:\n"
                                   << qPrintable(russian.join(QLatin1Char('\n')));
}

// ---- every language fits ---------------------------------------------------------------------

// The windows' designed sizes are those of the built-in Russian texts: a
// translation must fit where the Russian fits, and must need no more room than
// the Russian where the design itself is too tight (those are listed apart).
TEST_F(LanguageWindows, EveryLanguageFitsTheMainRoadWindows) {
    QHash<QString, int> russianNeed;
    QStringList design, found;
    // Russian first: it is the measure of the others.
    for (const int language : {5, 0, 1, 2, 3, 4, 6, 7, 8, 9}) {
        LoadLanguage(language);
        ASSERT_EQ(LangIndex, language) << "Lang/" << qPrintable(GetLanguageName()) << ".ini is missing";
        LoadInterfaceTexts();
        langwindows::ForEachMainRoadWindow([&](QWidget* window, const QString& state) {
            present(window);
            for (const TMisfit& misfit : misfits(window, state)) {
                if (language == 5) {
                    russianNeed.insert(misfit.Where, misfit.Need);
                    design << misfit.describe();
                } else if (misfit.Need > russianNeed.value(misfit.Where, misfit.Room)) {
                    found << GetLanguageName() + QLatin1Char(' ') + misfit.describe();
                }
            }
        });
    }
    design.removeDuplicates();
    found.removeDuplicates();
    if (!design.isEmpty())
        std::printf("%d places too tight for the built-in texts already:\n%s\n", int(design.size()),
                    qPrintable(design.join(QLatin1Char('\n'))));
    EXPECT_TRUE(found.isEmpty()) << found.size() << " texts do not fit:\n"
                                 << qPrintable(found.join(QLatin1Char('\n')));
}

// ---- as a person sees it ---------------------------------------------------------------------

TEST_F(LanguageWindows, ScreenshotsOfTheTransitionListAndTheSlideEditor) {
    const QLocale::Language system = QLocale::system().language();
    if (system != QLocale::English && system != QLocale::German)
        GTEST_SKIP() << "run through CTest (LANG=en_US.UTF-8 or de_DE.UTF-8)";
    InitInterfaceTexts();
    ASSERT_EQ(LangIndex, system == QLocale::German ? 2 : 0);
    int shots = 0;
    langwindows::ForEachMainRoadWindow([&](QWidget* window, const QString& state) {
        const bool list = state == QLatin1String("FormWipecrafter");
        // The editor's four pages, the layer page with its first layer page.
        const bool editor =
            state.startsWith(QLatin1String("FormEditor/")) &&
            (!state.contains(QLatin1String("/PageLayer/")) || state.endsWith(QLatin1String("/1")));
        if (!list && !editor) return;
        QString name = state;
        name.replace(QLatin1Char('/'), QLatin1Char('-'));
        saveWindowShot(window, name);
        ++shots;
    });
    EXPECT_EQ(shots, 5); // the list and the editor's four pages
}

// ---- the language pictures -------------------------------------------------------------------

// Every language has each picture the program loads through its prefix, drawn
// with its own words (so no two languages share a picture with words).
TEST_F(LanguageWindows, EveryLanguageHasItsOwnPictures) {
    const char* const pictures[] = {"NoImage.jpg",         "DoubleClick.jpg", "AddPhoto.png",
                                    "EffectsStore.png",    "Wipecrafter.png", "CollageAdd.png",
                                    "CollageAddVideo.png", "AfterMusic.png"};
    QHash<QString, QImage> english;
    for (const int language : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        LoadLanguage(language);
        ASSERT_EQ(LangIndex, language);
        const QString prefix = GetLangImagesPath();
        for (const char* name : pictures) {
            const QImage picture(prefix + QLatin1String(name));
            ASSERT_FALSE(picture.isNull()) << qPrintable(prefix) << name;
            if (language == 0) {
                english.insert(QLatin1String(name), picture);
            } else {
                EXPECT_NE(picture, english.value(QLatin1String(name)))
                    << qPrintable(prefix) << name << " is the English one";
            }
        }
        // The clip stands beside the picture when the build had ffmpeg.
        if (!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
            EXPECT_GT(QFileInfo(prefix + QStringLiteral("DoubleClick.avi")).size(), 1000)
                << qPrintable(prefix);
        }
    }
}

} // namespace
