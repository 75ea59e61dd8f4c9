#pragma once

#include "platform/db/ConnectionSettings.h"

#include <QString>

namespace velmora::app {

// Whether the server `admin` reaches holds a database of that name.
bool databaseExists(const db::ConnectionSettings& admin, const QString& name);

// Creates the database from the program's schema scripts (and the demo data when asked) as the
// user in `admin`, who needs the privileges to create tables, triggers and procedures. A database
// of that name must not exist yet. When a script fails, the half-made database is dropped and the
// error, with the client's words, is thrown as std::runtime_error.
void createDatabase(const db::ConnectionSettings& admin, const QString& name, bool withDemo);

}  // namespace velmora::app
