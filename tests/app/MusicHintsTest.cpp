// The hints after music was added: which one shows on which addition, what
// the settings key records, the balloon's fading on an injected clock and
// the volume-points window's language picture; the windows as screenshots.
#include "ProjectTestSupport.h"

#include "ImageButton.h"
#include "Localization.h"
#include "MusicHints.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "Waiting.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using projecttest::ProjectFixture;

namespace {

// recorded() lists the values in this order, so the lists that the tests expect must keep to it.
const char* const kMusicHintValues[] = {"ShowFirstAddMusicHint", "ShowFirstAddMusic1", "ShowFirstAddMusic2"};

// Drives the hints without blocking: the modal windows only leave their object names in shown, in
// the order they would have appeared.
class MusicHintsTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        // A value left from an earlier test would make its hint count as already given, so each
        // test starts with none of the three.
        for (const char* value : kMusicHintValues)
            reg.DeleteValue(QLatin1String(value));
        // The lambda holds this, so TearDown has to replace it before the fixture object goes
        // away.
        MusicHints::ModalShow() = [this](QDialog& Dialog) { shown << Dialog.objectName(); };
    }
    // The two hooks outlive a test, so both get their real behaviour back here. A balloon still
    // open is deleted before the base class tears down.
    void TearDown() override {
        MusicHints::ModalShow() = [](QDialog& Dialog) { Dialog.exec(); };
        MusicHints::KeyOpener() = [](TRegistry* Reg) { return OpenSharedSettingsKey(Reg); };
        if (TFormAfterAddMusicHint* balloon = MusicHints::OpenBalloon()) delete balloon;
        ProjectFixture::TearDown();
    }
    // Opens the key directly and not through KeyOpener, so it still reads the true state while a
    // test makes that hook fail. A key that can't be opened gives an empty list, the same as no
    // values.
    static QStringList recorded() {
        QStringList values;
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg))
            for (const char* value : kMusicHintValues)
                if (reg.ValueExists(QLatin1String(value))) values << QLatin1String(value);
        return values;
    }
    QStringList shown;
};

// With the timeline button down the balloon is skipped, yet its value is recorded together with
// that of the first window. The second addition brings the second window and the third value, the
// third brings nothing.
TEST_F(MusicHintsTest, InTimelineModeTheCuttingWindowComesAtOnce) {
    form->ButtonModeTimeLine2->SetDown(true);
    ShowAfterAddMusic();
    EXPECT_EQ(MusicHints::OpenBalloon(), nullptr);
    EXPECT_EQ(recorded(), QStringList({"ShowFirstAddMusicHint", "ShowFirstAddMusic1"}));
    EXPECT_EQ(shown, QStringList{"FormAfterAddMusic1"});
    EXPECT_EQ(form->ActivePage(), 4); // shown over the music page
    ShowAfterAddMusic();
    EXPECT_EQ(shown, QStringList({"FormAfterAddMusic1", "FormAfterAddMusic2"}));
    EXPECT_EQ(recorded().size(), 3);
    ShowAfterAddMusic();
    EXPECT_EQ(shown.size(), 2); // then nothing
}

TEST_F(MusicHintsTest, TheBalloonComesFirstAboveTheTimelineButton) {
    TImageButton* button = form->ButtonModeTimeLine2;
    button->SetDown(false);
    ShowAfterAddMusic();
    // The QPointer turns null when the balloon is destroyed, so the wait after close() proves
    // deletion and not mere hiding.
    QPointer<TFormAfterAddMusicHint> balloon = MusicHints::OpenBalloon();
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(recorded(), QStringList{"ShowFirstAddMusicHint"});
    // The balloon starts 22 pixels left of the button's middle and its bottom edge meets the
    // button's top. For a button 40 wide at global x 100, the middle is 120 and the balloon's x is
    // 98.
    const QPoint top = button->mapToGlobal(QPoint(button->width() / 2, 0));
    EXPECT_EQ(balloon->x(), top.x() - 22);
    EXPECT_EQ(balloon->y() + balloon->height(), top.y());
    // Another addition while it is open: the balloon is not shown twice.
    EXPECT_FALSE(ShowAfterAddMusicHint());
    balloon->close();
    ASSERT_TRUE(wctest::waitFor([&] { return balloon.isNull(); }));
    ShowAfterAddMusic();
    EXPECT_EQ(shown, QStringList{"FormAfterAddMusic1"});
}

// Without the key nothing could be recorded, and a hint would come again on every addition, so
// neither balloon nor window may appear.
TEST_F(MusicHintsTest, AKeyThatCannotBeOpenedShowsNothing) {
    MusicHints::KeyOpener() = [](TRegistry*) { return false; };
    ShowAfterAddMusic();
    EXPECT_EQ(MusicHints::OpenBalloon(), nullptr);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(recorded().isEmpty());
}

// Opacity rises over the first 1000 ms, holds at 255 until 5000 and falls to 0 at 6000. Halfway,
// 255 * 500 / 1000 = 127.5 is expected as 128. After 6000 the result is -1, which tells "finished"
// apart from the fully transparent 0.
TEST_F(MusicHintsTest, TheBalloonFadesInHoldsAndFadesOut) {
    struct Case {
        int64_t elapsed;
        int opacity;
    } cases[] = {{0, 0},      {500, 128},  {1000, 255}, {3000, 255},
                 {5000, 255}, {5500, 128}, {6000, 0},   {6001, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TFormAfterAddMusicHint::OpacityAt(c.elapsed), c.opacity) << c.elapsed;
    uint32_t now = 1000;
    QPointer<TFormAfterAddMusicHint> balloon = new TFormAfterAddMusicHint(form.get());
    // The clock must be in place before show(), which takes StartAlphaTime from it.
    balloon->TickCount = [&] { return now; };
    balloon->show();
    EXPECT_EQ(balloon->StartAlphaTime, 1000u);
    for (auto [elapsed, opacity] : {std::pair{500, 128}, {3000, 255}, {5500, 128}}) {
        now = 1000 + uint32_t(elapsed);
        // Calling the timer's handler by hand makes the step depend on the injected clock alone:
        // at now = 1500 the elapsed time is 500.
        balloon->TimerAlphaBlendTimer();
        EXPECT_NEAR(balloon->windowOpacity() * 255, opacity, 1) << elapsed;
        EXPECT_TRUE(balloon->TimerAlphaBlend->isActive()) << elapsed;
    }
    now = 1000 + 6001;
    balloon->TimerAlphaBlendTimer();
    EXPECT_TRUE(wctest::waitFor([&] { return balloon.isNull(); })); // closed and gone
}

TEST_F(MusicHintsTest, TheVolumePointsWindowShowsTheLanguagePicture) {
    LoadLanguage(1);
    ASSERT_EQ(GetLangCode(), QStringLiteral("FR"));
    const QImage french(GetLangImagesPath() + QStringLiteral("AfterMusic.png"));
    ASSERT_FALSE(french.isNull());
    {
        TFormAfterAddMusic2 window;
        // Only the sizes are compared, not the pixels.
        EXPECT_EQ(window.ImageCenter->pixmap().size(), french.size());
        EXPECT_EQ(window.LabelTitle->text(), QStringLiteral("Points de volume"));
    }
    // Without the picture the place stays empty.
    const QString folder = ProgramFolder();
    // The program folder is global, so it is put back below. The check in between is an EXPECT,
    // which doesn't leave the test when it fails.
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    {
        TFormAfterAddMusic2 window;
        EXPECT_TRUE(window.ImageCenter->pixmap().isNull());
    }
    SetProgramFolder(folder);
    UnloadLanguage();
}

TEST_F(MusicHintsTest, Screenshots) {
    TFormAfterAddMusic1 cutting;
    TFormAfterAddMusic2 points;
    for (QDialog* window : {static_cast<QDialog*>(&cutting), static_cast<QDialog*>(&points)}) {
        // Taken before the loop, because its first pass shrinks the window to the minimum.
        const QSize defaults = window->size();
        for (const auto& [size, suffix] : {std::pair{window->minimumSize(), "-min"}, {defaults, ""}}) {
            window->resize(size);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, wctest::waitBoundMs()));
            ASSERT_TRUE(wctest::waitFor([&] { return window->size() == size; }));
            auto* button = window->findChild<QPushButton*>(QStringLiteral("ButtonClose"));
            ASSERT_TRUE(button);
            // The close button lies inside the window, below the texts.
            EXPECT_TRUE(window->rect().contains(button->geometry())) << qPrintable(window->objectName());
            // Drawn at the new size: the window's own background at its bottom right.
            const QColor face = window->palette().color(QPalette::Window);
            // Grabs again until the image has the new size and the pixel 3 in from the corner has
            // the background colour; for 400 x 300 that is (397, 297).
            const QImage shot = wctest::grabWhen(*window, [&](const QImage& img) {
                return img.width() >= size.width() && img.height() >= size.height() &&
                       QColor(img.pixel(size.width() - 3, size.height() - 3)) == face;
            });
            EXPECT_TRUE(wctest::saveScreenshot(shot, window->objectName() + QLatin1String(suffix)));
        }
        window->hide();
    }
    QPointer<TFormAfterAddMusicHint> balloon = new TFormAfterAddMusicHint(form.get());
    uint32_t now = 1;
    balloon->TickCount = [&] { return now; };
    balloon->show();
    // 2999 ms after the start lies in the holding phase, and as the clock now stands still, the
    // balloon stays opaque however long the waits take.
    now = 3000;
    balloon->TimerAlphaBlendTimer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(balloon.data(), wctest::waitBoundMs()));
    const QImage shot = wctest::grabWhen(*balloon, [&](const QImage& img) { return !img.isNull(); });
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("FormAfterAddMusicHint")));
    // The clock lambda refers to the local now, so the balloon must not outlive this test body.
    delete balloon.data();
}

} // namespace
