#pragma once

#include "CommandLine.h"

#include "platform/db/ConnectionSettings.h"

#include <QString>

namespace velmora::app {

// A company's server made ready for the program: its database, and a user for the program that
// may read and write the data but not change or drop the tables.
struct ServerPreparation {
    db::ConnectionSettings admin;  // an administrator of the server (no database)
    QString database = QStringLiteral("velmora");
    QString user = QStringLiteral("velmora");
    QString userPassword;
    QString fromHosts = QStringLiteral("%");  // where the program's PCs connect from
    bool withDemo = false;
};

// What prepareServer did, in words for the administrator.
QStringList prepareServer(const ServerPreparation& preparation);

// The privileges the program's user gets on its database: what the program does, no more.
QString programPrivileges();

// velmora --preparar-servidor
CommandAction prepareServerAction();

}  // namespace velmora::app
