#pragma once

#include "Date.h"

#include <optional>
#include <string_view>

namespace velmora::db {

// What the user types into a number or date box (or a filter or a search compares with), read
// whichever decimal mark the user's habits use. Formatter.h writes what this reads.
class InputParser {
public:
    // Two-digit years are read against today's date.
    InputParser();
    explicit InputParser(const Date& today);

    // A number: either mark is the decimal mark; with both, the last is the decimal mark and the
    // other must group thousands ("1.234,5"). Blanks around are ignored. Nothing when not a number.
    static std::optional<double> number(std::string_view text);
    // A whole number: digits with an optional sign; a decimal mark makes it no whole number.
    static std::optional<long long> wholeNumber(std::string_view text);

    // A date: d/m/yy or d/m/yyyy (also with '-' or '.'), or YYYY-MM-DD. A mask's blanks ('_', ' ')
    // inside a part are ignored ("5_/1_/26"). A two-digit year is the year ending in those digits
    // within the hundred years from 80 back to 19 ahead of today: in 2026, "45" is 2045 and "46"
    // is 1946 (dates typed reach further into the past than into the future).
    std::optional<Date> date(std::string_view text) const;
    // A date, optionally followed by a time of day (hh:mm or hh:mm:ss).
    std::optional<DateTime> dateTime(std::string_view text) const;
    static std::optional<Time> time(std::string_view text);
    // True for text a date box leaves when nothing was typed ("", "  /  /  ", "__/__/__").
    static bool isBlankDate(std::string_view text);

    // The full year of a two-digit one, by the rule above.
    int fullYear(int twoDigitYear) const;

private:
    std::optional<Date> dayMonthYear(std::string_view text, std::size_t& used) const;

    int thisYear_;  // 0: today's
};

}  // namespace velmora::db
