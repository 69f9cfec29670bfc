// The pan-and-zoom editor window and its entry.
#include "DlgPanZoomEditor.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "FormUtils.h"
#include "ImageUtils.h"
#include "KeyFrameRects.h"
#include "KeyFrames.h"
#include "LayerCamera.h"
#include "LayerFactories.h"
#include "Localization.h"
#include "PanZoomFrames.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "SceneLock.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "VeyOpenGLLayers.h"
#include "WebLinks.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Lets the user frame a start view and an end view on two copies of a photo and turns them into
// two key frames of the photo's layer. ShowPanZoomEditor finds the layer, LoadFromLayer turns its
// key frames into frames, and the user drags them or picks presets. After result 1,
// ApplyPanZoomToSlide writes them back through ApplyToLayer under the scene lock. Frames are kept
// in pixels of the loaded, perhaps reduced, bitmap, so each conversion needs that bitmap's size.
// The end frame points to the start frame to draw the path, and that link must be cleared before
// the start frame goes.
const QString kFormName = QStringLiteral("FormPanZoomEditor");

TFloatPoint centreOf(const TFloatRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

double slideAspect() {
    // Without an open show the frames take 16:9, so the form still works with a usable aspect.
    return SlideContainer ? SlideContainer->GetAspect() : 16.0 / 9.0;
}

TRect outputRect(int GpuNum) {
    // An all-zero rectangle means there is no output to measure against; LoadFromLayer tests for
    // it before it converts key frames.
    if (!SlideContainer || GpuNum < 0 || GpuNum > 1 || !SlideContainer->mSlideAnimation[size_t(GpuNum)])
        return {0, 0, 0, 0};
    const auto& c = *SlideContainer->mSlideAnimation[size_t(GpuNum)];
    return {0, 0, c.mScreenWidth.load(), c.mScreenHeight.load()};
}

TRect rounded(const TFloatRect& r) {
    // Rounds to the nearest pixel instead of cutting off the fraction: 10.6 becomes 11, and -0.6
    // becomes -1, not 0.
    return {int(std::lround(r.Left)), int(std::lround(r.Top)), int(std::lround(r.Right)),
            int(std::lround(r.Bottom))};
}

TFloatRect toFloat(const TRect& r) {
    return FloatRect(TFloat(r.Left), TFloat(r.Top), TFloat(r.Right), TFloat(r.Bottom));
}

// The form's two small pictures, drawn here: a round start marker and the
// arrow head that points along the path (drawn pointing up).
QImage drawnMarker(int Side, const std::function<void(QPainter&)>& Paint) {
    // Painted in the premultiplied format, then returned with straight alpha; the painter is ended
    // first so that it has let go of the image.
    QImage im(Side, Side, QImage::Format_ARGB32_Premultiplied);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x5E, 0xE0, 0x30));
    Paint(p);
    p.end();
    return im.convertToFormat(QImage::Format_ARGB32);
}

void drawMarkers(TBitmap32& Start, TBitmap32& Arrow) {
    Start.LoadFromImage(drawnMarker(15, [](QPainter& p) {
        p.setPen(QPen(QColor(0x30, 0x72, 0x18), 2));
        // The circle runs from 1.5 to 13.5 and the 2 px pen adds 1 px outside, so it ends at 14.5
        // and isn't cut off by the 15 px picture.
        p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    }));
    Arrow.LoadFromImage(drawnMarker(19, [](QPainter& p) {
        p.setPen(QPen(QColor(0x30, 0x72, 0x18), 1.5));
        // Tip, right corner, notch, left corner. Tip and notch lie at 9.5, the middle of the 19 px
        // width, so the head stays on the path's line when Paint turns it about the picture's
        // centre.
        const QPointF head[] = {{9.5, 1.5}, {17.5, 17.5}, {9.5, 13}, {1.5, 17.5}};
        p.drawPolygon(head, 4);
    }));
}

QString pictureFileOf(const TLayer* Layer) {
    const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer);
    // Gives an empty string for a layer that isn't an image or has no picture data, so callers can
    // compare without a check of their own.
    return image && image->EffectsAndCropData ? image->EffectsAndCropData->FileName : QString();
}

bool isUserPhoto(const TLayer* Layer) {
    // The cast check is what makes the later static_cast to TVeyLayerImage valid wherever this
    // returned true.
    return dynamic_cast<const TVeyLayerImage*>(Layer) && IsUserPhotoLayer(Layer, false);
}

} // namespace

// ---------------------------------------------------------------------------
// TPanZoomRubLayer

TPanZoomRubLayer::TPanZoomRubLayer()
    : FMarkerBitmap1(std::make_unique<TBitmap32>()), FMarkerBitmap2(std::make_unique<TBitmap32>()) {
    // The path bitmaps start out empty. newFrames fills them on the end frame only, and ShowsPath
    // takes an empty one as a reason to draw no path.
    LoadMarkerPicture(Marker(), QStringLiteral("Resources/Marker3.png"));
    Options = roProportional;
}

TPanZoomRubLayer::~TPanZoomRubLayer() = default;

bool TPanZoomRubLayer::ShowsPath() const {
    if (!FStartLayer || FMarkerBitmap1->Empty() || FMarkerBitmap2->Empty()) return false;
    const TFloatPoint a = centreOf(FStartLayer->GetAdjustedLocation());
    const TFloatPoint b = centreOf(GetAdjustedLocation());
    // Centres this close would leave no room for a line between the markers. An offset of 2 across
    // and 2.9 down hides the path; 2 across and 3 down shows it.
    return !(std::abs(a.X - b.X) <= 2 && std::abs(a.Y - b.Y) < 3);
}

void TPanZoomRubLayer::Paint(TBitmap32& Buffer) {
    // Draws in layers from the bottom up: the shade, the band with its handles, then the path with
    // its markers on top. Without a view or a photo only the shade is left out.
    if (FView && !FView->Bitmap().Empty()) {
        // The shade: the four parts of the photo outside the frame.
        const TRect photo = rounded(GetAdjustedRect(
            FloatRect(0, 0, TFloat(FView->Bitmap().Width()), TFloat(FView->Bitmap().Height()))));
        const TRect f = rounded(GetAdjustedLocation());
        const TColor32 shade = 0x77000000;
        // The top and bottom strips take the full photo width and the side strips only the height
        // between them, so no pixel is shaded twice. With a photo of 0..100 by 0..100 and a frame
        // of 20..60 by 30..70, the strips are rows 0..30, rows 70..100, and columns 0..20 and
        // 60..100 within rows 30..70.
        Buffer.FillRectTS(photo.Left, photo.Top, photo.Right, std::max(photo.Top, f.Top), shade);
        Buffer.FillRectTS(photo.Left, std::min(photo.Bottom, f.Bottom), photo.Right, photo.Bottom, shade);
        // A frame may reach past the photo. Clamping keeps the side strips within the photo's
        // rows; a frame top of -10 on a photo starting at 0 gives 0.
        const int top = std::clamp(f.Top, photo.Top, photo.Bottom);
        const int bottom = std::clamp(f.Bottom, photo.Top, photo.Bottom);
        Buffer.FillRectTS(photo.Left, top, std::max(photo.Left, f.Left), bottom, shade);
        Buffer.FillRectTS(std::min(photo.Right, f.Right), top, photo.Right, bottom, shade);
    }
    TQzRubberbandLayer::Paint(Buffer);
    if (!ShowsPath()) return;
    const TFloatPoint a = centreOf(FStartLayer->GetAdjustedLocation());
    const TFloatPoint b = centreOf(GetAdjustedLocation());
    // Two light pixels, then two dark ones. The counter is reset so that the pattern starts at the
    // same place on each repaint.
    Buffer.SetStipple({0xFF5EE030, 0xFF5EE030, 0xFF307218, 0xFF307218});
    Buffer.StippleCounter = 0;
    Buffer.StippleStep = 1;
    Buffer.LineFSP(a.X, a.Y, b.X, b.Y);
    QPainter p(&Buffer.Image());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& start = FMarkerBitmap1->Image();
    p.drawImage(QPointF(a.X - start.width() / 2.0, a.Y - start.height() / 2.0), start);
    // The head is drawn pointing up, so an angle of 90 needs no turn, while an angle of 0 gives
    // rotate(90), a clockwise quarter turn that points it right.
    const double angle = AngleBetweenPoints(a, b);
    // The origin moves to the end centre before the turn, and the picture is then drawn around the
    // origin, so it spins in place. The start marker had to be drawn before this, in plain buffer
    // coordinates.
    p.translate(b.X, b.Y);
    p.rotate(-(angle - 90));
    const QImage& arrow = FMarkerBitmap2->Image();
    p.drawImage(QPointF(-arrow.width() / 2.0, -arrow.height() / 2.0), arrow);
}

// ---------------------------------------------------------------------------
// TFormPanZoomEditor

TFormPanZoomEditor::TFormPanZoomEditor(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Эффект движения"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(800, 500);
    drawMarkers(FMarkerStart, FMarkerArrow);

    auto* root = new QVBoxLayout(this);
    PanelVideo = new QWidget(this);
    PanelVideo->setObjectName(QStringLiteral("PanelVideo"));
    auto* video = new QHBoxLayout(PanelVideo);
    video->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(
        QStringLiteral("Посмотрите обучающее видео по созданию эффекта движения для своих фото..."),
        PanelVideo);
    hint->setObjectName(QStringLiteral("LabelVideo"));
    ButtonVideo = new QPushButton(QStringLiteral("Посмотреть видеоурок"), PanelVideo);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    ButtonCloseVideo = new QPushButton(QStringLiteral("×"), PanelVideo);
    ButtonCloseVideo->setObjectName(QStringLiteral("ButtonCloseVideo"));
    ButtonCloseVideo->setFixedWidth(28);
    video->addWidget(hint, 1);
    video->addWidget(ButtonVideo);
    video->addWidget(ButtonCloseVideo);
    root->addWidget(PanelVideo);

    auto* views = new QHBoxLayout();
    // Takes the view pointer by reference, so each call fills the member passed to it. The calls
    // also set the order on screen: start view, the buttons between, end view.
    auto viewPanel = [&](const QString& caption, const QString& name, TImage32*& view) {
        auto* panel = new QVBoxLayout();
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label") + name);
        label->setAlignment(Qt::AlignCenter);
        view = new TImage32(this);
        view->setObjectName(QStringLiteral("Image32") + name);
        view->SetBitmapAlign(baCenter);
        view->SetScaleMode(smScale);
        view->setMinimumSize(200, 150);
        panel->addWidget(label);
        panel->addWidget(view, 1);
        views->addLayout(panel, 1);
    };
    viewPanel(QStringLiteral("Стартовая позиция"), QStringLiteral("Start"), Image32Start);
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    ButtonSwap = new QToolButton(this);
    ButtonSwap->setObjectName(QStringLiteral("ButtonSwap"));
    ButtonSwap->setText(QStringLiteral("⇄"));
    ButtonSwap->setToolTip(QStringLiteral("Поменять местами"));
    ButtonCopy = new QToolButton(this);
    ButtonCopy->setObjectName(QStringLiteral("ButtonCopy"));
    ButtonCopy->setText(QStringLiteral("⇉"));
    ButtonCopy->setToolTip(QStringLiteral("Копировать"));
    middle->addWidget(ButtonSwap);
    middle->addWidget(ButtonCopy);
    middle->addStretch();
    views->addLayout(middle);
    viewPanel(QStringLiteral("Конечная позиция"), QStringLiteral("End"), Image32End);
    root->addLayout(views, 1);

    auto* params = new QHBoxLayout();
    auto* labelParams = new QLabel(QStringLiteral("Параметры анимации:"), this);
    labelParams->setObjectName(QStringLiteral("LabelParams"));
    auto* labelDuration = new QLabel(QStringLiteral("Длительность:"), this);
    labelDuration->setObjectName(QStringLiteral("LabelDuration"));
    EditDurationSlide = new TsQzDecimalSpinEdit(this);
    EditDurationSlide->setObjectName(QStringLiteral("EditDurationSlide"));
    EditDurationSlide->SetMinValue(0.5);
    EditDurationSlide->SetMaxValue(99999);
    EditDurationSlide->Increment = 0.5;
    EditDurationSlide->Edit()->setMaxLength(8);
    EditDurationSlide->SetValue(5);
    auto* labelSec = new QLabel(QStringLiteral("сек."), this);
    labelSec->setObjectName(QStringLiteral("LabelSec"));
    ComboBoxAnimation = new QComboBox(this);
    ComboBoxAnimation->setObjectName(QStringLiteral("ComboBoxAnimation"));
    ComboBoxAnimation->addItems(PanZoomCurveCaptions());
    ButtonClearPos = new QToolButton(this);
    ButtonClearPos->setObjectName(QStringLiteral("LabelClearPos"));
    ButtonClearPos->setText(QStringLiteral("Сбросить всё"));
    ButtonClearPos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    params->addWidget(labelParams);
    params->addWidget(labelDuration);
    params->addWidget(EditDurationSlide);
    params->addWidget(labelSec);
    params->addWidget(ComboBoxAnimation);
    params->addStretch();
    params->addWidget(ButtonClearPos);
    root->addLayout(params);

    auto* labelPresets = new QLabel(QStringLiteral("Траектории движения:"), this);
    labelPresets->setObjectName(QStringLiteral("LabelPresets"));
    root->addWidget(labelPresets);
    BrowserPresets = new QListWidget(this);
    BrowserPresets->setObjectName(QStringLiteral("BrowserPresets"));
    BrowserPresets->setViewMode(QListView::IconMode);
    BrowserPresets->setFlow(QListView::LeftToRight);
    BrowserPresets->setWrapping(false);
    BrowserPresets->setMovement(QListView::Static);
    BrowserPresets->setFixedHeight(150);
    BrowserPresets->setToolTip(QStringLiteral("Выберите траекторию движения"));
    // A child of the list outside any layout, hence the fixed position; LoadPresetsList shows it
    // only when the list has no items.
    LabelPresetsEmpty = new QLabel(QStringLiteral("(пусто)"), BrowserPresets);
    LabelPresetsEmpty->setObjectName(QStringLiteral("LabelPresetsEmpty"));
    LabelPresetsEmpty->move(12, 12);
    root->addWidget(BrowserPresets);

    auto* bottom = new QHBoxLayout();
    ButtonApply = new QPushButton(QStringLiteral("Применить"), this);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    ButtonApply->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    bottom->addStretch();
    bottom->addWidget(ButtonApply);
    bottom->addWidget(ButtonCancel);
    root->addLayout(bottom);

    PopupMenuCopy = new QMenu(this);
    PopupMenuCopy->setObjectName(QStringLiteral("PopupMenuCopy"));
    ItemCopy1 = PopupMenuCopy->addAction(QStringLiteral("Копировать из Стартовой позиции в Конечную"));
    ItemCopy1->setObjectName(QStringLiteral("ItemCopy1"));
    PopupMenuCopy->addSeparator();
    ItemCopy2 = PopupMenuCopy->addAction(QStringLiteral("Копировать из Конечной позиции в Стартовую"));
    ItemCopy2->setObjectName(QStringLiteral("ItemCopy2"));
    ItemSep2 = PopupMenuCopy->addSeparator();
    ItemSavePreset = PopupMenuCopy->addAction(QStringLiteral("Сохранить как пресет"));
    ItemSavePreset->setObjectName(QStringLiteral("ItemSavePreset"));

    // Looks up the tracker when an event is sent, not when the form is built, so a tracker that is
    // missing then just means no event.
    SendTrackingEvent = [](const QString& Event, const QString& Value) {
        if (ActionsTracking) ActionsTracking->SendValueEvent(Event, Value);
    };

    connect(ButtonApply, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(5); });
    connect(ButtonSwap, &QToolButton::clicked, this, [this] { SwapFrames(); });
    connect(ButtonCopy, &QToolButton::clicked, this,
            [this] { PopupMenuCopy->popup(ButtonCopy->mapToGlobal(ButtonCopy->rect().bottomLeft())); });
    connect(ItemCopy1, &QAction::triggered, this, [this] { CopyStartToEnd(); });
    connect(ItemCopy2, &QAction::triggered, this, [this] { CopyEndToStart(); });
    connect(ItemSavePreset, &QAction::triggered, this, [this] { SavePreset(); });
    connect(ButtonClearPos, &QToolButton::clicked, this, [this] { ResetFrames(); });
    connect(BrowserPresets, &QListWidget::currentRowChanged, this, [this](int row) { SelectPreset(row); });
    // A click on the preset already chosen loads it again: the frames moved
    // by hand since go back to it (loading is the same however often).
    connect(BrowserPresets, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectPreset(BrowserPresets->row(item)); });
    // The clicks that make up a double click have already loaded the preset, so only applying is
    // left to do.
    connect(BrowserPresets, &QListWidget::itemDoubleClicked, this, [this] { ButtonApply->click(); });
    // These two are connected after the default curve and duration are set, so filling the form
    // here doesn't count as a change by the user.
    connect(ComboBoxAnimation, &QComboBox::currentIndexChanged, this, [this] { modified(); });
    connect(EditDurationSlide, &TsBaseSpinEdit::ValueEdited, this, [this] { modified(); });
    connect(ButtonVideo, &QPushButton::clicked, this, [] { ShellOpen(WebLink(TWebLink::PanZoomVideo)); });
    // Hiding the panel gives its height to the views, so their scale is worked out again. The
    // hidden state is what saveFormSettings later stores.
    connect(ButtonCloseVideo, &QPushButton::clicked, this, [this] {
        PanelVideo->setVisible(false);
        layoutViews();
    });

    TranslateForm(this, QStringLiteral("VERSION1500"));
    // Size 1 by 0 stands in until a photo is loaded; LoadFromLayer then picks the folder again
    // from the real size.
    PathPresets = PanZoomPresetFolder(1, 0);
    loadFormSettings();
    // With no video link there is nothing to offer. saveFormSettings checks the link as well, so
    // this hiding is not stored as the user's choice.
    if (WebLink(TWebLink::PanZoomVideo).isEmpty()) PanelVideo->setVisible(false);
    ApplySkinIfAny(this);
    // Saving presets is the authors' tool: users never reach it.
    ItemSep2->setVisible(false);
    ItemSavePreset->setVisible(false);
    LoadPresetsList();
}

TFormPanZoomEditor::~TFormPanZoomEditor() {
    // Must run while the child widgets still exist, since it reads the window state and the video
    // panel.
    saveFormSettings();
    // The views and their layers go later, with the base class, so the end frame must not keep a
    // pointer to a start frame that may go first.
    if (RubLayerEnd) RubLayerEnd->FStartLayer = nullptr;
}

void TFormPanZoomEditor::loadFormSettings() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    if (screen) {
        const QSize s = screen->size(), work = screen->availableGeometry().size();
        // Takes eight tenths of the smaller of screen and work area, but at least the form's
        // minimum. The division comes first and drops the remainder: 1366 / 10 * 8 gives 1088, and
        // 500 high gives 400, raised to 500.
        resize(std::max(800, std::min(s.width(), work.width()) / 10 * 8),
               std::max(500, std::min(s.height(), work.height()) / 10 * 8));
    }
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        // The form's name prefixes each value, so the form can share one key with others:
        // FormPanZoomEditorWS, FormPanZoomEditorW and so on.
        const QString n = kFormName;
        if (reg.ValueExists(n + QStringLiteral("WS"))) {
            // 2 is maximized and 0 is normal, the two states saveFormSettings writes. Any other
            // number keeps the default size.
            const int state = reg.ReadInteger(n + QStringLiteral("WS"));
            if (state == 2) {
                setWindowState(Qt::WindowMaximized);
            } else if (state == 0) {
                if (reg.ValueExists(n + QStringLiteral("W")))
                    resize(reg.ReadInteger(n + QStringLiteral("W")), height());
                if (reg.ValueExists(n + QStringLiteral("H")))
                    resize(width(), reg.ReadInteger(n + QStringLiteral("H")));
            }
        }
        // The value's presence alone hides the panel; what is stored in it is never read.
        if (reg.ValueExists(n + QStringLiteral("PV"))) PanelVideo->setVisible(false);
    } catch (const std::exception&) {
        // The defaults stand.
    }
}

void TFormPanZoomEditor::saveFormSettings() {
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        const QString n = kFormName;
        const int ws = (windowState() & Qt::WindowMaximized) ? 2 : 0;
        reg.WriteInteger(n + QStringLiteral("WS"), ws);
        // The size of a maximized window is not written, so the last normal size stays in the
        // registry.
        if (ws == 0) {
            reg.WriteInteger(n + QStringLiteral("W"), width());
            reg.WriteInteger(n + QStringLiteral("H"), height());
        }
        // Stored only when there is a video that the user chose not to see; a panel hidden for
        // want of a link leaves no trace.
        if (PanelVideo->isHidden() && !WebLink(TWebLink::PanZoomVideo).isEmpty())
            reg.WriteBool(n + QStringLiteral("PV"), false);
    } catch (const std::exception&) {
    }
}

TFloat TFormPanZoomEditor::PhotoWidth() const {
    // Read from the start view's bitmap, which LoadFromLayer may have reduced. Frames, presets and
    // key frame conversions all use this size, not that of the file.
    return TFloat(Image32Start->Bitmap().Width());
}

TFloat TFormPanZoomEditor::PhotoHeight() const {
    return TFloat(Image32Start->Bitmap().Height());
}

TFloatRect TFormPanZoomEditor::StartFrame() const {
    return RubLayerStart ? RubLayerStart->Location() : TFloatRect{};
}

TFloatRect TFormPanZoomEditor::EndFrame() const {
    return RubLayerEnd ? RubLayerEnd->Location() : TFloatRect{};
}

void TFormPanZoomEditor::SetFrames(const TFloatRect& Start, const TFloatRect& End) {
    // The frames exist only after newFrames, so before a photo is loaded this does nothing.
    if (!RubLayerStart || !RubLayerEnd) return;
    RubLayerStart->SetLocation(Start);
    RubLayerEnd->SetLocation(End);
    // Both views are redrawn even if one frame stayed put, because the end view's path depends on
    // both centres.
    Image32Start->Changed();
    Image32End->Changed();
}

void TFormPanZoomEditor::newFrames() {
    // The link is cleared and the end frame removed before the start frame, so nothing can follow
    // a pointer to a removed layer.
    if (RubLayerEnd) {
        RubLayerEnd->FStartLayer = nullptr;
        Image32End->Layers().Remove(RubLayerEnd);
    }
    if (RubLayerStart) Image32Start->Layers().Remove(RubLayerStart);
    auto make = [this](TImage32* view) {
        auto* layer = view->Layers().Add<TPanZoomRubLayer>();
        layer->FView = view;
        layer->SetScaled(true);
        layer->SetVisible(true);
        // Called during a drag with the old and the proposed frame. New is passed by reference, so
        // what PanZoomResizing returns replaces the proposal. With no photo the proposal stands.
        layer->OnResizing = [this, view](const TFloatRect& Old, TFloatRect& New, TRBDragState State,
                                         TShiftState) {
            if (view->Bitmap().Empty()) return;
            New = PanZoomResizing(Old, New, State, TFloat(view->Bitmap().Width()),
                                  TFloat(view->Bitmap().Height()));
            modified();
            // The end view draws the path from the start frame's centre.
            if (view == Image32Start) Image32End->Changed();
        };
        return layer;
    };
    RubLayerStart = make(Image32Start);
    RubLayerEnd = make(Image32End);
    // Only the end frame gets the marker pictures and the link to the start frame, and ShowsPath
    // needs all three, so the path appears in the end view alone.
    RubLayerEnd->FMarkerBitmap1->Assign(FMarkerStart);
    RubLayerEnd->FMarkerBitmap2->Assign(FMarkerArrow);
    RubLayerEnd->FStartLayer = RubLayerStart;
}

void TFormPanZoomEditor::LoadFromLayer(int GpuNum, TVeyLayerImage* Layer) {
    const QString file = pictureFileOf(Layer);
    // Any early return leaves the form without a photo or with the one it had, as the frames are
    // made only after a successful load.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    QSize limit(4096, 4096);
    if (const QScreen* screen = QApplication::primaryScreen()) limit = screen->size();
    TBitmap32& start = Image32Start->Bitmap();
    // The loader's answer is a text, and a non-empty one counts as failure; an empty bitmap is
    // refused as well.
    if (!LoadPictureToBitmap32(&start, file, limit.width(), limit.height()).isEmpty() || start.Empty())
        return;
    // Large photos are shown reduced to the screen.
    if (start.Width() > limit.width() || start.Height() > limit.height()) {
        // Keeps the proportions within the limit: a bitmap still 6000 by 4000 on a 1920 by 1080
        // screen becomes 1620 by 1080.
        const QImage scaled = start.Image().scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        start.LoadFromImage(scaled);
    }
    start.DrawMode = dmBlend;
    start.SetResampler(std::make_unique<TDraftResampler>());
    // The end view takes the bitmap after it was reduced, so a frame has the same coordinates in
    // both views and can be swapped or copied as it is.
    Image32End->Bitmap().Assign(start);
    Image32End->Bitmap().DrawMode = dmBlend;
    Image32End->Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    newFrames();

    const int w = start.Width(), h = start.Height();
    PathPresets = PanZoomPresetFolder(w, h);
    BrowserPresets->setIconSize(IsVerticalPanZoomPhoto(w, h) ? QSize(120, 120) : QSize(120, 100));
    LoadPresetsList();
    // Puts both frames over the whole photo first. They remain if the output size below turns out
    // to be zero.
    ResetFrames();

    const TRect s = outputRect(GpuNum);
    const double aspect = slideAspect();
    // Turns a key frame's place on the screen into the part of the photo seen through it. The
    // frame is fitted inside the picture first and to the slide's aspect last, so the aspect has
    // the final say.
    auto frameOf = [&](int index) {
        TRect r;
        GetKeyFrameScreenRect(GpuNum, Layer, index, r, s);
        TFloatRect frame;
        LayerRectToPanZoomRect(toFloat(s), toFloat(r), w, frame, h);
        return FitFrameToAspect(FitFrameInsidePicture(frame, TFloat(w), TFloat(h)), aspect);
    };
    if (s.Right > 0 && s.Bottom > 0) {
        const TFloatRect first = frameOf(0);
        // A layer with a single key frame has no motion, so both views start alike. Key frames
        // after the second are not read.
        SetFrames(first, Layer->mKeyFrames.Count() > 1 ? frameOf(1) : first);
    }
    layoutViews();
    // ResetFrames above has set the flag, and loading is not a change by the user.
    IsModified = false;
}

void TFormPanZoomEditor::ApplyToLayer(int GpuNum, TSlide* Slide, TVeyLayerImage* Layer) {
    if (!Layer) return;
    // The frames were drawn over the whole picture file, so an active crop is set back to the full
    // 0..1 range and the texture rebuilt before the new positions are set.
    if (Layer->EffectsAndCropData && Layer->EffectsAndCropData->IsActive()) {
        TEffectsAndCropData& d = *Layer->EffectsAndCropData;
        d.ImageCrop = FloatRect(0, 0, 1, 1);
        d.ImageProportions = -1;
        d.ImageCropSaveProportions = 0;
        d.UpdateCropFileName();
        Layer->UpdateTexture(SlideContainer.get(), false, true);
    }
    const TRect s = outputRect(GpuNum);
    const int w = int(PhotoWidth()), h = int(PhotoHeight());
    TFloatRect startRect, endRect;
    // The reverse of the conversion in LoadFromLayer: where the photo must lie so that the frame
    // fills the screen. With photo and screen both 1920 wide, a frame of 480..1440 is shown at
    // double size, so the layer runs from -960 to 2880.
    PanZoomRectToLayerRect(toFloat(s), StartFrame(), w, startRect, h);
    PanZoomRectToLayerRect(toFloat(s), EndFrame(), w, endRect, h);

    TKeyFrames& frames = Layer->mKeyFrames;
    // Deletes at index 2 until two are left, so five key frames take three deletions and the first
    // two survive.
    while (frames.Count() > 2)
        frames.Delete(2);
    if (frames.Count() < 2) {
        auto copy = std::make_unique<TKeyFrame>();
        // The second key frame starts as a copy of the first and so shares the values not set
        // below. The layer must already have at least one.
        copy->Assign(frames.GetItems(0));
        frames.Add(std::move(copy));
    }
    // A frame is an upright rectangle, so any rotation left in either key frame would keep it from
    // filling the screen.
    for (int i = 0; i < 2; ++i)
        for (TKeyFrameValues v : {KeyFrameValueAngleOXY, KeyFrameValueAngleOYZ, KeyFrameValueAngleOXZ})
            frames.GetItems(i)->KeyFrameValue[v] = 0;
    frames.GetItems(1)->time = 1.0;
    SetKeyFrameNewPosition(GpuNum, Layer, startRect, 0);
    SetKeyFrameNewPosition(GpuNum, Layer, endRect, 1);

    const TRynEasingMode mode = PanZoomCurveEasing(ComboBoxAnimation->currentIndex());
    // The curve is set on the whole animation and on each animated value. ShowPanZoomEditor reads
    // back only the first when it picks the curve in the list.
    frames.animation.mMode = mode;
    for (TAnimationValue& v : frames.KeyFrameValue)
        v.mMode = mode;

    if (!Slide) return;
    const int index = SlideContainer ? SlideContainer->IndexOf(Slide) : -1;
    // The length of the slide before enters the sum. For the first slide, or one not in the show,
    // it is 0; for index 3 it comes from slide 2.
    const double previous = index >= 1 ? SlideContainer->GetItems(index - 1)->mAnimationLength : 0;
    Slide->mTimeLength =
        PanZoomSlideLength(EditDurationSlide->Value(), index, previous, Slide->mAnimationLength);
}

void TFormPanZoomEditor::SwapFrames() {
    // Both frames are returned by value before SetFrames changes anything, so the swap needs no
    // temporary.
    SetFrames(EndFrame(), StartFrame());
    modified();
}

void TFormPanZoomEditor::CopyStartToEnd() {
    SetFrames(StartFrame(), StartFrame());
    modified();
}

void TFormPanZoomEditor::CopyEndToStart() {
    SetFrames(EndFrame(), EndFrame());
    modified();
}

void TFormPanZoomEditor::ResetFrames() {
    const TFloatRect whole = FitFrameToAspect(FloatRect(0, 0, PhotoWidth(), PhotoHeight()), slideAspect());
    SetFrames(whole, whole);
    {
        // With signals blocked, dropping the selection doesn't reach SelectPreset. With no current
        // row, the same preset can be chosen again.
        const QSignalBlocker block(BrowserPresets);
        BrowserPresets->setCurrentRow(-1);
        BrowserPresets->clearSelection();
    }
    modified();
}

void TFormPanZoomEditor::LoadPresetsList() {
    // Clearing and filling the list can move its current row, which would load a preset over the
    // user's frames if the signals got through.
    const QSignalBlocker block(BrowserPresets);
    BrowserPresets->clear();
    for (const QString& file : ListPanZoomPresets(PathPresets)) {
        auto* item = new QListWidgetItem(QIcon(file), QString(), BrowserPresets);
        // The item shows only the thumbnail; its file path is kept here for SelectPreset to find
        // the preset by.
        item->setData(Qt::UserRole, file);
    }
    BrowserPresets->setCurrentRow(-1);
    LabelPresetsEmpty->setVisible(BrowserPresets->count() == 0);
}

void TFormPanZoomEditor::SelectPreset(int Index) {
    // The list reports row -1 when nothing is current, and that must not reach item().
    if (Index < 0 || Index >= BrowserPresets->count()) return;
    const QString thumbnail = BrowserPresets->item(Index)->data(Qt::UserRole).toString();
    // Starts from the present frames, which stay in place if the preset can't be loaded.
    TFloatRect start = StartFrame(), end = EndFrame();
    if (LoadPanZoomPreset(thumbnail, slideAspect(), PhotoWidth(), PhotoHeight(), start, end))
        SetFrames(start, end);
    modified();
}

void TFormPanZoomEditor::SavePreset() {
    int n = 1;
    // Takes the lowest free number: with Preset1.dat and Preset3.dat there, the new one is
    // Preset2. The folder must end in a separator, as the name is appended directly.
    while (QFileInfo::exists(PathPresets + QStringLiteral("Preset%1.dat").arg(n)))
        ++n;
    const QString dat = PathPresets + QStringLiteral("Preset%1.dat").arg(n);
    if (!SavePanZoomPreset(dat, StartFrame(), EndFrame(), PhotoWidth(), PhotoHeight())) return;
    // The thumbnail is a picture of the end view, so it shows the path as well. It is written only
    // after the data file was saved.
    Image32End->grab().save(PathPresets + QStringLiteral("Preset%1.png").arg(n));
    LoadPresetsList();
}

void TFormPanZoomEditor::done(int Result) {
    // The buttons and reject all end here, so the event is sent in one place. The value must be
    // worked out before the flag is cleared.
    const QString value = PanZoomEventValue(Result, IsModified);
    if (!value.isEmpty() && SendTrackingEvent) SendTrackingEvent(QStringLiteral("EdPanZoom"), value);
    IsModified = false;
    QDialog::done(Result);
}

void TFormPanZoomEditor::reject() {
    done(5);
}

void TFormPanZoomEditor::layoutViews() {
    // Fits both photos to the present size of their views. Needed whenever that size or the bitmap
    // changes: on load, show and resize, and when the video panel closes.
    for (TImage32* view : {Image32Start, Image32End}) {
        FitImage32Scale(view, 9);
        view->Changed();
    }
}

void TFormPanZoomEditor::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    layoutViews();
}

void TFormPanZoomEditor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    layoutViews();
}

// ---------------------------------------------------------------------------

void ApplyPanZoomToSlide(TFormPanZoomEditor& Editor, TSlide* Slide, const QString& FileName) {
    // The render threads see the slide before or after, never half changed.
    std::lock_guard guard(SlideContainer ? SlideContainer->lock() : SceneLock());
    // The index moves on only when a layer is kept, since a deletion shifts the next one into its
    // place. With photo, camera and text, the camera goes at 1, the text moves to 1 and is kept,
    // and the loop ends at 2.
    for (int i = 0; i < Slide->Count();) {
        TLayer* layer = Slide->GetItems(i);
        const bool photo = isUserPhoto(layer);
        // Each user photo with this file gets the motion, not just the first. Case is ignored, as
        // in the search in ShowPanZoomEditor.
        if (photo && pictureFileOf(layer).compare(FileName, Qt::CaseInsensitive) == 0) {
            Editor.ApplyToLayer(0, Slide, static_cast<TVeyLayerImage*>(layer));
            ++i;
        } else if (photo || dynamic_cast<TLayerCamera*>(layer)) {
            // Released for both contexts first, because the layer can't be reached through the
            // slide once it is deleted.
            layer->Release(0);
            layer->Release(1);
            Slide->DeleteLayer(i);
        } else {
            ++i;
        }
    }
    Slide->mIsEffectApply = true;
}

int ShowPanZoomEditor(QWidget* Owner, TSlide* Slide, const QString& FileName) {
    if (!Slide) return 2;
    QString file = FileName;
    TVeyLayerImage* found = nullptr;
    for (TLayer* layer : Slide->Layers()) {
        if (!isUserPhoto(layer)) continue;
        // Without a given name the first user photo decides, and its file name is handed on to
        // ApplyPanZoomToSlide. With a name, the first photo of that file is taken.
        if (file.isEmpty()) {
            file = pictureFileOf(layer);
            found = static_cast<TVeyLayerImage*>(layer);
            break;
        }
        if (pictureFileOf(layer).compare(file, Qt::CaseInsensitive) == 0) {
            found = static_cast<TVeyLayerImage*>(layer);
            break;
        }
    }
    // Covers a slide without a matching photo as well as a picture file that is gone; the window
    // is not built in either case.
    if (file.isEmpty() || !FileExistsWithPath(file) || !found) return 2;
    // The window may go with its owner while it runs; the guard sees that.
    QPointer<TFormPanZoomEditor> editor(new TFormPanZoomEditor(Owner));
    editor->LoadFromLayer(0, found);
    // Set after the layer is loaded. Both setters can mark the form as modified, so the flag is
    // cleared once more before the window opens.
    editor->EditDurationSlide->SetValue(Slide->mTimeLength);
    editor->ComboBoxAnimation->setCurrentIndex(PanZoomCurveIndex(found->mKeyFrames.animation.mMode));
    editor->IsModified = false;
    const int result = editor->exec();
    if (result == 1 && editor) ApplyPanZoomToSlide(*editor, Slide, file);
    // Only now, since applying reads the frames, duration and curve from the form. Its destructor
    // stores the window settings. If the owner has already taken the form along, the guard is null
    // and delete does nothing.
    delete editor.data();
    return result;
}
