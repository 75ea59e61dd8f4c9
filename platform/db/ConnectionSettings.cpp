/*
 * Builds connection settings from the struct's defaults, overwritten by VELMORA_DB_* environment
 * variables, and splits the host field into the list of hosts to try. fromEnvironment checks the
 * port and TLS variables and throws DbError on a value it cannot use. hosts() and isLocal then
 * work on the host text.
 */
#include "ConnectionSettings.h"

#include "DbError.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace velmora::db {

namespace {
// An unset variable keeps the default. A variable set to an empty string replaces it with empty
// text; an empty host then becomes localhost through hosts().
void override(std::string& value, const char* variable)
{
    if (const char* text = std::getenv(variable))
        value = text;
}
}  // namespace

ConnectionSettings ConnectionSettings::fromEnvironment()
{
    ConnectionSettings s;
    override(s.host, "VELMORA_DB_HOST");
    override(s.socket, "VELMORA_DB_SOCKET");
    override(s.database, "VELMORA_DB_NAME");
    override(s.user, "VELMORA_DB_USER");
    override(s.password, "VELMORA_DB_PASSWORD");
    if (const char* port = std::getenv("VELMORA_DB_PORT"); port && *port) {
        // A mistyped port ("33O6") must not quietly become another one.
        const std::string_view text(port);
        unsigned int value = 0;
        // from_chars accepts no sign or leading blank, so " 3306" and "+3306" also throw. 70000
        // parses but fails the range test.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
            throw DbError(0, "VELMORA_DB_PORT='" + std::string(text) +
                                 "' no es un puerto válido: debe ser un número entre 1 y 65535");
        s.port = value;
    }
    // An empty VELMORA_DB_TLS, like an empty port, keeps the default. si_lo_ofrece also leaves
    // requireEncryption false.
    if (const char* tls = std::getenv("VELMORA_DB_TLS"); tls && *tls) {
        const std::string_view mode(tls);
        if (mode == "obligatorio")
            s.requireEncryption = true;
        else if (mode != "si_lo_ofrece")
            throw DbError(0, "VELMORA_DB_TLS='" + std::string(mode) +
                                 "' no es válido: debe ser «obligatorio» o «si_lo_ofrece»");
    }
    return s;
}

std::vector<std::string> ConnectionSettings::hosts() const
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop runs while start <= size, so the piece after the last comma is read too. "db1,
    // ,db2," yields db1 and db2, and the blank and final empty pieces are dropped.
    while (start <= host.size()) {
        std::size_t end = host.find(',', start);
        if (end == std::string::npos)
            end = host.size();
        std::string one = host.substr(start, end - start);
        one.erase(0, one.find_first_not_of(" \t"));
        one.erase(one.find_last_not_of(" \t") + 1);
        if (!one.empty())
            out.push_back(one);
        start = end + 1;
    }
    if (out.empty())
        out.push_back("localhost");
    return out;
}

bool ConnectionSettings::isLocal(const std::string& host)
{
    return host == "localhost" || host == "127.0.0.1" || host == "::1" || host.starts_with("127.");
}

}  // namespace velmora::db
