// The template wizard's small windows: the proportion chooser (which buttons
// show, the first choice, the width, the answers) and the two fading hints
// (their fade on an injected clock, the double-click hint's counter, the face
// hint's hover and click), with screenshots of the chooser and both hints.
#include "FormTemplateSelectRatio.h"
#include "VeyCommandButton.h"
#include "WizardHints.h"

#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SharedValues.h"
#include "Waiting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RatioCase {
    bool defSupport;
    const char* ratios;
    bool show16x9, show9x16, show1x1;
    const char* preselected;
};

class SelectRatioButtons : public ::testing::TestWithParam<RatioCase> {};

// Which buttons show and which proportion is chosen before the user does
// anything.
TEST_P(SelectRatioButtons, ShowTheTemplatesProportionsAndChooseTheFirst) {
    const RatioCase c = GetParam();
    TFormTemplateSelectRatio dialog;
    dialog.LoadSupportRatios(c.defSupport, QString::fromLatin1(c.ratios));
    dialog.show();
    EXPECT_EQ(!dialog.ButtonRatio16_9->isHidden(), c.show16x9);
    EXPECT_EQ(!dialog.ButtonRatio9_16->isHidden(), c.show9x16);
    EXPECT_EQ(!dialog.ButtonRatio1_1->isHidden(), c.show1x1);
    EXPECT_EQ(dialog.SelectedRatio, QString::fromLatin1(c.preselected));
    int checked = 0;
    for (TVeyCommandButton* b : {dialog.ButtonRatio16_9, dialog.ButtonRatio9_16, dialog.ButtonRatio1_1})
        checked += b->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectRatioButtons,
                         ::testing::Values(RatioCase{true, "1-1", true, false, true, ""},
                                           RatioCase{false, "9-16,1-1", false, true, true, "9-16"},
                                           RatioCase{true, "9-16,1-1", true, true, true, ""},
                                           RatioCase{false, "16-9,1-1", true, false, true, ""},
                                           RatioCase{false, "1-1", false, false, true, "1-1"}));

TEST(SelectRatio, HiddenButtonsGiveTheirHeightBack) {
    TFormTemplateSelectRatio three, two;
    three.LoadSupportRatios(true, QStringLiteral("9-16,1-1"));
    two.LoadSupportRatios(true, QStringLiteral("1-1"));
    EXPECT_EQ(three.height() - two.height(),
              three.ButtonRatio9_16->height() + three.ButtonRatio16_9->parentWidget()->layout()->spacing());
}

TEST(SelectRatio, WidthIsTheLargestOfTitleHintsAndThreeApplyButtons) {
    TFormTemplateSelectRatio dialog;
    int expected = QFontMetrics(dialog.LabelTitle->font()).horizontalAdvance(dialog.LabelTitle->text()) + 64;
    for (TVeyCommandButton* b : {dialog.ButtonRatio16_9, dialog.ButtonRatio9_16, dialog.ButtonRatio1_1})
        expected =
            std::max(expected, QFontMetrics(b->CommandLinkFont).horizontalAdvance(b->CommandLinkHint) + 192);
    expected = std::max(expected, int(std::lround(dialog.ButtonApply->sizeHint().width() * 3.2)));
    EXPECT_EQ(dialog.width(), expected);
}

// A press already chooses; the others show released; Apply answers 1 and the
// choice stays, Cancel and Escape answer 2.
TEST(SelectRatio, PressingChoosesAndTheButtonsAnswer) {
    struct Answer {
        const char* how;
        int result;
    };
    for (const Answer a : {Answer{"apply", 1}, Answer{"cancel", 2}, Answer{"escape", 2}}) {
        SCOPED_TRACE(a.how);
        TFormTemplateSelectRatio dialog;
        dialog.LoadSupportRatios(true, QStringLiteral("9-16,1-1"));
        wctest::whenModalShown([&](QWidget* shown) {
            if (shown != &dialog) return false;
            EXPECT_EQ(dialog.SelectedRatio, QString());
            QTest::mousePress(dialog.ButtonRatio1_1, Qt::LeftButton);
            EXPECT_EQ(dialog.SelectedRatio, QStringLiteral("1-1"));
            EXPECT_TRUE(dialog.ButtonRatio1_1->isDown() || dialog.ButtonRatio1_1->isChecked());
            EXPECT_FALSE(dialog.ButtonRatio16_9->isChecked());
            QTest::mouseRelease(dialog.ButtonRatio1_1, Qt::LeftButton);
            EXPECT_TRUE(dialog.ButtonRatio1_1->isChecked());
            if (QByteArray(a.how) == "apply")
                QTest::mouseClick(dialog.ButtonApply, Qt::LeftButton);
            else if (QByteArray(a.how) == "cancel")
                QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            return true;
        });
        EXPECT_EQ(dialog.exec(), a.result);
        if (a.result == 1) {
            EXPECT_EQ(dialog.SelectedRatio, QStringLiteral("1-1"));
        }
    }
}

TEST(SelectRatio, Screenshot) {
    TFormTemplateSelectRatio dialog;
    dialog.LoadSupportRatios(true, QStringLiteral("9-16,1-1"));
    dialog.show();
    // The grey frame around the light panel, and the chosen button drawn pressed.
    auto framed = [](const QImage& im) {
        return !im.isNull() && im.pixel(0, im.height() / 2) == qRgb(0x9B, 0x9B, 0x9B) &&
               im.pixel(4, im.height() / 2) == qRgb(0xEB, 0xEB, 0xEB);
    };
    const QImage shot = wctest::grabWhen(dialog, framed);
    EXPECT_TRUE(framed(shot));
    EXPECT_TRUE(dialog.ButtonRatio16_9->isChecked());
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("TemplateSelectRatio")));
}

// ---- hints ------------------------------------------------------------------------------

TEST(WizardHints, OpacityFadesInHoldsAndFadesOut) {
    const std::pair<int64_t, int> cases[] = {{0, 0},      {400, 128},  {800, 255}, {801, 255}, {5000, 255},
                                             {8200, 255}, {8600, 128}, {9000, 0},  {12000, 0}};
    for (const auto& [ms, alpha] : cases)
        EXPECT_EQ(WizardHintOpacity(ms), alpha) << ms;
}

class WizardHintsClock : public ::testing::Test {
protected:
    void SetUp() override {
        SetWizardHintClock([this] { return now; });
        // Every case starts as a user who never saw the hint.
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) registry.DeleteValue(QStringLiteral("ShowHintWizardDblClick"));
    }
    void TearDown() override {
        FreeWizardHints();
        SetWizardHintClock(nullptr);
    }
    int64_t now = 1000;
};

// A hint left alone: opaque from 0.8 s to 8.2 s, transparent at 9 s, then
// closed by its own timer.
TEST_F(WizardHintsClock, ALoneHintFadesAndCloses) {
    QWidget strip;
    strip.resize(400, 200);
    strip.show();
    ASSERT_TRUE(RunHintWizardDblClick(&strip));
    TFormHintWizardDblClick* hint = FormHintWizardDblClick();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->pos(), strip.mapToGlobal(QPoint(80, 24)));
    const std::pair<int64_t, int> steps[] = {{0, 0}, {800, 255}, {8200, 255}, {9000, 0}};
    for (const auto& [t, alpha] : steps) {
        now = 1000 + t;
        hint->ChangeShow();
        EXPECT_EQ(hint->Alpha(), alpha) << t;
        EXPECT_TRUE(hint->isVisible()) << t;
    }
    now = 1000 + 9001;
    EXPECT_TRUE(wctest::waitFor([&] { return !hint->isVisible(); }));
    EXPECT_FALSE(hint->TimerChangeShow->isActive());
}

TEST_F(WizardHintsClock, AClickClosesTheHint) {
    RunHintWizardFindFaces(nullptr);
    TFormHintWizardFindFaces* hint = FormHintWizardFindFaces();
    ASSERT_TRUE(hint && hint->isVisible());
    QTest::mouseClick(hint->LabelHint, Qt::LeftButton);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FALSE(hint->TimerChangeShow->isActive());
}

// With the counter missing the hint shows in the first three wizards, and
// every arrival counts, also after the third.
TEST_F(WizardHintsClock, DoubleClickHintShowsInTheFirstThreeWizards) {
    ASSERT_FALSE(SharedValueExists(QStringLiteral("ShowHintWizardDblClick")));
    for (int wizard = 1; wizard <= 5; ++wizard) {
        EXPECT_EQ(RunHintWizardDblClick(nullptr), wizard <= 3) << wizard;
        EXPECT_EQ(FormHintWizardDblClick() != nullptr, wizard <= 3) << wizard;
        EXPECT_EQ(ReadSharedInteger(QStringLiteral("ShowHintWizardDblClick")).value_or(0), wizard);
        FreeWizardHints(); // the wizard went
    }
}

// Hovering under a second shows nothing; resting a second shows the hint;
// a click shows it at once, its tail at the picture's bottom centre.
TEST_F(WizardHintsClock, FaceHintOnHoverAndClick) {
    QWidget page;
    page.resize(300, 200);
    auto* picture = new QLabel(&page);
    picture->setGeometry(200, 40, 16, 16);
    auto* trigger = new TFindFacesHintTrigger(picture);
    page.show();
    const QPointF inside(8, 8);
    QEnterEvent enter(inside, picture->mapTo(&page, inside), picture->mapToGlobal(inside));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture, &enter);
    EXPECT_TRUE(trigger->TimerHelperForHints->isActive());
    EXPECT_EQ(trigger->TimerHelperForHints->interval(), 1000);
    QApplication::sendEvent(picture, &leave);
    EXPECT_FALSE(trigger->TimerHelperForHints->isActive());
    EXPECT_EQ(FormHintWizardFindFaces(), nullptr);

    QApplication::sendEvent(picture, &enter);
    ASSERT_TRUE(
        wctest::waitFor([] { return FormHintWizardFindFaces() && FormHintWizardFindFaces()->isVisible(); }));
    FormHintWizardFindFaces()->CloseHint();

    QTest::mouseClick(picture, Qt::LeftButton);
    TFormHintWizardFindFaces* hint = FormHintWizardFindFaces();
    ASSERT_TRUE(hint && hint->isVisible());
    const QPoint tip = picture->mapToGlobal(QPoint(8, 16));
    EXPECT_EQ(hint->pos(), QPoint(tip.x() - hint->width() + 28, tip.y() + 2));
}

TEST_F(WizardHintsClock, Screenshots) {
    // Away from the screen's left edge, as the wizard's strip and face box
    // are: the face hint lies to the left of its box.
    QWidget strip;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    strip.setGeometry(screen.center().x() - 200, screen.top() + 40, 400, 200);
    strip.show();
    for (int which = 0; which < 2; ++which) {
        TFormHintWizardBubble* hint = nullptr;
        if (which == 0) {
            RunHintWizardDblClick(&strip);
            hint = FormHintWizardDblClick();
        } else {
            RunHintWizardFindFaces(&strip);
            hint = FormHintWizardFindFaces();
        }
        ASSERT_NE(hint, nullptr);
        now += 2000; // fully shown
        hint->ChangeShow();
        // The bubble's dark blue-grey body below the text.
        auto bubble = [](const QImage& im) {
            if (im.isNull()) return false;
            const QRgb c = im.pixel(im.width() / 2, im.height() - 10);
            return qGray(c) < 90 && qBlue(c) - qRed(c) >= 10;
        };
        const QImage shot = wctest::grabWhen(*hint, bubble);
        EXPECT_TRUE(bubble(shot));
        EXPECT_TRUE(hint->screen()->geometry().contains(hint->frameGeometry()))
            << "the whole bubble on the screen";
        EXPECT_TRUE(wctest::saveScreenshot(shot, hint->objectName()));
        hint->CloseHint();
    }
}

} // namespace
