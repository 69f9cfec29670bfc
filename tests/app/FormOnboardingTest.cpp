// The onboarding tour over the host window: its counted offer in the shared
// settings key, the Help menu's request, the steps operating the window and
// the overlay's holes; the step forms' keys and the finish note.
#include "ProjectTestSupport.h"

#include "ActionsGUI.h"
#include "EffectsAndCropData.h"
#include "FormOnboarding.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "Localization.h"
#include "MessageAnswer.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "VeyOpenGLLayers.h"
#include "VeyShellTreeViews.h"
#include "Waiting.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <tuple>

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
        if (showHost) form->show();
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
    bool showHost = true;
};

// The host window as the program keeps it: never shown.
class OnboardingHiddenHost : public Onboarding {
protected:
    void SetUp() override {
        showHost = false;
        Onboarding::SetUp();
    }
};

// Where each step's highlights and bubble land.
struct TStepGeometry {
    std::vector<QRect> Holes;
    QPoint Bubble;
};

std::vector<TStepGeometry> stepGeometries(TMainForm& Host) {
    std::vector<TStepGeometry> all;
    for (int step = 0; step <= 9; ++step) {
        TFormOnboarding overlay(&Host);
        overlay.Dpi = 96;
        overlay.StepIndex = step;
        overlay.PaintImage32(false);
        all.push_back({overlay.StepControlRects, overlay.StepBitmapPos});
    }
    return all;
}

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

// A save that succeeds: whatever failed before, the next failed save is
// told again.
void saveOnce() {
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    reg.WriteInteger(QStringLiteral("SettingsNoticeProbe"), 1);
    reg.DeleteValue(QStringLiteral("SettingsNoticeProbe"));
}

// For its scope the settings file is a folder: it can be neither read nor
// written (also for a user who reads every file). The file comes back after.
class TSettingsAsFolder {
public:
    TSettingsAsFolder() {
        QDir(mAside).removeRecursively();
        QFile::remove(mAside);
        if (QFileInfo::exists(mStore)) QFile::rename(mStore, mAside);
        if (!QDir().mkpath(mStore)) ADD_FAILURE() << "the settings file cannot be made a folder";
    }
    ~TSettingsAsFolder() {
        QDir(mStore).removeRecursively();
        if (QFileInfo::exists(mAside)) QFile::rename(mAside, mStore);
    }
    TSettingsAsFolder(const TSettingsAsFolder&) = delete;
    TSettingsAsFolder& operator=(const TSettingsAsFolder&) = delete;

private:
    const QString mStore = TRegistry::StoreFileName();
    const QString mAside = mStore + QStringLiteral(".kept");
};

TEST_F(Onboarding, SettingsThatCannotBeOpenedShowNothing) {
    saveOnce();
    TSettingsAsFolder folder;
    // The settings that cannot be saved are told once, in a message of their own.
    QString told;
    wctest::answerMessage(mbOK, &told);
    TRegistry probe;
    EXPECT_FALSE(OpenSharedSettingsKey(&probe));
    ASSERT_TRUE(wctest::waitFor([&] { return !told.isEmpty(); }));
    EXPECT_TRUE(told.contains(QStringLiteral("Registry.json"))) << qPrintable(told);
    // The key cannot be opened: the tour is neither offered nor shown.
    EXPECT_EQ(ShowOnboarding(form.get(), nullptr), mrCancel);
    EXPECT_EQ(ShowOnboarding(form.get(), form->findChild<QAction*>(QStringLiteral("ItemOnboarding"))),
              mrCancel);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(FormOnboardingFinish.isNull());
}

// The notice of settings that cannot be saved, as a user reads it in English
// and in German (real windows under Xvfb).
TEST_F(Onboarding, ScreenshotsOfTheSettingsNotice) {
    for (const auto& [language, name, words] : {std::tuple{0, "en", "settings were not saved"},
                                                {2, "de", "Einstellungen wurden nicht gespeichert"}}) {
        wctest::LanguageScope scope(language);
        saveOnce();
        TSettingsAsFolder folder;
        QString told;
        wctest::whenModalShown([&, name = name](QWidget* w) {
            auto* box = qobject_cast<TMessageForm*>(w);
            if (!box) return false;
            told = box->Message->text();
            wctest::expectShownInLanguage(told);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box, wctest::waitBoundMs()));
            EXPECT_TRUE(wctest::saveScreenshot(
                box->grab().toImage(), QStringLiteral("SettingsNotSaved-%1").arg(QLatin1String(name))));
            box->findChild<QPushButton*>(ButtonNameOf(mbOK))->click();
            return true;
        });
        TRegistry probe;
        EXPECT_FALSE(OpenSharedSettingsKey(&probe));
        ASSERT_TRUE(wctest::waitFor([&] { return !told.isEmpty(); }));
        EXPECT_TRUE(told.contains(QLatin1String(words))) << qPrintable(told);
    }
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
    // The demo content the build drew into the program folder.
    const QString vacation = ProgramFolder() + QStringLiteral("Resources/Previews/Vacation/");
    ASSERT_EQ(QDir(vacation).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 12);

    // Asked for: skipped at step 4, what the steps loaded stays.
    replies = {mrOk, mrOk, mrOk, mrOk, mrAbort};
    EXPECT_EQ(ShowOnboarding(form.get(), form->ItemNewProject), mrAbort);
    EXPECT_EQ(QDir(form->ShellTreeFolder()), QDir(vacation)) << form->ShellTreeFolder().toStdString();
    ASSERT_EQ(SlideContainer->Count(), 6) << "step 3 loaded the first demo project";
    // Its photos are the holiday pictures, found wherever the program folder is.
    // (The titles page's first title, chosen by the step, is shown on it too.)
    TVeyLayerImage* photo = nullptr;
    for (TLayer* layer : SlideContainer->GetItems(0)->Layers())
        if (!photo) photo = dynamic_cast<TVeyLayerImage*>(layer);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(QFileInfo(photo->EffectsAndCropData->FileName), QFileInfo(vacation + QStringLiteral("01.jpg")));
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
}

TEST_F(Onboarding, DemoProjectsGrowStepByStep) {
    // Step2: photos; Step3: a title over the first; Step4: more slides with varied transitions.
    struct Case {
        const char* file;
        int slides;
        size_t firstLayers;
        bool varied;
    };
    const Case cases[] = {
        {"Step2.qvxp", 6, 1, false}, {"Step3.qvxp", 6, 2, false}, {"Step4.qvxp", 8, 2, true}};
    for (const Case& c : cases) {
        project().NewProject(true, false);
        project().LoadProject(ProgramFolder() + QStringLiteral("Resources/Onboarding/") +
                                  QLatin1String(c.file),
                              false, false, true);
        ASSERT_EQ(SlideContainer->Count(), c.slides) << c.file;
        EXPECT_EQ(SlideContainer->GetItems(0)->Layers().size(), c.firstLayers) << c.file;
        std::set<int> kinds;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            kinds.insert(int(SlideContainer->GetItems(i)->GetAnimation()));
        EXPECT_EQ(kinds.size() > 1, c.varied) << c.file;
    }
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

TEST_F(OnboardingHiddenHost, HighlightsLandOnTheControlsOfAWindowNeverShown) {
    ASSERT_FALSE(form->isVisible());
    const std::vector<TStepGeometry> hidden = stepGeometries(*form);
    // The file page's button at the top, the browser below it, the timeline
    // in the window's lower half: never the corner the unlaid window leaves them in.
    ASSERT_EQ(hidden[3].Holes.size(), 3u);
    EXPECT_GT(hidden[3].Holes[0].width(), 40);
    EXPECT_GE(hidden[3].Holes[1].top(), hidden[3].Holes[0].bottom());
    EXPECT_GT(hidden[3].Holes[2].top(), form->height() / 2);
    EXPECT_GT(hidden[8].Holes[0].left(), form->width() / 2) << "the player at the right";
    // The same places as over the shown window.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    const std::vector<TStepGeometry> shownHost = stepGeometries(*form);
    for (int step = 0; step <= 9; ++step) {
        EXPECT_EQ(hidden[size_t(step)].Holes, shownHost[size_t(step)].Holes) << step;
        EXPECT_EQ(hidden[size_t(step)].Bubble, shownHost[size_t(step)].Bubble) << step;
    }
}

// The tour as a user sees it over the window, at its minimum and default
// size: steps 1 and 5 with their step forms (real windows under Xvfb).
TEST_F(Onboarding, ScreenshotsOfTheTourAtMinimumAndDefaultSize) {
    // The window is made at its minimum size (no stored placement); the
    // second size is one a user's stored placement commonly gives it.
    for (const auto& [size, suffix] : {std::pair{form->minimumSize(), "-min"}, {QSize(1100, 760), ""}}) {
        form->resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
        ASSERT_TRUE(wctest::waitFor([&] { return form->size() == size; }));
        shown.clear();
        TFormOnboarding::StepShown() = [&, suffix = suffix](TFormOnboardingStep* step) {
            shown << step->Step();
            const int number = step->Step();
            QTimer::singleShot(0, step, [&, step, number, suffix] {
                if (number == 1 || number == 5) {
                    auto* overlay = form->findChild<TFormOnboarding*>();
                    EXPECT_TRUE(overlay);
                    if (!overlay) return step->done(mrAbort);
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(step, wctest::waitBoundMs()));
                    const QRect bubble(overlay->StepBitmapPos, overlay->StepBitmap.size());
                    const QRect hole = overlay->StepControlRects.back();
                    // What a user sees: the window with the overlay and, over it, the
                    // step form, transparent but for its panel and skip button (the
                    // form is composed here: a bare X server has no compositor).
                    EXPECT_TRUE(wctest::waitFor([&] {
                        return QColor(form->grab().toImage().pixel(bubble.center())) == QColor(244, 244, 244);
                    }));
                    QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    QPainter(&shot).drawImage(step->mapToGlobal(QPoint(0, 0)) -
                                                  form->mapToGlobal(QPoint(0, 0)),
                                              step->grab().toImage());
                    EXPECT_TRUE(wctest::saveScreenshot(
                        shot,
                        QStringLiteral("FormOnboarding-step%1%2").arg(number).arg(QLatin1String(suffix))));
                    EXPECT_EQ(shot.size(), form->size());
                    EXPECT_GT(qGray(shot.pixel(bubble.center())), 220) << number << ": the light panel";
                    // Away from the bubble and the highlights the window is dimmed.
                    const QPoint far(shot.width() - 3, shot.height() - 3);
                    if (!bubble.contains(far)) {
                        EXPECT_LT(qGray(shot.pixel(far)), 110) << number << suffix;
                    }
                    // The bubble inside the window, the highlight on it.
                    EXPECT_TRUE(form->rect().contains(bubble)) << number << suffix;
                    EXPECT_TRUE(form->rect().intersects(hole)) << number << suffix;
                    // The step form's panel lies in the bubble.
                    const QRect panel(step->PanelDialog->mapTo(step, QPoint(0, 0)),
                                      step->PanelDialog->size());
                    EXPECT_TRUE(bubble.contains(panel)) << number << suffix;
                }
                step->done(number == 5 ? mrAbort : mrOk);
            });
        };
        EXPECT_EQ(ShowOnboarding(form.get(), form->findChild<QAction*>(QStringLiteral("ItemOnboarding"))),
                  mrAbort);
        EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 4, 5})) << suffix;
    }
}

TEST_F(Onboarding, KeyOrPressOnTheOverlayEndsTheTour) {
    // Asked for from the Help menu, each time a press on the overlay while
    // step 2 is up: no further step, the tour ends cancelled, so no finish note.
    const std::function<void(TFormOnboarding*)> presses[] = {
        [](TFormOnboarding* overlay) { QTest::keyClick(overlay, Qt::Key_A); },
        [](TFormOnboarding* overlay) { QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5)); }};
    for (const auto& press : presses) {
        shown.clear();
        TFormOnboarding::StepShown() = [&](TFormOnboardingStep* step) {
            shown << step->Step();
            const int number = step->Step();
            QTimer::singleShot(0, step, [&, step, number] {
                if (number < 2) return step->done(mrOk);
                auto* overlay = form->findChild<TFormOnboarding*>();
                ASSERT_NE(overlay, nullptr);
                press(overlay);
                EXPECT_EQ(overlay->ModalResult, mrCancel);
            });
        };
        form->findChild<QAction*>(QStringLiteral("ItemOnboarding"))->trigger();
        EXPECT_EQ(shown, (QList<int>{0, 1, 2}));
        EXPECT_EQ(form->findChild<TFormOnboarding*>(), nullptr) << "the overlay is gone";
        EXPECT_TRUE(FormOnboardingFinish.isNull());
    }
}

TEST_F(Onboarding, FinishNoteSitsUnderTheHelpMenu) {
    // Every step answered: the tour runs to its end and the note points at Help.
    form->findChild<QAction*>(QStringLiteral("ItemOnboarding"))->trigger();
    EXPECT_EQ(shown.size(), 10);
    ASSERT_FALSE(FormOnboardingFinish.isNull());
    const QLabel* help = form->ActionsGUI->MainMenuItems.back().LabelMenu;
    ASSERT_NE(help, nullptr);
    const QPoint under = help->mapToGlobal(QPoint(help->width() / 2, help->height()));
    EXPECT_EQ(FormOnboardingFinish->pos(), under - QPoint(72, 0));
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

TEST(OnboardingSteps, SharedNextCaptionWinsOverTheButtonsOwnKey) {
    wctest::TempDir dir;
    QDir().mkpath(dir.file("Lang"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/English.ini"),
                                       "[VERSION2600]\n"
                                       "CAPTION_ONBOARDING_NEXT=Next step\n"
                                       "CAPTION_ONBOARDING_SKIP=Skip it\n"
                                       "FormOnboardingStep3.ButtonNext.Caption=Own next\n"
                                       "FormOnboardingStep3.LabelStepTitle.Caption=Adding photos\n"
                                       "FormOnboardingStep9.ButtonNext.Caption=Finish the tour\n"));
    const QString savedFolder = ProgramFolder();
    const QString savedNext = CAPTION_ONBOARDING_NEXT, savedSkip = CAPTION_ONBOARDING_SKIP;
    SetProgramFolder(dir.path());
    LoadLanguage(0);
    LoadInterfaceTexts();
    {
        TFormOnboardingStep step3(3, nullptr);
        EXPECT_EQ(step3.ButtonNext->text(), QStringLiteral("Next step"));
        EXPECT_EQ(step3.ButtonSkip->text(), QStringLiteral("Skip it"));
        // The form's other keys still translate it.
        EXPECT_EQ(step3.findChild<QLabel*>(QStringLiteral("LabelStepTitle"))->text(),
                  QStringLiteral("Adding photos"));
        // The last step's button has its own caption, not "next".
        TFormOnboardingStep step9(9, nullptr);
        EXPECT_EQ(step9.ButtonNext->text(), QStringLiteral("Finish the tour"));
    }
    UnloadLanguage();
    SetProgramFolder(savedFolder);
    CAPTION_ONBOARDING_NEXT = savedNext;
    CAPTION_ONBOARDING_SKIP = savedSkip;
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
