#pragma once

#include "Date.h"

#include <string>
#include <string_view>

namespace velmora::db {

class Field;

// Numbers and dates as the user sees them, wherever they are shown: grid cells, edit boxes, labels,
// printed reports. What the user types is read by InputParser. Statement text never comes from
// here (numbers reach SQL through sqlNumber).
class Formatter {
public:
    // The thousands mark is the other of '.' and ','.
    explicit Formatter(char decimalMark);
    // A thousands mark of '\0' groups nothing.
    Formatter(char decimalMark, char thousandsMark);

    // Number formats: '0' a digit always shown, '#' a digit shown when significant, the first '.'
    // the decimal mark, ',' in the whole part groups thousands, "E+00"/"E-00" after the digits an
    // exponent; quoted text and other characters before and after the digits are copied. Up to
    // three sections "positive;negative;zero": the negative one shows the value without its sign,
    // the zero one whatever rounds to zero under the first. Rounds half away from zero on the
    // value's 15 significant digits, so 2.675 with "#0.00" is "2,68" although its double lies a
    // hair below. An empty format writes the value in general form (up to 15 significant digits).
    std::string number(double value, std::string_view format) const;

    // Date formats: d dd m mm yy yyyy h hh n nn s ss (m right after h is minutes); quoted text and
    // other characters copied. The zero date shows as "".
    static std::string date(const Date& date, std::string_view format);
    static std::string dateTime(const DateTime& value, std::string_view format);
    static std::string time(const Time& value, std::string_view format);

    // What a control shows for a field while it is not typed into: the format when it fits the
    // field's type, else numbers as the server writes them (with this decimal mark), dates
    // "dd/mm/yy", date-times "dd/mm/yy hh:nn:ss". NULL and the zero date show "".
    std::string shown(const Field& field, std::string_view format) const;
    // What a control holds while the user types: numbers in full, dates in the format's date part.
    std::string edited(const Field& field, std::string_view format) const;

    char decimalMark() const { return decimal_; }

private:
    char decimal_;
    char thousands_;
};

// Rounds to `decimals` places the number a value stands for (its 15 significant digits, as number()
// reads it), an exact half going to the even digit: 0.125 -> 0.12, 0.375 -> 0.38, and 2.675, stored
// a hair below in binary, -> 2.68 as written. Document amounts kept to the cent are rounded so.
double roundHalfEven(double value, int decimals);

}  // namespace velmora::db
