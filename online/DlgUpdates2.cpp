/*
 * Checks the site for a newer version on a background thread and shows the outcome in one
 * borderless dialog, which changes between a waiting view, a text result and a clickable picture.
 * The first show event starts the thread; it downloads and parses the descriptor, fetches the
 * picture for a newer version, waits until the windows are ready and hands the result to the
 * interface thread. The active thread, the cancel flag and the current form are shared state,
 * compared before a result is shown, so that a late answer from an earlier check is dropped.
 */
#include "DlgUpdates2.h"

#include "ControlArt.h"
#include "HttpClient.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "WebLinks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <thread>

// The check whose result counts. A thread no longer registered here may run to its end, but
// resultStep drops its outcome.
std::atomic<TCheckUpdatesThread*> ActiveCheckUpdatesThread{nullptr};
// Set by the button and by Escape, cleared by the next dialog's constructor. The thread reads it
// as well, hence atomic.
std::atomic<bool> UpdatesDialogCancelled{false};

namespace {

// Counts thread objects from constructor to destructor, including checks that have been
// superseded.
std::atomic<int> gUpdateChecks{0};
QPointer<TFormUpdate2> gUpdateForm;

constexpr int kUpdateWidth = 440;
constexpr int kUpdateCheckHeight = 250;
constexpr int kUpdateResultHeight = 170;

QString failedText() {
    return LangText("VERSION1700", "CAPTION_UPDATES_FAILED", "Не удалось проверить обновления...");
}

} // namespace

// ---------------------------------------------------------------- the dialog

TFormUpdate2::TFormUpdate2(QWidget* Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("FormUpdate2"));
    // Borderless from the start: the banner view has no border, and a window
    // cannot drop its frame while it runs modally without ending the loop.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(LangText("VERSION1700", "CAPTION_UPDATES_WINDOW", "Проверка обновлений"));
    setAutoFillBackground(true);
    PanelCheck = new QWidget(this);
    PanelCheck->setObjectName(QStringLiteral("PanelCheck"));
    PanelCheck->setStyleSheet(
        QStringLiteral("#PanelCheck { border: 1px solid #8a8f96; background: #f4f5f7; }"));
    ImageWeb = new QLabel(PanelCheck);
    ImageWeb->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("Online.Web"))));
    ImageWeb->setAlignment(Qt::AlignCenter);
    LabelCheck = new QLabel(
        LangText("VERSION1700", "CAPTION_UPDATES_CHECKING", "Проверка наличия обновлений..."), PanelCheck);
    LabelCheck->setObjectName(QStringLiteral("LabelCheck"));
    LabelCheck->setAlignment(Qt::AlignCenter);
    LabelCheck->setWordWrap(true);
    ButtonCancel = new TImageButton(PanelCheck);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    DressImageButton(*ButtonCancel);
    ButtonCancel->SetText(LangText("VERSION1700", "CAPTION_UPDATES_CANCEL", "Отмена"));
    ButtonCancel->OnClick = [this] { ButtonCancelClick(); };
    // The panel covers the whole window in the text views, so its filter serves as the title bar.
    PanelCheck->installEventFilter(this);
    Image32Client = new TImage32(this);
    Image32Client->setObjectName(QStringLiteral("Image32Client"));
    Image32Client->SetScaleMode(smStretch);
    Image32Client->setMouseTracking(true);
    Image32Client->hide();
    // Converts control coordinates to pixels of the picture, the coordinates in which the buttons
    // are hit-tested.
    auto toBitmap = [this](int X, int Y) {
        const TPoint p = Image32Client->ControlToBitmap(TPoint{X, Y});
        return QPoint(p.X, p.Y);
    };
    // The view's handlers get the pointer in its own pixels only; where it is
    // on the screen comes from the event itself (see eventFilter), not from
    // the cursor, which has moved on by the time a queued event is handled.
    Image32Client->installEventFilter(this);
    Image32Client->OnMouseDown = [this, toBitmap](TMouseButton, TShiftState, int X, int Y, TCustomLayer*) {
        BannerMouseDown(toBitmap(X, Y), FPointerGlobal);
    };
    Image32Client->OnMouseMove = [this, toBitmap](TShiftState, int X, int Y, TCustomLayer*) {
        BannerMouseMove(toBitmap(X, Y), FPointerGlobal);
    };
    Image32Client->OnMouseUp = [this, toBitmap](TMouseButton, TShiftState, int X, int Y, TCustomLayer*) {
        BannerMouseUp(toBitmap(X, Y), FPointerGlobal);
    };
    setFixedSize(kUpdateWidth, kUpdateCheckHeight);
    PanelCheck->setGeometry(0, 0, kUpdateWidth, kUpdateCheckHeight);
    ImageWeb->setGeometry(0, 30, kUpdateWidth, 90);
    LabelCheck->setGeometry(20, 130, kUpdateWidth - 40, 50);
    ButtonCancel->setGeometry((kUpdateWidth - 120) / 2, kUpdateCheckHeight - 50, 120, 32);
    // A cancel from an earlier dialog must not silence this one. An older thread that now sees the
    // flag cleared is still stopped in resultStep, by the comparison of threads and forms.
    UpdatesDialogCancelled = false;
    gUpdateForm = this;
}

TFormUpdate2::~TFormUpdate2() = default;

void TFormUpdate2::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Show events can come again, for example after the window was hidden; only the first one
    // starts a check.
    if (!FirstActive) return;
    FirstActive = false;
    // Nothing to ask without a site: straight to the failure view.
    if (WebLink(TWebLink::Updates2Txt).trimmed().isEmpty()) {
        ShowFailure();
        return;
    }
    // Created suspended so that it is registered as the active check before it runs; resultStep
    // ignores a thread that is not registered.
    auto* thread = new TCheckUpdatesThread(true, this);
    ActiveCheckUpdatesThread = thread;
    thread->Start();
}

// Serves the cancel button, the same button once it reads as Close, Escape and the banner's close
// area. The flag goes first, so the thread can already see it while the dialog closes.
void TFormUpdate2::ButtonCancelClick() {
    UpdatesDialogCancelled = true;
    reject();
}

void TFormUpdate2::keyPressEvent(QKeyEvent* Event) {
    // QDialog would close on Escape by itself, but without setting the cancel flag.
    if (Event->key() == Qt::Key_Escape) {
        ButtonCancelClick();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Can follow either the waiting view or the banner, so it hides the picture and sets the panel's
// size and position afresh. The button keeps its handler and only changes its caption.
void TFormUpdate2::resultLayout(const QString& Text) {
    FView = TView::Result;
    Image32Client->hide();
    PanelCheck->show();
    setFixedSize(kUpdateWidth, kUpdateResultHeight);
    PanelCheck->setGeometry(0, 0, kUpdateWidth, kUpdateResultHeight);
    ImageWeb->hide();
    LabelCheck->setGeometry(20, 30, kUpdateWidth - 40, 60);
    LabelCheck->setText(Text);
    ButtonCancel->setGeometry((kUpdateWidth - 120) / 2, kUpdateResultHeight - 50, 120, 32);
    ButtonCancel->SetText(CAPTION_CLOSE);
}

void TFormUpdate2::ShowFailure() {
    resultLayout(failedText());
}

void TFormUpdate2::ShowUpToDate() {
    resultLayout(LangText("VERSION1700", "CAPTION_UPDATES_LATEST", "Вы используете самую последнюю версию."));
}

bool TFormUpdate2::ShowBanner(const QImage& Picture, const TButtonInfoDynArray& NewButtons,
                              const QString& Utm) {
    // Returns before anything is changed, so the caller can still switch to the failure view.
    if (Picture.isNull()) return false;
    Image32Client->Bitmap().LoadFromImage(Picture);
    Buttons = NewButtons;
    UTMMarkAB = Utm;
    FView = TView::Banner;
    // Taken before the resize, which keeps the top left corner and would move the centre. A 440 by
    // 250 window at (100,100) has its centre at (319,224); a picture of 600 by 400 then goes to
    // (19,24).
    const QPoint centre = geometry().center();
    const int w = Image32Client->Bitmap().Width(), h = Image32Client->Bitmap().Height();
    setFixedSize(w, h);
    move(centre - QPoint(w / 2, h / 2));
    Image32Client->setGeometry(0, 0, w, h);
    Image32Client->Changed();
    Image32Client->show();
    PanelCheck->hide();
    return true;
}

// A command that matches none of the three names does nothing. The download address comes from the
// program's own links plus the campaign mark, while ButtonURL carries its address in the
// descriptor's data.
void TFormUpdate2::RunCommand(const TButtonInfo& Button) {
    if (Button.CmdType == QLatin1String("ButtonDownload"))
        OpenOwnLink(DownloadLinkWithUtm(WebLink(TWebLink::Download2), UTMMarkAB));
    else if (Button.CmdType == QLatin1String("ButtonClose"))
        ButtonCancelClick();
    else if (Button.CmdType == QLatin1String("ButtonURL"))
        OpenLinkFromServer(Button.DataStr);
}

void TFormUpdate2::BannerMouseDown(const QPoint& P, const QPoint& Global) {
    // A negative index means that the press hit no button; such a press starts dragging the window
    // instead.
    LastDownIndex = UpdateHitTest(Buttons, P);
    IsMouseDown = LastDownIndex >= 0;
    QToolTip::hideText();
    if (!IsMouseDown) {
        IsTitleMoving = true;
        TitleLastPoint = Global;
    }
}

void TFormUpdate2::BannerMouseMove(const QPoint& P, const QPoint& Global) {
    if (IsTitleMoving) {
        // Moves by the difference to the last screen position. Picture coordinates would not do,
        // since the picture travels with the window.
        move(pos() + Global - TitleLastPoint);
        TitleLastPoint = Global;
        return;
    }
    // While a button is held, cursor and hint stay as they were until the release.
    if (IsMouseDown) return;
    const int hit = UpdateHitTest(Buttons, P);
    Image32Client->setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hit >= 0 && !Buttons[size_t(hit)].Hint.isEmpty())
        QToolTip::showText(Global, Buttons[size_t(hit)].Hint, Image32Client);
    else
        QToolTip::hideText();
}

void TFormUpdate2::BannerMouseUp(const QPoint& P, const QPoint& Global) {
    // Saved first, because the lines below reset the press state before any command runs.
    const int pressed = IsMouseDown ? LastDownIndex : -1;
    IsMouseDown = false;
    IsTitleMoving = false;
    LastDownIndex = -1;
    // A click counts only when it is released on the button where it began, so sliding off cancels
    // it.
    if (pressed >= 0 && UpdateHitTest(Buttons, P) == pressed) {
        // A copy, so the command's data stays valid even if running it changes the button list.
        const TButtonInfo button = Buttons[size_t(pressed)];
        RunCommand(button);
        if (button.CmdType == QLatin1String("ButtonClose")) return;
    }
    // Brings cursor and hint up to date for the place of the release, as moves during the press
    // were skipped.
    BannerMouseMove(P, Global);
}

bool TFormUpdate2::eventFilter(QObject* Watched, QEvent* Event) {
    // Seen before the banner view's own handlers, which run the callbacks.
    if (Watched == Image32Client) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Only noted here; the event goes on to the view, whose callbacks then read this
            // point.
            FPointerGlobal = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            break;
        default:
            break;
        }
    }
    // The check views have no title bar: the panel drags the window.
    if (Watched == PanelCheck) {
        // Same dragging as on the banner, but with the position taken straight from the event.
        if (Event->type() == QEvent::MouseButtonPress) {
            IsTitleMoving = true;
            TitleLastPoint = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        } else if (Event->type() == QEvent::MouseMove && IsTitleMoving) {
            const QPoint g = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            move(pos() + g - TitleLastPoint);
            TitleLastPoint = g;
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            IsTitleMoving = false;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- the thread

TCheckUpdatesThread::TCheckUpdatesThread(bool CreateSuspended, TFormUpdate2* Parent)
    : OwnerForm(Parent), ProgramVersionText(ProgramVersion) {
    // Counted from construction on, so a check that is created but not yet started is included.
    ++gUpdateChecks;
    // The thread object frees itself when it ends, so the dialog must not delete it.
    FreeOnTerminate = true;
    if (!CreateSuspended) Start();
}

TCheckUpdatesThread::~TCheckUpdatesThread() {
    // The exchange clears the registration only if it is still this thread's, leaving a newer
    // check in place. It needs a local variable, because a failed exchange overwrites the expected
    // value.
    TCheckUpdatesThread* self = this;
    ActiveCheckUpdatesThread.compare_exchange_strong(self, nullptr);
    --gUpdateChecks;
}

void TCheckUpdatesThread::Execute() {
    // Passed to both downloads so that terminating the thread can also interrupt a transfer.
    const THttpCancel stopped = [this] { return Terminated(); };
    try {
        // Holding the shared pointer keeps one set of links alive and unchanged for both
        // downloads.
        const std::shared_ptr<const TWebLinks> links = CurrentWebLinks();
        // A failed download may leave a partial text; clearing it makes a failure look like no
        // answer.
        if (!HttpGetToStream((*links)[TWebLink::Updates2Txt], TextStream, stopped)) TextStream.clear();
        if (TextStream.size() > 1 && !UpdatesDialogCancelled) {
            // The settings belong to the user-interface thread. Dropped: the
            // program's loop has ended, and the check with it.
            const auto chooseVariant = [this](const QString& v) {
                bool b = false;
                // The variant is chosen on the interface thread while this one waits. If the call
                // is dropped, the thread ends itself and the false returned here is never used.
                if (!Synchronize([&] { b = ChooseUpdateVariant(v); })) Terminate();
                return b;
            };
            Descriptor = ReadUpdateDescriptor(DescriptorLines(TextStream), ProgramVersionText, chooseVariant);
            if (Terminated()) return;
            // The picture is fetched only when the site's version is higher than the program's.
            // The variant decides between the two addresses.
            if (!(Descriptor.AppVersion >= Descriptor.SiteVersion) &&
                !HttpGetToStream(
                    (*links)[Descriptor.VariantB ? TWebLink::UpdatesFull1AB : TWebLink::UpdatesFull1],
                    ImageStream, stopped))
                ImageStream.clear();
        }
        if (TextStream.size() < 2) TextStream.clear();
        if (ImageStream.size() < 2) ImageStream.clear();
        // Decoded here, not in the window: a large or forged picture must
        // not hold up the interface.
        if (!ImageStream.isEmpty() && !Terminated()) Picture = ReadPictureBytes(ImageStream, kLargestBanner);
        // Holds the result back until the main window or the dialog is ready and the main window
        // is not minimized, so it does not appear unseen. Window state is read on the interface
        // thread.
        while (!Terminated()) {
            bool ready = false;
            // Dropped: the program's loop has ended; no window will be ready.
            if (!Synchronize([&] {
                    FCheckFromHandleOk = OnlineMainWindowReady(OwnerForm.data()) ||
                                         (OwnerForm && QApplication::activeWindow() == OwnerForm.data());
                    QWidget* main = OnlineMainWindow();
                    ready = FCheckFromHandleOk && !(main && main->isMinimized());
                }))
                return;
            if (ready) break;
            // Half a second between attempts, slept in slices of 50 ms so that termination is
            // noticed soon.
            for (int i = 0; i < 10 && !Terminated(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The last act: dropped only once the program's loop has ended.
        if (!Terminated()) static_cast<void>(Synchronize([this] { resultStep(); }));
    } catch (...) {
    }
}

// Runs on the interface thread through Synchronize, so it may touch the form and the settings
// directly.
void TCheckUpdatesThread::resultStep() {
    // Four reasons to drop the result: the user cancelled, a newer check took over, the form is
    // gone, or another form has replaced it.
    if (UpdatesDialogCancelled || ActiveCheckUpdatesThread.load() != this || !OwnerForm ||
        OwnerForm.data() != gUpdateForm.data())
        return;
    TFormUpdate2* form = OwnerForm.data();
    const TUpdateDescriptor& d = Descriptor;
    // A descriptor without buttons counts as failed even if its versions could be read. Nothing
    // has been written to the settings by then, so a failure leaves the last check's time alone.
    if (d.AppVersion < 0 || d.SiteVersion < 0 || d.Buttons.empty()) {
        form->ShowFailure();
        return;
    }
    TRegistry registry;
    // If the settings cannot be opened, the result is still shown and only the bookkeeping is
    // skipped.
    const bool settings = OpenSharedSettingsKey(&registry);
    if (settings) registry.WriteDateTime(QStringLiteral("CheckUpdates"), OnlineNow());
    if (d.AppVersion >= d.SiteVersion) {
        form->ShowUpToDate();
        if (settings) registry.WriteInteger(QStringLiteral("CheckUpdatesCount"), 0);
        return;
    }
    const QString v = FormatVersionNumber(d.SiteVersion);
    if (settings) {
        // Counts the checks that found the same new version. Another version starts again at 1;
        // otherwise a stored 2 becomes 3, and a stored 5 is clamped to 4 and stays 5.
        int c = registry.ValueExists(QStringLiteral("CheckUpdatesCount"))
                    ? registry.ReadInteger(QStringLiteral("CheckUpdatesCount"))
                    : 0;
        if (registry.ValueExists(QStringLiteral("LastVerCheckUpdates")) &&
            registry.ReadString(QStringLiteral("LastVerCheckUpdates")) != v)
            c = 0;
        registry.WriteString(QStringLiteral("LastVerCheckUpdates"), v);
        registry.WriteInteger(QStringLiteral("CheckUpdatesCount"), std::clamp(c, 0, 4) + 1);
    }
    form->NewVersionStr = v;
    form->NewVersionDate = d.SiteVersionDate;
    // The picture is null when its download or decoding failed; the dialog then reports failure
    // although a newer version was found.
    if (!form->ShowBanner(Picture, d.Buttons, d.UTMMarkAB)) form->ShowFailure();
}

int RunningUpdateChecks() {
    return gUpdateChecks.load();
}

TFormUpdate2* CurrentUpdateForm() {
    return gUpdateForm.data();
}

// Draws the variant from the parity of the current minute, 14:07 giving true and 14:08 false, and
// stores it under the version's name so later checks get the same one. Without settings the draw
// is made anew each time.
bool ChooseUpdateVariant(const QString& Version) {
    const QString name = QStringLiteral("VeyCheckUpdatesAB-") + Version;
    TRegistry registry;
    if (!OpenSharedSettingsKey(&registry)) return OnlineNow().time().minute() % 2 == 1;
    if (registry.ValueExists(name)) return registry.ReadBool(name);
    const bool b = OnlineNow().time().minute() % 2 == 1;
    registry.WriteBool(name, b);
    return b;
}

void ShowUpdateDialog(QWidget* Owner) {
    // Replaces a dialog that is still open. Its thread is not waited for; it finds its form gone
    // and drops the result.
    delete gUpdateForm.data();
    auto* form = new TFormUpdate2(Owner);
    // The owner, or another call of this function during exec, may delete the form first; the
    // guard then makes the final delete harmless.
    const QPointer<TFormUpdate2> guard = form;
    form->exec();
    delete guard.data();
}
