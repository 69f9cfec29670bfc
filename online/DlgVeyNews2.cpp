/*
 * Fetches the news descriptor, picture and animation on a worker thread, then shows them in a
 * modal frameless window. StartCheckNews creates the thread; Execute downloads and decodes, then
 * waits until the main window is ready; showNews builds the form, has FillNews decide whether
 * there is anything to show, and runs it. The form and the thread share no data: showNews hands
 * the results over once Execute has ended. The last shown ID lives in the shared settings key,
 * read by the form's constructor and written back by its destructor, so each form must be
 * destroyed for the next check to see it.
 */
#include "DlgVeyNews2.h"

#include "ControlArt.h"
#include "HttpClient.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "ProductNames.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "WebLinks.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> gNewsChecks{0};
// Becomes null by itself when the window is deleted, so CurrentNewsForm never returns a dangling
// pointer.
QPointer<TFormNews2> gNewsForm;

const QColor kBorder(0x18, 0x18, 0x18);    // 1579032
const QColor kDarkPanel(0x26, 0x32, 0x38); // 3682854 as BGR
constexpr int kTitleHeight = 32;
constexpr int kBottomHeight = 50;

void paintPanel(QWidget* w, const QColor& c) {
    // Without this a child widget shows its parent's background and the Window colour set below
    // has no effect.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
}

QString newsTitleText() {
    return LangText("VERSION400", "CAPTION_NEWS_TITLE", "Новости VEY Software");
}

} // namespace

// ---------------------------------------------------------------- the window

TFormNews2::TFormNews2(QWidget* Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("FormNews2"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(newsTitleText());
    PanelBg = new QWidget(this);
    // The panels inside are inset by one pixel, so this colour shows as the window's frame.
    paintPanel(PanelBg, kBorder);
    PanelTitle = new QWidget(PanelBg);
    paintPanel(PanelTitle, kDarkPanel);
    LabelTitle = new QLabel(newsTitleText(), PanelTitle);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    ButtonCloseSmall = new TImageButton(PanelTitle);
    ButtonCloseSmall->setObjectName(QStringLiteral("ButtonCloseSmall"));
    ButtonCloseSmall->SetNormalImage(ControlArt(QStringLiteral("Online.CloseSmall")));
    ButtonCloseSmall->SetMoveImage(ControlArt(QStringLiteral("Online.CloseSmallMove")));
    ButtonCloseSmall->SetDownImage(ControlArt(QStringLiteral("Online.CloseSmallMove")));
    ButtonCloseSmall->setToolTip(CAPTION_CLOSE);
    ButtonCloseSmall->OnClick = [this] { close(); };
    Image32 = new TImage32(PanelBg);
    Image32->setObjectName(QStringLiteral("Image32"));
    Image32->SetBitmapAlign(baCenter);
    // The same colour as kDarkPanel, written with an opaque alpha byte in front.
    Image32->SetColor(0xFF263238u);
    // Qt sends move events without a pressed button only when tracking is on; the hand cursor over
    // buttons depends on it.
    Image32->setMouseTracking(true);
    // Button areas are kept in picture pixels, so control coordinates are converted before the hit
    // test.
    Image32->OnMouseDown = [this](TMouseButton, TShiftState, int X, int Y, TCustomLayer*) {
        const TPoint p = Image32->ControlToBitmap(TPoint{X, Y});
        Image32MouseDown(QPoint(p.X, p.Y));
    };
    Image32->OnMouseMove = [this](TShiftState, int X, int Y, TCustomLayer*) {
        const TPoint p = Image32->ControlToBitmap(TPoint{X, Y});
        Image32MouseMove(QPoint(p.X, p.Y));
    };
    ImageGIFLayer = new QLabel(Image32);
    ImageGIFLayer->setObjectName(QStringLiteral("ImageGIFLayer"));
    // The animation lies over the picture; clicks must pass through it to the buttons beneath.
    ImageGIFLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageGIFLayer->hide();
    PanelBottom = new QWidget(PanelBg);
    paintPanel(PanelBottom, kDarkPanel);
    CheckBoxShowNews = new QCheckBox(PanelBottom);
    CheckBoxShowNews->setObjectName(QStringLiteral("CheckBoxShowNews"));
    CheckBoxShowNews->setChecked(true);
    LabelShowNews = new QLabel(
        LangText("VERSION400", "CAPTION_NEWS_FOLLOW", "Следить за новыми продуктами и акциями"), PanelBottom);
    LabelShowNews->setObjectName(QStringLiteral("LabelShowNews"));
    LabelShowNews->setWordWrap(true);
    ButtonClose = new TImageButton(PanelBottom);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    DressImageButton(*ButtonClose);
    ButtonClose->SetText(CAPTION_CLOSE);
    ButtonClose->OnClick = [this] { close(); };
    // The window has no system title bar, so these four widgets feed eventFilter, which moves the
    // window and lets the label act as part of the check box.
    for (QWidget* w :
         {PanelTitle, static_cast<QWidget*>(LabelTitle), PanelBottom, static_cast<QWidget*>(LabelShowNews)})
        w->installEventFilter(this);

    TRegistry registry;
    // The ID stays at -1 when the key cannot be opened or holds no value. It must be read before
    // FillNews, which passes it to PlanNews.
    if (OpenSharedSettingsKey(&registry) && registry.ValueExists(QStringLiteral("VeyNews2LastId")))
        FLastShowNewsId = registry.ReadInteger(QStringLiteral("VeyNews2LastId"));
    // A provisional size; FillNews lays the window out again for the real picture.
    layoutForPicture(400, 300);
}

TFormNews2::~TFormNews2() {
    // Also when the window was built but not shown: the ID and the switch
    // decide the next checks.
    TRegistry registry;
    if (OpenSharedSettingsKey(&registry)) {
        registry.WriteInteger(QStringLiteral("VeyNews2LastId"), FLastShowNewsId);
        registry.WriteBool(QStringLiteral("VeyNews2Check"), CheckBoxShowNews->isChecked());
    }
}

// Sizes the window around the picture plus a one-pixel frame. For 400 x 300 the window is 402 x
// 384: title at y 1, picture at y 33, bottom panel from y 333 to 382, and the last row is frame.
// The max calls keep widths and positions from going negative with a very narrow picture.
void TFormNews2::layoutForPicture(int Width, int Height) {
    const int w = Width + 2, h = Height + kTitleHeight + kBottomHeight + 2;
    setFixedSize(w, h);
    PanelBg->setGeometry(0, 0, w, h);
    PanelTitle->setGeometry(1, 1, Width, kTitleHeight);
    LabelTitle->setGeometry(10, 0, std::max(0, Width - 52), kTitleHeight);
    ButtonCloseSmall->setGeometry(Width - kTitleHeight, 0, kTitleHeight, kTitleHeight);
    Image32->setGeometry(1, 1 + kTitleHeight, Width, Height);
    PanelBottom->setGeometry(1, 1 + kTitleHeight + Height, Width, kBottomHeight);
    CheckBoxShowNews->setGeometry(10, 15, 20, 20);
    LabelShowNews->setGeometry(34, 0, std::max(0, Width - 34 - 130), kBottomHeight);
    ButtonClose->setGeometry(std::max(0, Width - 120), 10, 110, 30);
}

bool TFormNews2::FillNews(const QStringList& Params, const QImage& Picture, bool IsBTest,
                          const QByteArray& Gif) {
    const TNewsPlan plan = PlanNews(Params, Picture.size(), FLastShowNewsId, IsBTest, ProductKeyName);
    // Returns before anything is changed, so a refused descriptor leaves the stored ID as it was.
    if (!plan.Show) return false;
    LabelTitle->setText(plan.Title);
    Image32->Bitmap().LoadFromImage(Picture);
    Image32->Changed();
    layoutForPicture(Picture.width(), Picture.height());
    ButtonRects = plan.ButtonRects;
    ButtonURLs = plan.ButtonURLs;
    ActiveABTest = plan.ActiveABTest;
    // Taken over as soon as the news is accepted; the destructor then saves it however the window
    // is closed.
    FLastShowNewsId = plan.NewsId;

    // Order matters: the label lets go of the movie, the movie of the buffer, and the buffer of
    // GifBytes, before GifBytes is overwritten below.
    ImageGIFLayer->setMovie(nullptr);
    GifMovie.reset();
    GifBuffer.reset();
    if (!Gif.isEmpty() && !plan.GifArea.isEmpty()) {
        GifBytes = Gif;
        GifBuffer = std::make_unique<QBuffer>(&GifBytes);
        GifBuffer->open(QIODevice::ReadOnly);
        // A header may claim a canvas far beyond any picture: no decoding then.
        if (!GifCanvasTooLarge(*GifBuffer)) {
            GifMovie = std::make_unique<QMovie>(GifBuffer.get(), "gif");
            if (GifMovie->isValid()) {
                const QRect current = ImageGIFLayer->geometry();
                // QRect's right and bottom are inclusive while TArea's are exclusive, hence the +
                // 1: a label 100 wide at x 0 has right() 99 and gives Right 100.
                const TArea area =
                    ReadNewsArea(plan.GifArea, TArea{current.left(), current.top(), current.right() + 1,
                                                     current.bottom() + 1});
                ImageGIFLayer->setGeometry(area.Left, area.Top, area.Right - area.Left,
                                           area.Bottom - area.Top);
                ImageGIFLayer->setMovie(GifMovie.get());
                GifMovie->start();
            } else {
                GifMovie.reset();
            }
        }
    }
    ImageGIFLayer->setVisible(GifMovie != nullptr);
    return true;
}

bool TFormNews2::GifShown() const {
    // Tests isHidden rather than isVisible, because isVisible is also false while the window
    // itself has not been shown yet.
    return GifMovie != nullptr && !ImageGIFLayer->isHidden();
}

QString TFormNews2::DecoratedLink(const QString& Link) const {
    return DecorateNewsLink(Link, ProductKeyName, ActiveABTest, GifShown());
}

void TFormNews2::Image32MouseDown(const QPoint& PicturePoint) {
    Image32->setFocus();
    const int hit = NewsHitTest(ButtonRects, PicturePoint);
    // ButtonRects and ButtonURLs run in parallel, so the hit index serves both. An area with an
    // empty link does nothing.
    if (hit < 0 || ButtonURLs[hit].isEmpty()) return;
    OpenLinkFromServer(DecoratedLink(ButtonURLs[hit]));
    // With a single button the window has done its work; with several it stays open for the
    // others.
    if (ButtonRects.size() == 1) close();
}

void TFormNews2::Image32MouseMove(const QPoint& PicturePoint) {
    Image32->setCursor(NewsHitTest(ButtonRects, PicturePoint) >= 0 ? Qt::PointingHandCursor
                                                                   : Qt::ArrowCursor);
}

void TFormNews2::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TFormNews2::eventFilter(QObject* Watched, QEvent* Event) {
    // Each left press toggles, the second one of a double click too; the
    // double click that follows it must not toggle a third time.
    if (Watched == LabelShowNews && Event->type() == QEvent::MouseButtonDblClick) return true;
    if (Watched == LabelShowNews && Event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) CheckBoxShowNews->toggle();
        return true;
    }
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() == Qt::LeftButton && !isMaximized()) {
            IsTitleMoving = true;
            // Screen coordinates make the offset the same whichever child was pressed. A window at
            // (300, 200) pressed at (350, 210) gives (50, 10); with the pointer at (400, 260) it
            // moves to (350, 250).
            TitleDxDyPoint = e->globalPosition().toPoint() - pos();
        }
        break;
    }
    case QEvent::MouseMove:
        if (IsTitleMoving) {
            const QPoint global = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            QPoint to = global - TitleDxDyPoint;
            // The grabbed point stays on the work area.
            if (const QScreen* s = screen()) {
                const QRect work = s->availableGeometry();
                to.setX(std::min(to.x(), work.right() + 1 - TitleDxDyPoint.x()));
                to.setY(std::min(to.y(), work.bottom() + 1 - TitleDxDyPoint.y()));
            }
            move(to);
        }
        break;
    case QEvent::MouseButtonRelease:
        IsTitleMoving = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- the thread

TThreadCheckNews::TThreadCheckNews(bool CreateSuspended) {
    // Counted from construction to destruction, so a check still counts while its window is open.
    ++gNewsChecks;
    FreeOnTerminate = true;
    // Set before Start, since a thread that ends quickly would otherwise find no handler.
    OnTerminate = [this](TThread*) { showNews(); };
    if (!CreateSuspended) Start();
}

TThreadCheckNews::~TThreadCheckNews() {
    --gNewsChecks;
}

void TThreadCheckNews::Execute() {
    const THttpCancel stopped = [this] { return Terminated(); };
    try {
        // One set of links is held for the whole run, so every request uses the same set even if
        // the current one is replaced meanwhile.
        const std::shared_ptr<const TWebLinks> links = CurrentWebLinks();
        // A failed download may leave part of the data behind, so each stream is cleared on
        // failure.
        if (!HttpGetToStream((*links)[TWebLink::NewsData], TextStream, stopped)) TextStream.clear();
        if (TextStream.size() > 1) {
            const QStringList lines = DescriptorLines(TextStream);
            // The variant is fixed once, before the picture and animation are chosen, so both
            // belong together. With AB at 1, a check at 10:07 takes B and one at 10:08 takes A;
            // otherwise it is A.
            IsBTest = DescriptorValue(lines, QStringLiteral("AB")) == QLatin1String("1") &&
                      OnlineNow().time().minute() % 2 == 1;
            if (!HttpGetToStream((*links)[IsBTest ? TWebLink::NewsPictureB : TWebLink::NewsPictureA],
                                 ImageStream, stopped))
                ImageStream.clear();
            const QString gifArea =
                DescriptorValue(lines, IsBTest ? QStringLiteral("GIF_B_Pos") : QStringLiteral("GIF_A_Pos"));
            if (!gifArea.isEmpty() &&
                !HttpGetToStream((*links)[IsBTest ? TWebLink::NewsAnimationB : TWebLink::NewsAnimationA],
                                 GIFStream, stopped))
                GIFStream.clear();
        }
        // A body of a single byte counts as no answer.
        if (TextStream.size() < 2) TextStream.clear();
        if (ImageStream.size() < 2) ImageStream.clear();
        if (GIFStream.size() < 2) GIFStream.clear();
        HasText = !TextStream.isEmpty();
        if (!HasText) return;
        // Decoded here, not when the window is made: a large or forged
        // picture must not hold up the interface.
        if (!ImageStream.isEmpty()) Picture = ReadPictureBytes(ImageStream, kLargestBanner);
        // The window's state is asked for on the interface thread through Synchronize, about once
        // a second. The pause is cut into 20 steps of 50 ms so that a stop request is noticed
        // quickly.
        while (!Terminated()) {
            // Dropped: the program's loop has ended; the news will not show.
            if (!Synchronize([this] { IsNewsReady = OnlineMainWindowReady(); })) return;
            if (IsNewsReady) break;
            for (int i = 0; i < 20 && !Terminated(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (...) {
        // Makes showNews return at once, so a partly fetched result is not shown.
        HasText = false;
    }
}

void TThreadCheckNews::showNews() {
    // IsNewsReady is still false if the thread was stopped while waiting.
    if (!HasText || !IsNewsReady) return;
    try {
        const QStringList lines = DescriptorLines(TextStream);
        delete gNewsForm.data();
        gNewsForm = new TFormNews2(QApplication::activeWindow());
        // exec runs a nested event loop in which this window may be deleted or gNewsForm replaced.
        // The local guarded pointer deletes only this window, and does nothing if it is already
        // gone.
        const QPointer<TFormNews2> form = gNewsForm;
        if (form->FillNews(lines, Picture, IsBTest, GIFStream)) {
            if (QWidget* main = OnlineMainWindow())
                form->move(main->geometry().center() - QPoint(form->width() / 2, form->height() / 2));
            form->exec();
        }
        delete form.data();
    } catch (...) {
    }
}

void StartCheckNews() {
    // Without a descriptor address no thread is started.
    if (WebLink(TWebLink::NewsData).trimmed().isEmpty()) return;
    // No pointer is kept: FreeOnTerminate makes the thread free itself.
    new TThreadCheckNews(false);
}

int RunningNewsChecks() {
    return gNewsChecks.load();
}

TFormNews2* CurrentNewsForm() {
    return gNewsForm.data();
}
