/*
 * Drives the audio recording window from idle through recording to recorded, with real clicks and
 * a real player. Sound comes from a feed file made once for the suite, which SDL's disk audio
 * driver reads through an environment variable, so no microphone is needed. The save dialog and
 * the message box are replaced by functions, which lets a test choose the file name and read the
 * messages. Settings travel through one registry value that is cleared before each test.
 * Screenshots in two languages check that the texts fit.
 */
#include "DlgAudioRecord.h"
#include "BassPlayer.h"
#include "CaptureFeed.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "Localization.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TextFit.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// An empty value deletes the entry, which puts the window back in its first-use state. A failed
// ASSERT here leaves only this helper, and the calling test goes on.
void writeSettings(const QString& value) {
    TRegistry registry;
    ASSERT_TRUE(OpenSharedSettingsKey(&registry));
    if (value.isEmpty())
        registry.DeleteValue(QStringLiteral("FormAudioParams"));
    else
        registry.WriteString(QStringLiteral("FormAudioParams"), value);
}

// A key that cannot be opened reads as an empty string, the same as a missing value.
QString readSettings() {
    TRegistry registry;
    return OpenSharedSettingsKey(&registry) ? registry.ReadString(QStringLiteral("FormAudioParams"))
                                            : QString();
}

// Gives each test its own folder, player and message list, while the sound feed is shared by the
// suite. Windows are locals of the test bodies, so they are destroyed before TearDown frees the
// player they use.
class DlgAudioRecordTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(capturetest::makeFeed(capturetest::feedFile(), 5, 44100, 1)); }
    void SetUp() override {
        // Without this, choices stored by an earlier test would change the starting state of the
        // next.
        writeSettings(QString());
        ASSERT_TRUE(player.Init(1));
    }
    void TearDown() override { player.FreeBass(); }

    // A window whose save dialog answers file and whose messages are noted.
    std::unique_ptr<TFormAudioRecord> window(const QString& file) {
        auto form = std::make_unique<TFormAudioRecord>();
        form->SetBassPlayer(&player);
        // The name is captured by value because the window outlives the argument.
        form->SaveFileDialog = [file](const QString&, const QString&, const QString&) { return file; };
        // Captures the fixture, so a window must not outlive the test that made it.
        form->MessageBox = [this](const QString& text, int flags) {
            messages << text;
            lastFlags = flags;
            return IDOK;
        };
        return form;
    }

    wctest::TempDir dir;
    TBassPlayer player;
    QStringList messages;
    int lastFlags = 0;
};

TEST_F(DlgAudioRecordTest, SettingsComeBackAndShapeTheSummary) {
    {
        auto form = window(QString());
        // First use: MP3, mono, 44100 Hz, 128 kbit/s, the panel hidden.
        EXPECT_EQ(form->LabelCodecInfo->text(), QStringLiteral("MP3 (Моно), 44100 Гц, 128 Кбит"));
        EXPECT_EQ(form->height(), 273);
        EXPECT_TRUE(form->ComboBoxBitrate->isEnabled());
        // Index 0 is WAV here, mode 1 stereo and sample rate 0 is 48000 Hz. WAV has no selectable
        // bit rate, so that box goes grey and the summary drops the figure.
        form->ComboBoxCodec->setCurrentIndex(0);
        form->ComboBoxMode->setCurrentIndex(1);
        form->ComboBoxSample->setCurrentIndex(0);
        EXPECT_FALSE(form->ComboBoxBitrate->isEnabled());
        EXPECT_EQ(form->LabelCodecInfo->text(), QStringLiteral("WAV (Стерео), 48000 Гц"));
        const TAudioRecordFormat wav = form->RecordFormat();
        // 48000 samples * 2 channels * 16 bits = 1536000 bits per second.
        EXPECT_EQ(wav.BitRate, 1536000);
        EXPECT_EQ(wav.Extension, QStringLiteral(".wav"));
        // The summary opens the settings on a click; each click of a double
        // click toggles once; its hover colours.
        QTest::mouseClick(form->LabelCodecInfo, Qt::LeftButton);
        EXPECT_EQ(form->height(), 344);
        // Builds the mouse events by hand so that their order is exact. A release reports no
        // button as still held, while a press and a double click report the left one.
        const auto send = [&](QEvent::Type type) {
            const QPointF at(10, 5);
            QMouseEvent e(type, at, form->LabelCodecInfo->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form->LabelCodecInfo, &e);
        };
        // The order Qt delivers for a double click: the second press arrives as a
        // MouseButtonDblClick. A label that handled only plain presses would toggle once and end
        // up folded.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            send(type);
        EXPECT_EQ(form->height(), 344) << "two clicks: hidden and shown again";
        QEnterEvent enter(QPointF(10, 5), QPointF(10, 5), form->LabelCodecInfo->mapToGlobal(QPointF(10, 5)));
        QCoreApplication::sendEvent(form->LabelCodecInfo, &enter);
        EXPECT_EQ(form->LabelCodecInfo->styleSheet(), QStringLiteral("color: #0040AA;")); // $AA4000 as BGR
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(form->LabelCodecInfo, &leave);
        EXPECT_EQ(form->LabelCodecInfo->styleSheet(), QStringLiteral("color: #0080FF;")); // $FF8000
    }
    // Read after the inner block has destroyed the window. The items are codec, mode, sample rate,
    // bit rate and the panel, where -1 means shown; the bit rate index is still 3, the default 128
    // kbit/s.
    EXPECT_EQ(readSettings(), QStringLiteral("0,1,0,3,-1"));
    // MP3, mono, 44100 Hz, bit rate index 5 for 192 kbit/s, and the panel folded, hence the height
    // of 273 below.
    writeSettings(QStringLiteral("1,0,1,5,0"));
    auto form = window(QString());
    EXPECT_EQ(form->RecordFormat().BitRate, 192000);
    EXPECT_EQ(form->RecordFormat().Channels, 1);
    EXPECT_EQ(form->RecordFormat().Rate, 44100);
    EXPECT_EQ(form->height(), 273);
    writeSettings(QStringLiteral("2,x,9"));
    EXPECT_EQ(window(QString())->ComboBoxCodec->currentIndex(), 1); // too few items: the defaults
}

TEST_F(DlgAudioRecordTest, SpanishWidensTheSaveButton) {
    // LangIndex is global, so it is put back before the comparison for the sake of later tests.
    // Each window takes the language in force when it is built and is gone at the end of its
    // statement.
    const int before = LangIndex;
    LangIndex = 5;
    const int russian = window(QString())->ButtonSave->width();
    LangIndex = 6;
    const int spanish = window(QString())->ButtonSave->width();
    LangIndex = before;
    EXPECT_EQ(spanish, russian + 24);
}

TEST_F(DlgAudioRecordTest, StartFailuresLeaveTheWindowIdle) {
    // First failure: the folder does not exist, so the output file cannot be created.
    auto form = window(dir.file(QStringLiteral("no/such/folder/rec.mp3")));
    form->show();
    form->ButtonStartRecordClick();
    // Exactly one message is required, and the later call to last() depends on the list not being
    // empty.
    ASSERT_EQ(messages, QStringList({MSG_ERR_WRITE_RECORD}));
    EXPECT_EQ(lastFlags, MB_ICONQUESTION);
    EXPECT_TRUE(form->RecordFileName.isEmpty());
    EXPECT_TRUE(form->ButtonStartRecord->isVisible());
    EXPECT_TRUE(form->ButtonStartRecord->isEnabled());
    EXPECT_FALSE(form->ButtonSave->isEnabled());

    // Second failure: the file can be written but the capture source is missing. The variable
    // belongs to the whole process, so the old path is kept and restored right after the click;
    // otherwise later tests would have no sound to record.
    const QByteArray feed = qgetenv("SDL_DISKAUDIOFILEIN");
    qputenv("SDL_DISKAUDIOFILEIN", dir.file(QStringLiteral("missing.raw")).toLocal8Bit());
    auto other = window(dir.file(QStringLiteral("rec.mp3")));
    other->show();
    other->ButtonStartRecordClick();
    qputenv("SDL_DISKAUDIOFILEIN", feed);
    EXPECT_EQ(messages.last(), MSG_ERR_START_RECORD);
    EXPECT_FALSE(other->Recording());
    EXPECT_TRUE(other->ButtonStartRecord->isEnabled());
    // A start that fails must not leave an empty recording behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("rec.mp3"))));
}

// Idle, recording, recorded: the buttons follow; the player gets the file.
TEST_F(DlgAudioRecordTest, RecordsStopsAndListens) {
    const QString file = dir.file(QStringLiteral("voice.mp3"));
    auto form = window(file);
    form->show();
    QTest::mouseClick(form->ButtonStartRecord, Qt::LeftButton);
    ASSERT_TRUE(form->Recording());
    EXPECT_EQ(form->RecordFileName, file);
    EXPECT_TRUE(form->ButtonStopRecord->isVisible());
    EXPECT_TRUE(form->ButtonPauseRecord->isVisible());
    EXPECT_FALSE(form->ButtonStartRecord->isVisible());
    EXPECT_FALSE(form->ComboBoxCodec->isEnabled());
    // The clock reaching one second shows that sound is really arriving, and gives the file some
    // content before the pause and stop.
    ASSERT_TRUE(wctest::waitFor([&] { return form->LabelTime->text() == QStringLiteral("0:00:01"); }));
    QTest::mouseClick(form->ButtonPauseRecord, Qt::LeftButton);
    EXPECT_EQ(form->ButtonPauseRecord->text(), CAPTION_RESUME_REC);
    QTest::mouseClick(form->ButtonPauseRecord, Qt::LeftButton);
    EXPECT_EQ(form->ButtonPauseRecord->text(), CAPTION_PAUSE_REC);
    // A spot just inside the pause button. While it is still black in the picture the button has
    // not been painted, so the grab is repeated.
    const QPoint pause = form->ButtonPauseRecord->mapTo(form.get(), QPoint(4, 4));
    wctest::saveScreenshot(
        wctest::grabWhen(
            *form, [pause](const QImage& shot) { return QColor(shot.pixel(pause)) != QColor(Qt::black); }),
        QStringLiteral("DlgAudioRecord-recording"));
    QTest::mouseClick(form->ButtonStopRecord, Qt::LeftButton);
    EXPECT_FALSE(form->Recording());
    EXPECT_TRUE(form->ButtonSave->isEnabled());
    EXPECT_TRUE(form->ButtonPlayRecord->isVisible());
    EXPECT_TRUE(form->ButtonRestartRecord->isVisible());
    // Stopping hands the finished file to the player without a further click.
    EXPECT_EQ(player.FileName(), file);
    // Only the start of the length is compared, because the recorded time depends on how long the
    // waiting and the screenshot took.
    EXPECT_TRUE(form->LabelTime->text().startsWith(QStringLiteral("0:00:00 / 0:00:0")))
        << qPrintable(form->LabelTime->text());
    QTest::mouseClick(form->ButtonPlayRecord, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), bsmPlay);
    EXPECT_EQ(form->ButtonPlayRecord->text(), CAPTION_REC_STOP);
    QTest::mouseClick(form->LabelCodecInfo, Qt::LeftButton);
    // Drawn once the taller window shows the buttons at its new bottom.
    const QPoint cancel = form->ButtonCancel->mapTo(form.get(), form->ButtonCancel->rect().center());
    // The height is tested first: in a picture taken before the window grew, the position of the
    // button could lie outside the image.
    const QImage recorded = wctest::grabWhen(*form, [cancel](const QImage& shot) {
        return shot.height() >= 344 && QColor(shot.pixel(cancel)) != QColor(Qt::black);
    });
    wctest::saveScreenshot(recorded, QStringLiteral("DlgAudioRecord-recorded"));
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    // Save ends the dialog with 1, while Cancel ends it with 2, as the last test checks.
    EXPECT_EQ(form->result(), 1);
    EXPECT_TRUE(player.FileName().isEmpty()); // the window gives the player back cleared
}

// English and German, with the settings folded (the smallest window) and
// unfolded: every text translated and fitting its control.
TEST_F(DlgAudioRecordTest, ScreenshotsInEnglishAndGerman) {
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        // Declared before the window, so the language is set when the texts are created and stays
        // until the window is gone.
        auto language = wctest::BuiltProgramLanguage(index);
        writeSettings(QString()); // first use: the settings folded
        auto form = window(QString());
        form->show();
        // The order matters: the window opens folded, and the single click in the second round
        // unfolds the same window.
        for (const bool unfolded : {false, true}) {
            if (unfolded) QTest::mouseClick(form->LabelCodecInfo, Qt::LeftButton);
            EXPECT_EQ(form->height(), unfolded ? 344 : 273);
            const QString state =
                QStringLiteral("DlgAudioRecord-%1-%2")
                    .arg(QLatin1String(code), unfolded ? QStringLiteral("default") : QStringLiteral("min"));
            const QPoint cancel = form->ButtonCancel->mapTo(form.get(), form->ButtonCancel->rect().center());
            // Waits until the picture has the window's current height and the Cancel button is
            // painted, so that no half-drawn frame is saved.
            const QImage shot = wctest::grabWhen(*form, [&](const QImage& s) {
                return s.height() == form->height() && QColor(s.pixel(cancel)) != QColor(Qt::black);
            });
            wctest::saveScreenshot(shot, state);
            // Each misfit is reported without stopping, so one run lists them for both states and
            // both languages.
            for (const wctest::TMisfit& m : wctest::misfits(form.get(), state))
                ADD_FAILURE() << qPrintable(m.describe());
            if (index == 0) {
                EXPECT_EQ(wctest::cyrillicTexts(form.get()), QStringList());
            }
        }
    }
}

TEST_F(DlgAudioRecordTest, ClosingWhileRecordingKeepsTheFile) {
    const QString file = dir.file(QStringLiteral("kept.mp3"));
    auto form = window(file);
    form->show();
    form->ButtonStartRecordClick();
    ASSERT_TRUE(form->Recording());
    // Lets some sound reach the file first, since the check at the end needs something to decode.
    ASSERT_TRUE(wctest::waitFor([&] { return form->RecordedMs() >= 300; }));
    // Cancel during a recording must stop it and finish the file properly; a file cut off in the
    // middle would not pass the decoding check.
    form->ButtonCancel->click();
    EXPECT_EQ(form->result(), 2);
    EXPECT_FALSE(form->Recording());
    EXPECT_TRUE(capturetest::decodes(file));
}

} // namespace
