/*
 * Exercises the receipts screen. The list, DBGrid1 on qentradas, has a search box; the header
 * panel Panel14 sits on the separate entradas dataset; and the lines grid DBGrid2 is on
 * entradas_detalle, with the receipt's totals shown beside them. The tests run on the purchasing
 * fixture, where companies 1 and 2 share supplier 1 and article code 1010, so each check can tell
 * whether a link matched on the company. line() reads one stored line as text, and newLine()
 * appends a blank line to the receipt on screen. Dialogs the screen opens are inspected and closed
 * from a zero timer set before the click that opens them.
 */
#include "PurchasingFixture.h"
#include "tests/masters/GridClicks.h"

#include "masters/buscararticulosprov.h"
#include "purchasing/entradas.h"
#include "purchasing/traza_materiales.h"

#include <QTimer>

using namespace velmora;
using purchasing::Tfentradas;
using test::press;
using test::type;

namespace {

class EntradasTest : public test::PurchasingTest {
protected:
    void open(Tfentradas& s)
    {
        s.showNormal();
        s.resize(1200, 800);
        test::showActive(s);
    }
    std::vector<std::string> documents(Tfentradas& s) { return shown(*s.DBGrid1, 1); }
    std::string line(const std::string& where)
    {
        // concat_ws skips null values, so a null column leaves no empty slot; the total is rounded
        // to three decimals so the text compare is exact.
        return c.scalar("select concat_ws('|',idempresa,identrada,idproveedor,codigo,descripcion,id_propio,cantidad,"
                        "precio,base,round(total,3),stock) from entradas_detalle where " + where)
            .value_or("none");
    }
    // The lines grid on the last line of the shown receipt, then one more.
    void newLine(Tfentradas& s)
    {
        s.DBGrid2->setFocus();
        s.entradas_detalle.last();
        s.DBGrid2->setSelectedIndex(0);
        press(Qt::Key_Down);
    }
};

TEST_F(EntradasTest, ReceiptsOfEveryCompanyNewestFirstWithTheirSuppliersShortName)
{
    Tfentradas screen(session);
    open(screen);
    EXPECT_EQ(screen.windowTitle(), "Entradas de materiales/artículos");
    // Newest first: EL-33 and A/118 share the latest date, then come O'NEIL and FV-41.
    EXPECT_EQ(documents(screen), (std::vector<std::string>{"EL-33", "A/118", "O'NEIL", "FV-41"}));
    EXPECT_EQ(shown(*screen.DBGrid1, 2), (std::vector<std::string>{"ENVASES", "PLASTICOS", "CARTONAJES", "CARTONAJES"}));
    // Dates show as day, month and two-digit year.
    EXPECT_EQ(shown(*screen.DBGrid1, 0)[0], "20/01/26");
    // The panel and the lines follow the first row, EL-33.
    EXPECT_EQ(screen.documento->text(), "EL-33");
    // Company 2's supplier 1, not company 1's of the same number.
    EXPECT_EQ(screen.idproveedor->currentText(), "ENVASES GARCIA");
    EXPECT_EQ(shown(*screen.DBGrid2, 0), (std::vector<std::string>{"CJ-40"}));
    test::clickTitle(*screen.DBGrid1, 1);
    // Clicking the document title orders by it: the first click runs from O'NEIL down to A/118,
    // and the second reverses it.
    EXPECT_EQ(documents(screen), (std::vector<std::string>{"O'NEIL", "FV-41", "EL-33", "A/118"}));
    test::clickTitle(*screen.DBGrid1, 1);
    EXPECT_EQ(documents(screen), (std::vector<std::string>{"A/118", "EL-33", "FV-41", "O'NEIL"}));
}

TEST_F(EntradasTest, TheSearchLooksAtTheSuppliersFullNameTheDocumentAndTheNumber)
{
    Tfentradas screen(session);
    open(screen);
    // The quote and percent cases check that typed characters are matched literally: '%' finds
    // nothing, and "o'n" finds O'NEIL without an error.
    const struct {
        const char* typed;
        std::vector<std::string> found;
    } cases[] = {
        {"garcia", {"EL-33"}},  // company 2's supplier 1 only, not company 1's
        {"poniente", {"A/118"}},
        {"envases", {"EL-33"}},
        {"plasticos ", {"A/118"}},
        {"41", {"FV-41"}},
        {"4", {"O'NEIL", "FV-41"}},
        {"o'n", {"O'NEIL"}},
        {"%", {}},
        {"", {"EL-33", "A/118", "O'NEIL", "FV-41"}},
    };
    // Each case clears the box and types into it, so the list is filtered as the keys arrive.
    for (const auto& k : cases) {
        screen.tbuscar->clear();
        screen.tbuscar->setFocus();
        type(QString::fromUtf8(k.typed));
        EXPECT_EQ(documents(screen), k.found) << k.typed;
    }
    EXPECT_EQ(screen.filtro, "%%");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EntradasTest, ASavedReceiptHasTheNumberTheDatabaseGaveItAndIsSelected)
{
    Tfentradas screen(session);
    open(screen);
    screen.BtENuevo->click();
    // A new receipt hides the lines and Panel7 and unlocks the header panel.
    EXPECT_FALSE(screen.DBGrid2->isVisible());
    EXPECT_FALSE(screen.Panel7->isVisible());
    EXPECT_TRUE(screen.Panel14->isEnabled());
    EXPECT_FALSE(screen.BtENuevo->isEnabled());
    EXPECT_EQ(test::focused(), screen.fecha);
    type("030326");
    // Six typed digits are shown as day/month/two-digit year.
    EXPECT_EQ(screen.fecha->text(), "03/03/26");
    screen.documento->setFocus();
    type("alb-7");
    // The new receipt is Alfa's, the company in use: its suppliers only, ENVASES GARCIA.
    ASSERT_EQ(screen.idproveedor->count(), 1);
    // Emitted as if the user picked the only supplier in the combo.
    Q_EMIT screen.idproveedor->activated(0);
    // Another PC saves a receipt meanwhile: this one gets the next number, not the highest.
    c.execute("insert into entradas (idempresa,fecha,idproveedor,documento) values (1,'2026-03-04',2,'OTRO')");
    screen.BtEguardar->click();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    // Saved after OTRO, so the highest number; a cluster steps numbers by its size, so not always 6.
    const std::string mine = c.scalar("select max(id) from entradas").value_or("");
    EXPECT_EQ(c.scalar("select concat_ws('|',idempresa,fecha,idproveedor,documento) from entradas where id=" + mine),
              "2|2026-03-03|1|ALB-7");  // Alfa, the company in use
    // The list's current row and the panel's id both hold the number the database assigned.
    EXPECT_EQ(std::to_string(screen.qentradas.fieldByName("id").asInteger()), mine);
    EXPECT_EQ(screen.DBGrid1->currentIndex().row(), 1);  // after OTRO, of 4 March
    EXPECT_EQ(screen.id->text().toStdString(), mine);
    EXPECT_EQ(screen.idproveedor->currentText(), "ENVASES GARCIA");
    EXPECT_TRUE(screen.DBGrid2->isVisible());
    // After saving, the lines come back and the header panel locks again.
    EXPECT_FALSE(screen.Panel14->isEnabled());

    screen.BtENuevo->click();
    screen.BtEguardar->click();  // no date, supplier or document
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The refused receipt stays in insert, with the lines still hidden.
    EXPECT_EQ(screen.entradas.state(), db::DataSetState::Insert);
    EXPECT_FALSE(screen.DBGrid2->isVisible());
    screen.BtEcancelar->click();
    EXPECT_EQ(screen.id->text().toStdString(), mine);
    EXPECT_TRUE(screen.DBGrid2->isVisible());
    // The four seeded receipts, OTRO and the one saved here; the refused one wrote nothing.
    EXPECT_EQ(c.scalar("select count(*) from entradas"), "6");
}

// A receipt saved while the search leaves it out stays the one on screen: the search is cleared.
TEST_F(EntradasTest, AReceiptSavedOutsideTheSearchStaysOnScreen)
{
    Tfentradas screen(session);
    open(screen);
    // The search reacts to setText alone, without typed keys.
    screen.tbuscar->setText(QStringLiteral("FV"));
    ASSERT_EQ(documents(screen), (std::vector<std::string>{"FV-41"}));
    screen.BtENuevo->click();
    type("030326");
    screen.documento->setFocus();
    type("alb-9");
    Q_EMIT screen.idproveedor->activated(0);
    screen.BtEguardar->click();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(screen.documento->text(), "ALB-9");
    EXPECT_EQ(screen.qentradas.fieldByName("documento").asString(), "ALB-9");
    // Saving cleared the search so the new receipt could stay current, and the full list now has
    // five rows.
    EXPECT_EQ(screen.tbuscar->text(), "");
    EXPECT_EQ(documents(screen).size(), 5u);
}

TEST_F(EntradasTest, ALineTakesTheSupplierArticleOnLeavingTheCodeAndShowsWhatTheDatabaseComputed)
{
    Tfentradas screen(session);
    open(screen);
    screen.qentradas.locate("documento", {std::string("FV-41")});  // company 1, supplier 1
    newLine(screen);
    type("cj-40");
    press(Qt::Key_Tab);
    // Leaving the code cell looked up supplier 1's CJ-40 and copied its name, our article and its
    // last price.
    EXPECT_EQ(screen.entradas_detalle.fieldByName("descripcion").asString(), "CAJA CARTON 40X30");
    EXPECT_EQ(screen.entradas_detalle.fieldByName("id_propio").asString(), "1010");
    EXPECT_DOUBLE_EQ(screen.entradas_detalle.fieldByName("precio").asFloat(), 0.43);
    press(Qt::Key_Tab);
    EXPECT_TRUE(screen.DBLookupComboBox2->isVisible());  // over our article's cell
    press(Qt::Key_Tab);
    EXPECT_FALSE(screen.DBLookupComboBox2->isVisible());
    // The third Tab passed our article's cell. 10 is the quantity, the next two Tabs leave the
    // price at 0.43, and 21 goes into the VAT type.
    type("10");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type("21");
    press(Qt::Key_Tab);
    type("l-7");
    press(Qt::Key_Up);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    // The base is 10 × 0.43 = 4.3 and the total 4.3 × 1.21 = 5.203; supplier 1 comes from the
    // receipt.
    EXPECT_EQ(line("lote='L-7'"), "1|1|1|CJ-40|CAJA CARTON 40X30|1010|10|0.43|4.3|5.203|10");
    // The receipt's totals and the line's amounts as the database keeps them.
    EXPECT_EQ(screen.base->text(), "1264,300");
    // The base is 3000 × 0.42 = 1260 plus 4.3, giving 1264.3; the total is 1260 × 1.21 = 1524.6
    // plus 5.203, giving 1529.803, shown with a comma and three decimals.
    EXPECT_EQ(screen.totalentrada->text(), "1529,803");
    screen.entradas_detalle.locate("lote", {std::string("L-7")});
    EXPECT_DOUBLE_EQ(screen.entradas_detalle.fieldByName("stock").asFloat(), 10);
    // Stock and total are read back into the lines dataset as the database computed them.
    EXPECT_DOUBLE_EQ(screen.entradas_detalle.fieldByName("total").asFloat(), 5.203);
}

TEST_F(EntradasTest, F4SearchesTheSuppliersArticlesAndTheLineTakesTheSuppliersCode)
{
    Tfentradas screen(session);
    open(screen);
    screen.qentradas.locate("documento", {std::string("FV-41")});  // company 1, supplier 1
    newLine(screen);
    // "cj" matches no code of supplier 1; Tab then Backtab return to the code cell so F4 applies
    // to it.
    type("cj");
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    std::vector<std::string> offered;
    // Fires once the search dialog is running: it records the offered list and closes the dialog
    // so the F4 press can return.
    QTimer::singleShot(0, [&] {
        masters::Tfbuscararticulosprov* d = masters::fbuscararticulosprov;
        // With no dialog open, offered stays empty and the check below fails.
        if (!d)
            return;
        offered = shown(*d->DBGrid1, 0);
        d->close();
    });
    press(Qt::Key_F4);
    EXPECT_EQ(offered, (std::vector<std::string>{"1010"}));  // supplier 1 of company 1 only
    // The dialog is only closed, yet the line takes its one offered article with the supplier
    // code, name, our article and price.
    EXPECT_EQ(screen.entradas_detalle.fieldByName("codigo").asString(), "CJ-40");
    EXPECT_EQ(screen.entradas_detalle.fieldByName("descripcion").asString(), "CAJA CARTON 40X30");
    EXPECT_EQ(screen.entradas_detalle.fieldByName("id_propio").asString(), "1010");
    EXPECT_DOUBLE_EQ(screen.entradas_detalle.fieldByName("precio").asFloat(), 0.43);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EntradasTest, AnUnknownCodeIsLeftAsTypedAndALineWithoutCodeIsNotWritten)
{
    Tfentradas screen(session);
    open(screen);
    screen.qentradas.locate("documento", {std::string("FV-41")});
    newLine(screen);
    type("pet");  // supplier 2's article, not supplier 1's
    press(Qt::Key_Tab);
    type("mi descripcion");
    press(Qt::Key_Up);
    // Ten values for eleven columns, because concat_ws dropped the null one. The code and typed
    // name are kept in capitals, with zero amounts.
    EXPECT_EQ(line("codigo='PET' and identrada=1"), "1|1|1|PET|MI DESCRIPCION|0|0|0|0.000|0");

    newLine(screen);
    press(Qt::Key_Tab);
    type("sin codigo");
    press(Qt::Key_Up);
    // The line without a code is not written, leaving the seeded line and PET.
    EXPECT_EQ(c.scalar("select count(*) from entradas_detalle where identrada=1"), "2");
    EXPECT_EQ(screen.entradas_detalle.recordCount(), 2);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(EntradasTest, ALineBelongsToItsReceiptsCompanyWhicheverIsInUse)
{
    Tfentradas screen(session);
    open(screen);
    qempresas.open();
    // Company 2 is in use while the receipt on screen is company 1's.
    qempresas.locate("id", {2LL});
    screen.qentradas.locate("documento", {std::string("FV-41")});  // company 1's
    newLine(screen);
    type("cj-40");
    press(Qt::Key_Tab);
    press(Qt::Key_Up);
    // The seeded line plus the new one, both under company 1.
    EXPECT_EQ(c.scalar("select count(*) from entradas_detalle where idempresa=1 and identrada=1"), "2");
    EXPECT_EQ(screen.entradas_detalle.recordCount(), 2);
}

TEST_F(EntradasTest, DeletingALineReadsTheTotalsAgainAndDeletingAReceiptItsLines)
{
    Tfentradas screen(session);
    open(screen);
    screen.qentradas.locate("documento", {std::string("A/118")});
    screen.entradas_detalle.locate("codigo", {std::string("FILM")});
    screen.Button1->click();
    // The FILM line is deleted without a question, leaving PET.
    EXPECT_EQ(shown(*screen.DBGrid2, 0), (std::vector<std::string>{"PET"}));
    // 10000 × 0.06 = 600, the base without FILM.
    EXPECT_EQ(screen.base->text(), "600,000");
    EXPECT_TRUE(dialogs.questions.empty());

    screen.BtEborrar->click();
    // Deleting the receipt also deleted its remaining line.
    EXPECT_EQ(c.scalar("select count(*) from entradas_detalle where idempresa=1 and identrada=2"), "0");
    EXPECT_EQ(documents(screen), (std::vector<std::string>{"EL-33", "O'NEIL", "FV-41"}));
}

// The lines follow their receipt to another supplier, on screen as in the database.
TEST_F(EntradasTest, ASavedReceiptGivenAnotherSupplierStillShowsItsLines)
{
    Tfentradas screen(session);
    open(screen);
    // Each receipt gets the other's supplier: FV-41 has one line and A/118 two.
    for (const auto& [document, supplier, lines] :
         {std::tuple{"FV-41", "PLASTICOS PONIENTE", 1u}, std::tuple{"A/118", "CARTONAJES DEL ANDARAX", 2u}}) {
        ASSERT_TRUE(screen.qentradas.locate("documento", {std::string(document)}));
        ASSERT_EQ(shown(*screen.DBGrid2, 0).size(), lines);
        screen.btEmodificar->click();
        const int other = screen.idproveedor->findText(QString::fromUtf8(supplier));
        ASSERT_GE(other, 0);
        Q_EMIT screen.idproveedor->activated(other);
        screen.BtEguardar->click();
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(screen.documento->text(), document);
        // The lines still show after the supplier change.
        EXPECT_EQ(shown(*screen.DBGrid2, 0).size(), lines) << document;
    }
    // Cancelled, the supplier and the lines are the saved ones again.
    screen.btEmodificar->click();
    // Picks another supplier, then cancels.
    Q_EMIT screen.idproveedor->activated(screen.idproveedor->findText(QStringLiteral("PLASTICOS PONIENTE")));
    screen.BtEcancelar->click();
    // After the loop A/118 belongs to CARTONAJES, and cancelling restores that supplier and its
    // two lines.
    EXPECT_EQ(screen.idproveedor->currentText(), "CARTONAJES DEL ANDARAX");
    EXPECT_EQ(shown(*screen.DBGrid2, 0).size(), 2u);
}

TEST_F(EntradasTest, TheTraceabilityButtonOpensTheLotOfTheSelectedLine)
{
    Tfentradas screen(session);
    open(screen);
    screen.qentradas.locate("documento", {std::string("FV-41")});
    std::string statement;
    // Reads the traceability dialog's statement while it is open, then rejects the dialog so the
    // click returns.
    QTimer::singleShot(0, [&] {
        if (purchasing::ftraza_materiales) {
            statement = purchasing::ftraza_materiales->qpesadas.sqlText();
            purchasing::ftraza_materiales->reject();
        }
    });
    screen.Button2->click();
    // The statement carries the selected line's supplier short name, document, our article and
    // lot.
    EXPECT_NE(statement.find("select 'CARTONAJES' as proveedor,'FV-41' as documento,'1010' as codigo,'CA-1' as lote"),
              std::string::npos)
        << statement;
    // Closing the dialog clears the global pointer.
    EXPECT_EQ(purchasing::ftraza_materiales, nullptr);
}

}  // namespace
