// The living-photo tutorial window with the clips the build encodes: the
// clip for the language (French falls back to English), the offer count that
// stops at 5 and ticks "do not show" at the fourth creation, a missing clip
// that leaves the window silent, and the clip playing after the resume.
#include "DlgAnimPhotoEditorVideo.h"

#include "Localization.h"
#include "ProgramFolder.h"
#include "SharedValues.h"
#include "TestSupport.h"
#include "VeyFFPlayer.h"
#include "Waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using wctest::waitFor;

// The run count and the hide flag are shared values that outlast a window, so they are reset both
// before and after each test. Otherwise the outcome would depend on the order of the tests.
class AnimPhotoVideo : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        // Collects the player's open errors in messages, so that a test can check that none was
        // reported.
        TMyFFPlayer::SetOpenErrorSink([this](const QString& Text) { messages << Text; });
    }
    void TearDown() override {
        // The sink captures this fixture and the runners capture locals of the tests, so both are
        // dropped before those objects are gone.
        TMyFFPlayer::SetOpenErrorSink(nullptr);
        AnimPhotoVideoRunner() = nullptr;
        UnloadLanguage();
        reset();
    }
    static void reset() {
        WriteSharedInteger(QStringLiteral("FormAnimPhotoEditorVideoCount"), 1);
        WriteSharedBool(QStringLiteral("FormAnimPhotoEditorVideoHide"), false);
    }
    QStringList messages;
};

TEST_F(AnimPhotoVideo, TheLanguagesClipOrTheEnglishOne) {
    const QString folder = ProgramFolder() + QStringLiteral("Resources/Video/");
    // English is the fallback for the other languages, so without this clip the table below would
    // prove nothing.
    ASSERT_TRUE(QFileInfo(folder + QStringLiteral("AnimPhotoEN.mp4")).isFile());
    const struct {
        const char* Code;
        const char* File;
    } cases[] = {{"RU", "AnimPhotoRU.mp4"},
                 {"FR", "AnimPhotoEN.mp4"},
                 {"EN", "AnimPhotoEN.mp4"},
                 {"ru", "AnimPhotoRU.mp4"}};
    // FR has no clip of its own and gets the English one, and the lower-case ru finds the same
    // clip as RU.
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo(TFormAnimPhotoEditorVideo::ChooseVideo(folder, QLatin1String(c.Code))).fileName(),
                  QLatin1String(c.File))
            << c.Code;
    wctest::TempDir empty;
    // With no English clip to fall back on either, the result is an empty name.
    EXPECT_TRUE(TFormAnimPhotoEditorVideo::ChooseVideo(empty.path(), QStringLiteral("EN")).isEmpty());
    // The window itself with French loaded.
    LoadLanguage(1);
    // Makes sure that the language really changed; with English still loaded the check below would
    // pass without testing the fallback.
    ASSERT_EQ(GetLangCode(), QStringLiteral("FR"));
    TFormAnimPhotoEditorVideo form(nullptr);
    EXPECT_EQ(QFileInfo(form.VideoFileName).fileName(), QStringLiteral("AnimPhotoEN.mp4"));
}

TEST_F(AnimPhotoVideo, ThreeOffersThenTheBoxIsTickedAndTheCountStopsAtFive) {
    int shown = 0;
    // Stands in for running the dialog: it counts the windows offered and returns the result that
    // a user's click would give.
    AnimPhotoVideoRunner() = [&](TFormAnimPhotoEditorVideo& Form) {
        ++shown;
        EXPECT_NE(Form.FFPlayer, nullptr);
        return int(QDialog::Accepted);
    };
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(ShowAnimPhotoEditorVideo(nullptr)) << k;
    EXPECT_EQ(shown, 3);
    {
        // Created directly, without the runner, so that its state can be inspected. The count
        // started at 1 and three offers went before, which makes this run 4.
        TFormAnimPhotoEditorVideo fourth(nullptr);
        EXPECT_EQ(fourth.CountRuns, 4);
        EXPECT_TRUE(fourth.CheckBoxNoShow->isChecked());
        EXPECT_EQ(fourth.FFPlayer, nullptr); // nothing loaded
    }
    // Further offers return true without reaching the runner, so shown stays at 3.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(ShowAnimPhotoEditorVideo(nullptr));
    EXPECT_EQ(shown, 3);
    // The three offers and the fourth window bring the count from 1 to 5, and the four later calls
    // leave it there. The fallback 0 makes a missing value fail too.
    EXPECT_EQ(ReadSharedInteger(QStringLiteral("FormAnimPhotoEditorVideoCount")).value_or(0), 5);
    EXPECT_TRUE(ReadSharedBool(QStringLiteral("FormAnimPhotoEditorVideoHide")).value_or(false));
}

TEST_F(AnimPhotoVideo, TickingTheBoxByHandStopsTheOffers) {
    // Ticks the box and then returns 0, as if the window were closed by its cross. The call yields
    // false, but the tick still has to be remembered.
    AnimPhotoVideoRunner() = [](TFormAnimPhotoEditorVideo& Form) {
        Form.CheckBoxNoShow->setChecked(true);
        return 0;
    };
    EXPECT_FALSE(ShowAnimPhotoEditorVideo(nullptr)); // closed by the close box: no result
    int shown = 0;
    // Would raise shown if it ran. The call returns true although no window is offered.
    AnimPhotoVideoRunner() = [&](TFormAnimPhotoEditorVideo&) { return ++shown; };
    EXPECT_TRUE(ShowAnimPhotoEditorVideo(nullptr));
    EXPECT_EQ(shown, 0);
}

TEST_F(AnimPhotoVideo, AMissingClipLeavesTheWindowOpenWithoutAMessage) {
    wctest::TempDir folder;
    const QString before = ProgramFolder();
    // Points the program at an empty folder, so no clip can be found. The form lives in the inner
    // block and is destroyed before the old folder is put back.
    SetProgramFolder(folder.path() + QLatin1Char('/'));
    {
        TFormAnimPhotoEditorVideo form(nullptr);
        form.show();
        EXPECT_TRUE(form.VideoFileName.isEmpty());
        // The wait also ends when the window is not the active one, so the test does not hang on a
        // display that gives it no focus.
        ASSERT_TRUE(waitFor([&] { return form.ResumeTag == 1 || !form.isActiveWindow(); }));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.PanelReplay->isHidden());
    }
    SetProgramFolder(before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AnimPhotoVideo, TheClipPlaysAfterTheResumeAndCanBeWatchedAgain) {
    TFormAnimPhotoEditorVideo form(nullptr);
    ASSERT_NE(form.FFPlayer, nullptr);
    ASSERT_FALSE(form.VideoFileName.isEmpty());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(waitFor([&] { return form.ResumeTag == 1; })) << "never resumed";
    ASSERT_TRUE(waitFor([&] { return form.FFPlayer->FramesShown() > 3; })) << "the clip did not play";
    EXPECT_TRUE(messages.isEmpty());
    form.FFPlayer->Pause(false);
    // Called directly so that the replay panel appears at once after the pause.
    form.UpdateButtons();
    EXPECT_TRUE(form.PanelReplay->isVisible());
    QTest::mouseClick(form.ButtonReplay, Qt::LeftButton);
    EXPECT_TRUE(form.PanelReplay->isHidden());
    // The click sets the tag back to 0, so the wait below can only succeed through a second
    // resume.
    EXPECT_EQ(form.ResumeTag, 0);
    ASSERT_TRUE(waitFor([&] { return form.ResumeTag == 1 && form.FFPlayer->Playing(); }));
}

// The pointer over "Понятно" whitens its text and leaving darkens it again;
// the cross closes without OK, "Понятно" with it.
TEST_F(AnimPhotoVideo, TheCloseButtonsAndTheHoverOfUnderstood) {
    {
        TFormAnimPhotoEditorVideo form(nullptr);
        form.show();
        const QPointF at(5, 5);
        // The enter and leave events are sent straight to the button, so the hover does not depend
        // on where the real pointer is.
        QEnterEvent enter(at, at, form.ButtonClose2->mapToGlobal(at));
        QApplication::sendEvent(form.ButtonClose2, &enter);
        EXPECT_TRUE(form.ButtonClose2->styleSheet().contains(QStringLiteral("white")));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form.ButtonClose2, &leave);
        EXPECT_FALSE(form.ButtonClose2->styleSheet().contains(QStringLiteral("white")));
        QTest::mouseClick(form.ButtonClose2, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // A new window is needed because the first one already holds the result Accepted. Closing by
    // the cross has to leave 0, which is also QDialog::Rejected.
    TFormAnimPhotoEditorVideo form(nullptr);
    form.show();
    QTest::mouseClick(form.ButtonClose1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
}

} // namespace
