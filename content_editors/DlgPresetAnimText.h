#pragma once
// The editor of an animated text's letter animation: "Параметры" shows a
// copy of the layer's preset (the order letters move in, how many at once,
// how far their runs overlap, and the random values each letter starts from
// and leaves to) and only Apply writes it back; "Добавить анимацию" adds or
// edits one random value of the appearance or the hiding. User-interface
// thread only; both dialogs live for one modal run.

#include "AnimTextPreset.h"
#include "QzSpinEdit.h"

#include <QDialog>
#include <QRect>

#include <memory>

class QComboBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class THistoryManager;
class TVeyLayerAnimText;

// The fifteen random values' display names, read from the interface texts;
// called at start-up and by both dialogs, so a change of language reaches them.
void InitAnimTextParamNames();
// 1..15 for a name (exact, first match), -1 for none.
int FindAnimTextParamIndex(const QString& Name);
// The name of 1..15, else empty.
QString GetAnimTextParamName(int Idx);

// The value edit of the add dialog: digits, and one minus sign.
class TAnimValueEdit : public TsQzSpinEdit {
    Q_OBJECT
public:
    using TsQzSpinEdit::TsQzSpinEdit;
    bool AcceptsChar(QChar c) { return KeyPress(c); }

protected:
    bool KeyPress(QChar c) override;
};

class TFormAnimTextAddAnim : public QDialog {
    Q_OBJECT
public:
    explicit TFormAnimTextAddAnim(QWidget* Owner = nullptr);

    // Offers what KeyFrame does not hold yet (one move along X, one along Y,
    // each other value once); false when nothing is left.
    bool SetAnimTextKeyFrame(const TAnimTextKeyFrame& KeyFrame);
    // Shows an entry for editing: its group only (left or right, up or down,
    // else itself).
    bool SetAnimTextMinMax(const TAnimTextMinMax& Value);
    // The entry shown: off-screen moves with their fixed values, others with
    // the smaller value as minimum.
    TAnimTextMinMax GetAnimValue();
    // The value edits for the parameter the combo shows.
    void ComboBoxIdxChange();

    QComboBox* ComboBoxIdx = nullptr;
    QLabel *LabelIdx = nullptr, *LabelMinValue = nullptr, *LabelMaxValue = nullptr;
    TAnimValueEdit *EditMinValue = nullptr, *EditMaxValue = nullptr;
    QPushButton *ButtonAdd = nullptr, *ButtonCancel = nullptr;
};

class TFormPresetAnimText : public QDialog {
    Q_OBJECT
public:
    explicit TFormPresetAnimText(QWidget* Owner = nullptr);
    ~TFormPresetAnimText() override;

    // Nothing for null; else edits a copy of the layer's preset.
    void SetLayer(TVeyLayerAnimText* Layer);
    // The copy to the controls, and back.
    void PresetToComponents();
    void ComponentsToPreset();
    // Per-letter choices shown only when letters move in groups.
    void UpdateVisibility();
    // Key frame 1 (appearance) or 2 (hiding): add, edit and delete entries
    // through the dialogs above and the question.
    void AddAnim(int KeyFrame);
    void EditAnim(int KeyFrame, int Entry);
    void DeleteAnim(int KeyFrame, int Entry);
    // One undo record, the copy with its gallery picture forgotten into the
    // layer, the layer rebuilt; closes with OK. Nothing without a layer.
    void ButtonApplyClick();

    TAnimTextKeyFrame& KeyFrameOf(int KeyFrame);
    QListWidget* ListOf(int KeyFrame) const { return KeyFrame == 2 ? ListBoxAnim2 : ListBoxAnim1; }
    QPushButton* AddButtonOf(int KeyFrame) const { return KeyFrame == 2 ? ButtonAddAnim2 : ButtonAddAnim1; }
    // The row's entry index, or -1 for the add row.
    static int EntryOfRow(QListWidget* List, int Row);

    TVeyLayerAnimText* Layer = nullptr;
    THistoryManager* HistoryManager = nullptr;
    std::unique_ptr<TAnimTextPreset> Preset;
    bool UpdatingComponents = false;
    bool ListBoxAnimMouseDown = false;
    QRect LastAddButtonRect1, LastAddButtonRect2;
    QPoint LastMousePos{-1, -1};

    QComboBox *ComboBoxSymbolUpdate = nullptr, *ComboBoxNymSymbols = nullptr, *ComboBoxPercent = nullptr;
    QLabel *LabelSymbolUpdate = nullptr, *LabelNymSymbols = nullptr, *LabelPercent = nullptr;
    QTabWidget* PageControl = nullptr;
    QLabel *LabelTime1 = nullptr, *LabelTime2 = nullptr;
    TsQzSpinEdit *EditTime1 = nullptr, *EditTime2 = nullptr;
    QListWidget *ListBoxAnim1 = nullptr, *ListBoxAnim2 = nullptr;
    QPushButton *ButtonAddAnim1 = nullptr, *ButtonAddAnim2 = nullptr;
    QPushButton *ButtonApply = nullptr, *ButtonCancel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void listMouse(int KeyFrame, QEvent* Event);
    bool listKey(int KeyFrame, QKeyEvent* Key);
    void centreAddButton(int KeyFrame);
};
