/*
 * Lets the user pick the part of a photo that fits a given aspect, and decides whether to ask at
 * all. ShowCropPhotoEffects loads the picture into the form, fits the frame to the aspect and
 * opens the dialog only when the two shapes differ enough. The frame lives in RBLayer in pixels of
 * the loaded picture, and BlackLayer is redrawn after it changes; saving turns the frame into
 * fractions of the picture. LoadBitmap has to run before SetProportions, which works from the
 * current frame and picture size.
 */
#include "DlgCropPhotoEffects.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "FormUtils.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "QzBitmapLayer.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TImage32.h"
#include "VeyLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The presence of this value is what counts; ShowCropPhotoEffects does not read its content.
const QString kHideValue = QStringLiteral("FormCropEffects_Hide");
const QString kStateValue = QStringLiteral("FormCrop_WS");
const QString kWidthValue = QStringLiteral("FormCrop_W");
const QString kHeightValue = QStringLiteral("FormCrop_H");
constexpr int kWindowStateMaximized = 2;
// How dark the outside of the frame is: opaque black drawn at this alpha.
constexpr uint8_t kDimAlpha = 60;
// Above this difference of the shapes (in hundredths of the aspect) the user
// is asked.
constexpr int kAskAboveDifference = 45;

// The largest rectangle of the aspect p (to 1/10000) centred in Rect.
TFloatRect fitAspect(const TFloatRect& Rect, double p) {
    // The aspect is passed as a pair of whole numbers: 16:9 is about 1.7778 and becomes 17778 to
    // 10000.
    return GetFitRectF(Rect, int(std::lround(p * 10000)), 10000);
}

// Both sides get the same factor, so the aspect stays. A factor of 0.5 turns (0, 0)-(200, 100)
// into (50, 25)-(150, 75).
TFloatRect scaledAboutCentre(const TFloatRect& R, double Factor) {
    const double cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    const double w = R.Width() * Factor / 2, h = R.Height() * Factor / 2;
    return TFloatRect{TFloat(cx - w), TFloat(cy - h), TFloat(cx + w), TFloat(cy + h)};
}

} // namespace

int ShowCropPhotoEffects(const QString& FileName, const TFloatRect& CropRect, TFloatRect& OutRect,
                         double Proportions) {
    // Also the answer when a standard exception ends the work before the dialog has returned;
    // OutRect is then left as the caller passed it.
    int result = kCropEffectsNoDialog;
    try {
        if (!QFileInfo::exists(FileName)) return result;
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg) || reg.ValueExists(kHideValue)) return result;
        reg.CloseKey();
        TFormCropPhotoEffects form(QApplication::activeWindow());
        form.LoadBitmap(FileName, CropRect, 0);
        form.SetProportions(Proportions);
        // The form has to be built and loaded even if it never opens, because the shapes are
        // compared on its picture and frame. A 16:9 frame on a 3:2 photo gives 27 and no dialog;
        // on a 3:4 portrait it gives 102 and the user is asked.
        if (form.PercentageDifferenceProportions() > kAskAboveDifference) {
            if (form.exec() == QDialog::Accepted) {
                OutRect = form.ALayerLocation;
                result = kCropEffectsChosen;
            } else {
                result = kCropEffectsCancelled;
            }
        }
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
    }
    return result;
}

TFormCropPhotoEffects::TFormCropPhotoEffects(QWidget* parent) : QDialog(parent) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormCropPhotoEffects"));
    setWindowTitle(QStringLiteral("Эффекты"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setMinimumSize(800, 520);
    resize(784, 543);

    auto* root = new QVBoxLayout(this);
    LabelEffectsTitle = Named(new QLabel(QStringLiteral("Выберите область фото для показа эффекта:"), this),
                              "LabelEffectsTitle");
    root->addWidget(LabelEffectsTitle);

    PanelClient = Named(new QWidget(this), "PanelClient");
    auto* client = new QVBoxLayout(PanelClient);
    client->setContentsMargins(0, 0, 0, 0);
    Image32 = Named(new TImgView32(PanelClient), "Image32");
    Image32->SetCentered(true);
    Image32->SetScaleMode(smScale);
    Image32->Bitmap().DrawMode = dmBlend;
    Image32->Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    Image32->setFocusPolicy(Qt::StrongFocus);
    // The form watches the view for size changes and the two labels below for clicks, as a QLabel
    // has no clicked signal; eventFilter handles both.
    Image32->installEventFilter(this);
    client->addWidget(Image32, 1);

    PanelBottomCrop = Named(new QWidget(PanelClient), "PanelBottomCrop");
    auto* bottomCrop = new QHBoxLayout(PanelBottomCrop);
    PanelClearCrop = Named(new QWidget(PanelBottomCrop), "PanelClearCrop");
    auto* clear = new QHBoxLayout(PanelClearCrop);
    clear->setContentsMargins(0, 0, 0, 0);
    ImageClearCrop = Named(new QLabel(PanelClearCrop), "ImageClearCrop");
    ImageClearCrop->setFixedSize(24, 24);
    const QPixmap resetPicture(ProgramFolder() + QStringLiteral("Resources/Controls/CropClear.png"));
    // Without the picture file the icon stays blank, and the text beside it still works as the
    // link.
    if (!resetPicture.isNull()) ImageClearCrop->setPixmap(resetPicture);
    LabelCropClear =
        Named(new QLabel(QStringLiteral("Сбросить кадрирование"), PanelClearCrop), "LabelCropClear");
    QFont link = LabelCropClear->font();
    link.setUnderline(true);
    LabelCropClear->setFont(link);
    for (QLabel* l : {ImageClearCrop, LabelCropClear}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    clear->addWidget(ImageClearCrop);
    clear->addWidget(LabelCropClear);
    // The reset link stays centred under the picture.
    bottomCrop->addStretch(1);
    bottomCrop->addWidget(PanelClearCrop);
    bottomCrop->addStretch(1);
    client->addWidget(PanelBottomCrop);
    root->addWidget(PanelClient, 1);

    PanelBottom = Named(new QWidget(this), "PanelBottom");
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    CheckBoxNoShow =
        Named(new QCheckBox(QStringLiteral("Больше не показывать"), PanelBottom), "CheckBoxNoShow");
    ButtonSave = Named(new QPushButton(QStringLiteral("Применить"), PanelBottom), "ButtonSave");
    ButtonCancel = Named(new QPushButton(QStringLiteral("Отмена"), PanelBottom), "ButtonCancel");
    ButtonSave->setDefault(true);
    bottom->addWidget(CheckBoxNoShow);
    bottom->addStretch(1);
    bottom->addWidget(ButtonSave);
    bottom->addWidget(ButtonCancel);
    root->addWidget(PanelBottom);
    connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    TranslateForm(this, QStringLiteral("VERSION1700"));

    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) {
        const bool maximized =
            reg.ValueExists(kStateValue) && reg.ReadInteger(kStateValue) == kWindowStateMaximized;
        // A maximized start leaves the stored width and height unread. The destructor does not
        // overwrite them while maximized, so they remain for the next normal window.
        if (maximized) {
            setWindowState(Qt::WindowMaximized);
        } else if (reg.ValueExists(kWidthValue) && reg.ValueExists(kHeightValue)) {
            resize(std::max(reg.ReadInteger(kWidthValue), minimumWidth()),
                   std::max(reg.ReadInteger(kHeightValue), minimumHeight()));
        }
    }

    // The dimming under the frame, both scaled with the view.
    BlackLayer = Image32->Layers().Add<TBitmapLayer>();
    BlackLayer->SetScaled(true);
    BlackLayer->Bitmap().DrawMode = dmBlend;
    BlackLayer->Bitmap().MasterAlpha = kDimAlpha;
    // Without LOB_MOUSE_EVENTS this layer leaves the mouse to the frame above it.
    BlackLayer->SetLayerOptions(LOB_VISIBLE);
    // Added after the dimming, so it is drawn over it.
    RBLayer = Image32->Layers().Add<TQzRubberbandLayer>();
    RBLayer->SetScaled(true);
    RBLayer->HandleSize = 4;
    RBLayer->Options = roProportional;
    RBLayer->SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
    // NewLocation is changed in place: what RBLayerResizing leaves in it is the rectangle the band
    // goes on with. The drag state travels as an int because the header does not know its enum.
    RBLayer->OnResizing = [this](const TFloatRect& OldLocation, TFloatRect& NewLocation,
                                 TRBDragState DragState,
                                 TShiftState) { RBLayerResizing(OldLocation, NewLocation, int(DragState)); };
    RBLayer->OnMouseUp = [this](TMouseButton, TShiftState, int, int) { UpdateBlackLayer(); };
    RBLayer->OnUserChange = [this] { UpdateBlackLayer(); };
    FitView();
    ApplySkinIfAny(this);
}

// Runs for a form that was never opened too, since ShowCropPhotoEffects builds one just to compare
// the shapes.
TFormCropPhotoEffects::~TFormCropPhotoEffects() {
    TRegistry reg;
    if (!OpenSharedSettingsKey(&reg)) return;
    reg.WriteInteger(kStateValue, isMaximized() ? kWindowStateMaximized : 0);
    if (!isMaximized()) {
        reg.WriteInteger(kWidthValue, width());
        reg.WriteInteger(kHeightValue, height());
    }
    // Written however the dialog ended, Cancel included. An unchecked box writes nothing.
    if (CheckBoxNoShow->isChecked()) reg.WriteBool(kHideValue, true);
}

bool TFormCropPhotoEffects::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Image32 && Event->type() == QEvent::Resize) FitView();
    if ((Watched == LabelCropClear || Watched == ImageClearCrop) &&
        Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
        LabelCropClearClick();
    return QDialog::eventFilter(Watched, Event);
}

void TFormCropPhotoEffects::closeEvent(QCloseEvent* Event) {
    // Frees the pixels of the dimming; DrawDimming sets the size again if the layer is drawn
    // later.
    BlackLayer->Bitmap().SetSize(0, 0);
    QDialog::closeEvent(Event);
}

void TFormCropPhotoEffects::FitView() {
    FitImage32Scale(Image32, 16);
}

void TFormCropPhotoEffects::LoadBitmap(const QString& FileName, const TFloatRect& CropRect, int RotateAngle) {
    TBitmap32& bitmap = Image32->Bitmap();
    // Laid out first, so that the picture is read at about the view's size.
    if (layout()) layout()->activate();
    // A failed load is logged and the method goes on. If the picture is left empty,
    // PercentageDifferenceProportions returns 0 and no dialog opens.
    const QString error = LoadPictureToBitmap32(&bitmap, FileName, Image32->width(), Image32->height());
    if (!error.isEmpty() && AppLog) AppLog->LogW(error);
    // The turn comes before the size is read, so the fractions of CropRect refer to the turned
    // picture.
    if (RotateAngle == 90) bitmap.Rotate90();
    if (RotateAngle == 180) bitmap.Rotate180();
    if (RotateAngle == 270) bitmap.Rotate270();
    const TFloat w = TFloat(bitmap.Width()), h = TFloat(bitmap.Height());
    // A crop without width or height (the all-zero crop of a living photo)
    // stands for the whole picture, not for a frame of no size.
    TFloatRect crop = CropRect;
    if (!(crop.Width() > 0) || !(crop.Height() > 0)) crop = TFloatRect{0, 0, 1, 1};
    // From fractions to pixels: 0.25 to 0.75 of a picture 1200 wide becomes 300 to 900.
    SetFrame(TFloatRect{crop.Left * w, crop.Top * h, crop.Right * w, crop.Bottom * h});
    RBLayer->Options |= roProportional;
    FitView();
    UpdateBlackLayer();
}

// The pixels are those of the loaded bitmap, which may be smaller than the picture in the file.
TFloatRect TFormCropPhotoEffects::FrameRect() const {
    return RBLayer->Location();
}

void TFormCropPhotoEffects::SetFrameRect(const TFloatRect& Rect) {
    SetFrame(Rect);
    UpdateBlackLayer();
}

// Moves the band without redrawing the dimming, so callers follow it with UpdateBlackLayer.
void TFormCropPhotoEffects::SetFrame(const TFloatRect& Rect) {
    // The band keeps its old aspect when proportional; a new shape is set
    // with the option off.
    const unsigned options = RBLayer->Options;
    RBLayer->Options &= ~unsigned(roProportional);
    RBLayer->SetLocation(Rect);
    RBLayer->Options = options;
}

// Takes the square on the frame's longer side, fits the aspect into it, shrinks the result to the
// picture and then shifts it inside. With a 1200 x 800 picture, a full frame and the aspect 1, the
// square of 1200 is too high, so it is scaled by 800 / 1200 to 800 x 800 and lies from 200 to 1000
// across.
void TFormCropPhotoEffects::SetProportions(double Proportions) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // The frame and LastProportions then stay as they were.
    if (!(Proportions > 0) || !std::isfinite(Proportions)) return;
    LastProportions = Proportions;
    const TBitmap32& bitmap = Image32->Bitmap();
    const double W = bitmap.Width(), H = bitmap.Height();
    const TFloatRect f = FrameRect();
    const double cx = (f.Left + f.Right) / 2, cy = (f.Top + f.Bottom) / 2;
    const double side = std::max(f.Width(), f.Height()) / 2;
    TFloatRect r = fitAspect(
        TFloatRect{TFloat(cx - side), TFloat(cy - side), TFloat(cx + side), TFloat(cy + side)}, Proportions);
    // Shrinking comes before shifting: once neither side exceeds the picture, a shift alone can
    // bring the frame inside.
    if (r.Width() > W && r.Width() > 0) r = scaledAboutCentre(r, W / r.Width());
    if (r.Height() > H && r.Height() > 0) r = scaledAboutCentre(r, H / r.Height());
    const TFloat w = r.Width(), h = r.Height();
    // Moves both edges to keep the size: a frame 400 wide that starts at -50 becomes 0 to 400.
    if (r.Left < 0) r.Left = 0, r.Right = w;
    if (r.Top < 0) r.Top = 0, r.Bottom = h;
    if (r.Right > W) r.Right = TFloat(W), r.Left = TFloat(W) - w;
    if (r.Bottom > H) r.Bottom = TFloat(H), r.Top = TFloat(H) - h;
    // A last resort for a frame that is still outside, with half a pixel of tolerance at the right
    // and bottom for rounding: the same shape is fitted into the whole picture.
    if (r.Left < 0 || r.Top < 0 || r.Right > W + 0.5 || r.Bottom > H + 0.5)
        r = GetFitRectF(TFloatRect{0, 0, TFloat(W), TFloat(H)}, int(std::lround(w)), int(std::lround(h)));
    SetFrame(r);
    UpdateBlackLayer();
}

// The result is a difference of two aspects and not a share of either one. Truncation matters at
// the threshold: 45.9 becomes 45, which is not above kAskAboveDifference.
int TFormCropPhotoEffects::PercentageDifferenceProportions() const {
    const TBitmap32& bitmap = Image32->Bitmap();
    const TFloatRect f = FrameRect();
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || !(f.Height() > 0)) return 0;
    return int(std::fabs(double(f.Width()) / f.Height() - double(bitmap.Width()) / bitmap.Height()) * 100);
}

// Starts from the whole picture and not from the crop given to LoadBitmap. The aspect is the last
// one SetProportions accepted, or 4:3 before that.
void TFormCropPhotoEffects::LabelCropClearClick() {
    const TBitmap32& bitmap = Image32->Bitmap();
    SetFrame(fitAspect(TFloatRect{0, 0, TFloat(bitmap.Width()), TFloat(bitmap.Height())}, LastProportions));
    UpdateBlackLayer();
    Image32->setFocus();
}

void TFormCropPhotoEffects::ButtonSaveClick() {
    const TBitmap32& bitmap = Image32->Bitmap();
    const TFloatRect f = FrameRect();
    // At least 1, so that an empty picture does not lead to a division by zero.
    const TFloat w = std::max(1, bitmap.Width()), h = std::max(1, bitmap.Height());
    // Set before accept, because ShowCropPhotoEffects reads it once exec returns. A frame from 200
    // to 1000 in a picture 1200 wide gives about 0.167 to 0.833.
    ALayerLocation = TFloatRect{f.Left / w, f.Top / h, f.Right / w, f.Bottom / h};
    accept();
}

void TFormCropPhotoEffects::UpdateBlackLayer() {
    DrawDimming(FrameRect());
}

// Paints a bitmap of the picture's size opaque black and cuts a transparent hole for the frame;
// MasterAlpha makes the black a light shade. The frame is a parameter because during a drag the
// band's own location is not yet the new one.
void TFormCropPhotoEffects::DrawDimming(const TFloatRect& f) {
    const TBitmap32& bitmap = Image32->Bitmap();
    TBitmap32& black = BlackLayer->Bitmap();
    black.SetSize(bitmap.Width(), bitmap.Height());
    black.Clear(0xFF000000u);
    BlackLayer->SetLocation(TFloatRect{0, 0, TFloat(bitmap.Width()), TFloat(bitmap.Height())});
    // The hole is cut only for a frame wholly inside the picture; otherwise the whole picture is
    // dimmed.
    if (f.Left >= 0 && f.Top >= 0 && f.Right <= bitmap.Width() && f.Bottom <= bitmap.Height())
        black.FillRectS(int(std::lround(f.Left)), int(std::lround(f.Top)), int(std::lround(f.Right)),
                        int(std::lround(f.Bottom)), 0x00000000u);
    Image32->Changed();
}

// Corrects the proposed rectangle N in place. When a proportional drag crosses a border, that edge
// is set on the border and the other dimension is recomputed from the old aspect w0 : h0, with the
// edges opposite the handle as anchor. In a 1200 x 800 picture, dragging the lower right corner of
// (200, 200)-(600, 400) to (1300, 750) gives a right edge of 1200 and a bottom of 200 + 200 * 1000
// / 400 = 700.
void TFormCropPhotoEffects::RBLayerResizing(const TFloatRect& O, TFloatRect& N, int DragState) {
    const TFloat W = TFloat(Image32->Bitmap().Width()), H = TFloat(Image32->Bitmap().Height());
    const TFloat w0 = O.Width(), h0 = O.Height();
    const auto state = TRBDragState(DragState);
    // An old rectangle without width or height goes to the other branch, as the formulas here
    // divide by w0 and h0.
    if (w0 > 0 && h0 > 0 && state != dsMove && (RBLayer->Options & roProportional)) {
        switch (state) {
        // These two handles keep the bottom edge: the left one is anchored at the lower right
        // corner, the upper right one at the lower left.
        case dsSizeL:
        case dsSizeTR:
            if (N.Top <= 0) {
                N.Top = 0;
                if (state == dsSizeTR)
                    N.Right = O.Left + w0 * (N.Bottom - N.Top) / h0;
                else
                    N.Left = O.Right - w0 * (N.Bottom - N.Top) / h0;
            }
            if (N.Left <= 0) N.Left = 0, N.Top = O.Bottom - h0 * N.Right / w0;
            if (N.Right >= W) N.Right = W, N.Top = O.Bottom - h0 * (W - N.Left) / w0;
            break;
        case dsSizeT:
        case dsSizeTL:
            if (N.Left <= 0) N.Left = 0, N.Top = O.Bottom - h0 * N.Right / w0;
            if (N.Top <= 0) N.Top = 0, N.Left = O.Right - w0 * N.Bottom / h0;
            break;
        // The mirror case with the top edge kept: the right handle is anchored at the upper left
        // corner, the lower left one at the upper right.
        case dsSizeR:
        case dsSizeBL:
            if (N.Bottom >= H) {
                N.Bottom = H;
                if (state == dsSizeBL)
                    N.Left = O.Right - w0 * (N.Bottom - N.Top) / h0;
                else
                    N.Right = O.Left + w0 * (N.Bottom - N.Top) / h0;
            }
            if (N.Right >= W) N.Right = W, N.Bottom = O.Top + h0 * (W - N.Left) / w0;
            if (N.Left <= 0) N.Left = 0, N.Bottom = O.Top + h0 * N.Right / w0;
            break;
        case dsSizeB:
        case dsSizeBR:
            // The second check works on the result of the first. In a 1200 x 800 picture, a square
            // frame from (0, 0) pulled to 1300 is first cut to 1200 x 1200 and then to 800 x 800.
            if (N.Right >= W) N.Right = W, N.Bottom = O.Top + h0 * (W - N.Left) / w0;
            if (N.Bottom >= H) N.Bottom = H, N.Right = O.Left + w0 * (H - N.Top) / h0;
            break;
        default:
            break;
        }
    } else {
        // A move shifts the opposite edge too and so keeps the old size; a free resize just stops
        // the edge at the border.
        const bool moving = state == dsMove;
        if (N.Left <= 0) {
            N.Left = 0;
            if (moving) N.Right = w0;
        }
        if (N.Top <= 0) {
            N.Top = 0;
            if (moving) N.Bottom = h0;
        }
        if (N.Right >= W) {
            N.Right = W;
            if (moving) N.Left = W - w0;
        }
        if (N.Bottom > H) {
            N.Bottom = H;
            if (moving) N.Top = H - h0;
        }
    }
    // Whole pixels for the band as well as the hole, so a locked aspect holds to within rounding.
    N = TFloatRect{std::round(N.Left), std::round(N.Top), std::round(N.Right), std::round(N.Bottom)};
    DrawDimming(N);
}
