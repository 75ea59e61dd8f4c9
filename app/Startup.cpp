/*
 * Starts the program. run chooses between the environment's settings and the saved connection, and
 * startUp or startUpSaved builds a Program, which owns the main window and the data module and
 * publishes them through the globals fprincipal and dm. The window is made before the data module
 * connects and is destroyed before dm is cleared. The saved path loops through the connection
 * dialog until a Program is made or the user cancels.
 */
#include "Startup.h"

#include "Screens.h"
#include "PrivateServer.h"
#include "SavedConnection.h"
#include "Style.h"
#include "conexion.h"
#include "datos.h"
#include "principal.h"
#include "ScreenOpener.h"

#include "verifactu/screens/SendingSetup.h"
#include "verifactu/screens/acercade.h"
#include "verifactu/screens/envios.h"

#include "platform/ui/Application.h"
#include "platform/ui/Translations.h"

#include <QApplication>
#include <QLabel>

#include <exception>

namespace velmora::app {

namespace {
QString describe(const db::ConnectionSettings& s)
{
    // A socket wins over a host, as in settingsFor; otherwise this gives, for example, "servidor
    // db1:3306".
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
    // If Tdm throws, fprincipal is cleared before rethrowing, because the window it points to is
    // destroyed as the exception leaves the constructor.
    try {
        module_ = std::make_unique<Tdm>(settings);
    } catch (...) {
        fprincipal = nullptr;
        throw;
    }
    dm = module_.get();
    window_->showDatabase(describe(settings));
    // The two callbacks let the sending setup open the sending screen on the session and the about
    // screen.
    verifactu::screens::startSending(
        *window_, settings, [] { openScreen(verifactu::screens::fenvios, dm->session()); },
        [] { openScreen(verifactu::screens::facercade); });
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
    // Only std::exception is reported; after the report, startUp answers null.
    try {
        return std::make_unique<Program>(settings);
    } catch (const std::exception& e) {
        ui::reportError(e);
    }
    return nullptr;
}

std::unique_ptr<Program> startUpSaved(QApplication& app, const ConnectionStore& store)
{
    substituteFonts();
    applyGraphiteStyle(app);
    ui::loadSpanishTranslations(app);
    std::optional<SavedConnection> saved;
    QString reason;
    try {
        // A load error becomes the dialog's reason, so the user can correct the connection instead
        // of the program stopping.
        saved = store.load();
    } catch (const std::exception& e) {
        reason = connectionErrorText(e);
    }
    for (;;) {
        // A choice is tried only when nothing is wrong with it; on a first start nothing is saved,
        // so the dialog opens at once.
        if (saved && reason.isEmpty()) {
            try {
                if (saved->kind == SavedConnection::Kind::ThisPc)
                    startPrivateServer();
                return std::make_unique<Program>(settingsFor(*saved));
            } catch (const std::exception& e) {
                reason = QStringLiteral("No se puede conectar con la base de datos: %1").arg(connectionErrorText(e));
            }
        }
        Tfconexion dialog(store, saved, reason);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        // The dialog's choice is tried on the next turn; if it fails, the dialog opens again with
        // the new reason.
        saved = dialog.saved();
        reason.clear();
    }
}

int run(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // Any VELMORA_DB_* variable selects the environment path, and the saved connection is then
    // never read.
    if (!environmentGivesConnection()) {
        std::unique_ptr<Program> program = startUpSaved(app, ConnectionStore());
        if (!program)
            return 1;
        program->showMainWindow();
        return app.exec();
    }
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
