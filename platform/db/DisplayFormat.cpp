/*
 * Turns numbers, dates and times into the text users see, following format strings in the shape
 * DisplayFormat.h describes. A number format is split into up to three sections, each read into a
 * NumberSection. The value's 15 significant digits are rounded as decimal text, then padded,
 * grouped and wrapped in the section's literals. Which section applies depends on the sign and on
 * whether the value rounds to zero under the first section. Date and time formats are read token
 * by token in formatCalendar, which the date, date-time and time entry points share, and
 * displayText picks the format and the reader by the field's type.
 */
#include "DisplayFormat.h"

#include "Field.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmora::db {

namespace {

// ---- numbers -----------------------------------------------------------------------------------

struct NumberSection {
    // Literal text written before the digits: quoted or unrecognised characters met before any
    // placeholder or decimal mark.
    std::string prefix;
    // Literal text met after the first placeholder or mark; quoted text loses its quotes.
    std::string suffix;
    // Count of '0' placeholders before the decimal mark, the width the whole part is zero-padded
    // to: "#0.0" shows 0.5 as "0,5", while "#.0" shows ",5".
    int minWhole = 0;
    bool grouping = false;
    // Fraction digits always shown: the position of the last '0' after the mark, so "0.0#" keeps
    // one and "0.#0" keeps two.
    int minFraction = 0;
    // Every placeholder after the mark counts here; the value is rounded to this many decimals.
    int maxFraction = 0;
    // Set by the first placeholder or decimal mark; from then on literals go to the suffix.
    bool hasDigits = false;
};

// Splits at each ';' outside single or double quotes, so a quoted ';' stays literal. It returns at
// least one section, and a trailing ';' yields an empty last section that formatNumber treats as
// absent.
std::vector<std::string_view> splitSections(std::string_view format)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Inside quotes only the same quote character ends the quote; the other kind is ordinary
        // text.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(format.substr(start));
    return out;
}

// Reads one section left to right. The literal target is chosen before each character, so it moves
// from prefix to suffix once the first placeholder or mark is met. Example: "#,##0.00 kg" gives
// grouping, minWhole 1, two fixed decimals and suffix " kg".
NumberSection parseSection(std::string_view s)
{
    NumberSection n;
    bool point = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        std::string& literal = n.hasDigits ? n.suffix : n.prefix;
        if (c == '\'' || c == '"') {
            const std::size_t end = s.find(c, i + 1);
            // An unclosed quote takes the rest of the section; i lands on the closing quote so the
            // loop's increment steps past it.
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            literal.append(s.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '0' || c == '#') {
            n.hasDigits = true;
            if (!point) {
                if (c == '0')
                    ++n.minWhole;
            } else {
                ++n.maxFraction;
                if (c == '0')
                    n.minFraction = n.maxFraction;
            }
        } else if (c == '.' && !point && (n.hasDigits || (i + 1 < s.size() && (s[i + 1] == '0' || s[i + 1] == '#')))) {
            point = true;
            n.hasDigits = true;
        } else if (c == ',' && !point && (n.hasDigits || (i + 1 < s.size() && (s[i + 1] == '0' || s[i + 1] == '#')))) {
            n.grouping = true;
        } else {
            literal += c;
        }
    }
    return n;
}

// |value| rounded half away from zero to `places` decimals, starting from its 15 significant digits:
// the whole part without leading zeros and exactly `places` fraction digits.
void roundedDigits(double value, int places, std::string& whole, std::string& fraction)
{
    char buffer[64];
    // %.14e prints exactly 15 significant digits as d.dddddddddddddde±XX. Rounding this decimal
    // text, not the double, is what turns 2.675 into 2.68.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits(1, buffer[0]);
    const char* e = buffer + 2;
    while (*e != 'e')
        digits += *e++;
    const int exponent = std::atoi(e + 1);

    int point = exponent + 1;  // digits before the decimal point
    // Values below 1 get leading zeros so that a units digit exists: 0.00123 (exponent -3) becomes
    // "000123…" with the point after the first digit.
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    } else if (point > static_cast<int>(digits.size())) {
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    }
    // keep is the count of digits up to the last kept decimal, and the digit after it decides.
    // Only the magnitude is handled, so 5 or more rounds half away from zero.
    const std::size_t keep = static_cast<std::size_t>(point + places);
    if (keep < digits.size()) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        // Carry from the right: each trailing '9' becomes '0'. If every kept digit was '9', a
        // leading '1' is added and the point moves one place, so 999.5 with no decimals gives
        // "1000".
        if (up) {
            std::size_t i = keep;
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0) {
                digits.insert(0, 1, '1');
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
    } else {
        // Too few digits: zeros fill the fraction to exactly `places` digits.
        digits.append(keep - digits.size(), '0');
    }
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
    // Leading zeros are stripped, so a value below 1 has an empty whole part; minWhole padding is
    // left to the caller.
    const std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
}

// Builds one section's text in this order: round, drop optional fraction zeros, pad, group, then
// sign, prefix, digits, decimal mark and suffix.
std::string formatSection(double value, const NumberSection& n, bool withSign, char decimalSeparator)
{
    std::string whole, fraction;
    roundedDigits(value, n.maxFraction, whole, fraction);
    // Trailing zeros are dropped only down to minFraction: "0.0#" shows 1.50 as "1,5" and 1.25 as
    // "1,25".
    while (static_cast<int>(fraction.size()) > n.minFraction && fraction.back() == '0')
        fraction.pop_back();
    // Zero is judged after rounding, so -0.001 with "0.00" shows "0,00" without a minus.
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (static_cast<int>(whole.size()) < n.minWhole)
        whole.insert(0, static_cast<std::size_t>(n.minWhole) - whole.size(), '0');
    if (n.grouping && whole.size() > 3) {
        // The thousands mark is whichever of '.' and ',' the decimal separator is not; any other
        // separator gets ','.
        const char mark = decimalSeparator == ',' ? '.' : ',';
        std::string grouped;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A mark goes before each digit that has a multiple of three digits after it:
            // "1234567" becomes "1.234.567" when ',' is the decimal separator.
            if (i > 0 && (whole.size() - i) % 3 == 0)
                grouped += mark;
            grouped += whole[i];
        }
        whole = std::move(grouped);
    }
    std::string out;
    // The minus comes before the prefix and only for the first section; the other sections carry
    // their own marks.
    if (withSign && value < 0 && !zero)
        out += '-';
    out += n.prefix;
    out += whole;
    if (!fraction.empty()) {
        out += decimalSeparator;
        out += fraction;
    }
    out += n.suffix;
    return out;
}

// Whether the value shows as zero under the first section's decimals, which decides when the zero
// section applies: with "0.0;;'nil'", 0.04 rounds to zero and shows "nil".
bool roundsToZero(double value, const NumberSection& n)
{
    std::string whole, fraction;
    roundedDigits(value, n.maxFraction, whole, fraction);
    return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
}

// %.15g gives up to 15 significant digits, drops trailing zeros and switches to exponent notation
// for very large or small values. Negative zero shows as "0".
std::string generalNumber(double value, char decimalSeparator)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string out = buffer;
    if (out == "-0")
        out = "0";
    for (char& c : out)
        if (c == '.')
            c = decimalSeparator;
    return out;
}

// ---- dates -------------------------------------------------------------------------------------

std::string twoDigits(int v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

// Walks the format once. A quoted run is copied without its quotes, and a run of one letter in
// either case is one token. Other letters and characters are copied as they are.
std::string formatCalendar(const Date& d, const Time& t, std::string_view format)
{
    std::string out;
    bool lastWasHour = false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    for (std::size_t i = 0; i < format.size();) {
        const char c = lower(format[i]);
        if (format[i] == '\'' || format[i] == '"') {
            const std::size_t end = format.find(format[i], i + 1);
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            // Skips past the closing quote; an unclosed quote copies the rest of the format.
            i = stop + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && lower(format[i + run]) == c)
            ++run;
        // A run of y is taken whole, while any other letter is consumed at most two at a time, so
        // "ddd" writes the day as two digits, then one.
        const std::size_t take = c == 'y' ? run : std::min<std::size_t>(run, 2);
        const bool two = take >= 2;
        switch (c) {
        case 'y':
            // Three or more y write the year zero-padded to four digits (987 gives "0987"); one or
            // two write its last two digits.
            if (run >= 3) {
                std::string year = std::to_string(d.year);
                out += std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
            } else {
                out += twoDigits(d.year % 100);
            }
            break;
        case 'm':
            // m means minutes when the last token was an hour. Copied literals do not clear
            // lastWasHour, so "hh:mm" shows minutes while "dd/mm" shows the month.
            if (lastWasHour)
                out += two ? twoDigits(t.minute) : std::to_string(t.minute);
            else
                out += two ? twoDigits(d.month) : std::to_string(d.month);
            break;
        case 'd':
            out += two ? twoDigits(d.day) : std::to_string(d.day);
            break;
        case 'h':
            out += two ? twoDigits(t.hour) : std::to_string(t.hour);
            break;
        case 'n':
            out += two ? twoDigits(t.minute) : std::to_string(t.minute);
            break;
        case 's':
            out += two ? twoDigits(t.second) : std::to_string(t.second);
            break;
        default:
            // Unknown runs are copied whole and leave lastWasHour as it was.
            out.append(format.substr(i, run));
            i += run;
            continue;
        }
        lastWasHour = c == 'h';
        i += take;
    }
    return out;
}

}  // namespace

// Chooses a section. The third is used when present, non-empty and the value rounds to zero under
// the first; otherwise the second takes negative values as magnitude with no sign, and the first
// gets a minus. With ',' as separator, "0.00;(0.00)" shows -1234.5 as "(1234,50)".
std::string formatNumber(double value, std::string_view format, char decimalSeparator)
{
    // NaN and infinities show as empty text.
    if (!std::isfinite(value))
        return {};
    if (format.empty())
        return generalNumber(value, decimalSeparator);
    const std::vector<std::string_view> sections = splitSections(format);
    const NumberSection first = parseSection(sections[0]);
    if (sections.size() >= 3 && !sections[2].empty() && roundsToZero(value, first))
        return formatSection(0, parseSection(sections[2]), false, decimalSeparator);
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return formatSection(-value, parseSection(sections[1]), false, decimalSeparator);
    return formatSection(value, first, true, decimalSeparator);
}

std::string formatDate(const Date& date, std::string_view format)
{
    // The zero date shows as empty text; a date alone is formatted with a default-constructed
    // time.
    return date.isZero() ? std::string() : formatCalendar(date, {}, format);
}

std::string formatDateTime(const DateTime& value, std::string_view format)
{
    return value.date.isZero() ? std::string() : formatCalendar(value.date, value.time, format);
}

std::string formatTime(const Time& value, std::string_view format)
{
    // Times have no zero case, so every time is formatted.
    return formatCalendar({}, value, format);
}

// NULL shows as empty text. Numbers and calendar types go through the formatters, calendar types
// with a default format; text that does not parse, and other types, show the server text.
std::string displayText(const Field& field, char decimalSeparator)
{
    if (field.isNull())
        return {};
    const std::string& format = field.displayFormat;
    switch (field.type()) {
    case FieldType::Integer:
        // An integer with no format keeps the server's own digits; with a format it is converted
        // to double first.
        if (format.empty())
            return field.asString();
        return formatNumber(static_cast<double>(field.asInteger()), format, decimalSeparator);
    case FieldType::Float:
        // A float with an empty format gets the general form from formatNumber.
        return formatNumber(field.asFloat(), format, decimalSeparator);
    case FieldType::Date:
        if (const auto d = field.asDate())
            return formatDate(*d, format.empty() ? "dd/mm/yyyy" : format);
        return field.asString();
    case FieldType::DateTime:
        if (const auto d = field.asDateTime())
            return formatDateTime(*d, format.empty() ? "dd/mm/yyyy hh:nn:ss" : format);
        return field.asString();
    case FieldType::Time:
        if (const auto t = field.asTime())
            return formatTime(*t, format.empty() ? "hh:nn:ss" : format);
        return field.asString();
    default:
        return field.asString();
    }
}

}  // namespace velmora::db
