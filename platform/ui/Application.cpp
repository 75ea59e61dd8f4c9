#include "Application.h"

#include "UserDialogs.h"

#include "platform/db/DbError.h"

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
