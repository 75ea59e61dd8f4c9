#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::db;


TEST(Connection, HostileTextTravelsThroughQuotingUnchanged)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create temporary table t (v text)");
    const std::string cases[] = {
        "O'Brien", "back\\slash\\", "100% _any_", std::string("nul\0inside", 10), "'; drop table t; --",
        "Añadir ñandú «camión» €", "日本語テキスト", std::string(20000, 'x'), "",
    };
    for (const std::string& text : cases) {
        c.execute("delete from t");
        c.execute("insert into t values (" + c.quote(text) + ")");
        EXPECT_EQ(c.scalar("select v from t where v=" + c.quote(text)).value_or("<none>"), text);
    }
}

TEST(Connection, ErrorsCarryNumberMessageAndStatement)
{
    Connection c(velmora::test::TestDatabase::settings());
    try {
        c.execute("select * from no_such_table");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_NE(e.serverMessage().find("no_such_table"), std::string::npos);
        EXPECT_EQ(e.statement(), "select * from no_such_table");
    }
}

TEST(Connection, StrictModeRefusesBadValues)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create temporary table n (v int not null)");
    EXPECT_THROW(c.execute("insert into n values ('abc')"), DbError);
}

TEST(Connection, NumbersAlwaysUsePointAndRoundTrip)
{
    EXPECT_EQ(sqlNumber(1.5), "1.5");
    EXPECT_EQ(sqlNumber(-0.1), "-0.1");
    EXPECT_EQ(sqlNumber(123456789.125), "123456789.125");
    EXPECT_EQ(sqlNumber(42), "42");
    EXPECT_THROW(sqlNumber(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

TEST(Transaction, RollsBackUnlessCommitted)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create table if not exists tx (v int) engine=InnoDB");
    c.execute("delete from tx");
    try {
        Transaction t(c);
        c.execute("insert into tx values (1)");
        throw std::runtime_error("user action failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(c.scalar("select count(*) from tx"), "0");
    {
        Transaction t(c);
        c.execute("insert into tx values (2)");
        t.commit();
    }
    EXPECT_EQ(c.scalar("select count(*) from tx"), "1");
}
