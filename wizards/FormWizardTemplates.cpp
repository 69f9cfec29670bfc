// The template wizard's first page: the category list, the proportion filter,
// the thumbnail grid of templates with its badges, the search, deleting a
// user template, and loading the chosen template through the show-template
// controller (downloading it first when only its description is on disk).
#include "FormWizard.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsShowTemplates.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "DetachedSlideContainer.h"
#include "DlgProgress.h"
#include "FormTemplateSelectRatio.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "SlideShowSettings.h"
#include "TThumbnailGrid.h"
#include "TemplatesList.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyFilesUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeySlidesImageViewer.h"
#include "WebLinks.h"
#include "WizardFrame.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Qt::UserRole itself holds the raw folder name of a category row, so the delegate's own data
// starts one above it.
constexpr int kWizardIconRole = Qt::UserRole + 1;
constexpr int kWizardSeparatorRole = Qt::UserRole + 2;

// The category list's items: an icon left of the text, a separator in the
// two extra pixels of some items, the selected one on a blue gradient while
// the list has the focus, else an orange one.
class TWizardCategoryDelegate : public QStyledItemDelegate {
public:
    // The list is both the delegate's parent and the source of its colours. Qt deletes the
    // delegate with its parent, so FList stays valid for as long as the delegate paints.
    explicit TWizardCategoryDelegate(QListWidget* List) : QStyledItemDelegate(List), FList(List) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // With a font height of 16 a plain row is 28 pixels high and a row with a separator 30.
        // The 26 is a lower limit for small fonts and leaves room for the 20 pixel icon.
        const int base = std::max(Option.fontMetrics.height() + 12, 26);
        return QSize(100, base + (Index.data(kWizardSeparatorRole).toBool() ? 2 : 0));
    }

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        P->save();
        QRect r = Option.rect;
        if (Index.data(kWizardSeparatorRole).toBool()) {
            P->setPen(QColor(0xD0, 0xD0, 0xD0));
            P->drawLine(r.left() + 4, r.top(), r.right() - 4, r.top());
            // The row's rectangle gives up the two extra pixels from sizeHint here, so neither the
            // selection nor the background fill below can paint over the line just drawn.
            r.setTop(r.top() + 2);
        }
        // The selection's colours follow the list's colour (the skin), not the focus.
        const QColor listColour = FList->palette().color(QPalette::Base);
        if (Option.state & QStyle::State_Selected)
            PaintWizardSelection(*P, r, listColour);
        else
            P->fillRect(r, listColour);
        const QImage icon = Index.data(kWizardIconRole).value<QImage>();
        const int iconSize = 20;
        const QRect iconRect(r.left() + 6, r.top() + (r.height() - iconSize) / 2, iconSize, iconSize);
        if (!icon.isNull()) P->drawImage(iconRect, icon);
        P->setPen(Qt::black);
        // QRect::right() is left plus width minus one, so the icon's right edge is 25 pixels from
        // the row's left and the text starts at 33. The 4 on the right keeps long names off the
        // edge.
        P->drawText(r.adjusted(iconRect.right() + 8 - r.left(), 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    Index.data(Qt::DisplayRole).toString());
        P->restore();
    }

private:
    QListWidget* FList;
};

// Makes one of the grey notices laid over the thumbnail grid. It starts hidden and has no geometry
// of its own: updateComponentsTemplates and EditSearchChange stretch it over the viewport and
// decide when it shows. Mouse events pass through it, so the grid below still gets them.
QLabel* wizardInfoPanel(QWidget* Parent, const char* Name, const QString& Text) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QLatin1String(Name));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    label->setPalette(pal);
    label->hide();
    return label;
}

// Turns a path from the catalogue, which may use backslashes, into a file path. No separator is
// added, so Folder must already end in a slash, as ShowsFolder ensures: "Shows/" and
// "Kids\A\p.jpg" give "Shows/Kids/A/p.jpg".
QString wizardCatalogueFile(const QString& Folder, const QString& Relative) {
    return Folder + QString(Relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

// Returns a reference to the one static string, so a caller sets the override by assigning to it.
// While it is not empty it takes precedence over the application data folder in ShowsFolder.
QString& WizardShowsFolderOverride() {
    static QString folder;
    return folder;
}

// The result is either empty, when there is neither an override nor an AppDataManager, or ends in
// a slash. Callers append relative paths to it directly and depend on that slash.
QString TFormWizard::ShowsFolder() {
    QString folder = WizardShowsFolderOverride();
    if (folder.isEmpty() && AppDataManager)
        folder = AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/");
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Builds the page's widgets and wires their signals, but lists nothing: the categories come with
// the first showEvent. PageTemplates and EditSearch must exist before the call, since the layout
// is set on the one and the cancel button is placed inside the other.
void TFormWizard::createPageTemplates() {
    auto* row = new QHBoxLayout(PageTemplates);
    row->setContentsMargins(16, 10, 16, 8);
    auto* left = new QVBoxLayout;
    ListBoxFolders = new QListWidget(PageTemplates);
    ListBoxFolders->setObjectName(QStringLiteral("ListBoxFolders"));
    ListBoxFolders->setFixedWidth(210);
    ListBoxFolders->setItemDelegate(new TWizardCategoryDelegate(ListBoxFolders));
    ListBoxFolders->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    left->addWidget(ListBoxFolders, 1);
    ButtonBuyTemplates = new QPushButton(QStringLiteral("Новые шаблоны"), PageTemplates);
    ButtonBuyTemplates->setObjectName(QStringLiteral("ButtonBuyTemplates"));
    left->addWidget(ButtonBuyTemplates);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* ratios = new QHBoxLayout;
    auto ratioButton = [this, ratios](const char* Name, const QString& Caption) {
        auto* b = new QToolButton(PageTemplates);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumHeight(26);
        // The "tag" property, not the checked state, records which filter is active. Qt has
        // already checked the button when clicked arrives, so ButtonRatioClick needs the tag to
        // tell a new choice from a click on the active one.
        b->setProperty("tag", 0);
        ratios->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, b] { ButtonRatioClick(b); });
        return b;
    };
    ButtonRatioAll = ratioButton("ButtonRatioAll", QStringLiteral("Все размеры"));
    ButtonRatioHorz = ratioButton("ButtonRatioHorz", QStringLiteral("16:9"));
    ButtonRatioVert = ratioButton("ButtonRatioVert", QStringLiteral("9:16"));
    ButtonRatioInsta = ratioButton("ButtonRatioInsta", QStringLiteral("1:1"));
    ButtonRatioAll->setChecked(true);
    // Exactly one ratio button carries tag 1. The initial state is set here, and ButtonRatioClick
    // keeps the rule from then on.
    ButtonRatioAll->setProperty("tag", 1);
    ratios->addStretch(1);
    PanelDelTemplates = new QWidget(PageTemplates);
    PanelDelTemplates->setObjectName(QStringLiteral("PanelDelTemplates"));
    auto* delRow = new QHBoxLayout(PanelDelTemplates);
    delRow->setContentsMargins(0, 0, 0, 0);
    ButtonDelTemplates = new QPushButton(QStringLiteral("Удалить шаблон"), PanelDelTemplates);
    ButtonDelTemplates->setObjectName(QStringLiteral("ButtonDelTemplates"));
    delRow->addWidget(ButtonDelTemplates);
    ratios->addWidget(PanelDelTemplates);
    right->addLayout(ratios);

    BrowserTemplates = new TThumbnailGrid(PageTemplates);
    BrowserTemplates->setObjectName(QStringLiteral("BrowserTemplates"));
    BrowserTemplates->ThumbWidth = 200;
    BrowserTemplates->ThumbHeight = 150;
    BrowserTemplates->Shadow.On = true;
    BrowserTemplates->Shadow.Radius = 4;
    BrowserTemplates->Shadow.Offset = QPoint(2, 2);
    // Without tracking, Qt sends mouse moves only while a button is held, and the play link in
    // templatesViewportEvent would not react to hovering.
    BrowserTemplates->viewport()->setMouseTracking(true);
    BrowserTemplates->viewport()->installEventFilter(this);
    BrowserTemplates->OnAfterDrawItem = [this](QPainter& P, int Index, const QRect& R) {
        drawTemplateBadges(P, Index, R);
    };
    // A selection made with the keyboard reports through this callback. A mouse press is handled
    // in templatesViewportEvent, which calls templateSelectionChanged itself.
    BrowserTemplates->OnKeySelect = [this] { templateSelectionChanged(); };
    right->addWidget(BrowserTemplates, 1);
    LabelEmpty = wizardInfoPanel(BrowserTemplates, "LabelEmpty", QStringLiteral("(пусто)"));
    PanelSearchHint = wizardInfoPanel(BrowserTemplates, "PanelSearchHint",
                                      QStringLiteral("Чтобы найти шаблон,\nвоспользуйтесь формой поиска"));
    PanelNoResult =
        wizardInfoPanel(BrowserTemplates, "PanelNoResult",
                        QStringLiteral("К сожалению, мы ничего не нашли.\nПопробуйте другой запрос."));
    PanelWait = wizardInfoPanel(BrowserTemplates, "PanelWait", QStringLiteral("..."));
    row->addLayout(right, 1);

    ButtonCancelSearch = new QToolButton(EditSearch);
    ButtonCancelSearch->setObjectName(QStringLiteral("ButtonCancelSearch"));
    ButtonCancelSearch->setToolTip(QStringLiteral("Отменить поиск"));
    ButtonCancelSearch->setText(QStringLiteral("×"));
    ButtonCancelSearch->setAutoRaise(true);
    ButtonCancelSearch->setCursor(Qt::ArrowCursor);
    ButtonCancelSearch->hide();
    // The cancel button sits inside the edit field, so the right margin keeps typed text from
    // running beneath it.
    EditSearch->setTextMargins(0, 0, 22, 0);
    TimerSearch = new QTimer(this);
    TimerSearch->setSingleShot(true);
    // EditSearchChange restarts this timer on every change of the text, so the search runs half a
    // second after the last keystroke and not once per letter.
    TimerSearch->setInterval(500);

    // Code that moves the current row and does its own listing, or wants it later, sets
    // FListingFolders around the move. Without this test such a move would rebuild the grid an
    // extra time or too early.
    connect(ListBoxFolders, &QListWidget::currentRowChanged, this, [this] {
        if (!FListingFolders) ListBoxFoldersClick();
    });
    connect(EditSearch, &QLineEdit::textChanged, this, &TFormWizard::EditSearchChange);
    connect(TimerSearch, &QTimer::timeout, this, [this] {
        TimerSearch->stop();
        // Moving to the search row emits currentRowChanged, which does the listing. If that row is
        // already current, as EditSearchChange normally leaves it, Qt emits nothing, so the
        // listing is called directly.
        if (ListBoxFolders->currentRow() != ListBoxFolders->count() - 1)
            ListBoxFolders->setCurrentRow(ListBoxFolders->count() - 1);
        else
            ListBoxFoldersClick();
    });
    connect(ButtonCancelSearch, &QToolButton::clicked, this, &TFormWizard::ButtonCancelSearchClick);
    connect(ButtonDelTemplates, &QPushButton::clicked, this, &TFormWizard::ButtonDelTemplatesClick);
    connect(ButtonBuyTemplates, &QPushButton::clicked, this, [] { WizardOpenUrl(WizardNewTemplatesPage()); });
}

// The new-materials data is loaded before the template list is filled, because FillFromPath
// receives a pointer to it. The ratio buttons must exist too, since the first one is resized here.
void TFormWizard::createCatalogue() {
    ActionsNewMaterials = std::make_unique<TActionsNewMaterials>(false);
    const QString programShows = ProgramFolder() + QStringLiteral("/Templates/Shows/");
    ActionsNewMaterials->LoadNewMaterialsFromFile(programShows + QStringLiteral("NewMaterials.dat"), true);
    TemplatesListInfo = std::make_unique<TTemplatesList>();
    TemplatesListInfo->FillFromPath(ShowsFolder(), ActionsNewMaterials.get(),
                                    QFileInfo(LangFileName).baseName(), programShows);
    // The width is measured from the translated caption plus 48 pixels for the button's own
    // margins, then fixed: a caption 90 pixels wide gives a button of 138.
    const int allWidth = ButtonRatioAll->fontMetrics().horizontalAdvance(CAPTION_ALL_RATIOS_5MIN) + 48;
    ButtonRatioAll->setText(CAPTION_ALL_RATIOS_5MIN);
    ButtonRatioAll->setFixedWidth(allWidth);
}

// Rebuilds the rows in a fixed order: all templates first, then the categories, then the search.
// Other methods recognise the search by its place, count() - 1, so nothing may be added after it.
// Signals from clearing and filling are ignored through FListingFolders, and one explicit listing
// follows at the end.
void TFormWizard::FillCategoryList() {
    FListingFolders = true;
    ListBoxFolders->clear();
    QStringList categories;
    if (ActionsTemplates) {
        ActionsTemplates->GetCategoryList(categories);
    } else {
        // Without the controller (a wizard made alone): the catalogue's own
        // category folders, the user's last.
        GetFolderContent(ShowsFolder(), &categories, nullptr);
        // When one of the two names is the user folder, the result is true only if that is B,
        // which sends the user folder to the end. Otherwise the natural comparison decides. Two
        // equal names give false, as std::sort requires.
        std::sort(categories.begin(), categories.end(), [](const QString& A, const QString& B) {
            const bool userA = A.toLower() == QLatin1String("user"),
                       userB = B.toLower() == QLatin1String("user");
            if (userA != userB) return userB;
            return CompareNatural(A, B) < 0;
        });
    }
    QStringList texts;
    texts << CAPTION_WIZARD_ALL_FOLDERS << categories << QStringLiteral("Search");
    const QImage folderIcon = ControlArt(QStringLiteral("Wizard.Folder"));
    const QImage searchIcon = ControlArt(QStringLiteral("Wizard.Search"));
    const int last = int(texts.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const QString& text = texts[i];
        auto* item = new QListWidgetItem(CategoryDisplayText(i, text), ListBoxFolders);
        // The row's text is translated, so the folder name is kept apart for lookups. Row 0 stores
        // an empty name, which ListBoxFoldersClick passes on as the request for the whole
        // catalogue.
        item->setData(Qt::UserRole, i == 0 ? QString() : text);
        QImage icon = folderIcon;
        if (i == last) {
            icon = searchIcon;
        } else if (i > 0) {
            // The category's own picture, read once and kept with the item.
            const QImage own(ShowsFolder() + text + QStringLiteral("/Icon.png"));
            if (!own.isNull()) icon = own;
        }
        item->setData(kWizardIconRole, icon);
        const QString lower = text.toLower();
        const bool lastTwo = i >= last - 1;
        // A line goes above the first category, above the user folder when it stands just before
        // the search, and above the search. Rows All, Kids, User, Search have lines above the last
        // three; in All, Kids, Travel, Search there is none above Travel.
        item->setData(kWizardSeparatorRole, i == 1 || (lastTwo && (lower == QLatin1String("user") ||
                                                                   lower == QLatin1String("search"))));
    }
    ListBoxFolders->setCurrentRow(0);
    FListingFolders = false;
    ListBoxFoldersClick();
}

// The user folder and the search have fixed captions and are matched without regard to case before
// the controller is asked. Index is the row in the list, so row 0, the entry for all templates,
// reaches the controller as well. Without a controller the text is shown as it is.
QString TFormWizard::CategoryDisplayText(int Index, const QString& Text) {
    const QString lower = Text.toLower();
    if (lower == QLatin1String("user")) return CAPTION_USER_TEMPLATE_SHOWS;
    if (lower == QLatin1String("search")) return CAPTION_SEARCH_TEMPLATES_5MIN;
    if (ActionsTemplates) return ActionsTemplates->GetCategoryLocalName(Index, Text);
    return Text;
}

// Returns the ratio in the form the catalogue uses, or an empty string when "all ratios" is
// active. StartLoadTempSlideShow and the listing both read the filter through here.
QString TFormWizard::ActiveRatioFilter() const {
    if (ButtonRatioHorz->property("tag").toInt() == 1) return QStringLiteral("16-9");
    if (ButtonRatioVert->property("tag").toInt() == 1) return QStringLiteral("9-16");
    if (ButtonRatioInsta->property("tag").toInt() == 1) return QStringLiteral("1-1");
    return {};
}

void TFormWizard::ButtonRatioClick(QToolButton* Button) {
    // A click on the active button changes nothing, so the grid keeps its contents and selection.
    // The check mark is set again in case the click cleared it.
    if (Button->property("tag").toInt() == 1) {
        Button->setChecked(true);
        return;
    }
    for (QToolButton* b : {ButtonRatioAll, ButtonRatioHorz, ButtonRatioVert, ButtonRatioInsta}) {
        b->setProperty("tag", b == Button ? 1 : 0);
        b->setProperty("SkinSection", b == Button ? QStringLiteral("BUTTON_RATIO_ROUND_MINI_DOWN")
                                                  : QStringLiteral("BUTTON_RATIO_ROUND_MINI"));
        b->setChecked(b == Button);
    }
    ListBoxFoldersClick();
}

// Rebuilds the grid from the current row, the ratio filter and, on the search row, LastSearchText.
// Changes of category, ratio and search text all end here. FListedTemplates is rebuilt together
// with the grid, because the thumbnails' tags are indexes into it.
void TFormWizard::ListBoxFoldersClick() {
    setUpdatesEnabled(false);
    BrowserTemplates->Clear();
    FListedTemplates.clear();
    // The rectangle belongs to the thumbnail painted last. If it were kept, a click at that place
    // would still count as a click on the play link after the grid has changed.
    PlayTemplateRect = QRect();
    const int row = ListBoxFolders->currentRow();
    QListWidgetItem* item = ListBoxFolders->item(row);
    const QString text = item ? item->data(Qt::UserRole).toString() : QString();
    const bool searchItem = row >= 0 && row == ListBoxFolders->count() - 1;
    std::vector<TTemplateInfoHold*> templates;
    if (!searchItem) {
        {
            // Without the blocker, clearing the field would run EditSearchChange, which moves the
            // list to the search row and so undoes the choice of category.
            const QSignalBlocker block(EditSearch);
            EditSearch->clear();
        }
        ButtonCancelSearch->hide();
        // This row is where cancelling a search returns to. The scroll position starts at 0 for a
        // fresh listing; EditSearchChange stores the real one when typing begins.
        LastCategoryBeforeSearch = row;
        LastViewYBeforeSearch = 0;
        templates = TemplatesListInfo->GetTemplatesFromFolder(text);
    } else {
        {
            const QSignalBlocker block(EditSearch);
            // LastSearchText survives a visit to another category, so returning to the search row
            // brings back the earlier query and its results.
            EditSearch->setText(LastSearchText);
        }
        templates = TemplatesListInfo->GetTemplatesFromSearch(LastSearchText.trimmed().toLower());
    }
    // The stored folder name decides, so deletion is offered in the user category alone. The same
    // template listed under all templates or found by a search cannot be deleted from there.
    FDelTemplatesAllowed = text.toLower() == QLatin1String("user");
    const QString ratio = ActiveRatioFilter();
    const QString folder = ShowsFolder();
    for (TTemplateInfoHold* hold : templates) {
        // An empty preview path means there is nothing to show for the chosen ratio, so the
        // template is left out. A picture that cannot be read has the same effect.
        const QString preview = hold->GetPreviewForRatio(ratio);
        if (preview.isEmpty()) continue;
        const QString file = wizardCatalogueFile(folder, preview);
        const QImage picture(file);
        if (picture.isNull()) continue;
        TThumbnailItem thumb;
        thumb.Picture = picture;
        thumb.Caption = hold->UserName;
        thumb.FileName = file;
        // The tag is the position in FListedTemplates, not in the source list. If the second of
        // three templates is skipped, the third gets tag 1 and is stored at index 1.
        thumb.Tag = int(FListedTemplates.size());
        FListedTemplates.push_back(hold);
        BrowserTemplates->Add(thumb);
    }
    if (BrowserTemplates->Count() > 0) {
        ModifiedWizard = true;
        // The first template is selected without a click, so the flag is raised here just as
        // templateSelectionChanged raises it for a choice by hand. A successful
        // StartLoadTempSlideShow lowers it.
        ModifiedSelectTemplate = true;
        BrowserTemplates->SetSelectedIndex(0);
    }
    PanelWait->hide();
    // The listing has just been done, so a pending search is dropped. If the user picked another
    // category within the half second, the timer would otherwise pull the list back to the search
    // row.
    TimerSearch->stop();
    setUpdatesEnabled(true);
    UpdateComponents();
}

// Goes from the selected thumbnail through its tag to the catalogue entry. The result is null when
// nothing is selected or the tag is out of range, so callers must test it. The pointer is borrowed
// and must not be deleted.
TTemplateInfoHold* TFormWizard::SelectedTemplate() const {
    const int index = BrowserTemplates->SelectedIndex();
    if (index < 0 || index >= BrowserTemplates->Count()) return nullptr;
    const int tag = BrowserTemplates->Item(index).Tag;
    return tag >= 0 && tag < int(FListedTemplates.size()) ? FListedTemplates[size_t(tag)] : nullptr;
}

bool TFormWizard::templateSelected() const {
    return ListBoxFolders->currentRow() >= 0 && SelectedTemplate() != nullptr;
}

void TFormWizard::templateSelectionChanged() {
    ModifiedWizard = true;
    ModifiedSelectTemplate = true;
    // Painting sets this rectangle only for a selected template with a link. Clearing it first
    // keeps the previous template's rectangle from staying active when the new one has no link.
    PlayTemplateRect = QRect();
    BrowserTemplates->viewport()->update();
    UpdateComponents();
}

// Moves to the search row at once but leaves the listing to the timer. Until then the wait panel
// covers the thumbnails of the previous listing, and ListBoxFoldersClick hides it again.
void TFormWizard::EditSearchChange() {
    ButtonCancelSearch->setVisible(!EditSearch->text().isEmpty());
    ButtonCancelSearch->move(EditSearch->width() - ButtonCancelSearch->width() - 2,
                             (EditSearch->height() - ButtonCancelSearch->height()) / 2);
    LastSearchText = EditSearch->text();
    const int searchRow = ListBoxFolders->count() - 1;
    // The place to return to is stored only on the first change, while a category is still
    // current. Later keystrokes find the search row current and must not overwrite it.
    if (ListBoxFolders->currentRow() != searchRow) {
        LastCategoryBeforeSearch = ListBoxFolders->currentRow();
        LastViewYBeforeSearch = BrowserTemplates->ViewY();
    }
    PanelWait->setGeometry(BrowserTemplates->viewport()->rect());
    PanelWait->show();
    // With the flag set, the row change does not list anything, which would mean a search on each
    // letter.
    FListingFolders = true;
    ListBoxFolders->setCurrentRow(searchRow);
    FListingFolders = false;
    TimerSearch->start();
}

void TFormWizard::ButtonCancelSearchClick() {
    setUpdatesEnabled(false);
    {
        const QSignalBlocker block(EditSearch);
        EditSearch->clear();
    }
    LastSearchText.clear();
    ButtonCancelSearch->hide();
    TimerSearch->stop();
    // Both values are copied first because ListBoxFoldersClick, called below, sets
    // LastViewYBeforeSearch to 0.
    const int remembered = LastCategoryBeforeSearch;
    const int viewY = LastViewYBeforeSearch;
    if (remembered >= 0 && remembered != ListBoxFolders->count() - 1) {
        FListingFolders = true;
        ListBoxFolders->setCurrentRow(remembered);
        FListingFolders = false;
        ListBoxFoldersClick();
        // The scroll position can be restored only after the listing, since the grid has been
        // emptied and filled again.
        BrowserTemplates->SetViewY(viewY);
    }
    setUpdatesEnabled(true);
    BrowserTemplates->setFocus();
}

// Deletes the whole folder that holds the thumbnail's preview picture, after a confirmation. The
// category is tested again here, besides the hiding of the button's panel, because that folder is
// removed with everything in it.
void TFormWizard::ButtonDelTemplatesClick() {
    if (!FDelTemplatesAllowed) return;
    const int index = BrowserTemplates->SelectedIndex();
    if (index < 0) return;
    const QString folder = QFileInfo(BrowserTemplates->Item(index).FileName).absolutePath();
    if (!QFileInfo(folder).isDir()) return;
    if (ShowMessageBox(MSG_QUE_DEL_SHOW_TEMPLATE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const bool deleted = AppDataManager ? AppDataManager->DeleteAppPath(folder, true, false, true)
                                        : QDir(folder).removeRecursively();
    // The thumbnail goes only if the folder was really deleted. FListedTemplates is left as it is:
    // the remaining thumbnails keep their tags, so deleting item 1 of 0, 1, 2 leaves tags 0 and 2,
    // which still point to the right entries.
    if (deleted) BrowserTemplates->Delete(index);
    UpdateComponents();
}

void TFormWizard::updateComponentsTemplates() {
    const int count = BrowserTemplates->Count();
    const int row = ListBoxFolders->currentRow();
    const bool searchItem = row >= 0 && row == ListBoxFolders->count() - 1;
    PanelDelTemplates->setVisible(FDelTemplatesAllowed && row >= 0 && count > 0);
    ButtonDelTemplates->setEnabled(templateSelected());
    const QRect area = BrowserTemplates->viewport()->rect();
    for (QLabel* panel : {LabelEmpty, PanelSearchHint, PanelNoResult})
        panel->setGeometry(area);
    // At most one of the three notices shows, and only over an empty grid: "empty" for a category,
    // the hint for a search without text, "no result" for one with text. A query of blanks counts
    // as no text. The last test needs no check of the row, because listing a category clears the
    // field.
    LabelEmpty->setVisible(count == 0 && !searchItem);
    PanelSearchHint->setVisible(count == 0 && searchItem && EditSearch->text().trimmed().isEmpty());
    PanelNoResult->setVisible(count == 0 && !EditSearch->text().trimmed().isEmpty());
}

// Called by the grid after it has drawn an item. The "new" badge can appear on any thumbnail, the
// play bar only on the selected one, and only if the template has a link.
void TFormWizard::drawTemplateBadges(QPainter& P, int Index, const QRect& R) {
    const int tag = BrowserTemplates->Item(Index).Tag;
    if (tag < 0 || tag >= int(FListedTemplates.size())) return;
    const TTemplateInfoHold* hold = FListedTemplates[size_t(tag)];
    const QImage& picture = BrowserTemplates->Item(Index).Picture;
    // The picture's place in the cell: fitted, centred above the caption.
    const QRect cell = R.adjusted(4, 4, -4, -4 - P.fontMetrics().height());
    // The fit is worked out again here so that the badges sit on the picture and not on the cell.
    // A 1600x900 picture in a 192x126 cell is shown as 192x108 and starts 9 pixels below the
    // cell's top.
    const QSize shown = picture.size().scaled(cell.size(), Qt::KeepAspectRatio);
    const QRect pic(cell.left() + (cell.width() - shown.width()) / 2,
                    cell.top() + (cell.height() - shown.height()) / 2, shown.width(), shown.height());
    if (hold->IsNewTemplate) {
        const QImage badge = ControlArt(QStringLiteral("Wizard.BadgeNew"));
        P.drawImage(QPoint(pic.right() - badge.width() - 2, pic.top() + 2), badge);
    }
    if (Index != BrowserTemplates->SelectedIndex() || hold->URL.isEmpty()) return;
    const QImage play = ControlArt(QStringLiteral("Wizard.PlayIcon"));
    const int badgeHeight = 26;
    int top = pic.bottom() + 1 - badgeHeight;
    // Square and upright pictures get the bar 18 pixels higher. For a picture 100 pixels high
    // starting at 0, the bar is at 74 when the picture is wide, and at 56 when it is 1:1. The
    // height test prevents a division by zero.
    if (pic.height() > 0 && double(pic.width()) / pic.height() < 1.3) top -= badgeHeight - 8;
    const QRect badge(pic.left(), top, pic.width(), badgeHeight);
    P.fillRect(badge, QColor(0, 0, 0, 150));
    P.drawImage(QPoint(badge.left() + 8, badge.top() + (badgeHeight - play.height()) / 2), play);
    QFont f = P.font();
    f.setUnderline(FPlayHover);
    P.setFont(f);
    P.setPen(Qt::white);
    P.drawText(badge.adjusted(30, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, CAPTION_PLAY_SHOW_TEMPLATE);
    // Painting records where the link is, and the mouse handling tests against it, so a click
    // matches what was last drawn. The rectangle is in content coordinates, which is why
    // templatesViewportEvent adds the scroll offset to the mouse position.
    PlayTemplateRect = badge;
}

// Handles the mouse over the thumbnails. True means the event is used up here, which happens for a
// click on the play link and for a double click; after the rest the grid may still do its own
// handling.
bool TFormWizard::templatesViewportEvent(QEvent* Event) {
    QWidget* viewport = BrowserTemplates->viewport();
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const QPoint content = at + QPoint(0, BrowserTemplates->ViewY());
        // The link is tested before the thumbnails because the bar lies on top of one. A click on
        // it opens the link and leaves the selection alone.
        if (!PlayTemplateRect.isEmpty() && PlayTemplateRect.contains(content)) {
            if (const TTemplateInfoHold* hold = SelectedTemplate()) WizardOpenUrl(hold->URL);
            return true;
        }
        const int index = BrowserTemplates->ItemAt(at);
        // Pressing the thumbnail already selected reports no change, so the loaded template is not
        // marked as changed and need not be loaded again.
        if (index >= 0 && index != BrowserTemplates->SelectedIndex()) {
            BrowserTemplates->SetSelectedIndex(index);
            templateSelectionChanged();
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        const int index = BrowserTemplates->ItemAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        // The press that begins a double click has already selected the template. Next is started
        // from the event loop, so that the work it does runs after this event has been dealt with
        // and not inside it.
        if (index >= 0) QTimer::singleShot(0, this, &TFormWizard::ButtonNextClick);
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint content =
            static_cast<QMouseEvent*>(Event)->position().toPoint() + QPoint(0, BrowserTemplates->ViewY());
        const bool hover = !PlayTemplateRect.isEmpty() && PlayTemplateRect.contains(content);
        viewport->setCursor(hover ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Mouse moves arrive in large numbers; the viewport is repainted only when the pointer
        // enters or leaves the link, since only then does the underline change.
        if (hover != FPlayHover) {
            FPlayHover = hover;
            viewport->update();
        }
        return false;
    }
    case QEvent::Leave:
        viewport->setCursor(Qt::ArrowCursor);
        if (FPlayHover) {
            FPlayHover = false;
            viewport->update();
        }
        return false;
    default:
        return false;
    }
}

// Selects the template with the requested ID and goes on as if the user had pressed Next. It
// searches the thumbnails now in the grid, so the list must be filled first; if the ID is not
// among them, the page stays as it is.
void TFormWizard::OpenAutoTemplate() {
    if (AutoOpenTemplateID.isEmpty()) return;
    for (int i = 0; i < BrowserTemplates->Count(); ++i) {
        const int tag = BrowserTemplates->Item(i).Tag;
        if (tag >= 0 && tag < int(FListedTemplates.size()) &&
            FListedTemplates[size_t(tag)]->ID == AutoOpenTemplateID) {
            BrowserTemplates->SetSelectedIndex(i);
            templateSelectionChanged();
            ButtonNextClick();
            return;
        }
    }
}

bool WizardOpenUrl(const QString& Url) {
    // Only web links are opened: a template's description is outside input.
    const QUrl url(Url.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test refuses addresses such as file paths that parse well but name no server. A
    // blank address is refused silently, anything else is logged, cut to 200 characters.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (!Url.trimmed().isEmpty())
            LogWarning(QStringLiteral("Template link not opened: ") + Url.left(200));
        return false;
    }
    return WizardShellOpen()(url.toString());
}

// Returns a reference to the function that opens an address, so it can be replaced by assignment.
// The default counts a result above 32 as success, the same limit as for ShellExecute on Windows.
std::function<bool(const QString&)>& WizardShellOpen() {
    static std::function<bool(const QString&)> open = [](const QString& Url) { return ShellOpen(Url) > 32; };
    return open;
}

QString WizardNewTemplatesPage() {
    // Empty while no site address is set: then nothing opens.
    return WebLink(TWebLink::NewTemplatesWizard);
}

// ---- loading the chosen template --------------------------------------------------------

namespace {
// Kept in the progress dialog's DataStr once a download has been started, so that the next call of
// LoadTempProjectEvent can tell it is the second pass.
const QString kWizardDownloadMarker = QStringLiteral("FoundDownloadProcess");
} // namespace

// Asks for the ratio where needed, then loads the template inside the modal progress dialog. True
// means the temporary show is loaded and has at least one photo place. The active template's
// fields are emptied first and filled only after a successful read, so a cancelled or failed load
// leaves no template named.
bool TFormWizard::StartLoadTempSlideShow() {
    TTemplateInfoHold* hold = SelectedTemplate();
    if (ListBoxFolders->currentRow() < 0 || !hold) return false;
    ActiveTemplate.clear();
    ActiveTemplateId.clear();
    ActiveTemplateUserName.clear();
    ActiveTemplateRatio.clear();
    DefaultSlideTime = -1;
    // The question is put only if no ratio filter is set and the template supports more than one
    // ratio. Closing the chooser without a choice ends the loading.
    if (ButtonRatioAll->property("tag").toInt() == 1 && hold->SupportRatios() > 1) {
        TFormTemplateSelectRatio chooser(this);
        chooser.LoadSupportRatios(hold->RatioDefaultSupport, hold->RatiosSupport);
        if (chooser.exec() != 1) return false;
        ActiveTemplateRatio = chooser.SelectedRatio;
    } else {
        const QString filter = ActiveRatioFilter();
        // 16:9 is the default and is stored as an empty string, which LoadTempProjectEvent turns
        // back into "16-9". A filter of "9-16" or "1-1" is kept as it is.
        ActiveTemplateRatio = filter == QLatin1String("16-9") ? QString() : filter;
    }
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    TFormProgress progress(owner);
    // The dialog's own caption ("Loading...") in the interface language.
    progress.LabelTitle->setText(progress.windowTitle());
    progress.OnProgressEvent = [this](TFormProgress* Sender) { LoadTempProjectEvent(Sender); };
    // A download holds the dialog's stop flag and bar: Cancel stops it, and
    // the dialog goes only when the download has ended.
    progress.CancelClosesDialog = false;
    const bool loaded = progress.exec() == 1;
    if (!loaded) return false;
    // The count starts at 0 and is filled by the controller. Without a controller it stays 0, and
    // the template is refused even though it was read.
    RecommendedCount = 0;
    if (ActionsTemplates)
        ActionsTemplates->CountShowTemplatePlaceholders(TempSlideShow.get(), TempSettings.get(),
                                                        RecommendedCount);
    // A show without photo places cannot be chosen: the selection stays
    // "changed", so a second Next loads it again instead of going on with it.
    ModifiedSelectTemplate = RecommendedCount <= 0;
    return RecommendedCount > 0;
}

// Does the loading while the progress dialog is open. If the show file is on disk, it is read at
// once; if not, the first pass starts the download and returns, and a later pass finds the file or
// gives up. The dialog's result is 1 for success and 2 for failure.
void TFormWizard::LoadTempProjectEvent(TFormProgress* Sender) {
    auto fail = [Sender] {
        // After a cancel by the user the dialog ends without an error message.
        if (!Sender->Stop) ShowMessageBox(MSG_ERR_NOT_LOAD_TEMPLATE, MB_ICONINFORMATION);
        Sender->SetModalResult(2);
    };
    TTemplateInfoHold* hold = SelectedTemplate();
    if (!hold || Sender->Stop) {
        fail();
        return;
    }
    // The show file lies in the same folder as the preview for the chosen ratio. If the "9-16"
    // preview is "Kids/A/9-16/p.jpg", the file read is "Kids/A/9-16/ShowTemplate.tmpfs".
    const QString preview = wizardCatalogueFile(
        ShowsFolder(), hold->GetPreviewForRatio(ActiveTemplateRatio.isEmpty() ? QStringLiteral("16-9")
                                                                              : ActiveTemplateRatio));
    const QString folder = QFileInfo(preview).absolutePath() + QLatin1Char('/');
    const QString file = folder + QStringLiteral("ShowTemplate.tmpfs");
    const bool downloaded = Sender->DataStr == kWizardDownloadMarker;
    if (!QFileInfo(file).isFile()) {
        // A file still missing after a download is a failure. Without the marker each pass would
        // start another download and the dialog might never end.
        if (downloaded || !ActionsTemplates) {
            fail();
            return;
        }
        // The marker is set before the download starts, so a pass triggered by it already sees it.
        // The return below sets no result, which leaves the dialog open.
        Sender->DataStr = kWizardDownloadMarker;
        ActionsTemplates->StartDownloadTemplate(
            ShowsFolder() + QString(hold->Path).replace(QLatin1Char('\\'), QLatin1Char('/')),
            Sender->ProgressData(0, 20));
        return;
    }
    hold->VersionApp.clear();
    QString error;
    const bool read = TempSlideShow->LoadFromFile(file, TempSettings.get(), TempTrackList.get(),
                                                  TempRecordsList.get(), &error);
    if (!read) {
        LogWarning(QStringLiteral("Template not read: ") + file + QStringLiteral(": ") + error);
        fail();
        return;
    }
    Sender->SetPosition(100);
    // These values describe the previous template. They are cleared now and worked out afresh by
    // GetInfoForTemplate.
    CountSlides = 0;
    TotalSlideShowDuration = 0;
    SlideShowImagesInfo.clear();
    InitSlideImagesInfo(FirstSlideImagesInfo);
    InitSlideImagesInfo(LastSlideImagesInfo);
    ActiveTemplate = hold->Path;
    ActiveTemplateId = hold->ID;
    ActiveTemplateUserName = hold->UserName;
    // A new template: its music is named after it and timing to the music starts off.
    if (MusicBox) {
        MusicBox->SyncMusic = false;
        MusicBox->CheckTrackNames(hold->PathName);
    }
    Sender->SetModalResult(1);
}

// Plans the show without generating it. With OnlyInfo the plan is made without files and its slide
// layout goes to the photo browser; otherwise the chosen files are counted in and only the number
// of slides and the duration are taken over. Without a controller or a loaded show both numbers
// stay 0.
void TFormWizard::GetInfoForTemplate(bool OnlyInfo) {
    CountSlides = 0;
    TotalSlideShowDuration = 0;
    if (!ActionsTemplates || !TempSlideShow) return;
    TShowTemplatePlan plan;
    if (OnlyInfo) {
        ActionsTemplates->PlanShowFromTemplate(TempSlideShow.get(), TempSettings.get(), nullptr, plan);
        CountSlides = plan.SlideCount;
        TotalSlideShowDuration = plan.Duration;
        SlideShowImagesInfo = plan.Slides;
        LastSlideImagesInfo = plan.LastSlide;
        FirstSlideImagesInfo = plan.FirstSlide;
        BrowserPhotos2->SetFirstSlideImagesInfo(FirstSlideImagesInfo);
        BrowserPhotos2->SetLastSlideImagesInfo(LastSlideImagesInfo);
        BrowserPhotos2->SetSlideShowImagesInfo(SlideShowImagesInfo);
        BrowserPhotos2->UpdatedRects = false;
        BrowserPhotos2->update();
    } else {
        // The files the generation will be given (empty places included), so
        // the music page shows the length of the show that will be made.
        QStringList files;
        GetSelectedFiles(files, nullptr);
        // On the template page, files chosen earlier are left out of account, and the plan is made
        // from the template alone. The same happens when no files are chosen.
        const bool withFiles = !files.isEmpty() && ActivePage() != PageTemplatesIndex;
        ActionsTemplates->PlanShowFromTemplate(TempSlideShow.get(), TempSettings.get(),
                                               withFiles ? &files : nullptr, plan);
        CountSlides = plan.SlideCount;
        TotalSlideShowDuration = plan.Duration;
    }
}

void TFormWizard::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FShownOnce) return;
    // The flag is set before the work, which is done for the first show only. Hiding and showing
    // the wizard again keeps the category, the search and the selection.
    FShownOnce = true;
    FillCategoryList();
    if (WizardPlayerPanelMoved()) WizardPlayerPanelMoved()(Player.PanelPlayer);
    // Started from the event loop once the show event is over. The categories are filled above, so
    // the thumbnails to search are already there.
    QTimer::singleShot(0, this, &TFormWizard::OpenAutoTemplate);
}

void TFormWizard::hideEvent(QHideEvent* Event) {
    // The hook is told that there is no panel any more before the dialog's own hide handling runs.
    if (WizardPlayerPanelMoved()) WizardPlayerPanelMoved()(nullptr);
    QDialog::hideEvent(Event);
}

// Empty until someone assigns a function through the reference. Calling an empty std::function
// throws, so both callers test it first.
std::function<void(TPanelEngine3D*)>& WizardPlayerPanelMoved() {
    static std::function<void(TPanelEngine3D*)> moved;
    return moved;
}
