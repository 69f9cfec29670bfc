/*
 * Shows the music catalogue as a category list beside rows of two track cards and returns the
 * selected tracks that have a file on disk. Paths and player must be set before InitLibraryView,
 * which loads the catalogue and fills the categories. A category or search text replaces
 * CurrentTracks, UpdateTracksView fits rows and panels to it, and painting records each card's
 * rectangles, from which HitTestTrack finds the track under the mouse. PlayTrack and
 * StartTrackDownload work as a pair: an absent file is fetched, then played. Track pointers are
 * borrowed from VeyMusicLibrary.
 */
#include "DlgMusicLibrary.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsSkins.h"
#include "AudioWindowParts.h"
#include "BassPlayer.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "DlgMusicProgress.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <exception>

using MusicCatalogue::TTrackDrawInfo;

// ---- small routines ---------------------------------------------------------------------------

QString SelectPluralForm(int Count, const QString& Many, const QString& One, const QString& Few) {
    // Numbers below 20 are taken whole, so 11 to 14 get Many; above that the last digit decides.
    // 121 becomes 21, then 1, and gives One; 112 becomes 12 and gives Many; 3 gives Few; 0 gives
    // Many.
    int n = std::abs(Count);
    if (n > 99) n %= 100;
    const int k = n < 20 ? n : n % 10;
    if (k == 1) return One;
    if (k >= 2 && k <= 4) return Few;
    return Many;
}

// Reads the number in front of the first slash of an item text: "3/Rock\12" gives 3. Texts without
// a slash, such as the fixed rows at the top, and texts with no number there give -1.
int CategoryItemIndex(const QString& Item) {
    const int slash = Item.indexOf(QLatin1Char('/'));
    if (slash < 0) return -1;
    bool ok = false;
    const int value = Item.left(slash).toInt(&ok);
    return ok ? value : -1;
}

// Takes the part between the first slash and the next backslash, or from the start when there is
// no slash: "3/Rock\12" gives "Rock" and "All\250" gives "All". Later slashes belong to the name.
QString CategoryItemName(const QString& Item) {
    const int slash = Item.indexOf(QLatin1Char('/'));
    const int start = slash < 0 ? 0 : slash + 1;
    const int back = Item.indexOf(QLatin1Char('\\'), start);
    return back < 0 ? Item.mid(start) : Item.mid(start, back - start);
}

// Reads the number after the last backslash: "3/Rock\12" gives 12. It is -1 when there is no
// backslash or no number, and the painter then shows no count.
int CategoryItemCount(const QString& Item) {
    const int back = Item.lastIndexOf(QLatin1Char('\\'));
    if (back < 0) return -1;
    bool ok = false;
    const int value = Item.mid(back + 1).toInt(&ok);
    return ok ? value : -1;
}

// A replaceable answer to the dialog, empty at first. Once set, ShowMusicLibraryDialog calls it in
// place of exec(). Returned by reference so that a caller can assign it.
std::function<int(TFormMusicLibrary&)>& MusicLibraryAnswer() {
    static std::function<int(TFormMusicLibrary&)> answer;
    return answer;
}

namespace {

// Leaves 8 px around a card of the fallback height 106 used in TTrackRowDelegate::paint.
constexpr int kTrackRowHeight = 114;

// Takes 0xRRGGBB: 0xFFCF7C gives red 255, green 207, blue 124.
QColor rgb(unsigned v) {
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The category panel's items: a group header above the first item of each
// group, the count on the right, a line below.
class TCategoryDelegate : public QStyledItemDelegate {
public:
    explicit TCategoryDelegate(TFormMusicLibrary* form) : QStyledItemDelegate(form), F(form) {}

    // A group starts where the category object differs from that of the row above. The three fixed
    // rows all hold nullptr, so only row 0 of them carries a header.
    bool firstOfGroup(int row) const {
        return row == 0 || (row < int(F->CategoriesObjects.size()) &&
                            F->CategoriesObjects[size_t(row)] != F->CategoriesObjects[size_t(row - 1)]);
    }
    // The first row of a group is twice as high to make room for the header. paint() recognises a
    // header by this extra height alone, so the two must change together.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return QSize(100, F->CategoryItemHeight * (firstOfGroup(index.row()) ? 2 : 1));
    }
    QString groupCaption(int row) const {
        const TLibraryCategory* c =
            row < int(F->CategoriesObjects.size()) ? F->CategoriesObjects[size_t(row)] : nullptr;
        // The fixed rows have no category object. FillCategories adds five groups, four of which
        // are tested here, so the last return serves the moods.
        if (!c) return CAPTION_MUSIC_CATEGORY_FIRST_1;
        if (c == &F->VeyMusicLibrary.CategoryCategories()) return CAPTION_MUSIC_CATEGORY_CATEGORIES_1;
        if (c == &F->VeyMusicLibrary.CategoryGenres()) return CAPTION_MUSIC_CATEGORY_GENRES_1;
        if (c == &F->VeyMusicLibrary.CategoryTempo()) return CAPTION_MUSIC_CATEGORY_TEMPO_1;
        if (c == &F->VeyMusicLibrary.CategoryTimes()) return CAPTION_MUSIC_CATEGORY_TIME_1;
        return CAPTION_MUSIC_CATEGORY_MOODS_1;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QRect r = option.rect;
        const QString item = index.data().toString();
        if (r.height() > F->CategoryItemHeight) {
            // With an item height of 28, a row of 56 px has its header in the upper 28 and the
            // item in the lower 28.
            const QRect header(r.left(), r.top(), r.width(), r.height() - F->CategoryItemHeight);
            p->fillRect(header, rgb(0xCCCCCC));
            QFont bold = F->ListBoxCategories->font();
            bold.setPointSize(10);
            bold.setBold(true);
            p->setFont(bold);
            p->setPen(rgb(0x444444));
            const QRect text = header.adjusted(6, 0, -4, 0);
            p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                        p->fontMetrics().elidedText(groupCaption(index.row()), Qt::ElideRight, text.width()));
            // QRect::bottom() is the last row of pixels inside the header, so the item begins one
            // below it.
            r.setTop(header.bottom() + 1);
        }
        // During a search the list keeps its current row, but the cards do not come from it, so
        // the highlight is left out.
        const bool selected = (option.state & QStyle::State_Selected) && !F->SearchMode;
        p->fillRect(r, selected ? rgb(0xFFCF7C) : F->ListBoxCategories->palette().color(QPalette::Base));
        QFont font = F->ListBoxCategories->font();
        font.setPointSize(9);
        p->setFont(font);
        int right = r.right() - 4;
        const int count = CategoryItemCount(item);
        // A count of 0 or -1 draws nothing and leaves its room to the name. Otherwise right moves
        // left past the text, so a long name is cut off before the number.
        if (count > 0) {
            const QString text = QStringLiteral("(%1)").arg(count);
            p->setPen(rgb(0x888888));
            const int w = p->fontMetrics().horizontalAdvance(text);
            p->drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, text);
            right -= w + 4;
        }
        p->setPen(rgb(0x222222));
        const QRect name(r.left() + 16, r.top(), right - r.left() - 16, r.height());
        p->drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(CategoryItemName(item), Qt::ElideRight, name.width()));
        p->setPen(rgb(0xCCCCCC));
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }

private:
    TFormMusicLibrary* F;
};

// Two cards a row.
class TTrackRowDelegate : public QStyledItemDelegate {
public:
    explicit TTrackRowDelegate(TFormMusicLibrary* form) : QStyledItemDelegate(form), F(form) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(100, kTrackRowHeight);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->fillRect(option.rect, rgb(0xDADADA));
        // The middle card picture decides the card height; 106 stands in when it could not be
        // loaded.
        const int cardHeight = F->ImagePanel[1].isNull() ? 106 : F->ImagePanel[1].height();
        for (int side = 0; side < 2; ++side) {
            // Row 3 holds cards 6 and 7. With an odd number of tracks the last right-hand card
            // gets nullptr, and DrawTrackCard leaves that place empty.
            const int i = index.row() * 2 + side;
            TLibraryTrack* track = i < int(F->CurrentTracks.size()) ? F->CurrentTracks[size_t(i)] : nullptr;
            F->DrawTrackCard(*p, MusicCatalogue::CardRect(option.rect, side, cardHeight), track, i);
        }
    }

private:
    TFormMusicLibrary* F;
};

QPushButton* libraryButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = MakeNamed<QPushButton>(parent, name);
    b->setText(text);
    return b;
}

QLabel* libraryLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = MakeNamed<QLabel>(parent, name);
    l->setText(text);
    return l;
}

} // namespace

// ---- the window -------------------------------------------------------------------------------

TFormMusicLibrary::TFormMusicLibrary(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    DressAudioDialog(this, "FormMusicLibrary", 914, 612);
    // Scales the item height with the screen: 28 px at 96 dots per inch, 42 px at 144. Without a
    // screen 96 is assumed.
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96;
    CategoryItemHeight = int(std::lround(28 * dpi / 96));

    ListBoxCategories = MakeNamed<QListWidget>(this, "ListBoxCategories");
    ListBoxCategories->setGeometry(0, 0, 249, 560);
    ListBoxCategories->setItemDelegate(new TCategoryDelegate(this));
    // Rows that start a group are twice as high; uniform sizes would make the list use one height
    // for all of them.
    ListBoxCategories->setUniformItemSizes(false);
    LabelCategory = libraryLabel(this, "LabelCategory");
    LabelCategory->setGeometry(262, 8, 440, 28);
    QFont title = LabelCategory->font();
    title.setPixelSize(16);
    title.setBold(true);
    LabelCategory->setFont(title);
    PanelSearch = MakeNamed<QWidget>(this, "PanelSearch");
    PanelSearch->setGeometry(914 - 12 - 140, 8, 140, 28);
    EditSearch = MakeNamed<QLineEdit>(PanelSearch, "EditSearch");
    EditSearch->setPlaceholderText(QStringLiteral("Поиск..."));
    EditSearch->setGeometry(0, 0, 140, 28);
    EditSearch->installEventFilter(this);
    ButtonSearchClear = libraryButton(PanelSearch, "ButtonSearchClear", QStringLiteral("×"));
    ButtonSearchClear->setToolTip(QStringLiteral("Очистить поле поиска"));
    ButtonSearchClear->setGeometry(140 - 26, 2, 24, 24);
    ButtonSearchClear->hide();

    ListBoxTracks = MakeNamed<QListWidget>(this, "ListBoxTracks");
    ListBoxTracks->setGeometry(249, 44, 914 - 249, 516);
    ListBoxTracks->setItemDelegate(new TTrackRowDelegate(this));
    // A list row holds two tracks, so the list's own selection cannot express a choice. The chosen
    // cards are kept in SelectTracks instead.
    ListBoxTracks->setSelectionMode(QAbstractItemView::NoSelection);
    ListBoxTracks->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBoxTracks->setUniformItemSizes(true);
    ListBoxTracks->setFocusPolicy(Qt::StrongFocus);
    QPalette trackPalette = ListBoxTracks->palette();
    trackPalette.setColor(QPalette::Base, rgb(0xDADADA));
    ListBoxTracks->setPalette(trackPalette);
    ListBoxTracks->viewport()->installEventFilter(this);
    // The play picture on a hovered cover, the cursor and the tooltip need mouse moves with no
    // button pressed.
    ListBoxTracks->viewport()->setMouseTracking(true);
    ListBoxCategories->viewport()->installEventFilter(this);

    PanelPlayer = MakeNamed<QWidget>(this, "PanelPlayer");
    PanelPlayer->setGeometry(249, 560 - 85, 914 - 249, 85);
    PanelPlayer->setAutoFillBackground(true);
    Image32Cover = libraryLabel(PanelPlayer, "Image32Cover");
    Image32Cover->setGeometry(4, 4, 77, 77);
    LabelPlayerTitle = libraryLabel(PanelPlayer, "LabelPlayerTitle");
    LabelPlayerTitle->setGeometry(92, 8, 500, 20);
    TrackBarPlayer = MakeNamed<TPosbar>(PanelPlayer, "TrackBarPlayer");
    DressPosbar(*TrackBarPlayer);
    TrackBarPlayer->Style = pbsGauge;
    TrackBarPlayer->setGeometry(180, 40, 380, 22);
    LabelPlayerTime1 = libraryLabel(PanelPlayer, "LabelPlayerTime1", QStringLiteral("0:00"));
    LabelPlayerTime1->setGeometry(140, 40, 38, 22);
    LabelPlayerTime2 = libraryLabel(PanelPlayer, "LabelPlayerTime2", QStringLiteral("0:00"));
    LabelPlayerTime2->setGeometry(566, 40, 44, 22);
    ButtonPlay = MakeNamed<TImageButton>(PanelPlayer, "ButtonPlay");
    ButtonStop = MakeNamed<TImageButton>(PanelPlayer, "ButtonStop");
    ButtonClosePlayer = MakeNamed<TImageButton>(PanelPlayer, "ButtonClosePlayer");
    for (TImageButton* b : {ButtonPlay, ButtonStop, ButtonClosePlayer})
        DressImageButton(*b);
    ButtonPlay->SetNormalImage(ControlArt(QStringLiteral("Audio.Play")));
    ButtonPlay->SetNormalImage2(ControlArt(QStringLiteral("Audio.Pause")));
    ButtonStop->SetNormalImage(ControlArt(QStringLiteral("Audio.Stop")));
    ButtonStop->SetTextHint(QString());
    ButtonStop->setToolTip(QStringLiteral("Остановить"));
    ButtonClosePlayer->SetNormalImage(ControlArt(QStringLiteral("Audio.Close")));
    ButtonClosePlayer->setToolTip(QStringLiteral("Закрыть"));
    ButtonPlay->setGeometry(92, 36, 30, 30);
    ButtonStop->setGeometry(616, 36, 30, 30);
    ButtonClosePlayer->setGeometry(914 - 249 - 34, 4, 30, 30);
    PanelPlayer->hide();
    TimerPlayer = new QTimer(this);
    // About 30 refreshes of the time and the bar a second.
    TimerPlayer->setInterval(33);

    ButtonAdd = libraryButton(this, "ButtonAdd", QStringLiteral("Добавить выделенные треки"));
    ButtonAdd->setGeometry(914 - 12 - 110 - 8 - 240, 570, 240, 32);
    ButtonAdd->setDefault(true);
    ButtonAdd->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = libraryButton(this, "ButtonCancel", QStringLiteral("Отмена"));
    ButtonCancel->setGeometry(914 - 12 - 110, 570, 110, 32);
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));

    const QRect right(249, 44, 914 - 249, 516);
    PanelEmpty = MakeNamed<QWidget>(this, "PanelEmpty");
    PanelEmpty->setGeometry(right);
    LabelEmpty = libraryLabel(PanelEmpty, "LabelEmpty");
    LabelEmpty->setAlignment(Qt::AlignCenter);
    LabelEmpty->setGeometry(0, 0, right.width(), right.height());
    PanelEmptyMyCollection = MakeNamed<QWidget>(this, "PanelEmptyMyCollection");
    PanelEmptyMyCollection->setGeometry(right);
    LabelEmptyMyCollection =
        libraryLabel(PanelEmptyMyCollection, "LabelEmptyMyCollection",
                     QStringLiteral("Ваша коллекция пуста, для добавления треков\r\nнажмите кнопку ниже"));
    LabelEmptyMyCollection->setAlignment(Qt::AlignCenter);
    LabelEmptyMyCollection->adjustSize();
    ButtonAddUserTracks1 = libraryButton(PanelEmptyMyCollection, "ButtonAddUserTracks1",
                                         QStringLiteral("Добавить треки в Мою коллекцию"));
    ButtonAddUserTracks1->resize(260, 34);
    // Label and button are centred as one block, raised by 30 px. A label 40 px high in the 516 px
    // area goes to (516 - 40) / 2 - 30 = 208, and the button below it to 208 + 40 + 16 = 264.
    // adjustSize() must come first, as its result is used here.
    const int labelTop = (right.height() - LabelEmptyMyCollection->height()) / 2 - 30;
    LabelEmptyMyCollection->move((right.width() - LabelEmptyMyCollection->width()) / 2, labelTop);
    ButtonAddUserTracks1->move((right.width() - ButtonAddUserTracks1->width()) / 2,
                               labelTop + LabelEmptyMyCollection->height() + 16);
    PanelMyCollectionTop = MakeNamed<QWidget>(this, "PanelMyCollectionTop");
    PanelMyCollectionTop->setGeometry(249, 44, 914 - 249, 44);
    ButtonAddUserTracks2 = libraryButton(PanelMyCollectionTop, "ButtonAddUserTracks2",
                                         QStringLiteral("Добавить треки в Мою коллекцию"));
    ButtonAddUserTracks2->setGeometry(8, 6, 260, 32);
    ButtonDelUserTracks =
        libraryButton(PanelMyCollectionTop, "ButtonDelUserTracks", QStringLiteral("Удалить"));
    ButtonDelUserTracks->setGeometry(276, 6, 110, 32);
    for (QWidget* p : {PanelEmpty, PanelEmptyMyCollection, PanelMyCollectionTop}) {
        p->setProperty("SkinSection", QStringLiteral("CHECKBOX"));
        p->setAutoFillBackground(true);
        // Hidden until UpdateTracksView picks one; its conditions let at most one of the three
        // show at a time.
        p->hide();
    }

    ImageMusicNote = ControlArt(QStringLiteral("Music.Note"));
    ImagePlay = ControlArt(QStringLiteral("Music.Play"));
    ImagePause = ControlArt(QStringLiteral("Music.Pause"));
    ImageDownloadProgress = ControlArt(QStringLiteral("Music.Download"));
    ImageFavoritesOn = ControlArt(QStringLiteral("Music.FavoritesOn"));
    ImageFavoritesOff = ControlArt(QStringLiteral("Music.FavoritesOff"));
    ImageNewIcon = ControlArt(QStringLiteral("Music.New"));
    // The order left, centre, right is fixed: DrawTrackCard uses index 0 and 2 for the edges and
    // stretches index 1 between them.
    const char* const edges[] = {"L", "C", "R"};
    for (int i = 0; i < 3; ++i) {
        ImagePanel[i] = ControlArt(QStringLiteral("Music.Card.") + QLatin1String(edges[i]));
        ImagePanelSelect[i] = ControlArt(QStringLiteral("Music.CardSelect.") + QLatin1String(edges[i]));
    }

    // Also fires when code changes the current row, so any setCurrentRow that really changes it
    // loads the tracks of the new category.
    connect(ListBoxCategories, &QListWidget::currentRowChanged, this, [this] { ListBoxCategoriesClick(); });
    connect(EditSearch, &QLineEdit::textChanged, this, [this] { EditSearchChange(); });
    connect(ButtonSearchClear, &QPushButton::clicked, this, [this] {
        // Clearing sends textChanged, which ends the search through EditSearchChange. Moving the
        // focus away then lets the event filter narrow the search box again.
        EditSearch->clear();
        ListBoxCategories->setFocus();
    });
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormMusicLibrary::ButtonAddClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMusicLibrary::reject);
    connect(ButtonAddUserTracks1, &QPushButton::clicked, this, &TFormMusicLibrary::ButtonAddUserTracksClick);
    connect(ButtonAddUserTracks2, &QPushButton::clicked, this, &TFormMusicLibrary::ButtonAddUserTracksClick);
    connect(ButtonDelUserTracks, &QPushButton::clicked, this, &TFormMusicLibrary::ButtonDelUserTracksClick);
    connect(TimerPlayer, &QTimer::timeout, this, &TFormMusicLibrary::TimerPlayerTimer);
    // Switches between playing and pausing the loaded file. TrackClick calls this handler too,
    // when the cover of the loaded track is clicked.
    ButtonPlay->OnClick = [this] {
        if (!BassPlayer) return;
        try {
            if (BassPlayer->Mode() == bsmPlay)
                BassPlayer->Pause();
            else
                BassPlayer->Play();
        } catch (const std::exception&) {
        }
    };
    ButtonStop->OnClick = [this] {
        if (!BassPlayer) return;
        try {
            // Pauses and goes back to the start instead of closing, so the panel stays and Play
            // can begin the same file again.
            BassPlayer->Pause();
            BassPlayer->SetPosition(0);
        } catch (const std::exception&) {
        }
    };
    ButtonClosePlayer->OnClick = [this] { ClosePlayer(); };
    // The player jumps once the drag has ended. Until then TimerPlayerTimer shows the bar's own
    // position and does not move it.
    TrackBarPlayer->OnChangePosEnd = [this](TPosbar*, TMovingState, int64_t position) {
        if (BassPlayer && BassPlayer->Mode() != bsmClose) BassPlayer->SetPosition(position);
    };

    TranslateForm(this, QStringLiteral("VERSION1400"));
    setWindowTitle(CAPTION_MUSIC_LIB_MAIN);
    ActionsNewMusics = std::make_unique<TActionsNewMaterials>(false);
    ActionsNewMusics->TagPath = QStringLiteral("Name");
    ActionsNewMusics->LoadNewMaterialsFromFile(
        ProgramFolder() + QStringLiteral("Audio/MusicLibrary/NewTracks.dat"), true);
    ApplySkinIfAny(this);
}

TFormMusicLibrary::~TFormMusicLibrary() {
    // The cover thread's callback and a download's callbacks use this window, so both are stopped
    // before any member goes away.
    if (ThreadLoadCoverTracks) ThreadLoadCoverTracks->Stop();
    StopTrackDownload();
    if (LastDownloadThread) LastDownloadThread->Detach();
    // LastBassTrack is set only while this window has a track open, so a player it never used is
    // left alone.
    if (BassPlayer && LastBassTrack) ClosePlayer();
    // A favourite switched in TrackClick is not saved there; this save comes after all such
    // changes.
    if (!MusicLibraryPath.isEmpty()) VeyMusicLibrary.SaveToFolder(MusicLibraryPath);
}

// Empty for a null track or a file name that fails the check. Playing and adding then treat the
// file as not on disk, and deleting a user track leaves the disk untouched.
QString TFormMusicLibrary::TrackFile(const TLibraryTrack* Track) const {
    if (!Track || !IsBareMusicFileName(Track->FileName)) return QString();
    return WithTrailingSlash(MusicLibraryPath) + QStringLiteral("Audio/") + Track->FileName;
}

bool TFormMusicLibrary::IsSelected(const TLibraryTrack* Track) const {
    return std::find(SelectTracks.begin(), SelectTracks.end(), Track) != SelectTracks.end();
}

void TFormMusicLibrary::InitLibraryView() {
    // Falls back to the program's own folder when no path was set or it is not a folder. The path
    // is fixed here first, since the catalogue, the cover thread and later downloads all use it.
    if (MusicLibraryPath.isEmpty() || !QFileInfo(MusicLibraryPath).isDir())
        MusicLibraryPath = ProgramFolder() + QStringLiteral("Audio/MusicLibrary/");
    MusicLibraryPath = WithTrailingSlash(MusicLibraryPath);
    if (MusicLibraryLanguage.isEmpty()) MusicLibraryLanguage = QStringLiteral("russian");
    VeyMusicLibrary.LoadFromFolder(MusicLibraryPath, MusicLibraryLanguage, false);
    ThreadLoadCoverTracks = std::make_unique<TThreadLoadCoverTracks>(true, MusicLibraryPath);
    // Covers become available while the cards are already shown; the repaint makes DrawTrackCard
    // ask for them again.
    ThreadLoadCoverTracks->OnLoadCover = [this] {
        if (isVisible()) ListBoxTracks->viewport()->update();
    };
    ThreadLoadCoverTracks->Start();
    FillCategories();
    if (!CategoriesList.isEmpty()) {
        ListBoxCategories->setCurrentRow(0);
        // Called directly as well, so the tracks are loaded even if row 0 was already current and
        // the list sent no change.
        ListBoxCategoriesClick();
    }
}

// Builds two lists of equal length and order: the texts and, for the same row, the category
// object. Rows 0 to 2 are fixed as all, favourite and user tracks, and other methods use 1 and 2
// as plain numbers, so nothing may be put in front of them.
void TFormMusicLibrary::FillCategories() {
    CategoriesList.clear();
    CategoriesObjects.clear();
    auto add = [this](const QString& text, TLibraryCategory* object) {
        CategoriesList.push_back(text);
        CategoriesObjects.push_back(object);
    };
    add(CAPTION_MUSIC_ALL_TRACKS + QStringLiteral("\\%1").arg(VeyMusicLibrary.Count()), nullptr);
    add(CAPTION_MUSIC_FAV_TRACKS + QStringLiteral("\\%1").arg(VeyMusicLibrary.SearchFavoritesTracks().size()),
        nullptr);
    add(CAPTION_MUSIC_USER_TRACKS + QStringLiteral("\\%1").arg(VeyMusicLibrary.SearchUserTracks().size()),
        nullptr);
    // The number is the first value index shown. The times begin at 0, while the other four groups
    // leave out their value 0.
    const std::pair<TLibraryCategory*, int> groups[] = {{&VeyMusicLibrary.CategoryCategories(), 1},
                                                        {&VeyMusicLibrary.CategoryGenres(), 1},
                                                        {&VeyMusicLibrary.CategoryTempo(), 1},
                                                        {&VeyMusicLibrary.CategoryTimes(), 0},
                                                        {&VeyMusicLibrary.CategoryMoods(), 1}};
    // The text keeps the value's index i, not the row, as in "3/Rock\12". ListBoxCategoriesClick
    // reads it back with CategoryItemIndex to find the value again.
    for (const auto& [category, first] : groups)
        for (int i = first; i < category->Count(); ++i)
            add(QStringLiteral("%1/%2\\%3")
                    .arg(i)
                    .arg(category->GetGUIValue(i))
                    .arg(VeyMusicLibrary.SearchTracks(category, category->GetValue(i)).size()),
                category);
    // Clearing and filling could change the current row and load tracks halfway through; the
    // caller selects a row afterwards.
    const QSignalBlocker block(ListBoxCategories);
    ListBoxCategories->clear();
    ListBoxCategories->addItems(CategoriesList);
}

// Refreshes the count of a fixed row, both in CategoriesList and in the widget that is painted
// from. It writes no "index/" in front, so a row of a category group would lose its value index
// here.
void TFormMusicLibrary::rebuildCategoryItem(int Item, const QString& Caption, int Count) {
    if (Item >= CategoriesList.size()) return;
    CategoriesList[Item] = Caption + QStringLiteral("\\%1").arg(Count);
    if (QListWidgetItem* item = ListBoxCategories->item(Item)) item->setText(CategoriesList[Item]);
}

// One empty record per current track. Painting fills them by index, and HitTestTrack passes over
// those whose track is still null.
void TFormMusicLibrary::ResetDrawInfo() {
    CurrentTracksDrawInfo.assign(CurrentTracks.size(), TTrackDrawInfo{});
}

void TFormMusicLibrary::repaintLists() {
    ListBoxCategories->viewport()->update();
    ListBoxTracks->viewport()->update();
}

// Leaves search mode and loads the tracks of the current row. SelectTracks is not touched, so a
// selection can be gathered over several categories.
void TFormMusicLibrary::ListBoxCategoriesClick() {
    SearchMode = false;
    CurrentGenre.clear();
    CurrentTracks.clear();
    CurrentTracksDrawInfo.clear();
    ClosePlayer();
    const int row = ListBoxCategories->currentRow();
    if (row == 1) {
        CurrentTracks = VeyMusicLibrary.SearchFavoritesTracks();
    } else if (row == 2) {
        CurrentTracks = VeyMusicLibrary.SearchUserTracks();
    } else if (row >= 0 && row < CategoriesList.size()) {
        // Row 0 has no object and asks for tracks with a null category and an empty value. For
        // "3/Rock\12" in the genres, key is 3 and the search uses GetValue(3).
        TLibraryCategory* category = CategoriesObjects[size_t(row)];
        const int key = CategoryItemIndex(CategoriesList[row]);
        CurrentTracks =
            VeyMusicLibrary.SearchTracks(category, category ? category->GetValue(key) : QString());
        // Set only for a genre row. The cards then show the author in their second line, as the
        // genre would be the same on all of them.
        if (category == &VeyMusicLibrary.CategoryGenres()) CurrentGenre = category->GetGUIValue(key);
    }
    UpdateTracksView();
    // The old records point to tracks and places of the former list; the repaint that follows
    // fills in the new ones.
    ResetDrawInfo();
    repaintLists();
}

// Runs at each change of the text. An emptied box goes back to the current category; other text
// searches the whole catalogue, whatever row is current.
void TFormMusicLibrary::EditSearchChange() {
    SearchMode = !EditSearch->text().isEmpty();
    ClosePlayer();
    if (!SearchMode) {
        ListBoxCategoriesClick();
        return;
    }
    CurrentGenre.clear();
    CurrentTracks = VeyMusicLibrary.SearchTracks(EditSearch->text());
    UpdateTracksView();
    ResetDrawInfo();
    repaintLists();
}

// Fits the caption, search box, rows, panels and buttons to the current state. Call it after a
// change of CurrentTracks, SelectTracks, SearchMode or the player panel's visibility, since
// nothing else brings these back in line.
void TFormMusicLibrary::UpdateTracksView() {
    const int row = ListBoxCategories->currentRow();
    if (SearchMode) {
        const int n = int(CurrentTracks.size());
        // The three captions are the word forms for the count, and "%d" in the chosen one is
        // replaced by the number itself.
        LabelCategory->setText(
            SelectPluralForm(n, CAPTION_MUSIC_SEARCH_1, CAPTION_MUSIC_SEARCH_2, CAPTION_MUSIC_SEARCH_3)
                .replace(QStringLiteral("%d"), QString::number(n)));
    } else {
        const TLibraryCategory* c =
            row >= 0 && row < int(CategoriesObjects.size()) ? CategoriesObjects[size_t(row)] : nullptr;
        QString caption = CAPTION_MUSIC_CATEGORY_FIRST_2;
        if (c == &VeyMusicLibrary.CategoryCategories())
            caption = CAPTION_MUSIC_CATEGORY_CATEGORIES_2;
        else if (c == &VeyMusicLibrary.CategoryGenres())
            caption = CAPTION_MUSIC_CATEGORY_GENRES_2;
        else if (c == &VeyMusicLibrary.CategoryTempo())
            caption = CAPTION_MUSIC_CATEGORY_TEMPO_2;
        else if (c == &VeyMusicLibrary.CategoryTimes())
            caption = CAPTION_MUSIC_CATEGORY_TIME_2;
        else if (c)
            caption = CAPTION_MUSIC_CATEGORY_MOODS_2;
        QString text = caption + QStringLiteral(" - ") + CategoryItemName(CategoriesList.value(row));
        LabelCategory->setText(text.replace(QStringLiteral("&"), QStringLiteral("&&")));
    }
    ButtonSearchClear->setVisible(SearchMode && !EditSearch->text().isEmpty());
    if (!SearchMode) {
        // Without the block, clear() would send textChanged, and EditSearchChange would lead back
        // through ListBoxCategoriesClick into this method.
        const QSignalBlocker block(EditSearch);
        EditSearch->clear();
        PanelSearch->setGeometry(914 - 12 - 140, 8, 140, 28);
        EditSearch->resize(140, 28);
    }
    // Two cards a row, rounded up: 7 tracks need 4 rows, 0 need none.
    const int rows = int((CurrentTracks.size() + 1) / 2);
    // Only the difference is removed or added, as the rows hold no data of their own. takeItem
    // hands the item over to the caller, so it must be deleted here.
    while (ListBoxTracks->count() > rows)
        delete ListBoxTracks->takeItem(ListBoxTracks->count() - 1);
    while (ListBoxTracks->count() < rows)
        ListBoxTracks->addItem(QString());
    // The user collection shows its button bar when it has tracks and its own empty panel when it
    // has none; any other empty result, searches included, shows PanelEmpty.
    const bool mine = row == 2 && !SearchMode;
    PanelMyCollectionTop->setVisible(mine && !CurrentTracks.empty());
    PanelEmptyMyCollection->setVisible(mine && CurrentTracks.empty());
    PanelEmpty->setVisible(!mine && CurrentTracks.empty());
    LabelEmpty->setText(SearchMode ? CAPTION_MUSIC_EMPTY_2 : CAPTION_MUSIC_EMPTY_1);
    // The list gives way to the bar above and the player below: 44 to 560, 516 px, with neither
    // shown; 88 to 475, 387 px, with both.
    ListBoxTracks->setGeometry(249, PanelMyCollectionTop->isVisible() ? 88 : 44, 914 - 249,
                               (PanelPlayer->isVisible() ? 560 - 85 : 560) -
                                   (PanelMyCollectionTop->isVisible() ? 88 : 44));
    // Looks at the whole selection, not just at the tracks in view; one user track in it is enough
    // to enable the delete button.
    bool userSelected = false;
    for (const TLibraryTrack* t : SelectTracks)
        userSelected = userSelected || t->IsUserTrack;
    ButtonDelUserTracks->setEnabled(userSelected);
    ButtonAdd->setEnabled(!SelectTracks.empty());
}

// ---- cards ------------------------------------------------------------------------------------

void TFormMusicLibrary::DrawTrackCard(QPainter& Canvas, const QRect& Card, TLibraryTrack* Track, int Index) {
    if (!Track) return;
    const QImage* edges = IsSelected(Track) ? ImagePanelSelect : ImagePanel;
    const int x = Card.left(), y = Card.top(), w = Card.width(), h = Card.height();
    // The edges keep their width and the centre is stretched over the rest: with edges of 6 px, a
    // card of 320 px has a centre of 308.
    Canvas.drawImage(QRect(x, y, edges[0].width(), h), edges[0]);
    Canvas.drawImage(QRect(x + w - edges[2].width(), y, edges[2].width(), h), edges[2]);
    Canvas.drawImage(QRect(x + edges[0].width(), y, w - edges[0].width() - edges[2].width(), h), edges[1]);

    // Within a genre the author is preferred and the genre fills in; elsewhere it is the other way
    // round. If both are empty, the title stands alone, further down.
    QString second = CurrentGenre.isEmpty() ? (Track->Genre.isEmpty() ? Track->Author : Track->Genre)
                                            : (Track->Author.isEmpty() ? CurrentGenre : Track->Author);
    // drawText is used without mnemonics, so a doubled "&" would show up as two characters.
    second.replace(QStringLiteral("&&"), QStringLiteral("&"));
    QFont bold(QStringLiteral("Open Sans"));
    bold.setPixelSize(13);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    auto text = [&](const QRect& r, const QFont& f, const QColor& c, const QString& s) {
        Canvas.setFont(f);
        Canvas.setPen(c);
        Canvas.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                        Canvas.fontMetrics().elidedText(s, Qt::ElideRight, r.width()));
    };
    // The text begins right of the cover, which ends at 102, and keeps 8 px free on the right: a
    // card of 320 px leaves 204.
    const int textWidth = w - 108 - 8;
    if (!second.isEmpty()) {
        text(QRect(x + 108, y + 14, textWidth, 18), bold, rgb(0x212121), Track->Title);
        text(QRect(x + 108, y + 34, textWidth, 18), plain, rgb(0x212121), second);
    } else {
        text(QRect(x + 108, y + 32, textWidth, 18), bold, rgb(0x212121), Track->Title);
    }
    QFont small = plain;
    small.setPixelSize(11);
    text(QRect(x + 108, y + 54, textWidth, 15), small, rgb(0x5D5D5D),
         CAPTION_MUSIC_DURATION + QStringLiteral(": ") + MusicCatalogue::CardDurationText(Track->Duration));
    if (ActionsNewMusics && ActionsNewMusics->IsNewMaterial(Track->FileName))
        Canvas.drawImage(QPoint(x + w - ImageFavoritesOn.width() - ImageNewIcon.width() - 23, y + 80),
                         ImageNewIcon);
    // The clickable area reaches 4 px further left and up than the picture, which is drawn at an
    // offset of 4, 4 inside it.
    const QRect favorites(x + w - ImageFavoritesOn.width() - 18, y + 76, ImageFavoritesOn.width() + 4,
                          ImageFavoritesOn.height() + 4);
    Canvas.drawImage(favorites.topLeft() + QPoint(4, 4),
                     Track->IsFavorites ? ImageFavoritesOn : ImageFavoritesOff);
    const bool downloading = LastDownloadThread && LastDownloadTrack == Track;
    // Hovering is worked out from the pointer at paint time, not stored. That is why the event
    // filter repaints the viewport on each move and when the mouse leaves.
    const QPoint mouse = ListBoxTracks->viewport()->mapFromGlobal(QCursor::pos());
    const bool hovered = !downloading && Card.contains(mouse) && ListBoxTracks->viewport()->underMouse();
    const QRect cover(x + 4, y + 4, 98, 98);
    Canvas.fillRect(cover, rgb(0xCCCCCC));
    if (!downloading) {
        const bool drawn = ThreadLoadCoverTracks && ThreadLoadCoverTracks->DrawCoverPngImage(
                                                        Track->Cover, Canvas, cover.left(), cover.top());
        // The note fills in until the cover can be drawn. It is left out under the pointer, where
        // the play or pause picture takes the same place.
        if (!drawn && !hovered) Canvas.drawImage(cover.topLeft(), ImageMusicNote);
        if (hovered) {
            const bool playing = BassPlayer && LastBassTrack == Track && BassPlayer->Mode() == bsmPlay;
            Canvas.drawImage(cover.topLeft(), playing ? ImagePause : ImagePlay);
        }
    } else {
        Canvas.fillRect(cover, rgb(0x444444));
        if (LastDownloadProgress > 0) {
            // Clockwise from the top as the download goes on.
            Canvas.save();
            // The pie is 30 px larger on each side, so its radius of 79 reaches past the corners
            // of the 98 px cover, about 69 from the centre. The clip cuts it to the square.
            Canvas.setClipRect(cover);
            Canvas.setRenderHint(QPainter::Antialiasing);
            Canvas.setPen(Qt::NoPen);
            Canvas.setBrush(rgb(0xF2CE00));
            // Angles count in sixteenths of a degree: 90 * 16 is twelve o'clock and a negative
            // span runs clockwise. At 25 percent the span is -1440, a quarter turn.
            Canvas.drawPie(cover.adjusted(-30, -30, 30, 30), 90 * 16,
                           -int(LastDownloadProgress * 360 * 16 / 100));
            Canvas.restore();
        }
        Canvas.drawImage(cover.topLeft(), ImageDownloadProgress);
    }
    // These rectangles are what HitTestTrack looks at, so a card can be clicked only after it has
    // been painted.
    if (Index >= 0 && Index < int(CurrentTracksDrawInfo.size()))
        CurrentTracksDrawInfo[size_t(Index)] = TTrackDrawInfo{Track, Card, cover, favorites, QRect()};
}

// Finds the card under a point in viewport coordinates. The output pointers may be null and stay
// unchanged when nothing is hit, so callers start with a null track.
MusicCatalogue::THitKind TFormMusicLibrary::HitTestTrack(const QPoint& Point, int* Index,
                                                         TLibraryTrack** Track) const {
    const QModelIndex top = ListBoxTracks->indexAt(QPoint(4, 4));
    const QModelIndex bottom = ListBoxTracks->indexAt(QPoint(4, ListBoxTracks->viewport()->height() - 1));
    const int first = top.isValid() ? top.row() : 0;
    // No row at the bottom edge means the rows end above it, so the search runs to the last one.
    const int last = bottom.isValid() ? bottom.row() : ListBoxTracks->count() - 1;
    MusicCatalogue::THitKind kind = MusicCatalogue::hkNone;
    // Only the rows in view are tested; rows 3 to 5 mean cards 6 to 11. Cards scrolled out of view
    // still hold the rectangles of their last painting, which could contain the same point.
    for (int i = 2 * first; i <= 2 * last + 1 && i < int(CurrentTracksDrawInfo.size()); ++i) {
        const TTrackDrawInfo& info = CurrentTracksDrawInfo[size_t(i)];
        if (!info.Track || !info.TrackRect.contains(Point)) continue;
        kind = info.CoverRect.contains(Point)       ? MusicCatalogue::hkCover
               : info.FavoritesRect.contains(Point) ? MusicCatalogue::hkFavorites
                                                    : MusicCatalogue::hkCard;
        if (Index) *Index = i;
        if (Track) *Track = info.Track;
    }
    return kind;
}

// Without Multi the track becomes the only selected one; with it the track is added or taken out.
// New tracks go to the end, so the files are returned in the order of picking.
void TFormMusicLibrary::selectTrack(TLibraryTrack* Track, bool Multi) {
    if (!Multi) {
        SelectTracks = {Track};
        return;
    }
    const auto it = std::find(SelectTracks.begin(), SelectTracks.end(), Track);
    if (it == SelectTracks.end())
        SelectTracks.push_back(Track);
    else
        SelectTracks.erase(it);
}

void TFormMusicLibrary::TrackClick(const QPoint& Point, bool Multi, bool DoubleClick) {
    TLibraryTrack* track = nullptr;
    const auto kind = HitTestTrack(Point, nullptr, &track);
    if (kind == MusicCatalogue::hkCard) {
        // Choosing another card ends the listening; a click on the card of the playing track lets
        // it go on.
        if (LastBassTrack && LastBassTrack != track) ClosePlayer();
        selectTrack(track, Multi);
        if (DoubleClick) {
            // click() does nothing on a disabled button, and UpdateTracksView is what enables
            // ButtonAdd for the new selection, so it must run first. The return skips the refresh
            // below, as the dialog may have ended by then.
            UpdateTracksView();
            ButtonAdd->click();
            return;
        }
    } else if (kind == MusicCatalogue::hkCover) {
        if (Multi)
            selectTrack(track, true);
        else if (!IsSelected(track))
            selectTrack(track, false);
        // The loaded track is paused or resumed; any other one is opened from its file.
        if (BassPlayer && LastBassTrack == track &&
            (BassPlayer->Mode() == bsmPlay || BassPlayer->Mode() == bsmPause))
            ButtonPlay->OnClick();
        else
            PlayTrack(track);
    } else if (kind == MusicCatalogue::hkFavorites) {
        selectTrack(track, Multi);
        track->IsFavorites = !track->IsFavorites;
        // Only the count is renewed. In the favourites list an unmarked track keeps its card until
        // that list is loaded again.
        rebuildCategoryItem(1, CAPTION_MUSIC_FAV_TRACKS, int(VeyMusicLibrary.SearchFavoritesTracks().size()));
    }
    UpdateTracksView();
    repaintLists();
}

// ---- listening and downloads ------------------------------------------------------------------

void TFormMusicLibrary::PlayTrack(TLibraryTrack* Track) {
    if (!BassPlayer || !Track) return;
    const QString file = TrackFile(Track);
    // The download is started with playing asked for, and its end handler calls this method again
    // once the file is there.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        StartTrackDownload(Track, true);
        return;
    }
    // Holds back painting while the panel and labels change one by one. The catch below makes sure
    // that a failing player still reaches the line that turns it on again.
    setUpdatesEnabled(false);
    try {
        // The audio layer runs the end event on this thread.
        BassPlayer->OnEndPlaying = [this](TBassPlayer*) { ClosePlayer(); };
        BassPlayer->ClearParams();
        BassPlayer->SetFileName(file);
        if (BassPlayer->Open()) {
            // Set only after Open succeeds, since it marks the track the player holds for the
            // cards, the clicks and the destructor.
            LastBassTrack = Track;
            QImage cover(77, 77, QImage::Format_RGB32);
            cover.fill(rgb(0xCCCCCC));
            QImage picture;
            // The cover name must pass the same check as a track's file name before it is joined
            // to the Cover/ folder.
            if (!Track->Cover.isEmpty() && IsBareMusicFileName(Track->Cover))
                picture.load(MusicLibraryPath + QStringLiteral("Cover/") + Track->Cover);
            QPainter p(&cover);
            if (!picture.isNull()) {
                // Fits the whole picture into the square and centres it on grey: 200 x 100 becomes
                // 77 x 38, drawn 19 px from the top.
                const QImage fitted = picture.scaled(77, 77, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.drawImage((77 - fitted.width()) / 2, (77 - fitted.height()) / 2, fitted);
            } else {
                p.drawImage(QRect(0, 0, 77, 77), ImageMusicNote);
            }
            p.end();
            Image32Cover->setPixmap(QPixmap::fromImage(cover));
            LabelPlayerTitle->setText(Track->Author.isEmpty()
                                          ? Track->Title
                                          : Track->Author + QStringLiteral(" - ") + Track->Title);
            TrackBarPlayer->SetMin(0);
            // A length of 0 would leave the bar with no range, so it is at least 1.
            TrackBarPlayer->SetMax(std::max<int64_t>(1, BassPlayer->Length()));
            PanelPlayer->show();
            PanelPlayer->raise();
            BassPlayer->Play();
            // Run once by hand, so the old title's times do not stay until the first tick.
            // UpdateTracksView then shortens the list above the panel.
            TimerPlayerTimer();
            TimerPlayer->start();
            UpdateTracksView();
        }
    } catch (const std::exception&) {
    }
    setUpdatesEnabled(true);
}

void TFormMusicLibrary::TimerPlayerTimer() {
    if (!BassPlayer) return;
    try {
        const int64_t position =
            TrackBarPlayer->Moving() != msNone ? TrackBarPlayer->Position() : BassPlayer->Position();
        const bool playing = BassPlayer->Mode() == bsmPlay;
        ButtonPlay->SetDown(playing);
        LabelPlayerTime1->setText(MusicCatalogue::CardDurationText(position));
        LabelPlayerTime2->setText(MusicCatalogue::CardDurationText(BassPlayer->Length()));
        if (TrackBarPlayer->Moving() == msNone) TrackBarPlayer->SetPosition(position);
        ButtonPlay->setToolTip(playing ? CAPTION_MUSIC_PLAY_HINT_1 : CAPTION_MUSIC_PLAY_HINT_2);
    } catch (const std::exception&) {
        // A player that fails once would otherwise fail again at each tick.
        TimerPlayer->stop();
    }
}

// Ends listening and can be called at any time, with or without an open track. The visibility is
// read before hiding, so the list is laid out again only if the panel had taken 85 px from it.
void TFormMusicLibrary::ClosePlayer() {
    TimerPlayer->stop();
    const bool wasShown = PanelPlayer->isVisible();
    PanelPlayer->hide();
    LastBassTrack = nullptr;
    if (BassPlayer) {
        try {
            BassPlayer->Close();
        } catch (const std::exception&) {
        }
    }
    if (wasShown) UpdateTracksView();
}

void TFormMusicLibrary::StartTrackDownload(TLibraryTrack* Track, bool Playing) {
    // A second request for the track already on its way is ignored; a request for another track
    // replaces the running download.
    if (!Track || (LastDownloadThread && Track == LastDownloadTrack)) return;
    CreateDownloadFolders(MusicLibraryPath);
    StopTrackDownload();
    LastDownloadProgress = 0;
    LastDownloadFile = TrackFile(Track);
    LastDownloadTrack = Track;
    LastDownloadThread = MusicDownload::StartTrack(
        MusicLibraryPath, *Track, Playing,
        [this](MusicDownload::TDownload* sender, int progress, bool&) {
            // Reports of a download that has been replaced or dropped no longer match the current
            // one and must not change the state of its successor.
            if (sender != LastDownloadThread.get()) return;
            LastDownloadProgress = progress;
            ListBoxTracks->viewport()->update();
        },
        [this](MusicDownload::TDownload* sender, bool stopped) {
            if (sender != LastDownloadThread.get()) return;
            if (!stopped) {
                // PlayTrack runs while the download fields are still set. If the file is absent
                // all the same, StartTrackDownload sees the same track and returns, so the two do
                // not call each other without end.
                if (sender->Outcome(false) == MusicDownload::TOutcome::Success)
                    PlayTrack(LastDownloadTrack);
                else
                    ReportMusicError(this, sender->FailureText());
            }
            LastDownloadFile.clear();
            LastDownloadProgress = 100;
            LastDownloadTrack = nullptr;
            LastDownloadThread.reset();
            ListBoxTracks->viewport()->update();
        });
    ListBoxTracks->viewport()->update();
}

// Drops the current download without waiting for a result. With the pointer cleared, a late report
// fails the sender comparison in the handlers.
void TFormMusicLibrary::StopTrackDownload() {
    if (!LastDownloadThread) return;
    LastDownloadThread->Detach();
    LastDownloadThread.reset();
    LastDownloadTrack = nullptr;
    LastDownloadFile.clear();
}

// ---- adding and the user's collection ---------------------------------------------------------

void TFormMusicLibrary::ButtonAddClick() {
    if (SelectTracks.empty()) return;
    // The single download for listening may be fetching one of the selected files, which the
    // progress window is about to fetch itself.
    StopTrackDownload();
    TDynArrayOfLibraryTracks missing;
    for (TLibraryTrack* t : SelectTracks)
        if (!QFileInfo(TrackFile(t)).isFile()) missing.push_back(t);
    if (!missing.empty()) {
        CreateDownloadFolders(MusicLibraryPath);
        TFormMusicProgress progress(this);
        progress.MusicLibraryPath = MusicLibraryPath;
        progress.Tracks = missing;
        // Any result but 1 leaves the library open with the selection as it was.
        if (progress.exec() != 1) return;
    }
    // A track whose download gave no file is not returned.
    std::vector<TLibraryTrack*> kept;
    for (TLibraryTrack* t : SelectTracks)
        if (QFileInfo(TrackFile(t)).isFile()) kept.push_back(t);
    SelectTracks = kept;
    // Reached even if no file arrived, so the caller must expect result 1 with empty lists.
    done(1);
}

void TFormMusicLibrary::AddUserFiles(const QStringList& Files) {
    // The player is needed for reading the files' details below, so the current track is closed
    // first.
    ClosePlayer();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString audio = MusicLibraryPath + QStringLiteral("Audio/");
    QDir().mkpath(audio);
    for (const QString& file : Files) {
        const TAudioFileInfo info = GetAudioFileInfo(file, BassPlayer);
        // The copy's name goes into the track list, which cannot hold a quote.
        QString base = QFileInfo(file).completeBaseName();
        base.replace(QLatin1Char('"'), QChar(0x201D));
        // A name without an extension gets no dot: "song" stays "song", while "song.mp3" passes
        // ".mp3" on.
        const QString suffix = QFileInfo(file).suffix();
        const QString target = MakeUniqueMusicFileName(
            audio, base, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix, QStringLiteral("_"));
        // A file that cannot be copied is left out with no message, and no track is made for it.
        if (!QFile::copy(file, target)) continue;
        auto track = std::make_unique<TLibraryTrack>();
        // Stores the name of the copy, which may differ from the source when that name was taken.
        // TrackFile later looks for it in Audio/.
        track->FileName = QFileInfo(target).fileName();
        track->Author = info.Author;
        track->Title = info.Title;
        track->Duration = info.Duration;
        track->IsFromSite = false;
        track->IsUserTrack = true;
        VeyMusicLibrary.AddTrack(std::move(track));
    }
    QApplication::restoreOverrideCursor();
    VeyMusicLibrary.SaveToFolder(MusicLibraryPath);
    rebuildCategoryItem(2, CAPTION_MUSIC_USER_TRACKS, int(VeyMusicLibrary.SearchUserTracks().size()));
    // Loads the current category again so that the new tracks appear; a running search is ended by
    // this.
    ListBoxCategoriesClick();
}

void TFormMusicLibrary::ButtonAddUserTracksClick() {
    // The text before "|" is the description, the text after it the patterns. OpenFilesDialog,
    // when set, receives it in this form.
    const QString filter = CAPTION_MUSIC_FILTER_OPEN_DIALOG +
                           QStringLiteral(" (*.mp3; *.wma; *.wav; *.flac)|*.mp3;*.wma;*.wav;*.wave;*.flac");
    QStringList files;
    if (OpenFilesDialog) {
        files = OpenFilesDialog(filter);
    } else {
        files = QFileDialog::getOpenFileNames(
            this, QString(), QString(),
            filter.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('('), 0, 0) +
                QStringLiteral("(*.mp3 *.wma *.wav *.wave *.flac)"));
    }
    // Names that are not existing files are dropped; a cancelled dialog gives an empty list and
    // nothing changes.
    QStringList existing;
    for (const QString& f : files)
        if (QFileInfo(f).isFile()) existing.push_back(f);
    if (!existing.isEmpty()) AddUserFiles(existing);
}

void TFormMusicLibrary::ButtonDelUserTracksClick() {
    const int answer = AskQuestion
                           ? AskQuestion(MSG_MUSIC_QUE_DEL_MY_COLLECTION)
                           : ShowMessageBox(MSG_MUSIC_QUE_DEL_MY_COLLECTION, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return;
    // An open file cannot be deleted on Windows, so the player lets go of it first.
    ClosePlayer();
    // Walks over a copy, because erasing from SelectTracks inside the loop would invalidate its
    // iterators. Selected tracks that are not the user's stay selected.
    for (TLibraryTrack* t : std::vector<TLibraryTrack*>(SelectTracks)) {
        if (!t->IsUserTrack) continue;
        // Only a file of the catalogue's own Audio/ is deleted.
        const QString file = TrackFile(t);
        if (!file.isEmpty()) QFile::remove(file);
        // Taken out of the selection before the catalogue drops the track, so SelectTracks keeps
        // no pointer to it. CurrentTracks is built anew by ListBoxCategoriesClick below.
        SelectTracks.erase(std::find(SelectTracks.begin(), SelectTracks.end(), t));
        VeyMusicLibrary.DelTrack(t);
    }
    VeyMusicLibrary.SaveToFolder(MusicLibraryPath);
    rebuildCategoryItem(2, CAPTION_MUSIC_USER_TRACKS, int(VeyMusicLibrary.SearchUserTracks().size()));
    ListBoxCategoriesClick();
}

// Adding and cancelling both end here, so the player is closed on each way out, before the caller
// goes on with it.
void TFormMusicLibrary::done(int result) {
    ClosePlayer();
    QDialog::done(result);
}

bool TFormMusicLibrary::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditSearch && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The box grows to the left while its right edge stays: x is 722 at a width of 180 and 762
        // at 140. The clear button moves along with it.
        const int width = event->type() == QEvent::FocusIn ? 180 : 140;
        PanelSearch->setGeometry(914 - 12 - width, 8, width, 28);
        EditSearch->resize(width, 28);
        ButtonSearchClear->move(width - 26, 2);
    }
    if (event->type() == QEvent::Wheel) {
        // The wheel scrolls the list under the pointer.
        QWidget* list = watched == ListBoxTracks->viewport()       ? ListBoxTracks
                        : watched == ListBoxCategories->viewport() ? ListBoxCategories
                                                                   : nullptr;
        if (list && !list->hasFocus()) list->setFocus();
    }
    if (watched == ListBoxTracks->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons are left to the list's normal handling.
            if (mouse->button() != Qt::LeftButton) break;
            ListBoxTracks->setFocus();
            // Handled here, so the list does not scroll to a row shown in part.
            TrackClick(mouse->position().toPoint(),
                       mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier),
                       event->type() == QEvent::MouseButtonDblClick);
            return true;
        }
        case QEvent::MouseMove: {
            TLibraryTrack* track = nullptr;
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const auto kind = HitTestTrack(at, nullptr, &track);
            ListBoxTracks->viewport()->setCursor(kind != MusicCatalogue::hkNone ? Qt::PointingHandCursor
                                                                                : Qt::ArrowCursor);
            // HitTestTrack returns a kind other than hkNone only together with a track, so the
            // pointer can be used here.
            if (kind == MusicCatalogue::hkFavorites)
                ListBoxTracks->viewport()->setToolTip(track->IsFavorites ? CAPTION_MUSIC_FAVORITES_OFF
                                                                         : CAPTION_MUSIC_FAVORITES_ON);
            else
                ListBoxTracks->viewport()->setToolTip(QString());
            ListBoxTracks->viewport()->update();
            break;
        }
        case QEvent::Leave:
            // Takes the play picture off the card the pointer was last over.
            ListBoxTracks->viewport()->update();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the entry --------------------------------------------------------------------------------

int ShowMusicLibraryDialog(QWidget* Owner, const TFormMusicLibraryParams& Params, QStringList& FileNames,
                           QStringList& Titles) {
    // Emptied first, so a cancelled or failed dialog leaves no old names behind.
    FileNames.clear();
    Titles.clear();
    // Returned as it is when an exception ends the dialog before it gives an answer, which the
    // caller sees as a cancel.
    int result = 2;
    PrepareMusicLibrary(Params);
    try {
        TFormMusicLibrary form(Owner);
        form.MusicLibraryPath = Params.DstAppDataPath;
        form.MusicLibraryLanguage = Params.Language;
        form.BassPlayer = Params.BassPlayer;
        // Kept before PlayTrack can put its own handler in, and put back once the dialog has
        // ended.
        if (form.BassPlayer) form.BassPlayerEndPlayingOriginal = form.BassPlayer->OnEndPlaying;
        form.InitLibraryView();
        if (Params.IsBlackSkin) {
            form.PanelPlayer->setProperty("SkinSection", QStringLiteral("GROUPBOX"));
            for (QWidget* b :
                 {form.ButtonAddUserTracks1, form.ButtonAddUserTracks2, form.ButtonDelUserTracks})
                b->setProperty("SkinSection", QStringLiteral("BUTTON"));
        }
        result = MusicLibraryAnswer() ? MusicLibraryAnswer()(form) : form.exec();
        if (result == 1) {
            // Read while the form still exists, because its catalogue holds the tracks. A file and
            // its title are added together, so both lists have the same length and order.
            for (const TLibraryTrack* t : form.SelectTracks) {
                const QString file = form.TrackFile(t);
                if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
                FileNames.push_back(file);
                Titles.push_back(t->GetTitleStr());
            }
        }
        if (form.BassPlayer) form.BassPlayer->OnEndPlaying = form.BassPlayerEndPlayingOriginal;
    } catch (const std::exception& e) {
        MusicLog(QStringLiteral("MusicLibrary.Dialog ") + QString::fromUtf8(e.what()));
    }
    return result;
}

TFormMusicLibraryParams ProgramMusicLibraryParams(TBassPlayer* Player) {
    TFormMusicLibraryParams params;
    params.AppID = QStringLiteral("QXPRO");
    params.AppTransName = QStringLiteral("PictavioPRO");
    params.SrcPath = ProgramFolder() + QStringLiteral("Audio/MusicLibrary/");
    // Uses the general data folder when there is no AppDataManager yet. The dialog then works in
    // the user's data folder, not in the program folder given as SrcPath.
    const QString appData = AppDataManager ? AppDataManager->AppDirectory : GetAppDataFolder();
    params.DstAppDataPath = WithTrailingSlash(appData) + QStringLiteral("Audio/MusicLibrary/");
    // The language is the name of the language file without its extension, in small letters:
    // "Russian.lng" gives "russian".
    params.Language = QFileInfo(LangFileName).completeBaseName().toLower();
    params.IsBlackSkin = ActionsSkins && ActionsSkins->IsBlackSkin();
    params.BassPlayer = Player;
    params.OtherMultimedia = false;
    return params;
}
