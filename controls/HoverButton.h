#pragma once
// A button that lies over a picture, at its bottom centre, and shows only
// while the pointer is on the picture and the picture has something for the
// button to act on (a "Clear" over a thumbnail). The button is the picture's
// child: showing it moves nothing around it, and the pointer on the button is
// still on the picture, so the button stays while it is being clicked.

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

class THoverButton : public QObject {
public:
    // Makes Button a hidden child of Picture; Wanted says whether the
    // picture has something for it.
    THoverButton(QWidget* Picture, QAbstractButton* Button, std::function<bool()> Wanted)
        : QObject(Picture), P(Picture), B(Button), mWanted(std::move(Wanted)) {
        B->setParent(P);
        B->setVisible(false);
        P->installEventFilter(this);
    }

    // Shows or hides the button for where the pointer is now, after the
    // picture changed.
    void Update() {
        if (!P || !B) return;
        const bool show = P->underMouse() && mWanted && mWanted();
        if (show) {
            const QSize hint = B->sizeHint();
            const int w = std::min(hint.width(), P->width() - 4);
            B->setGeometry((P->width() - w) / 2, P->height() - hint.height() - 2, w, hint.height());
            B->raise();
        }
        B->setVisible(show);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The application marks the picture as under the pointer, or not,
        // before the filters see the event.
        if (Watched == P && (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave)) Update();
        return QObject::eventFilter(Watched, Event);
    }

private:
    QPointer<QWidget> P;
    QPointer<QAbstractButton> B;
    std::function<bool()> mWanted;
};
