// A three-node cluster of the test's own: the node a connection is on dies between two actions,
// and the second action is done on another node of the host list; or it dies while a document is
// saved, which is then there exactly once or not at all, as the user is told.
#include "CommitCutter.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WriteHooks.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace velmora::db;

namespace {

class Cluster : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char dir[] = "/tmp/velmora-cluster-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        // Ports of its own, away from the ones the test runs' clusters take.
        base_ = 4300 + 40 * static_cast<int>(::getpid() % 20);
        script_ = "VELMORA_CLUSTER_BASE=" + std::to_string(base_) + " " + velmora::test::TestDatabase::schemaDir() +
                  "/../scripts/cluster";
        ASSERT_EQ(run("start"), 0);
        ConnectionSettings s = settings();
        s.database.clear();
        Connection admin(s);
        admin.execute("create database if not exists fo");
        admin.execute("create table fo.t (id int primary key, nombre varchar(20))");
        admin.execute("create table fo.contador (id int primary key, siguiente int not null)");
        admin.execute("insert into fo.contador values (1,1)");
        admin.execute("create table fo.documento (numero int primary key, cliente varchar(20) not null)");
    }

    static void TearDownTestSuite()
    {
        run("stop");
        std::system(("rm -rf " + dir_).c_str());
    }

    static void startNode1()
    {
        ASSERT_EQ(std::system((script_ + " start-node " + dir_ + " 1 >/dev/null 2>&1").c_str()), 0);
    }

    static int run(const std::string& action)
    {
        return std::system((script_ + " " + action + " " + dir_ + " >" + dir_ + "-" + "log 2>&1").c_str());
    }

    static ConnectionSettings settings()
    {
        ConnectionSettings s;
        s.socket.clear();
        s.host = "127.0.0.1:" + std::to_string(base_ + 1) + ",127.0.0.1:" + std::to_string(base_ + 2) +
                 ",127.0.0.1:" + std::to_string(base_ + 3);
        s.port = 0;
        s.user = "root";
        s.database = "fo";
        s.connectTimeout = 2;
        s.readTimeout = 5;
        s.writeTimeout = 5;
        return s;
    }

    static inline std::string dir_, script_;
    static inline int base_ = 0;
};

TEST_F(Cluster, TheNextActionAfterItsNodeDiedIsDoneOnAnotherNode)
{
    Connection c(settings());
    EXPECT_EQ(c.scalar("select @@port"), std::to_string(base_ + 1));  // the first of the list
    c.execute("insert into t values (1,'antes')");

    Query t(c, "t");
    t.setSql("select * from t");
    t.open();
    ASSERT_EQ(std::system((script_ + " kill-node " + dir_ + " 1").c_str()), 0);
    // The next action, as a screen does it: a record saved through its query.
    t.append();
    t.fieldByName("id").setInteger(2);
    t.fieldByName("nombre").setString("despues");
    t.post();
    const std::string port = c.scalar("select @@port").value_or("");
    EXPECT_NE(port, std::to_string(base_ + 1));
    EXPECT_EQ(c.scalar("select group_concat(nombre order by id) from t"), "antes,despues");

    // The node comes back with what it missed.
    startNode1();
    ConnectionSettings first = settings();
    first.host = "127.0.0.1";
    first.port = static_cast<unsigned>(base_ + 1);
    Connection back(first);
    EXPECT_EQ(back.scalar("select group_concat(nombre order by id) from t"), "antes,despues");
}

// Saves a new document numbered from the counter, as the document screens do: the number is taken
// under the counter's lock inside the save's own unit of work.
void saveDocument(Query& documento, const std::string& cliente)
{
    Connection& c = documento.connection();
    const WriteHooks hooks(documento, [&](Query& q) {
        const long long next = std::stoll(c.scalar("select siguiente from contador where id=1 for update").value());
        q.fieldByName("numero").setInteger(next);
        c.execute("update contador set siguiente=" + std::to_string(next + 1) + " where id=1");
    });
    documento.append();
    documento.fieldByName("cliente").setString(cliente);
    documento.post();
}

TEST_F(Cluster, ANodeDyingWhileADocumentIsSavedLeavesItOnceOrNotAtAllAsTheUserIsTold)
{
    using Moment = velmora::test::CommitCutter::Moment;
    const struct {
        const char* cliente;
        Moment moment;
        int saved;  // -1: either, as long as the user is told which
    } cases[] = {
        {"antes", Moment::BeforeTheServerHearsIt, 0},
        {"durante", Moment::WhileTheServerCommits, -1},
        {"despues", Moment::AfterTheServerAnswered, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cliente);
        velmora::test::CommitCutter cutter({static_cast<unsigned short>(base_ + 1), {}}, k.moment, [] {
            ASSERT_EQ(std::system((script_ + " kill-node " + dir_ + " 1").c_str()), 0);
        });
        ConnectionSettings s = settings();
        s.host = "127.0.0.1:" + std::to_string(cutter.port()) + ",127.0.0.1:" + std::to_string(base_ + 2);
        Connection c(s);
        Query documento(c, "documento");
        documento.setSql("select * from documento");
        documento.open();

        bool told = false;
        try {
            saveDocument(documento, k.cliente);
        } catch (const DbError& e) {
            // Nothing is left uncertain: the program looked for the document on another node.
            EXPECT_EQ(e.kind(), DbErrorKind::NotDone) << e.what();
            EXPECT_NE(std::string(e.what()).find("no se ha guardado nada"), std::string::npos) << e.what();
            EXPECT_EQ(documento.state(), DataSetState::Insert) << "the typed document stays on screen";
            told = true;
        }
        EXPECT_TRUE(cutter.cutDone());
        const std::string there =
            c.scalar("select count(*) from documento where cliente=" + c.quote(k.cliente)).value_or("?");
        if (k.saved >= 0)
            EXPECT_EQ(there, std::to_string(k.saved));
        if (told) {
            EXPECT_EQ(there, "0");
        } else {
            EXPECT_EQ(there, "1");
            EXPECT_EQ(documento.state(), DataSetState::Browse) << "shown as saved, with its number";
            EXPECT_EQ(c.scalar("select cliente from documento where numero=" + documento.fieldByName("numero").asString()),
                      k.cliente);
        }
        // The counter moved with the documents, and only with them.
        EXPECT_EQ(c.scalar("select siguiente - (select count(*) + 1 from documento) from contador"), "0");
        startNode1();
    }
}

}  // namespace
