// The slide editor window without its preview: the close question by mode,
// change and answer; the remembered settings and the screen height; the
// template-name check; the kind of a layer choosing its page; the
// clipboards kept from one opening to the next.
#include "EditorTestSupport.h"

#include "ActionsTitles.h"
#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "LayerCamera.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyAppDataUtils.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using editortest::EditorFixture;

// Starts a test with no FormEditor values stored. The window reads them when it opens and writes
// them when it is destroyed, so one test's settings would otherwise reach the next.
class EditorForm : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so the derived one has
        // to check for it before going on.
        if (IsSkipped()) return;
        clearSettings();
    }
    void TearDown() override {
        // Tests pass the address of a QRect on their own stack. It is gone once the body returns,
        // so the override is dropped before the base teardown runs.
        SetPlacementScreenOverride(nullptr);
        EditorFixture::TearDown();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    static void clearSettings() {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        // The suffixes complete the value names, so "WS" deletes FormEditorWS. A setting missing
        // from this list would survive from one test to the next.
        for (const char* suffix :
             {"WS", "W", "H", "KFP", "PV", "VHC", "LayersT", "WaveData", "HideButtonAudio"})
            reg.DeleteValue(QStringLiteral("FormEditor") + QLatin1String(suffix));
    }
    // A key that cannot be opened counts as nothing stored.
    static bool stored(const char* Suffix) {
        TRegistry reg;
        return OpenSharedSettingsKey(&reg) &&
               reg.ValueExists(QStringLiteral("FormEditor") + QLatin1String(Suffix));
    }
};

// ---- the close question -------------------------------------------------------------------

enum TMode { mNormal, mSlideTemplate, mTransition, mPreview };

// One row of the table. Answer and Question go together: a row that expects no question has 0 and
// an empty text.
struct TCloseCase {
    TMode Mode;
    bool Modified;
    int Answer;       // the question's answer, 0 when none is expected
    QString Question; // the text asked, empty when none
    int Result;       // the modal result, 0 when the window stays open
};

// Inherits the settings cleanup, so a window state left by another test cannot influence a row.
class EditorCloseQuestion : public EditorForm, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(EditorCloseQuestion, AsksByModeAndAnswers) {
    const TCloseCase& c = GetParam();
    TFormEditor& e = open(false);
    // Preview is set on top of the transition template mode, so it takes both calls. A normal
    // slide skips SetTemplateMode altogether.
    if (c.Mode != mNormal) e.SetTemplateMode(QString(), c.Mode == mTransition || c.Mode == mPreview);
    if (c.Mode == mPreview) e.SetOnlyPreviewMode(true);
    e.IsModified = c.Modified;
    // Queued before closing, because the question is answered while CloseWith runs.
    if (c.Answer) answers << c.Answer;
    // Starting from 0 makes a refused close visible: the result is still 0 afterwards, where a
    // completed one leaves erClosed.
    e.setResult(0);
    e.CloseWith(erClosed);
    // Comparing the whole list also catches a question asked twice or one asked when none was due.
    EXPECT_EQ(asked, c.Question.isEmpty() ? QStringList() : QStringList{c.Question});
    EXPECT_EQ(e.result(), c.Result);
}

const QString kSlideQuestion = QStringLiteral("Слайд был изменен. Сохранить изменения?");
const QString kTransitionQuestion = QStringLiteral("Переход был изменен. Сохранить изменения?");
const QString kTemplateQuestion = QStringLiteral("Заставка была изменена. Сохранить изменения?");

// With a change pending, answer 7 closes with erClosed and answer 2 leaves the result at 0, in the
// three modes that ask. An unmodified slide and a modified preview close without asking.
INSTANTIATE_TEST_SUITE_P(Table, EditorCloseQuestion,
                         ::testing::Values(TCloseCase{mNormal, false, 0, QString(), erClosed},
                                           TCloseCase{mNormal, true, 7, kSlideQuestion, erClosed},
                                           TCloseCase{mNormal, true, 2, kSlideQuestion, 0},
                                           TCloseCase{mTransition, true, 7, kTransitionQuestion, erClosed},
                                           TCloseCase{mTransition, true, 2, kTransitionQuestion, 0},
                                           TCloseCase{mSlideTemplate, true, 7, kTemplateQuestion, erClosed},
                                           TCloseCase{mSlideTemplate, true, 2, kTemplateQuestion, 0},
                                           TCloseCase{mPreview, true, 0, QString(), erClosed}));

TEST_F(EditorForm, CancelButtonClosesWithFiveWithoutAQuestion) {
    TFormEditor& e = open(false);
    // The change is what gives the test its point: closing with erClosed would ask here, while the
    // button must not.
    e.IsModified = true;
    e.ButtonCancel->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(e.result(), erCancel);
}

// The lesson hints open their pages from "Смотреть" and from a double click on
// their text or panel; the volume button brings the Sounds page forward.
TEST_F(EditorForm, HintsOpenTheirLessonsAndTheVolumeButtonShowsTheSounds) {
    editortest::TOpenedPages pages;
    // A reference into pages, so it keeps growing as links are opened and is valid while pages
    // lives.
    QStringList& opened = pages.Urls;
    TFormEditor& e = open(false);
    const QString editing = WebLink(TWebLink::Editing), camera = WebLink(TWebLink::Camera);
    // With an empty link, or the same one for both lessons, the list compared below could not tell
    // which lesson was opened.
    ASSERT_FALSE(editing.isEmpty() || camera.isEmpty() || editing == camera);
    QTest::mouseClick(e.ButtonVideo, Qt::LeftButton);
    QTest::mouseDClick(e.LabelVideo, Qt::LeftButton);
    QTest::mouseDClick(e.PanelVideo->findChild<QWidget*>(QStringLiteral("ImageInfo")), Qt::LeftButton);
    QTest::mouseDClick(e.KeyFrameArea.LabelHintCamera, Qt::LeftButton);
    QTest::mouseDClick(e.KeyFrameArea.PanelHintCamera, Qt::LeftButton);
    QTest::mouseClick(e.ButtonVideoCamera, Qt::LeftButton);
    // The order follows the six actions above: button, text and picture for editing, then hint
    // text, hint panel and button for the camera.
    EXPECT_EQ(opened, (QStringList{editing, editing, editing, camera, camera, camera}));
    // A single click on the text opens nothing.
    QTest::mouseClick(e.LabelVideo, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 6);
    // Editing a transition template the lesson is the one on transitions.
    e.SetTemplateMode(QString(), true);
    QTest::mouseDClick(e.LabelVideo, Qt::LeftButton);
    EXPECT_EQ(opened.last(), WebLink(TWebLink::CreateTransitions));
    e.SetTemplateMode(QString(), false);

    // Leaves the Sounds page first, so finding it current afterwards can only come from the click.
    e.PageControl->setCurrentWidget(e.PageSlide);
    QTest::mouseClick(e.ButtonSetVolume, Qt::LeftButton);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageAudio);
}

// ---- modes --------------------------------------------------------------------------------

TEST_F(EditorForm, TransitionModeShowsTheProgramTitleWithoutSoundsOrTemplates) {
    TFormEditor& e = open(false);
    e.SetTemplateMode(QString(), true);
    EXPECT_EQ(e.windowTitle(), ProgramTitle);
    EXPECT_FALSE(e.PageControl->isTabVisible(e.PageControl->indexOf(e.PageAudio)));
    // isHidden() reads the widget's own flag and works on a window that was not shown. isVisible()
    // would be false there for every child.
    EXPECT_TRUE(e.ButtonAddTemplate->isHidden());
    EXPECT_TRUE(e.ButtonSetVolume->isHidden());
    e.SetTemplateMode(QString(), false);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Редактор заставок"));
}

TEST_F(EditorForm, TemplateModeReadsTheVersionOfAnExistingTemplateOnly) {
    TFormEditor& e = open(false);
    const QString file = dir.file(QStringLiteral("Template.tmpfs"));
    {
        // The inner scope destroys the project file object before the editor reads the same file
        // by name.
        TProjectFile pf;
        pf.SetFileName(file);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("PictavioProTemplate"));
        pf.WriteString(root, QStringLiteral("MinAppVer"), QStringLiteral("24.0"));
        pf.WriteString(root, QStringLiteral("MinAppDate"), QStringLiteral("01.02.2024"));
        pf.FlushXML();
        pf.CloseFile();
    }
    e.SetTemplateMode(file, true);
    EXPECT_EQ(e.TemplateAppVer, QStringLiteral("24.0"));
    EXPECT_EQ(e.TemplateAppDate, QStringLiteral("01.02.2024"));
    // Blanks name no file; a damaged file leaves the strings empty.
    e.SetTemplateMode(QStringLiteral("   "), true);
    // The previous call loaded "24.0", so an empty string here proves that the old version was
    // cleared and not carried over.
    EXPECT_TRUE(e.TemplateAppVer.isEmpty());
    QFile damaged(dir.file(QStringLiteral("Damaged.tmpfs")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a template");
    // Closing flushes the bytes to disk before the editor opens the file by its name.
    damaged.close();
    e.SetTemplateMode(damaged.fileName(), false);
    EXPECT_TRUE(e.TemplateAppVer.isEmpty());
}

// ---- remembered settings ------------------------------------------------------------------

TEST_F(EditorForm, KeyFrameListFollowsTheScreenHeightWhenNothingIsStored) {
    // The two heights lie on either side of the switch: at 768 the key frame list starts hidden,
    // at 1080 it starts shown.
    for (const auto& [height, shown] : {std::pair{768, false}, std::pair{1080, true}}) {
        const QRect screen(0, 0, 1366, height);
        SetPlacementScreenOverride(&screen);
        TFormEditor& e = open(false);
        EXPECT_EQ(!e.KeyFrameArea.PanelListKeyFrames->isHidden(), shown) << height;
        // Integer division comes first: 1366 / 21 is 65, and 65 * 20 gives 1300.
        EXPECT_EQ(e.width(), 1366 / 21 * 20) << height;
        editor.reset();
        // Must follow the reset, since destroying the window stores its settings. Cleared earlier,
        // they would come back and the second height would no longer start with nothing stored.
        clearSettings();
    }
}

TEST_F(EditorForm, StoredStateOneKeepsTheDefaultSizeAndSettingsComeBack) {
    const QRect screen(0, 0, 1600, 1000);
    SetPlacementScreenOverride(&screen);
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.WriteInteger(QStringLiteral("FormEditorWS"), 1);
        reg.WriteInteger(QStringLiteral("FormEditorW"), 1000);
        reg.WriteInteger(QStringLiteral("FormEditorH"), 800);
    }
    TFormEditor& e = open(false);
    // The stored 1000 by 800 is passed over for the default. 1600 / 21 * 20 is 76 * 20 = 1520,
    // while multiplying first would give 1523; the height is 100 * 9 = 900.
    EXPECT_EQ(e.size(), QSize(1600 / 21 * 20, 1000 / 10 * 9));
    EXPECT_FALSE(e.isMinimized());
    // Closed as a normal window, its size and panels are written back.
    e.resize(1000, 800);
    e.KeyFrameArea.PanelListKeyFrames->setVisible(false);
    TFormEditor::SetTag(e.LayerListArea.ListBoxLayers, 2);
    // Destroying the window writes the settings and leaves e dangling, so the checks below go
    // through the new reference.
    editor.reset();
    TFormEditor& again = open(false);
    // The same numbers were ignored at the first opening because of the stored state 1. Their use
    // now shows that closing replaced that state too.
    EXPECT_EQ(again.size(), QSize(1000, 800));
    EXPECT_TRUE(again.KeyFrameArea.PanelListKeyFrames->isHidden());
    EXPECT_EQ(TFormEditor::Tag(again.LayerListArea.ListBoxLayers), 2);
}

TEST_F(EditorForm, PreviewOnlyWritesNoSettings) {
    TFormEditor& e = open(false);
    e.SetTemplateMode(QString(), true);
    e.SetOnlyPreviewMode(true);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Просмотр"));
    EXPECT_EQ(e.ButtonCancel->text(), CAPTION_DLG_CLOSE);
    EXPECT_FALSE(e.ButtonAddToShow->isHidden());
    // Settings are written on destruction, so their absence can be checked only after this.
    editor.reset();
    EXPECT_FALSE(stored("WS"));
    EXPECT_FALSE(stored("KFP"));
}

// ---- the template name --------------------------------------------------------------------

// Under English (the hook fails on a Russian letter), as under Russian.
TEST_F(EditorForm, TemplateNameCheck) {
    // AppDataManager is dereferenced below for the folder of the user templates.
    if (!AppDataManager) InitAppDataManager();
    // Has to come before the two messages are copied, so that they are the English texts the check
    // will produce.
    const wctest::LanguageScope english(0);
    TFormEditor& e = open(false);
    const QString exists = MSG_ERR_FOUND_TEMPLATE;
    const QString forbidden = MSG_ERR_NAME_TEMPLATE;
    ASSERT_TRUE(forbidden.startsWith(QStringLiteral("A template name must not contain")))
        << qPrintable(forbidden);
    // One name exists only among the transitions, the other only among the slides, so a lookup in
    // the wrong folder shows up in the cases.
    QDir(AppDataManager->AppDirectory).mkpath(UserTransitionsFolder() + QStringLiteral("Mine"));
    QDir(AppDataManager->AppDirectory).mkpath(UserSlidesFolder() + QStringLiteral("Ours"));
    struct TNameCase {
        bool Transition;
        QString Name;
        QString Message; // empty: accepted
    };
    // "Mine" is refused as a transition but accepted as a slide, and "Ours" the other way round.
    // An empty name gets the "exists" message, while names made of dots and a name with a tab get
    // the "forbidden" one.
    std::vector<TNameCase> cases = {
        {true, QStringLiteral("Mine"), exists},
        {false, QStringLiteral("Mine"), QString()},
        {false, QStringLiteral("Ours"), exists},
        {true, QStringLiteral("Ours"), QString()},
        {true, QString(), exists},
        {true, QStringLiteral("."), forbidden},
        {true, QStringLiteral(".."), forbidden},
        {true, QStringLiteral("..."), forbidden},
        {true, QStringLiteral("a\tb"), forbidden},
        {true, QStringLiteral("New 1"), QString()},
    };
    // Puts each character between two letters, as in a/b, so that the character itself is the sole
    // reason for refusal.
    for (QChar c : QStringLiteral("\\/:*?\"><|'"))
        cases.push_back({true, QStringLiteral("a") + c + QStringLiteral("b"), forbidden});
    for (const TNameCase& c : cases) {
        // The list keeps growing across calls, so the previous case's message has to go first.
        asked.clear();
        e.IsTransitionTemplate = c.Transition;
        EXPECT_EQ(e.CheckSaveTemplate(nullptr, c.Name), c.Message.isEmpty()) << qPrintable(c.Name);
        EXPECT_EQ(asked, c.Message.isEmpty() ? QStringList() : QStringList{c.Message}) << qPrintable(c.Name);
    }
}

// ---- kinds and pages ----------------------------------------------------------------------

TEST(EditorLayerPages, KindChoosesThePage) {
    RegisterVeyLayerClasses();
    RegisterVeyEffectLayerClasses();
    // Built by a lambda called on the spot: unique_ptr cannot be copied out of an initializer
    // list, so the rows are emplaced one at a time and the result can still be const.
    const std::vector<std::pair<std::unique_ptr<TLayer>, TLayerPage>> rows = [] {
        std::vector<std::pair<std::unique_ptr<TLayer>, TLayerPage>> r;
        r.emplace_back(std::make_unique<TVeyLayerClipart>(), lpClipart);
        r.emplace_back(std::make_unique<TVeyLayerText>(), lpText);
        r.emplace_back(std::make_unique<TVeyLayer3DText>(), lp3dText);
        r.emplace_back(std::make_unique<TVeyLayerSlide>(), lpLayerSlide);
        // Star, rectangle and general shape share one page.
        r.emplace_back(std::make_unique<TVeyLayerStar>(), lpShape);
        r.emplace_back(std::make_unique<TVeyLayerRectangle>(), lpShape);
        r.emplace_back(std::make_unique<TVeyLayerShape>(), lpShape);
        r.emplace_back(std::make_unique<TLayerCamera>(), lpEmptyLayer);
        r.emplace_back(std::make_unique<TVeyLayerSnow>(), lpSnow);
        r.emplace_back(std::make_unique<TVeyLayerParticles>(), lpParticles);
        r.emplace_back(std::make_unique<TVeyLayerVideo>(), lpVideo);
        r.emplace_back(std::make_unique<TVeyLayerSunlight>(), lpLayerSunlight);
        r.emplace_back(std::make_unique<TVeyLayerMask>(), lpLayerMask);
        r.emplace_back(std::make_unique<TVeyLayerVideoMask>(), lpLayerVideoMask);
        r.emplace_back(std::make_unique<TVeyLayerAnimatedImage>(), lpLayerAnimPhoto);
        r.emplace_back(std::make_unique<TVeyLayerAnimPath>(), lpLayerAnimPath);
        // Images and GIFs share the photo page, whereas the animated image above has its own.
        r.emplace_back(std::make_unique<TVeyLayerImage>(), lpPhoto);
        r.emplace_back(std::make_unique<TVeyLayerGIF>(), lpPhoto);
        r.emplace_back(std::make_unique<TVeyLayerBackground>(), lpEmptyLayer);
        return r;
    }();
    for (const auto& [layer, page] : rows)
        EXPECT_EQ(LayerPageOf(layer.get()), page) << typeid(*layer).name();
    // No layer at all gives the same empty page as the camera and the background.
    EXPECT_EQ(LayerPageOf(nullptr), lpEmptyLayer);
}

// ---- clipboards ---------------------------------------------------------------------------

TEST_F(EditorForm, ClipboardsOutliveTheWindow) {
    LayerClipboard = std::make_unique<TVeyLayerText>();
    KeyFrameClipboard = std::make_unique<TKeyFrame>();
    // Kept to compare addresses: the clipboard must hold the very same object, not an equal copy.
    TLayer* layer = LayerClipboard.get();
    // The second round opens a window on clipboards that have already been through one closing.
    for (int opening = 0; opening < 2; ++opening) {
        open(false);
        editor.reset();
    }
    EXPECT_EQ(LayerClipboard.get(), layer);
    EXPECT_NE(KeyFrameClipboard, nullptr);
    // The clipboards are globals, so they are emptied by hand or the next test would start with
    // them filled.
    LayerClipboard.reset();
    KeyFrameClipboard.reset();
}

} // namespace
