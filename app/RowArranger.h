#pragma once
// The host window's button rows: a row arranges its buttons again whenever
// it is resized, shown or a button's caption changes (a language switch); a
// button without room for its caption shows its picture with the caption as
// hint.

#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace hostrows {

// Runs Arrange when Watched is resized, shown, or a child asks for a new
// layout (a button's caption changed).
class TRowArranger : public QObject {
public:
    TRowArranger(QWidget* Watched, std::function<void()> Arrange)
        : QObject(Watched), FArrange(std::move(Arrange)) {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            if (!FBusy) {
                FBusy = true;
                FArrange();
                FBusy = false;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> FArrange;
    bool FBusy = false;
};

// The caption a button shows, as text or, without room, as hint.
inline QString captionOf(const QPushButton* Button) {
    return Button->text().isEmpty() ? Button->toolTip() : Button->text();
}

// The width a button needs to show its caption beside its picture.
inline int captionWidth(const QPushButton* Button) {
    const int picture = Button->icon().isNull() ? 0 : Button->iconSize().width() + 6;
    return std::max(90, Button->fontMetrics().horizontalAdvance(captionOf(Button)) + picture + 24);
}

// Shows the caption when Room allows it, else only the picture with the
// caption as hint; the width it then takes. A caption is set only when it
// changes: each change asks the row for a new layout.
inline int fitButton(QPushButton* Button, bool Room) {
    const QString caption = captionOf(Button);
    if (Room) {
        if (Button->text() != caption) Button->setText(caption);
        Button->setToolTip(QString());
    } else {
        if (!Button->text().isEmpty()) Button->setText(QString());
        Button->setToolTip(caption);
    }
    return Room ? captionWidth(Button) : 40;
}

} // namespace hostrows
