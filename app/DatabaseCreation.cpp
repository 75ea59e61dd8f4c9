/*
 * Checks for and creates the program's database on a server reached with administrator settings.
 * Creation first makes an empty database over a connection without a default database. It then
 * feeds each numbered schema script, and demo.sql last when asked, to the mariadb client, one run
 * per file. If any run fails, the database is dropped and the error rethrown.
 */
#include "DatabaseCreation.h"

#include "DataFiles.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace velmora::app {

namespace {

// The schema scripts hold DELIMITER blocks, which only the command-line client reads; it gets
// the password through its environment, never on its command line where others could see it.
void runScript(const db::ConnectionSettings& admin, const QString& database, const QString& file)
{
    // --no-defaults keeps the client's option files out of the connection. A socket, when set,
    // replaces host and port, and only a non-local host adds --ssl.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("--user=") + QString::fromStdString(admin.user)};
    if (!admin.socket.empty())
        args << QStringLiteral("--socket=") + QString::fromStdString(admin.socket);
    else {
        // Only the first of the settings' hosts is used.
        const std::string host = admin.hosts().front();
        args << QStringLiteral("--host=") + QString::fromStdString(host)
             << QStringLiteral("--port=") + QString::number(admin.port);
        if (!db::ConnectionSettings::isLocal(host))
            args << QStringLiteral("--ssl");
    }
    args << database;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), QString::fromStdString(admin.password));
    QProcess client;
    client.setProcessEnvironment(env);
    client.setStandardInputFile(file);
    client.start(QStringLiteral("mariadb"), args);
    if (!client.waitForStarted())
        throw std::runtime_error("No se puede ejecutar el cliente «mariadb», que crea las tablas: " +
                                 client.errorString().toStdString() + ". Instale el paquete mariadb-client.");
    // waitForFinished(-1) waits without a time limit. A crash or any nonzero exit becomes an error
    // carrying the client's standard error.
    if (!client.waitForFinished(-1) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("No se ha podido crear la base de datos «%1»: falló %2.\n%3")
                                     .arg(database, QDir::toNativeSeparators(file),
                                          QString::fromLocal8Bit(client.readAllStandardError()).trimmed())
                                     .toStdString());
}

db::ConnectionSettings withoutDatabase(db::ConnectionSettings s)
{
    s.database.clear();
    return s;
}

}  // namespace

bool databaseExists(const db::ConnectionSettings& admin, const QString& name)
{
    // The connection names no database, so it succeeds whether or not the one asked about exists.
    db::Connection c(withoutDatabase(admin));
    return c.scalar("select count(*) from information_schema.schemata where schema_name = " +
                    c.quote(name.toStdString())) != "0";
}

void createDatabase(const db::ConnectionSettings& admin, const QString& name, bool withDemo)
{
    const QDir schema(schemaFolder());
    QStringList files;
    // Only files that start with a digit and end in .sql are taken, in name order. demo.sql does
    // not match the pattern and is appended after them.
    for (const QString& f : schema.entryList({QStringLiteral("[0-9]*.sql")}, QDir::Files, QDir::Name))
        files << schema.filePath(f);
    if (files.isEmpty())
        throw std::runtime_error(QStringLiteral("No hay scripts del esquema en %1").arg(schema.path()).toStdString());
    if (withDemo)
        files << schema.filePath(QStringLiteral("demo.sql"));

    db::Connection c(withoutDatabase(admin));
    const std::string quoted = db::Connection::quoteName(name.toStdString());
    c.execute("create database " + quoted + " character set utf8mb4 collate utf8mb4_general_ci");
    try {
        for (const QString& f : files)
            runScript(admin, name, f);
    } catch (...) {
        c.execute("drop database " + quoted);  // a half-made database would look usable
        throw;
    }
}

}  // namespace velmora::app
