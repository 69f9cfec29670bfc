#pragma once
// The property frame of a light-leak layer, docked on the editor's
// PageLayerSunlight tab: its picture and mask, replace, and the zoom, turn,
// fit, delete and mask commands, which it forwards to the editor. Made on
// first use, freed when the editor hides. User-interface thread.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class TFormEditor;
class TImage32;
class TVeyLayerSunlight;

class TFormLayerSunlight : public QWidget {
    Q_OBJECT
public:
    explicit TFormLayerSunlight(TFormEditor* Editor);
    ~TFormLayerSunlight() override;

    bool UpdatingComponents = false;
    TVeyLayerSunlight* GetCurrentLayerSunlight() const;
    // Picture, mask (the label shows without one), clear and choose buttons.
    void LayerSunlightToComponents();
    // Another picture from the light-leak gallery; the same one records nothing.
    void ButtonReplaceClick();
    // Writes the layer's first opacity into "Params.dat" beside its picture.
    void ButtonSaveAlphaClick();

    QToolButton *ButtonZoomIn = nullptr, *ButtonZoomOut = nullptr, *ButtonRotate1 = nullptr,
                *ButtonRotate2 = nullptr;
    TImage32 *Image32Texture = nullptr, *Image32Mask = nullptr;
    QLabel* LabelNoMask = nullptr;
    QPushButton *ButtonFill = nullptr, *ButtonFit = nullptr, *ButtonReplace = nullptr,
                *ButtonDelete = nullptr, *ButtonSelectMask = nullptr, *ButtonMaskClear1 = nullptr,
                *ButtonSaveAlpha = nullptr;

private:
    TFormEditor* FEditor;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormLayerSunlight* FormLayerSunlight;
void CreateFrameLayerSunlight(TFormEditor* Editor);
void FreeFrameLayerSunlight();
// Empties both thumbnails (and the files their hints remember).
void ClearFrameLayerSunlight();
// The add command: the light-leak gallery, then a new layer selected. The
// window counts as modified after OK even when no layer could be made.
TVeyLayerSunlight* AddSunlightLayerFromGallery(int GpuNum, TFormEditor* Editor);

// Sets the line "<file name>=<Percent>" of the "Params.dat" beside
// PictureFile, keeping its other lines. Written to a temporary file renamed
// over the old one; false, the old file untouched, when that fails.
bool SaveSunlightOpacity(const QString& PictureFile, int Percent);
