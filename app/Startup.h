#pragma once

#include "platform/db/ConnectionSettings.h"

#include <memory>

class QApplication;

namespace velmora::app {

class ConnectionStore;
class Tdm;
class Tfprincipal;

// What lives from start-up to the end of the program: the main window and the data module,
// reachable meanwhile through fprincipal and dm.
class Program {
public:
    // The main window first, then the data module, which connects; throws when it cannot.
    explicit Program(const db::ConnectionSettings& settings);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    Tfprincipal& mainWindow() const { return *window_; }
    Tdm& dataModule() const { return *module_; }
    void showMainWindow();  // maximised

private:
    std::unique_ptr<Tfprincipal> window_;
    std::unique_ptr<Tdm> module_;
};

// Everything after the application object exists, up to the event loop: the look and Qt's Spanish
// texts, then the main window and the data module. When it cannot connect, that is reported to the
// user and nothing is answered; the main window is then never shown.
std::unique_ptr<Program> startUp(QApplication& app, const db::ConnectionSettings& settings);

// Start-up without connection variables: the connection saved in `store` (the private server
// started first when it is the one), or, on a first start or when that cannot connect, the
// dialog "Conexión con la base de datos" until it connects or the user cancels (nothing then).
std::unique_ptr<Program> startUpSaved(QApplication& app, const ConnectionStore& store);

// The program: start-up with the environment's connection settings when any is set, else with
// the saved ones; then the event loop.
// Answers the program's exit status, non-zero when it could not start.
int run(QApplication& app);

}  // namespace velmora::app
