#include "sales/LineAmounts.h"

#include "platform/db/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

TEST(Rounding, HalvesGoToTheEvenCentOfTheValueAsWritten)
{
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {0.125, 0.12},   {0.135, 0.14},    {0.375, 0.38},   {-0.125, -0.12}, {-0.135, -0.14},
        // a hair below the half in binary, rounded as written
        {2.675, 2.68},   {1.015, 1.02},    {-2.675, -2.68}, {1.005, 1.00},   {8.345, 8.34},
        // a hair above or below a half is no half
        {0.12500001, 0.13}, {0.1249999, 0.12}, {0.004999, 0.0}, {0.005, 0.0}, {0.015, 0.02},
        // large amounts, and a carry through every digit
        {123456789.125, 123456789.12}, {123456789.135, 123456789.14}, {99999999999.995, 100000000000.0},
        {1e17, 1e17},    {0.0, 0.0},       {7.1, 7.1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::roundHalfEven(c.value, 2), c.expected) << c.value;
    EXPECT_TRUE(std::isnan(db::roundHalfEven(std::numeric_limits<double>::quiet_NaN(), 2)));
}

TEST(LineAmounts, InvoiceLinesAreKeptToTheCentEachStepOnTheRoundedOne)
{
    struct Case {
        double cantidad, precio, descuento, tipoiva;
        sales::LineAmounts expected;
    };
    const Case cases[] = {
        {0.5, 0.25, 0, 0, {0.12, 0, 0.12, 0}},
        {0.5, 0.75, 0, 0, {0.38, 0, 0.38, 0}},
        {10, 2.5, 10, 21, {25, 2.5, 22.5, 4.72}},
        // 1.1 × 1.15 is 1.265 as written, a hair below in binary
        {1.1, 1.15, 0, 10, {1.26, 0, 1.26, 0.13}},
        // the discount is taken from the rounded base, the VAT from the rounded net
        {3, 0.335, 50, 21, {1.00, 0.5, 0.5, 0.1}},
        {-2, 1.0625, 0, 21, {-2.12, 0, -2.12, -0.45}},
        {25000, 1234.5675, 5, 21, {30864187.5, 1543209.38, 29320978.12, 6157405.41}},
    };
    for (const Case& c : cases) {
        const sales::LineAmounts a = sales::lineAmounts(c.cantidad, c.precio, c.descuento, c.tipoiva,
                                                        sales::LineRounding::Cents);
        EXPECT_EQ(a.base, c.expected.base) << c.cantidad << " x " << c.precio;
        EXPECT_EQ(a.totaldescuento, c.expected.totaldescuento) << c.cantidad << " x " << c.precio;
        EXPECT_EQ(a.total, c.expected.total) << c.cantidad << " x " << c.precio;
        EXPECT_EQ(a.iva, c.expected.iva) << c.cantidad << " x " << c.precio;
    }
}

TEST(LineAmounts, DeliveryNoteLinesStayUnrounded)
{
    const sales::LineAmounts a = sales::lineAmounts(0.5, 0.25, 10, 21, sales::LineRounding::None);
    EXPECT_DOUBLE_EQ(a.base, 0.125);
    EXPECT_DOUBLE_EQ(a.totaldescuento, 0.0125);
    EXPECT_DOUBLE_EQ(a.total, 0.1125);
    EXPECT_DOUBLE_EQ(a.iva, 0.023625);
}

}  // namespace
