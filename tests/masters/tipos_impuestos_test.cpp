/*
 * Exercises the VAT type screen, a single grid on qimpuestos over tipos_iva, which SetUp seeds
 * with four rows in no particular id order. Tests check the listing order, how a new id is
 * proposed, how typed numbers are read under each decimal separator, and what a refused row leaves
 * behind.
 */
#include "MastersFixture.h"

#include "masters/tipos_impuestos.h"

using namespace velmora;
using masters::Tftipos_impuestos;
using test::press;
using test::type;

namespace {

class TiposImpuestosTest : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // Ids do not follow the rate, so the list order below can only come from the rate column.
        c.execute("insert into tipos_iva values (2,'Reducido',10,1.4),(4,'Exento',0,0),(1,'General',21,5.2),"
                  "(3,'Superreducido',4,0.5)");
    }
};

TEST_F(TiposImpuestosTest, ListsTheTypesHighestRateFirst)
{
    Tftipos_impuestos screen(session);
    EXPECT_EQ(screen.windowTitle(), "Tipos de Impuestos");
    EXPECT_EQ(titles(*screen.DBGrid3), (std::vector<std::string>{"id", "Denominación", "Iva", "Rec. Equivalencia"}));
    test::showActive(screen);
    EXPECT_EQ(shown(*screen.DBGrid3, 2), (std::vector<std::string>{"21", "10", "4", "0"}));
    // The surcharge shows a comma as its decimal mark.
    EXPECT_EQ(shown(*screen.DBGrid3, 3), (std::vector<std::string>{"5,2", "1,4", "0,5", "0"}));
}

TEST_F(TiposImpuestosTest, ANewTypeStaysLastUntilTheScreenOpensAgain)
{
    {
        Tftipos_impuestos screen(session);
        test::showActive(screen);
        screen.btAnuevo->click();
        // The highest id plus one: 4 + 1.
        EXPECT_EQ(screen.qimpuestos.fieldByName("id").asInteger(), 5);
        EXPECT_EQ(ui::focusedControl(), screen.DBGrid3);
        EXPECT_FALSE(screen.btAnuevo->isEnabled());
        EXPECT_TRUE(screen.btAguardar->isEnabled());
        typeInCell(*screen.DBGrid3, 1, "intermedio");
        // Return moves on to the next cell: from the name to the rate, then to the surcharge.
        press(Qt::Key_Return);
        type("7");
        press(Qt::Key_Return);
        type("1.75");  // a point becomes a comma in the grid: either way the number is read
        screen.btAguardar->click();
        EXPECT_EQ(c.scalar("select concat(descripcion,'|',tipo,'|',tipo_req) from tipos_iva where id=5"),
                  "INTERMEDIO|7|1.75");
        // The new row is added at the end, out of rate order, until the list is read again.
        EXPECT_EQ(shown(*screen.DBGrid3, 2), (std::vector<std::string>{"21", "10", "4", "0", "7"}));
        EXPECT_TRUE(screen.btAnuevo->isEnabled());
    }
    Tftipos_impuestos again(session);
    test::showActive(again);
    // Opened again, 7 sorts between 10 and 4.
    EXPECT_EQ(shown(*again.DBGrid3, 2),
              (std::vector<std::string>{"21", "10", "7", "4", "0"}));
}

TEST_F(TiposImpuestosTest, ARateIsAWholeNumberAndTheSurchargeTakesEitherSeparator)
{
    ui::setDecimalSeparatorSource([] { return QChar('.'); });
    Tftipos_impuestos screen(session);
    test::showActive(screen);
    typeInCell(*screen.DBGrid3, 2, "7.5");  // the point is refused by the whole-number field
    press(Qt::Key_Return);
    type("2,5");
    press(Qt::Key_Down);
    // The refused point leaves 7 and 5 side by side, so the rate is 75; the comma in "2,5" is
    // still read as the decimal mark.
    EXPECT_EQ(c.scalar("select concat(tipo,'|',tipo_req) from tipos_iva where id=1"), "75|2.5");
}

TEST_F(TiposImpuestosTest, AnEmptyTableProposesZeroAndBorrarAsksNothing)
{
    Tftipos_impuestos screen(session);
    test::showActive(screen);
    // Row 0 is General, rate 21.
    screen.btAborrar->click();
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(c.scalar("select count(*) from tipos_iva where tipo=21"), "0");
    c.execute("delete from tipos_iva");
    Tftipos_impuestos empty(session);
    test::showActive(empty);
    empty.btAnuevo->click();
    EXPECT_EQ(empty.qimpuestos.fieldByName("id").asInteger(), 0);
    EXPECT_FALSE(qempresas.active());  // VAT types belong to no company
}

TEST_F(TiposImpuestosTest, ARefusedTypeStaysInEditingUntilCancelled)
{
    Tftipos_impuestos screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    // Id 2 already belongs to Reducido, so the save is refused.
    typeInCell(*screen.DBGrid3, 0, "2");
    screen.btAguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(screen.qimpuestos.state(), db::DataSetState::Insert);
    screen.btAcancelar->click();
    EXPECT_EQ(screen.qimpuestos.state(), db::DataSetState::Browse);
    // Nothing was written: the table still holds the four seeded types.
    EXPECT_EQ(c.scalar("select count(*) from tipos_iva"), "4");
}

}  // namespace
