#pragma once
// The property frame of a slide shown as a layer (the outgoing or incoming
// slide of a transition): which of the two slides it stands for, and the
// zoom, turn and reset buttons, which run the editor's own commands. It is
// docked on the editor's PageLayerSlide tab, made on the first selection of
// such a layer and freed when the editor hides. User-interface thread.

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class TFormEditor;
class TVeyLayerSlide;

class TFormLayerSlide : public QWidget {
    Q_OBJECT
public:
    explicit TFormLayerSlide(TFormEditor* Editor);
    ~TFormLayerSlide() override;

    bool UpdatingComponents = false;
    // The current layer of the editor's slide when it is a slide layer.
    TVeyLayerSlide* GetLayerSlide() const;
    // "Слайд №1" for the layer of the current slide, "Слайд №2" otherwise.
    void LayerSlideToComponents();
    // The frame edits nothing.
    void ComponentsToLayerSlide() {}

    QLabel *LabelTitleLayerSlide = nullptr, *LabelLayerSlideNum = nullptr;
    QToolButton *ButtonSlideZoomIn = nullptr, *ButtonSlideZoomOut = nullptr, *ButtonRotateSlide1 = nullptr,
                *ButtonRotateSlide2 = nullptr;
    QPushButton* ButtonResetScale = nullptr;

private:
    TFormEditor* FEditor;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormLayerSlide* FormLayerSlide;
// Makes the frame for Editor when missing and docks it on PageLayerSlide.
void CreateFrameLayerSlide(TFormEditor* Editor);
// Frees the frame (the editor hides).
void FreeFrameLayerSlide();
