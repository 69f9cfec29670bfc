#pragma once
// The photo-frame gallery: the modal dialog in which the user puts a frame
// around the photo of an image layer. He picks a preset of the shipped
// collection (Resources/Frames/Category01 and Category02, one folder per
// preset with Preview.png and Preset.dat) or a recently applied frame
// (RecentFrames.h), a fill colour (a palette of 14, the colour dialog or the
// screen eyedropper) and a frame size, and sees the framed photo.
//
// The caller (the slide editor) creates it with itself as owner, calls
// LoadFromLayer, runs ShowModal and on 1 records an undo step, calls
// SaveToLayer and refreshes the layer's texture. Apply also adds the frame to
// the recent frames in Frames/Recents/ of the application-data folder.
// User-interface thread only.

#include "RecentFrames.h"
#include "TBitmap32.h"
#include "VeyFrameCreator.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;
class TFormGalleryFrames;
class TThumbnailGrid;
class TVeyLayerImage;
class TsQzSpinEdit;

// Whether the last Apply of the run came from the recent-frames page.
extern bool LastApplyFromRecents;
// Runs the dialog in place of its modal loop when set (tests): called once it
// is shown; returns the modal result.
std::function<int(TFormGalleryFrames& Dialog)>& GalleryFramesAnswer();
// The eyedropper behind the pick button (owner, out colour) -> picked; unset,
// TPickColorUtils picks from the screen.
std::function<bool(QWidget* Owner, QColor& Color)>& FramesPickColor();

// The frame-size track bar (5..70) and the percent field (1..100) in terms
// of each other, rounded halves to even.
int FramePercentOfSize(int Size);
int FrameSizeOfPercent(int Percent);

class TFormGalleryFrames : public QDialog {
    Q_OBJECT
public:
    explicit TFormGalleryFrames(QWidget* Owner = nullptr);
    ~TFormGalleryFrames() override;

    // The layer's frame settings and its photo (effects and crop, fitted
    // into 1024 x 1024); nil empties the photo.
    void LoadFromLayer(TVeyLayerImage* Layer);
    // An active frame into the layer's frame settings (with whether it came
    // from the recent-frames page).
    void SaveToLayer(TVeyLayerImage* Layer);
    // Modal, or through GalleryFramesAnswer when one is set.
    int ShowModal();

    bool UpdatingComponents = false;
    TBitmap32 SrcBitmap32;
    TFrameCreator FrameCreator;
    TRecentFrames RecentFrames;

    // --- what the controls do ---
    void FillPresets();
    void FillRecents();
    void SyncControls(bool AfterRecent, bool AfterPreset);
    void UpdatePreview();
    void SelectPreset(int Index);
    void SelectRecent(int Index);
    // Selects and applies the first preset when none is set.
    void EnsurePresetSelected();
    // The frame becomes active with the custom fill colour Colour.
    void SetFillColor(QColor Colour);
    void PaletteClick(int Index);
    void OtherColorClick();
    // The colour dialog behind "Другой цвет" (in and out colour) -> accepted;
    // the slide editor that opens the gallery gives its own, so the custom
    // colours and the dialog are the editor's. Unset, a colour dialog of the
    // gallery's own runs.
    std::function<bool(QColor& Color)> ChooseColor;
    void PickColorClick();
    void ApplyClick();
    // The current settings as a recent entry (colour -1 when the preset
    // brings its own fill colour).
    QString CurrentRecentStr() const;
    bool RecentsPageActive() const;
    static QColor PaletteColor(int Index);
    static constexpr int kPaletteCount = 14;
    // The full path of preset item Index's Preview.png.
    QString PresetPreviewOf(int Index) const;
    // The preview as drawn last.
    const QImage& PreviewPicture() const { return FPreview; }

    QTabWidget* PageControl = nullptr;
    TThumbnailGrid* ListPresets = nullptr;
    TThumbnailGrid* ListRecents = nullptr;
    QLabel* LabelEmpty = nullptr;
    QLabel* ImagePreview = nullptr;
    QSlider* TrackBarSize = nullptr;
    TsQzSpinEdit* EditSize = nullptr;
    QTimer* TimerSize = nullptr;
    QWidget* PanelColor = nullptr;
    std::array<QToolButton*, kPaletteCount> ColorButtons{};
    QPushButton* ButtonOtherColor = nullptr;
    QToolButton* ButtonPickColor = nullptr;
    QWidget* PanelVideo = nullptr;
    QPushButton* ButtonVideo = nullptr;
    QToolButton* ButtonCloseVideo = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildForm();
    void TrackBarChange(int Position);
    void EditSizeChange();
    void TimerSizeTimer();
    void LoadVideoPanelState();
    void SaveVideoPanelState();
    QString RecentsFolder() const;

    QStringList FPresetPreviews;
    bool FVideoPanelClosed = false;
    QImage FPreview;
};
