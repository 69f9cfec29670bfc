// The empty-template wizard's parameters page over the shipped style presets:
// the styles block's visibility, the style for all photos against per-photo
// styles (the question answered by the test), the per-photo style window,
// the background rules with the galleries answered by the test, and the live
// preview read back by its pixels.
#include "FormWizardEmpty.h"

#include "BackgroundChooser.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "FormEffectsForWizard.h"
#include "LanguageScope.h"
#include "MessageAnswer.h"
#include "ScreenGrab.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "VeyMessageDialog.h"
#include "VideoThumbnail.h"
#include "Waiting.h"
#include "WizardStyleTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers the next message box with Button; true in Asked once it showed.
void answerParamsQuestion(TMsgDlgBtn Button, bool* Asked) {
    wctest::answerMessage(Button, [Asked](const QString&) { *Asked = true; });
}

class WizardEmptyParams : public ::testing::Test {
protected:
    void SetUp() override {
        InitVideoThumbnailDecoders();
        wizard = std::make_unique<TFormWizardEmpty>(nullptr, [] { return QStringLiteral("English"); });
    }
    void TearDown() override {
        GalleryAnswer() = nullptr;
        GalleryCategoryAnswer() = nullptr;
        wizard.reset();
    }
    // Photos and clips are added as a user adds them: the add buttons and the
    // files chosen in their dialogs.
    void addPhoto(const QString& Name, QColor Colour, int W = 160, int H = 120) {
        const QString file = wizardstyletest::plainPicture(dir, Name, Colour, W, H);
        wizard->SelectPhotoFiles = [file](bool) { return QStringList{file}; };
        const int before = int(wizard->Items.size());
        QTest::mouseClick(wizard->ButtonAddPhotos1, Qt::LeftButton);
        ASSERT_EQ(int(wizard->Items.size()), before + 1);
    }
    void addClip(const QString& Name) {
        const QString file = dir.file(Name);
        ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc=s=160x90:d=1:r=25"),
                                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                           file));
        wizard->SelectVideoFiles = [file] { return QStringList{file}; };
        const int before = int(wizard->Items.size());
        QTest::mouseClick(wizard->ButtonAddVideos, Qt::LeftButton);
        ASSERT_EQ(int(wizard->Items.size()), before + 1);
    }
    bool stylesShown() const { return !wizard->PanelPresetsMain->isHidden(); }
    // The wizard anew in an interface language, on its parameters page.
    void openParams(int Language, const QString& Name) {
        wizard.reset();
        language = std::make_unique<wctest::LanguageScope>(Language);
        wizard = std::make_unique<TFormWizardEmpty>(nullptr, [Name] { return Name; });
        wizard->SetActivePage(TFormWizardEmpty::PageParamsIndex);
        wizard->show();
    }

    wctest::TempDir dir;
    std::unique_ptr<wctest::LanguageScope> language;
    std::unique_ptr<TFormWizardEmpty> wizard;
};

TEST_F(WizardEmptyParams, StylesBlockNeedsAPhotoAndNoNoFiltersSwitch) {
    addClip(QStringLiteral("a.mp4"));
    wizard->UpdateComponents(true);
    EXPECT_FALSE(wizard->ButtonPresetsEdit->isEnabled()) << "videos only";
    EXPECT_FALSE(stylesShown());
    addPhoto(QStringLiteral("p.png"), Qt::red);
    wizard->UpdateComponents(true);
    EXPECT_TRUE(wizard->ButtonPresetsEdit->isEnabled());
    EXPECT_TRUE(stylesShown());
    wizard->TemplateSpecInfo = QStringLiteral("text1;nofilters;");
    wizard->UpdateComponents(true);
    EXPECT_TRUE(wizard->ButtonPresetsEdit->isEnabled());
    EXPECT_FALSE(stylesShown());
}

TEST_F(WizardEmptyParams, AStyleForAllPhotosAsksBeforeDroppingPerPhotoStyles) {
    ASSERT_FALSE(wizard->Presets.isEmpty()) << "the shipped presets";
    EXPECT_EQ(wizard->BrowserPresets->SelectedIndex(), 0) << "\"Без стиля\" at start";
    addPhoto(QStringLiteral("a.png"), Qt::red);
    addPhoto(QStringLiteral("b.png"), Qt::green);
    // Without per-photo styles nothing is asked.
    wizard->BrowserPresets->SetSelectedIndex(1);
    wizard->BrowserPresetsImageSelect(1);
    EXPECT_EQ(wizard->EffectsPresetDef, wizard->Presets[0]);
    EXPECT_FALSE(wizard->EffectsDataDef1.isEmpty() && wizard->EffectsDataDef2.isEmpty());
    EXPECT_TRUE(wizard->ModifiedWizard);

    wizard->Items[1].Effects1 = wizardstyletest::negativeEffects();
    wizard->Items[1].Effects2 = QStringLiteral("none");
    wizard->Items[1].PresetName = QStringLiteral("none");
    wizard->Items[1].Opacity = QStringLiteral("128");
    ASSERT_TRUE(wizard->IsCustomPresetParams());
    bool asked = false;
    answerParamsQuestion(mbNo, &asked);
    wizard->BrowserPresets->SetSelectedIndex(0);
    wizard->BrowserPresetsImageSelect(0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(wizard->BrowserPresets->SelectedIndex(), -1) << "No leaves the grid unselected";
    EXPECT_EQ(wizard->Items[1].PresetName, QStringLiteral("none"));
    EXPECT_EQ(wizard->EffectsPresetDef, wizard->Presets[0]);

    asked = false;
    answerParamsQuestion(mbYes, &asked);
    wizard->BrowserPresets->SetSelectedIndex(0);
    wizard->BrowserPresetsImageSelect(0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(wizard->EffectsPresetDef.isEmpty());
    EXPECT_TRUE(wizard->EffectsDataDef1.isEmpty());
    EXPECT_TRUE(wizard->Items[1].Effects1.isEmpty());
    EXPECT_TRUE(wizard->Items[1].PresetName.isEmpty());
    EXPECT_EQ(wizard->Items[1].Opacity, QStringLiteral("128")) << "strengths stay";
}

TEST_F(WizardEmptyParams, AnUnreadablePresetKeepsTheStyle) {
    ASSERT_FALSE(wizard->Presets.isEmpty());
    wizard->BrowserPresets->SetSelectedIndex(1);
    wizard->BrowserPresetsImageSelect(1);
    const QString def1 = wizard->EffectsDataDef1, key = wizard->EffectsPresetDef;
    wizard->Presets[0] = QStringLiteral("no-such-preset.preset");
    wizard->ModifiedWizard = false;
    wizard->BrowserPresetsImageSelect(1);
    EXPECT_EQ(wizard->EffectsDataDef1, def1);
    EXPECT_EQ(wizard->EffectsPresetDef, key);
    EXPECT_FALSE(wizard->ModifiedWizard);
}

TEST_F(WizardEmptyParams, PerPhotoStylesOpenAtTheWizardsSizeAndDeselectTheGrid) {
    addPhoto(QStringLiteral("a.png"), Qt::red);
    addClip(QStringLiteral("b.mp4"));
    wizard->resize(1000, 690);
    QSize opened;
    wctest::whenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<TFormEffectsForWizard*>(w);
        if (!dialog) return false;
        // The window system may narrow it to the screen.
        opened = QSize(std::min(dialog->width(), 1000), dialog->height());
        const int screenW = dialog->screen()->availableGeometry().width();
        if (screenW < 1000 && dialog->width() == screenW) opened.setWidth(1000);
        dialog->BrowserPresets->SetSelectedIndex(0);
        dialog->BrowserPresetsImageSelect(0);
        dialog->ButtonApply->click();
        return true;
    });
    wizard->ModifiedWizard = false;
    QTest::mouseClick(wizard->ButtonPresetsEdit, Qt::LeftButton);
    EXPECT_EQ(opened, QSize(1000, 690));
    EXPECT_EQ(wizard->Items[0].PresetName, QStringLiteral("none"));
    EXPECT_TRUE(wizard->Items[1].PresetName.isEmpty()) << "the video keeps its entry";
    EXPECT_TRUE(wizard->ModifiedWizard);
    EXPECT_EQ(wizard->BrowserPresets->SelectedIndex(), -1);
}

TEST_F(WizardEmptyParams, BackgroundRules) {
    TBackgroundChooser& bg = *wizard->PanelBackground;
    // "Текстура" with no texture opens the gallery; Cancel keeps the colour kind.
    int galleries = 0;
    GalleryAnswer() = [&](TFormGallery&) {
        ++galleries;
        return 2;
    };
    bg.Radio[TBackgroundChooser::kTexture]->click();
    EXPECT_EQ(galleries, 1);
    EXPECT_TRUE(bg.Radio[TBackgroundChooser::kColor]->isChecked());
    EXPECT_EQ(wizard->BackgroundData.BackgroundType, btColor);
    EXPECT_FALSE(wizard->ModifiedBackground);

    // A new gradient type keeps the gradient kind and makes the background the user's.
    wizard->BackgroundData.BackgroundType = btGradient;
    wizard->BackgroundData.GradientType = 0;
    wizard->BackgroundToComponents();
    bg.ComboBoxGradient->setCurrentIndex(3);
    EXPECT_EQ(wizard->BackgroundData.BackgroundType, btGradient);
    EXPECT_EQ(wizard->BackgroundData.GradientType, 3);
    EXPECT_TRUE(wizard->ModifiedBackground);
    EXPECT_TRUE(wizard->ModifiedWizard);

    // The same gallery picture again changes nothing; another one does.
    const QString picture = wizardstyletest::plainPicture(dir, QStringLiteral("bg.png"), Qt::blue);
    wizard->BackgroundData.BackgroundType = btPhoto;
    wizard->BackgroundData.PhotoFile = picture;
    wizard->BackgroundToComponents();
    wizard->ModifiedBackground = wizard->ModifiedWizard = false;
    QString answer = picture;
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& G) {
        G.GalleryFile = answer;
        return 1;
    };
    bg.ButtonPhotoGallery->click();
    EXPECT_FALSE(wizard->ModifiedBackground);
    EXPECT_FALSE(wizard->ModifiedWizard);
    answer = wizardstyletest::plainPicture(dir, QStringLiteral("bg2.png"), Qt::green);
    bg.ButtonPhotoGallery->click();
    EXPECT_TRUE(wizard->ModifiedBackground);
    EXPECT_EQ(wizard->BackgroundData.PhotoFile, answer);
}

// The texture row as a German user meets it: the size bar has its caption
// beside it, and the arrow keys on the bar store the size.
TEST_F(WizardEmptyParams, TheTextureSizeBarIsCaptionedAndTakesKeys) {
    openParams(2, QStringLiteral("Deutsch"));
    TBackgroundChooser& bg = *wizard->PanelBackground;
    QRadioButton* textureRadio = bg.Radio[TBackgroundChooser::kTexture];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    EXPECT_FALSE(bg.LabelTextureSize->isVisible());
    const QString texture = wizardstyletest::plainPicture(dir, QStringLiteral("t.png"), Qt::red);
    GalleryAnswer() = [&](TFormGallery& G) {
        G.GalleryFile = texture;
        return 1;
    };
    QTest::mouseClick(textureRadio, Qt::LeftButton, {}, QPoint(8, textureRadio->height() / 2));
    EXPECT_EQ(wizard->BackgroundData.BackgroundType, btTexture);
    ASSERT_TRUE(bg.LabelTextureSize->isVisible());
    EXPECT_EQ(bg.LabelTextureSize->text(), QStringLiteral("Größe:"));
    const QRect label = bg.LabelTextureSize->geometry(), bar = bg.TrackBarTextureSize->geometry();
    EXPECT_LE(label.right(), bar.left());
    EXPECT_TRUE(label.top() <= bar.center().y() && bar.center().y() <= label.bottom());
    EXPECT_GE(label.width(), bg.LabelTextureSize->sizeHint().width()); // not cut

    wizard->ModifiedBackground = false;
    const int size = wizard->BackgroundData.TextureSize;
    bg.TrackBarTextureSize->setFocus();
    QTest::keyClick(bg.TrackBarTextureSize, Qt::Key_Right);
    EXPECT_EQ(wizard->BackgroundData.TextureSize, size + 1);
    EXPECT_TRUE(wizard->ModifiedBackground);
    QTest::keyClick(bg.TrackBarTextureSize, Qt::Key_End);
    EXPECT_EQ(wizard->BackgroundData.TextureSize, 40);
}

// The background kinds as an English user sets them with the mouse and keys:
// the gradient kind by its button, a type by the arrow key on its box (the
// kind stays), the image kind with nothing chosen opens the gallery and a
// cancel there keeps the gradient.
TEST_F(WizardEmptyParams, GradientByMouseAndKeysAndACancelledImageKeepsIt) {
    openParams(0, QStringLiteral("English"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    TBackgroundChooser& bg = *wizard->PanelBackground;
    wizard->ModifiedBackground = wizard->ModifiedWizard = false;
    QRadioButton* gradient = bg.Radio[TBackgroundChooser::kGradient];
    QTest::mouseClick(gradient, Qt::LeftButton, {}, QPoint(8, gradient->height() / 2));
    EXPECT_EQ(wizard->BackgroundData.BackgroundType, btGradient);
    EXPECT_TRUE(wizard->ModifiedBackground);
    EXPECT_TRUE(wizard->ModifiedWizard);
    ASSERT_TRUE(bg.ComboBoxGradient->isVisible());
    wctest::expectShownInLanguage(bg.ComboBoxGradient->currentText());
    const int type = wizard->BackgroundData.GradientType;
    bg.ComboBoxGradient->setFocus();
    QTest::keyClick(bg.ComboBoxGradient, Qt::Key_Down);
    EXPECT_EQ(wizard->BackgroundData.GradientType, type + 1);
    EXPECT_EQ(wizard->BackgroundData.BackgroundType, btGradient);

    int categories = 0;
    GalleryCategoryAnswer() = [&](TFormGalleryCategory&) {
        ++categories;
        return 2;
    };
    QRadioButton* image = bg.Radio[TBackgroundChooser::kPhoto];
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(8, image->height() / 2));
    EXPECT_EQ(categories, 1);
    EXPECT_TRUE(gradient->isChecked());
    EXPECT_FALSE(image->isChecked());
    EXPECT_EQ(wizard->BackgroundData.BackgroundType, btGradient);
}

// The live preview as the user sees it, by its pixels.
TEST_F(WizardEmptyParams, PreviewShowsTheFirstPhotoByFillModeOverTheBackground) {
    // A tall red photo after a video: the photo is shown, fitted over a blue background.
    addClip(QStringLiteral("v.mp4"));
    addPhoto(QStringLiteral("tall.png"), Qt::red, 90, 160);
    wizard->BackgroundData.BackgroundType = btColor;
    wizard->BackgroundData.SingleColor = 0xFF0000; // blue, red in the low byte
    wizard->BackgroundToComponents();
    wizard->show();
    wizard->SetActivePage(TFormWizardEmpty::PageParamsIndex);
    wizard->RadioFillBlackBorders->click();
    TImage32& view = *wizard->Image32PreviewParams;
    auto at = [&](double X, double Y) {
        const TBitmap32& b = view.Bitmap();
        return QColor::fromRgba(b.Pixel(int(X * (b.Width() - 1)), int(Y * (b.Height() - 1))));
    };
    auto near = [](QColor A, QColor B) {
        return std::abs(A.red() - B.red()) < 24 && std::abs(A.green() - B.green()) < 24 &&
               std::abs(A.blue() - B.blue()) < 24;
    };
    ASSERT_TRUE(wctest::waitFor([&] {
        return wizard->PreviewParamsShown > 0 && !view.Bitmap().Empty() && near(at(0.02, 0.5), Qt::blue) &&
               near(at(0.5, 0.5), Qt::red);
    })) << "fitted: the background at the sides";
    // Cut to fill covers the whole frame.
    wizard->RadioFillFill->click();
    ASSERT_TRUE(wctest::waitFor([&] { return near(at(0.02, 0.5), Qt::red); }));
    EXPECT_TRUE(near(at(0.5, 0.5), Qt::red));
    // The blurred background: the sides hold the photo's colour blended over the blue.
    wizard->RadioFillBlur->click();
    ASSERT_TRUE(wctest::waitFor([&] {
        const QColor side = at(0.02, 0.5);
        return side.red() > 150 && side.blue() > 20 && side.blue() < 100;
    })) << "80 % of the blurred copy over the background";
}

} // namespace
