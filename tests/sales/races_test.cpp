// Two PCs doing the same kind of action at once, many times each: on a cluster the second PC is on
// another node, where conflicts surface only at commit and the unit of work runs again.
#include "NotesFixture.h"
#include "TwoPCs.h"

#include "sales/AccountingExport.h"
#include "sales/InvoiceNumbering.h"
#include "sales/NoteDeletion.h"
#include "sales/NoteInvoicing.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <set>

using namespace velmora;

namespace {

constexpr int notesToInvoice = 100;

// One kind of action. `act` does it once as PC `pc` (0 or 1) for the `i`-th time and answers what
// it made ("" when it was refused as the action allows); any other failure ends that PC's run.
struct Race {
    const char* name;
    int perPC;
    std::function<void(db::Connection&)> prepare;
    std::function<std::string(db::Connection&, int pc, int i)> act;
    std::function<void(db::Connection&, const std::vector<std::string> (&made)[2])> check;
};

std::string saveProposedInvoice(db::Connection& c, int, int)
{
    db::Query facturas(c, "facturas");
    facturas.setSql("select * from facturas where idempresa=1 and serie='A' order by id desc");
    facturas.open();
    const long long proposed = sales::nextInvoiceNumber(c, 1, "A").value();
    facturas.append();
    facturas.fieldByName("idempresa").setInteger(1);
    facturas.fieldByName("serie").setString("A");
    facturas.fieldByName("id").setInteger(proposed);
    facturas.fieldByName("idcliente").setInteger(1);
    facturas.fieldByName("fecha").setDate(db::Date::today());
    sales::saveInvoiceHeader(facturas, proposed);
    return facturas.fieldByName("id").asString();
}

// The first PC goes up the notes, the second down: they meet on every note.
std::string invoiceNote(db::Connection& c, int pc, int i)
{
    const long long note = 100 + (pc == 0 ? i : notesToInvoice - 1 - i);
    try {
        return std::to_string(sales::invoiceNote(c, {1, "A", note}));
    } catch (const db::DbError& e) {
        if (std::string(e.what()).find("ya está facturado") == std::string::npos)
            throw;
        return "";
    }
}

// Notes A/100… with two lines each, of two customers; the invoice counter of series A at 50.
void notesInSeriesA(db::Connection& c)
{
    c.execute("update series_numericas set num_factura=50 where ide=1 and id='A'");
    std::string notes, lines;
    for (int n = 100; n < 100 + notesToInvoice; ++n) {
        const std::string N = std::to_string(n), customer = n % 2 ? "1" : "2";
        notes += std::string(notes.empty() ? "" : ",") + "(1,'A'," + N + ",'2026-03-01'," + customer + ",0)";
        lines += std::string(lines.empty() ? "" : ",") + "(1,'A'," + N + ",'A12','Zumo',1," + N + "," + N +
                 "," + N + ",10,0)," + "(1,'A'," + N + ",'B5','Agua',2,1,2,2,21,0.42)";
    }
    c.execute("insert into albaranes (idempresa,serie,id,fecha,idcliente,facturado) values " + notes);
    c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,descripcion,cantidad,precio,"
              "base,total,tipoiva,iva) values " + lines);
}

// The first PC deletes the notes going up ("Borrar"), the second invoices them going down: each
// note ends deleted or invoiced, and what one PC finds already done by the other is refused.
std::string deleteOrInvoiceNote(db::Connection& c, int pc, int i)
{
    const long long note = 100 + (pc == 0 ? i : notesToInvoice - 1 - i);
    if (pc == 0)
        return sales::deleteNote(c, {1, "A", note}) == sales::NoteDeletion::Deleted ? std::to_string(note) : "";
    try {
        sales::invoiceNote(c, {1, "A", note});
        return std::to_string(note);
    } catch (const db::DbError& e) {
        if (std::string(e.what()).find("ya no existe") == std::string::npos)
            throw;
        return "";
    }
}

// The first PC exports its invoices, the second a choice without any (its journal is empty, so
// nothing it deletes or writes there meets the first's rows) and answers both files as written.
std::string exportInvoices(db::Connection& c, int pc, int)
{
    QTemporaryDir dir;
    const auto invoices = sales::invoicesOf(c, std::string("select * from facturas where serie=") +
                                                   (pc == 0 ? "'A'" : "'Z'") + " order by id");
    sales::exportToAccounting(c, invoices, {[&](const QString& name) { return std::optional(dir.filePath(name)); }, {}});
    std::string files;
    for (const char* name : {"subcta.txt", "diario.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("not written: ") + name);
        files += f.readAll().toStdString() + "|";
    }
    return files;
}

std::vector<std::string> column(db::Connection& c, const std::string& sql)
{
    std::vector<std::string> out;
    db::Result r = c.select(sql);
    while (r.next())
        out.emplace_back(r.isNull(0) ? "NULL" : std::string(r.text(0)));
    return out;
}

const Race races[] = {
    {"NewInvoicesInOneSeries", 200,
     [](db::Connection& c) {
         c.execute("update series_numericas set num_factura=30 where ide=1 and id='A'");
     },
     saveProposedInvoice,
     [](db::Connection& c, const std::vector<std::string> (&made)[2]) {
         std::set<std::string> all(made[0].begin(), made[0].end());
         all.insert(made[1].begin(), made[1].end());
         EXPECT_EQ(all.size(), 400u) << "a number given twice";
         EXPECT_EQ(c.scalar("select num_factura from series_numericas where ide=1 and id='A'"), "430");
         EXPECT_EQ(c.scalar("select concat(count(*),' ',min(id),' ',max(id)) from facturas where serie='A'"),
                   "400 30 429");
     }},
    {"Facturar", notesToInvoice,
     notesInSeriesA,
     invoiceNote,
     [](db::Connection& c, const std::vector<std::string> (&made)[2]) {
         std::vector<std::string> all;
         for (const auto& pc : made)
             for (const std::string& n : pc)
                 if (!n.empty())
                     all.push_back(n);
         EXPECT_EQ(all.size(), std::size_t(notesToInvoice)) << "every note invoiced once, by one PC or the other";
         EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "a number given twice";
         EXPECT_EQ(c.scalar("select num_factura from series_numericas where ide=1 and id='A'"),
                   std::to_string(50 + notesToInvoice));
         // Every note points at one invoice, which has its customer and exactly its lines.
         EXPECT_EQ(column(c, "select concat(a.id,' ',ifnull(a.idfactura,'-'),' ',a.facturado) from albaranes a"
                             " where a.serie='A' and a.id>=100 and not (a.facturado=1 and exists (select 1 from"
                             " facturas f where f.idempresa=1 and f.serie='A' and f.id=a.idfactura and"
                             " f.idcliente=a.idcliente))"),
                   std::vector<std::string>{});
         EXPECT_EQ(column(c, "select concat(idfactura,': ',group_concat(distinct ifnull(idalbaran,'-')),' ',count(*))"
                             " from facturas_detalles where serie='A' group by idfactura"
                             " having count(distinct idalbaran)<>1 or count(*)<>3"),
                   std::vector<std::string>{});
         EXPECT_EQ(column(c, "select concat(d.idfactura,' ',d.idalbaran) from facturas_detalles d join albaranes a on"
                             " a.idempresa=d.idempresa and a.serie=d.serie and a.id=d.idalbaran"
                             " where d.serie='A' and a.idfactura<>d.idfactura"),
                   std::vector<std::string>{});
         // The invoices' totals are their notes'.
         EXPECT_EQ(column(c, "select concat(f.id,' ',f.total,' ',a.total) from facturas f join albaranes a on"
                             " a.idempresa=f.idempresa and a.serie=f.serie and a.idfactura=f.id"
                             " where f.serie='A' and f.total<>a.total"),
                   std::vector<std::string>{});
     }},
    {"BorrarAndFacturar", notesToInvoice, notesInSeriesA, deleteOrInvoiceNote,
     [](db::Connection& c, const std::vector<std::string> (&made)[2]) {
         std::set<std::string> deleted, invoiced;
         for (const std::string& n : made[0])
             if (!n.empty())
                 deleted.insert(n);
         for (const std::string& n : made[1])
             if (!n.empty())
                 invoiced.insert(n);
         EXPECT_EQ(deleted.size() + invoiced.size(), std::size_t(notesToInvoice)) << "a note neither or both";
         // What is left is exactly the invoiced notes, with their lines; nothing of a deleted one.
         std::vector<std::string> left = column(c, "select id from albaranes where serie='A' and id>=100 and"
                                                   " facturado=1 and idfactura is not null order by id");
         EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), invoiced);
         EXPECT_EQ(c.scalar("select count(*) from albaranes where serie='A' and id>=100"),
                   std::to_string(invoiced.size()));
         EXPECT_EQ(c.scalar("select count(*) from albaranes_detalles where serie='A' and idalbaran>=100"),
                   std::to_string(2 * invoiced.size()));
         EXPECT_EQ(c.scalar("select count(*) from facturas where serie='A'"), std::to_string(invoiced.size()));
     }},
    {"AccountingExports", 10,
     [](db::Connection& c) {
         c.execute("delete from conta_diario");
         c.execute("delete from conta_subcta");
         c.execute("update empresas set verifactu=0");
         c.execute("insert into facturas (idempresa,serie,id,fecha,idcliente,nomcliente) values"
                   " (1,'A',1,'2026-03-01',1,'Frutas Norte SL'),(1,'A',2,'2026-03-02',2,'Exenta SL'),"
                   " (1,'B',1,'2026-03-03',1,'Frutas Norte SL')");
         c.execute("insert into facturas_detalles (idempresa,serie,idfactura,descripcion,cantidad,precio,tipoiva,"
                   "base,total,iva) values (1,'A',1,'Zumo',10,1,10,10,10,1),(1,'A',2,'Agua',5,2,21,10,10,2.1),"
                   " (1,'B',1,'Zumo',3,1,10,3,3,0.3)");
     },
     exportInvoices,
     [](db::Connection& c, const std::vector<std::string> (&made)[2]) {
         // What each PC's export writes when it is alone.
         for (int pc : {0, 1}) {
             const std::string alone = exportInvoices(c, pc, 0);
             ASSERT_EQ(made[pc].size(), 10u);
             for (const std::string& files : made[pc])
                 EXPECT_EQ(files, alone) << "PC " << pc;
         }
     }},
};

void PrintTo(const Race& r, std::ostream* out)
{
    *out << r.name;
}

class Races : public test::NotesTest, public ::testing::WithParamInterface<Race> {};

TEST_P(Races, EveryActionOfTwoPCsAtOnceEndsWhole)
{
    const Race& race = GetParam();
    for (const char* table : {"facturas_detalles", "facturas_iva", "facturas", "conta_diario", "conta_subcta"})
        c.execute(std::string("delete from ") + table);
    race.prepare(c);
    std::vector<std::string> made[2];
    const auto failures = test::twoPCsAtOnce(
        race.perPC, [&](db::Connection& connection, int pc, int i) { made[pc].push_back(race.act(connection, pc, i)); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    race.check(c, made);
}

INSTANTIATE_TEST_SUITE_P(TwoPCs, Races, ::testing::ValuesIn(races),
                         [](const ::testing::TestParamInfo<Race>& p) { return std::string(p.param.name); });

}  // namespace
