/*
 * Tests a master-detail link in which a detail Query follows the current record of a master
 * through a DataSource. setMaster pairs master fields with detail columns by position in
 * ';'-separated lists, and the detail's effectiveSql gains a condition built from the master's
 * current values, numeric or quoted by type. The tests move, edit, append, filter, close and
 * destroy the master and check which rows the detail shows, what it prefills on append, that it
 * posts its pending record before the master moves, and that following the master does not run
 * beforeOpen again.
 */
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "SampleTables.h"

#include <memory>

using namespace velmora::db;

namespace {

class LinkTest : public velmora::test::SampleTables {
protected:
    void SetUp() override
    {
        // The link is set before either query opens; docs.ide pairs with lines.ide and docs.id
        // with lines.iddoc.
        SampleTables::SetUp();
        docs.setSql("select * from qt_docs order by ide, id");
        lines.setSql("select * from qt_lines order by id");
        // Counts only real openings, so a test can tell an open apart from the detail reading
        // again as the master moves.
        lines.beforeOpen = [this](Query&) { ++linesOpened; };
        lines.setMaster(dsdocs, "ide;id", "ide;iddoc");
    }

    // Joins the texto of every detail row in order, positioning on each through a Query::Peek, so
    // "ab" means two rows, 'a' then 'b'.
    std::string texts()
    {
        std::string out;
        for (int p = 0; p < lines.recordCount(); ++p) {
            Query::Peek at(lines, p);
            out += lines.fieldByName("texto").asString();
        }
        return out;
    }

    // docs is declared before dsdocs, which is built from its address, since members are
    // constructed in declaration order.
    Query docs{c, "docs"};
    DataSource dsdocs{&docs};
    Query lines{c, "lines"};
    int linesOpened = 0;
};

TEST_F(LinkTest, DetailFollowsEveryMoveAndTheServerReadsOnlyItsRows)
{
    docs.open();
    lines.open();
    // Numbers against numeric columns go as numbers.
    EXPECT_NE(lines.effectiveSql().find("where ide=1 and iddoc=1 "), std::string::npos) << lines.effectiveSql();
    // Each pass checks the rows and the server's plan for the current master record, then moves
    // on; the three strings belong to the three docs records in order.
    for (const char* expected : {"ab", "c", "d"}) {
        EXPECT_EQ(texts(), expected);
        // The condition is the server's: it reaches the rows through the index, never a whole scan.
        Result plan = c.select("explain " + lines.effectiveSql());
        ASSERT_TRUE(plan.next());
        // Plan columns are found by name; "ALL" in type would mean a full table scan, and the key
        // used must be the index named ide.
        for (std::size_t i = 0; i < plan.columns().size(); ++i) {
            if (plan.columns()[i].name == "type") {
                EXPECT_NE(plan.text(static_cast<int>(i)), "ALL") << lines.effectiveSql();
            } else if (plan.columns()[i].name == "key") {
                EXPECT_EQ(plan.text(static_cast<int>(i)), "ide") << lines.effectiveSql();
            }
        }
        docs.next();
    }
    docs.first();
    EXPECT_EQ(texts(), "ab");
    EXPECT_EQ(linesOpened, 1);  // following the master is no re-opening
}

TEST_F(LinkTest, AppendPrefillsLinkFieldsConvertedToTheirTypes)
{
    Query master(c);
    // id*1.0 makes the link value a decimal; on the second record it is 2, and the detail's
    // integer iddoc must still come out as "2".
    master.setSql("select ide, id*1.0 as idf from qt_docs order by ide, id");  // a decimal key
    DataSource ds(&master);
    // Linking to another data source replaces the link set in SetUp.
    lines.setMaster(ds, "ide;idf", "ide;iddoc");
    master.open();
    lines.open();
    master.next();
    EXPECT_EQ(texts(), "c");
    std::string heard;
    auto sub = lines.changed().connect([&](DataEvent e, Field*) {
        if (e == DataEvent::RecordChanged)
            heard = lines.fieldByName("iddoc").asString();
    });
    lines.append();
    EXPECT_EQ(heard, "2");  // already filled when observers hear of the new record
    EXPECT_EQ(lines.fieldByName("ide").asInteger(), 1);
    lines.fieldByName("texto").setString("nueva");
    lines.post();
    // The posted row carries the prefilled link values, so it lands under the second document next
    // to "c".
    EXPECT_EQ(c.scalar("select group_concat(texto order by id) from qt_lines where ide=1 and iddoc=2"), "c,nueva");
}

TEST_F(LinkTest, UnlinkedDetailHoldsEveryRowOnTheSameRecordAndLinksAgain)
{
    docs.open();
    lines.open();
    docs.next();
    lines.append();
    lines.fieldByName("texto").setString("nueva");
    lines.post();
    lines.clearMaster();
    // Without a link every row shows: the four sample rows plus the one just posted, and the
    // current record is still that new one.
    EXPECT_EQ(lines.recordCount(), 5);
    EXPECT_EQ(lines.fieldByName("texto").asString(), "nueva");
    // A row for another master while unlinked, then linked again: it follows the master once more.
    lines.append();
    lines.fieldByName("ide").setInteger(2);
    lines.fieldByName("iddoc").setInteger(1);
    lines.fieldByName("texto").setString("e");
    lines.post();
    // Linking again reads the rows of the current master, the second document: its "c" plus the
    // row posted above; the third document (ide 2, id 1) then shows "d" and the row added while
    // unlinked.
    lines.setMaster(dsdocs, "ide;id", "ide;iddoc");
    EXPECT_EQ(texts(), "cnueva");
    docs.next();
    EXPECT_EQ(texts(), "de");
}

TEST_F(LinkTest, DetailFollowsTheMasterWhileItIsEditedOrAdded)
{
    docs.open();
    lines.open();
    docs.edit();
    docs.fieldByName("id").setInteger(2);  // typing a new key value into the master
    EXPECT_EQ(texts(), "c");
    // Cancel restores the master's old key, and the detail follows it back.
    docs.cancel();
    EXPECT_EQ(texts(), "ab");
    docs.edit();
    docs.fieldByName("nombre").setString("otro");  // not a link field: the detail is not read again
    EXPECT_EQ(texts(), "ab");
    docs.cancel();

    docs.append();
    EXPECT_EQ(lines.recordCount(), 0);  // a new master has no detail rows
    // An inserting master gives the detail a condition that matches nothing, so it shows no rows
    // of any other master.
    EXPECT_NE(lines.effectiveSql().find("1=0"), std::string::npos);
    docs.fieldByName("ide").setInteger(3);
    docs.fieldByName("id").setInteger(1);
    docs.post();
    EXPECT_EQ(lines.recordCount(), 0);
    // The new master (ide 3, id 1) has no rows yet; a detail append takes both link values from
    // it, as the saved row shows.
    lines.append();
    lines.fieldByName("texto").setString("primera");
    lines.post();
    EXPECT_EQ(c.scalar("select texto from qt_lines where ide=3 and iddoc=1"), "primera");
}

TEST_F(LinkTest, DetailSavesItsRecordBeforeTheMasterLeavesAndARefusalStopsTheMaster)
{
    docs.open();
    lines.open();
    lines.edit();
    lines.fieldByName("texto").setString("a2");
    // Moving the master posts the detail's edited record first, under the old master, before the
    // detail reads the next master's rows.
    docs.next();
    EXPECT_EQ(c.scalar("select texto from qt_lines where ide=1 and iddoc=1 order by id limit 1"), "a2");
    EXPECT_EQ(texts(), "c");

    lines.append();  // untouched: discarded when the master moves
    docs.next();
    // Still four rows in all: only the edit above changed the table.
    EXPECT_EQ(c.scalar("select count(*) from qt_lines"), "4");
    EXPECT_EQ(texts(), "d");

    lines.append();
    lines.fieldByName("iddoc").setNull();  // the table refuses it
    lines.fieldByName("texto").setString("pendiente");
    // The detail's failed post surfaces as the master's exception, and the master does not move.
    EXPECT_THROW(docs.prior(), DbError);
    EXPECT_EQ(docs.recNo(), 3);  // the master stays with its detail
    EXPECT_EQ(lines.state(), DataSetState::Insert);
    EXPECT_EQ(lines.fieldByName("texto").asString(), "pendiente");
    // Once the row is valid the same move posts it, with ide 2 taken from the third master record.
    lines.fieldByName("iddoc").setInteger(1);
    docs.prior();
    EXPECT_EQ(c.scalar("select count(*) from qt_lines where texto='pendiente' and ide=2"), "1");
}

TEST_F(LinkTest, NoMasterRecordOrANullLinkValueGivesNoRows)
{
    lines.open();  // the master is not open yet
    EXPECT_TRUE(lines.isEmpty());
    docs.open();
    EXPECT_EQ(texts(), "ab");
    // A filter that hides every master record leaves no current record, so the detail is empty
    // until the filter is lifted.
    docs.setFilter("id=99");
    docs.setFiltered(true);
    EXPECT_TRUE(lines.isEmpty());
    docs.setFiltered(false);
    EXPECT_EQ(texts(), "ab");
    // Closing the master empties the detail without closing it.
    docs.close();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(lines.active());

    // A row with iddoc 0, so a null link value that turned into 0 would show "cero" instead of
    // nothing.
    c.execute("insert into qt_lines (ide,iddoc,texto) values (1,0,'cero')");
    Query master(c);
    // nullif makes the second record's id null; the qt_docs qualifier keeps the order on the real
    // column rather than the nulled alias.
    master.setSql("select ide, nullif(id,2) as id from qt_docs order by ide, qt_docs.id");
    dsdocs.setDataSet(&master);  // re-pointing the data source re-points the link
    master.open();
    EXPECT_EQ(texts(), "ab");
    master.next();
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(LinkTest, TextLinkValuesReachTheServerQuoted)
{
    const std::string hostile = "O'B\\%_'";  // quote, backslash and wildcards, within the key's 10
    c.execute("insert into qt_series values (" + c.quote(hostile) + ",'hostil'),('A','a')");
    c.execute("insert into qt_typed (texto) values (" + c.quote(hostile) + "),('O''B\\\\x'),('A'),('a')");
    Query series(c);
    series.setSql("select * from qt_series order by nombre");
    DataSource ds(&series);
    Query typed(c);
    typed.setSql("select * from qt_typed order by id");
    typed.setMaster(ds, "id", "texto");
    series.open();
    typed.open();
    EXPECT_EQ(typed.recordCount(), 2);  // 'A' and 'a': the server's comparison
    // Ordered by nombre, the record named 'a' comes first, so this move reaches the hostile key.
    series.next();
    EXPECT_NE(typed.effectiveSql().find("texto=" + c.quote(hostile)), std::string::npos) << typed.effectiveSql();
    // Only the exact text matches, not the near miss O'B\x.
    ASSERT_EQ(typed.recordCount(), 1);
    EXPECT_EQ(typed.fieldByName("texto").asString(), hostile);
    typed.append();
    // Appending copies the text unchanged into the detail's link field.
    EXPECT_EQ(typed.fieldByName("texto").asString(), hostile);
    typed.cancel();
}

TEST_F(LinkTest, AMasterDestroyedFirstLeavesTheDetailWithoutRows)
{
    auto master = std::make_unique<Query>(c);
    master->setSql("select * from qt_docs order by ide, id");
    DataSource ds(master.get());
    lines.setMaster(ds, "ide;id", "ide;iddoc");
    master->open();
    lines.open();
    EXPECT_EQ(texts(), "ab");
    // Destroying the master clears the DataSource's pointer, and a refresh then finds no master
    // record.
    master.reset();
    EXPECT_EQ(ds.dataSet(), nullptr);
    lines.refresh();
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(LinkTest, RemovingTheMastersRecordMovesTheDetailOn)
{
    docs.open();
    lines.open();
    docs.next();
    // Removing the current master moves it to the next record, the third, and the detail follows
    // to its row.
    docs.remove();
    EXPECT_EQ(docs.fieldByName("nombre").asString(), "Tres");
    EXPECT_EQ(texts(), "d");
}

}  // namespace

TEST_F(LinkTest, ADetailOverAJoinNamesItsLinkColumnsWithTheirTable)
{
    // Both tables have ide and id: the condition must say whose, the fields keep their own names.
    Query joined(c, "joined");
    joined.setSql("select l.*, d.nombre from qt_lines l join qt_docs d on d.ide=l.ide and d.id=l.iddoc order by l.id");
    joined.setMaster(dsdocs, "ide;id", "l.ide;l.iddoc");
    docs.open();
    joined.open();
    // The first document has two lines and the second one, read through the qualified columns.
    EXPECT_EQ(joined.recordCount(), 2);
    docs.next();
    EXPECT_EQ(joined.recordCount(), 1);
    EXPECT_EQ(joined.fieldByName("texto").asString(), "c");
}
