// The save-as-show-template dialog over the real scene: its finish check
// (replaceable slides between the reserved ones, the name's characters, a
// name already taken), the slide browsing and the two pages' buttons, what
// it hands the show-template controller, and a save through the controller
// that writes the template with the chosen cover; screenshots of both pages.

#include "FormSaveShowTemplate.h"

#include "ActionsShowTemplates.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "VeyAppDataUtils.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Slide i's preview: one colour per slide.
QColor saveTplSlideColour(int Index) {
    // Slide numbers count from 0 and wrap after four, so slide 2 is blue and slide 4 would be red
    // again. Shows of up to four slides have a different colour on each slide, which lets one
    // pixel tell which slide was drawn.
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    return colours[Index % 4];
}

// Fixture for the dialog on its own: the tests build a show in the global SlideContainer, pass the
// dialog the two callbacks below and read back what it told the user and which slide it drew.
class SaveShowTemplate : public ::testing::Test {
protected:
    // Runs once for each suite, and the derived fixture inherits it, so with both suites in one
    // process the registration is called twice.
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        // The skip returns from this SetUp only, before the home is reset or a scene created. A
        // derived SetUp carries on after it and has to ask IsSkipped() itself.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        // The container is global and stays for the following tests; NewProject below empties it
        // instead of a new one being made.
        if (!SlideContainer) SlideContainer = std::make_unique<TSlideContainer>();
        templatestest::ResetTemplatesHome(host);
        host.NewProject(true, true);
        // Stands in for the message box: it keeps the text for the test to compare and answers 1
        // at once, whatever the second argument asks for, so no window blocks the run.
        messageBox = [this](const QString& Text, int) {
            messages << Text;
            return 1;
        };
        // A plain picture replaces the rendered slide. The count lets a test show that no preview
        // was asked for at all.
        preview = [this](int Index) {
            ++previews;
            QImage image(160, 90, QImage::Format_ARGB32);
            image.fill(saveTplSlideColour(Index));
            return image;
        };
    }
    // gtest calls this after a skipped SetUp too, when there may be no container yet.
    void TearDown() override {
        if (SlideContainer) host.NewProject(true, true);
    }
    // A show of Count slides; the slides in Photos hold a JPEG photo of the user's.
    void makeShow(int Count, std::initializer_list<int> Photos) {
        // Slides are added to what the project already holds, so the count below is right only
        // after a NewProject: SetUp does one, and a test that calls this again must do its own.
        for (int i = 0; i < Count; ++i)
            host.NewSlide(i, false, 0);
        // A failed ASSERT leaves this helper, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_EQ(SlideContainer->Count(), Count);
        for (int i : Photos) {
            const QString file = dir.file(QStringLiteral("photo%1.jpg").arg(i));
            QImage photo(64, 48, QImage::Format_RGB32);
            photo.fill(Qt::darkCyan);
            ASSERT_TRUE(photo.save(file, "JPG"));
            // The layer gets only the file's name, so the JPEG has to stay on disk; it lies in
            // dir, which lives as long as the fixture. The slide takes ownership of the layer.
            auto layer = std::make_unique<TVeyLayerImage>();
            layer->EffectsAndCropData->FileName = file;
            SlideContainer->GetItems(i)->Add(std::move(layer));
        }
    }
    // Ends with a slash, so a template's name can be appended directly.
    static QString userTemplates() {
        return AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/User/");
    }

    templatestest::TTemplateHost host;
    wctest::TempDir dir;
    // Texts in the order they were shown; a test that makes several dialogs clears it between
    // them.
    QStringList messages;
    int previews = 0;
    std::function<int(const QString&, int)> messageBox;
    std::function<QImage(int)> preview;
};

// Which projects and names the Save button accepts, and the message of each refusal.
TEST_F(SaveShowTemplate, FinishCheckRefusesWhatCannotBecomeATemplate) {
    // First and Last are the states of the two boxes, which reserve the first and the last slide.
    // Only a photo on a slide that is not reserved counts as replaceable.
    struct TCase {
        const char* Name;
        int Slides;
        std::initializer_list<int> Photos;
        bool First, Last;
        QString TemplateName;
        QString Message; // empty: accepted
    };
    // The bare folder, with no template in it, is enough to make the name "Trip" taken.
    ASSERT_TRUE(QDir().mkpath(userTemplates() + QStringLiteral("Trip")));
    // With three slides and both ends reserved only slide 1 is left, so photos on 0 and 2 are
    // refused and one on 1 is accepted. In a show of one slide, slide 0 is also the last, so
    // reserving the last alone leaves nothing. An empty name gets the message for a taken name,
    // not the one about characters.
    const TCase cases[] = {
        {"one slide, both reserved",
         1,
         {0},
         true,
         true,
         QStringLiteral("Beach"),
         MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE},
        {"one slide, only the last reserved",
         1,
         {0},
         false,
         true,
         QStringLiteral("Beach"),
         MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE},
        {"one slide, none reserved", 1, {0}, false, false, QStringLiteral("Beach"), QString()},
        {"photos only on the reserved slides",
         3,
         {0, 2},
         true,
         true,
         QStringLiteral("Beach"),
         MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE},
        {"a photo between them", 3, {1}, true, true, QStringLiteral("Beach"), QString()},
        {"the first slide not reserved", 3, {0}, false, true, QStringLiteral("Beach"), QString()},
        {"a slash in the name", 3, {1}, true, true, QStringLiteral("Trip/2023"), MSG_ERR_NAME_TEMPLATE},
        {"an apostrophe in the name", 3, {1}, true, true, QStringLiteral("Anna's"), MSG_ERR_NAME_TEMPLATE},
        {"a name already taken", 3, {1}, true, true, QStringLiteral("Trip"), MSG_ERR_FOUND_TEMPLATE},
        {"no name", 3, {1}, true, true, QString(), MSG_ERR_FOUND_TEMPLATE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops the slides of the previous case; otherwise the count check in makeShow would fail
        // from the second case on.
        host.NewProject(true, true);
        makeShow(c.Slides, c.Photos);
        messages.clear();
        TFormSaveShowTemplate dialog(nullptr, SlideContainer.get(), preview, messageBox);
        dialog.CheckBoxFirst->setChecked(c.First);
        dialog.CheckBoxLast->setChecked(c.Last);
        dialog.EditName->setText(c.TemplateName);
        EXPECT_EQ(dialog.CheckCanSave(), c.Message.isEmpty());
        // A refusal gives exactly one message, even where several checks could object, and an
        // accepted project gives none.
        EXPECT_EQ(messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    }
    EXPECT_EQ(MSG_ERR_NAME_TEMPLATE,
              QStringLiteral("Имя шаблона не должно содержать следующих знаков:\r\n\\ / : * ? \" < > | '"));
}

// The arrows stop at the ends of the show; the picture follows the slide and
// the page; Save needs a name; Back returns.
TEST_F(SaveShowTemplate, BrowsingSlidesAndPages) {
    makeShow(3, {1});
    TFormSaveShowTemplate dialog(nullptr, SlideContainer.get(), preview, messageBox);
    dialog.show();
    EXPECT_EQ(dialog.Pages->currentWidget(), dialog.PageFirst);
    EXPECT_EQ(dialog.PreviewImage.pixelColor(0, 0), saveTplSlideColour(0));
    // Both pages share one Image32, which moves with the page, so its ancestor tells where it is
    // now.
    EXPECT_TRUE(dialog.PageFirst->isAncestorOf(dialog.Image32));
    EXPECT_FALSE(dialog.ButtonPrevSlide1->isEnabled());
    EXPECT_TRUE(dialog.ButtonNextSlide1->isEnabled());
    EXPECT_FALSE(dialog.ButtonBack->isVisible());
    EXPECT_EQ(dialog.ButtonNext->text(), CAPTION_NEXT);
    EXPECT_FALSE(dialog.PanelParamsEx->isVisible());
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(dialog.ButtonNextSlide1,
                          Qt::LeftButton); // the third press finds the button disabled
    EXPECT_EQ(dialog.IndexPreviewSlide, 2);
    EXPECT_EQ(dialog.PreviewImage.pixelColor(0, 0), saveTplSlideColour(2));
    EXPECT_FALSE(dialog.ButtonNextSlide1->isEnabled());
    EXPECT_TRUE(dialog.ButtonPrevSlide1->isEnabled());

    // The same button leads to the last page and, once there, becomes the save button; a second
    // press would start saving.
    QTest::mouseClick(dialog.ButtonNext, Qt::LeftButton);
    EXPECT_EQ(dialog.Pages->currentWidget(), dialog.PageLast);
    EXPECT_TRUE(dialog.PageLast->isAncestorOf(dialog.Image32));
    EXPECT_TRUE(dialog.ButtonBack->isVisible());
    EXPECT_EQ(dialog.ButtonNext->text(), CAPTION_SAVE_SHOW_TEMPLATE);
    EXPECT_TRUE(dialog.ButtonNext->font().bold());
    EXPECT_EQ(dialog.EditName->text(), QStringLiteral("Мой шаблон слайд-шоу"));
    // The slide chosen on the first page carries over: it is still slide 2, the last of three.
    EXPECT_FALSE(dialog.ButtonNextSlide2->isEnabled());
    QTest::mouseClick(dialog.ButtonPrevSlide2, Qt::LeftButton);
    EXPECT_EQ(dialog.IndexPreviewSlide, 1);
    EXPECT_EQ(dialog.PreviewImage.pixelColor(0, 0), saveTplSlideColour(1));
    // The proposed name typed away, then a name typed.
    dialog.EditName->selectAll();
    QTest::keyClick(dialog.EditName, Qt::Key_Delete);
    EXPECT_FALSE(dialog.ButtonNext->isEnabled());
    QTest::keyClicks(dialog.EditName, QStringLiteral("Beach"));
    EXPECT_TRUE(dialog.ButtonNext->isEnabled());
    QTest::mouseClick(dialog.ButtonBack, Qt::LeftButton);
    EXPECT_EQ(dialog.Pages->currentWidget(), dialog.PageFirst);
    EXPECT_FALSE(dialog.ButtonBack->isVisible());
    EXPECT_TRUE(dialog.PageFirst->isAncestorOf(dialog.Image32));
    // Slide 1, picked on the last page, is kept on the way back, so there is still a slide before
    // it.
    EXPECT_TRUE(dialog.ButtonPrevSlide1->isEnabled());
}

// An empty show draws no preview and the arrows stay off.
TEST_F(SaveShowTemplate, WithoutSlidesNothingIsPreviewed) {
    // The dialog is given a null show here, although the global container exists. The constructor
    // and the check both have to cope with that.
    TFormSaveShowTemplate dialog(nullptr, nullptr, preview, messageBox);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(dialog.PreviewImage.isNull());
    EXPECT_FALSE(dialog.ButtonPrevSlide1->isEnabled());
    EXPECT_FALSE(dialog.ButtonNextSlide1->isEnabled());
    EXPECT_FALSE(dialog.CheckCanSave());
}

// The instructions open only on the site the settings name; none without an address.
TEST(SaveShowTemplateHelp, OnlyWithASiteAddress) {
    // The links are set for the whole process, so the second call replaces this address and leaves
    // an empty one behind for later tests.
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_EQ(TFormSaveShowTemplate::HelpPageUrl(),
              QStringLiteral("http://127.0.0.1:9/how-to-save-slideshow-template.php"));
    SetWebLinks(DefaultWebLinks(QString()));
    EXPECT_EQ(TFormSaveShowTemplate::HelpPageUrl(), QString());
}

// Puts the controller over the same host, scene and callbacks, so its messages and previews land
// in the base fixture's records.
class SaveShowTemplateThroughController : public SaveShowTemplate {
protected:
    void SetUp() override {
        SaveShowTemplate::SetUp();
        if (IsSkipped()) return;
        TShowTemplatesHost links;
        links.Host = &host;
        links.Scene = SlideContainer.get();
        links.MessageBox = messageBox;
        links.PreviewSlide = preview;
        actions = std::make_unique<TActionsShowTemplates>(links);
    }
    // As a member of the derived class it is destroyed before the host it points to.
    std::unique_ptr<TActionsShowTemplates> actions;
};

// The controller's own dialog: the cover browsed to, the name typed and the
// boxes come back to it, and the template it writes is listed under User.
TEST_F(SaveShowTemplateThroughController, SaveWritesTheTemplateWithTheChosenCover) {
    makeShow(4, {1, 2});
    // Starts as the opposite of the expected value, so a handler that never reached the dialog
    // fails the test.
    bool extendedShown = true;
    // Has to be set before SaveAsTemplate, which does not return until the dialog is closed.
    // Returning false says that the window shown was not the awaited one.
    wctest::whenModalShown([&](QWidget* shown) {
        auto* dialog = qobject_cast<TFormSaveShowTemplate*>(shown);
        if (!dialog) return false;
        extendedShown = dialog->PanelParamsEx->isVisible();
        // Two presses go from slide 0 to slide 2, the blue one looked for in the saved cover.
        QTest::mouseClick(dialog->ButtonNextSlide1, Qt::LeftButton);
        QTest::mouseClick(dialog->ButtonNextSlide1, Qt::LeftButton);
        QTest::mouseClick(dialog->ButtonNext, Qt::LeftButton);
        EXPECT_TRUE(dialog->CheckBoxLast->isChecked()) << "offered ticked";
        QTest::mouseClick(dialog->CheckBoxLast, Qt::LeftButton);
        EXPECT_FALSE(dialog->CheckBoxLast->isChecked());
        // With the proposed name selected the typing replaces it; without this "Trip" would be
        // added to it and the folder below would not be found.
        dialog->EditName->selectAll();
        QTest::keyClicks(dialog->EditName, QStringLiteral("Trip"));
        QTest::mouseClick(dialog->ButtonNext, Qt::LeftButton);
        return true;
    });
    actions->SaveAsTemplate(true);
    EXPECT_FALSE(extendedShown);
    EXPECT_EQ(messages, QStringList{MSG_INF_SAVE_SHOW_AS_TEMPLATE_OK});
    const QString folder = userTemplates() + QStringLiteral("Trip/");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("ShowTemplate.tmpfs")).isFile());
    const QImage cover(folder + QStringLiteral("Preview.jpg"));
    ASSERT_FALSE(cover.isNull());
    const QColor pixel = cover.pixelColor(cover.width() / 2, cover.height() / 2);
    // JPEG does not keep colours exactly, so the blue is checked within limits and not for
    // equality.
    EXPECT_LT(pixel.red(), 30);
    EXPECT_LT(pixel.green(), 30);
    EXPECT_GT(pixel.blue(), 220); // slide 2's blue
    EXPECT_TRUE(host.ProjectSettings()->SaveFirstSlide);
    EXPECT_FALSE(host.ProjectSettings()->SaveLastSlide);
    QStringList templates;
    actions->GetTemplatesList(QStringLiteral("User"), templates);
    EXPECT_EQ(templates, QStringList{QStringLiteral("User\\Trip")});
}

// Cancelled, nothing is written; the general command shows the extended boxes.
TEST_F(SaveShowTemplateThroughController, CancelWritesNothing) {
    makeShow(3, {1});
    bool extendedShown = false;
    wctest::whenModalShown([&](QWidget* shown) {
        auto* dialog = qobject_cast<TFormSaveShowTemplate*>(shown);
        if (!dialog) return false;
        // The extended boxes are looked at after this step, because isVisible() is false for a
        // widget on a page that is not up.
        QTest::mouseClick(dialog->ButtonNext, Qt::LeftButton);
        extendedShown = dialog->PanelParamsEx->isVisible();
        QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
        return true;
    });
    actions->SaveAsTemplate(false);
    EXPECT_TRUE(extendedShown);
    EXPECT_EQ(messages, QStringList());
    // SetUp has reset the home, so not even the empty User folder may appear.
    EXPECT_FALSE(QFileInfo::exists(userTemplates()));
}

// Both pages at the dialog's minimum and default size, the cover drawn.
TEST_F(SaveShowTemplate, Screenshots) {
    makeShow(3, {1});
    TFormSaveShowTemplate dialog(nullptr, SlideContainer.get(), preview, messageBox);
    // Taken before the first resize, as later shots return to it.
    const QSize defaultSize = dialog.size();
    dialog.show();
    struct TShot {
        const char* Name;
        bool Minimum;
        bool LastPage;
    };
    for (const TShot s :
         {TShot{"SaveShowTemplateFirst", false, false}, TShot{"SaveShowTemplateFirstMin", true, false},
          TShot{"SaveShowTemplateLast", false, true}, TShot{"SaveShowTemplateLastMin", true, true}}) {
        SCOPED_TRACE(s.Name);
        dialog.resize(s.Minimum ? dialog.minimumSize() : defaultSize);
        // Clicks only when the page has to change. For the fourth shot the last page is already
        // up, and another press of ButtonNext would save instead of turning the page.
        if (s.LastPage != (dialog.Pages->currentWidget() == dialog.PageLast))
            QTest::mouseClick(s.LastPage ? dialog.ButtonNext : dialog.ButtonBack, Qt::LeftButton);
        // The red cover in the middle of the preview, and the window as the
        // widgets draw it now (a window still showing its former size or page
        // differs on the grid).
        auto drawn = [&](const QImage& im) {
            const QPoint centre = dialog.Image32->mapTo(&dialog, dialog.Image32->rect().center());
            // The size is compared before any pixel is read, so a picture of the former size is
            // turned down and the centre lies inside the one that is kept.
            if (im.isNull() || im.size() != dialog.size() || im.pixelColor(centre) != QColor(Qt::red))
                return false;
            const QImage own = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (own.size() != im.size()) return false;
            // Compares one pixel in every 16 by 16 square. A window of 640 by 480 gives 40 by 30,
            // or 1200 points, of which at least 1176 must match, so up to 24 may differ.
            int same = 0, all = 0;
            for (int y = 4; y < im.height(); y += 16)
                for (int x = 4; x < im.width(); x += 16, ++all)
                    same += im.pixel(x, y) == own.pixel(x, y) ? 1 : 0;
            return same * 100 >= all * 98;
        };
        const QImage shot = wctest::grabWhen(dialog, drawn);
        // Asked again on the returned picture, so one that does not meet the condition fails the
        // test instead of only being stored.
        EXPECT_TRUE(drawn(shot));
        EXPECT_TRUE(wctest::saveScreenshot(shot, QLatin1String(s.Name)));
    }
}

} // namespace
