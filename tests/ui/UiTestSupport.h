#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "RecordingDialogs.h"

#include <optional>
#include <vector>

namespace velmora::test {

// Keys go where a user's keys go: to the widget that has the focus.
inline QWidget* focused()
{
    return QApplication::focusWidget();
}

inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* w = focused();
    if (w)
        QTest::keyClick(w, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* w = focused();
        if (!w)
            return;
        QTest::keyClick(w, c.toLatin1());
    }
    QCoreApplication::processEvents();
}

inline void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
    QCoreApplication::processEvents();
}

}  // namespace velmora::test
