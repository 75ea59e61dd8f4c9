/*
 * Tests RecordFilter, which evaluates a WHERE-like text expression against one row in memory. The
 * helper matches() builds a filter over a fixed eight-column row, binds each field name to a
 * column index through a case-insensitive lookup, then evaluates it. The tests check truth values,
 * rejection of malformed text, literals produced by quote(), and agreement with the server's WHERE
 * on the same rows when the filter is applied through Query.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RecordFilter.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

using namespace velmora::db;

namespace {

// One row: id 15 (whole number), idempresa 1, importe 5.5, serie 'A', nombre 'Camión', codigo '0012',
// fecha 2026-01-05, nota NULL.
bool matches(std::string_view expression)
{
    // The keys are lower case because the resolver lowers the name before looking it up. "id
    // cliente" points at column 0, so the bracketed name with a blank in it resolves to id.
    const std::map<std::string, int> index{{"id", 0},     {"idempresa", 1}, {"importe", 2}, {"serie", 3},
                                           {"nombre", 4}, {"codigo", 5},    {"fecha", 6},   {"nota", 7},
                                           {"id cliente", 0}};
    // The positions must match the index map. Value{} is the NULL that the nota cases rely on.
    const std::vector<Value> row{15LL, 1LL, 5.5, std::string("A"), std::string("Camión"), std::string("0012"),
                                 Date{2026, 1, 5}, Value{}};
    RecordFilter f(expression);
    // Names are bound before matches() is called. A name missing from the map throws DbError with
    // its own text, so "missing=1" fails differently from a parse error.
    f.bind([&](const std::string& name) {
        std::string lower = name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const auto it = index.find(lower);
        if (it == index.end())
            throw DbError(0, "no such field " + name);
        return it->second;
    });
    // The getter receives the indexes that bind returned. Here those are 0 to 7, all inside the
    // eight-value row.
    return f.matches([&](int i) { return row[static_cast<std::size_t>(i)]; });
}

}  // namespace

TEST(RecordFilter, ExpressionsEvaluateOnARow)
{
    struct Case {
        const char* expression;
        bool matches;
    } cases[] = {
        {"id=15and idempresa=1 and serie='A'", true},  // a number touching a keyword
        {"id=15 and serie='A'", true},
        {"id=15 and serie='B'", false},
        {"ID=15 AND SERIE='a'", true},  // names and text without regard to case
        {"id = 15.0", true},
        {"id<>15 or not (serie='B')", true},
        {"not id=15", false},
        {"id>=15 and id<=15 and id>14 and id<16 and id!=16", true},
        {"importe=5.5 and importe>5 and importe<'6'", true},
        {"nombre='camion'", true},  // accents ignored, as the server compares
        {"nombre like 'cam%'", true},
        {"nombre like '_amió_'", true},  // _ is one character, multibyte ones too
        {"nombre like '%x%'", false},
        {"nombre not like '%x%'", true},
        {"codigo='12'", false},  // text against text compares as text
        {"codigo=12", true},     // against a number, as a number
        {"fecha='2026-01-05' and fecha='2026/1/5' and fecha>'2025-12-31' and fecha='20260105'", true},
        {"nota is null and serie is not null", true},
        {"nota=''", false},  // NULL satisfies no comparison
        {"nota<>''", false},
        {"(id=1 or id=15) and (serie='A' or serie='B')", true},
        {"[id cliente]=15", true},
        {"serie='it''s'", false},
        {"id=-15", false},
    };
    // Each expression is streamed into the failure message, so a wrong case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(matches(c.expression), c.matches) << c.expression;
}

TEST(RecordFilter, UnreadableExpressionsAreClearErrors)
{
    // Every string, including the empty one, must throw DbError with "Filtro no válido" in its
    // text. If the call returns instead, that entry counts as a failure.
    for (const char* bad : {"id=", "id=15 and", "(id=15", "id=15)", "serie='A", "id 15", "id=15 & serie='A'",
                            "id ! 15", "", "nota is 15", "[id=1", "id==5", "id=>5", "id=<5", "id<=>5"}) {
        try {
            matches(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const DbError& e) {
            EXPECT_NE(std::string(e.what()).find("Filtro no válido"), std::string::npos) << bad << ": " << e.what();
        }
    }
    // Only the exception type is checked here. The resolver's "no such field" message does not
    // carry the parse-error phrase.
    EXPECT_THROW(matches("missing=1"), DbError);
}

TEST(RecordFilter, QuotedLiteralsKeepAnyText)
{
    // The texts hold single quotes, doubled quotes, wildcard characters and a backslash. quote()
    // must turn each into a literal that equals exactly that text.
    for (std::string text : {"O'Brien", "''", "a' or 'x'='x", "100% _x_", "back\\slash"}) {
        const std::vector<Value> row{text};
        RecordFilter f("v=" + RecordFilter::quote(text));
        // Every name binds to column 0, so "v" reads the single-value row.
        f.bind([](const std::string&) { return 0; });
        EXPECT_TRUE(f.matches([&](int) { return row[0]; })) << text;
        // The same text with "x" appended must not match, which shows the comparison uses the
        // whole text and not a prefix.
        const std::vector<Value> other{text + "x"};
        EXPECT_FALSE(f.matches([&](int) { return other[0]; })) << text;
    }
}

// The filter keeps exactly the rows the server keeps for the same WHERE, or refuses the expression.
TEST(RecordFilter, KeepsTheServersRowsForTheSameWhere)
{
    Connection c(velmora::test::TestDatabase::settings());
    c.execute("drop table if exists rf_rows");
    // The rows mix NULLs, trailing blanks, Greek upper and lower case, ß, accented and plain
    // spellings, an empty string and date and datetime values. These are cases where text and date
    // comparison rules matter.
    c.execute("create table rf_rows (id int primary key, x varchar(20), n int, d double, f date, m datetime)");
    c.execute("insert into rf_rows values (1,'a',1,1.5,'2026-01-05','2026-01-05 10:30:00'),"
              "(2,null,null,null,null,null),(3,'A  ',0,-2,'2026-01-10','2026-01-10 00:00:00'),"
              "(4,'ωμέγα',12,0.1,'2025-12-31','2025-12-31 23:59:59'),(5,'ΩΜΕΓΑ',5,1e10,'2026-02-01',null),"
              "(6,'12abc',-3,3,'2026-01-10',null),(7,'Straße',7,7,null,null),(8,'strasse ',8,8,null,null),"
              "(9,'Camión',9,9,null,null),(10,'camion',10,10,null,null),(11,'',11,0,null,null)");
    // The list is opened once, and every filter below is applied in memory over the same fetched
    // rows.
    Query q(c);
    q.setSql("select * from rf_rows order by id");
    q.open();
    for (const char* where : {
             "not (x='a')", "not (x<>'a')", "not (n=1) or x is null", "x='a'", "x='a '", "x>'a'", "x<'b'",
             "x='ΩΜΈΓΑ'", "x='ωμεγα'", "x like 'a%'", "x like 'a'", "x like '%ß%'", "x='strasse'",
             "x='camion'", "x>'camio'", "x=12", "x=0", "x<1", "n=x", "f='2026/01/10'", "f>'2026/1/6'",
             "f>='26-01-05'", "f<'10/01/26'", "f='20260110'", "f<'2026-01-10' and not (f='2026-01-05')", "m>'2026/01/05'",
             "m='2026-01-10'", "m<'2026.01.05 10:30:01'", "d=0.1", "d>1.4 and d<1.6", "not (d=3 or n=7)",
             "not (x='a' and n=1)", "not (x='a' or n=1)", "(x is null) or not (f is null and n>8)",
             "x='' or x is null", "not x like 'a%'"}) {
        q.setFilter(where);
        q.setFiltered(true);
        std::vector<std::string> ours, servers;
        // Walking from first() to eof() visits only the rows the filter keeps.
        for (q.first(); !q.eof(); q.next())
            ours.push_back(q.fieldByName("id").asString());
        // The server runs the same text as its WHERE, ordered by id like the list, so both sides
        // are comparable as lists of id strings.
        Result r = c.select(std::string("select id from rf_rows where ") + where + " order by id");
        while (r.next())
            servers.emplace_back(r.text(0));
        EXPECT_EQ(ours, servers) << where;
    }
    // A literal the server would not read as a date keeps no row there: refused rather than silently empty.
    for (const char* unreadable : {"f='05/01/2026'", "f<'5/1/26'", "m='mañana'"}) {
        // Filtering is switched off before each attempt. The expected DbError may come from
        // setFilter or from turning filtering on, since both are inside the checked block.
        q.setFiltered(false);
        EXPECT_THROW(
            {
                q.setFilter(unreadable);
                q.setFiltered(true);
            },
            DbError)
            << unreadable;
    }
}
