// The thumbnail grid and the form routines on it: the grid arithmetic,
// scrolling a thumbnail into view, a press with its selection rules, the
// keyboard, the focus frame and the selected caption's colour.
#include "FormUtilsViews.h"
#include "TThumbnailGrid.h"
#include "Waiting.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void Fill(TThumbnailGrid& g, int n) {
    QImage pic(40, 30, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    for (int i = 0; i < n; ++i)
        g.Add({pic, QStringLiteral("picture_%1.jpg").arg(i), i});
}

QStringList Captions(const TThumbnailGrid& g) {
    QStringList c;
    for (int i = 0; i < g.Count(); ++i)
        c << g.Item(i).Caption;
    return c;
}

} // namespace

TEST(ThumbnailGrid, InsertAndMoveKeepTheSelectedItems) {
    TThumbnailGrid g;
    const QImage pic(10, 10, QImage::Format_ARGB32);
    for (const char* c : {"a", "b", "c", "d"})
        g.Add({pic, QString::fromLatin1(c), 0});
    g.SetSelectedIndex(2); // c
    g.AddToSelection(3);   // d
    TThumbnailItem x{pic, QStringLiteral("x"), -999};
    x.FileName = QStringLiteral("/p/Preview.jpg");
    EXPECT_EQ(g.Insert(0, x), 0);
    EXPECT_EQ(g.Insert(99, {pic, QStringLiteral("z"), 0}), 5); // past the end appends
    EXPECT_EQ(g.Insert(-3, {pic, QStringLiteral("y"), 0}), 0); // negative goes first
    EXPECT_EQ(Captions(g), (QStringList{"y", "x", "a", "b", "c", "d", "z"}));
    EXPECT_EQ(g.Item(1).FileName, QStringLiteral("/p/Preview.jpg"));
    EXPECT_EQ(g.Item(1).Tag, -999);
    EXPECT_EQ(g.Item(g.SelectedIndex()).Caption, QStringLiteral("c"));
    EXPECT_TRUE(g.InMultiSelection(5)); // d

    // Forward and backward moves shift the items between.
    g.Move(4, 1); // c before x
    EXPECT_EQ(Captions(g), (QStringList{"y", "c", "x", "a", "b", "d", "z"}));
    EXPECT_EQ(g.SelectedIndex(), 1);
    g.Move(0, 6);
    EXPECT_EQ(Captions(g), (QStringList{"c", "x", "a", "b", "d", "z", "y"}));
    EXPECT_EQ(g.SelectedIndex(), 0);
    EXPECT_TRUE(g.InMultiSelection(4)); // d
    g.Move(0, 7);                       // out of range: nothing
    g.Move(-1, 2);
    EXPECT_EQ(Captions(g), (QStringList{"c", "x", "a", "b", "d", "z", "y"}));
}

TEST(ThumbnailGrid, AlignSpreadsTheSparePixelsAsBorders) {
    TThumbnailGrid g;
    g.ThumbWidth = 100;
    const int sb = g.verticalScrollBar()->sizeHint().width();
    struct Row {
        int width, border, grid, columns;
    };
    // room = width - sb - 4: 350 -> 3 columns, 50 spare over 4 borders.
    for (Row r : {Row{sb + 4 + 350, 12, -1, 3}, Row{sb + 4 + 300, 0, -1, 3}, Row{sb + 4 + 99, 0, 1, 1}}) {
        g.resize(r.width, 300);
        AlignThumbnailGrid(&g);
        EXPECT_EQ(g.HorizBorder(), r.border) << r.width;
        EXPECT_EQ(g.GridWidth(), r.grid);
    }
    AlignThumbnailGrid(nullptr);
    SetThumbnailShadow(&g);
    EXPECT_TRUE(g.Shadow.On);
    EXPECT_EQ(g.Shadow.Color, QColor(128, 128, 128));
    EXPECT_EQ(g.Shadow.Offset, QPoint(1, 1));
}

TEST(ThumbnailGrid, ScrollToThumbnailShowsItWhole) {
    TThumbnailGrid g;
    g.ThumbWidth = 100, g.ThumbHeight = 100, g.VertBorder = 4;
    g.SetGridWidth(2);
    g.resize(240, 150);
    g.show();
    Fill(g, 10); // rows at 4, 108, 212, 316, 420
    const int h = g.viewport()->height();
    ScrollToThumbnail(&g, 5); // row 2: bottom 312
    EXPECT_EQ(g.ViewY(), 312 - h);
    ScrollToThumbnail(&g, 0);
    EXPECT_EQ(g.ViewY(), 4);
    ScrollToThumbnail(&g, 99); // limited to the last
    EXPECT_EQ(g.ViewY(), 520 - h);
    ScrollToThumbnail(&g, -1);
    EXPECT_EQ(g.ViewY(), 520 - h);
    TThumbnailGrid empty;
    ScrollToThumbnail(&empty, 0);
    ScrollToThumbnail(nullptr, 0);
}

namespace {

// Four 100-pixel thumbnails in two columns with 4-pixel borders.
void twoByTwo(TThumbnailGrid& g) {
    g.ThumbWidth = 100, g.ThumbHeight = 100, g.VertBorder = 4;
    g.SetHorizBorder(4);
    g.SetGridWidth(2);
    g.resize(240, 400);
    Fill(g, 4);
}

} // namespace

TEST(ThumbnailGrid, MouseDownSelectionRules) {
    TThumbnailGrid g;
    twoByTwo(g);
    int index = 7;
    QPoint offset;
    bool drag = true;
    EXPECT_FALSE(ThumbnailMouseDown(&g, mbLeft, ssDouble, index, offset, drag, 10, 10));
    EXPECT_EQ(index, 7); // a double click changes nothing else
    EXPECT_FALSE(drag);
    ASSERT_TRUE(ThumbnailMouseDown(&g, mbLeft, 0, index, offset, drag, 120, 110));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(offset, QPoint(2, 12));
    EXPECT_TRUE(drag);
    EXPECT_EQ(g.SelectedIndex(), 3);
    // Ctrl or Shift keep the selection; so does a hit in the multiple selection.
    ThumbnailMouseDown(&g, mbLeft, ssCtrl, index, offset, drag, 10, 10);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(g.SelectedIndex(), 3);
    g.AddToSelection(0);
    ThumbnailMouseDown(&g, mbRight, 0, index, offset, drag, 10, 10);
    EXPECT_FALSE(drag); // only the left button drags
    EXPECT_TRUE(g.InMultiSelection(0));
    EXPECT_EQ(g.SelectedIndex(), 3);
    // A miss clears the selection.
    EXPECT_TRUE(ThumbnailMouseDown(&g, mbLeft, 0, index, offset, drag, 300, 10));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(g.SelectedIndex(), -1);
    EXPECT_FALSE(g.InMultiSelection(0));
}

// The grids' own press handlers go through the Qt form: the point is (x, y),
// the modifiers become the shift state, and a button the grids do not take
// leaves everything as it was.
TEST(ThumbnailGrid, MouseDownFromAQtPress) {
    TThumbnailGrid g;
    twoByTwo(g);
    int index = 7;
    QPoint offset(5, 5);
    bool drag = true;
    EXPECT_FALSE(
        ThumbnailMouseDown(&g, Qt::BackButton, Qt::NoModifier, QPoint(110, 120), index, offset, drag));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(offset, QPoint(5, 5));
    EXPECT_TRUE(drag);
    ASSERT_TRUE(
        ThumbnailMouseDown(&g, Qt::LeftButton, Qt::NoModifier, QPoint(110, 120), index, offset, drag));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(offset, QPoint(2, 12));
    EXPECT_TRUE(drag);
    EXPECT_EQ(g.SelectedIndex(), 3);
    ASSERT_TRUE(
        ThumbnailMouseDown(&g, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10), index, offset, drag));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(g.SelectedIndex(), 3); // Shift keeps the selection
    ASSERT_TRUE(ThumbnailMouseDown(&g, Qt::RightButton, Qt::NoModifier, QPoint(10, 10), index, offset, drag));
    EXPECT_FALSE(drag);
    EXPECT_EQ(g.SelectedIndex(), 0);
}

TEST(ThumbnailGrid, TheDrawHookReplacesAnItem) {
    TThumbnailGrid g;
    g.ThumbWidth = 100, g.ThumbHeight = 100;
    g.SetGridWidth(2);
    g.resize(240, 240);
    Fill(g, 2);
    int drawn = 0;
    g.OnDrawItem = [&](QPainter& p, int index, const QRect& r, bool& handled) {
        ++drawn;
        if (index == 1) {
            p.fillRect(r, Qt::blue);
            handled = true;
        }
    };
    const QImage img = g.viewport()->grab().toImage();
    EXPECT_EQ(drawn, 2);
    const QRect r1 = g.ItemRect(1);
    EXPECT_EQ(img.pixelColor(r1.center()), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(g.ItemRect(0).center().x(), g.ItemRect(0).top() + 30), QColor(Qt::red));
}

TEST(ThumbnailGrid, ShadowFollowsThePictureAndBlursOverItsRadius) {
    TThumbnailGrid g;
    g.ThumbWidth = 100, g.ThumbHeight = 100;
    g.SetGridWidth(1);
    g.resize(200, 200);
    QImage pic(40, 40, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            pic.setPixelColor(x, y, Qt::red); // only the left half is there
    g.Add({pic, QString(), 0});
    SetThumbnailShadow(&g);
    const QRect pr = g.ItemRect(0).adjusted(4, 4, -4, -4); // the picture, 92 x 92
    const int edge = pr.left() + 46, mid = pr.center().y();
    QImage img = g.viewport()->grab().toImage();
    const QColor base = img.pixelColor(190, 190);
    EXPECT_EQ(img.pixelColor(edge, mid), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(edge + 1, mid), base);
    EXPECT_EQ(img.pixelColor(pr.left() + 10, pr.bottom() + 1), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(pr.left() + 10, pr.bottom() + 2), base);
    EXPECT_EQ(img.pixelColor(pr.left() + 70, pr.bottom() + 1), base); // none under the empty half

    g.Shadow.Radius = 4;
    img = g.viewport()->grab().toImage();
    const int near = img.pixelColor(edge, mid).red(), far = img.pixelColor(edge + 3, mid).red();
    EXPECT_LT(near, far); // fading outwards
    EXPECT_LT(far, base.red());
    EXPECT_GT(near, 128); // softer than the hard shadow, never darker
    EXPECT_EQ(img.pixelColor(edge + 14, mid), base);
}

TEST(ThumbnailGrid, LongCaptionsLoseTheirStartAndUseTheInnerBorderColour) {
    TThumbnailGrid g;
    g.ThumbWidth = 100, g.ThumbHeight = 100;
    g.SetGridWidth(2);
    g.resize(240, 200);
    g.InnerBorderColor = Qt::red;
    QImage pic(40, 30, QImage::Format_ARGB32);
    pic.fill(Qt::blue);
    g.Add({pic, QStringLiteral("holiday_in_the_mountains_2026_IMG_0042.jpg"), 0});
    g.Add({pic, QStringLiteral("a.jpg"), 1});
    const QString cut = g.ShownCaption(0);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("0042.jpg"))) << qPrintable(cut);
    EXPECT_TRUE(cut.startsWith(QChar(0x2026))) << qPrintable(cut);
    EXPECT_LE(QFontMetrics(g.font()).horizontalAdvance(cut), 96);
    EXPECT_EQ(g.ShownCaption(1), QStringLiteral("a.jpg"));
    // The caption band holds red text; the picture above it none.
    const QImage img = g.viewport()->grab().toImage();
    const QRect r = g.ItemRect(0);
    const int band = QFontMetrics(g.font()).height() + 2;
    auto reds = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    EXPECT_GT(reds(r.bottom() - band, r.bottom()), 10);
    EXPECT_EQ(reds(r.top(), r.bottom() - band - 1), 0);
}

TEST(ThumbnailGrid, KeysMoveTheSelectionAndKeepItInView) {
    TThumbnailGrid g;
    g.ThumbWidth = 100, g.ThumbHeight = 100, g.VertBorder = 4;
    g.SetGridWidth(3);
    g.resize(340, 150);
    g.show();
    Fill(g, 7); // rows 0-2, 3-5, 6
    int told = 0;
    g.OnKeySelect = [&] { ++told; };
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {
        {Qt::Key_Right, 0}, // nothing selected: the first key selects the first
        {Qt::Key_Right, 1}, {Qt::Key_Down, 4}, {Qt::Key_Down, 6}, // into the short last row
        {Qt::Key_Down, 6},  {Qt::Key_Up, 3},   {Qt::Key_Left, 2},     {Qt::Key_End, 6},    {Qt::Key_Home, 0},
        {Qt::Key_Left, 0},  {Qt::Key_Up, 0},   {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 0},
    };
    int changes = 0, last = -1;
    for (const auto& s : steps) {
        QKeyEvent press(QEvent::KeyPress, s.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&g, &press);
        EXPECT_EQ(g.SelectedIndex(), s.selected) << QKeySequence(s.key).toString().toStdString();
        changes += s.selected != last;
        last = s.selected;
        // The selected cell lies wholly inside the view.
        const QRect r = g.ItemRect(s.selected).translated(0, -g.ViewY());
        EXPECT_TRUE(g.viewport()->rect().contains(r)) << s.selected;
    }
    EXPECT_EQ(told, changes);
    // Keys the grid does not use go on to its owner.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    other.ignore();
    QCoreApplication::sendEvent(&g, &other);
    EXPECT_FALSE(other.isAccepted());
    TThumbnailGrid empty;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&empty, &down);
    EXPECT_EQ(empty.SelectedIndex(), -1);
}

TEST(ThumbnailGrid, FocusFrameAndASelectedCaptionThatStandsOut) {
    for (const auto& [selection, caption] : {std::pair{QColor(51, 153, 255), QColor(Qt::black)},
                                             std::pair{QColor(20, 40, 120), QColor(Qt::white)}}) {
        TThumbnailGrid g;
        g.SelectionColor = selection;
        EXPECT_EQ(g.SelectedCaptionColor(), caption) << selection.name().toStdString();
    }
    TThumbnailGrid g;
    g.ThumbWidth = 100, g.ThumbHeight = 100;
    g.SetGridWidth(2);
    g.resize(240, 200);
    g.InnerBorderColor = QColor(128, 128, 128);
    Fill(g, 2);
    g.SetSelectedIndex(1);
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g, wctest::waitBoundMs()));
    g.setFocus();
    ASSERT_TRUE(g.hasFocus());
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
               std::abs(a.blue() - b.blue()) < 30;
    };
    const auto count = [&](const QImage& img, const QRect& area, QColor colour) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += near(img.pixelColor(x, y), colour);
        return n;
    };
    QImage img = g.viewport()->grab().toImage();
    const QRect selected = g.ItemRect(1), other = g.ItemRect(0);
    // The frame runs round the selected cell's edge, and only there.
    const QRect edge(selected.left() + 1, selected.top() + 1, 2, selected.height() - 2);
    EXPECT_GT(count(img, edge, g.FocusColor()), selected.height() / 2);
    EXPECT_EQ(count(img, QRect(other.left() + 1, other.top() + 1, 2, other.height() - 2), g.FocusColor()), 0);
    // The selected caption is drawn in the contrasting colour, the other in
    // the inner-border grey.
    const int band = QFontMetrics(g.font()).height() + 2;
    const auto captionOf = [&](const QRect& r) {
        return QRect(r.left() + 4, r.bottom() - band, r.width() - 8, band);
    };
    EXPECT_GT(count(img, captionOf(selected), g.SelectedCaptionColor()), 10);
    EXPECT_EQ(count(img, captionOf(selected), g.InnerBorderColor), 0);
    EXPECT_GT(count(img, captionOf(other), g.InnerBorderColor), 10);
    // Without the focus no frame.
    g.clearFocus();
    img = g.viewport()->grab().toImage();
    EXPECT_EQ(count(img, edge, g.FocusColor()), 0);
}
