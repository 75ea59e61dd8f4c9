/*
 * Implements --preparar-servidor, which sets up a server for the company's PCs. The action lays
 * the given options over ServerPreparation's defaults and checks the port. It then asks for the
 * administrator's password and, twice, for the program user's, so an option mistake fails before
 * any prompt and a mismatch fails before any change. prepareServer creates the database unless it
 * exists, then creates or updates the program's account with the new password and only the
 * programPrivileges grants on that database. It returns one line per step, which the action prints
 * with a closing hint.
 */
#include "PrepareServer.h"

#include "DatabaseCreation.h"

#include "platform/db/Connection.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace velmora::app {

namespace {

// Typed at a terminal it is not shown; piped in (scripts, tests) it is one line.
QString readSecret(CommandContext& c, const QString& prompt)
{
    // Prompts go to err, so out carries only the results.
    c.err << prompt << Qt::flush;
    termios saved{};
    // Echo is turned off only when stdin is a terminal whose settings can be read; the saved
    // settings are restored right after the line.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const QString line = c.in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The typed Enter was not echoed, so the newline is written here.
        c.err << '\n' << Qt::flush;
    }
    // A null line means input ended; an empty line is accepted as a blank password.
    if (line.isNull())
        throw std::runtime_error("No se ha escrito ninguna contraseña.");
    return line;
}

QString optionOr(CommandContext& c, const QString& name, const QString& fallback)
{
    // An option that is given but left empty still fails in value() instead of falling back.
    return c.isSet(name) ? c.value(name) : fallback;
}

}  // namespace

QString programPrivileges()
{
    return QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
}

QStringList prepareServer(const ServerPreparation& p)
{
    // For example, --usuario ROOT with --administrador root is refused, because the names are
    // compared ignoring case.
    if (p.userPassword.isEmpty())
        throw std::runtime_error("El usuario del programa necesita una contraseña.");
    if (p.user.compare(QString::fromStdString(p.admin.user), Qt::CaseInsensitive) == 0)
        throw std::runtime_error("El usuario del programa no puede ser el administrador del servidor: "
                                 "debe ser uno que no pueda borrar ni cambiar las tablas.");
    QStringList done;
    // An existing database is left untouched and no scripts run on it; the account and grant below
    // are still applied.
    if (databaseExists(p.admin, p.database))
        done << QStringLiteral("La base de datos «%1» ya existía: se deja como estaba.").arg(p.database);
    else {
        createDatabase(p.admin, p.database, p.withDemo);
        done << QStringLiteral("Creada la base de datos «%1»%2.")
                    .arg(p.database, p.withDemo ? QStringLiteral(" con los datos de demostración") : QString());
    }

    db::ConnectionSettings server = p.admin;
    server.database.clear();
    db::Connection c(server);
    const std::string account = c.quote(p.user.toStdString()) + "@" + c.quote(p.fromHosts.toStdString());
    const std::string password = c.quote(p.userPassword.toStdString());
    // Checked before create user, so the report can say whether the account was new.
    const bool existed = c.scalar("select count(*) from mysql.user where user = " + c.quote(p.user.toStdString()) +
                                  " and host = " + c.quote(p.fromHosts.toStdString())) != "0";
    c.execute("create user if not exists " + account + " identified by " + password);
    // create user if not exists leaves an existing account's password alone, so alter user sets
    // the one just typed either way.
    c.execute("alter user " + account + " identified by " + password);
    c.execute("grant " + programPrivileges().toStdString() + " on " +
              db::Connection::quoteName(p.database.toStdString()) + ".* to " + account);
    done << QStringLiteral("%1 el usuario «%2» (desde %3) con la contraseña escrita; puede %4 en «%5» y nada más.")
                .arg(existed ? QStringLiteral("Actualizado") : QStringLiteral("Creado"), p.user, p.fromHosts,
                     QStringLiteral("leer, añadir, modificar y borrar datos"), p.database);
    return done;
}

CommandAction prepareServerAction()
{
    using O = QCommandLineOption;
    return {
        QStringLiteral("preparar-servidor"),
        QStringLiteral("Prepara un servidor MariaDB o MySQL para los PC de la empresa: crea la base de datos "
                       "y un usuario para el programa, que no puede borrar ni cambiar las tablas. Pide las "
                       "contraseñas."),
        {
            O(QStringLiteral("servidor"),
              QStringLiteral("Servidor (por omisión, el de este PC por su socket)."), QStringLiteral("HOST")),
            O(QStringLiteral("puerto"), QStringLiteral("Puerto TCP del servidor (3306)."), QStringLiteral("N")),
            O(QStringLiteral("socket"), QStringLiteral("Socket del servidor de este PC."), QStringLiteral("ARCHIVO")),
            O(QStringLiteral("administrador"),
              QStringLiteral("Usuario administrador del servidor (root)."), QStringLiteral("USUARIO")),
            O(QStringLiteral("base-de-datos"), QStringLiteral("Base de datos (velmora)."), QStringLiteral("NOMBRE")),
            O(QStringLiteral("usuario"), QStringLiteral("Usuario del programa (velmora)."), QStringLiteral("USUARIO")),
            O(QStringLiteral("equipos"),
              QStringLiteral("Equipos desde los que se conectan los PC, p. ej. 192.168.1.% (%, cualquiera)."),
              QStringLiteral("PATRÓN")),
            O(QStringLiteral("datos-demo"), QStringLiteral("Carga los datos de demostración en la base nueva.")),
        },
        [](CommandContext& c) {
            ServerPreparation p;
            // The administrator connects to the server itself, not to a database; host, port and
            // socket keep ServerPreparation's values unless options replace them.
            p.admin.database.clear();
            p.admin.user = optionOr(c, QStringLiteral("administrador"), QStringLiteral("root")).toStdString();
            if (c.isSet(QStringLiteral("servidor")))
                p.admin.host = c.value(QStringLiteral("servidor")).toStdString();
            if (c.isSet(QStringLiteral("puerto"))) {
                const long long port = c.number(QStringLiteral("puerto"));
                // The long long is range-checked before narrowing to unsigned int, e.g. 70000 is
                // refused.
                if (port < 1 || port > 65535)
                    throw CommandLineError("--puerto: debe ser un número entre 1 y 65535");
                p.admin.port = static_cast<unsigned int>(port);
            }
            if (c.isSet(QStringLiteral("socket")))
                p.admin.socket = c.value(QStringLiteral("socket")).toStdString();
            p.database = optionOr(c, QStringLiteral("base-de-datos"), p.database);
            p.user = optionOr(c, QStringLiteral("usuario"), p.user);
            p.fromHosts = optionOr(c, QStringLiteral("equipos"), p.fromHosts);
            p.withDemo = c.isSet(QStringLiteral("datos-demo"));

            p.admin.password =
                readSecret(c, QStringLiteral("Contraseña de %1 en el servidor (en blanco si no tiene): ")
                                  .arg(QString::fromStdString(p.admin.user)))
                    .toStdString();
            p.userPassword = readSecret(c, QStringLiteral("Contraseña nueva para el usuario %1 del programa: ").arg(p.user));
            // The repeat is checked before prepareServer runs, so a mismatch changes nothing on
            // the server.
            if (readSecret(c, QStringLiteral("Repítala: ")) != p.userPassword)
                throw std::runtime_error("Las dos contraseñas no coinciden; no se ha cambiado nada.");
            for (const QString& line : prepareServer(p))
                c.out << line << '\n';
            c.out << QStringLiteral("En cada PC, en «Conexión con la base de datos», elija «Conectar con un servidor» "
                                    "con este servidor, la base de datos «%1» y el usuario «%2».\n")
                         .arg(p.database, p.user)
                  << Qt::flush;
            return 0;
        },
        {QStringLiteral("servidor"), QStringLiteral("puerto"), QStringLiteral("socket"), QStringLiteral("administrador"),
         QStringLiteral("base-de-datos"), QStringLiteral("usuario"), QStringLiteral("equipos"), QStringLiteral("datos-demo")},
    };
}

}  // namespace velmora::app
