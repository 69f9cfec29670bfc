#pragma once
// The crop to an effect's proportions: when a photo's shape differs much
// from the shape of the effect's photo placeholder, the user picks the part
// of the photo the effect shows, with a frame locked to the effect's aspect
// over the photo and the rest dimmed.
#include "Geometry32.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class TBitmapLayer;
class TImgView32;
class TQzRubberbandLayer;

// The results of ShowCropPhotoEffects.
constexpr int kCropEffectsChosen = 1;
constexpr int kCropEffectsCancelled = 2;
constexpr int kCropEffectsNoDialog = 5;

// Asks for the part of FileName (starting from CropRect, fractions of the
// picture; an empty rectangle is the whole picture) that an effect of the
// aspect Proportions (width / height) shows: kCropEffectsChosen with OutRect
// set, kCropEffectsCancelled, or kCropEffectsNoDialog when the shapes are
// close, the file is missing or the user asked not to be asked again.
int ShowCropPhotoEffects(const QString& FileName, const TFloatRect& CropRect, TFloatRect& OutRect,
                         double Proportions);

class TFormCropPhotoEffects : public QDialog {
    Q_OBJECT
public:
    explicit TFormCropPhotoEffects(QWidget* parent = nullptr);
    ~TFormCropPhotoEffects() override;

    // The picture at about the view's size, turned by RotateAngle (0, 90,
    // 180, 270), and the frame from CropRect (fractions).
    void LoadBitmap(const QString& FileName, const TFloatRect& CropRect, int RotateAngle);
    // Fits the frame to the aspect Proportions about its centre, inside the picture.
    void SetProportions(double Proportions);
    // |frame aspect - picture aspect| x 100, truncated; 0 without a picture.
    int PercentageDifferenceProportions() const;
    // "Сбросить кадрирование": the largest centred frame of the aspect.
    void LabelCropClearClick();

    // The frame in picture pixels, and the chosen crop in fractions (set by OK).
    TFloatRect FrameRect() const;
    void SetFrameRect(const TFloatRect& Rect);
    TFloatRect ALayerLocation;
    double LastProportions = 4.0 / 3.0;

    // Keeps the frame inside the picture while it is moved or sized
    // (OldRect before the drag, NewRect proposed).
    void RBLayerResizing(const TFloatRect& OldRect, TFloatRect& NewRect, int DragState);
    void UpdateBlackLayer();

    QLabel* LabelEffectsTitle = nullptr;
    QWidget* PanelClient = nullptr;
    TImgView32* Image32 = nullptr;
    QWidget* PanelBottomCrop = nullptr;
    QWidget* PanelClearCrop = nullptr;
    QLabel* ImageClearCrop = nullptr;
    QLabel* LabelCropClear = nullptr;
    QWidget* PanelBottom = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QCheckBox* CheckBoxNoShow = nullptr;
    TQzRubberbandLayer* RBLayer = nullptr;
    TBitmapLayer* BlackLayer = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void ButtonSaveClick();
    void FitView();
    void SetFrame(const TFloatRect& Rect);
    void DrawDimming(const TFloatRect& Frame);
};
