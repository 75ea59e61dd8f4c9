#pragma once

#include <QDialog>
#include <QPointer>

#include <type_traits>
#include <utility>

namespace velmora::app {

// Opens a screen the way every menu entry, button and screen-to-screen jump does: a new instance
// with no owner, reachable through its unit variable while it is shown, shown modally, and destroyed
// when the modal loop ends, also when showing it fails. Each opening starts from a fresh screen.
// `prepare` sets the new screen up before it shows (a jump from another screen restricting it to
// one record, say). Answers the dialog's result.
template <class Screen, class Prepare, class... Args>
int openPreparedScreen(Screen*& unitVariable, Prepare&& prepare, Args&&... args)
{
    static_assert(std::is_base_of_v<QDialog, Screen>, "screens are dialogs");

    // Restoring rather than clearing keeps an outer opening of the same screen reachable.
    struct Release {
        Screen*& variable;
        Screen* previous;
        QPointer<Screen> screen;
        ~Release()
        {
            delete screen.data();  // null when the screen deleted itself on close
            variable = previous;
        }
    } release{unitVariable, unitVariable, new Screen(std::forward<Args>(args)...)};

    unitVariable = release.screen.data();
    prepare(*release.screen);
    return release.screen->exec();
}

template <class Screen, class... Args>
int openScreen(Screen*& unitVariable, Args&&... args)
{
    return openPreparedScreen(unitVariable, [](Screen&) {}, std::forward<Args>(args)...);
}

}  // namespace velmora::app
