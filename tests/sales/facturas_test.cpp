/*
 * Drives the invoice screen end to end through its own widgets and checks both what it shows and
 * the rows it writes. The fixture seeds two companies that share series code A. Its helpers move
 * focus, click with the mouse, pick rows in drop-down lists and type into grid cells, so the
 * screen's focus-out and key handlers run as a user would trigger them. The tests cover numbering
 * from the series counter, line amounts rounded to the cent, article lookup, deletion, navigation
 * order, filters kept across re-reads and two connections saving one number.
 */
#include "sales/facturas.h"

#include "masters/buscararticulos.h"

#include "common/Session.h"
#include "platform/ui/Focus.h"
#include "platform/ui/SystemLocale.h"
#include "tests/ui/UiTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

using namespace velmora;
using sales::Tffacturas;
using test::press;
using test::type;

namespace {

// Two companies sharing the series code "A"; invoices A/14, A/13, B/2, B/1 of company 1, and
// A/12 of company 2, which lists between them (series first, highest number first).
class FacturasTest : public ::testing::Test {
protected:
    // Deletes every table the screen touches, child tables included, then seeds the two companies
    // described above.
    void SetUp() override
    {
        for (const char* table : {"facturas", "facturas_detalles", "facturas_iva", "albaranes", "albaranes_detalles",
                                  "series_numericas", "clientes", "clientes_destinos", "articulosf", "tipos_iva",
                                  "formas_pago", "cuentas_bancarias", "empresas"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into empresas (id, nombre) values (1,'Alfa'),(2,'Beta')");
        // Company 1 proposes A/15 and B/3; company 2's own A counter at 41 must stay untouched by
        // company 1's saves.
        c.execute("insert into series_numericas (ide, id, num_albaran, num_factura) values"
                  " (1,'A',1,15),(1,'B',1,3),(2,'A',1,41)");
        // Customer 1 of company 1 pays by method 2 with a 3 % commission and customer 2 is
        // VAT-exempt; company 2 reuses customer id 1, so the lookups have to filter by company.
        c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif, direccion, poblacion, codpost,"
                  " provincia, pais, idformapago, comision, exento_iva) values"
                  " (1,1,'Hortalizas Uno SL','UNO','B111','C/ Mayor 1','Lorca','30800','Murcia','España',2,3,0),"
                  " (2,1,'Exporta Canarias SL','CANARIAS','B222','Muelle 2','Arrecife','35500','Las Palmas','España',1,0,1),"
                  " (1,2,'Beta Cliente','BETA','B333','','','','','',1,0,0)");
        // Customer 1 has two destinations and customer 2 has one, and the destination list has to
        // follow whichever customer is chosen.
        c.execute("insert into clientes_destinos (idempresa, idcliente, codigo, descripcion, direccion, poblacion,"
                  " codpost, provincia, pais) values"
                  " (1,1,'N','Almacén Norte','Polígono 3','Totana','30850','Murcia','España'),"
                  " (1,1,'S','Almacén Sur','Camino 9','Águilas','30880','Murcia','España'),"
                  " (1,2,'P','Puerto','Muelle 2','Arrecife','35500','Las Palmas','España')");
        c.execute("insert into formas_pago (ide, id, codigo, descripcion) values (1,1,'C','Contado'),(1,2,'R','Recibo')");
        c.execute("insert into cuentas_bancarias (ide, id, banco, cciban, ccentidad, ccoficina, ccdc, cccc) values"
                  " (1,1,'Banco Uno','ES12','2100','0001','45','0200051332')");
        c.execute("insert into tipos_iva (id, descripcion, tipo) values (1,'General',21),(2,'Reducido',10)");
        // Article 77 is inactive, and O'B has quotes in its code and its description; both are
        // used by the lookup cases.
        c.execute("insert into articulosf (idempresa, id, codigo, descripcion, tipoiva, activo, facturable) values"
                  " (1,1,'12','Tomate pera',2,1,1),(1,2,'99','Caja 12 kg',1,1,1),(1,3,'77','Pimiento',2,0,1),"
                  " (1,4,'O''B','Col O''Brien',2,1,1)");
        c.execute("insert into facturas (idempresa, serie, id, idcliente, nomcliente, iddestino) values"
                  " (1,'A',13,1,'Hortalizas Uno SL','N'),(1,'A',14,2,'Exporta Canarias SL','P'),"
                  " (1,'B',1,1,'Hortalizas Uno SL','S'),(1,'B',2,1,'Hortalizas Uno SL','N'),(2,'A',12,1,'Beta Cliente','')");
        // A/14's line is 10 × 2 = 20 at 10 %, VAT 2, so the screen opens showing a total of 22,00;
        // A/13's line is 1 × 5 at 21 %.
        c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idarticulo, descripcion, cantidad,"
                  " precio, tipoiva, descuento, base, totaldescuento, total, iva) values"
                  " (1,'A',14,'12','Tomate pera',10,2,10,0,20,0,20,2),(1,'A',13,'99','Caja 12 kg',1,5,21,0,5,0,5,1.05)");
        // Note 7 is invoiced in A/14, while note 8 of the same customer still waits, so each note
        // query holds one row.
        c.execute("insert into albaranes (idempresa, serie, id, idcliente, idfactura, facturado) values"
                  " (1,'A',7,2,14,1),(1,'A',8,2,null,0)");
        // Companies are listed by name; the first row, Alfa, is company 1, the company that new
        // invoices are checked to take.
        qempresas.setSql("select * from empresas order by nombre");
        // Shown amounts use a comma as decimal mark, as in "22,00"; TearDown clears the source.
        ui::setDecimalSeparatorSource([] { return QChar(','); });
    }
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    // Builds and shows a screen on the shared session; it is returned as a pointer so a test can
    // drop it and open another one on changed data.
    std::unique_ptr<Tffacturas> open()
    {
        auto screen = std::make_unique<Tffacturas>(session);
        test::showActive(*screen);
        return screen;
    }
    // Gives "none" when the statement yields no value.
    std::string sql(const std::string& statement) { return c.scalar(statement).value_or("none"); }
    // Reads the next invoice number of one company's series; ide is the company and id the series
    // code.
    std::string counter(int company, const char* serie)
    {
        return sql("select num_factura from series_numericas where ide=" + std::to_string(company) + " and id='" +
                   serie + "'");
    }
    // The current invoice as serie/id, e.g. "A/14".
    static std::string current(Tffacturas& s)
    {
        return s.facturas.fieldByName("serie").asString() + "/" + s.facturas.fieldByName("id").asString();
    }
    // Stands the open list on a row and presses Return the way a user confirms a choice, then lets
    // the picker's handlers run.
    static void chooseInList(ui::DBLookupComboBox* picker, int row)
    {
        QAbstractItemView* list = picker->view();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The row of a picker's list whose shown text is `text`.
    static int rowOf(ui::DBLookupComboBox* picker, const QString& text, int from = 0)
    {
        // Compares the displayed text in column 0 from row `from` onward and gives -1 when no row
        // matches.
        for (int r = from; r < picker->model()->rowCount(); ++r)
            if (picker->model()->index(r, 0).data().toString() == text)
                return r;
        return -1;
    }
    // The focus as a click gives it, the screen active again after a list closed.
    static void focusOn(QWidget* control)
    {
        // The window is activated first because setFocus gives keyboard focus only inside the
        // active window, and a list that closed may have left another one active.
        QApplication::setActiveWindow(control->window());
        control->setFocus();
        QCoreApplication::processEvents();
    }
    // A click as the mouse gives it: the button takes the focus.
    static void clickOn(QAbstractButton* button)
    {
        QApplication::setActiveWindow(button->window());
        // Unlike a plain click() call, the mouse moves the focus off the control being edited, so
        // whatever that control does on losing focus happens before the button acts.
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The order matches the browsing and editing patterns below: Nuevo, Borrar, Modificar,
    // Guardar, Cancelar, Anterior, Siguiente, then the data panel.
    static std::vector<bool> buttons(Tffacturas& s)
    {
        const Tffacturas& u = s;
        return {u.btfnuevo->isEnabled(),  u.btfborrar->isEnabled(),   u.btfmodificar->isEnabled(),
                u.btfguardar->isEnabled(), u.btfcancelar->isEnabled(), u.btfanterior->isEnabled(),
                u.btfsiguiente->isEnabled(), u.paneldatos->isEnabled()};
    }
    // Focuses the grid, moves to the column index and sends the text as keystrokes to the cell
    // there.
    void typeInCell(ui::DBGrid* grid, int column, const QString& text)
    {
        focusOn(grid);
        grid->setSelectedIndex(column);
        type(text);
    }
    // Starts a new invoice of series A (company 1) for customer 1 at destination N.
    void startInvoice(Tffacturas& s)
    {
        // Each pick goes through the open list, as a user would make it; the series list and the
        // customer list are expected to drop down by themselves, on Nuevo and on focusing the
        // customer box.
        Tffacturas& u = s;
        QApplication::setActiveWindow(&s);
        clickOn(u.btfnuevo);
        ASSERT_TRUE(u.comboseries->listVisible());
        chooseInList(u.comboseries, rowOf(u.comboseries, "A"));
        focusOn(u.comboclientes);
        ASSERT_TRUE(u.comboclientes->listVisible());
        chooseInList(u.comboclientes, rowOf(u.comboclientes, "UNO"));
        focusOn(u.combodestinos);
        chooseInList(u.combodestinos, rowOf(u.combodestinos, QStringLiteral("Almacén Norte")));
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
};

// Browsing: navigation, Nuevo, Borrar and Modificar are enabled; Guardar, Cancelar and the data
// panel are not.
const std::vector<bool> browsing{true, true, true, false, false, true, true, false};
// Editing is the exact opposite of browsing.
const std::vector<bool> editing{false, false, false, true, true, false, false, true};

TEST_F(FacturasTest, OpensOnTheFirstInvoiceWithItsOwnCustomerAndDestinationOnly)
{
    auto s = open();
    Tffacturas& u = *s;
    EXPECT_EQ(s->windowTitle(), "Facturas");
    EXPECT_EQ(u.PageControl1->currentWidget(), u.tabdetalles);
    EXPECT_EQ(u.PageControl1->tabText(1), "Listado");
    EXPECT_EQ(current(*s), "A/14");
    EXPECT_EQ(buttons(*s), browsing);
    // While browsing, the customer query holds only the current invoice's customer, and the
    // destination box shows that invoice's destination.
    EXPECT_EQ(s->qclientes.recordCount(), 1);
    EXPECT_EQ(u.comboclientes->currentText(), "CANARIAS");
    EXPECT_EQ(u.combodestinos->currentText(), "Puerto");
    EXPECT_EQ(s->facturasdetalle.recordCount(), 1);
    EXPECT_EQ(s->qalbaranes2.recordCount(), 1);  // note 7 belongs to A/14
    EXPECT_EQ(s->qalbaranes.recordCount(), 1);   // note 8 waits for an invoice
    // A base of 20 plus 2 of VAT.
    EXPECT_EQ(u.edittotal->text(), "22,00");

    // Editing lists the company's customers by name (not the other company's customer 1), and the
    // destinations of the customer the list stands on.
    clickOn(u.btfmodificar);
    EXPECT_EQ(buttons(*s), editing);
    // Modificar widens the list to company 1's two customers, still standing on the current one;
    // Cancelar narrows it back to one row.
    EXPECT_EQ(s->qclientes.recordCount(), 2);
    EXPECT_EQ(s->qclientes.fieldByName("nombre_corto").asString(), "CANARIAS");
    EXPECT_EQ(s->qdestinos.recordCount(), 1);
    clickOn(u.btfcancelar);
    EXPECT_EQ(buttons(*s), browsing);
    EXPECT_EQ(s->qclientes.recordCount(), 1);
}

TEST_F(FacturasTest, NewInvoiceTakesItsSeriesNumberCopiesTheCustomerAndAdvancesTheCounterOnSave)
{
    auto s = open();
    Tffacturas& u = *s;
    clickOn(u.btfnuevo);
    EXPECT_EQ(buttons(*s), editing);
    // Nuevo opens the series list at once and closes the line and VAT queries, since the new
    // invoice has none yet.
    EXPECT_TRUE(u.comboseries->listVisible());
    EXPECT_FALSE(s->facturasdetalle.active());
    EXPECT_FALSE(s->qfacturasiva.active());
    EXPECT_EQ(s->facturas.fieldByName("fecha").asDate(), db::Date::today());
    EXPECT_EQ(s->facturas.fieldByName("idempresa").asInteger(), 1);
    // The other company's "A" listed first still proposes this company's counter.
    chooseInList(u.comboseries, rowOf(u.comboseries, "A"));
    EXPECT_EQ(s->facturas.fieldByName("serie").asString(), "A");
    // Company 1's counter for A is 15, not company 2's 41.
    EXPECT_EQ(u.editid->text(), "15");
    focusOn(u.comboclientes);
    chooseInList(u.comboclientes, rowOf(u.comboclientes, "UNO"));
    EXPECT_EQ(u.txtnomcliente->text(), "Hortalizas Uno SL");
    focusOn(u.combodestinos);
    EXPECT_EQ(s->qdestinos.recordCount(), 2);  // the chosen customer's
    chooseInList(u.combodestinos, rowOf(u.combodestinos, QStringLiteral("Almacén Sur")));
    focusOn(u.memoobservaciones);
    // Quotes and a percent sign are typed to check that they reach the database as plain text.
    type("PALET 'ROTO' 50%");
    EXPECT_TRUE(u.checkcobrado->isChecked()) << "a new invoice is pending payment, as it is stored";
    clickOn(u.btfguardar);

    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(buttons(*s), browsing);
    EXPECT_EQ(current(*s), "A/15");
    // The customer's and the destination's details are copied onto the invoice row itself, with
    // payment method 2 and commission 3, and cobrado is stored as 0.
    EXPECT_EQ(sql("select concat_ws('|',nomcliente,nif,direccion,poblacion,provincia,codpost,paiscliente,idformapago,"
                  "comision,iddestino,nomdestino,direcciondestino,poblaciondestino,provinciadestino,codpostdestino,"
                  "paisdestino,observaciones,cobrado) from facturas where idempresa=1 and serie='A' and id=15"),
              "Hortalizas Uno SL|B111|C/ Mayor 1|Lorca|Murcia|30800|España|2|3|S|Almacén Sur|Camino 9|Águilas|Murcia|"
              "30880|España|PALET 'ROTO' 50%|0");
    // Saving advances company 1's counter from 15 to 16 and leaves company 2's at 41.
    EXPECT_EQ(counter(1, "A"), "16");
    EXPECT_EQ(counter(2, "A"), "41");
    // After the save the line and VAT queries are open again, and the customer list is back to one
    // row.
    EXPECT_TRUE(s->facturasdetalle.active());
    EXPECT_TRUE(s->qfacturasiva.active());
    EXPECT_EQ(s->qclientes.recordCount(), 1);

    // A number typed over the proposal is kept, and the counter follows it.
    startInvoice(*s);
    focusOn(u.editid);
    u.editid->selectAll();
    type("100");
    clickOn(u.btfguardar);
    EXPECT_EQ(current(*s), "A/100");
    // The counter becomes the typed number plus one: 100 → 101.
    EXPECT_EQ(counter(1, "A"), "101");

    // Saving an older invoice brings a counter set higher back to the highest number plus one.
    c.execute("update series_numericas set num_factura=500 where ide=1 and id='A'");
    // Two steps back from A/100: first A/15, then A/14.
    clickOn(u.btfanterior);
    clickOn(u.btfanterior);
    ASSERT_EQ(current(*s), "A/14");
    clickOn(u.btfmodificar);
    focusOn(u.memoobservaciones);
    type("X");
    clickOn(u.btfguardar);
    // Saving A/14 sets the counter to the highest number in the series plus one, 100 + 1 = 101,
    // though it stood at 500.
    EXPECT_EQ(counter(1, "A"), "101");
    EXPECT_EQ(current(*s), "A/14");
}

TEST_F(FacturasTest, DismissingTheSeriesListStillNumbersTheInvoice)
{
    auto s = open();
    Tffacturas& u = *s;
    clickOn(u.btfanterior);
    ASSERT_EQ(current(*s), "A/13");
    clickOn(u.btfmodificar);
    focusOn(u.comboseries);
    ASSERT_TRUE(u.comboseries->listVisible());
    // Escape closes the series list without making a choice.
    QTest::keyClick(u.comboseries->view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // The id box still shows 15, the series' next number, although A/13 is the invoice being
    // edited.
    EXPECT_EQ(u.editid->text(), "15");
    clickOn(u.btfcancelar);
    EXPECT_EQ(current(*s), "A/13");
    // Cancelar restores A/13, and no invoice 15 was written.
    EXPECT_EQ(sql("select count(*) from facturas where serie='A' and idempresa=1 and id=15"), "0");
}

TEST_F(FacturasTest, NuevoThenCancelarShowsThePreviousInvoiceAgain)
{
    auto s = open();
    Tffacturas& u = *s;
    clickOn(u.btfnuevo);
    // Escape closes the series list that Nuevo opened.
    QTest::keyClick(u.comboseries->view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    clickOn(u.btfcancelar);
    EXPECT_EQ(buttons(*s), browsing);
    EXPECT_EQ(current(*s), "A/14");
    EXPECT_EQ(s->facturasdetalle.recordCount(), 1);
    EXPECT_EQ(s->qfacturasiva.recordCount(), 1);
    // All five invoices are listed again, company 2's included, and the line and VAT queries
    // reopen on A/14.
    EXPECT_EQ(s->facturas.recordCount(), 5);
    EXPECT_EQ(u.comboclientes->currentText(), "CANARIAS");
}

TEST_F(FacturasTest, LinesAreComputedToTheCentAndTheTotalsReadBack)
{
    auto s = open();
    Tffacturas& u = *s;
    startInvoice(*s);
    // The header is saved first, which gives A/15, and the lines are then typed onto it.
    clickOn(u.btfguardar);
    ASSERT_EQ(current(*s), "A/15");
    ui::DBGrid* grid = u.DBGrid5;
    // Typing 12 finds Caja 12 kg (code 99) ahead of Tomate pera (code 12), yet idarticulo keeps
    // the typed text; the rate 21 comes from the article found.
    typeInCell(grid, 0, "12");
    press(Qt::Key_Tab);  // leaving "Referencia" looks the article up
    EXPECT_EQ(s->facturasdetalle.fieldByName("descripcion").asString(), "Caja 12 kg");
    EXPECT_EQ(s->facturasdetalle.fieldByName("idarticulo").asString(), "12");
    EXPECT_EQ(s->facturasdetalle.fieldByName("tipoiva").asFloat(), 21);
    grid->setSelectedIndex(6);
    // Quantity goes in column 6, then the price: 0.5 × 0.25 = 0.125.
    type("0.5");
    press(Qt::Key_Tab);
    type("0.25");
    press(Qt::Key_Down);  // saves the line
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    // 0.125 rounds to a base of 0.12, and 21 % of it, 0.0252, to VAT 0.03; with no discount, the
    // total shown is 0.15.
    EXPECT_EQ(sql("select concat_ws('|',serie,base,totaldescuento,total,iva,descuento) from facturas_detalles"
                  " where idfactura=15"),
              "A|0.12|0|0.12|0.03|0");
    EXPECT_EQ(current(*s), "A/15");
    EXPECT_EQ(u.edittotal->text(), "0,15");
    EXPECT_EQ(s->qfacturasiva.recordCount(), 1);

    // A second line at 10 %: the VAT rows and the totals follow.
    grid->setSelectedIndex(0);
    // A reference that matches no article, so price and rate are typed by hand: 0.5 × 0.75 = 0.375
    // → base 0.38 at 10 %, VAT 0.04.
    type("xx");
    grid->setSelectedIndex(6);
    type("0.5");
    press(Qt::Key_Tab);
    type("0.75");
    press(Qt::Key_Tab);
    type("10");
    // Up saves the line as Down does; the net is 0.12 + 0.38 = 0.50, the total 0.50 + 0.03 + 0.04
    // = 0.57, with one VAT row per rate.
    press(Qt::Key_Up);
    EXPECT_EQ(sql("select base from facturas_detalles where idfactura=15 and tipoiva=10"), "0.38");
    EXPECT_EQ(s->qfacturasiva.recordCount(), 2);
    EXPECT_EQ(u.editneto->text(), "0,50");
    EXPECT_EQ(u.edittotal->text(), "0,57");

    // "Eliminar linea" deletes the current line at once, and every total follows.
    clickOn(u.Button16);
    // Removing the 0.12 line at 21 % leaves 0.38 + 0.04 = 0.42 and a single VAT row.
    EXPECT_EQ(sql("select count(*) from facturas_detalles where idfactura=15 and serie='A'"), "1");
    EXPECT_EQ(s->qfacturasiva.recordCount(), 1);
    EXPECT_EQ(u.edittotal->text(), "0,42");  // the first line went
    // The second click removes the last line; the third, on an invoice with no lines, must raise
    // no error.
    clickOn(u.Button16);
    clickOn(u.Button16);  // nothing left: nothing happens
    EXPECT_EQ(sql("select count(*) from facturas_detalles where idfactura=15 and serie='A'"), "0");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

// A VAT rate outside 0-100 (1005 typed for 10,5) is refused when the line is saved, not totalled.
TEST_F(FacturasTest, ALineWithAnImpossibleVatRateIsRefusedAndStaysBeingTyped)
{
    auto s = open();
    ASSERT_EQ(current(*s), "A/14");
    const std::string before = sql("select concat(count(*),'|',sum(iva)) from facturas_detalles");
    // Column 8 holds the VAT rate.
    typeInCell(s->DBGrid5, 8, "1005");
    press(Qt::Key_Down);  // saves the line
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("entre 0 y 100"))) << dialogs.errors[0].toStdString();
    // The line stays in edit with 1005 typed, and neither the line count nor the VAT sum in the
    // database changed.
    EXPECT_EQ(s->facturasdetalle.state(), db::DataSetState::Edit);
    EXPECT_EQ(sql("select concat(count(*),'|',sum(iva)) from facturas_detalles"), before);
}

// Down below the last line starts the next one in "Referencia"; every amount is shown in its
// format, in a column wide enough for it.
TEST_F(FacturasTest, DownStartsTheNextLineInReferenciaAndAmountsShowInTheirFormat)
{
    // A long float commission and a quantity with five integer digits exercise the display format.
    c.execute("update facturas_detalles set coste_comision=5.251125000000001, cantidad=12345.5 where idfactura=14");
    auto s = open();
    ASSERT_EQ(current(*s), "A/14");
    ui::DBGrid& grid = *s->DBGrid5;
    const auto shownAt = [&](int column) { return grid.model()->index(0, column).data().toString().toStdString(); };
    // Both are shown with two decimals and the comma mark: 12345.5 → 12345,50 and 5.251125… →
    // 5,25.
    EXPECT_EQ(shownAt(6), "12345,50");
    EXPECT_EQ(shownAt(12), "5,25");
    // Each amount column is at least as wide as the text 99.999,99 in the grid's font.
    for (int column : {6, 10, 11, 12})
        EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(QStringLiteral("99.999,99")))
            << "column " << column;

    // A 5 % discount goes in column 9, and Return moves on to column 10.
    typeInCell(&grid, 9, "5");
    press(Qt::Key_Return);  // on to "Bruto"
    ASSERT_EQ(grid.selectedIndex(), 10);
    press(Qt::Key_Down);  // saves the line and starts the next
    EXPECT_EQ(sql("select descuento from facturas_detalles where idfactura=14 and serie='A'"), "5");
    // The next line is a fresh insert, with the cursor back in column 0.
    EXPECT_EQ(s->facturasdetalle.state(), db::DataSetState::Insert);
    EXPECT_EQ(grid.selectedIndex(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

// Saving a line reads back the invoice's own row only; one being edited keeps what was typed
// until Cancelar, which then shows the totals the line changed.
TEST_F(FacturasTest, ALineSavedWhileTheHeaderIsEditedShowsItsTotalsOnCancelar)
{
    auto s = open();
    Tffacturas& u = *s;
    ASSERT_EQ(current(*s), "A/14");
    clickOn(u.btfmodificar);
    // The observations are changed on the record only while the header is in edit; they are not
    // saved.
    s->facturas.fieldByName("observaciones").setString("a medias");
    typeInCell(u.DBGrid5, 6, "20");  // 20 × 2 at 10 %
    press(Qt::Key_Down);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    // The stored invoice total is 40 base plus 4 VAT, while the screen's record keeps its typed
    // observations and stays in edit.
    EXPECT_EQ(sql("select total from facturas where serie='A' and id=14 and idempresa=1"), "44");
    EXPECT_TRUE(s->facturas.editing());
    EXPECT_EQ(s->facturas.fieldByName("observaciones").asString(), "a medias");
    clickOn(u.btfcancelar);
    // Cancelar drops the typed observations and re-reads, so the total now shown is the 44 the
    // line produced, and all five invoices are still listed.
    EXPECT_EQ(u.edittotal->text(), "44,00");
    EXPECT_EQ(s->facturas.recordCount(), 5);
    EXPECT_EQ(current(*s), "A/14");

    // A line deleted with the grid's own key (after its question): the totals follow too.
    s->facturasdetalle.cancel();  // the empty row Down left
    focusOn(u.DBGrid5);
    // Ctrl+Delete asks exactly one question and then deletes the line; with no line left, the
    // total is zero and there are no VAT rows.
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(sql("select count(*) from facturas_detalles where idfactura=14 and serie='A'"), "0");
    EXPECT_EQ(u.edittotal->text(), "0,00");
    EXPECT_EQ(s->qfacturasiva.recordCount(), 0);
}

TEST_F(FacturasTest, TypedArticleFillsTheFirstMatchByDescriptionAndTheCustomersExemption)
{
    auto s = open();
    Tffacturas& u = *s;
    struct Case {
        const char* invoice;  // A/14 is for the customer exempt from VAT
        const char* typed;
        const char* descripcion;
        double tipoiva;
    };
    // Each case types a reference on a new line of the named invoice; a negative tipoiva means the
    // rate has to stay null, as checked below.
    const Case cases[] = {
        {"A/14", "12", "Caja 12 kg", 0},  // its description holds 12 and sorts before the article coded 12
        {"A/13", "12", "Caja 12 kg", 21},
        {"A/13", "TOMATE", "Tomate pera", 10},
        {"A/13", "O'B", "Col O'Brien", 10},  // a quote is text
        {"A/13", "77", "", -1},              // inactive: nothing changes
        {"A/13", "%", "", -1},               // a percent sign is text too
        {"A/13", "", "", -1},                // nothing typed: nothing looked up
    };
    for (const Case& k : cases) {
        if (current(*s) != k.invoice)
            k.invoice == std::string("A/13") ? u.btfanterior->click() : clickOn(u.btfsiguiente);
        ASSERT_EQ(current(*s), k.invoice);
        // An empty cell on the last line followed by Down opens a new line below it, where the
        // reference is typed; leaving it with Tab runs the lookup.
        s->facturasdetalle.last();
        typeInCell(u.DBGrid5, 0, "");
        press(Qt::Key_Down);  // a new line below the last
        type(k.typed);
        press(Qt::Key_Tab);
        const db::Field& tipoiva = s->facturasdetalle.fieldByName("tipoiva");
        // The typed text is kept as the reference in every case, whether an article matched or
        // not.
        EXPECT_EQ(s->facturasdetalle.fieldByName("idarticulo").asString(), k.typed);
        EXPECT_EQ(s->facturasdetalle.fieldByName("descripcion").asString(), k.descripcion) << k.typed;
        if (k.tipoiva < 0)
            EXPECT_TRUE(tipoiva.isNull()) << k.typed;
        else
            EXPECT_EQ(tipoiva.asFloat(), k.tipoiva) << k.invoice << " " << k.typed;
        // The unsaved new line is dropped before the next case.
        s->facturasdetalle.cancel();
    }
    // A new line only passed through is not saved.
    const std::string lines = sql("select count(*) from facturas_detalles");
    typeInCell(u.DBGrid5, 0, "");
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    press(Qt::Key_Up);
    EXPECT_EQ(sql("select count(*) from facturas_detalles"), lines);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(FacturasTest, F4CopiesTheSearchedArticleAndTheExemptionWaitsForTheFirstColumnToBeLeft)
{
    auto s = open();  // A/14: the customer is exempt from VAT
    Tffacturas& u = *s;
    // A new line on the exempt A/14: typing 12 and pressing Tab gives a rate of 0.
    s->facturasdetalle.last();
    typeInCell(u.DBGrid5, 0, "");
    press(Qt::Key_Down);
    type("12");
    press(Qt::Key_Tab);
    ASSERT_EQ(s->facturasdetalle.fieldByName("tipoiva").asFloat(), 0);
    // Back in column 0, where F4 opens the article search.
    u.DBGrid5->setSelectedIndex(0);

    QString searched;
    // F4 opens the search dialog and waits in it; this timer reads the text the dialog was given
    // and closes it.
    QTimer::singleShot(0, [&] {
        masters::Tfbuscararticulos* d = masters::fbuscararticulos;
        ASSERT_NE(d, nullptr);
        searched = d->Edit1->text();
        d->close();  // its close box hands back the current article too
    });
    press(Qt::Key_F4);
    // The search starts from the cell's text, and closing hands back article 99 with its own rate
    // of 21, so the exemption is not applied yet.
    EXPECT_EQ(searched, "12");
    EXPECT_EQ(s->facturasdetalle.fieldByName("idarticulo").asString(), "99");
    EXPECT_EQ(s->facturasdetalle.fieldByName("descripcion").asString(), "Caja 12 kg");
    EXPECT_EQ(s->facturasdetalle.fieldByName("tipoiva").asFloat(), 21);
    focusOn(u.DBGrid5);  // back from the dialog
    press(Qt::Key_Tab);
    // Leaving column 0 with Tab applies the customer's exemption and sets the rate to 0.
    EXPECT_EQ(s->facturasdetalle.fieldByName("tipoiva").asFloat(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(FacturasTest, BorrarDeletesTheInvoiceAndTheListsShowItsNotesReleased)
{
    auto s = open();
    Tffacturas& u = *s;
    ASSERT_EQ(current(*s), "A/14");
    clickOn(u.btfborrar);
    // Borrar deletes without asking a question.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(sql("select count(*) from facturas where idempresa=1 and serie='A' and id=14"), "0");
    EXPECT_EQ(sql("select count(*) from facturas_detalles where idfactura=14"), "0");
    // The invoice's lines go with it, and note 7 is released with facturado 0 and no invoice.
    EXPECT_EQ(sql("select concat(facturado,'|',coalesce(idfactura,'-')) from albaranes where id=7"), "0|-");
    // The screen moves on to A/13, shows its single line, and lists no note as belonging to it.
    EXPECT_EQ(current(*s), "A/13");
    EXPECT_EQ(s->facturasdetalle.recordCount(), 1);
    EXPECT_EQ(s->qalbaranes2.recordCount(), 0);

    // With no invoices at all, Borrar and Eliminar linea on a fresh screen must raise no error.
    c.execute("delete from facturas");
    s = open();
    EXPECT_TRUE(s->facturas.isEmpty());
    clickOn(s->btfborrar);
    clickOn(s->Button16);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(FacturasTest, AnteriorAndSiguienteRunAcrossSeriesAndStopAtTheEnds)
{
    auto s = open();
    Tffacturas& u = *s;
    std::vector<std::string> seen{current(*s)};
    for (int i = 0; i < 5; ++i) {
        clickOn(u.btfanterior);
        seen.push_back(current(*s));
    }
    // The order is series first, highest number first, across companies, so company 2's A/12 sits
    // between A/13 and B/2; a fifth Anterior stays on B/1.
    EXPECT_EQ(seen, (std::vector<std::string>{"A/14", "A/13", "A/12", "B/2", "B/1", "B/1"}));
    clickOn(u.btfsiguiente);
    EXPECT_EQ(current(*s), "B/2");
    // The customer and destination boxes follow the invoice shown.
    EXPECT_EQ(u.comboclientes->currentText(), "UNO");
    EXPECT_EQ(u.combodestinos->currentText(), QStringLiteral("Almacén Norte"));
}

TEST_F(FacturasTest, ARecordFilterSetBeforeShowingHoldsThroughTheScreensOwnRereads)
{
    Tffacturas s(session);
    // The filter narrows the list to A/13 of company 1 before the screen is shown; after Modificar
    // and Guardar re-read the invoices, only that one is still listed.
    s.facturas.setFilter("id=13 and idempresa=1 and idcliente=1 and serie='A'");
    s.facturas.setFiltered(true);
    test::showActive(s);
    EXPECT_EQ(s.facturas.recordCount(), 1);
    EXPECT_EQ(current(s), "A/13");
    clickOn(s.btfmodificar);
    focusOn(s.memoobservaciones);
    type("Y");
    clickOn(s.btfguardar);
    EXPECT_EQ(s.facturas.recordCount(), 1);
    EXPECT_EQ(current(s), "A/13");
}

// A new invoice the list leaves out (a customer's invoices, the listing's dates) stays the one on
// screen after "Guardar", so the line typed next is its own, not another invoice's.
TEST_F(FacturasTest, ANewInvoiceTheListLeavesOutStaysCurrentAndTakesTheNextLine)
{
    // Two ways to hide a new invoice made today for customer 1: a filter on customer 2, or the
    // listing tab's end date set to yesterday and applied.
    const std::function<void(Tffacturas&)> narrowings[] = {
        [](Tffacturas& s) {
            s.facturas.setFilter("idcliente=2");
            s.facturas.setFiltered(true);
        },
        [](Tffacturas& s) {
            s.PageControl1->setCurrentWidget(s.tablistado);
            s.fhasta->setDate(QDate::currentDate().addDays(-1));
            s.btfiltrar->click();
            s.PageControl1->setCurrentWidget(s.tabdetalles);
        },
    };
    for (const auto& narrow : narrowings) {
        // Each round starts from the fixture again, with no A/15 and the counter back at 15.
        c.execute("delete from facturas_detalles where idfactura=15");
        c.execute("delete from facturas where id=15");
        c.execute("update series_numericas set num_factura=15 where ide=1 and id='A'");
        Tffacturas s(session);
        narrow(s);
        test::showActive(s);
        startInvoice(s);
        clickOn(s.btfguardar);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
        EXPECT_EQ(current(s), "A/15");
        // The line typed after saving (article 12, quantity 2) has to land on invoice 15 only,
        // whatever rows the narrowed list holds.
        typeInCell(s.DBGrid5, 0, "12");
        press(Qt::Key_Tab);
        s.DBGrid5->setSelectedIndex(6);
        type("2");
        press(Qt::Key_Down);
        EXPECT_EQ(sql("select group_concat(concat(idfactura,':',descripcion)) from facturas_detalles"
                      " where descripcion='Caja 12 kg' and cantidad=2"),
                  "15:Caja 12 kg");
        EXPECT_EQ(current(s), "A/15");
        // Under the customer filter, the list holds A/14 of customer 2 and the invoice just made.
        if (s.facturas.filtered())  // a customer's invoices, and the one just made
            EXPECT_EQ(s.facturas.recordCount(), 2);
    }
}

// The number the series proposed is taken afresh when another PC saved it first; a number typed
// over it that another invoice holds is refused, and the typed invoice stays on screen.
TEST_F(FacturasTest, TwoPCsSavingOneNumberTheSecondTakesTheNextAndATypedTakenNumberIsRefused)
{
    // A second connection with its own company query and data source plays the other PC.
    db::Connection other{test::TestDatabase::settings()};
    db::Query otherEmpresas{other, "qempresas"};
    otherEmpresas.setSql("select * from empresas order by nombre");
    db::DataSource otherDs{&otherEmpresas};
    Tffacturas second({other, otherEmpresas, otherDs});
    test::showActive(second);
    startInvoice(second);
    // Both screens propose 15 before either one saves.
    ASSERT_EQ(second.editid->text(), "15");

    auto first = open();
    startInvoice(*first);
    ASSERT_EQ(first->editid->text(), "15");
    clickOn(first->btfguardar);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();

    focusOn(second.memoobservaciones);
    type("SEGUNDO");
    // The second save finds 15 taken and takes 16, which leaves the counter at 17; A/15 keeps the
    // first screen's empty observations.
    clickOn(second.btfguardar);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(second.facturas.state(), db::DataSetState::Browse);
    EXPECT_EQ(second.facturas.fieldByName("id").asString(), "16");
    EXPECT_EQ(sql("select coalesce(observaciones,'') from facturas where idempresa=1 and serie='A' and id=15"), "");
    EXPECT_EQ(sql("select observaciones from facturas where idempresa=1 and serie='A' and id=16"), "SEGUNDO");
    EXPECT_EQ(counter(1, "A"), "17");

    // A number typed over the proposal that another invoice holds.
    startInvoice(second);
    focusOn(second.editid);
    second.editid->selectAll();
    type("13");
    focusOn(second.memoobservaciones);
    type("TECLEADO");
    clickOn(second.btfguardar);
    // There is one error naming the invoice; the record stays in insert with its typed
    // observations and the panel enabled, A/13 is unchanged, and the counter stays at 17.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("Ya existe la factura A/13"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(second.facturas.state(), db::DataSetState::Insert);
    EXPECT_EQ(second.facturas.fieldByName("observaciones").asString(), "TECLEADO");
    EXPECT_TRUE(second.paneldatos->isEnabled());
    EXPECT_EQ(sql("select coalesce(observaciones,'') from facturas where idempresa=1 and serie='A' and id=13"), "");
    EXPECT_EQ(counter(1, "A"), "17");
}

}  // namespace
