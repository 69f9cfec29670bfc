// The Slide page's background panel, and the fill commands of the shape page
// and the text pages that choose colours and textures.
//
// The slide's background layer is either a static one (colour, gradient,
// texture or picture, all one class) or a video; a kind of the other family
// swaps the layer's class, and the slide remembers the layer it gave up, so
// a switch back finds its file again. A kind without its file opens its
// chooser first: a cancelled chooser leaves the slide as it was, and the
// panel always ends showing the slide's real background.
#include "DlgEditor.h"
#include "FormUtils.h"

#include "ActionsTrackingVey.h"
#include "BackgroundData.h"
#include "DlgAnimTextWizard.h"
#include "DlgEditorKeyFramesUi.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "DlgGalleryText.h"
#include "DlgGalleryVideoBackground.h"
#include "FrameAnimText.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "LayerOrder.h"
#include "Localization.h"
#include "PagesShapeFill.h"
#include "PanelEngine3D.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "StylePreviews.h"
#include "TextStyle.h"
#include "VeyAppDataUtils.h"
#include "VeyFilesUtils.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <array>
#include <mutex>

namespace {

using namespace kfui;

// Counts one use of the background feature. The tracker may be absent, and then the call does
// nothing, so the handlers call this without a test of their own.
void slideBgUsage() {
    if (ActionsTracking) ActionsTracking->AddFeatureFromEditorSlide(QStringLiteral("ChangeBackground"));
}

// Refreshes the panel when it leaves scope: every radio-button path ends
// showing the slide's real background.
struct TBackgroundRefresh {
    // The form must outlive this object, as the destructor calls into it. Declare it before the
    // locals that take the scene lock: locals are destroyed in reverse order, so the refresh,
    // which takes that lock itself, runs after they have released it.
    TFormEditor& F;
    ~TBackgroundRefresh() { F.BackgroundToComponents(); }
};

// A TColor keeps red in its lowest byte, then green, then blue. For example 0x00FF8000 gives red
// 0x00, green 0x80 and blue 0xFF, that is QColor(0, 128, 255). The top byte is dropped.
QColor slideBgColour(TColor Colour) {
    const auto c = uint32_t(Colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The inverse of slideBgColour: QColor(0, 128, 255) becomes 0x00FF8000. Alpha is not carried over
// and the top byte comes out zero.
TColor slideBgTColor(const QColor& Colour) {
    return TColor(uint32_t(Colour.red()) | (uint32_t(Colour.green()) << 8) | (uint32_t(Colour.blue()) << 16));
}

// The texture gallery on Current; true with a chosen file in Chosen.
bool chooseTextureFile(QWidget* Owner, const QString& Current, QString& Chosen) {
    TFormGallery gallery(Owner);
    gallery.GalleryFolderName = QStringLiteral("Textures");
    gallery.GalleryFile = Current;
    const int result = gallery.ShowModal();
    // Written even when the gallery was cancelled, so the result decides whether Chosen counts as
    // a choice. ButtonShapeBgTextureClick reads Chosen after a false result too.
    Chosen = gallery.GalleryFile;
    return result == 1 && !Chosen.isEmpty();
}

} // namespace

// The fixed heights of the gradient, texture, picture and video rows, in that order, with the row
// of the chosen kind opened up to show its controls. The colour row is left out because its height
// does not depend on the kind. Entry i belongs to PanelBg[i + 1]: for bkTexture the result {28,
// 61, 28, 28} gives PanelBg[2] its 61.
std::array<int, 4> SlideBackgroundPanelHeights(int Kind) {
    switch (Kind) {
    case bkGradient:
        return {58, 28, 28, 28};
    case bkTexture:
        return {28, 61, 28, 28};
    case bkPhoto:
        return {28, 28, 66, 28};
    case bkVideo:
        return {28, 28, 28, 66};
    default:
        return {28, 28, 28, 28};
    }
}

// ---- the panel --------------------------------------------------------------------------

void TFormEditor::createSlideBackgroundPanel() {
    PanelSlideBackground = kfRow(PageSlide, "PanelSlideBackground", false);
    PanelSlideBackground->layout()->setSpacing(0);
    LabelSlideBackground = kfLabel(PanelSlideBackground, "LabelSlideBackground", QStringLiteral("Фон:"));
    const char* const panels[5] = {"PanelBg1", "PanelBg2", "PanelBg3", "PanelBg4", "PanelBg5"};
    const char* const radios[5] = {"RadioButtonBg1", "RadioButtonBg2", "RadioButtonBg3", "RadioButtonBg4",
                                   "RadioButtonBg5"};
    const QString captions[5] = {QStringLiteral("Заливка цветом"), QStringLiteral("Градиент"),
                                 QStringLiteral("Текстура"), QStringLiteral("Изображение"),
                                 QStringLiteral("Видео")};
    // Each row: the kind's button, and under it (or beside it for the
    // colour) the controls of that kind.
    QWidget* lines[5] = {};
    // The loop index is the background kind itself. The three name tables, PanelBg, RadioButtonBg
    // and the tags all follow the order of the bk constants, so a new or moved kind has to change
    // in all of them together.
    for (int kind = 0; kind < 5; ++kind) {
        PanelBg[kind] = kfRow(PanelSlideBackground, panels[kind], false);
        PanelBg[kind]->layout()->setContentsMargins(0, 0, 0, 0);
        PanelBg[kind]->layout()->setSpacing(2);
        lines[kind] = kfRow(PanelBg[kind], (QByteArray(panels[kind]) + "Line").constData(), true);
        lines[kind]->layout()->setContentsMargins(0, 0, 0, 0);
        RadioButtonBg[kind] = kfMake<QRadioButton>(lines[kind], radios[kind]);
        RadioButtonBg[kind]->setText(captions[kind]);
        // Each button has a parent of its own, so Qt's automatic exclusion could not link the
        // five. BackgroundToComponents sets all the check marks from the slide instead, which also
        // checks a button again after a click on it has cleared its mark.
        RadioButtonBg[kind]->setAutoExclusive(false);
        RadioButtonBg[kind]->setMinimumWidth(120);
        // RadioButtonBg1Click reads the kind back from this tag.
        SetTag(RadioButtonBg[kind], kind);
    }
    auto swatch = [](QWidget* Parent, const char* Name) {
        QWidget* w = kfMake<QWidget>(Parent, Name);
        w->setFixedSize(40, 20);
        w->setCursor(Qt::PointingHandCursor);
        return w;
    };
    // This swatch sits beside its radio button rather than in a row below it, so the colour panel
    // keeps the same height whether or not it is chosen.
    ShapeBgSingleColor = swatch(lines[bkColor], "ShapeBgSingleColor");
    static_cast<QBoxLayout*>(lines[bkColor]->layout())->addStretch(1);
    QWidget* gradient = kfRow(PanelBg[bkGradient], "PanelBgGradient", true);
    gradient->layout()->setContentsMargins(20, 0, 0, 0);
    ShapeBgGradient1 = swatch(gradient, "ShapeBgGradient1");
    ShapeBgGradient2 = swatch(gradient, "ShapeBgGradient2");
    ComboBoxBgGradient = kfMake<QComboBox>(gradient, "ComboBoxBgGradient");
    // Filling an empty combo box selects its first row and emits currentIndexChanged. The
    // connection is made further down, so this does not count as a change by the user.
    ComboBoxBgGradient->addItems(BackgroundGradientNames());
    ComboBoxBgGradient->setMaxVisibleItems(24);
    QWidget* texture = kfRow(PanelBg[bkTexture], "PanelBgTexture", true);
    texture->layout()->setContentsMargins(20, 0, 0, 0);
    ButtonBgTexture = kfButton(texture, "ButtonBgTexture", QStringLiteral("Выбрать текстуру"));
    TrackBarBgTextureSize = kfTrack(texture, "TrackBarBgTextureSize", 4, 40);
    TrackBarBgTextureSize->setValue(10);
    PanelSlideBgImage = kfRow(PanelBg[bkPhoto], "PanelSlideBgImage", true);
    PanelSlideBgImage->layout()->setContentsMargins(20, 0, 0, 0);
    ButtonBgSelectGallery = kfButton(PanelSlideBgImage, "ButtonBgSelectGallery", QStringLiteral("Галерея"));
    ButtonBgSelectFile = kfButton(PanelSlideBgImage, "ButtonBgSelectFile", QStringLiteral("Выбрать файл"));
    PanelSlideBgVideo = kfRow(PanelBg[bkVideo], "PanelSlideBgVideo", true);
    PanelSlideBgVideo->layout()->setContentsMargins(20, 0, 0, 0);
    ButtonBgSelectVideoGallery =
        kfButton(PanelSlideBgVideo, "ButtonBgSelectVideoGallery", QStringLiteral("Галерея"));
    ButtonBgSelectVideoFile =
        kfButton(PanelSlideBgVideo, "ButtonBgSelectVideoFile", QStringLiteral("Выбрать файл"));
    for (QWidget* row : {gradient, texture, PanelSlideBgImage, PanelSlideBgVideo})
        static_cast<QBoxLayout*>(row->layout())->addStretch(1);
    // Hidden until BackgroundToComponents finds a slide with a background layer.
    PanelSlideBackground->setVisible(false);

    // Events.
    for (QRadioButton* b : RadioButtonBg)
        connect(b, &QRadioButton::clicked, this, [this, b] { RadioButtonBg1Click(b); });
    // The number is what ShapeBgSingleColorMouseDown uses to pick both the swatch and the field: 0
    // the single colour, 1 and 2 the two gradient colours.
    const std::pair<QWidget*, int> swatches[] = {
        {ShapeBgSingleColor, 0}, {ShapeBgGradient1, 1}, {ShapeBgGradient2, 2}};
    // The index is a structured binding, which a C++17 lambda cannot capture by its plain name, so
    // it is copied through an init-capture.
    for (auto [w, index] : swatches)
        kfFilter(w, [this, index = index](QObject*, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) ShapeBgSingleColorMouseDown(index);
            return false;
        });
    connect(ComboBoxBgGradient, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxBgGradientChange(); });
    connect(TrackBarBgTextureSize, &QSlider::valueChanged, this, [this] { TrackBarBgTextureSizeChange(); });
    connect(ButtonBgTexture, &QPushButton::clicked, this, [this] { ButtonBgTextureClick(ButtonBgTexture); });
    connect(ButtonBgSelectGallery, &QPushButton::clicked, this,
            [this] { ButtonBgSelectGalleryClick(ButtonBgSelectGallery); });
    connect(ButtonBgSelectFile, &QPushButton::clicked, this,
            [this] { ButtonBgSelectFileClick(ButtonBgSelectFile); });
    connect(ButtonBgSelectVideoGallery, &QPushButton::clicked, this,
            [this] { ButtonBgSelectVideoGalleryClick(ButtonBgSelectVideoGallery); });
    connect(ButtonBgSelectVideoFile, &QPushButton::clicked, this,
            [this] { ButtonBgSelectVideoFileClick(ButtonBgSelectVideoFile); });

    // The shape page's and the text pages' fill commands.
    connect(PagesArea.BoxShapeBgGradient, &QComboBox::currentIndexChanged, this,
            [this] { BoxShapeBgGradientChange(); });
    PagesArea.TrackBarShapeBgTexSize->setTracking(true);
    // The shape's texture size is applied on release, so one drag makes one undo step instead of
    // one for each value passed. The slide's own slider goes through a timer instead.
    connect(PagesArea.TrackBarShapeBgTexSize, &QSlider::sliderReleased, this,
            [this] { TrackBarShapeBgTexSizeMouseUp(); });
    for (QWidget* s : {PagesArea.ShapeShapeBgSingleColor, PagesArea.ShapeShapeBgGradient1,
                       PagesArea.ShapeShapeBgGradient2})
        kfFilter(s, [this](QObject* o, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) ShapeShapeBgSingleColorMouseDown(o);
            return false;
        });
    connect(PagesArea.ButtonShapeBgTexture, &QPushButton::clicked, this,
            [this] { ButtonShapeBgTextureClick(PagesArea.ButtonShapeBgTexture); });
    for (QWidget* s : {PagesArea.Shape3dTextSolid, PagesArea.Shape3dTextGradient1,
                       PagesArea.Shape3dTextGradient2, PagesArea.ShapeColorDepth3dText})
        kfFilter(s, [this](QObject* o, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) Shape3dTextSolidMouseDown(o);
            return false;
        });
    // The style commands of the text pages.
    const auto stylesRow = [](QWidget* Page, const char* Row, const char* Choose, const char* Save,
                              QPushButton*& ChooseButton, QPushButton*& SaveButton) {
        QWidget* row = kfRow(Page, Row, true);
        ChooseButton = kfButton(row, Choose, QStringLiteral("Выбрать стиль"));
        SaveButton = kfButton(row, Save, QStringLiteral("Сохранить стиль"));
        static_cast<QBoxLayout*>(row->layout())->addStretch(1);
        // At the top of the page, above the text's own controls.
        if (auto* box = qobject_cast<QBoxLayout*>(Page->layout())) {
            // removeWidget takes the row out of the layout without deleting it, so the same row
            // can go back in at index 0. On a page whose layout is not a box layout the row stays
            // where kfRow put it.
            box->removeWidget(row);
            box->insertWidget(0, row);
        }
    };
    stylesRow(LayerPages[lpText], "PanelTextStyles", "ButtonTextStyles", "ButtonTextStylesSave",
              ButtonTextStyles, ButtonTextStylesSave);
    stylesRow(LayerPages[lp3dText], "PanelText3DStyles", "ButtonText3DStyles", "ButtonText3DStylesSave",
              ButtonText3DStyles, ButtonText3DStylesSave);
    FitButtonsToCaptions({ButtonBgTexture, ButtonBgSelectGallery, ButtonBgSelectFile,
                          ButtonBgSelectVideoGallery, ButtonBgSelectVideoFile, ButtonTextStyles,
                          ButtonTextStylesSave, ButtonText3DStyles, ButtonText3DStylesSave});
    // Both pages share one handler for choosing and one for saving. These take no sender and go by
    // the class of the current layer.
    for (QPushButton* b : {ButtonTextStyles, ButtonText3DStyles})
        connect(b, &QPushButton::clicked, this, [this] { ButtonTextStylesClick(); });
    for (QPushButton* b : {ButtonTextStylesSave, ButtonText3DStylesSave})
        connect(b, &QPushButton::clicked, this, [this] { ButtonTextStylesSaveClick(); });
    // The texture names are chosen, not typed: a click opens the gallery.
    for (QLineEdit* e : {PagesArea.EditTextTexture, PagesArea.Edit3dTextTexture}) {
        e->setReadOnly(true);
        kfFilter(e, [this, e](QObject*, QEvent* ev) {
            // Only the press is taken over and swallowed; other events go on to the line edit.
            if (ev->type() != QEvent::MouseButtonPress) return false;
            if (e == PagesArea.EditTextTexture)
                ButtonTextTextureClick();
            else
                Button3dTextTextureClick();
            return true;
        });
    }
}

// Reads the slide's background into the panel. The fill is copied under the scene lock and the
// widgets are set from the copy after the lock is released. UpdatingBackground stops a nested call
// and also silences the panel's handlers while the values are being set.
void TFormEditor::BackgroundToComponents() {
    if (UpdatingBackground || !PanelSlideBackground) return;
    TSlide* slide = GetCurrentSlide();
    TLayer* layer = nullptr;
    int kind = bkColor;
    TBackgroundData data;
    if (slide) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = GetBackgroundLayer(slide);
        if (auto* still = dynamic_cast<TVeyLayerBackground*>(layer); still && still->BackgroundData) {
            data.Assign(still->BackgroundData.get());
            // A stored type outside the static kinds shows as the nearest one: -1 shows as the
            // colour. Without the clamp no radio button would be checked, or the video's would be
            // for a static layer.
            kind = std::clamp<int>(data.BackgroundType, bkColor, bkPhoto);
        } else if (layer) {
            // A layer that is not static, or has no fill data, is shown as a video.
            kind = bkVideo;
        }
    }
    // Without a slide or a background layer the panel is hidden, and the method leaves before it
    // touches the flag or the controls.
    PanelSlideBackground->setVisible(layer != nullptr);
    if (!layer) return;
    // Setting the list and the slider below emits their change signals. Without the flag, merely
    // showing another slide would reach ComboBoxBgGradientChange and add an undo step.
    UpdatingBackground = true;
    for (int k = 0; k < 5; ++k)
        RadioButtonBg[k]->setChecked(k == kind);
    ShapeBgSingleColor->setVisible(kind == bkColor);
    for (QWidget* w : {ShapeBgGradient1, ShapeBgGradient2, static_cast<QWidget*>(ComboBoxBgGradient)})
        w->setVisible(kind == bkGradient);
    ButtonBgTexture->setVisible(kind == bkTexture);
    TrackBarBgTextureSize->setVisible(kind == bkTexture);
    PanelSlideBgImage->setVisible(kind == bkPhoto);
    PanelSlideBgVideo->setVisible(kind == bkVideo);
    // A video has no fill, so data still holds its defaults here. The fill controls are hidden in
    // that case and keep the values they had.
    if (kind != bkVideo) {
        PagesArea.SetSwatchColour(ShapeBgSingleColor, uint32_t(data.SingleColor));
        PagesArea.SetSwatchColour(ShapeBgGradient1, uint32_t(data.GradientColor1));
        PagesArea.SetSwatchColour(ShapeBgGradient2, uint32_t(data.GradientColor2));
        // A gradient type with no row in the list clears the selection. With 20 rows, type 19
        // selects the last one and type 20 gives -1.
        ComboBoxBgGradient->setCurrentIndex(
            data.GradientType >= 0 && data.GradientType < ComboBoxBgGradient->count() ? data.GradientType
                                                                                      : -1);
        TrackBarBgTextureSize->setValue(data.TextureSize);
    }
    const std::array<int, 4> heights = SlideBackgroundPanelHeights(kind);
    for (int i = 0; i < 4; ++i)
        PanelBg[i + 1]->setFixedHeight(heights[size_t(i)]);
    PanelBg[0]->setFixedHeight(28);
    UpdatingBackground = false;
    // Every change of the background ends here: a paused preview draws it
    // (it would otherwise show the old fill until something else moved).
    if (RenderThread) RenderThread->renderOneFrameIfPaused();
}

// Writes the slider's texture size into the static fill. The colours, the gradient and the files
// have handlers of their own and are not written here. When the size is already the stored one it
// returns before the texture is rebuilt and before the window is marked as modified.
void TFormEditor::ComponentsToBackground() {
    if (UpdatingBackground) return;
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    // Held from finding the layer to rebuilding its texture, so that under this lock the new size
    // is not seen together with the old texture.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    TVeyLayerBackground* still = GetStaticBackgroundLayer(slide);
    if (!still || !still->BackgroundData ||
        still->BackgroundData->TextureSize == TrackBarBgTextureSize->value())
        return;
    still->BackgroundData->TextureSize = TrackBarBgTextureSize->value();
    still->UpdateTexture(SlideContainer.get(), true);
    IsModified = true;
}

// Sender is the radio button, and its tag is the wanted kind. It is passed on to the choosers,
// which compare it with the radio buttons to learn whether a cancel has to put the panel back.
void TFormEditor::RadioButtonBg1Click(QObject* Sender) {
    if (UpdatingBackground || !Sender) return;
    // From here on each return, including a refusal or a cancelled chooser, puts the check marks
    // back to the slide's real kind.
    TBackgroundRefresh refresh{*this};
    const int kind = Tag(Sender);
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    // 1-3.
    if (IsPlaying()) ButtonPlayClick(ButtonPlay);
    // Tested before anything is changed or recorded. On a refusal the refresh alone undoes the
    // click.
    if (kind == bkVideo && !PagesArea.CheckCountVideoLayers(true, false)) return;
    slideBgUsage();
    TLayer* layer = nullptr;
    QString last;
    {
        // The lock covers the lookup alone. The choosers below open modal dialogs and take the
        // lock themselves, so it must not be held across them.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = GetBackgroundLayer(slide);
    }
    const bool isStill = dynamic_cast<TVeyLayerBackground*>(layer) != nullptr;
    const bool isVideo = dynamic_cast<TVeyLayerVideoBackground*>(layer) != nullptr;
    // 4-5. A family the slide never had a file of starts at its chooser.
    if (isStill && kind == bkVideo) {
        // With no remembered video the chooser does the whole job, class switch and undo record
        // included, and the method ends here. Switching first would leave the slide with an empty
        // video layer if the user then cancelled.
        GetLastBackgroundFile(slide, bkVideo, last);
        if (last.isEmpty()) {
            ButtonBgSelectVideoGalleryClick(Sender);
            return;
        }
    }
    // The colour and the gradient need no file, so from a video they go straight on to the switch
    // below.
    if (isVideo && (kind == bkTexture || kind == bkPhoto)) {
        GetLastBackgroundFile(slide, kind, last);
        if (last.isEmpty()) {
            if (kind == bkTexture)
                ButtonBgTextureClick(Sender);
            else
                ButtonBgSelectGalleryClick(Sender);
            return;
        }
    }
    // 6. The layer's class.
    bool recorded = false;
    // The record is taken before the switch, so that undo brings the old layer back. The recorded
    // flag then keeps the next step from adding a second one: going from a video to a gradient is
    // a single undo step.
    if (!SlideBackgroundMatchesKind(slide, kind)) {
        HistoryManager->AddRecord();
        recorded = true;
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        SwitchBackgroundLayerClass(
            SlideContainer.get(), slide,
            QLatin1String(kind == bkVideo ? kVideoBackgroundClass : kStaticBackgroundClass));
        // The switch has replaced the layer, so the pointer read earlier no longer stands for the
        // slide's background. The steps below must work on the new one.
        layer = GetBackgroundLayer(slide);
        IsModified = true;
    }
    // 7. The static layer's kind.
    if (auto* still = dynamic_cast<TVeyLayerBackground*>(layer);
        still && still->BackgroundData && kind <= bkPhoto && still->BackgroundData->BackgroundType != kind) {
        // A chooser marks the window modified only when it changed something.
        if (kind == bkTexture && still->BackgroundData->TextureFile.isEmpty()) {
            ButtonBgTextureClick(Sender);
        } else if (kind == bkPhoto && still->BackgroundData->PhotoFile.isEmpty()) {
            ButtonBgSelectGalleryClick(Sender);
        } else {
            if (!recorded) HistoryManager->AddRecord();
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            still->BackgroundData->BackgroundType = kind;
            still->UpdateTexture(SlideContainer.get(), true);
            IsModified = true;
        }
    }
    // 8.
    if (auto* video = dynamic_cast<TVeyLayerVideoBackground*>(layer); video && video->VideoFileName.isEmpty())
        ButtonBgSelectVideoGalleryClick(Sender);
}

// ---- the choosers -----------------------------------------------------------------------

namespace {

// Makes the slide's background static (kind photo's family) or a video
// (kind video), under the caller's snapshot; the background layer after.
TLayer* slideBgOfFamily(TSlide* Slide, int Kind) {
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    if (!SlideBackgroundMatchesKind(Slide, Kind))
        SwitchBackgroundLayerClass(
            SlideContainer.get(), Slide,
            QLatin1String(Kind == bkVideo ? kVideoBackgroundClass : kStaticBackgroundClass));
    return GetBackgroundLayer(Slide);
}

// Writes a change into the static background under one snapshot: Change
// edits the fill and answers whether anything changed.
template <class F> bool changeStaticBackground(TFormEditor& E, TSlide* Slide, bool MakeStatic, F&& Change) {
    // Taken before a possible class switch, so that the switch and the new fill are undone
    // together.
    E.HistoryManager->AddRecord();
    TVeyLayerBackground* still = nullptr;
    if (MakeStatic)
        still = dynamic_cast<TVeyLayerBackground*>(slideBgOfFamily(Slide, bkPhoto));
    else
        still = GetStaticBackgroundLayer(Slide);
    if (!still || !still->BackgroundData) return false;
    // Change and the rebuild run under one lock, so that the fill and its texture change together
    // for whoever takes that lock.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    Change(*still->BackgroundData);
    still->UpdateTexture(SlideContainer.get(), true);
    E.IsModified = true;
    return true;
}

} // namespace

// Swatch is 0 for the single colour and 1 or 2 for the gradient colours. The picker starts from
// the colour the swatch shows and edits the variable in place, while a false result means that
// nothing was chosen.
void TFormEditor::ShapeBgSingleColorMouseDown(int Swatch) {
    if (UpdatingBackground) return;
    PausePlaying();
    QWidget* swatch = Swatch == 0 ? ShapeBgSingleColor : Swatch == 1 ? ShapeBgGradient1 : ShapeBgGradient2;
    const uint32_t old = TEditorPagesArea::SwatchColour(swatch);
    QColor colour = slideBgColour(TColor(old));
    if (!KeyFrameArea.ChooseColor || !KeyFrameArea.ChooseColor(colour)) return;
    slideBgUsage();
    TSlide* slide = GetCurrentSlide();
    TVeyLayerBackground* still = slide ? GetStaticBackgroundLayer(slide) : nullptr;
    if (!still || !still->BackgroundData) return;
    TBackgroundData& data = *still->BackgroundData;
    TColor& field = Swatch == 0 ? data.SingleColor : Swatch == 1 ? data.GradientColor1 : data.GradientColor2;
    const TColor chosen = slideBgTColor(colour);
    // Leaves before changeStaticBackground, which would add an undo step and rebuild the texture
    // for the same colour.
    if (chosen == field) return;
    changeStaticBackground(*this, slide, false, [&](TBackgroundData& D) {
        (Swatch == 0 ? D.SingleColor : Swatch == 1 ? D.GradientColor1 : D.GradientColor2) = chosen;
    });
    BackgroundToComponents();
}

void TFormEditor::ComboBoxBgGradientChange() {
    if (UpdatingBackground) return;
    PausePlaying();
    slideBgUsage();
    TSlide* slide = GetCurrentSlide();
    const int row = ComboBoxBgGradient->currentIndex();
    // The layer is tested here because changeStaticBackground takes its record before it looks for
    // one. A slide showing a video would otherwise gain an empty undo step.
    if (!slide || row < 0 || !GetStaticBackgroundLayer(slide)) return;
    // Every change of the list is an undo step, even to the same style.
    changeStaticBackground(*this, slide, false, [row](TBackgroundData& D) { D.GradientType = row; });
    BackgroundToComponents();
}

void TFormEditor::TrackBarBgTextureSizeChange() {
    if (UpdatingBackground) return;
    PausePlaying();
    slideBgUsage();
    // Nothing is written to the fill here. Each new value starts the timer again, so a quick drag
    // does not rebuild the texture at each step.
    TEditorPagesArea::RestartTimer(TimerUpdateSlideBg);
}

void TFormEditor::ButtonBgSelectFileClick(QObject* Sender) {
    if (UpdatingBackground) return;
    PausePlaying();
    // The dialog is taken from the first source that is set: the one in PagesArea, then the
    // gallery's, then Qt's own. An empty name means that nothing was chosen, whichever was used.
    const QString file =
        PagesArea.PictureFileDialog
            ? PagesArea.PictureFileDialog()
            : (GalleryOpenFileDialog() ? GalleryOpenFileDialog()(this, GalleryPictureFilter())
                                       : QFileDialog::getOpenFileName(this));
    TSlide* slide = GetCurrentSlide();
    if (file.isEmpty() || !slide) {
        if (Sender == RadioButtonBg[bkPhoto]) {
            BackgroundToComponents();
            if (PanelPlayer) PanelPlayer->setFocus();
        }
        return;
    }
    slideBgUsage();
    changeStaticBackground(*this, slide, true, [&file](TBackgroundData& D) {
        // Only the type and the picture's file are set. The colours, the gradient and the
        // texture's file stay in the fill, so their radio buttons find them again later.
        D.BackgroundType = btPhoto;
        D.PhotoFile = file;
    });
    BackgroundToComponents();
}

void TFormEditor::ButtonBgSelectGalleryClick(QObject* Sender) {
    if (UpdatingBackground) return;
    PausePlaying();
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    QString current;
    // On a slide showing a video there is no static layer, so the gallery opens without a current
    // file.
    if (TVeyLayerBackground* still = GetStaticBackgroundLayer(slide); still && still->BackgroundData)
        current = still->BackgroundData->PhotoFile;
    TFormGalleryCategory gallery(this);
    gallery.GalleryFolderName = QStringLiteral("Images\\Background");
    gallery.GalleryFile = current;
    gallery.ButtonOpenFile->setVisible(true);
    const bool ok = gallery.ShowModal() == 1 && !gallery.GalleryFile.isEmpty();
    const QString chosen = gallery.GalleryFile;
    // The same file counts as no change only while the picture is what the slide shows. With a.jpg
    // stored but a plain colour shown, choosing a.jpg again still goes on and switches the type.
    // The family is tested before the static layer is dereferenced, and that order must stay.
    const bool sameAsShown = ok && chosen == current && SlideBackgroundMatchesKind(slide, bkPhoto) &&
                             GetStaticBackgroundLayer(slide)->BackgroundData->BackgroundType == btPhoto;
    if (!ok || sameAsShown) {
        if (ok) slideBgUsage();
        // A radio button has already moved its check mark by the click, so the panel has to be
        // reset when nothing came of it. The panel's own buttons changed nothing that needs
        // resetting.
        if (Sender == RadioButtonBg[bkPhoto] || Sender == RadioButtonBg[bkVideo]) {
            BackgroundToComponents();
            if (PanelPlayer) PanelPlayer->setFocus();
        }
        return;
    }
    slideBgUsage();
    changeStaticBackground(*this, slide, true, [&chosen](TBackgroundData& D) {
        D.BackgroundType = btPhoto;
        D.PhotoFile = chosen;
    });
    BackgroundToComponents();
}

void TFormEditor::ButtonBgTextureClick(QObject* Sender) {
    if (UpdatingBackground) return;
    PausePlaying();
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    QString current, chosen;
    TVeyLayerBackground* still = GetStaticBackgroundLayer(slide);
    if (still && still->BackgroundData) current = still->BackgroundData->TextureFile;
    const bool ok = chooseTextureFile(this, current, chosen);
    const bool shown = still && still->BackgroundData && still->BackgroundData->BackgroundType == btTexture;
    // As with the pictures, the same texture is a real change when the slide shows another kind:
    // the file stays and only the type is switched.
    if (!ok || (chosen == current && shown)) {
        if (Sender == RadioButtonBg[bkTexture]) {
            BackgroundToComponents();
            if (PanelPlayer) PanelPlayer->setFocus();
        }
        return;
    }
    slideBgUsage();
    changeStaticBackground(*this, slide, true, [&chosen](TBackgroundData& D) {
        D.BackgroundType = btTexture;
        D.TextureFile = chosen;
    });
    BackgroundToComponents();
}

namespace {
// A new background video under one snapshot; false when File is the one
// shown already.
bool setSlideBgVideo(TFormEditor& E, TSlide* Slide, const QString& File) {
    // Case is ignored, so Intro.mp4 and intro.MP4 count as the same video, and no undo step is
    // made. A slide without a video layer skips this test.
    if (TVeyLayerVideoBackground* v = GetVideoBackgroundLayer(Slide);
        v && v->VideoFileName.compare(File, Qt::CaseInsensitive) == 0)
        return false;
    // Taken before the layer's class may change, so one undo brings back both the old class and
    // the old file.
    E.HistoryManager->AddRecord();
    auto* video = dynamic_cast<TVeyLayerVideoBackground*>(slideBgOfFamily(Slide, bkVideo));
    if (!video) return false;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        video->ReplaceVideo(File, true, true);
    }
    E.IsModified = true;
    return true;
}
} // namespace

void TFormEditor::ButtonBgSelectVideoFileClick(QObject* Sender) {
    if (UpdatingBackground) return;
    PausePlaying();
    slideBgUsage();
    TSlide* slide = GetCurrentSlide();
    const auto& dialog = GalleryOpenVideoDialog();
    // Qt's dialog answers an empty string on cancel, which gives a list of one empty entry, while
    // the gallery's dialog may give an empty list. The next line turns both into an empty name,
    // and of several chosen files it uses the first.
    const QStringList files =
        dialog ? dialog(this, GalleryVideoFilter()) : QStringList{QFileDialog::getOpenFileName(this)};
    const QString file = files.isEmpty() ? QString() : files.first();
    // Choosing the video already shown ends here as well, just like a cancel: the slide stays as
    // it is and only a radio button's mark is put back.
    if (!slide || file.isEmpty() || !setSlideBgVideo(*this, slide, file)) {
        if (Sender == RadioButtonBg[bkVideo]) {
            BackgroundToComponents();
            if (PanelPlayer) PanelPlayer->setFocus();
        }
        return;
    }
    BackgroundToComponents();
}

void TFormEditor::ButtonBgSelectVideoGalleryClick(QObject* Sender) {
    if (UpdatingBackground) return;
    PausePlaying();
    slideBgUsage();
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    TFormGalleryVideoBackground gallery(this);
    if (TVeyLayerVideoBackground* v = GetVideoBackgroundLayer(slide)) gallery.GalleryFile = v->VideoFileName;
    // The gallery's answer must name an existing file. An empty name or a file that has gone since
    // is treated like a cancel.
    const bool ok = gallery.ShowModal() == 1 && QFileInfo(gallery.GalleryFile).isFile();
    if (!ok || !setSlideBgVideo(*this, slide, gallery.GalleryFile)) {
        if (Sender == RadioButtonBg[bkVideo]) {
            BackgroundToComponents();
            if (PanelPlayer) PanelPlayer->setFocus();
        }
        return;
    }
    BackgroundToComponents();
}

// ---- shape fill -------------------------------------------------------------------------

namespace {
// Rebuilds the shape's fill after Change under one snapshot, then the page.
template <class F> void changeShapeFill(TFormEditor& E, TLayer* Layer, F&& Change) {
    // A layer without a shape fill is left before the undo record is made.
    TBackgroundData* fill = ShapeFillOf(Layer);
    if (!fill) return;
    E.HistoryManager->AddRecord();
    {
        // The change and the rebuild share the lock. It is released before the page is filled from
        // the layer again.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        Change(*fill);
        RebuildShapeTexture(Layer);
    }
    E.PagesArea.ShapeToComponents();
    E.IsModified = true;
}
} // namespace

void TFormEditor::BoxShapeBgGradientChange() {
    if (UpdatingShape) return;
    TLayer* layer = PagesArea.CurrentLayer();
    TBackgroundData* fill = ShapeFillOf(layer);
    const int row = PagesArea.BoxShapeBgGradient->currentIndex();
    // Unlike the slide's gradient list, choosing the style already set makes no undo step here.
    if (!fill || row < 0 || row == fill->GradientType) return;
    changeShapeFill(*this, layer, [row](TBackgroundData& D) { D.GradientType = row; });
}

void TFormEditor::TrackBarShapeBgTexSizeMouseUp() {
    if (UpdatingShape) return;
    TLayer* layer = PagesArea.CurrentLayer();
    TBackgroundData* fill = ShapeFillOf(layer);
    const int size = PagesArea.TrackBarShapeBgTexSize->value();
    if (!fill || size == fill->TextureSize) return;
    changeShapeFill(*this, layer, [size](TBackgroundData& D) { D.TextureSize = size; });
}

void TFormEditor::ShapeShapeBgSingleColorMouseDown(QObject* Sender) {
    if (UpdatingShape) return;
    auto* swatch = qobject_cast<QWidget*>(Sender);
    TLayer* layer = PagesArea.CurrentLayer();
    TBackgroundData* fill = ShapeFillOf(layer);
    if (!swatch || !fill || !KeyFrameArea.ChooseColor) return;
    QColor colour = slideBgColour(TColor(TEditorPagesArea::SwatchColour(swatch)));
    if (!KeyFrameArea.ChooseColor(colour)) return;
    const TColor chosen = slideBgTColor(colour);
    // A pointer to member names the field once, for both the comparison and the write under the
    // lock. A sender that is neither of the first two swatches is taken for the second gradient
    // colour, so the filter belongs on these three widgets alone.
    TColor TBackgroundData::*field =
        swatch == PagesArea.ShapeShapeBgSingleColor ? &TBackgroundData::SingleColor
        : swatch == PagesArea.ShapeShapeBgGradient1 ? &TBackgroundData::GradientColor1
                                                    : &TBackgroundData::GradientColor2;
    if (fill->*field == chosen) return;
    changeShapeFill(*this, layer, [field, chosen](TBackgroundData& D) { D.*field = chosen; });
}

void TFormEditor::ButtonShapeBgTextureClick(QObject* Sender) {
    if (UpdatingBackground) return;
    TLayer* layer = PagesArea.CurrentLayer();
    TBackgroundData* fill = ShapeFillOf(layer);
    if (!fill) return;
    QString chosen;
    if (chooseTextureFile(this, fill->TextureFile, chosen) && chosen != fill->TextureFile) {
        changeShapeFill(*this, layer, [&chosen](TBackgroundData& D) {
            D.BackgroundType = btTexture;
            D.TextureFile = chosen;
        });
        return;
    }
    // Reached when no new texture was taken. Chosen holds the gallery's file even after a cancel,
    // so this also covers a gallery that was closed on the current texture. The page is filled
    // from the layer again, which undoes what a click on the radio button changed.
    if (Sender == PagesArea.RadioButtonShapeBg3 || chosen == fill->TextureFile) {
        PagesArea.ShapeToComponents();
        if (PanelPlayer) PanelPlayer->setFocus();
    }
}

// ---- text textures and colours ----------------------------------------------------------

void TFormEditor::ButtonTextTextureClick() {
    if (UpdatingText || !dynamic_cast<TVeyLayerText*>(PagesArea.CurrentLayer())) return;
    // Lives until the method returns, so it spans the modal gallery as well as the writing of the
    // layer.
    const TTickHold hold(*this);
    QString chosen;
    if (!chooseTextureFile(this, PagesArea.EditTextTexture->text(), chosen)) return;
    HistoryManager->AddRecord();
    {
        // setText would emit textChanged to whatever is connected to it. The blocker keeps the
        // write to the layer in the one explicit call below.
        const QSignalBlocker quiet(PagesArea.EditTextTexture);
        PagesArea.EditTextTexture->setText(chosen);
    }
    // The page carries the value: the name put into the edit is written to the layer with the rest
    // of the page, and the page is then filled from the layer again.
    PagesArea.ComponentsToText();
    PagesArea.TextToComponents();
    IsModified = true;
}

void TFormEditor::Button3dTextTextureClick() {
    if (Updating3dText || !dynamic_cast<TVeyLayer3DText*>(PagesArea.CurrentLayer())) return;
    const TTickHold hold(*this);
    QString chosen;
    if (!chooseTextureFile(this, PagesArea.Edit3dTextTexture->text(), chosen)) return;
    {
        const QSignalBlocker quiet(PagesArea.Edit3dTextTexture);
        PagesArea.Edit3dTextTexture->setText(chosen);
    }
    // The edit already shows the new name, but the layer is first written by the next call, so the
    // record still holds the old texture.
    HistoryManager->AddRecord();
    PagesArea.ComponentsToText3D();
    PagesArea.Text3DToComponents();
    IsModified = true;
}

void TFormEditor::Shape3dTextSolidMouseDown(QObject* Sender) {
    auto* swatch = qobject_cast<QWidget*>(Sender);
    if (Updating3dText || !swatch || !dynamic_cast<TVeyLayer3DText*>(PagesArea.CurrentLayer()) ||
        !KeyFrameArea.ChooseColor)
        return;
    const TTickHold hold(*this);
    const uint32_t old = TEditorPagesArea::SwatchColour(swatch);
    QColor colour = slideBgColour(TColor(old));
    if (!KeyFrameArea.ChooseColor(colour)) return;
    const uint32_t chosen = uint32_t(slideBgTColor(colour));
    if (chosen == old) return;
    // The swatch itself stores the colour, and ComponentsToText3D takes it from the page. This is
    // why one handler can serve four swatches without knowing which one was pressed, and why the
    // swatch has to be set before that call.
    TEditorPagesArea::SetSwatchColour(swatch, chosen);
    HistoryManager->AddRecord();
    PagesArea.ComponentsToText3D();
    IsModified = true;
}

// ---- text styles ------------------------------------------------------------------------

void TFormEditor::ButtonTextStylesClick() {
    // Playback is stopped before the layer is looked up and before a dialog opens.
    ButtonStopClick();
    TLayer* layer = PagesArea.CurrentLayer();
    // Animated text is tested first and takes its style from the wizard, even if the layer would
    // pass the cast to plain text as well. Both style functions are handed the history manager,
    // and no record is made here. A false result leaves the window unmarked.
    if (auto* animated = dynamic_cast<TVeyLayerAnimText*>(layer)) {
        if (!ApplyAnimTextStyleFromWizard(HistoryManager.get(), animated, this)) return;
        IsModified = true;
        if (FormAnimText) FormAnimText->AnimTextToComponents();
    } else {
        if (!dynamic_cast<TVeyLayerText*>(layer) && !dynamic_cast<TVeyLayer3DText*>(layer)) return;
        if (!ApplyTextStyleFromGallery(HistoryManager.get(), layer, this)) return;
        IsModified = true;
        // This branch serves both the flat and the 3D text, so both pages are filled again.
        PagesArea.Text3DToComponents();
        PagesArea.TextToComponents();
    }
    if (RenderThread) RenderThread->renderOneFrameIfPaused();
    if (PanelPlayer) PanelPlayer->setFocus();
}

// Saves the current layer's look as a new entry among the user's styles. The layer is only read,
// so there is no undo record and the window is not marked as modified.
void TFormEditor::ButtonTextStylesSaveClick() {
    TLayer* layer = PagesArea.CurrentLayer();
    if (!GetCurrentSlide() || !layer) return;
    if (MessageBox(LangText("VERSION2600", "MSG_QUE_SAVE_TEXT_STYLE",
                            "Сохранить оформление текста в каталог стилей?"),
                   MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    const bool animated = dynamic_cast<TVeyLayerAnimText*>(layer) != nullptr;
    const QString kind = dynamic_cast<TVeyLayer3DText*>(layer) ? QStringLiteral("3D")
                         : animated                            ? QStringLiteral("Anim")
                                                               : QStringLiteral("Base");
    // Each kind of text has its own folder: a 3D text goes to Resources/TextStyles/3D/User/, a
    // layer that is neither 3D nor animated to Resources/TextStyles/Base/User/.
    const QString relative = QStringLiteral("Resources/TextStyles/") + kind + QStringLiteral("/User/");
    // A failure names the file and the reason, and leaves no half style.
    const auto failed = [this](const QString& File, const QString& Reason) {
        QString text = MSG_ERR_CREATE_FILE + QLatin1Char('\n') + QDir::toNativeSeparators(File);
        if (!Reason.isEmpty()) text += QLatin1Char('\n') + Reason;
        qWarning("text style not saved: %s: %s", qPrintable(File), qPrintable(Reason));
        MessageBox(text, MB_OK | MB_ICONERROR);
    };
    QString folder = AppDataManager ? AppDataManager->AddPath(relative) : QString();
    // The slash is added so that the test below can compare the whole ending. A folder answered as
    // .../TextStyles/3D/User then passes, while a bare root does not end with the relative path
    // and is refused.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The manager answers its own root when the folder cannot be made.
    if (folder.isEmpty() || !folder.endsWith(relative) || !QFileInfo(folder).isDir()) {
        // Names the folder that was wanted, because the one answered may be empty or just the
        // root. There is no reason to give, so the message has two lines.
        failed(AppDataManager ? AppDataManager->AppDirectory + relative : relative, QString());
        return;
    }
    // The unique name serves to find a free base name. completeBaseName strips the folder and the
    // last extension, so .../UserStyle.txtst becomes UserStyle, which is passed on apart from the
    // folder.
    const QString base =
        QFileInfo(GetUniqueFileName(folder, QStringLiteral("UserStyle"), QStringLiteral(".txtst"), true))
            .completeBaseName();
    TTextStyle style;
    style.LoadFromLayer(layer);
    // The galleries draw the preview again in the language they are shown in;
    // the stored one is their entry and its paper.
    TBitmap32 preview;
    // Animated text is drawn on opaque black and the other kinds on opaque white.
    preview.LoadFromImage(DrawTextStylePreview(style, animated ? 0xFF000000u : 0xFFFFFFFFu));
    QString failedFile, reason;
    if (!style.SaveCatalogueEntry(folder, base, preview, &failedFile, &reason))
        return failed(failedFile, reason);
    MessageBox(LangText("VERSION2600", "MSG_INF_TEXT_STYLE_SAVED", "Стиль текста успешно сохранен."),
               MB_OK | MB_ICONINFORMATION);
}
