#pragma once
// A double click on a picture, a caption or a panel runs a command, most
// often the one of the button beside it. The filter lives as a child of its
// owner and keeps the double click from the widget when the command ran.

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class TDoubleClickFilter : public QObject {
public:
    // Run answers whether it used the double click.
    TDoubleClickFilter(QObject* Owner, std::function<bool()> Run) : QObject(Owner), FRun(std::move(Run)) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::MouseButtonDblClick && FRun()) return true;
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<bool()> FRun;
};

// A double click on Widget runs Run.
inline void onDoubleClick(QWidget* Widget, std::function<void()> Run) {
    Widget->installEventFilter(new TDoubleClickFilter(Widget, [Run = std::move(Run)] {
        Run();
        return true;
    }));
}

// A double click on Widget clicks Button, while Button is enabled; a
// disabled button leaves the double click to the widget.
inline void doubleClickClicks(QWidget* Widget, QAbstractButton* Button) {
    Widget->installEventFilter(new TDoubleClickFilter(Widget, [B = QPointer<QAbstractButton>(Button)] {
        if (!B || !B->isEnabled()) return false;
        B->click();
        return true;
    }));
}
