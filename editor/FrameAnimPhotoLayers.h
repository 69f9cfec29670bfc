#pragma once
// The property frame of a living-photo layer, docked on the editor's
// PageLayerAnimPhoto tab: its thumbnail, the picture commands it forwards to
// the editor, replacing the picture, and the living-photo editor on the
// layer. The unit also holds the editor's command that adds a living photo.
// Made on first need, freed when the editor hides. User-interface thread.

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class TFormEditor;
class TImage32;
class TLayer;
class TVeyLayerAnimatedImage;

class TFormLayerAnimPhoto : public QWidget {
    Q_OBJECT
public:
    explicit TFormLayerAnimPhoto(TFormEditor* Editor);
    ~TFormLayerAnimPhoto() override;

    bool UpdatingComponents = false;
    void LayerAnimPhotoToComponents();
    // Another picture for the selected living photo; the same one (letter
    // case ignored) changes nothing and records nothing.
    void ButtonReplaceClick();
    // The living-photo editor on the selected layer; one undo record after OK.
    void ButtonEditAnimationClick();

    QLabel *LabelTitle1 = nullptr, *LabelTitlePhotoEffects = nullptr;
    TImage32* Image32Texture = nullptr;
    QToolButton *ButtonZoomIn = nullptr, *ButtonZoomOut = nullptr, *ButtonRotate1 = nullptr,
                *ButtonRotate2 = nullptr;
    QPushButton *ButtonFill = nullptr, *ButtonFit = nullptr, *ButtonReplace = nullptr,
                *ButtonDelete = nullptr, *ButtonEditAnimation = nullptr;

private:
    TFormEditor* FEditor;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormLayerAnimPhoto* FormLayerAnimPhoto;
void ShowLayerAnimPhotoFrame(TFormEditor* Editor);
void FreeLayerAnimPhotoFrame();
// Empties the thumbnail and the file its hint remembers.
void ClearLayerAnimPhotoFrame();
// The selected layer of the editor's current slide when it is a living photo.
TVeyLayerAnimatedImage* GetCurrentAnimPhotoLayer(TFormEditor* Editor);
// The editor's "Фото с оживлением": the living-photo editor on a new layer;
// after OK one undo record (also when no layer could be made) and the new
// layer selected. The new layer, or nullptr.
TLayer* AddAnimPhotoLayerFromEditor(TFormEditor* Editor);
