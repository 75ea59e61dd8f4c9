#include "CompanyTable.h"
#include "TestDatabase.h"

#include "app/Screens.h"
#include "app/datos.h"
#include "sales/facturas.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

class CustomerDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetCompanyTable(module.DBvelmora);
        test::addCompany(module.DBvelmora, 1, "Uno");
        test::addCompany(module.DBvelmora, 2, "Dos");
        for (const char* table : {"facturas", "albaranes"})
            module.DBvelmora.execute(std::string("delete from ") + table);
        // Invoice A/7 exists in both companies and for two customers; only one is the customer's.
        module.DBvelmora.execute("insert into facturas (idempresa, serie, id, idcliente, nomcliente) values"
                                 " (2,'A',7,5,'ELEGIDA'),(1,'A',7,5,'OTRA EMPRESA'),(2,'A',8,5,'OTRA FACTURA'),"
                                 " (2,'B',7,5,'OTRA SERIE')");
        app::dm = &module;
    }
    void TearDown() override { app::dm = nullptr; }

    app::Tdm module{test::TestDatabase::settings()};
};

TEST_F(CustomerDocuments, AnInvoiceOpensOnItsScreenAloneAndTheScreenGoesWhenClosed)
{
    int shown = -1;
    std::string name;
    QTimer::singleShot(0, [&] {
        sales::Tffacturas* screen = sales::ffacturas;
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), screen);
        shown = screen->facturas.recordCount();
        name = screen->facturas.fieldByName("nomcliente").asString();
        screen->reject();
    });
    app::customerDocuments().factura("id=7and idempresa=2 and idcliente=5 and serie='A'");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(name, "ELEGIDA");
    EXPECT_EQ(sales::ffacturas, nullptr);
}

}  // namespace
