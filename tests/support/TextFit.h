#pragma once
// Whether the texts of a shown window fit their controls: the room a label,
// a button or a tab bar gives its text against the room the text needs in
// the control's own font. A control that wraps by design is measured on its
// lines.

#include "ImageButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace wctest {

// The chain of object names from window down to object ("A/B/C"), class
// names standing in for unnamed objects.
inline QString pathOf(const QObject* object, const QObject* window) {
    QStringList names;
    for (const QObject* o = object; o && o != window; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return names.join(QLatin1Char('/'));
}

// Shown as the window stands (the window itself counts as shown).
inline bool shownIn(const QWidget* widget, const QWidget* window) {
    return widget == window || widget->isVisibleTo(window);
}

// The room a control gives its text, and the room the text needs; a control
// that elides or wraps by design is measured on its lines.
struct TMeasure {
    int Need = 0, Room = 0;
};

inline TMeasure measure(QWidget* w) {
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()) || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            const QRect need = fm.boundingRect(room.left(), room.top(), room.width(), 100000,
                                               Qt::TextWordWrap, label->text());
            // A wrapped label fits when its lines fit its height (and no word is wider than it).
            return {std::max(need.height(), 0), room.height()};
        }
        int widest = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        return {widest, room.width()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return {};
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        int need = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            need = std::max(need, fm.horizontalAdvance(line));
        int chrome = 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            chrome = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                     w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        if (!button->icon().isNull()) chrome += button->iconSize().width() + 4;
        return {need + chrome, button->width()};
    }
    if (auto* image = qobject_cast<TImageButton*>(w)) {
        if (image->Text().isEmpty()) return {};
        const QFontMetrics own(image->font());
        return {own.horizontalAdvance(image->Text()) + image->TextMargins.left() + image->TextMargins.right(),
                image->width()};
    }
    return {};
}

// A text that overflows its control: where (window state and widget path),
// the text, the room it needs and the room it has.
struct TMisfit {
    QString Where, Text;
    int Need = 0, Room = 0;
    QString describe() const {
        QString text = Text;
        return QStringLiteral("%1 \"%2\" needs %3 of %4")
            .arg(Where, text.replace(QLatin1Char('\n'), QStringLiteral("||")))
            .arg(Need)
            .arg(Room);
    }
};

// Labels, buttons and tab bars of the window whose text overflows.
inline QVector<TMisfit> misfits(QWidget* window, const QString& state) {
    QVector<TMisfit> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window) || w->width() <= 0) continue;
        const QString where = state + QLatin1Char(':') + pathOf(w, window);
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // A tab bar scrolls its tabs rather than squeezing them: all tabs must fit its room.
            QStringList tabs;
            for (int i = 0; i < bar->count(); ++i)
                tabs << bar->tabText(i);
            const int need = bar->sizeHint().width();
            const int room = bar->parentWidget() ? bar->parentWidget()->width() : bar->width();
            if (bar->count() && need > room)
                found.push_back({where, tabs.join(QLatin1Char('|')), need, room});
            continue;
        }
        const TMeasure m = measure(w);
        if (m.Need > m.Room && m.Room > 0) {
            const QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                 : qobject_cast<QAbstractButton*>(w)
                                     ? static_cast<QAbstractButton*>(w)->text()
                                     : static_cast<TImageButton*>(w)->Text();
            found.push_back({where, text, m.Need, m.Room});
        }
    }
    return found;
}

// Lists (not editable) of the window whose field cuts an item's text: the
// box shows the chosen item in its field, so every item must fit there.
// Items shown as pictures (an icon) are left to the eye.
inline QVector<TMisfit> comboMisfits(QWidget* window, const QString& state) {
    QVector<TMisfit> found;
    for (QComboBox* c : window->findChildren<QComboBox*>()) {
        if (!shownIn(c, window) || c->width() <= 0 || c->isEditable()) continue;
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.rect = c->rect();
        option.frame = c->hasFrame();
        const int room =
            c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c).width();
        const QFontMetrics fm(c->font());
        for (int i = 0; i < c->count(); ++i) {
            if (!c->itemIcon(i).isNull()) continue;
            const int need = fm.horizontalAdvance(c->itemText(i));
            if (need > room)
                found.push_back({state + QLatin1Char(':') + pathOf(c, window), c->itemText(i), need, room});
        }
    }
    return found;
}

// Where the shown parts of Parent do not lie apart: a part that leaves its
// parent or lies on another part, as "State: name on name". Parts are the
// visible direct children; plain containers (QWidget, QStackedWidget) are
// looked into the same way.
inline QStringList overlaps(QWidget* Parent, const QString& State) {
    QStringList found;
    std::vector<QWidget*> shown;
    for (auto* w : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(Parent) && !w->isWindow() && w->width() > 0 && w->height() > 0) shown.push_back(w);
    for (size_t i = 0; i < shown.size(); ++i) {
        QWidget* w = shown[i];
        if (!Parent->rect().contains(w->geometry()))
            found << State + QStringLiteral(": ") + w->objectName() + QStringLiteral(" leaves ") +
                         Parent->objectName();
        for (size_t k = i + 1; k < shown.size(); ++k)
            if (w->geometry().intersects(shown[k]->geometry()))
                found << State + QStringLiteral(": ") + w->objectName() + QStringLiteral(" on ") +
                             shown[k]->objectName();
        const QByteArray kind = w->metaObject()->className();
        if (kind == "QWidget" || kind == "QStackedWidget") found << overlaps(w, State);
    }
    return found;
}

// Whether Text holds a Cyrillic letter (none may show under another language).
inline bool hasCyrillic(const QString& Text) {
    for (QChar c : Text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    return false;
}

// Every shown text of Root's visible labels, buttons, group boxes and list
// items that holds a Cyrillic letter, as "objectName: text".
inline QStringList cyrillicTexts(QWidget* Root) {
    QStringList found;
    const auto note = [&](QWidget* W, const QString& Text) {
        if (hasCyrillic(Text)) found << W->objectName() + QStringLiteral(": ") + Text;
    };
    for (QWidget* w : Root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(Root)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) note(w, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) note(w, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) note(w, g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                note(w, c->itemText(i));
    }
    return found;
}

} // namespace wctest
