// "Редактор фото" of the empty-template wizard: stepping over videos and
// missing files, the styles it stores (a preset, "Без стиля", a preset file
// that cannot be read), the strength blend by pixels and its bar, what Apply
// and Cancel give back, the grid following the item's preset; and
// screenshots at the smallest and the default size.
#include "FormEffectsForWizard.h"
#include "ButtonKeysCheck.h"

#include "PhotoEffectsPresets.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "Waiting.h"
#include "WizardStyleTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QColor effectsForWizardCentre(const TBitmap32& B) {
    return QColor::fromRgba(B.Pixel(B.Width() / 2, B.Height() / 2));
}

// The form on screen, so its grid and bar have their laid-out sizes.
bool shown(QWidget& Form) {
    Form.show();
    return QTest::qWaitForWindowExposed(&Form, wctest::waitBoundMs());
}

// A click on style Index of the grid, where the thumbnail lies.
void clickStyle(TFormEffectsForWizard& Form, int Index) {
    TThumbnailGrid& grid = *Form.BrowserPresets;
    grid.ScrollIntoView(Index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.ItemRect(Index).center() - QPoint(0, grid.ViewY()));
}

// The strength bar's thumb dragged to Percent: pressed where it stands,
// moved and let go there.
void dragStrengthTo(TPosbar& Bar, int Percent) {
    const int y = Bar.height() / 2;
    const QPoint from(Bar.TrackStart() + int(Bar.ValueToPixel(Bar.Position())), y);
    const QPoint to(Bar.TrackStart() + int(Bar.ValueToPixel(Percent)), y);
    QTest::mousePress(&Bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(&Bar, (from + to) / 2);
    QTest::mouseMove(&Bar, to);
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, to);
    EXPECT_EQ(Bar.Position(), Percent) << "the drag ends where it was let go";
}

// A program folder whose one listed style is the file Name, as Write makes
// it; in place while it lives.
struct TOneStyleProgram {
    wctest::TempDir Dir;
    QString Shipped = ProgramFolder();
    TOneStyleProgram(const char* Name, const std::function<bool(const QString& File)>& Write) {
        const QString folder = Dir.file(QStringLiteral("Resources/Filters/Presets/"));
        EXPECT_TRUE(QDir().mkpath(folder));
        QByteArray list;
        for (const char* section : {"English", "Russian"})
            list += QByteArray("[") + section + "]\r\n" + Name + "=" + QByteArray(Name).chopped(5) + "\r\n";
        EXPECT_TRUE(wctest::writeFileBytes(folder + QStringLiteral("List.data"), list));
        EXPECT_TRUE(Write(folder + QLatin1String(Name)));
        SetProgramFolder(Dir.path() + QLatin1Char('/'));
    }
    ~TOneStyleProgram() { SetProgramFolder(Shipped); }
    TOneStyleProgram(const TOneStyleProgram&) = delete;
    TOneStyleProgram& operator=(const TOneStyleProgram&) = delete;
};

// Four items: a video, a red photo, a video, a blue photo; empty styles.
struct TEffectsForWizardItems {
    wctest::TempDir Dir;
    QStringList Files, Crops, Data1, Data2, Opacity, Presets;
    TEffectsForWizardItems() {
        Files = {
            QStringLiteral("video=") + Dir.file(QStringLiteral("clip.mp4")),
            QStringLiteral("photo=") + wizardstyletest::plainPicture(Dir, QStringLiteral("a.png"), Qt::red),
            QStringLiteral("video=") + Dir.file(QStringLiteral("clip2.mp4")),
            QStringLiteral("photo=") + wizardstyletest::plainPicture(Dir, QStringLiteral("b.png"), Qt::blue)};
        for (QStringList* l : {&Crops, &Data1, &Data2, &Presets})
            *l = QStringList(4, QString());
        Opacity = QStringList(4, QStringLiteral("255"));
    }
    bool load(TFormEffectsForWizard& Form, const QString& Def1 = QString(),
              const QString& PresetDef = QString()) {
        return Form.SetLists(Files, Crops, Def1, QString(), PresetDef, Data1, Data2, Opacity, Presets);
    }
};

TEST(FormEffectsForWizard, StepsOverVideosBetweenTheFirstAndTheLastPhoto) {
    TEffectsForWizardItems items;
    TFormEffectsForWizard form;
    ASSERT_TRUE(items.load(form));
    EXPECT_EQ(form.IndexFile, 1);
    EXPECT_EQ(form.MinIndex, 1);
    EXPECT_EQ(form.MaxIndex, 3);
    EXPECT_FALSE(form.ButtonPrevPhoto->isEnabled());
    EXPECT_TRUE(form.ButtonNextPhoto->isEnabled());
    EXPECT_EQ(effectsForWizardCentre(form.Image32->Bitmap()), QColor(Qt::red));
    QTest::mouseClick(form.ButtonNextPhoto, Qt::LeftButton);
    EXPECT_EQ(form.IndexFile, 3);
    EXPECT_TRUE(form.ButtonPrevPhoto->isEnabled());
    EXPECT_FALSE(form.ButtonNextPhoto->isEnabled());
    EXPECT_EQ(effectsForWizardCentre(form.Image32->Bitmap()), QColor(Qt::blue));
    QTest::mouseClick(form.ButtonPrevPhoto, Qt::LeftButton);
    EXPECT_EQ(form.IndexFile, 1);

    // Nothing that loads as a photo: not shown, 2, the lists untouched.
    QStringList videosOnly = {items.Files[0], items.Files[2],
                              QStringLiteral("photo=") + items.Dir.file(QStringLiteral("gone.png"))};
    QStringList d1 = {QStringLiteral("x"), QString(), QString()}, d2 = d1, op = d1, pn = d1;
    TFormEffectsForWizard none;
    EXPECT_EQ(none.ShowModalEx(videosOnly, QStringList(3, QString()), QString(), QString(), QString(), d1, d2,
                               op, pn),
              2);
    EXPECT_FALSE(none.isVisible());
    EXPECT_EQ(d1.first(), QStringLiteral("x"));
}

TEST(FormEffectsForWizard, TurnsThenCutsThePhotoByItsCropString) {
    TEffectsForWizardItems items;
    // Left half red, right half blue; turned a quarter counter-clockwise the
    // blue half is on top, and the crop keeps the upper half.
    QImage im(200, 100, QImage::Format_RGB32);
    im.fill(Qt::red);
    QPainter(&im).fillRect(100, 0, 100, 100, Qt::blue);
    const QString file = items.Dir.file(QStringLiteral("halves.png"));
    im.save(file);
    items.Files[1] = QStringLiteral("photo=") + file;
    items.Crops[1] = QStringLiteral("0||0||1||0.5||0||-1||90||-1||-1");
    TFormEffectsForWizard form;
    ASSERT_TRUE(items.load(form));
    EXPECT_EQ(form.CropBitmap->Width(), 100);
    EXPECT_EQ(form.CropBitmap->Height(), 100);
    EXPECT_EQ(effectsForWizardCentre(*form.CropBitmap), QColor(Qt::blue));
}

TEST(FormEffectsForWizard, StoresTheChosenStyleNoneForNoStyleAndForAPresetThatCannotBeRead) {
    TEffectsForWizardItems items;
    TFormEffectsForWizard form;
    ASSERT_GE(form.Presets.size(), 1) << "the shipped presets";
    ASSERT_EQ(form.BrowserPresets->Count(), form.Presets.size() + 1);
    ASSERT_TRUE(items.load(form));
    ASSERT_TRUE(shown(form));
    EXPECT_EQ(form.BrowserPresets->SelectedIndex(), 0) << "no style anywhere: Без стиля";
    EXPECT_FALSE(form.PanelEffectsAlpha->isEnabled());

    clickStyle(form, 1);
    EXPECT_EQ(form.BrowserPresets->SelectedIndex(), 1);
    QString effects, effectsQt;
    ASSERT_TRUE(
        ReadPhotoEffectsPresetFile(PhotoEffectsPresetsFolder() + form.Presets[0], effects, effectsQt));
    const auto orNone = [](const QString& s) { return s.isEmpty() ? QStringLiteral("none") : s; };
    EXPECT_EQ(form.EffectsData1[1], orNone(effects));
    EXPECT_EQ(form.EffectsData2[1], orNone(effectsQt));
    EXPECT_EQ(form.EffectsPresetNames[1], form.Presets[0]);
    EXPECT_TRUE(form.IsModified);

    clickStyle(form, 0);
    for (const QStringList* l : {&form.EffectsData1, &form.EffectsData2, &form.EffectsPresetNames})
        EXPECT_EQ((*l)[1], QStringLiteral("none"));
    EXPECT_TRUE(form.EffectsData1[3].isEmpty()) << "only the photo on show";

    // A preset file that is listed but unreadable gives an explicit "none".
    std::optional<TOneStyleProgram> program;
    program.emplace("Broken.data",
                    [](const QString& File) { return wctest::writeFileBytes(File, "no container"); });
    TFormEffectsForWizard broken;
    program.reset();
    ASSERT_EQ(broken.Presets, QStringList{QStringLiteral("Broken.data")});
    EXPECT_TRUE(broken.BrowserPresets->Item(1).Picture.isNull()) << "no picture: an empty thumbnail";
    items.Data1[1] = wizardstyletest::negativeEffects();
    ASSERT_TRUE(items.load(broken));
    ASSERT_TRUE(shown(broken));
    clickStyle(broken, 1);
    EXPECT_EQ(broken.EffectsData1[1], QStringLiteral("none"));
    EXPECT_EQ(broken.EffectsPresetNames[1], QStringLiteral("none"));
}

TEST(FormEffectsForWizard, HalfStrengthBlendsTheStyledPictureOverThePlainOne) {
    TEffectsForWizardItems items;
    items.Data1[1] = wizardstyletest::negativeEffects();
    items.Presets[1] = QStringLiteral("custom");
    items.Opacity[1] = QStringLiteral("128");
    TFormEffectsForWizard form;
    ASSERT_TRUE(items.load(form));
    EXPECT_EQ(form.TrackBarEffectsAlpha->Position(), 50);
    EXPECT_EQ(form.LabelEffectsAlpha->text(), QStringLiteral("50%"));
    // Red (255, 0, 0) and its negative (0, 255, 255) half and half.
    const QColor c = effectsForWizardCentre(form.Image32->Bitmap());
    EXPECT_NEAR(c.red(), 127, 2);
    EXPECT_NEAR(c.green(), 128, 2);
    EXPECT_NEAR(c.blue(), 128, 2);

    // The bar, open once a style is chosen in the grid, dragged to 50
    // stores 128 (127.5, the half to the even neighbour) once the timer has
    // fired; at 100 the negative alone.
    const TOneStyleProgram program("Negative.data", [](const QString& File) {
        return WritePhotoEffectsPresetFile(File, wizardstyletest::negativeEffects(), QString());
    });
    TEffectsForWizardItems plain;
    TFormEffectsForWizard styled;
    ASSERT_TRUE(plain.load(styled));
    ASSERT_TRUE(shown(styled));
    EXPECT_FALSE(styled.TrackBarEffectsAlpha->isEnabled()) << "no style: no strength";
    clickStyle(styled, 1);
    ASSERT_TRUE(styled.TrackBarEffectsAlpha->isEnabled());
    EXPECT_EQ(styled.TrackBarEffectsAlpha->Position(), 100);
    dragStrengthTo(*styled.TrackBarEffectsAlpha, 50);
    EXPECT_EQ(styled.LabelEffectsAlpha->text(), QStringLiteral("50%"));
    EXPECT_TRUE(styled.IsModified);
    ASSERT_TRUE(wctest::waitFor([&] { return styled.EffectsOpacity[1] == QStringLiteral("128"); }));
    EXPECT_NEAR(effectsForWizardCentre(styled.Image32->Bitmap()).red(), 127, 2);
    dragStrengthTo(*styled.TrackBarEffectsAlpha, 100);
    ASSERT_TRUE(wctest::waitFor([&] { return styled.EffectsOpacity[1] == QStringLiteral("255"); }));
    EXPECT_EQ(effectsForWizardCentre(styled.Image32->Bitmap()), QColor(Qt::cyan));
}

TEST(FormEffectsForWizard, ApplyGivesTheListsBackCancelKeepsThem) {
    struct Case {
        const char* Name;
        bool Change, Apply;
        int Result;
    };
    for (const Case c : {Case{"cancel after a change", true, false, 2}, Case{"apply a change", true, true, 1},
                         Case{"apply nothing", false, true, 2}}) {
        TEffectsForWizardItems items;
        TFormEffectsForWizard form;
        wctest::whenModalShown([&](QWidget* w) {
            if (w != &form) return false;
            if (c.Change) clickStyle(form, 0);
            QTest::mouseClick(c.Apply ? form.ButtonApply : form.ButtonCancel, Qt::LeftButton);
            return true;
        });
        const int result = form.ShowModalEx(items.Files, items.Crops, QString(), QString(), QString(),
                                            items.Data1, items.Data2, items.Opacity, items.Presets);
        EXPECT_EQ(result, c.Result) << c.Name;
        EXPECT_EQ(items.Presets[1], c.Change && c.Apply ? QStringLiteral("none") : QString()) << c.Name;
    }
}

// Enter or Space on the Cancel the user tabbed to cancels (Enter there used
// to apply), Enter on "next photo" steps, Enter in the styles applies.
TEST(FormEffectsForWizard, EnterAndSpacePressTheFocusedButtonAndEnterInTheStylesApplies) {
    const struct {
        QWidget* (*Target)(TFormEffectsForWizard&);
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {[](TFormEffectsForWizard& f) -> QWidget* { return f.ButtonCancel; },
         Qt::Key_Return,
         {"ButtonCancel"}},
        {[](TFormEffectsForWizard& f) -> QWidget* { return f.ButtonCancel; },
         Qt::Key_Space,
         {"ButtonCancel"}},
        {[](TFormEffectsForWizard& f) -> QWidget* { return f.ButtonNextPhoto; },
         Qt::Key_Return,
         {"ButtonNextPhoto"}},
        {[](TFormEffectsForWizard& f) -> QWidget* { return f.BrowserPresets; },
         Qt::Key_Return,
         {"ButtonApply"}},
    };
    for (const auto& c : cases) {
        TEffectsForWizardItems items;
        TFormEffectsForWizard form;
        ASSERT_TRUE(items.load(form));
        QWidget* target = c.Target(form);
        SCOPED_TRACE(qPrintable(target->objectName()));
        EXPECT_EQ(wctest::clickedByKey(form, target, c.Key), c.Clicked);
    }
}

// The bar's strength is stored 200 ms after the last move; a step or Apply
// within that time keeps it for the photo it was set for (it was lost, and
// the next photo's strength rewritten through the bar's rounding).
TEST(FormEffectsForWizard, AStrengthMovedJustBeforeNextOrApplyStaysWithItsPhoto) {
    TEffectsForWizardItems items;
    items.Opacity[3] = QStringLiteral("200");
    TFormEffectsForWizard form;
    ASSERT_TRUE(items.load(form));
    ASSERT_TRUE(shown(form));
    clickStyle(form, 1);
    dragStrengthTo(*form.TrackBarEffectsAlpha, 50);
    QTest::mouseClick(form.ButtonNextPhoto, Qt::LeftButton);
    EXPECT_EQ(form.EffectsOpacity[1], QStringLiteral("128"));
    EXPECT_EQ(form.TrackBarEffectsAlpha->Position(), 78);
    EXPECT_FALSE(form.TimerUpdatePreview->isActive());
    EXPECT_EQ(form.EffectsOpacity[3], QStringLiteral("200"));

    TFormEffectsForWizard applied;
    wctest::whenModalShown([&](QWidget* w) {
        if (w != &applied) return false;
        clickStyle(applied, 1);
        dragStrengthTo(*applied.TrackBarEffectsAlpha, 20);
        QTest::mouseClick(applied.ButtonApply, Qt::LeftButton);
        return true;
    });
    EXPECT_EQ(applied.ShowModalEx(items.Files, items.Crops, QString(), QString(), QString(), items.Data1,
                                  items.Data2, items.Opacity, items.Presets),
              1);
    EXPECT_EQ(items.Opacity[1], QStringLiteral("51"));
}

TEST(FormEffectsForWizard, TheGridFollowsTheItemsPresetAndIgnoresAnUnlistedOne) {
    TEffectsForWizardItems items;
    TFormEffectsForWizard form;
    ASSERT_GE(form.Presets.size(), 2) << "the shipped presets";
    // The first photo takes the default style, named in another case; the
    // second has a key that is not listed: the selection stays.
    items.Presets[3] = QStringLiteral("Unlisted.data");
    ASSERT_TRUE(items.load(form, QString(), form.Presets[1].toUpper()));
    EXPECT_EQ(form.BrowserPresets->SelectedIndex(), 2);
    EXPECT_TRUE(form.PanelEffectsAlpha->isEnabled());
    QTest::mouseClick(form.ButtonNextPhoto, Qt::LeftButton);
    EXPECT_EQ(form.BrowserPresets->SelectedIndex(), 2);
    EXPECT_FALSE(form.IsModified) << "showing a preset is no choice";
    EXPECT_TRUE(form.EffectsPresetNames[1].isEmpty());
}

TEST(FormEffectsForWizardScreens, SmallestAndDefaultSize) {
    TEffectsForWizardItems items;
    // A shipped sample photograph.
    const QString file = ProgramFolder() + QStringLiteral("Resources/Previews/1.jpg");
    items.Files[1] = QStringLiteral("photo=") + file;
    for (const bool smallest : {true, false}) {
        TFormEffectsForWizard form;
        if (smallest) form.resize(form.minimumSize());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        ASSERT_TRUE(items.load(form));
        clickStyle(form, 1);
        // The photograph's sky (upper left of the view, its picture fills the
        // view's width), and the apply button inside the window.
        const QPoint sky =
            form.Image32->mapTo(&form, QPoint(form.Image32->width() / 5, form.Image32->height() / 3));
        const QImage shot = wctest::grabWhen(form, [&](const QImage& s) {
            const QColor c = s.pixelColor(sky);
            return c.blue() > c.red();
        });
        wctest::saveScreenshot(
            shot,
            QStringLiteral("FormEffectsForWizard%1").arg(smallest ? QStringLiteral("-smallest") : QString()));
        EXPECT_GT(shot.pixelColor(sky).blue(), shot.pixelColor(sky).red());
        EXPECT_TRUE(form.rect().contains(form.ButtonApply->geometry()));
        EXPECT_GE(form.BrowserPresets->Columns(), 2);
    }
}

} // namespace
