// The slide-as-layer frame.
#include "FrameSlideLayers.h"
#include "ActionsSkins.h"

#include "DlgEditor.h"
#include "InterfaceTexts.h"
#include "LayerPageFrame.h"
#include "Localization.h"
#include "Slide.h"
#include "VeyEffectLayers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the page of controls for a slide shown as a layer and passes its button clicks on to the
// editor's MouseArea, which does the zooming, turning and resetting. In the other direction
// LayerSlideToComponents asks GetLayerSlide for the editor's current layer and shows in a label
// which of two slides it stands for. The frame keeps no layer pointer between calls, so a change
// of selection leaves nothing stale here. The frame's address lives in one global, which the
// destructor clears.
TFormLayerSlide* FormLayerSlide = nullptr;

TFormLayerSlide::TFormLayerSlide(TFormEditor* Editor)
    : QWidget(Editor->LayerPages[lpLayerSlide]), FEditor(Editor) {
    setObjectName(QStringLiteral("FormLayerSlide"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("PanelTitleLayerSlide"));
    auto* titleLayout = new QHBoxLayout(title);
    LabelTitleLayerSlide = new QLabel(QStringLiteral("Слайд:"), title);
    LabelTitleLayerSlide->setObjectName(QStringLiteral("LabelTitleLayerSlide"));
    titleLayout->addWidget(LabelTitleLayerSlide);
    // The tag is stored on the button itself, and the click handlers below hand that same button
    // to MouseArea, so the number travels with it.
    auto tool = [&](const char* Name, const QString& Caption, const QString& Hint, int Tag) {
        auto* b = new QToolButton(title);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        b->setToolTip(Hint);
        TFormEditor::SetTag(b, Tag);
        titleLayout->addWidget(b);
        return b;
    };
    ButtonSlideZoomIn =
        tool("ButtonSlideZoomIn", QStringLiteral("Увеличить"), QStringLiteral("Увеличить слой"), 5);
    ButtonSlideZoomOut =
        tool("ButtonSlideZoomOut", QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить слой"), 6);
    ButtonRotateSlide1 = tool("ButtonRotateSlide1", QStringLiteral("⟲"),
                              QStringLiteral("Повернуть против часовой стрелки"), 7);
    ButtonRotateSlide2 =
        tool("ButtonRotateSlide2", QStringLiteral("⟳"), QStringLiteral("Повернуть по часовой стрелке"), 8);
    layout->addWidget(title);
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Image32LayerSlide"));
    auto* pictureLayout = new QVBoxLayout(picture);
    LabelLayerSlideNum = new QLabel(QStringLiteral("Slide #1"), picture);
    LabelLayerSlideNum->setObjectName(QStringLiteral("LabelLayerSlideNum"));
    LabelLayerSlideNum->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(LabelLayerSlideNum);
    layout->addWidget(picture, 1);
    ButtonResetScale = new QPushButton(QStringLiteral("Задать позицию по умолчанию"), this);
    ButtonResetScale->setObjectName(QStringLiteral("ButtonResetScale"));
    layout->addWidget(ButtonResetScale);

    // With the frame as the connection's context, the link ends when the frame is destroyed and
    // the captured pointer is not used after that.
    connect(ButtonSlideZoomIn, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomInClick(ButtonSlideZoomIn); });
    connect(ButtonSlideZoomOut, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomOutClick(ButtonSlideZoomOut); });
    connect(ButtonRotateSlide1, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage1Click(ButtonRotateSlide1); });
    connect(ButtonRotateSlide2, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage2Click(ButtonRotateSlide2); });
    connect(ButtonResetScale, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonResetImageZoomClick(ButtonResetScale); });

    // Both calls are handed the whole frame, so they come after the last child has been made.
    TranslateForm(this, QStringLiteral("VERSION1000"));
    ApplySkinIfAny(this);
    UpdatingComponents = false;
}

TFormLayerSlide::~TFormLayerSlide() {
    // The page is the frame's Qt parent and may delete it without FreeFrameLayerSlide; clearing
    // the global here keeps it from dangling in that case too.
    if (FormLayerSlide == this) FormLayerSlide = nullptr;
}

TVeyLayerSlide* TFormLayerSlide::GetLayerSlide() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    // A missing slide, no current layer and a layer of another type all give null, since
    // dynamic_cast passes a null pointer through.
    return slide ? dynamic_cast<TVeyLayerSlide*>(slide->GetCurrentLayer()) : nullptr;
}

void TFormLayerSlide::LayerSlideToComponents() {
    UpdatingComponents = true;
    // Without a slide layer the label keeps its last text.
    if (TVeyLayerSlide* layer = GetLayerSlide())
        LabelLayerSlideNum->setText(layer->mCurrentSlide ? CAPTION_LAYER_SLIDE_FOR_PREVIEW_1
                                                         : CAPTION_LAYER_SLIDE_FOR_PREVIEW_2);
    UpdatingComponents = false;
}

void CreateFrameLayerSlide(TFormEditor* Editor) {
    CreateLayerPageFrame(Editor, FormLayerSlide, lpLayerSlide);
}

void FreeFrameLayerSlide() {
    // Deleting null does nothing, so a second call, or one before the frame was made, is harmless.
    delete FormLayerSlide;
    FormLayerSlide = nullptr;
}
