#include "ConnectionSettings.h"

#include "DbError.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace velmora::db {

namespace {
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
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
            throw DbError(0, "VELMORA_DB_PORT='" + std::string(text) +
                                 "' no es un puerto válido: debe ser un número entre 1 y 65535");
        s.port = value;
    }
    return s;
}

}  // namespace velmora::db
