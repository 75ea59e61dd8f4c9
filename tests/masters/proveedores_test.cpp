#include "GridClicks.h"
#include "tests/purchasing/PurchasingFixture.h"

#include "masters/proveedores.h"

using namespace velmora;
using masters::Tfproveedores;
using test::press;
using test::type;

namespace {

class ProveedoresTest : public test::PurchasingTest {
protected:
    void open(Tfproveedores& s)
    {
        s.showNormal();
        s.resize(1200, 800);
        test::showActive(s);
    }
    void search(Tfproveedores& s, const QString& text)
    {
        // Focus comes first so the typed keys reach the box and its handlers run as they would for
        // a user.
        s.tbuscar->setFocus();
        type(text);
    }
    std::vector<std::string> list(Tfproveedores& s) { return shown(*s.DBGrid1, 0); }
    // The panel, then new, delete, modify, save and cancel.
    static std::vector<bool> supplierControls(const Tfproveedores& s)
    {
        return {s.Panel14->isEnabled(), s.BtPNuevo->isEnabled(), s.BtPborrar->isEnabled(),
                s.btPmodificar->isEnabled(), s.BtPguardar->isEnabled(), s.BtPcancelar->isEnabled()};
    }
    // Counts the callback's calls in the purchase-button test.
    int receiptScreens = 0;
};

// While browsing, the panel is locked and only new, delete and modify work; editing turns all six
// over.
const std::vector<bool> browsing{false, true, true, true, false, false};
const std::vector<bool> editing{true, false, false, false, true, true};

TEST_F(ProveedoresTest, ActiveSuppliersUntilVerTodosAndAChangeOfTheBox)
{
    Tfproveedores screen(session, {});
    open(screen);
    EXPECT_EQ(screen.windowTitle(), "Proveedores");
    EXPECT_EQ(screen.DatosProveedores->currentIndex(), 0);
    // Short names are sorted, and GARCIA HERMANOS, which is inactive, is left out.
    EXPECT_EQ(list(screen), (std::vector<std::string>{"CARTONAJES", "ENVASES", "PLASTICOS"}));
    EXPECT_EQ(screen.nombre->text(), "CARTONAJES DEL ANDARAX");
    EXPECT_EQ(supplierControls(screen), browsing);

    search(screen, "garci");
    // The box shows what is typed in capitals.
    EXPECT_EQ(screen.tbuscar->text(), "GARCI");
    EXPECT_EQ(list(screen), (std::vector<std::string>{"ENVASES"}));  // by its full name
    screen.todosproveedores->click();
    EXPECT_EQ(list(screen), (std::vector<std::string>{"ENVASES"}));  // not until the box changes
    type("a");
    // With every supplier shown, "GARCIA" matches both ENVASES GARCIA and the inactive GARCIA
    // HERMANOS.
    EXPECT_EQ(list(screen), (std::vector<std::string>{"ENVASES", "HNOS GARCIA"}));

    screen.tbuscar->clear();
    type("'");  // a quote is looked for as text
    EXPECT_TRUE(screen.qproveedores.active());
    EXPECT_TRUE(list(screen).empty());
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(ProveedoresTest, ANewSupplierIsDetachedFromTheListAndBelongsToTheCompanyInUse)
{
    Tfproveedores screen(session, {});
    open(screen);
    screen.BtPNuevo->click();
    EXPECT_EQ(supplierControls(screen), editing);
    // A new supplier starts on the id field.
    EXPECT_EQ(test::focused(), screen.id);
    type("9");
    press(Qt::Key_Tab);
    type("b123");
    press(Qt::Key_Tab);
    type("nuevo proveedor");
    screen.qproveedores.last();  // moving in the list changes nothing while entering
    EXPECT_EQ(screen.proveedores.state(), db::DataSetState::Insert);
    // The name is put in capitals as it is typed, and the panel keeps the new supplier while the
    // list moves.
    EXPECT_EQ(screen.nombre->text(), "NUEVO PROVEEDOR");
    screen.activo->click();
    screen.email->setFocus();
    // The email is stored in lowercase, as the check below shows.
    type("Compras@Nuevo.es");
    screen.BtPguardar->click();
    EXPECT_EQ(c.scalar("select concat(Idempresa,'|',nif,'|',nombre,'|',email,'|',activo) from proveedores where id=9"),
              "2|B123|NUEVO PROVEEDOR|compras@nuevo.es|1");  // Alfa, first by name
    EXPECT_EQ(supplierControls(screen), browsing);
    // The list shows the saved supplier, and the panel follows the list again.
    EXPECT_EQ(screen.qproveedores.fieldByName("id").asInteger(), 9);
    screen.qproveedores.last();
    // After saving, the panel follows the list again and shows the last row's full name.
    EXPECT_EQ(screen.nombre->text(), "PLASTICOS PONIENTE");

    screen.BtPNuevo->click();
    screen.BtPcancelar->click();
    // Cancelling a new supplier returns the panel to the list's current row.
    EXPECT_EQ(screen.nombre->text(), "PLASTICOS PONIENTE");
    EXPECT_EQ(supplierControls(screen), browsing);
}

TEST_F(ProveedoresTest, ASupplierArticleTakesItsSuppliersCompanyAndOurArticleFromThePickList)
{
    Tfproveedores screen(session, {});
    open(screen);
    // The second tab holds the supplier's articles.
    screen.DatosProveedores->setCurrentIndex(1);
    screen.qproveedores.locate("nombre", {std::string("ENVASES")});  // company 2's supplier 1
    // Only the articles of company 2's supplier 1 appear, not the CJ-40 that company 1's supplier
    // 1 sells.
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"CAJA LEVANTE"}));
    qempresas.open();
    // From here on company 1 is in use, unlike the supplier on screen.
    qempresas.locate("id", {1LL});
    screen.btAnuevo->click();
    EXPECT_FALSE(screen.btAnuevo->isEnabled());
    EXPECT_TRUE(screen.btAguardar->isEnabled());
    screen.DBGrid3->setFocus();
    screen.DBGrid3->setSelectedIndex(0);
    type("mall-2");
    press(Qt::Key_Tab);
    type("malla");
    press(Qt::Key_Tab);
    EXPECT_TRUE(screen.DBLookupComboBox2->isVisible());  // over the own-article cell
    type("c");
    EXPECT_EQ(test::focused(), screen.DBLookupComboBox2);  // typing goes on into the pick list
    // Picks our article 1010 in the list.
    screen.DBLookupComboBox2->setKeyValue(std::string("1010"));
    screen.btAguardar->click();
    // Company 2 comes from the supplier, though company 1 is in use; the code and name are stored
    // in capitals.
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',idproveedor,'|',descripcion,'|',id_propio)"
                       " from proveedores_articulos where id='MALL-2'"),
              "2|1|MALLA|1010");
    EXPECT_TRUE(screen.btAnuevo->isEnabled());
}

TEST_F(ProveedoresTest, PurchasesListOnlyLinesWithAnArticleOfTheirCompanyAndSortByTitle)
{
    // Adds a second line on receipt 1, and a line on company 2's receipt 3 whose article 1011
    // exists only in company 1.
    c.execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,id_propio,cantidad,precio,lote)"
              " values (2,3,'PET','SIN ARTICULO AQUI','1011',5,1,null),(1,1,'CJ-40','CAJA','1010',500,0.4,'CA-2')");
    Tfproveedores screen(session, {});
    open(screen);
    screen.qproveedores.locate("nombre", {std::string("ENVASES")});
    EXPECT_EQ(shown(*screen.DBGrid2, 4), (std::vector<std::string>{"CAJA LEVANTE"}));
    screen.qproveedores.locate("nombre", {std::string("PLASTICOS")});
    EXPECT_EQ(shown(*screen.DBGrid2, 3), (std::vector<std::string>{"PET"}));  // not the line without our article
    screen.qproveedores.locate("nombre", {std::string("CARTONAJES")});
    // Receipt 1's two lines, one per row; receipt 4 has none.
    EXPECT_EQ(shown(*screen.DBGrid2, 0), (std::vector<std::string>{"CARTONAJES DEL ANDARAX", "CARTONAJES DEL ANDARAX"}));
    test::clickTitle(*screen.DBGrid2, 5);
    // Column 5 is the quantity: the first title click gives 3000 then 500, and the second reverses
    // it.
    EXPECT_EQ(shown(*screen.DBGrid2, 5), (std::vector<std::string>{"3000", "500"}));
    test::clickTitle(*screen.DBGrid2, 5);
    EXPECT_EQ(shown(*screen.DBGrid2, 5), (std::vector<std::string>{"500", "3000"}));
}

TEST_F(ProveedoresTest, ASupplierThatReceiptsNameIsNotDeleted)
{
    Tfproveedores screen(session, {});
    open(screen);
    screen.BtPborrar->click();  // CARTONAJES, receipts 1 and 4
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // CARTONAJES has receipts 1 and 4, so the count is two, though only receipt 1 has lines.
    EXPECT_EQ(dialogs.errors[0], "No se puede borrar el proveedor: todavía tiene 2 entradas de mercancía.");
    EXPECT_EQ(c.scalar("select count(*) from proveedores where Idempresa=1 and id=1"), "1");

    // With all suppliers shown, "hnos" finds only the inactive HNOS GARCIA, which has no receipts.
    screen.todosproveedores->click();
    search(screen, "hnos");
    screen.BtPborrar->click();
    EXPECT_EQ(c.scalar("select count(*) from proveedores where id=3"), "0");
    EXPECT_EQ(list(screen), (std::vector<std::string>{"HNOS GARCIA"}));  // until the list is read again
    // The panel no longer has a supplier to show.
    EXPECT_TRUE(screen.nombre->text().isEmpty());
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(ProveedoresTest, TheTwoPurchaseButtonsOpenTheReceiptScreenAndThePurchasesAreReadAgain)
{
    Tfproveedores screen(session, [this] {
        // Runs once per purchase button click; the inserted line belongs to CARTONAJES, the
        // supplier on screen.
        ++receiptScreens;
        c.execute("insert into entradas_detalle (idempresa,identrada,codigo,id_propio,cantidad,precio)"
                  " values (1,4,'CJ-40','1010',7,0.4)");
    });
    open(screen);
    EXPECT_EQ(screen.qcompras.recordCount(), 1);
    screen.btALnuevo->click();
    screen.btALmodificar->click();
    EXPECT_EQ(receiptScreens, 2);
    // The one seeded purchase plus a line per click, so the purchases are read again after each
    // return from the receipt screen.
    EXPECT_EQ(screen.qcompras.recordCount(), 3);
}

}  // namespace
