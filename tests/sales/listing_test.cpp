// The invoice screen's "Listado": the selection, the totals per customer, the colours, the sort and
// the two workbooks.
#include "sales/InvoiceSelection.h"
#include "sales/facturas.h"

#include "TestDatabase.h"
#include "WorkbookReader.h"
#include "tests/ui/UiTestSupport.h"

#include "common/Session.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::sales;

namespace {

// selectionClause writes the dates as year/month/day with no leading zeros and quotes nif and
// nomdestino, escaping an apostrophe with a backslash. It adds idempresa unquoted only when a
// company is chosen, and an empty choice adds nothing.
TEST(InvoiceSelectionClause, DatesWithoutLeadingZerosAndQuotedChoices)
{
    db::Connection c(test::TestDatabase::settings());
    const struct {
        InvoiceSelection selection;
        const char* clause;
    } cases[] = {
        {{{2021, 3, 5}, {2021, 12, 31}, {}, {}, {}}, " where fecha>='2021/3/5' and fecha<='2021/12/31'"},
        {{{2000, 1, 1}, {2026, 1, 9}, std::string("B111"), std::string("Almacén Norte"), {}},
         " where fecha>='2000/1/1' and fecha<='2026/1/9' and nif='B111' and nomdestino='Almacén Norte'"},
        {{{2021, 3, 1}, {2021, 3, 31}, {}, std::string("Muelle O'Brien"), 2},
         " where fecha>='2021/3/1' and fecha<='2021/3/31' and nomdestino='Muelle O\\'Brien' and idempresa=2"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(selectionClause(c, t.selection), t.clause);
}

// Company 1's customers 1 and 2 share a tax id; company 2's customer 1 is another customer of the
// same number. One invoice is from 1999, one from next year.
class Listing : public ::testing::Test {
protected:
    // Every table the screen reads is emptied first, so each test sees only the rows below.
    void SetUp() override
    {
        for (const char* table : {"facturas", "facturas_detalles", "facturas_iva", "clientes", "empresas",
                                  "series_numericas", "albaranes"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into empresas (id, nombre) values (1,'Alfa'),(2,'Beta')");
        // A/4 (1999) and A/5 (a year from today) fall outside the default range of 2000 to today,
        // which leaves four invoices. B/1 has cobrado null.
        c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif, nomdestino,"
                  " cobrado, observaciones) values"
                  " (1,'A',1,'2021-03-05',1,'Hortalizas Uno SL','B111','Almacén Norte',0,'primera'),"
                  " (1,'A',2,'2021-03-20',2,'Hortalizas Uno Sur','B111','Muelle O''Brien',1,null),"
                  " (1,'B',1,'2021-04-02',1,'Hortalizas Uno SL','B111','Almacén Norte',null,null),"
                  " (2,'A',3,'2021-03-07',1,'Beta Cliente','B333','Almacén Norte',1,null),"
                  " (1,'A',4,'1999-12-31',1,'Hortalizas Uno SL','B111','Almacén Norte',1,null),"
                  " (1,'A',5,date_add(curdate(), interval 1 year),1,'Hortalizas Uno SL','B111','',0,null)");
        // Totals per invoice: A/1 is 100 + 10 and 200 + 42 = 352, A/2 is 22, B/1 is 11, and
        // company 2's A/3 is 11.
        c.execute("insert into facturas_detalles (idempresa, serie, idfactura, descripcion, cantidad, precio, tipoiva,"
                  " base, total, iva) values"
                  " (1,'A',1,'Tomate',50,2,10,100,100,10),(1,'A',1,'Caja',4,50,21,200,200,42),"
                  " (1,'A',2,'Tomate',10,2,10,20,20,2),(1,'B',1,'Tomate',5,2,10,10,10,1),"
                  " (2,'A',3,'Pimiento',10,1,10,10,10,1)");
        qempresas.setSql("select * from empresas order by nombre");
        // The decimal separator is fixed to a comma for the screen. TearDown clears it after the
        // screen is gone.
        ui::setDecimalSeparatorSource([] { return QChar(','); });
        // Built after the rows are in, then switched to Listado so the page reads its list.
        screen = std::make_unique<Tffacturas>(session);
        test::showActive(*screen);
        screen->PageControl1->setCurrentWidget(screen->tablistado);
    }
    void TearDown() override
    {
        screen.reset();
        ui::setDecimalSeparatorSource({});
    }

    // "serie/id" of every row of a query in its order.
    static QStringList keys(db::Query& q, const char* company = "idempresa")
    {
        QStringList out;
        // Each entry starts with the company, e.g. 1:A/2 for company 1's A/2, and keeps the
        // query's own order.
        for (int i = 0; i < q.recordCount(); ++i) {
            const auto row = q.peek(i);
            out << QString::fromStdString(q.fieldByName(company).asString() + ":" + q.fieldByName("serie").asString() +
                                          "/" + q.fieldByName("id").asString());
        }
        return out;
    }
    void choose(ui::DBLookupComboBox* picker, const QString& shown)
    {
        // Picks the row whose first column shows the text the way a user would: it opens the
        // popup, selects the row and presses Return, so the combo's own selection handling runs. A
        // text not found adds a non-fatal failure.
        for (int r = 0; r < picker->model()->rowCount(); ++r)
            if (picker->model()->index(r, 0).data().toString() == shown) {
                picker->showPopup();
                QAbstractItemView* list = picker->view();
                list->setCurrentIndex(list->model()->index(r, 0));
                QTest::keyClick(list, Qt::Key_Return);
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no " << shown.toStdString() << " in the list";
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
    std::unique_ptr<Tffacturas> screen;
};

TEST_F(Listing, ShowingThePageListsEveryCompanyFrom2000ToToday)
{
    Tffacturas& s = *screen;
    EXPECT_EQ(s.fdesde->date(), QDate(2000, 1, 1));
    EXPECT_EQ(s.fhasta->date(), QDate::currentDate());
    // The list starts ascending by total: B/1 and A/3 at 11, A/2 at 22, A/1 at 352. A/4 and A/5
    // are outside the dates.
    EXPECT_EQ(keys(s.facturas), QStringList({"1:B/1", "2:A/3", "1:A/2", "1:A/1"}));
    // The invoice grid is shown, while DBGridacumulados and gridfacturasaexcel stay hidden.
    EXPECT_FALSE(s.DBGrid6->isHidden());
    EXPECT_TRUE(s.DBGridacumulados->isHidden());
    EXPECT_TRUE(s.gridfacturasaexcel->isHidden());
    EXPECT_EQ(s.listaclientes.recordCount(), 4);  // " TODOS" and three (tax id, name) pairs
    EXPECT_EQ(s.combolistcliente->model()->index(0, 0).data().toString(), " TODOS");

    // "Detalles" browses the same list.
    s.PageControl1->setCurrentWidget(s.tabdetalles);
    EXPECT_EQ(s.facturas.recordCount(), 4);

    // Changed dates hold until the page is shown again.
    s.PageControl1->setCurrentWidget(s.tablistado);
    // 5 to 20 March drops B/1 (2 April), which leaves three invoices by total.
    s.fdesde->setDate(QDate(2021, 3, 5));
    s.fhasta->setDate(QDate(2021, 3, 20));
    s.btfiltrar->click();
    EXPECT_EQ(keys(s.facturas), QStringList({"2:A/3", "1:A/2", "1:A/1"}));
    s.PageControl1->setCurrentWidget(s.tabdetalles);
    s.PageControl1->setCurrentWidget(s.tablistado);
    // Showing the page again goes back to the default range, so all four return.
    EXPECT_EQ(s.facturas.recordCount(), 4);
}

TEST_F(Listing, CustomerByTaxIdAndDestinationByName)
{
    Tffacturas& s = *screen;
    // Uno Sur is chosen, but the filter goes by its tax id B111, so Uno SL's invoices come too.
    choose(s.combolistcliente, QStringLiteral("Hortalizas Uno Sur"));
    s.btfiltrar->click();
    EXPECT_EQ(keys(s.facturas), QStringList({"1:B/1", "1:A/2", "1:A/1"})) << "every invoice with that tax id";
    // Showing the page again keeps the choice.
    s.PageControl1->setCurrentWidget(s.tabdetalles);
    s.PageControl1->setCurrentWidget(s.tablistado);
    EXPECT_EQ(keys(s.facturas), QStringList({"1:B/1", "1:A/2", "1:A/1"}));
    // The destination narrows that to the one invoice for Muelle O'Brien, the name with an
    // apostrophe.
    choose(s.combolistdestinos, QStringLiteral("Muelle O'Brien"));
    s.btfiltrar->click();
    EXPECT_EQ(keys(s.facturas), QStringList({"1:A/2"}));
    s.Button7->click();  // no customer: filters at once
    EXPECT_EQ(keys(s.facturas), QStringList({"1:A/2"}));
    EXPECT_EQ(s.combolistcliente->currentText(), QString());
    choose(s.combolistdestinos, QStringLiteral(" TODOS"));
    s.btfiltrar->click();
    EXPECT_EQ(s.facturas.recordCount(), 4);
    // Almacén Norte alone would leave A/1, B/1 and A/3. Four rows show that Button8 dropped the
    // destination as well as filtering.
    choose(s.combolistdestinos, QStringLiteral("Almacén Norte"));
    s.Button8->click();
    EXPECT_EQ(s.facturas.recordCount(), 4);
    // None of the choices, O'Brien included, raised an error.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

// One row per customer of each company, by name; "Filtrar" shows the invoices again.
TEST_F(Listing, TotalsPerCustomerOfEachCompany)
{
    Tffacturas& s = *screen;
    // Switches to the grid of totals per customer.
    s.btacumuladosClick();
    EXPECT_TRUE(s.DBGrid6->isHidden());
    EXPECT_FALSE(s.DBGridacumulados->isHidden());
    QStringList totals;
    for (int i = 0; i < s.facturasacumuladas.recordCount(); ++i) {
        const auto row = s.facturasacumuladas.peek(i);
        totals << QString::fromStdString(s.facturasacumuladas.fieldByName("nomcliente").asString() + "=" +
                                         s.facturasacumuladas.fieldByName("sum(total)").asString());
    }
    // Uno SL is A/1's 352 plus B/1's 11. The two customers sharing B111 stay apart, and the rows
    // go by name.
    EXPECT_EQ(totals, QStringList({"Beta Cliente=11", "Hortalizas Uno SL=363", "Hortalizas Uno Sur=22"}));
    s.btfiltrar->click();
    EXPECT_FALSE(s.DBGrid6->isHidden());
    EXPECT_TRUE(s.DBGridacumulados->isHidden());
}

TEST_F(Listing, RowsColouredByPaymentAndSortedByTitle)
{
    Tffacturas& s = *screen;
    // Sized so column 7 (Total) and column 5 are on screen before the grab.
    s.resize(1200, 800);
    QCoreApplication::processEvents();
    const QImage image = s.DBGrid6->viewport()->grab().toImage();
    const auto colourAt = [&](int row) {
        const QRect r = s.DBGrid6->visualRect(s.DBGrid6->model()->index(row, 7));
        // The pixel is read 3 pixels inside the cell's corner, clear of the grid lines.
        return image.pixelColor(r.left() + 3, r.top() + 3);
    };
    EXPECT_EQ(colourAt(0), QColor(255, 170, 170)) << "cobrado empty: pending";
    // Row 1 is A/3, paid. Row 3 is A/1, with cobrado 0.
    EXPECT_EQ(colourAt(1), QColor(170, 251, 199));
    EXPECT_EQ(colourAt(3), QColor(255, 170, 170));
    // The text on a coloured row is dark, whatever the style's text colour.
    s.DBGrid6->setPalette([&] {
        QPalette p = s.DBGrid6->palette();
        p.setColor(QPalette::Text, Qt::white);
        return p;
    }());
    const QImage light = s.DBGrid6->viewport()->grab().toImage();
    const QRect name = s.DBGrid6->visualRect(s.DBGrid6->model()->index(1, 5));
    int dark = 0;
    for (int x = name.left(); x < name.right(); ++x)
        for (int y = name.top(); y < name.bottom(); ++y)
            dark += light.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 10);

    // The current record is put on the last row, A/1, to check that it follows the sort.
    s.facturas.last();
    s.DBGrid6->onTitleClick(7);  // "Total": the first click reverses the list's ascending start
    // Descending by total puts A/1 (352) first, and the current record stays on A/1, now row 1.
    EXPECT_EQ(keys(s.facturas), QStringList({"1:A/1", "1:A/2", "1:B/1", "2:A/3"}));
    EXPECT_EQ(s.facturas.recNo(), 1);
    // A second click goes back to ascending.
    s.DBGrid6->onTitleClick(7);
    EXPECT_EQ(keys(s.facturas), QStringList({"1:B/1", "2:A/3", "1:A/2", "1:A/1"}));
}

TEST_F(Listing, ExcelWritesTheVisibleList)
{
    Tffacturas& s = *screen;
    QTemporaryDir dir;
    // The save dialog returns this path.
    dialogs.file = dir.filePath(QStringLiteral("facturas.xlsx"));
    s.Button3->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // The name the screen proposes, and the one message it shows on success.
    EXPECT_EQ(dialogs.proposedFiles, QStringList({QStringLiteral("FACTURAS CLIENTES.xlsx")}));
    EXPECT_EQ(dialogs.messages, QStringList({QStringLiteral("Los datos han sido exportados correctamente")}));
    {
        test::WorkbookReader book(*dialogs.file);
        ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
        EXPECT_EQ(book.sheets(), QStringList({QStringLiteral("facturas")}));
        QStringList headings, rows;
        // The first row holds the twelve headings.
        for (int col = 1; col <= 12; ++col)
            headings << book.value(1, col).toString();
        EXPECT_EQ(headings.join(u'|'),
                  "Serie|Factura|Fecha|NIF|Cliente|Destino|Base|Total|Observaciones|% Iva|Base Iva|Total Iva");
        // One row per invoice and rate, series ascending then latest first; A/1 repeats its totals.
        for (int row = 2; row <= book.rowCount(); ++row)
            rows << book.value(row, 1).toString() + "/" + QString::number(book.value(row, 2).toInt()) + " " +
                        QString::number(book.value(row, 8).toDouble()) + " " +
                        QString::number(book.value(row, 10).toDouble()) + " " +
                        QString::number(book.value(row, 11).toDouble());
        // Series A comes latest first: A/2 (20 March), A/3 (7 March), then A/1's two rates, then
        // B/1. Each row shows the total, the rate and the base for that rate.
        EXPECT_EQ(rows.mid(0, 2), QStringList({"A/2 22 10 20", "A/3 11 10 10"}));
        QStringList both = rows.mid(2, 2);  // the order of one invoice's rates is the server's
        both.sort();
        EXPECT_EQ(both, QStringList({"A/1 352 10 100", "A/1 352 21 200"}));
        EXPECT_EQ(rows.mid(4), QStringList({"B/1 11 10 10"}));
    }

    // In totals mode the same button writes one row per customer to an Acumulados sheet, here at
    // the same path.
    s.btacumuladosClick();
    s.Button3->click();
    test::WorkbookReader totals(*dialogs.file);
    ASSERT_TRUE(totals.error().isEmpty()) << totals.error().toStdString();
    EXPECT_EQ(totals.sheets(), QStringList({QStringLiteral("Acumulados")}));
    EXPECT_EQ(totals.value(1, 4).toString(), QStringLiteral("Total"));
    // A heading plus three customers. Row 3 is Hortalizas Uno SL, at 363.
    EXPECT_EQ(totals.rowCount(), 4);
    EXPECT_DOUBLE_EQ(totals.value(3, 4).toDouble(), 363);
}

// Showing the page re-reads the list; an invoice being typed is not thrown away for it.
// A date typed into a box entered with the mouse or with Tab.
TEST_F(Listing, DatesAreTypedIntoTheBoxesWhereverTheyAreEntered)
{
    Tffacturas& s = *screen;
    struct Case {
        QDateEdit* box;
        int x;  // where the mouse enters the box's text; -1: Tab
        const char* typed;
        QDate date;
    };
    const Case cases[] = {
        {s.fdesde, 3, "15032021", QDate(2021, 3, 15)},
        {s.fhasta, 3, "20032021", QDate(2021, 3, 20)},
        {s.fdesde, -1, "05032021", QDate(2021, 3, 5)},
    };
    // Focus goes to btfiltrar first so each box is entered afresh, by a click near the left edge
    // of its text or by Tab. The digits are then typed as day, month and year.
    for (const Case& k : cases) {
        QApplication::setActiveWindow(&s);
        s.btfiltrar->setFocus();
        QCoreApplication::processEvents();
        QLineEdit* text = k.box->findChild<QLineEdit*>();
        if (k.x < 0) {
            k.box->setFocus(Qt::TabFocusReason);
        } else {
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(k.x, text->height() / 2));
        }
        QCoreApplication::processEvents();
        test::type(QString::fromLatin1(k.typed));
        EXPECT_EQ(k.box->date(), k.date) << k.typed;
    }
    // From 5 March (the last case) to 20 March: A/3, A/2 and A/1 by total.
    s.btfiltrar->click();
    EXPECT_EQ(keys(s.facturas), QStringList({"2:A/3", "1:A/2", "1:A/1"}));
}

TEST_F(Listing, AnInvoiceBeingEditedKeepsTheScreenOnDetalles)
{
    Tffacturas& s = *screen;
    // An invoice is opened for editing on Detalles and left half typed.
    s.PageControl1->setCurrentWidget(s.tabdetalles);
    s.btfmodificar->click();
    ASSERT_TRUE(s.facturas.editing());
    s.facturas.fieldByName("observaciones").setString("a medias");
    s.PageControl1->setCurrentWidget(s.tablistado);
    // The page change is refused: the screen stays on Detalles with the edit and its text kept,
    // and one message is shown.
    EXPECT_EQ(s.PageControl1->currentWidget(), s.tabdetalles);
    EXPECT_TRUE(s.facturas.editing());
    EXPECT_EQ(s.facturas.fieldByName("observaciones").asString(), "a medias");
    EXPECT_EQ(dialogs.messages.size(), 1);
}

}  // namespace
