#include "ConnectionSettings.h"

#include <cstdlib>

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
    if (const char* port = std::getenv("VELMORA_DB_PORT"); port && *port)
        s.port = static_cast<unsigned int>(std::strtoul(port, nullptr, 10));
    return s;
}

}  // namespace velmora::db
