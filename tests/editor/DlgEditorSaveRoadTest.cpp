// The main road of a user transition as a user walks it, with the real host
// window, the transition editor window, the slide editor's render thread on
// headless EGL and the host program's stand-in listening for change notices:
// a save that cannot be written tells nobody anything and loses nothing.
#include "EditorSaveTestSupport.h"
#include "EditorTestSupport.h"
#include "HostStandInProcess.h"

#include "ActionsTransitions.h"
#include "DlgWipecrafter.h"
#include "InterfaceTexts.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "SharedSettingsKey.h"
#include "TThumbnailGrid.h"
#include "VeyMessageDialog.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTimer>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::folderBytes;
using editorsavetest::userTransitions;
using editortest::waitFor;

// The host window, the transition editor window and the host's stand-in, as
// the program runs them; a fresh user folder per test.
class TransitionRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
        editorsavetest::clearUserTemplates();
        savedHooks = WipecrafterHooks();
        WipecrafterHooks().Arguments = [] { return QStringList(); };
        TransitionsUi().MessageBox = [this](const QString& Text, int, const QString&) {
            windowMessages << Text;
            return IDYES;
        };
        DeleteHostWindowHandle();
        standIn = std::make_unique<wctest::HostStandIn>();
        ASSERT_GT(standIn->handle, 32) << qPrintable(standIn->output);
        mainForm = std::make_unique<TMainForm>();
        mainForm->ActionsTransitions->FillTransitionGroups();
        form = std::make_unique<TFormWipecrafter>();
        form->UpdateUserTransitions();
    }
    void TearDown() override {
        form.reset();
        mainForm.reset();
        standIn.reset();
        WipecrafterHooks() = savedHooks;
        TransitionsUi().MessageBox = nullptr;
        DeleteHostWindowHandle();
        editorsavetest::clearUserTemplates();
    }

    // Runs Inside in the slide editor that Launch opens, once its preview
    // shows a frame; the editor's messages are recorded and answered from
    // answers (Yes when none is left). The editor's modal result.
    int inEditor(const std::function<void()>& Launch, const std::function<void(TFormEditor&)>& Inside) {
        int result = -1;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TFormEditor* e = FormEditor;
            if (!e) return;
            ran = true;
            QObject::connect(e, &QDialog::finished, [&result](int r) { result = r; });
            e->MessageBox = [this](const QString& Text, int) {
                editorMessages << Text;
                return answers.isEmpty() ? IDYES : answers.takeFirst();
            };
            if (!waitFor([e] { return e->FramesToPanel() > 0; })) {
                ADD_FAILURE() << "no frame reached the editor's panel";
                e->ButtonCancel->click();
                return;
            }
            Inside(*e);
        });
        Launch();
        EXPECT_TRUE(ran) << "no slide editor opened";
        return result;
    }

    // A user transition "Wave" as the build's default transition, put there
    // without telling the host.
    void placeWave() {
        const QString folder = userTransitions() + QStringLiteral("Wave/");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("Templates/Transitions/Default/Template.tmpfs"),
                                folder + QStringLiteral("Template.tmpfs")));
        QImage preview(160, 90, QImage::Format_RGB32);
        preview.fill(Qt::darkCyan);
        ASSERT_TRUE(preview.save(folder + QStringLiteral("Preview.jpg")));
        mainForm->ActionsTransitions->FillTransitionGroups();
        form->UpdateUserTransitions();
        ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    }

    TWipecrafterHooks savedHooks;
    std::unique_ptr<wctest::HostStandIn> standIn;
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TFormWipecrafter> form;
    QStringList windowMessages, editorMessages;
    QList<int> answers;
};

TEST_F(TransitionRoad, SavesThatCannotBeWrittenTellNobodyAndLoseNothing) {
    // A new transition whose folder name a plain file already takes.
    ASSERT_TRUE(QDir().mkpath(userTransitions()));
    {
        QFile taken(userTransitions() + QStringLiteral("Wave"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("not a folder");
    }
    auto before = folderBytes(userTransitions());
    struct TSeen {
        QStringList Messages;
        bool OpenAfterSave = false, Restore = false, SameBytes = false;
    } seen;
    // Save, what came of it, then Cancel.
    auto failingSave = [&](TFormEditor& e) {
        e.ButtonSave->click();
        seen.Messages = editorMessages;
        seen.OpenAfterSave = e.isVisible();
        seen.Restore = e.mRestore;
        seen.SameBytes = folderBytes(userTransitions()) == before;
        e.ButtonCancel->click();
    };
    EXPECT_EQ(inEditor([&] { form->ButtonNewClick(); },
                       [&](TFormEditor& e) {
                           answerNameDialog(QStringLiteral("Wave"));
                           failingSave(e);
                       }),
              erCancel);
    EXPECT_EQ(seen.Messages, QStringList{MSG_ERR_SAVE_TEMPLATE});
    EXPECT_TRUE(seen.OpenAfterSave);
    EXPECT_TRUE(seen.Restore) << "Cancel after a failed save still puts the slide back";
    EXPECT_TRUE(seen.SameBytes);
    EXPECT_EQ(form->BrowserTransitions->Count(), 0);

    // An open "Wave" whose Template.tmpfs became a folder meanwhile.
    QFile::remove(userTransitions() + QStringLiteral("Wave"));
    placeWave();
    seen = {};
    editorMessages.clear();
    const QString file = userTransitions() + QStringLiteral("Wave/Template.tmpfs");
    form->BrowserTransitions->SetSelectedIndex(0);
    const int result = inEditor([&] { form->ButtonEditClick(); }, [&](TFormEditor& e) {
        QFile::remove(file);
        QDir().mkpath(file);
        QFile inside(file + QStringLiteral("/keep"));
        if (inside.open(QIODevice::WriteOnly)) inside.write("kept");
        inside.close();
        before = folderBytes(userTransitions());
        failingSave(e);
    });
    EXPECT_EQ(result, erCancel);
    EXPECT_EQ(seen.Messages, QStringList{MSG_ERR_SAVE_TEMPLATE});
    EXPECT_TRUE(seen.OpenAfterSave);
    EXPECT_TRUE(seen.Restore);
    EXPECT_TRUE(seen.SameBytes);
    EXPECT_TRUE(windowMessages.isEmpty()) << qPrintable(windowMessages.join(QLatin1Char('\n')));
    EXPECT_EQ(standIn->end(), 0) << qPrintable(standIn->output);
}

} // namespace
