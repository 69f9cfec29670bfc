#pragma once
// The property frame of a travel-map route layer, docked on the editor's
// route-layer page: the stops with their travel and stay times, the route's
// width and its three pictures. Every change is one undo step of the editor
// (rapid time and width edits are grouped per 3 s) and marks it modified.
// Made on first use, freed when the editor hides. User-interface thread.

#include "AnimPathTimes.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class TFormEditor;
class THoverButton;
class TImage32;
class TMapStopsList;
class TVeyLayerAnimPath;
class TsQzDecimalSpinEdit;
class TsQzSpinEdit;

class TFormLayerAnimPath : public QWidget {
    Q_OBJECT
public:
    explicit TFormLayerAnimPath(TFormEditor* Editor);
    ~TFormLayerAnimPath() override;

    bool UpdatingComponents = false;
    TUndoGrouping Grouping;

    TMapStopsList* ListBoxPoints = nullptr;
    TsQzDecimalSpinEdit *EditTimeRun = nullptr, *EditTimePause = nullptr;
    TsQzSpinEdit* EditWidth = nullptr;
    QSlider* TrackBarWidth = nullptr;
    QTimer* TimerUpdateLayerPath = nullptr;
    std::array<TImage32*, 3> Image32Texture{};
    std::array<QLabel*, 3> LabelEmpty{};
    std::array<QPushButton*, 3> ButtonClear{}, ButtonSelect{};
    QPushButton* ButtonSavePreset = nullptr;

    // Yes/No question; true for Yes. Tests replace it.
    std::function<bool(const QString& Text)> AskYesNo;
    // The route-picture chooser on a folder with the current file; empty when
    // cancelled. Tests replace it.
    std::function<QString(const QString& Folder, const QString& Current)> ChoosePicture;

    TVeyLayerAnimPath* GetCurrentLayerAnimPath() const;
    void LayerAnimPathToComponents();
    // A click on stop Index, or a key moving the list to it; OnDeleteArea:
    // in the item's delete area.
    void ListClick(int Index, bool OnDeleteArea);
    // Whether the selected item shows its delete icon (more than two stops).
    bool ShowsDeleteIcon() const;
    // The time edits' values (ms) into the selected stop (the layer's, which
    // the edits show).
    void TimesChanged();
    // The width edit's value (5..100 %) into the route after the timer.
    void ApplyWidth();
    void SelectPicture(int Tag);
    void ClearPicture(int Tag);

private:
    // Each "Очистить" shows while the pointer is over its view with a picture.
    std::array<THoverButton*, 3> HoverClear{};
    // An undo step when more than 3 s passed since the last grouped one.
    void groupedUndoStep();
    void rebuildGeometry(TVeyLayerAnimPath* Layer);
    TFormEditor* FEditor;
};

// The one frame, nullptr until made or after the editor hid.
extern TFormLayerAnimPath* FormLayerAnimPath;
void CreateFrameLayerAnimPath(TFormEditor* Editor);
void FreeFrameLayerAnimPath();
// Empties the three picture views.
void ClearFrameLayerAnimPath();
