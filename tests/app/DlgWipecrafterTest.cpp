// The transition editor window: the name check and the proposed copy name,
// the host told after every change (through the host stand-in the test
// starts), the handle taken from the command line and the shared key, the
// first run, the lesson strip, "/edit", and the window as a person sees it
// (screenshots, also as real X windows under the xvfb label).
#include "DlgWipecrafter.h"

#include "ActionsOpenGL.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "HostStandInProcess.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString& file, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void makeUserTransition(const QString& name, QColor colour = Qt::darkCyan) {
    const QString folder = UserTransitionsPath() + name + QLatin1Char('/');
    writeFile(folder + QStringLiteral("Template.tmpfs"));
    QImage picture(140, 105, QImage::Format_RGB32);
    picture.fill(colour);
    QDir().mkpath(folder);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("Preview.jpg"), "JPG"));
}

using wctest::HostStandIn;

class WipecrafterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedHooks = WipecrafterHooks();
        if (!AppDataManager) InitAppDataManager();
        QDir(TransitionsFolder()).removeRecursively();
        clearProgramKey();
        DeleteHostWindowHandle();
        WipecrafterHooks().Arguments = [this] { return arguments; };
        // Which transition, and the folder of the template it names.
        WipecrafterHooks().EditTemplate = [this](TTemplateSender which, const QString& file, bool) {
            const char* names[] = {"Controller",       "NewTransition",
                                   "EditTransition",   "EditTransitionFromParams",
                                   "BrowserTemplates", "Other"};
            QString edit = QLatin1String(names[int(which)]);
            if (!file.isEmpty()) edit += QLatin1Char(' ') + QFileInfo(file).dir().dirName();
            editSenders << edit;
            return editResult;
        };
        WipecrafterHooks().EditorAvailable = [] { return true; };
        WipecrafterHooks().ShellOpen = [this](const QString& url) { opened << url; };
        TransitionsUi().MessageBox = [this](const QString& text, int, const QString&) {
            wctest::expectShownInLanguage(text);
            messages << text;
            return IDYES;
        };
        markStartupOffersMade();
        mainForm = std::make_unique<TMainForm>();
    }
    void TearDown() override {
        mainForm.reset();
        WipecrafterHooks() = savedHooks;
        TransitionsUi().MessageBox = nullptr;
        SetWebLinks(DefaultWebLinks(QString()));
        QDir(TransitionsFolder()).removeRecursively();
        DeleteHostWindowHandle();
    }
    static void clearProgramKey() {
        TRegistry reg;
        ASSERT_TRUE(OpenProgramSettingsKey(&reg));
        for (const char* name : {"WipecrafterFirst", "WipecrafterVideo"})
            if (reg.ValueExists(QLatin1String(name))) reg.DeleteValue(QLatin1String(name));
    }
    // The host window's start-up offers as a user who has seen them all
    // leaves them: with a site address set, its first activation then opens
    // no offer window of its own.
    static void markStartupOffersMade() {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        const QDateTime now = QDateTime::currentDateTime();
        reg.WriteBool(QStringLiteral("FormBookShow"), true);
        reg.WriteDateTime(QStringLiteral("VeyNews2Last"), now);
        reg.WriteDateTime(QStringLiteral("LastCheckNewTemplates"), now);
        reg.WriteDateTime(QStringLiteral("FirstCheckNewTemplates"), now);
        reg.WriteInteger(QStringLiteral("FormSocialRuns"), 4);
    }
    static bool programValue(const char* name) {
        TRegistry reg;
        return OpenProgramSettingsKey(&reg) && reg.ValueExists(QLatin1String(name));
    }
    // The window as the start-up leaves it: the catalogue read, the list filled.
    std::unique_ptr<TFormWipecrafter> makeForm() {
        mainForm->ActionsTransitions->FillTransitionGroups();
        auto form = std::make_unique<TFormWipecrafter>();
        form->UpdateUserTransitions();
        return form;
    }
    // The window shown and active, its first transition picked with the mouse.
    std::unique_ptr<TFormWipecrafter> shownWithTheFirstPicked() {
        auto form = makeForm();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
        QTest::mouseClick(form->BrowserTransitions->viewport(), Qt::LeftButton, {},
                          form->BrowserTransitions->ItemRect(0).center());
        return form;
    }

    TWipecrafterHooks savedHooks;
    std::unique_ptr<TMainForm> mainForm;
    QStringList arguments;
    QStringList editSenders;
    int editResult = 1;
    QStringList opened;
    QStringList messages;
};

TEST_F(WipecrafterWindow, NameCheckRefusesTakenEmptyAndForbiddenNames) {
    makeUserTransition(QStringLiteral("Wave"));
    const struct {
        const char* name;
        const QString* message; // null: accepted
    } cases[] = {
        {"a/b", &MSG_ERR_NAME_TEMPLATE},
        {"x?", &MSG_ERR_NAME_TEMPLATE},
        {"it's", &MSG_ERR_NAME_TEMPLATE},
        {"Wave", &MSG_ERR_FOUND_TEMPLATE},
        {"", &MSG_ERR_FOUND_TEMPLATE},
        {"..", &MSG_ERR_FOUND_TEMPLATE},
        {"Wave 2", nullptr},
    };
    auto form = makeForm();
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_EQ(form->CheckSaveTemplate(nullptr, QString::fromUtf8(c.name)), c.message == nullptr)
            << c.name;
        EXPECT_EQ(messages, c.message ? QStringList{*c.message} : QStringList()) << c.name;
    }
}

TEST_F(WipecrafterWindow, DuplicateProposesTheNameBeforeItsFirstDotWithTheCopySuffix) {
    EXPECT_EQ(DuplicateNameOf(QStringLiteral("/data/User/Wave/")), QStringLiteral("Wave - копия"));
    EXPECT_EQ(DuplicateNameOf(QStringLiteral("/data/User/My.Wave")), QStringLiteral("My - копия"));
}

TEST_F(WipecrafterWindow, EveryChangeTellsTheHostOnceAndACancelTellsNothing) {
    makeUserTransition(QStringLiteral("Wave"));
    HostStandIn host;
    ASSERT_GT(host.handle, 32) << qPrintable(host.output);
    EXPECT_EQ(ReadHostWindowHandle(), host.handle);
    auto form = makeForm();
    ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    EXPECT_TRUE(form->ButtonNew->isEnabled());

    editResult = 2; // the editor closed without saving
    form->ButtonNewClick();
    form->BrowserTransitions->SetSelectedIndex(0);
    form->ButtonEditClick();
    editResult = 1;
    form->ButtonNewClick();
    form->BrowserTransitions->SetSelectedIndex(0);
    form->ButtonEditClick();
    EXPECT_EQ(editSenders,
              (QStringList{"NewTransition", "EditTransition Wave", "NewTransition", "EditTransition Wave"}));
    WipecrafterHooks().AskName = [](QWidget*, const QString& proposed, const QString&, const QString&,
                                    const std::function<bool(const QString&)>& check, QString& name) {
        name = proposed;
        return check(name) ? 1 : 2;
    };
    form->BrowserTransitions->SetSelectedIndex(0);
    form->ButtonDouble->setFocus();
    form->ButtonDouble->click();
    EXPECT_TRUE(QFile::exists(UserTransitionsPath() + QStringLiteral("Wave - копия/Template.tmpfs")));
    EXPECT_EQ(form->focusWidget(), form->BrowserTransitions) << "the keys go back to the list";
    ASSERT_EQ(form->BrowserTransitions->Count(), 2);
    form->BrowserTransitions->SetSelectedIndex(1);
    form->ButtonDeleteClick();
    EXPECT_EQ(form->BrowserTransitions->Count(), 1);
    EXPECT_EQ(host.end(), 4) << qPrintable(host.output);
    // The stand-in takes its handle away when it ends.
    EXPECT_EQ(ReadHostWindowHandle(), 0);
}

// The real naming dialog, answered as a person would (OK takes the proposed
// name): once it has closed, the window's keys go to the list again, not to
// the button that opened it.
TEST_F(WipecrafterWindow, RealDuplicateDialogGivesTheKeysBackToTheList) {
    makeUserTransition(QStringLiteral("Wave"));
    // The transition picked with the mouse, the command's button then pressed.
    auto form = shownWithTheFirstPicked();
    ASSERT_EQ(form->BrowserTransitions->SelectedIndex(), 0);
    ASSERT_TRUE(form->ButtonDouble->isEnabled());
    form->ButtonDouble->setFocus();
    QString proposed;
    wctest::whenModalShown([&](QWidget* dialog) {
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit"));
        if (!ok || !edit || !ok->isEnabled()) return false;
        proposed = edit->text();
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(form->ButtonDouble, Qt::LeftButton);
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Wave - "))) << qPrintable(proposed);
    EXPECT_TRUE(QFile::exists(UserTransitionsPath() + proposed + QStringLiteral("/Template.tmpfs")));
    EXPECT_EQ(form->BrowserTransitions->Count(), 2);
    // Whether the window system makes the window active again is its own
    // affair (a bare X server without a window manager does not); the window
    // hands its keys to the list once it is.
    EXPECT_EQ(form->focusWidget(), form->BrowserTransitions)
        << "focus is on "
        << (form->focusWidget() ? qPrintable(form->focusWidget()->objectName()) : "nothing");
}

// The list goes on screen before the hidden host window's first show (its
// pages filled, its start frame docked), which follows the list's first
// frame, and an activation before that frame reaches the host after it; a
// command pressed before that frame runs it first.
TEST_F(WipecrafterWindow, HostFirstShowFollowsTheListsFirstFrame) {
    {
        auto form = makeForm();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(mainForm->IsFirstShow) << "the host's first show ran before the list was drawn";
        EXPECT_TRUE(mainForm->IsFirstActivation);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
        EXPECT_TRUE(wctest::waitFor([&] { return !mainForm->IsFirstShow && !mainForm->IsFirstActivation; }));
    }
    // One host window at a time, as in the program: the scene, the clock and
    // the texture caches its preview runs on are the process's, and a second
    // one made before the first is gone would have them freed under its
    // render thread.
    mainForm.reset();
    mainForm = std::make_unique<TMainForm>();
    auto form = makeForm();
    form->show();
    ASSERT_TRUE(mainForm->IsFirstShow);
    QTest::mouseClick(form->ButtonNew, Qt::LeftButton);
    EXPECT_FALSE(mainForm->IsFirstShow);
    EXPECT_EQ(editSenders, QStringList{QStringLiteral("NewTransition")});
}

// Activating the list activates the hidden host window; with nothing
// playing, its preview tick shows the state once and then rests, so that an
// idle program sleeps.
TEST_F(WipecrafterWindow, ActivatedListLeavesTheHostPreviewTickAtRest) {
    auto form = makeForm();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
    ASSERT_FALSE(mainForm->ActionsOpenGL->IsPlaying());
    EXPECT_TRUE(wctest::waitFor([&] { return !mainForm->TimerOpenGL->isActive(); }));
    // The host's own activation work may wake it for a few ticks; it rests
    // again after them.
    EXPECT_TRUE(wctest::waitFor([&] { return !mainForm->TimerOnActivate->isActive(); }));
    EXPECT_TRUE(wctest::waitFor([&] { return !mainForm->TimerOpenGL->isActive(); }));
}

TEST_F(WipecrafterWindow, FailedCopyLeavesNoFolderAndTellsNobody) {
    makeUserTransition(QStringLiteral("Wave"));
    HostStandIn host;
    ASSERT_GT(host.handle, 32);
    auto form = makeForm();
    WipecrafterHooks().AskName = [](QWidget*, const QString&, const QString&, const QString&,
                                    const std::function<bool(const QString&)>&, QString& name) {
        name = QStringLiteral("Half");
        return 1;
    };
    // A copy that stops after the preview: the template never arrives.
    WipecrafterHooks().CopyFolder = [](const QString& source, const QString& target) {
        const QString to = AppDataManager->AppDirectory + target;
        QDir().mkpath(to);
        QFile::copy(source + QStringLiteral("/Preview.jpg"), to + QStringLiteral("Preview.jpg"));
        return QString(); // no cause known
    };
    form->BrowserTransitions->SetSelectedIndex(0);
    form->ButtonDoubleClick();
    EXPECT_FALSE(QDir(UserTransitionsPath() + QStringLiteral("Half")).exists());
    // The message names the folder it could not make.
    EXPECT_EQ(messages,
              QStringList{MSG_ERR_COPY_TRANSITION + QStringLiteral("\n\n") +
                          QDir::toNativeSeparators(UserTransitionsPath() + QStringLiteral("Half"))});
    EXPECT_EQ(form->BrowserTransitions->Count(), 1);
}

// Duplicate through its naming dialog with a name the file system refuses
// (280 letters): the message gives the cause, and the next Duplicate offers
// the name typed, to be shortened. The dialog speaks of a transition.
TEST_F(WipecrafterWindow, RefusedCopyNameGivesTheCauseAndComesBack) {
    makeUserTransition(QStringLiteral("Wave"));
    auto form = shownWithTheFirstPicked();
    const QString longName(280, QLatin1Char('w'));
    QString title, label, offered;
    const auto answer = [&](const QString& Typed) {
        wctest::whenModalShown([&, Typed](QWidget* dialog) {
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit"));
            auto* group = dialog->findChild<QGroupBox*>(QStringLiteral("GroupBox"));
            if (!ok || !edit || !group) return false;
            title = group->title();
            offered = edit->text();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, Typed);
            QTest::mouseClick(ok, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(form->ButtonDouble, Qt::LeftButton);
    };
    answer(longName);
    EXPECT_EQ(title, QStringLiteral("Введите имя перехода:"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(MSG_ERR_COPY_TRANSITION));
    EXPECT_TRUE(messages[0].contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
        << qPrintable(messages[0]);
    EXPECT_EQ(form->BrowserTransitions->Count(), 1);
    // Another try: the long name is offered; a short one then copies.
    answer(QStringLiteral("Wave short"));
    EXPECT_EQ(offered, longName);
    EXPECT_TRUE(QFile::exists(UserTransitionsPath() + QStringLiteral("Wave short/Template.tmpfs")));
    ASSERT_EQ(form->BrowserTransitions->Count(), 2);
    EXPECT_EQ(form->BrowserTransitions->Item(form->BrowserTransitions->SelectedIndex()).Caption,
              QStringLiteral("Wave short"))
        << "the copy is the one selected";
    // A later copy proposes the usual name again.
    QTest::mouseClick(form->BrowserTransitions->viewport(), Qt::LeftButton, {},
                      form->BrowserTransitions->ItemRect(0).center());
    answer(QStringLiteral("Third"));
    EXPECT_TRUE(offered.endsWith(QStringLiteral(" - копия"))) << qPrintable(offered);
}

// After New or Edit saves, the saved transition is the one selected.
TEST_F(WipecrafterWindow, TheSavedTransitionIsSelected) {
    makeUserTransition(QStringLiteral("Alpha"));
    makeUserTransition(QStringLiteral("Wave"));
    auto form = makeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    const auto caption = [&] {
        const int i = form->BrowserTransitions->SelectedIndex();
        return i < 0 ? QString() : form->BrowserTransitions->Item(i).Caption;
    };
    WipecrafterHooks().EditTemplate = [](TTemplateSender Which, const QString&, bool) {
        if (Which == TTemplateSender::NewTransition) makeUserTransition(QStringLiteral("Middle"));
        return 1;
    };
    QTest::mouseClick(form->BrowserTransitions->viewport(), Qt::LeftButton, {},
                      form->BrowserTransitions->ItemRect(0).center());
    ASSERT_EQ(caption(), QStringLiteral("Alpha"));
    QTest::mouseClick(form->ButtonNew, Qt::LeftButton);
    ASSERT_EQ(form->BrowserTransitions->Count(), 3);
    EXPECT_EQ(caption(), QStringLiteral("Middle"));
    // Edit keeps its transition selected, wherever the list puts it.
    const int wave = form->BrowserTransitions->Count() - 1;
    ASSERT_EQ(form->BrowserTransitions->Item(wave).Caption, QStringLiteral("Wave"));
    QTest::mouseClick(form->BrowserTransitions->viewport(), Qt::LeftButton, {},
                      form->BrowserTransitions->ItemRect(wave).center());
    QTest::mouseClick(form->ButtonEdit, Qt::LeftButton);
    EXPECT_EQ(caption(), QStringLiteral("Wave"));
}

// Like delete, duplicate takes nothing a link points to: a transition folder
// that is a link is refused, and links inside a transition are not copied.
TEST_F(WipecrafterWindow, DuplicateFollowsNoLink) {
    wctest::TempDir outside;
    const QString secret = outside.file(QStringLiteral("secret.jpg"));
    writeFile(secret, "secret");
    writeFile(outside.file(QStringLiteral("Folder/Template.tmpfs")));
    writeFile(outside.file(QStringLiteral("Folder/secret.jpg")), "secret");
    makeUserTransition(QStringLiteral("Wave"));
    const QString wave = UserTransitionsPath() + QStringLiteral("Wave/");
    ASSERT_TRUE(QFile::link(secret, wave + QStringLiteral("0.jpg")));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("Folder")), wave + QStringLiteral("Sub")));
    makeUserTransition(QStringLiteral("Linked"));
    const QString linked = UserTransitionsPath() + QStringLiteral("Linked");
    ASSERT_TRUE(QFile::copy(linked + QStringLiteral("/Preview.jpg"),
                            outside.file(QStringLiteral("Folder/Preview.jpg"))));
    ASSERT_TRUE(QDir(linked).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("Folder")), linked));
    auto form = makeForm();
    WipecrafterHooks().AskName = [](QWidget*, const QString& proposed, const QString&, const QString&,
                                    const std::function<bool(const QString&)>&, QString& name) {
        name = proposed;
        return 1;
    };
    const auto indexOf = [&](const QString& caption) {
        for (int i = 0; i < form->BrowserTransitions->Count(); ++i)
            if (form->BrowserTransitions->Item(i).Caption == caption) return i;
        return -1;
    };
    const int linkedIndex = indexOf(QStringLiteral("Linked"));
    ASSERT_GE(linkedIndex, 0);
    form->BrowserTransitions->SetSelectedIndex(linkedIndex);
    form->ButtonDoubleClick();
    EXPECT_FALSE(QFileInfo::exists(UserTransitionsPath() + QStringLiteral("Linked - копия")));
    EXPECT_EQ(messages, QStringList{MSG_ERR_COPY_TRANSITION});
    form->BrowserTransitions->SetSelectedIndex(indexOf(QStringLiteral("Wave")));
    form->ButtonDoubleClick();
    const QString copy = UserTransitionsPath() + QStringLiteral("Wave - копия/");
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("Template.tmpfs")).isFile());
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("Preview.jpg")).isFile());
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("0.jpg")));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("Sub")));
}

TEST_F(WipecrafterWindow, HandleFromTheCommandLineFallsBackToTheSharedKey) {
    HostStandIn host;
    ASSERT_GT(host.handle, 32);
    arguments = {QStringLiteral("/edit"), QStringLiteral("1234"), QStringLiteral("/nowhere/Template.tmpfs")};
    auto form = makeForm();
    EXPECT_EQ(form->PictavioPROHandle, 1234);
    form->TimerOnActivateTimer();
    EXPECT_TRUE(editSenders.isEmpty()); // the file is missing: nothing edited
    EXPECT_EQ(form->PictavioPROHandle, 1234);
    form->SendMessageToPictavioPRO();
    EXPECT_EQ(form->PictavioPROHandle, host.handle);
    EXPECT_EQ(host.end(), 1);
}

TEST_F(WipecrafterWindow, SmallOrForeignHandlesAreNeverSentTo) {
    HostStandIn host;
    ASSERT_GT(host.handle, 32);
    for (const char* value : {"32", "7", "-5", "12abc"}) {
        arguments = {QStringLiteral("x"), QLatin1String(value)};
        WriteHostWindowHandle(QByteArray(value).toLongLong());
        auto form = makeForm();
        EXPECT_LE(form->PictavioPROHandle, 32) << value;
        form->SendMessageToPictavioPRO();
    }
    // A number naming no socket of ours (here: a plain file in our folder).
    const HWND fake = (HWND(999999) << 20) | 5;
    writeFile(WindowEndpointName(fake));
    WriteHostWindowHandle(fake);
    arguments.clear();
    auto form = makeForm();
    form->SendMessageToPictavioPRO();
    QFile::remove(WindowEndpointName(fake));
    EXPECT_EQ(host.end(), 0);
}

TEST_F(WipecrafterWindow, SilentHostHoldsTheSenderOnlyUntilTheTimeout) {
    HostStandIn host({QStringLiteral("--silent")});
    ASSERT_GT(host.handle, 32);
    SetSendMessageTimeout(200);
    auto form = makeForm();
    form->SendMessageToPictavioPRO(); // returns: the send gives up at its timeout
    SetSendMessageTimeout(2000);
    EXPECT_EQ(form->PictavioPROHandle, host.handle);
    EXPECT_EQ(host.end(), 0);
}

TEST_F(WipecrafterWindow, FirstRunOpensTheWelcomePageOnceAfterTheFirstActivation) {
    SetWebLinks(DefaultWebLinks(QStringLiteral("https://site.test/")));
    {
        auto form = makeForm();
        EXPECT_TRUE(form->IsFirstRun);
        EXPECT_TRUE(programValue("WipecrafterFirst"));
        EXPECT_FALSE(form->PanelVideo->isHidden());
        form->FormActivate();
        EXPECT_TRUE(form->TimerOnActivate->isActive());
        form->TimerOnActivateTimer();
        form->FormActivate();
        EXPECT_FALSE(form->TimerOnActivate->isActive());
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].endsWith(QStringLiteral("welcome-transitions.php"))) << qPrintable(opened[0]);
        form->ButtonVideo->click();
        EXPECT_TRUE(opened.last().endsWith(QStringLiteral("create-transitions.php")));
        form->ButtonCloseVideo->click();
        EXPECT_FALSE(programValue("WipecrafterVideo")); // written at the end
    }
    EXPECT_TRUE(programValue("WipecrafterVideo"));
    auto again = makeForm();
    EXPECT_FALSE(again->IsFirstRun);
    EXPECT_TRUE(again->PanelVideo->isHidden());
    again->TimerOnActivateTimer();
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(WipecrafterWindow, WithoutASiteNoLessonStripAndNoWelcomePage) {
    auto form = makeForm();
    EXPECT_TRUE(form->IsFirstRun);
    EXPECT_TRUE(form->PanelVideo->isHidden());
    form->TimerOnActivateTimer();
    EXPECT_TRUE(opened.isEmpty());
    form.reset();
    EXPECT_FALSE(programValue("WipecrafterVideo")); // hidden for want of a site, not closed
}

TEST_F(WipecrafterWindow, CommandLineEditsOnlyAnExistingTransitionTemplate) {
    wctest::TempDir dir;
    writeFile(dir.file(QStringLiteral("Other.txt")));
    writeFile(dir.file(QStringLiteral("T/Template.tmpfs")));
    const struct {
        QStringList args;
        bool edits;
    } cases[] = {
        {{"/edit", "1234", dir.file(QStringLiteral("T/Template.tmpfs"))}, true},
        {{"/EDIT", "1234", dir.file(QStringLiteral("T/Template.tmpfs"))}, false},
        {{"/edit", "", dir.file(QStringLiteral("T/Template.tmpfs"))}, false},
        {{"/edit", "1234", dir.file(QStringLiteral("Other.txt"))}, false},
        {{"/edit", "1234", dir.file(QStringLiteral("T"))}, false},
        {{"/edit", "1234"}, false},
    };
    for (const auto& c : cases) {
        arguments = c.args;
        editSenders.clear();
        auto form = makeForm();
        form->TimerOnActivateTimer();
        EXPECT_EQ(editSenders, c.edits ? QStringList{"EditTransitionFromParams T"} : QStringList())
            << qPrintable(c.args.join(QLatin1Char(' ')));
    }
}

TEST_F(WipecrafterWindow, WithoutAnEditorNewAndEditStayDisabledWithATooltip) {
    makeUserTransition(QStringLiteral("Wave"));
    WipecrafterHooks().EditTemplate = nullptr;
    auto form = makeForm();
    form->BrowserTransitions->SetSelectedIndex(0);
    form->UpdateButtons();
    EXPECT_FALSE(form->ButtonNew->isEnabled());
    EXPECT_FALSE(form->ButtonEdit->isEnabled());
    EXPECT_FALSE(form->ButtonNew->toolTip().isEmpty());
    EXPECT_TRUE(form->ButtonDouble->isEnabled());
    EXPECT_TRUE(form->ButtonDelete->isEnabled());
}

TEST_F(WipecrafterWindow, KeysMoveTheSelectionAndEnterEditsIt) {
    for (const char* name : {"A", "B", "C"})
        makeUserTransition(QLatin1String(name));
    auto form = makeForm();
    TThumbnailGrid* list = form->BrowserTransitions;
    ASSERT_EQ(list->Count(), 3);
    ASSERT_EQ(list->SelectedIndex(), -1);
    QTest::keyClick(list, Qt::Key_Return); // nothing selected: nothing to edit
    EXPECT_TRUE(editSenders.isEmpty());
    EXPECT_FALSE(form->ButtonEdit->isEnabled());
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->SelectedIndex(), 0);
    EXPECT_TRUE(form->ButtonEdit->isEnabled()) << "the buttons follow a selection made by the keyboard";
    EXPECT_TRUE(form->ButtonDelete->isEnabled());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->SelectedIndex(), 2);
    QTest::keyClick(list, Qt::Key_Left);
    QTest::keyClick(list, Qt::Key_Enter);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(editSenders, (QStringList{"EditTransition B", "EditTransition A"}));
}

// A double click on a transition edits it, one on the empty ground nothing;
// Delete asks first: No keeps the folder, Yes removes it from disk and list.
TEST_F(WipecrafterWindow, DoubleClickEditsAndDeleteAsksFirst) {
    for (const char* name : {"A", "B"})
        makeUserTransition(QLatin1String(name));
    auto form = makeForm();
    form->resize(900, 600);
    form->show();
    TThumbnailGrid* list = form->BrowserTransitions;
    ASSERT_EQ(list->Count(), 2);
    const int b = list->Item(0).Caption == QLatin1String("B") ? 0 : 1;
    // A double click as the system delivers it: press, release, double click, release.
    const auto doubleClick = [list](QPoint At) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, At);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At);
    };
    doubleClick(list->ItemRect(b).center());
    EXPECT_EQ(editSenders, QStringList{"EditTransition B"});
    doubleClick(QPoint(list->viewport()->width() - 3, list->viewport()->height() - 3));
    EXPECT_EQ(editSenders.size(), 1) << "no transition under the pointer";
    EXPECT_EQ(list->SelectedIndex(), -1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(b).center());
    ASSERT_EQ(list->SelectedIndex(), b);
    int answer = IDNO;
    TransitionsUi().MessageBox = [&](const QString& text, int, const QString&) {
        messages << text;
        return answer;
    };
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(QDir(UserTransitionsPath() + QStringLiteral("B")).exists());
    EXPECT_EQ(list->Count(), 2);
    answer = IDYES;
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(QDir(UserTransitionsPath() + QStringLiteral("B")).exists());
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0).Caption, QStringLiteral("A"));
}

// The list opens with its first transition chosen, where the focus frame
// stands: Edit works at once and Return edits that transition. Shot in
// English and German.
TEST_F(WipecrafterWindow, ScreenshotsOfTheListOpenedWithItsFirstTransitionChosen) {
    for (const char* name : {"A", "B"})
        makeUserTransition(QLatin1String(name));
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        editSenders.clear();
        wctest::LanguageScope scope(language);
        auto form = makeForm();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
        TThumbnailGrid* list = form->BrowserTransitions;
        EXPECT_EQ(list->SelectedIndex(), 0);
        EXPECT_EQ(list->FocusIndex(), 0);
        EXPECT_TRUE(form->ButtonEdit->isEnabled());
        list->setFocus();
        const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
            return wctest::distinctColours(s, form->BrowserTransitions->geometry(), 3) > 4;
        });
        EXPECT_TRUE(
            wctest::saveScreenshot(shot, QStringLiteral("wipecrafter-first-chosen-") + QLatin1String(code)));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(editSenders, QStringList{"EditTransition A"});
    }
}

// Root passes every permission check, so the read-only case runs with the
// file-system rights of an ordinary user on this thread (Linux keeps them per
// thread; root's overriding capabilities leave with them and come back after).
class FileSystemUser {
public:
    explicit FileSystemUser(uid_t uid, gid_t gid) {
        setfsgid(gid);
        setfsuid(uid);
        FDropped = uid_t(setfsuid(uid_t(-1))) == uid;
    }
    ~FileSystemUser() {
        setfsuid(0);
        setfsgid(0);
    }
    bool Dropped() const { return FDropped; }

private:
    bool FDropped = false;
};

void chownTree(const QString& folder, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), uid, gid), 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), uid, gid), 0);
}

TEST_F(WipecrafterWindow, DeleteInAReadOnlyGroupFolderRemovesNothingAndSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folders to another user";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody to run the delete as";
    {
        // The rights really drop: nobody may not write into a folder of root's.
        wctest::TempDir probe;
        FileSystemUser as(nobody->pw_uid, nobody->pw_gid);
        if (!as.Dropped() || QDir().mkdir(probe.file(QStringLiteral("x"))))
            GTEST_SKIP() << "cannot take root's file-system rights away on this system";
    }
    // The transitions lie in a folder of this test's own under /tmp, which
    // nobody may enter wherever the build folder lies (a build under root's
    // home is closed to other users).
    QTemporaryDir reachable(QStringLiteral("/tmp/wc-delete-XXXXXX"));
    ASSERT_TRUE(reachable.isValid());
    const QByteArray reachableRoot = QFile::encodeName(reachable.path());
    ASSERT_EQ(::chmod(reachableRoot.constData(), 0755), 0);
    const QString savedAppData = AppDataManager->AppDirectory;
    const QString savedBase = AppDataPathBase();
    const auto restoreAppData = qScopeGuard([&] {
        QDir(TransitionsFolder()).removeRecursively();
        AppDataManager->AppDirectory = savedAppData;
        SetAppDataPathBase(savedBase);
    });
    AppDataManager->AppDirectory = reachable.path() + QLatin1Char('/');
    SetAppDataPathBase(AppDataManager->AppDirectory);
    makeUserTransition(QStringLiteral("Wave"));
    makeUserTransition(QStringLiteral("Zoom"));
    HostStandIn host;
    ASSERT_GT(host.handle, 32);
    auto form = makeForm();
    ASSERT_EQ(form->BrowserTransitions->Count(), 2);
    const QString user = UserTransitionsPath();
    chownTree(user, nobody->pw_uid, nobody->pw_gid);
    const auto groupListing = [&] {
        return QDir(user).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QStringList before = groupListing();
    // The question is answered as nobody; the next message runs as root
    // again, so a host told after a failed delete would hear of it.
    std::unique_ptr<FileSystemUser> as;
    TransitionsUi().MessageBox = [&](const QString& text, int, const QString&) {
        messages << text;
        if (!as)
            as = std::make_unique<FileSystemUser>(nobody->pw_uid, nobody->pw_gid);
        else
            as.reset();
        return IDYES;
    };
    const int wave = form->BrowserTransitions->Item(0).Caption == QLatin1String("Wave") ? 0 : 1;

    ASSERT_EQ(::chmod(QFile::encodeName(user).constData(), 0555), 0);
    form->BrowserTransitions->SetSelectedIndex(wave);
    form->ButtonDeleteClick();
    as.reset();
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join(QLatin1Char('|')));
    EXPECT_TRUE(messages[1].contains(QString::fromLocal8Bit(std::strerror(EACCES))))
        << qPrintable(messages[1]);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Wave"))) << qPrintable(messages[1]);
    EXPECT_EQ(groupListing(), before);
    for (const char* file : {"Wave/Template.tmpfs", "Wave/Preview.jpg"})
        EXPECT_TRUE(QFileInfo::exists(user + QLatin1String(file))) << file;
    EXPECT_EQ(form->BrowserTransitions->Count(), 2);
    EXPECT_EQ(form->BrowserTransitions->SelectedIndex(), wave);
    EXPECT_EQ(host.end(), 0);

    // Writable again, the same user's delete takes the folder whole and
    // leaves nothing aside.
    ASSERT_EQ(::chmod(QFile::encodeName(user).constData(), 0755), 0);
    messages.clear();
    form->ButtonDeleteClick();
    as.reset();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(groupListing(), QStringList{"Zoom"});
    EXPECT_EQ(form->BrowserTransitions->Count(), 1);

    // A folder nobody can even reach (a level above it closed to others):
    // the delete fails and says why all the same.
    ASSERT_EQ(::chmod(reachableRoot.constData(), 0700), 0);
    messages.clear();
    form->BrowserTransitions->SetSelectedIndex(0);
    form->ButtonDeleteClick();
    as.reset();
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join(QLatin1Char('|')));
    EXPECT_TRUE(messages[1].contains(QString::fromLocal8Bit(std::strerror(EACCES))))
        << qPrintable(messages[1]);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Zoom"))) << qPrintable(messages[1]);
    EXPECT_EQ(groupListing(), QStringList{"Zoom"});
    EXPECT_EQ(form->BrowserTransitions->Count(), 1);
}

// ---- as a person sees it ----

// Share of the pixels in rect near colour.
double shareNear(const QImage& image, const QRect& rect, QColor colour) {
    int near = 0, total = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++total) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++near;
        }
    return total ? double(near) / total : 0;
}

// The window grabbed once drawn(shot) holds, saved as a screenshot.
QImage shoot(QWidget& window, const char* name, const std::function<bool(const QImage&)>& drawn) {
    const QImage shot = wctest::grabWhen(window, drawn);
    EXPECT_TRUE(wctest::saveScreenshot(shot, QLatin1String(name)));
    return shot;
}

TEST_F(WipecrafterWindow, ScreenshotsEmptyAndWithTwoTransitions) {
    auto form = makeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    EXPECT_EQ(form->size(), QSize(800, 582));
    const QRect list = form->BrowserTransitions->geometry();
    QImage empty = shoot(*form, "wipecrafter-empty", [&](const QImage& s) {
        return shareNear(s, QRect(300, 10, 400, 60), QColor(70, 120, 180)) > 0.5 &&
               shareNear(s, QRect(list.left() + 2, list.top() + 2, 120, 60), Qt::white) > 0.95;
    });
    ASSERT_EQ(empty.size(), QSize(800, 582));
    EXPECT_TRUE(form->LabelEmpty->isVisible());
    EXPECT_FALSE(form->ButtonDelete->isEnabled());
    // The header band is our blue; the list below it white.
    EXPECT_GT(shareNear(empty, QRect(300, 10, 400, 60), QColor(70, 120, 180)), 0.5);
    EXPECT_GT(shareNear(empty, QRect(list.left() + 2, list.top() + 2, 120, 60), Qt::white), 0.95);

    makeUserTransition(QStringLiteral("Wave"), QColor(200, 40, 40));
    makeUserTransition(QStringLiteral("Zoom"), QColor(40, 160, 40));
    mainForm->ActionsTransitions->FillTransitionGroups();
    form->UpdateUserTransitions();
    // Selected by the keyboard, as a person would: the list has the focus.
    form->activateWindow();
    const bool active = QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs());
    form->BrowserTransitions->setFocus();
    QTest::keyClick(form->BrowserTransitions, Qt::Key_End);
    ASSERT_EQ(form->BrowserTransitions->SelectedIndex(), 1);
    ASSERT_EQ(form->BrowserTransitions->Count(), 2);
    const bool focused = active && form->BrowserTransitions->hasFocus();
    auto cell = [&](int i) {
        return form->BrowserTransitions->ItemRect(i).translated(
            form->BrowserTransitions->viewport()->mapTo(form.get(), QPoint(0, 0)));
    };
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 40)};
    // The selected caption stands out from the selection, and the focus
    // frame runs round its cell.
    const int band = QFontMetrics(form->BrowserTransitions->font()).height() + 2;
    const QRect caption(cell(1).left() + 4, cell(1).bottom() - band, cell(1).width() - 8, band);
    const QRect frameEdge(cell(1).left(), cell(1).top() + 2, 2, cell(1).height() - 4);
    const auto framed = [&](const QImage& s) {
        return !focused || shareNear(s, frameEdge, form->BrowserTransitions->FocusColor()) > 0.8;
    };
    QImage two = shoot(*form, "wipecrafter-two-transitions", [&](const QImage& s) {
        return shareNear(s, cell(0), colours[0]) > 0.3 && shareNear(s, cell(1), colours[1]) > 0.3 &&
               framed(s);
    });
    EXPECT_FALSE(form->LabelEmpty->isVisible());
    EXPECT_TRUE(form->ButtonDelete->isEnabled());
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(shareNear(two, cell(i), colours[i]), 0.3) << i;
    EXPECT_GT(shareNear(two, caption, form->BrowserTransitions->SelectedCaptionColor()), 0.02);
    EXPECT_TRUE(framed(two));
}

// A saved transition's preview is a frame of the editor's size. It is
// decoded once at start, though both the list and the host's page show it,
// and kept only at the size a cell shows; what the first screen does not show
// comes a little later, and every cell still shows its picture (a red left
// half and a blue right half here, the other way round once the transition
// is saved again, which is decoded anew).
TEST_F(WipecrafterWindow, PreviewsAreDecodedOnceAndKeptAtTheShownSize) {
    const auto writePreview = [](const QString& name, QColor left, QColor right) {
        QImage picture(1354, 762, QImage::Format_RGB32);
        picture.fill(right);
        QPainter(&picture).fillRect(0, 0, 677, 762, left);
        ASSERT_TRUE(picture.save(UserTransitionsPath() + name + QStringLiteral("/Preview.jpg"), "JPG", 90));
    };
    const QColor red(210, 30, 30), blue(30, 60, 210);
    // More than the list's first screen holds.
    constexpr int kCount = 40;
    QMap<QString, int> once;
    for (int i = 0; i < kCount; ++i) {
        const QString name = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
        makeUserTransition(name);
        writePreview(name, red, blue);
        once[name] = 1;
    }
    QMap<QString, int> decoded;
    mainForm->ActionsTransitions->OnPreviewDecode = [&](const QString& file) {
        if (file.startsWith(UserTransitionsPath())) ++decoded[QFileInfo(file).dir().dirName()];
    };
    auto form = makeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    // The host's first show follows the list's first frame and fills its page.
    ASSERT_TRUE(wctest::waitFor([&] { return !mainForm->IsFirstShow; }));
    const int user = mainForm->ActionsTransitions->GetUserGroupIndex() + 1;
    const auto userItems = [user](TThumbnailGrid* grid) {
        std::vector<QImage> pictures;
        for (int i = 0; i < grid->Count(); ++i)
            if (grid->Item(i).Data1 == user) pictures.push_back(grid->Item(i).Picture);
        return pictures;
    };
    TThumbnailGrid* const grids[] = {form->BrowserTransitions, mainForm->BrowserTransitions};
    // Fitted to the larger of the two grids' cells: the list's.
    const QSize shown = QSize(1354, 762).scaled(form->BrowserTransitions->PictureFit(), Qt::KeepAspectRatio);
    EXPECT_TRUE(wctest::waitFor([&] {
        for (TThumbnailGrid* grid : grids) {
            const std::vector<QImage> pictures = userItems(grid);
            if (pictures.size() != size_t(kCount)) return false;
            for (const QImage& picture : pictures)
                if (picture.size() != shown) return false;
        }
        return true;
    }));
    for (TThumbnailGrid* grid : grids)
        for (const QImage& picture : userItems(grid))
            EXPECT_EQ(picture.size(), shown) << grid->parentWidget()->objectName().toStdString();
    EXPECT_EQ(decoded, once);
    const auto cell = [&](int i) {
        return form->BrowserTransitions->ItemRect(i)
            .translated(0, -form->BrowserTransitions->ViewY())
            .translated(form->BrowserTransitions->viewport()->mapTo(form.get(), QPoint(0, 0)));
    };
    // The middle band of each half of a cell's picture, clear of the seam
    // and of the cell's caption.
    const auto halves = [&](int i) {
        const QRect r = cell(i);
        const int top = r.top() + r.height() / 4, height = r.height() / 5;
        return std::pair{QRect(r.left() + 12, top, r.width() / 2 - 24, height),
                         QRect(r.center().x() + 12, top, r.width() / 2 - 24, height)};
    };
    const auto shows = [&](const QImage& s, int i, QColor left, QColor right) {
        const auto [l, r] = halves(i);
        return shareNear(s, l, left) > 0.9 && shareNear(s, r, right) > 0.9;
    };
    const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
        return shows(s, 0, red, blue) && shows(s, 1, red, blue) && shows(s, 2, red, blue);
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(shows(shot, i, red, blue)) << i;
    // The last one, decoded after the first screen, as the list scrolled to it shows it.
    form->BrowserTransitions->setFocus();
    QTest::keyClick(form->BrowserTransitions, Qt::Key_End);
    ASSERT_GT(form->BrowserTransitions->ViewY(), 0);
    const QImage end =
        wctest::grabWhen(*form, [&](const QImage& s) { return shows(s, kCount - 1, red, blue); });
    EXPECT_TRUE(shows(end, kCount - 1, red, blue));
    QTest::keyClick(form->BrowserTransitions, Qt::Key_Home);

    // Saved again: only that preview is decoded again, and shows its new picture.
    writePreview(QStringLiteral("T01"), blue, red);
    form->UpdateUserTransitions();
    once[QStringLiteral("T01")] = 2;
    EXPECT_EQ(decoded, once);
    const QImage again = wctest::grabWhen(*form, [&](const QImage& s) { return shows(s, 1, blue, red); });
    EXPECT_TRUE(shows(again, 1, blue, red));
    EXPECT_TRUE(shows(again, 0, red, blue));
}

} // namespace
