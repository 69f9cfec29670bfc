/*
 * Shows the notices in a frameless popup with a pointer towards the control that opened it. ShowEx
 * places the window, records which notices are active, sizes the list to its rows and marks the
 * notices as seen. The list items are empty: the delegate fetches each notice by row number and
 * shares MeasureEventItem with ShowEx, so the painted rows match the reserved height. A press on
 * the list or the empty label, or loss of activation, closes the popup.
 */
#include "DlgEventsList.h"

#include "ActionsSkins.h"
#include "ControlArt.h"
#include "Localization.h"
#include "OnlineHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

constexpr int kEventsPanelWidth = 472;
constexpr int kEventsTitleHeight = 40;
constexpr int kEventsListTop = kEventsTitleHeight + 1;
constexpr int kEventsEmptyPanelHeight = 200;
constexpr int kEventsMinRowHeight = 54;

// Indexed by a notice's EventType through TypeImages, so the order here must follow the type
// numbers.
const char* const kTypePictures[] = {"Events.Article", "Events.Lesson",    "Events.Sale",
                                     "Events.News",    "Events.Templates", "Events.Others"};

QFont eventsListFont(const QFont& Base, bool Bold) {
    QFont f = Base;
    f.setBold(Bold);
    return f;
}

// Draws the rows of the list box from the notices of the form.
class TEventRowDelegate : public QStyledItemDelegate {
public:
    // The form is the parent and deletes the delegate; setItemDelegate does not take ownership.
    explicit TEventRowDelegate(TFormEventsList* Form) : QStyledItemDelegate(Form), FForm(Form) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& Index) const override {
        const int row = Index.row();
        const TVeyEvent* e = FForm->VeyEventList ? FForm->VeyEventList->GetEvent(row) : nullptr;
        // The same measurement gives ShowEx its total height. If the two differed, rows would be
        // cut off or leave a gap, as the list has no scroll bars.
        return QSize(FForm->ListBoxEvents->width(), FForm->MeasureEventItem(FForm->WasEventActive(row), e));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        const int row = Index.row();
        p->save();
        p->fillRect(r, FForm->ColorSubBg);
        const TVeyEvent* e = FForm->VeyEventList ? FForm->VeyEventList->GetEvent(row) : nullptr;
        if (e) {
            QImage picture = e->PngImage;
            // The notice's own picture comes first; the type picture replaces a missing one only
            // when the type lies inside the array.
            if (picture.isNull() && e->EventType < FForm->TypeImages.size())
                picture = FForm->TypeImages[e->EventType];
            const QRect box(r.left() + 8, r.top() + 8, kNoticePictureWidth, kNoticePictureHeight);
            if (!picture.isNull()) {
                // A picture that fits the box keeps its size, so small ones are not blown up; a
                // larger one shrinks with its proportions kept.
                const QSize size = picture.size().boundedTo(box.size()) == picture.size()
                                       ? picture.size()
                                       : picture.size().scaled(box.size(), Qt::KeepAspectRatio);
                QRect at(QPoint(0, 0), size);
                at.moveCenter(box.center());
                p->setRenderHint(QPainter::SmoothPixmapTransform);
                p->drawImage(at, picture);
            }
            // A QRect built from two points includes both, hence the -1: the title covers offsets
            // 8 to 21, 14 pixels.
            const QRect title(QPoint(r.left() + 64, r.top() + 8), QPoint(r.right() - 8, r.top() + 22 - 1));
            p->setFont(eventsListFont(FForm->ListBoxEvents->font(), true));
            p->setPen(FForm->ColorTitle);
            const QString oneLine = QString(e->Title).replace(QLatin1String("\r\n"), QLatin1String(" "));
            p->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        p->fontMetrics().elidedText(oneLine, Qt::ElideRight, title.width()));
            // These margins mirror MeasureEventItem: 64 on the left, 26 above, 8 on the right and
            // below. Change them together, or text that was measured to fit will be elided.
            const QRect text(QPoint(r.left() + 64, r.top() + 26), QPoint(r.right() - 8, r.bottom() - 8));
            p->setFont(eventsListFont(FForm->ListBoxEvents->font(), FForm->WasEventActive(row)));
            p->setPen(FForm->ColorText);
            drawWrappedElided(*p, text, e->Text);
        }
        p->setPen(FForm->ColorBorder);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p->restore();
    }

private:
    // Word-wrapped in Area; the last line that fits ends with an ellipsis
    // when text is left over.
    static void drawWrappedElided(QPainter& p, const QRect& Area, const QString& Text) {
        const QFontMetrics m = p.fontMetrics();
        const QStringList words =
            QString(Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(' ');
        // At least one line is drawn, even when the area is lower than a line.
        const int lineCount = std::max(1, Area.height() / m.lineSpacing());
        const QRect all = m.boundingRect(Area, Qt::TextWordWrap, Text);
        // Text that fits is left to Qt's own wrapping; the manual wrap below serves only text that
        // needs an ellipsis.
        if (all.height() <= Area.height()) {
            p.drawText(Area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text);
            return;
        }
        // Lines as the wrap makes them, the last one elided.
        QStringList lines;
        QString line;
        for (const QString& w : words) {
            const QString next = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            // A single word wider than the area stays on a line of its own, without an empty line
            // before it, and is elided when drawn.
            if (m.horizontalAdvance(next) > Area.width() && !line.isEmpty()) {
                lines << line;
                line = w;
            } else {
                line = next;
            }
        }
        lines << line;
        for (int i = 0; i < std::min<int>(lineCount, lines.size()); ++i) {
            QString shown = lines[i];
            if (i == lineCount - 1 && lines.size() > lineCount) shown = lines.mid(i).join(QLatin1Char(' '));
            shown = m.elidedText(shown, Qt::ElideRight, Area.width());
            p.drawText(QRect(Area.left(), Area.top() + i * m.lineSpacing(), Area.width(), m.lineSpacing()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        }
    }

    TFormEventsList* FForm;
};

} // namespace

// Returns a reference so that a caller can install its own monitor lookup; while it is empty,
// ShowEx asks Qt for the screen.
TMonitorRectAt& EventsMonitorRectAt() {
    static TMonitorRectAt monitorAt;
    return monitorAt;
}

TFormEventsList::TFormEventsList(QWidget* Owner) : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormEventsList"));
    // Lets the screen show through beside the pointer, where paintEvent draws nothing.
    setAttribute(Qt::WA_TranslucentBackground);
    PanelEvents = new QWidget(this);
    PanelEvents->setObjectName(QStringLiteral("PanelEvents"));
    PanelEvents->setAutoFillBackground(true);
    // The offset leaves 1 pixel on the left for the outline and 9 above for the pointer and the
    // top edge.
    PanelEvents->setGeometry(1, 9, kEventsPanelWidth, kEventsEmptyPanelHeight);
    LabelTitle = new QLabel(QStringLiteral("Уведомления"), PanelEvents);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    QFont titleFont(QStringLiteral("Open Sans"));
    titleFont.setPixelSize(13);
    LabelTitle->setFont(titleFont);
    LabelTitle->setGeometry(16, 0, kEventsPanelWidth - 32, kEventsTitleHeight);
    ShapeTopSeparator = new QWidget(PanelEvents);
    ShapeTopSeparator->setObjectName(QStringLiteral("ShapeTopSeparator"));
    ShapeTopSeparator->setAutoFillBackground(true);
    ShapeTopSeparator->setGeometry(0, kEventsTitleHeight, kEventsPanelWidth, 1);
    LabelEmpty = new QLabel(QStringLiteral("Нет записей..."), PanelEvents);
    LabelEmpty->setObjectName(QStringLiteral("LabelEmpty"));
    LabelEmpty->setAlignment(Qt::AlignCenter);
    LabelEmpty->setAutoFillBackground(true);
    LabelEmpty->setGeometry(0, kEventsListTop, kEventsPanelWidth, kEventsEmptyPanelHeight - kEventsListTop);
    LabelEmpty->installEventFilter(this);
    ListBoxEvents = new QListWidget(PanelEvents);
    ListBoxEvents->setObjectName(QStringLiteral("ListBoxEvents"));
    ListBoxEvents->setFrameShape(QFrame::NoFrame);
    ListBoxEvents->setCursor(Qt::PointingHandCursor);
    // No scroll bars are needed because ShowEx makes the list as high as its rows together.
    ListBoxEvents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxEvents->setUniformItemSizes(false);
    ListBoxEvents->setSelectionMode(QAbstractItemView::NoSelection);
    ListBoxEvents->setFocusPolicy(Qt::NoFocus);
    QFont listBoxFont(QStringLiteral("Open Sans"));
    listBoxFont.setPixelSize(11);
    ListBoxEvents->setFont(listBoxFont);
    ListBoxEvents->setItemDelegate(new TEventRowDelegate(this));
    ListBoxEvents->setGeometry(1, kEventsListTop, kEventsPanelWidth - 2, 0);
    // Mouse presses in an item view reach its viewport, not the list widget, so the filter has to
    // sit there.
    ListBoxEvents->viewport()->installEventFilter(this);
    for (size_t i = 0; i < TypeImages.size(); ++i)
        TypeImages[i] = ControlArt(QLatin1String(kTypePictures[i]));
    TranslateForm(this, QStringLiteral("VERSION1400"));
    ApplySkinIfAny(this);
    // The notices' own colours over the skin's.
    applyColours();
}

TFormEventsList::~TFormEventsList() = default;

void TFormEventsList::applyColours() {
    auto paint = [](QWidget* w, QPalette::ColorRole Role, const QColor& c) {
        // Starting from the widget's current palette keeps the other roles as they were set
        // before.
        QPalette pal = w->palette();
        pal.setColor(Role, c);
        w->setPalette(pal);
    };
    paint(PanelEvents, QPalette::Window, ColorBg);
    paint(ListBoxEvents, QPalette::Base, ColorSubBg);
    paint(ListBoxEvents->viewport(), QPalette::Base, ColorSubBg);
    paint(ShapeTopSeparator, QPalette::Window, ColorBorder);
    paint(LabelTitle, QPalette::WindowText, ColorMainTitle);
    paint(LabelEmpty, QPalette::WindowText, ColorBorder);
    paint(LabelEmpty, QPalette::Window, ColorSubBg);
}

bool TFormEventsList::WasEventActive(int Index) const {
    // Rows outside the recorded flags count as inactive, which covers calls made before ShowEx has
    // filled them.
    return Index >= 0 && size_t(Index) < EventsIsActive.size() && EventsIsActive[size_t(Index)];
}

int TFormEventsList::MeasureEventItem(bool Bold, const TVeyEvent* Event) const {
    if (!Event) return kEventsMinRowHeight;
    const QFontMetrics m(eventsListFont(ListBoxEvents->font(), Bold));
    // The great height lets the text wrap without a limit. At a list width of 470 the text spans x
    // 64 to 461; the inner max keeps the area from turning negative in a narrow list.
    const QRect area(QPoint(64, 26), QPoint(std::max(64, ListBoxEvents->width() - 8) - 1, 26 + 100000));
    const QRect used = m.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Event->Text);
    // The bottom coordinate is inclusive, so 1 is added before the margin of 8: text ending at 60
    // gives a row of 69, and text ending at 45 or above gives the minimum of 54.
    return std::max(kEventsMinRowHeight, used.bottom() + 1 + 8);
}

void TFormEventsList::ShowEx() {
    if (!VeyEventList) return;
    applyColours();
    // Pointer position when there is no sender; the window then stays where it was.
    DstPoint = QPoint(32, 0);
    if (SenderControl) {
        PanelEvents->move(1, 9);
        // The anchor is the middle of the sender's bottom edge. A sender 40 wide at x 100 gives
        // anchor x 120, window x 100 and a pointer at 20 inside the window.
        const QPoint anchor =
            SenderControl->mapToGlobal(QPoint(SenderControl->width() / 2, SenderControl->height()));
        QPoint topLeft(anchor.x() - SenderControl->width() / 2, anchor.y());
        const int w = PanelEvents->width() + 2;
        DstPoint = anchor - topLeft;
        QRect monitor;
        if (EventsMonitorRectAt()) {
            monitor = EventsMonitorRectAt()(anchor);
        } else {
            const QScreen* s = QGuiApplication::screenAt(anchor);
            if (!s) s = QGuiApplication::primaryScreen();
            if (s) monitor = s->geometry();
        }
        // QRect's right edge is inclusive, hence the +1. On a monitor 1920 wide, a window of 474
        // at x 1600 would end at 2074; it moves left by 158 to end at 1916, 4 short of the edge.
        // The pointer moves right by the same 158 and so still meets the sender.
        if (!monitor.isNull() && topLeft.x() + w > monitor.right() + 1) {
            const int shift = topLeft.x() + w - (monitor.right() + 1 - 4);
            topLeft.rx() -= shift;
            DstPoint.rx() += shift;
        }
        move(topLeft);
        resize(w, PanelEvents->height() + 11);
    }
    const int count = VeyEventList->Count();
    // The flags must be recorded before rows are measured, since active rows are bold and may wrap
    // to more lines. Being a copy, they also keep each row's weight unchanged when the notices are
    // marked as seen below.
    EventsIsActive.assign(size_t(count), false);
    for (int i = 0; i < count; ++i)
        EventsIsActive[size_t(i)] = VeyEventList->GetEvent(i)->IsActive();
    ListBoxEvents->clear();
    for (int i = 0; i < count; ++i)
        ListBoxEvents->addItem(QString());
    ListBoxEvents->setVisible(count > 0);
    LabelEmpty->setVisible(count == 0);
    if (count == 0) {
        PanelEvents->resize(PanelEvents->width(), kEventsEmptyPanelHeight);
    } else {
        int rows = 0;
        for (int i = 0; i < count; ++i)
            rows += MeasureEventItem(WasEventActive(i), VeyEventList->GetEvent(i));
        ListBoxEvents->resize(ListBoxEvents->width(), rows);
        // The panel ends 2 pixels above the list's end and so clips the last row's separator,
        // which would otherwise run beside the outline.
        PanelEvents->resize(PanelEvents->width(), ListBoxEvents->y() + rows - 2);
    }
    // Leaves room for the outline's lower edge: a panel ending at y 101 gives a window 104 high,
    // whose last row, 103, holds the line.
    resize(width(), PanelEvents->geometry().bottom() + 1 + 2);
    for (int i = 0; i < count; ++i)
        VeyEventList->GetEvent(i)->UserIsSee = true;
    show();
    raise();
    // The popup has to become the active window, because its closing on an outside click relies on
    // the later WindowDeactivate.
    activateWindow();
}

void TFormEventsList::ListBoxEventsMouseDown(const QPoint& Point) {
    const QModelIndex index = ListBoxEvents->indexAt(Point);
    // A press below the last row, or with no list, gives no notice; the popup still closes.
    TVeyEvent* e = index.isValid() && VeyEventList ? VeyEventList->GetEvent(index.row()) : nullptr;
    if (e) {
        e->UserIsClicked = true;
        // The link came from the site: only web addresses are opened.
        OpenLinkFromServer(e->EventURL);
    }
    if (SenderControl) SenderControl->update();
    close();
}

void TFormEventsList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect panel = PanelEvents->geometry();
    // Right and bottom one past the panel, as its rectangle gives them.
    const int left = panel.left(), top = panel.top(), right = panel.right() + 1, bottom = panel.bottom() + 1;
    // Clockwise from the top left, with the pointer cut into the top edge. For a panel at (1, 9)
    // and DstPoint.x 20, its base runs from 12 to 28 at y 8 and its tip is at y 0.
    const QPoint outline[] = {{left - 1, top - 1},     {DstPoint.x() - 8, top - 1},
                              {DstPoint.x(), top - 9}, {DstPoint.x() + 8, top - 1},
                              {right, top - 1},        {right, bottom + 1},
                              {left - 1, bottom + 1}};
    p.setPen(ColorBorder);
    p.setBrush(ColorBg);
    p.drawPolygon(outline, 7);
}

bool TFormEventsList::event(QEvent* Event) {
    // The visibility test avoids a second close when the deactivation comes from the popup being
    // hidden.
    if (Event->type() == QEvent::WindowDeactivate && isVisible()) close();
    return QWidget::event(Event);
}

bool TFormEventsList::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) {
        if (Watched == LabelEmpty) {
            close();
            return true;
        }
        if (Watched == ListBoxEvents->viewport()) {
            // The position is relative to the viewport, as indexAt expects. Returning true keeps
            // the press from the list's own handling.
            ListBoxEventsMouseDown(static_cast<QMouseEvent*>(Event)->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
