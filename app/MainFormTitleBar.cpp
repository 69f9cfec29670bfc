// The host window's drawn title bar: the window has no frame of its own, so
// its top row carries the menu bar's labels, the minimize, restore and close
// buttons, and lets the window be dragged and maximized by a double-click.
#include "MainForm.h"

#include "DrawnIcon.h"
#include "VeyEventsButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr int kWindowTitleBarHeight = 30;

enum class TTitleGlyph { Minimize, Restore, Close };

// The buttons' pictures, drawn in the light colour of the title row.
QIcon titleGlyph(TTitleGlyph Glyph) {
    return DrawnIcon(16, [Glyph](QPainter& p) {
        p.setPen(QPen(QColor(230, 230, 230), 1.5));
        switch (Glyph) {
        case TTitleGlyph::Minimize:
            p.drawLine(QPointF(3, 12.5), QPointF(13, 12.5));
            break;
        case TTitleGlyph::Restore:
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
            break;
        case TTitleGlyph::Close:
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        }
    });
}

// Drag by the title row and the top panel, a double-click maximizes or restores.
class TTitleBarMouse : public QObject {
public:
    explicit TTitleBarMouse(TMainForm* Form) : QObject(Form), FForm(Form) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        TMainForm& f = *FForm;
        const bool dragSurface = Watched == f.ImageTitleBg || Watched == f.PanelMainTop;
        switch (Event->type()) {
        case QEvent::MouseButtonDblClick:
            // The client panel's own double-clicks, not those its children pass up.
            if (dragSurface ||
                (Watched == f.PanelClient &&
                 !f.PanelClient->childAt(static_cast<QMouseEvent*>(Event)->position().toPoint()))) {
                f.IsTitleMoving = false;
                f.ButtonTitleRestoreClick(Watched);
                return true;
            }
            break;
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(Event);
            if (!dragSurface || press->button() != Qt::LeftButton) break;
            f.IsTitleMoving = true;
            f.TitleLastPoint = f.TitleBeginPoint = press->globalPosition().toPoint();
            f.TitleBeginPos = f.pos();
            break;
        }
        case QEvent::MouseMove: {
            if (!f.IsTitleMoving || !dragSurface) break;
            const QPoint cursor = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            if (cursor == f.TitleLastPoint) break;
            if (f.isMaximized()) f.ButtonTitleRestoreClick(f.ButtonTitleRestore);
            f.move(cursor + f.TitleBeginPos - f.TitleBeginPoint);
            f.TitleLastPoint = cursor;
            break;
        }
        case QEvent::MouseButtonRelease:
            if (dragSurface) f.IsTitleMoving = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    TMainForm* FForm;
};

} // namespace

void TMainForm::buildTitleBar() {
    ImageTitleBg = new QWidget(PanelClient);
    ImageTitleBg->setObjectName(QStringLiteral("ImageTitleBg"));
    ImageTitleBg->setFixedHeight(kWindowTitleBarHeight);
    ImageTitleBg->setAutoFillBackground(true);
    QPalette palette = ImageTitleBg->palette();
    palette.setColor(QPalette::Window, QColor(45, 48, 54));
    ImageTitleBg->setPalette(palette);
    static_cast<QVBoxLayout*>(PanelClient->layout())->insertWidget(0, ImageTitleBg);
    auto* row = new QHBoxLayout(ImageTitleBg);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The top panel's buttons (saving the video, the news) stand before the window's own.
    PanelMainTop->setParent(ImageTitleBg);
    auto* top = new QHBoxLayout(PanelMainTop);
    top->setContentsMargins(0, 0, 8, 0);
    top->setSpacing(6);
    VeyEventsButton->setFixedSize(34, kWindowTitleBarHeight);
    top->addWidget(VeyEventsButton);
    row->addWidget(PanelMainTop);
    const std::tuple<QPushButton**, const char*, TTitleGlyph, const char*> buttons[] = {
        {&ButtonTitleMinimize, "ButtonTitleMinimize", TTitleGlyph::Minimize, "Свернуть"},
        {&ButtonTitleRestore, "ButtonTitleRestore", TTitleGlyph::Restore, "Развернуть"},
        {&ButtonTitleClose, "ButtonTitleClose", TTitleGlyph::Close, "Закрыть"}};
    for (const auto& [slot, name, glyph, hint] : buttons) {
        auto* b = new QPushButton(ImageTitleBg);
        b->setObjectName(QLatin1String(name));
        b->setIcon(titleGlyph(glyph));
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(44, kWindowTitleBarHeight);
        b->setToolTip(QString::fromUtf8(hint));
        row->addWidget(b);
        *slot = b;
    }
    connect(ButtonTitleMinimize, &QPushButton::clicked, this, &TMainForm::ButtonTitleMinimizeClick);
    // The restore button is shown pressed while the window is maximized (the
    // browser's button states keep it so); a click toggles between the two.
    ButtonTitleRestore->setCheckable(true);
    connect(ButtonTitleRestore, &QPushButton::clicked, this,
            [this] { ButtonTitleRestoreClick(ButtonTitleRestore); });
    connect(ButtonTitleClose, &QPushButton::clicked, this, &TMainForm::close);
    // The menu bar's labels line up in the title row, after a small margin.
    LabelMenuExample->setParent(PanelClient);
    LabelMenuExample->setText(QStringLiteral("Файл"));
    LabelMenuExample->setContentsMargins(8, 0, 8, 0);
    LabelMenuExample->setStyleSheet(QStringLiteral("color: rgb(230, 230, 230);"));
    LabelMenuExample->adjustSize();
    LabelMenuExample->move(8, (kWindowTitleBarHeight - LabelMenuExample->height()) / 2);
    LabelMenuExample->hide();
    auto* mouse = new TTitleBarMouse(this);
    for (QWidget* surface : {ImageTitleBg, PanelMainTop, PanelClient})
        surface->installEventFilter(mouse);
}

// A layout waits for the event loop; a caption grown longer (a language
// switch) would meanwhile be drawn cut at its old width.
void TMainForm::LayOutTitleBar() {
    if (!ImageTitleBg || !PanelMainTop || !PanelMainTop->layout()) return;
    PanelMainTop->layout()->activate();
    PanelMainTop->updateGeometry();
    ImageTitleBg->layout()->activate();
}

void TMainForm::ButtonTitleMinimizeClick() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void TMainForm::ButtonTitleRestoreClick(QObject* Sender) {
    if (Sender && (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        showNormal();
    else
        showMaximized();
}
