// `velmora --verificar-registros --empresa N` over a chain altered behind the program's back.
#include "InvoiceFixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::verifactu;

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome verify(const char* empresa)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_PROGRAM),
            {QStringLiteral("--verificar-registros"), QStringLiteral("--empresa"), QString::fromLatin1(empresa)});
    if (!p.waitForFinished(60000))
        return {-1, "did not finish"};
    return {p.exitCode(), (p.readAllStandardOutput() + p.readAllStandardError()).toStdString()};
}

bool says(const Outcome& r, const std::string& text)
{
    return r.output.find(text) != std::string::npos;
}

TEST(VerificarRegistros, CountsAWholeChainAndNamesTheFirstBreak)
{
    db::Connection c(test::TestDatabase::settings());
    test::resetVerifactuTables(c);
    test::addCompany(c, 1, "B12345674");
    test::addCompany(c, 2, "");
    const Clock clock = test::tickingClock();
    for (int n = 1; n <= 4; ++n) {
        test::addInvoice(c, {1, "A", n}, {{21, 10.0 * n}});
        issueInvoice(c, {1, "A", n}, clock);
    }
    cancelInvoice(c, {1, "A", 2}, clock);

    Outcome r = verify("1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(says(r, "5 registros comprobados")) << r.output;

    // Altered behind the program's back: the database's guard taken away first.
    c.execute("drop trigger registros_facturacion_bu");
    c.execute("update registros_facturacion set importe_total=importe_total+1 where orden=3");
    r = verify("1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(says(r, "El registro 3 (alta de la factura A / 3")) << r.output;
    EXPECT_TRUE(says(r, "ha sido alterado")) << r.output;
    c.execute("update registros_facturacion set importe_total=importe_total-1 where orden=3");
    EXPECT_EQ(verify("1").status, 0);

    // A record re-hashed to look whole no longer links with the one after it.
    c.execute("update registros_facturacion set fecha_hora_huso='2027-01-04T09:00:00+01:00', huella=repeat('A',64) "
              "where orden=2");
    r = verify("1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(says(r, "El registro 2")) << r.output;

    c.execute("drop trigger registros_facturacion_bd");
    c.execute("delete from registros_facturacion where orden=2");
    r = verify("1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(says(r, "falta un registro")) << r.output;

    c.execute("delete from registros_facturacion where orden>=3");
    r = verify("1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(says(r, "faltan registros al final")) << r.output;

    // A company without tax id, or a company that is no number: told, not a crash.
    r = verify("2");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(says(r, "no tiene CIF/NIF")) << r.output;
    EXPECT_EQ(verify("x").status, 2);
}

}  // namespace
