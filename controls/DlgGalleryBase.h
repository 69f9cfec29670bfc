#pragma once
// What the picture gallery and the category gallery share: the thumbnail
// view of the pictures with their files, the buttons, the selection of the
// current file and the answers of OK and "Выбрать другой файл".

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QPushButton;
class TThumbnailGrid;

// The open-picture dialog behind "Выбрать другой файл" of both galleries:
// (owner, filter written as "Text|*.a;*.b") -> the chosen file, empty when
// cancelled. The host window registers its own; unset, a plain file dialog.
std::function<QString(QWidget* Owner, const QString& Filter)>& GalleryOpenFileDialog();
// The picture filter the galleries' open-picture dialogs take (the host
// window's); a filter of the common picture types until the host sets one.
QString& GalleryPictureFilter();

// The column arithmetic of a gallery's view: columns of ThumbWidth across
// ClientWidth less the scroll bar, the spare pixels spread as the border
// between them; when not one fits, one column and no border.
struct TGalleryColumns {
    int Columns = 1;
    int Border = 0;
    bool Automatic = false; // the grid takes as many columns as fit
};
TGalleryColumns GalleryColumnsOf(int ClientWidth, int ScrollBarWidth, int ThumbWidth);
// Lays out View by GalleryColumnsOf of its width and scroll bar.
void AlignGalleryView(TThumbnailGrid* View);

class TGalleryForm : public QDialog {
    Q_OBJECT
public:
    ~TGalleryForm() override;

    // In: the file to select (full path, empty for none); out: the chosen
    // file when the gallery closed with 1.
    QString GalleryFile;
    // The picture filter of "Выбрать другой файл" (GalleryPictureFilter()).
    QString PictureFilter;

    // The full path of thumbnail Index ("" when out of range), and all.
    QString FileOf(int Index) const;
    const QStringList& Files() const { return FFiles; }
    // OK and a double click on a thumbnail: GalleryFile := the selected
    // thumbnail's file and the gallery closes with 1; nothing without a
    // selection (OK is enabled only while a thumbnail is selected).
    virtual void ButtonOkClick();
    // "Выбрать другой файл": the open-picture dialog; a chosen file becomes
    // GalleryFile and the gallery closes with 1.
    void ButtonOpenFileClick();

    TThumbnailGrid* View = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonOpenFile = nullptr; // hidden until the caller shows it

protected:
    TGalleryForm(QWidget* Owner, const QString& Name);
    // The row of the three buttons, for the form's layout.
    QBoxLayout* ButtonRow() const { return FButtonRow; }
    // Translated: the open-file button as wide as its caption + 72.
    void FitOpenFileButton();
    void ClearThumbnails();
    // Appends a thumbnail of File (nothing when it cannot be read).
    void AddThumbnail(const QString& File, const QString& Caption = QString());
    // Selects the first thumbnail of GalleryFile, ignoring case, and scrolls
    // it into view; false (selection unchanged) when there is none.
    bool SelectFile();
    virtual QString OpenFileFilter() const { return PictureFilter; }

    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QBoxLayout* FButtonRow = nullptr;
    QStringList FFiles;
};

// A gallery folder as a key: lower case, backslashes, none at the end.
QString GalleryFolderKey(const QString& Folder);
// The window title of the gallery of Folder, in the user's language, set on
// Gallery; galleries of other folders keep the title they have.
void ShowGalleryTitle(QWidget& Gallery, const QString& Folder);

// The pictures of a folder given relative to the program folder (backslashes,
// any letter case) in natural order, as full paths; none for a missing folder.
QStringList GalleryPictures(const QString& Folder);
