/*
 * Shows the half-transparent picture that accompanies a drag. ShowDrag sizes the window, picks one
 * of two stacked labels and places it; the resize handler keeps both labels as large as the
 * window. A press hides the overlay and tells the owner of the drag through a callback, and an
 * activation is passed on to another window. The constructor and destructor keep the global
 * pointer in step with the instance.
 */
#include "DlgDragDrop.h"

#include "MainForm.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

TDragDropForm* DragDropForm = nullptr;

namespace {

// Several items: three stacked cards.
QPixmap stockPicture(const QSize& Size) {
    // For 140x140 a card is 93x93 and 47 pixels are left over, so the corners are (0,47), (23,23)
    // and (47,0): the cards climb to the right, the lightest on top.
    QPixmap pixmap(Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = Size.width() * 2 / 3, h = Size.height() * 2 / 3;
    for (int i = 0; i < 3; ++i) {
        const QRect r(i * (Size.width() - w) / 2, (2 - i) * (Size.height() - h) / 2, w, h);
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(120 + 40 * i, 160 + 30 * i, 220));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
    }
    return pixmap;
}

} // namespace

TDragDropForm::TDragDropForm(QWidget* Owner)
    : QWidget(Owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("DragDropForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(125.0 / 255.0);
    resize(140, 140);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    for (QLabel* image : {Image1, Image2}) {
        image->setAlignment(Qt::AlignCenter);
        image->setScaledContents(false);
    }
    Image2->hide();
    DragDropForm = this;
}

TDragDropForm::~TDragDropForm() {
    // The test keeps a newer instance registered when an older one is destroyed.
    if (DragDropForm == this) DragDropForm = nullptr;
}

void TDragDropForm::ShowDrag(const QSize& Size, const QImage& Picture, const QPoint& TopLeft) {
    resize(Size);
    const bool stock = Picture.isNull();
    Image1->setVisible(!stock);
    Image2->setVisible(stock);
    // The thumbnail keeps its proportions: 200x100 in a 140x140 overlay becomes 140x70, centred by
    // the label.
    if (stock)
        Image2->setPixmap(stockPicture(Size));
    else
        Image1->setPixmap(
            QPixmap::fromImage(Picture.scaled(Size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    move(TopLeft);
    show();
    raise();
}

void TDragDropForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The constructor resizes before the labels exist; this is still in order, because Qt holds
    // back the resize event of a hidden widget until it is shown.
    Image1->setGeometry(rect());
    Image2->setGeometry(rect());
}

void TDragDropForm::mousePressEvent(QMouseEvent*) {
    // Hidden first, so the callback runs with the overlay already gone. The callback is optional,
    // and calling an empty one would throw.
    hide();
    if (OnCancelDrag) OnCancelDrag();
}

void TDragDropForm::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // The overlay never keeps the focus: it goes back to the window behind.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (QWidget* main =
                MainForm && MainForm->isVisible() ? static_cast<QWidget*>(MainForm) : parentWidget())
            main->activateWindow();
    }
}
