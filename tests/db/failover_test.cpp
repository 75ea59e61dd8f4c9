// A three-node cluster of the test's own: the node a connection is on dies between two actions,
// and the second action is done on another node of the host list.
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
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
    }

    static void TearDownTestSuite()
    {
        run("stop");
        std::system(("rm -rf " + dir_).c_str());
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
    ASSERT_EQ(std::system((script_ + " start-node " + dir_ + " 1 >/dev/null 2>&1").c_str()), 0);
    ConnectionSettings first = settings();
    first.host = "127.0.0.1";
    first.port = static_cast<unsigned>(base_ + 1);
    Connection back(first);
    EXPECT_EQ(back.scalar("select group_concat(nombre order by id) from t"), "antes,despues");
}

}  // namespace
