/*
 * Splits a gallery folder into its sub-folders: a category list beside the grid decides which
 * pictures are loaded. Row 0 stands for all categories and row i for CategoryFolders[i - 1], a
 * pairing that filling, selecting and the remembered row rely on. FormShow builds the list, then
 * selects a row, which loads the thumbnails through CategoryClick, and only after that looks for
 * GalleryFile among them. A fixed table gives known folders their captions, icons and sizes; other
 * folders show under their own names.
 */
#include "DlgGalleryCategory.h"
#include "ActionsSkins.h"

#include "FormUtilsViews.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// List row last confirmed with OK in the background gallery, shared by all forms; 0 is the entry
// for all categories.
int LastBackgroundCategory = 0;

std::function<int(TFormGalleryCategory&)>& GalleryCategoryAnswer() {
    static std::function<int(TFormGalleryCategory&)> answer;
    return answer;
}

namespace {

const QString kBackgroundFolder = QStringLiteral("Images\\Background");
const QString kAnimationPreviewFolder = QStringLiteral("Images\\Animation\\Preview");
constexpr int kRowHeight = 26;
constexpr int kIconSize = 16;
constexpr int kIconRole = Qt::UserRole + 1;

// A known gallery folder: the first entry's text, the sub-folders it names
// (with their icon, empty for the folder icon) and its thumbnail and window
// sizes (0 keeps the default).
struct TCategoryName {
    const char* Folder;
    // Held by address: the table is built once, but the text is read at each fill, so a later
    // change of the caption variable still shows.
    const QString* Text;
    const char* Icon;
};
struct TCategorySet {
    const char* GalleryFolder;
    const QString* FirstEntry;
    std::vector<TCategoryName> Names;
    QSize Thumb, Window;
};

// Must keep returning the one static table: categorySetOf hands out pointers into it.
const std::vector<TCategorySet>& categorySets() {
    static const std::vector<TCategorySet> sets = {
        {"Clipart",
         &CAPTION_ALL_CATEGORYS,
         {{"Animals", &CAPTION_CLIPART_CATEGORY_1, "animals"},
          {"Auto", &CAPTION_CLIPART_CATEGORY_2, "auto"},
          {"Beauty", &CAPTION_CLIPART_CATEGORY_3, "beauty"},
          {"Education", &CAPTION_CLIPART_CATEGORY_4, "education"},
          {"Flowers", &CAPTION_CLIPART_CATEGORY_5, "flowers"},
          {"Foods", &CAPTION_CLIPART_CATEGORY_6, "foods"},
          {"Medical", &CAPTION_CLIPART_CATEGORY_7, "medical"},
          {"Romantic", &CAPTION_CLIPART_CATEGORY_8, "romantic"},
          {"Sport", &CAPTION_CLIPART_CATEGORY_9, "sport"},
          {"Technical", &CAPTION_CLIPART_CATEGORY_10, "technical"},
          {"Tourism", &CAPTION_CLIPART_CATEGORY_11, "tourism"},
          {"Winter", &CAPTION_CLIPART_CATEGORY_12, "winter"},
          {"Misc", &CAPTION_CLIPART_CATEGORY_13, "misc"},
          {"Festive", &CAPTION_CLIPART_CATEGORY_FESTIVE, "festive"},
          {"Numbers", &CAPTION_CLIPART_CATEGORY_NUMBERS, "numbers"}},
         {},
         {760, 520}},
        {"Images\\Background",
         &CAPTION_BACKGROUND_ALL_CATEGORYS,
         {{"Category 1", &CAPTION_BACKGROUND_CATEGORY_1, ""},
          {"Category 2", &CAPTION_BACKGROUND_CATEGORY_2, ""},
          {"Category 3", &CAPTION_BACKGROUND_CATEGORY_3, ""},
          {"Category 4", &CAPTION_BACKGROUND_CATEGORY_4, ""}},
         {150, 100},
         {760, 520}},
        {"Images\\Sunlight",
         &CAPTION_SUNLIGHT_ALL_CATEGORYS,
         {{"Category 1", &CAPTION_SUNLIGHT_CATEGORY_1, ""},
          {"Category 2", &CAPTION_SUNLIGHT_CATEGORY_2, ""},
          {"Category 3", &CAPTION_SUNLIGHT_CATEGORY_3, ""}},
         {150, 100},
         {760, 520}},
        {"Images\\Animation\\Preview",
         &CAPTION_ANIM_CLIPART_ALL_CATEGORYS,
         {{"Christmas", &CAPTION_ANIM_CLIPART_CATEGORY_1, "winter"},
          {"Flowers", &CAPTION_ANIM_CLIPART_CATEGORY_2, "flowers"},
          {"Romance", &CAPTION_ANIM_CLIPART_CATEGORY_3, "romantic"},
          {"Travel", &CAPTION_ANIM_CLIPART_CATEGORY_4, "tourism"}},
         {},
         {760, 520}},
        {"Resources\\Animations\\Text", &CAPTION_ALL_CATEGORYS, {}, {200, 150}, {}},
    };
    return sets;
}

// Folder names compare without regard to letter case or separator.
bool sameFolder(const QString& A, const QString& B) {
    // "Images/Background/" and "images\background" give the same key and so count as one folder.
    return GalleryFolderKey(A) == GalleryFolderKey(B);
}

// Null for a folder without an entry. The whole path has to match, so a sub-folder such as
// "Clipart\Animals" does not inherit the set of "Clipart".
const TCategorySet* categorySetOf(const QString& GalleryFolder) {
    for (const TCategorySet& set : categorySets())
        if (sameFolder(QLatin1String(set.GalleryFolder), GalleryFolder)) return &set;
    return nullptr;
}

// The form's small icons: a folder, and one per theme (a coloured badge with
// the theme's initial), drawn once.
QPixmap categoryIcon(const QString& Name) {
    // Keyed by icon name, so rows with the same icon share one pixmap and repainting the list does
    // not draw it again.
    static QHash<QString, QPixmap> icons;
    auto found = icons.constFind(Name);
    if (found != icons.constEnd()) return *found;
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    if (Name.isEmpty()) {
        p.setPen(QColor(176, 128, 32));
        p.setBrush(QColor(250, 204, 92));
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 10), 1.5, 1.5);
        p.drawRect(QRectF(1.5, 2.5, 6, 2));
    } else {
        // The hue comes from the name's hash, so a theme keeps its colour without a table. The
        // remainder stays within 0 to 359, the hues fromHsv takes: a hash of 725 gives hue 5.
        const QColor colour = QColor::fromHsv(int(qHash(Name) % 360), 150, 210);
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont font;
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, Name.left(1).toUpper());
    }
    // Painting has to end before the pixmap is copied into the cache and returned.
    p.end();
    icons.insert(Name, icon);
    return icon;
}

// Category entries: rows of 26 pixels, the selected one on a gradient.
class TCategoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), kRowHeight);
    }
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        const QColor base = Option.palette.color(QPalette::Base);
        // The view paints its other rows with the same painter, so the pen and font set here must
        // not leak out.
        P->save();
        if (Option.state & QStyle::State_Selected) {
            // An exactly white base gets the blue gradient, any other base the yellow to orange
            // one; the text on both is black.
            const bool white = base == QColor(Qt::white);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, white ? QColor(0x9A, 0xEA, 0xFD) : QColor(0xFF, 0xE8, 0x90));
            g.setColorAt(1, white ? QColor(0x48, 0x9D, 0xF2) : QColor(0xF5, 0xA0, 0x50));
            P->fillRect(r, g);
            P->setPen(Qt::black);
        } else {
            P->fillRect(r, base);
            P->setPen(Option.palette.color(QPalette::Text));
        }
        // Rows without icon data, such as the first entry and folders missing from the table,
        // yield an empty name and so the folder icon.
        const QPixmap icon = categoryIcon(Index.data(kIconRole).toString());
        P->drawPixmap(r.left() + 8, r.top() + (r.height() - icon.height()) / 2, icon);
        QFont font = Option.font;
        font.setPointSize(10);
        P->setFont(font);
        // The text starts 32 pixels in: 8 before the icon, 16 for the icon and 8 after it. The
        // width shrinks by the same 32, which makes long names end in an ellipsis inside the row.
        const QRect text(r.left() + icon.width() + 16, r.top(), r.width() - icon.width() - 16, r.height());
        P->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(font).elidedText(Index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                  text.width()));
        P->restore();
    }
};

} // namespace

void UseCategoryListLook(QListWidget* List) {
    // setItemDelegate does not take ownership, so the list is made the delegate's parent and
    // deletes it.
    if (List) List->setItemDelegate(new TCategoryDelegate(List));
}

TFormGalleryCategory::TFormGalleryCategory(QWidget* Owner)
    : TGalleryForm(Owner, QStringLiteral("FormGalleryCategory")) {
    resize(760, 520);
    ListCategory = new QListWidget(this);
    ListCategory->setObjectName(QStringLiteral("ListCategory"));
    UseCategoryListLook(ListCategory);
    // With the list's width fixed, all extra width of the window goes to the grid.
    ListCategory->setFixedWidth(180);
    auto* lists = new QHBoxLayout;
    lists->addWidget(ListCategory);
    lists->addWidget(View, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(ButtonRow());

    TranslateForm(this, QStringLiteral("VERSION400"));
    ApplySkinIfAny(this);
    FitOpenFileButton();
    GifFilter = CAPTION_FILTER_GIF + QStringLiteral(" (*.gif)|*.gif");
    // Serves the user's own picks; code that changes the list blocks this signal and calls
    // CategoryClick itself when needed.
    connect(ListCategory, &QListWidget::itemSelectionChanged, this, [this] { CategoryClick(); });
}

TFormGalleryCategory::~TFormGalleryCategory() = default;

int TFormGalleryCategory::ShowModal() {
    FormShow();
    if (const auto& answer = GalleryCategoryAnswer()) return answer(*this);
    return exec();
}

// Rebuilds the list and CategoryFolders together, so that row i keeps matching folder i - 1. It
// selects no row and loads no pictures; FormShow does that next.
void TFormGalleryCategory::FillCategoryList() {
    // Keeps a selection change during the rebuild from running CategoryClick on a half-filled
    // list.
    const QSignalBlocker block(ListCategory);
    ListCategory->clear();
    CategoryFolders.clear();
    const TCategorySet* set = categorySetOf(GalleryFolderName);
    // Added before any folder is looked up, so row 0 exists even when the gallery folder is
    // missing.
    auto* first = new QListWidgetItem(set ? *set->FirstEntry : CAPTION_ALL_CATEGORYS);
    ListCategory->addItem(first);
    if (GalleryFolderName.isEmpty()) return;
    const QString folder = FindCaseInsensitive(ExePathBase(), GalleryFolderName);
    if (!folder.isEmpty()) GetSubFolders(folder, &CategoryFolders);
    // Moves the mixed category to the end: Flowers, Misc, Sport becomes Flowers, Sport, Misc. This
    // has to happen before the rows are made, or rows and folders would no longer match.
    for (int i = 0; i < CategoryFolders.size(); ++i)
        if (CategoryFolders[i].compare(QLatin1String("Misc"), Qt::CaseInsensitive) == 0) {
            CategoryFolders.move(i, CategoryFolders.size() - 1);
            break;
        }
    for (const QString& sub : CategoryFolders) {
        // The folder's own name stays as the text when the table has no caption for it.
        auto* item = new QListWidgetItem(sub);
        if (set)
            for (const TCategoryName& name : set->Names)
                if (sub.compare(QLatin1String(name.Folder), Qt::CaseInsensitive) == 0) {
                    item->setText(*name.Text);
                    item->setData(kIconRole, QLatin1String(name.Icon));
                }
        ListCategory->addItem(item);
    }
    if (set) {
        // Set before a category is loaded, since AddThumbnail scales each picture to this size. An
        // empty size leaves the current one: the text animations get 200 x 150 thumbnails but no
        // window size of their own.
        if (!set->Thumb.isEmpty()) {
            View->ThumbWidth = set->Thumb.width();
            View->ThumbHeight = set->Thumb.height();
        }
        if (!set->Window.isEmpty()) resize(set->Window);
    }
}

void TFormGalleryCategory::FormShow() {
    ShowGalleryTitle(*this, GalleryFolderName);
    FillCategoryList();
    int entry = 0;
    // The remembered row is used only if it still exists: with four sub-folders the list has five
    // rows, so 4 is accepted and 5 falls back to all categories.
    if (sameFolder(GalleryFolderName, kBackgroundFolder) && LastBackgroundCategory > 0 &&
        LastBackgroundCategory < ListCategory->count())
        entry = LastBackgroundCategory;
    SetSelectedCategory(entry);
    AlignGalleryView(View);
    // Runs after the category has loaded and selected its first picture, which this replaces when
    // GalleryFile is found.
    SelectGalleryFile();
}

int TFormGalleryCategory::CategoryCount() const {
    return ListCategory->count();
}

QString TFormGalleryCategory::CategoryText(int Index) const {
    // item returns null for a row out of range, which becomes an empty text.
    const QListWidgetItem* item = ListCategory->item(Index);
    return item ? item->text() : QString();
}

int TFormGalleryCategory::SelectedCategory() const {
    // -1 when the list has no current row.
    return ListCategory->currentRow();
}

void TFormGalleryCategory::SetSelectedCategory(int Index) {
    {
        // The signal is blocked and CategoryClick called directly, so the pictures load exactly
        // once, even when Index is already the current row and no signal would come.
        const QSignalBlocker block(ListCategory);
        ListCategory->setCurrentRow(Index);
    }
    CategoryClick();
}

// Reloads the grid for the current row; with no current row it stays empty.
void TFormGalleryCategory::CategoryClick() {
    ClearThumbnails();
    const int entry = ListCategory->currentRow();
    // All categories are appended in list order. Pictures lying directly in the gallery folder
    // appear only if they are numbered after a category, as FillCategory expects.
    if (entry == 0) {
        for (int i = 1; i <= CategoryFolders.size(); ++i)
            FillCategory(i);
    } else if (entry > 0) {
        FillCategory(entry);
    }
    View->SetSelectedIndex(View->Count() > 0 ? 0 : -1);
    ScrollToThumbnail(View, 0);
}

// Index is a list row, so 1 is the first folder; row 0 and rows past the end add nothing. It
// appends without clearing, which lets CategoryClick call it for one category after another.
void TFormGalleryCategory::FillCategory(int Index) {
    if (Index < 1 || Index > CategoryFolders.size()) return;
    const QString folder = FindCaseInsensitive(ExePathBase(), GalleryFolderName);
    if (folder.isEmpty()) return;
    const QString sub = CategoryFolders[Index - 1];
    // The category's own leading pictures lie beside its folder.
    for (int n = 1; n <= 20; ++n) {
        // For "Flowers" and n = 3 this is "Flowers (3).png". All twenty numbers are tried, so a
        // gap in the numbering does not hide the later ones.
        const QString file = QDir(folder).filePath(QStringLiteral("%1 (%2).png").arg(sub).arg(n));
        if (QFileInfo(file).isFile()) AddThumbnail(file);
    }
    for (const QString& file : GalleryPictures(GalleryFolderName + QLatin1Char('\\') + sub))
        AddThumbnail(file);
}

void TFormGalleryCategory::SelectGalleryFile() {
    // A miss keeps the first thumbnail that CategoryClick selected. Only loaded pictures are
    // searched, so a file from another category than the restored one is not found.
    SelectFile();
}

void TFormGalleryCategory::ButtonOkClick() {
    if (sameFolder(GalleryFolderName, kBackgroundFolder))
        LastBackgroundCategory = std::max(0, SelectedCategory());
    TGalleryForm::ButtonOkClick();
}

QString TFormGalleryCategory::OpenFileFilter() const {
    // The animation previews offer only GIF files; every other gallery uses the general picture
    // filter.
    return sameFolder(GalleryFolderName, kAnimationPreviewFolder) ? GifFilter : PictureFilter;
}
