// The line to the server drops as a multi-step action commits: before the server hears the commit
// (nothing was stored: the user is told so) or after it committed (the program finds the action done
// when it reconnects, and it is there once). Never left uncertain, never done twice.
#include "NotesFixture.h"

#include "CommitCutter.h"

#include "sales/AccountingExport.h"
#include "sales/NoteInvoicing.h"

#include "platform/db/DbError.h"

#include <functional>

using namespace velmora;

namespace {

struct Action {
    const char* name;
    std::function<void(db::Connection&)> prepare;
    std::function<void(db::Connection&)> act;
    const char* effect;  // a statement whose answer shows whether the action is there
    const char* done;
    const char* notDone;
};

const sales::NoteKey note10{1, "A", 10};

// Note A/10's invoice, how many invoices series A has, and its invoice counter.
constexpr const char* invoicing =
    "select concat(ifnull(idfactura,'-'),' ',(select count(*) from facturas where serie='A'),' ',"
    "(select num_factura from series_numericas where ide=1 and id='A')) from albaranes where serie='A' and id=10";
// Note A/10's invoice and how many lines invoice A/30 has.
constexpr const char* inInvoice30 =
    "select concat(ifnull(idfactura,'-'),' ',(select count(*) from facturas_detalles where serie='A' and"
    " idfactura=30)) from albaranes where serie='A' and id=10";

void addInvoice30(db::Connection& c)
{
    c.execute("insert into facturas (idempresa,serie,id,idcliente) values (1,'A',30,1)");
}

const Action actions[] = {
    {"Facturar", [](db::Connection& c) { c.execute("update series_numericas set num_factura=7 where id='A'"); },
     [](db::Connection& c) { sales::invoiceNote(c, note10); }, invoicing, "7 1 8", "- 0 7"},
    {"AddNote", addInvoice30, [](db::Connection& c) { sales::addNoteToInvoice(c, note10, 30); }, inInvoice30, "30 4",
     "- 0"},
    {"RemoveNote",
     [](db::Connection& c) {
         addInvoice30(c);
         sales::addNoteToInvoice(c, note10, 30);
     },
     [](db::Connection& c) { sales::takeNoteOutOfInvoice(c, note10); }, inInvoice30, "- 0", "30 4"},
    {"AccountingExport", [](db::Connection& c) { c.execute("insert into conta_subcta (cuenta) values ('viejo')"); },
     [](db::Connection& c) { sales::subaccountLines(c); },
     "select concat(count(*),' ',sum(cuenta='viejo')) from conta_subcta", "7 0", "1 1"},
};

void PrintTo(const Action& a, std::ostream* out)
{
    *out << a.name;
}

using Moment = test::CommitCutter::Moment;

class LostAnswer : public test::NotesTest, public ::testing::WithParamInterface<std::tuple<Action, Moment>> {};

TEST_P(LostAnswer, TheActionIsDoneOnceOrNotAtAllAndTheProgramKnowsWhich)
{
    const auto& [action, moment] = GetParam();
    for (const char* table : {"facturas_detalles", "facturas_iva", "facturas", "conta_subcta", "conta_diario"})
        c.execute(std::string("delete from ") + table);
    action.prepare(c);

    test::CommitCutter line({0, test::TestDatabase::settings().socket}, moment, [] {},
                            test::CommitCutter::Afterwards::LineBack);
    db::ConnectionSettings s = test::TestDatabase::settings();
    s.socket.clear();
    s.host = "127.0.0.1";
    s.port = line.port();
    db::Connection cut(s);

    std::string failure;
    try {
        action.act(cut);
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbErrorKind::NotDone) << e.what();
        EXPECT_NE(std::string(e.what()).find("no se ha guardado nada"), std::string::npos) << e.what();
        failure = e.what();
    }
    ASSERT_TRUE(line.cutDone());
    if (moment == Moment::AfterTheServerAnswered) {
        EXPECT_EQ(failure, "") << "it landed, and the program should have found it";
        EXPECT_EQ(value(action.effect), action.done);
    } else {
        EXPECT_NE(failure, "");
        EXPECT_EQ(value(action.effect), action.notDone);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineDrops, LostAnswer,
    ::testing::Combine(::testing::ValuesIn(actions),
                       ::testing::Values(Moment::BeforeTheServerHearsIt, Moment::AfterTheServerAnswered)),
    [](const ::testing::TestParamInfo<std::tuple<Action, Moment>>& p) {
        return std::string(std::get<0>(p.param).name) +
               (std::get<1>(p.param) == Moment::AfterTheServerAnswered ? "_Landed" : "_NeverHeard");
    });

}  // namespace
