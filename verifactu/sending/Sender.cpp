/*
 * Sends an issuer's pending invoicing records to the agency, one message per call, and stores each
 * message and its answer. sendNext counts the pending records, finds the company of the oldest
 * one, and checks its certificate, password and the producer NIF. It then takes the issuer's turn
 * in verifactu_turnos, builds and schema-checks the envelope, and stores the request with its
 * record links before posting. storeAnswer writes the agency's verdict on the message and on each
 * record. It releases the turn in the same unit, setting when the next message may go. The
 * verifactu_turnos row is shared by every PC, so each path that took the turn ends by releasing
 * it: the schema failure does so, and so does storeAnswer.
 */
#include "Sender.h"

#include "Answer.h"
#include "Message.h"
#include "Producer.h"
#include "Schema.h"
#include "Transport.h"
#include "verifactu/Chain.h"
#include "verifactu/Formats.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"
#include "platform/db/UnitOfWork.h"

#include <QSysInfo>

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace velmora::verifactu::sending {

namespace {

// These are the default endpoints; serviceAddress chooses one by the company's test flag, and a
// non-empty environment variable overrides either.
constexpr const char* productionAddress =
    "https://www1.agenciatributaria.gob.es/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP";
constexpr const char* testAddress = "https://prewww1.aeat.es/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP";

// Unset and empty variables both give an empty string, which callers read as "not configured".
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// NULL comes back as empty text, so callers cannot tell NULL from ''.
std::string field(const db::Result& r, int column)
{
    return r.isNull(column) ? std::string() : std::string(r.text(column));
}

// An absent or empty scalar counts as 0, so a count query with no row reads as nothing pending.
long long integer(const std::optional<std::string>& text)
{
    return text && !text->empty() ? std::stoll(*text) : 0;
}

struct Company {
    long long id = 0;
    std::string certificate;
    bool test = false;
};

// With no matching row, the company has id 0 and no certificate, and sendNext then reports
// NoCertificate. Any flag value other than "0", NULL included, selects the test environment.
Company companyOf(db::Connection& c, long long recordId)
{
    db::Result q = c.select("select e.id, e.verifactu_certificado, e.verifactu_pruebas from registros_facturacion r "
                            "join empresas e on e.id=r.idempresa where r.id=" + db::sqlNumber(recordId));
    Company company;
    if (q.next()) {
        company.id = std::stoll(field(q, 0));
        company.certificate = field(q, 1);
        company.test = field(q, 2) != "0";
    }
    return company;
}

// The turn between PCs and the agency's wait, taken under the issuer's row lock. Answers the seconds
// still to wait, or 0 when this PC may send now (its turn is then held until `hasta`).
int takeTurn(db::Connection& c, const std::string& idEmisor, const std::string& pc, long long pending,
             long timeoutSeconds)
{
    int wait = 0;
    db::runUnit(c, [&] {
        const std::string emisor = c.quote(idEmisor);
        // Creates the issuer's row on first use, so the locking select below always finds a row;
        // an existing row is left alone.
        c.execute("insert ignore into verifactu_turnos (idemisor) values (" + emisor + ")");
        // Gives the seconds left on the holder's lease and on the agency's wait, with NULL or past
        // times as 0. "for update" locks the row until the unit ends, so two PCs cannot both see a
        // free turn.
        db::Result q = c.select(
            "select pc, greatest(coalesce(timestampdiff(second, now(), hasta), 0), 0), "
            "greatest(coalesce(timestampdiff(second, now(), siguiente_envio), 0), 0) "
            "from verifactu_turnos where idemisor=" + emisor + " for update");
        q.next();
        const std::string holder = field(q, 0);
        const int held = std::stoi(field(q, 1));
        const int agencyWait = std::stoi(field(q, 2));
        wait = 0;
        // Another PC's live lease always blocks, but the same PC may take its own lease again. The
        // agency's wait is skipped only when a full message is ready: with a wait of 40 s and 10
        // pending, the wait is 40; with the limit's worth pending, it is 0.
        if (held > 0 && holder != pc)
            wait = held;
        else if (agencyWait > 0 && pending < maxRecordsPerMessage)
            wait = agencyWait;
        if (wait > 0)
            return;
        // The lease outlasts the transfer timeout by a minute, so a PC that stops mid-send frees
        // the turn by itself. For example, a 120 s timeout holds the turn for 180 s.
        c.execute("update verifactu_turnos set pc=" + c.quote(pc) + ", hasta=now() + interval " +
                  db::sqlNumber(static_cast<long long>(timeoutSeconds + 60)) + " second where idemisor=" + emisor);
    });
    return wait;
}

// Runs no unit of its own; both callers call it inside theirs, so the new next-send time commits
// with their writes.
void releaseTurn(db::Connection& c, const std::string& idEmisor, int waitSeconds)
{
    c.execute("update verifactu_turnos set pc=NULL, hasta=NULL, siguiente_envio=now() + interval " +
              db::sqlNumber(waitSeconds) + " second where idemisor=" + c.quote(idEmisor));
}

// Collects up to maxRecordsPerMessage pending records in chain order (orden). A record with no
// correction row gets "-", which marks it as not a correction; "S" means it was rejected before.
std::vector<Outgoing> pendingRecords(db::Connection& c, const std::string& idEmisor)
{
    std::vector<Outgoing> records;
    db::Result q = c.select("select r.id, s.rechazo_previo from registros_facturacion r "
                            "left join registros_subsanacion s on s.idregistro=r.id where r.idemisor=" +
                            c.quote(idEmisor) + " and r.estado_envio='pendiente' order by r.orden limit " +
                            db::sqlNumber(maxRecordsPerMessage));
    std::vector<std::pair<long long, std::string>> ids;
    while (q.next())
        ids.emplace_back(std::stoll(field(q, 0)), q.isNull(1) ? std::string("-") : field(q, 1));
    // The agency answers per invoice and operation: a second record for the same one waits for the
    // next message, so every answer line names exactly one record.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const auto& [id, rechazo] : ids) {
        Outgoing o;
        o.registro = readRecord(c, id);
        o.subsanacion = rechazo != "-";
        o.rechazoPrevio = rechazo == "S";
        // Stops at the first repeat instead of skipping it, so chain order holds. For example,
        // with A-1 alta, A-2 alta and A-1 alta again, only the first two go now.
        if (!seen.emplace(o.registro.numSerie, dateText(o.registro.fechaExpedicion), o.registro.tipoRegistro).second)
            break;
        records.push_back(std::move(o));
    }
    return records;
}

bool severalIssuers(db::Connection& c)
{
    // Counts distinct issuers across all chains in the database; more than one sets multiplesOT in
    // the header.
    return integer(c.scalar("select count(distinct idemisor) from registros_cadenas")) > 1;
}

// Maps an agency line to the stored estado_envio. Any other state, such as Incorrecto without
// duplicate information, becomes rechazado.
std::string stateFor(const LineAnswer& line)
{
    if (line.estado == "Correcto")
        return "enviado";
    if (line.estado == "AceptadoConErrores")
        return "errores";
    // Sent before, its answer lost on the way: the agency keeps it already, as it says.
    if (!line.estadoDuplicado.empty())
        return line.estadoDuplicado == "AceptadaConErrores" ? "errores" : "enviado";
    return "rechazado";
}

std::string operationOf(const Registro& r)
{
    return r.tipoRegistro == anulacionRecord ? "Anulacion" : "Alta";
}

// Decides a message-level state: no delivery, a normal answer, a SOAP fault, or an unexpected HTTP
// answer (its status plus whatever the parser put in fault).
void storeAnswer(db::Connection& c, long long envio, const std::string& idEmisor, const std::vector<Outgoing>& records,
                 const Exchange& exchange, const Answer& answer, Round& round)
{
    int wait = answer.tiempoEsperaEnvio.value_or(defaultWaitSeconds);
    std::string estado;
    std::string error;
    if (!exchange.delivered) {
        estado = "sin respuesta";
        error = exchange.error;
    } else if (answer.kind == Answer::Kind::Answered) {
        estado = answer.estadoEnvio;
    } else if (answer.kind == Answer::Kind::Fault) {
        estado = "rechazado";
        error = answer.fault;
    } else {
        estado = "error";
        error = "Respuesta HTTP " + std::to_string(exchange.httpStatus) + ". " + answer.fault;
    }
    // A missing or negative wait falls back to defaultWaitSeconds. For example, an undelivered
    // message retries after 60 s.
    if (!answer.tiempoEsperaEnvio || wait < 0)
        wait = defaultWaitSeconds;

    // Indexes answer lines by series, date and operation. A later line with the same key replaces
    // an earlier one.
    std::map<std::tuple<std::string, std::string, std::string>, const LineAnswer*> byKey;
    for (const LineAnswer& line : answer.lines)
        byKey[{line.numSerie, line.fecha, line.tipoOperacion}] = &line;

    db::runUnit(c, [&] {
        c.execute("update verifactu_envios set fecha_respuesta=now(), respuesta=" +
                  (exchange.delivered ? c.quote(exchange.body) : std::string("NULL")) + ", estado=" + c.quote(estado) +
                  ", csv=" + (answer.csv.empty() ? std::string("NULL") : c.quote(answer.csv)) + ", espera=" +
                  (answer.tiempoEsperaEnvio ? db::sqlNumber(*answer.tiempoEsperaEnvio) : std::string("NULL")) +
                  ", error=" + (error.empty() ? std::string("NULL") : c.quote(error)) +
                  " where id=" + db::sqlNumber(envio));
        round.records = 0;
        for (const Outgoing& o : records) {
            // A record with no matching line is left untouched and stays pending. For example, a
            // fault answer has no lines, so its whole message goes again.
            const auto at = byKey.find({o.registro.numSerie, dateText(o.registro.fechaExpedicion), operationOf(o.registro)});
            if (at == byKey.end())
                continue;
            const LineAnswer& line = *at->second;
            // The description is cut to 1000 characters before storing.
            c.execute("update verifactu_envios_registros set estado_registro=" + c.quote(line.estado) +
                      ", codigo_error=" + (line.codigoError ? db::sqlNumber(*line.codigoError) : std::string("NULL")) +
                      ", descripcion_error=" +
                      (line.descripcionError.empty() ? std::string("NULL") : c.quote(line.descripcionError.substr(0, 1000))) +
                      " where idenvio=" + db::sqlNumber(envio) + " and idregistro=" + db::sqlNumber(o.registro.id));
            // The 'pendiente' guard keeps a record that is already settled from being overwritten.
            // round.records still counts the matched line.
            c.execute("update registros_facturacion set estado_envio=" + c.quote(stateFor(line)) +
                      ", fecha_envio=now() where id=" + db::sqlNumber(o.registro.id) + " and estado_envio='pendiente'");
            ++round.records;
        }
        // Releasing inside this unit commits the answer and the next send time together.
        releaseTurn(c, idEmisor, wait);
    });
    round.secondsToNext = wait;
    // Only an answer the agency gave counts as Sent; deliveries without one, faults and failed
    // posts are NotSent and carry the error as the message.
    if (answer.kind == Answer::Kind::Answered) {
        round.outcome = Round::Outcome::Sent;
        round.message = "Enviados " + std::to_string(round.records) + " registros: " + estado + ".";
    } else {
        round.outcome = Round::Outcome::NotSent;
        round.message = error;
    }
}

}  // namespace

std::string serviceAddress(bool testEnvironment)
{
    const std::string custom =
        environment(testEnvironment ? "VELMORA_VERIFACTU_ENVIO_PRUEBAS" : "VELMORA_VERIFACTU_ENVIO_PRODUCCION");
    // A non-empty variable wins over the built-in address.
    if (!custom.empty())
        return custom;
    return testEnvironment ? testAddress : productionAddress;
}

std::vector<std::string> issuersWithPending(db::Connection& c)
{
    std::vector<std::string> issuers;
    // Issuers are ordered by their oldest pending record id.
    db::Result q = c.select("select idemisor from registros_facturacion where estado_envio='pendiente' "
                            "group by idemisor order by min(id)");
    while (q.next())
        issuers.push_back(field(q, 0));
    return issuers;
}

Round sendNext(db::Connection& c, const std::string& idEmisor, const SendSettings& settings)
{
    Round round;
    const long long pending = integer(c.scalar("select count(*) from registros_facturacion where idemisor=" +
                                               c.quote(idEmisor) + " and estado_envio='pendiente'"));
    const auto first = c.scalar("select min(id) from registros_facturacion where idemisor=" + c.quote(idEmisor) +
                                " and estado_envio='pendiente'");
    // With nothing pending, the round is Nothing with secondsToNext 0, and no turn is taken.
    if (pending == 0 || !first)
        return round;
    // The company comes from the oldest pending record.
    const Company company = companyOf(c, std::stoll(*first));
    round.empresa = company.id;
    round.certificate = company.certificate;
    if (company.certificate.empty()) {
        round.outcome = Round::Outcome::NoCertificate;
        round.message = "La empresa no tiene elegido su certificado para enviar los registros a la Agencia Tributaria.";
        return round;
    }
    // A missing password callback is treated like a password the user has not given.
    const std::optional<std::string> password = settings.password ? settings.password(company.certificate) : std::nullopt;
    if (!password) {
        round.outcome = Round::Outcome::NeedsPassword;
        round.message = "Falta la contraseña del certificado de la empresa.";
        return round;
    }
    // Without a 9-character producer NIF, nothing can be accepted, so the next try is an hour
    // away. The turn is not taken, so nothing needs releasing.
    if (producer().nif.size() != 9) {
        round.outcome = Round::Outcome::Invalid;
        round.secondsToNext = 3600;
        round.message = "Este programa no lleva el NIF de su productor (se da al compilarlo): sin él la Agencia "
                        "Tributaria no admite los registros.";
        return round;
    }
    // The host name is cut to 100 characters.
    const std::string pc = settings.pc.empty() ? QSysInfo::machineHostName().left(100).toStdString() : settings.pc;
    if (const int wait = takeTurn(c, idEmisor, pc, pending, settings.timeoutSeconds); wait > 0) {
        round.outcome = Round::Outcome::Waiting;
        round.secondsToNext = wait;
        return round;
    }

    const std::vector<Outgoing> records = pendingRecords(c, idEmisor);
    Header header;
    header.nif = idEmisor;
    header.nombreRazon = records.front().registro.nombreEmisor;
    header.multiplesOT = severalIssuers(c);
    const std::string message = soapEnvelope(header, records);
    const std::string address = serviceAddress(company.test);

    // The schema check runs before storing. An invalid message still gets its row, marked 'no
    // enviado' with the errors. A valid one leaves the answer columns NULL for storeAnswer.
    long long envio = 0;
    const std::string invalid = schemaErrors(message);
    // The request and its record links are committed before the post, so the request is kept even
    // if the exchange never completes.
    db::runUnit(c, [&] {
        c.execute("insert into verifactu_envios (idemisor, idempresa, direccion, pc, fecha_envio, registros, peticion, "
                  "fecha_respuesta, estado, error) values (" +
                  c.quote(idEmisor) + "," + db::sqlNumber(company.id) + "," + c.quote(address) + "," + c.quote(pc) +
                  ", now()," + db::sqlNumber(static_cast<long long>(records.size())) + "," + c.quote(message) + "," +
                  (invalid.empty() ? std::string("NULL, NULL, NULL")
                                   : "now(), 'no enviado', " + c.quote("No se ajusta a los esquemas: " + invalid)) +
                  ")");
        envio = static_cast<long long>(c.lastInsertId());
        for (const Outgoing& o : records)
            c.execute("insert into verifactu_envios_registros (idenvio, idregistro) values (" + db::sqlNumber(envio) +
                      "," + db::sqlNumber(o.registro.id) + ")");
        // A rejected message ends the round here, so the turn is freed now with the default wait.
        if (!invalid.empty())
            releaseTurn(c, idEmisor, defaultWaitSeconds);
    });
    round.envio = envio;
    if (!invalid.empty()) {
        round.outcome = Round::Outcome::Invalid;
        round.secondsToNext = defaultWaitSeconds;
        round.message = "El envío a la Agencia Tributaria no se hizo: el mensaje no se ajusta a sus esquemas.\n" + invalid;
        return round;
    }

    Endpoint endpoint;
    endpoint.url = address;
    endpoint.certificate = company.certificate;
    endpoint.password = *password;
    // An empty CA file leaves curl with its default trust store.
    endpoint.caFile = settings.caFile.empty() ? environment("VELMORA_VERIFACTU_CA") : settings.caFile;
    endpoint.timeoutSeconds = settings.timeoutSeconds;
    endpoint.cancel = settings.cancel;
    const Exchange exchange = post(endpoint, message);
    // storeAnswer checks delivered before it reads the answer, so the empty Answer only matters
    // for its wait and kind.
    const Answer answer = exchange.delivered ? parseAnswer(exchange.body) : Answer{};
    storeAnswer(c, envio, idEmisor, records, exchange, answer, round);
    return round;
}

}  // namespace velmora::verifactu::sending
