#pragma once
// The music box of both slideshow wizards' music pages: the show's music
// list (listen, cut, add from the catalogue or from files, remove, reorder,
// clear), the volume and fades of music and voice, and the totals of music
// and show. The template wizard also offers timing the show to the music;
// the empty-template wizard keeps the small add panel away while the
// template's own music is listed. Everything else is the same.

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TBassPlayer;
class TTrackList;

class TWizardMusicList : public QWidget {
    Q_OBJECT
public:
    struct TOptions {
        // "Синхронизировать": the show may be timed to the music.
        bool WithSync = false;
        QColor SelectedBackground = QColor(0xD3, 0xEB, 0xF5);
    };
    explicit TWizardMusicList(const TOptions& Options, QWidget* Parent = nullptr);

    // The wizard's lists (not owned) and the host's small player.
    TTrackList* Tracks = nullptr;
    TTrackList* Records = nullptr;
    TBassPlayer* Player = nullptr;
    // Timing to the music was asked for (cleared when a template loads).
    bool SyncMusic = false;
    // The show's length in seconds, as last generated.
    double TotalSlideShowDuration = 0;

    // What the box reports and asks of its wizard.
    std::function<void()> OnModified;
    // The list became empty by a deletion.
    std::function<void()> OnTracksEmptied;
    // The template brought music of its own (no small add panel then).
    std::function<bool()> TemplateBroughtMusic;
    // The host's music-open dialog; the chosen files.
    std::function<QStringList()> OpenMusicFiles;
    // The music catalogue: 1 with the chosen files and their titles.
    std::function<int(QStringList& Files, QStringList& Titles)> ShowCatalogue;
    // A question or message (ShowMessageBox's flags and result).
    std::function<int(const QString& Text, int Flags)> MessageBox;

    void UpdateTrackList(int SelectIndex);
    void UpdateTracksDuration();
    void UpdateComponents();
    // Every track titled "<template> - Музыка", numbered from 1 when there are several.
    void CheckTrackNames(const QString& TemplateName);
    // Adds the files (titles by position, when given); files that do not
    // open or have no length are named in one message. Whether any was added.
    bool AddFiles(const QStringList& Files, const QStringList& Titles);
    void AddFromCatalogue();
    void AddFromFiles();
    void DeleteMusic();
    void MoveMusic(int Step);
    void ClearMusic();
    void ShowFaders();
    void SyncToMusic();
    // A click on the list: IsUser with the point (list coordinates) plays,
    // stops or opens the cutter; without, it only stops the listening.
    void ListClick(bool IsUser, QPoint Pos);
    // Whether the small player plays this row for this list.
    bool RowPlays(int Index) const;
    void StopListening();
    int64_t MusicMs() const;
    int64_t ShowMs() const;

    QListWidget* ListBoxMusic = nullptr;
    QPushButton* ButtonAddMusic1 = nullptr;
    QMenu* PopupMenuMusic = nullptr;
    QPushButton* ButtonDeleteMusic = nullptr;
    QPushButton* ButtonGoTop = nullptr;
    QPushButton* ButtonGoBottom = nullptr;
    QPushButton* ButtonClearMusic = nullptr;
    QPushButton* ButtonMusicLibrary = nullptr;
    QPushButton* ButtonAddMusicFromFile = nullptr;
    QPushButton* ButtonMusicFaders = nullptr;
    QPushButton* ButtonMusicSync = nullptr;
    QLabel* LabelMusicTime1 = nullptr;
    QLabel* LabelMusicTime2 = nullptr;
    QWidget* PanelAddMusicSimple = nullptr;

    static constexpr int kRowHeight = 38;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The host's show preview (WizardPreview()) stops.
    void stopPreview();
    void modified();
    int ask(const QString& Text, int Flags);
    void layoutBox();
    TOptions FOptions;
};
