/*
 * Exercises Connection against the live test database: quoting of awkward text, what a DbError
 * carries, the port read from the environment, strict mode, number literals, LIKE patterns,
 * procedures that return several result sets, update counts, and nested Transaction guards. Most
 * tests use temporary tables. The transaction tests create their tables if missing and empty them
 * first.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <stdexcept>

using namespace velmora::db;


TEST(Connection, HostileTextTravelsThroughQuotingUnchanged)
{
    Connection c(velmora::test::TestDatabase::settings());
    // The key column is invisible, so insert values with one value fills only v.
    c.execute("create temporary table t (v text, fila int not null auto_increment primary key invisible)");
    // Each case tests a different hazard: a quote, backslashes, LIKE wildcards, which must stay
    // literal under =, a zero byte that needs the explicit length 10, a statement break-out,
    // multibyte text, 20000 characters and the empty string.
    const std::string cases[] = {
        "O'Brien", "back\\slash\\", "100% _any_", std::string("nul\0inside", 10), "'; drop table t; --",
        "Añadir ñandú «camión» €", "日本語テキスト", std::string(20000, 'x'), "",
    };
    for (const std::string& text : cases) {
        c.execute("delete from t");
        c.execute("insert into t values (" + c.quote(text) + ")");
        EXPECT_EQ(c.scalar("select v from t where v=" + c.quote(text)).value_or("<none>"), text);
    }
}

TEST(Connection, ErrorsCarryNumberMessageAndStatement)
{
    Connection c(velmora::test::TestDatabase::settings());
    try {
        c.execute("select * from no_such_table");
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The error keeps the server's number, a message that names the missing table, and the
        // exact statement that was sent.
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_NE(e.serverMessage().find("no_such_table"), std::string::npos);
        EXPECT_EQ(e.statement(), "select * from no_such_table");
    }
}

TEST(Connection, TheServerSpeaksToTheUserInSpanish)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create temporary table dup (id int primary key)");
    c.execute("insert into dup values (1)");
    try {
        // The second insert repeats primary key 1. The check below expects the server's message in
        // Spanish.
        c.execute("insert into dup values (1)");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1062u);
        EXPECT_NE(e.serverMessage().find("Entrada duplicada"), std::string::npos) << e.serverMessage();
    }
}

TEST(Connection, AMalformedPortIsRefusedNotGuessed)
{
    // The variable is saved here and restored at the end, so later tests in this process see the
    // original setting.
    const char* before = std::getenv("VELMORA_DB_PORT");
    const std::string saved = before ? before : "";
    // Each value is malformed in its own way: a letter O for a zero, trailing or leading
    // characters, a sign, zero, one past the largest port, and a number far past any port. Each
    // must throw with a message that quotes the value.
    for (const char* port : {"33O6", "3306x", " 3306", "-1", "0", "65536", "99999999999"}) {
        setenv("VELMORA_DB_PORT", port, 1);
        try {
            ConnectionSettings::fromEnvironment();
            ADD_FAILURE() << "accepted: " << port;
        } catch (const DbError& e) {
            EXPECT_NE(std::string(e.what()).find("no es un puerto válido"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(port), std::string::npos) << e.what();
        }
    }
    // A well-formed value is taken as given.
    setenv("VELMORA_DB_PORT", "3307", 1);
    EXPECT_EQ(ConnectionSettings::fromEnvironment().port, 3307u);
    if (before)
        setenv("VELMORA_DB_PORT", saved.c_str(), 1);
    else
        unsetenv("VELMORA_DB_PORT");
}

TEST(Connection, StrictModeRefusesBadValues)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create temporary table n (v int not null, fila int not null auto_increment primary key invisible)");
    // Strict mode makes the server refuse 'abc' for an int column instead of storing 0 with a
    // warning.
    EXPECT_THROW(c.execute("insert into n values ('abc')"), DbError);
}

TEST(Connection, NumbersAlwaysUsePointAndRoundTrip)
{
    // The expected texts are the shortest digits that read back as the same double, with a point
    // as the decimal mark, and 1e20 in exponent form. NaN and infinity have no literal and throw.
    EXPECT_EQ(sqlNumber(1.5), "1.5");
    EXPECT_EQ(sqlNumber(-0.1), "-0.1");
    EXPECT_EQ(sqlNumber(123456789.125), "123456789.125");
    EXPECT_EQ(sqlNumber(42), "42");
    EXPECT_EQ(sqlNumber(1e20), "1e+20");
    EXPECT_THROW(sqlNumber(std::numeric_limits<double>::quiet_NaN()), DbError);
    EXPECT_THROW(sqlNumber(std::numeric_limits<double>::infinity()), DbError);
}

TEST(Connection, ContainingPatternsTakeWildcardsLiterally)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create temporary table w (v varchar(40), fila int not null auto_increment primary key invisible)");
    // The C++ text c:\\\\dir reaches the server as 'c:\\dir', which stores c:\dir, and the doubled
    // quote stores O'Brien.
    c.execute("insert into w values ('100% seguro'),('1000 seguro'),('a_b'),('axb'),('c:\\\\dir'),('c:dir'),('O''Brien')");
    struct Case {
        const char* typed;
        const char* found;
    } cases[] = {{"0%", "100% seguro"}, {"_", "a_b"}, {"\\", "c:\\dir"}, {"'b", "O'Brien"}};
    // Each fragment, taken as a pattern, would also match a near miss: 0% would match 1000 seguro
    // and _ would match axb. Exactly one row must come back, so quoteContaining has to escape
    // them.
    for (const Case& t : cases)
        EXPECT_EQ(c.scalar("select group_concat(v) from w where v like " + c.quoteContaining(t.typed)), t.found)
            << t.typed;
}

TEST(Connection, ProcedureResultsDoNotBlockTheNextStatement)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create or replace procedure two_results() begin select 1; select 2; end");
    // The call yields two result sets, and the next scalar can run only if execute has read them
    // all.
    c.execute("call two_results()");
    EXPECT_EQ(c.scalar("select 3"), "3");
    // This Result is still open, with its first row read, when the next statement runs.
    Result r = c.select("call two_results()");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text(0), "1");
    EXPECT_EQ(c.scalar("select 4"), "4");
}

TEST(Connection, UpdateAnswersRowsFoundEvenWhenUnchanged)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create temporary table u (v int, fila int not null auto_increment primary key invisible)");
    c.execute("insert into u values (1)");
    // Setting v to the value it already has still counts 1, so the count is of rows matched, not
    // rows changed.
    EXPECT_EQ(c.execute("update u set v=1"), 1u);
    EXPECT_EQ(c.execute("update u set v=1 where v=2"), 0u);
}

TEST(Transaction, RollsBackUnlessCommitted)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create table if not exists tx (v int, fila int not null auto_increment primary key invisible) engine=InnoDB");
    c.execute("delete from tx");
    // The exception leaves the scope before any commit, so the guard's destructor rolls the insert
    // back.
    try {
        Transaction t(c);
        c.execute("insert into tx values (1)");
        throw std::runtime_error("user action failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(c.scalar("select count(*) from tx"), "0");
    {
        Transaction t(c);
        c.execute("insert into tx values (2)");
        t.commit();
    }
    EXPECT_EQ(c.scalar("select count(*) from tx"), "1");
}

TEST(Transaction, NestedGuardsJoinTheOuterOne)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("create table if not exists tx2 (v int, fila int not null auto_increment primary key invisible) engine=InnoDB");
    c.execute("delete from tx2");
    {
        // An inner guard does not commit the outer work on its own ("start transaction" would).
        Transaction outer(c);
        c.execute("insert into tx2 values (1)");
        {
            Transaction inner(c);
            c.execute("insert into tx2 values (2)");
            // The inner commit does not end the transaction. The outer guard, left without a
            // commit, rolls back both inserts.
            inner.commit();
        }
        EXPECT_TRUE(c.inTransaction());
    }
    EXPECT_EQ(c.scalar("select count(*) from tx2"), "0");
    EXPECT_FALSE(c.inTransaction());

    // An inner step that failed makes the outer commit refuse and undo everything.
    Transaction outer(c);
    c.execute("insert into tx2 values (3)");
    try {
        // The exception destroys the inner guard without a commit, and that makes the outer commit
        // fail.
        Transaction inner(c);
        c.execute("insert into tx2 values (4)");
        throw std::runtime_error("inner step failed");
    } catch (const std::runtime_error&) {
    }
    // The refused commit throws, rolls back rows 3 and 4, and leaves no transaction open.
    EXPECT_THROW(outer.commit(), DbError);
    EXPECT_EQ(c.scalar("select count(*) from tx2"), "0");
    EXPECT_FALSE(c.inTransaction());
}
