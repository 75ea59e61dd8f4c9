/*
 * Tests for the supplier-article chooser. chooseSupplierArticle opens Tfbuscararticulosprov for
 * one company and one supplier, and whenShown queues what the user does in it. With an empty
 * search the list stays empty until the user types; the text is matched as plain text against the
 * supplier's code or the description. The result holds the company, supplier code, program code,
 * description and last price, or zero and empty values when nothing is chosen.
 * chooseSupplierArticleIntoLine fills a receipt line.
 */
#include "ArticlesFixture.h"

#include "masters/buscararticulosprov.h"

using namespace velmora;
using masters::ChosenSupplierArticle;
using masters::Tfbuscararticulosprov;
using test::type;

namespace {

class BuscararticulosprovTest : public test::ArticlesTest {
protected:
    void SetUp() override
    {
        ArticlesTest::SetUp();
        // Supplier 7 sells to both companies, supplier 8 to company 1.
        c.execute("insert into proveedores_articulos (idempresa,idproveedor,id,descripcion,id_propio,ult_precio)"
                  " values (1,7,'X-1','TUERCA M6','A1',0.25),(1,7,'X-2','PERNO','A11',1.5),"
                  " (2,7,'X-3','TUERCA M8','B2',0.3),(1,8,'Y-1','TUERCA INOX','A1',0.9),"
                  " (1,7,'X''4','TAPA 50%','P%',2)");
    }
    static void whenShown(std::function<void(Tfbuscararticulosprov&)> act)
    {
        ArticlesTest::whenShown(masters::fbuscararticulosprov, std::move(act));
    }
    // Company, supplier code, program code, description and price are joined with "|", so an empty
    // result reads "0||||0".
    static std::string chosen(const ChosenSupplierArticle& a)
    {
        return (QString::number(a.idempresa) + "|" + a.id + "|" + a.codigo + "|" + a.descripcion + "|" +
                QString::number(a.pvp))
            .toStdString();
    }
};

TEST_F(BuscararticulosprovTest, EmptyUntilTheUserTypesThenOnlyItsCompanyAndSupplier)
{
    bool emptyAtFirst = false;
    std::vector<std::string> listed;
    QString caption;
    whenShown([&](Tfbuscararticulosprov& d) {
        caption = d.windowTitle();
        emptyAtFirst = d.DBGrid1->model()->rowCount() == 0;
        d.Edit1->setFocus();
        // TUER matches TUERCA M6, TUERCA M8 and TUERCA INOX, but only the first belongs to company
        // 1 and supplier 7.
        type("TUER");
        listed = shown(*d.DBGrid1, 0);
        EXPECT_EQ(titles(*d.DBGrid1), (std::vector<std::string>{"Código", "Descripción", "pvp"}));
        d.close();
    });
    const ChosenSupplierArticle a = masters::chooseSupplierArticle(c, 1, 7, "");
    EXPECT_EQ(caption, "Articulos proveedor");
    EXPECT_TRUE(emptyAtFirst);
    EXPECT_EQ(listed, (std::vector<std::string>{"A1"}));  // not company 2's, nor supplier 8's
    // The price 0.25 is X-1's ult_precio.
    EXPECT_EQ(chosen(a), "1|X-1|A1|TUERCA M6|0.25");
    EXPECT_EQ(masters::fbuscararticulosprov, nullptr);
}

TEST_F(BuscararticulosprovTest, TheSuppliersCodeOrDescriptionIsSearchedAsText)
{
    // "X'" reaches P% through the supplier code X'4, and lower-case "x-" still finds X-1 and X-2.
    const std::vector<std::pair<QString, std::vector<std::string>>> cases{
        {"X-2", {"A11"}},    // the supplier's code
        {"A1", {}},          // not the program's code
        {"%", {"P%"}},
        {"X'", {"P%"}},
        {"x-", {"A11", "A1"}},  // by description: PERNO, TUERCA M6
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> listed;
        whenShown([&](Tfbuscararticulosprov& d) {
            listed = shown(*d.DBGrid1, 0);
            d.close();
        });
        masters::chooseSupplierArticle(c, 1, 7, text);
        EXPECT_EQ(listed, expected) << text.toStdString();
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(BuscararticulosprovTest, AnEmptyListHandsBackNothing)
{
    // An empty search lists nothing, so even Aceptar returns the empty result.
    whenShown([&](Tfbuscararticulosprov& d) { d.btAguardar->click(); });
    EXPECT_EQ(chosen(masters::chooseSupplierArticle(c, 1, 7, "")), "0||||0");
    whenShown([&](Tfbuscararticulosprov& d) { d.close(); });
    // Company 2 buys nothing from supplier 8, so TUERCA finds nothing.
    EXPECT_EQ(chosen(masters::chooseSupplierArticle(c, 2, 8, "TUERCA")), "0||||0");
}

TEST_F(BuscararticulosprovTest, AReceiptLineTakesTheSuppliersCodeAndDescription)
{
    c.execute("insert into entradas (idempresa,id,fecha,idproveedor,documento) values (1,1,'2026-01-05',7,'F-1')");
    // The line's supplier code X-2 seeds the search, and its "?" description is to be replaced.
    c.execute("insert into entradas_detalle (idempresa,identrada,codigo,descripcion) values (1,1,'X-2','?')");
    db::Query line(c, "entradasdetalle");
    line.setSql("select * from entradas_detalle");
    line.open();
    whenShown([&](Tfbuscararticulosprov& d) {
        EXPECT_EQ(shown(*d.DBGrid1, 1), (std::vector<std::string>{"PERNO"}));
        d.close();
    });
    // Company 1 and supplier 7 bound the search; the line is put into edit with X-2 and PERNO.
    masters::chooseSupplierArticleIntoLine(c, line, 1, 7);
    EXPECT_EQ(line.state(), db::DataSetState::Edit);
    EXPECT_EQ(line.fieldByName("codigo").asString(), "X-2");
    EXPECT_EQ(line.fieldByName("descripcion").asString(), "PERNO");
}

}  // namespace
