/*
 * Widens the push buttons first and the window after them, because the layout's minimum width
 * depends on the buttons it holds.
 */
#include "DialogFit.h"

#include "FormUtils.h"

#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

void FitButtonsToTexts(QWidget* Window) {
    for (QPushButton* button : Window->findChildren<QPushButton*>())
        button->setMinimumWidth(
            std::max({button->minimumWidth(), button->sizeHint().width(), ButtonCaptionWidth(button)}));
    if (QLayout* layout = Window->layout()) {
        // Activating the layout makes it take in the new button widths before its minimum is read.
        layout->activate();
        const int needed = layout->minimumSize().width();
        if (Window->minimumWidth() < needed) Window->setMinimumWidth(needed);
        if (Window->width() < needed) Window->resize(needed, Window->height());
    }
}
