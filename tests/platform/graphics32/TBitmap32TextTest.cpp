// Text of the bitmap layer: measurements against Qt's metrics of the
// substituted font, where the ink lands, antialiasing levels, and system
// colours from the application's palette.
#include "SystemColors.h"
#include "TBitmap32.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <set>

namespace {

// The bounding box of every pixel that differs from bg.
TRect InkBox(const TBitmap32& b, TColor32 bg) {
    TRect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != bg) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

} // namespace

TEST(TBitmap32Text, ExtentsMatchTheSubstitutedFamily) {
    TBitmap32 b(10, 10);
    b.Font.Name = "Arial";
    b.Font.SetSize(20); // 20 points at 96 dpi: 27 pixels
    EXPECT_EQ(b.Font.PixelSize(), 27);
    EXPECT_EQ(b.Font.Height(), -27);
    EXPECT_EQ(QFontInfo(b.Font.ToQFont()).family(), QString("Liberation Sans"));
    QFont ref("Liberation Sans");
    ref.setPixelSize(27);
    const QFontMetrics fm(ref);
    for (const QString& text : {QString("Wipecrafter"), QString("Слайд-шоу 2.25"), QString(" ")}) {
        const TSize e = b.TextExtent(text);
        EXPECT_NEAR(e.cx, fm.horizontalAdvance(text), 1) << text.toStdString();
        EXPECT_EQ(e.cy, fm.height()) << text.toStdString();
        EXPECT_EQ(b.TextWidth(text), e.cx);
        EXPECT_EQ(b.TextHeight(text), e.cy);
    }
    // Bold text is wider; the empty text has no width but a line's height.
    const int plain = b.TextWidth("Wipecrafter");
    b.Font.Style = fsBold;
    EXPECT_GT(b.TextWidth("Wipecrafter"), plain);
    EXPECT_EQ(b.TextExtent("").cx, 0);
    EXPECT_GT(b.TextExtent("").cy, 0);
}

TEST(TBitmap32Text, RenderTextInkStaysInsideItsExtent) {
    TBitmap32 b(300, 80);
    b.Font.Name = "Tahoma";
    b.Font.SetHeight(-32);
    const QString word = "Majesty";
    const TSize e = b.TextExtent(word);
    for (int level : {0, 1, 3, -1}) {
        b.Clear(clBlack32);
        b.RenderText(20, 15, word, level, clWhite32);
        const TRect ink = InkBox(b, clBlack32);
        ASSERT_FALSE(ink.IsEmpty()) << level;
        EXPECT_GE(ink.Left, 20) << level;
        EXPECT_GE(ink.Top, 15) << level;
        EXPECT_LE(ink.Right, 20 + e.cx + 1) << level; // one pixel for a glyph's overhang
        EXPECT_LE(ink.Bottom, 15 + e.cy) << level;
        // The ink fills most of the box's width (the text really is there).
        EXPECT_GT(ink.Width(), e.cx * 3 / 4) << level;
        // Grey levels only (never coloured sub-pixel fringes); level 0 is hard-edged.
        std::set<int> greys;
        for (int y = ink.Top; y < ink.Bottom; ++y)
            for (int x = ink.Left; x < ink.Right; ++x) {
                const TColor32 c = b.Pixel(x, y);
                ASSERT_EQ(RedComponent(c), GreenComponent(c)) << level;
                ASSERT_EQ(RedComponent(c), BlueComponent(c)) << level;
                greys.insert(RedComponent(c));
            }
        if (level == 0)
            EXPECT_EQ(greys, (std::set<int>{0, 255}));
        else
            EXPECT_GT(greys.size(), 8u) << level;
    }
    // The clip rectangle holds: nothing left of x 40.
    b.Clear(clBlack32);
    b.SetClipRect(Rect(40, 0, 300, 80));
    b.RenderText(20, 15, word, 0, clWhite32);
    EXPECT_GE(InkBox(b, clBlack32).Left, 40);
}

TEST(TBitmap32Text, TextoutUsesFontColourAndAlignsInRectangles) {
    TBitmap32 b(200, 60);
    b.Clear(clWhite32);
    b.Font.Name = "Arial";
    b.Font.SetSize(12);
    b.Font.Color = Color32(68, 68, 68);
    const TRect box = Rect(10, 10, 190, 50);
    b.Textout(box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "2.25");
    const TRect ink = InkBox(b, clWhite32);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_NEAR((ink.Left + ink.Right) / 2, 100, 3);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 30, 4);
    // The darkest ink is the font's colour.
    int darkest = 255;
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x)
            darkest = std::min<int>(darkest, RedComponent(b.Pixel(x, y)));
    EXPECT_NEAR(darkest, 68, 2);
    // The point form with a clip rectangle draws nothing outside it.
    b.Clear(clWhite32);
    b.Textout(10, 10, Rect(0, 0, 20, 60), "WWWW");
    const TRect clipped = InkBox(b, clWhite32);
    EXPECT_FALSE(clipped.IsEmpty());
    EXPECT_LE(clipped.Right, 20);
}

TEST(TBitmap32Text, SystemColoursComeFromThePalette) {
    QPalette pal = QGuiApplication::palette();
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 20, 30));
    pal.setColor(QPalette::Active, QPalette::Button, QColor(200, 201, 202));
    QGuiApplication::setPalette(pal);
    EXPECT_EQ(Color32(clHighlight), 0xFF0A141Eu);
    EXPECT_EQ(Color32(clBtnFace), 0xFFC8C9CAu);
    EXPECT_EQ(Color32(clWindow),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Base).rgb() | 0xFF000000u);
    QGuiApplication::setPalette(QPalette());
}
