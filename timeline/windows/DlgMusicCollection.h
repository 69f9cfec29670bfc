#pragma once
// The sound-effect collection: the short sounds shipped with the program as
// a list with a play button per row, so the user can pick one as a slide's
// transition sound or slide sound.
//
// Caller sequence: create, SetAudioPath(1), set SelectFileName to the sound in
// use, SetBassPlayer (the shared single-track player), exec(); on 1 (OK) read
// SelectFileName. The player's end-of-playing handler is the window's while it
// lives and the caller's again afterwards. User-interface thread.

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class TBassPlayer;

class TFormAudioCollection : public QDialog {
    Q_OBJECT
public:
    explicit TFormAudioCollection(QWidget* owner = nullptr);
    ~TFormAudioCollection() override;

    // Folder id 1: Audio/Transitions/ of the program folder ("Magic
    // Mirror.mp3" last, ".mp3" files only); any other id: no folder, no rows.
    void SetAudioPath(int PathId);
    void SetBassPlayer(TBassPlayer* Player);
    TBassPlayer* BassPlayer() const { return FBassPlayer; }

    QString AudioPath; // with a trailing "/"; empty for an unknown id
    int AudioPathId = 0;
    QStringList AudioFiles;
    // In: the sound to pre-select (full path); out: the chosen one or empty.
    QString SelectFileName;

    // Width of the play column, from the list's left edge (px).
    static constexpr int kPlayColumn = 34;
    // Whether the player plays the sound of row Row now.
    bool RowPlaying(int Row) const;

    // A click on the list at x (list coordinates) on the selected row.
    void ListBoxAudioClick(int X);
    void ButtonAddClick();
    // Cancel, Esc and closing: 2.
    void reject() override;

    QLabel* LabelTitle = nullptr;
    QListWidget* ListBoxAudio = nullptr;
    QPushButton *ButtonAdd = nullptr, *ButtonCancel = nullptr;
    QImage ImgPlay, ImgStop;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBassPlayer* FBassPlayer = nullptr;
    std::function<void(TBassPlayer*)> FBassOldEndPlaying;
};
