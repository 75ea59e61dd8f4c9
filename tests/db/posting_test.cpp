#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "SampleTables.h"

using namespace velmora::db;

namespace {

using PostingTest = velmora::test::SampleTables;

// The statements this connection sent while `act` ran, as the server's general log has them.
std::vector<std::string> statementsSent(Connection& c, const std::function<void()>& act)
{
    Connection admin(velmora::test::TestDatabase::settings());
    const std::string session = *c.scalar("select connection_id()");
    admin.execute("set global log_output='TABLE'");
    admin.execute("set global general_log=1");
    const std::string since = *admin.scalar("select now(6)");
    act();
    admin.execute("set global general_log=0");
    std::vector<std::string> out;
    Result r = admin.select("select argument from mysql.general_log where command_type='Query' and thread_id=" +
                            session + " and event_time>=" + admin.quote(since) + " order by event_time");
    while (r.next()) {
        const std::string text(r.text(0));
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
         {"update `qt_docs` set `nombre`='Primero' where `ide`<=>'1' and `id`<=>'1'"}},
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
             q.post();
         }, {}},
        {"change and change back", [&] {
             q.edit();
             q.fieldByName("nombre").setString("Otro");
             q.fieldByName("nombre").setString("Primero");
             q.post();
         }, {}},
        {"remove", [&] { q.remove(); }, {"delete from `qt_docs` where `ide`<=>'1' and `id`<=>'9'"}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(statementsSent(c, t.act), t.sent) << t.name;
}

TEST_F(PostingTest, DefaultsApplyAndTheRecordShowsWhatTheServerStored)
{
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
    q.post();
    EXPECT_EQ(q.fieldByName("id").asString(), c.scalar("select max(id) from qt_lines"));
    q.edit();
    q.fieldByName("texto").setString("después");
    q.post();
    EXPECT_EQ(c.scalar("select texto from qt_lines where ide=9"), "después");
}

TEST_F(PostingTest, ConcurrentChangesToOtherColumnsSurvive)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
    c.execute("update qt_docs set nota='ajena' where ide=1 and id=1");
    q.edit();
    q.fieldByName("nombre").setString("Primero");
    q.post();
    EXPECT_EQ(c.scalar("select concat(nombre,'|',nota) from qt_docs where ide=1 and id=1"), "Primero|ajena");
    EXPECT_EQ(q.fieldByName("nota").asString(), "ajena");
}

TEST_F(PostingTest, RefusedWritesLeaveStateAndValues)
{
    Query q(c);
    q.setSql("select * from qt_docs order by ide, id");
    q.open();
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
             q.fieldByName("nombre").setString(std::string(50, 'n'));
         },
         DataSetState::Edit},
        {"row deleted by someone else",
         [&] {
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
    EXPECT_THROW(q.remove(), DbError);  // the row deleted by someone else
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(PostingTest, JoinsAndReadOnlyQueriesRefuseToWrite)
{
    Query q(c);
    q.setSql("select d.*, l.texto from qt_docs d join qt_lines l on l.ide=d.ide and l.iddoc=d.id");
    q.open();
    q.edit();
    q.fieldByName("nombre").setString("x");
    try {
        q.post();
        FAIL() << "a join was written";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("varias tablas"), std::string::npos);
    }
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    EXPECT_THROW(q.remove(), DbError);

    Query list(c);
    list.setSql("select * from qt_docs");
    list.setReadOnly(true);
    list.open();
    EXPECT_THROW(list.edit(), DbError);
    EXPECT_THROW(list.append(), DbError);
}

}  // namespace
