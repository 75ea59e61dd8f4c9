#include "Startup.h"

#include "Screens.h"
#include "Style.h"
#include "datos.h"
#include "principal.h"

#include "platform/ui/Application.h"
#include "platform/ui/Translations.h"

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

Program::Program(const db::ConnectionSettings& settings)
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

Program::~Program()
{
    // The window goes first: what it opened may still reach the data module.
    fprincipal = nullptr;
    window_.reset();
    dm = nullptr;
}

void Program::showMainWindow()
{
    window_->showMaximized();
}

std::unique_ptr<Program> startUp(QApplication& app, const db::ConnectionSettings& settings)
{
    substituteFonts();
    applyGraphiteStyle(app);
    ui::loadSpanishTranslations(app);
    try {
        return std::make_unique<Program>(settings);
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
    std::unique_ptr<Program> program = startUp(app, settings);
    if (!program)
        return 1;
    program->showMainWindow();
    return app.exec();
}

}  // namespace velmora::app
