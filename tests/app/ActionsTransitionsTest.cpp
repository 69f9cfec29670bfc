// The transitions catalogue on temporary application-data trees (groups,
// their order, the user's group, lookups, random choice, lengths kept by a
// clear) and the transitions page on the hidden host window (what a group
// shows, deleting, the drag threshold, one preview putting back another).
#include "ActionsTransitions.h"

#include "DlgDragDrop.h"
#include "LanguageScope.h"
#include "MainForm.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "ProjectReader.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "TimeLineV21.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Makes the parent folders and writes a one-byte file. The byte is no readable template, so this
// serves tests where the catalogue only has to find a Template.tmpfs. A failed ASSERT here leaves
// only this helper; the calling test runs on.
void touch(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Writes a small but genuine JPEG, with the format named explicitly, so that code loading the
// preview gets a decodable picture rather than the single byte touch() writes.
void previewPicture(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(file, "JPG"));
}

// A transition folder as the editor leaves it: its template and preview.
void makeTransition(const QString& group, const QString& name, bool withPreview = true) {
    // The folder path ends with a slash so file names can be appended directly. The name may
    // itself hold a slash: "Deep/Inner" gives a nested folder, because touch() creates the whole
    // path.
    const QString folder = TransitionsFolder() + group + QLatin1Char('/') + name + QLatin1Char('/');
    touch(folder + QStringLiteral("Template.tmpfs"));
    if (withPreview) previewPicture(folder + QStringLiteral("Preview.jpg"));
}

// Gives each test an empty transitions folder and an unbuilt group list. Tests lay out folders
// first and then call BuildTransitionGroups; folders added after a build need another build to
// show up.
class TransitionCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is created once for the process and stays after TearDown, so later tests
        // reuse it.
        if (!AppDataManager) InitAppDataManager();
        // Clears what an interrupted run may have left, since one stray folder would add a group
        // and shift the counts and indexes the tests expect.
        QDir(TransitionsFolder()).removeRecursively();
        QDir().mkpath(TransitionsFolder());
    }
    void TearDown() override { QDir(TransitionsFolder()).removeRecursively(); }
    TTransitionGroups groups;
};

TEST_F(TransitionCatalogue, WithoutFoldersFiveGroupsAndAnEmptyFourth) {
    BuildTransitionGroups(groups, false);
    ASSERT_EQ(groups.size(), 5u);
    // The 53 entries include "no transition", which stands last at index 52.
    EXPECT_EQ(groups[0].Count(), 53);
    EXPECT_EQ(groups[0].Animations.back(), saEmpty);
    EXPECT_EQ(groups[0].Animations[8], saBrushVersion1);
    // Entry 8 is brush version 1, so entry 11, three further on, belongs to picture 4. The path
    // keeps the %ExePath% placeholder and backslashes as they are.
    EXPECT_EQ(groups[0].AnimationsPaths[11],
              QStringLiteral("%ExePath%\\Resources\\Transitions\\Brush\\4.png"));
    EXPECT_EQ(groups[1].Count(), 32);
    EXPECT_EQ(groups[1].Animations[31], saExplosionVersion4);
    ASSERT_EQ(groups[2].Count(), 60);
    // The gradient group is not in file number order: entry 4 is mask 44 and entry 59 is mask 43.
    // An index can therefore not be worked out from a file name.
    EXPECT_EQ(groups[2].AnimationsPaths[4], QStringLiteral("%ExePath%\\Resources\\Transitions\\44.jpg"));
    EXPECT_EQ(groups[2].AnimationsPaths[59], QStringLiteral("%ExePath%\\Resources\\Transitions\\43.jpg"));
    // The fourth group is kept even without its folder, which holds the double group at index 4.
    // Dropping it would renumber every group behind it.
    EXPECT_EQ(groups[3].Count(), 0);
    EXPECT_TRUE(groups[3].PathTransitions.isEmpty());
    EXPECT_EQ(groups[4].GroupType, tgtDouble);
    EXPECT_EQ(groups[4].Count(), 23);
    EXPECT_EQ(groups[4].Animations[22], saSdvigDownBackground);
    EXPECT_EQ(GetUserGroupIndex(groups), -1);
}

TEST_F(TransitionCatalogue, ShippedFolderIsFourthEmptyFoldersMakeNoGroupUserFoundInAnyCase) {
    makeTransition(QStringLiteral("Alpha"), QStringLiteral("One"));
    makeTransition(QStringLiteral("Category001"), QStringLiteral("Shipped"));
    makeTransition(QStringLiteral("USER"), QStringLiteral("Mine"));
    QDir().mkpath(TransitionsFolder() + QStringLiteral("Empty"));
    // A sub-folder without a template is no entry.
    QDir().mkpath(TransitionsFolder() + QStringLiteral("Alpha/NoTemplate"));
    BuildTransitionGroups(groups, false);
    // Five fixed groups plus Alpha and USER make seven. Category001 fills the reserved fourth
    // place instead of adding a group, and the folder named Empty adds none.
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(QDir(groups[3].PathTransitions).dirName(), QStringLiteral("Category001"));
    EXPECT_EQ(groups[4].GroupType, tgtDouble);
    EXPECT_EQ(QDir(groups[5].PathTransitions).dirName(), QStringLiteral("Alpha"));
    EXPECT_EQ(groups[5].Count(), 1);
    EXPECT_EQ(groups[5].UserName, QString()); // no Transitions.conf
    EXPECT_EQ(QDir(groups[6].PathTransitions).dirName(), QStringLiteral("USER"));
    EXPECT_EQ(GetUserGroupIndex(groups), 6);
    // Groups are numbered from 1 here while entries count from 0: group 7 is groups[6], the user's
    // group just found at index 6. Entry 1 below is past its single transition and gives an empty
    // name.
    EXPECT_EQ(GetTransitionFileName(groups, 7, 0),
              TransitionsFolder() + QStringLiteral("USER/Mine/Template.tmpfs"));
    EXPECT_EQ(GetTransitionFileName(groups, 7, 1), QString());
    EXPECT_EQ(GetTransitionFileName(groups, 1, 0), QString()); // not a folder entry
    // Only the shipped folder stands even when empty.
    QDir(TransitionsFolder() + QStringLiteral("Category001")).removeRecursively();
    // The folder is made again without any transition in it. The fourth group then has a path but
    // no entries, unlike the case with no folder at all, where the path is empty too.
    QDir().mkpath(TransitionsFolder() + QStringLiteral("Category001"));
    BuildTransitionGroups(groups, false);
    EXPECT_EQ(QDir(groups[3].PathTransitions).dirName(), QStringLiteral("Category001"));
    EXPECT_EQ(groups[3].Count(), 0);
}

TEST_F(TransitionCatalogue, GroupNameFromTheLanguageSectionOfTransitionsConf) {
    makeTransition(QStringLiteral("Pack"), QStringLiteral("One"));
    QFile conf(TransitionsFolder() + QStringLiteral("Pack/Transitions.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The English section comes first and the nameless one second, so simply taking the first Name
    // in the file would give "Pack of mine" and fail the test.
    conf.write("[English]\nName=Pack of mine\n[]\nName=No language\n");
    // Closing flushes the buffered text to disk; the reader opens the file by its path and could
    // otherwise find it empty.
    conf.close();
    QString name = QStringLiteral("kept");
    // The name is an in-out argument: a folder without a Transitions.conf leaves the caller's text
    // untouched.
    ReadTransitionGroupName(name, TransitionsFolder() + QStringLiteral("Missing/"));
    EXPECT_EQ(name, QStringLiteral("kept"));
    ReadTransitionGroupName(name, TransitionsFolder() + QStringLiteral("Pack/"));
    // No language file is loaded here: the section with the empty name.
    EXPECT_EQ(name, QStringLiteral("No language"));
}

TEST_F(TransitionCatalogue, ThousandAndOneEntriesKeepTheirIndexes) {
    // Running from 0 to 1000 inclusive gives 1001 folders. Padding to four digits makes name order
    // equal number order; without it t1000 would sort before t2 and entry 1000 would be another
    // folder.
    for (int i = 0; i <= 1000; ++i)
        makeTransition(QStringLiteral("User"), QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')),
                       i == 1000);
    // This controller has no host window, so ShowPage below is handed a grid of its own to fill.
    TActionsTransitions controller(nullptr);
    controller.FillTransitionGroups();
    const int user = controller.GetUserGroupIndex();
    // Indexes 0 to 4 belong to the five fixed groups, so a folder group cannot come earlier than
    // 5.
    ASSERT_GE(user, 5);
    TThumbnailGrid grid;
    controller.ShowPage(nullptr, user + 1, &grid, 1000);
    // Only the last one has a preview: one item, for entry 1000, selected.
    ASSERT_EQ(grid.Count(), 1);
    // The selection is a position in the grid, not an entry number: entry 1000 sits at position 0
    // because the 1000 entries before it have no preview.
    EXPECT_EQ(grid.SelectedIndex(), 0);
    int index = -1, group = -1;
    // The item carries its own group and entry, which is what keeps lookups right when grid
    // positions and entries differ. Both variables start at -1 so that a call filling in nothing
    // would be noticed.
    TActionsTransitions::GetTransitionInfo(&grid, 0, index, group);
    EXPECT_EQ(group, user + 1);
    EXPECT_EQ(index, 1000);
    EXPECT_EQ(controller.GetTransitionFileName(&grid),
              TransitionsFolder() + QStringLiteral("User/t1000/Template.tmpfs"));
}

TEST_F(TransitionCatalogue, OnlyATransitionsOwnFolderInsideItsGroupMayBeDeleted) {
    makeTransition(QStringLiteral("User"), QStringLiteral("Wave"));
    // The nested folder holds a real template, so its refusal below comes from its depth and not
    // from a missing file.
    makeTransition(QStringLiteral("User"), QStringLiteral("Deep/Inner"));
    const QString user = TransitionsFolder() + QStringLiteral("User/");
    wctest::TempDir outside;
    QDir().mkpath(outside.file(QStringLiteral("Elsewhere")));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("Elsewhere")), user + QStringLiteral("Link")));
    // Each row gives a folder, the group it is claimed to belong to, and whether it may be
    // deleted. Only a direct child of the group passes, with or without a trailing slash.
    const struct {
        QString folder, group;
        bool deletable;
    } cases[] = {
        {user + QStringLiteral("Wave/"), user, true},
        {user + QStringLiteral("Wave"), user, true},
        {QString(), user, false},                                 // the file was gone
        {user, user, false},                                      // the group itself
        {TransitionsFolder(), TransitionsFolder(), false},        // the groups' folder
        {user + QStringLiteral("Deep/Inner/"), user, false},      // not directly inside
        {user + QStringLiteral("Link/"), user, false},            // a link leads out
        {outside.file(QStringLiteral("Elsewhere")), user, false}, // outside altogether
        {QDir::currentPath(), user, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDeletableTransitionFolder(c.folder, c.group), c.deletable) << qPrintable(c.folder);
}

// ---- slides: lookups, random choice, restored lengths ----

class TransitionSlides : public TransitionCatalogue {
protected:
    // Adds what slides need on top of the empty catalogue: a decimal point for project files, the
    // registered layer classes, two texture groups and the global slide container. The groups are
    // built here while the folder is still empty, so a test that adds folders has to build them
    // again.
    void SetUp() override {
        TransitionCatalogue::SetUp();
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        RegisterVeyLayerClasses();
        for (int i = 0; i < 2; ++i) {
            textureGroups[size_t(i)].mMaxTextureSize = 4096;
            textureGroups[size_t(i)].mThisGpuNum = i;
            // The global array only borrows these pointers; the objects are members of the
            // fixture.
            TextureContainerGroups[size_t(i)] = &textureGroups[size_t(i)];
        }
        SlideContainer = std::make_unique<TSlideContainer>();
        BuildTransitionGroups(groups, false);
    }
    void TearDown() override {
        // The container goes first, while the texture groups are still registered, so slides being
        // destroyed can still reach them. The global pointers are cleared next because their
        // targets die with the fixture.
        SlideContainer.reset();
        TextureContainerGroups = {nullptr, nullptr};
        TransitionCatalogue::TearDown();
    }
    std::array<TTextureContainerGroup, 2> textureGroups;
};

TEST_F(TransitionSlides, NoTransitionIsTheLastStandardEntryWithLengthZero) {
    TSlide slide;
    slide.mAnimation = saEmpty;
    // The slide's own length is left at 2 so that the zero reported below must come from the rule
    // for saEmpty and not from the slide.
    slide.mAnimationLength = 2;
    int group = 0, index = 0;
    double length = -1;
    FindGroupTransition(groups, 0, &slide, group, index, length);
    EXPECT_EQ(group, 1);
    // The returned group counts from 1 and the index from 0, so "no transition" is group 1, entry
    // 52 of the 53.
    EXPECT_EQ(index, 52);
    EXPECT_EQ(length, 0);
    slide.mAnimation = sa3DMoveUp;
    FindGroupTransition(groups, 0, &slide, group, index, length);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(index, 26);
    EXPECT_EQ(length, 2);
    // Without a slide both results are set to -1; the 2 and 26 of the previous lookup must not
    // survive.
    FindGroupTransition(groups, 0, nullptr, group, index, length);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(index, -1);
}

TEST_F(TransitionSlides, MaskOfAnotherInstallationIsFoundAsThisOnesMask) {
    const QString mine = ProgramFolder() + QStringLiteral("Resources/Transitions/5.jpg");
    // A mask already in the program folder is used as it is. Only when there is none does the test
    // create one, and this flag decides whether it is removed at the end.
    const bool shipped = QFile::exists(mine);
    if (!shipped) previewPicture(mine);
    wctest::TempDir other;
    const QString foreign = other.file(QStringLiteral("Program/Resources/Transitions/5.jpg"));
    previewPicture(foreign);
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    slide->mAnimation = saGradientMask;
    // The mask is loaded from the other folder. The two paths share only the tail
    // Resources/Transitions/5.jpg, so comparing whole paths would not find it in this catalogue.
    SlideContainer->loadGradientMaskEx(slide, foreign);
    int group = 0, index = 0;
    double length = 0;
    FindGroupTransition(groups, 0, slide, group, index, length);
    EXPECT_EQ(group, 3);
    EXPECT_EQ(index, 9); // where mask 5 stands in the gradient group's order
    // The checks above are EXPECTs, so this clean-up is reached even when one of them fails.
    if (!shipped) QFile::remove(mine);
}

TEST_F(TransitionSlides, RandomStandardNeverPicksNoTransitionAndFoldersNeverComeUp) {
    makeTransition(QStringLiteral("Category001"), QStringLiteral("Shipped"));
    // Built again so that the groups hold a folder transition; otherwise its never being picked
    // would prove nothing.
    BuildTransitionGroups(groups, false);
    // A fixed seed makes the draws the same in each run, so a failure can be repeated.
    TRandomSeedScope seed(4711);
    TSlide slide;
    for (int i = 0; i < 300; ++i) {
        // Group 1 holds saEmpty as its last entry, which a draw has to leave out. If all 53
        // entries were equally likely, 300 draws would miss it only about 0.3 percent of the time.
        SetRandomTransition(groups, &slide, 1);
        EXPECT_NE(slide.mAnimation, saEmpty);
        // With -1 no single group is named; a folder transition would show up as
        // saTransitionSlide.
        SetRandomTransition(groups, &slide, -1);
        EXPECT_NE(slide.mAnimation, saTransitionSlide);
        EXPECT_NE(slide.mAnimation, saEmpty);
    }
    for (int i = 0; i < 50; ++i) {
        // Group number 5 is groups[4], the double group.
        SetRandomTransition(groups, &slide, 5);
        const auto& doubles = groups[4].Animations;
        EXPECT_NE(std::find(doubles.begin(), doubles.end(), slide.mAnimation), doubles.end());
    }
}

TEST_F(TransitionSlides, ClearedLengthComesBackWhenATransitionIsAppliedAgain) {
    TSlide slide;
    slide.mAnimation = saCircle;
    slide.mAnimationLength = 2.5;
    // Cleared to "none": the length is kept aside.
    slide.mAnimation = saEmpty;
    // The length has to be copied before it is zeroed, or there would be nothing left to restore.
    slide.mLastAnimationLength = slide.mAnimationLength;
    slide.mAnimationLength = 0;
    TFrame frame(nullptr);
    int group = 1, index = 6;
    // The index is passed before the group, the reverse of the order FindGroupTransition returns
    // them in.
    ApplyGroupTransition(groups, nullptr, &slide, index, group);
    RestoreTimeTransition(&slide, &frame);
    EXPECT_EQ(slide.mAnimation, saWave);
    EXPECT_DOUBLE_EQ(slide.mAnimationLength, 2.5);
    // The frame keeps its duration in milliseconds and the slide in seconds: 2.5 becomes 2500.
    EXPECT_EQ(frame.EffectDuration, 2500);
    // A length that was never cleared stays.
    slide.mAnimationLength = 1.0;
    RestoreTimeTransition(&slide, &frame);
    EXPECT_DOUBLE_EQ(slide.mAnimationLength, 1.0);
}

TEST_F(TransitionSlides, VanishedTemplateFallsBackToAFadeOfTheFirstGroup) {
    makeTransition(QStringLiteral("User"), QStringLiteral("Gone"));
    BuildTransitionGroups(groups, false);
    const int user = GetUserGroupIndex(groups) + 1;
    // The template is removed after the groups were built, so the catalogue still lists an entry
    // whose file no longer exists.
    QFile::remove(TransitionsFolder() + QStringLiteral("User/Gone/Template.tmpfs"));
    TSlide slide;
    int group = user, index = 0;
    // Group and index are in-out arguments. On the fallback they are rewritten to 1 and 0, which
    // tells the caller what was really applied.
    ApplyGroupTransition(groups, nullptr, &slide, index, group);
    EXPECT_EQ(slide.mAnimation, saAlphaNew);
    EXPECT_EQ(slide.mTransitionSlide, nullptr);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(index, 0);
}

TEST_F(TransitionSlides, ShippedTransitionsReadBackAsTwoSlideLayersAndThePageHasItsPictures) {
    const QString shipped = ProgramFolder() + QStringLiteral("Templates/Transitions/Category001/");
    const QStringList names = QDir(shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_GE(names.size(), 2);
    for (const QString& name : names) {
        // A new slide for each template, so the count of two layers below cannot include layers of
        // the one before.
        TSlide slide;
        EXPECT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &slide,
                                          shipped + name + QStringLiteral("/Template.tmpfs"), false, true,
                                          false, false, true))
            << qPrintable(name);
        EXPECT_EQ(slide.Count(), 2) << qPrintable(name);
        EXPECT_FALSE(QImage(shipped + name + QStringLiteral("/Preview.jpg")).isNull()) << qPrintable(name);
    }
    // Deployed into the user's folder, the first one becomes the transition
    // of a slide and is found there again.
    const QString deployed =
        TransitionsFolder() + QStringLiteral("Category001/") + names[0] + QLatin1Char('/');
    QDir().mkpath(deployed);
    for (const char* file : {"Template.tmpfs", "Preview.jpg"})
        ASSERT_TRUE(QFile::copy(shipped + names[0] + QLatin1Char('/') + QLatin1String(file),
                                deployed + QLatin1String(file)));
    BuildTransitionGroups(groups, false);
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    // Group number 4 is groups[3], the place kept for the Category001 folder.
    int group = 4, index = 0;
    ApplyGroupTransition(groups, nullptr, slide, index, group);
    EXPECT_EQ(slide->mAnimation, saTransitionSlide);
    ASSERT_NE(slide->mTransitionSlide, nullptr);
    EXPECT_EQ(slide->mTransitionSlide->Count(), 2);
    double length = 0;
    FindGroupTransition(groups, 0, slide, group, index, length);
    EXPECT_EQ(group, 4);
    EXPECT_EQ(index, 0);
    // One picture per kind the page shows (the standard group's last entry,
    // "no transition", has none).
    for (int g = 0; g < 5; ++g) {
        // The fourth group is filled from folders, where each transition has its own Preview.jpg
        // instead of a numbered picture.
        if (g == 3) continue;
        // Pictures are numbered from 1 while entries start at 0. The first group needs 53 - 1 = 52
        // of them; the others need one for each entry.
        const int pictures = groups[size_t(g)].Count() - (g == 0 ? 1 : 0);
        for (int n = 1; n <= pictures; ++n)
            EXPECT_FALSE(
                QImage(groups[size_t(g)].PathPreviewTransitions + QStringLiteral("%1.png").arg(n)).isNull())
                << g << " " << n;
        // One number past the last must not exist, which catches a picture added without its
        // entry.
        EXPECT_FALSE(QFile::exists(groups[size_t(g)].PathPreviewTransitions +
                                   QStringLiteral("%1.png").arg(pictures + 1)));
    }
}

// ---- the page on the host window ----

class TransitionsPage : public TransitionCatalogue {
protected:
    // Puts two user transitions on disk before the window is built and then fills the groups, so
    // the page starts with a user group of exactly A and B.
    void SetUp() override {
        TransitionCatalogue::SetUp();
        makeTransition(QStringLiteral("User"), QStringLiteral("A"));
        makeTransition(QStringLiteral("User"), QStringLiteral("B"));
        form = std::make_unique<TMainForm>();
        dragDrop = std::make_unique<TDragDropForm>();
        transitions = form->ActionsTransitions;
        ASSERT_NE(transitions, nullptr);
        transitions->FillTransitionGroups();
        // Stands in for the message box so that no modal window blocks the run: it records the
        // question and returns whatever the test has put in answer.
        TransitionsUi().MessageBox = [this](const QString& text, int, const QString&) {
            wctest::expectShownInLanguage(text);
            questions << text;
            return answer;
        };
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed. The form is released only afterwards.
        TransitionsUi().MessageBox = nullptr;
        dragDrop.reset();
        form.reset();
        TransitionCatalogue::TearDown();
    }
    // Turns the zero-based index into the group number ShowPage takes. Without a user folder the
    // index is -1 and this gives 0, the number for which the page shows nothing.
    int userGroup() const { return transitions->GetUserGroupIndex() + 1; }

    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TDragDropForm> dragDrop;
    // Borrowed from the form; it must not be used once the form is reset.
    TActionsTransitions* transitions = nullptr;
    QStringList questions;
    int answer = IDYES;
};

TEST_F(TransitionsPage, GroupAboveTheCountShowsTheLastAndZeroShowsNothing) {
    // A null grid means the window's own browser. There are six groups here, the five fixed ones
    // and the user's, so 99 is brought down to 6.
    transitions->ShowPage(nullptr, 99, nullptr, 1);
    TThumbnailGrid* page = form->BrowserTransitions;
    ASSERT_EQ(page->Count(), 2);
    EXPECT_EQ(page->Item(1).Data1, userGroup());
    EXPECT_EQ(page->SelectedIndex(), 1);
    EXPECT_EQ(page->Item(0).Caption, QStringLiteral("A")); // the user's group is captioned
    EXPECT_EQ(form->LabelTitleTransitions->text(), transitions->TransitionGroups.back().UserName);
    EXPECT_EQ(form->CategorysTransitions->SelectionId(), QStringLiteral("trans-user"));
    form->LabelTitleTransitions->setText(QStringLiteral("kept"));
    transitions->ShowPage(nullptr, 0, nullptr, -1);
    EXPECT_EQ(page->Count(), 0);
    EXPECT_EQ(form->LabelTitleTransitions->text(), QStringLiteral("kept"));
    // The window is never shown in this test, so isVisible() would be false in any case;
    // isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(form->LabelEmptyBrowserTransitions->isHidden());
}

TEST_F(TransitionsPage, CategoryPanelListsTheGroupsAndMarksTheUserFolderInAnyCase) {
    QDir(TransitionsFolder()).rename(QStringLiteral("User"), QStringLiteral("USER"));
    makeTransition(QStringLiteral("Pack"), QStringLiteral("One"));
    transitions->FillTransitionGroups();
    TVeyCategoryItem* top = form->CategorysTransitions->VeyCategoryItems().GetItem(0);
    QStringList ids;
    QList<int> tags;
    for (int i = 0; i < top->SubItems.Count(); ++i) {
        ids << top->SubItems.GetItem(i)->Id;
        tags << top->SubItems.GetItem(i)->Tag;
    }
    // All, the three built-in groups, the double group (the missing shipped
    // folder's empty group is no category), then the folders.
    EXPECT_EQ(ids,
              (QStringList{"trans-all", "Group1", "Group2", "Group3", "Group5", "Group6", "trans-user"}));
    // Each tag is the group number of its category, with -1 for "all". Number 4 is missing because
    // that group is empty, yet the later groups keep their numbers: Pack is 6 and USER is 7.
    EXPECT_EQ(tags, (QList<int>{-1, 1, 2, 3, 5, 6, 7}));
    // Choosing a category shows its group on the page.
    form->CategorysTransitions->SetSelectionId(QStringLiteral("trans-user"));
    form->CategorysTransitions->OnChangeSelection();
    EXPECT_EQ(form->BrowserTransitions->Count(), 2);
}

TEST_F(TransitionsPage, DeletingTheSecondLastLeavesOneUnselected) {
    TThumbnailGrid grid;
    transitions->ShowPage(nullptr, userGroup(), &grid, 0);
    ASSERT_EQ(grid.SelectedIndex(), 0);
    // Answering no must leave the folder in place; the question is still asked and so counts
    // towards the two expected below.
    answer = IDNO;
    EXPECT_FALSE(transitions->DeleteTransitionFromPath(&grid));
    EXPECT_TRUE(QDir(TransitionsFolder() + QStringLiteral("User/A")).exists());
    answer = IDYES;
    AppDataManager->DeletingFiles.clear(); // the list persists across runs
    EXPECT_TRUE(transitions->DeleteTransitionFromPath(&grid));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(QDir(TransitionsFolder() + QStringLiteral("User/A")).exists());
    // Nothing is left aside, and the deletion is remembered under the file's own name.
    EXPECT_EQ(QDir(TransitionsFolder() + QStringLiteral("User"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"B"});
    EXPECT_TRUE(AppDataManager->DeletingFiles.contains(TransitionsFolder() +
                                                       QStringLiteral("User/A/Template.tmpfs")));
    EXPECT_FALSE(AppDataManager->DeletingFiles.join(QLatin1Char('|')).contains(QStringLiteral(".deleting")));
    ASSERT_EQ(grid.Count(), 1);
    // The selection does not move on to the neighbour, so a repeated delete has no transition
    // selected to act on.
    EXPECT_EQ(grid.SelectedIndex(), -1);
    // The remaining item now stands for the entry that moved up.
    int index = -1, group = -1;
    TActionsTransitions::GetTransitionInfo(&grid, 0, index, group);
    // B was entry 1 and is now entry 0. An item still carrying 1 would point past the end of the
    // group.
    EXPECT_EQ(index, 0);
    grid.SetSelectedIndex(0);
    EXPECT_EQ(transitions->GetTransitionFileName(&grid),
              TransitionsFolder() + QStringLiteral("User/B/Template.tmpfs"));
}

TEST_F(TransitionsPage, VanishedTemplateDeletesNothing) {
    TThumbnailGrid grid;
    transitions->ShowPage(nullptr, userGroup(), &grid, 1);
    // Removed after the page was filled, so the grid still offers an item whose template can no
    // longer be found.
    QFile::remove(TransitionsFolder() + QStringLiteral("User/B/Template.tmpfs"));
    // An empty path can resolve to the current folder, so that folder is checked for survival
    // along with the transition's and the group's.
    const QString working = QDir::currentPath();
    EXPECT_FALSE(transitions->DeleteTransitionFromPath(&grid));
    EXPECT_TRUE(QDir(TransitionsFolder() + QStringLiteral("User/B")).exists());
    EXPECT_TRUE(QDir(TransitionsFolder() + QStringLiteral("User")).exists());
    EXPECT_TRUE(QDir(working).exists());
    EXPECT_EQ(grid.Count(), 2);
}

TEST_F(TransitionsPage, OverlayAppearsOnlyBeyondThreePixels) {
    form->TimeLine->AddEmptyFrame();
    transitions->ShowPage(nullptr, userGroup(), nullptr, -1);
    TThumbnailGrid* page = form->BrowserTransitions;
    // The window stays hidden, so the grid is given a size by hand for its item rectangles to be
    // worked out from.
    page->resize(400, 300);
    const QPoint at = page->ItemRect(0).center();
    transitions->BrowserTransitionsMouseDown(Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(transitions->DragDropProcess);
    const QPoint begin = page->viewport()->mapToGlobal(at);
    // Each axis is measured by itself: (3, -3) is about 4.2 pixels away in a straight line but
    // does not exceed 3 on either axis, so no drag starts. The next move, 4 on one axis, starts
    // it.
    transitions->BrowserTransitionsMouseMove(Qt::LeftButton, at, begin + QPoint(3, -3));
    EXPECT_FALSE(dragDrop->isVisible());
    transitions->BrowserTransitionsMouseMove(Qt::LeftButton, at, begin + QPoint(0, 4));
    EXPECT_TRUE(dragDrop->isVisible());
    EXPECT_EQ(dragDrop->size(), QSize(page->ThumbWidth, page->ThumbHeight));
    // Released away from the timeline: nothing applied, the overlay gone.
    // (The hidden window's pages and timeline may overlap on the screen, so
    // the point is taken beside the timeline, not under the thumbnail.)
    const QPoint away = form->TimeLine->mapToGlobal(QPoint(-20, -20));
    ASSERT_FALSE(form->TimeLine->rect().contains(form->TimeLine->mapFromGlobal(away)));
    transitions->BrowserTransitionsMouseUp(away);
    EXPECT_FALSE(dragDrop->isVisible());
    // A group of -1 means the frame was given no transition.
    EXPECT_EQ(form->TimeLine->FrameList().GetFrame(0)->EffectGroup, -1);
}

TEST_F(TransitionsPage, SecondPreviewPutsTheFirstSlidesTransitionBack) {
    ASSERT_TRUE(SlideContainer);
    // The show starts with its empty slide; one more, a frame for each.
    SlideContainer->Add(new TSlide(), true);
    ASSERT_EQ(SlideContainer->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SlideContainer->GetItems(i)->mAnimation = saCircle;
        SlideContainer->GetItems(i)->mAnimationLength = 1.5;
        // Adds a frame only where the timeline has none for this slide yet, so both end up with
        // two.
        if (form->TimeLine->FrameList().Count() <= i) form->TimeLine->AddEmptyFrame();
    }
    form->TimeLine->SetFrameIndex(0);
    // PlayTransition takes the group before the entry: group 1, entry 6 is the wave.
    transitions->PlayTransition(1, 6);
    TSlide* first = SlideContainer->GetItems(0);
    EXPECT_EQ(first->mAnimation, saWave);
    EXPECT_EQ(transitions->PreviosSlide, first);
    form->TimeLine->SetFrameIndex(1);
    // Starting a preview on the second slide first gives slide 0 its circle and its 1.5 seconds
    // back, so only one slide at a time carries a borrowed transition.
    transitions->PlayTransition(2, 0);
    EXPECT_EQ(first->mAnimation, saCircle);
    EXPECT_DOUBLE_EQ(first->mAnimationLength, 1.5);
    EXPECT_EQ(SlideContainer->GetItems(1)->mAnimation, saBookVersion1);
    // Ends the last preview as well: the slide gets its own transition back and PreviosSlide is
    // cleared, leaving nothing to restore twice.
    transitions->RestoreTransition(true);
    EXPECT_EQ(SlideContainer->GetItems(1)->mAnimation, saCircle);
    EXPECT_EQ(transitions->PreviosSlide, nullptr);
}

} // namespace
