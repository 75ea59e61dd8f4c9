// The totals, VAT rows, receipt amounts and stock that the database keeps, for every way lines
// change: single-row posts, INSERT ... SELECT, UPDATE ... WHERE and DELETE ... WHERE over many
// lines, lines moved between documents, header deletes and renumbering.
#include "SchemaTesting.h"

#include "platform/db/SqlNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::test::schema;

namespace {

const DocRef kA1{1, "A", 1};  // the document the cases work on
const DocRef kA2{1, "A", 2};  // same company and series, starts empty
const DocRef kB1{1, "B", 1};  // same number, other series
const DocRef kE2{2, "A", 1};  // same series and number, other company
// Resets create all four documents and expectAllInStep checks each one. A statement that touches
// the wrong company, series or number therefore shows up on a neighbour.
const DocRef kAll[] = {kA1, kA2, kB1, kE2};

// One connection serves every test in the file. Nothing here rolls back, so each test starts by
// resetting the tables it reads.
db::Connection& conn()
{
    static db::Connection c(velmora::test::TestDatabase::settings());
    return c;
}

// A line as a screen posts it: one row, amounts computed before writing.
void postLine(const DocKind& k, const DocRef& d, double tipo, double cantidad, double precio,
              double descuento, double bultos)
{
    // Amounts are computed in double before writing, with no rounding. Example: 10 x 2.5 at 10 %
    // gives base 25, discount 2.5 and total 22.5, and at rate 21, VAT 4.725. Article and
    // description are fixed, so lines differ only by amounts and rate.
    const double base = cantidad * precio, dto = descuento / 100 * base, total = base - dto;
    conn().execute(expand(k, "insert into {L} (idempresa,serie,{N},idarticulo,descripcion,bultos,cantidad,"
                             "precio,descuento,base,totaldescuento,total,tipoiva,iva) values (") +
                   std::to_string(d.empresa) + ",'" + d.serie + "'," + std::to_string(d.id) +
                   ",'1001','TOMATE RAMA'," + db::sqlNumber(bultos) + "," + db::sqlNumber(cantidad) +
                   "," + db::sqlNumber(precio) + "," + db::sqlNumber(descuento) + "," +
                   db::sqlNumber(base) + "," + db::sqlNumber(dto) + "," + db::sqlNumber(total) + "," +
                   db::sqlNumber(tipo) + "," + db::sqlNumber(tipo / 100 * total) + ")");
}

// Four documents; A/1 holds 25 - 10 % at 21, 12 at 10 and 100 at 21; B/1 and the other
// company's A/1 hold one line each, A/2 none.
void resetDocuments(const DocKind& k)
{
    // Clearing headers, lines and VAT rows leaves nothing from the previous case. Headers are
    // inserted before the lines, so each post adds to an existing header.
    conn().execute("delete from " + k.header);
    conn().execute("delete from " + k.lines);
    conn().execute("delete from " + k.vat);
    for (const DocRef& d : kAll)
        conn().execute("insert into " + k.header + " (idempresa,serie,id,idcliente) values (" +
                       std::to_string(d.empresa) + ",'" + d.serie + "'," + std::to_string(d.id) + ",1)");
    // These give A/1 net 22.5 + 12 + 100 = 134.5 and VAT 4.725 + 1.2 + 21 = 26.925, split as 12 at
    // rate 10 and 122.5 at rate 21, with 2.5 of line discount.
    postLine(k, kA1, 21, 10, 2.5, 10, 2);
    postLine(k, kA1, 10, 3, 4, 0, 1);
    postLine(k, kA1, 21, 1, 100, 0, 5);
    // B/1 holds 100 at 21 and the other company's A/1 holds 30 at 10, so the moving cases can show
    // what each receives.
    postLine(k, kB1, 21, 2, 50, 0, 1);
    postLine(k, kE2, 10, 1, 30, 0, 1);
}

// What one document must hold after a case: net, VAT total, the sum of line discounts and its VAT
// rows by rate.
struct Expected {
    DocRef doc;
    double neto;
    double totaliva;
    double descuentoLin;
    std::vector<VatRow> vat;
};

void expectValues(const DocKind& k, const Expected& e)
{
    // The expected total is net plus VAT, and the line-discount sum is given twice. Bultos is
    // copied from what is stored, so package counts are never compared here.
    const Kept stored = keptStored(conn(), k, e.doc);
    Kept want{e.neto, e.totaliva, e.neto + e.totaliva, e.descuentoLin, e.descuentoLin, stored.bultos, e.vat};
    expectSameKept(stored, want, "explicit values of " + describe(e.doc));
}

// A/1 right after resetDocuments. It is reused by every case that must leave A/1 as posted.
const Expected kA1AsPosted{kA1, 134.5, 26.925, 2.5, {{10, 12, 1.2}, {21, 122.5, 25.725}}};
// Starts with a space so it can follow "where" directly. {N} is the kind's document-number column
// in the lines table.
const std::string kInA1 = " idempresa=1 and serie='A' and {N}=1";

// Statements run in order after a reset, with the documents and values they must leave.
struct LineCase {
    std::string name;
    std::vector<std::string> statements;
    std::vector<Expected> expected;
};

// Worked examples: the rate-10 line at 24 gives net 22.5 + 24 + 100 = 146.5 and VAT 28.125. Moved
// to B/1, that line makes B/1 100 + 12 = 112 with VAT 21 + 1.2 = 22.2. A line with only total 40
// counts as rate 0, adding 40 to the net and a VAT row of 40 at 0. Text-only lines, NULL or zero,
// leave A/1 as posted.
const std::vector<LineCase> kLineCases = {
    {"single-row posts at rates 21 and 10", {}, {kA1AsPosted}},
    {"single-row update of one line's amounts",
     {"update {L} set cantidad=6, base=24, total=24, iva=2.4 where" + kInA1 + " and tipoiva=10"},
     {{kA1, 146.5, 28.125, 2.5, {{10, 24, 2.4}, {21, 122.5, 25.725}}}}},
    {"single-row delete",
     {"delete from {L} where" + kInA1 + " and tipoiva=10"},
     {{kA1, 122.5, 25.725, 2.5, {{21, 122.5, 25.725}}}}},
    {"deleting the last line leaves zero totals and no VAT rows",
     {"delete from {L} where" + kInA1 + " and tipoiva=10", "delete from {L} where" + kInA1 + " and cantidad=10",
      "delete from {L} where" + kInA1},
     {{kA1, 0, 0, 0, {}}}},
    {"insert ... select of three lines into another document",
     {"insert into {L} (idempresa,serie,{N},idarticulo,descripcion,bultos,cantidad,precio,descuento,base,"
      "totaldescuento,total,tipoiva,iva) select idempresa,serie,2,idarticulo,descripcion,bultos,cantidad,"
      "precio,descuento,base,totaldescuento,total,tipoiva,iva from {L} where" + kInA1},
     {kA1AsPosted, {kA2, 134.5, 26.925, 2.5, {{10, 12, 1.2}, {21, 122.5, 25.725}}}}},
    {"update ... where over many lines",
     {"update {L} set tipoiva=10, iva=total/10 where" + kInA1},
     {{kA1, 134.5, 13.45, 2.5, {{10, 134.5, 13.45}}}}},
    {"delete ... where over many lines",
     {"delete from {L} where" + kInA1 + " and tipoiva=21"},
     {{kA1, 12, 1.2, 0, {{10, 12, 1.2}}}}},
    {"cost columns leave the totals alone",
     {"update {L} set coste_transporte=cantidad*0.5, coste_comision=total*0.05, coste_otros=0.1 where" + kInA1},
     {kA1AsPosted}},
    {"a line moved to another document updates both",
     {"update {L} set {N}=2 where" + kInA1 + " and tipoiva=10"},
     {{kA1, 122.5, 25.725, 2.5, {{21, 122.5, 25.725}}}, {kA2, 12, 1.2, 0, {{10, 12, 1.2}}}}},
    {"a line moved to another series updates both",
     {"update {L} set serie='B' where" + kInA1 + " and tipoiva=10"},
     {{kA1, 122.5, 25.725, 2.5, {{21, 122.5, 25.725}}}, {kB1, 112, 22.2, 0, {{10, 12, 1.2}, {21, 100, 21}}}}},
    {"a line moved to another company updates both",
     {"update {L} set idempresa=2 where" + kInA1 + " and tipoiva=10"},
     {{kA1, 122.5, 25.725, 2.5, {{21, 122.5, 25.725}}}, {kE2, 42, 4.2, 0, {{10, 42, 4.2}}}}},
    {"text-only lines change nothing",
     {"insert into {L} (idempresa,serie,{N},descripcion,tipoiva) values (1,'A',1,'Albaran 7 de fecha:05/03/2026',0)",
      "insert into {L} (idempresa,serie,{N},descripcion,tipoiva,descuento,base,totaldescuento,total,iva) "
      "values (1,'A',1,'Albaran 8 de fecha:06/03/2026',0,0,0,0,0,0)"},
     {kA1AsPosted}},
    {"a rate-0 line with an amount has its own VAT row",
     {"insert into {L} (idempresa,serie,{N},cantidad,precio,base,totaldescuento,total,tipoiva,iva) "
      "values (1,'A',1,1,100,100,0,100,0,0)"},
     {{kA1, 234.5, 26.925, 2.5, {{0, 100, 0}, {10, 12, 1.2}, {21, 122.5, 25.725}}}}},
    {"NULL rate and NULL amounts count as 0",
     {"insert into {L} (idempresa,serie,{N},total) values (1,'A',1,40)"},
     {{kA1, 174.5, 26.925, 2.5, {{0, 40, 0}, {10, 12, 1.2}, {21, 122.5, 25.725}}}}},
};

// Every test here runs once for delivery notes and once for invoices, which must keep their values
// by the same rules.
class KeptDocumentValues : public ::testing::TestWithParam<DocKind> {
protected:
    const DocKind& kind() const { return GetParam(); }
    // Covers the documents a case does not touch as well as those it does.
    void expectAllInStep()
    {
        for (const DocRef& d : kAll)
            expectKeptInStep(conn(), kind(), d);
    }
};

// Each case resets first, as all cases share one database, and SCOPED_TRACE labels failures with
// the case name. Statements pass through expand, so one text serves both kinds.
TEST_P(KeptDocumentValues, FollowEveryWayLinesChange)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        resetDocuments(kind());
        for (const std::string& statement : c.statements)
            conn().execute(expand(kind(), statement));
        expectAllInStep();
        for (const Expected& e : c.expected)
            expectValues(kind(), e);
    }
}

// A header inserted with values but no lines keeps them. The insert writes no VAT rows and does
// not replace 12.1 with zero.
TEST_P(KeptDocumentValues, HeaderWithoutLinesKeepsWhatItWasInsertedWith)
{
    resetDocuments(kind());
    conn().execute(expand(kind(), "insert into {H} (idempresa,serie,id,idcliente,neto,totaliva,total) "
                                  "values (1,'A',9,1,10,2.1,12.1)"));
    EXPECT_DOUBLE_EQ(number(conn(), expand(kind(), "select total from {H} where idempresa=1 and serie='A' and id=9")), 12.1);
    EXPECT_EQ(count(conn(), expand(kind(), "{V} where ide=1 and serie='A' and {N}=9")), 0);
}

// Lines for A/5 are posted before its header exists, so the header insert must pick up their
// totals: 2 x 10 = 20 at rate 21, with VAT 4.2.
TEST_P(KeptDocumentValues, HeaderWrittenAfterItsLinesTakesTheirTotals)
{
    resetDocuments(kind());
    const DocRef late{1, "A", 5};
    postLine(kind(), late, 21, 2, 10, 0, 1);
    conn().execute(expand(kind(), "insert into {H} (idempresa,serie,id,idcliente) values (1,'A',5,1)"));
    expectKeptInStep(conn(), kind(), late);
    expectValues(kind(), {late, 20, 4.2, 0, {{21, 20, 4.2}}});
}

// descuento_total adds the header discounts, 3 + 1.5 = 4.5, to the line discounts, 2.5 after
// reset. A line of 1 x 10 at 50 % then adds 5, giving 7.5 + 4.5, while descuento_com stays 3.
TEST_P(KeptDocumentValues, DocumentDiscountsStayAndAddUp)
{
    resetDocuments(kind());
    conn().execute(expand(kind(), "update {H} set descuento_com=3, descuento_pp=1.5 where idempresa=1 and serie='A' and id=1"));
    EXPECT_NEAR(number(conn(), expand(kind(), "select descuento_total from {H} where idempresa=1 and serie='A' and id=1")),
                2.5 + 4.5, kTolerance);
    postLine(kind(), kA1, 21, 1, 10, 50, 0);
    EXPECT_NEAR(number(conn(), expand(kind(), "select descuento_com from {H} where idempresa=1 and serie='A' and id=1")),
                3, kTolerance);
    EXPECT_NEAR(number(conn(), expand(kind(), "select descuento_total from {H} where idempresa=1 and serie='A' and id=1")),
                7.5 + 4.5, kTolerance);
    expectAllInStep();
}

// Deleting A/1 removes its lines and VAT rows. B/1 and the other company's A/1 keep their single
// line and their values.
TEST_P(KeptDocumentValues, DeletingAHeaderDeletesItsLinesAndVatRowsOnly)
{
    resetDocuments(kind());
    conn().execute(expand(kind(), "delete from {H} where idempresa=1 and serie='A' and id=1"));
    EXPECT_EQ(count(conn(), expand(kind(), "{L} where" + kInA1)), 0);
    EXPECT_EQ(count(conn(), expand(kind(), "{V} where ide=1 and serie='A' and {N}=1")), 0);
    for (const DocRef& d : {kB1, kE2}) {
        EXPECT_EQ(count(conn(), kind().lines + " where " + docWhere(d, "idempresa", kind().number)), 1) << describe(d);
        expectKeptInStep(conn(), kind(), d);
    }
    // The keeping goes on after the cascade.
    postLine(kind(), kB1, 10, 1, 10, 0, 0);
    expectKeptInStep(conn(), kind(), kB1);
}

// Renumbering A/1 to 7 carries its three lines and VAT rows along, with the values as posted. A
// later line at rate 4 shows that keeping follows the new number.
TEST_P(KeptDocumentValues, RenumberedHeaderKeepsItsLines)
{
    resetDocuments(kind());
    conn().execute(expand(kind(), "update {H} set id=7 where idempresa=1 and serie='A' and id=1"));
    const DocRef moved{1, "A", 7};
    EXPECT_EQ(count(conn(), expand(kind(), "{L} where" + kInA1)), 0);
    EXPECT_EQ(count(conn(), expand(kind(), "{V} where ide=1 and serie='A' and {N}=1")), 0);
    EXPECT_EQ(count(conn(), kind().lines + " where " + docWhere(moved, "idempresa", kind().number)), 3);
    expectKeptInStep(conn(), kind(), moved);
    expectValues(kind(), {moved, 134.5, 26.925, 2.5, {{10, 12, 1.2}, {21, 122.5, 25.725}}});
    postLine(kind(), moved, 4, 1, 25, 0, 0);
    expectKeptInStep(conn(), kind(), moved);
}

TEST_P(KeptDocumentValues, RefusedRenumberingChangesNothingAndKeepingGoesOn)
{
    resetDocuments(kind());
    // B/1 exists: the key refuses, and the lines moved by the trigger go back with the statement.
    EXPECT_THROW(conn().execute(expand(kind(), "update {H} set serie='B' where idempresa=1 and serie='A' and id=1")),
                 db::DbError);
    // After the refusal A/1 still has its three lines and B/1 its one, so nothing the trigger
    // moved stayed moved.
    EXPECT_EQ(count(conn(), expand(kind(), "{L} where" + kInA1)), 3);
    EXPECT_EQ(count(conn(), kind().lines + " where " + docWhere(kB1, "idempresa", kind().number)), 1);
    postLine(kind(), kA1, 10, 1, 8, 0, 0);
    expectKeptInStep(conn(), kind(), kA1);
    expectKeptInStep(conn(), kind(), kB1);
}

TEST_P(KeptDocumentValues, FailedHeaderDeleteChangesNothingAndKeepingGoesOn)
{
    resetDocuments(kind());
    // A line that refuses to go makes the cascade fail half-way.
    conn().execute(expand(kind(), "create trigger test_protected_line before delete on {L} for each row "
                                  "if old.descripcion='NO BORRAR' then signal sqlstate '45000' "
                                  "set message_text='línea protegida'; end if"));
    // The guard drops the test trigger when the test's scope ends, so later tests and the other
    // kind's run do not inherit it.
    struct DropTrigger {
        ~DropTrigger() { conn().execute("drop trigger if exists test_protected_line"); }
    } dropTrigger;
    conn().execute(expand(kind(), "insert into {L} (idempresa,serie,{N},descripcion,total,iva,tipoiva) "
                                  "values (1,'A',1,'NO BORRAR',5,1.05,21)"));
    // The cascade reaches the protected line and fails, so the header stays along with all four
    // lines, three posted plus the protected one.
    EXPECT_THROW(conn().execute(expand(kind(), "delete from {H} where idempresa=1 and serie='A' and id=1")), db::DbError);
    EXPECT_EQ(count(conn(), expand(kind(), "{H} where idempresa=1 and serie='A' and id=1")), 1);
    EXPECT_EQ(count(conn(), expand(kind(), "{L} where" + kInA1)), 4);
    // @velmora_keep_paused must read 0 after the failed delete, whether it was never set or was
    // reset. The post that follows then shows that the kept values still follow the lines.
    EXPECT_EQ(conn().scalar("select coalesce(@velmora_keep_paused, 0)"), "0");
    postLine(kind(), kA1, 10, 1, 8, 0, 0);
    expectKeptInStep(conn(), kind(), kA1);
}

// Test names take each kind's name, so a failure shows which kind it came from.
INSTANTIATE_TEST_SUITE_P(Documents, KeptDocumentValues, ::testing::Values(kNote, kInvoice),
                         [](const auto& p) { return p.param.name; });

// Invoices and the delivery notes invoiced into them.
class InvoiceNotes : public ::testing::Test {
protected:
    // resetDocuments(kInvoice) supplies invoices A/1, A/2 and B/1 of company 1 and A/1 of company
    // 2. Every note below that names invoice 1 therefore has a header in its own company and
    // series.
    void SetUp() override
    {
        resetDocuments(kInvoice);
        conn().execute("delete from albaranes");
        // Notes 1 and 2 of A went into invoice A/1; B/1 and the other company's A/3 name
        // invoice number 1 of their own series and company.
        conn().execute("insert into albaranes (idempresa,serie,id,idcliente,idfactura,facturado,documento) values "
                       "(1,'A',1,1,1,1,'Factura Nº: 1'),(1,'A',2,1,1,1,'Factura Nº: 1'),(1,'A',3,1,null,0,null),"
                       "(1,'B',1,1,1,1,'Factura Nº: 1'),(2,'A',3,1,1,1,'Factura Nº: 1')");
    }
    std::vector<Row> notes()
    {
        return rows(conn(), "select idempresa,serie,id,idfactura,facturado,documento from albaranes "
                            "order by idempresa,serie,id");
    }
    // Builds the row notes() returns for one note. An open note has NULL invoice and text with
    // facturado 0; an invoiced one has facturado 1 and 'Factura Nº: ' followed by its number.
    static Row note(int e, const char* s, int id, std::optional<int> factura)
    {
        if (!factura)
            return {std::to_string(e), s, std::to_string(id), std::nullopt, "0", std::nullopt};
        return {std::to_string(e), s, std::to_string(id), std::to_string(*factura), "1",
                "Factura Nº: " + std::to_string(*factura)};
    }
};

// Only company 1, series A notes naming invoice 1 are released. B/1 and the other company's note 3
// also name number 1, but they keep their link.
TEST_F(InvoiceNotes, DeletingAnInvoiceReleasesItsNotesOfTheSameCompanyAndSeries)
{
    conn().execute("delete from facturas where idempresa=1 and serie='A' and id=1");
    EXPECT_EQ(notes(), (std::vector<Row>{note(1, "A", 1, std::nullopt), note(1, "A", 2, std::nullopt),
                                         note(1, "A", 3, std::nullopt), note(1, "B", 1, 1), note(2, "A", 3, 1)}));
}

// The new number 4 is written into both notes, the document text included.
TEST_F(InvoiceNotes, RenumberedInvoiceKeepsItsNotes)
{
    conn().execute("update facturas set id=4 where idempresa=1 and serie='A' and id=1");
    EXPECT_EQ(notes(), (std::vector<Row>{note(1, "A", 1, 4), note(1, "A", 2, 4), note(1, "A", 3, std::nullopt),
                                         note(1, "B", 1, 1), note(2, "A", 3, 1)}));
}

// A series change releases the notes instead of moving them. The invoice, now C/1, must still have
// its kept values in step.
TEST_F(InvoiceNotes, InvoiceMovedToAnotherSeriesReleasesItsNotes)
{
    conn().execute("update facturas set serie='C' where idempresa=1 and serie='A' and id=1");
    EXPECT_EQ(notes(), (std::vector<Row>{note(1, "A", 1, std::nullopt), note(1, "A", 2, std::nullopt),
                                         note(1, "A", 3, std::nullopt), note(1, "B", 1, 1), note(2, "A", 3, 1)}));
    expectKeptInStep(conn(), kInvoice, {1, "C", 1});
}

// Goods receipts: line amounts and stock from the line itself, totals from the lines.
void resetReceipts()
{
    // Receipt 1 holds C1, 10 x 2.5 = 25 at 21 giving 30.25, and C2, 4 x 10 = 40 at 10 giving 44,
    // for a total of 74.25. Receipt 2 is supplier 4's and receipt 3 is the other company's. Stock
    // is never written, so it starts at each line's quantity.
    conn().execute("delete from entradas");
    conn().execute("delete from entradas_detalle");
    conn().execute("insert into entradas (idempresa,id,fecha,idproveedor,documento) values "
                   "(1,1,'2026-03-02',3,'FV-1'),(1,2,'2026-03-03',4,'FV-2'),(2,3,'2026-03-03',3,'FV-3')");
    conn().execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,cantidad,precio,tipo_iva,lote) "
                   "values (1,1,'C1','CAJA',10,2.5,21,'L1')");
    conn().execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,cantidad,precio,tipo_iva,lote) "
                   "values (1,1,'C2','BANDEJA',4,10,10,'L2')");
    conn().execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,cantidad,precio,tipo_iva) "
                   "values (1,2,'C3','FILM',1,7,4)");
    conn().execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,cantidad,precio,tipo_iva) "
                   "values (2,3,'C4','MALLA',100,0.09,21)");
}

// Reads by code alone, which works because each code here is on a single line.
double stockOf(const std::string& codigo)
{
    return number(conn(), "select stock from entradas_detalle where codigo='" + codigo + "'");
}

// Statements run after a reset, with receipt 1's expected total and the expected stock of some
// lines.
struct ReceiptCase {
    std::string name;
    std::vector<std::string> statements;
    double receipt1Total;                // totalentrada of receipt 1 afterwards
    std::vector<std::pair<std::string, double>> stock;  // line code, stock
};

// Worked examples: price 3 on C1 gives 30 x 1.21 = 36.3, plus 44, for 80.3. Rate 4 on both lines
// gives 26 + 41.6 = 67.6. With stock set to 4 of 10, a quantity of 12 shifts stock by +2 to 6.
// Moving C2 away leaves 30.25.
const std::vector<ReceiptCase> kReceiptCases = {
    {"single-row posts", {}, 74.25, {{"C1", 10}, {"C2", 4}}},
    {"a new price changes amounts, not stock",
     {"update entradas_detalle set precio=3 where codigo='C1'"}, 80.3, {{"C1", 10}}},
    {"a new quantity shifts stock by the difference",
     {"update entradas_detalle set cantidad=12 where codigo='C1'"}, 80.3, {{"C1", 12}}},
    {"stock already used stays used when the quantity changes",
     {"update entradas_detalle set stock=4 where codigo='C1'", "update entradas_detalle set cantidad=12 where codigo='C1'"},
     80.3, {{"C1", 6}}},
    {"single-row delete", {"delete from entradas_detalle where codigo='C2'"}, 30.25, {{"C1", 10}}},
    {"insert ... select of lines into another receipt",
     {"insert into entradas_detalle (idempresa,identrada,codigo,descripcion,cantidad,precio,tipo_iva,lote) "
      "select idempresa,2,concat(codigo,'-2'),descripcion,cantidad,precio,tipo_iva,lote from entradas_detalle "
      "where identrada=1"},
     74.25, {{"C1-2", 10}, {"C2-2", 4}}},
    {"update ... where over many lines",
     {"update entradas_detalle set tipo_iva=4 where idempresa=1 and identrada=1"}, 67.6, {{"C1", 10}}},
    {"delete ... where over many lines", {"delete from entradas_detalle where idempresa=1 and identrada=1"}, 0, {}},
    {"a line moved to another receipt updates both",
     {"update entradas_detalle set identrada=2 where codigo='C2'"}, 30.25, {{"C2", 4}}},
};

// Each case resets and runs its statements. Every receipt is then checked against its lines, along
// with receipt 1's total and the listed stock.
TEST(KeptReceiptValues, FollowEveryWayLinesChange)
{
    for (const ReceiptCase& c : kReceiptCases) {
        SCOPED_TRACE(c.name);
        resetReceipts();
        for (const std::string& statement : c.statements)
            conn().execute(statement);
        expectReceiptsInStep(conn());
        EXPECT_NEAR(number(conn(), "select totalentrada from entradas where idempresa=1 and id=1"), c.receipt1Total,
                    kTolerance);
        for (const auto& [codigo, stock] : c.stock)
            EXPECT_NEAR(stockOf(codigo), stock, kTolerance) << codigo;
    }
}

// Lines take idproveedor from their receipt: 3 on receipt 1, and 4 when inserted into or moved to
// receipt 2. Once receipt 2's header changes supplier, 6 reaches all of its lines.
TEST(KeptReceiptValues, LinesRepeatTheirReceiptsSupplier)
{
    resetReceipts();
    EXPECT_EQ(conn().scalar("select group_concat(distinct idproveedor) from entradas_detalle where identrada=1"), "3");
    conn().execute("insert into entradas_detalle (idempresa,identrada,codigo) select 1,2,'C9'");
    EXPECT_EQ(conn().scalar("select idproveedor from entradas_detalle where codigo='C9'"), "4");
    conn().execute("update entradas_detalle set identrada=2 where codigo='C1'");
    EXPECT_EQ(conn().scalar("select idproveedor from entradas_detalle where codigo='C1'"), "4");
    conn().execute("update entradas set idproveedor=6 where idempresa=1 and id=2");
    EXPECT_EQ(conn().scalar("select group_concat(distinct idproveedor) from entradas_detalle where identrada=2"), "6");
    expectReceiptsInStep(conn());
}

// Receipt 1's two lines go with it and the other two stay. A later insert into receipt 2 shows
// that keeping still runs.
TEST(KeptReceiptValues, DeletingAReceiptDeletesItsLinesOnly)
{
    resetReceipts();
    conn().execute("delete from entradas where idempresa=1 and id=1");
    EXPECT_EQ(count(conn(), "entradas_detalle where identrada=1"), 0);
    EXPECT_EQ(count(conn(), "entradas_detalle"), 2);
    conn().execute("insert into entradas_detalle (idempresa,identrada,codigo,cantidad,precio,tipo_iva) "
                   "values (1,2,'C5',2,5,10)");
    expectReceiptsInStep(conn());
}

// Renumbering to 10 carries both lines and the 74.25 total. Deleting C2 afterwards must update the
// receipt under its new number.
TEST(KeptReceiptValues, RenumberedReceiptKeepsItsLines)
{
    resetReceipts();
    conn().execute("update entradas set id=10 where idempresa=1 and id=1");
    EXPECT_EQ(count(conn(), "entradas_detalle where idempresa=1 and identrada=10"), 2);
    EXPECT_NEAR(number(conn(), "select totalentrada from entradas where idempresa=1 and id=10"), 74.25, kTolerance);
    conn().execute("delete from entradas_detalle where codigo='C2'");
    expectReceiptsInStep(conn());
}

}  // namespace
