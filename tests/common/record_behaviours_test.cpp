/*
 * Tests record-level helpers of the common layer against the test database. They cover enabling
 * buttons from a data set's state, building and applying a search clause from a search box,
 * proposing the next identifier, and re-reading queries. They also cover picking the company in
 * use, opening a lookup list or clearing a box when focus arrives, and detaching a master-linked
 * record from its list. The fixture refills rb_items and leaves q unopened with its statement set,
 * so each test opens it as it needs.
 */
#include "tests/ui/UiTestSupport.h"

#include "common/BoxClearsOnEntry.h"
#include "common/FreshData.h"
#include "common/ListOpensOnEntry.h"
#include "common/NextIdentifier.h"
#include "common/RecordOfList.h"
#include "common/SearchBox.h"
#include "common/Session.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using db::DataSetState;

namespace {

class RecordBehavioursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists rb_items (id int primary key, ide int, descripcion varchar(40),"
                  " codigo varchar(10), activo int)");
        c.execute("delete from rb_items");
        // Ids 1, 3 and 10 are active and id 2 is not. 'O''Brien' and 'Arandela 100%' put a quote
        // and a percent sign into the data for the search cases.
        c.execute("insert into rb_items values (1,1,'Tornillo 10','T10',1),(2,1,'Tuerca','TU',0),"
                  "(3,2,'Arandela 100%','AR',1),(10,2,'O''Brien','OB',1)");
        q.setSql("select * from rb_items order by id");
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c, "items"};
    db::Query qaux{c, "qaux"};
    test::RecordingDialogs dialogs;
};

TEST_F(RecordBehavioursTest, ButtonsFollowTheRecordStateInFormsAAndB)
{
    QPushButton nuevo, guardar;
    // As the cases show, the first group (guardar) is enabled while inserting or editing, and the
    // second (nuevo) while browsing or inactive.
    const common::StateControls controls{{&guardar}, {&nuevo}};
    struct Case {
        common::StateForm form;
        DataSetState state;
        bool nuevoEnabled;
        bool guardarEnabled;
    };
    const Case cases[] = {
        {common::StateForm::A, DataSetState::Insert, false, true},
        {common::StateForm::A, DataSetState::Edit, false, true},
        {common::StateForm::A, DataSetState::Browse, true, false},
        {common::StateForm::A, DataSetState::Inactive, true, false},
        {common::StateForm::B, DataSetState::Insert, false, true},
        {common::StateForm::B, DataSetState::Browse, true, false},
    };
    for (const Case& tc : cases) {
        // Each button is first set to the opposite of the expected result, so a pass proves the
        // call set it.
        nuevo.setEnabled(!tc.nuevoEnabled);
        guardar.setEnabled(!tc.guardarEnabled);
        common::stateDrivenControls(tc.state, tc.form, controls);
        EXPECT_EQ(nuevo.isEnabled(), tc.nuevoEnabled) << static_cast<int>(tc.form) << static_cast<int>(tc.state);
        EXPECT_EQ(guardar.isEnabled(), tc.guardarEnabled) << static_cast<int>(tc.form) << static_cast<int>(tc.state);
    }
    // Form B leaves everything as it was when the query closes.
    nuevo.setEnabled(false);
    guardar.setEnabled(true);
    // In form A, Inactive enables nuevo and disables guardar. Form B leaves both buttons as they
    // were.
    common::stateDrivenControls(DataSetState::Inactive, common::StateForm::B, controls);
    EXPECT_FALSE(nuevo.isEnabled());
    EXPECT_TRUE(guardar.isEnabled());
}

TEST_F(RecordBehavioursTest, TheSearchClauseFollowsTheBoxAndTheShowAllFlag)
{
    const common::SearchStatement articles{"select idempresa,id,codigo,descripcion,activo,preciocoste from articulosf ",
                                           {"descripcion", "codigo", "id"},
                                           " order by descripcion"};
    common::SearchBox box;
    // With no text and show-all off, the clause keeps only the active filter.
    EXPECT_EQ(box.filterText(), "");
    EXPECT_EQ(box.clause(c, articles.columns), " where activo=1 ");
    q.open();
    // The typed text is wrapped as %10% and matched against each column with like. The group of
    // alternatives is put in parentheses when "and activo=1" follows it.
    box.changed("10", false, q);
    EXPECT_EQ(box.filterText(), "%10%");
    EXPECT_EQ(box.clause(c, articles.columns),
              " where (descripcion like('%10%') or codigo like('%10%') or id like('%10%')) and activo=1 ");
    // The statement is head + clause + tail exactly as given, so the spaces at both joins remain.
    EXPECT_EQ(box.statement(c, articles),
              "select idempresa,id,codigo,descripcion,activo,preciocoste from articulosf  where (descripcion "
              "like('%10%') or codigo like('%10%') or id like('%10%')) and activo=1  order by descripcion");
    // With show-all on, the activo condition and the parentheses are both dropped.
    box.changed("10", true, q);
    EXPECT_EQ(box.clause(c, articles.columns),
              " where descripcion like('%10%') or codigo like('%10%') or id like('%10%')");
    common::SearchBox showAll;
    showAll.changed("", true, q);
    // An empty text with show-all still produces a like('%%') clause.
    EXPECT_EQ(showAll.clause(c, {"a"}), " where a like('%%')");
}

TEST_F(RecordBehavioursTest, TheSearchReopensTheListAndTypedTextIsOnlyText)
{
    const common::SearchStatement items{"select * from rb_items ", {"descripcion", "codigo", "id"}, " order by id"};
    common::SearchBox box;
    // beforeOpen rebuilds q's statement from the box each time q opens, so every changed() call
    // reopens q with the new filter.
    q.beforeOpen = [&](db::Query& list) { list.setSql(box.statement(c, items)); };
    q.open();
    EXPECT_EQ(q.recordCount(), 3);  // only the active ones before any change
    struct Case {
        const char* typed;
        bool showAll;
        int rows;
    };
    // Among active rows, "T" matches only Tornillo/T10, and show-all adds Tuerca. "100%", "%", "_"
    // and "\\" give 1, 1, 0 and 0 rows, so these characters are matched as typed: as patterns, "%"
    // or "_" would match all four rows. "" with show-all returns all 4.
    const Case cases[] = {{"10", false, 3}, {"T", false, 1}, {"T", true, 2}, {"O'B", false, 1}, {"100%", false, 1},
                          {"%", true, 1},   {"_", true, 0},   {"\\", true, 0},  {"", true, 4}};
    for (const Case& tc : cases) {
        box.changed(tc.typed, tc.showAll, q);
        EXPECT_TRUE(q.active());
        EXPECT_EQ(q.recordCount(), tc.rows) << tc.typed;
    }
}

TEST_F(RecordBehavioursTest, NextIdentifierInBothFormsAndNoValueOnAnEmptyTable)
{
    // The largest id is 10, so select max(id)+1 gives 11. qaux keeps the statement it ran.
    EXPECT_EQ(common::nextIdentifier(qaux, "rb_items"), 11);
    EXPECT_EQ(qaux.sqlText(), "select max(id)+1 from rb_items");
    // The other form puts the addition inside max. Both forms give 11 here.
    EXPECT_EQ(common::nextIdentifier(qaux, "rb_items", common::NextIdStatement::MaxOfIdPlusOne), 11);
    EXPECT_EQ(qaux.sqlText(), "select max(id+1) from rb_items ");
    c.execute("delete from rb_items");
    // On an empty table max yields null, and the helper returns no value rather than a number.
    EXPECT_EQ(common::nextIdentifier(qaux, "rb_items"), std::nullopt);
    EXPECT_EQ(common::nextIdentifier(qaux, "rb_items", common::NextIdStatement::MaxOfIdPlusOne), std::nullopt);
}

TEST_F(RecordBehavioursTest, FreshDataReadsWhatChangedMeanwhile)
{
    db::Query other{c};
    other.setSql("select count(*) as n from rb_items");
    q.open();
    other.open();
    // The row is inserted after both queries opened, so only a re-read shows 5 rows and a count of
    // 5.
    c.execute("insert into rb_items values (20,1,'Nueva','NU',1)");
    common::freshData({&q, &other});
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(other.fieldByName("n").asInteger(), 5);
}

TEST_F(RecordBehavioursTest, TheCompanyInUseIsTheFirstOfTheListOpenedIfClosed)
{
    c.execute("delete from empresas");
    db::Query qempresas{c, "qempresas"};
    qempresas.setSql("select * from empresas order by nombre");
    EXPECT_EQ(common::companyInUse(qempresas), 0);  // no company: the integer value of an empty field
    c.execute("insert into empresas (id, nombre) values (1,'Zeta'),(2,'Alfa')");
    // Closing the list makes the helper open it and take its first row. By name order that is
    // Alfa, id 2.
    qempresas.close();
    EXPECT_EQ(common::companyInUse(qempresas), 2);
    qempresas.next();
    EXPECT_EQ(common::companyInUse(qempresas), 1);  // an open list keeps its row
}

TEST(EntryBehaviours, AListOpensAndABoxClearsWhenTheFocusArrives)
{
    db::Connection c{test::TestDatabase::settings()};
    c.execute("create table if not exists eb_formas (id int primary key, descripcion varchar(40))");
    c.execute("delete from eb_formas");
    c.execute("insert into eb_formas values (1,'Contado')");
    db::Query formas{c};
    formas.setSql("select * from eb_formas");
    formas.open();
    db::DataSource ds{&formas};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* start = new QLineEdit(&window);
    auto* picker = new ui::DBLookupComboBox(&window);
    // The box starts with text so the test can see it cleared when focus arrives.
    auto* price = new QLineEdit(QStringLiteral("12,5"), &window);
    layout->addWidget(start);
    layout->addWidget(picker);
    layout->addWidget(price);
    picker->setListSource(&ds);
    picker->setKeyField("id");
    picker->setListField("descripcion");
    common::listOpensOnEntry(*picker);
    common::boxClearsOnEntry(*price);
    test::showActive(window);
    start->setFocus();
    // Tab moves focus from start to the picker, which opens its list.
    test::press(Qt::Key_Tab);
    EXPECT_TRUE(picker->listVisible());
    // Closing the list and processing events puts the picker back to closed before the mouse case.
    picker->hidePopup();
    QCoreApplication::processEvents();
    start->setFocus();
    QTest::mouseClick(picker, Qt::LeftButton);  // arriving with the mouse opens it too, and keeps it open
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker->listVisible());
    picker->hidePopup();
    price->setFocus();
    EXPECT_EQ(price->text(), "");
}

// A record shown from a long list is taken off the list for a new one, holding only its row, and
// follows the list again afterwards.
TEST_F(RecordBehavioursTest, ARecordTakenOffItsListHoldsOnlyItsRowAndFollowsTheListAgain)
{
    // Three pages' worth of rows puts the record chosen below beyond the first page fetched by the
    // list.
    const int rows = 3 * db::Query::firstPage;
    c.execute("create table if not exists rb_long (id int primary key, nombre varchar(20))");
    c.execute("delete from rb_long");
    // seq_1_to_N yields the numbers 1 to N, so the table gets ids 1 to rows and names "n1", "n2"
    // and so on.
    c.execute("insert into rb_long select seq, concat('n', seq) from seq_1_to_" + std::to_string(rows));
    db::Query list{c, "list"}, record{c, "record"};
    db::DataSource dslist{&list};
    list.setSql("select id from rb_long order by id desc");
    record.setSql("select * from rb_long");
    // record follows list's current row, matching its own id to list's id.
    record.setMaster(dslist, "id", "id");
    list.open();
    record.open();
    list.setRecNo(db::Query::firstPage + 10);
    // recNo counts from 1 and the list is descending. With P as firstPage, position P+10 holds id
    // rows − (P+10) + 1 = rows − P − 9.
    const long long shown = rows - db::Query::firstPage - 9;
    ASSERT_EQ(record.fieldByName("id").asInteger(), shown);

    // Detaching drops the master link and keeps only the single row record was showing.
    common::detachFromList(record);
    EXPECT_FALSE(record.hasMaster());
    EXPECT_EQ(record.fetchedCount(), 1);
    list.next();
    EXPECT_EQ(record.fieldByName("id").asInteger(), shown);  // moving in the list leaves it alone
    // Appending adds a second fetched row. Cancelling returns to the detached row, checked by its
    // name, "n" followed by its id.
    record.append();
    EXPECT_EQ(record.fetchedCount(), 2);
    record.cancel();
    EXPECT_EQ(record.fieldByName("nombre").asString(), "n" + std::to_string(shown));

    // Reattaching re-reads from list's current row, which the earlier next moved to shown − 1.
    common::followListAgain(record, "select * from rb_long", dslist, "id", "id");
    EXPECT_EQ(record.fieldByName("id").asInteger(), shown - 1);
    list.next();
    EXPECT_EQ(record.fieldByName("id").asInteger(), shown - 2);
    record.clearMaster();  // its own statement again: the whole table
    EXPECT_EQ(record.recordCount(), rows);
}

}  // namespace
