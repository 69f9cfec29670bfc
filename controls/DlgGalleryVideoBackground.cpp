/*
 * Fills a thumbnail grid with preview pictures and turns the user's choice into a video file path
 * in GalleryFile. ShowModal first calls FormShow to fill and select, then runs either the
 * installed answer function or the modal loop. Two routes close the form with 1: OK, which maps
 * the selected preview to its clip, and the open-file button, which takes a path from a file
 * dialog. GalleryFile carries the path both in and out.
 */
#include "DlgGalleryVideoBackground.h"

#include "ActionsSkins.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {
const QString kClipExtension = QStringLiteral(".qxprovdt");
} // namespace

// The function-local static is created on first use and returned by reference, so assigning to the
// result installs a replacement. While it is empty, ShowModal uses exec().
std::function<int(TFormGalleryVideoBackground&)>& GalleryVideoBackgroundAnswer() {
    static std::function<int(TFormGalleryVideoBackground&)> answer;
    return answer;
}

std::function<QStringList(QWidget*, const QString&)>& GalleryOpenVideoDialog() {
    static std::function<QStringList(QWidget*, const QString&)> dialog;
    return dialog;
}

QString GalleryVideoFilter() {
    QString formats = QStringLiteral(
        "|AVI%s (*.avi)|*.AVI;|MPEG%s (*.mpg; *.mpeg; *.vob)|*.MPG;*.MPEG;*.VOB;|3GP%s (*.3gp; "
        "*.3g2)|*.3GP;*.3G2|MPEG4%s(*.mp4; *.m4v)|*.MP4;*.M4V;"
        "|FLV%s (*.flv; *.f4v)|*.FLV;*.F4V;|MKV%s (*.mkv)|*.MKV;|MOV%s (*.mov)|*.MOV;|WMV%s "
        "(*.wmv)|*.WMV;|ASF%s (*.asf)|*.ASF;|AVM%s (*.avm)|*.AVM;"
        "|Nullsoft%s (*.nsv)|*.NSV;|OGM%s (*.ogm)|*.OGM;|RealMedia%s (*.rm; *.rmvbi)|*.RM;*.RMVB;|DV%s "
        "(*.dv)|*.dv|VRO%s (*.vro)|*.VRO"
        "|MTS%s (*.mts; *.m2ts; *.m2t)|*.MTS;*.M2TS;*.M2T");
    // Replaced before the first caption is joined on, so just the format entries are affected. An
    // entry such as "|AVI%s (*.avi)|*.AVI;" gets the second caption right after "AVI".
    formats.replace(QStringLiteral("%s"), CAPTION_VIDEO_FILTER_2);
    return CAPTION_VIDEO_FILTER_1 +
           QStringLiteral(
               "|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;"
               "*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.VRO;*.MTS;*.M2TS;*.M2T") +
           formats;
}

TFormGalleryVideoBackground::TFormGalleryVideoBackground(QWidget* Owner)
    : TGalleryForm(Owner, QStringLiteral("FormGalleryVideoBackground")) {
    resize(760, 520);
    setMinimumSize(480, 360);
    View->ThumbWidth = 150;
    View->ThumbHeight = 100;
    ButtonOpenFile->setVisible(true);
    // "Another file" opens videos, not pictures.
    disconnect(ButtonOpenFile, nullptr, this, nullptr);
    // Must follow the disconnect, which drops all connections from this button to the form and
    // would remove this one too.
    connect(ButtonOpenFile, &QPushButton::clicked, this, &TFormGalleryVideoBackground::ButtonOpenVideoClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(View, 1);
    layout->addLayout(ButtonRow());
    TranslateForm(this, QStringLiteral("VERSION1400"));
    ApplySkinIfAny(this);
    FitOpenFileButton();
}

TFormGalleryVideoBackground::~TFormGalleryVideoBackground() = default;

int TFormGalleryVideoBackground::ShowModal() {
    FormShow();
    if (const auto& answer = GalleryVideoBackgroundAnswer()) return answer(*this);
    return exec();
}

void TFormGalleryVideoBackground::FormShow() {
    ClearThumbnails();
    for (const QString& file : GalleryPictures(GalleryFolderName))
        AddThumbnail(file);
    AlignGalleryView(View);
    // A shipped background is found by its preview; a video of the user's own
    // (outside the program folder) selects nothing.
    const QString current = GalleryFile;
    // Swapped temporarily because the grid holds pictures, not clips: "a.qxprovdt" becomes "a.jpg"
    // for SelectFile.
    if (!GalleryFile.isEmpty() && PathIsUnder(GalleryFile, ExePathBase()))
        GalleryFile = ReplaceFileExt(GalleryFile, QStringLiteral(".jpg"));
    if (!SelectFile()) View->SetSelectedIndex(-1);
    // Puts the caller's path back, so leaving without a choice does not turn a clip into its
    // preview picture.
    GalleryFile = current;
}

// With no preview behind the selection nothing changes. Otherwise GalleryFile is set before the
// existence check, so it names the clip even when the form stays open.
void TFormGalleryVideoBackground::ButtonOkClick() {
    const QString preview = FileOf(View->SelectedIndex());
    if (preview.isEmpty()) return;
    GalleryFile = ReplaceFileExt(preview, kClipExtension);
    if (QFileInfo(GalleryFile).isFile()) done(1);
}

// Cancelling leaves both GalleryFile and the open form as they were. The chosen path is not
// checked for existence here.
void TFormGalleryVideoBackground::ButtonOpenVideoClick() {
    const auto& dialog = GalleryOpenVideoDialog();
    const QStringList files = dialog ? dialog(this, GalleryVideoFilter())
                                     : QFileDialog::getOpenFileNames(this, QString(), QString());
    if (files.isEmpty()) return;
    GalleryFile = files.first();
    done(1);
}
