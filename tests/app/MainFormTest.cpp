// The hidden host window: its life cycle, its window messages from a second
// process, the border hit test, the stored layout values, the language
// switch and the start screen.
#include "MainForm.h"

#include "ActionsLocalization.h"
#include "DlgException.h"
#include "FileDialogFilter.h"
#include "FormStart.h"
#include "InterfaceLanguage.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "ProgramStart.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TestSupport.h"
#include "TimeLineV21.h"
#include "VeyProjectFile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Shared-key values the tests set, removed again so each test starts clean.
const QStringList kLayoutValues = {"MainForm_PageW_2",      "MainForm_ShellW",       "MainForm_ShellPath",
                                   "MainForm_PreviewCount", "MainForm_AfterCollage", "MainForm_AfterTitles",
                                   "MainForm_FitMode",      "MainForm_TimeLine",     "MainForm_TimeLine_H2",
                                   "App_RLTextMode"};

struct LayoutValues {
    LayoutValues() { clear(); }
    ~LayoutValues() { clear(); }
    static void clear() {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        for (const QString& name : kLayoutValues)
            reg.DeleteValue(name);
    }
    TRegistry reg;
    bool open = OpenSharedSettingsKey(&reg);
};

struct StandInRecorder {
    StandInRecorder() {
        saved = TMainForm::StandIns();
        auto& s = TMainForm::StandIns();
        s.UpdateAfterWipecrafter = [this](bool v) {
            calls << QStringLiteral("UpdateAfterWipecrafter(%1)").arg(v);
        };
        s.NewProject = [this] { calls << QStringLiteral("NewProject"); };
        s.SendCreateVideoEvent = [this](int v) { calls << QStringLiteral("CreateVideo(%1)").arg(v); };
        s.SendCreateVideo2Event = [this](const QString& t) { texts << t; };
    }
    ~StandInRecorder() { TMainForm::StandIns() = saved; }
    TMainForm::TStandIns saved;
    QStringList calls;
    QStringList texts;
};

qint64 sendFromOtherProcess(HWND handle, const QStringList& rest) {
    QString out;
    if (!wctest::runProgramServingEvents(wctest::programDir() + QStringLiteral("/WindowMessageSender"),
                                         QStringList{QString::number(handle)} + rest, &out))
        return -1;
    return out.trimmed().toLongLong();
}

} // namespace

TEST(MainForm, CreationAndDestructionOrder) {
    LayoutValues values;
    StandInRecorder rec;
    QStringList steps;
    TMainForm::StandIns().OnLifeStep = [&steps](const QString& step) { steps << step; };
    {
        TMainForm form;
        EXPECT_EQ(MainForm, &form);
        EXPECT_FALSE(form.isVisible()) << "created hidden";
        EXPECT_EQ(form.ActivePage(), 0);
        EXPECT_NE(FormStart, nullptr);
        EXPECT_TRUE(form.IsFirstShow && form.IsFirstActivation && form.ShowDlgAfterCollage);
    }
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(FormStart, nullptr);
    const QStringList created = {
        "ActionsLocalization.Create", "MainForm.FormCreate.Begin",  "MainForm.FormCreate",
        "MainForm.StartPath",         "MainForm.ClearImagePreview", "CreateStartFrame",
        "MainForm.FormCreate.End",    "ActionsLocalization.Free",   "FreeStartFrame"};
    EXPECT_EQ(steps, created);
}

TEST(MainForm, FirstShowAndActivationRunOnceAndTheTimerOnce) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    form.FormShow();
    EXPECT_TRUE(IsStartFrameVisible());
    EXPECT_TRUE(form.PanelMain->isHidden());
    EXPECT_TRUE(form.isEnabled());
    form.FormShow(); // does nothing more
    form.FormActivate();
    form.FormActivate();
    EXPECT_EQ(form.LifeSteps.count(QStringLiteral("FormActivate.TimerOnActivate")), 1);
    EXPECT_TRUE(form.TimerOnActivate->isActive());
    EXPECT_TRUE(form.TimerBackup->isActive());
    // The timer fires once: an empty project, the start screen hidden.
    QTest::qWait(form.TimerOnActivate->interval() * 3);
    EXPECT_EQ(rec.calls, QStringList{"NewProject"});
    EXPECT_FALSE(form.TimerOnActivate->isActive());
    EXPECT_FALSE(IsStartFrameVisible());
    EXPECT_FALSE(form.PanelMain->isHidden());
}

TEST(MainForm, ResizeIsDebounced) {
    LayoutValues values;
    TMainForm form;
    form.FormResize(&form);
    form.FormResize(form.PanelPlayer);
    EXPECT_TRUE(form.TimerResize->isActive());
    EXPECT_EQ(form.LifeSteps.count(QStringLiteral("MainFormOnResize")), 0);
    QTest::qWait(450);
    EXPECT_EQ(form.LifeSteps.count(QStringLiteral("MainFormOnResize")), 1);
    EXPECT_FALSE(form.TimerResize->isActive());
}

TEST(MainForm, MessagesFromAnotherProcess) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm form;
    ASSERT_GT(form.Handle(), 32);
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"1265", "0"}), 1);
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {QString::number(0x1512), "3"}), 1);
    EXPECT_EQ(rec.calls, (QStringList{"UpdateAfterWipecrafter(0)", "CreateVideo(3)"}));

    // Kind 5395: 0 bytes, an odd count (the last byte is dropped).
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "5395", "0"}), 1);
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "5395", "7"}), 1);
    EXPECT_EQ(rec.texts, (QStringList{"", "012"}));
    // 1 MiB never reaches the window; another kind answers 1 and does nothing.
    rec.texts.clear();
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "5395", QString::number(1 << 20)}), 0);
    EXPECT_EQ(sendFromOtherProcess(form.Handle(), {"74", "0", "77", "8"}), 1);
    EXPECT_TRUE(rec.texts.isEmpty());
}

TEST(MainForm, MessageWorkThatRaisesIsSwallowed) {
    LayoutValues values;
    StandInRecorder rec;
    TMainForm::StandIns().UpdateAfterWipecrafter = [](bool) { throw std::runtime_error("x"); };
    TMainForm form;
    EXPECT_EQ(SendMessage(form.Handle(), WM_WIPECRAFTER_CHANGED, 0, 0), 1);
}

TEST(MainForm, ExceptionsOfTheLoopOpenTheReport) {
    LayoutValues values;
    QString shown;
    {
        TMainForm form;
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<TFormException*>(QApplication::activeModalWidget())) {
                shown = dialog->Memo->toPlainText();
                dialog->reject();
            }
        });
        const std::runtime_error error("Broken slide");
        HandleApplicationException(&error);
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Broken slide"))) << shown.toStdString();
}

TEST(MainForm, BorderHitTest) {
    struct Case {
        int x, y, expected;
    };
    const int w = 1000, h = 800;
    const Case cases[] = {
        {w - 3, 25, HTRIGHT},
        {w - 3, 10, HTTOPRIGHT},
        {5, 5, HTTOPLEFT},
        {w - 25, h - 25, HTBOTTOMRIGHT},
        {25, h - 25, HTBOTTOMLEFT},
        {2, 400, HTLEFT},
        {500, 3, HTTOP},
        {500, h - 2, HTBOTTOM},
        {500, 400, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BorderHitTest(c.x, c.y, w, h, false), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(BorderHitTest(w - 3, 25, w, h, true), HTCLIENT);
}

TEST(MainFormLayout, FirstRunWritesThePageWidth) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    TMainForm form;
    EXPECT_TRUE(form.IsFirstRun);
    EXPECT_EQ(values.reg.ReadInteger(QStringLiteral("MainForm_PageW_2")), 720);
    EXPECT_EQ(form.PageControlMain->width(), 720);
    TMainForm again; // the value now exists
    EXPECT_FALSE(again.IsFirstRun);
}

TEST(MainFormLayout, StoredValues) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    struct Case {
        int previewCount, tag;
    };
    for (const Case c : {Case{9, 4}, Case{2, 2}}) {
        values.reg.WriteInteger(QStringLiteral("MainForm_PreviewCount"), c.previewCount);
        TMainForm form;
        EXPECT_EQ(form.ButtonPlayTemplate->property("Tag").toInt(), c.tag);
    }
    // Values out of range keep the defaults.
    values.reg.WriteInteger(QStringLiteral("MainForm_PageW_2"), -5);
    values.reg.WriteInteger(QStringLiteral("MainForm_FitMode"), 3);
    values.reg.WriteInteger(QStringLiteral("MainForm_TimeLine"), 7);
    {
        TMainForm form;
        EXPECT_EQ(form.PageControlMain->width(), 720);
        EXPECT_EQ(form.StoredFitMode, -1);
        EXPECT_EQ(form.TimeLine->Mode(), TTimeLineV21::tlmStoryBoard);
    }
    values.reg.WriteInteger(QStringLiteral("MainForm_FitMode"), 2);
    values.reg.WriteInteger(QStringLiteral("MainForm_TimeLine"), 1);
    {
        TMainForm form;
        EXPECT_EQ(form.StoredFitMode, 2);
        EXPECT_EQ(form.TimeLine->Mode(), TTimeLineV21::tlmTimeLine);
    }
}

TEST(MainFormLayout, WrongTypedValueStopsTheLoadingThere) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    values.reg.WriteString(QStringLiteral("MainForm_PreviewCount"), QStringLiteral("three"));
    values.reg.WriteBool(QStringLiteral("MainForm_AfterCollage"), false);
    values.reg.WriteString(QStringLiteral("MainForm_ShellPath"), QStringLiteral("/tmp"));
    TMainForm form;
    EXPECT_EQ(form.StartPath, QStringLiteral("/tmp")) << "before the damaged value";
    EXPECT_TRUE(form.ShowDlgAfterCollage) << "after the damaged value: the default";
}

TEST(MainFormLayout, MissingStartFolderOpensTheTreesOwn) {
    LayoutValues values;
    ASSERT_TRUE(values.open);
    wctest::TempDir dir;
    for (const auto& [path, expected] :
         {std::pair{dir.path(), dir.path()}, std::pair{dir.file("gone"), QDir::homePath()}}) {
        values.reg.WriteString(QStringLiteral("MainForm_ShellPath"), path);
        TMainForm form;
        form.MainWindowSetup();
        EXPECT_EQ(form.ShellTreeView->property("Folder").toString(), expected);
        EXPECT_TRUE(form.StartPath.isEmpty());
    }
}

TEST(MainFormLayout, PageButtonWidths) {
    LayoutValues values;
    TMainForm form;
    struct Case {
        int pageWidth, add, templates, effects, trans, music;
    };
    for (const Case c : {Case{703, 136, 137, 137, 137, 136}, Case{730, 140, 140, 140, 140, 140},
                         Case{704, 136, 137, 137, 137, 137}, Case{700, 136, 136, 136, 136, 136}}) {
        form.PageControlMain->resize(c.pageWidth, 100);
        form.UpdatePageButtons();
        EXPECT_EQ(form.ButtonPageAdd->width(), c.add) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageTemplates->width(), c.templates) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageEffects->width(), c.effects) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageTrans->width(), c.trans) << c.pageWidth;
        EXPECT_EQ(form.ButtonPageMusic->width(), c.music) << c.pageWidth;
    }
    form.SetActivePage(3);
    EXPECT_TRUE(form.ButtonPageTrans->isChecked());
    EXPECT_FALSE(form.ButtonPageAdd->isChecked());
}

TEST(MainFormLayout, TransitionButtonsShowCaptionsWhenTheRowIsWide) {
    LayoutValues values;
    TMainForm form;
    struct Case {
        int width;
        bool create, random, apply;
    };
    for (const Case c :
         {Case{765, true, true, true}, Case{764, false, true, true}, Case{614, false, false, true},
          Case{469, false, false, false}, Case{900, true, true, true}}) {
        form.PanelTransitionsBottom->resize(c.width, 40);
        form.LayoutPage(3);
        const std::pair<QPushButton*, bool> buttons[] = {{form.ButtonNewTransitions, c.create},
                                                         {form.ButtonRandomTransitions, c.random},
                                                         {form.ButtonApplyTransition, c.apply}};
        for (const auto& [b, caption] : buttons) {
            EXPECT_EQ(!b->text().isEmpty(), caption) << c.width << b->objectName().toStdString();
            EXPECT_EQ(b->toolTip().isEmpty(), caption) << c.width << b->objectName().toStdString();
            if (!caption) EXPECT_EQ(b->width(), 40);
        }
    }
    EXPECT_EQ(form.ButtonNewTransitions->width(), 200);
    EXPECT_EQ(form.ButtonApplyTransition->text(), QStringLiteral("Применить переход"));
}

TEST(Localization, LanguageSwitch) {
    LayoutValues values;
    wctest::TempDir dir;
    QDir().mkpath(dir.file("Lang/Images"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/English.ini"), "[VERSION235]\nCAPTION_EMPTY=Empty\n"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/German.ini"), "[VERSION235]\nCAPTION_EMPTY=Leer\n"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file("Lang/Images/EN_AddPhoto.png"), "x"));
    SetProgramFolder(dir.path());
    {
        TMainForm form;
        form.ActionsLocalization->SetLanguage(2, true);
        EXPECT_EQ(LangIndex, 2);
        EXPECT_EQ(form.ButtonAddFiles->width(), 196);
        EXPECT_EQ(form.ButtonAddTemplates->width(), 196);
        EXPECT_TRUE(form.ItemLang6->isChecked());
        EXPECT_FALSE(form.ItemLang1->isChecked());
        EXPECT_TRUE(form.AddPhotoPicture.endsWith(QStringLiteral("Lang/Images/EN_AddPhoto.png")))
            << "no German picture: the English one";
        EXPECT_EQ(FormStart->ButtonRecentProject[0]->text(), QStringLiteral("Leer"));
        EXPECT_EQ(form.ButtonPageMusic->text(), QStringLiteral("МУЗЫКА"));
        form.ActionsLocalization->SetLanguage(0, true);
        EXPECT_EQ(form.ButtonAddFiles->width(), 180);
        EXPECT_TRUE(form.ItemLang1->isChecked());
        // A language without a menu item ticks none.
        LangIndex = 4;
        form.ActionsLocalization->UpdateActiveLanguage();
        for (QAction* item :
             {form.ItemLang1, form.ItemLang2, form.ItemLang3, form.ItemLang4, form.ItemLang5, form.ItemLang6})
            EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
    }
    SetProgramFolder(wctest::programDir());
    LoadLanguage(0);
    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) reg.DeleteValue(QStringLiteral("Language"));
}

TEST(Localization, FiltersBecomeQtNameFilters) {
    const QString video =
        TActionsLocalization::VideoFilter(QStringLiteral("Все форматы видео"), QStringLiteral("-видео"));
    EXPECT_FALSE(video.contains(QStringLiteral("%s")));
    const QStringList filters = QtNameFilters(video);
    ASSERT_EQ(filters.size(), 17);
    for (int i = 1; i < filters.size(); ++i)
        EXPECT_TRUE(filters[i].contains(QStringLiteral("-видео"))) << filters[i].toStdString();
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Все форматы видео (*.3GP *.ASF")));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Файлы JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Файлы PNG (*.png)|*.png")),
              (QStringList{"Файлы JPEG (*.jpg *.jpeg)", "Файлы PNG (*.png)"}));
    EXPECT_EQ(QtNameFilters(QStringLiteral("AVI (*.avi)|*.AVI;|Broken")), QStringList{"AVI (*.AVI)"});
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

namespace {

// A project file whose first slide carries the picture (when given) as its
// embedded "Preview".
void writeProject(const QString& fileName, const QImage& preview) {
    TProjectFile file;
    file.SetFileName(fileName);
    file.OpenFile(false);
    TElementDocXML* root = file.AddElementXML(QStringLiteral("Project"));
    TElementDocXML* slides = file.AddElementXML(QStringLiteral("Slides"), root);
    TElementDocXML* slide = file.AddElementXML(QStringLiteral("Slide"), slides);
    if (!preview.isNull()) {
        QBuffer png;
        png.open(QIODevice::ReadWrite);
        preview.save(&png, "PNG");
        file.WriteStream(slide, QStringLiteral("Preview"), &png);
    }
    file.FlushXML();
    file.CloseFile();
}

} // namespace

TEST(StartScreen, RoutinesBeforeTheScreenExistDoNothing) {
    ASSERT_EQ(FormStart, nullptr);
    HideStartFrame();
    ShowStartFrame();
    UpdateStartFrameRecentFiles();
    EXPECT_FALSE(IsStartFrameVisible());
}

TEST(StartScreen, RecentProjects) {
    wctest::TempDir dir;
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString first = dir.file("Holiday.qvxp");
    const QString deleted = dir.file("Deleted.qvxp");
    const QString longName = dir.file("A very long project name that cannot fit on the button.qvxp");
    writeProject(first, red);
    writeProject(longName, QImage());
    StartFrameRecentProjects() = {first, deleted, longName};
    CreateStartFrame(nullptr);
    TFormStart* form = FormStart;
    ASSERT_NE(form, nullptr);
    QToolButton** b = form->ButtonRecentProject;
    EXPECT_EQ(b[0]->text(), QStringLiteral("Holiday"));
    EXPECT_TRUE(b[0]->isEnabled());
    EXPECT_TRUE(b[0]->toolTip().isEmpty());
    EXPECT_TRUE(b[0]->property("wcPreview").toBool()) << "the first slide's preview";
    for (int i : {1, 3, 4}) {
        EXPECT_EQ(b[i]->text(), QStringLiteral("Пусто")) << i;
        EXPECT_FALSE(b[i]->isEnabled()) << i;
    }
    EXPECT_TRUE(b[2]->text().endsWith(QChar(0x2026))) << b[2]->text().toStdString();
    EXPECT_EQ(b[2]->toolTip(), dir.file("A very long project name that cannot fit on the button"));
    EXPECT_FALSE(b[2]->property("wcPreview").toBool()) << "no Preview stream: the default picture";
    // The preview picture itself.
    EXPECT_EQ(ProjectPreviewPicture(first).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(ProjectPreviewPicture(longName).isNull());
    ASSERT_TRUE(wctest::writeFileBytes(deleted, "not a container"));
    EXPECT_TRUE(ProjectPreviewPicture(deleted).isNull());
    FreeStartFrame();
    StartFrameRecentProjects().clear();
    EXPECT_EQ(FormStart, nullptr);
}
