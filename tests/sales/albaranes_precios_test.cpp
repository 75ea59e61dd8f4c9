// The delivery-note screen's price panel, its cost spreading and "Facturar", driven through the screen.
#include "NotesFixture.h"

#include "platform/db/Field.h"

#include <QItemSelectionModel>

using namespace velmora;
using sales::Tfalbaranes;

namespace {

// Note A/10 (lines: A12 lot L1 qty 10 total 100; B5 lot LX qty 20 total 200; B5 without lot qty 1
// total 3) becomes current by one step down the list; the company's cost articles are CMS (no
// such article) and TTE.
class NotePanelTest : public test::NotesTest {
protected:
    void SetUp() override
    {
        NotesTest::SetUp();
        for (const char* table : {"facturas_detalles", "facturas_iva", "facturas"})
            c.execute(std::string("delete from ") + table);
        c.execute("update albaranes_detalles set coste_transporte=7 where lote is null");
        c.execute("update empresas set codcomision='CMS'");
        // The transport article exists; the commission article does not.
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,tipoiva,facturable,activo) values"
                  " (1,5,'TTE','Portes',1,1,1)");
    }

    void openOnNote10(Tfalbaranes& s)
    {
        test::showActive(s);
        s.btaanterior->click();
        ASSERT_EQ(s.albaranes.fieldByName("id").asInteger(), 10);
    }
    // idarticulo|descripcion|cantidad|precio|tipoiva|total|coste_transporte|coste_comision of A/10's lines.
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        db::Result r = c.select("select concat_ws('|',idarticulo,ifnull(descripcion,''),cantidad,precio,tipoiva,total,"
                                "ifnull(cast(round(coste_transporte,6) as double),'-'),ifnull(cast(round(coste_comision,6) as double),'-')) from albaranes_detalles"
                                " where serie='A' and idalbaran=10 order by id");
        while (r.next())
            out.emplace_back(r.text(0));
        return out;
    }
    std::string errors() const { return dialogs.errors.join("\n").toStdString(); }
};

TEST_F(NotePanelTest, CommissionLinesTakeTheBaseAsItIsAndTheCostsAreSpread)
{
    c.execute("update albaranes set comision=5, coste_transporte=30 where serie='A' and id=10");
    c.execute("update albaranes_detalles set cantidad=100, precio=9.97, total=997, base=997 where serie='A' and"
              " idalbaran=10 and lote='LX'");
    Tfalbaranes screen(session);
    openOnNote10(screen);
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("neto").asFloat(), 1100);

    screen.Button2->click();  // 5 % of 1100, the commission article unknown: no description, rate 0
    screen.Button2->click();  // 5 % of the lowered base 1045
    ASSERT_EQ(errors(), "");
    // Transport: 30 over the 110 units with a lot; commission on every goods line's own total.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "A12|Zumo|10|10|10|100|2.727273|5",
                           "B5|Agua 12|100|9.97|21|997|27.272727|49.85",
                           "B5|Agua 12|1|3|21|3|7|0.15",
                           "CMS||-1|55|0|-55|-|-",
                           "CMS||-1|52.25|0|-52.25|-|-",
                       }));
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("neto").asFloat(), 992.75);
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 10);
    EXPECT_EQ(screen.albaranesdetalle.recNo(), 5);  // on the added line
    EXPECT_EQ(screen.albaranesdetalle.fieldByName("precio").asFloat(), 52.25);

    // The transport line: the known article's description and rate.
    screen.Button5->click();
    EXPECT_EQ(lines().back(), "TTE|Portes|-1|30|21|-30|-|-");
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"21", "10", "0"}));
}

TEST_F(NotePanelTest, SavingAnEditedNoteSpreadsItsCostsAlsoWhenTheCompanyHasNoCostArticles)
{
    c.execute("update empresas set codcomision=null, codtransporte=null");
    Tfalbaranes screen(session);
    openOnNote10(screen);
    screen.btAmodificar->click();
    retype(*screen.costetrans, "30");
    retype(*screen.comision, "5");
    screen.btAguardar->click();
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "A12|Zumo|10|10|10|100|10|5",
                           "B5|Agua 12|20|10|21|200|20|10",
                           "B5|Agua 12|1|3|21|3|7|0.15",
                       }));

    // Without a commission article the button says so and adds nothing.
    screen.Button2->click();
    EXPECT_NE(errors().find("no tiene artículo de comisión"), std::string::npos) << errors();
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(NotePanelTest, ASpreadingTheServerRefusesUndoesTheSaveItBelongsTo)
{
    c.execute("drop trigger if exists test_fails_on_spread");
    c.execute("create trigger test_fails_on_spread before update on albaranes_detalles for each row"
              " begin if not new.coste_comision <=> old.coste_comision then"
              " signal sqlstate '45000' set message_text='reparto rechazado'; end if; end");
    Tfalbaranes screen(session);
    openOnNote10(screen);
    screen.btAmodificar->click();
    retype(*screen.comision, "5");
    screen.btAguardar->click();
    c.execute("drop trigger test_fails_on_spread");
    EXPECT_NE(errors().find("reparto rechazado"), std::string::npos) << errors();
    EXPECT_EQ(value("select comision from albaranes where serie='A' and id=10"), "0");
    EXPECT_EQ(screen.albaranes.state(), db::DataSetState::Browse);
    EXPECT_EQ(screen.albaranes.fieldByName("comision").asFloat(), 0);  // the screen shows what is stored
}

TEST_F(NotePanelTest, ActualizarPrecioSetsTheTypedPriceOnPositiveLinesOrOnTheSelectedOnes)
{
    c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,cantidad,precio,base,total)"
              " values (1,'A',10,'CMS',-1,50,-50,-50)");
    struct Case {
        const char* box;
        std::vector<int> selected;
        std::vector<std::string> prices;  // of the four lines
    };
    const Case cases[] = {
        {"0.0", {}, {"0", "0", "0", "50"}},  // the untouched box
        {"2,5", {}, {"2.5", "2.5", "2.5", "50"}},
        {"1.234,5", {}, {"1234.5", "1234.5", "1234.5", "50"}},
        {"7.25", {1, 3}, {"1234.5", "7.25", "1234.5", "7.25"}},  // whatever the quantity
        {"abc", {}, {"1234.5", "7.25", "1234.5", "7.25"}},      // refused, nothing changes
    };
    Tfalbaranes screen(session);
    openOnNote10(screen);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        dialogs.errors.clear();
        screen.Edit1->setText(k.box);
        screen.DBGrid2->clearSelection();
        for (int row : k.selected)
            screen.DBGrid2->selectionModel()->select(screen.DBGrid2->model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        screen.Button1->click();
        std::vector<std::string> prices;
        db::Result r = c.select("select precio from albaranes_detalles where serie='A' and idalbaran=10 order by id");
        while (r.next())
            prices.emplace_back(r.text(0));
        EXPECT_EQ(prices, k.prices);
        EXPECT_EQ(screen.albaranesdetalle.state(), db::DataSetState::Browse);
    }
    EXPECT_NE(errors().find("\"abc\" no es un número"), std::string::npos) << errors();
    // The lines' amounts followed their prices, unrounded, and so did the note's totals.
    EXPECT_EQ(value("select concat(neto,'|',total) from albaranes where serie='A' and id=10"),
              "13717.25|15241.445");
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("neto").asFloat(), 13717.25);

    // The price box empties when it is entered.
    screen.Edit1->setText("0.0");
    screen.Edit1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.Edit1->text(), "");
}

// Rows are selected with Ctrl or Shift; a plain click only moves into a row.
TEST_F(NotePanelTest, OnlyCtrlAndShiftClicksSelectTheLinesThePriceGoesTo)
{
    Tfalbaranes screen(session);
    openOnNote10(screen);
    ui::DBGrid& grid = *screen.DBGrid2;
    const auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, grid.visualRect(grid.model()->index(row, 1)).center());
        QCoreApplication::processEvents();
    };
    clickRow(1, Qt::NoModifier);
    EXPECT_TRUE(grid.selectedRows().empty());
    clickRow(0, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{0, 2}));
    screen.Edit1->setText("4");
    screen.Button1->click();
    EXPECT_EQ(value("select group_concat(precio order by id) from albaranes_detalles where idalbaran=10"), "4,10,4");
    clickRow(1, Qt::NoModifier);  // a plain click clears the selection
    EXPECT_TRUE(grid.selectedRows().empty());
}

TEST_F(NotePanelTest, ANoteBeingEnteredHasNoLinesForThePanelToChange)
{
    Tfalbaranes screen(session);
    openOnNote10(screen);
    screen.btAnuevo->click();
    for (QPushButton* button : {screen.Button1, screen.Button2, screen.Button5}) {
        dialogs.errors.clear();
        button->click();
        EXPECT_NE(errors().find("Guarde primero el albarán"), std::string::npos) << errors();
    }
    EXPECT_EQ(screen.albaranes.state(), db::DataSetState::Insert);  // what was typed stays
    EXPECT_EQ(value("select count(*) from albaranes_detalles"), "3");
}

TEST_F(NotePanelTest, FacturarConfirmsTheNumberAndTheNoteCannotBeInvoicedAgain)
{
    c.execute("update series_numericas set num_factura=15 where id='A'");
    Tfalbaranes screen(session);
    openOnNote10(screen);
    ASSERT_TRUE(screen.btafacturar->isEnabled());
    screen.btafacturar->click();
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("¡¡¡ FACTURA CREADA CORRECTAMENTE CON EL NUMERO: A/15 ¡¡¡¡")});
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 10);
    EXPECT_EQ(screen.albaranes.fieldByName("documento").asString(), "Factura Nº: 15");
    EXPECT_TRUE(screen.DBCheckBox1->isChecked());
    EXPECT_FALSE(screen.btafacturar->isEnabled());
    EXPECT_EQ(value("select count(*) from facturas_detalles where serie='A' and idfactura=15"), "4");
}

// The invoice takes what the screen shows: a line still being typed is saved first, and the
// empty row the grid offers below the last line is not a line.
TEST_F(NotePanelTest, FacturarSavesTheLineBeingTypedFirst)
{
    for (const bool rowLeft : {false, true}) {
        c.execute("delete from facturas_detalles");
        c.execute("delete from facturas");
        c.execute("update albaranes set facturado=0, idfactura=null, documento=null where serie='A' and id=10");
        c.execute("update albaranes_detalles set cantidad=1 where serie='A' and idalbaran=10");
        c.execute("update series_numericas set num_factura=15 where id='A'");
        const std::string lines = value("select count(*) from albaranes_detalles where serie='A' and idalbaran=10");
        Tfalbaranes screen(session);
        openOnNote10(screen);
        screen.albaranesdetalle.last();
        typeInCell(*screen.DBGrid2, 5, "40");  // the last line's quantity
        if (rowLeft)
            test::press(Qt::Key_Down);  // saved; an empty row offered below it
        screen.btafacturar->click();
        ASSERT_EQ(errors(), "");
        EXPECT_EQ(screen.albaranesdetalle.state(), db::DataSetState::Browse);
        EXPECT_EQ(value("select count(*) from albaranes_detalles where serie='A' and idalbaran=10"), lines);
        EXPECT_EQ(value("select count(*) from albaranes_detalles where serie='A' and idalbaran=10 and cantidad=40"),
                  "1");
        EXPECT_EQ(value("select concat(f.neto,'|',f.total) from facturas f where serie='A' and id=15"),
                  value("select concat(neto,'|',total) from albaranes where serie='A' and id=10"));
    }
}

TEST_F(NotePanelTest, FacturarOnANoteAnotherPcInvoicedMeanwhileIsRefusedAndShowsItInvoiced)
{
    Tfalbaranes screen(session);
    openOnNote10(screen);
    db::Connection other(test::TestDatabase::settings());
    other.execute("update albaranes set idfactura=9, facturado=1, documento='Factura Nº: 9' where serie='A' and id=10");
    screen.btafacturar->click();
    EXPECT_NE(errors().find("ya está facturado en la factura A/9"), std::string::npos) << errors();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(value("select count(*) from facturas"), "0");
    EXPECT_FALSE(screen.btafacturar->isEnabled());
}

}  // namespace
