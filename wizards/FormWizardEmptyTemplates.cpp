// The empty-template wizard's templates page: the catalogue of empty show
// templates, the chosen template's picture and preview video (downloaded on
// its first play), and loading the chosen template's show with its music.
#include "FormWizardEmpty.h"

#include "ActionsEffects.h"
#include "ActionsShowEmptyTemplates.h"
#include "DetachedSlideContainer.h"
#include "DlgProgress.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "TextFiles.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyFFPlayer.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyTemplatesUtils.h"
#include "WebLinks.h"
#include "WizardFrame.h"
#include "WizardMusicList.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height of a list row in pixels. FillListTemplates takes 12 off it for the picture, so a picture
// is at most asked for at 120 by 68.
constexpr int kWizardEmptyRowHeight = 80;
// Left in the progress dialog's DataStr by LoadTempProjectEvent once a download has been started,
// so that a later pass can tell a first try from a second one.
const QString kWizardEmptyDownloadMarker = QStringLiteral("FoundDownloadProcess");

// The template list's rows, drawn by the wizard.
class TWizardEmptyTemplateDelegate : public QStyledItemDelegate {
public:
    // The wizard becomes the delegate's QObject parent, which needs a non-const pointer, hence the
    // cast. The parent frees the delegate, as a Qt view does not take ownership of the one it is
    // given. The drawing comes in as a callback, which must stay valid as long as the view paints.
    TWizardEmptyTemplateDelegate(const TFormWizardEmpty* Wizard,
                                 std::function<void(QPainter&, const QStyleOptionViewItem&, int)> Draw)
        : QStyledItemDelegate(const_cast<TFormWizardEmpty*>(Wizard)), FDraw(std::move(Draw)) {}
    // Only the row number goes to the callback. The items carry empty texts, and what is drawn
    // comes from the wizard's own lists.
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        FDraw(*P, Option, Index.row());
    }
    // The same size comes back for every row, which setUniformItemSizes in createPageTemplates
    // relies on: the view may measure one row and use the result for the rest.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(200, kWizardEmptyRowHeight);
    }

private:
    std::function<void(QPainter&, const QStyleOptionViewItem&, int)> FDraw;
};

// Makes a folder end in exactly the slash that later concatenations expect. An empty folder stays
// empty: with a slash added it would become "/", the file system's root, and would pass the
// isEmpty check in FillListTemplates.
QString wizardEmptyFolderOf(const QString& Folder) {
    return Folder.endsWith(QLatin1Char('/')) || Folder.isEmpty() ? Folder : Folder + QLatin1Char('/');
}

} // namespace

// Hands out a reference to one static string, so assigning to the result changes the folder for
// the whole process. While it is not empty, ShowsEmptyFolder prefers it to the application's
// directory.
QString& WizardEmptyShowsFolderOverride() {
    static QString folder;
    return folder;
}

// An empty result means that no server is known, and OnStartDownloadVideoPreview then refuses to
// start. The path is appended without a separator, so SiteAddress has to end in a slash. The links
// are held through a shared pointer while they are read.
QString WizardEmptyTemplatesServer() {
    const std::shared_ptr<const TWebLinks> links = CurrentWebLinks();
    if (!links || links->SiteAddress.isEmpty()) return {};
    return links->SiteAddress + QStringLiteral("data/vistaloom/templates/");
}

// Looked up afresh on every call, so a changed override takes effect at once. With neither an
// override nor an AppDataManager the result is empty, and the catalogue then stays empty too.
QString TFormWizardEmpty::ShowsEmptyFolder() {
    QString folder = WizardEmptyShowsFolderOverride();
    if (folder.isEmpty() && AppDataManager)
        folder = AppDataManager->AppDirectory + QStringLiteral("Templates/ShowsEmpty/");
    return wizardEmptyFolderOf(folder);
}

void TFormWizardEmpty::createPageTemplates() {
    auto* row = new QHBoxLayout(PageTemplates);
    row->setContentsMargins(16, 10, 16, 8);
    row->setSpacing(12);
    ListBoxTemplates = new QListWidget(PageTemplates);
    ListBoxTemplates->setObjectName(QStringLiteral("ListBoxTemplates"));
    ListBoxTemplates->setMinimumWidth(380);
    ListBoxTemplates->setUniformItemSizes(true);
    ListBoxTemplates->setItemDelegate(new TWizardEmptyTemplateDelegate(
        this, [this](QPainter& P, const QStyleOptionViewItem& O, int R) { drawTemplateRow(P, O, R); }));
    row->addWidget(ListBoxTemplates, 1);
    connect(ListBoxTemplates, &QListWidget::itemClicked, this, [this] { ListBoxTemplatesClick(); });
    // A double click moves on like the Next button. Its first click has already emitted
    // itemClicked, so the template is chosen by the time ButtonNextClick runs.
    connect(ListBoxTemplates, &QListWidget::itemDoubleClicked, this, [this] { ButtonNextClick(); });

    auto* right = new QVBoxLayout;
    PanelPreview = new QWidget(PageTemplates);
    PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
    PanelPreview->setMinimumSize(360, 203);
    PanelPreview->setStyleSheet(QStringLiteral("#PanelPreview { background: black; }"));
    PanelPreview->setAttribute(Qt::WA_StyledBackground);
    PanelPreview->installEventFilter(this);
    Image32TemplatePreview = new QLabel(PanelPreview);
    Image32TemplatePreview->setObjectName(QStringLiteral("Image32TemplatePreview"));
    Image32TemplatePreview->setAlignment(Qt::AlignCenter);
    Image32TemplatePreview->installEventFilter(this);
    // The video gets a panel of its own beside the picture's label, both children of PanelPreview.
    // OpenPlayerFileTemplate and ClosePlayerFileTemplate swap the two, so normally one of them is
    // shown.
    PanelPreviewVideo = new QWidget(PanelPreview);
    PanelPreviewVideo->setObjectName(QStringLiteral("PanelPreviewVideo"));
    PanelPreviewVideo->hide();
    right->addWidget(PanelPreview, 1);
    auto* controls = new QHBoxLayout;
    ButtonVideoPlay = new QToolButton(PageTemplates);
    ButtonVideoPlay->setObjectName(QStringLiteral("ButtonVideoPlay"));
    ButtonVideoPlay->setToolTip(QStringLiteral("Воспроизвести"));
    ButtonVideoPlay->setCheckable(true);
    ButtonVideoPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ButtonVideoStop = new QToolButton(PageTemplates);
    ButtonVideoStop->setObjectName(QStringLiteral("ButtonVideoStop"));
    ButtonVideoStop->setToolTip(QStringLiteral("Стоп"));
    ButtonVideoStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    TrackBarVideoPlayer = new QSlider(Qt::Horizontal, PageTemplates);
    TrackBarVideoPlayer->setObjectName(QStringLiteral("TrackBarVideoPlayer"));
    TrackBarVideoPlayer->setEnabled(false);
    controls->addWidget(ButtonVideoPlay);
    controls->addWidget(ButtonVideoStop);
    controls->addWidget(TrackBarVideoPlayer, 1);
    right->addLayout(controls);
    right->addStretch(0);
    row->addLayout(right, 1);
    connect(ButtonVideoPlay, &QToolButton::clicked, this, [this] {
        // The button's state follows the player, not the click.
        ButtonVideoPlay->setChecked(FFmpegPlayer && FFmpegPlayer->Playing());
        // True marks a click by the user, which permits a download when the video is not on disk
        // yet.
        OpenPlayerFileTemplate(true);
    });
    connect(ButtonVideoStop, &QToolButton::clicked, this, &TFormWizardEmpty::ClosePlayerFileTemplate);
    connect(TrackBarVideoPlayer, &QSlider::sliderPressed, this,
            &TFormWizardEmpty::TrackBarVideoPlayerChangePosBegin);
    // A move of the handle merely starts SeekTimer; the seek itself is done in SeekTimerTimer.
    // sliderMoved comes from dragging and not from setValue, so the progress timer's updates of
    // the bar do not cause seeks.
    connect(TrackBarVideoPlayer, &QSlider::sliderMoved, this, [this] { SeekTimer->start(); });
    connect(TrackBarVideoPlayer, &QSlider::sliderReleased, this,
            &TFormWizardEmpty::TrackBarVideoPlayerChangePosEnd);
    // The player is built on PanelPreviewVideo, so that panel has to exist before this line and
    // must outlive the player's use of it.
    FFmpegPlayer = std::make_unique<TMyFFPlayer>(PanelPreviewVideo);
}

// Returns the row as an index into the parallel template lists, or -1. A list widget can have a
// current row that is not selected, so both are checked; the range check covers moments when the
// widget and the lists differ in length.
int TFormWizardEmpty::SelectedTemplate() const {
    const int row = ListBoxTemplates ? ListBoxTemplates->currentRow() : -1;
    return row >= 0 && row < TemplatesList.size() && ListBoxTemplates->currentItem() &&
                   ListBoxTemplates->currentItem()->isSelected()
               ? row
               : -1;
}

QString TFormWizardEmpty::SelectedTemplateFolder() const {
    const int i = SelectedTemplate();
    // The entries of TemplatesList end in a backslash, which chopped(1) removes before a slash
    // takes its place: "Sunny\" becomes the root folder plus "Sunny/". Without a selection the
    // result is empty, so callers check SelectedTemplate before using a path built on it.
    return i < 0 ? QString() : ShowsEmptyFolder() + QString(TemplatesList[i]).chopped(1) + QLatin1Char('/');
}

// Rebuilds the catalogue from the subfolders of ShowsEmptyFolder. A folder is listed if its
// picture loads and its Info.txt gives at least an ID and a name; otherwise it is skipped
// silently. The show file and the video are not required here, as both can be downloaded later.
void TFormWizardEmpty::FillListTemplates() {
    setUpdatesEnabled(false);
    ListBoxTemplates->clear();
    // These lists and TemplatesPreviewList run in parallel with the widget's rows: index i means
    // the same template in each. They are cleared together and filled together.
    for (QStringList* list : {&TemplatesList, &TemplatesIDList, &TemplatesVersionList, &TemplatesNamesList,
                              &TemplatesText1List, &TemplatesText2List, &TemplatesSpecInfoList})
        list->clear();
    TemplatesPreviewList.clear();
    const QString root = ShowsEmptyFolder();
    QStringList folders;
    if (!root.isEmpty()) GetFolderContent(root, &folders, nullptr);
    const QString language = LanguageName ? LanguageName() : QStringLiteral("English");
    for (const QString& name : folders) {
        const QString folder = root + name + QLatin1Char('/');
        const QString preview = folder + QStringLiteral("Preview.jpg");
        const QString info = folder + QStringLiteral("Info.txt");
        if (!QFileInfo(preview).isFile() || !QFileInfo(info).isFile()) continue;
        TBitmap32 picture;
        // The loader returns an error text, so an empty string means success.
        if (!LoadPictureToBitmap32(&picture, preview, 0, 0).isEmpty()) continue;
        ResizeBitmap32(&picture, 120, kWizardEmptyRowHeight - 12, true);
        QString text;
        if (!ReadTextFile(info, &text)) continue;
        TLangIniFile ini;
        ini.LoadFromText(text);
        QString values[6];
        static const char* const keys[] = {"ID", "Version", "Name", "Text1", "Text2", "SpecInfo"};
        // Reads all six values from one section and overwrites what an earlier call left, so
        // languages are never mixed within a template. If the interface language's section has a
        // Name but no ID, the second call takes the texts from English as well.
        auto read = [&](const QString& Section) {
            for (int k = 0; k < 6; ++k)
                values[k] = ini.ReadString(Section, QLatin1String(keys[k]), QString());
        };
        read(language);
        if (values[0].isEmpty() || values[2].isEmpty()) read(QStringLiteral("English"));
        if (values[0].isEmpty() || values[2].isEmpty()) continue;
        // A template without a version counts as tier 0. The word is needed later:
        // OnStartDownloadVideoPreview builds the package name from it and refuses an empty one.
        if (values[1].isEmpty()) values[1] = EditionTierWord(0);
        // Everything that can reject a folder lies above this point. A "continue" placed between
        // these appends would shift the lists against each other, and a row would show another
        // template's data.
        TemplatesList << name + QLatin1Char('\\');
        TemplatesIDList << values[0];
        TemplatesVersionList << values[1];
        TemplatesNamesList << values[2];
        TemplatesText1List << values[3];
        TemplatesText2List << values[4];
        TemplatesSpecInfoList << values[5];
        TemplatesPreviewList.push_back(picture.ToImage());
        // The item is just a placeholder for the row; drawTemplateRow paints its contents by row
        // number.
        ListBoxTemplates->addItem(QString());
    }
    // The page starts with nothing chosen, so SelectedTemplate gives -1 until the user clicks a
    // row.
    ListBoxTemplates->setCurrentRow(-1);
    ListBoxTemplates->clearSelection();
    setUpdatesEnabled(true);
    UpdateComponents(true);
}

// Paints one row: the picture on the left, then the name, up to two lines of Text1 and one line of
// Text2. A row beyond the lists is left unpainted, which protects the indexing below.
void TFormWizardEmpty::drawTemplateRow(QPainter& P, const QStyleOptionViewItem& Option, int Row) const {
    if (Row < 0 || Row >= TemplatesList.size()) return;
    const QRect r = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    const QColor listColour = ListBoxTemplates->palette().color(QPalette::Base);
    // Only an exactly white list background counts as light; any other colour gets the palette for
    // dark lists.
    const bool light = listColour == QColor(Qt::white);
    P.save();
    if (selected)
        PaintWizardSelection(P, r, listColour);
    else
        P.fillRect(r, listColour);
    QColor c1, c2, c3;
    if (light) {
        c1 = QColor(0x22, 0x22, 0x22);
        c2 = selected ? QColor(0x22, 0x22, 0x22) : QColor(0x44, 0x44, 0x44);
        c3 = selected ? QColor(0x44, 0x44, 0x44) : QColor(0x66, 0x66, 0x66);
    } else {
        // On a dark list the selected row switches to dark text, the reverse of its neighbours, so
        // these colours depend on what PaintWizardSelection paints beneath them.
        c1 = selected ? QColor(Qt::black) : QColor(Qt::white);
        c2 = selected ? QColor(0x44, 0x44, 0x44) : QColor(0xBB, 0xBB, 0xBB);
        c3 = selected ? QColor(0x66, 0x66, 0x66) : QColor(0x88, 0x88, 0x88);
    }
    const QImage& picture = TemplatesPreviewList[size_t(Row)];
    // Centres the picture vertically: one 68 pixels high in a row of 80 starts 6 pixels down.
    P.drawImage(r.left() + 8, r.top() + (r.height() - picture.height()) / 2, picture);
    QFont f = Option.font;
    f.setPointSize(11);
    f.setBold(true);
    P.setFont(f);
    int y = r.top() + 4;
    // The text starts at 136: 8 pixels of margin, 120 for the picture and 8 more. In a row 380
    // wide that starts at 0, right() is 379, which leaves 379 - 20 - 136 = 223 pixels for the
    // text.
    const int left = r.left() + 136, width = r.right() - 20 - left;
    const int h1 = P.fontMetrics().height();
    P.setPen(c1);
    P.drawText(QRect(left, y, width, h1), Qt::AlignVCenter | Qt::TextSingleLine,
               P.fontMetrics().elidedText(TemplatesNamesList[Row], Qt::ElideRight, width));
    y += h1 + 2;
    f.setPointSize(9);
    f.setBold(false);
    P.setFont(f);
    const int h2 = P.fontMetrics().height();
    P.setPen(c2);
    // Text1 wraps within a box two lines high. The next line's position is counted from the box
    // and not from the text, so Text2 stands at the same height in every row, however short Text1
    // is.
    P.drawText(QRect(left, y, width, 2 * h2), Qt::TextWordWrap, TemplatesText1List[Row]);
    y += 2 * h2 + 4;
    P.setPen(c3);
    P.drawText(QRect(left, y, width, h2), Qt::AlignVCenter | Qt::TextSingleLine,
               P.fontMetrics().elidedText(TemplatesText2List[Row], Qt::ElideRight, width));
    P.restore();
}

// Marks the choice as new, then swaps the picture before closing the player. Closing brings the
// picture's label back to the front, so the new template's picture appears and not the old one.
// ModifiedSelectTemplate stays set until StartLoadTempSlideShow succeeds.
void TFormWizardEmpty::ListBoxTemplatesClick() {
    ModifiedWizard = true;
    ModifiedSelectTemplate = true;
    LoadPlayerPreviewTemplate();
    ClosePlayerFileTemplate();
}

void TFormWizardEmpty::LoadPlayerPreviewTemplate() {
    const QString file = SelectedTemplateFolder() + QStringLiteral("Preview.jpg");
    TBitmap32 picture;
    // Without a selection the path would be a bare "Preview.jpg" in the working directory, so the
    // selection is tested first. In each failing case the label is emptied, so that no other
    // template's picture stays on show.
    if (SelectedTemplate() < 0 || !QFileInfo(file).isFile() ||
        !LoadPictureToBitmap32(&picture, file, PanelPreview->width(), PanelPreview->height()).isEmpty()) {
        Image32TemplatePreview->clear();
        return;
    }
    // The picture is fitted to the panel as it is now, with its proportions kept.
    Image32TemplatePreview->setPixmap(QPixmap::fromImage(
        picture.ToImage().scaled(PanelPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Places the video within the panel with its proportions kept. A player that reports no frame size
// gets the whole panel.
QRect TFormWizardEmpty::PreviewVideoRect(QPoint FrameSize) const {
    if (FrameSize.x() <= 0 || FrameSize.y() <= 0) return PanelPreview->rect();
    const TRect r =
        GetFitRect(TRect{0, 0, PanelPreview->width(), PanelPreview->height()}, FrameSize.x(), FrameSize.y());
    // QRect takes both corners as inside the rectangle, hence part of the subtraction. A fit of 0,
    // 0, 360, 203 becomes the corners (0, 1) and (358, 201), an area of 359 by 201 that stays
    // within the fit.
    return QRect(QPoint(r.Left, r.Top + 1), QPoint(r.Right - 2, r.Bottom - 2));
}

// Serves the play button and the end of a download. With a file already in the player it toggles
// between play and pause; otherwise it opens the chosen template's video, or fetches it first if
// FromUser allows that.
void TFormWizardEmpty::OpenPlayerFileTemplate(bool FromUser) {
    if (!FFmpegPlayer) return;
    if (FFmpegPlayer->Opening() || FFmpegPlayer->Playing()) {
        FFmpegPlayer->PlayPause();
        ButtonVideoPlay->setChecked(FFmpegPlayer->Playing());
        return;
    }
    if (SelectedTemplate() < 0) return;
    const QString file = SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi");
    if (!QFileInfo(file).isFile()) {
        // After a download this method is called with FromUser false. If the file is still absent
        // then, it returns quietly instead of starting one download after another.
        if (FromUser) StartDownloadVideoPreviewTemplate();
        return;
    }
    try {
        if (!FFmpegPlayer->OpenFile(file, true)) return;
    } catch (const std::exception& e) {
        ShowMessageBox(MSG_ERR_NOT_LOAD_FILE + QLatin1Char('\n') + QStringLiteral("std::exception :") +
                           QString::fromUtf8(e.what()),
                       MB_ICONWARNING);
        return;
    }
    // From here on the file is open. The failures above leave the picture, the bar and the timer
    // as they were.
    ProgressVideoTimer->start();
    TrackBarVideoPlayer->setEnabled(true);
    PanelPreviewVideo->setGeometry(PreviewVideoRect(FFmpegPlayer->FrameSize()));
    PanelPreviewVideo->show();
    PanelPreviewVideo->raise();
    Image32TemplatePreview->hide();
    FFmpegPlayer->UpdateScreenPosition();
    // The bar counts thousands of the player's time units, which also keeps the value within an
    // int. A duration of 12,345,678 gives a maximum of 12,345, and seeking there asks for
    // 12,345,000. ProgressVideoTimerTimer and the seeks use the same factor, so it has to change
    // everywhere at once.
    TrackBarVideoPlayer->setMaximum(int(FFmpegPlayer->Duration() / 1000));
    ButtonVideoPlay->setChecked(true);
}

// Returns the page from the video to the still picture. It may be called with no file open, as
// every click on a template does, and does nothing before the timer exists.
void TFormWizardEmpty::ClosePlayerFileTemplate() {
    if (!ProgressVideoTimer) return;
    // Stopped first, so that no tick moves the bar again after its reset.
    ProgressVideoTimer->stop();
    TrackBarVideoPlayer->setValue(0);
    TrackBarVideoPlayer->setEnabled(false);
    ButtonVideoPlay->setChecked(false);
    Image32TemplatePreview->show();
    Image32TemplatePreview->raise();
    if (FFmpegPlayer) FFmpegPlayer->CloseFile();
    PanelPreviewVideo->hide();
}

void TFormWizardEmpty::ProgressVideoTimerTimer() {
    if (!FFmpegPlayer) return;
    TrackBarVideoPlayer->setValue(int(FFmpegPlayer->Time() / 1000));
    ButtonVideoPlay->setChecked(FFmpegPlayer->Playing());
    // The end is recognised by two signs together: the bar stands at its maximum and the player no
    // longer plays. A video paused in the middle therefore stays open. The bar limits the value to
    // its maximum, so a time slightly past the end counts too.
    if (TrackBarVideoPlayer->value() >= TrackBarVideoPlayer->maximum() && !ButtonVideoPlay->isChecked()) {
        ClosePlayerFileTemplate();
        return;
    }
    FFmpegPlayer->UpdateScreenPosition();
}

// Starts a drag. The progress timer is halted, as its ticks would pull the handle back to the
// playing position.
void TFormWizardEmpty::TrackBarVideoPlayerChangePosBegin() {
    ProgressVideoTimer->stop();
    FDraggingVideoBar = true;
    // Remembers whether to resume: 1 for playing, 0 for not playing. The end of the drag sets it
    // to -1, which stands for no drag.
    FSeekWasPlaying = FFmpegPlayer && FFmpegPlayer->Playing() ? 1 : 0;
    if (FSeekWasPlaying == 1) FFmpegPlayer->Pause(true);
    SeekTimer->start();
}

void TFormWizardEmpty::SeekTimerTimer() {
    // Seeks while the handle is still held, so the last argument is false;
    // TrackBarVideoPlayerChangePosEnd passes true for the final position. The flag keeps a late
    // tick from seeking after the release.
    if (FDraggingVideoBar && FFmpegPlayer)
        FFmpegPlayer->Seek(int64_t(TrackBarVideoPlayer->value()) * 1000, false);
}

void TFormWizardEmpty::TrackBarVideoPlayerChangePosEnd() {
    SeekTimer->stop();
    FDraggingVideoBar = false;
    if (FFmpegPlayer) {
        FFmpegPlayer->Seek(int64_t(TrackBarVideoPlayer->value()) * 1000, true);
        // Resumes a video that played before the drag. PlayPause is a toggle, so it is called only
        // if the seek has not already left the player running; otherwise it would pause it.
        if (FSeekWasPlaying == 1 && !FFmpegPlayer->Playing()) FFmpegPlayer->PlayPause();
    }
    FSeekWasPlaying = -1;
    // The progress timer returns only if a file is still open, since the player may hold none by
    // now.
    if (FFmpegPlayer && FFmpegPlayer->Opening()) ProgressVideoTimer->start();
}

// ---- the preview video's download -------------------------------------------------------

void TFormWizardEmpty::StartDownloadVideoPreviewTemplate() {
    // The dialog's caption is its own ("Loading..." in the interface language).
    TFormProgress progress(this);
    // The dialog calls this back to start the transfer, so the bar and the stop flag exist before
    // the thread that uses them.
    progress.OnProgressEvent = [this](TFormProgress* Sender) { OnStartDownloadVideoPreview(Sender); };
    progress.CancelClosesDialog = false;
    // OnFinishDownloadVideoPreview reaches the dialog through this pointer. The dialog is local to
    // this method, so the pointer is cleared as soon as exec returns; a thread that finishes
    // during the wait below then finds null and leaves the dialog alone.
    FDownloadProgress = &progress;
    const int result = progress.exec();
    FDownloadProgress = nullptr;
    // A cancelled transfer still runs and holds the dialog's stop flag and
    // bar: it is stopped and waited for before the dialog goes.
    if (FDownloadThread) {
        FDownloadThread->Terminate();
        FDownloadThread->WaitFor();
        FDownloadThread.reset();
    }
    // Only a download that finished without a stop or an error gives 1, and then the video opens
    // at once.
    if (result == 1) OpenPlayerFileTemplate(false);
}

void TFormWizardEmpty::OnStartDownloadVideoPreview(TFormProgress* Sender) {
    const int i = SelectedTemplate();
    const QString id = i >= 0 ? TemplatesIDList[i] : QString();
    const QString tier = i >= 0 ? TemplatesVersionList[i] : QString();
    const QString server = WizardEmptyTemplatesServer();
    if (id.isEmpty() || tier.isEmpty() || server.isEmpty()) {
        // Without an identity, a tier or a server there is nothing to ask for.
        ShowMessageBox(MSG_ERR_NOT_DOWNLOAD_PREVIEW_TEMPLATE, MB_ICONINFORMATION);
        Sender->SetModalResult(2);
        return;
    }
    const QString url = server + QStringLiteral("video-preview/") + ShowTemplatePackageName(id, tier) +
                        QStringLiteral(".avi");
    // The thread is created suspended, so its limit, ownership and callback are set before it
    // runs. Start comes last for that reason.
    FDownloadThread = std::make_unique<TDownloadFileThread>(
        true, url, SelectedTemplateFolder() + QStringLiteral("PreviewVideo.avi"),
        Sender->ProgressData(0, 100));
    TDownloadFileThread* thread = FDownloadThread.get();
    thread->MaxBytes = kPreviewVideoMaxBytes;
    // FDownloadThread owns the object. If the thread also freed itself, it would be deleted twice.
    thread->FreeOnTerminate = false;
    // It ends before StartDownloadVideoPreviewTemplate returns, the wizard still there.
    thread->OnTerminate = [this](TThread* T) {
        OnFinishDownloadVideoPreview(static_cast<TDownloadFileThread*>(T));
    };
    thread->Start();
}

// Turns the end of the transfer into the dialog's result, which ends exec in
// StartDownloadVideoPreviewTemplate: 1 for success, 2 otherwise.
void TFormWizardEmpty::OnFinishDownloadVideoPreview(TDownloadFileThread* Thread) {
    TFormProgress* progress = FDownloadProgress;
    if (!progress) return;
    // The stop is tested before the error, so a user who cancelled sees no error message for the
    // broken transfer.
    if (progress->Stop) {
        progress->SetModalResult(2);
    } else if (!Thread->ErrMessage().isEmpty()) {
        LogWarning(QStringLiteral("Template preview video not fetched: ") + Thread->ErrMessage());
        ShowMessageBox(MSG_ERR_NOT_DWNLD_TEMPLATE, MB_ICONINFORMATION);
        progress->SetModalResult(2);
    } else {
        progress->SetModalResult(1);
    }
}

// ---- loading the chosen template --------------------------------------------------------

bool TFormWizardEmpty::StartLoadTempSlideShow() {
    // Cleared before the attempt, so that a failed or cancelled load leaves no template active.
    // LoadTempProjectEvent fills these again once the show has been read.
    ActiveTemplate.clear();
    ActiveTemplateId.clear();
    ActiveTemplateUserName.clear();
    TemplateSpecInfo.clear();
    DefaultSlideTime = -1;
    TFormProgress progress(this);
    progress.OnProgressEvent = [this](TFormProgress* Sender) { LoadTempProjectEvent(Sender); };
    // A download holds the dialog's stop flag and bar: Cancel stops it, and
    // the dialog goes only when the download has ended.
    progress.CancelClosesDialog = false;
    if (progress.exec() != 1) return false;
    // Reached only after a successful load; after a failure the choice still counts as not loaded.
    ModifiedSelectTemplate = false;
    return true;
}

// Can run in two passes. If the show file is on disk, it is loaded directly. If not, the first
// pass starts the download and returns without a modal result, so the dialog stays open, and a
// later pass with the marker in DataStr does the loading.
void TFormWizardEmpty::LoadTempProjectEvent(TFormProgress* Sender) {
    auto fail = [Sender] {
        // A cancel by the user ends the dialog without a message.
        if (!Sender->Stop) ShowMessageBox(MSG_ERR_NOT_LOAD_TEMPLATE, MB_ICONINFORMATION);
        Sender->SetModalResult(2);
    };
    const int i = SelectedTemplate();
    if (i < 0 || Sender->Stop) {
        fail();
        return;
    }
    const QString folder = SelectedTemplateFolder();
    const QString file = folder + QStringLiteral("ShowTemplate.tmpfs");
    const bool downloaded = Sender->DataStr == kWizardEmptyDownloadMarker;
    if (!QFileInfo(file).isFile()) {
        // With the marker set the file was already asked for once, so its absence is now an error
        // and not a reason for another download.
        if (downloaded || !ActionsEmptyTemplates) {
            fail();
            return;
        }
        Sender->DataStr = kWizardEmptyDownloadMarker;
        ActionsEmptyTemplates->StartDownloadTemplate(folder, Sender->ProgressData(0, 20));
        return;
    }
    // The download was given the bar's range from 0 to 20, so loading after it goes on at 20;
    // without a download it starts at 0.
    Sender->SetPosition(downloaded ? 20 : 0);
    QString error;
    if (!TempSlideShow->LoadFromFile(file, TempSettings.get(), TempTrackList.get(), TempRecordsList.get(),
                                     &error)) {
        LogWarning(QStringLiteral("Empty template not read: ") + file + QStringLiteral(": ") + error);
        fail();
        return;
    }
    // Tidies the track list before MusicBox shows it, so the user does not see the repeats.
    RemoveDoubleTracksAndCuts();
    FoundBaseTracksInTemplate = TempTrackList->Count() > 0;
    CountSlides = 0;
    TotalSlideShowDuration = 0;
    CheckTrackNames(file);
    MusicBox->UpdateTrackList(0);
    Sender->SetModalResult(1);
    // A background the user has already chosen is kept; the template's own is taken only while
    // ModifiedBackground is false.
    if (!ModifiedBackground && TempSettings->DefaultBackgroundData)
        BackgroundData.Assign(TempSettings->DefaultBackgroundData.get());
    ActiveTemplate = WizardEmptyFolder + QLatin1Char('\\') + TemplatesNamesList[i];
    ActiveTemplateId = TemplatesIDList[i];
    ActiveTemplateUserName = TemplatesNamesList[i];
    TemplateSpecInfo = TemplatesSpecInfoList[i];
}

// Changes TempTrackList in place: first the repeated neighbours go, then the early cut ends are
// moved.
void TFormWizardEmpty::RemoveDoubleTracksAndCuts() {
    TTrackList& tracks = *TempTrackList;
    // Compares each track with the one before it, ignoring case, so A, a, B becomes A, B while A,
    // B, A stays. After a deletion the index stands still, because the following track has moved
    // into that place; this way three in a row shrink to one.
    for (int i = 1; i < tracks.Count();) {
        if (tracks.GetTrack(i)->FileName.compare(tracks.GetTrack(i - 1)->FileName, Qt::CaseInsensitive) == 0)
            tracks.DelTrack(i);
        else
            ++i;
    }
    // The template's music ends with its own fade: a cut ending early ends 6 s before the end.
    for (int i = 0; i < tracks.Count(); ++i) {
        TMusicTrack* t = tracks.GetTrack(i);
        // Times are in milliseconds. For a track of 200,000 a cut end of 100,000 moves to 194,000,
        // while 196,000 stays. For a track shorter than 6 s the limit is negative, so a cut end of
        // zero or more is untouched.
        if (t->CutEnd < t->Duration - 6000) t->CutEnd = t->Duration - 6000;
    }
}

// Passes MusicBox the template's display name for the track names. Without a selection the
// folder's name serves instead: ".../Sunny/ShowTemplate.tmpfs" gives "Sunny". An empty name leaves
// the tracks as they are.
void TFormWizardEmpty::CheckTrackNames(const QString& TemplateFileName) {
    const int i = SelectedTemplate();
    const QString name =
        i >= 0 ? TemplatesNamesList[i] : QFileInfo(QFileInfo(TemplateFileName).path()).completeBaseName();
    if (name.isEmpty()) return;
    MusicBox->CheckTrackNames(name);
}
