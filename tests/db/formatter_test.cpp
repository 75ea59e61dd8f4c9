/*
 * Table-driven tests fix how Formatter turns doubles, dates and times into display text and how
 * InputParser reads typed text back into optional values, with nullopt for anything it refuses.
 * Every number case is checked under both decimal marks, and each failure message names its input
 * so one bad row is easy to find. Date parsing takes a reference day because two-digit years are
 * placed relative to it, while times, whole numbers and the blank-date check are called
 * statically.
 */
#include "platform/db/Formatter.h"
#include "platform/db/InputParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::db;

// One format string serves both decimal marks; as the cases show, grouping then uses the other
// mark, so 1234567.891 under "#,##0.00" gives "1.234.567,89" with ',' and "1,234,567.89" with '.',
// and 999.995 carries into a new group as "1.000,00".
TEST(Formatter, NumbersUnderEitherDecimalMark)
{
    struct Case {
        double value;
        const char* format;
        const char* comma;  // shown with ',' as the decimal mark
        const char* point;  // shown with '.'
    } cases[] = {
        // half away from zero on the value as typed, not on its binary double
        {2.675, "#0.00", "2,68", "2.68"},
        {1.005, "#0.00", "1,01", "1.01"},
        {-2.675, "#0.00", "-2,68", "-2.68"},
        {0.1 + 0.2, "#0.00", "0,30", "0.30"},
        {9.9999, "#0.00", "10,00", "10.00"},
        {42.5, "#0", "43", "43"},
        {-0.001, "#0.00", "0,00", "0.00"},  // no "-0,00"
        {1234.5, "#0.00", "1234,50", "1234.50"},
        {0, "#0.00", "0,00", "0.00"},
        {12.34567, "#0.0000", "12,3457", "12.3457"},
        {0.125, "#0.0000", "0,1250", "0.1250"},
        {0.5, "#.000", ",500", ".500"},
        {12.3456, "#.000", "12,346", "12.346"},
        {7, "#0.000", "7,000", "7.000"},
        {1234567.891, "#,##0.00", "1.234.567,89", "1,234,567.89"},
        {-1234567.891, "#,##0.00", "-1.234.567,89", "-1,234,567.89"},
        {999.995, "#,##0.00", "1.000,00", "1,000.00"},
        {2.5, "0.##", "2,5", "2.5"},
        {2, "0.##", "2", "2"},
        {0, "#.##", "", ""},
        {7, "000", "007", "007"},
        // sections: positive;negative;zero
        {-1234.5, "#,##0.00;(#,##0.00)", "(1.234,50)", "(1,234.50)"},
        {1234.5, "#,##0.00;(#,##0.00)", "1.234,50", "1,234.50"},
        {0, "#,##0.00;-#,##0.00;cero", "cero", "cero"},
        {0.004, "#,##0.00;-#,##0.00;cero", "cero", "cero"},  // rounds to zero under the first
        {-5, "#,##0.00;-#,##0.00;cero", "-5,00", "-5.00"},
        {0, "#0.00;-#0.00;'cero'", "cero", "cero"},
        {-2.5, "#0.00;;cero", "-2,50", "-2.50"},  // an empty negative section: the positive with a sign
        {-0.001, "#0.00;(#0.00)", "0,00", "0.00"},
        // literals around the digits
        {5, "#0.00 €", "5,00 €", "5.00 €"},
        {3, "#0.00 %", "3,00 %", "3.00 %"},
        {3, "'Total: '#0", "Total: 3", "Total: 3"},
        // exponent
        {12345, "0.00E+00", "1,23E+04", "1.23E+04"},
        {0.000125, "0.0E-00", "1,3E-04", "1.3E-04"},
        {99999, "0.0E+0", "1,0E+5", "1.0E+5"},
        // general form
        {1.5, "", "1,5", "1.5"},
        {0.1 + 0.2, "", "0,3", "0.3"},
        {-3, "", "-3", "-3"},
        {1e20, "#0", "100000000000000000000", "100000000000000000000"},
        {std::nan(""), "#0.00", "", ""},
        {std::numeric_limits<double>::infinity(), "#0.00", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formatter(',').number(c.value, c.format), c.comma) << c.value << " " << c.format;
        EXPECT_EQ(Formatter('.').number(c.value, c.format), c.point) << c.value << " " << c.format;
    }
    // The second constructor argument is the thousands mark; '\0' turns grouping off, so the ','
    // in the format still gives two decimals but no separator.
    EXPECT_EQ(Formatter(',', '\0').number(1234.5, "#,##0.00"), "1234,50");  // a report without a thousands mark
}

TEST(Formatter, DatesAndTimes)
{
    // A one-digit day, month, hour, minute and second let each format show its padding: "dd" gives
    // "05" where "d" gives "5".
    const DateTime moment{{2026, 1, 5}, {9, 7, 3}};
    struct Case {
        const char* format;
        const char* shown;
    } cases[] = {
        {"dd/mm/yy", "05/01/26"},     {"dd/mm/yyyy", "05/01/2026"}, {"d/m/yyyy", "5/1/2026"},
        {"yyyy-mm-dd", "2026-01-05"}, {"hh:nn:ss", "09:07:03"},     {"dd/mm/yy hh:mm", "05/01/26 09:07"},
        {"'día' d", "día 5"},
    };
    // "mm" means month in a date but minutes right after "hh", which is why "dd/mm/yy hh:mm" ends
    // in 09:07; quoted text is copied without its quotes.
    for (const Case& c : cases)
        EXPECT_EQ(Formatter::dateTime(moment, c.format), c.shown) << c.format;
    EXPECT_EQ(Formatter::date({1999, 12, 31}, "dd/mm/yy"), "31/12/99");
    // A default-constructed Date gives empty text rather than a year-zero date.
    EXPECT_EQ(Formatter::date({}, "dd/mm/yy"), "");  // the database's "no date"
    // Hours are not wrapped at 24: a Time of 125 hours prints all three digits.
    EXPECT_EQ(Formatter::time({125, 0, 0}, "hh:nn"), "125:00");
}

// Either mark may be the decimal one; when both occur, only the last is taken as decimal and the
// other must group digits in threes, so "1.234,5" and "1,234.5" both read 1234.5 while "1.23,4",
// "1,5.3" and "1,2,3" are refused, as are "inf", "nan" and "0x10".
TEST(InputParser, TypedNumbersWithEitherDecimalMark)
{
    struct Case {
        const char* typed;
        std::optional<double> read;
    } cases[] = {
        {"1,5", 1.5},         {"1.5", 1.5},           {" -2,25 ", -2.25},     {"+3", 3.0},
        {"1.234,5", 1234.5},  {"1,234.5", 1234.5},    {"1.234.567,8", 1234567.8},
        {",5", 0.5},          {"0.0", 0.0},           {"1e3", 1000.0},        {"12", 12.0},
        {"", std::nullopt},   {"abc", std::nullopt},  {"1,2,3", std::nullopt}, {"1.23,4", std::nullopt},
        {"1,5.3", std::nullopt}, {"12,34.567,8", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1 5", std::nullopt}, {"-", std::nullopt},  {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputParser::number(c.typed), c.read) << '"' << c.typed << '"';

    // A whole number allows spaces around it and a sign but no decimal mark, and a value too large
    // for its type gives nullopt, as the twenty nines show.
    EXPECT_EQ(InputParser::wholeNumber(" 42 "), 42);
    EXPECT_EQ(InputParser::wholeNumber("-7"), -7);
    EXPECT_EQ(InputParser::wholeNumber("1.5"), std::nullopt);
    EXPECT_EQ(InputParser::wholeNumber("1,0"), std::nullopt);
    EXPECT_EQ(InputParser::wholeNumber("99999999999999999999"), std::nullopt);
}

TEST(InputParser, TypedDates)
{
    struct Case {
        const char* typed;
        // Reference day for two-digit years: in 2026 "45" reads 2045 and "46" reads 1946, and in
        // 2100 "19" reads 2119.
        Date today;
        std::optional<Date> read;
    } cases[] = {
        // two-digit years: within 80 years back and 19 ahead of today
        {"05/01/70", {2026, 3, 1}, Date{1970, 1, 5}},
        {"31/12/45", {2026, 3, 1}, Date{2045, 12, 31}},
        {"01/01/46", {2026, 3, 1}, Date{1946, 1, 1}},
        {"05/01/26", {2026, 3, 1}, Date{2026, 1, 5}},
        {"01/01/00", {2026, 3, 1}, Date{2000, 1, 1}},
        {"01/01/99", {2026, 3, 1}, Date{1999, 1, 1}},
        {"01/01/20", {2001, 6, 1}, Date{2020, 1, 1}},
        {"01/01/21", {2001, 6, 1}, Date{1921, 1, 1}},
        {"01/01/19", {2100, 6, 1}, Date{2119, 1, 1}},
        // what a dd/mm/yy box and a !99/99/00;1;_ mask leave
        {"5/1/26", {2026, 3, 1}, Date{2026, 1, 5}},
        {"5_/1_/26", {2026, 3, 1}, Date{2026, 1, 5}},
        {" 5/ 1/26", {2026, 3, 1}, Date{2026, 1, 5}},
        {"05/01/2_", {2026, 3, 1}, std::nullopt},
        {"__/__/26", {2026, 3, 1}, std::nullopt},
        // four-digit years, other separators, the server's notation
        {"5/1/2026", {2026, 3, 1}, Date{2026, 1, 5}},
        {"05-01-2026", {2026, 3, 1}, Date{2026, 1, 5}},
        {"05.01.1970", {2026, 3, 1}, Date{1970, 1, 5}},
        {"2026-01-05", {2026, 3, 1}, Date{2026, 1, 5}},
        {"29/02/2024", {2026, 3, 1}, Date{2024, 2, 29}},
        // refused
        {"29/02/2026", {2026, 3, 1}, std::nullopt},
        {"31/04/26", {2026, 3, 1}, std::nullopt},
        {"31/02/26", {2026, 3, 1}, std::nullopt},
        {"00/00/00", {2026, 3, 1}, std::nullopt},
        {"5/1/202", {2026, 3, 1}, std::nullopt},
        {"5/1", {2026, 3, 1}, std::nullopt},
        {"05/01-26", {2026, 3, 1}, std::nullopt},
        {"05/01/26x", {2026, 3, 1}, std::nullopt},
        {"2026-13-01", {2026, 3, 1}, std::nullopt},
        {"hoy", {2026, 3, 1}, std::nullopt},
        {"", {2026, 3, 1}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputParser(c.today).date(c.typed), c.read) << '"' << c.typed << "\" in " << c.today.year;

    const InputParser in2026(Date{2026, 3, 1});
    EXPECT_EQ(in2026.dateTime("05/01/70 10:30"), (DateTime{{1970, 1, 5}, {10, 30, 0}}));
    EXPECT_EQ(in2026.dateTime("2026-01-05 10:30:15"), (DateTime{{2026, 1, 5}, {10, 30, 15}}));
    EXPECT_EQ(in2026.dateTime("05/01/2026 25:00"), std::nullopt);
    // Minutes above 59 are refused, so "7:65" gives nullopt.
    EXPECT_EQ(InputParser::time("7:05"), (Time{7, 5, 0}));
    EXPECT_EQ(InputParser::time("7:65"), std::nullopt);
    // A date counts as blank when only separators, spaces or underscores remain, as an untouched
    // mask leaves it; a single digit makes it not blank.
    EXPECT_TRUE(InputParser::isBlankDate("  /  /  "));
    EXPECT_TRUE(InputParser::isBlankDate("__/__/__"));
    EXPECT_FALSE(InputParser::isBlankDate("1 /  /  "));
}
