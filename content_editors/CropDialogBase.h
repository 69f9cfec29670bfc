#pragma once
// What the photo and video crop windows share: the picture view with the
// crop frame and its shade, the proportions list, the auto-crop box, the
// reset link, Apply and Cancel, the tutorial panel and the window's placement
// in the shared settings key (<Prefix>_WS, _W, _H, _Video).
// User-interface thread only.

#include "CropFrame.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TImage32;
enum class TWebLink;

class TCropDialogBase : public QDialog {
    Q_OBJECT
public:
    TCropDialogBase(QWidget* Owner, const QString& FormName, const QString& PlacementPrefix, int ShadeAlpha,
                    const QString& AutoCropText, TWebLink Tutorial);
    ~TCropDialogBase() override;
    void reject() override;

    TImage32* Image32 = nullptr;
    std::unique_ptr<TCropFrameView> Crop;
    QLabel* LabelProportions = nullptr;
    QComboBox* ComboBoxProportions = nullptr;
    QCheckBox* CheckBoxAutoCrop = nullptr;
    QToolButton* LabelCropClear = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QWidget* PanelVideo = nullptr;
    QLabel* LabelVideo = nullptr;
    QPushButton* ButtonVideo = nullptr;
    QToolButton* ButtonCloseVideo = nullptr;

    // The accepted crop, each edge 0..1 of the picture's width or height.
    TFloatRect ALayerLocation{0, 0, 1, 1};

    // The list's index into the frame: 2..6 replace the frame unless
    // FromShow (the window's show event, which only sets the mode); 1 and
    // above hold the proportion; 0 frees it.
    void ComboBoxProportionsChange(bool FromShow);
    // "Сбросить кадрирование": free proportions, the frame over the whole
    // picture.
    void LabelCropClearClick();
    // Fits the picture into the view with a 16-pixel margin.
    void FitPicture();

protected:
    // Apply: ALayerLocation := the frame as fractions; then OK.
    virtual void ButtonSaveClick();
    // The column under the picture (the video window puts its player bar there).
    QVBoxLayout* ViewColumn = nullptr;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    QString FPrefix;
};
