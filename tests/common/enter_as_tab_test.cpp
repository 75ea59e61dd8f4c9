// The filter, once installed, stays for the life of the program: these tests run in order.
#include "tests/ui/UiTestSupport.h"

#include "common/EnterAsTabFilter.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Screen.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using test::press;

namespace {

// Any screen of the program: the filter needs no particular one.
class Window : public ui::Screen {
public:
    // Members are initialised in declaration order before this body runs, so the widgets are
    // created as first, memo, lookup, combo, radio, grid, last. Qt's default focus chain follows
    // that creation order, which is the order the tests expect Down and Enter to step through.
    explicit Window(db::DataSource& lines, db::DataSource& formas)
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, memo, lookup, combo, radio, grid, last})
            layout->addWidget(w);
        // Bound to the et_formas rows so that Down has a filled list to open.
        lookup->setListSource(&formas);
        lookup->setKeyField("id");
        lookup->setListField("descripcion");
        combo->addItems({"uno", "dos"});
        // Without this, a Tab sent to the memo would be typed into it instead of moving focus.
        memo->setTabChangesFocus(true);  // as the program's memos do
        grid->setColumns({{"id"}, {"nombre"}, {"importe"}});
        grid->setDataSource(&lines);
        resize(400, 500);
    }

    QLineEdit* first = new QLineEdit(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    ui::DBLookupComboBox* lookup = new ui::DBLookupComboBox(this);
    QComboBox* combo = new QComboBox(this);
    QRadioButton* radio = new QRadioButton(QStringLiteral("Ver Todos"), this);
    ui::DBGrid* grid = new ui::DBGrid(this);
    QLineEdit* last = new QLineEdit(this);
};

// The tables are created once and emptied before each test. Every test therefore starts from the
// same two rows in each table, with a shown, active window to receive key presses.
class EnterAsTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists et_lines (id int primary key, nombre varchar(40), importe double)");
        c.execute("create table if not exists et_formas (id int primary key, descripcion varchar(40))");
        c.execute("delete from et_lines");
        c.execute("delete from et_formas");
        c.execute("insert into et_lines values (1,'Uno',1),(2,'Dos',2)");
        c.execute("insert into et_formas values (1,'Contado'),(2,'Recibo')");
        lines.setSql("select * from et_lines order by id");
        formas.setSql("select * from et_formas order by descripcion");
        lines.open();
        formas.open();
        test::showActive(window);
    }

    // Built in declaration order and destroyed in reverse. The connection comes before the
    // queries, the queries before their data sources, and those before the window that binds them,
    // so the window is torn down first.
    db::Connection c{test::TestDatabase::settings()};
    db::Query lines{c};
    db::Query formas{c};
    db::DataSource dslines{&lines};
    db::DataSource dsformas{&formas};
    test::RecordingDialogs dialogs;
    Window window{dslines, dsformas};
};

// Relies on running before any test that installs the filter, since the filter is never removed.
// Without the filter, Down and Return leave the line edit focused.
TEST_F(EnterAsTabTest, BeforeItIsInstalledKeysAreTheControlsOwn)
{
    EXPECT_FALSE(common::enterAsTabFilterInstalled());
    window.first->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.first);
}

class InstallingScreen : public ui::Screen {
public:
    // Installs the filter from a constructor and is destroyed at once, so the next test can show
    // that the filter does not depend on its installer's lifetime.
    InstallingScreen() { common::installEnterAsTabFilter(); }
};

TEST_F(EnterAsTabTest, ItOutlivesTheScreenThatInstalledIt)
{
    { InstallingScreen once; }
    Window later(dslines, dsformas);
    test::showActive(later);
    later.first->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), later.memo);
}

TEST_F(EnterAsTabTest, DownAndEnterMoveOnFromEditBoxesAndMemos)
{
    common::installEnterAsTabFilter();
    window.first->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), window.memo);
    press(Qt::Key_Down);  // memos included
    EXPECT_EQ(QApplication::focusWidget(), window.lookup);
    window.first->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.memo);
    press(Qt::Key_Return, Qt::ControlModifier);  // Ctrl+Enter breaks the memo's line
    EXPECT_EQ(QApplication::focusWidget(), window.memo);
    EXPECT_EQ(window.memo->toPlainText(), "\n");
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.lookup);
}

// In the lookup and the combo, Down opens the list instead of moving on. With the list closed,
// Return moves on, and from the radio button it reaches the grid.
TEST_F(EnterAsTabTest, DownOpensAClosedListAndEnterOnAClosedListMovesOn)
{
    common::installEnterAsTabFilter();
    window.lookup->setFocus();
    press(Qt::Key_Down);
    EXPECT_TRUE(window.lookup->listVisible());
    window.lookup->hidePopup();
    // Lets the hidden popup settle before the next key is sent.
    QCoreApplication::processEvents();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.combo);
    press(Qt::Key_Down);
    EXPECT_TRUE(window.combo->view()->isVisible());
    window.combo->hidePopup();
    window.radio->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(ui::focusedControl(), window.grid);
}

// The filter leaves a dialog that is not a ui::Screen alone: Down keeps focus on the name box, and
// Return fires its returnPressed once instead of moving to the next box.
TEST_F(EnterAsTabTest, QtsOwnDialogsKeepEnterForTheirDefaultButton)
{
    common::installEnterAsTabFilter();
    QDialog saveAs;  // as the file-save dialog: a name box and a default button
    auto* name = new QLineEdit(&saveAs);
    auto* other = new QLineEdit(&saveAs);
    auto* save = new QPushButton(QStringLiteral("Guardar"), &saveAs);
    auto* layout = new QVBoxLayout(&saveAs);
    layout->addWidget(name);
    layout->addWidget(other);
    layout->addWidget(save);
    save->setDefault(true);
    test::showActive(saveAs);
    int returns = 0;
    QObject::connect(name, &QLineEdit::returnPressed, [&] { ++returns; });
    name->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), name);
    press(Qt::Key_Return);
    EXPECT_EQ(returns, 1);  // the box got Enter, not Tab
    EXPECT_NE(QApplication::focusWidget(), other);
}

// selectedIndex walks the three declared columns. Enter from 0 goes to 1, Ctrl+Enter from 2 wraps
// to 0, and Ctrl+Shift+Enter from 0 wraps back to 2.
TEST_F(EnterAsTabTest, GridsTakeEnterAsTabAndCtrlEnterMovesTheColumnWrapping)
{
    common::installEnterAsTabFilter();
    window.grid->setFocus();
    window.grid->setSelectedIndex(0);
    press(Qt::Key_Return);
    EXPECT_EQ(window.grid->selectedIndex(), 1);
    window.grid->setSelectedIndex(2);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window.grid->selectedIndex(), 0);
    press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.grid->selectedIndex(), 2);
    window.grid->setReadOnly(true);
    window.grid->setSelectedIndex(0);
    press(Qt::Key_Return, Qt::ControlModifier);  // read-only: Tab, even with Ctrl
    EXPECT_EQ(window.grid->selectedIndex(), 1);
}

}  // namespace
