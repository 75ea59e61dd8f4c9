/*
 * Exercises the payment-method screen end to end. SetUp seeds five methods over two companies.
 * Each test builds a Tfformaspago on the fixture session, shows it, drives it with clicks and
 * keystrokes, and then checks both the grid and the stored rows. row() reads one stored method
 * back as text so a whole row can be compared at once, and buttons() snapshots the five action
 * buttons so the two states compare as vectors. The screen and the fixture share qempresas: a new
 * or saved method takes the company it points at, and the screen opens it on its first company by
 * name when it is closed.
 */
#include "MastersFixture.h"

#include "masters/formaspago.h"

#include <QLineEdit>

using namespace velmora;
using masters::Tfformaspago;
using test::press;
using test::type;

namespace {

class FormaspagoTest : public test::MastersTest {
protected:
    void SetUp() override
    {
        // Positional values follow the column order ide, id, codigo, descripcion, dias, which is
        // how row() and the tests read them back; ide varies while ids 1 to 5 do not repeat, so a
        // proposed id counts both companies.
        MastersTest::SetUp();
        // Methods 1 to 5 spread over the two companies.
        c.execute("insert into formas_pago values (1,1,'C','Cheque',0),(1,2,'A','Contado',0),(2,3,'E','Efecto',30),"
                  "(2,4,'B','Banco',60),(1,5,'D','Domiciliado',90)");
    }

    // Joins code, name and days with '|' for one company's method. When the select returns no
    // value the result is "none", so a test can assert that a row has gone or moved. Example:
    // row(1,2) on the seed gives "A|Contado|0".
    std::string row(int ide, int id)
    {
        return c.scalar("select concat(codigo,'|',descripcion,'|',dias) from formas_pago where ide=" +
                        std::to_string(ide) + " and id=" + std::to_string(id))
            .value_or("none");
    }
    // Order is new, delete, modify, save, cancel, matching the browsing and editing vectors below.
    static std::vector<bool> buttons(const Tfformaspago& s)
    {
        return {s.btAnuevo->isEnabled(), s.btAborrar->isEnabled(), s.btAmodificar->isEnabled(),
                s.btAguardar->isEnabled(), s.btAcancelar->isEnabled()};
    }
};

// Browsing enables only new, delete and modify; editing enables only save and cancel.
const std::vector<bool> browsing{true, true, true, false, false};
const std::vector<bool> editing{false, false, false, true, true};

TEST_F(FormaspagoTest, ListsEveryCompanysMethodsByCode)
{
    Tfformaspago screen(session);
    EXPECT_EQ(screen.windowTitle(), "Formas de pago");
    EXPECT_EQ(test::MastersTest::titles(*screen.DBGrid3),
              (std::vector<std::string>{"id", "Cod.", "Denominación", "Días demora"}));
    test::showActive(screen);
    // Rows follow the code, not the id or company: A is id 2, B id 4, C id 1, D id 5, E id 3.
    EXPECT_EQ(shown(*screen.DBGrid3, 0), (std::vector<std::string>{"2", "4", "1", "5", "3"}));
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(buttons(screen), browsing);
    EXPECT_EQ(masters::fformaspago, nullptr);  // only opening the screen sets it
}

TEST_F(FormaspagoTest, NuevoProposesTheNextIdOfTheWholeTableForTheCompanyInUse)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    ASSERT_FALSE(qempresas.active());
    screen.btAnuevo->click();
    EXPECT_TRUE(qempresas.active());  // opened on its first company by name: Alfa, id 2
    EXPECT_EQ(screen.qformaspago.state(), db::DataSetState::Insert);
    // The proposal is the highest id over every company plus one: the seeded ids 1 to 5 give 6.
    EXPECT_EQ(screen.qformaspago.fieldByName("id").asInteger(), 6);
    EXPECT_EQ(screen.qformaspago.fieldByName("ide").asInteger(), 2);
    EXPECT_EQ(ui::focusedControl(), screen.DBGrid3);
    EXPECT_EQ(buttons(screen), editing);
    // Column 1 is the code. The lowercase "f" and "Giro" are stored in capitals, and the untouched
    // days column stores 0.
    typeInCell(*screen.DBGrid3, 1, "f");
    press(Qt::Key_Return);  // the grid Enter key: on to the next cell
    type("Giro");
    QTest::mouseClick(screen.btAguardar, Qt::LeftButton);
    EXPECT_EQ(row(2, 6), "F|GIRO|0");
    EXPECT_EQ(buttons(screen), browsing);

    qempresas.next();  // another company in use: the proposal is still over every company
    screen.btAnuevo->click();
    // Id 6, just saved under company 2, is now the highest, so company 1 is offered 7.
    EXPECT_EQ(screen.qformaspago.fieldByName("id").asInteger(), 7);
    EXPECT_EQ(screen.qformaspago.fieldByName("ide").asInteger(), 1);
    screen.btAcancelar->click();
    // Cancelling drops the pending insert, leaving the five seeded rows plus the one saved.
    EXPECT_EQ(screen.qformaspago.recordCount(), 6);
}

TEST_F(FormaspagoTest, AnEmptyTableProposesZero)
{
    c.execute("delete from formas_pago");
    Tfformaspago screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    // With no rows the proposal is 0, so the first method saved into an empty table gets id 0
    // unless the id is typed over.
    EXPECT_EQ(screen.qformaspago.fieldByName("id").asInteger(), 0);
}

TEST_F(FormaspagoTest, GuardarMakesTheMethodTheCompanyInUsesAndMovingAwayKeepsItsCompany)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    // Opening qempresas puts it on its first company by name, company 2, which the save below
    // gives to the edited method.
    qempresas.open();
    screen.qformaspago.locate("codigo", {std::string("C")});  // company 1's
    typeInCell(*screen.DBGrid3, 2, "cheque nominativo");
    EXPECT_EQ(screen.qformaspago.state(), db::DataSetState::Edit);
    EXPECT_EQ(buttons(screen), editing);
    screen.btAguardar->click();
    // Guardar moves method 1 from company 1 to company 2, so the row under company 1 no longer
    // exists.
    EXPECT_EQ(row(2, 1), "C|CHEQUE NOMINATIVO|0");
    EXPECT_EQ(row(1, 1), "none");

    screen.qformaspago.locate("codigo", {std::string("D")});
    // Column 3 is the days. Leaving the row with Up posts the edit without Guardar, and this path
    // keeps the method in company 1 with its name untouched.
    typeInCell(*screen.DBGrid3, 3, "45");
    press(Qt::Key_Up);
    EXPECT_EQ(row(1, 5), "D|Domiciliado|45");
}

TEST_F(FormaspagoTest, ARowAddedBelowTheLastBelongsToTheCompanyInUse)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    // On the last row a Down key appends a blank row instead of moving.
    screen.qformaspago.last();
    typeInCell(*screen.DBGrid3, 0, "");
    press(Qt::Key_Down);  // a new row, no "Nuevo"
    type("8");
    press(Qt::Key_Tab);
    type("g");
    press(Qt::Key_Up);
    EXPECT_EQ(row(2, 8), "G||0");  // Alfa, first by name
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FormaspagoTest, ARefusedValueKeepsWhatWasTypedAndGuardarSavesNothing)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    // Row 0 is A, company 1's method 2, since the grid sorts by code; column 2 is the name.
    typeInCell(*screen.DBGrid3, 2, "nuevo nombre");
    press(Qt::Key_Tab);
    type("3-");
    QTest::mouseClick(screen.btAguardar, Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("«Días demora»"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(screen.qformaspago.state(), db::DataSetState::Edit);
    // Nothing was posted, so the stored row still has its seeded values.
    EXPECT_EQ(row(1, 2), "A|Contado|0");
    ASSERT_TRUE(screen.DBGrid3->editorOpen());
    // The refused text stays in the open cell editor, so the user can correct it.
    EXPECT_EQ(screen.DBGrid3->viewport()->findChild<QLineEdit*>()->text(), "3-");
    screen.btAcancelar->click();
    EXPECT_EQ(row(1, 2), "A|Contado|0");
}

TEST_F(FormaspagoTest, EditarAndCancelarFollowTheStateTable)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    screen.btAmodificar->click();
    EXPECT_EQ(screen.qformaspago.state(), db::DataSetState::Edit);
    EXPECT_EQ(buttons(screen), editing);
    typeInCell(*screen.DBGrid3, 2, "x");
    screen.btAcancelar->click();
    EXPECT_EQ(buttons(screen), browsing);
    // The cancelled "x" is discarded and the grid shows the stored name again.
    EXPECT_EQ(shown(*screen.DBGrid3, 2)[0], "Contado");
    EXPECT_FALSE(screen.DBGrid3->editorOpen());
    screen.qformaspago.close();  // form A: a closed list shows the browsing set
    EXPECT_EQ(buttons(screen), browsing);
}

TEST_F(FormaspagoTest, BorrarDeletesTheCurrentRowWithoutAsking)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    screen.qformaspago.locate("codigo", {std::string("B")});
    screen.btAborrar->click();
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(row(2, 4), "none");
    // B disappears from the grid while the other four keep their order.
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"A", "C", "D", "E"}));
}

TEST_F(FormaspagoTest, ARefusedRowShowsTheErrorAndStaysAsTyped)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    typeInCell(*screen.DBGrid3, 0, "3");  // company 2 already has method 3
    press(Qt::Key_Tab);
    type("X");
    screen.btAguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The refusal reaches the user with the database's error number in its text.
    EXPECT_TRUE(dialogs.errors[0].contains("(1062)")) << dialogs.errors[0].toStdString();
    EXPECT_EQ(screen.qformaspago.state(), db::DataSetState::Insert);
    // The typed id and code stay in the insert buffer so they can be corrected before saving
    // again.
    EXPECT_EQ(screen.qformaspago.fieldByName("id").asInteger(), 3);
    EXPECT_EQ(screen.qformaspago.fieldByName("codigo").asString(), "X");
    EXPECT_EQ(buttons(screen), editing);
    screen.btAcancelar->click();
    // Cancelling writes nothing: the table still holds the five seeded rows.
    EXPECT_EQ(c.scalar("select count(*) from formas_pago"), "5");
    EXPECT_EQ(screen.qformaspago.recordCount(), 5);
}

TEST_F(FormaspagoTest, LettersBecomeCapitalsAndAPointACommaInTheGridUnderACommaSystem)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    typeInCell(*screen.DBGrid3, 2, "giro a 30.60");
    press(Qt::Key_Return);
    // With a comma as the system separator, the typed point turns into a comma and the letters
    // into capitals. Return moves on to column 3, the days.
    EXPECT_EQ(screen.qformaspago.fieldByName("descripcion").asString(), "GIRO A 30,60");
    EXPECT_EQ(screen.DBGrid3->selectedIndex(), 3);

    ui::setDecimalSeparatorSource([] { return QChar('.'); });
    typeInCell(*screen.DBGrid3, 2, "giro a 30.60");
    press(Qt::Key_Return);
    // Under a point separator neither change happens: the text is stored as typed, lowercase
    // included.
    EXPECT_EQ(screen.qformaspago.fieldByName("descripcion").asString(), "giro a 30.60");
}

TEST_F(FormaspagoTest, TheNameTakesFiftyCharactersOnThisScreen)
{
    Tfformaspago screen(session);
    test::showActive(screen);
    typeInCell(*screen.DBGrid3, 2, QString(60, 'x'));
    press(Qt::Key_Down);
    // Sixty characters are typed and fifty stored; Down posts the edit.
    EXPECT_EQ(c.scalar("select length(descripcion) from formas_pago where ide=1 and id=2"), "50");
}

TEST_F(FormaspagoTest, EachOpeningReadsCurrentData)
{
    {
        Tfformaspago first(session);
        test::showActive(first);
    }
    // The row is inserted straight into the table while no screen is open. Its code "0" sorts
    // before "A", so the second screen shows it first only if it read the table again.
    c.execute("insert into formas_pago values (2,9,'0','Aplazado',15)");
    Tfformaspago second(session);
    test::showActive(second);
    EXPECT_EQ(shown(*second.DBGrid3, 1).front(), "0");
}

}  // namespace
