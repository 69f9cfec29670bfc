#pragma once
// The thumbnail grid of the file browser and the picture pages: items with a
// picture, a caption and a Tag laid out in rows of fixed-size cells, with a
// soft shadow, single and multiple selection and vertical scrolling. Captions
// too long for a cell lose their start, so a file name's end stays visible.
// The keyboard moves the single selection (arrows, Page Up and Down, Home,
// End); while the grid has the focus its current item wears a focus frame.

#include <QAbstractScrollArea>
#include <QImage>
#include <QSet>
#include <QVector>

#include <functional>

class QFontMetrics;
class QPainter;

struct TThumbnailItem {
    QImage Picture;
    QString Caption;
    int Tag = 0;
    // Two keys of the owner's own (the transitions page keeps an item's group
    // and entry here), copied with the item.
    int Data1 = -1, Data2 = -1;
    // The file the item stands for (a preview's path), copied with the item.
    QString FileName = QString();
    // The caption drawn bold (the file browser marks files the project uses).
    bool Bold = false;
};

class TThumbnailGrid : public QAbstractScrollArea {
public:
    explicit TThumbnailGrid(QWidget* parent = nullptr);

    int Count() const { return int(FItems.size()); }
    int Add(const TThumbnailItem& item);
    const TThumbnailItem& Item(int index) const { return FItems[index]; }
    void Clear();
    // Removes item index (nothing when out of range); the selection of a later
    // item moves with it, the removed one's is dropped.
    void Delete(int index);
    // Inserts before index (appends when index is not below the count, at 0
    // when negative); returns the item's index. Selections keep their items.
    int Insert(int index, const TThumbnailItem& item);
    // Moves item from to position to (both in range, else nothing); the
    // selections keep their items.
    void Move(int from, int to);
    // Change one item in place (nothing for an index out of range); the
    // picture and the caption's weight repaint it.
    void SetItemPicture(int index, const QImage& picture);
    void SetItemTag(int index, int tag);
    void SetItemBold(int index, bool bold);

    int ThumbWidth = 120, ThumbHeight = 100;
    // The largest box a cell draws its picture in (a cell without a caption),
    // in device pixels: a picture made to fit it is drawn at its own size.
    QSize PictureFit() const;
    // Where a caption too long for its cell loses letters: the start keeps a
    // file name's extension; names read better cut at the end.
    Qt::TextElideMode CaptionElide = Qt::ElideLeft;
    // Off: the items keep their captions but the cells draw none.
    bool ShowCaptions = true;
    int HorizBorder() const { return FHorizBorder; }
    void SetHorizBorder(int v);
    int VertBorder = 4;
    // Columns; -1 lays out as many as the view's width takes (at least one).
    int GridWidth() const { return FGridWidth; }
    void SetGridWidth(int v);
    int Columns() const;
    QColor InnerBorderColor{Qt::darkGray};
    QColor SelectionColor{51, 153, 255};

    // A shadow of each picture's shape, moved by Offset and blurred over
    // Radius px; Intensity scales its opacity.
    struct TShadow {
        bool On = false;
        int Radius = 0;
        double Intensity = 1.0;
        QPoint Offset{1, 1};
        QColor Color{128, 128, 128};
    };
    TShadow Shadow;

    // Single selection moves the current item; multiple adds to the set.
    int SelectedIndex() const { return FSelected; }
    void SetSelectedIndex(int index);
    bool IsSelected(int index) const { return index == FSelected || FMultiSelected.contains(index); }
    bool InMultiSelection(int index) const { return FMultiSelected.contains(index); }
    void AddToSelection(int index);
    void ClearSelection();

    // After the keyboard moved the selection.
    std::function<void()> OnKeySelect;
    // A double click of the left button on item index (none on empty space).
    std::function<void(int index)> OnItemDblClick;
    // After the single selection changed, whatever changed it (a click, a key,
    // the owner, items removed), so buttons that need a selection follow it.
    std::function<void()> OnSelectionChange;
    // Scrolls the least that shows the whole of item index.
    void ScrollIntoView(int index);
    // The item the keyboard starts from and the focus frame marks: the
    // selected one, else the first (-1 when empty).
    int FocusIndex() const { return FSelected >= 0 ? FSelected : Count() > 0 ? 0 : -1; }
    QColor FocusColor() const { return SelectionColor.darker(250); }
    // The caption's colour on a selected cell: whichever of black and white
    // stands out from the selection colour.
    QColor SelectedCaptionColor() const;

    // Content geometry (unscrolled) and the scroll position.
    QRect ItemRect(int index) const;
    int ViewY() const;
    void SetViewY(int y);
    int ContentHeight() const;
    // The item under a viewport point, or -1.
    int ItemAt(const QPoint& viewportPoint) const;
    // The caption as drawn: cut at its start (with an ellipsis) to fit the cell.
    QString ShownCaption(int index) const;
    // The shadow of a picture drawn at size, with its place relative to the
    // picture's top-left corner.
    QImage ShadowOf(const QImage& picture, const QSize& size, QPoint& at) const;

    // Draws an item instead of the standard look when set.
    std::function<void(QPainter& p, int index, const QRect& r, bool& handled)> OnDrawItem;
    // Draws over an item once it is drawn (marks, counts); r in content
    // coordinates, as the painter's.
    std::function<void(QPainter& p, int index, const QRect& r)> OnAfterDrawItem;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    void Relayout();
    void drawItem(QPainter& p, int index, const QRect& r, const QFontMetrics& fm);
    // Renumbers the selections after the items moved (-1 drops one).
    void remapSelection(const std::function<int(int)>& Map);
    // Runs OnSelectionChange when the single selection is no longer Before.
    void selectionMoved(int Before);

    QVector<TThumbnailItem> FItems;
    int FHorizBorder = 4;
    int FGridWidth = -1;
    int FSelected = -1;
    QSet<int> FMultiSelected;
};
