/*
 * Paints a two-level list and turns left clicks into selection changes. paintEvent fits the skin
 * pictures to the widget, lays the rows out from the top down and records their rectangles and
 * items; the mouse handlers look a point up in those records through ItemAtPos, pass a hit to
 * SetSelection and ask for a new paint. Before the first paint there is thus nothing to hit. The
 * selection and the records are plain pointers into the item lists, valid as long as those items
 * exist.
 */
#include "VeyCategorysPanel.h"

#include "ImageUtils.h"
#include "TBitmap32.h"

#include <QBuffer>
#include <QCursor>
#include <QFontMetrics>
#include <QImageWriter>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kFitEnd = 24; // columns kept at each end when a picture is fitted
}

// Clones the whole tree, as copying an item copies its SubItems through this same operator; Data
// is copied as a bare pointer. The old items go only after the copy is complete, so a throw leaves
// the list as it was. Pointers to the old items dangle afterwards.
TVeyCategoryItems& TVeyCategoryItems::operator=(const TVeyCategoryItems& other) {
    if (this == &other) return *this;
    std::vector<std::unique_ptr<TVeyCategoryItem>> copy;
    for (const auto& item : other.FItems)
        copy.push_back(std::make_unique<TVeyCategoryItem>(*item));
    FItems = std::move(copy);
    return *this;
}

// The pointer stays valid while the list grows, since the vector moves the owning pointers and not
// the items; Clear and assignment end it.
TVeyCategoryItem* TVeyCategoryItems::Add() {
    FItems.push_back(std::make_unique<TVeyCategoryItem>());
    return FItems.back().get();
}

TVeyCategoryItem* TVeyCategoryItems::Add(const QString& Caption, const QString& Id) {
    TVeyCategoryItem* item = Add();
    item->Caption = Caption;
    item->Id = Id;
    return item;
}

int TVeyCategoryItems::CountVisible() const {
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& i) { return !i->Hide; }));
}

int TVeyCategoryItem::IndexOf(const TVeyCategoryItem* Item) const {
    for (int i = 0; i < SubItems.Count(); ++i)
        if (SubItems.GetItem(i) == Item) return i;
    return -1;
}

TVeyCategorysPanel::TVeyCategorysPanel(QWidget* parent) : QWidget(parent), FOtherMenu(new QMenu(this)) {
    setMouseTracking(true);
}

TVeyCategorysPanel::~TVeyCategorysPanel() = default;

void TVeyCategorysPanel::SetFontSelection(const QFont& f) {
    FFontSelection = f;
    FParentFontSelection = false;
}

// Takes the widget's font as it is now; a later font change is not followed, except that the first
// paint copies it once more.
void TVeyCategorysPanel::SetParentFontSelection(bool v) {
    FParentFontSelection = v;
    if (v) FFontSelection = font();
}

// Fires OnChangeSelection even for null or the item already selected, and leaves the repaint to
// the caller. Null keeps FLastSelection, from which paintEvent still opens a sub-item block.
void TVeyCategorysPanel::SetSelection(TVeyCategoryItem* v) {
    if (v && v->AutoSelectFirstChild && v->SubItems.Count() > 0) v = v->SubItems.GetItem(0);
    FSelection = v;
    if (v) FLastSelection = v;
    if (OnChangeSelection) OnChangeSelection();
}

QString TVeyCategorysPanel::SelectionId() const {
    return FSelection ? FSelection->Id : QString();
}

// The search takes an item, then its sub-items, then the next item, so the first of duplicate ids
// wins; hidden items are found too. An empty or unknown id clears the selection.
void TVeyCategorysPanel::SetSelectionId(const QString& v) {
    if (!v.isEmpty()) {
        for (int i = 0; i < FItems.Count(); ++i) {
            TVeyCategoryItem* item = FItems.GetItem(i);
            if (item->Id == v) return SetSelection(item);
            for (int j = 0; j < item->SubItems.Count(); ++j)
                if (item->SubItems.GetItem(j)->Id == v) return SetSelection(item->SubItems.GetItem(j));
        }
    }
    SetSelection(nullptr);
}

// With a height of 400, no border, 5 visible items of 44, a margin of 12 and sub-items of 34, (400
// - 220 - 12) / 34 gives 4. A panel that is too low still gets one slot.
int TVeyCategorysPanel::MaxVisibleSubItems() const {
    if (SubItemHeight <= 0) return 1;
    const int n =
        (height() - BorderWidth - FItems.CountVisible() * ItemHeight - SubItemMarginTop) / SubItemHeight;
    return std::max(n, 1);
}

std::unique_ptr<QImage> Bitmap32ToIEBitmapWithAlpha(const TBitmap32& Bitmap) {
    return Bitmap32ToIEBitmap(&Bitmap);
}

bool Bitmap32ToPngStream(const TBitmap32& Bitmap, QBuffer& Stream) {
    try {
        // The array must not change under an open buffer, so closing comes first. Clearing is
        // needed because a QBuffer opened for writing keeps its old bytes, and a shorter PNG would
        // leave their tail behind it.
        Stream.close();
        Stream.buffer().clear();
        if (!Stream.open(QIODevice::WriteOnly)) return false;
        const std::unique_ptr<QImage> picture = Bitmap32ToIEBitmapWithAlpha(Bitmap);
        QImageWriter writer(&Stream, "png");
        return !picture->isNull() && writer.write(*picture);
    } catch (...) {
        return false;
    }
}

void TVeyCategorysPanel::FitPictureWidth(QImage& picture, int width) {
    const int w = picture.width();
    if (picture.isNull() || w <= 0 || w == width || 2 * kFitEnd >= width || 2 * kFitEnd >= w) return;
    try {
        TBitmap32 src;
        src.LoadFromImage(picture);
        src.CombineMode = cmMerge;
        src.DrawMode = dmBlend;
        const int h = src.Height();
        TBitmap32 out(width, h);
        out.Clear(clTransparent32);
        // Going from 100 columns to 200, columns 0-23 and 76-99 are copied unscaled to 0-23 and
        // 176-199, then the 52 between them are scaled to the 152 columns 24-175.
        src.DrawTo(out, 0, 0, TRect{0, 0, kFitEnd, h});
        src.DrawTo(out, width - kFitEnd, 0, TRect{w - kFitEnd, 0, w, h});
        src.DrawTo(out, TRect{kFitEnd, 0, width - kFitEnd, h}, TRect{kFitEnd, 0, w - kFitEnd, h});
        QBuffer png;
        QImage fitted;
        if (!Bitmap32ToPngStream(out, png) || !fitted.loadFromData(png.data(), "png")) return;
        picture = fitted.convertToFormat(picture.format());
    } catch (...) {
        // The picture keeps its old content.
    }
}

// The normal middle picture's width decides for nine row pictures, and set + k relies on Normal,
// Move and Select being consecutive in TPicture. With a width of 216 and borders of 0 and 16 these
// become 200 wide, while the SelectLong ones take 216 and reach over the right border.
void TVeyCategorysPanel::FitSkinPictures() {
    const QImage& middle = FPictures[ItemImageMiddleNormal];
    const int rowW = width() - BorderWidth - BorderWidthRight;
    if (middle.width() > 0 && middle.width() != rowW)
        for (int set : {ItemImageTopNormal, ItemImageMiddleNormal, ItemImageBottomNormal})
            for (int k = 0; k < 3; ++k)
                FitPictureWidth(FPictures[set + k], rowW);
    for (int long_ : {ItemImageTopSelectLong, ItemImageMiddleSelectLong, ItemImageBottomSelectLong})
        if (FPictures[long_].width() != width() - BorderWidth)
            FitPictureWidth(FPictures[long_], width() - BorderWidth);
    const int subW = width() - BorderWidth - SubItemMarginLeft - BorderWidthRight;
    if (FPictures[SubItemImageMiddleNormal].width() > 0 &&
        FPictures[SubItemImageMiddleNormal].width() != subW)
        FitPictureWidth(FPictures[SubItemImageMiddleNormal], subW);
}

// b and the local enum rely on the order of the nine Background entries in TPicture. Corners keep
// their size and the rest is stretched between them: with W 200 and corners 10 wide, the top edge
// covers columns 10 to 189. A missing corner counts as 0 wide, so the edge runs on to the border.
void TVeyCategorysPanel::PaintBackground(QPainter& p) {
    const QImage* b = &FPictures[BackgroundTopLeft];
    enum { TL, TM, TR, ML, MM, MR, BL, BM, BR };
    const int W = width(), H = height();
    auto stretch = [&](int k, const QRect& r) {
        if (!b[k].isNull() && r.width() > 0 && r.height() > 0) p.drawImage(r, b[k]);
    };
    p.drawImage(0, 0, b[TL]);
    p.drawImage(W - b[TR].width(), 0, b[TR]);
    p.drawImage(0, H - b[BL].height(), b[BL]);
    p.drawImage(W - b[BR].width(), H - b[BR].height(), b[BR]);
    stretch(TM, QRect(QPoint(b[TL].width(), 0), QPoint(W - b[TR].width() - 1, b[TM].height() - 1)));
    stretch(BM, QRect(QPoint(b[BL].width(), H - b[BM].height()), QPoint(W - b[BR].width() - 1, H - 1)));
    stretch(ML, QRect(QPoint(0, b[TL].height()), QPoint(b[ML].width() - 1, H - b[BL].height() - 1)));
    stretch(MR, QRect(QPoint(W - b[MR].width(), b[TR].height()), QPoint(W - 1, H - b[BR].height() - 1)));
    stretch(MM, QRect(QPoint(b[ML].width(), b[TM].height()),
                      QPoint(W - b[MR].width() - 1, H - b[BM].height() - 1)));
}

void TVeyCategorysPanel::DrawCaption(QPainter& p, const QFont& f, const QRect& r, const QString& text) {
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(f).elidedText(text, Qt::ElideRight, std::max(r.width(), 0)));
}

void TVeyCategorysPanel::PaintItem(QPainter& p, int index, const QRect& r, TVeyCategoryItem* item,
                                   bool hovered, bool parent) {
    // A single item counts as the top row, and hidden items count in the position. Offset 1 in a
    // set is Move and 3 is SelectLong; a parent row shows Normal even under the mouse.
    const int set = index == 0
                        ? ItemImageTopNormal
                        : (index == FItems.Count() - 1 ? ItemImageBottomNormal : ItemImageMiddleNormal);
    const bool selected = item == FSelection;
    const QImage& bg = selected ? FPictures[set + 3]
                                : (parent ? FPictures[set] : (hovered ? FPictures[set + 1] : FPictures[set]));
    p.drawImage(r.topLeft(), bg);
    p.drawImage(BorderWidth + 24, r.top() + (r.height() - item->Icon.height()) / 2, item->Icon);
    // The caption keeps its column whether or not the row has a picture; the
    // parent of a selected sub-item leaves room at its right end.
    const int captionLeft = r.left() + (item->Icon.isNull() ? 0 : item->Icon.width()) + 40;
    const QRect tr(QPoint(captionLeft, r.top()), QPoint(r.right() - (parent ? 20 : 4), r.bottom()));
    DrawCaption(p, selected || parent ? FFontSelection : font(), tr, item->Caption);
}

void TVeyCategorysPanel::PaintSubItem(QPainter& p, const QRect& r, TVeyCategoryItem* item, bool hovered,
                                      bool selected) {
    const QFont& f = selected ? FFontSelection : font();
    // This is the stored picture, not a copy: fitting it for one row changes it for the next row
    // in the same state, which fits it again if its caption needs another width.
    QImage& bg = FPictures[selected ? SubItemImageMiddleSelect
                                    : (hovered ? SubItemImageMiddleMove : SubItemImageMiddleNormal)];
    const QImage icon = item ? item->Icon : QImage();
    const QString caption = item ? item->Caption : CaptionSubItemOther;
    const int iconPart = icon.isNull() ? 0 : icon.width() + 8 + SubItemOffsetIcon;
    if (bg.width() > 0) {
        // A 16 px icon and an 80 px caption with both offsets 0 need 24 + 80 + 36 = 140, so the
        // background follows the caption's length, up to 8 px short of the row.
        const int needed =
            std::min(iconPart + QFontMetrics(f).horizontalAdvance(caption) + 36 + 2 * SubItemOffsetCaption,
                     r.width() - 8);
        if (bg.width() != needed) FitPictureWidth(bg, needed);
        p.drawImage(r.topLeft(), bg);
    }
    if (!icon.isNull())
        p.drawImage(BorderWidth + SubItemMarginLeft + 16 + SubItemOffsetIcon,
                    r.top() + (r.height() - icon.height()) / 2, icon);
    int right = r.right() - 4;
    // right is both the arrow's left edge and the caption's end, so a long caption is cut before
    // the arrow.
    if (selected) {
        const QImage& arrow = FPictures[SubItemImageMiddleSelectArrow];
        right = r.right() - arrow.width() + BorderWidth;
        p.drawImage(right, r.top() + (r.height() - arrow.height()) / 2, arrow);
    }
    DrawCaption(
        p, f,
        QRect(QPoint(r.left() + iconPart + 18 + SubItemOffsetCaption, r.top()), QPoint(right, r.bottom())),
        caption);
}

void TVeyCategorysPanel::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // With no selection the last one keeps its block open; it is compared by address here, not
    // read.
    TVeyCategoryItem* driving = FSelection ? FSelection : FLastSelection;
    if (FIsFirstPaint) {
        FIsFirstPaint = false;
        if (FParentFontSelection) FFontSelection = font();
    }
    FitSkinPictures();
    p.fillRect(e->rect(), Color);
    PaintBackground(p);
    FItemsRects.clear();
    FItemsObjects.clear();
    FSubItemsRects.clear();
    FSubItemsObjects.clear();
    FSubItemsForOtherMenu.clear();
    // Hover comes from the real cursor position, so the move and leave handlers need only ask for
    // a repaint.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    auto hoveredAt = [&](const QRect& r) { return !FIsMouseDown && !r.isEmpty() && r.contains(mouse); };

    TVeyCategoryItem* expanded = nullptr;
    int blockTop = 0;
    int y = BorderWidth;
    for (int i = 0; i < FItems.Count(); ++i) {
        TVeyCategoryItem* item = FItems.GetItem(i);
        // A hidden item still gets an entry, of height 0, which ItemAtPos skips.
        const QRect r = item->Hide
                            ? QRect(BorderWidth, y, width() - BorderWidthRight - BorderWidth, 0)
                            : QRect(BorderWidth, y, width() - BorderWidthRight - BorderWidth, ItemHeight);
        FItemsRects << r;
        FItemsObjects << item;
        const bool parent = driving && item->IndexOf(driving) != -1;
        if (!item->Hide) {
            PaintItem(p, i, r, item, hoveredAt(r), parent);
            y += ItemHeight - 1; // rows overlap by one pixel
        }
        // The block opens under the driving item or its parent, and later rows move below it: 3
        // sub-items with the default sizes take 2 * 12 + 3 * 34 = 126 px.
        if ((driving == item && item->SubItems.Count() > 0) || parent) {
            expanded = item;
            blockTop = y;
            y +=
                2 * SubItemMarginTop + std::min(MaxVisibleSubItems(), item->SubItems.Count()) * SubItemHeight;
        }
    }
    if (!expanded || !driving) return;
    const int count = expanded->SubItems.Count();
    const int n = std::min(MaxVisibleSubItems(), count);
    int sy = blockTop + SubItemMarginTop;
    for (int k = 0; k < n; ++k, sy += SubItemHeight) {
        const QRect r(BorderWidth + SubItemMarginLeft, sy,
                      width() - BorderWidthRight - BorderWidth - SubItemMarginLeft, SubItemHeight);
        TVeyCategoryItem* obj = expanded->SubItems.GetItem(k);
        // With 6 sub-items and 4 slots, slots 0 to 2 show sub-items 0 to 2 and the last one stands
        // for 3, 4 and 5.
        if (count > n && k == n - 1) {
            obj = nullptr; // the Other slot
            for (int m = k; m < count; ++m)
                FSubItemsForOtherMenu << expanded->SubItems.GetItem(m);
        }
        FSubItemsRects << r;
        FSubItemsObjects << obj;
        // The test for null keeps the Other slot from matching an empty FSelection.
        PaintSubItem(p, r, obj, hoveredAt(r), obj && obj == FSelection);
    }
}

TVeyCategoryItem* TVeyCategorysPanel::ItemAtPos(const QPoint& pt) const {
    for (int i = 0; i < FItemsRects.size(); ++i)
        if (!FItemsRects[i].isEmpty() && FItemsRects[i].contains(pt)) return FItemsObjects[i];
    for (int i = 0; i < FSubItemsRects.size(); ++i)
        if (FSubItemsRects[i].contains(pt)) return FSubItemsObjects[i];
    return nullptr;
}

void TVeyCategorysPanel::ShowOtherMenu(const QPoint& at) {
    FOtherMenu->clear();
    for (int i = 0; i < FSubItemsForOtherMenu.size(); ++i) {
        QAction* a = FOtherMenu->addAction(FSubItemsForOtherMenu[i]->Caption);
        // The entry keeps an index, not an item, so a click is resolved against the list of the
        // latest paint; hence the range check in OtherMenuItemClick.
        connect(a, &QAction::triggered, this, [this, i] { OtherMenuItemClick(i); });
    }
    if (FSubItemsForOtherMenu.isEmpty()) return;
    if (OnPrepareOtherPopupMenu) OnPrepareOtherPopupMenu();
    QPoint pos = at;
    // A null last object marks the Other slot, and the menu then opens under that row wherever the
    // click was.
    if (!FSubItemsObjects.isEmpty() && FSubItemsObjects.back() == nullptr)
        pos = FSubItemsRects.back().bottomLeft() + QPoint(0, 1);
    FOtherMenu->popup(mapToGlobal(pos));
}

void TVeyCategorysPanel::OtherMenuItemClick(int tag) {
    if (tag < 0 || tag >= FSubItemsForOtherMenu.size()) return;
    TVeyCategoryItem* item = FSubItemsForOtherMenu[tag];
    if (item != FSelection) {
        SetSelection(item);
        update();
    }
}

// Pressing a button of either kind turns hover off until a release. A left click on the Other slot
// or on empty space finds no item and goes to ShowOtherMenu.
void TVeyCategorysPanel::mousePressEvent(QMouseEvent* e) {
    FIsMouseDown = true;
    if (e->button() == Qt::LeftButton) {
        const QPoint pt = e->position().toPoint();
        if (TVeyCategoryItem* hit = ItemAtPos(pt))
            SetSelection(hit);
        else
            ShowOtherMenu(pt);
    }
    update();
}

void TVeyCategorysPanel::mouseMoveEvent(QMouseEvent*) {
    update();
}

void TVeyCategorysPanel::mouseReleaseEvent(QMouseEvent*) {
    FIsMouseDown = false;
    update();
}

void TVeyCategorysPanel::leaveEvent(QEvent*) {
    update();
}
