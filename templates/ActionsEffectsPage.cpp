/*
 * Fills a thumbnail grid with slide effects and lets the user search them, mark favourites,
 * preview, apply, or drag them onto a timeline. BindPage takes the widgets and host callbacks as
 * one set; a widget may be absent, so pointers are tested before use. Category choices, the
 * favourites switch and the end of a search lead to ShowEffects, which rebuilds the grid and
 * CurrentPreviews together. The two must stay in step, since a grid position is also used as an
 * index into CurrentPreviews. Mouse events reach the controller through a filter on the grid's
 * viewport, and applying is left to the host's ApplyEffect callback.
 */
#include "ActionsEffectsPage.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsTitles.h"
#include "CommonUtils.h"
#include "HostWindowLink.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "TThumbnailGrid.h"
#include "TimeLineV21.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <array>
#include <utility>
#include <vector>

namespace {

// The ellipse is inset by one pixel so that the two pixel pen stays inside the picture: at 18x18
// it spans 16x16 from (1, 1), and the stroke's outer edge just touches the border.
QImage drawnBadge(const QSize& Size, const QColor& Color, bool Filled) {
    QImage img(Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the ellipse must be cleared
    // before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Color, 2));
    p.setBrush(Filled ? QBrush(Color) : QBrush(Qt::white));
    p.drawEllipse(QRectF(1, 1, Size.width() - 2, Size.height() - 2));
    return img;
}

// Where a pseudo-effect's tag is listed first: the three stand on top in
// this order, so they are inserted at 0 the other way round.
constexpr std::array<int, 3> kPseudoTopDown{kEffectTagAnimPhoto, kEffectTagPanZoom, kEffectTagAnimPath};

// A tag counts as pseudo when it has a pseudo name, so an ordinary catalogue index must yield an
// empty one.
bool isPseudoTag(int Tag) {
    return !PseudoEffectName(Tag).isEmpty();
}

// The browser's mouse: a press selects or answers the badge, a double click
// applies; everything else stays with the grid.
class TEffectsBrowserMouse : public QObject {
public:
    explicit TEffectsBrowserMouse(TActionsEffects* Effects) : FEffects(Effects) {}
    // Returning true keeps the event from the grid, false lets it through. Left presses, double
    // clicks and left releases end here; moves are watched and passed on, and the other buttons
    // are left alone.
    bool eventFilter(QObject*, QEvent* event) override {
        // Only mouse events are mouse events: the grid also gets polish,
        // paint and layout events through here.
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        // The cast holds only because the switch above let nothing but mouse events through.
        auto* e = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove) {
            FEffects->BrowserImageMouseMove(e->buttons(), e->globalPosition().toPoint());
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            if (e->button() != Qt::LeftButton) return false;
            FEffects->BrowserImageMouseUp(e->globalPosition().toPoint());
            return true;
        }
        if (e->button() != Qt::LeftButton) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            // The order matters: BrowserDragBegin arms a drag only for the item already selected,
            // so selecting first lets a single press both choose an item and begin to drag it. The
            // first call takes viewport coordinates, the second global ones.
            FEffects->BrowserImageMouseDown(e->position().toPoint());
            FEffects->BrowserDragBegin(e->globalPosition().toPoint());
        } else {
            FEffects->BrowserDblClick(e->position().toPoint());
        }
        return true;
    }

private:
    TActionsEffects* FEffects;
};

} // namespace

// The caption is for display and for matching search text. Lists identify a pseudo-effect by
// PseudoEffectName instead. Other tags give an empty string.
QString PseudoEffectCaption(int Tag) {
    switch (Tag) {
    case kEffectTagPanZoom:
        return CAPTION_PAN_ZOOM_EFFECTS;
    case kEffectTagAnimPhoto:
        return CAPTION_ANIM_PHOTO_EFFECTS;
    case kEffectTagAnimPath:
        return CAPTION_ANIM_PATH_EFFECTS;
    default:
        return QString();
    }
}

TActionsEffects::TActionsEffects(THostWindowLink* Host_, const QString& Folder) : Host(Host_) {
    // The default folder below is built from AppDataManager, so it has to exist first.
    if (!AppDataManager) InitAppDataManager();
    FFolder = EffectsFolder(
        Folder.isEmpty() ? AppDataManager->AppDirectory + QStringLiteral("Templates/Effects2/") : Folder);
    ActionsNewMaterials = std::make_unique<TActionsNewMaterials>(false);
    ActionsNewMaterials->LoadNewMaterialsFromFile(
        ProgramFolder() + QStringLiteral("Templates/Effects2/NewMaterials.dat"), true);
    // The language is set before loading, here as in ReloadEffectsForChangeLang, so that the
    // catalogue is read with it in place.
    EffectsSlideManager.Language = GetLanguageName();
    EffectsSlideManager.LoadEffects(FFolder, false);
    MiniTrackingEffects = std::make_unique<TMiniTrackingEffects>();
    MiniTrackingEffects->LoadEffects(FFolder);
    if (MiniTrackingEffects->SendTrackingRequest()) {
        MiniTrackingEffects->DeleteFileEffects(FFolder);
        MiniTrackingEffects->SendTracking();
    }
    TimerEffectsFind.setSingleShot(true);
    // The wait between the last call of OnSearchBegin and the search itself, in milliseconds.
    TimerEffectsFind.setInterval(1000);
    QObject::connect(&TimerEffectsFind, &QTimer::timeout, [this] { OnSearchForTimer(); });
}

TActionsEffects::~TActionsEffects() {
    TimerEffectsFind.stop();
    // The grid may outlive the controller: it must not draw through it.
    if (FBrowserGuard) FBrowserGuard->OnAfterDrawItem = nullptr;
    // After ReloadEffectsForChangeLang the catalogue is not written out as usual; its fast-load
    // file is deleted instead.
    if (IsChangeLanguageApp)
        EffectsSlideManager.DelFileForFastLoad(FFolder);
    else
        EffectsSlideManager.SaveEffects(FFolder);
    if (MiniTrackingEffects) MiniTrackingEffects->SaveEffects(FFolder);
    MiniTrackingEffects.reset(); // waits for a running post
}

// Can be called again with another set of widgets. The old grid has to be released before FPage is
// overwritten, because FPage.Browser still names it until then. Pictures missing from the set are
// supplied here, so the drawing code can use them without testing for null.
void TActionsEffects::BindPage(const TEffectsPage& Page) {
    if (FPage.Browser) {
        FPage.Browser->OnAfterDrawItem = nullptr;
        if (FBrowserFilter) FPage.Browser->viewport()->removeEventFilter(FBrowserFilter.get());
    }
    FPage = Page;
    FBrowserGuard = FPage.Browser;
    // A new binding drops the old one's connections with the old object.
    FBrowserFilter = std::make_unique<TEffectsBrowserMouse>(this);
    if (FPage.FavoritesIcon.isNull())
        FPage.FavoritesIcon = drawnBadge(QSize(18, 18), QColor(240, 180, 0), true);
    // Takes its size from the filled badge, so it must come after it. FavoritesHotSpot measures
    // with the filled badge alone, and equal sizes keep the clickable area right for both.
    if (FPage.FavoritesIconOff.isNull())
        FPage.FavoritesIconOff = drawnBadge(FPage.FavoritesIcon.size(), QColor(160, 160, 160), false);
    if (FPage.NewIcon.isNull()) FPage.NewIcon = drawnBadge(QSize(22, 12), QColor(224, 48, 48), true);
    // Tries the picture on disk first and falls back to a plain colour of 140x116, the thumbnail
    // size given to the grid below.
    if (FPage.PseudoEffectPicture.isNull()) {
        FPage.PseudoEffectPicture.load(ProgramFolder() +
                                       QStringLiteral("Resources/PanZoomPresets/PreviewMin.png"));
        if (FPage.PseudoEffectPicture.isNull()) {
            FPage.PseudoEffectPicture = QImage(140, 116, QImage::Format_ARGB32);
            FPage.PseudoEffectPicture.fill(QColor(90, 120, 160));
        }
    }
    const auto overlay = [](QImage& img, const QColor& c) {
        if (img.isNull()) img = drawnBadge(QSize(24, 24), c, true);
    };
    overlay(FPage.PanZoomForm, QColor(40, 160, 90));
    overlay(FPage.AnimPhotoForm1, QColor(200, 60, 160));
    overlay(FPage.AnimPhotoForm2, QColor(120, 40, 200));
    overlay(FPage.AnimPathForm, QColor(230, 110, 30));
    if (FPage.Browser) {
        FPage.Browser->ThumbWidth = 140;
        FPage.Browser->ThumbHeight = 116;
        FPage.Browser->OnAfterDrawItem = [this](QPainter& p, int index, const QRect& r) {
            BrowserImageOnDraw(p, index, r);
        };
        FPage.Browser->viewport()->installEventFilter(FBrowserFilter.get());
        // The keyboard chooses an item as a click does: its preview follows.
        FPage.Browser->OnKeySelect = [this] {
            if (FPage.ImageSelect) FPage.ImageSelect(FPage.Browser->SelectedIndex());
            UpdateButtons();
        };
    }
    if (FPage.Categories) {
        FPage.Categories->OnChangeSelection = [this] {
            // Set while the tree is refilled or the selection is dropped by code, so that such
            // changes do not list effects. A null selection lists nothing either.
            if (FFilling) return;
            const TVeyCategoryItem* item = FPage.Categories->Selection();
            if (item) ShowEffects(item->Tag, -1);
        };
    }
    if (FPage.PanelFindLoad) FPage.PanelFindLoad->hide();
    if (FPage.ButtonPlayEffect) {
        FPage.ButtonPlayEffect->hide();
        // The filter serves as the connection's context object: when it is replaced on the next
        // binding, this connection goes with it, and a button bound twice does not answer twice.
        QObject::connect(FPage.ButtonPlayEffect, &QPushButton::clicked, FBrowserFilter.get(),
                         [this] { ButtonPlayEffectClick(); });
    }
    if (FPage.ButtonApplyEffect)
        QObject::connect(FPage.ButtonApplyEffect, &QPushButton::clicked, FBrowserFilter.get(), [this] {
            // -1 means that no particular frame is named; a drop on the timeline passes the
            // frame's index instead.
            if (FPage.Browser && FPage.Browser->SelectedIndex() >= 0 && FPage.ApplyEffect)
                FPage.ApplyEffect(-1);
        });
}

// ---- listing ----

void TActionsEffects::FillEffectsCategorys() {
    // Held until the end, so a selection change raised while the tree is being rebuilt is ignored
    // by the OnChangeSelection handler.
    FFilling = true;
    if (FPage.Categories) {
        TVeyCategoryItems& tops = FPage.Categories->VeyCategoryItems();
        // The hidden top item is made once. Later fills reuse item 0 and replace only its
        // children, which are the categories the user sees.
        if (tops.Count() == 0) {
            TVeyCategoryItem* top = tops.Add(QStringLiteral("Эффекты"), QStringLiteral("effects-main"));
            top->Hide = true;
            top->AutoSelectFirstChild = true;
        }
        TVeyCategoryItem* top = tops.GetItem(0);
        top->SubItems.Clear();
        TVeyCategoryItem* all = top->SubItems.Add(CAPTION_EFFECTS_CAT_ALL, QStringLiteral("effects-all"));
        all->Icon = FPage.AllEffectsIcon;
        // The tag is what ShowEffects later receives as CategoryIndex: this code for the whole
        // list, or the position in EffectsCategorys for the items added below. Reloading the
        // catalogue can shift those positions, so the tree must then be filled again.
        all->Tag = kEffectsListAll;
        for (size_t i = 0; i < EffectsSlideManager.EffectsCategorys.size(); ++i) {
            const TEffectsSlideCategory& c = EffectsSlideManager.EffectsCategorys[i];
            TVeyCategoryItem* item = top->SubItems.Add(c.Name, QStringLiteral("effects-category"));
            item->Icon = c.Icon;
            item->Tag = int(i);
        }
        LastCategorySelection = nullptr; // the old items are gone
        FPage.Categories->update();
    }
    if (QMenu* menu = FPage.PopupMenuRandomEffects) {
        // Clearing deletes the actions the menu created, and their connections with them, so
        // nothing of the old list can still be triggered.
        menu->clear();
        const auto add = [this, menu](const QString& caption, const QImage& icon, int tag) {
            QAction* a = menu->addAction(caption);
            if (!icon.isNull()) a->setIcon(QIcon(QPixmap::fromImage(icon)));
            QObject::connect(a, &QAction::triggered, menu, [this, tag] {
                if (FPage.RandomEffects) FPage.RandomEffects(tag);
            });
        };
        add(CAPTION_ALL_EFFECTS, FPage.AllEffectsIcon, kEffectsListAll);
        for (size_t i = 0; i < EffectsSlideManager.EffectsCategorys.size(); ++i) {
            menu->addSeparator();
            add(EffectsSlideManager.EffectsCategorys[i].Name, EffectsSlideManager.EffectsCategorys[i].Icon,
                int(i));
        }
    }
    FFilling = false;
}

// Turns the stored favourites into tags, walking the list backwards so that the last entry is
// shown first. With stored A, an empty entry, then B, the result is B, A. Entries that are neither
// a pseudo-effect nor found in the catalogue are left out, though they stay in the stored list.
std::vector<int> TActionsEffects::favoritesEffects() const {
    std::vector<int> out;
    const QStringList& fav = EffectsSlideManager.FavoritesEffects;
    for (int i = fav.size() - 1; i >= 0; --i) {
        const QString& e = fav[i];
        if (e.isEmpty()) continue;
        int tag = -1;
        for (int t : kPseudoTopDown)
            if (e == PseudoEffectName(t)) tag = t;
        if (tag == -1) tag = EffectsSlideManager.IndexOfEffectID(e);
        if (tag != -1) out.push_back(tag);
    }
    return out;
}

// Appends to Paths and Names in parallel. Entries may be skipped, so a position in the result is
// not a position in Indexes. A pseudo-effect has no files of its own and puts its name in both
// lists; fillEffectsBrowser recognises it by that.
void TActionsEffects::fillPreviewLists(const std::vector<int>& Indexes, QStringList& Paths,
                                       QStringList& Names) const {
    for (int index : Indexes) {
        if (isPseudoTag(index)) {
            Paths << PseudoEffectName(index);
            Names << PseudoEffectName(index);
            continue;
        }
        // Pseudo tags are dealt with above because they are not catalogue positions and must not
        // reach this range test.
        if (index < 0 || index >= int(EffectsSlideManager.Effects.size())) continue;
        const TEffectSlideInfo& e = EffectsSlideManager.Effects[size_t(index)];
        const QString folder = FFolder + e.Path;
        // An effect is listed only if both its preview and its template are on disk; a catalogue
        // entry alone is not enough.
        if (!FileExistsWithPath(folder + QStringLiteral("Preview.jpg")) ||
            !FileExistsWithPath(folder + QStringLiteral("Template.tmpfs")))
            continue;
        Paths << folder + QStringLiteral("Preview.jpg");
        Names << e.Name;
    }
}

// Appends to what is already there, so callers clear the grid and CurrentPreviews first. Without a
// grid CurrentPreviews is still filled, and no picture is decoded.
void TActionsEffects::fillEffectsBrowser(const QStringList& Paths, const QStringList& Names) {
    TThumbnailGrid* b = FPage.Browser;
    // The previews decoded together on a few threads (the whole list is
    // filled when the host window first shows, and decoding them one by one
    // held its start-up); the pseudo effects' names read as no picture.
    std::vector<QImage> pictures;
    if (b) pictures = ReadPictures(std::vector<QString>(Paths.begin(), Paths.end()));
    for (int i = 0; i < Paths.size(); ++i) {
        bool pseudo = false;
        for (int t : kPseudoTopDown)
            if (Paths[i] == PseudoEffectName(t)) {
                // The current count as position means at the end, so a pseudo-effect among the
                // favourites keeps its place in the order.
                insertPseudoItem(t, b ? b->Count() : CurrentPreviews.size());
                pseudo = true;
            }
        if (pseudo) continue;
        TThumbnailItem item;
        // The pictures are matched to Paths by position, pseudo entries included, so skipping one
        // does not shift the rest. Moving is fine as each slot is read once.
        if (b) item.Picture = std::move(pictures[size_t(i)]);
        item.Caption = Names.value(i);
        item.FileName = Paths[i];
        // The tag ties the item to its catalogue entry, whatever its place in the grid. Favourites
        // and counting go by it.
        item.Tag = EffectsSlideManager.IndexOfEffectPath(Paths[i]);
        if (b) b->Add(item);
        CurrentPreviews << Paths[i];
    }
    if (b) b->ClearSelection();
}

// Puts one pseudo-effect at the same place in the grid and in CurrentPreviews. With five entries,
// Position 5 appends and Position 0 pushes all others down by one. The item's FileName is the same
// for all pseudo-effects, so they are told apart by Tag in the grid and by name in
// CurrentPreviews.
void TActionsEffects::insertPseudoItem(int Tag, int Position) {
    const QString name = PseudoEffectName(Tag);
    if (TThumbnailGrid* b = FPage.Browser) {
        TThumbnailItem item;
        item.Picture = FPage.PseudoEffectPicture;
        item.FileName = ProgramFolder() + QStringLiteral("Resources/PanZoomPresets/PreviewMin.png");
        item.Caption = PseudoEffectCaption(Tag);
        item.Tag = Tag;
        b->Insert(Position, item);
        b->ClearSelection();
    }
    if (Position >= CurrentPreviews.size())
        CurrentPreviews << name;
    else
        CurrentPreviews.insert(std::max(Position, 0), name);
}

void TActionsEffects::insertPseudoEffectsOnTop() {
    // Going backwards, the path effect goes in first, then pan and zoom above it, then the
    // animated photo above both, which gives the order of kPseudoTopDown.
    for (auto it = kPseudoTopDown.rbegin(); it != kPseudoTopDown.rend(); ++it)
        insertPseudoItem(*it, 0);
}

void TActionsEffects::showCategoryEffects(const QString& Category, const QString& SubCategory) {
    QStringList paths, names;
    fillPreviewLists(EffectsSlideManager.GetEffectsFromCategory(Category, SubCategory), paths, names);
    fillEffectsBrowser(paths, names);
}

// Rebuilds the list for a category's position or for one of the special list codes. It also ends a
// running search, so it is the common way back to a normal list.
void TActionsEffects::ShowEffects(int CategoryIndex, int SubCategoryIndex) {
    CurrentPreviews.clear();
    if (FPage.Browser) {
        FPage.Browser->Clear();
        FPage.Browser->setProperty("wcEffectsTag", CategoryIndex);
    }
    // Recorded early because OnSearchCancel and UpdateButtons, called further down, read it.
    FListTag = CategoryIndex;
    if (FPage.LabelEmptyEffects) FPage.LabelEmptyEffects->hide();
    if (FPage.PanelFavoritesEmpty) FPage.PanelFavoritesEmpty->hide();
    if (CategoryIndex == kEffectsListFavorites) {
        if (FPage.Categories) {
            FFilling = true;
            // Favourites belong to no category, so none stays marked. LastCategorySelection is
            // deliberately not touched in this branch: ToggleFavorites and a cancelled search use
            // it to find the way back.
            FPage.Categories->SetSelection(nullptr);
            FFilling = false;
        }
        QStringList paths, names;
        fillPreviewLists(favoritesEffects(), paths, names);
        fillEffectsBrowser(paths, names);
    } else {
        if (FPage.Categories) LastCategorySelection = FPage.Categories->Selection();
        QString category, sub;
        // The code for the whole list and an index out of range both leave the names empty; the
        // test after this block tells them apart. The first goes on with empty names, the second
        // lists no catalogue effects.
        if (CategoryIndex >= 0 && CategoryIndex < int(EffectsSlideManager.EffectsCategorys.size())) {
            const TEffectsSlideCategory& c = EffectsSlideManager.EffectsCategorys[size_t(CategoryIndex)];
            category = c.Name;
            if (SubCategoryIndex >= 0 && SubCategoryIndex < c.SubCategorys.size())
                sub = c.SubCategorys[SubCategoryIndex];
        }
        if (CategoryIndex == kEffectsListAll || !category.isEmpty()) showCategoryEffects(category, sub);
        // The pseudo-effects are not part of the catalogue query. They are put on top of the full
        // list and of the first category.
        if (CategoryIndex == kEffectsListAll || CategoryIndex == 0) insertPseudoEffectsOnTop();
    }
    // If a search was running, this lists once more by way of OnSearchForTimer. That inner call
    // finds FSearching already cleared, so it does not go round again.
    OnSearchCancel();
    UpdateButtons();
    if (FPage.ClearPreview) FPage.ClearPreview();
    if (FPage.Categories) FPage.Categories->update();
}

// The first call shows the favourites, the next returns to the category listed before them, or to
// the whole list if none is remembered.
void TActionsEffects::ToggleFavorites() {
    if (FListTag != kEffectsListFavorites) {
        ShowEffects(kEffectsListFavorites, -1);
        return;
    }
    if (FPage.Categories && LastCategorySelection) {
        FPage.Categories->SetSelection(LastCategorySelection); // its handler lists it
        // FListTag still naming the favourites shows that the selection change did not reach
        // ShowEffects, so the category is listed directly. Otherwise listing here would do the
        // work twice.
        if (FListTag == kEffectsListFavorites) ShowEffects(LastCategorySelection->Tag, -1);
    } else {
        ShowEffects(kEffectsListAll, -1);
    }
}

// ---- search ----

void TActionsEffects::OnSearchBegin() {
    // Asks whether the panel was hidden explicitly, whatever the state of the page around it. The
    // set-up therefore runs once per search, and later calls while the panel is up only restart
    // the timer.
    if (FPage.PanelFindLoad && !FPage.PanelFindLoad->isVisibleTo(FPage.PanelFindLoad->parentWidget())) {
        if (FPage.EditFind) FPage.EditFind->setPlaceholderText(FPage.EditFind->toolTip());
        if (FPage.PanelFind) FPage.PanelFind->show();
        if (FPage.PanelTitle) FPage.PanelTitle->hide();
        FPage.PanelFindLoad->show();
        FPage.PanelFindLoad->raise();
        // The old list cannot be used while the search is pending; OnSearchForTimer enables the
        // grid again.
        if (FPage.Browser) FPage.Browser->setEnabled(false);
        if (FPage.EditFind) FPage.EditFind->setFocus();
        if (FPage.ClearPreview) FPage.ClearPreview();
    }
    FSearching = true;
    // Each call starts the wait afresh: calls at 0, 400 and 900 ms lead to one search at 1900 ms.
    TimerEffectsFind.stop();
    TimerEffectsFind.start();
    UpdateButtons();
}

// Lists the catalogue's matches, then adds pseudo-effects whose translated caption contains the
// text, ignoring case and outer blanks.
void TActionsEffects::showSearchEffects(const QString& Text) {
    QStringList paths, names;
    fillPreviewLists(EffectsSlideManager.GetEffectsFromSearch(Text), paths, names);
    fillEffectsBrowser(paths, names);
    const QString text = Text.trimmed().toLower();
    // Any caption contains an empty text, so without this return a blank search would put all
    // three pseudo-effects on top.
    if (text.isEmpty()) return;
    // Tested top-down, each inserted on top: the last match stands first.
    for (int t : kPseudoTopDown)
        if (PseudoEffectCaption(t).toLower().contains(text)) insertPseudoItem(t, 0);
}

// Serves two callers. From the timer, with FSearching set, it lists the matches; from
// OnSearchCancel, with the flag cleared, it brings back the list that was there before. A search
// leaves FListTag unchanged, which makes the way back possible.
void TActionsEffects::OnSearchForTimer() {
    TimerEffectsFind.stop();
    const auto endLoading = [this] {
        if (FPage.PanelFindLoad) FPage.PanelFindLoad->hide();
        if (FPage.Browser) FPage.Browser->setEnabled(true);
    };
    if (FSearching) {
        CurrentPreviews.clear();
        if (FPage.Browser) FPage.Browser->Clear();
        if (FPage.LabelEmptyEffects) FPage.LabelEmptyEffects->hide();
        if (FPage.PanelFavoritesEmpty) FPage.PanelFavoritesEmpty->hide();
        showSearchEffects(FPage.EditFind ? FPage.EditFind->text() : QString());
        endLoading();
        UpdateButtons();
        return;
    }
    endLoading();
    // The favourites come first, because LastCategorySelection may still name the category shown
    // before them. When no category is remembered, FListTag itself is listed again.
    if (FListTag == kEffectsListFavorites)
        ShowEffects(kEffectsListFavorites, -1);
    else
        ShowEffects(LastCategorySelection ? LastCategorySelection->Tag : FListTag, -1);
}

// ShowEffects calls this on each listing, so it must do nothing when no search is running. The
// flag is cleared before OnSearchForTimer, which then takes its restoring branch.
void TActionsEffects::OnSearchCancel() {
    if (!FSearching) return;
    if (FPage.ClearPreview) FPage.ClearPreview();
    FSearching = false;
    if (FPage.EditFind) {
        // Clearing the field would otherwise emit textChanged, and a listener that begins a search
        // on it would start a new one at once.
        const QSignalBlocker block(FPage.EditFind);
        FPage.EditFind->clear();
    }
    if (FPage.PanelFind) FPage.PanelFind->hide();
    if (FPage.PanelTitle) FPage.PanelTitle->show();
    OnSearchForTimer();
    // Comes after OnSearchForTimer because that enables the grid, and a disabled widget does not
    // take the focus.
    if (FPage.Browser) FPage.Browser->setFocus();
}

// ---- state ----

bool TActionsEffects::anySlideSelected() const {
    if (!Host) return false;
    for (int i = 0; i < Host->TimeLineFrameCount(); ++i)
        if (Host->TimeLineFrameSelected(i)) return true;
    return false;
}

// Derives the buttons, the empty notices and the title from the current list, selection and
// timeline. It keeps no state of its own, so it has to be called after any change to these.
void TActionsEffects::UpdateButtons() {
    const int count = FPage.Browser ? FPage.Browser->Count() : CurrentPreviews.size();
    // The two empty notices exclude each other. During a search the general one is used even if
    // the search began from the favourites, since an empty result does not mean there are none.
    const bool favEmpty = FListTag == kEffectsListFavorites && count == 0 && !FSearching;
    if (FPage.PanelFavoritesEmpty) FPage.PanelFavoritesEmpty->setVisible(favEmpty);
    if (FPage.LabelEmptyEffects) FPage.LabelEmptyEffects->setVisible(count == 0 && !favEmpty);
    const int selected = FPage.Browser ? FPage.Browser->SelectedIndex() : -1;
    const bool slide = anySlideSelected();
    // Applying needs a chosen item and a selected slide; the animated path is the exception and
    // can be applied with no slide selected.
    if (FPage.ButtonApplyEffect)
        FPage.ButtonApplyEffect->setEnabled(selected >= 0 &&
                                            (slide || GetEffectName(selected) == kAnimPathDialog));
    if (FPage.ButtonRandomEffects)
        FPage.ButtonRandomEffects->setEnabled(Host && Host->TimeLineFrameCount() > 0);
    if (FPage.ButtonResetAnimation) FPage.ButtonResetAnimation->setEnabled(slide);
    QString title;
    if (FListTag == kEffectsListFavorites) {
        title = CAPTION_EFFECTS_FAVORITES;
        if (FPage.ButtonEffectsFavorites) FPage.ButtonEffectsFavorites->setChecked(true);
    } else {
        if (FPage.Categories && FPage.Categories->Selection()) title = FPage.Categories->Selection()->Caption;
        if (FPage.ButtonEffectsFavorites) FPage.ButtonEffectsFavorites->setChecked(false);
    }
    if (FPage.LabelTitle) FPage.LabelTitle->setText(title + QStringLiteral(" (%1)").arg(count));
}

void TActionsEffects::ResizeFavoritesEmptyPanel() {
    // Sets the first two labels side by side as a centred row, with the third centred beneath.
    // With a panel 400 wide and labels of 100 and 94, the row starts at (400 - 100 - 94 - 6) / 2 =
    // 100 and the second label at 206.
    QWidget* panel = FPage.PanelFavoritesEmpty;
    QLabel *l1 = FPage.LabelFavoritesEmpty1, *l2 = FPage.LabelFavoritesEmpty2,
           *l3 = FPage.LabelFavoritesEmpty3;
    if (!panel || !l1 || !l2 || !l3) return;
    // The positions are computed from the labels' sizes, so these must fit the current texts
    // first; a language change alters them.
    for (QLabel* l : {l1, l2, l3})
        l->adjustSize();
    const int h = panel->height(), w = panel->width();
    l1->move((w - l1->width() - l2->width() - 6) / 2, (h - l1->height() - l3->height() - 6) / 2 + 48);
    l2->move(l1->x() + l1->width() + 6, l1->y());
    l3->move((w - l3->width()) / 2, l1->y() + l1->height() + 6);
}

void TActionsEffects::ReloadEffectsForChangeLang() {
    IsChangeLanguageApp = true;
    // Favourites are written before the catalogue is loaded again, so this session's changes are
    // on disk by then.
    EffectsSlideManager.SaveFavorites(FFolder + QStringLiteral("Favorites.dat"));
    EffectsSlideManager.Language = GetLanguageName();
    EffectsSlideManager.LoadEffects(FFolder, true);
    // The tree is refilled before anything is selected in it, because its tags refer to positions
    // in the catalogue just loaded.
    FillEffectsCategorys();
    SelectFirstCategory();
    ResizeFavoritesEmptyPanel();
    UpdateButtons();
}

// FillEffectsCategorys adds the full list as the first child, so this selects it and leaves the
// listing to the selection handler. Without a filled tree the full list is shown directly.
void TActionsEffects::SelectFirstCategory() {
    if (FPage.Categories && FPage.Categories->VeyCategoryItems().Count() > 0 &&
        FPage.Categories->VeyCategoryItems().GetItem(0)->SubItems.Count() > 0)
        FPage.Categories->SetSelection(FPage.Categories->VeyCategoryItems().GetItem(0)->SubItems.GetItem(0));
    else
        ShowEffects(kEffectsListAll, -1);
}

// Tag 0 is the catalogue's first effect, not the grid's first item: pseudo-effects may stand above
// it. If it is not listed, the selection stays as it was.
void TActionsEffects::FindAndSelectFirstEffect() {
    if (!FPage.Browser) return;
    for (int i = 0; i < FPage.Browser->Count(); ++i)
        if (FPage.Browser->Item(i).Tag == 0) {
            FPage.Browser->SetSelectedIndex(i);
            FPage.Browser->ScrollIntoView(i);
            break;
        }
    UpdateButtons();
}

// ---- items ----

QString TActionsEffects::GetEffectName(int Index) const {
    // -1 stands for the selected item. The result is a pseudo-effect's name or a template's path,
    // made by swapping the file name: X/Preview.jpg gives X/Template.tmpfs. It is empty when
    // nothing is selected or the index lies outside the list.
    if (Index == -1) Index = FPage.Browser ? FPage.Browser->SelectedIndex() : -1;
    if (Index < 0 || Index >= CurrentPreviews.size()) return QString();
    const QString& entry = CurrentPreviews[Index];
    for (int t : kPseudoTopDown)
        if (entry == PseudoEffectName(t)) return entry;
    return QFileInfo(entry).path() + QStringLiteral("/Template.tmpfs");
}

bool TActionsEffects::IsAnimationEffect(int Index) const {
    const QString file = GetEffectName(Index);
    return !file.isEmpty() && TActionsTitles::IsAnimationTemplate(file);
}

void TActionsEffects::OnSelectPreview() {
    const QString name = GetEffectName(-1);
    // Hidden first, so the pseudo-effect and missing file cases below need not do it; only an
    // animated effect brings them back.
    if (FPage.ButtonPlayEffect) FPage.ButtonPlayEffect->hide();
    if (FPage.PanelHintAnimation) FPage.PanelHintAnimation->hide();
    for (int t : kPseudoTopDown)
        if (name == PseudoEffectName(t)) {
            if (FPage.ClearPreview) FPage.ClearPreview();
            if (FPage.ShowIntro) FPage.ShowIntro(t);
            return;
        }
    // An empty name still yields some path here, which is why the test below also asks for the
    // name itself.
    const QString preview = QFileInfo(name).path() + QStringLiteral("/Preview.jpg");
    if (!name.isEmpty() && FileExistsWithPath(name) && FileExistsWithPath(preview)) {
        const bool animated = IsAnimationEffect(-1);
        if (FPage.ShowPreview) FPage.ShowPreview(preview, animated);
        // The play picture lies over the preview the host placed; until it
        // was first used, a hint under it says what it does.
        if (FPage.ButtonPlayEffect && animated) {
            FPage.ButtonPlayEffect->show();
            FPage.ButtonPlayEffect->raise();
        }
        if (FPage.PanelHintAnimation) {
            // The button's Tag property counts its clicks. A property never set reads as 0, so the
            // hint shows until the first click makes it 1.
            FPage.PanelHintAnimation->setVisible(FPage.ButtonPlayEffect && animated &&
                                                 FPage.ButtonPlayEffect->property("Tag").toInt() <= 0);
            FPage.PanelHintAnimation->raise();
        }
    } else if (FPage.ClearPreview) {
        FPage.ClearPreview();
    }
}

void TActionsEffects::ButtonPlayEffectClick() {
    QPushButton* play = FPage.ButtonPlayEffect;
    if (!play || FBusy) return;
    play->setProperty("Tag", play->property("Tag").toInt() + 1);
    // When the edit is accepted, the apply button is clicked rather than its action repeated, so
    // playing follows the same path and the same enabling rule as applying by hand.
    if (EditEffect(TEffectSender::Browser, true) && FPage.ButtonApplyEffect &&
        FPage.ButtonApplyEffect->isEnabled())
        FPage.ButtonApplyEffect->click();
}

// Turns a grid position into the item's tag. Despite the name, that may also be a pseudo-effect's
// tag; -1 is returned for a position outside the grid.
int TActionsEffects::catalogueIndexOf(int Item) const {
    if (!FPage.Browser || Item < 0 || Item >= FPage.Browser->Count()) return -1;
    return FPage.Browser->Item(Item).Tag;
}

bool TActionsEffects::IsFavorites(int Index) const {
    if (!FPage.Browser || Index < 0 || Index >= FPage.Browser->Count()) return false;
    return EffectsSlideManager.IsFavorite(catalogueIndexOf(Index));
}

void TActionsEffects::AddFavorites(int Index) {
    if (!FPage.Browser || Index < 0 || Index >= FPage.Browser->Count()) return;
    EffectsSlideManager.AddFavorite(catalogueIndexOf(Index));
    TrackFavoritesChange(Index, false);
}

void TActionsEffects::DelFavorites(int Index) {
    if (!FPage.Browser || Index < 0 || Index >= FPage.Browser->Count()) return;
    EffectsSlideManager.DelFavorite(catalogueIndexOf(Index));
    TrackFavoritesChange(Index, true);
}

// Gives the badge's place in viewport coordinates, as mouse points are; ItemRect counts from the
// top of the scrolled content. QRect's right and bottom lie one pixel inside, hence the + 1. An
// 18x18 badge in a 140x140 cell at the origin starts at (122, 98): flush right and 24 above the
// bottom edge.
QRect TActionsEffects::FavoritesHotSpot(int Index) const {
    if (!FPage.Browser || Index < 0 || Index >= FPage.Browser->Count()) return {};
    const QRect cell = FPage.Browser->ItemRect(Index).translated(0, -FPage.Browser->ViewY());
    const QSize s = FPage.FavoritesIcon.size();
    return QRect(cell.right() + 1 - s.width(), cell.bottom() + 1 - 24 - s.height(), s.width(), s.height());
}

void TActionsEffects::BrowserImageMouseDown(const QPoint& Point) {
    TThumbnailGrid* b = FPage.Browser;
    if (!b) return;
    const int index = b->ItemAt(Point);
    if (index >= 0 && FavoritesHotSpot(index).contains(Point)) {
        // The badge: only a favourite's, or the selected item's, answers.
        if (IsFavorites(index))
            DelFavorites(index);
        else if (index == b->SelectedIndex())
            AddFavorites(index);
        // Repainting is enough, as the badge is drawn from IsFavorites each time; the list is not
        // rebuilt here. The press ends here even if the badge did not answer, so it never selects
        // the item.
        b->viewport()->update();
        return;
    }
    if (index < 0) return;
    b->SetSelectedIndex(index);
    if (FPage.ImageSelect) FPage.ImageSelect(index);
    UpdateButtons();
}

void TActionsEffects::BrowserDblClick(const QPoint& Point) {
    TThumbnailGrid* b = FPage.Browser;
    if (!b) return;
    const int index = b->ItemAt(Point);
    // The first press of the double click has already answered the badge, so the second must not
    // apply the effect as well.
    if (index >= 0 && FavoritesHotSpot(index).contains(Point)) return;
    // Uses the button's state as UpdateButtons left it, so a double click obeys the same rule as
    // the button. Without a button a selection is enough.
    if (b->SelectedIndex() < 0 || (FPage.ButtonApplyEffect && !FPage.ButtonApplyEffect->isEnabled())) return;
    if (FPage.ApplyEffect) FPage.ApplyEffect(-1);
}

// Called by the grid after it has drawn an item, so these marks lie over the thumbnail. Rect is in
// content coordinates, not shifted by scrolling.
void TActionsEffects::BrowserImageOnDraw(QPainter& Painter, int Index, const QRect& Rect) {
    TThumbnailGrid* b = FPage.Browser;
    if (!b || Index < 0 || Index >= b->Count()) return;
    const int tag = b->Item(Index).Tag;
    const QPoint at = Rect.topLeft() + QPoint(9, 8);
    if (tag == kEffectTagPanZoom) Painter.drawImage(at, FPage.PanZoomForm);
    if (tag == kEffectTagAnimPath) Painter.drawImage(at, FPage.AnimPathForm);
    if (tag == kEffectTagAnimPhoto) {
        Painter.drawImage(at, FPage.AnimPhotoForm1);
        // The second form overlaps the foot of the first by 7 pixels: with a first form 24 high it
        // starts 17 below it.
        Painter.drawImage(QPoint(at.x() + 1, at.y() + FPage.AnimPhotoForm1.height() - 7),
                          FPage.AnimPhotoForm2);
    }
    if (ActionsNewMaterials && ActionsNewMaterials->IsNewMaterial(CurrentPreviews, Index))
        Painter.drawImage(QPoint(Rect.right() + 1 - FPage.NewIcon.width(), Rect.top() + 2), FPage.NewIcon);
    // FavoritesHotSpot has subtracted the scroll offset, so it is added back: a badge at 300 in
    // the content with ViewY 200 comes back as 100 and is drawn at 300.
    const QRect spot = FavoritesHotSpot(Index).translated(0, b->ViewY()); // the painter's coordinates
    if (IsFavorites(Index))
        Painter.drawImage(spot.topLeft(), FPage.FavoritesIcon);
    else if (Index == b->SelectedIndex())
        Painter.drawImage(spot.topLeft(), FPage.FavoritesIconOff);
}

// ---- counting ----

namespace {
// A counter line's key parts: a catalogue effect by its ID, first category
// and name; the pseudo-effects under their fixed keys, whatever the language.
struct TCounterKey {
    QString ID, Category, Name;
};

// Leaves Key untouched when the name is no pseudo-effect, and the caller then turns to the
// catalogue.
bool pseudoCounterKey(const QString& Pseudo, TCounterKey& Key) {
    static const std::pair<const QString*, const char*> keys[] = {
        {&kPanZoomDialog, "PanZoom"}, {&kAnimPhotoDialog, "AnimPhoto"}, {&kAnimPathDialog, "AnimPath"}};
    for (const auto& [id, name] : keys)
        if (Pseudo == *id) {
            Key = {*id, QStringLiteral("Special"), QLatin1String(name)};
            return true;
        }
    return false;
}
} // namespace

// Tries the pseudo-effects first, then the catalogue position. The three results are written only
// when it returns true. An effect without categories gets an empty category.
bool TActionsEffects::counterKey(const QString& EffectName, int CatalogueIndex, QString& ID,
                                 QString& Category, QString& Name) const {
    TCounterKey key;
    if (!pseudoCounterKey(EffectName, key)) {
        if (CatalogueIndex < 0 || CatalogueIndex >= int(EffectsSlideManager.Effects.size())) return false;
        const TEffectSlideInfo& e = EffectsSlideManager.Effects[size_t(CatalogueIndex)];
        key = {e.ID, e.Categorys.value(0), e.Name};
    }
    ID = key.ID;
    Category = key.Category;
    Name = key.Name;
    return true;
}

void TActionsEffects::TrackEffectUsage(bool Apply) {
    if (!MiniTrackingEffects) return;
    const QString effect = GetEffectName(-1);
    QString id, category, name;
    if (!counterKey(effect, EffectsSlideManager.IndexOfEffectPath(effect), id, category, name)) return;
    if (Apply)
        MiniTrackingEffects->AddApplyEffect(id, category, name);
    else
        MiniTrackingEffects->AddViewEffect(id, category, name);
}

void TActionsEffects::TrackFavoritesChange(int Index, bool Removed) {
    if (!MiniTrackingEffects) return;
    const int tag = catalogueIndexOf(Index);
    QString id, category, name;
    // For an ordinary effect the pseudo name is empty, so counterKey falls through to the tag as a
    // catalogue position.
    if (!counterKey(PseudoEffectName(tag), tag, id, category, name)) return;
    if (Removed)
        MiniTrackingEffects->DelFavoritesEffect(id, category, name);
    else
        MiniTrackingEffects->AddFavoritesEffect(id, category, name);
}

// ---- the drag onto the timeline ----

namespace {
// The mouse moves farther than this before the thumbnail follows it.
constexpr int kEffectDragThreshold = 4;
} // namespace

void TActionsEffects::BrowserDragBegin(const QPoint& Global) {
    // Cleared before any test, so a press that cannot start a drag does not leave an earlier one
    // armed.
    FDragProcess = false;
    FDragIndex = -1;
    TThumbnailGrid* b = FPage.Browser;
    if (!b || !FPage.TimeLine) return;
    const QPoint point = b->viewport()->mapFromGlobal(Global);
    const int index = b->ItemAt(point);
    // A drag is only armed here; the window appears once the mouse has moved far enough. A press
    // on the badge never arms one.
    if (index < 0 || index != b->SelectedIndex() || FavoritesHotSpot(index).contains(point)) return;
    FDragProcess = true;
    FDragIndex = index;
    FDragBegin = Global;
    const QRect cell = b->ItemRect(index).translated(0, -b->ViewY());
    // Where in the cell it was gripped. Pressed 20 right and 30 down from its corner, the window
    // stands at (880, 470) when the pointer is at (900, 500), so the picture does not jump.
    FDragOffset = point - cell.topLeft();
}

// Null until a first drag has passed the threshold. The controller keeps ownership, so callers
// must not delete it.
QWidget* TActionsEffects::DragDropForm() const {
    return FDragWindow.get();
}

int TActionsEffects::TimeLineFrameAt(const QPoint& Global) const {
    auto* timeLine = static_cast<QWidget*>(FPage.TimeLine);
    if (!timeLine) return -1;
    const QPoint point = timeLine->mapFromGlobal(Global);
    // Tested before the frames, so a point outside the timeline hits none even if a frame's
    // rectangle reached past its edge.
    if (!timeLine->rect().contains(point)) return -1;
    for (const TFrameImageInfo& info : FPage.TimeLine->CurrentFrames)
        if (info.FrameRect.contains(point)) return info.Index;
    return -1;
}

void TActionsEffects::BrowserImageMouseMove(Qt::MouseButtons Buttons, const QPoint& Global) {
    // A move without the left button means the release went elsewhere, so the drag is over and a
    // window still showing is hidden below.
    if (!(Buttons & Qt::LeftButton)) FDragProcess = false;
    const bool shown = FDragWindow && FDragWindow->isVisible();
    if (shown) {
        FDragWindow->move(Global - FDragOffset);
        if (!FDragProcess) FDragWindow->hide();
        if (FDragWindow->isVisible()) highlightDropFrame(Global);
        return;
    }
    TThumbnailGrid* b = FPage.Browser;
    // The index is checked again because the list may have been refilled since the press.
    if (!FDragProcess || !b || FDragIndex < 0 || FDragIndex >= b->Count()) return;
    // Both distances must stay below the threshold to wait: a move of (3, 3) does nothing, while
    // (4, 0) starts the drag.
    if (std::abs(Global.x() - FDragBegin.x()) < kEffectDragThreshold &&
        std::abs(Global.y() - FDragBegin.y()) < kEffectDragThreshold)
        return;
    if (!FDragWindow) {
        // Made without a parent so that it can float outside the page, and kept for later drags.
        FDragWindow = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        FDragWindow->setObjectName(QStringLiteral("DragDropForm"));
    }
    const QRect r = b->ItemRect(FDragIndex).translated(0, -b->ViewY());
    // Grabbed from the viewport, so the picture includes the marks drawn over the item; the
    // rectangle is shifted by the scroll offset for that reason.
    FDragWindow->setPixmap(b->viewport()->grab(r));
    FDragWindow->resize(r.size());
    FDragWindow->move(Global - FDragOffset);
    FDragWindow->show();
    highlightDropFrame(Global);
}

void TActionsEffects::highlightDropFrame(const QPoint& Global) {
    auto* timeLine = static_cast<QWidget*>(FPage.TimeLine);
    if (!timeLine) return;
    const QPoint point = timeLine->mapFromGlobal(Global);
    // Over the timeline the frame under the pointer wears a border: the
    // slide the effect would go to.
    if (timeLine->rect().contains(point)) {
        FPage.TimeLine->StartMoving(mmFrameWithBorder, point);
        // Remembers that the timeline was put into moving mode, so StopMoving is called once on
        // leaving it and not at each move elsewhere.
        FTimeLineMoving = true;
    } else if (FTimeLineMoving) {
        FPage.TimeLine->StopMoving();
        FTimeLineMoving = false;
    }
}

void TActionsEffects::BrowserImageMouseUp(const QPoint& Global) {
    // Read before the window is hidden, since its visibility is what tells a drop from a plain
    // click.
    const bool dragged = FDragWindow && FDragWindow->isVisible();
    FDragProcess = false;
    // The border is taken off first, before the effect is applied to a frame.
    if (FTimeLineMoving && FPage.TimeLine) FPage.TimeLine->StopMoving();
    FTimeLineMoving = false;
    if (!dragged) return;
    FDragWindow->hide();
    const int frame = TimeLineFrameAt(Global);
    // The untouched empty first slide takes no effect.
    if (frame < 0 || (Host && Host->FirstSlideEmpty())) return;
    if (FPage.ApplyEffect) FPage.ApplyEffect(frame);
    UpdateButtons();
}
