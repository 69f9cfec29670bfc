/*
 * Gives the push buttons of registered windows one Enter rule through an event filter on the
 * application. KeepButtonKeys adds a window to the filter's list and strips auto-default from its
 * existing buttons; the filter does the same for later ones at their polish and turns a plain
 * Enter into a click.
 */
#include "ButtonKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// One filter for the whole program: it sees each button's first polish
// (before a dialog picks a default at show, and for buttons made later)
// and the keys a focused button gets, before the button does.
class TButtonKeys : public QObject {
public:
    static TButtonKeys& instance() {
        // The filter is a child of qApp and dies with it; the QPointer then reads null, and a
        // later application object gets a new filter.
        static QPointer<TButtonKeys> filter;
        if (!filter) {
            filter = new TButtonKeys(qApp);
            qApp->installEventFilter(filter);
        }
        return *filter;
    }

    void add(QWidget* Window) {
        std::erase_if(FWindows, [](const QPointer<QWidget>& w) { return w.isNull(); });
        FWindows.emplace_back(Window);
        for (QPushButton* b : Window->findChildren<QPushButton*>())
            if (b->window() == Window) b->setAutoDefault(false);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        if (type != QEvent::Polish && type != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QPushButton*>(Watched);
        if (!button || !watched(button->window())) return false;
        if (type == QEvent::Polish) {
            button->setAutoDefault(false);
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(Event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier, which must not count as a held
        // modifier.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || mods != Qt::NoModifier || !button->isEnabled()) return false;
        // Repeats of a held key are swallowed without a click, so one press acts once.
        if (!key->isAutoRepeat()) button->click();
        return true;
    }

private:
    explicit TButtonKeys(QObject* Parent) : QObject(Parent) {}
    bool watched(const QWidget* Window) const {
        return std::any_of(FWindows.begin(), FWindows.end(),
                           [Window](const QPointer<QWidget>& w) { return w == Window; });
    }
    std::vector<QPointer<QWidget>> FWindows;
};

} // namespace

void KeepButtonKeys(QWidget* Window) {
    if (Window && qApp) TButtonKeys::instance().add(Window);
}
