// Issuing and cancelling invoices: the records they leave, their chain, what the database refuses,
// and two PCs issuing at the same moment.
#include "InvoiceFixture.h"

#include "platform/db/DbError.h"
#include "verifactu/Chain.h"
#include "verifactu/Formats.h"
#include "verifactu/Huella.h"
#include "verifactu/Verification.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;
using namespace velmora::verifactu;
using velmora::test::Line;

namespace {

// All tests share one database connection, and the tables are reset only once per suite. Each test
// therefore uses its own invoice keys (series A, B, C and P), and records left by earlier tests
// stay in company 1's chain. Companies 1 and 3 are in the mode; company 2 is not.
class Records : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db::Connection& c = conn();
        test::resetVerifactuTables(c);
        test::addCompany(c, 1, "B12345674");
        test::addCompany(c, 2, "B76543210", false);
        test::addCompany(c, 3, "A99999999");
    }
    static db::Connection& conn()
    {
        // A function-local static, created on the first call and then reused by every test.
        static db::Connection c(test::TestDatabase::settings());
        return c;
    }
    db::Connection& c = conn();
    // A NULL result comes back as "?", so it can still be compared as text.
    std::string count(const std::string& sql) { return c.scalar(sql).value_or("?"); }
};

TEST_F(Records, IssuingChainsAltaRecordsAndIsDoneOnce)
{
    // Each call of the clock returns the next second, so two issues get timestamps one second
    // apart.
    const Clock clock = test::tickingClock();
    const InvoiceKey a1{1, "A", 1}, a2{1, "A", 2};
    // Each line's VAT is rounded on its own: 21% of 0.5 is 10.5 cents, which rounds to 11. The 21%
    // group therefore has base 100.50 and cuota 21.11, the 10% group has 50.00 and 5.00, and the
    // totals are 26.11 and 176.61.
    test::addInvoice(c, a1, {{21, 100}, {10, 50}, {21, 0.5}});
    // 4% of 10.10 is 40.4 cents, which rounds to 40, giving a cuota of 0.40 and a total of 10.50.
    test::addInvoice(c, a2, {{4, 10.1}});
    ASSERT_EQ(issueInvoice(c, a1, clock), IssueOutcome::Issued);
    ASSERT_EQ(issueInvoice(c, a2, clock), IssueOutcome::Issued);
    // The second issue is refused as done, and the chain below still holds only two records.
    EXPECT_EQ(issueInvoice(c, a1, clock), IssueOutcome::AlreadyIssued);
    EXPECT_EQ(invoiceState(c, a1).issued, true);
    EXPECT_EQ(invoiceState(c, a1).cancelled, false);

    const std::vector<Registro> chain = readChain(c, "B12345674");
    ASSERT_EQ(chain.size(), 2u);
    const Registro& first = chain[0];
    EXPECT_EQ(first.numSerie, "A / 1");
    EXPECT_EQ(first.tipoFactura, "F1");
    EXPECT_EQ(first.nombreEmisor, "EMPRESA 1 SL");
    EXPECT_EQ(first.destinatarioNif, "A12345678");
    EXPECT_EQ(first.destinatarioNombre, "FRUTAS DEL SUR SA");
    EXPECT_EQ(first.idVersion, "1.0");
    EXPECT_EQ(first.tipoHuella, "01");
    EXPECT_EQ(first.sistemaNombre, "Velmora");
    ASSERT_EQ(first.desglose.size(), 2u);
    // Rates, bases and cuotas are held in hundredths, and the breakdown is ordered by rate: 10%
    // before 21%.
    EXPECT_EQ(first.desglose[0].tipo, 1000);
    EXPECT_EQ(first.desglose[0].base, 5000);
    EXPECT_EQ(first.desglose[0].cuota, 500);
    EXPECT_EQ(first.desglose[1].base, 10050);
    EXPECT_EQ(first.desglose[1].cuota, 2111);  // 21.00 + 0.11
    EXPECT_EQ(amountText(first.cuotaTotal), "26.11");
    EXPECT_EQ(amountText(first.importeTotal), "176.61");
    EXPECT_TRUE(first.primerRegistro);
    EXPECT_EQ(first.fechaHoraHuso, "2027-01-04T10:00:00+01:00");
    // The huella over the text the agency's rules give, built here independently.
    EXPECT_EQ(first.huella, huella(AltaHuella{"B12345674", "A / 1", "04-01-2027", "F1", "26.11", "176.61", "",
                                              "2027-01-04T10:00:00+01:00"}));

    const Registro& second = chain[1];
    EXPECT_FALSE(second.primerRegistro);
    // Each record names the id, huella and number of the record before it.
    EXPECT_EQ(second.anteriorId, first.id);
    EXPECT_EQ(second.anteriorHuella, first.huella);
    EXPECT_EQ(second.anteriorNumSerie, "A / 1");
    EXPECT_EQ(second.huella, huella(AltaHuella{"B12345674", "A / 2", "04-01-2027", "F1", "0.40", "10.50",
                                               first.huella, "2027-01-04T10:00:01+01:00"}));
    // A new record waits to be sent.
    EXPECT_EQ(count("select estado_envio from registros_facturacion where id=" + std::to_string(second.id)), "pendiente");

    const ChainCheck check = verifyChain(c, "B12345674");
    EXPECT_EQ(check.checked, 2);
    EXPECT_FALSE(check.broken) << *check.broken;
}

TEST_F(Records, AnInvoiceWithoutAmountsOrOfACompanyOutOfTheModeGetsNoRecord)
{
    const InvoiceKey empty{1, "A", 50}, other{2, "A", 1};
    test::addInvoice(c, empty, {});
    test::addInvoice(c, other, {{21, 100}});
    // An invoice with no lines is refused with a DbError and gets no record.
    EXPECT_THROW(issueInvoice(c, empty), db::DbError);
    EXPECT_EQ(issueInvoice(c, other), IssueOutcome::ModeOff);
    EXPECT_FALSE(invoiceState(c, empty).issued);
    EXPECT_FALSE(invoiceState(c, other).issued);
    EXPECT_EQ(count("select count(*) from registros_facturacion where idfactura=50 or idempresa=2"), "0");
    // Out of the mode the invoice stays as free as ever.
    EXPECT_NO_THROW(c.execute("update facturas set fecha='2027-02-01' where idempresa=2 and serie='A' and id=1"));
    EXPECT_NO_THROW(c.execute("delete from facturas where idempresa=2 and serie='A' and id=1"));
}

TEST_F(Records, TheDatabaseRefusesChangesToRecordsAndToIssuedInvoices)
{
    const InvoiceKey k{1, "B", 1};
    test::addInvoice(c, k, {{21, 200}});
    ASSERT_EQ(issueInvoice(c, k), IssueOutcome::Issued);
    // Ids of the record and of the line just made, substituted for {R} and {L} below.
    const std::string rec = count("select max(id) from registros_facturacion where serie='B'");
    const std::string lineId = count("select max(id) from facturas_detalles where serie='B'");

    const char* refused[] = {
        "delete from registros_facturacion where id={R}",
        "delete from registros_facturacion_desglose where idregistro={R}",
        "update registros_facturacion set importe_total=1 where id={R}",
        "update registros_facturacion set huella=repeat('0',64) where id={R}",
        "update registros_facturacion set fecha_hora_huso='2027-01-01T00:00:00+01:00' where id={R}",
        "update registros_facturacion_desglose set base=1 where idregistro={R}",
        "update facturas set fecha='2027-03-03' where idempresa=1 and serie='B' and id=1",
        "update facturas set nomcliente='OTRO' where idempresa=1 and serie='B' and id=1",
        "update facturas set id=2 where idempresa=1 and serie='B' and id=1",
        "update facturas set emitida=0 where idempresa=1 and serie='B' and id=1",
        "delete from facturas where idempresa=1 and serie='B' and id=1",
        "update facturas_detalles set precio=1, total=1 where id={L}",
        "update facturas_detalles set idfactura=9 where id={L}",
        "delete from facturas_detalles where id={L}",
        "insert into facturas_detalles (idempresa, serie, idfactura, total, iva, tipoiva) values (1,'B',1,5,1.05,21)",
    };
    // A copy is taken so the placeholder can be replaced in place; each statement holds at most
    // one mark.
    for (std::string sql : refused) {
        for (const auto& [mark, value] : {std::pair{std::string("{R}"), rec}, std::pair{std::string("{L}"), lineId}})
            if (const auto at = sql.find(mark); at != std::string::npos)
                sql.replace(at, mark.size(), value);
        EXPECT_THROW(c.execute(sql), db::DbError) << sql;
    }
    // What may still change: the sending state, whether the invoice is paid.
    EXPECT_EQ(c.execute("update registros_facturacion set estado_envio='enviado', fecha_envio=now() where id=" + rec), 1u);
    EXPECT_EQ(c.execute("update facturas set cobrado=1 where idempresa=1 and serie='B' and id=1"), 1u);
    // 200 net plus 42 VAT on a single line: the refused insert added nothing.
    EXPECT_EQ(count("select concat(f.total, '/', count(*)) from facturas f join facturas_detalles d on "
                    "d.idempresa=f.idempresa and d.serie=f.serie and d.idfactura=f.id where f.serie='B' and f.id=1"),
              "242/1");
    EXPECT_FALSE(verifyChain(c, "B12345674").broken);
}

TEST_F(Records, CancellingAddsAnAnulacionKeepsTheInvoiceAndReleasesItsNotes)
{
    const Clock clock = test::tickingClock();
    const InvoiceKey k{3, "C", 4};
    test::addInvoice(c, k, {{10, 30}});
    c.execute("insert into albaranes (idempresa, serie, id, idcliente, idfactura, facturado, documento) "
              "values (3, 'C', 11, 1, 4, 1, 'Factura Nº: 4')");
    // Cancelling needs an issued invoice.
    EXPECT_THROW(cancelInvoice(c, k, clock), db::DbError);  // not issued yet: nothing to cancel
    ASSERT_EQ(issueInvoice(c, k, clock), IssueOutcome::Issued);
    cancelInvoice(c, k, clock);
    EXPECT_THROW(cancelInvoice(c, k, clock), db::DbError);  // once only

    EXPECT_TRUE(invoiceState(c, k).cancelled);
    EXPECT_EQ(count("select count(*) from facturas_detalles where idempresa=3 and serie='C' and idfactura=4"), "1");
    // The albarán is freed: idfactura and documento become NULL and facturado becomes 0, which
    // reads as "-0-".
    EXPECT_EQ(count("select concat(coalesce(idfactura,'-'), facturado, coalesce(documento,'-')) from albaranes "
                    "where idempresa=3 and id=11"),
              "-0-");
    const std::vector<Registro> chain = readChain(c, "A99999999");
    ASSERT_EQ(chain.size(), 2u);
    const Registro& anulacion = chain[1];
    EXPECT_EQ(anulacion.tipoRegistro, "anulacion");
    EXPECT_EQ(anulacion.numSerie, "C / 4");
    // The anulación hashes the alta's huella, one clock tick after it.
    EXPECT_EQ(anulacion.huella, huella(AnulacionHuella{"A99999999", "C / 4", "04-01-2027", chain[0].huella,
                                                       "2027-01-04T10:00:01+01:00"}));
    EXPECT_EQ(verifyChain(c, "A99999999").checked, 2);
    EXPECT_FALSE(verifyChain(c, "A99999999").broken);
}

TEST_F(Records, TwoPcsIssuingAtOnceLeaveOneUnbrokenChain)
{
    constexpr int perPc = 12;
    // 24 invoices: pc1 issues the odd numbers and pc2 the even ones.
    for (int n = 1; n <= 2 * perPc; ++n)
        test::addInvoice(c, {1, "P", n}, {{21, 10.0 * n}});
    // Records from earlier tests are counted so the expected chain length can add to them.
    const long long before = std::stoll(count("select count(*) from registros_facturacion where idemisor='B12345674'"));

    db::Connection pc1(test::TestDatabase::settings()), pc2(test::TestDatabase::settings());
    std::vector<std::string> errors(2);
    // Each thread writes only its own error string, and an empty string means every issue
    // succeeded.
    const auto issueEvery = [](db::Connection& pc, int first, std::string& error) {
        try {
            for (int n = first; n <= 2 * perPc; n += 2)
                issueInvoice(pc, {1, "P", n});
        } catch (const std::exception& e) {
            error = e.what();
        }
    };
    std::thread a([&] { issueEvery(pc1, 1, errors[0]); });
    std::thread b([&] { issueEvery(pc2, 2, errors[1]); });
    a.join();
    b.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");

    const ChainCheck check = verifyChain(c, "B12345674");
    EXPECT_FALSE(check.broken) << *check.broken;
    EXPECT_EQ(check.checked, before + 2 * perPc);
    // Each record after the first names a different predecessor, so two records issued at the same
    // moment never chained to the same one.
    EXPECT_EQ(count("select count(distinct anterior_id) from registros_facturacion where idemisor='B12345674' and "
                    "anterior_id is not null"),
              std::to_string(check.checked - 1));
}

}  // namespace
