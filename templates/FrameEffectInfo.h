#pragma once
// The intro panels of the effects page's three pseudo-effects (pan and zoom,
// living photo, travel map): a borderless panel that takes the preview's
// place in the host window's right panel while its pseudo-effect is
// selected, with a picture, two title lines and a Run button that presses
// the page's apply button through the host's helper timer. One panel of
// each kind exists, only while it is shown.

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The host window's parts the panels are placed in and act through; set
// once by the application (any may stay null: nothing is shown then).
struct TEffectInfoHost {
    QWidget* PanelRight = nullptr;
    QWidget* PanelPlayerTop = nullptr;
    QWidget* PanelPlayerBottom = nullptr;
    QPushButton* ButtonApplyEffect = nullptr;
    QTimer* TimerHelper = nullptr; // its "Tag" property tells which panel pressed Run
};
void SetEffectInfoHost(const TEffectInfoHost& Host);
const TEffectInfoHost& EffectInfoHost();

class TFormEffectInfo : public QWidget {
public:
    // RunTag: 1 pan and zoom, 2 living photo, 3 travel map. Translated
    // with its own section as it is made.
    TFormEffectInfo(QWidget* Parent, int RunTag);

    QLabel* ImageClient = nullptr;
    QLabel* LabelTitle1 = nullptr;
    QLabel* LabelTitle2 = nullptr;
    QPushButton* ButtonRun = nullptr;
    QLabel* ImageAnimation = nullptr; // the living photo's only
    QTimer* TimerAnimation = nullptr; // steps its frames while the panel lives
    int AnimationFrame = 0;
    int RunTag() const { return FRunTag; }

    // Keeps the height, takes the right panel's width - 4, centred between
    // 6 pixels below its top and 2 above the player's bottom bar; Run shows
    // exactly while the apply button is enabled.
    void UpdateBounds();
    void ButtonRunClick();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    int FRunTag;
};

// Make and show one panel (nothing when it exists), or free it.
void ShowPanZoomInfo();
void ShowAnimPhotoInfo();
void ShowAnimPathInfo();
void HidePanZoomInfo();
void HideAnimPhotoInfo();
void HideAnimPathInfo();
// All three at once: before any browser preview is shown.
void HideEffectInfoPanels();
// Places whichever exist (the right panel was resized).
void UpdateEffectInfoBounds();
// The shown panel of a Run tag (1..3), or null.
TFormEffectInfo* EffectInfoPanel(int RunTag);
// The pseudo-effect's tag (-999, -997, -996) shows its panel.
void ShowEffectInfoForTag(int Tag);
