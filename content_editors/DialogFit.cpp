#include "DialogFit.h"

#include <QFontMetrics>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>

void FitButtonsToTexts(QWidget* Window) {
    for (QPushButton* button : Window->findChildren<QPushButton*>()) {
        // Qt's size hint gives the text less than the style's button margin
        // on each side, and a long translated caption then touches the
        // frame: the text gets its full margins.
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        int own = QFontMetrics(button->font()).horizontalAdvance(text) +
                  2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        if (!button->icon().isNull()) own += button->iconSize().width() + 4;
        button->setMinimumWidth(std::max({button->minimumWidth(), button->sizeHint().width(), own}));
    }
    if (QLayout* layout = Window->layout()) {
        layout->activate();
        const int needed = layout->minimumSize().width();
        if (Window->minimumWidth() < needed) Window->setMinimumWidth(needed);
        if (Window->width() < needed) Window->resize(needed, Window->height());
    }
}
