#pragma once
// The layer list of the slide editor's Slide page: an owner-drawn list of the
// current slide's layers, front to back, each mask followed by the layers it
// holds. The controller draws the rows (eye, picture or kind icon, name,
// rename icon, mask tree lines), selects layers (asking for a key frame when
// the layer has none at the current time), toggles visibility, drags layers
// up and down and into and out of masks, renames them in place with
// EditLayerName, and switches between the plain list and the list with
// thumbnails made by TPreviewLayersThread.
//
// Everything runs on the user-interface thread; every operation does nothing
// once FormEditor is cleared.

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <qnamespace.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class QListWidget;
class QObject;
class QPainter;
class TFormEditor;
class TLayer;
class TPreviewLayersThread;

// Row geometry shared by the drawing and the hit tests.
inline constexpr int MaskMemberIndent = 22; // rows of a mask's members
inline constexpr int RenameZoneWidth = 28;  // the last pixels of the selected row
inline constexpr int DragStartDistance = 4; // pixels before a press becomes a drag
inline constexpr int PlainItemHeight = 30, ThumbItemHeight = 52;
inline constexpr int PlainListHeight = 154, ThumbListHeight = 160;
inline constexpr int PlainIconColumn = 24, ThumbIconColumn = 28;

class TActionsPageSlide {
public:
    explicit TActionsPageSlide(TFormEditor* Owner);
    ~TActionsPageSlide();
    TActionsPageSlide(const TActionsPageSlide&) = delete;
    TActionsPageSlide& operator=(const TActionsPageSlide&) = delete;

    // Refills the rows (the tick passes what it read under the scene lock).
    void UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Tags);
    // Takes what the rows' drawing needs of the scene (the slide's layers,
    // the selected layer) at the start of each paint of the list.
    void BeginPaint();
    // Draws one row into Painter; nothing for Index -1.
    void OnDrawItemLayerList(QPainter& Painter, int Index, QRect R);
    void OnMouseDownLayerList(Qt::MouseButton Button, bool DoubleClick, QPoint Pos);
    void OnMouseMoveLayerList(Qt::MouseButtons Buttons, QPoint Pos);
    void OnMouseUpLayerList(Qt::MouseButton Button, QPoint Pos);
    // Up, Down, Page Up/Down, Home and End on the focused list select the
    // layer of the row they reach, as a click on it does; false for other keys.
    bool OnKeyDownLayerList(int Key);
    // False when the double click must be ignored: the pointer (where the
    // list last saw it) is on the selected row's eye.
    bool OnDblCLickLayerList();
    void SelectLayerInList(int32_t Position);
    void SelectLayerFromList(int Index);
    int GetItemIndexLayerList() const;
    void OnBeginLayerDrag(int X, int Y);
    void OnLayerDrag(int X, int Y);
    void OnEndLayerDrag(int X, int Y);
    void ShowEditLayerName();
    void HideEditLayerName(bool ApplyName);
    // Applies the list mode from the list's tag (1 thumbnails, else plain),
    // stopping the running thumbnail thread first.
    void UpdatePreviewLayersState();
    // TimerPreviewLayers' start of the thumbnail thread.
    void OnTimerStartPreviewLayers();

    // The layer of a row (null when the row is out of range or its layer
    // left the current slide).
    TLayer* RowLayer(int Index) const;
    // The row's tag: empty, "*mask*" or "*mask_end*".
    QString RowText(int Index) const;
    int RowCount() const;
    // The row's rectangle in the list's viewport.
    QRect RowRect(int Index) const;
    int LayerIconColumnWidth() const { return FLayerIconColumnWidth; }
    // Rows are 52 pixels high with thumbnails, 30 without.
    int ItemHeight() const;
    // The list's tag is 1 (thumbnails).
    bool Thumbnails() const;

    TFormEditor* FormEditor = nullptr;
    std::unique_ptr<TPreviewLayersThread> PreviewLayersThread;
    bool IsMouseDownLayerList = false;
    bool IsDragLayerListMode = false;
    int DragDstIndexLayer = -1;
    bool DragDstIndexLayerBottom = false;
    bool DragDstIndexLayerMiddle = false;
    QPoint MouseDownPosLayerList{-1, -1};
    int LastEditLayerNameY = 0;
    // The filter of the list's mouse, paint and keys (owned by the window).
    QObject* ListEvents = nullptr;

private:
    void stopPreviewThread();
    class TSlide* currentSlide() const;
    TLayer* rowPointer(int Index) const;
    // Position of Layer in the current slide, -1 when it is not there.
    int positionInSlide(const TLayer* Layer) const;
    int rowOf(const TLayer* Layer) const;
    TLayer* selectedLayer() const;
    // The row's left edge after the indent of a mask's member.
    int rowLeft(int Index) const;
    bool inEyeZone(int Index, QPoint Pos) const;
    bool inRenameZone(int Index, QPoint Pos) const;
    int rowAt(QPoint Pos) const;
    void repaint();
    void renderIfStopped();
    // The page's edit of a text kind's text (null for other kinds).
    class QPlainTextEdit* textEditOf(const TLayer* Layer) const;

    int FLayerIconColumnWidth = ThumbIconColumn;
    QPoint FLastMousePos{-1, -1};
    std::unordered_set<const TLayer*> FPaintLayers;
    const TLayer* FPaintSelected = nullptr;
};
