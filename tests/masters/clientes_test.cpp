/*
 * Tests the customer screen Tfclientes against the database reached through c: widgets are driven
 * by clicks and keystrokes, then the grids and the stored rows are checked. SetUp empties the
 * customer and document tables and seeds customers, destinations and one article, so every test
 * starts from the same rows. A test builds the screen on session, shows it with test::showActive
 * and moves the customer list with qclientes.locate. The detail grids and buttons follow that
 * list. Refusals reach the user through dialogs.errors, so tests check that it stays empty or
 * grows by exactly one for each refused action.
 */
#include "MastersFixture.h"

#include "masters/clientes.h"
#include "tests/common/WorkbookReader.h"

#include <QTemporaryDir>

using namespace velmora;
using masters::Tfclientes;
using test::press;
using test::type;

namespace {

class ClientesTest : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // The documents tables are emptied too, because the delete and renumber checks count the
        // orders, delivery notes and invoices that name a customer or destination.
        for (const char* table : {"clientes", "clientes_destinos", "clientes_articulos", "albaranes", "facturas",
                                  "facturas_iva", "pedidos"})
            c.execute(std::string("delete from ") + table);
        // Alfa (2) is the company in use. By short name: BODEGAS, ZETA; by full name: Ana, Bodegas, Carla.
        c.execute("insert into clientes (Idempresa, id, nombre, nombre_corto, nif, activo) values"
                  " (2,1,'Ana Pérez','ZETA','11111111H',1),(2,2,'Bodegas Zamora','BODEGAS','B22222222',1),"
                  " (2,3,'Carla Inactiva','CARLA','',0),(1,40,'De Zeta','OTRA','',1)");
        // Customer 2 has two active destinations and one inactive one (V1). X1 belongs to company
        // 1 under the same customer id, so it shows whether a grid, delete or count also filters
        // by company.
        c.execute("insert into clientes_destinos (idempresa, idcliente, codigo, descripcion, activo) values"
                  " (2,2,'N1','Norte',1),(2,2,'C1','Centro',1),(2,2,'V1','Viejo',0),(1,2,'X1','De otra empresa',1)");
        // The single article lets the delete test check that removing customer 2 also removes its
        // articles.
        c.execute("insert into clientes_articulos (idempresa, idcliente, id, desc_cliente, activo) values"
                  " (2,2,'B-7','Caja siete',1)");
    }

    // Column 1 of the customer grid holds the short name, so the expected lists below are short
    // names.
    std::vector<std::string> listed(const Tfclientes& s) { return shown(*s.DBGrid1, 1); }
    // A failing ASSERT_TRUE inside a void helper ends only the helper, so the calling test goes on
    // with whichever customer is current.
    void showOn(Tfclientes& s, long long customer)
    {
        test::showActive(s);
        ASSERT_TRUE(s.qclientes.locate("id", {customer}));
    }
};

TEST_F(ClientesTest, ListsTheActiveCustomersOfTheCompanyInUseAndVerTodosTheRestByFullName)
{
    Tfclientes screen(session);
    EXPECT_EQ(screen.windowTitle(), "Clientes");
    test::showActive(screen);
    EXPECT_EQ(screen.DatosClientes->currentWidget(), screen.tsgenerales);
    EXPECT_EQ(screen.Detallesclientes->currentWidget(), screen.tspedidos);
    EXPECT_EQ(listed(screen), (std::vector<std::string>{"BODEGAS", "ZETA"}));
    // The first listed row, BODEGAS, is current, so the detail shows its full name.
    EXPECT_EQ(screen.DBEditnombre->text(), "Bodegas Zamora");
    // The data panel stays disabled while browsing and is enabled only while a customer is being
    // entered.
    EXPECT_FALSE(screen.Panel14->isEnabled());

    screen.todosclientes->click();
    EXPECT_EQ(listed(screen), (std::vector<std::string>{"ZETA", "BODEGAS", "CARLA"}));
    screen.todosclientes->click();
    EXPECT_EQ(listed(screen), (std::vector<std::string>{"ZETA", "BODEGAS"}));

    QHeaderView* titles = screen.DBGrid1->horizontalHeader();
    // The click lands 5 pixels into header section 0, the id column, so it sorts by code.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"2", "1"}));  // first click: descending

    // Another company in use lists its own.
    qempresas.locate("id", {1LL});
    EXPECT_EQ(listed(screen), (std::vector<std::string>{"OTRA"}));
}

// The account's parts are the customer's own account's: none for a customer without one, also
// when the previous customer shown had one.
TEST_F(ClientesTest, TheAccountShownIsTheCustomersOwnOrNone)
{
    // Account 7 belongs to company 2, and idcp=7 links only customer 2 to it. Customer 1 keeps no
    // account, so every account label must clear when the screen moves to it.
    c.execute("delete from cuentas_bancarias");
    c.execute("insert into cuentas_bancarias (ide, id, banco, cciban, ccentidad, ccoficina, ccdc, cccc) values"
              " (2,7,'Banco Siete','ES21','3058','0100','27','2718000123')");
    c.execute("update clientes set idcp=7 where id=2");
    Tfclientes screen(session);
    showOn(screen, 2);
    EXPECT_EQ(screen.DBTextcccc->text(), "2718000123");
    ASSERT_TRUE(screen.qclientes.locate("id", {1LL}));
    for (QLabel* part : {screen.DBTextcciban, screen.DBTextccentidad, screen.DBTextccoficina, screen.DBTextccdc,
                         screen.DBTextcccc})
        EXPECT_EQ(part->text(), "") << part->objectName().toStdString();
    ASSERT_TRUE(screen.qclientes.locate("id", {2LL}));
    EXPECT_EQ(screen.DBTextcciban->text(), "ES21");
}

// Each typed text is matched against full name, short name, tax id and code of the active
// customers.
TEST_F(ClientesTest, TheSearchBoxFindsNameShortNameTaxIdOrCode)
{
    Tfclientes screen(session);
    test::showActive(screen);
    struct Case {
        const char* typed;
        std::vector<std::string> listed;
    };
    // The box turns typed text into capitals (checked just below). "1" lists only ZETA because
    // code 1 and tax id 11111111H contain it, while BODEGAS has code 2 and tax id B22222222. The
    // quote and the percent sign must match nothing and raise no error.
    const Case cases[] = {
        {"zam", {"BODEGAS"}},       // full name, typed in capitals
        {"zet", {"ZETA"}},          // short name
        {"b222", {"BODEGAS"}},      // tax id
        {"1", {"ZETA"}},            // code (and tax id 11111111H)
        {"o'b", {}},                // a quote is text
        {"%", {}},                  // and so is a wildcard
    };
    for (const Case& k : cases) {
        // Clearing first keeps each case's text from being appended to the previous one.
        screen.tbuscar->clear();
        screen.tbuscar->setFocus();
        type(k.typed);
        EXPECT_EQ(screen.tbuscar->text(), QString(k.typed).toUpper());
        EXPECT_EQ(listed(screen), k.listed) << k.typed;
    }
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    screen.tbuscar->setText("carla");
    EXPECT_TRUE(listed(screen).empty());
    screen.todosclientes->click();
    EXPECT_EQ(listed(screen), (std::vector<std::string>{"CARLA"}));
}

// The proposed code is the largest id of any company plus one: 40 belongs to company 1, so 41, not
// 3.
TEST_F(ClientesTest, NuevoProposesTheNextCodeOfEveryCompanyAndSavesForTheCompanyInUse)
{
    Tfclientes screen(session);
    test::showActive(screen);
    screen.BtCNuevo->click();
    EXPECT_EQ(screen.dtclientes.state(), db::DataSetState::Insert);
    EXPECT_EQ(screen.DBEditid->text(), "41");
    EXPECT_EQ(test::focused(), screen.DBEditid);
    EXPECT_TRUE(screen.Panel14->isEnabled());
    EXPECT_FALSE(screen.BtCNuevo->isEnabled());
    press(Qt::Key_Return);
    type("b33333333");
    press(Qt::Key_Return);
    type("nuevo cliente sl");
    press(Qt::Key_Return);
    type("nuevo");
    screen.DBEditemail->setFocus();
    type("Info@Nuevo.ES");
    screen.DBCheckBoxactivo->setFocus();
    press(Qt::Key_Space);
    screen.BtCguardar->click();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(c.scalar("select concat(Idempresa,'|',nif,'|',nombre,'|',nombre_corto,'|',email,'|',activo)"
                       " from clientes where id=41"),
              "2|B33333333|NUEVO CLIENTE SL|NUEVO|info@nuevo.es|1");
    // After saving, the list is read again in short-name order, so NUEVO sits between BODEGAS and
    // ZETA.
    EXPECT_EQ(listed(screen), (std::vector<std::string>{"BODEGAS", "NUEVO", "ZETA"}));
    EXPECT_EQ(screen.DBEditid->text(), "41");  // the list stands on the new customer
    EXPECT_TRUE(screen.BtCNuevo->isEnabled());
    EXPECT_FALSE(screen.Panel14->isEnabled());

    c.execute("delete from clientes");
    // With no customers left in any company, the proposal is 0.
    Tfclientes empty(session);
    test::showActive(empty);
    empty.BtCNuevo->click();
    EXPECT_EQ(empty.DBEditid->text(), "0");
}

TEST_F(ClientesTest, ASavedDestinationCarriesTheCustomersKeysAndTheListStandsOnItsFirstRow)
{
    Tfclientes screen(session);
    showOn(screen, 2);
    screen.DatosClientes->setCurrentWidget(screen.tsdestinos);
    // Only customer 2's active destinations of company 2 are shown, ordered by description. V1 is
    // inactive and X1 belongs to company 1.
    EXPECT_EQ(shown(*screen.DBGrid4, 0), (std::vector<std::string>{"C1", "N1"}));  // by name: Centro, Norte
    screen.btDnuevo->click();
    EXPECT_EQ(test::focused(), screen.DBEditDcodigo);
    // The code is typed as s1 and stored as S1. The company and customer keys are not typed: they
    // come from the customer shown.
    type("s1");
    press(Qt::Key_Return);
    type("sur");
    screen.btDguardar->click();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',idcliente,'|',descripcion) from clientes_destinos where codigo='S1'"),
              "2|2|SUR");
    // After saving, the list goes back to its first row (C1), not to the new destination.
    EXPECT_EQ(screen.qdestinos.recNo(), 1);
    EXPECT_EQ(screen.DBEditDcodigo->text(), "C1");

    screen.todosdestinos->click();
    EXPECT_EQ(shown(*screen.DBGrid4, 0), (std::vector<std::string>{"C1", "N1", "S1", "V1"}));  // S1 inactive
    screen.qdestinos.locate("codigo", {std::string("V1")});
    screen.btDmodificar->click();
    screen.DBEditDdescripcion->setFocus();
    // The text is appended to the existing description and the whole value is stored in capitals,
    // giving VIEJO REABIERTO.
    type(" reabierto");
    screen.btDguardar->click();
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',idcliente,'|',descripcion) from clientes_destinos where codigo='V1'"),
              "2|2|VIEJO REABIERTO");

    screen.qdestinos.locate("codigo", {std::string("N1")});
    // N1 is named by no document here, so the delete goes through and only C1, S1 and V1 remain.
    screen.btDborrar->click();
    EXPECT_EQ(shown(*screen.DBGrid4, 0), (std::vector<std::string>{"C1", "S1", "V1"}));
}

// Orders and documents name a destination by its code: one they name is neither deleted nor
// given another code; one nothing names is.
TEST_F(ClientesTest, ADestinationThatDocumentsNameKeepsItsCode)
{
    // One order and two delivery notes name N1. These counts appear as "1 pedido y 2 albaranes" in
    // the refusal below.
    c.execute("insert into pedidos (ide, id, idcliente, iddestino) values (2,1,2,'N1')");
    c.execute("insert into albaranes (idempresa, serie, id, idcliente, iddestino) values (2,'A',1,2,'N1'),(2,'A',2,2,'N1')");
    Tfclientes screen(session);
    showOn(screen, 2);
    screen.DatosClientes->setCurrentWidget(screen.tsdestinos);
    ASSERT_TRUE(screen.qdestinos.locate("codigo", {std::string("N1")}));
    screen.btDborrar->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "No se puede borrar el destino N1: todavía tiene 1 pedido y 2 albaranes.");
    // Changing the code of a named destination is refused as well. Cancelar then leaves N1 stored
    // unchanged.
    screen.btDmodificar->click();
    screen.DBEditDcodigo->setFocus();
    screen.DBEditDcodigo->selectAll();
    type("n2");
    screen.btDguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors[1].startsWith("No se puede cambiar el código del destino N1: todavía tiene"));
    screen.btDcancelar->click();
    EXPECT_EQ(c.scalar("select count(*) from clientes_destinos where idempresa=2 and idcliente=2 and codigo='N1'"), "1");

    // C1 is named by nothing, so it can take a new code and then be deleted, with no further
    // error. Its description was not edited, so it keeps its original case, Centro.
    ASSERT_TRUE(screen.qdestinos.locate("codigo", {std::string("C1")}));
    screen.btDmodificar->click();
    screen.DBEditDcodigo->setFocus();
    screen.DBEditDcodigo->selectAll();
    type("c2");
    screen.btDguardar->click();
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(c.scalar("select descripcion from clientes_destinos where idempresa=2 and idcliente=2 and codigo='C2'"),
              "Centro");
    ASSERT_TRUE(screen.qdestinos.locate("codigo", {std::string("C2")}));
    screen.btDborrar->click();
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(c.scalar("select count(*) from clientes_destinos where idempresa=2 and codigo like 'C%'"), "0");
}

// While a new customer is unsaved, both detail Nuevo buttons are refused with the same message and
// their datasets stay in Browse.
TEST_F(ClientesTest, DestinationsAndArticlesWaitForANewCustomerToBeSaved)
{
    Tfclientes screen(session);
    test::showActive(screen);
    screen.BtCNuevo->click();
    screen.btDnuevo->click();
    screen.btAnuevo->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0], "Guarde primero el cliente nuevo.");
    EXPECT_EQ(screen.dtdestinos.state(), db::DataSetState::Browse);
    EXPECT_EQ(screen.dtarticulos.state(), db::DataSetState::Browse);
}

// Return on the name field (DBEdit19) saves the article with no Guardar click. The article is
// stored inactive because its box was never ticked.
TEST_F(ClientesTest, ACustomerArticleIsSavedOnLeavingItsName)
{
    Tfclientes screen(session);
    showOn(screen, 2);
    screen.DatosClientes->setCurrentWidget(screen.tsarticulos);
    screen.todosarticulos->click();
    screen.btAnuevo->click();
    EXPECT_EQ(test::focused(), screen.DBEditAid);
    type("B-9");
    press(Qt::Key_Return);
    EXPECT_EQ(test::focused(), screen.DBEdit19);
    type("Caja nueve");
    press(Qt::Key_Return);  // leaving "Nombre:" saves
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(screen.dtarticulos.state(), db::DataSetState::Browse);
    // upper() in the query makes the check independent of the case in which the name was stored.
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',idcliente,'|',upper(desc_cliente),'|',activo)"
                       " from clientes_articulos where id='B-9'"),
              "2|2|CAJA NUEVE|0");
    EXPECT_EQ(screen.DBEditAid->text(), "B-9");
    EXPECT_TRUE(screen.btAnuevo->isEnabled());
}

// Deleting customer 2 is refused while two delivery notes and one order name it, and its three
// destinations stay.
TEST_F(ClientesTest, ACustomerThatDocumentsNameIsKeptAndOneWithoutGoesWithItsParts)
{
    c.execute("insert into albaranes (idempresa, serie, id, idcliente) values (2,'A',5,2),(2,'A',6,2)");
    c.execute("insert into pedidos (ide, id, idcliente, iddestino) values (2,1,2,'N1')");
    Tfclientes screen(session);
    showOn(screen, 2);
    screen.BtCborrar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].toStdString(),
              "No se puede borrar el cliente Bodegas Zamora: todavía tiene 1 pedido y 2 albaranes.");
    EXPECT_EQ(c.scalar("select count(*) from clientes_destinos where idempresa=2 and idcliente=2"), "3");

    // Renumbering customer 2 to 77 is refused for the same reason.
    screen.btCmodificar->click();
    screen.DBEditid->selectAll();
    type("77");
    screen.BtCguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.errors[1].startsWith("No se puede cambiar el código del cliente 2: todavía tiene"));
    screen.BtCcancelar->click();

    // With the documents gone, the delete takes customer 2 together with its destinations and
    // articles of company 2 only. X1, of company 1, stays.
    c.execute("delete from albaranes");
    c.execute("delete from pedidos");
    screen.BtCborrar->click();
    EXPECT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(c.scalar("select count(*) from clientes where Idempresa=2 and id=2"), "0");
    EXPECT_EQ(c.scalar("select count(*) from clientes_destinos where idempresa=2 and idcliente=2"), "0");
    EXPECT_EQ(c.scalar("select count(*) from clientes_articulos where idempresa=2 and idcliente=2"), "0");
    EXPECT_EQ(c.scalar("select count(*) from clientes_destinos where idempresa=1 and idcliente=2"), "1");
    EXPECT_TRUE(screen.qdestinos.isEmpty());
}

// The delivery note and order of company 1 name customer 2 too, yet must not appear, because
// history is filtered by company as well as by customer.
TEST_F(ClientesTest, TheHistoryFollowsTheCustomerShown)
{
    c.execute("insert into albaranes (idempresa, serie, id, idcliente, nomdestino) values"
              " (2,'A',5,2,'NORTE'),(2,'A',6,1,'OTRO'),(1,'A',7,2,'DE OTRA EMPRESA')");
    c.execute("insert into pedidos (ide, id, idcliente, iddestino, pedidocliente) values"
              " (2,1,2,'N1','P-1'),(1,2,2,'X1','P-2')");
    Tfclientes screen(session);
    showOn(screen, 2);
    EXPECT_EQ(shown(*screen.DBGrid7, 1), (std::vector<std::string>{"5"}));
    EXPECT_EQ(shown(*screen.DBGrid5, 0), (std::vector<std::string>{"P-1"}));
    // The order stores only destination code N1 and no name, so Norte comes from customer 2's
    // destination with that code.
    EXPECT_EQ(shown(*screen.DBGrid5, 1), (std::vector<std::string>{"Norte"}));
    screen.qclientes.locate("id", {1LL});
    EXPECT_EQ(shown(*screen.DBGrid7, 1), (std::vector<std::string>{"6"}));
    // Customer 1 has delivery note 6 but no orders.
    EXPECT_TRUE(screen.qpedidos.isEmpty());
}

TEST_F(ClientesTest, ADoubleClickOpensTheDocumentScreenOnThatDocumentAlone)
{
    c.execute("insert into albaranes (idempresa, serie, id, idcliente) values (2,'A',5,2),(2,'O''B',6,2)");
    c.execute("insert into facturas (idempresa, serie, id, idcliente) values (2,'F',9,2)");
    std::vector<std::string> opened;
    // The two callbacks record the filter each document screen receives, instead of opening a
    // screen.
    masters::DocumentScreens documents{[&](const std::string& f) { opened.push_back("albaran " + f); },
                                       [&](const std::string& f) { opened.push_back("factura " + f); }};
    Tfclientes screen(session, documents);
    showOn(screen, 2);
    // As the mouse does it: the first press moves to the row, the second is the double click.
    const auto doubleClick = [](ui::DBGrid& grid, int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    };
    screen.Detallesclientes->setCurrentWidget(screen.tsalbaranes);
    doubleClick(*screen.DBGrid7, 1);
    screen.Detallesclientes->setCurrentWidget(screen.tsfacturas);
    doubleClick(*screen.DBGrid8, 0);
    // The series O'B reaches the filter with its quote doubled. The strings are compared exactly
    // as the screen builds them.
    EXPECT_EQ(opened, (std::vector<std::string>{"albaran id=6and idempresa=2 and idcliente=2 and serie='O''B'",
                                                "factura id=9and idempresa=2 and idcliente=2 and serie='F'"}));
    // After the double click, the delivery note list still stands on the second row.
    EXPECT_EQ(screen.qalbaranes.recNo(), 2);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

// Each invoice becomes one row per VAT rate, with the header in row 1.
TEST_F(ClientesTest, AExcelWritesTheCustomersInvoicesOneRowPerVatRate)
{
    QTemporaryDir dir;
    // dialogs.file is the name the save dialog returns. proposedFiles records the name the screen
    // suggested.
    dialogs.file = dir.filePath("facturas.xlsx");
    Tfclientes screen(session);
    showOn(screen, 1);  // no invoices: the header only
    screen.Button1->click();
    EXPECT_EQ(dialogs.proposedFiles.value(0).left(17), "FACTURAS CLIENTES");
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages[0].startsWith("Los datos han sido exportados correctamente"));
    {
        // The first reader lives in its own block, so it is gone before the second export writes
        // the same file again.
        test::WorkbookReader book(*dialogs.file);
        EXPECT_EQ(book.sheets(), QStringList{"facturas"});
        EXPECT_EQ(book.rowCount(), 1);
        QStringList header;
        for (int col = 1; col <= 9; ++col)
            header << book.value(1, col).toString();
        EXPECT_EQ(header.join('|'), "Serie|Factura|Destino|Base|Total|Observaciones|% Iva|Base Iva|Total Iva");
    }

    // Invoice A/7 of company 2 carries rates 21 and 10. The company 1 invoice with the same series
    // and number must not join it: if its 21% row were joined, the row count and the sum 21 + 10 =
    // 31 in column 7 would differ.
    c.execute("insert into facturas (idempresa, serie, id, idcliente, nomdestino) values (2,'A',7,2,'NORTE'),(1,'A',7,2,'X')");
    c.execute("insert into facturas_iva (ide, serie, idfactura, tipo, base, iva) values"
              " (2,'A',7,21,100,21),(2,'A',7,10,50,5),(1,'A',7,21,1,0.21)");
    screen.qclientes.locate("id", {2LL});
    screen.Button1->click();
    test::WorkbookReader book(*dialogs.file);
    ASSERT_EQ(book.rowCount(), 3);
    EXPECT_EQ(book.value(2, 2).toInt(), 7);
    EXPECT_EQ(book.value(2, 3).toString(), "NORTE");
    EXPECT_EQ(book.value(2, 7).toDouble() + book.value(3, 7).toDouble(), 31.0);
}

// Far down a list longer than its first page, a customer saved with the same names keeps its place
// and only its row is read again; taken off the list for a new customer, the record holds one row.
TEST_F(ClientesTest, ACustomerFarDownALongListIsSavedAndAddedWithoutReadingTheList)
{
    // 5 × firstPage customers are added with ids from 101 and short names L0001 upward, so L0500
    // has id 600. This relies on 5 × firstPage being at least 500.
    c.execute("insert into clientes (Idempresa,id,nombre,nombre_corto,activo) select 2,100+seq,concat('Largo ',seq),"
              "concat('L',lpad(seq,4,'0')),1 from seq_1_to_" + std::to_string(5 * db::Query::firstPage));
    Tfclientes screen(session);
    // ListWatch counts how often the customer list is read again, which shows that saving does not
    // reload the whole list.
    test::ListWatch list(screen.qclientes);
    screen.show();  // no event loop: the grid reads no more of the list meanwhile
    ASSERT_TRUE(screen.qclientes.locate("nombre_corto", {std::string("L0500")}));
    const int position = screen.qclientes.position();
    ASSERT_GT(position, db::Query::firstPage);

    screen.btCmodificar->click();
    screen.dtclientes.fieldByName("poblacion").setString("SORIA");
    // Reset just before Guardar, so only reads caused by the save are counted.
    list.reset();
    screen.BtCguardar->click();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(c.scalar("select poblacion from clientes where Idempresa=2 and id=600"), "SORIA");
    EXPECT_EQ(list.rereads, 0);
    EXPECT_EQ(screen.qclientes.position(), position);
    EXPECT_EQ(screen.dtclientes.fieldByName("poblacion").asString(), "SORIA");

    screen.BtCNuevo->click();
    // Starting a new customer keeps at most two rows in the record dataset instead of the whole
    // list.
    EXPECT_LE(screen.dtclientes.fetchedCount(), 2);  // the shown customer and the new one
    screen.BtCcancelar->click();
    EXPECT_EQ(screen.dtclientes.fieldByName("id").asInteger(), 600);
    // After cancelling, the list still has rows it has not fetched, so nothing read it to the end.
    EXPECT_FALSE(screen.qclientes.allFetched());
}

}  // namespace
