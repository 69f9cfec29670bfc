// The template wizard's first page over a catalogue the test writes: the
// category list's texts, pictures and separators, listing under the
// proportion filter, the empty, search-hint and no-result panels, the search
// after 500 ms of quiet and its cancel, deleting a user template, Next
// without a template, the cancel survey once per user, the links a template
// may open; and a screenshot checked by its pixels.
#include "FormWizard.h"

#include "DlgProgress.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "MessageAnswer.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SharedValues.h"
#include "TThumbnailGrid.h"
#include "TemplatesList.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"
#include "WebLinks.h"
#include "WizardPreviewRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds a small template catalogue in a temporary folder for each test and opens a wizard over
// it. The tests then work on the wizard's own widgets. If SetUp fails fatally, GoogleTest skips
// the test body but still runs TearDown, so the wizard pointer may be null there.
class FormWizardTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Ends in a slash because the helpers append category names straight to it.
        shows = dir.filePath(QStringLiteral("Shows")) + QLatin1Char('/');
        // Travel: a 16:9 template that also has a 9:16 version, and one of
        // 16:9 only; Nature: empty but for its picture; User: one template.
        addTemplate("Travel/Alps", QColor(30, 120, 200), "http://example.org/alps\nALPS-1\n\n9-16\n");
        // The portrait version lives in a subfolder named after its proportion, the same "9-16"
        // that stands in Alps's Info.txt. The filter test expects this preview's path once the
        // vertical button is pressed.
        addPreview("Travel/Alps/9-16", QColor(200, 60, 30), 90, 160);
        // The first line is left empty. Alps has its link on that line, so Beach is the template
        // without a link in the badge test.
        addTemplate("Travel/Beach", QColor(240, 200, 40), "\nBEACH-2\n");
        // A bare folder with no template in it, so that listing this category brings up the empty
        // panel.
        QDir().mkpath(shows + QStringLiteral("Nature"));
        // Filled with one plain colour and saved into Travel, so that the category list test can
        // recognise it by a single pixel.
        QImage icon(20, 20, QImage::Format_ARGB32);
        icon.fill(QColor(10, 200, 10));
        ASSERT_TRUE(icon.save(shows + QStringLiteral("Travel/Icon.png")));
        // An empty info string writes no Info.txt, so Mine stands for a template that has a
        // preview and a show file but no details.
        addTemplate("User/Mine", QColor(120, 120, 120), "");
        // Set before the wizard is built and its list filled, so that both steps already see the
        // test's catalogue.
        WizardShowsFolderOverride() = shows;
        wizard = std::make_unique<TFormWizard>();
        wizard->FillCategoryList();
    }
    void TearDown() override {
        // The wizard goes first, while its folder override is still in place. The temporary folder
        // itself is removed later, when the fixture is destroyed.
        wizard.reset();
        WizardShowsFolderOverride().clear();
    }
    // Writes the least a template folder has here: a preview and a show file. An ASSERT that fails
    // in this helper returns from the helper alone, so SetUp carries on, but the recorded fatal
    // failure still keeps the test body from running.
    void addPreview(const char* Folder, QColor Colour, int W = 160, int H = 90) {
        const QString folder = shows + QLatin1String(Folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage im(W, H, QImage::Format_RGB32);
        im.fill(Colour);
        ASSERT_TRUE(im.save(folder + QStringLiteral("/Preview.jpg")));
        // Opening for writing creates an empty file. The loading dialog test relies on its not
        // being a valid show.
        QFile show(folder + QStringLiteral("/ShowTemplate.tmpfs"));
        ASSERT_TRUE(show.open(QIODevice::WriteOnly));
    }
    void addTemplate(const char* Folder, QColor Colour, const char* Info) {
        addPreview(Folder, Colour);
        // Looks at the first character only: "" writes no file, while Beach's text, which begins
        // with a line break, does.
        if (*Info) {
            QFile info(shows + QLatin1String(Folder) + QStringLiteral("/Info.txt"));
            ASSERT_TRUE(info.open(QIODevice::WriteOnly));
            info.write(Info);
        }
    }
    // Finds a category by the folder name kept in UserRole, not by its visible text, so "User"
    // works although the row shows a translated caption. Returns -1 when no row matches.
    int row(const QString& Folder) {
        for (int i = 0; i < wizard->ListBoxFolders->count(); ++i)
            if (wizard->ListBoxFolders->item(i)->data(Qt::UserRole).toString() == Folder) return i;
        return -1;
    }
    // Sorted, so that comparisons do not depend on the grid's order. For the same reason, tests
    // that need one template's index look it up by caption.
    QStringList captions() {
        QStringList list;
        for (int i = 0; i < wizard->BrowserTemplates->Count(); ++i)
            list << wizard->BrowserTemplates->Item(i).Caption;
        list.sort();
        return list;
    }

    QTemporaryDir dir;
    QString shows;
    std::unique_ptr<TFormWizard> wizard;
};

TEST_F(FormWizardTemplates, CategoryListTextsPicturesAndSeparators) {
    QListWidget& list = *wizard->ListBoxFolders;
    struct Case {
        int row;
        QString text;
        bool separator;
        QRgb iconPixel; // 0: the shipped folder or search picture
    };
    const Case cases[] = {
        {0, CAPTION_WIZARD_ALL_FOLDERS, false, 0},
        {1, QStringLiteral("Nature"), true, 0},
        {2, QStringLiteral("Travel"), false, qRgb(10, 200, 10)},
        {3, CAPTION_USER_TEMPLATE_SHOWS, true, 0},
        {4, CAPTION_SEARCH_TEMPLATES_5MIN, true, 0},
    };
    ASSERT_EQ(list.count(), 5);
    // Each row carries its picture in UserRole + 1 and its separator flag in UserRole + 2.
    for (const Case& c : cases) {
        QListWidgetItem* item = list.item(c.row);
        EXPECT_EQ(item->text(), c.text) << c.row;
        EXPECT_EQ(item->data(Qt::UserRole + 2).toBool(), c.separator) << c.row;
        const QImage icon = item->data(Qt::UserRole + 1).value<QImage>();
        ASSERT_FALSE(icon.isNull()) << c.row;
        // Zero skips the colour check. For Travel, the mask drops the alpha byte, so just red 10,
        // green 200 and blue 10 are compared.
        if (c.iconPixel) {
            EXPECT_EQ(icon.pixel(10, 10) & 0xFFFFFF, c.iconPixel & 0xFFFFFF) << c.row;
        }
    }
    EXPECT_EQ(list.item(1)->data(Qt::UserRole + 1).value<QImage>(),
              list.item(0)->data(Qt::UserRole + 1).value<QImage>())
        << "a category without Icon.png shows the folder picture";
}

// The selected category wears the blue gradient on a white list and the
// orange one on any other list colour, whether or not the list has the focus.
TEST_F(FormWizardTemplates, TheSelectedCategorysGradientFollowsTheListsColour) {
    QListWidget& list = *wizard->ListBoxFolders;
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    // Row 2 is Travel: "all templates" is row 0 and Nature row 1.
    list.setCurrentRow(2);
    // Takes the focus away from the list. The loop asserts this again for each colour, since the
    // gradient must not depend on it.
    wizard->EditSearch->setFocus();
    struct Case {
        QColor List, Top, Bottom;
    };
    const Case cases[] = {
        {Qt::white, QColor(0x9A, 0xEA, 0xFD), QColor(0x48, 0x9D, 0xF2)},
        {QColor(0x30, 0x30, 0x30), QColor(0xFF, 0xE8, 0x90), QColor(0xF5, 0xA0, 0x50)},
    };
    // Adds up the differences of the three channels and allows a total below 24. Being off by 8, 8
    // and 7 passes with 23; being off by 8 in each channel fails with 24.
    const auto near = [](QColor A, QColor B) {
        return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) <
               24;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List.name().toStdString());
        // Changes a copy of the current palette, so that just the base colour differs between the
        // cases.
        QPalette palette = list.palette();
        palette.setColor(QPalette::Base, c.List);
        list.setPalette(palette);
        ASSERT_FALSE(list.hasFocus());
        const QImage shot = list.viewport()->grab().toImage();
        const QRect row = list.visualItemRect(list.item(2));
        // Samples near the right end of the row. QRect's bottom() is still inside the rectangle,
        // so top() and bottom() are the gradient's first and last pixel rows.
        EXPECT_TRUE(near(shot.pixelColor(row.right() - 4, row.top()), c.Top))
            << shot.pixelColor(row.right() - 4, row.top()).name().toStdString();
        EXPECT_TRUE(near(shot.pixelColor(row.right() - 4, row.bottom()), c.Bottom))
            << shot.pixelColor(row.right() - 4, row.bottom()).name().toStdString();
        const QRect other = list.visualItemRect(list.item(0));
        // An unselected row must show the list colour exactly; the tolerance is for the gradient
        // alone.
        EXPECT_EQ(shot.pixelColor(other.right() - 4, other.center().y()), c.List);
    }
}

TEST_F(FormWizardTemplates, ListingFollowsCategoryAndProportionFilter) {
    EXPECT_EQ(captions(), (QStringList{"Alps", "Beach", "Mine"})) << "all templates under item 0";
    EXPECT_EQ(wizard->BrowserTemplates->SelectedIndex(), 0);
    EXPECT_TRUE(wizard->ModifiedSelectTemplate);
    // Alps is the one template whose Info.txt names 9-16, so it alone remains.
    wizard->ButtonRatioVert->click();
    EXPECT_EQ(wizard->ActiveRatioFilter(), QStringLiteral("9-16"));
    EXPECT_EQ(captions(), QStringList{"Alps"});
    // The filter also swaps the picture: the item points to the preview in the 9-16 subfolder, not
    // to the 16:9 one.
    EXPECT_TRUE(wizard->BrowserTemplates->Item(0).FileName.endsWith(QStringLiteral("Alps/9-16/Preview.jpg")));
    // Mine is listed here although it has no Info.txt, so a template need not declare the
    // horizontal proportion.
    wizard->ButtonRatioHorz->click();
    EXPECT_EQ(captions(), (QStringList{"Alps", "Beach", "Mine"}));
    // Lifts the filter, so that the category alone decides the next listings.
    wizard->ButtonRatioAll->click();
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("Travel")));
    EXPECT_EQ(captions(), (QStringList{"Alps", "Beach"}));
    // The wizard is not shown in this test, so isVisible() would be false for every panel.
    // isVisibleTo() tells whether the panel would appear if the wizard were shown.
    EXPECT_FALSE(wizard->PanelDelTemplates->isVisibleTo(wizard.get()));
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("User")));
    EXPECT_EQ(captions(), QStringList{"Mine"});
    EXPECT_TRUE(wizard->PanelDelTemplates->isVisibleTo(wizard.get()));
}

TEST_F(FormWizardTemplates, EmptySearchHintAndNoResultPanels) {
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("Nature")));
    EXPECT_TRUE(wizard->LabelEmpty->isVisibleTo(wizard.get()));
    EXPECT_FALSE(wizard->ButtonNext->isEnabled());
    // The search category is the last row. Chosen with no search text, it shows the hint instead
    // of a list.
    wizard->ListBoxFolders->setCurrentRow(wizard->ListBoxFolders->count() - 1);
    EXPECT_FALSE(wizard->LabelEmpty->isVisibleTo(wizard.get()));
    EXPECT_TRUE(wizard->PanelSearchHint->isVisibleTo(wizard.get()));
    wizard->EditSearch->setText(QStringLiteral("zzzz"));
    // Waits for the timer to stop, not for a fixed time, before looking at the panels.
    ASSERT_TRUE(wctest::waitFor([&] { return !wizard->TimerSearch->isActive(); }));
    EXPECT_TRUE(wizard->PanelNoResult->isVisibleTo(wizard.get()));
    EXPECT_FALSE(wizard->PanelSearchHint->isVisibleTo(wizard.get()));
}

// Typing jumps to "Search" once 500 ms passed without a key; cancelling
// returns to the category that was listed.
TEST_F(FormWizardTemplates, SearchAfterQuietAndCancelReturns) {
    // Kept to compare with the row that cancelling selects.
    const int travel = row(QStringLiteral("Travel"));
    wizard->ListBoxFolders->setCurrentRow(travel);
    // Lower case on purpose: "bea" must find "Beach".
    wizard->EditSearch->setText(QStringLiteral("bea"));
    EXPECT_TRUE(wizard->TimerSearch->isActive());
    EXPECT_EQ(wizard->TimerSearch->interval(), 500);
    EXPECT_TRUE(wizard->ButtonCancelSearch->isVisibleTo(wizard.get()));
    ASSERT_TRUE(wctest::waitFor([&] { return !wizard->TimerSearch->isActive(); }));
    // The search itself moved the selection to the last row; the test did not touch the list.
    EXPECT_EQ(wizard->ListBoxFolders->currentRow(), wizard->ListBoxFolders->count() - 1);
    EXPECT_EQ(captions(), QStringList{"Beach"});
    wizard->ButtonCancelSearch->click();
    EXPECT_EQ(wizard->ListBoxFolders->currentRow(), travel);
    EXPECT_EQ(captions(), (QStringList{"Alps", "Beach"}));
    EXPECT_TRUE(wizard->EditSearch->text().isEmpty());
}

TEST_F(FormWizardTemplates, DeletingAUserTemplateRemovesItsFolder) {
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("User")));
    ASSERT_EQ(wizard->BrowserTemplates->Count(), 1);
    // Arranged before the click, because the click itself brings up the question.
    wctest::answerMessage(mbYes);
    wizard->ButtonDelTemplates->click();
    // Checks the disk as well as the grid, since a template dropped from the list alone would come
    // back at the next fill.
    EXPECT_FALSE(QFileInfo::exists(shows + QStringLiteral("User/Mine")));
    EXPECT_EQ(wizard->BrowserTemplates->Count(), 0);
}

TEST_F(FormWizardTemplates, NextWithoutATemplateStaysOnTheFirstPage) {
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("Nature")));
    // Next is disabled for an empty category, as the panels test checks, so a real mouse click
    // must leave the page unchanged.
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePage(), TFormWizard::PageTemplatesIndex);
}

// Only web links leave the program; a template's Info.txt is outside input.
TEST(FormWizardLinks, OnlyHttpAndHttpsLinksAreOpened) {
    QStringList opened;
    // A copy of the handler, put back at the end because the replacement refers to this test's
    // local list.
    auto saved = WizardShellOpen();
    // Records the link instead of launching anything. It returns true, so a false result from
    // WizardOpenUrl comes from its own check of the link.
    WizardShellOpen() = [&](const QString& Url) {
        opened << Url;
        return true;
    };
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/show", true}, {"https://example.org/a?b=1", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},    {"C:\\Windows\\x.exe", false},       {"/usr/bin/xterm", false},
        {"ftp://example.org/x", false},    {"http:///nohost", false},           {"", false}};
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(WizardOpenUrl(QString::fromLatin1(url)), ok) << url;
    // Two of the nine links are accepted, so the handler must have run exactly twice: a refused
    // link may not reach it.
    EXPECT_EQ(opened.size(), 2);
    WizardShellOpen() = saved;
}

TEST_F(FormWizardTemplates, CancelSurveyOncePerUser) {
    const QString flag = QStringLiteral("FormWizardCancelSurvey");
    {
        // A user who never cancelled a wizard.
        TRegistry registry;
        // The flag is kept in shared settings and outlasts a run, so one left by an earlier run
        // would suppress the survey expected here.
        if (OpenSharedSettingsKey(&registry)) registry.DeleteValue(flag);
    }
    ASSERT_FALSE(SharedValueExists(flag));
    // The survey shows only with a feedback address; nothing is sent unless
    // the user sends it.
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1:9/")));
    int surveys = 0;
    // Passes over the wizard itself and counts and closes any other modal window. It is set before
    // the click that brings the survey up.
    wctest::whenModalShown([&](QWidget* w) {
        if (w == wizard.get() || !w) return false;
        ++surveys;
        w->close();
        return true;
    });
    wizard->ButtonClose->click();
    EXPECT_EQ(wizard->result(), 3);
    EXPECT_EQ(surveys, 1);
    EXPECT_EQ(ReadSharedBool(flag), std::optional<bool>(true));
    // A new wizard has no memory of the first, so the count can stay at 1 only through the stored
    // flag.
    TFormWizard second;
    second.ButtonClose->click();
    EXPECT_EQ(second.result(), 3);
    EXPECT_EQ(surveys, 1);
    SetWebLinks(DefaultWebLinks(QString()));
}

// The selected template with a video link wears the badge: the hand cursor
// over it, and a click opens the link; one without a link has no badge.
TEST_F(FormWizardTemplates, TheSelectedTemplatesVideoBadgeOpensItsLink) {
    QStringList opened;
    const auto saved = WizardShellOpen();
    WizardShellOpen() = [&opened](const QString& Url) {
        opened << Url;
        return true;
    };
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("Travel")));
    TThumbnailGrid& grid = *wizard->BrowserTemplates;
    QWidget* viewport = grid.viewport();
    // Finds an item by its caption; -1 means it is not listed, which the ASSERT_GE checks catch
    // before the index is used.
    const auto indexOf = [&grid](const QString& Caption) {
        for (int i = 0; i < grid.Count(); ++i)
            if (grid.Item(i).Caption == Caption) return i;
        return -1;
    };
    // ItemRect counts from the top of the scrolled content, mouse positions from the top of the
    // viewport. With ViewY at 100, a centre at y 300 is clicked at y 200.
    const auto centreOf = [&grid](int Index) {
        return grid.ItemRect(Index).center() - QPoint(0, grid.ViewY());
    };
    const int alps = indexOf(QStringLiteral("Alps")), beach = indexOf(QStringLiteral("Beach"));
    ASSERT_GE(alps, 0);
    ASSERT_GE(beach, 0);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(alps));
    // The badge's rectangle is filled in some time after the selection, so the test waits for it
    // before using its position.
    ASSERT_TRUE(wctest::waitFor([&] { return !wizard->PlayTemplateRect.isEmpty(); })) << "no badge drawn";
    const QPoint badge = wizard->PlayTemplateRect.center() - QPoint(0, grid.ViewY());
    QTest::mouseMove(viewport, badge);
    EXPECT_TRUE(wctest::waitFor([&] { return viewport->cursor().shape() == Qt::PointingHandCursor; }));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, badge);
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://example.org/alps")});
    // The click on the badge opens the link and must leave the selection alone.
    EXPECT_EQ(grid.SelectedIndex(), alps);
    // Beach has no link: selected, it wears no badge.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(beach));
    EXPECT_TRUE(wctest::waitFor([&] { return wizard->PlayTemplateRect.isEmpty(); }));
    WizardShellOpen() = saved;
}

// Minimising the wizard minimises the program's other shown windows; hidden
// ones stay hidden.
// The loading dialog Next opens speaks the interface language.
TEST_F(FormWizardTemplates, TheLoadingDialogSpeaksTheInterfaceLanguage) {
    const auto english = wctest::BuiltProgramLanguage(0);
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("Travel")));
    wizard->ButtonRatioHorz->click(); // one proportion asked for: no chooser
    int beach = -1;
    for (int i = 0; i < wizard->BrowserTemplates->Count(); ++i)
        if (wizard->BrowserTemplates->Item(i).Caption == QLatin1String("Beach")) beach = i;
    ASSERT_GE(beach, 0);
    wizard->BrowserTemplates->SetSelectedIndex(beach);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get(), wctest::waitBoundMs()));
    QString title, label;
    // Finds a visible progress dialog among the top-level windows, or null. It is needed because
    // the callback may be handed the message in front of that dialog.
    const auto shownProgress = []() -> TFormProgress* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TFormProgress*>(w); progress && progress->isVisible())
                return progress;
        return nullptr;
    };
    // An empty label means nothing has been read yet, so the first sighting counts and later calls
    // change nothing.
    const auto seen = [&](TFormProgress* Progress) {
        if (!Progress || !label.isEmpty()) return;
        title = Progress->windowTitle();
        label = Progress->LabelTitle->text();
    };
    // The test's show file is no show: on a busy machine the dialog's job may
    // say so before the dialog is seen; the message is answered and the
    // dialog, read while it runs its job, ends itself.
    wctest::whenModalShown([&](QWidget* W) {
        // Reads the progress dialog before answering the message, since the dialog may end once
        // the message is gone. Returning false leaves the callback waiting for the dialog.
        if (auto* message = qobject_cast<TMessageForm*>(W)) {
            seen(shownProgress());
            message->done(IDOK);
            return false;
        }
        auto* progress = qobject_cast<TFormProgress*>(W);
        if (!progress) return false;
        seen(progress);
        progress->done(2);
        return true;
    });
    // The callback is in place before this click, because Next opens the dialog modally.
    QTest::mouseClick(wizard->ButtonNext, Qt::LeftButton);
    // Both conditions matter: the texts must have been read, and the dialog must be gone before
    // the page is checked.
    ASSERT_TRUE(wctest::waitFor([&] { return !label.isEmpty() && !shownProgress(); }));
    EXPECT_EQ(label, QStringLiteral("Loading..."));
    EXPECT_EQ(title, label);
    EXPECT_EQ(wizard->ActivePage(), TFormWizard::PageTemplatesIndex);
}

// However the wizard is closed, the show it plays in the preview pauses.
TEST_F(FormWizardTemplates, ClosingPausesThePreview) {
    wizardtest::TWizardPreviewRecorder preview;
    WizardPreview() = preview.Links();
    // Runs even when an ASSERT leaves the test early. Declared after the recorder, it is destroyed
    // before it, so the links never outlive the recorder they came from.
    const auto restore = qScopeGuard([] { WizardPreview() = TWizardPreviewLinks(); });
    const std::pair<const char*, std::function<void(TFormWizard&)>> ways[] = {
        {"the close box", [](TFormWizard& W) { W.close(); }},
        {"Cancel", [](TFormWizard& W) { QTest::mouseClick(W.ButtonClose, Qt::LeftButton); }},
        {"Esc", [](TFormWizard& W) { QTest::keyClick(&W, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Each way of closing gets its own wizard, so that one case cannot influence the next.
        TFormWizard w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, wctest::waitBoundMs()));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, wctest::waitBoundMs()));
        // Forgets what building and showing the wizard called, so that a Pause found below came
        // from closing it.
        preview.Calls.clear();
        close(w);
        ASSERT_TRUE(wctest::waitFor([&] { return !w.isVisible(); }));
        EXPECT_TRUE(preview.Calls.contains(QStringLiteral("Pause")));
    }
}

TEST_F(FormWizardTemplates, MinimisingTheWizardMinimisesTheProgram) {
    // One window is shown and the other never is; the second must come out neither shown nor
    // minimised.
    QWidget host, hidden;
    host.show();
    wizard->show();
    // Adds the minimised flag to the current state and keeps the other flags.
    wizard->setWindowState(wizard->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(host.isMinimized());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(hidden.isMinimized());
}

// The selected category's gradient (the list without the focus: orange),
// the "new" badge and the thumbnails.
TEST_F(FormWizardTemplates, Screenshot) {
    // Marks Beach and unmarks the rest before Travel is selected, so that exactly one thumbnail
    // can wear the badge.
    for (auto& hold : wizard->TemplatesListInfo->ListTemplates)
        hold->IsNewTemplate = hold->PathName == "Beach";
    wizard->show();
    wizard->ListBoxFolders->setCurrentRow(row(QStringLiteral("Travel")));
    QListWidget& list = *wizard->ListBoxFolders;
    const QRect item = list.visualItemRect(list.item(row(QStringLiteral("Travel"))));
    // One pixel inside the row's top and bottom, converted to the wizard's coordinates because the
    // picture is of the whole window.
    const QPoint top = list.viewport()->mapTo(wizard.get(), QPoint(item.right() - 4, item.top() + 1));
    const QPoint bottom = list.viewport()->mapTo(wizard.get(), QPoint(item.right() - 4, item.bottom() - 1));
    // Accepts either gradient, as the list colour depends on the look in use. The orange top (255,
    // 232, 144) and bottom (245, 160, 80) meet the first test; the blue ones, with blue 253 above
    // and blue 242, red 72 below, meet the second. A picture too small to hold the lower point is
    // turned down before its pixels are read.
    auto gradient = [&](const QImage& im) {
        if (im.isNull() || !im.rect().contains(bottom)) return false;
        const QColor a = im.pixelColor(top), b = im.pixelColor(bottom);
        const bool orange = a.red() > 240 && a.green() > 200 && b.red() > 230 && b.green() < 180;
        const bool blue = a.blue() > 240 && b.blue() > 230 && b.red() < 100;
        return orange || blue;
    };
    const QImage shot = wctest::grabWhen(*wizard, gradient);
    // Checked again, since the wait may end without a matching picture.
    EXPECT_TRUE(gradient(shot));
    // The red "new" badge on Beach's thumbnail.
    bool badge = false;
    // Limits the search to the grid, so that red elsewhere in the window is not taken for the
    // badge.
    const QRect grid(wizard->BrowserTemplates->viewport()->mapTo(wizard.get(), QPoint(0, 0)),
                     wizard->BrowserTemplates->viewport()->size());
    for (int y = grid.top(); y < grid.bottom() && !badge; ++y)
        for (int x = grid.left(); x < grid.right() && !badge; ++x) {
            // The limits leave out the thumbnails' own colours: Beach (240, 200, 40) has too much
            // green, and Alps (30, 120, 200) too little red.
            const QColor c = shot.pixelColor(x, y);
            badge = c.red() > 210 && c.green() < 70 && c.blue() < 80;
        }
    EXPECT_TRUE(badge);
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("FormWizard-templates")));
    wizard->resize(wizard->minimumSize());
    // Laid out again: the bottom buttons inside the smaller window, drawn.
    auto laidOut = [&](const QImage& im) {
        // geometry() is relative to the button's parent, so the parent's position is added to get
        // window coordinates.
        const QRect close =
            wizard->ButtonClose->geometry().translated(wizard->ButtonClose->parentWidget()->pos());
        // A button counts as drawn when its centre differs in colour from the point 6 pixels to
        // its left, outside the button.
        return im.size() == wizard->minimumSize() && close.bottom() < im.height() &&
               im.pixelColor(close.center()) != im.pixelColor(QPoint(close.left() - 6, close.center().y()));
    };
    const QImage small = wctest::grabWhen(*wizard, laidOut);
    EXPECT_TRUE(laidOut(small));
    EXPECT_TRUE(wctest::saveScreenshot(small, QStringLiteral("FormWizard-templates-min")));
}

} // namespace
