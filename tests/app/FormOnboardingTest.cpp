// The onboarding tour over the host window: its counted offer in the shared
// settings key, the Help menu's request, the steps operating the window and
// the overlay's holes; the step forms' keys and the finish note.
#include "ProjectTestSupport.h"

#include "FormOnboarding.h"
#include "InterfaceTexts.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "VeyShellTreeViews.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using projecttest::ProjectFixture;

namespace {

const QString kCount = QStringLiteral("ShowFormOnboarding");

int storedCount() {
    TRegistry reg;
    if (!OpenSharedSettingsKey(&reg) || !reg.ValueExists(kCount)) return 0;
    return reg.ReadInteger(kCount);
}

void clearCount() {
    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) reg.DeleteValue(kCount);
}

class Onboarding : public ProjectFixture {
protected:
    void SetUp() override {
        clearCount();
        ProjectFixture::SetUp();
        form->resize(1100, 760);
        form->show();
        // Each step's form answers from the list (mrOk when it runs out).
        TFormOnboarding::StepShown() = [this](TFormOnboardingStep* step) {
            shown << step->Step();
            const int answer = replies.isEmpty() ? mrOk : replies.takeFirst();
            QTimer::singleShot(0, step, [step, answer] { step->done(answer); });
        };
    }
    void TearDown() override {
        TFormOnboarding::StepShown() = nullptr;
        delete FormOnboardingFinish.data();
        form->hide();
        ProjectFixture::TearDown();
        clearCount();
    }
    QList<int> shown;
    QList<int> replies;
};

} // namespace

TEST_F(Onboarding, TheProgramOffersTheTourOnceAndCountsUpToFive) {
    replies = {mrRetry};
    EXPECT_EQ(ShowOnboarding(form.get(), nullptr), mrRetry);
    EXPECT_EQ(shown, QList<int>{0}) << "a fresh user's first offer shows the welcome step";
    EXPECT_EQ(storedCount(), 1);
    EXPECT_FALSE(FormOnboardingFinish.isNull()) << "an offered tour ends with the note";
    shown.clear();
    for (int offer = 2; offer <= 7; ++offer) {
        EXPECT_EQ(ShowOnboarding(form.get(), nullptr), mrCancel);
        EXPECT_EQ(storedCount(), std::min(offer, 5));
    }
    EXPECT_TRUE(shown.isEmpty());
    // The Help menu shows it at 5 still; skipped, no note.
    delete FormOnboardingFinish.data();
    replies = {mrOk, mrAbort};
    form->findChild<QAction*>(QStringLiteral("ItemOnboarding"))->trigger();
    EXPECT_EQ(shown, (QList<int>{0, 1}));
    EXPECT_TRUE(FormOnboardingFinish.isNull()) << "a skipped tour asked for shows no note";
    // Run to its end, the note comes.
    shown.clear();
    replies.clear();
    form->findChild<QAction*>(QStringLiteral("ItemOnboarding"))->trigger();
    EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(FormOnboardingFinish.isNull());
}

TEST_F(Onboarding, HiddenOrMinimizedWindowGetsNoOfferedTour) {
    form->hide();
    EXPECT_EQ(ShowOnboarding(form.get(), nullptr), mrCancel);
    EXPECT_TRUE(shown.isEmpty());
    clearCount();
    form->showMinimized();
    EXPECT_EQ(ShowOnboarding(form.get(), nullptr), mrCancel);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Onboarding, StepsOperateTheWindowAndAnOfferedTourEndsEmpty) {
    // The demo content in a program folder of the test's own.
    const QString program = dir.file(QStringLiteral("program")) + QLatin1Char('/');
    const QString vacation = program + QStringLiteral("Resources/Previews/Vacation/");
    ASSERT_TRUE(QDir().mkpath(vacation));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("Resources/Onboarding")));
    addPictures(3);
    const QString step2 = program + QStringLiteral("Resources/Onboarding/Step2.qvxp");
    project().Prompts.SaveProjectFile = [step2](const QString&) { return step2; };
    ASSERT_TRUE(project().SaveProject(true, false));
    project().NewProject(true, false);
    const QString savedFolder = ProgramFolder();
    SetProgramFolder(program);

    // Asked for: skipped at step 4, what the steps loaded stays.
    replies = {mrOk, mrOk, mrOk, mrOk, mrAbort};
    EXPECT_EQ(ShowOnboarding(form.get(), form->ItemNewProject), mrAbort);
    EXPECT_EQ(QDir(form->ShellTreeFolder()), QDir(vacation)) << form->ShellTreeFolder().toStdString();
    EXPECT_EQ(SlideContainer->Count(), 3) << "step 3 loaded the first demo project";
    EXPECT_EQ(form->ActivePage(), 1) << "and opened the titles page";
    EXPECT_TRUE(FormOnboardingFinish.isNull());

    // Offered by the program: the same skip ends with a new empty project and the note.
    clearCount();
    shown.clear();
    replies = {mrOk, mrOk, mrOk, mrOk, mrAbort};
    EXPECT_EQ(ShowOnboarding(form.get(), nullptr), mrAbort);
    EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(frames().Count(), 0);
    EXPECT_FALSE(project().IsModified);
    EXPECT_FALSE(FormOnboardingFinish.isNull());
    SetProgramFolder(savedFolder);
}

TEST_F(Onboarding, OverlayDimsAllButTheStepsControls) {
    EXPECT_EQ(OnboardingBubbleSize(1, 144), QSize(566, 320));
    EXPECT_EQ(OnboardingBubbleSize(0, 96), QSize(429 + 56, 135 + 56));
    for (int step : {1, 5}) {
        TFormOnboarding overlay(form.get());
        overlay.Dpi = 96;
        overlay.StepIndex = step;
        form->ButtonPageClick(step == 1 ? 0 : 2);
        overlay.PaintImage32(false);
        const QImage& shot = overlay.Image;
        ASSERT_FALSE(overlay.StepControlRects.empty());
        const QRect hole = overlay.StepControlRects.back();
        EXPECT_EQ(qAlpha(shot.pixel(hole.center())), 0) << step << ": the control shows through";
        if (hole.top() >= 2) {
            EXPECT_EQ(QColor(shot.pixel(hole.center().x(), hole.top() - 1)), QColor(101, 200, 255)) << step;
        }
        const QRect bubble(overlay.StepBitmapPos, overlay.StepBitmap.size());
        EXPECT_EQ(QColor(shot.pixel(bubble.center())), QColor(244, 244, 244)) << step;
        // A corner far from holes and bubble stays dimmed.
        const QPoint far(shot.width() - 2, shot.height() - 2);
        if (!bubble.contains(far)) {
            EXPECT_EQ(qAlpha(shot.pixel(far)), 160) << step;
        }
        QImage flat(shot.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, shot);
        wctest::saveScreenshot(flat, QStringLiteral("FormOnboarding-step%1").arg(step));
    }
}

TEST_F(Onboarding, KeyOnTheOverlayItselfCancels) {
    TFormOnboarding overlay(form.get());
    QTest::keyClick(&overlay, Qt::Key_A);
    EXPECT_EQ(overlay.ModalResult, mrCancel);
}

// ---- the step forms ----

TEST(OnboardingSteps, EscapeSkipsButFinishesOnTheLastStep) {
    for (int step = 0; step <= 9; ++step) {
        TFormOnboardingStep form(step, nullptr);
        QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
        EXPECT_EQ(form.exec(), step == 9 ? mrOk : mrAbort) << step;
    }
    TFormOnboardingStep welcome(0, nullptr);
    QTimer::singleShot(0, &welcome, [&welcome] { welcome.ButtonStop->click(); });
    EXPECT_EQ(welcome.exec(), mrRetry);
}

TEST(OnboardingSteps, DoubleEnterCountsOnce) {
    TFormOnboardingStep form(3, nullptr);
    int nexts = 0;
    form.OnNextClick = [&nexts](TFormOnboardingStep*) { ++nexts; };
    QTimer::singleShot(0, &form, [&form] {
        QTest::keyClick(&form, Qt::Key_Return);
        QTest::keyClick(&form, Qt::Key_Return);
    });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_EQ(nexts, 1);
    EXPECT_FALSE(form.ButtonNext->isEnabled());
    // The shared captions, not the form's own, on the skip and next buttons.
    EXPECT_EQ(form.ButtonNext->text(), CAPTION_ONBOARDING_NEXT);
    EXPECT_EQ(form.ButtonSkip->text(), CAPTION_ONBOARDING_SKIP);
}

TEST(OnboardingSteps, FinishNoteClosesOnAClickElsewhere) {
    QWidget other;
    other.resize(200, 200);
    other.show();
    QPointer<TFormOnboardingFinish> note = new TFormOnboardingFinish(nullptr);
    note->show();
    ASSERT_TRUE(wctest::waitFor([&] { return note->isVisible(); }));
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(wctest::waitFor([&] { return note.isNull(); }));
}
