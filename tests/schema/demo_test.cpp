// The demo data loads consistently, and the statements the screens send verbatim (invoicing,
// printing, listing, stock recomputation, traceability) run against it under the session's SQL
// mode, with the kept values following.
#include "SchemaTesting.h"

#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::test::schema;

namespace {

// One connection is shared by every test in the file and opened on first use. The writing tests
// open their transactions on this same connection, and rolling those back is what leaves the demo
// data as loaded for the other tests.
db::Connection& conn()
{
    static db::Connection c(velmora::test::TestDatabase::settings());
    return c;
}

class Demo : public ::testing::Test {
protected:
    // Loads demo.sql once for the whole suite. A failure is caught and its message kept, so each
    // test then fails in SetUp with that message instead of running against data that did not
    // load.
    static void SetUpTestSuite()
    {
        try {
            velmora::test::TestDatabase::loadScript(velmora::test::TestDatabase::schemaDir() + "/demo.sql");
        } catch (const std::exception& e) {
            loadError() = e.what();
        }
    }
    // An empty stored error means the script loaded. Any message fails the test before its body
    // runs and shows up in the comparison.
    void SetUp() override { ASSERT_EQ(loadError(), "") << "demo.sql did not load"; }
    // A function-local static carries the message from the static suite setup to every test's
    // SetUp.
    static std::string& loadError()
    {
        static std::string error;
        return error;
    }

    // Lists every header row of the kind's header table as document references, in whatever order
    // the database returns them. Company and number are read as integers and the series as text.
    static std::vector<DocRef> documents(const DocKind& k)
    {
        std::vector<DocRef> out;
        for (const Row& r : rows(conn(), "select idempresa,serie,id from " + k.header))
            out.push_back({std::stoi(*r[0]), *r[1], std::stoi(*r[2])});
        return out;
    }
    // Reads the values kept on the stored document through the same connection the tests write on.
    // Inside a test's transaction it therefore sees that test's uncommitted changes.
    static Kept kept(const DocKind& k, const DocRef& d) { return keptStored(conn(), k, d); }
};

// Each demo delivery note and invoice must have kept totals that match its lines. There must be at
// least five of each kind, so the loop is not passing over an almost empty table; receipts, at
// least six, are then checked the same way.
TEST_F(Demo, DocumentsAndReceiptsHaveTheirKeptValuesInStep)
{
    for (const DocKind& k : {kNote, kInvoice}) {
        const std::vector<DocRef> docs = documents(k);
        EXPECT_GE(docs.size(), 5u) << k.name;
        for (const DocRef& d : docs)
            expectKeptInStep(conn(), k, d);
    }
    EXPECT_GE(count(conn(), "entradas"), 6);
    expectReceiptsInStep(conn());
}

TEST_F(Demo, LinesAreComputedTheWayTheScreensComputeThem)
{
    // Delivery-note lines unrounded, invoice lines typed on the invoice screen to the cent.
    EXPECT_EQ(count(conn(), "albaranes_detalles where abs(base-cantidad*precio)>1e-9 "
                            "or abs(totaldescuento-descuento/100*base)>1e-9 or abs(total-(base-totaldescuento))>1e-9 "
                            "or abs(iva-tipoiva/100*total)>1e-9"),
              0);
    // Example: 7 x 0.333 gives 2.331, so such a line must store base 2.33. The VAT is rounded the
    // same way, while totaldescuento is not held to rounding here.
    EXPECT_EQ(count(conn(), "facturas_detalles where idempresa=1 and serie='A' and idfactura in (1,4) and "
                            "(abs(base-round(cantidad*precio,2))>1e-9 or abs(total-(base-totaldescuento))>1e-9 "
                            "or abs(iva-round(tipoiva/100*total,2))>1e-9)"),
              0);
    // Rates 21 and 10 in one document, invoiced and open notes, exempt customers at rate 0.
    EXPECT_GE(count(conn(), "(select ide,serie,idalbaran from albaranes_iva where tipo in (10,21) "
                            "group by ide,serie,idalbaran having count(*)=2) t"),
              1);
    // At least three invoiced notes and three open ones, so both states have data for the screens'
    // statements.
    EXPECT_GE(count(conn(), "albaranes where facturado=1"), 3);
    EXPECT_GE(count(conn(), "albaranes where idfactura is null and facturado=0"), 3);
    // The rate-0 case may come from an invoice VAT row with a positive base or from a note VAT
    // row; one of the two is enough.
    EXPECT_GE(count(conn(), "facturas_iva where tipo=0 and base>0") + count(conn(), "albaranes_iva where tipo=0"), 1);
}

// The link is checked from both sides: from the note to its invoice header, and from each copied
// invoice line back to a note that still points at that same invoice.
TEST_F(Demo, InvoicedNotesAndInvoicesAgree)
{
    // Every invoiced note names an invoice of its company and series, in the text too.
    EXPECT_EQ(count(conn(), "albaranes a where idfactura is not null and (facturado<>1 or "
                            "documento<>concat('Factura Nº: ',idfactura) or not exists (select 1 from facturas f "
                            "where f.idempresa=a.idempresa and f.serie=a.serie and f.id=a.idfactura))"),
              0);
    // Lines copied by the dialog name a note that went into that invoice.
    EXPECT_EQ(count(conn(), "facturas_detalles d where idalbaran is not null and not exists (select 1 from albaranes a "
                            "where a.idempresa=d.idempresa and a.serie=d.serie and a.id=d.idalbaran and "
                            "a.idfactura=d.idfactura)"),
              0);
}

TEST_F(Demo, SeriesCountersFollowTheDocuments)
{
    // Each counter holds the next number to hand out: one past the highest number used in that
    // company and series, or 1 when there is none, since coalesce turns the missing max into 0.
    // Example: notes A/1 to A/7 require num_albaran 8. One wrong counter is enough to count the
    // row.
    EXPECT_EQ(count(conn(), "series_numericas s where num_albaran<>1+coalesce((select max(id) from albaranes "
                            "where idempresa=s.ide and serie=s.id),0) or num_factura<>1+coalesce((select max(id) "
                            "from facturas where idempresa=s.ide and serie=s.id),0)"),
              0);
    // One default series per company, listed first by the delivery-note screen.
    EXPECT_EQ(rows(conn(), "select ide,id from series_numericas order by activo desc,fechainicio desc,id").at(0),
              (Row{"1", "A"}));
}

// Repeats the traceability query: from a receipt line's article code and lot, it finds the
// weighings whose materials used that lot, then their orders, customers and delivery destinations.
TEST_F(Demo, TraceabilityFollowsAReceivedLotToTheOrders)
{
    // The values the receipt screen hands over for the first line of receipt FV26-0041.
    const Row line = rows(conn(), "select p.nombre_corto,e.documento,d.id_propio,d.lote from entradas e "
                                  "join entradas_detalle d on d.idempresa=e.idempresa and d.identrada=e.id "
                                  "join proveedores p on p.Idempresa=e.idempresa and p.id=e.idproveedor "
                                  "where e.documento='FV26-0041'").at(0);
    // The four values are quoted before being spliced in, both as literal output columns and, for
    // code and lot, as the filter of the subquery.
    const std::string proveedor = conn().quote(*line[0]), documento = conn().quote(*line[1]),
                      codigo = conn().quote(*line[2]), lote = conn().quote(*line[3]);
    const std::vector<Row> found = rows(conn(),
        "select " + proveedor + " as proveedor," + documento + " as documento," + codigo + " as codigo," + lote +
        " as lote,ea.id,idea,fecha,p.iddestino,origen,idorigen,parcela,lotes_detalle,idalbaran,c.nombre,"
        "p.pedidocliente,cd.descripcion as destino  from ea_pesadas ea,pedidos p,clientes c,clientes_destinos cd"
        " where c.idempresa=cd.idempresa and c.id=cd.idcliente and cd.codigo=p.iddestino and ea.idempresa=p.ide and "
        "ea.pedidocliente=p.id and p.idcliente=c.id and c.idempresa=ea.idempresa and ea.id in (select DISTINCT(idea) "
        "from ea_materiales where lote=" + lote + " and idaf=(select id from articulosf where codigo=" + codigo +
        ")) order by ea.id");
    ASSERT_EQ(found.size(), 4u);  // weighing 4 used the lot twice and is listed once
    // Column positions follow the select list: 0 is the supplier, 3 the lot, 4 the weighing id, 12
    // the note, 13 the customer and 15 the destination. Rows come ordered by weighing, hence ids 1
    // to 4.
    const char* ids[] = {"1", "2", "3", "4"};
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i][0], "CARTONAJES ANDARAX");
        EXPECT_EQ(found[i][3], "CA-260112");
        EXPECT_EQ(found[i][4], ids[i]);
    }
    EXPECT_EQ(found[0][13], "FRUTAS HERMANOS GARCÍA S.L.");
    EXPECT_EQ(found[0][15], "FRUTAS GARCÍA - ALMACÉN CENTRAL");
    EXPECT_EQ(found[0][12], "A/1");
    // The order lines served by that note hold its series and number.
    EXPECT_EQ(count(conn(), "pedidosdetalle where ide=1 and idalbaran='A/1'"), 1);
    // Four demo order lines have served no note yet, so adding orders to demo.sql changes this
    // count.
    EXPECT_EQ(count(conn(), "pedidosdetalle where idalbaran is null"), 4);
}

TEST_F(Demo, GroupedPrintStatementsRunAndSumTheLines)
{
    // As the data layer sends them: the link condition before GROUP BY.
    const std::string note =
        "select idempresa,idalbaran,sum(cantidad) as cantidad,precio,descuento,sum(base) as base,descripcion,cal,"
        "sum(bultos) as bultos,tipoiva,sum(iva) as iva,sum(total) as total,id,'' as idarticulo,sum(totaldescuento) "
        "as totaldescuento,'' as lote,serie,coste_transporte,coste_otros ,coste_comision from albaranes_detalles "
        "where idempresa=1 and serie='A' and idalbaran=1 group by idempresa,idalbaran,descripcion,cal,precio order by id";
    // The grouped total column (index 11) must add up to the note's kept net. Grouping merges
    // lines with equal description, quality and price, and must neither lose nor double an amount.
    // Because total is base minus the line discount, the sum matches neto, not the total with VAT.
    double neto = 0;
    for (const Row& r : rows(conn(), note))
        neto += toNumber(r[11]);
    EXPECT_NEAR(neto, kept(kNote, {1, "A", 1}).neto, kTolerance);

    const std::string invoice =
        "select idempresa,idfactura,sum(cantidad) as cantidad,precio,descuento,sum(base) as base,descripcion,cal,"
        "sum(bultos) as bultos,tipoiva,sum(iva) as iva,sum(total) as total,id,'' as idarticulo,sum(totaldescuento) "
        "as totaldescuento,'' as lote,serie,idalbaran ,coste_transporte,coste_otros,coste_comision from "
        "facturas_detalles where idempresa=1 and serie='A' and idfactura=3 group by idempresa,idfactura,descripcion,"
        "cal,precio,idalbaran order by id";
    // The invoice version also groups by idalbaran, so lines of different notes stay apart even
    // when description and price match. Its first row by id is the text line written for note 1.
    const std::vector<Row> grouped = rows(conn(), invoice);
    neto = 0;
    for (const Row& r : grouped)
        neto += toNumber(r[11]);
    EXPECT_NEAR(neto, kept(kInvoice, {1, "A", 3}).neto, kTolerance);
    EXPECT_EQ(grouped.at(0)[6], "Albaran 1 de fecha:05/03/2026");
    // The ungrouped print statement must return every line of invoice A/3, one row each.
    EXPECT_EQ(rows(conn(), "select * from facturas_detalles where idempresa=1 and serie='A' and idfactura=3 order by id")
                  .size(),
              count(conn(), "facturas_detalles where idempresa=1 and serie='A' and idfactura=3"));
    // The bank account printed on delivery notes.
    EXPECT_EQ(conn().scalar("SELECT concat(banco,' ',cciban,'-',ccentidad,'-',ccoficina,'-',ccdc,'-',cccc) FROM "
                            "cuentas_bancarias where ide=1 and id=1"),
              "CAJA AGRARIA DE ALMERÍA ES21-3058-0100-27-2718000123");
}

TEST_F(Demo, InvoiceListingStatementsRun)
{
    // Dates are written with slashes, as the listing sends them. The range covers every demo
    // invoice, so the unfiltered listing must return the whole table.
    const std::string where = " where fecha>='2000/1/1' and fecha<='2099/12/31'";
    const std::vector<Row> all = rows(conn(), "select * from facturas " + where + " order by serie desc,id desc");
    EXPECT_EQ(static_cast<long long>(all.size()), count(conn(), "facturas"));
    // The customer tax id and destination filters each match a known number of demo invoices.
    EXPECT_EQ(rows(conn(), "select * from facturas " + where + " and nif='B04123456' order by serie desc,id desc").size(), 2u);
    EXPECT_EQ(rows(conn(), "select * from facturas " + where + " and nomdestino='PLATAFORMA MÁLAGA' order by serie desc,id desc")
                  .size(),
              1u);

    // The per-customer listing groups only by idcliente while selecting other columns, which runs
    // only under a SQL mode that allows it. The group sums must add up to the table total, so no
    // invoice falls outside a group.
    double sum = 0;
    for (const Row& r : rows(conn(), "select idempresa,idcliente,nif,nomcliente,sum(total) from facturas " + where +
                                         " group by idcliente order by nomcliente"))
        sum += toNumber(r[4]);
    EXPECT_NEAR(sum, number(conn(), "select sum(total) from facturas"), 1e-6);

    // Joining invoices to their VAT rows gives one row per VAT row. The count matches only if
    // every VAT row has its header inside the date range.
    EXPECT_EQ(static_cast<long long>(rows(conn(), "select * from facturas f,facturas_iva fi  " + where +
                                                      " and f.idempresa=fi.ide and f.serie=fi.serie and f.id=fi.idfactura "
                                                      "order by f.serie,fecha desc,f.id desc")
                                         .size()),
              count(conn(), "facturas_iva"));
    EXPECT_EQ(rows(conn(), "(select distinct(nif),nomcliente from facturas)\nunion\n(select ' ' as nif,' TODOS' as "
                           "nomcliente) order by nomcliente")
                  .at(0)[1],
              " TODOS");
    // The same check for the destination filter list.
    EXPECT_EQ(rows(conn(), "(select distinct(nomdestino) from facturas)\nunion\n(select ' TODOS' as nomdestino) "
                           "order by nomdestino")
                  .at(0)[0],
              " TODOS");
    // The accounting export's VAT rows of an invoice.
    EXPECT_EQ(rows(conn(), "select * from facturas_iva where ide=+1 and serie='A' and idfactura=3 order by tipo").size(), 2u);
}

// Repeats, statement by statement, the invoicing of a single note. The next number is taken from
// the series, the header is written from the note, the note is marked, the counter is advanced,
// the text line is written and the note's lines are copied.
TEST_F(Demo, InvoicingANoteGivesTheInvoiceTheNotesTotals)
{
    db::Transaction t(conn());  // never committed: the demo stays as it was for the other tests
    const DocRef note{1, "A", 6};
    // The new invoice's number is read from series A's counter, which is advanced further down.
    const int n = static_cast<int>(number(conn(), "select num_factura from series_numericas where ide=1 and id='A'"));
    const std::string N = std::to_string(n);
    conn().execute("insert into facturas (idempresa,serie,id,iddestino,idcliente,nif,fecha,nomcliente) select "
                   "idempresa,serie," + N + ",iddestino,idcliente,nif,curdate(),nomcliente from albaranes where "
                   "idempresa=1 and serie='A' and id=6");
    // The note must be marked before its lines are copied, because the copying statement finds the
    // note through idfactura=N. In the other order it would copy nothing.
    conn().execute("update albaranes set idfactura=" + N + ",facturado=1,documento='Factura Nº: " + N +
                   "' where idempresa=1 and serie='A' and id=6");
    conn().execute("update series_numericas set num_factura=num_factura+1 where ide=1 and id='A'");
    // A text-only line at rate 0 with no amounts, which must leave the invoice's kept values
    // untouched.
    conn().execute("insert into facturas_detalles (idempresa,serie,idfactura,descripcion,tipoiva) values (1,'A'," + N +
                   ",'Albaran 6 de fecha:13/03/2026',0)");
    conn().execute("insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,"
                   "cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total)\n (SELECT '1' as idempresa,'A' as "
                   "serie,'" + N + "' as idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,\nprecio,descuento,"
                   "totaldescuento,base,tipoiva,iva,total\n FROM albaranes_detalles where (idalbaran,idempresa,serie) "
                   "in (select id,idempresa,serie from albaranes where idfactura=" + N + " and idempresa=1 and "
                   "serie='A' and id=6))");
    const DocRef invoice{1, "A", n};
    // The invoice must be consistent with its own lines and, the text line adding nothing, equal
    // to the note it was made from.
    expectKeptInStep(conn(), kInvoice, invoice);
    Kept fromNote = kept(kNote, note);
    expectSameKept(kept(kInvoice, invoice), fromNote, "invoice made from note 6");
}

// Adds note 7 to the existing invoice A/2 as the dialog does, then takes it out again. After each
// step the invoice's kept values must follow its lines.
TEST_F(Demo, AddingAndTakingOutANoteKeepTheInvoiceInStep)
{
    db::Transaction t(conn());
    const DocRef invoice{1, "A", 2};
    const Kept before = kept(kInvoice, invoice);
    conn().execute("update albaranes set idfactura=2,facturado=1,documento='Factura Nº: 2' where idempresa=1 and serie='A' and id=7");
    // This text line carries explicit zeros for its amounts, unlike the one in the previous test,
    // which leaves them NULL.
    conn().execute("insert into facturas_detalles (idempresa,serie,idfactura,descripcion,tipoiva,descuento,base,"
                   "totaldescuento,total,iva) values (1,'A',2,'Albaran 7 de fecha:16/03/2026',0,0,0,0,0,0)");
    conn().execute("insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,"
                   "cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total,idalbaran)\n (SELECT '1' as "
                   "idempresa,'A' as serie,'2' as idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,\nprecio,"
                   "descuento,totaldescuento,base,tipoiva,iva,total,idalbaran\n FROM albaranes_detalles where "
                   "(idalbaran,idempresa,serie) in (select id,idempresa,serie from albaranes where idfactura=2 and "
                   "idempresa=1 and serie='A' and id=7))");
    expectKeptInStep(conn(), kInvoice, invoice);
    const Kept note7 = kept(kNote, {1, "A", 7});
    // Adding the note raises the invoice's net by exactly the note's net. Example: an invoice at
    // 100 plus a note at 40 must read 140.
    EXPECT_NEAR(kept(kInvoice, invoice).neto, before.neto + note7.neto, kTolerance);

    // The copied lines are found again by the article codes of note 7's lines. This delete must
    // run while note 7 still names invoice 2, because its subquery selects the note by
    // idfactura=2.
    conn().execute("delete from facturas_detalles where (idempresa,serie,idfactura,idarticulo) in \n (SELECT "
                   "idempresa,serie,'2' as idfactura,idarticulo FROM albaranes_detalles where (idempresa,serie,idalbaran) "
                   "in (select idempresa,serie,id from albaranes where idfactura=2 and idempresa=1 and serie='A' and id=7))");
    // Releasing the note clears all three link columns, giving back the open-note shape.
    conn().execute("update albaranes set idfactura=null,facturado=0,documento=null where idempresa=1 and serie='A' and id=7");
    expectKeptInStep(conn(), kInvoice, invoice);
    // No line of note 7 may be left behind on invoice 2.
    EXPECT_EQ(count(conn(), "facturas_detalles where idempresa=1 and serie='A' and idfactura=2 and idalbaran=7"), 0);
}

// Spreads transport and commission costs over note 4's lines as the cost screen does. The cost
// columns must never feed the kept totals.
TEST_F(Demo, CostSpreadingLeavesTheTotals)
{
    db::Transaction t(conn());
    const DocRef note{1, "A", 4};
    const Kept before = kept(kNote, note);
    // Transport goes only to lines with a lot, at 0.5 per unit, and commission at 5 % of each
    // line's total. Both skip the company's own commission and transport article codes. With the
    // 2200 lot units checked below, the transport spread comes to 1100.
    conn().execute("update albaranes_detalles set coste_transporte=cantidad*0.5 where lote is not null and idempresa=1 "
                   "and serie='A' and idalbaran=4 and idarticulo<>(select codcomision from empresas where id=1) and "
                   "idarticulo<>(select codtransporte from empresas where id=1)");
    conn().execute("update albaranes_detalles set coste_comision=total*0.05 where idempresa=1 and serie='A' and "
                   "idalbaran=4 and idarticulo<>(select codcomision from empresas where id=1) and "
                   "idarticulo<>(select codtransporte from empresas where id=1)");
    expectSameKept(kept(kNote, note), before, "note 4 after spreading");
    EXPECT_EQ(number(conn(), "select sum(cantidad) from albaranes_detalles where lote is not null and idempresa=1 and "
                             "serie='A' and idalbaran=4"),
              2200);
}

// Runs the stock recomputation: each article's stock becomes the sum of the stock left on receipt
// lines with its code in its company.
TEST_F(Demo, StockRecomputationSumsTheReceiptLines)
{
    db::Transaction t(conn());
    conn().execute("update articulosf af set stock=(select sum(stock) as stock from entradas_detalle where "
                   "id_propio=af.codigo and idempresa=af.idempresa group by id_propio )");
    EXPECT_NEAR(number(conn(), "select stock from articulosf where codigo='1010'"),
                number(conn(), "select sum(stock) from entradas_detalle where idempresa=1 and id_propio='1010'"),
                kTolerance);
    // An article with no receipt lines gets NULL, since the correlated subquery returns no row.
    // That NULL reaches the test as an empty optional.
    EXPECT_EQ(conn().scalar("select stock from articulosf where codigo='1002'"), std::nullopt);
}

TEST_F(Demo, DeliveryNoteExportListsEveryLine)
{
    // Lines with a lot are joined to lotes for the plot, and lines without a lot are added with a
    // blank plot. union ALL keeps rows that happen to be equal.
    const std::vector<Row> exported = rows(conn(),
        "(select a.*,ad.*,l.parcela from albaranes a,albaranes_detalles ad,lotes l where l.idempresa=ad.idempresa and "
        "l.codigo=ad.lote and a.idempresa=ad.idempresa and a.serie=ad.serie and a.id=ad.idalbaran)  union ALL "
        "(select a.*,ad.*,' ' as parcela from albaranes a,albaranes_detalles ad where ad.lote is null and "
        "a.idempresa=ad.idempresa and a.serie=ad.serie and a.id=ad.idalbaran) order by fecha desc");
    // The counts are equal only if each line with a lot matches exactly one lotes row of its
    // company. An unmatched lot would drop the line, and a repeated lot code would list it twice.
    EXPECT_EQ(static_cast<long long>(exported.size()), count(conn(), "albaranes_detalles"));
}

}  // namespace
