/*
 * Tests Query's behaviour over the rows it has fetched: typed fields, navigation and bookmarks,
 * locate, conversion of typed text, events told to observers and hooks, calculated fields,
 * sorting, record filters, refresh and removal. column walks every visible row with Query::Peek,
 * which shows another row's values for as long as it lives and restores the current record
 * afterwards. Most tests open qt_docs ordered by ide and id, whose three rows Uno (1,1), Dos (1,2)
 * and Tres (2,1) have importe 10, 0 and 5.5. qt_lines starts with four rows. Each test builds a
 * fresh Query on the fixture's connection c.
 */
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RecordFilter.h"
#include "SampleTables.h"

#include <cmath>
#include <functional>

using namespace velmora::db;

namespace {

using QueryTest = velmora::test::SampleTables;

std::vector<std::string> column(Query& q, const char* field)
{
    std::vector<std::string> out;
    // Positions given to Peek are zero-based, from 0 to recordCount()-1. Each Peek restores the
    // current record at the end of its iteration.
    for (int p = 0; p < q.recordCount(); ++p) {
        Query::Peek at(q, p);
        out.push_back(q.fieldByName(field).asString());
    }
    return out;
}

TEST_F(QueryTest, FieldsAreTypedAndNullIsDistinctFromZeroAndEmpty)
{
    Query q(c, "docs");
    // An embedded newline splits the statement into two lines.
    q.setSql("select * from qt_docs\norder by ide, id");
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "Uno");  // names ignore case
    EXPECT_EQ(q.fieldByName("fecha").asDate(), (Date{2026, 1, 5}));
    // The first row's nota is NULL and the second's is an empty string: the two are kept apart.
    EXPECT_TRUE(q.fieldByName("nota").isNull());
    q.next();
    EXPECT_FALSE(q.fieldByName("nota").isNull());
    EXPECT_EQ(q.fieldByName("nota").asString(), "");
    EXPECT_FALSE(q.fieldByName("importe").isNull());
    // importe 0 is a value, not NULL.
    EXPECT_EQ(q.fieldByName("importe").asFloat(), 0.0);
    EXPECT_EQ(q.fieldByName("importe").type(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("id").type(), FieldType::Integer);
    // The second row's fecha is NULL, so value() is an empty Value.
    EXPECT_EQ(q.fieldByName("fecha").value(), Value{});
    // An unknown name throws. findField is the lookup that returns null instead.
    EXPECT_THROW(q.fieldByName("missing"), DbError);
}

TEST_F(QueryTest, StatementLinesAndRepeatedColumnNames)
{
    Query q(c);
    // The statement selects three columns all named id.
    q.setSql("select d.id, l.id, l.id\r\nfrom qt_docs d join qt_lines l on l.ide=d.ide and l.iddoc=d.id\n");
    EXPECT_EQ(q.sql().size(), 2u);  // CR LF ends a line; a final line end adds none
    q.open();
    ASSERT_EQ(q.fieldCount(), 3);
    // The first keeps its name and repeats get _1, _2 suffixes, which fieldByName also matches
    // regardless of case.
    EXPECT_EQ(q.field(1).name(), "id_1");
    EXPECT_EQ(&q.fieldByName("ID_2"), &q.field(2));
    // Setting an empty statement leaves no lines at all, not one empty line.
    q.setSql("");
    EXPECT_TRUE(q.sql().empty());
    q.addSql("select 1");
    q.addSql("as uno");
    // sqlText joins the lines with a single \n.
    EXPECT_EQ(q.sqlText(), "select 1\nas uno");
}

TEST_F(QueryTest, NavigationAndBookmarks)
{
    Query q(c);
    EXPECT_THROW(q.first(), DbError);  // a closed query cannot move
    EXPECT_THROW(q.next(), DbError);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    // Just opened: bof is true although a record is current.
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    q.last();
    // recNo is 1-based, so the last of three rows is 3.
    EXPECT_EQ(q.recNo(), 3);
    q.next();
    EXPECT_TRUE(q.eof());
    q.first();
    q.next();
    // The bookmark is taken on the second record, Dos.
    const auto mark = q.bookmark();
    q.setRecNo(3);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres");
    q.gotoBookmark(mark);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Dos");

    Query empty(c);
    empty.setSql("select * from qt_docs where 1=0");
    empty.open();
    EXPECT_TRUE(empty.bof() && empty.eof() && empty.isEmpty());
    // An empty result has recNo 0. setRecNo out of range does not throw, and bookmark throws
    // because no record is current.
    EXPECT_EQ(empty.recNo(), 0);
    empty.setRecNo(1);
    EXPECT_TRUE(empty.bof() && empty.eof());
    EXPECT_THROW(empty.bookmark(), DbError);
}

TEST_F(QueryTest, LocateComparesByTheFieldsType)
{
    // Row 1 holds entero 7, real 5.5, importe 12.50, a date, 10:30 and Camión. Row 2 holds entero
    // 8, no fecha, momento at midnight, no hora and camion without accent or capital.
    c.execute("insert into qt_typed values (1,7,5.5,12.50,'2026-01-05','2026-01-05 10:30:00','07:05:00','Camión'),"
              "(2,8,0.1,0,null,'2026-01-05 00:00:00',null,'camion')");
    Query q(c);
    q.setSql("select * from qt_typed order by id");
    q.open();
    struct Case {
        const char* fields;
        std::vector<Value> values;
        LocateOptions options;
        // Every case starts from the last record, id 2. When nothing is found the cursor stays
        // there, which the check below relies on.
        int found;  // id, 0 for not found
    } cases[] = {
        {"entero", {7LL}, {}, 1},
        {"entero", {7.0}, {}, 1},
        {"entero", {std::string("7")}, {}, 1},
        {"entero", {std::string("abc")}, {}, 0},
        {"real_", {5.5}, {}, 1},
        {"real_", {std::string("5,5")}, {}, 1},
        {"importe", {12.5}, {}, 1},  // the server sends 12.50
        {"importe", {std::string("12,5")}, {}, 1},
        {"fecha", {Date{2026, 1, 5}}, {}, 1},
        {"fecha", {std::string("05/01/2026")}, {}, 1},
        {"fecha", {Value{}}, {}, 2},
        {"momento", {Date{2026, 1, 5}}, {}, 2},  // midnight
        {"momento", {std::string("05/01/2026 10:30")}, {}, 1},
        {"hora", {std::string("07:05:00")}, {}, 1},
        {"texto", {std::string("camion")}, {}, 2},
        {"texto", {std::string("CAMION")}, {true, false}, 1},
        {"texto", {std::string("cam")}, {false, true}, 2},
        {"texto", {std::string("CAM")}, {true, true}, 1},
        {"entero;texto", {8LL, std::string("camion")}, {}, 2},
        {"entero;texto", {7LL, std::string("camion")}, {}, 0},
    };
    for (const Case& t : cases) {
        q.last();
        const bool found = q.locate(t.fields, t.values, t.options);
        EXPECT_EQ(found, t.found != 0) << t.fields;
        EXPECT_EQ(q.fieldByName("id").asInteger(), t.found ? t.found : 2) << t.fields;  // not found: stays
    }
    // Fewer values than fields throws.
    EXPECT_THROW(q.locate("entero;texto", {7LL}), DbError);
}

TEST_F(QueryTest, TypedTextIsConvertedForItsField)
{
    Query q(c);
    q.setSql("select * from qt_typed");
    q.open();
    struct Case {
        const char* field;
        const char* typed;
        // nullopt marks text the field must refuse.
        std::optional<std::string> stored;  // as the server then holds it; nothing: refused
    } cases[] = {
        {"entero", "12", "12"},           {"entero", " 12 ", "12"},         {"entero", "1.5", std::nullopt},
        {"entero", "1,0", std::nullopt},  {"real_", "1,5", "1.5"},          {"real_", "1.234,5", "1234.5"},
        {"real_", "abc", std::nullopt},   {"importe", "12,34", "12.34"},    {"fecha", "05/01/26", "2026-01-05"},
        {"fecha", "5/1/2026", "2026-01-05"}, {"fecha", "31/02/2026", std::nullopt},
        {"momento", "05/01/2026 10:30", "2026-01-05 10:30:00"},              {"hora", "7:05", "07:05:00"},
        {"texto", "  espacios ", "  espacios "},
    };
    for (const Case& t : cases) {
        q.append();
        Field& f = q.fieldByName(t.field);
        if (!t.stored) {
            // A refused assignment throws and leaves the field NULL.
            EXPECT_THROW(f.setString(t.typed), DbError) << t.field << " " << t.typed;
            EXPECT_TRUE(f.isNull());
            q.cancel();
            continue;
        }
        f.setString(t.typed);
        q.post();
        // The row is read back by the id the record shows after the post.
        EXPECT_EQ(c.scalar(std::string("select ") + t.field + " from qt_typed where id=" + q.fieldByName("id").asString()),
                  *t.stored)
            << t.field << " " << t.typed;
    }
    q.append();
    for (const char* blank : {"entero", "real_", "fecha"}) {
        // A lone space, or the empty date pattern "  /  /  ", sets the field to NULL instead of
        // failing.
        q.fieldByName(blank).setString(blank == std::string("fecha") ? "  /  /  " : " ");
        EXPECT_TRUE(q.fieldByName(blank).isNull());
    }
    // NaN is refused as a float value.
    EXPECT_THROW(q.fieldByName("real_").setFloat(std::nan("")), DbError);
}

TEST_F(QueryTest, ObserversHearEachOperationInOrder)
{
    using E = DataEvent;
    const auto open = [](Query& q) { q.open(); };
    const auto editing = [](Query& q) {
        q.open();
        q.edit();
        q.fieldByName("nombre").setString("cambiado");
    };
    struct Case {
        const char* name;
        std::function<void(Query&)> prepare, act;
        std::vector<E> heard;
    } cases[] = {
        {"open", [](Query&) {}, open, {E::StateChanged, E::RowsChanged, E::RecordChanged}},
        {"close", open, [](Query& q) { q.close(); }, {E::StateChanged, E::RowsChanged}},
        {"refresh", open, [](Query& q) { q.refresh(); }, {E::RowsChanged, E::RecordChanged}},
        {"sort", open, [](Query& q) { q.sortBy("nombre", false); }, {E::RowsChanged, E::RecordChanged}},
        {"filter", open, [](Query& q) { q.setFilter("ide=1"); q.setFiltered(true); }, {E::RowsChanged, E::RecordChanged}},
        {"next", open, [](Query& q) { q.next(); }, {E::RecordChanged}},
        {"next at the end", [](Query& q) { q.open(); q.last(); }, [](Query& q) { q.next(); }, {}},
        {"append", open, [](Query& q) { q.append(); }, {E::StateChanged, E::RowsChanged, E::RecordChanged}},
        {"edit", open, [](Query& q) { q.edit(); }, {E::StateChanged}},
        {"assign", [](Query& q) { q.open(); q.edit(); }, [](Query& q) { q.fieldByName("nombre").setString("z"); }, {E::FieldChanged}},
        {"post", editing, [](Query& q) { q.post(); }, {E::UpdateRecord, E::StateChanged, E::RecordChanged}},
        {"cancel", editing, [](Query& q) { q.cancel(); }, {E::StateChanged, E::RecordChanged}},
        {"cancel append", [](Query& q) { q.open(); q.next(); q.append(); }, [](Query& q) { q.cancel(); },
         {E::StateChanged, E::RowsChanged, E::RecordChanged}},
        {"move while editing", editing, [](Query& q) { q.next(); },
         {E::UpdateRecord, E::StateChanged, E::RecordChanged, E::RecordChanged}},
        {"sort while editing", editing, [](Query& q) { q.sortBy("id", true); },
         {E::UpdateRecord, E::StateChanged, E::RecordChanged, E::RowsChanged, E::RecordChanged}},
        {"remove", open, [](Query& q) { q.remove(); }, {E::RowsChanged, E::RecordChanged}},
    };
    for (const Case& t : cases) {
        Query q(c);
        q.setSql("select * from qt_docs order by ide, id");
        DataSource ds(&q);
        // prepare runs before subscribing, so only the events caused by act are counted.
        t.prepare(q);
        std::vector<E> heard;
        // sub keeps the connection alive until the end of the iteration.
        auto sub = ds.changed().connect([&](E e, Field*) { heard.push_back(e); });
        t.act(q);
        EXPECT_EQ(heard, t.heard) << t.name;
    }
}

TEST_F(QueryTest, ObserversMayUseTheQueryWhileBeingTold)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    std::vector<std::string> seen;
    // The handler reads the query from inside the notification and records only RecordChanged
    // events, and only while the query has records.
    auto sub = q.changed().connect([&](DataEvent e, Field*) {
        if (e == DataEvent::RecordChanged && q.active() && !q.isEmpty())
            seen.push_back(q.fieldByName("nombre").asString() + "/" + std::to_string(q.recordCount()));
    });
    q.open();
    q.append();  // an observer of a new record sees the new, empty record
    q.fieldByName("ide").setInteger(3);
    q.fieldByName("id").setInteger(1);
    q.fieldByName("nombre").setString("Nuevo");
    q.post();  // and after posting, the row as stored
    // Open shows Uno among 3 rows. After append the new, empty record already counts, giving 4.
    // After the post the stored Nuevo shows.
    EXPECT_EQ(seen, (std::vector<std::string>{"Uno/3", "/4", "Nuevo/4"}));
}

TEST_F(QueryTest, CalculatedFieldsAreComputedOncePerRowAndServeFilterSortAndPeek)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    // Declared before open, so the field exists when the rows arrive. onCalcFields is the only
    // code that assigns it.
    Field& twice = q.addCalculatedField("doble", FieldType::Float);
    int calls = 0;
    q.onCalcFields = [&](Query& x) {
        ++calls;
        x.fieldByName("doble").setFloat(x.fieldByName("importe").asFloat() * 2);
    };
    q.open();
    // Uno's importe 10 doubled is 20, and asString gives "20" without decimals.
    EXPECT_EQ(twice.asFloat(), 20.0);
    EXPECT_EQ(twice.asString(), "20");
    EXPECT_EQ(calls, 1);
    {
        Query::Peek other(q, 2);
        // Peek at position 2, Tres, runs the hook again: 5.5 * 2 = 11.
        EXPECT_EQ(twice.asFloat(), 11.0);
    }
    EXPECT_EQ(twice.asFloat(), 20.0);
    // Returning to Uno does not run the hook again, so calls stays at 2: each value is computed
    // once per row.
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(twice.setFloat(1), DbError);  // only the hook assigns it

    q.setFilter("doble>5");
    q.setFiltered(true);
    // Only 20 and 11 exceed 5.
    EXPECT_EQ(q.recordCount(), 2);
    q.setFiltered(false);
    q.sortBy("doble", false);
    // Sorting descending by the calculated field gives 20 (Uno), 11 (Tres), 0 (Dos).
    EXPECT_EQ(column(q, "doble"), (std::vector<std::string>{"20", "11", "0"}));
    EXPECT_TRUE(q.locate("doble", {11.0}));
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres");

    q.edit();
    q.fieldByName("importe").setFloat(1.5);
    // Assigning importe on the edited record recomputes the field: 1.5 * 2 = 3.
    EXPECT_EQ(twice.asFloat(), 3.0);  // follows the record being edited
}

TEST_F(QueryTest, RemoveAndCancelLeaveTheCursorOnANeighbour)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    q.next();
    // Removing Dos, the second of three, leaves Tres at position 2.
    q.remove();  // Dos: the next record takes its place
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres");
    EXPECT_EQ(q.recNo(), 2);
    // Removing the last record makes the one before it current.
    q.remove();  // the last one: the one before becomes current
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Uno");
    q.append();
    q.cancel();
    EXPECT_EQ(q.recNo(), 1);
    // Rows removed or discarded stay gone when the rows are sorted or filtered again.
    q.sortBy("nombre", true);
    q.setFilter("id>0");
    q.setFiltered(true);
    // Sorting and filtering again do not bring back removed or cancelled rows, and the server
    // count shows that remove deleted the rows there.
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(c.scalar("select count(*) from qt_docs"), "1");
    q.remove();
    EXPECT_TRUE(q.isEmpty());
    // Removing with no current record throws.
    EXPECT_THROW(q.remove(), DbError);
}

TEST_F(QueryTest, LeavingAnUntouchedNewRecordDiscardsItAndATouchedOneIsPosted)
{
    Query q(c);
    q.setSql("select * from qt_lines order by id");
    int inserted = 0;
    // afterPost counts the posts that actually happen.
    q.afterPost = [&](Query&) { ++inserted; };
    q.open();
    q.append();
    // Nothing was assigned, so moving away drops the new record: no post, and still four rows.
    q.first();  // an empty grid row left behind
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(q.recordCount(), 4);
    q.append();
    q.fieldByName("ide").setInteger(7);
    q.fieldByName("iddoc").setInteger(7);
    // Fields were assigned, so moving away posts the record.
    q.first();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=7"), "1");
    // An explicit post writes even an untouched record.
    q.append();
    // The post is tried despite nothing being assigned, fails on the server, and leaves the record
    // in Insert.
    EXPECT_THROW(q.post(), DbError);  // ide and iddoc have no default
    EXPECT_EQ(q.state(), DataSetState::Insert);
    q.cancel();
}

TEST_F(QueryTest, ProposedValuesAreStoredButAreNotTheUsersChange)
{
    Query q(c);
    q.setSql("select * from qt_lines order by id");
    q.open();
    q.append();
    // propose assigns values without marking the record modified.
    q.propose([&] {
        q.fieldByName("ide").setInteger(7);
        q.fieldByName("iddoc").setInteger(7);
    });
    EXPECT_FALSE(q.modified());
    EXPECT_EQ(q.fieldByName("ide").asInteger(), 7);
    // The record holds only proposed values, so moving away drops it.
    q.first();  // left untouched: dropped, not stored with only the proposal
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=7"), "0");
    q.append();
    q.propose([&] { q.fieldByName("ide").setInteger(7); });
    q.fieldByName("iddoc").setInteger(7);  // the user's own value
    // One value assigned by the user makes the record modified, and the post then stores the
    // proposed ide too.
    EXPECT_TRUE(q.modified());
    q.first();
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=7 and iddoc=7"), "1");  // the proposal is stored too
}

TEST_F(QueryTest, OpenCloseAndRefreshAreTold)
{
    Query q(c);
    q.setSql("select * from qt_lines order by id");
    std::vector<std::string> heard;
    q.afterOpen = [&](Query&) { heard.push_back("open"); };
    q.afterClose = [&](Query&) { heard.push_back("close"); };
    // afterRefresh sees the position kept across the refresh: 2.
    q.afterRefresh = [&](Query& x) { heard.push_back("refresh " + std::to_string(x.recNo())); };
    q.open();
    q.next();
    q.refresh();
    q.close();
    q.close();  // already closed: nothing to tell
    EXPECT_EQ(heard, (std::vector<std::string>{"open", "refresh 2", "close"}));
}

TEST_F(QueryTest, BeforePostMayDiscardTheRecord)
{
    Query q(c);
    q.setSql("select * from qt_lines order by id");
    // beforePost may cancel. The post then ends without error and nothing is stored.
    q.beforePost = [](Query& x) {
        if (x.fieldByName("texto").isNull())
            x.cancel();
    };
    q.open();
    q.append();
    q.fieldByName("ide").setInteger(8);
    q.fieldByName("iddoc").setInteger(8);
    q.post();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    // The discarded record is gone from the list, leaving the four rows the table had.
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=8"), "0");
}

TEST_F(QueryTest, SortIsInMemoryAndCompareslikeTheServer)
{
    c.execute("insert into qt_typed (id, entero, texto) values (1,10,'Zurita'),(2,9,'álvarez'),(3,null,'Ñu'),"
              "(4,100,'Alba'),(5,-1,null),(6,9,'Búho')");
    Query q(c);
    q.setSql("select * from qt_typed order by id");
    q.open();
    // The current record is id 6, which every sort below must keep current.
    q.setRecNo(6);
    struct Case {
        const char* field;
        bool ascending;
        std::vector<std::string> ids;
    } cases[] = {
        {"entero", true, {"3", "5", "2", "6", "1", "4"}},  // NULL first, numbers as numbers, ties keep order
        {"entero", false, {"4", "1", "2", "6", "5", "3"}},
        {"texto", true, {"5", "4", "2", "6", "3", "1"}},  // accents and case ignored: Alba álvarez Búho Ñu
        {"TEXTO", false, {"1", "3", "6", "2", "4", "5"}},
    };
    for (const Case& t : cases) {
        q.sortBy(t.field, t.ascending);
        EXPECT_EQ(column(q, "id"), t.ids) << t.field << t.ascending;
        EXPECT_EQ(q.fieldByName("id").asString(), "6");  // still on the same record
    }
    // clearSort returns to the order the rows were fetched in.
    q.clearSort();
    EXPECT_EQ(column(q, "id"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_THROW(q.sortBy("missing", true), DbError);
}

TEST_F(QueryTest, RecordFilterOnFetchedRows)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    q.last();
    // "1and" still parses, and 'tres' matches Tres, so the filter's text comparison ignores case.
    q.setFilter("id=1and ide=2 and nombre='tres'");
    q.setFiltered(true);
    ASSERT_EQ(q.recordCount(), 1);
    // The record that was current passes the filter, so it stays current.
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres");  // the record it was on is kept
    EXPECT_THROW(q.setFilter("nombre = 'x' and ("), DbError);
    EXPECT_EQ(q.filter(), "id=1and ide=2 and nombre='tres'");  // a refused filter changes nothing
    EXPECT_EQ(q.recordCount(), 1);
    // A filter naming an unknown field is refused too.
    EXPECT_THROW(q.setFilter("nadie=1"), DbError);
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 3);
    // A filter set while closed applies at open, and stays through refresh.
    q.close();
    q.setFilter("ide=1");
    q.setFiltered(true);
    q.open();
    // qt_docs has two rows with ide 1.
    EXPECT_EQ(q.recordCount(), 2);
    q.refresh();
    EXPECT_EQ(q.recordCount(), 2);
    q.close();
    // The filter's syntax is checked even while the query is closed.
    EXPECT_THROW(q.setFilter("ide=1 and"), DbError);
}

TEST_F(QueryTest, RefreshRereadsAndStaysOnTheRecord)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    // Sorted descending by nombre, with Tres made current.
    q.sortBy("nombre", false);
    q.locate("nombre", {std::string("Tres")});
    c.execute("insert into qt_docs (ide,id,nombre) values (0,1,'Zeta')");
    c.execute("update qt_docs set nombre='Tres bis' where ide=2");
    // The reread finds the current record by its key (ide 2, id 1), so the renamed row stays
    // current and shows its new name, and the inserted Zeta is counted.
    q.refresh();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres bis");

    // Without a key to go by (a join), by all the values of the record.
    Query joined(c);
    joined.setSql("select d.nombre, l.texto from qt_docs d join qt_lines l on l.ide=d.ide and l.iddoc=d.id order by l.texto");
    joined.open();
    joined.setRecNo(3);
    const std::string texto = joined.fieldByName("texto").asString();
    // '0 primero' sorts ahead of the others and shifts their positions, yet the refresh still
    // finds the same record by its values.
    c.execute("insert into qt_lines (ide,iddoc,texto) values (1,1,'0 primero')");
    joined.refresh();
    EXPECT_EQ(joined.fieldByName("texto").asString(), texto);

    // The record is gone: the same position.
    const int at = joined.recNo();
    c.execute("delete from qt_lines where texto='" + texto + "'");
    joined.refresh();
    // When the record can no longer be found, the refresh keeps the position number instead.
    EXPECT_EQ(joined.recNo(), at);
}

TEST_F(QueryTest, RefreshRecordRereadsOnlyTheCurrentRow)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    q.setRecNo(2);
    std::vector<DataEvent> heard;
    Subscription s = q.changed().connect([&](DataEvent e, Field*) { heard.push_back(e); });
    // The update changes both ide 1 rows, but only the current one, the second, is reread.
    c.execute("update qt_docs set nombre='Otro' where ide=1");  // both rows of company 1
    c.execute("insert into qt_docs (ide,id,nombre) values (0,1,'Nueva')");
    q.refreshRecord();
    // Only the current row changed, so only RecordChanged is told.
    EXPECT_EQ(heard, std::vector<DataEvent>{DataEvent::RecordChanged});
    // Row 1 still shows Uno, and the inserted row does not appear.
    EXPECT_EQ(column(q, "nombre"), (std::vector<std::string>{"Uno", "Otro", "Tres"}));
    EXPECT_EQ(q.recNo(), 2);

    q.edit();  // a record being edited keeps what was typed
    q.fieldByName("nombre").setString("Mío");
    q.refreshRecord();
    // refreshRecord does not overwrite values typed into a record being edited.
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Mío");
    q.cancel();

    c.execute("delete from qt_docs where ide=1 and id=2");  // gone: the list closes over it
    heard.clear();
    q.refreshRecord();
    // The current row no longer exists, so it leaves the list and Tres, which followed it, takes
    // position 2.
    EXPECT_EQ(column(q, "nombre"), (std::vector<std::string>{"Uno", "Tres"}));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(heard, (std::vector<DataEvent>{DataEvent::RowsChanged, DataEvent::RecordChanged}));
}

TEST_F(QueryTest, HostileTextSurvivesPostFilterAndLocate)
{
    const std::string hostile[] = {
        "O'Brien \\ 100% _x_", std::string("a\0b", 3), "«ñandú» camión 日本語 😀", "'); drop table qt_docs; --",
        "\\'", " espacios ", std::string(60000, 'x') + "'",
    };
    Query q(c);
    q.setSql("select * from qt_lines order by id");
    q.open();
    for (const std::string& text : hostile) {
        q.append();
        q.fieldByName("ide").setInteger(5);
        q.fieldByName("iddoc").setInteger(5);
        q.fieldByName("texto").setString(text);
        q.post();
        q.refresh();
        EXPECT_EQ(q.fieldByName("texto").asString(), text);
        // The server must hold the exact text, compared through the connection's own quoting.
        EXPECT_EQ(c.scalar("select count(*) from qt_lines where texto=" + c.quote(text)), "1");
        // RecordFilter::quote gives the filter language's quoting of the same text.
        q.setFilter("texto=" + RecordFilter::quote(text) + " and ide=5");
        q.setFiltered(true);
        EXPECT_EQ(q.recordCount(), 1) << text.substr(0, 40);
        q.setFiltered(false);
        q.last();
        EXPECT_TRUE(q.locate("texto", {text}));
        q.edit();
        q.fieldByName("texto").setString(text + "!");
        q.post();
        EXPECT_EQ(c.scalar("select count(*) from qt_lines where texto=" + c.quote(text + "!")), "1");
    }
    // Each string added exactly one ide 5 row, and qt_docs still has its three rows.
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=5"), std::to_string(std::size(hostile)));
    EXPECT_EQ(c.scalar("select count(*) from qt_docs"), "3");
}

}  // namespace
