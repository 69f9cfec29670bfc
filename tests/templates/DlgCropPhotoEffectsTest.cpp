// The crop to an effect's proportions: when the dialog is asked at all, the
// answers the test gives it, the frame kept inside the picture while it is
// dragged, the reset, the zero-size crop of a living photo, and the dimming
// as the view draws it.
#include "DlgCropPhotoEffects.h"

#include "QzBitmapLayer.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TImage32.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kGrey(200, 200, 200);

QString picture(const wctest::TempDir& dir, int w, int h) {
    const QString name = dir.file(QStringLiteral("photo-%1x%2.png").arg(w).arg(h));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kGrey);
    EXPECT_TRUE(image.save(name));
    return name;
}

class CropEffects : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings file is the suite's own only under CTest.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        for (const char* name : {"FormCropEffects_Hide", "FormCrop_WS", "FormCrop_W", "FormCrop_H"})
            reg.DeleteValue(QString::fromLatin1(name));
    }
    void TearDown() override {
        if (reg.HasCurrentKey()) reg.DeleteValue(QStringLiteral("FormCropEffects_Hide"));
    }
    // Answers the next crop dialog: ticks the check box when asked, then
    // presses the button.
    void answer(const char* button, bool noShow, TFloatRect* frameSeen = nullptr,
                int* differenceSeen = nullptr) {
        wctest::whenModalShown([=](QWidget* w) {
            auto* form = qobject_cast<TFormCropPhotoEffects*>(w);
            if (!form) return false;
            if (frameSeen) *frameSeen = form->FrameRect();
            if (differenceSeen) *differenceSeen = form->PercentageDifferenceProportions();
            if (form->CheckBoxNoShow->isChecked() != noShow)
                QTest::mouseClick(form->CheckBoxNoShow, Qt::LeftButton);
            EXPECT_EQ(form->CheckBoxNoShow->isChecked(), noShow);
            QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            return true;
        });
    }

    TRegistry reg;
    wctest::TempDir dir;
};

TEST_F(CropEffects, CloseShapesAndTheStoredWishAskNothing) {
    const struct {
        int w, h;
        double proportions;
        bool hide;
    } cases[] = {
        {400, 400, 1.4, false},      // 40
        {400, 300, 16.0 / 9, false}, // 44
        {300, 400, 16.0 / 9, true},  // would ask, but the user said no more
    };
    for (const auto& c : cases) {
        if (c.hide) reg.WriteBool(QStringLiteral("FormCropEffects_Hide"), false);
        TFloatRect out{-1, -1, -1, -1};
        EXPECT_EQ(ShowCropPhotoEffects(picture(dir, c.w, c.h), TFloatRect{0, 0, 1, 1}, out, c.proportions),
                  kCropEffectsNoDialog)
            << c.w << "x" << c.h;
        EXPECT_EQ(out.Left, -1);
    }
    TFloatRect out;
    EXPECT_EQ(ShowCropPhotoEffects(dir.file(QStringLiteral("missing.png")), TFloatRect{0, 0, 1, 1}, out, 3.0),
              kCropEffectsNoDialog);
}

TEST_F(CropEffects, APortraitUnderAWideEffectAsksAndGivesTheFrameInFractions) {
    const QString photo = picture(dir, 300, 400);
    TFloatRect frame;
    int difference = 0;
    answer("ButtonSave", false, &frame, &difference);
    TFloatRect out;
    ASSERT_EQ(ShowCropPhotoEffects(photo, TFloatRect{0, 0, 1, 1}, out, 16.0 / 9), kCropEffectsChosen);
    EXPECT_EQ(difference, 102);
    // The widest 16:9 frame about the centre: the whole width, centred.
    EXPECT_NEAR(out.Left, 0, 1e-4);
    EXPECT_NEAR(out.Right, 1, 1e-4);
    EXPECT_NEAR(out.Top, (1 - 0.75 * 9 / 16) / 2, 1e-3);
    EXPECT_NEAR(out.Bottom, 1 - (1 - 0.75 * 9 / 16) / 2, 1e-3);
    EXPECT_NEAR(frame.Width() / frame.Height(), 16.0 / 9, 1e-3);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("FormCropEffects_Hide")));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("FormCrop_W")));
}

TEST_F(CropEffects, NoMoreWithCancelCancelsThisOnceAndAsksNeverAgain) {
    const QString photo = picture(dir, 300, 400);
    answer("ButtonCancel", true);
    TFloatRect out;
    EXPECT_EQ(ShowCropPhotoEffects(photo, TFloatRect{0, 0, 1, 1}, out, 16.0 / 9), kCropEffectsCancelled);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("FormCropEffects_Hide")));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("FormCropEffects_Hide")));
    EXPECT_EQ(ShowCropPhotoEffects(photo, TFloatRect{0, 0, 1, 1}, out, 16.0 / 9), kCropEffectsNoDialog);
}

class CropFrame : public CropEffects {
protected:
    void SetUp() override {
        CropEffects::SetUp();
        if (IsSkipped()) return;
        form = std::make_unique<TFormCropPhotoEffects>();
        form->LoadBitmap(picture(dir, 200, 100), TFloatRect{0, 0, 0, 0}, 0);
        ASSERT_EQ(form->Image32->Bitmap().Width(), 200);
    }
    std::unique_ptr<TFormCropPhotoEffects> form;
};

TEST_F(CropFrame, AnAllZeroCropOpensOnTheWholePicture) {
    const TFloatRect f = form->FrameRect();
    EXPECT_EQ(f, (TFloatRect{0, 0, 200, 100}));
    EXPECT_EQ(form->PercentageDifferenceProportions(), 0);
}

TEST_F(CropFrame, DraggingStaysInsideThePicture) {
    const TFloatRect old{10, 10, 110, 60};
    struct Case {
        TRBDragState state;
        TFloatRect proposed, expected;
        const char* what;
    } cases[] = {
        // Moved against the left border: stops at 0, the size kept.
        {dsMove, {-20, 10, 80, 60}, {0, 10, 100, 60}, "move left"},
        {dsMove, {150, 60, 250, 110}, {100, 50, 200, 100}, "move right bottom"},
        // The bottom-right handle beyond the right border: the top-left
        // corner stays and the aspect 2:1 with it (the right border gives a
        // height of 95, past the bottom, which then bounds it).
        {dsSizeBR, {10, 10, 250, 130}, {10, 10, 190, 100}, "bottom-right past right"},
        {dsSizeBR, {10, 10, 150, 40}, {10, 10, 150, 40}, "bottom-right inside"},
        // The top-left handle past the left: the bottom-right corner stays.
        {dsSizeTL, {-10, -5, 110, 60}, {0, 5, 110, 60}, "top-left past left"},
        // Inside: unchanged but for whole pixels.
        {dsSizeBR, {10, 10, 130.4f, 70.2f}, {10, 10, 130, 70}, "inside"},
    };
    form->SetFrameRect(old);
    for (const Case& c : cases) {
        TFloatRect n = c.proposed;
        form->RBLayerResizing(old, n, c.state);
        EXPECT_EQ(n, c.expected) << c.what << ": " << n.Left << "," << n.Top << "," << n.Right << ","
                                 << n.Bottom;
    }
}

TEST_F(CropFrame, AMouseDragAgainstTheLeftBorderStopsThereKeepingTheSize) {
    form->SetFrameRect(TFloatRect{50, 25, 150, 75});
    form->resize(form->minimumSize());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    TImgView32& view = *form->Image32;
    auto at = [&](int x, int y) {
        const TPoint p = view.BitmapToControl(TPoint{x, y});
        return QPoint(p.X, p.Y);
    };
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at(100, 50));
    QTest::mouseMove(&view, at(60, 50));
    QTest::mouseMove(&view, at(-60, 40));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at(-60, 40));
    const TFloatRect f = form->FrameRect();
    EXPECT_EQ(f.Left, 0);
    EXPECT_EQ(f.Width(), 100);
    EXPECT_EQ(f.Height(), 50);
    EXPECT_GE(f.Top, 0);
}

TEST_F(CropFrame, ProportionsAndTheResetLink) {
    form->SetFrameRect(TFloatRect{150, 0, 200, 50});
    form->SetProportions(1.0);
    EXPECT_EQ(form->FrameRect(), (TFloatRect{150, 0, 200, 50}));
    // A wide aspect about a corner frame is moved back inside.
    form->SetProportions(2.0);
    const TFloatRect f = form->FrameRect();
    EXPECT_NEAR(f.Width() / f.Height(), 2.0, 1e-3);
    EXPECT_GE(f.Left, 0);
    EXPECT_LE(f.Right, 200);
    EXPECT_GE(f.Top, 0);
    EXPECT_LE(f.Bottom, 100);
    // The reset: the largest centred frame of the last aspect, through the link.
    form->SetProportions(1.0);
    form->show();
    QTest::mouseClick(form->LabelCropClear, Qt::LeftButton);
    EXPECT_EQ(form->FrameRect(), (TFloatRect{50, 0, 150, 100}));
}

TEST_F(CropFrame, OutsideTheFrameIsDimmedInsideUnchanged) {
    form->SetFrameRect(TFloatRect{50, 25, 150, 75});
    form->resize(form->minimumSize());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    TImgView32& view = *form->Image32;
    const QPoint inside = view.mapTo(form.get(), [&] {
        const TPoint p = view.BitmapToControl(TPoint{100, 50});
        return QPoint(p.X, p.Y);
    }());
    const QPoint outside = view.mapTo(form.get(), [&] {
        const TPoint p = view.BitmapToControl(TPoint{20, 50});
        return QPoint(p.X, p.Y);
    }());
    const int dimmed = qRound(200 * (1 - 60 / 255.0));
    const QImage shot = wctest::grabWhen(*form, [&](const QImage& img) {
        return img.rect().contains(outside) && qAbs(qRed(img.pixel(outside)) - dimmed) <= 2;
    });
    EXPECT_EQ(QColor(shot.pixel(inside)), kGrey);
    EXPECT_NEAR(qRed(shot.pixel(outside)), dimmed, 2);
    EXPECT_NEAR(qBlue(shot.pixel(outside)), dimmed, 2);
}

TEST_F(CropFrame, ScreensAtTheMinimumAndTheDefaultSize) {
    form->SetProportions(16.0 / 9);
    for (const auto& [size, name] :
         {std::pair{form->minimumSize(), "crop-effects-min"}, {QSize(800, 543), "crop-effects"}}) {
        form->resize(size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
        ASSERT_TRUE(wctest::waitFor([&] { return form->size() == size; }));
        const QImage shot = wctest::grabWhen(*form, [&](const QImage& img) {
            const QPoint c = form->Image32->mapTo(form.get(), form->Image32->rect().center());
            // Drawn at the new size: the window's own background down to its bottom row.
            return img.width() == size.width() && img.height() >= size.height() &&
                   QColor(img.pixel(c)) == kGrey &&
                   QColor(img.pixel(4, size.height() - 2)) == form->palette().color(QPalette::Window);
        });
        EXPECT_TRUE(wctest::saveScreenshot(shot, QLatin1String(name)));
        EXPECT_TRUE(form->ButtonSave->isVisible());
        EXPECT_GE(form->Image32->height(), 300) << name;
    }
}

} // namespace
