/*
 * Tests the data-aware controls (edit boxes, a memo, a check box and a read-only text) bound to
 * one query over a two-row table. Before each test the table is refilled, the query opened, every
 * control bound and the window shown active. A RecordingDialogs member catches any dialog. Tests
 * send keys to the focused widget, then check the text shown, the query's state, the field's value
 * and what the database stored after a post.
 */
#include "UiTestSupport.h"

#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBText.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmora;
using test::press;
using test::type;

namespace {

// Members are built in declaration order (connection, query, data source, window with its
// children) and destroyed in reverse. The widgets therefore go, with their window, before the data
// source and query they are bound to.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table outlives each test in the binary's database, so delete and insert reset it.
        // Row 1 has every column filled; row 2 has null fecha and nota and pendiente 0.
        c.execute("create table if not exists ct_items (id int primary key, codigo varchar(10), nombre varchar(40),"
                  " precio double, cantidad int, fecha date, pendiente int, nota text)");
        c.execute("delete from ct_items");
        c.execute("insert into ct_items values (1,'A1','Uno',1.5,3,'2026-01-05',1,'nota uno'),"
                  " (2,'B2','Dos',2,4,null,0,null)");
        q.setSql("select * from ct_items order by id");
        q.open();
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{nombre, codigo, precio, cantidad, fecha, memo, check, text})
            layout->addWidget(w);
        bind(*nombre, "nombre");
        bind(*codigo, "codigo");
        bind(*precio, "precio");
        bind(*cantidad, "cantidad");
        bind(*fecha, "fecha");
        memo->setDataSource(&ds);
        memo->setDataField("nota");
        check->setDataSource(&ds);
        check->setDataField("pendiente");
        text->setDataSource(&ds);
        text->setDataField("nombre");
        test::showActive(window);
    }
    // The separator source is global, so a test's comma separator is reset here and cannot reach
    // the next test.
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    void bind(ui::DBEdit& edit, const char* field)
    {
        edit.setDataSource(&ds);
        edit.setDataField(field);
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query q{c, "items"};
    db::DataSource ds{&q};
    test::RecordingDialogs dialogs;
    QWidget window;
    ui::DBEdit* nombre = new ui::DBEdit(&window);
    ui::DBEdit* codigo = new ui::DBEdit(&window);
    ui::DBEdit* precio = new ui::DBEdit(&window);
    ui::DBEdit* cantidad = new ui::DBEdit(&window);
    ui::DBEdit* fecha = new ui::DBEdit(&window);
    ui::DBMemo* memo = new ui::DBMemo(&window);
    ui::DBCheckBox* check = new ui::DBCheckBox(QStringLiteral("Pago Pendiente"), &window);
    ui::DBText* text = new ui::DBText(&window);
};

TEST_F(ControlsTest, TypingStartsEditingAndTheTextReachesTheFieldWhenTheBoxIsLeft)
{
    nombre->setFocus();
    nombre->selectAll();
    ASSERT_EQ(q.state(), db::DataSetState::Browse);
    type("Primero");
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(nombre->text(), "Primero");
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Uno");  // still in the box only
    codigo->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(q.fieldByName("nombre").asString(), "Primero");
    EXPECT_EQ(text->text(), "Primero");
}

TEST_F(ControlsTest, APostFromCodeCarriesWhatIsStillInTheBox)
{
    memo->setFocus();
    // With the cursor at the end, "!" is appended to "nota uno" instead of replacing it.
    memo->moveCursor(QTextCursor::End);
    type("!");
    nombre->setFocus();
    nombre->selectAll();
    type("Desde el teclado");
    q.post();  // the focus never left the box
    EXPECT_EQ(c.scalar("select concat(nombre,'|',nota) from ct_items where id=1"), "Desde el teclado|nota uno!");
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
}

TEST_F(ControlsTest, AValueTheFieldRefusesStopsThePostAndStaysInTheBox)
{
    precio->setFocus();
    precio->selectAll();
    // Each character of "1-2" may be part of a number, so the box takes them all. Only the post
    // finds that the text is not a number.
    type("1-2");
    EXPECT_THROW(q.post(), db::DbError);
    // After the refusal the record stays in Edit and the box keeps the bad text, so the user can
    // correct it.
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(precio->text(), "1-2");
    precio->selectAll();
    // A comma separator is accepted even without a separator source set; it is stored as 2.75.
    type("2,75");
    q.post();
    EXPECT_EQ(c.scalar("select precio from ct_items where id=1"), "2.75");
}

TEST_F(ControlsTest, BoxesRefuseWhatTheirFieldCannotHold)
{
    ui::setDecimalSeparatorSource([] { return QChar(','); });
    cantidad->setFocus();
    cantidad->selectAll();
    // cantidad is an int, so '.' and 'a' are refused: "1.5a" leaves "15".
    type("1.5a");
    EXPECT_EQ(cantidad->text(), "15");
    codigo->setFocus();
    codigo->selectAll();
    type("ABCDEFGHIJKL");
    EXPECT_EQ(codigo->text(), "ABCDEFGHIJ");  // varchar(10)
    // Upper case applies to what is typed next: "abc" appears as "ABC".
    codigo->setCharCase(ui::DBEdit::CharCase::Upper);
    codigo->selectAll();
    type("abc");
    EXPECT_EQ(codigo->text(), "ABC");
    // Escape brings back the stored "A1", since nothing was posted.
    press(Qt::Key_Escape);
    EXPECT_EQ(codigo->text(), "A1");
}

TEST_F(ControlsTest, ABoxTellsEachChangeWhileTheUserTypes)
{
    std::vector<QString> seen;
    nombre->onChange = [&] { seen.push_back(nombre->text() + "|" + QString::fromStdString(q.fieldByName("nombre").asString())); };
    nombre->setFocus();
    nombre->selectAll();
    type("Ab");
    // "Ab" then Backspace leaves "A", the third change.
    press(Qt::Key_Backspace);
    // Each change, with the text as typed; the field still holds the stored value until the box is left.
    EXPECT_EQ(seen, (std::vector<QString>{"A|Uno", "Ab|Uno", "A|Uno"}));
    // Text set by code calls no onChange, so the count stays at three.
    nombre->setText("puesto por el programa");
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ControlsTest, NumbersAndDatesShowTheirFormatUntilTyped)
{
    ui::setDecimalSeparatorSource([] { return QChar(','); });
    precio->setDisplayFormat("#0.00");
    fecha->setDisplayFormat("dd/mm/yy");
    fecha->setEditMask("!99/99/00;1;_");
    // Unfocused, the box shows the display format ("#0.00" gives "1,50"). Focused, it shows the
    // bare value "1,5" for editing.
    EXPECT_EQ(precio->text(), "1,50");
    precio->setFocus();
    EXPECT_EQ(precio->text(), "1,5");
    fecha->setFocus();
    EXPECT_EQ(fecha->text(), "05/01/26");
    // From position 0 the six digits overwrite the mask's digits in turn, giving 06/02/26, which
    // is stored as 2026-02-06.
    fecha->setCursorPosition(0);
    type("060226");
    nombre->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(precio->text(), "1,50");
    q.post();
    EXPECT_EQ(c.scalar("select fecha from ct_items where id=1"), "2026-02-06");
    q.next();
    // Row 2's null date shows as the mask's blank placeholders.
    EXPECT_EQ(fecha->displayText(), "__/__/__");
}

TEST_F(ControlsTest, AReadOnlyQueryTakesNoTyping)
{
    // On a read-only query, typing changes neither the box nor the state.
    q.setReadOnly(true);
    nombre->setFocus();
    type("zz");
    EXPECT_EQ(nombre->text(), "Uno");
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
}

TEST_F(ControlsTest, CheckBoxStoresItsValuesAndFollowsTheRecord)
{
    check->setValueChecked("0");  // "Pago Pendiente" stores 0 when ticked
    check->setValueUnchecked("1");
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    check->click();
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(q.fieldByName("pendiente").asInteger(), 0);
    EXPECT_EQ(check->checkState(), Qt::Checked);
    q.post();
    // Row 2 holds pendiente 0, which is the checked value, so the box shows Checked.
    q.next();
    EXPECT_EQ(check->checkState(), Qt::Checked);
    // 7 matches neither "0" nor "1", so after the refresh the box shows the third, partial state.
    c.execute("update ct_items set pendiente=7 where id=2");
    q.refresh();
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
}

}  // namespace
