#pragma once

#include "platform/db/ConnectionSettings.h"

#include <functional>

class QMainWindow;

namespace velmora::verifactu::screens {

class SendingService;

// Starts sending the records in the background for the program's main window (which owns the
// service), asks there for a certificate's password when the service needs it, and adds the
// entries "Ventas" → "Envíos a la Agencia Tributaria" and "Ayuda" → "Acerca de Velmora".
SendingService* startSending(QMainWindow& window, const db::ConnectionSettings& settings,
                             const std::function<void()>& openEnvios, const std::function<void()>& openAbout);

}  // namespace velmora::verifactu::screens
