/*
 * Fills the placeholder groups of a collage slide with files the user picks. ReadFromSlide sorts
 * the slide's layers into per-group lists and has SetCountLayers build one grid slot per list. The
 * add, delete and preview-number paths then all write slots through setSlot. ApplyToSlide walks
 * the slots and hands each chosen file to the layers in the list of the same position. That link
 * is purely positional, so slots are emptied or replaced in place, never removed, and
 * ReadFromSlide must run before ApplyToSlide.
 */
#include "DlgAfterCollage.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "EffectsAndCropData.h"
#include "FormUtilsViews.h"
#include "HeicLoader.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SourceDataUtils.h"
#include "TThumbnailGrid.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"
#include "VideoThumbnail.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <map>
#include <mutex>

namespace {

constexpr int kCollageClientWidth = 640;
constexpr int kCollageClientHeight = 440;
// Serves as the grid's thumbnail width, the size asked of the video thumbnailer and the width of
// the plain placeholder.
constexpr int kCollageSlotSize = 140;

// The parent given here owns the widget, so the dialog's raw member pointers need no delete.
template <typename T> T* collageNamed(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A slot's picture: a HEIC or AVIF photo through the program's loader at a
// small size, any other file (or one the loader cannot read) as it is.
QImage collageSlotPicture(const QString& File, bool Video) {
    // Stays null when nothing can read the file; setSlot relies on that to decide on a plain
    // placeholder.
    QImage picture;
    if (Video) {
        int64_t duration = 0;
        GetVideoFrameThumbnail(false, File, kCollageSlotSize, duration, &picture);
        return picture;
    }
    if (IsHeicOrAvifFile(File)) LoadHeicVclBitmap(File, &picture, 256);
    if (picture.isNull()) picture.load(File);
    return picture;
}

// Compares whole paths without regard to case.
bool sameCollageFile(const QString& A, const QString& B) {
    return A.toLower() == B.toLower();
}

// The function-local static is built on first use, so a chooser can be registered before any
// dialog exists, whatever the order of static initialisation.
TCollageFilesChooser& collageFilesChooser() {
    static TCollageFilesChooser chooser;
    return chooser;
}
} // namespace

TFormAfterCollage::TFormAfterCollage(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfterCollage"));
    setWindowTitle(QStringLiteral("Добавление коллажа"));
    resize(kCollageClientWidth, kCollageClientHeight);
    setMinimumSize(kCollageClientWidth, kCollageClientHeight);
    LabelTitle = collageNamed<QLabel>(this, "LabelTitle");
    LabelTitle->setGeometry(24, 12, 592, 24);
    QFont title = LabelTitle->font();
    title.setPixelSize(16);
    title.setBold(true);
    LabelTitle->setFont(title);
    LabelSubTitle = collageNamed<QLabel>(this, "LabelSubTitle");
    LabelSubTitle->setGeometry(24, 38, 592, 20);
    BrowserImages = collageNamed<TThumbnailGrid>(this, "BrowserImages");
    BrowserImages->setGeometry(24, 80, 420, 290);
    BrowserImages->ThumbWidth = kCollageSlotSize;
    BrowserImages->ThumbHeight = 105;
    ButtonAddPhoto = collageNamed<QPushButton>(this, "ButtonAddPhoto");
    ButtonAddPhoto->setText(QStringLiteral("Добавить фото"));
    ButtonAddPhoto->setGeometry(460, 80, 156, 34);
    ButtonAddVideo = collageNamed<QPushButton>(this, "ButtonAddVideo");
    ButtonAddVideo->setText(QStringLiteral("Добавить видео"));
    ButtonAddVideo->setGeometry(460, 158, 156, 34);
    // Hidden because ButtonDel takes the same place at y 158. ReadFromSlide later shows and moves
    // the buttons in steps of 78 pixels: 80, 158 and 236.
    ButtonAddVideo->hide();
    ButtonDel = collageNamed<QPushButton>(this, "ButtonDel");
    ButtonDel->setText(QStringLiteral("Убрать из списка"));
    ButtonDel->setGeometry(460, 158, 156, 34);
    CheckBoxNoShow = collageNamed<QCheckBox>(this, "CheckBoxNoShow");
    CheckBoxNoShow->setText(QStringLiteral("Не показывать этот диалог"));
    CheckBoxNoShow->setGeometry(24, 392, 300, 26);
    ButtonEdit = collageNamed<QPushButton>(this, "ButtonEdit");
    ButtonEdit->setText(QStringLiteral("Применить"));
    ButtonEdit->setDefault(true);
    // Laid out from the right edge: 640 - 24 - 220 - 8 puts this button at x 388, and ButtonCancel
    // follows at 506, ending at 616, level with the 24 pixel margin.
    ButtonEdit->setGeometry(kCollageClientWidth - 24 - 2 * 110 - 8, 390, 110, 30);
    ButtonCancel = collageNamed<QPushButton>(this, "ButtonCancel");
    ButtonCancel->setText(QStringLiteral("Отмена"));
    ButtonCancel->setGeometry(kCollageClientWidth - 24 - 110, 390, 110, 30);
    // Started by the first showEvent; 600 ms later it brings the window to the front once.
    TimerActivate = new QTimer(this);
    TimerActivate->setInterval(600);
    TimerActivate->setSingleShot(true);
    connect(TimerActivate, &QTimer::timeout, this, [this] {
        TimerActivate->stop();
        raise();
        activateWindow();
    });
    // The result 1 equals QDialog::Accepted, but ButtonCancel gives 2, while a plain reject gives
    // 0. A caller must therefore compare with 1, as testing for non-zero would take a cancel for
    // consent.
    connect(ButtonEdit, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonAddPhoto, &QPushButton::clicked, this, [this] { ButtonAddPhotoClick(); });
    connect(ButtonAddVideo, &QPushButton::clicked, this, [this] { ButtonAddVideoClick(); });
    connect(ButtonDel, &QPushButton::clicked, this, [this] { ButtonDelClick(); });
    // A scroll area gets its mouse events on the viewport, so the filter has to sit there and not
    // on the grid itself.
    BrowserImages->viewport()->installEventFilter(this);
    TranslateForm(this, QStringLiteral("VERSION715"));
    ApplySkinIfAny(this);
    SetThumbnailShadow(BrowserImages);
    AlignThumbnailGrid(BrowserImages);
    // The registered chooser is looked up at each call, so one set after this dialog was built
    // still counts. With none set the list is empty and AddFiles changes nothing.
    ChooseFiles = [](bool Video) {
        const TCollageFilesChooser& chooser = collageFilesChooser();
        return chooser ? chooser(Video) : QStringList();
    };
}

TFormAfterCollage::~TFormAfterCollage() {
    // Runs however the dialog was closed, cancel included, so the bool pointed to must outlive the
    // dialog. The check box is still alive here, since child widgets are deleted later, by the
    // base class destructor.
    if (ShowDlgAfterCollage) *ShowDlgAfterCollage = !CheckBoxNoShow->isChecked();
}

bool TFormAfterCollage::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != BrowserImages->viewport()) return QDialog::eventFilter(Watched, Event);
    // The grid leaves clicks to its owner: a press on a slot selects it, so
    // the delete and add buttons act on the slot the user pointed at.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // Buttons other than the left give -1, so they neither select nor open the chooser, yet
        // the press is still consumed below.
        const int index =
            mouse->button() == Qt::LeftButton ? BrowserImages->ItemAt(mouse->position().toPoint()) : -1;
        if (index >= 0 && Event->type() == QEvent::MouseButtonPress) BrowserImages->SetSelectedIndex(index);
        if (index >= 0 && Event->type() == QEvent::MouseButtonDblClick) BrowserImagesDblClick(index);
        BrowserImages->setFocus(Qt::MouseFocusReason);
        // Consumes the event, so the grid's own handler does not see presses or double clicks.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFormAfterCollage::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Later shows, after a hide for instance, do not raise the window again.
    if (FFirstActivate) {
        FFirstActivate = false;
        TimerActivate->start();
    }
}

// The path doubles as the mark of an empty slot: IsEmptySlot compares a slot's FileName with it.
// What GetLangImagesPath returns must therefore stay the same while slots are filled.
QString TFormAfterCollage::EmptyPhotoPicture() {
    return GetLangImagesPath() + QStringLiteral("CollageAdd.png");
}

QString TFormAfterCollage::EmptyVideoPicture() {
    return GetLangImagesPath() + QStringLiteral("CollageAddVideo.png");
}

void TFormAfterCollage::ReadFromSlide(TSlide* Slide) {
    SlideGroupLayers.clear();
    SlideGroupVideoLayers.clear();
    // The maps sort by group number and close gaps: photo groups 7, 2 and 5 become slots 0, 1 and
    // 2 for groups 2, 5 and 7. A number used by both image and video layers gets a slot of each
    // kind.
    std::map<int, std::vector<TVeyLayerImage*>> photos;
    std::map<int, std::vector<TVeyLayerVideo*>> videos;
    if (Slide)
        for (TLayer* layer : Slide->Layers()) {
            if (auto* image = dynamic_cast<TVeyLayerImage*>(layer);
                image && image->GroupID >= kFirstTemplateGroup && image->GroupID <= kLastTemplateGroup)
                photos[image->GroupID].push_back(image);
            else if (auto* video = dynamic_cast<TVeyLayerVideo*>(layer);
                     video && video->GroupID >= kFirstTemplateGroup && video->GroupID <= kLastTemplateGroup)
                videos[video->GroupID].push_back(video);
        }
    for (auto& [group, layers] : photos)
        SlideGroupLayers.push_back(layers);
    for (auto& [group, layers] : videos)
        SlideGroupVideoLayers.push_back(layers);
    // ApplyToSlide uses these counts to turn slot positions back into list positions, so they must
    // match the two lists.
    CountPhoto = int(SlideGroupLayers.size());
    CountVideo = int(SlideGroupVideoLayers.size());
    SetCountLayers(CountPhoto, CountVideo);
    const bool both = CountPhoto > 0 && CountVideo > 0;
    ButtonAddPhoto->setVisible(CountPhoto > 0);
    // A slide without placeholders, or a null one, also shows the video button and takes the last
    // layout below.
    ButtonAddVideo->setVisible(CountVideo > 0 || CountPhoto == 0);
    if (both) {
        ButtonAddVideo->move(ButtonAddVideo->x(), 158);
        ButtonDel->move(ButtonDel->x(), 236);
        LabelTitle->setText(CAPTION_COLLAGE_TITLE_3);
        LabelSubTitle->setText(CAPTION_COLLAGE_SUBTITLE_3);
        ButtonDel->setText(CAPTION_COLLAGE_DEL_3);
    } else if (CountPhoto > 0) {
        ButtonDel->move(ButtonDel->x(), 158);
        LabelTitle->setText(CAPTION_COLLAGE_TITLE_1);
        LabelSubTitle->setText(CAPTION_COLLAGE_SUBTITLE_1);
        ButtonDel->setText(CAPTION_COLLAGE_DEL_1);
    } else {
        ButtonAddVideo->move(ButtonAddVideo->x(), 80);
        ButtonDel->move(ButtonDel->x(), 158);
        LabelTitle->setText(CAPTION_COLLAGE_TITLE_2);
        LabelSubTitle->setText(CAPTION_COLLAGE_SUBTITLE_2);
        ButtonDel->setText(CAPTION_COLLAGE_DEL_2);
    }
}

void TFormAfterCollage::setSlot(int Index, const QString& File, bool Video) {
    if (Index < 0 || Index >= BrowserImages->Count()) return;
    TThumbnailItem item;
    item.Tag = Video ? kCollageVideoSlot : kCollagePhotoSlot;
    item.FileName = File;
    item.Picture = collageSlotPicture(File, Video && !IsEmptySlot(Index) && File != EmptyVideoPicture());
    // A chosen file that cannot be read keeps a null picture, but its name is still stored in the
    // slot, so ApplyToSlide will use it.
    if (item.Picture.isNull() && (File == EmptyPhotoPicture() || File == EmptyVideoPicture())) {
        // No language picture: a plain slot with a plus.
        item.Picture = QImage(kCollageSlotSize, 105, QImage::Format_RGB32);
        item.Picture.fill(QColor(220, 220, 220));
    }
    // The item is replaced by delete and insert, so the selection is noted before and set again
    // after; AddFiles and ButtonDelClick work on the selected slot.
    const bool selected = BrowserImages->SelectedIndex() == Index;
    BrowserImages->Delete(Index);
    BrowserImages->Insert(Index, item);
    if (selected) BrowserImages->SetSelectedIndex(Index);
}

void TFormAfterCollage::SetCountLayers(int CountImages, int CountVideos) {
    BrowserImages->Clear();
    for (int i = 0; i < CountImages + CountVideos; ++i) {
        // With 2 photo and 1 video groups, slots 0 and 1 are photos and slot 2 is the video.
        const bool video = i >= CountImages;
        TThumbnailItem item;
        item.Tag = video ? kCollageVideoSlot : kCollagePhotoSlot;
        // The bare item has to be in the grid first, because setSlot ignores an index outside it.
        BrowserImages->Add(item);
        setSlot(i, video ? EmptyVideoPicture() : EmptyPhotoPicture(), video);
    }
    if (BrowserImages->Count() > 0) BrowserImages->SetSelectedIndex(0);
}

bool TFormAfterCollage::IsEmptySlot(int Index) const {
    if (Index < 0 || Index >= BrowserImages->Count()) return false;
    const QString& file = BrowserImages->Item(Index).FileName;
    // An empty name counts too, which covers an item just added by SetCountLayers and not yet
    // given its placeholder.
    return file.isEmpty() || sameCollageFile(file, EmptyPhotoPicture()) ||
           sameCollageFile(file, EmptyVideoPicture());
}

void TFormAfterCollage::AddPhotosFromStandardPreview(const QStringList& IndexsList) {
    for (const QString& line : IndexsList) {
        const QString number = line.trimmed();
        if (number.isEmpty()) continue;
        // Only a number names a standard preview picture.
        bool ok = false;
        // Words, negative numbers and values too large for uint are skipped. Leading zeros vanish,
        // so "007" names 7.jpg.
        const uint value = number.toUInt(&ok, 10);
        if (!ok) continue;
        int slot = -1;
        for (int i = 0; i < BrowserImages->Count() && slot < 0; ++i)
            if (BrowserImages->Item(i).Tag == kCollagePhotoSlot && IsEmptySlot(i)) slot = i;
        if (slot < 0) break;
        const QString file = ProgramFolder() + QStringLiteral("Resources/Previews/%1.jpg").arg(value);
        if (QFileInfo::exists(file)) setSlot(slot, file, false);
    }
}

void TFormAfterCollage::AddFiles(const QStringList& Files, bool Video, bool DoubleClicked) {
    const TBusyCursor busy;
    const int tag = Video ? kCollageVideoSlot : kCollagePhotoSlot;
    bool first = true;
    for (const QString& file : Files) {
        int slot = -1;
        const int selected = BrowserImages->SelectedIndex();
        // Only a double click may overwrite a filled slot, and only with the first file. With
        // photo slots 1 and 2 empty and 2 selected, files a, b and c put a in slot 2 and b in slot
        // 1; c finds no room.
        if (first && selected >= 0 && BrowserImages->Item(selected).Tag == tag &&
            (IsEmptySlot(selected) || DoubleClicked))
            slot = selected;
        first = false;
        for (int i = 0; i < BrowserImages->Count() && slot < 0; ++i)
            if (BrowserImages->Item(i).Tag == tag && IsEmptySlot(i)) slot = i;
        // All files of one call share a kind, so when one finds no slot the rest would not either.
        if (slot < 0) break;
        setSlot(slot, file, Video);
    }
}

void TFormAfterCollage::ButtonAddPhotoClick() {
    // The chooser returns before AddFiles starts, so the busy cursor there is not yet set while
    // the user chooses.
    if (ChooseFiles) AddFiles(ChooseFiles(false), false, false);
}

void TFormAfterCollage::ButtonAddVideoClick() {
    if (ChooseFiles) AddFiles(ChooseFiles(true), true, false);
}

void TFormAfterCollage::BrowserImagesDblClick(int Index) {
    if (Index < 0 || Index >= BrowserImages->Count() || !ChooseFiles) return;
    // AddFiles takes no index and aims at the selected slot, so the double-clicked one must be
    // selected first.
    BrowserImages->SetSelectedIndex(Index);
    const bool video = BrowserImages->Item(Index).Tag == kCollageVideoSlot;
    AddFiles(ChooseFiles(video), video, true);
}

void TFormAfterCollage::ButtonDelClick() {
    const int index = BrowserImages->SelectedIndex();
    if (index < 0) return;
    const bool video = BrowserImages->Item(index).Tag == kCollageVideoSlot;
    // Puts the placeholder back instead of deleting the item, which would shift later slots onto
    // the wrong groups.
    setSlot(index, video ? EmptyVideoPicture() : EmptyPhotoPicture(), video);
}

// The layers come from the lists ReadFromSlide stored, not from Slide, which only goes to the
// change scope. Pass the slide that was read, with its layers still alive, since the lists hold
// raw pointers.
void TFormAfterCollage::ApplyToSlide(TSlide* Slide) {
    TSlideContainer* show = SlideContainer.get();
    const TBusyCursor busy;
    // Lives to the end of the method, so both loops run inside it.
    const TSlideChangeScope change(show, Slide);
    // The grid bound is needed besides CountPhoto because SetCountLayers can rebuild the grid
    // without touching the counts.
    for (int i = 0; i < CountPhoto && i < BrowserImages->Count(); ++i) {
        if (IsEmptySlot(i) || BrowserImages->Item(i).Tag != kCollagePhotoSlot) continue;
        const QString file = BrowserImages->Item(i).FileName;
        for (TVeyLayerImage* layer : SlideGroupLayers[size_t(i)]) {
            // Looks at the layer's present group number, which may have changed since
            // ReadFromSlide.
            if (layer->GroupID <= 0) continue;
            layer->EffectsAndCropData->ReplaceImageFileName(file, QString(), true, false);
            layer->UpdateTexture(show, true, true);
        }
    }
    for (int i = 0; i < CountVideo && CountPhoto + i < BrowserImages->Count(); ++i) {
        // Video slots follow the photo slots: with 3 photo groups, the second video group (i = 1)
        // is slot 4.
        const int slot = CountPhoto + i;
        if (IsEmptySlot(slot) || BrowserImages->Item(slot).Tag != kCollageVideoSlot) continue;
        const QString file = BrowserImages->Item(slot).FileName;
        for (TVeyLayerVideo* layer : SlideGroupVideoLayers[size_t(i)])
            layer->ReplaceVideo(file, true, true);
    }
}

// Replaces any earlier chooser, also for open dialogs that kept their default ChooseFiles; an
// empty function unsets it.
void SetCollageFilesChooser(TCollageFilesChooser Chooser) {
    collageFilesChooser() = std::move(Chooser);
}
