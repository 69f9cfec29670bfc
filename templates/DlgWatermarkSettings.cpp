/*
 * Edits a watermark as layers, logos and captions, lying over a canvas filled with a video frame.
 * FSelection is the layer being edited and FRBLayer the band around it; SelectLayer changes the
 * two together. A change in the panel restarts a timer, which writes the controls into the
 * selected layer, repaints it and calls UpdateSelection to load the result back. UpdatingImage and
 * UpdatingText break that circle while controls are being filled. Dragging the band takes the
 * other way in, through ViewMouseUp.
 */
#include "DlgWatermarkSettings.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "FontsBox.h"
#include "FormUtils.h"
#include "GR32_RynText.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "RenderThread.h"
#include "TImage32.h"
#include "VeyColorDialog.h"
#include "VeyMessageDialog.h"
#include "Watermark.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The one editor other code reaches by this pointer. Its creator assigns it; the destructor of the
// object it points to resets it.
TFormWatermarkSettings* FormWatermarkSettings = nullptr;

namespace {

constexpr TColor32 kSilver = 0xFFC0C0C0u;

QSlider* trackBar(QWidget* parent, const char* name, int lo, int hi) {
    auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(lo, hi);
    return bar;
}

// The limits go in before the value. The edit starts at its lowest value, for an angle -90, until
// a selected layer fills it.
TsQzSpinEdit* spinEdit(QWidget* parent, const char* name, int lo, int hi, const QString& suffix) {
    auto* edit = Named(new TsQzSpinEdit(parent), name);
    edit->SetMinValue(lo);
    edit->SetMaxValue(hi);
    edit->SetAddChar(suffix);
    edit->SetValue(lo);
    edit->setFixedWidth(64);
    return edit;
}

// A control's value shown without moving the text of the edit the user is typing in.
void showValue(TsQzSpinEdit* edit, int value) {
    // If the timer fires after a "5" typed on the way to "50", rewriting the text would disturb
    // the typing, so a focused edit is left as it is.
    if (!edit->Edit()->hasFocus()) edit->SetValue(value);
}

int percentOfAlpha(int alpha) {
    // The scale of 100 is coarser than that of 255: alpha 100 shows as 39 percent, and applying
    // the panel turns that into alpha 99. From percent to alpha and back the number stays the
    // same, 40 giving 102 and again 40.
    return RoundInt(alpha / 255.0 * 100);
}

uint8_t alphaOfPercent(int percent) {
    // The clamp comes before the cast, because a percentage above 100 would wrap: 101 gives 258,
    // which is 2 in eight bits and nearly invisible.
    return uint8_t(std::clamp(RoundInt(percent / 100.0 * 255), 0, 255));
}

} // namespace

// Builds a stand-alone dialog with its own save and cancel buttons; DockToForm can later make a
// part of another window of it. With no layer yet, it opens on the empty page and with deleting
// disabled.
TFormWatermarkSettings::TFormWatermarkSettings(QWidget* parent) : QDialog(parent) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormWatermarkSettings"));
    setWindowTitle(QStringLiteral("Логотип и текст"));
    BuildControls();
    TranslateForm(this, QStringLiteral("VERSION950"));
    // Set before UpdateFonts, so that the flag already holds when the list is filled.
    FontsBoxText->ShowRussiansCaption = false;
    FontsBoxText->UpdateFonts();
    TVeyColorDialog::LoadCustomColors(QStringLiteral("Colors"));
    PageControlParams->setCurrentWidget(PageWMEmpty);
    // The parameter pages keep their height on any screen: 128 pixels at 96 dots per inch.
    PageControlParams->setFixedHeight(128 * logicalDpiY() / 96);
    UpdateControls();
    ApplySkinIfAny(this);
}

// The global pointer is reset only if it points here, so destroying one editor does not cut off
// another that has taken its place. The two layer pointers are cleared, not deleted, as the view
// owns the layers.
TFormWatermarkSettings::~TFormWatermarkSettings() {
    if (FormWatermarkSettings == this) FormWatermarkSettings = nullptr;
    // The band points at the layer it sizes; both go with the view.
    FSelection = nullptr;
    FRBLayer = nullptr;
}

void TFormWatermarkSettings::BuildControls() {
    resize(720, 600);
    setMinimumSize(560, 440);
    auto* root = new QVBoxLayout(this);
    LabelTitle = Named(new QLabel(QStringLiteral("Логотип и текст на финальном видео"), this), "LabelTitle");
    QFont big = LabelTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    LabelTitle->setFont(big);
    root->addWidget(LabelTitle);

    auto* tools = new QHBoxLayout;
    ButtonAddImage = Named(new QPushButton(QStringLiteral("Добавить логотип"), this), "ButtonAddImage");
    ButtonAddText = Named(new QPushButton(QStringLiteral("Добавить текст"), this), "ButtonAddText");
    ButtonDeleteLayer = Named(new QPushButton(QStringLiteral("Удалить слой"), this), "ButtonDeleteLayer");
    for (QPushButton* b : {ButtonAddImage, ButtonAddText, ButtonDeleteLayer})
        tools->addWidget(b);
    tools->addStretch(1);
    root->addLayout(tools);

    Image32Watermark = Named(new TImgView32(this), "Image32Watermark");
    Image32Watermark->SetScaleMode(smOptimal);
    Image32Watermark->SetCentered(true);
    Image32Watermark->SetColor(kSilver);
    Image32Watermark->Bitmap().DrawMode = dmBlend;
    Image32Watermark->Bitmap().SetResampler(std::make_unique<TLinearResampler>());
    // The view must be able to hold the keyboard focus, or the event filter installed next would
    // not see the Delete key.
    Image32Watermark->setFocusPolicy(Qt::StrongFocus);
    Image32Watermark->installEventFilter(this);
    root->addWidget(Image32Watermark, 1);

    PageControlParams = Named(new QStackedWidget(this), "PageControlParams");
    // The pages are made without a parent; addWidget below hands them to the stacked widget, which
    // owns them from then on.
    PageWMEmpty = Named(new QWidget, "PageWMEmpty");
    PageWMImage = Named(new QWidget, "PageWMImage");
    PageWMText = Named(new QWidget, "PageWMText");
    LabelEmpty = Named(new QLabel(QStringLiteral("(добавьте или выделите слой)"), PageWMEmpty), "LabelEmpty");
    LabelEmpty->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(PageWMEmpty))->addWidget(LabelEmpty);

    auto* image = new QGridLayout(PageWMImage);
    image->addWidget(Named(new QLabel(QStringLiteral("Прозрачность:"), PageWMImage), "LabelImageAlpha"), 0,
                     0);
    TrackBarImageAlpha = trackBar(PageWMImage, "TrackBarImageAlpha", 0, 100);
    EditImageAlpha = spinEdit(PageWMImage, "EditImageAlpha", 0, 100, QStringLiteral("%"));
    image->addWidget(TrackBarImageAlpha, 0, 1);
    image->addWidget(EditImageAlpha, 0, 2);
    image->addWidget(Named(new QLabel(QStringLiteral("Угол поворота:"), PageWMImage), "LabelImageAngle"), 1,
                     0);
    TrackBarImageAngle = trackBar(PageWMImage, "TrackBarImageAngle", -90, 90);
    EditImageAngle = spinEdit(PageWMImage, "EditImageAngle", -90, 90, QStringLiteral("°"));
    image->addWidget(TrackBarImageAngle, 1, 1);
    image->addWidget(EditImageAngle, 1, 2);
    CheckBoxImageShadow =
        Named(new QCheckBox(QStringLiteral("Показывать тень"), PageWMImage), "CheckBoxImageShadow");
    CheckBoxImageProp =
        Named(new QCheckBox(QStringLiteral("Сохранять пропорции"), PageWMImage), "CheckBoxImageProp");
    image->addWidget(CheckBoxImageShadow, 2, 0);
    image->addWidget(CheckBoxImageProp, 2, 1);

    auto* text = new QGridLayout(PageWMText);
    EditText = Named(new QLineEdit(PageWMText), "EditText");
    EditText->setMaxLength(300);
    FontsBoxText = Named(new TFontsBox(PageWMText), "FontsBoxText");
    text->addWidget(EditText, 0, 0, 1, 3);
    text->addWidget(FontsBoxText, 0, 3, 1, 3);
    text->addWidget(Named(new QLabel(QStringLiteral("Размер:"), PageWMText), "LabelTextFontSize"), 1, 0);
    // A percentage of the canvas height, not points or pixels, so the same number gives the same
    // relative size on a canvas of another resolution.
    EditTextFontSize = spinEdit(PageWMText, "EditTextFontSize", 1, 999, QStringLiteral("%"));
    text->addWidget(EditTextFontSize, 1, 1);
    ButtonTextBold = Named(new QToolButton(PageWMText), "ButtonTextBold");
    ButtonTextBold->setText(QStringLiteral("Ж"));
    ButtonTextItalic = Named(new QToolButton(PageWMText), "ButtonTextItalic");
    ButtonTextItalic->setText(QStringLiteral("К"));
    for (QToolButton* b : {ButtonTextBold, ButtonTextItalic})
        b->setCheckable(true);
    QFont bold = ButtonTextBold->font();
    bold.setBold(true);
    ButtonTextBold->setFont(bold);
    QFont italic = ButtonTextItalic->font();
    italic.setItalic(true);
    ButtonTextItalic->setFont(italic);
    text->addWidget(ButtonTextBold, 1, 2);
    text->addWidget(ButtonTextItalic, 1, 3);
    ButtonTextColor = Named(new QPushButton(QStringLiteral("Выбрать цвет"), PageWMText), "ButtonTextColor");
    text->addWidget(ButtonTextColor, 1, 4, 1, 2);
    CheckBoxTextShadow =
        Named(new QCheckBox(QStringLiteral("Показывать тень"), PageWMText), "CheckBoxTextShadow");
    text->addWidget(CheckBoxTextShadow, 2, 0, 1, 2);
    text->addWidget(Named(new QLabel(QStringLiteral("Прозрачность:"), PageWMText), "LabelTextAlpha"), 2, 2, 1,
                    2);
    TrackBarTextAlpha = trackBar(PageWMText, "TrackBarTextAlpha", 0, 100);
    EditTextAlpha = spinEdit(PageWMText, "EditTextAlpha", 0, 100, QStringLiteral("%"));
    text->addWidget(TrackBarTextAlpha, 2, 4);
    text->addWidget(EditTextAlpha, 2, 5);
    for (QWidget* page : {PageWMEmpty, PageWMImage, PageWMText})
        PageControlParams->addWidget(page);
    root->addWidget(PageControlParams);

    PanelBottom = Named(new QWidget(this), "PanelBottom");
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    ButtonSave = Named(new QPushButton(QStringLiteral("Сохранить"), PanelBottom), "ButtonSave");
    ButtonCancel = Named(new QPushButton(QStringLiteral("Отмена"), PanelBottom), "ButtonCancel");
    bottom->addWidget(ButtonSave);
    bottom->addWidget(ButtonCancel);
    root->addWidget(PanelBottom);

    // Each change starts the 400 milliseconds anew, so a run of keystrokes or a pulled slider
    // leads to one repaint after the last change, not one for each step.
    TimerUpdateLayers = new QTimer(this);
    TimerUpdateLayers->setInterval(400);
    // Gives the colour button its first swatch from the initial colour.
    SetTextColor(FTextColor);

    connect(ButtonAddImage, &QPushButton::clicked, this, [this] { AddImageClick(); });
    connect(ButtonAddText, &QPushButton::clicked, this, [this] { AddTextClick(); });
    connect(ButtonDeleteLayer, &QPushButton::clicked, this, [this] { DeleteLayerClick(); });
    connect(ButtonSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(TimerUpdateLayers, &QTimer::timeout, this, [this] { TimerUpdateLayersTimer(); });
    connect(ButtonTextColor, &QPushButton::clicked, this, [this] { ButtonTextColorClick(); });

    // Logo controls: a track bar sets both edits from both bars; an edit
    // moves its bar; either restarts the timer.
    const auto logoBars = [this] {
        // While a layer is being loaded its values are already right; going on would copy
        // half-filled bars into the edits.
        if (UpdatingImage) return;
        EditImageAlpha->SetValue(TrackBarImageAlpha->value());
        EditImageAngle->SetValue(TrackBarImageAngle->value());
        RestartTimer(1);
    };
    connect(TrackBarImageAlpha, &QSlider::valueChanged, this, logoBars);
    connect(TrackBarImageAngle, &QSlider::valueChanged, this, logoBars);
    for (const auto& pair :
         {std::pair{EditImageAlpha, TrackBarImageAlpha}, {EditImageAngle, TrackBarImageAngle}}) {
        TsQzSpinEdit* edit = pair.first;
        QSlider* bar = pair.second;
        connect(edit->Edit(), &QLineEdit::textChanged, this, [this, edit, bar] {
            if (UpdatingImage) return;
            // Without the blocker the bar would report the change, and its handler would write
            // into the edit the user is typing in.
            const QSignalBlocker quiet(bar);
            bar->setValue(edit->Value());
            RestartTimer(1);
        });
        // Fires on Enter and on leaving the edit. After leaving, the edit has lost the focus, so
        // showValue can again replace its text by the layer's value.
        connect(edit->Edit(), &QLineEdit::editingFinished, this, [this] { UpdateSelection(); });
    }
    for (QCheckBox* box : {CheckBoxImageShadow, CheckBoxImageProp})
        connect(box, &QCheckBox::toggled, this, [this] { RestartTimer(1); });

    // Caption controls.
    const auto captionChanged = [this] { RestartTimer(2); };
    connect(EditText, &QLineEdit::textChanged, this, captionChanged);
    connect(FontsBoxText, &QComboBox::currentIndexChanged, this, captionChanged);
    connect(ButtonTextBold, &QToolButton::toggled, this, captionChanged);
    connect(ButtonTextItalic, &QToolButton::toggled, this, captionChanged);
    connect(CheckBoxTextShadow, &QCheckBox::toggled, this, captionChanged);
    // The size edit has a kind of its own because it alone should set the font height. Other
    // caption changes leave the height as it is, including one that came from dragging and is no
    // whole percentage.
    connect(EditTextFontSize->Edit(), &QLineEdit::textChanged, this, [this] { RestartTimer(3); });
    connect(TrackBarTextAlpha, &QSlider::valueChanged, this, [this] {
        if (UpdatingText) return;
        EditTextAlpha->SetValue(TrackBarTextAlpha->value());
        RestartTimer(2);
    });
    connect(EditTextAlpha->Edit(), &QLineEdit::textChanged, this, [this] {
        if (UpdatingText) return;
        // As with the logo's edits, the bar follows silently, so that it does not write back into
        // the text being typed.
        const QSignalBlocker quiet(TrackBarTextAlpha);
        TrackBarTextAlpha->setValue(EditTextAlpha->Value());
        RestartTimer(2);
    });

    // Of the mouse event only the layer under the pointer is used; it is null over an empty place.
    Image32Watermark->OnMouseDown = [this](TMouseButton, TShiftState, int, int, TCustomLayer* layer) {
        ViewMouseDown(layer);
    };
    Image32Watermark->OnMouseUp = [this](TMouseButton, TShiftState, int, int, TCustomLayer* layer) {
        ViewMouseUp(layer);
    };
}

// Turns the dialog into a plain widget inside Parent. Its own buttons are hidden because the
// surrounding window decides about saving. OpenDialog is borrowed: it is stored for AddImageClick
// and not deleted here.
void TFormWatermarkSettings::DockToForm(QWidget* Parent, QFileDialog* OpenDialog) {
    OpenPictureDialog = OpenDialog;
    PanelBottom->hide();
    // Qt::Widget replaces the dialog's window flags; without it the editor would stay a window of
    // its own.
    setParent(Parent, Qt::Widget);
    if (Parent) {
        auto* layout = Parent->layout();
        if (!layout) {
            layout = new QVBoxLayout(Parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }
    // Qt hides a widget whose parent is changed, so it has to be shown again.
    show();
}

// Draws the render thread's frame into the canvas once; a canvas that has content is kept. The
// canvas size also sets the scale for font sizes and for placing new layers, so this belongs
// before adding any.
void TFormWatermarkSettings::FillWatermarkBackground(TRenderThread* RenderThread) {
    TBitmap32& canvas = Image32Watermark->Bitmap();
    if (!canvas.Empty() || !RenderThread) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RenderThread->saveFrame(&canvas, false);
    QApplication::restoreOverrideCursor();
    canvas.DrawMode = dmBlend;
    Image32Watermark->Changed();
}

int TFormWatermarkSettings::CanvasHeight() const {
    // Never below 1, since TextLayerToComponents divides by it and the canvas may still be empty.
    return std::max(1, Image32Watermark->Bitmap().Height());
}

// Selects a layer, or none for null, and replaces the band to match. Selecting the same layer
// again keeps its band and, with Refresh, just reloads the panel.
void TFormWatermarkSettings::SelectLayer(TQzBitmapLayer* Layer, bool Refresh) {
    if (Layer != FSelection) {
        if (FRBLayer) {
            TQzRubberbandLayer* band = FRBLayer;
            // The member is cleared before the band is detached and removed, so nothing that runs
            // during the removal can reach a dying band through it.
            FRBLayer = nullptr;
            band->SetChildLayer(nullptr);
            band->SetVisible(false);
            Image32Watermark->Layers().Remove(band);
        }
        FSelection = Layer;
        if (Layer) {
            FRBLayer = Image32Watermark->Layers().Add<TQzRubberbandLayer>();
            FRBLayer->SetChildLayer(Layer);
            FRBLayer->HandleFill = 0xFF7F7F7Fu;
            FRBLayer->HandleSize = 4;
            FRBLayer->SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
            auto* image = dynamic_cast<TImageLayer*>(Layer);
            // A logo with "Сохранять пропорции" off may be stretched freely; captions and the
            // remaining layers are sized in proportion.
            FRBLayer->Options = image && !image->SaveProportions ? 0u : unsigned(roProportional);
        }
    }
    if (Refresh) {
        // Both loaders can be called blindly: each returns at once when the selection is not of
        // its kind.
        TextLayerToComponents();
        ImageLayerToComponents();
        UpdateControls();
    }
}

// Brings band and panel up to date after the selected layer itself changed. SelectLayer skips the
// band when the layer is the same, so its child and its proportional option are set here; the
// option may just have been switched.
void TFormWatermarkSettings::UpdateSelection() {
    if (!FSelection) return;
    // Painting is held back until band and panel agree, which avoids showing the steps between.
    setUpdatesEnabled(false);
    if (FRBLayer) {
        FRBLayer->SetChildLayer(FSelection);
        auto* image = dynamic_cast<TImageLayer*>(FSelection);
        FRBLayer->Options = image && !image->SaveProportions ? 0u : unsigned(roProportional);
    }
    SelectLayer(FSelection, true);
    setUpdatesEnabled(true);
}

void TFormWatermarkSettings::ClearAll() {
    // With no layers there is nothing to lose, so the question is not asked.
    if (Image32Watermark->Layers().Count() == 0) return;
    const QString question =
        GetLangText(QStringLiteral("VERSION950"), QStringLiteral("MSG_QUE_WATERMARK_CLEAR_ALL"),
                    QStringLiteral("Удалить все логотипы и текст?"));
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The selection is dropped before the layers go; otherwise FSelection and the band would point
    // at deleted ones.
    SelectLayer(nullptr);
    Image32Watermark->Layers().Clear();
}

// A press on an empty place deselects, and one on another bitmap layer selects it. A press on the
// band keeps the selection, as it begins a move or a resize of the selected layer.
void TFormWatermarkSettings::ViewMouseDown(TCustomLayer* Layer) {
    if (!Layer)
        SelectLayer(nullptr);
    else if (Layer != FRBLayer)
        if (auto* picked = dynamic_cast<TQzBitmapLayer*>(Layer)) SelectLayer(picked);
    // Gives the keyboard to the view, so that Delete works right after clicking a layer.
    Image32Watermark->setFocus();
}

void TFormWatermarkSettings::ViewMouseUp(TCustomLayer* Layer) {
    // A release anywhere but on the band did not move or size the selected layer, so nothing needs
    // repainting.
    if (!FRBLayer || Layer != FRBLayer || !FSelection) return;
    if (auto* caption = dynamic_cast<TTextLayer*>(FSelection)) {
        // The font follows the frame's height; the caption stays one canvas
        // pixel per picture pixel.
        caption->AdaptiveText(FRBLayer->Location());
        caption->RepaintText();
    } else {
        FSelection->RepaintBitmap();
    }
    // Loads the outcome into the panel: after a caption was resized, its size edit shows the new
    // percentage.
    UpdateSelection();
}

// Passes the Delete key to the button's click, so key and button share one path. The key is
// consumed even when the button is disabled; other events go on to the base class.
bool TFormWatermarkSettings::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Image32Watermark && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
        if (ButtonDeleteLayer->isEnabled()) ButtonDeleteLayer->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Chooses the page by the layer's actual class. No selection, or a layer of neither class, leads
// to the empty page, and deleting is then disabled.
void TFormWatermarkSettings::UpdateControls() {
    QWidget* page = PageWMEmpty;
    if (dynamic_cast<TImageLayer*>(FSelection))
        page = PageWMImage;
    else if (dynamic_cast<TTextLayer*>(FSelection))
        page = PageWMText;
    PageControlParams->setCurrentWidget(page);
    ButtonDeleteLayer->setEnabled(page != PageWMEmpty);
}

void TFormWatermarkSettings::ImageLayerToComponents() {
    auto* logo = dynamic_cast<TImageLayer*>(FSelection);
    if (!logo) return;
    // Filling the controls sends the same signals as the user does. The flag makes their handlers
    // and RestartTimer return, so that loading a layer does not schedule writing it back.
    UpdatingImage = true;
    const int alpha = percentOfAlpha(logo->Bitmap().MasterAlpha);
    TrackBarImageAlpha->setValue(alpha);
    showValue(EditImageAlpha, alpha);
    TrackBarImageAngle->setValue(logo->Angle());
    showValue(EditImageAngle, logo->Angle());
    CheckBoxImageShadow->setChecked(logo->ShadowEnabled);
    CheckBoxImageProp->setChecked(logo->SaveProportions);
    UpdatingImage = false;
}

void TFormWatermarkSettings::TextLayerToComponents() {
    auto* caption = dynamic_cast<TTextLayer*>(FSelection);
    if (!caption) return;
    UpdatingText = true;
    TGR32_Text& t = caption->Text();
    // Set only when different, because setText moves the cursor to the end and would disturb
    // typing in the middle of the caption.
    if (EditText->text() != caption->OriginalText) EditText->setText(caption->OriginalText);
    FontsBoxText->UpdateLastFonts();
    FontsBoxText->setCurrentIndex(FontsBoxText->IndexOfStored(t.FontName()));
    // The font height as a whole percentage of the canvas height: 54 on a canvas of 1080 shows as
    // 5. The rounding affects the display, not the layer.
    showValue(EditTextFontSize, RoundInt(t.FontHeight() / CanvasHeight() * 100.0));
    ButtonTextBold->setChecked(t.FontStyle() & fsBold);
    ButtonTextItalic->setChecked(t.FontStyle() & fsItalic);
    SetTextColor(t.FillSolid());
    CheckBoxTextShadow->setChecked(t.ShadowEnable());
    const int alpha = percentOfAlpha(caption->Bitmap().MasterAlpha);
    TrackBarTextAlpha->setValue(alpha);
    showValue(EditTextAlpha, alpha);
    UpdatingText = false;
}

// Kind says what to write: 1 the logo, 2 the caption without its font height, 3 the caption with
// it. Calls made while controls are being loaded are dropped.
void TFormWatermarkSettings::RestartTimer(int Kind) {
    if (UpdatingImage || UpdatingText) return;
    FUpdateKind = Kind;
    TimerUpdateLayers->start();
}

void TFormWatermarkSettings::TimerUpdateLayersTimer() {
    // The timer repeats by nature; stopping it here makes it fire once per change. The kind is
    // taken and reset before applying, so the work starts from a clean state.
    TimerUpdateLayers->stop();
    const int kind = FUpdateKind;
    FUpdateKind = 0;
    if (kind == 1)
        ComponentsToImageLayer();
    else if (kind == 2 || kind == 3)
        ComponentsToTextLayer(kind == 3);
}

void TFormWatermarkSettings::ComponentsToImageLayer() {
    auto* logo = dynamic_cast<TImageLayer*>(FSelection);
    if (!logo) return;
    logo->Bitmap().MasterAlpha = alphaOfPercent(EditImageAlpha->Value());
    logo->SetAngle(EditImageAngle->Value());
    logo->ShadowEnabled = CheckBoxImageShadow->isChecked();
    // When proportions are switched on again, a stretched frame is replaced by one with the
    // picture's proportions. The test needs the layer's old setting, so it stands before the line
    // that stores the new one.
    if (CheckBoxImageProp->isChecked() && !logo->SaveProportions)
        logo->SetLocation(GetCoverRectF(logo->Location(), logo->Bitmap().Width(), logo->Bitmap().Height()));
    logo->SaveProportions = CheckBoxImageProp->isChecked();
    // Repainted with all the new values in place, and before UpdateSelection, which reads the
    // layer back.
    logo->RepaintBitmap();
    UpdateSelection();
}

// Writes the caption panel into the selected caption. WithFontHeight is false unless the size was
// edited, so a height that falls between two percentages is not rounded by an unrelated change.
void TFormWatermarkSettings::ComponentsToTextLayer(bool WithFontHeight) {
    auto* caption = dynamic_cast<TTextLayer*>(FSelection);
    if (!caption) return;
    TGR32_Text& t = caption->Text();
    caption->OriginalText = EditText->text();
    // With no font chosen in the list, for instance when the caption's font is not in it, the
    // caption keeps the font it has.
    if (FontsBoxText->currentIndex() >= 0 && !FontsBoxText->currentText().isEmpty())
        t.SetFontName(FontsBoxText->currentText());
    // The four style bits are cleared and bold and italic set again from their buttons. Underline
    // and strikeout have no button here, so applying the panel removes them; other bits are kept.
    TFontStyles style = t.FontStyle() & ~TFontStyles(fsBold | fsItalic | fsUnderline | fsStrikeOut);
    if (ButtonTextBold->isChecked()) style |= fsBold;
    if (ButtonTextItalic->isChecked()) style |= fsItalic;
    t.SetFontStyle(style);
    // The fill is made fully opaque because transparency is kept separately, in the bitmap's
    // MasterAlpha.
    t.SetFillSolid(SetAlpha(FTextColor, 255));
    t.SetShadowEnable(CheckBoxTextShadow->isChecked());
    caption->Bitmap().MasterAlpha = alphaOfPercent(EditTextAlpha->Value());
    // With 5 percent on a canvas of 1080 the font height becomes 54. A caption 50 high also shows
    // as 5 percent and would grow to 54 if this ran without need.
    if (WithFontHeight) t.SetFontHeight(float(EditTextFontSize->Value() / 100.0 * CanvasHeight()));
    caption->RepaintText();
    UpdateSelection();
}

void TFormWatermarkSettings::SetTextColor(unsigned Color) {
    FTextColor = Color;
    QPixmap swatch(19, 19);
    // The alpha bits are forced on for the swatch, so a colour stored without them is still
    // visible on the button. FTextColor keeps the value as given.
    swatch.fill(QColor::fromRgb(QRgb(Color | 0xFF000000u)));
    ButtonTextColor->setIcon(QIcon(swatch));
}

// Applies the chosen colour at once, without waiting for the timer. Cancelling the colour dialog
// leaves colour and caption unchanged.
void TFormWatermarkSettings::ButtonTextColorClick() {
    TVeyColorDialog dialog(this);
    dialog.Color = QColor::fromRgb(QRgb(FTextColor | 0xFF000000u));
    if (!dialog.Execute()) return;
    SetTextColor(dialog.Color.rgb() | 0xFF000000u);
    TimerUpdateLayers->stop();
    FUpdateKind = 0;
    ComponentsToTextLayer(false);
}

void TFormWatermarkSettings::AddImageClick() {
    if (!OpenPictureDialog) return;
    // The picture dialog belongs to the host and is used elsewhere in whatever mode it had, so its
    // file mode is noted, set to a single existing file, and put back even after a cancel.
    const QFileDialog::FileMode mode = OpenPictureDialog->fileMode();
    OpenPictureDialog->setFileMode(QFileDialog::ExistingFile);
    const bool chosen = OpenPictureDialog->exec() == QDialog::Accepted;
    OpenPictureDialog->setFileMode(mode);
    const QStringList files = OpenPictureDialog->selectedFiles();
    if (chosen && !files.isEmpty()) AddImageFile(files.first());
}

// Adds a logo, places it and selects it. The first RepaintBitmap comes before placing because the
// bitmap's width and height are needed for the proportions; the second draws the logo for its
// final frame.
TImageLayer* TFormWatermarkSettings::AddImageFile(const QString& FileName) {
    auto* logo = Image32Watermark->Layers().Add<TImageLayer>();
    logo->SetScaled(true);
    logo->SetFileName(FileName);
    logo->AutoCrop = false;
    logo->SaveProportions = true;
    logo->RepaintBitmap();
    // The largest frame of the picture's proportions in the canvas's middle third.
    const int third = Image32Watermark->Bitmap().Width() / 3,
              thirdH = Image32Watermark->Bitmap().Height() / 3;
    // On a canvas of 1920 by 1080 the middle third runs from 640, 360 to 1280, 720; a square
    // picture gets a frame of 360 by 360 there.
    logo->SetLocation(
        GetFitRectF(FloatRect(TFloat(third), TFloat(thirdH), TFloat(2 * third), TFloat(2 * thirdH)),
                    logo->Bitmap().Width(), logo->Bitmap().Height()));
    logo->RepaintBitmap();
    SelectLayer(logo);
    Image32Watermark->setFocus();
    return logo;
}

// Adds a caption with the default text in the middle of the canvas. It is painted first, since its
// bitmap's size becomes the frame's size and so one caption pixel covers one canvas pixel.
TTextLayer* TFormWatermarkSettings::AddTextClick() {
    auto* caption = Image32Watermark->Layers().Add<TTextLayer>();
    caption->Text().SetShadowEnable(true);
    caption->OriginalText = CAPTION_DEFAULT_TEXT;
    caption->RepaintText();
    const int w = caption->Bitmap().Width(), h = caption->Bitmap().Height();
    // A caption of 400 by 100 on a canvas of 1920 by 1080 starts at 760, 490.
    const int left = (Image32Watermark->Bitmap().Width() - w) / 2,
              top = (Image32Watermark->Bitmap().Height() - h) / 2;
    caption->SetLocation(FloatRect(TFloat(left), TFloat(top), TFloat(left + w), TFloat(top + h)));
    SelectLayer(caption);
    Image32Watermark->setFocus();
    return caption;
}

void TFormWatermarkSettings::DeleteLayerClick() {
    if (!FSelection) return;
    // Kept in a local, because SelectLayer(nullptr) clears FSelection. The selection and its band
    // are let go first, so that neither refers to the layer once it is removed.
    TQzBitmapLayer* gone = FSelection;
    if (FRBLayer) FRBLayer->SetVisible(false);
    SelectLayer(nullptr);
    Image32Watermark->Layers().Remove(gone);
}
