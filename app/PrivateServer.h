#pragma once

#include "SavedConnection.h"

namespace velmora::app {

// The MariaDB server the program runs for one user on this PC: its data in privateServerFolder(),
// reachable only through its socket there. Starting it when it runs already does nothing.
// Throws std::runtime_error with the server's words when it cannot start (mariadb-server missing,
// folder not writable…).
void startPrivateServer();

// The private server started, and the database of `connection` (kind ThisPc) made on it from the
// schema, with the demo data when asked, unless it is there already.
void preparePrivateDatabase(const SavedConnection& connection, bool withDemo);

}  // namespace velmora::app
