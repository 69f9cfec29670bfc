#pragma once
// The video trim window: the user plays a clip and sets where its used part
// begins and ends. The same window, in its preview mode, plays a clip from
// the file browser with a button that adds it to the show (modal result 10).
// Times are microseconds. User-interface thread only.

#include <QDialog>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TMyFFPlayer;
class TPosbar;
class TVideoPreviewBar;

// The modal result of the preview mode's add button.
constexpr int kAddToShowResult = 10;

class TFormCutVideo : public QDialog {
    Q_OBJECT
public:
    explicit TFormCutVideo(QWidget* Owner = nullptr);
    ~TFormCutVideo() override;

    // Trim mode. On OK with the cut moved, each cut point that differs from
    // the bar's by 40 or more takes the bar's; otherwise both stay.
    int ShowModalEx(const QString& Title, const QString& FileName, int64_t& CutBegin, int64_t& CutEnd,
                    int64_t MaxDuration, bool Mute);
    // Preview mode: the whole clip, playing 400 ms after the window shows.
    int ShowModalEx(const QString& Title, const QString& FileName, bool ButtonAddVisible);

    std::unique_ptr<TMyFFPlayer> Player;
    QWidget* PanelPreview = nullptr;
    TVideoPreviewBar* Controls = nullptr;
    TPosbar* ProgressBar = nullptr;
    QWidget* PanelCut = nullptr;
    QToolButton* CutBeginButton = nullptr;
    QToolButton* CutEndButton = nullptr;
    QLineEdit* CutBeginEdit = nullptr;
    QLineEdit* CutEndEdit = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel1 = nullptr;
    QWidget* PanelBottom = nullptr;
    QPushButton* ButtonAddToShow = nullptr;
    QPushButton* ButtonCancel2 = nullptr;
    QTimer* TimerAutoPlay = nullptr;

    bool CutModified() const;
    // Esc and the close box: Cancel (2).
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    bool FPreviewMode = false;
};

// The file browser's video preview: the trim window in preview mode with the
// title "Просмотр видео"; any error gives Cancel (2).
int ShowCutVideoDialog(const QString& FileName, bool ButtonAddVisible);
// The trim window while ShowCutVideoDialog runs, else null.
extern TFormCutVideo* FormCutVideo;
