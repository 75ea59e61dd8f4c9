/*
 * Saves and loads the user's choice of database connection as two files in one folder: an INI
 * settings file, and a password file that only its owner can read and write. load checks each
 * value and throws std::runtime_error through fail with the file named; save writes the password
 * before the settings. settingsFor turns a loaded choice into db::ConnectionSettings, and sends a
 * ThisPc choice to the private server's socket under privateServerFolder().
 */
#include "SavedConnection.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <stdexcept>

namespace velmora::app {

namespace {

// INI keys shared by load and save; thisPc and server are the only values of the kind key that
// load accepts.
const QString kindKey = QStringLiteral("conexion/tipo");
const QString hostsKey = QStringLiteral("conexion/servidor");
const QString portKey = QStringLiteral("conexion/puerto");
const QString databaseKey = QStringLiteral("conexion/base_de_datos");
const QString userKey = QStringLiteral("conexion/usuario");
const QString encryptionKey = QStringLiteral("conexion/exigir_cifrado");
const QString thisPc = QStringLiteral("este_pc");
const QString server = QStringLiteral("servidor");

// Every error in this file reaches callers as std::runtime_error carrying the Spanish message.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

}  // namespace

ConnectionStore::ConnectionStore(QString folder) : folder_(std::move(folder)) {}

QString ConnectionStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velmora");
}

QString ConnectionStore::settingsFile() const
{
    return folder_ + QStringLiteral("/velmora.conf");
}

QString ConnectionStore::passwordFile() const
{
    return folder_ + QStringLiteral("/clave");
}

std::optional<SavedConnection> ConnectionStore::load() const
{
    // No settings file means nothing has been saved yet, which is not an error; a password file on
    // its own is not enough.
    if (!QFile::exists(settingsFile()))
        return std::nullopt;
    QSettings file(settingsFile(), QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        fail(QStringLiteral("No se puede leer la configuración de la conexión en %1").arg(settingsFile()));
    SavedConnection c;
    const QString kind = file.value(kindKey).toString();
    // A missing kind key reads as an empty string and fails here too.
    if (kind != thisPc && kind != server)
        fail(QStringLiteral("La configuración de la conexión en %1 no dice si la base de datos está en este PC "
                            "o en un servidor (tipo=%2)")
                 .arg(settingsFile(), kind));
    c.kind = kind == thisPc ? SavedConnection::Kind::ThisPc : SavedConnection::Kind::Server;
    // Typed by hand without quotes, a list of hosts reads as a list.
    c.hosts = file.value(hostsKey).toStringList().join(QStringLiteral(", ")).trimmed();
    bool ok = true;
    // A missing port means 3306. It is read as a string so the message can quote it as written:
    // "0", "70000" and "abc" all fail.
    const QString port = file.value(portKey, QStringLiteral("3306")).toString();
    c.port = port.toUInt(&ok);
    if (!ok || c.port == 0 || c.port > 65535)
        fail(QStringLiteral("El puerto «%1» guardado en %2 no es válido: debe ser un número entre 1 y 65535")
                 .arg(port, settingsFile()));
    // Falls back to the struct's default database name when the key is absent.
    c.database = file.value(databaseKey, c.database).toString().trimmed();
    c.user = file.value(userKey).toString().trimmed();
    c.requireEncryption = file.value(encryptionKey, false).toBool();
    QFile password(passwordFile());
    // Without a password file the password stays empty.
    if (password.exists()) {
        if (!password.open(QIODevice::ReadOnly))
            fail(QStringLiteral("No se puede leer la contraseña guardada en %1: %2")
                     .arg(passwordFile(), password.errorString()));
        c.password = QString::fromUtf8(password.readAll());
        // Only one final line end is removed: "secret\r\n" becomes "secret", and "secret\n\n"
        // becomes "secret\n".
        if (c.password.endsWith(u'\n'))  // an editor's final newline is no part of it
            c.password.chop(c.password.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    }
    return c;
}

void ConnectionStore::save(const SavedConnection& c) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder_))
        fail(QStringLiteral("No se puede crear la carpeta %1 para guardar la conexión").arg(folder_));
    // The password first, readable only by its owner from the moment it exists: a settings file
    // saying "connect" with a stale password would be worse than no settings at all.
    QSaveFile password(passwordFile());
    // QSaveFile replaces the password file only on commit, so any failed step leaves the old
    // password as it was. The permissions are set before any byte is written.
    if (!password.open(QIODevice::WriteOnly) ||
        !password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        password.write(c.password.toUtf8()) < 0 || !password.commit())
        fail(QStringLiteral("No se puede guardar la contraseña en %1: %2").arg(passwordFile(), password.errorString()));

    QSettings file(settingsFile(), QSettings::IniFormat);
    file.setValue(kindKey, c.kind == SavedConnection::Kind::ThisPc ? thisPc : server);
    file.setValue(hostsKey, c.hosts);
    file.setValue(portKey, c.port);
    file.setValue(databaseKey, c.database);
    file.setValue(userKey, c.user);
    file.setValue(encryptionKey, c.requireEncryption);
    // sync writes now so that status reports write errors here instead of when the object is
    // destroyed.
    file.sync();
    if (file.status() != QSettings::NoError)
        fail(QStringLiteral("No se puede guardar la configuración de la conexión en %1").arg(settingsFile()));
}

QString privateServerFolder()
{
    // A set but empty VELMORA_DATA_DIR counts as unset; cleanPath turns "/data/" plus "/server"
    // into "/data/server".
    if (const char* data = std::getenv("VELMORA_DATA_DIR"); data && *data)
        return QDir::cleanPath(QString::fromLocal8Bit(data) + QStringLiteral("/server"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmora/server");
}

bool environmentGivesConnection()
{
    // A variable counts as soon as it is set, even to an empty value.
    for (const char* name : {"VELMORA_DB_HOST", "VELMORA_DB_PORT", "VELMORA_DB_SOCKET", "VELMORA_DB_NAME",
                             "VELMORA_DB_USER", "VELMORA_DB_PASSWORD", "VELMORA_DB_TLS"})
        if (std::getenv(name))
            return true;
    return false;
}

db::ConnectionSettings settingsFor(const SavedConnection& c)
{
    db::ConnectionSettings s;
    s.database = c.database.toStdString();
    // For ThisPc the saved hosts, port, user, password and encryption flag are ignored.
    if (c.kind == SavedConnection::Kind::ThisPc) {
        // The private server listens on its socket only, for its owner, whose root has no password.
        s.socket = (privateServerFolder() + QStringLiteral("/mysqld.sock")).toStdString();
        s.user = "root";
        return s;
    }
    // "/run/mysqld/mysqld.sock" connects by socket, while "db1, db2" is passed on as host text;
    // the port is set in both cases.
    if (c.hosts.startsWith(u'/'))
        s.socket = c.hosts.toStdString();  // a server on this PC, by its socket
    else
        s.host = c.hosts.toStdString();
    s.port = c.port;
    s.user = c.user.toStdString();
    s.password = c.password.toStdString();
    s.requireEncryption = c.requireEncryption;
    return s;
}

}  // namespace velmora::app
