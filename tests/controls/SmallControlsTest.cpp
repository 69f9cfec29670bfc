// The time label's cells, the picture panel's centring, the disabled shape's
// geometry, the 3D panel's paints and keys, and the folder tree's node lists.
#include "ImagePanel.h"
#include "PanelEngine3D.h"
#include "QZShape.h"
#include "VeyLabelTime.h"
#include "VeyShellTreeViews.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(VeyLabelTime, DigitCellsAreFixedSeparatorsTheirOwnWidth) {
    TVeyLabelTime l;
    l.resize(200, 20);
    // Eight characters: six digits and two separators. The extra offset of 2 widens the digit
    // cells alone, so ':' and '.' keep their plain advance.
    l.SetCaption(QStringLiteral("1:05.250"));
    l.SetCharOffset(2);
    const QFontMetrics fm(l.font());
    const int w = fm.horizontalAdvance(QLatin1Char('0'));
    const QVector<QRect> cells = l.Cells();
    ASSERT_EQ(cells.size(), 8);
    int x = 0, digits = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = l.Caption()[i];
        const bool sep = c == QLatin1Char(':') || c == QLatin1Char('.');
        EXPECT_EQ(cells[i].left(), x);
        EXPECT_EQ(cells[i].width(), sep ? fm.horizontalAdvance(c) : w + 2) << i;
        EXPECT_EQ(cells[i].height(), 20);
        digits += sep ? 0 : 1;
        x += cells[i].width();
    }
    EXPECT_EQ(digits, 6);
    // The width is read after a forced paint and must equal the running sum: 6 * (w + 2) plus the
    // two separators' advances.
    l.grab();
    EXPECT_EQ(l.LastOptimalWidth(), x);
}

TEST(ImagePanel, TallCentreIsCentredAndOverflows) {
    TImagePanel p;
    p.resize(60, 20);
    QImage l(10, 10, QImage::Format_ARGB32), c(1, 40, QImage::Format_ARGB32),
        r(10, 10, QImage::Format_ARGB32);
    l.fill(Qt::red), r.fill(Qt::blue);
    c.fill(Qt::green);
    p.SetBackgroundL(l), p.SetBackgroundC(c), p.SetBackgroundR(r);
    const QImage img = p.grab().toImage();
    // The centre picture is 40 high in a 20 high panel, so centring starts it at (20 - 40) / 2 =
    // -10 and it must cover both the top and the bottom row.
    EXPECT_EQ(img.pixelColor(30, 0), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(30, 19), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(5, 10), QColor(Qt::red)); // left at (0, 5)
    // The right picture ends at the panel's edge: x 50 to 59, y 5 to 14.
    EXPECT_EQ(img.pixelColor(55, 10), QColor(Qt::blue));
}

TEST(QZShape, DisabledCircleIsCentredAndGreyed) {
    TQZShape s;
    s.resize(40, 30);
    s.Shape = stCircle;
    // The side is the smaller dimension, 30, and the spare width is halved: (40 - 30) / 2 = 5.
    EXPECT_EQ(s.ShapeRect(), QRect(5, 0, 30, 30));
    s.Shape = stRectangle;
    EXPECT_EQ(s.ShapeRect(), QRect(0, 0, 40, 30));
    s.Pen.setWidth(0); // no pen: the +1 is taken back
    EXPECT_EQ(s.ShapeRect(), QRect(0, 0, 40, 30));
    s.Pen.setWidth(3);
    // The inset is 3 / 2 = 1 in whole pixels and the size is 40 - 3 + 1 = 38 by 30 - 3 + 1 = 28.
    EXPECT_EQ(s.ShapeRect(), QRect(1, 1, 38, 28));
    s.Pen.setWidth(1);
    s.Shape = stCircle;
    s.Brush = QBrush(Qt::red);
    QPalette pal = s.palette();
    // Set without a colour group, white holds for the disabled state too, so the pixels outside
    // the circle have a known colour.
    pal.setColor(QPalette::Window, Qt::white);
    s.setPalette(pal);
    s.setAutoFillBackground(true);
    s.setEnabled(false);
    const QImage img = s.grab().toImage();
    EXPECT_NE(img.pixelColor(20, 15), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(20, 15), s.palette().color(QPalette::Button));
    EXPECT_EQ(img.pixelColor(2, 15), QColor(Qt::white)); // outside the circle
    EXPECT_EQ(img.pixelColor(37, 15), QColor(Qt::white));
}

TEST(PanelEngine3D, FirstPaintFillsLaterPaintsShowTheFrame) {
    TPanelEngine3D p;
    p.resize(20, 20);
    p.Color = Qt::blue;
    int paints = 0;
    p.OnPaint = [&] { ++paints; };
    // The first paint fills with Color and skips OnPaint; it also ends the first-paint state, so
    // the next grab takes the other path.
    EXPECT_EQ(p.grab().toImage().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_FALSE(p.IsFirstPaint());
    EXPECT_EQ(paints, 0);
    QImage frame(20, 20, QImage::Format_RGB32);
    frame.fill(Qt::green);
    p.SetFrame(frame);
    EXPECT_EQ(p.grab().toImage().pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(paints, 1);
}

TEST(PanelEngine3D, ArrowKeysGoToOnKeyDownWithoutShift) {
    TPanelEngine3D p;
    // Shift is held on the arrow so that the 0 expected below proves it is dropped, while the
    // letter key keeps it.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(&p, &left); // no handler: ignored, no crash
    std::vector<std::pair<int, TShiftState>> keys;
    p.OnKeyDown = [&](int k, TShiftState s) { keys.push_back({k, s}); };
    QApplication::sendEvent(&p, &left);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    QApplication::sendEvent(&p, &a);
    // The arrow sent before the handler was set is not delivered later, hence two entries and not
    // three.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (std::pair<int, TShiftState>{Qt::Key_Left, 0}));
    EXPECT_EQ(keys[1].first, Qt::Key_A);
    EXPECT_TRUE(keys[1].second & ssShift);
}

TEST(VeyShellTreeView, GetFoldersInNode) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics")));
    TVeyShellTreeView t;
    QStringList names{QStringLiteral("stale")}, paths{QStringLiteral("stale")};
    t.GetFoldersInNode(nullptr, &names, nullptr);
    EXPECT_EQ(names.size(), 1); // not both lists: nothing happens
    t.GetFoldersInNode(nullptr, &names, &paths);
    EXPECT_TRUE(names.isEmpty() && paths.isEmpty());
    // The folder has to exist by now: QFileSystemModel returns an invalid index for a missing
    // path, and that would select the computer case below.
    const QModelIndex folder = t.Model()->index(dir.path() + QStringLiteral("/pics"));
    t.GetFoldersInNode(&folder, &names, &paths);
    EXPECT_EQ(names, QStringList{QStringLiteral("pics")});
    EXPECT_EQ(paths, QStringList{dir.path() + QStringLiteral("/pics")});
    // A default index is invalid but its address is not null. A null pointer just empties the
    // lists, whereas this one lists the root and then the home folder.
    const QModelIndex computer;
    t.GetFoldersInNode(&computer, &names, &paths);
    ASSERT_GE(paths.size(), 2);
    EXPECT_EQ(paths[0], QStringLiteral("/"));
    EXPECT_EQ(paths[1], QDir::homePath());
    for (const QString& p : paths)
        EXPECT_TRUE(QFileInfo(p).isDir()) << p.toStdString();
}
