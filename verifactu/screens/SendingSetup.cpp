/*
 * Wires the background sending service into the main window: it creates the service as the
 * window's child, answers the service's passwordNeeded signal with a dialog on the window, and
 * adds the menu entries for the sending screen and the about dialog. A password goes back to the
 * service only when the dialog returns one.
 */
#include "SendingSetup.h"

#include "CertificateDialogs.h"
#include "SendingService.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace velmora::verifactu::screens {

SendingService* startSending(QMainWindow& window, const db::ConnectionSettings& settings,
                             const std::function<void()>& openEnvios, const std::function<void()>& openAbout)
{
    // With the window as Qt parent, the service is deleted together with the window.
    auto* service = new SendingService(settings, &window);
    // The window is the context object, so the lambda is dropped when the window goes; the
    // captured service is the window's own child.
    QObject::connect(service, &SendingService::passwordNeeded, &window,
                     [service, &window](const QString& certificate, const QString& company) {
                         // An empty optional means the dialog was cancelled, and then nothing is
                         // passed to the service.
                         if (const auto password = CertificateDialogs::current().askPassword(&window, company, certificate))
                             service->setPassword(certificate.toStdString(), password->toStdString());
                     });

    // The window's form may already have a menu named "Ventas1" (findChild also searches nested
    // children); otherwise a new top-level menu is added.
    QMenu* ventas = window.menuBar()->findChild<QMenu*>(QStringLiteral("Ventas1"));
    if (!ventas)
        ventas = window.menuBar()->addMenu(QStringLiteral("Ventas"));
    QAction* envios = ventas->addAction(QStringLiteral("Envíos a la Agencia Tributaria"));
    envios->setObjectName(QStringLiteral("Enviosagencia1"));
    QObject::connect(envios, &QAction::triggered, &window, openEnvios);

    QMenu* ayuda = window.menuBar()->addMenu(QStringLiteral("Ayuda"));
    ayuda->setObjectName(QStringLiteral("Ayuda1"));
    QAction* about = ayuda->addAction(QStringLiteral("Acerca de Velmora"));
    about->setObjectName(QStringLiteral("Acercade1"));
    QObject::connect(about, &QAction::triggered, &window, openAbout);
    return service;
}

}  // namespace velmora::verifactu::screens
