#pragma once

#include <optional>
#include <string_view>

namespace velmora::common {

// Spreadsheet serial dates (the 1900 date system): whole days counted so that 1 January 1900 is 1
// (with the system's fictitious 29 February 1900), the time of day as the fraction.

// The serial of a calendar date; nothing for a date that is not one or lies outside 1900–9999.
std::optional<double> serialOfDate(int year, int month, int day);

// The serial of a value as the server writes it: "YYYY-MM-DD" for a date, "YYYY-MM-DD HH:MM:SS[.f]"
// for a date-time, "[-]H:MM:SS[.f]" for a time (a day fraction; 24 hours and more go past one).
// The database's zero date is 0; nothing when the text cannot be shown as a spreadsheet date.
std::optional<double> serialOfDate(std::string_view text);
std::optional<double> serialOfDateTime(std::string_view text);
std::optional<double> serialOfTime(std::string_view text);

}  // namespace velmora::common
