#include "ArticlesFixture.h"

#include "masters/ArticlePrices.h"
#include "masters/articulos.h"

#include <cmath>

using namespace velmora;
using masters::Tfarticulos;
using test::press;
using test::type;

namespace {

// Company 2 ("Alfa", first by name) is in use. Its hardware articles, one of company 1, the
// receipts of supplier 7 and what it sells.
class ArticulosTest : public test::ArticlesTest {
protected:
    void SetUp() override
    {
        ArticlesTest::SetUp();
        // Dropping the base fixture's articles leaves ids 1 to 5 and 12 as the only ones. The
        // highest id across both companies is therefore 12, which the new-article test relies on.
        c.execute("delete from articulosf");
        c.execute("insert into grupos (idempresa,id,descripcion,activo) values (2,1,'FERRETERIA',1)");
        c.execute("insert into familias (idempresa,id,grupo,descripcion,activo) values (2,1,1,'TORNILLERIA',1),"
                  "(2,2,1,'RETIRADA',0)");
        c.execute("insert into proveedores (id,Idempresa,nombre,nombre_corto,activo) values"
                  " (7,2,'HIERROS DEL NORTE SL','HIERROS',1)");
        // TOR-1 costs 8, ARA 10 and CLA 0, which are the costs the price cases depend on. TOR-2 is
        // inactive and TOR-3 belongs to company 1, so neither shows in the default list.
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,activo,preciocoste,stock,familia,"
                  "provhab,tipoiva) values"
                  " (2,1,'TOR-1','TORNILLO M6',1,8,99,1,7,1),"
                  " (2,2,'ARA','ARANDELA',1,10,5,null,null,2),"
                  " (2,3,'TOR-2','TORNILLO VIEJO',0,0,0,null,null,1),"
                  " (2,4,'CLA','CLAVO TORCIDO',1,0,0,null,null,1),"
                  " (2,12,'X','ESCARPIA',1,0,0,null,null,1),"
                  " (1,5,'TOR-3','TORNILLO DE LA OTRA',1,0,3,null,null,1)");
        // Receipt 2 is dated after receipt 1, so ALB-2 comes first among TOR-1's purchases.
        c.execute("insert into entradas (idempresa,id,fecha,idproveedor,documento) values"
                  " (2,1,'2026-01-05',7,'ALB-1'),(2,2,'2026-02-01',7,'ALB-2'),(1,3,'2026-01-07',7,'ALB-3')");
        // The insert leaves the whole quantity as remaining stock; company 1's line is not company 2's.
        c.execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion,id_propio,cantidad,precio,"
                  "lote) values (2,1,'H-6','TORN. M6','TOR-1',5,0.5,'L1'),(2,2,'H-6','TORN. M6','TOR-1',7,0.55,'L2'),"
                  "(1,3,'H-6','TORN. M6','TOR-1',100,0.5,'L3')");
        // Supplier 7 sells H-6 as TOR-1 and H-9 as ARA, so each of these articles has exactly one
        // supplier code.
        c.execute("insert into proveedores_articulos (idempresa,idproveedor,id,descripcion,id_propio,ult_precio)"
                  " values (2,7,'H-6','TORN. M6','TOR-1',0.55),(2,7,'H-9','ARAND.','ARA',0.1)");
    }

    // The order is btAnuevo, btAborrar, btAmodificar, btAguardar, btAcancelar, then the edit panel
    // Panel14; this matches the browsing and editing vectors below.
    static std::vector<bool> buttons(const Tfarticulos& s)
    {
        return {s.btAnuevo->isEnabled(), s.btAborrar->isEnabled(), s.btAmodificar->isEnabled(),
                s.btAguardar->isEnabled(), s.btAcancelar->isEnabled(), s.Panel14->isEnabled()};
    }
    // A fatal assertion in a void helper returns only from the helper, so a failed locate reports
    // the code but the calling test goes on.
    static void select(Tfarticulos& s, const std::string& codigo)
    {
        ASSERT_TRUE(s.qarticulosfinal.locate("codigo", {codigo})) << codigo;
    }
    // Replaces a box's text as a user does: into the box, everything selected, typed over.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        type(text);
    }
    // The field is read from dtarticulosfinal, the edited record, so computed values are visible
    // before they are saved.
    double value(const Tfarticulos& s, const char* field) { return s.dtarticulosfinal.fieldByName(field).asFloat(); }
};

// While browsing, only new, delete and modify are usable; editing enables exactly the other three.
const std::vector<bool> browsing{true, true, true, false, false, false};
const std::vector<bool> editing{false, false, false, true, true, true};

TEST_F(ArticulosTest, OpeningRecomputesEveryStockAndListsTheActiveArticlesOfTheCompanyInUse)
{
    Tfarticulos screen(session);
    EXPECT_EQ(screen.windowTitle(), "Artículos/Componentes");
    test::showActive(screen);
    // Company 2's receipt lines for TOR-1 give 5 + 7 = 12; company 1's 100 is not counted.
    EXPECT_EQ(c.scalar("select stock from articulosf where idempresa=2 and id=1"), "12");
    EXPECT_EQ(c.scalar("select count(*) from articulosf where stock is null"), "5");  // no receipt lines
    // The list is ordered by description (ARANDELA, CLAVO TORCIDO, ESCARPIA, TORNILLO M6), not by
    // code.
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"ARA", "CLA", "X", "TOR-1"}));
    EXPECT_EQ(titles(*screen.DBGrid1), (std::vector<std::string>{"Código", "Descripción"}));
    EXPECT_EQ(screen.Detallesarticulos->currentWidget(), screen.TabSheet6);
    EXPECT_EQ(buttons(screen), browsing);

    select(screen, "TOR-1");  // the record, its suppliers and its purchases follow the list
    EXPECT_EQ(screen.DBEdit3->text(), "TORNILLO M6");
    // The stock of 12 is shown with two decimals and the comma separator set by the fixture.
    EXPECT_EQ(screen.DBEdit7->text(), "12,00");
    EXPECT_EQ(screen.DBLookupComboBox1->currentText(), "TORNILLERIA");
    EXPECT_EQ(screen.DBLookupComboBox2->currentText(), "HIERROS DEL NORTE SL");
    EXPECT_EQ(screen.DBLookupComboBox3->currentText(), "GENERAL");
    EXPECT_FALSE(screen.DBGrid2->isEnabled());
    EXPECT_EQ(shown(*screen.DBGrid2, 1), (std::vector<std::string>{"H-6"}));
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"ALB-2", "ALB-1"}));  // newest first
    // Column 8 holds the purchase price, shown with four decimals.
    EXPECT_EQ(shown(*screen.DBGrid3, 8), (std::vector<std::string>{"0,5500", "0,5000"}));
    select(screen, "ARA");
    // ARA has no receipt lines, so its recomputed stock is null and the box stays empty.
    EXPECT_EQ(screen.DBEdit7->text(), "");
    EXPECT_EQ(shown(*screen.DBGrid2, 1), (std::vector<std::string>{"H-9"}));
    EXPECT_TRUE(screen.qcompras.isEmpty());
}

TEST_F(ArticulosTest, TheSearchWithAndWithoutVerTodos)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    screen.tbuscar->setFocus();
    // Lower-case typing comes out in capitals. TOR also matches CLA through CLAVO TORCIDO, while
    // inactive TOR-2 stays hidden.
    type("tor");
    EXPECT_EQ(screen.tbuscar->text(), "TOR");
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"CLA", "TOR-1"}));
    QTest::mouseClick(screen.todosarticulos, Qt::LeftButton);
    EXPECT_EQ(screen.vertodos(), 1);
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"CLA", "TOR-1", "TOR-2"}));
    screen.tbuscar->clear();  // "%%": every article with Ver Todos
    EXPECT_EQ(screen.filtro(), "%%");
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"ARA", "CLA", "X", "TOR-1", "TOR-2"}));
    screen.tbuscar->setFocus();
    // "1" matches X through id 12 and TOR-1 through its code; ARA (id 2) and TOR-2 (id 3) do not
    // match.
    type("1");  // the id too
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"X", "TOR-1"}));
    // Each character is matched literally, and no description contains one, so the list empties
    // without an error.
    for (const char* text : {"'", "%", "_"}) {
        screen.tbuscar->setText(text);
        EXPECT_TRUE(screen.qarticulosfinal.isEmpty()) << text;
    }
    // After X's description is given a quote, searching for the quote finds exactly that article.
    c.execute("update articulosf set descripcion='LLAVE 1/2''' where codigo='X'");
    screen.tbuscar->setText("'");
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"X"}));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ArticulosTest, VerTodosAloneAddsTheInactiveArticles)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    QTest::mouseClick(screen.todosarticulos, Qt::LeftButton);
    EXPECT_EQ(screen.filtro(), "");
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"ARA", "CLA", "X", "TOR-1", "TOR-2"}));
    QTest::mouseClick(screen.todosarticulos, Qt::LeftButton);
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"ARA", "CLA", "X", "TOR-1"}));
}

TEST_F(ArticulosTest, TypingOnePriceComputesTheOtherTwo)
{
    struct Case {
        const char* codigo;  // its cost
        const char* box;
        QString typed;
        double pvp, margen, beneficio;
    };
    // The expected values follow from the costs. For TOR-1 at cost 8, margin 25 gives profit 8 ×
    // 25% = 2 and pvp 10; pvp 12 gives profit 4, a margin of 4/8 = 50%. For ARA at cost 10, profit
    // 4 gives pvp 14 and margin 40; margin -10 gives profit -1 and pvp 9.
    const std::vector<Case> cases{
        {"TOR-1", "margen", "25", 10, 25, 2},    // cost 8
        {"TOR-1", "pvp", "12", 12, 50, 4},
        {"ARA", "beneficio", "4", 14, 40, 4},    // cost 10
        {"ARA", "pvp", "12,5", 12.5, 25, 2.5},
        {"ARA", "margen", "-10", 9, -10, -1},
        {"CLA", "pvp", "5", 5, 0, 5},            // cost 0: no margin over nothing
        {"CLA", "beneficio", "3", 3, 0, 3},
        {"CLA", "margen", "30", 0, 30, 0},
    };
    Tfarticulos screen(session);
    test::showActive(screen);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.codigo) + " " + k.box + " " + k.typed.toStdString());
        select(screen, k.codigo);
        screen.btAmodificar->click();
        // DBEdit12 is the margin box, DBEdit22 the price box and DBEdit8 the profit box.
        QLineEdit* box = std::string(k.box) == "margen" ? screen.DBEdit12
                         : std::string(k.box) == "pvp"  ? screen.DBEdit22
                                                        : screen.DBEdit8;
        retype(box, k.typed);
        press(Qt::Key_Return);
        EXPECT_NEAR(value(screen, "pvp"), k.pvp, 1e-9);
        EXPECT_NEAR(value(screen, "margen"), k.margen, 1e-9);
        EXPECT_NEAR(value(screen, "beneficio"), k.beneficio, 1e-9);
        // Saving is checked as well, so the computed values must also reach the table.
        screen.btAguardar->click();
        const std::string where = std::string(" from articulosf where codigo='") + k.codigo + "'";
        EXPECT_NEAR(std::stod(*c.scalar("select pvp" + where)), k.pvp, 1e-9);
        EXPECT_NEAR(std::stod(*c.scalar("select margen" + where)), k.margen, 1e-9);
        EXPECT_NEAR(std::stod(*c.scalar("select beneficio" + where)), k.beneficio, 1e-9);
    }
    EXPECT_EQ(dialogs.errors.size(), 1u);  // the lone "-" on the way to "-10"
}

TEST_F(ArticulosTest, NoComputationOutsideEditingOrWhenAValueIsWrittenByCode)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    select(screen, "TOR-1");
    EXPECT_FALSE(screen.DBEdit12->isEnabled());  // browsing: the panel takes no typing
    screen.btAmodificar->click();
    // The pvp box stays at 0 because only typed values trigger a computation.
    screen.dtarticulosfinal.fieldByName("margen").setFloat(50);  // not typed: nothing follows
    EXPECT_EQ(value(screen, "pvp"), 0);
    screen.DBEdit12->setFocus();  // the box shows its value to type over: nothing computed yet
    EXPECT_EQ(value(screen, "pvp"), 0);
    screen.DBEdit12->selectAll();
    press(Qt::Key_Backspace);  // an empty box computes nothing
    EXPECT_EQ(value(screen, "pvp"), 0);
    type("-");  // not a number yet: said, nothing computed, the typing goes on
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(value(screen, "pvp"), 0);
    // The box now reads "-50", so profit is 8 × -50% = -4 and pvp is 8 - 4 = 4.
    type("50");
    EXPECT_NEAR(value(screen, "pvp"), 4, 1e-9);
    screen.btAcancelar->click();
    EXPECT_EQ(buttons(screen), browsing);
    // Cancelar discards the edit, so the stored pvp is still 0.
    EXPECT_EQ(c.scalar("select pvp from articulosf where codigo='TOR-1'"), "0");
}

TEST_F(ArticulosTest, NuevoProposesTheNextIdOverEveryCompany)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    EXPECT_EQ(buttons(screen), editing);
    EXPECT_EQ(ui::focusedControl(), screen.DBEdit1);
    // The highest id in the table, over both companies, is 12, so 13 is proposed.
    EXPECT_EQ(screen.DBEdit1->text(), "13");
    screen.btAcancelar->click();
    EXPECT_EQ(buttons(screen), browsing);

    c.execute("delete from articulosf");
    // Ids 1 to 9 are split between companies 1 and 2, and id 9 belongs to company 2. The next id
    // is 10 either way.
    c.execute("insert into articulosf (idempresa,id,codigo,activo) select 1+seq%2, seq, concat('C',seq), 1"
              " from seq_1_to_9");
    Tfarticulos again(session);
    test::showActive(again);
    again.btAnuevo->click();
    EXPECT_EQ(again.DBEdit1->text(), "10");
    again.btAcancelar->click();

    c.execute("delete from articulosf");
    Tfarticulos empty(session);
    test::showActive(empty);
    empty.btAnuevo->click();
    // With no articles at all, no id is proposed, yet the record still enters insert state.
    EXPECT_EQ(empty.DBEdit1->text(), "");
    EXPECT_EQ(empty.dtarticulosfinal.state(), db::DataSetState::Insert);
}

TEST_F(ArticulosTest, ANewArticleIsTheCompanyInUsesAndTheListStandsOnItOnceSaved)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    select(screen, "TOR-1");
    screen.btAnuevo->click();
    // Enter goes through the panel in the order of its fields.
    std::vector<QWidget*> order;
    // Twenty-one presses visit each of the panel's 21 controls once, in order.
    for (int i = 0; i < 21; ++i) {
        order.push_back(ui::focusedControl());
        press(Qt::Key_Return);
    }
    const std::vector<QWidget*> expected{
        screen.DBEdit1, screen.DBEdit2, screen.DBEdit3, screen.DBEdit4, screen.DBLookupComboBox1,
        screen.DBLookupComboBox2, screen.DBLookupComboBox3, screen.DBEdit5, screen.DBEdit6, screen.DBEdit7,
        screen.DBEdit9, screen.DBEdit12, screen.DBEdit10, screen.DBEdit11, screen.DBEdit8, screen.DBEdit22,
        screen.DBMemo1, screen.DBCheckBox1, screen.DBCheckBox2, screen.DBCheckBox3, screen.DBCheckBox4};
    EXPECT_EQ(order, expected);

    retype(screen.DBEdit2, "pun-1");
    retype(screen.DBEdit3, "punta");
    screen.DBCheckBox1->click();
    screen.btAguardar->click();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join("\n").toStdString();
    // The new row gets id 13 and company 2, the company in use, with code and description stored
    // in capitals.
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',codigo,'|',descripcion,'|',activo) from articulosf where id=13"),
              "2|PUN-1|PUNTA|1");
    EXPECT_EQ(buttons(screen), browsing);
    // After saving, the list sits on the new article.
    EXPECT_EQ(screen.qarticulosfinal.fieldByName("codigo").asString(), "PUN-1");
    EXPECT_EQ(screen.DBEdit3->text(), "PUNTA");
    select(screen, "ARA");  // attached to the list again
    EXPECT_EQ(screen.DBEdit3->text(), "ARANDELA");
}

TEST_F(ArticulosTest, ARefusedSaveKeepsTheRecordBeingEdited)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    retype(screen.DBEdit1, "2");  // company 2 has article 2
    retype(screen.DBEdit2, "dup");
    screen.btAguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The refusal reaches the user as a single error, and the record stays in insert state with
    // what was typed.
    EXPECT_TRUE(dialogs.errors[0].contains("(1062)")) << dialogs.errors[0].toStdString();
    EXPECT_EQ(buttons(screen), editing);
    EXPECT_EQ(screen.dtarticulosfinal.fieldByName("codigo").asString(), "DUP");
    // Changing only the id lets the same record save.
    retype(screen.DBEdit1, "20");
    screen.btAguardar->click();
    EXPECT_EQ(c.scalar("select codigo from articulosf where idempresa=2 and id=20"), "DUP");

    // A code another article of the company has: documents name articles by it.
    screen.btAnuevo->click();
    retype(screen.DBEdit2, "ara");
    screen.btAguardar->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.errors[1].contains(QStringLiteral("el código «ARA» ya es el de «ARANDELA»")))
        << dialogs.errors[1].toStdString();
    EXPECT_EQ(buttons(screen), editing);
    // The refused code was never written.
    EXPECT_EQ(c.scalar("select count(*) from articulosf where codigo='ARA'"), "1");
    screen.btAcancelar->click();
    select(screen, "ARA");
    screen.btAmodificar->click();  // its own code is its own
    screen.btAguardar->click();
    // No new error appears, because the duplicate-code check skips the article's own row.
    EXPECT_EQ(dialogs.errors.size(), 2u);
}

TEST_F(ArticulosTest, EditarThenCancelarAndBorrarWithoutAQuestion)
{
    Tfarticulos screen(session);
    test::showActive(screen);
    select(screen, "ARA");
    screen.btAmodificar->click();
    EXPECT_EQ(buttons(screen), editing);
    EXPECT_EQ(ui::focusedControl(), screen.DBEdit1);
    retype(screen.DBEdit3, "otra cosa");
    screen.DBGrid1->setFocus();
    select(screen, "CLA");  // the record does not follow the list while edited
    EXPECT_EQ(screen.DBEdit3->text(), "OTRA COSA");
    screen.btAcancelar->click();
    EXPECT_EQ(buttons(screen), browsing);
    // Cancelar discards the edit, and the record catches up with CLA, the list's current row.
    EXPECT_EQ(screen.DBEdit3->text(), "CLAVO TORCIDO");
    EXPECT_EQ(c.scalar("select descripcion from articulosf where codigo='ARA'"), "ARANDELA");

    // Borrar deletes CLA, the current row, at once.
    screen.btAborrar->click();
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(c.scalar("select count(*) from articulosf where codigo='CLA'"), "0");
    // CLA is gone, and the remaining rows keep their order.
    EXPECT_EQ(shown(*screen.DBGrid1, 0), (std::vector<std::string>{"ARA", "X", "TOR-1"}));
}

// Far down a list longer than its first page: saving an article that keeps its description, and
// deleting one, read that article's row only; the list stays where it was.
TEST_F(ArticulosTest, SavingOrDeletingAnArticleFarDownALongListReadsOnlyItsRow)
{
    // Five pages' worth of LARGO articles are added. Their zero-padded descriptions keep them in
    // number order, so L501 directly follows L500.
    c.execute("insert into articulosf (idempresa,id,codigo,descripcion,activo,tipoiva) select 2,100+seq,"
              "concat('L',seq),concat('LARGO ',lpad(seq,4,'0')),1,1 from seq_1_to_" +
              std::to_string(5 * db::Query::firstPage));
    Tfarticulos screen(session);
    test::ListWatch list(screen.qarticulosfinal);
    screen.show();  // no event loop: the grid reads no more of the list meanwhile
    select(screen, "L500");
    const int position = screen.qarticulosfinal.position();
    // The test is only meaningful if L500 lies past the first page.
    ASSERT_GT(position, db::Query::firstPage);

    screen.btAmodificar->click();
    screen.dtarticulosfinal.fieldByName("preciocoste").setFloat(2.5);
    // Only rereads caused by the save are counted from here on.
    list.reset();
    screen.btAguardar->click();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(c.scalar("select preciocoste from articulosf where codigo='L500'"), "2.5");
    EXPECT_EQ(list.rereads, 0);
    EXPECT_EQ(screen.qarticulosfinal.position(), position);
    // The list's own row carries the new cost even though the list was not read again.
    EXPECT_EQ(screen.qarticulosfinal.fieldByName("preciocoste").asFloat(), 2.5);
    EXPECT_EQ(screen.DBEdit3->text(), "LARGO 0500");

    screen.btAborrar->click();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(c.scalar("select count(*) from articulosf where codigo='L500'"), "0");
    // Deleting did not force the rest of the list to be fetched.
    EXPECT_FALSE(screen.qarticulosfinal.allFetched());
    EXPECT_EQ(screen.qarticulosfinal.position(), position);
    // The list keeps its position, which now holds the next article, L501.
    EXPECT_EQ(screen.DBEdit3->text(), "LARGO 0501");
}

}  // namespace
