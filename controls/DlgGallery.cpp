/*
 * Shows one folder of pictures as a thumbnail grid and hands the pick back in GalleryFile.
 * ShowModal refills the form through FormShow on each run, then takes its result from the
 * registered answer function or the dialog loop. FormShow loads the thumbnails first and selects
 * the current file last, because the selection searches the files just loaded.
 */
#include "DlgGallery.h"
#include "ActionsSkins.h"

#include "Localization.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "TextFiles.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QScrollBar>

std::function<int(TFormGallery&)>& GalleryAnswer() {
    static std::function<int(TFormGallery&)> answer;
    return answer;
}

QString GalleryCaptionOf(const QString& NamesFile, const QString& Name) {
    QString text;
    if (NamesFile.isEmpty() || !ReadTextFile(NamesFile, &text)) return Name;
    TLangIniFile ini;
    ini.LoadFromText(text);
    // A language without a row for the name shows the English one.
    QString caption = ini.ReadString(GetLanguageName(), Name, QString());
    if (caption.isEmpty()) caption = ini.ReadString(QStringLiteral("English"), Name, QString());
    // A failed lookup falls back to the file's own name, so the result is empty only if Name is.
    return caption.isEmpty() ? Name : caption;
}

TFormGallery::TFormGallery(QWidget* Owner) : TGalleryForm(Owner, QStringLiteral("FormGallery")) {
    resize(640, 480);
    // Made smaller by the user, two thumbnails of a row still show whole.
    View->setMinimumSize(2 * (View->ThumbWidth + 8) + View->verticalScrollBar()->sizeHint().width(),
                         View->ThumbHeight + 16);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(View, 1);
    layout->addLayout(ButtonRow());
    TranslateForm(this);
    ApplySkinIfAny(this);
    // Comes after TranslateForm because the width is measured from the caption the button has by
    // then.
    FitOpenFileButton();
}

TFormGallery::~TFormGallery() = default;

int TFormGallery::ShowModal() {
    FormShow();
    if (const auto& answer = GalleryAnswer()) return answer(*this);
    return exec();
}

void TFormGallery::FormShow() {
    ShowGalleryTitle(*this, GalleryFolderName);
    ClearThumbnails();
    const QString folder = FindCaseInsensitive(ExePathBase(), GalleryFolderName);
    const QString names = ShowNamesFromFile && !folder.isEmpty()
                              ? FindCaseInsensitive(folder, QStringLiteral("Names.dat"))
                              : QString();
    // completeBaseName drops only the last extension: "rose.big.png" is looked up as "rose.big".
    for (const QString& file : GalleryPictures(GalleryFolderName))
        AddThumbnail(file, names.isEmpty() ? QString()
                                           : GalleryCaptionOf(names, QFileInfo(file).completeBaseName()));
    AlignGalleryView(View);
    SelectGalleryFile();
}

void TFormGallery::SelectGalleryFile() {
    // SelectFile leaves the selection alone on a miss, so it has to be cleared here.
    if (!SelectFile()) View->SetSelectedIndex(-1);
}
