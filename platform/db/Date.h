#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::db {

// A calendar date as the server stores it; 0000-00-00 is the database's "no date".
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool isZero() const { return year == 0 && month == 0 && day == 0; }
    std::string toSql() const;  // YYYY-MM-DD
    static std::optional<Date> parse(std::string_view sqlText);  // leading YYYY-MM-DD of a date or date-time
    auto operator<=>(const Date&) const = default;
};

}  // namespace velmora::db
