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
        {"select * from st force index for order by (primary) order by fila",
         "select * from st force index for order by (primary) where k=1 order by fila", 2},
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

// A title-click sort asks the server for the field first and the statement's own order after it;
// statements whose rows a leading order would change are left to the in-memory sort.
TEST(StatementText, LeadingOrderKeepsTheStatementsOwnOrderForTies)
{
    Connection c(velmora::test::TestDatabase::settings());
    // A key the statements do not see: a cluster replicates only tables with one.
    c.execute("create or replace table so (k int, v varchar(20), id int not null auto_increment invisible primary key)");
    c.execute("insert into so values (2,'b'),(1,'b'),(3,'a')");
    struct Case {
        const char* statement;
        const char* expected;  // "" when it cannot be said
        const char* firstRows;  // the first column of the first rows, in order
    } cases[] = {
        {"select * from so", "select * from so order by 2 asc ", "3"},
        {"select * from so where k>0\norder by k desc", "select * from so where k>0\norder by 2 asc, k desc", "321"},
        {"select * from so order  by k", "select * from so order by 2 asc, k", "312"},
        {"select * from so where v<>'order by' for update", "select * from so where v<>'order by' order by 2 asc for update", "3"},
        {"select v, max(k) from so group by v", "select v, max(k) from so group by v order by 2 asc ", "ba"},
        {"select * from so limit 2", "", ""},
        // The index for the statement's own order is no use for another.
        {"select * from so force index for order by (primary) where k>0 order by id desc",
         "select * from so  where k>0 order by 2 asc, id desc", "312"},
        {"select * from so use key for join (primary) order by id", "select * from so use key for join (primary) order by 2 asc, id", "3"},
        {"select * from so union select * from so", "", ""},
    };
    for (const Case& t : cases) {
        const std::string sorted = withLeadingOrder(t.statement, "2 asc");
        EXPECT_EQ(sorted, t.expected) << t.statement;
        if (sorted.empty() || !*t.firstRows)
            continue;
        Result r = c.select(sorted);
        std::string order;
        while (r.next())
            order += r.text(0);
        EXPECT_EQ(order.substr(0, std::string_view(t.firstRows).size()), t.firstRows) << sorted;
    }
}
