#pragma once
// The slide editor's add area (DlgEditorAddLayers.cpp): the add menus and
// their commands, the docked layer frames, the glow help and the show and hide
// chooser. The menus it fills (PopupMenuLayers, PopupMenuForm, PopupMenuEdit)
// are the window's; the items are the area's.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QPushButton;
class TFormEditor;
class TLayer;
class TSlideShowSettings;

class TEditorAddArea : public QObject {
public:
    explicit TEditorAddArea(TFormEditor& Window) : W(Window) {}

    // The add menus' items (objectName = the item's name); items whose
    // chooser is not built yet exist but stay hidden.
    QMenu *PopupMenuEffects = nullptr, *MenuAddShape = nullptr;
    QAction *ItemAddImage = nullptr, *ItemAddAnimImage = nullptr, *ItemAddAnimPathLayer = nullptr,
            *ItemAddVideo = nullptr, *ItemAddVideoAlpha = nullptr, *ItemAddGIF = nullptr,
            *ItemAddText = nullptr, *ItemAdd3DText = nullptr, *ItemAddParticlesText = nullptr,
            *ItemAnimText = nullptr, *ItemAddMask = nullptr, *ItemAddVideoMask = nullptr,
            *ItemAddSnow = nullptr, *ItemAddOtherSnow = nullptr, *ItemAddParticles = nullptr,
            *ItemAddClipart = nullptr, *ItemAddSunlightLayer = nullptr, *ItemAddShape1 = nullptr,
            *ItemAddShape2 = nullptr, *ItemAddShape3 = nullptr, *ItemAddShape4 = nullptr,
            *ItemAddShape5 = nullptr, *ItemSnowMode = nullptr, *ItemParticlesMode = nullptr,
            *ItemAddImage2 = nullptr, *ItemAddText2 = nullptr, *ItemDoubleLayer = nullptr;
    // The glow-mode help buttons of the photo, text, shape, clipart and video tabs.
    QPushButton* ButtonHelpRenderMode[5] = {};
    // Sender: ItemAddImage or ItemAddImage2.
    void ItemAddImageClick(QObject* Sender);
    // Sender: ItemAddVideo or ItemAddVideoAlpha (a transparent video).
    void ItemAddVideoClick(QObject* Sender);
    void ItemAddGIFClick();
    void ItemAddClipartClick();
    void ItemAddAnimImageClick();
    void ItemAddSunlightLayerClick();
    // The default snow (Category 1's Default preset); other effects from the
    // snow gallery; a glow effect from the glow gallery. Each adds one undo
    // step and selects the new layer.
    void ItemAddSnowClick();
    void ItemAddOtherSnowClick(int Group);
    void ItemAddParticlesClick();
    // Tag 0 text, 1 3-D text (the overlap note first when the slide holds
    // one), 2 glowing text; the layer in a style from the gallery.
    void ItemAddTextClick(int Tag);
    // "Анимированный текст": the animation and style wizard, one undo step
    // and the new layer selected.
    void ItemAnimTextClick();
    // 1 oval, 2 star, 3 triangle, 4 rectangle, 5 a shape from the gallery.
    void ItemAddShapeClick(int Shape);
    void ItemDoubleLayerClick();
    // "Карта путешествия": the travel-map wizard on the current slide, one
    // undo step when it adds the layers.
    void ItemAddAnimPathLayerClick();
    void ButtonHelpRenderMode1Click(QObject* Sender);
    // One undo step, then Add for each file under the wait cursor; a file
    // that cannot be added is logged (What names it) and skipped, and
    // MayAddMore, when given, is asked before each file. Returns the last
    // layer added, nullptr when none.
    TLayer* addLayersFromFiles(
        const QStringList& Files, const char* What,
        const std::function<TLayer*(const QString& File, const TSlideShowSettings* Settings)>& Add,
        const std::function<bool()>& MayAddMore = {});
    // The common end of every add: stop, select Layer (nullptr: none), refill
    // at once, show the Layer page, modified.
    void SelectAddedLayer(TLayer* Layer);
    // The two docked frames follow the selected layer (the tick and the
    // key-frame list call it).
    void LayerFramesToComponents();
    // Frees the docked frames (the window hides; the next run makes them again).
    void FreeLayerFrames();
    // The choosers the add commands open; tests replace them. Each returns
    // the chosen files, empty when cancelled.
    // Title, filters (";;"-separated), multiple selection.
    std::function<QStringList(const QString& Title, const QString& Filters, bool Multi)> OpenFilesDialog;
    // The video open dialog (OpenFilesDialog with the video title and filters).
    QStringList OpenVideoDialog(bool Multi);
    // Folder under the program folder, the file to preselect, whether the
    // open-file button shows, and whether the category gallery (else the
    // plain one) is wanted.
    std::function<QString(const QString& Folder, const QString& Selected, bool OpenFileButton, bool Category)>
        ChooseFromGallery;
    // The snow gallery's preview (the gallery opened on a group: 0 snow ..
    // 3 others) and the glow gallery's preset; empty when cancelled.
    std::function<QString(int Group)> ChooseSnowPreview;
    std::function<QString()> ChooseFirePreset;
    // Runs a modal box of this window (the glow help, the show and hide
    // chooser); returns its modal result.
    std::function<int(QDialog& Box)> RunModal;
    // Makes the area's menu items and connects its commands, after the
    // window's controls exist.
    void createAddLayerArea();

private:
    void addSnow(const QString& Preview);
    TFormEditor& W;
};
