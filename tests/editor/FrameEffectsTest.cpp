// The glow and snow frames in the real slide editor: selecting such a layer
// shows its frame on its page; edits reach the layer after their delay as
// one undo step, dialogs cancelled put the layer back without one, presets
// are picked by values, a group or texture change is one undo step with the
// preset that goes with it, and undo shows the restored values in the frame.
// Also both frames as real windows at the editor's smallest and usual size.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "BackgroundData.h"
#include "CutBar.h"
#include "DlgFireParams.h"
#include "DlgInput.h"
#include "DlgParticlesText.h"
#include "DlgSnowParams.h"
#include "EffectEdits.h"
#include "FrameParticles.h"
#include "FrameSnow.h"
#include "FrameSnowLayer.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "SharedValues.h"
#include "TextFit.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"
#include "VeyParticlesPresets.h"
#include "WebLinks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using editortest::EditorFixture;
using editortest::waitFor;

class EffectFrames : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        if (IsSkipped()) return;
        // The user's preset files go to the test's own application-data folder.
        appData.emplace(dir.path() + QStringLiteral("/appdata/"));
    }
    int records() const { return editor->HistoryManager->Count(); }
    TSlide* darkSlide() {
        TSlide* slide = SlideContainer->GetItems(0);
        slide->mTimeLength = 3.0;
        TBackgroundData navy;
        navy.BackgroundType = btColor;
        navy.SingleColor = 0x401010;
        AddBackgroundLayer(slide, &navy, SlideContainer.get());
        SlideContainer->updateSlideTime();
        return slide;
    }
    // A glow layer from a shipped gallery preset, selected; its frame shown.
    TVeyLayerParticles* addGlow(const QString& Preset = QStringLiteral("Fire shapes/Fire star.ftf")) {
        editor->AddArea.ChooseFirePreset = [Preset] {
            return ProgramFolder() + QStringLiteral("Resources/Particles/Gallery/") + Preset;
        };
        editor->AddArea.ItemParticlesMode->trigger();
        auto* glow = dynamic_cast<TVeyLayerParticles*>(SlideContainer->getCurrentSlide()->GetCurrentLayer());
        EXPECT_NE(glow, nullptr);
        EXPECT_NE(FormParticles, nullptr);
        return glow;
    }
    TVeyLayerSnow* addSnow() {
        editor->AddArea.ItemAddSnow->trigger();
        auto* snow = dynamic_cast<TVeyLayerSnow*>(SlideContainer->getCurrentSlide()->GetCurrentLayer());
        EXPECT_NE(snow, nullptr);
        EXPECT_NE(FrameSnow, nullptr);
        return snow;
    }
    static Single prop(TVeyLayerParticles* Layer, TLayerParticlesProperties P) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return Layer->mProperties[P];
    }
    // Gives the window and Edit the keyboard focus, as a user typing does.
    void focus(QWidget* Control) {
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), wctest::waitBoundMs()));
        Control->setFocus();
        ASSERT_TRUE(waitFor([&] { return Control->hasFocus(); }));
    }
    void focus(TsQzSpinEdit* Edit) { focus(Edit->Edit()); }
    std::optional<editortest::OwnAppData> appData;
};

// ---- the glow frame ---------------------------------------------------------------

TEST_F(EffectFrames, SelectingAGlowLayerShowsItsFrameAndTheSizeSliderReachesTheLayer) {
    darkSlide();
    TFormEditor& e = open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), int(lpParticles));
    EXPECT_TRUE(FormParticles->isVisible());
    EXPECT_GT(FormParticles->ComboBoxImages->count(), 0) << "the shipped textures";
    EXPECT_EQ(FormParticles->ComboBoxImages->currentIndex(), 1) << "Fire star uses texture 2";
    EXPECT_FALSE(FormParticles->Image32Particles->pixmap().isNull()) << "the emitter's shape";

    const int before = records();
    FormParticles->TrackBarSize->setValue(1);
    ASSERT_TRUE(waitFor([&] { return std::fabs(prop(glow, lpMaxSizeX) - 0.02744f) < 1e-6; }));
    EXPECT_NEAR(prop(glow, lpMaxSizeY), 0.02744, 1e-6);
    EXPECT_EQ(records(), before + 1);
    // Read back from the layer, the slider shows 1 again.
    FormParticles->TrackBarSize->setValue(50);
    FormParticles->TimerUpdateLayer->stop();
    e.ParticlesToComponents();
    EXPECT_EQ(FormParticles->TrackBarSize->value(), 1);
    EXPECT_EQ(EffectEditValue(FormParticles->EditSize), 1);

    // Undo restores the size and the frame shows it (the editor answers the
    // history's call).
    e.HistoryManager->Undo();
    glow = dynamic_cast<TVeyLayerParticles*>(SlideContainer->getCurrentSlide()->GetCurrentLayer());
    ASSERT_NE(glow, nullptr);
    e.mSelectedUpdate = 1;
    e.TimerOpenGLTimer();
    EXPECT_GT(EffectEditValue(FormParticles->EditSize), 1);
}

TEST_F(EffectFrames, ALoneMinusWaitsAndABurstOfTypingIsOneUndoStep) {
    darkSlide();
    open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(FormParticles->EditAngle->isVisible()) << "Fire star flows freely";
    focus(FormParticles->EditAngle);
    const int before = records();
    FormParticles->EditAngle->Edit()->setText(QStringLiteral("-"));
    EXPECT_FALSE(FormParticles->TimerUpdateLayer->isActive()) << "a lone minus waits for a digit";
    FormParticles->EditAngle->Edit()->setText(QStringLiteral("4"));
    FormParticles->EditAngle->Edit()->setText(QStringLiteral("45"));
    EXPECT_EQ(FormParticles->EditAngle->Text(), QStringLiteral("45°"));
    EXPECT_TRUE(FormParticles->TimerUpdateLayer->isActive());
    ASSERT_TRUE(waitFor([&] { return std::lround(glow->mDirectionAngle) == 45; }));
    EXPECT_EQ(records(), before + 1) << "one undo step for the burst";
    EXPECT_EQ(FormParticles->KnobAngle->Angle(), 45);
}

// The frame worked as a user works it: the knob clicked, the speed bar by
// its arrow key, the count bar by small wheel steps, the flow by the arrow
// key (the hint then stands in place of the direction), a preset and a colour
// preset by the arrow keys, the last colour item opening the colour dialog,
// and a double click on the emitter's picture choosing another shape.
TEST_F(EffectFrames, TheGlowFrameWorksByMouseAndKeys) {
    darkSlide();
    TFormEditor& e = open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    TFormParticles& f = *FormParticles;
    // One undo step, after the frame's pause where there is one.
    auto oneStep = [&](const std::function<void()>& Act) {
        const int before = records();
        Act();
        EXPECT_TRUE(waitFor([&] { return records() > before && !f.TimerUpdateLayer->isActive(); }));
        EXPECT_EQ(records(), before + 1);
    };
    auto count = [&] {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return glow->mParticlesNum;
    };

    // The knob's right edge points the flow at 90°.
    oneStep([&] {
        QTest::mouseClick(f.KnobAngle, Qt::LeftButton, {},
                          QPoint(f.KnobAngle->width() - 2, f.KnobAngle->height() / 2));
    });
    EXPECT_EQ(std::lround(glow->mDirectionAngle), 90);
    EXPECT_EQ(EffectEditValue(f.EditAngle), 90);

    // Speed v is ((v + 4) / 1200)² × 240; count v is near((v + 3)² × 0.08).
    const int speed = f.TrackBarSpeed->value() + 1;
    focus(f.TrackBarSpeed);
    oneStep([&] { QTest::keyClick(f.TrackBarSpeed, Qt::Key_Right); });
    EXPECT_NEAR(prop(glow, lpVelocityMax), std::pow((speed + 4) / 1200.0, 2) * 240, 1e-6);
    const int slider = f.TrackBarNumCount->value();
    ASSERT_LE(slider, 97);
    oneStep([&] {
        // Eight eighths of a notch turn it as one notch: three lines.
        const QPointF at(f.TrackBarNumCount->rect().center());
        for (int i = 0; i < 8; ++i) {
            QWheelEvent wheel(at, f.TrackBarNumCount->mapToGlobal(at), QPoint(), QPoint(0, 15), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.TrackBarNumCount, &wheel);
        }
    });
    EXPECT_EQ(f.TrackBarNumCount->value(), slider + 3);
    EXPECT_EQ(count(), std::lround((slider + 6) * (slider + 6) * 0.08));

    ASSERT_EQ(f.ComboBoxDirection->currentIndex(), 0) << "Fire star flows freely";
    focus(f.ComboBoxDirection);
    oneStep([&] { QTest::keyClick(f.ComboBoxDirection, Qt::Key_Down); });
    EXPECT_EQ(glow->mOptions, poDirectionIn);
    EXPECT_TRUE(f.LabelAngleHint->isVisible());
    EXPECT_FALSE(f.KnobAngle->isVisible());
    EXPECT_FALSE(f.EditAngle->isVisible());

    // Two presets of the user's; the arrow key up from "Пользовательские
    // параметры" applies the one above it at once.
    TFireLayerParams values;
    values.LoadFromLayer(glow);
    TFireLayerParams small(values), large(values);
    small.Name = QStringLiteral("Small");
    small.Properties[lpMaxSizeX] = small.Properties[lpMaxSizeY] = 0.05f;
    large.Name = QStringLiteral("Large");
    large.Properties[lpMaxSizeX] = large.Properties[lpMaxSizeY] = 1.5f;
    TGroupPresets presets;
    presets.AddParams(&small);
    presets.AddParams(&large);
    ASSERT_TRUE(presets.SaveParams());
    e.ParticlesToComponents();
    ASSERT_EQ(f.ComboBoxPresets->currentText(), CAPTION_PARTIC_PARAMS_USER);
    focus(f.ComboBoxPresets);
    oneStep([&] { QTest::keyClick(f.ComboBoxPresets, Qt::Key_Up); });
    EXPECT_FLOAT_EQ(prop(glow, lpMaxSizeX), 1.5f);
    EXPECT_EQ(f.ComboBoxPresets->currentText(), QStringLiteral("Large"));
    EXPECT_TRUE(f.ButtonDeletePreset->isEnabled());
    oneStep([&] { QTest::keyClick(f.ComboBoxPresets, Qt::Key_Up); });
    EXPECT_FLOAT_EQ(prop(glow, lpMaxSizeX), 0.05f);

    // A colour preset by the arrow keys; the last item opens the dialog.
    ASSERT_GE(f.ActiveColorsPresets.GetCount(), 2) << "the shipped colours";
    focus(f.ComboBoxColors);
    const int target = f.ComboBoxColors->currentIndex() == 0 ? 1 : 0;
    oneStep([&] { QTest::keyClick(f.ComboBoxColors, target == 1 ? Qt::Key_Down : Qt::Key_Home); });
    EXPECT_TRUE(f.ActiveColorsPresets.GetParams(target)->EqualsParams(glow));
    EXPECT_EQ(f.ComboBoxColors->currentIndex(), target);
    bool opened = false;
    f.RunModal = [&](QDialog& Dialog) {
        opened = dynamic_cast<TFormFireColors*>(&Dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    int before = records();
    QTest::keyClick(f.ComboBoxColors, Qt::Key_End);
    EXPECT_TRUE(opened);
    EXPECT_EQ(records(), before) << "cancelled";
    EXPECT_TRUE(f.ActiveColorsPresets.GetParams(target)->EqualsParams(glow));

    // A double click on the emitter's picture opens the shapes.
    const QString heart = ProgramFolder() + QStringLiteral("Resources/Particles/Masks/Heart.png");
    QString offered;
    QString chosen = heart;
    e.AddArea.ChooseFromGallery = [&](const QString& Folder, const QString& Selected, bool OpenFile, bool) {
        EXPECT_TRUE(Folder.endsWith(QStringLiteral("Masks"))) << Folder.toStdString();
        EXPECT_TRUE(OpenFile);
        offered = Selected;
        return chosen;
    };
    const QString shape = glow->mMaskPath;
    oneStep([&] { QTest::mouseDClick(f.Image32Particles, Qt::LeftButton); });
    EXPECT_EQ(offered, shape) << "the shape in use is preselected";
    EXPECT_EQ(glow->mMaskPath, heart);
    chosen.clear();
    before = records();
    QTest::mouseClick(f.ButtonSelectShape, Qt::LeftButton);
    EXPECT_EQ(records(), before) << "the gallery cancelled";
    EXPECT_EQ(glow->mMaskPath, heart);
}

TEST_F(EffectFrames, PresetsArePickedByValuesTheExactOneFirst) {
    darkSlide();
    TFormEditor& e = open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    TFireLayerParams values;
    values.LoadFromLayer(glow);
    TFireLayerParams otherColours(values);
    otherColours.Name = QStringLiteral("Other colours");
    otherColours.Properties[lpColorRMax] = 0.02f;
    TFireLayerParams exact(values);
    exact.Name = QStringLiteral("Exact");
    TGroupPresets presets;
    presets.AddParams(&otherColours);
    presets.AddParams(&exact);
    ASSERT_TRUE(presets.SaveParams());

    e.ParticlesToComponents();
    EXPECT_EQ(FormParticles->ComboBoxPresets->currentText(), QStringLiteral("Exact"));
    EXPECT_TRUE(FormParticles->ButtonDeletePreset->isEnabled());

    presets.DelParams(1);
    ASSERT_TRUE(presets.SaveParams());
    e.ParticlesToComponents();
    EXPECT_EQ(FormParticles->ComboBoxPresets->currentText(), QStringLiteral("Other colours"))
        << "a preset differing in colours only";

    presets.ClearParams();
    ASSERT_TRUE(presets.SaveParams());
    e.ParticlesToComponents();
    EXPECT_EQ(FormParticles->ComboBoxPresets->currentText(), CAPTION_PARTIC_PARAMS_USER);
    EXPECT_FALSE(FormParticles->ButtonDeletePreset->isEnabled());
}

TEST_F(EffectFrames, SavingUnderAnExistingNameAsksInAnyLetterCase) {
    darkSlide();
    open();
    ASSERT_NE(addGlow(), nullptr);
    FormParticles->RunModal = [](QDialog& Dialog) {
        auto& input = dynamic_cast<TFormInput&>(Dialog);
        input.Edit->setText(QStringLiteral("  My glow "));
        input.ButtonOk->click();
        return input.result();
    };
    QTest::mouseClick(FormParticles->ButtonSavePreset, Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty()) << "a new name asks nothing";
    ASSERT_GE(FormParticles->ActiveGroupPresets.IsFoundParams(QStringLiteral("My glow")), 0);
    EXPECT_EQ(FormParticles->ComboBoxPresets->currentText(), QStringLiteral("My glow"));

    answers << IDNO;
    EXPECT_FALSE(FormParticles->CheckPresetName(QStringLiteral("MY GLOW")));
    EXPECT_EQ(asked, QStringList{MSG_QUE_PART_REPLACE_PARAMS});
    answers << IDYES;
    EXPECT_TRUE(FormParticles->CheckPresetName(QStringLiteral("my glow")));

    // Deleting asks too; No keeps the preset.
    answers << IDNO << IDYES;
    ASSERT_TRUE(FormParticles->ButtonDeletePreset->isEnabled());
    QTest::mouseClick(FormParticles->ButtonDeletePreset, Qt::LeftButton);
    EXPECT_GE(FormParticles->ActiveGroupPresets.IsFoundParams(QStringLiteral("My glow")), 0);
    QTest::mouseClick(FormParticles->ButtonDeletePreset, Qt::LeftButton);
    EXPECT_EQ(FormParticles->ActiveGroupPresets.IsFoundParams(QStringLiteral("My glow")), -1);
}

TEST_F(EffectFrames, CancellingTheColourDialogPutsThePreviewedColoursBackWithoutUndo) {
    darkSlide();
    open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    const Single red = prop(glow, lpColorRMin);
    const int before = records();
    bool previewed = false;
    FormParticles->RunModal = [&](QDialog& Dialog) {
        auto& colours = dynamic_cast<TFormFireColors&>(Dialog);
        colours.CheckBoxView->setChecked(true);
        colours.show();
        colours.EditMin[0]->Edit()->setText(QStringLiteral("3"));
        previewed = waitFor([&] { return std::fabs(prop(glow, lpColorRMin) - 3 / 255.0f) < 1e-5; });
        colours.ButtonCancel->click();
        return colours.result();
    };
    QTest::mouseClick(FormParticles->ButtonSetupColors, Qt::LeftButton);
    EXPECT_TRUE(previewed) << "the preview reaches the layer";
    EXPECT_NEAR(prop(glow, lpColorRMin), red, 1 / 255.0);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(FormParticles->FormFireColors, nullptr);

    // Applied, the colours are one undo step.
    FormParticles->RunModal = [&](QDialog& Dialog) {
        auto& colours = dynamic_cast<TFormFireColors&>(Dialog);
        colours.EditMin[0]->Edit()->setText(QStringLiteral("200"));
        colours.ButtonApply->click();
        return colours.result();
    };
    QTest::mouseClick(FormParticles->ButtonSetupColors, Qt::LeftButton);
    EXPECT_NEAR(prop(glow, lpColorRMin), 200 / 255.0, 1e-5);
    EXPECT_EQ(records(), before + 1);
}

TEST_F(EffectFrames, TheExtraParametersAreOneUndoStepWhenApplied) {
    darkSlide();
    open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    const int before = records();
    FormParticles->RunModal = [&](QDialog& Dialog) {
        auto& params = dynamic_cast<TFormFireParams&>(Dialog);
        EXPECT_FALSE(params.PanelChance[0]->isHidden()) << "the texture's first cell";
        params.EditMinTimeToHide->Edit()->setText(QStringLiteral("40"));
        params.EditMaxTimeToHide->Edit()->setText(QStringLiteral("10"));
        params.ButtonApply->click();
        return params.result();
    };
    QTest::mouseClick(FormParticles->ButtonFireParams, Qt::LeftButton);
    EXPECT_NEAR(prop(glow, lpHideTimeMin), 0.1, 1e-6);
    EXPECT_NEAR(prop(glow, lpHideTimeMax), 0.4, 1e-6);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(FormParticles->FormFireParams, nullptr);
    FormParticles->RunModal = [](QDialog&) { return int(QDialog::Rejected); };
    QTest::mouseClick(FormParticles->ButtonFireParams, Qt::LeftButton);
    EXPECT_EQ(records(), before + 1);
}

// "Ввести текст..." clicked: the text typed in its dialog and confirmed by
// Enter becomes the layer's emitter, one undo step; the dialog opens again
// on that text, and Esc leaves the layer as it is.
TEST_F(EffectFrames, AGlowTextTypedInItsDialogBecomesTheEmitter) {
    darkSlide();
    open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    const auto mask = [&] {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return glow->mMaskPath;
    };
    const int before = records();
    QString opened;
    FormParticles->RunModal = [&](QDialog& Dialog) {
        auto& text = dynamic_cast<TFormParticlesText&>(Dialog);
        text.show();
        text.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&text, wctest::waitBoundMs()));
        opened = text.EditText->text();
        QTest::mouseClick(text.EditText, Qt::LeftButton);
        text.EditText->selectAll();
        QTest::keyClicks(text.EditText, QStringLiteral("Sun"));
        QTest::keyClick(text.EditText, Qt::Key_Return);
        return text.result();
    };
    editor->IsModified = false;
    QTest::mouseClick(FormParticles->ButtonSelectText, Qt::LeftButton);
    EXPECT_TRUE(mask().startsWith(QLatin1String("*TEXTMASK*Sun||||"))) << mask().toStdString();
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(editor->IsModified);

    FormParticles->RunModal = [&](QDialog& Dialog) {
        auto& text = dynamic_cast<TFormParticlesText&>(Dialog);
        text.show();
        opened = text.EditText->text();
        QTest::keyClick(&text, Qt::Key_Escape);
        return text.result();
    };
    const QString sun = mask();
    QTest::mouseClick(FormParticles->ButtonSelectText, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("Sun"));
    EXPECT_EQ(mask(), sun);
    EXPECT_EQ(records(), before + 1);
}

TEST_F(EffectFrames, AnotherTextureIsOneUndoStep) {
    darkSlide();
    open();
    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    const int before = records();
    ASSERT_EQ(FormParticles->ComboBoxImages->currentIndex(), 1);
    focus(FormParticles->ComboBoxImages);
    QTest::keyClick(FormParticles->ComboBoxImages, Qt::Key_Up);
    EXPECT_TRUE(
        TextureGroupOf(1)->getPath(glow->mParticlesTexture[1]).endsWith(QLatin1String("Textures/1.png")));
    EXPECT_EQ(records(), before + 1);
    FormParticles->ComboBoxImagesChange(); // the same texture again
    EXPECT_EQ(records(), before + 1);
}

// ---- the snow frame ---------------------------------------------------------------

TEST_F(EffectFrames, SnowShowsItsGroupAndTheWindOnTheKnob) {
    darkSlide();
    TFormEditor& e = open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), int(lpSnow));
    EXPECT_TRUE(FrameSnow->isVisible());
    EXPECT_EQ(FrameSnow->GetActiveGroup(), 0) << "the default snow is of group Снег";
    EXPECT_GT(FrameSnow->ComboBoxImages->count(), 1);
    TSnowLayerParams params;
    params.LoadFromLayer(snow);
    params.WindAngle = 30;
    params.ApplyToLayer(snow);
    FrameSnow->SnowToComponents();
    EXPECT_EQ(FrameSnow->KnobWindAngle->Angle(), 210);
    EXPECT_EQ(EffectEditValue(FrameSnow->EditWindAngle), 210);

    const int before = records();
    focus(FrameSnow->EditWindAngle);
    FrameSnow->EditWindAngle->Edit()->setText(QStringLiteral("180"));
    ASSERT_TRUE(waitFor([&] { return std::lround(snow->mWindAngle) == 0; }));
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(FrameSnow->KnobWindAngle->Angle(), 180);
}

TEST_F(EffectFrames, SnowCountAndSpeedsAreHeldToTheirRules) {
    darkSlide();
    open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    // Written as the frame's timer reads them: not typed, so no focus.
    FrameSnow->UpdatingComponents = true;
    FrameSnow->EditCount->SetText(QStringLiteral("5"));
    FrameSnow->EditSpeedMin->SetText(QStringLiteral("10%"));
    FrameSnow->EditSpeedMax->SetText(QStringLiteral("5%"));
    FrameSnow->UpdatingComponents = false;
    FrameSnow->ComponentsToSnow();
    TSnowLayerParams read;
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.Count, 10);
    EXPECT_EQ(read.SpeedMin, 10);
    EXPECT_EQ(read.SpeedMax, 10) << "the maximum gives way to the minimum";
    // The minimum being typed gives way to the maximum.
    focus(FrameSnow->EditSpeedMin);
    FrameSnow->EditSpeedMax->SetText(QStringLiteral("20%"));
    FrameSnow->EditSpeedMin->Edit()->setText(QStringLiteral("50"));
    FrameSnow->TimerUpdateSnow->stop();
    FrameSnow->ComponentsToSnow();
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.SpeedMin, 20);
    EXPECT_EQ(read.SpeedMax, 20);
}

TEST_F(EffectFrames, ChangingTheGroupIsOneUndoStepWithThePresetThatGoesWithIt) {
    darkSlide();
    TFormEditor& e = open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    const int before = records();
    FrameSnow->ButtonTypeLayer[1]->click(); // "Листопад"
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(FrameSnow->GetActiveGroup(), 1);
    EXPECT_TRUE(SnowLayerTextureFile(snow, 1).endsWith(QLatin1String("Category 2/1.png")))
        << SnowLayerTextureFile(snow, 1).toStdString();
    EXPECT_EQ(FrameSnow->ComboBoxImages->currentIndex(), 0);
    ASSERT_GT(FrameSnow->GroupSnow[1]->ParamsPresets.size(), 3u);
    EXPECT_EQ(FrameSnow->ComboBoxParams->currentIndex(), 3);
    TSnowLayerParams read;
    read.LoadFromLayer(snow);
    EXPECT_TRUE(read.EqualsParams(FrameSnow->GroupSnow[1]->ParamsPresets[3].get()));

    // In "Другие" the texture decides: texture item 17 applies preset item 26.
    FrameSnow->ButtonTypeLayer[3]->click();
    const int other = records();
    ASSERT_GT(FrameSnow->ComboBoxImages->count(), 17);
    FrameSnow->ComboBoxImages->setCurrentIndex(17);
    FrameSnow->ComboBoxImagesChange();
    EXPECT_EQ(records(), other + 1);
    EXPECT_EQ(FrameSnow->ComboBoxParams->currentIndex(), 26);
    read.LoadFromLayer(snow);
    EXPECT_TRUE(read.EqualsParams(FrameSnow->GroupSnow[3]->ParamsPresets[26].get()));

    // Two undo steps return the leaves; the editor's answer to the history's
    // call shows their group in the frame.
    e.HistoryManager->Undo();
    e.HistoryManager->Undo();
    EXPECT_TRUE(SnowLayerTextureFile(snow, 1).endsWith(QLatin1String("Category 2/1.png")));
    e.SnowToComponents();
    EXPECT_EQ(FrameSnow->GetActiveGroup(), 1);
    EXPECT_EQ(FrameSnow->ComboBoxImages->currentIndex(), 0);
}

TEST_F(EffectFrames, CancellingTheSnowDialogPutsThePreviewedValuesBackWithoutUndo) {
    darkSlide();
    open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    TSnowLayerParams opened;
    opened.LoadFromLayer(snow);
    const int before = records();
    bool previewed = false;
    FrameSnow->RunModal = [&](QDialog& Dialog) {
        auto& params = dynamic_cast<TFormSnowParams&>(Dialog);
        params.CheckBoxPreview->setChecked(true);
        params.show();
        params.EditChance[0]->Edit()->setText(QString::number(opened.Chance1 == 60 ? 61 : 60));
        previewed = waitFor([&] { return std::lround(snow->m_Tex1Proc) != opened.Chance1; });
        params.ButtonCancel->click();
        return params.result();
    };
    editor->IsModified = false;
    FrameSnow->ButtonSnowParamsClick();
    EXPECT_TRUE(previewed) << "the preview reaches the layer";
    TSnowLayerParams read;
    read.LoadFromLayer(snow);
    EXPECT_TRUE(read.EqualsParams(&opened));
    // The opened values go through the frame's timer too, without an undo step.
    EXPECT_TRUE(FrameSnow->TimerUpdateSnow->isActive());
    EXPECT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    read.LoadFromLayer(snow);
    EXPECT_TRUE(read.EqualsParams(&opened));
    EXPECT_TRUE(editor->IsModified);
    EXPECT_EQ(records(), before);

    // Applied, the dialog's values are one undo step.
    FrameSnow->RunModal = [&](QDialog& Dialog) {
        auto& params = dynamic_cast<TFormSnowParams&>(Dialog);
        params.show();
        params.RadioAngle->click();
        params.ButtonApply->click();
        return params.result();
    };
    FrameSnow->ButtonSnowParamsClick();
    read.LoadFromLayer(snow);
    EXPECT_TRUE(read.VibrEnabled);
    EXPECT_EQ(records(), before + 1);
}

// The knob turned by the mouse, the size slider by an arrow key and the
// count slider by small wheel steps all reach the layer; the hint's lesson
// button opens its page, its close button hides it, and it stays hidden in
// the next frame.
TEST_F(EffectFrames, SnowKnobSlidersAndHintByMouseAndKeys) {
    darkSlide();
    WriteSharedBool(QStringLiteral("FrameSnow_Hint"), true);
    open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    TSnowLayerParams read;
    // The knob points at the pointer: below its centre is 180, the wind 0;
    // right of it 90, the wind -90.
    TVeyKnob* knob = FrameSnow->KnobWindAngle;
    const int before = records();
    QTest::mouseClick(knob, Qt::LeftButton, {}, QPoint(knob->width() / 2, knob->height() - 2));
    EXPECT_EQ(EffectEditValue(FrameSnow->EditWindAngle), 180);
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.WindAngle, 0);
    EXPECT_EQ(records(), before + 1);
    QTest::mouseClick(knob, Qt::LeftButton, {}, QPoint(knob->width() - 2, knob->height() / 2));
    EXPECT_EQ(EffectEditValue(FrameSnow->EditWindAngle), 90);
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.WindAngle, -90);

    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), wctest::waitBoundMs()));
    const int size = FrameSnow->TrackBarSize->value();
    FrameSnow->TrackBarSize->setFocus();
    QTest::keyClick(FrameSnow->TrackBarSize, size < 100 ? Qt::Key_Right : Qt::Key_Left);
    const int sized = size < 100 ? size + 1 : size - 1;
    EXPECT_EQ(EffectEditValue(FrameSnow->EditSize), sized);
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.Size, sized);

    // Small steps add up to one: three of a fifth of a notch each.
    QSlider* bar = FrameSnow->TrackBarCount;
    const int count = bar->value();
    for (int i = 0; i < 3; ++i) {
        const QPointF at(bar->rect().center());
        QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 15), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
    }
    EXPECT_EQ(std::abs(bar->value() - count), 1);
    EXPECT_EQ(EffectEditValue(FrameSnow->EditCount), bar->value());
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.Count, bar->value());

    // With the site's address the hint offers the lesson on slide effects.
    const auto links = CurrentWebLinks();
    const auto shell = EditorShellOpen();
    const auto restore = qScopeGuard([&] {
        SetWebLinks(*links);
        EditorShellOpen() = shell;
    });
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    QStringList opened;
    EditorShellOpen() = [&](const QString& Url) { opened << Url; };
    FreeFrameSnow();
    CreateFrameSnow(editor.get());
    QTest::mouseClick(FrameSnow->ButtonVideoSnow, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{WebLink(TWebLink::EffectsSlide)});
    EXPECT_FALSE(opened.value(0).isEmpty());

    ASSERT_FALSE(FrameSnow->PanelHint->isHidden());
    QTest::mouseClick(FrameSnow->ButtonHintSnowClose, Qt::LeftButton);
    EXPECT_TRUE(FrameSnow->PanelHint->isHidden());
    FreeFrameSnow();
    CreateFrameSnow(editor.get());
    EXPECT_TRUE(FrameSnow->PanelHint->isHidden()) << "the closed hint came back";
    // Stored shown again as the frame goes, for the tests after this one.
    FrameSnow->PanelHint->show();
}

// The snow dialog worked from the keyboard and the mouse: the chances
// balance as typed, the motion kind and the preview box are clicked (the
// box kept for the next time), a swinging angle takes its sign, a first
// value of a pair typed above the second gives way to it when left by Tab. Enter on the
// focused Cancel cancels; Enter in an edit applies what was just typed.
TEST_F(EffectFrames, SnowDialogByKeysAndClicks) {
    darkSlide();
    open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    TSnowLayerParams opened;
    opened.LoadFromLayer(snow);
    ASSERT_EQ(opened.Chance1, 33);
    ASSERT_EQ(opened.Chance3, 34);
    ASSERT_EQ(opened.AmplitudeMax, 20);
    const int before = records();
    const auto shown = [](TFormSnowParams& Params) {
        Params.show();
        Params.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Params, wctest::waitBoundMs()));
    };
    const auto typeOver = [](TsQzSpinEdit* Edit, const QString& Text) {
        Edit->Edit()->setFocus();
        Edit->Edit()->selectAll();
        QTest::keyClicks(Edit->Edit(), Text);
    };
    const auto chances = [](TFormSnowParams& Params) {
        return QStringList{Params.EditChance[0]->Text(), Params.EditChance[1]->Text(),
                           Params.EditChance[2]->Text()};
    };
    FrameSnow->RunModal = [&](QDialog& Dialog) {
        auto& params = dynamic_cast<TFormSnowParams&>(Dialog);
        shown(params);
        typeOver(params.EditChance[0], QStringLiteral("60"));
        EXPECT_EQ(chances(params), QStringList({"60%", "33%", "7%"}));
        typeOver(params.EditChance[2], QStringLiteral("50"));
        EXPECT_EQ(chances(params), QStringList({"17%", "33%", "50%"}));
        QTest::mouseClick(params.RadioAngle, Qt::LeftButton);
        EXPECT_TRUE(params.RadioAngle->isChecked());
        EXPECT_FALSE(params.PanelSwinging->isHidden());
        EXPECT_TRUE(params.PanelSpinning->isHidden());
        // The preview box ticked again asks for a preview without undo step;
        // left unticked, the next dialog opens so.
        EXPECT_TRUE(params.CheckBoxPreview->isChecked());
        QTest::mouseClick(params.CheckBoxPreview, Qt::LeftButton);
        FrameSnow->TimerUpdateSnow->stop();
        QTest::mouseClick(params.CheckBoxPreview, Qt::LeftButton);
        EXPECT_TRUE(FrameSnow->TimerUpdateSnow->isActive());
        EXPECT_EQ(FrameSnow->UpdateTag(), 1);
        QTest::mouseClick(params.CheckBoxPreview, Qt::LeftButton);
        params.ButtonCancel->setFocus();
        QTest::keyClick(params.ButtonCancel, Qt::Key_Return);
        EXPECT_FALSE(params.isVisible());
        return params.result();
    };
    QTest::mouseClick(FrameSnow->ButtonSnowParams, Qt::LeftButton);
    TSnowLayerParams read;
    read.LoadFromLayer(snow);
    EXPECT_TRUE(read.EqualsParams(&opened)) << "Enter on Cancel applied the dialog";
    EXPECT_FALSE(read.VibrEnabled);
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    EXPECT_EQ(records(), before);

    FrameSnow->RunModal = [&](QDialog& Dialog) {
        auto& params = dynamic_cast<TFormSnowParams&>(Dialog);
        shown(params);
        EXPECT_FALSE(params.CheckBoxPreview->isChecked());
        // Swinging, whose angles take a sign ("-" alone waits for digits).
        QTest::mouseClick(params.RadioAngle, Qt::LeftButton);
        typeOver(params.EditAngle1, QStringLiteral("-"));
        EXPECT_EQ(params.EditAngle1->Text().remove(QChar(0x00B0)), QStringLiteral("-"));
        QTest::keyClicks(params.EditAngle1->Edit(), QStringLiteral("45"));
        QTest::keyClick(params.EditAngle1->Edit(), Qt::Key_Tab);
        typeOver(params.EditAmplitude1, QStringLiteral("90"));
        QTest::keyClick(params.EditAmplitude1->Edit(), Qt::Key_Tab);
        EXPECT_EQ(params.EditAmplitude1->Text(), QStringLiteral("20%"));
        typeOver(params.EditPeriod1, QStringLiteral("15"));
        QTest::keyClick(params.EditPeriod1->Edit(), Qt::Key_Return);
        EXPECT_FALSE(params.isVisible());
        return params.result();
    };
    QTest::mouseClick(FrameSnow->ButtonSnowParams, Qt::LeftButton);
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.AmplitudeMin, 20);
    EXPECT_EQ(read.AmplitudeMax, 20);
    EXPECT_EQ(read.PeriodMin, 15);
    EXPECT_TRUE(read.VibrEnabled);
    EXPECT_EQ(read.VibrAngleMin, -45);
    EXPECT_EQ(records(), before + 1);
}

TEST_F(EffectFrames, SnowPresetsSavedUnderAnExistingNameAsk) {
    darkSlide();
    open();
    ASSERT_NE(addSnow(), nullptr);
    TSnowGroup& group = *FrameSnow->GroupSnow[0];
    ASSERT_FALSE(group.ParamsPresets.empty());
    const QString existing = group.ParamsPresets[0]->Name;
    answers << IDNO;
    EXPECT_FALSE(FrameSnow->CheckPresetName(existing.toUpper()));
    EXPECT_EQ(asked, QStringList{MSG_QUE_REPLACE_SNOW_PARAMS});
    EXPECT_TRUE(FrameSnow->CheckPresetName(QStringLiteral("A name of my own")));
    const size_t count = group.ParamsPresets.size();
    FrameSnow->RunModal = [](QDialog& Dialog) {
        auto& input = dynamic_cast<TFormInput&>(Dialog);
        input.Edit->setText(QStringLiteral("Mine"));
        input.ButtonOk->click();
        return input.result();
    };
    FrameSnow->ButtonSaveParamsClick();
    EXPECT_EQ(group.ParamsPresets.size(), count + 1);
    EXPECT_GE(FrameSnow->ComboBoxParams->findText(QStringLiteral("Mine")), 0);
    EXPECT_TRUE(
        QFileInfo::exists(AppDataManager->AppDirectory + SnowGroupFolder(0) + QStringLiteral("Params.data")));
}

// The frame's own controls as a user works them: the preset and texture
// lists by their keys, the preset buttons by the mouse and the input box by
// typing and Enter.
TEST_F(EffectFrames, SnowPresetsAndTexturesByKeysAndClicks) {
    darkSlide();
    open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    TSnowGroup& group = *FrameSnow->GroupSnow[0];
    ASSERT_GT(group.ParamsPresets.size(), 2u);
    QComboBox* presets = FrameSnow->ComboBoxParams;
    const auto layerIs = [&](const TSnowLayerParams* Preset) {
        TSnowLayerParams read;
        read.LoadFromLayer(snow);
        return read.EqualsParams(Preset);
    };
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), wctest::waitBoundMs()));
    presets->setFocus();
    int before = records();
    QTest::keyClick(presets, Qt::Key_Home);
    EXPECT_EQ(presets->currentIndex(), 0);
    EXPECT_TRUE(layerIs(group.ParamsPresets[0].get()));
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(FrameSnow->ButtonDeleteParams->isEnabled());
    QTest::keyClick(presets, Qt::Key_Down);
    EXPECT_EQ(presets->currentIndex(), 1);
    EXPECT_TRUE(layerIs(group.ParamsPresets[1].get()));
    EXPECT_EQ(records(), before + 2);
    // The last entry stands for the values as they are: nothing applied.
    QTest::keyClick(presets, Qt::Key_End);
    EXPECT_EQ(presets->currentIndex(), presets->count() - 1);
    EXPECT_TRUE(layerIs(group.ParamsPresets[1].get()));
    EXPECT_EQ(records(), before + 2);
    EXPECT_FALSE(FrameSnow->ButtonDeleteParams->isEnabled());

    // "−" asks; No keeps the preset, Yes removes it into the user's file.
    QTest::keyClick(presets, Qt::Key_Home);
    const size_t count = group.ParamsPresets.size();
    const QString first = group.ParamsPresets[0]->Name;
    answers << IDNO << IDYES;
    QTest::mouseClick(FrameSnow->ButtonDeleteParams, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{MSG_QUE_DEL_SNOW_PARAMS});
    EXPECT_EQ(group.ParamsPresets.size(), count);
    QTest::mouseClick(FrameSnow->ButtonDeleteParams, Qt::LeftButton);
    EXPECT_EQ(group.ParamsPresets.size(), count - 1);
    EXPECT_NE(group.ParamsPresets[0]->Name, first);
    EXPECT_TRUE(
        QFileInfo::exists(AppDataManager->AppDirectory + SnowGroupFolder(0) + QStringLiteral("Params.data")));

    // "+" with a name typed over the offered one and Enter: the shown values
    // under that name, picked in the list at once.
    FrameSnow->RunModal = [](QDialog& Dialog) {
        auto& input = dynamic_cast<TFormInput&>(Dialog);
        input.show();
        input.Edit->selectAll();
        QTest::keyClicks(input.Edit, QStringLiteral("Drift"));
        QTest::keyClick(input.Edit, Qt::Key_Return);
        return input.result();
    };
    QTest::mouseClick(FrameSnow->ButtonSaveParams, Qt::LeftButton);
    ASSERT_EQ(group.ParamsPresets.size(), count);
    EXPECT_EQ(group.ParamsPresets.back()->Name, QStringLiteral("Drift"));
    EXPECT_EQ(presets->currentText(), QStringLiteral("Drift"));

    // In "Другие", clicked, the texture list's last entry by End: item 26
    // goes with preset item 31, Up to item 25 with preset item 18; each one
    // undo step.
    QTest::mouseClick(FrameSnow->ButtonTypeLayer[3], Qt::LeftButton);
    ASSERT_EQ(FrameSnow->GetActiveGroup(), 3);
    TSnowGroup& other = *FrameSnow->GroupSnow[3];
    ASSERT_EQ(FrameSnow->ComboBoxImages->count(), 27);
    ASSERT_GT(other.ParamsPresets.size(), 31u);
    FrameSnow->ComboBoxImages->setFocus();
    before = records();
    QTest::keyClick(FrameSnow->ComboBoxImages, Qt::Key_End);
    EXPECT_TRUE(SnowLayerTextureFile(snow, 1).endsWith(QLatin1String("Category 4/27.png")));
    EXPECT_EQ(presets->currentIndex(), 31);
    EXPECT_TRUE(layerIs(other.ParamsPresets[31].get()));
    EXPECT_EQ(records(), before + 1);
    QTest::keyClick(FrameSnow->ComboBoxImages, Qt::Key_Up);
    EXPECT_TRUE(SnowLayerTextureFile(snow, 1).endsWith(QLatin1String("Category 4/26.png")));
    EXPECT_EQ(presets->currentIndex(), 18);
    EXPECT_TRUE(layerIs(other.ParamsPresets[18].get()));
    EXPECT_EQ(records(), before + 2);
    // The group the layer is in, clicked again: nothing changes.
    QTest::mouseClick(FrameSnow->ButtonTypeLayer[3], Qt::LeftButton);
    EXPECT_TRUE(SnowLayerTextureFile(snow, 1).endsWith(QLatin1String("Category 4/26.png")));
    EXPECT_EQ(records(), before + 2);
}

// Values typed and left at once with Tab reach the layer: a speed that gives
// way to its partner, a count held to its least, and a partial entry left as
// typed while the user is still typing.
TEST_F(EffectFrames, SnowValuesTypedAndLeftWithTab) {
    darkSlide();
    open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    const auto typeOver = [&](TsQzSpinEdit* Edit, const QString& Text) {
        focus(Edit);
        Edit->Edit()->selectAll();
        QTest::keyClicks(Edit->Edit(), Text);
    };
    TSnowLayerParams read;
    typeOver(FrameSnow->EditSpeedMax, QStringLiteral("20"));
    QTest::keyClick(FrameSnow->EditSpeedMax->Edit(), Qt::Key_Tab);
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.SpeedMax, 20);
    // The minimum typed above the maximum gives way to it.
    typeOver(FrameSnow->EditSpeedMin, QStringLiteral("50"));
    ASSERT_TRUE(FrameSnow->TimerUpdateSnow->isActive());
    QTest::keyClick(FrameSnow->EditSpeedMin->Edit(), Qt::Key_Tab);
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.SpeedMin, 20);
    EXPECT_EQ(read.SpeedMax, 20);
    EXPECT_EQ(FrameSnow->EditSpeedMin->Text(), QStringLiteral("20%"));
    // The maximum typed below the minimum, left by Tab: the minimum's value.
    typeOver(FrameSnow->EditSpeedMin, QStringLiteral("10"));
    QTest::keyClick(FrameSnow->EditSpeedMin->Edit(), Qt::Key_Tab);
    typeOver(FrameSnow->EditSpeedMax, QStringLiteral("5"));
    QTest::keyClick(FrameSnow->EditSpeedMax->Edit(), Qt::Key_Tab);
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.SpeedMin, 10);
    EXPECT_EQ(read.SpeedMax, 10);

    // "5" on its way to "50" stays as typed; a lone "5" left is 10.
    typeOver(FrameSnow->EditCount, QStringLiteral("5"));
    EXPECT_EQ(FrameSnow->EditCount->Text(), QStringLiteral("5"));
    QTest::keyClicks(FrameSnow->EditCount->Edit(), QStringLiteral("0"));
    QTest::keyClick(FrameSnow->EditCount->Edit(), Qt::Key_Tab);
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.Count, 50);
    typeOver(FrameSnow->EditCount, QStringLiteral("5"));
    QTest::keyClick(FrameSnow->EditCount->Edit(), Qt::Key_Tab);
    read.LoadFromLayer(snow);
    EXPECT_EQ(read.Count, 10);
    EXPECT_EQ(FrameSnow->EditCount->Text(), QStringLiteral("10"));
}

// ---- as the user sees them --------------------------------------------------------

// In English and German: the shipped textures and presets are named in the
// interface language, the frames shot at the editor's smallest and usual size.
TEST_F(EffectFrames, BothFramesAsScreenshots) {
    darkSlide();
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        const auto scope = wctest::BuiltProgramLanguage(language);
        TFormEditor& e = open();
        const auto items = [](QComboBox* Box) {
            QStringList out;
            for (int i = 0; i < Box->count(); ++i)
                out << Box->itemText(i);
            return out;
        };
        for (const bool smallest : {true, false}) {
            if (smallest)
                e.resize(e.minimumSize());
            else
                e.resize(1000, 740);
            for (const bool glow : {true, false}) {
                QWidget* frame = nullptr;
                if (glow) {
                    ASSERT_NE(addGlow(), nullptr);
                    frame = FormParticles;
                } else {
                    ASSERT_NE(addSnow(), nullptr);
                    frame = FrameSnow;
                }
                ASSERT_TRUE(waitFor([&] { return frame->isVisible(); }));
                if (!glow) {
                    // The default snow's own values, not the fields' initial ones.
                    EXPECT_EQ(FrameSnow->EditSpeedMin->Text(), QStringLiteral("10%"));
                    EXPECT_EQ(FrameSnow->EditWindAngle->Text(), QStringLiteral("210°"));
                }
                const QRect area(frame->mapTo(&e, QPoint(0, 0)), frame->size());
                // The page switch and the filled fields reach the screen some
                // time later: painted now, and the glow's shape waited for.
                e.repaint();
                const QRect shape(FormParticles ? FormParticles->Image32Particles->mapTo(&e, QPoint(0, 0))
                                                : QPoint(),
                                  FormParticles ? FormParticles->Image32Particles->size() : QSize());
                auto whiteIn = [&](const QImage& Shot) {
                    int n = 0;
                    for (int y = shape.top(); y <= shape.bottom(); y += 3)
                        for (int x = shape.left(); x <= shape.right(); x += 3)
                            n += Shot.valid(x, y) && qGray(Shot.pixel(x, y)) > 200;
                    return n;
                };
                const QImage shot = wctest::grabWhen(e, [&](const QImage& s) {
                    return editortest::distinctColours(s, area) > 20 && (!glow || whiteIn(s) > 50);
                });
                const QString name =
                    QStringLiteral("%1-frame%2-%3")
                        .arg(glow ? QStringLiteral("particles") : QStringLiteral("snow"),
                             smallest ? QStringLiteral("-smallest") : QString(), QLatin1String(code));
                const bool german = language == 2;
                if (glow) {
                    EXPECT_TRUE(items(FormParticles->ComboBoxImages)
                                    .contains(german ? QStringLiteral("Sanftes Leuchten")
                                                     : QStringLiteral("Soft glow")))
                        << items(FormParticles->ComboBoxImages).join(u", ").toStdString();
                    const QStringList presets = items(FormParticles->ComboBoxPresets);
                    for (const char* shipped : {"Calm glow", "Bright fire", "Sparkle"})
                        EXPECT_EQ(presets.contains(QLatin1String(shipped)), !german)
                            << shipped << ": " << presets.join(u", ").toStdString();
                    EXPECT_TRUE(presets.contains(german ? QStringLiteral("Ruhiges Leuchten")
                                                        : QStringLiteral("Calm glow")));
                } else {
                    const QStringList presets = items(FrameSnow->ComboBoxParams);
                    EXPECT_TRUE(
                        presets.contains(german ? QStringLiteral("Vorlage 1") : QStringLiteral("Preset 1")))
                        << presets.join(u", ").toStdString();
                    EXPECT_EQ(presets.filter(QStringLiteral("Preset")).isEmpty(), german);
                }
                if (language == 0) {
                    EXPECT_EQ(wctest::cyrillicTexts(frame), QStringList()) << name.toStdString();
                }
                ASSERT_TRUE(wctest::saveScreenshot(shot, name));
                EXPECT_GT(editortest::distinctColours(shot, area), 20) << name.toStdString();
                // The frame's last control is inside the page, not cut off.
                QWidget* last = glow ? static_cast<QWidget*>(FormParticles->ComboBoxPresets)
                                     : static_cast<QWidget*>(FrameSnow->ButtonSnowParams);
                const QRect page(e.PageControlLayers->mapTo(&e, QPoint(0, 0)), e.PageControlLayers->size());
                const QRect control(last->mapTo(&e, QPoint(0, 0)), last->size());
                EXPECT_TRUE(page.contains(control)) << name.toStdString();
            }
        }
    }
}

// The paused preview draws an edit of an effect page as soon as it is
// written, without a seek or Play: the snow's count and the glow's size.
TEST_F(EffectFrames, ThePausedPreviewDrawsEachEffectEditAtOnce) {
    darkSlide();
    TFormEditor& e = open();
    TVeyLayerSnow* snow = addSnow();
    ASSERT_NE(snow, nullptr);
    // Paused, every refill over, the render thread asleep: nothing more is drawn by itself.
    const auto settled = [&](QTimer* Timer) {
        return waitFor([&] {
            return !Timer->isActive() && e.RenderThread->isStopped() && e.RenderThread->mAsleep.load();
        });
    };
    ASSERT_TRUE(settled(FrameSnow->TimerUpdateSnow));
    int64_t before = e.FramesToPanel();
    const int count = FrameSnow->TrackBarCount->value();
    FrameSnow->TrackBarCount->setValue(count > 50 ? count - 40 : count + 40);
    ASSERT_TRUE(waitFor([&] { return !FrameSnow->TimerUpdateSnow->isActive(); }));
    EXPECT_TRUE(waitFor([&] { return e.FramesToPanel() > before; })) << "the snow count was not drawn";

    TVeyLayerParticles* glow = addGlow();
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(settled(FormParticles->TimerUpdateLayer));
    before = e.FramesToPanel();
    FormParticles->TrackBarSize->setValue(FormParticles->TrackBarSize->value() > 10 ? 1 : 60);
    ASSERT_TRUE(waitFor([&] { return !FormParticles->TimerUpdateLayer->isActive(); }));
    EXPECT_TRUE(waitFor([&] { return e.FramesToPanel() > before; })) << "the glow size was not drawn";
}

} // namespace
