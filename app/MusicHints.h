#pragma once
// The hints shown once per user after music was added to the show: a fading
// balloon over the timeline-mode button, then a window about cutting music,
// then one about volume points. Each is remembered in the shared settings
// key as soon as it is shown ("ShowFirstAddMusicHint", "ShowFirstAddMusic1",
// "ShowFirstAddMusic2"), so a crash or the close box still counts.

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QTimer;
class QPushButton;
class TRegistry;

// The balloon: borderless and translucent; fades in over a second, holds,
// fades out over a second and closes after six; losing the focus closes it.
class TFormAfterAddMusicHint : public QWidget {
    Q_OBJECT
public:
    explicit TFormAfterAddMusicHint(QWidget* Owner = nullptr);
    // The opacity (0..255) b ms after the first activation; -1 once it must close.
    static int OpacityAt(int64_t Elapsed);
    // Tick count of the first activation (0 before).
    uint32_t StartAlphaTime = 0;
    // The clock in ms (a test injects its own).
    std::function<uint32_t()> TickCount;
    void TimerAlphaBlendTimer();
    // Closing stops the fading.
    bool Closing() const { return FClosing; }
    QLabel* ImageBg = nullptr;
    QLabel* LabelHint = nullptr;
    QTimer* TimerAlphaBlend = nullptr;

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void activated();
    bool FClosing = false;
};

// The cutting hint: the scissors icon of the list rows cuts music.
class TFormAfterAddMusic1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormAfterAddMusic1(QWidget* Owner = nullptr);
    QLabel* ImageInfo = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelSubTitle = nullptr;
    QPushButton* ButtonClose = nullptr;
};

// The volume-points hint, with the language's picture of the timeline menu
// (Lang/Images/<code>_AfterMusic.png; left empty when missing or unreadable).
class TFormAfterAddMusic2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormAfterAddMusic2(QWidget* Owner = nullptr);
    QLabel* ImageInfo = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* sLabel1 = nullptr;
    QLabel* LabelSubTitle = nullptr;
    QLabel* ImageCenter = nullptr;
    QLabel* ImageHint = nullptr;
    QPushButton* ButtonClose = nullptr;
};

namespace MusicHints {
// Opens the settings key the hints are kept in (the shared key unless a test
// sets another opener); false when it cannot be opened.
std::function<bool(TRegistry*)>& KeyOpener();
// Shows a modal hint (exec() unless a test answers it).
std::function<void(QDialog&)>& ModalShow();
// The balloon open now (nullptr for none).
TFormAfterAddMusicHint* OpenBalloon();
} // namespace MusicHints

// The balloon, once: records it, then shows it above the host window's
// timeline-mode button unless that mode is on or a balloon is open. Whether
// it was shown; false on any error.
bool ShowAfterAddMusicHint();
// After music was added: the balloon, else the cutting window, else the
// volume-points window, each once; nothing when the key cannot be opened.
void ShowAfterAddMusic();
