#include "WizardFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWindowStateChangeEvent>

QWidget* CreateWizardHeader(QWidget* Parent, const QString& ImageName, const QString& LabelName,
                            QLabel*& ImageHeader, QLabel*& LabelHeader, QHBoxLayout*& Row) {
    auto* header = new QWidget(Parent);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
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
    Row->addWidget(LabelHeader, 1);
    return header;
}

QPushButton* CreateWizardButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setMinimumHeight(30);
    return b;
}

void MinimizeProgramWithWizard(QWidget* Wizard, QEvent* Event) {
    if (Event->type() != QEvent::WindowStateChange || !(Wizard->windowState() & Qt::WindowMinimized)) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Wizard && w->isVisible() && !w->isMinimized()) w->showMinimized();
}
