/*
 * Tests the screen base class in three areas. The first is key routing: an application-wide hook
 * sees each key first, then the screen's FormKeyDown and FormKeyPress, which may rewrite or drop
 * the key before the focused control gets it. The second is database errors thrown inside click
 * handlers, in a screen's FormShow, or left pending when a screen is deleted; these must reach the
 * error dialog and leave the query state and the table as they were. The third is the state-change
 * and data-change handlers on a DataSource. Each test keeps a RecordingDialogs, whose errors and
 * errorDetails lists the assertions read.
 */
#include "UiTestSupport.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/Screen.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using test::press;
using test::type;

namespace {

// Rewrites keys so routing is visible. F5 becomes Tab, 'a' becomes 'b', and 'x' becomes a null
// QChar so it is dropped. Typing "axa" therefore leaves "bb" in the focused edit.
class KeyScreen : public ui::Screen {
public:
    KeyScreen()
    {
        // The member initializers below run before this body, so the three controls already exist
        // when they are added to the layout.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
    }

    QLineEdit* first = new QLineEdit(this);
    QLineEdit* second = new QLineEdit(this);
    QPushButton* button = new QPushButton(QStringLiteral("Nuevo"), this);
    // Counts FormShow calls; one showActive is expected to produce exactly one.
    int shows = 0;
    std::vector<int> keysSeen;

protected:
    void FormShow() override { ++shows; }
    void FormKeyDown(ui::KeyDown& key) override
    {
        // The key is recorded before it is rewritten, so keysSeen holds the key as it reached the
        // screen, after any application hook.
        keysSeen.push_back(key.key);
        if (key.key == Qt::Key_F5)
            key.key = Qt::Key_Tab;
    }
    void FormKeyPress(ui::KeyPress& key) override
    {
        if (key.key == 'a')
            key.key = 'b';
        else if (key.key == 'x')
            key.key = QChar();
    }
};

TEST(Screen, SeesEveryKeyFirstAndMayChangeOrDropIt)
{
    test::RecordingDialogs dialogs;
    KeyScreen screen;
    test::showActive(screen);
    EXPECT_EQ(screen.shows, 1);
    screen.first->setFocus();
    type("axa");
    EXPECT_EQ(screen.first->text(), "bb");
    // F5 is turned into Tab by FormKeyDown, so focus moves from first to second and activeControl
    // follows it.
    press(Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), screen.second);
    EXPECT_EQ(screen.activeControl(), screen.second);
    // Enter and Escape neither press a default button nor close the screen.
    int clicks = 0;
    ui::onClick(screen.button, [&] { ++clicks; });
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(clicks, 0);
    // The controls were added as first, second, button, so two steps from second reach the button
    // and then wrap to first.
    screen.selectNext();
    screen.selectNext();
    EXPECT_EQ(QApplication::focusWidget(), screen.first);  // wraps from the last control
}

TEST(Screen, TheApplicationHookSeesKeysBeforeTheScreen)
{
    test::RecordingDialogs dialogs;
    KeyScreen screen;
    test::showActive(screen);
    screen.first->setFocus();
    // The hook runs before FormKeyDown: F2 becomes F5 here, the screen records F5 and turns it
    // into Tab, so focus ends on second.
    ui::setApplicationKeyHook([](QWidget*, ui::KeyDown& key) {
        if (key.key == Qt::Key_F2)
            key.key = Qt::Key_F5;
    });
    press(Qt::Key_F2);
    // Cleared with an empty callable so the hook does not stay set for later tests.
    ui::setApplicationKeyHook({});
    ASSERT_FALSE(screen.keysSeen.empty());
    EXPECT_EQ(screen.keysSeen.back(), Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), screen.second);
}

// A screen owning its data, as the record screens do.
class DataScreen : public ui::Screen {
public:
    explicit DataScreen(db::Connection& c) : q(c)
    {
        q.setSql("select * from er_items order by id");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(grid);
        edit->setDataSource(&ds);
        edit->setDataField("nombre");
        grid->setDataSource(&ds);
    }
    // The DBEdit and DBGrid are Qt children, deleted only by the base-class destructor after q and
    // ds are already destroyed; destroyControls is called here while both still exist.
    ~DataScreen() override { destroyControls(); }

    db::Query q;
    // Declared after q, so q is constructed first.
    db::DataSource ds{&q};
    ui::DBEdit* edit = new ui::DBEdit(this);
    ui::DBGrid* grid = new ui::DBGrid(this);

protected:
    void FormShow() override
    {
        // Closing before opening makes every show re-read the rows, even when the query is already
        // open.
        q.close();
        q.open();
    }
};

// Each test starts with rows 1 'Uno' and 2 'Dos' and with q open on row 1 in Browse state.
class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Create-if-missing followed by delete gives the same two rows on every run.
        c.execute("create table if not exists er_items (id int primary key, nombre varchar(20))");
        c.execute("delete from er_items");
        c.execute("insert into er_items values (1,'Uno'),(2,'Dos')");
        q.setSql("select * from er_items order by id");
        q.open();
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c};
    db::DataSource ds{&q};
    test::RecordingDialogs dialogs;
};

TEST_F(ErrorTest, ADatabaseErrorInAHandlerIsShownAndTheDataStaysAsItWas)
{
    QPushButton guardar(QStringLiteral("Guardar"));
    QPushButton listar(QStringLiteral("Listar"));
    ui::onClick(&guardar, [&] { q.post(); });
    ui::onClick(&listar, [&] {
        // This select throws, so q.next() never runs and the query stays on record 1.
        c.select("select * from no_such_table");
        q.next();
    });
    q.append();
    // Id 2 already exists, so the post in the Guardar handler fails with a duplicate-key error
    // (1062). The message names the conflict, while the SQL text appears only in the details.
    q.fieldByName("id").setInteger(2);
    q.fieldByName("nombre").setString("Repetido");
    guardar.click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("ya existe otro"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains("(1062)"));
    EXPECT_FALSE(dialogs.errors[0].contains("insert"));
    EXPECT_TRUE(dialogs.errorDetails[0].contains("insert into"));
    // The failed post leaves the row in Insert state with the typed value, so it can be corrected
    // rather than lost.
    EXPECT_EQ(q.state(), db::DataSetState::Insert);
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Repetido");
    // Back to Browse on record 1 before the second handler runs.
    q.cancel();
    listar.click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.errors[1].contains("no_such_table"));
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(q.recNo(), 1);
}

TEST_F(ErrorTest, AScreenClosedWithTypingPendingLeavesTheDataAlone)
{
    // Runs twice so a second screen on the same connection is shown to work after the first was
    // deleted with edits pending.
    for (int i = 0; i < 2; ++i) {
        auto* screen = new DataScreen(c);
        test::showActive(*screen);
        screen->grid->setFocus();
        screen->grid->setSelectedIndex(1);
        // Typing into the grid on row index 1 and then into the edit leaves changes unposted when
        // the screen is deleted.
        type("Abandonado");
        screen->edit->setFocus();
        type("x");
        delete screen;  // closed without saving: nothing is written, nothing breaks
    }
    // Both original names remain, so nothing typed was written.
    EXPECT_EQ(c.scalar("select group_concat(nombre order by id) from er_items"), "Uno,Dos");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ErrorTest, StateAndDataHandlersHearTheirEvents)
{
    std::vector<db::DataSetState> states;
    int dataChanges = 0;
    auto s1 = ui::onStateChange(ds, [&] { states.push_back(q.state()); });
    auto s2 = ui::onDataChange(ds, [&](db::Field*) { ++dataChanges; });
    q.next();
    q.edit();
    q.fieldByName("nombre").setString("x");
    q.cancel();
    // next() in Browse does not change the state, so only edit and cancel are heard.
    EXPECT_EQ(states, (std::vector<db::DataSetState>{db::DataSetState::Edit, db::DataSetState::Browse}));
    EXPECT_EQ(dataChanges, 3);  // moved, field changed, cancelled
}

}  // namespace

namespace {
class UnreadableScreen : public ui::Screen {
public:
    // Throws the error a query naming a missing column would give, as soon as the screen is shown.
    void FormShow() override { throw db::DbError(1054, "Unknown column 'perdida' in 'field list'"); }
};
}  // namespace

TEST_F(ErrorTest, AScreenWhoseDataCannotBeReadSaysWhyAndCloses)
{
    UnreadableScreen screen;
    // Fallback only: the screen is expected to report the error and reject well before 1500 ms,
    // while this accept would come at 2000 ms.
    QTimer::singleShot(2000, &screen, &QDialog::accept);  // a screen left open would end here
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(screen.exec(), QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), 1500);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains("perdida"));
}
