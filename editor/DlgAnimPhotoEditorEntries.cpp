// The living-photo editor's entries, its layer transfer and its demo photos.
#include "DlgAnimPhotoEditor.h"

#include "AnimPhotoPreview.h"
#include "AnimationViewLayer.h"
#include "CommonUtils.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "InterfaceTextsList.h"
#include "LayerClasses.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "QzSpinEdit.h"
#include "SlideContainer.h"
#include "SlideRender.h"
#include "TImage32.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

// Runs the editor modally for a slide and writes an accepted result into the slide's layers, and
// fills or empties the editor's model when a layer or a demo photo is loaded. Both entries create
// the form, hand it the layer to edit, run it through runEditor and touch the slide only after the
// dialog is accepted. The result then goes into an existing living photo through ApplyToLayer or
// into a new one through addLayer, both of which read the mesh, file names and speed from the
// form, so the form must still exist. Opening the first demo parks the user's work in the
// Original* fields, and closing the demo loads it back from there.
std::function<int(TFormAnimPhotoEditor& Form)>& AnimPhotoEditorRunner() {
    static std::function<int(TFormAnimPhotoEditor & Form)> runner;
    return runner;
}

namespace {

// Uses the replacement runner when one is set, otherwise the dialog's own event loop. The
// unit-level pointer is set before the window runs and stays set after the return, because the
// entries still work with the form; TEditorOwner clears it.
int runEditor(TFormAnimPhotoEditor& Form) {
    FormAnimPhotoEditor = &Form;
    const int result = AnimPhotoEditorRunner() ? AnimPhotoEditorRunner()(Form) : Form.exec();
    return result;
}

// Freed at the end also when an error passes; the unit-level reference goes with it.
struct TEditorOwner {
    // A QPointer turns null when the dialog is destroyed elsewhere, for instance together with its
    // parent widget, so the destructor then deletes a null pointer instead of freeing the form
    // twice.
    QPointer<TFormAnimPhotoEditor> Form;
    ~TEditorOwner() {
        // Cleared only if it still refers to this form, so a reference to another editor window
        // survives.
        if (FormAnimPhotoEditor == Form.data()) FormAnimPhotoEditor = nullptr;
        delete Form.data();
    }
};

// Gives an empty string for null, for a layer that is not a TVeyLayerImage and for one without
// crop data, so callers can compare or test the result without checking the type first.
QString photoFileOf(const TLayer* Layer) {
    const auto* image = dynamic_cast<const TVeyLayerImage*>(Layer);
    return image && image->EffectsAndCropData ? image->EffectsAndCropData->FileName : QString();
}

// Builds a living photo from what the accepted form holds: the drawing layer's mesh, the generated
// files and the speed converted from percent. The result can be null, which callers have to
// expect.
TVeyLayerAnimatedImage* addLayer(int GpuNum, TSlideRender* Slide, const TSlideShowSettings* Settings,
                                 TFormAnimPhotoEditor& Form) {
    const TAnimationViewLayer& l = *Form.AnimationLayer;
    return AddAnimatedImageLayer(GpuNum, Slide, Form.ImageFileName, Settings,
                                 float(AnimPercentToLayerSpeed(Form.EditorSpeedPercent())), l.TriPoints,
                                 l.TriColors, l.TriIndices, Form.DataAnimFileName1, Form.DataAnimFileName2,
                                 Form.MaskFileName);
}

} // namespace

int ShowAnimPhotoEditor(QWidget* AOwner, TSlideRender* Slide, const TSlideShowSettings* Settings,
                        TLayer*& Layer) {
    TEditorOwner owner{new TFormAnimPhotoEditor(AOwner)};
    TFormAnimPhotoEditor& form = *owner.Form;
    form.EditLayer = Layer;
    if (runEditor(form) != QDialog::Accepted) return 2;
    // The incoming pointer decides the path: an existing layer is changed in place and the
    // caller's pointer stays the same, while null is replaced by the new layer. A cancelled dialog
    // has already returned, with Layer unchanged.
    if (Layer)
        form.ApplyToLayer(1, Slide, Layer);
    else
        Layer = addLayer(1, Slide, Settings, form);
    return 1;
}

int ApplyAnimPhotoEffect(QWidget* MainForm, TSlideRender* Slide, const TSlideShowSettings* Settings,
                         const QString& FileName) {
    if (!Slide) return 2;
    QString file = FileName;
    TVeyLayerImage* photo = FindMainImageLayer(Slide, file);
    TVeyLayerAnimatedImage* living = FindMainAnimatedImageLayer(Slide, file);
    // A living photo takes precedence over a plain one. From here on the file is the one the found
    // layer names, not the argument; the clean-up at the end compares against it.
    if (living)
        file = living->GetImageFileName();
    else if (photo)
        file = photoFileOf(photo);
    // All of these exits come before a window exists or the slide is changed. They also guarantee
    // a non-empty file name for the later comparison.
    if (file.isEmpty() || !FileExistsWithPath(file) || (!living && !photo)) return 2;

    TEditorOwner owner{new TFormAnimPhotoEditor(MainForm)};
    TFormAnimPhotoEditor& form = *owner.Form;
    form.EditLayer = living ? static_cast<TLayer*>(living) : static_cast<TLayer*>(photo);
    const int result = runEditor(form);
    if (result != QDialog::Accepted) return result;
    if (living) {
        form.ApplyToLayer(0, Slide, living);
        living->GroupID = 1;
    } else {
        living = addLayer(0, Slide, Settings, form);
        if (living) {
            // Key frames and render level are read from the old photo, so they must be copied
            // before it is deleted below.
            CopyKeyFramesToAnimatedImage(photo, living);
            living->renderLevel = photo->renderLevel;
            living->GroupID = 1;
            const std::vector<TLayer*> layers = Slide->Layers();
            // The photo is released and deleted only if the slide still lists it at this point.
            if (std::find(layers.begin(), layers.end(), photo) != layers.end()) {
                // Deletion happens under the container's lock. The catch block unlocks and
                // rethrows, so an exception cannot leave the container locked.
                SlideContainer->beginLock();
                try {
                    // The layer is released for both GPU contexts, 0 and 1, before the slide
                    // deletes it.
                    photo->Release(0);
                    photo->Release(1);
                    Slide->DeleteLayer(photo);
                } catch (...) {
                    SlideContainer->endLock();
                    throw;
                }
                SlideContainer->endLock();
            }
            Slide->Sort();
        }
    }
    // Other user photos give way to the living one; copies of the same
    // picture (a blurred background of it, say) stay. Without a living photo
    // (the picture could not make one) nobody's photos are taken away.
    if (!living) return result;
    SlideContainer->beginLock();
    try {
        for (TLayer* layer : Slide->Layers()) {
            if (layer == living || !IsUserPhotoLayer(layer, false)) continue;
            // The comparison ignores case, so "Photo.JPG" and "photo.jpg" count as the same
            // picture and the layer stays. A user photo without a file name yields an empty
            // string, which never equals the non-empty file, so it is removed.
            if (photoFileOf(layer).compare(file, Qt::CaseInsensitive) == 0) continue;
            layer->Release(0);
            layer->Release(1);
            Slide->DeleteLayer(layer);
        }
        // Set whenever a living photo exists, even if the loop found nothing to delete.
        Slide->mIsEffectApply = true;
    } catch (...) {
        SlideContainer->endLock();
        throw;
    }
    SlideContainer->endLock();
    return result;
}

// ---- layer transfer -----------------------------------------------------------------

void TFormAnimPhotoEditor::LoadFromLayer(int GpuNum, TLayer* Layer) {
    (void)GpuNum;
    // The user's history stays locked during the whole load and is unlocked on both the normal and
    // the exception path. An early return added in between would leave it locked.
    HistoryManager->Lock();
    try {
        if (auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(Layer)) {
            // The picture goes in first. If it fails, none of the layer's data files, mask or
            // speed is taken over.
            if (LoadImageToEditor(living->GetImageFileName())) {
                DataAnimFileName1 = living->BinaryDataFile;
                DataAnimFileName2 = living->AnimDataFile;
                // A failure here only informs the user; the second data file, the mask and the
                // speed are still loaded.
                if (!AnimationLayer->LoadBynaryDataFile1(DataAnimFileName1, true))
                    MessageBox(MSG_INF_NOT_LOAD_BIN_ANIMDATA, MB_OK | MB_ICONINFORMATION);
                AnimationLayer->LoadBynaryDataFile2(DataAnimFileName2, false);
                MaskFileName = living->GetMaskFileName();
                AnimationLayer->LoadFreezMask(MaskFileName);
                // The flag marks the new value as set by the program rather than typed by the
                // user. The speed is then passed to the drawing layer and the track bar explicitly
                // in the lines that follow.
                UpdatingComponents = true;
                EditSpeed->SetValue(AnimLayerSpeedToPercent(living->mAnimationSpeed));
                UpdatingComponents = false;
                AnimationLayer->AnimationSpeed = EditorSpeedPercent();
                EditSpeedChange(false);
                ToolButtonClick(ButtonToolVector);
                UpdateComponents();
            }
        } else if (dynamic_cast<TVeyLayerImage*>(Layer)) {
            // A plain photo supplies only its picture; there are no paths, mask or speed to read
            // from it.
            if (LoadImageToEditor(photoFileOf(Layer))) {
                ToolButtonClick(ButtonToolVector);
                UpdateComponents();
            }
        }
    } catch (...) {
        HistoryManager->Unlock();
        throw;
    }
    HistoryManager->Unlock();
}

void TFormAnimPhotoEditor::ApplyToLayer(int GpuNum, TSlideRender* Slide, TLayer* Layer) {
    (void)GpuNum;
    (void)Slide;
    auto* living = dynamic_cast<TVeyLayerAnimatedImage*>(Layer);
    // A layer of any other type is left as it is.
    if (!living) return;
    const TAnimationViewLayer& l = *AnimationLayer;
    living->ApplyParams(MaskFileName, DataAnimFileName1, DataAnimFileName2, l.TriPoints, l.TriColors,
                        l.TriIndices, Single(AnimPercentToLayerSpeed(EditorSpeedPercent())));
    living->ReplaceTexture(ImageFileName, SlideContainer.get(), true, true);
}

// ---- demo photos ----------------------------------------------------------------------

QImage LoadDemoPreviewThumb(const QString& FileName, const QImage& Mask, const QImage& Frame) {
    // Stays null until the thumbnail is complete, so a missing mask, a missing file or a decoding
    // error all end in the fallback to the frame. With a null frame the caller gets a null image.
    QImage result;
    if (!Mask.isNull() && QFileInfo(FileName).isFile()) {
        TBitmap32 picture;
        const QString error = LoadPictureToBitmap32(&picture, FileName, Mask.width(), Mask.height(), true);
        if (error.isEmpty() && !picture.Empty()) {
            const QImage source = picture.ToImage();
            QImage canvas(Mask.size(), QImage::Format_ARGB32);
            canvas.fill(QColor(255, 255, 255, 0));
            {
                // The inner block ends the painter before the loop below writes to the same
                // image's pixels directly.
                QPainter p(&canvas);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                const TRect cover =
                    GetCoverRect(TRect{0, 0, Mask.width(), Mask.height()}, source.width(), source.height());
                p.drawImage(QRect(cover.Left, cover.Top, cover.Right - cover.Left, cover.Bottom - cover.Top),
                            source);
            }
            // The mask's intensity becomes the alpha: the thumbnail takes its shape.
            const QImage mask = Mask.convertToFormat(QImage::Format_ARGB32);
            // The canvas was created with the mask's size and both images are ARGB32, so one pair
            // of indices fits both. A white mask pixel gives alpha 255, a black one 0 and a grey
            // of 128 gives 128; the picture's own alpha is replaced.
            for (int y = 0; y < canvas.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
                for (int x = 0; x < canvas.width(); ++x)
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qGray(m[x]));
            }
            // Drawn after the alpha has been set, so the mask does not cut the frame. It is placed
            // at the top left without scaling and therefore has to match the mask's size.
            if (!Frame.isNull()) {
                QPainter p(&canvas);
                p.drawImage(0, 0, Frame);
            }
            result = canvas;
        }
    }
    if (result.isNull()) result = Frame;
    return result;
}

namespace {

// The strip's pictures lie beside the demos.
QImage demoPicture(const QString& DemoFolder, const char* Name) {
    return QImage(QDir(DemoFolder).absoluteFilePath(QLatin1String(Name)));
}

} // namespace

void TFormAnimPhotoEditor::SetDemoThumb(QToolButton* Button, const QString& FileName) {
    QImage mask = demoPicture(DemoFolder, "PreviewMask.png"),
           frame = demoPicture(DemoFolder, "PreviewFrame.png");
    // Without a mask file a white 120 x 80 one stands in, which makes the thumbnail a fully opaque
    // rectangle.
    if (mask.isNull()) {
        mask = QImage(120, 80, QImage::Format_ARGB32);
        mask.fill(Qt::white);
    }
    const QImage thumb = LoadDemoPreviewThumb(FileName, mask, frame);
    // With neither a picture nor a frame the button loses its icon and keeps its previous icon
    // size.
    Button->setIcon(thumb.isNull() ? QIcon() : QIcon(QPixmap::fromImage(thumb)));
    if (!thumb.isNull()) Button->setIconSize(thumb.size());
}

void TFormAnimPhotoEditor::LoadDemoPhotosPreview() {
    // The array counts from 0 and the folders from 1: ButtonDemo[0] shows "1/Image.jpg", in step
    // with the tags 1 to 4.
    for (int i = 0; i < 4; ++i)
        SetDemoThumb(ButtonDemo[i],
                     QDir(DemoFolder).absoluteFilePath(QStringLiteral("%1/Image.jpg").arg(i + 1)));
}

void TFormAnimPhotoEditor::DemoButtonClick(int Tag) {
    // The preview stops first because either branch replaces the model it was started on.
    StopPreview();
    if (Tag <= 0)
        CloseDemoPhoto();
    else
        OpenDemoPhoto(Tag);
}

bool TFormAnimPhotoEditor::OpenDemoPhoto(int Index) {
    const QDir folder(QDir(DemoFolder).absoluteFilePath(QString::number(Index)));
    const QString image = folder.absoluteFilePath(QStringLiteral("Image.jpg"));
    const QString data1 = folder.absoluteFilePath(QStringLiteral("Data1.dat"));
    const QString data2 = folder.absoluteFilePath(QStringLiteral("Data2.dat"));
    // The picture and both data files are required; the mask and the speed file are optional and
    // handled further down.
    if (!QFileInfo(image).isFile() || !QFileInfo(data1).isFile() || !QFileInfo(data2).isFile()) return false;
    // The demo picture must decode before anything of the user's is touched:
    // a demo that cannot be shown leaves his model and files as they were.
    {
        TBitmap32 probe;
        if (!LoadPictureToBitmap32(&probe, image, 64, 64, true).isEmpty() || probe.Empty()) {
            if (AppLog) AppLog->LogW(QStringLiteral("Living-photo demo not readable: %1").arg(image));
            return false;
        }
    }
    setUpdatesEnabled(false);
    bool opened = false;
    try {
        // Parks the user's work only when leaving it. Going from demo 1 straight to demo 2 skips
        // this block, otherwise demo 1 would overwrite the Original* fields and the user's work
        // could not be brought back.
        if (!IsDemoModeActive) {
            OriginalModifiedFlag1 = AnimationLayer->IsModifiedVectors;
            OriginalModifiedFlag2 = AnimationLayer->IsModifiedFreez;
            // The user's work goes to files, the mesh is left as it is.
            AnimationLayer->GenerateAll(MaskFileName, DataAnimFileName1, DataAnimFileName2, false, false,
                                        false);
            // The names are copied after generation and the modified flags before it, so the
            // fields hold the files just written together with the state the work had beforehand.
            OriginalImageFileName = ImageFileName;
            OriginalMaskFileName = MaskFileName;
            OriginalDataAnimFileName1 = DataAnimFileName1;
            OriginalDataAnimFileName2 = DataAnimFileName2;
            OriginalAnimSpeed = EditorSpeedPercent();
        }
        AnimationLayer->ClearAll();
        // Only the demo history is emptied; the user's undo steps in HistoryManager are not
        // touched.
        HistoryManagerDemo->Clear();
        if (LoadImageToEditor(image)) {
            // Remembered before the flag changes, so the return thumbnail is made once, from the
            // user's picture, and not again when switching between demos.
            const bool wasDemo = IsDemoModeActive;
            IsDemoModeActive = true;
            if (!wasDemo && QFileInfo(OriginalImageFileName).isFile())
                SetDemoThumb(ButtonCloseDemoPreview, OriginalImageFileName);
            AnimationLayer->LoadBynaryDataFile1(data1, true);
            AnimationLayer->LoadBynaryDataFile2(data2, false);
            const QString mask = folder.absoluteFilePath(QStringLiteral("Mask.png"));
            // A demo without a mask clears the name, so the mask of the previous picture does not
            // remain in use.
            MaskFileName = QFileInfo(mask).isFile() ? mask : QString();
            AnimationLayer->LoadFreezMask(MaskFileName);
            int speed = 100;
            QFile speedFile(folder.absoluteFilePath(QStringLiteral("Speed.dat")));
            if (speedFile.open(QIODevice::ReadOnly)) {
                bool ok = false;
                const int v = QString::fromLatin1(speedFile.readAll()).trimmed().toInt(&ok);
                // A missing or non-numeric file leaves 100. Numbers are limited to the editor's
                // range: "350" becomes 300, "10" becomes 40, and "120" with a line break after it
                // is read as 120.
                if (ok) speed = std::clamp(v, 40, 300);
            }
            ShowRestoredSpeed(speed); // no undo record
            DataAnimFileName1 = data1;
            DataAnimFileName2 = data2;
            opened = true;
        }
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogW(QStringLiteral("Living-photo demo: %1").arg(e.what()));
    }
    // Reached after a caught exception too, so the controls are refreshed and painting is switched
    // on again in either case.
    UpdateComponents();
    FormResize();
    setUpdatesEnabled(true);
    return opened;
}

void TFormAnimPhotoEditor::CloseDemoPhoto() {
    if (!IsDemoModeActive) return;
    setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        AnimationLayer->ClearAll();
        HistoryManagerDemo->Clear();
        ButtonCloseDemoPreview->setIcon(QIcon());
        ButtonCloseDemoPreview->hide();
        // If the user's picture can no longer be loaded, its name is cleared and the remaining
        // state is still restored.
        if (!LoadImageToEditor(OriginalImageFileName)) ImageFileName.clear();
        AnimationLayer->LoadBynaryDataFile1(OriginalDataAnimFileName1, true);
        AnimationLayer->LoadBynaryDataFile2(OriginalDataAnimFileName2, false);
        // A mask file that has disappeared is dropped before the name is loaded and copied to
        // MaskFileName.
        if (!QFileInfo(OriginalMaskFileName).isFile()) OriginalMaskFileName.clear();
        AnimationLayer->LoadFreezMask(OriginalMaskFileName);
        ShowRestoredSpeed(OriginalAnimSpeed);
        MaskFileName = OriginalMaskFileName;
        DataAnimFileName1 = OriginalDataAnimFileName1;
        DataAnimFileName2 = OriginalDataAnimFileName2;
        // Restored after the loads, so whatever those do to the flags does not last and work that
        // was modified before the demo counts as modified again.
        AnimationLayer->IsModifiedVectors = OriginalModifiedFlag1;
        AnimationLayer->IsModifiedFreez = OriginalModifiedFlag2;
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogW(QStringLiteral("Living-photo demo: %1").arg(e.what()));
    }
    // Override cursors form a stack, so this call must match the one made before the try block;
    // the catch does not rethrow standard exceptions, which keeps the pair intact.
    QApplication::restoreOverrideCursor();
    // Demo mode stays on while the user's work is being loaded and ends here even if loading
    // failed.
    IsDemoModeActive = false;
    UpdateComponents();
    FormResize();
    setUpdatesEnabled(true);
}

void TFormAnimPhotoEditor::ButtonClosePanelDemosClick() {
    FDemoPanelFolded = !FDemoPanelFolded;
    PanelDemosClient->setVisible(!FDemoPanelFolded);
    // The fixed height pins both minimum and maximum: 36 px remain when folded, 134 px when open.
    // Only the inner panel is hidden, not the strip itself.
    PanelDemos->setFixedHeight(FDemoPanelFolded ? 36 : 134);
    ButtonClosePanelDemos->setChecked(FDemoPanelFolded);
}
