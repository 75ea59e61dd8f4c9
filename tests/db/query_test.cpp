#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace velmora::db;

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("drop table if exists qt_lines, qt_docs, qt_other");
        c.execute("create table qt_docs (ide int not null, id int not null, nombre varchar(40) not null default '',"
                  " importe double not null default 0, nota varchar(20), fecha date, primary key (ide, id))");
        c.execute("create table qt_lines (id int not null auto_increment primary key, ide int not null,"
                  " iddoc int not null, texto varchar(100), cantidad double, key (ide, iddoc))");
        c.execute("create table qt_other (id int primary key, nombre varchar(40))");
        c.execute("insert into qt_docs values (1,1,'Uno',10,null,'2026-01-05'),(1,2,'Dos',0,'',null),"
                  "(2,1,'Tres',5.5,'x','2026-02-01')");
        c.execute("insert into qt_lines (ide,iddoc,texto,cantidad) values (1,1,'a',1),(1,1,'b',2),(1,2,'c',3),"
                  "(2,1,'d',4)");
        c.execute("insert into qt_other values (1,'Uno')");
    }

    Connection c{velmora::test::TestDatabase::settings()};
};

TEST_F(QueryTest, FieldsAreTypedAndNullIsDistinctFromZeroAndEmpty)
{
    Query q(c, "docs");
    q.setSql("select * from qt_docs\norder by ide, id");
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "Uno");  // names ignore case
    EXPECT_EQ(q.fieldByName("fecha").asDate(), (Date{2026, 1, 5}));
    EXPECT_TRUE(q.fieldByName("nota").isNull());
    q.next();
    EXPECT_FALSE(q.fieldByName("nota").isNull());
    EXPECT_EQ(q.fieldByName("nota").asString(), "");
    EXPECT_FALSE(q.fieldByName("importe").isNull());
    EXPECT_EQ(q.fieldByName("importe").asFloat(), 0.0);
    EXPECT_EQ(q.fieldByName("importe").type(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("id").type(), FieldType::Integer);
    EXPECT_THROW(q.fieldByName("missing"), DbError);
}

TEST_F(QueryTest, RepeatedColumnNamesGetSuffixes)
{
    Query q(c);
    q.setSql("select d.id, l.id, l.id from qt_docs d join qt_lines l on l.ide=d.ide and l.iddoc=d.id");
    q.open();
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.field(1).name(), "id_1");
    EXPECT_EQ(q.field(2).name(), "id_2");
}

TEST_F(QueryTest, NavigationBookmarksAndLocate)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    EXPECT_TRUE(q.bof());
    q.last();
    EXPECT_EQ(q.recNo(), 3);
    q.next();
    EXPECT_TRUE(q.eof());
    q.first();
    q.next();
    const auto mark = q.bookmark();
    q.first();
    q.gotoBookmark(mark);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Dos");
    EXPECT_TRUE(q.locate("ide;id", {2LL, 1LL}));
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres");
    EXPECT_TRUE(q.locate("nombre", {std::string("un")}, {true, true}));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_FALSE(q.locate("nombre", {std::string("nadie")}));
    EXPECT_EQ(q.recNo(), 1);
}

TEST_F(QueryTest, AppendWritesOnlyAssignedFieldsSoDefaultsApply)
{
    Query q(c);
    q.setSql("select * from qt_docs");
    q.open();
    q.append();
    q.fieldByName("ide").setInteger(3);
    q.fieldByName("id").setInteger(1);
    q.post();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    // The record shows what the server stored, defaults included.
    EXPECT_EQ(q.fieldByName("nombre").asString(), "");
    EXPECT_FALSE(q.fieldByName("importe").isNull());
    EXPECT_EQ(c.scalar("select concat(nombre,'|',importe) from qt_docs where ide=3"), "|0");
}

TEST_F(QueryTest, AutoIncrementKeyIsReadBack)
{
    Query q(c);
    q.setSql("select * from qt_lines");
    q.open();
    q.append();
    q.fieldByName("ide").setInteger(9);
    q.fieldByName("iddoc").setInteger(9);
    q.post();
    EXPECT_EQ(std::to_string(q.fieldByName("id").asInteger()), c.scalar("select max(id) from qt_lines"));
}

TEST_F(QueryTest, UpdateWritesOnlyChangedFieldsByTheKeyAsRead)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    // Someone else changes another column of the row meanwhile: that change must survive.
    c.execute("update qt_docs set nota='ajena' where ide=1 and id=1");
    q.edit();
    q.fieldByName("nombre").setString("Primero");
    q.fieldByName("id").setInteger(7);  // a changed key still finds its row
    q.post();
    EXPECT_EQ(c.scalar("select concat(id,'|',nombre,'|',nota) from qt_docs where ide=1 and nombre='Primero'"),
              "7|Primero|ajena");
    EXPECT_EQ(q.fieldByName("nota").asString(), "ajena");
}

TEST_F(QueryTest, RefusedPostLeavesStateAndValues)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    q.append();
    q.fieldByName("ide").setInteger(1);
    q.fieldByName("id").setInteger(1);  // duplicate key
    q.fieldByName("nombre").setString("Repetido");
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), DataSetState::Insert);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Repetido");
    q.fieldByName("id").setInteger(5);
    q.post();
    EXPECT_EQ(c.scalar("select nombre from qt_docs where ide=1 and id=5"), "Repetido");
}

TEST_F(QueryTest, RemoveDeletesByKeyAndCancelRestores)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    q.next();
    q.remove();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(c.scalar("select count(*) from qt_docs"), "2");
    q.edit();
    q.fieldByName("nombre").setString("cambiado");
    q.cancel();
    EXPECT_NE(q.fieldByName("nombre").asString(), "cambiado");
    q.append();
    q.cancel();
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(QueryTest, JoinsAreReadOnly)
{
    Query q(c);
    q.setSql("select d.*, o.nombre as otro from qt_docs d join qt_other o on o.id=d.id");
    q.open();
    q.edit();
    q.fieldByName("nombre").setString("x");
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), DataSetState::Edit);
}

TEST_F(QueryTest, DetailFollowsMasterAppendPrefillsAndUnlinkKeepsRecord)
{
    Query docs(c, "docs");
    docs.setSql("select * from qt_docs order by ide, id");
    DataSource dsdocs(&docs);
    Query lines(c, "lines");
    lines.setSql("select * from qt_lines order by id");
    lines.setMaster(dsdocs, "ide;id", "ide;iddoc");
    docs.open();
    lines.open();
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_NE(lines.effectiveSql().find("where ide='1' and iddoc='1'"), std::string::npos);
    docs.next();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.fieldByName("texto").asString(), "c");
    lines.append();
    EXPECT_EQ(lines.fieldByName("ide").asInteger(), 1);
    EXPECT_EQ(lines.fieldByName("iddoc").asInteger(), 2);
    lines.fieldByName("texto").setString("nueva");
    lines.post();
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=1 and iddoc=2"), "2");
    lines.clearMaster();
    EXPECT_EQ(lines.recordCount(), 5);
    EXPECT_EQ(lines.fieldByName("texto").asString(), "nueva");
}

TEST_F(QueryTest, LinkConditionJoinsExistingWhereAndPrecedesOrderBy)
{
    Query docs(c);
    docs.setSql("select * from qt_docs where ide=1 or ide=2 order by id");
    DataSource ds(&docs);
    Query lines(c);
    lines.setSql("select * from qt_lines where texto<>'zz' or texto is null order by id");
    lines.setMaster(ds, "ide;id", "ide;iddoc");
    docs.open();
    lines.open();
    EXPECT_EQ(lines.recordCount(), 2);  // the OR of the statement does not escape the link
}

TEST_F(QueryTest, RecordFilterAndSort)
{
    Query q(c);
    q.setSql("select * from qt_docs");
    q.open();
    q.setFilter("id=1and ide=2 and nombre='tres'");
    q.setFiltered(true);
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres");
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 3);
    q.sortBy("importe", false);
    q.first();
    EXPECT_EQ(q.fieldByName("importe").asFloat(), 10.0);
    q.sortBy("nombre", true);
    q.first();
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Dos");
    q.setFilter("nombre = 'x' and (");
    EXPECT_THROW(q.setFiltered(true), DbError);
}

TEST_F(QueryTest, RefreshRereadsAndStaysOnTheRecord)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    q.last();
    c.execute("insert into qt_docs (ide,id,nombre) values (0,1,'Cero')");
    c.execute("update qt_docs set nombre='Tres bis' where ide=2");
    q.refresh();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Tres bis");
}

TEST_F(QueryTest, ObserversHearStateRecordAndFieldChanges)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    DataSource ds(&q);
    std::vector<DataEvent> events;
    auto sub = ds.changed().connect([&](DataEvent e, Field*) { events.push_back(e); });
    q.open();
    q.next();
    q.edit();
    q.fieldByName("nombre").setString("z");
    q.cancel();
    const std::vector<DataEvent> expected{DataEvent::RowsChanged,  DataEvent::StateChanged,
                                          DataEvent::RecordChanged, DataEvent::StateChanged,
                                          DataEvent::FieldChanged, DataEvent::StateChanged,
                                          DataEvent::RecordChanged};
    EXPECT_EQ(events, expected);
}

TEST_F(QueryTest, HostileTextSurvivesFilterAndPost)
{
    const std::string hostile[] = {"O'Brien \\ 100% _x_", std::string("a\0b", 3), "«ñandú» 日本", "'); drop table qt_docs; --"};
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
        EXPECT_TRUE(q.locate("texto", {text}));
    }
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where ide=5"), "4");
}

}  // namespace
