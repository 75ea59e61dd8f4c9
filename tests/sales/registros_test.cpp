// "Registros de facturación": a company's records in chain order with each one's own check, the
// whole chain summed up under the grid, another company's records on choosing it, and "A Excel".
#include "sales/registros.h"

#include "common/Session.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/verifactu/InvoiceFixture.h"
#include "verifactu/Issuing.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/ui/SystemLocale.h"
#include "RecordingDialogs.h"
#include "WorkbookReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Amounts as the grid shows them: with the PC's decimal separator.
std::string local(std::string text)
{
    for (char& ch : text)
        if (ch == '.')
            ch = char(ui::systemDecimalSeparator().toLatin1());
    return text;
}

class Registros : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Issued invoices and their records stay for good: two new companies for each test.
        static int n = 0;
        ++n;
        one = 10 * n + 1;
        two = 10 * n + 2;
        taxOne = "B" + std::to_string(10000000 + one);
        taxTwo = "B" + std::to_string(10000000 + two);
        test::addCompany(c, one, taxOne);
        test::addCompany(c, two, taxTwo);
        for (int id : {1, 2, 3})
            test::addInvoice(c, {one, "A", id}, {{10, 100.0 * id}});
        test::addInvoice(c, {two, "A", 1}, {{21, 50}});
        const verifactu::Clock clock = test::tickingClock();
        for (int id : {1, 2, 3})
            verifactu::issueInvoice(c, {one, "A", id}, clock);
        verifactu::cancelInvoice(c, {one, "A", 2}, clock);
        verifactu::issueInvoice(c, {two, "A", 1}, clock);
        // The company in use is the first one.
        qempresas.setSql("select * from empresas where id>=" + std::to_string(one) + " order by id");
    }

    // The grid as the user reads it: one line per row, cells joined by "|", rows by newlines.
    std::string rows(const sales::Tfregistros& s, std::initializer_list<int> columns) const
    {
        QStringList out;
        const QAbstractItemModel& m = *s.DBGrid1->model();
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int col : columns)
                cells << m.index(r, col).data().toString();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }

    long long one = 0, two = 0;
    std::string taxOne, taxTwo;
    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
};

TEST_F(Registros, ListsTheCompanysRecordsWithTheirChecksAndExportsThem)
{
    sales::Tfregistros s(session);
    test::showActive(s);
    ASSERT_TRUE(s.DBGrid1->isReadOnly() || s.DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers);
    // Nº, Tipo, Factura, Clase, Importe, Comprobación, Envío
    EXPECT_EQ(rows(s, {0, 2, 3, 5, 6, 8, 9}), local("1|Alta|A / 1|F1|110.00|Correcto|pendiente\n"
                                                    "2|Alta|A / 2|F1|220.00|Correcto|pendiente\n"
                                                    "3|Alta|A / 3|F1|330.00|Correcto|pendiente\n"
                                                    "4|Anulación|A / 2|||Correcto|pendiente"));
    EXPECT_TRUE(s.lbcadena->text().contains(QString::fromStdString(taxOne) + QStringLiteral(" correcta: 4 registros"))) << s.lbcadena->text().toStdString();
    const QString huella = QString::fromStdString(
        c.scalar("select huella from registros_facturacion where idemisor='" + taxOne + "' and orden=1").value_or(""));
    EXPECT_EQ(s.DBGrid1->model()->index(0, 7).data().toString(), huella.left(16) + QStringLiteral("…"));

    // "A Excel": the grid's columns as shown.
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    dialogs.file = dir.filePath(QStringLiteral("registros.xlsx"));
    s.btexcel->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages, QStringList({QStringLiteral("Los datos han sido exportados correctamente")}));
    test::WorkbookReader book(*dialogs.file);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.rowCount(), 5);
    EXPECT_EQ(book.value(1, 9).toString(), QStringLiteral("Comprobación"));
    EXPECT_EQ(book.value(5, 3).toString(), QStringLiteral("Anulación"));
    EXPECT_EQ(book.value(5, 9).toString(), QStringLiteral("Correcto"));

    // The other company: its own chain.
    s.cbempresa->setCurrentIndex(s.cbempresa->findData(QVariant::fromValue<qlonglong>(two)));
    EXPECT_EQ(rows(s, {0, 2, 3, 6, 8}), local("1|Alta|A / 1|60.50|Correcto"));
    EXPECT_TRUE(s.lbcadena->text().contains(QString::fromStdString(taxTwo) + QStringLiteral(" correcta: 1 registro comprobado"))) << s.lbcadena->text().toStdString();
}

// A record altered behind the program's back shows where it is, and the line under the grid says
// the chain is broken. (This test's own database loses the trigger that forbids it.)
TEST_F(Registros, AnAlteredRecordShowsOnItsRow)
{
    c.execute("drop trigger if exists registros_facturacion_bu");
    c.execute("update registros_facturacion set importe_total=importe_total+1 where idemisor='" + taxOne + "' and orden=2");
    sales::Tfregistros s(session);
    test::showActive(s);
    EXPECT_EQ(rows(s, {0, 8}), "1|Correcto\n2|Huella alterada\n3|Correcto\n4|Correcto");
    EXPECT_TRUE(s.lbcadena->text().contains(QStringLiteral("ROTA"))) << s.lbcadena->text().toStdString();
    EXPECT_TRUE(s.lbcadena->text().contains(QStringLiteral("El registro 2"))) << s.lbcadena->text().toStdString();
}

}  // namespace
