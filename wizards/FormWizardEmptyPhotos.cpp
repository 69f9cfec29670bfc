// The empty-template wizard's photos and videos page: the item grid with its
// floating turn and crop buttons, adding pictures, a folder and videos,
// removing, clearing, moving, shuffling and sorting the items, cropping and
// turning one.
#include "FormWizardEmpty.h"

#include "CommonUtils.h"
#include "ControlArt.h"
#include "DlgCropPhoto.h"
#include "DlgCropVideo.h"
#include "FormWizard.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "SourceDataUtils.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"
#include "VeyMessageDialog.h"
#include "VeyTemplatesUtils.h"
#include "VideoThumbnail.h"
#include "WizardPhotoOrder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <random>

namespace {

// Side of a grid cell's picture in pixels, and the size photos are loaded at. Video frames are
// asked for at 128 instead, which fits within it.
constexpr int kWizardEmptyThumb = 130;

QToolButton* wizardEmptyTool(QWidget* Parent, const char* Name, const QString& Hint) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setToolTip(Hint);
    b->setFixedSize(28, 28);
    return b;
}

} // namespace

// Gives a null image when no frame can be read, which CropItem takes as a sign to keep the old
// thumbnail.
QImage WizardEmptyVideoThumbnail(const QString& FileName, const QString& CropInfo) {
    TBitmap32 frame;
    int64_t duration = 0;
    if (!GetVideoFrameThumbnail32(false, FileName, 128, duration, &frame) || frame.Empty()) return {};
    const TCropInfo crop = CropInfoFromString(CropInfo);
    // The cut comes before the turn, so a video's crop rectangle refers to the unturned frame.
    // RotateItem depends on this and leaves the rectangle of a video alone when it changes the
    // rotation.
    CropBitmap32Relative(&frame, crop.Rect);
    // The turn of the picture: a quarter turn counter-clockwise per 90 degrees.
    switch (crop.Rotation) {
    // The bitmap calls count the other way round from Rotation, so 90 uses Rotate270 and 270 uses
    // Rotate90. RotateItem pairs its step of plus 90 with Rotate270 in the same way, so a
    // thumbnail made afresh matches one turned in place.
    case 90:
        frame.Rotate270();
        break;
    case 180:
        frame.Rotate180();
        break;
    case 270:
        frame.Rotate90();
        break;
    default:
        break;
    }
    return frame.ToImage();
}

void TFormWizardEmpty::createPagePhotos() {
    auto* column = new QVBoxLayout(PageImages);
    column->setContentsMargins(16, 10, 16, 8);
    auto* tools = new QHBoxLayout;
    ButtonAddPhotos1 = new QPushButton(QStringLiteral("Добавить фото"), PageImages);
    ButtonAddPhotos2 = new QPushButton(QStringLiteral("Добавить папку"), PageImages);
    ButtonAddVideos = new QPushButton(QStringLiteral("Добавить видео"), PageImages);
    ButtonDelPhotos = new QPushButton(QStringLiteral("Удалить"), PageImages);
    ButtonClearPhotos = new QPushButton(QStringLiteral("Очистить"), PageImages);
    ButtonRandom = new QPushButton(QStringLiteral("Перемешать"), PageImages);
    // The two arrays are matched by position, so a button added to one needs its name at the same
    // place in the other, and the loop count of 6 has to follow.
    const char* names[] = {"ButtonAddPhotos1", "ButtonAddPhotos2",  "ButtonAddVideos",
                           "ButtonDelPhotos",  "ButtonClearPhotos", "ButtonRandom"};
    QPushButton* buttons[] = {ButtonAddPhotos1, ButtonAddPhotos2,  ButtonAddVideos,
                              ButtonDelPhotos,  ButtonClearPhotos, ButtonRandom};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setObjectName(QLatin1String(names[i]));
        buttons[i]->setMinimumHeight(30);
        tools->addWidget(buttons[i]);
    }
    ButtonMoveImage1 = wizardEmptyTool(PageImages, "ButtonMoveImage1", QStringLiteral("Переместить назад"));
    ButtonMoveImage2 = wizardEmptyTool(PageImages, "ButtonMoveImage2", QStringLiteral("Переместить вперед"));
    DressGlyph(*ButtonMoveImage1, QStringLiteral("Tool.Previous"));
    DressGlyph(*ButtonMoveImage2, QStringLiteral("Tool.Next"));
    tools->addWidget(ButtonMoveImage1);
    tools->addWidget(ButtonMoveImage2);
    tools->addStretch(1);
    PanelSort = new QWidget(PageImages);
    PanelSort->setObjectName(QStringLiteral("PanelSort"));
    auto* sortRow = new QHBoxLayout(PanelSort);
    sortRow->setContentsMargins(0, 0, 0, 0);
    LabelSort1 = new QLabel(QStringLiteral("Сортировка файлов:"), PanelSort);
    LabelSort1->setObjectName(QStringLiteral("LabelSort1"));
    LabelSort2 = new QLabel(CAPTION_WIZARD_SORT_1, PanelSort);
    LabelSort2->setObjectName(QStringLiteral("LabelSort2"));
    QFont underlined = LabelSort2->font();
    underlined.setUnderline(true);
    LabelSort2->setFont(underlined);
    // A QLabel has no clicked signal, so both labels pass their events to the form's event filter
    // to act as links.
    for (QLabel* l : {LabelSort1, LabelSort2}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        sortRow->addWidget(l);
    }
    column->addLayout(tools);

    BrowserPhotos = new TThumbnailGrid(PageImages);
    BrowserPhotos->setObjectName(QStringLiteral("BrowserPhotos"));
    BrowserPhotos->ThumbWidth = kWizardEmptyThumb;
    BrowserPhotos->ThumbHeight = kWizardEmptyThumb;
    BrowserPhotos->SetHorizBorder(12);
    BrowserPhotos->VertBorder = 12;
    BrowserPhotos->Shadow.On = true;
    BrowserPhotos->Shadow.Radius = 4;
    BrowserPhotos->Shadow.Offset = QPoint(2, 2);
    BrowserPhotos->Shadow.Intensity = 0.6;
    BrowserPhotos->setContextMenuPolicy(Qt::CustomContextMenu);
    BrowserPhotos->viewport()->installEventFilter(this);
    // Remembers where each cell was last drawn. The vector is brought to the item count while
    // painting, so cells that have not been drawn yet hold an empty rectangle.
    BrowserPhotos->OnAfterDrawItem = [this](QPainter&, int Index, const QRect& R) {
        if (BrowserPhotosRects.size() != size_t(BrowserPhotos->Count()))
            BrowserPhotosRects.resize(size_t(BrowserPhotos->Count()));
        if (Index >= 0 && Index < BrowserPhotos->Count()) BrowserPhotosRects[size_t(Index)] = R;
    };
    // The turn and crop buttons float over the selected cell, so they have to be placed again
    // whenever the grid scrolls.
    connect(BrowserPhotos->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFormWizardEmpty::UpdateCropButtonPos);
    column->addWidget(BrowserPhotos, 1);
    // The order sits under the grid, where the long order names have room.
    auto* sortLine = new QHBoxLayout;
    sortLine->addStretch(1);
    sortLine->addWidget(PanelSort);
    column->addLayout(sortLine);
    LabelEmptyPhotos =
        new QLabel(QStringLiteral("Для добавления фотографий в слайд-шоу дважды кликните мышью..."),
                   BrowserPhotos->viewport());
    LabelEmptyPhotos->setObjectName(QStringLiteral("LabelEmptyPhotos"));
    LabelEmptyPhotos->setAlignment(Qt::AlignCenter);
    // The label covers the empty grid; without this attribute it would swallow the double click
    // that its own text invites.
    LabelEmptyPhotos->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelEmptyPhotos->setStyleSheet(QStringLiteral("color: #888888;"));

    // Both are children of the viewport, so UpdateCropButtonPos can place them in viewport
    // coordinates. They stay hidden until it finds a selected cell in view.
    ButtonRotate = wizardEmptyTool(BrowserPhotos->viewport(), "ButtonRotate", QStringLiteral("Повернуть"));
    ButtonCrop = wizardEmptyTool(BrowserPhotos->viewport(), "ButtonCrop", QStringLiteral("Кадрировать"));
    ButtonRotate->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Wizard.Rotate")))));
    ButtonCrop->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Wizard.Crop")))));
    ButtonRotate->hide();
    ButtonCrop->hide();

    PopupMenuPhotos = new QMenu(this);
    ItemAddPhotos1 = PopupMenuPhotos->addAction(QStringLiteral("Добавить фото..."));
    ItemAddPhotos2 = PopupMenuPhotos->addAction(QStringLiteral("Добавить папку с фото..."));
    ItemAddVideos1 = PopupMenuPhotos->addAction(QStringLiteral("Добавить видео..."));
    PopupMenuPhotos->addSeparator();
    ItemDelPhotos = PopupMenuPhotos->addAction(QStringLiteral("Удалить"));
    ItemClearPhotos = PopupMenuPhotos->addAction(QStringLiteral("Очистить..."));
    ItemAddPhotos1->setObjectName(QStringLiteral("ItemAddPhotos1"));
    ItemAddPhotos2->setObjectName(QStringLiteral("ItemAddPhotos2"));
    ItemAddVideos1->setObjectName(QStringLiteral("ItemAddVideos1"));
    ItemDelPhotos->setObjectName(QStringLiteral("ItemDelPhotos"));
    ItemClearPhotos->setObjectName(QStringLiteral("ItemClearPhotos"));

    PopupMenuSort = new QMenu(this);
    // Action groups are exclusive by default. Two of them let the one menu hold a checked order
    // and a checked direction side by side.
    auto* orders = new QActionGroup(PopupMenuSort);
    auto* directions = new QActionGroup(PopupMenuSort);
    auto sortItem = [this](QActionGroup* Group, const char* Name, const QString& Caption) {
        QAction* a = PopupMenuSort->addAction(Caption);
        a->setObjectName(QLatin1String(Name));
        a->setCheckable(true);
        Group->addAction(a);
        // The triggered signal comes from a user's choice and not from setChecked, so checking the
        // two defaults below does not start a sort while the page is still being built.
        connect(a, &QAction::triggered, this, [this, a] { ItemSortClick(a); });
        return a;
    };
    ItemSort1 = sortItem(orders, "ItemSort1", QStringLiteral("По умолчанию"));
    ItemSort2 = sortItem(orders, "ItemSort2", QStringLiteral("По имени файла"));
    ItemSort3 = sortItem(orders, "ItemSort3", QStringLiteral("По дате съемки"));
    ItemSort4 = sortItem(orders, "ItemSort4", QStringLiteral("По размеру файла"));
    PopupMenuSort->addSeparator();
    ItemSortAB1 = sortItem(directions, "ItemSortAB1", QStringLiteral("По возрастанию"));
    ItemSortAB2 = sortItem(directions, "ItemSortAB2", QStringLiteral("По убыванию"));
    ItemSort1->setChecked(true);
    ItemSortAB1->setChecked(true);

    connect(ButtonAddPhotos1, &QPushButton::clicked, this, [this] { AddPhotos(false); });
    connect(ItemAddPhotos1, &QAction::triggered, this, [this] { AddPhotos(false); });
    connect(ButtonAddPhotos2, &QPushButton::clicked, this, &TFormWizardEmpty::AddPhotosFolder);
    connect(ItemAddPhotos2, &QAction::triggered, this, &TFormWizardEmpty::AddPhotosFolder);
    connect(ButtonAddVideos, &QPushButton::clicked, this, &TFormWizardEmpty::AddVideos);
    connect(ItemAddVideos1, &QAction::triggered, this, &TFormWizardEmpty::AddVideos);
    connect(ButtonDelPhotos, &QPushButton::clicked, this, &TFormWizardEmpty::DeletePhotos);
    connect(ItemDelPhotos, &QAction::triggered, this, &TFormWizardEmpty::DeletePhotos);
    connect(ButtonClearPhotos, &QPushButton::clicked, this, &TFormWizardEmpty::ClearPhotos);
    connect(ItemClearPhotos, &QAction::triggered, this, &TFormWizardEmpty::ClearPhotos);
    connect(ButtonRandom, &QPushButton::clicked, this, &TFormWizardEmpty::RandomPhotos);
    connect(ButtonMoveImage1, &QToolButton::clicked, this, &TFormWizardEmpty::MoveImagesBack);
    connect(ButtonMoveImage2, &QToolButton::clicked, this, &TFormWizardEmpty::MoveImagesForward);
    // The tag property holds the index that UpdateCropButtonPos last stored, so the click acts on
    // the item the button is floating over.
    connect(ButtonRotate, &QToolButton::clicked, this,
            [this] { RotateItem(ButtonRotate->property("tag").toInt()); });
    connect(ButtonCrop, &QToolButton::clicked, this,
            [this] { CropItem(ButtonCrop->property("tag").toInt()); });
    connect(BrowserPhotos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenuPhotos->popup(BrowserPhotos->mapToGlobal(At)); });
}

// ---- the item lists in step with the grid ----------------------------------------------

void TFormWizardEmpty::appendItem(const TWizardEmptyItem& Item, const QImage& Thumbnail,
                                  const QString& Caption) {
    TThumbnailItem thumb;
    thumb.Picture = Thumbnail;
    thumb.Caption = Caption;
    thumb.FileName = Item.FileName();
    // Cell i of the grid and Items[i] must describe the same file. Adding, removing and moving
    // therefore change both lists together, and code that touches only one would attach crops and
    // styles to the wrong picture.
    BrowserPhotos->Add(thumb);
    Items.push_back(Item);
}

void TFormWizardEmpty::removeItem(int Index) {
    if (Index < 0 || Index >= int(Items.size())) return;
    BrowserPhotos->Delete(Index);
    Items.erase(Items.begin() + Index);
}

// To is the place the item has after the move, not a gap between items. With A B C D, moving 0 to
// 2 first leaves B C D and then gives B C A D; moving 3 to 1 gives A D B C. Equal or out-of-range
// indexes do nothing.
void TFormWizardEmpty::MoveItem(int From, int To) {
    const int n = int(Items.size());
    if (From == To || From < 0 || To < 0 || From >= n || To >= n) return;
    BrowserPhotos->Move(From, To);
    TWizardEmptyItem item = std::move(Items[size_t(From)]);
    Items.erase(Items.begin() + From);
    Items.insert(Items.begin() + To, std::move(item));
}

// The indexes come out in ascending order. DeletePhotos, the two move methods and
// UpdateMoveButtons rely on that when they walk the list or take its front and back.
std::vector<int> TFormWizardEmpty::SelectedItems() const {
    std::vector<int> selected;
    for (int i = 0; i < BrowserPhotos->Count(); ++i)
        if (BrowserPhotos->IsSelected(i)) selected.push_back(i);
    return selected;
}

namespace {

// Size and date text of a new item (the file's own time; a picture's
// recorded date is not asked for).
void wizardEmptyFileFacts(const QString& FileName, TWizardEmptyItem& Item) {
    int64_t size = 0;
    QDateTime date;
    GetFileSizeAndDate(FileName, true, size, date);
    Item.Size = QString::number(size);
    // The date is kept as text, and SortPhotos parses it back with the same system locale and
    // PhotoDateFormat. A change to the format on one side alone would make the dates unreadable to
    // the sort.
    Item.Date = QLocale::system().toString(date, TFormWizard::PhotoDateFormat());
}

} // namespace

// Returns false with the grid and Items unchanged when the file is missing, does not load or gives
// an empty picture. An Index outside the grid, such as -1, means append.
bool TFormWizardEmpty::AddPhoto(int Index, bool ReplaceMode, const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return false;
    TBitmap32 picture;
    // The loader answers with a text that is empty on success.
    if (!LoadPictureToBitmap32(&picture, FileName, kWizardEmptyThumb, kWizardEmptyThumb, true).isEmpty())
        return false;
    if (picture.Width() <= 0 || picture.Height() <= 0) return false;
    // A tenth of excess is tolerated to spare a second scaling: the limit is 143 pixels, so a side
    // of 140 stays as it is and one of 160 is scaled down.
    if (picture.Width() > kWizardEmptyThumb * 1.1 || picture.Height() > kWizardEmptyThumb * 1.1)
        ResizeBitmap32(&picture, kWizardEmptyThumb, kWizardEmptyThumb, true);
    const QString caption = QFileInfo(FileName).fileName();
    const bool append = Index < 0 || Index >= BrowserPhotos->Count();
    // Index only decides between appending and not; the item to be replaced is the one selected in
    // the grid.
    const int target = append ? -1 : BrowserPhotos->SelectedIndex();
    if (!append && (target < 0 || target >= int(Items.size()))) return false;
    TWizardEmptyItem item;
    item.Entry = QStringLiteral("photo=") + FileName;
    wizardEmptyFileFacts(FileName, item);
    // An Index inside the grid without ReplaceMode also appends; nothing is inserted in the
    // middle.
    if (append || !ReplaceMode) {
        appendItem(item, picture.ToImage(), caption);
        return true;
    }
    // A replaced item starts afresh: no crop, no style of its own, full strength.
    Items[size_t(target)] = item;
    // Starting from the existing cell keeps its other settings. The cell is then taken out and put
    // back at the same index, so the grid stays in step with Items, and it is selected again
    // afterwards.
    TThumbnailItem thumb = BrowserPhotos->Item(target);
    thumb.Picture = picture.ToImage();
    thumb.Caption = caption;
    thumb.FileName = FileName;
    BrowserPhotos->Delete(target);
    BrowserPhotos->Insert(target, thumb);
    BrowserPhotos->SetSelectedIndex(target);
    return true;
}

bool TFormWizardEmpty::AddVideo(int, const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return false;
    QImage frame;
    int64_t duration = 0;
    // A readable frame is not enough: a file without a positive duration is refused too, before
    // either list is touched.
    if (!GetVideoFrameThumbnail(false, FileName, 128, duration, &frame) || duration <= 0 || frame.isNull())
        return false;
    TWizardEmptyItem item;
    item.Entry = QStringLiteral("video=") + FileName;
    wizardEmptyFileFacts(FileName, item);
    appendItem(item, frame, QFileInfo(FileName).fileName());
    return true;
}

// Add runs at once, inside this call, so callers may capture their locals by reference. It has to
// return normally, because the cursor, the scroll bar and the repainting are restored by the plain
// statements after it.
void TFormWizardEmpty::addFilesLocked(const std::function<void()>& Add, bool ScrollToEnd) {
    setUpdatesEnabled(false);
    BrowserPhotos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Add();
    if (ScrollToEnd && BrowserPhotos->Count() > 0) BrowserPhotos->ScrollIntoView(BrowserPhotos->Count() - 1);
    QApplication::restoreOverrideCursor();
    BrowserPhotos->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUpdatesEnabled(true);
    UpdateComponents(false);
    // The list keeps the order the user chose.
    ItemSortClick(nullptr);
}

void TFormWizardEmpty::AddPhotos(bool ReplaceMode) {
    if (!SelectPhotoFiles) return;
    // The argument is true when adding and false when replacing. In replace mode only the first
    // returned file is used, and the view is not scrolled to the end.
    const QStringList files = SelectPhotoFiles(!ReplaceMode);
    if (files.isEmpty()) return;
    addFilesLocked(
        [&] {
            ModifiedWizard = true;
            if (ReplaceMode) {
                AddPhoto(BrowserPhotos->SelectedIndex(), true, files.first());
                return;
            }
            for (const QString& file : files)
                AddPhoto(-1, false, file);
        },
        !ReplaceMode);
}

void TFormWizardEmpty::AddPhotosFolder() {
    const QString folder =
        SelectPhotoFolder ? SelectPhotoFolder() : SelectFolder(this, CAPTION_SELECT_FOLDER, QString());
    if (folder.isEmpty()) return;
    QStringList names;
    GetFolderContent(folder, nullptr, &names, -1, true, true);
    // With the default order SortPhotos leaves the items alone, so the order in which the names
    // are added here is the one the user sees.
    SortNatural(names);
    if (names.isEmpty()) {
        ShowMessageBox(MSG_INF_NOT_FOUND_IN_DIR, MB_ICONINFORMATION);
        return;
    }
    addFilesLocked(
        [&] {
            ModifiedWizard = true;
            for (const QString& name : names) {
                const QString file = QDir(folder).filePath(name);
                if (IsVideoFile(file))
                    AddVideo(-1, file);
                else
                    AddPhoto(-1, false, file);
            }
        },
        true);
}

void TFormWizardEmpty::AddVideos() {
    if (!SelectVideoFiles) return;
    const QStringList files = SelectVideoFiles();
    if (files.isEmpty()) return;
    addFilesLocked(
        [&] {
            ModifiedWizard = true;
            for (const QString& file : files)
                AddVideo(-1, file);
        },
        true);
}

void TFormWizardEmpty::DeletePhotos() {
    const std::vector<int> selected = SelectedItems();
    if (selected.empty()) return;
    // Removal runs from the highest index down, so the lower ones stay valid. With 1 and 3
    // selected, taking out 1 first would move the old item 3 to place 2, and the next removal
    // would hit its neighbour.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        removeItem(*it);
    ModifiedWizard = true;
    UpdateComponents(false);
}

void TFormWizardEmpty::ClearPhotos() {
    if (ShowMessageBox(MSG_QUE_CLEAR_WIZARD_EMPTY, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    BrowserPhotos->Clear();
    Items.clear();
    BrowserPhotosRects.clear();
    ModifiedWizard = true;
    UpdateComponents(false);
}

void TFormWizardEmpty::RandomPhotos() {
    BrowserPhotos->setUpdatesEnabled(false);
    // Switches to the default order first. If a sort by name stayed checked, the next files added
    // would run it again through addFilesLocked and undo the shuffle.
    ItemSortClick(ItemSort1);
    // Seeded once and kept between calls, so a further shuffle continues the sequence.
    static std::mt19937 random{std::random_device{}()};
    const int count = BrowserPhotos->Count();
    // Each place in turn sends its item to a random place, and the items between shift by one.
    // With an empty grid the loop is not entered, so the distribution is never built with the
    // invalid range 0 to -1.
    for (int p = 0; p < count; ++p) {
        const int d = std::uniform_int_distribution<int>(0, count - 1)(random);
        if (d != p) MoveItem(p, d);
    }
    BrowserPhotos->setUpdatesEnabled(true);
    ModifiedWizard = true;
    UpdateComponents(false);
}

void TFormWizardEmpty::MoveImagesBack() {
    std::vector<int> selected = SelectedItems();
    if (selected.empty()) return;
    // The default order does no sorting, so the indexes collected above remain valid. It also
    // keeps a later re-sort from undoing the manual move.
    ItemSortClick(ItemSort1);
    // Tracks which places hold selected items while they move. With 2 and 3 selected, 2 goes to 1
    // and frees its place, so 3 can follow to 2. With 0, 1 and 3 selected, 0 and 1 stay and 3 goes
    // to 2. This needs the ascending walk.
    std::vector<bool> marked(size_t(BrowserPhotos->Count()), false);
    for (int i : selected)
        marked[size_t(i)] = true;
    // A selected block touching the start stays where it is.
    for (int i : selected) {
        if (i == 0 || marked[size_t(i - 1)]) continue;
        MoveItem(i, i - 1);
        marked[size_t(i)] = false;
        marked[size_t(i - 1)] = true;
    }
    selected = SelectedItems();
    if (!selected.empty()) BrowserPhotos->ScrollIntoView(selected.front());
    ModifiedWizard = true;
    UpdateComponents(false);
    // At the start of the list the back button becomes disabled; the focus then passes to the
    // other button so that keyboard use can go on. The test has to follow the update of the
    // buttons.
    if (!ButtonMoveImage1->isEnabled() && ButtonMoveImage2->isEnabled()) ButtonMoveImage2->setFocus();
}

void TFormWizardEmpty::MoveImagesForward() {
    std::vector<int> selected = SelectedItems();
    if (selected.empty()) return;
    ItemSortClick(ItemSort1);
    const int last = BrowserPhotos->Count() - 1;
    std::vector<bool> marked(size_t(BrowserPhotos->Count()), false);
    for (int i : selected)
        marked[size_t(i)] = true;
    // The mirror of MoveImagesBack, walked from the end so that the front item of a block makes
    // room first: with 2 and 3 of five items selected, 3 goes to 4 and then 2 goes to 3.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int i = *it;
        if (i == last || marked[size_t(i + 1)]) continue;
        MoveItem(i, i + 1);
        marked[size_t(i)] = false;
        marked[size_t(i + 1)] = true;
    }
    selected = SelectedItems();
    if (!selected.empty()) BrowserPhotos->ScrollIntoView(selected.back());
    ModifiedWizard = true;
    UpdateComponents(false);
    if (!ButtonMoveImage2->isEnabled() && ButtonMoveImage1->isEnabled()) ButtonMoveImage1->setFocus();
}

void TFormWizardEmpty::UpdateMoveButtons() {
    const std::vector<int> selected = SelectedItems();
    const int count = BrowserPhotos->Count();
    bool back = false, forward = false;
    // With nothing selected, or everything, no move can change the order, so both buttons stay
    // off.
    if (!selected.empty() && int(selected.size()) < count) {
        // A selection without gaps spans exactly as many places as it has items. Of five items, 0
        // and 1 span two places, so only forward is possible. 0 and 2 span three places, so back
        // works as well, since 2 can still close up to 0.
        const bool oneRun = selected.back() - selected.front() + 1 == int(selected.size());
        back = selected.front() > 0 || !oneRun;
        forward = selected.back() < count - 1 || !oneRun;
    }
    ButtonMoveImage1->setEnabled(back);
    ButtonMoveImage2->setEnabled(forward);
}

void TFormWizardEmpty::UpdateCropButtonPos() {
    const int index = BrowserPhotos->SelectedIndex();
    // The tags are written even when the buttons end up hidden. With no selection they hold -1,
    // which RotateItem and CropItem refuse.
    ButtonRotate->setProperty("tag", index);
    ButtonCrop->setProperty("tag", index);
    const int viewY = BrowserPhotos->ViewY();
    // ItemRect counts from the top of the whole content, so the scroll offset is taken off: a cell
    // at 300 with the view scrolled by 250 lies at 50 in the viewport.
    const QRect r = index >= 0 ? BrowserPhotos->ItemRect(index).translated(0, -viewY) : QRect();
    const int gridHeight = BrowserPhotos->viewport()->height();
    // A cell that is partly in view still counts. One 150 high shows its buttons at a top of -149,
    // with one pixel row left, but not at -150.
    const bool show =
        index >= 0 && index < BrowserPhotos->Count() && r.top() > -r.height() && r.top() < gridHeight;
    ButtonRotate->setVisible(show);
    ButtonCrop->setVisible(show);
    if (!show) return;
    // Centres the pair with a gap of 6 between them. In a cell 130 wide the two buttons and the
    // gap take 62, which leaves 34 on either side.
    const int left = r.left() + (r.width() - ButtonRotate->width() - ButtonCrop->width() - 6) / 2;
    const int top = r.top() + (r.height() - ButtonRotate->height()) / 2;
    ButtonRotate->move(left, top);
    ButtonCrop->move(left + ButtonRotate->width() + 6, top);
    ButtonRotate->raise();
    ButtonCrop->raise();
}

// A null Item keeps the checked order and direction and just sorts again, which is how newly added
// files fall into place.
void TFormWizardEmpty::ItemSortClick(QAction* Item) {
    QAction* const orders[] = {ItemSort1, ItemSort2, ItemSort3, ItemSort4};
    if (Item) {
        // The checked order clicked again (name, date, size) turns the direction round.
        const bool reverse = Item != ItemSort1 && Item != ItemSortAB1 && Item != ItemSortAB2 &&
                             Item->property("wasChecked").toBool();
        // When the signal arrives the action is already checked, so isChecked cannot reveal a
        // repeated click; wasChecked, stored by the previous call, can. The first click on the
        // name order sorts in the current direction, the second one switches to the other.
        if (reverse) (ItemSortAB1->isChecked() ? ItemSortAB2 : ItemSortAB1)->setChecked(true);
        Item->setChecked(true);
    }
    int type = 1;
    for (int i = 0; i < 4; ++i) {
        // Stored after the reversal test above, ready for the next call; doing it earlier would
        // make a first click look like a repeated one.
        orders[i]->setProperty("wasChecked", orders[i]->isChecked());
        if (orders[i]->isChecked()) type = i + 1;
    }
    SortPhotos(type, ItemSortAB1->isChecked());
    const QString words[] = {CAPTION_WIZARD_SORT_1, CAPTION_WIZARD_SORT_2, CAPTION_WIZARD_SORT_3,
                             CAPTION_WIZARD_SORT_4};
    LabelSort2->setText(words[type - 1]);
    UpdateComponents(false);
    ModifiedWizard = true;
}

void TFormWizardEmpty::SortPhotos(int TypeSort, bool Ascending) {
    // Type 1, the default order, is no sort at all: the items stay as they are, and the order they
    // were added in is not brought back.
    if (TypeSort < 2 || TypeSort > 4) return;
    const int count = int(Items.size());
    // The sort works on original indexes and leaves Items alone until the moves at the end, so the
    // comparisons can read it freely.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    const QString format = TFormWizard::PhotoDateFormat();
    const QLocale locale = QLocale::system();
    // A date that does not read counts as the earliest there is.
    const QDateTime earliest(QDate(100, 1, 1), QTime(0, 0));
    // Dates are parsed once per item, and only for the date order, since a comparison runs many
    // times per item.
    std::vector<QDateTime> dates(static_cast<size_t>(count));
    if (TypeSort == 3)
        for (int i = 0; i < count; ++i) {
            const QDateTime d = locale.toDateTime(Items[size_t(i)].Date, format);
            dates[size_t(i)] = d.isValid() ? d : earliest;
        }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TWizardEmptyItem& ia = Items[size_t(a)];
        const TWizardEmptyItem& ib = Items[size_t(b)];
        switch (TypeSort) {
        case 2:
            return WizardCompareFileNames(ia.FileName(), ib.FileName()) < 0;
        case 3:
            return dates[size_t(a)] < dates[size_t(b)];
        default:
            return WizardFileSizeOf(ia.Size) < WizardFileSizeOf(ib.Size);
        }
    });
    // Reversing the whole result also reverses items with equal keys: two files of the same size
    // come out in the opposite of their former order when descending.
    if (!Ascending) std::reverse(order.begin(), order.end());
    // Each destination in turn takes the item the sort put there.
    std::vector<int> at(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        at[size_t(i)] = i; // at[p]: the original index now at p
    // For order 2 0 1, place 0 takes the item found at 2, after which at reads 2 0 1 and the other
    // places need no move. The places before dest are already final, so from is never smaller than
    // dest.
    for (int dest = 0; dest < count; ++dest) {
        const int from = int(std::find(at.begin(), at.end(), order[size_t(dest)]) - at.begin());
        if (from == dest) continue;
        // MoveItem carries the grid cell along with the item, so thumbnails need not be loaded
        // again. The lines after it repeat the same move in at, without which the next search
        // would give a stale place.
        MoveItem(from, dest);
        const int moved = at[size_t(from)];
        at.erase(at.begin() + from);
        at.insert(at.begin() + dest, moved);
    }
}

void TFormWizardEmpty::RotateItem(int Index) {
    if (Index < 0 || Index >= int(Items.size())) return;
    TWizardEmptyItem& item = Items[size_t(Index)];
    TCropInfo crop = CropInfoFromString(item.CropInfo);
    crop.Rotation = (crop.Rotation + 90) % 360;
    // A photo's crop rectangle turns along with the picture. A video's does not, because its frame
    // is cut before it is turned.
    if (!item.IsVideo()) crop.Rect = TurnWizardCropRect(crop.Rect);
    crop.ProportionIndex = TurnWizardCropProportions(crop.ProportionIndex);
    item.CropInfo = CropInfoToString(crop);
    // Turns the thumbnail already shown instead of loading the file again, so this works even when
    // the file is gone.
    TBitmap32 picture;
    picture.LoadFromImage(BrowserPhotos->Item(Index).Picture);
    picture.Rotate270();
    BrowserPhotos->SetItemPicture(Index, picture.ToImage());
    ModifiedWizard = true;
}

void TFormWizardEmpty::CropItem(int Index) {
    if (Index < 0 || Index >= int(Items.size())) return;
    TWizardEmptyItem& item = Items[size_t(Index)];
    TCropInfo crop = CropInfoFromString(item.CropInfo);
    if (!item.IsVideo()) {
        TFormCropPhoto dialog(this);
        dialog.LoadBitmap(item.FileName(), crop.Rect, crop.Rotation);
        dialog.ComboBoxProportions->setCurrentIndex(crop.ProportionIndex);
        dialog.CheckBoxAutoCrop->setChecked(crop.Proportion > 0);
        dialog.CheckBoxAutoCrop->hide();
        if (dialog.exec() != QDialog::Accepted) return;
        ModifiedWizard = true;
        // Also means that the hidden automatic crop box starts unchecked when this photo is opened
        // again, as it is checked only for a positive Proportion.
        crop.Proportion = -1;
        crop.ProportionIndex = dialog.ComboBoxProportions->currentIndex();
        crop.Rect = dialog.ALayerLocation;
        item.CropInfo = CropInfoToString(crop);
        // The dialog supplies the cut thumbnail, asked for at 170, which is 130 plus 40. If it
        // returns none, the old picture stays although the new crop is already stored.
        if (std::unique_ptr<TBitmap32> cut = dialog.GetCropIEBitmap(kWizardEmptyThumb + 40))
            BrowserPhotos->SetItemPicture(Index, cut->ToImage());
        return;
    }
    if (!QFileInfo(item.FileName()).isFile()) return;
    // The dialog works on copies, so leaving it with anything but 1 changes nothing in the item.
    // The rotation is not among them and is carried over unchanged.
    TFloatRect rect = crop.Rect;
    float proportion = crop.Proportion;
    int proportionIndex = crop.ProportionIndex;
    if (ShowCropVideoDialog(item.FileName(), false, rect, 0, proportion, proportionIndex) != 1) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ModifiedWizard = true;
    crop.Rect = rect;
    crop.Proportion = proportion;
    crop.ProportionIndex = proportionIndex;
    item.CropInfo = CropInfoToString(crop);
    const QImage thumb = WizardEmptyVideoThumbnail(item.FileName(), item.CropInfo);
    if (!thumb.isNull()) BrowserPhotos->SetItemPicture(Index, thumb);
    QApplication::restoreOverrideCursor();
}

void TFormWizardEmpty::photosMousePress(QMouseEvent* Event) {
    const int at = BrowserPhotos->ItemAt(Event->position().toPoint());
    const auto mods = Event->modifiers();
    if (at >= 0 && (mods & Qt::ControlModifier)) {
        // Control toggles the cell under the mouse: the wanted set is worked out first, then the
        // grid's selection is cleared and rebuilt from it.
        std::vector<int> selected = SelectedItems();
        const auto found = std::find(selected.begin(), selected.end(), at);
        if (found != selected.end())
            selected.erase(found);
        else
            selected.push_back(at);
        BrowserPhotos->ClearSelection();
        for (int i : selected)
            BrowserPhotos->AddToSelection(i);
    } else if (at >= 0 && (mods & Qt::ShiftModifier) && BrowserPhotos->SelectedIndex() >= 0) {
        const int from = BrowserPhotos->SelectedIndex();
        // Reduces the selection to the starting cell before the range is added, so cells from an
        // earlier, wider range drop out. From 5 to a press on 2, cells 2 to 5 end up selected.
        BrowserPhotos->SetSelectedIndex(from);
        for (int i = std::min(from, at); i <= std::max(from, at); ++i)
            BrowserPhotos->AddToSelection(i);
    } else if (!(at >= 0 && Event->button() == Qt::RightButton && BrowserPhotos->IsSelected(at))) {
        // Selects just the pressed cell, or passes -1 for a press beside the cells. A right press
        // on a cell that is already selected does not get here, so the context menu can act on the
        // whole selection.
        BrowserPhotos->SetSelectedIndex(at);
    }
    UpdateCropButtonPos();
    TimerUpdateComponents->start();
}

void TFormWizardEmpty::updateComponentsPhotos() {
    const int count = BrowserPhotos->Count();
    const bool selected = !SelectedItems().empty();
    LabelEmptyPhotos->setVisible(count == 0);
    // The label is no part of a layout, so it is fitted to the viewport again on each update.
    LabelEmptyPhotos->setGeometry(BrowserPhotos->viewport()->rect());
    ButtonDelPhotos->setEnabled(selected);
    ItemDelPhotos->setEnabled(selected);
    ButtonClearPhotos->setEnabled(count > 0);
    ItemClearPhotos->setEnabled(count > 0);
    // Shuffling and sorting need at least two items to have an effect.
    ButtonRandom->setEnabled(count >= 2);
    PanelSort->setVisible(count >= 2);
    UpdateMoveButtons();
    UpdateCropButtonPos();
}
