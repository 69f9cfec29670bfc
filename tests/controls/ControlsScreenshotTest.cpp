// A window of painted controls shown, grabbed from the screen and saved as a
// PNG (under a real X server when run with the xvfb label), then probed where
// the position bar's fill and the category panel's selected row must be.
#include "ControlArt.h"
#include "CutBar.h"
#include "FormUtilsViews.h"
#include "ImageButton.h"
#include "ImagePanel.h"
#include "ImageScrollBar.h"
#include "PosBar.h"
#include "TThumbnailGrid.h"
#include "VeyCategorysPanel.h"
#include "VeyLabelTime.h"

#include "ScreenGrab.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The 0.5 offset with w - 1 and h - 1 centres the one-pixel outline on pixel centres, so it stays
// inside the image at its edges. Clearing to transparent first matters: a new QImage holds
// undefined pixels, and the four corners outside the 5-pixel rounding are never painted.
QImage Rounded(int w, int h, QColor fill, QColor edge) {
    QImage im(w, h, QImage::Format_ARGB32);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(edge);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 5, 5);
    return im;
}

// A light grey window with a category panel at its left.
TVeyCategorysPanel* Window(QWidget& window, int width) {
    // Width differs between callers, but the height of 320 matches the panel's, and controls to
    // the right of it start at x = 220. The panel is a child of the window, so it is deleted with
    // it and must not be deleted by the caller.
    window.resize(width, 320);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(235, 235, 235));
    window.setPalette(pal);
    auto* panel = new TVeyCategorysPanel(&window);
    panel->setGeometry(0, 0, 200, 320);
    return panel;
}

// Three categories; the second (returned) has eight sub-items, more than fit.
TVeyCategoryItem* AddCategories(TVeyCategorysPanel& panel) {
    panel.CaptionSubItemOther = QStringLiteral("Еще категории...");
    panel.VeyCategoryItems().Add(QStringLiteral("Titles"), QStringLiteral("titles"));
    TVeyCategoryItem* effects =
        panel.VeyCategoryItems().Add(QStringLiteral("Effects"), QStringLiteral("effects"));
    panel.VeyCategoryItems().Add(QStringLiteral("Transitions"), QStringLiteral("transitions"));
    // The second argument is the caption in lower case, so "Zoom" goes in with "zoom". The names
    // are plain ASCII, which keeps fromLatin1 exact.
    for (const char* s : {"All", "Zoom", "Pan", "Blur", "Light", "Colour", "Glitch", "Film"})
        effects->SubItems.Add(QString::fromLatin1(s), QString::fromLatin1(s).toLower());
    return effects;
}

// Shows the window and grabs it once drawn(shot) holds; saved as a screenshot.
QImage Shoot(QWidget& window, const QString& name, const std::function<bool(const QImage&)>& drawn) {
    // A window that is not exposed within the wait bound gives a null image, so callers assert on
    // that before probing pixels. The picture is saved before any probe runs, which leaves it
    // available to look at when a colour check fails.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, wctest::waitBoundMs())) return QImage();
    const QImage shot = wctest::grabWhen(window, drawn);
    wctest::saveScreenshot(shot, name);
    return shot;
}

} // namespace

// Pictures are drawn by Rounded and set slot by slot, so the probed colours are known exactly and
// do not depend on the program folder.
TEST(ControlsScreenshot, AWindowOfPaintedControls) {
    QWidget window;
    auto* panel = Window(window, 520);
    panel->Color = QColor(250, 250, 250);
    panel->SetPicture(TVeyCategorysPanel::ItemImageMiddleNormal,
                      Rounded(184, 44, QColor(245, 245, 245), Qt::lightGray));
    panel->SetPicture(TVeyCategorysPanel::ItemImageTopNormal,
                      Rounded(184, 44, QColor(245, 245, 245), Qt::lightGray));
    panel->SetPicture(TVeyCategorysPanel::ItemImageBottomNormal,
                      Rounded(184, 44, QColor(245, 245, 245), Qt::lightGray));
    // Effects is the second of three categories, hence a middle row, and selecting it brings this
    // picture into use. Its fill is the blue that the probe at (100, 63) expects, so the two
    // colours must change together.
    panel->SetPicture(TVeyCategorysPanel::ItemImageMiddleSelectLong,
                      Rounded(200, 44, QColor(70, 130, 220), Qt::darkBlue));
    panel->SetPicture(TVeyCategorysPanel::SubItemImageMiddleSelect,
                      Rounded(120, 34, QColor(200, 220, 250), Qt::gray));
    TVeyCategoryItem* effects = AddCategories(*panel);
    panel->SetSelection(effects);

    auto* button = new TImageButton(&window);
    button->setGeometry(220, 16, 140, 36);
    button->SetNormalImage(Rounded(140, 36, QColor(70, 130, 220), Qt::darkBlue));
    button->SetText(QStringLiteral("Apply to all"));
    // The change is made to a copy of the palette and reaches the button only through setPalette.
    QPalette bp = button->palette();
    bp.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(bp);

    auto* pos = new TPosbar(&window);
    pos->setGeometry(220, 70, 280, 40);
    pos->SetForeColor(QColor(70, 130, 220));
    pos->SetCutLeftImage(Rounded(8, 12, Qt::darkGray, Qt::black));
    pos->SetCutRightImage(Rounded(8, 12, Qt::darkGray, Qt::black));
    pos->SetThumbImage(Rounded(12, 20, Qt::white, Qt::black));
    // The maximum is set first so that 4000 lies within the range. 4000 of 10000 is the 40 % that
    // the probes below are worked out from.
    pos->SetMax(10000);
    pos->SetPosition(4000);

    auto* cut = new TPosbar(&window);
    cut->setGeometry(220, 120, 280, 40);
    cut->SetCutLeftImage(Rounded(8, 12, Qt::darkGray, Qt::black));
    cut->SetCutRightImage(Rounded(8, 12, Qt::darkGray, Qt::black));
    cut->SetCutMode(true);
    cut->SetCutBegin(20);
    cut->SetCutEnd(70);

    auto* scroll = new TImageScrollBar(&window);
    scroll->setGeometry(220, 176, 280, 16);
    scroll->SetPicture(TImageScrollBar::BackgroundC,
                       Rounded(10, 12, QColor(220, 220, 220), QColor(220, 220, 220)));
    scroll->SetPicture(TImageScrollBar::ThumbL, Rounded(6, 12, Qt::gray, Qt::gray));
    scroll->SetPicture(TImageScrollBar::ThumbC, Rounded(6, 12, Qt::gray, Qt::gray));
    scroll->SetPicture(TImageScrollBar::ThumbR, Rounded(6, 12, Qt::gray, Qt::gray));
    scroll->SetPosition(45);

    auto* cutBar = new TCutBar(&window);
    cutBar->setGeometry(220, 206, 280, 24);
    TBitmap32 handle(10, 16);
    handle.Clear(0xFF505050u);
    cutBar->SetCutLeftImage(&handle);
    cutBar->SetCutRightImage(&handle);
    // There is no track picture here to give the bar its thickness, so it is set by hand to 6, the
    // value DressCutBar arrives at with the shipped artwork.
    cutBar->SetSize(6);
    cutBar->SetCutBegin(30);
    cutBar->SetCutEnd(80);

    auto* time = new TVeyLabelTime(&window);
    time->setGeometry(220, 246, 200, 24);
    time->SetCaption(QStringLiteral("1:05.250"));
    time->SetCharOffset(2);

    // Waits for the same two points that are checked afterwards: the bar's fill at (326, 90) and
    // the selected row at (100, 63). Moving either control means changing the numbers in both
    // places.
    const QImage shot = Shoot(window, QStringLiteral("Controls"), [](const QImage& s) {
        return s.pixelColor(220 + 6 + 100, 70 + 20) == QColor(70, 130, 220) &&
               s.pixelColor(100, 43 + 20) == QColor(70, 130, 220);
    });
    ASSERT_FALSE(shot.isNull());

    // The position bar's fill reaches 40 % of its track.
    const int row = 70 + (40 - 10) / 2 + 5;
    // The 12-pixel thumb is centred on its point, which insets the track by 6 at each end: 280 -
    // 12 = 268 pixels, of which 40 % is about 107. An offset of 100 is therefore filled, and just
    // left of the thumb, while 200 is well past it.
    EXPECT_EQ(shot.pixelColor(220 + 6 + 100, row), QColor(70, 130, 220));
    EXPECT_EQ(shot.pixelColor(220 + 6 + 200, row), QColor(Qt::white));
    // The selected category row is blue; the Other slot closes the block.
    EXPECT_EQ(shot.pixelColor(100, 43 + 20), QColor(70, 130, 220));
    // The Other slot has no sub-item behind it and so holds a null pointer. A null last entry
    // shows that the eight sub-items were cut short.
    EXPECT_EQ(panel->SubItemsObjects().back(), nullptr);
}

TEST(ControlsScreenshot, AWindowInTheShippedArtwork) {
    QWidget window;
    auto* panel = Window(window, 600);
    DressCategorysPanel(*panel);
    panel->BorderWidth = 4;
    TVeyCategoryItem* effects = AddCategories(*panel);
    // Selects a sub-item, where the test above selects a whole category, so the sub-item's
    // selected picture gets drawn as well.
    panel->SetSelection(effects->SubItems.GetItem(1));

    auto* button = new TImageButton(&window);
    // 120 x 32 is the size of the shipped normal picture, so the face needs no scaling.
    button->setGeometry(220, 16, 120, 32);
    DressImageButton(*button);
    button->SetText(QStringLiteral("Apply to all"));
    QPalette bp = button->palette();
    bp.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(bp);
    auto* off = new TImageButton(&window);
    off->setGeometry(360, 16, 120, 32);
    DressImageButton(*off);
    off->SetText(QStringLiteral("Disabled"));
    off->setEnabled(false);

    auto* pos = new TPosbar(&window);
    pos->setGeometry(220, 70, 280, 40);
    DressPosbar(*pos);
    pos->SetForeColor(QColor(52, 120, 210));
    pos->SetMax(10000);
    pos->SetPosition(4000);
    auto* cut = new TPosbar(&window);
    cut->setGeometry(220, 116, 280, 40);
    DressPosbar(*cut);
    cut->SetCutMode(true);
    cut->SetCutBegin(20);
    cut->SetCutEnd(70);

    auto* scroll = new TImageScrollBar(&window);
    scroll->setGeometry(220, 170, 280, 12);
    DressImageScrollBar(*scroll);
    scroll->SetPosition(45);

    auto* cutBar = new TCutBar(&window);
    cutBar->setGeometry(220, 196, 200, 24);
    DressCutBar(*cutBar);
    // The same grey as the window's background, here and for the knob below, so that neither
    // control stands out as a box.
    cutBar->SetBackColor(WinColor(Color32(235, 235, 235)));
    // The range is widened before the cuts are set, so 60 and 190 both lie inside it.
    cutBar->SetMax(255);
    cutBar->SetCutBegin(60);
    cutBar->SetCutEnd(190);
    auto* knob = new TVeyKnob(&window);
    knob->setGeometry(440, 186, 60, 60);
    DressKnob(*knob);
    knob->Color = WinColor(Color32(235, 235, 235));
    knob->SetAngle(135);

    auto* strip = new TImagePanel(&window);
    strip->setGeometry(220, 260, 280, 40);
    DressImagePanel(*strip);
    strip->Stretch = true;

    auto* vertical = new TPosbar(&window);
    vertical->setGeometry(530, 16, 40, 284);
    vertical->SetVerticalOrientation(true);
    DressPosbar(*vertical);
    vertical->SetForeColor(QColor(52, 120, 210));
    vertical->SetPosition(30);

    const QImage shot = Shoot(window, QStringLiteral("ControlsArt"), [](const QImage& s) {
        return s.pixelColor(550, 16 + 284 - 6 - 40) == QColor(52, 120, 210);
    });
    ASSERT_FALSE(shot.isNull());
    // Asked after the last Dress call, so a picture missing for any control in this window is
    // named in the failure message.
    EXPECT_TRUE(MissingControlArt().isEmpty()) << qPrintable(MissingControlArt().join(QLatin1Char(' ')));
    // The enabled button shows the accent face, the disabled one grey.
    const QColor on = shot.pixelColor(224, 32), grey = shot.pixelColor(364, 32);
    EXPECT_GT(on.blue(), on.red() + 60);
    // These are tolerances, not exact colours, because the faces come from picture files. Both
    // points lie 4 pixels inside the left edge at mid-height, away from the centre of the face.
    EXPECT_LT(std::abs(grey.blue() - grey.red()), 16);
    // The vertical bar fills from the bottom: 30 % of its track.
    EXPECT_EQ(shot.pixelColor(550, 16 + 284 - 6 - 40), QColor(52, 120, 210));
    // The track runs up from y = 16 + 284 - 6 = 294 and is 284 - 12 = 272 pixels long, so 30 %
    // fills about 82 of them. The point 40 above the bottom is inside the fill; the one 120 above
    // is beyond it.
    EXPECT_EQ(shot.pixelColor(550, 16 + 284 - 6 - 120), QColor(Qt::white));
}

TEST(ControlsScreenshot, ThumbnailsWithSoftShadowsAndCutCaptions) {
    TThumbnailGrid grid;
    grid.resize(420, 260);
    grid.ThumbWidth = 130, grid.ThumbHeight = 110;
    // Called once the grid's size and the thumbnail size are set, since the alignment has to work
    // from them.
    AlignThumbnailGrid(&grid);
    SetThumbnailShadow(&grid);
    // Assigned after SetThumbnailShadow, so these values hold whatever that call put there.
    grid.Shadow.Radius = 3;
    grid.Shadow.Offset = QPoint(3, 3);
    const QColor colours[] = {QColor(52, 120, 210), QColor(230, 150, 40), QColor(60, 170, 90),
                              QColor(200, 70, 70)};
    const char* names[] = {"beach.jpg", "holiday_in_the_mountains_2026_IMG_0042.jpg",
                           "a_very_long_family_name_portrait.png", "dog.heic"};
    for (int i = 0; i < 4; ++i) {
        // Alternates 120 x 80 landscape with 90 x 120 portrait; the portraits are higher than the
        // 110-pixel thumbnail height, so both shapes are tried.
        QImage pic(i % 2 ? 90 : 120, i % 2 ? 120 : 80, QImage::Format_ARGB32);
        pic.fill(colours[i]);
        grid.Add({pic, QString::fromLatin1(names[i]), i});
    }
    grid.SetSelectedIndex(2);
    // Drawn: the first picture shows (a thumbnail of one colour).
    const QImage shot = Shoot(grid, QStringLiteral("Thumbnails"), [&](const QImage& s) {
        // Counts matching pixels instead of probing one point, so the test does not depend on
        // where the grid places the picture. Every second pixel is sampled both ways, so 100
        // matches stand for about 400 pixels; the full 120 x 80 picture would give about 2400.
        int first = 0;
        for (int y = 0; y < s.height(); y += 2)
            for (int x = 0; x < s.width(); x += 2)
                first += s.pixelColor(x, y) == colours[0];
        return first > 100;
    });
    ASSERT_FALSE(shot.isNull());
    // Item 1 has the long holiday name. Its shown caption must keep the end, where the picture's
    // number and extension are, because that is what tells similar names apart.
    EXPECT_TRUE(grid.ShownCaption(1).endsWith(QStringLiteral("0042.jpg")));
}
