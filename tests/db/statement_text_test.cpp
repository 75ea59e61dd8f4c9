#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StatementText.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace velmora::db;

// Each statement gets the condition "k=1"; the result must be what the server runs and must keep
// only the rows with k=1 (the table holds k=1 and k=2, the condition never escapes an OR).
TEST(StatementText, ConditionGoesWhereTheServerExpectsIt)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create or replace table st (k int, v varchar(20), fila int not null auto_increment primary key invisible)");
    c.execute("insert into st values (1,'a'),(1,'where'),(2,'b'),(2,'order by')");
    struct Case {
        const char* statement;
        const char* expected;
        int rows;
    } cases[] = {
        {"select * from st", "select * from st where k=1 ", 2},
        {"select * from st order by v", "select * from st where k=1 order by v", 2},
        {"select * from st where v='a' or v='b'", "select * from st where ( v='a' or v='b') and (k=1) ", 1},
        {"select * from st\nwhere v<>'x'\norder by v desc", "select * from st\nwhere ( v<>'x'\n) and (k=1) order by v desc", 2},
        {"select k, count(*) from st group by k having count(*)>0", "select k, count(*) from st where k=1 group by k having count(*)>0", 1},
        {"select * from st limit 10", "select * from st where k=1 limit 10", 2},
        {"select * from st;", "select * from st where k=1 ;", 2},
        {"select * from st  ;  ", "select * from st where k=1   ;  ", 2},
        {"select * from st -- todas", "select * from st where k=1  -- todas", 2},
        {"select * from st # todas\n", "select * from st where k=1  # todas\n", 2},
        {"select * from st /* where */", "select * from st where k=1  /* where */", 2},
        {"select * from st where v in (select v from st where k=2 order by v) or v='a'",
         "select * from st where ( v in (select v from st where k=2 order by v) or v='a') and (k=1) ", 1},
        {"select * from st where v<>'it''s where order by' and v<>\"x\\\" group\"",
         "select * from st where ( v<>'it''s where order by' and v<>\"x\\\" group\") and (k=1) ", 2},
        {"select `order`.* from st as `order` order by `order`.v",
         "select `order`.* from st as `order` where k=1 order by `order`.v", 2},
        {"select * from st where k>0 for update", "select * from st where ( k>0 ) and (k=1) for update", 2},
        {"(select * from st where v='a') union all (select * from st where v='b') order by v",
         "select * from ((select * from st where v='a') union all (select * from st where v='b') ) as velmora_linked "
         "where k=1 order by v",
         1},
    };
    for (const Case& t : cases) {
        const std::string linked = addCondition(t.statement, "k=1");
        EXPECT_EQ(linked, t.expected) << t.statement;
        try {
            Result r = c.select(linked);
            EXPECT_EQ(r.rowCount(), static_cast<std::uint64_t>(t.rows)) << linked;
        } catch (const DbError& e) {
            ADD_FAILURE() << linked << ": " << e.what();
        }
    }
}
