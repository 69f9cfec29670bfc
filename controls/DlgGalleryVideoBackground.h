#pragma once
// The video-background gallery: the previews of the shipped video
// backgrounds (Images/VideoBackground/<name>.jpg, each standing for the clip
// <name>.qxprovdt beside it) as 150-pixel thumbnails, from which the user
// picks one, or a video file of his own. The caller (the slide editor) sets
// GalleryFile to the slide's current background, runs ShowModal and on 1 uses
// GalleryFile when that file exists. User-interface thread only.

#include "DlgGalleryBase.h"

class TFormGalleryVideoBackground;

// Runs the gallery in place of its modal loop when set (tests): called once
// it is filled and its file selected; returns the modal result.
std::function<int(TFormGalleryVideoBackground& Gallery)>& GalleryVideoBackgroundAnswer();
// The open-video dialog behind "Выбрать другой файл": (owner, filter written
// as "Text|*.a;*.b|…") -> the chosen files, none when cancelled. The host
// window registers its own; unset, a plain file dialog opens.
std::function<QStringList(QWidget* Owner, const QString& Filter)>& GalleryOpenVideoDialog();
// The filter of that dialog, built from the interface texts.
QString GalleryVideoFilter();

class TFormGalleryVideoBackground : public TGalleryForm {
    Q_OBJECT
public:
    explicit TFormGalleryVideoBackground(QWidget* Owner = nullptr);
    ~TFormGalleryVideoBackground() override;

    // The folder of the previews and clips, relative to the program folder.
    QString GalleryFolderName = QStringLiteral("Images\\VideoBackground");

    int ShowModal();
    // Fills the view, lays it out and selects the preview of GalleryFile.
    void FormShow();
    // GalleryFile := the selected preview's clip; closes with 1 only when
    // that clip exists, else stays open.
    void ButtonOkClick() override;
    // The open-video dialog: its first chosen file becomes GalleryFile.
    void ButtonOpenVideoClick();

protected:
    QString OpenFileFilter() const override { return GalleryVideoFilter(); }
};
