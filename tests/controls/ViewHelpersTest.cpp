// The helpers on views and buttons: fit and fill scales of an image control,
// its centred mode, and sizing an image button's pictures to its caption with
// the end caps kept.
#include "FormUtils.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "TImage32.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

TEST(ViewHelpers, FitAndFillScales) {
    TImage32 view;
    view.resize(200, 100);
    view.SetScaleMode(smScale);
    FitImage32Scale(&view, 0); // empty picture: nothing
    EXPECT_FLOAT_EQ(view.Scale(), 1.f);
    view.Bitmap().SetSize(100, 100);
    struct Row {
        bool fill;
        int margin;
        float scale;
    };
    for (Row r : {Row{false, 0, 0.99f}, Row{false, 10, 0.9f}, Row{true, 0, 2.02f}, Row{true, 10, 1.9f}}) {
        (r.fill ? FillImage32Scale : FitImage32Scale)(&view, r.margin);
        EXPECT_FLOAT_EQ(view.Scale(), r.scale) << r.fill << " " << r.margin;
    }
    FitImage32Scale(nullptr, 0);
}

TEST(ViewHelpers, CentredModeCentresSmallAndCoversWithLarge) {
    TImage32 view;
    view.resize(200, 100);
    view.SetScaleMode(smScale);
    view.SetBitmapAlign(baCenter);
    view.SetDrawWithOffsetVEY(true);
    view.Bitmap().SetSize(100, 100);
    FillImage32Scale(&view, 0); // 2.02: 202 x 202 over 200 x 100
    EXPECT_FLOAT_EQ(view.OffsetHorz(), -1.f);
    EXPECT_FLOAT_EQ(view.OffsetVert(), -51.f);
    EXPECT_FLOAT_EQ(view.CachedShiftX(), -1.f);
    EXPECT_FLOAT_EQ(view.CachedShiftY(), -51.f);
    view.SetOffsetVert(40); // would uncover the top: limited
    EXPECT_FLOAT_EQ(view.CachedShiftY(), 0.f);
    view.SetOffsetVert(-500);
    EXPECT_FLOAT_EQ(view.CachedShiftY(), 100.f - 202.f);
    view.SetScale(0.5f); // 50 x 50: centred whatever the offsets
    EXPECT_FLOAT_EQ(view.CachedShiftX(), 75.f);
    EXPECT_FLOAT_EQ(view.CachedShiftY(), 25.f);
    // A change of scale keeps the picture point at the centre in place.
    view.SetScale(4.f);
    view.SetOffsetHorz(-100);
    view.SetOffsetVert(-150);
    const float cx = (100 - view.OffsetHorz()) / 4, cy = (50 - view.OffsetVert()) / 4;
    view.SetScale(8.f);
    EXPECT_FLOAT_EQ((100 - view.OffsetHorz()) / 8, cx);
    EXPECT_FLOAT_EQ((50 - view.OffsetVert()) / 8, cy);
}

TEST(ViewHelpers, FitImageButtonToTextKeepsTheEndCaps) {
    TImageButton b;
    QImage pic(40, 20, QImage::Format_ARGB32);
    pic.fill(Qt::green);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) {
            pic.setPixelColor(x, y, Qt::red);
            pic.setPixelColor(39 - x, y, Qt::blue);
        }
    b.SetNormalImage(pic);
    b.SetDownImage2(pic);
    b.SetText(QStringLiteral("A much longer caption"));
    b.SetOffsetTextX(6);
    FitImageButtonToText(&b, 10, 10);
    const int w = 10 + QFontMetrics(b.font()).horizontalAdvance(b.Text()) + 10 + 6;
    for (int i : {0, 6}) {
        const QImage& out = *b.StatePicture(i);
        ASSERT_EQ(out.width(), w);
        EXPECT_EQ(out.height(), 20);
        EXPECT_EQ(out.pixelColor(9, 10), QColor(Qt::red));
        EXPECT_EQ(out.pixelColor(w - 10, 10), QColor(Qt::blue));
        EXPECT_EQ(out.pixelColor(w / 2, 10), QColor(Qt::green));
    }
    EXPECT_TRUE(b.StatePicture(1)->isNull()); // empty pictures stay empty
}
