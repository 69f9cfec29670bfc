/*
 * Supplies the building blocks of a wizard window and its links to the host program. The Create
 * functions and AddWizardPage build widgets owned by the parent they are given and return them for
 * the wizard to fill and connect. OnWizardEvent is the general event hook, and
 * FollowWizardPlayerSize is built on it. The host is reached through the callbacks of
 * WizardPreview, each tested before its call because it may be unset.
 */
#include "WizardFrame.h"

#include "FormWizard.h"
#include "InterfaceTexts.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindowStateChangeEvent>

#include <utility>

QWidget* CreateWizardHeader(QWidget* Parent, const QString& ImageName, const QString& LabelName,
                            QLabel*& ImageHeader, QLabel*& LabelHeader, QHBoxLayout*& Row) {
    auto* header = new QWidget(Parent);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel, so the labels inside it do not take over the white background
    // and the border.
    header->setStyleSheet(
        QStringLiteral("#PanelHeader { background: white; border-bottom: 1px solid #D8D8D8; }"));
    Row = new QHBoxLayout(header);
    Row->setContentsMargins(16, 8, 16, 8);
    ImageHeader = new QLabel(header);
    ImageHeader->setObjectName(ImageName);
    LabelHeader = new QLabel(header);
    LabelHeader->setObjectName(LabelName);
    QFont hf = LabelHeader->font();
    hf.setPointSize(hf.pointSize() + 4);
    LabelHeader->setFont(hf);
    Row->addWidget(ImageHeader);
    Row->addSpacing(12);
    // The title takes the spare width, so widgets added to Row later end up at the right edge.
    Row->addWidget(LabelHeader, 1);
    return header;
}

QPushButton* CreateWizardButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setMinimumHeight(30);
    return b;
}

QWidget* AddWizardPage(QStackedWidget* Pages, const char* Name) {
    auto* page = new QWidget(Pages);
    page->setObjectName(QLatin1String(Name));
    Pages->addWidget(page);
    return page;
}

TWizardBottomRow CreateWizardBottomRow(QWidget* Parent, const char* CancelName) {
    TWizardBottomRow bottom;
    bottom.Panel = new QWidget(Parent);
    bottom.Panel->setObjectName(QStringLiteral("PanelBottom"));
    bottom.Row = new QHBoxLayout(bottom.Panel);
    bottom.Row->setContentsMargins(16, 10, 16, 12);
    bottom.Back = CreateWizardButton(bottom.Panel, "ButtonBack", QStringLiteral("Назад"));
    bottom.Next = CreateWizardButton(bottom.Panel, "ButtonNext", CAPTION_NEXT);
    bottom.Cancel = CreateWizardButton(bottom.Panel, CancelName, QStringLiteral("Отмена"));
    for (QPushButton* b : {bottom.Back, bottom.Next, bottom.Cancel})
        b->setMinimumWidth(110);
    bottom.Next->setDefault(true);
    // The stretch pushes the buttons to the right; widgets for the left side have to be inserted
    // before it.
    bottom.Row->addStretch(1);
    bottom.Row->addWidget(bottom.Back);
    bottom.Row->addWidget(bottom.Next);
    bottom.Row->addSpacing(12);
    bottom.Row->addWidget(bottom.Cancel);
    return bottom;
}

void MinimizeProgramWithWizard(QWidget* Wizard, QEvent* Event) {
    if (Event->type() != QEvent::WindowStateChange || !(Wizard->windowState() & Qt::WindowMinimized)) return;
    // Hidden windows are left out because showMinimized would also make them visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Wizard && w->isVisible() && !w->isMinimized()) w->showMinimized();
}

namespace {

class TWizardEventHook : public QObject {
public:
    TWizardEventHook(QObject* Owner, std::function<void(QEvent*)> Act)
        : QObject(Owner), FAct(std::move(Act)) {}

protected:
    // Runs before the target handles the event, which then goes on because the base filter returns
    // false. FAct must not delete the target: the hook is its child and is still in use after the
    // call.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (FAct) FAct(Event);
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(QEvent*)> FAct;
};

} // namespace

void OnWizardEvent(QWidget* Target, std::function<void(QEvent*)> Act) {
    Target->installEventFilter(new TWizardEventHook(Target, std::move(Act)));
}

void RefreshHostBeforeWizardFinish(int Result) {
    const TWizardPreviewLinks& host = WizardPreview();
    if (host.Stop) host.Stop();
    // Handles the events pending after the stop before the slides are redrawn.
    QApplication::processEvents();
    if (host.UpdatePreviewSlides) host.UpdatePreviewSlides();
    if (Result == 1 && host.UpdateTime) host.UpdateTime();
}

void FollowWizardPlayerSize(QWidget* Panel) {
    OnWizardEvent(Panel, [Panel](QEvent* Event) {
        if (Event->type() != QEvent::Resize) return;
        const TWizardPreviewLinks& host = WizardPreview();
        if (!host.PlayerResized) return;
        // The size reported is that of the area around the panel; the panel's own is used only
        // when it has no parent.
        const QWidget* area = Panel->parentWidget();
        host.PlayerResized(area ? area->size() : Panel->size());
    });
}

void PaintWizardSelection(QPainter& P, const QRect& Row, const QColor& ListColour) {
    // Only exact, opaque white counts as light: #FEFEFE already gets the orange gradient.
    const bool light = ListColour == QColor(Qt::white);
    QLinearGradient g(Row.topLeft(), Row.bottomLeft());
    g.setColorAt(0, light ? QColor(0x9A, 0xEA, 0xFD) : QColor(0xFF, 0xE8, 0x90));
    g.setColorAt(1, light ? QColor(0x48, 0x9D, 0xF2) : QColor(0xF5, 0xA0, 0x50));
    P.fillRect(Row, g);
}
