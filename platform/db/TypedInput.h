#pragma once

#include "Date.h"

#include <optional>
#include <string_view>

namespace velmora::db {

// What the user types into a number or date box, read whichever decimal mark the user's habits use.

// A typed number: either separator is the decimal mark; with both, the last is the decimal mark and
// the other must group thousands ("1.234,5"). Blanks around are ignored. Nothing when not a number.
std::optional<double> parseDecimal(std::string_view text);
// A typed whole number: digits with an optional sign; a decimal mark makes it no whole number.
std::optional<long long> parseWholeNumber(std::string_view text);
// A typed date: d/m/yy or d/m/yyyy (also with '-' or '.'), or YYYY-MM-DD. Two-digit years 00-69 are
// 20xx and 70-99 19xx, as the server reads them.
std::optional<Date> parseDisplayDate(std::string_view text);
// A typed date, optionally followed by a time of day (hh:mm or hh:mm:ss).
std::optional<DateTime> parseDisplayDateTime(std::string_view text);
std::optional<Time> parseDisplayTime(std::string_view text);
// True for text a date box leaves when nothing was typed ("", "  /  /  ", "__/__/__").
bool isBlankDateText(std::string_view text);

}  // namespace velmora::db
