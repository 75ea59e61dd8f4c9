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
    // A real calendar day (or the zero date).
    bool isValid() const;
    std::string toSql() const;  // YYYY-MM-DD
    // The leading YYYY-MM-DD of a date or date-time in the server's notation; nothing when it is not
    // a real day (or the zero date).
    static std::optional<Date> parse(std::string_view sqlText);
    static Date today();
    auto operator<=>(const Date&) const = default;
};

// A time of day, or a duration as the server's TIME column holds it (hours may pass 23).
struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;

    std::string toSql() const;  // hh:mm:ss
    // hh:mm or hh:mm:ss, fractions of a second ignored.
    static std::optional<Time> parse(std::string_view sqlText);
    auto operator<=>(const Time&) const = default;
};

struct DateTime {
    Date date;
    Time time;

    std::string toSql() const;  // YYYY-MM-DD hh:mm:ss
    // YYYY-MM-DD, optionally followed by a blank or 'T' and a time of day.
    static std::optional<DateTime> parse(std::string_view sqlText);
    static DateTime now();
    auto operator<=>(const DateTime&) const = default;
};

}  // namespace velmora::db
