// The template wizard's last pages over a show the test builds in the main
// scene (as the generation leaves it): the generation's file lines, the
// default slide time and the pace controls (bar, edit, key filter, the
// locale's decimal sign), the slides' text panels, the preview player over a
// recorded host preview, the "watch first" hint, the finish buttons'
// results, and screenshots of both pages at the window's minimum and default
// size.
#include "FormWizard.h"

#include "CommonUtils.h"
#include "DetachedSlideContainer.h"
#include "FormPanelSlideText.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "Localization.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideTemplates.h"
#include "SourceDataUtils.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"
#include "VeySlidesImageViewer.h"
#include "Waiting.h"
#include "WebLinks.h"
#include "WizardMusicList.h"
#include "WizardPreviewRecorder.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using wctest::templateSlide;

// Sets the slides' lengths (and 1-s transitions), adding slides as needed.
void setWizardTestSlides(TSlideContainer& Show, const std::vector<double>& Lengths) {
    while (Show.Count() < int(Lengths.size()))
        Show.Add(new TSlide(), true);
    for (int i = 0; i < int(Lengths.size()); ++i) {
        Show.Get(i)->mTimeLength = Lengths[size_t(i)];
        Show.Get(i)->mAnimationLength = 1;
    }
    Show.updateSlideTime();
}

std::vector<double> wizardTestLengths(const TSlideContainer& Show) {
    std::vector<double> lengths;
    for (int i = 0; i < Show.Count(); ++i)
        lengths.push_back(Show.Get(i)->mTimeLength);
    return lengths;
}

void addWizardTestText(TSlide& Slide, const QString& Text) {
    auto layer = std::make_unique<TVeyLayerText>();
    layer->TextData->SetText(Text);
    Slide.Add(std::move(layer));
}

class FormWizardFinal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WizardShowsFolderOverride() = dir.filePath(QStringLiteral("Shows"));
        SlideContainer = std::make_unique<TSlideContainer>();
        WizardPreview() = preview.Links();
        wizard = std::make_unique<TFormWizard>();
        // The template: slides of 5, 5, 5 and 8 s.
        setWizardTestSlides(*wizard->TempSlideShow, {5, 5, 5, 8});
    }
    void TearDown() override {
        wizard.reset();
        WizardPreview() = TWizardPreviewLinks();
        SlideContainer.reset();
        WizardShowsFolderOverride().clear();
        QLocale::setDefault(QLocale::c());
    }
    // The main show as a generation from the template left it, and page 3 filled.
    void generated(const std::vector<double>& Lengths) {
        setWizardTestSlides(*SlideContainer, Lengths);
        wizard->CalcDefaultTimes();
        wizard->SlideShowTextToComponents();
        wizard->TimeComponentsToSlideShow();
        wizard->SetActivePage(TFormWizard::PageTitlesAndPreviewIndex);
        wizard->UpdateComponents();
    }

    QTemporaryDir dir;
    wizardtest::TWizardPreviewRecorder preview;
    bool& playing = preview.Playing;
    double& clock = preview.Clock;
    QStringList& calls = preview.Calls;
    std::vector<int>& bar = preview.Bar;
    std::unique_ptr<TFormWizard> wizard;
};

// Every optimal place and every last-slide place gives a line; empty ones
// the language's double-click picture; the crop strings carry the focus point.
TEST_F(FormWizardFinal, SelectedFilesFillEmptyPlacesWithTheDoubleClickPicture) {
    TSlidesImageViewer& strip = *wizard->BrowserPhotos2;
    strip.SetFirstSlideImagesInfo(templateSlide(1, 1));
    strip.SetSlideShowImagesInfo({templateSlide(0, 2)});
    wizard->LastSlideImagesInfo = templateSlide(2, 1);
    strip.SetLastSlideImagesInfo(wizard->LastSlideImagesInfo);
    QImage im(40, 30, QImage::Format_RGB32);
    im.fill(Qt::darkGreen);
    const QString photo = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(im.save(photo));
    // Two places filled; the rest of the optimal ones and the last slide's left empty.
    ASSERT_NE(wizard->AddPhoto(-1, false, photo), nullptr);
    ASSERT_NE(wizard->AddPhoto(-1, false, photo), nullptr);
    const int optimal = strip.ImageCountOptimal();
    ASSERT_GE(optimal, 3);
    TSlidesImageView* first = strip.GetImagesMain(0);
    ASSERT_NE(first, nullptr);
    first->CropRect = TFloatRect{0.1f, 0.2f, 0.6f, 0.9f};
    first->SetBestPoint(TFloatPoint{0.25f, 0.75f});
    strip.GetImagesMain(1)->IsPhoto = false;

    QStringList files, crops;
    wizard->GetSelectedFiles(files, &crops);
    ASSERT_EQ(files.size(), optimal + 1);
    ASSERT_EQ(crops.size(), files.size());
    const QString doubleClick =
        QStringLiteral("photo=") + GetLangImagesPath() + QStringLiteral("DoubleClick.jpg");
    EXPECT_EQ(files.count(doubleClick), optimal - 2 + 1);
    EXPECT_EQ(files[2], doubleClick) << "an empty main place";
    EXPECT_EQ(files[optimal], doubleClick) << "the last slide's empty place";
    EXPECT_EQ(files[0], QStringLiteral("photo=") + photo);
    EXPECT_EQ(files[1], QStringLiteral("video=") + photo);
    const TCropInfo crop = CropInfoFromString(crops[0]);
    EXPECT_FLOAT_EQ(crop.Rect.Left, 0.1f);
    EXPECT_FLOAT_EQ(crop.Rect.Bottom, 0.9f);
    EXPECT_FLOAT_EQ(crop.FocusPoint.X, 0.25f);
    EXPECT_FLOAT_EQ(crop.FocusPoint.Y, 0.75f);
    EXPECT_LT(CropInfoFromString(crops[optimal]).FocusPoint.X, 0) << "the placeholder has no focus point";
    QStringList only;
    wizard->GetSelectedFiles(only, nullptr);
    EXPECT_EQ(only, files);
}

// The template's most common length becomes the pace; every slide keeps its
// difference to it while the edit and the bar move together.
TEST_F(FormWizardFinal, PaceMovesEverySlideKeepingItsDifference) {
    generated({5, 5, 5, 8});
    EXPECT_DOUBLE_EQ(wizard->DefaultSlideTime, 5);
    EXPECT_DOUBLE_EQ(wizard->EditSlideTime->value(), 5);
    EXPECT_EQ(wizard->TrackBarSlideTime->value(), -20);
    EXPECT_EQ(wizardTestLengths(*SlideContainer), (std::vector<double>{5, 5, 5, 8}));

    wizard->EditSlideTime->setValue(7);
    EXPECT_EQ(wizard->TrackBarSlideTime->value(), -28);
    EXPECT_EQ(wizardTestLengths(*SlideContainer), (std::vector<double>{7, 7, 7, 10}));
    EXPECT_DOUBLE_EQ(wizard->TotalSlideShowDuration, SlideContainer->mAllTime);
    EXPECT_TRUE(calls.contains(QStringLiteral("Pause"))) << "a pace change pauses the preview";

    // The bar moved with the keys: two steps left from -28, four right, the ends.
    const struct {
        std::vector<Qt::Key> Keys;
        int Bar;
        double Seconds;
    } bars[] = {{{Qt::Key_Left, Qt::Key_Left}, -30, 8},
                {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, -26, 6},
                {{Qt::Key_Home}, -80, 20},
                {{Qt::Key_End}, -8, 2}};
    for (const auto& c : bars) {
        for (const Qt::Key key : c.Keys)
            QTest::keyClick(wizard->TrackBarSlideTime, key);
        EXPECT_EQ(wizard->TrackBarSlideTime->value(), c.Bar);
        EXPECT_DOUBLE_EQ(wizard->EditSlideTime->value(), c.Seconds) << c.Bar;
        EXPECT_DOUBLE_EQ(SlideContainer->Get(0)->mTimeLength, c.Seconds) << c.Bar;
    }
    // A second generation keeps the default the template gave.
    SlideContainer->Get(0)->mTimeLength = 30;
    wizard->CalcDefaultTimes();
    EXPECT_DOUBLE_EQ(wizard->DefaultSlideTime, 5);
}

TEST_F(FormWizardFinal, LongTemplateSlidesGiveTwentySecondsAndAZeroSlideTheFloor) {
    setWizardTestSlides(*wizard->TempSlideShow, {30, 30, 30, 30});
    generated({30, 30, 30, 30});
    EXPECT_DOUBLE_EQ(wizard->DefaultSlideTime, 20);
    EXPECT_EQ(wizard->TrackBarSlideTime->value(), -80);

    // A slide of length 0 shortens its transition to the floor, not to a division by zero.
    setWizardTestSlides(*SlideContainer, {0, 5, 5, 5});
    SlideContainer->Get(0)->mAnimationLength = 3;
    SlideContainer->updateSlideTime();
    wizard->DefaultSlideTime = 5;
    wizard->CalcDefaultTimes();
    wizard->EditSlideTime->setValue(2);
    EXPECT_DOUBLE_EQ(SlideContainer->Get(0)->mAnimationLength, 0.5);
    EXPECT_TRUE(std::isfinite(SlideContainer->mAllTime));
}

// Typing takes digits and the interface language's decimal sign only; 7,25
// under a "," language moves the bar to -29, and leaving clamps to 2..20.
TEST_F(FormWizardFinal, TheSlideTimeEditTakesTheLanguagesDecimalSign) {
    wctest::LanguageScope russian(5);
    wizard = std::make_unique<TFormWizard>();
    setWizardTestSlides(*wizard->TempSlideShow, {5, 5, 5, 8});
    generated({5, 5, 5, 8});
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), wctest::waitBoundMs()));
    QLineEdit* line = wizard->EditSlideTime->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    wizard->EditSlideTime->setFocus();
    wizard->EditSlideTime->selectAll();
    QTest::keyClicks(line, QStringLiteral("7x-,25"));
    EXPECT_EQ(wizard->TrackBarSlideTime->value(), -29);
    EXPECT_DOUBLE_EQ(wizard->EditSlideTime->value(), 7.25);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("7,25"))) << line->text().toStdString();

    // Below the minimum: leaving clamps it.
    wizard->EditSlideTime->selectAll();
    QTest::keyClicks(line, QStringLiteral("1"));
    wizard->ButtonNext->setFocus();
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->EditSlideTime->value() == 2.0; }));
    EXPECT_EQ(wizard->TrackBarSlideTime->value(), -8);
}

// One panel per slide with texts, the box hidden without any; the pace
// panel stays either way.
TEST_F(FormWizardFinal, TextPanelsForTheSlidesWithTexts) {
    setWizardTestSlides(*SlideContainer, {5, 5, 5});
    addWizardTestText(*SlideContainer->Get(0), QStringLiteral("Our trip\nSummer"));
    addWizardTestText(*SlideContainer->Get(2), QStringLiteral("The end"));
    generated({5, 5, 5});
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), wctest::waitBoundMs()));
    QWidget* content = wizard->ScrollBoxTextPanels->widget();
    EXPECT_EQ(content->findChildren<TFormPanelSlideText*>().size(), 2);
    EXPECT_TRUE(wizard->ScrollBoxTextPanels->isVisible());
    EXPECT_TRUE(wizard->PanelSlideTime->isVisible());

    // Entering a text moves the preview to its moment (through the host's bar).
    QList<TFormPanelSlideText*> panels = content->findChildren<TFormPanelSlideText*>();
    ASSERT_FALSE(panels.isEmpty());
    ASSERT_FALSE(panels[0]->Editors().isEmpty());
    bar.clear();
    calls.clear();
    panels[0]->Editors()[0]->setFocus();
    EXPECT_TRUE(wctest::waitFor([&] { return !bar.empty(); }));
    // Paused, moved, and settled there as at the end of a drag of the bar.
    EXPECT_TRUE(calls.contains(QStringLiteral("Pause")));
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), QStringLiteral("BarEnd"));

    // Generated again without texts: no panels, no box (the old show outlives its panels).
    std::unique_ptr<TSlideContainer> old = std::move(SlideContainer);
    SlideContainer = std::make_unique<TSlideContainer>();
    generated({5, 5, 5});
    old.reset();
    EXPECT_TRUE(content->findChildren<TFormPanelSlideText*>().isEmpty());
    EXPECT_FALSE(wizard->ScrollBoxTextPanels->isVisible());
    EXPECT_TRUE(wizard->PanelSlideTime->isVisible());
}

// The player: play hides the still picture and dismisses the hint, stop
// shows it again, the timer writes the times; Next on page 3 reminds once.
TEST_F(FormWizardFinal, PlayerHintAndFinish) {
    generated({5, 5, 5, 8});
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    clock = 3.4;
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->Player.LabelTime1->text() == QStringLiteral("0:03"); }));
    const QString length = MsToTimeText(std::lround(SlideContainer->mAllTime * 1000));
    EXPECT_EQ(wizard->Player.LabelTime2->text(), length);
    EXPECT_EQ(wizard->LabelSlideShowTotalTime->text(),
              QString(CAPTION_WIZARD_EMPTY_TOTALTIME).replace(QLatin1String("%s"), length));

    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), TFormWizard::PageTitlesAndPreviewIndex) << "the reminder first";
    EXPECT_TRUE(wizard->PanelHintPreview->isVisible());
    QTest::mouseClick(wizard->Player.ButtonBigPlay, Qt::LeftButton);
    EXPECT_TRUE(playing);
    EXPECT_FALSE(wizard->Player.Image32Preview->isVisible());
    EXPECT_FALSE(wizard->PanelHintPreview->isVisible());
    QTest::mouseClick(wizard->Player.ButtonStop, Qt::LeftButton);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(wizard->Player.Image32Preview->isVisible());
    // Back pauses the preview and goes back without undoing the show.
    playing = true;
    calls.clear();
    QTest::mouseClick(wizard->ButtonBack, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), TFormWizard::PageMusicIndex);
    EXPECT_TRUE(calls.contains(QStringLiteral("Pause")));
    playing = false;
    wizard->SetActivePage(TFormWizard::PageTitlesAndPreviewIndex);
    wizard->UpdateComponents();
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), TFormWizard::PageFinishIndex) << "dismissed: no reminder";
    EXPECT_FALSE(wizard->ButtonNext->isEnabled());

    const struct {
        QPushButton* Button;
        int Result;
        bool UpdatesTime;
    } finishes[] = {{wizard->ButtonFinish1, 1, true}, {wizard->ButtonFinish2, 10, false}};
    for (const auto& f : finishes) {
        calls.clear();
        wizard->show();
        QTest::mouseClick(f.Button, Qt::LeftButton);
        EXPECT_EQ(wizard->result(), f.Result);
        EXPECT_TRUE(calls.contains(QStringLiteral("Stop")));
        EXPECT_TRUE(calls.contains(QStringLiteral("UpdatePreviewSlides")));
        EXPECT_EQ(calls.contains(QStringLiteral("UpdateTime")), f.UpdatesTime);
    }
}

// Every page at the window's minimum and default size, the last two over a generated show.
TEST_F(FormWizardFinal, ScreenshotsOfEveryPage) {
    setWizardTestSlides(*SlideContainer, {5, 5, 5});
    addWizardTestText(*SlideContainer->Get(0), QStringLiteral("Our trip\nSummer"));
    addWizardTestText(*SlideContainer->Get(1), QStringLiteral("The sea"));
    for (const int language : {0, 2}) {
        // The wizard as a user of that language sees it (translated when made).
        wctest::LanguageScope scope(language);
        const QString code = GetLangCode().toLower();
        SCOPED_TRACE(code.toStdString());
        wizard = std::make_unique<TFormWizard>();
        setWizardTestSlides(*wizard->TempSlideShow, {5, 5, 5, 8});
        generated({5, 5, 5});
        QImage still(640, 360, QImage::Format_RGB32);
        still.fill(QColor(40, 90, 160));
        wizard->Player.Image32Preview->setPixmap(QPixmap::fromImage(still));
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
        const QSize sizes[] = {wizard->minimumSize(), QSize(1000, 700)};
        const char* names[] = {"min", "default"};
        const QWidget* checks[] = {wizard->ListBoxFolders, wizard->BrowserPhotos2, wizard->MusicBox,
                                   wizard->TrackBarSlideTime, wizard->ButtonFinish2};
        for (int page = 0; page < 5; ++page)
            for (int s = 0; s < 2; ++s) {
                wizard->resize(sizes[s]);
                wizard->SetActivePage(page);
                wizard->UpdateComponents();
                const QWidget* check = checks[page];
                // On screen as the window draws itself now (page and size).
                const QImage shot = wctest::grabWhen(*wizard, [&](const QImage& im) {
                    if (im.size() != wizard->size() || !check->isVisible()) return false;
                    const QImage own = wizard->grab().toImage();
                    const QPoint points[] = {check->mapTo(wizard.get(), check->rect().center()),
                                             wizard->ButtonClose->mapTo(wizard.get(), QPoint(4, 4)),
                                             QPoint(im.width() - 4, im.height() - 4)};
                    for (const QPoint& p : points)
                        if (!im.rect().contains(p) || im.pixel(p) != own.pixel(p)) return false;
                    return true;
                });
                EXPECT_FALSE(check->visibleRegion().isEmpty());
                EXPECT_TRUE(check->geometry().right() <= check->parentWidget()->width());
                wctest::saveScreenshot(
                    shot, QStringLiteral("FormWizard-%1-page%2-%3").arg(code).arg(page + 1).arg(names[s]));
            }
        wizard.reset();
    }
}

TEST(FormWizardLinks, ContentTypeTextRoundTripsAndTheNewTemplatesPageComesFromTheSettings) {
    for (const char* kind : {"Horiz90", "Horiz70", "Vert90", "Vert70", "Both"}) {
        const int index = WizardContentTypeIndex(QLatin1String(kind));
        EXPECT_GT(index, 0) << kind;
        EXPECT_EQ(WizardContentTypeText(index), QLatin1String(kind));
    }
    EXPECT_EQ(WizardContentTypeIndex(QString()), 0);
    EXPECT_TRUE(WizardContentTypeText(0).isEmpty());
    EXPECT_TRUE(WizardContentTypeText(6).isEmpty());

    SetWebLinks(DefaultWebLinks(QString()));
    EXPECT_TRUE(WizardNewTemplatesPage().isEmpty()) << "no address set: nothing to open";
    QStringList opened;
    WizardShellOpen() = [&opened](const QString& Url) {
        opened << Url;
        return true;
    };
    EXPECT_FALSE(WizardOpenUrl(WizardNewTemplatesPage()));
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_TRUE(WizardNewTemplatesPage().startsWith(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_TRUE(WizardOpenUrl(WizardNewTemplatesPage()));
    EXPECT_EQ(opened.size(), 1);
    SetWebLinks(DefaultWebLinks(QString()));
    WizardShellOpen() = [](const QString&) { return false; };
}

} // namespace
