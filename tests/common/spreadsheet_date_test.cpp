/*
 * Checks the three converters from text to a spreadsheet serial number against tables of expected
 * values. A date becomes its count of days, a time becomes a fraction of a day, and a date-time
 * adds the two. Each table goes through expectSerials, which requires a converter to refuse
 * exactly the cases marked nullopt and to match every other case to within a billionth of a day.
 */
#include "common/SpreadsheetDate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using namespace velmora::common;

namespace {

// One input text and the serial it must give, or nullopt when the converter must refuse that text.
struct Case {
    std::string_view text;
    std::optional<double> serial;
};

// Takes the converter as a plain function pointer, so one loop serves serialOfDate,
// serialOfDateTime and serialOfTime alike.
void expectSerials(std::optional<double> (*convert)(std::string_view), std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // Labels every failure with its input text, because all cases report from this one loop.
        SCOPED_TRACE(std::string(c.text));
        const auto got = convert(c.text);
        // ASSERT returns from expectSerials at the first mismatch in presence, which skips the
        // remaining cases. In exchange, neither optional is ever dereferenced while empty.
        ASSERT_EQ(got.has_value(), c.serial.has_value());
        if (got) {
            // A tolerance of 1e-9 days is far below the half second (0.5/86400, about 5.8e-6) that
            // one date-time case adds.
            EXPECT_NEAR(*got, *c.serial, 1e-9);
        }
    }
}

}  // namespace

TEST(SpreadsheetDate, DatesCountFromTheSpreadsheetEpochWithItsLeapDayOf1900)
{
    // 1900-03-01 gives 61, not 60, because serial 60 is kept for 29 February 1900. Every date from
    // March 1900 on is therefore one more than a plain day count.
    expectSerials(serialOfDate, {
                                    {"1900-01-01", 1},
                                    {"1900-02-28", 59},
                                    {"1900-03-01", 61},  // 60 is the 29 February 1900 that never was
                                    {"2024-02-29", 45351},
                                    {"2026-01-05", 46027},
                                    {"9999-12-31", 2958465},
                                    {"0000-00-00", 0},  // the database's "no date" is the serial date zero
                                    {"1899-12-31", std::nullopt},
                                    {"2026-00-10", std::nullopt},
                                    {"2026-02-30", std::nullopt},
                                    {"2023-02-29", std::nullopt},
                                    {"26-01-05", std::nullopt},
                                });
}

TEST(SpreadsheetDate, DateTimesAndTimesAddTheDayFraction)
{
    // 06:00 adds 6/24 = 0.25 to 46027. A bare date is accepted with no fraction, while a T
    // separator and hour 24 are refused.
    expectSerials(serialOfDateTime, {
                                        {"2026-01-05 06:00:00", 46027.25},
                                        {"2026-01-05 18:00:00.5", 46027.75 + 0.5 / 86400},
                                        {"2026-01-05", 46027},
                                        {"0000-00-00 00:00:00", 0},
                                        {"2026-01-05T06:00:00", std::nullopt},
                                        {"2026-01-05 24:00:00", std::nullopt},
                                    });
    // Plain times, unlike date-times, may pass 24 hours: 36:00:00 is 1.5 days, and 838:59:59 is
    // accepted too. A sign, minute 60 and a missing seconds part are refused.
    expectSerials(serialOfTime, {
                                    {"00:00:00", 0},
                                    {"12:00:00", 0.5},
                                    {"13:30:15", (13 * 3600 + 30 * 60 + 15) / 86400.0},
                                    {"36:00:00", 1.5},  // a duration past one day
                                    {"838:59:59", (838 * 3600 + 59 * 60 + 59) / 86400.0},
                                    {"-01:00:00", std::nullopt},
                                    {"12:60:00", std::nullopt},
                                    {"12:00", std::nullopt},
                                });
}
