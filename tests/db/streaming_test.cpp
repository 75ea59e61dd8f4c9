// A long list opens with its first rows and reads the rest as it is needed, on a session of its
// own: it must behave in every way as the same list read whole, and the connection must stay free
// for other statements meanwhile.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace velmora::db;

namespace {

constexpr int rows = 1000;  // five first pages

// Names that differ only in case, accents or trailing blanks, and NULLs, so that a sort has ties to
// keep in the statement's order.
class Streaming : public ::testing::Test {
protected:
    void SetUp() override { fill(); }

    void fill()
    {
        c.execute("create or replace table sl (id int not null primary key, nombre varchar(40), importe double not null)"
                  " default charset=utf8mb4 collate=utf8mb4_general_ci");
        c.execute("insert into sl select seq, elt(1 + seq % 13, 'Ávila', 'avila', 'AVILA ', 'Óscar', 'oscar', 'Ñandú',"
                  " 'nandu', 'Zamora', 'zamora', 'élan', 'Elan', 'b', null), (seq * 37) % 1001 from seq_1_to_1000");
    }

    void open(Query& q)
    {
        q.setSql("select id, nombre, importe from sl\norder by id");
        q.open();
    }

    static std::string ids(Query& q)
    {
        std::string out;
        for (int p = 0; p < q.recordCount(); ++p) {
            Query::Peek at(q, p);
            out += q.fieldByName("id").asString() + ",";
        }
        return out;
    }

    static std::string where(Query& q)
    {
        return q.isEmpty() ? std::string("empty")
                           : std::to_string(q.recNo()) + ":" + q.fieldByName("id").asString() + ":" +
                                 q.fieldByName("nombre").asString() + (q.eof() ? ":eof" : "");
    }

    Connection c{velmora::test::TestDatabase::settings()};
};

TEST_F(Streaming, OpensWithTheFirstPageAndReadsOnAsItIsNeeded)
{
    Query q(c);
    int appended = 0;
    auto heard = q.changed().connect([&](DataEvent e, Field*) { appended += e == DataEvent::RowsAppended; });
    open(q);
    EXPECT_EQ(q.fetchedCount(), Query::firstPage);
    EXPECT_FALSE(q.allFetched());

    q.setRecNo(Query::firstPage);
    q.next();  // past the rows read
    EXPECT_EQ(q.fieldByName("id").asInteger(), Query::firstPage + 1);
    EXPECT_GT(q.fetchedCount(), Query::firstPage);
    EXPECT_EQ(appended, 1);
    EXPECT_FALSE(q.allFetched());

    EXPECT_EQ(q.fetchMore(10), 10);
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(q.recordCount(), rows);  // asked by code: every row
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.fieldByName("id").asInteger(), Query::firstPage + 1);  // not moved
}

TEST_F(Streaming, TheConnectionRunsOtherStatementsWhileRowsArrive)
{
    Query list(c), other(c);
    open(list);
    ASSERT_FALSE(list.allFetched());
    // Writes, reads, a transaction and a second long list, all on the same connection meanwhile.
    c.execute("update sl set importe=-1 where id=999");
    EXPECT_EQ(c.scalar("select count(*) from sl"), "1000");
    {
        Transaction t(c);
        c.execute("insert into sl values (1001,'nuevo',0)");
        // Inside a transaction a list must see what it changed: it is read whole, on the connection.
        Query inside(c);
        open(inside);
        EXPECT_TRUE(inside.allFetched());
        EXPECT_EQ(inside.fetchedCount(), rows + 1);
        t.commit();
    }
    open(other);
    EXPECT_FALSE(other.allFetched());
    EXPECT_EQ(other.recordCount(), rows + 1);

    // The first list goes on with the rows as they were when it was opened.
    EXPECT_EQ(list.recordCount(), rows);
    EXPECT_TRUE(list.locate("id", {Value(999)}));
    EXPECT_EQ(list.fieldByName("importe").asFloat(), (999 * 37) % 1001);

    // Lists closed half-read leave their sessions; later ones still open.
    for (int i = 0; i < 5; ++i) {
        Query q(c);
        open(q);
        EXPECT_EQ(q.fetchedCount(), Query::firstPage);
    }
    EXPECT_EQ(c.scalar("select count(*) from sl"), "1001");
}

// Reading the rest tells the window how far it got, a chunk at a time, while nothing else reads on;
// a list already read tells nothing. A reading that fails still tells that it ended.
TEST_F(Streaming, ReadingTheRestTellsHowManyRowsHaveArrived)
{
    struct Told {
        Query::Wait stage;
        std::size_t rows;
        int readMeanwhile;
    };
    std::vector<Told> told;
    Query q(c), failing(c);
    Query* reading = &q;
    std::function<void()> onReading;
    struct Restore {
        decltype(Query::waitIndicator) hook = Query::waitIndicator;
        std::size_t chunk = Query::readChunk;
        ~Restore() { Query::waitIndicator = hook, Query::readChunk = chunk; }
    } restore;
    Query::readChunk = 150;
    Query::waitIndicator = [&](Query::Wait stage, std::size_t n) {
        // A grid's slice or a painted row asking for more in between reads nothing.
        const int read = stage == Query::Wait::Reading ? reading->fetchMore(10) : 0;
        told.push_back({stage, n, read});
        EXPECT_EQ(reading->fetchedCount(), static_cast<int>(n));
        if (stage == Query::Wait::Reading && onReading)
            onReading();
    };

    open(q);
    const int before = q.fetchedCount();
    told.clear();  // the first page's wait
    q.last();
    EXPECT_EQ(q.recNo(), rows);
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told.front().stage, Query::Wait::Started);
    EXPECT_EQ(told.front().rows, static_cast<std::size_t>(before));
    EXPECT_EQ(told.back().stage, Query::Wait::Finished);
    EXPECT_EQ(told.back().rows, static_cast<std::size_t>(rows));
    EXPECT_EQ(told[told.size() - 2].rows, static_cast<std::size_t>(rows));
    for (std::size_t i = 1; i + 1 < told.size(); ++i) {
        EXPECT_EQ(told[i].stage, Query::Wait::Reading);
        EXPECT_GT(told[i].rows, told[i - 1].rows);
        EXPECT_LE(told[i].rows, told[i - 1].rows + Query::readChunk);
        EXPECT_EQ(told[i].readMeanwhile, 0);
    }

    told.clear();
    q.first();
    q.last();
    EXPECT_EQ(q.recordCount(), rows);
    EXPECT_TRUE(told.empty());

    // A record far down is looked for, and a list sorted in memory read again, each in one wait that
    // shows only rows of the list being read (the hook checks it).
    const auto waits = [&] {
        return std::count_if(told.begin(), told.end(), [](const Told& t) { return t.stage == Query::Wait::Started; });
    };
    Query far(c);
    reading = &far;
    far.setSql("select id, nombre, importe from sl order by id limit 5000");  // the server cannot sort it
    far.open();
    told.clear();
    EXPECT_TRUE(far.locate("id", {Value(900)}));
    EXPECT_EQ(waits(), 1);
    far.sortBy("nombre", true);
    told.clear();
    far.refresh();
    EXPECT_EQ(waits(), 1);
    EXPECT_EQ(told.back().rows, static_cast<std::size_t>(rows));

    // The window failing half-way: the reading stops, says it ended, and the list reads on later.
    reading = &failing;
    open(failing);
    onReading = [] { throw std::runtime_error("ventana"); };
    told.clear();
    EXPECT_THROW(failing.recordCount(), std::runtime_error);
    EXPECT_EQ(told.back().stage, Query::Wait::Finished);
    onReading = nullptr;
    EXPECT_EQ(failing.recordCount(), rows);
}

// Each operation runs on a list read only as far as its first page and on the same list read whole
// (fetchAll right after opening); what the user sees afterwards must be the same.
TEST_F(Streaming, APartlyReadListBehavesAsOneReadWhole)
{
    struct Case {
        const char* name;
        std::function<std::string(Query&)> run;
    } cases[] = {
        {"last", [](Query& q) { q.last(); return where(q); }},
        {"count", [](Query& q) { return std::to_string(q.recordCount()); }},
        {"move to a row not read", [](Query& q) { q.setRecNo(777); return where(q); }},
        {"walk to the end", [](Query& q) {
             int n = 0;
             for (q.first(); !q.eof(); q.next())
                 ++n;
             return std::to_string(n) + " " + where(q);
         }},
        {"locate past the rows read", [](Query& q) {
             const bool found = q.locate("id", {Value(901)});
             return std::to_string(found) + " " + where(q);
         }},
        {"locate what is not there", [](Query& q) {
             const bool found = q.locate("id", {Value(5000)});
             return std::to_string(found) + " " + where(q) + " " + std::to_string(q.recordCount());
         }},
        {"locate by text", [](Query& q) {
             q.setRecNo(3);
             const bool found = q.locate("nombre", {Value("ELAN")}, LocateOptions{true, false});
             return std::to_string(found) + " " + where(q);
         }},
        {"filter", [](Query& q) {
             q.setFilter("importe<100 and nombre<>'b'");
             q.setFiltered(true);
             return where(q) + " " + ids(q);
         }},
        {"sort by text ascending", [](Query& q) { q.sortBy("nombre", true); q.first(); return ids(q); }},
        {"sort by text descending", [](Query& q) { q.sortBy("nombre", false); q.first(); return ids(q); }},
        {"sort by number", [](Query& q) { q.sortBy("importe", false); q.first(); return where(q) + " " + ids(q); }},
        {"sort, then back to the statement's order", [](Query& q) {
             q.sortBy("nombre", true);
             q.clearSort();
             return ids(q);
         }},
        {"edit and post a row not read", [](Query& q) {
             q.setRecNo(640);
             q.edit();
             q.fieldByName("nombre").setString("cambiado");
             q.post();
             return where(q) + " " + std::to_string(q.recordCount());
         }},
        {"delete the last row read", [](Query& q) {
             q.setRecNo(Query::firstPage);
             q.remove();
             return where(q) + " " + std::to_string(q.recordCount());
         }},
        {"append", [](Query& q) {
             q.setRecNo(5);
             q.append();
             q.fieldByName("id").setInteger(2000);
             q.fieldByName("importe").setFloat(1);
             q.post();
             q.next();
             return where(q) + " " + std::to_string(q.recordCount());
         }},
        {"refresh on a row far down", [](Query& q) {
             q.setRecNo(850);
             q.refresh();
             return where(q);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fill();
        Query partly(c);
        open(partly);
        ASSERT_FALSE(partly.allFetched());
        const std::string seen = k.run(partly);
        fill();
        Query whole(c);
        open(whole);
        whole.fetchAll();
        EXPECT_EQ(seen, k.run(whole));
    }
}

TEST_F(Streaming, ASortOfAPartlyReadListIsTheServersAndLeavesTheRestUnread)
{
    Query q(c);
    open(q);
    q.sortBy("nombre", false);
    EXPECT_FALSE(q.allFetched());  // the server sorted: nothing more was read for it
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Zamora");  // descending: Z first, ties in id order
    EXPECT_EQ(q.fieldByName("id").asInteger(), 7);
    // Kept when the list is read again, and on the next opening.
    q.refresh();
    EXPECT_FALSE(q.allFetched());
    EXPECT_EQ(q.fieldByName("id").asInteger(), 7);
    q.close();
    q.open();
    EXPECT_FALSE(q.allFetched());
    EXPECT_EQ(q.fieldByName("id").asInteger(), 7);
}

TEST_F(Streaming, ARecordRefreshReadsOneRowAndKeepsThePosition)
{
    Query q(c);
    open(q);
    q.setRecNo(150);
    c.execute("update sl set nombre='nuevo', importe=12.5 where id=150");
    const int fetched = q.fetchedCount();
    q.refreshRecord();
    EXPECT_EQ(q.recNo(), 150);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "nuevo");
    EXPECT_EQ(q.fieldByName("importe").asFloat(), 12.5);
    EXPECT_EQ(q.fetchedCount(), fetched);  // the list was not read again
    EXPECT_FALSE(q.allFetched());
}

}  // namespace
