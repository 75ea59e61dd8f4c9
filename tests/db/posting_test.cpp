/*
 * Tests how a Query writes its edits back to the server: which insert, update and delete
 * statements it sends, what the record shows after a post, and how a refused write leaves it.
 * statementsSent turns on the server's general log through a second connection, runs an action,
 * and returns only the data-changing statements that the tested connection's thread issued. Some
 * tests run a table of cases in order on one Query, so each case starts from the cursor position
 * and row values that the case before it left.
 */
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "SampleTables.h"

using namespace velmora::db;

namespace {

using PostingTest = velmora::test::SampleTables;

// The statements this connection sent while `act` ran, as the server's general log has them.
std::vector<std::string> statementsSent(Connection& c, const std::function<void()>& act)
{
    // A separate connection switches the global log on and off, so its own statements carry
    // another thread id and the thread_id condition below filters them out.
    Connection admin(velmora::test::TestDatabase::settings());
    // The tested connection's thread id, matched against the log's thread_id column.
    const std::string session = *c.scalar("select connection_id()");
    admin.execute("set global log_output='TABLE'");
    admin.execute("set global general_log=1");
    // The server time with microseconds, taken before act runs, so that event_time>=since leaves
    // out entries from earlier calls in the same test.
    const std::string since = *admin.scalar("select now(6)");
    act();
    admin.execute("set global general_log=0");
    std::vector<std::string> out;
    Result r = admin.select("select argument from mysql.general_log where command_type='Query' and thread_id=" +
                            session + " and event_time>=" + admin.quote(since) + " order by event_time");
    while (r.next()) {
        const std::string text(r.text(0));
        // rfind(prefix, 0) == 0 is a starts-with test. Selects such as rereads are dropped, so
        // only writes are compared. The prefixes are lower case, so a statement that starts in
        // upper case would not be kept.
        if (text.rfind("insert", 0) == 0 || text.rfind("update", 0) == 0 || text.rfind("delete", 0) == 0)
            out.push_back(text);
    }
    return out;
}

TEST_F(PostingTest, OnlyAssignedOrChangedFieldsAreWrittenByTheKeyAsRead)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    // The cases share q and run in order. "edit one field" moves to the first row (1,1), the
    // following edits change that same record, and "remove" deletes it by the key it was last
    // given, id 9.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> sent;
    } cases[] = {
        {"append",
         [&] {
             q.append();
             q.fieldByName("ide").setInteger(3);
             q.fieldByName("id").setInteger(1);
             q.post();
         },
         {"insert into `qt_docs` (`ide`,`id`) values ('3','1')"}},
        {"edit one field",
         [&] {
             q.first();
             q.edit();
             q.fieldByName("nombre").setString("Primero");
             q.post();
         },
         {"update `qt_docs` set `nombre`='Primero' where `ide`<=>'1' and `id`<=>'1' and `nombre`<=>'Uno'"}},
        {"edit the key",
         [&] {
             q.edit();
             q.fieldByName("id").setInteger(9);
             q.post();
         },
         {"update `qt_docs` set `id`='9' where `ide`<=>'1' and `id`<=>'1'"}},
        {"assign the value it had", [&] {
             q.edit();
             q.fieldByName("nombre").setString("Primero");
             // The value equals what the record already holds, so nothing is sent.
             q.post();
         }, {}},
        {"change and change back", [&] {
             q.edit();
             q.fieldByName("nombre").setString("Otro");
             q.fieldByName("nombre").setString("Primero");
             // The final value equals the original, so the record counts as unchanged and no
             // update is sent.
             q.post();
         }, {}},
        {"remove", [&] { q.remove(); }, {"delete from `qt_docs` where `ide`<=>'1' and `id`<=>'9'"}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(statementsSent(c, t.act), t.sent) << t.name;
}

TEST_F(PostingTest, DefaultsApplyAndTheRecordShowsWhatTheServerStored)
{
    // The trigger fills nota from nombre on the server. The record can only show "NUEVO" after the
    // post if the post rereads the stored row.
    c.execute("create trigger qt_docs_upper before insert on qt_docs for each row set new.nota=upper(new.nombre)");
    Query q(c);
    q.setSql("select * from qt_docs");
    q.open();
    q.append();
    q.fieldByName("ide").setInteger(3);
    q.fieldByName("id").setInteger(1);
    q.fieldByName("nombre").setString("nuevo");
    q.post();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_FALSE(q.fieldByName("importe").isNull());  // the column's default
    EXPECT_EQ(q.fieldByName("nota").asString(), "NUEVO");  // what the trigger wrote
    // The server holds the typed lower-case nombre and importe's default of 0.
    EXPECT_EQ(c.scalar("select concat(nombre,'|',importe) from qt_docs where ide=3"), "nuevo|0");
}

TEST_F(PostingTest, AutoIncrementKeyIsReadBackAndFindsTheRowLater)
{
    Query q(c);
    q.setSql("select * from qt_lines");
    q.open();
    q.append();
    q.fieldByName("ide").setInteger(9);
    q.fieldByName("iddoc").setInteger(9);
    // id is never assigned, so the post must pick up the value the server generated.
    q.post();
    EXPECT_EQ(q.fieldByName("id").asString(), c.scalar("select max(id) from qt_lines"));
    q.edit();
    q.fieldByName("texto").setString("después");
    // The update has to find the row by the generated key that the record shows.
    q.post();
    EXPECT_EQ(c.scalar("select texto from qt_lines where ide=9"), "después");
}

// Whatever the key fields held in the record, the posted row is read back and can be edited after.
TEST_F(PostingTest, EveryInsertedRowIsReadBackWhateverItsKeyFieldsHeld)
{
    c.execute("drop table if exists qt_defkey");
    // ide has a default and is part of the primary key, so the record cannot know that key value
    // until the server stores the row.
    c.execute("create table qt_defkey (ide int not null default 1, id int not null, nombre varchar(20),"
              " nota varchar(10) not null default 'nueva', primary key (ide, id))");
    struct Case {
        const char* name;
        const char* sql;
        std::function<void(Query&)> fill;
        const char* key;       // field that must show what the server stored
        std::string expected;  // its value, read from the server after the post
        const char* stored;    // statement giving the expected value
    } cases[] = {
        {"key column left to its default", "select * from qt_defkey",
         [](Query& q) {
             q.fieldByName("id").setInteger(7);
             q.fieldByName("nombre").setString("siete");
         },
         "ide", "", "select ide from qt_defkey where id=7"},
        {"auto-increment key assigned NULL", "select * from qt_lines",
         [](Query& q) {
             // The NULL and 0 cases both expect id to show the server's generated value, not the
             // value that was assigned.
             q.fieldByName("id").setNull();
             q.fieldByName("ide").setInteger(5);
             q.fieldByName("iddoc").setInteger(5);
         },
         "id", "", "select max(id) from qt_lines"},
        {"auto-increment key assigned 0", "select * from qt_lines",
         [](Query& q) {
             q.fieldByName("id").setInteger(0);
             q.fieldByName("ide").setInteger(6);
             q.fieldByName("iddoc").setInteger(6);
         },
         "id", "", "select max(id) from qt_lines"},
        {"table keyed by an invisible row number", "select * from conta_subcta",
         [](Query& q) { q.fieldByName("cuenta").setString("43000001"); },
         "int1", "", "select `int1` from conta_subcta where cuenta='43000001'"},
    };
    for (Case& t : cases) {
        SCOPED_TRACE(t.name);
        Query q(c);
        q.setSql(t.sql);
        q.open();
        q.append();
        t.fill(q);
        q.post();
        // The expected value is read from the server after the post, so it holds whatever the
        // server generated.
        const std::optional<std::string> stored = c.scalar(t.stored);
        ASSERT_TRUE(stored);
        EXPECT_EQ(q.fieldByName(t.key).sqlText(), stored);
        // The record as shown is the row as stored, so editing it finds it.
        q.edit();
        // Uses whichever text column the table has: nombre, then texto, then titulo.
        Field& text = q.fieldByName(q.findField("nombre") ? "nombre" : q.findField("texto") ? "texto" : "titulo");
        // &t - cases is the case's index, so each case writes a distinct text, for example "cambio
        // 2" for the third case.
        const std::string changed = "cambio " + std::to_string(&t - cases);
        text.setString(changed);
        // If the record's key differed from the stored row, this update would match no row and
        // throw.
        ASSERT_NO_THROW(q.post());
        q.refresh();
        // After a full reread the row is still found by its new text, and its key is unchanged.
        EXPECT_TRUE(q.locate(text.name(), {changed}));
        EXPECT_EQ(q.fieldByName(t.key).sqlText(), stored);
    }
    // The accounting files' columns are all `select *` gives; the row number stays out of sight.
    Query diario(c);
    diario.setSql("select * from conta_diario");
    diario.open();
    // The fila column is not exposed as a field.
    EXPECT_EQ(diario.findField("fila"), nullptr);
    diario.append();
    diario.fieldByName("asiento").setString("1");
    diario.post();
    // After the post the record shows the server's stored values. interno1 comes back as
    // right-aligned text with leading spaces.
    EXPECT_EQ(diario.fieldByName("interno13").asString(), "F");
    EXPECT_EQ(diario.fieldByName("interno1").asString(), "            0.00");
}

TEST_F(PostingTest, ConcurrentChangesToOtherColumnsSurvive)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    // This change is made on the server after q has read the row, so q's copy of nota is stale.
    c.execute("update qt_docs set nota='ajena' where ide=1 and id=1");
    q.edit();
    q.fieldByName("nombre").setString("Primero");
    // The update sets only nombre, and its where clause compares only the key and the old nombre,
    // so the other writer's nota survives.
    q.post();
    EXPECT_EQ(c.scalar("select concat(nombre,'|',nota) from qt_docs where ide=1 and id=1"), "Primero|ajena");
    // The post rereads the row, so the record now shows the other writer's value.
    EXPECT_EQ(q.fieldByName("nota").asString(), "ajena");
}

TEST_F(PostingTest, RefusedWritesLeaveStateAndValues)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    // Each case must throw on post and leave the state and the typed value as they were, so the
    // user can correct the value and post again. cancel returns to browsing before the next case.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        DataSetState state;
    } cases[] = {
        {"duplicate key",
         [&] {
             q.append();
             q.fieldByName("ide").setInteger(1);
             q.fieldByName("id").setInteger(1);
             q.fieldByName("nombre").setString("Repetido");
         },
         DataSetState::Insert},
        {"value the column refuses",
         [&] {
             q.edit();
             // 50 characters, more than the column accepts.
             q.fieldByName("nombre").setString(std::string(50, 'n'));
         },
         DataSetState::Edit},
        {"row deleted by someone else",
         [&] {
             // The row is deleted behind q's back, so the update matches no row. The post must
             // report that rather than succeed silently.
             c.execute("delete from qt_docs where ide=1 and id=1");
             q.edit();
             q.fieldByName("nombre").setString("Huérfano");
         },
         DataSetState::Edit},
    };
    for (const Case& t : cases) {
        t.prepare();
        const std::string typed = q.fieldByName("nombre").asString();
        EXPECT_THROW(q.post(), DbError) << t.name;
        EXPECT_EQ(q.state(), t.state) << t.name;
        EXPECT_EQ(q.fieldByName("nombre").asString(), typed) << t.name;
        q.cancel();
    }
    // After the cancel the current record is still the row deleted on the server.
    EXPECT_THROW(q.remove(), DbError);  // the row deleted by someone else
    // The failed insert added nothing, and the row deleted elsewhere is still listed.
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(PostingTest, JoinsAndReadOnlyQueriesRefuseToWrite)
{
    Query q(c);
    q.setSql("select d.*, l.texto from qt_docs d join qt_lines l on l.ide=d.ide and l.iddoc=d.id");
    q.open();
    // Editing and assigning are allowed on a join. Only the post refuses, with a message naming
    // the several tables.
    q.edit();
    q.fieldByName("nombre").setString("x");
    try {
        q.post();
        FAIL() << "a join was written";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("varias tablas"), std::string::npos);
    }
    // The refused post keeps the edit open, as in RefusedWritesLeaveStateAndValues.
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    EXPECT_THROW(q.remove(), DbError);

    Query list(c);
    list.setSql("select * from qt_docs");
    // Read-only refuses at the start of an edit or append, before any field can change.
    list.setReadOnly(true);
    list.open();
    EXPECT_THROW(list.edit(), DbError);
    EXPECT_THROW(list.append(), DbError);
}

}  // namespace
