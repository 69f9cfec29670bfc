#pragma once
// "Редактор фото" of the empty-template wizard: gives single photos a style
// of their own. The photo on show (turned and cut as in the show) wears the
// style chosen in the preset grid at the strength of the bar below it; the
// previous and next buttons step through the photos, skipping videos and
// files that do not load. The window works on copies of the wizard's
// per-item lists and hands them back only on "Применить".
// Per-item lists: effects string, colour-correction string, strength 0..255
// as text, preset key; an empty entry takes the wizard's default style,
// "none" means no style at all. User-interface thread only.

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class TBitmap32;
class TImage32;
class TPosbar;
class TThumbnailGrid;

class TFormEffectsForWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormEffectsForWizard(QWidget* Owner = nullptr);
    ~TFormEffectsForWizard() override;

    // Opens on the first item that loads as a photo and runs modally. 1
    // after "Применить" with a change made (the four lists then take the
    // window's copies), else 2 (the lists stay as they were); 2 at once,
    // nothing shown, when no item loads.
    int ShowModalEx(const QStringList& FileList, const QStringList& StringsCropInfo,
                    const QString& EffectsDataDef1, const QString& EffectsDataDef2,
                    const QString& EffectsPresetDef, QStringList& EffectsData1, QStringList& EffectsData2,
                    QStringList& EffectsOpacity, QStringList& EffectsPresetNames);
    // ShowModalEx's preparation: takes copies of everything and steps to the
    // first photo; false when no item loads.
    bool SetLists(const QStringList& FileList, const QStringList& StringsCropInfo,
                  const QString& EffectsDataDef1, const QString& EffectsDataDef2,
                  const QString& EffectsPresetDef, const QStringList& EffectsData1,
                  const QStringList& EffectsData2, const QStringList& EffectsOpacity,
                  const QStringList& EffectsPresetNames);

    // The window's copies.
    QStringList FileList, StringsCropInfo;
    QStringList EffectsData1, EffectsData2, EffectsOpacity, EffectsPresetNames;
    QString EffectsDataDef1, EffectsDataDef2, EffectsPresetDef;
    // The item on show (-1 before the first step) and the first and last
    // photo item (-11 until worked out).
    int IndexFile = 0;
    int MinIndex = -11, MaxIndex = -11;
    QStringList Presets, PresetsNames;
    // The photo on show, turned and cut, without style.
    std::unique_ptr<TBitmap32> CropBitmap;
    bool IsModified = false;

    // Moves by Direction (1 next, -1 previous), wrapping, to the next item
    // that loads; false when it came round without one.
    bool StepPhoto(int Direction);
    bool LoadCurrentItem();
    // The grid shows the item's preset (no choice is made by it).
    void ShowItemPreset();
    // The user's choice of grid item Index (0 "Без стиля").
    void BrowserPresetsImageSelect(int Index);
    // The strength bar moved to Position (1..100).
    void TrackBarEffectsAlphaChangePosMoving(int Position);
    void TimerUpdatePreviewTimer();
    void UpdatePicture();
    void UpdateEffectsAlphaControls();
    // The item's strength (255 when its text is no number or it has none).
    int ItemStrength(int Index) const;

    TImage32* Image32 = nullptr;
    QWidget* PanelClient = nullptr;
    QWidget* PanelEffectsAlpha = nullptr;
    QLabel* LabelEffectsAlphaTitle = nullptr;
    TPosbar* TrackBarEffectsAlpha = nullptr;
    QLabel* LabelEffectsAlpha = nullptr;
    QPushButton* ButtonPrevPhoto = nullptr;
    QPushButton* ButtonNextPhoto = nullptr;
    TThumbnailGrid* BrowserPresets = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QTimer* TimerUpdatePreview = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ensureItemLists();
    bool UpdatingPresets = false;
};
