// Where the records stand with the agency, as the user sees it: the sending screen with the
// agency's answers and messages, "Subsanar", the state beside an issued invoice, and "Acerca de"
// with the producer's statement.
#include "InvoiceFixture.h"
#include "RecordingDialogs.h"

#include "common/Session.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "verifactu/screens/InvoiceSendingLabel.h"
#include "verifactu/screens/acercade.h"
#include "verifactu/screens/envios.h"
#include "verifactu/sending/Status.h"

#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::verifactu;

namespace {

class SendingScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static counter gives each test its own company from 41 upward; the first gets cif
        // B20000041 (20000000 + 41).
        static long long next = 40;
        empresa = ++next;
        cif = "B" + std::to_string(20000000 + empresa);
        test::addCompany(c, empresa, cif);
        const Clock clock = test::tickingClock();
        // Three invoices, A/1 to A/3, each with one 21% line of 100, issued in order so their
        // records chain.
        for (long long n : {1, 2, 3}) {
            test::addInvoice(c, {empresa, "A", n}, {{21, 100}});
            issueInvoice(c, {empresa, "A", n}, clock);
        }
        // The agency's answer to a message: A/1 accepted, A/2 rejected, A/3 not answered yet.
        c.execute("insert into verifactu_envios (idemisor, idempresa, direccion, pc, fecha_envio, registros, peticion, "
                  "fecha_respuesta, respuesta, estado, csv, espera) values (" + c.quote(cif) + "," + std::to_string(empresa) +
                  ", 'https://agencia', 'PC1', now(), 2, '<peticion/>', now(), '<respuesta/>', 'ParcialmenteCorrecto', 'CSV1', 60)");
        // Kept as text because it is only spliced into later SQL.
        envio = c.scalar("select last_insert_id()").value();
        const auto record = [&](int n) {
            return c.scalar("select id from registros_facturacion where idempresa=" + std::to_string(empresa) +
                            " and idfactura=" + std::to_string(n)).value();
        };
        // Positional values: message id, record id, the agency's state, error code and
        // description. A/3 gets no row, so it stays unanswered.
        c.execute("insert into verifactu_envios_registros values (" + envio + "," + record(1) + ", 'Correcto', NULL, NULL), (" +
                  envio + "," + record(2) + ", 'Incorrecto', 1100, 'Valor o tipo incorrecto del campo: NIF.')");
        // The records' sending states are set to match the answer, as the screen reads them from
        // registros_facturacion.
        c.execute("update registros_facturacion set estado_envio='enviado' where id=" + record(1));
        c.execute("update registros_facturacion set estado_envio='rechazado' where id=" + record(2));
        // Restricts the session's company query to this test's company, which s.company() is
        // checked against.
        qempresas.setSql("select * from empresas where id=" + std::to_string(empresa));
    }

    long long empresa = 0;
    std::string cif, envio;
    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
};

TEST_F(SendingScreens, TheSendingScreenShowsEachRecordsStateAndTheAgencysWords)
{
    screens::Tfenvios s(session);
    s.show();
    ASSERT_TRUE(s.qenvios.active());
    ASSERT_EQ(s.company(), empresa);
    std::vector<std::string> rows;
    // Walks the screen's query as shown. The expected rows come out newest first, A/3 down to A/1,
    // with the error code only on the rejected one.
    for (s.qenvios.first(); !s.qenvios.eof(); s.qenvios.next())
        rows.push_back(s.qenvios.fieldByName("numserie").asString() + "|" + s.qenvios.fieldByName("estado").asString() +
                       "|" + s.qenvios.fieldByName("codigo_error").asString());
    EXPECT_EQ(rows, (std::vector<std::string>{"A / 3|Pendiente de envío|", "A / 2|Rechazado|1100", "A / 1|Enviado|"}));
    // Only A/3 is pending, so the status line counts one.
    EXPECT_NE(s.lbestado->text().indexOf("Pendientes: 1"), -1) << s.lbestado->text().toStdString();

    ASSERT_TRUE(s.qenvios.locate("numserie", {db::Value(std::string("A / 2"))}));
    // Acts on the current row (A/2), showing the agency's code and description plus the stored
    // request and response exactly as kept.
    s.btverenvioClick();
    EXPECT_NE(s.mrespuesta->toPlainText().indexOf("Error 1100: Valor o tipo incorrecto del campo: NIF."), -1)
        << s.mrespuesta->toPlainText().toStdString();
    EXPECT_EQ(s.menviado->toPlainText(), "<peticion/>");
    EXPECT_EQ(s.mrecibido->toPlainText(), "<respuesta/>");

    // "Subsanar" on an accepted record says why not; on the rejected one it makes the correction.
    ASSERT_TRUE(s.qenvios.locate("numserie", {db::Value(std::string("A / 1"))}));
    // An accepted record cannot be corrected: the user gets one message, and no question is asked.
    s.btsubsanarClick();
    EXPECT_EQ(dialogs.messages.size(), 1);
    ASSERT_TRUE(s.qenvios.locate("numserie", {db::Value(std::string("A / 2"))}));
    // On the rejected record the user is asked first, and afterwards exactly one correction record
    // is left pending for this company.
    s.btsubsanarClick();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(c.scalar("select count(*) from registros_subsanacion s join registros_facturacion r on r.id=s.idregistro "
                       "where r.estado_envio='pendiente' and r.idempresa=" + std::to_string(empresa)), "1");
    // After the correction the new pending record heads the list, still numbered A / 2 and marked
    // as a correction.
    s.qenvios.first();
    EXPECT_EQ(s.qenvios.fieldByName("subsanacion").asString(), "Sí");
    EXPECT_EQ(s.qenvios.fieldByName("numserie").asString(), "A / 2");
    EXPECT_EQ(dialogs.errors, QStringList());
}

TEST_F(SendingScreens, AnIssuedInvoiceShowsItsSendingStateAndTheAnswerOnAClick)
{
    QWidget bar;
    auto* row = new QHBoxLayout(&bar);
    auto* estado = new QLabel(QStringLiteral("EMITIDA"), &bar);
    row->addWidget(estado);
    // The sending state is expected as a label named "labelenvio", placed right after the given
    // label in its layout (index 1).
    screens::showInvoiceSending(estado, c, {empresa, "A", 2}, true);
    auto* label = bar.findChild<QLabel*>("labelenvio");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(row->indexOf(label), 1);
    EXPECT_NE(label->text().indexOf("Rechazado"), -1) << label->text().toStdString();
    // Emitting the link signal stands in for a user click, which is expected to show the stored
    // error in a message.
    Q_EMIT label->linkActivated("#");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_NE(dialogs.messages[0].indexOf("Error 1100: Valor o tipo incorrecto del campo: NIF."), -1);

    // A second call for the same bar reuses the label instead of adding another, only updating its
    // text.
    screens::showInvoiceSending(estado, c, {empresa, "A", 3}, true);
    EXPECT_NE(label->text().indexOf("Pendiente de envío"), -1);
    EXPECT_EQ(bar.findChildren<QLabel*>("labelenvio").size(), 1);
    // With the last argument false the label is hidden, not removed.
    screens::showInvoiceSending(estado, c, {empresa, "A", 3}, false);
    EXPECT_TRUE(label->isHidden());
}

TEST_F(SendingScreens, AboutShowsTheProducersStatement)
{
    screens::Tfacercade about;
    const QString text = about.mdeclaracion->toPlainText();
    // VELMORA_VERSION is a string-literal macro, so "Versión: " joins it at compile time.
    for (const char* part : {"DECLARACIÓN RESPONSABLE", "Nombre del sistema informático: Velmora",
                             "(IdSistemaInformatico): VM", "Versión: " VELMORA_VERSION, "exclusivamente como sistema",
                             "NIF del productor:", "Orden HAC/1177/2024", "Suscrita en"})
        EXPECT_NE(text.indexOf(QString::fromUtf8(part)), -1) << part;
    EXPECT_NE(about.lbversion->text().indexOf(VELMORA_VERSION), -1);
}

}  // namespace
