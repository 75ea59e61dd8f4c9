/*
 * Tests the conversions between field values and text without any widget: edit masks into Qt input
 * masks, display and edit text under format strings and the global decimal separator, typed text
 * parsed into a field or refused, and which characters a field's type lets through. FieldTextTest
 * refills a one-row table and opens a query over it before each test. The tests edit that row and
 * post to check what reaches the database.
 */
#include "platform/ui/EditMask.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(EditMask, DigitsSwapMeaningAndLiteralsStay)
{
    // Per the test's name, '9' and '0' swap meaning, and the slashes stay. The leading '!' and the
    // middle ";1" section have no counterpart in the result, and the blank character '_' is kept.
    EXPECT_EQ(ui::qtInputMask("!99/99/00;1;_"), QStringLiteral("00/00/99;_"));
    // '>' stays, 'L' becomes 'A', the dash stays, and ";0; " ends as "; ".
    EXPECT_EQ(ui::qtInputMask(">LLL-000;0; "), QStringLiteral(">AAA-999; "));
    // An empty mask gives a null QString: no input mask.
    EXPECT_EQ(ui::qtInputMask(""), QString());
}

class FieldTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists ft_values (id int primary key, precio double, cantidad int,"
                  " fecha date, momento datetime, nombre varchar(20))");
        c.execute("delete from ft_values");
        c.execute("insert into ft_values values (1, 1.5, 3, '2026-01-05', '2026-01-05 08:30:00', 'Uno')");
        q.setSql("select * from ft_values");
        q.open();
    }
    // The separator source is global and is reset after each test.
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c};
};

TEST_F(FieldTextTest, NumbersShowTheSystemSeparator)
{
    ui::setDecimalSeparatorSource([] { return QChar(','); });
    // "#0.00" pads to two decimals. editText ignores formats and gives the plain value with the
    // current separator.
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#0.00"), "1,50");
    EXPECT_EQ(ui::editText(q.fieldByName("precio")), "1,5");
    EXPECT_EQ(ui::displayText(q.fieldByName("cantidad")), "3");
    ui::setDecimalSeparatorSource([] { return QChar('.'); });
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#0.00"), "1.50");
    EXPECT_EQ(ui::displayText(q.fieldByName("fecha"), "dd/mm/yy"), "05/01/26");
    EXPECT_EQ(ui::displayText(q.fieldByName("fecha"), "dd/mm/yyyy"), "05/01/2026");
    EXPECT_EQ(ui::displayText(q.fieldByName("momento")), "05/01/26 08:30:00");
    // The edit text keeps the seconds even though the format "hh:nn" leaves them out.
    EXPECT_EQ(ui::editText(q.fieldByName("momento"), "dd/mm/yyyy hh:nn"), "05/01/2026 08:30:00");
    q.edit();
    q.fieldByName("precio").setFloat(2.675);
    q.fieldByName("cantidad").setInteger(-1234);
    // 2.675 shown with two decimals rounds up to 2.68.
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#0.00"), "2.68");
    ui::setDecimalSeparatorSource([] { return QChar(','); });
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#0.00"), "2,68");
    // The section after ';' formats negatives: -1234 shows as "(1.234,00)", with '.' grouping
    // thousands when ',' is the decimal separator.
    EXPECT_EQ(ui::displayText(q.fieldByName("cantidad"), "#,##0.00;(#,##0.00)"), "(1.234,00)");
    q.fieldByName("precio").setFloat(0);
    // A third section is used for zero.
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#,##0.00;-#,##0.00;cero"), "cero");
}

TEST_F(FieldTextTest, TypedTextBecomesTheValueOrIsRefused)
{
    q.edit();
    // A comma, a dot and surrounding spaces all parse to 2.25.
    for (const char* typed : {"2,25", "2.25", " 2,25 "}) {
        ui::setFieldText(q.fieldByName("precio"), typed);
        EXPECT_DOUBLE_EQ(q.fieldByName("precio").asFloat(), 2.25) << typed;
    }
    // Empty text stores null rather than zero.
    ui::setFieldText(q.fieldByName("precio"), "");
    EXPECT_TRUE(q.fieldByName("precio").isNull());
    EXPECT_THROW(ui::setFieldText(q.fieldByName("cantidad"), "1.5"), db::DbError);
    // Both refusals throw DbError: a fraction in an int field and a day that does not exist.
    EXPECT_THROW(ui::setFieldText(q.fieldByName("fecha"), "31/02/26"), db::DbError);
    ui::setFieldText(q.fieldByName("fecha"), "05/01/70");
    EXPECT_EQ(q.fieldByName("fecha").asString(), "1970-01-05");  // as every other box and filter reads it
    // Text made only of the mask's blanks counts as empty and stores null.
    ui::setFieldText(q.fieldByName("fecha"), "__/__/__");
    EXPECT_TRUE(q.fieldByName("fecha").isNull());
    ui::setFieldText(q.fieldByName("fecha"), "06/02/26");
    // A one-digit hour is accepted: "9:05" is stored as 09:05:00.
    ui::setFieldText(q.fieldByName("momento"), "06/02/2026 9:05");
    // The quote survives the post unchanged, as the final check shows.
    ui::setFieldText(q.fieldByName("nombre"), "O'Brien");
    q.post();
    EXPECT_EQ(c.scalar("select concat(fecha,'|',momento,'|',nombre) from ft_values"),
              "2026-02-06|2026-02-06 09:05:00|O'Brien");
}

TEST_F(FieldTextTest, CharactersAFieldCanHold)
{
    const db::Field& cantidad = q.fieldByName("cantidad");
    const db::Field& precio = q.fieldByName("precio");
    const db::Field& nombre = q.fieldByName("nombre");
    EXPECT_TRUE(ui::acceptsChar(cantidad, '7'));
    EXPECT_TRUE(ui::acceptsChar(cantidad, '-'));
    EXPECT_FALSE(ui::acceptsChar(cantidad, '.'));
    EXPECT_FALSE(ui::acceptsChar(cantidad, ','));
    EXPECT_FALSE(ui::acceptsChar(cantidad, 'a'));
    EXPECT_TRUE(ui::acceptsChar(precio, ','));
    EXPECT_TRUE(ui::acceptsChar(precio, '.'));
    EXPECT_FALSE(ui::acceptsChar(precio, 'x'));
    // A character outside ASCII is accepted by a text field.
    EXPECT_TRUE(ui::acceptsChar(nombre, QChar(0xf1)));
    // Backspace is accepted for every field, so editing keys are not blocked.
    EXPECT_TRUE(ui::acceptsChar(cantidad, '\b'));
}

}  // namespace
