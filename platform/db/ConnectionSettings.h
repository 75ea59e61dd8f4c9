#pragma once

#include <string>

namespace velmora::db {

// Where the program's one connection goes. The defaults are the local server; VELMORA_DB_HOST,
// _PORT, _SOCKET, _NAME, _USER and _PASSWORD override them for deployments and tests.
struct ConnectionSettings {
    std::string host = "localhost";
    unsigned int port = 3306;
    std::string socket;  // empty: the client library's default
    std::string database = "velmora";
    std::string user = "root";
    std::string password;

    // Throws DbError for a variable that cannot be used as it is (a port that is no port).
    static ConnectionSettings fromEnvironment();
};

}  // namespace velmora::db
