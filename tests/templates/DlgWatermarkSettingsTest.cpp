// The watermark editor on the offscreen platform (and under Xvfb for its
// screenshots): placing a new logo and caption, the controls written back
// through the update timer by kind, "Сохранять пропорции", selection by
// mouse and the Delete key, adding a logo only once docked, clearing after
// the question, and the one-time note.
#include "DlgWatermarkSettings.h"
#include "ButtonKeysCheck.h"
#include "DlgFirstWatermark.h"
#include "GR32_RynText.h"
#include "MessageAnswer.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "VeyMessageDialog.h"
#include "Watermark.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QString Square(const wctest::TempDir& dir, int side = 400) {
    QImage im(side, side, QImage::Format_ARGB32);
    im.fill(QColor(200, 40, 40));
    const QString file = dir.file(QStringLiteral("logo.png"));
    EXPECT_TRUE(im.save(file));
    return file;
}

struct Editor {
    TFormWatermarkSettings form;
    explicit Editor(int w = 1920, int h = 1080) {
        form.Image32Watermark->Bitmap().SetSize(w, h);
        form.Image32Watermark->Bitmap().Clear(0xFF305070u);
    }
    TImgView32& view() { return *form.Image32Watermark; }
    int layers() { return view().Layers().Count(); }
    // "Добавить текст" clicked as a user clicks it; the caption it added,
    // found among the view's layers (the only one none of them was before).
    TTextLayer* addCaption() {
        QList<TCustomLayer*> before;
        for (int i = 0; i < layers(); ++i)
            before << view().Layers().Items(i);
        QTest::mouseClick(form.ButtonAddText, Qt::LeftButton);
        TTextLayer* added = nullptr;
        for (int i = 0; i < layers(); ++i)
            if (auto* t = dynamic_cast<TTextLayer*>(view().Layers().Items(i)); t && !before.contains(t)) {
                EXPECT_EQ(added, nullptr) << "one click, one caption";
                added = t;
            }
        EXPECT_NE(added, nullptr) << "the click added no caption";
        return added;
    }
    // A view pixel of a canvas point.
    QPoint at(TFloat x, TFloat y) {
        const TFloatPoint p = view().Layers().LocalToViewport(FloatPoint(x, y), true);
        return QPoint(int(p.X), int(p.Y));
    }
};

void ExpectRect(const TFloatRect& r, TFloat l, TFloat t, TFloat rr, TFloat b) {
    EXPECT_NEAR(r.Left, l, 0.5);
    EXPECT_NEAR(r.Top, t, 0.5);
    EXPECT_NEAR(r.Right, rr, 0.5);
    EXPECT_NEAR(r.Bottom, b, 0.5);
}

} // namespace

TEST(WatermarkEditor, NewLogoAndCaptionArePlacedAndSelected) {
    wctest::TempDir dir;
    Editor e;
    e.form.show();
    EXPECT_EQ(e.form.PageControlParams->currentWidget(), e.form.PageWMEmpty);
    EXPECT_FALSE(e.form.ButtonDeleteLayer->isEnabled());
    TImageLayer* logo = e.form.AddImageFile(Square(dir));
    // The middle third is (640, 360)-(1280, 720): a square fits 360 high.
    ExpectRect(logo->Location(), 780, 360, 1140, 720);
    EXPECT_EQ(e.form.Selection(), logo);
    ASSERT_NE(e.form.SelectionBand(), nullptr);
    EXPECT_EQ(e.form.SelectionBand()->ChildLayer(), logo);
    EXPECT_EQ(e.form.SelectionBand()->Options & roProportional, unsigned(roProportional));
    EXPECT_EQ(e.form.PageControlParams->currentWidget(), e.form.PageWMImage);
    EXPECT_TRUE(e.form.ButtonDeleteLayer->isEnabled());
    EXPECT_EQ(e.form.EditImageAlpha->Value(), 100);

    TTextLayer* caption = e.addCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->OriginalText, QStringLiteral("ТЕКСТ"));
    EXPECT_TRUE(caption->Text().ShadowEnable());
    EXPECT_EQ(e.form.EditTextFontSize->Value(), 7); // 72 of 1080
    const TFloatRect r = caption->Location();
    EXPECT_NEAR(r.Left, (1920 - caption->Bitmap().Width()) / 2, 0.01);
    EXPECT_NEAR(r.Top, (1080 - caption->Bitmap().Height()) / 2, 0.01);
    EXPECT_EQ(e.form.PageControlParams->currentWidget(), e.form.PageWMText);
    EXPECT_EQ(e.form.Selection(), caption);
    // One band at a time.
    int bands = 0;
    for (int i = 0; i < e.layers(); ++i)
        bands += dynamic_cast<TQzRubberbandLayer*>(e.view().Layers().Items(i)) != nullptr;
    EXPECT_EQ(bands, 1);
}

TEST(WatermarkEditor, ControlsReachTheLayerThroughTheTimerByKind) {
    wctest::TempDir dir;
    Editor e;
    TTextLayer* caption = e.addCaption();
    // Kind 2: the caption without its font size, even when the size edit changed first.
    e.form.EditTextFontSize->SetValue(20);
    EXPECT_EQ(e.form.PendingUpdateKind(), 3);
    e.form.EditText->setText(QStringLiteral("Моё видео"));
    EXPECT_EQ(e.form.PendingUpdateKind(), 2);
    EXPECT_TRUE(e.form.TimerUpdateLayers->isActive());
    // The timer itself writes it, once the user paused.
    ASSERT_TRUE(wctest::waitFor([&] { return caption->OriginalText == QStringLiteral("Моё видео"); }));
    EXPECT_FALSE(e.form.TimerUpdateLayers->isActive());
    EXPECT_EQ(e.form.PendingUpdateKind(), 0);
    EXPECT_FLOAT_EQ(caption->Text().FontHeight(), 72);
    // Kind 3 writes the font height as a share of the canvas height.
    e.form.EditTextFontSize->SetValue(20);
    EXPECT_EQ(e.form.PendingUpdateKind(), 3);
    e.form.TimerUpdateLayersTimer();
    EXPECT_FLOAT_EQ(caption->Text().FontHeight(), 216);
    EXPECT_NEAR(caption->Location().Height(), caption->Bitmap().Height(), 0.01);
    // Bold, opacity.
    e.form.ButtonTextBold->setChecked(true);
    e.form.EditTextAlpha->SetValue(50);
    e.form.TimerUpdateLayersTimer();
    EXPECT_EQ(caption->Text().FontStyle(), TFontStyles(fsBold));
    EXPECT_EQ(caption->Bitmap().MasterAlpha, 128);

    // Kind 1: a logo's opacity, angle and shadow.
    TImageLayer* logo = e.form.AddImageFile(Square(dir, 100));
    e.form.EditImageAngle->SetValue(30);
    EXPECT_EQ(e.form.TrackBarImageAngle->value(), 30);
    e.form.TrackBarImageAlpha->setValue(40);
    EXPECT_EQ(e.form.EditImageAlpha->Value(), 40);
    e.form.CheckBoxImageShadow->setChecked(true);
    EXPECT_EQ(e.form.PendingUpdateKind(), 1);
    e.form.TimerUpdateLayersTimer();
    EXPECT_EQ(logo->Angle(), 30);
    EXPECT_EQ(logo->Bitmap().MasterAlpha, 102);
    EXPECT_TRUE(logo->ShadowEnabled);
    EXPECT_EQ(e.form.SelectionBand()->ChildLayer(), logo);
    ExpectRect(e.form.SelectionBand()->Location(), logo->Location().Left, logo->Location().Top,
               logo->Location().Right, logo->Location().Bottom);
}

TEST(WatermarkEditor, KeepingProportionsCoversTheStretchedFrame) {
    wctest::TempDir dir;
    Editor e;
    TImageLayer* logo = e.form.AddImageFile(Square(dir));
    e.form.CheckBoxImageProp->setChecked(false);
    e.form.TimerUpdateLayersTimer();
    EXPECT_FALSE(logo->SaveProportions);
    EXPECT_EQ(e.form.SelectionBand()->Options & roProportional, 0u);
    logo->SetLocation(FloatRect(100, 100, 400, 200)); // 300 x 100 over a square picture
    logo->RepaintBitmap();
    e.form.UpdateSelection();
    ExpectRect(logo->Location(), 100, 100, 400, 200);
    e.form.CheckBoxImageProp->setChecked(true);
    e.form.TimerUpdateLayersTimer();
    EXPECT_TRUE(logo->SaveProportions);
    ExpectRect(logo->Location(), 100, 0, 400, 300);
    EXPECT_EQ(e.form.SelectionBand()->Options & roProportional, unsigned(roProportional));
}

TEST(WatermarkEditor, MouseSelectsAndDeleteRemovesOnlyASelectedLayer) {
    wctest::TempDir dir;
    Editor e(640, 360);
    e.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e.form, wctest::waitBoundMs()));
    TImageLayer* logo = e.form.AddImageFile(Square(dir));
    e.form.SelectLayer(nullptr);
    EXPECT_EQ(e.layers(), 1);
    // Delete with nothing selected does nothing.
    QTest::keyClick(&e.view(), Qt::Key_Delete);
    EXPECT_EQ(e.layers(), 1);
    // A press on the logo selects it; one on the bare canvas lets go.
    const TFloatRect r = logo->Location();
    QTest::mouseClick(&e.view(), Qt::LeftButton, {}, e.at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(e.form.Selection(), logo);
    EXPECT_EQ(e.form.PageControlParams->currentWidget(), e.form.PageWMImage);
    QTest::mouseClick(&e.view(), Qt::LeftButton, {}, e.at(10, 10));
    EXPECT_EQ(e.form.Selection(), nullptr);
    EXPECT_EQ(e.layers(), 1) << "the band went with the selection";
    QTest::mouseClick(&e.view(), Qt::LeftButton, {}, e.at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QTest::keyClick(&e.view(), Qt::Key_Delete);
    EXPECT_EQ(e.layers(), 0);
    EXPECT_EQ(e.form.Selection(), nullptr);
    EXPECT_FALSE(e.form.ButtonDeleteLayer->isEnabled());
}

TEST(WatermarkEditor, DraggingACaptionsFrameScalesItsFont) {
    Editor e(640, 360);
    e.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e.form, wctest::waitBoundMs()));
    TTextLayer* caption = e.addCaption();
    const float before = caption->Text().FontHeight();
    const TFloatRect r = caption->Location();
    const QPoint corner = e.at(r.Right, r.Bottom), to = corner + QPoint(30, 30);
    QTest::mousePress(&e.view(), Qt::LeftButton, {}, corner);
    for (const QPoint& p : {corner + QPoint(15, 15), to}) {
        QMouseEvent move(QEvent::MouseMove, p, e.view().mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&e.view(), &move);
    }
    QTest::mouseRelease(&e.view(), Qt::LeftButton, {}, to);
    EXPECT_GT(caption->Text().FontHeight(), before * 1.2f);
    // Still one canvas pixel per picture pixel, from the same top left, the band round it.
    const TFloatRect after = caption->Location();
    EXPECT_FLOAT_EQ(after.Left, r.Left);
    EXPECT_FLOAT_EQ(after.Top, r.Top);
    EXPECT_FLOAT_EQ(after.Width(), TFloat(caption->Bitmap().Width()));
    EXPECT_TRUE(e.form.SelectionBand()->Location() == after);
    EXPECT_EQ(e.form.Selection(), caption);
}

TEST(WatermarkEditor, LogoButtonNeedsTheDockedPictureDialog) {
    wctest::TempDir dir;
    const QString file = Square(dir, 64);
    QWidget page;
    auto* editor = new TFormWatermarkSettings;
    editor->Image32Watermark->Bitmap().SetSize(900, 600);
    editor->ButtonAddImage->click();
    EXPECT_EQ(editor->Image32Watermark->Layers().Count(), 0) << "not docked: no dialog, nothing added";

    QFileDialog dialog(&page, QString(), dir.path(), QStringLiteral("Pictures (*.png)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    editor->DockToForm(&page, &dialog);
    EXPECT_EQ(editor->parentWidget(), &page);
    EXPECT_FALSE(editor->PanelBottom->isVisibleTo(editor));
    QFileDialog::FileMode modeSeen = QFileDialog::AnyFile;
    wctest::whenModalShown([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return false;
        modeSeen = d->fileMode();
        // Typed as a user would, then Enter.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return false;
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    editor->ButtonAddImage->click();
    EXPECT_EQ(modeSeen, QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles) << "multiple selection restored";
    auto* logo = dynamic_cast<TImageLayer*>(editor->Selection());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->FileName(), file);
    // The page owns the docked editor.
}

// Enter or Space on the Cancel the user tabbed to cancels (Enter there used
// to save); the window has no default, so Enter in the caption's text presses
// nothing.
TEST(WatermarkEditor, EnterAndSpacePressTheFocusedButtonAndEnterInTheTextNothing) {
    const struct {
        QWidget* (*Target)(TFormWatermarkSettings&);
        Qt::Key Key;
        QStringList Clicked;
    } cases[] = {
        {[](TFormWatermarkSettings& f) -> QWidget* { return f.ButtonCancel; },
         Qt::Key_Return,
         {"ButtonCancel"}},
        {[](TFormWatermarkSettings& f) -> QWidget* { return f.ButtonCancel; },
         Qt::Key_Space,
         {"ButtonCancel"}},
        {[](TFormWatermarkSettings& f) -> QWidget* { return f.EditText; }, Qt::Key_Return, {}},
    };
    for (const auto& c : cases) {
        Editor e;
        e.addCaption();
        QWidget* target = c.Target(e.form);
        SCOPED_TRACE(qPrintable(target->objectName()));
        EXPECT_EQ(wctest::clickedByKey(e.form, target, c.Key), c.Clicked);
    }
}

TEST(WatermarkEditor, ClearAllAsksFirst) {
    Editor e;
    e.addCaption();
    e.addCaption();
    for (const auto& [answer, left] : {std::pair{mbNo, 3}, {mbYes, 0}}) {
        wctest::answerMessage(answer);
        e.form.ClearAll();
        EXPECT_EQ(e.layers(), left);
    }
    EXPECT_EQ(e.form.Selection(), nullptr);
}

TEST(WatermarkNote, ShownOncePerUserHoweverItCloses) {
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("ShowFirstWatermark"));
    }
    bool seen = false;
    // Closed with the close box: not "Продолжить", yet shown for good.
    wctest::whenModalShown([&](QWidget* w) {
        auto* note = qobject_cast<TFormFirstWatermark*>(w);
        if (!note) return false;
        seen = true;
        EXPECT_TRUE(note->ButtonContinue->isDefault());
        note->close();
        return true;
    });
    EXPECT_FALSE(ShowFirstWatermarkNote());
    EXPECT_TRUE(seen);
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        EXPECT_TRUE(reg.ValueExists(QStringLiteral("ShowFirstWatermark")));
    }
    EXPECT_TRUE(ShowFirstWatermarkNote()); // no note the second time (a modal would never end here)

    // Esc presses the one button.
    TFormFirstWatermark note;
    QTimer::singleShot(0, &note, [&note] { QTest::keyClick(&note, Qt::Key_Escape); });
    EXPECT_EQ(note.exec(), QDialog::Accepted);
}

TEST(WatermarkScreens, EditorAndNoteAtTheirSizes) {
    wctest::TempDir dir;
    Editor e(1280, 720);
    e.form.AddImageFile(Square(dir, 300));
    e.addCaption();
    for (const auto& shotCase :
         {std::pair{e.form.minimumSize(), "watermark-editor-min"}, {QSize(720, 600), "watermark-editor"}}) {
        const QSize size = shotCase.first;
        const char* name = shotCase.second;
        e.form.resize(size);
        e.form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e.form, wctest::waitBoundMs()));
        // Laid out at the new size first (the window system may answer late).
        ASSERT_TRUE(wctest::waitFor([&] {
            return e.form.size() == size && e.form.PageControlParams->geometry().right() > size.width() - 40;
        }));
        // Ready once the canvas is drawn in the view, and the silver beside it.
        const QImage shot = wctest::grabWhen(e.form, [&](const QImage& img) {
            const QPoint c = e.view().mapTo(&e.form, e.view().rect().center());
            const QPoint side = e.view().mapTo(&e.form, QPoint(e.view().width() - 4, e.view().height() / 2));
            return img.width() == size.width() && img.pixel(c) != QColor(0xC0, 0xC0, 0xC0).rgb() &&
                   img.pixel(side) == QColor(0xC0, 0xC0, 0xC0).rgb();
        });
        EXPECT_TRUE(wctest::saveScreenshot(shot, QLatin1String(name)));
        EXPECT_TRUE(e.form.PageControlParams->isVisible());
        EXPECT_GE(e.form.PageControlParams->height(), 128 * e.form.logicalDpiY() / 96);
        EXPECT_GE(e.view().height(), 100) << name;
    }
    TFormFirstWatermark note;
    note.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&note, wctest::waitBoundMs()));
    const QImage shot = wctest::grabWhen(note, [&](const QImage& img) { return !img.isNull(); });
    EXPECT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("watermark-note")));
}
