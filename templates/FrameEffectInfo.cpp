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

namespace {

TEffectInfoHost& hostSlot() {
    static TEffectInfoHost host;
    return host;
}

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
const std::array<TKind, 3> kKinds{{
    {"FormPanZoomInfo", "VERSION1500", "Создавайте эффекты", "ПЛАВНОГО МАСШТАБИРОВАНИЯ ИЛИ ПАНОРАМЫ"},
    {"FormAnimPhotoInfo", "VERSION1950", "Оживите ваши фотографии", "С ПОМОЩЬЮ НОВОЙ ФУНКЦИИ ПРОГРАММЫ"},
    {"FormAnimPathInfo", "VERSION2200", "Покажите свое путешествие", "С ПОМОЩЬЮ АНИМИРОВАННЫХ КАРТ"},
}};

// The panel's picture: a drawn stand-in, so the panel never shows empty.
QPixmap introPicture(int RunTag, const QSize& Size) {
    QImage img(Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colors[] = {QColor(40, 160, 90), QColor(200, 60, 160), QColor(230, 110, 30)};
    p.setPen(Qt::NoPen);
    p.setBrush(colors[std::clamp(RunTag - 1, 0, 2)]);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(Size)).adjusted(2, 2, -2, -2), 10, 10);
    return QPixmap::fromImage(img);
}

void showPanel(int RunTag) {
    const TEffectInfoHost& host = hostSlot();
    QPointer<TFormEffectInfo>& slot = panels()[size_t(RunTag - 1)];
    if (slot || !host.PanelRight) return;
    auto* panel = new TFormEffectInfo(host.PanelRight, RunTag);
    ApplySkinIfAny(panel);
    slot = panel;
    panel->UpdateBounds();
    panel->show();
    if (RunTag == 1 && host.PanelPlayerTop) host.PanelPlayerTop->raise();
    if (host.PanelPlayerBottom) host.PanelPlayerBottom->raise();
}

void hidePanel(int RunTag) {
    QPointer<TFormEffectInfo>& slot = panels()[size_t(RunTag - 1)];
    delete slot.data();
    slot = nullptr;
}

} // namespace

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
    ImageClient->setPixmap(introPicture(FRunTag, QSize(300, 52)));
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
        ImageAnimation->setPixmap(introPicture(FRunTag, QSize(174, 116)));
        ImageAnimation->resize(174, 116);
    }
    TranslateForm(this, QString::fromLatin1(kind.Section));
}

void TFormEffectInfo::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ImageClient->setGeometry(1, 1, std::max(0, width() - 2), 52);
    LabelTitle1->setGeometry(0, 57, width(), 28);
    LabelTitle2->setGeometry(0, 89, width(), 28);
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
    setGeometry(2, 6 + (area - height()) / 2, std::max(0, host.PanelRight->width() - 4), height());
    ButtonRun->setVisible(host.ButtonApplyEffect && host.ButtonApplyEffect->isEnabled());
}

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

TFormEffectInfo* EffectInfoPanel(int RunTag) {
    return RunTag >= 1 && RunTag <= 3 ? panels()[size_t(RunTag - 1)].data() : nullptr;
}

void ShowEffectInfoForTag(int Tag) {
    if (Tag == kEffectTagPanZoom) ShowPanZoomInfo();
    if (Tag == kEffectTagAnimPhoto) ShowAnimPhotoInfo();
    if (Tag == kEffectTagAnimPath) ShowAnimPathInfo();
}
