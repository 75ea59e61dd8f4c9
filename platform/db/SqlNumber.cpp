/*
 * Writes numbers as statement text; an infinite or NaN real throws DbError before any text is
 * made.
 */
#include "SqlNumber.h"

#include "DbError.h"

#include <charconv>
#include <cmath>

namespace velmora::db {

std::string sqlNumber(double value)
{
    if (!std::isfinite(value))
        throw DbError(0, "Número no válido para guardar: infinito o indeterminado");
    char buffer[64];
    // Unformatted to_chars gives the shortest text that reads back as the same double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string sqlNumber(long long value)
{
    return std::to_string(value);
}

}  // namespace velmora::db
