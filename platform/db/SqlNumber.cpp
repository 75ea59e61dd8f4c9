#include "SqlNumber.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace velmora::db {

std::string sqlNumber(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("número no válido");
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string sqlNumber(long long value)
{
    return std::to_string(value);
}

}  // namespace velmora::db
