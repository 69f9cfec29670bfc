// The templates page bound to real controls on the offscreen platform: the
// "new" badge and a collage's count drawn over the thumbnails (read back as
// pixels), the page's buttons, the preview of the selected template, a drag
// from the browser dropped on the timeline (pasted, appended where the drop
// lies beyond the show), and the usage events of pastes from the page.
#include "ActionsTitles.h"

#include "ActionsCheckNewMaterials.h"
#include "ProgramFolder.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TimeLineV21.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class TemplatesPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        templatestest::ResetTemplatesHome(host);
        // Two glowing screens and a user one, a collage with a count, one without.
        for (const char* name : {"Slides/Glow/Sunrise", "Slides/Glow/Sunset", "Slides/User/Mine",
                                 "Collages/Travel_1", "Collages/Travel_2"})
            makeTemplate(QString::fromLatin1(name));
        QFile info(appTemplates() + QStringLiteral("Collages/Travel_1/Info.txt"));
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("Photos=3\r\nVideos=12\r\n");
        info.close();

        window.resize(600, 500);
        page.Categories = new TVeyCategorysPanel(&window);
        page.Categories->VeyCategoryItems().Add(QStringLiteral("Заставки"), QStringLiteral("screens"));
        page.Categories->VeyCategoryItems().Add(QStringLiteral("Коллажи"), QStringLiteral("collages"));
        page.Categories->VeyCategoryItems().Add(QStringLiteral("Мои"), QStringLiteral("screens-user"));
        page.Browser = new TThumbnailGrid(&window);
        page.Browser->setGeometry(0, 0, 300, 250);
        page.Browser->ThumbWidth = 120;
        page.Browser->ThumbHeight = 100;
        page.LabelTitle = new QLabel(&window);
        page.LabelEmpty = new QLabel(&window);
        page.ButtonAddTemplates = new QPushButton(&window);
        page.ButtonPlayTemplate = new QPushButton(&window);
        page.PanelHintAnimation = new QWidget(&window);
        page.PanelEdit = new QWidget(page.Browser->viewport());
        page.PanelEdit->resize(60, 26);
        page.ButtonEditSlide = new QPushButton(page.Browser->viewport());
        page.ButtonDeleteSlide = new QPushButton(page.Browser->viewport());
        page.TimeLine = new TTimeLineV21(&window);
        page.TimeLine->setGeometry(0, 300, 600, 150);
        page.ShowPreview = [this](const QString& file) { previews << file; };
        page.ClearPreview = [this] { previews << QStringLiteral("cleared"); };
        page.ImageSelect = [this](int index) { selects << index; };
        page.AfterDrop = [this] { ++afterDrops; };

        titles = std::make_unique<TActionsTitles>(&host);
        titles->MessageBox = [](const QString&, int, const QString&) { return 2; };
        titles->SendUsageEvent = [this](const QString& event, const QString& value) {
            events << event + QLatin1Char(' ') + value;
        };
        titles->BindPage(page);
        window.show();
    }
    static QString appTemplates() { return AppDataManager->AppDirectory + QStringLiteral("Templates/"); }
    // A template folder: the starting slide template and a white preview.
    static void makeTemplate(const QString& relative) {
        const QString folder = appTemplates() + relative + QLatin1Char('/');
        QDir().mkpath(folder);
        QFile::copy(ProgramFolder() + QStringLiteral("Templates/Slides/Default/Template.tmpfs"),
                    folder + QStringLiteral("Template.tmpfs"));
        QImage preview(96, 72, QImage::Format_RGB32);
        preview.fill(Qt::white);
        preview.save(folder + QStringLiteral("Preview.jpg"));
    }
    void select(const QString& id) {
        TVeyCategoryItems& items = page.Categories->VeyCategoryItems();
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Id == id) page.Categories->SetSelection(items.GetItem(i));
        titles->ShowSelectedCategory();
    }
    QImage drawn() const { return page.Browser->viewport()->grab().toImage(); }
    void mouse(QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QWidget* viewport = page.Browser->viewport();
        QMouseEvent e(type, viewport->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    // Presses thumbnail Index, drags it to Target (global) and lets go.
    void dragTo(int Index, const QPoint& target) {
        const QPoint at = page.Browser->viewport()->mapToGlobal(page.Browser->ItemRect(Index).center());
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseMove, at + QPoint(10, 10), Qt::LeftButton);
        mouse(QEvent::MouseMove, target, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, target, Qt::NoButton);
    }

    historytest::TTestScene scene;
    templatestest::TTemplateHost host;
    QWidget window;
    TTemplatesPage page;
    std::unique_ptr<TActionsTitles> titles;
    QStringList previews, events;
    QList<int> selects;
    int afterDrops = 0;
};

bool isGrey184(QRgb c) {
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 150 && qRed(c) <= 200;
}

int greyPixels(const QImage& img, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += isGrey184(img.pixel(x, y)) ? 1 : 0;
    return n;
}

TEST_F(TemplatesPage, NewBadgeMarksOnlyNewTemplates) {
    titles->ActionsNewMaterials->StringsPaths = {QStringLiteral("glow\\sunrise\\")};
    select(QStringLiteral("screens"));
    ASSERT_EQ(page.Browser->Count(), 3);
    EXPECT_EQ(page.LabelTitle->text(), QStringLiteral("Все заставки"));
    const QImage img = drawn();
    const int sunrise =
        int(titles->CurrentTemplates.indexOf(QRegularExpression(QStringLiteral(".*/Sunrise/.*"))));
    ASSERT_GE(sunrise, 0);
    for (int i = 0; i < page.Browser->Count(); ++i) {
        const QRect r = page.Browser->ItemRect(i).translated(0, -page.Browser->ViewY());
        // Inside the badge: its top right, 2 px below the top.
        const QRgb c = img.pixel(r.left() + r.width() - 5, r.top() + 6);
        EXPECT_EQ(qRed(c) == 224 && qGreen(c) == 48 && qBlue(c) == 48, i == sunrise) << i;
    }
    EXPECT_EQ(titles->BrowserTemplatesRects.size(), size_t(3));
}

TEST_F(TemplatesPage, CollageCountIsWrittenOnlyWhereThereIsOne) {
    select(QStringLiteral("collages"));
    ASSERT_EQ(titles->CountPhotosVideos, (QStringList{QStringLiteral("15"), QStringLiteral("0")}));
    const QImage img = drawn();
    const QImage& icon = titles->Page().CollageInfoIcon;
    for (int i = 0; i < 2; ++i) {
        const QRect r = page.Browser->ItemRect(i);
        const int right = r.left() + r.width(), bottom = r.top() + r.height();
        // The text box right of the icon: grey glyphs only for the count.
        const QRect text(QPoint(right - 30, bottom - icon.height()), QPoint(right - 9, bottom - 1));
        if (i == 0) {
            EXPECT_GT(greyPixels(img, text), 5);
            // The icon ends 4 px before the text, whatever its width.
            bool found = false;
            for (int x = r.left(); x < right - 8 && !found; ++x)
                found = img.pixel(x, bottom - icon.height() + 6) == icon.pixel(0, 0);
            EXPECT_TRUE(found);
        } else {
            EXPECT_EQ(greyPixels(img, text), 0);
        }
    }
    // The collages item lists the category.
    const TVeyCategoryItem* collages = page.Categories->VeyCategoryItems().GetItem(1);
    ASSERT_EQ(collages->SubItems.Count(), 1);
    EXPECT_EQ(collages->SubItems.GetItem(0)->Caption, QStringLiteral("Travel"));
    EXPECT_EQ(collages->SubItems.GetItem(0)->Id, QStringLiteral("collages-subitem"));

    // A preview-only paste of a collage reads the pictures that fill it.
    const QString folder = appTemplates() + QStringLiteral("Collages/Travel_1");
    ASSERT_TRUE(WritePreviewNums(folder, {QStringLiteral("4"), QStringLiteral("9")}));
    EXPECT_TRUE(titles->PasteTemplate(TTemplateSender::Other, folder + QStringLiteral("/Template.tmpfs"), -1,
                                      true, true));
    EXPECT_EQ(titles->LastPreviewNums, (QStringList{QStringLiteral("4"), QStringLiteral("9")}));
}

TEST_F(TemplatesPage, ButtonsFollowTheSelectionAndTheEmptyBrowser) {
    QDir(appTemplates() + QStringLiteral("Slides/User")).removeRecursively();
    select(QStringLiteral("screens-user"));
    EXPECT_FALSE(page.LabelEmpty->isHidden());
    EXPECT_TRUE(page.LabelEmpty->text().startsWith(QStringLiteral("Для создания своих заставок")));
    EXPECT_FALSE(page.ButtonAddTemplates->isEnabled());

    select(QStringLiteral("screens"));
    EXPECT_TRUE(page.LabelEmpty->isHidden());
    drawn(); // the thumbnails' rectangles are known once drawn
    EXPECT_TRUE(page.ButtonEditSlide->isHidden());
    const QPoint at = page.Browser->viewport()->mapToGlobal(page.Browser->ItemRect(1).center());
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(page.Browser->SelectedIndex(), 1);
    EXPECT_EQ(selects, QList<int>{1});
    EXPECT_TRUE(page.ButtonAddTemplates->isEnabled());
    EXPECT_TRUE(page.ButtonEditSlide->isEnabled());
    // The edit panel at the thumbnail's bottom right, its buttons on it.
    const QRect r = page.Browser->ItemRect(1);
    EXPECT_FALSE(page.PanelEdit->isHidden());
    EXPECT_EQ(page.PanelEdit->geometry().topLeft(),
              QPoint(r.left() + r.width() - 60, r.top() + r.height() - 26 + 8));
    EXPECT_EQ(page.ButtonEditSlide->geometry(), QRect(page.PanelEdit->x() + 5, page.PanelEdit->y(), 24, 24));
    EXPECT_EQ(page.ButtonDeleteSlide->property("Tag").toInt(), 1);

    // A static template shows its preview without the play button.
    titles->OnSelectPreview();
    EXPECT_TRUE(page.ButtonPlayTemplate->isHidden());
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0], titles->CurrentTemplates[1]);
    page.Browser->SetSelectedIndex(-1);
    titles->OnSelectPreview();
    EXPECT_EQ(previews.last(), QStringLiteral("cleared"));
}

// Only the user's own templates carry their names under the thumbnails;
// the shipped ones are told apart by their pictures.
TEST_F(TemplatesPage, OnlyTheUsersOwnTemplatesShowTheirNames) {
    const auto captionInk = [&] {
        const QImage shot = drawn();
        const QRect cell = page.Browser->ItemRect(0).translated(0, -page.Browser->ViewY());
        const int band = page.Browser->fontMetrics().height() + 2;
        int ink = 0;
        for (int y = cell.bottom() - band; y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink += qGray(shot.pixel(x, y)) < 170 ? 1 : 0;
        return ink;
    };
    select(QStringLiteral("screens"));
    ASSERT_GT(page.Browser->Count(), 0);
    EXPECT_EQ(captionInk(), 0);
    select(QStringLiteral("screens-user"));
    ASSERT_EQ(page.Browser->Count(), 1);
    EXPECT_GT(captionInk(), 0);
}

// The tour's choice of the first title brings the page's buttons along.
TEST_F(TemplatesPage, ChoosingTheFirstTitleEnablesAdding) {
    select(QStringLiteral("screens"));
    EXPECT_FALSE(page.ButtonAddTemplates->isEnabled());
    titles->FindAndSelectFirstTitle();
    EXPECT_EQ(page.Browser->SelectedIndex(), 0);
    EXPECT_TRUE(page.ButtonAddTemplates->isEnabled());
}

TEST_F(TemplatesPage, DraggingOntoTheTimelinePastesAndElsewhereNothing) {
    select(QStringLiteral("screens"));
    drawn();
    const int slides = SlideContainer->Count();
    // Dropped back on the browser: nothing pasted.
    dragTo(0, page.Browser->viewport()->mapToGlobal(QPoint(250, 200)));
    EXPECT_EQ(SlideContainer->Count(), slides);
    EXPECT_TRUE(host.Inserted.isEmpty());
    EXPECT_FALSE(titles->DragDropProcess);
    ASSERT_NE(titles->DragDropForm(), nullptr);
    EXPECT_TRUE(titles->DragDropForm()->isHidden());

    // Into the empty show: the empty first slide takes it, appended (-1).
    dragTo(0, page.TimeLine->mapToGlobal(QPoint(40, 40)));
    EXPECT_EQ(host.Inserted, QList<int>{-1});
    EXPECT_GT(SlideContainer->GetItems(0)->Count(), 0);
    EXPECT_EQ(afterDrops, 2);
    // A paste from the page reports the category of the screen.
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), QStringLiteral("AdTitleSlide Glow"));

    // A stopped drag hides the window and pastes nothing on release.
    const QPoint at = page.Browser->viewport()->mapToGlobal(page.Browser->ItemRect(1).center());
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseMove, at + QPoint(10, 10), Qt::LeftButton);
    EXPECT_TRUE(titles->DragDropForm()->isVisible());
    titles->BrowserStopDragStopProcess();
    EXPECT_TRUE(titles->DragDropForm()->isHidden());
    mouse(QEvent::MouseButtonRelease, page.TimeLine->mapToGlobal(QPoint(40, 40)), Qt::NoButton);
    EXPECT_EQ(host.Inserted.size(), 1);
}

TEST_F(TemplatesPage, AfterTheEditorTheBrowserIsRefilledWithItsSelection) {
    int editorResult = 1;
    SetTemplateEditorLauncher([&](const QString&, bool, bool) { return editorResult; });
    select(QStringLiteral("screens"));
    page.Browser->SetSelectedIndex(2);
    EXPECT_EQ(titles->EditTemplate(TTemplateSender::BrowserTemplates, false), 1);
    EXPECT_EQ(titles->SelectedCategoryId(), QStringLiteral("screens"));
    EXPECT_EQ(page.Browser->Count(), 3);
    EXPECT_EQ(page.Browser->SelectedIndex(), 2);
    EXPECT_EQ(selects, QList<int>{-1}); // the window hears of the template page's edit

    // A new slide template saved: the user's screens are shown.
    EXPECT_EQ(titles->EditTemplate(TTemplateSender::Controller, false), 1);
    EXPECT_EQ(titles->SelectedCategoryId(), QStringLiteral("screens-user"));
    EXPECT_EQ(page.Browser->Count(), 1);
    EXPECT_EQ(selects.size(), 1);
    // A saved new transition, or a cancelled slide template, leaves the page's category.
    select(QStringLiteral("screens"));
    EXPECT_EQ(titles->EditTemplate(TTemplateSender::NewTransition, false), 1);
    EXPECT_EQ(titles->SelectedCategoryId(), QStringLiteral("screens"));
    editorResult = 2;
    EXPECT_EQ(titles->EditTemplate(TTemplateSender::Controller, false), 2);
    EXPECT_EQ(titles->SelectedCategoryId(), QStringLiteral("screens"));
    SetTemplateEditorLauncher(nullptr);
}

TEST(TemplateDrop, BeyondTheShowOrIntoAnEmptyShowAppends) {
    const struct {
        int Drop, Slides;
        bool FirstEmpty;
        int Index;
    } cases[] = {{1, 3, false, 1},  {0, 3, false, 0},   {3, 3, false, -1},
                 {7, 3, false, -1}, {-1, 3, false, -1}, {0, 1, true, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TemplateDropIndex(c.Drop, c.Slides, c.FirstEmpty), c.Index) << c.Drop << " " << c.Slides;
}

TEST(TemplatePasteEvents, EventByTheFolderTheTemplateLiesIn) {
    const struct {
        const char* Path;
        const char* Event;
        const char* Value;
    } cases[] = {
        {"/d/Templates/Collages/Wedding_3/Template.tmpfs", "AdCollage", "Wedding_3"},
        {"/d/Templates/Titles/Category 1/T/Template.tmpfs", "AdTitle", "Universal"},
        {"/d/Templates/titles/CATEGORY 2/T/Template.tmpfs", "AdTitle", "Thematic"},
        {"/d/Templates/Titles/Category 3/T/Template.tmpfs", "AdTitle", "Simple"},
        {"/d/Templates/Slides/Animation/T/Template.tmpfs", "AdTitleSlide", "Animation"},
        {"/d/Templates/Slides/User/T/Template.tmpfs", "AdTitleSlide", "User"},
        {"/d/Templates/Transitions/User/T/Template.tmpfs", "", ""},
        {"/d/Templates/Titles/Category 4/T/Template.tmpfs", "", ""},
    };
    for (const auto& c : cases) {
        const QPair<QString, QString> e = TemplatePasteEvent(QString::fromUtf8(c.Path));
        EXPECT_EQ(e.first, QString::fromLatin1(c.Event)) << c.Path;
        EXPECT_EQ(e.second, QString::fromLatin1(c.Value)) << c.Path;
    }
}

TEST(TemplatePreviewNums, ReadBackWithoutBlankLines) {
    wctest::TempDir dir;
    EXPECT_TRUE(ReadPreviewNums(dir.path()).isEmpty()); // no file
    ASSERT_TRUE(
        WritePreviewNums(dir.path(), {QStringLiteral("3"), QStringLiteral(""), QStringLiteral(" 17 ")}));
    QFile f(dir.file(QStringLiteral("PreviewNums.dat")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("3\r\n"));
    EXPECT_EQ(ReadPreviewNums(dir.path()), (QStringList{QStringLiteral("3"), QStringLiteral("17")}));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("PreviewNums.dat")});
}

TEST(TemplatePreviewNums, OnlyDecimalNumbersCount) {
    // Each number becomes a picture path in the program folder: anything but
    // a plain number would reach other files.
    wctest::TempDir dir;
    ASSERT_TRUE(WritePreviewNums(dir.path(), {QStringLiteral("../x"), QStringLiteral("4"),
                                              QStringLiteral("-1"), QStringLiteral("/etc/passwd"),
                                              QStringLiteral("5.jpg"), QStringLiteral("12")}));
    EXPECT_EQ(ReadPreviewNums(dir.path()), (QStringList{QStringLiteral("4"), QStringLiteral("12")}));
}

} // namespace
