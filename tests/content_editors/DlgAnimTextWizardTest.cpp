// The animated-text wizard: both views listed (shipped styles before the
// user's), the Next button per page and mode, the preview GIF over the
// hovered thumbnail, the three commands on real layers; as a real window, a
// screenshot of each page probed.
#include "DlgAnimTextWizard.h"

#include "AnimTextPreset.h"
#include "LanguageScope.h"
#include "MessageAnswer.h"
#include "ParticlesTestSupport.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "StylePreviews.h"
#include "TThumbnailGrid.h"
#include "TextStyle.h"
#include "VeyOpenGLLayers.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A flat 4:3 picture, saved beside a preset as its stored thumbnail.
QImage thumbPicture(QColor Color) {
    QImage im(200, 150, QImage::Format_RGB32);
    im.fill(Color);
    return im;
}

// Gives each test the same small stock of presets. The tests address them by index: animations are
// Drop (0) and Fly (1), styles are Shipped (0) and the user's Mine (1). Another preset, or a name
// that sorts differently, would shift those numbers throughout the tests.
class AnimTextWizard : public ::testing::Test {
protected:
    // The write helpers use ASSERT, which leaves just the helper itself. The failure still counts
    // as fatal for SetUp, so GoogleTest does not go on to the test body with half the files in
    // place.
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        // File names are appended straight to these three paths, so the closing slash has to stay.
        anims = folders.program(QStringLiteral("Resources/Animations/Text/"));
        styles = folders.program(QStringLiteral("Resources/TextStyles/Anim/"));
        user = folders.appData(QStringLiteral("Resources/TextStyles/Anim/User/"));
        // The first number of the key frame value, 3 against 1, is how later checks tell which
        // animation reached a layer. Drop alone gets a preview file, which gives the hover tests
        // one item with a preview and one without.
        writeAnimation(QStringLiteral("Drop"), {{3, -100000, -100000}}, Qt::darkBlue, true);
        writeAnimation(QStringLiteral("Fly"), {{1, -100000, -100000}}, Qt::darkGreen, false);
        // The fill colours serve the same purpose for styles: a layer with 0x0000FF took the
        // shipped style, one with 0x00FF00 the user's.
        writeStyle(styles, QStringLiteral("Shipped"), QStringLiteral("Courier"), 0x0000FF);
        writeStyle(user, QStringLiteral("Mine"), QStringLiteral("Verdana"), 0x00FF00);
    }
    void TearDown() override {
        // The answer is global and outlives the test. Left in place, it would go on answering
        // wizards opened by the tests that follow.
        AnimTextWizardAnswer() = nullptr;
        SlideContainer.reset();
    }
    // Writes the files that make up one animation under a shared base name: the preset as
    // .animtext, its thumbnail as .png and, if asked for, the moving preview as .preview. The
    // wizard names an animation by the path of its .png.
    void writeAnimation(const QString& Name, std::vector<TAnimTextMinMax> In, QColor Color, bool Preview) {
        TAnimTextPreset p;
        p.SymbolUpdate = 1;
        p.AnimTextKeyFrameBegin.Values = std::move(In);
        p.SaveToFile(anims + Name + QStringLiteral(".animtext"));
        ASSERT_TRUE(thumbPicture(Color).save(anims + Name + QStringLiteral(".png")));
        if (Preview) {
            // The output format has to be given as gif, since ffmpeg cannot tell it from the
            // .preview ending. The clip is one second at 10 frames a second.
            ASSERT_TRUE(wctest::makeWithFfmpeg(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=s=80x60:r=10:d=1"), QStringLiteral("-f"), QStringLiteral("gif")},
                anims + Name + QStringLiteral(".preview")));
        }
    }
    // Saves a style with a plain colour fill, together with a thumbnail drawn from that same style
    // on white. The folder is a parameter because the shipped and the user's styles differ just in
    // where they lie.
    static void writeStyle(const QString& Folder, const QString& Name, const QString& Font, TColor Fill) {
        TTextStyle style;
        style.FontName = Font;
        style.Background->BackgroundType = btColor;
        style.Background->SingleColor = Fill;
        style.SaveToFile(Folder + Name + QStringLiteral(".txtst"));
        TBitmap32 preview;
        style.SaveToPreviewBitmap(preview, clWhite32, QStringLiteral("ТЕКСТ ABC"));
        ASSERT_TRUE(preview.ToImage().save(Folder + Name + QStringLiteral(".png")));
    }
    wctest::TPresetFolders folders;
    QString anims, styles, user;
};

} // namespace

TEST_F(AnimTextWizard, BothPagesListTheirFoldersAndNextLeadsThrough) {
    TFormAnimTextWizard wizard;
    wizard.show();
    ASSERT_EQ(wizard.BrowserAnimations->Count(), 2);
    ASSERT_EQ(wizard.BrowserStyles->Count(), 2);
    // The style page joins two folders in one list, so IsUserStyle is what tells whether an index
    // may be deleted.
    EXPECT_FALSE(wizard.IsUserStyle(0));
    EXPECT_TRUE(wizard.IsUserStyle(1));
    // Nothing has been clicked yet: the first animation is selected from the start, which is why
    // Next is enabled at once.
    EXPECT_EQ(wizard.SelectedAnimation(), anims + QStringLiteral("Drop.png"));
    EXPECT_EQ(wizard.PageControl->currentIndex(), 0);
    EXPECT_TRUE(wizard.ButtonNext->isEnabled());
    EXPECT_EQ(wizard.ButtonNext->text(), QStringLiteral("Выбрать стиль"));
    EXPECT_TRUE(wizard.LabelEmptyAnims->isHidden());

    // The handler is called directly. On the first page it turns to the styles, on the last it
    // closes the wizard with result 1, and the button's caption names the step that comes next.
    wizard.ButtonNextClick();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);
    EXPECT_EQ(wizard.ButtonNext->text(), QStringLiteral("Добавить на слайд"));
    EXPECT_EQ(wizard.result(), 0) << "still open";
    wizard.ButtonNextClick();
    EXPECT_EQ(wizard.result(), 1);
}

TEST_F(AnimTextWizard, AnEmptyStyleFolderKeepsNextDisabled) {
    // The list merges both folders, so both must be emptied, and before the wizard is built.
    for (const QString& f : {styles + QStringLiteral("Shipped"), user + QStringLiteral("Mine")}) {
        QFile::remove(f + QStringLiteral(".png"));
        QFile::remove(f + QStringLiteral(".txtst"));
    }
    TFormAnimTextWizard wizard;
    wizard.show();
    wizard.ButtonNextClick();
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1);
    EXPECT_FALSE(wizard.ButtonNext->isEnabled());
    EXPECT_FALSE(wizard.LabelEmptyStyles->isHidden());
    EXPECT_EQ(wizard.LabelEmptyStyles->text(), QStringLiteral("(пусто)"));
    // A direct call gets past the disabled button, so this checks that the handler itself refuses
    // to finish when there is no style to take.
    wizard.ButtonNextClick();
    EXPECT_EQ(wizard.result(), 0);
}

TEST_F(AnimTextWizard, HoveringPlaysThePreviewOnlyWhereOneExists) {
    TFormAnimTextWizard wizard;
    wizard.show();
    // The preview is asked for by index here, without a pointer; the way from a mouse move to the
    // preview is covered by TheViewsAnswerTheMouseAndDelete.
    wizard.ShowPreviewGIF(0);
    EXPECT_EQ(wizard.PreviewTag(), 0);
    ASSERT_NE(wizard.ImagePreviewGIF->movie(), nullptr);
    EXPECT_FALSE(wizard.PanelPreviewGIF->isHidden());
    EXPECT_TRUE(wizard.TimerLoopGIF->isActive());
    const QRect cell = wizard.BrowserAnimations->ItemRect(0);
    // The preview lies 9 pixels inside its thumbnail's cell on all four sides. The list is not
    // scrolled, so ItemRect needs no shift by ViewY here.
    EXPECT_EQ(wizard.PanelPreviewGIF->geometry(), cell.adjusted(9, 9, -9, -9));

    wizard.ShowPreviewGIF(1); // no ".preview" beside it
    // The tag follows the hovered item even when that item has nothing to play.
    EXPECT_EQ(wizard.PreviewTag(), 1);
    EXPECT_EQ(wizard.ImagePreviewGIF->movie(), nullptr);
    EXPECT_TRUE(wizard.PanelPreviewGIF->isHidden());
    EXPECT_FALSE(wizard.TimerLoopGIF->isActive());

    // A damaged preview is ignored.
    QFile broken(anims + QStringLiteral("Fly.preview"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The bytes begin with a valid GIF signature, so a look at the header alone would accept the
    // file; the rest cannot be decoded.
    broken.write("GIF89a not really");
    broken.close();
    // Index 1 is still the tag from the earlier call. Going through -1 makes 1 a change of item
    // again, so the check cannot pass merely because nothing changed.
    wizard.ShowPreviewGIF(-1);
    wizard.ShowPreviewGIF(1);
    EXPECT_TRUE(wizard.PanelPreviewGIF->isHidden());
}

TEST_F(AnimTextWizard, AddingTakesTheAnimationAndTheStyle) {
    TSlide slide;
    // The answer takes the place of a user: it is handed the wizard, works it, and its return
    // value counts as the way the wizard ended. Picking index 1 on both pages avoids the
    // preselected items, so defaults cannot pass for the choice.
    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        w.BrowserAnimations->SetSelectedIndex(1);
        w.ButtonNextClick();
        w.BrowserStyles->SetSelectedIndex(1);
        w.ButtonNextClick();
        return w.result();
    };
    // The layer returned already sits in the slide, as the count shows, so the test does not
    // delete it.
    TVeyLayerAnimText* layer = AddAnimTextLayerFromWizard(1, nullptr, nullptr, &slide, nullptr);
    ASSERT_TRUE(layer);
    EXPECT_EQ(slide.Count(), 1);
    EXPECT_EQ(layer->Preset->FileNamePreset, anims + QStringLiteral("Fly.png"));
    EXPECT_EQ(layer->Preset->AnimTextKeyFrameBegin.Values,
              (std::vector<TAnimTextMinMax>{{1, -100000, -100000}}));
    EXPECT_EQ(layer->BackgroundData->SingleColor, TColor(0x00FF00)) << "the user style";

    // Any ending other than 1 must leave the slide alone: 2 gives back no layer and the count
    // stays at 1.
    AnimTextWizardAnswer() = [](TFormAnimTextWizard&) { return 2; };
    EXPECT_EQ(AddAnimTextLayerFromWizard(1, nullptr, nullptr, &slide, nullptr), nullptr);
    EXPECT_EQ(slide.Count(), 1);
}

TEST_F(AnimTextWizard, AnotherAnimationPreselectsTheLayersAndAppliesOnOk) {
    TVeyLayerAnimText layer;
    layer.mText = "Hi";
    // The file on disk is Fly.png. A comparison that minded case would find no match and leave the
    // selection at index 0, so the 1 expected below proves the lookup.
    layer.Preset->FileNamePreset = anims + QStringLiteral("FLY.PNG");
    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        EXPECT_EQ(w.BrowserAnimations->SelectedIndex(), 1) << "the layer's, found ignoring case";
        EXPECT_EQ(w.ButtonNext->text(), QStringLiteral("Применить анимацию"));
        // When just the animation is being changed, the style page takes no part: its tab is
        // hidden and a single Next ends the wizard.
        EXPECT_FALSE(w.StylesInRun());
        EXPECT_TRUE(w.PageControl->tabBar()->isHidden());
        w.BrowserAnimations->SetSelectedIndex(0);
        w.ButtonNextClick();
        return w.result();
    };
    EXPECT_TRUE(ApplyAnimTextPresetFromWizard(nullptr, &layer, nullptr));
    EXPECT_EQ(layer.Preset->FileNamePreset, anims + QStringLiteral("Drop.png"));
    EXPECT_EQ(layer.Preset->AnimTextKeyFrameBegin.Values,
              (std::vector<TAnimTextMinMax>{{3, -100000, -100000}}));

    // Cancel changes nothing; the style page alone reads "Применить стиль".
    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        // A run for the style alone opens directly on the second page, so here too one Next is
        // enough.
        EXPECT_EQ(w.PageControl->currentIndex(), 1);
        EXPECT_EQ(w.ButtonNext->text(), QStringLiteral("Применить стиль"));
        return 2;
    };
    EXPECT_FALSE(ApplyAnimTextStyleFromWizard(nullptr, &layer, nullptr));
    EXPECT_FALSE(ApplyAnimTextPresetFromWizard(nullptr, nullptr, nullptr));
    // Next is pressed without choosing anything, so the preselected first style, Shipped, is
    // applied with its 0x0000FF fill.
    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        w.ButtonNextClick();
        return w.result();
    };
    EXPECT_TRUE(ApplyAnimTextStyleFromWizard(nullptr, &layer, nullptr));
    EXPECT_EQ(layer.BackgroundData->SingleColor, TColor(0x0000FF));
}

namespace {

// The wizard shown with the keyboard, as a user's click on it gives it.
bool shownActive(TFormAnimTextWizard& Wizard) {
    Wizard.show();
    Wizard.activateWindow();
    // Activation comes from the window system some time after the request, and the key and focus
    // checks depend on it. The result is returned, so that the caller can stop its test with an
    // ASSERT.
    return QTest::qWaitForWindowActive(&Wizard, wctest::waitBoundMs());
}

// The middle of a thumbnail in its view's viewport.
QPoint cellCentre(TThumbnailGrid* Grid, int Index) {
    // ItemRect counts from the top of the whole list, while mouse events want viewport positions.
    // With the list scrolled by 200, a cell at 500 is clicked at 300.
    return Grid->ItemRect(Index).translated(0, -Grid->ViewY()).center();
}

} // namespace

// The views as a user works them: a click selects, the pointer over an
// animation plays its preview and over empty space stops it, a click on the
// preview selects its thumbnail and a double click on it goes on; a right
// click on a user style offers its deletion (none on a shipped one), Delete
// asks first; a double click on a style closes with OK.
TEST_F(AnimTextWizard, TheViewsAnswerTheMouseAndDelete) {
    TFormAnimTextWizard wizard;
    ASSERT_TRUE(shownActive(wizard));
    TThumbnailGrid* animGrid = wizard.BrowserAnimations;
    QWidget* view = animGrid->viewport();
    // Selecting the second animation first means that the later click on the preview has to move
    // the selection back to 0 to be noticed.
    QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(animGrid, 1));
    EXPECT_EQ(animGrid->SelectedIndex(), 1);

    QTest::mouseMove(view, cellCentre(animGrid, 0));
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.PanelPreviewGIF->isVisible(); })) << "Drop has a preview";
    EXPECT_EQ(wizard.PreviewTag(), 0);
    // Two thumbnails do not reach the lower right corner of the view, so the pointer there is over
    // no item.
    QTest::mouseMove(view, QPoint(view->width() - 3, view->height() - 3));
    EXPECT_TRUE(wctest::waitFor([&] { return !wizard.PanelPreviewGIF->isVisible(); })) << "empty space";
    QTest::mouseMove(view, cellCentre(animGrid, 0));
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.PanelPreviewGIF->isVisible(); }));
    // The preview covers the thumbnail and receives the click in its place, so it has to pass the
    // selection on to the list.
    QTest::mouseClick(wizard.ImagePreviewGIF, Qt::LeftButton);
    EXPECT_EQ(animGrid->SelectedIndex(), 0) << "the preview's thumbnail";
    QTest::mouseDClick(wizard.ImagePreviewGIF, Qt::LeftButton);
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1) << "on to the styles";
    EXPECT_FALSE(wizard.PanelPreviewGIF->isVisible());

    TThumbnailGrid* styleGrid = wizard.BrowserStyles;
    QWidget* styleView = styleGrid->viewport();
    // A right click selects the style under it in either case; the menu, however, depends on whose
    // style it is.
    QTest::mouseClick(styleView, Qt::RightButton, {}, cellCentre(styleGrid, 0));
    EXPECT_EQ(styleGrid->SelectedIndex(), 0);
    EXPECT_FALSE(wizard.PopupMenuUserStyles->isVisible()) << "a shipped style is not deleted";
    QTest::mouseClick(styleView, Qt::RightButton, {}, cellCentre(styleGrid, 1));
    EXPECT_EQ(styleGrid->SelectedIndex(), 1);
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.PopupMenuUserStyles->isVisible(); }));
    // An open popup keeps the keyboard to itself, so it must be closed before Delete can reach the
    // list.
    wizard.PopupMenuUserStyles->close();

    styleGrid->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return styleGrid->hasFocus(); }));
    // The reply is arranged before the key press, because the question is modal and has to be
    // answered while keyClick is still running. The first round answers No and must keep both
    // styles.
    wctest::answerMessage(mbNo);
    QTest::keyClick(styleGrid, Qt::Key_Delete);
    EXPECT_EQ(styleGrid->Count(), 2);
    QString asked;
    wctest::answerMessage(mbYes, &asked);
    QTest::keyClick(styleGrid, Qt::Key_Delete);
    EXPECT_EQ(asked, MSG_QUE_DEL_TEXT_STYLE);
    EXPECT_EQ(styleGrid->Count(), 1);
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("Mine.txtst")));
    EXPECT_TRUE(QFile::exists(styles + QStringLiteral("Shipped.txtst")));
    // With the user's style gone, Shipped is the one item left, still at index 0.
    QTest::mouseDClick(styleView, Qt::LeftButton, {}, cellCentre(styleGrid, 0));
    EXPECT_EQ(wizard.result(), 1);
    EXPECT_EQ(wizard.SelectedStyle(), styles + QStringLiteral("Shipped.png"));
}

// The keys and the tabs: Enter goes on from the view and closes with OK on
// the last page; a click on the "Стили" tab shows its page and caption; Esc
// and Enter on a focused Cancel cancel.
TEST_F(AnimTextWizard, EnterEscAndTheTabs) {
    // The same walk is made with a fresh wizard for each ending, so that nothing carries over from
    // a wizard that was already closed.
    for (const char* ending : {"Enter", "Esc", "Enter on Cancel"}) {
        SCOPED_TRACE(ending);
        // Held as a string so that the comparisons below look at the text and not at pointers.
        const std::string how = ending;
        TFormAnimTextWizard wizard;
        ASSERT_TRUE(shownActive(wizard));
        wizard.BrowserAnimations->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return wizard.BrowserAnimations->hasFocus(); }));
        // The arrow key moves the selection from Drop to Fly, which is what the last check of the
        // loop reads back.
        QTest::keyClick(wizard.BrowserAnimations, Qt::Key_Right);
        EXPECT_EQ(wizard.BrowserAnimations->SelectedIndex(), 1);
        QTest::keyClick(wizard.BrowserAnimations, Qt::Key_Return);
        ASSERT_EQ(wizard.PageControl->currentIndex(), 1);
        EXPECT_EQ(wizard.result(), 0) << "still open";
        QTabBar* tabs = wizard.PageControl->tabBar();
        // Going back by the tab must restore the first page's caption, so the caption has to
        // follow the page shown and not the presses of Next.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(wizard.PageControl->currentIndex(), 0);
        EXPECT_EQ(wizard.ButtonNext->text(), QStringLiteral("Выбрать стиль"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_EQ(wizard.ButtonNext->text(), QStringLiteral("Добавить на слайд"));
        wizard.BrowserStyles->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return wizard.BrowserStyles->hasFocus(); }));
        if (how == "Enter") {
            QTest::keyClick(wizard.BrowserStyles, Qt::Key_Enter);
        } else if (how == "Esc") {
            QTest::keyClick(wizard.BrowserStyles, Qt::Key_Escape);
        } else {
            // With the focus on Cancel, Enter must press that button and not go on as it does from
            // the lists.
            wizard.ButtonCancel->setFocus();
            ASSERT_TRUE(wctest::waitFor([&] { return wizard.ButtonCancel->hasFocus(); }));
            QTest::keyClick(wizard.ButtonCancel, Qt::Key_Return);
        }
        // An open wizard also has result 0, so the result says something about cancelling only
        // after the window is seen to be gone.
        ASSERT_TRUE(wctest::waitFor([&] { return !wizard.isVisible(); }));
        EXPECT_EQ(wizard.result(), how == "Enter" ? 1 : 0);
        EXPECT_EQ(wizard.SelectedAnimation(), anims + QStringLiteral("Fly.png"));
    }
}

namespace {

// Tells a painted window from a blank one: a shot in a single colour stays below the six colours
// the caller asks for.
int coarseWizardColours(const QImage& Shot) {
    return wctest::distinctColours(Shot, Shot.rect(), 6);
}

} // namespace

// As a real window (under Xvfb), in English, German and French: both pages
// at the minimum and the default size, the first thumbnail of each page
// probed for its picture.
TEST_F(AnimTextWizard, Screens) {
    for (const auto& [index, code] : {std::pair{0, "-en"}, std::pair{2, "-de"}, std::pair{1, "-fr"}}) {
        // The language holds as long as this object lives. It is declared before the wizard, so
        // the wizard is both built and destroyed under it.
        const auto scope = wctest::BuiltProgramLanguage(index);
        TFormAnimTextWizard wizard;
        for (const QSize size : {wizard.minimumSizeHint(), QSize(720, 560)}) {
            wizard.resize(size);
            wizard.show();
            for (int page = 0; page < 2; ++page) {
                wizard.PageControl->setCurrentIndex(page);
                TThumbnailGrid* grid = page == 0 ? wizard.BrowserAnimations : wizard.BrowserStyles;
                // Decides whether a shot shows the finished page: the right size, enough colours,
                // no black lower right corner, and the expected picture in the first thumbnail. It
                // is used both to wait for the shot and to judge it.
                const auto drawn = [&](const QImage& shot) {
                    if (shot.size() != wizard.size() || coarseWizardColours(shot) < 6) return false;
                    if (shot.pixelColor(shot.width() - 3, shot.height() - 3) == QColor(Qt::black))
                        return false;
                    // The cell is known in the viewport's coordinates but the shot covers the
                    // whole window, so it is moved by the viewport's place in the wizard. The
                    // probe then sits 8 pixels inside the cell's corner.
                    const QRect first =
                        grid->ItemRect(0).translated(grid->viewport()->mapTo(&wizard, QPoint(0, 0)));
                    const QColor c = shot.pixelColor(first.topLeft() + QPoint(8, 8));
                    // The animation's dark blue night, or the style's white paper.
                    return page == 0 ? (c.blue() > c.red() + 20 && c.lightness() < 120) : c.lightness() > 200;
                };
                const QImage shot = wctest::grabWhen(wizard, drawn);
                const QString name = page == 0 ? QStringLiteral("anim-text-wizard-animations")
                                               : QStringLiteral("anim-text-wizard-styles");
                // Saved before the check, so that a failing page leaves its picture to look at.
                // The default size keeps the plain name; the minimum size adds -min, as in
                // anim-text-wizard-styles-de-min.
                wctest::saveScreenshot(shot, name + QLatin1String(code) +
                                                 (size.width() == 720 ? QString() : QStringLiteral("-min")));
                EXPECT_TRUE(drawn(shot)) << name.toStdString();
            }
        }
    }
}

// The stored thumbnails hold the Russian sample; both pages show the
// language's, and so does the hover preview.
TEST_F(AnimTextWizard, ThumbnailsAndPreviewShowTheSampleOfTheInterfaceLanguage) {
    const auto english = wctest::BuiltProgramLanguage(0);
    TFormAnimTextWizard wizard;
    wizard.show();
    TAnimTextPreset preset;
    preset.LoadFromFile(anims + QStringLiteral("Drop.animtext"));
    // Repeats the scaling of the list's thumbnails and brings both sides to one pixel format, so
    // that the images can be compared for equality.
    const auto asThumbnail = [&](const QImage& Image) {
        return Image
            .scaled(wizard.BrowserAnimations->ThumbWidth, wizard.BrowserAnimations->ThumbHeight,
                    Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    };
    const QImage shown = wizard.BrowserAnimations->Item(0).Picture.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, asThumbnail(AnimTextThumbnail(preset, QStringLiteral("TEXT ABC"))));
    // Guards the check above: if both samples drew the same picture, the equality would say
    // nothing about the language.
    EXPECT_NE(shown, asThumbnail(AnimTextThumbnail(preset, QStringLiteral("ТЕКСТ ABC"))));
    TTextStyle style;
    style.LoadFromFile(styles + QStringLiteral("Shipped.txtst"));
    EXPECT_EQ(wizard.BrowserStyles->Item(0).Picture.convertToFormat(QImage::Format_ARGB32),
              DrawTextStylePreview(style, 0xFFFFFFFFu)
                  .scaled(wizard.BrowserStyles->ThumbWidth, wizard.BrowserStyles->ThumbHeight,
                          Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32));
    // The hover preview plays the language's sample too.
    wizard.ShowPreviewGIF(0);
    ASSERT_NE(wizard.ImagePreviewGIF->movie(), nullptr);
    // The movie reads from a buffer in memory, so the bytes being played can be compared directly.
    // They must equal a GIF made anew from the preset, which the test clip stored as Drop.preview
    // does not.
    auto* played = qobject_cast<QBuffer*>(wizard.ImagePreviewGIF->movie()->device());
    ASSERT_NE(played, nullptr) << "the stored preview is played";
    EXPECT_EQ(played->data(), AnimTextPreviewGif(preset, QStringLiteral("TEXT ABC")));
}
