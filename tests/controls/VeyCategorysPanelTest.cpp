// The category panel: how many sub-item rows fit, the Other slot and its
// menu, selection by item and by identifier, hidden items, hover while a
// button is held, and picture fitting.
#include "VeyCategorysPanel.h"

#include "TBitmap32.h"

#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void Click(QWidget& w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Two top items; the second has n sub-items "s1".."sn".
struct Panel {
    TVeyCategorysPanel p;
    TVeyCategoryItem* a;
    TVeyCategoryItem* b;
    explicit Panel(int n, int height = 300) {
        p.resize(200, height);
        p.BorderWidth = 8;
        p.SubItemHeight = 33;
        a = p.VeyCategoryItems().Add(QStringLiteral("A"), QStringLiteral("a"));
        b = p.VeyCategoryItems().Add(QStringLiteral("B"), QStringLiteral("b"));
        for (int i = 1; i <= n; ++i)
            b->SubItems.Add(QStringLiteral("s%1").arg(i), QStringLiteral("s%1").arg(i));
    }
    void Paint() { p.grab(); }
};

} // namespace

TEST(VeyCategorysPanel, OtherSlotTakesTheLastRowWhenSubItemsDoNotFit) {
    struct Row {
        int subItems, height, fit, rows, menu;
    };
    // 300 px: (300 - 8 - 88 - 12) / 33 = 5 rows.
    for (Row r : {Row{7, 300, 5, 5, 3}, Row{5, 300, 5, 5, 0}, Row{3, 60, 1, 1, 3}}) {
        Panel t(r.subItems, r.height);
        EXPECT_EQ(t.p.MaxVisibleSubItems(), r.fit);
        t.p.SetSelection(t.b);
        t.Paint();
        ASSERT_EQ(t.p.SubItemsRects().size(), r.rows) << r.subItems;
        EXPECT_EQ(t.p.SubItemsForOtherMenu().size(), r.menu);
        EXPECT_EQ(t.p.SubItemsObjects().back() == nullptr, r.menu > 0);
        if (r.menu) {
            EXPECT_EQ(t.p.SubItemsForOtherMenu().front()->Caption,
                      QStringLiteral("s%1").arg(r.subItems - r.menu + 1));
            t.p.OtherMenuItemClick(1);
            EXPECT_EQ(t.p.Selection(), t.p.SubItemsForOtherMenu()[1]);
            t.p.OtherMenuItemClick(99); // out of range: nothing
        }
    }
    // The rows: 8 + 43 + 43 then the block's margin; no overlap between sub-items.
    Panel t(2);
    t.p.SetSelection(t.b);
    t.Paint();
    EXPECT_EQ(t.p.ItemsRects()[1].top(), 8 + 43);
    EXPECT_EQ(t.p.SubItemsRects()[0].top(), 8 + 43 + 43 + 12);
    EXPECT_EQ(t.p.SubItemsRects()[1].top(), t.p.SubItemsRects()[0].top() + 33);
}

TEST(VeyCategorysPanel, AutoSelectFirstChildAndSelectionId) {
    Panel t(3);
    t.b->AutoSelectFirstChild = true;
    int changes = 0;
    t.p.OnChangeSelection = [&] { ++changes; };
    t.Paint();
    Click(t.p, t.p.ItemsRects()[1].center());
    Click(t.p, t.p.ItemsRects()[1].center(), QEvent::MouseButtonRelease);
    EXPECT_EQ(t.p.Selection(), t.b->SubItems.GetItem(0));
    EXPECT_EQ(t.p.SelectionId(), QStringLiteral("s1"));
    t.p.SetSelectionId(QStringLiteral("s3"));
    EXPECT_EQ(t.p.Selection(), t.b->SubItems.GetItem(2));
    t.p.SetSelectionId(QStringLiteral("S3")); // exact case only
    EXPECT_EQ(t.p.Selection(), nullptr);
    t.p.SetSelectionId(QString());
    EXPECT_EQ(t.p.Selection(), nullptr);
    EXPECT_EQ(changes, 4);
    // The last selection keeps the block open.
    t.Paint();
    EXPECT_EQ(t.p.SubItemsRects().size(), 3);
}

TEST(VeyCategorysPanel, HiddenItemTakesNoRoomAndIsNeverHit) {
    Panel t(0);
    t.p.VeyCategoryItems().Add(QStringLiteral("C"), QStringLiteral("c"));
    t.a->Hide = true;
    t.Paint();
    EXPECT_EQ(t.p.ItemsRects()[0].height(), 0);
    EXPECT_EQ(t.p.ItemsRects()[1].top(), 8);
    EXPECT_EQ(t.p.ItemAtPos(QPoint(20, 8)), t.b);
    EXPECT_EQ(t.p.ItemAtPos(QPoint(20, 299)), nullptr);
}

TEST(VeyCategorysPanel, NoHoverWhileAButtonIsHeld) {
    Panel t(0);
    QImage normal(184, 44, QImage::Format_ARGB32), move(184, 44, QImage::Format_ARGB32);
    normal.fill(Qt::gray);
    move.fill(Qt::red);
    t.p.SetPicture(TVeyCategorysPanel::ItemImageTopNormal, normal);
    t.p.SetPicture(TVeyCategorysPanel::ItemImageTopMove, move);
    t.p.show();
    t.Paint();
    QCursor::setPos(t.p.mapToGlobal(QPoint(100, 20)));
    // The cursor may not be movable on every platform; compare with and
    // without a held button only when it is.
    if (t.p.mapFromGlobal(QCursor::pos()) != QPoint(100, 20))
        GTEST_SKIP() << "the cursor cannot be placed here";
    {
        EXPECT_EQ(t.p.grab().toImage().pixelColor(150, 30), QColor(Qt::red));
        Click(t.p, QPoint(150, 290));
        EXPECT_EQ(t.p.grab().toImage().pixelColor(150, 30), QColor(Qt::gray));
    }
}

// The caption's column: the row's left + 40 without an icon (+ the icon's
// width with one); it ends 4 px before the row's right end, 20 px before it
// for the parent of the selected sub-item. The Other slot shows its caption.
TEST(VeyCategorysPanel, CaptionColumnsAndTheOtherSlotsCaption) {
    Panel t(7); // the row spans x 8..183; 7 sub-items do not fit: an Other slot
    const QString longCaption(60, QLatin1Char('W'));
    t.a->Caption = longCaption;
    t.b->Caption = longCaption;
    t.p.CaptionSubItemOther = QStringLiteral("More categories...");
    t.p.SetSelection(t.b->SubItems.GetItem(0));
    const QImage shot = t.p.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The first and last inked columns between rows Top and Bottom.
    const auto ink = [&shot](int Top, int Bottom) {
        int first = shot.width(), last = -1;
        for (int y = Top; y < Bottom; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 128) first = std::min(first, x), last = std::max(last, x);
        return std::pair{first, last};
    };
    const auto [aLeft, aRight] = ink(8, 8 + 43);
    EXPECT_GE(aLeft, 8 + 40);
    EXPECT_LE(aLeft, 8 + 40 + 3);
    EXPECT_LE(aRight, 184 - 4 - 1);
    EXPECT_GE(aRight, 184 - 4 - 16) << "the caption is cut at its end, not before";
    const auto [bLeft, bRight] = ink(8 + 43, 8 + 86);
    EXPECT_GE(bLeft, 8 + 40);
    EXPECT_LE(bRight, 184 - 20 - 1) << "the parent of the selection";
    EXPECT_GE(bRight, 184 - 20 - 16);
    ASSERT_EQ(t.p.SubItemsObjects().back(), nullptr);
    const QRect other = t.p.SubItemsRects().back();
    EXPECT_GT(ink(other.top(), other.bottom()).second, other.left() + 18 + 60) << "the Other slot's caption";
}

// As a mouse does: a double click selects once, a right click selects nothing,
// and a click on the Other slot opens its menu, whose entries select.
TEST(VeyCategorysPanel, ClicksDoubleClicksRightClicksAndTheOtherMenu) {
    Panel t(7);
    int changes = 0;
    t.p.OnChangeSelection = [&] { ++changes; };
    t.p.show();
    t.p.SetSelection(t.b);
    changes = 0;
    t.Paint();
    // A double click as the system delivers it: press, release, double click, release.
    QTest::mouseClick(&t.p, Qt::LeftButton, {}, t.p.ItemsRects()[0].center());
    QTest::mouseDClick(&t.p, Qt::LeftButton, {}, t.p.ItemsRects()[0].center());
    QTest::mouseRelease(&t.p, Qt::LeftButton, {}, t.p.ItemsRects()[0].center());
    EXPECT_EQ(t.p.Selection(), t.a);
    EXPECT_EQ(changes, 1) << "the second click of a double click selects nothing more";
    t.p.SetSelection(t.b);
    changes = 0;
    t.Paint();
    QTest::mouseClick(&t.p, Qt::RightButton, {}, t.p.ItemsRects()[0].center());
    EXPECT_EQ(t.p.Selection(), t.b);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(t.p.OtherPopupMenu()->isVisible());

    ASSERT_EQ(t.p.SubItemsObjects().back(), nullptr);
    const QRect other = t.p.SubItemsRects().back();
    QTest::mouseClick(&t.p, Qt::LeftButton, {}, other.center());
    QMenu& menu = *t.p.OtherPopupMenu();
    ASSERT_TRUE(menu.isVisible());
    QStringList entries;
    for (QAction* a : menu.actions())
        entries << a->text();
    EXPECT_EQ(entries, QStringList({"s5", "s6", "s7"}));
    EXPECT_EQ(menu.pos(), t.p.mapToGlobal(other.bottomLeft() + QPoint(0, 1)));
    EXPECT_EQ(t.p.Selection(), t.b) << "the Other slot is no selection of its own";
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions()[1]).center());
    EXPECT_EQ(t.p.Selection(), t.b->SubItems.GetItem(5));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST(VeyCategorysPanel, FittingKeepsTheEndsAndLeavesNarrowPicturesAlone) {
    QImage pic(60, 4, QImage::Format_ARGB32);
    pic.fill(Qt::green);
    for (int y = 0; y < 4; ++y) {
        pic.setPixelColor(0, y, Qt::red);
        pic.setPixelColor(59, y, Qt::blue);
    }
    QImage wide = pic;
    TVeyCategorysPanel::FitPictureWidth(wide, 200);
    ASSERT_EQ(wide.width(), 200);
    EXPECT_EQ(wide.pixelColor(0, 1), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(199, 1), QColor(Qt::blue));
    EXPECT_EQ(wide.pixelColor(100, 1), QColor(Qt::green));
    QImage narrow(48, 4, QImage::Format_ARGB32);
    narrow.fill(Qt::green);
    TVeyCategorysPanel::FitPictureWidth(narrow, 200);
    EXPECT_EQ(narrow.width(), 48);
    TVeyCategorysPanel::FitPictureWidth(pic, 40); // target not above both ends
    EXPECT_EQ(pic.width(), 60);
}

TEST(VeyCategorysPanel, PngHelpersKeepAlphaAndReportFailure) {
    TBitmap32 b(3, 2);
    b.Clear(Color32(255, 0, 0, 128));
    b.SetPixel(2, 1, clTransparent32);
    EXPECT_EQ(Bitmap32ToIEBitmapWithAlpha(b)->pixel(0, 0), Color32(255, 0, 0, 128));
    QBuffer png;
    png.setData("left over from before");
    ASSERT_TRUE(Bitmap32ToPngStream(b, png));
    QImage back;
    ASSERT_TRUE(back.loadFromData(png.data(), "png"));
    back = back.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.pixel(0, 0), Color32(255, 0, 0, 128));
    EXPECT_EQ(qAlpha(back.pixel(2, 1)), 0);
    // Nothing to write: false, and the stream is emptied all the same.
    EXPECT_FALSE(Bitmap32ToPngStream(TBitmap32(), png));
    EXPECT_TRUE(png.data().isEmpty());

    // A fitted picture keeps its half-transparent ends and its own format.
    QImage pic(60, 2, QImage::Format_ARGB32);
    pic.fill(QColor(0, 0, 255, 64));
    TVeyCategorysPanel::FitPictureWidth(pic, 100);
    EXPECT_EQ(pic.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pic.pixel(0, 0), Color32(0, 0, 255, 64));
    EXPECT_EQ(pic.pixel(99, 1), Color32(0, 0, 255, 64));
}
