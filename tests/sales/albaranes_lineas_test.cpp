#include "NotesFixture.h"

#include "masters/buscararticulos.h"

#include "platform/db/Field.h"

#include <QTimer>

using namespace velmora;
using sales::Tfalbaranes;
using test::press;
using test::type;

namespace {

class NoteLinesTest : public test::NotesTest {
protected:
    void SetUp() override
    {
        NotesTest::SetUp();
        // A/15 for the customer who pays VAT (current at opening), A/14 for the exempt one; no lines.
        c.execute("insert into albaranes (idempresa,serie,id,idcliente,nomcliente,iddestino) values"
                  " (1,'A',15,1,'Frutas Norte SL','D1'),(1,'A',14,2,'Exenta SL','E1')");
    }

    // Types a line into the grid as a user does: code, then quantity, price and discount; Down
    // below the last row saves it.
    void typeLine(Tfalbaranes& s, const QString& code, const QString& cantidad, const QString& precio,
                  const QString& descuento)
    {
        typeInCell(*s.DBGrid2, 0, code);
        typeInCell(*s.DBGrid2, 5, cantidad);
        typeInCell(*s.DBGrid2, 6, precio);
        if (!descuento.isEmpty())
            typeInCell(*s.DBGrid2, 8, descuento);
        press(Qt::Key_Down);
    }
    std::string lastLine()
    {
        return value("select concat_ws('|',idarticulo,ifnull(descripcion,''),serie,cantidad,precio,descuento,tipoiva,base,"
                     "totaldescuento,total,iva) from albaranes_detalles order by id desc limit 1");
    }
};

TEST_F(NoteLinesTest, ALineIsComputedUnroundedAndTheNoteShowsTheDatabasesTotals)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    ASSERT_EQ(screen.albaranes.fieldByName("id").asInteger(), 15);
    const int listed = screen.albaranes.recordCount();

    // "12" is in the code A12 (Zumo) and in the description Agua 12: the first by description.
    typeLine(screen, "12", "10", "2,5", "10");
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(lastLine(), "12|Agua 12|A|10|2.5|10|21|25|2.5|22.5|4.725");
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("total").asFloat(), 27.225);
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("neto").asFloat(), 22.5);
    EXPECT_EQ(screen.albaranes.recordCount(), listed);
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 15);
    EXPECT_EQ(shown(*screen.DBGrid1, 1), std::vector<std::string>{"21"});

    // A code no article has: the line keeps what was typed, and empty discount and rate are 0.
    typeLine(screen, "NADA", "2", "3", "");
    EXPECT_EQ(lastLine(), "NADA||A|2|3|0|0|6|0|6|0");
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("neto").asFloat(), 28.5);
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"21", "0"}));

    // A quote is looked for as text.
    typeLine(screen, "Q'", "1", "1", "");
    EXPECT_EQ(lastLine(), "Q'|Comilla|A|1|1|0|10|1|0|1|0.1");

    // "Eliminar linea" deletes the current line at once and the totals follow.
    screen.albaranesdetalle.cancel();  // the empty row Down left
    screen.albaranesdetalle.first();
    screen.Button4->click();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(screen.albaranesdetalle.recordCount(), 2);
    EXPECT_DOUBLE_EQ(screen.albaranes.fieldByName("neto").asFloat(), 7.0);
    EXPECT_EQ(value("select total from albaranes where serie='A' and id=15"), "7.1");
}

// Down below the last line starts the next one in "Referencia", wherever the cursor was; every
// amount is shown in its format, in a column wide enough for it.
// With no note on screen (a series without notes) a typed line has no note to belong to.
TEST_F(NoteLinesTest, ALineTypedWithNoNoteIsRefusedInWordsTheUserKnows)
{
    c.execute("delete from albaranes");
    Tfalbaranes s(session);
    test::showActive(s);
    ASSERT_TRUE(s.albaranes.isEmpty());
    typeInCell(*s.DBGrid2, 5, "3");
    press(Qt::Key_Down);  // saves the line
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.errors[0].toStdString(), "Guarde primero el albarán: sus líneas se escriben cuando ya está guardado.");
    EXPECT_EQ(value("select count(*) from albaranes_detalles"), "0");
}

TEST_F(NoteLinesTest, DownStartsTheNextLineInReferenciaAndAmountsShowInTheirFormat)
{
    c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,bultos,cantidad,precio,tipoiva,"
              "descuento,base,total,coste_comision,coste_transporte,coste_otros) values"
              " (1,'A',15,'A12',3,12345.5,1,10,0,12345.5,12345.5,5.251125000000001,0.1,0)");
    Tfalbaranes screen(session);
    test::showActive(screen);
    ui::DBGrid& grid = *screen.DBGrid2;
    const std::vector<std::pair<int, std::string>> cells = {
        {4, "3,00"}, {5, "12345,50"}, {6, "1,0000"}, {7, "10,00"}, {8, "0,00"},
        {9, "12345,50"}, {10, "12345,50"}, {11, "5,25"}, {12, "0,10"}, {13, "0,00"}};
    const int amount = grid.fontMetrics().horizontalAdvance(QStringLiteral("99.999,99"));
    for (const auto& [column, text] : cells) {
        EXPECT_EQ(shown(grid, column), std::vector<std::string>{text}) << "column " << column;
        EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(QString::fromStdString(text)))
            << "column " << column;
    }
    for (int column : {5, 9, 10, 11})
        EXPECT_GE(grid.columnWidth(column), amount) << "column " << column;

    typeInCell(grid, 8, "5");
    press(Qt::Key_Return);  // on to "Bruto"
    ASSERT_EQ(grid.selectedIndex(), 9);
    press(Qt::Key_Down);  // saves the line and starts the next
    EXPECT_EQ(value("select descuento from albaranes_detalles where serie='A' and idalbaran=15"), "5");
    EXPECT_EQ(screen.albaranesdetalle.state(), db::DataSetState::Insert);
    EXPECT_EQ(grid.selectedIndex(), 0);
    type("B5");
    press(Qt::Key_Tab);
    EXPECT_EQ(screen.albaranesdetalle.fieldByName("descripcion").asString(), "Agua 12");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(NoteLinesTest, ACustomerExemptFromVatGetsRateZeroFromATypedCode)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btaanterior->click();  // A/14, the exempt customer
    typeLine(screen, "B5", "1", "4", "");
    EXPECT_EQ(lastLine(), "B5|Agua 12|A|1|4|0|0|4|0|4|0");
}

TEST_F(NoteLinesTest, InactiveArticlesAreNotLookedUp)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    typeLine(screen, "X12", "1", "1", "");
    EXPECT_EQ(lastLine(), "X12||A|1|1|0|0|1|0|1|0");
}

}  // namespace

namespace {

// F4 in the lines grid: the search dialog opens on the line's code; whatever article is current
// when it closes, by "Aceptar" or by its close box, goes into the line with its VAT type's rate,
// also for a customer exempt from VAT.
TEST_F(NoteLinesTest, F4CopiesTheSearchDialogsArticleIntoTheLine)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btaanterior->click();  // A/14, the exempt customer
    typeInCell(*screen.DBGrid2, 0, "B5");
    press(Qt::Key_Tab);  // the typed code: the customer is exempt
    EXPECT_EQ(screen.albaranesdetalle.fieldByName("tipoiva").asInteger(), 0);
    QString searched;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(masters::fbuscararticulos, nullptr);
        searched = masters::fbuscararticulos->Edit1->text();
        masters::fbuscararticulos->close();  // the close box: no choice made
    });
    press(Qt::Key_F4);
    test::showActive(screen);  // back from the dialog, as a window manager does
    EXPECT_EQ(searched, "B5");
    EXPECT_EQ(screen.albaranesdetalle.fieldByName("idarticulo").asString(), "B5");
    EXPECT_EQ(screen.albaranesdetalle.fieldByName("descripcion").asString(), "Agua 12");
    EXPECT_EQ(screen.albaranesdetalle.fieldByName("tipoiva").asInteger(), 21);
    typeInCell(*screen.DBGrid2, 5, "2");
    typeInCell(*screen.DBGrid2, 6, "1");
    press(Qt::Key_Down);
    EXPECT_EQ(lastLine(), "B5|Agua 12|A|2|1|0|21|2|0|2|0.42");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

}  // namespace
