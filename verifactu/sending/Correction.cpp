/*
 * Creates a correction of a billing record the agency rejected or accepted with errors, inside one
 * database unit of work. It locks the issuer's chain row and checks the record's state again. It
 * then checks that no later record exists for the same invoice, copies the old record (with the
 * customer's current tax id and name for an alta), appends the copy to the chain, and links new
 * and old in registros_subsanacion.
 */
#include "Correction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/UnitOfWork.h"

namespace velmora::verifactu::sending {

namespace {
std::string trimmed(std::string s)
{
    // Trims spaces only; tabs and newlines stay.
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}
}  // namespace

long long correctRecord(db::Connection& c, long long registro, const Clock& clock)
{
    // Set inside the unit; if the unit throws, the exception leaves before the return.
    long long created = 0;
    db::runUnit(c, [&] {
        Registro old = readRecord(c, registro);
        // Under the chain's lock, so two PCs never correct the same record twice.
        c.execute("insert ignore into registros_cadenas (idemisor) values (" + c.quote(old.idEmisor) + ")");
        // The value is not used; the row stays locked until the unit ends, so a second PC waits
        // here and then finds this correction through the check for a later record.
        c.scalar("select ultimo_id from registros_cadenas where idemisor=" + c.quote(old.idEmisor) + " for update");
        // Read after the lock, so it sees what a concurrent correction committed.
        const std::string estado =
            c.scalar("select estado_envio from registros_facturacion where id=" + db::sqlNumber(registro)).value_or("");
        if (estado != "rechazado" && estado != "errores")
            throw db::DbError(0, "Solo se subsana un registro rechazado o aceptado con errores por la Agencia Tributaria.");
        // Any later record of the same company, series and invoice blocks the correction; for
        // example, if record 40 was corrected by 55, correcting 40 again finds 55.
        const auto newer = c.scalar("select id from registros_facturacion where idempresa=" + db::sqlNumber(old.idempresa) +
                                    " and serie=" + c.quote(old.serie) + " and idfactura=" + db::sqlNumber(old.idfactura) +
                                    " and id>" + db::sqlNumber(registro) + " limit 1");
        if (newer)
            throw db::DbError(0, "El registro ya tiene otro posterior de la misma factura: subsane el último.");

        Registro fresh = old;
        // A zero id makes this a new record; fresh.id is read back after appendRecord, for the
        // link row and the result.
        fresh.id = 0;
        if (fresh.tipoRegistro == altaRecord) {
            db::Result customer = c.select(
                "select cl.nif, cl.nombre from facturas f join clientes cl on cl.id=f.idcliente and cl.Idempresa=f.idempresa "
                "where f.idempresa=" + db::sqlNumber(old.idempresa) + " and f.serie=" + c.quote(old.serie) +
                " and f.id=" + db::sqlNumber(old.idfactura));
            // The recipient changes only when the customer's current NIF is non-empty after
            // trimming; a null name keeps the old name.
            if (customer.next() && !customer.isNull(0) && !trimmed(std::string(customer.text(0))).empty()) {
                fresh.destinatarioNif = trimmed(std::string(customer.text(0)));
                fresh.destinatarioNombre = customer.isNull(1) ? fresh.destinatarioNombre : trimmed(std::string(customer.text(1)));
            }
        }
        appendRecord(c, fresh, clock);
        // rechazo_previo is "S" when the corrected record was rejected and "N" when it was
        // accepted with errors.
        c.execute("insert into registros_subsanacion (idregistro, idregistro_corregido, rechazo_previo) values (" +
                  db::sqlNumber(fresh.id) + "," + db::sqlNumber(registro) + "," + c.quote(estado == "rechazado" ? "S" : "N") +
                  ")");
        created = fresh.id;
    });
    return created;
}

}  // namespace velmora::verifactu::sending
