// A window of painted controls shown, grabbed from the screen and saved as a
// PNG (under a real X server when run with the xvfb label), then probed where
// the position bar's fill and the category panel's selected row must be.
#include "CutBar.h"
#include "ImageButton.h"
#include "ImageScrollBar.h"
#include "PosBar.h"
#include "VeyCategorysPanel.h"
#include "VeyLabelTime.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

}  // namespace

TEST(ControlsScreenshot, AWindowOfPaintedControls) {
    QWidget window;
    window.resize(520, 320);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(235, 235, 235));
    window.setPalette(pal);

    auto* panel = new TVeyCategorysPanel(&window);
    panel->setGeometry(0, 0, 200, 320);
    panel->Color = QColor(250, 250, 250);
    panel->SetPicture(TVeyCategorysPanel::ItemImageMiddleNormal, Rounded(184, 44, QColor(245, 245, 245), Qt::lightGray));
    panel->SetPicture(TVeyCategorysPanel::ItemImageTopNormal, Rounded(184, 44, QColor(245, 245, 245), Qt::lightGray));
    panel->SetPicture(TVeyCategorysPanel::ItemImageBottomNormal, Rounded(184, 44, QColor(245, 245, 245), Qt::lightGray));
    panel->SetPicture(TVeyCategorysPanel::ItemImageMiddleSelectLong, Rounded(200, 44, QColor(70, 130, 220), Qt::darkBlue));
    panel->SetPicture(TVeyCategorysPanel::SubItemImageMiddleSelect, Rounded(120, 34, QColor(200, 220, 250), Qt::gray));
    panel->CaptionSubItemOther = QStringLiteral("Еще категории...");
    panel->VeyCategoryItems().Add(QStringLiteral("Titles"), QStringLiteral("titles"));
    TVeyCategoryItem* effects = panel->VeyCategoryItems().Add(QStringLiteral("Effects"), QStringLiteral("effects"));
    panel->VeyCategoryItems().Add(QStringLiteral("Transitions"), QStringLiteral("transitions"));
    for (const char* s : {"All", "Zoom", "Pan", "Blur", "Light", "Colour", "Glitch", "Film"})
        effects->SubItems.Add(QString::fromLatin1(s), QString::fromLatin1(s).toLower());
    panel->SetSelection(effects);

    auto* button = new TImageButton(&window);
    button->setGeometry(220, 16, 140, 36);
    button->SetNormalImage(Rounded(140, 36, QColor(70, 130, 220), Qt::darkBlue));
    button->SetText(QStringLiteral("Apply to all"));
    QPalette bp = button->palette();
    bp.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(bp);

    auto* pos = new TPosbar(&window);
    pos->setGeometry(220, 70, 280, 40);
    pos->SetForeColor(QColor(70, 130, 220));
    pos->SetCutLeftImage(Rounded(8, 12, Qt::darkGray, Qt::black));
    pos->SetCutRightImage(Rounded(8, 12, Qt::darkGray, Qt::black));
    pos->SetThumbImage(Rounded(12, 20, Qt::white, Qt::black));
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
    scroll->SetPicture(TImageScrollBar::BackgroundC, Rounded(10, 12, QColor(220, 220, 220), QColor(220, 220, 220)));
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
    cutBar->SetSize(6);
    cutBar->SetCutBegin(30);
    cutBar->SetCutEnd(80);

    auto* time = new TVeyLabelTime(&window);
    time->setGeometry(220, 246, 200, 24);
    time->SetCaption(QStringLiteral("1:05.250"));
    time->SetCharOffset(2);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    if (shot.size() != window.size())
        shot = window.grab().toImage();
    shot = shot.convertToFormat(QImage::Format_ARGB32);
    const QString path = wctest::screenshotPath(
        QStringLiteral("Controls-%1.png").arg(QGuiApplication::platformName()));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));

    // The position bar's fill reaches 40 % of its track.
    const int row = 70 + (40 - 10) / 2 + 5;
    EXPECT_EQ(shot.pixelColor(220 + 6 + 100, row), QColor(70, 130, 220));
    EXPECT_EQ(shot.pixelColor(220 + 6 + 200, row), QColor(Qt::white));
    // The selected category row is blue; the Other slot closes the block.
    EXPECT_EQ(shot.pixelColor(100, 43 + 20), QColor(70, 130, 220));
    EXPECT_EQ(panel->SubItemsObjects().back(), nullptr);
}
