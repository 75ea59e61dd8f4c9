/*
 * Exercises grid helpers from the common layer against the test database: sorting by title clicks,
 * rows tinted by a flag field, check-box cells that save on one click, and a lookup combo box laid
 * over one grid column. Each fixture refills its tables in SetUp, opens a query through a data
 * source bound to a grid inside a shown window, and gives the grid focus, so every test starts
 * from the same rows and cursor. A test installs a helper either by assigning the grid's callbacks
 * (onTitleClick, onDrawColumnCell, onCellClick) or by constructing a helper object over the grid,
 * and does so before interacting with the grid.
 */
#include "tests/ui/UiTestSupport.h"

#include "common/CheckBoxColumn.h"
#include "common/FlagColouredRows.h"
#include "common/InCellLookup.h"
#include "common/TitleClickSort.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/Focus.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using test::press;
using test::type;

namespace {

class GridBehavioursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table outlives each test, so it is created only if missing and then emptied and
        // refilled. With "order by id", grid row r always shows id r+1.
        c.execute("create table if not exists gb_rows (id int primary key, codigo varchar(10), descripcion varchar(40),"
                  " activo int, facturado int)");
        c.execute("delete from gb_rows");
        c.execute("insert into gb_rows values (1,'B','Beta',1,0),(2,'A','Alfa',0,1),(3,'C','Gamma',1,5)");
        q.setSql("select * from gb_rows order by id");
        q.open();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        // The grid has four columns. facturado is not among them, yet the row colouring still
        // reads it from the query.
        grid->setColumns({{"id", "Id", {}, Qt::AlignLeft, false, true, 60},
                          {"codigo", "Cod.", {}, Qt::AlignLeft, false, true, 80},
                          {"descripcion", "Descripción", {}, Qt::AlignLeft, false, true, 120},
                          {"activo", "Activo", {}, Qt::AlignLeft, false, true, 60}});
        grid->setDataSource(&ds);
        window.resize(500, 300);
        test::showActive(window);
        grid->setFocus();
    }

    // visualRect is in viewport coordinates, which is why clicks go to grid->viewport() rather
    // than to the grid itself.
    QRect cell(int row, int column) const { return grid->visualRect(grid->model()->index(row, column)); }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row, column).center());
        // Lets the queued reactions to the click, such as saving and selection moves, finish
        // before the test reads any state.
        QCoreApplication::processEvents();
    }
    void clickTitle(ui::DBGrid& g, int column)
    {
        QHeaderView* header = g.horizontalHeader();
        // Clicking five pixels into the section lands inside the title rather than on its left
        // border.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
        QCoreApplication::processEvents();
    }
    // Concatenates the field's text for every position from 0 to recordCount()-1, read through
    // peek. The result shows the order of the rows in memory, e.g. "CBA" after a descending sort
    // on codigo.
    std::string column(const char* field)
    {
        std::string out;
        for (int p = 0; p < q.recordCount(); ++p) {
            auto at = q.peek(p);
            out += q.fieldByName(field).asString();
        }
        return out;
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c, "rows"};
    db::DataSource ds{&q};
    test::RecordingDialogs dialogs;
    QWidget window;
    ui::DBGrid* grid = new ui::DBGrid(&window);
    QLineEdit* other = new QLineEdit(&window);
};

TEST_F(GridBehavioursTest, TitleClicksAlternateTheDirectionWhateverTheColumn)
{
    grid->onTitleClick = [&](int col) { common::titleClickSort(*grid, col); };
    // Starting on the last row (id 3, codigo C) lets the next checks show that the cursor stays on
    // the same record. After the descending sort that record comes first, so recNo is 1.
    q.last();
    clickTitle(*grid, 1);  // first click: descending
    EXPECT_EQ(column("codigo"), "CBA");
    EXPECT_EQ(q.recNo(), 1);
    // The direction alternates with each click, not per column. The first click on column 1 was
    // descending, so the first click on column 2 sorts ascending.
    clickTitle(*grid, 2);  // another column goes on with the cycle: ascending
    EXPECT_EQ(column("descripcion"), "AlfaBetaGamma");
    clickTitle(*grid, 2);
    EXPECT_EQ(column("descripcion"), "GammaBetaAlfa");
    EXPECT_EQ(c.scalar("select count(*) from gb_rows"), "3");  // sorted in memory only

    // Another grid over the same query shares the cycle.
    ui::DBGrid second;
    // The three clicks so far ended on descending, so this grid's first click sorts id ascending
    // and gives "123".
    second.setColumns({{"id"}});
    second.setDataSource(&ds);
    second.onTitleClick = [&](int col) { common::titleClickSort(second, col); };
    test::showActive(second);
    clickTitle(second, 0);
    EXPECT_EQ(column("id"), "123");
}

TEST_F(GridBehavioursTest, RowsArePaintedOnTheColourOfTheirFlag)
{
    // A facturado of 0 paints the row (255,170,170) and 1 paints it (170,251,199). Any other value
    // leaves the palette's base colour, as the checks on rows 0, 1 and 2 show.
    grid->onDrawColumnCell = [](ui::CellPaint& cell) { common::flagColouredRow(cell, "facturado"); };
    grid->setMultiSelect(true);
    // Control-clicks select rows 0 and 1 together, so the colour checks also cover selected rows.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(0, 1).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1, 1).center());
    ASSERT_EQ(grid->selectedRows(), (std::vector<int>{0, 1}));
    const QImage image = grid->viewport()->grab().toImage();
    auto colourAt = [&](int row, int col) {
        const QRect r = cell(row, col);
        // Samples a pixel 4 px inside the cell's top-right corner, away from the cell text.
        return image.pixelColor(r.right() - 4, r.top() + 4);
    };
    EXPECT_EQ(colourAt(0, 2), QColor(255, 170, 170));
    EXPECT_EQ(colourAt(0, 0), QColor(255, 170, 170));  // a selected row too
    EXPECT_EQ(colourAt(1, 2), QColor(170, 251, 199));
    EXPECT_EQ(colourAt(2, 2), grid->palette().color(QPalette::Base));  // neither 0 nor 1
    // After the refresh, row 0 has a null facturado. The check expects the same colour it showed
    // for 0.
    c.execute("update gb_rows set facturado=null where id=1");
    grid->dataSet()->refresh();
    EXPECT_EQ(grid->viewport()->grab().toImage().pixelColor(cell(0, 2).right() - 4, cell(0, 2).top() + 4),
              QColor(255, 170, 170));  // never set: not done
}

TEST_F(GridBehavioursTest, ACheckBoxCellTogglesAndSavesOnOneClick)
{
    // Builds the helper over the grid with the list of fields to draw as check boxes. The test
    // itself wires drawing and toggling through the grid callbacks.
    common::CheckBoxColumn flags(*grid, {"activo"});
    grid->onDrawColumnCell = [&](ui::CellPaint& cell) { flags.draw(cell); };
    grid->onCellClick = [&](int col) { flags.toggle(col); };

    // Row 0 is id 1 with activo 1. The click writes the new value to the database and leaves the
    // query in Browse. It also moves the selection off the check-box column to index 1.
    clickCell(0, 3);  // 1 becomes 0
    EXPECT_EQ(c.scalar("select activo from gb_rows where id=1"), "0");
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(grid->selectedIndex(), 1);
    // Two clicks on id 3 take it from 1 to 0 and back to 1.
    clickCell(2, 3);
    clickCell(2, 3);
    EXPECT_EQ(c.scalar("select activo from gb_rows where id=3"), "1");
    clickCell(1, 2);  // other columns change nothing
    // The result reads: id 1 toggled to 0, id 2 untouched at 0, id 3 back at 1.
    EXPECT_EQ(c.scalar("select group_concat(activo order by id) from gb_rows"), "0,0,1");
    // Stores a value other than 0 or 1 directly. The refresh brings it into the query before the
    // click.
    c.execute("update gb_rows set activo=7 where id=2");
    q.refresh();
    clickCell(1, 3);  // anything but 1 becomes 1
    EXPECT_EQ(c.scalar("select activo from gb_rows where id=2"), "1");
}

TEST_F(GridBehavioursTest, TheFocusedCheckBoxCellCarriesARealCheckBox)
{
    common::CheckBoxColumn flags(*grid, {"activo"});
    grid->onDrawColumnCell = [&](ui::CellPaint& cell) { flags.draw(cell); };
    // The helper puts one QCheckBox on the grid's viewport. It stays hidden until the selected
    // cell is in a check-box column.
    auto* box = grid->viewport()->findChild<QCheckBox*>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isVisible());
    grid->setSelectedIndex(3);
    EXPECT_TRUE(box->isVisible());
    // The box lies inside the selected cell and shares its right edge. It shows Checked because
    // row 0 has activo 1.
    EXPECT_TRUE(grid->cellRect(3).contains(box->geometry()));
    EXPECT_EQ(box->geometry().right(), grid->cellRect(3).right());
    EXPECT_EQ(box->checkState(), Qt::Checked);
    box->click();  // the same as a click on the cell
    EXPECT_EQ(c.scalar("select activo from gb_rows where id=1"), "0");
    // As with a cell click, the value is saved and the selection moves to index 1, which hides the
    // box again.
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_FALSE(box->isVisible());

    // With the focused box switched off, selecting the check-box column no longer shows it.
    flags.setFocusedCheckBoxShown(false);
    grid->setSelectedIndex(3);
    EXPECT_FALSE(box->isVisible());

    // Unfocused cells are drawn as frames: ticked and empty differ.
    other->setFocus();
    // Focus has moved to the line edit, so the grab shows the cells as the helper draws them
    // without a focused box.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect ticked = cell(2, 3), empty = cell(1, 3);
    bool differ = false;
    // Compares a 9x9 block of pixels around each cell centre and stops at the first difference.
    // Row 2 has activo 1 and row 1 has activo 0.
    for (int dx = -4; dx <= 4 && !differ; ++dx)
        for (int dy = -4; dy <= 4 && !differ; ++dy)
            differ = image.pixel(ticked.center() + QPoint(dx, dy)) != image.pixel(empty.center() + QPoint(dx, dy));
    EXPECT_TRUE(differ);
}

class InCellLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // il_materiales is read ordered by descripcion, which is the order the picker searches
        // when a letter is typed.
        c.execute("create table if not exists il_lines (id int primary key, id_propio varchar(20), cantidad double)");
        c.execute("create table if not exists il_materiales (codigo varchar(20) primary key, descripcion varchar(40))");
        c.execute("delete from il_lines");
        c.execute("delete from il_materiales");
        c.execute("insert into il_lines values (1,'M1',1),(2,null,2)");
        c.execute("insert into il_materiales values ('M1','Acero'),('M2','Plomo'),('M3','Zinc')");
        lines.setSql("select * from il_lines order by id");
        materiales.setSql("select * from il_materiales order by descripcion");
        lines.open();
        materiales.open();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        grid->setColumns({{"id", "Id"}, {"id_propio", "Material"}, {"cantidad", "Cantidad"}});
        grid->setDataSource(&dslines);
        picker->setListSource(&dsmateriales);
        picker->setKeyField("codigo");
        // The picker stores codigo into the bound field and lists two fields, descripcion first.
        // Its text therefore shows the description, e.g. "Acero" for M1.
        picker->setListField("descripcion;codigo");
        window.resize(500, 300);
        test::showActive(window);
        grid->setFocus();
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query lines{c};
    db::Query materiales{c};
    db::DataSource dslines{&lines};
    db::DataSource dsmateriales{&materiales};
    test::RecordingDialogs dialogs;
    QWidget window;
    ui::DBGrid* grid = new ui::DBGrid(&window);
    ui::DBLookupComboBox* picker = new ui::DBLookupComboBox(&window);
};

TEST_F(InCellLookupTest, ThePickerLiesOverItsColumnAndTakesWhatIsTypedThere)
{
    // Binds the picker to the grid's id_propio column. The picker is hidden until that column is
    // selected.
    common::InCellLookup lookup(*grid, *picker, "id_propio");
    EXPECT_FALSE(picker->isVisible());
    grid->setSelectedIndex(1);
    ASSERT_TRUE(picker->isVisible());
    // cellRect is in viewport coordinates while the picker is a child of the window, so the
    // expected rectangle is mapped into window coordinates.
    const QRect cellOnWindow(grid->viewport()->mapTo(&window, grid->cellRect(1).topLeft()), grid->cellRect(1).size());
    EXPECT_EQ(picker->geometry(), cellOnWindow);
    EXPECT_EQ(picker->currentText(), "Acero");
    lines.next();
    EXPECT_EQ(picker->currentText(), "");
    grid->setFocus();
    // With id_propio selected, a key typed in the grid passes to the picker. "p" finds Plomo,
    // stores its codigo M2 into lines and puts lines into Edit.
    type("p");  // goes on to the picker, which finds Plomo
    EXPECT_EQ(QApplication::focusWidget(), picker);
    EXPECT_EQ(lines.fieldByName("id_propio").asString(), "M2");
    EXPECT_EQ(lines.state(), db::DataSetState::Edit);
    grid->setFocus();
    grid->setSelectedIndex(2);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(InCellLookupTest, TabCanBeKeptForTheGrid)
{
    // Passing false as the fourth argument leaves Tab to the grid. Tab then moves the selection to
    // the next column (index 2) instead of going to the picker, and the picker hides.
    common::InCellLookup lookup(*grid, *picker, "id_propio", false);
    grid->setSelectedIndex(1);
    press(Qt::Key_Tab);
    EXPECT_EQ(ui::focusedControl(), grid);
    EXPECT_EQ(grid->selectedIndex(), 2);
    EXPECT_FALSE(picker->isVisible());
}

}  // namespace
