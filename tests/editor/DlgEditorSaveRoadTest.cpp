// The main road of a user transition as a user walks it, with the real host
// window, the transition editor window, the slide editor's render thread on
// headless EGL and the host program's stand-in listening for change notices:
// a save that cannot be written tells nobody anything and loses nothing.
#include "TransitionRoadFixture.h"

#include "InterfaceTexts.h"
#include "TThumbnailGrid.h"

#include <QFile>
#include <QPushButton>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::folderBytes;
using editorsavetest::userTransitions;
using editorsavetest::TransitionRoad;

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
    ASSERT_EQ(seen.Messages.size(), 1);
    EXPECT_TRUE(seen.Messages[0].startsWith(MSG_ERR_SAVE_TEMPLATE)) << qPrintable(seen.Messages[0]);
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
    ASSERT_EQ(seen.Messages.size(), 1);
    EXPECT_TRUE(seen.Messages[0].startsWith(MSG_ERR_SAVE_TEMPLATE)) << qPrintable(seen.Messages[0]);
    EXPECT_TRUE(seen.OpenAfterSave);
    EXPECT_TRUE(seen.Restore);
    EXPECT_TRUE(seen.SameBytes);
    EXPECT_TRUE(windowMessages.isEmpty()) << qPrintable(windowMessages.join(QLatin1Char('\n')));
    EXPECT_EQ(standIn->end(), 0) << qPrintable(standIn->output);
}

} // namespace
