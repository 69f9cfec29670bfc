// The templates controller inside the host window, with the real storyboard,
// project and preview: a transition edited in a new project and in a show
// with frames leaves the show, its frames, the clock and the modified flag as
// they were; a template pasted into the show becomes a slide with its frame
// and one undo step. Also the effects page's play picture, which previews an
// effect in the editor and applies it from the editor's add button. The
// slide editor is a fake launcher.
#include "ActionsTitles.h"

#include "ActionsEffectsPage.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsLocalization.h"
#include "DlgAfterCollage.h"
#include "DlgCropPhotoEffects.h"
#include "FormStart.h"
#include "FrameEffectInfo.h"
#include "InterfaceTexts.h"
#include "LayerSlide.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "ProjectTestSupport.h"
#include "ScreenGrab.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TextFit.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TitlesInHost : public projecttest::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_NE(form->ActionsTitles, nullptr);
        SetTemplateEditorLauncher([this](const QString&, bool transition, bool) {
            TSlide* last = SlideContainer->GetItems(SlideContainer->Count() - 1);
            int slideLayers = 0;
            for (TLayer* l : last->Layers())
                slideLayers += dynamic_cast<TLayerSlide*>(l) ? 1 : 0;
            seen << QStringLiteral("%1 slides, %2 slide layers, %3")
                        .arg(SlideContainer->Count())
                        .arg(slideLayers)
                        .arg(transition);
            return 1;
        });
    }
    void TearDown() override {
        SetTemplateEditorLauncher(nullptr);
        ProjectFixture::TearDown();
    }
    TActionsTitles& titles() { return *form->ActionsTitles; }
    // A template of the user's own, as the editor saves it.
    static QString userTemplateFolder() {
        return AppDataManager->AppDirectory + QStringLiteral("Templates/Slides/User/Mine/");
    }
    void makeUserTemplate() {
        const QString mine = userTemplateFolder();
        QDir(mine).removeRecursively(); // left by a run that stopped half-way
        ASSERT_TRUE(QDir().mkpath(mine));
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("Templates/Slides/Default/Template.tmpfs"),
                                mine + QStringLiteral("Template.tmpfs")));
        QImage preview(154, 88, QImage::Format_RGB32);
        preview.fill(Qt::darkCyan);
        ASSERT_TRUE(preview.save(mine + QStringLiteral("Preview.jpg")));
    }
    // The window shown at its usual size with the titles page open.
    void showTitlesPage() {
        form->PanelMain->show();
        form->resize(1100, 760);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
        QTest::mouseClick(form->ButtonPageTemplates, Qt::LeftButton);
    }
    QStringList seen;
};

TEST_F(TitlesInHost, ANewTransitionInANewProjectLeavesTheEmptyProject) {
    ASSERT_TRUE(board().FirstSlideEmpty);
    EXPECT_EQ(titles().EditTemplate(TTemplateSender::NewTransition, false), 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("1 slides, 2 slide layers, 1")});
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(SlideContainer->GetItems(0)->Count(), 0);
    EXPECT_EQ(frames().Count(), 0);
    EXPECT_TRUE(board().FirstSlideEmpty);
    EXPECT_FALSE(project().IsModified);
}

TEST_F(TitlesInHost, EditingKeepsTheShowItsFramesClockAndFlag) {
    addPictures(2);
    const std::vector<TSlide*> before = slides();
    project().IsModified = false;
    ContextTimers[0]->SetTime(4.25);
    EXPECT_EQ(titles().EditTemplate(TTemplateSender::NewTransition, false), 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("3 slides, 2 slide layers, 1")});
    EXPECT_EQ(slides(), before);
    EXPECT_EQ(frames().Count(), 2);
    EXPECT_FALSE(board().FirstSlideEmpty);
    EXPECT_FALSE(project().IsModified);
    EXPECT_NEAR(ContextTimers[0]->Get(), 4.25, 1e-9);
}

TEST_F(TitlesInHost, APastedTemplateBecomesASlideWithItsFrameAndOneUndoStep) {
    addPictures(1);
    project().IsModified = false;
    const QString file = ProgramFolder() + QStringLiteral("Templates/Slides/Default/Template.tmpfs");
    EXPECT_TRUE(titles().PasteTemplate(TTemplateSender::Other, file, -1, false, false));
    EXPECT_EQ(SlideContainer->Count(), 2);
    EXPECT_EQ(frames().Count(), 2);
    EXPECT_TRUE(project().IsModified);
    EXPECT_TRUE(project().HistoryManager->UndoActive());
    EXPECT_TRUE(seen.isEmpty());
}

// The titles page's own buttons as a person clicks them: "Создать" opens the
// editor on a new template and then shows the user's templates; the pictures
// over a user's template edit and delete it; "Добавить в проект" adds the
// selected template to the show.
TEST_F(TitlesInHost, TheTitlesPageButtonsCreateEditAddAndDelete) {
    const QString mine = userTemplateFolder();
    ASSERT_NO_FATAL_FAILURE(makeUserTemplate());
    QStringList opened; // the template each editor run was given, "new" for none
    SetTemplateEditorLauncher([&opened](const QString& Name, bool, bool) {
        opened << (Name.isEmpty() ? QStringLiteral("new") : QDir::cleanPath(Name));
        return 1;
    });
    QStringList askedTitles;
    titles().MessageBox = [&askedTitles](const QString& Text, int, const QString&) {
        askedTitles << Text;
        return IDYES;
    };
    addPictures(1);
    ASSERT_NO_FATAL_FAILURE(showTitlesPage());
    TThumbnailGrid& browser = *form->BrowserTemplates;

    // "Создать": the editor on a new template, then the user's templates shown.
    ASSERT_TRUE(wctest::waitFor([&] { return form->ButtonNewSlide->isVisible(); }));
    QTest::mouseClick(form->ButtonNewSlide, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("new")});
    EXPECT_EQ(form->CategorysTemplates->SelectionId(), QStringLiteral("screens-user"));
    ASSERT_TRUE(wctest::waitFor([&] { return browser.Count() == 1; }));
    EXPECT_EQ(SlideContainer->Count(), 1) << "the editor's temporary slide is gone";

    // A click on the template selects it; its edit and delete pictures show over it.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    ASSERT_EQ(browser.SelectedIndex(), 0);
    auto* edit = form->findChild<QPushButton*>(QStringLiteral("ButtonEditSlide"));
    auto* remove = form->findChild<QPushButton*>(QStringLiteral("ButtonDeleteSlide"));
    ASSERT_TRUE(edit && remove);
    ASSERT_TRUE(wctest::waitFor([&] { return edit->isVisible() && remove->isVisible(); }));
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("new"), QDir::cleanPath(mine + QStringLiteral("Template.tmpfs"))}));
    EXPECT_EQ(SlideContainer->Count(), 1);

    // "Добавить в проект": the template becomes the show's second slide.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    ASSERT_TRUE(wctest::waitFor([&] { return form->ButtonAddTemplates->isEnabled(); }));
    QTest::mouseClick(form->ButtonAddTemplates, Qt::LeftButton);
    EXPECT_EQ(SlideContainer->Count(), 2);
    EXPECT_EQ(frames().Count(), 2);

    // The delete picture asks, then the template's folder and entry are gone.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    ASSERT_TRUE(wctest::waitFor([&] { return remove->isVisible(); }));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(askedTitles.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_EQ(browser.Count(), 0);
    EXPECT_EQ(SlideContainer->Count(), 2) << "the show keeps the slide made from it";
    // Nothing of the gone template stays: its pictures, the add button, its
    // preview; the empty page says how to make one.
    EXPECT_EQ(browser.SelectedIndex(), -1);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(remove->isVisible());
    EXPECT_FALSE(form->ButtonAddTemplates->isEnabled());
    EXPECT_TRUE(form->LabelEmptyTemplates->isVisible());
    EXPECT_EQ(form->LabelEmptyTemplates->text(),
              QString(CAPTION_EMPTY_USER_TEMPLATES).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    ASSERT_TRUE(wctest::waitFor([&] { return form->Image32Preview->Bitmap().Empty(); }));
}

// A pasted collage's "Добавить фото" opens the window's own picture dialog,
// which offers TIFF pictures too; the chosen one fills the empty place.
TEST_F(TitlesInHost, TheCollagesAddPhotoOpensTheWindowsPictureDialog) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString chosen = dir.file(QStringLiteral("chosen.tif"));
    ASSERT_TRUE(picture.save(chosen, "TIFF"));
    TSlide slide;
    auto place = std::make_unique<TVeyLayerImage>();
    place->GroupID = 1;
    slide.Add(std::move(place));
    TFormAfterCollage dialog(form.get());
    dialog.ReadFromSlide(&slide);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, wctest::waitBoundMs()));
    QString dialogName, filters;
    wctest::whenModalShown([&](QWidget* W) {
        auto* files = qobject_cast<QFileDialog*>(W);
        if (!files) return false;
        dialogName = files->objectName();
        filters = files->nameFilters().join(QLatin1Char(' '));
        files->setDirectory(QFileInfo(chosen).absolutePath());
        files->selectFile(QFileInfo(chosen).fileName());
        auto* buttons = files->findChild<QDialogButtonBox*>();
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!open) return false;
        open->click();
        return true;
    });
    QTest::mouseClick(dialog.ButtonAddPhoto, Qt::LeftButton);
    ASSERT_TRUE(wctest::waitFor([&] {
        return QFileInfo(dialog.BrowserImages->Item(0).FileName).canonicalFilePath() ==
               QFileInfo(chosen).canonicalFilePath();
    }));
    EXPECT_EQ(dialogName, QStringLiteral("OpenDialogImages"));
    EXPECT_TRUE(filters.contains(QStringLiteral("*.tif"))) << filters.toStdString();
}

// The titles page's title and its empty and filled browser, as shipped:
// an empty category of the user's own says how to make a template, the
// titles list the shipped ones under their title, without names; at the
// window's least and usual size, in English and German.
TEST_F(TitlesInHost, ScreenshotsOfTheTitlesPageEmptyAndFull) {
    // The shipped titles where the program keeps its copy for the user.
    ASSERT_TRUE(projecttest::copyShippedTemplates(QStringLiteral("Titles")));
    QDir(userTemplateFolder()).removeRecursively();
    const int savedLanguage = LangIndex;
    TThumbnailGrid& browser = *form->BrowserTemplates;
    inEachLanguageAndSize([&](const QString& Where) {
        QTest::mouseClick(form->ButtonPageTemplates, Qt::LeftButton);
        for (const char* id : {"screens-user", "titles"}) {
            const bool empty = QLatin1String(id) == QLatin1String("screens-user");
            titles().SelectCategory(QLatin1String(id));
            ASSERT_TRUE(
                wctest::waitFor([&] { return browser.isVisible() && (browser.Count() == 0) == empty; }));
            EXPECT_EQ(form->LabelEmptyTemplates->isVisible(), empty);
            EXPECT_FALSE(form->LabelTitleTemplates->text().isEmpty());
            if (!empty) {
                EXPECT_GE(browser.Count(), 6) << "two titles in each of the three kinds";
            }
            const QRect pageArea(form->PageControlMain->mapTo(form.get(), QPoint(0, 0)),
                                 form->PageControlMain->size());
            const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
                return !wctest::onRealScreen() ||
                       wctest::showsOwnDrawing(s, *form, pageArea, pageArea.topLeft());
            });
            ASSERT_FALSE(shot.isNull());
            wctest::saveScreenshot(shot, QStringLiteral("HostTitlesPage-") +
                                             QLatin1String(empty ? "empty-" : "full-") + Where);
        }
    });
    form->ActionsLocalization->SetLanguage(savedLanguage, false);
}

// A double click on a template adds it to the show, as "Добавить в проект"
// does; one on the browser's empty space adds nothing.
TEST_F(TitlesInHost, ADoubleClickOnATemplateAddsItToTheShow) {
    ASSERT_NO_FATAL_FAILURE(makeUserTemplate());
    addPictures(1);
    ASSERT_NO_FATAL_FAILURE(showTitlesPage());
    titles().SelectCategory(QStringLiteral("screens-user"));
    TThumbnailGrid& browser = *form->BrowserTemplates;
    ASSERT_TRUE(wctest::waitFor([&] { return browser.isVisible() && browser.Count() == 1; }));
    const QPoint empty(browser.viewport()->width() - 4, browser.viewport()->height() - 4);
    ASSERT_EQ(browser.ItemAt(empty), -1);
    QTest::mouseDClick(browser.viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(SlideContainer->Count(), 1);
    // A double click's first press selects the template, its second adds it.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    QTest::mouseDClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    EXPECT_EQ(SlideContainer->Count(), 2);
    EXPECT_EQ(frames().Count(), 2);
    EXPECT_TRUE(seen.isEmpty()) << "no editor opened";
    QDir(userTemplateFolder()).removeRecursively();
}

// The titles page with a user's own template selected, its edit and delete
// pictures over it, at the window's least and usual size, in English and German.
TEST_F(TitlesInHost, ScreenshotsOfAUsersTemplateWithItsPictures) {
    ASSERT_NO_FATAL_FAILURE(makeUserTemplate());
    const int savedLanguage = LangIndex;
    addPictures(1);
    auto* edit = form->findChild<QPushButton*>(QStringLiteral("ButtonEditSlide"));
    ASSERT_NE(edit, nullptr);
    inEachLanguageAndSize([&](const QString& Where) {
        QTest::mouseClick(form->ButtonPageTemplates, Qt::LeftButton);
        titles().SelectCategory(QStringLiteral("screens-user"));
        TThumbnailGrid& browser = *form->BrowserTemplates;
        ASSERT_TRUE(wctest::waitFor([&] { return browser.Count() == 1 && browser.isVisible(); }));
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
        ASSERT_TRUE(wctest::waitFor([&] { return edit->isVisible(); }));
        EXPECT_FALSE(edit->toolTip().isEmpty());
        const QRect pageArea(form->PageControlMain->mapTo(form.get(), QPoint(0, 0)),
                             form->PageControlMain->size());
        // On a real screen: once the page and the edit picture over the
        // thumbnail are drawn as the window draws them.
        const QRect editArea(edit->mapTo(form.get(), QPoint(0, 0)), edit->size());
        const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
            return !wctest::onRealScreen() ||
                   (wctest::showsOwnDrawing(s, *form, pageArea, pageArea.topLeft()) &&
                    wctest::showsOwnDrawing(s, *form, editArea, editArea.topLeft()));
        });
        ASSERT_FALSE(shot.isNull());
        wctest::saveScreenshot(shot, QStringLiteral("HostTitlesUserTemplate-") + Where);
    });
    form->ActionsLocalization->SetLanguage(savedLanguage, false);
    QDir(userTemplateFolder()).removeRecursively();
}

} // namespace

// ---- the effects page's play picture in the host window ----------------------------------

namespace {

class EffectsInHost : public projecttest::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        ASSERT_NE(form->ActionsEffects, nullptr);
        // The shipped catalogue where the program keeps its copy, read again.
        ASSERT_TRUE(projecttest::copyShippedTemplates(QStringLiteral("Effects2")));
        effects().ReloadEffectsForChangeLang();
        effects().MessageBox = [](const QString&, int Flags) { return (Flags & MB_YESNO) ? IDYES : IDOK; };
        effects().CropDialog = [](const QString&, const TFloatRect&, TFloatRect&, double) {
            return kCropEffectsNoDialog;
        };
        SetTemplateEditorLauncher([this](const QString&, bool, bool PreviewOnly) {
            ++editorRuns;
            EXPECT_TRUE(PreviewOnly);
            return editorAnswer;
        });
    }
    void TearDown() override {
        SetTemplateEditorLauncher(nullptr);
        ProjectFixture::TearDown();
    }
    TActionsEffects& effects() { return *form->ActionsEffects; }
    int editorRuns = 0, editorAnswer = 2;
};

} // namespace

// The play picture shows over a moving effect's preview only; it previews the
// effect in the editor, and the editor's add button applies it to the
// selected slide through the page's apply button.
TEST_F(EffectsInHost, ThePlayPicturePreviewsTheEffectAndTheEditorsAddButtonApplies) {
    addPictures(2);
    select({1});
    effects().ShowEffects(kEffectsListAll, -1);
    TThumbnailGrid& browser = *form->BrowserEffects;
    QPushButton& play = *form->ButtonPlayEffect;
    // A pseudo-effect (first on top) has no preview and no play picture.
    browser.SetSelectedIndex(0);
    effects().OnSelectPreview();
    EXPECT_FALSE(play.isVisibleTo(form->PanelRight));
    // An effect of the catalogue (after the three pseudo-effects): the play
    // picture shows when it moves.
    ASSERT_GT(browser.Count(), 3) << "the shipped catalogue";
    browser.SetSelectedIndex(3);
    effects().OnSelectPreview();
    EXPECT_EQ(play.isVisibleTo(form->PanelRight), effects().IsAnimationEffect(-1));
    effects().UpdateButtons();
    ASSERT_TRUE(form->ButtonApplyEffect->isEnabled());

    // The editor closed without its add button: the show stays as it was.
    const std::vector<TSlide*> before = slides();
    project().IsModified = false;
    play.click();
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(play.property("Tag").toInt(), 1);
    EXPECT_EQ(slides(), before);
    EXPECT_FALSE(slides()[1]->mIsEffectApply);
    EXPECT_FALSE(project().IsModified);

    // Its add button: the effect goes onto the selected slide.
    editorAnswer = 10;
    play.click();
    EXPECT_EQ(editorRuns, 2);
    EXPECT_EQ(play.property("Tag").toInt(), 2);
    EXPECT_TRUE(SlideContainer->GetItems(1)->mIsEffectApply);
    EXPECT_FALSE(SlideContainer->GetItems(0)->mIsEffectApply);
    EXPECT_TRUE(project().IsModified);
}

// The effects page as the window first shows: the first category (every
// effect) is chosen, its row drawn, so another row can be clicked; choosing
// it lists its effects and takes away a pseudo-effect's intro panel.
TEST_F(EffectsInHost, AfterTheFirstShowACategoryIsChosenAndAnotherDropsTheIntro) {
    form->CategoriesEffects->SetSelection(nullptr); // as before the window first shows
    form->PanelMain->show();
    form->resize(1100, 760);
    // What the transition list asks of the host window at its first show, and
    // the start screen gone as after the first activation.
    form->FormShow();
    HideStartFrame();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    QTest::mouseClick(form->ButtonPageEffects, Qt::LeftButton);
    TVeyCategorysPanel& panel = *form->CategoriesEffects;
    TThumbnailGrid& browser = *form->BrowserEffects;
    ASSERT_TRUE(wctest::waitFor([&] { return panel.Selection() && panel.SubItemsRects().size() >= 2; }));
    EXPECT_EQ(panel.SelectionId(), QStringLiteral("effects-all"));
    // The living photo, first on top: its intro panel.
    ASSERT_TRUE(wctest::waitFor([&] { return browser.isVisible() && browser.Count() > 3; }));
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    ASSERT_TRUE(wctest::waitFor([&] { return EffectInfoPanel(2) != nullptr; }));
    const TVeyCategoryItem* second = panel.SubItemsObjects()[1];
    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.SubItemsRects()[1].center());
    EXPECT_EQ(panel.Selection(), second);
    EXPECT_TRUE(form->LabelTitleEffects->text().startsWith(second->Caption));
    ASSERT_TRUE(wctest::waitFor([&] { return EffectInfoPanel(2) == nullptr; }));
}

// Arrow keys in the effects grid preview the effect they reach, as a click
// does; a moving effect offers its play picture with the hint under it until
// the picture was used.
TEST_F(EffectsInHost, ArrowKeysPreviewAndAMovingEffectOffersItsHintUntilPlayed) {
    addPictures(1);
    select({0});
    form->PanelMain->show();
    form->resize(1100, 760);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
    QTest::mouseClick(form->ButtonPageEffects, Qt::LeftButton);
    TThumbnailGrid& browser = *form->BrowserEffects;
    ASSERT_TRUE(wctest::waitFor([&] { return browser.isVisible() && browser.Count() > 3; }));
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.ItemRect(0).center());
    ASSERT_TRUE(wctest::waitFor([&] { return EffectInfoPanel(2) != nullptr; }));
    QTest::keyClick(&browser, Qt::Key_Right);
    EXPECT_EQ(browser.SelectedIndex(), 1);
    ASSERT_TRUE(wctest::waitFor([&] {
        return EffectInfoPanel(1) != nullptr && EffectInfoPanel(2) == nullptr;
    })) << "the pan-and-zoom intro follows the key";

    int moving = -1;
    for (int i = 3; i < browser.Count() && moving < 0; ++i)
        if (effects().IsAnimationEffect(i)) moving = i;
    ASSERT_GE(moving, 3) << "the shipped catalogue has a moving effect";
    QPushButton& play = *form->ButtonPlayEffect;
    QWidget& hint = *form->PanelHintAnimation;
    const auto previewAt = [&](int Index) {
        browser.SetSelectedIndex(Index - 1);
        QTest::keyClick(&browser, Qt::Key_Right);
        EXPECT_EQ(browser.SelectedIndex(), Index);
        return wctest::waitFor([&] { return !form->TimerUpdatePreview->isActive() && play.isVisible(); });
    };
    ASSERT_TRUE(previewAt(moving));
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(EffectInfoPanel(1), nullptr);
    play.click();
    EXPECT_EQ(editorRuns, 1);
    ASSERT_TRUE(previewAt(moving));
    EXPECT_FALSE(hint.isVisible()) << "the play picture was used once";
}

// The language chosen in the Settings menu names the shipped catalogue's
// categories and effects: outside Russian no name the page shows (the
// categories, every category's effects, the title, the random menu) keeps a
// Cyrillic letter.
TEST_F(EffectsInHost, EveryMenuLanguageNamesTheShippedEffectsInItsOwnWords) {
    form->PanelMain->show();
    form->resize(1100, 760);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    const int savedLanguage = LangIndex;
    TVeyCategorysPanel& panel = *form->CategoriesEffects;
    TThumbnailGrid& browser = *form->BrowserEffects;
    for (QAction* language : {form->ItemLang6, form->ItemLang2, form->ItemLang3, form->ItemLang4,
                              form->ItemLang5, form->ItemLang1}) {
        const std::string name = language->text().toStdString();
        language->trigger();
        ASSERT_TRUE(language->isChecked()) << name;
        QTest::mouseClick(form->ButtonPageEffects, Qt::LeftButton);
        ASSERT_TRUE(wctest::waitFor([&] { return panel.SubItemsRects().size() >= 4; })) << name;
        QStringList shown;
        for (int i = 0; i < panel.VeyCategoryItems().Count(); ++i)
            if (!panel.VeyCategoryItems().GetItem(i)->Hide)
                shown << panel.VeyCategoryItems().GetItem(i)->Caption;
        for (int i = 0; i < panel.SubItemsObjects().size(); ++i) {
            const QString caption = panel.SubItemsObjects()[i]->Caption;
            QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.SubItemsRects()[i].center());
            ASSERT_TRUE(wctest::waitFor([&] {
                return browser.Count() > 0 && form->LabelTitleEffects->text().startsWith(caption);
            })) << name
                << " " << caption.toStdString();
            shown << caption << form->LabelTitleEffects->text();
            for (int k = 0; k < browser.Count(); ++k)
                shown << browser.Item(k).Caption;
        }
        for (QAction* a : form->PopupMenuRandomEffects->actions())
            shown << a->text();
        QStringList cyrillic;
        for (const QString& text : shown)
            if (wctest::hasCyrillic(text)) cyrillic << text;
        EXPECT_EQ(cyrillic, QStringList()) << name;
        EXPECT_TRUE(shown.size() > 13) << name << ": the three categories and their effects";
    }
    form->ActionsLocalization->SetLanguage(savedLanguage, false);
}

// The effects page right after the window first shows, its first category
// chosen, at the window's least and usual size, in English and German.
TEST_F(EffectsInHost, ScreenshotsOfTheEffectsPageAfterTheFirstShow) {
    form->CategoriesEffects->SetSelection(nullptr);
    form->FormShow();
    HideStartFrame();
    const int savedLanguage = LangIndex;
    TVeyCategorysPanel& panel = *form->CategoriesEffects;
    TThumbnailGrid& browser = *form->BrowserEffects;
    inEachLanguageAndSize([&](const QString& Where) {
        QTest::mouseClick(form->ButtonPageEffects, Qt::LeftButton);
        ASSERT_TRUE(wctest::waitFor([&] {
            return panel.Selection() && !panel.SubItemsRects().isEmpty() && browser.isVisible() &&
                   browser.Count() > 3;
        }));
        const QRect pageArea(form->PageControlMain->mapTo(form.get(), QPoint(0, 0)),
                             form->PageControlMain->size());
        const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
            return !wctest::onRealScreen() || wctest::showsOwnDrawing(s, *form, pageArea, pageArea.topLeft());
        });
        ASSERT_FALSE(shot.isNull());
        wctest::saveScreenshot(shot, QStringLiteral("HostEffectsPage-") + Where);
    });
    form->ActionsLocalization->SetLanguage(savedLanguage, false);
}
