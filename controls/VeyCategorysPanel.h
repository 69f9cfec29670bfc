#pragma once
// The skinned two-level category list at the left of the host window's pages:
// top-level items, one of which at a time shows its sub-items in an indented
// block. When the block cannot hold every sub-item, its last row is the
// "Other" slot that opens a menu of the rest. Everything is painted from skin
// pictures; all geometry is recomputed at every paint and hit tests use the
// rectangles of the last one.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QMenu;
class TBitmap32;
class TVeyCategoryItem;

// A 32-bit bitmap as a picture of the same size keeping each pixel's alpha; an
// empty bitmap gives an empty picture of its size.
std::unique_ptr<QImage> Bitmap32ToIEBitmapWithAlpha(const TBitmap32& Bitmap);
// Empties Stream, then writes Bitmap into it as PNG with alpha. False on any
// failure (an empty bitmap among them); the result is the only report.
bool Bitmap32ToPngStream(const TBitmap32& Bitmap, QBuffer& Stream);

class TVeyCategoryItems {
public:
    TVeyCategoryItems() = default;
    TVeyCategoryItems(const TVeyCategoryItems& other) { *this = other; }
    TVeyCategoryItems& operator=(const TVeyCategoryItems& other);

    TVeyCategoryItem* Add();
    TVeyCategoryItem* Add(const QString& Caption, const QString& Id);
    TVeyCategoryItem* GetItem(int i) const { return FItems[size_t(i)].get(); }
    int Count() const { return int(FItems.size()); }
    int CountVisible() const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TVeyCategoryItem>> FItems;
};

class TVeyCategoryItem {
public:
    bool AutoSelectFirstChild = false;
    QString Caption;
    bool Hide = false;
    QString Id;
    QImage Icon;
    int Tag = 0;
    TVeyCategoryItems SubItems;
    void* Data = nullptr;

    // Position of Item among the sub-items, or -1.
    int IndexOf(const TVeyCategoryItem* Item) const;
};

class TVeyCategorysPanel : public QWidget {
    Q_OBJECT
public:
    // Skin pictures: rows (Top, Middle, Bottom) x (Normal, Move, Select,
    // SelectLong), sub-item rows, the sub-item arrow, the nine-slice frame.
    enum TPicture {
        ItemImageTopNormal,
        ItemImageTopMove,
        ItemImageTopSelect,
        ItemImageTopSelectLong,
        ItemImageMiddleNormal,
        ItemImageMiddleMove,
        ItemImageMiddleSelect,
        ItemImageMiddleSelectLong,
        ItemImageBottomNormal,
        ItemImageBottomMove,
        ItemImageBottomSelect,
        ItemImageBottomSelectLong,
        SubItemImageMiddleNormal,
        SubItemImageMiddleMove,
        SubItemImageMiddleSelect,
        SubItemImageMiddleSelectArrow,
        BackgroundTopLeft,
        BackgroundTopMiddle,
        BackgroundTopRight,
        BackgroundMiddleLeft,
        BackgroundMiddleMiddle,
        BackgroundMiddleRight,
        BackgroundBottomLeft,
        BackgroundBottomMiddle,
        BackgroundBottomRight,
        PictureCount
    };

    explicit TVeyCategorysPanel(QWidget* parent = nullptr);
    ~TVeyCategorysPanel() override;

    TVeyCategoryItems& VeyCategoryItems() { return FItems; }
    void SetPicture(TPicture which, const QImage& v) { FPictures[which] = v.copy(); }
    const QImage& Picture(TPicture which) const { return FPictures[which]; }

    int ItemHeight = 44;
    int SubItemHeight = 34;
    int SubItemMarginLeft = 18;
    int SubItemMarginTop = 12;
    int BorderWidth = 0;
    int BorderWidthRight = 16;
    int SubItemOffsetIcon = 0;
    int SubItemOffsetCaption = 0;
    QString CaptionSubItemOther;
    QColor Color = Qt::white;
    const QFont& FontSelection() const { return FFontSelection; }
    void SetFontSelection(const QFont& f);
    bool ParentFontSelection() const { return FParentFontSelection; }
    void SetParentFontSelection(bool v);

    TVeyCategoryItem* Selection() const { return FSelection; }
    void SetSelection(TVeyCategoryItem* v);
    QString SelectionId() const;
    void SetSelectionId(const QString& v);
    QMenu* OtherPopupMenu() const { return FOtherMenu; }

    std::function<void()> OnChangeSelection;
    std::function<void()> OnPrepareOtherPopupMenu;

    int MaxVisibleSubItems() const;
    // The row at a point (the Other slot and no row give null).
    TVeyCategoryItem* ItemAtPos(const QPoint& p) const;
    // Rows of the last paint.
    const QVector<QRect>& ItemsRects() const { return FItemsRects; }
    const QVector<QRect>& SubItemsRects() const { return FSubItemsRects; }
    const QVector<TVeyCategoryItem*>& SubItemsObjects() const { return FSubItemsObjects; }
    const QVector<TVeyCategoryItem*>& SubItemsForOtherMenu() const { return FSubItemsForOtherMenu; }
    // Fills and opens the Other menu (does nothing without entries).
    void ShowOtherMenu(const QPoint& at);
    // What choosing entry tag of the Other menu does.
    void OtherMenuItemClick(int tag);

    // Stretches the middle of a picture to width, keeping 24 px at each end;
    // too narrow pictures and targets are left alone. The result is read back
    // from PNG into the picture's own format; a failure keeps the picture.
    static void FitPictureWidth(QImage& picture, int width);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    // The second click of a double click selects nothing.
    void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
    void FitSkinPictures();
    void PaintBackground(class QPainter& p);
    void PaintItem(QPainter& p, int index, const QRect& r, TVeyCategoryItem* item, bool hovered, bool parent);
    void PaintSubItem(QPainter& p, const QRect& r, TVeyCategoryItem* item, bool hovered, bool selected);
    void DrawCaption(QPainter& p, const QFont& f, const QRect& r, const QString& text);

    TVeyCategoryItems FItems;
    QImage FPictures[PictureCount];
    QFont FFontSelection;
    bool FParentFontSelection = true;
    TVeyCategoryItem* FSelection = nullptr;
    TVeyCategoryItem* FLastSelection = nullptr;
    QVector<QRect> FItemsRects, FSubItemsRects;
    QVector<TVeyCategoryItem*> FItemsObjects, FSubItemsObjects, FSubItemsForOtherMenu;
    bool FIsMouseDown = false;
    bool FIsFirstPaint = true;
    QMenu* FOtherMenu;
};
