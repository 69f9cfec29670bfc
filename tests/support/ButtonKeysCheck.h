#pragma once
// A dialog's push buttons driven by the keys as a user drives them: Tab
// until the focus reaches a control, then one key there.

#include "Waiting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace wctest {

// Shows Window (when hidden), brings the focus to Target with Tab, presses
// Key there and answers the object names of the push buttons it clicked.
inline QStringList clickedByKey(QWidget& Window, QWidget* Target, Qt::Key Key) {
    QStringList clicked;
    std::vector<QMetaObject::Connection> links;
    for (QPushButton* b : Window.findChildren<QPushButton*>())
        links.push_back(
            QObject::connect(b, &QAbstractButton::clicked, b, [&clicked, b] { clicked << b->objectName(); }));
    if (!Window.isVisible()) Window.show();
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window, waitBoundMs()));
    for (int i = 0; i < 200 && QApplication::focusWidget() != Target; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Window, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, Target) << "Tab reaches " << qPrintable(Target->objectName()) << ", not "
                             << qPrintable(focus ? focus->objectName() : QStringLiteral("nothing"));
    QTest::keyClick(Target, Key);
    for (const QMetaObject::Connection& l : links)
        QObject::disconnect(l);
    return clicked;
}

} // namespace wctest
