#pragma once
// The property frame of a picture-mask layer, docked on the editor's
// PageLayerMask tab: the mask picture with the zoom, turn, fit and stretch
// buttons, replace and delete, the mask's blur and invert options (written
// 200 ms after the last change, one undo step), and the list of the slide's
// layers with a check column in which the layers the mask applies to are
// ticked. A layer belongs to one mask at a time: ticking it here takes it from
// any other mask. The list's thumbnails come from a thread of the frame's
// own, stopped and waited for before the frame goes. Made on first use, freed
// when the editor hides. User-interface thread.

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TFormEditor;
class TImage32;
class TLayer;
class TPreviewLayersThread;
class TVeyLayerMask;
class TsQzSpinEdit;
enum TLayerPage : int;

// What the picture-mask frame and the video-mask frame share: the layer list
// with its membership column, the tutorial hint (its state kept in
// "FormLayerMaskPVM" of the shared settings), the thumbnail thread and the
// transform buttons forwarded to the editor.
class TMaskFrameBase : public QWidget {
    Q_OBJECT
public:
    // ListTitle: the object name of the list's heading.
    TMaskFrameBase(TFormEditor* Editor, TLayerPage Page, const QString& Name, const QString& ListTitle);
    ~TMaskFrameBase() override;

    // The mask the list shows membership for; null: the next fill refills.
    TLayer* LastSelectedMask = nullptr;
    bool UpdatingComponents = false;
    bool IsMouseDownLayerList = false;
    // Width of the check column at the left of every row.
    int MaskCheckColumnWidth = 28;
    void ClearSelectionMask() { LastSelectedMask = nullptr; }
    // The selected layer when it is a mask of this frame's kind, else null.
    virtual TLayer* CurrentMask() const = 0;
    // Refills the list from the current slide unless Mask is the one shown.
    void FillLayerList(TLayer* Mask);
    // A plain left click at Pos (viewport coordinates) inside a row's check
    // column toggles that layer's membership of the current mask.
    void ListBoxLayersMouseUp(const QPoint& Pos);
    void ListBoxLayersDrawItem(QPainter& Painter, const QRect& Row, int Index, bool Selected);
    // Starts the thumbnail thread (the 400-ms timer's event).
    void TimerPreviewLayersTimer();
    void StopPreviewThread();

    QLabel* LabelTitleLayerMask1 = nullptr;
    TImage32* Image32LayerMask = nullptr;
    QToolButton *ButtonMaskZoomIn = nullptr, *ButtonMaskZoomOut = nullptr, *ButtonRotateMask1 = nullptr,
                *ButtonRotateMask2 = nullptr;
    QPushButton *ButtonFillMask = nullptr, *ButtonFitMask = nullptr, *ButtonReplaceMask = nullptr,
                *ButtonDeleteMask = nullptr;
    QLabel* LabelTitleLayers = nullptr;
    QListWidget* ListBoxLayers = nullptr;
    QWidget* PanelHintMasks = nullptr;
    QLabel* LabelHintMasks = nullptr;
    QToolButton* ButtonHintMasksClose = nullptr;
    QPushButton* ButtonVideoMask = nullptr;
    QTimer *TimerUpdateLayer = nullptr, *TimerPreviewLayers = nullptr;
    std::unique_ptr<TPreviewLayersThread> PreviewLayersThread;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // The frame's own options, between the picture block and the list.
    QVBoxLayout* Options = nullptr;
    TFormEditor* FEditor;
};

class TFormLayerMask : public TMaskFrameBase {
    Q_OBJECT
public:
    explicit TFormLayerMask(TFormEditor* Editor);

    TVeyLayerMask* GetCurrentLayerMask() const;
    TLayer* CurrentMask() const override;
    void LayerMaskToComponents();
    void ComponentsToLayerMask();
    // The blur edit and the invert box: the write-back 200 ms after the last
    // change; an empty blur or a lone "-" writes nothing.
    void CheckInvertMaskClick(QObject* Sender);
    void TimerUpdateLayerTimer();
    // Another picture from the mask gallery; the same one records nothing.
    void ButtonReplaceMaskClick();

    QLabel* LabelTitleLayerMask2 = nullptr;
    TsQzSpinEdit* EditBlurMaskValue = nullptr;
    QSlider* TrackBarBlurMaskValue = nullptr;
    QCheckBox* CheckInvertMask = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormLayerMask* FormLayerMask;
void CreateFrameLayerMask(TFormEditor* Editor);
void FreeFrameLayerMask();
// Empties the thumbnail and makes the next fill refill the list.
void ClearFrameLayerMask();
// The add command: the mask gallery, then a new mask selected. The window
// counts as modified after OK even when no layer could be made.
TVeyLayerMask* AddMaskLayerFromGallery(TFormEditor* Editor);
