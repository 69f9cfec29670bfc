// The layer pages' show and write-back pairs: photo and GIF, clipart,
// shapes, text, 3-D text and video, the glow boxes shared by several pages,
// the mask buttons, the fill radio buttons, the limit on video and GIF
// layers and the offer of a video's length as the slide's.
//
// Show operations set their page's guard flag while they fill, so the
// change events the filling raises write nothing back. Every write that
// rebuilds a layer's geometry or texture holds the scene lock: the preview's
// render thread draws the same layer.
#include "DlgEditor.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsHistorySlide.h"
#include "BackgroundData.h"
#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "FontsBox.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "KeyFrameRects.h"
#include "KeyFrames.h"
#include "LayerPageValues.h"
#include "Localization.h"
#include "PagesShapeFill.h"
#include "PanelEngine3D.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SpinEditValue.h"
#include "SystemColors.h"
#include "TImage32.h"
#include "TemplateInfo.h"
#include "TextData.h"
#include "TextureContainerGroup.h"
#include "VectorFonts.h"
#include "VeyFrameCreator.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace layerpage;

namespace {

// Sets Flag for the lifetime of the guard, also when an exception passes.
struct TFilling {
    // The destructor writes false instead of restoring the earlier value, so a second guard on the
    // same flag would end the protection of the outer one too early. Code that may run inside a
    // fill tests the flag before making a guard.
    bool& Flag;
    explicit TFilling(bool& F) : Flag(F) { Flag = true; }
    ~TFilling() { Flag = false; }
};

// The first %1 is replaced by the number and the closing percent sign stays as text, so 45 gives
// "45%".
QString percent(int Value) {
    return QStringLiteral("%1%").arg(Value);
}

// Shared by the photo, clipart, text and video pages. The layer keeps size and alpha in its own
// units, so both go through the percent converters, and edit and slider get the same number. It
// sets no guard itself: the caller's filling flag must already be up, or these changes would be
// taken for user input.
void showReflection(const TEditorPagesArea::TReflectionControls& R, const TLayer& L) {
    R.Check->setChecked(L.mReflection);
    const int size = ReflectionSizePercent(L.mReflectionGradient),
              alpha = ReflectionAlphaPercent(L.mReflectionAlpha);
    R.Edit1->SetText(percent(size));
    R.Track1->setValue(size);
    R.Edit2->SetText(percent(alpha));
    R.Track2->setValue(alpha);
    // Size and alpha mean something only while the reflection is on, so their controls and
    // captions follow the layer's switch.
    for (QWidget* w :
         std::initializer_list<QWidget*>{R.Edit1, R.Edit2, R.Track1, R.Track2, R.Label1, R.Label2})
        w->setEnabled(L.mReflection);
}

// The reverse of showReflection, with the inverse converters. It changes three fields and rebuilds
// nothing, so the caller holds the scene lock around it and calls createGeometry or UpdateTexture
// afterwards.
void writeReflection(const TEditorPagesArea::TReflectionControls& R, TLayer& L) {
    L.mReflection = R.Check->isChecked();
    L.mReflectionGradient = ReflectionSizeFromPercent(GetSpinEditValue(R.Edit1, R.Track1->value()));
    L.mReflectionAlpha = ReflectionAlphaFromPercent(GetSpinEditValue(R.Edit2, R.Track2->value()));
}

// Sets the state of every listed button, so the result does not rest on Qt's auto-exclusion, which
// works only among buttons with the same parent.
void check(QRadioButton* Chosen, std::initializer_list<QRadioButton*> All) {
    for (QRadioButton* b : All)
        b->setChecked(b == Chosen);
}

// The box that relative key frame positions are resolved against. Without a scene, or without its
// animation entry 1, a default box comes back, so callers need no null test of their own.
TAABB2 editorBox(TSlideContainer* Scene) {
    return Scene && Scene->mSlideAnimation[1] ? Scene->mSlideAnimation[1]->mBox : TAABB2{};
}

} // namespace

// ---- glow ------------------------------------------------------------------------------

void TEditorPagesArea::RenderModeToComponents() {
    // Fills the boxes of all five pages from one layer, whichever page is showing. It has its own
    // flag, separate from the page flags, because the page show methods call it in the middle of
    // their own fill.
    TLayer* layer = CurrentLayer();
    if (W.UpdatingRenderMode || !layer) return;
    TFilling fill(W.UpdatingRenderMode);
    for (QCheckBox* b : {CheckBoxRenderModePhoto, CheckBoxRenderModeText, CheckBoxRenderModeVideo,
                         CheckBoxRenderModeClipart, CheckBoxRenderModeShapes}) {
        // A check box can show only on or off, so the mode number travels in its tag.
        // ComponentsToRenderMode takes it back from there.
        TFormEditor::SetTag(b, layer->mRenderMode);
        b->setChecked(layer->mRenderModeEnabled);
    }
}

// Reads mode and switch from the photo page's box alone, for a layer of any kind. A new mode
// therefore has to be in that box's tag before this runs, which is what ItemRenderModeAddClick
// sees to.
void TEditorPagesArea::ComponentsToRenderMode() {
    TLayer* layer = CurrentLayer();
    if (W.UpdatingRenderMode || !layer) return;
    std::lock_guard<TSceneLock> hold(Scene()->lock());
    layer->mRenderMode = TFormEditor::Tag(CheckBoxRenderModePhoto);
    layer->mRenderModeEnabled = CheckBoxRenderModePhoto->isChecked();
    layer->createGeometry(false);
    W.IsModified = true;
}

// The sender's tag is the mode it stands for. Picking a mode also switches the glow on, and the
// layer itself is not touched here: the write waits for TimerUpdateRenderMode.
void TEditorPagesArea::ItemRenderModeAddClick(QObject* Sender) {
    if (W.UpdatingPhoto || !Sender) return;
    {
        // Checking the box would otherwise emit its change signals in the middle of the update.
        // The blocker ends with this scope, so the box reports user clicks again before the timer
        // is started.
        const QSignalBlocker quiet(CheckBoxRenderModePhoto);
        TFormEditor::SetTag(CheckBoxRenderModePhoto, TFormEditor::Tag(Sender));
        CheckBoxRenderModePhoto->setChecked(true);
    }
    RestartTimer(W.TimerUpdateRenderMode);
    W.IsModified = true;
}

// ---- photo and GIF ---------------------------------------------------------------------

void TEditorPagesArea::PhotoToComponents() {
    // One page serves two kinds of layer: a TVeyLayerImage is shown as a photo, with group,
    // effects and frames, and any other TLayerImage as an animation with the plain mask panel.
    // Both branches set the same panels, so nothing from the previously selected layer stays
    // visible.
    auto* layer = dynamic_cast<TLayerImage*>(CurrentLayer());
    if (!layer) return;
    TFilling fill(W.UpdatingPhoto);
    // The tag has three states: -1 for not decided yet, 0 for no badge and 1 for badge. After the
    // first pass it is 0 or 1, so the materials object is not built again on later shows.
    if (TFormEditor::Tag(ImageNewPhotoFrames) == -1) {
        // The badge for new frames is decided once per editor.
        int badge = 0;
        // The badge is mere decoration, so whatever is thrown while the materials are loaded ends
        // as "no badge" and the page still fills.
        try {
            TActionsNewMaterials materials(false);
            // The clock is a replaceable function. When none is set the system time is used. The
            // badge is on while the current time lies before a valid DateOutNewMaterials.
            const auto& clock = TActionsNewMaterials::Clock();
            const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
            badge = materials.DateOutNewMaterials.isValid() && now < materials.DateOutNewMaterials ? 1 : 0;
        } catch (...) {
            badge = 0;
        }
        TFormEditor::SetTag(ImageNewPhotoFrames, badge);
    }
    RenderModeToComponents();
    showReflection(ReflectionPhoto, *layer);
    // A stored group outside 0 to 20 is shown as the nearest end of that range, for example 25 as
    // 20, instead of leaving the list without a selection.
    ComboBoxPhotoGroup->setCurrentIndex(std::clamp(layer->GroupID, 0, 20));
    if (auto* photo = dynamic_cast<TVeyLayerImage*>(layer)) {
        ComboBoxPhotoGroup->setVisible(true);
        PanelTitlePhotoEffects->setVisible(true);
        PanelPhotoEffects->setVisible(true);
        PanelMaskFramePhoto->setVisible(true);
        PanelMaskPhoto->setVisible(false);
        LabelTitlePhoto->setText(LangText("VERSION1000", "CAPTION_EDITOR_PHOTO_TITLE", "Фото:"));
        LabelTitlePhotoEffects->setText(
            LangText("VERSION1000", "CAPTION_EDITOR_PHOTO_EFFECTS", "Эффекты для фото:"));
        // A photo without an effects object counts as a photo without a frame.
        const QString frames = photo->EffectsAndCropData ? photo->EffectsAndCropData->FramesData : QString();
        const bool hasFrame = !frames.isEmpty();
        ButtonClearFrames1->setEnabled(hasFrame);
        // The old preview is dropped before the test, so a photo without a frame does not keep
        // showing the frame of the layer selected before it.
        Image32PhotoFrames->Bitmap().Delete();
        if (hasFrame) LoadFramePresetPreview(Image32PhotoFrames->Bitmap(), frames);
        Image32PhotoFrames->update();
        LabelNoPhotoFrames->setVisible(!hasFrame);
        // The badge takes part only where a frame could still be picked: it needs both an empty
        // frame and the tag value 1 decided above.
        ImageNewPhotoFrames->setVisible(!hasFrame && TFormEditor::Tag(ImageNewPhotoFrames) == 1);
        ButtonSelectFrames1->setText(hasFrame ? CAPTION_SELECT_NEW_FRAME : CAPTION_SELECT_FRAME);
    } else {
        ComboBoxPhotoGroup->setVisible(false);
        PanelTitlePhotoEffects->setVisible(false);
        PanelPhotoEffects->setVisible(false);
        PanelMaskFramePhoto->setVisible(false);
        PanelMaskPhoto->setVisible(true);
        LabelTitlePhoto->setText(LangText("VERSION1000", "CAPTION_EDITOR_GIF_TITLE", "Анимация:"));
        LabelTitlePhotoEffects->setText(
            LangText("VERSION1000", "CAPTION_EDITOR_GIF_EFFECTS", "Эффекты для анимации:"));
        // Animations have no frame here, so the clear button is off and the preview is emptied in
        // case a photo was shown last.
        ButtonClearFrames1->setEnabled(false);
        Image32PhotoFrames->Bitmap().Delete();
        Image32PhotoFrames->update();
    }
}

// Serves photos and animations alike, since both are TLayerImage. The guard test comes before the
// lock, so change events raised by PhotoToComponents leave at once.
void TEditorPagesArea::ComponentsToPhoto() {
    auto* layer = dynamic_cast<TLayerImage*>(CurrentLayer());
    if (W.UpdatingPhoto || !layer) return;
    std::lock_guard<TSceneLock> hold(Scene()->lock());
    writeReflection(ReflectionPhoto, *layer);
    // A list without a selection reports -1, which is stored as group 0.
    layer->GroupID = std::max(0, ComboBoxPhotoGroup->currentIndex());
    layer->createGeometry(false);
    W.IsModified = true;
}

// ---- clipart ---------------------------------------------------------------------------

void TEditorPagesArea::ClipartToComponents() {
    // Clipart has only the glow and the reflection to show. The cast makes the call harmless for a
    // null layer or one of another kind.
    auto* layer = dynamic_cast<TVeyLayerClipart*>(CurrentLayer());
    if (!layer) return;
    TFilling fill(W.UpdatingClipart);
    RenderModeToComponents();
    showReflection(ReflectionClipart, *layer);
}

void TEditorPagesArea::ComponentsToClipart() {
    // Only the reflection is written here; the glow goes its own way through
    // ComponentsToRenderMode. The geometry is rebuilt because the reflection settings have just
    // changed.
    auto* layer = dynamic_cast<TVeyLayerClipart*>(CurrentLayer());
    if (W.UpdatingClipart || !layer) return;
    std::lock_guard<TSceneLock> hold(Scene()->lock());
    writeReflection(ReflectionClipart, *layer);
    layer->createGeometry(false);
    W.IsModified = true;
}

// ---- shapes ----------------------------------------------------------------------------

TBackgroundData* ShapeFillOf(TLayer* Layer) {
    // Returns the fill that the layer owns, so the pointer must not be deleted or kept beyond the
    // layer. Null means a null layer, a layer that is no shape, or a shape without fill data, and
    // callers leave on it. A new shape class has to be added both here and in RebuildShapeTexture.
    if (auto* l = dynamic_cast<TVeyLayerRectangle*>(Layer)) return l->BackgroundData.get();
    if (auto* l = dynamic_cast<TVeyLayerTriangle*>(Layer)) return l->BackgroundData.get();
    if (auto* l = dynamic_cast<TVeyLayerEllipse*>(Layer)) return l->BackgroundData.get();
    if (auto* l = dynamic_cast<TVeyLayerStar*>(Layer)) return l->BackgroundData.get();
    if (auto* l = dynamic_cast<TVeyLayerShape*>(Layer)) return l->BackgroundData.get();
    return nullptr;
}

// Each shape class is cast to in turn, in the same list as ShapeFillOf, to reach its
// UpdateTexture. A layer of another kind is left alone. It works on the global SlideContainer
// because, as a free function, it has no editor to ask for the scene.
void RebuildShapeTexture(TLayer* Layer) {
    TSlideContainer* scene = SlideContainer.get();
    if (auto* l = dynamic_cast<TVeyLayerRectangle*>(Layer))
        l->UpdateTexture(scene, true);
    else if (auto* l = dynamic_cast<TVeyLayerTriangle*>(Layer))
        l->UpdateTexture(scene, true);
    else if (auto* l = dynamic_cast<TVeyLayerEllipse*>(Layer))
        l->UpdateTexture(scene, true);
    else if (auto* l = dynamic_cast<TVeyLayerStar*>(Layer))
        l->UpdateTexture(scene, true);
    else if (auto* l = dynamic_cast<TVeyLayerShape*>(Layer))
        l->UpdateTexture(scene, true);
}

// Besides filling the page on selection, this is the last step after a fill has changed, as in
// RadioButtonShapeBg1Click: it reads the layer back, so the controls show what was really stored.
void TEditorPagesArea::ShapeToComponents() {
    TLayer* layer = CurrentLayer();
    TBackgroundData* bg = ShapeFillOf(layer);
    if (!bg) return;
    TFilling fill(W.UpdatingShape);
    RenderModeToComponents();
    SetSwatchColour(ShapeShapeBgSingleColor, uint32_t(bg->SingleColor));
    SetSwatchColour(ShapeShapeBgGradient1, uint32_t(bg->GradientColor1));
    SetSwatchColour(ShapeShapeBgGradient2, uint32_t(bg->GradientColor2));
    BoxShapeBgGradient->setCurrentIndex(bg->GradientType);
    TrackBarShapeBgTexSize->setValue(bg->TextureSize);
    // The fill kind decides which controls can be seen: one swatch for a plain colour, two
    // swatches and the style list for a gradient, the picker and size slider for a texture, or the
    // photo panel.
    const int type = bg->BackgroundType;
    ShapeShapeBgSingleColor->setVisible(type == btColor);
    for (QWidget* w :
         {ShapeShapeBgGradient1, ShapeShapeBgGradient2, static_cast<QWidget*>(BoxShapeBgGradient)})
        w->setVisible(type == btGradient);
    ButtonShapeBgTexture->setVisible(type == btTexture);
    TrackBarShapeBgTexSize->setVisible(type == btTexture);
    PanelShapeBgPhoto->setVisible(type == btPhoto);
    // The type is used as an array index, so it is clamped first; an unexpected stored number
    // would otherwise read outside the four buttons.
    check(std::array{RadioButtonShapeBg1, RadioButtonShapeBg2, RadioButtonShapeBg3,
                     RadioButtonShapeBg4}[size_t(std::clamp(type, 0, 3))],
          {RadioButtonShapeBg1, RadioButtonShapeBg2, RadioButtonShapeBg3, RadioButtonShapeBg4});
    // Every change of the fill ends here: a paused preview draws it.
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();

    const bool star = dynamic_cast<TVeyLayerStar*>(layer) != nullptr;
    const bool rectangle = dynamic_cast<TVeyLayerRectangle*>(layer) != nullptr;
    // isHidden tells what was set on the panel itself, while isVisible would also be false
    // whenever the surrounding page is not on screen. The old states are taken before the
    // setVisible calls below, as they are compared afterwards.
    const bool was1 = !PanelShapeParams1->isHidden(), was2 = !PanelShapeParams2->isHidden();
    PanelShapeParams1->setVisible(star || rectangle);
    PanelShapeParams2->setVisible(star);
    PanelTitleShapeParams->setVisible(star || rectangle);
    // The second panel is put back to its fixed top only when the visibility of one of the two
    // panels has really changed, not on every refill.
    if (was1 != (star || rectangle) || was2 != star) PanelShapeParams2->move(PanelShapeParams2->x(), 366);
    if (star) {
        LabelShape1->setText(LangText("VERSION1000", "CAPTION_EDITOR_STAR_THICKNESS", "Толщина:"));
        // The range must be set before the value, because a QSlider clamps a value to the range it
        // has at that moment. The first slider is shared by stars and rectangles, so it may still
        // carry the other shape's limits.
        TrackBarShape1->setRange(10, 98);
        const int thickness = StarThicknessPercent(layer->radius2);
        TrackBarShape1->setValue(thickness);
        // Three characters are enough for the longest star value, "98%". The limit is set before
        // the text, since a line edit cuts text that is longer than its limit.
        EditShape1->Edit()->setMaxLength(3);
        EditShape1->SetText(percent(thickness));
        TrackBarShape2->setValue(layer->numPoints);
        EditShape2->SetText(QString::number(layer->numPoints));
    } else if (rectangle) {
        LabelShape1->setText(LangText("VERSION1000", "CAPTION_EDITOR_RECT_ROUNDING", "Закругление:"));
        // Coming from a star the slider still runs from 10 to 98. Setting a rounding of 0 before
        // this line would leave it at 10, and 100 would end at 98.
        TrackBarShape1->setRange(0, 100);
        const int rounding = RectangleRoundingPercent(layer->radius3);
        TrackBarShape1->setValue(rounding);
        // One character more than for a star, because "100%" is possible here.
        EditShape1->Edit()->setMaxLength(4);
        EditShape1->SetText(percent(rounding));
    }
    // The sliders' captions in one column, so the two sliders line up.
    const int captions = std::max(LabelShape1->sizeHint().width(), LabelShape2->sizeHint().width());
    LabelShape1->setFixedWidth(captions);
    LabelShape2->setFixedWidth(captions);
}

// Handles all four fill buttons; the sender's tag is the fill type. ShapeToComponents checks these
// buttons too, and the guard flag keeps that from coming back here as a choice.
void TEditorPagesArea::RadioButtonShapeBg1Click(QObject* Sender) {
    if (W.UpdatingShape || !Sender) return;
    TLayer* layer = CurrentLayer();
    TBackgroundData* bg = ShapeFillOf(layer);
    if (!bg) return;
    const int type = TFormEditor::Tag(Sender);
    if (bg->BackgroundType != type) {
        // A texture or photo fill needs a file. Without one the matching picker is opened and the
        // type is left unchanged at this point, so the layer does not get a fill with nothing to
        // draw. With a file already stored, the switch is made directly below.
        if (type == btTexture && bg->TextureFile.isEmpty()) {
            W.ButtonShapeBgTextureClick(Sender);
        } else if (type == btPhoto && bg->PhotoFile.isEmpty()) {
            ButtonShapeBgGalleryClick(Sender);
        } else {
            // The history record is taken while the layer still has its old type, so going back
            // returns to the state before the click. Then the texture is rebuilt and the page read
            // back from the changed fill.
            W.HistoryManager->AddRecord();
            bg->BackgroundType = type;
            RebuildShapeTexture(layer);
            ShapeToComponents();
        }
    }
    W.IsModified = true;
}

// ---- text ------------------------------------------------------------------------------

void TEditorPagesArea::TextToComponents() {
    // Everything is read from the layer's TextData except the size, which is worked out from the
    // layer's box, and the reflection, which the layer holds itself.
    auto* layer = dynamic_cast<TVeyLayerText*>(CurrentLayer());
    if (!layer || !layer->TextData) return;
    TFilling fill(W.UpdatingText);
    RenderModeToComponents();
    TTextData& t = *layer->TextData;
    TFloatRect r;
    {
        // Only reading the position needs the scene, so the lock is released before the widgets
        // are filled and the render thread is not held up by them.
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        r = layer->GetCurrentPosition(editorBox(Scene()));
    }
    // setPlainText moves the cursor to the start and clears the edit's undo history. Skipping it
    // for equal text lets the user go on typing when the page is refilled.
    if (W.EditText->toPlainText() != t.Text()) W.EditText->setPlainText(t.Text());
    FontsBoxText->UpdateLastFonts();
    FontsBoxText->setCurrentIndex(FontsBoxText->IndexOfStored(t.FontName()));
    // Before the texture exists its height is 0: no size is shown then.
    if (layer->mHeight > 0) {
        // The size is the box height times the share of the texture taken by the font height,
        // times 120. With a box height of 2, a font height of 50 and a texture height of 200 this
        // is 2 * 0.25 * 120 = 60. The absolute value covers boxes whose top lies above their
        // bottom in number.
        const double h = t.GetFontHeigthSize();
        const long size =
            std::lround(std::abs(double(r.Bottom - r.Top)) * (h / double(layer->mHeight)) * 120);
        ComboBoxTextSize->setEditText(QString::number(size));
    } else {
        ComboBoxTextSize->setEditText(QString());
    }
    // Bit 1 of the style is bold and bit 2 is italic, the same bits ComponentsToText writes.
    ButtonTextBold->setChecked(t.FontStyle() & 1);
    ButtonTextItalic->setChecked(t.FontStyle() & 2);
    ButtonTextAlign1->setChecked(t.CoreHAlign() == tahLeft);
    ButtonTextAlign2->setChecked(t.CoreHAlign() == tahCenter);
    ButtonTextAlign3->setChecked(t.CoreHAlign() == tahRight);
    // A fill mode that is neither gradient nor texture is shown as solid.
    QRadioButton* mode = t.FillMode() == tfmGradient  ? RadioButtonText2
                         : t.FillMode() == tfmTexture ? RadioButtonText3
                                                      : RadioButtonText1;
    mode->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to show the right fill
    // controls. As UpdatingText is set, it stops after that and neither starts the timer nor opens
    // the texture choice.
    RadioButtonText1Click(mode);
    // The text keeps its colours as Color32 while the swatches hold window colours, hence the
    // conversion here and the opposite one in ComponentsToText.
    SetSwatchColour(ShapeTextSolid, uint32_t(WinColor(t.FillSolid())));
    SetSwatchColour(ShapeTextGradient1, uint32_t(WinColor(t.FillGradient().Color1())));
    SetSwatchColour(ShapeTextGradient2, uint32_t(WinColor(t.FillGradient().Color2())));
    ComboBoxTextGradient->setCurrentIndex(int(t.FillGradient().Style()));
    EditTextTexture->setText(t.FillTextureName());
    TrackBarTextTextureSize->setValue(t.FillTextureSize());
    SetSwatchColour(ShapeContureColor, uint32_t(WinColor(t.ContureColor())));
    // The slider works in half units of the outline length, and 0 stands for no outline. A length
    // of 6 shows as 3 and is written back as 6; a length of 5 rounds to 3 and would also be
    // written as 6.
    TrackBarContureSize->setValue(t.ContureEnable() ? int(std::lround(t.ContureLength() / 2)) : 0);
    showReflection(ReflectionText, *layer);
}

// Unlike the photo, clipart and video writers, this one does not test its guard flag. A handler
// that can fire during a fill has to test UpdatingText before it calls this, as
// ShapeTextSolidMouseDown does.
void TEditorPagesArea::ComponentsToText() {
    auto* layer = dynamic_cast<TVeyLayerText*>(CurrentLayer());
    if (!layer || !layer->TextData) return;
    std::lock_guard<TSceneLock> hold(Scene()->lock());
    layer->UserName.clear();
    TTextData& t = *layer->TextData;
    // Two snapshots are needed before the first change: the full data, to decide at the end
    // whether the texture must be redrawn, and the measured size, to scale the key frame boxes.
    TTextData copy;
    copy.Assign(t);
    const TPoint oldSize = t.GetTextSizeForFont96();

    t.SetText(W.EditText->toPlainText());
    // A list without a selection means the stored font is not among the entries. The stored name
    // is then kept, so editing other properties does not wipe it.
    if (FontsBoxText->currentIndex() >= 0 && !FontsBoxText->currentText().isEmpty())
        t.SetFontName(FontsBoxText->currentText());
    // Only the two lowest bits are cleared, so other style bits survive. A style of 5 becomes 4
    // here, and 6 if italic is checked and bold is not.
    TFontStyles style = t.FontStyle() & ~TFontStyles(3);
    if (ButtonTextBold->isChecked()) style |= 1;
    if (ButtonTextItalic->isChecked()) style |= 2;
    t.SetFontStyle(style);
    // If none of the three buttons is checked, the alignment stays as it was.
    if (ButtonTextAlign1->isChecked())
        t.SetCoreHAlign(tahLeft);
    else if (ButtonTextAlign2->isChecked())
        t.SetCoreHAlign(tahCenter);
    else if (ButtonTextAlign3->isChecked())
        t.SetCoreHAlign(tahRight);
    t.SetFillMode(RadioButtonText2->isChecked()   ? tfmGradient
                  : RadioButtonText3->isChecked() ? tfmTexture
                                                  : tfmSolid);
    t.SetFillSolid(Color32(TColor(SwatchColour(ShapeTextSolid))));
    t.FillGradient().SetColor1(Color32(TColor(SwatchColour(ShapeTextGradient1))));
    t.FillGradient().SetColor2(Color32(TColor(SwatchColour(ShapeTextGradient2))));
    t.FillGradient().SetStyle(TGR32_GradientStyle(std::max(0, ComboBoxTextGradient->currentIndex())));
    t.SetFillTextureName(EditTextTexture->text());
    t.SetFillTextureSize(TrackBarTextTextureSize->value());
    // Slider position 0 both switches the outline off and stores a length of 0; every other
    // position switches it on with twice its value.
    t.SetContureEnable(TrackBarContureSize->value() > 0);
    t.SetContureLength(float(TrackBarContureSize->value() * 2));
    t.SetContureColor(Color32(TColor(SwatchColour(ShapeContureColor))));
    writeReflection(ReflectionText, *layer);

    // Measured after all text properties are set, because wording, font and style can each change
    // the size. Only a changed size touches the key frames.
    const TPoint newSize = t.GetTextSizeForFont96();
    if (newSize.X != oldSize.X || newSize.Y != oldSize.Y) {
        layer->createGeometry(false);
        // Each key frame's box grows or shrinks about its centre; an old
        // size of 0 (an empty text) has nothing to scale by, so the boxes stay.
        if (oldSize.X > 0 && oldSize.Y > 0) {
            // Boxes are scaled by the ratio of new to old text size, so the letters keep their
            // scale while the text gets longer or shorter.
            const TAABB2 box = editorBox(Scene());
            for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
                const TFloatRect r = layer->GetPosition(i, box);
                const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
                // If the text grows from 200 to 300 in width, a box from 0 to 100 has its centre
                // at 50 and becomes 150 wide, so it now runs from -25 to 125.
                const double w = double(r.Right - r.Left) * newSize.X / oldSize.X;
                const double h = double(r.Bottom - r.Top) * newSize.Y / oldSize.Y;
                SetKeyFrameNewPositionRelative(
                    layer,
                    FloatRect(TFloat(cx - w / 2), TFloat(cy - h / 2), TFloat(cx + w / 2), TFloat(cy + h / 2)),
                    i);
            }
        }
    }
    // Equal data means the texture can stay. The geometry is still rebuilt, since the reflection
    // written above belongs to the layer and is not part of the copied text data.
    if (t.EqualsEx(&copy))
        layer->createGeometry(false);
    else
        layer->UpdateTexture(Scene(), true);
    W.IsModified = true;
}

namespace {
// The three fill radio buttons of a text page with what each one shows:
// only the clicked one is checked, its controls shown and its panels sized.
struct TFillKind {
    // Position gives the meaning: button 0 is solid, 1 is gradient and 2 is texture. showFillKind
    // relies on this order, so both text pages must list their buttons that way.
    std::array<QRadioButton*, 3> Buttons;
    QWidget* Solid;
    std::array<QWidget*, 3> Gradient;
    std::array<QWidget*, 2> Texture;
    QWidget *All, *GradientPanel, *TexturePanel;
};

// Whether the texture kind was chosen.
bool showFillKind(const TFillKind& K, QRadioButton* Chosen) {
    // Sets all three states itself, so a call made from a show method gives the same picture as a
    // real click.
    for (QRadioButton* b : K.Buttons)
        b->setChecked(b == Chosen);
    const bool gradient = Chosen == K.Buttons[1], texture = Chosen == K.Buttons[2];
    K.Solid->setVisible(Chosen == K.Buttons[0]);
    for (QWidget* w : K.Gradient)
        w->setVisible(gradient);
    for (QWidget* w : K.Texture)
        w->setVisible(texture);
    // The panels take the height of what they show: the chosen kind's
    // swatches and list stand in full, the others fold to their caption.
    return texture;
}
} // namespace

// Serves the three fill buttons both as click handler and as a helper of TextToComponents. The
// controls are switched in either case; only a real click goes past the guard test to the writing
// part.
void TEditorPagesArea::RadioButtonText1Click(QObject* Sender) {
    auto* chosen = qobject_cast<QRadioButton*>(Sender);
    if (!chosen) return;
    const bool texture = showFillKind({{RadioButtonText1, RadioButtonText2, RadioButtonText3},
                                       ShapeTextSolid,
                                       {ShapeTextGradient1, ShapeTextGradient2, ComboBoxTextGradient},
                                       {EditTextTexture, TrackBarTextTextureSize},
                                       PanelTextBg,
                                       PanelTextBg2,
                                       PanelTextBg3},
                                      chosen);
    if (W.UpdatingText) return;
    // Without a texture name the texture choice runs, and writes what it took.
    if (texture && EditTextTexture->text().isEmpty()) {
        // If the name is still empty after the choice, nothing was picked. TextToComponents then
        // puts the page back to the fill the layer really has, including the radio button. The
        // return keeps the timer from writing a texture fill without a texture.
        W.ButtonTextTextureClick();
        if (EditTextTexture->text().isEmpty()) TextToComponents();
        return;
    }
    // The write is left to the timer, which starts anew on each click, so quick changes end in one
    // write.
    RestartTimer(W.TimerUpdateText);
}

// One handler for the text page's colour swatches: the sender is the swatch to change. Because
// ComponentsToText writes the whole page, it is enough to put the new colour into the swatch
// first.
void TEditorPagesArea::ShapeTextSolidMouseDown(QObject* Sender) {
    auto* swatchWidget = qobject_cast<QWidget*>(Sender);
    if (W.UpdatingText || !swatchWidget || !dynamic_cast<TVeyLayerText*>(CurrentLayer())) return;
    const TFormEditor::TTickHold hold(W);
    const uint32_t old = SwatchColour(swatchWidget);
    // A swatch packs red in the lowest byte, then green, then blue: 0x0080FF is red 255, green 128
    // and blue 0. The same order is used to pack the chosen colour below.
    QColor colour(int(old & 0xFF), int((old >> 8) & 0xFF), int((old >> 16) & 0xFF));
    if (W.KeyFrameArea.ChooseColor && W.KeyFrameArea.ChooseColor(colour)) {
        const uint32_t chosen =
            uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
        // Confirming the old colour again makes no history record and no redraw.
        if (chosen != old) {
            SetSwatchColour(swatchWidget, chosen);
            // At this point only the swatch has changed and the layer still has the old colour, so
            // the record holds the state to return to.
            W.HistoryManager->AddRecord();
            ComponentsToText();
        }
    }
}

// ---- 3-D text --------------------------------------------------------------------------

namespace {
// The size as the page shows it: an fHigh of 72 with a vertical scale of 0.5 gives 12. Showing and
// writing must share this formula, because the writer derives its scale factor from the same
// number.
double shown3dSize(const TVeyLayer3DText& L, const TKeyFrame& K) {
    return double(L.fHigh) * K.KeyFrameValue[KeyFrameValueScaleY] / 3;
}
} // namespace

void TEditorPagesArea::Text3DToComponents() {
    // Text, font and fill come from the layer, while depth colour and size come from its current
    // key frame. Without a current key frame those two controls keep what they showed.
    auto* layer = dynamic_cast<TVeyLayer3DText*>(CurrentLayer());
    if (!layer) return;
    TFilling fill(W.Updating3dText);
    if (Memo3dText->toPlainText() != layer->fText) Memo3dText->setPlainText(layer->fText);
    // Runs on the first show, when the list still works with recent fonts or is empty. It then
    // lists the vector fonts instead, and later calls skip the refill.
    if (FontsBox3dText->WorkWithLastFonts || FontsBox3dText->count() == 0) {
        FontsBox3dText->WorkWithLastFonts = false;
        FontsBox3dText->FontSource = [] {
            TFontLists lists;
            VectorFonts.GetFontNames(&lists.All);
            return lists;
        };
        FontsBox3dText->UpdateFonts();
    }
    // A stored system font name shows as the vector font drawn in its place.
    QString font = layer->fFont;
    // The name is corrected in a local copy, so merely showing the page does not change the font
    // stored in the layer.
    if (FontsBox3dText->IndexOf(font) < 0) VectorFonts.CorrectFontName(font);
    FontsBox3dText->setCurrentIndex(FontsBox3dText->IndexOf(font));
    Button3dTextBold->setChecked(layer->fBold);
    Button3dTextItalic->setChecked(layer->fItalic);
    Button3dTextUnderline->setChecked(layer->fUnderline);
    Button3dTextAlign1->setChecked(layer->fAlignment == 0);
    Button3dTextAlign2->setChecked(layer->fAlignment == 1);
    Button3dTextAlign3->setChecked(layer->fAlignment == 2);
    // A layer without fill data leaves the fill controls as they are.
    if (TBackgroundData* bg = layer->BackgroundData.get()) {
        QRadioButton* mode = bg->BackgroundType == btGradient  ? RadioButton3dText2
                             : bg->BackgroundType == btTexture ? RadioButton3dText3
                                                               : RadioButton3dText1;
        // Called for its switching of controls only: Updating3dText is set, so it returns before
        // starting the timer.
        RadioButton3dText1Click(mode);
        SetSwatchColour(Shape3dTextSolid, uint32_t(bg->SingleColor));
        SetSwatchColour(Shape3dTextGradient1, uint32_t(bg->GradientColor1));
        SetSwatchColour(Shape3dTextGradient2, uint32_t(bg->GradientColor2));
        ComboBox3dTextGradient->setCurrentIndex(bg->GradientType);
        Edit3dTextTexture->setText(bg->TextureFile);
        TrackBar3dTextTextureSize->setValue(bg->TextureSize);
    }
    // One slider step is a twentieth of a unit of depth: an fZ of 0.25 shows as 5, and the writer
    // divides by 20 again.
    TrackBar3dTextDepth->setValue(int(std::lround(layer->fZ * 20)));
    if (TKeyFrame* k = layer->mKeyFrames.GetCurrent()) {
        SetSwatchColour(ShapeColorDepth3dText, RGBFloatToColor(k->KeyFrameValue[KeyFrameValueColorZX],
                                                               k->KeyFrameValue[KeyFrameValueColorZY],
                                                               k->KeyFrameValue[KeyFrameValueColorZZ]));
        ComboBox3dTextSize->setEditText(QString::number(std::lround(shown3dSize(*layer, *k))));
    }
}

// Does not test Updating3dText either, so that check belongs to the callers. The lock covers all
// fields, the key frames and the texture, so the render thread cannot draw a half-changed text.
void TEditorPagesArea::ComponentsToText3D() {
    auto* layer = dynamic_cast<TVeyLayer3DText*>(CurrentLayer());
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        layer->UserName.clear();
        layer->fText = Memo3dText->toPlainText();
        // As on the text page, a list without a selection keeps the stored font name.
        if (FontsBox3dText->currentIndex() >= 0 && !FontsBox3dText->currentText().isEmpty())
            layer->fFont = FontsBox3dText->currentText();
        layer->fBold = Button3dTextBold->isChecked();
        layer->fItalic = Button3dTextItalic->isChecked();
        layer->fUnderline = Button3dTextUnderline->isChecked();
        if (Button3dTextAlign1->isChecked())
            layer->fAlignment = TLayerTextAlignment(0);
        else if (Button3dTextAlign2->isChecked())
            layer->fAlignment = TLayerTextAlignment(1);
        else if (Button3dTextAlign3->isChecked())
            layer->fAlignment = TLayerTextAlignment(2);
        if (TBackgroundData* bg = layer->BackgroundData.get()) {
            bg->BackgroundType = RadioButton3dText2->isChecked()   ? btGradient
                                 : RadioButton3dText3->isChecked() ? btTexture
                                                                   : btColor;
            bg->SingleColor = TColor(SwatchColour(Shape3dTextSolid));
            bg->GradientColor1 = TColor(SwatchColour(Shape3dTextGradient1));
            bg->GradientColor2 = TColor(SwatchColour(Shape3dTextGradient2));
            bg->GradientType = std::max(0, ComboBox3dTextGradient->currentIndex());
            bg->TextureFile = Edit3dTextTexture->text();
            bg->TextureSize = TrackBar3dTextTextureSize->value();
        }
        layer->fZ = Single(TrackBar3dTextDepth->value()) / 20;
        // The depth colour is one setting for the whole text although it is stored per key frame,
        // so it is written to all of them. The size below is different: it changes the current key
        // frame alone.
        TVector3 depth;
        ColorToVector3(SwatchColour(ShapeColorDepth3dText), depth);
        for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
            TKeyFrame* k = layer->mKeyFrames.GetItems(i);
            k->KeyFrameValue[KeyFrameValueColorZX] = depth.x;
            k->KeyFrameValue[KeyFrameValueColorZY] = depth.y;
            k->KeyFrameValue[KeyFrameValueColorZZ] = depth.z;
        }
        if (TKeyFrame* k = layer->mKeyFrames.GetCurrent()) {
            // No size yet (0) leaves the scale alone rather than dividing by it.
            const double scale = Text3DSizeScale(shown3dSize(*layer, *k), ComboBox3dTextSize->currentText());
            if (scale != 1) {
                // Both scales are multiplied by the same factor, so the proportions of the letters
                // stay as they are. A factor of 1 leaves the key frame untouched.
                k->KeyFrameValue[KeyFrameValueScaleX] *= scale;
                k->KeyFrameValue[KeyFrameValueScaleY] *= scale;
            }
        }
        layer->UpdateTexture(Scene(), true);
    }
    W.IsModified = true;
}

// The counterpart of RadioButtonText1Click, also called by Text3DToComponents to switch the
// controls during a fill.
void TEditorPagesArea::RadioButton3dText1Click(QObject* Sender) {
    auto* chosen = qobject_cast<QRadioButton*>(Sender);
    if (!chosen) return;
    const bool texture = showFillKind({{RadioButton3dText1, RadioButton3dText2, RadioButton3dText3},
                                       Shape3dTextSolid,
                                       {Shape3dTextGradient1, Shape3dTextGradient2, ComboBox3dTextGradient},
                                       {Edit3dTextTexture, TrackBar3dTextTextureSize},
                                       Panel3dTextBg,
                                       Panel3dTextBg2,
                                       Panel3dTextBg3},
                                      chosen);
    if (W.Updating3dText) return;
    // A texture fill without a name is not written: the buttons show the choice, but the timer is
    // not started and the layer keeps its fill for now.
    if (texture && Edit3dTextTexture->text().isEmpty()) return;
    RestartTimer(W.TimerUpdate3dText);
}

// Walks the current slide under the scene lock, which the guard also releases on the early return.
// No current slide counts as having no 3-D text.
bool TEditorPagesArea::HasLayer3DText() const {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return false;
    std::lock_guard<TSceneLock> hold(Scene()->lock());
    for (int i = 0; i < slide->Count(); ++i)
        if (dynamic_cast<TVeyLayer3DText*>(slide->GetItems(i))) return true;
    return false;
}

// ---- video -----------------------------------------------------------------------------

void TEditorPagesArea::VideoToComponents() {
    auto* layer = dynamic_cast<TVeyLayerVideo*>(CurrentLayer());
    if (!layer) return;
    TFilling fill(W.UpdatingVideo);
    RenderModeToComponents();
    showReflection(ReflectionVideo, *layer);
    ComboBoxVideoGroup->setCurrentIndex(std::clamp(layer->GroupID, 0, 20));
    // The clip's path is looked up in texture group 1 by the layer's id for that group. Without
    // the group the path is empty, and so are the name and tooltips.
    const QString path =
        TextureContainerGroups[1] ? TextureContainerGroups[1]->getPath(layer->mTextureId[1]) : QString();
    W.Image32Video->setToolTip(path);
    LabelVideoFilename->setText(QFileInfo(path).fileName());
    LabelVideoFilename->setToolTip(QFileInfo(path).fileName());
    // The length is in seconds and goes to the formatter in milliseconds, so 75.5 becomes 75500.
    // The last argument is true only for clips longer than an hour.
    const double seconds = layer->clipPieceLength();
    LabelVideoDuration->setText(MsToTimeText(std::llround(seconds * 1000), true, seconds > 3600));

    const bool sound = layer->mIsSound;
    for (QWidget* w : {static_cast<QWidget*>(LabelVideoVolume), static_cast<QWidget*>(TrackBarVideoVolume),
                       static_cast<QWidget*>(EditVideoVolume), static_cast<QWidget*>(ButtonVideoVolumeMute)})
        w->setEnabled(sound);
    // A clip without sound shows 100% and image 6 on disabled controls. With sound, a muted layer
    // or a volume that rounds to 0, such as 0.004, shows 0% and image 7.
    int volume = 100, image = 6;
    if (sound) {
        const int v = int(std::lround(layer->mSoundVolume * 100));
        if (layer->mSound && v > 0)
            volume = v;
        else
            volume = 0, image = 7;
    }
    EditVideoVolume->SetText(percent(volume));
    ButtonVideoVolumeMute->setProperty("ImageIndex", image);
    // The slider does not run in plain percent, so the position is worked out from the percentage;
    // the speed slider below does the same.
    TrackBarVideoVolume->setValue(VideoVolumePosition(volume));

    const int speed = int(std::lround(layer->mSpeed * 100));
    EditVideoSpeed->SetText(percent(speed));
    TrackBarVideoSpeed->setValue(VideoSpeedPosition(speed));
    CheckBoxVideoRepeat->setChecked(layer->mPovtor);
    // While the user is typing a start time the field is left alone, otherwise a refill would
    // replace the half-typed number.
    if (!EditVideoStart->hasFocus())
        EditVideoStart->setText(InterfaceNumber(double(layer->mBegin)) + SecondsUnitAfterNumber());
    ComboBoxVideoStart->setCurrentIndex(std::clamp(layer->BeginPositionMode, 0, 2));
    // The start time can be typed only in mode 2; in modes 0 and 1 ComponentsToVideo works it out
    // itself.
    PanelVideoStartTime->setVisible(layer->BeginPositionMode == 2);
}

void TEditorPagesArea::ComponentsToVideo() {
    auto* layer = dynamic_cast<TVeyLayerVideo*>(CurrentLayer());
    if (W.UpdatingVideo || !layer) return;
    TSlideContainer* scene = Scene();
    std::lock_guard<TSceneLock> hold(scene->lock());
    writeReflection(ReflectionVideo, *layer);
    // No selection is stored as group 0, as on the photo page.
    layer->GroupID = std::max(0, ComboBoxVideoGroup->currentIndex());
    // A clip without sound keeps its stored volume.
    if (EditVideoVolume->isEnabled()) {
        // VideoToComponents enables this edit only for clips with sound, which is why its state
        // can be tested here. A volume of 0 also turns the sound off, and any volume above 0 turns
        // it on again.
        const int volume = GetSpinEditValue(EditVideoVolume, 100);
        layer->mSound = volume > 0;
        layer->mSoundVolume = VideoVolumeFromPercent(volume);
    }
    layer->mSpeed = VideoSpeedFromPercent(GetSpinEditValue(EditVideoSpeed, 100));
    layer->mPovtor = CheckBoxVideoRepeat->isChecked();
    layer->BeginPositionMode = std::max(0, ComboBoxVideoStart->currentIndex());
    // The mode settles where the start time comes from: 0 for the slide's beginning, 1 for the
    // previous slide's animation length, anything else for the typed value.
    switch (layer->BeginPositionMode) {
    case 0:
        layer->mBegin = 0;
        break;
    case 1: {
        // The first slide has no previous one, so the clip starts at 0 there.
        TSlide* previous = scene->getPreviousSlide();
        layer->mBegin = previous ? Single(previous->mAnimationLength) : 0;
        break;
    }
    default: {
        bool ok = false;
        const double v = EditVideoStart->text()
                             .section(QLatin1Char(' '), 0, 0)
                             .replace(QLatin1Char(','), QLatin1Char('.'))
                             .toDouble(&ok);
        if (ok && v >= 0) layer->mBegin = Single(v);
        break;
    }
    }
    layer->createGeometry(false);
    W.IsModified = true;
}

// ---- masks, clipart use, limits --------------------------------------------------------

void TEditorPagesArea::UpdateMaskButtons() {
    // The "no mask" label is the source of the state, so it must be shown or hidden before this
    // method runs. isHidden is used because it also answers correctly while the label's page is
    // not on screen.
    auto follow = [](QLabel* NoMask, QPushButton* Choose, QPushButton* Clear) {
        const bool none = !NoMask->isHidden();
        Clear->setEnabled(!none);
        Choose->setText(none ? CAPTION_SELECT_MASK : CAPTION_SELECT_NEW_MASK);
    };
    follow(W.LabelNoMaskPhoto1, ButtonMaskPhoto1, ButtonMaskClearPhoto1);
    follow(W.LabelNoMaskPhoto2, ButtonMaskPhoto2, ButtonMaskClearPhoto2);
    follow(W.LabelNoMaskText, ButtonMaskText, ButtonMaskClearText);
    follow(W.LabelNoMaskClipart, ButtonMaskClipart, ButtonMaskClearClipart);
    follow(W.LabelNoMaskVideo, ButtonMaskVideo, ButtonMaskClearVideo);
    // A transparent video takes no mask, so its mask controls are switched off. This has to come
    // after the follow calls, because the one for video may just have enabled the clear button.
    auto* video = dynamic_cast<TVeyLayerVideo*>(CurrentLayer());
    const bool transparent = video && video->mTransparent;
    ButtonMaskVideo->setEnabled(!transparent);
    if (transparent) ButtonMaskClearVideo->setEnabled(false);
    PanelMaskVideo->setEnabled(!transparent);
}

void TEditorPagesArea::ItemImageLayerAsClipartClick() {
    TLayer* layer = CurrentLayer();
    // A photo without an effects object has no place for the switch. It then also fails the video
    // cast below, so nothing changes and the document is not marked modified.
    if (auto* photo = dynamic_cast<TVeyLayerImage*>(layer); photo && photo->EffectsAndCropData) {
        photo->EffectsAndCropData->UseAsClipart = !photo->EffectsAndCropData->UseAsClipart;
        W.IsModified = true;
    } else if (auto* video = dynamic_cast<TVeyLayerVideo*>(layer)) {
        video->UseAsClipart = !video->UseAsClipart;
        W.IsModified = true;
    }
}

// Tells the caller whether one more video or GIF layer may be added. The two flags say what is
// about to be added and affect only the wording, not the limit.
bool TEditorPagesArea::CheckCountVideoLayers(bool IsAddVideo, bool IsAddGIF) {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return true;
    int32_t videos = 0, gifs = 0, sum = 0;
    {
        // The lock covers the count alone. The message box further down waits for the user, and
        // the preview must be able to go on drawing meanwhile.
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        sum = CountVideoLayers(slide, videos, gifs);
    }
    // Videos and GIFs share one limit: with 14 in total another is accepted, with 15 it is
    // refused.
    if (sum < 15) return true;
    QString text;
    // The kind being added counts for the wording as well: 15 videos and a new GIF give the
    // combined message, 15 videos and another video give the one about videos only.
    if ((videos > 0 || IsAddVideo) && (gifs > 0 || IsAddGIF))
        text = LangText("VERSION1000", "MSG_INF_MAX_VIDEO_GIF_LAYERS",
                        "Невозможно добавить на слайд более 15 слоев видео и GIF-анимации.");
    else if (videos > 0)
        text = LangText("VERSION1000", "MSG_INF_MAX_VIDEO_ONLY_LAYERS",
                        "Невозможно добавить на слайд более 15 слоев видео.");
    else if (gifs > 0)
        text = LangText("VERSION1000", "MSG_INF_MAX_GIF_LAYERS",
                        "Невозможно добавить на слайд более 15 слоев GIF-анимации.");
    if (!text.isEmpty()) W.MessageBox(text, 64);
    return false;
}

// Offers the length only after a change of video settings was noticed and as long as the user has
// not declined before.
void TEditorPagesArea::ShowChangeDurationFromVideo() {
    if (!W.FoundChangeVideoParams || W.DontShowAskVideoDuration) return;
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    // The length is copied out under the lock, so the question below is asked without holding it.
    // It takes the playing speed into account and stays 0 if the slide has no suitable video.
    double length = 0;
    {
        std::lock_guard<TSceneLock> hold(Scene()->lock());
        if (TVeyLayerVideo* video = FindSlideDurationVideo(slide)) length = video->GetLengthWithSpeed();
    }
    // Clips under 5 seconds bring no offer, and a length of 0 for "no video" ends here too;
    // exactly 5 still does.
    if (length < 5) return;
    // Without a note to ask (a window built without one), no offer.
    if (!VideoLengthNote) return;
    TakeVideoLengthAnswer(VideoLengthNote(), length);
}

// Kept apart from the question so that an answer can be handled on its own. Answer 1 takes the
// length over as the slide's duration; every other answer sets the flag that stops further offers.
void TEditorPagesArea::TakeVideoLengthAnswer(int Answer, double Length) {
    if (Answer == 1) {
        W.EditDurationSlide->SetValue(Length);
        W.DontShowAskVideoDuration = false;
        // The tag is set first, and then the timer's handler is called directly, so the new
        // duration does not wait for the next tick.
        TFormEditor::SetTag(W.TimerHelper, 1);
        TimerHelperTimer();
    } else {
        W.DontShowAskVideoDuration = true;
    }
}

// Picks the show method by the page that fits the current layer. Each method casts the layer again
// and leaves if the type does not match, and a layer without a page here changes no controls.
void TEditorPagesArea::LayerToComponents() {
    switch (LayerPageOf(CurrentLayer())) {
    case lpPhoto:
        PhotoToComponents();
        break;
    case lpClipart:
        ClipartToComponents();
        break;
    case lpShape:
        ShapeToComponents();
        break;
    case lpText:
        TextToComponents();
        break;
    case lp3dText:
        Text3DToComponents();
        break;
    case lpVideo:
        VideoToComponents();
        break;
    default:
        break;
    }
}
