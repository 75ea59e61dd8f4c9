#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace velmora::ui {

// The program's one error handler: an exception escaping any event handler is shown in a message
// box with its text, and the program goes back to its event loop.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows what went wrong, the way the handler above does.
void reportError(const std::exception& error);
void reportError(std::exception_ptr error);
// The same once the current event is over: from focus changes and painting, where a message box
// must not open at once. `then` runs after the message (refocusing a control, say).
void reportErrorLater(QObject* context, std::exception_ptr error, std::function<void()> then = {});
// Writes a control's pending text as the focus leaves it. A refused value is reported once the
// focus has settled and the focus goes back to the control, its text kept so the user can mend it.
// False when the value was refused.
bool writeOnLeaving(QWidget* control, const std::function<void()>& write);
// Runs one user action; an exception it throws is reported instead of going further.
bool runReportingErrors(const std::function<void()>& action);

}  // namespace velmora::ui
