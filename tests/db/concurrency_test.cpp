// Two PCs on one database: two connections, each with its own queries.
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UnitOfWork.h"
#include "SampleTables.h"

#include <map>
#include <thread>

using namespace velmora::db;

namespace {

class TwoPcs : public velmora::test::SampleTables {
protected:
    Connection other{velmora::test::TestDatabase::settings()};
};

TEST_F(TwoPcs, AChangeToTheSameFieldIsRefusedWithTheTypedValuesKeptAndOtherFieldsBothKept)
{
    Query a(c), b(other);
    for (Query* q : {&a, &b}) {
        q->setSql("select * from qt_docs order by ide, id");
        q->open();
    }
    // Different fields: both kept.
    b.edit();
    b.fieldByName("nota").setString("de B");
    b.post();
    a.edit();
    a.fieldByName("nombre").setString("de A");
    ASSERT_NO_THROW(a.post());
    EXPECT_EQ(c.scalar("select concat(nombre,'|',nota) from qt_docs where ide=1 and id=1"), "de A|de B");

    // The same field: the second is refused, its typed values stay, the stored ones are B's.
    b.refreshRecord();
    b.edit();
    b.fieldByName("nombre").setString("otra vez B");
    b.post();
    a.edit();
    a.fieldByName("nombre").setString("otra vez A");
    a.fieldByName("importe").setFloat(99);
    try {
        a.post();
        FAIL() << "B's change was overwritten";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.conflict());
        EXPECT_EQ(e.serverMessage().rfind("Otro usuario ha modificado este registro", 0), 0u) << e.what();
    }
    EXPECT_EQ(a.state(), DataSetState::Edit);
    EXPECT_EQ(a.fieldByName("nombre").asString(), "otra vez A");
    EXPECT_EQ(a.fieldByName("importe").asFloat(), 99);
    EXPECT_EQ(c.scalar("select concat(nombre,'|',importe) from qt_docs where ide=1 and id=1"), "otra vez B|10");

    // Reloading shows what is stored, on the same record; the user's edit then goes through.
    a.reloadRecord();
    EXPECT_EQ(a.state(), DataSetState::Browse);
    EXPECT_EQ(a.recNo(), 1);
    EXPECT_EQ(a.fieldByName("nombre").asString(), "otra vez B");
    a.edit();
    a.fieldByName("nombre").setString("otra vez A");
    ASSERT_NO_THROW(a.post());

    // A record deleted by the other PC.
    other.execute("delete from qt_docs where ide=1 and id=2");
    a.next();
    a.edit();
    a.fieldByName("nombre").setString("huérfano");
    try {
        a.post();
        FAIL() << "a deleted record was saved";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.conflict());
        EXPECT_NE(e.serverMessage().find("ha borrado"), std::string::npos) << e.what();
    }
    a.reloadRecord();  // it leaves the list
    EXPECT_EQ(a.recordCount(), 2);
}

// A number read and written back unchanged always matches, whatever binary value its text stands
// for: every DOUBLE column of the schema, holding values whose text is not exact.
TEST_F(TwoPcs, DoubleColumnsOfTheSchemaMatchTheValueRead)
{
    std::map<std::string, std::vector<std::string>> doubles;
    Result r = c.select("select c.table_name, c.column_name from information_schema.columns c "
                        "where c.table_schema=database() and c.data_type in ('double','float') "
                        "and c.table_name not like 'qt\\_%' order by c.table_name, c.ordinal_position");
    while (r.next())
        doubles[std::string(r.text(0))].emplace_back(r.text(1));
    ASSERT_GT(doubles.size(), 5u);
    const char* awkward[] = {"0.1e0+0.2e0", "1e0/3e0", "123456789.123456789e0", "1e-7", "-2.5e-310",
                             "1.7976931348623157e308", "2.675e0"};
    for (const auto& [table, columns] : doubles) {
        SCOPED_TRACE(table);
        // Any row will do: the schema's defaults fill it, the awkward values go into its DOUBLE columns.
        other.execute("set session sql_mode=''");
        other.execute("delete from `" + table + "`");
        std::string names, values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? "," : "") + ("`" + columns[i] + "`");
            values += (i ? "," : "") + std::string(awkward[i % std::size(awkward)]);
        }
        other.execute("insert into `" + table + "` (" + names + ") values (" + values + ")");
        Query q(c);
        q.setSql("select * from `" + table + "`");
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        q.edit();
        for (const std::string& column : columns)
            q.fieldByName(column).setFloat(q.fieldByName(column).asFloat() == 7 ? 8 : 7);
        EXPECT_NO_THROW(q.post());
        EXPECT_EQ(other.scalar("select count(*) from `" + table + "` where `" + columns[0] + "`=7"), "1");
        other.execute("delete from `" + table + "`");
    }
}

TEST_F(TwoPcs, AUnitOfWorkIsRunAgainAfterADeadlockABoundedNumberOfTimes)
{
    // Two units taking the same two rows in opposite order: the server gives one of them up as a
    // deadlock; run again, both end stored.
    c.execute("create table if not exists qt_counter (id int primary key, n int)");
    c.execute("delete from qt_counter");
    c.execute("insert into qt_counter values (1,0),(2,0)");
    int runs = 0;
    std::thread second([&] {
        Connection mine(velmora::test::TestDatabase::settings());
        runUnit(mine, [&] {
            mine.execute("update qt_counter set n=n+1 where id=2");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            mine.execute("update qt_counter set n=n+1 where id=1");
        });
    });
    runUnit(c, [&] {
        ++runs;
        c.execute("update qt_counter set n=n+1 where id=1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        c.execute("update qt_counter set n=n+1 where id=2");
    });
    second.join();
    EXPECT_EQ(c.scalar("select group_concat(n order by id) from qt_counter"), "2,2");

    // Never ending conflicts end in the error after a few runs.
    runs = 0;
    EXPECT_THROW(runUnit(c, [&] {
        ++runs;
        throw DbError(1213, "Deadlock found");
    }), DbError);
    EXPECT_GT(runs, 1);
    EXPECT_LE(runs, 10);
    EXPECT_FALSE(c.inTransaction());
}

}  // namespace
