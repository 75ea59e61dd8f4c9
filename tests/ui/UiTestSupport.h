#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

#include "RecordingDialogs.h"
#include "platform/ui/DBGrid.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

namespace velmora::test {

// Keys go where a user's keys go: to the widget that has the focus. A key with nowhere to go fails
// the test, so a test cannot pass without sending its keys.
inline QWidget* focused()
{
    return QApplication::focusWidget();
}

inline QWidget* focusedOrFail(const char* what)
{
    QWidget* w = focused();
    if (!w)
        ADD_FAILURE() << what << ": no widget has the focus";
    return w;
}

inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* w = focusedOrFail("press"))
        QTest::keyClick(w, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

inline void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* w = focusedOrFail("type");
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

// A test written as the user's steps, one a line:
//   test::run({
//       test::cell(*screen.DBGrid3, 1), test::typing("f"), test::key(Qt::Key_Return),
//       test::click(screen.btAguardar),
//   });
// A failure names the step it happened at.
struct Step {
    std::string name;
    std::function<void()> act;
};

inline Step key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {"key " + QKeySequence(k | modifiers).toString().toStdString(), [=] { press(k, modifiers); }};
}
inline Step typing(const QString& text)
{
    return {"type \"" + text.toStdString() + "\"", [=] { type(text); }};
}
inline Step click(QAbstractButton* button)
{
    return {"click " + button->objectName().toStdString(), [=] {
                if (!button->isEnabled())
                    ADD_FAILURE() << button->objectName().toStdString() << " is disabled";
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
            }};
}
inline Step focusOn(QWidget* widget)
{
    return {"focus " + widget->objectName().toStdString(), [=] {
                widget->setFocus();
                QCoreApplication::processEvents();
            }};
}
// The grid takes the focus, on the given column of its current row.
inline Step cell(ui::DBGrid& grid, int column)
{
    return {"cell " + std::to_string(column), [&grid, column] {
                grid.setFocus();
                grid.setSelectedIndex(column);
                QCoreApplication::processEvents();
            }};
}
inline Step check(std::string name, std::function<void()> expectations)
{
    return {std::move(name), std::move(expectations)};
}

inline void run(std::initializer_list<Step> steps)
{
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        SCOPED_TRACE("step " + std::to_string(n) + ": " + step.name);
        step.act();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// What a list went through while watched: read again from its top (RowsChanged: a grid over it
// resets) and the most rows it held at any moment. A test that asks whether an action read a long
// list runs no event loop meanwhile: a shown grid reads the rest of its list while the window is idle.
class ListWatch {
public:
    explicit ListWatch(db::Query& q)
        : q_(q), seen_(q.changed().connect([this](db::DataEvent e, db::Field*) {
              rereads += e == db::DataEvent::RowsChanged;
              most = std::max(most, q_.fetchedCount());
          }))
    {
    }
    void reset()
    {
        rereads = 0;
        most = 0;
    }
    int rereads = 0;
    int most = 0;

private:
    db::Query& q_;
    db::Subscription seen_;
};

}  // namespace velmora::test
