/*
 * Tests DBGrid bound to a query over a three-row table. It covers typing into cells, moving
 * between rows and cells with keys, adding and dropping new rows, refused rows and values,
 * handlers for clicks, keys, column exits and painting, multi-selection, and column widths. It
 * also checks that only the rows on screen are read from a long list. GridTest places the grid and
 * a line edit after it in a shown, active window and gives the grid the focus. RecordingDialogs
 * catches error dialogs and answers questions.
 */
#include "UiTestSupport.h"

#include "platform/ui/DBGrid.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <set>

using namespace velmora;
using test::press;
using test::type;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists gt_items (id int primary key, codigo varchar(10),"
                  " descripcion varchar(40), precio double)");
        c.execute("delete from gt_items");
        c.execute("insert into gt_items values (1,'A','Uno',1.5),(2,'B','Dos',2),(3,'C','Tres',3)");
        q.setSql("select * from gt_items order by id");
        q.open();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(after);
        // Column indexes in the tests follow this order: 0 id, 1 codigo, 2 descripcion, 3 precio.
        grid->setColumns({{"id", "Id"}, {"codigo", "Cod."}, {"descripcion", "Descripción"}, {"precio", "Precio"}});
        grid->setDataSource(&ds);
        window.resize(500, 300);
        test::showActive(window);
        grid->setFocus();
    }

    // visualRect is in viewport coordinates, which is what a mouse click sent to the viewport
    // needs.
    QPoint cellCentre(int row, int column) const
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellCentre(row, column));
        QCoreApplication::processEvents();
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c, "items"};
    db::DataSource ds{&q};
    test::RecordingDialogs dialogs;
    QWidget window;
    ui::DBGrid* grid = new ui::DBGrid(&window);
    QLineEdit* after = new QLineEdit(&window);
};

TEST_F(GridTest, TypingEditsTheRowAndMovingToAnotherRowPostsIt)
{
    grid->setSelectedIndex(2);
    // Column 2 is descripcion. Typing opens the cell editor and puts the query in Edit.
    type("Primera");
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_TRUE(grid->editorOpen());
    // Down posts row 1 and moves to recNo 2 (counted from 1), which is model row 1. The selected
    // column stays at 2.
    press(Qt::Key_Down);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(c.scalar("select descripcion from gt_items where id=1"), "Primera");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->selectedIndex(), 2);
}

TEST_F(GridTest, BelowTheLastRowANewRowIsAddedAndDroppedWhenLeftUntouched)
{
    q.last();
    // Down on the last row appends a new row in Insert, so the model holds 4 rows.
    press(Qt::Key_Down);
    EXPECT_EQ(q.state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    press(Qt::Key_Down);  // a second Down on an untouched new row adds nothing
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Up from the untouched new row drops it: back to 3 rows, none stored.
    press(Qt::Key_Up);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(c.scalar("select count(*) from gt_items"), "3");

    press(Qt::Key_Down);
    grid->setSelectedIndex(0);
    // A new row gets id 9 in column 0, Tab moves to codigo for "Z", and Up posts it.
    type("9");
    press(Qt::Key_Tab);
    type("Z");
    press(Qt::Key_Up);
    EXPECT_EQ(c.scalar("select codigo from gt_items where id=9"), "Z");
}

TEST_F(GridTest, TabWalksTheCellsWrapsToTheNextRowAndAppendsAtTheEnd)
{
    grid->setSelectedIndex(2);
    // Tab goes from column 2 to 3. From the last column it wraps to column 0 of recNo 2. Backtab
    // returns to column 3 of recNo 1.
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 3);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(q.recNo(), 2);
    press(Qt::Key_Backtab);
    EXPECT_EQ(grid->selectedIndex(), 3);
    EXPECT_EQ(q.recNo(), 1);
    q.last();
    grid->setSelectedIndex(3);
    // Tab from the last cell of the last row appends a new row and lands on column 0.
    press(Qt::Key_Tab);
    EXPECT_EQ(q.state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->selectedIndex(), 0);

    // The inserted row is cancelled before the grid is made read-only.
    q.cancel();
    grid->setReadOnly(true);
    q.last();
    grid->setSelectedIndex(3);
    press(Qt::Key_Tab);  // a read-only grid is left at its last cell
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(GridTest, ARefusedRowKeepsTheGridOnItWithItsValues)
{
    q.last();
    press(Qt::Key_Down);
    grid->setSelectedIndex(0);
    type("2");  // already taken
    press(Qt::Key_Tab);
    type("Repetido");
    // Up tries to post the duplicate id. The server refuses it, with its code "(1062)" in the
    // single error dialog. The grid stays on model row 3 in Insert with the typed codigo kept.
    press(Qt::Key_Up);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains("(1062)")) << dialogs.errors[0].toStdString();
    EXPECT_EQ(q.state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(q.fieldByName("codigo").asString(), "Repetido");
    grid->setSelectedIndex(0);
    // With id changed to 4, the same Up posts the row.
    type("4");
    press(Qt::Key_Up);
    EXPECT_EQ(c.scalar("select codigo from gt_items where id=4"), "Repetido");
}

TEST_F(GridTest, ARefusedValueStaysInItsCellWhenTheFocusLeavesAndStopsTheSave)
{
    grid->setSelectedIndex(2);
    type("Cambiado");
    press(Qt::Key_Tab);
    type("1-");  // not a number, though each character may be part of one
    after->setFocus();  // as a click on "Guardar" takes it
    QCoreApplication::processEvents();
    // Leaving the grid keeps the editor open with "1-" in it, and no dialog has been shown yet.
    ASSERT_TRUE(grid->editorOpen());
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1-");
    EXPECT_TRUE(dialogs.errors.empty());  // said once, when the row is saved

    // A post from code throws, the record stays in Edit, and the stored row is unchanged.
    EXPECT_THROW(q.post(), db::DbError);
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(c.scalar("select concat(descripcion,'|',precio) from gt_items where id=1"), "Uno|1.5");

    editor->setFocus();
    editor->selectAll();
    type("2,5");
    press(Qt::Key_Down);
    // With "2,5" in place, Down posts both typed values, and no error dialog was shown at any
    // point.
    EXPECT_EQ(c.scalar("select concat(descripcion,'|',precio) from gt_items where id=1"), "Cambiado|2.5");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GridTest, CellsRefuseWhatTheirFieldCannotHold)
{
    grid->setSelectedIndex(0);
    // id is an int, so '.' and 'x' are dropped and "15" remains.
    type("1.5x");
    press(Qt::Key_Return);
    EXPECT_EQ(q.fieldByName("id").asInteger(), 15);
}

TEST_F(GridTest, ClicksOnTitlesAndCellsReachTheHandlers)
{
    std::vector<int> titles, cells;
    grid->onTitleClick = [&](int column) { titles.push_back(column); };
    grid->onCellClick = [&](int column) { cells.push_back(column); };
    QHeaderView* header = grid->horizontalHeader();
    // A click 5 pixels inside the left edge of column 2's title. Then a click on row 2, column 1
    // moves to recNo 3 and calls onCellClick(1).
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    clickCell(2, 1);
    EXPECT_EQ(titles, std::vector<int>{2});
    EXPECT_EQ(cells, std::vector<int>{1});
    EXPECT_EQ(q.recNo(), 3);
}

TEST_F(GridTest, ColumnExitRunsBeforeTheColumnChangesWithTheTypedValueInTheField)
{
    std::vector<std::string> seen;
    grid->onColExit = [&] { seen.push_back(std::to_string(grid->selectedIndex()) + ":" + q.fieldByName("codigo").asString()); };
    grid->setSelectedIndex(1);
    type("QQ");
    press(Qt::Key_Tab);
    // Only the second call is checked. It runs on Tab, while column 1 is still selected and "QQ"
    // is already in the field.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "1:QQ");
}

TEST_F(GridTest, CtrlDeleteAsksFirst)
{
    // Answering no leaves the row. Both presses ask, so two questions are recorded, and only the
    // second deletes.
    dialogs.answer = false;
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(c.scalar("select count(*) from gt_items"), "3");
    dialogs.answer = true;
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(c.scalar("select count(*) from gt_items"), "2");
}

// Ctrl and Shift select; a plain click moves into a row and clears the selection, so a row the
// user merely clicked into does not count as chosen.
TEST_F(GridTest, SeveralRowsCanBeSelected)
{
    grid->setMultiSelect(true);
    clickCell(0, 1);
    // A plain click only moves into the row and selects nothing.
    EXPECT_TRUE(grid->selectedRows().empty());
    clickCell(0, 1, Qt::ControlModifier);
    clickCell(2, 1, Qt::ControlModifier);
    // Ctrl-clicked rows come back in row order.
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{0, 2}));
    clickCell(1, 1);
    EXPECT_TRUE(grid->selectedRows().empty());
}

TEST_F(GridTest, CellPaintingCanColourARowFromItsValues)
{
    grid->onDrawColumnCell = [](ui::CellPaint& cell) {
        // The handler reads the painted row's values through cell.query. The check on recNo below
        // shows the current record does not move.
        if (cell.query.fieldByName("id").asInteger() == 2)
            cell.background = QColor(170, 251, 199);
    };
    // grab paints the viewport at once and calls the handler for each visible cell.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect second = grid->visualRect(grid->model()->index(1, 2));
    // A point just inside the cell's top-left corner.
    EXPECT_EQ(image.pixelColor(second.left() + 2, second.top() + 2), QColor(170, 251, 199));
    const QRect first = grid->visualRect(grid->model()->index(0, 2));
    EXPECT_NE(image.pixelColor(first.left() + 2, first.top() + 2), QColor(170, 251, 199));
    EXPECT_EQ(q.recNo(), 1);  // painting never moves the record
}

TEST_F(GridTest, DeclaredWidthsAreKeptAndALongValueDoesNotPushTheOthersAway)
{
    c.execute("update gt_items set descripcion=repeat('W', 40) where id=2");
    // Only precio declares a width, 70. The other columns are fitted to their contents.
    grid->setColumns({{"id", "Id"}, {"descripcion", "Descripción"}, {.fieldName = "precio", .title = "Precio", .width = 70}});
    q.close();
    q.open();
    EXPECT_EQ(grid->columnWidth(2), 70);
    const int fitted = grid->columnWidth(1);
    // The 40-W description is fitted to at most 160 pixels but never narrower than its title.
    EXPECT_LE(fitted, 160);
    EXPECT_GE(fitted, grid->horizontalHeader()->fontMetrics().horizontalAdvance("Descripción"));
    // A width set on the grid is kept through refresh and through close and reopen, as is the
    // declared 70.
    grid->setColumnWidth(1, 200);  // as the user drags it
    q.refresh();
    q.close();
    q.open();
    EXPECT_EQ(grid->columnWidth(1), 200);
    EXPECT_EQ(grid->columnWidth(2), 70);
}

TEST_F(GridTest, KeysTypedInACellReachTheGridsHandlersWithTheTextInTheField)
{
    std::vector<std::string> downs;
    grid->onKeyDown = [&](ui::KeyDown& key) {
        if (key.key == Qt::Key_F4) {
            downs.push_back("F4:" + q.fieldByName("codigo").asString());
            // Setting the key to 0 takes F4 away from the grid, so the editor stays open.
            key.key = 0;
        }
    };
    grid->onKeyPress = [&](ui::KeyPress& key) {
        // Rewriting '.' to ',' makes "X.Y" arrive as "X,Y". The F4 handler already sees that text
        // in the field.
        if (key.key == '.')
            key.key = ',';
    };
    grid->setSelectedIndex(1);
    type("X.Y");
    ASSERT_TRUE(grid->editorOpen());
    press(Qt::Key_F4);
    EXPECT_EQ(downs, std::vector<std::string>{"F4:X,Y"});
    EXPECT_TRUE(grid->editorOpen());  // the handler took F4; the cell is still being typed
    press(Qt::Key_Return);
    EXPECT_EQ(q.fieldByName("codigo").asString(), "X,Y");
}

TEST_F(GridTest, ADoubleClickOnAReadOnlyGridRunsItsHandlerOnThatRow)
{
    grid->setReadOnly(true);
    std::vector<long long> opened;
    grid->onDblClick = [&] { opened.push_back(q.fieldByName("id").asInteger()); };
    // The double click on model row 2 (id 3) moves the record there before the handler runs. It
    // opens no editor and leaves the query in Browse.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, std::vector<long long>{3});
    EXPECT_FALSE(grid->editorOpen());
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
}

TEST(GridScale, OnlyTheRowsOnScreenAreRead)
{
    db::Connection c{test::TestDatabase::settings()};
    c.execute("create table if not exists gt_big (id int primary key, texto varchar(20))");
    c.execute("delete from gt_big");
    // seq_1_to_200000 is MariaDB's sequence table: 200000 rows, ids 1 to 200000.
    c.execute("insert into gt_big select seq, concat('fila ', seq) from seq_1_to_200000");
    db::Query q{c};
    q.setSql("select * from gt_big order by id");
    q.open();
    db::DataSource ds{&q};
    ui::DBGrid grid;
    grid.resize(400, 300);
    std::set<int> painted;
    grid.onDrawColumnCell = [&](ui::CellPaint& cell) { painted.insert(cell.row); };
    grid.setDataSource(&ds);
    test::showActive(grid);
    // The rows read so far: the list reads on in the background.
    EXPECT_GE(grid.model()->rowCount(), db::Query::firstPage);
    // The model has as many rows as the query has fetched so far.
    EXPECT_EQ(grid.model()->rowCount(), q.fetchedCount());
    grid.viewport()->grab();
    EXPECT_GT(painted.size(), 0u);
    // A 300-pixel-high grid paints fewer than 40 rows, whatever the list's length.
    EXPECT_LT(painted.size(), 40u);
    q.last();
    // last fetches every row. The grab then paints row index 199999, the last, and still fewer
    // than 40 rows.
    EXPECT_EQ(grid.model()->rowCount(), 200000);
    painted.clear();
    grid.viewport()->grab();
    EXPECT_TRUE(painted.count(199999));
    EXPECT_LT(painted.size(), 40u);
}

}  // namespace
