/*
 * Parses and formats the server's date, time and date-time notations. DateTime::parse reads the
 * date with Date::parse and hands the rest to Time::parse, while today and now read the local
 * clock.
 */
#include "Date.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace velmora::db {

namespace {

// True only when exactly `length` characters from `from` are digits forming a non-negative int.
// from_chars would accept a leading minus, which the final test rejects.
bool number(std::string_view text, std::size_t from, std::size_t length, int& out)
{
    if (from + length > text.size())
        return false;
    const char* b = text.data() + from;
    auto [ptr, ec] = std::from_chars(b, b + length, out);
    return ec == std::errc() && ptr == b + length && out >= 0;
}

// month must be 1..12, which isValid checks first. 2000 and 2024 are leap years; 1900 is not.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::tm localNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace

bool Date::isValid() const
{
    if (isZero())
        return true;
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

std::string Date::toSql() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::optional<Date> Date::parse(std::string_view text)
{
    // Only the first ten characters are read, so "2024-05-01 10:00" gives 2024-05-01, while
    // "2024-02-30" fails isValid.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    Date d;
    if (!number(text, 0, 4, d.year) || !number(text, 5, 2, d.month) || !number(text, 8, 2, d.day) ||
        !d.isValid())
        return std::nullopt;
    return d;
}

Date Date::today()
{
    const std::tm t = localNow();
    return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

std::string Time::toSql() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
    return buffer;
}

std::optional<Time> Time::parse(std::string_view text)
{
    const std::size_t colon = text.find(':');
    // The hour takes one to three digits, up to 838, and the minute exactly two: "7:05" parses,
    // "7:5" does not.
    if (colon == std::string_view::npos || colon == 0 || colon > 3)
        return std::nullopt;
    Time t;
    if (!number(text, 0, colon, t.hour) || !number(text, colon + 1, 2, t.minute) || t.minute > 59)
        return std::nullopt;
    std::size_t end = colon + 3;
    if (end < text.size() && text[end] == ':') {
        if (!number(text, end + 1, 2, t.second) || t.second > 59)
            return std::nullopt;
        end += 3;
    }
    if (end < text.size() && text[end] == '.') {  // fractions of a second
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
    }
    // Anything left after the fraction, such as a trailing blank, rejects the whole text.
    if (end != text.size() || t.hour > 838)
        return std::nullopt;
    return t;
}

std::string DateTime::toSql() const
{
    return date.toSql() + ' ' + time.toSql();
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    const auto d = Date::parse(text);
    if (!d)
        return std::nullopt;
    // A bare date means midnight.
    if (text.size() == 10)
        return DateTime{*d, {}};
    if (text[10] != ' ' && text[10] != 'T')
        return std::nullopt;
    const auto t = Time::parse(text.substr(11));
    // Hours past 23 are refused here, because a date-time needs a time of day.
    if (!t || t->hour > 23)
        return std::nullopt;
    return DateTime{*d, *t};
}

DateTime DateTime::now()
{
    const std::tm t = localNow();
    return DateTime{Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}, Time{t.tm_hour, t.tm_min, t.tm_sec}};
}

}  // namespace velmora::db
