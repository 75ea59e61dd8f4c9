/*
 * Tests the company screen Tfempresas: its company list qempresas, shared with the fixture, the
 * general data, the numeric-series grid and the transport-article combo. SetUp adds company Media
 * (7) to the companies already present, then seeds three series and one article per company. Two
 * helpers turn the enabled state of the company and series button groups into vectors, which are
 * compared with the browsing and editing constants. The tests cover the choice of the company in
 * use, code proposals, refusals of duplicate or still-named codes, and the series grid's one-click
 * saves.
 */
#include "MastersFixture.h"

#include "masters/empresas.h"

#include <QCheckBox>

using namespace velmora;
using masters::Tfempresas;
using test::press;
using test::type;

namespace {

class EmpresasTest : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        for (const char* table : {"series_numericas", "clientes", "albaranes", "articulosf"})
            c.execute(std::string("delete from ") + table);
        // Zeta 1, Alfa 2, Media 7: Alfa is first by name.
        c.execute("insert into empresas (id, nombre) values (7,'Media')");
        // Company 2 has series A (active, starting 2025) and B (inactive, starting 2026). Series Z
        // belongs to company 1, so it shows whether the grid is filtered by company.
        c.execute("insert into series_numericas (ide, id, fechainicio, activo) values"
                  " (2,'A','2025-01-01',1),(2,'B','2026-01-01',0),(1,'Z','2024-01-01',0)");
        // One article per company. The combo orders them by description, Comisión before Portes.
        c.execute("insert into articulosf (idempresa, id, codigo, descripcion) values"
                  " (1,1,'COM','Comisión'),(2,2,'POR','Portes')");
    }

    // The order here matches the browsing and editing constants below: panel, Nuevo, Borrar,
    // Modificar, Guardar, Cancelar.
    static std::vector<bool> companyButtons(const Tfempresas& s)
    {
        return {s.Panel150->isEnabled(), s.benuevo->isEnabled(), s.beborrar->isEnabled(),
                s.bemodificar->isEnabled(), s.beguardar->isEnabled(), s.becancelar->isEnabled()};
    }
    static std::vector<bool> seriesButtons(const Tfempresas& s)
    {
        return {s.btSNnuevo->isEnabled(), s.BTSNBORRAR->isEnabled(), s.BTSNMODIFICAR->isEnabled(),
                s.btSNguardar->isEnabled(), s.BTSNCANCELAR->isEnabled()};
    }
    // scrollTo comes first because visualRect of an off-screen cell would miss the grid.
    // processEvents lets the click's queued handling finish before the caller checks the database.
    void clickCell(ui::DBGrid& grid, int row, int column)
    {
        grid.scrollTo(grid.model()->index(row, column));
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Returns num_albaran|num_factura|activo, or "none" when the company has no series with that
    // id.
    std::string series(int ide, const std::string& id)
    {
        return c.scalar("select concat(num_albaran,'|',num_factura,'|',activo) from series_numericas where ide=" +
                        std::to_string(ide) + " and id=" + c.quote(id))
            .value_or("none");
    }
};

// Browsing enables Nuevo, Borrar and Modificar. Editing enables the data panel, Guardar and
// Cancelar.
const std::vector<bool> browsingCompany{false, true, true, true, false, false};
const std::vector<bool> editingCompany{true, false, false, false, true, true};
const std::vector<bool> browsingSeries{true, true, true, false, false};
const std::vector<bool> editingSeries{false, false, false, true, true};

// The list opens on Alfa, first by name, even though qempresas was left on its last row. The
// company the grid is moved to (Media, 7) stays in use after the screen is destroyed, and the next
// screen goes back to Alfa.
TEST_F(EmpresasTest, OpensOnTheFirstCompanyByNameAndLeavesTheChosenOneInUse)
{
    qempresas.open();
    qempresas.last();  // whatever was chosen before, opening the screen starts again from the first
    {
        Tfempresas screen(session);
        EXPECT_EQ(screen.windowTitle(), "Datos de empresas");
        EXPECT_EQ(screen.objectName(), "fempresas");
        EXPECT_FALSE(screen.Panel150->isEnabled());
        test::showActive(screen);
        EXPECT_EQ(screen.Pagedatos->currentWidget(), screen.tsgenerales);
        EXPECT_EQ(titles(*screen.DBGrid1), (std::vector<std::string>{"Id", "Nombre"}));
        EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"Alfa", "Media", "Zeta"}));
        EXPECT_EQ(screen.DBEditnombre->text(), "Alfa");
        EXPECT_EQ(companyButtons(screen), browsingCompany);
        EXPECT_EQ(seriesButtons(screen), browsingSeries);

        screen.DBGrid1->setFocus();
        press(Qt::Key_Down);
        EXPECT_EQ(screen.DBEditnombre->text(), "Media");
        EXPECT_EQ(screen.DBEditid->text(), "7");
    }
    EXPECT_EQ(common::companyInUse(qempresas), 7);

    Tfempresas again(session);
    test::showActive(again);
    EXPECT_EQ(common::companyInUse(qempresas), 2);
}

TEST_F(EmpresasTest, NuevoProposesTheLargestCodePlusOne)
{
    struct Case {
        const char* existing;
        long long proposal;
    };
    // An empty list of existing codes means the companies table is emptied first; with no
    // companies the proposal is 0.
    for (const Case& k : {Case{"1,2,7", 8}, Case{"", 0}}) {
        if (!*k.existing)
            c.execute("delete from empresas");
        Tfempresas screen(session);
        test::showActive(screen);
        screen.benuevo->click();
        EXPECT_EQ(screen.tempresas.state(), db::DataSetState::Insert) << k.existing;
        EXPECT_EQ(screen.tempresas.fieldByName("id").asInteger(), k.proposal) << k.existing;
        EXPECT_EQ(screen.DBEditid->text().toStdString(), std::to_string(k.proposal));
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEditid);
        EXPECT_EQ(companyButtons(screen), editingCompany);
    }
}

// Unlike customers, the company e-mail is stored in capitals too. The saved company is not added
// to this screen's list, which keeps 3 rows on Alfa; a new screen lists NUEVA SL in name order.
TEST_F(EmpresasTest, ANewCompanyIsListedOnlyWhenTheScreenIsOpenedAgain)
{
    {
        Tfempresas screen(session);
        test::showActive(screen);
        screen.benuevo->click();
        press(Qt::Key_Return);  // from "Código:" on to "C.I.F.:"
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEditcif);
        type("b12345678");
        press(Qt::Key_Return);
        type("nueva sl");
        screen.DBEditemail->setFocus();
        type("info@nueva.es");
        screen.DBCheckBoxactive->setFocus();
        press(Qt::Key_Space);
        EXPECT_EQ(screen.tempresas.fieldByName("active").asString(), "1");
        screen.beguardar->click();
        EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(c.scalar("select concat(cif,'|',nombre,'|',email,'|',active) from empresas where id=8"),
                  "B12345678|NUEVA SL|INFO@NUEVA.ES|1");
        EXPECT_EQ(companyButtons(screen), browsingCompany);
        EXPECT_EQ(screen.DBEditnombre->text(), "Alfa");  // the company still chosen in the list
        EXPECT_EQ(qempresas.recordCount(), 3);
    }
    Tfempresas screen(session);
    test::showActive(screen);
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"Alfa", "Media", "NUEVA SL", "Zeta"}));
}

TEST_F(EmpresasTest, ANewCompanyIssuesUnderVerifactuUntilTheBoxIsUnticked)
{
    Tfempresas screen(session);
    test::showActive(screen);
    screen.benuevo->click();
    screen.DBEditnombre->setFocus();
    type("nueva sl");
    screen.beguardar->click();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    // A new company starts with verifactu on and verifactu_pruebas off.
    EXPECT_EQ(c.scalar("select concat(verifactu,'|',verifactu_pruebas) from empresas where id=8"), "1|0");

    // Opened again, the new company's box says it is in the mode.
    Tfempresas again(session);
    test::showActive(again);
    again.DBGrid1->setFocus();
    // Up to five Down presses walk the name-ordered list until company 8 is current.
    for (int i = 0; i < 5 && again.DBEditid->text() != "8"; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(again.DBEditid->text(), "8");
    EXPECT_TRUE(again.DBCheckBoxverifactu->isChecked());
    again.bemodificar->click();
    again.DBCheckBoxverifactu->setFocus();
    press(Qt::Key_Space);
    again.beguardar->click();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(c.scalar("select verifactu from empresas where id=8"), "0");
}

// Code 7 is already taken, so saving is refused. The record stays in Insert with the name already
// in capitals, until Cancelar returns to Alfa without adding a row.
TEST_F(EmpresasTest, ARefusedCodeStaysForCorrectionAndCancelarGoesBackToTheList)
{
    Tfempresas screen(session);
    test::showActive(screen);
    screen.benuevo->click();
    screen.DBEditid->selectAll();
    type("7");
    screen.DBEditnombre->setFocus();
    type("otra");
    screen.beguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(screen.tempresas.state(), db::DataSetState::Insert);
    EXPECT_EQ(screen.DBEditnombre->text(), "OTRA");
    EXPECT_EQ(companyButtons(screen), editingCompany);
    screen.becancelar->click();
    EXPECT_EQ(screen.DBEditnombre->text(), "Alfa");
    EXPECT_EQ(companyButtons(screen), browsingCompany);
    EXPECT_EQ(c.scalar("select count(*) from empresas"), "3");
}

TEST_F(EmpresasTest, ChoosingAnArticleStartsAnEditThatGuardarSaves)
{
    Tfempresas screen(session);
    test::showActive(screen);
    screen.Pagedatos->setCurrentWidget(screen.tsotros);
    screen.combotransporte->setFocus();
    screen.combotransporte->dropDown();
    QAbstractItemView* list = screen.combotransporte->view();
    // Row 1 is Portes (code POR). Picking it from the combo alone puts the company into Edit.
    list->setCurrentIndex(list->model()->index(1, 0));  // by description: Comisión, Portes
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.tempresas.state(), db::DataSetState::Edit);
    EXPECT_EQ(companyButtons(screen), editingCompany);
    EXPECT_EQ(screen.combotransporte->currentText(), "POR");
    screen.beguardar->click();
    EXPECT_EQ(c.scalar("select codtransporte from empresas where id=2"), "POR");
}

TEST_F(EmpresasTest, SeriesOfTheCompanyLatestFirstAndEveryCompanysWhileOneIsAdded)
{
    Tfempresas screen(session);
    test::showActive(screen);
    screen.Pagedatos->setCurrentWidget(screen.tsseries);
    EXPECT_EQ(titles(*screen.DBGrid56),
              (std::vector<std::string>{"Serie", "F.Inicio", "f. Fin", "Sig. Alba.", "Sig. Fact.", "Doc.Albaran",
                                        "Doc.Factura", "Por defecto"}));
    // Only company 2's series are shown, latest start first: B (2026), then A (2025).
    EXPECT_EQ(shown(*screen.DBGrid56, 0), (std::vector<std::string>{"B", "A"}));

    screen.btSNnuevo->click();
    EXPECT_EQ(seriesButtons(screen), editingSeries);
    // While a series is added, the dataset holds every company's series plus the new row, and the
    // new row takes company 2.
    EXPECT_EQ(screen.tseries.recordCount(), 4);  // A, B, Z and the new row
    EXPECT_EQ(screen.tseries.fieldByName("ide").asInteger(), 2);
    EXPECT_EQ(test::focused(), screen.DBGrid56);
    // Each Return moves one grid column on, so 40 lands in Sig. Alba. Saving stores num_factura 1
    // and activo 0 for the cells left alone.
    type("c");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type("40");
    screen.btSNguardar->click();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(series(2, "C"), "40|1|0");
    EXPECT_EQ(seriesButtons(screen), browsingSeries);
    // After saving, the grid goes back to company 2's series only.
    EXPECT_EQ(shown(*screen.DBGrid56, 0), (std::vector<std::string>{"C", "B", "A"}));

    screen.btSNnuevo->click();
    screen.BTSNCANCELAR->click();
    EXPECT_EQ(shown(*screen.DBGrid56, 0), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EmpresasTest, PorDefectoClicksSaveAtOnceAndSeveralMayBeTicked)
{
    Tfempresas screen(session);
    test::showActive(screen);
    screen.Pagedatos->setCurrentWidget(screen.tsseries);
    screen.DBGrid56->setFocus();
    // Column 7 is Por defecto (activo). A click toggles and saves at once: A goes from ticked to
    // 0. B then goes to 1 and A back to 1, so both can be ticked together.
    clickCell(*screen.DBGrid56, 1, 7);  // A, ticked
    EXPECT_EQ(series(2, "A"), "1|1|0");
    EXPECT_EQ(screen.DBGrid56->selectedIndex(), 1);
    clickCell(*screen.DBGrid56, 0, 7);  // B, not ticked
    clickCell(*screen.DBGrid56, 1, 7);
    EXPECT_EQ(series(2, "B"), "1|1|1");
    EXPECT_EQ(series(2, "A"), "1|1|1");
    EXPECT_EQ(screen.tseries.state(), db::DataSetState::Browse);

    // A row being added is saved by its click, and the grid goes back to the company's series.
    screen.btSNnuevo->click();
    type("d");
    // Seven Tabs move the new row's cursor from Serie to Por defecto.
    for (int i = 0; i < 7; ++i)
        press(Qt::Key_Tab);
    EXPECT_EQ(screen.DBGrid56->selectedIndex(), 7);
    clickCell(*screen.DBGrid56, screen.tseries.recNo() - 1, 7);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(series(2, "D"), "1|1|1");
    EXPECT_EQ(screen.tseries.state(), db::DataSetState::Browse);
    EXPECT_EQ(seriesButtons(screen), browsingSeries);
    // The company's series are now A, B and D; the other companies' rows used during the add are
    // gone.
    EXPECT_EQ(screen.tseries.recordCount(), 3);
}

TEST_F(EmpresasTest, ACompanyStillNamedIsNeitherDeletedNorRenumbered)
{
    // Company 2 is named by its two series, one customer, one article (POR) and one delivery note,
    // as the refusal counts.
    c.execute("insert into clientes (Idempresa, id, nombre) values (2,1,'Cliente')");
    c.execute("insert into albaranes (idempresa, serie, id, idcliente) values (2,'A',1,1)");
    Tfempresas screen(session);
    test::showActive(screen);
    screen.beborrar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].toStdString(),
              "No se puede borrar la empresa Alfa: todavía tiene 2 series numéricas, 1 cliente, 1 artículo y 1 albarán.");
    EXPECT_EQ(c.scalar("select count(*) from empresas where id=2"), "1");

    // Renumbering company 2 to 9 is refused and leaves the company in Edit for correction.
    screen.bemodificar->click();
    screen.DBEditid->selectAll();
    type("9");
    screen.beguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.errors[1].startsWith("No se puede cambiar el código de la empresa 2: todavía tiene"))
        << dialogs.errors[1].toStdString();
    EXPECT_EQ(screen.tempresas.state(), db::DataSetState::Edit);
    screen.becancelar->click();
    EXPECT_EQ(c.scalar("select count(*) from empresas where id=2"), "1");

    // Media is named by nothing: it goes at once, and stays listed with an empty detail.
    qempresas.locate("id", {7LL});
    screen.beborrar->click();
    EXPECT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(c.scalar("select count(*) from empresas where id=7"), "0");
    EXPECT_EQ(qempresas.recordCount(), 3);
    EXPECT_EQ(screen.DBEditnombre->text(), "");
}

// Series Nuevo is refused while the new company is unsaved, and the series dataset stays in
// Browse.
TEST_F(EmpresasTest, ASeriesCannotBeAddedToACompanyNotYetSaved)
{
    Tfempresas screen(session);
    test::showActive(screen);
    screen.benuevo->click();
    screen.btSNnuevo->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(screen.tseries.state(), db::DataSetState::Browse);
}

}  // namespace
