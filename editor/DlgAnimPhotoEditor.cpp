/*
 * Builds and runs the window that brings a still photo to life: the user opens a picture, draws
 * paths, borders and frozen areas on it, previews the motion and applies it. Mouse events on the
 * image view go to the animation layer, which holds the drawing and generates the mask and
 * animation data; the preview then plays them on a panel laid over the picture. Each edit is
 * recorded in a history before it changes the layer, and demo mode has a history of its own.
 * Handlers finish with UpdateComponents, which derives button states from the picture, the layer,
 * the histories and the preview.
 */
#include "DlgAnimPhotoEditor.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "AnimPhotoPreview.h"
#include "AnimationViewLayer.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "DlgAnimPhotoEditorVideo.h"
#include "DlgEditor.h"
#include "FormUtils.h"
#include "ImageUtils.h"
#include "InterfaceTextsList.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SpinEditValue.h"
#include "TImage32.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Only the record kinds: the namespace's class names would clash with the
// slide editor's history in a shared unity batch.
using AnimPhotoHistory::hrtAll;
using AnimPhotoHistory::hrtAnimation;
using AnimPhotoHistory::hrtFreezMask;
using AnimPhotoHistory::THistoryRecordType;

// Not owned here; the destructor clears it only when it points to the window being destroyed, so a
// newer window's entry survives.
TFormAnimPhotoEditor* FormAnimPhotoEditor = nullptr;

// Both ways of asking for a file, the slide editor's dialog and Qt's own, use this one filter, so
// they offer the same picture types.
QString AnimPhotoPictureFilters() {
    return CAPTION_IMG_FILTER + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)");
}

namespace {

// Speed is in percent and the slider in its own steps. The middle of the slider, 0, stands for 100
// %, so the two halves have different scales: 60 percent points on the left, 200 on the right.
constexpr int kSpeedMin = 40, kSpeedMax = 300, kBarMin = -100, kBarMax = 100;
constexpr int kDemoHeightOpen = 134, kDemoHeightFolded = 36;

// Rounding of the speed mappings: halves to the even neighbour.
int roundEven(double v) {
    // nearbyint follows the current floating-point rounding mode, which by default takes 2.5 to 2
    // and 3.5 to 4; std::round would give 3 for the first.
    return int(std::nearbyint(v));
}

// A demo thumbnail: its framed picture on its own background colour (the
// palette's button colour, which the hover sets), with none of the style's
// raised-button look drawn over it.
class TDemoThumb : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // The base class is deliberately not called, since it would draw the style's button frame. The
    // background comes from the palette's Button role, so HoverDemoThumb can change the look by
    // changing the palette alone.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        icon().paint(&p, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

// Two straight lines that meet at 100 %: 40 gives -100, 70 gives -50, 200 gives 50 and 300 gives
// 100. There is no clamping here: a half-typed 20 gives -133, and the slider itself limits that to
// its range.
int AnimSpeedToTrackBar(int v) {
    if (v < 100) return roundEven(kBarMin - double(v - kSpeedMin) / (100 - kSpeedMin) * kBarMin);
    if (v > 100) return roundEven(double(v - 100) / (kSpeedMax - 100) * kBarMax);
    return 0;
}

// Inverse of AnimSpeedToTrackBar: -50 gives 70 and 50 gives 200. The round trip is not exact:
// right of the middle one slider step is 2 %, so only even speeds come out, and a typed 201 cannot
// be recovered from the slider.
int AnimTrackBarToSpeed(int p) {
    if (p < 0) return roundEven((1 - double(p) / kBarMin) * (100 - kSpeedMin) + kSpeedMin);
    if (p > 0) return roundEven(double(p) / kBarMax * (kSpeedMax - 100) + 100);
    return 100;
}

// 0.04 is the layer's speed at 100 %, so 0.02 gives 50 and 0.12 gives 300. The result is rounded
// but not held to the 40 to 300 range of the edit field.
int AnimLayerSpeedToPercent(double Speed) {
    return roundEven(Speed / 0.04 * 100);
}

// Opposite of AnimLayerSpeedToPercent: 150 gives 0.06. The division by 100.0 keeps the fraction
// that an integer division would drop.
double AnimPercentToLayerSpeed(int Percent) {
    return Percent / 100.0 * 0.04;
}

TFormAnimPhotoEditor::TFormAnimPhotoEditor(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    // The object name is also the prefix of the stored window values (see LoadFormSettings and
    // SaveFormSettings), so changing it loses what users have saved.
    setObjectName(QStringLiteral("FormAnimPhotoEditor"));
    setWindowTitle(QStringLiteral("Оживление фотографий"));
    // Questions and messages of this window go through this replaceable function, and handlers
    // compare its result with the ID constants.
    MessageBox = [](const QString& Text, int Flags) { return ShowMessageBox(Text, Flags); };
    OpenPictureDialog = [this] {
        // One picture, through the slide editor's own open dialog when it
        // owns this window.
        auto* editor = dynamic_cast<TFormEditor*>(parentWidget());
        // The cast gives null when the parent is some other window, and the function may be unset;
        // either way the standard Qt dialog is used instead.
        if (editor && editor->AddArea.OpenFilesDialog) {
            const QStringList files =
                editor->AddArea.OpenFilesDialog(ButtonSelectPhoto->text(), AnimPhotoPictureFilters(), false);
            // An empty name means the user cancelled, and OpenPicture then loads nothing.
            return files.isEmpty() ? QString() : files.first();
        }
        // The button's caption is read when the dialog opens, not when this function is set, so
        // the title is in the translated language.
        return QFileDialog::getOpenFileName(this, ButtonSelectPhoto->text(), QString(),
                                            AnimPhotoPictureFilters());
    };
    DemoFolder = ProgramFolder() + QStringLiteral("Images/AnimPhotoDemo");
    OfferTutorial = [](QWidget* Editor) { ShowAnimPhotoEditorVideo(Editor); };
    // The widgets must exist before the translation, the layer, the settings and the layout below,
    // since all of these work on them.
    createControls();
    // Has to come before the width of LabelClear is measured, otherwise the label would be fixed
    // to the width of the untranslated caption.
    TranslateForm(this, QStringLiteral("VERSION1950"));
    // "Reset all" is as wide as its caption in the user's language.
    LabelClear->setFixedWidth(LabelClear->fontMetrics().horizontalAdvance(LabelClear->text()) + 2);
    ImageFileName.clear();
    MaskFileName.clear();
    DataAnimFileName1.clear();
    DataAnimFileName2.clear();
    // Whoever wants to edit an existing layer sets this after construction; the first showEvent
    // loads from it.
    EditLayer = nullptr;

    // The layer is created inside the image view's own layer list, and the form keeps only a plain
    // pointer to it.
    AnimationLayer = Image32Editor->Layers().Add<TAnimationViewLayer>();
    AnimationLayer->Image32 = Image32Editor;
    // The layer reports back through these two callbacks: waiting shows the panel and blocks the
    // window, and a mask file is passed on to the preview.
    AnimationLayer->OnGenerateWait = [this](bool Waiting) { ShowWait(Waiting); };
    AnimationLayer->OnFreezMaskFile = [this](const QString& FileName) { ForwardFreezMask(FileName); };
    // Two separate histories, so that edits made on a demo photo never mix with the undo steps of
    // the user's own picture. ActiveHistory picks between them.
    HistoryManager = std::make_unique<AnimPhotoHistory::THistoryManager>();
    HistoryManager->SetOwnerFormEditor(this);
    HistoryManagerDemo = std::make_unique<AnimPhotoHistory::THistoryManager>();
    HistoryManagerDemo->SetOwnerFormEditor(this);

    PanelOpenGL->hide();
    // The view, the panel, the layer and the preview share one background colour, so the picture's
    // surroundings do not change when the preview starts. QColor::fromRgb drops the alpha part of
    // the value.
    const TColor32 colour = Image32Editor->Color();
    PanelOpenGL->Color = QColor::fromRgb(colour);
    AnimationLayer->AnimationColor = colour;
    // Must be created before the FormResize below, which calls the preview without a null check
    // once a picture is shown.
    Preview = std::make_unique<TAnimPhotoPreview>();
    Preview->AnimationColor = colour;
    Preview->InitOpenGLVariables();
    IsDemoModeActive = false;
    LoadDemoPhotosPreview();
    // Follows createControls because it can fold the demo strip through the strip's own button
    // handler, and precedes FormResize so that the layout uses the restored size.
    LoadFormSettings();
    ApplySkinIfAny(this);
    FormResize();
    UpdateComponents();
}

// Settings go first, while the window's size and state can still be read. The timer is stopped
// before the preview lets go of its panel, so no further tick draws into it.
TFormAnimPhotoEditor::~TFormAnimPhotoEditor() {
    SaveFormSettings();
    if (TimerOpenGL) TimerOpenGL->stop();
    if (Preview) Preview->OnHideOpenGL();
    HistoryManager.reset();
    HistoryManagerDemo.reset();
    if (FormAnimPhotoEditor == this) FormAnimPhotoEditor = nullptr;
}

// Builds the window from top to bottom: the top bar, the tool column beside the image, player and
// demo strip, then the bottom buttons. Signals are connected near the end, so the starting values
// set on the way do not run the speed handlers or start their timer.
void TFormAnimPhotoEditor::createControls() {
    setMinimumSize(998, 710);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);

    auto* top = new QHBoxLayout();
    auto tool = [this](const char* Name, const QString& Caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        b->setCheckable(true);
        // ToolButtonClick does the exclusion itself. Qt's automatic exclusion would not allow the
        // state with no tool checked, which CurrentTool reports as idle.
        b->setAutoExclusive(false);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    ButtonCloseDemo = new QToolButton(this);
    ButtonCloseDemo->setObjectName(QStringLiteral("ButtonCloseDemo"));
    ButtonCloseDemo->setText(QStringLiteral("Выйти из демо-режима"));
    ButtonUndo = new QToolButton(this);
    ButtonUndo->setObjectName(QStringLiteral("ButtonUndo"));
    ButtonUndo->setText(QStringLiteral("Отменить"));
    ButtonRedo = new QToolButton(this);
    ButtonRedo->setObjectName(QStringLiteral("ButtonRedo"));
    ButtonRedo->setText(QStringLiteral("Повторить"));
    // Both buttons get the width of the longer caption plus 30 pixels on each side, so they look
    // like a pair. It is a minimum, not a fixed width.
    const int undoWidth = std::max(ButtonUndo->fontMetrics().horizontalAdvance(ButtonUndo->text()),
                                   ButtonRedo->fontMetrics().horizontalAdvance(ButtonRedo->text())) +
                          2 * 30;
    ButtonUndo->setMinimumWidth(undoWidth);
    ButtonRedo->setMinimumWidth(undoWidth);
    LabelClear = new QLabel(QStringLiteral("Сбросить всё"), this);
    LabelClear->setObjectName(QStringLiteral("LabelClear"));
    LabelClear->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; the form's eventFilter turns a mouse release on it into
    // ClearAllClick.
    LabelClear->installEventFilter(this);
    ButtonVideo = new QPushButton(QStringLiteral("Посмотреть видеоурок"), this);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    // The lesson page exists only where a site address is set.
    ButtonVideo->setVisible(!WebLink(TWebLink::AnimPhotoVideo).isEmpty());
    top->addWidget(ButtonCloseDemo);
    top->addStretch(1);
    top->addWidget(ButtonUndo);
    top->addWidget(ButtonRedo);
    top->addWidget(LabelClear);
    top->addStretch(1);
    top->addWidget(ButtonVideo);
    root->addLayout(top);

    auto* middle = new QHBoxLayout();
    auto* tools = new QVBoxLayout();
    sLabel1 = new QLabel(QStringLiteral("1. Постройте путь анимации и установите границы"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel2 = new QLabel(QStringLiteral("2. Выделите неподвижные области"), this);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel3 = new QLabel(QStringLiteral("3. Режим удаления объектов"), this);
    sLabel3->setObjectName(QStringLiteral("sLabel3"));
    for (QLabel* l : {sLabel1, sLabel2, sLabel3}) {
        l->setWordWrap(true);
        // The filter lets a double click on these headings open a picture, as on the empty image
        // view.
        l->installEventFilter(this);
    }
    ButtonToolVector = tool("ButtonToolVector", QStringLiteral("ПУТЬ АНИМАЦИИ"));
    ButtonToolAnchor = tool("ButtonToolAnchor", QStringLiteral("ГРАНИЦА"));
    ButtonToolFreez = tool("ButtonToolFreez", QStringLiteral("ЗАМОРОЗИТЬ\nОБЛАСТЬ"));
    ButtonToolDefrost = tool("ButtonToolDefrost", QStringLiteral("РАЗМОРОЗИТЬ\nОБЛАСТЬ"));
    ButtonDeleteObjects = tool("ButtonDeleteObjects", QStringLiteral("УДАЛИТЬ ПУТЬ ИЛИ ГРАНИЦУ"));
    ButtonDeleteObjects->setContentsMargins(20, 0, 20, 0);
    tools->addWidget(sLabel1);
    tools->addWidget(ButtonToolVector);
    tools->addWidget(ButtonToolAnchor);
    tools->addWidget(sLabel2);
    tools->addWidget(ButtonToolFreez);
    tools->addWidget(ButtonToolDefrost);
    tools->addWidget(sLabel3);
    tools->addWidget(ButtonDeleteObjects);
    tools->addSpacing(12);
    EditSpeed = new TsQzSpinEdit(this);
    EditSpeed->setObjectName(QStringLiteral("EditSpeed"));
    // The limits come from the same constants as the speed mappings; the two must change together,
    // or the slider's ends no longer match the field's.
    EditSpeed->SetMinValue(kSpeedMin);
    EditSpeed->SetMaxValue(kSpeedMax);
    EditSpeed->SetAddChar(QStringLiteral("%"));
    EditSpeed->SetValue(100);
    TrackBarSpeed = new QSlider(Qt::Horizontal, this);
    TrackBarSpeed->setObjectName(QStringLiteral("TrackBarSpeed"));
    // The slider's 0 and the field's 100 are the same speed, so the two controls agree before any
    // handler runs.
    TrackBarSpeed->setRange(kBarMin, kBarMax);
    TrackBarSpeed->setValue(0);
    tools->addWidget(TrackBarSpeed);
    tools->addWidget(EditSpeed);
    tools->addStretch(1);
    auto* toolsBox = new QWidget(this);
    toolsBox->setLayout(tools);
    toolsBox->setFixedWidth(250);
    middle->addWidget(toolsBox);

    auto* centre = new QVBoxLayout();
    Image32Editor = new TImage32(this);
    Image32Editor->setObjectName(QStringLiteral("Image32Editor"));
    Image32Editor->SetBitmapAlign(baCenter);
    Image32Editor->SetScaleMode(smScale);
    Image32Editor->SetColor(0xFF404040u);
    Image32Editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The filter needs two events from the view: a double click, which opens a picture, and a
    // resize, which refits everything placed over it.
    Image32Editor->installEventFilter(this);
    centre->addWidget(Image32Editor, 1);
    // A child of the image view, so its geometry is in the view's coordinates and FormResize can
    // lay it exactly over the bitmap's rectangle.
    PanelOpenGL = new TPanelEngine3D(Image32Editor);
    PanelOpenGL->setObjectName(QStringLiteral("PanelOpenGL"));
    PanelSelectPhoto = new QWidget(Image32Editor);
    PanelSelectPhoto->setObjectName(QStringLiteral("PanelSelectPhoto"));
    auto* selectLayout = new QVBoxLayout(PanelSelectPhoto);
    LabelSelectPhoto = new QLabel(QStringLiteral("Выберите фотографию\nдля оживления"), PanelSelectPhoto);
    LabelSelectPhoto->setObjectName(QStringLiteral("LabelSelectPhoto"));
    LabelSelectPhoto->setAlignment(Qt::AlignCenter);
    LabelSelectPhoto->installEventFilter(this);
    ButtonSelectPhoto = new QPushButton(QStringLiteral("Открыть фото"), PanelSelectPhoto);
    ButtonSelectPhoto->setObjectName(QStringLiteral("ButtonSelectPhoto"));
    selectLayout->addWidget(LabelSelectPhoto);
    selectLayout->addWidget(ButtonSelectPhoto, 0, Qt::AlignHCenter);
    // No layout holds this panel or PanelLoad inside the view; they keep these sizes and
    // FormResize moves them to the centre.
    PanelSelectPhoto->resize(320, 120);
    PanelLoad = new QWidget(Image32Editor);
    PanelLoad->setObjectName(QStringLiteral("PanelLoad"));
    // Without its own background the text would be drawn straight over the photo.
    PanelLoad->setAutoFillBackground(true);
    auto* loadLayout = new QVBoxLayout(PanelLoad);
    LabelLoad = new QLabel(QStringLiteral("Пожалуйста подождите, идет расчет анимации..."), PanelLoad);
    LabelLoad->setObjectName(QStringLiteral("LabelLoad"));
    loadLayout->addWidget(LabelLoad);
    PanelLoad->resize(380, 60);
    PanelLoad->hide();

    PanelPlayer = new QWidget(this);
    PanelPlayer->setObjectName(QStringLiteral("PanelPlayer"));
    auto* playerLayout = new QHBoxLayout(PanelPlayer);
    playerLayout->setContentsMargins(0, 0, 0, 0);
    ButtonPlay = new QPushButton(QStringLiteral("Воспроизвести"), PanelPlayer);
    ButtonPlay->setObjectName(QStringLiteral("ButtonPlay"));
    playerLayout->addStretch(1);
    playerLayout->addWidget(ButtonPlay);
    playerLayout->addStretch(1);
    centre->addWidget(PanelPlayer);

    PanelDemos = new QWidget(this);
    PanelDemos->setObjectName(QStringLiteral("PanelDemos"));
    auto* demos = new QVBoxLayout(PanelDemos);
    demos->setContentsMargins(0, 0, 0, 0);
    auto* demosTop = new QHBoxLayout();
    LabelDemoTitle = new QLabel(QStringLiteral("Демо фотографии:"), PanelDemos);
    LabelDemoTitle->setObjectName(QStringLiteral("LabelDemoTitle"));
    LabelDemoTitle->installEventFilter(this);
    ButtonClosePanelDemos = new QToolButton(PanelDemos);
    ButtonClosePanelDemos->setObjectName(QStringLiteral("ButtonClosePanelDemos"));
    ButtonClosePanelDemos->setToolTip(QStringLiteral("Скрыть панель"));
    ButtonClosePanelDemos->setCheckable(true);
    ButtonClosePanelDemos->setText(QStringLiteral("–"));
    demosTop->addWidget(LabelDemoTitle);
    demosTop->addStretch(1);
    demosTop->addWidget(ButtonClosePanelDemos);
    demos->addLayout(demosTop);
    PanelDemosClient = new QWidget(PanelDemos);
    PanelDemosClient->setObjectName(QStringLiteral("PanelDemosClient"));
    auto* strip = new QHBoxLayout(PanelDemosClient);
    strip->setContentsMargins(0, 0, 0, 0);
    // Makes one thumbnail. Tag tells DemoButtonClick what was chosen: 1 to 4 are the demos and -1
    // is the way back to the user's own photo.
    auto thumb = [this](const QString& Name, int Tag) {
        auto* b = new TDemoThumb(PanelDemosClient);
        b->setObjectName(Name);
        b->setProperty("Tag", Tag);
        b->setCursor(Qt::PointingHandCursor);
        b->setIconSize(QSize(120, 80));
        b->setAutoRaise(true);
        b->setAutoFillBackground(true);
        b->installEventFilter(this);
        // Tag is captured by value, since the parameter is gone by the time the button is clicked.
        connect(b, &QToolButton::clicked, this, [this, Tag] { DemoButtonClick(Tag); });
        return b;
    };
    strip->addStretch(1);
    ButtonCloseDemoPreview = thumb(QStringLiteral("ButtonCloseDemoPreview"), -1);
    ButtonCloseDemoPreview->setToolTip(QStringLiteral("Вернуться к исходной фотографии"));
    // Hidden explicitly, because LayoutDemoStrip and CheckDemoHover ask isHidden to learn whether
    // this thumbnail takes part in the row.
    ButtonCloseDemoPreview->hide();
    strip->addWidget(ButtonCloseDemoPreview);
    for (int i = 0; i < 4; ++i) {
        // Names and tags count from 1 while the array counts from 0: ButtonDemo[0] is
        // "ButtonDemo1" with tag 1.
        ButtonDemo[i] = thumb(QStringLiteral("ButtonDemo%1").arg(i + 1), i + 1);
        strip->addWidget(ButtonDemo[i]);
    }
    strip->addStretch(1);
    demos->addWidget(PanelDemosClient);
    for (QWidget* w : {static_cast<QWidget*>(PanelDemos), PanelDemosClient}) {
        // Without tracking, Qt sends move events only while a button is held, and CheckDemoHover
        // would not notice the pointer leaving the row.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // Null means no thumbnail is under the pointer, so all five start in the view's background
    // colour.
    HoverDemoThumb(nullptr);
    PanelDemos->setFixedHeight(kDemoHeightOpen);
    centre->addWidget(PanelDemos);
    middle->addLayout(centre, 1);
    root->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout();
    ButtonSave = new QPushButton(QStringLiteral("Применить"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    bottom->addStretch(1);
    bottom->addWidget(ButtonSave);
    bottom->addWidget(ButtonCancel);
    root->addLayout(bottom);

    TimerOpenGL = new QTimer(this);
    TimerOpenGL->setObjectName(QStringLiteral("TimerOpenGL"));
    // 50 ms is about twenty preview steps a second.
    TimerOpenGL->setInterval(50);
    TimerUpdateSpeedOnLayer = new QTimer(this);
    TimerUpdateSpeedOnLayer->setObjectName(QStringLiteral("TimerUpdateSpeedOnLayer"));
    // Starting a running timer begins its wait again, so dragging the slider or typing several
    // digits ends in one update and one undo step, 400 ms after the last change.
    TimerUpdateSpeedOnLayer->setInterval(400);
    TimerUpdateSpeedOnLayer->setSingleShot(true);
    TimerOnActivate = new QTimer(this);
    TimerOnActivate->setObjectName(QStringLiteral("TimerOnActivate"));
    TimerOnActivate->setInterval(400);
    TimerOnActivate->setSingleShot(true);

    for (QToolButton* b :
         {ButtonToolVector, ButtonToolAnchor, ButtonToolFreez, ButtonToolDefrost, ButtonDeleteObjects})
        connect(b, &QToolButton::clicked, this, [this, b] { ToolButtonClick(b); });
    connect(ButtonSelectPhoto, &QPushButton::clicked, this, [this] { OpenPicture(); });
    connect(ButtonPlay, &QPushButton::clicked, this, [this] { ButtonPlayClick(); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        // The window closes only when generation succeeded; after a refused question or an error
        // it stays open with the drawing intact.
        if (ButtonSaveClick()) done(QDialog::Accepted);
    });
    // done does not send a close event, so Cancel leaves without the question closeEvent asks.
    // IDIGNORE gives the caller a result different from Accepted.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(IDIGNORE); });
    connect(ButtonUndo, &QToolButton::clicked, this, [this] { ButtonUndoClick(); });
    connect(ButtonRedo, &QToolButton::clicked, this, [this] { ButtonRedoClick(); });
    connect(ButtonCloseDemo, &QToolButton::clicked, this, [this] {
        // The preview has to stop before the picture it plays is replaced.
        StopPreview();
        CloseDemoPhoto();
    });
    connect(ButtonClosePanelDemos, &QToolButton::clicked, this, [this] { ButtonClosePanelDemosClick(); });
    connect(ButtonVideo, &QPushButton::clicked, this, [] {
        const QString page = WebLink(TWebLink::AnimPhotoVideo);
        if (!page.isEmpty()) ShellOpen(page);
    });
    // textChanged also fires when the program sets the text; UpdatingComponents is what tells such
    // changes from the user's.
    connect(EditSpeed->Edit(), &QLineEdit::textChanged, this, [this] { EditSpeedChange(true); });
    connect(TrackBarSpeed, &QSlider::valueChanged, this, [this] { TrackBarSpeedChange(); });
    connect(TimerUpdateSpeedOnLayer, &QTimer::timeout, this, [this] { TimerUpdateSpeedOnLayerTimer(true); });
    connect(TimerOpenGL, &QTimer::timeout, this, [this] { TimerOpenGLTimer(); });
    connect(TimerOnActivate, &QTimer::timeout, this, [this] {
        TimerOnActivate->stop();
        // Checked at the time of the call, so clearing the function switches the offer off.
        if (OfferTutorial) OfferTutorial(this);
    });
    // The glyphs the build draws (Resources/Controls/AnimPhoto.*.png).
    const std::pair<QAbstractButton*, const char*> glyphs[] = {{ButtonToolVector, "Path"},
                                                               {ButtonToolAnchor, "Anchor"},
                                                               {ButtonToolFreez, "Freeze"},
                                                               {ButtonToolDefrost, "Defrost"},
                                                               {ButtonDeleteObjects, "Delete"},
                                                               {ButtonUndo, "Undo"},
                                                               {ButtonRedo, "Redo"},
                                                               {ButtonPlay, "Play"}};
    for (const auto& [button, name] : glyphs) {
        const QImage art = ControlArt(QStringLiteral("AnimPhoto.") + QLatin1String(name));
        // A glyph that is not found leaves the button with its text alone.
        if (!art.isNull()) button->setIcon(QIcon(QPixmap::fromImage(art)));
    }
    for (QToolButton* b :
         {ButtonToolVector, ButtonToolAnchor, ButtonToolFreez, ButtonToolDefrost, ButtonDeleteObjects})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ButtonUndo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ButtonRedo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QImage clear = ControlArt(QStringLiteral("AnimPhoto.Clear"));
    ImageClear = new QLabel(this);
    ImageClear->setObjectName(QStringLiteral("ImageClear"));
    if (!clear.isNull()) ImageClear->setPixmap(QPixmap::fromImage(clear));
    ImageClear->setCursor(Qt::PointingHandCursor);
    ImageClear->installEventFilter(this);
    // Looks up the label's position so the icon lands directly before it, whatever stands to the
    // left in the bar.
    top->insertWidget(top->indexOf(LabelClear), ImageClear);
    Image32Editor->OnMouseDown = [this](TMouseButton Button, TShiftState Shift, int X, int Y, TCustomLayer*) {
        // Anything but the left button is passed on as the right one, middle included;
        // ImageMouseDown acts on the left button only.
        ImageMouseDown(Button == mbLeft ? Qt::LeftButton : Qt::RightButton, X, Y, (Shift & ssDouble) != 0);
    };
    Image32Editor->OnMouseMove = [this](TShiftState, int X, int Y, TCustomLayer*) { ImageMouseMove(X, Y); };
    Image32Editor->OnMouseUp = [this](TMouseButton, TShiftState, int X, int Y, TCustomLayer*) {
        ImageMouseUp(X, Y);
    };
}

// ---- picture ----------------------------------------------------------------------

bool TFormAnimPhotoEditor::LoadImageToEditor(const QString& FileName) {
    // Used when Qt reports no primary screen. The size bounds both the loading and the later
    // shrinking of the editing copy.
    QSize screen(1920, 1080);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    TBitmap32& bitmap = Image32Editor->Bitmap();
    // An empty name is turned into an error, so it takes the same failure path as an unreadable
    // file; it is only left out of the log.
    const QString error =
        FileName.isEmpty() ? QStringLiteral("no file")
                           : LoadPictureToBitmap32(&bitmap, FileName, screen.width(), screen.height(), true);
    // Both are checked, because a load without an error text could still leave an empty bitmap.
    if (error.isEmpty() && !bitmap.Empty()) {
        ImageFileName = FileName;
        // The editing copy fits the monitor; the preview and the layer keep the file.
        if (bitmap.Width() > screen.width() || bitmap.Height() > screen.height())
            ResizeBitmap32(&bitmap, screen.width(), screen.height(), true);
        Image32Editor->Changed();
        FormResize();
        Preview->LoadImageToOpenGL(FileName);
        // Comes after any shrinking, so the brush mask is brought up to date with the bitmap's
        // final size.
        AnimationLayer->UpdateBrushMask();
        return true;
    }
    if (!error.isEmpty() && AppLog && !FileName.isEmpty())
        AppLog->LogW(QStringLiteral("Living-photo editor: %1: %2").arg(FileName, error));
    // A failed load leaves no picture at all, not the previous one; UpdateComponents then shows
    // the "open photo" panel again.
    bitmap.Delete();
    Image32Editor->Changed();
    FormResize();
    AnimationLayer->UpdateBrushMask();
    return false;
}

void TFormAnimPhotoEditor::OpenPicture() {
    // Opens a picture only into an empty editor. This makes the many double-click places harmless
    // once a photo is loaded.
    if (!Image32Editor->Bitmap().Empty()) return;
    try {
        const QString file = OpenPictureDialog ? OpenPictureDialog() : QString();
        // After a successful load the path tool is chosen, so the user can draw at once.
        if (!file.isEmpty() && LoadImageToEditor(file)) ToolButtonClick(ButtonToolVector);
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogW(QStringLiteral("Living-photo editor: %1").arg(e.what()));
    }
    // Runs after a cancel, a failed load or an exception as well, so the controls always match the
    // bitmap that is really there.
    UpdateComponents();
}

// ---- controls ---------------------------------------------------------------------

int TFormAnimPhotoEditor::CurrentTool() const {
    // The checked button is the only record of the tool. Deleting is not a mode of the layer, so
    // it gets the form's own number 5, which the mouse handlers test for; it must differ from the
    // layer's pm values.
    if (ButtonToolVector->isChecked()) return TAnimationViewLayer::pmVector;
    if (ButtonToolAnchor->isChecked()) return TAnimationViewLayer::pmAnchor;
    if (ButtonToolFreez->isChecked()) return TAnimationViewLayer::pmFreez;
    if (ButtonToolDefrost->isChecked()) return TAnimationViewLayer::pmDefrost;
    if (ButtonDeleteObjects->isChecked()) return 5;
    return TAnimationViewLayer::pmIdle;
}

void TFormAnimPhotoEditor::ToolButtonClick(QToolButton* Button) {
    StopPreview();
    for (QToolButton* b :
         {ButtonToolVector, ButtonToolAnchor, ButtonToolFreez, ButtonToolDefrost, ButtonDeleteObjects})
        b->setChecked(b == Button);
    // The hint appears for the first two choices of the delete tool: the count goes from 0 to 1 to
    // 2 and then fails the test. It is stored with the window settings, so it carries over to the
    // next session.
    if (Button == ButtonDeleteObjects && CountMsgDeleteObjects < 2) {
        CountMsgDeleteObjects = std::min(3, CountMsgDeleteObjects + 1);
        MessageBox(MSG_INF_ANIM_DEL_OBJECTS, MB_OK | MB_ICONINFORMATION);
    }
    UpdateComponents();
}

void TFormAnimPhotoEditor::UpdateComponents() {
    // The flag's former value is put back at the end instead of false, so a call made while
    // another update is running does not lift that one's guard.
    const bool saved = UpdatingComponents;
    UpdatingComponents = true;
    const bool picture = !Image32Editor->Bitmap().Empty();
    PanelSelectPhoto->setVisible(!picture);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonToolVector, ButtonToolAnchor, ButtonToolFreez,
                                                      ButtonToolDefrost, TrackBarSpeed, EditSpeed})
        w->setEnabled(picture);
    const bool objects = picture && AnimationLayer->CountObjects() > 0;
    ButtonDeleteObjects->setEnabled(objects);
    // Once the last object is gone there is nothing to delete, so the path tool takes over.
    // setChecked does not emit clicked, so ToolButtonClick is not run from here.
    if (ButtonDeleteObjects->isChecked() && !objects) {
        ButtonDeleteObjects->setChecked(false);
        ButtonToolVector->setChecked(true);
    }
    const bool playing = IsPreviewPlaying();
    ButtonPlay->setText(playing ? CAPTION_ANIM_EDITOR_STOP : CAPTION_ANIM_EDITOR_PLAY);
    const QImage glyph =
        ControlArt(playing ? QStringLiteral("AnimPhoto.Stop") : QStringLiteral("AnimPhoto.Play"));
    if (!glyph.isNull()) ButtonPlay->setIcon(QIcon(QPixmap::fromImage(glyph)));
    PanelPlayer->setVisible(picture);
    // Clearing makes sense when there is either an object or a painted frozen area; a mask without
    // any path is enough.
    LabelClear->setEnabled(picture &&
                           (AnimationLayer->CountObjects() > 0 || !AnimationLayer->IsEmptyFreezMask()));
    ButtonCloseDemo->setVisible(IsDemoModeActive);
    // Always enabled in demo mode, because with no demo step left ButtonUndoClick closes the demo
    // instead.
    ButtonUndo->setEnabled(IsDemoModeActive || HistoryManager->UndoActive());
    ButtonRedo->setEnabled(ActiveHistory()->RedoActive());
    const bool thumb = IsDemoModeActive && !ButtonCloseDemoPreview->icon().isNull();
    // Compared first, so the strip's layout is disturbed only when the thumbnail really appears or
    // goes.
    if (ButtonCloseDemoPreview->isVisible() != thumb) ButtonCloseDemoPreview->setVisible(thumb);
    ButtonClosePanelDemos->setChecked(FDemoPanelFolded);
    // Gives the checked tool another skin section than the rest, so the skin can show which one is
    // active.
    for (QToolButton* b :
         {ButtonToolVector, ButtonToolAnchor, ButtonToolFreez, ButtonToolDefrost, ButtonDeleteObjects})
        b->setProperty("SkinSection", b->isChecked() ? "BUTTON_GRAY_1" : "SPEEDBUTTON");
    UpdatingComponents = saved;
}

AnimPhotoHistory::THistoryManager* TFormAnimPhotoEditor::ActiveHistory() const {
    return IsDemoModeActive ? HistoryManagerDemo.get() : HistoryManager.get();
}

void TFormAnimPhotoEditor::AddToHistory(THistoryRecordType RecordType) {
    // Call this before the change: the record has to take the state that Undo will bring back.
    ActiveHistory()->AddRecord(RecordType);
}

void TFormAnimPhotoEditor::StartRemoveObject(int TypeObject, int ObjectIndex) {
    const QString question =
        TypeObject == TAnimationViewLayer::otPath ? MSG_QUE_DEL_ANIM_VECTOR : MSG_QUE_DEL_ANIM_ANCHOR;
    if (MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Recorded only after Yes, so a refused question leaves no empty undo step; and before the
    // removal, so the object can be restored.
    AddToHistory(hrtAnimation);
    AnimationLayer->RemoveObject(TypeObject, ObjectIndex);
    Image32Editor->Changed();
    UpdateComponents();
}

// ---- speed ------------------------------------------------------------------------

void TFormAnimPhotoEditor::EditSpeedChange(bool FromUser) {
    // Without the guard the two controls would answer each other: a typed 201 moves the slider,
    // whose handler would write an even speed back into the field while the user is typing.
    if (UpdatingComponents) return;
    UpdatingComponents = true;
    TrackBarSpeed->setValue(AnimSpeedToTrackBar(GetSpinEditValue(EditSpeed, 100)));
    UpdatingComponents = false;
    // Only the user's changes start the timer; a speed restored from a history must not create a
    // new history record.
    if (FromUser) TimerUpdateSpeedOnLayer->start();
}

void TFormAnimPhotoEditor::TrackBarSpeedChange() {
    // The mirror of EditSpeedChange, with the same guard, so setting the field does not move the
    // slider again under the user's hand.
    if (UpdatingComponents) return;
    UpdatingComponents = true;
    EditSpeed->SetValue(AnimTrackBarToSpeed(TrackBarSpeed->value()));
    UpdatingComponents = false;
    TimerUpdateSpeedOnLayer->start();
}

void TFormAnimPhotoEditor::TimerUpdateSpeedOnLayerTimer(bool FromTimer) {
    // True when the user's change has settled, false when ShowRestoredSpeed only needs the value
    // passed to the layer.
    if (FromTimer) {
        TimerUpdateSpeedOnLayer->stop();
        AddToHistory(hrtAnimation); // still holds the old speed
    }
    // The layer gets the speed in percent as shown in the field, not in the 0.04 scale of
    // AnimPercentToLayerSpeed.
    AnimationLayer->AnimationSpeed = GetSpinEditValue(EditSpeed, 100);
    // The new record makes Undo available at once.
    if (FromTimer) UpdateComponents();
}

int TFormAnimPhotoEditor::EditorSpeedPercent() {
    return GetSpinEditValue(EditSpeed, 100);
}

// Sets the field under the guard, then moves the slider and updates the layer directly. Neither
// step writes a record or starts the timer, so showing a restored speed does not itself become an
// undo step.
void TFormAnimPhotoEditor::ShowRestoredSpeed(int Speed) {
    UpdatingComponents = true;
    EditSpeed->SetValue(Speed);
    UpdatingComponents = false;
    EditSpeedChange(false);
    TimerUpdateSpeedOnLayerTimer(false);
}

// ---- mouse ------------------------------------------------------------------------

void TFormAnimPhotoEditor::ImageMouseDown(Qt::MouseButton Button, int X, int Y, bool DoubleClick) {
    // The second press of a double click is dropped too, so it does not begin another stroke or
    // add a record.
    if (Image32Editor->Bitmap().Empty() || DoubleClick || Button != Qt::LeftButton) return;
    TAnimationViewLayer& l = *AnimationLayer;
    // If the last stroke was never finished by a release, it is ended here with false, where
    // ImageMouseUp passes true, before the next one begins.
    if (l.IsPainting()) l.EndPaint(X, Y, false);
    switch (CurrentTool()) {
    case TAnimationViewLayer::pmVector:
        // Each stroke records the state before its first point, so one Undo takes back the whole
        // stroke. Paths and borders use the animation record, brushes the mask record.
        AddToHistory(hrtAnimation);
        l.BeginPaintVector(X, Y);
        break;
    case TAnimationViewLayer::pmAnchor:
        AddToHistory(hrtAnimation);
        l.BeginPaintAnchor(X, Y);
        break;
    case TAnimationViewLayer::pmFreez:
        AddToHistory(hrtFreezMask);
        l.BeginPaintBrush(false, X, Y);
        break;
    case TAnimationViewLayer::pmDefrost:
        AddToHistory(hrtFreezMask);
        l.BeginPaintBrush(true, X, Y);
        break;
    // The delete tool. Nothing is recorded here, since StartRemoveObject still asks the user; a
    // click that hits no object does nothing.
    case 5: {
        int index = -1, type = -1;
        if (l.HitTestObjects(X, Y, index, type)) StartRemoveObject(type, index);
        break;
    }
    default:
        break;
    }
}

void TFormAnimPhotoEditor::ImageMouseMove(int X, int Y) {
    if (Image32Editor->Bitmap().Empty()) return;
    TAnimationViewLayer& l = *AnimationLayer;
    // A stroke in progress takes every move. Otherwise only the delete tool reacts, showing a hand
    // over an object a click would remove.
    if (l.IsPainting()) {
        l.PaintPoint(X, Y);
    } else if (CurrentTool() == 5) {
        int index = -1, type = -1;
        Image32Editor->setCursor(l.HitTestObjects(X, Y, index, type) ? Qt::PointingHandCursor
                                                                     : Qt::ArrowCursor);
    }
}

void TFormAnimPhotoEditor::ImageMouseUp(int X, int Y) {
    if (Image32Editor->Bitmap().Empty()) return;
    // A release can come without a stroke, for example with the delete tool, so this is checked
    // first.
    if (AnimationLayer->IsPainting()) AnimationLayer->EndPaint(X, Y, true);
    Image32Editor->Changed();
    // The finished stroke may be the first object, which makes the delete tool, Clear and Undo
    // available.
    UpdateComponents();
}

// ---- play, apply, clear, undo -----------------------------------------------------------

bool TFormAnimPhotoEditor::IsPreviewPlaying() const {
    // The null test covers calls made before the constructor has created the preview.
    return Preview && Preview->IsPlayingAnimation();
}

void TFormAnimPhotoEditor::StopPreview() {
    // Does nothing when no preview runs, so handlers call it without asking. The play button's
    // caption is left to the caller's UpdateComponents.
    if (IsPreviewPlaying()) {
        Preview->StopAnimation();
        TimerOpenGL->stop();
    }
}

// Shared by Play and Apply: the layer computes the mask and animation data for the file names held
// by the form. A failure is reported here, so callers need no message of their own.
bool TFormAnimPhotoEditor::Generate() {
    if (AnimationLayer->GenerateAll(MaskFileName, DataAnimFileName1, DataAnimFileName2, true, true, false))
        return true;
    MessageBox(MSG_ERR_ANIM_GENERATE, MB_OK | MB_ICONERROR);
    return false;
}

void TFormAnimPhotoEditor::ButtonPlayClick() {
    // The same button starts and stops, so a click while playing only stops.
    if (IsPreviewPlaying()) {
        StopPreview();
        UpdateComponents();
        return;
    }
    if (AnimationLayer->IsEmpty()) {
        MessageBox(MSG_INF_NOT_FOUND_VECTORS, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Fits the panel and the preview to the picture as it is shown now, before anything is drawn.
    FormResize();
    if (Generate()) {
        // The mask generated a moment ago must reach the preview before playing starts.
        Preview->LoadFreezToOpenGL(MaskFileName);
        if (Preview->PlayAnimation()) {
            // The timer runs only after the preview has really started; each tick then draws the
            // next step.
            TimerOpenGL->start();
        } else {
            MessageBox(MSG_ERR_ANIM_PREVIEW, MB_OK | MB_ICONWARNING);
        }
    }
    UpdateComponents();
}

bool TFormAnimPhotoEditor::ButtonSaveClick() {
    if (AnimationLayer->IsEmpty()) {
        MessageBox(MSG_INF_NOT_FOUND_VECTORS, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (IsDemoModeActive) {
        // Applying a demo would replace the user's own work, so it is confirmed first, with a
        // wording that depends on whether an existing layer is being edited.
        const QString question = EditLayer ? MSG_QUE_ANIM_PHOTO_REPLACE_1 : MSG_QUE_ANIM_PHOTO_REPLACE_2;
        if (MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    StopPreview();
    // True only when there are paths, the demo question was accepted and generation succeeded;
    // callers close the window on that.
    const bool ok = Generate();
    UpdateComponents();
    return ok;
}

void TFormAnimPhotoEditor::ClearAllClick() {
    // Needed although a disabled label gets no clicks: ImageClear beside it also leads here and is
    // not disabled with it.
    if (!LabelClear->isEnabled()) return;
    StopPreview();
    if (MessageBox(MSG_QUE_CLEAR_ANIM_DATA, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The full record kind, because both the objects and the frozen areas are about to go.
    AddToHistory(hrtAll);
    AnimationLayer->ClearAll();
    Image32Editor->Changed();
    UpdateComponents();
}

void TFormAnimPhotoEditor::ButtonUndoClick() {
    StopPreview();
    // Demo steps are undone first; when none are left, one more Undo leaves the demo and returns
    // to the user's photo.
    if (IsDemoModeActive) {
        if (HistoryManagerDemo->UndoActive())
            HistoryManagerDemo->Undo();
        else
            CloseDemoPhoto();
    } else if (HistoryManager->UndoActive()) {
        HistoryManager->Undo();
    }
    Image32Editor->Changed();
    UpdateComponents();
}

void TFormAnimPhotoEditor::ButtonRedoClick() {
    StopPreview();
    if (ActiveHistory()->RedoActive()) ActiveHistory()->Redo();
    Image32Editor->Changed();
    UpdateComponents();
}

void TFormAnimPhotoEditor::TimerOpenGLTimer() {
    // Catches a tick that arrives after playing has ended.
    if (!IsPreviewPlaying()) return;
    const TAnimationViewLayer& l = *AnimationLayer;
    // The triangles and the speed are read from the layer at each tick, so a speed change takes
    // effect while the preview is running.
    Preview->OnOpenGLTimer(l.TriPoints, l.TriColors, l.TriIndices, l.AnimationSpeed);
}

void TFormAnimPhotoEditor::ShowWait(bool Waiting) {
    PanelLoad->setVisible(Waiting);
    // The preview panel and this one share a parent, so the waiting text must be brought to the
    // front to be seen.
    if (Waiting) PanelLoad->raise();
    // Disabling the whole window keeps the user from drawing or closing it while the layer is
    // generating.
    setEnabled(!Waiting);
}

void TFormAnimPhotoEditor::ForwardFreezMask(const QString& FileName) {
    Preview->LoadFreezToOpenGL(FileName);
}

// ---- layout and window values -------------------------------------------------------------

void TFormAnimPhotoEditor::FormResize() {
    // A resize can reach the form before createControls has made the view.
    if (!Image32Editor) return;
    FitImage32Scale(Image32Editor, 0);
    const QRect view = Image32Editor->rect();
    // Both centres are relative to their own corner, so the difference is the top-left position:
    // an 800 pixel wide view and a 320 pixel panel give 399 - 159 = 240.
    PanelSelectPhoto->move(view.center() - PanelSelectPhoto->rect().center());
    PanelLoad->move(view.center() - PanelLoad->rect().center());
    LayoutDemoStrip();
    const TRect r = Image32Editor->GetBitmapRect();
    const QRect shown(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    // With no picture there is no rectangle to cover, and the panel keeps its last geometry.
    if (!shown.isEmpty()) {
        PanelOpenGL->setGeometry(shown);
        Preview->OnResizeOpenGL(shown.width(), shown.height());
    }
}

void TFormAnimPhotoEditor::LayoutDemoStrip() {
    // The return thumbnail and the four demos sit centred in the strip's
    // own layout; the fourth demo gives way when five do not fit.
    if (!PanelDemosClient) return;
    const int w = ButtonDemo[0]->sizeHint().width();
    const int g = 6;
    // isHidden tells whether the thumbnail itself was hidden; isVisible would also be false while
    // the window is not yet on screen.
    const bool back = !ButtonCloseDemoPreview->isHidden();
    // Five widths and four gaps must fit: with thumbnails 130 wide that is 5 * 130 + 4 * 6 = 674,
    // so the strip must be wider than that. A width of 0 means no layout has happened yet, and the
    // fourth demo stays for now.
    ButtonDemo[3]->setVisible(!back || 5 * w + 4 * g < PanelDemosClient->width() ||
                              PanelDemosClient->width() == 0);
}

void TFormAnimPhotoEditor::LoadFormSettings() {
    // Eight tenths of the smaller of screen and work area, then the stored values.
    FitFormToMonitor(this);
    QRect work = PlacementWorkArea(this);
    QSize screen = work.size();
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = screen.boundedTo(s->size());
    // The division comes first and drops the remainder: 1366 gives 136 * 8 = 1088. The window's
    // minimum size wins on small screens.
    resize(std::max(minimumWidth(), screen.width() / 10 * 8),
           std::max(minimumHeight(), screen.height() / 10 * 8));
    try {
        TRegistry reg;
        // Without the settings key the default size just set stays in force.
        if (!OpenSharedSettingsKey(&reg)) return;
        const QString name = objectName();
        if (reg.ValueExists(name + QStringLiteral("WS"))) {
            const int state = reg.ReadInteger(name + QStringLiteral("WS"));
            // 2 is the value SaveFormSettings writes for a maximized window. Only for the other
            // states are the stored width and height used, and never below the minimum.
            if (state == 2) {
                setWindowState(Qt::WindowMaximized);
            } else if (reg.ValueExists(name + QStringLiteral("W")) &&
                       reg.ValueExists(name + QStringLiteral("H"))) {
                resize(std::max(minimumWidth(), reg.ReadInteger(name + QStringLiteral("W"))),
                       std::max(minimumHeight(), reg.ReadInteger(name + QStringLiteral("H"))));
            }
        }
        // Clamped, so a damaged value cannot push the hint counter outside its 0 to 3 range.
        if (reg.ValueExists(name + QStringLiteral("BDOI")))
            CountMsgDeleteObjects = std::clamp(reg.ReadInteger(name + QStringLiteral("BDOI")), 0, 3);
        // PDP is true for an open strip, so only a stored false folds it; a missing value leaves
        // it as it is.
        if (reg.ValueExists(name + QStringLiteral("PDP")) && !reg.ReadBool(name + QStringLiteral("PDP")))
            ButtonClosePanelDemosClick();
    } catch (...) {
        // The window keeps its defaults.
    }
}

void TFormAnimPhotoEditor::SaveFormSettings() {
    // Called from the destructor, where an escaping exception would end the program, so every
    // failure stays in here.
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        const QString name = objectName();
        const bool maximized = windowState() & Qt::WindowMaximized;
        reg.WriteInteger(name + QStringLiteral("WS"), maximized ? 2 : 0);
        // The size of a maximized window is not stored, so the last normal size remains available.
        if (!maximized) {
            reg.WriteInteger(name + QStringLiteral("W"), width());
            reg.WriteInteger(name + QStringLiteral("H"), height());
        }
        reg.WriteInteger(name + QStringLiteral("BDOI"), CountMsgDeleteObjects);
        reg.WriteBool(name + QStringLiteral("PDP"), !FDemoPanelFolded);
    } catch (...) {
        // Not remembered this time.
    }
}

// ---- events -------------------------------------------------------------------------

void TFormAnimPhotoEditor::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Preview) return;
    // Paired with OnHideOpenGL in hideEvent: the preview is tied to the panel at each show and
    // released at each hide.
    Preview->OnShowOpenGL(PanelOpenGL);
    FormResize();
    // Loads the layer on the first show only. Showing the window again would otherwise overwrite
    // the user's edits; the mark is set before loading, so a show event during it does not start a
    // second load.
    if (EditLayer && !property("LayerLoaded").toBool()) {
        setProperty("LayerLoaded", true);
        LoadFromLayer(1, EditLayer);
    }
}

void TFormAnimPhotoEditor::hideEvent(QHideEvent* Event) {
    // Playing must end before the preview gives up its panel.
    StopPreview();
    if (Preview) Preview->OnHideOpenGL();
    QDialog::hideEvent(Event);
}

void TFormAnimPhotoEditor::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    FormResize();
}

void TFormAnimPhotoEditor::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    // Only the first activation counts, so the tutorial is offered once per window, 400 ms after
    // the window became active.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && !FActivated) {
        FActivated = true;
        TimerOnActivate->start();
    }
}

void TFormAnimPhotoEditor::closeEvent(QCloseEvent* Event) {
    // The close box (or Esc): a question only when something was recorded.
    if (HistoryManager->CountItems() == 0 && HistoryManagerDemo->CountItems() == 0) {
        QDialog::closeEvent(Event);
        return;
    }
    const int answer = MessageBox(MSG_QUE_SAVE_CHANGES_ANIM_PHOTO, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
        Event->ignore();
        return;
    }
    if (answer == IDYES) {
        // The event is ignored even for Yes, because done closes the window itself; if applying
        // fails, the window simply stays open.
        Event->ignore();
        if (ButtonSaveClick()) done(QDialog::Accepted);
        return;
    }
    // Reached with No: the window closes and nothing is generated.
    QDialog::closeEvent(Event);
}

bool TFormAnimPhotoEditor::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick &&
        (Watched == Image32Editor || Watched == LabelSelectPhoto || Watched == LabelDemoTitle ||
         Watched == sLabel1 || Watched == sLabel2 || Watched == sLabel3)) {
        OpenPicture();
        // The labels' double click ends here, while the image view still gets its own, which
        // ImageMouseDown then ignores.
        return Watched != Image32Editor;
    }
    if (Event->type() == QEvent::MouseButtonRelease && (Watched == LabelClear || Watched == ImageClear))
        ClearAllClick();
    // The view can change size without the window doing so, for example when the demo strip folds,
    // and the form's resizeEvent would miss that.
    if (Event->type() == QEvent::Resize && Watched == Image32Editor) FormResize();
    const bool thumb =
        Watched == ButtonCloseDemoPreview ||
        std::find(std::begin(ButtonDemo), std::end(ButtonDemo), Watched) != std::end(ButtonDemo);
    // The test above has shown that Watched is one of the five thumbnails, so the cast holds.
    if (thumb && Event->type() == QEvent::Enter) HoverDemoThumb(static_cast<QToolButton*>(Watched));
    // Entering highlights at once, but leaving only asks CheckDemoHover, which decides by the
    // pointer's position in the row.
    if ((thumb || Watched == PanelDemos || Watched == PanelDemosClient) &&
        (Event->type() == QEvent::Leave || Event->type() == QEvent::MouseMove))
        CheckDemoHover();
    return QDialog::eventFilter(Watched, Event);
}

void TFormAnimPhotoEditor::HoverDemoThumb(QToolButton* Over) {
    const QColor view = QColor::fromRgba(Image32Editor ? Image32Editor->Color() : 0xFF404040u);
    const QColor hover = QColor::fromRgba(kDemoHoverColor);
    // Goes over all five, so highlighting one thumbnail also takes the highlight from the previous
    // one.
    for (QToolButton* b :
         {ButtonCloseDemoPreview, ButtonDemo[0], ButtonDemo[1], ButtonDemo[2], ButtonDemo[3]}) {
        if (!b) continue;
        QPalette p = b->palette();
        const QColor c = b == Over ? hover : view;
        // An unchanged colour is skipped, since each new palette causes a repaint and this runs on
        // every mouse move outside the row.
        if (p.color(QPalette::Button) == c) continue;
        p.setColor(QPalette::Button, c);
        p.setColor(QPalette::Window, c);
        b->setPalette(p);
    }
}

void TFormAnimPhotoEditor::CheckDemoHover() {
    if (!PanelDemosClient || !ButtonDemo[0] || !ButtonDemo[3]) return;
    QToolButton* first = !ButtonCloseDemoPreview->isHidden() ? ButtonCloseDemoPreview : ButtonDemo[0];
    // Taken from the cursor, not the event, because the events come from several widgets, each
    // with its own coordinates.
    const QPoint at = PanelDemosClient->mapFromGlobal(QCursor::pos());
    // The row reaches 24 pixels past its outer thumbnails. Within it, gaps included, the last
    // highlight stays, so it does not flicker as the pointer goes from one thumbnail to the next.
    const int left = first->geometry().left() - 24, right = ButtonDemo[3]->geometry().right() + 24;
    const bool inRow = PanelDemosClient->isVisible() && PanelDemosClient->rect().contains(at) &&
                       at.x() >= left && at.x() <= right;
    if (!inRow) HoverDemoThumb(nullptr);
}
