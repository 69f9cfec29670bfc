/*
 * Runs the list in which a wizard's music is heard, cut, added, reordered and removed, and shows
 * the totals of music and show time. The tracks live in Tracks, which the wizard owns; the list
 * widget holds blank rows, and TWizardMusicRows paints a row from the track at the same index. A
 * removal or move therefore stops the player, changes Tracks, rebuilds the rows with
 * UpdateTrackList and lets UpdateComponents settle buttons and layout. Mouse and focus events come
 * in through eventFilter, which hands left clicks to ListClick. Tracks, Records and Player are
 * null until the wizard sets them.
 */
#include "WizardMusicList.h"

#include "ActionsSkins.h"
#include "BassPlayer.h"
#include "CommonUtils.h"
#include "DlgCutMusic.h"
#include "DlgFaders.h"
#include "DlgMusicLibrary.h"
#include "FormWizard.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MusicTrackRow.h"
#include "TimeLineModel.h"
#include "TrackListFaders.h"
#include "VeyMessageDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

constexpr int kCutArea = 110;  // a click this near the right edge opens the cutter
constexpr int kHandArea = 100; // the hand cursor this near the right edge
// The row layout, ListClick and the hover test in eventFilter share this value, so a change here
// moves the painted gap, the click zone and the hand cursor together.
constexpr int kPlayExtra = 12; // the play strip is the picture and this much
constexpr int kPanelGap = 48;  // the small add panel below the last row
constexpr int kBarHeight = 34; // the small buttons' row
// Holds two time labels of 20 pixels and, 46 pixels down, buttons 32 high: 78 pixels used, 6 left
// below.
constexpr int kBottomHeight = 84;

QPushButton* makeButton(QWidget* Parent, const char* Name, const QString& Text,
                        const QString& Hint = QString()) {
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    if (!Hint.isEmpty()) button->setToolTip(Hint);
    return button;
}

class TWizardMusicRows : public QStyledItemDelegate {
public:
    // The list widget is the delegate's parent and frees it, since setItemDelegate takes no
    // ownership; ListBoxMusic must therefore exist before this runs.
    TWizardMusicRows(TWizardMusicList& List, QColor Selected)
        : QStyledItemDelegate(List.ListBoxMusic), FList(List) {
        FLayout.PlayLeft = 6;
        FLayout.TitleGap = kPlayExtra;
        FLayout.TitleRightInset = 0; // up to the length
        FLayout.TimeRightInset = 40;
        FLayout.TimeWidth = 90;
        FLayout.CutRightInset = 32;
        FLayout.SelectedBackground = Selected;
        FLayout.FontPointSize = 0;
    }
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // The view may repaint after Tracks changed but before UpdateTrackList rebuilt the rows; a
        // row without a track then paints nothing.
        if (!FList.Tracks || Index.row() >= FList.Tracks->Count()) return;
        DrawMusicTrackRow(*Painter, Option.rect, FList.ListBoxMusic->font(),
                          FList.ListBoxMusic->palette().color(QPalette::Base),
                          *FList.Tracks->GetTrack(Index.row()), Option.state.testFlag(QStyle::State_Selected),
                          FList.RowPlays(Index.row()), FLayout);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {100, TWizardMusicList::kRowHeight};
    }

private:
    TWizardMusicList& FList;
    TMusicRowLayout FLayout;
};

} // namespace

TWizardMusicList::TWizardMusicList(const TOptions& Options, QWidget* Parent)
    : QWidget(Parent), FOptions(Options) {
    setObjectName(QStringLiteral("FrameWizardMusic"));
    // Its own texts come from its own section, wherever it sits.
    setProperty(TranslateFrameProperty, true);
    ListBoxMusic = new QListWidget(this);
    ListBoxMusic->setObjectName(QStringLiteral("ListBoxMusic"));
    ListBoxMusic->setProperty("SkinSection", QStringLiteral("CHECKBOX"));
    ListBoxMusic->setItemDelegate(new TWizardMusicRows(*this, Options.SelectedBackground));
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not follow a plain hover.
    ListBoxMusic->setMouseTracking(true);
    // Mouse events go to the viewport and focus events to the list itself, so the filter is needed
    // on both.
    ListBoxMusic->viewport()->installEventFilter(this);
    ListBoxMusic->installEventFilter(this);

    ButtonAddMusic1 =
        makeButton(this, "ButtonAddMusic1", QStringLiteral("+"), QStringLiteral("Добавить музыку"));
    PopupMenuMusic = new QMenu(this);
    PopupMenuMusic->setObjectName(QStringLiteral("PopupMenuMusic"));
    QAction* fromCatalogue = PopupMenuMusic->addAction(QStringLiteral("Выбрать из каталога музыки..."));
    fromCatalogue->setObjectName(QStringLiteral("ItemMusicLibrary1"));
    QAction* fromFile = PopupMenuMusic->addAction(QStringLiteral("Выбрать файл..."));
    fromFile->setObjectName(QStringLiteral("ItemAddMusic"));
    ButtonDeleteMusic =
        makeButton(this, "ButtonDeleteMusic", QStringLiteral("✕"), QStringLiteral("Удалить музыку"));
    ButtonGoTop = makeButton(this, "ButtonGoTop", QStringLiteral("▲"), QStringLiteral("Переместить выше"));
    ButtonGoBottom =
        makeButton(this, "ButtonGoBottom", QStringLiteral("▼"), QStringLiteral("Переместить ниже"));
    ButtonClearMusic =
        makeButton(this, "ButtonClearMusic", QStringLiteral("⌫"), QStringLiteral("Очистить музыку"));
    // A child of the viewport, so that it lies inside the list below the rows. It starts empty:
    // layoutBox moves the two large buttons into it and back out.
    PanelAddMusicSimple = new QWidget(ListBoxMusic->viewport());
    PanelAddMusicSimple->setObjectName(QStringLiteral("PanelAddMusicSimple"));
    PanelAddMusicSimple->hide();
    ButtonMusicLibrary =
        makeButton(this, "ButtonMusicLibrary", QStringLiteral("Выбрать из каталога музыки..."));
    ButtonAddMusicFromFile = makeButton(this, "ButtonAddMusicFromFile", QStringLiteral("Выбрать файл..."));
    for (QPushButton* large : {ButtonMusicLibrary, ButtonAddMusicFromFile})
        large->setMinimumSize(240, 40);
    ButtonMusicFaders = makeButton(this, "ButtonMusicFaders", QStringLiteral("Громкость и эффекты"));
    ButtonMusicSync = makeButton(this, "ButtonMusicSync", QStringLiteral("Синхронизировать"));
    ButtonMusicSync->setVisible(Options.WithSync);
    LabelMusicTime1 = new QLabel(this);
    LabelMusicTime1->setObjectName(QStringLiteral("LabelMusicTime1"));
    LabelMusicTime2 = new QLabel(this);
    LabelMusicTime2->setObjectName(QStringLiteral("LabelMusicTime2"));

    // Default hooks, which the wizard may replace. OpenMusicFiles gets no default, and
    // AddFromFiles then adds nothing. The catalogue lambda reads Player when it is called, because
    // Player is still null here.
    MessageBox = [](const QString& Text, int Flags) { return ShowMessageBox(Text, Flags); };
    ShowCatalogue = [this](QStringList& Files, QStringList& Titles) {
        return ShowMusicLibraryDialog(window(), ProgramMusicLibraryParams(Player), Files, Titles);
    };

    connect(ButtonAddMusic1, &QPushButton::clicked, this, [this] {
        PopupMenuMusic->popup(ButtonAddMusic1->mapToGlobal(QPoint(0, ButtonAddMusic1->height())));
    });
    connect(fromCatalogue, &QAction::triggered, this, [this] { AddFromCatalogue(); });
    connect(fromFile, &QAction::triggered, this, [this] { AddFromFiles(); });
    connect(ButtonMusicLibrary, &QPushButton::clicked, this, [this] { AddFromCatalogue(); });
    connect(ButtonAddMusicFromFile, &QPushButton::clicked, this, [this] { AddFromFiles(); });
    connect(ButtonDeleteMusic, &QPushButton::clicked, this, [this] { DeleteMusic(); });
    connect(ButtonGoTop, &QPushButton::clicked, this, [this] { MoveMusic(-1); });
    connect(ButtonGoBottom, &QPushButton::clicked, this, [this] { MoveMusic(1); });
    connect(ButtonClearMusic, &QPushButton::clicked, this, [this] { ClearMusic(); });
    connect(ButtonMusicFaders, &QPushButton::clicked, this, [this] { ShowFaders(); });
    connect(ButtonMusicSync, &QPushButton::clicked, this, [this] { SyncToMusic(); });
    connect(ListBoxMusic, &QListWidget::currentRowChanged, this, [this] { UpdateComponents(); });

    // Translation comes before the layout, as layoutBox measures buttons by their text.
    // UpdateComponents touches nearly all the widgets, so it has to follow their creation; with
    // Tracks still null it lays out an empty list.
    TranslateForm(this);
    UpdateTracksDuration();
    UpdateComponents();
}

// The editing methods call this before they change the lists, so a handler that reads Tracks sees
// the old state. The cutter's OnHide is the exception and reports afterwards.
void TWizardMusicList::modified() {
    if (OnModified) OnModified();
}

// Without a message box the answer is IDNO, so clearing and syncing, which go on only after IDYES,
// do nothing.
int TWizardMusicList::ask(const QString& Text, int Flags) {
    return MessageBox ? MessageBox(Text, Flags) : IDNO;
}

// Called before rows are moved or removed, because the player's Tag holds a row number that would
// then point at another track.
void TWizardMusicList::StopListening() {
    if (!Player) return;
    Player->Stop();
    Player->ClearParams();
}

// The player may serve other users, so UserData must name this list. The file name alone is not
// enough: with one file in rows 0 and 2, the Tag tells which of them plays.
bool TWizardMusicList::RowPlays(int Index) const {
    if (!Player || !Tracks || Player->UserData != this || Player->Mode() != bsmPlay) return false;
    if (Index < 0 || Index >= Tracks->Count()) return false;
    return Player->FileName() == Tracks->GetTrack(Index)->FileName &&
           Player->property("Tag").toInt() == Index;
}

// Opens each file in Player just to measure it. A file of no length, or any file when there is no
// player, goes to the failed list, and one message names them after the loop.
bool TWizardMusicList::AddFiles(const QStringList& Files, const QStringList& Titles) {
    if (!Tracks || Files.isEmpty()) return false;
    modified();
    QStringList failed;
    int added = 0;
    for (int i = 0; i < Files.size(); ++i) {
        int64_t length = 0;
        if (Player) {
            Player->ClearParams();
            Player->SetFileName(Files[i]);
            length = Player->Open() != 0 ? Player->Length() : 0;
            Player->Close();
        }
        if (length <= 0) {
            failed << Files[i];
            continue;
        }
        auto track = std::make_unique<TMusicTrack>(Tracks);
        track->FileName = Files[i];
        // Titles go by position in Files, so a failed file shifts nothing: if the first of two
        // fails, the second still gets the second title. Files beyond the titles keep the track's
        // own default.
        if (i < Titles.size()) track->Title = Titles[i];
        // A new track plays uncut, from 0 to its full length; MusicMs counts the cut range, not
        // Duration.
        track->Duration = track->CutEnd = length;
        track->CutBegin = 0;
        Tracks->AddTrack(std::move(track), true);
        ++added;
    }
    // Selects the last track added. ListClick without a user click starts nothing; it stops the
    // player and repaints.
    if (added > 0) {
        UpdateTrackList(Tracks->Count() - 1);
        ListClick(false, QPoint());
    }
    if (!failed.isEmpty())
        ask(MSG_ERR_NOT_ADD_MUSIC + QStringLiteral("\n\n") + failed.join(QLatin1Char('\n')),
            MB_OK | MB_ICONINFORMATION);
    UpdateTracksDuration();
    UpdateComponents();
    return added > 0;
}

void TWizardMusicList::stopPreview() {
    // Music is chosen (and listened to) with the show's preview silent.
    if (WizardPreview().Stop) WizardPreview().Stop();
}

// Preview and player fall silent before the dialog opens, as the default catalogue works with the
// same Player. A result other than 1 leaves the list as it was.
void TWizardMusicList::AddFromCatalogue() {
    stopPreview();
    StopListening();
    QStringList files, titles;
    if (!ShowCatalogue || ShowCatalogue(files, titles) != 1) return;
    AddFiles(files, titles);
}

void TWizardMusicList::AddFromFiles() {
    stopPreview();
    StopListening();
    const QStringList files = OpenMusicFiles ? OpenMusicFiles() : QStringList();
    AddFiles(files, {});
}

void TWizardMusicList::DeleteMusic() {
    StopListening();
    const int index = ListBoxMusic->currentRow();
    if (!Tracks || index < 0 || index >= Tracks->Count()) return;
    modified();
    Tracks->DelTrack(index);
    // Selects the track that moved up into the gap, or the new last one: deleting row 2 of three
    // asks for row 2 of two and gets row 1.
    UpdateTrackList(index);
    if (Tracks->Count() == 0 && OnTracksEmptied) OnTracksEmptied();
    UpdateComponents();
}

void TWizardMusicList::MoveMusic(int Step) {
    StopListening();
    const int index = ListBoxMusic->currentRow();
    const int to = index + Step;
    // With no current row, index is -1 and a step of 1 gives target 0, which is in range; index
    // therefore needs its own test.
    if (!Tracks || index < 0 || to < 0 || to >= Tracks->Count()) return;
    modified();
    Tracks->MoveTrack(index, to);
    UpdateTrackList(to);
    UpdateComponents();
}

void TWizardMusicList::ClearMusic() {
    StopListening();
    if (!Tracks || Tracks->Count() == 0) return;
    if (ask(MSG_QUE_CLEAR_MUSIC, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    modified();
    Tracks->Clear(false, false); // the volume and fades stay
    ListBoxMusic->clear();
    UpdateTracksDuration();
    UpdateComponents();
}

void TWizardMusicList::ShowFaders() {
    StopListening();
    if (!Tracks || !Records) return;
    // The dialog edits a copy, so cancelling it leaves both lists untouched.
    TMusicFaders values = FadersOfLists(*Tracks, *Records);
    if (!RunFormFaders(window(), values)) return;
    modified();
    WriteFadersToLists(values, *Tracks, *Records);
}

// Sets a flag and refreshes the totals; no slide is retimed here. ShowMs then reports the music's
// length as the show's.
void TWizardMusicList::SyncToMusic() {
    StopListening();
    if (!Tracks || Tracks->Count() == 0) return;
    if (ask(MSG_QUE_MUSIC_SYNC_TEXT_1 + QStringLiteral("\n\n") + MSG_QUE_MUSIC_SYNC_TEXT_2,
            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    modified();
    SyncMusic = true;
    UpdateTracksDuration();
}

// For a template "Sea", a single track is titled without a number, while two tracks end in 1 and
// 2. A repaint is enough, as the delegate reads titles from Tracks while painting.
void TWizardMusicList::CheckTrackNames(const QString& TemplateName) {
    if (!Tracks) return;
    const int count = Tracks->Count();
    for (int i = 0; i < count; ++i) {
        QString title = TemplateName + QStringLiteral(" - ") + CAPTION_TRACK_NAMES_FROM_TEMPLATE;
        if (count >= 2) title += QLatin1Char(' ') + QString::number(i + 1);
        Tracks->GetTrack(i)->Title = title;
    }
    ListBoxMusic->viewport()->update();
}

// Must follow a change in the number or order of tracks, since clicks and painting use the row as
// the track's index. A negative SelectIndex selects the first row, one past the end the last; an
// empty list gets no selection.
void TWizardMusicList::UpdateTrackList(int SelectIndex) {
    ListBoxMusic->clear();
    const int count = Tracks ? Tracks->Count() : 0;
    for (int i = 0; i < count; ++i)
        ListBoxMusic->addItem(QString());
    if (SelectIndex >= 0 && SelectIndex < count)
        ListBoxMusic->setCurrentRow(SelectIndex);
    else if (count > 0)
        ListBoxMusic->setCurrentRow(SelectIndex < 0 ? 0 : count - 1);
    UpdateTracksDuration();
}

// Adds up the cut ranges: a track cut from 10000 to 70000 counts 60000 ms. Fades are not
// subtracted, and null Tracks gives 0.
int64_t TWizardMusicList::MusicMs() const {
    int64_t music = 0;
    for (int i = 0; Tracks && i < Tracks->Count(); ++i)
        music += Tracks->GetTrack(i)->CutEnd - Tracks->GetTrack(i)->CutBegin;
    return music;
}

// Syncing to an empty list would give a show of no length, so the generated duration is used until
// there is music. It is kept in seconds: 12.3456 becomes 12346 ms.
int64_t TWizardMusicList::ShowMs() const {
    const int64_t music = MusicMs();
    if (FOptions.WithSync && SyncMusic && music > 0) return music;
    return std::llround(TotalSlideShowDuration * 1000);
}

void TWizardMusicList::UpdateTracksDuration() {
    LabelMusicTime1->setText(CAPTION_MUSIC_ALL_LENGTH + QStringLiteral(": ") +
                             MsToTimeText(MusicMs(), false, true, true));
    LabelMusicTime2->setText(CAPTION_AUDIO_PAGE_SHOW_TIME + QStringLiteral(": ") +
                             MsToTimeText(ShowMs(), false, true, true));
}

void TWizardMusicList::ListClick(bool IsUser, QPoint Pos) {
    const int index = ListBoxMusic->currentRow();
    const bool valid = Tracks && index >= 0 && index < Tracks->Count();
    // Has to be read before StopListening, which ends the playback that RowPlays looks for. It
    // turns a second click on a playing row into a plain stop.
    const bool wasPlaying = valid && RowPlays(index);
    StopListening();
    // Pos merely proves that a row was hit and picks the zone; the track is that of the current
    // row, which the list has already set on the mouse press.
    if (IsUser && valid && ListBoxMusic->indexAt(Pos).isValid()) {
        // In a viewport 600 pixels wide, a click from x = 491 on opens the cutter.
        if (Pos.x() > ListBoxMusic->viewport()->width() - kCutArea) {
            if (TFormCutMusic* cutter = FormCutMusic) {
                // Set anew at each opening, so the shared cutter reports to the list that opened
                // it last. New cut bounds change MusicMs, hence the fresh totals.
                cutter->OnHide = [this, cutter] {
                    if (cutter->IsModified) modified();
                    UpdateTracksDuration();
                    UpdateComponents();
                };
                cutter->StartCutMusic(ListBoxMusic, Tracks->GetTrack(index), Tracks, Player, nullptr,
                                      ActionsSkins && ActionsSkins->IsBlackSkin());
            }
        } else if (Pos.x() < MusicRowPlayWidth() + kPlayExtra && !wasPlaying && Player) {
            // UserData and Tag mark the playback as this row's; without them RowPlays stays false,
            // and a second click would start the track again instead of stopping it.
            Player->UserData = this;
            Player->setProperty("Tag", index);
            Player->SetFileName(Tracks->GetTrack(index)->FileName);
            if (Player->Open() != 0) Player->Play();
        }
    }
    ListBoxMusic->viewport()->update();
}

// Decides what is shown and enabled from Tracks, the current row and the height, then lays the box
// out. With large buttons 40 high, three rows need 114 + 34 + 88 + 48 = 284 pixels above
// listBottom, so the small panel appears from a height of 376.
void TWizardMusicList::UpdateComponents() {
    const int count = Tracks ? Tracks->Count() : 0;
    const int index = ListBoxMusic->currentRow();
    const int panelHeight = ButtonMusicLibrary->minimumHeight() * 2 + 8;
    // The list's bottom as the layout places it (below the small buttons, above the totals).
    const int listBottom = std::max(kBarHeight, height() - kBottomHeight) - 8;
    const bool roomForPanel = listBottom >= count * kRowHeight + kBarHeight + panelHeight + kPanelGap;
    const bool ownMusic = TemplateBroughtMusic && TemplateBroughtMusic();
    const bool smallPanel = count > 0 && roomForPanel && !ownMusic;
    // Comes before layoutBox, which takes the home of the large buttons from this panel's
    // visibility.
    PanelAddMusicSimple->setVisible(smallPanel);
    ListBoxMusic->setVisible(count > 0);
    ButtonDeleteMusic->setEnabled(index >= 0 && index < count);
    ButtonClearMusic->setEnabled(count > 0);
    ButtonMusicFaders->setEnabled(count > 0);
    ButtonMusicSync->setEnabled(count > 0);
    ButtonGoTop->setEnabled(index > 0 && index < count);
    ButtonGoBottom->setEnabled(index >= 0 && index < count - 1);
    layoutBox();
}

void TWizardMusicList::layoutBox() {
    const int w = width(), h = height();
    int x = 0;
    for (QPushButton* small :
         {ButtonAddMusic1, ButtonDeleteMusic, ButtonGoTop, ButtonGoBottom, ButtonClearMusic}) {
        small->setGeometry(x, 0, kBarHeight, kBarHeight - 4);
        x += kBarHeight + 4;
    }
    const int listTop = kBarHeight;
    // Must agree with listBottom in UpdateComponents: at a height of 500 this is 416, and the list
    // ends at 408 in both.
    const int bottomTop = std::max(listTop, h - kBottomHeight);
    ListBoxMusic->setGeometry(0, listTop, w, bottomTop - listTop - 8);
    LabelMusicTime1->setGeometry(0, bottomTop, w, 20);
    LabelMusicTime2->setGeometry(0, bottomTop + 20, w, 20);
    const int buttonsTop = bottomTop + 46;
    ButtonMusicFaders->setGeometry(0, buttonsTop, std::max(ButtonMusicFaders->sizeHint().width(), 180), 32);
    ButtonMusicSync->setGeometry(ButtonMusicFaders->geometry().right() + 8, buttonsTop,
                                 std::max(ButtonMusicSync->sizeHint().width(), 160), 32);
    // The large buttons: in the small panel below the rows, or centred in the
    // box above the time labels while the list is empty.
    const int bw = std::max(ButtonMusicLibrary->minimumWidth(), ButtonMusicLibrary->sizeHint().width());
    const int bh = ButtonMusicLibrary->minimumHeight();
    // isVisibleTo disregards whether the window is on screen yet; isVisible would be false for a
    // panel meant to show in a box not yet shown.
    QWidget* home = PanelAddMusicSimple->isVisibleTo(ListBoxMusic->viewport()) ? PanelAddMusicSimple : this;
    // setParent hides a widget, so the loop at the end has to set the visibility again.
    for (QPushButton* large : {ButtonMusicLibrary, ButtonAddMusicFromFile})
        if (large->parentWidget() != home) large->setParent(home);
    if (home == PanelAddMusicSimple) {
        const int count = Tracks ? Tracks->Count() : 0;
        // The list's inner width (its viewport follows the list only once shown).
        const int inner = ListBoxMusic->width() - 2 * ListBoxMusic->frameWidth();
        // Below three rows the panel starts at 3 * 38 + 48 = 162.
        PanelAddMusicSimple->setGeometry((inner - bw) / 2, count * kRowHeight + kPanelGap, bw, 2 * bh + 8);
        ButtonMusicLibrary->setGeometry(0, 0, bw, bh);
        ButtonAddMusicFromFile->setGeometry(0, bh + 8, bw, bh);
    } else {
        // Uses the label's position, so the labels must be placed first. At a height of 500 this
        // gives (416 - 80 - 8) / 2 = 164 pixels above and below the pair; a very low box starts at
        // 0.
        const int top = std::max(0, (LabelMusicTime1->y() - 2 * bh - 8) / 2);
        ButtonMusicLibrary->setGeometry((w - bw) / 2, top, bw, bh);
        ButtonAddMusicFromFile->setGeometry((w - bw) / 2, top + bh + 8, bw, bh);
        ButtonMusicLibrary->raise();
        ButtonAddMusicFromFile->raise();
    }
    // Shown while the list is empty (in the box) or in the small panel.
    for (QPushButton* large : {ButtonMusicLibrary, ButtonAddMusicFromFile})
        large->setVisible(Tracks == nullptr || Tracks->Count() == 0 || home == PanelAddMusicSimple);
}

void TWizardMusicList::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // A full update rather than layoutBox alone, because the height decides whether the small
    // panel fits.
    UpdateComponents();
}

bool TWizardMusicList::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListBoxMusic->viewport()) {
        if (Event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            // Acts on release, when the press has already made the clicked row current. The event
            // still goes on to the list itself.
            if (mouse->button() == Qt::LeftButton) ListClick(true, mouse->position().toPoint());
        } else if (Event->type() == QEvent::MouseButtonPress) {
            UpdateComponents();
        } else if (Event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
            const bool overRow = ListBoxMusic->indexAt(at).isValid();
            const bool hand = overRow && (at.x() < MusicRowPlayWidth() + kPlayExtra ||
                                          at.x() > ListBoxMusic->viewport()->width() - kHandArea);
            ListBoxMusic->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    } else if (Watched == ListBoxMusic && Event->type() == QEvent::FocusOut) {
        // Listening ends when the list loses the focus; the repaint takes the playing mark off the
        // row.
        StopListening();
        ListBoxMusic->viewport()->update();
    }
    return QWidget::eventFilter(Watched, Event);
}
