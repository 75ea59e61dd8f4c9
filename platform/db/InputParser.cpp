/*
 * Reads text typed into number and date boxes into values, giving nothing whenever the text does
 * not fit. number rewrites its input as a '.'-decimal string without group marks and leaves the
 * conversion to std::from_chars. date and dateTime try the ISO reading first, then dayMonthYear,
 * which widens a two-digit year through fullYear; fullYear uses the year given at construction, or
 * asks Date::today() when that is 0.
 */
#include "InputParser.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velmora::db {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isMaskBlank(char c)
{
    return c == '_' || c == ' ';
}

}  // namespace

std::optional<double> InputParser::number(std::string_view text)
{
    text = trim(text);
    std::string normal;
    normal.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            normal += '-';
        ++i;
    }
    const std::string_view body = text.substr(i);
    // The later of the two marks is the decimal one: in "1.234,5" the last comma (5) lies after
    // the last point (1), so ',' is decimal and '.' groups. With only one kind of mark it is
    // decimal, so "1,234" reads 1.234.
    const std::size_t lastComma = body.rfind(','), lastPoint = body.rfind('.');
    char decimal = 0, group = 0;
    if (lastComma != std::string_view::npos && lastPoint != std::string_view::npos) {
        decimal = lastComma > lastPoint ? ',' : '.';
        group = decimal == ',' ? '.' : ',';
    } else if (lastComma != std::string_view::npos) {
        decimal = ',';
    } else if (lastPoint != std::string_view::npos) {
        decimal = '.';
    }
    if (decimal && body.find(decimal) != body.rfind(decimal))
        return std::nullopt;  // two decimal marks
    const std::size_t mark = decimal ? body.find(decimal) : body.size();
    const std::string_view whole = body.substr(0, mark);
    // Each piece between group marks must be three digits after a first piece of one to three:
    // "12.345.678,9" gives 12, 345, 678 and becomes "12345678.9", while "1.23,5" is refused.
    // Running while start <= size also checks the piece after the last mark.
    if (group && whole.find(group) != std::string_view::npos) {
        // Groups of three digits after a first group of one to three.
        std::size_t start = 0, index = 0;
        while (start <= whole.size()) {
            std::size_t end = whole.find(group, start);
            if (end == std::string_view::npos)
                end = whole.size();
            const std::size_t length = end - start;
            if (index == 0 ? (length < 1 || length > 3) : length != 3)
                return std::nullopt;
            normal.append(whole.substr(start, length));
            start = end + 1;
            ++index;
        }
    } else {
        normal.append(whole);
    }
    if (decimal) {
        normal += '.';
        normal.append(body.substr(mark + 1));
    }
    if (normal.empty() || normal == "-" || normal == "." || normal == "-.")
        return std::nullopt;
    // Only digits, '.', a sign and exponent letters pass, so "1e5" reads 100000, while a space
    // inside "1 234" refuses the text.
    for (char c : normal)
        if (!isDigit(c) && c != '.' && c != '-' && c != 'e' && c != 'E' && c != '+')
            return std::nullopt;
    double v = 0;
    // std::from_chars reads '.' as the decimal point whatever the locale, which is why the text
    // was normalized first. It must consume the whole string, and a value out of range comes back
    // as an error.
    auto [p, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    if (ec != std::errc() || p != normal.data() + normal.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> InputParser::wholeNumber(std::string_view text)
{
    text = trim(text);
    // std::from_chars does not take a leading '+' for integers. A decimal mark stops the reading
    // short of the end and so gives nothing, as does a value beyond long long.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text == "-")
        return std::nullopt;
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size())
        return std::nullopt;
    return v;
}

// The clock is asked only when a two-digit year is read: filters compare many rows.
InputParser::InputParser() : thisYear_(0) {}

InputParser::InputParser(const Date& today) : thisYear_(today.year) {}

int InputParser::fullYear(int twoDigitYear) const
{
    // The window starts 80 years back. With 2026, first is 1946, so "45" gives 1946 - 46 + 45 =
    // 1945, which is below first and becomes 2045, while "46" gives 1946 and stays.
    const int first = (thisYear_ ? thisYear_ : Date::today().year) - 80;
    int year = first - first % 100 + twoDigitYear;
    if (year < first)
        year += 100;
    return year;
}

// Reads "d/m/y" with '/', '-' or '.' between the parts; `used` is how much of the text it took.
std::optional<Date> InputParser::dayMonthYear(std::string_view s, std::size_t& used) const
{
    int parts[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    std::size_t i = 0;
    char separator = 0;
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (i >= s.size() || (s[i] != '/' && s[i] != '-' && s[i] != '.'))
                return std::nullopt;
            if (separator && s[i] != separator)
                return std::nullopt;
            separator = s[i++];
        }
        const bool last = p == 2;
        // Digits and mask blanks are taken, at most four digits per part. In the year part, a
        // blank after a digit ends the part, so "5/1/26 10:30" stops before the time that dateTime
        // reads next.
        while (i < s.size() && (isDigit(s[i]) || (isMaskBlank(s[i]) && !(last && digits[p] > 0))) && digits[p] < 4) {
            if (isDigit(s[i])) {
                parts[p] = parts[p] * 10 + (s[i] - '0');
                ++digits[p];
            }
            ++i;
        }
        // Day and month take one or two digits, the year exactly two or four; the first separator
        // must repeat before the year.
        if (digits[p] == 0 || (p < 2 && digits[p] > 2) || (last && digits[p] != 2 && digits[p] != 4))
            return std::nullopt;
    }
    used = i;
    const Date d{digits[2] == 2 ? fullYear(parts[2]) : parts[2], parts[1], parts[0]};
    if (d.isZero() || !d.isValid())
        return std::nullopt;
    return d;
}

std::optional<Date> InputParser::date(std::string_view text) const
{
    text = trim(text);
    // The ISO reading counts only for text of exactly ten characters. Anything else must be
    // consumed whole by the day-first reader.
    if (const auto d = Date::parse(text); d && text.size() == 10)
        return d;
    std::size_t used = 0;
    const auto d = dayMonthYear(text, used);
    if (!d || used != text.size())
        return std::nullopt;
    return d;
}

std::optional<DateTime> InputParser::dateTime(std::string_view text) const
{
    text = trim(text);
    if (const auto d = DateTime::parse(text))
        return d;
    std::size_t used = 0;
    const auto d = dayMonthYear(text, used);
    if (!d)
        return std::nullopt;
    // A date with nothing after it stands at the default time. Otherwise a space or 'T' must
    // follow the date directly, and an hour past 23 is refused.
    const std::string_view rest = trim(text.substr(used));
    if (rest.empty())
        return DateTime{*d, {}};
    if (used == text.size() || (text[used] != ' ' && text[used] != 'T'))
        return std::nullopt;
    const auto t = Time::parse(rest);
    if (!t || t->hour > 23)
        return std::nullopt;
    return DateTime{*d, *t};
}

std::optional<Time> InputParser::time(std::string_view text)
{
    return Time::parse(trim(text));
}

bool InputParser::isBlankDate(std::string_view text)
{
    // Empty text has no character to refuse, so it counts as blank.
    for (char c : text)
        if (c != ' ' && c != '/' && c != '_' && c != '-' && c != '.' && c != ':')
            return false;
    return true;
}

}  // namespace velmora::db
