/*
 * Checks a lookup combo box that shows a list-query field for the key held in a bound record
 * field. The fixture fills two tables, opens both queries and wires the picker: it lists `formas`
 * by `id`, shows `descripcion;codigo`, and is bound to `clientes.idformapago`. The tests then
 * check several things: the shown text and the list's cursor follow the bound record; a keyboard
 * choice writes the key and then runs `onCloseUp`; Escape runs `onCloseUp` without editing; an
 * unbound picker keeps the key itself; and reopening the list restores the text.
 */
#include "UiTestSupport.h"

#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using test::press;

namespace {

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists lk_clientes (id int primary key, nombre varchar(40), idformapago int)");
        c.execute("create table if not exists lk_formas (id int primary key, descripcion varchar(40), codigo varchar(10))");
        c.execute("delete from lk_clientes");
        c.execute("delete from lk_formas");
        // Eva's key 99 has no row in `lk_formas`, which gives the first test its missing-key case.
        c.execute("insert into lk_clientes values (1,'Ana',2),(2,'Luis',3),(3,'Eva',99)");
        c.execute("insert into lk_formas values (1,'Transferencia','TR'),(2,'Contado','CO'),(3,'Recibo','RE')");
        clientes.setSql("select * from lk_clientes order by id");
        // Ordered by description, the list rows are Contado (id 2), Recibo (id 3) and
        // Transferencia (id 1), so a row index is not an id.
        formas.setSql("select * from lk_formas order by descripcion");
        clientes.open();
        formas.open();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        picker->setListSource(&dsformas);
        picker->setKeyField("id");
        picker->setListField("descripcion;codigo");
        picker->setDataSource(&dsclientes);
        picker->setDataField("idformapago");
        // The window is shown active so that focus and simulated keys reach the picker.
        test::showActive(window);
    }

    // Picks a row of the open list the way the keyboard does.
    void chooseInList(int row)
    {
        // Return on the current index takes the keyboard path, and `processEvents` lets any queued
        // storing and close-up run before the test checks.
        QAbstractItemView* list = picker->view();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Members are built in declaration order, so each query follows the connection it uses and
    // each data source follows its query; `picker` and `other` are owned by `window`.
    db::Connection c{test::TestDatabase::settings()};
    db::Query clientes{c, "clientes"};
    db::Query formas{c, "formas"};
    db::DataSource dsclientes{&clientes};
    db::DataSource dsformas{&formas};
    test::RecordingDialogs dialogs;
    QWidget window;
    ui::DBLookupComboBox* picker = new ui::DBLookupComboBox(&window);
    QLineEdit* other = new QLineEdit(&window);
};

TEST_F(LookupTest, ShowsTheNameOfTheKeyAndKeepsTheListOnIt)
{
    // Ana holds key 2, which shows "Contado" and moves the list query onto id 2; Luis (3) shows
    // "Recibo".
    EXPECT_EQ(picker->currentText(), "Contado");
    EXPECT_EQ(formas.fieldByName("id").asInteger(), 2);
    clientes.next();
    EXPECT_EQ(picker->currentText(), "Recibo");
    EXPECT_EQ(formas.fieldByName("id").asInteger(), 3);
    clientes.next();  // a key the list lacks shows nothing and leaves the list alone
    EXPECT_EQ(picker->currentText(), "");
    EXPECT_EQ(formas.fieldByName("id").asInteger(), 3);
}

TEST_F(LookupTest, ChoosingStoresTheKeyAndTheCloseUpComesAfter)
{
    std::string seen;
    picker->onCloseUp = [&] {
        seen = clientes.fieldByName("idformapago").asString() + "/" + formas.fieldByName("descripcion").asString();
    };
    picker->setFocus();
    picker->dropDown();
    ASSERT_TRUE(picker->listVisible());
    // Row 2 is Transferencia, id 1, so `seen` is "1/Transferencia" only if the key was written and
    // the list moved before `onCloseUp` ran.
    chooseInList(2);  // ordered by description: Contado, Recibo, Transferencia
    EXPECT_FALSE(picker->listVisible());
    EXPECT_EQ(clientes.state(), db::DataSetState::Edit);
    EXPECT_EQ(seen, "1/Transferencia");
    EXPECT_EQ(picker->currentText(), "Transferencia");
    clientes.post();
    EXPECT_EQ(c.scalar("select idformapago from lk_clientes where id=1"), "1");
}

TEST_F(LookupTest, ClosingWithoutChoosingIsACloseUpToo)
{
    int closeUps = 0;
    picker->onCloseUp = [&] { ++closeUps; };
    picker->setFocus();
    picker->dropDown();
    QTest::keyClick(picker->view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(closeUps, 1);
    EXPECT_FALSE(picker->listVisible());
    EXPECT_EQ(clientes.state(), db::DataSetState::Browse);
    // Ana's stored key is still 2 and the record was never put into Edit.
    EXPECT_EQ(clientes.fieldByName("idformapago").asInteger(), 2);
}

TEST_F(LookupTest, AnUnboundPickerHoldsTheKeyAndMovesItsList)
{
    picker->setDataSource(nullptr);
    picker->setFocus();
    picker->dropDown();
    chooseInList(1);
    // Row 1 is Recibo, so the picker's own key becomes 3 and the list query moves there, while the
    // data set stays untouched.
    EXPECT_EQ(std::get<long long>(picker->keyValue()), 3);
    EXPECT_EQ(formas.fieldByName("descripcion").asString(), "Recibo");
    EXPECT_EQ(clientes.state(), db::DataSetState::Browse);
}

TEST_F(LookupTest, TheListReopenedKeepsShowingTheKey)
{
    formas.close();
    // With the list closed nothing can be shown; once it reopens, key 2 is found again and the
    // list cursor is put back on it.
    EXPECT_EQ(picker->currentText(), "");
    formas.open();
    EXPECT_EQ(picker->currentText(), "Contado");
    EXPECT_EQ(formas.fieldByName("id").asInteger(), 2);
}

}  // namespace
