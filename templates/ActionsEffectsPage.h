#pragma once
// The effects page's controller: fills the category panel and the thumbnail
// browser from the effects catalogue, runs the search, keeps the favourites,
// draws the badges and the pseudo-effects' overlays, keeps the page's
// buttons in step and counts views, applies and favourite marks.
//
// The page lists the catalogue's effects and three pseudo-effects (the
// pan-and-zoom editor, the living-photo editor and the travel-map wizard),
// which stand for an editor rather than a folder. Like the templates page it
// lies below the windows: the host window hands over its controls in one
// TEffectsPage and is reached through THostWindowLink. User-interface thread
// only.

#include "ActionsEffects.h"
#include "TThumbnailGrid.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPainter;
class QPushButton;
class QWidget;
class TActionsNewMaterials;
class THostWindowLink;
class TVeyCategorysPanel;

// The browser's Tag for the listing of every effect and of the favourites;
// a category's listing carries its index.
constexpr int kEffectsListAll = -1;
constexpr int kEffectsListFavorites = -2;

// The host window's effects page as the controller drives it. Any control
// may stay null; the pictures have drawn stand-ins when null.
struct TEffectsPage {
    TVeyCategorysPanel* Categories = nullptr; // its first (hidden) top item holds the categories
    TThumbnailGrid* Browser = nullptr;
    QLabel* LabelEmptyEffects = nullptr;
    QWidget* PanelFavoritesEmpty = nullptr;
    QLabel* LabelFavoritesEmpty1 = nullptr;
    QLabel* LabelFavoritesEmpty2 = nullptr;
    QLabel* LabelFavoritesEmpty3 = nullptr;
    QWidget* PanelFindLoad = nullptr; // shown from the first keystroke until the search runs
    QWidget* PanelFind = nullptr;
    QLineEdit* EditFind = nullptr;
    QWidget* PanelTitle = nullptr;
    QLabel* LabelTitle = nullptr;
    QPushButton* ButtonEffectsFavorites = nullptr;
    QPushButton* ButtonApplyEffect = nullptr;
    QPushButton* ButtonRandomEffects = nullptr;
    QPushButton* ButtonResetAnimation = nullptr;
    QMenu* PopupMenuRandomEffects = nullptr;
    QImage AllEffectsIcon;
    QImage NewIcon;
    QImage FavoritesIcon;    // a favourite's filled badge; its size is the hot spot's
    QImage FavoritesIconOff; // the selected item's outlined badge
    QImage PanZoomForm, AnimPhotoForm1, AnimPhotoForm2, AnimPathForm; // pseudo-effect overlays
    QImage PseudoEffectPicture; // the pseudo-effects' thumbnail (PreviewMin.png)
    // The preview panel: shows a Preview.jpg (and whether the effect moves), or clears.
    std::function<void(const QString& PreviewFile, bool Animated)> ShowPreview;
    std::function<void()> ClearPreview;
    // A pseudo-effect was selected: its intro panel (-999, -997, -996).
    std::function<void(int Tag)> ShowIntro;
    // A thumbnail was pressed: the host restarts its preview timer.
    std::function<void(int Index)> ImageSelect;
    // A random-effects menu item (a category index, -1 all effects).
    std::function<void(int Category)> RandomEffects;
    // Applies the browser's item (-1 the selected one) to slide SlideIndex
    // (-1 the selected slides).
    std::function<void(int SlideIndex)> ApplyEffect;
};

class TActionsEffects {
public:
    // Folder is the catalogue (the application-data Templates/Effects2/ when
    // empty); Host may be null (no slide is then ever selected).
    explicit TActionsEffects(THostWindowLink* Host, const QString& Folder = QString());
    ~TActionsEffects();
    TActionsEffects(const TActionsEffects&) = delete;
    TActionsEffects& operator=(const TActionsEffects&) = delete;

    void BindPage(const TEffectsPage& Page);
    const TEffectsPage& Page() const { return FPage; }

    TEffectsSlideManager EffectsSlideManager;
    std::unique_ptr<TMiniTrackingEffects> MiniTrackingEffects;
    std::unique_ptr<TActionsNewMaterials> ActionsNewMaterials;
    // Per browser item: its Preview.jpg, or the pseudo-effect's name.
    QStringList CurrentPreviews;
    bool IsChangeLanguageApp = false;
    // The search runs this long after the last keystroke.
    QTimer TimerEffectsFind;

    // The category panel's items and the random-effects menu.
    void FillEffectsCategorys();
    // Lists a category, every effect (-1) or the favourites (-2).
    void ShowEffects(int CategoryIndex, int SubCategoryIndex);
    // The favourites button: the favourites, or back to the last category.
    void ToggleFavorites();
    void OnSearchBegin();
    void OnSearchForTimer();
    void OnSearchCancel();
    void UpdateButtons();
    void ResizeFavoritesEmptyPanel();
    void ReloadEffectsForChangeLang();
    void FindAndSelectFirstEffect();

    // The effect's Template.tmpfs or the pseudo-effect's name of a browser
    // item (-1 the selected one); empty for no item.
    QString GetEffectName(int Index) const;
    // Shows the selected item's preview or intro panel.
    void OnSelectPreview();
    // Whether the item's template moves (key frames after the first, snow,
    // particles, a living photo); false when it cannot be read.
    bool IsAnimationEffect(int Index) const;

    bool IsFavorites(int Index) const;
    void AddFavorites(int Index);
    void DelFavorites(int Index);
    // The favourites badge's rectangle of an item (viewport coordinates).
    QRect FavoritesHotSpot(int Index) const;

    // The browser's mouse (viewport points): the badge, the selection and a
    // double click that applies the item.
    void BrowserImageMouseDown(const QPoint& Point);
    void BrowserDblClick(const QPoint& Point);
    void BrowserImageOnDraw(QPainter& Painter, int Index, const QRect& Rect);

    // Counting of the item selected in the browser (view or apply) and of a
    // favourite mark; nothing without counters.
    void TrackEffectUsage(bool Apply);
    void TrackFavoritesChange(int Index, bool Removed);

private:
    std::vector<int> favoritesEffects() const;
    void fillPreviewLists(const std::vector<int>& Indexes, QStringList& Paths, QStringList& Names) const;
    void fillEffectsBrowser(const QStringList& Paths, const QStringList& Names);
    void insertPseudoItem(int Tag, int Position);
    void showCategoryEffects(const QString& Category, const QString& SubCategory);
    void showSearchEffects(const QString& Text);
    void insertPseudoEffectsOnTop();
    bool anySlideSelected() const;
    int catalogueIndexOf(int Item) const;

    THostWindowLink* Host = nullptr;
    QString FFolder;
    TEffectsPage FPage;
    class TVeyCategoryItem* LastCategorySelection = nullptr;
    std::unique_ptr<QObject> FBrowserFilter;
    QPointer<TThumbnailGrid> FBrowserGuard;
    bool FFilling = false;          // the panel's selection changes by our own hand
    bool FSearching = false;        // the search panel is shown
    int FListTag = kEffectsListAll; // what the browser lists
};

// The caption of a pseudo-effect's tag; empty for any other tag.
QString PseudoEffectCaption(int Tag);
