#pragma once
// The slide editor's photo and clip commands (DlgEditorMedia.cpp): replace
// the picture or the clip, crop a photo, choose or clear its frame, trim and
// crop a clip or a video mask, and the clip's start mode. The dialogs belong
// to the content editors; this area fixes what goes in and what is written
// back, one undo step a command.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QPushButton;
class QWidget;
class TFormCropPhoto;
class TFormEditor;
class TFormEffects;
class TFormGalleryFrames;
class TLayer;
struct TFloatRect;

class TEditorMediaArea : public QObject {
public:
    explicit TEditorMediaArea(TFormEditor& Window) : W(Window) {}

    // The photo of a photo layer, else the clip of a video or GIF layer.
    void ButtonReplaceImageClick();
    void ButtonImageCropClick();
    // The photo effects window; OK takes its strength and settings.
    void ButtonImageEffectsClick();
    void ButtonSelectFrames1Click();
    // Records an undo step and re-renders even when there was no frame.
    void ButtonClearFrames1Click();
    // Trim and crop of the selected clip or video mask; Button is the one
    // pressed (its Tag is its busy mark, its caption the dialog's title).
    void ButtonCutVideoClick(QPushButton* Button);
    void ButtonCropVideoClick(QPushButton* Button);
    void ComboBoxVideoStartChange();
    void EditVideoStartExit();

    // The dialogs (the real ones by default; tests answer them). The file
    // chooser: title, filters; an empty string when cancelled.
    std::function<QString(const QString& Title, const QString& Filters)> OpenFileDialog;
    // The trim window: title, clip, cut begin and end (microseconds, in and
    // out), the whole length, mute. Its modal result (1 OK).
    std::function<int(const QString& Title, const QString& File, int64_t& Begin, int64_t& End, int64_t Whole,
                      bool Mute)>
        CutVideoDialog;
    // The crop window on a clip (see ShowCropVideoDialog).
    std::function<int(const QString& File, bool Mute, TFloatRect& Rect, int64_t Whole, float& Proportion,
                      int& ProportionRow)>
        CropVideoDialog;
    // Runs the loaded photo crop window modally; its result (1 OK).
    std::function<int(TFormCropPhoto& Dialog)> CropPhotoDialog;
    // Runs the loaded photo effects window modally; its result (1 OK).
    std::function<int(TFormEffects& Dialog)> EffectsDialog;
    // Runs the loaded frame gallery modally; its result (1 OK).
    std::function<int(TFormGalleryFrames& Dialog)> FramesDialog;
    // The note offering the clip's length to the slide (Flag: the slide is
    // shorter than the clip); 1 takes it.
    std::function<int(bool Flag)> AfterTrimNote;
    // The pause after a clip replacement so the preview is not drawn before
    // the new clip decodes.
    std::function<void()> PauseAfterClipReplace;

    QPushButton *ButtonReplaceImage = nullptr, *ButtonImageCrop = nullptr, *ButtonImageEffects = nullptr,
                *ButtonReplaceVideo = nullptr, *ButtonCutVideo = nullptr, *ButtonCropVideo = nullptr;

    // Makes the buttons on the photo and video pages and connects them,
    // after the pages exist.
    void createMediaControls();

private:
    // Runs Body on the selected photo layer (nothing without one), then
    // photoCommandDone whatever happens.
    void
    photoCommand(const std::function<void(class TVeyLayerImage& Photo, class TSlideContainer& Scene)>& Body);
    // The end of every photo command: the pages show the layer again.
    void photoCommandDone();
    // Offers the clip's new length L to the slide through the note.
    void offerClipLength(double L, bool Flag);
    TFormEditor& W;
};
