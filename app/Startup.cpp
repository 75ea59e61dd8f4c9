#include "Startup.h"

#include "Screens.h"
#include "PrivateServer.h"
#include "SavedConnection.h"
#include "Style.h"
#include "conexion.h"
#include "datos.h"
#include "principal.h"

#include "platform/ui/Application.h"

#include <QApplication>

#include <exception>

namespace velmora::app {

Session::Session(const db::ConnectionSettings& settings)
{
    window_ = std::make_unique<Tfprincipal>(programScreens());
    fprincipal = window_.get();
    try {
        module_ = std::make_unique<Tdm>(settings);
    } catch (...) {
        fprincipal = nullptr;
        throw;
    }
    dm = module_.get();
}

Session::~Session()
{
    // The window goes first: what it opened may still reach the data module.
    fprincipal = nullptr;
    window_.reset();
    dm = nullptr;
}

void Session::showMainWindow()
{
    window_->showMaximized();
}

std::unique_ptr<Session> startUp(QApplication& app, const db::ConnectionSettings& settings)
{
    substituteFonts();
    applyGraphiteStyle(app);
    try {
        return std::make_unique<Session>(settings);
    } catch (const std::exception& e) {
        ui::reportError(e);
    }
    return nullptr;
}

std::unique_ptr<Session> startUpSaved(QApplication& app, const ConnectionStore& store)
{
    substituteFonts();
    applyGraphiteStyle(app);
    std::optional<SavedConnection> saved;
    QString reason;
    try {
        saved = store.load();
    } catch (const std::exception& e) {
        reason = connectionErrorText(e);
    }
    for (;;) {
        if (saved && reason.isEmpty()) {
            try {
                if (saved->kind == SavedConnection::Kind::ThisPc)
                    startPrivateServer();
                return std::make_unique<Session>(settingsFor(*saved));
            } catch (const std::exception& e) {
                reason = QStringLiteral("No se puede conectar con la base de datos: %1").arg(connectionErrorText(e));
            }
        }
        Tfconexion dialog(store, saved, reason);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        saved = dialog.saved();
        reason.clear();
    }
}

int run(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    if (!environmentGivesConnection()) {
        std::unique_ptr<Session> session = startUpSaved(app, ConnectionStore());
        if (!session)
            return 1;
        session->showMainWindow();
        return app.exec();
    }
    db::ConnectionSettings settings;
    try {
        settings = db::ConnectionSettings::fromEnvironment();
    } catch (const std::exception& e) {
        ui::reportError(e);
        return 1;
    }
    std::unique_ptr<Session> session = startUp(app, settings);
    if (!session)
        return 1;
    session->showMainWindow();
    return app.exec();
}

}  // namespace velmora::app
