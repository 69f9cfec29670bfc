#pragma once
// A double click on a picture or its caption does what the button beside it
// does: install it as an event filter on each such widget.

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QPointer>

class TDoubleClickToButton : public QObject {
public:
    TDoubleClickToButton(QObject* Owner, QAbstractButton* Button) : QObject(Owner), B(Button) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::MouseButtonDblClick && B && B->isEnabled()) {
            B->click();
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QPointer<QAbstractButton> B;
};
