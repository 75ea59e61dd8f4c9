#include "Rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::db {

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    constexpr int significant = 15;
    // d.dddddddddddddde±x: the value's decimal digits as it is read and shown.
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, std::fabs(value));
    std::string digits;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    // Digits before the rounding place: the whole part and the kept decimals.
    const int kept = exponent + 1 + decimals;
    if (kept >= significant)
        return value;
    if (kept < 0)
        return 0.0;

    long long whole = kept > 0 ? std::stoll(digits.substr(0, kept)) : 0;
    const std::string rest = digits.substr(kept);
    const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !aboveHalf;
    if (aboveHalf || (half && whole % 2 != 0))
        ++whole;
    if (whole == 0)
        return 0.0;
    // The nearest double to whole / 10^decimals, read back as the server and the formatter read it.
    const std::string scaled = std::to_string(whole) + "e" + std::to_string(-decimals);
    const double rounded = std::strtod(scaled.c_str(), nullptr);
    return value < 0 ? -rounded : rounded;
}

}  // namespace velmora::db
