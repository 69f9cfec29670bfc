#include "DlgGalleryBase.h"
#include "ButtonKeys.h"

#include "FormUtils.h"

#include "FormUtilsViews.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

std::function<QString(QWidget*, const QString&)>& GalleryOpenFileDialog() {
    static std::function<QString(QWidget*, const QString&)> dialog;
    return dialog;
}

QString& GalleryPictureFilter() {
    static QString filter =
        QStringLiteral("Все изображения|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.heic;*.avif");
    return filter;
}

TGalleryColumns GalleryColumnsOf(int ClientWidth, int ScrollBarWidth, int ThumbWidth) {
    TGalleryColumns c;
    if (ThumbWidth <= 0) return c;
    const int room = ClientWidth - ScrollBarWidth;
    const int columns = room > 0 ? room / ThumbWidth : 0;
    if (columns >= 1) {
        c.Columns = columns;
        c.Border = (room % ThumbWidth) / (columns + 1);
        c.Automatic = true;
    }
    return c;
}

void AlignGalleryView(TThumbnailGrid* View) {
    if (!View) return;
    // The client width is inside the view's frame; counted with the frame, the
    // border came out a pixel or two too wide for the columns it was made for
    // and the grid dropped one.
    const TGalleryColumns c =
        GalleryColumnsOf(View->width() - 2 * View->frameWidth(),
                         View->verticalScrollBar()->sizeHint().width(), View->ThumbWidth);
    View->SetHorizBorder(c.Border);
    View->SetGridWidth(c.Automatic ? -1 : 1);
}

QStringList GalleryPictures(const QString& Folder) {
    QStringList names, files;
    const QString folder = FindCaseInsensitive(ExePathBase(), Folder);
    if (folder.isEmpty() || !GetFolderContent(folder, nullptr, &names, -1, true)) return files;
    for (const QString& name : names)
        files << QDir(folder).filePath(name);
    return files;
}

QString GalleryFolderKey(const QString& Folder) {
    QString key = Folder.toLower();
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

void ShowGalleryTitle(QWidget& Gallery, const QString& Folder) {
    // Each gallery says what it shows: several windows open the same one.
    // Each title is read where it is named, so the language tables' check
    // finds every key.
    struct TTitle {
        const char* Folder;
        QString (*Text)();
    };
    static const TTitle titles[] = {
        {"masks", [] { return LangText("VERSION2200", "GALLERY_TITLE_MASKS", "Маски"); }},
        {"clipart", [] { return LangText("VERSION2200", "GALLERY_TITLE_CLIPART", "Клипарт"); }},
        {"images\\sunlight",
         [] { return LangText("VERSION2200", "GALLERY_TITLE_LIGHT_LEAKS", "Световые блики"); }},
        {"resources\\shapes",
         [] { return LangText("VERSION2200", "GALLERY_TITLE_SHAPES", "Другие фигуры"); }},
        {"resources\\mapanimpath\\maps",
         [] { return LangText("VERSION2200", "GALLERY_TITLE_MAPS", "Коллекция карт"); }},
        {"resources\\mapanimpath\\textures",
         [] { return LangText("VERSION2200", "GALLERY_TITLE_ROUTE_PICTURES", "Элементы пути"); }},
    };
    const QString key = GalleryFolderKey(Folder);
    for (const TTitle& t : titles) {
        const QString folder = QLatin1String(t.Folder);
        if (key == folder || key.startsWith(folder + QLatin1Char('\\'))) {
            Gallery.setWindowTitle(t.Text());
            return;
        }
    }
}

TGalleryForm::TGalleryForm(QWidget* Owner, const QString& Name) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(Name);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    View = new TThumbnailGrid(this);
    View->setObjectName(QStringLiteral("ImageEnMView1"));
    SetThumbnailShadow(View);
    View->viewport()->installEventFilter(this);
    View->installEventFilter(this);

    ButtonOpenFile = new QPushButton(QStringLiteral("Выбрать другой файл"), this);
    ButtonOpenFile->setObjectName(QStringLiteral("ButtonOpenFile"));
    ButtonOpenFile->setVisible(false);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonOk->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    FButtonRow = new QHBoxLayout;
    FButtonRow->addWidget(ButtonOpenFile);
    FButtonRow->addStretch(1);
    FButtonRow->addWidget(ButtonOk);
    FButtonRow->addWidget(ButtonCancel);
    // The galleries name OK after what it does ("Add to slide"), in every language.
    FitButtonsToCaptions({ButtonOk, ButtonCancel});

    // OK takes the selected thumbnail: without one it is greyed, rather than
    // closing the gallery with nothing chosen.
    ButtonOk->setEnabled(false);
    View->OnSelectionChange = [this] { ButtonOk->setEnabled(View->SelectedIndex() >= 0); };

    PictureFilter = GalleryPictureFilter();
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonOpenFile, &QPushButton::clicked, this, &TGalleryForm::ButtonOpenFileClick);
}

TGalleryForm::~TGalleryForm() = default;

void TGalleryForm::FitOpenFileButton() {
    ButtonOpenFile->setMinimumWidth(ButtonOpenFile->fontMetrics().horizontalAdvance(ButtonOpenFile->text()) +
                                    72);
}

void TGalleryForm::ClearThumbnails() {
    View->Clear();
    FFiles.clear();
}

void TGalleryForm::AddThumbnail(const QString& File, const QString& Caption) {
    TThumbnailItem item;
    const QSize size(View->ThumbWidth, View->ThumbHeight);
    if (!LoadPictureToIEBitmap(&item.Picture, File, true, size.width(), size.height()).isEmpty() ||
        item.Picture.isNull())
        return;
    item.Picture = item.Picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    item.Caption = Caption;
    View->Add(item);
    FFiles << File;
}

bool TGalleryForm::SelectFile() {
    if (GalleryFile.isEmpty()) return false;
    for (int i = 0; i < FFiles.size(); ++i)
        if (FFiles[i].compare(GalleryFile, Qt::CaseInsensitive) == 0) {
            View->SetSelectedIndex(i);
            ScrollToThumbnail(View, i);
            return true;
        }
    return false;
}

QString TGalleryForm::FileOf(int Index) const {
    return Index >= 0 && Index < FFiles.size() ? FFiles[Index] : QString();
}

void TGalleryForm::ButtonOkClick() {
    const QString file = FileOf(View->SelectedIndex());
    if (file.isEmpty()) return;
    GalleryFile = file;
    done(1);
}

void TGalleryForm::ButtonOpenFileClick() {
    const auto& dialog = GalleryOpenFileDialog();
    const QString file = dialog ? dialog(this, OpenFileFilter()) : QFileDialog::getOpenFileName(this);
    if (file.isEmpty()) return;
    GalleryFile = file;
    done(1);
}

void TGalleryForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    AlignGalleryView(View);
}

// A press on the view selects the thumbnail under it (or none); a double
// click on one confirms. The columns follow the view's own size: the form's
// resize comes before its layout has sized the view (at the first show the
// view is still at its default size, which gave one column).
bool TGalleryForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == View && Event->type() == QEvent::Resize) AlignGalleryView(View);
    if (Watched != View->viewport() ||
        (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick))
        return QDialog::eventFilter(Watched, Event);
    const int index = View->ItemAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    if (Event->type() == QEvent::MouseButtonPress)
        View->SetSelectedIndex(index);
    else if (index >= 0)
        ButtonOkClick();
    return true;
}
