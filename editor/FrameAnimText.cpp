// The animated-text frame.
#include "FrameAnimText.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "DlgAnimTextWizard.h"
#include "DlgEditor.h"
#include "DlgEditorKeyFramesUi.h"
#include "DlgPresetAnimText.h"
#include "FontsBox.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerPageValues.h"
#include "Localization.h"
#include "QzSpinEdit.h"
#include "RenderThread.h"
#include "RenderWake.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyLog.h"
#include "VeyOpenGLLayers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TFormAnimText* FormAnimText = nullptr;

using kfui::kfAlignButtons;
using kfui::kfButton;
using kfui::kfLabel;
using kfui::kfMake;
using kfui::kfRow;

namespace {

constexpr int kAnimTextMaxLength = 800;
const QString kAnimTextTextureFolder = QStringLiteral("Textures");

double animTextShownSize(const TVeyLayerAnimText& L, const TKeyFrame& K) {
    return double(Single(L.mFontSize) * Single(K.KeyFrameValue[KeyFrameValueScaleY]) / 3);
}

// The stock picture of a hand-edited animation: sliders.
QPixmap animTextUserParamsPicture() {
    QPixmap pm(96, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        const int y = 14 + i * 18;
        p.setPen(QPen(QColor(150, 150, 150), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(10, y, 86, y);
        p.setPen(QPen(QColor(60, 120, 200), 2));
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QPointF(24 + i * 24, y), 6, 6);
    }
    return pm;
}

QColor animTextSwatchQColor(uint32_t Colour) {
    return QColor(int(Colour & 0xFF), int((Colour >> 8) & 0xFF), int((Colour >> 16) & 0xFF));
}

} // namespace

TFormAnimText::TFormAnimText(TFormEditor* Editor) : QWidget(Editor->LayerPages[lpAnimText]), FEditor(Editor) {
    setObjectName(QStringLiteral("FormAnimText"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    MemoAnimText = kfMake<QPlainTextEdit>(this, "MemoAnimText");
    MemoAnimText->setFixedHeight(60);
    QWidget* font = kfRow(this, "PanelAnimTextFont");
    FontsBoxAnimText = kfMake<TFontsBox>(font, "FontsBoxAnimText");
    FontsBoxAnimText->ShowRussiansCaption = false;
    FontsBoxAnimText->UpdateFonts();
    ComboBoxAnimTextSize = kfui::kfTextSizeBox(font, "ComboBoxAnimTextSize");
    ComboBoxAnimTextSize->setFixedWidth(64);
    QWidget* style = kfRow(this, "PanelAnimTextStyle");
    ButtonAnimTextBold = kfButton(style, "ButtonAnimTextBold", QStringLiteral("Ж"));
    ButtonAnimTextItalic = kfButton(style, "ButtonAnimTextItalic", QStringLiteral("К"));
    ButtonAnimTextAlign1 = kfButton(style, "ButtonAnimTextAlign1", QStringLiteral("По левому краю"));
    ButtonAnimTextAlign2 = kfButton(style, "ButtonAnimTextAlign2", QStringLiteral("По центру"));
    ButtonAnimTextAlign3 = kfButton(style, "ButtonAnimTextAlign3", QStringLiteral("По правому краю"));
    for (QPushButton* b : {ButtonAnimTextBold, ButtonAnimTextItalic, ButtonAnimTextAlign1,
                           ButtonAnimTextAlign2, ButtonAnimTextAlign3})
        b->setCheckable(true);
    kfAlignButtons(ButtonAnimTextAlign1, ButtonAnimTextAlign2, ButtonAnimTextAlign3);
    auto* align = new QButtonGroup(this);
    align->setExclusive(true);
    for (QPushButton* b : {ButtonAnimTextAlign1, ButtonAnimTextAlign2, ButtonAnimTextAlign3})
        align->addButton(b);

    QWidget* fill = kfRow(this, "PanelAnimTextFill", false);
    QWidget* solid = kfRow(fill, "PanelAnimTextBg1");
    RadioButtonAnimText1 = kfMake<QRadioButton>(solid, "RadioButtonAnimText1");
    RadioButtonAnimText1->setText(QStringLiteral("Заливка цветом"));
    ShapeAnimTextSolid = kfMake<QWidget>(solid, "ShapeAnimTextSolid");
    QWidget* gradient = kfRow(fill, "PanelAnimTextBg2");
    RadioButtonAnimText2 = kfMake<QRadioButton>(gradient, "RadioButtonAnimText2");
    RadioButtonAnimText2->setText(QStringLiteral("Градиент"));
    ShapeAnimTextGradient1 = kfMake<QWidget>(gradient, "ShapeAnimTextGradient1");
    ShapeAnimTextGradient2 = kfMake<QWidget>(gradient, "ShapeAnimTextGradient2");
    // The gradient's kind on a line of its own, under its colours: beside
    // them the longer names were cut off.
    QWidget* gradientKind = kfRow(fill, "PanelAnimTextGradientKind");
    gradientKind->layout()->setContentsMargins(24, 0, 0, 0);
    ComboBoxAnimTextGradient = kfMake<QComboBox>(gradientKind, "ComboBoxAnimTextGradient");
    ComboBoxAnimTextGradient->addItems(BackgroundGradientNames());
    QWidget* texture = kfRow(fill, "PanelAnimTextBg3");
    RadioButtonAnimText3 = kfMake<QRadioButton>(texture, "RadioButtonAnimText3");
    RadioButtonAnimText3->setText(QStringLiteral("Текстура"));
    PanelTexture = kfRow(texture, "PanelAnimTextTexture");
    ButtonAnimTextTexture = kfButton(PanelTexture, "ButtonAnimTextTexture", QStringLiteral("Выбрать..."));
    LabelTextureSize = kfLabel(PanelTexture, "LabelTextureSize", QStringLiteral("Размер:"));
    TrackBarAnimTextTextureSize = kfui::kfTrack(PanelTexture, "TrackBarAnimTextTextureSize", 1, 15);
    EditAnimTextTexture = kfMake<QLabel>(this, "EditAnimTextTexture");
    EditAnimTextTexture->hide();
    for (QWidget* s : {ShapeAnimTextSolid, ShapeAnimTextGradient1, ShapeAnimTextGradient2}) {
        s->setFixedSize(40, 20);
        s->setCursor(Qt::PointingHandCursor);
        s->installEventFilter(this);
    }
    for (QRadioButton* b : {RadioButtonAnimText1, RadioButtonAnimText2, RadioButtonAnimText3})
        b->setAutoExclusive(false);

    auto* times = new QGridLayout;
    LabelAnimStart = new QLabel(QStringLiteral("Старт анимации:"), this);
    LabelAnimStart->setObjectName(QStringLiteral("LabelAnimStart"));
    ComboBoxAnimStart = new QComboBox(this);
    ComboBoxAnimStart->setObjectName(QStringLiteral("ComboBoxAnimStart"));
    ComboBoxAnimStart->addItems(
        {QStringLiteral("Сразу"), QStringLiteral("После перехода"), QStringLiteral("Задать время")});
    LabelAnimDuration = new QLabel(QStringLiteral("Длительность:"), this);
    LabelAnimDuration->setObjectName(QStringLiteral("LabelAnimDuration"));
    ComboBoxAnimDuration = new QComboBox(this);
    ComboBoxAnimDuration->setObjectName(QStringLiteral("ComboBoxAnimDuration"));
    ComboBoxAnimDuration->addItems({QStringLiteral("До конца слайда"), QStringLiteral("До начала перехода"),
                                    QStringLiteral("Задать время")});
    for (auto** edit : {&EditAnimStart, &EditAnimDuration}) {
        *edit = new TsQzDecimalSpinEdit(this);
        (*edit)->SetMinValue(0);
        (*edit)->SetMaxValue(999);
        (*edit)->Increment = 0.5;
        (*edit)->SetDecimalPlaces(1);
        (*edit)->SetAddChar(SecondsUnitAfterNumber());
        (*edit)->setFixedWidth(90);
    }
    EditAnimStart->setObjectName(QStringLiteral("EditAnimStart"));
    EditAnimDuration->setObjectName(QStringLiteral("EditAnimDuration"));
    // Each caption above its list, so the list has the page's whole width:
    // beside the caption, a longer translation of a choice was cut off.
    times->addWidget(LabelAnimStart, 0, 0, 1, 2);
    times->addWidget(ComboBoxAnimStart, 1, 0);
    times->addWidget(EditAnimStart, 1, 1);
    times->addWidget(LabelAnimDuration, 2, 0, 1, 2);
    times->addWidget(ComboBoxAnimDuration, 3, 0);
    times->addWidget(EditAnimDuration, 3, 1);
    times->setColumnStretch(0, 1);
    layout->addLayout(times);

    Image32PreviewPreset = kfMake<QLabel>(this, "Image32PreviewPreset");
    Image32PreviewPreset->setFixedSize(200, 150);
    Image32PreviewPreset->setAlignment(Qt::AlignCenter);
    Image32PreviewPreset->setCursor(Qt::PointingHandCursor);
    Image32PreviewPreset->installEventFilter(this);
    PanelPreviewPreset = new QWidget(Image32PreviewPreset);
    PanelPreviewPreset->setObjectName(QStringLiteral("PanelPreviewPreset"));
    PanelPreviewPreset->setGeometry(0, 0, 200, 150);
    PanelPreviewPreset->hide();
    ImagePreviewPreset = new QLabel(PanelPreviewPreset);
    ImagePreviewPreset->setObjectName(QStringLiteral("ImagePreviewPreset"));
    ImagePreviewPreset->setGeometry(0, 0, 200, 150);
    ImagePreviewPreset->setScaledContents(true);
    ImagePreviewPreset->installEventFilter(this);
    LabelUserParams = kfLabel(this, "LabelUserParams", QStringLiteral("Пользовательские параметры анимации"));
    LabelUserParams->setWordWrap(true);
    ButtonEditPreset = kfButton(this, "ButtonEditPreset", QStringLiteral("Выбрать анимацию для текста"));
    LabelEditPreset = kfButton(this, "LabelEditPreset", QStringLiteral("Параметры анимации"));
    LabelEditPreset->setFlat(true);
    LabelEditPreset->setCursor(Qt::PointingHandCursor);
    QWidget* commands = kfRow(this, "PanelAnimTextCommands");
    ButtonAnimTextStyles = kfButton(commands, "ButtonAnimTextStyles", QStringLiteral("Выбрать стиль"));
    ButtonAnimTextStylesSave = kfButton(commands, "ButtonAnimTextStylesSave", QStringLiteral("Сохранить"));
    ButtonAnimTextStylesSave->setToolTip(QStringLiteral("Сохранить стиль"));
    ButtonAnimTextZoom1 = kfButton(commands, "ButtonAnimTextZoom1", QStringLiteral("+"));
    ButtonAnimTextZoom1->setToolTip(QStringLiteral("Увеличить размер текста"));
    ButtonAnimTextZoom2 = kfButton(commands, "ButtonAnimTextZoom2", QStringLiteral("−"));
    ButtonAnimTextZoom2->setToolTip(QStringLiteral("Уменьшить размер текста"));
    for (QPushButton* zoom : {ButtonAnimTextZoom1, ButtonAnimTextZoom2})
        zoom->setFixedWidth(32);
    layout->addStretch(1);

    TimerUpdateAnimText = new QTimer(this);
    TimerUpdateAnimText->setObjectName(QStringLiteral("TimerUpdateAnimText"));
    TimerUpdateAnimText->setSingleShot(true);
    TimerUpdateAnimText->setInterval(400);
    TimerLoopGIF = new QTimer(this);
    TimerLoopGIF->setObjectName(QStringLiteral("TimerLoopGIF"));
    TimerLoopGIF->setInterval(4000);

    const auto changed = [this] { MemoAnimTextChange(this); };
    connect(MemoAnimText, &QPlainTextEdit::textChanged, this, [this, changed] {
        // At most 800 characters, as typed or pasted.
        const QString text = MemoAnimText->toPlainText();
        if (text.size() > kAnimTextMaxLength) {
            const QSignalBlocker quiet(MemoAnimText);
            MemoAnimText->setPlainText(text.left(kAnimTextMaxLength));
            MemoAnimText->moveCursor(QTextCursor::End);
        }
        changed();
    });
    connect(FontsBoxAnimText, &QComboBox::currentIndexChanged, this, changed);
    connect(ComboBoxAnimTextSize, &QComboBox::currentTextChanged, this, changed);
    connect(ComboBoxAnimTextGradient, &QComboBox::currentIndexChanged, this, changed);
    connect(TrackBarAnimTextTextureSize, &QSlider::valueChanged, this, changed);
    for (QPushButton* b : {ButtonAnimTextBold, ButtonAnimTextItalic, ButtonAnimTextAlign1,
                           ButtonAnimTextAlign2, ButtonAnimTextAlign3})
        connect(b, &QPushButton::clicked, this, changed);
    for (QRadioButton* b : {RadioButtonAnimText1, RadioButtonAnimText2, RadioButtonAnimText3})
        connect(b, &QRadioButton::clicked, this, [this, b] { RadioButtonAnimText1Click(b); });
    for (QComboBox* c : {ComboBoxAnimStart, ComboBoxAnimDuration})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ComboBoxAnimStartChange(); });
    for (TsQzDecimalSpinEdit* e : {EditAnimStart, EditAnimDuration})
        connect(e, &TsBaseSpinEdit::ValueEdited, this, changed);
    FEditor->PagesArea.AddDeferredWrite(TimerUpdateAnimText, [this] { TimerUpdateAnimTextTimer(); });
    connect(TimerLoopGIF, &QTimer::timeout, this, [this] {
        if (PanelPreviewPreset->isVisible() && FMovie) {
            FMovie->stop();
            FMovie->jumpToFrame(0);
            FMovie->start();
        }
    });
    connect(ButtonAnimTextTexture, &QPushButton::clicked, this, [this] { ButtonAnimTextTextureClick(); });
    connect(ButtonEditPreset, &QPushButton::clicked, this, [this] { ButtonEditPresetClick(); });
    connect(LabelEditPreset, &QPushButton::clicked, this, [this] { LabelEditPresetClick(); });
    // The style commands are the editor's, shared with the other text pages.
    TSlideEditorLink& link = *FEditor;
    connect(ButtonAnimTextStyles, &QPushButton::clicked, this, [&link] { link.ButtonTextStylesClick(); });
    connect(ButtonAnimTextStylesSave, &QPushButton::clicked, this,
            [&link] { link.ButtonTextStylesSaveClick(); });
    connect(ButtonAnimTextZoom1, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomInClick(ButtonAnimTextZoom1); });
    connect(ButtonAnimTextZoom2, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomOutClick(ButtonAnimTextZoom2); });
    TranslateForm(this, QStringLiteral("VERSION800"));
    ApplySkinIfAny(this);
    // The first look is no user's change.
    UpdatingComponents = true;
    RadioButtonAnimText1Click(RadioButtonAnimText1);
    ComboBoxAnimStartChange();
    UpdatingComponents = false;
}

TFormAnimText::~TFormAnimText() {
    // The focus leaving the frame as it goes finds nothing to write.
    TimerUpdateAnimText->stop();
    if (FormAnimText == this) FormAnimText = nullptr;
}

TVeyLayerAnimText* TFormAnimText::CurrentLayer() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerAnimText*>(slide->GetCurrentLayer()) : nullptr;
}

void TFormAnimText::AnimTextToComponents() {
    TVeyLayerAnimText* layer = CurrentLayer();
    if (!layer) return;
    UpdatingComponents = true;
    if (MemoAnimText->toPlainText() != layer->mText) MemoAnimText->setPlainText(layer->mText);
    FontsBoxAnimText->UpdateLastFonts();
    int font = FontsBoxAnimText->IndexOf(layer->mFont);
    // A font this system lacks is drawn with its substitute: the box names that one.
    if (font < 0) font = FontsBoxAnimText->IndexOf(QFontInfo(QFont(layer->mFont)).family());
    FontsBoxAnimText->setCurrentIndex(font);
    if (TKeyFrame* k = layer->mKeyFrames.GetCurrent())
        ComboBoxAnimTextSize->setEditText(QString::number(std::lround(animTextShownSize(*layer, *k))));
    else
        ComboBoxAnimTextSize->setEditText(QString());
    ButtonAnimTextBold->setChecked(layer->mBold);
    ButtonAnimTextItalic->setChecked(layer->mItalic);
    (layer->mAllign == 0   ? ButtonAnimTextAlign1
     : layer->mAllign == 2 ? ButtonAnimTextAlign3
                           : ButtonAnimTextAlign2)
        ->setChecked(true);
    ComboBoxAnimStart->setCurrentIndex(std::clamp(layer->mStartTimeMode, 0, 2));
    EditAnimStart->SetValue(layer->mStartTime);
    ComboBoxAnimDuration->setCurrentIndex(std::clamp(layer->mDurationTimeMode, 0, 2));
    EditAnimDuration->SetValue(layer->mDurationTime > 0 ? double(layer->mDurationTime)
                                                        : FEditor->EditDurationSlide->Value());
    ComboBoxAnimStartChange();
    if (const TBackgroundData* bg = layer->BackgroundData.get()) {
        RadioButtonAnimText1Click(bg->BackgroundType == btGradient  ? RadioButtonAnimText2
                                  : bg->BackgroundType == btTexture ? RadioButtonAnimText3
                                                                    : RadioButtonAnimText1);
        TEditorPagesArea::SetSwatchColour(ShapeAnimTextSolid, uint32_t(bg->SingleColor));
        TEditorPagesArea::SetSwatchColour(ShapeAnimTextGradient1, uint32_t(bg->GradientColor1));
        TEditorPagesArea::SetSwatchColour(ShapeAnimTextGradient2, uint32_t(bg->GradientColor2));
        ComboBoxAnimTextGradient->setCurrentIndex(bg->GradientType);
        EditAnimTextTexture->setText(bg->TextureFile);
        TrackBarAnimTextTextureSize->setValue(bg->TextureSize);
    }
    showPreview(*layer);
    UpdatingComponents = false;
}

void TFormAnimText::showPreview(const TVeyLayerAnimText& Layer) {
    const QString file = Layer.Preset ? Layer.Preset->FileNamePreset : QString();
    if (file == LastPreviewPresetFile && Image32PreviewPreset->pixmap().cacheKey() != 0 &&
        !Image32PreviewPreset->pixmap().isNull())
        return;
    Image32PreviewPreset->clear();
    ImagePreviewPreset->clear();
    PanelPreviewPreset->hide();
    delete FMovie;
    FMovie = nullptr;
    LastPreviewPresetFile = file;
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (!picture.isNull()) {
        Image32PreviewPreset->setPixmap(
            picture.scaled(Image32PreviewPreset->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        LabelUserParams->hide();
        FMovie = LoadAnimTextPreview(file, this);
        if (FMovie) ImagePreviewPreset->setMovie(FMovie);
    } else {
        Image32PreviewPreset->setPixmap(animTextUserParamsPicture());
        LabelUserParams->show();
    }
}

void TFormAnimText::ComponentsToAnimText() {
    if (UpdatingComponents) return;
    TVeyLayerAnimText* layer = CurrentLayer();
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer->UserName.clear();
        layer->mText = MemoAnimText->toPlainText();
        if (FontsBoxAnimText->currentIndex() >= 0 && !FontsBoxAnimText->currentText().isEmpty())
            layer->mFont = FontsBoxAnimText->currentText();
        layer->mBold = ButtonAnimTextBold->isChecked();
        layer->mItalic = ButtonAnimTextItalic->isChecked();
        layer->mAllign = ButtonAnimTextAlign1->isChecked() ? 0 : ButtonAnimTextAlign3->isChecked() ? 2 : 1;
        layer->mStartTimeMode = ComboBoxAnimStart->currentIndex();
        layer->mStartTime = Single(EditAnimStart->Value());
        layer->mDurationTimeMode = ComboBoxAnimDuration->currentIndex();
        layer->mDurationTime = Single(EditAnimDuration->Value());
        if (TBackgroundData* bg = layer->BackgroundData.get()) {
            bg->BackgroundType = RadioButtonAnimText2->isChecked()   ? btGradient
                                 : RadioButtonAnimText3->isChecked() ? btTexture
                                                                     : btColor;
            bg->SingleColor = TColor(TEditorPagesArea::SwatchColour(ShapeAnimTextSolid));
            bg->GradientColor1 = TColor(TEditorPagesArea::SwatchColour(ShapeAnimTextGradient1));
            bg->GradientColor2 = TColor(TEditorPagesArea::SwatchColour(ShapeAnimTextGradient2));
            bg->GradientType = std::max(0, ComboBoxAnimTextGradient->currentIndex());
            bg->TextureFile = EditAnimTextTexture->text();
            bg->TextureSize = TrackBarAnimTextTextureSize->value();
        }
    }
    layer->UpdateTexture(SlideContainer.get(), true);
    if (TKeyFrame* k = layer->mKeyFrames.GetCurrent()) {
        // The size box scales the current key frame; the font size stays.
        const double scale =
            layerpage::Text3DSizeScale(animTextShownSize(*layer, *k), ComboBoxAnimTextSize->currentText());
        if (scale != 1) {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            k->KeyFrameValue[KeyFrameValueScaleX] *= scale;
            k->KeyFrameValue[KeyFrameValueScaleY] *= scale;
        }
    }
    FEditor->IsModified = true;
    redrawPreview();
}

void TFormAnimText::redrawPreview() {
    // A paused preview draws only the frames asked for.
    if (FEditor->RenderThread)
        FEditor->RenderThread->renderOneFrameIfPaused();
    else
        WakeRenderThreads();
}

void TFormAnimText::writeNow() {
    if (FEditor->HistoryManager) FEditor->HistoryManager->AddRecord();
    ComponentsToAnimText();
}

void TFormAnimText::MemoAnimTextChange(QObject* Sender) {
    if (UpdatingComponents) return;
    if (Sender == FEditor->LayerListArea.EditLayerName) {
        TimerUpdateAnimText->stop();
        writeNow();
        return;
    }
    TimerUpdateAnimText->start();
}

void TFormAnimText::TimerUpdateAnimTextTimer() {
    TimerUpdateAnimText->stop();
    if (UpdatingComponents) return;
    writeNow();
}

void TFormAnimText::RadioButtonAnimText1Click(QRadioButton* Chosen) {
    for (QRadioButton* b : {RadioButtonAnimText1, RadioButtonAnimText2, RadioButtonAnimText3})
        b->setChecked(b == Chosen);
    ShapeAnimTextSolid->setVisible(Chosen == RadioButtonAnimText1);
    for (QWidget* w :
         {ShapeAnimTextGradient1, ShapeAnimTextGradient2, ComboBoxAnimTextGradient->parentWidget()})
        w->setVisible(Chosen == RadioButtonAnimText2);
    PanelTexture->setVisible(Chosen == RadioButtonAnimText3);
    if (UpdatingComponents) return;
    if (Chosen == RadioButtonAnimText3 && EditAnimTextTexture->text().isEmpty()) {
        ButtonAnimTextTextureClick();
        return;
    }
    MemoAnimTextChange(Chosen);
}

void TFormAnimText::ComboBoxAnimStartChange() {
    EditAnimStart->setVisible(ComboBoxAnimStart->currentIndex() == 2);
    EditAnimDuration->setVisible(ComboBoxAnimDuration->currentIndex() == 2);
    for (QComboBox* c : {ComboBoxAnimStart, ComboBoxAnimDuration})
        if (QAbstractItemView* v = c->view()) v->setMinimumWidth(width() - c->x());
    MemoAnimTextChange(ComboBoxAnimStart);
}

void TFormAnimText::ShapeMouseDown(QWidget* Swatch) {
    if (UpdatingComponents || !CurrentLayer()) return;
    const TFormEditor::TTickHold hold(*FEditor);
    const uint32_t old = TEditorPagesArea::SwatchColour(Swatch);
    QColor colour = animTextSwatchQColor(old);
    if (FEditor->KeyFrameArea.ChooseColor && FEditor->KeyFrameArea.ChooseColor(colour)) {
        const uint32_t chosen =
            uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
        if (chosen != old) {
            TEditorPagesArea::SetSwatchColour(Swatch, chosen);
            TimerUpdateAnimText->stop();
            writeNow();
        }
    }
}

void TFormAnimText::ButtonAnimTextTextureClick() {
    if (UpdatingComponents || !FEditor->AddArea.ChooseFromGallery) return;
    const TFormEditor::TTickHold hold(*FEditor);
    const QString chosen =
        FEditor->AddArea.ChooseFromGallery(kAnimTextTextureFolder, EditAnimTextTexture->text(), false, false);
    if (!chosen.isEmpty()) {
        EditAnimTextTexture->setText(chosen);
        TimerUpdateAnimText->stop();
        writeNow();
    }
}

void TFormAnimText::ButtonEditPresetClick() {
    TVeyLayerAnimText* layer = CurrentLayer();
    if (!layer) return;
    FEditor->ButtonStopClick();
    if (ApplyAnimTextPresetFromWizard(FEditor->HistoryManager.get(), layer, FEditor)) {
        FEditor->IsModified = true;
        redrawPreview();
    }
    AnimTextToComponents();
}

void TFormAnimText::LabelEditPresetClick() {
    TVeyLayerAnimText* layer = CurrentLayer();
    if (!layer) return;
    try {
        TFormPresetAnimText dialog(FEditor);
        dialog.HistoryManager = FEditor->HistoryManager.get();
        dialog.SetLayer(layer);
        if (dialog.exec() == QDialog::Accepted) {
            FEditor->IsModified = true;
            redrawPreview();
        }
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("editing a text animation: %1").arg(QString::fromUtf8(e.what())));
    }
    AnimTextToComponents();
}

bool TFormAnimText::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) {
        for (QWidget* s : {ShapeAnimTextSolid, ShapeAnimTextGradient1, ShapeAnimTextGradient2})
            if (Watched == s) {
                ShapeMouseDown(s);
                return true;
            }
        if (Watched == Image32PreviewPreset || Watched == ImagePreviewPreset) {
            ButtonEditPresetClick();
            return true;
        }
    }
    if (Watched == Image32PreviewPreset && Event->type() == QEvent::Enter && FMovie) {
        PanelPreviewPreset->show();
        FMovie->stop();
        FMovie->jumpToFrame(0);
        FMovie->start();
        TimerLoopGIF->start();
    }
    if (Watched == Image32PreviewPreset && Event->type() == QEvent::Leave) {
        TimerLoopGIF->stop();
        PanelPreviewPreset->hide();
        if (FMovie) FMovie->stop();
    }
    return QWidget::eventFilter(Watched, Event);
}

void CreateFormAnimText(TFormEditor* Editor) {
    if (!Editor || FormAnimText) return;
    FormAnimText = new TFormAnimText(Editor);
    QWidget* page = Editor->LayerPages[lpAnimText];
    if (!page->layout()) new QVBoxLayout(page);
    page->layout()->addWidget(FormAnimText);
    FormAnimText->show();
}

void FreeFormAnimText() {
    delete FormAnimText;
    FormAnimText = nullptr;
}
