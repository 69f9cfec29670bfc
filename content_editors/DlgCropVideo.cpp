/*
 * Runs a modal window in which a playing clip serves as the picture to crop. Execute opens the
 * clip and starts a timer that copies the player's current frame into the view; the first frame
 * also fits the view, places the crop frame and enables the save button. Saving computes the
 * proportion, and Execute copies the results to the caller's variables once the modal loop has
 * ended with IDOK.
 */
#include "DlgCropVideo.h"

#include "ActionsSkins.h"
#include "DialogFit.h"
#include "Localization.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "VeyFFPlayer.h"
#include "VeyMessageDialog.h"
#include "VideoPreviewBar.h"
#include "WebLinks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFormCropVideo* FormCropVideo = nullptr;

TFormCropVideo::TFormCropVideo(QWidget* Owner)
    : TCropDialogBase(Owner, QStringLiteral("FormCropVideo"), QStringLiteral("FormCropVideo"), 80,
                      QStringLiteral("Авто-кадрирование при замене видео"), TWebLink::CropVideoLesson) {
    setWindowTitle(QStringLiteral("Кадрировать видео"));
    // The player paints into a panel nobody sees; the frames reach the view.
    PanelPreview = new QWidget(this);
    PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
    PanelPreview->setGeometry(-400, -300, 320, 240);
    PanelPreview->hide();
    Player = std::make_unique<TMyFFPlayer>(PanelPreview);
    Controls = new TVideoPreviewBar(Player.get(), this);
    ViewColumn->addWidget(Controls);
    TimerPreview = new QTimer(this);
    TimerPreview->setInterval(55);
    connect(TimerPreview, &QTimer::timeout, this, [this] {
        // Stopped during the work, so the 55 ms run from the end of one tick to the next and a
        // tick cannot start inside another.
        TimerPreview->stop();
        TimerPreviewTimer();
        TimerPreview->start();
    });
    TranslateForm(this, QStringLiteral("VERSION1400"));
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);
}

TFormCropVideo::~TFormCropVideo() {
    // Controls holds a plain pointer to the player and outlives it as a child widget, so the
    // timers stop before the player goes.
    TimerPreview->stop();
    Controls->StopTimers();
    Player.reset();
}

int TFormCropVideo::Execute(const QString& FileName, bool Mute, TFloatRect& Rect, int64_t MaxDuration,
                            float& Proportion, int& ProportionIndex) {
    Controls->OpenVideo(FileName, MaxDuration, 0, 0);
    Controls->UpdateTimeTexts();
    Player->SetMute(Mute);
    // Kept here until the first frame arrives, when TimerPreviewTimer places the crop frame from
    // it.
    ALayerLocation = Rect;
    // An index outside the list is brought to its nearest end, so -1 selects entry 0.
    ComboBoxProportions->setCurrentIndex(std::clamp(ProportionIndex, 0, int(cpCount) - 1));
    CheckBoxAutoCrop->setChecked(Proportion > 0);
    // Nothing to divide the crop by until a frame has come (Cancel always works).
    ButtonSave->setEnabled(false);
    Controls->ProgressTimer->start();
    TimerPreview->start();
    const int result = exec();
    TimerPreview->stop();
    Controls->ProgressTimer->stop();
    if (result == IDOK) {
        Rect = ALayerLocation;
        ProportionIndex = ComboBoxProportions->currentIndex();
        Proportion = CheckBoxAutoCrop->isChecked() ? ALayerProportions : -1;
    }
    return result;
}

void TFormCropVideo::TimerPreviewTimer() {
    const QImage frame = Player->CurrentFrame();
    if (frame.isNull()) return;
    TBitmap32& picture = Image32->Bitmap();
    // With an unchanged size just the pixels are replaced, so the crop frame the user is drawing
    // stays put. A frame of another size goes through the full setup below.
    if (!picture.Empty() && picture.Width() == frame.width() && picture.Height() == frame.height()) {
        picture.LoadFromImage(frame);
        picture.ResetAlpha();
        picture.Changed();
        return;
    }
    // The first frame sets up the view and the crop frame.
    picture.LoadFromImage(frame);
    picture.ResetAlpha();
    picture.SetResampler(std::make_unique<TDraftResampler>());
    picture.Changed();
    FitPicture();
    Crop->SetRelativeFrame(ALayerLocation);
    // The list as it stands now (the user may have changed it before).
    Crop->SetProportional(ComboBoxProportions->currentIndex() >= cpKeepCurrent);
    Crop->UpdateCropDarkening();
    ButtonSave->setEnabled(true);
}

void TFormCropVideo::ButtonSaveClick() {
    if (!Crop->HasPicture()) return;
    const TFloatRect f = Crop->Frame();
    // A crop of 960 x 540 gives about 1.78; one without height gives -1, the value for no
    // proportion. It is set before the base handler because Execute reads it after the modal loop.
    ALayerProportions = f.Height() > 0 ? f.Width() / f.Height() : -1;
    TCropDialogBase::ButtonSaveClick();
}

int ShowCropVideoDialog(const QString& FileName, bool Mute, TFloatRect& Rect, int64_t MaxDuration,
                        float& Proportion, int& ProportionIndex) {
    TFormCropVideo form(QApplication::activeWindow());
    FormCropVideo = &form;
    // Declared after the form and so destroyed before it: the global is null by the time the form
    // is torn down, also when Execute throws.
    struct TForget {
        ~TForget() { FormCropVideo = nullptr; }
    } forget;
    return form.Execute(FileName, Mute, Rect, MaxDuration, Proportion, ProportionIndex);
}
