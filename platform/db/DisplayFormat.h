#pragma once

#include "Date.h"
#include "TypedInput.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::db {

class Field;

// Numbers and dates as the user sees them (what the user types is read by TypedInput.h, included
// here). The caller passes the decimal separator of the user's locale; the thousands mark is the
// other of '.' and ','. Statement text never comes from here (numbers reach SQL through sqlNumber).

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

}  // namespace velmora::db
