#pragma once
// Answering the message boxes the code under test shows. Header only: the
// suites that include it link the controls library already.

#include "LanguageScope.h"
#include "ScreenGrab.h"
#include "VeyMessageDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>
#include <utility>

namespace wctest {

// Answers the next message box with Button once it shows (late on a busy
// machine), after handing its text to Seen. Other modal windows, and a box
// without that button, are passed over: the wait goes on and the test's own
// checks tell what did not happen.
inline void answerMessage(TMsgDlgBtn Button, std::function<void(const QString&)> Seen) {
    whenModalShown([Button, Seen = std::move(Seen)](QWidget* w) {
        auto* form = qobject_cast<TMessageForm*>(w);
        if (!form) return false;
        expectShownInLanguage(form->Message->text());
        if (Seen) Seen(form->Message->text());
        auto* button = form->findChild<QPushButton*>(ButtonNameOf(Button));
        if (!button) return false;
        button->click();
        return true;
    });
}

// The same; the box's text goes to Asked when given.
inline void answerMessage(TMsgDlgBtn Button, QString* Asked = nullptr) {
    answerMessage(Button, [Asked](const QString& Text) {
        if (Asked) *Asked = Text;
    });
}

} // namespace wctest
