/*
 * Exercises the groups and families screen, whose three grids are chained. Picking a group in
 * DBGrid3 lists its families in DBGrid1, and picking a family lists its articles in DBGrid2,
 * through qgrupos, qfamilias and qarticulos. SetUp empties the four tables it uses and seeds two
 * companies whose group 1 and supplier 6 overlap, so each check can tell whether a link matched on
 * the company as well as the id. flags() reads one family's six flag columns as a digit string,
 * and familyButtons() snapshots the family action buttons in the order new, delete, modify, save,
 * cancel.
 */
#include "GridClicks.h"
#include "MastersFixture.h"
#include "tests/common/WorkbookReader.h"

#include "masters/gruposfamilias.h"

#include "common/EnterAsTabFilter.h"

#include <QTemporaryDir>

using namespace velmora;
using masters::Tfgruposfamilias;
using test::clickCell;
using test::press;
using test::type;

namespace {

class GruposfamiliasTest : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // Cleared before seeding so each test sees only the rows below, whatever the base fixture
        // left in these tables.
        c.execute("delete from grupos");
        c.execute("delete from familias");
        c.execute("delete from articulosf");
        c.execute("delete from proveedores");
        // Group 1 exists in both companies; company 2's has no families.
        c.execute("insert into grupos values (1,1,'HORTALIZAS',1),(1,2,'ENVASES',0),(2,1,'CITRICOS',1)");
        // NARANJA is company 2's family of group 1; the other three belong to company 1.
        c.execute("insert into familias (idempresa,id,grupo,descripcion,ABONOS,activo) values"
                  " (1,1,1,'TOMATE',0,1),(1,2,1,'PIMIENTO',1,1),(1,3,2,'CAJAS',0,1),(2,4,1,'NARANJA',0,1)");
        // Supplier 6 of company 1 and a supplier 6 of company 2 with another name.
        c.execute("insert into proveedores (id,Idempresa,nombre,nombre_corto,activo) values"
                  " (6,1,'AGRICULTORES','AGRIC',1),(6,2,'OTRO','OTRO',1)");
        // Four articles of TOMATE: RAMA and DANIELA point to supplier 6, CHERRY to none, and PERA
        // to supplier 99, which does not exist. PERA and DANIELA are inactive.
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,familia,provhab,preciocoste,stock,activo)"
                  " values (1,1,'1001','RAMA',1,6,0.7,12.5,1),(1,2,'1002','CHERRY',1,null,0.6,0,1),"
                  " (1,3,'1003','PERA',1,99,0.5,0,0),(1,4,'1004','DANIELA',1,6,0.8,3,0)");
    }

    // Digits in the order COMUN, ABONOS, FITOSANITARIOS, SUMINISTROS, GENERADORES, activo; TOMATE
    // as seeded reads "000001", and a family that is not stored gives "none".
    std::string flags(int ide, int id)
    {
        return c.scalar("select concat(COMUN,ABONOS,FITOSANITARIOS,SUMINISTROS,GENERADORES,activo) from familias"
                        " where idempresa=" + std::to_string(ide) + " and id=" + std::to_string(id))
            .value_or("none");
    }
    void open(Tfgruposfamilias& s)
    {
        s.resize(1000, 700);
        test::showActive(s);
    }
    // Returns one enabled flag per widget, in the order given.
    static std::vector<bool> enabled(std::initializer_list<QWidget*> widgets)
    {
        std::vector<bool> out;
        for (QWidget* w : widgets)
            out.push_back(w->isEnabled());
        return out;
    }
    static std::vector<bool> familyButtons(const Tfgruposfamilias& s)
    {
        return enabled({s.btFnuevo, s.btFborrar, s.btFmodificar, s.btFguardar, s.btfcancelar});
    }
};

TEST_F(GruposfamiliasTest, GroupsOfEveryCompanyFamiliesOfTheGroupArticlesWithTheirUsualSupplier)
{
    Tfgruposfamilias screen(session);
    open(screen);
    EXPECT_EQ(screen.objectName(), "fgruposfamilias");
    EXPECT_EQ(screen.windowTitle(), "Grupos/Familias");
    EXPECT_EQ(titles(*screen.DBGrid1), (std::vector<std::string>{"Id", "Descripción", "Común", "Abonos", "Fitosanit.",
                                                                 "Suminist.", "Generad.", "Activo"}));
    // Groups of both companies appear in one list, sorted by name.
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"CITRICOS", "ENVASES", "HORTALIZAS"}));
    // CITRICOS, company 2's group 1: its own family only, not company 1's group 1.
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"NARANJA"}));
    // NARANJA has no articles, so the article list is empty.
    EXPECT_TRUE(screen.qarticulos.isEmpty());

    screen.qgrupos.locate("descripcion", {std::string("HORTALIZAS")});
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"PIMIENTO", "TOMATE"}));
    screen.qfamilias.locate("descripcion", {std::string("TOMATE")});
    // CHERRY has no usual supplier, PERA one that does not exist; supplier 6 of company 2 does not
    // list RAMA twice.
    EXPECT_EQ(shown(*screen.DBGrid2, 2), (std::vector<std::string>{"DANIELA", "RAMA"}));
    // Both shown articles list company 1's supplier 6 by short name; company 2's supplier 6, OTRO,
    // appears nowhere.
    EXPECT_EQ(shown(*screen.DBGrid2, 3), (std::vector<std::string>{"AGRIC", "AGRIC"}));
    // Opening the screen installs the filter that turns Enter into Tab.
    EXPECT_TRUE(common::enterAsTabFilterInstalled());
}

TEST_F(GruposfamiliasTest, AFlagClickWritesAtOnceAndSettingItReadsTheListAgain)
{
    Tfgruposfamilias screen(session);
    open(screen);
    screen.qgrupos.locate("descripcion", {std::string("HORTALIZAS")});
    // TOMATE is the second row; another PC renames PIMIENTO meanwhile: only setting a flag shows it.
    c.execute("update familias set descripcion='PIMIENTOS' where idempresa=1 and id=2");
    // Row 1 is TOMATE and column 3 is Abonos, the second flag, so the stored digits go from 000001
    // to 010001.
    clickCell(*screen.DBGrid1, 1, 3);
    EXPECT_EQ(flags(1, 1), "010001");
    // The list is read again, yet the grid stays on the same row and column.
    EXPECT_EQ(screen.DBGrid1->selectedIndex(), 1);
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"PIMIENTOS", "TOMATE"}));
    EXPECT_EQ(screen.qfamilias.fieldByName("descripcion").asString(), "TOMATE");

    c.execute("update familias set descripcion='PIMIENTO' where idempresa=1 and id=2");
    // The same click clears the flag; the rename back to PIMIENTO is not shown.
    clickCell(*screen.DBGrid1, 1, 3);
    EXPECT_EQ(flags(1, 1), "000001");
    EXPECT_EQ(screen.DBGrid1->selectedIndex(), 1);
    EXPECT_EQ(shown(*screen.DBGrid1, 1)[0], "PIMIENTOS");  // clearing a flag reads nothing again

    clickCell(*screen.DBGrid1, 1, 1);  // not a flag
    // Clicking the name changes no flag and leaves the family in Browse.
    EXPECT_EQ(flags(1, 1), "000001");
    EXPECT_EQ(screen.qfamilias.state(), db::DataSetState::Browse);

    clickCell(*screen.DBGrid3, 1, 2);  // ENVASES, inactive
    EXPECT_EQ(c.scalar("select activo from grupos where idempresa=1 and id=2"), "1");

    screen.qfamilias.locate("descripcion", {std::string("TOMATE")});
    clickCell(*screen.DBGrid2, 0, 7);  // the articles' flags only show
    // All four articles keep their seeded active flags.
    EXPECT_EQ(c.scalar("select group_concat(activo order by id) from articulosf"), "1,1,0,0");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(GruposfamiliasTest, NewGroupsAndFamiliesTakeTheNextIdAndTheirCompany)
{
    qempresas.open();
    qempresas.locate("id", {1LL});  // Zeta, company 1, in use
    Tfgruposfamilias screen(session);
    open(screen);
    screen.btGnuevo->click();
    // 3 is the highest group id over both companies plus one, and the group takes company 1, the
    // one in use.
    EXPECT_EQ(screen.qgrupos.fieldByName("id").asInteger(), 3);
    EXPECT_EQ(screen.qgrupos.fieldByName("idempresa").asInteger(), 1);
    // The family buttons stay disabled while a group is being entered.
    EXPECT_EQ(familyButtons(screen), (std::vector<bool>{false, false, false, false, false}));
    screen.DBGrid3->setSelectedIndex(1);
    type("frutas");
    screen.btGguardar->click();
    // The name is stored in capitals and activo as 0.
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',descripcion,'|',activo) from grupos where id=3"), "1|FRUTAS|0");
    // After saving, the group grid goes back to read-only and the family buttons to their browsing
    // state.
    EXPECT_TRUE(screen.DBGrid3->isReadOnly());
    EXPECT_EQ(familyButtons(screen), (std::vector<bool>{true, true, true, false, false}));

    screen.qgrupos.locate("descripcion", {std::string("CITRICOS")});  // company 2's group
    screen.btFnuevo->click();
    // 5 is the highest family id over every company plus one.
    EXPECT_EQ(screen.qfamilias.fieldByName("id").asInteger(), 5);
    EXPECT_EQ(familyButtons(screen), (std::vector<bool>{false, false, false, true, true}));
    screen.DBGrid1->setSelectedIndex(1);
    type("limon");
    screen.btFguardar->click();
    // Company 2 and group 1 come from CITRICOS, not from company 1, which is still in use.
    EXPECT_EQ(c.scalar("select concat(idempresa,'|',grupo,'|',descripcion) from familias where id=5"), "2|1|LIMON");
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"NARANJA", "LIMON"}));  // where it was added
}

TEST_F(GruposfamiliasTest, EmptyTablesProposeIdZero)
{
    c.execute("delete from familias");
    c.execute("delete from grupos");
    Tfgruposfamilias screen(session);
    open(screen);
    screen.btGnuevo->click();
    EXPECT_EQ(screen.qgrupos.fieldByName("id").asInteger(), 0);
    // Saves the group with id 0 so that the new family has a group to go under.
    screen.btGguardar->click();
    screen.btFnuevo->click();
    EXPECT_EQ(screen.qfamilias.fieldByName("id").asInteger(), 0);
}

TEST_F(GruposfamiliasTest, AGroupWithFamiliesOrAFamilyWithArticlesIsNotDeleted)
{
    Tfgruposfamilias screen(session);
    open(screen);
    screen.qgrupos.locate("descripcion", {std::string("HORTALIZAS")});
    screen.btGborrar->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // HORTALIZAS still has TOMATE and PIMIENTO, so it is kept.
    EXPECT_EQ(dialogs.errors[0], "No se puede borrar el grupo: todavía tiene 2 familias.");
    EXPECT_EQ(c.scalar("select count(*) from grupos"), "3");

    screen.qfamilias.locate("descripcion", {std::string("TOMATE")});
    screen.btFborrar->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    // The count covers every article of TOMATE, including the inactive ones and the two the
    // article grid leaves out, so four rather than two.
    EXPECT_EQ(dialogs.errors[1], "No se puede borrar la familia: todavía tiene 4 artículos.");
    screen.qfamilias.locate("descripcion", {std::string("PIMIENTO")});
    screen.btFborrar->click();
    // PIMIENTO has no articles, so it is deleted without a question and leaves the list.
    EXPECT_EQ(flags(1, 2), "none");
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"TOMATE"}));

    screen.qgrupos.locate("descripcion", {std::string("CITRICOS")});
    screen.qfamilias.first();
    // An article joins NARANJA after the list was read: the count is the database's at the time.
    c.execute("update articulosf set idempresa=2, familia=4 where id=4");
    screen.btFborrar->click();
    // NARANJA is still stored, and the message uses the singular for one article.
    EXPECT_EQ(flags(2, 4), "000001");
    ASSERT_EQ(dialogs.errors.size(), 3u);
    EXPECT_EQ(dialogs.errors[2], "No se puede borrar la familia: todavía tiene 1 artículo.");
}

TEST_F(GruposfamiliasTest, TheFamilysArticlesGoToAWorkbook)
{
    // The temporary folder is removed together with this object at the end of the test.
    QTemporaryDir folder;
    // Preset as the answer the save dialog gives, so no dialog waits for a user.
    dialogs.file = folder.filePath("ARTICULOS.xlsx");
    Tfgruposfamilias screen(session);
    open(screen);
    screen.qgrupos.locate("descripcion", {std::string("HORTALIZAS")});
    screen.qfamilias.locate("descripcion", {std::string("TOMATE")});
    screen.btJexcel->click();
    ASSERT_EQ(dialogs.proposedFiles.size(), 1u);
    // The file name proposed to the save dialog begins with the sheet's name.
    EXPECT_TRUE(dialogs.proposedFiles[0].startsWith("ARTICULOS.xls"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Los datos han sido exportados correctamente a "));
    test::WorkbookReader book(*dialogs.file);
    EXPECT_EQ(book.sheets(), QStringList{"ARTICULOS"});
    QStringList header;
    for (int col = 1; col <= 8; ++col)
        header << book.value(1, col).toString();
    EXPECT_EQ(header, (QStringList{"Id", "Código", "Descripción", "Proveed. habitual", "Precio/Unid.", "Stock",
                                   "Ult.Prec.Compra", "Activo"}));
    // A header row plus the two articles the grid shows, DANIELA and RAMA.
    EXPECT_EQ(book.rowCount(), 3);
    // Rows and columns count from 1 and follow the grid: DANIELA is on row 2 and RAMA on row 3.
    EXPECT_EQ(book.value(3, 3).toString(), "RAMA");
    // Column 6 holds the stock and column 8 the active flag, both stored as numbers.
    EXPECT_EQ(book.value(3, 6).toDouble(), 12.5);
    EXPECT_EQ(book.value(3, 8).toInt(), 1);
    EXPECT_EQ(book.value(2, 8).toInt(), 0);
}

}  // namespace
