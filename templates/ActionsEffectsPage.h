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
#include "Geometry32.h"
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
class TFormProgress;
class THostWindowLink;
class TSlide;
class TTimeLineV21;
class TVeyCategorysPanel;

// Who asked for an effect: only the effects browser's own requests count an
// apply for the effect selected in it.
enum class TEffectSender { None, Browser, TimeLine, Controller };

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
    // The play picture over a moving effect's preview: the effect in the
    // slide editor; its add button there applies it. Its Tag counts the runs.
    QPushButton* ButtonPlayEffect = nullptr;
    // The hint under the play picture, shown until the picture was used.
    QWidget* PanelHintAnimation = nullptr;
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
    // Where an effect is dropped (null: no drag).
    TTimeLineV21* TimeLine = nullptr;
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
    // Selects the category panel's first category (every effect), which
    // lists it; without categories lists every effect.
    void SelectFirstCategory();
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
    // The drag of the pressed item onto a timeline frame (global points):
    // the thumbnail follows the mouse once it moved more than 4 pixels, a
    // release over a frame applies the effect to that frame's slide.
    void BrowserDragBegin(const QPoint& Global);
    void BrowserImageMouseMove(Qt::MouseButtons Buttons, const QPoint& Global);
    void BrowserImageMouseUp(const QPoint& Global);
    // The drag's thumbnail window (null until a drag first showed it).
    QWidget* DragDropForm() const;
    // The timeline frame under a global point; -1 for none.
    int TimeLineFrameAt(const QPoint& Global) const;
    void BrowserImageOnDraw(QPainter& Painter, int Index, const QRect& Rect);

    // Counting of the item selected in the browser (view or apply) and of a
    // favourite mark; nothing without counters.
    void TrackEffectUsage(bool Apply);
    void TrackFavoritesChange(int Index, bool Removed);
    // The counter key of an effect (its name as GetEffectName gives it, or
    // its catalogue index); false for neither.
    bool counterKey(const QString& EffectName, int CatalogueIndex, QString& ID, QString& Category,
                    QString& Name) const;

    // ---- applying effects to the show ----
    // Applies an effect (FileName: its Template.tmpfs or a pseudo-effect's
    // name; empty: the browser's selection) to slide Index, or with -1 to the
    // slides selected on the timeline. A complex slide (several photos or
    // clips) is split into one slide per medium after Yes. One undo record
    // covers the whole operation. While an operation runs, further applies,
    // random runs and previews are ignored (they return false).
    bool ApplyEffect(TEffectSender Sender, int Index, const QString& FileName);
    // The slides the effect goes to: the selected frames' (Index -1) or one.
    std::vector<TSlide*> TargetSlides(int Index) const;
    // The pseudo-effects on the given slides; true when the editor or wizard
    // applied its work at least once. ModifiedCount counts changed slides.
    bool StartPanZoomDialog(const std::vector<TSlide*>& Slides, int& ModifiedCount);
    bool StartAnimPhotoDialog(const std::vector<TSlide*>& Slides, int& ModifiedCount);
    bool StartAnimPathDialog(int& ModifiedCount);
    // Random effects of a category (-1: all) on every slide, after Yes; from
    // three slides on in the progress dialog, which can stop the run.
    void RandomEffects(int CategoryIndex);
    void OnRandomEffectsEvent(TFormProgress* Sender);
    // Pastes the selected effect as a last slide (without a frame) with
    // DefaultImageFile (or a standard picture) in its placeholders.
    bool PasteEffect(TEffectSender Sender, bool ForPreviewOnly, const QString& DefaultImageFile);
    // Shows the selected effect in the slide editor on a temporary slide; the
    // show, the play time and the modified flag are as before. True when the
    // editor's add button ("apply to slide") closed it.
    bool EditEffect(TEffectSender Sender, bool OnlyPreview);
    // The play picture: counts the run, previews the selected effect in the
    // editor and, when the editor's add button closed it, presses apply.
    void ButtonPlayEffectClick();
    bool IsBusy() const { return FBusy; }

    // The window's messages (ShowMessageBox by default; tests answer).
    std::function<int(const QString& Text, int Flags)> MessageBox;
    // Usage events (ActionsTracking by default; tests record).
    std::function<void(const QString& Event, const QString& Value)> SendUsageEvent;
    // The crop to an effect's proportions (ShowCropPhotoEffects by default):
    // 1 chosen (Out set), 2 cancelled, 5 no dialog.
    std::function<int(const QString& FileName, const TFloatRect& CropRect, TFloatRect& Out,
                      double Proportions)>
        CropDialog;
    // A uniform draw 0 .. Count - 1 of the random effects.
    std::function<int(int Count)> RandomDraw;
    // Shows the random effects' progress dialog modally (exec by default).
    std::function<int(TFormProgress& Form)> RunProgressDialog;
    // The host window's lock that keeps the storyboard from adding files.
    std::function<void(bool Locked)> LockMainForm;
    // The project's fit mode for a clip put back on a split slide.
    std::function<int()> FitMode;
    // The preview pictures folder (the program's Resources/Previews/).
    QString PreviewsFolder() const;

private:
    bool applyClassicEffect(TEffectSender Sender, int Index, const QString& FileName);
    bool applyOnlyPhotoEffect(TEffectSender Sender, int Index, const QString& FileName);
    bool runSlideEditors(const std::vector<TSlide*>& Slides, int& ModifiedCount,
                         const std::function<int(TSlide* Slide, const QString& File, bool First)>& Run);
    // Inserts a copy of Source's settings at Index with its timeline frame.
    TSlide* insertSplitSlide(TSlide* Source, int Index);
    void afterChange(int Changed);
    // The effect's slide read for an apply (the host's storyboard locked);
    // null, with the message, when it cannot be read.
    std::unique_ptr<TSlide> readEffectForApply(const QString& Name);
    // The references, the lock, one frame, the flags and the timeline after
    // an apply.
    void restoreAfterApply();
    int askCrop(double Proportions, const QString& FileName, TFloatRect& CropRect,
                const QString& VideoParams);
    int message(const QString& Text, int Flags) const;
    QStringList FRandomList; // Preview.jpg of every effect a random run draws from
    bool FBusy = false;
    bool FDragProcess = false;
    int FDragIndex = -1;
    QPoint FDragBegin, FDragOffset;
    std::unique_ptr<class QLabel> FDragWindow;
    bool FTimeLineMoving = false; // the timeline shows where the drag would drop
    // Borders the timeline frame under the pointer, or takes the border
    // away once the pointer left the timeline.
    void highlightDropFrame(const QPoint& Global);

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

// The user's media of a slide in layer order: photos (their crop) and living
// photos (a whole-picture crop) once each, clips (their parameter text) each
// time. Pictures from the program's folders (and their deployed copies in
// the application-data folder) are the program's, not the user's; the
// standard preview pictures count as the user's.
struct TSlideMedia {
    QStringList Paths;
    std::vector<TFloatRect> Rects;
    QStringList VideoParams; // empty for a photo
    int Count() const { return int(Paths.size()); }
};
TSlideMedia ExtractImagesPath(TSlide* Slide);

// Puts one medium into DstSlide with EffectSlide's look. A clip (VideoParams
// not empty) gets the project's default background and the clip with its
// parameters, no effect. A photo: DstSlide keeps its times, transition and
// sound, takes copies of the effect slide's layers, and every placeholder
// shows FileName with CropRect (an empty crop is the whole picture). With
// ReplaceTime the slide takes the effect slide's length. False when nothing
// was done (a slide missing, the file missing).
bool CopyEffectSlide(TSlide* DstSlide, TSlide* EffectSlide, const QString& FileName,
                     const TFloatRect& CropRect, const QString& VideoParams, bool ReplaceTime,
                     bool CropRectAdaptive, int FitMode, const class TSlideShowSettings* Settings);
// The effect slide's photo filters onto the user's photos of DstSlide.
bool CopyOnlyPhotoEffectSlide(TSlide* DstSlide, TSlide* EffectSlide);
// The proportions of the effect slide's last photo placeholder that has
// them; -1 when none has.
float GetOptimalProportions(TSlide* EffectSlide);
// The value of the usage event of an applied effect: the effect's folder
// name without a trailing " (…)" part, else the effect name itself.
QString EffectUsageValue(const QString& EffectName);
