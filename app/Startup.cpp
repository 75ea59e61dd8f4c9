#include "Startup.h"

#include "Screens.h"
#include "Style.h"
#include "datos.h"
#include "principal.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QLabel>

#include <exception>

namespace velmora::app {

namespace {
QString describe(const db::ConnectionSettings& s)
{
    const QString server = !s.socket.empty()
                               ? QStringLiteral("servidor local (%1)").arg(QString::fromStdString(s.socket))
                               : QStringLiteral("servidor %1:%2").arg(QString::fromStdString(s.host)).arg(s.port);
    return QStringLiteral("Base de datos: %1 en %2").arg(QString::fromStdString(s.database), server);
}
}  // namespace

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
    window_->showDatabase(describe(settings));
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

int run(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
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
