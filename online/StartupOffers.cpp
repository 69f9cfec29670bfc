/*
 * Decides at program start which single offer the user meets: a guide book, new templates, news or
 * the social groups. RunStartupOffers tries them in a fixed order, and an offer that returns true
 * ends the chain. What was shown, and when, is kept in the shared settings key, so the functions
 * work across program starts and skip their offer when that key cannot be opened. The template
 * poll is the exception to the simple path: its thread fetches a number in the background and goes
 * back to the main thread for windows and for its final writes.
 */
#include "StartupOffers.h"

#include "ActionsSkins.h"
#include "ControlArt.h"
#include "DlgVeyNews2.h"
#include "HttpClient.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineDescriptors.h"
#include "OnlineHost.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyEventsButton.h"
#include "VeyLog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <atomic>
#include <cmath>

namespace {

// Counts the poll objects from constructor to destructor, including one that is made and then
// deleted without being started.
std::atomic<int> gTemplatePolls{0};

// These are the value names in the settings. Renaming one loses the stored state, and the offers
// behind it start again from the beginning.
const QString kFormBookShow = QStringLiteral("FormBookShow");
const QString kLastCountTemplates = QStringLiteral("LastCountTemplates");
const QString kLastCheckNewTemplates = QStringLiteral("LastCheckNewTemplates");
const QString kFirstCheckNewTemplates = QStringLiteral("FirstCheckNewTemplates");
const QString kFormThanksDay3 = QStringLiteral("FormThanksDay3");
const QString kVeyNews2Check = QStringLiteral("VeyNews2Check");
const QString kVeyNews2Last = QStringLiteral("VeyNews2Last");
const QString kFormSocialRuns = QStringLiteral("FormSocialRuns");

// Whole days from From to To, cut towards zero.
qint64 offerWholeDays(const QDateTime& From, const QDateTime& To) {
    // 1.96 days give 1 and 2.0 give 2. If From lies in the future, for example after the clock was
    // set back, the result is 0 or negative and the callers take the offer as not yet due.
    return qint64(std::trunc(DateTimeToDays(To) - DateTimeToDays(From)));
}

QString offerProductName() {
    return CAPTION_PRODUCT_NAME;
}

QLabel* offerPicture(QWidget* Parent, const char* Name, const char* Art) {
    auto* label = new QLabel(Parent);
    label->setObjectName(QLatin1String(Name));
    label->setPixmap(QPixmap::fromImage(ControlArt(QLatin1String(Art))));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* offerText(QWidget* Parent, const char* Name, const QString& Text, int PixelSize, bool Bold) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QLatin1String(Name));
    QFont f = label->font();
    f.setPixelSize(PixelSize);
    f.setBold(Bold);
    label->setFont(f);
    // Wrapping suits the texts with a fixed area; a label that is measured for its width must
    // switch it off again.
    label->setWordWrap(true);
    return label;
}

QPushButton* offerButton(QWidget* Parent, const char* Name, const QString& Text) {
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(QLatin1String(Name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Adds an internal notice unless its ID was ever added for this user.
void addInternalEvent(TVeyEventsButton* Button, const QString& Id, double DateEnd, uint8_t Type,
                      const QString& Title, const QString& Text, const QString& Link,
                      const QString& Picture) {
    // Without a button there is no list, and the notice is silently dropped.
    TVeyEventList* list = Button ? Button->VeyEventList() : nullptr;
    if (!list || list->FoundInternalEventInHistory(Id)) return;
    auto e = std::make_unique<TVeyEvent>();
    e->EventID = Id;
    e->IsInternalEvent = true;
    e->DateStart = EventsNow();
    e->DateEnd = DateEnd;
    e->EventType = Type;
    e->EventPriority = epNormal;
    e->Title = Title;
    e->Text = Text;
    e->EventURL = Link;
    // A shipped picture, small: decoded here, and kept with the list as it is.
    if (!Picture.isEmpty()) {
        // A picture that cannot be read leaves the notice without one; the notice itself is still
        // added.
        e->PngImage = ReadNoticePicture(Picture);
        if (!e->PngImage.isNull()) {
            e->ImageFileName = Id + QStringLiteral(".png");
            e->PictureFile = Picture;
        }
    }
    // AddEvent returning true means that the list has taken the notice over, so the pointer is
    // released; otherwise e deletes it at the end.
    if (list->AddEvent(e.get())) e.release();
    list->Change();
}

} // namespace

// ---------------------------------------------------------------- the chain

bool ShowVideoCourseOnce(TVeyEventsButton*) {
    return false;
}

QString RunStartupOffers(bool IsFirstRun, TVeyEventsButton* Button) {
    // The order of this table is the order of preference. OnFirstRun marks the offers tried on the
    // very first start, which is the news check alone.
    const struct {
        const char* Name;
        bool OnFirstRun;
        std::function<bool()> Offer;
    } offers[] = {
        {"ShowVideoCourseOnce", false, [Button] { return ShowVideoCourseOnce(Button); }},
        {"ShowBookSecretsOnce", false, [] { return ShowBookSecretsOnce(); }},
        {"StartCheckNewTemplates", false, [Button] { return StartCheckNewTemplates(Button); }},
        {"CheckNewsOnStart", true, [] { return CheckNewsOnStart(); }},
        {"ShowSocialOnce", false, [Button] { return ShowSocialOnce(Button); }},
    };
    for (const auto& offer : offers) {
        if (IsFirstRun && !offer.OnFirstRun) continue;
        bool shown = false;
        try {
            // An offer that throws counts as not shown, and the chain goes on with the next one.
            shown = offer.Offer();
        } catch (const std::exception& e) {
            if (AppLog)
                AppLog->LogW(QLatin1String(offer.Name) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
        if (shown) return QLatin1String(offer.Name);
    }
    return QString();
}

bool CheckNewsOnStart() {
    if (WebLink(TWebLink::NewsData).trimmed().isEmpty()) return false;
    TRegistry registry;
    if (!OpenSharedSettingsKey(&registry)) return false;
    try {
        // A missing value means that the news check is on; a stored false switches it off.
        if (registry.ValueExists(kVeyNews2Check) && !registry.ReadBool(kVeyNews2Check)) return false;
        const QDateTime now = OnlineNow();
        // With a last check on Monday at 10:00, Wednesday 9:59 gives 1 whole day and is too early;
        // 10:00 gives 2 and passes.
        if (registry.ValueExists(kVeyNews2Last) &&
            offerWholeDays(registry.ReadDateTime(kVeyNews2Last), now) < 2)
            return false;
        // Stored before the check begins, so a check that fails also waits two days for its next
        // turn. If the writing throws, no check is started.
        registry.WriteDateTime(kVeyNews2Last, now);
    } catch (...) {
        return false;
    }
    StartCheckNews();
    // True means that a check has begun, not that there is news. The chain ends here either way,
    // so ShowSocialOnce is not reached on this start.
    return true;
}

// ---------------------------------------------------------------- the guide book

TFormBookSecrets::TFormBookSecrets(QWidget* Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("FormBookSecrets"));
    setWindowTitle(QStringLiteral("Профессиональные секреты создания слайд-шоу"));
    setFixedSize(640, 400);
    ImageLang = offerPicture(this, "ImageLang", "Offers.BookCover");
    ImageLang->setGeometry(24, 24, 200, 280);
    LabelTitle =
        offerText(this, "LabelTitle", QStringLiteral("Бесплатная книга о создании слайд-шоу"), 18, true);
    LabelTitle->setGeometry(248, 24, 368, 56);
    // The "||" marks in the text become line breaks, one line per chapter.
    LabelChapters =
        offerText(this, "LabelChapters",
                  QStringLiteral("• Как выбрать фотографии и музыку||• Переходы и эффекты, которые "
                                 "работают||• Титры и подписи||• Ритм и длительность слайдов||• "
                                 "Сохранение и публикация видео")
                      .replace(QLatin1String("||"), QLatin1String("\n")),
                  13, false);
    LabelChapters->setGeometry(248, 92, 368, 200);
    LabelChapters->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ButtonURL = offerButton(this, "ButtonURL", QStringLiteral("Получить книгу сейчас"));
    ButtonURL->setGeometry(376, 332, 240, 40);
    connect(ButtonURL, &QPushButton::clicked, this, [] { OpenOwnLink(WebLink(TWebLink::GetGuide)); });
    // Translation and skin come after the last control has been made and given its text, so they
    // meet the complete window.
    TranslateForm(this, QStringLiteral("VERSION400"));
    ApplySkinIfAny(this);
}

void TFormBookSecrets::keyPressEvent(QKeyEvent* Event) {
    // QDialog would close on Escape; the key is taken here so that it does nothing.
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool ShowBookSecretsOnce() {
    if (WebLink(TWebLink::GetGuide).trimmed().isEmpty()) return false;
    TRegistry registry;
    // The mere presence of the value means "already shown"; its content is not read.
    if (!OpenSharedSettingsKey(&registry) || registry.ValueExists(kFormBookShow)) return false;
    {
        TFormBookSecrets form(QApplication::activeWindow());
        form.exec();
    }
    // Written once the dialog has closed. If the program ends while it is open, the book is
    // offered again on the next start.
    registry.WriteBool(kFormBookShow, true);
    return true;
}

// ---------------------------------------------------------------- the template poll

TFormBuyTemplates::TFormBuyTemplates(QWidget* Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("FormBuyTemplates"));
    setWindowTitle(offerProductName());
    setFixedSize(560, 360);
    ImageEnglish = offerPicture(this, "ImageEnglish", "Offers.Templates");
    ImageEnglish->setGeometry(0, 0, 560, 170);
    LabelTitle = offerText(this, "LabelTitle", QStringLiteral("Доступны новые шаблоны и эффекты!"), 18, true);
    LabelTitle->setGeometry(24, 184, 512, 32);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelText = offerText(this, "LabelText",
                          QStringLiteral("Свыше 100 коллекций стильных шаблонов и спецэффектов\nждут вас "
                                         "в каталоге на нашем сайте."),
                          13, false);
    LabelText->setGeometry(24, 222, 512, 48);
    LabelText->setAlignment(Qt::AlignCenter);
    ButtonURL = offerButton(this, "ButtonURL", QStringLiteral("Посмотреть каталог сейчас"));
    ButtonURL->setGeometry(160, 292, 240, 40);
    connect(ButtonURL, &QPushButton::clicked, this, [] { OpenOwnLink(WebLink(TWebLink::NewTemplates3Run)); });
    TranslateForm(this, QStringLiteral("VERSION400"));
    // Set a second time because TranslateForm has run since: the title is to be the product name
    // whatever the translation holds.
    setWindowTitle(offerProductName());
    ApplySkinIfAny(this);
}

// Runs on the creating thread: it takes the counter link and loads the stored state, so Execute
// needs neither the links nor the settings for its decisions.
TThreadCheckNewTemplates::TThreadCheckNewTemplates(bool CreateSuspended)
    : FCounterLink(WebLink(TWebLink::DataTemplate)) {
    ++gTemplatePolls;
    // Both dates start as now, which also serves as the value for a user without stored dates.
    LastCheckDate = FirstCheckDate = OnlineNow();
    TRegistry registry;
    if (OpenSharedSettingsKey(&registry)) {
        try {
            if (registry.ValueExists(kLastCountTemplates))
                LastCountTemplates = registry.ReadInteger(kLastCountTemplates);
            // Missing dates are written at once. The first-check date is the anchor for the three
            // days counted in Execute and is not written again.
            if (registry.ValueExists(kLastCheckNewTemplates))
                LastCheckDate = registry.ReadDateTime(kLastCheckNewTemplates);
            else
                registry.WriteDateTime(kLastCheckNewTemplates, LastCheckDate);
            if (registry.ValueExists(kFirstCheckNewTemplates))
                FirstCheckDate = registry.ReadDateTime(kFirstCheckNewTemplates);
            else
                registry.WriteDateTime(kFirstCheckNewTemplates, FirstCheckDate);
            Showing3DaysDialog = registry.ValueExists(kFormThanksDay3);
        } catch (...) {
        }
    }
    // A caller that passes true can still set EventsButton and FreeOnTerminate, and must call
    // Start itself.
    if (!CreateSuspended) Start();
}

TThreadCheckNewTemplates::~TThreadCheckNewTemplates() {
    --gTemplatePolls;
}

// Fetches the number of templates, then makes at most one offer: the thank-you dialog once three
// days have passed since the first check, or on a later poll the catalogue when the number has
// grown. At the end it stores the number and the time. Windows and settings are handled inside
// Synchronize, on the main thread.
void TThreadCheckNewTemplates::Execute() {
    // curl polls this during the download, so Terminate also ends a request that is still running.
    const THttpCancel stopped = [this] { return Terminated(); };
    bool failed = true;
    int count = 0;
    try {
        QByteArray body;
        if (HttpGetToStream(FCounterLink, body, stopped)) {
            count = ReadTemplateCount(body);
            failed = false;
        }
    } catch (...) {
        failed = true;
        count = 0;
    }
    const QDateTime now = OnlineNow();
    try {
        // The dialog does not depend on the download and comes even when that failed. While it is
        // outstanding, a higher number leads to no catalogue offer in the same poll.
        if (offerWholeDays(FirstCheckDate, now) >= 3) {
            if (!Showing3DaysDialog) {
                // Dropped, or run as the program's loop ends: the offer waits
                // for the next start.
                if (!Synchronize([now] {
                        if (EventLoopEnded()) return;
                        {
                            TFormBuyTemplates form(QApplication::activeWindow());
                            form.exec();
                        }
                        TRegistry registry;
                        // The date is stored after the dialog has closed; later polls look at
                        // whether the value exists, not at the date.
                        if (OpenSharedSettingsKey(&registry)) registry.WriteDateTime(kFormThanksDay3, now);
                    }))
                    return;
            } else if (!failed && count > LastCountTemplates) {
                // With 120 stored and 125 fetched the offer is made; an equal or lower number
                // makes none.
                LastCountTemplates = count;
                // Leaving here skips the writes at the end, so the stored number stays the old one
                // and the next start finds the same increase again.
                if (!Synchronize([this, count] { newTemplatesOffer(count); })) return;
            }
        }
    } catch (...) {
    }
    LastCheckDate = now;
    // A failed download keeps the old number but still moves the check date, so the next try comes
    // a day later.
    if (!failed) LastCountTemplates = count;
    try {
        // The last act: dropped only once the program's loop has ended.
        static_cast<void>(Synchronize([this] {
            // A registry object of its own, used on the main thread. The lambda reads fields of
            // this object, so it has to finish before Execute returns and the thread is freed.
            TRegistry registry;
            if (!OpenSharedSettingsKey(&registry)) return;
            registry.WriteInteger(kLastCountTemplates, LastCountTemplates);
            registry.WriteDateTime(kLastCheckNewTemplates, LastCheckDate);
        }));
    } catch (...) {
    }
}

void TThreadCheckNewTemplates::newTemplatesOffer(int Count) {
    // Once the program's loop has ended, neither the browser nor a notice is wanted any more.
    if (EventLoopEnded()) return;
    try {
        const QString catalogue = WebLink(TWebLink::NewTemplates3Run);
        OpenOwnLink(catalogue);
        // The number is part of the ID, for example "EventNewTemplates125". The history check in
        // addInternalEvent thus blocks a repeat for the same number but lets the next increase
        // through.
        addInternalEvent(EventsButton, QStringLiteral("EventNewTemplates") + QString::number(Count),
                         EventsNow() + 3, etTemplates, EVENT_NEW_TEMPLATES_TITLE, EVENT_NEW_TEMPLATES_TEXT,
                         GetNoticeURL(catalogue, QStringLiteral("insoft"), QStringLiteral("newtemplates")),
                         QString());
    } catch (...) {
    }
}

// Starts the poll at most once a day. The result tells the chain whether a dialog is to be
// expected, not whether a poll is running.
bool StartCheckNewTemplates(TVeyEventsButton* Button) {
    if (WebLink(TWebLink::DataTemplate).trimmed().isEmpty()) return false;
    // Makes sure that the settings can be opened before a thread is made; without them the
    // constructor would go on with its defaults.
    TRegistry probe;
    if (!OpenSharedSettingsKey(&probe)) return false;
    // Made suspended, because the constructor loads the dates needed for the decision below. Until
    // Start is called the object belongs to this function and can simply be deleted.
    auto* thread = new TThreadCheckNewTemplates(true);
    const QDateTime now = OnlineNow();
    // On the very first call the constructor has just set the date to now, so 0 days have passed
    // and no poll runs; the dates it stored remain, and the first poll can come a day later.
    if (offerWholeDays(thread->LastCheckDate, now) < 1) {
        delete thread;
        return false;
    }
    // Worked out before Start, as the thread frees itself and may be gone right afterwards. The
    // condition matches the one in Execute that leads to the dialog, so true keeps the chain from
    // opening another offer beside it.
    const bool dialogDue = offerWholeDays(thread->FirstCheckDate, now) >= 3 && !thread->Showing3DaysDialog;
    thread->EventsButton = Button;
    thread->FreeOnTerminate = true;
    thread->Start();
    return dialogDue;
}

int RunningTemplatePolls() {
    return gTemplatePolls.load();
}

// ---------------------------------------------------------------- the social groups

TFormSocial::TFormSocial(QWidget* Owner) : QDialog(Owner, Qt::Dialog | Qt::FramelessWindowHint) {
    // The window has no frame, so it brings its own ways to close and to be moved: ButtonClose,
    // LabelClose and the dragging in eventFilter.
    setObjectName(QStringLiteral("FormSocial"));
    setWindowTitle(offerProductName());
    setFixedSize(832, 602);
    Image32 = offerPicture(this, "Image32", "Offers.Social");
    // The picture fills the whole window. It is made first, so the controls made after it lie on
    // top.
    Image32->setGeometry(0, 0, 832, 602);
    ImageEnglish = offerPicture(this, "ImageEnglish", "Offers.SocialBadge");
    // Centred across the window: (832 - 160) / 2 = 336.
    ImageEnglish->setGeometry(336, 96, 160, 160);
    ImageEnglish->setVisible(true);
    PanelTitle1 = new QWidget(this);
    PanelTitle1->setObjectName(QStringLiteral("PanelTitle1"));
    // Without this the panel would not paint its own blue background.
    PanelTitle1->setAutoFillBackground(true);
    QPalette pal = PanelTitle1->palette();
    pal.setColor(QPalette::Window, QColor(52, 120, 210));
    pal.setColor(QPalette::WindowText, Qt::white);
    PanelTitle1->setPalette(pal);
    LabelTitle1 =
        offerText(PanelTitle1, "LabelTitle1", QStringLiteral("Вы любите новости и подарки?"), 24, true);
    // The title must stay on one line, as layoutTitle sizes the panel by its width.
    LabelTitle1->setWordWrap(false);
    LabelText =
        offerText(this, "LabelText",
                  QStringLiteral("Вступайте в наши группы: новые шаблоны, видеоуроки и конкурсы с призами."),
                  15, false);
    LabelText->setAlignment(Qt::AlignCenter);
    LabelText->setGeometry(116, 300, 600, 60);
    ButtonVkontakte = offerButton(this, "ButtonVkontakte", QStringLiteral("Вступить"));
    ButtonVkontakte->setGeometry(236, 400, 170, 44);
    ButtonYoutube = offerButton(this, "ButtonYoutube", QStringLiteral("Подписаться"));
    ButtonYoutube->setGeometry(426, 400, 170, 44);
    LabelClose = offerText(this, "LabelClose", QStringLiteral("Спасибо, не надо"), 13, false);
    LabelClose->setAlignment(Qt::AlignCenter);
    LabelClose->setCursor(Qt::PointingHandCursor);
    LabelClose->setGeometry(316, 480, 200, 28);
    // Light texts on the dark picture.
    for (QLabel* label : {LabelText, LabelClose}) {
        QPalette light = label->palette();
        light.setColor(QPalette::WindowText,
                       label == LabelText ? QColor(235, 238, 245) : QColor(170, 178, 195));
        label->setPalette(light);
    }
    ButtonClose = offerButton(this, "ButtonClose", QStringLiteral("✕"));
    // The left edge is 832 - 44 = 788, so the 32 pixel button ends at 820, 12 pixels from the
    // right edge as from the top.
    ButtonClose->setGeometry(832 - 44, 12, 32, 32);
    // This button opens the FacebookSubscribe link, the same one that ShowSocialOnce requires, and
    // records its use in VkontakteUsed.
    connect(ButtonVkontakte, &QPushButton::clicked, this,
            [this] { linkUsed(VkontakteUsed, WebLink(TWebLink::FacebookSubscribe)); });
    connect(ButtonYoutube, &QPushButton::clicked, this,
            [this] { linkUsed(YoutubeUsed, WebLink(TWebLink::YoutubeSubscribe)); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    // These labels cover the free surface of the window and receive the mouse there, so the filter
    // has to watch them rather than the dialog. The buttons stay outside and keep their normal
    // clicks.
    for (QWidget* w : {static_cast<QWidget*>(Image32), static_cast<QWidget*>(ImageEnglish),
                       static_cast<QWidget*>(LabelTitle1), static_cast<QWidget*>(LabelText),
                       static_cast<QWidget*>(LabelClose)})
        w->installEventFilter(this);
    TranslateForm(this, QStringLiteral("VERSION1400"));
    setWindowTitle(offerProductName());
    ApplySkinIfAny(this);
    // Done after translation and skin, as both can change the width of the title.
    layoutTitle();
}

// Fits the panel around the title with a margin of 16 pixels at the sides and 8 above and below,
// centred on the picture. A title of 400 by 30 gives a panel of 432 by 46 at x = (832 - 432) / 2 =
// 200.
void TFormSocial::layoutTitle() {
    LabelTitle1->adjustSize();
    const int w = LabelTitle1->sizeHint().width() + 32;
    const int h = LabelTitle1->sizeHint().height() + 16;
    PanelTitle1->setGeometry(Image32->x() + (Image32->width() - w) / 2, 40, w, h);
    LabelTitle1->setGeometry(16, 8, w - 32, h - 16);
}

void TFormSocial::showEvent(QShowEvent* Event) {
    layoutTitle();
    // Centres the window over the main window; without one it stays where it was placed.
    if (QWidget* main = OnlineMainWindow())
        move(main->geometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(Event);
}

// Used refers to one of the two flags of the form. It is set before the test, so the click that
// completes the pair closes the window; pressing the same button twice does not.
void TFormSocial::linkUsed(bool& Used, const QString& Link) {
    OpenOwnLink(Link);
    Used = true;
    if (VkontakteUsed && YoutubeUsed) accept();
}

bool TFormSocial::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(Event);
        // Any mouse button on this label closes the window, and the event ends here so that no
        // drag begins.
        if (Watched == LabelClose) {
            accept();
            return true;
        }
        if (e->button() == Qt::LeftButton) {
            FDragging = true;
            // Remembers where inside the window it was gripped. With the window at (100, 100) and
            // a press at (150, 130) the offset is (50, 30); moving the mouse to (160, 140) puts
            // the window at (110, 110).
            FDragOffset = e->globalPosition().toPoint() - pos();
        }
        break;
    }
    case QEvent::MouseMove:
        // Moves count only after a left press on a watched label.
        if (FDragging) move(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint() - FDragOffset);
        break;
    case QEvent::MouseButtonRelease:
        FDragging = false;
        break;
    default:
        break;
    }
    // Apart from LabelClose, the labels still get their events: the filter watches the drag
    // without consuming it.
    return QDialog::eventFilter(Watched, Event);
}

// Counts the starts on which the chain gets this far: the first shows the window, the third adds a
// notice to the button's list, the others do nothing.
bool ShowSocialOnce(TVeyEventsButton* Button) {
    if (WebLink(TWebLink::FacebookSubscribe).trimmed().isEmpty()) return false;
    TRegistry registry;
    if (!OpenSharedSettingsKey(&registry)) return false;
    bool result = false;
    try {
        int runs = 1;
        if (registry.ValueExists(kFormSocialRuns)) {
            runs = registry.ReadInteger(kFormSocialRuns) + 1;
            // Holds the counter at 4: a stored 4 becomes 5 and is set back to 4, so it cannot
            // reach 3 again and repeat the notice.
            if (runs > 3) runs = 4;
        }
        // Stored before the window opens, so a start that ends early or throws does not bring the
        // window back.
        registry.WriteInteger(kFormSocialRuns, runs);
        if (runs == 1) {
            {
                TFormSocial form(QApplication::activeWindow());
                form.exec();
            }
            result = true;
        } else if (runs == 3) {
            // The result stays false here: a notice in the list is no window and does not count as
            // a shown offer.
            addInternalEvent(Button, QStringLiteral("EventSocialForm"), kLatestEventDate, etNews,
                             EVENT_SOCIAL_TITLE, EVENT_SOCIAL_TEXT,
                             GetNoticeURL(WebLink(TWebLink::FacebookCommunity), QStringLiteral("insoft"),
                                          QStringLiteral("social")),
                             ProgramFolder() + QStringLiteral("Resources/Events/social32.png"));
        }
    } catch (...) {
    }
    return result;
}
