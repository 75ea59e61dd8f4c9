// Sending the records to a stand-in of the agency's service: HTTPS on loopback asking for the
// company's certificate, answering as the agency does (accepted, accepted with errors, rejected, a
// wait, a fault, silence, a cut). Certificates and keys are made by the test with openssl.
#include "InvoiceFixture.h"

#include "platform/db/DbError.h"
#include "verifactu/Chain.h"
#include "verifactu/Verification.h"
#include "verifactu/sending/Correction.h"
#include "verifactu/sending/Sender.h"
#include "verifactu/sending/Status.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>

using namespace velmora;
using namespace velmora::verifactu;
using namespace velmora::verifactu::sending;

namespace {

const std::string issuer = "B12345674";

// Runs a shell command in the given folder and fails the test on a timeout (60 s) or a nonzero
// exit, printing the command and its stderr.
void run(const QString& folder, const QString& command)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << command.toStdString() << "\n" << p.readAllStandardError().toStdString();
}

// A certificate authority of the test's own, the service's certificate for localhost and the
// company's, the latter as the PKCS#12 file a user would choose, with its password.
void makeCertificates(const QString& dir)
{
    // Creates a test CA and a localhost server certificate whose SAN covers both the name and
    // 127.0.0.1. It also creates a company certificate signed by the same CA and exported as
    // empresa.p12 (password "secreto"), plus a self-signed ajeno.p12 the service does not trust.
    // Everything is valid for two days.
    run(dir, QStringLiteral(
                 "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Autoridad de prueba' "
                 "&& printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > san.ext "
                 "&& openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' "
                 "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile san.ext "
                 "&& openssl req -newkey rsa:2048 -nodes -keyout client.key -out client.csr -subj '/CN=EMPRESA 1 SL/serialNumber=B12345674' "
                 "&& openssl x509 -req -in client.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out client.pem -days 2 "
                 "&& openssl pkcs12 -export -inkey client.key -in client.pem -out empresa.p12 -passout pass:secreto "
                 "&& openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj '/CN=Otro' "
                 "&& openssl pkcs12 -export -inkey other.key -in other.pem -out ajeno.p12 -passout pass:secreto"));
}

class Sending : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        makeCertificates(dir->path());
        agency = std::make_unique<QProcess>();
        agency->setProcessChannelMode(QProcess::ForwardedChannels);
        agency->start(QStringLiteral("python3"),
                      {QStringLiteral(AGENCY_STANDIN), dir->path(), dir->filePath("server.pem"),
                       dir->filePath("server.key"), dir->filePath("ca.pem")});
        ASSERT_TRUE(agency->waitForStarted());
        for (int i = 0; i < 200 && !QFile::exists(dir->filePath("port")); ++i)
            QThread::msleep(50);
        QFile port(dir->filePath("port"));
        ASSERT_TRUE(port.open(QIODevice::ReadOnly)) << "the stand-in agency did not start";
        const std::string url = "https://localhost:" + port.readAll().trimmed().toStdString() + "/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP";
        setenv("VELMORA_VERIFACTU_ENVIO_PRUEBAS", url.c_str(), 1);
        setenv("VELMORA_VERIFACTU_CA", dir->filePath("ca.pem").toUtf8().constData(), 1);
        setenv("VELMORA_PRODUCTOR_NIF", "B00000034", 1);
    }
    static void TearDownTestSuite()
    {
        agency->kill();
        agency->waitForFinished();
        agency.reset();
        dir.reset();
    }
    // A single connection shared by every test in the suite, created on first use.
    static db::Connection& conn()
    {
        static db::Connection c(test::TestDatabase::settings());
        return c;
    }

    void SetUp() override
    {
        // Records cannot be deleted: each test works on a company and tax id of its own.
        static long long next = 10;
        empresa = ++next;
        // Each test gets a new company and tax id; the first, empresa 11, gets B10000077 (10000000
        // + 11 × 7).
        cif = "B" + std::to_string(10000000 + empresa * 7);
        test::addCompany(c, empresa, cif);
        c.execute("update empresas set verifactu_pruebas=1, verifactu_certificado=" +
                  c.quote(dir->filePath("empresa.p12").toStdString()) + " where id=" + std::to_string(empresa));
        // Customer 1 for this company, whose tax id becomes the recipient. "insert ignore" leaves
        // an existing row alone.
        c.execute("insert ignore into clientes (id, Idempresa, nif, nombre) values (1, " + std::to_string(empresa) +
                  ", 'A12345678', 'FRUTAS DEL SUR SA')");
        // Removes the previous test's scripted answers so they cannot leak into this one.
        QFile::remove(dir->filePath("answers"));
        // The callback reads the member at call time, so a test steers it by changing password. An
        // empty optional yields NeedsPassword, as the last test shows.
        settings.password = [this](const std::string&) { return password; };
        settings.timeoutSeconds = 5;
    }

    void answers(const std::string& lines)
    {
        QFile f(dir->filePath("answers"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(lines));
    }

    // Adds and issues an invoice in series A with the given lines (by default one 21% line of
    // 100), and checks that the issue succeeded.
    InvoiceKey issue(long long number, std::vector<test::Line> lines = {{21, 100}})
    {
        const InvoiceKey k{empresa, "A", number};
        test::addInvoice(c, k, lines);
        EXPECT_EQ(issueInvoice(c, k, clock), IssueOutcome::Issued);
        return k;
    }

    std::string estado(const InvoiceKey& k) { return invoiceSending(c, k).estado; }
    // The agency's wait over, as if the time had passed.
    void waitOver() { c.execute("update verifactu_turnos set siguiente_envio=NULL where idemisor=" + c.quote(cif)); }
    std::string lastRequest()
    {
        const QStringList files = QDir(dir->path()).entryList({QStringLiteral("request-*.xml")}, QDir::Files, QDir::Time);
        QFile f(dir->filePath(files.value(0)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    // Captures the text of every <sum1:element> in request order. An element whose first child
    // follows directly yields an empty string.
    static std::vector<std::string> all(const std::string& text, const std::string& element)
    {
        std::vector<std::string> found;
        const std::regex re("<sum1:" + element + ">([^<]*)<");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    }

    // Shared by all tests through the suite set-up and tear-down.
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<QProcess> agency;
    db::Connection& c = conn();
    long long empresa = 0;
    std::string cif;
    std::optional<std::string> password = "secreto";
    SendSettings settings;
    Clock clock = test::tickingClock();
};

TEST_F(Sending, RecordsGoInChainOrderAndEachKeepsTheAgencysWord)
{
    // a3 has two rates, 10% on 50 and 21% on 20.
    const InvoiceKey a1 = issue(1), a2 = issue(2), a3 = issue(3, {{10, 50}, {21, 20}});
    // The cancellation adds a fourth record, an annulment of A/2, at the end of the chain.
    cancelInvoice(c, a2, clock);
    answers("correcto 0\n");
    const Round round = sendNext(c, cif, settings);
    ASSERT_EQ(round.outcome, Round::Outcome::Sent) << round.message;
    EXPECT_EQ(round.records, 4);

    const std::string request = lastRequest();
    // Each alta names itself, and after the first also its predecessor: A/1; A/2 then A/1; A/3
    // then A/2. The annulment names A/3 as its predecessor and A/2 only as NumSerieFacturaAnulada.
    EXPECT_EQ(all(request, "NumSerieFactura"),
              (std::vector<std::string>{"A / 1", "A / 2", "A / 1", "A / 3", "A / 2", "A / 3"}))
        << "in chain order, each record naming the one before it";
    EXPECT_EQ(all(request, "NumSerieFacturaAnulada"), std::vector<std::string>{"A / 2"});
    for (const InvoiceKey& k : {a1, a2, a3})
        EXPECT_EQ(estado(k), "enviado");
    EXPECT_EQ(invoiceSending(c, a2).tipoRegistro, "anulacion");

    // The whole exchange is kept as it was, and cannot be changed or removed.
    const std::string envio = std::to_string(round.envio);
    EXPECT_EQ(c.scalar("select concat(registros, '|', estado, '|', csv, '|', peticion = " + c.quote(request) +
                       ", '|', respuesta like '%RespuestaRegFactuSistemaFacturacion%') from verifactu_envios where id=" + envio),
              "4|Correcto|A-TESTCSV0001|1|1");
    // Each statement must be refused by the database with DbError, including resetting a sent
    // record to pending.
    for (const std::string& sql : {"delete from verifactu_envios where id=" + envio,
                                   "update verifactu_envios set respuesta='x' where id=" + envio,
                                   "delete from verifactu_envios_registros where idenvio=" + envio,
                                   "update verifactu_envios_registros set codigo_error=1 where idenvio=" + envio,
                                   "update registros_facturacion set estado_envio='pendiente' where idemisor=" + c.quote(cif)})
        EXPECT_THROW(c.execute(sql), db::DbError) << sql;

    // With every record sent there is nothing to send.
    EXPECT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::Nothing);
}

TEST_F(Sending, EachAnswerLeavesEveryRecordInAKnownState)
{
    const struct {
        const char* answer;
        Round::Outcome outcome;
        std::vector<std::string> states;
        std::string agency;  // the first record's word from the agency
    } cases[] = {
        {"errores", Round::Outcome::Sent, {"errores", "errores"}, "AceptadoConErrores"},
        {"parcial", Round::Outcome::Sent, {"rechazado", "enviado"}, "Incorrecto"},
        {"incorrecto", Round::Outcome::Sent, {"rechazado", "rechazado"}, "Incorrecto"},
        {"fault", Round::Outcome::NotSent, {"pendiente", "pendiente"}, ""},
        {"silencio", Round::Outcome::NotSent, {"pendiente", "pendiente"}, ""},
    };
    // Numbers keep rising across cases, so each case sends its own two fresh invoices.
    long long number = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        const InvoiceKey first = issue(++number), second = issue(++number);
        answers(std::string(k.answer) + "\n");
        // Clears any wait left by the previous case's answer, so each case really sends.
        waitOver();
        const Round round = sendNext(c, cif, settings);
        EXPECT_EQ(round.outcome, k.outcome) << round.message;
        EXPECT_EQ(estado(first), k.states[0]);
        EXPECT_EQ(estado(second), k.states[1]);
        const InvoiceSending s = invoiceSending(c, first);
        EXPECT_EQ(s.estadoAgencia, k.agency);
        // For a refused or erroneous record, the stored code and description must appear in the
        // text the user is shown.
        if (k.agency != "Correcto" && !k.agency.empty()) {
            EXPECT_TRUE(s.codigoError.has_value());
            EXPECT_NE(answerText(s).find(s.descripcionError), std::string::npos);
        }
        // A message that got no answer is kept with why; its records go again with the next one.
        if (k.outcome == Round::Outcome::NotSent) {
            // A fault is stored as "rechazado", silence as "sin respuesta". Either way the records
            // stay pending and go with the next message.
            EXPECT_EQ(c.scalar("select estado from verifactu_envios where id=" + std::to_string(round.envio)),
                      std::string(k.answer) == "fault" ? "rechazado" : "sin respuesta");
            EXPECT_FALSE(round.message.empty());
            answers("correcto\n");
            waitOver();
            ASSERT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::Sent);
            EXPECT_EQ(estado(first), "enviado");
            EXPECT_EQ(estado(second), "enviado");
        }
    }
    // Checked once after all cases: none of the outcomes broke the chain.
    EXPECT_FALSE(verifyChain(c, cif).broken.has_value());
}

TEST_F(Sending, ARejectedRecordIsCorrectedByANewOneNeverByChangingIt)
{
    const InvoiceKey a1 = issue(1);
    answers("incorrecto\n");
    ASSERT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::Sent);
    const InvoiceSending rejected = invoiceSending(c, a1);
    ASSERT_EQ(rejected.estado, "rechazado");
    // Kept to show below that the rejected record's fingerprint never changes.
    const std::string huella = *c.scalar("select huella from registros_facturacion where id=" + std::to_string(rejected.registro));

    // The customer's tax id put right on the customer's record; the invoice itself stays locked.
    c.execute("update clientes set nif='B-87654321' where id=1 and Idempresa=" + std::to_string(empresa));
    // The correction is a new record with a higher id. The invoice goes back to pending, and the
    // rejected record keeps its state and fingerprint.
    const long long fresh = correctRecord(c, rejected.registro, clock);
    EXPECT_GT(fresh, rejected.registro);
    EXPECT_EQ(estado(a1), "pendiente");
    // A rejected record can be corrected only once.
    EXPECT_THROW(correctRecord(c, rejected.registro, clock), db::DbError) << "corrected once";
    EXPECT_EQ(c.scalar("select concat(estado_envio, huella) from registros_facturacion where id=" + std::to_string(rejected.registro)),
              "rechazado" + huella);

    waitOver();
    ASSERT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::Sent);
    const std::string request = lastRequest();
    EXPECT_EQ(all(request, "Subsanacion"), std::vector<std::string>{"S"});
    EXPECT_EQ(all(request, "RechazoPrevio"), std::vector<std::string>{"S"});
    // Index 1 is the first NIF after the header's. The recipient is taken from the customer as it
    // is now, without the hyphen.
    EXPECT_EQ(all(request, "NIF")[1], "B87654321") << "the recipient as the customer's record has it now";
    // The request's first Huella is the chaining link to the rejected record, the second is the
    // correction's own.
    EXPECT_EQ(all(request, "Huella"), (std::vector<std::string>{huella, *c.scalar("select huella from registros_facturacion where id=" + std::to_string(fresh))}))
        << "the correction chains after the rejected record";
    EXPECT_EQ(estado(a1), "enviado");
    // Once the correction is accepted, it cannot itself be corrected.
    EXPECT_THROW(correctRecord(c, fresh, clock), db::DbError) << "an accepted record needs no correction";
    EXPECT_FALSE(verifyChain(c, cif).broken.has_value());
}

TEST_F(Sending, TheAgencysWaitHoldsMessagesBackUnlessAThousandRecordsWait)
{
    issue(1);
    // The answer sets a 60-second wait before the next message.
    answers("correcto 60\n");
    ASSERT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::Sent);
    const InvoiceKey a2 = issue(2);
    const Round held = sendNext(c, cif, settings);
    // A record issued during the wait is held back, and the round reports how long is left.
    EXPECT_EQ(held.outcome, Round::Outcome::Waiting);
    EXPECT_GT(held.secondsToNext, 50);
    EXPECT_LE(held.secondsToNext, 60);
    EXPECT_EQ(estado(a2), "pendiente");

    // 1,001 waiting: a full message goes at once, the last record with the next one.
    std::vector<InvoiceKey> more;
    // Adds 1,000 invoices B/1 to B/1000 in two set-based inserts rather than a loop.
    c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif) "
              "select " + std::to_string(empresa) + ", 'B', seq, '2027-01-05', 1, 'FRUTAS DEL SUR SA', 'A12345678' "
              "from seq_1_to_1000");
    c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idarticulo, descripcion, cantidad, precio, base, "
              "totaldescuento, total, tipoiva, iva) select " + std::to_string(empresa) +
              ", 'B', seq, '1001', 'TOMATE', 1, 10, 10, 0, 10, 21, 2.1 from seq_1_to_1000");
    for (long long n = 1; n <= 1000; ++n)
        more.push_back({empresa, "B", n});
    // With a2, 1,001 records now wait, which lets a full message go despite the wait.
    issueInvoices(c, more);
    answers("correcto 60\ncorrecto 60\n");
    const Round full = sendNext(c, cif, settings);
    ASSERT_EQ(full.outcome, Round::Outcome::Sent) << full.message;
    // Only 1,000 records fit in one message. a2 goes first in chain order, so one B invoice is
    // left pending.
    EXPECT_EQ(full.records, 1000);
    EXPECT_EQ(all(lastRequest(), "IDVersion").size(), 1000u);
    EXPECT_EQ(estado(a2), "enviado");
    EXPECT_EQ(c.scalar("select count(*) from registros_facturacion where estado_envio='pendiente' and idemisor=" + c.quote(cif)), "1");
    // That one remaining record still respects the new wait set by this answer.
    EXPECT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::Waiting);
    waitOver();
    EXPECT_EQ(sendNext(c, cif, settings).records, 1);
}

TEST_F(Sending, ACutMidSendLeavesRecordsPendingAndTheAgencysCopyIsRecognised)
{
    const InvoiceKey a1 = issue(1), a2 = issue(2);
    answers("corte\n");
    const Round cut = sendNext(c, cif, settings);
    EXPECT_EQ(cut.outcome, Round::Outcome::NotSent);
    EXPECT_EQ(estado(a1), "pendiente");
    // The message is kept without a response, and its two record rows have no per-record state.
    EXPECT_EQ(c.scalar("select concat(estado, '|', respuesta is null) from verifactu_envios where id=" + std::to_string(cut.envio)),
              "sin respuesta|1");
    EXPECT_EQ(c.scalar("select count(*) from verifactu_envios_registros where estado_registro is null and idenvio=" +
                       std::to_string(cut.envio)), "2");
    // Issuing while records are pending in an unanswered message keeps the chain intact.
    const InvoiceKey a3 = issue(3);
    EXPECT_FALSE(verifyChain(c, cif).broken.has_value());

    // The agency got them before the cut: it says so ("duplicado"), and they count as accepted.
    waitOver();
    const Round again = sendNext(c, cif, settings);
    ASSERT_EQ(again.outcome, Round::Outcome::Sent);
    // The two earlier records and a3 go together.
    EXPECT_EQ(again.records, 3);
    for (const InvoiceKey& k : {a1, a2, a3})
        EXPECT_EQ(estado(k), "enviado");
    // The agency's code is kept on a1 even though it counts as sent.
    EXPECT_EQ(invoiceSending(c, a1).codigoError, 3000);
}

TEST_F(Sending, WithoutCertificateOrItsPasswordNothingLeaves)
{
    const InvoiceKey a1 = issue(1);
    password.reset();
    // Without a password the send stops before anything leaves.
    EXPECT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::NeedsPassword);
    password = "otra";
    const Round wrong = sendNext(c, cif, settings);
    // A wrong password fails on opening the certificate, and the message says so.
    EXPECT_EQ(wrong.outcome, Round::Outcome::NotSent);
    EXPECT_NE(wrong.message.find("certificado"), std::string::npos) << wrong.message;
    // A certificate the service does not trust: refused at the handshake.
    password = "secreto";
    c.execute("update empresas set verifactu_certificado=" + c.quote(dir->filePath("ajeno.p12").toStdString()) +
              " where id=" + std::to_string(empresa));
    // Clears any wait in verifactu_turnos, so this attempt reaches the handshake instead of
    // returning Waiting.
    waitOver();
    EXPECT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::NotSent);
    // An empty certificate path counts as no certificate at all.
    c.execute("update empresas set verifactu_certificado='' where id=" + std::to_string(empresa));
    EXPECT_EQ(sendNext(c, cif, settings).outcome, Round::Outcome::NoCertificate);
    EXPECT_EQ(estado(a1), "pendiente");
    // The internal state "pendiente" is shown to users as "Pendiente de envío".
    EXPECT_EQ(stateCaption(estado(a1)), "Pendiente de envío");
}

}  // namespace
