// The invoice screen's "Desde Albaranes" dialog and its price panel, driven through the screen.
#include "sales/facturas.h"
#include "sales/selectalbaranes.h"

#include "common/Session.h"
#include "platform/ui/SystemLocale.h"
#include "tests/ui/UiTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "RecordingDialogs.h"
#include "TestDatabase.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora;
using sales::Tffacturas;

namespace {

// Invoice A/30 (the only one) of customer 1, commission 5 %, transport 12, with one line; notes
// A/10 and A/12 of customer 1 without invoice, A/11 of customer 2, A/13 of customer 1 in invoice 9.
class InvoiceNotesTest : public ::testing::Test {
protected:
    // Every table the screen and the dialog read is emptied before seeding, so rows left by an
    // earlier test cannot show up in the note lists or the totals.
    void SetUp() override
    {
        for (const char* table : {"facturas_detalles", "facturas_iva", "facturas", "albaranes_detalles", "albaranes_iva",
                                  "albaranes", "series_numericas", "clientes", "clientes_destinos", "articulosf",
                                  "tipos_iva", "empresas"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into empresas (id,nombre,codcomision,codtransporte) values (1,'Alfa','CMS','TTE')");
        // Series A of company 1 stands at 31; the first test checks that attaching notes to the
        // existing invoice 30 draws no new number and leaves it there.
        c.execute("insert into series_numericas (ide,id,num_albaran,num_factura) values (1,'A',20,31)");
        // Customer 2 is VAT-exempt, and its note A/11 must never be offered for customer 1's
        // invoice.
        c.execute("insert into clientes (id,Idempresa,nombre,nombre_corto,exento_iva) values"
                  " (1,1,'Frutas Norte SL','NORTE',0),(2,1,'Exenta SL','EXENTA',1)");
        c.execute("insert into tipos_iva (id,descripcion,tipo) values (1,'General',21),(2,'Reducido',10)");
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,tipoiva,facturable,activo) values"
                  " (1,1,'A12','Zumo',2,1,1),(1,2,'TTE','Portes',1,1,1)");
        c.execute("insert into facturas (idempresa,serie,id,idcliente,nomcliente,observaciones,comision,coste_transporte)"
                  " values (1,'A',30,1,'Frutas Norte SL','Pedido 7',5,12)");
        // The invoice's own line is 3 × 2 = 6 at 10 %, so its VAT is 0.6.
        c.execute("insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,lote,cantidad,precio,"
                  "descuento,base,totaldescuento,total,tipoiva,iva) values"
                  " (1,'A',30,'A12','Zumo','L1',3,2,0,6,0,6,10,0.6)");
        // The dialog offers only notes of the invoice's customer that have no invoice, A/10 and
        // A/12; A/11 belongs to customer 2 and A/13 is already in invoice 9 with facturado 1.
        c.execute("insert into albaranes (idempresa,serie,id,fecha,idcliente,nomcliente,observaciones,idfactura,facturado)"
                  " values (1,'A',10,'2026-03-01',1,'Frutas Norte SL','Diez',null,0),"
                  " (1,'A',12,'2026-03-05',1,'Frutas Norte SL','Doce',null,0),"
                  " (1,'A',11,'2026-03-02',2,'Exenta SL','',null,0),"
                  " (1,'A',13,'2026-03-07',1,'Frutas Norte SL','',9,1)");
        // Note A/10's line is 3 × 3.335 = 10.005 with a three-decimal price; note A/12's line is 1
        // × 4 = 4, the one that ends up on the invoice.
        c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,descripcion,lote,cantidad,precio,"
                  "descuento,base,totaldescuento,total,tipoiva,iva) values"
                  " (1,'A',10,'A12','Zumo','L2',3,3.335,0,10.005,0,10.005,10,1.0005),"
                  " (1,'A',12,'A12','Zumo','L3',1,4,0,4,0,4,10,0.4)");
        // The company query the session is built on lists companies by name, and Alfa is the only
        // row here.
        qempresas.setSql("select * from empresas order by nombre");
        // Amounts are shown with a comma as decimal mark whatever the machine's locale, so shown
        // texts compare with fixed strings; TearDown clears the source again.
        ui::setDecimalSeparatorSource([] { return QChar(','); });
    }
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    // Returns the statement's single value, or "none" when the scalar call yields nothing.
    std::string value(const std::string& sql) { return c.scalar(sql).value_or("none"); }
    // Reads one grid column as displayed text, row by row through the grid's model, so the
    // assertions compare what the user sees.
    static std::vector<std::string> column(const ui::DBGrid& grid, int col)
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out.push_back(grid.model()->index(r, col).data().toString().toStdString());
        return out;
    }
    // Moves the grid's current row and lets queued events run, so the dialog's handlers see the
    // new row before the next click.
    static void selectRow(ui::DBGrid& grid, int row)
    {
        grid.setCurrentIndex(grid.model()->index(row, 0));
        QCoreApplication::processEvents();
    }
    // Every error the recording dialogs caught, one per line; an empty string means no error was
    // raised.
    std::string errors() const { return dialogs.errors.join("\n").toStdString(); }

    // Members are built in declaration order: the connection, the company query on it, its data
    // source, then the session that takes all three, so moving the session above them would hand
    // it unbuilt objects.
    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    // Collects the errors and questions the screen raises, which the tests read back.
    test::RecordingDialogs dialogs;
};

TEST_F(InvoiceNotesTest, DesdeAlbaranesAddsAndTakesOutNotesAndTheScreenShowsTheInvoiceAfterwards)
{
    Tffacturas screen(session);
    test::showActive(screen);
    // Importing from notes has to be possible while browsing an existing invoice, without
    // Modificar.
    ASSERT_TRUE(screen.btfimportar->isEnabled());
    std::vector<std::string> steps;
    // The click below opens the dialog and waits in it; this zero-delay timer fires inside that
    // wait, drives the dialog, closes it and so hands control back to the click.
    QTimer::singleShot(0, [&] {
        sales::Tfseleccionaralbaranes* d = sales::fseleccionaralbaranes;
        ASSERT_NE(d, nullptr);
        steps.push_back(d->windowTitle().toStdString());
        // Records the note numbers of the upper list (candidates) and the lower list (attached) as
        // one step, e.g. { "12", "10" } / {} before anything moves.
        const auto lists = [&] {
            steps.push_back(testing::PrintToString(column(*d->DBGrid1, 1)) + " / " +
                            testing::PrintToString(column(*d->DBGrid2, 1)));
        };
        lists();
        // Both lists put the highest number first, so row 1 of the upper list is the lower number.
        selectRow(*d->DBGrid1, 1);  // A/10
        d->btALnuevo->click();
        lists();
        d->btALnuevo->click();  // A/12, now the only one above
        lists();
        selectRow(*d->DBGrid2, 1);  // A/10 again
        // Button1 sends the lower list's current note back up to the candidates.
        d->Button1->click();
        lists();
        d->close();
    });
    screen.btfimportar->click();
    ASSERT_EQ(errors(), "");
    // A/10 goes down, A/12 follows, then A/10 comes back up, which leaves only A/12 attached.
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "Selecionar Albaranes",
                         "{ \"12\", \"10\" } / {}",
                         "{ \"12\" } / { \"10\" }",
                         "{} / { \"12\", \"10\" }",
                         "{ \"10\" } / { \"12\" }",
                     }));
    // The attached note is marked as invoiced in 30 with a document text; the returned note keeps
    // no invoice, and the counter stays at 31 because no new number was drawn.
    EXPECT_EQ(value("select concat_ws('|',idfactura,facturado,documento) from albaranes where id=12"),
              "30|1|Factura Nº: 30");
    EXPECT_EQ(value("select concat_ws('|',ifnull(idfactura,'-'),facturado) from albaranes where id=10"), "-|0");
    EXPECT_EQ(value("select num_factura from series_numericas"), "31");
    // The screen re-read the invoice: totals, observations and lines as stored.
    EXPECT_EQ(screen.facturas.fieldByName("id").asInteger(), 30);
    // The net 10 is the invoice's own 6 plus note 12's 4; note 10's 10.005 was taken back out.
    EXPECT_DOUBLE_EQ(screen.facturas.fieldByName("neto").asFloat(), 10);
    // The observations of both notes that passed through are appended in the order they were moved
    // down.
    EXPECT_EQ(screen.facturas.fieldByName("observaciones").asString(), "Pedido 7 Diez Doce");
    // The copied note starts with a heading line that names the note and its date as
    // day/month/year, then its Zumo line; the column at index 2 holds 12 only on that copied line.
    EXPECT_EQ(column(*screen.DBGrid5, 1), (std::vector<std::string>{"Zumo", "Albaran 12 de fecha:05/03/2026", "Zumo"}));
    EXPECT_EQ(column(*screen.DBGrid5, 2), (std::vector<std::string>{"", "", "12"}));
}

TEST_F(InvoiceNotesTest, ThePricePanelComputesToTheCentAndSpreadsOverTheInvoicesOwnLines)
{
    // A second own line, 7 × 1 = 7, so the price panel has two lines to spread over.
    c.execute("insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,lote,cantidad,precio,"
              "descuento,base,totaldescuento,total,tipoiva,iva) values (1,'A',30,'A12','Zumo',null,7,1,0,7,0,7,10,0.7)");
    Tffacturas screen(session);
    test::showActive(screen);

    // The box keeps its text when entered; either decimal mark; amounts to the cent.
    screen.Edit1->setFocus();
    QCoreApplication::processEvents();
    // Entering the box leaves its initial text as it is rather than clearing or reformatting it.
    EXPECT_EQ(screen.Edit1->text(), "0.0");
    // Typed with a dot although the screen shows commas. 3 × 2.345 = 7.035 rounds to 7.04 and 7 ×
    // 2.345 = 16.415 to 16.42; their 10 % VAT, 0.704 and 1.642, rounds to 0.7 and 1.64.
    screen.Edit1->setText("2.345");
    screen.Button1->click();
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(value("select group_concat(concat_ws('|',precio,base,total,iva) order by id separator ' ; ')"
                    " from facturas_detalles where idfactura=30"),
              "2.345|7.04|7.04|0.7 ; 2.345|16.42|16.42|1.64");
    // The net is the two rounded bases, 7.04 + 16.42 = 23.46.
    EXPECT_DOUBLE_EQ(screen.facturas.fieldByName("neto").asFloat(), 23.46);

    screen.Button2->click();  // 5 % of 23.46
    screen.Button5->click();  // the transport cost, 12
    ASSERT_EQ(errors(), "");
    // The commission is spread by line base: 7.04 × 5 % = 0.352 and 16.42 × 5 % = 0.821, with its
    // own CMS line of -1 × 1.173 = -1.17 at rate 0. The transport stores 12 on the first line and
    // adds a TTE line of -1 × 12 at the article's 21 %.
    EXPECT_EQ(value("select group_concat(concat_ws('|',ifnull(idarticulo,'-'),ifnull(descripcion,'-'),cantidad,precio,"
                    "total,tipoiva,ifnull(coste_transporte,'-'),ifnull(cast(round(coste_comision,6) as double),'-'))"
                    " order by id separator ' ; ') from facturas_detalles where idfactura=30"),
              "A12|Zumo|3|2.345|7.04|10|12|0.352 ; A12|Zumo|7|2.345|16.42|10|-|0.821 ; "
              "CMS|-|-1|1.173|-1.17|0|-|- ; TTE|Portes|-1|12|-12|21|-|-");
    EXPECT_EQ(screen.facturasdetalle.fieldByName("idarticulo").asString(), "TTE");  // on the added line
    // 23.46 − 1.17 − 12 = 10.29.
    EXPECT_DOUBLE_EQ(screen.facturas.fieldByName("neto").asFloat(), 10.29);
}

}  // namespace
