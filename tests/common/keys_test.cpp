/*
 * Checks the keyboard rules of a form: capitals and decimal-separator replacement, depending on
 * the key-handling variant and the system separator, and Enter moving to the next control or grid
 * cell. KeysScreen binds edits, a plain line edit, a memo and a grid to one record. Its key-press
 * hook runs formKeyHandling when a variant is given, and its key-down hook runs gridEnterKey when
 * asked to. KeysTest refills kt_lines for each test and lets a test choose the separator through
 * ui::setDecimalSeparatorSource, restoring the default in TearDown.
 */
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/FormKeyHandling.h"
#include "common/GridEnterKey.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemLocale.h"
#include "tests/ui/UiTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test {

// A screen with the kinds of control the keyboard rules tell apart, in tab order: a number box, a
// whole-number box, a text box, a plain box, a memo and a grid over the same record.
class KeysScreen : public ui::Screen {
public:
    // A nullopt variant turns formKeyHandling off entirely. gridEnter switches the grid's Enter
    // handling on its own, which the last test uses to tell the two apart.
    KeysScreen(db::DataSource& ds, std::optional<common::KeyHandling> variant, bool gridEnter)
        : variant_(variant), gridEnter_(gridEnter)
    {
        auto* layout = new QVBoxLayout(this);
        // Adding the widgets in this order makes it the tab and Enter order. The grid comes last,
        // so leaving it wraps back to importe.
        for (QWidget* w : std::initializer_list<QWidget*>{importe, cantidad, nombre, plain, memo, grid})
            layout->addWidget(w);
        bind(*importe, ds, "importe");
        bind(*cantidad, ds, "cantidad");
        bind(*nombre, ds, "nombre");
        memo->setDataSource(&ds);
        memo->setDataField("nota");
        grid->setColumns({{"nombre", "Nombre"}, {"importe", "Importe"}, {"cantidad", "Cantidad"}});
        grid->setDataSource(&ds);
        resize(400, 400);
    }

    ui::DBEdit* importe = new ui::DBEdit(this);
    ui::DBEdit* cantidad = new ui::DBEdit(this);
    ui::DBEdit* nombre = new ui::DBEdit(this);
    QLineEdit* plain = new QLineEdit(this);
    ui::DBMemo* memo = new ui::DBMemo(this);
    ui::DBGrid* grid = new ui::DBGrid(this);

protected:
    // Runs on key-down, ahead of the key-press hook, and only when gridEnter_ is set.
    void FormKeyDown(ui::KeyDown& key) override
    {
        if (gridEnter_)
            common::gridEnterKey(*this, key);
    }
    void FormKeyPress(ui::KeyPress& key) override
    {
        // Rewrites the key with the chosen variant (capitals, separator) before the focused
        // control receives it.
        if (variant_)
            common::formKeyHandling(*this, key, *variant_);
    }

private:
    static void bind(ui::DBEdit& e, db::DataSource& ds, const char* field)
    {
        e.setDataSource(&ds);
        e.setDataField(field);
    }

    std::optional<common::KeyHandling> variant_;
    bool gridEnter_;
};

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("create table if not exists kt_lines (id int primary key, nombre varchar(40), importe double,"
                  " cantidad int, nota text)");
        c.execute("delete from kt_lines");
        c.execute("insert into kt_lines values (1,'Uno',1,1,''),(2,'Dos',2,2,'')");
        q.setSql("select * from kt_lines order by id");
        q.open();
    }
    // An empty function restores the default source, so a separator chosen by one test does not
    // carry into the next.
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    static void separator(char c)
    {
        // The lambda captures the character by value and is called when a key is handled, so a
        // change between two keys takes effect at once.
        ui::setDecimalSeparatorSource([c] { return QChar(c); });
    }

    db::Connection c{TestDatabase::settings()};
    db::Query q{c, "lines"};
    db::DataSource ds{&q};
    RecordingDialogs dialogs;
};

}  // namespace velmora::test

using namespace velmora;
using common::KeyHandling;
using test::press;
using test::type;

namespace {

using test::KeysTest;

// The places a typing case can send keys to. GridTextCell is the grid's nombre column, at index 0.
enum class Target { NumberBox, WholeNumberBox, TextBox, GridTextCell };

struct TypingCase {
    KeyHandling variant;
    char separator;
    Target target;
    const char* typed;
    const char* shown;
};

// Returns the text the target shows after typing. For an edit box it first selects all, so the
// typed text replaces the bound value ("Uno" or 1). For the grid it selects column 0 and reads the
// line edit that took focus once typing began, since that editor holds the cell text.
QString typeInto(test::KeysScreen& screen, Target target, const char* typed)
{
    QLineEdit* box = nullptr;
    switch (target) {
    case Target::NumberBox: box = screen.importe; break;
    case Target::WholeNumberBox: box = screen.cantidad; break;
    case Target::TextBox: box = screen.nombre; break;
    case Target::GridTextCell:
        screen.grid->setFocus();
        screen.grid->setSelectedIndex(0);
        type(typed);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget())->text();
    }
    box->setFocus();
    box->selectAll();
    type(typed);
    return box->text();
}

TEST_F(KeysTest, CapitalsAndCommasFollowTheVariantAndTheSystemSeparator)
{
    const TypingCase cases[] = {
        // A comma system: capitals everywhere, a point becomes a comma in number boxes and grids.
        {KeyHandling::Full, ',', Target::NumberBox, "1.5", "1,5"},
        {KeyHandling::Full, ',', Target::TextBox, "abc.x", "ABC.X"},
        {KeyHandling::Full, ',', Target::WholeNumberBox, "1.5", "15"},  // the field refuses the point
        {KeyHandling::Full, ',', Target::GridTextCell, "a.b", "A,B"},    // whatever the column
        {KeyHandling::GridCommaOnly, ',', Target::NumberBox, "1.5", "1.5"},
        {KeyHandling::GridCommaOnly, ',', Target::TextBox, "abc", "ABC"},
        {KeyHandling::GridCommaOnly, ',', Target::GridTextCell, "a.b", "A,B"},
        // A point system: nothing changes, except with the variant that is always on.
        {KeyHandling::Full, '.', Target::NumberBox, "1.5", "1.5"},
        {KeyHandling::Full, '.', Target::TextBox, "abc", "abc"},
        {KeyHandling::Full, '.', Target::GridTextCell, "a.b", "a.b"},
        {KeyHandling::AlwaysOn, '.', Target::TextBox, "abc", "ABC"},
        {KeyHandling::AlwaysOn, '.', Target::NumberBox, "1.5", "1,5"},
        {KeyHandling::AlwaysOn, '.', Target::GridTextCell, "a.b", "A,B"},
    };
    // Each case builds a fresh screen after setting the separator, so both the variant and the
    // separator apply from the first key.
    for (const TypingCase& tc : cases) {
        separator(tc.separator);
        test::KeysScreen screen(ds, tc.variant, false);
        test::showActive(screen);
        EXPECT_EQ(typeInto(screen, tc.target, tc.typed), QString(tc.shown))
            << static_cast<int>(tc.variant) << " '" << tc.separator << "' " << static_cast<int>(tc.target) << " "
            << tc.typed;
        // Typing left the record in Edit. Cancelling restores the stored values, so every case
        // starts from the same row.
        q.cancel();
    }
}

TEST_F(KeysTest, TheSeparatorIsReadAfreshForEveryKey)
{
    test::KeysScreen screen(ds, KeyHandling::Full, false);
    test::showActive(screen);
    screen.nombre->setFocus();
    screen.nombre->selectAll();
    separator(',');
    // The first "a" is handled under a comma separator and becomes "A". The second, under a point,
    // stays "a", giving "Aa".
    type("a");
    separator('.');
    type("a");
    EXPECT_EQ(screen.nombre->text(), "Aa");
}

TEST_F(KeysTest, OnlyAToZBecomeCapitals)
{
    separator(',');
    test::KeysScreen screen(ds, KeyHandling::Full, false);
    test::showActive(screen);
    screen.nombre->setFocus();
    // Of these four characters only 'z' changes: the other two letters lie outside a to z, and a
    // digit has no capital.
    for (QChar typed : {QChar(0xf1), QChar(0xe1), QChar('1'), QChar('z')}) {
        ui::KeyPress key{typed};
        // Calls the handler directly on a KeyPress, which it changes in place through key.key.
        common::formKeyHandling(screen, key, KeyHandling::Full);
        EXPECT_EQ(key.key, typed == 'z' ? QChar('Z') : typed);
    }
}

TEST_F(KeysTest, EnterMovesToTheNextControlAndWrapsFromTheLast)
{
    separator('.');
    test::KeysScreen screen(ds, KeyHandling::Full, true);
    test::showActive(screen);
    screen.importe->setFocus();
    // Enter in an edit moves focus in tab order, here from importe to cantidad.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.cantidad);
    screen.memo->setFocus();
    press(Qt::Key_Return);  // a memo does not break the line: it moves on too
    EXPECT_EQ(screen.memo->toPlainText(), "");
    // The grid follows the memo in tab order, so the memo's Enter lands there.
    EXPECT_EQ(ui::focusedControl(), screen.grid);

    // Enter in a grid cell moves to the next cell, even while the cell is being typed into.
    screen.grid->setSelectedIndex(0);
    press(Qt::Key_Return);
    EXPECT_EQ(screen.grid->selectedIndex(), 1);
    // Typing into the importe column (index 1) opens the cell editor. Enter still moves to index
    // 2, and the 7 reaches the field.
    type("7");
    press(Qt::Key_Return);
    EXPECT_EQ(screen.grid->selectedIndex(), 2);
    EXPECT_EQ(q.fieldByName("importe").asFloat(), 7.0);

    screen.grid->setReadOnly(true);  // from the last cell of a read-only grid Tab leaves it
    // On the last record with the last column selected, Enter on a read-only grid acts as Tab and
    // leaves the grid.
    q.last();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.importe);  // …and the focus wraps to the first
}

TEST_F(KeysTest, WithoutFormKeyHandlingEnterIsTheControlsOwn)
{
    // The same screen with formKeyHandling off but gridEnterKey on. The memo now keeps Enter and
    // breaks the line, while the grid still moves to the next cell. So moving on from the memo
    // comes from formKeyHandling, not from the grid Enter key.
    test::KeysScreen screen(ds, std::nullopt, true);
    test::showActive(screen);
    screen.memo->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen.memo);
    EXPECT_EQ(screen.memo->toPlainText(), "\n");
    screen.grid->setFocus();
    screen.grid->setSelectedIndex(0);
    press(Qt::Key_Return);  // the grid Enter key alone: Tab on a grid
    EXPECT_EQ(screen.grid->selectedIndex(), 1);
}

}  // namespace
