/*
 * Keeps each issuer's chain of billing records in the database and reads it back. appendRecord
 * locks the issuer's row in registros_cadenas and copies the previous record's identity and huella
 * into the new record. It then stamps the time, hashes the record with computedHuella, inserts it
 * with its breakdown and moves the chain's ultimo_id to it. readRecord and readChain rebuild
 * Registro values through recordFromRow from the recordColumns list, so that list and the column
 * indexes there must stay in step. Empty text and absent amounts are written as NULL and read back
 * as empty strings or empty optionals.
 */
#include "Chain.h"

#include "Formats.h"
#include "Huella.h"
#include "SystemInfo.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"

#include <cstdlib>
#include <string>
#include <unordered_map>

namespace velmora::verifactu {

namespace {

// NULL reads as an empty string, which is also how sqlText writes an empty string, so empty fields
// come back unchanged after a store and reload.
std::string text(const db::Result& r, int column)
{
    return r.isNull(column) ? std::string() : std::string(r.text(column));
}

// NULL reads as 0; text that is not a number makes std::stoll throw.
long long integer(const db::Result& r, int column)
{
    return r.isNull(column) ? 0 : std::stoll(std::string(r.text(column)));
}

std::optional<db::Date> date(const db::Result& r, int column)
{
    return r.isNull(column) ? std::nullopt : db::Date::parse(r.text(column));
}

// DECIMAL(…,2) text as the server sends it ("-12.30") into cents.
std::optional<long long> decimalCents(const db::Result& r, int column)
{
    if (r.isNull(column))
        return std::nullopt;
    std::string t(r.text(column));
    const bool negative = !t.empty() && t.front() == '-';
    if (negative)
        t.erase(0, 1);
    // Worked through: "-12.3" loses its sign, splits into whole 12 and fraction "3", is padded to
    // "30" and gives -1230. "7" has no point, so its fraction is "" padded to "00" and the result
    // is 700. Digits past the second decimal are cut off by resize, not rounded.
    const auto point = t.find('.');
    const long long whole = std::stoll(t.substr(0, point));
    std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
    fraction.resize(2, '0');
    const long long c = whole * 100 + std::stoll(fraction);
    return negative ? -c : c;
}

// Absent amounts become SQL NULL; present ones are written through amountText, so 1230 is stored
// as '12.30'.
std::string sqlCents(db::Connection& c, const std::optional<long long>& cents)
{
    return cents ? c.quote(amountText(*cents)) : std::string("NULL");
}

// Empty text is stored as NULL, so fields an anulación leaves empty, such as tipo_factura, are
// NULL rather than ''.
std::string sqlText(db::Connection& c, const std::string& t)
{
    return t.empty() ? std::string("NULL") : c.quote(t);
}

std::string sqlDate(db::Connection& c, const std::optional<db::Date>& d)
{
    return d ? c.quote(d->toSql()) : std::string("NULL");
}

}  // namespace

// Any type other than anulacionRecord is hashed as an alta. The anulación text leaves out the
// invoice type and amounts. Both kinds cover anteriorHuella and fechaHoraHuso, so those must be
// set before the call.
std::string computedHuella(const Registro& r)
{
    if (r.tipoRegistro == anulacionRecord)
        return huella(AnulacionHuella{r.idEmisor, r.numSerie, dateText(r.fechaExpedicion), r.anteriorHuella,
                                      r.fechaHoraHuso});
    return huella(AltaHuella{r.idEmisor, r.numSerie, dateText(r.fechaExpedicion), r.tipoFactura,
                             amountText(r.cuotaTotal), amountText(r.importeTotal), r.anteriorHuella,
                             r.fechaHoraHuso});
}

void appendRecord(db::Connection& c, Registro& r, const Clock& clock)
{
    // Refused outside a transaction because the row lock taken below lasts only until the
    // transaction ends, and the record, its breakdown and the head update must commit together.
    if (!c.inTransaction())
        throw db::DbError(0, "Un registro de facturación se añade dentro de una transacción.");
    const std::string emisor = c.quote(r.idEmisor);
    // Creates the issuer's chain row with its first record; insert ignore leaves an existing row
    // as it is, so the locking read below finds a row to lock.
    c.execute("insert ignore into registros_cadenas (idemisor) values (" + emisor + ")");
    // for update holds the chain row until commit, so two appends for the same issuer run one
    // after the other and never read the same ultimo_id.
    const auto last = c.scalar("select ultimo_id from registros_cadenas where idemisor=" + emisor + " for update");

    // No head means a first record: orden 1 and no link. The fields are reset because the caller's
    // Registro may carry values, and a first record must hash an empty previous huella.
    r.primerRegistro = !last;
    r.orden = 1;
    r.anteriorId = 0;
    r.anteriorIdEmisor.clear();
    r.anteriorNumSerie.clear();
    r.anteriorFecha.reset();
    r.anteriorHuella.clear();
    if (last) {
        // A locking read: it sees the record the PC before us has just committed, which the
        // transaction's own snapshot may predate.
        db::Result prev = c.select("select id, idemisor, numserie, fecha_expedicion, huella, orden "
                                   "from registros_facturacion where id=" + *last + " lock in share mode");
        // The head points at a record that is no longer there; the append is refused rather than
        // starting the chain again.
        if (!prev.next())
            throw db::DbError(0, "Falta el último registro de facturación de " + r.idEmisor +
                                     ": la cadena está rota. Ejecute la verificación de registros.");
        r.anteriorId = integer(prev, 0);
        r.anteriorIdEmisor = text(prev, 1);
        r.anteriorNumSerie = text(prev, 2);
        r.anteriorFecha = date(prev, 3);
        r.anteriorHuella = text(prev, 4);
        // orden follows the previous record's, so four altas and one anulación are numbered 1 to
        // 5.
        r.orden = integer(prev, 5) + 1;
    }
    const SystemInfo system = systemInfo();
    r.sistemaNombre = system.nombre;
    r.sistemaId = system.id;
    r.sistemaVersion = system.version;
    r.sistemaInstalacion = system.instalacion;
    r.tipoHuella = "01";
    // Taken under the lock, so the times of a chain never run backwards.
    r.fechaHoraHuso = timestampText(clock ? clock() : QDateTime::currentDateTime());
    // Hashed only now, once the link and the timestamp it covers are in place.
    r.huella = computedHuella(r);

    // Only altas store cuota_total and importe_total; an anulación stores both as NULL, which
    // recordFromRow reads back as 0.
    const bool alta = r.tipoRegistro == altaRecord;
    c.execute(
        "insert into registros_facturacion (idemisor, orden, tipo_registro, idversion, idempresa, serie, idfactura, "
        "nombre_emisor, numserie, fecha_expedicion, tipo_factura, tipo_rectificativa, rect_numserie, rect_fecha, "
        "base_rectificada, cuota_rectificada, descripcion_operacion, destinatario_nif, destinatario_nombre, "
        "cuota_total, importe_total, primer_registro, anterior_id, anterior_idemisor, anterior_numserie, "
        "anterior_fecha, anterior_huella, sistema_nombre, sistema_id, sistema_version, sistema_instalacion, "
        "fecha_hora_huso, tipo_huella, huella) values (" +
        emisor + "," + db::sqlNumber(r.orden) + "," + c.quote(r.tipoRegistro) + "," + c.quote(r.idVersion) + "," +
        db::sqlNumber(r.idempresa) + "," + c.quote(r.serie) + "," + db::sqlNumber(r.idfactura) + "," +
        c.quote(r.nombreEmisor) + "," + c.quote(r.numSerie) + "," + c.quote(r.fechaExpedicion.toSql()) + "," +
        sqlText(c, r.tipoFactura) + "," + sqlText(c, r.tipoRectificativa) + "," + sqlText(c, r.rectNumSerie) + "," +
        sqlDate(c, r.rectFecha) + "," + sqlCents(c, r.baseRectificada) + "," + sqlCents(c, r.cuotaRectificada) + "," +
        sqlText(c, r.descripcionOperacion) + "," + sqlText(c, r.destinatarioNif) + "," +
        sqlText(c, r.destinatarioNombre) + "," +
        (alta ? c.quote(amountText(r.cuotaTotal)) + "," + c.quote(amountText(r.importeTotal)) : "NULL,NULL") + "," +
        c.quote(r.primerRegistro ? "S" : "N") + "," +
        (r.primerRegistro ? std::string("NULL") : db::sqlNumber(r.anteriorId)) + "," +
        sqlText(c, r.anteriorIdEmisor) + "," + sqlText(c, r.anteriorNumSerie) + "," + sqlDate(c, r.anteriorFecha) +
        "," + sqlText(c, r.anteriorHuella) + "," + c.quote(r.sistemaNombre) + "," + c.quote(r.sistemaId) + "," +
        c.quote(r.sistemaVersion) + "," + c.quote(r.sistemaInstalacion) + "," + c.quote(r.fechaHoraHuso) + "," +
        c.quote(r.tipoHuella) + "," + c.quote(r.huella) + ")");
    r.id = static_cast<long long>(c.lastInsertId());
    for (const Desglose& d : r.desglose)
        c.execute("insert into registros_facturacion_desglose (idregistro, tipo_impositivo, base, cuota) values (" +
                  db::sqlNumber(r.id) + "," + c.quote(amountText(d.tipo)) + "," + c.quote(amountText(d.base)) + "," +
                  c.quote(amountText(d.cuota)) + ")");
    // Moved last: once the transaction commits, the next append reads this record as its
    // predecessor.
    c.execute("update registros_cadenas set ultimo_id=" + db::sqlNumber(r.id) + " where idemisor=" + emisor);
}

namespace {
// Shared by readRecord and readChain. The position of each name is the column index recordFromRow
// reads, so a column added here must be read there at the same index.
constexpr const char* recordColumns =
    "id, idemisor, orden, tipo_registro, idversion, idempresa, serie, idfactura, nombre_emisor, numserie, "
    "fecha_expedicion, tipo_factura, tipo_rectificativa, rect_numserie, rect_fecha, base_rectificada, "
    "cuota_rectificada, descripcion_operacion, destinatario_nif, destinatario_nombre, cuota_total, importe_total, "
    "primer_registro, anterior_id, anterior_idemisor, anterior_numserie, anterior_fecha, anterior_huella, "
    "sistema_nombre, sistema_id, sistema_version, sistema_instalacion, fecha_hora_huso, tipo_huella, huella";
}

// Absent values fall back: fechaExpedicion to a default Date, and cuota and importe to 0.
// primerRegistro is true only for 'S'.
Registro recordFromRow(const db::Result& q)
{
    Registro r;
    r.id = integer(q, 0);
    r.idEmisor = text(q, 1);
    r.orden = integer(q, 2);
    r.tipoRegistro = text(q, 3);
    r.idVersion = text(q, 4);
    r.idempresa = integer(q, 5);
    r.serie = text(q, 6);
    r.idfactura = integer(q, 7);
    r.nombreEmisor = text(q, 8);
    r.numSerie = text(q, 9);
    r.fechaExpedicion = date(q, 10).value_or(db::Date{});
    r.tipoFactura = text(q, 11);
    r.tipoRectificativa = text(q, 12);
    r.rectNumSerie = text(q, 13);
    r.rectFecha = date(q, 14);
    r.baseRectificada = decimalCents(q, 15);
    r.cuotaRectificada = decimalCents(q, 16);
    r.descripcionOperacion = text(q, 17);
    r.destinatarioNif = text(q, 18);
    r.destinatarioNombre = text(q, 19);
    r.cuotaTotal = decimalCents(q, 20).value_or(0);
    r.importeTotal = decimalCents(q, 21).value_or(0);
    r.primerRegistro = text(q, 22) == "S";
    r.anteriorId = integer(q, 23);
    r.anteriorIdEmisor = text(q, 24);
    r.anteriorNumSerie = text(q, 25);
    r.anteriorFecha = date(q, 26);
    r.anteriorHuella = text(q, 27);
    r.sistemaNombre = text(q, 28);
    r.sistemaId = text(q, 29);
    r.sistemaVersion = text(q, 30);
    r.sistemaInstalacion = text(q, 31);
    r.fechaHoraHuso = text(q, 32);
    r.tipoHuella = text(q, 33);
    r.huella = text(q, 34);
    return r;
}

std::vector<Desglose> readDesglose(db::Connection& c, long long id)
{
    std::vector<Desglose> rows;
    // Ordered by rate, the same order issueIn reads facturas_iva in, so a reread record lists its
    // breakdown in the order it was built.
    db::Result q = c.select("select tipo_impositivo, base, cuota from registros_facturacion_desglose where idregistro=" +
                            db::sqlNumber(id) + " order by tipo_impositivo");
    while (q.next())
        rows.push_back({decimalCents(q, 0).value_or(0), decimalCents(q, 1).value_or(0), decimalCents(q, 2).value_or(0)});
    return rows;
}

Registro readRecord(db::Connection& c, long long id)
{
    db::Result q = c.select(std::string("select ") + recordColumns + " from registros_facturacion where id=" +
                            db::sqlNumber(id));
    // An unknown id throws rather than returning an empty record.
    if (!q.next())
        throw db::DbError(0, "No existe el registro de facturación " + std::to_string(id) + ".");
    Registro r = recordFromRow(q);
    r.desglose = readDesglose(c, id);
    return r;
}

std::vector<Registro> readChain(db::Connection& c, const std::string& idEmisor)
{
    std::vector<Registro> records;
    // Sorted by orden and then id, so records sharing an orden still come back in a fixed order,
    // and gaps or repeats show as they are stored.
    db::Result q = c.select(std::string("select ") + recordColumns + " from registros_facturacion where idemisor=" +
                            c.quote(idEmisor) + " order by orden, id");
    // Maps each record id to its place in records, so the breakdown rows below find their record
    // without a query each.
    std::unordered_map<long long, std::size_t> position;
    while (q.next()) {
        records.push_back(recordFromRow(q));
        position[records.back().id] = records.size() - 1;
    }
    // One statement for every breakdown: a chain holds a record per invoice.
    db::Result d = c.select("select d.idregistro, d.tipo_impositivo, d.base, d.cuota from registros_facturacion_desglose d "
                            "join registros_facturacion r on r.id=d.idregistro where r.idemisor=" + c.quote(idEmisor) +
                            " order by d.idregistro, d.tipo_impositivo");
    while (d.next()) {
        const auto at = position.find(integer(d, 0));
        // Breakdown rows whose record was not among those read are skipped.
        if (at != position.end())
            records[at->second].desglose.push_back(
                {decimalCents(d, 1).value_or(0), decimalCents(d, 2).value_or(0), decimalCents(d, 3).value_or(0)});
    }
    return records;
}

}  // namespace velmora::verifactu
