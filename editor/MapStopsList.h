#pragma once
// The list of a travel map's stops, shared by the travel-map wizard and the
// route layer's frame: each row "Точка N" after its marker, and on the
// selected row a delete icon at the right edge with a hand cursor over it.
// Clicks and keyboard moves both come out as StopClicked, so that a stop
// picked with the arrow keys is selected as one picked with the mouse.
// User-interface thread only.

#include <QListWidget>

class TMapStopsList : public QListWidget {
    Q_OBJECT
public:
    explicit TMapStopsList(QWidget* Parent = nullptr);

    // The selected row shows its delete icon while the list holds at least
    // this many rows (the route frame keeps two stops at least).
    int DeleteIconMinCount = 1;
    bool ShowsDeleteIcon() const;
    // The right part of Row as wide as the delete icon plus 6 px, in the
    // viewport's coordinates.
    QRect DeleteArea(int Row) const;

    // Row highlighted (-1: none) and scrolled into view.
    void ShowRow(int Row);

    static constexpr int kItemHeight = 28;
    static constexpr int kDeleteIconSize = 16;

signals:
    // A click released on the row it was pressed on (OnDeleteArea: inside
    // that row's delete area), or a key that moved the highlight to Index.
    void StopClicked(int Index, bool OnDeleteArea);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    // A list made smaller keeps its selected stop in view.
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void updateCursor(const QPoint& Pos);
    int FPressedRow = -1;
};
