/*
 * Shows a turned photo in the crop view, returns a reduced copy of the cropped part, and runs a
 * fading hint over that view. A marked window starts a one-shot timer on its next activation; the
 * tick calls ShowWizardCropHint, which counts the showing and finds the view through the global
 * FormCropPhoto. The hint's own timer then sets its opacity from the elapsed time and closes it.
 * The single hint window belongs to gWizardCropHint and is freed with the crop window.
 */
#include "DlgCropPhoto.h"

#include "ActionsSkins.h"
#include "ControlArt.h"
#include "DialogFit.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "SharedValues.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TFormCropPhoto* FormCropPhoto = nullptr;

namespace {

const QString kHintCount = QStringLiteral("ShowHintWizardCrop");
constexpr int kMaxHintShowings = 3;
std::unique_ptr<TFormHintWizardCrop> gWizardCropHint;

} // namespace

TFormCropPhoto::TFormCropPhoto(QWidget* Owner)
    : TCropDialogBase(Owner, QStringLiteral("FormCropPhoto"), QStringLiteral("FormCrop"), 60,
                      QStringLiteral("Авто-кадрирование при замене фото"), TWebLink::CropPhotosVideo) {
    setWindowTitle(QStringLiteral("Кадрировать фото"));
    TimerHintForWizardCrop = new QTimer(this);
    TimerHintForWizardCrop->setSingleShot(true);
    TimerHintForWizardCrop->setInterval(400);
    connect(TimerHintForWizardCrop, &QTimer::timeout, this, [] { ShowWizardCropHint(); });
    TranslateForm(this, QStringLiteral("VERSION600"));
    TranslateForm(this, QStringLiteral("VERSION715"));
    TranslateForm(this, QStringLiteral("VERSION1400"));
    // Fitted after the translations, since the width depends on the final texts.
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);
    FormCropPhoto = this;
}

TFormCropPhoto::~TFormCropPhoto() {
    // The hint has no parent widget, so Qt does not delete it along with this window.
    FreeWizardCropHint();
    // If a newer window has taken over the global, it stays set.
    if (FormCropPhoto == this) FormCropPhoto = nullptr;
}

bool TFormCropPhoto::LoadBitmap(const QString& FileName, const TFloatRect& CropRect, int RotateAngle) {
    TBitmap32& picture = Image32->Bitmap();
    const QString error = LoadPictureToBitmap32(&picture, FileName, Image32->width(), Image32->height());
    // A failed load carries on with an empty picture, so the view does not keep the previous one.
    if (!error.isEmpty()) picture.SetSize(0, 0);
    // RotateAngle and the Rotate methods count in opposite directions: 90 calls Rotate270 and 270
    // calls Rotate90. Other values leave the picture as loaded.
    if (RotateAngle == 90)
        picture.Rotate270();
    else if (RotateAngle == 180)
        picture.Rotate180();
    else if (RotateAngle == 270)
        picture.Rotate90();
    picture.SetResampler(std::make_unique<TDraftResampler>());
    picture.Changed();
    FitPicture();
    // Set after the turn, so the fractions of CropRect refer to the turned picture.
    Crop->SetRelativeFrame(CropRect);
    return error.isEmpty();
}

std::unique_ptr<TBitmap32> TFormCropPhoto::GetCropIEBitmap(int MaxSize) const {
    try {
        const TBitmap32& picture = Image32->Bitmap();
        if (picture.Empty() || MaxSize <= 0) return nullptr;
        auto copy = std::make_unique<TBitmap32>();
        // Cropping and resizing work in place, so they get a copy and the view keeps its picture.
        copy->Assign(picture);
        CropBitmap32Relative(copy.get(), ALayerLocation);
        if (copy->Empty() || !ResizeBitmap32(copy.get(), MaxSize, MaxSize, true)) return nullptr;
        return copy;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TFormCropPhoto::showEvent(QShowEvent* Event) {
    TCropDialogBase::showEvent(Event);
    ComboBoxProportionsChange(true);
}

bool TFormCropPhoto::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate && FHintForWizardCrop) {
        // Cleared first, so one mark gives one hint however often the window is activated again.
        FHintForWizardCrop = false;
        TimerHintForWizardCrop->start();
    }
    return TCropDialogBase::event(Event);
}

// ---- the wizard's hint -----------------------------------------------------------------

int WizardCropHintOpacity(int64_t Ms) {
    // At 400 ms this gives 400 / 800 * 255 = 127.5, rounded to 128; a negative time counts as 0.
    if (Ms <= 800) return int(std::lround(double(std::max<int64_t>(Ms, 0)) / 800 * 255));
    if (Ms <= 7200) return 255;
    return int(std::lround(double(8000 - std::min<int64_t>(Ms, 8000)) / 800 * 255));
}

TFormHintWizardCrop* WizardCropHint() {
    return gWizardCropHint.get();
}

void FreeWizardCropHint() {
    gWizardCropHint.reset();
}

bool ShowWizardCropHint() {
    const std::optional<int> count = ReadSharedInteger(kHintCount);
    const int next = count.value_or(0) + 1;
    // Written before the limit is tested, so refused calls count too: a stored 2 becomes 3 and
    // shows, a stored 3 becomes 4 and does not.
    WriteSharedInteger(kHintCount, next);
    if (next > kMaxHintShowings) return false;
    if (!gWizardCropHint) {
        gWizardCropHint = std::make_unique<TFormHintWizardCrop>();
        // Never outlives the application object.
        static const bool freedAtExit = [] {
            qAddPostRoutine(FreeWizardCropHint);
            return true;
        }();
        (void)freedAtExit;
    }
    TFormHintWizardCrop& hint = *gWizardCropHint;
    if (FormCropPhoto) {
        QWidget* view = FormCropPhoto->Image32;
        // Centred, with half the hint's height left below it: a view 600 high and a hint 60 high
        // give y = 600 - 30 * 3 = 510.
        const QPoint at((view->width() - hint.width()) / 2, view->height() - (hint.height() / 2) * 3);
        hint.move(view->mapToGlobal(at));
    }
    hint.ShowForm();
    return true;
}

TFormHintWizardCrop::TFormHintWizardCrop() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("FormHintWizardCrop"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    LabelText = new QLabel(QStringLiteral("Для фото выставлено кадрирование, согласно\r\n"
                                          "отображению в шаблоне слайд-шоу"),
                           this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    LabelText->setAlignment(Qt::AlignCenter);
    QPalette pal = LabelText->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    LabelText->setPalette(pal);
    column->addWidget(LabelText);
    TranslateForm(this, QStringLiteral("VERSION2300"));
    const int textWidth = LabelText->sizeHint().width();
    // Measured after the translation; 32 and 24 are the layout's margins on both sides (16 + 16,
    // 12 + 12).
    setFixedSize(textWidth + 32, LabelText->sizeHint().height() + 24);
    TimerChangeShow = new QTimer(this);
    TimerChangeShow->setInterval(5);
    connect(TimerChangeShow, &QTimer::timeout, this, [this] {
        const int64_t t = FStartShowing.elapsed();
        setWindowOpacity(WizardCropHintOpacity(t) / 255.0);
        if (t > 8000) CloseHint();
    });
}

void TFormHintWizardCrop::ShowForm() {
    FHadFocus = false;
    setWindowOpacity(0);
    FStartShowing.start();
    TimerChangeShow->start();
    show();
}

void TFormHintWizardCrop::CloseHint() {
    TimerChangeShow->stop();
    // Only hides the window; the object stays for the next ShowForm.
    close();
}

void TFormHintWizardCrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage background = ControlArt(QStringLiteral("Crop.HintBackground"));
    if (!background.isNull())
        p.drawImage(rect(), background);
    else
        p.fillRect(rect(), QColor(40, 40, 40, 230));
}

void TFormHintWizardCrop::mousePressEvent(QMouseEvent*) {
    CloseHint();
}

void TFormHintWizardCrop::changeEvent(QEvent* Event) {
    // Losing the focus it had closes the hint at once.
    if (Event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FHadFocus = true;
        else if (FHadFocus && TimerChangeShow->isActive())
            CloseHint();
    }
    QWidget::changeEvent(Event);
}
