/*
 * Draws the events button, with the number of active notices over its picture, and opens the
 * pop-up list on a click. Loaded builds the notices list from properties set beforehand; until
 * then a click only closes an open pop-up and no count is drawn. The pop-up borrows the list by
 * plain pointer, so the destructor deletes it before the list.
 */
#include "VeyEventsButton.h"

#include "DlgEventsList.h"

#include <QPainter>

namespace {

// Shared by all buttons, so at most one pop-up is tracked; it turns null by itself when the form
// deletes itself on closing.
QPointer<TFormEventsList> gEventsListForm;

} // namespace

TFormEventsList* CurrentEventsListForm() {
    return gEventsListForm.data();
}

TVeyEventsButton::TVeyEventsButton(QWidget* Parent) : QToolButton(Parent) {
    setObjectName(QStringLiteral("VeyEventsButton"));
    resize(41, 41);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setProperty("SkinSection", QStringLiteral("SPEEDBUTTON_SMALL"));
    connect(this, &QToolButton::clicked, this, &TVeyEventsButton::Click);
}

TVeyEventsButton::~TVeyEventsButton() {
    // The pop-up shows the list's notices: it goes first; freeing the list writes it.
    if (gEventsListForm && gEventsListForm->SenderControl == this) delete gEventsListForm.data();
    FVeyEventList.reset();
}

void TVeyEventsButton::Loaded() {
    if (ProgrammCompanyName.isEmpty() || ProgrammNameTrans.isEmpty() || ProgrammEventsSite.isEmpty()) return;
    // Freed first because the old list writes its folder on destruction, and the new one reads its
    // folder while being constructed.
    FVeyEventList.reset();
    FVeyEventList =
        std::make_unique<TVeyEventList>(ProgrammCompanyName, ProgrammNameTrans, ProgrammEventsSite);
    FVeyEventList->OnChangeEvents = [this](TVeyEventList*) { update(); };
    FVeyEventList->OnInitInternalEvents = FOnInitInternalEvents;
}

void TVeyEventsButton::SetOnInitInternalEvents(TVeyEventList::TListEvent Handler) {
    FOnInitInternalEvents = std::move(Handler);
    if (FVeyEventList) FVeyEventList->OnInitInternalEvents = FOnInitInternalEvents;
}

void TVeyEventsButton::Click() {
    delete gEventsListForm.data();
    if (!FVeyEventList) return;
    auto* form = new TFormEventsList(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Copies just the colours part, the base class that button and form share.
    static_cast<TEventsListColours&>(*form) = *this;
    form->SenderControl = this;
    form->VeyEventList = FVeyEventList.get();
    gEventsListForm = form;
    form->ShowEx();
    update();
}

void TVeyEventsButton::paintEvent(QPaintEvent* Event) {
    QToolButton::paintEvent(Event);
    QPainter p(this);
    const int n = FVeyEventList ? FVeyEventList->CountActive() : 0;
    const QImage& picture = n > 0 ? PictureWithEvents : PictureNormal;
    QPoint at(0, 0);
    if (picture.width() > 0) {
        at = QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2);
        p.drawImage(at, picture);
    }
    if (n <= 0) return;
    // Right and bottom are exclusive, while QRect includes its corner points, hence the -1: L=10
    // and R=30 give width 20. The default zeros give width 0, so no count is drawn.
    const QRect count = QRect(QPoint(PictureWithEventsRectL, PictureWithEventsRectT),
                              QPoint(PictureWithEventsRectR - 1, PictureWithEventsRectB - 1))
                            .translated(at);
    if (count.width() <= 0 || count.height() <= 0) return;
    p.setFont(font());
    p.setPen(FontColor);
    p.drawText(count, Qt::AlignCenter | Qt::TextSingleLine, QString::number(n));
}
