// The photo effects window: the strength blend of the preview, the 900-pixel
// preview, colour tables missing from the folder, the last settings, the
// shipped presets (the strength stays), a list without the language's
// section or naming files outside the folder, an unreadable picture, and the
// colour correction without its plug-in; and screenshots of its pages in
// English and German (also as real X windows), probed.
#include "DlgEffects.h"
#include "EffectsAndCropData.h"
#include "PhotoEffectsPresets.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "VeyEffects.h"
#include "VeyMessageDialog.h"
#include "VeyQtEffects.h"
#include "WebLinks.h"

#include "CropTestSupport.h"
#include "LanguageScope.h"
#include "ScreenGrab.h"
#include "TextFit.h"
#include "Waiting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A one-colour picture file of w x h.
QString onePicture(const wctest::TempDir& dir, const QString& name, int w, int h, QColor colour) {
    // No alpha in this format, so the colour reaches the file opaque.
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(colour);
    const QString file = dir.file(name);
    // QImage::save picks the format from the suffix of the name: a .png keeps the exact colour, a
    // .jpg may shift it a little, so the tests that compare colours ask for .png.
    im.save(file);
    return file;
}

// Reads one pixel at half the width and half the height, rounded down, for example (4, 4) of an 8
// x 8 bitmap. That stands for the whole picture only because the pictures sampled here are of one
// colour.
QColor centre(const TBitmap32& b) {
    return QColor::fromRgba(b.Pixel(b.Width() / 2, b.Height() / 2));
}

// Compares channel by channel, with the tolerance included and alpha ignored: at tolerance 3, red
// 200 is near 203 but not 204.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The settings string of a manager with glow at Lightness (the only effect on).
QString glow(int Lightness) {
    // Starts from a default manager, so everything but the two settings below keeps its default.
    TEffectsManager m;
    // The effect is found by its type, not by its place in FEffects, so reordering the effects
    // does not break this helper.
    for (const auto& e : m.FEffects)
        if (auto* hsl = dynamic_cast<THSLEffect*>(e.get())) {
            hsl->Enabled = true;
            hsl->SetLightness(Lightness);
        }
    // The same text format goes into TEffectsAndCropData::EffectsData and back through
    // LoadFromString, which lets tests compare settings as strings.
    return m.SaveToString();
}

// Serialises a default colour correction after Set has changed the fields the test cares about;
// the others keep their defaults. The result goes into EffectsQtData.
QString correction(const std::function<void(TVeyQtEffects&)>& Set) {
    TVeyQtEffects q;
    Set(q);
    return q.SaveToString();
}

// The colour a plain picture of Plain takes under the 2-D effects of Effects.
QColor effectedColour(QColor Plain, const QString& Effects) {
    // Runs the effect classes directly, without the window, to get a reference for the preview. No
    // strength is applied, so this is the colour expected at strength 255.
    TBitmap32 expected;
    expected.SetSize(8, 8);
    expected.Clear(Plain.rgba());
    TEffectsManager reference;
    reference.LoadFromString(Effects);
    // Prepare comes after the settings are loaded and before painting, and takes the size of the
    // bitmap painted next, 8 x 8 here.
    reference.Prepare(TPoint{8, 8});
    reference.OnPaint(expected);
    return centre(expected);
}

// Drops the placement kept under the window's key, so that a size or position left by an earlier
// test does not shape this one. It has to be declared before the form is created.
struct TFreshPlacement {
    TFreshPlacement() { croptest::forgetPlacement(QStringLiteral("FormFilters")); }
};

} // namespace

TEST(FormEffects, TheStrengthBlendsTheEffectedPictureOverThePlainOne) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    const QColor plain(200, 100, 50);
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 200, 150, plain);
    data.EffectsData = glow(180);
    // The glow alone, worked out by the effect classes themselves.
    const QColor effected = effectedColour(plain, data.EffectsData);
    // If the glow hardly changed the colour, the blended and the unblended result would both pass
    // the check below. ASSERT stops the test in that case.
    ASSERT_FALSE(near(effected, plain, 20))
        << "the glow must change the colour for this test to mean anything";

    // Full strength shows the effected picture alone; 128 is about half, where both pictures must
    // contribute.
    for (const int alpha : {255, 128}) {
        data.EffectsAlpha = alpha;
        TFormEffects form;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        const QColor shown = centre(form.ImagePreview->Bitmap());
        // The weights 128 and 127 add up to 255, so a channel that is equal in both pictures stays
        // as it is. For example, an effected red of 240 over the plain 200 gives (240 * 128 + 200
        // * 127) / 255 = 220.
        const QColor want = alpha == 255 ? effected
                                         : QColor((effected.red() * 128 + plain.red() * 127) / 255,
                                                  (effected.green() * 128 + plain.green() * 127) / 255,
                                                  (effected.blue() * 128 + plain.blue() * 127) / 255);
        // A difference of up to 3 per channel is accepted, so that rounding in the blend does not
        // fail the test.
        EXPECT_TRUE(near(shown, want, 3))
            << alpha << ": " << shown.name().toStdString() << " instead of " << want.name().toStdString();
        // The strength bar shows the loaded strength in percent.
        EXPECT_EQ(form.TrackBarEffectsAlpha->Position(), alpha == 255 ? 100 : 50);
        // 128 of 255 is 50.2 percent, shown as 50; 255 is 100.
        EXPECT_EQ(form.LabelEffectsAlpha->text(),
                  alpha == 255 ? QStringLiteral("100%") : QStringLiteral("50%"));
    }
}

TEST(FormEffects, ALargePhotoIsPreviewedAtMost900Across) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("big.jpg"), 4000, 3000, Qt::darkCyan);
    TFormEffects form;
    ASSERT_TRUE(form.SetEffectsAndCropData(data));
    // The longer side goes from 4000 to 900, a factor of 0.225, and 3000 * 0.225 = 675 keeps the
    // proportions.
    EXPECT_EQ(form.CropBitmap->Width(), 900);
    EXPECT_EQ(form.CropBitmap->Height(), 675);
}

TEST(FormEffects, AColourTableMissingFromTheFolderIsDroppedAtTheNextChange) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    // The kept case relies on this table being in the folder. Checked first, a missing file is
    // reported as such and not as a fault of the dialog.
    ASSERT_TRUE(QFileInfo::exists(TVeyQtEffects::LutFolder() + QStringLiteral("Sepia.cube.bin")));
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, Qt::gray);
    const struct {
        const char* Table;
        bool Kept;
    } cases[] = {{"Sepia.cube.bin", true}, {"Gone.cube.bin", false}};
    for (const auto& c : cases) {
        // Both rounds switch the table on and differ only in the file name, so any difference in
        // the outcome comes from whether the file exists.
        data.EffectsQtData = correction([&](TVeyQtEffects& q) {
            q.Lut3DActive = true;
            q.Lut3DPreset = QLatin1String(c.Table);
        });
        TFormEffects form;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        // Entry 0 of the box means that no table is set. A name not found in the folder falls back
        // to it, while the existing table must select another entry.
        EXPECT_EQ(form.ComboBoxPresetLut->currentIndex() == 0, !c.Kept) << c.Table;
        if (!c.Kept) {
            EXPECT_EQ(form.ComboBoxPresetLut->currentText(), QStringLiteral("Не задан"));
        }
        // The settings stay until something changes.
        EXPECT_TRUE(form.EffectsQt->Lut3DActive) << c.Table;
        // Edit 3 belongs to the saturation, as the check below shows. The change has nothing to do
        // with the table, yet it makes the dialog read back all the correction controls.
        form.QtEdits[3]->SetValue(20);
        EXPECT_TRUE(form.TimerUpdatePreview->isActive());
        // Calls the timer's handler directly instead of waiting for it. It copies the controls
        // into EffectsQt, so a box standing at entry 0 switches the table off and empties its
        // name.
        form.TimerUpdatePreviewTimer();
        EXPECT_EQ(form.EffectsQt->Saturation, 20);
        EXPECT_EQ(form.EffectsQt->Lut3DActive, c.Kept) << c.Table;
        EXPECT_EQ(form.EffectsQt->Lut3DPreset, c.Kept ? QString::fromLatin1(c.Table) : QString()) << c.Table;
    }
}

TEST(FormEffects, LastSettingsAreOfferedOnlyAfterAnOkWithAnActiveEffect) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    // The last settings are shared by all the forms of the process. They are cleared here and at
    // the end, so that the tests do not depend on their order.
    LastEffectsSettings().clear();
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, Qt::gray);
    {
        // OK without an active effect remembers nothing.
        TFormEffects form;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        // isHidden instead of isVisible: the form is never shown in this test, so isVisible would
        // be false for every control, offered or not.
        EXPECT_TRUE(form.ButtonCopyEffects->isHidden());
        form.ButtonSave->click();
        EXPECT_EQ(form.result(), IDOK);
        EXPECT_TRUE(LastEffectsSettings().isEmpty());
    }
    {
        // Cancel with an active effect neither.
        TFormEffects form;
        // From here on data carries an active glow and a strength other than full, both of which
        // the last part expects back.
        data.EffectsData = glow(90);
        data.EffectsAlpha = 200;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        form.ButtonCancel->click();
        EXPECT_TRUE(LastEffectsSettings().isEmpty());
        // The same form is now accepted. This proves that its settings were worth remembering and
        // that it was Cancel that kept them out above.
        form.ButtonSave->click();
        EXPECT_FALSE(LastEffectsSettings().isEmpty());
    }
    TFormEffects form;
    // Only the file name is taken over, so the effects and strength found below can come from
    // nowhere but the copy button.
    TEffectsAndCropData other;
    other.FileName = data.FileName;
    ASSERT_TRUE(form.SetEffectsAndCropData(other));
    EXPECT_FALSE(form.ButtonCopyEffects->isHidden());
    form.ButtonCopyEffects->click();
    // The strength comes along with the last settings, unlike with a shipped preset, which leaves
    // it alone.
    EXPECT_EQ(form.EffectsAlpha, 200);
    EXPECT_EQ(form.EffectsManager->SaveToString(), glow(90));
    // Row 1 of the list is the glow. Its check mark must follow the copied settings, not just the
    // manager behind it.
    EXPECT_EQ(form.ListBoxEffects->item(1)->checkState(), Qt::Checked);
    LastEffectsSettings().clear();
}

TEST(FormEffects, AShippedPresetKeepsTheStrength) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, Qt::gray);
    // 102 is 40 percent of 255, a value that a reset to full strength could not produce by chance.
    data.EffectsAlpha = 102;
    TFormEffects form;
    ASSERT_TRUE(form.SetEffectsAndCropData(data));
    // ASSERT, because the indexes 0 and 4 used below need a filled list.
    ASSERT_GE(form.Presets.size(), 10) << "the generator ships ten presets";
    EXPECT_EQ(form.BrowserPresets->count(), form.Presets.size());
    EXPECT_EQ(form.Presets.first(), QStringLiteral("Preset1.data"));
    EXPECT_EQ(form.PresetsNames.first(), QStringLiteral("Warm"));
    // Opening a photo must not mark a preset, since none has been applied yet.
    EXPECT_TRUE(form.BrowserPresets->selectedItems().isEmpty());
    form.ApplyEffectsPreset(0);
    EXPECT_EQ(form.EffectsQt->Temperature, 45);
    EXPECT_EQ(form.EffectsAlpha, 102);
    // The control has to follow the preset too: the preview handler reads the values back from the
    // controls, so a stale edit would undo the preset at the next change.
    EXPECT_EQ(form.QtEdits[6]->Value(), 45);
    // The old-photo preset checks its effect and picks its picture.
    form.ApplyEffectsPreset(4);
    EXPECT_EQ(form.ListBoxEffects->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(form.ButtonMasks[2]->isChecked());
    EXPECT_EQ(form.EffectsAlpha, 102);
    // An index outside the list changes nothing.
    const QString before = form.EffectsQt->SaveToString();
    // The size is one past the last valid index. The settings saved just before must come out
    // unchanged, compared as text.
    form.ApplyEffectsPreset(form.Presets.size());
    EXPECT_EQ(form.EffectsQt->SaveToString(), before);
}

// "-40" typed over the selected saturation, or after clearing it, and left
// at once with Tab is stored as -40: the change handler reading the value
// while the text is only "-" does not write the old value back; and so with
// Enter, which applies the dialog.
TEST(FormEffects, ANegativeValueTypedOverTheOldOneAndLeftAtOnceIsStored) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, Qt::gray);
    // Starts at 25 so that writing the old value back would be seen as 25 instead of -40.
    data.EffectsQtData = correction([](TVeyQtEffects& q) { q.Saturation = 25; });
    TFormEffects form;
    ASSERT_TRUE(form.SetEffectsAndCropData(data));
    form.show();
    // Key presses and focus need an active window; without this wait the focus checks below could
    // fail although the dialog works.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
    TsQzSpinEdit* edit = form.QtEdits[3];
    // Clicks through the tabs until the edit is visible and leaves the rest alone, so the test
    // need not know which page holds it.
    for (QPushButton* tab : form.TabButtons)
        if (!edit->isVisible()) QTest::mouseClick(tab, Qt::LeftButton);
    ASSERT_TRUE(edit->isVisible());
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "after clearing" : "over the selection");
        edit->Edit()->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return edit->Edit()->hasFocus(); }));
        edit->Edit()->selectAll();
        // Without this key the first typed character replaces the selection; with it the typing
        // starts in an empty field. Both pass through a text that is only "-".
        if (clear) QTest::keyClick(edit->Edit(), Qt::Key_Backspace);
        QTest::keyClicks(edit->Edit(), QStringLiteral("-40"));
        EXPECT_EQ(edit->Text(), QStringLiteral("-40%"));
        // Leaving the field must store the value at once: the checks that follow neither wait for
        // the preview timer nor call its handler.
        QTest::keyClick(edit->Edit(), Qt::Key_Tab);
        EXPECT_EQ(form.EffectsQt->Saturation, -40);
        EXPECT_EQ(form.QtTrackBars[3]->value(), -40);
        EXPECT_EQ(edit->Text(), QStringLiteral("-40%"));
        // Puts the old value back and runs the handler by hand, so that the next round starts from
        // 25 and cannot pass on a -40 left over from this one.
        edit->SetValue(25);
        form.TimerUpdatePreviewTimer();
        ASSERT_EQ(form.EffectsQt->Saturation, 25);
    }
    // Applied at once with Enter ("Применить" is the default button), before
    // the preview timer fired: the typed value is what the dialog hands back.
    edit->Edit()->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return edit->Edit()->hasFocus(); }));
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), QStringLiteral("-40"));
    QTest::keyClick(edit->Edit(), Qt::Key_Return);
    // Return pressed in the edit must reach the default button, which closes the window with IDOK.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), IDOK);
    EXPECT_EQ(form.EffectsQt->Saturation, -40);
}

// The mouse and the keys on the effect controls, in English and German: a
// double click on the saturation bar sets it to 0; a click on an effect shows
// its page under "Settings: <effect>"; a double click on its name checks
// and unchecks it; moving its bar with a key checks it.
TEST(FormEffects, TheEffectControlsAnswerTheMouseAndTheKeys) {
    wctest::TempDir dir;
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, Qt::gray);
    // Starts at 25, so that the 0 after the double click is a real change.
    data.EffectsQtData = correction([](TVeyQtEffects& q) { q.Saturation = 25; });
    for (const auto& [index, title] : {std::pair{0, QStringLiteral("Settings: Pixelate")},
                                       std::pair{2, QStringLiteral("Einstellungen: Verpixeln")}}) {
        SCOPED_TRACE(index);
        // Has to be set before the form is created, so that its texts come up in this language.
        const wctest::LanguageScope language(index);
        TFreshPlacement fresh;
        TFormEffects form;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
        QSlider* saturation = form.QtTrackBars[3];
        for (QPushButton* tab : form.TabButtons)
            if (!saturation->isVisible()) QTest::mouseClick(tab, Qt::LeftButton);
        ASSERT_TRUE(saturation->isVisible());
        QTest::mouseDClick(saturation, Qt::LeftButton, {}, saturation->rect().center());
        EXPECT_EQ(saturation->value(), 0);
        EXPECT_EQ(form.QtEdits[3]->Text(), QStringLiteral("0%"));
        // The bar and the edit change at once, while the stored value may follow with the preview
        // timer. This test lets the real timer run instead of calling its handler.
        ASSERT_TRUE(wctest::waitFor([&] { return form.EffectsQt->Saturation == 0; }));

        QListWidget* list = form.ListBoxEffects;
        for (QPushButton* tab : form.TabButtons)
            if (!list->isVisible()) QTest::mouseClick(tab, Qt::LeftButton);
        ASSERT_TRUE(list->isVisible());
        const QRect pixelate = list->visualItemRect(list->item(3));
        // A point 8 pixels inside the right edge of the row, well away from the check box at its
        // left. A hit on the box would toggle the mark by itself and prove nothing about the name.
        const QPoint onName(pixelate.right() - 8, pixelate.center().y());
        // Row rectangles are in viewport coordinates, so the mouse events go to the viewport and
        // not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onName);
        EXPECT_EQ(form.PageControlEffects->currentIndex(), 3);
        EXPECT_EQ(form.LabelTitleParams->text(), title);
        // The single click opened the page but must not have switched the effect on; the double
        // click below also needs this starting state.
        ASSERT_EQ(list->item(3)->checkState(), Qt::Unchecked);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onName);
        EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onName);
        EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);

        const QRect blur = list->visualItemRect(list->item(0));
        // The bar of row 0 sits on that row's page, which has to be in front before the bar can
        // take the focus.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(blur.right() - 8, blur.center().y()));
        ASSERT_EQ(form.PageControlEffects->currentIndex(), 0);
        form.TrackBarBlur->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return form.TrackBarBlur->hasFocus(); }));
        const int before = form.TrackBarBlur->value();
        QTest::keyClick(form.TrackBarBlur, Qt::Key_Right);
        // Only a change is required, not a step size. It makes the next check meaningful: moving
        // the bar is what marks the effect.
        EXPECT_NE(form.TrackBarBlur->value(), before);
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        form.close();
    }
}

TEST(PhotoEffectsPresets, TheListIsReadFromTheLanguageSectionAndStaysInsideItsFolder) {
    // Two good entries, the second without a name, and four that must be dropped: a path up, an
    // absolute path, a backslash path and the bare "..". A preset is a plain file name inside the
    // folder.
    const QString text = QStringLiteral("[English]\r\nPreset1.data=Warm\r\nPreset2.data=\r\n../up.data=Up\r\n"
                                        "/etc/passwd=Abs\r\nsub\\x.data=Sub\r\n..=Dots\r\n");
    const struct {
        const char* Section;
        QStringList Presets, Names;
    } cases[] = {
        {"English",
         {QStringLiteral("Preset1.data"), QStringLiteral("Preset2.data")},
         {QStringLiteral("Warm"), QStringLiteral("Preset2.data")}},
        {"english",
         {QStringLiteral("Preset1.data"), QStringLiteral("Preset2.data")},
         {QStringLiteral("Warm"), QStringLiteral("Preset2.data")}},
        {"Russian", {}, {}},
    };
    // An entry with an empty name is shown under its file name. The section is found whatever its
    // case, and a missing section gives two empty lists, with no fallback to another language.
    for (const auto& c : cases) {
        const TPhotoEffectsPresetList list = ParsePhotoEffectsPresetList(text, QLatin1String(c.Section));
        EXPECT_EQ(list.Presets, c.Presets) << c.Section;
        EXPECT_EQ(list.PresetsNames, c.Names) << c.Section;
    }
    // A preset written and read again; bytes that are no container, or
    // another document, leave the strings as they were.
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("P.data"));
    ASSERT_TRUE(WritePhotoEffectsPresetFile(file, glow(40), QStringLiteral("qt")));
    // Recognisable old values show whether the reader has written to its output strings.
    QString effects = QStringLiteral("old"), effectsQt = QStringLiteral("oldqt");
    ASSERT_TRUE(ReadPhotoEffectsPresetFile(file, effects, effectsQt));
    EXPECT_EQ(effects, glow(40));
    EXPECT_EQ(effectsQt, QStringLiteral("qt"));
    // Overwrites the good preset in place, so the name stays valid and only the content is wrong.
    ASSERT_TRUE(wctest::writeFileBytes(file, QByteArray("not a container at all")));
    effects = QStringLiteral("old");
    EXPECT_FALSE(ReadPhotoEffectsPresetFile(file, effects, effectsQt));
    EXPECT_EQ(effects, QStringLiteral("old"));
}

TEST(FormEffects, AnUnreadablePictureIsReportedAndRefused) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    TEffectsAndCropData data;
    data.FileName = dir.file(QStringLiteral("broken.jpg"));
    // The first two bytes are the start marker of a JPEG and the suffix agrees, so the file looks
    // like a picture until it is decoded.
    ASSERT_TRUE(wctest::writeFileBytes(data.FileName, QByteArray("\xFF\xD8 not really a picture")));
    QString message;
    // Must be set up before the picture is loaded, because the message box is modal and holds
    // SetEffectsAndCropData until it is closed. A widget of another type is left alone and
    // answered with false.
    wctest::whenModalShown([&](QWidget* w) {
        auto* box = qobject_cast<TMessageForm*>(w);
        if (!box) return false;
        // The text is copied before the box is closed, since the box need not outlive its own
        // closing.
        message = box->Message->text();
        box->reject();
        return true;
    });
    TFormEffects form;
    EXPECT_FALSE(form.SetEffectsAndCropData(data));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось загрузить редактор фото для данного файла.")))
        << message.toStdString();
    // After the refusal no half-loaded picture may remain in the form.
    EXPECT_TRUE(form.CropBitmap->Empty());
}

TEST(FormEffects, WithoutThePlugInTheColourCorrectionChangesNothingAndTheEffectsStillApply) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    const QColor plain(200, 100, 50);
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, plain);
    // -100 takes the colour out entirely, so it is easy to see whether the correction ran.
    data.EffectsQtData = correction([](TVeyQtEffects& q) { q.Saturation = -100; });
    {
        // With the plug-in the picture loses its colour.
        TFormEffects form;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        ASSERT_TRUE(form.EffectsQt->PluginLoaded());
        const QColor c = centre(form.ImagePreview->Bitmap());
        // Red and blue are 150 apart in the plain picture; a gap below 30 shows that the
        // correction took effect. This is the counterpart for the run without the plug-in.
        EXPECT_LT(std::abs(c.red() - c.blue()), 30) << c.name().toStdString();
    }
    const QString program = ProgramFolder();
    // Points the program at the temporary folder, which holds just the test picture, so the next
    // form finds no plug-in there.
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    // Restores the folder on every way out, also when an ASSERT returns early; otherwise later
    // tests would run without the plug-in. The form is declared after it and so is destroyed
    // first.
    struct TBack {
        QString P;
        ~TBack() { SetProgramFolder(P); }
    } back{program};
    // The saturation of -100 is still in data. The preview must equal the glow alone, which shows
    // both that the correction is skipped and that the effects do not depend on it.
    data.EffectsData = glow(180);
    TFormEffects form;
    ASSERT_TRUE(form.SetEffectsAndCropData(data));
    EXPECT_FALSE(form.EffectsQt->PluginLoaded());
    EXPECT_TRUE(near(centre(form.ImagePreview->Bitmap()), effectedColour(plain, data.EffectsData), 3));
}

// ---- screenshots --------------------------------------------------------------------------

// The lesson lives on the maker's site: without a site address the button
// would open nothing, so the window does not offer it.
TEST(FormEffects, TheLessonButtonShowsOnlyWithASiteAddress) {
    TFreshPlacement fresh;
    wctest::TempDir dir;
    TEffectsAndCropData data;
    data.FileName = onePicture(dir, QStringLiteral("p.png"), 64, 48, Qt::gray);
    for (const QString& site : {QString(), QStringLiteral("https://site.test/")}) {
        // The links are global, and they are set before the form is created so that it sees the
        // address of this round.
        SetWebLinks(DefaultWebLinks(site));
        TFormEffects form;
        ASSERT_TRUE(form.SetEffectsAndCropData(data));
        // isVisible is true only inside a shown window, so the form has to be on screen before the
        // button is checked.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        EXPECT_EQ(form.ButtonVideo->isVisible(), !site.isEmpty()) << site.toStdString();
    }
    SetWebLinks(DefaultWebLinks(QString()));
}

// The texts a shown window shows that are written in Cyrillic: its title,
// labels, buttons and list items.
QStringList cyrillicShown(QWidget& Window) {
    // Matches by Unicode script, so a single Cyrillic letter anywhere in a text is enough. Static,
    // so the pattern is built once.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    QStringList found;
    const auto look = [&](const QString& Where, const QString& Text) {
        if (Text.contains(cyrillic)) found << Where + QStringLiteral(": ") + Text;
    };
    look(QStringLiteral("title"), Window.windowTitle());
    for (QWidget* w : Window.findChildren<QWidget*>()) {
        // Controls on pages not in front are passed over; each page is checked when it is the one
        // shown.
        if (!wctest::shownIn(w, &Window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) look(w->objectName(), label->text());
        // The base class covers push buttons, radio buttons and check boxes alike.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) look(w->objectName(), button->text());
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                look(w->objectName(), list->item(i)->text());
    }
    return found;
}

// Each page, reached through its tab button, at the window's minimum and
// default size in English and German: the preview of the photo (warmed by
// the colour correction), the page's own control drawn, every text in the
// language and within its control.
TEST(EffectsScreens, EveryPageInEnglishAndGermanAtTheMinimumAndDefaultSize) {
    wctest::TempDir dir;
    QImage photo(800, 600, QImage::Format_RGB32);
    // The sky's red is exactly 40, the limit used below: a red above 40 in the preview means that
    // the correction has warmed it.
    photo.fill(QColor(40, 120, 200));
    {
        // The inner block ends the painter before the photo is saved. The ground starts at y 400
        // and the sun spans x 520 to 680, which leaves the sampled point in plain sky.
        QPainter p(&photo);
        p.fillRect(QRect(0, 400, 800, 200), QColor(60, 160, 60));
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(QPoint(600, 150), 80, 80);
    }
    TEffectsAndCropData data;
    data.FileName = dir.file(QStringLiteral("photo.png"));
    photo.save(data.FileName);
    data.EffectsQtData = correction([](TVeyQtEffects& q) { q.Temperature = 40; });
    const char* const pageNames[3] = {"enhancements", "presets", "effects"};
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        const wctest::LanguageScope language(index);
        for (const bool smallest : {true, false}) {
            // Repeated for each form, so that the default round does not open with the minimum
            // size of the round before.
            croptest::forgetPlacement(QStringLiteral("FormFilters"));
            TFormEffects form;
            if (smallest) form.resize(form.minimumSize());
            ASSERT_TRUE(form.SetEffectsAndCropData(data));
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
            for (const int page : {1, 2, 3}) {
                // Pages count from 1 here, while the buttons and the page control count from 0.
                QTest::mouseClick(form.TabButtons[size_t(page - 1)], Qt::LeftButton);
                ASSERT_EQ(form.PageControlMain->currentIndex(), page - 1);
                QPushButton* tab = form.TabButtons[size_t(page - 1)];
                EXPECT_TRUE(tab->isChecked()) << "the tab of the page shown stays marked";
                // The preview's sky (the upper fifth of the view's centre line),
                // warmed but still blue; and the page's own control drawn: the
                // auto button, the first preset or the effect list's first row.
                const QPoint at = form.ImagePreview->mapTo(
                    &form, form.ImagePreview->rect().center() - QPoint(0, form.ImagePreview->height() / 5));
                // The two lists draw their rows in their viewports, so the viewport is the widget
                // to look at, and the row rectangles below are in its coordinates.
                QWidget* own = page == 1   ? static_cast<QWidget*>(form.ButtonAuto)
                               : page == 2 ? form.BrowserPresets->viewport()
                                           : form.ListBoxEffects->viewport();
                const QRect ownBox = page == 1 ? form.ButtonAuto->rect()
                                     : page == 2
                                         ? form.BrowserPresets->visualItemRect(form.BrowserPresets->item(0))
                                         : form.ListBoxEffects->visualItemRect(form.ListBoxEffects->item(0));
                QColor seen;
                // The predicate wants the warmed sky, the page's control and the tab all drawn in
                // one and the same picture. It leaves the sampled colour in seen for the check
                // after it.
                const QImage shot = wctest::grabWhen(form, [&](const QImage& s) {
                    seen = s.pixelColor(at);
                    return seen.blue() > seen.red() && seen.red() > 40 &&
                           wctest::showsOwnDrawing(s, *own, ownBox, own->mapTo(&form, ownBox.topLeft())) &&
                           wctest::showsOwnDrawing(s, *tab, tab->rect(), tab->mapTo(&form, QPoint()));
                });
                // Each combination gets its own file name, for example
                // photo-effects-presets-de-min.
                wctest::saveScreenshot(
                    shot, QStringLiteral("photo-effects-%1-%2-%3")
                              .arg(QLatin1String(pageNames[page - 1]), QLatin1String(code),
                                   smallest ? QStringLiteral("min") : QStringLiteral("default")));
                // Repeats the colour condition outside the predicate, so that a failure names the
                // colour that was found.
                EXPECT_GT(seen.red(), 40) << "the warmed sky: " << seen.name().toStdString();
                const QString state = QStringLiteral("%1 %2").arg(page).arg(smallest ? "min" : "default");
                // Each text that does not fit is reported as a failure of its own, with page and
                // size, and the run goes on to the other pages.
                for (const wctest::TMisfit& m : wctest::misfits(&form, state))
                    ADD_FAILURE() << m.describe().toStdString();
                for (const QString& text : cyrillicShown(form))
                    ADD_FAILURE() << "Cyrillic on page " << page << ": " << text.toStdString();
            }
            EXPECT_GT(form.BrowserPresets->count(), 0);
        }
    }
}
