#pragma once

#include "Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::db {

class Field;

// Numbers and dates as the user sees and types them. The caller passes the decimal separator of the
// user's locale; the thousands mark is the other of '.' and ','. Statement text never comes from
// here (numbers reach SQL through sqlNumber).

// Number formats: '0' a digit always shown, '#' a digit shown when significant, the first '.' the
// decimal mark, ',' anywhere in the whole part groups thousands, quoted or other characters before
// and after are copied; up to three sections "positive;negative;zero". Rounds half away from zero on
// the value's 15 significant digits ("#0.00": 2.675 -> "2,68"). An empty format writes the value in
// general form with up to 15 significant digits.
std::string formatNumber(double value, std::string_view format, char decimalSeparator);

// Date formats: d dd m mm yy yyyy h hh n nn s ss (m after h means minutes), quoted or other characters
// copied. The zero date shows as "".
std::string formatDate(const Date& date, std::string_view format);
std::string formatDateTime(const DateTime& value, std::string_view format);
std::string formatTime(const Time& value, std::string_view format);

// What a field shows: its displayFormat applied, or "dd/mm/yyyy" for dates, "dd/mm/yyyy hh:nn:ss"
// for date-times, "hh:nn:ss" for times and the general form for numbers. NULL shows "".
std::string displayText(const Field& field, char decimalSeparator);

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
