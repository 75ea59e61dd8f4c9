#include "Application.h"

#include "UserDialogs.h"

#include "platform/db/DbError.h"

#include <QTimer>
#include <QWidget>

namespace velmora::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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

void reportError(const std::exception& error)
{
    if (auto db = dynamic_cast<const db::DbError*>(&error)) {
        // The server's words first; the statement helps whoever is called to look.
        QString text = QString::fromStdString(db->serverMessage());
        if (db->code() != 0)
            text += QStringLiteral(" (%1)").arg(db->code());
        if (!db->statement().empty())
            text += QStringLiteral("\n\n") + QString::fromStdString(db->statement());
        UserDialogs::current().showError(text);
        return;
    }
    UserDialogs::current().showError(QString::fromUtf8(error.what()));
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
        reportErrorLater(control, std::current_exception(), [control] { control->setFocus(); });
    }
    return false;
}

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
