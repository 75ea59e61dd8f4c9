// The invoice screen under VERI*FACTU: "Emitir", what an issued invoice refuses, "Borrar" cancelling
// it, "Rectificar"; and a company out of the mode seeing the screen as it always was.
#include "sales/DocumentPrint.h"
#include "sales/InvoiceLock.h"
#include "sales/facturas.h"
#include "sales/rectificar.h"

#include "common/Session.h"
#include "tests/ui/UiTestSupport.h"
#include "verifactu/Chain.h"
#include "verifactu/Verification.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "RecordingDialogs.h"
#include "ShippedTemplates.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace velmora;
using sales::Tffacturas;

namespace {

// A company that issues under VERI*FACTU (series A and R) and one that does not, new for each
// test (issued invoices and their records stay for good). Each has invoice A/1 with one line,
// which brought delivery note 5.
class FacturasVerifactuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counts the tests run in this process so each gets companies of its own: the first to run
        // gets 11 (in the mode) and 12, the next 21 and 22. Issued invoices and their records
        // stay, so ids must not repeat.
        static int n = 0;
        ++n;
        on = 10 * n + 1;
        off = 10 * n + 2;
        // With on = 11 this gives B10000011, a tax id no other test's company has, so readChain
        // and verifyChain over it see only this test's records.
        taxId = "B" + std::to_string(10000000 + on);
        const std::string e1 = std::to_string(on), e2 = std::to_string(off);
        // Only the first company has verifactu set. The second keeps the screen's usual behaviour.
        c.execute("insert into empresas (id, nombre, cif, verifactu) values (" + e1 + ",'Alfa SL','" + taxId + "',1),(" +
                  e2 + ",'Beta SL','B76543210',0)");
        // num_factura is the next number the series hands out: A starts at 2 because A/1 exists,
        // and R goes from 1 to 2 once Rectificar makes R/1.
        c.execute("insert into series_numericas (ide, id, num_albaran, num_factura) values (" + e1 + ",'A',6,2),(" + e1 +
                  ",'R',1,1),(" + e2 + ",'A',6,2)");
        for (const std::string& e : {e1, e2}) {
            c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif) values (1," + e +
                      ",'Hortalizas Uno SL','UNO','B11111111')");
            c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif) values (" + e +
                      ",'A',1,'2027-01-04',1,'Hortalizas Uno SL','B11111111')");
            // One line of 10 at 2 with 10% VAT: base 20 plus VAT 2. That is the total of 22 the
            // tests read back, and the -22 of the rectifying invoice.
            c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idalbaran, idarticulo, descripcion, "
                      "cantidad, precio, tipoiva, descuento, base, totaldescuento, total, iva) values (" +
                      e + ",'A',1,5,'12','Tomate pera',10,2,10,0,20,0,20,2)");
            // Delivery note 5 starts as invoiced by A/1. Cancelling or deleting the invoice must
            // leave it with no idfactura and facturado 0.
            c.execute("insert into albaranes (idempresa, serie, id, idcliente, idfactura, facturado, documento) values (" +
                      e + ",'A',5,1,1,1,'Factura Nº: 1')");
        }
        // The session reads its companies through this query.
        qempresas.setSql("select * from empresas order by nombre");
    }

    // Opens the invoice screen, moves its dataset to the given invoice by its three-part key, and
    // lets queued events run, so the caller checks the widgets as they stand for that record. The
    // caller owns the returned screen.
    std::unique_ptr<Tffacturas> openOn(long long empresa, const char* serie = "A", long long id = 1)
    {
        auto s = std::make_unique<Tffacturas>(session);
        test::showActive(*s);
        EXPECT_TRUE(s->facturas.locate("idempresa;serie;id", {db::Value(empresa), db::Value(std::string(serie)),
                                                              db::Value(id)}));
        QCoreApplication::processEvents();
        return s;
    }
    static void clickOn(QAbstractButton* button)
    {
        // The button's window is made active first so the click lands as in an active window.
        // processEvents then runs whatever the click queued before the caller asserts.
        QApplication::setActiveWindow(button->window());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Runs a one-value query after swapping each {E} and {O} for the two company ids, e.g.
    // idempresa={E} becomes idempresa=11 in the first test to run. The 3 in replace is the length
    // of both marks, and a query that gives no value comes back as none.
    std::string sql(std::string statement)
    {
        // {E} is the company in the mode, {O} the other.
        for (const auto& [mark, value] : {std::pair{"{E}", std::to_string(on)}, std::pair{"{O}", std::to_string(off)}})
            for (auto at = statement.find(mark); at != std::string::npos; at = statement.find(mark))
                statement.replace(at, 3, value);
        return c.scalar(statement).value_or("none");
    }

    long long on = 0, off = 0;
    std::string taxId;

    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    // Declared after the connection, query and data source it is built from, since members are
    // initialised in declaration order.
    common::Session session{c, qempresas, dsqempresas};
    // Records the questions, errors, messages and proposed file names the screen shows. It answers
    // each question with answer and each file dialog with file.
    test::RecordingDialogs dialogs;
};

TEST_F(FacturasVerifactuTest, AnIssuedInvoiceRefusesChangesAndBorrarCancelsIt)
{
    auto s = openOn(on);
    Tffacturas& u = *s;
    // A draft in the mode: Emitir is offered, Rectificar is not yet, and no state label is shown.
    EXPECT_FALSE(u.btfemitir->isHidden());
    EXPECT_TRUE(u.btfemitir->isEnabled());
    EXPECT_FALSE(u.btfrectificar->isEnabled());
    EXPECT_TRUE(u.labelestado->isHidden());

    // Asked first; "No" issues nothing.
    dialogs.answer = false;
    // One question is asked and answered No, and emitida staying 0 shows nothing was issued.
    clickOn(u.btfemitir);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(sql("select emitida from facturas where idempresa={E} and serie='A' and id=1"), "0");
    dialogs.answer = true;
    clickOn(u.btfemitir);
    // ASSERT, so the rest, which needs the invoice issued, is skipped if issuing reported an
    // error. The errors are joined into the failure message.
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(sql("select emitida from facturas where idempresa={E} and serie='A' and id=1"), "1");
    EXPECT_EQ(u.labelestado->text(), "EMITIDA");
    EXPECT_FALSE(u.btfemitir->isEnabled());
    EXPECT_TRUE(u.btfrectificar->isEnabled());
    // Once issued, the lines grid turns read-only and btfimportar and Button1 are disabled.
    EXPECT_TRUE(u.DBGrid5->isReadOnly());
    EXPECT_FALSE(u.btfimportar->isEnabled());
    EXPECT_FALSE(u.Button1->isEnabled());
    EXPECT_THROW(sales::lockInvoiceForChange(c, on, "A", 1), db::DbError);  // no delivery note joins it

    // "Editar" opens only whether it is paid and its account; the lines stay locked meanwhile.
    clickOn(u.btfmodificar);
    ASSERT_EQ(u.facturas.state(), db::DataSetState::Edit);
    EXPECT_TRUE(u.paneldatos->isEnabled());
    EXPECT_TRUE(u.checkcobrado->isEnabled());
    EXPECT_TRUE(u.combocuenta->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{u.comboseries, u.editid, u.editfecha, u.comboclientes,
                                                       u.memoobservaciones, u.editcostetransporte})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(u.DBGrid5->isReadOnly());
    // Kept so the saved cobrado can be checked whichever way the box started, since the click
    // toggles it.
    const bool pending = u.checkcobrado->isChecked();
    clickOn(u.checkcobrado);
    clickOn(u.btfguardar);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(sql("select cobrado from facturas where idempresa={E} and serie='A' and id=1"), pending ? "1" : "0");
    EXPECT_EQ(u.facturas.state(), db::DataSetState::Browse);
    EXPECT_EQ(u.labelestado->text(), "EMITIDA");
    // A draft edited next has every field again.
    clickOn(u.btfnuevo);
    EXPECT_TRUE(u.comboclientes->isEnabled());
    clickOn(u.btfcancelar);

    // Lines and number: each refused with the same advice.
    u.Button16Click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    for (const QString& e : dialogs.errors)
        EXPECT_TRUE(e.contains("factura rectificativa")) << e.toStdString();
    EXPECT_EQ(u.facturasdetalle.recordCount(), 1);
    // Whatever reaches the database by another way is refused there.
    u.facturasdetalle.edit();
    u.facturasdetalle.fieldByName("cantidad").setFloat(99);
    EXPECT_THROW(u.facturasdetalle.post(), db::DbError);
    u.facturasdetalle.cancel();

    // "Borrar" asks, then cancels: the invoice stays with its lines, shown as ANULADA; its note is free.
    dialogs.answer = false;
    // Answering No to the question leaves anulada at 0.
    clickOn(u.btfborrar);
    EXPECT_EQ(sql("select anulada from facturas where idempresa={E} and serie='A' and id=1"), "0");
    dialogs.answer = true;
    clickOn(u.btfborrar);
    // Still the one error from Button16Click: cancelling raised none.
    EXPECT_EQ(dialogs.errors.size(), 1);
    // Cancelled, not deleted: anulada is 1 and the total stays 22 (base 20 plus VAT 2).
    EXPECT_EQ(sql("select concat(anulada, '/', total) from facturas where idempresa={E} and serie='A' and id=1"), "1/22");
    EXPECT_EQ(sql("select count(*) from facturas_detalles where idempresa={E} and serie='A' and idfactura=1"), "1");
    // -0 reads as idfactura null (shown as -) and facturado 0, so note 5 can be invoiced again.
    EXPECT_EQ(sql("select concat(coalesce(idfactura,'-'), facturado) from albaranes where idempresa={E} and id=5"), "-0");
    EXPECT_EQ(u.labelestado->text(), "ANULADA");
    EXPECT_FALSE(u.btfrectificar->isEnabled());
    // Borrar on a cancelled invoice only gives the message that it is already cancelled.
    clickOn(u.btfborrar);
    EXPECT_TRUE(dialogs.messages.last().contains("ya está anulada"));
    // Editar is refused with an error, and the dataset stays in Browse.
    clickOn(u.btfmodificar);
    EXPECT_EQ(u.facturas.state(), db::DataSetState::Browse);
    EXPECT_TRUE(dialogs.errors.last().contains("anulada y no se puede modificar"));

    // Two records under the company's tax id, one from issuing A/1 and one from cancelling it,
    // with the chain between them unbroken.
    const verifactu::ChainCheck check = verifactu::verifyChain(c, taxId);
    EXPECT_EQ(check.checked, 2);
    EXPECT_FALSE(check.broken);
}

// Printing a draft and handing the list to accounting issue it, which cannot be undone: each asks
// first, and the screen then shows the invoice issued.
TEST_F(FacturasVerifactuTest, ImprimirAndContabilidadAskBeforeIssuingDrafts)
{
    // Puts the report templates in place so Imprimir can lay out the invoice.
    test::placeShippedTemplates();
    int previews = 0;
    // Printing goes to this counter rather than to a preview window. The function is cleared again
    // before the export part.
    sales::setPreviewFunction([&](report::LaidOutDocument, QWidget*) { ++previews; });
    auto s = openOn(on);
    Tffacturas& u = *s;
    dialogs.answer = false;
    // Answered No: no preview, and the draft stays unissued.
    clickOn(u.btfimprimir);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(sql("select emitida from facturas where idempresa={E} and serie='A' and id=1"), "0");
    dialogs.answer = true;
    // Answered Yes: one preview, and the invoice is issued.
    clickOn(u.btfimprimir);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(sql("select emitida from facturas where idempresa={E} and serie='A' and id=1"), "1");
    EXPECT_EQ(u.labelestado->text(), "EMITIDA");
    EXPECT_FALSE(u.btfemitir->isEnabled());
    clickOn(u.btfimprimir);  // issued: printed without a question
    // Still two questions, both from the prints of the draft.
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(previews, 2);

    // Out of the mode nothing is asked nor issued.
    auto other = openOn(off);
    clickOn(other->btfimprimir);
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(sql("select emitida from facturas where idempresa={O} and serie='A' and id=1"), "0");
    sales::setPreviewFunction({});

    // The accounting export names the drafts it would issue and asks; with both file dialogs
    // cancelled it issues nothing; a draft that cannot be issued stops it whole, saying so.
    c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif) values"
              " (" + std::to_string(on) + ",'A',2,'2027-01-05',1,'Hortalizas Uno SL','B11111111'),"
              " (" + std::to_string(on) + ",'A',3,'2027-01-05',1,'Hortalizas Uno SL','B11111111')");
    // A/2 gets one line and A/3 none, so A/3 is the draft the export cannot issue.
    c.execute("insert into facturas_detalles (idempresa, serie, idfactura, descripcion, cantidad, precio, tipoiva,"
              " base, total, iva) values (" + std::to_string(on) + ",'A',2,'Tomate pera',1,3,10,3,3,0.3)");
    // The list is narrowed to this company so the export sees A/1 (issued), A/2 and A/3.
    u.facturas.setFilter("idempresa=" + std::to_string(on));
    u.facturas.setFiltered(true);
    u.facturas.refresh();
    // Cleared so the export's question is questions[0].
    dialogs.questions.clear();
    dialogs.answer = false;
    // Answered No: one question names the two drafts, A / 3 before A / 2, and no file dialog
    // opens.
    u.Button9->click();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].startsWith("2 facturas de la lista no están emitidas (A / 3, A / 2)"))
        << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.proposedFiles.isEmpty());
    dialogs.answer = true;
    // Answered Yes with file unset: both file dialogs are offered, and sum(emitida) of 1 counts
    // only A/1, so cancelling them issued nothing.
    u.Button9->click();  // both file dialogs cancelled
    EXPECT_EQ(dialogs.proposedFiles.size(), 2);
    EXPECT_EQ(sql("select sum(emitida) from facturas where idempresa={E}"), "1");
    QTemporaryDir dir;
    // From here on the file dialogs return this path.
    dialogs.file = dir.filePath(QStringLiteral("salida.txt"));
    // A/3 has no lines, so the whole export stops: one error names it, no file is written and A/2
    // is still a draft.
    u.Button9->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith("No se ha exportado nada a contabilidad. La factura A / 3 no tiene"))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("salida.txt"))));
    EXPECT_EQ(sql("select sum(emitida) from facturas where idempresa={E}"), "1");

    // With A/3 gone, the only draft left is A/2.
    c.execute("delete from facturas where idempresa=" + std::to_string(on) + " and id=3");
    u.facturas.refresh();
    dialogs.proposedFiles.clear();
    // This time it goes through: no new error, both files proposed again, the file written, and
    // A/2 issued, which brings sum(emitida) to 2.
    u.Button9->click();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.proposedFiles.size(), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("salida.txt"))));
    EXPECT_EQ(sql("select sum(emitida) from facturas where idempresa={E}"), "2");
    ASSERT_TRUE(u.facturas.locate("serie;id", {db::Value(std::string("A")), db::Value(2LL)}));
    EXPECT_EQ(u.labelestado->text(), "EMITIDA") << "the list shows what the export issued";
}

TEST_F(FacturasVerifactuTest, OutOfTheModeTheScreenEditsAndDeletesAsAlways)
{
    auto s = openOn(off);
    Tffacturas& u = *s;
    // Out of the mode the VERI*FACTU buttons and label are hidden, and the lines stay editable.
    EXPECT_TRUE(u.btfemitir->isHidden());
    EXPECT_TRUE(u.btfrectificar->isHidden());
    EXPECT_TRUE(u.labelestado->isHidden());
    EXPECT_FALSE(u.DBGrid5->isReadOnly());

    clickOn(u.btfmodificar);
    EXPECT_EQ(u.facturas.state(), db::DataSetState::Edit);
    clickOn(u.btfcancelar);
    // Borrar deletes at once with no question: the invoice row is gone, note 5 is freed (-0), and
    // no row lands in registros_facturacion.
    clickOn(u.btfborrar);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(sql("select count(*) from facturas where idempresa={O}"), "0");
    EXPECT_EQ(sql("select concat(coalesce(idfactura,'-'), facturado) from albaranes where idempresa={O} and id=5"), "-0");
    EXPECT_EQ(sql("select count(*) from registros_facturacion where idempresa={O}"), "0");
}

TEST_F(FacturasVerifactuTest, RectificarMakesALinkedDraftThatIssuesAsRectifying)
{
    auto s = openOn(on);
    Tffacturas& u = *s;
    EXPECT_FALSE(u.btfrectificar->isEnabled());  // only an issued invoice is rectified
    clickOn(u.btfemitir);
    ASSERT_TRUE(u.btfrectificar->isEnabled());

    QString offered;
    // Queued with a zero delay so it runs inside the event loop of the modal dialog that the click
    // below opens. It looks for that dialog as the active modal widget or among the screen's child
    // dialogs, keeps the series it offers, chooses R1 and accepts.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<sales::Tfrectificar*>(QApplication::activeModalWidget());
        if (!d)
            for (QDialog* child : u.findChildren<QDialog*>())
                if (!d)
                    d = dynamic_cast<sales::Tfrectificar*>(child);
        // An ASSERT inside a lambda returns only from the lambda. The test then fails further on
        // because offered is still empty.
        ASSERT_NE(d, nullptr);
        offered = d->comboserie->currentText();
        d->combotipo->setCurrentIndex(0);  // R1
        d->btaceptar->click();
    });
    clickOn(u.btfrectificar);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(offered, "R");  // the company's series for rectifying invoices
    // The screen moves to the new invoice, numbered R/1 from the R series.
    EXPECT_EQ(u.facturas.fieldByName("serie").asString() + "/" + u.facturas.fieldByName("id").asString(), "R/1");
    EXPECT_EQ(sql("select concat_ws('|', tipo_factura, tipo_rectificativa, rect_serie, rect_id, nomcliente, total, emitida) "
                  "from facturas where idempresa={E} and serie='R' and id=1"),
              "R1|I|A|1|Hortalizas Uno SL|-22|0");
    // The R counter moved on from 1 to 2.
    EXPECT_EQ(sql("select num_factura from series_numericas where ide={E} and id='R'"), "2");
    EXPECT_EQ(u.labelestado->text(), "RECTIFICATIVA R1 de A / 1");  // a draft until issued

    clickOn(u.btfemitir);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(u.labelestado->text(), "EMITIDA · R1 de A / 1");
    // Two records: the issue of A/1 and now that of R/1.
    const std::vector<verifactu::Registro> chain = verifactu::readChain(c, taxId);
    ASSERT_EQ(chain.size(), 2u);
    const verifactu::Registro& r = chain[1];
    EXPECT_EQ(r.numSerie, "R / 1");
    EXPECT_EQ(r.tipoFactura, "R1");
    EXPECT_EQ(r.tipoRectificativa, "I");
    EXPECT_EQ(r.rectNumSerie, "A / 1");
    // The -22 total held as -2200, in hundredths.
    EXPECT_EQ(r.importeTotal, -2200);
    EXPECT_FALSE(r.baseRectificada);
    EXPECT_FALSE(verifactu::verifyChain(c, taxId).broken);
}

}  // namespace
