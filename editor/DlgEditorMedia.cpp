// The photo and clip commands of the layer pages. Each command takes one undo
// step before it changes the layer, under the scene lock so the render
// threads never draw a half-replaced texture; the windows it opens are freed
// and the trim and crop buttons' busy marks cleared whatever happens.
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "DlgAfterCutVideo.h"
#include "DlgCropPhoto.h"
#include "DlgCropVideo.h"
#include "DlgCutVideo.h"
#include "DlgEditorKeyFramesUi.h"
#include "DlgEffects.h"
#include "DlgGalleryFrames.h"
#include "DoubleClick.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LayerMask.h"
#include "Localization.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TextureContainerGroup.h"
#include "VeyEffects.h"
#include "VeyOpenGLLayers.h"
#include "VeyQtEffects.h"
#include "VeyTemplatesUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The open dialogs' filters and titles, in the interface language.
QString photoFilters() {
    // Entries are separated by ";;" and the dialog starts on the first one, so the entry covering
    // all the accepted photo types comes first and the single formats follow.
    return CAPTION_IMG_FILTER +
           QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp);;"
                          "JPG (*.jpg *.jpeg);;PNG (*.png);;BMP (*.bmp);;TIFF (*.tif *.tiff)");
}
QString clipFilters() {
    return CAPTION_VIDEO_FILTER_1 +
           QStringLiteral(" (*.3gp *.asf *.avi *.flv *.mkv *.mov *.mp4 *.mpeg *.mpg *.mts "
                          "*.m2ts *.ts *.vob *.webm *.wmv);;MP4 (*.mp4);;AVI (*.avi);;"
                          "MOV (*.mov);;MKV (*.mkv)");
}
QString gifFilters() {
    return CAPTION_FILTER_GIF + QStringLiteral(" (*.gif)");
}
QString photoTitle() {
    return LangText("VERSION1000", "CAPTION_EDITOR_OPEN_PHOTO_TITLE", "Фотографию");
}
QString gifTitle() {
    return LangText("VERSION1000", "CAPTION_EDITOR_OPEN_GIF_TITLE", "GIF-анимацию");
}

// The file behind a layer's texture or mask ids: the editor's context
// first, else the main one (a layer added on the user-interface thread has
// only that one until the editor's render thread loads its own).
template <class TIds> QString texturePath(const TIds& Ids) {
    // Index 1 is tried before index 0. If Ids[1] is not valid, or its group gives an empty path,
    // the loop goes on to Ids[0]. A group pointer may be null, so it is tested before use.
    for (int gpu : {1, 0})
        if (TextureContainerGroups[size_t(gpu)] && IsValidID(Ids[gpu])) {
            const QString path = TextureContainerGroups[size_t(gpu)]->getPath(Ids[gpu]);
            if (!path.isEmpty()) return path;
        }
    // An empty result means neither group knows a file. The trim and crop commands stop on it,
    // while the replace command then takes whichever file was picked as a new one.
    return QString();
}

// A button's busy mark (its Tag 1) for the time its dialog is open.
struct TBusyMark {
    // Setting the tag here and clearing it in the destructor covers every early return of a
    // command. Callers must test for Tag 1 before making a mark: a second mark on the same button
    // would clear the first one's tag when it ends.
    explicit TBusyMark(QObject* Button) : B(Button) { TFormEditor::SetTag(B, 1); }
    ~TBusyMark() { TFormEditor::SetTag(B, 0); }
    QObject* B;
};

// Rounds to the nearest microsecond instead of cutting off. A single-precision 0.7 is really
// 0.69999999, which cut off would give 699999, but here gives 700000.
int64_t microseconds(double Seconds) {
    return int64_t(std::llround(Seconds * 1000000.0));
}

} // namespace

// The layer pages and the pages area's panels, boxes and pictures must exist before this runs,
// because the buttons are placed on them and their signals are connected here.
void TEditorMediaArea::createMediaControls() {
    auto button = [](QWidget* Page, const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, Page);
        b->setObjectName(QLatin1String(Name));
        if (QLayout* layout = Page->layout()) layout->addWidget(b);
        return b;
    };
    QWidget* photo = W.LayerPages[lpPhoto];
    // The button goes into the commands panel when there is one, otherwise straight onto the photo
    // page. The clip's replace button below is placed by the same rule.
    ButtonReplaceImage = button(W.PagesArea.PanelPhotoCommands ? W.PagesArea.PanelPhotoCommands : photo,
                                "ButtonReplaceImage", QStringLiteral("Заменить"));
    ButtonImageCrop = button(photo, "ButtonImageCrop", QStringLiteral("Кадрировать"));
    ButtonImageEffects =
        button(W.PagesArea.PanelPhotoEffects, "ButtonImageEffects", QStringLiteral("Редактор фото"));
    QWidget* video = W.LayerPages[lpVideo];
    ButtonReplaceVideo = button(W.PagesArea.PanelVideoCommands ? W.PagesArea.PanelVideoCommands : video,
                                "ButtonReplaceVideo", QStringLiteral("Заменить"));
    ButtonCutVideo = button(video, "ButtonCutVideo", QStringLiteral("Обрезать видео"));
    ButtonCropVideo = button(video, "ButtonCropVideo", QStringLiteral("Кадрировать"));

    connect(ButtonReplaceImage, &QPushButton::clicked, this, [this] { ButtonReplaceImageClick(); });
    // Both replace buttons share one handler, which decides by the current layer's type and not by
    // the button pressed.
    connect(ButtonReplaceVideo, &QPushButton::clicked, this, [this] { ButtonReplaceImageClick(); });
    connect(ButtonImageCrop, &QPushButton::clicked, this, [this] { ButtonImageCropClick(); });
    connect(ButtonImageEffects, &QPushButton::clicked, this, [this] { ButtonImageEffectsClick(); });
    connect(W.PagesArea.ButtonSelectFrames1, &QPushButton::clicked, this,
            [this] { ButtonSelectFrames1Click(); });
    connect(W.PagesArea.ButtonClearFrames1, &QPushButton::clicked, this,
            [this] { ButtonClearFrames1Click(); });
    connect(ButtonCutVideo, &QPushButton::clicked, this, [this] { ButtonCutVideoClick(ButtonCutVideo); });
    connect(ButtonCropVideo, &QPushButton::clicked, this, [this] { ButtonCropVideoClick(ButtonCropVideo); });
    connect(W.PagesArea.ComboBoxVideoStart, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxVideoStartChange(); });
    // Pauses as soon as the list opens, before a row is chosen; ComboBoxVideoStartChange pauses
    // again only when the row really changes.
    kfui::onDropDown(W.PagesArea.ComboBoxVideoStart, [this] { W.PausePlaying(); });
    connect(W.PagesArea.EditVideoStart, &QLineEdit::editingFinished, this, [this] { EditVideoStartExit(); });
    doubleClickClicks(W.Image32Photo, ButtonReplaceImage);
    doubleClickClicks(W.Image32Video, ButtonReplaceVideo);
    // The frame picture and its labels choose a frame too.
    for (QWidget* w : {static_cast<QWidget*>(W.PagesArea.Image32PhotoFrames),
                       static_cast<QWidget*>(W.PagesArea.LabelNoPhotoFrames),
                       static_cast<QWidget*>(W.PagesArea.ImageNewPhotoFrames)})
        doubleClickClicks(w, W.PagesArea.ButtonSelectFrames1);

    // The windows are reached through replaceable functions. The commands test each one before
    // calling it, and one that is not set counts as a cancelled dialog, or as answer 0 for the
    // note after a trim.
    OpenFileDialog = [this](const QString& Title, const QString& Filters) {
        return QFileDialog::getOpenFileName(&W, Title, QString(), Filters);
    };
    // Begin and End are passed by reference in microseconds: they go in as the current trim and
    // come back as the chosen one. A result of 1 means the choice was accepted.
    CutVideoDialog = [this](const QString& Title, const QString& File, int64_t& Begin, int64_t& End,
                            int64_t Whole, bool Mute) {
        TFormCutVideo dialog(&W);
        return dialog.ShowModalEx(Title, File, Begin, End, Whole, Mute);
    };
    CropVideoDialog = [](const QString& File, bool Mute, TFloatRect& Rect, int64_t Whole, float& Proportion,
                         int& Row) { return ShowCropVideoDialog(File, Mute, Rect, Whole, Proportion, Row); };
    CropPhotoDialog = [](TFormCropPhoto& Dialog) { return Dialog.exec(); };
    EffectsDialog = [](TFormEffects& Dialog) { return Dialog.exec(); };
    FramesDialog = [](TFormGalleryFrames& Dialog) { return Dialog.ShowModal(); };
    AfterTrimNote = [](bool Flag) { return ShowAfterCutVideoNote(Flag); };
    // Blocks the calling thread for one second. It is called from a destructor in the clip
    // replacement, after the scene lock has been released.
    PauseAfterClipReplace = [] { QThread::msleep(1000); };
}

// Common frame of the photo commands. Body runs only when the current layer is a photo with its
// effects data and there is a scene; otherwise nothing happens, not even the refresh.
void TEditorMediaArea::photoCommand(const std::function<void(TVeyLayerImage&, TSlideContainer&)>& Body) {
    auto* photo = dynamic_cast<TVeyLayerImage*>(W.PagesArea.CurrentLayer());
    TSlideContainer* scene = W.PagesArea.Scene();
    if (!photo || !scene || !photo->EffectsAndCropData) return;
    // The refresh sits in a destructor so that it follows every way out of Body, a cancelled
    // dialog included. By then Body's own locals, such as its dialog and its scene lock, are
    // already gone.
    struct TDone {
        TEditorMediaArea* A;
        ~TDone() { A->photoCommandDone(); }
    } done{this};
    Body(*photo, *scene);
}

void TEditorMediaArea::photoCommandDone() {
    W.KeyFrameArea.ListBoxKeyFramesClick(nullptr);
    W.mSelectedUpdate = 1;
}

// L is the clip's length in seconds. The note's answer is passed on together with it, so the pages
// area decides what becomes of the slide's length.
void TEditorMediaArea::offerClipLength(double L, bool Flag) {
    W.PagesArea.TakeVideoLengthAnswer(AfterTrimNote ? AfterTrimNote(Flag) : 0, L);
}

// ---- photo -------------------------------------------------------------------------------

void TEditorMediaArea::ButtonReplaceImageClick() {
    TLayer* layer = W.PagesArea.CurrentLayer();
    TSlideContainer* scene = W.PagesArea.Scene();
    if (!layer || !scene) return;
    if (dynamic_cast<TVeyLayerImage*>(layer)) {
        photoCommand([&](TVeyLayerImage& Photo, TSlideContainer& Scene) {
            // The file is asked for before the scene lock is taken, so the render threads can go
            // on drawing for as long as the dialog stays open.
            const QString file = OpenFileDialog ? OpenFileDialog(photoTitle(), photoFilters()) : QString();
            if (file.isEmpty()) return;
            TBusyCursor wait;
            // Picking the file already in use, compared without regard to case, ends here: no undo
            // step is taken and the document is not marked as modified.
            if (file.toLower() == Photo.EffectsAndCropData->FileName.toLower()) return;
            std::lock_guard<TSceneLock> hold(Scene.lock());
            W.HistoryManager->AddRecord();
            Photo.EffectsAndCropData->ReplaceImageFileName(file, QString(), false, true);
            Photo.UpdateTexture(&Scene, true, true);
            W.FoundChangeVideoParams = true;
            W.IsModified = true;
        });
        return;
    }
    auto* video = dynamic_cast<TVeyLayerVideo*>(layer);
    auto* gif = dynamic_cast<TVeyLayerGIF*>(layer);
    if (!video && !gif) return;
    const QString file = OpenFileDialog ? OpenFileDialog(video ? CAPTION_EDITOR_VIDEO_TITLE_1 : gifTitle(),
                                                         video ? clipFilters() : gifFilters())
                                        : QString();
    const QString current = video ? texturePath(video->mTextureId) : texturePath(gif->mTextureId);
    if (file.isEmpty() || file.toLower() == current.toLower()) return;
    double oldLength = 0;
    {
        TBusyCursor wait;
        // Declaration order matters in this block, as destructors run in reverse: the lock
        // declared below is released first, then the pause runs with the render threads free to
        // draw, and the busy cursor goes last.
        struct TPause {
            TEditorMediaArea* A;
            ~TPause() {
                if (A->PauseAfterClipReplace) A->PauseAfterClipReplace();
            }
        } pause{this};
        std::lock_guard<TSceneLock> hold(scene->lock());
        // Read before the replacement, because afterwards the layer reports the new clip's length
        // and the comparison with the slide below would lose its starting point.
        oldLength = video ? video->GetLengthWithSpeed() : gif->mLength;
        W.HistoryManager->AddRecord();
        if (video)
            video->ReplaceVideo(file, true, true);
        else
            gif->ReplaceGIF(file, true, true);
        W.IsModified = true;
    }
    W.mSelectedUpdate = 1;
    // An animation ends here; only a clip can lead to a new slide length.
    if (!video || oldLength <= 0) return;
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    const double L = video->GetLengthWithSpeed();
    const double slideLength = slide->mTimeLength;
    // The offer is made only if the old clip matched the slide to within a second, and the new one
    // lasts at least 5 s and differs by more than 0.1 s. With a 10.4 s slide and an old clip of 10
    // s, a new one of 8 s is offered with Flag false, one of 15 s with Flag true, and one of 4 s
    // not at all.
    if (L >= 5 && std::abs(oldLength - slideLength) <= 1 && std::abs(L - slideLength) > 0.1)
        offerClipLength(L, slideLength < L);
}

void TEditorMediaArea::ButtonImageCropClick() {
    photoCommand([&](TVeyLayerImage& Photo, TSlideContainer& Scene) {
        TEffectsAndCropData& data = *Photo.EffectsAndCropData;
        TFormCropPhoto dialog(&W);
        if (!dialog.LoadBitmap(data.FileName, data.ImageCrop, data.ImageAngle)) return;
        // Keeps the saved row within the box: a saved 9 in a box of 5 rows selects row 4. The
        // inner max keeps the upper bound at 0 for an empty box, since std::clamp needs its low
        // bound not above the high one.
        dialog.ComboBoxProportions->setCurrentIndex(std::clamp(
            data.ImageCropSaveProportions, 0, std::max(0, dialog.ComboBoxProportions->count() - 1)));
        // ImageProportions doubles as the on/off state of this check box: a positive ratio means
        // on, and the -1 stored below means off.
        dialog.CheckBoxAutoCrop->setChecked(data.ImageProportions > 0);
        if (!CropPhotoDialog || CropPhotoDialog(dialog) != 1) return;
        std::lock_guard<TSceneLock> hold(Scene.lock());
        W.HistoryManager->AddRecord();
        data.ImageCropSaveProportions = dialog.ComboBoxProportions->currentIndex();
        data.ImageCrop = dialog.ALayerLocation;
        data.UpdateCropFileName();
        Photo.UpdateTexture(&Scene, true, true);
        // The ratio is taken after UpdateTexture, from the layer's size as it then stands: 1920 by
        // 1080 gives about 1.78. A height of zero stores -1 instead of dividing by it.
        data.ImageProportions = dialog.CheckBoxAutoCrop->isChecked() && Photo.mHeight > 0
                                    ? float(double(Photo.mWidth) / double(Photo.mHeight))
                                    : -1.0f;
        W.IsModified = true;
    });
}

void TEditorMediaArea::ButtonImageEffectsClick() {
    photoCommand([&](TVeyLayerImage& Photo, TSlideContainer& Scene) {
        TEffectsAndCropData& data = *Photo.EffectsAndCropData;
        TFormEffects dialog(&W);
        // When the dialog cannot take the photo's data the command ends without showing it, and
        // the layer stays as it was.
        if (!dialog.SetEffectsAndCropData(data)) return;
        if (!EffectsDialog || EffectsDialog(dialog) != 1) return;
        TBusyCursor wait;
        std::lock_guard<TSceneLock> hold(Scene.lock());
        W.HistoryManager->AddRecord();
        // The dialog's results are copied into the layer only here, after acceptance and under the
        // lock. They must be in place before the crop file name and the texture are updated from
        // this data.
        data.EffectsAlpha = dialog.EffectsAlpha;
        data.EffectsData = dialog.EffectsManager->SaveToString();
        data.EffectsQtData = dialog.EffectsQt->SaveToString();
        data.UpdateCropFileName();
        Photo.UpdateTexture(&Scene, true, true);
        W.IsModified = true;
    });
}

void TEditorMediaArea::ButtonSelectFrames1Click() {
    photoCommand([&](TVeyLayerImage& Photo, TSlideContainer& Scene) {
        TFormGalleryFrames gallery(&W);
        gallery.ChooseColor = W.KeyFrameArea.ChooseColor;
        // The gallery reads the layer before it is shown and writes to it only through
        // SaveToLayer, once a choice is accepted and the undo step is taken.
        gallery.LoadFromLayer(&Photo);
        if (!FramesDialog || FramesDialog(gallery) != 1) return;
        TBusyCursor wait;
        std::lock_guard<TSceneLock> hold(Scene.lock());
        W.HistoryManager->AddRecord();
        gallery.SaveToLayer(&Photo);
        Photo.EffectsAndCropData->UpdateCropFileName();
        Photo.UpdateTexture(&Scene, true, true);
        W.IsModified = true;
    });
}

void TEditorMediaArea::ButtonClearFrames1Click() {
    photoCommand([&](TVeyLayerImage& Photo, TSlideContainer& Scene) {
        TBusyCursor wait;
        {
            // The lock covers only the change to the layer. The page's widgets are updated after
            // it is released, so drawing is not held up for them.
            std::lock_guard<TSceneLock> hold(Scene.lock());
            W.HistoryManager->AddRecord();
            Photo.EffectsAndCropData->FramesData.clear();
            Photo.EffectsAndCropData->UpdateCropFileName();
            Photo.UpdateTexture(&Scene, true, true);
        }
        TEditorPagesArea& p = W.PagesArea;
        // The preview is emptied by hand and the "no frame" label shown in its place. The extra
        // picture appears only if its own tag is 1.
        p.Image32PhotoFrames->Bitmap().Delete();
        p.Image32PhotoFrames->update();
        p.LabelNoPhotoFrames->setVisible(true);
        p.ImageNewPhotoFrames->setVisible(TFormEditor::Tag(p.ImageNewPhotoFrames) == 1);
        W.IsModified = true;
    });
}

// ---- clip --------------------------------------------------------------------------------

void TEditorMediaArea::ButtonCutVideoClick(QPushButton* Button) {
    // A null Button stands for this area's own trim button. The one used carries the busy mark and
    // lends its caption to the dialog as the title.
    if (!Button) Button = ButtonCutVideo;
    // A second press while the dialog is open finds Tag 1 and does nothing. The test has to come
    // before the mark is made.
    if (W.UpdatingVideo || TFormEditor::Tag(Button) == 1) return;
    TBusyMark busy(Button);
    W.PausePlaying();
    auto* layer = dynamic_cast<TLayerVideo*>(W.PagesArea.CurrentLayer());
    if (!layer) return;
    // A clip used as a mask has its file under the mask ids, an ordinary clip under the texture
    // ids.
    const bool isMask = dynamic_cast<TLayerVideoMask*>(layer) != nullptr;
    const QString file = isMask ? texturePath(layer->mMaskId) : texturePath(layer->mTextureId);
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    // The layer stores a start and a length in seconds, the dialog works with a begin and an end
    // in microseconds. A start of 2 s and a length of 5 s go in as 2000000 and 7000000; if 3000000
    // and 6500000 come back, the layer gets a start of 3 s and a length of 3.5 s.
    int64_t begin = microseconds(layer->mStartPosition);
    int64_t end = begin + microseconds(layer->mLength);
    const int64_t whole = microseconds(layer->mMaxLength);
    if (!CutVideoDialog || CutVideoDialog(Button->text(), file, begin, end, whole, !layer->mSound) != 1)
        return;
    {
        std::lock_guard<TSceneLock> hold(W.PagesArea.Scene()->lock());
        W.HistoryManager->AddRecord();
        layer->mStartPosition = Single(double(begin) / 1000000.0);
        layer->mLength = Single(double(end - begin) / 1000000.0);
    }
    W.PagesArea.ComponentsToVideo();
    W.IsModified = true;
    W.mSelectedUpdate = 1;
    auto* video = dynamic_cast<TVeyLayerVideo*>(layer);
    TSlide* slide = W.GetCurrentSlide();
    if (!video || !slide) return;
    const double L = video->GetLengthWithSpeed();
    // Offered only if the trimmed clip is more than 0.1 s shorter than the slide and still lasts 5
    // s or more. For a 10 s slide, 7 s qualifies, but 9.95 s and 4 s do not. Masks have already
    // returned above.
    if (slide->mTimeLength - 0.1 > L && L >= 5) {
        offerClipLength(L, false);
        W.FoundChangeVideoParams = true;
    }
}

void TEditorMediaArea::ButtonCropVideoClick(QPushButton* Button) {
    if (!Button) Button = ButtonCropVideo;
    if (W.UpdatingVideo || TFormEditor::Tag(Button) == 1) return;
    TBusyMark busy(Button);
    W.PausePlaying();
    TLayer* current = W.PagesArea.CurrentLayer();
    auto* video = dynamic_cast<TVeyLayerVideo*>(current);
    auto* mask = dynamic_cast<TVeyLayerVideoMask*>(current);
    if (!video && !mask) return;
    // Clips and clip masks are separate types that each have their own crop fields. The shared
    // base serves for the file ids, sound and length, and the references below bind to the fields
    // of whichever type it is.
    TLayerVideo* layer = video ? static_cast<TLayerVideo*>(video) : mask;
    const QString file = video ? texturePath(layer->mTextureId) : texturePath(layer->mMaskId);
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    TVideoCrop& crop = video ? video->VideoCrop : mask->VideoCrop;
    float& proportion = video ? video->VideoProportions : mask->VideoProportions;
    int32_t& row = video ? video->VideoCropSaveProportions : mask->VideoCropSaveProportions;
    // The dialog works on copies of the crop, the proportion and the row, so cancelling leaves the
    // layer untouched. The references write them back only after acceptance.
    TFloatRect rect{crop.Left, crop.Top, crop.Right, crop.Bottom};
    float newProportion = proportion;
    int newRow = row;
    if (!CropVideoDialog || CropVideoDialog(file, !layer->mSound, rect, microseconds(layer->mMaxLength),
                                            newProportion, newRow) != 1)
        return;
    {
        std::lock_guard<TSceneLock> hold(W.PagesArea.Scene()->lock());
        W.HistoryManager->AddRecord();
        crop = TVideoCrop{Single(rect.Left), Single(rect.Top), Single(rect.Right), Single(rect.Bottom)};
        proportion = newProportion;
        row = newRow;
        // Runs after the new crop is stored and still under the lock, so no frame is drawn between
        // the two.
        if (video)
            video->UpdateCropVideo(true);
        else
            mask->UpdateCropVideo(true);
    }
    W.IsModified = true;
    W.mSelectedUpdate = 1;
}

void TEditorMediaArea::ComboBoxVideoStartChange() {
    if (W.UpdatingVideo) return;
    auto* video = dynamic_cast<TVeyLayerVideo*>(W.PagesArea.CurrentLayer());
    // The box also changes while the window builds and fills its pages:
    // playback stops only for a change on a clip's own page.
    if (!video) return;
    W.PausePlaying();
    const int row = W.PagesArea.ComboBoxVideoStart->currentIndex();
    // Row -1 means nothing is selected. A row equal to the layer's mode is no change, so it must
    // not add an undo step.
    if (row < 0 || video->BeginPositionMode == row) return;
    // The undo step is taken while the layer still has its old mode. The page is then written to
    // the layer and filled again from it, and only after that is the start time panel's visibility
    // tested.
    W.HistoryManager->AddRecord();
    W.PagesArea.ComponentsToVideo();
    W.PagesArea.VideoToComponents();
    // Row 2 is the choice that goes with a typed start time, so the cursor moves to that field if
    // its panel is showing.
    if (row == 2 && W.PagesArea.PanelVideoStartTime->isVisible()) W.PagesArea.EditVideoStart->setFocus();
    W.IsModified = true;
}

void TEditorMediaArea::EditVideoStartExit() {
    if (W.UpdatingVideo) return;
    // A typed start time still waiting for its write-back is written first,
    // so showing the stored time does not throw it away.
    if (W.TimerUpdateVideo->isActive()) W.PagesArea.TimerUpdateVideoTimer();
    // Shows the stored start time again, which replaces any text in the field that did not become
    // a value.
    W.PagesArea.VideoToComponents();
}
