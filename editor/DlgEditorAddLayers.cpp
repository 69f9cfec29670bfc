// Adding layers: the add menus, the duplicate, the glow-mode help, and the
// two docked frames following the selection.
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "DlgAfterCutVideo.h"
#include "DlgAnimPathWizard.h"
#include "DlgAnimTextWizard.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "DlgGalleryEffects.h"
#include "DlgGalleryText.h"
#include "DlgHelpRenderMode.h"
#include "FrameAnimPhotoLayers.h"
#include "FrameAnimText.h"
#include "FrameLayerAnimPath.h"
#include "FrameLayerSunlight.h"
#include "FrameMaskLayer.h"
#include "FrameMaskVideoLayer.h"
#include "FrameParticles.h"
#include "FrameSlideLayers.h"
#include "FrameSnow.h"
#include "FrameSnowLayer.h"
#include "HostWindowLink.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "LayerVideo.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "RenderThread.h"
#include "SharedValues.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyParticlesPresets.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>

namespace {

// A picture file as a layer: an animated GIF plays, anything else stands still.
TLayer* addPictureLayer(TSlide* Slide, const QString& File, const TSlideShowSettings* Settings) {
    // The test is made per file, so one multiple choice of files can give both playing and still
    // layers.
    if (IsAnimatedGif(File)) return AddGIFLayer(1, Slide, File, Settings, 0.4f);
    return AddImageLayer(1, Slide, File, false, 0, Settings, 0.4f);
}

// Counts a used feature. The tracker is optional: while ActionsTracking is null the call does
// nothing. Names go through QLatin1String, so they must stay plain Latin text.
void addFeature(const char* Name) {
    if (ActionsTracking) ActionsTracking->AddFeatureFromEditorSlide(QLatin1String(Name));
}

// The file dialogs' filters, their names in the interface language. Only
// kinds the picture loader reads are offered (no PCX, no animated cursors).
QString pictureFilters() {
    // Qt splits the filters at ";;" and opens on the first, so the entry joining every kind comes
    // first and the single formats follow.
    return CAPTION_IMG_FILTER +
           QStringLiteral(" (*.gif *.cur *.png *.tif *.jpg *.jpeg *.bmp *.tiff *.ico *.emf *.wmf);;"
                          "GIF (*.gif);;CUR (*.cur);;PNG (*.png);;TIF (*.tif);;"
                          "JPG (*.jpg);;JPEG (*.jpeg);;BMP (*.bmp);;TIFF (*.tiff);;ICO (*.ico);;EMF (*.emf);;"
                          "WMF (*.wmf)");
}

QString videoFilters() {
    // "-видео" joins its format name; a word of its own is set apart.
    const QString suffix = CAPTION_VIDEO_FILTER_2.trimmed();
    // The suffix is trimmed first so that a leading space is not doubled. "-видео" gives
    // "AVI-видео (*.avi)", while "video" gives "AVI video (*.avi)".
    const QString kind = suffix.startsWith(QLatin1Char('-')) ? suffix : QLatin1Char(' ') + suffix;
    // The joined entry lists each extension in lower and upper case, so it also matches where file
    // names are compared by case. In the AVI and MPEG part both %1 marks are filled by the one arg
    // call.
    return CAPTION_VIDEO_FILTER_1 +
           QStringLiteral(
               " (*.3gp *.asf *.avi *.avm *.avs *.dat *.flv *.mkv *.mov *.mp4 *.mpeg *.mpg *.nsv "
               "*.ogm *.rm *.rmvb *.tp *.ts *.vob *.wmv *.vro *.mts *.m2ts *.m2t *.3GP *.ASF *.AVI "
               "*.AVM *.AVS *.DAT *.FLV *.MKV *.MOV *.MP4 *.MPEG *.MPG *.NSV *.OGM *.RM *.RMVB *.TP "
               "*.TS *.VOB *.WMV *.VRO *.MTS *.M2TS *.M2T);;") +
           QStringLiteral("AVI%1 (*.avi);;MPEG%1 (*.mpg *.mpeg *.vob);;").arg(kind) +
           QStringLiteral("MP4 (*.mp4);;MOV (*.mov);;MKV (*.mkv);;WMV (*.wmv);;FLV (*.flv);;3GP (*.3gp);;"
                          "TS (*.ts *.mts *.m2ts *.m2t)");
}

// A menu item's caption as a dialog title.
QString titleOf(const QAction* Item) {
    // Menu captions mark their shortcut letter with an ampersand, which a window title would show
    // as it is. A null item gives an empty title.
    return Item ? QString(Item->text()).remove(QLatin1Char('&')) : QString();
}

} // namespace

// The file a GIF chosen in the catalogue stands for: the catalogue shows
// still previews under Images/Animation/Preview/<folder>/<name>.<ext>, the
// animation itself is Images/Animation/Anim/<folder>/<name>.gif. Any other
// file is taken as it is.
QString CatalogueGifFile(const QString& Chosen) {
    // The relative folders are appended straight to this path, so ProgramFolder() has to end in a
    // separator. Both sides are brought to forward slashes before they are compared, because the
    // gallery folder is asked for with backslashes.
    const QString program = QDir::fromNativeSeparators(ProgramFolder());
    const QString preview = program + QStringLiteral("Images/Animation/Preview");
    const QString chosen = QDir::fromNativeSeparators(Chosen);
    // The comparison ignores case, as Windows paths may differ in it. A file from elsewhere goes
    // back exactly as it came, with its separators unchanged.
    if (!chosen.toLower().startsWith(preview.toLower())) return Chosen;
    const QFileInfo info(chosen);
    // For example .../Preview/Cats/run.v2.png becomes .../Anim/Cats/run.v2.gif: completeBaseName
    // cuts only the last extension, and only the nearest folder's name is carried over. The result
    // is not checked here; ItemAddGIFClick tests that the file exists.
    return program + QStringLiteral("Images/Animation/Anim/") + info.dir().dirName() + QLatin1Char('/') +
           info.completeBaseName() + QStringLiteral(".gif");
}

// Makes the actions, connects them to the click methods and fills the dialog hooks with their real
// dialogs. It has to run before any click method, since most of them call the hooks without
// testing them. The window's layer, form and edit menus and the five layer pages must exist by
// then; only ItemUndo may be missing.
void TEditorAddArea::createAddLayerArea() {
    // Adds one action, which the menu owns, and names it so that it can be found by object name. A
    // Tag below zero means the action carries no data.
    auto item = [](QMenu* Menu, const char* Name, const QString& Caption, int Tag = -1) {
        QAction* a = Menu->addAction(Caption);
        a->setObjectName(QLatin1String(Name));
        if (Tag >= 0) a->setData(Tag);
        return a;
    };
    QMenu* m = W.PopupMenuLayers;
    ItemAddImage = item(m, "ItemAddImage", QStringLiteral("Фотографию"));
    ItemAddAnimImage = item(m, "ItemAddAnimImage", QStringLiteral("Фото с оживлением"));
    ItemAddAnimPathLayer = item(m, "ItemAddAnimPathLayer", QStringLiteral("Карта путешествия"));
    ItemAddVideo = item(m, "ItemAddVideo", QStringLiteral("Видео"));
    ItemAddVideoAlpha = item(m, "ItemAddVideoAlpha", QStringLiteral("Видео с прозрачностью"));
    ItemAddGIF = item(m, "ItemAddGIF", QStringLiteral("Анимированный GIF"));
    // The tags 0, 1 and 2 travel as the action's data to ItemAddTextClick, which compares them
    // with TFormGalleryText::Tab3DText and hands them to the style gallery. They must stay in step
    // with that form's tabs.
    ItemAddText = item(m, "ItemAddText", QStringLiteral("Надпись"), 0);
    ItemAdd3DText = item(m, "ItemAdd3DText", QStringLiteral("3D-текст"), 1);
    ItemAddParticlesText = item(m, "ItemAddParticlesText", QStringLiteral("Светящийся текст"), 2);
    ItemAnimText = item(m, "ItemAnimText", QStringLiteral("Анимированный текст"));
    ItemAddMask = item(m, "ItemAddMask", QStringLiteral("Слой-маска"));
    ItemAddVideoMask = item(m, "ItemAddVideoMask", QStringLiteral("Слой видео-маска"));
    ItemAddSnow = item(m, "ItemAddSnow", QStringLiteral("Эффект снегопада"));
    ItemAddOtherSnow = item(m, "ItemAddOtherSnow", QStringLiteral("Другие эффекты"));
    ItemAddParticles = item(m, "ItemAddParticles", QStringLiteral("Эффекты свечения"));
    ItemAddClipart = item(m, "ItemAddClipart", QStringLiteral("Клипарт"));
    ItemAddSunlightLayer = item(m, "ItemAddSunlightLayer", QStringLiteral("Засветки и текстуры"));
    MenuAddShape = m->addMenu(QStringLiteral("Фигуры"));
    MenuAddShape->setObjectName(QStringLiteral("ItemAddShape"));
    // A submenu is two objects, the menu and the action that opens it in its parent. Both get the
    // same name, so a search by name finds either one.
    MenuAddShape->menuAction()->setObjectName(QStringLiteral("ItemAddShape"));
    // The menu order is 4, 3, 2, 1, 5, but the number in the name is what counts: it is the shape
    // number ItemAddShapeClick expects.
    ItemAddShape4 = item(MenuAddShape, "ItemAddShape4", QStringLiteral("Прямоугольник"));
    ItemAddShape3 = item(MenuAddShape, "ItemAddShape3", QStringLiteral("Треугольник"));
    ItemAddShape2 = item(MenuAddShape, "ItemAddShape2", QStringLiteral("Звезду"));
    ItemAddShape1 = item(MenuAddShape, "ItemAddShape1", QStringLiteral("Овал"));
    ItemAddShape5 = item(MenuAddShape, "ItemAddShape5", QStringLiteral("Другие фигуры"));

    PopupMenuEffects = new QMenu(&W);
    PopupMenuEffects->setObjectName(QStringLiteral("PopupMenuEffects"));
    ItemSnowMode = item(PopupMenuEffects, "ItemSnowMode", QStringLiteral("Снег, листопад, облака и др."));
    ItemParticlesMode =
        item(PopupMenuEffects, "ItemParticlesMode", QStringLiteral("Свечения, огненные фигуры и текст"));
    // From now on the glow factory can read gallery presets.
    RegisterParticlePresetApplier();

    ItemAddImage2 = item(W.PopupMenuForm, "ItemAddImage2", QStringLiteral("Добавить фотографию"), 0);
    ItemAddText2 = item(W.PopupMenuForm, "ItemAddText2", QStringLiteral("Добавить надпись"), 0);
    // The window's menu lists its add items above its undo and redo.
    if (W.ItemUndo) {
        // The item helper has already put both actions at the end of the menu; inserting an action
        // a menu already holds moves it. Each one lands right before Undo, so the order of these
        // calls is the order on screen: picture, text, separator, undo.
        W.PopupMenuForm->insertAction(W.ItemUndo, ItemAddImage2);
        W.PopupMenuForm->insertAction(W.ItemUndo, ItemAddText2);
        W.PopupMenuForm->insertSeparator(W.ItemUndo);
    }
    ItemDoubleLayer = item(W.PopupMenuEdit, "ItemDoubleLayer", QStringLiteral("Дублировать"));

    connect(ItemAddImage, &QAction::triggered, this, [this] { ItemAddImageClick(ItemAddImage); });
    connect(ItemAddImage2, &QAction::triggered, this, [this] { ItemAddImageClick(ItemAddImage2); });
    connect(ItemAddVideo, &QAction::triggered, this, [this] { ItemAddVideoClick(ItemAddVideo); });
    connect(ItemAddVideoAlpha, &QAction::triggered, this, [this] { ItemAddVideoClick(ItemAddVideoAlpha); });
    connect(ItemAddGIF, &QAction::triggered, this, [this] { ItemAddGIFClick(); });
    connect(ItemAddClipart, &QAction::triggered, this, [this] { ItemAddClipartClick(); });
    // All four text items share one handler and differ only in their tag. The tag is read when the
    // item is clicked, and ItemAddText2 carries 0 like the plain ItemAddText.
    for (QAction* text : {ItemAddText, ItemAdd3DText, ItemAddParticlesText, ItemAddText2})
        connect(text, &QAction::triggered, this, [this, text] { ItemAddTextClick(text->data().toInt()); });
    connect(ItemAnimText, &QAction::triggered, this, [this] { ItemAnimTextClick(); });
    connect(ItemAddAnimImage, &QAction::triggered, this, [this] { ItemAddAnimImageClick(); });
    connect(ItemAddSunlightLayer, &QAction::triggered, this, [this] { ItemAddSunlightLayerClick(); });
    connect(ItemAddSnow, &QAction::triggered, this, [this] { ItemAddSnowClick(); });
    // "Other effects" opens on the gallery's others (snow has its own item);
    // the effects button's "snow, leaves, clouds…" on snow.
    connect(ItemAddOtherSnow, &QAction::triggered, this, [this] { ItemAddOtherSnowClick(3); });
    connect(ItemSnowMode, &QAction::triggered, this, [this] { ItemAddOtherSnowClick(0); });
    for (QAction* glow : {ItemAddParticles, ItemParticlesMode})
        connect(glow, &QAction::triggered, this, [this] { ItemAddParticlesClick(); });
    // The array is in the order of the shape numbers, not of the menu: index 0 is shape 1, so the
    // handler gets i + 1. Reordering it would make items add the wrong shape.
    QAction* shapes[5] = {ItemAddShape1, ItemAddShape2, ItemAddShape3, ItemAddShape4, ItemAddShape5};
    for (int i = 0; i < 5; ++i)
        connect(shapes[i], &QAction::triggered, this, [this, i] { ItemAddShapeClick(i + 1); });
    connect(ItemDoubleLayer, &QAction::triggered, this, [this] { ItemDoubleLayerClick(); });
    connect(ItemAddAnimPathLayer, &QAction::triggered, this, [this] { ItemAddAnimPathLayerClick(); });
    connect(ItemAddMask, &QAction::triggered, this, [this] {
        // Counted only when the gallery really led to a mask layer.
        if (AddMaskLayerFromGallery(&W)) addFeature("AddMask");
    });
    connect(ItemAddVideoMask, &QAction::triggered, this, [this] {
        addFeature("AddVideoMask");
        AddVideoMaskLayersFromDialog(&W);
    });

    // The glow-mode help buttons beside the glow check boxes of five tabs.
    const TLayerPage helpPages[5] = {lpPhoto, lpText, lpShape, lpClipart, lpVideo};
    // The buttons are numbered from 1 in their names and from 0 in the array, both in the order of
    // helpPages. Each page is the parent of its button and so deletes it.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QStringLiteral("?"), W.LayerPages[helpPages[i]]);
        b->setObjectName(QStringLiteral("ButtonHelpRenderMode%1").arg(i + 1));
        b->setToolTip(QStringLiteral("Как работает режим свечения?"));
        b->setFixedWidth(24);
        // A page without a layout still owns its button, but then nothing places it.
        if (auto* layout = W.LayerPages[helpPages[i]]->layout()) layout->addWidget(b);
        ButtonHelpRenderMode[i] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonHelpRenderMode1Click(b); });
    }

    // The dialogs are kept in replaceable function fields, so the click methods do not depend on a
    // real window being shown. A cancelled single choice comes back as an empty string and is
    // turned into an empty list, so callers have one test for cancel in both modes.
    OpenFilesDialog = [this](const QString& Title, const QString& Filters, bool Multi) {
        if (Multi) return QFileDialog::getOpenFileNames(&W, Title, QString(), Filters);
        const QString file = QFileDialog::getOpenFileName(&W, Title, QString(), Filters);
        return file.isEmpty() ? QStringList() : QStringList{file};
    };
    ChooseFromGallery = [this](const QString& Folder, const QString& Selected, bool OpenFileButton,
                               bool Category) -> QString {
        // Category picks between two gallery forms that are used the same way: the folder and the
        // preselected file are set before the form is shown, and GalleryFile is read back while
        // the form still exists. Any result but 1 gives an empty string, which callers take as
        // cancel.
        if (Category) {
            TFormGalleryCategory gallery(&W);
            gallery.GalleryFolderName = Folder;
            gallery.GalleryFile = Selected;
            gallery.ButtonOpenFile->setVisible(OpenFileButton);
            return gallery.ShowModal() == 1 ? gallery.GalleryFile : QString();
        }
        TFormGallery gallery(&W);
        gallery.GalleryFolderName = Folder;
        gallery.GalleryFile = Selected;
        gallery.ButtonOpenFile->setVisible(OpenFileButton);
        return gallery.ShowModal() == 1 ? gallery.GalleryFile : QString();
    };
    RunModal = [](QDialog& Box) { return Box.exec(); };
    ChooseSnowPreview = [this](int Group) { return ChooseSnowGalleryPreview(&W, Group); };
    ChooseFirePreset = [this] { return ChooseFireGalleryPreset(&W); };
}

QStringList TEditorAddArea::OpenVideoDialog(bool Multi) {
    // With no dialog hook set the answer is an empty list, the same as a cancel. The title is that
    // of ItemAddVideo for transparent videos too.
    return OpenFilesDialog ? OpenFilesDialog(titleOf(ItemAddVideo), videoFilters(), Multi) : QStringList();
}

// Runs Add for each file and returns the last layer made, or null when there was none. The whole
// batch is one undo step: three pictures added together are undone together. MayAddMore, when
// given, is asked before every file, and its first refusal ends the loop while the layers already
// added stay.
TLayer* TEditorAddArea::addLayersFromFiles(
    const QStringList& Files, const char* What,
    const std::function<TLayer*(const QString& File, const TSlideShowSettings* Settings)>& Add,
    const std::function<bool()>& MayAddMore) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is put back on every way out, an exception included, since override cursors stack
    // and one left over would keep the wait cursor up.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The snapshot is kept only when a layer was added.
    std::unique_ptr<THistoryRecord> record = W.HistoryManager->CreateRecord();
    // Without a host there are no project settings, and Add has to cope with a null pointer.
    const TSlideShowSettings* settings = W.Host ? W.Host->ProjectSettings() : nullptr;
    TLayer* last = nullptr;
    for (const QString& file : Files) {
        if (MayAddMore && !MayAddMore()) break;
        // A std::exception is caught per file, so one failure does not stop the files after it. A
        // null result leaves last at the previous success.
        try {
            if (TLayer* layer = Add(file, settings)) last = layer;
        } catch (const std::exception& e) {
            qWarning("adding %s: %s", What, e.what());
        }
    }
    // The record was taken before the first Add, so it holds the slide as it was without the new
    // layers. If nothing was added, it is destroyed with the pointer and no empty undo step
    // appears.
    if (last) W.HistoryManager->AddRecord(std::move(record));
    return last;
}

// The common end of adding a layer: stops playback, selects the layer and shows the layer page. A
// null Layer, or one no longer in the slide, gives index -1, which clears the selection. It takes
// the container lock itself, so callers here release theirs first.
void TEditorAddArea::SelectAddedLayer(TLayer* Layer) {
    W.ButtonStopClick();
    if (TSlide* slide = W.GetCurrentSlide()) {
        int index = -1;
        if (Layer) {
            // The list of layers is copied under the lock, and the lock is released again before
            // the selection is changed.
            SlideContainer->beginLock();
            const std::vector<TLayer*> layers = slide->Layers();
            for (size_t i = 0; i < layers.size(); ++i)
                if (layers[i] == Layer) index = int(i);
            SlideContainer->endLock();
        }
        slide->setSelected(index);
    }
    // The timer's handler is called directly instead of waiting for its next tick, with the update
    // flag already raised.
    W.mSelectedUpdate = 1;
    W.TimerOpenGLTimer();
    W.PageControl->setCurrentWidget(W.PageLayer);
    W.IsModified = true;
}

void TEditorAddArea::ItemAddImageClick(QObject*) {
    const QStringList files = OpenFilesDialog(titleOf(ItemAddImage), pictureFilters(), true);
    // The slide is asked for after the dialog has closed, so the pictures go to the slide that is
    // current then.
    TSlide* slide = W.GetCurrentSlide();
    if (files.isEmpty() || !slide) return;
    // A file that no picture reader can decode (whatever its name says)
    // would become an empty layer: it is named to the user, logged and left out.
    QStringList pictures;
    for (const QString& file : files) {
        TBitmap32 probe;
        // The decoded bitmap serves only as a test and is dropped at the end of each pass. An
        // error text and an empty bitmap both count as failure, so a reader that reports no error
        // but yields no pixels is caught too.
        const QString error = LoadPictureToBitmap32(&probe, file, 64, 64, true);
        if (error.isEmpty() && !probe.Empty()) {
            pictures << file;
            continue;
        }
        if (AppLog) AppLog->LogW(QStringLiteral("DlgEditor - AddImage: cannot open %1: %2").arg(file, error));
        W.MessageBox(
            QString(MSG_ERR_OPEN_PICTURE).replace(QLatin1String("%s"), QDir::toNativeSeparators(file)),
            MB_OK | MB_ICONERROR);
    }
    // When every file was refused, it ends here, before a history record or a change to the slide.
    if (pictures.isEmpty()) return;
    TLayer* last = addLayersFromFiles(pictures, "a picture",
                                      [&](const QString& file, const TSlideShowSettings* settings) {
                                          return addPictureLayer(slide, file, settings);
                                      });
    if (last) {
        SelectAddedLayer(last);
        addFeature("AddPhoto");
    }
    W.IsModified = true;
}

void TEditorAddArea::ItemAddVideoClick(QObject* Sender) {
    addFeature("AddVideo");
    // Asked before the dialog, so that nobody picks files for a slide that can take no more. It is
    // asked again before each file: with room for one video and three chosen, the first is added
    // and the loop ends before the second.
    if (!W.PagesArea.CheckCountVideoLayers(true, false)) return;
    const QStringList files = OpenVideoDialog(true);
    TSlide* slide = W.GetCurrentSlide();
    if (files.isEmpty() || !slide) return;
    // Both video items share this method; only the identity of the sender tells whether the layer
    // is made transparent.
    const bool transparent = Sender == ItemAddVideoAlpha;
    // The limit's message is shown once; the files after it are skipped.
    // A file the video reader cannot open (damaged, or no video at all) is
    // named to the user, logged and left out.
    TLayer* last = addLayersFromFiles(
        files, "a video",
        [&](const QString& file, const TSlideShowSettings* settings) -> TLayer* {
            TLayer* layer = AddVideoLayer(1, slide, file, 0, settings, transparent, 0.4f);
            if (layer) return layer;
            if (AppLog) AppLog->LogW(QStringLiteral("DlgEditor - AddVideo: cannot open %1").arg(file));
            W.MessageBox(LangText("VERSION2600", "MSG_ERR_OPEN_VIDEO",
                                  "Не удалось открыть файл %s: его содержимое не является видео.")
                             .replace(QLatin1String("%s"), QDir::toNativeSeparators(file)),
                         MB_OK | MB_ICONERROR);
            return nullptr;
        },
        [this] { return W.PagesArea.CheckCountVideoLayers(true, false); });
    if (!last) return;
    SelectAddedLayer(last);
    W.IsModified = true;
}

void TEditorAddArea::ItemAddGIFClick() {
    if (!W.PagesArea.CheckCountVideoLayers(false, true)) return;
    // The gallery's open-file button is shown here, so the answer may be a catalogue preview or a
    // file of the user's own. CatalogueGifFile turns the first into its animation and passes the
    // second through.
    const QString chosen =
        ChooseFromGallery(QStringLiteral("Images\\Animation\\Preview"), QString(), true, true);
    TSlide* slide = W.GetCurrentSlide();
    if (chosen.isEmpty() || !slide) return;
    const QString file = CatalogueGifFile(chosen);
    // A preview may have no animation beside it; then nothing is added.
    if (!QFileInfo(file).isFile()) return;
    TLayer* layer =
        addLayersFromFiles({file}, "a GIF", [&](const QString& gif, const TSlideShowSettings* settings) {
            // This goes through the picture helper and not straight to the GIF factory, because a
            // file opened by hand may be a still picture, which then becomes an image layer.
            return addPictureLayer(slide, gif, settings);
        });
    if (layer) {
        SelectAddedLayer(layer);
        addFeature("AddCatalogGIF");
    }
    W.IsModified = true;
}

void TEditorAddArea::ItemAddClipartClick() {
    // The open-file button is hidden, so clipart comes from the gallery folder only.
    const QString chosen = ChooseFromGallery(QStringLiteral("Clipart"), QString(), false, true);
    TSlide* slide = W.GetCurrentSlide();
    if (chosen.isEmpty() || !slide) {
        W.mSelectedUpdate = 1;
        return;
    }
    TLayer* layer =
        addLayersFromFiles({chosen}, "clipart", [&](const QString& file, const TSlideShowSettings* settings) {
            return AddClipartLayer(1, slide, file, settings, 0.4f);
        });
    if (layer) {
        SelectAddedLayer(layer);
        addFeature("AddClipart");
    }
    W.mSelectedUpdate = 1;
    W.IsModified = true;
}

void TEditorAddArea::ItemAddAnimImageClick() {
    AddAnimPhotoLayerFromEditor(&W);
}

void TEditorAddArea::ItemAddSunlightLayerClick() {
    if (AddSunlightLayerFromGallery(1, &W)) addFeature("AddTextures");
}

// Shared by both snow items. AddSnowFromPreview gets the history step as a callback and decides
// when to run it, so a preset that fails early leaves no undo step behind.
void TEditorAddArea::addSnow(const QString& Preview) {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    const TSlideShowSettings* settings = W.Host ? W.Host->ProjectSettings() : nullptr;
    // The undo step only once the preset's texture is known to be there.
    TVeyLayerSnow* layer =
        AddSnowFromPreview(1, slide, Preview, settings, [this] { W.HistoryManager->AddRecord(); });
    if (!layer) return;
    SelectAddedLayer(layer);
    addFeature("AddAnimatedObjects");
}

void TEditorAddArea::ItemAddSnowClick() {
    // Opens no gallery: the empty name is passed on to the factory. In ItemAddOtherSnowClick an
    // empty name means the gallery was cancelled and never gets this far.
    addSnow(QString());
}

void TEditorAddArea::ItemAddOtherSnowClick(int Group) {
    const QString preview = ChooseSnowPreview(Group);
    if (!preview.isEmpty()) addSnow(preview);
}

void TEditorAddArea::ItemAddParticlesClick() {
    const QString preset = ChooseFirePreset();
    TSlide* slide = W.GetCurrentSlide();
    if (preset.isEmpty() || !slide) return;
    // Recorded after the gallery, so a cancel leaves no undo step, and before the factory, so the
    // record holds the slide without the new effect.
    W.HistoryManager->AddRecord();
    const TSlideShowSettings* settings = W.Host ? W.Host->ProjectSettings() : nullptr;
    TVeyLayerParticles* layer = nullptr;
    try {
        layer = AddParticlesLayer(1, slide, preset, settings);
    } catch (const std::exception& e) {
        qWarning("adding a glow effect: %s", e.what());
    }
    if (!layer) return;
    SelectAddedLayer(layer);
    addFeature("AddLightingEffects");
}

void TEditorAddArea::ItemAddTextClick(int Tag) {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    // The note appears only when three things meet: the 3D tab is asked for, the shared switch
    // against it is not set, and the slide already holds a 3D text. A switch that was never stored
    // reads as false, so the note is shown by default.
    if (Tag == TFormGalleryText::Tab3DText &&
        !ReadSharedBool(QStringLiteral("NoShow3DTextWarning")).value_or(false)) {
        bool has3D = false;
        for (int i = 0; i < slide->Count() && !has3D; ++i)
            has3D = dynamic_cast<TVeyLayer3DText*>(slide->GetItems(i)) != nullptr;
        if (has3D) {
            TFormAfter3dText note(&W);
            note.exec();
        }
    }
    const TSlideShowSettings* settings = W.Host ? W.Host->ProjectSettings() : nullptr;
    TLayer* layer = nullptr;
    try {
        // The history manager is handed over, and no record is made here, because the user may
        // still cancel in the gallery.
        layer = AddTextLayerFromStyles(1, W.HistoryManager.get(), Tag, &W, slide, settings);
    } catch (const std::exception& e) {
        qWarning("adding a text: %s", e.what());
    }
    W.IsModified = true;
    if (!layer) return;
    SelectAddedLayer(layer);
    // The feature is counted by the type of the layer that came back, not by Tag, so it names what
    // was really made.
    if (dynamic_cast<TVeyLayerText*>(layer))
        addFeature("AddText");
    else if (dynamic_cast<TVeyLayer3DText*>(layer))
        addFeature("Add3DText");
    else if (dynamic_cast<TVeyLayerParticles*>(layer))
        addFeature("AddLightText");
}

void TEditorAddArea::ItemAnimTextClick() {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    const TSlideShowSettings* settings = W.Host ? W.Host->ProjectSettings() : nullptr;
    TLayer* layer = nullptr;
    try {
        layer = AddAnimTextLayerFromWizard(1, W.HistoryManager.get(), &W, slide, settings);
    } catch (const std::exception& e) {
        qWarning("adding an animated text: %s", e.what());
    }
    if (!layer) return;
    W.IsModified = true;
    SelectAddedLayer(layer);
    addFeature("AddAnimText");
}

void TEditorAddArea::ItemAddShapeClick(int Shape) {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    QString picture;
    // Shapes 1 to 4 are drawn by their own factories and need no picture. Shape 5 takes its
    // picture from the gallery, and a cancel there returns before the undo step is recorded.
    if (Shape == 5) {
        picture = ChooseFromGallery(QStringLiteral("Resources\\Shapes"), QString(), false, false);
        if (picture.isEmpty()) return;
    }
    W.HistoryManager->AddRecord();
    const TSlideShowSettings* settings = W.Host ? W.Host->ProjectSettings() : nullptr;
    TLayer* layer = nullptr;
    try {
        switch (Shape) {
        case 1:
            layer = AddEllipseLayer(slide, settings);
            break;
        case 2:
            layer = AddStarLayer(slide, settings);
            break;
        case 3:
            layer = AddTriangleLayer(slide, settings);
            break;
        case 4:
            layer = AddRectangleLayer(slide, settings);
            break;
        default:
            layer = AddShapeLayer(picture, slide, settings);
            break;
        }
    } catch (const std::exception& e) {
        qWarning("adding a shape: %s", e.what());
    }
    if (layer) {
        SelectAddedLayer(layer);
        // Comes after SelectAddedLayer, which switches the page, so the focus ends on the player
        // panel.
        W.PanelPlayer->setFocus();
        addFeature("AddShapes");
    }
    W.IsModified = true;
}

// Copies the selected layer, brings the copy to the front, shifts it a little and selects it. The
// scene stays locked from the copying to the selection, and the frame is redrawn once the lock is
// free.
void TEditorAddArea::ItemDoubleLayerClick() {
    TSlide* slide = W.GetCurrentSlide();
    TLayer* source = slide ? slide->GetCurrentLayer() : nullptr;
    if (!source) return;
    if (dynamic_cast<TLayerVideo*>(source) && !W.PagesArea.CheckCountVideoLayers(false, true)) return;
    W.HistoryManager->AddRecord();
    // Stopping waits for the render thread to finish its frame, which needs
    // the scene lock: stop before taking it.
    W.ButtonStopClick();
    TLayer* clone = nullptr;
    SlideContainer->beginLock();
    try {
        std::unique_ptr<TLayer> copy = source->Allocate();
        copy->Copy(*source, true);
        // The new id is drawn after Copy, so nothing that Copy brings over can replace it and the
        // duplicate keeps an id of its own.
        copy->RandomUniqueId();
        // The plain pointer is kept because the slide owns the layer after the move; from then on
        // copy is empty.
        clone = copy.get();
        slide->Add(std::move(copy));
        clone->createGeometry(true);
        BringLayerToFront(clone, slide);
        // Only the first key frame is shifted, so the copy does not start exactly on top of its
        // source: a start at 0.20, 0.10 becomes 0.35, 0.25. Later key frames keep their values, so
        // an animated copy ends where the source does.
        if (clone->mKeyFrames.Count() > 0) {
            TKeyFrame* first = clone->mKeyFrames.GetItems(0);
            first->KeyFrameValue[KeyFrameValueTranslateX] += 0.15;
            first->KeyFrameValue[KeyFrameValueTranslateY] += 0.15;
        }
        // The index is looked up only now, because BringLayerToFront may have changed the order
        // since Add.
        const std::vector<TLayer*> layers = slide->Layers();
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i] == clone) slide->setSelected(int(i));
        W.mSelectedUpdate = 1;
    } catch (const std::exception& e) {
        qWarning("duplicating a layer: %s", e.what());
    }
    // The catch above lets a std::exception from copying still reach this line; a lock left held
    // would stop the render thread for good.
    SlideContainer->endLock();
    // Asked for after the lock is released, since drawing a frame needs it. Playback was stopped
    // above, so without this the copy might not show yet.
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
    W.IsModified = true;
}

void TEditorAddArea::ItemAddAnimPathLayerClick() {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    W.ButtonStopClick();
    // The snapshot is taken before the wizard and kept only when it builds.
    std::unique_ptr<THistoryRecord> record = W.HistoryManager->CreateRecord();
    // The history stays locked while the wizard is open. The guard covers a wizard that throws; on
    // the normal way it is dismissed and the unlock is done by hand, so that it comes before
    // AddRecord below.
    W.HistoryManager->Lock();
    auto unlock = qScopeGuard([this] { W.HistoryManager->Unlock(); });
    SlideContainer->beginLock();
    // The layers present before the wizard, kept to tell afterwards which ones it added.
    const std::vector<TLayer*> before = slide->Layers();
    SlideContainer->endLock();
    const int result = ShowAnimPathWizard(&W, W.Host, 1, slide, QStringLiteral("EditorSlide"));
    unlock.dismiss();
    W.HistoryManager->Unlock();
    // Any result but 1 leaves the slide's selection alone, and the record is dropped with its
    // pointer.
    if (result != 1) return;
    W.HistoryManager->AddRecord(std::move(record));
    // The route the wizard drew is what the user goes on with: selected, its
    // page (the stops, the line's look) shown; else the first layer it added.
    TLayer* made = nullptr;
    SlideContainer->beginLock();
    for (TLayer* layer : slide->Layers()) {
        if (std::find(before.begin(), before.end(), layer) != before.end()) continue;
        // The first new layer is taken at once, and a route replaces it and ends the search. If
        // the wizard added a picture, a route and another picture, made goes from the picture to
        // the route and stops there. With no new layer it stays null and the selection is cleared.
        if (!made || dynamic_cast<TVeyLayerAnimPath*>(layer)) made = layer;
        if (dynamic_cast<TVeyLayerAnimPath*>(layer)) break;
    }
    SlideContainer->endLock();
    SelectAddedLayer(made);
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

// Serves all five help buttons, so the sender is not needed. The box goes through the RunModal
// hook, and FormHelpRenderMode points to it only while it runs: it is reset before the box, a
// local object, is destroyed.
void TEditorAddArea::ButtonHelpRenderMode1Click(QObject*) {
    int result = 0;
    {
        TFormHelpRenderMode box(&W);
        FormHelpRenderMode = &box;
        result = RunModal(box);
        FormHelpRenderMode = nullptr;
    }
    // Triggered only after the box is gone, so the gallery does not open on top of it. Going
    // through the action gives the same result as choosing the menu item.
    if (result == QDialog::Accepted) ItemAddSunlightLayer->trigger();
}

// Brings the docked frames in line with the selected layer. A dynamic_cast of null gives null, so
// with no slide or no layer every test fails and the frames that have a clearing branch are
// emptied. A frame is created before it is filled, because the form pointers are used without a
// test.
void TEditorAddArea::LayerFramesToComponents() {
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (dynamic_cast<TVeyLayerSlide*>(layer)) {
        CreateFrameLayerSlide(&W);
        FormLayerSlide->LayerSlideToComponents();
    }
    if (dynamic_cast<TVeyLayerSunlight*>(layer)) {
        CreateFrameLayerSunlight(&W);
        // Cleared before it is filled as well, so nothing of the layer shown before stays in the
        // frame. The animated photo frame below is treated the same way.
        ClearFrameLayerSunlight();
        FormLayerSunlight->LayerSunlightToComponents();
    } else {
        ClearFrameLayerSunlight();
    }
    if (dynamic_cast<TVeyLayerAnimatedImage*>(layer)) {
        ShowLayerAnimPhotoFrame(&W);
        ClearLayerAnimPhotoFrame();
        FormLayerAnimPhoto->LayerAnimPhotoToComponents();
    } else {
        ClearLayerAnimPhotoFrame();
    }
    if (dynamic_cast<TVeyLayerMask*>(layer)) {
        CreateFrameLayerMask(&W);
        FormLayerMask->LayerMaskToComponents();
    } else {
        ClearFrameLayerMask();
    }
    if (dynamic_cast<TVeyLayerVideoMask*>(layer)) {
        CreateFrameLayerVideoMask(&W);
        FormLayerVideoMask->LayerMaskToComponents();
    } else {
        ClearFrameLayerVideoMask();
    }
    // Like the slide, particles and snow frames, this one has no clearing branch: it keeps its
    // contents when another kind of layer is selected.
    if (dynamic_cast<TVeyLayerAnimText*>(layer)) {
        CreateFormAnimText(&W);
        FormAnimText->AnimTextToComponents();
    }
    if (dynamic_cast<TVeyLayerAnimPath*>(layer)) {
        CreateFrameLayerAnimPath(&W);
        FormLayerAnimPath->LayerAnimPathToComponents();
    } else {
        ClearFrameLayerAnimPath();
    }
    if (dynamic_cast<TVeyLayerParticles*>(layer)) {
        CreateFormParticles(&W);
        FormParticles->ParticlesToComponents();
    }
    if (dynamic_cast<TVeyLayerSnow*>(layer)) {
        CreateFrameSnow(&W);
        // The snow frame is only told to update its active group; the other frames are filled from
        // the layer by their own ToComponents method.
        FrameSnow->UpdateActiveGroup();
    }
}

// Frees the nine frames that LayerFramesToComponents can create. That method makes a frame only
// when a layer of its kind is selected, so these calls must also cope with frames that were never
// made. A new kind of frame there needs its line here.
void TEditorAddArea::FreeLayerFrames() {
    FreeFrameLayerSlide();
    FreeFrameLayerSunlight();
    FreeFrameLayerMask();
    FreeFrameLayerVideoMask();
    FreeLayerAnimPhotoFrame();
    FreeFrameLayerAnimPath();
    FreeFormAnimText();
    FreeFormParticles();
    FreeFrameSnow();
}
