// `velmora --imprimir-factura … --pdf FILE`: the invoice of a company under VERI*FACTU is issued by
// its first print and carries the agency's QR, which an independent decoder reads back from the
// rendered page as the exact verification address; a company out of the mode prints as before.
#include "InvoiceFixture.h"

#include "verifactu/Rectifying.h"
#include "verifactu/Verification.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::verifactu;

namespace {

// What the program writes on its standard output (its errors too, when `status` is asked for).
QByteArray run(const QString& program, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (!status)
        return p.readAllStandardOutput();
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

struct Printed {
    int status = -1;
    QString output;
    QString qr;    // what zbarimg reads on the first page
    QString text;  // what pdftotext reads
};

Printed print(long long empresa, const char* serie = "A", int numero = 1)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("factura.pdf"));
    Printed p;
    p.output = QString::fromUtf8(run(QStringLiteral(VELMORA_PROGRAM),
                                     {QStringLiteral("--imprimir-factura"), QStringLiteral("--empresa"),
                                      QString::number(empresa), QStringLiteral("--serie"), QString::fromLatin1(serie),
                                      QStringLiteral("--numero"), QString::number(numero), QStringLiteral("--pdf"), pdf},
                                     &p.status));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdf,
                                     dir.filePath(QStringLiteral("page"))});
    p.qr = QString::fromUtf8(run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                             dir.filePath(QStringLiteral("page.png"))}))
               .trimmed();
    p.text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
    return p;
}

TEST(PrintedInvoice, IssuedByItsFirstPrintWithTheAgencysQrReadBackExactly)
{
    db::Connection c(test::TestDatabase::settings());
    test::resetVerifactuTables(c);
    c.execute("delete from series_numericas");
    test::addCompany(c, 1, "B12345674");
    test::addCompany(c, 2, "B76543210", false);
    for (const char* e : {"1", "2"}) {
        c.execute(std::string("insert into series_numericas (ide, id) values (") + e + ",'A')");
        test::addInvoice(c, {std::stoll(e), "A", 1}, {{10, 20}});
    }

    Printed p = print(1);
    ASSERT_EQ(p.status, 0) << p.output.toStdString();
    EXPECT_TRUE(invoiceState(c, {1, "A", 1}).issued);
    EXPECT_EQ(p.qr.toStdString(),
              "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345674&numserie=A%20%2F%201&"
              "fecha=04-01-2027&importe=22.00");
    EXPECT_TRUE(p.text.contains(QStringLiteral("VERI*FACTU"))) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("A / 1"))) << "the number the record holds, as printed";

    // A company testing the system points its customers at the agency's test service. Printing again
    // issues nothing more.
    c.execute("update empresas set verifactu_pruebas=1 where id=1");
    p = print(1);
    EXPECT_EQ(p.qr.toStdString(),
              "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345674&numserie=A%20%2F%201&"
              "fecha=04-01-2027&importe=22.00");
    EXPECT_EQ(verifyChain(c, "B12345674").checked, 1);
    // The letterhead is the invoice's own company.
    EXPECT_TRUE(p.text.contains(QStringLiteral("EMPRESA 1 SL"))) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("C.I.F.: B12345674"))) << p.text.toStdString();
    EXPECT_FALSE(p.text.contains(QStringLiteral("ANULADA")));

    // A rectifying invoice says so, and names the invoice it rectifies.
    c.execute("insert into series_numericas (ide, id) values (1,'R')");
    const InvoiceKey r = createRectifying(c, {1, "A", 1}, "R1", RectifyingMethod::Differences, "R");
    p = print(1, "R", int(r.id));
    ASSERT_EQ(p.status, 0) << p.output.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("FACTURA RECTIFICATIVA"))) << p.text.toStdString();
    EXPECT_TRUE(p.text.simplified().contains(QStringLiteral("Rectifica la factura A / 1 de 04/01/2027 (R1, por diferencias)")))
        << p.text.toStdString();
    EXPECT_FALSE(print(1).text.contains(QStringLiteral("RECTIFICATIVA")));

    // Cancelled and printed again: "ANULADA" on the paper, and the QR still names the invoice.
    cancelInvoice(c, {1, "A", 1});
    p = print(1);
    ASSERT_EQ(p.status, 0) << p.output.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("ANULADA"))) << p.text.toStdString();
    EXPECT_EQ(p.qr.toStdString(),
              "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345674&numserie=A%20%2F%201&"
              "fecha=04-01-2027&importe=22.00");

    // Out of the mode: no record, no QR, no legend.
    p = print(2);
    ASSERT_EQ(p.status, 0) << p.output.toStdString();
    EXPECT_FALSE(invoiceState(c, {2, "A", 1}).issued);
    EXPECT_EQ(p.qr, QString());
    EXPECT_FALSE(p.text.contains(QStringLiteral("VERI*FACTU")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("A / 1")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("EMPRESA 2 SL"))) << p.text.toStdString();
    EXPECT_FALSE(p.text.contains(QStringLiteral("EMPRESA 1 SL")));
}

}  // namespace
