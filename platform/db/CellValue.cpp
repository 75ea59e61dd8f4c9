/*
 * Turns the text of a result cell into a typed value and tests cells against wanted values, both
 * by the column's field type. Cell numbers are read with std::from_chars and dates through
 * Date::parse. Wanted text goes through InputParser, so typed input can match a stored number or
 * date. Anything that does not read as its type falls back to a text comparison, optionally folded
 * and prefix-only.
 */
#include "CellValue.h"

#include "InputParser.h"
#include "TextFold.h"

#include <charconv>
#include <cmath>

namespace velmora::db {

namespace {

// The whole text must be a number in the form from_chars reads: "12.5" gives 12.5, while "12,5"
// stops at the comma and, like "", gives nothing.
std::optional<double> serverNumber(std::string_view t)
{
    double d = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty())
        return std::nullopt;
    return d;
}

// Integers and doubles are used as they are, and text is read by InputParser; any other
// alternative gives nothing.
std::optional<double> wantedNumber(const Value& v)
{
    if (const auto* i = std::get_if<long long>(&v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v))
        return InputParser::number(*s);
    return std::nullopt;
}

bool textMatches(std::string_view have, const std::string& want, const LocateOptions& o)
{
    const std::string h = o.caseInsensitive ? foldText(have) : std::string(have);
    const std::string w = o.caseInsensitive ? foldText(want) : want;
    // With a partial key, the field must begin with the wanted text: "MART" matches "MARTINEZ". A
    // field shorter than the wanted text compares with its own length and never matches.
    return o.partialKey ? h.compare(0, w.size(), w) == 0 : h == w;
}

}  // namespace

Value typedValue(FieldType type, const CellView& cell)
{
    if (cell.null)
        return {};
    const std::string_view t = cell.text;
    switch (type) {
    case FieldType::Integer: {
        long long n = 0;
        // A text in an integer column that does not read whole, such as "3.0", is tried as a real
        // number before it falls back to text.
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (ec == std::errc() && p == t.data() + t.size() && !t.empty())
            return n;
        if (const auto d = serverNumber(t))
            return *d;
        break;
    }
    case FieldType::Float:
        if (const auto d = serverNumber(t))
            return *d;
        break;
    case FieldType::Date:
        // Only a 10-character text becomes a date, so a value with a time part stays text even if
        // its start parses.
        if (const auto d = Date::parse(t); d && t.size() == 10)
            return *d;
        break;
    default:
        break;
    }
    return std::string(t);
}

bool cellMatches(FieldType type, const CellView& cell, const Value& wanted, const LocateOptions& options)
{
    // A NULL wanted value matches only a NULL cell, and a NULL cell matches nothing else.
    if (isNull(wanted))
        return cell.null;
    if (cell.null)
        return false;
    const bool wantedText = std::holds_alternative<std::string>(wanted);
    // A partial search with text compares text even in numeric columns, so "12" finds 123.
    if (options.partialKey && wantedText)
        return textMatches(cell.text, std::get<std::string>(wanted), options);

    switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
        if (const auto have = serverNumber(cell.text)) {
            const auto want = wantedNumber(wanted);
            // Once the cell reads as a number, a wanted value that is not a number gives false
            // instead of reaching the text comparison.
            return want && *have == *want;
        }
        break;
    case FieldType::Date:
        if (const auto have = Date::parse(cell.text)) {
            std::optional<Date> want;
            if (const auto* d = std::get_if<Date>(&wanted))
                want = *d;
            else if (wantedText)
                want = InputParser().date(std::get<std::string>(wanted));
            if (want)
                return *have == *want;
        }
        break;
    case FieldType::DateTime:
        if (const auto have = DateTime::parse(cell.text)) {
            std::optional<DateTime> want;
            if (const auto* d = std::get_if<Date>(&wanted))
                want = DateTime{*d, {}};
            else if (wantedText)
                want = InputParser().dateTime(std::get<std::string>(wanted));
            if (want)
                return *have == *want;
        }
        break;
    default:
        break;
    }
    // Reached for other types, or when the cell or the wanted value did not read as the column's
    // type; a non-text wanted value is turned into SQL text first.
    return textMatches(cell.text, toSqlText(wanted), options);
}

}  // namespace velmora::db
