/*
 * Tests for the article chooser. chooseArticle opens the modal Tfbuscararticulos with a search
 * code, and each test uses whenShown to queue what the user does once the dialog is up, then
 * checks what comes back. The list holds the active, sellable articles of every company whose code
 * or description matches. Closing the dialog or pressing Aceptar returns the grid's current row
 * with its VAT rate, and an empty list returns an empty article. chooseArticleIntoLine writes the
 * choice into an open line query.
 */
#include "ArticlesFixture.h"

#include "masters/buscararticulos.h"

using namespace velmora;
using masters::ChosenArticle;
using masters::Tfbuscararticulos;
using test::press;
using test::type;

namespace {

class BuscararticulosTest : public test::ArticlesTest {
protected:
    // The base helper is pointed at masters::fbuscararticulos, which holds the dialog while it is
    // shown and is null afterwards.
    static void whenShown(std::function<void(Tfbuscararticulos&)> act)
    {
        ArticlesTest::whenShown(masters::fbuscararticulos, std::move(act));
    }
    // Code, description and VAT rate are joined with "|", so an empty article reads "||0".
    static std::string chosen(const ChosenArticle& a)
    {
        return (a.codigo + "|" + a.descripcion + "|" + QString::number(a.tipo)).toStdString();
    }
};

TEST_F(BuscararticulosTest, TheLinesCodeSearchesEveryCompanysActiveSellableArticlesAndTheCloseBoxHandsBack)
{
    std::vector<std::string> listed;
    QString caption;
    whenShown([&](Tfbuscararticulos& d) {
        caption = d.windowTitle();
        EXPECT_EQ(d.Edit1->text(), "A1");
        EXPECT_EQ(titles(*d.DBGrid1), (std::vector<std::string>{"Código", "Descripción"}));
        listed = shown(*d.DBGrid1, 0);
        d.close();  // the window's close box
    });
    const ChosenArticle a = masters::chooseArticle(c, "A1");
    EXPECT_EQ(caption, "Articulos");
    EXPECT_EQ(listed, (std::vector<std::string>{"B2", "A1"}));  // by description; A10 inactive, A11 not sellable
    EXPECT_EQ(chosen(a), "B2|ARANDELA A1X|10");
    EXPECT_EQ(masters::fbuscararticulos, nullptr);
    // The search text outlives the dialog in a static member.
    EXPECT_EQ(Tfbuscararticulos::filtro, "A1");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(BuscararticulosTest, WithoutACodeEveryArticleIsListedAndTheRowMovedToIsTaken)
{
    whenShown([&](Tfbuscararticulos& d) {
        // The list is ordered by description: ARANDELA A1X, COMILLA D'OR, PORCENTAJE, PORTE,
        // TORNILLO.
        EXPECT_EQ(shown(*d.DBGrid1, 0), (std::vector<std::string>{"B2", "Q'1", "P%", "P5", "A1"}));
        d.DBGrid1->setFocus();
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(d.qtipos_iva.fieldByName("tipo").asInteger(), 10);  // follows the article
        d.btAguardar->click();
    });
    // Two Down presses from B2 land on P%, whose VAT type 2 gives the rate 10.
    EXPECT_EQ(chosen(masters::chooseArticle(c, "")), "P%|PORCENTAJE|10");

    whenShown([&](Tfbuscararticulos& d) {
        d.DBGrid1->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        d.close();
    });
    // A VAT type that does not exist gives rate 0, never the previous article's.
    EXPECT_EQ(chosen(masters::chooseArticle(c, "")), "A1|TORNILLO|21");
    whenShown([&](Tfbuscararticulos& d) { d.close(); });
    EXPECT_EQ(chosen(masters::chooseArticle(c, "P5")), "P5|PORTE|0");
}

TEST_F(BuscararticulosTest, AnEmptyListHandsBackAnEmptyArticle)
{
    whenShown([&](Tfbuscararticulos& d) {
        // A1 matches A1 by code and B2 through ARANDELA A1X.
        EXPECT_EQ(d.qarticulos.recordCount(), 2);
        d.Edit1->setFocus();
        type("zz");
        EXPECT_EQ(d.Edit1->text(), "A1ZZ");  // typed as capitals under a comma system
        EXPECT_TRUE(d.qarticulos.isEmpty());
        d.close();
    });
    EXPECT_EQ(chosen(masters::chooseArticle(c, "A1")), "||0");
}

TEST_F(BuscararticulosTest, QuotesAndWildcardsAreSearchedAsText)
{
    const std::vector<std::pair<QString, std::vector<std::string>>> cases{
        {"'", {"Q'1"}},
        {"D'O", {"Q'1"}},
        {"%", {"P%"}},
        {"P_", {}},
        {"\\", {}},
    };
    // Each case runs the dialog once. "'" and "%" match only the rows that contain them, while "_"
    // and "\" match nothing.
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> listed;
        whenShown([&](Tfbuscararticulos& d) {
            listed = shown(*d.DBGrid1, 0);
            d.close();
        });
        masters::chooseArticle(c, text);
        EXPECT_EQ(listed, expected) << text.toStdString();
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(BuscararticulosTest, EnterGoesFromTheBoxThroughTheGridToAceptar)
{
    QWidget* last = nullptr;
    whenShown([&](Tfbuscararticulos& d) {
        d.Edit1->setFocus();
        type("o");  // the list is read again on every change
        // "O" matches COMILLA D'OR, PORCENTAJE, PORTE and TORNILLO, but not ARANDELA A1X.
        EXPECT_EQ(shown(*d.DBGrid1, 0), (std::vector<std::string>{"Q'1", "P%", "P5", "A1"}));
        press(Qt::Key_Return);
        EXPECT_EQ(ui::focusedControl(), d.DBGrid1);
        EXPECT_EQ(d.DBGrid1->selectedIndex(), 0);
        // In the grid, Enter moves from column to column before leaving it.
        press(Qt::Key_Return);
        EXPECT_EQ(d.DBGrid1->selectedIndex(), 1);
        press(Qt::Key_Return);  // leaving "Descripción"
        last = ui::focusedControl();
        EXPECT_EQ(last, d.btAguardar);
        press(Qt::Key_Escape);  // means nothing here
        EXPECT_TRUE(d.isVisible());
        d.btAguardar->click();
    });
    EXPECT_EQ(chosen(masters::chooseArticle(c, "")), "P%|PORCENTAJE|10");  // Enter moved to the next row
}

TEST_F(BuscararticulosTest, LeavingTheSearchBoxGoesToTheGrid)
{
    whenShown([&](Tfbuscararticulos& d) {
        d.Edit1->setFocus();
        // Even Backtab, a backward move, takes focus from the box to the grid.
        press(Qt::Key_Backtab);
        EXPECT_EQ(ui::focusedControl(), d.DBGrid1);
        d.close();
    });
    masters::chooseArticle(c, "");
}

TEST_F(BuscararticulosTest, ALineTakesTheArticleCodeDescriptionAndRate)
{
    // This delivery-note line starts with article A1, an old description and VAT type 4, all to be
    // overwritten.
    c.execute("insert into albaranes (idempresa,serie,id,idcliente) values (1,'A',1,1)");
    c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,descripcion,tipoiva)"
              " values (1,'A',1,'A1','VIEJA',4)");
    db::Query line(c, "albaranesdetalle");
    line.setSql("select * from albaranes_detalles");
    line.open();
    whenShown([&](Tfbuscararticulos& d) {
        EXPECT_EQ(d.Edit1->text(), "A1");
        d.close();
    });
    // The search starts from the line's own idarticulo, A1, so the first listed row, B2, fills the
    // line.
    masters::chooseArticleIntoLine(c, line);
    EXPECT_EQ(line.state(), db::DataSetState::Edit);
    EXPECT_EQ(line.fieldByName("idarticulo").asString(), "B2");
    EXPECT_EQ(line.fieldByName("descripcion").asString(), "ARANDELA A1X");
    EXPECT_EQ(line.fieldByName("tipoiva").asFloat(), 10);
    // Posting shows that the three filled fields reach the table.
    line.post();
    EXPECT_EQ(c.scalar("select concat(idarticulo,'|',descripcion,'|',tipoiva) from albaranes_detalles"),
              "B2|ARANDELA A1X|10");

    whenShown([&](Tfbuscararticulos& d) {
        // No article matches "nada", so the line's three fields are cleared.
        d.Edit1->setText("nada");
        d.close();
    });
    masters::chooseArticleIntoLine(c, line);
    EXPECT_EQ(line.fieldByName("idarticulo").asString(), "");
    EXPECT_EQ(line.fieldByName("descripcion").asString(), "");
    EXPECT_EQ(line.fieldByName("tipoiva").asFloat(), 0);
}

}  // namespace
