/*
 * Runs a guided tour of ten steps over the main window: a dimming overlay cuts out the controls
 * being explained, and a modal dialog lying exactly over it carries the text and buttons.
 * ShowOnboarding counts the offer, decides whether to start and calls Exec, whose loop runs
 * ShowStepDialog. For each step the overlay is measured and painted first, because the dialog
 * reads the bubble's position from it. Then the dialog runs, and stepAction prepares the main
 * window for the next step. The step index, the ended flag and the highlight rectangles live in
 * the overlay and tie these parts together.
 */
#include "FormOnboarding.h"

#include "ActionsEffectsPage.h"
#include "ActionsGUI.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TThumbnailGrid.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"
#include "VeyShellTreeViews.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Becomes null by itself when the note is deleted, which its own close does, so ShowOnboarding can
// delete what it holds without asking whether the user has closed it.
QPointer<TFormOnboardingFinish> FormOnboardingFinish;

namespace {

const QString kOnboardingCount = QStringLiteral("ShowFormOnboarding");
const QString kOnboardingSection = QStringLiteral("VERSION2600");
const QColor kOnboardingBlue(101, 200, 255);
const QColor kOnboardingLine(244, 244, 244);

// The offers counted so far, this one included (at most 5); -1 when the
// settings cannot be opened.
int countOnboardingOffer() {
    TRegistry reg;
    try {
        if (!OpenSharedSettingsKey(&reg)) return -1;
        // A missing value counts as 0, so the first offer gives 1. The stored number stops at 5:
        // with 5 stored, 5 + 1 = 6 is cut back to 5. A negative number starts again at 1.
        const int before = reg.ValueExists(kOnboardingCount) ? reg.ReadInteger(kOnboardingCount) : 0;
        const int count = std::clamp(before + 1, 1, 5);
        reg.WriteInteger(kOnboardingCount, count);
        return count;
    } catch (...) {
        // A failed read or write gives the same answer as settings that cannot be opened, and
        // ShowOnboarding then starts no tour.
        return -1;
    }
}

// Inner bubble sizes at 96 dots per inch, step 0 to 9.
const QSize kOnboardingBubbles[10] = {{429, 135}, {340, 176}, {340, 155}, {373, 170}, {363, 155},
                                      {320, 175}, {360, 175}, {320, 175}, {340, 165}, {300, 145}};
// The panels' design sizes (before the widening of some steps).
const QSize kOnboardingPanels[10] = {{390, 135}, {340, 176}, {340, 155}, {320, 170}, {330, 155},
                                     {320, 175}, {360, 175}, {320, 175}, {340, 165}, {300, 145}};

// Both members point to UTF-8 literals, so they must be turned into QString with fromUtf8. An
// empty line in Lines becomes a blank line in the label, because the lines are joined with line
// feeds.
struct TOnboardingText {
    const char* Title;
    std::vector<const char*> Lines;
};
// The step forms' built-in texts (translated from section VERSION2600).
const TOnboardingText kOnboardingTexts[10] = {
    {"Добро пожаловать в Pictavio PRO!",
     {"Предлагаем пройти обучение по работе", "в программе. Это займет всего пару минут."}},
    {"Работа с проектом",
     {"В левой панели вы сможете добавить в проект", "фото, видео, титры, эффекты и музыку. ", "",
      "Рассмотрим каждый шаг подробнее."}},
    {"Выбор папки с фото и видео",
     {"Слева показаны все папки вашего компьютера. ", "Выберите ту папку, в которой хранятся фото",
      "и видео для проекта"}},
    {"Добавление фото и видео",
     {"Выберите файлы и добавьте их в свой проект.", "Меняйте порядок слайдов и их длительность.",
      "При необходимости пользуйтесь кнопками", "«Отменить» и «Повторить»."}},
    {"Добавление титров",
     {"Выберите подходящие шаблоны и перетащите", "на шкалу слайдов. После этого поменяйте",
      "стандартный текст на нужный вам."}},
    {"Добавление эффектов",
     {"Выделите понравившийся эффект и нажмите", "«Применить к слайду». ",
      "Также вы можете перетаскивать эффекты", "на фото с помощью мыши."}},
    {"Добавление переходов",
     {"Добавляйте красочные переходы между слайдами.", "Вы можете вручную перетаскивать переходы",
      "в синие окошки на шкале слайдов или выделите", "нужный и нажмите «Применить к слайду»."}},
    {"Добавление музыки",
     {"Выберите мелодию из коллекции программы", "или загрузите свою любимую песню с ПК.",
      "Еще проект можно озвучить самостоятельно,", "записав свой голос с микрофона."}},
    {"Просмотр проекта",
     {"Программа позволяет оценивать все изменения", "в плеере справа. Вы сможете заранее увидеть",
      "результат и внести исправления."}},
    {"Сохранение видео", {"Вы можете сохранить слайд-шоу в любом", "удобном вам видеоформате."}},
};

// One of the tour's pictures the build draws; null when it is missing.
QImage onboardingPicture(const QString& Name) {
    // A failed load is no error here: setBubble falls back to a plain rectangle, PaintImage32
    // leaves the pointer out, and the welcome form shows no picture.
    return QImage(ProgramFolder() + QStringLiteral("Resources/Onboarding/") + Name);
}

// The parent owns the button. No layout takes it: the caller has to move it, since it starts at
// the parent's top-left corner.
QPushButton* onboardingButton(QWidget* Parent, const char* Name, const QString& Text, QSize Size,
                              bool Light) {
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->resize(Size);
    b->setCursor(Qt::PointingHandCursor);
    // The blue variant has its own disabled colour because nextClick switches that button off; the
    // light one has none.
    b->setStyleSheet(Light ? QStringLiteral("QPushButton{background:#f4f4f4;color:#222;border:1px solid #bbb;"
                                            "border-radius:4px}")
                           : QStringLiteral("QPushButton{background:#1e9be9;color:white;border:none;"
                                            "border-radius:4px}QPushButton:disabled{background:#8ccaf2}"));
    return b;
}

// A window never shown has run none of its resize handlers nor layouts: its
// controls still sit where they were made, mostly in the top-left corner.
// The tour does for it what showing would, parents first, so its highlights
// land on the controls: a control never sized and not in a layout takes its
// preferred size, the layout places the children, the pending resize runs
// the widget's own handlers.
void layOutOnboardingHost(QWidget* W) {
    // A window is treated as having no parent, so the size it already has is kept.
    QWidget* parent = W->isWindow() ? nullptr : W->parentWidget();
    if (parent && !parent->layout() && !W->testAttribute(Qt::WA_Resized)) {
        W->adjustSize();
        // adjustSize marks the widget as explicitly sized. Taking the mark back lets the next call
        // measure the widget again, which matters because layoutStep comes here at each step while
        // the host is hidden.
        W->setAttribute(Qt::WA_Resized, false);
    }
    // This has to precede the walk into the children, since each child's own layout needs the size
    // its parent's layout gives it.
    if (W->layout()) W->layout()->activate();
    // An OpenGL view keeps its resize for its real show: it would make its
    // context for a window nobody sees.
    if (W->testAttribute(Qt::WA_PendingResizeEvent) && !W->inherits("QOpenGLWidget")) {
        // The mark is cleared before the event goes out, so the same pending resize is not
        // delivered a second time when the widget is really shown.
        W->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(W->size(), W->size());
        QCoreApplication::sendEvent(W, &resize);
    }
    // The test is isHidden and not isVisible: inside an unshown window no child is visible, though
    // those not hidden themselves will appear with it. The tour's own overlay is left out, as are
    // separate windows.
    for (QObject* child : W->children()) {
        auto* c = qobject_cast<QWidget*>(child);
        if (c && !c->isWindow() && !c->isHidden() && !qobject_cast<TFormOnboarding*>(c))
            layOutOnboardingHost(c);
    }
}

} // namespace

// One shared set for the whole program, made at the first call. A slot may be empty, so stepAction
// tests each before calling it.
TOnboardingSlots& OnboardingSlots() {
    static TOnboardingSlots tourSlots;
    return tourSlots;
}

// Only the inner size grows with the resolution; the 28-pixel margin on each side, which holds the
// shadow, stays fixed. Step 1 at 144 dots per inch: 340 x 176 becomes 510 x 264, and with the
// margins 566 x 320. A resolution of zero or less counts as 96, and a step outside 0 to 9 takes
// the nearest one.
QSize OnboardingBubbleSize(int Step, double Dpi) {
    const QSize inner = kOnboardingBubbles[std::clamp(Step, 0, 9)];
    const double f = Dpi > 0 ? Dpi / 96.0 : 1.0;
    return {int(std::lround(inner.width() * f)) + 56, int(std::lround(inner.height() * f)) + 56};
}

// ---- the step forms ----

TFormOnboardingStep::TFormOnboardingStep(int Step, QWidget* Owner)
    : QDialog(Owner, Qt::FramelessWindowHint | Qt::Dialog), FStep(std::clamp(Step, 0, 9)) {
    // The order in this constructor matters: the texts are translated before they are measured,
    // the fonts shrink to the final texts, and the place over the overlay comes last because it
    // needs the panel's final size.
    setObjectName(FStep == 0 ? QStringLiteral("FormOnboardingStepStart")
                             : QStringLiteral("FormOnboardingStep%1").arg(FStep));
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    const TOnboardingText& text = kOnboardingTexts[FStep];
    PanelDialog = new QWidget(this);
    PanelDialog->setObjectName(QStringLiteral("PanelDialog"));
    PanelDialog->setAutoFillBackground(true);
    QPalette palette = PanelDialog->palette();
    palette.setColor(QPalette::Window, kOnboardingLine);
    palette.setColor(QPalette::WindowText, QColor(34, 34, 34));
    PanelDialog->setPalette(palette);
    QSize panel = kOnboardingPanels[FStep];
    // The welcome form and steps 3 and 4 are wider than designed.
    if (FStep == 0 || FStep == 4) panel.setWidth(panel.width() + panel.width() / 10);
    // Whole-number division: 320 + 320 / 6 = 320 + 53 = 373, the inner width of this step's bubble
    // at 96 dots per inch. The same holds for step 0 (390 + 39 = 429) and step 4 (330 + 33 = 363),
    // so these pairs of tables must be changed together.
    if (FStep == 3) panel.setWidth(panel.width() + panel.width() / 6);
    PanelDialog->resize(panel);
    auto* column = new QVBoxLayout(PanelDialog);
    // The bottom margin keeps the texts off the main buttons, which are placed by hand outside the
    // layout: 30 pixels of button and 10 below it leave 6 free.
    column->setContentsMargins(16, 12, 16, 46);
    column->setSpacing(4);
    const auto label = [this, column](const QString& Name, const QString& Caption, int Pixels, bool Bold) {
        auto* l = new QLabel(Caption, PanelDialog);
        l->setObjectName(Name);
        QFont font = l->font();
        font.setPixelSize(Pixels);
        font.setBold(Bold);
        l->setFont(font);
        column->addWidget(l);
        return l;
    };
    QStringList lines;
    for (const char* line : text.Lines)
        lines << QString::fromUtf8(line);
    if (FStep == 0) {
        auto* info = new QLabel(PanelDialog);
        info->setObjectName(QStringLiteral("ImageInfo"));
        info->setGeometry(12, 12, 62, 62);
        info->setPixmap(QPixmap::fromImage(onboardingPicture(QStringLiteral("Welcome.png"))));
        // The picture ends at 12 + 62 = 74, so the texts begin 12 pixels to its right.
        column->setContentsMargins(86, 12, 16, 46);
        label(QStringLiteral("LabelStepStart1"), QString::fromUtf8(text.Title), 15, true);
        label(QStringLiteral("LabelStepStart2"), lines.join(QLatin1Char('\n')), 13, false);
        ButtonStart =
            onboardingButton(PanelDialog, "ButtonStart", QStringLiteral("Начать"), QSize(80, 30), false);
        ButtonStop =
            onboardingButton(PanelDialog, "ButtonStop", QStringLiteral("Пройду позже"), QSize(113, 30), true);
        // The result of done is what ShowStepDialog goes by: mrOk leads on to the next step, while
        // another result ends the tour and becomes its result.
        connect(ButtonStart, &QPushButton::clicked, this, [this] { done(mrOk); });
        connect(ButtonStop, &QPushButton::clicked, this, [this] { done(mrRetry); });
    } else {
        label(QStringLiteral("LabelStepNum"), QStringLiteral("%1/9").arg(FStep), 12, true);
        label(QStringLiteral("LabelStepTitle"), QString::fromUtf8(text.Title), 16, true);
        label(QStringLiteral("LabelStepText1"), lines.join(QLatin1Char('\n')), 13, false);
        ButtonNext =
            onboardingButton(PanelDialog, "ButtonNext",
                             FStep == 9 ? QStringLiteral("Завершить обучение") : QStringLiteral("Далее"),
                             QSize(FStep == 9 ? 150 : 80, 30), false);
        connect(ButtonNext, &QPushButton::clicked, this, &TFormOnboardingStep::nextClick);
    }
    column->addStretch(1);
    // The last step has nothing left to skip, so ButtonSkip must be tested before use. Its parent
    // is the dialog and not the panel, because it stands in the corner of the overlay, away from
    // the bubble.
    if (FStep != 9) {
        ButtonSkip = onboardingButton(this, "ButtonSkip", QStringLiteral("Пропустить"), QSize(95, 30), true);
        connect(ButtonSkip, &QPushButton::clicked, this, [this] { done(mrAbort); });
    }
    // 1. Its own texts, then 3. the two shared captions win over the form's keys.
    TranslateForm(this, kOnboardingSection);
    if (ButtonSkip) ButtonSkip->setText(CAPTION_ONBOARDING_SKIP);
    if (ButtonNext && FStep != 9) ButtonNext->setText(CAPTION_ONBOARDING_NEXT);
    // Translated lines that the panel cannot hold take a smaller font rather
    // than being cut off at its edge.
    const int room =
        PanelDialog->width() - column->contentsMargins().left() - column->contentsMargins().right();
    // The font shrinks pixel by pixel until the widest line fits, but not below 9, where a longer
    // line stays too wide. In step 1 the room is 340 - 16 - 16 = 308 pixels. The welcome picture
    // is a label as well, but without text its width is zero and it is left alone.
    for (QLabel* l : PanelDialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        QFont font = l->font();
        while (font.pixelSize() > 9 &&
               QFontMetrics(font).boundingRect(QRect(), 0, l->text()).width() > room) {
            font.setPixelSize(font.pixelSize() - 1);
            l->setFont(font);
        }
    }
    // The main buttons stand at the panel's bottom right.
    const int bottom = PanelDialog->height() - 30 - 10;
    if (ButtonNext) ButtonNext->move(PanelDialog->width() - ButtonNext->width() - 12, bottom);
    if (ButtonStop) ButtonStop->move(PanelDialog->width() - ButtonStop->width() - 12, bottom);
    // Start is placed from Stop's position, so Stop has to be moved first. On the 429-pixel
    // welcome panel Stop lands at 429 - 113 - 12 = 304 and Start at 304 - 80 - 8 = 216.
    if (ButtonStart) ButtonStart->move(ButtonStop->x() - ButtonStart->width() - 8, bottom);
    // 4. Over the tour's overlay: its place, the panel in the bubble.
    if (auto* overlay = qobject_cast<TFormOnboarding*>(Owner)) {
        // The dialog is a window of its own and needs screen coordinates. As it then shares the
        // overlay's origin and size, the bubble's position can be used inside it unchanged.
        setGeometry(QRect(overlay->mapToGlobal(QPoint(0, 0)), overlay->size()));
        const QRect bubble(overlay->StepBitmapPos, overlay->StepBitmap.size());
        // The panel keeps its size at higher resolutions while the bubble grows, so it is centred
        // and not set at the fixed margin. At 96 dots per inch both ways give 28 pixels.
        PanelDialog->move(bubble.x() + (bubble.width() - PanelDialog->width()) / 2,
                          bubble.y() + (bubble.height() - PanelDialog->height()) / 2);
        if (ButtonSkip) ButtonSkip->move(width() - ButtonSkip->width() - 8, 6);
    } else {
        // Without an overlay the form stands alone, with a strip of 40 pixels above the panel for
        // the skip button, which needs 6 + 30 = 36.
        resize(PanelDialog->size() + QSize(0, 40));
        PanelDialog->move(0, 40);
        if (ButtonSkip) ButtonSkip->move(width() - ButtonSkip->width() - 8, 6);
    }
}

void TFormOnboardingStep::nextClick() {
    // Steps 3 to 9 count a press once: a second Enter finds the button off.
    if (FStep >= 3) {
        if (!ButtonNext->isEnabled()) return;
        ButtonNext->setEnabled(false);
        // The callback runs for steps 3 to 5 while the dialog is still open, since done comes
        // after it.
        if (FStep <= 5 && OnNextClick) OnNextClick(this);
    }
    done(mrOk);
}

void TFormOnboardingStep::keyPressEvent(QKeyEvent* Event) {
    // Each form has just one of the two: step 0 makes ButtonStart, the others ButtonNext. The keys
    // go through click, so they take the same path as the mouse, and a disabled button ignores
    // them.
    QPushButton* main = FStep == 0 ? ButtonStart : ButtonNext;
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Right:
        main->click();
        return;
    case Qt::Key_Escape:
        // In the last step there is no skip button, so Escape finishes the tour with mrOk like the
        // main button. In the others it gives mrAbort. QDialog's own reject is not reached by this
        // key.
        if (ButtonSkip)
            ButtonSkip->click();
        else
            main->click();
        return;
    default:
        QDialog::keyPressEvent(Event);
    }
}

void TFormOnboardingStep::paintEvent(QPaintEvent*) {
    // Transparent: only the panel and the skip button show.
}

// ---- the finish note ----

TFormOnboardingFinish::TFormOnboardingFinish(QWidget* Owner)
    : QWidget(Owner, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("FormOnboardingFinish"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing frees the note, so nothing may use it after close apart from the QPointer, which
    // then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(329, 123);
    LabeTitle = new QLabel(QStringLiteral("Обучающий режим"), this);
    LabeTitle->setObjectName(QStringLiteral("LabeTitle"));
    QFont bold = LabeTitle->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    LabeTitle->setFont(bold);
    LabeTitle->setGeometry(20, 28, 250, 22);
    LabeText = new QLabel(QStringLiteral("Вы всегда можете пройти обучение\nснова в меню Справка! "), this);
    LabeText->setObjectName(QStringLiteral("LabeText"));
    LabeText->setGeometry(20, 54, 290, 50);
    ButtonClose = new QPushButton(QStringLiteral("×"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setGeometry(289, 16, 32, 32);
    ButtonClose->setToolTip(QStringLiteral("Закрыть"));
    ButtonClose->setFlat(true);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    for (QLabel* l : {LabeTitle, LabeText})
        l->installEventFilter(this);
    TranslateForm(this, kOnboardingSection);
    // A press anywhere else in the program closes the note too.
    qApp->installEventFilter(this);
}

bool TFormOnboardingFinish::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(Watched);
        // A press on the note's own background belongs to this window and is left to
        // mousePressEvent, and one on the close button to its click. Objects that are not widgets,
        // such as native window handles, fail the cast and are passed over.
        if (Watched == LabeTitle || Watched == LabeText || (widget && widget->window() != this)) {
            // The close waits for the event loop, because the press is still on its way to its
            // target here. With the note as the timer's context, the call is dropped if the note
            // is gone by then.
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TFormOnboardingFinish::event(QEvent* Event) {
    // Another window becoming active closes the note as well, again through the event loop and not
    // in the middle of the activation change.
    if (Event->type() == QEvent::WindowDeactivate) QTimer::singleShot(0, this, &QWidget::close);
    return QWidget::event(Event);
}

void TFormOnboardingFinish::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Right:
        ButtonClose->click();
        return;
    default:
        QWidget::keyPressEvent(Event);
    }
}

void TFormOnboardingFinish::mousePressEvent(QMouseEvent*) {
    close();
}

void TFormOnboardingFinish::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(4, 12, -4, -4), 8, 8);
    // The pointer up to the Help menu.
    QPolygonF pointer;
    // The tip stands at x = 72. ShowOnboarding subtracts the same 72 when it moves the note, so
    // that the tip meets the middle of the menu label; change both together.
    pointer << QPointF(64, 13) << QPointF(72, 2) << QPointF(80, 13);
    shape.addPolygon(pointer);
    p.fillPath(shape.simplified(), kOnboardingLine);
    p.setPen(kOnboardingBlue);
    p.drawPath(shape.simplified());
}

// ---- the overlay ----

std::function<void(TFormOnboardingStep*)>& TFormOnboarding::StepShown() {
    // Empty until somebody sets it. ShowStepDialog calls it with each step form just before exec
    // blocks, which makes it the place to reach a form while it runs.
    static std::function<void(TFormOnboardingStep*)> shown;
    return shown;
}

TFormOnboarding::TFormOnboarding(TMainForm* Host) : QWidget(Host), FHost(Host) {
    setObjectName(QStringLiteral("FormOnboarding"));
    // The overlay is a child of the main window and covers it from (0, 0), so positions in the
    // host and in the overlay are the same numbers. The size is taken once, here. The focus policy
    // is needed for keys to arrive, and raise puts the overlay above its sibling widgets.
    setGeometry(Host->rect());
    setFocusPolicy(Qt::StrongFocus);
    raise();
}

double TFormOnboarding::scale() const {
    // A positive Dpi takes precedence over the screen's value. Otherwise the host's screen
    // decides, then the primary one, and without any screen 96. The result is a factor: 144 gives
    // 1.5.
    double dpi = Dpi;
    if (dpi <= 0) {
        const QScreen* s = FHost->screen() ? FHost->screen() : QGuiApplication::primaryScreen();
        dpi = s ? s->logicalDotsPerInch() : 96.0;
    }
    return dpi / 96.0;
}

QRect TFormOnboarding::controlRect(const QWidget* W) const {
    // A null control gives an empty rectangle. Any other must lie inside the main window, since
    // mapTo needs an ancestor to map to.
    if (!W) return {};
    return QRect(W->mapTo(FHost, QPoint(0, 0)), W->size());
}

void TFormOnboarding::setBubble(int Step, QPoint Pos) {
    const QSize size = OnboardingBubbleSize(Step, scale() * 96.0);
    StepBitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    StepBitmap.fill(Qt::transparent);
    // The bubble picture as a nine-slice with 28-pixel corners: its shadow
    // stays in the margins whatever the bubble's size.
    const QImage source = onboardingPicture(QStringLiteral("Bubble.png"));
    QPainter p(&StepBitmap);
    constexpr int c = 28;
    // A picture without a middle part between its corners cannot be sliced. A missing one has
    // width 0 and comes here too, so the bubble becomes a plain rectangle inside the same margins.
    if (source.width() <= 2 * c || source.height() <= 2 * c) {
        p.fillRect(QRect(c, c, size.width() - 2 * c, size.height() - 2 * c), kOnboardingLine);
    } else {
        // The cut lines of the source and the target: the corners are copied at their own size,
        // the edges stretch in one direction and the middle in both. For a bubble 396 wide, xd is
        // 0, 28, 368, 396.
        const int xs[] = {0, c, source.width() - c, source.width()};
        const int ys[] = {0, c, source.height() - c, source.height()};
        const int xd[] = {0, c, size.width() - c, size.width()};
        const int yd[] = {0, c, size.height() - c, size.height()};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawImage(QRect(xd[col], yd[row], xd[col + 1] - xd[col], yd[row + 1] - yd[row]), source,
                            QRect(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]));
    }
    StepBitmapPos = Pos;
}

void TFormOnboarding::layoutStep() {
    TMainForm& f = *FHost;
    // While the main window is hidden its controls have no real places yet, so they are arranged
    // before anything is measured. The property is set just for that time, so handlers running
    // then can tell it from a real show.
    if (!f.isVisible()) {
        f.setProperty(kArrangeHiddenHostProperty, true);
        layOutOnboardingHost(&f);
        f.setProperty(kArrangeHiddenHostProperty, false);
    }
    const double k = scale();
    // All of the previous step's drawing data goes first. A step sets only what it uses, and an
    // arrow left over would be painted again.
    StepControlRects.clear();
    ArrowPos = LinePos = LongArrowPos = 0;
    ArrowRect = LineRect = LongArrowRect1 = LongArrowRect2 = QRect();
    const QSize bubble = OnboardingBubbleSize(StepIndex, k * 96.0);
    const int bw = bubble.width(), bh = bubble.height();
    const auto centredY = [bh](const QRect& R) { return R.center().y() - bh / 2; };
    // The lower limit is applied last, so a bubble larger than the overlay starts at 0 and runs
    // out at the right or bottom. With 300 pixels for a 396-pixel bubble, min gives at most -96
    // and max makes it 0.
    const auto keepInside = [this, bw, bh](QPoint P) {
        return QPoint(std::max(0, std::min(P.x(), width() - bw)),
                      std::max(0, std::min(P.y(), height() - bh)));
    };
    // The long arrow from a browser highlight down to the timeline's.
    const auto longArrow = [this](const QRect& From, const QRect& To) {
        LongArrowRect1 = From;
        LongArrowRect2 = To;
        // With less than 64 pixels between the two, a straight curve down would be too short, so
        // form 2 swings round the left side. A gap of 50 takes form 2, one of 80 form 1.
        LongArrowPos = To.top() - From.bottom() < 64 ? 2 : 1;
    };
    QPoint pos;
    switch (StepIndex) {
    case 0:
        pos = QPoint((width() - bw) / 2, (height() - bh) / 2);
        break;
    case 1:
    case 2: {
        QRect r;
        if (StepIndex == 1) {
            r = controlRect(f.PageControlMain);
            // Only the top edge moves, so the highlight grows upwards to take in the row of page
            // buttons with 4 pixels to spare.
            r.setTop(controlRect(f.ButtonPageAdd).top() - 4);
        } else {
            StepControlRects.push_back(controlRect(f.ButtonPageAdd));
            r = controlRect(f.ShellTreeView).translated(-2, -2);
            r.setLeft(controlRect(f.ButtonPageAdd).left());
        }
        StepControlRects.push_back(r);
        const QRect browser = controlRect(f.BrowserImages);
        // The bubble is centred on the browser but starts no further in than 118 pixels from its
        // left edge. The next line outranks this: at least 16 free pixels stay between the
        // highlighted area and the bubble.
        int x = std::min(browser.center().x() - bw / 2, browser.left() + 118);
        x = std::max(x, r.right() + 1 + 16);
        pos = QPoint(x, centredY(browser));
        ArrowPos = 1;
        ArrowRect = r;
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
        // Indexed by StepIndex - 3, so the order must follow the steps: files, templates, effects,
        // transitions.
        QPushButton* page[] = {f.ButtonPageAdd, f.ButtonPageTemplates, f.ButtonPageEffects,
                               f.ButtonPageTrans};
        StepControlRects.push_back(controlRect(page[StepIndex - 3]));
        QRect browser, line = controlRect(f.TimeLine);
        if (StepIndex == 3) {
            browser = controlRect(f.BrowserImages);
            // The highlight covers two rows of thumbnails and their titles instead of the whole
            // browser, which leaves space for the long arrow below.
            browser.setHeight(2 * f.BrowserImages->ThumbHeight + 2 * f.PanelTitleFiles->height());
            // The top moves up to include the panel with the add button, which stands above the
            // timeline. The right edge then stops just behind that button or at the browser's
            // edge, whichever comes first.
            line.setTop(line.top() - f.PanelFilesBottom->height() - 8);
            line.setRight(std::min(controlRect(f.ButtonAddFiles).right() + 6, browser.right()));
        } else if (StepIndex == 4) {
            browser = controlRect(f.BrowserTemplates);
            line.setRight(std::min(controlRect(f.ButtonAddTemplates).right() + 6, browser.right()));
        } else {
            TThumbnailGrid* grid = StepIndex == 5 ? f.BrowserEffects : f.BrowserTransitions;
            QWidget* bottomPanel = StepIndex == 5 ? f.PanelEffectsBottom : f.PanelTransitionsBottom;
            browser = controlRect(grid);
            line.setTop(line.top() - bottomPanel->height() - 8);
            browser.setHeight(std::min(browser.height(), 2 * grid->ThumbHeight + 16));
            // Keeps 24 pixels between the two highlights for the arrow. With the lower one
            // starting at 600 and the browser ending at 590, the browser's highlight is cut at
            // 576.
            if (line.top() - browser.bottom() < 24) browser.setBottom(line.top() - 24);
            line.setRight(std::min(controlRect(bottomPanel).right(), browser.right()));
        }
        StepControlRects.push_back(browser);
        StepControlRects.push_back(line);
        const int gap = int(std::lround((StepIndex == 4 ? 20 : 40) * k));
        // In step 3 the bubble stands beside the lower highlight, in steps 4 to 6 beside the
        // browser. The height and ArrowRect below follow the same choice and must stay in line
        // with it.
        pos = QPoint((StepIndex == 3 ? line.right() : browser.right()) + gap,
                     centredY(StepIndex == 3 ? line : browser));
        ArrowPos = 1;
        ArrowRect = StepIndex == 3 ? line : browser;
        if (StepIndex == 4) {
            LongArrowRect1 = browser;
            LongArrowRect2 = line;
            // Form 3 leaves the browser downwards and comes in at the right end of the timeline
            // highlight, without the gap test used for the other steps.
            LongArrowPos = 3;
        } else {
            longArrow(browser, line);
        }
        break;
    }
    case 7: {
        StepControlRects.push_back(controlRect(f.ButtonPageMusic));
        QRect music = controlRect(f.ButtonMusicLibrary);
        // One highlight spans both music buttons, counting 8 pixels between them.
        music.setHeight(f.ButtonMusicLibrary->height() + f.ButtonAddMusicFromFile->height() + 8);
        music.adjust(-16, -8, 16, 8);
        StepControlRects.push_back(music);
        const QRect line = controlRect(f.TimeLine);
        const int bandBottom = line.bottom() - f.ButtonModeTimeLine1->height() - int(std::lround(8 * k));
        QRect band(line.left(), bandBottom - int(std::lround(60 * k)), line.width(),
                   int(std::lround(60 * k)));
        // The band grows by 8 pixels above and below but shrinks by 8 at each side. At factor 1,
        // with the timeline's bottom at 900 and a button 30 high, it runs from 802 to 861 before
        // this and from 794 to 869 after it.
        band.adjust(8, -8, -8, 8);
        StepControlRects.push_back(band);
        pos = QPoint(music.right() + int(std::lround(60 * k)), centredY(music));
        ArrowPos = 1;
        ArrowRect = music;
        LinePos = 2;
        LineRect = band;
        break;
    }
    case 8: {
        QRect player = controlRect(f.PanelRight);
        // A panel reaching past the left edge is cut at 0, so its highlight and the bubble's place
        // are counted from the visible part.
        player.setLeft(std::max(0, player.left()));
        StepControlRects.push_back(player);
        pos = QPoint(std::max(0, player.left() - int(std::lround(40 * k)) - bw),
                     std::min(centredY(player), height() - bh));
        ArrowPos = 3;
        ArrowRect = player;
        break;
    }
    default: {
        // Looked up by its object name. If there is none, controlRect gives an empty rectangle,
        // which the 4-pixel margin turns into a small square in the top-left corner.
        QWidget* save = f.findChild<QWidget*>(QStringLiteral("ButtonSaveVideo"));
        const QRect button = controlRect(save).adjusted(-4, -4, 4, 4);
        StepControlRects.push_back(button);
        pos = QPoint(width() - bw, std::min(button.bottom() + int(std::lround(30 * k)), height() - bh));
        ArrowPos = 4;
        ArrowRect = button;
        break;
    }
    }
    // The bubble stays inside the overlay at every step: beside wide pages
    // in a small window it would leave it.
    pos = keepInside(pos);
    // If the limit above pushed the bubble back over the highlighted control, the connecting line
    // would start behind the bubble's edge. It now starts at that edge at the latest. The
    // highlight itself is a separate copy and keeps its size.
    if (StepIndex >= 3 && StepIndex <= 7) ArrowRect.setRight(std::min(ArrowRect.right(), pos.x()));
    setBubble(StepIndex, pos);
}

// With SkipPaintStep the places are not measured again: the highlights of the last layout stay,
// while the bubble and arrows appear only if their fields are still set. ShowStepDialog clears
// those first to get a picture without them.
void TFormOnboarding::PaintImage32(bool SkipPaintStep) {
    Image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(QColor(0, 0, 0, 160));
    if (!SkipPaintStep) layoutStep();
    QPainter p(&Image);
    p.setRenderHint(QPainter::Antialiasing);
    if (LongArrowPos) {
        const QRect& r1 = LongArrowRect1;
        const QRect& r2 = LongArrowRect2;
        QPointF start, control, end;
        if (LongArrowPos == 1) {
            start = QPointF(r1.center().x(), r1.bottom() + 6);
            control = QPointF(r1.center().x(), (r1.bottom() + r2.top()) / 2.0);
            end = QPointF(r2.center().x(), r2.top() - 8);
        } else if (LongArrowPos == 2) {
            start = QPointF(r1.left() - 6, r1.center().y());
            control = QPointF(r1.left() - 100, (r1.top() + r2.top()) / 2.0);
            end = QPointF(r2.left() + r2.width() / 4.0, r2.top() - 8);
        } else {
            // The curve starts below the part of the browser that reaches past the lower
            // highlight, halfway along it: right edges at 800 and 400 give x = 600.
            const int x0 = r1.right() - (r1.right() - r2.right()) / 2;
            start = QPointF(x0, r1.bottom() + 6);
            control = QPointF(x0, r2.center().y());
            end = QPointF(r2.right() + 8, r2.center().y());
        }
        QPainterPath curve(start);
        curve.quadTo(control, end);
        QPen dashed(kOnboardingBlue, 2);
        dashed.setDashPattern({3, 3});
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        QColor fill = kOnboardingBlue;
        fill.setAlpha(204);
        p.setPen(kOnboardingBlue);
        p.setBrush(fill);
        p.drawEllipse(start, 4, 4);
        // The last twentieth of the curve gives the arrowhead its direction. The lower limit for
        // the length prevents a division by zero when both points coincide.
        const QPointF dir = end - curve.pointAtPercent(0.95);
        const double len = std::max(0.001, std::hypot(dir.x(), dir.y()));
        const QPointF u(dir.x() / len, dir.y() / len), n(-u.y(), u.x());
        // The head in terms of the direction u and its normal n: the tip, two corners 10 pixels
        // back and 5 to each side, and a notch 6 pixels back.
        p.drawPolygon(QPolygonF{end, end - u * 10 + n * 5, end - u * 6, end - u * 10 - n * 5});
    }
    if (!StepBitmap.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QRect bubble(StepBitmapPos, StepBitmap.size());
        const QPoint c = bubble.center();
        p.setPen(QPen(kOnboardingLine, 1));
        if (ArrowPos == 1 || ArrowPos == 3) {
            const int from = ArrowPos == 1 ? ArrowRect.right() : ArrowRect.left();
            // The line runs to the bubble's centre. The bubble is painted over it afterwards, so
            // only the part outside remains in view and no exact meeting point is needed.
            p.drawLine(from, c.y(), c.x(), c.y());
        } else if (ArrowPos == 4) {
            // The save button may stand further right than the bubble's centre, so the line takes
            // the larger x. The pointer picture below uses the same expression and must match it.
            const int x = std::max(c.x(), ArrowRect.center().x());
            p.drawLine(x, c.y(), x, ArrowRect.bottom());
        }
        if (LinePos == 2) p.drawLine(c.x(), c.y(), c.x(), LineRect.top());
        p.drawImage(StepBitmapPos, StepBitmap);
        // The pointer pictures at the bubble's edge, towards the control.
        const QImage arrow = ArrowPos == 1 || ArrowPos == 3 || ArrowPos == 4
                                 ? onboardingPicture(QStringLiteral("Arrow%1.png").arg(ArrowPos))
                                 : QImage();
        if (!arrow.isNull()) {
            if (ArrowPos == 1)
                p.drawImage(bubble.left() + 4, c.y() - arrow.height() / 2, arrow);
            else if (ArrowPos == 3)
                p.drawImage(bubble.right() + 1 - arrow.width() - 4, c.y() - arrow.height() / 2, arrow);
            else
                p.drawImage(std::max(c.x(), ArrowRect.center().x()) - arrow.width() / 2,
                            bubble.top() + arrow.height() / 2 - 2, arrow);
        }
    }
    // The highlights: a blue frame, the control itself clear.
    QColor frame = kOnboardingBlue;
    frame.setAlpha(204);
    // The highlights come last so that they also wipe whatever the lines left on the controls.
    // Source mode is essential for the hole: painting transparent in the normal mode would change
    // nothing. From outside in, there are 2 pixels of translucent blue, 2 of solid blue and then
    // the clear control.
    for (const QRect& r : StepControlRects) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(r.adjusted(-4, -4, 4, 4), frame);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r.adjusted(-2, -2, 2, 2), kOnboardingBlue);
        p.fillRect(r, Qt::transparent);
    }
    p.end();
    update();
}

void TFormOnboarding::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Image);
}

void TFormOnboarding::keyPressEvent(QKeyEvent*) {
    // Any key that reaches the overlay itself ends the tour; the step forms handle their own keys.
    EndTour(mrCancel);
}

void TFormOnboarding::mousePressEvent(QMouseEvent*) {
    EndTour(mrCancel);
}

// Works from outside the running step. The result and the flag must be set before done, because
// done lets the step's exec return, and ShowStepDialog then uses the flag to leave without
// overwriting the result or running stepAction.
void TFormOnboarding::EndTour(int Result) {
    ModalResult = Result;
    FEnded = true;
    // The step on screen closes; its loop then sees the tour is over.
    if (FStep) FStep->done(Result);
    if (FLoop) FLoop->quit();
}

// Gets the named step's number after it has finished and prepares what the next one will point at,
// for example opening the page whose button is highlighted next. Steps without a case need no
// preparation.
void TFormOnboarding::stepAction(int Step) {
    TMainForm& f = *FHost;
    // Loads a demo project with the timeline's painting locked. The lock is released on both ways
    // out, since a failed load would otherwise leave it locked; the exception itself goes on to
    // the caller.
    const auto loadDemo = [&f](const char* Name) {
        if (!f.ActionsProject) return;
        f.TimeLine->LockPaint();
        try {
            f.ActionsProject->LoadProject(ProgramFolder() + QStringLiteral("Resources/Onboarding/") +
                                              QLatin1String(Name),
                                          false, false, true);
        } catch (...) {
            f.TimeLine->UnlockPaint();
            throw;
        }
        f.TimeLine->UnlockPaint();
    };
    switch (Step) {
    case 2: {
        const QString folder = ProgramFolder() + QStringLiteral("Resources/Previews/Vacation/");
        f.ShellTreeView->setCurrentIndex(f.ShellTreeView->Model()->index(folder));
        if (OnboardingSlots().BrowserSetNavigationPath) OnboardingSlots().BrowserSetNavigationPath(folder);
        if (OnboardingSlots().BrowserFindAndSelectFirstPhoto)
            OnboardingSlots().BrowserFindAndSelectFirstPhoto();
        // Stopped after the folder change above, so a preview update waiting in this timer does
        // not fire during the next step.
        f.TimerUpdatePreview->stop();
        break;
    }
    case 3:
        loadDemo("Step2.qvxp");
        f.ButtonPageClick(1);
        f.CategorysTemplates->SetSelectionId(QStringLiteral("titles"));
        if (f.ActionsTitles) f.ActionsTitles->FindAndSelectFirstTitle();
        break;
    case 4:
        loadDemo("Step3.qvxp");
        f.ButtonPageClick(2);
        if (f.ActionsEffects) f.ActionsEffects->FindAndSelectFirstEffect();
        // Scrolls on by two rows, counting 8 pixels between rows: thumbnails 100 high give 2 * 108
        // = 216. The scroll bar limits the value to its range. The next case sets it back to 0.
        f.BrowserEffects->verticalScrollBar()->setValue(f.BrowserEffects->verticalScrollBar()->value() +
                                                        2 * (f.BrowserEffects->ThumbHeight + 8));
        break;
    case 5:
        loadDemo("Step4.qvxp");
        f.BrowserEffects->verticalScrollBar()->setValue(0);
        f.ButtonPageClick(3);
        if (f.ActionsTransitions) f.ActionsTransitions->FindAndSelectFirstTrans();
        break;
    case 6:
        if (f.ButtonModeTimeLine1->OnClick) f.ButtonModeTimeLine1->OnClick();
        if (f.CategoriesTracksList->VeyCategoryItems().Count() > 0)
            f.CategoriesTracksList->SetSelection(f.CategoriesTracksList->VeyCategoryItems().GetItem(0));
        f.ButtonPageClick(4);
        // Lets the events waiting after the page change run now, before the next PaintImage32
        // measures the controls.
        QCoreApplication::processEvents();
        break;
    case 7:
        f.ButtonPlayClick();
        break;
    case 8:
        // The same click handler that started the playback after step 7 is used to end it, so it
        // is called only while something plays.
        if (f.ActionsOpenGL && f.ActionsOpenGL->IsPlaying()) f.ButtonPlayClick();
        break;
    default:
        break;
    }
}

void TFormOnboarding::ShowStepDialog() {
    while (StepIndex < 10 && !FEnded) {
        // Must come before the step form is made, because its constructor reads StepBitmapPos and
        // StepBitmap.
        PaintImage32(false);
        int r = mrCancel;
        {
            TFormOnboardingStep step(StepIndex, this);
            FStep = &step;
            if (StepShown()) StepShown()(&step);
            r = step.exec();
            // Cleared before the form goes out of scope, so EndTour cannot reach a destroyed form.
            FStep = nullptr;
            // Rejected is 0, and Exec takes a ModalResult of 0 for no result at all.
            if (r == QDialog::Rejected) r = mrCancel;
        }
        // A press on the overlay ended the tour: its result stands.
        if (FEnded) return;
        // Step 8 runs its action even when it is skipped, because that action stops the playback
        // started after step 7.
        if (r == mrOk || StepIndex == 8) {
            // Without the bubble and arrows only the dimming and the highlights stay on screen
            // while stepAction works, which can take a while when it loads a project.
            StepBitmap = QImage();
            ArrowPos = LongArrowPos = LinePos = 0;
            ArrowRect = QRect();
            PaintImage32(true);
            stepAction(StepIndex);
        }
        if (r != mrOk) {
            ModalResult = r;
            return;
        }
        ++StepIndex;
    }
    // Reached with all ten steps confirmed; each other way out has set its result already.
    if (!FEnded) ModalResult = mrOk;
}

int TFormOnboarding::Exec() {
    show();
    setFocus();
    // The steps run once the overlay is up, from the event loop.
    QEventLoop loop;
    FLoop = &loop;
    // ShowStepDialog blocks in the dialogs' own loops, so this one call lasts for the whole tour,
    // and the quit after it lets Exec go on.
    QTimer::singleShot(10, this, [this, &loop] {
        if (!FEnded) ShowStepDialog();
        loop.quit();
    });
    if (!FEnded) loop.exec();
    FLoop = nullptr;
    hide();
    return ModalResult ? ModalResult : mrCancel;
}

int ShowOnboarding(TMainForm* Form, QObject* Sender) {
    if (!Form) return mrCancel;
    // The offer is counted before the other checks, so one refused for a hidden or minimized
    // window uses up the first offer too. Settings that cannot be opened also refuse a tour asked
    // for through Sender.
    const int count = countOnboardingOffer();
    if (count < 0) return mrCancel;
    // Shown by the program only at the first offer, and never over a window
    // the user cannot see.
    if ((count > 1 && !Sender) || Form->isMinimized() || (!Sender && Form->isHidden())) return mrCancel;
    // The timer is kept from firing during the tour and is started again afterwards only if it was
    // running before.
    const bool activate = Form->TimerOnActivate->isActive();
    Form->TimerOnActivate->stop();
    Form->update();
    Form->raise();
    int r = mrCancel;
    {
        TFormOnboarding overlay(Form);
        // Painted before Exec shows the overlay, so its first appearance already has a picture.
        // The block ends the overlay's life before the window's state is restored below.
        overlay.PaintImage32(false);
        r = overlay.Exec();
    }
    if (activate) Form->TimerOnActivate->start();
    if (!Sender) {
        // After the program's own tour the user's folder and an empty project come back.
        if (Form->StandIns().ShellTreeViewChange)
            Form->StandIns().ShellTreeViewChange(Form->ShellTreeFolder());
        // The flag is cleared before the new project is begun, so the demo project left by the
        // tour no longer counts as changed.
        if (Form->ActionsProject) Form->ActionsProject->IsModified = false;
        Form->ItemNewProjectClick(nullptr);
    }
    // After the program's own tour the note appears whatever the result, since it tells where the
    // tour can be found again. After a requested one it appears only if all steps were completed.
    if (!Sender || r == mrOk) {
        // At most one note exists: an earlier one still open goes first, and deleting null does
        // nothing.
        delete FormOnboardingFinish.data();
        auto* note =
            new TFormOnboardingFinish(QApplication::activeWindow() ? QApplication::activeWindow() : Form);
        // Used when there is no menu label to point at: the middle of the window's top edge.
        QPoint at = Form->mapToGlobal(QPoint(Form->width() / 2, 0));
        // Below the menu bar's last label, Help.
        if (Form->ActionsGUI && !Form->ActionsGUI->MainMenuItems.empty())
            if (const QLabel* label = Form->ActionsGUI->MainMenuItems.back().LabelMenu)
                at = label->mapToGlobal(QPoint(label->width() / 2, label->height()));
        note->move(at.x() - 72, at.y());
        note->show();
        FormOnboardingFinish = note;
    }
    return r;
}
