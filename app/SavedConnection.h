#pragma once

#include "platform/db/ConnectionSettings.h"

#include <QString>

#include <optional>

namespace velmora::app {

// The connection a user chose in "Conexión con la base de datos": a database on this PC (the
// private server), or a server of the company.
struct SavedConnection {
    enum class Kind { ThisPc, Server };
    Kind kind = Kind::Server;
    QString hosts;  // one host, or several separated by commas, tried in turn; or a socket's path
    unsigned int port = 3306;
    QString database = QStringLiteral("velmora");
    QString user;
    QString password;
    bool requireEncryption = false;  // refuse a remote server that cannot encrypt

    bool operator==(const SavedConnection&) const = default;
};

// Keeps it per user: Qt's settings file in the user's configuration folder, and the password in
// a file beside it that only the user can read (so the settings file can be shown or copied).
class ConnectionStore {
public:
    // The user's configuration folder, or another one (tests).
    explicit ConnectionStore(QString folder = defaultFolder());

    static QString defaultFolder();
    QString settingsFile() const;
    QString passwordFile() const;

    // Nothing when nothing was saved yet. Throws std::runtime_error for a file that cannot be
    // read or holds values the program cannot use.
    std::optional<SavedConnection> load() const;
    // Throws std::runtime_error, with the file named, when either file cannot be written.
    void save(const SavedConnection& connection) const;

private:
    QString folder_;
};

// The private server's folder: $VELMORA_DATA_DIR/server, or velmora/server in the user's data folder.
QString privateServerFolder();

// True when any VELMORA_DB_* variable is set: then they alone say where to connect, as scripts
// and tests expect, and nothing saved is read.
bool environmentGivesConnection();

// What the program connects with for a saved choice. Throws db::DbError for a port that is no port.
db::ConnectionSettings settingsFor(const SavedConnection& connection);

}  // namespace velmora::app
