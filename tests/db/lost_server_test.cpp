// A server of the test's own, stopped, killed, restarted and paused under a connection in use.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UnitOfWork.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace velmora::db;

namespace {

// One server for the whole suite, started in a fresh temporary directory and reached through a
// Unix socket there; every test shares it and the rows of table t.
class PrivateServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the name must be a writable array.
        char dir[] = "/tmp/velmora-lost-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        script_ = velmora::test::TestDatabase::schemaDir() + "/../scripts/dbserver";
        start();
        // The admin connection names no database because lost does not exist until the next
        // statement creates it.
        ConnectionSettings s = settings();
        s.database.clear();
        Connection admin(s);
        admin.execute("create database lost");
        admin.execute("create table lost.t (id int primary key, nombre varchar(20), nota varchar(20))");
        admin.execute("insert into lost.t values (1,'uno',null)");
    }

    static void TearDownTestSuite()
    {
        // A server still stopped by SIGSTOP cannot run, so it is continued before it is asked to
        // stop.
        resume();
        std::system((script_ + " stop " + dir_ + " >/dev/null 2>&1").c_str());
        std::system(("rm -rf " + dir_).c_str());
    }

    static ConnectionSettings settings()
    {
        ConnectionSettings s;
        // The 2-second bounds keep each lost-server wait short; the paused-server test's time
        // limit is built from them.
        s.socket = dir_ + "/mysqld.sock";
        s.database = "lost";
        s.connectTimeout = 2;
        s.readTimeout = 2;
        s.writeTimeout = 2;
        return s;
    }

    static void start() { ASSERT_EQ(std::system((script_ + " start " + dir_ + " >/dev/null").c_str()), 0); }
    // The server writes its pid file a moment after it answers: wait for a live one.
    static int pid()
    {
        // Up to 100 tries 0.1 s apart; signal 0 only checks that the process exists. Gives -1 when
        // no live pid appears.
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(dir_ + "/mysqld.pid");
            int p = 0;
            if (in >> p && p > 0 && ::kill(p, 0) == 0)
                return p;
            std::system("sleep 0.1");
        }
        return -1;
    }
    static void kill9AndRestart()
    {
        // SIGKILL ends the server without closing its sessions, so the client's next call meets a
        // dropped connection.
        const int p = pid();
        ASSERT_GT(p, 0);
        ::kill(p, SIGKILL);
        // Waits for the old process to vanish, then drops its pid file so the file read afterwards
        // is the new server's.
        for (int i = 0; i < 100 && ::kill(p, 0) == 0; ++i)
            std::system("sleep 0.1");
        std::remove((dir_ + "/mysqld.pid").c_str());
        start();
    }
    static void pause()
    {
        const int p = pid();
        ASSERT_GT(p, 0);
        ::kill(p, SIGSTOP);
        // The stop reaches each thread as it is next scheduled: wait until all of them have stopped.
        const std::string tasks = "/proc/" + std::to_string(p) + "/task";
        // Up to 200 checks 0.01 s apart. The state letter sits two characters after the last ')'
        // in each thread's stat line, since the name in parentheses may hold spaces; 'T' means
        // stopped.
        for (int i = 0; i < 200; ++i) {
            bool all = true;
            for (const auto& t : std::filesystem::directory_iterator(tasks)) {
                std::ifstream stat(t.path() / "stat");
                std::string line;
                std::getline(stat, line);
                const std::size_t close = line.rfind(')');
                all = all && close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
            }
            if (all)
                return;
            std::system("sleep 0.01");
        }
        FAIL() << "the server did not stop";
    }
    static void resume()
    {
        // Only a server whose pid is found live is continued.
        if (const int p = pid(); p > 0)
            ::kill(p, SIGCONT);
    }

    static inline std::string dir_;
    static inline std::string script_;
};

TEST_F(PrivateServer, AfterARestartTheNextActionWorksAndTheRecordBeingTypedIsSaved)
{
    // The edit lives only in the client while the server is killed and restarted; post must
    // reconnect and write it.
    Connection c(settings());
    Query q(c);
    q.setSql("select * from t order by id");
    q.open();
    q.edit();
    q.fieldByName("nombre").setString("tecleado");
    kill9AndRestart();
    ASSERT_NO_THROW(q.post());
    EXPECT_EQ(c.scalar("select nombre from t where id=1"), "tecleado");
    // The session is set up again as at the start.
    EXPECT_EQ(c.scalar("select @@session.sql_mode"), "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");
    kill9AndRestart();
    EXPECT_EQ(c.scalar("select count(*) from t"), "1");  // a read simply runs again
}

TEST_F(PrivateServer, AnActionWhoseTransactionWasCutIsReportedNotDoneAndLeavesNothing)
{
    Connection c(settings());
    try {
        Transaction t(c);
        // This insert dies with the killed server; the later statement and commit must fail as
        // NotDone rather than carry on in a fresh session, so neither 2 nor 3 is stored.
        c.execute("insert into t values (2,'dos',null)");
        kill9AndRestart();
        c.execute("insert into t values (3,'tres',null)");
        t.commit();
        FAIL() << "a cut transaction was reported as done";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::NotDone);
        EXPECT_NE(e.serverMessage().find("no se ha hecho"), std::string::npos) << e.what();
    }
    EXPECT_EQ(c.scalar("select count(*) from t where id in (2,3)"), "0");
    // The failed transaction is no longer open on the connection.
    EXPECT_FALSE(c.inTransaction());
    // A record whose post was cut stays as typed and posts once the connection is back.
    Query q(c);
    q.setSql("select * from t order by id");
    q.open();
    q.append();
    q.fieldByName("id").setInteger(4);
    q.fieldByName("nombre").setString("cuatro");
    EXPECT_NO_THROW(q.post());
    EXPECT_EQ(c.scalar("select nombre from t where id=4"), "cuatro");
}

// A commit the server holds past the read bound (here behind a backup's commit block) may go on
// after the program gave up on its answer, and land after the program had looked and said "no se
// ha guardado nada". The lost session is ended before the program looks, so what the user is told
// holds afterwards too.
TEST_F(PrivateServer, ACommitAnsweredTooLateIsEndedBeforeTheUserIsToldWhatWasStored)
{
    Connection c(settings());
    Connection backup(settings());
    const std::string session = c.scalar("select connection_id()").value();
    // The backup connection blocks every commit; the thread lifts the block after 3.5 s, past the
    // 2-second read bound, so the commit's answer arrives too late.
    backup.execute("backup stage start");
    backup.execute("backup stage block_commit");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        backup.execute("backup stage end");
    });
    std::string told = "done";
    try {
        // runUnit gets the write and a check run afterwards to learn whether it was stored;
        // NotDone is read as "not done", any other DbError as uncertain.
        runUnit(
            c, [&] { c.execute("insert into t values (7,'siete',null)"); },
            [&] { return c.scalar("select count(*) from t where id=7") == "1"; });
    } catch (const DbError& e) {
        told = e.kind() == DbErrorKind::NotDone ? "not done" : "uncertain";
    }
    // Read while commits are still blocked, so it shows whether the lost session was still there
    // when the program looked.
    const std::string lostSessions =
        backup.scalar("select count(*) from information_schema.processlist where id=" + session).value_or("?");
    release.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a commit let through lands now
    EXPECT_EQ(lostSessions, "0") << "the lost session was still there when the program looked";
    const std::string stored = c.scalar("select count(*) from t where id=7").value_or("?");
    // What the user was told must match what the table holds once any delayed commit has had time
    // to land.
    EXPECT_EQ(told, stored == "1" ? "done" : "not done") << "stored: " << stored;
    // Removes id 7 so the shared table holds what it did before.
    c.execute("delete from t where id=7");
}

TEST_F(PrivateServer, APausedServerEndsTheWaitWithinTheBound)
{
    Connection c(settings());
    Query q(c);
    q.setSql("select * from t order by id");
    q.open();
    q.edit();
    q.fieldByName("nota").setString("en espera");
    // Stopped rather than killed: the socket stays open but nothing answers, so only the client's
    // time bounds end the wait.
    pause();
    const auto began = std::chrono::steady_clock::now();
    try {
        q.post();
        ADD_FAILURE() << "a paused server answered";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Unreachable) << e.what();
        EXPECT_EQ(e.serverMessage().rfind("No se puede contactar con el servidor", 0), 0u) << e.what();
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    resume();
    // read bound + connect bound, and some slack for a loaded machine
    EXPECT_LT(waited, 2 + 2 + 3.0);
    // The failed post keeps the record in Edit with its typed value, so posting again after resume
    // writes it.
    EXPECT_EQ(q.state(), DataSetState::Edit);
    EXPECT_EQ(q.fieldByName("nota").asString(), "en espera");
    EXPECT_NO_THROW(q.post());
    EXPECT_EQ(c.scalar("select nota from t where id=1"), "en espera");
}

TEST_F(PrivateServer, TheClientLibrarysConnectionErrorsSpeakSpanishWithTheirNumber)
{
    struct Case {
        unsigned int code;
        // Each case changes one of the working settings to provoke a single error code.
        std::function<void(ConnectionSettings&)> change;
        const char* says;
    } cases[] = {
        {2002, [](ConnectionSettings& s) { s.socket = dir_ + "/no-such.sock"; }, "no está en marcha"},
        {2002, [](ConnectionSettings& s) { s.socket.clear(); s.host = "127.0.0.1"; s.port = 1; }, "VELMORA_DB_PORT"},
        {1045, [](ConnectionSettings& s) { s.password = "equivocada"; }, "contraseña"},
        {1049, [](ConnectionSettings& s) { s.database = "no_existe"; }, "no existe"},
    };
    for (const Case& t : cases) {
        ConnectionSettings s = settings();
        t.change(s);
        try {
            Connection c(s);
            ADD_FAILURE() << t.code << " connected";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), t.code) << e.what();
            EXPECT_NE(e.serverMessage().find(t.says), std::string::npos) << e.what();
            // The full message carries the numeric code in parentheses.
            EXPECT_NE(std::string(e.what()).find("(" + std::to_string(t.code) + ")"), std::string::npos);
        }
    }
    // Codes the library gives in other circumstances (older libraries; a connection lost).
    for (auto [code, says] : {std::pair{2003u, "no está en marcha"}, std::pair{2006u, "Se ha perdido la conexión"},
                              std::pair{2013u, "Se ha perdido la conexión"}}) {
        // clientError builds the error from a code and the library's English text without
        // connecting; the Spanish text and the Unreachable kind come from the code alone.
        const DbError e = clientError(code, "Server has gone away", {});
        EXPECT_NE(e.serverMessage().find(says), std::string::npos) << code;
        EXPECT_NE(std::string(e.what()).find("(" + std::to_string(code) + ")"), std::string::npos);
        EXPECT_EQ(e.kind(), DbErrorKind::Unreachable);
    }
}

}  // namespace
