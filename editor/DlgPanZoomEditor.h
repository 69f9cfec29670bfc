#pragma once
// The pan-and-zoom editor "Эффект движения": one photo of a slide gets a
// camera-style motion from a start view to an end view, framed on two copies
// of the photo, with a duration and a speed curve; on "Применить" the photo
// layer keeps exactly two key frames that make each view fill the screen.
// The frame rules live in PanZoomFrames.

#include "QzBitmapLayer.h"
#include "TBitmap32.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TCustomImage32;
class TImage32;
class TSlide;
class TVeyLayerImage;
class TsQzDecimalSpinEdit;

// A frame over one of the two photo views: the shade outside it, the band
// with its handles and, on the end frame, the dashed path from the start
// frame's centre with the start marker and the arrow head.
class TPanZoomRubLayer : public TQzRubberbandLayer {
public:
    TPanZoomRubLayer();
    ~TPanZoomRubLayer() override;

    TCustomImage32* FView = nullptr;         // the view it lies on, for the photo's bounds
    TPanZoomRubLayer* FStartLayer = nullptr; // set on the end frame only
    std::unique_ptr<TBitmap32> FMarkerBitmap1, FMarkerBitmap2;

    // Whether the end frame draws its path: both markers present and the
    // centres more than 2 px apart across or at least 3 px down.
    bool ShowsPath() const;
    void Paint(TBitmap32& Buffer) override;
};

class TFormPanZoomEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFormPanZoomEditor(QWidget* Owner);
    ~TFormPanZoomEditor() override;

    bool IsModified = false;
    QString PathPresets;

    TImage32 *Image32Start = nullptr, *Image32End = nullptr;
    TPanZoomRubLayer *RubLayerStart = nullptr, *RubLayerEnd = nullptr;
    TsQzDecimalSpinEdit* EditDurationSlide = nullptr;
    QComboBox* ComboBoxAnimation = nullptr;
    QListWidget* BrowserPresets = nullptr;
    QLabel* LabelPresetsEmpty = nullptr;
    QWidget* PanelVideo = nullptr;
    QPushButton *ButtonVideo = nullptr, *ButtonCloseVideo = nullptr;
    QPushButton *ButtonApply = nullptr, *ButtonCancel = nullptr;
    QToolButton *ButtonSwap = nullptr, *ButtonCopy = nullptr, *ButtonClearPos = nullptr;
    QMenu* PopupMenuCopy = nullptr;
    QAction *ItemCopy1 = nullptr, *ItemCopy2 = nullptr, *ItemSep2 = nullptr, *ItemSavePreset = nullptr;

    // The usage event; tests replace it.
    std::function<void(const QString& Event, const QString& Value)> SendTrackingEvent;

    void LoadFromLayer(int GpuNum, TVeyLayerImage* Layer);
    void ApplyToLayer(int GpuNum, TSlide* Slide, TVeyLayerImage* Layer);

    // The photo's size in a view (both views hold the same photo).
    TFloat PhotoWidth() const;
    TFloat PhotoHeight() const;
    TFloatRect StartFrame() const;
    TFloatRect EndFrame() const;
    void SetFrames(const TFloatRect& Start, const TFloatRect& End);

    void SwapFrames();
    void CopyStartToEnd();
    void CopyEndToStart();
    // "Сбросить всё": both frames over the whole photo, fitted to the slide.
    void ResetFrames();
    void LoadPresetsList();
    void SelectPreset(int Index);
    void SavePreset();

    // The modal result the window was closed with; the event is sent then.
    void done(int Result) override;
    // Esc and the close box are the "Отмена" button.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void newFrames();
    void layoutViews();
    void modified() { IsModified = true; }
    void loadFormSettings();
    void saveFormSettings();
    TBitmap32 FMarkerStart, FMarkerArrow;
};

// Opens the editor on the first user photo of the slide (with FileName, the
// first one of that picture file); the editor's modal result, 2 when none
// was shown. On 1 the photo has its motion and the slide's other user photos
// and cameras are gone.
int ShowPanZoomEditor(QWidget* Owner, TSlide* Slide, const QString& FileName);
// The part of it after the window closed with 1: the chosen photo gets the
// editor's result, the others and the cameras are released in both contexts
// and removed, all under the scene lock.
void ApplyPanZoomToSlide(TFormPanZoomEditor& Editor, TSlide* Slide, const QString& FileName);
