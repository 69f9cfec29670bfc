/*
 * Builds the crop window in code, restores its placement from the shared settings and saves it
 * again in the destructor. The frame itself lives in Crop, a TCropFrameView laid over Image32; the
 * handlers here turn the list, the reset link and Apply into calls on it. Closing goes through
 * done or closeEvent, and both empty the shade first. Of these handlers Apply alone writes
 * ALayerLocation, so a cancelled window leaves the earlier crop as it was.
 */
#include "CropDialogBase.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "FormUtils.h"
#include "Localization.h"
#include "SharedValues.h"
#include "TImage32.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kViewMargin = 16;

QPushButton* cropButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(120);
    return b;
}

} // namespace

TCropDialogBase::TCropDialogBase(QWidget* Owner, const QString& FormName, const QString& PlacementPrefix,
                                 int ShadeAlpha, const QString& AutoCropText, TWebLink Tutorial)
    : QDialog(Owner), FPrefix(PlacementPrefix) {
    KeepButtonKeys(this);
    setObjectName(FormName);
    setMinimumSize(640, 460);
    resize(900, 620);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    ViewColumn = new QVBoxLayout;
    Image32 = new TImage32(this);
    Image32->setObjectName(QStringLiteral("Image32"));
    Image32->SetBitmapAlign(baCenter);
    Image32->SetScaleMode(smScale);
    Image32->SetColor(0xFF3C3C3Cu);
    Image32->setFocusPolicy(Qt::StrongFocus);
    // The filter is how the window learns that the view was resized. It is in place before Crop is
    // built, so what it calls must not use Crop; FitPicture needs only Image32.
    Image32->installEventFilter(this);
    ViewColumn->addWidget(Image32, 1);
    LabelCropClear = new QToolButton(this);
    LabelCropClear->setObjectName(QStringLiteral("LabelCropClear"));
    LabelCropClear->setText(QStringLiteral("Сбросить кадрирование"));
    LabelCropClear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LabelCropClear->setAutoRaise(true);
    LabelCropClear->setCursor(Qt::PointingHandCursor);
    DressGlyph(*LabelCropClear, QStringLiteral("Crop.Reset"));
    // Kept centred below the picture.
    ViewColumn->addWidget(LabelCropClear, 0, Qt::AlignHCenter);
    row->addLayout(ViewColumn, 1);

    auto* side = new QVBoxLayout;
    LabelProportions = new QLabel(QStringLiteral("Пропорции:"), this);
    LabelProportions->setObjectName(QStringLiteral("LabelProportions"));
    ComboBoxProportions = new QComboBox(this);
    ComboBoxProportions->setObjectName(QStringLiteral("ComboBoxProportions"));
    ComboBoxProportions->addItems(CropProportionItems());
    ComboBoxProportions->setFixedWidth(150);
    CheckBoxAutoCrop = new QCheckBox(AutoCropText, this);
    CheckBoxAutoCrop->setObjectName(QStringLiteral("CheckBoxAutoCrop"));
    side->addWidget(LabelProportions);
    side->addWidget(ComboBoxProportions);
    side->addSpacing(8);
    side->addWidget(CheckBoxAutoCrop);
    side->addStretch(1);
    PanelVideo = new QWidget(this);
    PanelVideo->setObjectName(QStringLiteral("PanelVideo"));
    auto* tutorial = new QVBoxLayout(PanelVideo);
    tutorial->setContentsMargins(0, 0, 0, 0);
    auto* tutorialTop = new QHBoxLayout;
    LabelVideo =
        new QLabel(QStringLiteral("Посмотрите обучающее видео по кадрированию своих фото..."), PanelVideo);
    LabelVideo->setObjectName(QStringLiteral("LabelVideo"));
    LabelVideo->setWordWrap(true);
    ButtonCloseVideo = new QToolButton(PanelVideo);
    ButtonCloseVideo->setObjectName(QStringLiteral("ButtonCloseVideo"));
    ButtonCloseVideo->setAutoRaise(true);
    DressGlyph(*ButtonCloseVideo, QStringLiteral("Crop.Close"));
    tutorialTop->addWidget(LabelVideo, 1);
    tutorialTop->addWidget(ButtonCloseVideo, 0, Qt::AlignTop);
    ButtonVideo = cropButton(PanelVideo, "ButtonVideo", QStringLiteral("Посмотреть видеоурок"));
    // Without a site address there is no lesson to open.
    ButtonVideo->setVisible(!WebLink(Tutorial).isEmpty());
    tutorial->addLayout(tutorialTop);
    tutorial->addWidget(ButtonVideo);
    side->addWidget(PanelVideo);
    side->addSpacing(12);
    ButtonSave = cropButton(this, "ButtonSave", QStringLiteral("Применить"));
    ButtonSave->setDefault(true);
    ButtonCancel = cropButton(this, "ButtonCancel", QStringLiteral("Отмена"));
    side->addWidget(ButtonSave);
    side->addWidget(ButtonCancel);
    row->addLayout(side);

    // Crop puts its layers into Image32, so the view has to exist first. On destruction the
    // members go before QDialog deletes its child widgets, so Image32 still exists when Crop is
    // freed.
    Crop = std::make_unique<TCropFrameView>(Image32, ShadeAlpha);
    // QComboBox emits activated only for a choice made by the user. The setCurrentIndex calls in
    // this class therefore do not come back through this handler and cannot replace the frame.
    connect(ComboBoxProportions, &QComboBox::activated, this, [this] { ComboBoxProportionsChange(false); });
    connect(LabelCropClear, &QToolButton::clicked, this, [this] { LabelCropClearClick(); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    connect(ButtonCloseVideo, &QToolButton::clicked, PanelVideo, &QWidget::hide);
    // Tutorial is captured by value because the constructor's parameter is gone by the time of the
    // click.
    connect(ButtonVideo, &QPushButton::clicked, this, [Tutorial] { ShellOpen(WebLink(Tutorial)); });

    // The placement; each value only when present.
    if (const auto state = ReadSharedInteger(FPrefix + QStringLiteral("_WS")); state && *state == 2)
        setWindowState(Qt::WindowMaximized);
    // A maximized window skips the stored size. Otherwise both numbers are needed: a width without
    // a height leaves the 900 x 620 set above.
    if (!(windowState() & Qt::WindowMaximized)) {
        const auto w = ReadSharedInteger(FPrefix + QStringLiteral("_W"));
        const auto h = ReadSharedInteger(FPrefix + QStringLiteral("_H"));
        if (w && h) resize(*w, *h);
    }
    // The tutorial is offered only where there is a page to open.
    const auto showVideo = ReadSharedBool(FPrefix + QStringLiteral("_Video"));
    // A missing setting counts as true, so the panel starts out shown.
    PanelVideo->setVisible(showVideo.value_or(true) && !WebLink(Tutorial).isEmpty());
    // French and German run longer.
    if (LangIndex == 1 || LangIndex == 2) {
        // This comes after the stored size is applied, so a saved width of 700 grows to 880.
        setMinimumWidth(880);
        if (width() < 880) resize(880, height());
        ComboBoxProportions->setFixedWidth(185);
    }
    ComboBoxProportions->setCurrentIndex(cpFree);
}

TCropDialogBase::~TCropDialogBase() {
    WriteSharedInteger(FPrefix + QStringLiteral("_WS"), (windowState() & Qt::WindowMaximized) ? 2 : 0);
    WriteSharedInteger(FPrefix + QStringLiteral("_W"), width());
    WriteSharedInteger(FPrefix + QStringLiteral("_H"), height());
    // isHidden tells whether the panel itself was hidden. isVisible would also be false once the
    // window around it has closed, and the panel would then be stored as dismissed.
    WriteSharedBool(FPrefix + QStringLiteral("_Video"), !PanelVideo->isHidden());
}

// QDialog calls this for Escape. Its own version would end with QDialog::Rejected; here the result
// is IDCANCEL, as from the Cancel button.
void TCropDialogBase::reject() {
    done(IDCANCEL);
}

void TCropDialogBase::done(int Result) {
    // Closing empties the shade.
    Crop->ClearShade();
    QDialog::done(Result);
}

void TCropDialogBase::closeEvent(QCloseEvent* Event) {
    Crop->ClearShade();
    QDialog::closeEvent(Event);
}

bool TCropDialogBase::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Image32 && Event->type() == QEvent::Resize) FitPicture();
    return QDialog::eventFilter(Watched, Event);
}

void TCropDialogBase::FitPicture() {
    FitImage32Scale(Image32, kViewMargin);
}

void TCropDialogBase::ComboBoxProportionsChange(bool FromShow) {
    // Without a picture neither the frame nor the proportional mode changes, though the list keeps
    // its new choice.
    if (!Crop->HasPicture()) return;
    const int index = ComboBoxProportions->currentIndex();
    // Index 1 keeps the frame and locks its shape, whatever it is. A fixed ratio puts a new frame
    // in place, except from the show event, where the frame already set stays.
    Crop->ApplyProportion(index, FromShow || index == cpKeepCurrent);
    // Moving the focus off the list lets the next key presses reach the picture instead of
    // stepping through the ratios.
    if (index >= cp1x1 && !FromShow && isVisible()) Image32->setFocus();
}

void TCropDialogBase::LabelCropClearClick() {
    // This changes only what the list shows; Crop->Reset frees the proportion and sets the frame.
    ComboBoxProportions->setCurrentIndex(cpFree);
    Crop->Reset();
    Image32->setFocus();
}

void TCropDialogBase::ButtonSaveClick() {
    // Stored before done, so the value is ready when the caller sees IDOK. On a picture 1600 wide,
    // a frame from 400 to 1200 gives Left 0.25 and Right 0.75.
    ALayerLocation = Crop->RelativeFrame();
    done(IDOK);
}
