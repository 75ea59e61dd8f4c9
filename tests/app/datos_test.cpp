/*
 * Tests the data module's company list. The list starts closed and read-only, with its data source
 * bound to it. common::companyInUse opens the list when needed and reads its current row, and
 * lists that take it as master follow the current company. SetUp clears the companies, so each
 * test starts with none.
 */
#include "CompanyTable.h"
#include "TestDatabase.h"

#include "app/datos.h"
#include "common/Session.h"

#include <gtest/gtest.h>

using velmora::app::Tdm;
using namespace velmora::test;

namespace {

class DataModule : public ::testing::Test {
protected:
    void SetUp() override { resetCompanyTable(dm.DBvelmora); }

    Tdm dm{TestDatabase::settings()};
};

TEST_F(DataModule, CompanyListStartsClosedAndReadOnly)
{
    EXPECT_FALSE(dm.qempresas.active());
    EXPECT_TRUE(dm.qempresas.readOnly());
    EXPECT_EQ(dm.dsqempresas.dataSet(), &dm.qempresas);
}

TEST_F(DataModule, WithoutCompaniesTheCompanyInUseIsZero)
{
    // With no companies the result is 0, and the list is still left open.
    EXPECT_EQ(velmora::common::companyInUse(dm.qempresas), 0);
    EXPECT_TRUE(dm.qempresas.active());
}

TEST_F(DataModule, CompanyInUseIsFirstByNameAndStaysWhereTheListWasMoved)
{
    addCompany(dm.DBvelmora, 1, "Zafiro Hermanos");
    addCompany(dm.DBvelmora, 2, "Aceites del Sur");
    addCompany(dm.DBvelmora, 3, "Miel y Cera");

    // The list is ordered by name, so "Aceites del Sur" (2) comes first, then "Miel y Cera" (3),
    // then "Zafiro Hermanos" (1).
    EXPECT_EQ(velmora::common::companyInUse(dm.qempresas), 2);
    dm.qempresas.next();  // what the companies screen does when the user picks another row
    EXPECT_EQ(velmora::common::companyInUse(dm.qempresas), 3);
    // Reading the company in use twice does not move the cursor.
    EXPECT_EQ(velmora::common::companyInUse(dm.qempresas), 3);

    dm.qempresas.close();  // the companies screen re-opens the list when shown
    // After the list is closed, reopening it starts at the first row again, which gives 2.
    EXPECT_EQ(velmora::common::companyInUse(dm.qempresas), 2);
}

TEST_F(DataModule, CompanyBoundListsHoldOnlyTheCompanyInUse)
{
    addCompany(dm.DBvelmora, 1, "Beta");
    addCompany(dm.DBvelmora, 2, "Alfa");
    dm.DBvelmora.execute("create temporary table lista (id int primary key, idempresa int)");
    dm.DBvelmora.execute("insert into lista values (10, 1), (20, 2), (21, 2)");

    velmora::db::Query lista(dm.DBvelmora, "lista");
    lista.setSql("select * from lista order by id");
    // Only lista rows whose idempresa equals the current company's id are shown. "Alfa" (2) is
    // current at first, giving ids 20 and 21; after next() "Beta" (1) is current, giving id 10.
    lista.setMaster(dm.dsqempresas, "id", "idempresa");
    dm.qempresas.open();
    lista.open();
    EXPECT_EQ(lista.recordCount(), 2);
    EXPECT_EQ(lista.fieldByName("id").asInteger(), 20);

    dm.qempresas.next();
    EXPECT_EQ(lista.recordCount(), 1);
    EXPECT_EQ(lista.fieldByName("id").asInteger(), 10);
}

}  // namespace
