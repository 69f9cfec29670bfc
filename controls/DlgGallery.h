#pragma once
// The picture gallery: one folder of shipped pictures below the program
// folder shown as a grid of thumbnails, optionally captioned from the
// folder's Names.dat, from which the user picks one, or a file of his own.
// The caller creates it with its window as owner, sets the public fields
// (and shows ButtonOpenFile when a file of the user's own is allowed), runs
// ShowModal and on 1 reads GalleryFile. User-interface thread only.

#include "DlgGalleryBase.h"

class TFormGallery;

// Runs a gallery in place of its modal loop when set (tests answer the
// galleries of the windows they drive): called once the gallery is filled,
// laid out and its file selected; it may select thumbnails and press the
// buttons, and returns the modal result (1 OK, 2 cancel).
std::function<int(TFormGallery& Gallery)>& GalleryAnswer();

// The caption of Name (a file name without folder and extension) in the
// Names.dat file NamesFile, from the section of the interface language
// (GetLanguageName); Name itself when the file or the key is missing.
QString GalleryCaptionOf(const QString& NamesFile, const QString& Name);

class TFormGallery : public TGalleryForm {
    Q_OBJECT
public:
    explicit TFormGallery(QWidget* Owner = nullptr);
    ~TFormGallery() override;

    // The folder relative to the program folder ("Masks", "Resources\Shapes").
    QString GalleryFolderName = QStringLiteral("Textures");
    // Caption the thumbnails from the folder's Names.dat.
    bool ShowNamesFromFile = false;

    // FormShow, then modal, or through GalleryAnswer when one is set.
    int ShowModal();
    // Fills the view with the folder's pictures (captioned when asked), lays
    // it out and selects GalleryFile.
    void FormShow();
    // Selects the thumbnail of GalleryFile (ignoring case) and scrolls to
    // it; nothing selected for an empty or unknown file.
    void SelectGalleryFile();
};
