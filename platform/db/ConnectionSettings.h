#pragma once

#include <string>
#include <vector>

namespace velmora::db {

// Where the program's one connection goes. The defaults are the local server; VELMORA_DB_HOST,
// _PORT, _SOCKET, _NAME, _USER, _PASSWORD and _TLS override them for deployments and tests.
struct ConnectionSettings {
    // One host, or several separated by commas: each is tried in turn until one answers.
    std::string host = "localhost";
    unsigned int port = 3306;
    std::string socket;  // empty: the client library's default
    std::string database = "velmora";
    std::string user = "root";
    std::string password;
    // Over TCP the connection is encrypted whenever the server offers TLS. With this set, a server
    // on another machine that does not is refused rather than spoken to in clear
    // (VELMORA_DB_TLS=obligatorio).
    bool requireEncryption = false;
    // Bounds, in seconds, of every wait for the server. Reading bounds each wait for the next piece
    // of an answer, not the whole answer: a listing or export of a million rows streams without
    // pause, so only a statement that computes longer than this before answering is cut; the
    // program's longest (sorting or grouping a million lines for a list or the accounting export)
    // takes a few seconds. A frozen server is told within connect + read seconds.
    unsigned int connectTimeout = 5;
    unsigned int readTimeout = 30;
    unsigned int writeTimeout = 30;

    // Throws DbError for a variable that cannot be used as it is (a port that is no port).
    static ConnectionSettings fromEnvironment();

    std::vector<std::string> hosts() const;
    // Whether host (one of hosts()) is this machine, where nothing travels over a network.
    static bool isLocal(const std::string& host);
};

}  // namespace velmora::db
