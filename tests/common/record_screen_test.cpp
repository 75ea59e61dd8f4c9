/*
 * Drives a RecordScreen subclass end to end to show what its declaration wires up. That covers
 * button states, key handling, the new-row proposal of next id and company in use, the company
 * stamp on new rows, re-reading data on each showing, and pending edits when the screen goes.
 * ItemsData supplies the session and two queries with their data sources. ItemsScreen sets their
 * statements, lays out buttons, a grid and an edit, and makes one declaration naming the record's
 * buttons, the grid to type in and the table for next identifiers. The fixture refills rs_items,
 * rs_notes and empresas and sets a comma decimal separator.
 */
#include "tests/ui/UiTestSupport.h"

#include "common/RecordScreen.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "TestDatabase.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using db::DataSetState;

namespace {

struct ItemsData {
    common::Session session;
    db::Query items{session.connection, "items"};
    db::DataSource dsitems{&items};
    db::Query notes{session.connection, "notes"};  // no buttons of its own
    db::DataSource dsnotes{&notes};
};

// A screen stating only what is its own: its data, its controls, its declaration, one handler.
class ItemsScreen : public common::RecordScreen<ItemsData> {
    Q_OBJECT
public:
    explicit ItemsScreen(const common::Session& s) : RecordScreen(s)
    {
        items.setSql("select * from rs_items order by id");
        notes.setSql("select * from rs_notes order by id");
        auto* layout = new QVBoxLayout(this);
        for (QPushButton* b : {btAnuevo, btAborrar, btAmodificar, btAguardar, btAcancelar})
            layout->addWidget(b);
        btAnuevo->setObjectName("btAnuevo");
        btAborrar->setObjectName("btAborrar");
        btAmodificar->setObjectName("btAmodificar");
        btAguardar->setObjectName("btAguardar");
        btAcancelar->setObjectName("btAcancelar");
        layout->addWidget(grid);
        layout->addWidget(nota);
        // idempresa is read-only, which makes id (index 1) the first editable column. Nuevo puts
        // the cursor there.
        grid->setColumns({{.fieldName = "idempresa", .readOnly = true}, {"id"}, {"nombre"}});
        grid->setDataSource(&dsitems);
        nota->setDataSource(&dsnotes);
        nota->setDataField("texto");
        // This declaration is all the screen's wiring. Full handling capitalises typing,
        // gridEnterKey moves Enter across cells, freshData lists the queries re-read when the
        // screen shows, and nextIdentifierOf names the table ids are proposed from.
        declare({
            .keyHandling = common::KeyHandling::Full,
            .gridEnterKey = true,
            .freshData = {&items, &notes},
            .records = {{.source = &dsitems, .nuevo = btAnuevo, .borrar = btAborrar, .editar = btAmodificar,
                         .guardar = btAguardar, .cancelar = btAcancelar, .typing = grid,
                         .nextIdentifierOf = "rs_items"}},
        });
    }

    QPushButton* btAnuevo = new QPushButton(QStringLiteral("Nuevo"), this);
    QPushButton* btAborrar = new QPushButton(QStringLiteral("Borrar"), this);
    QPushButton* btAmodificar = new QPushButton(QStringLiteral("Editar"), this);
    QPushButton* btAguardar = new QPushButton(QStringLiteral("Guardar"), this);
    QPushButton* btAcancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    ui::DBGrid* grid = new ui::DBGrid(this);
    ui::DBEdit* nota = new ui::DBEdit(this);
    int removals = 0;

public Q_SLOTS:
    // Borrar asks first here; the other buttons do the usual thing.
    void btAborrarClick()
    {
        ++removals;
        // After counting, usualClick runs the default Borrar action, so the row is still deleted.
        usualClick(btAborrar);
    }
};

class RecordScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists rs_items (idempresa int not null default 1, id int not null,"
                  " nombre varchar(40) not null default '', primary key (idempresa, id))");
        c.execute("create table if not exists rs_notes (id int primary key auto_increment,"
                  " idempresa int not null default 1, texto varchar(40) not null default '')");
        c.execute("delete from rs_items");
        c.execute("delete from rs_notes");
        c.execute("delete from empresas");
        // Ordered by nombre, Alfa (id 7) comes first, so 7 is the company in use for new rows.
        c.execute("insert into empresas (id, nombre) values (1,'Zeta'),(7,'Alfa')");
        // The largest id is 4, so the proposed next id is 5.
        c.execute("insert into rs_items values (1,1,'Uno'),(7,4,'Cuatro')");
        qempresas.setSql("select * from empresas order by nombre");
        ui::setDecimalSeparatorSource([] { return QChar(','); });
    }
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    std::string stored(const std::string& where)
    {
        // Gives "idempresa|id|nombre" for the matching row, or "none" when no row matches.
        return c.scalar("select concat(idempresa,'|',id,'|',nombre) from rs_items where " + where).value_or("none");
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
};

TEST_F(RecordScreenTest, TheDeclarationWiresButtonsStatesKeysAndTheNewRowsProposal)
{
    ItemsScreen screen(session);
    test::showActive(screen);
    test::run({
        test::check("browsing", [&] {
            EXPECT_TRUE(screen.btAnuevo->isEnabled());
            EXPECT_FALSE(screen.btAguardar->isEnabled());
        }),
        test::click(screen.btAnuevo),
        test::check("adding: next id, company in use, typing in the first editable column", [&] {
            EXPECT_EQ(screen.items.state(), DataSetState::Insert);
            // The proposed id is max(id)+1 over ids 1 and 4, so 5.
            EXPECT_EQ(screen.items.fieldByName("id").asInteger(), 5);
            EXPECT_EQ(screen.items.fieldByName("idempresa").asInteger(), 7);
            EXPECT_FALSE(screen.items.modified());  // the proposal is not the user's typing
            EXPECT_EQ(ui::focusedControl(), screen.grid);
            EXPECT_EQ(screen.grid->selectedIndex(), 1);
            EXPECT_FALSE(screen.btAnuevo->isEnabled());
            EXPECT_TRUE(screen.btAguardar->isEnabled());
        }),
        test::key(Qt::Key_Return),  // grid Enter key: on to the name
        test::typing("cinco"),      // full key handling: capitals
        test::click(screen.btAguardar),
        test::check("stored", [&] { EXPECT_EQ(stored("id=5"), "7|5|CINCO"); }),
        test::click(screen.btAmodificar),
        test::check("editing", [&] { EXPECT_EQ(screen.items.state(), DataSetState::Edit); }),
        test::click(screen.btAcancelar),
        test::click(screen.btAborrar),
        test::check("the screen's own handler ran", [&] {
            EXPECT_EQ(screen.removals, 1);
            // The delete frees id 5 again. The row then appended by moving down below the last row
            // and typing "seis" gets the same proposal and is stored as 7|5|SEIS.
            EXPECT_EQ(stored("id=5"), "none");
        }),
        // A row added by moving below the last one gets the same proposal.
        test::cell(*screen.grid, 2),
        test::key(Qt::Key_Down),
        test::key(Qt::Key_Down),
        test::typing("seis"),
        test::key(Qt::Key_Up),
        test::check("appended in the grid", [&] { EXPECT_EQ(stored("nombre='SEIS'"), "7|5|SEIS"); }),
    });
    // No error dialog was recorded anywhere in the script.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(RecordScreenTest, EveryDeclaredQueryWithACompanyColumnStampsNewRowsUnlessAlreadyFilled)
{
    ItemsScreen screen(session);
    test::showActive(screen);
    screen.notes.append();
    // notes has an idempresa column, so an appended row is stamped with the company in use, 7.
    EXPECT_EQ(screen.notes.fieldByName("idempresa").asInteger(), 7);
    EXPECT_TRUE(screen.notes.fieldByName("id").isNull());  // no next identifier declared for it
    screen.notes.fieldByName("texto").setString("hola");
    // The insert leaves id to the table's auto_increment.
    screen.notes.post();
    EXPECT_EQ(c.scalar("select idempresa from rs_notes"), "7");

    // A value put there before the kit sees the row (a master link's, say) is kept.
    screen.notes.afterInsert = [](db::Query& q) { q.fieldByName("idempresa").setInteger(1); };
    // afterInsert sets 1 first. The stamp only fills an empty field, so 1 stays.
    screen.notes.append();
    EXPECT_EQ(screen.notes.fieldByName("idempresa").asInteger(), 1);
    screen.notes.cancel();
}

TEST_F(RecordScreenTest, EachShowingReadsCurrentDataAndClosingTheScreenNeedsNoDestructor)
{
    {
        ItemsScreen screen(session);
        test::showActive(screen);
        EXPECT_EQ(screen.items.recordCount(), 2);
        // The row is inserted while the screen is shown. Hiding and showing the screen again
        // re-reads it, giving 3 rows.
        c.execute("insert into rs_items values (1,9,'Nueve')");
        screen.hide();
        test::showActive(screen);
        EXPECT_EQ(screen.items.recordCount(), 3);
        screen.nota->setFocus();
        test::type("x");  // pending text in a box bound to the data part when the screen goes
    }
    // The text typed into nota was never posted: rs_notes stays empty after the screen is
    // destroyed.
    EXPECT_EQ(c.scalar("select count(*) from rs_notes"), "0");
}

}  // namespace

#include "record_screen_test.moc"
