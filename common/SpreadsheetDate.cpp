/*
 * Converts server date, date-time and time text into spreadsheet serial numbers. A valid date is
 * turned into a day count from 1970 by daysFromCivil and offset from 30 December 1899, with one
 * day taken off before March 1900. Times are parsed by secondsOf and divided by 86400. The zero
 * date maps to 0, and text that cannot be parsed gives no value.
 */
#include "SpreadsheetDate.h"

#include <charconv>

namespace velmora::common {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long daysFromCivil(long y, unsigned m, unsigned d)
{
    // Counts years from March, so the leap day falls at the end of the counted year.
    y -= m <= 2;
    // Rounds toward minus infinity, so negative years fall into the right 400-year era.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 1 March of year 0 to 1 January 1970.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

bool leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Reads exactly `length` digits at `from`.
bool digits(std::string_view text, std::size_t from, std::size_t length, int& out)
{
    if (from + length > text.size())
        return false;
    const char* b = text.data() + from;
    auto [p, ec] = std::from_chars(b, b + length, out);
    // Fails unless all `length` characters are consumed, so "1a" with length 2 is refused.
    return ec == std::errc() && p == b + length;
}

// "HH:MM:SS[.ffffff]" with any number of hour digits, as seconds.
std::optional<double> secondsOf(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    long hours = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + colon, hours);
    int minutes = 0;
    int seconds = 0;
    // Minutes and seconds take exactly two digits each, with the second colon three places after
    // the first.
    if (ec != std::errc() || p != text.data() + colon || !digits(text, colon + 1, 2, minutes) ||
        text.size() < colon + 6 || text[colon + 3] != ':' || !digits(text, colon + 4, 2, seconds) ||
        minutes > 59 || seconds > 59)
        return std::nullopt;
    // For example, "12:05:09.5" gives 43200 + 300 + 9, then 0.5 from the fraction, which is
    // 43509.5.
    double total = static_cast<double>(hours) * 3600 + minutes * 60 + seconds;
    std::string_view rest = text.substr(colon + 6);
    if (!rest.empty()) {
        if (rest[0] != '.' || rest.size() == 1)
            return std::nullopt;
        double fraction = 0;
        double scale = 0.1;
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            fraction += (c - '0') * scale;
            scale /= 10;
        }
        total += fraction;
    }
    return total;
}

bool isZeroDate(std::string_view text)
{
    return text.substr(0, 10) == "0000-00-00";
}

}  // namespace

std::optional<double> serialOfDate(int year, int month, int day)
{
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    if (day > monthDays[month - 1] + (month == 2 && leap(year) ? 1 : 0))
        return std::nullopt;
    // For 1 March 1900, 61 days lie after 30 December 1899 and no day is taken off, so the serial
    // is 61; 1 January 1900 gives 2 - 1 = 1.
    const long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                      daysFromCivil(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was: earlier dates are one less.
    return static_cast<double>(year == 1900 && month <= 2 ? days - 1 : days);
}

std::optional<double> serialOfDate(std::string_view text)
{
    if (isZeroDate(text))
        return 0.0;
    int y = 0;
    int m = 0;
    int d = 0;
    // Requires four-digit year, two-digit month and day, and dashes at positions 4 and 7; anything
    // after the tenth character is ignored.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, y) || !digits(text, 5, 2, m) ||
        !digits(text, 8, 2, d))
        return std::nullopt;
    return serialOfDate(y, m, d);
}

std::optional<double> serialOfDateTime(std::string_view text)
{
    if (isZeroDate(text))
        return 0.0;
    const auto day = serialOfDate(text.substr(0, 10));
    // Date-only text returns its day serial; an invalid date returns no value at once.
    if (!day || text.size() == 10)
        return day;
    if (text[10] != ' ')
        return std::nullopt;
    const auto seconds = secondsOf(text.substr(11));
    // Within a date-time the time must lie inside one day; a time on its own may go past 24 hours.
    if (!seconds || *seconds >= 86400)
        return std::nullopt;
    return *day + *seconds / 86400;
}

std::optional<double> serialOfTime(std::string_view text)
{
    if (text.empty() || text[0] == '-')
        return std::nullopt;  // a negative duration has no spreadsheet date
    const auto seconds = secondsOf(text);
    if (!seconds)
        return std::nullopt;
    // For example, "36:00:00" gives 1.5.
    return *seconds / 86400;
}

}  // namespace velmora::common
