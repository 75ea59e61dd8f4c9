/*
 * Tests that the customer-documents entry points open an invoice or a delivery note on its own
 * screen, showing only the one record the filter picks, and that the main window's note screen can
 * trace the note it shows. Each test sets a zero-delay timer before the call that opens a modal
 * screen. The timer fires inside that screen's event loop, reads the screen through its global
 * pointer, records what it shows and rejects it, so the opening call can return. SetUp resets
 * companies 1 and 2, empties invoices and notes, and points app::dm at the fixture's module.
 * TearDown clears that pointer so nothing keeps using a destroyed module.
 */
#include "CompanyTable.h"
#include "TestDatabase.h"

#include "app/Screens.h"
#include "app/datos.h"
#include "purchasing/traza_materiales.h"
#include "sales/albaranes.h"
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
        // Both document tables are emptied so that only the rows each test inserts can match a
        // filter.
        for (const char* table : {"facturas", "albaranes"})
            module.DBvelmora.execute(std::string("delete from ") + table);
        // Invoice A/7 exists in both companies and for two customers; only one is the customer's.
        module.DBvelmora.execute("insert into facturas (idempresa, serie, id, idcliente, nomcliente) values"
                                 " (2,'A',7,5,'ELEGIDA'),(1,'A',7,5,'OTRA EMPRESA'),(2,'A',8,5,'OTRA FACTURA'),"
                                 " (2,'B',7,5,'OTRA SERIE')");
        // Screens reach the database through app::dm, so it must point at this module before any
        // screen is opened.
        app::dm = &module;
    }
    void TearDown() override { app::dm = nullptr; }

    // Built from the test database settings and owned by the fixture, which is why TearDown drops
    // the global pointer when the fixture ends.
    app::Tdm module{test::TestDatabase::settings()};
};

TEST_F(CustomerDocuments, AnInvoiceOpensOnItsScreenAloneAndTheScreenGoesWhenClosed)
{
    int shown = -1;
    std::string name;
    // A zero-delay timer runs once the modal loop started by the call below is spinning, so the
    // lambda sees the open screen; rejecting the screen lets factura() return.
    QTimer::singleShot(0, [&] {
        sales::Tffacturas* screen = sales::ffacturas;
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), screen);
        shown = screen->facturas.recordCount();
        name = screen->facturas.fieldByName("nomcliente").asString();
        screen->reject();
    });
    // The filter is passed exactly as written, "7and" included; of the four inserted invoices only
    // company 2, series A, number 7 meets every condition.
    app::customerDocuments().factura("id=7and idempresa=2 and idcliente=5 and serie='A'");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(name, "ELEGIDA");
    // Once the screen closes, its global pointer must be null again, so the screen does not
    // outlive its opening.
    EXPECT_EQ(sales::ffacturas, nullptr);
}

// The note list holds one series at a time, the first of the series list (active first, newest
// first): a note of another series is found once its series is chosen on "Listado".
TEST_F(CustomerDocuments, ADeliveryNoteOpensOnItsScreenAloneWithinTheSeriesListed)
{
    module.DBvelmora.execute("delete from series_numericas");
    module.DBvelmora.execute("insert into series_numericas (ide, id, fechainicio, activo) values"
                             " (2,'A','2026-01-01',1),(2,'B','2025-01-01',1)");
    module.DBvelmora.execute("insert into albaranes (idempresa, serie, id, idcliente, nomcliente) values"
                             " (2,'A',7,5,'ELEGIDO'),(1,'A',7,5,'OTRA EMPRESA'),(2,'B',7,5,'OTRA SERIE')");
    std::vector<std::string> seen;
    // Opens a note with the given filter and records its customer name, or an empty string when
    // the note list shows nothing.
    auto look = [&](const char* filter) {
        QTimer::singleShot(0, [&] {
            sales::Tfalbaranes* screen = sales::falbaranes;
            ASSERT_NE(screen, nullptr);
            // The isEmpty check keeps fieldByName from reading an empty data set.
            seen.push_back(screen->albaranes.isEmpty() ? "" : screen->albaranes.fieldByName("nomcliente").asString());
            screen->reject();
        });
        app::customerDocuments().albaran(filter);
    };
    look("id=7and idempresa=2 and idcliente=5 and serie='A'");
    // Series B starts in 2025 and A in 2026, so the list shows series A and the B note is not
    // among its rows; this gives "".
    look("id=7and idempresa=2 and idcliente=5 and serie='B'");
    EXPECT_EQ(seen, (std::vector<std::string>{"ELEGIDO", ""}));
    EXPECT_EQ(sales::falbaranes, nullptr);
}

// The note screen reaches the receipts only through the main window's wiring: opened there, its
// "Trazabilidad" button lists the weighings of the note shown; built alone, the button is hidden.
TEST_F(CustomerDocuments, TheNoteScreenOfTheMainWindowTracesTheNoteShown)
{
    module.DBvelmora.execute("delete from series_numericas");
    module.DBvelmora.execute("insert into series_numericas (ide, id, fechainicio, activo) values (2,'A','2026-01-01',1)");
    module.DBvelmora.execute("insert into albaranes (idempresa, serie, id, idcliente, nomcliente) values (2,'A',7,5,'X')");
    bool shown = false;
    std::string statement;
    QTimer::singleShot(0, [&] {
        sales::Tfalbaranes* screen = sales::falbaranes;
        ASSERT_NE(screen, nullptr);
        shown = screen->btatrazabilidad->isVisible();
        // The button click opens the trace screen modally, so this inner timer fires inside that
        // loop, reads its weighing query and rejects it. Only then does click() return and the
        // note screen get rejected.
        QTimer::singleShot(0, [&] {
            if (purchasing::ftraza_materiales) {
                statement = purchasing::ftraza_materiales->qpesadas.sqlText();
                purchasing::ftraza_materiales->reject();
            }
        });
        screen->btatrazabilidad->click();
        screen->reject();
    });
    // Opening through the program's screen table puts the main window's wiring in place, unlike
    // the screen built alone at the end.
    app::programScreens().at(app::Screen::Albaranes)();
    EXPECT_TRUE(shown);
    // The note key 'A/7' is the series and the number joined by a slash, and it is what the
    // weighing query filters on.
    EXPECT_NE(statement.find("where ea.idempresa=2 and ea.idalbaran='A/7'"), std::string::npos) << statement;
    EXPECT_EQ(purchasing::ftraza_materiales, nullptr);

    // A screen built from a bare session has none of the program's wiring, so its trace button
    // must stay hidden.
    common::Session alone{module.DBvelmora, module.qempresas, module.dsqempresas};
    sales::Tfalbaranes screen(alone);
    screen.show();
    EXPECT_FALSE(screen.btatrazabilidad->isVisible());
}

}  // namespace
