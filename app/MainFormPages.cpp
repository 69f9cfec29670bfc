// The titles, effects and transitions pages of the host window: how each
// page places its category panel, browser and bottom row, and the effects
// page's title, search and empty rows.
#include "MainForm.h"
#include "RowArranger.h"

#include "ActionsEffectsPage.h"
#include "InterfaceTexts.h"
#include "TThumbnailGrid.h"
#include "VeyCategorysPanel.h"
#include "VeyShellTreeViews.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kCategoryWidth = 180;
constexpr int kPageTitleHeight = 32;
constexpr int kBottomHeight = 48;

// A page of a category panel (or folder tree) at the left and, right of it,
// an optional title row over the browser and the page's bottom row under
// both. The left part keeps the width it was given (a stored one) while the
// page has room for it; a narrow page gives it a share.
class TCategoryPageArranger : public QObject {
public:
    struct TParts {
        QWidget* Page;
        QWidget* Categories;
        QWidget* Browser;
        QWidget* Bottom;                 // none: the left part and the browser reach the page's bottom
        std::vector<QWidget*> TitleRows; // stacked in one place, one shown at a time
        std::function<void()> After;
        QWidget* LeftTitle = nullptr; // a title row over the left part, beside the browser's
        int Share = 3;                // a narrow page gives the left part 1/Share of it, at most
    };
    explicit TCategoryPageArranger(TParts Parts) : QObject(Parts.Page), F(std::move(Parts)) {
        F.Page->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show) arrange();
        return false;
    }

private:
    void arrange() {
        const int w = F.Page->width(), h = F.Page->height();
        const int bottomTop = F.Bottom ? std::max(0, h - kBottomHeight) : h;
        // A width set from outside (a stored one) is the one wanted from now on.
        if (F.LeftTitle && F.Categories->width() != FLastLeft) FWantedLeft = F.Categories->width();
        const int categories = std::min(F.LeftTitle ? FWantedLeft : kCategoryWidth, w / F.Share);
        FLastLeft = categories;
        const int titleHeight = F.TitleRows.empty() ? 0 : kPageTitleHeight;
        const int leftTop = F.LeftTitle ? titleHeight : 0;
        if (F.LeftTitle) F.LeftTitle->setGeometry(0, 0, categories, titleHeight);
        F.Categories->setGeometry(0, leftTop, categories, std::max(0, bottomTop - leftTop));
        for (QWidget* row : F.TitleRows)
            row->setGeometry(categories, 0, std::max(0, w - categories), titleHeight);
        F.Browser->setGeometry(categories, titleHeight, std::max(0, w - categories),
                               std::max(0, bottomTop - titleHeight));
        if (F.Bottom) F.Bottom->setGeometry(0, bottomTop, w, h - bottomTop);
        if (F.After) F.After();
    }
    TParts F;
    int FWantedLeft = kCategoryWidth, FLastLeft = -1;
};

// A row's child fills it with the given inset, leaving Right pixels free.
void fill(QWidget* Child, int Left, int Right) {
    QWidget* row = Child->parentWidget();
    Child->setGeometry(Left, 4, std::max(0, row->width() - Left - Right), row->height() - 8);
}

} // namespace

void TMainForm::buildEffectsFindAndTitle() {
    const auto make = [](QWidget* Parent, const char* Name, auto* Widget) {
        Widget->setObjectName(QLatin1String(Name));
        Widget->setParent(Parent);
        return Widget;
    };
    PanelTitleEffects = make(PageEffects, "PanelTitleEffects", new QWidget);
    LabelTitleEffects = make(PanelTitleEffects, "LabelTitleEffects", new QLabel);
    LabelTitleEffects->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ButtonEffectsFindBegin = make(PanelTitleEffects, "ButtonEffectsFindBegin", new QPushButton);
    ButtonEffectsFindBegin->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ButtonEffectsFavorites = make(PanelTitleEffects, "ButtonEffectsFavorites", new QPushButton);
    ButtonEffectsFavorites->setText(QStringLiteral("★"));
    ButtonEffectsFavorites->setCheckable(true);
    PanelEffectsFind = make(PageEffects, "PanelEffectsFind", new QWidget);
    PanelEffectsFind->hide();
    EditEffectsFind = make(PanelEffectsFind, "EditEffectsFind", new QLineEdit);
    EditEffectsFind->setPlaceholderText(QStringLiteral("Поиск..."));
    EditEffectsFind->setToolTip(EditEffectsFind->placeholderText());
    ButtonEffectsFindClear = make(PanelEffectsFind, "ButtonEffectsFindClear", new QPushButton);
    ButtonEffectsFindClear->setText(QStringLiteral("✕"));
    // Over the browser while a search waits for its timer.
    PanelEffectsFindLoad = make(BrowserEffects, "PanelEffectsFindLoad", new QLabel(QStringLiteral("…")));
    static_cast<QLabel*>(PanelEffectsFindLoad)->setAlignment(Qt::AlignCenter);
    PanelEffectsFindLoad->hide();
    LabelEmptyEffects = make(BrowserEffects, "LabelEmptyEffects", new QLabel(QStringLiteral("(пусто)")));
    LabelEmptyEffects->setAlignment(Qt::AlignCenter);
    LabelEmptyEffects->hide();
    PanelEffectsFavoritesEmpty = make(BrowserEffects, "PanelEffectsFavoritesEmpty", new QWidget);
    PanelEffectsFavoritesEmpty->hide();
    const char* emptyTexts[] = {"Чтобы добавить", "в Избранное", "нажмите на иконку в углу эффекта"};
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "LabelEffectsFavoritesEmpty" + QByteArray::number(i + 1);
        LabelEffectsFavoritesEmpty[i] =
            make(PanelEffectsFavoritesEmpty, name.constData(), new QLabel(QString::fromUtf8(emptyTexts[i])));
    }
    PopupMenuRandomEffects = new QMenu(this);
    PopupMenuRandomEffects->setObjectName(QStringLiteral("PopupMenuRandomEffects"));
    new TCategoryPageArranger({PageEffects,
                               CategoriesEffects,
                               BrowserEffects,
                               PanelEffectsBottom,
                               {PanelTitleEffects, PanelEffectsFind},
                               [this] {
                                   layoutEffectsPage();
                                   LayoutBottomRow(2);
                               }});
}

void TMainForm::arrangeCategoryPages() {
    // Files: the folder tree under its history row, the folder's title row
    // (back, forward, the folder, favourites) over the thumbnails, the add
    // button at the bottom right as on the other pages.
    new TCategoryPageArranger({PageAdd,
                               ShellTreeView,
                               BrowserImages,
                               PanelFilesBottom,
                               {PanelTitleFiles},
                               [this] {
                                   layoutFilesTitle();
                                   LayoutPage(0);
                                   LayoutBottomRow(0);
                               },
                               PanelHistory});
    const std::pair<QPushButton*, QStyle::StandardPixmap> folderButtons[] = {
        {ButtonBack, QStyle::SP_ArrowBack}, {ButtonNext, QStyle::SP_ArrowForward}};
    for (const auto& [button, picture] : folderButtons)
        if (button->icon().isNull()) button->setIcon(style()->standardIcon(picture));
    if (ButtonFavorites->icon().isNull() && ButtonFavorites->text().isEmpty())
        ButtonFavorites->setText(QStringLiteral("★"));
    // Music: the two lists' categories at the left, the shown list beside
    // them; the long voice caption keeps the categories' full width longer.
    new TCategoryPageArranger({PageMusic,
                               CategoriesTracksList,
                               PageControlMusic,
                               nullptr,
                               {},
                               [this] { LayoutPage(4); },
                               nullptr,
                               2});
    new TCategoryPageArranger({PageTemplates,
                               CategorysTemplates,
                               BrowserTemplates,
                               PanelTemplatesBottom,
                               {LabelTitleTemplates},
                               [this] {
                                   LabelEmptyTemplates->setGeometry(BrowserTemplates->viewport()->geometry());
                                   LayoutBottomRow(1);
                               }});
    new TCategoryPageArranger({PageTransitions,
                               CategorysTransitions,
                               BrowserTransitions,
                               PanelTransitionsBottom,
                               {LabelTitleTransitions},
                               [this] { LayoutBottomRow(3); }});
    // Pictures for the buttons that lose their captions on a narrow page.
    const std::pair<QPushButton*, QStyle::StandardPixmap> pictures[] = {
        {ButtonApplyEffect, QStyle::SP_DialogApplyButton},
        {ButtonApplyTransition, QStyle::SP_DialogApplyButton},
        {ButtonRandomEffects, QStyle::SP_BrowserReload},
        {ButtonRandomTransitions, QStyle::SP_BrowserReload},
        {ButtonResetAnimation, QStyle::SP_DialogResetButton},
        {ButtonNewTransitions, QStyle::SP_FileDialogNewFolder},
        {ButtonDel2, QStyle::SP_TrashIcon},
        {ButtonNewSlide, QStyle::SP_FileIcon}};
    for (const auto& [button, picture] : pictures)
        button->setIcon(style()->standardIcon(picture));
}

void TMainForm::LayoutBottomRow(int Index) {
    QWidget* row = nullptr;
    std::vector<QPushButton*> buttons;
    // A button shown at the row's left end, with its caption while there is room.
    QPushButton* left = nullptr;
    switch (Index) {
    case 0:
        row = PanelFilesBottom;
        buttons = {ButtonAddFiles};
        left = findChild<QPushButton*>(QStringLiteral("ButtonDelSlides"));
        break;
    case 1:
        row = PanelTemplatesBottom;
        buttons = {ButtonAddTemplates, ButtonDel2, ButtonNewSlide};
        left = findChild<QPushButton*>(QStringLiteral("ButtonPremiumTemplates"));
        break;
    case 2:
        row = PanelEffectsBottom;
        buttons = {ButtonApplyEffect, ButtonRandomEffects, ButtonResetAnimation};
        break;
    case 3:
        row = PanelTransitionsBottom;
        buttons = {ButtonApplyTransition, ButtonRandomTransitions, ButtonNewTransitions};
        break;
    default:
        return;
    }
    constexpr int gap = 6, height = 32;
    int right = row->width() - 8;
    for (QPushButton* b : buttons) {
        if (b->isHidden()) continue;
        const int width = b->minimumWidth() > 0 ? b->width() : std::max(40, b->sizeHint().width());
        b->setGeometry(right - width, (row->height() - height) / 2, width, height);
        right -= width + gap;
    }
    if (!left || left->isHidden()) return;
    const int room = right - 8;
    const int width = hostrows::fitButton(left, room >= hostrows::captionWidth(left));
    left->setGeometry(8, (row->height() - height) / 2, std::min(width, std::max(0, room)), height);
}

void TMainForm::layoutFilesTitle() {
    const int buttons = kPageTitleHeight - 8;
    const int w = PanelTitleFiles->width();
    ButtonBack->setGeometry(4, 4, buttons, buttons);
    ButtonNext->setGeometry(ButtonBack->geometry().right() + 3, 4, buttons, buttons);
    ButtonFavorites->setGeometry(std::max(0, w - buttons - 4), 4, buttons, buttons);
    // The folder's width follows its text (the page's layout); the height fits the row.
    LabelTitleFiles->setGeometry(ButtonNext->geometry().right() + 9, 4, LabelTitleFiles->width(), buttons);
}

void TMainForm::layoutEffectsPage() {
    const int buttons = kPageTitleHeight - 6;
    const int w = PanelTitleEffects->width();
    ButtonEffectsFavorites->setGeometry(w - buttons - 4, 3, buttons, buttons);
    ButtonEffectsFindBegin->setGeometry(w - 2 * buttons - 8, 3, buttons, buttons);
    fill(LabelTitleEffects, 8, 2 * buttons + 16);
    ButtonEffectsFindClear->setGeometry(PanelEffectsFind->width() - buttons - 4, 3, buttons, buttons);
    fill(EditEffectsFind, 4, buttons + 12);
    const QRect inside = BrowserEffects->viewport()->geometry();
    for (QWidget* over :
         {PanelEffectsFindLoad, static_cast<QWidget*>(LabelEmptyEffects), PanelEffectsFavoritesEmpty})
        over->setGeometry(inside);
    if (ActionsEffects) ActionsEffects->ResizeFavoritesEmptyPanel();
}

void TMainForm::FillTemplatesCategorys() {
    // Top items: titles, collages (its sub-items are the collage categories
    // the templates controller finds), intros; each with its sub-items, in
    // the texts of the interface language (kept ids, new captions).
    struct TEntry {
        const char* Id;
        const QString* Caption;
    };
    const std::vector<std::pair<TEntry, std::vector<TEntry>>> tree = {
        {{"titles", &CAPTION_TEMPLATES_CATEGORIES_TITLES},
         {{"titles", &CAPTION_TEMPLATES_CATEGORIES_TITLES_1},
          {"titles-universal", &CAPTION_TEMPLATES_CATEGORIES_TITLES_2},
          {"titles-spec", &CAPTION_TEMPLATES_CATEGORIES_TITLES_3},
          {"titles-simple", &CAPTION_TEMPLATES_CATEGORIES_TITLES_4}}},
        {{"collages", &CAPTION_TEMPLATES_CATEGORIES_COLLAGES}, {}},
        {{"screens", &CAPTION_TEMPLATES_CATEGORIES_SCREENS},
         {{"screens", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_1},
          {"screens-anim", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_2},
          {"screens-glow", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_3},
          {"screens-static", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_4},
          {"screens-user", &CAPTION_TEMPLATES_CATEGORIES_SCREENS_5}}},
    };
    TVeyCategoryItems& tops = CategorysTemplates->VeyCategoryItems();
    const bool fresh = tops.Count() == 0;
    for (int t = 0; t < int(tree.size()); ++t) {
        const auto& [top, subs] = tree[size_t(t)];
        TVeyCategoryItem* item = fresh ? tops.Add(*top.Caption, QLatin1String(top.Id)) : tops.GetItem(t);
        item->Caption = *top.Caption;
        item->AutoSelectFirstChild = !subs.empty();
        for (int i = 0; i < int(subs.size()); ++i) {
            if (fresh)
                item->SubItems.Add(*subs[size_t(i)].Caption, QLatin1String(subs[size_t(i)].Id));
            else if (i < item->SubItems.Count())
                item->SubItems.GetItem(i)->Caption = *subs[size_t(i)].Caption;
        }
    }
    CategorysTemplates->update();
}
