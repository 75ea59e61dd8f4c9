#include "Producer.h"

#include <cstdlib>

namespace velmora::verifactu::sending {

namespace {
std::string setting(const char* variable, const char* built)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : built;
}
}  // namespace

Producer producer()
{
    // A distributor that rebrands the program names itself when it builds it; the variables serve
    // a test installation.
    return {setting("VELMORA_PRODUCTOR_NOMBRE", VELMORA_PRODUCER_NAME), setting("VELMORA_PRODUCTOR_NIF", VELMORA_PRODUCER_NIF),
            true, true};
}

}  // namespace velmora::verifactu::sending
