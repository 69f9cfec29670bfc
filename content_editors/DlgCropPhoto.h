#pragma once
// The photo crop window: a photo layer's picture with a crop frame of free or
// fixed proportion; and the small fading hint a wizard shows over it when the
// photo was already cropped to the template's frame.
// User-interface thread only.

#include "CropDialogBase.h"

#include <QElapsedTimer>

#include <memory>

class QTimer;
class TBitmap32;
class TFormHintWizardCrop;

class TFormCropPhoto : public TCropDialogBase {
    Q_OBJECT
public:
    explicit TFormCropPhoto(QWidget* Owner = nullptr);
    ~TFormCropPhoto() override;

    // Loads the picture at about the view's size, turned by RotateAngle (90 a
    // quarter turn counter-clockwise, 180 a half turn, 270 a quarter turn
    // clockwise), with the frame at CropRect (fractions; left and right both
    // negative: the whole picture). False (view empty) when it does not load.
    bool LoadBitmap(const QString& FileName, const TFloatRect& CropRect, int RotateAngle);
    // The view's picture cropped to ALayerLocation and fitted into
    // MaxSize x MaxSize; null on any error.
    std::unique_ptr<TBitmap32> GetCropIEBitmap(int MaxSize) const;

    // A wizard opened the window on a photo cropped to its template's frame:
    // the hint shows 400 ms after the window becomes active.
    void MarkWizardCropHint() { FHintForWizardCrop = true; }
    QTimer* TimerHintForWizardCrop = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    bool FHintForWizardCrop = false;
};

// The window while it exists (callers make and free it per use).
extern TFormCropPhoto* FormCropPhoto;

// The wizard's hint: counts the showing in "ShowHintWizardCrop" and shows the
// hint over FormCropPhoto's view only the first three times per user. Whether
// it showed.
bool ShowWizardCropHint();
// Frees the hint window (the crop window goes).
void FreeWizardCropHint();
// The hint window while it exists, else null.
TFormHintWizardCrop* WizardCropHint();

// The hint's opacity (0..255) Ms milliseconds after it started: 800 ms in,
// held until 7200, 800 ms out.
int WizardCropHintOpacity(int64_t Ms);

class TFormHintWizardCrop : public QWidget {
    Q_OBJECT
public:
    TFormHintWizardCrop();
    QLabel* LabelText = nullptr;
    QTimer* TimerChangeShow = nullptr;
    // Opacity 0, the fade restarted, the window shown.
    void ShowForm();
    void CloseHint();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QElapsedTimer FStartShowing;
    bool FHadFocus = false;
};
