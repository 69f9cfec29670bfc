// The glow frame's two dialogs and the snow dialog: what typing into their
// fields does (balanced chances, ordered pairs on apply, the edit being typed
// giving way), the values they show and store, the texture cells beside the
// chances, Cancel putting the opening values back; also as real windows.
#include "ButtonKeysCheck.h"
#include "CutBar.h"
#include "DlgFireParams.h"
#include "DlgSnowParams.h"
#include "EffectEdits.h"
#include "FrameSnowLayer.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "VeyParticlesPresets.h"
#include "Wheel.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// What a user's typing leaves in the field: the text replaced as a whole.
void typeInto(TsQzSpinEdit* Edit, const QString& Text) {
    // setText signals the change at once, so the field's handlers have run when this returns. It
    // needs neither focus nor a shown window.
    Edit->Edit()->setText(Text);
}

int shown(TsQzSpinEdit* Edit) {
    return EffectEditValue(Edit);
}

std::array<int, 3> chances(const std::array<TsQzSpinEdit*, 3>& Edits) {
    return {shown(Edits[0]), shown(Edits[1]), shown(Edits[2])};
}

// A strip of Cells square cells of side 16.
QString strip(const wctest::TempDir& Dir, int Cells) {
    // The number of cells sets the width alone: three cells make a picture of 48 by 16. The count
    // is also in the file name, so strips of different lengths in one directory do not overwrite
    // each other.
    QImage image(16 * Cells, 16, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    const QString file = Dir.file(QStringLiteral("strip%1.png").arg(Cells));
    image.save(file);
    return file;
}

// Fire parameters whose three texture chances are a, b and c percent.
TFireLayerParams fireChances(int a, int b, int c) {
    TFireLayerParams params;
    params.Properties[lpTexProc1] = a;
    params.Properties[lpTexProc2] = b;
    params.Properties[lpTexProc3] = c;
    return params;
}

} // namespace

// Characters that do not belong to a number are dropped and the suffix is put back, so "4 5%"
// becomes 45% and "12x" becomes 12%. Where no digit is left, as with "x", the text counts as
// unfinished and wait is set.
TEST(EffectEdits, TypingIsTidiedAndALoneMinusWaits) {
    struct Case {
        const char* Typed;
        const char* Suffix;
        bool Wait;
        const char* Tidy;
    } cases[] = {
        {"-", "°", true, "-"},       {"", "%", true, ""},          {"45", "°", false, "45°"},
        {"4 5%", "%", false, "45%"}, {"-30°", "°", false, "-30°"}, {"12x", "%", false, "12%"},
        {"x", "%", true, ""},
    };
    for (const Case& c : cases) {
        bool wait = false;
        const QString tidy =
            TidyEffectEditText(QString::fromUtf8(c.Typed), QString::fromUtf8(c.Suffix), wait);
        EXPECT_EQ(wait, c.Wait) << c.Typed;
        // The tidied text matters only when there is a number to show, so waiting cases are
        // checked for the flag alone.
        if (!c.Wait) {
            EXPECT_EQ(tidy, QString::fromUtf8(c.Tidy)) << c.Typed;
        }
    }
    // In a field being typed in: the caret stands before the sign, and a
    // waiting field raises no change.
    TsQzSpinEdit* edit = MakeEffectEdit(nullptr, "Edit", -360, 360, QStringLiteral("°"), 4);
    // The edit is made without a parent, so nothing else would delete it. The pointer also covers
    // the early returns of the ASSERT lines below.
    std::unique_ptr<TsQzSpinEdit> owner(edit);
    edit->show();
    edit->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit, wctest::waitBoundMs()));
    edit->Edit()->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return edit->Edit()->hasFocus(); }));
    int changes = 0;
    OnEffectEditChanged(edit, edit, [&] { ++changes; });
    typeInto(edit, QStringLiteral("-"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(edit->Text().startsWith(QLatin1Char('-'))) << edit->Text().toStdString();
    typeInto(edit, QStringLiteral("-45"));
    // At least one, not exactly one: putting the sign behind the number changes the text again and
    // may signal once more.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(edit->Text(), QStringLiteral("-45°"));
    // Position 3 is right behind "-45", so further digits go in front of the degree sign.
    EXPECT_EQ(edit->Edit()->cursorPosition(), 3);
    EXPECT_EQ(shown(edit), -45);
}

TEST(FireParamsDialog, TheSecondChanceGivesWayToTheFirst) {
    TFormFireParams form;
    TFireLayerParams params = fireChances(70, 20, 10);
    form.ParamsToComponents(params);
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{70, 20, 10}));
    // 70 and 50 would exceed 100, so the second is cut to the 30 that the first leaves, and the
    // third falls to 0. When the first then drops to 10, the second stays at 30 and the third
    // takes the remaining 60.
    typeInto(form.EditChance[1], QStringLiteral("50"));
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{70, 30, 0}));
    typeInto(form.EditChance[0], QStringLiteral("10"));
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{10, 30, 60}));
    form.ComponentsToParams(params);
    EXPECT_FLOAT_EQ(params.Properties[lpTexProc3], 60);
}

// The third chance is what the other two leave: read-only, the wheel over it
// changes nothing; the first takes a fine wheel's parts as whole steps.
TEST(FireParamsDialog, TheReadOnlyThirdChanceIgnoresTheWheel) {
    TFormFireParams form;
    TFireLayerParams params = fireChances(70, 20, 10);
    form.ParamsToComponents(params);
    ASSERT_TRUE(form.EditChance[2]->ReadOnly());
    // Two full notches of 120, then eight parts of 15 that add up to one more. Neither kind may
    // move the read-only field.
    wctest::turnWheel(*form.EditChance[2], 120, 2);
    wctest::turnWheel(*form.EditChance[2], 15, 8);
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{70, 20, 10}));
    // Eight parts of -15 add up to -120, one notch down, so the first chance goes from 70 to 69
    // and not down by eight.
    wctest::turnWheel(*form.EditChance[0], -15, 8);
    EXPECT_EQ(shown(form.EditChance[0]), 69);
}

TEST(FireParamsDialog, ApplyPutsEachPairInOrderAndStoresLifeTimesOf08Seconds) {
    TFormFireParams form;
    TFireLayerParams params;
    // With this flag set the life-time edits are disabled. Clicking the check box both enables
    // them and clears the flag that is read back below.
    params.SpeedUseOtherParams = true;
    form.ParamsToComponents(params);
    EXPECT_FALSE(form.EditMinLifeTime->isEnabled()) << "life times follow the speed";
    form.show();
    QTest::mouseClick(form.CheckBoxLifeTime, Qt::LeftButton);
    EXPECT_TRUE(form.EditMinLifeTime->isEnabled());
    // Both pairs are typed the wrong way round and Apply swaps them. Life times are percentages of
    // 0.8 s, so 20 gives 0.16 and 80 gives 0.64; angles are hundredths, so -40 gives -0.4.
    typeInto(form.EditMinLifeTime, QStringLiteral("80"));
    typeInto(form.EditMaxLifeTime, QStringLiteral("20"));
    typeInto(form.EditMinAngle, QStringLiteral("50"));
    typeInto(form.EditMaxAngle, QStringLiteral("-40"));
    form.ButtonApply->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The form still exists after Apply has closed it, so its controls can be read, now with the
    // pairs in order.
    form.ComponentsToParams(params);
    EXPECT_FALSE(params.SpeedUseOtherParams);
    EXPECT_NEAR(params.Properties[lpLifeTimeMin], 0.16, 1e-6);
    EXPECT_NEAR(params.Properties[lpLifeTimeMax], 0.64, 1e-6);
    EXPECT_NEAR(params.Properties[lpRotateAngleMin], -0.4, 1e-6);
    EXPECT_NEAR(params.Properties[lpRotateAngleMax], 0.5, 1e-6);
}

TEST(FireParamsDialog, ValuesAndSpreadsSurviveTheRoundTrip) {
    TFormFireParams form;
    TFireLayerParams params;
    // Spreads are shown on a scale where 95 is 100 percent: 80 / 95 is 84.2, shown as 84, and 84 *
    // 0.95 is 79.8, which rounds back to 80.
    params.SpeedDispersion = 80;
    params.SizeDispersion = 95;
    params.Properties[lpHideTimeMin] = 0.25f;
    params.Properties[lpRotateVelocityMax] = -0.75f;
    form.ParamsToComponents(params);
    EXPECT_EQ(shown(form.EditSpeedDispersion), 84);
    EXPECT_EQ(shown(form.EditSizeDispersion), 100);
    TFireLayerParams back(params);
    form.ComponentsToParams(back);
    EXPECT_EQ(back.SpeedDispersion, 80);
    EXPECT_EQ(back.SizeDispersion, 95);
    for (int i = lpAccelirationMin; i < lpNum; ++i) {
        if (i >= lpTexNum && i <= lpTexProc3) continue;          // whole percent
        if (i == lpLifeTimeToShow || i >= lpColorRMin) continue; // not in this dialog
        // The fields hold whole hundredths, so a value may come back off by up to half of one.
        EXPECT_NEAR(back.Properties[size_t(i)], params.Properties[size_t(i)], 0.005) << "property " << i;
    }
}

TEST(EffectDialogs, TheTextureCellsShowBesideTheirChances) {
    wctest::TempDir dir;
    TFormFireParams fire;
    TFormSnowParams snow;
    // One cell first, then three, so that rows hidden for the short strip have to appear again for
    // the long one.
    for (int cells : {1, 3}) {
        const QString file = strip(dir, cells);
        fire.FillTextures(file);
        snow.FillTextures(file);
        for (int i = 0; i < 3; ++i) {
            // The dialogs are not shown here, so isVisible would be false for each row. isHidden
            // reports what FillTextures set on the row itself.
            EXPECT_EQ(!fire.PanelChance[size_t(i)]->isHidden(), i < cells) << cells << " cells, row " << i;
            EXPECT_EQ(!snow.PanelChance[size_t(i)]->isHidden(), i < cells) << cells << " cells, row " << i;
        }
    }
    // A picture that cannot be loaded has no cells, so even the first row, shown a moment ago, is
    // hidden.
    fire.FillTextures(dir.file(QStringLiteral("missing.png")));
    EXPECT_TRUE(fire.PanelChance[0]->isHidden());
}

TEST(FireColorsDialog, ShowsHundredthsAsBytesPreviewsAndCancelPutsTheOpeningValuesBack) {
    TFormFireColors form;
    // Ticked before OnPreview is set, so ticking it cannot add to the count that must still be 0
    // after the values are shown.
    form.CheckBoxView->setChecked(true);
    int previews = 0;
    form.OnPreview = [&] { ++previews; };
    TFireLayerParams params;
    params.Properties[lpColorRMin] = 0.5f;
    params.Properties[lpColorBMax] = 1.0f;
    form.ParamsToComponents(params);
    EXPECT_EQ(previews, 0) << "showing values is no edit";
    // 0.5 * 255 is 127.5, shown as 128, and 1.0 becomes 255.
    EXPECT_EQ(shown(form.EditMin[0]), 128);
    EXPECT_EQ(shown(form.EditMax[1]), 255) << "the second row is blue";
    EXPECT_EQ(form.CutBar[0]->CutBegin(), 128);
    form.show();
    // The values as shown before any edit; Cancel has to bring exactly these back.
    const auto opened = form.Shown();
    typeInto(form.EditMin[0], QStringLiteral("10"));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(form.CutBar[0]->CutBegin(), 10);
    // The bar dragged by its left handle sets its row's edits, and previews.
    TCutBar& bar = *form.CutBar[0];
    // Drawing the bar fixes where its left handle lies, which LastCutLeft then reports. The press
    // goes 4 pixels inside that corner.
    bar.PaintToBuffer();
    const QPoint grip = bar.LastCutLeft() + QPoint(4, 4);
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(40, 0));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(40, 0));
    // How far 40 pixels move the value depends on the width of the bar, so only the direction is
    // checked, and the edit is compared with whatever the bar ended on.
    EXPECT_GT(bar.CutBegin(), 10);
    EXPECT_EQ(shown(form.EditMin[0]), bar.CutBegin());
    EXPECT_GE(previews, 2);
    // The preview box ticked again previews as an edit does.
    const int previewed = previews;
    QTest::mouseClick(form.CheckBoxView, Qt::LeftButton);
    QTest::mouseClick(form.CheckBoxView, Qt::LeftButton);
    EXPECT_TRUE(form.CheckBoxView->isChecked());
    EXPECT_GT(previews, previewed);
    form.ButtonCancel->click();
    EXPECT_EQ(form.Shown(), opened);
    EXPECT_GE(previews, 2) << "the opening values previewed again";
    TFireLayerParams back;
    form.ComponentsToParams(back);
    // The result is 128 / 255, about 0.502, and not the 0.5 that went in: the dialog works in
    // whole bytes, so it returns the rounded value.
    EXPECT_NEAR(back.Properties[lpColorRMin], 128 / 255.0, 1e-6);
}

TEST(SnowParamsDialog, ChancesFollowTheOneTypedAndPreview) {
    TFormSnowParams form;
    form.CheckBoxPreview->setChecked(true);
    int previews = 0;
    form.OnPreview = [&] { ++previews; };
    TSnowLayerParams params; // 33, 33, 34
    form.ParamsToComponents(params);
    EXPECT_FALSE(form.IsModified);
    // Unlike in the fire dialog, the third chance can be typed too. 60 in the first leaves 100 -
    // 60 - 33 = 7 for the third; 50 in the third then leaves 100 - 33 - 50 = 17 for the first.
    typeInto(form.EditChance[0], QStringLiteral("60"));
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{60, 33, 7}));
    typeInto(form.EditChance[2], QStringLiteral("50"));
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{17, 33, 50}));
    // One preview for each typed value: the chance that is adjusted along with it must not raise a
    // second one.
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(form.IsModified);
    // While the frame writes the controls nothing is balanced.
    bool frameWriting = true;
    form.FrameUpdating = [&] { return frameWriting; };
    // The three now add up to 173 and stay that way, since a frame writing its fields one after
    // another must not have the earlier ones changed under it.
    typeInto(form.EditChance[0], QStringLiteral("90"));
    EXPECT_EQ(chances(form.EditChance), (std::array<int, 3>{90, 33, 50}));
}

TEST(SnowParamsDialog, MotionKindShowsItsEditsAndPairsComeBackInOrder) {
    TFormSnowParams form;
    TSnowLayerParams params;
    params.VibrEnabled = true;
    params.VibrAngleMin = -20;
    params.VibrAngleMax = 45;
    form.ParamsToComponents(params);
    EXPECT_TRUE(form.RadioAngle->isChecked());
    // The two panels exclude each other: VibrEnabled shows the swinging one, and choosing the
    // other radio button swaps them and counts as a change.
    EXPECT_TRUE(form.PanelSpinning->isHidden());
    EXPECT_FALSE(form.PanelSwinging->isHidden());
    EXPECT_EQ(form.EditAngle1->Text(), QStringLiteral("-20°"));
    form.RadioAngleSpeed->click();
    EXPECT_TRUE(form.PanelSwinging->isHidden());
    EXPECT_TRUE(form.IsModified);
    // A minimum above its maximum is not swapped here, as the fire dialog does on Apply: 70 and 30
    // come back as 70 and 70.
    typeInto(form.EditAmplitude1, QStringLiteral("70"));
    typeInto(form.EditAmplitude2, QStringLiteral("30"));
    TSnowLayerParams back;
    form.ComponentsToParams(back);
    EXPECT_FALSE(back.VibrEnabled);
    EXPECT_EQ(back.AmplitudeMin, 70) << "the minimum is taken as shown";
    EXPECT_EQ(back.AmplitudeMax, 70) << "the maximum gives way";
    // The angles are still read from their edits although their panel is hidden, so switching the
    // kind of motion does not lose them.
    EXPECT_EQ(back.VibrAngleMin, -20);
    EXPECT_EQ(back.VibrAngleMax, 45);
}

TEST(SnowParamsDialog, ApplyRunsTheFramesApplyBeforeClosing) {
    TFormSnowParams form;
    bool applied = false;
    // The handler looks at the result itself, because the order of applying and closing can no
    // longer be seen once click has returned.
    form.OnApply = [&] {
        applied = true;
        EXPECT_NE(form.result(), QDialog::Accepted) << "applied while the dialog still shows";
    };
    form.ButtonApply->click();
    EXPECT_TRUE(applied);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// In each dialog Enter or Space on the Cancel the user tabbed to cancels,
// and Enter in a value's field applies.
TEST(EffectDialogs, EnterAndSpacePressTheFocusedButtonAndEnterElsewhereApplies) {
    // Generic, because the dialogs share no base class that declares ButtonCancel. The comparison
    // with a one-name list also fails if a key clicks two buttons or none.
    const auto check = [](auto& Dialog) {
        EXPECT_EQ(wctest::clickedByKey(Dialog, Dialog.ButtonCancel, Qt::Key_Return),
                  QStringList{"ButtonCancel"});
        EXPECT_EQ(Dialog.result(), QDialog::Rejected);
        EXPECT_EQ(wctest::clickedByKey(Dialog, Dialog.ButtonCancel, Qt::Key_Space),
                  QStringList{"ButtonCancel"});
        // Cancel has closed the dialog, and the search below accepts only visible fields, so it is
        // shown again first.
        Dialog.show();
        QLineEdit* field = nullptr;
        // Takes the first field a user could type in. Read-only ones are passed over, such as the
        // third chance of the fire dialog.
        for (QLineEdit* e : Dialog.template findChildren<QLineEdit*>())
            if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly()) field = e;
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(wctest::clickedByKey(Dialog, field, Qt::Key_Return), QStringList{"ButtonApply"});
    };
    {
        SCOPED_TRACE("fire");
        TFormFireParams form;
        form.ParamsToComponents(fireChances(70, 20, 10));
        check(form);
    }
    {
        SCOPED_TRACE("fire colours");
        TFormFireColors form;
        check(form);
    }
    {
        SCOPED_TRACE("snow");
        TFormSnowParams form;
        check(form);
    }
}

TEST(EffectDialogScreens, EachDialogAtItsSmallestAndUsualSize) {
    wctest::TempDir dir;
    const QString cells = strip(dir, 3);
    // The dialogs are built anew for each pass, so the second shows their own starting size and
    // not the one left by the shrinking.
    for (const bool smallest : {true, false}) {
        std::vector<std::pair<std::unique_ptr<QDialog>, QString>> dialogs;
        {
            auto fire = std::make_unique<TFormFireParams>();
            fire->ParamsToComponents(TFireLayerParams());
            fire->FillTextures(cells);
            dialogs.emplace_back(std::move(fire), QStringLiteral("fire-params"));
            auto colours = std::make_unique<TFormFireColors>();
            colours->ParamsToComponents(TFireLayerParams());
            dialogs.emplace_back(std::move(colours), QStringLiteral("fire-colors"));
            auto snow = std::make_unique<TFormSnowParams>();
            snow->ParamsToComponents(TSnowLayerParams());
            snow->FillTextures(cells);
            dialogs.emplace_back(std::move(snow), QStringLiteral("snow-params"));
        }
        for (auto& [dialog, name] : dialogs) {
            if (smallest) dialog->resize(dialog->minimumSizeHint());
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), wctest::waitBoundMs()));
            auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("ButtonApply"));
            ASSERT_NE(apply, nullptr);
            // The button may sit inside nested panels, so its corner is mapped to the dialog
            // before the two rectangles are compared.
            const QRect button(apply->mapTo(dialog.get(), QPoint(0, 0)), apply->size());
            // Every control fits: the Apply button lies wholly inside the window.
            EXPECT_TRUE(dialog->rect().contains(button)) << name.toStdString();
            // A window not painted yet holds few colours. The picture is accepted once more than
            // eight different ones turn up among every third pixel of every third row, which keeps
            // the scan short.
            const QImage shot = wctest::grabWhen(*dialog, [&](const QImage& s) {
                std::set<QRgb> seen;
                for (int y = 0; y < s.height(); y += 3)
                    for (int x = 0; x < s.width(); x += 3)
                        seen.insert(s.pixel(x, y));
                return seen.size() > 8;
            });
            wctest::saveScreenshot(shot, smallest ? name + QStringLiteral("-smallest") : name);
            EXPECT_GE(shot.width(), dialog->minimumSizeHint().width() - 1) << name.toStdString();
        }
    }
}
