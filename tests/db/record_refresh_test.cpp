// Re-reading one record by its key: what the server's triggers keep in a document header shows at
// once, without re-reading the list and without moving.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace velmora::db;

TEST(RecordRefresh, ShowsTheTotalsTheTriggersKeepAndStaysOnTheRecord)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("delete from albaranes");
    c.execute("insert into albaranes (idempresa,serie,id,idcliente) values (1,'A',1,1),(1,'A',2,1),(1,'A',3,1)");
    Query notes(c), lines(c);
    notes.setSql("select idempresa, serie, id, neto, totaliva, total from albaranes order by id");
    notes.open();
    notes.setRecNo(2);
    lines.setSql("select * from albaranes_detalles where idalbaran=2");
    lines.open();
    for (double total : {20.0, 5.5}) {
        lines.append();
        lines.fieldByName("idempresa").setInteger(1);
        lines.fieldByName("serie").setString("A");
        lines.fieldByName("idalbaran").setInteger(2);
        lines.fieldByName("cantidad").setFloat(1);
        lines.fieldByName("precio").setFloat(total);
        lines.fieldByName("total").setFloat(total);
        lines.fieldByName("tipoiva").setFloat(21);
        lines.fieldByName("iva").setFloat(total * 0.21);
        lines.post();
    }
    EXPECT_EQ(notes.fieldByName("total").asFloat(), 0);  // as read with the list
    notes.refreshRecord();
    EXPECT_EQ(notes.recNo(), 2);
    EXPECT_EQ(notes.recordCount(), 3);
    EXPECT_EQ(notes.fieldByName("id").asInteger(), 2);
    EXPECT_EQ(notes.fieldByName("neto").sqlText(), c.scalar("select neto from albaranes where id=2"));
    EXPECT_EQ(notes.fieldByName("total").sqlText(), c.scalar("select total from albaranes where id=2"));
    EXPECT_NEAR(notes.fieldByName("total").asFloat(), 25.5 * 1.21, 1e-9);
    notes.setRecNo(1);
    EXPECT_EQ(notes.fieldByName("total").asFloat(), 0);
    notes.setRecNo(3);
    EXPECT_EQ(notes.fieldByName("id").asInteger(), 3);
    // A record that is no longer one of the statement's rows leaves the list; the neighbour is current.
    c.execute("delete from albaranes where id=3");
    notes.refreshRecord();
    EXPECT_EQ(notes.recordCount(), 2);
    EXPECT_EQ(notes.fieldByName("id").asInteger(), 2);
}

// A list that is only read still finds its record by the table's key, also after the record changed.
TEST(RecordRefresh, AReadOnlyListFindsItsChangedRecordByKey)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("delete from albaranes");
    c.execute("insert into albaranes (idempresa,serie,id,idcliente,observaciones) values"
              " (1,'A',1,1,'uno'),(1,'A',2,1,'dos'),(1,'A',3,1,'tres')");
    Query notes(c);
    notes.setReadOnly(true);
    notes.setSql("select idempresa, serie, id, observaciones from albaranes order by id");
    notes.open();
    notes.setRecNo(2);
    c.execute("update albaranes set observaciones='cambiada' where id=2");
    notes.refreshRecord();
    EXPECT_EQ(notes.recordCount(), 3);
    EXPECT_EQ(notes.recNo(), 2);
    EXPECT_EQ(notes.fieldByName("observaciones").asString(), "cambiada");
    c.execute("update albaranes set observaciones='otra vez' where id=2");
    notes.refresh();
    EXPECT_EQ(notes.recNo(), 2);
    EXPECT_EQ(notes.fieldByName("observaciones").asString(), "otra vez");
}
