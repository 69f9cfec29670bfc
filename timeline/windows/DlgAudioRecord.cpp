/*
 * Runs a dialog that records from the default microphone into a file the user picks, lets the user
 * listen to the result, and closes with 1 for adding it to the slide or 2 for cancelling. The
 * combo boxes are turned into a format by RecordFormat, which goes to FRecorder; once recording
 * starts, the chosen path is kept in RecordFileName, and stopping hands that path to FBassPlayer.
 * The player may be null, and its uses are guarded for that. UpdateControls derives the state of
 * the buttons from the recorder, the file on disk and the player, so the handlers end by calling
 * it rather than switching buttons themselves. One timer follows recording, another follows
 * playback.
 */
#include "DlgAudioRecord.h"

#include "ActionsSkins.h"
#include "AudioWindowParts.h"
#include "BassPlayer.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyMessageDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <exception>

namespace {

// Holds five comma-separated numbers: the indices of the codec, mode, sample rate and bitrate
// boxes, then whether the format panel is open. Their order must match in LoadSettings and
// SaveSettings.
const QString kRecordSettingsValue = QStringLiteral("FormAudioParams");
constexpr int kSpanish = 6; // the language index of Spanish

QWidget* recordPanel(QWidget* parent, const char* name, const QRect& r) {
    auto* w = MakeNamed<QWidget>(parent, name);
    w->setGeometry(r);
    return w;
}

// The compile-time branch lets the same helper create a QComboBox, which has no setText; text
// passed for such a type is ignored.
template <typename T> T* recordControl(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* w = MakeNamed<T>(parent, name);
    if constexpr (std::is_same_v<T, QLabel> || std::is_same_v<T, QPushButton>) w->setText(text);
    return w;
}

// Reads the number before the first space, so "44100 Гц" gives 44100 whatever the unit is called.
// An empty or non-numeric item gives the fallback. The items in the boxes must therefore keep
// their number in front.
int recordLeadingNumber(const QString& item, int fallback) {
    bool ok = false;
    const int value = item.section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

TFormAudioRecord::TFormAudioRecord(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    DressAudioDialog(this, "FormAudioRecord", 484, 273);
    setWindowTitle(QStringLiteral("Запись звука"));

    PanelInfo = recordPanel(this, "PanelInfo", QRect(0, 0, 484, 40));
    LabelInfo = recordControl<QLabel>(
        PanelInfo, "LabelInfo", QStringLiteral("Запись звука будет происходить с микрофона по умолчанию"));
    LabelInfo->setGeometry(44, 8, 430, 24);
    auto* infoIcon = recordControl<QLabel>(PanelInfo, "ImageInfo");
    infoIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    infoIcon->setGeometry(12, 8, 24, 24);

    PanelRecord = recordPanel(this, "PanelRecord", QRect(0, 40, 484, 181));
    // Also read back by eventFilter to choose the hover colours of LabelCodecInfo.
    PanelRecord->setProperty("SkinSection", QStringLiteral("EDIT"));
    LabelTime = recordControl<QLabel>(PanelRecord, "LabelTime", QStringLiteral("0:00:00"));
    QFont big = LabelTime->font();
    big.setPixelSize(30);
    LabelTime->setFont(big);
    LabelTime->setAlignment(Qt::AlignCenter);
    LabelTime->setGeometry(0, 8, 484, 40);
    LabelCodecInfo = recordControl<QLabel>(PanelRecord, "LabelCodecInfo");
    LabelCodecInfo->setAlignment(Qt::AlignCenter);
    LabelCodecInfo->setGeometry(0, 50, 484, 18);
    LabelCodecInfo->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its clicks and hover arrive through eventFilter.
    LabelCodecInfo->installEventFilter(this);
    ButtonStartRecord =
        recordControl<QPushButton>(PanelRecord, "ButtonStartRecord", QStringLiteral("Начать запись"));
    ButtonStartRecord->setDefault(true);
    ButtonStartRecord->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.Record")))));
    ButtonPauseRecord = recordControl<QPushButton>(PanelRecord, "ButtonPauseRecord", CAPTION_PAUSE_REC);
    ButtonStopRecord =
        recordControl<QPushButton>(PanelRecord, "ButtonStopRecord", QStringLiteral("Остановить"));
    ButtonStopRecord->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.Stop")))));
    ButtonPlayRecord =
        recordControl<QPushButton>(PanelRecord, "ButtonPlayRecord", QStringLiteral("Прослушать"));
    ButtonRestartRecord =
        recordControl<QPushButton>(PanelRecord, "ButtonRestartRecord", QStringLiteral("Записать заново"));
    ButtonRestartRecord->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.Record")))));
    // Only the size is set here; layoutButtons places the buttons and relies on their widths and
    // height.
    for (QPushButton* b :
         {ButtonStartRecord, ButtonPauseRecord, ButtonStopRecord, ButtonPlayRecord, ButtonRestartRecord})
        b->resize(150, 34);

    // Takes the same top, 221, as PanelBottom in the closed window. When it is shown the window
    // grows by its height of 71 and PanelBottom moves down to 292.
    PanelCodecInfo = recordPanel(this, "PanelCodecInfo", QRect(0, 221, 484, 71));
    PanelCodecInfo->setProperty("SkinSection", QStringLiteral("EDIT"));
    PanelCodecInfo->hide();
    // Holds the addresses of the member pointers, so the loop below can create each label and box
    // and store them in the members.
    const struct {
        QLabel** label;
        const char* labelName;
        const char* text;
        QComboBox** box;
        const char* boxName;
        QStringList items;
    } lists[] = {
        {&LabelCodec, "LabelCodec", "Формат:", &ComboBoxCodec, "ComboBoxCodec", {"WAV", "MP3", "FLAC"}},
        {&LabelMode, "LabelMode", "Режим:", &ComboBoxMode, "ComboBoxMode", {"Моно", "Стерео"}},
        {&LabelSample,
         "LabelSample",
         "Частота:",
         &ComboBoxSample,
         "ComboBoxSample",
         {"48000 Гц", "44100 Гц", "32000 Гц", "22050 Гц"}},
        {&LabelBitrate,
         "LabelBitrate",
         "Битрейт:",
         &ComboBoxBitrate,
         "ComboBoxBitrate",
         {"48 Кбит", "64 Кбит", "96 Кбит", "128 Кбит", "160 Кбит", "192 Кбит", "256 Кбит", "320 Кбит"}},
    };
    // Four columns start at 12, 120, 228 and 336; the last ends at 436, which leaves room for the
    // close button at 448.
    int x = 12;
    for (const auto& l : lists) {
        *l.label = recordControl<QLabel>(PanelCodecInfo, l.labelName, QString::fromUtf8(l.text));
        (*l.label)->setGeometry(x, 6, 100, 18);
        *l.box = recordControl<QComboBox>(PanelCodecInfo, l.boxName);
        (*l.box)->addItems(l.items);
        (*l.box)->setGeometry(x, 26, 100, 28);
        // Connected after addItems on purpose: filling an empty box changes its current index, and
        // UpdateCodecInfo would then reach for boxes that the loop has not created yet.
        connect(*l.box, &QComboBox::currentIndexChanged, this, [this] { UpdateCodecInfo(); });
        x += 108;
    }
    ButtonCloseCodec = recordControl<QPushButton>(PanelCodecInfo, "ButtonCloseCodec");
    ButtonCloseCodec->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.Close")))));
    ButtonCloseCodec->setGeometry(448, 26, 28, 28);

    PanelBottom = recordPanel(this, "PanelBottom", QRect(0, 273 - 52, 484, 52));
    ButtonSave = recordControl<QPushButton>(PanelBottom, "ButtonSave", QStringLiteral("Добавить к слайду"));
    ButtonSave->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonSave->setGeometry(214, 10, 150, 32);
    ButtonCancel = recordControl<QPushButton>(PanelBottom, "ButtonCancel", QStringLiteral("Отмена"));
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));
    ButtonCancel->setGeometry(372, 10, 100, 32);

    TimerForBassPlayer = new QTimer(this);
    // Runs for the whole life of the dialog to follow playback, while the progress timer below
    // runs only during a recording.
    TimerForBassPlayer->setInterval(500);
    TimerProgress = new QTimer(this);
    TimerProgress->setInterval(200);

    connect(ButtonStartRecord, &QPushButton::clicked, this, &TFormAudioRecord::ButtonStartRecordClick);
    connect(ButtonRestartRecord, &QPushButton::clicked, this, &TFormAudioRecord::ButtonStartRecordClick);
    connect(ButtonPauseRecord, &QPushButton::clicked, this, &TFormAudioRecord::ButtonPauseRecordClick);
    connect(ButtonStopRecord, &QPushButton::clicked, this, &TFormAudioRecord::ButtonStopRecordClick);
    connect(ButtonPlayRecord, &QPushButton::clicked, this, &TFormAudioRecord::ButtonPlayRecordClick);
    connect(ButtonCloseCodec, &QPushButton::clicked, this, &TFormAudioRecord::ToggleCodecPanel);
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (ButtonSave->isEnabled()) done(1);
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormAudioRecord::reject);
    connect(TimerForBassPlayer, &QTimer::timeout, this, [this] { UpdateControls(true); });
    connect(TimerProgress, &QTimer::timeout, this, &TFormAudioRecord::progress);

    TranslateForm(this);
    TranslateForm(this, QStringLiteral("VERSION600"));
    // Moves only the left edge, from 214 to 190, which widens the button from 150 to 174 pixels
    // and keeps its distance from ButtonCancel.
    if (LangIndex == kSpanish) ButtonSave->setGeometry(ButtonSave->geometry().adjusted(-24, 0, 0, 0));
    ApplySkinIfAny(this);
    // Needs the boxes filled, as it selects by index and checks each index against the item count.
    LoadSettings();
    DefaultFileName = CAPTION_DEF_REC_NAME;
    TimerForBassPlayer->start();
    UpdateControls();
}

TFormAudioRecord::~TFormAudioRecord() {
    // Stopped before the members are destroyed, because the recorder was given the address of
    // FWavePauseFlag. The combo boxes still exist here, as child widgets go later in the base
    // class destructor, so SaveSettings can read them.
    FRecorder.Stop();
    SaveSettings();
}

// MessageBox, when set, replaces the real message window, so callers go through here instead of
// calling ShowMessageBox directly.
int TFormAudioRecord::message(const QString& Text, int Flags) {
    return MessageBox ? MessageBox(Text, Flags) : ShowMessageBox(Text, Flags);
}

// Maps box positions to a format: codec 0 is WAV, 2 is FLAC, and anything else, including no
// selection, is MP3. Reordering the items of ComboBoxCodec or ComboBoxMode means changing this
// method too, along with the MP3 test in UpdateCodecInfo.
TAudioRecordFormat TFormAudioRecord::RecordFormat() const {
    TAudioRecordFormat f;
    const int codec = ComboBoxCodec->currentIndex();
    f.Channels = ComboBoxMode->currentIndex() == 1 ? 2 : 1;
    f.Rate = recordLeadingNumber(ComboBoxSample->currentText(), 44100);
    if (codec == 0) {
        f.Codec = Audio::TAudioCodec::Wav;
        f.Extension = QStringLiteral(".wav");
        // Uncompressed 16-bit audio: 44100 Hz mono gives 44100 * 1 * 16 = 705600 bits per second.
        // The bitrate box plays no part here.
        f.BitRate = int64_t(f.Rate) * f.Channels * 16;
    } else if (codec == 2) {
        f.Codec = Audio::TAudioCodec::Flac;
        f.Extension = QStringLiteral(".flac");
    } else {
        f.Codec = Audio::TAudioCodec::Mp3;
        f.Extension = QStringLiteral(".mp3");
        // The box shows kilobits, so 128 becomes 128000. FLAC above leaves BitRate at the value
        // the structure starts with.
        f.BitRate = int64_t(recordLeadingNumber(ComboBoxBitrate->currentText(), 128)) * 1000;
    }
    return f;
}

void TFormAudioRecord::LoadSettings() {
    // Defaults of MP3, mono, 44100 Hz and 128 kbit, set first so that whatever cannot be read
    // below simply keeps them.
    ComboBoxCodec->setCurrentIndex(1);
    ComboBoxMode->setCurrentIndex(0);
    ComboBoxSample->setCurrentIndex(1);
    ComboBoxBitrate->setCurrentIndex(3);
    try {
        TRegistry registry;
        if (!OpenSharedSettingsKey(&registry) || !registry.ValueExists(kRecordSettingsValue)) return;
        const QStringList items = registry.ReadString(kRecordSettingsValue).split(QLatin1Char(','));
        // A value with fewer than five fields is ignored as a whole, whereas a bad number in a
        // complete one costs only its own setting.
        if (items.size() < 5) return;
        QComboBox* boxes[] = {ComboBoxCodec, ComboBoxMode, ComboBoxSample, ComboBoxBitrate};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const int index = items[i].trimmed().toInt(&ok);
            // The stored text "0,1,0,3,-1" selects WAV, stereo, 48000 Hz and 128 kbit and opens
            // the format panel. An index outside the box is skipped, since setCurrentIndex would
            // otherwise clear the selection.
            if (ok && index >= 0 && index < boxes[i]->count()) boxes[i]->setCurrentIndex(index);
        }
        bool ok = false;
        const int shown = items[4].trimmed().toInt(&ok);
        if (ok) PanelCodecInfo->setVisible(shown != 0);
    } catch (const std::exception&) {
    }
    UpdateCodecInfo();
}

void TFormAudioRecord::SaveSettings() const {
    // Called from the destructor, where an escaping exception would end the program, so a failing
    // registry just means the settings are not kept.
    try {
        TRegistry registry;
        if (!OpenSharedSettingsKey(&registry)) return;
        // isVisibleTo(this) tells whether the panel is open even though the dialog itself is
        // already hidden; isVisible would report false by then. An open panel is stored as -1, and
        // LoadSettings accepts any non-zero number.
        registry.WriteString(kRecordSettingsValue, QStringLiteral("%1,%2,%3,%4,%5")
                                                       .arg(ComboBoxCodec->currentIndex())
                                                       .arg(ComboBoxMode->currentIndex())
                                                       .arg(ComboBoxSample->currentIndex())
                                                       .arg(ComboBoxBitrate->currentIndex())
                                                       .arg(PanelCodecInfo->isVisibleTo(this) ? -1 : 0));
    } catch (const std::exception&) {
    }
}

// Locks the format controls while a recording runs, as the format was fixed when it started, and
// rebuilds the summary line, for instance "MP3 (Моно), 44100 Гц, 128 Кбит". Bitrate is offered and
// shown for MP3 only.
void TFormAudioRecord::UpdateCodecInfo() {
    const bool working = FRecorder.Working();
    const bool mp3 = ComboBoxCodec->currentIndex() == 1;
    for (QWidget* w : {static_cast<QWidget*>(LabelCodec), static_cast<QWidget*>(ComboBoxCodec),
                       static_cast<QWidget*>(LabelMode), static_cast<QWidget*>(ComboBoxMode),
                       static_cast<QWidget*>(LabelSample), static_cast<QWidget*>(ComboBoxSample)})
        w->setEnabled(!working);
    LabelBitrate->setEnabled(!working && mp3);
    ComboBoxBitrate->setEnabled(!working && mp3);
    QString info = ComboBoxCodec->currentText() + QStringLiteral(" (") + ComboBoxMode->currentText() +
                   QStringLiteral("), ") + ComboBoxSample->currentText();
    if (mp3) info += QStringLiteral(", ") + ComboBoxBitrate->currentText();
    LabelCodecInfo->setText(info);
    // 344 is 273 plus the 71 pixels of PanelCodecInfo. The change of height leads to resizeEvent,
    // which moves the bottom panel, so the panel's visibility must be settled before this call.
    setFixedHeight(PanelCodecInfo->isVisibleTo(this) ? 344 : 273);
}

void TFormAudioRecord::ToggleCodecPanel() {
    // Painting is held back so that the panel and the new window height appear together.
    setUpdatesEnabled(false);
    // Between the record panel and the buttons, which move down with the window.
    PanelCodecInfo->move(0, 221);
    PanelCodecInfo->setVisible(!PanelCodecInfo->isVisibleTo(this));
    UpdateCodecInfo();
    setUpdatesEnabled(true);
}

void TFormAudioRecord::ButtonStartRecordClick() {
    // The player may have the previous recording open, and the user may pick that same file again,
    // so it is closed before anything is written.
    if (FBassPlayer) {
        try {
            FBassPlayer->Close();
        } catch (const std::exception&) {
        }
    }
    const TAudioRecordFormat format = RecordFormat();
    // Yields text such as "... MP3|*.mp3", a caption and a mask split by a bar. SaveFileDialog
    // takes it in this form; for QFileDialog the caption is cut off again and the mask put in
    // brackets.
    const QString filter = CAPTION_AUDIO_FORMAT + QLatin1Char(' ') + format.Extension.mid(1).toUpper() +
                           QStringLiteral("|*") + format.Extension;
    QString file;
    if (SaveFileDialog) {
        file = SaveFileDialog(filter, DefaultFileName, format.Extension);
    } else {
        file = QFileDialog::getSaveFileName(this, QString(), DefaultFileName + format.Extension,
                                            filter.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (*") +
                                                format.Extension + QLatin1Char(')'));
        // Adds the extension only when the name has none: "voice" becomes "voice.mp3", while
        // "voice.wav" stays as typed and does not change the codec.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += format.Extension;
    }
    // Cancelling leaves RecordFileName alone, so an earlier recording can still be played and
    // added.
    if (file.isEmpty()) return;
    ButtonStartRecord->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before the start, or a recording stopped while paused would make the next one begin
    // paused.
    FWavePauseFlag = 0;
    QString error;
    const auto started = FRecorder.Start({file, format.Codec, format.Rate, format.Channels, format.BitRate},
                                         &FWavePauseFlag, &error);
    QApplication::restoreOverrideCursor();
    switch (started) {
    case Audio::TAudioRecorder::srOk:
        // The name is taken over only on success. After a failure the previous recording, if there
        // is one, remains the current one and the progress timer stays off.
        RecordFileName = file;
        FLastDuration = 0;
        TimerProgress->start();
        break;
    case Audio::TAudioRecorder::srNoDevice:
        message(MSG_ERR_START_RECORD, MB_ICONINFORMATION);
        break;
    case Audio::TAudioRecorder::srCannotWrite:
        message(MSG_ERR_WRITE_RECORD, MB_ICONQUESTION);
        break;
    case Audio::TAudioRecorder::srNoCodec:
        message(MSG_ERR_LOAD_LIBAV, MB_ICONINFORMATION);
        break;
    }
    UpdateControls();
}

void TFormAudioRecord::progress() {
    if (!FRecorder.Working()) return;
    const int64_t ms = FRecorder.RecordedMs();
    LabelTime->setText(AudioTimeText(ms));
    // Makes the time blink once a second: at 3400 ms the second is 3, an odd number, so the text
    // is full red; at 4000 ms it turns paler.
    LabelTime->setStyleSheet(ms / 1000 % 2 ? QStringLiteral("color: #FF0000;")
                                           : QStringLiteral("color: #FF8080;"));
    const QString error = FRecorder.Error();
    if (!error.isEmpty()) {
        // Stops before showing the message, because that also stops this timer. A message window
        // runs its own event loop, in which further ticks could report the same error again.
        ButtonStopRecordClick();
        message(MSG_ERR_PROC_RECORD + QStringLiteral("\r\n") + error, MB_ICONWARNING);
        return;
    }
    UpdateControls();
}

void TFormAudioRecord::ButtonPauseRecordClick() {
    // The recorder received the address of this flag in Start, so flipping the value is all it
    // takes to pause or resume. UpdateControls then swaps the caption and icon to match.
    FWavePauseFlag.store(FWavePauseFlag.load() ? 0 : 1);
    UpdateControls();
}

void TFormAudioRecord::ButtonStopRecordClick() {
    TimerProgress->stop();
    // The recorder must be finished before the player opens the same file below.
    FRecorder.Stop();
    if (FBassPlayer && QFileInfo(RecordFileName).isFile()) {
        try {
            FBassPlayer->ClearParams();
            FBassPlayer->SetFileName(RecordFileName);
            // Opened right away to learn the length shown beside the play button. If that fails,
            // FLastDuration stays at the 0 set when recording started.
            if (FBassPlayer->Open()) FLastDuration = FBassPlayer->Length();
        } catch (const std::exception&) {
        }
    }
    UpdateControls();
}

void TFormAudioRecord::ButtonPlayRecordClick() {
    if (!FBassPlayer) return;
    try {
        // One button both plays and stops. Outside playback the file is opened only if the player
        // is closed; otherwise it goes on with what is already open.
        if (FBassPlayer->Mode() == bsmPlay) {
            FBassPlayer->Close();
        } else {
            FBassPlayer->SetFileName(RecordFileName);
            if (FBassPlayer->Mode() == bsmClose) FBassPlayer->Open();
            FBassPlayer->Play();
            FLastDuration = FBassPlayer->Length();
        }
    } catch (const std::exception&) {
    }
    UpdateControls();
}

// Three sets of buttons exclude one another: pause and stop during a recording, play and record
// again once a usable file exists, and start alone otherwise. Exceptions end here because the
// method runs from timers and click handlers, which must not let them out into Qt's event loop.
void TFormAudioRecord::UpdateControls(bool FromPlayerTimer) {
    try {
        const QFileInfo file(RecordFileName);
        const bool working = FRecorder.Working();
        // Must come first, since the visibility of the buttons below uses the enabled state of
        // ButtonSave to mean that a finished recording exists. The file is looked up on disk each
        // time, so one deleted meanwhile brings the start button back on the next tick.
        ButtonSave->setEnabled(!working && !RecordFileName.isEmpty() && file.isFile() && file.isAbsolute());
        ButtonStopRecord->setVisible(working);
        ButtonPauseRecord->setVisible(working);
        ButtonStartRecord->setVisible(!working && !ButtonSave->isEnabled());
        ButtonPlayRecord->setVisible(ButtonSave->isEnabled() && !working);
        ButtonRestartRecord->setVisible(ButtonSave->isEnabled() && !working);
        ButtonStartRecord->setEnabled(!working);
        ButtonPlayRecord->setEnabled(FBassPlayer && !FBassPlayer->FileName().isEmpty());
        const bool paused = FWavePauseFlag.load() != 0;
        ButtonPauseRecord->setText(paused ? CAPTION_RESUME_REC : CAPTION_PAUSE_REC);
        ButtonPauseRecord->setIcon(QIcon(QPixmap::fromImage(
            ControlArt(paused ? QStringLiteral("Audio.Play") : QStringLiteral("Audio.Pause")))));
        // Puts back the paler red in case the blinking in progress stopped on the bright one.
        if (ButtonStartRecord->isVisible() || ButtonRestartRecord->isVisible())
            LabelTime->setStyleSheet(QStringLiteral("color: #FF8080;"));
        // During a recording the time label belongs to progress, so the player's position must not
        // overwrite it.
        if (FBassPlayer && !working) {
            if (FBassPlayer->Mode() == bsmPlay) {
                ButtonPlayRecord->setIcon(
                    QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.Stop")))));
                ButtonPlayRecord->setText(CAPTION_REC_STOP);
                if (ButtonPlayRecord->isVisible())
                    LabelTime->setText(AudioTimeText(FBassPlayer->Position()) + QStringLiteral(" / ") +
                                       AudioTimeText(FBassPlayer->Length()));
            } else {
                ButtonPlayRecord->setIcon(
                    QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.Play")))));
                ButtonPlayRecord->setText(CAPTION_REC_PLAY);
                if (ButtonPlayRecord->isVisible())
                    LabelTime->setText(QStringLiteral("0:00:00 / ") + AudioTimeText(FLastDuration));
            }
        }
        // Skipped for the playback timer, whose ticks do not alter the format, so the summary and
        // window height are not set again twice a second.
        if (!FromPlayerTimer) UpdateCodecInfo();
        layoutButtons();
    } catch (const std::exception&) {
    }
}

// Centres the start button and both pairs on one row. With the panel at 484 by 181, the row is at
// (181 - 34) / 2 + 8 = 81, the single button at x 167, and a pair, 308 wide with its gap of 8, at
// 88 and 246. The pairs may share their place because only one is visible at a time.
void TFormAudioRecord::layoutButtons() {
    const int w = PanelRecord->width(), h = PanelRecord->height();
    const int top = (h - ButtonStartRecord->height()) / 2 + 8;
    ButtonStartRecord->move((w - ButtonStartRecord->width()) / 2, top);
    auto pair = [&](QPushButton* a, QPushButton* b) {
        const int total = a->width() + 8 + b->width();
        a->move((w - total) / 2, top);
        b->move((w - total) / 2 + a->width() + 8, top);
    };
    pair(ButtonPauseRecord, ButtonStopRecord);
    pair(ButtonPlayRecord, ButtonRestartRecord);
}

void TFormAudioRecord::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Keeps the buttons at the bottom edge: y is 221 at a height of 273 and 292 at 344. Qt delays
    // resize events of a hidden window until it is shown, so the panels exist by the time this
    // runs, even though the constructor sets the size before creating them.
    PanelBottom->move(0, height() - PanelBottom->height());
    layoutButtons();
}

void TFormAudioRecord::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    layoutButtons();
}

bool TFormAudioRecord::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelCodecInfo) {
        // Picks the hover colours for the section set on PanelRecord; any other section gets the
        // light pair.
        const bool edit = PanelRecord->property("SkinSection").toString() == QLatin1String("EDIT");
        // Each click toggles once: the second click of a double click comes
        // as a double-click press and a release, and only its release counts.
        if (event->type() == QEvent::MouseButtonRelease) {
            ToggleCodecPanel();
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) return true;
        if (event->type() == QEvent::Enter)
            LabelCodecInfo->setStyleSheet(edit ? QStringLiteral("color: #0040AA;")
                                               : QStringLiteral("color: white;"));
        if (event->type() == QEvent::Leave)
            LabelCodecInfo->setStyleSheet(edit ? QStringLiteral("color: #0080FF;")
                                               : QStringLiteral("color: #EEEEEE;"));
    }
    // Enter and leave events also end up here, since only the clicks handled above are consumed.
    return QDialog::eventFilter(watched, event);
}

void TFormAudioRecord::reject() {
    // QDialog sends the Escape key and the close box through reject as well, so they give the same
    // result as the cancel button.
    done(2);
}

void TFormAudioRecord::done(int result) {
    // Closing while recording keeps what was recorded.
    if (FRecorder.Working()) ButtonStopRecordClick();
    if (FBassPlayer && !FBassPlayer->FileName().isEmpty()) {
        try {
            FBassPlayer->ClearParams();
        } catch (const std::exception&) {
        }
    }
    QDialog::done(result);
}
