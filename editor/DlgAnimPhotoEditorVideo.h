#pragma once
// The living-photo tutorial: a borderless window playing a short clip the
// first times the living-photo editor opens, with "do not show again". It
// remembers how often it was offered; from the fourth time on it is made and
// freed without being shown. The clip plays through the program's video
// player (the trim and crop dialogs' TMyFFPlayer). User-interface thread.

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TMyFFPlayer;

class TFormAnimPhotoEditorVideo : public QDialog {
    Q_OBJECT
public:
    explicit TFormAnimPhotoEditorVideo(QWidget* Owner);
    ~TFormAnimPhotoEditorVideo() override;

    // Number of this offer (1 when nothing was stored).
    int CountRuns = 1;
    bool IsTitleMoving = false;
    QPoint TitleLastPoint;
    // The clip chosen for the language (empty when none was found).
    QString VideoFileName;

    QWidget *PanelTop = nullptr, *PanelVideo = nullptr, *PanelPreview = nullptr, *PanelReplay = nullptr,
            *PanelBottom = nullptr;
    QLabel* LabelTitle = nullptr;
    QToolButton* ButtonClose1 = nullptr;
    QPushButton *ButtonReplay = nullptr, *ButtonClose2 = nullptr;
    QCheckBox* CheckBoxNoShow = nullptr;
    TMyFFPlayer* FFPlayer = nullptr;
    QTimer* TimerResumeVideo = nullptr;
    // Set to 1 by the first resume (the replay panel shows only after it).
    int ResumeTag = 0;

    // The replay panel shows while the player is paused after a resume.
    void UpdateButtons();
    void ButtonReplayClick();
    // The clip for the language: "AnimPhoto<code>.mp4", else the English one.
    static QString ChooseVideo(const QString& Folder, const QString& LangCode);

protected:
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void openVideo();
    void resumeVideo();
    void watchPlayer();
    QTimer* FStateTimer = nullptr;
};

// Offers the tutorial (the editor calls it 400 ms after its first
// activation). True without showing when "do not show" is ticked; else
// whether the window closed with a result. The window is freed either way.
bool ShowAnimPhotoEditorVideo(QWidget* Editor);
// Tests run the modal window through this (nil: exec).
std::function<int(TFormAnimPhotoEditorVideo& Form)>& AnimPhotoVideoRunner();
