#include "FontEngines.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QWidget>

void ReleaseFontEngines() {
    QFont::cleanup();
    // Emptying the cache alone frees little: a widget that keeps its text
    // laid out (a line edit, a text document, a label's rich text) keeps the
    // engines of that layout, and an engine keeps every glyph any window drew
    // with it in that font and size. Told that its font changed, the widget
    // lays its text out from the fresh cache and lets the old engines go.
    for (QWidget* widget : QApplication::allWidgets()) {
        QEvent fontChange(QEvent::FontChange);
        QCoreApplication::sendEvent(widget, &fontChange);
    }
}
