#pragma once
// The category gallery: the picture gallery with a list of categories on the
// left, one per sub-folder of the gallery folder (the first entry stands for
// all of them), translated and given icons for the known folders (clipart,
// backgrounds, light leaks, animated-clipart previews, text animations).
// Used like TFormGallery. User-interface thread only.

#include "DlgGalleryBase.h"

class QListWidget;
class TFormGalleryCategory;

// Runs a category gallery in place of its modal loop when set (tests), as
// GalleryAnswer does for the picture gallery.
std::function<int(TFormGalleryCategory& Gallery)>& GalleryCategoryAnswer();

// Draws List as the galleries' category lists: rows of 26 pixels, a folder
// icon before each name, the selected row on a gradient (blue on a white
// list, orange otherwise) in black letters.
void UseCategoryListLook(QListWidget* List);

// The category list index last confirmed with OK in the "Images\Background"
// gallery; 0 at program start.
extern int LastBackgroundCategory;

class TFormGalleryCategory : public TGalleryForm {
    Q_OBJECT
public:
    explicit TFormGalleryCategory(QWidget* Owner = nullptr);
    ~TFormGalleryCategory() override;

    // The folder relative to the program folder; empty after creation.
    QString GalleryFolderName;
    // The real sub-folder names, in category list order (entry i + 1).
    QStringList CategoryFolders;
    // The filter of "Выбрать другой файл" in the "Images\Animation\Preview"
    // gallery: "Файлы GIF (*.gif)|*.gif".
    QString GifFilter;

    // FormShow, then modal, or through GalleryCategoryAnswer when one is set.
    int ShowModal();
    // Builds the category list, selects the first entry (the remembered one
    // in the backgrounds gallery), fills its thumbnails, lays out and
    // selects GalleryFile.
    void FormShow();
    // The first entry, then the sub-folders in natural order with "Misc"
    // last, named and given icons by the folder's set.
    void FillCategoryList();
    // Thumbnails of the selected entry (every category for the first one);
    // the first thumbnail selected.
    void CategoryClick();
    // Appends category Index (1 = CategoryFolders[0]): "<sub> (1..20).png"
    // beside the sub-folder, then the sub-folder's pictures.
    void FillCategory(int Index);
    // Selects the thumbnail of GalleryFile (ignoring case) and scrolls to
    // it; an empty or unknown file leaves the selection as it is.
    void SelectGalleryFile();

    int CategoryCount() const;
    // The shown text of category list entry Index.
    QString CategoryText(int Index) const;
    int SelectedCategory() const;
    // Selects entry Index and fills its thumbnails, as a click does.
    void SetSelectedCategory(int Index);
    // OK also remembers the backgrounds gallery's category.
    void ButtonOkClick() override;

    QListWidget* ListCategory = nullptr;

protected:
    QString OpenFileFilter() const override;
};
