#pragma once
// The music catalogue window: browse the catalogue by category, search it,
// listen to tracks (downloading a missing one first), mark favourites, keep a
// collection of one's own files, and choose tracks to add to the project.
//
// ShowMusicLibraryDialog refreshes the user's copy of the catalogue, shows the
// window modally and gives the chosen files with their titles. The window
// saves the catalogue when it goes, so favourites survive a Cancel.
// User-interface thread.

#include "MusicTrackCards.h"
#include "VeyMusicLibrary.h"
#include "VeyMusicLibraryUtils.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class TActionsNewMaterials;
class TBassPlayer;
class TImageButton;
class TPosbar;

// n above 99 taken modulo 100; k = n below 20, else n modulo 10: One for k 1,
// Few for k 2 to 4, Many otherwise.
QString SelectPluralForm(int Count, const QString& Many, const QString& One, const QString& Few);

// Parts of a category item's text "index/name\count".
int CategoryItemIndex(const QString& Item); // -1 without "/"
QString CategoryItemName(const QString& Item);
int CategoryItemCount(const QString& Item); // -1 without "\"

class TFormMusicLibrary : public QDialog {
    Q_OBJECT
public:
    explicit TFormMusicLibrary(QWidget* owner = nullptr);
    ~TFormMusicLibrary() override; // stops the loader and the download, saves the catalogue

    QString MusicLibraryPath;
    QString MusicLibraryLanguage;
    TBassPlayer* BassPlayer = nullptr;
    std::function<void(TBassPlayer*)> BassPlayerEndPlayingOriginal;

    TVeyMusicLibrary VeyMusicLibrary;
    QStringList CategoriesList;
    std::vector<TLibraryCategory*> CategoriesObjects;
    std::unique_ptr<TActionsNewMaterials> ActionsNewMusics;
    bool SearchMode = false;
    QString CurrentGenre;
    TDynArrayOfLibraryTracks CurrentTracks;
    std::vector<TLibraryTrack*> SelectTracks;
    std::vector<MusicCatalogue::TTrackDrawInfo> CurrentTracksDrawInfo;
    std::unique_ptr<TThreadLoadCoverTracks> ThreadLoadCoverTracks;
    TLibraryTrack* LastBassTrack = nullptr;
    TLibraryTrack* LastDownloadTrack = nullptr;
    std::shared_ptr<MusicDownload::TDownload> LastDownloadThread;
    int LastDownloadProgress = 0;
    QString LastDownloadFile;

    // Dialogs (the real ones unless a test answers): the open-files dialog
    // (filter) -> files; the question (text) -> IDYES or IDNO.
    std::function<QStringList(const QString& Filter)> OpenFilesDialog;
    std::function<int(const QString& Text)> AskQuestion;

    void InitLibraryView();
    void FillCategories();
    void ListBoxCategoriesClick();
    void EditSearchChange();
    void UpdateTracksView();
    void ResetDrawInfo();
    // Where a point of the track list's viewport falls (what was last painted).
    MusicCatalogue::THitKind HitTestTrack(const QPoint& Point, int* Index = nullptr,
                                          TLibraryTrack** Track = nullptr) const;
    void TrackClick(const QPoint& Point, bool Multi, bool DoubleClick = false);
    void PlayTrack(TLibraryTrack* Track);
    void ClosePlayer();
    void StartTrackDownload(TLibraryTrack* Track, bool Playing);
    void StopTrackDownload();
    void ButtonAddClick();
    void AddUserFiles(const QStringList& Files);
    void ButtonAddUserTracksClick();
    void ButtonDelUserTracksClick();
    void TimerPlayerTimer();
    // Paints one card at Card and records it at Index.
    void DrawTrackCard(QPainter& Canvas, const QRect& Card, TLibraryTrack* Track, int Index);
    bool IsSelected(const TLibraryTrack* Track) const;
    QString TrackFile(const TLibraryTrack* Track) const;

    QListWidget *ListBoxCategories = nullptr, *ListBoxTracks = nullptr;
    QLabel* LabelCategory = nullptr;
    QWidget* PanelSearch = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* ButtonSearchClear = nullptr;
    QWidget *PanelPlayer = nullptr, *PanelEmpty = nullptr, *PanelEmptyMyCollection = nullptr,
            *PanelMyCollectionTop = nullptr;
    QLabel *Image32Cover = nullptr, *LabelPlayerTitle = nullptr, *LabelPlayerTime1 = nullptr,
           *LabelPlayerTime2 = nullptr, *LabelEmpty = nullptr, *LabelEmptyMyCollection = nullptr;
    TPosbar* TrackBarPlayer = nullptr;
    TImageButton *ButtonPlay = nullptr, *ButtonStop = nullptr, *ButtonClosePlayer = nullptr;
    QPushButton *ButtonAdd = nullptr, *ButtonCancel = nullptr, *ButtonAddUserTracks1 = nullptr,
                *ButtonAddUserTracks2 = nullptr, *ButtonDelUserTracks = nullptr;
    QTimer* TimerPlayer = nullptr;
    QImage ImageMusicNote, ImagePlay, ImagePause, ImageDownloadProgress, ImageFavoritesOn, ImageFavoritesOff,
        ImageNewIcon;
    QImage ImagePanel[3], ImagePanelSelect[3];
    int CategoryItemHeight = 28;

protected:
    void reject() override { done(2); }
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectTrack(TLibraryTrack* Track, bool Multi);
    void rebuildCategoryItem(int Item, const QString& Caption, int Count);
    void repaintLists();
};

// The entry: refreshes the user's copy, shows the window modally; 1 with the
// chosen files (those that exist) and their titles, else 2.
int ShowMusicLibraryDialog(QWidget* Owner, const TFormMusicLibraryParams& Params, QStringList& FileNames,
                           QStringList& Titles);
// The catalogue as this program opens it: its product keys, the shipped and
// the user's catalogue folders, the interface language, the skin, and Player
// for listening.
TFormMusicLibraryParams ProgramMusicLibraryParams(TBassPlayer* Player);
// Tests answer the window without a modal loop (nothing set: exec()).
std::function<int(TFormMusicLibrary&)>& MusicLibraryAnswer();
