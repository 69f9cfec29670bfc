// The host window's commands on the hidden window with its real controllers:
// each menu item or button against what it does to the show, the question it
// asks first and the usage event it sends; the save prompt of a new project;
// the transition editor started as this program with an argument list.
#include "ProjectTestSupport.h"

#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsTransitions.h"
#include "BassPlayer.h"
#include "InterfaceTexts.h"
#include "MusicHints.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "Waiting.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

using projecttest::ProjectFixture;

namespace {

class HostCommands : public ProjectFixture {
protected:
    void SetUp() override {
        saved = TMainForm::CommandSlots();
        savedStandIns = TMainForm::StandIns();
        TMainForm::CommandSlots().SendUsageEvent = [this](const QString& Name, const QStringList& Values) {
            events << (Values.isEmpty() ? Name : Name + QLatin1Char(':') + Values.join(QLatin1Char(',')));
        };
        TMainForm::CommandSlots().StartNewProject = [this](const QString& Type) {
            calls << QStringLiteral("StartNewProject(%1)").arg(Type);
        };
        TMainForm::StandIns().EndCurrentProject = [this](const QString& Mode) {
            calls << QStringLiteral("EndCurrentProject(%1)").arg(Mode);
        };
        TMainForm::StandIns().ResetLastTypeProject = [this] {
            calls << QStringLiteral("ResetLastTypeProject");
        };
        ProjectFixture::SetUp();
    }
    void TearDown() override {
        ProjectFixture::TearDown();
        TMainForm::CommandSlots() = saved;
        TMainForm::StandIns() = savedStandIns;
    }
    void trigger(const char* Name) {
        QAction* item = form->findChild<QAction*>(QLatin1String(Name));
        ASSERT_NE(item, nullptr) << Name;
        item->trigger();
    }

    TMainForm::TCommandSlots saved;
    TMainForm::TStandIns savedStandIns;
    QStringList events;
    QStringList calls;
};

// Counts the paints of the widget it watches.
class HostCommandsPaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++count;
        return false;
    }
};

} // namespace

TEST_F(HostCommands, EachItemAgainstTheShowItsQuestionAndItsEvent) {
    struct Case {
        const char* item;
        int slides;
        std::initializer_list<int> selected;
        QList<int> answers;
        int slidesAfter;
        QStringList asked;
        QStringList events;
    };
    const Case cases[] = {
        // The clear command asks first, and on an empty timeline nothing at all.
        {"ItemClearSlides1", 3, {1}, {IDYES}, 0, {MSG_QUE_CLEAR_SLIDES}, {}},
        {"ItemClearSlides2", 3, {1}, {IDNO}, 3, {MSG_QUE_CLEAR_SLIDES}, {}},
        {"ItemClearSlides1", 0, {}, {IDYES}, 0, {}, {}},
        {"ItemSlideDelete3", 3, {0, 2}, {}, 1, {}, {}},
        {"ItemCutSlide2", 3, {1}, {}, 2, {}, {}},
        {"ItemDoubleSlide3", 2, {0}, {}, 3, {}, {}},
        {"ItemPasteEmpty2", 2, {0}, {}, 3, {}, {}},
        {"ItemSubTimeLength2_4", 2, {0}, {}, 2, {}, {"EdSlideDuration:FromMenu"}},
        {"ItemFitAll2", 1, {0}, {}, 1, {}, {"EdPhotoPosition:Fit_All"}},
        {"ItemFitImage3", 1, {0}, {}, 1, {}, {"EdPhotoPosition:Fit_Sel"}},
        {"ItemStretchAll1", 1, {0}, {}, 1, {}, {"EdPhotoPosition:Fill_All"}},
        {"ItemStretchImage2", 1, {0}, {}, 1, {}, {"EdPhotoPosition:Fill_Sel"}},
        {"ItemSaveDvd", 1, {0}, {}, 1, {}, {"SaveAsVideo:DVD"}},
        // Random transitions ask for the five groups of the menu only.
        {"ItemRandomTrans1", 2, {0}, {IDNO}, 2, {MSG_QUE_RANDOM_TRANSITIONS}, {}},
        {"ItemRandomTrans5", 2, {0}, {IDNO}, 2, {MSG_QUE_RANDOM_TRANSITIONS}, {}},
    };
    for (const Case& c : cases) {
        project().NewProject(true, false);
        addPictures(c.slides);
        if (c.slides > 0) select(c.selected);
        asked.clear();
        events.clear();
        answers = c.answers;
        trigger(c.item);
        EXPECT_EQ(frames().Count(), c.slidesAfter) << c.item;
        EXPECT_EQ(asked, c.asked) << c.item;
        EXPECT_EQ(events, c.events) << c.item;
    }
}

TEST_F(HostCommands, PlacementItemsSayAllOrSelected) {
    QStringList placed;
    PageRefreshes().FitSlides = [&](bool All) {
        placed << QStringLiteral("fit %1").arg(All ? "all" : "sel");
    };
    PageRefreshes().StretchSlides = [&](bool All, bool OnlyHorz) {
        placed << QStringLiteral("fill %1 %2").arg(All ? "all" : "sel").arg(OnlyHorz);
    };
    addPictures(2);
    select({1});
    const std::pair<const char*, const char*> cases[] = {
        {"ItemFitAll1", "fit all"},          {"ItemFitAll2", "fit all"},
        {"ItemFitImage1", "fit sel"},        {"ItemFitImage3", "fit sel"},
        {"ItemStretchAll2", "fill all 0"},   {"ItemStretchImage1", "fill sel 0"},
        {"ItemStretchImage3", "fill sel 0"},
    };
    for (const auto& [item, expected] : cases) {
        placed.clear();
        trigger(item);
        EXPECT_EQ(placed, QStringList{QLatin1String(expected)}) << item;
    }
    PageRefreshes().FitSlides = nullptr;
    PageRefreshes().StretchSlides = nullptr;
}

TEST_F(HostCommands, LengthItemsCarryTheirSecondsToTheSelectedSlides) {
    addPictures(3);
    select({0, 2});
    trigger("ItemSubTimeLength1_5");
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(0)->mTimeLength, 10.0);
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(2)->mTimeLength, 10.0);
    EXPECT_NE(SlideContainer->GetItems(1)->mTimeLength, 10.0);
    trigger("ItemSubTransitionLength2_3");
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(0)->mAnimationLength, 3.0);
    expectFramesInStep();
}

TEST_F(HostCommands, RandomTransitionsOutsideTheMenuGroupsNeitherAskNorChange) {
    addPictures(3);
    const auto before = [this] {
        std::vector<int> kinds;
        for (TSlide* s : slides())
            kinds.push_back(int(s->GetAnimation()));
        return kinds;
    };
    const std::vector<int> kinds = before();
    for (int tag : {4, 7, 0}) {
        answers = {IDYES};
        form->ItemRandomTrans1Click(tag);
        EXPECT_TRUE(asked.isEmpty()) << tag;
        EXPECT_EQ(before(), kinds) << tag;
    }
}

TEST_F(HostCommands, CutCopiesThenDeletesAndPasteBringsTheSlideBack) {
    addPictures(3);
    TSlide* middle = slides()[1];
    const QString picture = projecttest::pictureOf(middle);
    select({1});
    trigger("ItemCutSlide1");
    ASSERT_EQ(SlideContainer->Count(), 2);
    select({1});
    trigger("ItemPasteSlide3");
    ASSERT_EQ(SlideContainer->Count(), 3);
    int found = 0;
    for (TSlide* s : slides())
        found += projecttest::pictureOf(s) == picture;
    EXPECT_EQ(found, 1) << "the cut slide comes back once";
    trigger("ItemUndo1");
    EXPECT_EQ(SlideContainer->Count(), 2);
    trigger("ItemRedo1");
    EXPECT_EQ(SlideContainer->Count(), 3);
}

TEST_F(HostCommands, NewProjectSavePromptAndTracking) {
    struct Case {
        int answer;
        int slidesAfter;
        QStringList calls;
    };
    const Case cases[] = {
        // No discards the changes and still ends the tracked project as cancelled.
        {IDNO, 0, {"EndCurrentProject(Cancel)", "ResetLastTypeProject", "StartNewProject(FnNewProject)"}},
        // Cancel leaves the project as it was.
        {IDCANCEL, 2, {}},
    };
    for (const Case& c : cases) {
        project().NewProject(true, false);
        addPictures(2);
        project().IsModified = true;
        calls.clear();
        asked.clear();
        answers = {c.answer};
        form->ItemNewProject->trigger();
        EXPECT_EQ(asked, QStringList{MSG_QUE_SAVE_PROJECT}) << c.answer;
        EXPECT_EQ(frames().Count(), c.slidesAfter) << c.answer;
        EXPECT_EQ(calls, c.calls) << c.answer;
        EXPECT_EQ(project().IsModified, c.answer == IDCANCEL);
    }
    // The program's own new project (no sender) reports nothing.
    calls.clear();
    form->ItemNewProjectClick(nullptr);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(' ').toStdString();
}

namespace {

// A stand-in for this program in a folder of its own: it writes the count and
// the list of its arguments, one to a line, to args.txt beside itself.
QString writeProgramStub(const QString& Folder) {
    const QString program = Folder + QStringLiteral("/Wipecrafter");
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/args.txt\"\n"
               "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\n"
               "mv \"$out.part\" \"$out\"\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return program;
}

QStringList readArguments(const QString& File) {
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

struct ProgramFolderScope {
    explicit ProgramFolderScope(const QString& Folder) : saved(ProgramFolder()) { SetProgramFolder(Folder); }
    ~ProgramFolderScope() { SetProgramFolder(saved); }
    QString saved;
};

} // namespace

TEST_F(HostCommands, EditTransitionStartsThisProgramWithTheTransitionPathAsItStands) {
    const QString programFolder = dir.file(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    ASSERT_FALSE(writeProgramStub(programFolder).isEmpty());
    ProgramFolderScope scope(programFolder + QLatin1Char('/'));
    // A transition whose folder name holds a quote and a blank.
    const QString folder = dir.file(QStringLiteral("My \"best\" wipe"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString templateFile = folder + QStringLiteral("/Template.tmpfs");
    ASSERT_TRUE(wctest::writeFileBytes(templateFile, "template"));
    TActionsTransitions& transitions = *form->ActionsTransitions;
    transitions.TransitionGroups.resize(1);
    transitions.TransitionGroups[0].Animations = {saTransitionSlide};
    transitions.TransitionGroups[0].AnimationsPaths = QStringList{folder};
    transitions.TransitionGroups[0].IsShowNewIcon = {false};
    form->BrowserTransitions->Clear();
    TThumbnailItem entry;
    entry.Data1 = 1;
    entry.Data2 = 0;
    form->BrowserTransitions->SetSelectedIndex(form->BrowserTransitions->Add(entry));

    form->ItemEditTransitionClick();
    const QString out = programFolder + QStringLiteral("/args.txt");
    ASSERT_TRUE(wctest::waitFor([&] { return QFileInfo::exists(out); }));
    EXPECT_EQ(readArguments(out), (QStringList{"3", "/edit", QString::number(form->Handle()),
                                               QFileInfo(templateFile).filePath()}));

    // "Создать свои переходы": the program with one empty argument.
    QFile::remove(out);
    form->ButtonNewTransitionClick();
    ASSERT_TRUE(wctest::waitFor([&] { return QFileInfo::exists(out); }));
    EXPECT_EQ(readArguments(out), (QStringList{"1", ""}));
}

TEST_F(HostCommands, WithoutTheProgramFileTheTransitionEditorCommandsDoNothing) {
    const QString empty = dir.file(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ProgramFolderScope scope(empty + QLatin1Char('/'));
    EXPECT_FALSE(form->StartOwnProgram({QString()}));
    form->ButtonNewTransitions->click();
    form->ItemEditTransitionClick();
    EXPECT_TRUE(QDir(empty).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// ---- the view events ----

TEST_F(HostCommands, QuickSelectionsGiveOnePreviewForTheLastBrowser) {
    int filePreviews = 0;
    TMainForm::CommandSlots().BrowserOnSelectImage = [&filePreviews] { ++filePreviews; };
    QTimer* timer = form->TimerUpdatePreview;
    // Titles, then files: only the files browser's preview comes, once.
    form->BrowserImagesImageSelect(1);
    form->BrowserImagesImageSelect(0);
    form->BrowserImagesImageSelect(0);
    ASSERT_TRUE(wctest::waitFor([&] { return !timer->isActive(); }));
    EXPECT_EQ(filePreviews, 1);
    // Files, then the transitions browser (no tag of its own): still files.
    form->BrowserImagesImageSelect(0);
    form->BrowserImagesImageSelect(-1);
    ASSERT_TRUE(wctest::waitFor([&] { return !timer->isActive(); }));
    EXPECT_EQ(filePreviews, 2);
    // Files, then titles: the titles browser's preview, none of the files.
    form->BrowserImagesImageSelect(0);
    form->BrowserImagesImageSelect(1);
    ASSERT_TRUE(wctest::waitFor([&] { return !timer->isActive(); }));
    EXPECT_EQ(filePreviews, 2);
    EXPECT_FALSE(form->Image32Preview->isHidden());
}

TEST_F(HostCommands, FullScreenNeedsSlidesAndItsBottomPanelFollowsRealMoves) {
    form->ButtonFullscreen->click();
    EXPECT_FALSE(form->IsFullscreen()) << "an empty timeline changes nothing";
    addPictures(2);
    form->ButtonFullscreen->click();
    ASSERT_TRUE(form->IsFullscreen());
    QWidget* bottom = form->PanelPlayerBottom;
    bottom->hide();
    QTimer* timer = form->TimerFullscreen;
    timer->setInterval(50);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, form.get(), [&ticks] { ++ticks; });
    // The pointer moved over the player (a point on the screen).
    QWidget* player = form->PanelPlayer;
    const auto moveTo = [player](const QPoint& Global) {
        QMouseEvent move(QEvent::MouseMove, QPointF(player->mapFromGlobal(Global)), QPointF(Global),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(player, &move);
    };
    const QPoint still = form->ActionsOpenGL->LastMousePos;
    moveTo(still);
    EXPECT_TRUE(bottom->isHidden()) << "a move of no pixels reveals nothing";
    EXPECT_FALSE(timer->isActive());
    moveTo(still + QPoint(3, 0));
    EXPECT_FALSE(bottom->isHidden());
    // While the cursor rests on the panel it stays.
    form->CursorPosition = [bottom] { return bottom->mapToGlobal(bottom->rect().center()); };
    ASSERT_TRUE(wctest::waitFor([&] { return ticks >= 3; }));
    EXPECT_FALSE(bottom->isHidden());
    // Elsewhere it hides at the next tick.
    form->CursorPosition = [bottom] { return bottom->mapToGlobal(QPoint(-50, -50)); };
    ASSERT_TRUE(wctest::waitFor([&] { return bottom->isHidden(); }));
    EXPECT_FALSE(timer->isActive());
    // A double click on the player in full screen only leaves it.
    int editorRuns = 0;
    form->ActionsOpenGL->Links.RunEditor = [&editorRuns](bool) { return ++editorRuns, 2; };
    const auto doubleClick = [player] {
        QTest::mouseDClick(player, Qt::LeftButton);
        QTest::mouseRelease(player, Qt::LeftButton);
    };
    doubleClick();
    EXPECT_FALSE(form->IsFullscreen());
    EXPECT_EQ(editorRuns, 0);
    // Outside full screen it opens the slide editor, as the Edit button does.
    doubleClick();
    EXPECT_EQ(editorRuns, 1);
}

TEST_F(HostCommands, PageChangePausesThePreviewAndPutsThePreviewedTransitionBack) {
    addPictures(2);
    TActionsTransitions& transitions = *form->ActionsTransitions;
    // A transition tried on the first slide: its own kept aside, another shown.
    TSlide* first = SlideContainer->GetItems(0);
    transitions.PlayFromStoryBoard = false;
    transitions.PreviosSlide = first;
    transitions.PreviosAnimation = saCircle;
    transitions.PreviosDuration = 1.5;
    first->mAnimation = saWave;
    first->mAnimationLength = 3;
    form->ActionsOpenGL->PlayPause(false, false, false);
    ASSERT_TRUE(form->ActionsOpenGL->IsPlaying());
    form->ButtonPageClick(form->PageControlMain->indexOf(form->PageMusic));
    EXPECT_FALSE(form->ActionsOpenGL->IsPlaying());
    EXPECT_EQ(first->mAnimation, saCircle);
    EXPECT_DOUBLE_EQ(first->mAnimationLength, 1.5);
    EXPECT_EQ(transitions.PreviosSlide, nullptr);
}

TEST_F(HostCommands, SimplePlayersEndReachesWhatItsUserDataNames) {
    // Real ends: a one-second tone through the dummy audio driver.
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=frequency=800:duration=1")},
                                       dir.file("end.wav")));
    TBassPlayer* player = form->BassPlayerSimple;
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->Init(1));
    QList<QObject*> told;
    bool onUserInterfaceThread = true;
    TMainForm::CommandSlots().EditorSimplePlayerEnded = [&](QObject* Named) {
        told << Named;
        onUserInterfaceThread = onUserInterfaceThread && QThread::currentThread() == qApp->thread();
    };
    const auto playToTheEnd = [&](void* Named) {
        player->UserData = Named;
        player->SetFileName(dir.file("end.wav"));
        ASSERT_NE(player->Open(), 0u);
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(wctest::waitFor([&] { return player->Mode() == bsmClose; }));
    };
    // A music list of the window, shown on its page: repainted there, the
    // editor not told. Its paints are counted once the shown page has settled.
    // The list shows only with a track in it; the track's hints stay away.
    const auto savedHintKey = MusicHints::KeyOpener();
    MusicHints::KeyOpener() = [](TRegistry*) { return false; };
    ASSERT_TRUE(form->ActionsMusic->AddMusic({dir.file("end.wav")}, nullptr, true));
    MusicHints::KeyOpener() = savedHintKey;
    form->PanelMain->show(); // the project open, not the start frame
    form->resize(1100, 760);
    form->SetActivePage(form->PageControlMain->indexOf(form->PageMusic));
    form->show();
    QWidget* listArea = form->ListBoxMusic->viewport();
    HostCommandsPaintCounter paints;
    listArea->installEventFilter(&paints);
    ASSERT_TRUE(wctest::waitFor([&] { return listArea->isVisible() && paints.count > 0; }));
    QCoreApplication::processEvents();
    paints.count = 0;
    playToTheEnd(form->ListBoxMusic);
    EXPECT_TRUE(wctest::waitFor([&] { return paints.count > 0; })) << "the ended list is repainted";
    EXPECT_TRUE(told.isEmpty());
    form->hide();
    // One of the slide editor's audio buttons: the editor is told, on this thread.
    QPushButton button;
    playToTheEnd(&button);
    ASSERT_TRUE(wctest::waitFor([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QList<QObject*>{&button});
    EXPECT_TRUE(onUserInterfaceThread);
    player->UserData = nullptr;
}
