/*
 * Starts this PC's database server through an external script and creates the program's database
 * on it when needed. preparePrivateDatabase relies on startPrivateServer throwing on failure, so
 * the database check is reached only after the script has finished successfully.
 */
#include "PrivateServer.h"

#include "DataFiles.h"
#include "DatabaseCreation.h"

#include <QProcess>

#include <stdexcept>

namespace velmora::app {

void startPrivateServer()
{
    QProcess script;
    // Merged so that readAll below holds the script's error output as well as its normal output
    // for the message.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(privateServerScript(), {QStringLiteral("start"), privateServerFolder()});
    if (!script.waitForStarted())
        throw std::runtime_error(QStringLiteral("No se puede poner en marcha el servidor de base de datos de este PC "
                                                "(%1): %2")
                                     .arg(privateServerScript(), script.errorString())
                                     .toStdString());
    // waitForFinished(-1) waits with no timeout; a crash or any non-zero exit code counts as
    // failure.
    if (!script.waitForFinished(-1) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("El servidor de base de datos de este PC no arranca. ¿Está instalado "
                                                "el paquete mariadb-server?\n%1")
                                     .arg(QString::fromLocal8Bit(script.readAll()).trimmed())
                                     .toStdString());
}

void preparePrivateDatabase(const SavedConnection& connection, bool withDemo)
{
    startPrivateServer();
    db::ConnectionSettings admin = settingsFor(connection);
    // Created only when missing, so an existing database keeps its data and withDemo then has no
    // effect.
    if (!databaseExists(admin, connection.database))
        createDatabase(admin, connection.database, withDemo);
}

}  // namespace velmora::app
