#pragma once
// The recording window: records the default capture device into a WAV, MP3
// or FLAC file the user names, with pause and resume, and lets the user
// listen before adding it. The music controller opens it for a voice track,
// the slide editor for a slide's own sound.
//
// Caller sequence: create, SetBassPlayer (the shared single-track player),
// optionally DefaultFileName and ButtonSave's caption, exec(); on 1 (OK) use
// RecordFileName. The format, mode, rate, bit rate and whether the settings
// panel shows are kept in "FormAudioParams" of the shared settings key
// ("1,0,1,3,0": MP3, mono, 44100 Hz, 128 kbit/s, panel hidden).
// User-interface thread.

#include "AudioRecorder.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TBassPlayer;

// What the lists choose, as the encoder takes it.
struct TAudioRecordFormat {
    Audio::TAudioCodec Codec = Audio::TAudioCodec::Mp3;
    QString Extension; // ".mp3"
    int Channels = 1;
    int Rate = 44100;
    int64_t BitRate = 0; // 0: not set (FLAC)
};

class TFormAudioRecord : public QDialog {
    Q_OBJECT
public:
    explicit TFormAudioRecord(QWidget* owner = nullptr);
    ~TFormAudioRecord() override; // writes the settings back

    void SetBassPlayer(TBassPlayer* Player) { FBassPlayer = Player; }
    TBassPlayer* BassPlayer() const { return FBassPlayer; }
    QString DefaultFileName;
    // The file recorded last; empty until a recording starts.
    QString RecordFileName;

    // The save dialog (filter "Text|*.ext", proposed name, default
    // extension) -> the file or empty; the real one unless a test answers.
    std::function<QString(const QString& Filter, const QString& Name, const QString& Extension)>
        SaveFileDialog;
    // The message box (text, flags) -> result; ShowMessageBox unless a test answers.
    std::function<int(const QString& Text, int Flags)> MessageBox;

    TAudioRecordFormat RecordFormat() const;
    void LoadSettings();
    void SaveSettings() const;
    bool Recording() const { return FRecorder.Working(); }
    bool Paused() const { return FWavePauseFlag.load() != 0; }
    int64_t RecordedMs() const { return FRecorder.RecordedMs(); }
    int64_t CapturedMs() const { return FRecorder.CapturedMs(); }

    void ButtonStartRecordClick();
    void ButtonPauseRecordClick();
    void ButtonStopRecordClick();
    void ButtonPlayRecordClick();
    void ToggleCodecPanel();
    void UpdateControls(bool FromPlayerTimer = false);
    void UpdateCodecInfo();

    QWidget *PanelInfo = nullptr, *PanelRecord = nullptr, *PanelCodecInfo = nullptr, *PanelBottom = nullptr;
    QLabel *LabelInfo = nullptr, *LabelTime = nullptr, *LabelCodecInfo = nullptr;
    QPushButton *ButtonStartRecord = nullptr, *ButtonPauseRecord = nullptr, *ButtonStopRecord = nullptr,
                *ButtonPlayRecord = nullptr, *ButtonRestartRecord = nullptr, *ButtonCloseCodec = nullptr,
                *ButtonSave = nullptr, *ButtonCancel = nullptr;
    QComboBox *ComboBoxCodec = nullptr, *ComboBoxMode = nullptr, *ComboBoxSample = nullptr,
              *ComboBoxBitrate = nullptr;
    QLabel *LabelCodec = nullptr, *LabelMode = nullptr, *LabelSample = nullptr, *LabelBitrate = nullptr;
    QTimer *TimerForBassPlayer = nullptr, *TimerProgress = nullptr;

protected:
    void reject() override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutButtons();
    void progress();
    int message(const QString& Text, int Flags);

    TBassPlayer* FBassPlayer = nullptr;
    std::atomic<int> FWavePauseFlag{0};
    Audio::TAudioRecorder FRecorder;
    int64_t FLastDuration = 0;
};
