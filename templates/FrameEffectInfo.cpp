/*
 * Builds, places and frees the three intro panels that cover the right panel, and forwards their
 * Run click to the host. The host's widgets and the panel slots are function-local statics shared
 * by the free functions and the panel class, so the host has to be set before a show call can do
 * anything. Showing creates a panel, skins it, stores it in its slot and places it; hiding deletes
 * it. Run tags count from 1 while the tables and slots count from 0, hence the repeated "- 1".
 */
#include "FrameEffectInfo.h"

#include "ActionsEffects.h"
#include "ActionsSkins.h"
#include "Localization.h"
#include "ProgramFolder.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

TEffectInfoHost& hostSlot() {
    static TEffectInfoHost host;
    return host;
}

// Guarded pointers, because a panel is a child of the host's right panel and dies with it; its
// slot then reads null instead of dangling.
std::array<QPointer<TFormEffectInfo>, 3>& panels() {
    static std::array<QPointer<TFormEffectInfo>, 3> p;
    return p;
}

struct TKind {
    const char* Name;
    const char* Section;
    const char* Title1;
    const char* Title2;
};
// The order is the Run tag's: entry 0 belongs to tag 1. The Cyrillic titles are read back with
// fromUtf8, so the source has to stay UTF-8.
const std::array<TKind, 3> kKinds{{
    {"FormPanZoomInfo", "VERSION1500", "Создавайте эффекты", "ПЛАВНОГО МАСШТАБИРОВАНИЯ ИЛИ ПАНОРАМЫ"},
    {"FormAnimPhotoInfo", "VERSION1950", "Оживите ваши фотографии", "С ПОМОЩЬЮ НОВОЙ ФУНКЦИИ ПРОГРАММЫ"},
    {"FormAnimPathInfo", "VERSION2200", "Покажите свое путешествие", "С ПОМОЩЬЮ АНИМИРОВАННЫХ КАРТ"},
}};

QColor introColour(int RunTag) {
    const QColor colors[] = {QColor(40, 160, 90), QColor(200, 60, 160), QColor(230, 110, 30)};
    return colors[std::clamp(RunTag - 1, 0, 2)];
}

// The panel's picture, drawn: the panel's whole face, empty where the titles
// and the Run button lie, a framed picture between them.
QPixmap introPicture(int RunTag, const QSize& Size) {
    QImage img(Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(introColour(RunTag));
    // For a 656x405 face the frame runs from y 126 to 319 and is 420 wide, starting at x 118. On a
    // very low face it still keeps 40 pixels of height.
    const int top = 126, bottom = std::max(top + 40, Size.height() - 86);
    const int width = std::min(Size.width() - 40, 420);
    p.drawRoundedRect(QRectF((Size.width() - width) / 2.0, top, width, bottom - top), 10, 10);
    return QPixmap::fromImage(img);
}

// One frame of the living photo's animation: a lake whose ripples drift and
// a sun that rises and sets with the phase (0..Frames-1).
QPixmap introAnimationFrame(const QSize& Size, int Phase, int Frames) {
    // The image starts uninitialised; the sky and water rectangles together cover every pixel, so
    // no fill is needed first.
    QImage img(Size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = double(Phase) / Frames;
    const int horizon = Size.height() * 3 / 5;
    p.fillRect(QRect(0, 0, Size.width(), horizon), QColor(150, 200, 240));
    p.fillRect(QRect(0, horizon, Size.width(), Size.height() - horizon), QColor(40, 110, 170));
    // Goes from 0 at phase 0 to 1 at half the cycle and back, so the last frame leads into the
    // first without a jump.
    const double rise = 0.5 - 0.5 * std::cos(2 * M_PI * t);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(Size.width() * 0.7, horizon - 10 - rise * horizon * 0.5), 14, 14);
    p.setPen(QPen(QColor(200, 230, 255), 2));
    for (int row = 0; row < 4; ++row) {
        const int y = horizon + 8 + row * (Size.height() - horizon - 10) / 4;
        // Ripples repeat every 40 pixels and drift 40 per cycle, so the loop closes. Phase 6 of 24
        // in row 1 gives 10 + 13 = 23.
        const int shift = int(t * 40 + row * 13) % 40;
        for (int x = -40 + shift; x < Size.width(); x += 40)
            p.drawLine(x, y, x + 18, y);
    }
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, Size.width() - 3, Size.height() - 3));
    return QPixmap::fromImage(img);
}

constexpr int kIntroAnimationFrames = 24;

// RunTag indexes the slots unchecked and must be 1..3. A panel that already exists is left as it
// is, not placed again.
void showPanel(int RunTag) {
    const TEffectInfoHost& host = hostSlot();
    QPointer<TFormEffectInfo>& slot = panels()[size_t(RunTag - 1)];
    if (slot || !host.PanelRight) return;
    auto* panel = new TFormEffectInfo(host.PanelRight, RunTag);
    ApplySkinIfAny(panel);
    slot = panel;
    panel->UpdateBounds();
    panel->show();
    // A new child lies above its siblings, so the player bars are raised back over it; the top bar
    // only for tag 1.
    if (RunTag == 1 && host.PanelPlayerTop) host.PanelPlayerTop->raise();
    if (host.PanelPlayerBottom) host.PanelPlayerBottom->raise();
}

// Deletes at once, and does nothing for an empty slot. It must not run inside the panel's own
// click handler.
void hidePanel(int RunTag) {
    QPointer<TFormEffectInfo>& slot = panels()[size_t(RunTag - 1)];
    delete slot.data();
    slot = nullptr;
}

} // namespace

// Copies the struct but not the widgets, which stay the caller's and must outlive their use here.
// Panels already shown move only at the next bounds update.
void SetEffectInfoHost(const TEffectInfoHost& Host) {
    hostSlot() = Host;
}

const TEffectInfoHost& EffectInfoHost() {
    return hostSlot();
}

TFormEffectInfo::TFormEffectInfo(QWidget* Parent, int RunTag)
    : QWidget(Parent), FRunTag(std::clamp(RunTag, 1, 3)) {
    const TKind& kind = kKinds[size_t(FRunTag - 1)];
    setObjectName(QString::fromLatin1(kind.Name));
    // The panel is still hidden, so Qt holds the resize event back until it is shown; resizeEvent
    // uses the children created below without checking them.
    resize(658, 407);
    if (Parent) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Parent->palette().color(QPalette::Window));
        setPalette(pal);
    }
    ImageClient = new QLabel(this);
    ImageClient->setObjectName(QStringLiteral("ImageClient"));
    ImageClient->setAlignment(Qt::AlignCenter);
    ImageClient->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelTitle1 = new QLabel(QString::fromUtf8(kind.Title1), this);
    LabelTitle1->setObjectName(QStringLiteral("LabelTitle1"));
    LabelTitle2 = new QLabel(QString::fromUtf8(kind.Title2), this);
    LabelTitle2->setObjectName(QStringLiteral("LabelTitle2"));
    for (QLabel* l : {LabelTitle1, LabelTitle2})
        l->setAlignment(Qt::AlignCenter);
    ButtonRun = new QPushButton(QStringLiteral("Создать эффект"), this);
    ButtonRun->setObjectName(QStringLiteral("ButtonRun"));
    ButtonRun->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonRun->resize(166, 45);
    QObject::connect(ButtonRun, &QPushButton::clicked, this, [this] { ButtonRunClick(); });
    if (FRunTag == 2) {
        ImageAnimation = new QLabel(this);
        ImageAnimation->setObjectName(QStringLiteral("ImageAnimation"));
        ImageAnimation->resize(174, 116);
        ImageAnimation->setPixmap(introAnimationFrame(ImageAnimation->size(), 0, kIntroAnimationFrames));
        // The animated picture runs while the panel lives.
        TimerAnimation = new QTimer(this);
        // 24 frames at 80 ms make a loop of about 1.9 seconds.
        TimerAnimation->setInterval(80);
        QObject::connect(TimerAnimation, &QTimer::timeout, this, [this] {
            AnimationFrame = (AnimationFrame + 1) % kIntroAnimationFrames;
            ImageAnimation->setPixmap(
                introAnimationFrame(ImageAnimation->size(), AnimationFrame, kIntroAnimationFrames));
        });
        TimerAnimation->start();
    }
    TranslateForm(this, QString::fromLatin1(kind.Section));
}

void TFormEffectInfo::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The picture is the panel's face; the titles and Run lie over it.
    ImageClient->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
    ImageClient->setPixmap(introPicture(FRunTag, ImageClient->size()));
    ImageClient->lower();
    LabelTitle1->setGeometry(0, 57, width(), 28);
    LabelTitle2->setGeometry(0, 89, width(), 28);
    // At 658x407 Run lands at (246, 338), below the picture's lower edge.
    ButtonRun->move((width() - ButtonRun->width()) / 2, height() - ButtonRun->height() - 24);
    if (ImageAnimation) {
        const QPoint c = ImageClient->geometry().center();
        ImageAnimation->move(c.x() + 34, c.y() - ImageAnimation->height() / 2 + 12);
    }
}

void TFormEffectInfo::UpdateBounds() {
    const TEffectInfoHost& host = hostSlot();
    if (!host.PanelRight) return;
    const int bottom =
        host.PanelPlayerBottom ? host.PanelPlayerBottom->y() - 2 : host.PanelRight->height() - 2;
    const int area = bottom - 6;
    // With the bottom bar at y 500, area is 492 and a panel 407 high gets y 6 + 42 = 48. A panel
    // taller than the area gets a smaller y and sticks out at both ends.
    setGeometry(2, 6 + (area - height()) / 2, std::max(0, host.PanelRight->width() - 4), height());
    // Evaluated only here, so a change of the apply button's state shows after another call.
    ButtonRun->setVisible(host.ButtonApplyEffect && host.ButtonApplyEffect->isEnabled());
}

// Checks the apply button again, since Run's visibility may be out of date. The click only arms
// the timer: its timeout comes from the event loop after this handler has returned, so the panel
// can be freed then. The tag is set before the start so that the timeout finds it.
void TFormEffectInfo::ButtonRunClick() {
    const TEffectInfoHost& host = hostSlot();
    if (!host.ButtonApplyEffect || !host.ButtonApplyEffect->isEnabled() || !host.TimerHelper) return;
    host.TimerHelper->stop();
    host.TimerHelper->setProperty("Tag", FRunTag);
    host.TimerHelper->start();
}

void ShowPanZoomInfo() {
    showPanel(1);
}
void ShowAnimPhotoInfo() {
    showPanel(2);
}
void ShowAnimPathInfo() {
    showPanel(3);
}
void HidePanZoomInfo() {
    hidePanel(1);
}
void HideAnimPhotoInfo() {
    hidePanel(2);
}
void HideAnimPathInfo() {
    hidePanel(3);
}

void HideEffectInfoPanels() {
    for (int tag = 1; tag <= 3; ++tag)
        hidePanel(tag);
}

void UpdateEffectInfoBounds() {
    for (const QPointer<TFormEffectInfo>& p : panels())
        if (p) p->UpdateBounds();
}

// Null means either a tag out of range or a panel not shown. The pointer is good only until the
// panel is hidden.
TFormEffectInfo* EffectInfoPanel(int RunTag) {
    return RunTag >= 1 && RunTag <= 3 ? panels()[size_t(RunTag - 1)].data() : nullptr;
}

// Other tags do nothing, and panels already shown stay, so switching between effects needs a hide
// call first.
void ShowEffectInfoForTag(int Tag) {
    if (Tag == kEffectTagPanZoom) ShowPanZoomInfo();
    if (Tag == kEffectTagAnimPhoto) ShowAnimPhotoInfo();
    if (Tag == kEffectTagAnimPath) ShowAnimPathInfo();
}
