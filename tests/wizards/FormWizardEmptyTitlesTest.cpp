// The empty-template wizard's titles, pace and preview page over shows the
// test builds in the main scene (as a generation leaves them): the default
// slide time and the pace rule, the pace controls, the first and last
// slide's titles (which edits show, typing written after the timer, typed
// titles written again into a new show), the player over a recorded host
// preview, and screenshots of the parameters and titles pages.
#include "FormWizardEmpty.h"

#include "CommonUtils.h"
#include "DetachedSlideContainer.h"
#include "FormWizard.h"
#include "InterfaceTexts.h"
#include "PanelEngine3D.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"
#include "VideoThumbnail.h"
#include "Waiting.h"
#include "WizardPreviewRecorder.h"
#include "WizardStyleTestSupport.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Slides of these lengths with transitions of Transition seconds.
void setTitlesTestSlides(TSlideContainer& Show, const std::vector<double>& Lengths, double Transition = 1) {
    while (Show.Count() < int(Lengths.size()))
        Show.Add(new TSlide(), true);
    for (int i = 0; i < int(Lengths.size()); ++i) {
        Show.Get(i)->mTimeLength = Lengths[size_t(i)];
        Show.Get(i)->mAnimationLength = Transition;
    }
    Show.updateSlideTime();
}

// One text layer per text (each its own group).
void addTitlesTestTexts(TSlide& Slide, const QStringList& Texts) {
    for (const QString& text : Texts) {
        auto layer = std::make_unique<TVeyLayerText>();
        layer->TextData->SetText(text);
        Slide.Add(std::move(layer));
    }
}

QString titlesTestLayerText(TSlide& Slide, int Index) {
    return GetLayerText(Slide.Layers()[size_t(Index)]);
}

class WizardEmptyTitles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        InitVideoThumbnailDecoders();
        SlideContainer = std::make_unique<TSlideContainer>();
        WizardPreview() = preview.Links();
        wizard = std::make_unique<TFormWizardEmpty>(nullptr, [] { return QStringLiteral("English"); });
    }
    void TearDown() override {
        wizard.reset();
        WizardPreview() = TWizardPreviewLinks();
        SlideContainer.reset();
    }
    // The main show as a generation from the template left it, and the page filled.
    void generated() {
        wizard->AfterGenerationTitles();
        wizard->SetActivePage(TFormWizardEmpty::PageTitlesAndPreviewIndex);
        wizard->UpdateComponents(true);
    }
    std::vector<double> lengths() const {
        std::vector<double> l;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            l.push_back(SlideContainer->Get(i)->mTimeLength);
        return l;
    }
    std::vector<double> transitions() const {
        std::vector<double> l;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            l.push_back(SlideContainer->Get(i)->mAnimationLength);
        return l;
    }

    wizardtest::TWizardPreviewRecorder preview;
    bool& playing = preview.Playing;
    double& clock = preview.Clock;
    int& barPosition = preview.BarPosition;
    QStringList& calls = preview.Calls;
    std::unique_ptr<TFormWizardEmpty> wizard;
};

// The template's most common length (the first met on a tie, at most 20 s)
// becomes the pace the controls show.
TEST_F(WizardEmptyTitles, TheDefaultSlideTimeIsTheTemplatesMostCommonLength) {
    const struct {
        std::vector<double> Template;
        double Default;
        int Bar;
    } cases[] = {{{5, 5, 7, 7}, 5, -20}, {{25, 25, 25}, 20, -80}, {{7, 3.25, 3.25}, 3.25, -13}};
    for (const auto& c : cases) {
        wizard = std::make_unique<TFormWizardEmpty>(nullptr, [] { return QStringLiteral("English"); });
        setTitlesTestSlides(*wizard->TempSlideShow, c.Template);
        setTitlesTestSlides(*SlideContainer, c.Template);
        generated();
        EXPECT_DOUBLE_EQ(wizard->DefaultSlideTime, c.Default);
        EXPECT_DOUBLE_EQ(wizard->Pace.EditSlideTime->value(), c.Default);
        EXPECT_EQ(wizard->Pace.TrackBarSlideTime->value(), c.Bar);
        EXPECT_FALSE(calls.contains(QStringLiteral("Pause"))) << "showing the default is no pace change";
    }
    // Computed once per template: a second generation keeps it.
    SlideContainer->Get(0)->mTimeLength = 9;
    generated();
    EXPECT_DOUBLE_EQ(wizard->DefaultSlideTime, 3.25);
}

// Three 5-s slides with 2-s transitions at pace 2: the first keeps its
// transition, the others shrink in proportion, the second pass lengthens
// the second slide to its two transitions.
TEST_F(WizardEmptyTitles, AShortPaceShrinksTransitionsAndLengthensTheSlidesThatNeedIt) {
    setTitlesTestSlides(*wizard->TempSlideShow, {5, 5, 5}, 2);
    setTitlesTestSlides(*SlideContainer, {5, 5, 5}, 2);
    generated();
    ASSERT_DOUBLE_EQ(wizard->DefaultSlideTime, 5);
    wizard->Pace.EditSlideTime->setValue(2);
    const std::vector<double> l = lengths(), t = transitions();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_NEAR(l[0], 2, 1e-9);
    EXPECT_NEAR(l[1], 2.8, 1e-9);
    EXPECT_NEAR(l[2], 2, 1e-9);
    EXPECT_NEAR(t[0], 2, 1e-9);
    EXPECT_NEAR(t[1], 0.8, 1e-9);
    EXPECT_NEAR(t[2], 0.8, 1e-9);
    EXPECT_EQ(wizard->Pace.TrackBarSlideTime->value(), -8);
    EXPECT_DOUBLE_EQ(wizard->TotalSlideShowDuration, SlideContainer->mAllTime);
    EXPECT_TRUE(calls.contains(QStringLiteral("Pause"))) << "a pace change pauses the preview";
}

// The slider sets whole seconds (a half to the even one); a typed number
// past the maximum becomes it on leaving the edit.
TEST_F(WizardEmptyTitles, TheSliderAndTheEditKeepInStep) {
    setTitlesTestSlides(*wizard->TempSlideShow, {5, 5});
    setTitlesTestSlides(*SlideContainer, {5, 5});
    generated();
    const struct {
        int Bar;
        double Seconds;
    } bars[] = {{-10, 2}, {-14, 4}, {-30, 8}, {-80, 20}};
    for (const auto& c : bars) {
        wizard->Pace.TrackBarSlideTime->setValue(c.Bar);
        EXPECT_DOUBLE_EQ(wizard->Pace.EditSlideTime->value(), c.Seconds) << c.Bar;
        EXPECT_DOUBLE_EQ(SlideContainer->Get(1)->mTimeLength, c.Seconds) << c.Bar;
    }

    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), wctest::waitBoundMs()));
    QLineEdit* line = wizard->Pace.EditSlideTime->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    wizard->Pace.EditSlideTime->setValue(6);
    wizard->Pace.EditSlideTime->setFocus();
    wizard->Pace.EditSlideTime->selectAll();
    QTest::keyClicks(line, QStringLiteral("2x5"));
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("25"))) << "letters are dropped";
    wizard->ButtonNext->setFocus();
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->Pace.EditSlideTime->value() == 20.0; }));
    EXPECT_EQ(wizard->Pace.TrackBarSlideTime->value(), -80);
    EXPECT_DOUBLE_EQ(SlideContainer->Get(0)->mTimeLength, 20);
}

// Which edits show: a first slide with one text group hides the second
// edit, an empty template text hides its edit, a show without titles hides
// the blocks and the separator but keeps the pace.
TEST_F(WizardEmptyTitles, TheEditsFollowTheFirstAndLastSlidesGroups) {
    setTitlesTestSlides(*wizard->TempSlideShow, {5, 5, 5});
    setTitlesTestSlides(*SlideContainer, {5, 5, 5});
    addTitlesTestTexts(*SlideContainer->Get(0), {QStringLiteral("Our summer")});
    addTitlesTestTexts(*SlideContainer->Get(1), {QStringLiteral("Between")});
    addTitlesTestTexts(*SlideContainer->Get(2), {QStringLiteral(" "), QStringLiteral("The end")});
    generated();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    EXPECT_EQ(wizard->EditFirstSlideText1->text(), QStringLiteral("Our summer"));
    EXPECT_TRUE(wizard->EditFirstSlideText1->isVisible());
    EXPECT_FALSE(wizard->EditFirstSlideText2->isVisible()) << "one group on the first slide";
    EXPECT_EQ(wizard->EditLastSlideText2->text(), QStringLiteral("The end"));
    EXPECT_TRUE(wizard->EditLastSlideText2->isVisible());
    EXPECT_EQ(wizard->FirstSlideLayers.size(), 1u);
    ASSERT_EQ(wizard->LastSlideLayers.size(), 2u);
    EXPECT_EQ(wizard->EditLastSlideText1->isVisible(), !wizard->EditLastSlideText1->text().isEmpty());
    EXPECT_TRUE(wizard->PanelFirstSlide->isVisible());
    EXPECT_TRUE(wizard->PanelLastSlide->isVisible());
    EXPECT_TRUE(wizard->BevelTitles->isVisible());
    for (QLineEdit* e : {wizard->EditFirstSlideText1, wizard->EditLastSlideText2})
        EXPECT_EQ(e->property("tag").toInt(), 0) << "reading the template's texts is no typing";

    // A new show without texts: the untouched edits empty, blocks hidden, the pace stays.
    SlideContainer = std::make_unique<TSlideContainer>();
    setTitlesTestSlides(*SlideContainer, {5, 5, 5});
    generated();
    EXPECT_TRUE(wizard->EditFirstSlideText1->text().isEmpty());
    EXPECT_FALSE(wizard->PanelFirstSlide->isVisible());
    EXPECT_FALSE(wizard->PanelLastSlide->isVisible());
    EXPECT_FALSE(wizard->BevelTitles->isVisible());
    EXPECT_TRUE(wizard->Pace.Panel->isVisible());
    EXPECT_TRUE(wizard->PanelTitles->isVisible());
}

// Typing is written into every layer of the group once the timer fires; a
// new show (another generation) gets the typed title again, while a title
// never typed follows the new show's own text.
TEST_F(WizardEmptyTitles, ATypedTitleIsWrittenAndSurvivesANewGeneration) {
    setTitlesTestSlides(*wizard->TempSlideShow, {5, 5});
    setTitlesTestSlides(*SlideContainer, {5, 5});
    // The first slide shows its title twice (one group of two layers).
    addTitlesTestTexts(*SlideContainer->Get(0), {QStringLiteral("Holiday"), QStringLiteral("Holiday")});
    addTitlesTestTexts(*SlideContainer->Get(1), {QStringLiteral("Thanks")});
    generated();
    ASSERT_EQ(wizard->FirstSlideLayers.size(), 1u);
    ASSERT_EQ(wizard->FirstSlideLayers[0].size(), 2u);
    wizard->EditFirstSlideText1->setText(QStringLiteral("Rome 2026"));
    EXPECT_EQ(wizard->EditFirstSlideText1->property("tag").toInt(), 2);
    EXPECT_EQ(titlesTestLayerText(*SlideContainer->Get(0), 0), QStringLiteral("Holiday"))
        << "not before the timer";
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->EditFirstSlideText1->property("tag").toInt() == 1; }));
    EXPECT_EQ(titlesTestLayerText(*SlideContainer->Get(0), 0), QStringLiteral("Rome 2026"));
    EXPECT_EQ(titlesTestLayerText(*SlideContainer->Get(0), 1), QStringLiteral("Rome 2026"));
    EXPECT_EQ(titlesTestLayerText(*SlideContainer->Get(1), 0), QStringLiteral("Thanks"))
        << "the last slide untouched";

    // Generated again: the old show goes, the new one has the template's texts.
    SlideContainer = std::make_unique<TSlideContainer>();
    setTitlesTestSlides(*SlideContainer, {5, 5, 5});
    addTitlesTestTexts(*SlideContainer->Get(0), {QStringLiteral("Holiday")});
    addTitlesTestTexts(*SlideContainer->Get(2), {QStringLiteral("See you")});
    generated();
    EXPECT_EQ(titlesTestLayerText(*SlideContainer->Get(0), 0), QStringLiteral("Rome 2026"));
    EXPECT_EQ(wizard->EditFirstSlideText1->text(), QStringLiteral("Rome 2026"));
    EXPECT_EQ(wizard->EditFirstSlideText1->property("tag").toInt(), 1);
    EXPECT_EQ(wizard->EditLastSlideText1->text(), QStringLiteral("See you"));
    EXPECT_EQ(titlesTestLayerText(*SlideContainer->Get(2), 0), QStringLiteral("See you"));
}

// The player as the template wizard's: play hides the still picture and the
// hint, stop brings the still back, the timer writes the times and follows
// the host's bar; Next on the page reminds once.
TEST_F(WizardEmptyTitles, PlayerAndHint) {
    setTitlesTestSlides(*wizard->TempSlideShow, {5, 5});
    setTitlesTestSlides(*SlideContainer, {5, 5});
    generated();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    clock = 3.4;
    barPosition = 5000;
    const TWizardPlayerControls& p = wizard->Player;
    EXPECT_TRUE(wctest::waitFor([&] { return p.LabelTime1->text() == QStringLiteral("0:03"); }));
    EXPECT_TRUE(wctest::waitFor([&] { return p.TrackBar->value() == 5000; }));
    const QString length = MsToTimeText(std::lround(SlideContainer->mAllTime * 1000));
    EXPECT_EQ(p.LabelTime2->text(), length);
    EXPECT_EQ(wizard->LabelSlideShowTotalTime->text(),
              QString(CAPTION_WIZARD_EMPTY_TOTALTIME).replace(QLatin1String("%s"), length));

    wizard->ButtonNext->click();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageTitlesAndPreviewIndex)) << "the reminder first";
    EXPECT_TRUE(wizard->PanelHint->isVisible());
    p.ButtonBigPlay->click();
    EXPECT_TRUE(playing);
    EXPECT_FALSE(p.Image32Preview->isVisible());
    EXPECT_FALSE(wizard->PanelHint->isVisible());
    EXPECT_TRUE(wctest::waitFor([&] { return p.ButtonPlay->isChecked(); }));
    p.ButtonStop->click();
    EXPECT_FALSE(playing);
    EXPECT_TRUE(p.Image32Preview->isVisible());
    // A press on the player plays too.
    QTest::mouseClick(wizard->PanelPlayer, Qt::LeftButton);
    EXPECT_TRUE(playing);
    wizard->ButtonNext->click();
    EXPECT_EQ(wizard->ActivePage(), int(TFormWizardEmpty::PageFinishIndex));
}

// The parameters and the titles pages at the window's minimum and default
// size, as a real X window draws them.
TEST(WizardEmptyTitlesScreens, ParametersAndTitlesPages) {
    RegisterVeyLayerClasses();
    InitVideoThumbnailDecoders();
    SlideContainer = std::make_unique<TSlideContainer>();
    wctest::TempDir dir;
    TFormWizardEmpty wizard(nullptr, [] { return QStringLiteral("English"); });
    for (const auto& [name, colour] :
         {std::pair{"a.png", QColor(200, 80, 40)}, std::pair{"b.png", QColor(40, 120, 200)}})
        ASSERT_TRUE(wizard.AddPhoto(
            -1, false, wizardstyletest::plainPicture(dir, QLatin1String(name), colour, 320, 200)));
    setTitlesTestSlides(*wizard.TempSlideShow, {5, 5, 5});
    setTitlesTestSlides(*SlideContainer, {5, 5, 5});
    addTitlesTestTexts(*SlideContainer->Get(0), {QStringLiteral("Our summer"), QStringLiteral("2026")});
    addTitlesTestTexts(*SlideContainer->Get(2), {QStringLiteral("The end")});
    wizard.AfterGenerationTitles();
    QImage still(640, 360, QImage::Format_RGB32);
    still.fill(QColor(40, 90, 160));
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, wctest::waitBoundMs()));
    const struct {
        int Page;
        const char* Name;
        QWidget* Check;
    } pages[] = {{TFormWizardEmpty::PageParamsIndex, "params", wizard.Image32PreviewParams},
                 {TFormWizardEmpty::PageTitlesAndPreviewIndex, "titles", wizard.Pace.EditSlideTime}};
    for (const QSize size : {wizard.minimumSize(), QSize(1000, 690)})
        for (const auto& page : pages) {
            wizard.resize(size);
            wizard.SetActivePage(page.Page);
            wizard.UpdateComponents(true);
            SetWizardStill(wizard.Player.Image32Preview, still);
            if (page.Page == TFormWizardEmpty::PageParamsIndex) {
                // Drawn for the panel's width, also after the window was resized.
                EXPECT_TRUE(wctest::waitFor([&] {
                    return wizard.Image32PreviewParams->Bitmap().Width() ==
                           wizard.Image32PreviewParams->width();
                })) << wizard.Image32PreviewParams->Bitmap().Width()
                    << " " << wizard.Image32PreviewParams->width();
                // The styles fill the grid's width, not one column of the width it was made with.
                EXPECT_GE(wizard.BrowserPresets->Columns(), 2);
                // A style name too long for its cell keeps its start.
                for (int i = 0; i < wizard.BrowserPresets->Count(); ++i)
                    EXPECT_TRUE(wizard.BrowserPresets->ShownCaption(i).startsWith(
                        wizard.BrowserPresets->Item(i).Caption.left(2)))
                        << wizard.BrowserPresets->ShownCaption(i).toStdString();
            }
            const QImage shot = wctest::grabWhen(wizard, [&](const QImage& Screen) {
                if (wizard.PageControl->currentIndex() != page.Page || wizard.size() != Screen.size() ||
                    !page.Check->isVisible())
                    return false;
                // The screen shows the page once it is the window's own drawing (all but a few pixels).
                const QImage own = wizard.grab().toImage().convertToFormat(Screen.format());
                if (own.size() != Screen.size()) return false;
                int differ = 0;
                for (int y = 0; y < own.height(); y += 2)
                    for (int x = 0; x < own.width(); x += 2)
                        differ += own.pixel(x, y) != Screen.pixel(x, y);
                if (differ > own.width() * own.height() / 400) return false;
                return true;
            });
            EXPECT_FALSE(page.Check->visibleRegion().isEmpty()) << page.Name;
            EXPECT_LE(page.Check->mapTo(&wizard, QPoint(page.Check->width(), 0)).x(), wizard.width())
                << page.Name;
            EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("FormWizardEmptyTitles-%1-%2")
                                                         .arg(QLatin1String(page.Name))
                                                         .arg(size.width())));
        }
    wizard.done(2);
    SlideContainer.reset();
}

} // namespace
