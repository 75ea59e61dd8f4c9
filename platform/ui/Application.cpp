/*
 * Routes exceptions from event handlers and user actions to message boxes. notify and
 * runReportingErrors catch an exception and hand it to reportError. reportError uses the active
 * modal or window, offers a reload when the database reports a save conflict, and otherwise shows
 * the message with fields named by their column titles. reportErrorLater does the same later,
 * through a zero-delay timer tied to a context object.
 */
#include "Application.h"

#include "ColumnTitles.h"
#include "ErrorMessage.h"
#include "ReadingProgress.h"
#include "UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace velmora::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Reading the rest of a long list (its last row, an export) takes a moment: the window says so.
    showReadingProgress();
}

// Returning true after an exception treats the event as handled, so the loop carries on; anything
// not derived from std::exception gets a generic message.
bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(e);
    } catch (...) {
        UserDialogs::current().showError(QStringLiteral("Error inesperado"));
    }
    return true;
}

namespace {

QWidget* windowInUse()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Another PC changed the record this one was saving: the user chooses between the stored values
// and what they typed (which stays in the record, to be saved again or cancelled).
void offerReload(const db::DbError& error, QWidget* window)
{
    // Only queries bound to the window, in edit mode, whose quoted update table appears in the
    // failed statement are offered a reload. When none match, the plain error is shown with the
    // statement as details.
    std::vector<db::Query*> conflicting;
    for (db::Query* q : boundQueries(window))
        if (q->editing() && !q->updateTable().empty() &&
            error.statement().find(db::Connection::quoteName(q->updateTable())) != std::string::npos)
            conflicting.push_back(q);
    const QString text = QString::fromStdString(error.serverMessage());
    if (conflicting.empty()) {
        UserDialogs::current().showError(text, QString::fromStdString(error.statement()));
        return;
    }
    const int answer = UserDialogs::current().choose(
        text, {QStringLiteral("Volver a leer el registro"), QStringLiteral("Mantener lo escrito")});
    // The reloads run under runReportingErrors, so a failure while reloading is reported rather
    // than thrown out of the error handler.
    if (answer == 0)
        runReportingErrors([&] {
            for (db::Query* q : conflicting)
                q->reloadRecord();
        });
}

}  // namespace

void reportError(const std::exception& error)
{
    QWidget* window = windowInUse();
    if (auto db = dynamic_cast<const db::DbError*>(&error); db && db->conflict())
        return offerReload(*db, window);
    const ErrorMessage message = errorMessage(error, [window](const std::string& field) {
        return columnTitle(window, field);
    });
    UserDialogs::current().showError(message.text, message.details);
}

void reportError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportError(e);
    } catch (...) {
        UserDialogs::current().showError(QStringLiteral("Error inesperado"));
    }
}

void reportErrorLater(QObject* context, std::exception_ptr error, std::function<void()> then)
{
    // The timer is tied to context, so the report and then never run if context is destroyed
    // first.
    QTimer::singleShot(0, context, [error, then = std::move(then)] {
        reportError(error);
        if (then)
            then();
    });
}

bool writeOnLeaving(QWidget* control, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (...) {
        // Refocusing runs only after the message, once focus has settled, and it is skipped if the
        // control is gone, because the timer is tied to it.
        reportErrorLater(control, std::current_exception(), [control] { control->setFocus(); });
    }
    return false;
}

// Only std::exception is caught here; anything else propagates to the caller.
bool runReportingErrors(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        reportError(e);
    }
    return false;
}

}  // namespace velmora::ui
