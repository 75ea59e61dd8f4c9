#include "Date.h"

#include <charconv>
#include <cstdio>

namespace velmora::db {

std::string Date::toSql() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::optional<Date> Date::parse(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    Date d;
    auto number = [&](std::size_t from, std::size_t length, int& out) {
        auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + from + length, out);
        return ec == std::errc() && ptr == text.data() + from + length;
    };
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day))
        return std::nullopt;
    return d;
}

}  // namespace velmora::db
