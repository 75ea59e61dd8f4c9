/*
 * Formatter turns field values into the text users see (shown) and the text an editor starts from
 * (edited), with decimal and thousands marks fixed at construction. Number formats are split into
 * up to three sections and parsed into NumberSection, which also allows scientific notation and
 * literal-only sections. Values are rounded as 15-significant-digit decimal text, then padded,
 * grouped or given an exponent. Date and time formats go token by token through formatCalendar. A
 * format lacking its type's tokens falls back to a default or the server's text, and roundHalfEven
 * rounds a double on the same digits with ties to even.
 */
#include "Formatter.h"

#include "Field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::db {

namespace {

// ---- numbers -----------------------------------------------------------------------------------

struct NumberSection {
    std::string prefix;
    std::string suffix;
    // Digits always shown in the whole part: each '0' plus every placeholder after the first '0',
    // so "0##" needs three and "#0" one.
    int minWhole = 0;
    int wholeDigits = 0;  // placeholders before the decimal mark
    bool grouping = false;
    // Fraction digits always shown, up to the last '0' after the mark.
    int minFraction = 0;
    int maxFraction = 0;
    bool hasDigits = false;
    // Set by E+ or E- after the digits; the section then writes scientific notation and nothing
    // after it is a placeholder.
    bool exponent = false;
    bool exponentPlus = false;  // "E+": the sign also when positive
    // Count of '0' after E+ or E-: the minimum width of the exponent, zero-padded.
    int exponentDigits = 0;
};

// Splits at each ';' outside quotes; a trailing ';' yields an empty section that number() treats
// as absent.
std::vector<std::string_view> splitSections(std::string_view format)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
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

bool isPlaceholder(char c)
{
    return c == '0' || c == '#';
}

// Reads one section. Literals before any placeholder form the prefix; once digits have begun, any
// literal ends the number and later placeholders become suffix text. Example: "#,##0.00 kg" gives
// grouping, wholeDigits 4, minWhole 1, two fixed decimals and suffix " kg".
NumberSection parseSection(std::string_view s)
{
    NumberSection n;
    bool point = false;
    bool ended = false;  // a literal after the digits: what follows is suffix
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        std::string& literal = n.hasDigits ? n.suffix : n.prefix;
        const bool placeholderNext = i + 1 < s.size() && isPlaceholder(s[i + 1]);
        if (c == '\'' || c == '"') {
            const std::size_t end = s.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            literal.append(s.substr(i + 1, stop - i - 1));
            i = stop;
            // A quoted literal ends the number only when it comes after the digits.
            ended = ended || n.hasDigits;
        } else if (!ended && isPlaceholder(c)) {
            n.hasDigits = true;
            if (!point) {
                ++n.wholeDigits;
                // After a first '0', each further placeholder is required too.
                if (c == '0' || n.minWhole > 0)
                    ++n.minWhole;
            } else {
                ++n.maxFraction;
                if (c == '0')
                    n.minFraction = n.maxFraction;
            }
        } else if (!ended && c == '.' && !point && (n.hasDigits || placeholderNext)) {
            point = true;
            n.hasDigits = true;
        } else if (!ended && c == ',' && !point && (n.hasDigits || placeholderNext)) {
            n.grouping = true;
        } else if (!ended && n.hasDigits && (c == 'E' || c == 'e') && i + 1 < s.size() &&
                   (s[i + 1] == '+' || s[i + 1] == '-')) {
            n.exponent = true;
            n.exponentPlus = s[i + 1] == '+';
            i += 2;
            while (i < s.size() && s[i] == '0') {
                ++n.exponentDigits;
                ++i;
            }
            --i;
            ended = true;
        } else {
            literal += c;
            ended = ended || n.hasDigits;
        }
    }
    return n;
}

// The value's 15 significant digits (no sign) and the power of ten of the first one.
void significantDigits(double value, std::string& digits, int& exponent)
{
    char buffer[64];
    // %.14e prints exactly 15 significant digits as d.dddddddddddddde±XX; they are gathered
    // without the point, so 1234.5 gives "123450000000000" and exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    digits.assign(1, buffer[0]);
    const char* e = buffer + 2;
    while (*e != 'e')
        digits += *e++;
    exponent = std::atoi(e + 1);
}

// Keeps `keep` digits of `digits`, rounding half away from zero; true when the rounding carried
// into a new leading digit ("999" -> "1000").
bool roundDigits(std::string& digits, std::size_t keep)
{
    // A short string is padded with zeros; only a carry out of the first digit returns true.
    if (keep >= digits.size()) {
        digits.append(keep - digits.size(), '0');
        return false;
    }
    // The digit after the kept ones decides: 5 or more rounds up, which is half away from zero on
    // the decimal digits.
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up)
        return false;
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0) {
        digits.insert(0, 1, '1');
        return true;
    }
    ++digits[i - 1];
    return false;
}

// |value| rounded to `places` decimals: the whole part without leading zeros and exactly `places`
// fraction digits.
void roundedDigits(double value, int places, std::string& whole, std::string& fraction)
{
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
    int point = exponent + 1;  // digits before the decimal point
    // Below 1 the digits are shifted right with leading zeros so a units digit exists: 0.00123
    // becomes "000123…" with the point after the first digit.
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    } else if (point > static_cast<int>(digits.size())) {
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    }
    // A carry out of the leading digit adds a whole digit: 999.5 with no decimals becomes "1000".
    if (roundDigits(digits, static_cast<std::size_t>(point + places)))
        ++point;
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
    const std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
}

bool allZero(const std::string& s)
{
    return s.find_first_not_of('0') == std::string::npos;
}

std::string grouped(const std::string& whole, char mark)
{
    // A zero mark turns grouping off. Otherwise a mark goes before each digit with a multiple of
    // three digits after it, so "1234567" becomes "1.234.567".
    if (!mark || whole.size() <= 3)
        return whole;
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += mark;
        out += whole[i];
    }
    return out;
}

// The digits of a section with an exponent: as many whole digits as the format has placeholders.
std::string scientificBody(double value, const NumberSection& n, char decimal, bool& zero)
{
    // At least one whole digit, even when no placeholder precedes the decimal mark.
    const int wholeDigits = std::max(1, n.wholeDigits);
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
    // Zero gets the exponent that makes the shown power 0.
    if (value == 0)
        exponent = wholeDigits - 1;
    // A carry adds a leading digit; dropping the last one keeps the digit count, and the exponent
    // grows by one. With "0.0E+00", 9.99 rounds "999…" to "100", keeps "10" and shows "1,0E+01"
    // when ',' is the mark.
    if (roundDigits(digits, static_cast<std::size_t>(wholeDigits + n.maxFraction))) {
        digits.pop_back();
        ++exponent;
    }
    zero = allZero(digits);
    std::string whole = digits.substr(0, static_cast<std::size_t>(wholeDigits));
    std::string fraction = digits.substr(static_cast<std::size_t>(wholeDigits));
    while (static_cast<int>(fraction.size()) > n.minFraction && fraction.back() == '0')
        fraction.pop_back();
    // The shown power is the first digit's exponent less the extra whole digits: 1234.5 with
    // "00.0E+0" shows "12,3E+2".
    const int shown = zero ? 0 : exponent - (wholeDigits - 1);
    std::string power = std::to_string(std::abs(shown));
    if (static_cast<int>(power.size()) < n.exponentDigits)
        power.insert(0, static_cast<std::size_t>(n.exponentDigits) - power.size(), '0');
    std::string out = whole;
    if (!fraction.empty()) {
        out += decimal;
        out += fraction;
    }
    // The letter is always an uppercase E. A minus appears for negative powers, and a plus only
    // for E+ formats.
    out += 'E';
    if (shown < 0)
        out += '-';
    else if (n.exponentPlus)
        out += '+';
    return out + power;
}

// Fixed notation: round, drop optional fraction zeros down to minFraction, pad the whole part to
// minWhole, then group it.
std::string fixedBody(double value, const NumberSection& n, char decimal, char thousands, bool& zero)
{
    std::string whole, fraction;
    roundedDigits(value, n.maxFraction, whole, fraction);
    while (static_cast<int>(fraction.size()) > n.minFraction && fraction.back() == '0')
        fraction.pop_back();
    // Zero is judged after rounding, so tiny negative values show no minus.
    zero = whole.empty() && allZero(fraction);
    if (static_cast<int>(whole.size()) < n.minWhole)
        whole.insert(0, static_cast<std::size_t>(n.minWhole) - whole.size(), '0');
    std::string out = n.grouping ? grouped(whole, thousands) : whole;
    if (!fraction.empty()) {
        out += decimal;
        out += fraction;
    }
    return out;
}

std::string sectionText(double value, const NumberSection& n, bool withSign, char decimal, char thousands)
{
    // A section with no placeholders is pure literal text and shows as written for any value, as a
    // zero section "'-'" does.
    if (!n.hasDigits)
        return n.prefix;
    bool zero = false;
    const std::string body = n.exponent ? scientificBody(value, n, decimal, zero)
                                        : fixedBody(value, n, decimal, thousands, zero);
    std::string out;
    // The minus comes before the prefix and only when the caller asks for it.
    if (withSign && value < 0 && !zero)
        out += '-';
    return out + n.prefix + body + n.suffix;
}

bool roundsToZero(double value, const NumberSection& n)
{
    // In scientific form any non-zero value shows digits, so only exact zero counts.
    if (n.exponent)
        return value == 0;
    std::string whole, fraction;
    roundedDigits(value, n.maxFraction, whole, fraction);
    return whole.empty() && allZero(fraction);
}

// Up to 15 significant digits, trailing zeros dropped, exponent notation for very large or small
// values; negative zero shows as "0".
std::string generalNumber(double value, char decimal)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string out = buffer;
    if (out == "-0")
        out = "0";
    std::replace(out.begin(), out.end(), '.', decimal);
    return out;
}

// ---- dates -------------------------------------------------------------------------------------

std::string twoDigits(int v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

char lower(char c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Reads the format once. Quoted text is copied without its quotes, and a run of one letter in
// either case is one token. Anything else is copied as is.
std::string formatCalendar(const Date& d, const Time& t, std::string_view format)
{
    std::string out;
    bool lastWasHour = false;
    for (std::size_t i = 0; i < format.size();) {
        const char c = lower(format[i]);
        if (format[i] == '\'' || format[i] == '"') {
            const std::size_t end = format.find(format[i], i + 1);
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && lower(format[i + run]) == c)
            ++run;
        // A run of y is taken whole, while other letters are taken at most two at a time, so "ddd"
        // writes the day as two digits, then one.
        const std::size_t take = c == 'y' ? run : std::min<std::size_t>(run, 2);
        const bool two = take >= 2;
        switch (c) {
        case 'y':
            // Three or more y write the year zero-padded to four digits; fewer write its last two.
            if (run >= 3) {
                const std::string year = std::to_string(d.year);
                out += std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
            } else {
                out += twoDigits(d.year % 100);
            }
            break;
        case 'm':
            // m right after an hour token means minutes. Copied literals between them keep
            // lastWasHour, so "hh:mm" shows minutes.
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
            out.append(format.substr(i, run));
            i += run;
            continue;
        }
        lastWasHour = c == 'h';
        i += take;
    }
    return out;
}

bool has(std::string_view format, char a, char b)
{
    // Whether the format contains either letter anywhere, quoted text included.
    return format.find(a) != std::string_view::npos || format.find(b) != std::string_view::npos;
}

bool isDateFormat(std::string_view format)
{
    // A format counts as a date format by d or y only, since m could equally mean minutes.
    return has(format, 'd', 'D') || has(format, 'y', 'Y');
}

bool isTimeFormat(std::string_view format)
{
    return has(format, 'h', 'H') || has(format, 'n', 'N') || has(format, 's', 'S');
}

bool isNumberFormat(std::string_view format)
{
    // Any '0' or '#' makes it a number format.
    return has(format, '0', '#');
}

// Both defaults write two-digit years.
const std::string defaultDate = "dd/mm/yy";
const std::string defaultDateTime = "dd/mm/yy hh:nn:ss";

// A number as the server wrote it, with the user's decimal mark.
std::string serverNumber(const Field& field, char decimal)
{
    // The server's digits, unrounded and ungrouped; only a float's '.' becomes the user's mark.
    std::string text = field.asString();
    if (field.type() == FieldType::Float)
        std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

// A date field is formatted as a date; any other type is read as a date-time, with " hh:nn:ss"
// appended when withTime is set. Text that does not parse shows as the server wrote it.
std::string calendarText(const Field& field, std::string_view dateFormat, bool withTime)
{
    if (field.type() == FieldType::Date) {
        if (const auto d = field.asDate())
            return Formatter::date(*d, dateFormat);
    } else if (const auto dt = field.asDateTime()) {
        return Formatter::dateTime(*dt, withTime ? std::string(dateFormat) + " hh:nn:ss" : std::string(dateFormat));
    }
    return field.asString();
}

}  // namespace

// With only a decimal mark, the thousands mark is the other of '.' and ','; any mark other than
// ',' gets ','.
Formatter::Formatter(char decimalMark) : Formatter(decimalMark, decimalMark == ',' ? '.' : ',') {}

Formatter::Formatter(char decimalMark, char thousandsMark) : decimal_(decimalMark), thousands_(thousandsMark) {}

std::string Formatter::number(double value, std::string_view format) const
{
    if (!std::isfinite(value))
        return {};
    if (format.empty())
        return generalNumber(value, decimal_);
    const std::vector<std::string_view> sections = splitSections(format);
    const NumberSection first = parseSection(sections[0]);
    // A value that rounds to zero under the first section takes the zero section if there is one,
    // else the first section without a sign. So -0.001 with "0.00;(0.00)" shows "0,00", not
    // "(0,00)".
    if (roundsToZero(value, first)) {
        if (sections.size() >= 3 && !sections[2].empty())
            return sectionText(0, parseSection(sections[2]), false, decimal_, thousands_);
        return sectionText(0, first, false, decimal_, thousands_);
    }
    // A non-empty negative section gets the magnitude and carries its own marks. With
    // "#,##0.00;(#,##0.00)" and ',' as the decimal mark, -1234.567 shows "(1.234,57)".
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return sectionText(-value, parseSection(sections[1]), false, decimal_, thousands_);
    return sectionText(value, first, true, decimal_, thousands_);
}

std::string Formatter::date(const Date& date, std::string_view format)
{
    return date.isZero() ? std::string() : formatCalendar(date, {}, format);
}

std::string Formatter::dateTime(const DateTime& value, std::string_view format)
{
    return value.date.isZero() ? std::string() : formatCalendar(value.date, value.time, format);
}

std::string Formatter::time(const Time& value, std::string_view format)
{
    return formatCalendar({}, value, format);
}

// What a cell shows: each type uses the given format only when it holds that type's tokens, else a
// default or the server's text. NULL shows "" before any parsing.
std::string Formatter::shown(const Field& field, std::string_view format) const
{
    if (field.isNull())
        return {};
    switch (field.type()) {
    case FieldType::Integer:
    case FieldType::Float:
        if (isNumberFormat(format))
            return number(field.asFloat(), format);
        return serverNumber(field, decimal_);
    case FieldType::Date:
        return calendarText(field, isDateFormat(format) ? format : defaultDate, false);
    case FieldType::DateTime:
        // For a date-time, a given date format is used as written, time tokens and all; only the
        // default adds the time.
        return calendarText(field, isDateFormat(format) ? format : defaultDateTime, false);
    case FieldType::Time:
        if (isTimeFormat(format))
            if (const auto t = field.asTime())
                return time(*t, format);
        // A time format without h, n or s, or text that is not a time, shows the server's text.
        return field.asString();
    default:
        return field.asString();
    }
}

// The text an editor starts from: numbers as the server wrote them with the user's decimal mark,
// with no format applied.
std::string Formatter::edited(const Field& field, std::string_view format) const
{
    if (field.isNull())
        return {};
    switch (field.type()) {
    case FieldType::Integer:
    case FieldType::Float:
        return serverNumber(field, decimal_);
    case FieldType::Date:
    case FieldType::DateTime: {
        // The date part only: typing happens in day/month/year.
        std::string dateFormat = isDateFormat(format) ? std::string(format) : defaultDate;
        // The format is cut at its first h or H and trailing spaces are trimmed; if no d or y is
        // left, the default is used. "dd/mm/yyyy hh:nn" becomes "dd/mm/yyyy".
        if (const std::size_t hour = dateFormat.find_first_of("hH"); hour != std::string::npos) {
            dateFormat.resize(hour);
            while (!dateFormat.empty() && dateFormat.back() == ' ')
                dateFormat.pop_back();
            if (!isDateFormat(dateFormat))
                dateFormat = defaultDate;
        }
        // A date-time still gets " hh:nn:ss" after the date, so its editor text carries the full
        // time.
        return calendarText(field, dateFormat, field.type() == FieldType::DateTime);
    }
    default:
        // Times, text and other types are edited in the server's notation.
        return field.asString();
    }
}

// Rounds to `decimals` places with ties to even, judged on the value's 15 significant digits
// rather than its binary value: 2.665 gives 2.66 and 2.675 gives 2.68.
double roundHalfEven(double value, int decimals)
{
    // NaN, infinities and zero come back unchanged.
    if (!std::isfinite(value) || value == 0)
        return value;
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
    // Digits before the rounding place: the whole part and the kept decimals.
    const int kept = exponent + 1 + decimals;
    // Nothing to round when the rounding place is at or past the 15th significant digit.
    if (kept >= static_cast<int>(digits.size()))
        return value;
    // When the first significant digit lies more than one place past the rounding place, the value
    // is below a tenth of the last kept place and becomes 0, without its sign.
    if (kept < 0)
        return 0.0;
    // A kept count of 0 leaves no kept digits, so 0.006 at two places rounds its "6…" rest up to
    // 1, giving 0.01.
    long long whole = kept > 0 ? std::stoll(digits.substr(0, kept)) : 0;
    const std::string rest = digits.substr(kept);
    // Above half when the first dropped digit exceeds 5, or is 5 with any non-zero digit after it;
    // an exact half goes to the even neighbour.
    const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !aboveHalf;
    if (aboveHalf || (half && whole % 2 != 0))
        ++whole;
    // Rounded away entirely: plain 0.0, without the sign.
    if (whole == 0)
        return 0.0;
    // The nearest double to whole / 10^decimals, as the server and the formatter read it back.
    const double rounded = std::strtod((std::to_string(whole) + "e" + std::to_string(-decimals)).c_str(), nullptr);
    // The sign was left out of the digits and is restored here.
    return value < 0 ? -rounded : rounded;
}

}  // namespace velmora::db
