// Key frames of the selected layer: the strip under the preview, adding,
// selecting and re-timing key frames, the Animation page shown from the
// current key frame and written back into it, the inline time editor and the
// stretching of a slide that keeps key frames at their absolute times.
//
// Key-frame lists and values are changed under the scene lock: the render
// thread of context 1 interpolates them while it draws, and a list change
// frees key frames it may be reading.
#include "DlgEditor.h"
#include "DlgEditorKeyFramesLogic.h"
#include "DlgEditorKeyFramesUi.h"
#include "SpinEditValue.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "LayerCamera.h"
#include "LayerOrder.h"
#include "LayerShapes.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TemplateInfo.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <tuple>

using namespace keyframeedit;
using namespace kfui;

namespace {

// The magnifier buttons of a scale row, their commands as hints.
void zoomButtons(QWidget* Row, const char* ZoomIn, const char* ZoomOut) {
    for (const auto& [name, glyph, hint] :
         {std::tuple{ZoomIn, "Tool.ZoomIn", "Увеличить"}, std::tuple{ZoomOut, "Tool.ZoomOut", "Уменьшить"}}) {
        // Made without a caption, since the glyph is put on next. fitAnimationPage fixes the width
        // at 30 for buttons whose text is at most one character long.
        QPushButton* zoom = kfButton(Row, name, QString());
        DressGlyph(*zoom, QLatin1String(glyph));
        // The hint is Cyrillic text in a plain char literal, so it must be read as UTF-8; reading
        // it as Latin-1, like the glyph's name above, would garble it.
        zoom->setToolTip(QString::fromUtf8(hint));
    }
}

// A panel of rows, each a caption and its values: the captions take one
// column's width, so the values line up; the rows stay together at the top,
// room to spare lies below them.
void stackCaptionedRows(QWidget* Panel) {
    // Takes the widest size hint among the captions and makes it the minimum for the whole panel:
    // with hints of 60, 85 and 70 each caption gets at least 85. findChildren searches at any
    // depth, so labels inside the rows are found, but a row added after this call stays unaligned.
    int captionWidth = 0;
    const QList<QLabel*> captions = Panel->findChildren<QLabel*>();
    for (QLabel* caption : captions)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (QLabel* caption : captions)
        caption->setMinimumWidth(captionWidth);
    // The cast is unchecked: the panel must already have a box layout. The stretch goes in last,
    // so call this once the panel's rows are complete.
    static_cast<QBoxLayout*>(Panel->layout())->addStretch(1);
}

} // namespace

// ---- controls ---------------------------------------------------------------------------

void TEditorKeyFrameArea::createKeyFrameArea() {
    createKeyFrameCommands();

    // The values of the current key frame, in the scroll box.
    QWidget* box = new QWidget;
    box->setObjectName(QStringLiteral("PanelKeyFrameValues"));
    // The groups, the closing stretch and KeyFrameToComponents rely on this being a box layout, so
    // it has to exist before the first group is made.
    new QVBoxLayout(box);
    ScrollBoxKeyFrames->setWidget(box);
    ScrollBoxKeyFrames->setWidgetResizable(true);

    // The order matters twice. createShadowGroup dresses the border's swatch, which
    // createGeneralGroup makes, and KeyFrameToComponents later moves the text group between
    // positions 0 and 1 of this layout.
    create3dTextGroup(box);
    createGeneralGroup(box);
    createShadowGroup(box);
    createMaskGroup(box);
    // Added after the last group, so that spare height gathers at the bottom instead of spreading
    // between the groups.
    static_cast<QBoxLayout*>(box->layout())->addStretch(1);
    // The page scrolls up and down only: its rows fit its width.
    ScrollBoxKeyFrames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    createCameraPanel();
    createParticlesPanel();
    // The table copies the control pointers as they are now, so it is built after the groups and
    // both panels. Run any earlier, it would hold pointers to controls not yet made.
    makeKeyFrameControls();

    // ---- events ----
    createKeyFrameCommandEvents();
    ConnectPropertyControls();
    createToolStateEvents();
}

// The key-frame list's title and commands.
void TEditorKeyFrameArea::createKeyFrameCommands() {
    auto* animation = static_cast<QBoxLayout*>(W.PageAnimation->layout());
    PanelTitleKeyFrame1 = new QWidget(W.PageAnimation);
    PanelTitleKeyFrame1->setObjectName(QStringLiteral("PanelTitleKeyFrame1"));
    new QHBoxLayout(PanelTitleKeyFrame1);
    PanelTitleKeyFrame1->layout()->setContentsMargins(0, 0, 0, 0);
    // Inserting at the list's own index puts the title directly above it. Were the list not in
    // this layout, indexOf would give -1 and the title would go to the end of the page.
    animation->insertWidget(animation->indexOf(PanelListKeyFrames), PanelTitleKeyFrame1);
    LabelKeyFrames1 =
        kfLabel(PanelTitleKeyFrame1, "LabelKeyFrames1", QStringLiteral("Ключевые кадры для анимации:"));
    // A title line: it takes no room the panels above or the list below could use.
    PanelTitleKeyFrame1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The commands stand one under the other: side by side their captions
    // would not fit the page's width.
    QWidget* commands = kfRow(PanelListKeyFrames, "PanelKeyFrameCommands", false);
    ButtonAddKeyFrameSmall = kfButton(commands, "ButtonAddKeyFrameSmall", QStringLiteral("Добавить"));
    ButtonDelKeyFrameSmall =
        kfButton(commands, "ButtonDelKeyFrameSmall", QStringLiteral("Удалить ключевой кадр"));
    ButtonEditKeyFrameSmall =
        kfButton(commands, "ButtonEditKeyFrameSmall", QStringLiteral("Редактировать ключевой кадр"));
    QWidget* values = kfRow(PanelListKeyFrames, "PanelKeyFrameValuesCommands", false);
    ButtonClearKeyFrame = kfButton(values, "ButtonClearKeyFrame", QStringLiteral("Сбросить параметры"));
    ButtonCopyKeyFrame = kfButton(values, "ButtonCopyKeyFrame", QStringLiteral("Копировать параметры"));
    ButtonPasteKeyFrame = kfButton(values, "ButtonPasteKeyFrame", QStringLiteral("Вставить параметры"));
    ButtonLayerShowParams =
        kfButton(PanelShowHideParams, "ButtonLayerShowParams", QStringLiteral("Появление"));
    ButtonLayerHideParams =
        kfButton(PanelShowHideParams, "ButtonLayerHideParams", QStringLiteral("Исчезновение"));
    ListBoxKeyFrames->setMinimumHeight(24 * 4);
    // The two move buttons are not new widgets: these fields are second pointers to the window's
    // layer buttons. Once renamed below, they can no longer be found by their earlier object
    // names.
    ButtonMoveTop = W.ButtonLayerUp;
    ButtonMoveTop->setObjectName(QStringLiteral("ButtonMoveTop"));
    ButtonMoveTop->setToolTip(QStringLiteral("Переместить выше"));
    ButtonMoveBottom = W.ButtonLayerDown;
    ButtonMoveBottom->setObjectName(QStringLiteral("ButtonMoveBottom"));
    ButtonMoveBottom->setToolTip(QStringLiteral("Переместить ниже"));
    // Closes the camera hint for good.
    ButtonHintCameraClose = kfButton(PanelHintCamera, "ButtonHintCameraClose", QStringLiteral("×"));
    ButtonHintCameraClose->setToolTip(QStringLiteral("Больше не показывать подсказку"));
    ButtonHintCameraClose->setFixedWidth(30);
    // Without an alignment the button would be stretched to the height of the hint beside it; this
    // keeps it in the upper corner.
    PanelHintCamera->layout()->setAlignment(ButtonHintCameraClose, Qt::AlignTop);
}

// The text kinds' form and lighting.
void TEditorKeyFrameArea::create3dTextGroup(QWidget* Box) {
    PanelKeyFrame3dText = kfRow(Box, "PanelKeyFrame3dText", false);
    PanelTitleKeyFrame2 = kfRow(PanelKeyFrame3dText, "PanelTitleKeyFrame2");
    kfLabel(PanelTitleKeyFrame2, "LabelKeyFrames2", QStringLiteral("Форма текста"));
    Panel3dTextForm = kfRow(PanelKeyFrame3dText, "Panel3dTextForm", false);
    CheckBox3dTextTypes = kfMake<QCheckBox>(Panel3dTextForm, "CheckBox3dTextTypes");
    CheckBox3dTextTypes->setText(QStringLiteral("Искривление"));
    // The four radio buttons share this one parent, because Qt makes radio buttons exclusive among
    // siblings. KeyFrameToComponents has to suspend that to show a text with no form chosen.
    QWidget* forms = kfRow(Panel3dTextForm, "Panel3dTextFormButtons");
    Button3dTextForm1 = kfMake<QRadioButton>(forms, "Button3dTextForm1");
    Button3dTextForm1->setText(QStringLiteral("Изгиб"));
    Button3dTextForm2 = kfMake<QRadioButton>(forms, "Button3dTextForm2");
    Button3dTextForm2->setText(QStringLiteral("Волна"));
    Button3dTextForm3 = kfMake<QRadioButton>(forms, "Button3dTextForm3");
    Button3dTextForm3->setText(QStringLiteral("Выпуклый"));
    Button3dTextForm4 = kfMake<QRadioButton>(forms, "Button3dTextForm4");
    Button3dTextForm4->setText(QStringLiteral("По вертикали"));
    Panel3dTextForm1 = kfRow(Panel3dTextForm, "Panel3dTextForm1");
    kfLabel(Panel3dTextForm1, "Label3dTextFormValue1", QStringLiteral("Сила"));
    // The bar and its edit have the same range and show the stored value times 100, so a stored
    // -0.25 appears as -25.
    TrackBar3dTextFormValue1 = kfTrack(Panel3dTextForm1, "TrackBar3dTextFormValue1", -100, 100);
    Edit3dTextFormValue1 = kfSpin(Panel3dTextForm1, "Edit3dTextFormValue1", -100, 100, kPercent);
    Panel3dTextForm2 = kfRow(Panel3dTextForm, "Panel3dTextForm2");
    kfLabel(Panel3dTextForm2, "Label3dTextFormValue2", QStringLiteral("Частота"));
    // This value has a bar but no edit, so it is the one row of kind kcTrack in the table, read
    // straight from the slider and stored unscaled.
    TrackBar3dTextFormValue2 = kfTrack(Panel3dTextForm2, "TrackBar3dTextFormValue2", 1, 20);
    PanelCheckBoxLight = kfRow(PanelKeyFrame3dText, "PanelCheckBoxLight");
    CheckBoxLight = kfMake<QCheckBox>(PanelCheckBoxLight, "CheckBoxLight");
    CheckBoxLight->setText(QStringLiteral("Освещение"));
    // A plain row in spite of its name. KeyFrameToComponents shows it for the 3-D text alone,
    // while the form controls above also serve the animated text.
    GroupBox3dTextLight = kfRow(PanelKeyFrame3dText, "GroupBox3dTextLight", false);
    QWidget* light1 = kfRow(GroupBox3dTextLight, "Panel3dTextLight1");
    kfLabel(light1, "Label3dTextLight1", QStringLiteral("Направление"));
    // Both light angles are kept in degrees with a scale of 1, so what is shown is the stored
    // angle rounded to a whole degree.
    TrackBar3dTextLight1 = kfTrack(light1, "TrackBar3dTextLight1", 0, 360);
    Edit3dTextLight1 = kfSpin(light1, "Edit3dTextLight1", 0, 360, kDegree);
    QWidget* light2 = kfRow(GroupBox3dTextLight, "Panel3dTextLight2");
    kfLabel(light2, "Label3dTextLight2", QStringLiteral("Высота"));
    TrackBar3dTextLight2 = kfTrack(light2, "TrackBar3dTextLight2", 0, 360);
    Edit3dTextLight2 = kfSpin(light2, "Edit3dTextLight2", 0, 360, kDegree);
}

// Place, rotation, size, centre, opacity, border and image effects.
void TEditorKeyFrameArea::createGeneralGroup(QWidget* Box) {
    PanelKeyFrameGeneral = kfRow(Box, "PanelKeyFrameGeneral", false);
    QWidget* place = kfRow(PanelKeyFrameGeneral, "PanelLayerPlace");
    // These buttons are kept in no field. findControls looks them up by object name, so a name
    // changed here must be changed there too, or the button lands in MissingControls and is no
    // longer enabled with its group.
    for (const char* name :
         {"ButtonLayerTop", "ButtonLayerLeft", "ButtonLayerRight", "ButtonLayerBottom", "ButtonLayerCenter"})
        kfButton(place, name, QString());
    QWidget* pos = kfRow(PanelKeyFrameGeneral, "PanelLayerPos");
    kfLabel(pos, "LabelPosLayer", QStringLiteral("Положение"));
    EditPosLayerX = kfDecimal(pos, "EditPosLayerX");
    EditPosLayerY = kfDecimal(pos, "EditPosLayerY");
    QWidget* rotate = kfRow(PanelKeyFrameGeneral, "PanelLayerRotate");
    kfLabel(rotate, "LabelRotate", QStringLiteral("Поворот"));
    // The range is ten full turns either way (10 * 360), so that an animation between two key
    // frames can spin the layer more than once.
    EditRotate = kfSpin(rotate, "EditRotate", -3600, 3600, kDegree);
    EditRotateY = kfSpin(rotate, "EditRotateY", -3600, 3600, kDegree);
    EditRotateZ = kfSpin(rotate, "EditRotateZ", -3600, 3600, kDegree);
    QWidget* rotateButtons = kfRow(PanelKeyFrameGeneral, "PanelLayerRotateButtons");
    for (const char* name :
         {"ButtonRotate1", "ButtonRotate2", "ButtonRotate3", "ButtonRotate4", "ButtonRotate5"})
        kfButton(rotateButtons, name, QString());
    QWidget* scale = kfRow(PanelKeyFrameGeneral, "PanelLayerScale");
    kfLabel(scale, "LabelScaleX", QStringLiteral("Ширина"));
    // The scale has no upper bound: the edits have no range.
    EditScaleX = kfSpin(scale, "EditScaleX", 0, 0, kPercent);
    kfLabel(scale, "LabelScaleY", QStringLiteral("Высота"));
    EditScaleY = kfSpin(scale, "EditScaleY", 0, 0, kPercent);
    zoomButtons(scale, "ButtonZoom1", "ButtonZoom2");
    QWidget* center = kfRow(PanelKeyFrameGeneral, "PanelLayerCenter");
    kfLabel(center, "LabelCenterX", QStringLiteral("Центр X"));
    // The edits show the distance from the middle in percent: a stored 0.5 reads as 0, and the
    // limits of -500 and 500 stand for stored centres of -4.5 and 5.5. The centre is a value of
    // the layer and so has no row in the table.
    EditCenterX = kfSpin(center, "EditCenterX", -500, 500, kPercent);
    kfLabel(center, "LabelCenterY", QStringLiteral("Центр Y"));
    EditCenterY = kfSpin(center, "EditCenterY", -500, 500, kPercent);
    QWidget* alpha = kfRow(PanelKeyFrameGeneral, "PanelLayerAlpha");
    kfLabel(alpha, "LabelAlpha", QStringLiteral("Прозрачность"));
    EditAlpha = kfSpin(alpha, "EditAlpha", 0, 100, kPercent);
    QWidget* border = kfRow(PanelKeyFrameGeneral, "PanelLayerBorder");
    kfLabel(border, "LabelColorBorder", QStringLiteral("Контур"));
    ShapeColorBorder = kfMake<QWidget>(border, "ShapeColorBorder");
    kfLabel(border, "LabelSizeBorder", QStringLiteral("Толщина"));
    EditSizeBorder = kfSpin(border, "EditSizeBorder", 0, 100, kPercent);
    GroupBoxKKImageEffects = kfRow(PanelKeyFrameGeneral, "GroupBoxKKImageEffects", false);
    // Shown by KeyFrameToComponents when the layer has a current key frame but is neither a
    // picture nor a video, so the disabled edits below it are explained.
    LabelKKHint =
        kfLabel(GroupBoxKKImageEffects, "LabelKKHint", QStringLiteral("Не доступно для выделенного слоя"));
    // The last two columns point at the class's fields, so the loop both builds the rows and fills
    // the fields that makeKeyFrameControls reads later. The edit and bar of a row have the same
    // range and must keep it, as one is set from the other.
    struct {
        const char *Label, *Track, *Edit, *Caption;
        QSlider** TrackBar;
        TsQzSpinEdit** SpinEdit;
    } kk[] = {{"LabelKKVibrance", "TrackBarKKVibrance", "EditKKVibrance", "Насыщенность", &TrackBarKKVibrance,
               &EditKKVibrance},
              {"LabelKKContrast", "TrackBarKKContrast", "EditKKContrast", "Контраст", &TrackBarKKContrast,
               &EditKKContrast},
              {"LabelKKExposition", "TrackBarKKExposition", "EditKKExposition", "Экспозиция",
               &TrackBarKKExposition, &EditKKExposition}};
    for (auto& row : kk) {
        // The three rows share one object name, so a lookup by that name cannot tell them apart;
        // use the names of the edits and bars instead.
        QWidget* r = kfRow(GroupBoxKKImageEffects, "PanelKK");
        kfLabel(r, row.Label, QString::fromUtf8(row.Caption));
        *row.TrackBar = kfTrack(r, row.Track, -100, 100);
        *row.SpinEdit = kfSpin(r, row.Edit, -100, 100, kPercent);
    }
}

// The shadow.
void TEditorKeyFrameArea::createShadowGroup(QWidget* Box) {
    PanelKeyFrameShadow = kfRow(Box, "PanelKeyFrameShadow", false);
    QWidget* shadowTop = kfRow(PanelKeyFrameShadow, "PanelShadowTop");
    CheckBoxShadow = kfMake<QCheckBox>(shadowTop, "CheckBoxShadow");
    CheckBoxShadow->setText(QStringLiteral("Тень"));
    // The offset buttons keep the shadow's offsets in their tags.
    ButtonShadow1 = kfButton(shadowTop, "ButtonShadow1", QString());
    kfButton(shadowTop, "ButtonShadow2", QString());
    ButtonShadow3 = kfButton(shadowTop, "ButtonShadow3", QString());
    kfButton(shadowTop, "ButtonShadow4", QString());
    QWidget* shadowColor = kfRow(PanelKeyFrameShadow, "PanelShadowColor");
    kfLabel(shadowColor, "LabelColorShadow", QStringLiteral("Цвет"));
    ShapeColorShadow = kfMake<QWidget>(shadowColor, "ShapeColorShadow");
    QWidget* shadowAlpha = kfRow(PanelKeyFrameShadow, "PanelShadowAlpha");
    kfLabel(shadowAlpha, "LabelAlphaShadow", QStringLiteral("Непрозрачность"));
    // The bar starts at 1 while the edit allows 0. With the shadow off the stored opacity of 0 is
    // therefore shown as 1, and ComponentsToKeyFrame puts it back to 0 as long as the check box is
    // clear.
    TrackBarAlphaShadow = kfTrack(shadowAlpha, "TrackBarAlphaShadow", 1, 100);
    EditAlphaShadow = kfSpin(shadowAlpha, "EditAlphaShadow", 0, 100, kPercent);
    QWidget* shadowSoft = kfRow(PanelKeyFrameShadow, "PanelShadowSoft");
    kfLabel(shadowSoft, "LabelSoftShadow", QStringLiteral("Размытие"));
    TrackBarSoftShadow = kfTrack(shadowSoft, "TrackBarSoftShadow", 1, 100);
    EditSoftShadow = kfSpin(shadowSoft, "EditSoftShadow", 0, 100, kPercent);
    // The border's swatch belongs to the general group but is dressed here together with the
    // shadow's, which is why that group has to be made first: otherwise its pointer would not yet
    // be set.
    for (QWidget* swatch : {ShapeColorShadow, ShapeColorBorder}) {
        swatch->setFixedSize(40, 20);
        // Black stands until a key frame is shown. The swatch is also where the chosen colour is
        // kept: writeKeyFrameValue reads it back from the widget's Color property.
        kfSetSwatch(swatch, Qt::black);
        kfFilter(swatch, [this](QObject* o, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) ShapeColorShadowMouseDown(o);
            return false;
        });
    }
}

// The mask's place and size.
void TEditorKeyFrameArea::createMaskGroup(QWidget* Box) {
    PanelKeyFrameMask = kfRow(Box, "PanelKeyFrameMask", false);
    // The mask's move and zoom buttons: the layer pages put and connect them.
    kfRow(PanelKeyFrameMask, "PanelMaskButtons");
    QWidget* maskPos = kfRow(PanelKeyFrameMask, "PanelMaskPos");
    EditMaskX = kfSpin(maskPos, "EditMaskX", -500, 500, kPercent);
    EditMaskY = kfSpin(maskPos, "EditMaskY", -500, 500, kPercent);
    QWidget* maskSize = kfRow(PanelKeyFrameMask, "PanelMaskSize");
    LabelMaskW = kfLabel(maskSize, "LabelMaskW", QStringLiteral("Ширина"));
    // The size starts at 1 percent, so a mask cannot be typed down to nothing. The limits of 1 and
    // 1000 stand for stored scales of 0.01 and 10.
    EditMaskW = kfSpin(maskSize, "EditMaskW", 1, 1000, kPercent);
    LabelMaskH = kfLabel(maskSize, "LabelMaskH", QStringLiteral("Высота"));
    EditMaskH = kfSpin(maskSize, "EditMaskH", 1, 1000, kPercent);
    // While the layer has no mask its place and size mean nothing: the two
    // rows say where one is chosen instead, and a click takes the user there.
    const auto hint = [](QWidget* Row, const char* Name, const char* Label, const QString& Caption) {
        QWidget* panel = kfRow(Row, Name);
        kfLabel(panel, Label, Caption);
        panel->setCursor(Qt::PointingHandCursor);
        // Hidden at first. For picture-based layers KeyFrameToComponents shows either the two
        // hints or the edits and size captions in the same rows, so the two sets do not stand side
        // by side.
        panel->setVisible(false);
        return panel;
    };
    W.PanelMaskHint1 = hint(maskPos, "PanelMaskHint1", "LabelMaskHint1", QStringLiteral("Выберите маску"));
    W.PanelMaskHint2 = hint(maskSize, "PanelMaskHint2", "LabelMaskHint2", QStringLiteral("для слоя"));
}

// The camera's panel: one row per value, each with its caption, so that the
// column of the page holds it at the editor's smallest size.
void TEditorKeyFrameArea::createCameraPanel() {
    QWidget* camera = PanelKeyFramesCamera;
    QWidget* cameraZ = kfRow(camera, "PanelCameraScaleZ");
    kfLabel(cameraZ, "LabelCameraScaleZ", QStringLiteral("Приближение"));
    TrackBarCameraScaleZ = kfTrack(cameraZ, "TrackBarCameraScaleZ", -100, 100);
    EditCameraScaleZ = kfSpin(cameraZ, "EditCameraScaleZ", -100, 100, kPercent);
    QWidget* cameraRotate = kfRow(camera, "PanelCameraRotate");
    kfLabel(cameraRotate, "LabelCameraRotate", QStringLiteral("Поворот"));
    TrackBarCameraRotate = kfTrack(cameraRotate, "TrackBarCameraRotate", -180, 180);
    EditCameraRotate = kfSpin(cameraRotate, "EditCameraRotate", -180, 180, kDegree);
    QWidget* cameraRotate3d = kfRow(camera, "PanelCameraRotate3d");
    kfLabel(cameraRotate3d, "LabelCameraRotate3d", QStringLiteral("Наклон"));
    // The tilt edits take ten turns either way, while the camera's plain rotation above is bound
    // to half a turn because it shares its value with a bar.
    EditCameraRotateY = kfSpin(cameraRotate3d, "EditCameraRotateY", -3600, 3600, kDegree);
    EditCameraRotateZ = kfSpin(cameraRotate3d, "EditCameraRotateZ", -3600, 3600, kDegree);
    QWidget* cameraAngles = kfRow(camera, "PanelCameraAngles");
    for (const char* name : {"ButtonCameraAngle1", "ButtonCameraAngle2", "ButtonCameraAngle3",
                             "ButtonCameraAngle4", "ButtonCameraAngle5"})
        kfButton(cameraAngles, name, QString());
    QWidget* cameraPos = kfRow(camera, "PanelCameraPos");
    kfLabel(cameraPos, "LabelPosCamera", QStringLiteral("Положение"));
    EditPosCameraX = kfDecimal(cameraPos, "EditPosCameraX");
    EditPosCameraY = kfDecimal(cameraPos, "EditPosCameraY");
    QWidget* cameraPlace = kfRow(camera, "PanelCameraPlace");
    for (const char* name : {"ButtonCameraTop", "ButtonCameraLeft", "ButtonCameraRight", "ButtonCameraBottom",
                             "ButtonCameraCenter"})
        kfButton(cameraPlace, name, QString());
    CheckBoxCameraWithBg = kfMake<QCheckBox>(camera, "CheckBoxCameraWithBg");
    CheckBoxCameraWithBg->setText(QStringLiteral("Вместе с фоном"));
    // The stretch at the end of these two rows keeps the small buttons together at the left
    // instead of spreading them over the panel's width.
    for (QWidget* row : {cameraAngles, cameraPlace})
        static_cast<QBoxLayout*>(row->layout())->addStretch(1);
    // Comes after the last row, since it measures the captions that are there now and closes the
    // panel with a stretch.
    stackCaptionedRows(camera);
}

// The particles' panel: one captioned row per value, as the camera's.
void TEditorKeyFrameArea::createParticlesPanel() {
    QWidget* particles = PanelKeyFramesParticles;
    QWidget* particlesPos = kfRow(particles, "PanelParticlesPos");
    kfLabel(particlesPos, "LabelPosParticles", QStringLiteral("Положение"));
    EditParticlesLayerX = kfDecimal(particlesPos, "EditParticlesLayerX");
    EditParticlesLayerY = kfDecimal(particlesPos, "EditParticlesLayerY");
    // The arrows' signs and hints are given with the other groups' arrows.
    QWidget* particlesPlace = kfRow(particles, "PanelParticlesPlace");
    for (const char* name : {"ButtonParticlesTop", "ButtonParticlesLeft", "ButtonParticlesRight",
                             "ButtonParticlesBottom", "ButtonParticlesCenter"})
        kfButton(particlesPlace, name, QString());
    static_cast<QBoxLayout*>(particlesPlace->layout())->addStretch(1);
    // Builds a captioned row and returns it, so that it can serve as the parent of the edit made
    // in the same statement. The captions are UTF-8 literals.
    const auto row = [particles](const char* Name, const char* Label, const char* Caption) {
        QWidget* r = kfRow(particles, Name);
        kfLabel(r, Label, QString::fromUtf8(Caption));
        return r;
    };
    EditParticlesAlpha = kfSpin(row("PanelParticlesAlpha", "LabelAlphaParticles", "Прозрачность"),
                                "EditParticlesAlpha", 0, 100, kPercent);
    EditParticlesRotate = kfSpin(row("PanelParticlesRotate", "LabelRotateParticles", "Поворот"),
                                 "EditParticlesRotate", -3600, 3600, kDegree);
    QWidget* scaleX = row("PanelParticlesScaleX", "LabelScaleXParticles", "Ширина");
    // Equal bounds of 0 and 0 mean no range, as for the general scale edits.
    EditZoomParticlesX = kfSpin(scaleX, "EditZoomParticlesX", 0, 0, kPercent);
    zoomButtons(scaleX, "ButtonZoomParticles1", "ButtonZoomParticles2");
    EditZoomParticlesY = kfSpin(row("PanelParticlesScaleY", "LabelScaleYParticles", "Высота"),
                                "EditZoomParticlesY", 0, 0, kPercent);
    EditParticlesCenterX = kfSpin(row("PanelParticlesCenterX", "LabelCenterXParticles", "Центр X"),
                                  "EditParticlesCenterX", -500, 500, kPercent);
    EditParticlesCenterY = kfSpin(row("PanelParticlesCenterY", "LabelCenterYParticles", "Центр Y"),
                                  "EditParticlesCenterY", -500, 500, kPercent);
    stackCaptionedRows(particles);
}

// The Animation page's values, in the order they are written back: a later
// row of the same value (the particles', the camera's) wins for its layers.
void TEditorKeyFrameArea::makeKeyFrameControls() {
    using C = TKeyFrameControl;
    // The numbers after the value's index are scale, offset and default. An edit shows (stored -
    // offset) * scale: the shadow's softness, with 100 and 1, shows a stored 1.2 as 20, and a
    // scale of -1 turns the sign of the angle. The default is what GetSpinEditValue is handed
    // along with the edit.
    KeyFrameControls = {
        {C::klAll, C::kcPlace, EditPosLayerX, nullptr, KeyFrameValueTranslateX},
        {C::klAll, C::kcPlace, EditPosLayerY, nullptr, KeyFrameValueTranslateY},
        {C::klAll, C::kcSpin, EditAlpha, nullptr, KeyFrameValueAlpha, 100, 0, 100},
        {C::klAll, C::kcSpin, EditRotate, nullptr, KeyFrameValueAngleOXY, 1},
        {C::klAll, C::kcSpin, EditRotateY, nullptr, KeyFrameValueAngleOYZ, -1},
        {C::klAll, C::kcSpin, EditRotateZ, nullptr, KeyFrameValueAngleOXZ, 1},
        {C::klAll, C::kcSpin, EditScaleX, nullptr, KeyFrameValueScaleX, 100, 0, 300},
        {C::klAll, C::kcSpin, EditScaleY, nullptr, KeyFrameValueScaleY, 100, 0, 300},
        // Written only while CheckBoxShadow is on (ComponentsToKeyFrame).
        {C::klAll, C::kcTrackSpin, EditAlphaShadow, TrackBarAlphaShadow, KeyFrameValueShadowColorW, 100, 0,
         2},
        {C::klAll, C::kcTrackSpin, EditSoftShadow, TrackBarSoftShadow, KeyFrameValueShadowContur, 100, 1, 20},
        {C::klAll, C::kcTag, ButtonShadow1, nullptr, KeyFrameValueShadowVecY, 100},
        {C::klAll, C::kcTag, ButtonShadow3, nullptr, KeyFrameValueShadowVecX, 100},
        {C::klAll, C::kcBorder, EditSizeBorder, nullptr, KeyFrameValueBorder},
        {C::klAll, C::kcSpin, EditMaskX, nullptr, KeyFrameValueMaskPosX, 100, 0, 50},
        {C::klAll, C::kcSpin, EditMaskY, nullptr, KeyFrameValueMaskPosY, 100, 0, 50},
        {C::klAll, C::kcSpin, EditMaskW, nullptr, KeyFrameValueMaskScaleX, 100, 0, 100},
        {C::klAll, C::kcSpin, EditMaskH, nullptr, KeyFrameValueMaskScaleY, 100, 0, 100},
        {C::klAll, C::kcSpinTrack, EditKKVibrance, TrackBarKKVibrance, KeyFrameValueVibrance, 1},
        {C::klAll, C::kcSpinTrack, EditKKContrast, TrackBarKKContrast, KeyFrameValueContrast, 1},
        {C::klAll, C::kcSpinTrack, EditKKExposition, TrackBarKKExposition, KeyFrameValueExposition, 1},
        {C::klAll, C::kcSwatch, ShapeColorShadow, nullptr, KeyFrameValueShadowColorX},
        {C::klAll, C::kcSwatch, ShapeColorBorder, nullptr, KeyFrameValueConturColorX},
        {C::klTexts, C::kcTrackSpin, Edit3dTextFormValue1, TrackBar3dTextFormValue1, KeyFrameValueFormValue2,
         100},
        {C::klTexts, C::kcTrack, TrackBar3dTextFormValue2, nullptr, KeyFrameValueFormValue1, 1},
        {C::kl3dText, C::kcTrackSpin, Edit3dTextLight1, TrackBar3dTextLight1, KeyFrameValueLightDirPhi, 1},
        {C::kl3dText, C::kcTrackSpin, Edit3dTextLight2, TrackBar3dTextLight2, KeyFrameValueLightDirTheta, 1},
        {C::klParticles, C::kcPlace, EditParticlesLayerX, nullptr, KeyFrameValueTranslateX},
        {C::klParticles, C::kcPlace, EditParticlesLayerY, nullptr, KeyFrameValueTranslateY},
        {C::klParticles, C::kcSpin, EditParticlesAlpha, nullptr, KeyFrameValueAlpha, 100, 0, 100},
        {C::klParticles, C::kcSpin, EditParticlesRotate, nullptr, KeyFrameValueAngleOXY, 1},
        {C::klParticles, C::kcSpin, EditZoomParticlesX, nullptr, KeyFrameValueScaleX, 100, 0, 300},
        {C::klParticles, C::kcSpin, EditZoomParticlesY, nullptr, KeyFrameValueScaleY, 100, 0, 300},
        {C::klCamera, C::kcSpinTrack, EditCameraRotate, TrackBarCameraRotate, KeyFrameValueAngleOXY, 1, 0,
         100},
        {C::klCamera, C::kcSpin, EditCameraRotateY, nullptr, KeyFrameValueAngleOYZ, -1, 0, 100},
        {C::klCamera, C::kcSpin, EditCameraRotateZ, nullptr, KeyFrameValueAngleOXZ, 1, 0, 100},
        {C::klCamera, C::kcPlace, EditPosCameraX, nullptr, KeyFrameValueTranslateX},
        {C::klCamera, C::kcPlace, EditPosCameraY, nullptr, KeyFrameValueTranslateY},
        {C::klCamera, C::kcCameraZ, EditCameraScaleZ, TrackBarCameraScaleZ, KeyFrameValueTranslateZ},
    };
}

// Call this after the controls have been made, including the mask buttons of the layer pages. The
// groups hold plain pointers, so a control deleted or replaced later needs a new call; one added
// later is not switched with its group until then.
void TEditorKeyFrameArea::findControls() {
    // Looked up once: the page and the tool state enable these on every
    // refill, and the window's tick must not walk the widget tree for them.
    // A control that is not there is named in MissingControls; the edit
    // menu's items are not built in every mode and are left out quietly.
    MissingControls.clear();
    // Names that are not found are skipped, so a group holds no null pointers and can be walked
    // without a check. The search covers the whole window, and a name used twice would give just
    // one of the widgets.
    const auto widgets = [this](std::initializer_list<const char*> Names) {
        std::vector<QWidget*> found;
        for (const char* name : Names)
            if (auto* w = W.findChild<QWidget*>(QLatin1String(name)))
                found.push_back(w);
            else
                MissingControls << QLatin1String(name);
        return found;
    };
    // Gives null for an item that was not built, so the Groups.Item pointers must be tested before
    // use, unlike the widget groups.
    const auto action = [this](const char* Name) { return W.findChild<QAction*>(QLatin1String(Name)); };
    // The plain rotation is in this group and not with the other two angles, because a mask layer
    // can be turned in its plane but not in depth. The alpha is apart as well, since it is
    // switched off for animated texts while their place stays editable.
    Groups.Place =
        widgets({"ButtonLayerTop", "ButtonLayerLeft", "ButtonLayerRight", "ButtonLayerBottom",
                 "ButtonLayerCenter", "EditPosLayerX", "EditPosLayerY", "LabelRotate", "EditRotate",
                 "LabelScaleX", "LabelScaleY", "ButtonZoom1", "ButtonZoom2", "EditScaleX", "EditScaleY",
                 "EditCenterX", "EditCenterY", "LabelCenterX", "LabelCenterY"});
    Groups.Alpha = widgets({"LabelAlpha", "EditAlpha"});
    Groups.Rotate3d = widgets({"EditRotateY", "EditRotateZ", "ButtonRotate1", "ButtonRotate2",
                               "ButtonRotate3", "ButtonRotate4", "ButtonRotate5"});
    // CheckBoxShadow is left out on purpose: this group is disabled while the stored shadow
    // opacity is 0, and the check box must stay usable to turn the shadow on.
    Groups.Shadow =
        widgets({"ButtonShadow1", "ButtonShadow2", "ButtonShadow3", "ButtonShadow4", "LabelColorShadow",
                 "ShapeColorShadow", "LabelAlphaShadow", "TrackBarAlphaShadow", "EditAlphaShadow",
                 "LabelSoftShadow", "TrackBarSoftShadow", "EditSoftShadow"});
    Groups.Border = widgets({"LabelColorBorder", "ShapeColorBorder", "LabelSizeBorder", "EditSizeBorder"});
    Groups.Mask =
        widgets({"ButtonMask1", "ButtonMask2", "ButtonMask3", "ButtonMask4", "LabelMaskW", "LabelMaskH",
                 "EditMaskX", "EditMaskY", "EditMaskW", "EditMaskH", "ButtonMaskZoom1", "ButtonMaskZoom2"});
    Groups.ImageEffects = widgets({"EditKKVibrance", "EditKKContrast", "EditKKExposition",
                                   "TrackBarKKVibrance", "TrackBarKKContrast", "TrackBarKKExposition",
                                   "LabelKKVibrance", "LabelKKContrast", "LabelKKExposition"});
    Groups.Camera =
        widgets({"TrackBarCameraScaleZ", "EditCameraScaleZ", "TrackBarCameraRotate", "EditCameraRotate",
                 "EditCameraRotateY", "EditCameraRotateZ", "ButtonCameraAngle1", "ButtonCameraAngle2",
                 "ButtonCameraAngle3", "ButtonCameraAngle4", "ButtonCameraAngle5", "EditPosCameraX",
                 "EditPosCameraY", "ButtonCameraTop", "ButtonCameraLeft", "ButtonCameraRight",
                 "ButtonCameraBottom", "ButtonCameraCenter", "CheckBoxCameraWithBg"});
    // CheckBox3dTextTypes is not in the list, as the group is enabled from its state. The same
    // holds for CheckBoxLight and the light group below; inside its own group a cleared box would
    // lock itself.
    Groups.TextForm = widgets({"Button3dTextForm1", "Button3dTextForm2", "Button3dTextForm3",
                               "Button3dTextForm4", "Label3dTextFormValue1", "TrackBar3dTextFormValue1",
                               "Edit3dTextFormValue1", "Label3dTextFormValue2", "TrackBar3dTextFormValue2"});
    Groups.TextLight = widgets({"TrackBar3dTextLight1", "Edit3dTextLight1", "TrackBar3dTextLight2",
                                "Edit3dTextLight2", "Label3dTextLight1", "Label3dTextLight2"});
    Groups.ItemRedo = action("ItemRedo");
    Groups.ItemDelLayer = action("ItemDelLayer");
    Groups.ItemCopyLayer = action("ItemCopyLayer");
    Groups.ItemCutLayer = action("ItemCutLayer");
    Groups.ItemPasteLayer = action("ItemPasteLayer");
    Groups.ItemMoveLayer1 = action("ItemMoveLayer1");
    Groups.ItemMoveLayer2 = action("ItemMoveLayer2");
}

void TEditorKeyFrameArea::fitAnimationPage() {
    // The scroll box has no horizontal scroll bar, so whatever is wider than the page would be cut
    // off. Capping the edits and letting the bars shrink to 40 makes the rows fit.
    for (QWidget* panel : {ScrollBoxKeyFrames->widget(), PanelKeyFramesCamera, PanelKeyFramesParticles}) {
        for (auto* spin : panel->findChildren<TsBaseSpinEdit*>())
            spin->setMaximumWidth(76);
        // Arrows, signs and glyphs: a square button each.
        for (auto* button : panel->findChildren<QPushButton*>())
            if (button->text().size() <= 1) button->setFixedWidth(30);
        for (auto* track : panel->findChildren<QSlider*>())
            track->setMinimumWidth(40);
    }
}

// ---- the strip ----------------------------------------------------------------------------

void TEditorKeyFrameArea::UpdateKeyFrameBrowser() {
    if (!KeyFrameBrowser) return;
    // The four callbacks are set together, so testing one of them is enough to wire the strip a
    // single time, although this method runs at each refresh.
    if (!KeyFrameBrowser->OnChangeKeyFrame) {
        // The strip is made when the window is, after the areas' controls.
        KeyFrameBrowser->OnBeginChangeKeyFrame = [this] { BeginChangeKeyFrameTime(KeyFrameBrowser); };
        KeyFrameBrowser->OnChangeKeyFrame = [this] { ChangeKeyFrameTime(KeyFrameBrowser); };
        KeyFrameBrowser->OnBeginChangeShowHideAnimations = [this] {
            BeginChangeShowHideAnimationsTime(KeyFrameBrowser);
        };
        KeyFrameBrowser->OnChangeShowHideAnimations = [this] {
            ChangeShowHideAnimationsTime(KeyFrameBrowser);
        };
    }
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) {
        // The strip holds plain pointers into the scene. With no slide to show they are cleared,
        // or it would go on drawing a layer that may be gone.
        KeyFrameBrowser->Layer = nullptr;
        KeyFrameBrowser->KeyFrames = nullptr;
        KeyFrameBrowser->update();
        return;
    }
    double previousTransition = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TLayer* layer = SlideContainer->GetCurrentLayer();
        // The appear and disappear markers exist for picture layers alone, so for other kinds
        // Layer is null, and the two marker handlers then do nothing. The key frames are shown for
        // whatever layer is selected.
        KeyFrameBrowser->Layer = IsPictureLayer(layer) ? dynamic_cast<TLayerImage*>(layer) : nullptr;
        // This points at the list inside the layer, not at a copy. After the layer is removed or
        // another one is selected the strip must be refreshed through this method before it is
        // used again.
        KeyFrameBrowser->KeyFrames = layer ? &layer->mKeyFrames : nullptr;
        const int index = SlideContainer->IndexOf(slide);
        // The first slide has none before it, so its left offset stays 0. For the others it is the
        // length of the preceding slide's transition.
        if (index > 0) previousTransition = SlideContainer->GetItems(index - 1)->mAnimationLength;
    }
    // The strip counts in whole milliseconds of the show: a slide that begins at 12.5 s and lasts
    // 5 s runs from 12500 to 17500.
    KeyFrameBrowser->StartTime = RoundInt(slide->mBeginTime * 1000);
    KeyFrameBrowser->EndTime = RoundInt((slide->mBeginTime + slide->mTimeLength) * 1000);
    {
        // UpdatingKeyFrame marks changes made by the program and not by the user. The former value
        // is put back, not plain false, so that a caller which had already raised it finds it
        // still raised.
        const bool was = W.UpdatingKeyFrame;
        W.UpdatingKeyFrame = true;
        const bool transition = slide->mAnimation != saEmpty;
        // A slide without a transition may hold a length of 0, so the edit's lower bound is opened
        // first; set the other way round, the value could meet the old minimum.
        if (!transition) W.EditDurationTransition->SetMinValue(0);
        W.EditDurationTransition->setEnabled(transition);
        W.EditDurationSlide->SetValue(slide->mTimeLength);
        W.EditDurationTransition->SetValue(slide->mAnimationLength);
        W.UpdatingKeyFrame = was;
    }
    KeyFrameBrowser->OffsetLeftTime = RoundInt(previousTransition * 1000);
    KeyFrameBrowser->OffsetRightTime = RoundInt(slide->mAnimationLength * 1000);
    KeyFrameBrowser->update();
    if (W.Host) W.Host->FillVolumeMapAll();
}

void TEditorKeyFrameArea::BeginChangeKeyFrameTime(QObject* Sender) {
    if (Sender != KeyFrameBrowser) return;
    // The undo record has to be taken before the time changes, and is taken only when a key frame
    // has been grabbed. Merely moving the playing position thus leaves no undo step.
    if (KeyFrameBrowser->KeyFrames && KeyFrameBrowser->ActiveKeyFrame() >= 0) W.HistoryManager->AddRecord();
}

void TEditorKeyFrameArea::ChangeKeyFrameTime(QObject* Sender) {
    if (Sender != KeyFrameBrowser) return;
    // Turns the mouse's fraction of the strip into a bar position: with a bar from 0 to 1000 a
    // fraction of 0.25 gives 250. The window is then told of the move explicitly through
    // TrackBarChangePosMoving.
    const auto jump = [this] {
        const int64_t min = W.TrackBar->Min(), max = W.TrackBar->Max();
        W.TrackBar->SetPosition(int64_t(Round(double(max - min) * KeyFrameBrowser->MousePosition())) + min);
        W.TrackBarChangePosMoving(W.TrackBar, msProgress, W.TrackBar->Position());
    };
    TKeyFrames* list = KeyFrameBrowser->KeyFrames;
    if (!list) return jump();
    const int active = KeyFrameBrowser->ActiveKeyFrame();
    // No key frame is grabbed, so the drag moves the playing position alone.
    if (active < 0) {
        jump();
        W.IsModified = true;
        return;
    }
    double time = 0;
    {
        // The render thread may be reading the list, and the strip's index may be older than the
        // list, hence the lock and the check against Count. Only the time is carried out of the
        // block, so the seek below runs without the lock and without a pointer into the list.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (active >= list->Count()) return;
        time = list->GetItems(active)->time;
    }
    SeekToKeyFrameTime(time);
    // If the key frame is already the selected row, a repaint is enough to show its new time, and
    // the page is not filled again at each mouse move. Another row is selected first, and the
    // click handler is called by hand because setCurrentRow does not raise a click.
    if (ListBoxKeyFrames->currentRow() == active) {
        ListBoxKeyFrames->viewport()->update();
    } else if (active < ListBoxKeyFrames->count()) {
        ListBoxKeyFrames->setCurrentRow(active);
        ListBoxKeyFramesClick(nullptr);
    }
    W.IsModified = true;
}

void TEditorKeyFrameArea::BeginChangeShowHideAnimationsTime(QObject* Sender) {
    if (Sender != KeyFrameBrowser) return;
    // As for key frames, the record is taken before the change and only when one of the markers
    // has been grabbed.
    if (KeyFrameBrowser->Layer && KeyFrameBrowser->ActiveLayerShowHideMarker() >= 0)
        W.HistoryManager->AddRecord();
}

void TEditorKeyFrameArea::ChangeShowHideAnimationsTime(QObject* Sender) {
    if (Sender != KeyFrameBrowser || !KeyFrameBrowser->Layer) return;
    TLayerImage* layer = KeyFrameBrowser->Layer;
    // The preview follows the dragged marker: marker 0 goes to the start of the appearance, marker
    // 1 to the end of the disappearance, so a start of 0.7 with a length of 0.2 gives 0.9. With
    // neither grabbed the mouse's own place counts.
    double fraction = KeyFrameBrowser->MousePosition();
    if (KeyFrameBrowser->ActiveLayerShowHideMarker() == 0)
        fraction = layer->ShowAnimationStart;
    else if (KeyFrameBrowser->ActiveLayerShowHideMarker() == 1)
        fraction = layer->HideAnimationStart + layer->HideAnimationLength;
    const int64_t min = W.TrackBar->Min(), max = W.TrackBar->Max();
    W.TrackBar->SetPosition(int64_t(Round(double(max - min) * fraction)) + min);
    W.TrackBarChangePosMoving(W.TrackBar, msProgress, W.TrackBar->Position());
    W.IsModified = true;
}

// ---- adding, selecting, seeking -------------------------------------------------------------

void TEditorKeyFrameArea::SeekToKeyFrameTime(double Time) {
    TMyTimer* clock = ContextTimers[1].get();
    TSlide* slide = W.GetCurrentSlide();
    // While the preview plays, nothing is moved, so selecting a key frame does not make the
    // playback jump. With no clock at all the bar is still set.
    if (clock && !clock->isPause()) return;
    const int64_t min = W.TrackBar->Min(), max = W.TrackBar->Max();
    W.TrackBar->SetPosition(int64_t(Round(double(max - min) * Time)));
    // Time is a fraction of the slide while the clock runs in seconds of the whole show: 0.25 of
    // an 8 s slide that begins at 20 s sets the clock to 22.
    if (clock && slide) clock->SetTime(Time * slide->mTimeLength + slide->mBeginTime);
    // A paused preview does not draw by itself, so one frame is asked for to show the new
    // position.
    if (W.RenderThread) W.RenderThread->renderOneFrameAndStop();
}

void TEditorKeyFrameArea::AddKeyFrame(TLayer* Layer) {
    if (!Layer || !SlideContainer) return;
    // Taken before the list is touched, since both the new key frame and the pulling back of the
    // others belong to what undo must restore.
    W.HistoryManager->AddRecord();
    // The project decides where a second key frame goes, in percent; 80 is used when there is no
    // host window or it has no settings.
    const int percent =
        W.Host && W.Host->ProjectSettings() ? W.Host->ProjectSettings()->DefaultSecondKeyFrame : 80;
    const int64_t max = W.TrackBar->Max();
    const double barTime = max != 0 ? double(W.TrackBar->Position()) / double(max) : 0.0;
    double time = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrames& list = Layer->mKeyFrames;
        auto added = std::make_unique<TKeyFrame>();
        // With a current key frame the new one starts as its copy, and its time is worked out from
        // the count, the current time and the percentage. Standing between key frames, it takes
        // its state from the list as a whole and its time from the bar.
        if (TKeyFrame* current = list.GetCurrent()) {
            added->Assign(current, false);
            added->time = NewKeyFrameTime(list.Count(), current->time, percent);
            // This must come before the new key frame is added: pulled back afterwards, the new
            // one would be moved along with those already there.
            if (NeedsPullBack(added->time)) PullBackKeyFrames(list);
        } else {
            added->Assign(&list);
            added->time = barTime;
        }
        // Whichever way it was filled, the new key frame takes over the image of the first one. An
        // empty list has no first one, and the image is then left as Assign set it.
        if (list.Count() > 0) added->KeyFrameImage = list.GetItems(0)->KeyFrameImage;
        // Read before the move below, which leaves the pointer empty.
        time = added->time;
        list.AddWithSort(std::move(added));
    }
    SeekToKeyFrameTime(time);
    W.mSelectedUpdate = 1;
}

void TEditorKeyFrameArea::SelectKeyFrame(TLayer* Layer) {
    if (!Layer || !SlideContainer) return;
    // A bar without length would divide by zero; the fraction then counts as the slide's start.
    const int64_t span = W.TrackBar->Max() - W.TrackBar->Min();
    const double f = span != 0 ? double(W.TrackBar->Position()) / double(span) : 0.0;
    double time = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        const int nearest = NearestKeyFrame(Layer->mKeyFrames, f);
        // A negative index means there is nothing to select, and the playing position stays where
        // it was.
        if (nearest < 0) return;
        Layer->mKeyFrames.SetCurrent(nearest);
        time = Layer->mKeyFrames.GetItems(nearest)->time;
    }
    // Moves the preview onto the selected key frame, so that the picture matches the values being
    // edited. The time was copied under the lock, which has been released by now.
    SeekToKeyFrameTime(time);
}

TKeyFrame* TEditorKeyFrameArea::GetCurrentKeyFrame() {
    if (!W.GetCurrentSlide() || !SlideContainer) return nullptr;
    // The lock covers the search but not the use of the result. The returned pointer stays good
    // only until the list changes, so callers must not keep it across an edit without checking it
    // again.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    TLayer* layer = SlideContainer->GetCurrentLayer();
    if (!layer) return nullptr;
    // The list's own current key frame comes first. When it has none, the position of the bar is
    // looked up through KeyFrameAt, and a negative index there gives null.
    if (TKeyFrame* current = layer->mKeyFrames.GetCurrent()) return current;
    const int64_t max = W.TrackBar->Max();
    const double f = max != 0 ? double(W.TrackBar->Position()) / double(max) : 0.0;
    const int index = KeyFrameAt(layer->mKeyFrames, f);
    return index >= 0 ? layer->mKeyFrames.GetItems(index) : nullptr;
}

// ---- the Animation page -------------------------------------------------------------------

namespace {

// What the page shows of the selected layer, read at one instant under the
// scene lock.
struct TKfView {
    TLayer* L = nullptr;
    // True when the layer has a current key frame. Without one the values in V are zeros and must
    // not be shown as if they were real.
    bool K = false;
    // A copy, so the page can be filled after the lock is released while the render thread goes
    // on. It starts as zeros, so tests such as the shadow's opacity being above 0 fail cleanly
    // without a key frame.
    std::array<double, SizeOfKeyFrameState> V{};
    bool Snow = false, Path = false, AnimPhoto = false, Shape = false, OtherShape = false, Mask = false,
         LayerSlide = false, Particles = false, AnimText = false, Text3d = false, Text = false,
         Picture = false, Video = false, PictureLayer = false, PictureBased = false, HasMask = false,
         Camera = false, CameraMode = false, CameraWithBg = false, UseLighting = false;
    int Form = 0;
    // 0.5 is the middle of the layer and is shown as 0 percent.
    double CenterX = 0.5, CenterY = 0.5;
};

// True if the layer is of at least one of the listed types, derived types included. A null layer
// gives false, since dynamic_cast of a null pointer yields null.
template <class... T> bool kfIs(const TLayer* L) {
    return (... || (dynamic_cast<const T*>(L) != nullptr));
}

// The caller must hold the scene lock: the layer and its key frame are read here directly, and
// everything the page needs is copied out.
TKfView kfRead(TSlide* Slide, TLayer* L) {
    TKfView v;
    v.L = L;
    v.CameraMode = Slide && Slide->UseCamera;
    v.CameraWithBg = Slide && Slide->mLayerCameraWithBackground;
    // With no layer selected the two camera flags are still right, because they come from the
    // slide; the rest keeps its defaults, which switch the groups off.
    if (!L) return v;
    TKeyFrame* k = L->mKeyFrames.GetCurrent();
    v.K = k != nullptr;
    if (k) v.V = k->KeyFrameValue;
    const bool K = v.K;
    v.Snow = K && kfIs<TVeyLayerSnow>(L);
    v.Path = K && kfIs<TLayerPath>(L);
    v.AnimPhoto = K && kfIs<TLayerAnimatedImage>(L);
    v.OtherShape = K && kfIs<TVeyLayerShape>(L);
    // A TVeyLayerShape counts both as Shape and as OtherShape. The mask rules use the wider flag
    // and the border rule the narrower one, so the two cannot be merged.
    v.Shape = K && (kfIs<TLayerShape>(L) || v.OtherShape);
    v.Mask = K && kfIs<TLayerMask, TLayerVideoMask>(L);
    v.LayerSlide = K && kfIs<TLayerSlide>(L);
    v.Particles = K && kfIs<TLayerParticles>(L);
    v.AnimText = K && kfIs<TVeyLayerAnimText>(L);
    v.Text3d = K && kfIs<TVeyLayer3DText>(L);
    v.Text = K && kfIs<TVeyLayerText>(L);
    // Cliparts and shapes count as pictures even without a current key frame, and so do GIFs as
    // videos below, while TVeyLayerImage and TVeyLayerVideo need one.
    v.Picture = (K && kfIs<TVeyLayerImage>(L)) || kfIs<TVeyLayerClipart>(L) || kfIs<TVeyLayerShape>(L);
    v.Video = (K && kfIs<TVeyLayerVideo>(L)) || kfIs<TVeyLayerGIF>(L);
    v.PictureLayer = IsPictureLayer(L);
    v.Camera = kfIs<TLayerCamera>(L);
    if (auto* image = dynamic_cast<TLayerImage*>(L)) {
        v.PictureBased = true;
        // Either a valid second id or a valid id as a whole counts as having a mask.
        v.HasMask = IsValidID(image->mMaskId[1]) || image->mMaskId.valid();
    }
    // Form is filled by the 3-D text or by the animated text, and the two number their forms
    // differently. It can be read only together with Text3d and AnimText, as KeyFrameToComponents
    // does.
    if (auto* t = dynamic_cast<TVeyLayer3DText*>(L)) {
        v.UseLighting = t->fUseLighting;
        v.Form = t->fForm;
    }
    if (auto* t = dynamic_cast<TVeyLayerAnimText*>(L)) v.Form = t->mForm;
    v.CenterX = L->mCenterPosX;
    v.CenterY = L->mCenterPosY;
    return v;
}

// A control whose value still shows the stored one leaves it alone: the
// page shows rounded values, and writing them back would drift every other
// value of the key frame at each edit.
void writeWhole(TsQzSpinEdit* Edit, int Default, double& Value, double Scale, double Offset = 0) {
    const int typed = GetSpinEditValue(Edit, Default);
    // With a scale of 100 a stored 0.333 is shown as 33: reading 33 back leaves 0.333 alone, while
    // 34 stores 0.34. The offset is undone last, so a centre typed as 10 becomes 10 / 100 + 0.5 =
    // 0.6.
    if (typed != RoundInt((Value - Offset) * Scale)) Value = typed / Scale + Offset;
}

// The two axes have conversions of their own. Any index other than KeyFrameValueTranslateX is
// taken as the vertical one, so use this for rows of kind kcPlace alone.
double placeShown(int Value, double V) {
    return Value == KeyFrameValueTranslateX ? PosXShown(V) : PosYShown(V);
}

void showKeyFrameValue(const TKeyFrameControl& C, const std::array<double, SizeOfKeyFrameState>& V,
                       bool Scaled) {
    const double v = V[C.Value], shown = (v - C.Offset) * C.Scale;
    // Null for the kinds whose control is a bar, a swatch, a button or a decimal edit. Their cases
    // do not touch it; a new kind that uses it must have a TsQzSpinEdit as its control.
    auto* spin = qobject_cast<TsQzSpinEdit*>(C.Control);
    switch (C.Kind) {
    case TKeyFrameControl::kcSpin:
        kfSetText(spin, shown);
        break;
    // Here the edit leads and the bar follows it, the reverse of kcTrackSpin below.
    case TKeyFrameControl::kcSpinTrack:
        kfSetText(spin, shown);
        C.Track->setValue(spin->Value());
        break;
    case TKeyFrameControl::kcTrackSpin:
        // The bar first: its range bounds what the edit then shows.
        C.Track->setValue(RoundInt(shown));
        spin->SetText(kfText(C.Track->value(), spin->AddChar()));
        break;
    // The offset has been taken off in what is shown but is not added back when this kind is
    // written; the same goes for kcTag. Their rows must therefore keep an offset of 0.
    case TKeyFrameControl::kcTrack:
        static_cast<QSlider*>(C.Control)->setValue(RoundInt(shown));
        break;
    case TKeyFrameControl::kcPlace:
        kfSetDecimal(static_cast<TsQzDecimalSpinEdit*>(C.Control), placeShown(C.Value, v));
        break;
    case TKeyFrameControl::kcTag:
        TFormEditor::SetTag(C.Control, RoundInt(shown));
        break;
    case TKeyFrameControl::kcBorder:
        kfSetText(spin, BorderShown(v, Scaled));
        break;
    case TKeyFrameControl::kcCameraZ:
        kfSetText(spin, CameraZShown(v));
        C.Track->setValue(spin->Value());
        break;
    // A colour takes three neighbouring entries of the array: the row names the red one, and green
    // and blue follow at the next two indices. Reordering those indices would mix up the colours.
    case TKeyFrameControl::kcSwatch:
        kfSetSwatch(static_cast<QWidget*>(C.Control), kfColorOf(v, V[C.Value + 1], V[C.Value + 2]));
        break;
    }
}

// True when the control changed the stored value.
bool writeKeyFrameValue(const TKeyFrameControl& C, std::array<double, SizeOfKeyFrameState>& V, bool Scaled) {
    // A reference into the live key frame, not a copy, so the caller must hold the scene lock. It
    // is also the red part when the row is a colour.
    double& v = V[C.Value];
    const double was = v;
    auto* spin = qobject_cast<TsQzSpinEdit*>(C.Control);
    switch (C.Kind) {
    // For these three kinds the edit alone is read. A bar that has been moved must have passed its
    // value to the edit before the page is written back.
    case TKeyFrameControl::kcSpin:
    case TKeyFrameControl::kcSpinTrack:
    case TKeyFrameControl::kcTrackSpin:
        writeWhole(spin, C.Default, v, C.Scale, C.Offset);
        break;
    case TKeyFrameControl::kcTrack: {
        const int typed = static_cast<QSlider*>(C.Control)->value();
        if (typed != RoundInt(v * C.Scale)) v = typed / C.Scale;
        break;
    }
    case TKeyFrameControl::kcPlace: {
        auto* edit = static_cast<TsQzDecimalSpinEdit*>(C.Control);
        // Both sides are compared at the number of decimals the edit shows. With two decimals the
        // step is 100: a place of 12.3456 is shown as 12.35, both round to 1235, and the finer
        // stored value is kept.
        const double typed = edit->Value(), step = std::pow(10.0, edit->DecimalPlaces());
        if (Round(typed * step) != Round(placeShown(C.Value, v) * step))
            v = C.Value == KeyFrameValueTranslateX ? PosXStored(typed) : PosYStored(typed);
        break;
    }
    case TKeyFrameControl::kcTag: {
        const int tag = TFormEditor::Tag(C.Control);
        if (tag != RoundInt(v * C.Scale)) v = tag / C.Scale;
        break;
    }
    // BorderStored decides by its result whether there is something to write, and this case
    // reports that result directly. ComponentsToKeyFrame needs it to notice a changed border.
    case TKeyFrameControl::kcBorder: {
        double border = 0;
        if (BorderStored(GetSpinEditValue(spin, 0), v, Scaled, border)) {
            v = border;
            return true;
        }
        return false;
    }
    case TKeyFrameControl::kcCameraZ: {
        const int z = GetSpinEditValue(spin, 0);
        if (z != CameraZShown(v)) v = CameraZStored(z);
        break;
    }
    case TKeyFrameControl::kcSwatch: {
        const QColor c = static_cast<QWidget*>(C.Control)->property("Color").value<QColor>();
        // Compared as colours, not as the stored doubles: a swatch that still shows the stored
        // colour must not replace it with values rounded to 255 steps. A changed red of 128 is
        // stored as 128 / 255, about 0.502.
        if (c == kfColorOf(v, V[C.Value + 1], V[C.Value + 2])) return false;
        V[C.Value] = c.red() / 255.0;
        V[C.Value + 1] = c.green() / 255.0;
        V[C.Value + 2] = c.blue() / 255.0;
        return true;
    }
    }
    return v != was;
}

} // namespace

void TEditorKeyFrameArea::KeyFrameToComponents() {
    // Does nothing while a fill is already running, so a control's change event cannot start a
    // second one from within. EditAlpha stands for the whole page: while it is null the controls
    // have not been made yet.
    if (W.UpdatingKeyFrame || !EditAlpha) return;
    W.UpdatingKeyFrame = true;
    W.PageControl->setUpdatesEnabled(false);
    // Puts the painting and the flag back on whichever path the method is left, including the
    // early return for a layer without a current key frame. Plain false is right here, because the
    // method does not start with the flag raised.
    struct TDone {
        TFormEditor* F;
        ~TDone() {
            F->PageControl->setUpdatesEnabled(true);
            F->UpdatingKeyFrame = false;
        }
    } done{&W};

    TKfView v;
    if (SlideContainer) {
        // The lock is held just for the snapshot. Filling the widgets takes longer and can set off
        // event handlers, so it works on the copy. With no slide the view keeps its defaults and
        // the groups are switched off.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (TSlide* slide = W.GetCurrentSlide()) v = kfRead(slide, SlideContainer->GetCurrentLayer());
    }
    const bool K = v.K;
    const auto enable = [](const std::vector<QWidget*>& Group, bool On) {
        for (QWidget* w : Group)
            w->setEnabled(On);
    };
    const int row = ListBoxKeyFrames->currentRow(), rows = ListBoxKeyFrames->count();
    ButtonAddKeyFrame->setEnabled(!v.Snow);
    ButtonAddKeyFrameSmall->setEnabled(!v.Snow);
    // The first key frame cannot be deleted, so row 0 is refused. Clearing and copying values
    // below are allowed for it as well.
    const bool canDelete = row >= 1 && K && !v.Snow && rows > 1;
    for (QPushButton* b : {ButtonDelKeyFrame, ButtonDelKeyFrameSmall, ButtonEditKeyFrameSmall})
        b->setEnabled(canDelete);
    const bool canClear = row >= 0 && K && !v.Snow;
    ButtonClearKeyFrame->setEnabled(canClear);
    ButtonCopyKeyFrame->setEnabled(canClear);
    ButtonPasteKeyFrame->setEnabled(canClear && KeyFrameClipboard && !v.Snow);
    ComboBoxAnimation1->setEnabled(canClear && !v.Snow);
    // For layers that are not picture-based the hints and edits are left as the last picture layer
    // set them. The hints appear for a layer that has no mask but could have one; shapes, slides,
    // snow and paths are excluded.
    if (v.PictureBased) {
        const bool hints = !v.HasMask && !v.Shape && !v.LayerSlide && !v.Snow && !v.Path;
        W.PanelMaskHint1->setVisible(hints);
        W.PanelMaskHint2->setVisible(hints);
        for (QWidget* w : {static_cast<QWidget*>(EditMaskX), static_cast<QWidget*>(EditMaskY),
                           static_cast<QWidget*>(EditMaskW), static_cast<QWidget*>(EditMaskH),
                           static_cast<QWidget*>(LabelMaskW), static_cast<QWidget*>(LabelMaskH)})
            w->setVisible(!hints);
    }
    ButtonLayerShowParams->setEnabled(v.PictureLayer);
    ButtonLayerHideParams->setEnabled(v.PictureLayer);
    enable(Groups.Place, K && !v.Snow);
    enable(Groups.Alpha, K && !v.AnimText && !v.Snow);
    enable(Groups.Rotate3d, K && !v.Mask && !v.Snow);
    const bool maskedPicture = v.PictureBased && v.HasMask;
    // The shadow's controls are usable only while the stored opacity is above 0, that is, while
    // the shadow is on. The check box has the same conditions below except for that one and the
    // photo test, so it can switch the shadow on.
    enable(Groups.Shadow,
           K && v.V[KeyFrameValueShadowColorW] > 0 && !v.AnimPhoto && !v.Snow && !v.Path && !maskedPicture);
    CheckBoxShadow->setEnabled(K && !v.Snow && !v.Path && !maskedPicture);
    enable(Groups.Border,
           K && !v.Text && !v.AnimText && !v.OtherShape && !v.Mask && !v.AnimPhoto && !v.Snow && !v.Path);
    enable(Groups.Mask, K && !v.Shape && !v.LayerSlide && !v.Mask && !v.Snow && !v.Path);
    PanelKeyFrame3dText->setVisible(v.Text3d || v.AnimText);
    PanelTitleKeyFrame2->setVisible(v.Text3d || v.AnimText);
    PanelKeyFramesParticles->setVisible(v.Particles);
    ScrollBoxKeyFrames->setVisible(!v.CameraMode && !v.Particles);
    PanelAnimType->setVisible(!v.CameraMode && !v.Particles);
    const bool kk = v.Picture || v.Video;
    enable(Groups.ImageEffects, kk);
    LabelKKHint->setVisible(K && !kk);
    PanelKeyFrameShadow->setVisible(!v.Text3d && !v.AnimText && !v.AnimPhoto);
    W.PanelShadowCheckBox->setVisible(!v.Text3d && !v.AnimText && !v.AnimPhoto);
    PanelKeyFrameMask->setVisible(!v.Text3d && !v.AnimText && !v.LayerSlide && !v.AnimPhoto);
    // The 3-D text's group goes first for the text kinds and living photos.
    if (auto* box = static_cast<QBoxLayout*>(ScrollBoxKeyFrames->widget()->layout())) {
        const bool textFirst = v.Text3d || v.AnimText || v.AnimPhoto;
        // The panel is taken out first, so the positions are counted without it: 0 puts it before
        // the general group, 1 right after that group. Removing it from the layout neither hides
        // nor deletes it.
        box->removeWidget(PanelKeyFrame3dText);
        box->insertWidget(textFirst ? 0 : 1, PanelKeyFrame3dText);
    }
    enable(Groups.Camera, K);
    // From here on values are shown. Without a key frame V holds zeros, and showing them would
    // look like real settings, so the disabled controls keep their last contents.
    if (!K) return;

    // Values.
    const auto& V = v.V;
    // Indexed by the Layers field of a table row, so the order must follow klAll, klTexts,
    // kl3dText, klParticles, klCamera. ComponentsToKeyFrame has the same array; change both
    // together.
    const bool layers[] = {true, v.Text3d || v.AnimText, v.Text3d, v.Particles, v.Camera};
    for (const TKeyFrameControl& c : KeyFrameControls)
        if (layers[c.Layers]) showKeyFrameValue(c, V, v.Text3d || v.AnimText);
    CheckBoxShadow->setChecked(V[KeyFrameValueShadowColorW] > 0);
    // The distance from the middle in percent: a stored 0.75 is shown as 25. ComponentsToKeyFrame
    // undoes this with the same 100 and 0.5.
    kfSetText(EditCenterX, (v.CenterX - 0.5) * 100);
    kfSetText(EditCenterY, (v.CenterY - 0.5) * 100);
    if (v.Text3d || v.AnimText) {
        // The animated text numbers its forms 0 to 4 (none, wave, bulge, bend, vertical), while
        // the 3-D text uses the TLayerTextForm constants. ComponentsToKeyFrame holds the reverse
        // mapping, and the two must agree or a text would change its form when merely edited.
        const int simple = 0, wave = v.Text3d ? TLayerTextFormSin : 1,
                  bulge = v.Text3d ? TLayerTextFormVipukl : 2, bend = v.Text3d ? TLayerTextFormIzgib : 3;
        CheckBox3dTextTypes->setChecked(v.Form != simple);
        // Qt does not let the checked button of an exclusive set be cleared, so exclusivity is
        // lifted for a moment. Without this the form of the layer shown before would stay checked
        // for a text that has none.
        for (QRadioButton* b : {Button3dTextForm1, Button3dTextForm2, Button3dTextForm3, Button3dTextForm4})
            b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
        Button3dTextForm1->setChecked(v.Form == bend);
        Button3dTextForm2->setChecked(v.Form == wave);
        Button3dTextForm3->setChecked(v.Form == bulge);
        Button3dTextForm4->setChecked(v.AnimText && v.Form == 4);
        Button3dTextForm4->setVisible(v.AnimText);
        enable(Groups.TextForm, CheckBox3dTextTypes->isChecked());
        if (v.Text3d) {
            CheckBoxLight->setChecked(v.UseLighting);
            enable(Groups.TextLight, v.UseLighting);
        }
        PanelCheckBoxLight->setVisible(v.Text3d);
        GroupBox3dTextLight->setVisible(v.Text3d);
        Button3dTextForm1Click();
    }
    if (v.Particles) {
        // Both pairs of edits stand for the same centre, and ComponentsToKeyFrame writes the
        // general pair first and the particles' pair second. They must start equal, or the second
        // would overwrite the centre with an old value.
        EditParticlesCenterX->SetText(EditCenterX->Text());
        EditParticlesCenterY->SetText(EditCenterY->Text());
    }
    if (v.Camera) CheckBoxCameraWithBg->setChecked(v.CameraWithBg);
}

void TEditorKeyFrameArea::ComponentsToKeyFrame() {
    if (W.UpdatingBackground || !SlideContainer || !EditAlpha) return;
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    TLayer* layer = nullptr;
    // True for a layer that has no current key frame, so that there is nowhere to write the page's
    // values yet.
    bool between = false;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = SlideContainer->GetCurrentLayer();
        between = layer && !layer->mKeyFrames.GetCurrent();
    }
    if (between) {
        const int selected = SlideContainer->getSelectedLayer();
        // Asked after the lock is released: the box waits for the user, and the render thread
        // would be held up all that time. Yes adds a key frame and goes on to write the page into
        // it; no selects the nearest one and returns, so the edited values are not written.
        if (W.MessageBox(MSG_QUE_ADD_KEYFRAME, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            AddKeyFrame(layer);
            // The index of the selected layer was noted before the question and is put back on
            // both paths, so that adding or selecting a key frame leaves the same layer selected.
            slide->setSelected(selected);
            W.IsModified = true;
        } else {
            SelectKeyFrame(layer);
            slide->setSelected(selected);
            W.mSelectedUpdate = 1;
            return;
        }
    }
    if (!layer) return;
    // Before the lock and before the first write, so that undo gets the values as they were.
    W.HistoryManager->AddRecord();
    SlideContainer->beginLock();
    // Releases the lock on each way out, including the return just below when there is no key
    // frame. It also marks the project as changed, and for particles raises EffectUpdate after the
    // values are in place.
    struct TUnlock {
        TFormEditor* F;
        TLayer* L;
        ~TUnlock() {
            SlideContainer->endLock();
            F->IsModified = true;
            if (auto* p = dynamic_cast<TLayerParticles*>(L)) p->EffectUpdate.exchange(1);
        }
    } unlock{&W, layer};
    // Asked for again under this lock, as the list may have changed since the first look: a key
    // frame may have just been added, for one.
    TKeyFrame* k = layer->mKeyFrames.GetCurrent();
    if (!k) return;
    auto& V = k->KeyFrameValue;
    const bool text3d = dynamic_cast<TVeyLayer3DText*>(layer) != nullptr;
    const bool animText = dynamic_cast<TVeyLayerAnimText*>(layer) != nullptr;
    const bool particles = dynamic_cast<TLayerParticles*>(layer) != nullptr;
    const bool camera = dynamic_cast<TLayerCamera*>(layer) != nullptr;
    const bool layers[] = {true, text3d || animText, text3d, particles, camera};
    bool borderChanged = false;
    // The order of the tests matters. The write stands before the test for the border, since &&
    // stops at the first false: with the kind tested first, the rows that are not borders would
    // not be written at all.
    for (const TKeyFrameControl& c : KeyFrameControls)
        if (layers[c.Layers] && writeKeyFrameValue(c, V, text3d || animText) &&
            c.Kind == TKeyFrameControl::kcBorder)
            borderChanged = true;
    // The shadow's opacity counts only while the shadow is on.
    if (!CheckBoxShadow->isChecked()) V[KeyFrameValueShadowColorW] = 0;
    // The centre is the layer's, not the key frame's.
    const auto center = [](TsQzSpinEdit* X, TsQzSpinEdit* Y, TLayer* L) {
        // The centre is stored as float but worked on as double. writeWhole leaves an unchanged
        // centre alone, and the way to double and back does not alter a float.
        double cx = L->mCenterPosX, cy = L->mCenterPosY;
        writeWhole(X, 0, cx, 100, 0.5);
        writeWhole(Y, 0, cy, 100, 0.5);
        L->mCenterPosX = float(cx);
        L->mCenterPosY = float(cy);
    };
    center(EditCenterX, EditCenterY, layer);
    // Written second, so for particles their own pair of edits wins over the general one, the same
    // rule as in the table.
    if (particles) center(EditParticlesCenterX, EditParticlesCenterY, layer);
    if (auto* t = dynamic_cast<TVeyLayer3DText*>(layer)) {
        // The radio buttons alone decide. With none of the first three checked the form is the
        // simple one, whatever CheckBox3dTextTypes shows.
        const TLayerTextForm form = Button3dTextForm1->isChecked()   ? TLayerTextFormIzgib
                                    : Button3dTextForm2->isChecked() ? TLayerTextFormSin
                                    : Button3dTextForm3->isChecked() ? TLayerTextFormVipukl
                                                                     : TLayerTextFormSimple;
        // The geometry is rebuilt only when the form or the lighting differs from the layer's.
        // Otherwise moving or fading a text would rebuild it at each step.
        if (form != t->fForm || CheckBoxLight->isChecked() != t->fUseLighting) {
            t->fForm = form;
            t->fUseLighting = CheckBoxLight->isChecked();
            t->createGeometry(false);
        }
    }
    if (auto* t = dynamic_cast<TVeyLayerAnimText*>(layer)) {
        // The same numbers KeyFrameToComponents compares with: bend 3, wave 1, bulge 2, vertical 4
        // and none 0.
        const int form = Button3dTextForm1->isChecked()   ? 3
                         : Button3dTextForm2->isChecked() ? 1
                         : Button3dTextForm3->isChecked() ? 2
                         : Button3dTextForm4->isChecked() ? 4
                                                          : 0;
        // As with the geometry above, the texture is made anew only when the form has changed.
        if (form != t->mForm) {
            t->mForm = form;
            t->UpdateTexture(SlideContainer.get(), true);
        }
    }
    // This setting belongs to the slide, not to the camera's key frame, so it applies to the
    // camera's whole movement.
    if (camera) slide->mLayerCameraWithBackground = CheckBoxCameraWithBg->isChecked();
    // A changed border raises the first-run flags of whichever animations, appearing or
    // disappearing, are enabled on a picture layer. Edits that leave the border alone do not touch
    // them.
    if (borderChanged && IsPictureLayer(layer))
        if (auto* image = dynamic_cast<TLayerImage*>(layer);
            image && (image->ShowAnimationEnabled || image->HideAnimationEnabled)) {
            image->mFirstAnimateShow = image->ShowAnimationEnabled;
            image->mFirstAnimateHide = image->HideAnimationEnabled;
        }
}

// ---- the inline time editor -------------------------------------------------------------------

void TEditorKeyFrameArea::ShowEditKeyFrameTime() {
    const int row = ListBoxKeyFrames->currentRow();
    TSlide* slide = W.GetCurrentSlide();
    // The first key frame's time cannot be edited, so row 0 is refused, as is an empty selection
    // (-1). The key frame itself is compared with the list's first one below, because the row and
    // the current key frame are found separately.
    if (row <= 0 || !slide) return;
    TKeyFrame* k = GetCurrentKeyFrame();
    if (!k) return;
    TKeyFrames* list = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TLayer* layer = SlideContainer->GetCurrentLayer();
        if (!layer || layer->mKeyFrames.Count() == 0 || layer->mKeyFrames.GetItems(0) == k) return;
        list = &layer->mKeyFrames;
    }
    const QRect rect = ListBoxKeyFrames->visualItemRect(ListBoxKeyFrames->item(row));
    LastEditKeyFrameTimeTop = rect.top();
    const bool hours = slide->mTimeLength >= 3600;
    // The stored time is a fraction of the slide: 0.25 of a 40 s slide is 10000 ms. Slides of 3600
    // s and more get the mask with hours, and the text must be made with the same flag to fit it.
    const int64_t ms = Round(k->time * slide->mTimeLength * 1000);
    EditKeyFrameTime->setInputMask(hours ? QStringLiteral("!90:00:00.000;1; ")
                                         : QStringLiteral("00:00.000;1; "));
    EditKeyFrameTime->setFixedWidth(hours ? 100 : 90);
    EditKeyFrameTime->setText(MsToTimeText(ms, true, hours, true));
    // Both pointers are kept while the editor is open, and HideEditKeyFrameTime uses them to write
    // the time back. It looks the key frame up in the list again before writing.
    EditKeyFrame = k;
    EditKeyFramesList = list;
    // The editor is not a child of the list's viewport, so the row's corner is converted to the
    // coordinates of the editor's parent. The editor then sits at the right end of the row,
    // centred in its height.
    const QPoint topLeft =
        ListBoxKeyFrames->viewport()->mapTo(EditKeyFrameTime->parentWidget(), rect.topLeft());
    EditKeyFrameTime->move(topLeft.x() + rect.width() - EditKeyFrameTime->width(),
                           topLeft.y() + (rect.height() - EditKeyFrameTime->sizeHint().height()) / 2);
    EditKeyFrameTime->raise();
    EditKeyFrameTime->show();
    EditKeyFrameTime->setFocus();
    // Puts the cursor before the first digit of the seconds that counts: in 00:05.000, nine
    // characters long, position 4 is before the 5, and in 00:12.500 position 3 is before the 1.
    const int back = k->time * slide->mTimeLength <= 9.999 ? 5 : 6;
    EditKeyFrameTime->setCursorPosition(std::max(0, int(EditKeyFrameTime->text().size()) - back));
    // The modified mark must be clear at the start, because HideEditKeyFrameTime applies the text
    // only if the user has changed it.
    EditKeyFrameTime->setModified(false);
}

void TEditorKeyFrameArea::HideEditKeyFrameTime(bool Apply) {
    // A second call, for instance when hiding the editor itself takes the focus away, finds it
    // hidden and does nothing.
    if (EditKeyFrameTime->isHidden()) return;
    // An untouched editor closes without an undo record and without writing the time, which would
    // otherwise be rounded to whole milliseconds.
    if (Apply && EditKeyFrameTime->isModified()) {
        W.HistoryManager->AddRecord();
        TSlide* slide = W.GetCurrentSlide();
        int64_t ms = 0;
        // The mask fills empty places with spaces, so these are removed before the text is read.
        // Text that gives no duration leaves the time as it was.
        if (slide && EditKeyFrame && EditKeyFramesList &&
            TsDurationSpinEdit::TryStrToDuration(EditKeyFrameTime->text().remove(QLatin1Char(' ')), ms)) {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            // The list may have changed while the editor was open; -1 means the key frame is no
            // longer in it, and nothing is written through the pointer. The index also tells
            // TypedKeyFrameTime which entry of the list the time is meant for.
            const int index = EditKeyFramesList->IndexOf(EditKeyFrame);
            double t = 0;
            if (index >= 0 && TypedKeyFrameTime(*EditKeyFramesList, index, ms, slide->mTimeLength, t))
                EditKeyFrame->time = t;
        }
    }
    // Cleared before the click handler runs, so nothing it calls can find the pointers of an edit
    // that is over. The handler is called after a cancelled edit too.
    EditKeyFrame = nullptr;
    EditKeyFramesList = nullptr;
    LastEditKeyFrameTimeTop = -1;
    EditKeyFrameTime->hide();
    ListBoxKeyFramesClick(nullptr);
}

// ---- stretching the slide ----------------------------------------------------------------------

void TEditorKeyFrameArea::AddSlideTimeWithoutOffsetKeyFrames(double Time) {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    W.HistoryManager->AddRecord();
    // Noted before the length changes, since the old key-frame fractions can be turned into times
    // only with the old length.
    const double oldLength = slide->mTimeLength;
    // The slide cannot get shorter than its transition: 5 s with a Time of -4 and a transition of
    // 2 s gives 2 s, not 1. A negative Time shortens the slide.
    const double newLength = std::max(oldLength + Time, W.EditDurationTransition->Value());
    // A slide without length has no key-frame times to keep.
    if (!(newLength > 0)) return;
    {
        const bool was = W.UpdatingKeyFrame;
        W.UpdatingKeyFrame = true;
        W.EditDurationSlide->SetValue(newLength);
        W.UpdatingKeyFrame = was;
    }
    {
        // The new length and the new fractions go in under one lock, so no frame is drawn with one
        // and not the other. A key frame at 0.5 of a 4 s slide stands at 2 s; when the slide grows
        // to 8 s its fraction has to become 0.25.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        SlideContainer->setTimeLength(newLength);
        for (int i = 0; i < slide->Count(); ++i)
            StretchKeyFrames(slide->GetItems(i)->mKeyFrames, oldLength, newLength);
    }
    // The strip keeps its own copies of the slide's start and end times, so it is refreshed after
    // the change. This takes the scene lock itself and is called once the block above has released
    // it.
    UpdateKeyFrameBrowser();
    W.IsModified = true;
}
