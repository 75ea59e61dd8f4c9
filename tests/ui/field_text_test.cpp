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

TEST(FormatNumber, FollowsTheFormatAndTheSeparator)
{
    struct Case {
        double value;
        const char* format;
        char separator;
        const char* expected;
    };
    const Case cases[] = {
        {1234.5, "#0.00", ',', "1234,50"},
        {1234.5, "#0.00", '.', "1234.50"},
        {0.125, "#0.0000", ',', "0,1250"},
        {-12.5, "#0.00", ',', "-12,50"},
        {-0.001, "#0.00", ',', "0,00"},
        {1234567.891, "#,##0.00", ',', "1.234.567,89"},
        {1234567.891, "#,##0.00", '.', "1,234,567.89"},
        {2.5, "0.##", '.', "2.5"},
        {2.0, "0.##", '.', "2"},
        {3, "#0.00 %", ',', "3,00 %"},
        {7, "#0", ',', "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::formatNumber(c.value, c.format, QChar(c.separator)), QString(c.expected))
            << c.value << " " << c.format;
}

TEST(ParseDate, DayMonthYearWithTwoOrFourDigitYears)
{
    EXPECT_EQ(ui::parseDate("05/01/26", 2026), (db::Date{2026, 1, 5}));
    EXPECT_EQ(ui::parseDate("5/1/2026", 2026), (db::Date{2026, 1, 5}));
    EXPECT_EQ(ui::parseDate("2026-03-04", 2026), (db::Date{2026, 3, 4}));
    EXPECT_EQ(ui::parseDate("01/01/80", 2026), (db::Date{1980, 1, 1}));
    EXPECT_EQ(ui::parseDate("01/01/75", 2026), (db::Date{2075, 1, 1}));
    EXPECT_FALSE(ui::parseDate("31/02/26", 2026));
    EXPECT_FALSE(ui::parseDate("", 2026));
    EXPECT_FALSE(ui::parseDate("hoy", 2026));
}

TEST(EditMask, DigitsSwapMeaningAndLiteralsStay)
{
    EXPECT_EQ(ui::qtInputMask("!99/99/00;1;_"), QStringLiteral("00/00/99;_"));
    EXPECT_EQ(ui::qtInputMask(">LLL-000;0; "), QStringLiteral(">AAA-999; "));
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
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c};
};

TEST_F(FieldTextTest, NumbersShowTheSystemSeparator)
{
    ui::setDecimalSeparatorSource([] { return QChar(','); });
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#0.00"), "1,50");
    EXPECT_EQ(ui::editText(q.fieldByName("precio")), "1,5");
    EXPECT_EQ(ui::displayText(q.fieldByName("cantidad")), "3");
    ui::setDecimalSeparatorSource([] { return QChar('.'); });
    EXPECT_EQ(ui::displayText(q.fieldByName("precio"), "#0.00"), "1.50");
    EXPECT_EQ(ui::displayText(q.fieldByName("fecha"), "dd/mm/yy"), "05/01/26");
    EXPECT_EQ(ui::displayText(q.fieldByName("fecha"), "dd/mm/yyyy"), "05/01/2026");
    EXPECT_EQ(ui::displayText(q.fieldByName("momento")), "05/01/26 08:30:00");
}

TEST_F(FieldTextTest, TypedTextBecomesTheValueOrIsRefused)
{
    q.edit();
    for (const char* typed : {"2,25", "2.25", " 2,25 "}) {
        ui::setFieldText(q.fieldByName("precio"), typed);
        EXPECT_DOUBLE_EQ(q.fieldByName("precio").asFloat(), 2.25) << typed;
    }
    ui::setFieldText(q.fieldByName("precio"), "");
    EXPECT_TRUE(q.fieldByName("precio").isNull());
    EXPECT_THROW(ui::setFieldText(q.fieldByName("cantidad"), "1.5"), db::DbError);
    EXPECT_THROW(ui::setFieldText(q.fieldByName("fecha"), "31/02/26"), db::DbError);
    ui::setFieldText(q.fieldByName("fecha"), "06/02/26");
    ui::setFieldText(q.fieldByName("momento"), "06/02/2026 9:05");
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
    EXPECT_TRUE(ui::acceptsChar(nombre, QChar(0xf1)));
    EXPECT_TRUE(ui::acceptsChar(cantidad, '\b'));
}

}  // namespace
