// The demo database's billing records, made by the program's own code over schema/demo.sql.
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "verifactu/Chain.h"
#include "verifactu/Company.h"
#include "verifactu/Demo.h"
#include "verifactu/Issuing.h"
#include "verifactu/Verification.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::verifactu;

namespace {

TEST(DemoRecords, IssuedCancelledAndRectifyingInvoicesOnOneWholeChain)
{
    test::TestDatabase::loadScript(test::TestDatabase::schemaDir() + "/demo.sql");
    db::Connection c(test::TestDatabase::settings());
    // Company 1 is in the mode and company 2 is not.
    EXPECT_TRUE(companyMode(c, 1));
    EXPECT_FALSE(companyMode(c, 2));

    prepareDemoRecords(c);
    // Running it a second time must not add records, as the chain count of 5 below shows.
    prepareDemoRecords(c);  // a second time adds nothing
    const ChainCheck check = verifyCompanyChain(c, 1);
    EXPECT_FALSE(check.broken) << *check.broken;
    EXPECT_EQ(check.checked, 5);  // A/1-A/3, the anulación of A/2, R/1

    EXPECT_TRUE(invoiceState(c, {1, "A", 1}).issued);
    EXPECT_TRUE(invoiceState(c, {1, "A", 2}).cancelled);
    EXPECT_FALSE(invoiceState(c, {1, "A", 4}).issued);
    // The cancelled A/2 keeps no albaranes pointing at it.
    EXPECT_EQ(c.scalar("select count(*) from albaranes where idempresa=1 and serie='A' and idfactura=2"), "0");
    const std::vector<Registro> chain = readChain(c, companyTaxId(c, 1));
    const Registro& rectifying = chain.back();
    EXPECT_EQ(rectifying.numSerie, "R / 1");
    EXPECT_EQ(rectifying.tipoFactura, "R4");
    EXPECT_EQ(rectifying.rectNumSerie, "A / 1");
    // The rectifying record's total is negative, and it names A / 1 as the invoice it rectifies.
    EXPECT_LT(rectifying.importeTotal, 0);
    // Company 2 is out of the mode and gets no records at all.
    EXPECT_EQ(c.scalar("select count(*) from registros_facturacion where idempresa=2"), "0");
}

}  // namespace
