#include "Startup.h"

#include "Screens.h"
#include "Style.h"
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
