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
// Runs one user action; an exception it throws is reported instead of going further.
bool runReportingErrors(const std::function<void()>& action);

}  // namespace velmora::ui
