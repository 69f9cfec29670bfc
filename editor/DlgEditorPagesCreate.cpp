// The layer pages' own controls (reflection, glow, masks, shape fill and
// form, text and 3-D text, video) and the connections of their events.
#include "DlgEditor.h"

#include "BackgroundData.h"
#include "ControlArt.h"
#include "DlgEditorKeyFramesUi.h"
#include "ImageButton.h"
#include "TImage32.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

namespace {

using namespace kfui;

template <class T> T* captioned(QWidget* Parent, const char* Name, const QString& Caption) {
    T* w = kfMake<T>(Parent, Name);
    w->setText(Caption);
    return w;
}

// Panels of the pages stack their children unless told otherwise.
QWidget* box(QWidget* Parent, const char* Name, bool Horizontal = false) {
    return kfRow(Parent, Name, Horizontal);
}

// "Удалить" at the end of a layer's page (Panel): the layer off the slide,
// asked first, as the tool bar's button does (the mouse area connects it by
// name).
void deleteButton(QWidget* Panel, const char* Name) {
    QPushButton* b = captioned<QPushButton>(Panel, Name, QStringLiteral("Удалить"));
    b->setToolTip(QStringLiteral("Удалить слой со слайда"));
}

// A small button showing a drawn sign ("Tool.…" art) or a character, its
// command as the hint, so that a row of them fits beside other controls in
// every language.
QPushButton* signButton(QWidget* Row, const char* Name, const char* Sign, const char* Hint) {
    QPushButton* b = kfMake<QPushButton>(Row, Name);
    if (QByteArray(Sign).startsWith("Tool."))
        DressGlyph(*b, QLatin1String(Sign));
    else
        b->setText(QString::fromUtf8(Sign));
    b->setToolTip(QString::fromUtf8(Hint));
    // As small as its sign, square like the drawn ones: the row's room goes
    // to the captioned buttons.
    b->setFixedWidth(std::max(b->iconSize().width(), b->fontMetrics().horizontalAdvance(b->text())) + 12);
    return b;
}

// The zoom buttons of a layer's page, and its quarter turns when named.
struct TTransformNames {
    const char* ZoomIn;
    const char* ZoomOut;
    const char* TurnLeft = nullptr;
    const char* TurnRight = nullptr;
};
void transformButtons(QWidget* Row, const TTransformNames& Names, const char* ZoomInHint = "Увеличить",
                      const char* ZoomOutHint = "Уменьшить") {
    signButton(Row, Names.ZoomIn, "Tool.ZoomIn", ZoomInHint);
    signButton(Row, Names.ZoomOut, "Tool.ZoomOut", ZoomOutHint);
    if (Names.TurnLeft) signButton(Row, Names.TurnLeft, "⟲", "Повернуть против часовой стрелки");
    if (Names.TurnRight) signButton(Row, Names.TurnRight, "⟳", "Повернуть по часовой стрелке");
}

// "Растянуть" and "Уместить": the layer stretched over or fitted into the
// slide's frame.
void placeButtons(QWidget* Panel, const char* Fill, const char* Fit) {
    captioned<QPushButton>(Panel, Fill, QStringLiteral("Растянуть"));
    captioned<QPushButton>(Panel, Fit, QStringLiteral("Уместить"));
}

// A colour swatch: a small framed widget showing its "Color" property.
QWidget* swatch(QWidget* Parent, const char* Name) {
    QWidget* w = kfMake<QWidget>(Parent, Name);
    w->setFixedSize(40, 20);
    return w;
}

const QStringList& gradientStyles() {
    static const QStringList names = BackgroundGradientNames();
    return names;
}

QStringList groupItems() {
    QStringList items{QStringLiteral("Без группы")};
    for (int i = 1; i <= 20; ++i)
        items << QStringLiteral("Группа фото #%1").arg(i);
    return items;
}

// One alignment button is down at a time.
void exclusive(QObject* Owner, std::initializer_list<QPushButton*> Buttons) {
    auto* group = new QButtonGroup(Owner);
    for (QPushButton* b : Buttons)
        group->addButton(b);
}

// Reflection set of a page: the check box, size and opacity with their track bars.
void reflection(QWidget* Page, const QString& Key, TEditorPagesArea::TReflectionControls& R) {
    const QByteArray k = Key.toLatin1();
    R.Check = captioned<QCheckBox>(Page, QByteArray("CheckBoxReflection" + k).constData(),
                                   QStringLiteral("Включить отражение"));
    R.Label1 = captioned<QLabel>(Page, QByteArray("LabelReflection" + k + "Value1").constData(),
                                 QStringLiteral("Размер отражения:"));
    R.Edit1 = kfSpin(Page, QByteArray("EditReflection" + k + "Value1").constData(), 0, 100, kPercent);
    R.Track1 = kfTrack(Page, QByteArray("TrackBarReflection" + k + "Value1").constData(), 0, 100);
    R.Label2 = captioned<QLabel>(Page, QByteArray("LabelReflection" + k + "Value2").constData(),
                                 QStringLiteral("Прозрачность:"));
    R.Edit2 = kfSpin(Page, QByteArray("EditReflection" + k + "Value2").constData(), 0, 100, kPercent);
    R.Track2 = kfTrack(Page, QByteArray("TrackBarReflection" + k + "Value2").constData(), 0, 100);
}

QCheckBox* glow(QWidget* Page, const char* Name) {
    return captioned<QCheckBox>(Page, Name, QStringLiteral("Режим свечения"));
}

std::pair<QPushButton*, QPushButton*> maskButtons(QWidget* Page, const char* Choose, const char* Clear,
                                                  bool Stacked = false) {
    QWidget* row = box(Page, QByteArray(Choose).append("Row").constData(), !Stacked);
    auto buttons = std::pair{captioned<QPushButton>(row, Choose, QStringLiteral("Выбрать маску")),
                             captioned<QPushButton>(row, Clear, QStringLiteral("Очистить"))};
    if (Stacked) static_cast<QBoxLayout*>(row->layout())->addStretch();
    return buttons;
}

// A row with Thumbnail (a panel holding the picture of fixed size) on the
// left and a column beside it, returned, for its words and buttons. Stacked
// under each other the photo page's thumbnails make it taller than the
// editor, and its layout then squeezes them flat.
QWidget* besideThumbnail(QWidget* Row, QWidget* Thumbnail, const char* Column) {
    Row->layout()->addWidget(Thumbnail);
    static_cast<QBoxLayout*>(Row->layout())->setAlignment(Thumbnail, Qt::AlignTop);
    return box(Row, Column);
}

// A row of Panel named Row: the mask's Thumbnail (its picture, or a panel
// holding it) beside a column named Column, returned, that holds the words
// NoMask and is ready for the mask's buttons.
QWidget* maskRow(QWidget* Panel, QWidget* Thumbnail, QLabel* NoMask, const char* Row, const char* Column) {
    QWidget* row = box(Panel, Row, true);
    Thumbnail->setParent(row);
    if (Thumbnail->layout()) Thumbnail->layout()->setContentsMargins(0, 0, 0, 0);
    Thumbnail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QWidget* side = besideThumbnail(row, Thumbnail, Column);
    NoMask->setParent(side);
    side->layout()->addWidget(NoMask);
    return side;
}

// A row named Name where Page's layout holds Thumbnail, ready for
// besideThumbnail.
QWidget* besideThumbnailAt(QWidget* Page, QWidget* Thumbnail, const char* Name) {
    auto* layout = static_cast<QBoxLayout*>(Page->layout());
    const int at = layout->indexOf(Thumbnail);
    layout->removeWidget(Thumbnail);
    QWidget* row = box(Page, Name, true);
    layout->removeWidget(row);
    layout->insertWidget(std::max(0, at), row);
    return row;
}

// A text page's fill: solid, gradient or texture, each kind with its panel.
void makeFill(QWidget* Page, const char* Key, std::array<QRadioButton**, 3> Radios, QWidget*& All,
              QWidget*& GradientPanel, QWidget*& TexturePanel, QWidget*& Solid, QWidget*& Gradient1,
              QWidget*& Gradient2, QComboBox*& Style, QLineEdit*& Texture, QSlider*& TextureSize) {
    const QByteArray k(Key);
    auto name = [&k](const char* Prefix, const char* Suffix) { return QByteArray(Prefix) + k + Suffix; };
    All = box(Page, name("Panel", "Bg").constData());
    QWidget* solidRow = box(All, name("Panel", "Bg1").constData(), true);
    *Radios[0] = captioned<QRadioButton>(solidRow, name("RadioButton", "1").constData(),
                                         QStringLiteral("Заливка цветом"));
    Solid = swatch(solidRow, name("Shape", "Solid").constData());
    GradientPanel = box(All, name("Panel", "Bg2").constData());
    *Radios[1] = captioned<QRadioButton>(GradientPanel, name("RadioButton", "2").constData(),
                                         QStringLiteral("Градиент"));
    Gradient1 = swatch(GradientPanel, name("Shape", "Gradient1").constData());
    Gradient2 = swatch(GradientPanel, name("Shape", "Gradient2").constData());
    Style = kfMake<QComboBox>(GradientPanel, name("ComboBox", "Gradient").constData());
    TexturePanel = box(All, name("Panel", "Bg3").constData());
    *Radios[2] = captioned<QRadioButton>(TexturePanel, name("RadioButton", "3").constData(),
                                         QStringLiteral("Текстура"));
    Texture = kfMake<QLineEdit>(TexturePanel, name("Edit", "Texture").constData());
    TextureSize = kfTrack(TexturePanel, name("TrackBar", "TextureSize").constData(), 1, 15);
}

} // namespace

void TEditorPagesArea::createPropertyArea() {
    createPhotoPage();
    createClipartPage();
    createShapePage();
    createTextPage();
    create3dTextPage();
    for (QComboBox* b : {BoxShapeBgGradient, ComboBoxTextGradient, ComboBox3dTextGradient})
        b->addItems(gradientStyles());
    // Each group of fill radio buttons is exclusive on its own.
    for (QRadioButton* b : {RadioButtonText1, RadioButtonText2, RadioButtonText3, RadioButton3dText1,
                            RadioButton3dText2, RadioButton3dText3, RadioButtonShapeBg1, RadioButtonShapeBg2,
                            RadioButtonShapeBg3, RadioButtonShapeBg4})
        b->setAutoExclusive(false);
    createVideoPage();
    createMaskButtons();
    createPageMenus();
    connectPageEvents();
}

// The photo and GIF page.
void TEditorPagesArea::createPhotoPage() {
    QWidget* photo = W.LayerPages[lpPhoto];
    LabelTitlePhoto = captioned<QLabel>(photo, "LabelTitlePhoto", QStringLiteral("Фото:"));
    // Zoom, turns, stretch and fit beside the photo's thumbnail, where the
    // page has room to spare.
    QWidget* placeRow = besideThumbnailAt(photo, W.Image32Photo, "PanelPhotoPicture");
    QWidget* place = besideThumbnail(placeRow, W.Image32Photo, "PanelPhotoPlace");
    transformButtons(box(place, "PanelPhotoTransforms", true),
                     {"ButtonImageZoomIn", "ButtonImageZoomOut", "ButtonRotateImage1", "ButtonRotateImage2"});
    placeButtons(place, "ButtonFillImage", "ButtonFitImage");
    ComboBoxPhotoGroup = kfMake<QComboBox>(photo, "ComboBoxPhotoGroup");
    ComboBoxPhotoGroup->addItems(groupItems());
    PanelTitlePhotoEffects = box(photo, "PanelTitlePhotoEffects");
    LabelTitlePhotoEffects = captioned<QLabel>(PanelTitlePhotoEffects, "LabelTitlePhotoEffects",
                                               QStringLiteral("Эффекты для фото:"));
    PanelPhotoEffects = box(photo, "PanelPhotoEffects");
    PanelMaskFramePhoto = box(photo, "PanelMaskFramePhoto");
    QWidget* frameRow = box(PanelMaskFramePhoto, "PanelFramePhotoRow", true);
    Image32PhotoFrames = kfMake<TImage32>(frameRow, "Image32PhotoFrames");
    Image32PhotoFrames->setFixedSize(120, 90);
    QWidget* frameSide = besideThumbnail(frameRow, Image32PhotoFrames, "PanelFramePhotoSide");
    LabelNoPhotoFrames =
        captioned<QLabel>(frameSide, "LabelNoPhotoFrames", QStringLiteral("(рамка не выбрана)"));
    ImageNewPhotoFrames = kfMake<QLabel>(frameSide, "ImageNewPhotoFrames");
    TFormEditor::SetTag(ImageNewPhotoFrames, -1);
    ButtonSelectFrames1 =
        captioned<QPushButton>(frameSide, "ButtonSelectFrames1", QStringLiteral("Выбрать рамку"));
    ButtonClearFrames1 = captioned<QPushButton>(frameSide, "ButtonClearFrames1", QStringLiteral("Очистить"));
    static_cast<QBoxLayout*>(frameSide->layout())->addStretch();
    // The mask's thumbnail (shown while the layer has no mask frame of its
    // own) beside its words and buttons, as the frame's, on the photo and
    // the GIF page.
    std::tie(ButtonMaskPhoto1, ButtonMaskClearPhoto1) =
        maskButtons(maskRow(PanelMaskFramePhoto, W.ImageMask32Photo1, W.LabelNoMaskPhoto1,
                            "PanelMaskPhoto1Row", "PanelMaskPhoto1Side"),
                    "ButtonMaskPhoto1", "ButtonMaskClearPhoto1", true);
    PanelMaskPhoto = box(photo, "PanelMaskPhoto");
    std::tie(ButtonMaskPhoto2, ButtonMaskClearPhoto2) =
        maskButtons(maskRow(PanelMaskPhoto, W.ImageMask32Photo2, W.LabelNoMaskPhoto2, "PanelMaskPhoto2Row",
                            "PanelMaskPhoto2Side"),
                    "ButtonMaskPhoto2", "ButtonMaskClearPhoto2", true);
    reflection(photo, QStringLiteral("Photo"), ReflectionPhoto);
    CheckBoxRenderModePhoto = glow(photo, "CheckBoxRenderModePhoto");
    PanelPhotoCommands = box(photo, "PanelPhotoCommands", true);
    deleteButton(PanelPhotoCommands, "ButtonDeleteImage");
}

// The clipart page.
void TEditorPagesArea::createClipartPage() {
    QWidget* clipart = W.LayerPages[lpClipart];
    QWidget* commands = box(clipart, "PanelClipartCommands", true);
    ButtonReplaceClipart =
        captioned<QPushButton>(commands, "ButtonReplaceClipart", QStringLiteral("Заменить"));
    transformButtons(commands, {"ButtonClipartZoomIn", "ButtonClipartZoomOut", "ButtonClipartRotate1",
                                "ButtonClipartRotate2"});
    std::tie(ButtonMaskClipart, ButtonMaskClearClipart) =
        maskButtons(clipart, "ButtonMaskClipart", "ButtonMaskClearClipart");
    reflection(clipart, QStringLiteral("Clipart"), ReflectionClipart);
    CheckBoxRenderModeClipart = glow(clipart, "CheckBoxRenderModeClipart");
    deleteButton(clipart, "sBitBtn13");
}

// The shape page.
void TEditorPagesArea::createShapePage() {
    QWidget* shape = W.LayerPages[lpShape];
    PanelShapeBg = box(shape, "PanelShapeBg");
    QWidget* bg1 = box(PanelShapeBg, "PanelShapeBg1", true);
    RadioButtonShapeBg1 = captioned<QRadioButton>(bg1, "RadioButtonShapeBg1", QStringLiteral("Цвет"));
    ShapeShapeBgSingleColor = swatch(bg1, "ShapeShapeBgSingleColor");
    PanelShapeBg2 = box(PanelShapeBg, "PanelShapeBg2");
    RadioButtonShapeBg2 =
        captioned<QRadioButton>(PanelShapeBg2, "RadioButtonShapeBg2", QStringLiteral("Градиент"));
    ShapeShapeBgGradient1 = swatch(PanelShapeBg2, "ShapeShapeBgGradient1");
    ShapeShapeBgGradient2 = swatch(PanelShapeBg2, "ShapeShapeBgGradient2");
    BoxShapeBgGradient = kfMake<QComboBox>(PanelShapeBg2, "BoxShapeBgGradient");
    PanelShapeBg3 = box(PanelShapeBg, "PanelShapeBg3");
    RadioButtonShapeBg3 =
        captioned<QRadioButton>(PanelShapeBg3, "RadioButtonShapeBg3", QStringLiteral("Текстура"));
    ButtonShapeBgTexture =
        captioned<QPushButton>(PanelShapeBg3, "ButtonShapeBgTexture", QStringLiteral("Выбрать"));
    TrackBarShapeBgTexSize = kfTrack(PanelShapeBg3, "TrackBarShapeBgTexSize", 2, 20);
    TrackBarShapeBgTexSize->setValue(10);
    PanelShapeBg4 = box(PanelShapeBg, "PanelShapeBg4");
    RadioButtonShapeBg4 =
        captioned<QRadioButton>(PanelShapeBg4, "RadioButtonShapeBg4", QStringLiteral("Изображение"));
    PanelShapeBgPhoto = box(PanelShapeBg4, "PanelShapeBgPhoto", true);
    ButtonShapeBgFromFile =
        captioned<QPushButton>(PanelShapeBgPhoto, "ButtonShapeBgFromFile", QStringLiteral("Выбрать файл"));
    ButtonShapeBgGallery =
        captioned<QPushButton>(PanelShapeBgPhoto, "ButtonShapeBgGallery", QStringLiteral("Галерея"));
    int tag = 0;
    for (QRadioButton* b :
         {RadioButtonShapeBg1, RadioButtonShapeBg2, RadioButtonShapeBg3, RadioButtonShapeBg4})
        TFormEditor::SetTag(b, tag++);
    PanelTitleShapeParams = box(shape, "PanelTitleShapeParams");
    PanelShapeParams1 = box(shape, "PanelShapeParams1", true);
    LabelShape1 = captioned<QLabel>(PanelShapeParams1, "LabelShape1", QStringLiteral("Закругление:"));
    TrackBarShape1 = kfTrack(PanelShapeParams1, "TrackBarShape1", 0, 100);
    EditShape1 = kfSpin(PanelShapeParams1, "EditShape1", 0, 100, kPercent);
    PanelShapeParams2 = box(shape, "PanelShapeParams2", true);
    LabelShape2 = captioned<QLabel>(PanelShapeParams2, "LabelShape2", QStringLiteral("Лучи:"));
    TrackBarShape2 = kfTrack(PanelShapeParams2, "TrackBarShape2", 4, 24);
    EditShape2 = kfSpin(PanelShapeParams2, "EditShape2", 4, 24, QString());
    CheckBoxRenderModeShapes = glow(shape, "CheckBoxRenderModeShapes");
}

// The text page.
void TEditorPagesArea::createTextPage() {
    QWidget* text = W.LayerPages[lpText];
    QWidget* sizeRow = box(text, "PanelTextSize", true);
    ComboBoxTextSize = kfTextSizeBox(sizeRow, "ComboBoxTextSize");
    ComboBoxTextSize->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    transformButtons(sizeRow, {"ButtonTextZoom1", "ButtonTextZoom2"}, "Увеличить размер текста",
                     "Уменьшить размер текста");
    QWidget* styleRow = box(text, "PanelTextStyle", true);
    ButtonTextBold = captioned<QPushButton>(styleRow, "ButtonTextBold", QStringLiteral("Ж"));
    ButtonTextItalic = captioned<QPushButton>(styleRow, "ButtonTextItalic", QStringLiteral("К"));
    ButtonTextAlign1 = captioned<QPushButton>(styleRow, "ButtonTextAlign1", QStringLiteral("По левому краю"));
    ButtonTextAlign2 = captioned<QPushButton>(styleRow, "ButtonTextAlign2", QStringLiteral("По центру"));
    ButtonTextAlign3 =
        captioned<QPushButton>(styleRow, "ButtonTextAlign3", QStringLiteral("По правому краю"));
    for (QPushButton* b :
         {ButtonTextBold, ButtonTextItalic, ButtonTextAlign1, ButtonTextAlign2, ButtonTextAlign3})
        b->setCheckable(true);
    kfui::kfAlignButtons(ButtonTextAlign1, ButtonTextAlign2, ButtonTextAlign3);
    exclusive(&W, {ButtonTextAlign1, ButtonTextAlign2, ButtonTextAlign3});
    makeFill(text, "Text", {&RadioButtonText1, &RadioButtonText2, &RadioButtonText3}, PanelTextBg,
             PanelTextBg2, PanelTextBg3, ShapeTextSolid, ShapeTextGradient1, ShapeTextGradient2,
             ComboBoxTextGradient, EditTextTexture, TrackBarTextTextureSize);
    ShapeContureColor = swatch(text, "ShapeContureColor");
    TrackBarContureSize = kfTrack(text, "TrackBarContureSize", 0, 10);
    // The mask's thumbnail beside its words and buttons: under each other
    // they made the page taller than the editor, whose layout then laid the
    // words over the thumbnail.
    std::tie(ButtonMaskText, ButtonMaskClearText) = maskButtons(
        maskRow(text, W.ImageMask32Text, W.LabelNoMaskText, "PanelMaskTextRow", "PanelMaskTextSide"),
        "ButtonMaskText", "ButtonMaskClearText", true);
    reflection(text, QStringLiteral("Text"), ReflectionText);
    CheckBoxRenderModeText = glow(text, "CheckBoxRenderModeText");
}

// The 3-D text page.
void TEditorPagesArea::create3dTextPage() {
    QWidget* text3d = W.LayerPages[lp3dText];
    Memo3dText = kfMake<QPlainTextEdit>(text3d, "Memo3dText");
    QWidget* sizeRow = box(text3d, "Panel3dTextSize", true);
    ComboBox3dTextSize = kfMake<QComboBox>(sizeRow, "ComboBox3dTextSize");
    ComboBox3dTextSize->setEditable(true);
    ComboBox3dTextSize->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    transformButtons(sizeRow, {"Button3dTextZoom1", "Button3dTextZoom2"}, "Увеличить размер текста",
                     "Уменьшить размер текста");
    QWidget* style3d = box(text3d, "Panel3dTextStyle", true);
    Button3dTextBold = captioned<QPushButton>(style3d, "Button3dTextBold", QStringLiteral("Ж"));
    Button3dTextItalic = captioned<QPushButton>(style3d, "Button3dTextItalic", QStringLiteral("К"));
    Button3dTextUnderline = captioned<QPushButton>(style3d, "Button3dTextUnderline", QStringLiteral("Ч"));
    Button3dTextAlign1 =
        captioned<QPushButton>(style3d, "Button3dTextAlign1", QStringLiteral("По левому краю"));
    Button3dTextAlign2 = captioned<QPushButton>(style3d, "Button3dTextAlign2", QStringLiteral("По центру"));
    Button3dTextAlign3 =
        captioned<QPushButton>(style3d, "Button3dTextAlign3", QStringLiteral("По правому краю"));
    for (QPushButton* b : {Button3dTextBold, Button3dTextItalic, Button3dTextUnderline, Button3dTextAlign1,
                           Button3dTextAlign2, Button3dTextAlign3})
        b->setCheckable(true);
    kfui::kfAlignButtons(Button3dTextAlign1, Button3dTextAlign2, Button3dTextAlign3);
    exclusive(&W, {Button3dTextAlign1, Button3dTextAlign2, Button3dTextAlign3});
    makeFill(text3d, "3dText", {&RadioButton3dText1, &RadioButton3dText2, &RadioButton3dText3}, Panel3dTextBg,
             Panel3dTextBg2, Panel3dTextBg3, Shape3dTextSolid, Shape3dTextGradient1, Shape3dTextGradient2,
             ComboBox3dTextGradient, Edit3dTextTexture, TrackBar3dTextTextureSize);
    TrackBar3dTextDepth = kfTrack(text3d, "TrackBar3dTextDepth", 0, 40);
    ShapeColorDepth3dText = swatch(text3d, "ShapeColorDepth3dText");
}

// The video page.
void TEditorPagesArea::createVideoPage() {
    QWidget* video = W.LayerPages[lpVideo];
    // The clip's name and length on one line; the name gives way.
    QWidget* file = box(video, "PanelVideoFile", true);
    LabelVideoFilename = kfMake<QLabel>(file, "LabelVideoFilename");
    LabelVideoFilename->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelVideoDuration = kfMake<QLabel>(file, "LabelVideoDuration");
    // Zoom and turns after the clip's length; stretch and fit under them.
    transformButtons(file,
                     {"ButtonVideoZoomIn", "ButtonVideoZoomOut", "ButtonRotateVideo1", "ButtonRotateVideo2"});
    placeButtons(box(video, "PanelVideoPlace", true), "ButtonFillVideo", "ButtonFitVideo");
    // Volume and speed as two captioned rows whose track bars line up.
    auto* sound = kfMake<QWidget>(video, "PanelVideoVolume");
    LabelVideoVolume = captioned<QLabel>(sound, "LabelVideoVolume", QStringLiteral("Громкость:"));
    TrackBarVideoVolume = kfTrack(sound, "TrackBarVideoVolume", -50, 50);
    EditVideoVolume = kfSpin(sound, "EditVideoVolume", 0, 500, kPercent);
    ButtonVideoVolumeMute = kfMake<TImageButton>(sound, "ButtonVideoVolumeMute");
    DressImageButton(*ButtonVideoVolumeMute);
    auto* speedLabel = captioned<QLabel>(sound, "LabelVideoSpeed", QStringLiteral("Скорость:"));
    TrackBarVideoSpeed = kfTrack(sound, "TrackBarVideoSpeed", -50, 50);
    EditVideoSpeed = kfSpin(sound, "EditVideoSpeed", 10, 250, kPercent);
    // Laid out once its controls exist (made without a layout, none is added twice).
    auto* grid = new QGridLayout(sound);
    grid->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    for (QWidget* w : {static_cast<QWidget*>(LabelVideoVolume), static_cast<QWidget*>(TrackBarVideoVolume),
                       static_cast<QWidget*>(EditVideoVolume), static_cast<QWidget*>(ButtonVideoVolumeMute)})
        grid->addWidget(w, 0, column++);
    column = 0;
    for (QWidget* w : {static_cast<QWidget*>(speedLabel), static_cast<QWidget*>(TrackBarVideoSpeed),
                       static_cast<QWidget*>(EditVideoSpeed)})
        grid->addWidget(w, 1, column++);
    grid->setColumnStretch(1, 1);
    CheckBoxVideoRepeat =
        captioned<QCheckBox>(video, "CheckBoxVideoRepeat", QStringLiteral("Повторять воспроизведение"));
    ComboBoxVideoStart->addItems({QStringLiteral("Проиграть сразу"),
                                  QStringLiteral("После окончания перехода"),
                                  QStringLiteral("Проиграть через...")});
    PanelVideoStartTime = box(video, "PanelVideoStartTime", true);
    EditVideoStart = kfMake<QLineEdit>(PanelVideoStartTime, "EditVideoStart");
    ComboBoxVideoGroup = kfMake<QComboBox>(video, "ComboBoxVideoGroup");
    ComboBoxVideoGroup->addItems(groupItems());
    PanelMaskVideo = box(video, "PanelMaskVideo");
    std::tie(ButtonMaskVideo, ButtonMaskClearVideo) =
        maskButtons(PanelMaskVideo, "ButtonMaskVideo", "ButtonMaskClearVideo");
    reflection(video, QStringLiteral("Video"), ReflectionVideo);
    CheckBoxRenderModeVideo = glow(video, "CheckBoxRenderModeVideo");
    // "Удалить" and "Заменить" (the media area's) share a row, as on the
    // photo page, so that the page fits the smallest window.
    PanelVideoCommands = box(video, "PanelVideoCommands", true);
    deleteButton(PanelVideoCommands, "ButtonDeleteVideo");
}

// The Animation page's mask position and zoom buttons.
void TEditorPagesArea::createMaskButtons() {
    QWidget* maskMove = W.PageAnimation->findChild<QWidget*>(QStringLiteral("PanelMaskButtons"));
    if (!maskMove) maskMove = box(W.PageAnimation, "PanelMaskMove", true);
    // Arrows and signs, their commands as hints: the row fits the page.
    auto small = [maskMove](const char* Name, const char* Sign, const char* Hint) {
        auto* b = captioned<QPushButton>(maskMove, Name, QString::fromUtf8(Sign));
        b->setToolTip(QString::fromUtf8(Hint));
        return b;
    };
    ButtonMask1 = small("ButtonMask1", "↑", "Сдвинуть вверх");
    ButtonMask2 = small("ButtonMask2", "↓", "Сдвинуть вниз");
    ButtonMask4 = small("ButtonMask4", "→", "Сдвинуть вправо");
    ButtonMask3 = small("ButtonMask3", "←", "Сдвинуть влево");
    TFormEditor::SetTag(ButtonMask1, 1);
    TFormEditor::SetTag(ButtonMask2, 2);
    TFormEditor::SetTag(ButtonMask4, 3);
    TFormEditor::SetTag(ButtonMask3, 4);
    ButtonMaskZoom1 = small("ButtonMaskZoom1", "+", "Увеличить маску");
    ButtonMaskZoom2 = small("ButtonMaskZoom2", "−", "Уменьшить маску");
    DressGlyph(*ButtonMaskZoom1, QStringLiteral("Tool.ZoomIn"));
    DressGlyph(*ButtonMaskZoom2, QStringLiteral("Tool.ZoomOut"));
    ButtonMaskZoom1->setText(QString());
    ButtonMaskZoom2->setText(QString());
}

// The glow modes, the picture-as-clipart item and the slide time menu.
void TEditorPagesArea::createPageMenus() {
    PopupMenuRenderModes = new QMenu(&W);
    PopupMenuRenderModes->setObjectName(QStringLiteral("PopupMenuRenderModes"));
    ItemRenderModeAdd = PopupMenuRenderModes->addAction(QStringLiteral("ADD"));
    ItemRenderModeAdd->setObjectName(QStringLiteral("ItemRenderModeAdd"));
    TFormEditor::SetTag(ItemRenderModeAdd, 1);
    ItemRenderModeScreen = PopupMenuRenderModes->addAction(QStringLiteral("SCREEN"));
    ItemRenderModeScreen->setObjectName(QStringLiteral("ItemRenderModeScreen"));
    TFormEditor::SetTag(ItemRenderModeScreen, 6);
    ItemImageLayerAsClipart =
        W.PopupMenuLayers->addAction(QStringLiteral("Не заменять в шаблонах слайд-шоу"));
    ItemImageLayerAsClipart->setObjectName(QStringLiteral("ItemImageLayerAsClipart"));
    ItemImageLayerAsClipart->setVisible(false);
    PopupMenuSlideTime = new QMenu(&W);
    PopupMenuSlideTime->setObjectName(QStringLiteral("PopupMenuSlideTime"));
    // Each item lengthens or shortens the slide keeping the key frames where
    // they are. Named, so that the language file reaches them.
    const std::pair<const char*, double> times[] = {
        {"0.5 сек", 0.5}, {"1 сек.", 1}, {"2 сек.", 2}, {"5 сек.", 5}};
    for (auto [caption, name, sign] :
         {std::tuple{"Увеличить время для анимации", "ItemSlideTimeMore", 1.0},
          std::tuple{"Уменьшить время для анимации", "ItemSlideTimeLess", -1.0}}) {
        QMenu* sub = PopupMenuSlideTime->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QLatin1String(name));
        int number = 0;
        for (auto [text, seconds] : times) {
            QAction* item =
                sub->addAction(QString::fromUtf8(sign > 0 ? "+ " : "- ") + QString::fromUtf8(text));
            item->setObjectName(QLatin1String(name) + QString::number(++number));
            connect(item, &QAction::triggered, this, [this, t = sign * seconds] {
                W.KeyFrameArea.AddSlideTimeWithoutOffsetKeyFrames(t);
                W.mSelectedUpdate = 1; // the layer pages show the moved key frames
            });
        }
    }
}

void TEditorPagesArea::AddDeferredWrite(QTimer* Timer, std::function<void()> Write) {
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, Write);
    FDeferredWrites.emplace_back(Timer, std::move(Write));
    // A layer frame goes with its timer; its write goes from the list then.
    connect(Timer, &QObject::destroyed, this, [this, Timer] {
        std::erase_if(FDeferredWrites, [Timer](const auto& Entry) { return Entry.first == Timer; });
    });
}

void TEditorPagesArea::SettlePendingWrites() {
    // Each write stops its own timer first: a question it asks (which takes
    // the focus again) finds nothing left to settle. By index and on a copy:
    // a write that makes a layer frame adds to the list.
    for (size_t i = 0; i < FDeferredWrites.size(); ++i) {
        const auto [timer, write] = FDeferredWrites[i];
        if (timer->isActive()) write();
    }
}

// The pages' deferred updates and commands.
void TEditorPagesArea::connectPageEvents() {
    for (const auto& [timer, write] : std::initializer_list<std::pair<QTimer*, void (TEditorPagesArea::*)()>>{
             {W.TimerUpdateKeyFrame, &TEditorPagesArea::TimerUpdateKeyFrameTimer},
             {W.TimerUpdatePhoto, &TEditorPagesArea::TimerUpdatePhotoTimer},
             {W.TimerUpdateClipart, &TEditorPagesArea::TimerUpdateClipartTimer},
             {W.TimerUpdateRenderMode, &TEditorPagesArea::TimerUpdateRenderModeTimer},
             {W.TimerUpdateText, &TEditorPagesArea::TimerUpdateTextTimer},
             {W.TimerUpdate3dText, &TEditorPagesArea::TimerUpdate3dTextTimer},
             {W.TimerUpdateVideo, &TEditorPagesArea::TimerUpdateVideoTimer},
             {W.TimerUpdateAudio, &TEditorPagesArea::TimerUpdateAudioTimer},
             {W.TimerUpdateSlideBg, &TEditorPagesArea::TimerUpdateSlideBgTimer},
             {W.TimerUpdateShape, &TEditorPagesArea::TimerUpdateShapeTimer},
             {W.TimerHelper, &TEditorPagesArea::TimerHelperTimer}})
        AddDeferredWrite(timer, [this, write = write] { (this->*write)(); });
    // Leaving a control for another one of the window (Tab, a click on a
    // layer, on the preview or a button) writes what is still waiting for its
    // timer, before the click selects another layer and refills the pages.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget*) {
        if (Old && W.isAncestorOf(Old)) SettlePendingWrites();
    });
    // A press on what takes no focus (the position bar, a key-frame mark, a
    // label) leaves the typed value as well, and may move the time or the
    // layer the pages show: what waits is written before the press acts.
    // (Watching the application, the press is seen before its widget's own
    // handler.)
    qApp->installEventFilter(new kfui::TKfFilter(this, [this](QObject* Watched, QEvent* Event) {
        if (Event->type() != QEvent::MouseButtonPress) return false;
        auto* pressed = qobject_cast<QWidget*>(Watched);
        QWidget* focus = QApplication::focusWidget();
        if (pressed && focus && pressed->window() == &W && W.isAncestorOf(focus) && pressed != focus &&
            !focus->isAncestorOf(pressed) && !pressed->isAncestorOf(focus))
            SettlePendingWrites();
        return false;
    }));

    for (QCheckBox* b : {CheckBoxRenderModePhoto, CheckBoxRenderModeText, CheckBoxRenderModeVideo,
                         CheckBoxRenderModeClipart, CheckBoxRenderModeShapes})
        connect(b, &QCheckBox::clicked, this, [this, b] { CheckBoxRenderModePhotoClick(b); });
    for (QAction* a : {ItemRenderModeAdd, ItemRenderModeScreen})
        connect(a, &QAction::triggered, this, [this, a] { ItemRenderModeAddClick(a); });
    connect(ItemImageLayerAsClipart, &QAction::triggered, this, [this] { ItemImageLayerAsClipartClick(); });

    // The reflection edits, their track bars, the text, 3-D text and shape
    // edits are connected by the property-control router; the check boxes
    // and the other video controls here.
    connect(ReflectionPhoto.Check, &QCheckBox::clicked, this, [this] { CheckBoxReflectionPhotoClick(); });
    connect(ReflectionClipart.Check, &QCheckBox::clicked, this, [this] { CheckBoxReflectionClipartClick(); });
    connect(ReflectionVideo.Check, &QCheckBox::clicked, this,
            [this] { CheckBoxReflectionVideoClick(ReflectionVideo.Check); });
    connect(ComboBoxPhotoGroup, &QComboBox::currentIndexChanged, this,
            [this] { CheckBoxReflectionPhotoClick(); });
    connect(ComboBoxVideoGroup, &QComboBox::currentIndexChanged, this,
            [this] { CheckBoxReflectionVideoClick(ComboBoxVideoGroup); });
    // The start mode is written at once by the media area's handler.
    for (TsQzSpinEdit* e : {EditVideoVolume, EditVideoSpeed})
        connect(e->Edit(), &QLineEdit::textChanged, this, [this, e] { CheckBoxReflectionVideoClick(e); });
    connect(EditVideoStart, &QLineEdit::textEdited, this,
            [this] { CheckBoxReflectionVideoClick(EditVideoStart); });
    connect(CheckBoxVideoRepeat, &QCheckBox::clicked, this,
            [this] { CheckBoxReflectionVideoClick(CheckBoxVideoRepeat); });

    for (QRadioButton* b : {RadioButtonText1, RadioButtonText2, RadioButtonText3})
        connect(b, &QRadioButton::clicked, this, [this, b] { RadioButtonText1Click(b); });
    for (QRadioButton* b : {RadioButton3dText1, RadioButton3dText2, RadioButton3dText3})
        connect(b, &QRadioButton::clicked, this, [this, b] { RadioButton3dText1Click(b); });
    for (QRadioButton* b :
         {RadioButtonShapeBg1, RadioButtonShapeBg2, RadioButtonShapeBg3, RadioButtonShapeBg4})
        connect(b, &QRadioButton::clicked, this, [this, b] { RadioButtonShapeBg1Click(b); });
    for (QWidget* s : {ShapeContureColor, ShapeTextGradient1, ShapeTextGradient2, ShapeTextSolid})
        kfFilter(s, [this](QObject* o, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) ShapeTextSolidMouseDown(o);
            return false;
        });

    connect(ButtonShapeBgFromFile, &QPushButton::clicked, this,
            [this] { ButtonShapeBgFromFileClick(ButtonShapeBgFromFile); });
    connect(ButtonShapeBgGallery, &QPushButton::clicked, this,
            [this] { ButtonShapeBgGalleryClick(ButtonShapeBgGallery); });

    // Commands.
    connect(W.ButtonRedo, &QPushButton::clicked, this, [this] { ButtonRedoClick(); });
    if (W.KeyFrameArea.ButtonMoveBottom)
        connect(W.KeyFrameArea.ButtonMoveBottom, &QPushButton::clicked, this,
                [this] { ButtonMoveBottomClick(); });
    connect(ButtonReplaceClipart, &QPushButton::clicked, this, [this] { ButtonReplaceClipartClick(); });
    for (QPushButton* b :
         {ButtonMaskPhoto1, ButtonMaskPhoto2, ButtonMaskClipart, ButtonMaskText, ButtonMaskVideo})
        connect(b, &QPushButton::clicked, this, [this] { ButtonMaskPhoto1Click(); });
    for (QPushButton* b : {ButtonMaskClearPhoto1, ButtonMaskClearPhoto2, ButtonMaskClearClipart,
                           ButtonMaskClearText, ButtonMaskClearVideo})
        connect(b, &QPushButton::clicked, this, [this] { ButtonMaskClearPhoto1Click(); });
    for (QPushButton* b : {ButtonMask1, ButtonMask2, ButtonMask3, ButtonMask4})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonMask1Click(b); });
    connect(ButtonMaskZoom1, &QPushButton::clicked, this, [this] { ButtonMaskZoom1Click(); });
    connect(ButtonMaskZoom2, &QPushButton::clicked, this, [this] { ButtonMaskZoom2Click(); });
    for (QPushButton* b : {W.ButtonAddSlideTime, W.ButtonAddAnimTime})
        connect(b, &QPushButton::clicked, this, [this] { ButtonAddSlideTimeClick(); });
    W.KeyFrameArea.ConnectPropertyControls();
}

uint32_t TEditorPagesArea::SwatchColour(const QWidget* Swatch) {
    const QColor c = Swatch ? Swatch->property("Color").value<QColor>() : QColor();
    // Window colours keep red in the low byte.
    return c.isValid() ? uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16) : 0;
}

void TEditorPagesArea::SetSwatchColour(QWidget* Swatch, uint32_t Colour) {
    if (Swatch)
        kfSetSwatch(Swatch,
                    QColor(int(Colour & 0xFF), int((Colour >> 8) & 0xFF), int((Colour >> 16) & 0xFF)));
}
