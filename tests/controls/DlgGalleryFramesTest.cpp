// The photo-frame gallery on the shipped presets with a private
// application-data folder: applying keeps the recent list, stray previews
// go, Apply without a frame cancels, a colour before a preset takes the first
// preset, the size field, recent entries that are short or climb out of the
// program folder, the layer's frame in and out, and a screenshot.
#include "DlgGalleryFrames.h"

#include "ButtonKeysCheck.h"
#include "EffectsAndCropData.h"
#include "LanguageScope.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class FramesGallery : public ::testing::Test {
protected:
    void SetUp() override {
        saved = AppDataPathBase();
        SetAppDataPathBase(appData.path());
        LastApplyFromRecents = false;
        photo = appData.file(QStringLiteral("photo.png"));
        QImage im(300, 200, QImage::Format_RGB32);
        im.fill(QColor(30, 160, 90));
        ASSERT_TRUE(im.save(photo));
    }
    void TearDown() override {
        SetAppDataPathBase(saved);
        GalleryFramesAnswer() = {};
        FramesPickColor() = {};
        LastApplyFromRecents = false;
    }
    QString recents() const { return appData.file(QStringLiteral("Frames/Recents")); }
    // A Recents.dat of these lines.
    void writeRecents(const QStringList& Lines) {
        QDir().mkpath(recents());
        TRecentFrames r;
        r.RecentList = Lines;
        ASSERT_TRUE(r.SaveToFolder(recents()));
    }
    std::unique_ptr<TVeyLayerImage> layer() {
        auto l = std::make_unique<TVeyLayerImage>();
        l->EffectsAndCropData->FileName = photo;
        return l;
    }
    wctest::TempDir appData;
    QString saved, photo;
};

TEST_F(FramesGallery, ThePresetsAreListedInNaturalOrder) {
    TFormGalleryFrames d;
    ASSERT_EQ(d.ListPresets->Count(), 4);
    EXPECT_TRUE(d.PresetPreviewOf(0).endsWith(QStringLiteral("Category01/Gold/Preview.png")));
    EXPECT_TRUE(d.PresetPreviewOf(3).endsWith(QStringLiteral("Category02/Wood/Preview.png")));
    EXPECT_EQ(d.ListPresets->SelectedIndex(), -1);
    EXPECT_FALSE(d.LabelEmpty->isHidden());
}

TEST_F(FramesGallery, ApplyingTheSameFrameTwiceKeepsOneEntryOnTop) {
    const auto apply = [&](int Preset, int Size) {
        TFormGalleryFrames d;
        auto l = layer();
        d.LoadFromLayer(l.get());
        d.SelectPreset(Preset);
        d.TrackBarSize->setValue(Size);
        d.EditSize->Edit()->textEdited(d.EditSize->Edit()->text());
        EXPECT_TRUE(wctest::waitFor([&] { return d.FrameCreator.FrameSize == Size; }));
        d.ApplyClick();
        EXPECT_EQ(d.result(), 1);
        d.SaveToLayer(l.get());
        EXPECT_FALSE(l->EffectsAndCropData->FramesData.isEmpty());
        return d.CurrentRecentStr();
    };
    const QString first = apply(0, 30);
    apply(1, 30);
    apply(0, 30);
    TRecentFrames r;
    r.LoadFromFolder(recents());
    ASSERT_EQ(r.RecentList.size(), 2);
    EXPECT_EQ(r.RecentList[0], first);
    EXPECT_TRUE(first.startsWith(QStringLiteral("Resources\\Frames\\Category01\\Gold\\Preset.dat||")));
    EXPECT_TRUE(QFile::exists(recents() + QLatin1Char('/') + TRecentFrames::GetHashStr(first) + ".png"));
    EXPECT_FALSE(LastApplyFromRecents);
    // The next opening lists them, newest first, and shows its preview.
    TFormGalleryFrames d;
    EXPECT_EQ(d.ListRecents->Count(), 2);
    EXPECT_FALSE(d.ListRecents->Item(0).Picture.isNull());
    EXPECT_TRUE(d.LabelEmpty->isHidden());
}

TEST_F(FramesGallery, AStrayPictureGoesAtTheNextOpening) {
    writeRecents({TRecentFrames::EncodeRecentStr(
        QStringLiteral("Resources\\Frames\\Category01\\Gold\\Preset.dat"), -1, 20)});
    QImage stray(8, 8, QImage::Format_RGB32);
    stray.fill(Qt::red);
    // Names with capitals too: the folder is case-sensitive here.
    const QStringList strays = {QStringLiteral("stray.png"), QStringLiteral("Stray.PNG")};
    for (const QString& name : strays)
        ASSERT_TRUE(stray.save(recents() + QLatin1Char('/') + name, "PNG"));
    TFormGalleryFrames d;
    for (const QString& name : strays)
        EXPECT_FALSE(QFile::exists(recents() + QLatin1Char('/') + name)) << qPrintable(name);
    EXPECT_TRUE(QFile::exists(recents() + QStringLiteral("/Recents.dat")));
    EXPECT_EQ(d.ListRecents->Count(), 1); // listed although its preview is missing
}

TEST_F(FramesGallery, ApplyWithoutAFrameCancels) {
    TFormGalleryFrames d;
    d.LoadFromLayer(nullptr);
    d.ApplyClick();
    EXPECT_EQ(d.result(), 2);
    EXPECT_FALSE(QFile::exists(recents() + QStringLiteral("/Recents.dat")));
}

// Enter or Space on a button the user tabbed to presses that button, Enter
// in the size field the default "Применить" (Apply without a frame cancels).
TEST_F(FramesGallery, EnterAndSpacePressTheFocusedButtonAndEnterElsewhereApply) {
    bool picked = false;
    const struct {
        QWidget* (*Target)(TFormGalleryFrames&);
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {[](TFormGalleryFrames& d) -> QWidget* { return d.ButtonCancel; }, Qt::Key_Return, {"ButtonCancel"}},
        {[](TFormGalleryFrames& d) -> QWidget* { return d.ButtonCancel; }, Qt::Key_Space, {"ButtonCancel"}},
        {[](TFormGalleryFrames& d) -> QWidget* { return d.ButtonOtherColor; },
         Qt::Key_Return,
         {"ButtonOtherColor"}},
        {[](TFormGalleryFrames& d) -> QWidget* { return d.EditSize->Edit(); },
         Qt::Key_Return,
         {"ButtonApply"}},
    };
    for (const auto& c : cases) {
        TFormGalleryFrames d;
        d.LoadFromLayer(nullptr);
        d.ChooseColor = [&picked](QColor&) { return picked = true, false; };
        QWidget* target = c.Target(d);
        SCOPED_TRACE(qPrintable(target->objectName()));
        EXPECT_EQ(wctest::clickedByKey(d, target, c.Key), c.Clicked);
    }
    EXPECT_TRUE(picked) << "Enter on \"Другой цвет\" offers the colours";
}

TEST_F(FramesGallery, AColourBeforeAnyPresetTakesTheFirstPreset) {
    TFormGalleryFrames d;
    auto l = layer();
    d.LoadFromLayer(l.get());
    d.ColorButtons[2]->click();
    EXPECT_EQ(d.ListPresets->SelectedIndex(), 0);
    EXPECT_EQ(d.FrameCreator.PresetFileName, QStringLiteral("Resources/Frames/Category01/Gold/Preset.dat"));
    EXPECT_TRUE(d.FrameCreator.Active);
    EXPECT_EQ(QColor::fromRgba(d.FrameCreator.CustomFillColor), QColor(0xF3, 0x43, 0x36));
    // The eyedropper's colour too; a cancelled pick changes nothing.
    FramesPickColor() = [](QWidget*, QColor& c) {
        c = Qt::white;
        return false;
    };
    d.ButtonPickColor->click();
    EXPECT_EQ(QColor::fromRgba(d.FrameCreator.CustomFillColor), QColor(0xF3, 0x43, 0x36));
    FramesPickColor() = [](QWidget*, QColor& c) {
        c = QColor(1, 2, 3);
        return true;
    };
    d.ButtonPickColor->click();
    EXPECT_EQ(QColor::fromRgba(d.FrameCreator.CustomFillColor), QColor(1, 2, 3));
}

TEST_F(FramesGallery, TheSizeFieldShowsPercent) {
    const struct { int size, percent; } cases[] = {{5, 1}, {20, 24}, {70, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(FramePercentOfSize(c.size), c.percent);
        EXPECT_EQ(FrameSizeOfPercent(c.percent), c.size);
    }
    TFormGalleryFrames d;
    d.TrackBarSize->setValue(20);
    EXPECT_EQ(d.EditSize->Value(), 24);
    d.TrackBarSize->setValue(70);
    EXPECT_EQ(d.EditSize->Value(), 100);
    // Typing moves the bar at once and the frame after the pause.
    d.EditSize->Edit()->setText(QStringLiteral("24%"));
    d.EditSize->Edit()->textEdited(d.EditSize->Edit()->text());
    EXPECT_EQ(d.TrackBarSize->value(), 20);
    EXPECT_TRUE(wctest::waitFor([&] { return !d.TimerSize->isActive(); }));
    EXPECT_TRUE(d.FrameCreator.PresetFileName.isEmpty()); // 20 is the size it has: nothing
    d.EditSize->Edit()->setText(QStringLiteral("100%"));
    d.EditSize->Edit()->textEdited(d.EditSize->Edit()->text());
    EXPECT_TRUE(wctest::waitFor([&] { return d.FrameCreator.FrameSize == 70; }));
    EXPECT_FALSE(d.FrameCreator.PresetFileName.isEmpty()); // a size takes a preset too
}

// A size typed into the field and the dialog closed at once, before the
// size's pause is over: by Enter (Apply is the default button) or a click on
// Apply. 50 % is (50 - 1) / 99 x 65 + 5 = 37.2, so frame size 37.
TEST_F(FramesGallery, ATypedSizeLeftAtOnceIsApplied) {
    enum class Leave { Enter, ClickApply };
    for (Leave leave : {Leave::Enter, Leave::ClickApply}) {
        TFormGalleryFrames d;
        auto l = layer();
        d.LoadFromLayer(l.get());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, wctest::waitBoundMs()));
        QTest::mouseClick(d.ListPresets->viewport(), Qt::LeftButton, {}, d.ListPresets->ItemRect(0).center());
        ASSERT_EQ(d.ListPresets->SelectedIndex(), 0);
        QLineEdit* field = d.EditSize->Edit();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("50"));
        ASSERT_TRUE(d.TimerSize->isActive()) << "the pause has not passed yet";
        switch (leave) {
        case Leave::Enter:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case Leave::ClickApply:
            QTest::mouseClick(d.ButtonApply, Qt::LeftButton);
            break;
        }
        EXPECT_EQ(d.FrameCreator.FrameSize, 37) << int(leave);
        EXPECT_EQ(d.TrackBarSize->value(), 37) << int(leave);
        EXPECT_EQ(d.result(), 1) << int(leave);
        TRecentFrames r;
        r.LoadFromFolder(recents());
        ASSERT_FALSE(r.RecentList.isEmpty());
        EXPECT_TRUE(r.RecentList[0].contains(QStringLiteral("|37|"))) << qPrintable(r.RecentList[0]);
    }
}

// A double click on a preset chooses it and applies it; one on the empty
// part of the list does nothing.
TEST_F(FramesGallery, ADoubleClickOnAPresetApplies) {
    TFormGalleryFrames d;
    auto l = layer();
    d.LoadFromLayer(l.get());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, wctest::waitBoundMs()));
    QWidget* list = d.ListPresets->viewport();
    const QPoint empty(list->width() - 3, list->height() - 3);
    ASSERT_LT(d.ListPresets->ItemAt(empty), 0);
    QTest::mouseDClick(list, Qt::LeftButton, {}, empty);
    QTest::mouseRelease(list, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(d.isVisible());
    const QPoint second = d.ListPresets->ItemRect(1).center();
    QTest::mouseClick(list, Qt::LeftButton, {}, second);
    QTest::mouseDClick(list, Qt::LeftButton, {}, second);
    QTest::mouseRelease(list, Qt::LeftButton, {}, second);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), 1);
    TRecentFrames r;
    r.LoadFromFolder(recents());
    ASSERT_EQ(r.RecentList.size(), 1);
    EXPECT_TRUE(r.RecentList[0].startsWith(QString(d.FrameCreator.PresetFileName).replace('/', '\\')))
        << qPrintable(r.RecentList[0]);
}

TEST_F(FramesGallery, RecentEntriesShortOrOutsideTheProgramFolder) {
    writeRecents(
        {QStringLiteral("Resources\\Frames\\Category01\\Gold\\Preset.dat"),
         TRecentFrames::EncodeRecentStr(QStringLiteral("..\\..\\Frames\\Category01\\Gold\\Preset.dat"), -1,
                                        41),
         TRecentFrames::EncodeRecentStr(QStringLiteral("Resources\\Frames\\Category02\\Gone\\Preset.dat"),
                                        int32_t(0xFF112233), 33)});
    TFormGalleryFrames d;
    ASSERT_EQ(d.ListRecents->Count(), 3);
    d.SelectRecent(0); // fewer than three fields: the defaults
    EXPECT_EQ(d.FrameCreator.PresetFileName, QStringLiteral("Resources/Frames/Category01/Gold/Preset.dat"));
    EXPECT_EQ(d.FrameCreator.FrameSize, 24);
    d.SelectRecent(1); // climbs out: no preset, its size applies
    EXPECT_TRUE(d.FrameCreator.PresetFileName.isEmpty());
    EXPECT_EQ(d.FrameCreator.FrameSize, 41);
    EXPECT_TRUE(d.FrameCreator.Active);
    d.SelectRecent(2); // a preset gone: colour and size still apply
    EXPECT_TRUE(d.FrameCreator.PresetFileName.isEmpty());
    EXPECT_EQ(d.FrameCreator.CustomFillColor, 0xFF112233u);
    EXPECT_EQ(d.FrameCreator.FrameSize, 33);
    EXPECT_EQ(d.EditSize->Value(), FramePercentOfSize(33));
    d.SelectRecent(7); // out of range: nothing
    EXPECT_EQ(d.FrameCreator.FrameSize, 33);
}

TEST_F(FramesGallery, TheLayersFrameOpensOnItsPageAndItsPreset) {
    // A frame applied from the recent page reopens there with its entry.
    writeRecents({});
    {
        TFormGalleryFrames d;
        auto l = layer();
        d.LoadFromLayer(l.get());
        d.SelectPreset(2);
        d.ApplyClick();
    }
    auto l = layer();
    {
        TFormGalleryFrames d;
        d.LoadFromLayer(l.get());
        d.PageControl->setCurrentIndex(1);
        d.SelectRecent(0);
        d.ApplyClick();
        EXPECT_TRUE(LastApplyFromRecents);
        d.SaveToLayer(l.get());
    }
    TFormGalleryFrames d;
    d.LoadFromLayer(l.get());
    EXPECT_EQ(d.PageControl->currentIndex(), 1);
    EXPECT_EQ(d.ListRecents->SelectedIndex(), 0);
    EXPECT_EQ(d.ListPresets->SelectedIndex(), 2);
    EXPECT_EQ(d.SrcBitmap32.Width(), 300);
    // The preview is the photo with its frame: its corner is not the photo's.
    ASSERT_FALSE(d.PreviewPicture().isNull());
    EXPECT_NE(QColor(d.PreviewPicture().pixel(1, 1)), QColor(30, 160, 90));
    // A layer without a frame opens on the recent page after a recent apply.
    TFormGalleryFrames fresh;
    auto plain = layer();
    fresh.LoadFromLayer(plain.get());
    EXPECT_EQ(fresh.PageControl->currentIndex(), 1);
}

TEST_F(FramesGallery, TheTutorialPanelNeedsTheSiteAndStaysClosed) {
    const TWebLinks links = *CurrentWebLinks();
    const auto restoreLinks = qScopeGuard([&] { SetWebLinks(links); });
    SetWebLinks(DefaultWebLinks(QString()));
    EXPECT_TRUE(TFormGalleryFrames().PanelVideo->isHidden()); // no site, no lesson
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    {
        TFormGalleryFrames d;
        ASSERT_FALSE(d.PanelVideo->isHidden());
        d.ButtonCloseVideo->click();
        EXPECT_TRUE(d.PanelVideo->isHidden());
    }
    EXPECT_TRUE(TFormGalleryFrames().PanelVideo->isHidden()); // "FormGalleryFramesPV" remembered
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("FormGalleryFramesPV")));
    reg.DeleteValue(QStringLiteral("FormGalleryFramesPV"));
}

// In English and German, at the least and the usual size: the photo framed
// in the preview, the texts in the language.
TEST_F(FramesGallery, Screenshot) {
    for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        wctest::LanguageScope scope(language);
        TFormGalleryFrames d;
        auto l = layer();
        d.LoadFromLayer(l.get());
        d.SelectPreset(1);
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) wctest::expectShownInLanguage(b->text());
            if (auto* t = qobject_cast<QLabel*>(w)) wctest::expectShownInLanguage(t->text());
        }
        for (const QSize size : {d.minimumSize(), QSize(900, 600)}) {
            d.resize(size);
            d.show();
            // The photo's green in the middle of the preview.
            const QImage shot = wctest::grabWhen(d, [&](const QImage& s) {
                const QColor c(s.pixel(d.ImagePreview->geometry().center()));
                // Drawn at the new size: its far corner is the window's, not the screen's black.
                const QColor corner(s.pixel(size.width() - 4, size.height() - 4));
                return s.width() >= size.width() && s.height() >= size.height() && corner.lightness() > 100 &&
                       c.green() > 120 && c.red() < 80;
            });
            const QColor c(shot.pixel(d.ImagePreview->geometry().center()));
            EXPECT_GT(c.green(), 120);
            EXPECT_TRUE(wctest::saveScreenshot(
                shot, QStringLiteral("FramesGallery-%1-%2").arg(QLatin1String(tag)).arg(size.width())));
        }
    }
}

} // namespace
