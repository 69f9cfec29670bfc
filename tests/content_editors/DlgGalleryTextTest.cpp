// The style gallery: the three tabs' folders (shipped first, then the
// user's, with the user mark), the empty note, choosing the data file,
// deleting user styles only, the add and restyle commands with and without
// HideTextStyles; the thumbnails drawn with the sample text of the interface
// language; as a real window in English and German, a screenshot of each tab
// probed.
#include "DlgGalleryText.h"
#include "InterfaceTexts.h"

#include "LanguageScope.h"

#include "LayerFactories.h"
#include "MessageAnswer.h"

#include "ParticlesTestSupport.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SharedValues.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TThumbnailGrid.h"
#include "TextData.h"
#include "TextStyle.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyParticlesPresets.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A style of that font and its thumbnail in Folder.
void writeStyle(const QString& Folder, const QString& Name, const QString& Font, bool Picture = true) {
    TTextStyle style;
    style.FontName = Font;
    // This value reaches the layer tests below: a text layer given this style must report tahRight
    // as its horizontal alignment.
    style.Align = 1;
    style.SaveToFile(Folder + Name + QStringLiteral(".txtst"));
    if (!Picture) return;
    TBitmap32 preview;
    // The stored picture carries the Russian sample whatever language the test runs in, so a
    // thumbnail taken straight from the file can be told from one redrawn for the language.
    style.SaveToPreviewBitmap(preview, clWhite32, QStringLiteral("ТЕКСТ ABC"));
    ASSERT_TRUE(preview.ToImage().save(Folder + Name + QStringLiteral(".png")));
}

// A style file's preview with Sample as a gallery thumbnail shows it.
QImage thumbnailWith(const QString& StyleFile, const QString& Sample) {
    // Builds the expected image from the data file alone and ignores the stored picture. The
    // preview is fitted into 133 by 133 with its proportions kept, then brought to ARGB32, because
    // QImage equality also requires equal size and format.
    TTextStyle style;
    style.LoadFromFile(StyleFile);
    TBitmap32 preview;
    style.SaveToPreviewBitmap(preview, clWhite32, Sample);
    return preview.ToImage()
        .scaled(133, 133, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// Each test starts with one shipped style and one user style on the first tab, so index 0 is
// Shipped and index 1 is UserStyle1. The folders member is built before SetUp and outlives
// TearDown, so its paths hold for the whole test.
class GalleryText : public ::testing::Test {
protected:
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        base = folders.program(QStringLiteral("Resources/TextStyles/Base/"));
        user = folders.appData(QStringLiteral("Resources/TextStyles/Base/User/"));
        writeStyle(base, QStringLiteral("Shipped"), QStringLiteral("Courier"));
        writeStyle(user, QStringLiteral("UserStyle1"), QStringLiteral("Verdana"));
        // A value left by an earlier test would make the add command skip the gallery, so it is
        // removed both before and after each test.
        forgetHideTextStyles();
    }
    // Removes the value itself instead of setting it to false, since the tests below judge the
    // setting by whether the value exists. If the key cannot be opened, nothing happens.
    static void forgetHideTextStyles() {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) registry.DeleteValue(QLatin1String(kHideTextStylesValue));
    }
    void TearDown() override {
        // The answer hook outlives a single test, so it is cleared here to keep one test's
        // scripted choice from answering a gallery in the next.
        GalleryTextAnswer() = nullptr;
        forgetHideTextStyles();
        SlideContainer.reset();
    }
    wctest::TPresetFolders folders;
    QString base, user;
};

} // namespace

TEST_F(GalleryText, ThumbnailsShowTheSampleOfTheInterfaceLanguage) {
    // The stored pictures hold the Russian sample; the thumbnails follow the language.
    struct Case {
        int Language;
        const char* Sample;
    };
    // Language -1 expects the Russian sample, while English (0) and German (2) share the Latin
    // one. The stored pictures alone would satisfy only the first case.
    for (const Case c : {Case{-1, "ТЕКСТ ABC"}, Case{0, "TEXT ABC"}, Case{2, "TEXT ABC"}}) {
        SCOPED_TRACE(c.Language);
        // The language must be set before the gallery is constructed, and the scope object has to
        // live until the end of the round for the comparisons below.
        const auto scope = wctest::BuiltProgramLanguage(c.Language);
        TFormGalleryText gallery;
        ASSERT_EQ(gallery.View->Count(), 2);
        // Same order as the gallery lists them, shipped before user, so that styles[i] belongs to
        // Item(i).
        const QString styles[] = {base + QStringLiteral("Shipped.txtst"),
                                  user + QStringLiteral("UserStyle1.txtst")};
        for (int i = 0; i < 2; ++i) {
            const QImage shown = gallery.View->Item(i).Picture.convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, thumbnailWith(styles[i], QString::fromUtf8(c.Sample))) << i;
            // Under Russian the Cyrillic picture is the right one, so this check applies to the
            // other languages only. It also proves that the two samples give visibly different
            // images, without which the equality above would say little.
            if (c.Language >= 0) {
                EXPECT_NE(shown, thumbnailWith(styles[i], QStringLiteral("ТЕКСТ ABC")))
                    << i << ": Cyrillic shown";
            }
        }
    }
}

TEST_F(GalleryText, TabsListShippedThenUserStylesAndAnEmptyTabCannotConfirm) {
    TFormGalleryText gallery;
    ASSERT_EQ(gallery.TabControl->count(), 3);
    ASSERT_EQ(gallery.View->Count(), 2);
    EXPECT_FALSE(gallery.IsUserStyle(0));
    EXPECT_TRUE(gallery.IsUserStyle(1));
    EXPECT_EQ(gallery.View->SelectedIndex(), 0);
    EXPECT_TRUE(gallery.ButtonOk->isEnabled());
    EXPECT_TRUE(gallery.LabelEmpty->isHidden());
    EXPECT_TRUE(gallery.PanelInfo->isHidden());

    // The fixture writes no styles for this tab, so it stands for an empty folder: no thumbnails,
    // the note shown and OK disabled.
    gallery.SetTab(TFormGalleryText::Tab3DText);
    EXPECT_EQ(gallery.View->Count(), 0);
    EXPECT_FALSE(gallery.ButtonOk->isEnabled());
    EXPECT_FALSE(gallery.LabelEmpty->isHidden());
    // No language scope is set in this test, so the note appears in the program's built-in
    // Russian.
    EXPECT_EQ(gallery.LabelEmpty->text(), QStringLiteral("(пусто)"));

    gallery.SetTab(TFormGalleryText::TabGlowText);
    EXPECT_FALSE(gallery.PanelInfo->isHidden());
}

TEST_F(GalleryText, OkTakesTheDataFileAndStaysOpenWithoutOne) {
    // Writes the picture and the data file, then removes the data file. The picture alone is still
    // listed, which gives a thumbnail that can be selected but has no style behind it.
    writeStyle(base, QStringLiteral("Lonely"), QStringLiteral("X"));
    QFile::remove(base + QStringLiteral("Lonely.txtst"));
    TFormGalleryText gallery;
    // The position is searched for by file name, so the test does not depend on how Lonely sorts
    // against Shipped.
    int lonely = -1;
    for (int i = 0; i < gallery.View->Count(); ++i)
        if (gallery.FileOf(i).endsWith(QLatin1String("Lonely.png"))) lonely = i;
    ASSERT_GE(lonely, 0);
    gallery.View->SetSelectedIndex(lonely);
    // With the data file gone, OK must neither fill SelectPreset nor finish with 1, so the user
    // can still pick another style.
    gallery.ButtonOkClick();
    EXPECT_TRUE(gallery.SelectPreset.isEmpty());
    EXPECT_NE(gallery.result(), 1);

    // Files() holds the picture paths in the order of the thumbnails, so its index can be used as
    // the selection. The gallery then answers with the .txtst file beside that .png.
    gallery.View->SetSelectedIndex(gallery.Files().indexOf(base + QStringLiteral("Shipped.png")));
    gallery.ButtonOkClick();
    EXPECT_EQ(gallery.result(), 1);
    EXPECT_EQ(gallery.SelectPreset, base + QStringLiteral("Shipped.txtst"));
}

TEST_F(GalleryText, OnlyUserStylesCanBeDeleted) {
    TFormGalleryText gallery;
    // A shipped style: the Delete key asks nothing and removes nothing.
    gallery.View->SetSelectedIndex(0);
    // The event is sent straight to the view and handled before sendEvent returns, so the window
    // need not be shown or active.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(gallery.View, &del);
    EXPECT_EQ(gallery.View->Count(), 2);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("Shipped.txtst")));

    // A user style after "yes": its picture and data are gone.
    bool asked = false;
    // The answer is set before the command runs, because the question is asked and answered within
    // the click. The flag shows that the files did not go without a question.
    wctest::answerMessage(mbYes, [&asked](const QString&) { asked = true; });
    gallery.View->SetSelectedIndex(1);
    gallery.ItemDelUserStyleClick();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("UserStyle1.png")));
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("UserStyle1.txtst")));
    EXPECT_EQ(gallery.View->Count(), 1);
}

// The gallery as a user works it: a tab clicked, a right click on a shipped
// style opens nothing, on a user style the menu whose entry deletes it after
// "yes"; the Delete key asks too ("no" keeps it); the box ticked and OK
// clicked keep the gallery away from then on; a double click chooses; Enter
// on the focused Cancel cancels.
TEST_F(GalleryText, TabsThumbnailsMenuAndKeysByTheMouseAndKeyboard) {
    // With this style the first tab lists three: Shipped at 0, UserStyle1 at 1 and UserStyle2 at
    // 2. The indexes used below rely on that order.
    writeStyle(user, QStringLiteral("UserStyle2"), QStringLiteral("Serif"));
    const auto shown = [](TFormGalleryText& Gallery) {
        Gallery.show();
        Gallery.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Gallery, wctest::waitBoundMs()));
    };
    // ItemRect is in viewport coordinates, so the clicks that use this point go to the view's
    // viewport and not to the view.
    const auto at = [](TFormGalleryText& Gallery, int Index) {
        return Gallery.View->ItemRect(Index).center();
    };
    {
        TFormGalleryText gallery;
        shown(gallery);
        QTabBar* tabs = gallery.TabControl;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormGalleryText::Tab3DText).center());
        EXPECT_EQ(gallery.Tab(), TFormGalleryText::Tab3DText);
        EXPECT_EQ(gallery.View->Count(), 0);
        EXPECT_FALSE(gallery.LabelEmpty->isHidden());
        EXPECT_FALSE(gallery.ButtonOk->isEnabled());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormGalleryText::TabText).center());
        ASSERT_EQ(gallery.View->Count(), 3);
        ASSERT_FALSE(gallery.IsUserStyle(0));

        QTest::mouseClick(gallery.View->viewport(), Qt::RightButton, {}, at(gallery, 0));
        EXPECT_EQ(gallery.View->SelectedIndex(), 0);
        EXPECT_FALSE(gallery.PopupMenuUserStyles->isVisible()) << "a menu on a shipped style";
        // The right click before it left the shipped style selected, so this is the case where the
        // Delete key must leave all three in place.
        QTest::keyClick(gallery.View, Qt::Key_Delete);
        EXPECT_EQ(gallery.View->Count(), 3);

        QString asked;
        wctest::answerMessage(mbYes, &asked);
        QTest::mouseClick(gallery.View->viewport(), Qt::RightButton, {}, at(gallery, 1));
        EXPECT_EQ(gallery.View->SelectedIndex(), 1);
        // The menu is open once the click has returned, so its entry can be chosen with plain key
        // presses: Down moves to the entry and Return triggers it. Without an open menu those keys
        // would prove nothing, hence the ASSERT.
        ASSERT_TRUE(gallery.PopupMenuUserStyles->isVisible());
        QTest::keyClick(gallery.PopupMenuUserStyles, Qt::Key_Down);
        QTest::keyClick(gallery.PopupMenuUserStyles, Qt::Key_Return);
        EXPECT_EQ(asked, MSG_QUE_DEL_TEXT_STYLE);
        EXPECT_FALSE(QFile::exists(user + QStringLiteral("UserStyle1.txtst")));
        // UserStyle2 has moved up from index 2 to 1, which is why the next click aims at 1.
        ASSERT_EQ(gallery.View->Count(), 2);

        wctest::answerMessage(mbNo);
        QTest::mouseClick(gallery.View->viewport(), Qt::LeftButton, {}, at(gallery, 1));
        QTest::keyClick(gallery.View, Qt::Key_Delete);
        EXPECT_EQ(gallery.View->Count(), 2);
        EXPECT_TRUE(QFile::exists(user + QStringLiteral("UserStyle2.txtst")));

        QTest::mouseClick(gallery.CheckBoxHideForm, Qt::LeftButton);
        // UserStyle2 is still selected after the refused deletion, so OK returns its file and also
        // stores the ticked box.
        QTest::mouseClick(gallery.ButtonOk, Qt::LeftButton);
        EXPECT_EQ(gallery.result(), 1);
        EXPECT_EQ(gallery.SelectPreset, user + QStringLiteral("UserStyle2.txtst"));
        EXPECT_TRUE(SharedValueExists(QLatin1String(kHideTextStylesValue)));
    }
    // The block above stored the value. Unless it is removed here, the check in the next block
    // that an unticked box stores nothing would fail.
    forgetHideTextStyles();
    {
        TFormGalleryText gallery;
        shown(gallery);
        const QPoint first = at(gallery, 0);
        QTest::mouseClick(gallery.View->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(gallery.View->viewport(), Qt::LeftButton, {}, first);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.result(), 1);
        EXPECT_EQ(gallery.SelectPreset, base + QStringLiteral("Shipped.txtst"));
        EXPECT_FALSE(SharedValueExists(QLatin1String(kHideTextStylesValue))) << "the box was not ticked";
    }
    {
        TFormGalleryText gallery;
        shown(gallery);
        // Return is sent to the button that holds the focus, so the result tells which button took
        // it: 2 for Cancel, 1 for a chosen style.
        gallery.ButtonCancel->setFocus();
        QTest::keyClick(gallery.ButtonCancel, Qt::Key_Return);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.result(), 2) << "Enter on Cancel chose the style";
        EXPECT_TRUE(gallery.SelectPreset.isEmpty());
    }
}

TEST_F(GalleryText, AddingTakesTheChosenStyleAndHideTextStylesAddsDirectly) {
    TSlide slide;
    // The hook receives the gallery in place of a user, works its controls and returns the result
    // that the add command goes on with.
    GalleryTextAnswer() = [](TFormGalleryText& g) {
        EXPECT_EQ(g.Tab(), TFormGalleryText::TabText);
        g.View->SetSelectedIndex(0);
        g.CheckBoxHideForm->setChecked(true);
        g.ButtonOkClick();
        return g.result();
    };
    TLayer* layer = AddTextLayerFromStyles(1, nullptr, TFormGalleryText::TabText, nullptr, &slide, nullptr);
    auto* text = dynamic_cast<TVeyLayerText*>(layer);
    ASSERT_TRUE(text);
    // Font and alignment both come from the Shipped style: Courier, and Align 1 seen as tahRight.
    EXPECT_EQ(text->TextData->FontName(), QStringLiteral("Courier"));
    EXPECT_EQ(text->TextData->CoreHAlign(), tahRight);
    EXPECT_TRUE(SharedValueExists(QLatin1String(kHideTextStylesValue))) << "the box was ticked";

    // From now on no gallery: the glow command adds the sparkling text preset.
    GalleryTextAnswer() = [](TFormGalleryText&) {
        ADD_FAILURE() << "the gallery must not open";
        return 2;
    };
    const QString glow = folders.program(QStringLiteral("Resources/Particles/Gallery/Glowing text/"));
    {
        // An empty file is enough, since the applier set below only records the path and reads
        // nothing. The inner block closes the file before the command looks for it.
        QFile preset(glow + QStringLiteral("Sparkling text.ftf"));
        ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    }
    QStringList applied;
    // This applier holds a reference to the local list, so it must be replaced before the test
    // ends; a later call would otherwise write to a destroyed object.
    SetParticlePresetApplier([&](const QString& File, TVeyLayerParticles&) {
        applied << File;
        return true;
    });
    TLayer* particles =
        AddTextLayerFromStyles(1, nullptr, TFormGalleryText::TabGlowText, nullptr, &slide, nullptr);
    EXPECT_TRUE(dynamic_cast<TVeyLayerParticles*>(particles));
    EXPECT_EQ(applied, QStringList{glow + QStringLiteral("Sparkling text.ftf")});
    RegisterParticlePresetApplier(); // the program's own again
    EXPECT_TRUE(dynamic_cast<TVeyLayer3DText*>(
        AddTextLayerFromStyles(1, nullptr, TFormGalleryText::Tab3DText, nullptr, &slide, nullptr)));
    // The tabs are 0 to 2, so 3 is the first number outside them: no layer is made. The count
    // after it confirms this, with the text, particle and 3D text layers and nothing more.
    EXPECT_EQ(AddTextLayerFromStyles(1, nullptr, 3, nullptr, &slide, nullptr), nullptr);
    EXPECT_EQ(slide.Count(), 3);
}

TEST_F(GalleryText, RestylingLocksTheTabAndCancelChangesNothing) {
    TSlide slide;
    TVeyLayerText* text = AddTextLayer(&slide, QStringLiteral("Hi"), nullptr);
    ASSERT_TRUE(text);
    const QString before = text->TextData->FontName();
    // Restyling works on an existing text layer, so the gallery opens without a choice of tab and
    // without the hide box. Returning 2 plays Cancel, after which the layer's font must be as
    // before.
    GalleryTextAnswer() = [](TFormGalleryText& g) {
        EXPECT_FALSE(g.TabControl->isEnabled());
        EXPECT_TRUE(g.TabControl->tabText(0).isEmpty());
        EXPECT_TRUE(g.TabControl->isHidden()) << "no blank tabs are shown";
        EXPECT_TRUE(g.CheckBoxHideForm->isHidden());
        EXPECT_EQ(g.ButtonOk->text(), QStringLiteral("Применить стиль"));
        return 2;
    };
    EXPECT_FALSE(ApplyTextStyleFromGallery(nullptr, text, nullptr));
    EXPECT_EQ(text->TextData->FontName(), before);

    GalleryTextAnswer() = [](TFormGalleryText& g) {
        // Index 1 is the user's Verdana style, a font the layer is then expected to take over.
        g.View->SetSelectedIndex(1);
        g.ButtonOkClick();
        return g.result();
    };
    EXPECT_TRUE(ApplyTextStyleFromGallery(nullptr, text, nullptr));
    TTextData verdana; // the name as the font substitution gives it
    verdana.SetFontName(QStringLiteral("Verdana"));
    EXPECT_EQ(text->TextData->FontName(), verdana.FontName());
    // The alignment is checked as well as the font, to show that the style is applied as a whole:
    // its Align 1 arrives as tahRight.
    EXPECT_EQ(text->TextData->CoreHAlign(), tahRight);
}

namespace {

// Colours seen on a coarse grid: a window not drawn yet shows one.
int coarseColours(const QImage& Shot) {
    return wctest::distinctColours(Shot, Shot.rect(), 6);
}

} // namespace

// As a real window (under Xvfb): each tab drawn at the minimum and the
// default size, the first tab's first thumbnail probed.
TEST_F(GalleryText, Screens) {
    for (const auto& [index, code] : {std::pair{0, "-en"}, std::pair{2, "-de"}, std::pair{1, "-fr"}}) {
        const auto scope = wctest::BuiltProgramLanguage(index);
        TFormGalleryText gallery;
        const char* names[] = {"text-gallery-base", "text-gallery-3d", "text-gallery-glow"};
        // One gallery serves both sizes, so a shot may still show the previous size or tab. The
        // drawn check below therefore compares the size first.
        for (const QSize size : {gallery.minimumSizeHint(), QSize(720, 560)}) {
            gallery.resize(size);
            gallery.show();
            for (int tab = 0; tab < 3; ++tab) {
                gallery.SetTab(tab);
                gallery.update();
                // Drawn at this size and on this tab: the bottom-right corner is
                // the form's, and the first place holds a thumbnail only on tab 0.
                const auto drawn = [&](const QImage& shot) {
                    if (shot.size() != gallery.size() || coarseColours(shot) < 6) return false;
                    if (shot.pixelColor(shot.width() - 3, shot.height() - 3) == QColor(Qt::black))
                        return false;
                    // Anything but the view's background in the first place.
                    const QRect r = gallery.View->geometry();
                    // The background is sampled 4 pixels inside the view's bottom-right corner, so
                    // the check does not depend on a fixed colour.
                    const QColor background = shot.pixelColor(r.bottomRight() - QPoint(4, 4));
                    // ItemRect(0) is also asked for on the empty tabs, where it marks the place a
                    // first thumbnail would take. It is moved from viewport to window coordinates
                    // to match the shot.
                    const QRect first = gallery.View->ItemRect(0).translated(
                        gallery.View->viewport()->mapTo(&gallery, QPoint(0, 0)));
                    bool thumb = false;
                    // Every second pixel is enough to find a thumbnail, and both loops stop at the
                    // first hit. shot.valid skips points of the place that lie outside the shot at
                    // the small size.
                    for (int y = first.top(); y <= first.bottom() && !thumb; y += 2)
                        for (int x = first.left(); x <= first.right() && !thumb; x += 2)
                            thumb = shot.valid(x, y) && shot.pixelColor(x, y) != background;
                    // Both directions count: on tab 0 a missing thumbnail rejects the shot, and on
                    // tabs 1 and 2 a thumbnail still showing there does.
                    if (thumb != (tab == 0)) return false;
                    // The chosen tab drawn as chosen: its caption's middle
                    // unlike the others' (a shot of the tab before is stale).
                    const QTabBar* bar = gallery.TabControl;
                    const auto tabColour = [&](int Index) {
                        return shot.pixelColor(
                            bar->mapTo(&gallery, bar->tabRect(Index).topLeft() + QPoint(6, 6)));
                    };
                    // The other two tabs are found by wrapping round: for tab 2 they are (2 + 1) %
                    // 3 = 0 and (2 + 2) % 3 = 1. Those two must match each other and differ from
                    // the chosen one.
                    const QColor own = tabColour(tab), other = tabColour((tab + 1) % 3);
                    return own != other && tabColour((tab + 2) % 3) == other;
                };
                const QImage shot = wctest::grabWhen(gallery, drawn);
                // The file name joins tab, language and size: the 3D tab in German at the minimum
                // size gives text-gallery-3d-de-min, and at 720 wide the ending is left out.
                wctest::saveScreenshot(shot, QString::fromLatin1(names[tab]) + QLatin1String(code) +
                                                 (size.width() == 720 ? "" : "-min"));
                // The condition is tested again on the shot that was saved, so a tab that never
                // came to be drawn fails here with its picture kept.
                EXPECT_TRUE(drawn(shot)) << names[tab] << ": a thumbnail on the first tab only";
            }
        }
    }
}
